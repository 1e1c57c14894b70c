/*
 * Once a second the timer gathers what the display shows of the shell's window, ShellCountsAsAlive
 * judges it, and a negative verdict calls halt_.
 */
#include "host/server/frm_client.h"

namespace playdock::host {

bool ShellCountsAsAlive(const ShellWindowsSeen& seen) {
  if (seen.announced == 0) {
    return !seen.any_there;
  }
  return seen.announced > 0 && seen.announced_there;
}

TFrmClient::TFrmClient(std::function<std::int32_t()> announced, std::function<void()> halt)
    : announced_(std::move(announced)), halt_(std::move(halt)) {
  tmrFindServer.Reset(g_timeout_add(
      1000,
      [](gpointer data) -> gboolean {
        static_cast<TFrmClient*>(data)->tmrFindServerTimer();
        return G_SOURCE_CONTINUE;
      },
      this));
}

TFrmClient::~TFrmClient() = default;

void TFrmClient::tmrFindServerTimer() {
  try {
    ShellWindowsSeen seen{.announced = announced_()};
    if (seen.announced > 0) {
      // An X11 window number can be reused after its window is gone, so class and caption are
      // checked too.
      seen.announced_there = windows_.IsWindowOf(static_cast<platform::WindowId>(seen.announced),
                                                 kShellWindowClass, kShellWindowCaption);
    } else {
      seen.any_there = windows_.FindTopLevel(kShellWindowClass, kShellWindowCaption) != 0;
    }
    if (!ShellCountsAsAlive(seen)) {
      halt_();
    }
  } catch (const std::exception& error) {
    // An exception must not unwind through GLib's C frames; it is logged, and the next tick looks
    // again.
    ApplicationEvents1Exception(error.what());
  }
}

}  // namespace playdock::host
