#include "shell/tabs/tab_overview.h"

#include <gdkmm/general.h>
#include <glibmm/fileutils.h>
#include <glibmm/main.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>
#include <vector>

#include "host/contract/picture_folders.h"
#include "platform/data_layout.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// Colours of the overviews: the grid's blue ground, the cells' blue shadow, the hover border.
constexpr double kGround[] = {19 / 255.0, 110 / 255.0, 183 / 255.0};
// Cairo takes colour channels from 0 to 1, hence the division of the byte values by 255.
constexpr double kShadow[] = {51 / 255.0, 102 / 255.0, 1.0};
constexpr double kHoverBorder[] = {1.0, 128 / 255.0, 0.0};

// The handler runs before the widget's own drawing and returns false, so the children are still
// drawn, on top of the ground.
void PaintGround(Gtk::Widget& widget) {
  widget.set_app_paintable(true);
  widget.signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(kGround[0], kGround[1], kGround[2]);
        cr->paint();
        return false;
      },
      false);
}

void StyleTitle(Gtk::Label& title) {
  title.set_xalign(0);
  title.set_margin_start(10);
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  Pango::AttrList attributes;
  auto colour = Pango::Attribute::create_attr_foreground(0xffff, 0xffff, 0xffff);
  attributes.insert(colour);
  auto family = Pango::Attribute::create_attr_family("Tahoma, sans-serif");
  attributes.insert(family);
  title.set_attributes(attributes);
}

// One turn of the wheel: -1 back (up, left), 1 on (down, right), 0 for none.
int WheelStep(const GdkEventScroll* event) {
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_LEFT:
      return -1;
    case GDK_SCROLL_DOWN:
    case GDK_SCROLL_RIGHT:
      return 1;
    case GDK_SCROLL_SMOOTH: {
      const double delta =
          std::abs(event->delta_y) >= std::abs(event->delta_x) ? event->delta_y : event->delta_x;
      return delta < 0 ? -1 : (delta > 0 ? 1 : 0);
    }
  }
  return 0;
}

}  // namespace

// Keeps the cell's proportions: a snapshot 1000 wide in a 300 by 200 cell gives 1000 * 200 / 300 =
// 666 rows, rounded down. The product is taken in long long so that it cannot overflow int. The
// result may exceed the snapshot's real height; Draw limits it.
int ThumbnailRows(int snapshot_width, int cell_width, int cell_height) {
  if (snapshot_width <= 0 || cell_width <= 0 || cell_height <= 0) {
    return 0;
  }
  return static_cast<int>(static_cast<long long>(snapshot_width) * cell_height / cell_width);
}

std::filesystem::path SnapshotFolder() {
  return platform::ProgramLayout().scratch_folder / host::kThumbnailFolder;
}

OverviewCell::OverviewCell(const std::string& id, const std::string& number) : number_(number) {
  startup::SetAccessibleId(pnl, id.c_str());
  atk_object_set_role(pnl.get_accessible()->gobj(), ATK_ROLE_PUSH_BUTTON);
  pnl.get_accessible()->set_name(number);
  // The wheel over a cell reaches the overview, which moves along its tabs.
  pnl.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK |
                 Gdk::KEY_PRESS_MASK | Gdk::SCROLL_MASK);
  // A cell is a button to the keyboard as well: it takes the focus, and Enter or Space chooses it.
  pnl.set_can_focus(true);
  pnl.signal_key_press_event().connect([this](GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
        event->keyval == GDK_KEY_space) {
      click_.emit();
      return true;
    }
    return false;
  });
  // The focus border is drawn with the picture. The cell that has the focus loses it while it is taken
  // apart, after its picture is gone: the destructor lets go of these first.
  const auto redraw = [this](GdkEventFocus*) {
    img.queue_draw();
    return false;
  };
  focus_watches_.push_back(pnl.signal_focus_in_event().connect(redraw));
  focus_watches_.push_back(pnl.signal_focus_out_event().connect(redraw));
  pnl.set_hexpand(true);
  pnl.set_vexpand(true);
  img.set_vexpand(true);
  column_.pack_start(img, Gtk::PACK_EXPAND_WIDGET);
  account_.set_ellipsize(Pango::ELLIPSIZE_END);
  account_.set_size_request(-1, 16);
  column_.pack_start(account_, Gtk::PACK_SHRINK);
  pnl.add(column_);
  img.signal_draw().connect(sigc::mem_fun(*this, &OverviewCell::Draw));
  pnl.signal_button_press_event().connect([this](GdkEventButton* event) {
    if (event->type == GDK_BUTTON_PRESS && event->button == 1) {
      click_.emit();
    }
    return true;
  });
  pnl.signal_enter_notify_event().connect([this](GdkEventCrossing*) {
    hover_.emit(true);
    return false;
  });
  pnl.signal_leave_notify_event().connect([this](GdkEventCrossing*) {
    hover_.emit(false);
    return false;
  });
  pnl.signal_realize().connect([this] {
    if (auto window = pnl.get_window()) {
      window->set_cursor(Gdk::Cursor::create(pnl.get_display(), "pointer"));
    }
  });
}

