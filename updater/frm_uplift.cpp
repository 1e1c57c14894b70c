/*
 * Shows an update run in a small window that is itself the view the run reports to. A one-shot
 * timer prepares the folder, then either starts the run or enables the upgrade button. The run
 * works through the UpliftView overrides, and the spinner turns until it returns. Closing is
 * refused until btnCancelClick has set allow_close_, and CloseNow takes the same path.
 */
#include "updater/frm_uplift.h"

#include <glibmm/main.h>

#include "startup/accessible.h"

namespace playdock::updater {

TFrmUplift::TFrmUplift(UpliftEnvironment environment, std::string installed_version)
    : environment_(std::move(environment)), installed_version_(std::move(installed_version)) {
  set_title("客户端升级");
  startup::SetAccessibleId(*this, "TFrmUplift");
  set_decorated(false);
  set_keep_above(true);
  set_default_size(398, 90);
  set_resizable(false);
  set_position(Gtk::WIN_POS_CENTER);
  set_border_width(8);

  lblAnimator.set_xalign(0);
  startup::SetAccessibleId(lblAnimator, "lblAnimator");
  startup::SetAccessibleId(RzProgressBar1, "RzProgressBar1");
  startup::SetAccessibleId(RzAnimator1, "RzAnimator1");
  startup::SetAccessibleId(btnUpgrade, "btnUpgrade");
  startup::SetAccessibleId(btnCancel, "btnCancel");
  // Both stay off until the timer fires, so no click can start a run before Temp is created.
  btnUpgrade.set_sensitive(false);
  btnCancel.set_sensitive(false);
  buttons_.pack_start(RzAnimator1, Gtk::PACK_SHRINK);
  buttons_.pack_end(btnCancel, Gtk::PACK_SHRINK);
  buttons_.pack_end(btnUpgrade, Gtk::PACK_SHRINK);
  layout_.pack_start(lblAnimator, Gtk::PACK_SHRINK);
  layout_.pack_start(RzProgressBar1, Gtk::PACK_SHRINK);
  layout_.pack_start(buttons_, Gtk::PACK_SHRINK);
  add(layout_);
  show_all_children();

  btnUpgrade.signal_clicked().connect([this] { btnUpgradeClick(); });
  btnCancel.signal_clicked().connect([this] { btnCancelClick(); });
  // The false connects it ahead of the default handler, so that returning true can still stop the
  // close.
  signal_delete_event().connect(sigc::mem_fun(*this, &TFrmUplift::FormCloseQuery), false);
  Glib::signal_timeout().connect_once([this] { Timer1Timer(); }, 1000);
}

void TFrmUplift::Timer1Timer() {
  if (!environment_.packaged) {
    // Where downloads are unpacked; a package's folder is never written.
    std::error_code ignored;
    // With an error code, a failure does not throw out of the timer callback.
    std::filesystem::create_directories(environment_.folder / "Temp", ignored);
  }
  if (!installed_version_.empty()) {
    btnUpgradeClick();
  } else {
    btnUpgrade.set_sensitive(true);
  }
}

void TFrmUplift::btnUpgradeClick() {
  RzAnimator1.start();
  UpdateRun(*this, environment_).Run(installed_version_);
  RzAnimator1.stop();
}

void TFrmUplift::btnCancelClick() {
  // Set before close(), whose delete event asks FormCloseQuery.
  allow_close_ = true;
  close();
}

bool TFrmUplift::FormCloseQuery(GdkEventAny*) {
  return !allow_close_;  // true stops the close
}

void TFrmUplift::Status(const std::string& text) { lblAnimator.set_text(text); }

void TFrmUplift::ProgressBegin(std::int64_t expected) {
  expected_ = expected;
  RzProgressBar1.set_fraction(0);
}

void TFrmUplift::ProgressWork(std::int64_t received) {
  if (expected_ > 0) {
    // 50 of 200 bytes gives 0.25; 250 of 200 is capped at 1.0. Without an expected size the bar
    // only pulses.
    RzProgressBar1.set_fraction(
        std::min(1.0, static_cast<double>(received) / static_cast<double>(expected_)));
  } else {
    RzProgressBar1.pulse();
  }
}

}  // namespace playdock::updater
