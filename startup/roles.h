#pragma once

#include <span>
#include <string>
#include <string_view>

namespace playdock::startup {

enum class Role { kShell, kHost };

struct StartOptions {
  Role role = Role::kShell;
  bool register_server = false;    // "REGSERVER": write the class registration and end
  bool unregister_server = false;  // "UNREGSERVER": remove it and end
  bool automation_start = false;   // "EMBEDDING" / "AUTOMATION": end when the last object is released
};

// `arguments` are the command-line arguments after the program name. Only a first argument that is
// exactly "-Embedding" selects the host role.
StartOptions ParseCommandLine(std::span<const std::string> arguments);

// True when some argument is `name` introduced by "/" or "-", compared without regard to case.
bool HasSwitch(std::span<const std::string> arguments, std::string_view name);

}  // namespace playdock::startup
