#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace playdock::platform {

// Stored texts keep folder names with backslashes ("Temp\\", "VelkorCache\\x") so that databases stay
// interchangeable; they become file-system paths only here.
std::filesystem::path ToNativePath(std::string_view stored_text);

// UTF-8 text of a path, as shown to the user or stored.
std::string PathText(const std::filesystem::path& path);

// Folder of the running executable, with a trailing separator.
std::string ProgramFolder();

// Full path of the running executable.
std::filesystem::path ExecutablePath();

// Per-user folder for runtime state (locks): $XDG_RUNTIME_DIR, or a private folder in /tmp.
// Created with owner-only access when missing.
std::filesystem::path RuntimeFolder();

// Per-user configuration folder: $XDG_CONFIG_HOME/playdock or ~/.config/playdock (not created here).
std::filesystem::path ConfigFolder();

// Per-user persistent data folder: $XDG_DATA_HOME/playdock or ~/.local/share/playdock (not created here).
std::filesystem::path DataFolder();

// Per-user cache folder: $XDG_CACHE_HOME/playdock or ~/.cache/playdock (not created here).
std::filesystem::path CacheFolder();

}  // namespace playdock::platform
