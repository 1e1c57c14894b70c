#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

typedef struct _SoupCookie SoupCookie;

namespace playdock::host {

// One cookie without an expiry, as it is kept: what the engine needs to send it again.
struct KeptCookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  bool secure = false;
  bool http_only = false;
  int same_site = 0;  // SoupSameSitePolicy
  bool operator==(const KeptCookie&) const = default;
};

// The file's text of these cookies and back; a text that cannot be read gives none.
std::string KeptCookiesText(const std::vector<KeptCookie>& cookies);
std::vector<KeptCookie> ParseKeptCookies(const std::string& text);
// The engine's cookies that have no expiry (those that end with a browser's session), in order.
std::vector<KeptCookie> SessionCookiesOf(GList* soup_cookies);

// An account's session cookies kept with its profile, as a browser's session restore keeps them. The
// engine holds cookies without an expiry only in its network process, so a login by such a cookie (most
// game sites') would end with the host, a crash of the shell or of that process. They are written to the
// profile folder (private like the rest) whenever the engine's cookies change, and put back into the
// engine before the account's first page loads, and again whenever its network process starts anew.
class SessionCookies {
 public:
  // The file of a profile folder that keeps them.
  static constexpr const char* kFileName = "session-cookies.json";

  SessionCookies(WebKitCookieManager* manager, std::filesystem::path file);
  ~SessionCookies();
  SessionCookies(const SessionCookies&) = delete;
  SessionCookies& operator=(const SessionCookies&) = delete;

  // Puts the kept cookies back into the engine and waits (serving the main loop, at most `limit`) until
  // it has them all, so that the first request carries them.
  void Restore(std::chrono::milliseconds limit);
  // Looks for the engine's network process among this process's children and watches it: once it has
  // ended, the kept cookies go into the one the engine starts next. Cheap to call at every load.
  void WatchNetworkProcess();
  // Writes a change still waiting to be written, before the process ends (at most `limit`).
  void Flush(std::chrono::milliseconds limit);

 private:
  std::vector<KeptCookie> ReadKept() const;
  // Hands these to the engine; `pending` counts down as each is in.
  void Add(const std::vector<KeptCookie>& cookies, const std::shared_ptr<int>& pending);
  // Runs `run` once, `delay_ms` from now, in place of what `source` was to run.
  void RunLater(guint& source, guint delay_ms, void (SessionCookies::*run)());
  void ReviveLater(guint delay_ms);
  void Revive();
  // Whether the handed-over cookies are in the engine's jar now.
  void Revived(bool answered, const std::vector<KeptCookie>& now);
  // Asks the engine for its jar; `answered` gets its session cookies (none, and false, where the engine
  // did not answer). Nothing is called once the keeper has gone.
  void FetchSessionCookies(void (SessionCookies::*answered)(bool, const std::vector<KeptCookie>&));
  void Changed();
  void Save();
  void Saved(bool answered, const std::vector<KeptCookie>& session);
  void NetworkProcessEnded();

  WebKitCookieManager* manager_;
  std::filesystem::path file_;
  gulong changed_handler_ = 0;
  guint save_source_ = 0;
  bool saving_ = false;
  bool save_again_ = false;
  pid_t network_pid_ = 0;
  pid_t ended_pid_ = 0;
  platform::UniqueFd network_fd_;
  guint network_watch_ = 0;
  // What goes back into the engine's new network process, and how often it was tried.
  std::vector<KeptCookie> reviving_;
  int revive_attempts_ = 0;
  guint revive_source_ = 0;
  GCancellable* cancellable_ = nullptr;
};

}  // namespace playdock::host
