#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "host/contract/web_control.h"

namespace playdock::host {

// The downloads the pages of one host start. None writes anything before the shell has asked the person
// where it goes; one the person declines is cancelled with nothing left behind, and the rest report their
// progress and their end to the shell.
class PageDownloads {
 public:
  // `tab_of`: the tab handle of a view of this host (0 for none); `events`: the shell's event sink.
  PageDownloads(std::function<std::int32_t(WebKitWebView*)> tab_of,
                std::function<IWebControlEvents&()> events);
  ~PageDownloads();
  PageDownloads(const PageDownloads&) = delete;
  PageDownloads& operator=(const PageDownloads&) = delete;

  // Takes the downloads of this context from now on (once; a second call does nothing).
  void Watch(WebKitWebContext* context);

 private:
  struct Download;
  static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data);
  static void OnReceivedData(WebKitDownload* download, guint64 length, gpointer data);
  static void OnFailed(WebKitDownload* download, GError* error, gpointer data);
  static void OnFinished(WebKitDownload* download, gpointer data);

  std::function<std::int32_t(WebKitWebView*)> tab_of_;
  std::function<IWebControlEvents&()> events_;
  WebKitWebContext* context_ = nullptr;
  gulong handler_ = 0;
};

}  // namespace playdock::host
