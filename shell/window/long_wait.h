#pragma once

#include <functional>

namespace playdock::shell {

// Serves a long wait for a host (host_traffic.h) the way the shell's windows need it: they repaint and
// answer the window manager (its ping included), so that the desktop never offers to force-quit the
// program while a new host starts or a page is drawn. What the person does meanwhile (keys, clicks, a
// window's close) is kept and handled, in order, once the wait is over: no command starts inside one.
void ServeLongWaitKeepingWindows(const std::function<bool()>& finished);

}  // namespace playdock::shell
