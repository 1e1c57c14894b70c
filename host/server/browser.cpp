#include "host/server/browser.h"

#include <gtk/gtkx.h>

#include <stdexcept>

#include "host/server/browser_engine.h"
#include "platform/callbacks.h"
#include "platform/glib_ptr.h"
#include "platform/main_loop.h"
#include "platform/text.h"
#include "platform/web_origin.h"

namespace playdock::host {
namespace {

// WebKit has no API for a request body, so a post is made the way a page makes it: a form of the same
// fields that submits itself once loaded. Every text goes in as escaped attribute data.
std::string SelfSubmittingForm(const std::string& url, const std::string& post_data) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body onload=\"document.forms[0].submit()\">"
      "<form method=\"post\" enctype=\"application/x-www-form-urlencoded\" accept-charset=\"utf-8\" "
      "action=\"" +
      platform::HtmlEscape(url) + "\">";
  std::string_view rest = post_data;
  while (!rest.empty()) {
    const auto end = rest.find('&');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (field.empty()) {
      continue;
    }
    const auto equals = field.find('=');
    const std::string name = platform::FormUrlDecode(field.substr(0, equals));
    const std::string value =
        equals == std::string_view::npos ? std::string() : platform::FormUrlDecode(field.substr(equals + 1));
    html += "<input type=\"hidden\" name=\"" + platform::HtmlEscape(name) + "\" value=\"" +
            platform::HtmlEscape(value) + "\">";
  }
  return html + "</form></body></html>";
}

// Runs a signal handler of the browser `data`: the browser is held while the handler runs (its events may
// free it), and nothing unwinds into the engine's C frames.
template <typename Body>
void InHandler(gpointer data, const char* where, Body&& body) {
  platform::NoThrowCallback(where, [&] {
    auto& browser = *static_cast<Browser*>(data);
    const auto keep = browser.shared_from_this();
    body(browser);
  });
}

}  // namespace

std::shared_ptr<Browser> Browser::Create(std::int32_t tab_handle, WebKitWebView* related,
                                         BrowserEvents events) {
  return std::shared_ptr<Browser>(new Browser(tab_handle, related, std::move(events)),
                                  [](Browser* browser) { browser->DestroyLater(); });
}

void Browser::DestroyLater() {
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_hide(plug_);
  webkit_web_view_stop_loading(view_);
  // Whoever let go may be inside a signal of this very view, or waiting inside some other handler:
  // destroy it only once the main loop is back at its top level.
  g_timeout_add(
      10,
      [](gpointer data) -> gboolean {
        if (g_main_depth() > 1) {
          return G_SOURCE_CONTINUE;
        }
        delete static_cast<Browser*>(data);
        return G_SOURCE_REMOVE;
      },
      this);
}

