#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>

#include "shell/kit/borderless_dialog.h"
#include "shell/tabs/network_route.h"
#include "store/account_queries.h"
#include "store/database.h"

namespace playdock::shell {

inline constexpr const char* kProxySystemChoice = "不使用代理（系统设置）";
// Said once a route is saved: a host already running keeps its route until the account's pages close.
inline constexpr const char* kProxySavedText = "保存完成！新的代理在此账号的页面全部关闭、重新打开后生效。";

// The network route of one account: none (the system's settings), or an HTTP or SOCKS5 proxy with its
// host, port and, when it asks for them, a user and password. "确定" saves only what passes the checks,
// and says what does not; the dialog then stays open.
class TFrmAccountProxy : public BorderlessDialog {
 public:
  TFrmAccountProxy(Gtk::Window* parent, store::Database& db, store::TUser account);

  // Checks and saves what is typed; true when saved (the dialog then closes with OK).
  bool btnOkClick();

  Gtk::ComboBoxText cmbProxyKind;
  Gtk::Entry edtProxyHost;
  Gtk::Entry edtProxyPort;
  Gtk::Entry edtProxyUser;
  Gtk::Entry edtProxyPassword;
  Gtk::Button btnOK{"确定"};
  Gtk::Button btnCancel{"取消"};

 private:
  NetworkRoute::Kind Kind() const;
  // The fields of a proxy can be typed into only when there is one.
  void ShowKind();

  store::Database& db_;
  store::TUser account_;
  Gtk::Label lblKind{"方式"};
  Gtk::Label lblHost{"地址"};
  Gtk::Label lblPort{"端口"};
  Gtk::Label lblUser{"用户名"};
  Gtk::Label lblPassword{"密码"};
  Gtk::Button btnSysClose;
};

// Shows the account's proxy settings modally over `parent`.
void RunAccountProxyDialog(Gtk::Window* parent, store::Database& db, const store::TUser& account);

}  // namespace playdock::shell
