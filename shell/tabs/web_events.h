#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <string>

namespace playdock::shell {

class N_TRzTabSheet;
class StatusBar;
class TabStrip;

// Rounds a progress value to a whole percentage, halves to the even neighbour; 100 when there is no
// maximum.
int ProgressPercent(std::int32_t progress, std::int32_t progress_max);

// The handlers of every host's events, each given the tab it is about by the strip: they keep the tab's
// title, make the tabs of new windows, and show the active tab's progress and status in the status bar.
class TWebEvents {
 public:
  // Takes over the strip's event handlers.
  TWebEvents(TabStrip& tabs, StatusBar& status);

  void WebControl1DocumentComplete(N_TRzTabSheet& tab, bool IsApplication, const std::string& Url);
  void WebControl1NewTab(N_TRzTabSheet& opener, std::int32_t& TabHandle);
  void WebControl1ProgressChange(N_TRzTabSheet& tab, std::int32_t Progress, std::int32_t ProgressMax);
  void WebControl1StatusTextChange(N_TRzTabSheet& tab, const std::string& Text);
  // The page of a tab stopped responding, or responds again: its tab says so and offers to end it.
  void WebControl1PageResponsiveChange(N_TRzTabSheet& tab, bool Responsive);
  // The page's engine process ended (the host goes on): its tab shows why, with a way to load it again.
  void WebControl1PageEnded(N_TRzTabSheet& tab, bool Crashed);
  // A page's download: where it goes (asked of the person), how far it has come, how it ended.
  std::string WebControl1DownloadAsk(const std::string& SuggestedName, const std::string& Url);
  void WebControl1DownloadProgress(std::int32_t Percent, const std::string& Destination);
  void WebControl1DownloadEnded(bool Succeeded, const std::string& Destination);

  // A tab's top-level document completed and its title and login were seen to: its snapshot is new.
  sigc::signal<void(N_TRzTabSheet&)>& signal_document_shown() { return document_shown_; }

 private:
  TabStrip& tabs_;
  StatusBar& status_;
  sigc::signal<void(N_TRzTabSheet&)> document_shown_;
};

}  // namespace playdock::shell
