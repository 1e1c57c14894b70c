#pragma once

#include <filesystem>
#include <vector>

namespace playdock::host {

// What a host and the engine processes it starts can reach of the user's files. A page that breaks out
// of its engine lands in one of those processes; from there it must find neither another account's
// folder, nor the database with its sealed logins, nor the login key.
//
// In two steps, because a host learns its profile only at its first browser:
// - At its start, while it is still one thread, the host takes a view of the files of its own and lays
//   empty folders over the data folder (every profile, the installed database and its backups) and over
//   the portable database, its backups and the key file.
// - At the first browser, once the user's settings have named the profile, that one folder is seen
//   again (links in it removed first) and the configuration folder is laid over too.
// Where the system gives no such view, the host runs as before and the shell says so once.

// The first step. Only in a process of one thread, before anything of the engine has started.
void ConfineHostAtStart();

// The second step, for the profile (and a cache folder elsewhere, if any). Makes the folders when
// missing. Does the link sweep even where the view could not be taken.
void ShowOnlyOwnFolders(const std::vector<std::filesystem::path>& own);

// Removes every link and every entry that is neither a file nor a folder below `folder`, never following
// one: the engine's processes outside the page sandbox would follow a planted link into another account's
// data. Returns what was removed.
std::vector<std::filesystem::path> RemoveLinksBelow(const std::filesystem::path& folder);

}  // namespace playdock::host
