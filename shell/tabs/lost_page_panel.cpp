/*
 * Builds a centred column of icon, reason, detail and reload button once, then only swaps the two
 * texts. Show and ShowOpenError set both texts, while ShowReloadError sets the detail alone and so
 * relies on a reason set before it. No handler is connected to the button here; it is reached
 * through ReloadButton.
 */
#include "shell/tabs/lost_page_panel.h"

#include <glibmm/markup.h>

#include "startup/accessible.h"

namespace playdock::shell {

LostPagePanel::LostPagePanel() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  icon_.set_from_icon_name(kLostPageIcon, Gtk::ICON_SIZE_DIALOG);
  lblPageLost.set_line_wrap(true);
  lblPageLost.set_justify(Gtk::JUSTIFY_CENTER);
  lblPageLost.get_style_context()->add_class("title");
  detail_.set_line_wrap(true);
  detail_.set_justify(Gtk::JUSTIFY_CENTER);
  detail_.set_max_width_chars(40);
  btnReloadPage.set_label(kReloadPageText);
  btnReloadPage.set_halign(Gtk::ALIGN_CENTER);
  startup::SetAccessibleId(*this, "pnlPageLost");
  startup::SetAccessibleId(lblPageLost, "lblPageLost");
  startup::SetAccessibleId(btnReloadPage, "btnReloadPage");
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(lblPageLost, Gtk::PACK_SHRINK);
  pack_start(detail_, Gtk::PACK_SHRINK);
  pack_start(btnReloadPage, Gtk::PACK_SHRINK);
  show_all();
}

void LostPagePanel::Show(host::HostLoss loss) {
  // set_markup parses its argument, so the wording is escaped before it goes between the tags.
  // Every loss other than kHung gets the crash wording.
  lblPageLost.set_markup(
      "<big><b>" +
      Glib::Markup::escape_text(loss == host::HostLoss::kHung ? kPageHungText : kPageCrashedText) +
      "</b></big>");
  detail_.set_text(kPageLostDetail);
}

void LostPagePanel::ShowOpenError(const std::string& text) {
  lblPageLost.set_markup("<big><b>" + Glib::Markup::escape_text(kPageNotOpenedText) + "</b></big>");
  detail_.set_text(text + "\n" + kOpenAgainDetail);
}

void LostPagePanel::ShowReloadError(const std::string& text) {
  // set_text takes the error literally, so "<" or "&" in it needs no escaping.
  detail_.set_text(std::string(kPageLostDetail) + "\n" + "重新载入失败：" + text);
}

}  // namespace playdock::shell
