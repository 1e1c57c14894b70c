#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/expander.h>

#include <array>

namespace playdock::shell {

// The left side of the window: the catalogue's search row, the link row and the group of five category
// panels, of which at most one is open and takes all the free height; at its right edge a thin strip
// whose button folds the whole side away and brings it back.
class LeftPanel {
 public:
  // The panels, from the top.
  enum Panel { kHistory = 0, kWebGames = 1, kCommunities = 2, kMiniGames = 3, kFavourites = 4 };

  LeftPanel();
  ~LeftPanel() { pending_heights_.disconnect(); }
  LeftPanel(const LeftPanel&) = delete;
  LeftPanel& operator=(const LeftPanel&) = delete;

  Gtk::Widget& Widget() { return pnlLeft; }
  // The rows above the panels: the catalogue search and the link row.
  void SetSearchRow(Gtk::Widget& row);
  Gtk::Box& LinkRow() { return pnlGoBBS; }
  // What a panel shows.
  void SetContent(Panel panel, Gtk::Widget& content);

  // CategoryPanelNExpand: the others close and the panel takes the free height.
  void Expand(Panel panel);
  // CategoryPanel1Collapse.
  void Collapse(Panel panel);
  bool Expanded(Panel panel) const { return panels_[panel].get_expanded(); }
  Gtk::Expander& At(Panel panel) { return panels_[panel]; }

  // btnSpotClick: folds the side away to its strip, or brings it back.
  void btnSpotClick();
  bool Folded() const { return folded_; }

  // The height the open panel is given, from the inner side's height.
  int pnlLeftInHeight() const { return pnlLeftIn.get_allocated_height(); }

 private:
  void CategoryPanelGroup1Resize();
  void ApplyHeights();

  Gtk::Box pnlLeft{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box pnlLeftIn{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box pnlFindEdt{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box pnlGoBBS{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box CategoryPanelGroup1{Gtk::ORIENTATION_VERTICAL};
  std::array<Gtk::Expander, 5> panels_;
  Gtk::Box pnlSpot{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button btnSpot;
  Gtk::Button btnSpot1;
  bool folded_ = false;
  bool applying_ = false;
  int applied_height_ = -1;
  sigc::connection pending_heights_;
};

}  // namespace playdock::shell
