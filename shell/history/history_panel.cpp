#include "shell/history/history_panel.h"

#include <array>

#include "platform/prompts.h"
#include "store/day_number.h"
#include "store/history_queries.h"

namespace playdock::shell {
namespace {

struct DayGroup {
  const char* caption;
  int days_ago;  // -1: three to seven days ago
};

constexpr std::array<DayGroup, 4> kDayGroups{{{"今日", 0}, {"一日前", 1}, {"二日前", 2}, {"一周内", -1}}};

}  // namespace

HistoryPanel::HistoryPanel(store::Database& db, GameOpener& opener, TreeContext& context,
                           CatalogueMenus& menus)
    : db_(db),
      opener_(opener),
      context_(context),
      menus_(menus),
      clicks_(
          vstHistory, [this](const Gtk::TreeModel::Path& path) { vstHistoryClick(path); },
          [this](const std::optional<Gtk::TreeModel::Path>& path) { return ContextPress(path); }) {
  SetUpNodeView(vstHistory, "vstHistory", "最近访问");
  vstHistory.set_model(nodes_.Model());
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(vstHistory);
}

void HistoryPanel::actLoadHistory() {
  const std::int32_t today = store::TodayDayNumber();
  // Filled while the view is detached, so that it takes the finished tree at once.
  vstHistory.unset_model();
  nodes_.Clear();
  for (const DayGroup& group : kDayGroups) {
    const Gtk::TreeIter group_row = nodes_.Append(nullptr, {kDayGroupNodeId, group.caption, "", "", "", 0});
    std::vector<store::HistoryEntry> entries;
    try {
      entries = group.days_ago >= 0 ? store::SelectHistoryOfDay(db_, today, group.days_ago)
                                    : store::SelectHistoryOfEarlierDays(db_, today);
    } catch (const store::DatabaseError&) {
      entries.clear();
    }
    // Each row added finds its place from the top of its level: entries go in last to first, each first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      nodes_.Prepend(&group_row,
                     {entry->address_id, entry->value, entry->url_hint, entry->url_value, entry->game_id, 1});
    }
  }
  nodes_.Append(nullptr, {kClearHistoryNodeId, kClearHistoryCaption, "", "", "", 0});
  vstHistory.set_model(nodes_.Model());
}

void HistoryPanel::vstHistoryClick(const Gtk::TreeModel::Path& path) {
  const auto node = NodeAtPath(vstHistory, path);
  if (!node) {
    return;
  }
  // Known by its id: an entry may well be described with the same words.
  if (node->record.id == kClearHistoryNodeId) {
    ClearHistory();
    return;
  }
  if (node->record.level == 1 && node->parent) {
    opener_.OpenGame(node->record, &*node->parent, "");
  }
}

void HistoryPanel::ClearHistory() {
  const auto answer =
      platform::ShowMessage("你确认清除以前的访问记录吗？", "提示", platform::MessageIcon::kQuestion,
                            platform::MessageButtons::kOkCancel, 1);
  if (answer == platform::MessageAnswer::kCancel) {
    return;
  }
  try {
    store::ClearHistory(db_);
  } catch (const store::DatabaseError&) {
    platform::ShowMessage("清除失败，请重试！", "提示", platform::MessageIcon::kError);
    return;
  }
  actLoadHistory();
}

Gtk::Menu* HistoryPanel::ContextPress(const std::optional<Gtk::TreeModel::Path>& path) {
  const auto node = PressNode(context_, vstHistory, path);
  if (!node) {
    return nullptr;
  }
  // A day group and the clear entry name no address: nothing to log in to or maintain.
  if (IsGroupNode(node->record)) {
    return nullptr;
  }
  menus_.SetAddressEditing(false);
  menus_.BuildQuickLoginMenu(db_, node->record.id);
  return &menus_.pmLeft1;
}

}  // namespace playdock::shell
