#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/x11_windows.h"

namespace playdock::host {

class Browser;

// What a browser reports to its owner, on the host's main thread.
struct BrowserEvents {
  std::function<void(Browser&, bool is_top, const std::string& url)> document_complete;
  std::function<void(Browser&, std::int32_t progress, std::int32_t progress_max)> progress;
  std::function<void(Browser&, const std::string& text)> status_text;
  // A page asks for a new window: return the view that is to show it (made related to this one), or
  // nullptr to refuse.
  std::function<WebKitWebView*(Browser&)> new_window;
};

// One page view shown inside a shell tab window: a web view in an XEmbed plug for the tab's socket.
// It stays parked (not shown) until it is attached to its tab.
class Browser {
 public:
  // `related`: the opener's view for a page's new window (same engine, same cookies), else nullptr.
  Browser(std::int32_t tab_handle, WebKitWebView* related, BrowserEvents events);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  WebKitWebView* View() const { return view_; }
  // The browser's window handle: the X id of its plug window.
  platform::WindowId WindowHandle() const;
  std::int32_t TabHandle() const { return tab_handle_; }

  // Shows the browser inside the tab window at the tab's size; nothing when the tab window is gone.
  void AttachToTab();

  void Navigate(const std::string& url);
  // A form post of the url-encoded `post_data` fields, as a page's form would send it.
  void NavigatePost(const std::string& url, const std::string& post_data);

  // Runs `body` as a function in the host's script world of the top document and waits for its result
  // (as JSON text). `arguments` is an a{sv} GVariant of named arguments, or nullptr. Throws
  // std::runtime_error with the script's error.
  std::string CallScript(const char* body, GVariant* arguments);

 private:
  void OnLoadChanged(WebKitLoadEvent event);

  std::int32_t tab_handle_;
  BrowserEvents events_;
  GtkWidget* plug_ = nullptr;
  WebKitWebView* view_ = nullptr;
  int synthetic_loads_ = 0;  // loads of our own form pages, which the page owner never hears of
  bool loading_ = false;
};

}  // namespace playdock::host
