#pragma once

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/notebook.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/client/web_control_client.h"
#include "shell/tabs/game_tab.h"

namespace playdock::shell {

// What is done with the hosts' events. The strip finds the tab an event is about once, by its window
// handle, and hands it over; an event about no tab of the strip is dropped. Downloads belong to the person,
// not to a tab. Whoever handles the events fills these in.
struct TabEventHandlers {
  std::function<void(N_TRzTabSheet&, bool is_application, const std::string& url)> document_complete;
  // A page opens a new window; `tab_handle` is the opener's and is set to the window's tab.
  std::function<void(N_TRzTabSheet& opener, std::int32_t& tab_handle)> new_tab;
  std::function<void(N_TRzTabSheet&, std::int32_t progress, std::int32_t progress_max)> progress_change;
  std::function<void(N_TRzTabSheet&, const std::string& text)> status_text_change;
  std::function<void(N_TRzTabSheet&, bool responsive)> page_responsive_change;
  std::function<void(N_TRzTabSheet&, bool crashed)> page_ended;
  std::function<void(N_TRzTabSheet&, bool playing)> audio_change;
  std::function<std::string(const std::string& suggested_name, const std::string& url)> download_ask;
  std::function<void(std::int32_t percent, const std::string& destination)> download_progress;
  std::function<void(bool succeeded, const std::string& destination)> download_ended;
};

// Asked before an inactive locked or protected tab is closed from the strip.
inline constexpr const char* kCloseThisPageText = "是否关闭此页面？";

// The strip of tabs (pcMain): it makes, finds, activates and closes tabs, and keeps the active tab's
// browser in its tab. Every tab's host delivers its events through the strip to Handlers(); hosts are told
// the main window's handle.
//
// Every activation goes through ActivateTab, whether it comes from a click on a tab, the strip's own
// keys, a shortcut, the overview grids or the closing of another tab: a protected tab is shown only
// after its password was given.
class TabStrip {
 public:
  explicit TabStrip(std::function<std::int32_t()> main_window);
  ~TabStrip();
  TabStrip(const TabStrip&) = delete;
  TabStrip& operator=(const TabStrip&) = delete;

  // The strip, for the window to place.
  Gtk::Widget& Widget() { return pcMain; }

  // A tab at the end of the strip, titled "载入中", with a browser for it in `client`'s host, or in a host of
  // its own started inside `profile` when there is none, made the active tab unless `activate` is false. A
  // host that cannot be had leaves the tab in the strip, saying why (ShowOpenFailed).
  // A new host takes `route`; a tab in `client`'s host is given that host's route by the caller.
  N_TRzTabSheet& NewGameTab(const startup::ProfileScope& profile,
                            std::shared_ptr<host::WebControlClient> client = nullptr, bool activate = true,
                            const NetworkRoute& route = {});
  // A tab for a page's new window, at the end of the strip and not activated; it shares `client`.
  N_TRzTabSheet& NewWindowTab(std::shared_ptr<host::WebControlClient> client);

  // The tab with this id while it is in the strip; nullptr once it has gone.
  N_TRzTabSheet* Find(TabId id);
  // The first tab whose window handle is `handle`; nullptr for none (and for any negative handle).
  N_TRzTabSheet* FindByHandle(std::int32_t handle);
  N_TRzTabSheet* Active();
  bool IsActive(const N_TRzTabSheet& tab);
  int Count() const { return pcMain.get_n_pages(); }
  N_TRzTabSheet* At(int index);
  int IndexOf(const N_TRzTabSheet& tab);
  int ActiveIndex() const { return pcMain.get_current_page(); }
  // Puts a tab at `index` in the strip's order (kept within the ends).
  void MoveTab(N_TRzTabSheet& tab, int index);

  // Makes `tab` the active tab; a protected tab asks for its password first. False when it was refused.
  bool ActivateTab(N_TRzTabSheet& tab);
  // The next or previous tab, round the ends (Ctrl+Tab, Ctrl+Shift+Tab, the wheel).
  bool ActivateNeighbour(int step);

  // The user closes the active tab: never the last one; a locked tab asks first. False when it stays.
  bool pcMainClose();
  // Frees the tab's browser (the tab's host ends with its last browser) and removes the tab, whatever
  // it holds; false only when no other tab may take its place (all are protected and none was opened).
  bool Close(N_TRzTabSheet& tab);
  void CloseAll();

  // The strip's tab change: the active tab's browser fills its tab, the address it shows is read (a tab
  // whose host was lost shows that instead; one that never got a host is removed), and
  // signal_active_changed tells the window (also when the active tab's title changed).
  void pcMainChange();
  sigc::signal<void(N_TRzTabSheet*)>& signal_active_changed() { return active_changed_; }
  // The active tab's address, as read at the last change.
  const std::string& ActiveUrl() const { return active_url_; }

  TabEventHandlers& Handlers() { return handlers_; }

