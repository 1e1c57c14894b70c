#pragma once

#include <functional>
#include <string>

#include "store/database.h"

namespace playdock::updater {

// Copies every catalogue row of the maker's catalogue document into the local tables, replacing local rows
// of the same id; nothing else is deleted. `db` is opened first if it is not open. A database that cannot be
// opened, a document that cannot be fetched (`fetch` throws) or is not an object, and a row that cannot be
// written end the sync silently; rows written before stay.
void SyncCatalogue(store::Database& db, const std::function<std::string()>& fetch);

}  // namespace playdock::updater
