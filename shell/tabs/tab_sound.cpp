#include "shell/tabs/tab_sound.h"

namespace playdock::shell {

TabSound::TabSound(TabStrip& tabs) : tabs_(tabs) {
  watches_.push_back(tabs_.signal_active_changed().connect([this](N_TRzTabSheet*) { Update(); }));
  watches_.push_back(tabs_.signal_tab_added().connect([this](N_TRzTabSheet* tab) {
    // The speaker asks for this tab, whichever tab is active then.
    const TabId id = tab->Id();
    tab->signal_sound_clicked().connect([this, id] {
      if (N_TRzTabSheet* clicked = tabs_.Find(id)) {
        Toggle(*clicked);
      }
    });
    Update();
  }));
  watches_.push_back(
      tabs_.signal_tab_removed().connect([this](N_TRzTabSheet* tab) { told_.erase(tab->Id()); }));
}

TabSound::~TabSound() {
  for (auto& watch : watches_) {
    watch.disconnect();
  }
}

void TabSound::SetActiveOnly(bool only_active) {
  active_only_ = only_active;
  Update();
}

void TabSound::Toggle(N_TRzTabSheet& tab) {
  tab.State().Muted = !tab.State().Muted;
  Update();
}

bool TabSound::MutedNow(N_TRzTabSheet& tab) {
  return tab.State().Muted || (active_only_ && !tabs_.IsActive(tab));
}

void TabSound::AudioChanged(N_TRzTabSheet& tab, bool playing) {
  tab.ShowSound(playing, MutedNow(tab), tab.State().Muted);
}

void TabSound::Update() {
  // Each call may serve other events: the tabs are found again by id.
  std::vector<TabId> ids;
  for (int i = 0; i < tabs_.Count(); ++i) {
    if (N_TRzTabSheet* tab = tabs_.At(i)) {
      ids.push_back(tab->Id());
    }
  }
  for (const TabId id : ids) {
    N_TRzTabSheet* tab = tabs_.Find(id);
    if (tab == nullptr) {
      continue;
    }
    const bool muted = MutedNow(*tab);
    tab->ShowSound(tab->PlayingAudio(), muted, tab->State().Muted);
    const auto client = tab->SharedWebControl();
    if (!client || !client->Connected() || client->Lost() || tab->PageLost()) {
      continue;
    }
    const auto told = told_.find(id);
    if (told != told_.end() && told->second.muted == muted && told->second.client.lock() == client) {
      continue;
    }
    try {
      client->SetWebMuted(tab->TabHandle(), muted);
      told_[id] = {client, muted};
    } catch (const host::WebControlError&) {
      // A host on its way out: a new one is told when it comes.
    }
  }
}

}  // namespace playdock::shell
