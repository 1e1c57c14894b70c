/*
 * Keeps named commands in an action group, and beside it a list of keys that refer to them by
 * name. A key press is looked up in that list and then takes the same path as a call to Activate.
 */
#include "shell/window/shell_actions.h"

#include <gtk/gtk.h>

namespace playdock::shell {

ShellActions::ShellActions(Gtk::Window& window) : group_(Gio::SimpleActionGroup::create()) {
  window.insert_action_group("win", group_);
  window.signal_key_press_event().connect([this](GdkEventKey* event) { return HandleKey(event); }, false);
}

void ShellActions::Add(const std::string& name, std::function<void()> run,
                       const std::vector<std::string>& accelerators) {
  group_->add_action(name, [run = std::move(run)] { run(); });
  for (const std::string& accelerator : accelerators) {
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
    // Text that does not parse gives key 0 and binds nothing; the action still works by name.
    if (key != 0) {
      bindings_.push_back({gdk_keyval_to_lower(key), modifiers, name});
    }
  }
}

bool ShellActions::Activate(const std::string& name) {
  if (!group_->has_action(name)) {
    return false;
  }
  group_->activate_action(name);
  return true;
}

bool ShellActions::HandleKey(const GdkEventKey* event) {
  // The mask drops Caps Lock and Num Lock, which would otherwise spoil the exact comparison below.
  const auto modifiers =
      static_cast<GdkModifierType>(event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask()));
  guint key = gdk_keyval_to_lower(event->keyval);
  // Shift+Tab arrives as its own key.
  if (key == GDK_KEY_ISO_Left_Tab) {
    key = GDK_KEY_Tab;
  }
  // If two commands share a key, the one added first wins.
  for (const Binding& binding : bindings_) {
    if (binding.key == key && binding.modifiers == modifiers) {
      return Activate(binding.action);
    }
  }
  return false;
}

}  // namespace playdock::shell
