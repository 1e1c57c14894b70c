#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/linkbutton.h>
#include <sigc++/signal.h>

#include <string>

#include "platform/prompts.h"
#include "shell/kit/borderless_dialog.h"
#include "shell/kit/shell_dialogs.h"
#include "store/database.h"

namespace playdock::shell {

// Where an address goes in the catalogue: its category, the game it belongs to (a game can be added to
// the category on the spot), its description and the address itself.
class TFrmSaveUrl : public BorderlessDialog {
 public:
  TFrmSaveUrl(store::Database& db, Gtk::Window* parent);

  // Fills the dialog from the request (the game list for its category included); the game is selected
  // when the dialog shows.
  void Prepare(const AddressRequest& request);

  // A game was added to the catalogue from the dialog (the catalogue trees reload).
  sigc::signal<void()>& signal_games_added() { return games_added_; }

  // The game to select when the dialog shows (a game id, whatever the name says).
  std::string GameUrlId;

  // Refills the game list with the games of the selected category; the selection is lost. Runs whenever
  // the list receives the focus from another control of the dialog.
  void cbbGameListEnter();
  // Confirms, unless no game is chosen or the address is not a web address.
  void btnOpenClick();
  void lblAddGameClick();
  void FormShow();

  Gtk::Label RzLabel4{"游戏分类"};
  Gtk::ComboBoxText cbbGameType;
  Gtk::Label RzLabel1{"所属游戏"};
  Gtk::ComboBoxText cbbGameList;
  Gtk::LinkButton lblAddGame;
  Gtk::Label RzLabel2{"地址描述"};
  Gtk::Entry edtUrlName;
  Gtk::Label RzLabel3{"游戏地址"};
  Gtk::Entry edtUrl;
  Gtk::Button btnOpen{"确定"};
  Gtk::Button btnClose{"取消"};
  Gtk::Button btnSysClose;

 private:
  void OnSetFocus(Gtk::Widget* focus);
  bool OnKeyPress(GdkEventKey* event);
  std::int32_t Category() const;

  store::Database& db_;
  sigc::signal<void()> games_added_;
  bool list_had_focus_ = false;
};

// Runs the dialog modally; the answers when confirmed. `games_added` hears of games added from it.
AddressAnswer RunAddressDialog(store::Database& db, Gtk::Window* parent, const AddressRequest& request,
                               const sigc::slot<void()>& games_added);

// The message for an address that a tab cannot open, shown by every command that stores one.
inline constexpr const char* kNotAWebAddressText = "游戏地址必须以 http:// 或 https:// 开头！";

}  // namespace playdock::shell
