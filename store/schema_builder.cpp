/*
 * Builds a database in a temporary file by running the scripts in the given order within one
 * transaction, then renames it over the target.
 */
#include "store/schema_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/database.h"

namespace playdock::store {

class SchemaBuilder {
 public:
  // Database names this class as a friend, which gives it the private open call that accepts the
  // create flag.
  static void Create(Database& db, const std::filesystem::path& file) {
    db.OpenWithFlags(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }
};

void BuildDatabase(const std::filesystem::path& target, const std::vector<std::filesystem::path>& scripts) {
  // Build beside the target and move it in place, so that a failed build never leaves half a file.
  const std::filesystem::path temporary = target.string() + ".building";
  // A leftover from an interrupted build would otherwise be opened with its old contents.
  std::filesystem::remove(temporary);
  {
    // This block closes the connection before the rename below.
    Database db;
    SchemaBuilder::Create(db, temporary);
    TransactionScope transaction(db);
    for (const auto& script : scripts) {
      std::ifstream in(script, std::ios::binary);
      if (!in) {
        throw std::runtime_error("cannot read " + script.string());
      }
      std::stringstream text;
      text << in.rdbuf();
      try {
        db.ExecutePlain(text.str());
      } catch (const DatabaseError& error) {
        throw DatabaseError(script.string() + ": " + error.what(), error.Code());
      }
    }
    transaction.Commit();
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace playdock::store
