#include "shell/tabs/web_events.h"

#include <cmath>

#include "shell/accounts/login_info.h"
#include "shell/tabs/game_tab.h"

namespace playdock::shell {
int ProgressPercent(std::int32_t progress, std::int32_t progress_max) {
  if (progress_max == 0) {
    return 100;
  }
  return static_cast<int>(std::nearbyint(static_cast<double>(progress) / progress_max * 100.0));
}

TWebEvents::TWebEvents(Gtk::Notebook& pcMain, Gtk::ProgressBar& psWeb, Gtk::Label& spText)
    : pcMain_(pcMain), psWeb_(psWeb), spText_(spText) {}

N_TRzTabSheet* TWebEvents::FindTab(std::int32_t handle) {
  if (handle < 0) {
    return nullptr;
  }
  for (int i = 0; i < pcMain_.get_n_pages(); ++i) {
    auto* tab = dynamic_cast<N_TRzTabSheet*>(pcMain_.get_nth_page(i));
    if (tab != nullptr && tab->get_realized() && tab->TabHandle() == handle) {
      return tab;
    }
  }
  return nullptr;
}

N_TRzTabSheet* TWebEvents::ActiveTab() {
  const int current = pcMain_.get_current_page();
  return current < 0 ? nullptr : dynamic_cast<N_TRzTabSheet*>(pcMain_.get_nth_page(current));
}

void TWebEvents::WebControl1DocumentComplete(bool IsApplication, const std::string&, std::int32_t TabHandle) {
  if (!IsApplication) {
    return;
  }
  N_TRzTabSheet* tab = FindTab(TabHandle);
  if (tab == nullptr) {
    return;
  }
  if (tab->AllowChangeCaption) {
    const std::string title = tab->WebControl().WebTitle(TabHandle);
    tab->SetHint(tab->LoginUser.empty() ? title : "[" + tab->LoginUser + "]" + title);
  }
  FitTabCaption(*tab, tab == ActiveTab() ? active_tab_changed : std::function<void()>());
  if (tab->LoginAcc) {
    // Disarmed before anything is sent: a login is filled once per open, whatever happens.
    tab->LoginAcc = false;
    for (const auto& [name, value] : LoginFields(tab->LoginInfo)) {
      tab->WebControl().LoginWeb(name, value, TabHandle);
    }
  }
}

void TWebEvents::WebControl1NewTab(std::int32_t& TabHandle, std::int32_t) {
  new_tab_redraw = true;
  N_TRzTabSheet* opener = FindTab(TabHandle);
  if (opener == nullptr || !make_tab) {
    // No tab to take the window: the host keeps it under the asking handle.
    return;
  }
  N_TRzTabSheet& tab = make_tab();
  tab.ShareWebControl(opener->SharedWebControl());
  TabHandle = tab.TabHandle();
}

void TWebEvents::WebControl1ProgressChange(std::int32_t Progress, std::int32_t ProgressMax,
                                           std::int32_t TabHandle) {
  N_TRzTabSheet* active = ActiveTab();
  if (active == nullptr || Progress == -1 || active->TabHandle() != TabHandle) {
    return;
  }
  psWeb_.set_fraction(ProgressPercent(Progress, ProgressMax) / 100.0);
  psWeb_.set_text(std::to_string(ProgressPercent(Progress, ProgressMax)) + "%");
}

void TWebEvents::WebControl1StatusTextChange(const std::string& Text, std::int32_t TabHandle) {
  N_TRzTabSheet* active = ActiveTab();
  if (active != nullptr && active->TabHandle() == TabHandle) {
    spText_.set_text(Text);
  }
}

}  // namespace playdock::shell
