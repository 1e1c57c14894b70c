#pragma once

#include <optional>
#include <string>

#include "platform/user_registry.h"

namespace playdock::platform {

// Registration of a local server class in the user registry: what lets a client create an object of the
// class by starting the server program. Without an entry, creating an object fails as "class not registered".
struct LocalServerClass {
  std::string class_id;     // "{...}"
  std::string description;  // e.g. "WebControl Object"
  std::string program_id;   // type-library name, ".", class name
  std::string type_library_id;
  std::string type_library_name;
  std::string type_library_version;  // "1.0"
};

// Throws std::runtime_error when the registry cannot be written.
void RegisterLocalServer(UserRegistry& registry, const LocalServerClass& server_class,
                         const std::string& server_program);
void UnregisterLocalServer(UserRegistry& registry, const LocalServerClass& server_class);

// The program registered to serve the class, if any.
std::optional<std::string> FindLocalServer(const UserRegistry& registry, const std::string& class_id);

}  // namespace playdock::platform
