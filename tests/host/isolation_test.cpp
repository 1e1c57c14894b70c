// Accounts never mix: two profile folders of the same site, each storage kind written by one and looked for
// by the other, in both directions; what persists survives a new host on the same folder; an anonymous
// profile sees nothing of either; a pop-up shares its opener's storage. Real hosts, real WebKit, a loopback
// server in this process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/processes.h"
#include "tests/host/host_fixture.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using namespace std::chrono_literals;

// Writes (with ?do=write&v=X) and then reads every kind into inputs named after the kinds, and sets the
// input "done" when all of it is read. The server sets the persistent, session and HttpOnly cookies.
constexpr const char* kStoragePage = R"(<!doctype html><title>storage</title><body><form id=f></form><script>
const q = new URLSearchParams(location.search), v = q.get('v') || '', out = {};
function put(name, value) { const i = document.createElement('input'); i.name = name; i.value = value;
  document.getElementById('f').appendChild(i); }
function cookie(name) { const m = document.cookie.match(new RegExp('(?:^|; )' + name + '=([^;]*)'));
  return m ? m[1] : ''; }
function db() { return new Promise((ok, fail) => { const r = indexedDB.open('accounts', 1);
  r.onupgradeneeded = () => r.result.createObjectStore('s'); r.onsuccess = () => ok(r.result);
  r.onerror = () => fail(r.error); }); }
async function write() {
  document.cookie = 'script=' + v + '; max-age=86400; path=/';
  localStorage.setItem('k', v); sessionStorage.setItem('k', v);
  const d = await db();
  await new Promise((ok, fail) => { const t = d.transaction('s', 'readwrite'); t.objectStore('s').put(v, 'k');
    t.oncomplete = ok; t.onerror = () => fail(t.error); });
  const c = await caches.open('c'); await c.put('/cached-entry', new Response(v));
  const r = await navigator.serviceWorker.register('/sw.js?v=' + v);
  await new Promise(ok => { const w = r.installing || r.waiting || r.active;
    if (!w || w.state == 'activated') ok(); else w.addEventListener('statechange', () => { if (w.state == 'activated') ok(); }); });
}
async function read() {
  out.script = cookie('script'); out.local = localStorage.getItem('k') || '';
  out.sessionstorage = sessionStorage.getItem('k') || '';
  const d = await db();
  out.indexeddb = await new Promise(ok => { const g = d.transaction('s').objectStore('s').get('k');
    g.onsuccess = () => ok(g.result || ''); g.onerror = () => ok('error'); });
  const m = await (await caches.open('c')).match('/cached-entry'); out.cache = m ? await m.text() : '';
  const regs = await navigator.serviceWorker.getRegistrations();
  out.worker = regs.map(r => { const w = r.active || r.waiting || r.installing;
    return w ? new URL(w.scriptURL).searchParams.get('v') : ''; }).join(',');
  await fetch('/resource');
}
(async () => {
  if (q.get('do') == 'popup') window.open('/store', '_blank');
  try { if (q.get('do') == 'write') await write(); await read(); }
  catch (e) { put('error', String(e)); }
  for (const k in out) put(k, out[k]);
  put('done', '1');
})();
</script>)";

class IsolationTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    server_.Respond("/store", [](const RecordingServer::Seen& seen) {
      RecordingServer::Reply reply{200, kStoragePage};
      const std::string prefix = "do=write&v=";
      if (seen.query.starts_with(prefix)) {
        const std::string v = seen.query.substr(prefix.size());
        reply.headers = {{"Set-Cookie", "persistent=" + v + "; Max-Age=86400; Path=/"},
                         {"Set-Cookie", "session=" + v + "; Path=/"},
                         {"Set-Cookie", "httponly=" + v + "; Max-Age=86400; Path=/; HttpOnly"}};
      }
      return reply;
    });
    server_.Respond("/sw.js", [](const RecordingServer::Seen&) {
      return RecordingServer::Reply{200, "self.addEventListener('install', () => self.skipWaiting());",
                                    "text/javascript"};
    });
    // A resource that a cache keeps and must ask about again before each use.
    server_.Respond("/resource", [](const RecordingServer::Seen& seen) {
      if (seen.if_none_match == "\"r1\"") {
        return RecordingServer::Reply{304, "", "text/plain", {{"ETag", "\"r1\""}}};
      }
      return RecordingServer::Reply{
          200, "resource", "text/plain", {{"ETag", "\"r1\""}, {"Cache-Control", "no-cache"}}};
    });
  }

  struct Profile {
    std::unique_ptr<host::WebControlClient> client;
    std::int32_t tab = 0;
    HeardEvents heard;
  };

  std::unique_ptr<Profile> Start(const std::string& folder) {
    SetProfile(profiles_ / "VelkorCache" / folder);
    auto profile = std::make_unique<Profile>();
    profile->client = Connect(profile->heard);
    profile->tab = AddTab(400, 300);
    profile->client->CreateWeb(profile->tab);
    return profile;
  }

  // What the page found of each kind, and the cookies the server received with the page's request.
  std::map<std::string, std::string> Visit(Profile& profile, const std::string& query) {
    const std::size_t seen_before = server_.Requests().size();
    EXPECT_TRUE(Open(*profile.client, profile.heard, profile.tab, server_.Url("/store" + query)));
    auto found = Found(profile, profile.tab);
    AddRequests(seen_before, found);
    return found;
  }

  // What the page in that tab reported once it finished.
  std::map<std::string, std::string> Found(Profile& profile, std::int32_t tab) {
    std::map<std::string, std::string> found;
    EXPECT_TRUE(WaitFor(
        [&] {
          found.clear();
          for (const auto& input : profile.client->WebInputs(tab)) {
            found[input.name] = input.value;
          }
          return found.count("done") > 0;
        },
        20s))
        << "the page did not finish";
    return found;
  }

  void AddRequests(std::size_t seen_before, std::map<std::string, std::string>& found) {
    for (std::size_t i = seen_before; i < server_.Requests().size(); ++i) {
      const auto& seen = server_.Requests()[i];
      if (seen.path == "/store") {
        found["sent cookies"] = seen.cookie;
      }
      if (seen.path == "/resource") {
        found["revalidated"] = seen.if_none_match.empty() ? "no" : "yes";
      }
    }
  }

  // Whether the engine's disk cache in the profile folder holds an entry for that path of the server.
  bool CachedOnDisk(const std::filesystem::path& profile, const std::string& path) {
    const std::string key = server_.Url(path);
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(profile / "WebKitCache", error), end;
         !error && entry != end; entry.increment(error)) {
      if (!entry->is_regular_file()) {
        continue;
      }
      std::string content(static_cast<std::size_t>(entry->file_size(error)), '\0');
      std::ifstream(entry->path(), std::ios::binary)
          .read(content.data(), static_cast<std::streamsize>(content.size()));
      if (content.find(key) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  RecordingServer server_;
  TempDir profiles_;
};

TEST_F(IsolationTest, WhatOneAccountStoresTheOtherNeverSeesAndWhatPersistsSurvivesANewHost) {
  auto a = Start("A");
  auto b = Start("B");
  const auto wrote_a = Visit(*a, "?do=write&v=A");
  ASSERT_EQ(wrote_a.count("error"), 0u) << wrote_a.at("error");
  const auto wrote_b = Visit(*b, "?do=write&v=B");
  ASSERT_EQ(wrote_b.count("error"), 0u) << wrote_b.at("error");
  EXPECT_EQ(wrote_a.at("revalidated"), "no") << "A fetched the resource first";
  EXPECT_EQ(wrote_b.at("revalidated"), "no") << "B must fetch it itself, not find A's copy";

  // Each reads back its own value of every kind, and every cookie reaches the server from its own jar.
  for (auto [profile, v] : {std::pair{a.get(), "A"}, std::pair{b.get(), "B"}}) {
    const auto read = Visit(*profile, "");
    for (const auto& kind : {"script", "local", "sessionstorage", "indexeddb", "cache", "worker"}) {
      EXPECT_EQ(read.at(kind), v) << kind << " in " << v;
    }
    EXPECT_EQ(read.at("sent cookies").find(std::string(v) == "A" ? "=B" : "=A"), std::string::npos)
        << read.at("sent cookies");
    for (const auto& cookie : {"persistent=", "session=", "httponly=", "script="}) {
      EXPECT_NE(read.at("sent cookies").find(cookie + std::string(v)), std::string::npos)
          << cookie << " in " << v << ": " << read.at("sent cookies");
    }
    EXPECT_EQ(read.at("revalidated"), "yes") << "each keeps its own cached copy, in " << v;
  }

  // A pop-up of A's page shares A's storage.
  Visit(*a, "?do=popup");
  ASSERT_TRUE(WaitFor([&] { return !a->heard.new_tabs.empty(); })) << "no pop-up";
  const auto popup = Found(*a, a->heard.new_tabs[0]);
  for (const auto& kind : {"script", "local", "indexeddb", "cache", "worker"}) {
    EXPECT_EQ(popup.at(kind), "A") << kind << " in A's pop-up";
  }

  // A new host on A's folder: what persists is there, and so are the session cookies kept with the
  // account; the tab's session storage is not. The engine writes its disk cache a while after a load, and
  // a host that ends before then takes the entry with it: the test gives it that while (the entry's file
  // is not always recognisable; the check below decides).
  WaitFor([&] { return CachedOnDisk(profiles_ / "VelkorCache" / "A", "/resource"); }, 10s);
  a.reset();
  auto a_again = Start("A");
  const auto after = Visit(*a_again, "");
  for (const auto& kind : {"script", "local", "indexeddb", "cache", "worker"}) {
    EXPECT_EQ(after.at(kind), "A") << kind << " after a new host";
  }
  EXPECT_EQ(after.at("sessionstorage"), "") << "a new tab starts a new session";
  const std::string cookies = after.at("sent cookies");
  EXPECT_NE(cookies.find("persistent=A"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("httponly=A"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("session=A"), std::string::npos)
      << "an account's session cookie comes back with its next host, as a browser's session restore "
         "brings it: "
      << cookies;
  EXPECT_EQ(after.at("revalidated"), "yes") << "the cache is on the disk";

  // An anonymous profile sees nothing of either account.
  auto anonymous = Start("AppTemp1");
  const auto none = Visit(*anonymous, "");
  for (const auto& kind : {"script", "local", "sessionstorage", "indexeddb", "cache", "worker"}) {
    EXPECT_EQ(none.at(kind), "") << kind << " in an anonymous profile";
  }
  EXPECT_EQ(none.at("sent cookies"), "");
  EXPECT_EQ(none.at("revalidated"), "no");

  // Nothing of any of it went into the user's folders beyond the profile folders (elsewhere), the
  // registry file (with its lock) and the program's own data folder. The desktop settings' change marker
  // and the sandbox's notes on its page processes and their accessibility bus (in the cache folder when
  // there is no runtime folder) hold no page data.
  const std::set<std::string> expected = {"registry.json", "registry.json.lock", "prompts.jsonl",
                                          "cache/dconf/user"};
  std::vector<std::string> elsewhere;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(UserFolder())) {
    const std::string relative = std::filesystem::relative(entry.path(), UserFolder()).string();
    if (entry.is_regular_file() && !expected.contains(relative) && !relative.starts_with("data/playdock/") &&
        !relative.starts_with("cache/.flatpak/webkit-") && relative != "cache/webkitgtk/at-spi-bus") {
      elsewhere.push_back(relative);
    }
  }
  EXPECT_TRUE(elsewhere.empty()) << "written outside the profiles: " << ::testing::PrintToString(elsewhere);
}

std::string LinkTarget(const std::filesystem::path& link) {
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

// The engine's processes below a host whose command name starts so ("WebKitWebProces", "WebKitNetworkP").
std::vector<pid_t> EngineProcesses(pid_t host, const std::string& name) {
  std::vector<pid_t> found;
  for (const pid_t process : platform::Descendants(host)) {
    if (ReadFile("/proc/" + std::to_string(process) + "/comm").starts_with(name)) {
      found.push_back(process);
    }
  }
  return found;
}

// Whether `path` is there in the view of process `pid` (through its root, so in its mounts), as something
// more than the empty folder or file laid over it.
bool SeenBy(pid_t pid, const std::filesystem::path& path) {
  const std::filesystem::path there =
      std::filesystem::path("/proc/" + std::to_string(pid) + "/root") / path.relative_path();
  std::error_code error;
  if (std::filesystem::is_directory(there, error)) {
    return !std::filesystem::is_empty(there, error);
  }
  return std::filesystem::exists(there, error) && !ReadFile(there).empty();
}

// What a page that broke out of its engine would look for: the other account's cookies, the database with
// its saved logins and its backups, the login key, the settings. The hosts run from a program data folder
// of the test's own, with a database in it, and a configuration folder of the test's own.
class EngineReachTest : public IsolationTest {
 protected:
  void SetUp() override {
    IsolationTest::SetUp();
    std::filesystem::create_directories(data_.Path() / "Backups");
    std::ofstream(database_) << "accounts";
    std::ofstream(data_.Path() / "Backups" / "MultOpenApp-20270102-120000.dat") << "accounts";
    std::filesystem::create_directories(installed_other_.parent_path());
    std::ofstream(installed_other_) << "cookies";
    std::filesystem::create_directories(key_file_.parent_path());
    std::ofstream(key_file_) << "secret\n";
    setenv("XDG_CONFIG_HOME", (UserFolder() / "config").c_str(), 1);
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(data_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_folder_);
    unsetenv("XDG_CONFIG_HOME");
    IsolationTest::TearDown();
  }

  std::vector<std::filesystem::path> Secrets() const {
    return {other_,    other_ / "cookies.sqlite", database_, data_.Path() / "Backups",
            key_file_, installed_other_};
  }

  TempDir data_;
  const std::filesystem::path database_ = data_.Path() / "MultOpenApp.dat";
  const std::filesystem::path key_file_ = UserFolder() / "config" / "playdock" / "login.key";
  const std::filesystem::path own_ = profiles_ / "VelkorCache" / "A";
  const std::filesystem::path other_ = profiles_ / "VelkorCache" / "B";
  // An account of the profile root an installed program uses.
  const std::filesystem::path installed_other_ =
      UserFolder() / "data" / "playdock" / "VelkorCache" / "C" / "cookies.sqlite";
  std::filesystem::path previous_folder_;
};

TEST_F(EngineReachTest, APageProcessSeesNoOtherAccountNorTheProgramsSecretsAndCannotWriteItsProfile) {
  auto a = Start("A");
  auto b = Start("B");
  ASSERT_EQ(Visit(*a, "?do=write&v=A").count("error"), 0u);
  ASSERT_EQ(Visit(*b, "?do=write&v=B").count("error"), 0u);
  ASSERT_TRUE(std::filesystem::exists(other_ / "cookies.sqlite"));

  const std::vector<pid_t> pages = EngineProcesses(a->client->HostPid(), "WebKitWebProces");
  ASSERT_FALSE(pages.empty()) << "no page process below A's host";
  const std::string mine = LinkTarget("/proc/self/ns/mnt");
  for (const pid_t page : pages) {
    const std::filesystem::path proc = "/proc/" + std::to_string(page);
    EXPECT_NE(LinkTarget(proc / "ns/mnt"), mine) << "page process " << page << " shares our mounts";
    auto hidden = Secrets();
    hidden.push_back(UserFolder() / "registry.json");
    hidden.push_back(own_ / "cookies.sqlite");
    for (const auto& path : hidden) {
      EXPECT_FALSE(SeenBy(page, path)) << page << " sees " << path;
    }
    // Entered through its mounts, the page process plants a link where the engine's network process
    // would open its cookies: it lands nowhere the network process looks.
    const std::filesystem::path planted = proc / "root" / (own_ / "planted").relative_path();
    std::error_code error;
    std::filesystem::create_symlink(other_ / "cookies.sqlite", planted, error);
    std::ofstream(proc / "root" / (own_ / "written").relative_path()) << "x";
  }
  EXPECT_FALSE(std::filesystem::is_symlink(own_ / "planted"));
  EXPECT_FALSE(std::filesystem::exists(own_ / "written"));
}

TEST_F(EngineReachTest, TheHostAndItsNetworkProcessSeeOfTheProgramsDataOnlyTheirOwnProfile) {
  auto a = Start("A");
  auto b = Start("B");
  ASSERT_EQ(Visit(*a, "?do=write&v=A").count("error"), 0u);
  ASSERT_EQ(Visit(*b, "?do=write&v=B").count("error"), 0u);
  ASSERT_TRUE(std::filesystem::exists(other_ / "cookies.sqlite"));
  // Made after the hosts took their view: laid over all the same.
  std::ofstream(UserFolder() / "config" / "playdock" / "later.key") << "secret\n";

  const pid_t host = a->client->HostPid();
  const std::vector<pid_t> network = EngineProcesses(host, "WebKitNetworkP");
  ASSERT_FALSE(network.empty()) << "no network process below A's host";
  for (const pid_t process : {host, network.front()}) {
    EXPECT_TRUE(SeenBy(process, own_ / "cookies.sqlite")) << process << " lost its own cookies";
    auto hidden = Secrets();
    hidden.push_back(UserFolder() / "config" / "playdock" / "later.key");
    for (const auto& path : hidden) {
      EXPECT_FALSE(SeenBy(process, path)) << process << " sees " << path;
    }
  }
  // Nobody else's view changed: the test, the other host.
  for (const auto& path : Secrets()) {
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  EXPECT_TRUE(SeenBy(b->client->HostPid(), other_ / "cookies.sqlite"));
  EXPECT_FALSE(SeenBy(b->client->HostPid(), own_ / "cookies.sqlite"));
}

TEST_F(EngineReachTest, ALinkPlantedInAProfileIsRemovedBeforeTheEngineOpensIt) {
  {
    auto b = Start("B");
    ASSERT_EQ(Visit(*b, "?do=write&v=B").count("error"), 0u);
  }
  ASSERT_TRUE(std::filesystem::exists(other_ / "cookies.sqlite"));
  // What a page process could once leave in its profile: A's cookie jar and cache a link into B's.
  std::filesystem::create_directories(own_);
  std::filesystem::create_symlink(other_ / "cookies.sqlite", own_ / "cookies.sqlite");
  std::filesystem::create_directory_symlink(other_ / "WebKitCache", own_ / "WebKitCache");
  std::filesystem::create_directory(own_ / "storage");
  std::filesystem::create_symlink(other_ / "storage", own_ / "storage" / "deeper");

  auto a = Start("A");
  const auto read = Visit(*a, "");
  EXPECT_EQ(read.at("sent cookies").find("=B"), std::string::npos) << read.at("sent cookies");
  EXPECT_EQ(read.at("local"), "");
  for (const auto& link : {own_ / "cookies.sqlite", own_ / "WebKitCache", own_ / "storage" / "deeper"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << link;
  }
  EXPECT_TRUE(std::filesystem::exists(other_ / "cookies.sqlite")) << "what a link pointed at stays";
}

}  // namespace
}  // namespace playdock::testing
