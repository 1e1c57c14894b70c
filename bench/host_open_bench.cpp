// Opening a page in a new browser host, against a bare web view doing the same:
//   time from activation (the client starts a host) to the top document's completion, and
//   memory (PSS) of the host with its engine processes once the page is shown.
// Both open the same local page with a fresh profile, alternately, several rounds; medians and ratios
// are printed. Run under an X display (xvfb-run).
#include <fcntl.h>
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
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "host/web_control_class.h"
#include "host/web_control_client.h"
#include "platform/class_registry.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/shell_folders.h"
#include "platform/user_registry.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The process and all its descendants.
std::vector<pid_t> Tree(pid_t root) {
  std::vector<pid_t> tree = {root};
  for (const pid_t pid : playdock::platform::Descendants(root)) {
    tree.push_back(pid);
  }
  return tree;
}

long PssKiB(pid_t root) {
  long total = 0;
  for (const pid_t pid : Tree(root)) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
      if (line.rfind("Pss:", 0) == 0) {
        total += std::stol(line.substr(4));
      }
    }
  }
  return total;
}

struct Sample {
  double ms;
  long pss_kib;
};

Sample OpenInHost(const std::string& url, const fs::path& profile) {
  auto registry = playdock::platform::UserRegistry::ForCurrentUser();
  const char* key = playdock::platform::kUserShellFolders;
  registry.Write(key, "Cookies", {playdock::platform::RegistryValueType::kString, profile.string()});
  registry.Write(key, "Cache", {playdock::platform::RegistryValueType::kString, profile.string()});

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* socket = gtk_socket_new();
  gtk_widget_set_size_request(socket, 800, 600);
  gtk_container_add(GTK_CONTAINER(window), socket);
  gtk_widget_show_all(window);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  const auto tab = static_cast<std::int32_t>(gtk_socket_get_id(GTK_SOCKET(socket)));

  bool complete = false;
  const auto start = Clock::now();
  auto client = std::make_unique<playdock::host::WebControlClient>();
  client->OnDocumentComplete = [&](bool top, const std::string&, std::int32_t) {
    complete = complete || top;
  };
  client->Connect();
  client->CreateWeb(tab);
  client->Navigate(tab, url, "");
  playdock::platform::IterateUntil(complete);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  playdock::platform::IterateUntil([] { return false; }, std::chrono::milliseconds(1500));  // settle
  const long pss = PssKiB(client->HostPid());
  const pid_t pid = client->HostPid();
  client.reset();
  playdock::platform::IterateUntil([&] { return kill(pid, 0) != 0; }, std::chrono::seconds(5));
  gtk_widget_destroy(window);
  return {ms, pss};
}

Sample OpenBare(const fs::path& bare, const std::string& url, const fs::path& profile) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    std::exit(1);
  }
  const auto start = Clock::now();
  auto child = playdock::platform::ChildProcess::Spawn(
      {.argv = {bare.string(), url, profile.string()}, .descriptors = {{out[1], 1}}});
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') {
    line.push_back(c);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  playdock::platform::IterateUntil([] { return false; }, std::chrono::milliseconds(1500));
  const long pss = PssKiB(child.Pid());
  kill(child.Pid(), SIGTERM);
  child.Wait();
  close(out[0]);
  return {ms, pss};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(&argc, &argv) == FALSE) {
    std::cerr << "host_open_bench needs an X display\n";
    return 1;
  }
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const fs::path program = fs::path(PLAYDOCK_APP_DIR) / "playdock";
  const fs::path bare = here / "bare_webview";
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;

  const fs::path work = fs::temp_directory_path() / ("playdock-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  setenv("PLAYDOCK_REGISTRY", (work / "registry.json").c_str(), 1);
  setenv("PLAYDOCK_PROMPT_LOG", (work / "prompts.jsonl").c_str(), 1);
  auto registry = playdock::platform::UserRegistry::ForCurrentUser();
  playdock::platform::RegisterLocalServer(registry, playdock::host::WebControlClass(), program.string());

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
  const std::string url = "file://" + page.string();

  std::vector<double> host_ms, bare_ms, host_pss, bare_pss;
  for (int round = 0; round < rounds; ++round) {
    const Sample h = OpenInHost(url, work / ("host-profile-" + std::to_string(round)));
    const Sample b = OpenBare(bare, url, work / ("bare-profile-" + std::to_string(round)));
    host_ms.push_back(h.ms);
    bare_ms.push_back(b.ms);
    host_pss.push_back(static_cast<double>(h.pss_kib));
    bare_pss.push_back(static_cast<double>(b.pss_kib));
    std::printf("round %d: host %.0f ms %ld KiB, bare %.0f ms %ld KiB\n", round + 1, h.ms, h.pss_kib, b.ms,
                b.pss_kib);
  }
  std::printf("median open time: host %.0f ms, bare %.0f ms, ratio %.2f (target <= 1.30)\n", Median(host_ms),
              Median(bare_ms), Median(host_ms) / Median(bare_ms));
  std::printf("median memory (PSS): host %.0f KiB, bare %.0f KiB, ratio %.2f (target <= 1.30)\n",
              Median(host_pss), Median(bare_pss), Median(host_pss) / Median(bare_pss));
  fs::remove_all(work);
  return 0;
}
