#include "shell/tabs/tab_strip.h"

#include <glibmm/main.h>

#include "shell/tabs/web_events.h"
#include "startup/accessible.h"

namespace playdock::shell {

TabStrip::TabStrip(TWebEvents& events, std::function<std::int32_t()> main_window)
    : events_(events), main_window_(std::move(main_window)) {
  pcMain.set_scrollable(true);
  startup::SetAccessibleId(pcMain, "pcMain");
  switch_page_ = pcMain.signal_switch_page().connect([this](Gtk::Widget*, guint) {
    events_.new_tab_redraw = false;
    // After the switch has settled, so that the new page is the current one.
    pending_change_.disconnect();
    pending_change_ = Glib::signal_idle().connect([this] {
      pcMainChange();
      return false;
    });
  });
}

TabStrip::~TabStrip() {
  switch_page_.disconnect();
  pending_change_.disconnect();
  CloseAll();
}

TabContext TabStrip::Context() { return TabContext{*this, events_, main_window_}; }

N_TRzTabSheet& TabStrip::AppendTab(std::shared_ptr<host::WebControlClient> client) {
  auto* tab = Gtk::make_managed<N_TRzTabSheet>(Context());
  tab->SetCaption(kLoadingCaption);
  tab->SetHint(kLoadingCaption);
  if (client) {
    tab->ShareWebControl(std::move(client));
  }
  tab->show();
  pcMain.append_page(*tab, tab->TabLabel());
  pcMain.set_tab_reorderable(*tab, true);
  return *tab;
}

N_TRzTabSheet& TabStrip::NewGameTab() {
  N_TRzTabSheet& tab = AppendTab(nullptr);
  tab.WebControl().CreateWeb(tab.TabHandle());
  pcMain.set_current_page(pcMain.page_num(tab));
  return tab;
}

N_TRzTabSheet& TabStrip::NewWindowTab(std::shared_ptr<host::WebControlClient> client) {
  return AppendTab(std::move(client));
}

N_TRzTabSheet* TabStrip::Find(std::int32_t handle) {
  if (handle < 0) {
    return nullptr;
  }
  for (int i = 0; i < pcMain.get_n_pages(); ++i) {
    N_TRzTabSheet* tab = At(i);
    if (tab != nullptr && tab->get_realized() && tab->TabHandle() == handle) {
      return tab;
    }
  }
  return nullptr;
}

N_TRzTabSheet* TabStrip::At(int index) {
  return index < 0 ? nullptr : dynamic_cast<N_TRzTabSheet*>(pcMain.get_nth_page(index));
}

N_TRzTabSheet* TabStrip::Active() { return At(pcMain.get_current_page()); }

bool TabStrip::IsActive(const N_TRzTabSheet& tab) { return Active() == &tab; }

void TabStrip::Close(N_TRzTabSheet& tab) {
  // The browser goes first, so that the tab's host can tell whether other tabs still need it.
  if (tab.SharedWebControl()) {
    try {
      tab.SharedWebControl()->FreeWeb(tab.TabHandle());
    } catch (const host::WebControlError&) {
      // A host that has ended has nothing left to free.
    }
  }
  pcMain.remove_page(tab);
}

void TabStrip::CloseAll() {
  while (pcMain.get_n_pages() > 0) {
    if (N_TRzTabSheet* tab = At(pcMain.get_n_pages() - 1)) {
      Close(*tab);
    } else {
      pcMain.remove_page(pcMain.get_n_pages() - 1);
    }
  }
}

void TabStrip::pcMainChange() {
  N_TRzTabSheet* tab = Active();
  if (tab != nullptr && tab->SharedWebControl()) {
    try {
      tab->SharedWebControl()->SetParent(tab->TabHandle());
    } catch (const host::WebControlError&) {
      // A tab whose host is gone is dealt with by the strip's commands.
    }
  }
  active_changed_.emit(tab);
}

}  // namespace playdock::shell
