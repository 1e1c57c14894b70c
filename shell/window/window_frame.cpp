/*
 * Draws the window's own header and resize border in place of the desktop's decorations, and
 * leaves the actual dragging to the window manager. The constructor styles the window, hooks the
 * border handlers and builds the header. A press on the header is only noted in `pending_move_`;
 * it then turns into a window move, a maximise toggle on a double click, or nothing on release.
 * Code that places the window goes through SetBounds, which keeps the rectangle in `placed_` so
 * that CurrentBounds has an answer while the window is not shown. Logo, minimise and close clicks
 * are passed on as signals for the owner to act on.
 */
#include "shell/window/window_frame.h"

#include <gdkmm/monitor.h>
#include <glibmm/main.h>
#include <gtkmm/image.h>
#include <gtkmm/settings.h>

#include <cmath>
#include <filesystem>

#include "platform/paths.h"
#include "shell/kit/picture_button.h"
#include "shell/kit/screen_style.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// Stands in for the frame's pictures: a blue header band, white caption text, flat caption buttons.
constexpr const char* kStyle = R"css(
window.playdock-frame { background-color: #0d5a98; }
.playdock-frame-content { background-color: @theme_bg_color; }
.playdock-header { background-image: linear-gradient(to bottom, #2b86cf, #136eb7 27px, #d9e9f7 27px, #eef5fc); }
.playdock-title { color: #ffffff; font-weight: bold; }
.playdock-caption-button { min-width: 27px; min-height: 21px; padding: 0; color: #ffffff; border: none;
                           background: transparent; box-shadow: none; }
.playdock-caption-button:hover { background: rgba(255, 255, 255, 0.25); }
.playdock-caption-button.playdock-close:hover { background: #e04343; }
.playdock-logo { padding: 0; border: none; background: transparent; box-shadow: none; }
)css";

// A picture button without text: a person sees its hint, a screen reader says it.
void CaptionButton(Gtk::Button& button, const char* id, const char* icon, const char* hint) {
  PictureButton(button, id, icon, hint);
  // A click on a caption button leaves the keyboard focus where it was, and the Tab key skips
  // these buttons.
  button.set_can_focus(false);
  button.get_style_context()->add_class("playdock-caption-button");
}

// kNone shares the result of kTop only because the function must return some edge; BorderEdge
// filters kNone out before it calls this.
Gdk::WindowEdge ToWindowEdge(FrameEdge edge) {
  switch (edge) {
    case FrameEdge::kTopLeft:
      return Gdk::WINDOW_EDGE_NORTH_WEST;
    case FrameEdge::kBottomLeft:
      return Gdk::WINDOW_EDGE_SOUTH_WEST;
    case FrameEdge::kBottomRight:
      return Gdk::WINDOW_EDGE_SOUTH_EAST;
    case FrameEdge::kTopRight:
      return Gdk::WINDOW_EDGE_NORTH_EAST;
    case FrameEdge::kLeft:
      return Gdk::WINDOW_EDGE_WEST;
    case FrameEdge::kBottom:
      return Gdk::WINDOW_EDGE_SOUTH;
    case FrameEdge::kRight:
      return Gdk::WINDOW_EDGE_EAST;
    case FrameEdge::kTop:
    case FrameEdge::kNone:
      break;
  }
  return Gdk::WINDOW_EDGE_NORTH;
}

// The names are the CSS cursor names that Gdk::Cursor::create looks up in the cursor theme.
const char* CursorName(Gdk::WindowEdge edge) {
  switch (edge) {
    case Gdk::WINDOW_EDGE_NORTH_WEST:
      return "nw-resize";
    case Gdk::WINDOW_EDGE_SOUTH_WEST:
      return "sw-resize";
    case Gdk::WINDOW_EDGE_SOUTH_EAST:
      return "se-resize";
    case Gdk::WINDOW_EDGE_NORTH_EAST:
      return "ne-resize";
    case Gdk::WINDOW_EDGE_WEST:
      return "w-resize";
    case Gdk::WINDOW_EDGE_SOUTH:
      return "s-resize";
    case Gdk::WINDOW_EDGE_EAST:
      return "e-resize";
    case Gdk::WINDOW_EDGE_NORTH:
      return "n-resize";
  }
  return "default";
}

}  // namespace

WindowFrame::WindowFrame(Gtk::Window& window) : window_(window) {
  AddScreenStyle(window_, kStyle);
  // From here on the desktop supplies no title bar or border, so moving, resizing and the caption
  // buttons depend on the handlers connected below.
  window_.set_decorated(false);
  window_.get_style_context()->add_class("playdock-frame");
  // The border is the window's own area around its content: the pointer there resizes the window.
  window_.set_border_width(kResizeBorder);
  // The hint also binds the window manager's resize drag, so BorderPress needs no size check of
  // its own.
  Gdk::Geometry minimum{};
  minimum.min_width = kMinimumWidth;
  minimum.min_height = kMinimumHeight;
  window_.set_geometry_hints(window_, minimum, Gdk::HINT_MIN_SIZE);
  // Motion must be asked for without a pressed button, because the cursor has to change while the
  // pointer merely hovers over the border.
  window_.add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::LEAVE_NOTIFY_MASK);
  window_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &WindowFrame::BorderMotion));
  window_.signal_button_press_event().connect(sigc::mem_fun(*this, &WindowFrame::BorderPress));
  BuildHeader();
}

