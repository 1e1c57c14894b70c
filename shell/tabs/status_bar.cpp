#include "shell/tabs/status_bar.h"

#include "shell/kit/screen_style.h"
#include "startup/accessible.h"

namespace playdock::shell {

StatusBar::StatusBar() {
  psWeb.set_show_text(true);
  psWeb.set_size_request(120, -1);
  spText.set_xalign(0);
  spText.set_ellipsize(Pango::ELLIPSIZE_END);
  startup::SetAccessibleId(sbWeb, "sbWeb");
  startup::SetAccessibleId(psWeb, "psWeb");
  startup::SetAccessibleId(spText, "spText");
  sbWeb.pack_start(psWeb, Gtk::PACK_SHRINK);
  sbWeb.pack_start(spText, Gtk::PACK_EXPAND_WIDGET);
  // Panes that are commands: a flat button each, reachable by keyboard and screen reader.
  for (auto [pane, id] : {std::pair{&spWebConfig, "spWebConfig"}, std::pair{&spSC9, "spSC9"},
                          std::pair{&spBug, "spBug"}, std::pair{&spMenu, "spMenu"}}) {
    pane->set_relief(Gtk::RELIEF_NONE);
    pane->set_focus_on_click(false);
    startup::SetAccessibleId(*pane, id);
    sbWeb.pack_end(*pane, Gtk::PACK_SHRINK);
  }
  // The problem report leads to a web page, as a link does.
  ShowHandOver(spBug);
  sbWeb.show_all();
}

void StatusBar::ShowProgress(int percent) {
  psWeb.set_fraction(percent / 100.0);
  psWeb.set_text(std::to_string(percent) + "%");
}

void StatusBar::ShowText(const std::string& text) { spText.set_text(text); }

}  // namespace playdock::shell
