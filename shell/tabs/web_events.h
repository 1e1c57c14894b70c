#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playdock::shell {

class N_TRzTabSheet;
class StatusBar;
class TabStrip;

// Rounds a progress value to a whole percentage, halves to the even neighbour; 100 when there is no
// maximum.
int ProgressPercent(std::int32_t progress, std::int32_t progress_max);

// The handlers of every host's events: they find the tab by its window handle in the strip and show the
// active tab's progress and status in the status bar.
class TWebEvents {
 public:
  TWebEvents(TabStrip& tabs, StatusBar& status) : tabs_(tabs), status_(status) {}

  void WebControl1DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle);
  void WebControl1NewTab(std::int32_t& TabHandle, std::int32_t WebHandle);
  void WebControl1ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle);
  void WebControl1StatusTextChange(const std::string& Text, std::int32_t TabHandle);
  void WebControl1Foreground() {}
  // The page of a tab stopped responding, or responds again: its tab says so and offers to end it.
  void WebControl1PageResponsiveChange(bool Responsive, std::int32_t TabHandle);
  // The page's engine process ended (the host goes on): its tab shows why, with a way to load it again.
  void WebControl1PageEnded(bool Crashed, std::int32_t TabHandle);
  // A page's download: where it goes (asked of the person), how far it has come, how it ended.
  std::string WebControl1DownloadAsk(const std::string& SuggestedName, const std::string& Url,
                                     std::int32_t TabHandle);
  void WebControl1DownloadProgress(std::int32_t Percent, const std::string& Destination,
                                   std::int32_t TabHandle);
  void WebControl1DownloadEnded(bool Succeeded, const std::string& Destination, std::int32_t TabHandle);

  // A tab's top-level document completed and its title and login were seen to: its snapshot is new.
  sigc::signal<void(N_TRzTabSheet&)>& signal_document_shown() { return document_shown_; }

  // Set when a tab was made for a new window; the next tab change clears it.
  bool new_tab_redraw = false;

 private:
  TabStrip& tabs_;
  StatusBar& status_;
  sigc::signal<void(N_TRzTabSheet&)> document_shown_;
};

}  // namespace playdock::shell