  // The button at the strip's end with the list of every tab.
  Gtk::MenuButton& TabListButton() { return btnTabList; }
  Gtk::Menu& TabListMenu() { return tab_list_; }

  // A person asked for a new blank page (double or right click on the empty strip).
  sigc::signal<void()>& signal_new_page() { return new_page_; }
  // A tab has been put into the strip (its host may still be starting).
  sigc::signal<void(N_TRzTabSheet*)>& signal_tab_added() { return tab_added_; }
  // A tab is about to leave the strip (closed, or its host gone); it still exists.
  sigc::signal<void(N_TRzTabSheet*)>& signal_tab_removed() { return tab_removed_; }
  // A person dragged a tab to another place in the strip.
  sigc::signal<void()>& signal_tab_moved() { return tab_moved_; }
  // Every tab of a lost host shows the loss in place of its page; the strip and the other tabs go on.
  void HostLost(const host::WebControlClient& client, host::HostLoss loss);
  // A tab's "重新载入" was pressed: the owner of the profile settings starts a new host for it.
  sigc::signal<void(N_TRzTabSheet&)>& signal_reload_requested() { return reload_requested_; }

  // A right press on the active tab: its menu, at the pointer; from the keyboard (the menu key,
  // Shift+F10) the event is nullptr and the menu opens at the active tab.
  sigc::signal<void(const GdkEvent*)>& signal_tab_menu() { return tab_menu_; }

  // A wheel turn over a tab: up selects the tab before the active one, down the one after it, never
  // beyond the ends. Elsewhere the wheel is left to what is under it.
  bool FormMouseWheel(GdkEventScroll* event);
  // The tab whose caption is at the screen position, if any.
  N_TRzTabSheet* TabAtScreen(double x_root, double y_root);

 private:
  TabHooks Hooks();
  // Routes a new client's events to the tab each is about, and its loss to every tab it serves.
  void AttachEvents(host::WebControlClient& client);
  // A new tab titled "载入中" at the end of the strip, sharing `client` (nullptr: it gets its own later).
  N_TRzTabSheet& AppendTab(std::shared_ptr<host::WebControlClient> client);
  bool AskPassword(N_TRzTabSheet& tab);
  // ActivateTab once the current event is over: where no dialog may run (inside the strip's own switch, a
  // press the strip would otherwise take).
  void ActivateFromIdle(TabId tab);
  // Switches without asking: the rules were applied by the caller.
  void SwitchTo(N_TRzTabSheet& tab);
  // Before `leaving` (the active tab) goes: the tab before it (or the new first one) takes its place,
  // with its password; when that is refused, the nearest unprotected tab. False when none may.
  bool HandOver(N_TRzTabSheet& leaving);
  // Removes a tab that never got its host, without calling the host.
  void RemoveDeadTab(N_TRzTabSheet& tab);
  void RemovePage(N_TRzTabSheet& tab);
  void ShowCloseButtons();
  // The button at the strip's end that lists every tab, for when there are more than fit.
  void BuildTabList();
  // The tab drawn under a root-window point (its label with the frame the theme draws around it);
  // nullptr over no tab.
  N_TRzTabSheet* TabAtRoot(double x_root, double y_root);
  // Whether a root-window height is in the row of tabs: beside them are the strip's empty end or, while the
  // tabs do not all fit, its scroll arrows.
  bool InTabRow(double y_root);
  bool TabsScrolled();
  // A middle press on a tab: it closes, an inactive locked or protected one after a question.
  void CloseFromStrip(N_TRzTabSheet& tab);
  bool pcMainMouseDown(GdkEventButton* event);

  std::function<std::int32_t()> main_window_;
  TabEventHandlers handlers_;
  Gtk::Notebook pcMain;
  Gtk::MenuButton btnTabList;
  Gtk::Menu tab_list_;
  sigc::signal<void(N_TRzTabSheet*)> active_changed_;
  sigc::signal<void()> new_page_;
  sigc::signal<void(N_TRzTabSheet*)> tab_added_;
  sigc::signal<void(N_TRzTabSheet*)> tab_removed_;
  sigc::signal<void()> tab_moved_;
  sigc::signal<void(const GdkEvent*)> tab_menu_;
  sigc::signal<void(N_TRzTabSheet&)> reload_requested_;
  sigc::connection veto_;
  sigc::connection switch_page_;
  sigc::connection pending_change_;
  sigc::connection pending_ask_;
  std::string active_url_;
  // The active tab as of the last change, and the one before it.
  std::optional<TabId> current_;
  std::optional<TabId> previous_;
  // A tab was made for a page's new window: the next change redraws the window.
  bool new_tab_redraw_ = false;
  bool permitted_ = false;
  // The active tab at the last two plain left presses. A double click comes as press, release, press,
  // double press: it is judged by the tab that was active at its first press, before the toolkit switched.
  std::optional<TabId> active_at_press_;
  std::optional<TabId> active_at_earlier_press_;
  bool closing_all_ = false;
  bool wheel_busy_ = false;
};

}  // namespace playdock::shell
