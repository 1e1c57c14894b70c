// Opening pages in browser hosts, against bare web view processes doing the same, in the same run:
//   1. one account: time from the open (the client starts or takes a host) to the top document's
//      completion, cold (a host started for the open) and with a spare host ready;
//   2. memory (PSS) of the host's process tree once the page is shown, per process, with the host
//      launcher that forked the host (it serves every host of the shell, and shares their pages);
//   3. eight accounts opened in quick succession through the shell's open path (profile redirection,
//      host, browser, navigation, with the spare kept as the shell keeps it): time until all eight pages
//      are complete and their total PSS, against eight bare views started together; with how long each
//      call of each open held the caller, and when the last open returned.
// With each sample, the processor time its processes spent (user and system, per part): on a machine
// whose cores the eight opens keep busy, that, not the order of the starts, bounds the time.
// Every sample starts on a quiet machine: the processes of the sample before have all ended. Medians and
// ratios are printed. Run under an X display (xvfb-run).
//   host_open_bench [ROUNDS]
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/process_times.h"
#include "host/client/host_launcher.h"
#include "host/client/spare_host.h"
#include "host/client/web_control_client.h"
#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/user_registry.h"
#include "startup/profile.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Pause(std::chrono::milliseconds time) {
  playdock::platform::IterateUntil([] { return false; }, time);
}

using playdock::bench::Tree;

// PSS by the part a process plays: "ui" (the host, or the bare view's own process), "web", "network",
// and "launcher" (the host launcher, counted once for all the hosts it forked).
using Breakdown = std::map<std::string, long>;

using playdock::bench::PartOf;

long PssKib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Pss:", 0) == 0) {
      return std::stol(line.substr(4));
    }
  }
  return 0;
}

void AddPss(pid_t root, Breakdown& parts) {
  for (const pid_t pid : Tree(root)) {
    parts[PartOf(pid)] += PssKib(pid);
  }
}

// Processor time (user and system, ms) spent so far by each part of the tree, with what the ended
// children of a process left to it.
void AddCpu(pid_t root, Breakdown& parts) {
  for (const pid_t pid : Tree(root)) {
    if (const auto seconds = playdock::bench::CpuSeconds(pid, true)) {
      parts[PartOf(pid)] += static_cast<long>(*seconds * 1000.0);
    }
  }
}

// The launcher's memory is the shell's, shared by all its hosts: it counts once per sample.
void AddLauncherPss(Breakdown& parts) {
  if (const pid_t launcher = playdock::host::HostLauncher::ForProcess().Pid(); launcher != 0) {
    parts["launcher"] += PssKib(launcher);
  }
}

long Total(const Breakdown& parts) {
  long total = 0;
  for (const auto& [part, kib] : parts) {
    total += kib;
  }
  return total;
}

// A process's tree ends with it only eventually: its engine processes notice the end of their parent a
// moment later. A sample taken while they still end is disturbed by them.
void WaitUntilEnded(const std::vector<pid_t>& pids) {
  playdock::platform::IterateUntil(
      [&] { return std::none_of(pids.begin(), pids.end(), playdock::platform::IsRunning); }, 10s);
}

struct Sample {
  double ms = 0;
  Breakdown pss;
  // Eight accounts in hosts: when the last open returned. The shell's open path waits for its host, so
  // the opens follow one another; this part cannot overlap.
  double opened_ms = 0;
  // Processor time of the page's processes, up to the memory measurement.
  Breakdown cpu_ms;
};

// A window with one tab of the size of a game page, as the shell has.
class TabWindow {
 public:
  TabWindow() : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), socket_(gtk_socket_new()) {
    gtk_widget_set_size_request(socket_, 800, 600);
    gtk_container_add(GTK_CONTAINER(window_), socket_);
    gtk_widget_show_all(window_);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  ~TabWindow() { gtk_widget_destroy(window_); }
  TabWindow(const TabWindow&) = delete;
  TabWindow& operator=(const TabWindow&) = delete;
  std::int32_t Tab() const { return static_cast<std::int32_t>(gtk_socket_get_id(GTK_SOCKET(socket_))); }

 private:
  GtkWidget* window_;
  GtkWidget* socket_;
};

