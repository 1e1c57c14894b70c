/*
 * Gives each test what a web control host needs: a program folder, user folders, environment
 * variables, a registered server and a GTK window with the shell's caption and class. After SetUp,
 * Connect starts a client and notes its host's pid, AddTab makes the sockets that serve as tabs,
 * and the client's events collect in a HeardEvents on which Open waits. Waiting runs the main
 * loop, so events keep arriving meanwhile. TearDown expects the clients to be gone and waits for
 * their hosts before it destroys the window.
 */
#include "tests/host/host_fixture.h"

#include <gtk/gtkx.h>
#include <signal.h>
#include <stdlib.h>

#include <fstream>

#include "host/contract/shell_window.h"
#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/shell_folders.h"
#include "platform/user_registry.h"
#include "tests/support/program.h"

namespace playdock::testing {

// Completions with is_application false are left out, so a page counts once however many of those
// it reports.
std::size_t HeardEvents::TopCompletions(std::int32_t tab) const {
  return static_cast<std::size_t>(
      std::count_if(documents.begin(), documents.end(),
                    [&](const DocumentEvent& e) { return e.is_application && e.tab == tab; }));
}

void HostTest::SetUp() {
  // A failure here leaves window_ null and skips the test body, but TearDown still runs and has to
  // cope with that.
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests need a display; run them under Xvfb";
  const auto program = program_.Path() / "playdock";
  std::filesystem::copy_file(BuiltProgram("playdock"), program);
  std::filesystem::create_directory(program_.Path() / "WebImage");
  std::filesystem::create_directory(program_.Path() / "Temp");
  // Set before the registry is opened and before a host starts, because a child process inherits
  // the environment as it is at that moment.
  setenv("PLAYDOCK_REGISTRY", (user_.Path() / "registry.json").c_str(), 1);
  setenv("PLAYDOCK_PROMPT_LOG", (user_.Path() / "prompts.jsonl").c_str(), 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  setenv("XDG_DATA_HOME", (user_.Path() / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (user_.Path() / "cache").c_str(), 1);
  std::filesystem::create_directories(user_.Path() / "data");
  std::filesystem::create_directories(user_.Path() / "cache");
  auto registry = platform::UserRegistry::ForCurrentUser();
  platform::RegisterLocalServer(registry, host::WebControlClass(), program.string());

  window_ = std::make_unique<Gtk::Window>();
  window_->set_title(host::kShellWindowCaption);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(window_->gobj(), host::kShellWindowClass, host::kShellWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  box_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  window_->add(*box_);
  window_->move(0, 0);
  window_->show_all();
}

void HostTest::TearDown() {
  // Clients are gone with the test body; their hosts end on their own. Leave none behind.
  for (const pid_t pid : hosts_) {
    if (!WaitFor([&] { return HasEnded(pid); }, std::chrono::seconds(10))) {
      // Does not end the function, so the remaining hosts are still waited for and killed if need
      // be.
      ADD_FAILURE() << "host " << pid << " did not end after its client was released";
      KillHost(pid);
    }
  }
  sockets_.clear();
  window_.reset();
  // Handles what the destroyed widgets left pending. With FALSE the call does not block, and it
  // returns false once nothing is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  unsetenv("PLAYDOCK_REGISTRY");
  unsetenv("PLAYDOCK_PROMPT_LOG");
}

std::int32_t HostTest::AddTab(int width, int height) {
  auto socket = std::make_unique<Gtk::Socket>();
  socket->set_size_request(width, height);
  box_->pack_start(*socket, Gtk::PACK_SHRINK);
  socket->show();
  // The id read below is that of the socket's X window, which exists only once the widget is
  // realized.
  WaitFor([&] { return socket->get_realized(); }, std::chrono::seconds(5));
  const auto id = static_cast<std::int32_t>(socket->get_id());
  sockets_.push_back(std::move(socket));
  return id;
}

// The handlers keep a reference to heard, so it must outlive the returned client.
std::unique_ptr<host::WebControlClient> HostTest::Connect(HeardEvents& heard) {
  auto client = std::make_unique<host::WebControlClient>();
  client->OnDocumentComplete = [&heard](bool is_application, const std::string& url, std::int32_t tab) {
    heard.documents.push_back({is_application, url, tab});
  };
  client->OnProgressChange = [&heard](std::int32_t progress, std::int32_t, std::int32_t tab) {
    heard.progress.emplace_back(progress, tab);
  };
  client->OnStatusTextChange = [&heard](const std::string& text, std::int32_t tab) {
    heard.status_texts.push_back(text);
    heard.statuses.emplace_back(text, tab);
  };
  client->OnPageResponsiveChange = [&heard](bool responsive, std::int32_t tab) {
    heard.responsive.emplace_back(responsive, tab);
  };
  client->OnPageEnded = [&heard](bool crashed, std::int32_t tab) { heard.ended.emplace_back(crashed, tab); };
  // The tab argument is a reference through which the new socket's id goes back to the caller, so
  // the socket has to exist before the handler returns.
  client->OnNewTab = [this, &heard](std::int32_t& tab, std::int32_t) {
    tab = AddTab();
    heard.new_tabs.push_back(tab);
  };
  // Called after the handlers are set, so that no early event is missed.
  client->Connect();
  hosts_.push_back(client->HostPid());
  if (window_) {
    client->Serverhandle(ShellWindow());
  }
  return client;
}

std::int32_t HostTest::ShellWindow() const {
  return window_ ? static_cast<std::int32_t>(gdk_x11_window_get_xid(window_->get_window()->gobj())) : 0;
}

bool HostTest::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return platform::IterateUntil(done, limit);
}

bool HostTest::Open(host::WebControlClient& client, HeardEvents& heard, std::int32_t tab,
                    const std::string& url, const std::string& post_data) {
  // Counted before navigating, so that an earlier page in the same tab is not taken for the new
  // one: with 1 before, it waits for 2. On a timeout the result is false.
  const std::size_t before = heard.TopCompletions(tab);
  client.Navigate(tab, url, post_data);
  return WaitFor([&] { return heard.TopCompletions(tab) > before; });
}

void HostTest::SetProfile(const std::filesystem::path& folder) {
  auto registry = platform::UserRegistry::ForCurrentUser();
  const platform::RegistryValue value{platform::RegistryValueType::kString, folder.string()};
  registry.Write(platform::kUserShellFolders, platform::kCookiesValue, value);
  registry.Write(platform::kUserShellFolders, platform::kCacheValue, value);
}

// SIGKILL cannot be caught, so the host gets no chance to tidy up.
void HostTest::KillHost(pid_t pid) { kill(pid, SIGKILL); }

bool HostTest::HasEnded(pid_t pid) { return !platform::IsRunning(pid); }

std::pair<int, int> BmpSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[54] = {};
  // The first 54 bytes are the file header (14) and the info header (40). Offset 28 holds the bits
  // per pixel; a short file or any depth but 24 gives {0, 0}.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M' ||
      header[28] != 24) {
    return {0, 0};
  }
  auto read32 = [&](int at) {
    return static_cast<int>(header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) |
                            (header[at + 3] << 24));
  };
  // Width and height are stored lowest byte first: 20 03 00 00 reads as 0x320, which is 800.
  return {read32(18), read32(22)};
}

}  // namespace playdock::testing
