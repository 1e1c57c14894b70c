#pragma once

namespace playdock::startup {

// The application-wide handler for exceptions that reach the main loop through a toolkit signal
// handler: they are reported (platform::ReportUnhandled) and the program goes on, showing nothing.
void InstallApplicationExceptionHandler();

}  // namespace playdock::startup
