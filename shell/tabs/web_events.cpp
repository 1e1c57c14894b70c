#include "shell/tabs/web_events.h"

#include "platform/start_trace.h"

#include <cmath>

#include "shell/tabs/downloads.h"
#include "shell/tabs/game_tab.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_strip.h"

namespace playdock::shell {
int ProgressPercent(std::int32_t progress, std::int32_t progress_max) {
  if (progress_max == 0) {
    return 100;
  }
  return static_cast<int>(std::nearbyint(static_cast<double>(progress) / progress_max * 100.0));
}

TWebEvents::TWebEvents(TabStrip& tabs, StatusBar& status) : tabs_(tabs), status_(status) {
  TabEventHandlers& handlers = tabs_.Handlers();
  handlers.document_complete = [this](N_TRzTabSheet& tab, bool is_application, const std::string& url) {
    WebControl1DocumentComplete(tab, is_application, url);
  };
  handlers.new_tab = [this](N_TRzTabSheet& opener, std::int32_t& tab) { WebControl1NewTab(opener, tab); };
  handlers.progress_change = [this](N_TRzTabSheet& tab, std::int32_t progress, std::int32_t progress_max) {
    WebControl1ProgressChange(tab, progress, progress_max);
  };
  handlers.status_text_change = [this](N_TRzTabSheet& tab, const std::string& text) {
    WebControl1StatusTextChange(tab, text);
  };
  handlers.page_responsive_change = [this](N_TRzTabSheet& tab, bool responsive) {
    WebControl1PageResponsiveChange(tab, responsive);
  };
  handlers.page_ended = [this](N_TRzTabSheet& tab, bool crashed) { WebControl1PageEnded(tab, crashed); };
  handlers.download_ask = [this](const std::string& name, const std::string& url) {
    return WebControl1DownloadAsk(name, url);
  };
  handlers.download_progress = [this](std::int32_t percent, const std::string& file) {
    WebControl1DownloadProgress(percent, file);
  };
  handlers.download_ended = [this](bool succeeded, const std::string& file) {
    WebControl1DownloadEnded(succeeded, file);
  };
}

void TWebEvents::WebControl1DocumentComplete(N_TRzTabSheet& shown, bool IsApplication,
                                             const std::string& Url) {
  if (!IsApplication) {
    return;
  }
  const TabId id = shown.Id();
  N_TRzTabSheet* tab = &shown;
  tab->State().LastUrl = Url;
  platform::MarkStart("first-page");
  if (tab->State().AllowChangeCaption) {
    const std::string title = tab->WebControl().WebTitle(tab->TabHandle());
    // The call served other hosts' events meanwhile: the tab is found again.
    if ((tab = tabs_.Find(id)) == nullptr) {
      return;
    }
    tab->SetHint(tab->State().LoginUser.empty() ? title : "[" + tab->State().LoginUser + "]" + title);
  }
  // An active tab's new title runs the strip's change, which calls its host.
  FitTabCaption(*tab);
  if ((tab = tabs_.Find(id)) != nullptr) {
    document_shown_.emit(*tab);
  }
}

void TWebEvents::WebControl1NewTab(N_TRzTabSheet& opener, std::int32_t& TabHandle) {
  // A pop-up belongs to its opener's address: a login form captured there is saved under that address,
  // where the quick-login menu finds it. It is a page of the same account, in the same profile, and runs in
  // the background as its opener does.
  const TabState inherited = opener.State();
  N_TRzTabSheet& tab = tabs_.NewWindowTab(opener.SharedWebControl());
  tab.State().GameUrlID = inherited.GameUrlID;
  tab.State().ProfileFolder = inherited.ProfileFolder;
  tab.State().AccountId = inherited.AccountId;
  tab.State().RunsInBackground = inherited.RunsInBackground;
  tab.SetRoute(inherited.Route);  // the opener's host
  TabHandle = tab.TabHandle();
}

void TWebEvents::WebControl1ProgressChange(N_TRzTabSheet& tab, std::int32_t Progress,
                                           std::int32_t ProgressMax) {
  if (Progress == -1 || !tabs_.IsActive(tab)) {
    return;
  }
  status_.ShowProgress(ProgressPercent(Progress, ProgressMax));
}

void TWebEvents::WebControl1PageResponsiveChange(N_TRzTabSheet& tab, bool Responsive) {
  tab.ShowNotResponding(!Responsive);
}

void TWebEvents::WebControl1PageEnded(N_TRzTabSheet& tab, bool Crashed) {
  if (tab.PageLost()) {
    return;
  }
  tab.ShowPageEnded(Crashed);
  if (tabs_.IsActive(tab)) {
    tabs_.pcMainChange();
  }
}

void TWebEvents::WebControl1StatusTextChange(N_TRzTabSheet& tab, const std::string& Text) {
  if (tabs_.IsActive(tab)) {
    status_.ShowText(Text);
  }
}

std::string TWebEvents::WebControl1DownloadAsk(const std::string& SuggestedName, const std::string& Url) {
  return AskDownloadDestination(SuggestedName, Url, DownloadFolder());
}

// A download belongs to the person, not to the tab it came from: it is told whichever tab is shown.
void TWebEvents::WebControl1DownloadProgress(std::int32_t Percent, const std::string& Destination) {
  status_.ShowText(DownloadProgressText(Percent, Destination));
}

void TWebEvents::WebControl1DownloadEnded(bool Succeeded, const std::string& Destination) {
  ReportDownloadEnded(status_, Succeeded, Destination);
}

}  // namespace playdock::shell
