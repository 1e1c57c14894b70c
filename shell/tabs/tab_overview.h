#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/linkbutton.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// How many rows of a snapshot `snapshot_width` wide are shown in a cell of that size: the top of the page
// in the cell's shape. 0 for a cell not laid out yet (nothing to show).
int ThumbnailRows(int snapshot_width, int cell_width, int cell_height);

// Where the hosts write the tabs' snapshots: "WebImage/" in the program folder.
std::filesystem::path SnapshotFolder();

inline constexpr const char* kPreviousPageCaption = "上一页";
// In place of the picture of a page whose tab has a password and is not the one shown.
inline constexpr const char* kVeiledCellText = "受密码保护";
inline constexpr const char* kNextPageCaption = "下一页";

// The width at which a cell keeps its picture until it has a size of its own.
inline constexpr int kCellPictureWidth = 320;
// While an overview is shown, one of its cells shows a new picture of its page this often, in turn: a
// game's screen changes without loading pages. Nine cells go round in under four seconds.
inline constexpr unsigned kCellRefreshStepMs = 400;

// One cell of an overview: the thumbnail of the tab it remembers. A cell keeps the tab's id, not its
// position, so that a click after other tabs went still reaches the tab it pictures (or nothing).
class OverviewCell {
 public:
  OverviewCell(const std::string& id, const std::string& number);
  ~OverviewCell();
  OverviewCell(const OverviewCell&) = delete;
  OverviewCell& operator=(const OverviewCell&) = delete;

  Gtk::Widget& Widget() { return pnl; }
  std::optional<TabId> Tab() const { return tab_; }
  void Clear();
  // The tab the cell shows; a screen reader names the cell by that tab's title.
  void SetTab(N_TRzTabSheet* tab);
  // Loads the snapshot file into the cell; a missing or unreadable file leaves it empty.
  void LoadThumbnail(const std::filesystem::path& file);
  // Shows no picture of the page, only that it is protected: a tab's password hides its page here as it
  // does in the tab area. Until the next picture is loaded.
  void Veil();
  bool Veiled() const { return veiled_; }
  bool HasPicture() const { return static_cast<bool>(snapshot_); }
  int PictureWidth() const { return snapshot_ ? snapshot_->get_width() : 0; }
  Glib::RefPtr<Gdk::Pixbuf> Picture() const { return snapshot_; }
  // The room for a picture inside the cell's border; nothing before the cell has a size.
  std::optional<std::pair<int, int>> PictureRoom();
  std::string AccessibleName() { return pnl.get_accessible()->get_name(); }
  std::string AccountName() const { return account_.get_text(); }
  // The border turns orange while the pointer is over the picture.
  void SetHovered(bool hovered) {
    hovered_ = hovered;
    img.queue_draw();
  }
  bool Hovered() const { return hovered_; }

  sigc::signal<void()>& signal_click() { return click_; }
  sigc::signal<void(bool)>& signal_hover() { return hover_; }

 private:
  bool Draw(const Cairo::RefPtr<Cairo::Context>& cr);

  Gtk::EventBox pnl;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::DrawingArea img;
  // The account the tab's page is logged in with, under its picture.
  Gtk::Label account_;
  std::string number_;
  Glib::RefPtr<Gdk::Pixbuf> snapshot_;
  std::optional<TabId> tab_;
  bool hovered_ = false;
  bool veiled_ = false;
  std::vector<sigc::connection> focus_watches_;
  sigc::signal<void()> click_;
  sigc::signal<void(bool)> hover_;
};

// The two picture overviews of the tabs: the nine-cell grid over the tab area (pnlBase) and the
// eight-cell strip below it (pnlBaseSC8) that shows the other tabs while the user switches with it. Both
// reach every tab: the grid nine at a time, the strip by scrolling along the other tabs.
class TabOverview {
 public:
  explicit TabOverview(TabStrip& tabs);
  ~TabOverview();
  TabOverview(const TabOverview&) = delete;
  TabOverview& operator=(const TabOverview&) = delete;

  Gtk::Widget& Grid() { return pnlBase; }
  Gtk::Widget& Strip() { return pnlBaseSC8; }
  bool GridShown() const { return pnlBase.get_visible(); }
  bool StripShown() const { return pnlBaseSC8.get_visible(); }