OverviewCell::~OverviewCell() {
  for (auto& watch : focus_watches_) {
    watch.disconnect();
  }
}

void OverviewCell::Clear() {
  snapshot_.reset();
  veiled_ = false;
  tab_.reset();
  account_.set_text("");
  pnl.get_accessible()->set_name(number_);
  img.queue_draw();
}

void OverviewCell::SetTab(N_TRzTabSheet* tab) {
  tab_ = tab != nullptr ? std::optional<TabId>(tab->Id()) : std::nullopt;
  account_.set_text(tab != nullptr ? tab->State().LoginUser : "");
  // Named as the tab is in the strip.
  pnl.get_accessible()->set_name(tab != nullptr && !tab->Caption().empty() ? tab->Caption() : number_);
}

std::optional<std::pair<int, int>> OverviewCell::PictureRoom() {
  const int width = img.get_allocated_width() - 7;
  const int height = img.get_allocated_height() - 7;
  if (!img.get_mapped() || width < 8 || height < 8) {
    return std::nullopt;
  }
  return std::pair{width, height};
}

void OverviewCell::LoadThumbnail(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return;
  }
  try {
    // Kept at the cell's width, not the page's: a page picture may be thousands of pixels wide and tall.
    const int width = std::max(img.get_allocated_width(), kCellPictureWidth);
    snapshot_ = Gdk::Pixbuf::create_from_file(file.string(), width, -1, true);
  } catch (const Glib::Error&) {
    // A half-written or foreign file: the cell stays as it was.
    return;
  }
  veiled_ = false;
  img.queue_draw();
}

void OverviewCell::Veil() {
  snapshot_.reset();
  veiled_ = true;
  img.queue_draw();
}

// The picture is cut to the cell's shape when drawn, from the top of the page, and stretched into the
// cell; so a resize needs no reload and a cell that has no size yet draws nothing.
bool OverviewCell::Draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = img.get_allocated_width();
  const int height = img.get_allocated_height();
  cr->set_source_rgb(kShadow[0], kShadow[1], kShadow[2]);
  cr->rectangle(3, 3, width - 3, height - 3);
  cr->fill();
  cr->set_source_rgb(1, 1, 1);
  cr->rectangle(0, 0, width - 3, height - 3);
  cr->fill();
  const int inner_width = width - 7;
  const int inner_height = height - 7;
  const int rows = snapshot_ ? ThumbnailRows(snapshot_->get_width(), inner_width, inner_height) : 0;
  if (rows > 0) {
    cr->save();
    cr->translate(2, 2);
    cr->scale(static_cast<double>(inner_width) / snapshot_->get_width(),
              static_cast<double>(inner_height) / rows);
    Gdk::Cairo::set_source_pixbuf(cr, snapshot_, 0, 0);
    cr->rectangle(0, 0, snapshot_->get_width(), std::min(rows, snapshot_->get_height()));
    cr->fill();
    cr->restore();
  } else {
    auto layout = img.create_pango_layout(veiled_ ? kVeiledCellText : number_);
    int text_width = 0;
    int text_height = 0;
    layout->get_pixel_size(text_width, text_height);
    cr->set_source_rgb(0, 0, 0);
    cr->move_to((width - text_width) / 2.0, (height - text_height) / 2.0);
    layout->show_in_cairo_context(cr);
  }
  if (hovered_ || pnl.has_focus()) {
    cr->set_source_rgb(kHoverBorder[0], kHoverBorder[1], kHoverBorder[2]);
  } else {
    cr->set_source_rgb(1, 1, 1);  // the window colour: a white cell shows no border
  }
  cr->set_line_width(2);
  cr->rectangle(1, 1, width - 5, height - 5);
  cr->stroke();
  return true;
}

