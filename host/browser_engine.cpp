#include "host/browser_engine.h"

#include "platform/shell_folders.h"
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

}  // namespace

BrowserEngine& BrowserEngine::ForProcess() {
  static BrowserEngine engine;
  return engine;
}

BrowserEngine::BrowserEngine() {
  const auto registry = platform::UserRegistry::ForCurrentUser();
  const auto cookies = RedirectedFolder(registry, platform::kCookiesValue);
  const auto cache = RedirectedFolder(registry, platform::kCacheValue);
  WebKitWebsiteDataManager* data_manager = nullptr;
  if (cookies) {
    profile_ = cookies;
    std::error_code ignored;
    std::filesystem::create_directories(*cookies, ignored);
    const std::string cache_folder = (cache ? *cache : *cookies).string();
    data_manager = webkit_website_data_manager_new("base-data-directory", cookies->c_str(),
                                                   "base-cache-directory", cache_folder.c_str(), nullptr);
  } else {
    data_manager = webkit_website_data_manager_new(nullptr);
  }
  context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  if (cookies) {
    // Persistent cookies live in the profile folder, so a login outlives the host.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager),
                                                 (*cookies / "cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(data_manager),
                                          WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
  g_object_unref(data_manager);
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
  return manager;
}

}  // namespace playdock::host
