/*
 * Turns clicks on a category list, a help button and a problem report into page openings through
 * one GameOpener. The constructor fills the list from a fixed table and wires the clicks. Each
 * handler then joins a base address from the settings with a fixed path, so the handlers share no
 * state beyond the list's selection.
 */
#include "shell/side/side_links.h"

#include "platform/settings.h"
#include "shell/kit/screen_style.h"
#include "shell/kit/tree_display.h"
#include "shell/side/maker_pages.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

constexpr const char* kLinkStyle = R"css(
button.playdock-side-link { color: #ffffff; background: transparent; border: none; box-shadow: none;
                            padding: 0 4px; min-height: 0; font-size: 12px; }
button.playdock-side-link label { color: #ffffff; }
button.playdock-side-link:hover label { color: #ff2020; }
)css";

}  // namespace

// Members are built in the order they are declared, so columns_ must stay before categories_, and
// tvFlash before clicks_, whose constructor receives it.
SideLinks::SideLinks(GameOpener& opener)
    : opener_(opener),
      categories_(Gtk::ListStore::create(columns_)),
      clicks_(
          tvFlash, [this](const Gtk::TreeModel::Path& path) { tvFlashClick(path); },
          [this](const std::optional<Gtk::TreeModel::Path>& path) -> Gtk::Menu* {
            // The right button only selects: the directory has no menu.
            if (path) {
              tvFlash.get_selection()->select(*path);
            }
            return nullptr;
          }) {
  // Rows keep the order of kMiniGameCategories, because tvFlashClick passes the row number on to
  // MiniGamePath. Sorting or inserting rows would open the wrong category.
  for (const auto& category : kMiniGameCategories) {
    (*categories_->append())[columns_.caption] = category.caption;
  }
  startup::SetAccessibleId(tvFlash, "tvFlash");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(tvFlash.gobj())), "小游戏");
  tvFlash.set_model(categories_);
  tvFlash.append_column("", columns_.caption);
  tvFlash.set_headers_visible(false);
  tvFlash.set_enable_search(false);
  tvFlash.set_show_expanders(false);
  StyleSidePanelTree(tvFlash);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(tvFlash);

  lblGoBBS.set_label(kHelpCaption);
  // The text is cut rather than widening the panel.
  if (auto* text = dynamic_cast<Gtk::Label*>(lblGoBBS.get_child())) {
    text->set_ellipsize(Pango::ELLIPSIZE_END);
    text->set_xalign(0);
  }
  lblGoBBS.set_relief(Gtk::RELIEF_NONE);
  lblGoBBS.set_focus_on_click(false);
  lblGoBBS.get_style_context()->add_class("playdock-side-link");
  AddScreenStyle(lblGoBBS, kLinkStyle);
  startup::SetAccessibleId(lblGoBBS, "lblGoBBS");
  ShowHandOver(lblGoBBS);
  lblGoBBS.signal_clicked().connect(sigc::mem_fun(*this, &SideLinks::lblGoBBSClick));
}

void SideLinks::tvFlashClick(const Gtk::TreeModel::Path& path) {
  // The empty check protects path[0] below. A row that is not selected opens nothing.
  if (path.empty() || !tvFlash.get_selection()->is_selected(path)) {
    return;
  }
  opener_.OpenGame(platform::SettingValue(platform::Setting::kMiniGame) + std::string(MiniGamePath(path[0])),
                   "", kFlashGameSuffix);
}

void SideLinks::lblGoBBSClick() {
  opener_.OpenGame(platform::SettingValue(platform::Setting::kForum) + kHelpPath, "", kFlashGameSuffix);
}

void SideLinks::spBugClick() {
  // The last argument is empty here, unlike the other two handlers, so a report does not share
  // their profile.
  opener_.OpenGame(platform::SettingValue(platform::Setting::kForum) + kBugPath, "", "");
}

}  // namespace playdock::shell
