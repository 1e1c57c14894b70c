#pragma once

#include <gtkmm/box.h>
#include <gtkmm/window.h>

namespace playdock::shell {

// Caption and window class by which browser hosts find the shell's main window.
inline constexpr const char* kMainWindowCaption = "Velkor网页游戏专用浏览器";
inline constexpr const char* kMainWindowClass = "TFrmMultOpenApp";

// The shell's main window.
class TFrmMultOpenApp : public Gtk::Window {
 public:
  TFrmMultOpenApp();

 private:
  Gtk::Box pnlMain{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace playdock::shell
