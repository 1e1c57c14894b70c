#pragma once

#include <string>

namespace playdock::store {

// The key of every row the shell inserts: a fresh GUID in registry form, 38 characters, never reused.
std::string NewRecordId();

}  // namespace playdock::store
