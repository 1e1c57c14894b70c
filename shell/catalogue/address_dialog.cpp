#include "shell/catalogue/address_dialog.h"

#include <gdk/gdkkeysyms.h>

#include "platform/text.h"
#include "startup/accessible.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {
namespace {

// Focus inside a combo box lands on an inner child and not on the combo itself, so ancestors count
// as well. A null widget, meaning no focus, is within nothing.
bool IsWithin(Gtk::Widget* widget, Gtk::Widget& container) {
  return widget != nullptr && (widget == &container || widget->is_ancestor(container));
}

void Labelled(Gtk::Label& label, Gtk::Widget& control, const char* label_id, const char* control_id) {
  label.set_mnemonic_widget(control);  // the control is named by its label
  startup::SetAccessibleId(label, label_id);
  startup::SetAccessibleId(control, control_id);
}

}  // namespace

TFrmSaveUrl::TFrmSaveUrl(store::Database& db, Gtk::Window* parent)
    : BorderlessDialog(parent, 350, 175, "TFrmSaveUrl"), db_(db) {
  SetCaption("保存游戏地址");
  // These ids are matched twice: Prepare selects by request.category and Category() turns them
  // back into numbers. A new category needs an entry here and a case there.
  cbbGameType.append("1", "WebGame网页游戏");
  cbbGameType.append("2", "SNS社区");
  cbbGameType.set_active(0);
  for (Gtk::ComboBoxText* list : {&cbbGameType, &cbbGameList}) {
    list->set_size_request(145, -1);
  }
  Labelled(RzLabel4, cbbGameType, "RzLabel4", "cbbGameType");
  Labelled(RzLabel1, cbbGameList, "RzLabel1", "cbbGameList");
  Labelled(RzLabel2, edtUrlName, "RzLabel2", "edtUrlName");
  Labelled(RzLabel3, edtUrl, "RzLabel3", "edtUrl");
  edtUrlName.set_size_request(251, -1);
  edtUrl.set_size_request(251, -1);

  lblAddGame.set_label("在此分类下添加游戏");
  lblAddGame.set_relief(Gtk::RELIEF_NONE);
  StyleAs(lblAddGame, "playdock-link");
  startup::SetAccessibleId(lblAddGame, "lblAddGame");
  // The link adds a game; it opens no page.
  lblAddGame.signal_activate_link().connect(
      [this] {
        lblAddGameClick();
        // True ends the emission. Together with the false below, which connects this handler ahead
        // of the default one, it keeps the button from trying to show its URI.
        return true;
      },
      false);

  startup::SetAccessibleId(btnOpen, "btnOpen");
  startup::SetAccessibleId(btnClose, "btnClose");
  btnOpen.signal_clicked().connect(sigc::mem_fun(*this, &TFrmSaveUrl::btnOpenClick));
  CloseWith(*this, btnClose, Gtk::RESPONSE_CANCEL);
  edtUrlName.signal_activate().connect([this] { edtUrl.grab_focus(); });
  // Going through clicked() runs the same checks as pressing the button, so Enter cannot confirm a
  // dialog that btnOpenClick would refuse.
  edtUrl.signal_activate().connect([this] { btnOpen.clicked(); });
  signal_set_focus().connect(sigc::mem_fun(*this, &TFrmSaveUrl::OnSetFocus));
  // Connected ahead of the window's own key handler, which would pass Enter to the focused combo
  // box before OnKeyPress saw it.
  signal_key_press_event().connect(sigc::mem_fun(*this, &TFrmSaveUrl::OnKeyPress), false);

  Place(lblCaption, 16, 8);
  Place(RzLabel4, 16, 37);
  Place(cbbGameType, 70, 31);
  Place(RzLabel1, 16, 64);
  Place(cbbGameList, 70, 58);
  Place(lblAddGame, 219, 58);
  Place(RzLabel2, 16, 91);
  Place(edtUrlName, 70, 86);
  Place(RzLabel3, 16, 118);
  Place(edtUrl, 70, 113);
  Place(btnOpen, 187, 142);
  Place(btnClose, 256, 142);
  PlaceCloseButton(btnSysClose, "btnSysClose");
  btnOpen.set_size_request(64, -1);
  btnClose.set_size_request(64, -1);
  // The game list comes first and the category last, so that the usual way through the dialog needs no
  // stop at the category.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  layout_.set_focus_chain(
      {&cbbGameList, &edtUrlName, &edtUrl, &btnOpen, &btnClose, &btnSysClose, &cbbGameType, &lblAddGame});
  G_GNUC_END_IGNORE_DEPRECATIONS
  signal_show().connect(sigc::mem_fun(*this, &TFrmSaveUrl::FormShow));
  show_all_children();
}

