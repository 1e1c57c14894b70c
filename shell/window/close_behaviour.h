#pragma once

#include <optional>

#include "shell/kit/shell_dialogs.h"
#include "shell/window/frame_rules.h"
#include "store/database.h"

namespace playdock::shell {

// What the caption bar's close button does, as the user chose it once or chooses it each time: send the
// program to the tray or end it. The choice lives in the database's close setting.
class CloseBehaviour {
 public:
  explicit CloseBehaviour(store::Database& db) : db_(db) {}

  // The close button: reads the setting, asks when it says so, and tells the window what to do now
  // (kTray, kExit, or kNothing when the question was cancelled or the setting names no action).
  CloseAction btnCloseClick();
  // "设置": shows the stored choice and stores the new one when "以后不再提示" is checked, and the player's
  // settings, stored on "确定". Returns the settings as stored when confirmed (the caller acts on them).
  std::optional<PlayerSettings> N15Click();

 private:
  // Stores the value; a failure is reported and the stored value stays what it was.
  void Save(int choice);

  store::Database& db_;
};

// What the user is told when the choice could not be stored.
inline constexpr const char* kCloseTypeSaveFailedText = "关闭设置保存失败，原来的设置保持不变！";
inline constexpr const char* kSettingsSaveFailedText = "设置保存失败，原来的设置保持不变！";

}  // namespace playdock::shell