Browser::Browser(std::int32_t tab_handle, WebKitWebView* related, BrowserEvents events)
    : tab_handle_(tab_handle), events_(std::move(events)) {
  BrowserEngine& engine = BrowserEngine::ForProcess();
  // Each view gets a content manager of its own (a related view would otherwise share its opener's),
  // so that a frame's report names the browser it came from.
  const platform::GObjectPtr<WebKitUserContentManager> content(engine.NewContentManager());
  if (related != nullptr) {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                         "user-content-manager", content.get(), "settings",
                                         webkit_web_view_get_settings(related), nullptr));
  } else {
    const platform::GObjectPtr<WebKitSettings> settings(BrowserEngine::NewSettings());
    // A game's music starts with its page, as games expect; each tab's sound is the player's to turn off
    // (the shell's per-tab mute), not the engine's to hold back until a click.
    const platform::GObjectPtr<WebKitWebsitePolicies> policies(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.Context(),
                                         "user-content-manager", content.get(), "settings", settings.get(),
                                         "website-policies", policies.get(), nullptr));
  }
  g_object_ref_sink(view_);

  plug_ = gtk_plug_new(static_cast<Window>(static_cast<std::uint32_t>(tab_handle)));
  // The toolkit destroys a plug by itself when its tab's window goes, which may happen before this
  // browser is deleted: our own reference keeps the pointer valid until then.
  g_object_ref(plug_);
  gtk_container_add(GTK_CONTAINER(plug_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  gtk_widget_realize(plug_);

  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     InHandler(data, "load-changed", [&](Browser& self) { self.OnLoadChanged(event); });
                   }),
                   this);
  g_signal_connect(view_, "notify::estimated-load-progress",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     InHandler(data, "load progress", [](Browser& self) {
                       if (self.synthetic_loads_ == 0 && self.loading_ && self.events_.progress) {
                         const double done = webkit_web_view_get_estimated_load_progress(self.view_);
                         self.events_.progress(self, static_cast<std::int32_t>(done * 10000.0), 10000);
                       }
                     });
                   }),
                   this);
  g_signal_connect(view_, "mouse-target-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
                     InHandler(data, "mouse-target-changed", [&](Browser& self) {
                       if (self.events_.status_text) {
                         const char* link = webkit_hit_test_result_context_is_link(hit)
                                                ? webkit_hit_test_result_get_link_uri(hit)
                                                : nullptr;
                         self.events_.status_text(self, link != nullptr ? link : "");
                       }
                     });
                   }),
                   this);
  g_signal_connect(view_, "notify::is-web-process-responsive",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     InHandler(data, "responsive", [](Browser& self) {
                       self.SetResponsive(webkit_web_view_get_is_web_process_responsive(self.view_) != FALSE);
                     });
                   }),
                   this);
  g_signal_connect(view_, "notify::is-playing-audio", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     InHandler(data, "playing audio", [](Browser& self) {
                       if (self.events_.audio) {
                         self.events_.audio(self, self.PlayingAudio());
                       }
                     });
                   }),
                   this);
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     InHandler(data, "web-process-terminated", [&](Browser& self) {
                       self.loading_ = false;
                       self.responsive_ = true;  // a new process, when the page is loaded again
                       self.agents_.Forget();    // their frames went with the process
                       if (self.events_.page_ended) {
                         self.events_.page_ended(self, reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API);
                       }
                     });
                   }),
                   this);
  g_signal_connect(
      view_, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer data) -> GtkWidget* {
        WebKitWebView* view = nullptr;
        InHandler(data, "create", [&](Browser& self) {
          // A window opens on a web page or a blank one, as every address the shell hands over does.
          WebKitURIRequest* request = webkit_navigation_action_get_request(action);
          const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
          if (uri != nullptr && *uri != '\0' && !platform::IsPageAddress(uri)) {
            return;
          }
          if (!self.MayOpenWindow(webkit_navigation_action_is_user_gesture(action) != FALSE)) {
            return;
          }
          view = self.events_.new_window ? self.events_.new_window(self) : nullptr;
        });
        return view != nullptr ? GTK_WIDGET(view) : nullptr;
      }),
      this);
  WebKitUserContentManager* own_content = webkit_web_view_get_user_content_manager(view_);
  const std::string signal = std::string("script-message-received::") + BrowserEngine::kFrameLoadedChannel;
  g_signal_connect(own_content, signal.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                     InHandler(data, "frame loaded", [&](Browser& self) {
                       const std::string text = platform::TakeText(
                           jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
                       if (self.events_.document_complete) {
                         self.events_.document_complete(self, false, text);
                       }
                     });
                   }),
                   this);
  const std::string fields =
      std::string("script-message-with-reply-received::") + BrowserEngine::kFieldsChannel;
  g_signal_connect(own_content, fields.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) -> gboolean {
                     webkit_script_message_reply_ref(reply);
                     bool taken = false;
                     InHandler(data, "frame fields", [&](Browser& self) {
                       const std::string message = platform::TakeText(jsc_value_to_string(value));
                       taken = true;
                       self.agents_.Received(message, jsc_value_get_context(value), reply);
                     });
                     if (!taken) {
                       webkit_script_message_reply_unref(reply);
                     }
                     return TRUE;
                   }),
                   this);
  // A proxy that asks who is there gets the account's user and password, once per load.
  g_signal_connect(
      view_, "authenticate",
      G_CALLBACK(+[](WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) -> gboolean {
        gboolean handled = FALSE;
        InHandler(data, "authenticate", [&](Browser& self) {
          if (webkit_authentication_request_is_for_proxy(request) == FALSE) {
            return;
          }
          handled = TRUE;
          if (self.proxy_credentials_sent_ || BrowserEngine::ProxyUser().empty()) {
            webkit_authentication_request_cancel(request);
            return;
          }
          self.proxy_credentials_sent_ = true;
          WebKitCredential* credential = webkit_credential_new(BrowserEngine::ProxyUser().c_str(),
                                                               BrowserEngine::ProxyPassword().c_str(),
                                                               WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
          webkit_authentication_request_authenticate(request, credential);
          webkit_credential_free(credential);
        });
        return handled;
      }),
      this);
}

Browser::~Browser() {
  gtk_widget_destroy(plug_);  // nothing when the toolkit has destroyed it already
  g_object_unref(plug_);
  g_object_unref(view_);
}

platform::WindowId Browser::WindowHandle() const {
  return static_cast<platform::WindowId>(gtk_plug_get_id(GTK_PLUG(plug_)));
}

void Browser::AttachToTab() {
  static platform::X11Windows windows;  // one display connection for the host's lifetime
  if (!windows.Size(static_cast<platform::WindowId>(tab_handle_))) {
    return;
  }
  // The tab's socket gives the plug its position (0, 0) and the tab's size.
  attached_ = true;
  if (shown_) {
    gtk_widget_show(plug_);
  }
}

// The engine takes a view whose window is not mapped for a page nobody sees: only unmapping the plug tells
// it, since the tab's socket going off the screen leaves the plug mapped inside it.
void Browser::SetShown(bool shown) {
  shown_ = shown;
  if (!attached_) {
    return;
  }
  if (shown) {
    gtk_widget_show(plug_);
  } else {
    gtk_widget_hide(plug_);
  }
}

