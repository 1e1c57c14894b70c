#include "updater/catalogue_sync.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "store/catalogue_queries.h"
#include "store/data_module.h"
#include "store/settings_queries.h"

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

std::int64_t DocumentSerial(const Json& document) {
  const auto found = document.find("serial");
  if (found == document.end()) {
    return 0;
  }
  if (found->is_number_integer()) {
    return found->get<std::int64_t>();
  }
  if (found->is_number_unsigned()) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(found->get<std::uint64_t>(), INT64_MAX));
  }
  if (found->is_string()) {
    try {
      return std::stoll(found->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::int64_t AppliedSerial(store::Database& db, const char* kind) {
  try {
    return store::ReadAppliedSerial(db, kind);
  } catch (const store::DatabaseError&) {
    return 0;
  }
}

void KeepAppliedSerial(store::Database& db, const char* kind, std::int64_t serial, std::int64_t applied) {
  if (serial <= applied) {
    return;
  }
  try {
    store::WriteAppliedSerial(db, kind, serial);
  } catch (const store::DatabaseError&) {
    // Kept at the next run that applies it.
  }
}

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
  // Signed, but older than what is here: its addresses may be ones the maker has since moved away from,
  // and the saved logins would be filled in there.
  const std::int64_t serial = DocumentSerial(document);
  const std::int64_t applied = AppliedSerial(db, store::kCatalogueSerial);
  if (serial < applied) {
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
    return;
  }
  KeepAppliedSerial(db, store::kCatalogueSerial, serial, applied);
}

}  // namespace playdock::updater
