// What pages cost while nobody looks at them: eight accounts of a page that animates a canvas (as a game
// does), opened through the shell's open path in the real main window with real hosts, one of them shown,
// against the same page in one tab alone and in a bare web view process, all in one run. For each part:
// the processor time (user and system) of every process of the program over the measuring window, and the
// frames per second each page reports.
//   1. one account alone, shown; the same page in a bare web view set as the hosts set the engine (no
//      hardware acceleration), and in one with the engine's defaults;
//   2. eight accounts, the last one opened shown, the other seven in tabs behind it;
//   3. the same with one of the hidden accounts set to run in the background;
//   4. the same eight with a fresh picture of every hidden tab every few seconds, as an overview keeps
//      its pictures current: processor time, the hidden pages' rates, the time one picture takes;
//   5. the same eight in the overview grid, which refreshes its cells' pictures while it shows: the
//      shell's processor time and resident memory and the pictures its cells hold, against the grid
//      hidden. Targets: the refresh under 5 % of one core in the shell, under 20 MB of pictures held.
// Targets: 2 at most 1.2x the processor time of 1; the shown tab at 55 frames a second or more; hidden
// tabs at most one frame a second; in 3 the background account at its full rate; 1 at most 1.2x the bare
// view set alike.
// Run under a desktop session: scripts/desktop-session.sh build/bench/hidden_tabs_bench [SECONDS]
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <signal.h>
#include <unistd.h>

#include <gtkmm/main.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/loopback_server.h"
#include "bench/process_times.h"
#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/user_registry.h"
#include "shell/window/main_window.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/support/animated_page.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using playdock::platform::IterateUntil;

const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }
void Pause(std::chrono::milliseconds time) {
  IterateUntil([] { return false; }, time);
}

struct Report {
  double at = 0;
  long frames = 0;
  std::string state;
  int width = 0;
  int height = 0;
};

// Serves the animated page and keeps what each page reports, in the order the pages first reported.
class FrameServer {
 public:
  FrameServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
          static_cast<FrameServer*>(data)->Handle(message, path, query);
        },
        this, nullptr);
    port_ = playdock::bench::ListenOnLoopback(server_);
  }
  ~FrameServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  FrameServer(const FrameServer&) = delete;
  FrameServer& operator=(const FrameServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/anim"; }
  const std::vector<std::string>& Ids() const { return order_; }
  // The page that reported first after `known` pages had: waits for it.
  std::optional<std::string> NextPage(std::size_t known, std::chrono::seconds limit) const {
    IterateUntil([&] { return order_.size() > known; }, limit);
    return order_.size() > known ? std::optional<std::string>(order_[known]) : std::nullopt;
  }
  // Frames per second drawn between two moments, from the reports nearest inside them.
  double Rate(const std::string& id, double from, double to) const {
    const auto found = reports_.find(id);
    if (found == reports_.end()) {
      return -1;
    }
    const Report* first = nullptr;
    const Report* last = nullptr;
    for (const Report& report : found->second) {
      if (report.at >= from && first == nullptr) {
        first = &report;
      }
      if (report.at <= to) {
        last = &report;
      }
    }
    if (first == nullptr || last == nullptr || last->at - first->at < 0.5) {
      return -1;
    }
    return static_cast<double>(last->frames - first->frames) / (last->at - first->at);
  }
  std::optional<Report> Latest(const std::string& id) const {
    const auto found = reports_.find(id);
    if (found == reports_.end() || found->second.empty()) {
      return std::nullopt;
    }
    return found->second.back();
  }

 private:
  void Handle(SoupServerMessage* message, const char* path, GHashTable* query) {
    if (std::string_view(path) == "/report" && query != nullptr) {
      const auto field = [&](const char* name) {
        const auto* value = static_cast<const char*>(g_hash_table_lookup(query, name));
        return std::string(value != nullptr ? value : "");
      };
      const std::string id = field("id");
      Report report{Now(), std::atol(field("frames").c_str()), field("state"),
                    std::atoi(field("width").c_str()), std::atoi(field("height").c_str())};
      if (!reports_.contains(id)) {
        order_.push_back(id);
      }
      reports_[id].push_back(report);
      soup_server_message_set_status(message, 204, nullptr);
      return;
    }
    const std::string page = playdock::testing::kAnimatedPage;
    soup_server_message_set_status(message, 200, nullptr);
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, page.data(),
                                     page.size());
  }

  SoupServer* server_;
  guint port_ = 0;
  std::map<std::string, std::vector<Report>> reports_;
  std::vector<std::string> order_;
};

