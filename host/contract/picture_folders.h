#pragma once

namespace playdock::host {

// Folders of the program folder where hosts leave pictures for the shell, each file named by the tab's
// handle: the whole page on request, and the thumbnail after each load.
inline constexpr const char* kPagePictureFolder = "Temp";
inline constexpr const char* kThumbnailFolder = "WebImage";
// The overview's cell pictures of what pages show now, each named by the tab's handle.
inline constexpr const char* kCellPictureFolder = "WebCell";

}  // namespace playdock::host