// One account's page in a host of its own, opened the way the shell opens it.
class HostPage {
 public:
  HostPage(playdock::startup::ProfileRedirection& profiles, const std::string& profile,
           const std::string& url)
      : client_(std::make_unique<playdock::host::WebControlClient>()) {
    client_->OnDocumentComplete = [this](bool top, const std::string&, std::int32_t) {
      complete_ = complete_ || top;
    };
    const auto start = Clock::now();
    {
      const playdock::startup::ProfileScope scope = profiles.Enter(profile);
      client_->Connect();
      steps_.connect = MsSince(start);
      client_->CreateWeb(window_.Tab());
      steps_.create = MsSince(start) - steps_.connect;
    }
    client_->Navigate(window_.Tab(), url, "");
    steps_.navigate = MsSince(start) - steps_.connect - steps_.create;
  }
  // How long each call of the open held the caller.
  struct Steps {
    double connect = 0;
    double create = 0;
    double navigate = 0;
  };
  const Steps& OpenSteps() const { return steps_; }
  bool Complete() const { return complete_; }
  pid_t Pid() const { return client_->HostPid(); }
  // Ends the host and waits until every process of it has ended.
  void Close() {
    const std::vector<pid_t> tree = Tree(client_->HostPid());
    client_.reset();
    WaitUntilEnded(tree);
  }

 private:
  TabWindow window_;
  std::unique_ptr<playdock::host::WebControlClient> client_;
  bool complete_ = false;
  Steps steps_;
};

class BarePage {
 public:
  BarePage(const fs::path& bare, const std::string& url, const fs::path& profile) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
      std::exit(1);
    }
    child_.emplace(playdock::platform::ChildProcess::Spawn(
        {.argv = {bare.string(), url, profile.string()}, .descriptors = {{out[1], 1}}}));
    close(out[1]);
    out_ = out[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    // The view's word is read as it comes, so its time is not that of the next look at the pipe.
    watch_ = g_unix_fd_add(
        out_, G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
          auto* page = static_cast<BarePage*>(data);
          if (!page->Complete()) {
            return G_SOURCE_CONTINUE;
          }
          page->watch_ = 0;
          return G_SOURCE_REMOVE;
        },
        this);
  }
  ~BarePage() {
    if (child_) {
      Close();
    }
  }
  BarePage(const BarePage&) = delete;
  BarePage& operator=(const BarePage&) = delete;

  // True once the view has said "loaded".
  bool Complete() {
    char c = 0;
    ssize_t got = 0;
    while (!complete_ && (got = read(out_, &c, 1)) == 1) {
      complete_ = c == '\n';
    }
    // A view that ended without its word will not say it any more.
    return complete_ || got == 0;
  }
  pid_t Pid() const { return child_->Pid(); }
  void Close() {
    const std::vector<pid_t> tree = Tree(child_->Pid());
    if (watch_ != 0) {
      g_source_remove(watch_);
      watch_ = 0;
    }
    kill(child_->Pid(), SIGTERM);
    child_->Wait();
    child_.reset();
    close(out_);
    WaitUntilEnded(tree);
  }

 private:
  std::optional<playdock::platform::ChildProcess> child_;
  int out_ = -1;
  guint watch_ = 0;
  bool complete_ = false;
};

struct Setup {
  fs::path work;
  fs::path bare;
  std::string url;
  playdock::startup::ProfileRedirection* profiles;
};

int profile_count = 0;
std::string NewProfile() { return "VelkorCache\\bench" + std::to_string(++profile_count); }

// Lets the spare start and finish its warm-up before an open that is to find it ready.
void LetTheSpareStart() {
  playdock::host::SpareHost::ForProcess().Keep(0);  // no shell window here
  Pause(playdock::host::SpareHost::kRest + 3s);
}

Sample OpenInHost(const Setup& setup, bool spare) {
  if (spare) {
    LetTheSpareStart();
  }
  const auto start = Clock::now();
  HostPage page(*setup.profiles, NewProfile(), setup.url);
  playdock::platform::IterateUntil([&] { return page.Complete(); }, 30s);
  Sample sample{MsSince(start), {}};
  // Nothing else runs while the page's memory settles: the next spare waits.
  playdock::host::SpareHost::ForProcess().Discard();
  Pause(1500ms);
  AddPss(page.Pid(), sample.pss);
  AddLauncherPss(sample.pss);
  AddCpu(page.Pid(), sample.cpu_ms);
  page.Close();
  return sample;
}

Sample OpenBare(const Setup& setup) {
  const auto start = Clock::now();
  BarePage page(setup.bare, setup.url, setup.work / NewProfile());
  playdock::platform::IterateUntil([&] { return page.Complete(); }, 30s);
  Sample sample{MsSince(start), {}};
  Pause(1500ms);
  AddPss(page.Pid(), sample.pss);
  AddCpu(page.Pid(), sample.cpu_ms);
  page.Close();
  return sample;
}

constexpr int kAccounts = 8;

