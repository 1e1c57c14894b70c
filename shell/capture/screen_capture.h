#pragma once

#include <gdkmm/pixbuf.h>

#include <filesystem>

#include "shell/capture/pic.h"

namespace playdock::shell {

// What a screen capture copies, and from where the mouse cursor is placed on it.
enum class CaptureKind {
  kScreen = 0,             // the whole screen
  kForegroundWindow = 1,   // the active window with its frame
  kForegroundClient = 2,   // the active window without its frame
  kWindowUnderCursor = 3,  // the window under the mouse, with its frame
};

// The screen's pixels of that kind as they are now, with the mouse cursor drawn on them when asked;
// nullptr when there is nothing to copy (no such window).
Glib::RefPtr<Gdk::Pixbuf> CaptureToBitmap(CaptureKind kind, bool with_cursor);
// After a short wait (so that a menu that was just chosen has gone from the screen), the capture onto
// the clipboard. False after any failure.
bool CaptureToClipboard(CaptureKind kind, bool with_cursor);
// After the same wait, the capture into a file; false when the file's folder does not exist or after any
// other failure.
bool CaptureToFile(const std::filesystem::path& file, CaptureKind kind, TSaveType save_type,
                   bool with_cursor);

// The picture on the clipboard, as 24-bit RGB; nullptr when the clipboard holds none.
Glib::RefPtr<Gdk::Pixbuf> ClipboardPicture();
void PutOnClipboard(const Glib::RefPtr<Gdk::Pixbuf>& picture);

// The area-capture library beside the program ("CameraDll.so", loaded for the call and unloaded after
// it) lets the user mark an area of the screen and leaves its picture on the clipboard. True exactly
// when it reports success; a missing library or entry point is a failure.
inline constexpr const char* kAreaCaptureLibrary = "CameraDll.so";
inline constexpr const char* kAreaCaptureEntry = "CameraSubArea";
bool AreaCapture(const std::filesystem::path& program_folder);

}  // namespace playdock::shell
