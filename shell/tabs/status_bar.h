#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <string>

namespace playdock::shell {

// The status bar below the pages: the active page's load progress and its status text, and the panes that
// open the refresh menu, the nine-cell overview, the problem report and the screenshot menu.
class StatusBar {
 public:
  StatusBar();

  // The bar, for the window to place.
  Gtk::Widget& Widget() { return sbWeb; }

  void ShowProgress(int percent);
  void ShowText(const std::string& text);
  std::string Text() const { return spText.get_text(); }

  Gtk::Button& WebConfigPane() { return spWebConfig; }
  Gtk::Button& OverviewPane() { return spSC9; }
  Gtk::Button& BugPane() { return spBug; }
  Gtk::Button& MenuPane() { return spMenu; }

 private:
  Gtk::Box sbWeb{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::ProgressBar psWeb;
  Gtk::Label spText;
  Gtk::Button spWebConfig{"页面自动刷新设置"};
  Gtk::Button spSC9{"9格显示"};
  Gtk::Button spBug{"问题提交"};
  Gtk::Button spMenu{"快速截图：Alt+B"};
};

}  // namespace playdock::shell
