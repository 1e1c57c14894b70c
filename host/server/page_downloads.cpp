/*
 * Each download started in the watched WebKit context gets a small heap record, which is the user
 * data of four signal handlers: they ask the shell for a destination, pass on progress and report
 * the end. The record's destination decides what the shell hears: while it is empty, neither
 * progress nor an end is reported. WebKit emits "finished" after "failed" as well, so the record
 * is freed in the finish handler alone.
 */
#include "host/server/page_downloads.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/callbacks.h"

namespace playdock::host {

// One download in progress; it lives until the engine says the download is over.
struct PageDownloads::Download {
  PageDownloads* owner;
  std::int32_t tab = 0;
  std::string destination;  // empty until the person has chosen one
  // No real percentage equals -1, so the first one is reported even when it is 0.
  int percent = -1;
  bool failed = false;
};

PageDownloads::PageDownloads(std::function<std::int32_t(WebKitWebView*)> tab_of,
                             std::function<IWebControlEvents&()> events)
    : tab_of_(std::move(tab_of)), events_(std::move(events)) {}

PageDownloads::~PageDownloads() {
  if (context_ != nullptr && handler_ != 0) {
    // The handler holds a plain pointer to this object, and a context that outlives it would call
    // into freed memory.
    g_signal_handler_disconnect(context_, handler_);
  }
}

void PageDownloads::Watch(WebKitWebContext* context) {
  if (context_ != nullptr) {
    return;
  }
  context_ = context;
  // The unary plus turns the lambda into a plain function pointer, which the G_CALLBACK cast
  // needs.
  handler_ = g_signal_connect(
      context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        auto* self = static_cast<PageDownloads*>(data);
        auto* state = new Download{self};
        WebKitWebView* view = webkit_download_get_web_view(download);
        // A download need not come from a view; it then counts as tab 0.
        state->tab = view != nullptr ? self->tab_of_(view) : 0;
        g_signal_connect(download, "decide-destination", G_CALLBACK(&PageDownloads::OnDecideDestination),
                         state);
        g_signal_connect(download, "received-data", G_CALLBACK(&PageDownloads::OnReceivedData), state);
        g_signal_connect(download, "failed", G_CALLBACK(&PageDownloads::OnFailed), state);
        g_signal_connect(download, "finished", G_CALLBACK(&PageDownloads::OnFinished), state);
      }),
      this);
}

gboolean PageDownloads::OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* state = static_cast<Download*>(data);
  std::string destination;
  // An exception must not unwind through GLib's C frames. If the question ends in one, the
  // destination stays empty and the download is treated as declined.
  platform::NoThrowCallback("download destination", [&] {
    const WebKitURIRequest* request = webkit_download_get_request(download);
    const char* url =
        request != nullptr ? webkit_uri_request_get_uri(const_cast<WebKitURIRequest*>(request)) : "";
    destination = state->owner->events_().DownloadAsk(suggested != nullptr ? suggested : "",
                                                      url != nullptr ? url : "", state->tab);
  });
  // A relative path is refused like an empty one, since g_filename_to_uri takes only absolute
  // paths.
  if (destination.empty() || destination.front() != '/') {
    webkit_download_cancel(download);  // before anything is written: nothing is left anywhere
    return TRUE;
  }
  state->destination = destination;
  const std::unique_ptr<gchar, decltype(&g_free)> uri(
      g_filename_to_uri(destination.c_str(), nullptr, nullptr), g_free);
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The shell has asked before replacing a file of that name.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void PageDownloads::OnReceivedData(WebKitDownload* download, guint64, gpointer data) {
  auto* state = static_cast<Download*>(data);
  // The fraction is cut to a whole percent: 0.427 gives 42, and further chunks are silent until it
  // reaches 43.
  const int percent = static_cast<int>(webkit_download_get_estimated_progress(download) * 100.0);
  if (state->destination.empty() || percent == state->percent) {
    return;
  }
  state->percent = percent;
  platform::NoThrowCallback("download progress", [&] {
    state->owner->events_().DownloadProgress(percent, state->destination, state->tab);
  });
}

void PageDownloads::OnFailed(WebKitDownload*, GError* error, gpointer data) {
  auto* state = static_cast<Download*>(data);
  // Declined by the person, or cancelled here: nothing to report.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    // With the path cleared, OnFinished neither removes a file nor reports an end. Other errors
    // keep the path, so both happen.
    state->destination.clear();
  }
  state->failed = true;
}

void PageDownloads::OnFinished(WebKitDownload* download, gpointer data) {
  auto* state = static_cast<Download*>(data);
  // Disconnects all four handlers before the record they share is deleted below.
  g_signal_handlers_disconnect_by_data(download, state);
  if (!state->destination.empty()) {
    if (state->failed) {
      // What was written of it is not the file the person asked for.
      std::error_code ignored;
      // The error_code form does not throw, and a file that was never created is no error.
      std::filesystem::remove(state->destination, ignored);
    }
    platform::NoThrowCallback("download ended", [&] {
      state->owner->events_().DownloadEnded(!state->failed, state->destination, state->tab);
    });
  }
  delete state;
}

}  // namespace playdock::host
