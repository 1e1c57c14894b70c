#pragma once

#include <filesystem>

namespace playdock::platform {

// Deletes a file or a whole folder tree at once, silently and for good (nothing goes to a trash). A
// symbolic link is removed itself, never what it points to. True when the path existed and is gone.
bool ShellDeletePath(const std::filesystem::path& path);

// Deletes a folder tree entry by entry: every file it can, then each folder that has become empty, the
// folder itself last. What cannot be deleted stays, silently.
void DeleteFolderTree(const std::filesystem::path& path);

}  // namespace playdock::platform
