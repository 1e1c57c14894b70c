// The area capture: the screen is frozen into a picture that covers it, the user drags a rectangle over
// it, and the rectangle's part of the picture goes onto the clipboard. Esc or the right button cancel.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "camera/area_selection.h"

namespace playdock::camera {
namespace {

// Outside the marked area the frozen screen is dimmed, so the area stands out.
constexpr double kDim = 0.4;

struct Marking {
  GdkPixbuf* screen = nullptr;  // the frozen picture
  int width = 0;
  int height = 0;
  bool dragging = false;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool done = false;
  bool marked = false;
  GMainLoop* loop = nullptr;

  AreaSelection Selection() const { return AreaSelection::Between(x0, y0, x1, y1).ClippedTo(width, height); }
  void Finish(bool with_area) {
    marked = with_area;
    done = true;
    g_main_loop_quit(loop);
  }
};

gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
  const auto* marking = static_cast<Marking*>(data);
  gdk_cairo_set_source_pixbuf(cr, marking->screen, 0, 0);
  cairo_paint(cr);
  const AreaSelection area = marking->Selection();
  cairo_set_source_rgba(cr, 0, 0, 0, kDim);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, marking->width, marking->height);
  if (marking->dragging && !area.Empty()) {
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  }
  cairo_fill(cr);
  if (marking->dragging && !area.Empty()) {
    cairo_set_source_rgb(cr, 19 / 255.0, 110 / 255.0, 183 / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, area.x - 0.5, area.y - 0.5, area.width + 1, area.height + 1);
    cairo_stroke(cr);
    // The size, white on a dark plate just above the area (below it at the screen's top edge).
    const std::string size = std::to_string(area.width) + " x " + std::to_string(area.height);
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, size.c_str(), &extents);
    const double plate_y = area.y >= 20 ? area.y - 20 : area.y + area.height + 2;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_rectangle(cr, area.x, plate_y, extents.x_advance + 8, 18);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, area.x + 4, plate_y + 13);
    cairo_show_text(cr, size.c_str());
  }
  return TRUE;
}

gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* marking = static_cast<Marking*>(data);
  if (event->type != GDK_BUTTON_PRESS) {
    return TRUE;
  }
  if (event->button == GDK_BUTTON_SECONDARY) {
    marking->Finish(false);
    return TRUE;
  }
  if (event->button == GDK_BUTTON_PRIMARY) {
    marking->dragging = true;
    marking->x0 = marking->x1 = static_cast<int>(event->x_root);
    marking->y0 = marking->y1 = static_cast<int>(event->y_root);
    gtk_widget_queue_draw(widget);
  }
  return TRUE;
}

gboolean Motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* marking = static_cast<Marking*>(data);
  if (marking->dragging) {
    marking->x1 = static_cast<int>(event->x_root);
    marking->y1 = static_cast<int>(event->y_root);
    gtk_widget_queue_draw(widget);
  }
  return TRUE;
}

gboolean ButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* marking = static_cast<Marking*>(data);
  if (event->button != GDK_BUTTON_PRIMARY || !marking->dragging) {
    return TRUE;
  }
  marking->x1 = static_cast<int>(event->x_root);
  marking->y1 = static_cast<int>(event->y_root);
  marking->dragging = false;
  if (marking->Selection().Empty()) {
    // A click marks nothing: the screen stays frozen for a real drag (or Esc).
    gtk_widget_queue_draw(widget);
    return TRUE;
  }
  marking->Finish(true);
  return TRUE;
}

gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (event->keyval == GDK_KEY_Escape) {
    static_cast<Marking*>(data)->Finish(false);
  }
  return TRUE;
}

gboolean Deleted(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Marking*>(data)->Finish(false);
  return TRUE;
}

// The pointer and the keyboard come to the frozen screen alone, whatever window had them.
void GrabInput(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkCursor* cross = gdk_cursor_new_from_name(display, "crosshair");
  // A menu that has just closed may still hold the grab for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (gdk_seat_grab(seat, gdk_window, GDK_SEAT_CAPABILITY_ALL, TRUE, cross, nullptr, nullptr, nullptr) ==
        GDK_GRAB_SUCCESS) {
      break;
    }
    g_usleep(50 * 1000);
  }
  if (cross != nullptr) {
    g_object_unref(cross);
  }
}

}  // namespace
}  // namespace playdock::camera

// The one entry point. `reserved` must be 0. Returns 1 when an area was marked and its picture is on the
// clipboard, 0 when the user cancelled or nothing could be captured.
extern "C" __attribute__((visibility("default"))) int CameraSubArea(int reserved) {
  using namespace playdock::camera;
  GdkWindow* root = gdk_get_default_root_window();
  if (reserved != 0 || gdk_display_get_default() == nullptr || root == nullptr) {
    return 0;
  }
  Marking marking;
  marking.width = gdk_window_get_width(root);
  marking.height = gdk_window_get_height(root);
  marking.screen = gdk_pixbuf_get_from_window(root, 0, 0, marking.width, marking.height);
  if (marking.screen == nullptr) {
    return 0;
  }
  marking.loop = g_main_loop_new(nullptr, FALSE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(window), marking.width, marking.height);
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_widget_add_events(
      window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK);
  AtkObject* accessible = gtk_widget_get_accessible(window);
  atk_object_set_name(accessible, "区域截图");
  atk_object_set_description(accessible, "拖动鼠标选择区域，Esc 取消");
  atk_object_set_accessible_id(accessible, "frmCameraSubArea");
  const gulong handlers[] = {
      g_signal_connect(window, "draw", G_CALLBACK(Draw), &marking),
      g_signal_connect(window, "button-press-event", G_CALLBACK(ButtonPress), &marking),
      g_signal_connect(window, "motion-notify-event", G_CALLBACK(Motion), &marking),
      g_signal_connect(window, "button-release-event", G_CALLBACK(ButtonRelease), &marking),
      g_signal_connect(window, "key-press-event", G_CALLBACK(KeyPress), &marking),
      g_signal_connect(window, "delete-event", G_CALLBACK(Deleted), &marking),
  };
  gtk_widget_show(window);
  GrabInput(window);
  if (!marking.done) {
    g_main_loop_run(marking.loop);
  }
  gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(window)));
  for (const gulong handler : handlers) {
    g_signal_handler_disconnect(window, handler);
  }
  gtk_widget_destroy(window);

  int result = 0;
  if (marking.marked) {
    const AreaSelection area = marking.Selection();
    GdkPixbuf* part = gdk_pixbuf_new_subpixbuf(marking.screen, area.x, area.y, area.width, area.height);
    GdkPixbuf* copy = gdk_pixbuf_copy(part);  // the clipboard keeps its own pixels, not the whole screen's
    gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), copy);
    g_object_unref(copy);
    g_object_unref(part);
    result = 1;
  }
  g_main_loop_unref(marking.loop);
  g_object_unref(marking.screen);
  return result;
}
