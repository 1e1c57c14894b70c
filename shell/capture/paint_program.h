#pragma once

#include <filesystem>

namespace playdock::shell {

// Opens a picture in the paint program: the one the settings name (started with the picture's path as
// its one argument, no shell between), else the desktop's default application for BMP pictures. When
// there is none, or it cannot be started, the user is told where the picture is. False then.
bool OpenInPaint(const std::filesystem::path& picture);

}  // namespace playdock::shell
