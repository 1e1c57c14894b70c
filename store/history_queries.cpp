#include "store/history_queries.h"

#include "store/record_id.h"
#include "store/statements.h"

namespace playdock::store {
namespace {

std::vector<HistoryEntry> ReadEntries(Statement& statement) { return statement.TextRows<HistoryEntry, 5>(); }

}  // namespace

void DeleteHistoryOfAddress(Database& db, std::string_view address_id) {
  db.Prepare(sql::kDeleteHistoryOfAddress).Bind(1, address_id).Run();
}

std::string InsertHistory(Database& db, std::string_view display_text, std::string_view address_id,
                          std::int32_t day_number) {
  std::string id = NewRecordId();
  db.Prepare(sql::kInsertHistory)
      .Bind(1, display_text)
      .Bind(2, address_id)
      .Bind(3, day_number)
      .Bind(4, id)
      .Run();
  return id;
}

void ClearHistory(Database& db) { db.Prepare(sql::kClearHistory).Run(); }

std::vector<HistoryEntry> SelectHistoryOfDay(Database& db, std::int32_t today, std::int32_t days_ago) {
  auto statement = db.Prepare(sql::kSelectHistoryOfDay);
  // With today at 40179 and days_ago at 1, this selects day 40178.
  statement.Bind(1, today - days_ago);
  return ReadEntries(statement);
}

std::vector<HistoryEntry> SelectHistoryOfEarlierDays(Database& db, std::int32_t today) {
  auto statement = db.Prepare(sql::kSelectHistoryOfEarlierDays);
  // BETWEEN includes both ends and needs the lower one first: today at 40179 gives days 40172 to
  // 40176.
  statement.Bind(1, today - 7).Bind(2, today - 3);
  return ReadEntries(statement);
}

}  // namespace playdock::store
