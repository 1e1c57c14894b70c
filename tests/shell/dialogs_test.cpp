// The real input and address dialogs, shown over the real main window and driven through their controls.
#include <gtest/gtest.h>

#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/messagedialog.h>

#include "shell/catalogue/address_dialog.h"
#include "shell/window/input_dialog.h"
#include "store/catalogue_queries.h"
#include "tests/shell/catalogue_fixture.h"

namespace playdock::testing {
namespace {

using Texts = std::vector<std::string>;

// Runs `act` on the dialog of type D once it shows, while the caller's modal run waits.
template <typename D>
void WhenShown(std::function<void(D&)> act) {
  // The timer is only registered here, so call this before the modal run that blocks the caller;
  // that run's main loop then fires it every 20 ms. `act` is copied into the slot because the slot
  // outlives this function. A dialog that never shows leaves the timer polling.
  Glib::signal_timeout().connect(
      [act] {
        for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
          // GTK also lists toplevels that exist but are hidden, so the type alone is not enough:
          // only a mapped dialog is acted on.
          if (auto* dialog = dynamic_cast<D*>(window); dialog != nullptr && dialog->get_mapped()) {
            act(*dialog);
            // Returning false removes the timer, so `act` runs once; a second dialog needs a
            // second WhenShown.
            return false;
          }
        }
        return true;
      },
      20);
}

// Handles what is already queued and never blocks. Events the display has not sent yet are not
// waited for, which is why Show first waits for the window to be mapped.
void Pump() {
  while (Gtk::Main::events_pending()) {
    Gtk::Main::iteration(false);
  }
}

using InputDialogTest = CatalogueTest;

// A box or a dialog asked from inside a modal dialog (the account manager's "保存完成！", its "编辑") belongs
// over that dialog, not over the main window under it, where a window manager may stack it behind.
TEST_F(InputDialogTest, ABoxOrADialogAskedFromInsideADialogStandsOverIt) {
  platform::SetPrompter(&main_->Dialogs());  // the boxes and dialogs on the screen
  shell::TFrmInput outer(main_.get());
  outer.Fill({"输入", "外层", "", false, 20});
  Gtk::Window* box_over = nullptr;
  Gtk::Window* input_over = nullptr;
  // The idle handler runs only once outer.run() below is turning the main loop, so both questions
  // are asked from inside the outer dialog. The locals captured by reference stay alive because
  // run() returns only after the handler's last line answers `outer`.
  Glib::signal_idle().connect_once([&] {
    WhenShown<Gtk::MessageDialog>([&](Gtk::MessageDialog& box) {
      box_over = box.get_transient_for();
      box.response(0);
    });
    platform::ShowMessage("保存完成！", "提示", platform::MessageIcon::kInformation);
    // WhenShown does not fit here: `outer` is itself a mapped TFrmInput and could be taken for the
    // inner one. This poll is the same, but passes over `outer`.
    Glib::signal_timeout().connect(
        [&] {
          for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
            if (auto* inner = dynamic_cast<shell::TFrmInput*>(window);
                inner != nullptr && inner != &outer && inner->get_mapped()) {
              input_over = inner->get_transient_for();
              inner->response(Gtk::RESPONSE_CANCEL);
              return false;
            }
          }
          return true;
        },
        20);
    std::string value;
    platform::ShowInputDialog("编辑", "请输入新值", value, false, 20);
    // Ends outer.run(); without it the test would hang in the modal loop.
    outer.response(Gtk::RESPONSE_CANCEL);
  });
  outer.run();
  // Puts the scripted prompter back before the checks, so nothing later in the test waits for a
  // person at the screen.
  platform::SetPrompter(&prompts_);
  EXPECT_EQ(box_over, &outer) << "the box is over the main window instead";
  EXPECT_EQ(input_over, &outer) << "the input dialog is over the main window instead";
}

