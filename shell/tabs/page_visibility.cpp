#include "shell/tabs/page_visibility.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace playdock::shell {

PageVisibility::PageVisibility(TabStrip& tabs, Gtk::Window& window, std::function<bool()> covered)
    : tabs_(tabs), window_(window), covered_(std::move(covered)) {
  removed_ = tabs_.signal_tab_removed().connect([this](N_TRzTabSheet* tab) { told_.erase(tab->Id()); });
}

PageVisibility::~PageVisibility() {
  removed_.disconnect();
  soon_.disconnect();
}

bool PageVisibility::WindowOnScreen() const {
  const auto gdk_window = window_.get_window();
  if (!window_.get_visible() || !gdk_window) {
    return false;
  }
  return (gdk_window->get_state() & (Gdk::WINDOW_STATE_ICONIFIED | Gdk::WINDOW_STATE_WITHDRAWN)) == 0;
}

bool PageVisibility::ShouldShow(N_TRzTabSheet& tab) {
  if (tab.State().RunsInBackground) {
    return true;
  }
  return tabs_.IsActive(tab) && WindowOnScreen() && !(covered_ && covered_());
}

std::optional<bool> PageVisibility::Told(const N_TRzTabSheet& tab) const {
  const auto found = told_.find(tab.Id());
  if (found == told_.end()) {
    return std::nullopt;
  }
  return found->second.shown;
}

void PageVisibility::UpdateSoon() {
  if (soon_.connected()) {
    return;
  }
  soon_ = Glib::signal_idle().connect([this] {
    Update();
    return false;
  });
}

void PageVisibility::Update() {
  soon_.disconnect();
  // A call to a host serves other events while it waits, which may ask for an update again.
  if (updating_) {
    again_ = true;
    return;
  }
  updating_ = true;
  do {
    again_ = false;
    TellAll();
  } while (again_);
  updating_ = false;
}

void PageVisibility::TellAll() {
  struct Change {
    TabId tab;
    std::int32_t handle;
    bool shown;
  };
  std::vector<Change> changes;
  for (int i = 0; i < tabs_.Count(); ++i) {
    N_TRzTabSheet* tab = tabs_.At(i);
    if (tab == nullptr || tab->PageLost() || !tab->PageSocket().get_realized()) {
      continue;
    }
    const auto client = tab->SharedWebControl();
    if (!client || !client->Connected() || client->Lost()) {
      continue;
    }
    const bool shown = ShouldShow(*tab);
    const auto found = told_.find(tab->Id());
    const bool same_host = found != told_.end() && found->second.client.lock() == client;
    if (same_host && found->second.shown == shown) {
      continue;
    }
    if (!same_host && shown) {
      // A page starts shown: a host that was never told of it needs no call for that.
      told_[tab->Id()] = {client, true};
      continue;
    }
    changes.push_back({tab->Id(), tab->TabHandle(), shown});
  }
  // The page coming onto the screen first, the ones leaving it after.
  std::stable_partition(changes.begin(), changes.end(), [](const Change& change) { return change.shown; });
  for (const Change& change : changes) {
    // Told without waiting for the host, so nothing else is served meanwhile; looked up by id all the
    // same, as the connection of an earlier tab's host may just have closed.
    N_TRzTabSheet* tab = tabs_.Find(change.tab);
    if (tab == nullptr) {
      continue;
    }
    const auto client = tab->SharedWebControl();
    if (!client) {
      continue;
    }
    try {
      client->SetWebShown(change.handle, change.shown);
      told_[tab->Id()] = {client, change.shown};
    } catch (const host::WebControlError&) {
      // The host is gone: its loss is shown when it is told, and a new host starts with its page shown.
    }
  }
}

}  // namespace playdock::shell
