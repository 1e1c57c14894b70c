#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace playdock::store {

// A history entry as shown: the address id (not the history row's own id) and the address's data.
struct HistoryEntry {
  std::string address_id;
  std::string game_id;
  std::string value;
  std::string url_hint;
  std::string url_value;
};

void DeleteHistoryOfAddress(Database& db, std::string_view address_id);
std::string InsertHistory(Database& db, std::string_view display_text, std::string_view address_id,
                          std::int32_t day_number);
void ClearHistory(Database& db);
// Entries opened exactly `days_ago` days before `today`.
std::vector<HistoryEntry> SelectHistoryOfDay(Database& db, std::int32_t today, std::int32_t days_ago);
// Entries opened three to seven days before `today`.
std::vector<HistoryEntry> SelectHistoryOfEarlierDays(Database& db, std::int32_t today);

}  // namespace playdock::store
