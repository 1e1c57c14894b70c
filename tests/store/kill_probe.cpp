// Writes to the database without end, as the shell ("shell": catalogue edits, account saves, history) or the
// updater ("updater": the maker's catalogue rows replaced) does, until it is killed. Once its first round is
// written it creates the file named by its third argument, so that a kill lands among writes.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/database.h"
#include "store/history_queries.h"
#include "tests/store/kill_probe.h"

namespace {

using namespace playdock::store;
using playdock::testing::kProbeFields;
using playdock::testing::kServerRows;

void ShellRound(Database& db, int round, std::vector<std::string>& games,
                std::vector<std::string>& addresses) {
  const std::string n = std::to_string(round);
  const std::string game = InsertGame(db, "kill-game-" + n, kCategoryWebGame);
  const std::string address = InsertAddress(db, game, "kill-address-" + n, "http://127.0.0.1/" + n);
  std::vector<AccountField> fields;
  for (int field = 0; field < kProbeFields; ++field) {
    fields.push_back({"field" + std::to_string(field), "value" + n});
  }
  SaveAccountWithFields(db, address, "user" + n, "VelkorCache\\user" + n, fields);
  InsertHistory(db, "kill-history-" + n, address, 46000 + round % 7);
  games.push_back(game);
  addresses.push_back(address);
  if (round % 3 == 2) {
    DeleteAddressWithAccounts(db, addresses[addresses.size() - 2]);
  }
  if (round % 7 == 6) {
    DeleteGameWithAddresses(db, games[games.size() - 4]);
  }
}

void UpdaterRound(Database& db, int round) {
  for (int row = 1; row <= kServerRows; ++row) {
    const std::string id = std::to_string(row);
    ReplaceServerGame(db,
                      {"server-game-" + id, "服务器游戏 " + id + " v" + std::to_string(round), "", "1", ""});
    ReplaceServerAddress(db, {"server-address-" + id, "server-game-" + id, "一区 v" + std::to_string(round),
                              "", "http://127.0.0.1/server/" + id});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kill_probe DATABASE shell|updater READY_FILE\n";
    return 2;
  }
  Database db;
  db.Open(argv[1]);
  const std::string mode = argv[2];
  std::vector<std::string> games;
  std::vector<std::string> addresses;
  for (int round = 0;; ++round) {
    if (mode == "shell") {
      ShellRound(db, round, games, addresses);
    } else {
      UpdaterRound(db, round);
    }
    if (round == 0) {
      std::ofstream(argv[3]) << "writing\n";
    }
  }
}
