#pragma once

#include <filesystem>

namespace playdock::platform {

// A view of the file system of this process's own: a user namespace (the same user, nothing more) with a
// mount namespace, in which folders can be laid over by empty ones. What is laid over is out of sight of
// this process and of every process it starts; nobody else's view changes.

// Whether the system lets this user have such a view (unprivileged user namespaces). Tried once, in a child.
bool PrivateMountsAvailable();

// Moves the calling process into a view of its own. It must have one thread: the kernel gives a new user
// namespace to single-threaded processes only. False, and nothing changed, where the system does not allow
// it.
bool EnterPrivateMounts();

// Lays an empty folder, only the user's, over `folder` (made when missing) in this view. False on failure.
bool CoverFolder(const std::filesystem::path& folder);

// Lays an empty read-only file over `file`. Its cover goes with the file if the file is replaced or
// removed, so this is for files that are changed in place.
bool CoverFile(const std::filesystem::path& file);

// Shows the folder open as `folder` (a descriptor, O_PATH is enough) at `target`, which is made when
// missing; inside a covered folder, that one folder is seen again. False on failure.
bool ShowFolderAt(int folder, const std::filesystem::path& target);

}  // namespace playdock::platform
