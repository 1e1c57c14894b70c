#include "startup/roles.h"

namespace playdock::startup {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool HasSwitch(std::span<const std::string> arguments, std::string_view name) {
  for (const auto& argument : arguments) {
    if (argument.size() > 1 && (argument.front() == '/' || argument.front() == '-') &&
        SameIgnoringCase(std::string_view(argument).substr(1), name)) {
      return true;
    }
  }
  return false;
}

StartOptions ParseCommandLine(std::span<const std::string> arguments) {
  StartOptions options;
  options.role = (!arguments.empty() && arguments.front() == "-Embedding") ? Role::kHost : Role::kShell;
  options.register_server = HasSwitch(arguments, "REGSERVER");
  options.unregister_server = HasSwitch(arguments, "UNREGSERVER");
  options.automation_start = HasSwitch(arguments, "EMBEDDING") || HasSwitch(arguments, "AUTOMATION");
  return options;
}

}  // namespace playdock::startup