TabOverview::TabOverview(TabStrip& tabs) : tabs_(tabs) {
  startup::SetAccessibleId(pnlBase, "pnlBase");
  startup::SetAccessibleId(pnlSCTop, "pnlSCTop");
  startup::SetAccessibleId(pnlSC9, "pnlSC9");
  PaintGround(pnlBase);
  StyleTitle(pnlSCTop);
  pnlSCTop.set_size_request(-1, 27);
  // With more than nine tabs the grid shows them nine at a time.
  for (auto [button, id, caption] : {std::tuple{&btnGridPrevious, "btnGridPrevious", kPreviousPageCaption},
                                     std::tuple{&btnGridNext, "btnGridNext", kNextPageCaption}}) {
    button->set_label(caption);
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_focus_on_click(false);
    startup::SetAccessibleId(*button, id);
  }
  btnGridPrevious.signal_clicked().connect([this] { ShowGridPage(grid_page_ - 1); });
  btnGridNext.signal_clicked().connect([this] { ShowGridPage(grid_page_ + 1); });
  pnlGridTop.pack_start(btnGridPrevious, Gtk::PACK_SHRINK);
  pnlGridTop.pack_start(pnlSCTop, Gtk::PACK_EXPAND_WIDGET);
  pnlGridTop.pack_end(btnGridNext, Gtk::PACK_SHRINK);
  pnlBase.pack_start(pnlGridTop, Gtk::PACK_SHRINK);
  pnlSC9.set_row_homogeneous(true);
  pnlSC9.set_column_homogeneous(true);
  pnlSC9.set_row_spacing(10);
  pnlSC9.set_column_spacing(10);
  pnlSC9.set_margin_start(10);
  pnlSC9.set_margin_end(10);
  pnlSC9.set_margin_bottom(10);
  for (std::size_t i = 0; i < grid_cells_.size(); ++i) {
    grid_cells_[i] = std::make_unique<OverviewCell>("img" + std::to_string(i + 1), std::to_string(i + 1));
    OverviewCell& cell = *grid_cells_[i];
    pnlSC9.attach(cell.Widget(), static_cast<int>(i % 3), static_cast<int>(i / 3));
    cell.signal_click().connect([this, &cell] { img1Click(cell); });
    cell.signal_hover().connect([this, &cell](bool inside) { Hover(cell, pnlSCTop, inside); });
  }
  pnlBase.pack_start(pnlSC9, Gtk::PACK_EXPAND_WIDGET);
  pnlBase.show_all();
  pnlBase.set_no_show_all(true);
  pnlBase.hide();
  // Esc leaves the grid, as it leaves a dialog.
  pnlBase.add_events(Gdk::KEY_PRESS_MASK);
  watches_.push_back(pnlBase.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval == GDK_KEY_Page_Up || event->keyval == GDK_KEY_Page_Down) {
          ShowGridPage(grid_page_ + (event->keyval == GDK_KEY_Page_Down ? 1 : -1));
          return true;
        }
        if (event->keyval != GDK_KEY_Escape) {
          return false;
        }
        pnlBase.hide();
        return true;
      },
      false));
  watches_.push_back(pnlBase.signal_scroll_event().connect(
      [this](GdkEventScroll* event) {
        if (const int step = WheelStep(event); step != 0) {
          ShowGridPage(grid_page_ + step);
        }
        return true;
      },
      false));
  // A hidden overview holds no pictures.
  watches_.push_back(pnlBase.signal_hide().connect([this] {
    for (auto& cell : grid_cells_) {
      cell->Clear();
    }
  }));

  startup::SetAccessibleId(pnlBaseSC8, "pnlBaseSC8");
  startup::SetAccessibleId(pnlSC8Top, "pnlSC8Top");
  startup::SetAccessibleId(RzURLLabel2, "RzURLLabel2");
  PaintGround(pnlBaseSC8);
  pnlBaseSC8.set_size_request(-1, 145);
  StyleTitle(pnlSC8Top);
  pnlSC8TopRow.set_size_request(-1, 20);
  pnlSC8TopRow.pack_start(pnlSC8Top, Gtk::PACK_EXPAND_WIDGET);
  // With more than eight other tabs the strip moves along them: its buttons by eight, the wheel by one.
  for (auto [button, id, caption, step] :
       {std::tuple{&btnStripPrevious, "btnStripPrevious", kPreviousPageCaption, -8},
        std::tuple{&btnStripNext, "btnStripNext", kNextPageCaption, 8}}) {
    button->set_label(caption);
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_focus_on_click(false);
    startup::SetAccessibleId(*button, id);
    button->signal_clicked().connect([this, step] { ScrollStrip(strip_first_ + step); });
  }
  RzURLLabel2.set_label("关闭");
  RzURLLabel2.set_relief(Gtk::RELIEF_NONE);
  RzURLLabel2.set_margin_end(35 - 30);
  RzURLLabel2.signal_activate_link().connect(
      [this] {
        RzURLLabel2Click();
        return true;  // not an address to open
      },
      false);
  pnlSC8TopRow.pack_end(RzURLLabel2, Gtk::PACK_SHRINK);
  pnlSC8TopRow.pack_end(btnStripNext, Gtk::PACK_SHRINK);
  pnlSC8TopRow.pack_end(btnStripPrevious, Gtk::PACK_SHRINK);
  pnlBaseSC8.pack_start(pnlSC8TopRow, Gtk::PACK_SHRINK);
  pnlSC8.set_row_homogeneous(true);
  pnlSC8.set_column_homogeneous(true);
  pnlSC8.set_column_spacing(10);
  pnlSC8.set_margin_start(10);
  pnlSC8.set_margin_end(10);
  pnlSC8.set_margin_bottom(10);
  for (std::size_t i = 0; i < strip_cells_.size(); ++i) {
    strip_cells_[i] = std::make_unique<OverviewCell>("img8" + std::to_string(i + 1), std::to_string(i + 1));
    OverviewCell& cell = *strip_cells_[i];
    pnlSC8.attach(cell.Widget(), static_cast<int>(i), 0);
    cell.signal_click().connect([this, &cell] { img81Click(cell); });
    cell.signal_hover().connect([this, &cell](bool inside) { Hover(cell, pnlSC8Top, inside); });
  }
  pnlBaseSC8.pack_start(pnlSC8, Gtk::PACK_EXPAND_WIDGET);
  pnlBaseSC8.show_all();
  pnlBaseSC8.set_no_show_all(true);
  pnlBaseSC8.hide();
  pnlBaseSC8.add_events(Gdk::KEY_PRESS_MASK | Gdk::SCROLL_MASK);
  watches_.push_back(
      pnlBaseSC8.signal_key_press_event().connect(sigc::mem_fun(*this, &TabOverview::StripKey), false));
  watches_.push_back(pnlBaseSC8.signal_scroll_event().connect(
      [this](GdkEventScroll* event) {
        if (const int step = WheelStep(event); step != 0) {
          ScrollStrip(strip_first_ + step);
        }
        return true;
      },
      false));
  watches_.push_back(pnlBaseSC8.signal_hide().connect([this] {
    for (auto& cell : strip_cells_) {
      cell->Clear();
    }
  }));
  for (Gtk::Widget* overview :
       {static_cast<Gtk::Widget*>(&pnlBase), static_cast<Gtk::Widget*>(&pnlBaseSC8)}) {
    watches_.push_back(overview->property_visible().signal_changed().connect(
        sigc::mem_fun(*this, &TabOverview::FollowShown)));
  }
  watches_.push_back(tabs_.signal_tab_removed().connect([this](N_TRzTabSheet* tab) {
    Forget(tab);
    TabsChanged();
  }));
  watches_.push_back(tabs_.signal_tab_added().connect([this](N_TRzTabSheet*) { TabsChanged(); }));
  watches_.push_back(tabs_.signal_tab_moved().connect(sigc::mem_fun(*this, &TabOverview::TabsChanged)));
}

