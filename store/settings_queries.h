#pragma once

#include <string>
#include <string_view>

#include "store/database.h"

namespace playdock::store {

// What the main window's close button does: "-1" ask, "0" minimise, "1" quit. Empty when the row is
// missing. The row is part of the delivered file and is never inserted.
std::string ReadCloseType(Database& db);
void WriteCloseType(Database& db, std::string_view value);

}  // namespace playdock::store
