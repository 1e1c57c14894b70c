/*
 * Sets up one browser context with its own data and cache folders, and one view in it for the
 * start page. The context carries the sandbox and the download ban, so they cover other views made
 * in it as well. LoadStartPage waits on loaded_, which the view's load signal sets from the main
 * loop. ClearBrowsingData returns at once and reports through its callback.
 */
#include "shell/side/shell_web.h"

#include <filesystem>
#include <memory>

#include "host/contract/page_sandbox.h"
#include "platform/callbacks.h"
#include "platform/main_loop.h"
#include "platform/paths.h"

namespace playdock::shell {

ShellWeb::ShellWeb(const std::string& data_folder, const std::string& cache_folder) {
  // A folder that cannot be created is no reported error here; construction goes on.
  std::error_code ignored;
  std::filesystem::create_directories(data_folder, ignored);
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr);
  // WebKit keeps cookies in memory only unless it is given a file, so logins would end with the
  // run.
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(data_manager),
      (std::filesystem::path(data_folder) / "cookies.sqlite").c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  // The maker's pages shown here come from the network like any other: they are sandboxed the same way,
  // and nothing they offer for download is written.
  host::SandboxPages(context_);
  g_signal_connect(context_, "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_));
  // A new widget's reference is floating; sinking it makes it ours, so the pointer stays valid
  // through the destroy until the final unref.
  g_object_ref_sink(view_);
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     // WebKit sends this event after a failed load too: loaded_ means the load has
                     // ended, not that it succeeded.
                     if (event == WEBKIT_LOAD_FINISHED) {
                       static_cast<ShellWeb*>(self)->loaded_ = true;
                     }
                   }),
                   this);
}

ShellWeb::~ShellWeb() {
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(view_);
  g_object_unref(context_);
}

std::string ShellWeb::DefaultDataFolder() { return (platform::DataFolder() / "ShellWeb").string(); }

std::string ShellWeb::DefaultCacheFolder() {
  return (std::filesystem::path(g_get_user_cache_dir()) / "playdock" / "ShellWeb").string();
}

bool ShellWeb::LoadStartPage(const std::string& address, std::chrono::milliseconds limit) {
  // Cleared first, or an earlier finished load would end the wait at once.
  loaded_ = false;
  webkit_web_view_load_uri(view_, address.c_str());
  return platform::IterateUntil([this] { return loaded_; }, limit);
}

void ShellWeb::ClearBrowsingData(std::function<void()> done) {
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context_);
  // On the heap because clearing outlives this call; the callback takes ownership and frees it.
  auto* pending = new std::function<void()>(std::move(done));
  webkit_website_data_manager_clear(
      manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void()>> finished(static_cast<std::function<void()>*>(data));
        // No error is asked for: `done` runs whether or not the clearing succeeded.
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        platform::NoThrowCallback("clearing browsing data", [&] {
          if (*finished) {
            (*finished)();
          }
        });
      },
      pending);
}

}  // namespace playdock::shell