void Browser::SetMuted(bool muted) { webkit_web_view_set_is_muted(view_, muted ? TRUE : FALSE); }

bool Browser::Muted() const { return webkit_web_view_get_is_muted(view_) != FALSE; }

bool Browser::PlayingAudio() const { return webkit_web_view_is_playing_audio(view_) != FALSE; }

void Browser::WithFreshFrame(const std::function<void()>& take, std::chrono::milliseconds limit) {
  const auto keep = shared_from_this();
  // Hidden again after the picture, whatever happens, unless its tab became the shown one meanwhile.
  struct HiddenAgain {
    Browser* shown_for_it;
    ~HiddenAgain() {
      if (shown_for_it != nullptr && !shown_for_it->shown_) {
        gtk_widget_hide(shown_for_it->plug_);
      }
    }
  } hidden_again{attached_ && !shown_ ? this : nullptr};
  if (hidden_again.shown_for_it != nullptr) {
    gtk_widget_show(plug_);
    try {
      // Two animation frames: the first runs the page's own drawing, the second comes once it is painted.
      CallScript(
          "return await new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));",
          nullptr, limit, false);
    } catch (const std::runtime_error&) {
      // A page that cannot run it (no document) is pictured as it is.
    }
  }
  take();
}

void Browser::Navigate(const std::string& url) { webkit_web_view_load_uri(view_, url.c_str()); }

void Browser::NavigatePost(const std::string& url, const std::string& post_data) {
  ++synthetic_loads_;
  webkit_web_view_load_html(view_, SelfSubmittingForm(url, post_data).c_str(), url.c_str());
}

bool Browser::MayOpenWindow(bool asked_by_person) {
  if (asked_by_person) {
    return true;
  }
  if (windows_unasked_ >= kUnaskedWindowsPerLoad) {
    // A page that opens windows in a loop would bury the shell under tabs.
    windows_refused_ = true;
    if (events_.status_text) {
      events_.status_text(*this, kPopupsBlockedText);
    }
    return false;
  }
  ++windows_unasked_;
  return true;
}

void Browser::OnLoadChanged(WebKitLoadEvent event) {
  if (event == WEBKIT_LOAD_STARTED) {
    loading_ = true;
    proxy_credentials_sent_ = false;
    // A new page, a new allowance. Counted from the load's start: the engine asks for a page's windows
    // ahead of the events it queued before, the load's commit among them.
    if (synthetic_loads_ == 0) {
      windows_unasked_ = 0;
      windows_refused_ = false;
    }
  }
  if (event != WEBKIT_LOAD_FINISHED) {
    return;
  }
  loading_ = false;
  if (synthetic_loads_ > 0) {
    --synthetic_loads_;
    return;
  }
  if (events_.progress) {
    events_.progress(*this, -1, 10000);
  }
  if (events_.status_text) {
    // Windows refused while the page loaded stay said rather than giving way to "done".
    events_.status_text(*this, windows_refused_ ? kPopupsBlockedText : "完成");
  }
  if (events_.document_complete) {
    const char* uri = webkit_web_view_get_uri(view_);
    events_.document_complete(*this, true, uri != nullptr ? uri : "");
  }
}

std::optional<std::string> Browser::CallScript(const char* body, GVariant* arguments,
                                               std::chrono::milliseconds limit, bool waited_out_is_busy) {
  const auto keep = shared_from_this();  // the wait serves calls, FreeWeb among them
  struct Result {
    bool done = false;
    bool waited_out = false;
    std::string json;
    std::string error;
    std::weak_ptr<Browser> browser;
  };
  // Shared with the engine's answer, which may come after this call has stopped waiting.
  auto result = std::make_shared<Result>();
  result->browser = weak_from_this();
  webkit_web_view_call_async_javascript_function(
      view_, body, -1, arguments, BrowserEngine::kScriptWorld, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Result>> holder(static_cast<std::shared_ptr<Result>*>(data));
        Result& out = **holder;
        platform::ScopedError error;
        const platform::GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), async, error.Out()));
        if (!value) {
          out.error = error.Text("script failed");
        } else {
          out.json = platform::TakeText(jsc_value_to_json(value.get(), 0), "null");
        }
        out.done = true;
        if (out.waited_out) {
          // The page that did not answer in time has answered now.
          if (const auto self = out.browser.lock()) {
            InHandler(self.get(), "script answer", [](Browser& browser) { browser.SetResponsive(true); });
          }
        }
      },
      new std::shared_ptr<Result>(result));
  if (!platform::IterateUntil([&] { return result->done; }, limit)) {
    result->waited_out = true;
    if (waited_out_is_busy) {
      SetResponsive(false);
    }
    return std::nullopt;
  }
  if (!result->error.empty()) {
    throw std::runtime_error(result->error);
  }
  return result->json;
}

void Browser::SetResponsive(bool responsive) {
  if (responsive == responsive_) {
    return;
  }
  responsive_ = responsive;
  if (events_.responsive) {
    events_.responsive(*this, responsive);
  }
}

void Browser::EndPage() { webkit_web_view_terminate_web_process(view_); }

}  // namespace playdock::host
