#include "store/catalogue_queries.h"

#include <algorithm>

#include "store/account_queries.h"
#include "store/record_id.h"
#include "store/statements.h"

namespace playdock::store {

std::vector<GameRow> SelectGamesOfCategory(Database& db, std::int32_t category) {
  auto statement = db.Prepare(sql::kSelectGamesOfCategory);
  statement.Bind(1, category);
  std::vector<GameRow> rows;
  while (statement.Step()) {
    rows.push_back({statement.ColumnText(0), statement.ColumnText(1), statement.ColumnText(2),
                    statement.ColumnText(3), statement.ColumnText(4)});
  }
  return rows;
}

std::vector<AddressRow> SelectAddressesOfGame(Database& db, std::string_view game_id) {
  return AddressesOfGame(db).Select(game_id);
}

AddressesOfGame::AddressesOfGame(Database& db) : statement_(db.Prepare(sql::kSelectAddressesOfGame)) {}

std::vector<AddressRow> AddressesOfGame::Select(std::string_view game_id) {
  statement_.Reset();
  statement_.Bind(1, game_id);
  std::vector<AddressRow> rows;
  while (statement_.Step()) {
    rows.push_back({statement_.ColumnText(0), statement_.ColumnText(1), statement_.ColumnText(2),
                    statement_.ColumnText(3), statement_.ColumnText(4)});
  }
  return rows;
}

std::vector<GameName> SelectGameNamesOfCategory(Database& db, std::int32_t category) {
  auto statement = db.Prepare(sql::kSelectGameNamesOfCategory);
  statement.Bind(1, category);
  std::vector<GameName> rows;
  while (statement.Step()) {
    rows.push_back({statement.ColumnText(0), statement.ColumnText(1)});
  }
  return rows;
}

std::string InsertGame(Database& db, std::string_view name, std::int32_t category) {
  std::string id = NewRecordId();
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
  db.Prepare(sql::kDeleteBackgroundRunOfAddress).Bind(1, address_id).Run();
  db.Prepare(sql::kDeleteAccountsOfAddress).Bind(1, address_id).Run();
  paths = UnusedCachePaths(db, std::move(paths));
  transaction.Commit();
  return paths;
}

std::vector<std::string> DeleteGameWithAddresses(Database& db, std::string_view game_id) {
  TransactionScope transaction(db);
  std::vector<std::string> paths = CachePaths(db, sql::kSelectCachePathsOfGame, game_id);
  db.Prepare(sql::kDeleteAccountFieldsOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteBackgroundRunOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteAccountsOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteAddressesOfGame).Bind(1, game_id).Run();
  db.Prepare(sql::kDeleteGame).Bind(1, game_id).Run();
  paths = UnusedCachePaths(db, std::move(paths));
  transaction.Commit();
  return paths;
}

void ReplaceServerGame(Database& db, const GameRow& row) {
  TransactionScope transaction(db);
  db.Prepare(sql::kDeleteServerGame).Bind(1, row.id).Run();
  db.Prepare(sql::kInsertServerGame)
      .Bind(1, row.id)
      .Bind(2, row.name)
      .Bind(3, row.hint)
      .Bind(4, row.category)
      .Bind(5, row.file_name)
      .Run();
  transaction.Commit();
}

void ReplaceServerAddress(Database& db, const AddressRow& row) {
  TransactionScope transaction(db);
  db.Prepare(sql::kDeleteServerAddress).Bind(1, row.id).Run();
  db.Prepare(sql::kInsertServerAddress)
      .Bind(1, row.id)
      .Bind(2, row.name)
      .Bind(3, row.hint)
      .Bind(4, row.value)
      .Bind(5, row.game_id)
      .Run();
  transaction.Commit();
}

}  // namespace playdock::store