// The limit stops typing and pasting, but a longer stored text is shown and handed back whole.
TEST_F(InputDialogTest, TypingStopsAtTheLimitWhileALongerStartingTextStaysWhole) {
  shell::TFrmInput dialog(main_.get());
  // Thirty characters against a limit of 20, so the starting text is already 10 over.
  const std::string stored(30, 'x');
  dialog.Fill({"修改", "请输入要修改为的新地址描述", stored, false, 20});
  EXPECT_EQ(dialog.edit.get_text(), stored);
  // insert_text takes the position by reference and moves it, so it needs a variable that is set
  // again before the second insertion.
  int position = 30;
  dialog.edit.insert_text("y", 1, position);
  EXPECT_EQ(dialog.edit.get_text(), stored) << "nothing more can be typed";
  dialog.edit.delete_text(0, 15);
  position = 15;
  // Fifteen characters are left, so five of the 20 are free: "游戏abc" fits and "defghij" is
  // dropped. The limit counts characters, not bytes, as the two Chinese ones alone take six bytes.
  // The length -1 means up to the terminating null.
  dialog.edit.insert_text("游戏abcdefghij", -1, position);
  EXPECT_EQ(dialog.edit.get_text(), std::string(15, 'x') + "游戏abc") << "a paste is cut at the limit";
  EXPECT_EQ(dialog.lblCaption.get_text(), "修改");
  EXPECT_EQ(dialog.get_title(), "修改");

  shell::TFrmInput password(main_.get());
  password.Fill({"输入", "请输入保护密码", "1234", true, 8});
  EXPECT_FALSE(password.edit.get_visibility());
  EXPECT_EQ(password.edit.get_invisible_char(), U'*');
  int start = -1;
  int end = -1;
  // An assertion, because without a selection the two bounds below would mean nothing.
  ASSERT_TRUE(password.edit.get_selection_bounds(start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4) << "the whole value is selected, so typing replaces it";
}

TEST_F(InputDialogTest, EnterAcceptsAndCancelOrTheCloseButtonRefuseButHandBackTheText) {
  struct Case {
    std::function<void(shell::TFrmInput&)> act;
    bool ok;
  };
  // Two ways to accept and two to refuse, each driven through the control itself, so the signal
  // wiring is tested too.
  const Case cases[] = {
      {[](shell::TFrmInput& d) { d.edit.activate(); }, true},
      {[](shell::TFrmInput& d) { d.btnOK.clicked(); }, true},
      {[](shell::TFrmInput& d) { d.btnCancel.clicked(); }, false},
      {[](shell::TFrmInput& d) { d.btnClose.clicked(); }, false},
  };
  for (const auto& c : cases) {
    WhenShown<shell::TFrmInput>([&](shell::TFrmInput& dialog) {
      // The text is changed before every ending, so a refusal that handed back the starting "旧"
      // would fail the value check below.
      dialog.edit.set_text("新的名字");
      c.act(dialog);
    });
    const auto answer = shell::RunInputDialog(main_.get(), {"输入", "请输入一个新的名字", "旧", false, 20});
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, "新的名字");
  }
}

// Builds the address dialog over a catalogue of two web games and one community, and records its
// signals. The tests show it without a modal run, so they can call its handlers step by step and
// read the recorded responses; the last test uses the modal function instead.
class AddressDialogTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    web_a_ = store::InsertGame(db_, "甲游戏", store::kCategoryWebGame);
    web_b_ = store::InsertGame(db_, "乙游戏", store::kCategoryWebGame);
    sns_ = store::InsertGame(db_, "丙社区", store::kCategoryCommunity);
    dialog_ = std::make_unique<shell::TFrmSaveUrl>(db_, main_.get());
    dialog_->signal_response().connect([this](int response) { responses_.push_back(response); });
    dialog_->signal_games_added().connect([this] { ++games_added_; });
  }
  void TearDown() override {
    // The dialog was built on the database and the main window, so it goes before the base class
    // tears down.
    dialog_.reset();
    CatalogueTest::TearDown();
  }

  // Prepare fills the controls before the window appears. The final Pump delivers the focus events
  // that follow mapping, which the tests depend on.
  void Show(const shell::AddressRequest& request) {
    dialog_->Prepare(request);
    dialog_->show();
    WaitFor([&] { return dialog_->get_mapped(); }, std::chrono::seconds(5));
    Pump();
  }

  // Reads column 0 of the model in row order, so it shows what is offered, whatever is chosen.
  Texts ListedGames() {
    Texts names;
    auto model = dialog_->cbbGameList.get_model();
    for (const auto& row : model->children()) {
      Glib::ustring text;
      row.get_value(0, text);
      names.push_back(text);
    }
    return names;
  }

  std::string web_a_;
  std::string web_b_;
  std::string sns_;
  std::unique_ptr<shell::TFrmSaveUrl> dialog_;
  std::vector<int> responses_;
  int games_added_ = 0;
};

TEST_F(AddressDialogTest, AGameMustBeChosenAndTheAddressMustBeAWebAddressOrEmpty) {
  // The id matches no game, so no row is active, although the list itself is filled for category
  // "1".
  Show({"{no such game}", "一区", "http://127.0.0.1:1/", "1"});
  EXPECT_EQ(dialog_->cbbGameList.get_active_row_number(), -1);
  EXPECT_TRUE(dialog_->edtUrlName.has_focus());
  dialog_->btnOpenClick();
  EXPECT_EQ(MessageTexts(), Texts{"请选择一个所属的游戏！"});
  EXPECT_TRUE(responses_.empty()) << "the dialog stays open";

  // With a game chosen, the first check passes and the address check is the one that answers.
  dialog_->cbbGameList.set_active_id(web_b_);
  dialog_->edtUrl.set_text("file:///etc/passwd");
  dialog_->btnOpenClick();
  EXPECT_EQ(MessageTexts().back(), "游戏地址必须以 http:// 或 https:// 开头！");
  EXPECT_TRUE(responses_.empty());

  dialog_->edtUrl.set_text("");
  dialog_->edtUrlName.set_text("");
  dialog_->btnOpenClick();
  EXPECT_EQ(responses_, std::vector<int>{Gtk::RESPONSE_OK}) << "an empty description and address are taken";
}

