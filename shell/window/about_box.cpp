/*
 * Builds the modal about box and runs it. The constructor fills the labels and link buttons, then
 * places them at fixed positions on the base dialog's background. The links carry their targets as
 * URIs, which GTK's link button opens itself, so only the OK button is wired here.
 */
#include "shell/window/about_box.h"

#include "platform/settings.h"
#include "shell/window/titles.h"
#include "startup/accessible.h"

namespace playdock::shell {

std::string AboutText(const std::string& version) {
  return "\n版本 " + version +
         "\n\nVelkor网络科技有限公司 版权所有\nCopyright © 2010-2026 Velkor. All rights reserved.";
}

TFrmAbout::TFrmAbout(Gtk::Window* parent) : BorderlessDialog(parent, 350, 175, "TFrmAbout") {
  // The box stands for the program, not for the window it was opened from.
  set_position(Gtk::WIN_POS_CENTER);
  SetCaption(kTitleText);
  lblAbout.set_text(AboutText(PLAYDOCK_VERSION));
  lblAbout.set_xalign(0);
  startup::SetAccessibleId(lblAbout, "lblAbout");
  // One slash is appended, so the stored site has to come without one at its end, or the link
  // would end in two.
  const std::string site = platform::SettingValue(platform::Setting::kSite) + "/";
  lblUrl1.set_uri(site);
  lblUrl1.set_label(site);
  startup::SetAccessibleId(lblUrl1, "lblUrl1");
  lblMailTo.set_uri(std::string("mailto:") + kFeedbackAddress);
  lblMailTo.set_label(std::string("问题反馈（") + kFeedbackAddress + "）");
  startup::SetAccessibleId(lblMailTo, "lblMailTo");
  for (Gtk::LinkButton* link : {&lblUrl1, &lblMailTo}) {
    link->set_relief(Gtk::RELIEF_NONE);
    StyleAs(*link, "playdock-link");
  }
  btnOK.set_size_request(72, -1);
  startup::SetAccessibleId(btnOK, "btnOK");
  CloseWith(*this, btnOK, Gtk::RESPONSE_OK);

  Place(lblCaption, 12, 7);
  Place(lblAbout, 20, 28);
  Place(lblUrl1, 14, 112);
  Place(lblMailTo, 14, 136);
  Place(btnOK, 266, 140);
  // Running the dialog shows the window but not the controls inside it, so they are shown here.
  show_all_children();
}

void N5Click(Gtk::Window* parent) {
  TFrmAbout about(parent);
  about.run();
}

}  // namespace playdock::shell
