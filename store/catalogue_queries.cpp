#include "store/catalogue_queries.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "store/account_queries.h"
#include "store/record_id.h"
#include "store/statements.h"

namespace playdock::store {

std::vector<GameRow> SelectGamesOfCategory(Database& db, std::int32_t category) {
  return db.Prepare(sql::kSelectGamesOfCategory).Bind(1, category).TextRows<GameRow, 5>();
}

std::vector<AddressRow> SelectAddressesOfGame(Database& db, std::string_view game_id) {
  return AddressesOfGame(db).Select(game_id);
}

AddressesOfGame::AddressesOfGame(Database& db) : statement_(db.Prepare(sql::kSelectAddressesOfGame)) {}

std::vector<AddressRow> AddressesOfGame::Select(std::string_view game_id) {
  statement_.Reset();
  statement_.Bind(1, game_id);
  return statement_.TextRows<AddressRow, 5>();
}

std::vector<GameName> SelectGameNamesOfCategory(Database& db, std::int32_t category) {
  return db.Prepare(sql::kSelectGameNamesOfCategory).Bind(1, category).TextRows<GameName, 2>();
}

std::optional<std::string> AddressValue(Database& db, std::string_view address_id) {
  auto statement = db.Prepare(sql::kSelectAddressValue);
  statement.Bind(1, address_id);
  if (!statement.Step()) {
    return std::nullopt;
  }
  return statement.ColumnText(0);
}

bool AddressExists(Database& db, std::string_view address_id) {
  auto count = db.Prepare(sql::kCountAddress);
  count.Bind(1, address_id);
  return count.Step() && count.ColumnText(0) != "0";
}

std::string InsertGame(Database& db, std::string_view name, std::int32_t category) {
  std::string id = NewRecordId();
  // The hint is stored as empty text, not NULL, and the id is bound last, as in the statement's
  // column list.
  db.Prepare(sql::kInsertGame).Bind(1, name).Bind(2, std::string_view{}).Bind(3, category).Bind(4, id).Run();
  return id;
}

std::string InsertAddress(Database& db, std::string_view game_id, std::string_view description,
                          std::string_view address) {
  std::string id = NewRecordId();
  db.Prepare(sql::kInsertAddress)
      .Bind(1, game_id)
      .Bind(2, description)
      .Bind(3, std::string_view{})
      .Bind(4, address)
      .Bind(5, id)
      .Run();
  return id;
}

void RenameGame(Database& db, std::string_view game_id, std::string_view new_name) {
  db.Prepare(sql::kRenameGame).Bind(1, new_name).Bind(2, game_id).Run();
}

void UpdateAddress(Database& db, std::string_view address_id, std::string_view new_address,
                   std::string_view new_description) {
  // The statement sets the address before the description, so the arguments are bound in that
  // order, with the id last.
  db.Prepare(sql::kUpdateAddress).Bind(1, new_address).Bind(2, new_description).Bind(3, address_id).Run();
}

void DeleteAddress(Database& db, std::string_view address_id) {
  db.Prepare(sql::kDeleteAddress).Bind(1, address_id).Run();
}

void DeleteAccountsOfAddress(Database& db, std::string_view address_id) {
  db.Prepare(sql::kDeleteAccountsOfAddress).Bind(1, address_id).Run();
}

void DeleteAddressesOfGame(Database& db, std::string_view game_id) {
  db.Prepare(sql::kDeleteAddressesOfGame).Bind(1, game_id).Run();
}

void DeleteGame(Database& db, std::string_view game_id) {
  db.Prepare(sql::kDeleteGame).Bind(1, game_id).Run();
}

namespace {

std::vector<std::string> CachePaths(Database& db, const char* select, std::string_view id) {
  auto statement = db.Prepare(select);
  statement.Bind(1, id);
  std::vector<std::string> paths;
  while (statement.Step()) {
    paths.push_back(statement.ColumnText(0));
  }
  // std::unique drops only neighbouring duplicates, hence the sort: b, a, b becomes a, b, b and
  // then a, b.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

}  // namespace

std::vector<std::string> DeleteAddressWithAccounts(Database& db, std::string_view address_id) {
  TransactionScope transaction(db);
  std::vector<std::string> paths = CachePaths(db, sql::kSelectCachePathsOfAddress, address_id);
  db.Prepare(sql::kDeleteAddress).Bind(1, address_id).Run();
  db.Prepare(sql::kDeleteAccountFieldsOfAddress).Bind(1, address_id).Run();
  db.Prepare(sql::kDeleteAccountSettingsOfAddress).Bind(1, address_id).Run();
  db.Prepare(sql::kDeleteAccountsOfAddress).Bind(1, address_id).Run();
  paths = UnusedCachePaths(db, std::move(paths));
  transaction.Commit();
  return paths;
}

std::vector<std::string> DeleteGameWithAddresses(Database& db, std::string_view game_id) {
  TransactionScope transaction(db);
  std::vector<std::string> paths = CachePaths(db, sql::kSelectCachePathsOfGame, game_id);
  db.Prepare(sql::kDeleteAccountFieldsOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteAccountSettingsOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteAccountsOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteAddressesOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteGame).Bind(1, game_id).Run();
  paths = UnusedCachePaths(db, std::move(paths));
  transaction.Commit();
  return paths;
}

namespace {

// The server's row of that id replaced by one of these columns, in one transaction; the id is the first.
void ReplaceServerRow(Database& db, const char* remove, const char* insert,
                      std::initializer_list<std::string_view> columns) {
  TransactionScope transaction(db);
  db.Prepare(remove).Bind(1, *columns.begin()).Run();
  auto statement = db.Prepare(insert);
  int index = 0;
  for (const std::string_view column : columns) {
    statement.Bind(++index, column);
  }
  statement.Run();
  transaction.Commit();
}

}  // namespace

void ReplaceServerGame(Database& db, const GameRow& row) {
  ReplaceServerRow(db, sql::kDeleteServerGame, sql::kInsertServerGame,
                   {row.id, row.name, row.hint, row.category, row.file_name});
}

void ReplaceServerAddress(Database& db, const AddressRow& row) {
  ReplaceServerRow(db, sql::kDeleteServerAddress, sql::kInsertServerAddress,
                   {row.id, row.name, row.hint, row.value, row.game_id});
}

}  // namespace playdock::store
