#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/server/frame_agents.h"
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
  // The page stopped responding, or responds again: as the engine finds when it sends the page input,
  // or as a script of the host's finds that waits past its limit (and at last gets its answer).
  std::function<void(Browser&, bool responsive)> responsive;
  // The page's engine process ended: by itself (crashed), or because it was asked to.
  std::function<void(Browser&, bool crashed)> page_ended;
  // The page starts or stops playing sound.
  std::function<void(Browser&, bool playing)> audio;
};

// One page view shown inside a shell tab window: a web view in an XEmbed plug for the tab's socket.
// It stays parked (not shown) until it is attached to its tab.
//
// Every event of a browser is a synchronous call into the shell, and the shell may free the browser
// from inside it. So a browser is shared: each of its own handlers, and every caller that waits while
// using it, holds it. When the last holder lets go, its events stop at once and it is destroyed from
// the main loop once no handler is waiting any more.
class Browser : public std::enable_shared_from_this<Browser> {
 public:
  // `related`: the opener's view for a page's new window (same engine, same cookies), else nullptr.
  static std::shared_ptr<Browser> Create(std::int32_t tab_handle, WebKitWebView* related,
                                         BrowserEvents events);
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  WebKitWebView* View() const { return view_; }
  // The browser's window handle: the X id of its plug window.
  platform::WindowId WindowHandle() const;
  std::int32_t TabHandle() const { return tab_handle_; }

  // Shows the browser inside the tab window at the tab's size (unless its page is to be hidden); nothing
  // when the tab window is gone.
  void AttachToTab();
  // Whether the page is on the screen. A hidden page is hidden for the engine too: it is told so, stops
  // drawing and its timers slow down; loads, scripts and connections go on. New browsers are shown.
  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  // The engine's own mute of this view: no sound of the page reaches the speakers, across its reloads.
  void SetMuted(bool muted);
  bool Muted() const;
  bool PlayingAudio() const;
  // Runs `take` (a picture of the page) once the page has drawn what it shows now. A hidden page draws
  // nothing, so it is shown to the engine until it has drawn a frame (at most `limit`), and hidden again.
  void WithFreshFrame(const std::function<void()>& take, std::chrono::milliseconds limit);

  void Navigate(const std::string& url);
  // A form post of the url-encoded `post_data` fields, as a page's form would send it.
  void NavigatePost(const std::string& url, const std::string& post_data);

  // Runs `body` as a function in the host's script world of the top document and waits for its result
  // (as JSON text), at most `limit`: a page busy with its own script answers only once that is done, and
  // the host must not wait for it. Nothing when the limit ran out; the script still runs once the page is
  // free. `arguments` is an a{sv} GVariant of named arguments, or nullptr. Throws std::runtime_error with
  // the script's error.
  // A page that does not answer in time is reported as not responding, unless `waited_out_is_busy` is
  // false (the script itself waits for the page, as for its next frame).
  std::optional<std::string> CallScript(const char* body, GVariant* arguments,
                                        std::chrono::milliseconds limit, bool waited_out_is_busy = true);
  // Ends the page's engine process; the next load starts a new one.
  void EndPage();
  // The field agents of the page's frames.
  FrameAgents& Agents() { return agents_; }
  // Where the host typed a login field last: a frame's key, or "" for the top document. Its form is the
  // one a login sends.
  void SetLoginFrame(std::string frame_key) { login_frame_ = std::move(frame_key); }
  const std::string& LoginFrame() const { return login_frame_; }

 private:
  Browser(std::int32_t tab_handle, WebKitWebView* related, BrowserEvents events);
  ~Browser();
  // Called when the last holder lets go: no further events, nothing shown, destruction scheduled.
  void DestroyLater();
  void OnLoadChanged(WebKitLoadEvent event);
  // Whether a window the page asks for is opened; refused ones are said in the status text.
  bool MayOpenWindow(bool asked_by_person);
  void SetResponsive(bool responsive);

  std::int32_t tab_handle_;
  BrowserEvents events_;
  GtkWidget* plug_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool attached_ = false;  // shown in its tab at least once: from then on the plug follows shown_
  bool shown_ = true;
  int synthetic_loads_ = 0;  // loads of our own form pages, which the page owner never hears of
  bool loading_ = false;
  bool responsive_ = true;
  // Windows the page opened by itself (no click or key of the person's asked for them) since its load
  // began, and whether one more was refused.
  int windows_unasked_ = 0;
  bool windows_refused_ = false;
  FrameAgents agents_;
  std::string login_frame_;
  // Whether the proxy was given its user and password since the page last loaded: asked again, they
  // were refused, and the page gets the proxy's refusal rather than a loop of attempts.
  bool proxy_credentials_sent_ = false;
};

// A page opens at most this many windows of its own accord per load; one the person asks for (a click
// on a link or a button) is always opened.
inline constexpr int kUnaskedWindowsPerLoad = 2;
inline constexpr const char* kPopupsBlockedText = "已阻止弹出窗口";

}  // namespace playdock::host
