/*
 * Opens a network settings program by walking a fixed list of desktop entry ids and launching the
 * first that is installed and starts, with a message box as the last resort.
 */
#include "shell/window/network_settings.h"

#include <gio/gdesktopappinfo.h>

#include "platform/glib_ptr.h"
#include "platform/prompts.h"

namespace playdock::shell {

const std::vector<std::string>& NetworkSettingsPrograms() {
  static const std::vector<std::string> programs = {
      "gnome-network-panel.desktop",   "gnome-proxy-panel.desktop",    "kcm_proxy.desktop",
      "kcm_networkmanagement.desktop", "nm-connection-editor.desktop", "xfce-network-settings.desktop",
  };
  return programs;
}

void Internet1Click() {
  for (const std::string& id : NetworkSettingsPrograms()) {
    GDesktopAppInfo* program = g_desktop_app_info_new(id.c_str());
    if (program == nullptr) {
      continue;
    }
    // Started as its desktop entry says, with no arguments of ours.
    const gboolean started = g_app_info_launch(G_APP_INFO(program), nullptr, nullptr, nullptr);
    g_object_unref(program);
    // An installed entry that fails to launch does not end the search: the next id gets its turn.
    if (started != FALSE) {
      return;
    }
  }
  platform::ShowMessage(kNoNetworkSettingsText, "提示", platform::MessageIcon::kInformation);
}

}  // namespace playdock::shell
