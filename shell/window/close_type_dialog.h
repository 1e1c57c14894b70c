#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/frame.h>
#include <gtkmm/radiobutton.h>

#include "platform/prompts.h"
#include "shell/kit/borderless_dialog.h"
#include "shell/kit/shell_dialogs.h"

namespace playdock::shell {

// The close setting: to the tray or exit, and whether to stop asking.
class TFrmCloseType : public BorderlessDialog {
 public:
  // With `settings`, the dialog is "设置" and shows the player's settings below the close choice.
  TFrmCloseType(Gtk::Window* parent, bool settings);

  void Fill(const CloseTypeRequest& request);
  int Choice() const { return rbExit.get_active() ? 1 : 0; }
  PlayerSettings Settings() const { return {rbRestore.get_active(), chkActiveSoundOnly.get_active()}; }

  Gtk::Frame RzRadioGroup1{"关闭设置"};
  Gtk::RadioButton rbTray{"最小化到任务栏"};
  Gtk::RadioButton rbExit{"直接退出"};
  Gtk::CheckButton chkSave{"以后不再提示"};
  Gtk::Frame grpStart{"启动时"};
  Gtk::RadioButton rbRestore{"恢复上次的页面"};
  Gtk::RadioButton rbNoRestore{"不恢复"};
  Gtk::CheckButton chkActiveSoundOnly{"只播放当前页面的声音"};
  Gtk::Button btnOK{"确定"};
  Gtk::Button btnCancel{"取消"};
  Gtk::Button btnClose;

 private:
  Gtk::Box group_box_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box start_box_{Gtk::ORIENTATION_VERTICAL, 2};
};

CloseTypeAnswer RunCloseTypeDialog(Gtk::Window* parent, const CloseTypeRequest& request);

}  // namespace playdock::shell
