// What the window benchmarks share: timing, letting the toolkit finish drawing, and a scratch copy of the
// delivered database.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/database.h"

namespace playdock::bench {

// The toolkit on the X display, with gtkmm's wrappers; false (said on standard error) without a display.
inline bool StartToolkit(int& argc, char**& argv, const char* bench) {
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(&argc, &argv) == FALSE) {
    std::fprintf(stderr, "%s needs a display\n", bench);
    return false;
  }
  Gtk::Main::init_gtkmm_internals();
  return true;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the toolkit until it has nothing left to do (layout and drawing included).
inline void Settle() {
  while (Gtk::Main::events_pending()) {
    Gtk::Main::iteration(false);
  }
}

// A copy of the delivered database in a folder of its own, with a private user registry; both go at the end.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    setenv("PLAYDOCK_REGISTRY", (folder_ / "registry.json").c_str(), 1);
    std::filesystem::copy_file(std::filesystem::path(PLAYDOCK_APP_DIR) / "MultOpenApp.dat",
                               folder_ / "MultOpenApp.dat");
    db_.Open(folder_ / "MultOpenApp.dat");
  }
  ~ScratchDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  store::Database& Db() { return db_; }

 private:
  std::filesystem::path folder_;
  store::Database db_;
};

}  // namespace playdock::bench
