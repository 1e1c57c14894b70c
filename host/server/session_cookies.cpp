#include "host/server/session_cookies.h"

#include <glib-unix.h>
#include <libsoup/soup.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/file_ops.h"
#include "platform/glib_ptr.h"
#include "platform/main_loop.h"

namespace playdock::host {
namespace {

// A run of changes (a login sets several cookies at once) is written once, a moment after the last.
constexpr guint kSaveDelayMs = 250;
constexpr const char* kNetworkProcessName = "WebKitNetworkProcess";
// After the network process ended: looked for every so often until the engine runs a new one (for five
// minutes at most), and the kept cookies handed over until it has them.
constexpr guint kReviveDelayMs = 200;
constexpr guint kReviveCheckMs = 1000;
constexpr int kHandOverAttempts = 20;
constexpr int kReviveAttempts = 1500;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The engine's network process among this process's children; 0 for none yet.
// One that ended and is not reaped yet is passed over: `ended` is the one last seen to end.
pid_t FindNetworkProcess(pid_t ended) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream children(task.path() / "children");
    pid_t pid = 0;
    while (children >> pid) {
      if (pid == ended) {
        continue;
      }
      std::error_code ignored;
      const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored);
      if (exe.filename() == kNetworkProcessName) {
        return pid;
      }
    }
  }
  return 0;
}

}  // namespace

std::string KeptCookiesText(const std::vector<KeptCookie>& cookies) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& cookie : cookies) {
    list.push_back({{"name", cookie.name},
                    {"value", cookie.value},
                    {"domain", cookie.domain},
                    {"path", cookie.path},
                    {"secure", cookie.secure},
                    {"httpOnly", cookie.http_only},
                    {"sameSite", cookie.same_site}});
  }
  return list.dump();
}

std::vector<KeptCookie> ParseKeptCookies(const std::string& text) {
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  std::vector<KeptCookie> cookies;
  if (!list.is_array()) {
    return cookies;
  }
  for (const auto& row : list) {
    if (!row.is_object() || !row.contains("name") || !row["name"].is_string() || !row.contains("domain") ||
        !row["domain"].is_string() || row["domain"].get<std::string>().empty()) {
      continue;
    }
    const auto text_of = [&](const char* key) {
      return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
    };
    const auto flag_of = [&](const char* key) {
      return row.contains(key) && row[key].is_boolean() && row[key].get<bool>();
    };
    KeptCookie cookie{text_of("name"),
                      text_of("value"),
                      text_of("domain"),
                      text_of("path"),
                      flag_of("secure"),
                      flag_of("httpOnly"),
                      0};
    if (row.contains("sameSite") && row["sameSite"].is_number_integer()) {
      const int policy = row["sameSite"].get<int>();
      cookie.same_site = policy >= SOUP_SAME_SITE_POLICY_NONE && policy <= SOUP_SAME_SITE_POLICY_STRICT
                             ? policy
                             : SOUP_SAME_SITE_POLICY_LAX;
    }
    if (cookie.path.empty()) {
      cookie.path = "/";
    }
    cookies.push_back(std::move(cookie));
  }
  return cookies;
}

std::vector<KeptCookie> SessionCookiesOf(GList* soup_cookies) {
  std::vector<KeptCookie> cookies;
  for (GList* item = soup_cookies; item != nullptr; item = item->next) {
    auto* cookie = static_cast<SoupCookie*>(item->data);
    if (soup_cookie_get_expires(cookie) != nullptr) {
      continue;  // kept by the engine itself, or ended
    }
    const char* path = soup_cookie_get_path(cookie);
    cookies.push_back({soup_cookie_get_name(cookie), soup_cookie_get_value(cookie),
                       soup_cookie_get_domain(cookie), path != nullptr ? path : "/",
                       soup_cookie_get_secure(cookie) != FALSE, soup_cookie_get_http_only(cookie) != FALSE,
                       static_cast<int>(soup_cookie_get_same_site_policy(cookie))});
  }
  return cookies;
}

SessionCookies::SessionCookies(WebKitCookieManager* manager, std::filesystem::path file)
    : manager_(manager), file_(std::move(file)), cancellable_(g_cancellable_new()) {
  changed_handler_ = g_signal_connect(
      manager_, "changed",
      G_CALLBACK(+[](WebKitCookieManager*, gpointer data) { static_cast<SessionCookies*>(data)->Changed(); }),
      this);
}

SessionCookies::~SessionCookies() {
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  g_signal_handler_disconnect(manager_, changed_handler_);
  if (save_source_ != 0) {
    g_source_remove(save_source_);
  }
  if (network_watch_ != 0) {
    g_source_remove(network_watch_);
  }
  if (revive_source_ != 0) {
    g_source_remove(revive_source_);
  }
}

std::vector<KeptCookie> SessionCookies::ReadKept() const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file_, error))) {
    return {};  // none kept, or something that is no file of ours
  }
  return ParseKeptCookies(ReadAll(file_));
}

void SessionCookies::Add(const std::vector<KeptCookie>& cookies, const std::shared_ptr<int>& pending) {
  *pending += static_cast<int>(cookies.size());
  for (const auto& cookie : cookies) {
    SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                       cookie.path.c_str(), -1);
    soup_cookie_set_secure(soup, cookie.secure);
    soup_cookie_set_http_only(soup, cookie.http_only);
    soup_cookie_set_same_site_policy(soup, static_cast<SoupSameSitePolicy>(cookie.same_site));
    webkit_cookie_manager_add_cookie(
        manager_, soup, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<int>> count(static_cast<std::shared_ptr<int>*>(data));
          webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
          --**count;
        },
        new std::shared_ptr<int>(pending));
    soup_cookie_free(soup);
  }
}

