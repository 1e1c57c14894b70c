#include "shell/side/mini_homepage.h"

#include <glibmm/main.h>

#include <utility>

#include "platform/settings.h"
#include "shell/side/maker_pages.h"

namespace playdock::shell {

MiniHomepage::MiniHomepage(std::function<ShellWeb&()> web, std::function<Bounds()> owner,
                           std::function<bool()> in_tray)
    : web_(std::move(web)), owner_(std::move(owner)), in_tray_(std::move(in_tray)) {}

MiniHomepage::~MiniHomepage() { Drop(); }

void MiniHomepage::Start() {
  window_ = std::make_unique<TFrmMin>(web_().Context());
  window_->signal_open().connect([this](const std::string& url) { open_.emit(url); });
  // It goes once its close button has finished with the click.
  window_->signal_closed().connect([this] { Glib::signal_idle().connect_once([this] { Drop(); }); });
  show_later_ = Glib::signal_timeout().connect(
      [this] {
        Show();
        return false;
      },
      1000);
}

void MiniHomepage::Show() {
  if (!window_) {
    return;
  }
  window_->Navigate(platform::SettingValue(platform::Setting::kSite) + kMiniWindowPath);
  if (in_tray_()) {
    in_tray_with_window_ = true;  // shown with the window when it comes back
    return;
  }
  window_->ShowCentredOn(owner_());
}

void MiniHomepage::MainWindowMinimised() {
  if (window_ && window_->get_visible()) {
    window_->hide();
    in_tray_with_window_ = true;
  }
}

void MiniHomepage::MainWindowRestored() {
  if (!window_ || !std::exchange(in_tray_with_window_, false)) {
    return;
  }
  // One that was due while the window was in the tray shows for the first time, in the middle.
  if (window_->get_realized()) {
    window_->show();
  } else {
    window_->ShowCentredOn(owner_());
  }
}

void MiniHomepage::Hide() {
  if (window_) {
    window_->hide();
  }
}

void MiniHomepage::Drop() {
  show_later_.disconnect();
  window_.reset();
  in_tray_with_window_ = false;
}

}  // namespace playdock::shell
