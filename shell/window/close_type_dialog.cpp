#include "shell/window/close_type_dialog.h"

#include "shell/window/titles.h"
#include "startup/accessible.h"

namespace playdock::shell {

// The settings add a group of their own below the close choice: the buttons move down by its height.
constexpr int kSettingsHeight = 100;

namespace {

// A framed group of two choices and a check, one below the other, named for the accessibility tree.
void BuildGroup(Gtk::Frame& frame, Gtk::Box& box, Gtk::RadioButton& first, Gtk::RadioButton& second,
                Gtk::CheckButton& check, const char* id, const char* first_id, const char* second_id,
                const char* check_id) {
  second.join_group(first);
  first.set_active(true);
  startup::SetAccessibleId(frame, id);
  startup::SetAccessibleId(first, first_id);
  startup::SetAccessibleId(second, second_id);
  startup::SetAccessibleId(check, check_id);
  box.set_border_width(4);
  box.pack_start(first, Gtk::PACK_SHRINK);
  box.pack_start(second, Gtk::PACK_SHRINK);
  box.pack_start(check, Gtk::PACK_SHRINK);
  frame.add(box);
  frame.set_size_request(270, -1);
}

}  // namespace

TFrmCloseType::TFrmCloseType(Gtk::Window* parent, bool settings)
    : BorderlessDialog(parent, 300, settings ? 150 + kSettingsHeight : 150, "TFrmCloseType") {
  SetCaption(kTitleText);
  BuildGroup(RzRadioGroup1, group_box_, rbTray, rbExit, chkSave, "RzRadioGroup1", "RzRadioGroup1Item0",
             "RzRadioGroup1Item1", "chkSave");
  SetUpOkCancel(btnOK, btnCancel);

  Place(lblCaption, 12, 7);
  Place(RzRadioGroup1, 15, 30);
  const int buttons_top = 118 + (settings ? kSettingsHeight : 0);
  if (settings) {
    BuildGroup(grpStart, start_box_, rbRestore, rbNoRestore, chkActiveSoundOnly, "grpStart", "rbRestore",
               "rbNoRestore", "chkActiveSoundOnly");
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
