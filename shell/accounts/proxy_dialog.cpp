/*
 * Shows one account's proxy route in a small modal dialog and writes it back when OK is pressed.
 * The constructor lays out the controls, reads the stored route with the user's login key and
 * fills the boxes; from then on the chosen kind decides which boxes accept typing. OK checks the
 * input, builds a route from it and saves it, and only a successful save closes the dialog. The
 * row order of the kind box ties the list, the stored kind and the kind read back together.
 */
#include "shell/accounts/proxy_dialog.h"

#include <tuple>

#include "platform/prompts.h"
#include "shell/accounts/account_proxy.h"
#include "shell/accounts/login_data.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

void Tell(const std::string& text, platform::MessageIcon icon) { platform::ShowMessage(text, "提示", icon); }

}  // namespace

TFrmAccountProxy::TFrmAccountProxy(Gtk::Window* parent, store::Database& db, store::TUser account)
    : BorderlessDialog(parent, 300, 240, "TFrmAccountProxy"), db_(db), account_(std::move(account)) {
  SetCaption("代理设置 - " + account_.user_name);
  cmbProxyKind.append(kProxySystemChoice);
  cmbProxyKind.append("HTTP");
  cmbProxyKind.append("SOCKS5");
  edtProxyPassword.set_visibility(false);
  edtProxyPassword.set_invisible_char('*');
  for (auto [entry, label, id, width] :
       {std::tuple<Gtk::Entry*, Gtk::Label*, const char*, int>{&edtProxyHost, &lblHost, "edtProxyHost", 200},
        {&edtProxyPort, &lblPort, "edtProxyPort", 80},
        {&edtProxyUser, &lblUser, "edtProxyUser", 200},
        {&edtProxyPassword, &lblPassword, "edtProxyPassword", 200}}) {
    // A one-character minimum keeps the entry's own default width from overriding the pixel width
    // requested next.
    entry->set_width_chars(1);
    entry->set_size_request(width, -1);
    label->set_mnemonic_widget(*entry);  // each box is named by its label
    startup::SetAccessibleId(*entry, id);
    // Enter in one of these boxes acts as a press of OK, with the same checks.
    entry->signal_activate().connect([this] { btnOK.clicked(); });
  }
  edtProxyPort.set_max_length(5);
  cmbProxyKind.set_size_request(200, -1);
  lblKind.set_mnemonic_widget(cmbProxyKind);
  startup::SetAccessibleId(cmbProxyKind, "cmbProxyKind");
  for (auto [button, id] : {std::pair{&btnOK, "btnOK"}, {&btnCancel, "btnCancel"}}) {
    button->set_size_request(95, 24);
    startup::SetAccessibleId(*button, id);
  }
  // A response ends the modal run, so it is sent only after a save; a refused input or failed save
  // leaves the dialog open with the typed text.
  btnOK.signal_clicked().connect([this] {
    if (btnOkClick()) {
      response(Gtk::RESPONSE_OK);
    }
  });
  CloseWith(*this, btnCancel, Gtk::RESPONSE_CANCEL);
  for (auto [widget, x, y] : {std::tuple<Gtk::Widget*, int, int>{&lblCaption, 16, 8},
                              {&lblKind, 16, 42},
                              {&cmbProxyKind, 80, 36},
                              {&lblHost, 16, 78},
                              {&edtProxyHost, 80, 72},
                              {&lblPort, 16, 112},
                              {&edtProxyPort, 80, 106},
                              {&lblUser, 16, 146},
                              {&edtProxyUser, 80, 140},
                              {&lblPassword, 16, 180},
                              {&edtProxyPassword, 80, 174},
                              {&btnOK, 80, 208},
                              {&btnCancel, 185, 208}}) {
    Place(*widget, x, y);
  }
  PlaceCloseButton(btnSysClose, "btnSysClose");

  NetworkRoute route;
  try {
    route = ReadAccountRoute(db_, account_.id, UserLoginKey());
  } catch (const std::exception&) {
    route = {};  // unreadable just now: shown as none, and saved only as the person confirms it
  }
  // The kind's number is used as the row index, so the rows appended above must stay in the order
  // of the enum's values, and Kind() must map them back the same way: row 1 is HTTP, row 2 SOCKS5.
  cmbProxyKind.set_active(static_cast<int>(route.kind));
  if (!route.IsSystem()) {
    edtProxyHost.set_text(route.host);
    edtProxyPort.set_text(std::to_string(route.port));
    edtProxyUser.set_text(route.user);
    edtProxyPassword.set_text(route.password);
  }
  // Connected after the row is set, so filling the dialog does not fire it; the direct call below
  // sets the boxes' first state instead.
  cmbProxyKind.signal_changed().connect(sigc::mem_fun(*this, &TFrmAccountProxy::ShowKind));
  ShowKind();
  show_all_children();
}

NetworkRoute::Kind TFrmAccountProxy::Kind() const {
  // The default covers row 0 and also -1, which GTK gives when no row is active.
  switch (cmbProxyKind.get_active_row_number()) {
    case 1:
      return NetworkRoute::Kind::kHttp;
    case 2:
      return NetworkRoute::Kind::kSocks5;
    default:
      return NetworkRoute::Kind::kSystem;
  }
}

// Greyed boxes keep their text, so switching to the system setting and back loses nothing that was
// typed.
void TFrmAccountProxy::ShowKind() {
  const bool proxy = Kind() != NetworkRoute::Kind::kSystem;
  for (Gtk::Entry* entry : {&edtProxyHost, &edtProxyPort, &edtProxyUser, &edtProxyPassword}) {
    entry->set_sensitive(proxy);
  }
}

bool TFrmAccountProxy::btnOkClick() {
  const auto kind = Kind();
  const std::string host = edtProxyHost.get_text();
  const std::string port = edtProxyPort.get_text();
  // The message also picks the box to return to: the port text puts the focus on the port, any
  // other error on the host. A new message about another box needs its own case here.
  if (const auto error = ProxyInputError(kind, host, port)) {
    Tell(*error, platform::MessageIcon::kError);
    (*error == kProxyPortText ? edtProxyPort : edtProxyHost).grab_focus();
    return false;
  }
  const NetworkRoute route =
      TypedRoute(kind, host, port, edtProxyUser.get_text(), edtProxyPassword.get_text());
  try {
    SaveAccountRoute(db_, account_.id, route, UserLoginKey());
  } catch (const std::runtime_error&) {  // the database refused, or the login key can be kept nowhere
    Tell("保存失败请重试！", platform::MessageIcon::kError);
    return false;
  }
  Tell(kProxySavedText, platform::MessageIcon::kInformation);
  return true;
}

// run() blocks until a response, so the dialog can live on the stack. Its result is not needed,
// since saving has already happened inside btnOkClick.
void RunAccountProxyDialog(Gtk::Window* parent, store::Database& db, const store::TUser& account) {
  TFrmAccountProxy dialog(parent, db, account);
  dialog.run();
}

}  // namespace playdock::shell
