#include "store/schema_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/database.h"
#include "store/delivered_sql.h"

namespace playdock::store {

class SchemaBuilder {
 public:
  // Database names this class as a friend, which gives it the private open call that accepts the
  // create flag.
  static void Create(Database& db, const std::filesystem::path& file) {
    db.OpenWithFlags(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }
};

namespace {

// Build beside the target and move it in place, so that a failed build never leaves half a file.
void BuildFromTexts(const std::filesystem::path& target,
                    const std::vector<std::pair<std::string, std::string>>& named_scripts) {
  const std::filesystem::path temporary = target.string() + ".building";
  std::filesystem::remove(temporary);
  {
    Database db;
    SchemaBuilder::Create(db, temporary);
    TransactionScope transaction(db);
    for (const auto& [name, text] : named_scripts) {
      try {
        db.ExecutePlain(text);
      } catch (const DatabaseError& error) {
        throw DatabaseError(name + ": " + error.what(), error.Code());
      }
    }
    transaction.Commit();
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace

void BuildDatabase(const std::filesystem::path& target, const std::vector<std::filesystem::path>& scripts) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& script : scripts) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
      throw std::runtime_error("cannot read " + script.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    texts.emplace_back(script.string(), text.str());
  }
  BuildFromTexts(target, texts);
}

void BuildDeliveredDatabase(const std::filesystem::path& target) {
  BuildFromTexts(target, {{"schema.sql", kDeliveredSchema}, {"initial.sql", kDeliveredRows}});
}

}  // namespace playdock::store