std::filesystem::path TabOverview::SnapshotFile(N_TRzTabSheet& tab) const {
  return snapshots_ / std::to_string(tab.TabHandle());
}

TabOverview::~TabOverview() {
  refresh_.disconnect();
  relay_.disconnect();
  for (auto& watch : watches_) {
    watch.disconnect();
  }
}

void TabOverview::FollowShown() {
  if (!GridShown() && !StripShown()) {
    refresh_.disconnect();
  } else if (!refresh_.connected()) {
    refresh_ = Glib::signal_timeout().connect(
        [this] {
          RefreshNextCell();
          return true;
        },
        kCellRefreshStepMs);
  }
}

void TabOverview::RefreshNextCell() {
  std::vector<OverviewCell*> shown;
  for (const bool grid : {true, false}) {
    if (grid ? GridShown() : StripShown()) {
      for (auto& cell : grid ? std::span<std::unique_ptr<OverviewCell>>(grid_cells_)
                             : std::span<std::unique_ptr<OverviewCell>>(strip_cells_)) {
        if (cell->Tab()) {
          shown.push_back(cell.get());
        }
      }
    }
  }
  if (shown.empty()) {
    return;
  }
  OverviewCell& cell = *shown[next_cell_++ % shown.size()];
  N_TRzTabSheet* tab = TabOf(cell);
  const auto room = cell.PictureRoom();
  if (tab == nullptr || !room || tab->PageLost() || !tab->SharedWebControl()) {
    return;
  }
  if (Veiled(*tab)) {
    cell.Veil();  // not even drawn: its picture would be in a file
    return;
  }
  const TabId id = tab->Id();
  const auto client = tab->SharedWebControl();
  const std::int32_t handle = tab->TabHandle();
  try {
    client->SaveWebToPicCell(handle, room->first, room->second);
  } catch (const host::WebControlError&) {
    return;  // a page that cannot be drawn now keeps its last picture
  }
  // The call served other events: the cell may show another tab by now, or none, and its tab may have
  // been given a password.
  if (cell.Tab() == id && (GridShown() || StripShown()) && !Veiled(*tab)) {
    // Beside the thumbnails: in the program folder the hosts write to.
    cell.LoadThumbnail(snapshots_.parent_path() / host::kCellPictureFolder / std::to_string(handle));
  }
}

