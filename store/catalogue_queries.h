#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace playdock::store {

// Categories of the catalogue.
inline constexpr std::int32_t kCategoryWebGame = 1;    // "WebGame网页游戏"
inline constexpr std::int32_t kCategoryCommunity = 2;  // "SNS社区"

// A t_gamelist row, columns in their stored order.
struct GameRow {
  std::string id;
  std::string name;
  std::string hint;
  std::string category;
  std::string file_name;
};

// A t_gameurllist row, columns in their stored order.
struct AddressRow {
  std::string id;
  std::string game_id;
  std::string name;
  std::string hint;
  std::string value;
};

struct GameName {
  std::string name;
  std::string id;
};

// At most 1000 games of the category, by name.
std::vector<GameRow> SelectGamesOfCategory(Database& db, std::int32_t category);
// At most 1000 addresses of the game, by description.
std::vector<AddressRow> SelectAddressesOfGame(Database& db, std::string_view game_id);

// The same for one game after another through one prepared statement, for loading a whole category.
class AddressesOfGame {
 public:
  explicit AddressesOfGame(Database& db);
  std::vector<AddressRow> Select(std::string_view game_id);

 private:
  Statement statement_;
};
// Every game of the category (the address dialog's list), in stored order.
std::vector<GameName> SelectGameNamesOfCategory(Database& db, std::int32_t category);
// Whether the catalogue holds an address of this id (deleted ones are gone).
bool AddressExists(Database& db, std::string_view address_id);
// The address text (URLVALUE) of that address; nothing when there is none.
std::optional<std::string> AddressValue(Database& db, std::string_view address_id);

// Inserts return the new row's record id.
std::string InsertGame(Database& db, std::string_view name, std::int32_t category);
std::string InsertAddress(Database& db, std::string_view game_id, std::string_view description,
                          std::string_view address);

void RenameGame(Database& db, std::string_view game_id, std::string_view new_name);
void UpdateAddress(Database& db, std::string_view address_id, std::string_view new_address,
                   std::string_view new_description);
void DeleteAddress(Database& db, std::string_view address_id);
void DeleteAccountsOfAddress(Database& db, std::string_view address_id);
void DeleteAddressesOfGame(Database& db, std::string_view game_id);
void DeleteGame(Database& db, std::string_view game_id);

// Deletes an address with its saved accounts and their captured fields, all in one transaction. Returns
// the profile folder texts of the deleted accounts that no remaining account uses (each once), for the
// caller to delete after the commit. Throws, with nothing changed, when the database refuses.
std::vector<std::string> DeleteAddressWithAccounts(Database& db, std::string_view address_id);
// The same for a game: its addresses, their accounts and fields, and the game itself.
std::vector<std::string> DeleteGameWithAddresses(Database& db, std::string_view game_id);

// Rows of the maker's catalogue document: each row is deleted by its id and inserted again, the two
// together, so a failed insert never loses the row that was there.
void ReplaceServerGame(Database& db, const GameRow& row);
void ReplaceServerAddress(Database& db, const AddressRow& row);

}  // namespace playdock::store
