#include "shell/window/tray.h"

#include <gio/gio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>

#include "platform/glib_ptr.h"
#include "shell/window/titles.h"

namespace playdock::shell {
namespace {

// True when a StatusNotifier watcher (the desktop's panel that shows such items) is on the session bus.
bool HasStatusNotifierWatcher() {
  // Without a session bus there is no watcher, and asking for one would start a bus of its own.
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    return false;
  }
  platform::ScopedError error;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.Out());
  if (bus == nullptr) {
    return false;
  }
  // The call blocks for at most 1000 ms; a bus that fails or does not answer counts as having no
  // watcher.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      1000, nullptr, nullptr);
  // Released before the reply is checked, so both outcomes give the reference back.
  g_object_unref(bus);
  if (reply == nullptr) {
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

}  // namespace

Tray::Tray(Gtk::Window& window, Gtk::Menu& menu, Gtk::Menu& item_menu, const std::string& icon_file)
    : window_(window), menu_(menu) {
  // The indicator wants an icon name and a folder to find it in: "/opt/x/playdock.svg" is passed
  // as "playdock" and "/opt/x".
  const std::filesystem::path icon(icon_file);
  if (HasStatusNotifierWatcher()) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    AppIndicator* indicator =
        app_indicator_new_with_path("playdock", icon.stem().c_str(),
                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon.parent_path().c_str());
    app_indicator_set_title(indicator, kTitleText);
    item_menu.show_all();
    app_indicator_set_menu(indicator, item_menu.gobj());
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    indicator_ = indicator;
    // From here icon_ stays empty, so only one of the two icons ever exists.
    return;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  icon_ = std::filesystem::exists(icon) ? Gtk::StatusIcon::create_from_file(icon_file)
                                        : Gtk::StatusIcon::create("applications-games");
  icon_->set_tooltip_text(kTitleText);
  icon_->set_title(kTitleText);
  icon_->signal_button_press_event().connect([this](GdkEventButton* event) {
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
      RestoreApp();
      return true;
    }
    // Other presses pass on, so that a right click still leads to the popup-menu signal.
    return false;
  });
  icon_->signal_popup_menu().connect([this](guint button, guint32 time) {
    menu_.show_all();
    menu_.popup(button, time);
  });
  G_GNUC_END_IGNORE_DEPRECATIONS
}

Tray::~Tray() {
  if (indicator_ != nullptr) {
    g_object_unref(indicator_);
  }
}

bool Tray::StatusNotifierConnected() const {
  if (indicator_ == nullptr) {
    return false;
  }
  // Having an indicator is not enough: the watcher may have gone since, and then Current falls
  // through to the task bar.
  gboolean connected = FALSE;
  g_object_get(indicator_, "connected", &connected, nullptr);
  return connected != FALSE;
}

Tray::Kind Tray::Current() const {
  if (StatusNotifierConnected()) {
    return Kind::kStatusNotifier;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (icon_ && icon_->is_embedded()) {
    return Kind::kStatusIcon;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Kind::kTaskBar;
}

void Tray::MinimizeApp() {
  if (Current() == Kind::kTaskBar) {
    // Hiding the only window with no icon to bring it back would leave nothing but the hot key.
    window_.iconify();
    hidden_ = false;
  } else {
    window_.hide();
    hidden_ = true;
  }
  // The flag is set before the signal, so listeners already see InTray() as true. It also makes
  // WindowStateChanged ignore the iconified state that iconify() brings about.
  rayMainMinimizeApp();
  minimize_app_.emit();
}

void Tray::RestoreApp() {
  // Before it is shown: a window hidden while minimised keeps that state and would be mapped minimised
  // again, which puts it straight back into the tray.
  window_.deiconify();
  if (hidden_) {
    window_.show();
    hidden_ = false;
  }
  window_.present();
  rayMainRestoreApp();
  restore_app_.emit();
}

void Tray::WindowStateChanged(bool iconified) {
  // With in_tray_ already set, the change came from MinimizeApp and needs no second pass.
  if (iconified && !in_tray_) {
    if (Current() != Kind::kTaskBar) {
      MinimizeApp();
    } else {
      rayMainMinimizeApp();
    }
  } else if (!iconified && in_tray_ && !hidden_) {
    // A hidden window stays in the tray whatever its iconified state says; RestoreApp is its way
    // back.
    rayMainRestoreApp();
  }
}

}  // namespace playdock::shell
