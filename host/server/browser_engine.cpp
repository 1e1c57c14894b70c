#include "host/server/browser_engine.h"

#include "host/contract/page_sandbox.h"
#include "host/server/field_scripts.h"
#include "host/server/host_confinement.h"

#include "platform/glib_ptr.h"
#include "platform/shell_folders.h"
#include "platform/text.h"
#include "platform/user_registry.h"

namespace playdock::host {
namespace {

// The redirected settings hold an absolute folder; anything else (the user's own unredirected
// setting) leaves the engine with the user's default data.
std::optional<std::filesystem::path> RedirectedFolder(const platform::UserRegistry& registry,
                                                      const char* name) {
  const auto value = registry.Read(platform::kUserShellFolders, name);
  if (!value || value->data.empty() || value->data.front() != '/') {
    return std::nullopt;
  }
  return std::filesystem::path(value->data);
}

// Frames report their load; the top document's completion comes from the view itself.
constexpr const char* kFrameScript =
    "if (window !== window.top) {"
    "  const report = () => "
    "window.webkit.messageHandlers.playdockFrameLoaded.postMessage(String(location.href));"
    "  if (document.readyState === 'complete') report(); else window.addEventListener('load', report);"
    "}";

// Every account runs engine processes of its own, so the engine is set for memory. Hardware acceleration
// is never entered: the always-composited default costs some 55 MB per web process, while WebGL works
// without it. Under memory pressure the engine releases its caches early; it never kills a page's process
// for it. The cache model stays the browser's: a game's assets load again from the disk cache.
constexpr guint kMemoryLimitMiB = 512;

WebKitMemoryPressureSettings* NewMemoryPressureSettings() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kMemoryLimitMiB);
  return settings;
}

// The network process reads its settings once, when the first one starts.
void SetNetworkMemoryPressureOnce() {
  static const bool set = [] {
    WebKitMemoryPressureSettings* settings = NewMemoryPressureSettings();
    webkit_website_data_manager_set_memory_pressure_settings(settings);
    webkit_memory_pressure_settings_free(settings);
    return true;
  }();
  static_cast<void>(set);
}

// Every page in the engine's sandbox, which sees none of the user's files: a page that breaks out of its
// engine still reads no other account's cookies, nor the database, and writes nothing into its profile.
WebKitWebContext* NewContext(WebKitWebsiteDataManager* data_manager) {
  SetNetworkMemoryPressureOnce();
  WebKitMemoryPressureSettings* settings = NewMemoryPressureSettings();
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                      "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  SandboxPages(context);
  return context;
}

bool engine_made = false;

// The folders of anonymous pages carry this in their name (the shell never lets an account's name hold it).
constexpr const char* kAnonymousFolderMark = "AppTemp";
// How long the first page waits for the kept cookies to be in the engine.
constexpr std::chrono::milliseconds kRestoreLimit{3000};

// The proxy of this process's pages (SetNetworkProxy); no uri: the system's settings.
struct ProxyChoice {
  std::string uri;
  std::string user;
  std::string password;
};
ProxyChoice& Proxy() {
  static ProxyChoice proxy;
  return proxy;
}

// A SOCKS5 proxy's handshake takes the user and password from its address ("socks5://user:password@host:
// port", both escaped). An HTTP proxy asks for them in its answer, which the browser answers
// (Browser's "authenticate"): in its address they would make the engine load the proxy as a page.
std::string WithCredentials(const ProxyChoice& proxy) {
  const auto scheme_end = proxy.uri.find("://");
  if (proxy.user.empty() || scheme_end == std::string::npos || !proxy.uri.starts_with("socks5://")) {
    return proxy.uri;
  }
  return proxy.uri.substr(0, scheme_end + 3) + platform::EncodeUriComponent(proxy.user) + ":" +
         platform::EncodeUriComponent(proxy.password) + "@" + proxy.uri.substr(scheme_end + 3);
}

}  // namespace

BrowserEngine& BrowserEngine::ForProcess() {
  static BrowserEngine engine;
  return engine;
}

