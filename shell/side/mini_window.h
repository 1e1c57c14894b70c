#pragma once

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <sigc++/signal.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/kit/bounds.h"

namespace playdock::shell {

// The mini homepage ("迷你主页"): a small frameless window with the maker's page in a browser of the
// shell's own. Every page it wants to open in a new window opens as a tab of the shell instead, and only
// if it is a web page.
class TFrmMin : public Gtk::Window {
 public:
  // `context` is the shell's own browsing.
  explicit TFrmMin(WebKitWebContext* context);
  ~TFrmMin() override;
  TFrmMin(const TFrmMin&) = delete;
  TFrmMin& operator=(const TFrmMin&) = delete;

  // Starts loading the page (without waiting for it).
  void Navigate(const std::string& address);
  // Shows the window in the middle of its owner's bounds.
  void ShowCentredOn(const Bounds& owner);

  // A page asked for a new window: the address to open in a tab (a web page's only).
  sigc::signal<void(const std::string&)>& signal_open() { return open_; }
  // The close button was pressed: the window is hidden and its owner lets it go.
  sigc::signal<void()>& signal_closed() { return closed_; }

  // The address a page asked a new window for; cancelled in any case.
  void wbAdNewWindow3(const std::string& address);
  void btnSysCloseClick();

  WebKitWebView* wbAd() const { return view_; }

  Gtk::Label lblTitle;
  Gtk::Button btnSysClose;

 private:
  bool imgBackMouseDown(GdkEventButton* event);
  void EmitOpen(const std::string& address);

  Gtk::EventBox imgBack;
  Gtk::Fixed layout_;
  WebKitWebView* view_ = nullptr;
  sigc::signal<void(const std::string&)> open_;
  sigc::signal<void()> closed_;
};

inline constexpr const char* kMiniWindowTitle = "Velkor游戏盒-网页游戏专用多开浏览器 迷你主页";

}  // namespace playdock::shell