// Lays out the logo panel on the left and, beside it, the caption row above the tool row. Of the
// 63 pixels of height the caption takes 27 and the margin 3, which leaves 33 for the tool row. The
// 27 must agree with the colour change at 27px in kStyle, or the blue band no longer ends where
// the caption does.
void WindowFrame::BuildHeader() {
  pnlTop.set_size_request(-1, 63);
  // The header has no parent yet while it is being built, so the class is added when the owner
  // packs it. The signal also fires on removal, when the parent is null.
  pnlTop.signal_parent_changed().connect([this](Gtk::Widget*) {
    // What lies inside the border has the desktop's own background; only the border is the frame's.
    if (Gtk::Widget* content = pnlTop.get_parent()) {
      content->get_style_context()->add_class("playdock-frame-content");
    }
  });
  pnlTop.get_style_context()->add_class("playdock-header");
  startup::SetAccessibleId(pnlTop, "pnlTop");

  const std::filesystem::path logo = std::filesystem::path(platform::ProgramFolder()) / "playdock.svg";
  auto* picture = Gtk::make_managed<Gtk::Image>();
  if (std::filesystem::exists(logo)) {
    // Scaled to fit 56 by 56 with its proportions kept, which leaves a small rim inside the
    // 63-pixel button.
    picture->set(Gdk::Pixbuf::create_from_file(logo.string(), 56, 56));
  } else {
    picture->set_from_icon_name("applications-games", Gtk::ICON_SIZE_DIALOG);
  }
  btnBigICON.set_image(*picture);
  // Without this the desktop's setting for pictures in buttons could hide the logo, the button's
  // only content.
  btnBigICON.set_always_show_image(true);
  btnBigICON.set_relief(Gtk::RELIEF_NONE);
  btnBigICON.set_size_request(63, 63);
  btnBigICON.get_style_context()->add_class("playdock-logo");
  btnBigICON.set_tooltip_text("主菜单");
  // The button has no text, so a screen reader needs the name set explicitly.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(btnBigICON.gobj())), "主菜单");
  startup::SetAccessibleId(btnBigICON, "btnBigICON");
  btnBigICON.signal_clicked().connect([this] { logo_.emit(); });
  pnlBigICON.set_size_request(65, 63);
  pnlBigICON.add(btnBigICON);
  startup::SetAccessibleId(pnlBigICON, "pnlBigICON");

  lblTitle.set_xalign(0);
  lblTitle.set_margin_start(8);
  lblTitle.set_ellipsize(Pango::ELLIPSIZE_END);
  lblTitle.get_style_context()->add_class("playdock-title");
  startup::SetAccessibleId(lblTitle, "lblTitle");
  CaptionButton(btnMin, "btnMin", "window-minimize-symbolic", "最小化");
  CaptionButton(btnMax, "btnMax", "window-maximize-symbolic", "最大化/还原");
  CaptionButton(btnClose, "btnClose", "window-close-symbolic", "关闭");
  btnClose.get_style_context()->add_class("playdock-close");
  btnMin.signal_clicked().connect([this] { minimize_.emit(); });
  btnMax.signal_clicked().connect(sigc::mem_fun(*this, &WindowFrame::btnMaxClick));
  btnClose.signal_clicked().connect([this] { close_.emit(); });
  pnlsysbtnAndsysmenu.pack_start(btnMin, Gtk::PACK_SHRINK);
  pnlsysbtnAndsysmenu.pack_start(btnMax, Gtk::PACK_SHRINK);
  pnlsysbtnAndsysmenu.pack_start(btnClose, Gtk::PACK_SHRINK);
  // Keeps the buttons at the top at their own height instead of stretching them over the whole
  // caption row.
  pnlsysbtnAndsysmenu.set_valign(Gtk::ALIGN_START);
  caption_row_.pack_start(lblTitle, Gtk::PACK_EXPAND_WIDGET);
  caption_row_.pack_end(pnlsysbtnAndsysmenu, Gtk::PACK_SHRINK);
  pnlMainBtn.set_size_request(-1, 27);
  pnlMainBtn.add(caption_row_);
  startup::SetAccessibleId(pnlMainBtn, "pnlMainBtn");
  startup::SetAccessibleId(pnlIEToolBar, "pnlIEToolBar");
  pnlIEToolBar.set_margin_top(3);

  right_.pack_start(pnlMainBtn, Gtk::PACK_SHRINK);
  right_.pack_start(pnlIEToolBar, Gtk::PACK_SHRINK);
  top_box_.pack_start(pnlBigICON, Gtk::PACK_SHRINK);
  top_box_.pack_start(right_, Gtk::PACK_EXPAND_WIDGET);
  pnlTop.add(top_box_);

  // The logo's panel and the caption row move the window; their buttons keep their own clicks.
  for (Gtk::EventBox* handle : {&pnlBigICON, &pnlMainBtn}) {
    // BUTTON_MOTION_MASK asks for motion only while a button is held, so mere hovering does not
    // bring events to HeaderMotion.
    handle->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_MOTION_MASK);
    handle->signal_button_press_event().connect(sigc::mem_fun(*this, &WindowFrame::pnlMainBtnMouseDown));
    handle->signal_motion_notify_event().connect(sigc::mem_fun(*this, &WindowFrame::HeaderMotion));
    // A release before the drag threshold is reached makes the press a plain click, so the noted
    // move is dropped.
    handle->signal_button_release_event().connect([this](GdkEventButton*) {
      pending_move_.reset();
      return false;
    });
  }
}

