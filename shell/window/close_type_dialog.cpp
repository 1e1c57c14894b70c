#include "shell/window/close_type_dialog.h"

#include "shell/window/titles.h"
#include "startup/accessible.h"

namespace playdock::shell {

// The settings add a group of their own below the close choice: the buttons move down by its height.
constexpr int kSettingsHeight = 100;

TFrmCloseType::TFrmCloseType(Gtk::Window* parent, bool settings)
    : BorderlessDialog(parent, 300, settings ? 150 + kSettingsHeight : 150, "TFrmCloseType") {
  SetCaption(kTitleText);
  rbExit.join_group(rbTray);
  rbTray.set_active(true);
  startup::SetAccessibleId(RzRadioGroup1, "RzRadioGroup1");
  startup::SetAccessibleId(rbTray, "RzRadioGroup1Item0");
  startup::SetAccessibleId(rbExit, "RzRadioGroup1Item1");
  startup::SetAccessibleId(chkSave, "chkSave");
  group_box_.set_border_width(4);
  group_box_.pack_start(rbTray, Gtk::PACK_SHRINK);
  group_box_.pack_start(rbExit, Gtk::PACK_SHRINK);
  group_box_.pack_start(chkSave, Gtk::PACK_SHRINK);
  RzRadioGroup1.add(group_box_);
  RzRadioGroup1.set_size_request(270, -1);
  SetUpOkCancel(btnOK, btnCancel);

  Place(lblCaption, 12, 7);
  Place(RzRadioGroup1, 15, 30);
  const int buttons_top = 118 + (settings ? kSettingsHeight : 0);
  if (settings) {
    rbNoRestore.join_group(rbRestore);
    rbRestore.set_active(true);
    startup::SetAccessibleId(grpStart, "grpStart");
    startup::SetAccessibleId(rbRestore, "rbRestore");
    startup::SetAccessibleId(rbNoRestore, "rbNoRestore");
    startup::SetAccessibleId(chkActiveSoundOnly, "chkActiveSoundOnly");
    start_box_.set_border_width(4);
    start_box_.pack_start(rbRestore, Gtk::PACK_SHRINK);
    start_box_.pack_start(rbNoRestore, Gtk::PACK_SHRINK);
    start_box_.pack_start(chkActiveSoundOnly, Gtk::PACK_SHRINK);
    grpStart.add(start_box_);
    grpStart.set_size_request(270, -1);
    Place(grpStart, 15, 30 + kSettingsHeight - 2);
  }
  Place(btnOK, 132, buttons_top);
  Place(btnCancel, 212, buttons_top);
  PlaceCloseButton(btnClose, "btnClose");
  show_all_children();
}

void TFrmCloseType::Fill(const CloseTypeRequest& request) {
  if (!request.caption.empty()) {
    SetCaption(request.caption);
  }
  (request.choice == 1 ? rbExit : rbTray).set_active(true);
  chkSave.set_active(request.save);
  if (request.settings) {
    (request.settings->restore_session ? rbRestore : rbNoRestore).set_active(true);
    chkActiveSoundOnly.set_active(request.settings->active_sound_only);
  }
  btnOK.grab_focus();
}

CloseTypeAnswer RunCloseTypeDialog(Gtk::Window* parent, const CloseTypeRequest& request) {
  TFrmCloseType dialog(parent, request.settings.has_value());
  dialog.Fill(request);
  const int response = dialog.run();
  std::optional<PlayerSettings> settings;
  if (request.settings) {
    settings = dialog.Settings();
  }
  return {response == Gtk::RESPONSE_OK, dialog.Choice(), dialog.chkSave.get_active(), settings};
}

}  // namespace playdock::shell