// Entering the list from another control refills it (and loses the pick); coming back from the list's own
// drop-down keeps the pick.
TEST_F(AddressDialogTest, TheGameListRefillsWhenEnteredButNotWhenItsDropDownCloses) {
  Show({web_a_, "", "", "1"});
  EXPECT_EQ(dialog_->cbbGameList.get_active_id(), web_a_);
  // 乙游戏 comes first although 甲游戏 was inserted before it: the list is not in insertion order.
  EXPECT_EQ(ListedGames(), (Texts{"乙游戏", "甲游戏"}));

  dialog_->cbbGameList.grab_focus();
  Pump();
  EXPECT_EQ(dialog_->cbbGameList.get_active_row_number(), -1) << "entering the list refills it";
  dialog_->cbbGameList.set_active_id(web_b_);
  dialog_->cbbGameList.popup();
  // Events are handled between opening and closing, so the dialog sees the focus leave for the
  // drop-down and then come back.
  Pump();
  dialog_->cbbGameList.popdown();
  Pump();
  EXPECT_EQ(dialog_->cbbGameList.get_active_id(), web_b_) << "the pick survives the drop-down";

  dialog_->cbbGameType.set_active_id("2");
  EXPECT_EQ(ListedGames(), (Texts{"乙游戏", "甲游戏"})) << "changing the category alone refills nothing";
  // The list still has the focus from the steps above; it must lose it first, or grabbing it again
  // would not count as entering.
  dialog_->edtUrl.grab_focus();
  dialog_->cbbGameList.grab_focus();
  Pump();
  EXPECT_EQ(ListedGames(), Texts{"丙社区"});
}

TEST_F(AddressDialogTest, AGameAddedFromTheDialogIsChosenAndStaysWhenTheDialogIsCancelled) {
  Show({"", "", "", "2"});
  // A confirmed name of blanks only adds nothing. The message check further down expects a single
  // text, so it also proves that no message was shown for it.
  prompts_.QueueInput({true, "   "});
  dialog_->lblAddGameClick();
  EXPECT_EQ(games_added_, 0);
  EXPECT_EQ(prompts_.InputRequests()[0].prompt, "请输入你要添加的游戏名称");
  EXPECT_EQ(prompts_.InputRequests()[0].max_length, 20);

  // The lock makes the insertion fail; repeating the same name after unlocking then succeeds.
  LockDatabase();
  prompts_.QueueInput({true, "新社区"});
  dialog_->lblAddGameClick();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"添加失败，请重试！"});

  prompts_.QueueInput({true, "新社区"});
  dialog_->lblAddGameClick();
  EXPECT_EQ(MessageTexts().back(), "添加游戏完成！");
  EXPECT_EQ(dialog_->cbbGameList.get_active_text(), "新社区");
  // One signal for three attempts: neither the blank name nor the failed insertion counted.
  EXPECT_EQ(games_added_, 1);
  dialog_->btnClose.clicked();
  EXPECT_EQ(responses_, std::vector<int>{Gtk::RESPONSE_CANCEL});
  // The two are 丙社区 from SetUp and 新社区, read from the database after the dialog was cancelled.
  const auto games = store::SelectGameNamesOfCategory(db_, store::kCategoryCommunity);
  EXPECT_EQ(games.size(), 2u) << "the new game stays";
}

TEST_F(AddressDialogTest, ConfirmingHandsBackTheChosenGameAndTheTexts) {
  WhenShown<shell::TFrmSaveUrl>([&](shell::TFrmSaveUrl& dialog) {
    dialog.cbbGameList.set_active_id(web_b_);
    dialog.edtUrlName.set_text("二区");
    dialog.edtUrl.set_text("https://127.0.0.1:1/2");
    dialog.edtUrl.activate();  // Enter in the address confirms
  });
  const auto answer = shell::RunAddressDialog(db_, main_.get(), {web_a_, "一区", "", "1"}, [] {});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.game_id, web_b_);
  EXPECT_EQ(answer.description, "二区");
  EXPECT_EQ(answer.address, "https://127.0.0.1:1/2");

  WhenShown<shell::TFrmSaveUrl>([&](shell::TFrmSaveUrl& dialog) { dialog.btnSysClose.clicked(); });
  // "x" is no web address, yet it comes back as it was: cancelling skips the address check and
  // returns the game and both texts.
  const auto cancelled = shell::RunAddressDialog(db_, main_.get(), {web_a_, "一区", "x", "1"}, [] {});
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.game_id + cancelled.description + cancelled.address, web_a_ + "一区x");
}

}  // namespace
}  // namespace playdock::testing
