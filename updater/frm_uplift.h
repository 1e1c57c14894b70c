#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <string>

#include "updater/update_run.h"

namespace playdock::updater {

// The updater's window: a status line, the download's progress, a busy sign, "升级" and "关闭". It starts
// its run by itself about a second after it is shown when it was given the installed version, and it
// closes only through "关闭" (or when a run found nothing to do).
class TFrmUplift : public Gtk::Window, public UpliftView {
 public:
  TFrmUplift(UpliftEnvironment environment, std::string installed_version);

  void Status(const std::string& text) override;
  void ProgressBegin(std::int64_t expected) override;
  void ProgressWork(std::int64_t received) override;
  void EnableUpgrade(bool enabled) override { btnUpgrade.set_sensitive(enabled); }
  void EnableCancel(bool enabled) override { btnCancel.set_sensitive(enabled); }
  void CloseNow() override { btnCancelClick(); }

  void Timer1Timer();
  void btnUpgradeClick();
  void btnCancelClick();

  Gtk::Label lblAnimator{"正在处理请稍后......"};
  Gtk::ProgressBar RzProgressBar1;
  Gtk::Spinner RzAnimator1;
  Gtk::Button btnUpgrade{"升级"};
  Gtk::Button btnCancel{"关闭"};

 private:
  bool FormCloseQuery(GdkEventAny*);

  UpliftEnvironment environment_;
  std::string installed_version_;
  bool allow_close_ = false;
  std::int64_t expected_ = 0;
  Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 6};
};

}  // namespace playdock::updater
