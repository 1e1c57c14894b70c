// How long a player waits for a session to come back: eight account tabs of one game restored at the start
// of the real main window with real hosts, from the window's making until all eight pages have completed,
// against the same eight opened by hand (one quick login after another, each as soon as the last one was
// asked for) through the shell's open path in a window made the same way, in the same run. Both include the
// window's own start (its homepage tab); the start alone is measured too. Each way runs several rounds,
// alternating, and the medians are compared. Target: the restore at most 1.0x the hand path.
// Run under a desktop session: scripts/desktop-session.sh build/bench/session_restore_bench [ROUNDS]
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <gtkmm/main.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/loopback_server.h"
#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/main_loop.h"
#include "platform/user_registry.h"
#include "shell/window/main_window.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/session_queries.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using playdock::platform::IterateUntil;
using playdock::shell::N_TRzTabSheet;

// A game page and the homepage, each titled, served from this process.
class PageServer {
 public:
  PageServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
          static const char kPage[] =
              "<!doctype html><title>game</title><form><input name=user><input name=pwd type=password>"
              "</form>";
          soup_server_message_set_status(message, 200, nullptr);
          soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, kPage,
                                           sizeof kPage - 1);
        },
        nullptr, nullptr);
    port_ = playdock::bench::ListenOnLoopback(server_);
  }
  ~PageServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  SoupServer* server_;
  guint port_ = 0;
};

bool Complete(N_TRzTabSheet& tab) { return tab.Hint().find("game") != std::string::npos; }

// The tabs of the player's accounts in the window (all but the start's homepage), once each has completed.
bool AllComplete(playdock::shell::TFrmMultOpenApp& main, int count) {
  int complete = 0;
  for (int i = 0; i < main.Tabs().Count(); ++i) {
    N_TRzTabSheet* tab = main.Tabs().At(i);
    if (tab != nullptr && tab->State().KeptInSession && Complete(*tab)) {
      ++complete;
    }
  }
  return complete == count;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Run {
  double total = 0;  // from the window's making until the eight pages completed
  double start = 0;  // until the window's own homepage completed
};

class Bench {
 public:
  Bench(playdock::store::Database& db, const std::string& base) : db_(db) {
    game_ = {playdock::store::InsertGame(db_, "星辰战纪", 1), "星辰战纪", "", "", "", 0};
    const std::string url = base + "/game?zone=1";
    node_ = {playdock::store::InsertAddress(db_, game_.id, "一区", url), "一区", "", url, game_.id, 1};
    for (int i = 0; i < 8; ++i) {
      const std::string name = "account" + std::to_string(i + 1);
      accounts_.push_back(playdock::store::InsertAccount(db_, node_.id, name, "VelkorCache\\" + name));
    }
  }

  // A start, then eight quick logins one after another.
  Run ByHand() {
    const auto from = Clock::now();
    auto main = Make();
    Run run;
    run.start = StartOf(*main, from);
    for (const auto& account : accounts_) {
      main->Opener().OpenGame(node_, &game_, account);
    }
    Finish(*main, from, run);
    End(std::move(main), /*keep_session=*/true);
    return run;
  }

  // A start that brings back the eight the last run left.
  Run Restored() {
    const auto from = Clock::now();
    auto main = Make();
    Run run;
    run.start = StartOf(*main, from);
    Finish(*main, from, run);
    End(std::move(main), /*keep_session=*/false);
    return run;
  }

 private:
  std::unique_ptr<playdock::shell::TFrmMultOpenApp> Make() {
    auto main = std::make_unique<playdock::shell::TFrmMultOpenApp>(db_);
    main->SetShowMiniWindow(false);
    main->SetQuit([] {});
    main->show();
    main->Start();
    return main;
  }
  static double StartOf(playdock::shell::TFrmMultOpenApp& main, Clock::time_point from) {
    IterateUntil(
        [&] {
          N_TRzTabSheet* home = main.Tabs().At(0);
          return home != nullptr && home->Hint() != playdock::shell::kLoadingCaption;
        },
        60s);
    return Seconds(from);
  }
  static void Finish(playdock::shell::TFrmMultOpenApp& main, Clock::time_point from, Run& run) {
    if (!IterateUntil([&] { return AllComplete(main, 8); }, 120s)) {
      std::fprintf(stderr, "the eight pages never completed\n");
      std::exit(1);
    }
    run.total = Seconds(from);
  }
  // "退出": the session is kept for the next start (the hand run's eight), or emptied of them.
  void End(std::unique_ptr<playdock::shell::TFrmMultOpenApp> main, bool keep_session) {
    if (!keep_session) {
      main->Tabs().CloseAll();
      main->Session().Flush();
    }
    main->Halt();
    main.reset();
    IterateUntil([] { return false; }, 2s);  // the hosts end with their windows
  }

  playdock::store::Database& db_;
  playdock::shell::TreeNodeRecord game_;
  playdock::shell::TreeNodeRecord node_;
  std::vector<std::string> accounts_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!playdock::bench::StartToolkit(argc, argv, "session_restore_bench")) {
    return 1;
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path work = fs::temp_directory_path() / ("playdock-restore-bench-" + std::to_string(getpid()));
  fs::create_directories(work / "home");
  setenv("HOME", (work / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (work / "home" / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (work / "home" / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "home" / "config").c_str(), 1);
  setenv("PLAYDOCK_PROMPT_LOG", (work / "prompts.jsonl").c_str(), 1);
  {
    PageServer server;
    setenv("PLAYDOCK_SITE", server.Base().c_str(), 1);
    playdock::bench::ScratchDatabase scratch("session_restore_bench");
    auto registry = playdock::platform::UserRegistry::ForCurrentUser();
    playdock::platform::RegisterLocalServer(registry, playdock::host::WebControlClass(),
                                            (fs::path(PLAYDOCK_APP_DIR) / "playdock").string());
    playdock::startup::ProfileRedirection::ClearProfileRoot();
    Bench bench(scratch.Db(), server.Base());
    std::vector<double> hand;
    std::vector<double> restored;
    std::vector<double> starts;
    for (int round = 0; round < rounds; ++round) {
      const Run by_hand = bench.ByHand();
      const Run back = bench.Restored();
      hand.push_back(by_hand.total);
      restored.push_back(back.total);
      starts.push_back(by_hand.start);
      starts.push_back(back.start);
      std::printf("round %d: by hand %.2f s, restored %.2f s (window start %.2f s / %.2f s)\n", round + 1,
                  by_hand.total, back.total, by_hand.start, back.start);
    }
    const double hand_median = playdock::bench::Median(hand);
    const double restored_median = playdock::bench::Median(restored);
    std::printf("median: by hand %.2f s, restored %.2f s, the window's own start %.2f s\n", hand_median,
                restored_median, playdock::bench::Median(starts));
    std::printf("restore / hand: %.2fx (target at most 1.0x)\n", restored_median / hand_median);
  }
  fs::remove_all(work);
  return 0;
}