// A double click arrives as press, release, press and then GDK_2BUTTON_PRESS. The second press has
// noted a move again, so it must be cleared before the toggle, or a small motion afterwards would
// start dragging the window. Only the left button toggles, while a press of any button can begin a
// move.
bool WindowFrame::pnlMainBtnMouseDown(GdkEventButton* event) {
  if (event->type == GDK_2BUTTON_PRESS && event->button == 1) {
    pending_move_.reset();
    pnlMainBtnDblClick();
    return true;
  }
  if (event->type == GDK_BUTTON_PRESS) {
    pending_move_ = PendingMove{event->button, event->x_root, event->y_root};
    return true;
  }
  return false;
}

bool WindowFrame::HeaderMotion(GdkEventMotion* event) {
  if (!pending_move_) {
    return false;
  }
  // The move starts once the pointer has really moved, so that a double click stays a double click.
  const int threshold = Gtk::Settings::get_default()->property_gtk_dnd_drag_threshold();
  // Moving far enough along one axis is sufficient. With a threshold of 8, a pointer 5 across and
  // 6 down still waits, while 8 across and 0 down starts the move.
  if (std::abs(event->x_root - pending_move_->x_root) < threshold &&
      std::abs(event->y_root - pending_move_->y_root) < threshold) {
    return true;
  }
  // Copied because the reset empties the optional. It is cleared before the drag begins, since the
  // window manager then takes over the pointer and the release may not reach the header. The drag
  // is given the position of the press, not the current one, as its starting point.
  const PendingMove move = *pending_move_;
  pending_move_.reset();
  window_.begin_move_drag(static_cast<int>(move.button), static_cast<int>(move.x_root),
                          static_cast<int>(move.y_root), event->time);
  return true;
}

