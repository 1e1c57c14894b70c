#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "host/contract/picture_folders.h"

namespace playdock::shell {

// Screenshots that go to the paint program are kept as files named by the local time, beside the page
// pictures in the program's "Temp/" folder, which the exit clean-up removes.
inline constexpr const char* kCaptureFolder = host::kPagePictureFolder;

// "YYYYMMDD-hhmmss" of a local time.
std::string TimeStampText(const std::tm& local);

// A file name in `folder` that is not taken yet: the local time of `now` and ".bmp"
// ("20261217-081502.bmp"); a second capture within the same second gets "-1", the next "-2", and so on.
std::filesystem::path TimeStampedPicture(const std::filesystem::path& folder, std::time_t now);

// A file name typed without an extension gets `extension` (".bmp"); one with an extension is kept.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace playdock::shell
