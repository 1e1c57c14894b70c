#include "demo/catalogue.h"

#include <nlohmann/json.hpp>

namespace playdock::demo {

const std::vector<DemoGame>& DemoGames() {
  static const std::vector<DemoGame> games = {
      {"{2329D334-BF9D-495A-84EA-194732B8C411}",
       "星辰战纪",
       "角色扮演",
       "1",
       {{"{22D547B5-8368-4F3C-A922-58CA0D8853CE}", "一区 晨曦", "新区", "/games/stellar/?zone=1"},
        {"{B39D418A-35DB-4427-8EC1-42B3F1C2DEA5}", "二区 烈焰", "", "/games/stellar/portal?zone=2"}}},
      {"{6477219A-9B0F-4FD8-B6DD-179AA1128C4C}",
       "龙城霸业",
       "策略",
       "1",
       {{"{6966E350-E94E-412D-9D31-D5D97774064E}", "双线一区", "", "/games/dragon/"}}},
      {"{B4048C86-190E-417A-A4AB-21CE1FCA27AB}",
       "Velkor玩家社区",
       "交流",
       "2",
       {{"{AE9C2454-1B93-411D-969D-A78516AC80BD}", "广场", "", "/games/plaza/"}}},
  };
  return games;
}

std::string CatalogueDocument(const std::string& base) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  int game_number = 0;
  for (const auto& game : DemoGames()) {
    nlohmann::ordered_json entry = {{"ID", game.id},
                                    {"GAMENAME", game.name},
                                    {"GAMEHINT", game.hint},
                                    {"GAMETYPE", game.category},
                                    {"FILENAME", ""}};
    int address_number = 0;
    for (const auto& address : game.addresses) {
      entry["url" + std::to_string(++address_number)] = {{"ID", address.id},
                                                         {"URLNAME", address.name},
                                                         {"URLHINT", address.hint},
                                                         {"URLVALUE", base + address.path},
                                                         {"GAMEID", game.id}};
    }
    document["game" + std::to_string(++game_number)] = std::move(entry);
  }
  document["updated"] = "2026-12-01";
  document["serial"] = kDocumentSerial;
  return document.dump(1, '\t');
}

}  // namespace playdock::demo
