#pragma once

#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/progressbar.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playdock::shell {

class N_TRzTabSheet;

// Rounds a progress value to a whole percentage, halves to the even neighbour; 100 when there is no
// maximum.
int ProgressPercent(std::int32_t progress, std::int32_t progress_max);

// The main window's handlers of every host's events. Tabs are told apart by their window handle.
class TWebEvents {
 public:
  TWebEvents(Gtk::Notebook& pcMain, Gtk::ProgressBar& psWeb, Gtk::Label& spText);

  // Makes the tab of a page's new window (the main window knows how to build tabs).
  std::function<N_TRzTabSheet&()> make_tab;
  // Runs when the active tab's title changed (the tab-change handling of the strip).
  std::function<void()> active_tab_changed;

  void WebControl1DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle);
  void WebControl1NewTab(std::int32_t& TabHandle, std::int32_t WebHandle);
  void WebControl1ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle);
  void WebControl1StatusTextChange(const std::string& Text, std::int32_t TabHandle);
  void WebControl1Foreground() {}

  // The first tab whose window handle is `handle`; nullptr for none (and for any negative handle).
  N_TRzTabSheet* FindTab(std::int32_t handle);
  N_TRzTabSheet* ActiveTab();

  // Set when a tab was made for a new window; the next tab change clears it.
  bool new_tab_redraw = false;

 private:
  Gtk::Notebook& pcMain_;
  Gtk::ProgressBar& psWeb_;
  Gtk::Label& spText_;
};

}  // namespace playdock::shell