using playdock::bench::Tree;

// What a process is for the breakdown: the shell itself, a host (or the launcher that forks them), an
// engine's web or network process.
std::string PartOf(pid_t pid) { return pid == getpid() ? "shell" : playdock::bench::PartOf(pid); }

// Processor time (user and system, seconds) each process has spent so far.
std::map<pid_t, double> CpuSeconds(const std::vector<pid_t>& pids) {
  std::map<pid_t, double> seconds;
  for (const pid_t pid : pids) {
    if (const auto spent = playdock::bench::CpuSeconds(pid, false)) {
      seconds[pid] = *spent;
    }
  }
  return seconds;
}

struct Measured {
  double seconds = 0;
  double cpu = 0;
  std::map<std::string, double> parts;
  std::map<std::string, double> rates;  // by page id
};

// Runs the main loop for `seconds` (doing `meanwhile` every `every`, if given) and measures the processes
// of the tree of `root`, and the rate of each page in `pages`.
Measured Measure(pid_t root, const std::vector<std::string>& pages, const FrameServer& server, int seconds,
                 const std::function<void()>& meanwhile = {}, std::chrono::milliseconds every = 0ms) {
  const std::vector<pid_t> before_pids = Tree(root);
  const auto before = CpuSeconds(before_pids);
  const double from = Now();
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    const auto step = meanwhile ? std::min<Clock::duration>(every, end - Clock::now()) : end - Clock::now();
    Pause(std::chrono::duration_cast<std::chrono::milliseconds>(step));
    if (meanwhile && Clock::now() < end) {
      meanwhile();
    }
  }
  const double to = Now();
  const auto after = CpuSeconds(Tree(root));
  Measured measured;
  measured.seconds = to - from;
  for (const auto& [pid, spent] : after) {
    const auto earlier = before.find(pid);
    const double used = spent - (earlier != before.end() ? earlier->second : 0.0);
    measured.cpu += used;
    measured.parts[PartOf(pid)] += used;
  }
  for (const std::string& id : pages) {
    measured.rates[id] = server.Rate(id, from + 0.1, to);
  }
  return measured;
}

// This process's resident memory, in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::atol(line.c_str() + 6);
    }
  }
  return 0;
}

std::string Parts(const Measured& measured) {
  std::string text;
  for (const char* part : {"shell", "ui", "web", "network"}) {
    char item[64];
    std::snprintf(item, sizeof item, "%s%s %.1f", text.empty() ? "" : ", ", part,
                  measured.parts.contains(part) ? measured.parts.at(part) : 0.0);
    text += item;
  }
  return text;
}

// The shell with its catalogue of one game, one address of the animated page and eight accounts.
class Shell {
 public:
  Shell(playdock::store::Database& db, const std::string& url) : db_(db) {
    game_ = {playdock::store::InsertGame(db_, "星辰战纪", 1), "星辰战纪", "", "", "", 0};
    node_ = {playdock::store::InsertAddress(db_, game_.id, "一区", url), "一区", "", url, game_.id, 1};
    for (int i = 0; i < 8; ++i) {
      const std::string name = "account" + std::to_string(i + 1);
      accounts_.push_back(playdock::store::InsertAccount(db_, node_.id, name, "VelkorCache\\" + name));
    }
    playdock::startup::ProfileRedirection::ClearProfileRoot();
    main_ = std::make_unique<playdock::shell::TFrmMultOpenApp>(db_);
    main_->SetShowMiniWindow(false);
    main_->show();
    IterateUntil([&] { return main_->get_realized(); }, 5s);
    Pause(1s);
  }

