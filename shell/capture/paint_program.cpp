#include "shell/capture/paint_program.h"

#include <giomm/appinfo.h>
#include <giomm/file.h>
#include <glib.h>

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/settings.h"

namespace playdock::shell {
namespace {

bool StartProgram(const std::string& program, const std::filesystem::path& picture) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(picture.c_str()), nullptr};
  // Not reaped by us: GLib leaves the program to the system once it has started.
  return g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       nullptr) != FALSE;
}

bool StartDefaultViewer(const std::filesystem::path& picture) {
  // By the type, not by the file's name: page pictures have no extension.
  const auto application = Gio::AppInfo::get_default_for_type("image/bmp", false);
  if (!application) {
    return false;
  }
  try {
    return application->launch(Gio::File::create_for_path(picture.string()));
  } catch (const Glib::Error&) {
    return false;
  }
}

}  // namespace

bool OpenInPaint(const std::filesystem::path& picture) {
  const std::string program = platform::SettingValue(platform::Setting::kPaintProgram);
  const bool started = program.empty() ? StartDefaultViewer(picture) : StartProgram(program, picture);
  if (!started) {
    platform::ShowMessage("没有找到可以打开图片的画图程序。\n图片保存在：" + platform::PathText(picture),
                          "提示", platform::MessageIcon::kWarning);
  }
  return started;
}

}  // namespace playdock::shell