void BrowserEngine::WarmUp() {
  if (engine_made) {
    return;
  }
  // A context of no profile whose network process is asked for its cookies, and a view in it that never
  // loads: the engine's own start-up in this process, the first launch of its helpers and what a view pays
  // once per process (a sixth of a warm open) are then behind us. Everything of it goes once the answer is
  // in; the profile's own context is made as before, at the first browser.
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* context = NewContext(data_manager);
  const platform::GObjectPtr<WebKitSettings> settings(NewSettings());
  g_object_unref(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings.get(), nullptr)));
  webkit_website_data_manager_fetch(
      data_manager, WEBKIT_WEBSITE_DATA_COOKIES, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GList* found =
            webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        g_object_unref(static_cast<WebKitWebContext*>(data));
        g_object_unref(source);
      },
      context);
}

void BrowserEngine::SetNetworkProxy(const std::string& uri, const std::string& user,
                                    const std::string& password) {
  Proxy() = {uri, user, password};
  if (engine_made) {
    ForProcess().ApplyProxy();
  }
}

const std::string& BrowserEngine::ProxyUser() { return Proxy().user; }
const std::string& BrowserEngine::ProxyPassword() { return Proxy().password; }

void BrowserEngine::ApplyProxy() const {
  WebKitWebsiteDataManager* data_manager = webkit_web_context_get_website_data_manager(context_);
  if (Proxy().uri.empty()) {
    webkit_website_data_manager_set_network_proxy_settings(data_manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
    return;
  }
  // No host is left out, loopback included: every request of the account takes its route, and a proxy
  // that does not answer fails the page rather than letting it go out directly.
  WebKitNetworkProxySettings* settings =
      webkit_network_proxy_settings_new(WithCredentials(Proxy()).c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data_manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         settings);
  webkit_network_proxy_settings_free(settings);
}

WebKitSettings* BrowserEngine::NewSettings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Games open their windows by script; a blocked window would be a broken game.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  return settings;
}

BrowserEngine::BrowserEngine() {
  engine_made = true;
  const auto registry = platform::UserRegistry::ForCurrentUser();
  const auto cookies = RedirectedFolder(registry, platform::kCookiesValue);
  const auto cache = RedirectedFolder(registry, platform::kCacheValue);
  // Of the program's data, only these are seen from now on; the folders are made here when missing.
  std::vector<std::filesystem::path> own;
  if (cookies) {
    own.push_back(*cookies);
  }
  if (cookies && cache && *cache != *cookies) {
    own.push_back(*cache);
  }
  ShowOnlyOwnFolders(own);
  WebKitWebsiteDataManager* data_manager = nullptr;
  if (cookies) {
    profile_ = cookies;
    const std::string cache_folder = (cache ? *cache : *cookies).string();
    data_manager = webkit_website_data_manager_new("base-data-directory", cookies->c_str(),
                                                   "base-cache-directory", cache_folder.c_str(), nullptr);
  } else {
    data_manager = webkit_website_data_manager_new(nullptr);
  }
  context_ = NewContext(data_manager);
  if (cookies) {
    // Persistent cookies live in the profile folder, so a login outlives the host.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager),
                                                 (*cookies / "cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(data_manager),
                                          WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
  ApplyProxy();
  // An anonymous page's folder is made for it and deleted after it; an account's logins by session
  // cookie come back with its next host.
  if (cookies && cookies->filename().string().find(kAnonymousFolderMark) == std::string::npos) {
    session_cookies_ = std::make_unique<SessionCookies>(
        webkit_website_data_manager_get_cookie_manager(data_manager), *cookies / SessionCookies::kFileName);
    session_cookies_->Restore(kRestoreLimit);
  }
  g_object_unref(data_manager);
}

void BrowserEngine::BeforeExit() {
  if (engine_made && ForProcess().session_cookies_) {
    ForProcess().session_cookies_->Flush(std::chrono::seconds(1));
  }
}

void BrowserEngine::PageLoaded() {
  if (engine_made && ForProcess().session_cookies_) {
    ForProcess().session_cookies_->WatchNetworkProcess();
  }
}

WebKitUserContentManager* BrowserEngine::NewContentManager() const {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Script and channel live in the host's own script world: the page's scripts can neither see the
  // channel nor post forged frame completions into it.
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
      kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kFrameLoadedChannel,
                                                                       kScriptWorld);
  WebKitUserScript* agent = webkit_user_script_new_for_world(
      kFrameAgentScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
      kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, agent);
  webkit_user_script_unref(agent);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kFieldsChannel,
                                                                         kScriptWorld);
  return manager;
}

}  // namespace playdock::host
