#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

namespace playdock::shell {

// The shell's own browsing, apart from every account's: the hidden browser that loads the maker's start
// page at start, and what it keeps (cookies, caches, storage) in folders of its own, which the user can
// clear. Account profiles are never touched by it.
class ShellWeb {
 public:
  // `data_folder` and `cache_folder` hold the shell's own browsing data.
  ShellWeb(const std::string& data_folder, const std::string& cache_folder);
  ~ShellWeb();
  ShellWeb(const ShellWeb&) = delete;
  ShellWeb& operator=(const ShellWeb&) = delete;

  // The shell's folders for it: below the user's data and cache folders.
  static std::string DefaultDataFolder();
  static std::string DefaultCacheFolder();

  // Loads the page into the hidden browser and waits, serving the main loop, until it has loaded or the
  // time is up. False when it did not finish in time (the start goes on regardless).
  bool LoadStartPage(const std::string& address, std::chrono::milliseconds limit);

  // Clears everything the shell's own browsing keeps. `done` runs on the main thread once the engine has
  // finished; several clearings may run at once.
  void ClearBrowsingData(std::function<void()> done);

  WebKitWebContext* Context() const { return context_; }
  WebKitWebView* wbU() const { return view_; }

 private:
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
};

}  // namespace playdock::shell
