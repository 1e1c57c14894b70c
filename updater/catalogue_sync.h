#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "store/database.h"

namespace playdock::updater {

// Copies every catalogue row of the maker's catalogue document into the local tables, replacing local rows
// of the same id; nothing else is deleted. `db` is opened first if it is not open. A database that cannot be
// opened, a document that cannot be fetched (`fetch` throws) or is not an object, and a row that cannot be
// written end the sync silently; rows written before stay. A document whose "serial" is lower than that of
// the last one applied is an old one served again and changes nothing.
void SyncCatalogue(store::Database& db, const std::function<std::string()>& fetch);

// The "serial" of a signed document (a whole number, or its digits as text); 0 for a document without one,
// as the documents were before they carried it.
std::int64_t DocumentSerial(const nlohmann::ordered_json& document);

// The serial last applied for that kind, 0 when none was or the database cannot tell.
std::int64_t AppliedSerial(store::Database& db, const char* kind);
// Keeps the serial of a document just applied when it is newer than `applied`; a database that refuses
// just now leaves the old one.
void KeepAppliedSerial(store::Database& db, const char* kind, std::int64_t serial, std::int64_t applied);

}  // namespace playdock::updater