  playdock::shell::TFrmMultOpenApp& Main() { return *main_; }
  const std::string& Account(int i) const { return accounts_.at(static_cast<std::size_t>(i)); }

  // Opens account `i` and waits for its page's first report: its id.
  std::string Open(int i, FrameServer& server) {
    const std::size_t known = server.Ids().size();
    auto& tab = *main_->Opener().OpenGame(node_, &game_, Account(i));
    tabs_.push_back(&tab);
    hosts_.insert(tab.WebControl().HostPid());
    const auto id = server.NextPage(known, 60s);
    if (!id) {
      std::fprintf(stderr, "account %d's page never reported\n", i + 1);
      std::exit(1);
    }
    return *id;
  }
  playdock::shell::N_TRzTabSheet& Tab(int i) { return *tabs_.at(static_cast<std::size_t>(i)); }

  void CloseAll() {
    main_->Tabs().CloseAll();
    tabs_.clear();
    IterateUntil([&] { return std::none_of(hosts_.begin(), hosts_.end(), playdock::platform::IsRunning); },
                 20s);
    hosts_.clear();
    Pause(2s);
  }

 private:
  playdock::store::Database& db_;
  playdock::shell::TreeNodeRecord game_;
  playdock::shell::TreeNodeRecord node_;
  std::vector<std::string> accounts_;
  std::unique_ptr<playdock::shell::TFrmMultOpenApp> main_;
  std::vector<playdock::shell::N_TRzTabSheet*> tabs_;
  std::set<pid_t> hosts_;
};

// The same page in a bare web view process of the same size, for as long as the object lives.
class BareView {
 public:
  BareView(const fs::path& program, const std::string& url, const fs::path& profile, int width, int height,
           bool accelerated)
      : child_(playdock::platform::ChildProcess::Spawn(
            {.argv = Arguments(program, url, profile, width, height, accelerated)})) {}
  ~BareView() {
    const std::vector<pid_t> tree = Tree(child_.Pid());
    kill(child_.Pid(), SIGTERM);
    child_.Wait();
    IterateUntil([&] { return std::none_of(tree.begin(), tree.end(), playdock::platform::IsRunning); }, 10s);
  }
  BareView(const BareView&) = delete;
  BareView& operator=(const BareView&) = delete;
  pid_t Pid() const { return child_.Pid(); }

 private:
  static std::vector<std::string> Arguments(const fs::path& program, const std::string& url,
                                            const fs::path& profile, int width, int height,
                                            bool accelerated) {
    std::vector<std::string> argv = {program.string(), url, profile.string(),
                                     "--size=" + std::to_string(width) + "x" + std::to_string(height)};
    if (!accelerated) {
      argv.emplace_back("--no-acceleration");
    }
    return argv;
  }
  playdock::platform::ChildProcess child_;
};

double Highest(const Measured& measured, const std::vector<std::string>& ids) {
  double highest = 0;
  for (const auto& id : ids) {
    highest = std::max(highest, measured.rates.at(id));
  }
  return highest;
}

