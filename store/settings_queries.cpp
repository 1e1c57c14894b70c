/*
 * Reads and updates the single close setting.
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
  // An update that matches no row is not an error, so a missing row stays missing without notice.
  db.Prepare(sql::kUpdateCloseType).Bind(1, value).Run();
}

}  // namespace playdock::store