void SessionCookies::Restore(std::chrono::milliseconds limit) {
  const auto pending = std::make_shared<int>(0);
  Add(ReadKept(), pending);
  platform::IterateUntil([&] { return *pending <= 0; }, limit);
}

void SessionCookies::WatchNetworkProcess() {
  if (network_watch_ != 0) {
    return;
  }
  const pid_t pid = FindNetworkProcess(ended_pid_);
  if (pid == 0) {
    return;
  }
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    return;
  }
  network_pid_ = pid;
  network_fd_.Reset(fd);
  network_watch_ = g_unix_fd_add(
      network_fd_.Get(), G_IO_IN,
      [](gint, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<SessionCookies*>(data);
        self->network_watch_ = 0;
        self->NetworkProcessEnded();
        return G_SOURCE_REMOVE;
      },
      this);
}

void SessionCookies::Flush(std::chrono::milliseconds limit) {
  if (save_source_ == 0 && !saving_) {
    return;
  }
  if (save_source_ != 0) {
    g_source_remove(save_source_);
    save_source_ = 0;
    Save();
  }
  platform::IterateUntil([&] { return !saving_; }, limit);
}

void SessionCookies::NetworkProcessEnded() {
  network_fd_.Reset();
  ended_pid_ = network_pid_;
  network_pid_ = 0;
  // The engine starts a new one for the next request, with the persistent cookies alone. The kept ones
  // go into that one once it runs: cookies handed over before go to no process, and handing them over
  // while the engine is still starting it has left the pages without any. Meanwhile the jar without them
  // is no change to keep.
  reviving_ = ReadKept();
  revive_attempts_ = 0;
  ReviveLater(kReviveDelayMs);
}

void SessionCookies::RunLater(guint& source, guint delay_ms, void (SessionCookies::*run)()) {
  if (source != 0) {
    g_source_remove(source);
  }
  struct Later {
    SessionCookies* self;
    guint* source;
    void (SessionCookies::*run)();
  };
  source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, delay_ms,
      [](gpointer data) -> gboolean {
        const auto* later = static_cast<const Later*>(data);
        *later->source = 0;
        (later->self->*later->run)();
        return G_SOURCE_REMOVE;
      },
      new Later{this, &source, run}, [](gpointer data) { delete static_cast<Later*>(data); });
}

void SessionCookies::ReviveLater(guint delay_ms) {
  RunLater(revive_source_, delay_ms, &SessionCookies::Revive);
}

void SessionCookies::Revive() {
  if (network_watch_ == 0) {
    WatchNetworkProcess();
    if (network_watch_ == 0) {
      // Not started yet: the engine starts it with the next request of a page.
      if (++revive_attempts_ < kReviveAttempts) {
        ReviveLater(kReviveDelayMs);
      } else {
        reviving_.clear();
      }
      return;
    }
    revive_attempts_ = 0;
  }
  if (reviving_.empty()) {
    return;
  }
  if (++revive_attempts_ > kHandOverAttempts) {
    reviving_.clear();
    return;
  }
  Add(reviving_, std::make_shared<int>(0));
  // Handed over again a while later unless the engine lists them by then: what went to a process that was
  // ending is never answered.
  ReviveLater(kReviveCheckMs);
  FetchSessionCookies(&SessionCookies::Revived);
}

void SessionCookies::Revived(bool /*answered*/, const std::vector<KeptCookie>& now) {
  const bool all_in = std::ranges::all_of(reviving_, [&](const KeptCookie& kept) {
    return std::ranges::any_of(now, [&](const KeptCookie& cookie) {
      return cookie.name == kept.name && cookie.domain == kept.domain && cookie.path == kept.path;
    });
  });
  if (all_in) {
    reviving_.clear();
    if (revive_source_ != 0) {
      g_source_remove(revive_source_);
      revive_source_ = 0;
    }
  }
}

void SessionCookies::FetchSessionCookies(void (SessionCookies::*answered)(bool,
                                                                          const std::vector<KeptCookie>&)) {
  struct Fetch {
    SessionCookies* self;
    void (SessionCookies::*answered)(bool, const std::vector<KeptCookie>&);
  };
  webkit_cookie_manager_get_all_cookies(
      manager_, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(data));
        platform::ScopedError error;
        GList* cookies =
            webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, error.Out());
        const bool cancelled = g_error_matches(error.Get(), G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE;
        const bool ok = !error;
        const std::vector<KeptCookie> session = SessionCookiesOf(cookies);
        g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (!cancelled) {  // cancelled: the keeper is gone
          (fetch->self->*fetch->answered)(ok, session);
        }
      },
      new Fetch{this, answered});
}

void SessionCookies::Changed() {
  if (!reviving_.empty()) {
    return;  // the engine's jar after a lost network process, without what is being put back
  }
  RunLater(save_source_, kSaveDelayMs, &SessionCookies::Save);
}

void SessionCookies::Save() {
  if (saving_) {
    save_again_ = true;
    return;
  }
  saving_ = true;
  FetchSessionCookies(&SessionCookies::Saved);
}

void SessionCookies::Saved(bool answered, const std::vector<KeptCookie>& session) {
  saving_ = false;
  if (!answered) {
    // No answer (the network process went meanwhile) is no empty jar: what is kept stays.
    save_again_ = false;
    return;
  }
  try {
    std::error_code error;
    if (session.empty()) {
      std::filesystem::remove(file_, error);
    } else {
      platform::ReplaceFileDurably(file_, KeptCookiesText(session));
    }
  } catch (const std::exception&) {
    // A full disk or a folder gone: the cookies are kept again at their next change.
  }
  if (save_again_) {
    save_again_ = false;
    Save();
  }
}

}  // namespace playdock::host
