#pragma once

#include <sigc++/connection.h>

#include <map>
#include <memory>
#include <vector>

#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// Each tab's sound is its own: the person mutes a tab (its speaker, "静音" in its menu) and that tab alone
// goes quiet, through the engine's own mute of its page; with "只播放当前页面的声音" every tab but the
// active one is quiet too, following the switch. Hosts are told only what changed, and again when a tab's
// host was replaced.
class TabSound {
 public:
  explicit TabSound(TabStrip& tabs);
  ~TabSound();
  TabSound(const TabSound&) = delete;
  TabSound& operator=(const TabSound&) = delete;

  void SetActiveOnly(bool only_active);
  bool ActiveOnly() const { return active_only_; }
  // The person's mute of `tab`, on or off.
  void Toggle(N_TRzTabSheet& tab);
  // Whether the tab's page is to be quiet now.
  bool MutedNow(N_TRzTabSheet& tab);
  // Tells every tab's host what changed; also after a tab's state was set from outside (a restore).
  void Update();
  // The page started or stopped playing: its speaker follows.
  void AudioChanged(N_TRzTabSheet& tab, bool playing);

 private:
  struct Told {
    std::weak_ptr<host::WebControlClient> client;
    bool muted = false;
  };
  TabStrip& tabs_;
  bool active_only_ = false;
  std::map<TabId, Told> told_;
  std::vector<sigc::connection> watches_;
};

}  // namespace playdock::shell
