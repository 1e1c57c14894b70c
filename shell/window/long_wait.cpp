#include "shell/window/long_wait.h"

#include <gtk/gtk.h>

#include <vector>

#include "host/contract/host_traffic.h"
#include "platform/main_loop.h"

namespace playdock::shell {
namespace {

// GDK_DELETE counts as input too, so a window's close request waits with the keys and clicks.
bool IsUserInput(GdkEventType type) {
  switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL:
    case GDK_DELETE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
    case GDK_PROXIMITY_IN:
    case GDK_PROXIMITY_OUT:
      return true;
    default:
      return false;
  }
}

struct Deferral {
  int depth = 0;
  std::vector<GdkEvent*> kept;
};

Deferral& Current() {
  static Deferral deferral;
  return deferral;
}

// What the toolkit's own handler does with every event.
void Deliver(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

void KeepInputForLater(GdkEvent* event, gpointer) {
  if (IsUserInput(event->type)) {
    // GDK frees its event after the handler returns, so a copy is kept, and this list owns it.
    Current().kept.push_back(gdk_event_copy(event));
    return;
  }
  gtk_main_do_event(event);
}

}  // namespace

void ServeLongWaitKeepingWindows(const std::function<bool()>& finished) {
  Deferral& deferral = Current();
  // Only the outermost wait swaps the handler. When an inner one ends, depth falls from 2 to 1 and
  // input is still held back.
  if (deferral.depth++ == 0) {
    gdk_event_handler_set(KeepInputForLater, nullptr, nullptr);
  }
  platform::ServeUntil(g_main_context_default(), finished, std::chrono::milliseconds(host::kWaitRecheckMs));
  if (--deferral.depth == 0) {
    gdk_event_handler_set(Deliver, nullptr, nullptr);
    // Back in the queue in their order, behind whatever the toolkit has queued meanwhile.
    std::vector<GdkEvent*> kept;
    kept.swap(deferral.kept);
    for (GdkEvent* event : kept) {
      gdk_event_put(event);
      // gdk_event_put queues a copy of its own, so this one must be freed here.
      gdk_event_free(event);
    }
  }
}

}  // namespace playdock::shell
