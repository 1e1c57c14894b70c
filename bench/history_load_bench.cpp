// Loading the open history: the main window's rebuild of the history tree from a history of 50,000
// addresses opened over 400 days (about 1,000 of them in the last week, the rest too old to show), against
// the store reading the same rows alone. Prints medians of several loads; the target for the tree is under
// 200 ms. Run under a display (scripts/desktop-session.sh).
#include <gtk/gtk.h>

#include <gtkmm/main.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "shell/window/main_window.h"
#include "store/catalogue_queries.h"
#include "store/database.h"
#include "store/day_number.h"
#include "store/history_queries.h"

namespace {

using playdock::bench::Median;
using playdock::bench::Milliseconds;
using playdock::bench::Settle;
using playdock::store::Database;

constexpr int kEntries = 50000;
constexpr int kDays = 400;

// One address per entry (the history keeps one entry per address), 500 addresses per game.
void FillHistory(Database& db) {
  const std::int32_t today = playdock::store::TodayDayNumber();
  db.StartTransaction();
  db.ExecutePlain("delete from t_history; delete from t_gameurllist; delete from t_gamelist;");
  std::string game;
  for (int i = 0; i < kEntries; ++i) {
    if (i % 500 == 0) {
      game = playdock::store::InsertGame(db, "游戏" + std::to_string(i / 500), 1);
    }
    const std::string name = std::to_string(i % 500 + 1) + "区";
    const std::string address =
        playdock::store::InsertAddress(db, game, name, "http://127.0.0.1/?s=" + std::to_string(i));
    playdock::store::InsertHistory(db, "游戏" + std::to_string(i / 500) + "-" + name, address,
                                   today - (i * 7919) % kDays);
  }
  db.Commit();
}

std::size_t StoreRead(Database& db) {
  const std::int32_t today = playdock::store::TodayDayNumber();
  std::size_t rows = playdock::store::SelectHistoryOfEarlierDays(db, today).size();
  for (int days = 0; days < 3; ++days) {
    rows += playdock::store::SelectHistoryOfDay(db, today, days).size();
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (!playdock::bench::StartToolkit(argc, argv, "history_load_bench")) {
    return 1;
  }
  playdock::bench::ScratchDatabase scratch("history_bench");
  Database& db = scratch.Db();
  FillHistory(db);

  playdock::shell::TFrmMultOpenApp window(db);
  window.set_default_size(1000, 700);
  window.show();
  window.Left().Expand(playdock::shell::LeftPanel::kHistory);
  Settle();

  constexpr int kRuns = 15;
  std::vector<double> store_ms;
  std::vector<double> fill_ms;
  std::vector<double> shown_ms;
  std::vector<double> opened_ms;
  std::size_t shown_rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    store_ms.push_back(Milliseconds([&] { shown_rows = StoreRead(db); }));
    double filled = 0;
    shown_ms.push_back(Milliseconds([&] {
      filled = Milliseconds([&] { window.History().actLoadHistory(); });
      Settle();  // the tree lays out and draws its groups
    }));
    fill_ms.push_back(filled);
    // A person opens every day group.
    opened_ms.push_back(Milliseconds([&] {
      window.History().View().expand_all();
      Settle();
    }));
  }
  const double store = Median(store_ms);
  const double fill = Median(fill_ms);
  std::printf("history of %d addresses over %d days, %zu of them in the last week; median of %d loads:\n",
              kEntries, kDays, shown_rows, kRuns);
  std::printf("  history tree filled          %8.1f ms  (target: under 200 ms)\n", fill);
  std::printf("  filled, laid out and drawn   %8.1f ms\n", Median(shown_ms));
  std::printf("  all four groups opened, drawn %7.1f ms\n", Median(opened_ms));
  std::printf("  the store reading the rows   %8.1f ms\n", store);
  std::printf("  tree / store                 %8.2f x\n", fill / store);
  return 0;
}
