#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <sigc++/signal.h>

#include <string>

namespace playdock::shell {

// The search box above the catalogue trees. Its starting text stands in silver for a label; a click into
// the box clears it. The find button or Enter sends the typed text to the maker's site search; the reject
// button puts the starting text back and reloads the trees.
class CatalogueSearch {
 public:
  CatalogueSearch();
  CatalogueSearch(const CatalogueSearch&) = delete;
  CatalogueSearch& operator=(const CatalogueSearch&) = delete;

  Gtk::Widget& Widget() { return box_; }

  // The text to search for, unchanged.
  sigc::signal<void(std::string)>& signal_search() { return search_; }
  // The box was reset: the trees reload.
  sigc::signal<void()>& signal_reset() { return reset_; }

  void edtFindGrpGameClick();
  void edtFindGrpGameButtonClick();
  void edtFindGrpGameAltBtnClick();

  Gtk::Entry edtFindGrpGame;
  Gtk::Button edtFindGrpGameButton;
  Gtk::Button edtFindGrpGameAltBtn;

 private:
  void ShowSilver(bool silver);

  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL, 0};
  sigc::signal<void(std::string)> search_;
  sigc::signal<void()> reset_;
};

inline constexpr const char* kSearchStartText = "要在列表中查找的内容";

// The post that the maker's site search expects: "keyword=" and every byte of the UTF-8 text escaped.
std::string SiteSearchPostData(const std::string& text);
// The address of the maker's site search page.
std::string SiteSearchAddress();

}  // namespace playdock::shell
