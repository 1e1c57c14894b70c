#pragma once

#include <string>

namespace playdock::platform {

// A new GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, 38 characters.
std::string NewGuidText();

}  // namespace playdock::platform
