#pragma once

#include <gdk/gdk.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <vector>

namespace playdock::shell {

// The window's command table: each command is one action, whatever fires it (a button, a menu item, a
// key), so that they all do the same. Keys are matched before the focused control sees them, also while
// a page has the keyboard, as desktop browsers do.
class ShellActions {
 public:
  // The actions are the window's ("win.NAME").
  explicit ShellActions(Gtk::Window& window);

  // `accelerators` in the toolkit's notation, such as "<Control>w" or "<Alt>Left".
  void Add(const std::string& name, std::function<void()> run, const std::vector<std::string>& accelerators);
  // False when there is no such action.
  bool Activate(const std::string& name);
  // The action bound to the key, run; false when none is.
  bool HandleKey(const GdkEventKey* event);

 private:
  struct Binding {
    guint key;
    GdkModifierType modifiers;
    std::string action;
  };
  Glib::RefPtr<Gio::SimpleActionGroup> group_;
  std::vector<Binding> bindings_;
};

}  // namespace playdock::shell
