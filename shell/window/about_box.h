#pragma once

#include <gtkmm/linkbutton.h>

#include <string>

#include "shell/kit/borderless_dialog.h"

namespace playdock::shell {

// Who makes the program, its version, and where to reach the maker.
class TFrmAbout : public BorderlessDialog {
 public:
  explicit TFrmAbout(Gtk::Window* parent);

  Gtk::Label lblAbout;
  Gtk::LinkButton lblUrl1;
  Gtk::LinkButton lblMailTo;
  Gtk::Button btnOK{"确定"};
};

// The about box's text for a version: a blank line, "版本 " and the version, and the ownership lines.
std::string AboutText(const std::string& version);

// Where the feedback link writes to.
inline constexpr const char* kFeedbackAddress = "feedback@velkor.example";

void N5Click(Gtk::Window* parent);

}  // namespace playdock::shell