  // "9格显示": the tabs in the grid, nine at a time, from the nine that hold the active one; with fewer than
  // two tabs a message instead.
  void spSC9Click();
  // The grid's nine tabs from the page'th nine on (from 0); nothing for a page that has none.
  void ShowGridPage(int page);
  int GridPage() const { return grid_page_; }
  int GridPages() const;
  Gtk::Button& GridPreviousButton() { return btnGridPrevious; }
  Gtk::Button& GridNextButton() { return btnGridNext; }
  // The strip with the other tabs, around the active one. Tab changes after that leave it where it is.
  void LoadSC8();
  // The strip's cells from the first'th of the other tabs on, kept within the ends.
  void ScrollStrip(int first);
  // Where the strip is: the first of the other tabs it shows, and how many there are.
  int StripFirst() const { return strip_first_; }
  int StripTabCount();
  Gtk::Button& StripPreviousButton() { return btnStripPrevious; }
  Gtk::Button& StripNextButton() { return btnStripNext; }
  void RzURLLabel2Click();
  void img1Click(OverviewCell& cell);
  void img81Click(OverviewCell& cell);

  // A tab's page completed: the cells that show it take its new snapshot; the strip is rebuilt.
  void DocumentShown(N_TRzTabSheet& tab);
  // After a tab change (or a tab gone): the strip follows; a grid left with one tab closes.
  void ActiveChanged();

  // Hosts started from another program folder (tests) write their snapshots there.
  void SetSnapshotFolder(std::filesystem::path folder) { snapshots_ = std::move(folder); }

  OverviewCell& GridCell(std::size_t i) { return *grid_cells_.at(i); }
  OverviewCell& StripCell(std::size_t i) { return *strip_cells_.at(i); }
  // The tab a cell shows while it is in the strip; nullptr for none.
  N_TRzTabSheet* TabOf(const OverviewCell& cell);
  std::string GridTitle() const { return pnlSCTop.get_text(); }
  std::string StripTitle() const { return pnlSC8Top.get_text(); }

 private:
  void Hover(OverviewCell& cell, Gtk::Label& title, bool inside);
  // A tab's snapshot file: the snapshot folder and the tab's handle.
  std::filesystem::path SnapshotFile(N_TRzTabSheet& tab) const;
  // A tab leaves the strip: no cell may reach it any more.
  void Forget(N_TRzTabSheet* tab);
  // The refresh runs while either overview is shown.
  void FollowShown();
  // `cell` shows `tab` (nullptr: none); a cell that shows it already keeps its picture.
  void Place(OverviewCell& cell, N_TRzTabSheet* tab);
  // Whether the page of `tab` is hidden from the overviews: its tab has a password and is not the one
  // the person switched to (and so unlocked).
  bool Veiled(const N_TRzTabSheet& tab) const;
  // The cell takes its tab's snapshot, or is veiled.
  void ShowSnapshot(OverviewCell& cell, N_TRzTabSheet& tab);
  // The grid's cells for its current page, the page kept within the pages there are.
  void LayGridPage();
  // Every tab but the active one, in the strip's order.
  std::vector<N_TRzTabSheet*> StripTabs();
  // Tabs came, went or moved: once the change is over, the overviews shown lay their cells out again.
  void TabsChanged();
  // The wheel and the keys that move an overview along: a page of cells, or one cell at an end.
  bool StripKey(GdkEventKey* event);
  // The next shown cell with a tab gets a new picture of what its page shows now.
  void RefreshNextCell();

  TabStrip& tabs_;
  std::filesystem::path snapshots_ = SnapshotFolder();
  Gtk::Box pnlBase{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box pnlGridTop{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button btnGridPrevious;
  Gtk::Label pnlSCTop;
  Gtk::Button btnGridNext;
  int grid_page_ = 0;
  Gtk::Grid pnlSC9;
  std::array<std::unique_ptr<OverviewCell>, 9> grid_cells_;
  Gtk::Box pnlBaseSC8{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box pnlSC8TopRow{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label pnlSC8Top;
  Gtk::Button btnStripPrevious;
  Gtk::Button btnStripNext;
  Gtk::LinkButton RzURLLabel2;
  Gtk::Grid pnlSC8;
  std::array<std::unique_ptr<OverviewCell>, 8> strip_cells_;
  int strip_first_ = 0;
  sigc::connection refresh_;
  sigc::connection relay_;
  // Let go before the panels and cells they reach are destroyed.
  std::vector<sigc::connection> watches_;
  std::size_t next_cell_ = 0;
};

}  // namespace playdock::shell
