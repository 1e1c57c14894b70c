#pragma once

#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "host/client/web_control_client.h"
#include "shell/tabs/game_tab.h"
#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// Which pages are on the screen, told to their hosts, so that pages nobody looks at cost next to nothing:
// a hidden page is hidden for its engine, which stops drawing it and slows its timers, as a browser does
// for a background tab. A page is shown while its tab is the active one, the window is on the screen
// (neither minimised nor in the tray) and nothing covers the pages (the overview); a tab of an account
// that runs in the background counts as shown wherever it is.
class PageVisibility {
 public:
  // `covered` says whether something covers the pages.
  PageVisibility(TabStrip& tabs, Gtk::Window& window, std::function<bool()> covered);
  ~PageVisibility();
  PageVisibility(const PageVisibility&) = delete;
  PageVisibility& operator=(const PageVisibility&) = delete;

  // Tells every tab's host what changed for its page since it was last told; nothing when nothing did.
  // Pages that come onto the screen are told first, so that the one a person switched to draws at once.
  void Update();
  // The same once the current event is over: the changes of one event are told together.
  void UpdateSoon();

  // Whether the tab's page is to be shown now.
  bool ShouldShow(N_TRzTabSheet& tab);
  // What the tab's host was last told of its page: shown, hidden, or nothing yet.
  std::optional<bool> Told(const N_TRzTabSheet& tab) const;

 private:
  struct Telling {
    std::weak_ptr<host::WebControlClient> client;  // a new host (after a loss) knows nothing yet
    bool shown = true;
  };
  bool WindowOnScreen() const;
  void TellAll();

  TabStrip& tabs_;
  Gtk::Window& window_;
  std::function<bool()> covered_;
  std::map<TabId, Telling> told_;
  sigc::connection removed_;
  sigc::connection soon_;
  bool updating_ = false;
  bool again_ = false;
};

}  // namespace playdock::shell
