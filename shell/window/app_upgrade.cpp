/*
 * Runs the updater as a child process and blocks the caller until it ends. The updater's presence
 * is checked first, and RunAndWait turns a system error into a message and -1.
 */
#include "shell/window/app_upgrade.h"

#include <system_error>

#include "platform/processes.h"
#include "platform/prompts.h"

namespace playdock::shell {

int RunAndWait(const std::vector<std::string>& argv) {
  try {
    auto child = platform::ChildProcess::Spawn({.argv = argv});
    return child.Wait();
  } catch (const std::system_error& error) {
    platform::ShowMessage(error.code().message(), "Yipes!", platform::MessageIcon::kNone);
    return -1;
  }
}

bool actAppUpgradeExecute(const std::filesystem::path& program_folder, const std::string& version) {
  const std::filesystem::path uplift = program_folder / "uplift";
  if (!std::filesystem::exists(uplift)) {
    platform::ShowMessage("缺少文件，请重新安装Velkor游戏盒！", "提示", platform::MessageIcon::kError);
    return false;
  }
  // The exit code is not passed on: true says only that the updater's file was there.
  RunAndWait({uplift.string(), version});
  return true;
}

}  // namespace playdock::shell
