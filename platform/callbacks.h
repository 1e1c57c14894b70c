#pragma once

#include <exception>

namespace playdock::platform {

// Reports a failure that nobody waits for (an exception that reached a callback of a C library or the
// main loop): on standard error, and counted. It shows nothing to the user.
void ReportUnhandled(const char* where, const char* what) noexcept;
// How many failures were reported so far in this process.
int UnhandledCount() noexcept;

// Runs `body` inside a callback of a C library (GLib, GTK, WebKit, X11). An exception must never unwind
// through the library's frames, so whatever escapes `body` is reported and goes no further.
template <typename Body>
void NoThrowCallback(const char* where, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    ReportUnhandled(where, error.what());
  } catch (...) {
    ReportUnhandled(where, "an exception of an unknown kind");
  }
}

}  // namespace playdock::platform