N_TRzTabSheet* TabOverview::TabOf(const OverviewCell& cell) {
  return cell.Tab() ? tabs_.Find(*cell.Tab()) : nullptr;
}

void TabOverview::Forget(N_TRzTabSheet* tab) {
  for (auto& cell : grid_cells_) {
    if (cell->Tab() == tab->Id()) {
      cell->SetTab(nullptr);
    }
  }
  for (auto& cell : strip_cells_) {
    if (cell->Tab() == tab->Id()) {
      cell->SetTab(nullptr);
    }
  }
}

void TabOverview::spSC9Click() {
  if (tabs_.Count() <= 1) {
    platform::ShowMessage("请您在至少打开2个以上的地址时使用此功能！", "提示",
                          platform::MessageIcon::kInformation);
    return;
  }
  // The grid covers the pages, not the row of tabs: the strip stays in sight and in reach while it is up.
  int page_x = 0;
  int page_top = 0;
  if (N_TRzTabSheet* page = tabs_.Active();
      page != nullptr && page->get_mapped() &&
      page->translate_coordinates(tabs_.Widget(), 0, 0, page_x, page_top)) {
    pnlBase.set_margin_top(std::max(0, page_top));
  }
  pnlBase.show();
  // The page that holds the active tab.
  ShowGridPage(std::max(0, tabs_.ActiveIndex()) / static_cast<int>(grid_cells_.size()));
}

