#include "shell/window/close_type_dialog.h"

#include "shell/window/titles.h"
#include "startup/accessible.h"

namespace playdock::shell {

TFrmCloseType::TFrmCloseType(Gtk::Window* parent) : BorderlessDialog(parent, 300, 150, "TFrmCloseType") {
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
  Place(btnOK, 132, 118);
  Place(btnCancel, 212, 118);
  PlaceCloseButton(btnClose, "btnClose");
  show_all_children();
}

void TFrmCloseType::Fill(const CloseTypeRequest& request) {
  if (!request.caption.empty()) {
    SetCaption(request.caption);
  }
  (request.choice == 1 ? rbExit : rbTray).set_active(true);
  chkSave.set_active(request.save);
  btnOK.grab_focus();
}

CloseTypeAnswer RunCloseTypeDialog(Gtk::Window* parent, const CloseTypeRequest& request) {
  TFrmCloseType dialog(parent);
  dialog.Fill(request);
  const int response = dialog.run();
  return {response == Gtk::RESPONSE_OK, dialog.Choice(), dialog.chkSave.get_active()};
}

}  // namespace playdock::shell
