#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace playdock::platform {

// Deletes a file or a whole folder tree at once, silently and for good (nothing goes to a trash). A
// symbolic link is removed itself, never what it points to. True when the path existed and is gone.
bool ShellDeletePath(const std::filesystem::path& path);

// Deletes a folder tree entry by entry: every file it can, then each folder that has become empty, the
// folder itself last. What cannot be deleted stays, silently.
void DeleteFolderTree(const std::filesystem::path& path);

// Writes `text` to a new file only this user can read (0600) and makes sure it is on the disk before
// returning. Throws std::runtime_error when it cannot.
void WriteDurably(const std::filesystem::path& file, const std::string& text);

// Flushes a folder's entries (a rename into it) to the disk; silently nothing when it cannot be opened.
void SyncFolder(const std::filesystem::path& folder);

// Replaces `file` with `text` through a temporary file beside it and a rename, so that after a crash the
// file is the old one or the new one, never a half-written one. The file is 0600. Throws
// std::runtime_error when it cannot.
void ReplaceFileDurably(const std::filesystem::path& file, const std::string& text);

// Replaces `file` with `bytes` through a temporary file beside it and a rename, without waiting for the
// disk: readers see the old file or the new one, never a half-written one. For files that are made again
// when lost (pictures); what must survive a crash takes ReplaceFileDurably. Throws std::runtime_error when
// it cannot; no temporary file is left then.
void ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and any missing folder above it, each new one only this user can enter (0700)
// whatever the umask. Folders that exist already are left as they are. Throws std::runtime_error when a
// folder cannot be made.
void CreatePrivateFolders(const std::filesystem::path& folder);

// Takes every right of the group and of others from the file or folder tree (0600 files, 0700 folders where
// they were wider), leaving what the owner may do as it was. Symbolic links are not followed; what
// cannot be changed is passed over silently.
void MakePrivate(const std::filesystem::path& path);

}  // namespace playdock::platform
