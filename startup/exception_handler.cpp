/*
 * Registers one process-wide glibmm handler that rethrows the exception in flight to find its type
 * and passes its text to platform::ReportUnhandled. A static flag makes repeat calls do nothing.
 */
#include "startup/exception_handler.h"

#include <glibmm/exception.h>
#include <glibmm/exceptionhandler.h>

#include <exception>

#include "platform/callbacks.h"

namespace playdock::startup {

void InstallApplicationExceptionHandler() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  Glib::add_exception_handler([] {
    try {
      throw;
    } catch (const std::exception& error) {
      platform::ReportUnhandled("a signal handler", error.what());
    } catch (const Glib::Exception& error) {
      // Glib::Exception has a clause of its own because its what() returns a Glib::ustring, not a
      // C string.
      platform::ReportUnhandled("a signal handler", error.what().c_str());
    } catch (...) {
      platform::ReportUnhandled("a signal handler", "an exception of an unknown kind");
    }
  });
}

}  // namespace playdock::startup
