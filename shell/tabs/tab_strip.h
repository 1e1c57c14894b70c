#pragma once

#include <gtkmm/notebook.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "host/web_control_client.h"
#include "shell/tabs/game_tab.h"

namespace playdock::shell {

class TWebEvents;

// The strip of tabs (pcMain): it makes, finds and closes tabs, and keeps the active tab's browser in
// its tab. Every tab's host delivers its events to `events`; hosts are told the main window's handle.
class TabStrip {
 public:
  TabStrip(TWebEvents& events, std::function<std::int32_t()> main_window);
  ~TabStrip();
  TabStrip(const TabStrip&) = delete;
  TabStrip& operator=(const TabStrip&) = delete;

  // The strip, for the window to place.
  Gtk::Widget& Widget() { return pcMain; }

  // A tab at the end of the strip, titled "载入中", with a host of its own holding a browser for it, made
  // the active tab. Throws when the host cannot be had; the tab then stays in the strip.
  N_TRzTabSheet& NewGameTab();
  // A tab for a page's new window, at the end of the strip and not activated; it shares `client`.
  N_TRzTabSheet& NewWindowTab(std::shared_ptr<host::WebControlClient> client);

  // The first tab whose window handle is `handle`; nullptr for none (and for any negative handle).
  N_TRzTabSheet* Find(std::int32_t handle);
  N_TRzTabSheet* Active();
  bool IsActive(const N_TRzTabSheet& tab);
  int Count() const { return pcMain.get_n_pages(); }
  N_TRzTabSheet* At(int index);
  int ActiveIndex() const { return pcMain.get_current_page(); }

  // Frees the tab's browser (the tab's host ends with its last browser) and removes the tab.
  void Close(N_TRzTabSheet& tab);
  void CloseAll();

  // The strip's tab change: the active tab's browser fills its tab, and signal_active_changed tells
  // the window (also when the active tab's title changed).
  void pcMainChange();
  sigc::signal<void(N_TRzTabSheet*)>& signal_active_changed() { return active_changed_; }

 private:
  TabContext Context();
  // A new tab titled "载入中" at the end of the strip, sharing `client` (nullptr: it gets its own later).
  N_TRzTabSheet& AppendTab(std::shared_ptr<host::WebControlClient> client);

  TWebEvents& events_;
  std::function<std::int32_t()> main_window_;
  Gtk::Notebook pcMain;
  sigc::signal<void(N_TRzTabSheet*)> active_changed_;
  sigc::connection switch_page_;
  sigc::connection pending_change_;
};

}  // namespace playdock::shell
