/*
 * Turns the arguments into StartOptions. The role depends on the first argument alone, while the
 * switches may stand anywhere, in either case.
 */
#include "startup/roles.h"

#include "platform/text.h"

namespace playdock::startup {

bool HasSwitch(std::span<const std::string> arguments, std::string_view name) {
  for (const auto& argument : arguments) {
    // The size test comes first because front() must not be called on an empty argument.
    if (argument.size() > 1 && (argument.front() == '/' || argument.front() == '-') &&
        platform::EqualsIgnoringAsciiCase(std::string_view(argument).substr(1), name)) {
      return true;
    }
  }
  return false;
}

StartOptions ParseCommandLine(std::span<const std::string> arguments) {
  StartOptions options;
  // Exact match: "-embedding" in first place leaves the role at kShell, yet still sets
  // automation_start below.
  options.role = (!arguments.empty() && arguments.front() == "-Embedding") ? Role::kHost : Role::kShell;
  options.register_server = HasSwitch(arguments, "REGSERVER");
  options.unregister_server = HasSwitch(arguments, "UNREGSERVER");
  options.automation_start = HasSwitch(arguments, "EMBEDDING") || HasSwitch(arguments, "AUTOMATION");
  return options;
}

}  // namespace playdock::startup
