/*
 * Builds database files from the SQL scripts in PLAYDOCK_DATA_DIR, either with schema, initial
 * data and demo catalogue or with the schema alone. Both use the same file name, so each needs a
 * folder of its own.
 */
#include "tests/support/test_database.h"

#include "store/data_module.h"
#include "store/schema_builder.h"

namespace playdock::testing {

std::filesystem::path MakeDeliveredDatabase(const std::filesystem::path& folder) {
  const auto file = folder / store::kDatabaseFileName;
  const std::filesystem::path data = PLAYDOCK_DATA_DIR;
  store::BuildDatabase(file, {data / "schema.sql", data / "initial.sql", data / "demo_catalogue.sql"});
  return file;
}

std::filesystem::path MakeEmptyDatabase(const std::filesystem::path& folder) {
  const auto file = folder / store::kDatabaseFileName;
  store::BuildDatabase(file, {std::filesystem::path(PLAYDOCK_DATA_DIR) / "schema.sql"});
  return file;
}

}  // namespace playdock::testing
