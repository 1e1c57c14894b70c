#include "shell/accounts/account_manager.h"

#include "platform/web_origin.h"

#include <glib.h>

#include <algorithm>
#include <tuple>

#include "platform/prompts.h"
#include "platform/text.h"
#include "platform/web_origin.h"
#include "shell/accounts/login_data.h"
#include "shell/accounts/proxy_dialog.h"
#include "startup/accessible.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {
namespace {

using platform::MessageIcon;

void Tell(const char* text, MessageIcon icon) { platform::ShowMessage(text, "提示", icon); }

// Names in the order a person looks them up: letter case aside, then as the locale sorts.
bool NameBefore(const std::string& a, const std::string& b) {
  const auto key = [](const std::string& name) { return Glib::ustring(name).casefold_collate_key(); };
  return key(a) < key(b);
}

// Whether the account's saved values can no longer be filled in. Reading them also seals values still in
// the old form; a key that cannot be had, or a database that is busy, tells nothing here.
bool LoginIsUnreadable(const store::TUser& account, store::Database& db) {
  try {
    return ReadAccountLogin(db, account.id, UserLoginKey(), LoginDataPassword()).unreadable;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The store is created from columns_, so columns_ has to stay declared before store_ in the class.
CheckList::CheckList(const char* id, const char* heading) : store_(Gtk::ListStore::create(columns_)) {
  view_.set_model(store_);
  auto* column = Gtk::make_managed<Gtk::TreeViewColumn>(heading);
  auto* tick = Gtk::make_managed<Gtk::CellRendererToggle>();
  tick->set_activatable(true);
  // A toggle renderer only reports the click and leaves the model alone, so the tick is flipped
  // here. The handler keeps `this`, which means a list must stay at its address while its view
  // lives.
  tick->signal_toggled().connect([this](const Glib::ustring& path) {
    if (const auto row = store_->get_iter(path)) {
      (*row)[columns_.ticked] = !(*row)[columns_.ticked];
    }
  });
  column->pack_start(*tick, false);
  column->add_attribute(tick->property_active(), columns_.ticked);
  column->pack_start(columns_.text);
  view_.append_column(*column);
  view_.set_headers_visible(true);
  view_.set_enable_search(false);
  startup::SetAccessibleId(view_, id);
  // Assistive tools get the heading as the name of the list, beside the id set above.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view_.gobj())), heading);
  scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroller_.set_shadow_type(Gtk::SHADOW_IN);
  scroller_.add(view_);
}

void CheckList::Clear() { store_->clear(); }

void CheckList::Add(const std::string& text, int record, bool ticked) {
  Gtk::TreeRow row = *store_->append();
  row[columns_.ticked] = ticked;
  row[columns_.text] = text;
  row[columns_.record] = record;
}

// Gives the record numbers passed to Add, not row positions; callers use them as indexes into
// their own vector.
std::vector<int> CheckList::Ticked() const {
  std::vector<int> records;
  for (const auto& row : store_->children()) {
    if (row[columns_.ticked]) {
      records.push_back(row[columns_.record]);
    }
  }
  return records;
}

std::optional<int> CheckList::Selected() {
  const auto row = view_.get_selection()->get_selected();
  if (!row) {
    return std::nullopt;
  }
  return static_cast<int>((*row)[columns_.record]);
}

std::vector<std::string> CheckList::Texts() const {
  std::vector<std::string> texts;
  for (const auto& row : store_->children()) {
    texts.push_back(Glib::ustring(row[columns_.text]));
  }
  return texts;
}

void CheckList::SetTicked(std::size_t row, bool ticked) {
  // A position past the last row yields an invalid iterator, and the call then changes nothing.
  // Position 2 becomes the path "2", the third row.
  if (const auto iter = store_->get_iter(Gtk::TreeModel::Path(std::to_string(row)))) {
    (*iter)[columns_.ticked] = ticked;
  }
}

TFrmSaveTable::TFrmSaveTable(Gtk::Window* parent, store::Database& db, PageReader read_page)
    : BorderlessDialog(parent, 349, 328, "TFrmSaveTable"), db_(db), read_page_(std::move(read_page)) {
  SetCaption("Velkor游戏盒-网页游戏专用多开浏览器");
  lstSelectUser.Widget().set_size_request(153, 197);
  lstElec.Widget().set_size_request(154, 146);
  edtNewName.set_width_chars(1);  // as wide as its place, not as its natural width
  edtNewName.set_size_request(119, -1);
  lblname.set_mnemonic_widget(edtNewName);  // the box is named by its label
  for (auto [button, id] :
       {std::pair{&btnDelete, "btnDelete"}, {&btnSave, "btnSave"}, {&btnClose, "btnClose"}}) {
    button->set_size_request(134, 21);
    startup::SetAccessibleId(*button, id);
  }
  startup::SetAccessibleId(btnReread, "btnReread");
  btnReread.set_size_request(108, 21);
  btnReread.signal_clicked().connect(sigc::mem_fun(*this, &TFrmSaveTable::CapturePage));
  startup::SetAccessibleId(btnProxy, "btnProxy");
  btnProxy.set_size_request(134, 20);
  btnProxy.set_sensitive(false);
  btnProxy.signal_clicked().connect(sigc::mem_fun(*this, &TFrmSaveTable::btnProxyClick));
  startup::SetAccessibleId(edtNewName, "edtNewName");
  startup::SetAccessibleId(lblname, "lblname");
  startup::SetAccessibleId(RzLabel3, "RzLabel3");
  // The values are stored under the login-data password; a longer setting is kept whole, since a cut one
  // would store values that nothing can read back.
  chkSavePassword.set_active(true);
  for (Gtk::Entry* password : {&edtPassword1, &edtPassword2}) {
    password->set_visibility(false);
    password->set_invisible_char('*');
    password->set_text(LoginDataPassword());
  }

  btnSave.signal_clicked().connect(sigc::mem_fun(*this, &TFrmSaveTable::btnSaveClick));
  btnDelete.signal_clicked().connect(sigc::mem_fun(*this, &TFrmSaveTable::btnDeleteClick));
  CloseWith(*this, btnClose, Gtk::RESPONSE_CLOSE);
  edtNewName.signal_activate().connect([this] { btnSave.clicked(); });
  lstElec.View().signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { btnEdtValueClick(); });
  startup::SetAccessibleId(chkRunInBackground, "chkRunInBackground");
  chkRunInBackground.set_tooltip_text(kRunInBackgroundHint);
  chkRunInBackground.set_sensitive(false);
  chkRunInBackground.signal_toggled().connect(
      sigc::mem_fun(*this, &TFrmSaveTable::chkRunInBackgroundToggled));
  startup::SetAccessibleId(chkAutoLogin, "chkAutoLogin");
  chkAutoLogin.set_tooltip_text(kAutoLoginHint);
  chkAutoLogin.set_sensitive(false);
  chkAutoLogin.signal_toggled().connect(sigc::mem_fun(*this, &TFrmSaveTable::chkAutoLoginToggled));
  lstSelectUser.View().get_selection()->signal_changed().connect(
      sigc::mem_fun(*this, &TFrmSaveTable::ShowBackgroundSetting));

  for (auto [widget, x, y] : {std::tuple<Gtk::Widget*, int, int>{&lblCaption, 16, 8},
                              {&lstSelectUser.Widget(), 16, 34},
                              {&btnDelete, 35, 237},
                              {&chkRunInBackground, 35, 262},
                              {&chkAutoLogin, 35, 283},
                              {&lblname, 180, 39},
                              {&edtNewName, 210, 36},
                              {&lstElec.Widget(), 175, 63},
                              {&RzLabel3, 221, 215},
                              {&btnReread, 221, 211},
                              {&btnProxy, 35, 306},
                              {&btnSave, 195, 237},
                              {&btnClose, 195, 264}}) {
    Place(*widget, x, y);
  }
  PlaceCloseButton(btnSysClose, "btnSysClose");
  show_all_children();
  btnReread.hide();
  edtNewName.grab_focus();
}

void TFrmSaveTable::FormShow() {
  LoadAccountList();
  if (!unreadable_.empty()) {
    std::string names;
    for (const auto& name : unreadable_) {
      names += (names.empty() ? "" : "、") + name;
    }
    Tell((std::string(kUnreadableAccountsText) + names).c_str(), MessageIcon::kInformation);
  }
  if (!IsEdtMode) {
    CapturePage();
  }
  edtNewName.grab_focus();
}

void TFrmSaveTable::LoadAccountList() {
  std::vector<store::TUser> users;
  try {
    users = store::SelectAccountsOfAddress(db_, GameUrlId);
  } catch (const store::DatabaseError&) {
    return;  // unreadable for now (the updater is writing): the list stays as it was
  }
  users_ = std::move(users);
  std::ranges::stable_sort(users_, NameBefore, &store::TUser::user_name);
  lstSelectUser.Clear();
  unreadable_.clear();
  for (std::size_t i = 0; i < users_.size(); ++i) {
    const bool unreadable = LoginIsUnreadable(users_[i], db_);
    if (unreadable) {
      unreadable_.push_back(users_[i].user_name);
    }
    lstSelectUser.Add(users_[i].user_name + (unreadable ? kUnreadableMark : ""), static_cast<int>(i), false);
  }
}

void TFrmSaveTable::ShowBackgroundSetting() {
  const auto selected = lstSelectUser.Selected();
  bool runs = false;
  if (selected) {
    try {
      runs = store::AccountRunsInBackground(db_, users_[static_cast<std::size_t>(*selected)].id);
    } catch (const store::DatabaseError&) {
      runs = false;
    }
  }
  bool logs_in = false;
  if (selected) {
    try {
      logs_in = store::AccountLogsInByItself(db_, users_[static_cast<std::size_t>(*selected)].id);
    } catch (const store::DatabaseError&) {
      logs_in = false;
    }
  }
  showing_setting_ = true;
  chkRunInBackground.set_active(runs);
  chkRunInBackground.set_sensitive(selected.has_value());
  chkAutoLogin.set_active(logs_in);
  chkAutoLogin.set_sensitive(selected.has_value());
  btnProxy.set_sensitive(selected.has_value());
  showing_setting_ = false;
}

const store::TUser* TFrmSaveTable::SelectedAccount() {
  const auto selected = lstSelectUser.Selected();
  return selected ? &users_[static_cast<std::size_t>(*selected)] : nullptr;
}

void TFrmSaveTable::btnProxyClick() {
  if (const store::TUser* account = SelectedAccount()) {
    RunAccountProxyDialog(this, db_, *account);
  }
}

void TFrmSaveTable::chkRunInBackgroundToggled() {
  const auto selected = lstSelectUser.Selected();
  if (showing_setting_ || !selected) {
    return;
  }
  const std::string account_id = users_[static_cast<std::size_t>(*selected)].id;
  const bool runs = chkRunInBackground.get_active();
  try {
    store::SetAccountRunsInBackground(db_, account_id, runs);
  } catch (const store::DatabaseError&) {
    Tell("保存失败请重试！", MessageIcon::kError);
    ShowBackgroundSetting();  // back to what is stored
    return;
  }
  background_changed_.emit(account_id, runs);
}

void TFrmSaveTable::chkAutoLoginToggled() {
  const store::TUser* account = SelectedAccount();
  if (showing_setting_ || account == nullptr) {
    return;
  }
  try {
    store::SetAccountLogsInByItself(db_, account->id, chkAutoLogin.get_active());
  } catch (const store::DatabaseError&) {
    Tell("保存失败请重试！", MessageIcon::kError);
    ShowBackgroundSetting();  // back to what is stored
  }
}

void TFrmSaveTable::CapturePage() {
  std::optional<ReadPage> inputs;
  try {
    inputs = read_page_ ? read_page_() : std::nullopt;
  } catch (const std::exception&) {
    // Still loading, another kind of page, gone meanwhile or not answering in time: all the same here.
    inputs.reset();
  }
  // Until the page has been read, saving would keep an account without fields: the page is read again
  // instead.
  btnSave.set_sensitive(inputs.has_value());
  btnReread.set_visible(!inputs);
  RzLabel3.set_visible(inputs.has_value());
  if (!inputs) {
    Tell(kPageNotReadyText, MessageIcon::kInformation);
    return;
  }
  fields_ = CapturedFields(inputs->inputs);
  page_origin_ = platform::WebOrigin(inputs->url).value_or("");
  if (fields_.empty()) {
    Tell(kNothingToCaptureText, MessageIcon::kInformation);
  } else if (page_origin_.empty()) {
    Tell(kNotWebPageText, MessageIcon::kInformation);
  }
  lstElec.Clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    lstElec.Add(FieldCaption(fields_[i]), static_cast<int>(i), true);
  }
  if (const std::string proposed = ProposedAccountName(fields_); !proposed.empty()) {
    edtNewName.set_text(proposed);
  }
}

void TFrmSaveTable::btnEdtValueClick() {
  const auto selected = lstElec.Selected();
  if (!selected) {
    return;
  }
  const TEle& field = fields_[static_cast<std::size_t>(*selected)];
  std::string value = field.Value;
  // A password is typed over as a password: never shown in the box.
  if (platform::ShowInputDialog("编辑", "请输入新值", value, field.IsPassWord, 20)) {
    fields_[static_cast<std::size_t>(*selected)].Value = value;
  }
}

void TFrmSaveTable::btnSaveClick() {
  const std::string name = edtNewName.get_text();
  if (platform::TrimBlanks(name).empty()) {
    Tell("请填写一个表单名字！", MessageIcon::kError);
    return;
  }
  if (!IsUsableAccountName(name)) {
    Tell(kAccountNameRefusedText, MessageIcon::kError);
    return;
  }
  if (chkSavePassword.get_active() && edtPassword1.get_text() != edtPassword2.get_text()) {
    Tell("两次输入的密码不同，请检查！", MessageIcon::kError);
    return;
  }
  // Saved under an address that has left the catalogue, the account would be listed nowhere.
  try {
    if (!store::AddressExists(db_, GameUrlId)) {
      Tell(kAddressGoneText, MessageIcon::kError);
      return;
    }
  } catch (const store::DatabaseError&) {
    Tell("保存失败请重试！", MessageIcon::kError);
    return;
  }
  std::vector<TEle> ticked;
  for (const int record : lstElec.Ticked()) {
    ticked.push_back(fields_[static_cast<std::size_t>(record)]);
  }
  // A capture keeps fields to fill in, on the web page they came from; an account without any is made
  // in maintenance mode, where it logs in by hand in its own folder.
  if (!IsEdtMode && (ticked.empty() || page_origin_.empty())) {
    Tell(ticked.empty() ? kNothingToCaptureText : kNotWebPageText, MessageIcon::kError);
    return;
  }
  try {
    // The same name again is the same account logging in anew, not a second one beside it.
    std::optional<store::TUser> existing;
    for (auto& account : store::SelectAccountsOfAddress(db_, GameUrlId)) {
      if (account.user_name == name) {
        existing = std::move(account);
        break;
      }
    }
    if (existing) {
      if (!SaveOverExisting(*existing, name, ticked)) {
        return;
      }
    } else {
      SaveAccount(db_, GameUrlId, name, ticked, UserLoginKey(), page_origin_);
    }
  } catch (const std::runtime_error&) {  // the database refused, or the login key can be kept nowhere
    Tell("保存失败请重试！", MessageIcon::kError);
    return;
  }
  Tell("保存完成！", MessageIcon::kInformation);
  LoadAccountList();
}

bool TFrmSaveTable::SaveOverExisting(const store::TUser& existing, const std::string& name,
                                     const std::vector<TEle>& ticked) {
  const auto ask = [&](std::string text) {
    text.replace(text.find("%s"), 2, name);
    return platform::ShowMessage(text, "提示", MessageIcon::kQuestion, platform::MessageButtons::kYesNo, 1) ==
           platform::MessageAnswer::kYes;
  };
  // A login in steps (the user name on one page, the password on the next) is captured page by page
  // under one name: fields the account does not have yet, on its own site, are offered as its next page.
  if (!IsEdtMode && CanBeNextLoginStep(db_, existing, ticked, page_origin_) && ask(kAddLoginStepText)) {
    AddLoginStep(db_, existing.id, ticked, UserLoginKey());
    return true;
  }
  if (!ask(kReplaceAccountText)) {
    return false;
  }
  ReplaceAccountLogin(db_, existing.id, ticked, UserLoginKey(), page_origin_);
  return true;
}

void TFrmSaveTable::btnDeleteClick() {
  const std::vector<int> ticked = lstSelectUser.Ticked();
  if (ticked.empty() ||
      platform::ShowMessage(kDeleteAccountsText, "提示", MessageIcon::kQuestion,
                            platform::MessageButtons::kYesNo, 1) != platform::MessageAnswer::kYes) {
    return;
  }
  for (const int record : ticked) {
    try {
      DeleteAccount(db_, users_[static_cast<std::size_t>(record)]);
    } catch (const store::DatabaseError&) {
      Tell("删除失败，请重试！", MessageIcon::kError);
    }
  }
  LoadAccountList();
}

void RunAccountManager(Gtk::Window* parent, store::Database& db, bool edit_mode,
                       const std::string& address_id, TFrmSaveTable::PageReader read_page,
                       std::function<void(const std::string&, bool)> background_changed) {
  TFrmSaveTable dialog(parent, db, std::move(read_page));
  if (background_changed) {
    dialog.signal_background_changed().connect(std::move(background_changed));
  }
  dialog.IsEdtMode = edit_mode;
  dialog.GameUrlId = address_id;
  // Shown first, so that a message about the page appears over the list it concerns.
  dialog.show();
  dialog.FormShow();
  dialog.run();
}

}  // namespace playdock::shell
