/*
 * Runs the search box: it shows a starting text in silver, clears it on a click and sends what the
 * user typed through search_. Enter and the find button share one handler, while the clear button
 * restores the starting text and emits reset_. The two free functions build the address and the
 * post data for the site search.
 */
#include "shell/catalogue/catalogue_search.h"

#include <gtkmm/cssprovider.h>

#include "platform/settings.h"
#include "platform/text.h"
#include "startup/accessible.h"

namespace playdock::shell {

CatalogueSearch::CatalogueSearch() {
  edtFindGrpGame.set_text(kSearchStartText);
  edtFindGrpGame.set_placeholder_text("输入要查找的名字");
  edtFindGrpGame.set_width_chars(10);
  startup::SetAccessibleId(edtFindGrpGame, "edtFindGrpGame");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(edtFindGrpGame.gobj())), "输入要查找的名字");
  // The changed handler, which removes the silver, is connected further down, so setting the
  // starting text above does not trigger it.
  ShowSilver(true);

  edtFindGrpGameButton.set_image_from_icon_name("edit-find-symbolic");
  edtFindGrpGameButton.set_relief(Gtk::RELIEF_NONE);
  edtFindGrpGameButton.set_tooltip_text("点击查找游戏");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(edtFindGrpGameButton.gobj())), "点击查找游戏");
  startup::SetAccessibleId(edtFindGrpGameButton, "edtFindGrpGameButton");
  edtFindGrpGameAltBtn.set_image_from_icon_name("edit-clear-symbolic");
  edtFindGrpGameAltBtn.set_relief(Gtk::RELIEF_NONE);
  edtFindGrpGameAltBtn.set_tooltip_text("清除");
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(edtFindGrpGameAltBtn.gobj())), "清除");
  startup::SetAccessibleId(edtFindGrpGameAltBtn, "edtFindGrpGameAltBtn");

  edtFindGrpGame.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        edtFindGrpGameClick();
        // False lets the entry handle the press as usual and place the cursor; the handler runs
        // first, so the box is already empty by then. Each press clears the box, typed text
        // included.
        return false;
      },
      false);
  edtFindGrpGame.signal_changed().connect([this] { ShowSilver(false); });
  edtFindGrpGame.signal_activate().connect(sigc::mem_fun(*this, &CatalogueSearch::edtFindGrpGameButtonClick));
  edtFindGrpGameButton.signal_clicked().connect(
      sigc::mem_fun(*this, &CatalogueSearch::edtFindGrpGameButtonClick));
  edtFindGrpGameAltBtn.signal_clicked().connect(
      sigc::mem_fun(*this, &CatalogueSearch::edtFindGrpGameAltBtnClick));

  box_.pack_start(edtFindGrpGame, Gtk::PACK_EXPAND_WIDGET);
  box_.pack_start(edtFindGrpGameButton, Gtk::PACK_SHRINK);
  box_.pack_start(edtFindGrpGameAltBtn, Gtk::PACK_SHRINK);
}

void CatalogueSearch::ShowSilver(bool silver) {
  // Created on the first call and shared from then on; switching the colour only adds or removes
  // the style class.
  static const Glib::RefPtr<Gtk::CssProvider> css = [] {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data("entry.playdock-silver { color: rgb(192, 192, 192); }");
    return provider;
  }();
  auto style = edtFindGrpGame.get_style_context();
  style->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (silver) {
    style->add_class("playdock-silver");
  } else {
    style->remove_class("playdock-silver");
  }
}

void CatalogueSearch::edtFindGrpGameClick() {
  edtFindGrpGame.select_region(0, -1);
  edtFindGrpGame.set_text("");
}

void CatalogueSearch::edtFindGrpGameButtonClick() {
  const std::string text = edtFindGrpGame.get_text();
  // The untouched starting text and blank input are not searched for. Other text goes out as
  // typed, surrounding blanks included.
  if (text != kSearchStartText && !platform::TrimBlanks(text).empty()) {
    search_.emit(text);
  }
}

void CatalogueSearch::edtFindGrpGameAltBtnClick() {
  edtFindGrpGame.set_text(kSearchStartText);
  // Must come after set_text, whose changed signal calls ShowSilver(false); in the other order the
  // starting text would look like typed input.
  ShowSilver(true);
  reset_.emit();
}

std::string SiteSearchPostData(const std::string& text) {
  // Escaping works on bytes, not characters: a Chinese character of three UTF-8 bytes becomes
  // three escapes. An "&" or "=" in the text therefore cannot be read as a field separator.
  return "keyword=" + platform::PercentEncodeBytes(text);
}

std::string SiteSearchAddress() {
  // The path brings its own leading slash, so a site setting that ends in one would give two in a
  // row.
  return platform::SettingValue(platform::Setting::kSite) + "/addtion/search.php";
}

}  // namespace playdock::shell
