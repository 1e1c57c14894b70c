#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/database.h"

namespace playdock::store {

// What the main window's close button does: "-1" ask, "0" minimise, "1" quit. Empty when the row is
// missing. The row is part of the delivered file and is never inserted.
std::string ReadCloseType(Database& db);
void WriteCloseType(Database& db, std::string_view value);

// The serial of the last signed document of that kind that was applied; 0 before the first. A signed
// document with a lower serial is an old one served again.
inline constexpr const char* kCatalogueSerial = "CATALOGUESERIAL";
inline constexpr const char* kManifestSerial = "MANIFESTSERIAL";
std::int64_t ReadAppliedSerial(Database& db, const char* kind);
void WriteAppliedSerial(Database& db, const char* kind, std::int64_t serial);

}  // namespace playdock::store
