#include "shell/history/record_history.h"

#include "store/day_number.h"
#include "store/history_queries.h"

namespace playdock::shell {

void RecordHistory(store::Database& db, const TreeNodeRecord& node, const TreeNodeRecord* parent) {
  store::DeleteHistoryOfAddress(db, node.id);
  const bool under_group = parent == nullptr || IsGroupNode(*parent);
  const std::string value = under_group ? node.caption : parent->caption + "-" + node.caption;
  store::InsertHistory(db, value, node.id, store::TodayDayNumber());
}

}  // namespace playdock::shell