// Gives no value where the pointer is on no edge. Coordinates are rounded down, not towards zero:
// -0.3 becomes -1, outside the window, where a plain cast would give 0, the first pixel inside.
std::optional<Gdk::WindowEdge> WindowFrame::BorderEdge(double x, double y) {
  const FrameEdge edge = EdgeAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                                window_.get_allocated_width(), window_.get_allocated_height());
  if (edge == FrameEdge::kNone) {
    return std::nullopt;
  }
  return ToWindowEdge(edge);
}

bool WindowFrame::BorderMotion(GdkEventMotion* event) {
  // Only the window's own area (the border) is looked at; the controls inside have their own cursors.
  if (event->window != window_.get_window()->gobj()) {
    return false;
  }
  const auto edge = BorderEdge(event->x, event->y);
  // A null cursor removes the window's own one, so the resize arrow does not linger once the
  // pointer is off the edges.
  window_.get_window()->set_cursor(edge ? Gdk::Cursor::create(window_.get_display(), CursorName(*edge))
                                        : Glib::RefPtr<Gdk::Cursor>());
  return false;
}

// Starts a resize for a single press on the border. The extra event of a double click is ignored,
// because the presses before it have already been handled. Returning false lets presses elsewhere
// go on to other handlers.
bool WindowFrame::BorderPress(GdkEventButton* event) {
  if (event->window != window_.get_window()->gobj() || event->type != GDK_BUTTON_PRESS) {
    return false;
  }
  const auto edge = BorderEdge(event->x, event->y);
  if (!edge) {
    return false;
  }
  window_.begin_resize_drag(*edge, static_cast<int>(event->button), static_cast<int>(event->x_root),
                            static_cast<int>(event->y_root), event->time);
  return true;
}

// The monitor's area without the desktop's panels, which btnMaxClick fills. The window's monitor
// can be asked for only once the window is realized and visible; otherwise the primary monitor is
// used, and the first one where the desktop names no primary.
Bounds WindowFrame::WorkArea() {
  auto display = window_.get_display();
  Glib::RefPtr<Gdk::Monitor> monitor;
  if (window_.get_realized() && window_.get_visible()) {
    monitor = display->get_monitor_at_window(window_.get_window());
  }
  if (!monitor) {
    monitor = display->get_primary_monitor();
  }
  if (!monitor) {
    monitor = display->get_monitor(0);
  }
  Gdk::Rectangle area;
  monitor->get_workarea(area);
  return {area.get_x(), area.get_y(), area.get_width(), area.get_height()};
}

// Starts from the primary monitor's full rectangle, panels included, unlike WorkArea.
void WindowFrame::PlaceAtDesignSize() {
  auto display = window_.get_display();
  Glib::RefPtr<Gdk::Monitor> monitor = display->get_primary_monitor();
  if (!monitor) {
    monitor = display->get_monitor(0);
  }
  Gdk::Rectangle screen;
  monitor->get_geometry(screen);
  SetBounds(CentredDesignBounds({screen.get_x(), screen.get_y(), screen.get_width(), screen.get_height()}));
}

// A hidden window answers with the bounds last given to SetBounds, which do not include later
// drags by the user, or with default Bounds if none were set.
Bounds WindowFrame::CurrentBounds() {
  if (window_.get_visible() && window_.get_realized()) {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    window_.get_position(left, top);
    window_.get_size(width, height);
    return {left, top, width, height};
  }
  return placed_.value_or(Bounds{});
}

// Move and resize are requests that take effect later, so a visible window may still report its
// old bounds through CurrentBounds right after this call.
void WindowFrame::SetBounds(const Bounds& bounds) {
  placed_ = bounds;
  window_.move(bounds.left, bounds.top);
  window_.resize(bounds.width, bounds.height);
}

// Maximising here means taking on the bounds that Toggle returns; the window manager's own
// maximised state is not used.
void WindowFrame::btnMaxClick() { SetBounds(maximise_.Toggle(CurrentBounds(), WorkArea())); }

// The toggle waits until the main loop is idle, after the press event has been dealt with.
// Disconnecting first means that two double clicks before then toggle once, not twice, and
// returning false makes the idle handler run a single time.
void WindowFrame::pnlMainBtnDblClick() {
  pending_toggle_.disconnect();
  pending_toggle_ = Glib::signal_idle().connect([this] {
    btnMaxClick();
    return false;
  });
}

}  // namespace playdock::shell
