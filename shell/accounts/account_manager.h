#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/client/web_control_client.h"
#include "shell/accounts/account_book.h"
#include "shell/kit/borderless_dialog.h"
#include "store/database.h"

namespace playdock::shell {

// The account setting that keeps its pages running at full speed while they are not on the screen.
inline constexpr const char* kRunInBackgroundText = "后台继续运行";
inline constexpr const char* kRunInBackgroundHint = "此账号的页面不在屏幕上时也全速运行，适合不能暂停的游戏";

// A check list of the account manager: one column whose title is the list's heading, a tick box and a text
// per row, each row standing for one record (by its index).
class CheckList {
 public:
  CheckList(const char* id, const char* heading);

  Gtk::Widget& Widget() { return scroller_; }
  Gtk::TreeView& View() { return view_; }

  void Clear();
  void Add(const std::string& text, int record, bool ticked);
  // Record indexes of the ticked rows, in list order.
  std::vector<int> Ticked() const;
  // The record of the selected row, if any.
  std::optional<int> Selected();
  // Row texts in list order, and ticking by position (for whoever drives the list without a mouse).
  std::vector<std::string> Texts() const;
  void SetTicked(std::size_t row, bool ticked);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(ticked);
      add(text);
      add(record);
    }
    Gtk::TreeModelColumn<bool> ticked;
    Gtk::TreeModelColumn<Glib::ustring> text;
    Gtk::TreeModelColumn<int> record;
  };
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::TreeView view_;
  Gtk::ScrolledWindow scroller_;
};

// The account manager of one address. In capture mode it offers the login fields of the page in the active
// tab for saving as a new account; in maintenance mode it lists the address's accounts for deletion, and
// saving creates an account without fields.
inline constexpr const char* kRereadCaption = "重新读取";
inline constexpr const char* kProxyButtonCaption = "代理设置";
// Asked before saving under a name the address already has (No the default).
inline constexpr const char* kReplaceAccountText =
    "此地址已有名为“%s”的账号，要用现在采集到的数据替换它的登录信息吗？";
// Asked before saving under a name the address already has, when the fields are all new to that account
// (No the default, which asks kReplaceAccountText next).
inline constexpr const char* kAddLoginStepText =
    "此地址已有名为“%s”的账号，它没有现在采集到的这些输入框。要把它们作为这个账号登录的下一步保存吗？"
    "（选“否”可改为替换它的登录信息）";
// Said instead of saving when the page has no field to fill in, or is not a web page.
inline constexpr const char* kNothingToCaptureText = "页面中没有找到可以保存的登录输入框！";
inline constexpr const char* kNotWebPageText = "只能保存网页（http 或 https）上的登录信息！";
// The selected account's form is sent once it is filled in; off by default.
inline constexpr const char* kAutoLoginText = "自动登录";
inline constexpr const char* kAutoLoginHint = "填好登录信息后自动点击登录按钮";
// Asked before the ticked accounts are deleted (No the default).
inline constexpr const char* kDeleteAccountsText =
    "确定要删除选中的账号吗？它们保存的登录信息和缓存将一并删除。";

class TFrmSaveTable : public BorderlessDialog {
 public:
  // The input elements of the page in the active tab and its address; nothing when there is no page, and
  // an exception when the page does not answer in time.
  struct ReadPage {
    std::vector<host::WebInput> inputs;
    std::string url;
  };
  using PageReader = std::function<std::optional<ReadPage>()>;

  TFrmSaveTable(Gtk::Window* parent, store::Database& db, PageReader read_page);

  // The "后台继续运行" setting of an account was changed here (it is stored already): its open pages follow.
  sigc::signal<void(const std::string& account_id, bool runs)>& signal_background_changed() {
    return background_changed_;
  }

  std::string GameUrlId;  // the address whose accounts are managed
  bool IsEdtMode = false;

  // Fills the account list and, in capture mode, the captured fields. Runs when the dialog is shown.
  void FormShow();
  void LoadAccountList();
  void btnSaveClick();
  void btnDeleteClick();
  // Lets the selected field's value be typed over (a double click on its row).
  void btnEdtValueClick();

  // The captured fields, with their values as they will be saved.
  const std::vector<TEle>& Fields() const { return fields_; }

  CheckList lstSelectUser{"lstSelectUser", "选择一个登录的用户信息"};
  CheckList lstElec{"lstElec", "采集到的数据"};
  Gtk::Label lblname{"描述"};
  Gtk::Entry edtNewName;
  Gtk::Label RzLabel3{"提示：双击编辑数据"};
  Gtk::Button btnDelete{"删除"};
  Gtk::Button btnSave{"保存"};
  Gtk::Button btnClose{"关闭"};
  Gtk::Button btnSysClose;
  // Shown after the page could not be read: reads it again (saving would keep an account with no fields).
  Gtk::Button btnReread{kRereadCaption};
  // The selected account's network route.
  Gtk::Button btnProxy{kProxyButtonCaption};
  // The selected account's pages run on at full speed while not on the screen; off by default.
  Gtk::CheckButton chkRunInBackground{kRunInBackgroundText};
  Gtk::CheckButton chkAutoLogin{kAutoLoginText};
  // Never shown: the password the values are encrypted under (the login-data password in both) and the
  // switch that asks for both to agree.
  Gtk::CheckButton chkSavePassword{"启用"};
  Gtk::Entry edtPassword1;
  Gtk::Entry edtPassword2;

 private:
  void CapturePage();
  // The check follows the selected account; without one it cannot be changed.
  void ShowBackgroundSetting();
  void chkRunInBackgroundToggled();
  void chkAutoLoginToggled();
  // Saves the ticked fields under the name of an account the address has already: as the next page of its
  // login, or in place of its login, as the person answers. False when nothing was saved.
  bool SaveOverExisting(const store::TUser& existing, const std::string& name,
                        const std::vector<TEle>& ticked);
  void btnProxyClick();
  // The selected account, if any.
  const store::TUser* SelectedAccount();

  store::Database& db_;
  PageReader read_page_;
  std::vector<store::TUser> users_;
  // Accounts whose saved values no longer open (their key is gone, or a value was changed).
  std::vector<std::string> unreadable_;
  std::vector<TEle> fields_;
  std::string page_origin_;  // of the page the fields were captured on; "" for none or not a web page
  bool showing_setting_ = false;
  sigc::signal<void(const std::string&, bool)> background_changed_;
};

// Shows the account manager for the address modally over `parent`, reading the page with `read_page` in
// capture mode; `background_changed` hears of each change of an account's "后台继续运行".
void RunAccountManager(Gtk::Window* parent, store::Database& db, bool edit_mode,
                       const std::string& address_id, TFrmSaveTable::PageReader read_page,
                       std::function<void(const std::string&, bool)> background_changed = {});

inline constexpr const char* kPageNotReadyText = "页面没有加载完成，请稍后！";
// Said instead of saving when the address was deleted from the catalogue meanwhile.
inline constexpr const char* kAddressGoneText = "此地址已从目录中删除，账号没有保存！";
// Said when the manager opens on accounts whose saved login can no longer be read, and put after each
// such account's name in the list.
inline constexpr const char* kUnreadableAccountsText = "以下账号保存的登录信息已无法读取，请重新保存：";
inline constexpr const char* kUnreadableMark = "（需重新保存）";

}  // namespace playdock::shell
