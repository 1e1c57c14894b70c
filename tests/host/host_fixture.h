#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/socket.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/client/web_control_client.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {

struct DocumentEvent {
  bool is_application;
  std::string url;
  std::int32_t tab;
};

// What a client component heard from its host.
struct HeardEvents {
  std::vector<DocumentEvent> documents;
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;  // (Progress, tab)
  std::vector<std::string> status_texts;
  std::vector<std::pair<std::string, std::int32_t>> statuses;  // (Text, tab)
  std::vector<std::int32_t> new_tabs;                          // the handles the shell answered with
  std::vector<std::pair<bool, std::int32_t>> responsive;       // (Responsive, tab)
  std::vector<std::pair<bool, std::int32_t>> ended;            // (Crashed, tab)

  std::size_t TopCompletions(std::int32_t tab) const;
};

// Stands in for the shell: a real window of the shell's class and caption with one socket per tab, a
// private program folder holding a copy of the program (hosts write their pictures beside it), and a
// private user registry in which that copy is registered as the host server.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new tab window; returns its handle.
  std::int32_t AddTab(int width = 800, int height = 600);
  // A connected client whose events are recorded and whose new-window requests get new tabs. The
  // stand-in window is announced as the shell's window while it exists.
  std::unique_ptr<host::WebControlClient> Connect(HeardEvents& heard);
  // The stand-in's handle, 0 once it has gone.
  std::int32_t ShellWindow() const;

  // Serves the main loop until `done` or the limit.
  static bool WaitFor(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Navigates and waits for the top document of that tab to complete.
  static bool Open(host::WebControlClient& client, HeardEvents& heard, std::int32_t tab,
                   const std::string& url, const std::string& post_data = {});

  std::filesystem::path ProgramFolder() const { return program_.Path(); }
  // The private user's folder: its registry file, its prompt log, and its data and cache folders
  // ($XDG_DATA_HOME, $XDG_CACHE_HOME).
  const std::filesystem::path& UserFolder() const { return user_.Path(); }
  void SetProfile(const std::filesystem::path& folder);

  // Ends a host at once, as a crash would.
  static void KillHost(pid_t pid);
  // True once the process has ended (gone, or a zombie nobody reaped yet).
  static bool HasEnded(pid_t pid);

  std::unique_ptr<Gtk::Window> window_;
  Gtk::Box* box_ = nullptr;
  std::vector<std::unique_ptr<Gtk::Socket>> sockets_;

 private:
  std::vector<pid_t> hosts_;
  TempDir program_;
  TempDir user_;
};

// A BMP file's width and height; (0, 0) when it is not one.
std::pair<int, int> BmpSize(const std::filesystem::path& file);

}  // namespace playdock::testing
