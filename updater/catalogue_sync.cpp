#include "updater/catalogue_sync.h"

#include <nlohmann/json.hpp>

#include "store/catalogue_queries.h"
#include "store/data_module.h"

namespace playdock::updater {
namespace {

using Json = nlohmann::ordered_json;

// Every key is read as text: a number stays the digits it was written with; missing or null is empty.
std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return {};
  }
  return found->is_string() ? found->get<std::string>() : found->dump();
}

}  // namespace

void SyncCatalogue(store::Database& db, const std::function<std::string()>& fetch) {
  try {
    db.Open(store::kDatabaseFileName);
  } catch (const store::DatabaseError&) {
    return;
  }
  std::string text;
  try {
    text = fetch();
  } catch (const std::exception&) {
    return;
  }
  const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) {
    return;
  }
  try {
    for (const auto& [member, game] : document.items()) {
      if (!game.is_object()) {
        continue;
      }
      store::ReplaceServerGame(db, {Text(game, "ID"), Text(game, "GAMENAME"), Text(game, "GAMEHINT"),
                                    Text(game, "GAMETYPE"), Text(game, "FILENAME")});
      for (const auto& [key, address] : game.items()) {
        if (address.is_object()) {
          // An address belongs to the game its own "GAMEID" names, not to the one it is nested in.
          store::ReplaceServerAddress(db,
                                      {Text(address, "ID"), Text(address, "GAMEID"), Text(address, "URLNAME"),
                                       Text(address, "URLHINT"), Text(address, "URLVALUE")});
        }
      }
    }
  } catch (const store::DatabaseError&) {
    // The rows written so far stay; the next start tries again.
  }
}

}  // namespace playdock::updater
