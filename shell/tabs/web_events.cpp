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

void TWebEvents::WebControl1DocumentComplete(bool IsApplication, const std::string& Url,
                                             std::int32_t TabHandle) {
  if (!IsApplication) {
    return;
  }
  N_TRzTabSheet* tab = tabs_.Find(TabHandle);
  if (tab == nullptr) {
    return;
  }
  tab->LastUrl = Url;
  platform::MarkStart("first-page");
  if (tab->AllowChangeCaption) {
    const std::string title = tab->WebControl().WebTitle(TabHandle);
    // The call served other hosts' events meanwhile: the tab is looked up again.
    if ((tab = tabs_.Find(TabHandle)) == nullptr) {
      return;
    }
    tab->SetHint(tab->LoginUser.empty() ? title : "[" + tab->LoginUser + "]" + title);
  }
  FitTabCaption(*tab, tabs_.IsActive(*tab) ? std::function<void()>([this] { tabs_.pcMainChange(); })
                                           : std::function<void()>());
  if ((tab = tabs_.Find(TabHandle)) != nullptr) {
    document_shown_.emit(*tab);
  }
}

void TWebEvents::WebControl1NewTab(std::int32_t& TabHandle, std::int32_t) {
  new_tab_redraw = true;
  N_TRzTabSheet* opener = tabs_.Find(TabHandle);
  if (opener == nullptr) {
    // No tab to take the window: the host keeps it under the asking handle.
    return;
  }
  // A pop-up belongs to its opener's address: a login form captured there is saved under that address,
  // where the quick-login menu finds it.
  const std::string game_url_id = opener->GameUrlID;
  const std::string profile_folder = opener->ProfileFolder;
  // It is a page of the same account, and runs in the background as its opener does.
  const std::string account_id = opener->AccountId;
  const bool in_background = opener->RunsInBackground;
  N_TRzTabSheet& tab = tabs_.NewWindowTab(opener->SharedWebControl());
  tab.GameUrlID = game_url_id;
  tab.ProfileFolder = profile_folder;
  tab.AccountId = account_id;
  tab.RunsInBackground = in_background;
  TabHandle = tab.TabHandle();
}

void TWebEvents::WebControl1ProgressChange(std::int32_t Progress, std::int32_t ProgressMax,
                                           std::int32_t TabHandle) {
  N_TRzTabSheet* active = tabs_.Active();
  if (active == nullptr || Progress == -1 || active->TabHandle() != TabHandle) {
    return;
  }
  status_.ShowProgress(ProgressPercent(Progress, ProgressMax));
}

void TWebEvents::WebControl1PageResponsiveChange(bool Responsive, std::int32_t TabHandle) {
  if (N_TRzTabSheet* tab = tabs_.Find(TabHandle)) {
    tab->ShowNotResponding(!Responsive);
  }
}

void TWebEvents::WebControl1PageEnded(bool Crashed, std::int32_t TabHandle) {
  N_TRzTabSheet* tab = tabs_.Find(TabHandle);
  if (tab == nullptr || tab->PageLost()) {
    return;
  }
  tab->ShowPageEnded(Crashed);
  if (tabs_.IsActive(*tab)) {
    tabs_.pcMainChange();
  }
}

void TWebEvents::WebControl1StatusTextChange(const std::string& Text, std::int32_t TabHandle) {
  N_TRzTabSheet* active = tabs_.Active();
  if (active != nullptr && active->TabHandle() == TabHandle) {
    status_.ShowText(Text);
  }
}

std::string TWebEvents::WebControl1DownloadAsk(const std::string& SuggestedName, const std::string& Url,
                                               std::int32_t) {
  return AskDownloadDestination(SuggestedName, Url, DownloadFolder());
}

// A download belongs to the person, not to the tab it came from: it is told whichever tab is shown.
void TWebEvents::WebControl1DownloadProgress(std::int32_t Percent, const std::string& Destination,
                                             std::int32_t) {
  status_.ShowText(DownloadProgressText(Percent, Destination));
}

void TWebEvents::WebControl1DownloadEnded(bool Succeeded, const std::string& Destination, std::int32_t) {
  ReportDownloadEnded(status_, Succeeded, Destination);
}

}  // namespace playdock::shell
