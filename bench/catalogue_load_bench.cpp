// Loading the catalogue trees: the main window's load of both trees against the store reading the same rows
// alone. Prints the median of several loads for a catalogue of 1,000 games (half in each tree) and of 1,000
// games in each tree, every game with 10 addresses. Run under a display (scripts/desktop-session.sh).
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

namespace {

using playdock::bench::Median;
using playdock::bench::Milliseconds;
using playdock::bench::Settle;
using playdock::store::Database;

void FillCatalogue(Database& db, int games_per_category) {
  db.StartTransaction();
  db.ExecutePlain("delete from t_gameurllist; delete from t_gamelist;");
  for (const int category : {1, 2}) {
    for (int g = 0; g < games_per_category; ++g) {
      char name[32];
      std::snprintf(name, sizeof name, "游戏%04d", (g * 7919) % games_per_category);
      const std::string game = playdock::store::InsertGame(db, name, category);
      for (int a = 0; a < 10; ++a) {
        playdock::store::InsertAddress(db, game, std::to_string(a + 1) + "区 服务器",
                                       "http://127.0.0.1/game?server=" + std::to_string(a));
      }
    }
  }
  db.Commit();
}

// The same rows the way the trees read them, with nothing done with them.
void StoreRead(Database& db) {
  for (const int category : {1, 2}) {
    playdock::store::TransactionScope reading(db);
    playdock::store::AddressesOfGame addresses(db);
    for (const auto& game : playdock::store::SelectGamesOfCategory(db, category)) {
      addresses.Select(game.id);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!playdock::bench::StartToolkit(argc, argv, "catalogue_load_bench")) {
    return 1;
  }
  playdock::bench::ScratchDatabase scratch("catalogue_bench");
  Database& db = scratch.Db();

  constexpr int kRuns = 15;
  for (const int per_category : {500, 1000}) {
    FillCatalogue(db, per_category);
    playdock::shell::TFrmMultOpenApp window(db);
    window.set_default_size(1000, 700);
    window.show();
    Settle();
    std::vector<double> store_ms;
    std::vector<double> fill_ms;
    std::vector<double> shown_ms;
    for (int run = 0; run < kRuns; ++run) {
      store_ms.push_back(Milliseconds([&] { StoreRead(db); }));
      double filled = 0;
      shown_ms.push_back(Milliseconds([&] {
        filled = Milliseconds([&] { window.Catalogue().actLoadWebGamePnl(); });
        Settle();  // the trees lay out and draw what was loaded
      }));
      fill_ms.push_back(filled);
    }
    const double store = Median(store_ms);
    const double fill = Median(fill_ms);
    std::printf("%d games with 10 addresses each (%d in each tree), median of %d loads:\n", per_category * 2,
                per_category, kRuns);
    std::printf("  both trees filled          %8.1f ms\n", fill);
    std::printf("  filled, laid out and drawn %8.1f ms\n", Median(shown_ms));
    std::printf("  the store reading the rows %8.1f ms\n", store);
    std::printf("  trees / store              %8.2f x\n", fill / store);
    std::printf("  the trees' own work / store %7.2f x  (the load without its read)\n",
                (fill - store) / store);
  }
  return 0;
}