void TFrmSaveUrl::Prepare(const AddressRequest& request) {
  cbbGameList.remove_all();
  edtUrl.set_text(request.address);
  edtUrlName.set_text(request.description);
  // An unknown category keeps the first entry, selected at creation.
  cbbGameType.set_active_id(request.category);
  cbbGameListEnter();
  GameUrlId = request.game_id;
  // The focus is placed before the dialog shows, so that showing does not first put it into the list.
  edtUrlName.grab_focus();
}

std::int32_t TFrmSaveUrl::Category() const {
  const Glib::ustring id = cbbGameType.get_active_id();
  // No active entry gives 0, as does an id other than "1" and "2".
  return id == "2" ? 2 : id == "1" ? 1 : 0;
}

void TFrmSaveUrl::cbbGameListEnter() {
  // Removing the rows also drops the active entry, so a caller that wants a game selected sets it
  // after this call, as FormShow and lblAddGameClick do.
  cbbGameList.remove_all();
  try {
    for (const auto& game : store::SelectGameNamesOfCategory(db_, Category())) {
      cbbGameList.append(game.id, game.name);
    }
  } catch (const store::DatabaseError&) {
    // The list keeps what was read; the user sees which games are there.
  }
}

void TFrmSaveUrl::FormShow() {
  edtUrlName.grab_focus();
  // The lookup fails when the game is not in the list, for example because it belongs to another
  // category. Nothing is selected then, and btnOpenClick refuses until the user picks a game.
  if (!cbbGameList.set_active_id(GameUrlId)) {
    cbbGameList.set_active(-1);
  }
}

// The list refills only when the focus arrives from another control: its own drop-down gives the focus
// back when it closes, and refilling then would throw away the game just picked.
void TFrmSaveUrl::OnSetFocus(Gtk::Widget* focus) {
  // From the description to the list, in_list is true and the flag still false, so the list
  // refills; from the list back to itself both are true and the pick survives. A null focus counts
  // as outside and resets the flag.
  const bool in_list = IsWithin(focus, cbbGameList);
  if (in_list && !list_had_focus_) {
    cbbGameListEnter();
  }
  list_had_focus_ = in_list;
}

bool TFrmSaveUrl::OnKeyPress(GdkEventKey* event) {
  const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                     event->keyval == GDK_KEY_ISO_Enter;
  Gtk::Widget* focus = get_focus();
  // Enter on either combo box moves on to the description, and returning true keeps the combo from
  // also reacting to it. Other keys, and Enter elsewhere, take their normal way.
  if (enter && (IsWithin(focus, cbbGameList) || IsWithin(focus, cbbGameType))) {
    edtUrlName.grab_focus();
    return true;
  }
  return false;
}

void TFrmSaveUrl::btnOpenClick() {
  if (cbbGameList.get_active_id().empty()) {
    platform::ShowMessage("请选择一个所属的游戏！", "提示", platform::MessageIcon::kInformation);
    return;
  }
  const std::string address = edtUrl.get_text();
  // An empty address is accepted: a game can be given an entry with only a description. Anything
  // else has to pass IsWebAddress.
  if (!address.empty() && !platform::IsWebAddress(address)) {
    platform::ShowMessage(kNotAWebAddressText, "提示", platform::MessageIcon::kInformation);
    edtUrl.grab_focus();
    return;
  }
  response(Gtk::RESPONSE_OK);
}

void TFrmSaveUrl::lblAddGameClick() {
  std::string name;
  // Cancelling and entering only blanks both end quietly. The trimmed text serves for this test
  // alone; the name is stored as typed.
  if (!platform::ShowInputDialog("输入", "请输入你要添加的游戏名称", name, false, 20) ||
      platform::TrimBlanks(name).empty()) {
    return;
  }
  std::string id;
  try {
    id = store::InsertGame(db_, name, Category());
  } catch (const store::DatabaseError&) {
    platform::ShowMessage("添加失败，请重试！", "提示", platform::MessageIcon::kError);
    return;
  }
  // The new id is not in the list until it is refilled, so this has to come before set_active_id.
  // The listeners hear of the game last, without waiting for the dialog to be confirmed;
  // cancelling later does not take the game back.
  cbbGameListEnter();
  platform::ShowMessage("添加游戏完成！", "提示", platform::MessageIcon::kInformation);
  cbbGameList.set_active_id(id);
  games_added_.emit();
}

AddressAnswer RunAddressDialog(store::Database& db, Gtk::Window* parent, const AddressRequest& request,
                               const sigc::slot<void()>& games_added) {
  TFrmSaveUrl dialog(db, parent);
  dialog.signal_games_added().connect(games_added);
  dialog.Prepare(request);
  if (dialog.run() != Gtk::RESPONSE_OK) {
    return {false, request.game_id, request.description, request.address};
  }
  return {true, dialog.cbbGameList.get_active_id(), dialog.edtUrlName.get_text(), dialog.edtUrl.get_text()};
}

}  // namespace playdock::shell