int TabOverview::GridPages() const {
  const int cells = static_cast<int>(grid_cells_.size());
  return std::max(1, (tabs_.Count() + cells - 1) / cells);
}

void TabOverview::Place(OverviewCell& cell, N_TRzTabSheet* tab) {
  if (tab == nullptr) {
    if (cell.Tab()) {
      cell.Clear();
    }
    return;
  }
  const bool shown_already = cell.Tab() == tab->Id() && (cell.HasPicture() || cell.Veiled());
  if (!shown_already) {
    cell.Clear();
  }
  cell.SetTab(tab);
  if (!shown_already || cell.Veiled() != Veiled(*tab)) {
    ShowSnapshot(cell, *tab);
  }
}

bool TabOverview::Veiled(const N_TRzTabSheet& tab) const {
  return tab.State().TabPassword.Protected() && tabs_.Active() != &tab;
}

void TabOverview::ShowSnapshot(OverviewCell& cell, N_TRzTabSheet& tab) {
  if (Veiled(tab)) {
    cell.Veil();
  } else {
    cell.LoadThumbnail(SnapshotFile(tab));
  }
}

void TabOverview::ShowGridPage(int page) {
  if (!GridShown() || page < 0 || page >= GridPages()) {
    return;
  }
  grid_page_ = page;
  LayGridPage();
  grid_cells_[0]->Widget().grab_focus();
}

void TabOverview::LayGridPage() {
  grid_page_ = std::clamp(grid_page_, 0, GridPages() - 1);
  const int first = grid_page_ * static_cast<int>(grid_cells_.size());
  for (std::size_t i = 0; i < grid_cells_.size(); ++i) {
    const int index = first + static_cast<int>(i);
    Place(*grid_cells_[i], index < tabs_.Count() ? tabs_.At(index) : nullptr);
  }
  btnGridPrevious.set_visible(GridPages() > 1);
  btnGridNext.set_visible(GridPages() > 1);
  btnGridPrevious.set_sensitive(grid_page_ > 0);
  btnGridNext.set_sensitive(grid_page_ + 1 < GridPages());
}

std::vector<N_TRzTabSheet*> TabOverview::StripTabs() {
  std::vector<N_TRzTabSheet*> others;
  for (int i = 0; i < tabs_.Count(); ++i) {
    if (N_TRzTabSheet* tab = tabs_.At(i); tab != nullptr && !tabs_.IsActive(*tab)) {
      others.push_back(tab);
    }
  }
  return others;
}

int TabOverview::StripTabCount() { return static_cast<int>(StripTabs().size()); }

void TabOverview::LoadSC8() {
  if (tabs_.Count() <= 1) {
    return;
  }
  // Around the active tab: the four before it first, as far as the ends allow.
  strip_first_ = std::max(0, tabs_.ActiveIndex()) - static_cast<int>(strip_cells_.size()) / 2;
  pnlBaseSC8.show();
  ScrollStrip(strip_first_);
}

