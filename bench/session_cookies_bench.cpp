// What keeping an account's session cookies costs per change of the engine's cookies: the engine's list of
// them, the session ones picked out and written durably to the profile folder, as the host does a moment
// after each change. Measured with a realistic jar (a few session cookies among many persistent ones) and
// a large one. Prints the median and the slowest of 30 rounds each.
#include <glib.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/server/session_cookies.h"
#include "platform/file_ops.h"
#include "platform/main_loop.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Round(WebKitCookieManager* manager, const std::filesystem::path& file, std::vector<double>& times) {
  const auto start = std::chrono::steady_clock::now();
  bool done = false;
  struct State {
    bool* done;
    const std::filesystem::path* file;
  } state{&done, &file};
  webkit_cookie_manager_get_all_cookies(
      manager, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<State*>(data);
        GList* cookies =
            webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        playdock::platform::ReplaceFileDurably(
            *state->file, playdock::host::KeptCookiesText(playdock::host::SessionCookiesOf(cookies)));
        g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        *state->done = true;
      },
      &state);
  playdock::platform::IterateUntil([&] { return done; }, std::chrono::seconds(30));
  times.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void AddCookies(WebKitCookieManager* manager, const char* domain, int session, int persistent) {
  int pending = session + persistent;
  for (int i = 0; i < session + persistent; ++i) {
    const std::string name = (i < session ? "sid" : "pref") + std::to_string(i);
    SoupCookie* cookie =
        soup_cookie_new(name.c_str(), std::string(64, 'v').c_str(), domain, "/", i < session ? -1 : 86400);
    webkit_cookie_manager_add_cookie(
        manager, cookie, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
          --*static_cast<int*>(data);
        },
        &pending);
    soup_cookie_free(cookie);
  }
  playdock::platform::IterateUntil([&] { return pending == 0; }, std::chrono::seconds(30));
}

}  // namespace

int main() {
  char folder_template[] = "/tmp/playdock-cookies-bench-XXXXXX";
  const std::filesystem::path folder = g_mkdtemp(folder_template);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", folder.c_str(), "base-cache-directory", folder.c_str(), nullptr);
  WebKitCookieManager* manager = webkit_website_data_manager_get_cookie_manager(data);
  webkit_cookie_manager_set_persistent_storage(manager, (folder / "cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  const std::filesystem::path file = folder / playdock::host::SessionCookies::kFileName;
  const struct {
    const char* jar;
    int session;
    int persistent;
  } jars[] = {{"a game's jar: 5 session, 40 persistent", 5, 40},
              {"a large jar: 50 session, 1000 persistent", 45, 960}};
  std::vector<double> times;
  Round(manager, file, times);  // the network process starts
  for (const auto& jar : jars) {
    AddCookies(manager, jar.jar[2] == 'g' ? "game.example" : "big.example", jar.session, jar.persistent);
    times.clear();
    for (int i = 0; i < 30; ++i) {
      Round(manager, file, times);
    }
    std::printf("%-45s median %.2f ms, slowest %.2f ms per change, file %ju bytes\n", jar.jar, Median(times),
                *std::max_element(times.begin(), times.end()),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  }
  g_object_unref(data);
  std::filesystem::remove_all(folder);
  return 0;
}
