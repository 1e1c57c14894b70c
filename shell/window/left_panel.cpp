/*
 * Builds the foldable left side of the window and shares its height out among five expanders. A
 * click on a header, or a call to Expand or Collapse, changes what is open; ApplyHeights then
 * gives the open panel a fixed height taken from pnlLeftIn's allocation and lets the others shrink
 * to their own size. A change of the window's height arrives through CategoryPanelGroup1Resize,
 * which leaves the work to an idle callback. applying_ marks expander changes made by the code
 * itself, and applied_height_ holds the height last shared out.
 */
#include "shell/window/left_panel.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include "shell/window/frame_rules.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// The id is for the accessibility tree, the caption is what the header shows.
struct PanelText {
  const char* id;
  const char* caption;
};
// From the top: recent visits, web games, communities, mini games, favourites.
constexpr std::array<PanelText, 5> kPanels{{{"CategoryPanel1", "最近访问"},
                                            {"CategoryPanel2", "WebGame网页游戏"},
                                            {"CategoryPanel3", "SNS社区"},
                                            {"CategoryPanel5", "小游戏"},
                                            {"CategoryPanel4", "收藏夹"}}};

constexpr const char* kStyle = R"css(
.playdock-category > title { background-image: linear-gradient(to bottom, #3a93d8, #1b6fb5); }
.playdock-category > title arrow { color: #ffffff; }
.playdock-category-caption { color: #ffffff; }
.playdock-link-row { background-color: #1b6fb5; }
.playdock-spot { background-color: #c9dff2; }
.playdock-spot button { min-width: 5px; min-height: 90px; padding: 0; border: none; box-shadow: none;
                        background: #5d9fd6; }
.playdock-spot button:hover { background: #2b86cf; }
)css";

}  // namespace

LeftPanel::LeftPanel() {
  // Parsed once and shared by all instances. A provider added to a style context does not reach
  // the widget's children, which is why it is added again to captions, strip and buttons.
  static const Glib::RefPtr<Gtk::CssProvider> css = [] {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(kStyle);
    return provider;
  }();
  startup::SetAccessibleId(pnlLeft, "pnlLeft");
  startup::SetAccessibleId(pnlLeftIn, "pnlLeftIn");
  startup::SetAccessibleId(CategoryPanelGroup1, "CategoryPanelGroup1");
  pnlFindEdt.set_size_request(-1, 25);
  pnlGoBBS.set_size_request(-1, 23);
  startup::SetAccessibleId(pnlGoBBS, "pnlGoBBS");
  // Links there are white, as on the panels below.
  pnlGoBBS.get_style_context()->add_class("playdock-link-row");
  pnlGoBBS.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  pnlLeftIn.pack_start(pnlFindEdt, Gtk::PACK_SHRINK);
  pnlLeftIn.pack_start(pnlGoBBS, Gtk::PACK_SHRINK);
  pnlLeftIn.pack_start(CategoryPanelGroup1, Gtk::PACK_EXPAND_WIDGET);

  for (std::size_t i = 0; i < panels_.size(); ++i) {
    Gtk::Expander& panel = panels_[i];
    auto* caption = Gtk::make_managed<Gtk::Label>(kPanels[i].caption);
    caption->set_size_request(-1, kCategoryHeaderHeight - 6);
    caption->set_xalign(0);
    caption->set_hexpand(true);
    caption->get_style_context()->add_class("playdock-category-caption");
    caption->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    panel.set_label_widget(*caption);
    panel.set_label_fill(true);
    panel.set_hexpand(true);
    panel.set_vexpand(false);
    panel.get_style_context()->add_class("playdock-category");
    panel.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    startup::SetAccessibleId(panel, kPanels[i].id);
    CategoryPanelGroup1.pack_start(panel, Gtk::PACK_SHRINK);
    // The index doubles as the Panel value, so kPanels, panels_ and the enum must keep one order.
    // The ids do not follow it: index 3, kMiniGames, is CategoryPanel5.
    const auto which = static_cast<Panel>(i);
    panel.property_expanded().signal_changed().connect([this, which] {
      // The property also changes when Expand and Collapse set it. Without this check, each panel
      // that Expand closes would call Collapse from inside the loop.
      if (applying_) {
        return;
      }
      if (panels_[which].get_expanded()) {
        Expand(which);
      } else {
        Collapse(which);
      }
    });
  }
  // The handler connected above takes this to Expand. Nothing is allocated yet, so ApplyHeights
  // returns early and the height follows with the first real allocation.
  panels_[kWebGames].set_expanded(true);

  pnlSpot.set_size_request(6, -1);
  pnlSpot.get_style_context()->add_class("playdock-spot");
  pnlSpot.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  startup::SetAccessibleId(pnlSpot, "pnlSpot");
  for (auto [button, id, name] :
       {std::tuple{&btnSpot, "btnSpot", "收起左侧面板"}, std::tuple{&btnSpot1, "btnSpot1", "展开左侧面板"}}) {
    button->set_size_request(5, 90);
    button->set_can_focus(false);
    button->set_tooltip_text(name);
    button->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The buttons carry no text, so assistive tools get the tooltip's words as their name.
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(button->gobj())), name);
    startup::SetAccessibleId(*button, id);
    // Both stay in the middle of the strip, whatever its height.
    button->set_valign(Gtk::ALIGN_CENTER);
    button->set_vexpand(true);
    button->signal_clicked().connect(sigc::mem_fun(*this, &LeftPanel::btnSpotClick));
    pnlSpot.pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  }
  // Keeps a later show_all on the window from revealing this button beside btnSpot; only one of
  // the two is meant to be visible at a time.
  btnSpot1.set_no_show_all(true);
  btnSpot1.hide();

  // 187 less the strip's 6 leaves 181 for the inner side.
  pnlLeftIn.set_size_request(kLeftPanelDesignWidth - 6, -1);
  pnlLeftIn.set_hexpand(false);
  pnlLeft.pack_start(pnlLeftIn, Gtk::PACK_EXPAND_WIDGET);
  pnlLeft.pack_start(pnlSpot, Gtk::PACK_SHRINK);
  pnlLeft.set_size_request(kLeftPanelDesignWidth, -1);
  pnlLeftIn.signal_size_allocate().connect([this](Gtk::Allocation&) { CategoryPanelGroup1Resize(); });
}

void LeftPanel::SetSearchRow(Gtk::Widget& row) { pnlFindEdt.pack_start(row, Gtk::PACK_EXPAND_WIDGET); }

void LeftPanel::SetContent(Panel panel, Gtk::Widget& content) {
  // The content fills its open panel; the panel's own height is set, never taken from its content.
  content.set_size_request(-1, 0);
  content.set_vexpand(true);
  panels_[panel].add(content);
  content.show();
}

void LeftPanel::Expand(Panel panel) {
  // Held over the whole loop, because each set_expanded that changes a panel fires the handler at
  // once.
  applying_ = true;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    panels_[i].set_expanded(i == static_cast<std::size_t>(panel));
  }
  applying_ = false;
  // Forgets the last height, so that the next allocation sets the heights again even if the side
  // is as tall as before.
  applied_height_ = -1;
  ApplyHeights();
  if (panel == kFavourites) {
    // The favourites tree repaints itself only once shown again.
    if (Gtk::Widget* tree = panels_[panel].get_child()) {
      tree->hide();
      tree->show();
    }
  }
}

void LeftPanel::Collapse(Panel panel) {
  applying_ = true;
  panels_[panel].set_expanded(false);
  applying_ = false;
  // Drops the fixed height, or the closed panel would keep the empty space it had when open. No
  // other panel opens in its place, so all five can be closed.
  panels_[panel].set_size_request(-1, -1);
  panels_[panel].queue_resize();
}

void LeftPanel::CategoryPanelGroup1Resize() {
  // New height requests cause another allocation, which reports here again; an unchanged height
  // ends that circle.
  if (pnlLeftIn.get_allocated_height() == applied_height_) {
    return;
  }
  // Not inside the allocation that reported the new size.
  pending_heights_.disconnect();
  // Takes the place of the run just cancelled, so several allocations in a row lead to a single
  // ApplyHeights. Returning false makes it run once, and the destructor cancels it because it uses
  // this.
  pending_heights_ = Glib::signal_idle().connect([this] {
    ApplyHeights();
    return false;
  });
}

void LeftPanel::ApplyHeights() {
  const int height = pnlLeftIn.get_allocated_height();
  // A widget without a real allocation reports 1 or less. applied_height_ is left alone then, so
  // the first true height is still acted on.
  if (height <= 1) {
    return;
  }
  applied_height_ = height;
  bool first = true;
  for (auto& panel : panels_) {
    // The fixed height goes to the first open panel from the top, so two panels open at once could
    // not both claim the free space. An inner height of 600 gives it 425.
    if (panel.get_expanded() && first) {
      panel.set_size_request(-1, ExpandedPanelHeight(height));
      first = false;
    } else {
      panel.set_size_request(-1, -1);
    }
  }
}

// The width goes from 187 at the start to 7 when folded and then to 185, with 179 for the inner
// side; the design width does not come back.
void LeftPanel::btnSpotClick() {
  if (folded_) {
    pnlLeft.set_size_request(kLeftPanelOpenWidth, -1);
    pnlLeftIn.set_size_request(kLeftPanelOpenWidth - 6, -1);
    pnlLeftIn.show();
    btnSpot.show();
    btnSpot1.hide();
    folded_ = false;
  } else {
    pnlLeftIn.hide();
    pnlLeft.set_size_request(kLeftPanelClosedWidth, -1);
    btnSpot.hide();
    btnSpot1.show();
    folded_ = true;
  }
}

}  // namespace playdock::shell