// Time until every page is complete; their memory once it has settled (with no spare starting meanwhile);
// then every page is closed.
template <typename Page>
Sample WhenAllComplete(Clock::time_point start, std::vector<std::unique_ptr<Page>>& pages) {
  playdock::platform::IterateUntil(
      [&] {
        return std::all_of(pages.begin(), pages.end(), [](const auto& page) { return page->Complete(); });
      },
      60s);
  Sample sample{MsSince(start), {}};
  playdock::host::SpareHost::ForProcess().Discard();
  Pause(3s);
  for (const auto& page : pages) {
    AddPss(page->Pid(), sample.pss);
    AddCpu(page->Pid(), sample.cpu_ms);
  }
  if constexpr (std::is_same_v<Page, HostPage>) {
    AddLauncherPss(sample.pss);
  }
  for (const auto& page : pages) {
    page->Close();
  }
  return sample;
}

Sample OpenEightInHosts(const Setup& setup) {
  LetTheSpareStart();
  const auto start = Clock::now();
  std::vector<std::unique_ptr<HostPage>> pages;
  for (int i = 0; i < kAccounts; ++i) {
    pages.push_back(std::make_unique<HostPage>(*setup.profiles, NewProfile(), setup.url));
    // The shell's main loop runs between two opens (the person clicks the next account).
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  const double opened = MsSince(start);
  std::printf("  the opens held the caller (Connect / CreateWeb / Navigate, ms):");
  for (const auto& page : pages) {
    std::printf(" %.0f/%.0f/%.0f", page->OpenSteps().connect, page->OpenSteps().create,
                page->OpenSteps().navigate);
  }
  std::printf("\n");
  Sample sample = WhenAllComplete(start, pages);
  sample.opened_ms = opened;
  return sample;
}

Sample OpenEightBare(const Setup& setup) {
  const auto start = Clock::now();
  std::vector<std::unique_ptr<BarePage>> pages;
  for (int i = 0; i < kAccounts; ++i) {
    pages.push_back(std::make_unique<BarePage>(setup.bare, setup.url, setup.work / NewProfile()));
  }
  return WhenAllComplete(start, pages);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The medians of a series of samples: time, total memory and the memory of each part.
struct Series {
  std::vector<Sample> samples;

  // The median over the samples of one figure of a sample.
  template <typename Figure>
  double MedianOf(Figure figure) const {
    std::vector<double> values;
    for (const auto& s : samples) {
      values.push_back(static_cast<double>(figure(s)));
    }
    return Median(values);
  }
  // One part of a breakdown, or its total when `part` is empty.
  static long PartOrTotal(const Breakdown& parts, const std::string& part) {
    const auto found = parts.find(part);
    return part.empty() ? Total(parts) : found == parts.end() ? 0 : found->second;
  }

  double Ms() const {
    return MedianOf([](const Sample& s) { return s.ms; });
  }
  double OpenedMs() const {
    return MedianOf([](const Sample& s) { return s.opened_ms; });
  }
  double CpuMs(const std::string& part = {}) const {
    return MedianOf([&](const Sample& s) { return PartOrTotal(s.cpu_ms, part); });
  }
  double Kib(const std::string& part = {}) const {
    return MedianOf([&](const Sample& s) { return PartOrTotal(s.pss, part); });
  }
  // "ui …, web …, network …", each part's median as `unit` shows it.
  static std::string ByPart(const std::function<std::string(const std::string&)>& unit) {
    std::string text;
    for (const char* part : {"ui", "web", "network", "launcher"}) {
      text += std::string(text.empty() ? "" : ", ") + part + " " + unit(part);
    }
    return text;
  }
  std::string CpuParts() const {
    return ByPart([this](const std::string& part) { return std::to_string(static_cast<long>(CpuMs(part))); });
  }
  std::string Parts() const {
    return ByPart([this](const std::string& part) {
      return std::to_string(static_cast<long>(Kib(part) / 1024)) + " MB";
    });
  }
};

void PrintRound(const char* what, const Sample& sample) {
  std::printf("  %-22s %6.0f ms %7ld KiB cpu %5.0f ms (", what, sample.ms, Total(sample.pss),
              static_cast<double>(Total(sample.cpu_ms)));
  for (const auto& [part, kib] : sample.pss) {
    std::printf(" %s %ld", part.c_str(), kib);
  }
  std::printf(" )");
  if (sample.opened_ms > 0) {
    std::printf(", the last open returned after %.0f ms", sample.opened_ms);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(&argc, &argv) == FALSE) {
    std::cerr << "host_open_bench needs an X display\n";
    return 1;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const fs::path work = fs::temp_directory_path() / ("playdock-bench-" + std::to_string(getpid()));
  fs::create_directories(work / "home");
  // Profiles, registry and prompts of the bench's own, gone at the end.
  setenv("HOME", (work / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (work / "home" / "data").c_str(), 1);
  setenv("PLAYDOCK_REGISTRY", (work / "registry.json").c_str(), 1);
  setenv("PLAYDOCK_PROMPT_LOG", (work / "prompts.jsonl").c_str(), 1);
  auto registry = playdock::platform::UserRegistry::ForCurrentUser();
  playdock::platform::RegisterLocalServer(registry, playdock::host::WebControlClass(),
                                          (fs::path(PLAYDOCK_APP_DIR) / "playdock").string());
  playdock::startup::ProfileRedirection profiles(registry);

  // A local page of some substance: text, a table and a styled block.
  const fs::path page = work / "page.html";
  {
    std::ofstream html(page);
    html << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>bench</title>"
            "<style>body{font-family:sans-serif}td{border:1px solid #ccc;padding:4px}</style></head><body>";
    html << "<h1>星辰战纪</h1><table>";
    for (int row = 0; row < 200; ++row) {
      html << "<tr><td>" << row << "</td><td>服务器 " << row << "</td><td>正常</td></tr>";
    }
    html << "</table></body></html>";
  }
  const Setup setup{work, here / "bare_webview", "file://" + page.string(), &profiles};

  Series cold, spare, bare;
  for (int round = 0; round < rounds; ++round) {
    std::printf("round %d\n", round + 1);
    cold.samples.push_back(OpenInHost(setup, false));
    PrintRound("host, started for it", cold.samples.back());
    spare.samples.push_back(OpenInHost(setup, true));
    PrintRound("host, spare ready", spare.samples.back());
    bare.samples.push_back(OpenBare(setup));
    PrintRound("bare view", bare.samples.back());
  }
  Series eight_hosts, eight_bare;
  for (int round = 0; round < std::max(1, rounds / 2); ++round) {
    eight_hosts.samples.push_back(OpenEightInHosts(setup));
    PrintRound("8 accounts, hosts", eight_hosts.samples.back());
    eight_bare.samples.push_back(OpenEightBare(setup));
    PrintRound("8 bare views", eight_bare.samples.back());
  }

  std::printf("\n1. one account, open to completion (medians of %d):\n", rounds);
  std::printf("   spare ready %.0f ms, host started for it %.0f ms, bare view %.0f ms\n", spare.Ms(),
              cold.Ms(), bare.Ms());
  std::printf("   ratio spare/bare %.2f (target <= 0.60), started-for-it/bare %.2f\n", spare.Ms() / bare.Ms(),
              cold.Ms() / bare.Ms());
  std::printf("   processor time of the page's processes: host started for it %.0f ms (%s),\n", cold.CpuMs(),
              cold.CpuParts().c_str());
  std::printf("   bare view %.0f ms (%s)\n", bare.CpuMs(), bare.CpuParts().c_str());
  std::printf("2. memory (PSS) of one page's processes:\n");
  std::printf("   host %.0f MB (%s)\n", cold.Kib() / 1024, cold.Parts().c_str());
  std::printf("   bare %.0f MB (%s)\n", bare.Kib() / 1024, bare.Parts().c_str());
  std::printf("   ratio %.2f (target <= 0.80; 120 MB per account would be %.2f)\n", cold.Kib() / bare.Kib(),
              120.0 * 1024 / bare.Kib());
  std::printf("3. eight accounts in quick succession (medians of %zu):\n", eight_hosts.samples.size());
  std::printf("   hosts %.0f ms %.0f MB, bare views %.0f ms %.0f MB\n", eight_hosts.Ms(),
              eight_hosts.Kib() / 1024, eight_bare.Ms(), eight_bare.Kib() / 1024);
  std::printf("   ratio time %.2f, memory %.2f (target <= 0.80 each)\n", eight_hosts.Ms() / eight_bare.Ms(),
              eight_hosts.Kib() / eight_bare.Kib());
  std::printf("   processor time: hosts %.0f ms (%s), bare views %.0f ms (%s): %.2f\n", eight_hosts.CpuMs(),
              eight_hosts.CpuParts().c_str(), eight_bare.CpuMs(), eight_bare.CpuParts().c_str(),
              eight_hosts.CpuMs() / eight_bare.CpuMs());
  std::printf(
      "   the eight opens, one after another, returned after %.0f ms (%.2f of the bare views' time)\n",
      eight_hosts.OpenedMs(), eight_hosts.OpenedMs() / eight_bare.Ms());
  fs::remove_all(work);
  return 0;
}