void PrintRates(const Measured& measured, const std::vector<std::string>& ids) {
  std::printf("   frames per second:");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::printf(" %zu: %.1f", i + 1, measured.rates.at(ids[i]));
  }
  std::printf("\n");
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  if (!playdock::bench::StartToolkit(argc, argv, "hidden_tabs_bench")) {
    return 1;
  }
  const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const fs::path work = fs::temp_directory_path() / ("playdock-hidden-bench-" + std::to_string(getpid()));
  fs::create_directories(work / "home");
  setenv("HOME", (work / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (work / "home" / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (work / "home" / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "home" / "config").c_str(), 1);
  setenv("PLAYDOCK_PROMPT_LOG", (work / "prompts.jsonl").c_str(), 1);
  {
    FrameServer server;
    playdock::bench::ScratchDatabase scratch("hidden_tabs_bench");  // sets the registry of its own
    auto registry = playdock::platform::UserRegistry::ForCurrentUser();
    playdock::platform::RegisterLocalServer(registry, playdock::host::WebControlClass(),
                                            (fs::path(PLAYDOCK_APP_DIR) / "playdock").string());
    Shell shell(scratch.Db(), server.Url());
    const pid_t program = getpid();

    std::printf("measuring %d s per part\n", seconds);
    // 1. One account alone.
    const std::string alone = shell.Open(0, server);
    Pause(5s);
    const Measured one = Measure(program, {alone}, server, seconds);
    const Report size = *server.Latest(alone);
    std::printf(
        "1. one account alone, shown (%dx%d): %.1f s of processor time in %.0f s (%s), %.1f frames/s\n",
        size.width, size.height, one.cpu, one.seconds, Parts(one).c_str(), one.rates.at(alone));
    shell.CloseAll();

    Measured bare_alike;
    Measured bare_default;
    for (const bool accelerated : {false, true}) {
      const std::size_t known = server.Ids().size();
      BareView bare(here / "bare_webview", server.Url(), work / (accelerated ? "bare-default" : "bare-alike"),
                    size.width, size.height, accelerated);
      const auto id = server.NextPage(known, 60s);
      if (!id) {
        std::fprintf(stderr, "the bare view's page never reported\n");
        return 1;
      }
      Pause(5s);
      (accelerated ? bare_default : bare_alike) = Measure(bare.Pid(), {*id}, server, seconds);
      const Measured& m = accelerated ? bare_default : bare_alike;
      std::printf("   bare web view, %s: %.1f s (%s), %.1f frames/s\n",
                  accelerated ? "the engine's defaults" : "no hardware acceleration, as the hosts", m.cpu,
                  Parts(m).c_str(), m.rates.at(*id));
    }

    // 2. Eight accounts, the last one shown.
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) {
      ids.push_back(shell.Open(i, server));
    }
    Pause(5s);
    const std::vector<std::string> hidden(ids.begin(), ids.end() - 1);
    const Measured eight = Measure(program, ids, server, seconds);
    std::printf("2. eight accounts, the last shown: %.1f s (%s)\n", eight.cpu, Parts(eight).c_str());
    PrintRates(eight, ids);

    // 3. The first account set to run in the background, as the account manager sets it.
    playdock::store::SetAccountRunsInBackground(scratch.Db(), shell.Account(0), true);
    shell.Main().BackgroundRunChanged(shell.Account(0), true);
    Pause(3s);
    const Measured background = Measure(program, ids, server, seconds);
    std::printf("3. the same, account 1 running in the background: %.1f s (%s)\n", background.cpu,
                Parts(background).c_str());
    PrintRates(background, ids);
    playdock::store::SetAccountRunsInBackground(scratch.Db(), shell.Account(0), false);
    shell.Main().BackgroundRunChanged(shell.Account(0), false);
    Pause(3s);

    // 4. A fresh picture of every hidden tab every three seconds.
    std::vector<double> picture_ms;
    const auto take_pictures = [&] {
      for (int i = 0; i < 7; ++i) {
        auto& tab = shell.Tab(i);
        const auto start = Clock::now();
        tab.WebControl().SaveWebToPicSmall(tab.TabHandle());
        picture_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    };
    const Measured pictures = Measure(program, ids, server, seconds, take_pictures, 3s);
    std::printf(
        "4. the same eight, a picture of each hidden tab every 3 s: %.1f s (%s), a picture %.0f ms "
        "(median of %zu)\n",
        pictures.cpu, Parts(pictures).c_str(), picture_ms.empty() ? 0.0 : playdock::bench::Median(picture_ms),
        picture_ms.size());
    PrintRates(pictures, ids);

    // 5. The overview grid over the eight, refreshing its pictures, against the grid hidden.
    playdock::shell::TabOverview& overview = shell.Main().Overview();
    overview.SetSnapshotFolder(fs::path(PLAYDOCK_APP_DIR) / "WebImage");  // where the hosts write
    Pause(2s);
    const long resident_hidden = ResidentKb();
    const Measured no_grid = Measure(program, ids, server, seconds);
    overview.spSC9Click();
    Pause(5s);  // every cell has had a picture of its own
    const Measured grid = Measure(program, ids, server, seconds);
    const long resident_grid = ResidentKb();
    std::size_t held = 0;
    for (std::size_t i = 0; i < 9; ++i) {
      if (const auto picture = overview.GridCell(i).Picture()) {
        held += static_cast<std::size_t>(picture->get_rowstride()) *
                static_cast<std::size_t>(picture->get_height());
      }
    }
    overview.Grid().hide();
    const double shell_hidden = no_grid.parts.contains("shell") ? no_grid.parts.at("shell") : 0.0;
    const double shell_grid = grid.parts.contains("shell") ? grid.parts.at("shell") : 0.0;
    const double refresh_share = (shell_grid - shell_hidden) / grid.seconds;
    std::printf(
        "5. the eight in the overview grid, refreshing: %.1f s (%s) against %.1f s (%s) with it hidden; "
        "the shell's resident memory %.1f MB against %.1f MB\n",
        grid.cpu, Parts(grid).c_str(), no_grid.cpu, Parts(no_grid).c_str(),
        static_cast<double>(resident_grid) / 1024.0, static_cast<double>(resident_hidden) / 1024.0);
    PrintRates(grid, ids);
    shell.CloseAll();

    const double shown_rate = eight.rates.at(ids.back());
    std::printf("\nfigures:\n");
    std::printf("  eight accounts / one alone, processor time: %.2f (target <= 1.2: %s)\n",
                eight.cpu / one.cpu, Verdict(eight.cpu <= 1.2 * one.cpu));
    std::printf("  the shown tab among eight: %.1f frames/s (target >= 55: %s)\n", shown_rate,
                Verdict(shown_rate >= 55));
    std::printf("  hidden tabs: at most %.1f frames/s (target <= 1: %s)\n", Highest(eight, hidden),
                Verdict(Highest(eight, hidden) <= 1));
    std::printf(
        "  the account running in the background, hidden: %.1f frames/s (target: its full rate, >= 55: %s)\n",
        background.rates.at(ids.front()), Verdict(background.rates.at(ids.front()) >= 55));
    std::printf(
        "  one page alone / bare view set alike, processor time: %.2f (target <= 1.2: %s); / bare view "
        "with the engine's defaults: %.2f\n",
        one.cpu / bare_alike.cpu, Verdict(one.cpu <= 1.2 * bare_alike.cpu), one.cpu / bare_default.cpu);
    std::printf(
        "  pictures of the hidden tabs every 3 s: %.2f of the eight's processor time, hidden tabs at most "
        "%.1f frames/s\n",
        pictures.cpu / eight.cpu, Highest(pictures, hidden));
    std::printf("  the grid's refresh in the shell: %.1f %% of one core (target < 5 %%: %s)\n",
                refresh_share * 100, Verdict(refresh_share < 0.05));
    std::printf("  pictures the grid's cells hold: %.2f MB (target < 20 MB: %s)\n",
                static_cast<double>(held) / 1048576.0, Verdict(held < 20u * 1048576u));
    std::printf("  all processes, grid refreshing / grid hidden: %.2f\n", grid.cpu / no_grid.cpu);
  }
  fs::remove_all(work);
  return 0;
}
