/*
 * Reads and writes single t_base rows through prepared statements: the close button setting, which
 * is only ever updated, and the serials of applied documents, which are kept as decimal text and
 * written whether or not their row exists.
 */
#include "store/settings_queries.h"

#include "store/statements.h"

namespace playdock::store {

std::string ReadCloseType(Database& db) {
  auto statement = db.Prepare(sql::kSelectCloseType);
  std::string value;
  while (statement.Step()) {
    value = statement.ColumnText(0);
  }
  return value;
}

void WriteCloseType(Database& db, std::string_view value) {
  db.Prepare(sql::kUpdateCloseType).Bind(1, value).Run();
}

std::int64_t ReadAppliedSerial(Database& db, const char* kind) {
  auto statement = db.Prepare(sql::kSelectBaseValue);
  statement.Bind(1, kind);
  std::int64_t serial = 0;
  if (statement.Step()) {
    try {
      // A number too large for 64 bits throws too and also ends as 0.
      serial = std::stoll(statement.ColumnText(0));
    } catch (const std::exception&) {
      serial = 0;  // not a number: as if none had been applied
    }
  }
  return serial;
}

void WriteAppliedSerial(Database& db, const char* kind, std::int64_t serial) {
  db.Prepare(sql::kWriteBaseValue).Bind(1, kind).Bind(2, std::to_string(serial)).Run();
}

}  // namespace playdock::store