void TabOverview::ScrollStrip(int first) {
  if (!StripShown()) {
    return;
  }
  const std::vector<N_TRzTabSheet*> others = StripTabs();
  const int cells = static_cast<int>(strip_cells_.size());
  const int count = static_cast<int>(others.size());
  strip_first_ = std::clamp(first, 0, std::max(0, count - cells));
  for (int i = 0; i < cells; ++i) {
    Place(*strip_cells_[static_cast<std::size_t>(i)],
          strip_first_ + i < count ? others[static_cast<std::size_t>(strip_first_ + i)] : nullptr);
  }
  btnStripPrevious.set_visible(count > cells);
  btnStripNext.set_visible(count > cells);
  btnStripPrevious.set_sensitive(strip_first_ > 0);
  btnStripNext.set_sensitive(strip_first_ + cells < count);
}

bool TabOverview::StripKey(GdkEventKey* event) {
  const int cells = static_cast<int>(strip_cells_.size());
  switch (event->keyval) {
    case GDK_KEY_Page_Up:
    case GDK_KEY_Page_Down:
      ScrollStrip(strip_first_ + (event->keyval == GDK_KEY_Page_Down ? cells : -cells));
      return true;
    case GDK_KEY_Escape:
      pnlBaseSC8.hide();
      return true;
    case GDK_KEY_Left:
    case GDK_KEY_Right: {
      // At an end cell the arrow moves the strip by one, and the focus stays on that end.
      const bool right = event->keyval == GDK_KEY_Right;
      OverviewCell& end = *strip_cells_[right ? strip_cells_.size() - 1 : 0];
      if (!end.Widget().has_focus()) {
        return false;
      }
      const int before = strip_first_;
      ScrollStrip(strip_first_ + (right ? 1 : -1));
      return strip_first_ != before;
    }
    default:
      return false;
  }
}

void TabOverview::TabsChanged() {
  if (relay_.connected() || (!GridShown() && !StripShown())) {
    return;
  }
  // Removal is told before the tab leaves, and a tab is told added before it has its page: lay out once
  // the change is over, and once for a run of changes (all tabs closing).
  relay_ = Glib::signal_idle().connect([this] {
    if (GridShown()) {
      if (tabs_.Count() < 2) {
        pnlBase.hide();
      } else {
        LayGridPage();
      }
    }
    if (StripShown()) {
      ScrollStrip(strip_first_);
    }
    return false;
  });
}

void TabOverview::RzURLLabel2Click() { pnlBaseSC8.hide(); }

void TabOverview::img1Click(OverviewCell& cell) {
  N_TRzTabSheet* tab = TabOf(cell);
  if (tab == nullptr) {
    return;
  }
  pnlBase.hide();
  tabs_.ActivateTab(*tab);
  LoadSC8();
}

void TabOverview::img81Click(OverviewCell& cell) {
  if (N_TRzTabSheet* tab = TabOf(cell)) {
    tabs_.ActivateTab(*tab);
  }
}

void TabOverview::Hover(OverviewCell& cell, Gtk::Label& title, bool inside) {
  cell.SetHovered(inside);
  const N_TRzTabSheet* tab = inside ? TabOf(cell) : nullptr;
  title.set_text(tab != nullptr ? tab->Hint() : "");
}

void TabOverview::DocumentShown(N_TRzTabSheet& tab) {
  // The page just drew itself whole: its snapshot is as new as a cell's picture, and its title may be new.
  for (auto& cells : {std::span<std::unique_ptr<OverviewCell>>(grid_cells_),
                      std::span<std::unique_ptr<OverviewCell>>(strip_cells_)}) {
    for (auto& cell : cells) {
      if (cell->Tab() == tab.Id()) {
        cell->SetTab(&tab);
        ShowSnapshot(*cell, tab);
      }
    }
  }
}

void TabOverview::ActiveChanged() {
  if (GridShown() && tabs_.Count() < 2) {
    pnlBase.hide();
  }
  // The tab left behind is locked again; the one switched to was unlocked by its password.
  for (auto& cell : grid_cells_) {
    if (N_TRzTabSheet* tab = TabOf(*cell); tab != nullptr && cell->Veiled() != Veiled(*tab)) {
      ShowSnapshot(*cell, *tab);
    }
  }
  if (StripShown()) {
    ScrollStrip(strip_first_);
  }
}

}  // namespace playdock::shell
