#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "host/client/web_control_client.h"

namespace playdock::shell {

inline constexpr const char* kPageCrashedText = "此页面意外关闭了";
inline constexpr const char* kPageHungText = "此页面长时间没有响应，已被关闭";
inline constexpr const char* kPageLostDetail =
    "其他页面不受影响。点“重新载入”，用同一个帐号重新打开这个页面。";
inline constexpr const char* kReloadPageText = "重新载入";
inline constexpr const char* kPageNotOpenedText = "此页面没有打开";
inline constexpr const char* kOpenAgainDetail = "点“重新载入”再试一次。";
// The sign of a lost page, on the panel and on its tab.
inline constexpr const char* kLostPageIcon = "dialog-warning";

// What a tab shows in place of its page once the page's host is lost: why, and a way to open it again.
class LostPagePanel : public Gtk::Box {
 public:
  LostPagePanel();

  void Show(host::HostLoss loss);
  // A reload that could not start a host says so under the reason.
  void ShowReloadError(const std::string& text);
  // The page's host did not start when the page was opened: why, and how to try again.
  void ShowOpenError(const std::string& text);
  Gtk::Button& ReloadButton() { return btnReloadPage; }
  const Gtk::Label& Reason() const { return lblPageLost; }
  const Gtk::Label& Detail() const { return detail_; }

 private:
  Gtk::Image icon_;
  Gtk::Label lblPageLost;
  Gtk::Label detail_;
  Gtk::Button btnReloadPage;
};

}  // namespace playdock::shell
