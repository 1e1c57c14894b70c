#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <string>

namespace playdock::shell {

// The status bar below the pages: the active page's load progress and its status text.
class StatusBar {
 public:
  StatusBar();

  // The bar, for the window to place.
  Gtk::Widget& Widget() { return sbWeb; }

  void ShowProgress(int percent);
  void ShowText(const std::string& text);
  std::string Text() const { return spText.get_text(); }

 private:
  Gtk::Box sbWeb{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::ProgressBar psWeb;
  Gtk::Label spText;
};

}  // namespace playdock::shell
