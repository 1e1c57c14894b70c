#include "shell/opening/record_history.h"

#include "store/day_number.h"
#include "store/history_queries.h"

namespace playdock::shell {

void RecordHistory(store::Database& db, const TreeNodeRecord& node, const TreeNodeRecord* parent) {
  const bool under_group = parent == nullptr || IsGroupNode(*parent);
  const std::string value = under_group ? node.caption : parent->caption + "-" + node.caption;
  // Together or not at all: an insert that fails must not leave the address without its entry.
  store::TransactionScope transaction(db);
  store::DeleteHistoryOfAddress(db, node.id);
  store::InsertHistory(db, value, node.id, store::TodayDayNumber());
  transaction.Commit();
}

}  // namespace playdock::shell
