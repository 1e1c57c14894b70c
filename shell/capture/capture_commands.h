#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <filesystem>
#include <functional>

#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// Screenshots: the page of the active tab, an area the user marks or the whole screen, each to a file
// chosen in the save dialog, to the paint program or to the clipboard. The nine commands sit in the
// menu pmPic, which the status-bar pane "快速截图：Alt+B" and the desktop-wide key Alt+B open.
class ScreenCapture {
 public:
  explicit ScreenCapture(TabStrip& tabs);
  ~ScreenCapture() { key_retry_.disconnect(); }

  Gtk::Menu& Menu() { return pmPic; }
  // Shows pmPic with its left edge at the pane's and 70 pixels above the pane's top.
  void spMenuClick(Gtk::Widget& pane);
  // The same for the desktop-wide key, pressed at that X server time: no event of this program started it,
  // so the menu gets one made for it, and tries again while the key's own grab is still in the way.
  void spMenuKey(Gtk::Widget& pane, std::uint32_t key_time);

  // The page of the active tab: to a file, to the paint program, to the clipboard.
  void MenuItem8Click();
  void MenuItem9Click();
  void MenuItem10Click();
  // An area the user marks.
  void MenuItem12Click();
  void MenuItem13Click();
  void MenuItem14Click();
  // The whole screen.
  void MenuItem16Click();
  void MenuItem17Click();
  void MenuItem18Click();

  // Where hosts write page pictures and where time-stamped captures go: the scratch folder of the
  // program's layout (tests start hosts from another program folder).
  void SetScratchFolder(std::filesystem::path folder) { scratch_folder_ = std::move(folder); }
  // What marks an area: the area-capture library beside the program, unless replaced (tests).
  void SetAreaCapture(std::function<bool()> capture) { area_capture_ = std::move(capture); }

 private:
  // The active tab's whole page as its host drew it into "Temp/<handle>"; empty when there is no tab or
  // no new picture.
  std::filesystem::path PagePicture();
  // Asks where the picture goes (".bmp" added to a name without extension; before an existing file is
  // replaced, whether to replace it); `write` then writes it there, throwing when it cannot.
  void SavePictureAs(const std::function<void(const std::filesystem::path&)>& write);
  // Saves into a new time-stamped file in "Temp/" and opens that in the paint program.
  void SaveAndPaint(const Glib::RefPtr<Gdk::Pixbuf>& picture);
  // A new time-stamped file name in "Temp/" (the folder made if it is missing).
  std::filesystem::path NewCaptureFile() const;
  bool MarkArea();
  void Popup(Gtk::Widget& pane, const GdkEvent* trigger);

  TabStrip& tabs_;
  std::filesystem::path program_folder_;  // the area-capture library's
  std::filesystem::path scratch_folder_;
  std::function<bool()> area_capture_;
  // The folder the save dialog starts in: where the last picture was saved.
  std::string save_folder_;
  sigc::connection key_retry_;
  Gtk::Menu pmPic;
  Gtk::MenuItem MenuItem6{"网页截图"};
  Gtk::MenuItem MenuItem11{"区域截图"};
  Gtk::MenuItem MenuItem15{"全屏截图"};
  Gtk::Menu page_menu_;
  Gtk::Menu area_menu_;
  Gtk::Menu screen_menu_;
};

}  // namespace playdock::shell
