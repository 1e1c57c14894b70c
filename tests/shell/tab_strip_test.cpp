// The tab strip and its commands on the real main window, with real hosts and the demo site's pages:
// switching with protection, closing, the tab and refresh menus, the address bar, search, the keys and
// the overviews.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <cmath>
#include <set>

#include "host/contract/picture_folders.h"
#include "shell/tabs/navigation_rules.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/animated_page.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using platform::InputAnswer;
using platform::MessageAnswer;
using shell::N_TRzTabSheet;
using shell::RefreshChoice;

// A key pressed as the window receives it, whatever control has the keyboard. Bindings (the menu key's)
// match the key's code, as the keyboard sends it, so the code goes with the symbol.
void PressKey(Gtk::Window& window, guint keyval,
              GdkModifierType modifiers = static_cast<GdkModifierType>(0)) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.keyval = keyval;
  event->key.state = modifiers;
  event->key.time = GDK_CURRENT_TIME;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
}

// One turn of the wheel over a control, delivered as the display delivers it: to the control's window,
// then to whatever holds the control until one takes it.
void TurnWheel(Gtk::Widget& widget, GdkScrollDirection direction) {
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->scroll.direction = direction;
  event->scroll.time = GDK_CURRENT_TIME;
  event->scroll.x = 5;
  event->scroll.y = 5;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

class TabStripTest : public WithDemoSite<CatalogueTest> {
 protected:
  // The variables go in before the base set-up, so that whatever it starts finds them. The last
  // argument of setenv replaces a value already in the environment.
  void SetUp() override {
    setenv("PLAYDOCK_SITE", Site().Base().c_str(), 1);
    setenv("PLAYDOCK_SEARCH_GAME", Site().Base().c_str(), 1);
    setenv("PLAYDOCK_SEARCH_BAIDU", Site().Base().c_str(), 1);
    CatalogueTest::SetUp();
  }
  // The reverse of SetUp: the base takes its things down while the variables still stand. They are
  // removed, not put back to an earlier value, since the environment belongs to the whole test
  // process.
  void TearDown() override {
    CatalogueTest::TearDown();
    for (const char* name : {"PLAYDOCK_SITE", "PLAYDOCK_SEARCH_GAME", "PLAYDOCK_SEARCH_BAIDU"}) {
      unsetenv(name);
    }
  }

  shell::TabStrip& Tabs() { return main_->Tabs(); }
  // The cast is to a reference, so a widget of another type throws std::bad_cast here instead of
  // handing a null pointer to the test.
  Gtk::Notebook& Strip() { return dynamic_cast<Gtk::Notebook&>(Tabs().Widget()); }

  // A tab whose page has completed: its title came.
  N_TRzTabSheet& OpenPage(const std::string& path) {
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(Site().Base() + path, "", "");
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() != shell::kLoadingCaption; })) << path;
    Settle();
    return tab;
  }

  // Until the tab change has been handled (the address bar shows the active tab's address).
  void Settle() {
    // The condition is never true, so this is a plain pause of 150 ms and its result means
    // nothing.
    WaitFor([] { return false; }, std::chrono::milliseconds(150));
  }

  N_TRzTabSheet* Active() { return Tabs().Active(); }
  void QueueInput(bool ok, const std::string& value) { prompts_.QueueInput(InputAnswer{ok, value}); }
  std::vector<std::string> InputPrompts() const {
    std::vector<std::string> prompts;
    for (const auto& request : prompts_.InputRequests()) {
      prompts.push_back(request.prompt);
    }
    return prompts;
  }
  void Protect(N_TRzTabSheet& tab, const std::string& password) {
    ASSERT_TRUE(Tabs().ActivateTab(tab));
    QueueInput(true, password);
    main_->TabCommands().N31Click();
    ASSERT_TRUE(tab.State().TabPassword.Protected() && tab.State().TabPassword.Matches(password));
  }
};

TEST_F(TabStripTest, AProtectedTabAsksForItsPasswordAtEverySwitchHoweverItIsReached) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/thread-42296-1-1.html");
  Protect(b, "1234");
  const auto& request = prompts_.InputRequests().back();
  EXPECT_EQ(request.caption, "输入");
  EXPECT_EQ(request.prompt, "请输入保护密码");
  EXPECT_TRUE(request.password);
  EXPECT_EQ(request.max_length, 8);
  ASSERT_TRUE(Tabs().ActivateTab(a));

  // Refused answers keep the old tab, and nothing is said.
  const std::size_t messages = prompts_.Requests().size();
  for (const auto& [ok, typed] : std::vector<std::pair<bool, std::string>>{
           {false, "1234"}, {true, "123"}, {true, ""}, {true, "12345"}, {true, "1234 "}}) {
    QueueInput(ok, typed);
    EXPECT_FALSE(Tabs().ActivateTab(b)) << ok << " '" << typed << "'";
    EXPECT_EQ(Active(), &a);
  }
  EXPECT_EQ(prompts_.Requests().size(), messages);
  EXPECT_EQ(prompts_.InputRequests().back().prompt, "请输入解除保护的密码");
  EXPECT_TRUE(prompts_.InputRequests().back().password);

  QueueInput(true, "1234");
  EXPECT_TRUE(Tabs().ActivateTab(b));
  EXPECT_EQ(Active(), &b);
  EXPECT_TRUE(b.State().TabPassword.Matches("1234") && b.State().TabPassword.Protected())
      << "the protection stays after a right answer";

  // The strip's own switch (a click on the tab, its keys): refused there, asked from idle.
  ASSERT_TRUE(Tabs().ActivateTab(c));
  QueueInput(true, "wrong");
  Strip().set_current_page(Tabs().IndexOf(b));
  EXPECT_EQ(Active(), &c) << "not shown before the password";
  const std::size_t asked = prompts_.InputRequests().size();
  ASSERT_TRUE(WaitFor([&] { return prompts_.InputRequests().size() > asked - 0 && Active() == &c; }));
  Settle();
  EXPECT_EQ(Active(), &c);
  QueueInput(true, "1234");
  Strip().set_current_page(Tabs().IndexOf(b));
  EXPECT_TRUE(WaitFor([&] { return Active() == &b; }));

  // The keys and the wheel go the same way.
  ASSERT_TRUE(Tabs().ActivateTab(a));
  QueueInput(false, "");
  EXPECT_FALSE(Tabs().ActivateNeighbour(1)) << "a's right neighbour is b";
  EXPECT_EQ(Active(), &a);
  EXPECT_TRUE(Tabs().ActivateNeighbour(-1)) << "round the end to c";
  EXPECT_EQ(Active(), &c);
}

TEST_F(TabStripTest, ClosingKeepsTheLastTabAsksForLockedTabsAndHandsOverWithTheRules) {
  N_TRzTabSheet& a = OpenPage("/news/");
  EXPECT_FALSE(Tabs().pcMainClose()) << "the only tab is never closed";
  EXPECT_EQ(Tabs().Count(), 1);
  EXPECT_FALSE(a.CloseButton().get_visible()) << "no close button on the only tab";

  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  EXPECT_TRUE(b.CloseButton().get_visible());
  EXPECT_FALSE(a.CloseButton().get_visible()) << "only the active tab shows its close button";
  b.State().TabLocked = true;
  prompts_.QueueAnswer(MessageAnswer::kNo);
  EXPECT_FALSE(Tabs().pcMainClose());
  EXPECT_EQ(Tabs().Count(), 2);
  const auto& question = prompts_.Requests().back();
  EXPECT_EQ(question.text, "是否关闭当前页面？");
  EXPECT_EQ(question.caption, "提示");
  EXPECT_EQ(question.buttons, platform::MessageButtons::kYesNo);
  EXPECT_EQ(platform::DefaultAnswer(question), MessageAnswer::kNo);
  prompts_.QueueAnswer(MessageAnswer::kYes);
  b.CloseButton().clicked();
  EXPECT_EQ(Tabs().Count(), 1);
  EXPECT_EQ(Active(), &a) << "the tab before it takes its place";

  // The tab that takes the place of a closed one keeps its protection: refused, the nearest open one.
  N_TRzTabSheet& c = OpenPage("/thread-42296-1-1.html");
  N_TRzTabSheet& d = OpenPage("/thread-8791-1-1.html");
  N_TRzTabSheet& e = OpenPage("/status");
  Protect(d, "pw");
  ASSERT_TRUE(Tabs().ActivateTab(e));
  QueueInput(true, "not it");
  EXPECT_TRUE(Tabs().pcMainClose());
  EXPECT_EQ(Active(), &c) << "d refused its password: the nearest unprotected tab";
  EXPECT_EQ(Tabs().Count(), 3);

  // With every other tab protected and its password refused, the close is refused and the tab stays whole.
  Protect(a, "pa");
  ASSERT_TRUE(Tabs().ActivateTab(c));
  QueueInput(true, "not it");
  EXPECT_FALSE(Tabs().pcMainClose());
  EXPECT_EQ(Tabs().Count(), 3);
  EXPECT_EQ(Active(), &c);
  EXPECT_EQ(c.SharedWebControl()->WebUrl(c.TabHandle()), Site().Base() + "/thread-42296-1-1.html")
      << "its page is still there";
  (void)d;
}

// One host can serve several tabs, so its end has to reach each of them and leave the tabs of
// other hosts alone. The strip is a, b, the pop-up and c, and b shares its host with the pop-up.
TEST_F(TabStripTest, EveryTabOfADeadHostShowsItStaysWhenReachedAndClosesLikeAnyOther) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/games/stellar/popup?auto=1");
  ASSERT_TRUE(WaitFor([&] { return Tabs().Count() == 3; })) << "b's page opens a pop-up";
  N_TRzTabSheet& popup = *Tabs().At(2);
  // The same control object means the same host process, which is what makes the pop-up go down
  // with b below.
  ASSERT_EQ(popup.SharedWebControl(), b.SharedWebControl());
  N_TRzTabSheet& c = OpenPage("/status");
  KillHost(b.WebControl().HostPid());
  EXPECT_TRUE(WaitFor([&] { return b.PageLost() && popup.PageLost(); })) << "both tabs of that host";
  EXPECT_FALSE(a.PageLost());
  EXPECT_FALSE(c.PageLost());
  ASSERT_TRUE(Tabs().ActivateTab(b));
  Settle();
  // A lost page must not close its tab on activation; the person decides when it goes.
  EXPECT_EQ(Tabs().Count(), 4) << "switching to it keeps it";
  EXPECT_EQ(Active(), &b);

  EXPECT_TRUE(Tabs().pcMainClose()) << "a dead active tab closes like any other";
  EXPECT_EQ(Tabs().Count(), 3);
  // With b at index 1 gone, a at index 0 takes its place as after an ordinary close; the dead host
  // makes no difference to the choice.
  EXPECT_EQ(Active(), &a);
  EXPECT_TRUE(popup.PageLost()) << "the other tab of that host stays as it was";

  ASSERT_TRUE(Tabs().ActivateTab(c));
  Settle();
  KillHost(c.WebControl().HostPid());
  ASSERT_TRUE(WaitFor([&] { return c.PageLost(); }));
  EXPECT_TRUE(Tabs().pcMainClose());
  EXPECT_EQ(Tabs().Count(), 2);
}

// Follows the hint, the caption and the window title through a new name, an empty name and a
// cancelled box. The title is the hint, a dash and the program's title, or the program's title
// alone when the hint is empty.
TEST_F(TabStripTest, RenamingGivesTheTabANameOfItsOwnThatPagesNoLongerChange) {
  N_TRzTabSheet& tab = OpenPage("/news/");
  EXPECT_EQ(main_->TitleText(), "Velkor新闻-" + std::string(shell::kTitleText));
  QueueInput(true, "我的号");
  main_->TabCommands().N11Click();
  const auto& request = prompts_.InputRequests().back();
  EXPECT_EQ(request.prompt, "请输入一个新的名字");
  // The box opens with the present name, so a person can change a part of it.
  EXPECT_EQ(request.value, "Velkor新闻");
  EXPECT_EQ(request.max_length, 20);
  EXPECT_EQ(tab.Hint(), "我的号");
  EXPECT_EQ(tab.Caption(), "我的号");
  EXPECT_EQ(main_->TitleText(), "我的号-" + std::string(shell::kTitleText));
  main_->Address().btnRefreshClick();
  // A full second gives the reloaded page time to send its title again; a shorter pause could pass
  // before the title had a chance to replace the name.
  WaitFor([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(tab.Hint(), "我的号") << "a reload leaves the name alone";

  // An accepted empty text is not the same as a cancelled one: it clears the hint, and the window
  // title loses its first part, while the caption on the tab stays.
  QueueInput(true, "");
  main_->TabCommands().N11Click();
  EXPECT_EQ(tab.Caption(), "我的号") << "an empty name keeps the caption";
  EXPECT_EQ(tab.Hint(), "");
  EXPECT_EQ(main_->TitleText(), shell::kTitleText);

  // The cancelled box carries a text on purpose: if the flag were ignored, the hint would become
  // that text.
  QueueInput(false, "取消的");
  main_->TabCommands().N11Click();
  EXPECT_EQ(tab.Hint(), "");
}

TEST_F(TabStripTest, LockAndProtectShowTheirStateAndAnEmptyPasswordRemovesTheProtection) {
  N_TRzTabSheet& tab = OpenPage("/news/");
  main_->TabCommands().popTabPopup();
  main_->TabCommands().N1Click();
  EXPECT_TRUE(tab.State().TabLocked);
  main_->TabCommands().N1Click();
  EXPECT_FALSE(tab.State().TabLocked);
  Protect(tab, "abc");
  QueueInput(false, "");
  main_->TabCommands().N31Click();
  EXPECT_TRUE(tab.State().TabPassword.Matches("abc") && tab.State().TabPassword.Protected())
      << "cancel changes nothing";
  QueueInput(true, "");
  main_->TabCommands().N31Click();
  EXPECT_EQ(prompts_.InputRequests().back().value, "abc") << "the box starts with the password";
  EXPECT_FALSE(tab.State().TabPassword.Protected());
}

// The interval is kept by each tab in milliseconds, while the menu is one object that serves the
// active tab. After a change of tab, pmWebConfigPopup has to run before Checked is read, as it
// does when the menu opens.
TEST_F(TabStripTest, EachTabHasItsOwnRefreshIntervalAndTheCustomOneIsChecked) {
  N_TRzTabSheet& a = OpenPage("/news/");
  shell::RefreshMenu& menu = main_->Refresh();
  menu.PresetClick(300000);
  EXPECT_EQ(a.RefreshInterval(), 300000u);
  EXPECT_EQ(menu.Checked(), RefreshChoice::k5Minutes);
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  menu.pmWebConfigPopup();
  EXPECT_EQ(menu.Checked(), RefreshChoice::kOff) << "a new tab starts with refresh off";
  ASSERT_TRUE(Tabs().ActivateTab(a));
  menu.pmWebConfigPopup();
  EXPECT_EQ(menu.Checked(), RefreshChoice::k5Minutes);
  ASSERT_TRUE(Tabs().ActivateTab(b));

  // Ten seconds is the smallest interval accepted, so this is the edge case: 10 typed becomes
  // 10000 ms. The box offers 60 because the tab has no interval yet.
  QueueInput(true, "10");
  menu.miCustClick();
  EXPECT_EQ(prompts_.InputRequests().back().prompt, "间隔不能小于10秒");
  EXPECT_EQ(prompts_.InputRequests().back().value, "60");
  EXPECT_EQ(b.RefreshInterval(), 10000u);
  EXPECT_EQ(menu.CustomCaption(), "自定义（秒）：10");
  EXPECT_EQ(menu.Checked(), RefreshChoice::kCustom);

  // Below the minimum, no number, nothing, negative, and too large: 4294968 seconds are 4294968000
  // ms, just over the 4294967295 that 32 unsigned bits hold, so an unchecked product would wrap
  // round to 704 ms.
  for (const std::string typed : {"9", "abc", "", "-5", "4294968"}) {
    // The interval is switched on again before each bad entry; otherwise the check for no interval
    // would pass on what the entry before it had left.
    QueueInput(true, "10");
    menu.miCustClick();  // on again
    ASSERT_EQ(b.RefreshInterval(), 10000u);
    const std::size_t messages = prompts_.Requests().size();
    QueueInput(true, typed);
    menu.miCustClick();
    EXPECT_EQ(b.RefreshInterval(), std::nullopt) << typed;
    EXPECT_EQ(menu.Checked(), RefreshChoice::kOff) << typed;
    ASSERT_EQ(prompts_.Requests().size(), messages + 1) << typed;
    EXPECT_EQ(prompts_.Requests().back().text, "输入错误！");
    EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kError);
  }
  // Unlike a bad entry, a cancelled box must not be read at all: 30 would be a valid interval and
  // would show up here.
  QueueInput(false, "30");
  menu.miCustClick();
  EXPECT_EQ(b.RefreshInterval(), std::nullopt) << "cancel changes nothing";

  ASSERT_TRUE(Tabs().ActivateTab(a));
  menu.mi0Click();
  EXPECT_EQ(a.RefreshInterval(), std::nullopt);
  // An interval need not be whole seconds when it is set from code. The caption divides by 1000
  // and keeps the fraction, so 12500 ms reads as 12.5.
  b.SetRefreshInterval(12500);
  ASSERT_TRUE(Tabs().ActivateTab(b));
  menu.pmWebConfigPopup();
  EXPECT_EQ(menu.CustomCaption(), "自定义（秒）：12.5");
  EXPECT_EQ(menu.Checked(), RefreshChoice::kCustom);
}

// The status page puts its load count in its title, so a changed hint is proof of a new load. The
// interval is taken away at the end so that no further reload runs into the tear-down.
TEST_F(TabStripTest, ATabWithAnIntervalReloadsByItself) {
  N_TRzTabSheet& tab = OpenPage("/status");
  const std::string first = tab.Hint();
  tab.SetRefreshInterval(500);
  EXPECT_TRUE(WaitFor([&] { return tab.Hint() != first; }, std::chrono::seconds(20)))
      << "the page's load count did not move: " << first;
  tab.SetRefreshInterval(std::nullopt);
}

TEST_F(TabStripTest, ALoadThatCompletesWhileTheAddressIsTypedLeavesTheTypingAlone) {
  N_TRzTabSheet& other = OpenPage("/news/");
  N_TRzTabSheet& page = OpenPage("/status");
  shell::AddressBar& bar = main_->Address();
  ASSERT_EQ(bar.Address(), Site().Base() + "/status");
  bar.FocusAddress();
  // Focus arrives some time after it is asked for, and the text is protected only while the bar
  // has it, so the typing must not start earlier.
  ASSERT_TRUE(WaitFor([&] { return bar.AddressHasFocus(); }));
  const std::string typed = Site().Base() + "/thread-42";
  bar.SetAddress(typed);

  // The page's own reload (a game finishing, a timed refresh) completes while the person types.
  for (int load = 0; load < 2; ++load) {
    const std::string before = page.Hint();
    page.WebControl().WebRefresh(page.TabHandle());
    ASSERT_TRUE(WaitFor([&] { return page.Hint() != before; })) << "the page did not load again";
    Settle();
    EXPECT_EQ(bar.Address(), typed) << "a completed load overwrote what was being typed";
  }

  // Another tab shows its own address, and coming back shows this tab's, typed text or not.
  ASSERT_TRUE(Tabs().ActivateTab(other));
  Settle();
  EXPECT_EQ(bar.Address(), Site().Base() + "/news/");
  ASSERT_TRUE(Tabs().ActivateTab(page));
  Settle();
  EXPECT_EQ(bar.Address(), Site().Base() + "/status");

  // Without the keyboard, or untouched since the last load, the bar follows the page.
  bar.FocusAddress();
  ASSERT_TRUE(WaitFor([&] { return bar.AddressHasFocus(); }));
  const std::string before = page.Hint();
  // The query changes the address but not the page, so the bar can be seen to follow. The bar has
  // the keyboard here, but nothing was typed since the last load.
  page.WebControl().Navigate(page.TabHandle(), Site().Base() + "/status?again", "");
  ASSERT_TRUE(WaitFor([&] { return page.Hint() != before; }));
  Settle();
  EXPECT_EQ(bar.Address(), Site().Base() + "/status?again");
}

TEST_F(TabStripTest, GoLoadsABlankTabItselfAndOpensATabFromAnyOtherAndRefusesOtherSchemes) {
  N_TRzTabSheet& page = OpenPage("/news/");
  shell::AddressBar& bar = main_->Address();
  EXPECT_EQ(bar.Address(), Site().Base() + "/news/") << "the bar shows the active tab's address";

  bar.SetAddress(Site().Base() + "/ee/top.htm");
  bar.btnGoClick();
  // The count alone would be met as soon as the tab exists; the title shows that the page asked
  // for is in it.
  ASSERT_TRUE(WaitFor([&] { return Tabs().Count() == 2 && Active()->Hint() == "排行榜"; }));
  EXPECT_EQ(page.Hint(), "Velkor新闻") << "a game's tab keeps its page";

  main_->NewBlankPage();
  ASSERT_EQ(Tabs().Count(), 3);
  N_TRzTabSheet* blank = Active();
  // Go treats the tab as blank by its address, so the address has to have arrived before the
  // button is pressed.
  ASSERT_TRUE(WaitFor([&] { return blank->WebControl().WebUrl(blank->TabHandle()) == "about:blank"; }));
  bar.SetAddress(Site().Base().substr(7) + "/thread-8791-1-1.html");  // without the scheme
  bar.btnGoClick();
  EXPECT_TRUE(WaitFor([&] { return blank->Hint() == "问题提交"; })) << "the blank tab takes the address";
  EXPECT_EQ(Tabs().Count(), 3);

  // Addresses that run script in a page, read local files or carry their own content. The pause
  // before each count gives a wrongly opened tab time to appear.
  for (const std::string refused :
       {"javascript:document.title='x'", "file:///etc/passwd", "data:text/html,x"}) {
    bar.SetAddress(refused);
    bar.btnGoClick();
    Settle();
    EXPECT_EQ(Tabs().Count(), 3) << refused;
  }

  // The typed addresses that went are listed newest first, and choosing one goes again.
  bar.btnDropClick();
  // Two entries only: the refused addresses were not remembered, and the one typed without a
  // scheme is listed in its completed form.
  EXPECT_EQ(bar.TypedList(), (std::vector<std::string>{Site().Base() + "/thread-8791-1-1.html",
                                                       Site().Base() + "/ee/top.htm"}));
  ASSERT_TRUE(Tabs().ActivateTab(page));
  // Chosen while a tab with a page is active, so it opens a fourth tab, just as Go would from
  // there.
  bar.cbbUrlListSelect(Site().Base() + "/ee/top.htm");
  EXPECT_TRUE(WaitFor([&] { return Tabs().Count() == 4; }));
}

TEST_F(TabStripTest, SearchOpensTheChosenEngineWithTheTextSearchedForAsTyped) {
  OpenPage("/news/");
  shell::AddressBar& bar = main_->Address();
  // A raw & or # would end the search text in the address, and a raw + would be read as a space.
  // The page repeats the text it received in its title, so any loss on the way shows there.
  bar.SetSearchText("龙城&霸业 #1+张三");
  bar.edtSearchRightButtonClick();
  ASSERT_TRUE(WaitFor([&] { return Tabs().Count() == 2 && Active()->Hint() != shell::kLoadingCaption; }));
  EXPECT_EQ(Active()->Hint(), "游戏搜索：龙城&霸业 #1+张三");
  bar.NBaiduClick();
  EXPECT_EQ(bar.Engine(), shell::kWebSearch);
  bar.SetSearchText("a&b");
  bar.edtSearchRightButtonClick();
  ASSERT_TRUE(WaitFor([&] { return Tabs().Count() == 3 && Active()->Hint() != shell::kLoadingCaption; }));
  EXPECT_EQ(Active()->Hint(), "网页搜索：a&b");
  // The bar shows the address in its escaped form: the & of the typed text has become %26 and does
  // not start a second parameter.
  EXPECT_EQ(main_->Address().Address(), Site().Base() + "/s?wd=a%26b");
}

TEST_F(TabStripTest, TheKeysOfDesktopBrowsersRunTheSameCommands) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/status");
  auto key = [&](guint keyval, GdkModifierType modifiers) {
    PressKey(*main_, keyval, modifiers);
    Settle();
  };
  key(GDK_KEY_Tab, GDK_CONTROL_MASK);
  EXPECT_EQ(Active(), &a) << "Ctrl+Tab goes round the end";
  key(GDK_KEY_Tab, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  EXPECT_EQ(Active(), &c);
  key(GDK_KEY_w, GDK_CONTROL_MASK);
  EXPECT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Active(), &b);
  key(GDK_KEY_l, GDK_CONTROL_MASK);
  EXPECT_TRUE(WaitFor([&] { return main_->Address().AddressHasFocus(); }))
      << "Ctrl+L gives the address bar the keyboard";

  // Alt+Left and Alt+Right walk the page's history, F5 reloads it.
  main_->Address().SetAddress(Site().Base() + "/thread-42296-1-1.html");
  ASSERT_TRUE(main_->Actions().Activate("new-page"));
  N_TRzTabSheet* blank = Active();
  ASSERT_TRUE(WaitFor([&] { return blank->WebControl().WebUrl(blank->TabHandle()) == "about:blank"; }));
  main_->Address().SetAddress(Site().Base() + "/status");
  main_->Address().btnGoClick();
  ASSERT_TRUE(WaitFor([&] { return blank->Hint().starts_with("服务器状态"); }));
  const std::string loaded = blank->Hint();
  key(GDK_KEY_F5, static_cast<GdkModifierType>(0));
  EXPECT_TRUE(WaitFor([&] { return blank->Hint() != loaded; })) << "F5 reloads";
  blank->WebControl().Navigate(blank->TabHandle(), Site().Base() + "/news/", "");
  ASSERT_TRUE(WaitFor([&] { return blank->Hint() == "Velkor新闻"; }));
  key(GDK_KEY_Left, GDK_MOD1_MASK);
  EXPECT_TRUE(WaitFor([&] { return blank->Hint().starts_with("服务器状态"); })) << "Alt+Left goes back";
  key(GDK_KEY_Right, GDK_MOD1_MASK);
  EXPECT_TRUE(WaitFor([&] { return blank->Hint() == "Velkor新闻"; })) << "Alt+Right goes forward";
}

TEST_F(TabStripTest, TheHomeButtonOpensTheNewsInATabOfItsOwnAndMakesTheInShellObjectOnce) {
  EXPECT_FALSE(main_->HasInShellControl());
  main_->actOpenMainUrlExecute();
  EXPECT_TRUE(main_->HasInShellControl());
  main_->actOpenMainUrlExecute();
  ASSERT_EQ(Tabs().Count(), 2);
  // A set keeps equal process ids once, so a size of 2 for two tabs means that they do not share a
  // host.
  std::set<pid_t> hosts;
  for (int i = 0; i < Tabs().Count(); ++i) {
    N_TRzTabSheet* tab = Tabs().At(i);
    ASSERT_TRUE(WaitFor([&] { return tab->Hint() == "Velkor新闻"; }));
    hosts.insert(tab->WebControl().HostPid());
  }
  EXPECT_EQ(hosts.size(), 2u) << "one host per tab, none for the in-shell object";
  EXPECT_FALSE(hosts.contains(0));
}

// A point of the strip's row of tabs, `dx` pixels right of a tab's caption box, in root coordinates.
struct StripPoint {
  double x = 0;
  double y = 0;
};
StripPoint PointBeside(Gtk::Widget& label, int dx) {
  int x = 0;
  int y = 0;
  const Gtk::Allocation area = label.get_allocation();
  label.get_window()->get_root_coords(area.get_x(), area.get_y(), x, y);
  return {static_cast<double>(x + dx), y + area.get_height() / 2.0};
}

// A press (or release) of the mouse on the strip, as the window system delivers it.
void SendToStrip(Gtk::Notebook& strip, StripPoint point, GdkEventType type, guint button) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(strip.get_window()->gobj()));
  event->button.button = button;
  event->button.x_root = point.x;
  event->button.y_root = point.y;
  // The toolkit finds the tab from the point in the strip's window.
  int origin_x = 0;
  int origin_y = 0;
  strip.get_window()->get_origin(origin_x, origin_y);
  event->button.x = point.x - origin_x;
  event->button.y = point.y - origin_y;
  event->button.time = GDK_CURRENT_TIME;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(GTK_WIDGET(strip.gobj()), event);
  gdk_event_free(event);
}

void PressOnStrip(Gtk::Notebook& strip, Gtk::Widget& label, int dx, GdkEventType type, guint button) {
  SendToStrip(strip, PointBeside(label, dx), type, button);
}

// A double click as the window system delivers it: press, release, press, the double press, release.
void DoubleClickOnStrip(Gtk::Notebook& strip, Gtk::Widget& label, int dx) {
  const StripPoint point = PointBeside(label, dx);  // the tab may close on the way
  for (const GdkEventType type :
       {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE, GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    SendToStrip(strip, point, type, 1);
  }
}

TEST_F(TabStripTest, TheMouseOnTheStripOpensBlankPagesClosesAndShowsTheTabMenu) {
  N_TRzTabSheet& a = OpenPage("/news/");
  const int beside = a.TabLabel().get_allocated_width() + 40;
  PressOnStrip(Strip(), a.TabLabel(), beside, GDK_2BUTTON_PRESS, 1);
  ASSERT_EQ(Tabs().Count(), 2) << "a double click beside the tabs opens a blank page";
  N_TRzTabSheet* blank = Active();
  ASSERT_NE(blank, &a);
  Settle();
  PressOnStrip(Strip(), a.TabLabel(), blank->TabLabel().get_allocated_width() * 2 + 80, GDK_BUTTON_PRESS, 3);
  EXPECT_EQ(Tabs().Count(), 3) << "so does a right click";
  Settle();

  N_TRzTabSheet* third = Active();
  PressOnStrip(Strip(), third->TabLabel(), 10, GDK_BUTTON_PRESS, 3);
  EXPECT_TRUE(main_->TabCommands().Menu().get_visible()) << "a right click on the active tab: its menu";
  main_->TabCommands().Menu().popdown();
  PressOnStrip(Strip(), a.TabLabel(), 10, GDK_BUTTON_PRESS, 3);
  EXPECT_FALSE(main_->TabCommands().Menu().get_visible()) << "on another tab: nothing";
  EXPECT_EQ(Tabs().Count(), 3);

  DoubleClickOnStrip(Strip(), third->TabLabel(), 10);
  EXPECT_EQ(Tabs().Count(), 2) << "a double click on the active tab closes it";
  Settle();
  // The toolkit switches on the first press of the pair: the second must not take the tab for the active one.
  DoubleClickOnStrip(Strip(), a.TabLabel(), 10);
  EXPECT_EQ(Active(), &a) << "on another tab, activates it";
  EXPECT_EQ(Tabs().Count(), 2) << "and leaves it open";
}

// Where the toolkit itself takes a press for a tab (a left press there switches to it), a right press is on
// that tab too: its menu, never a new page.
TEST_F(TabStripTest, APressAnywhereOnADrawnTabIsOnThatTab) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/thread-42296-1-1.html");
  const int width = b.TabLabel().get_allocated_width();
  int probed = 0;
  for (int dx = -40; dx < width + 40; dx += dx < 0 || dx >= width - 2 ? 1 : 9) {
    N_TRzTabSheet* hit = nullptr;
    // From a and from c: a press on one of them switches away from the other.
    for (N_TRzTabSheet* from : {&a, &c}) {
      ASSERT_TRUE(Tabs().ActivateTab(*from));
      PressOnStrip(Strip(), b.TabLabel(), dx, GDK_BUTTON_PRESS, 1);
      PressOnStrip(Strip(), b.TabLabel(), dx, GDK_BUTTON_RELEASE, 1);
      if (Active() != from) {
        hit = Active();
      }
    }
    if (hit == nullptr) {
      continue;  // on no tab
    }
    ++probed;
    ASSERT_TRUE(Tabs().ActivateTab(*hit));
    PressOnStrip(Strip(), b.TabLabel(), dx, GDK_BUTTON_PRESS, 3);
    EXPECT_TRUE(main_->TabCommands().Menu().get_visible()) << dx << " px from the tab's caption box";
    main_->TabCommands().Menu().popdown();
    ASSERT_EQ(Tabs().Count(), 3) << "a right press " << dx << " px from the caption box opened a page";
  }
  EXPECT_GT(probed, 40);
}

// While the tabs do not all fit, the strip's ends hold its scroll arrows: pressing them scrolls, and opens no
// page.
TEST_F(TabStripTest, TheScrollArrowsOfAFullStripOpenNoPage) {
  N_TRzTabSheet& first = *main_->Opener().OpenGame("about:blank", "", "");
  for (int i = 1; i < 30; ++i) {
    Tabs().NewWindowTab(first.SharedWebControl());
  }
  Settle();
  Gtk::Widget& label = first.TabLabel();
  int strip_x = 0;
  int strip_y = 0;
  Strip().get_window()->get_root_coords(Strip().get_allocation().get_x(), Strip().get_allocation().get_y(),
                                        strip_x, strip_y);
  int label_x = 0;
  int label_y = 0;
  label.get_window()->get_root_coords(label.get_allocation().get_x(), label.get_allocation().get_y(), label_x,
                                      label_y);
  // Points at both ends of the row of tabs, relative to the first tab's caption box.
  const int left_end = strip_x + 6 - label_x;
  const int right_end = strip_x + Strip().get_allocated_width() - 6 - label_x;
  for (const int dx : {left_end, right_end}) {
    PressOnStrip(Strip(), label, dx, GDK_BUTTON_PRESS, 3);
    PressOnStrip(Strip(), label, dx, GDK_BUTTON_RELEASE, 3);
    DoubleClickOnStrip(Strip(), label, dx);
    Settle();
    EXPECT_EQ(Tabs().Count(), 30) << "a press " << dx << " px from the first caption opened a page";
  }
}

// A protected tab whose password is forgotten still closes: a middle press on it, after a question, as for a
// locked one. Closing shows nothing of the page.
TEST_F(TabStripTest, AMiddlePressClosesATabAndAsksFirstForALockedOrProtectedOne) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/thread-42296-1-1.html");
  Protect(b, "forgotten");
  ASSERT_TRUE(Tabs().ActivateTab(c));
  const std::size_t asked = prompts_.Requests().size();
  prompts_.QueueAnswer(platform::MessageAnswer::kNo);
  PressOnStrip(Strip(), b.TabLabel(), 10, GDK_BUTTON_PRESS, 2);
  ASSERT_EQ(prompts_.Requests().size(), asked + 1);
  EXPECT_EQ(prompts_.Requests().back().text, shell::kCloseThisPageText);
  EXPECT_EQ(Tabs().Count(), 3) << "kept on no";
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  PressOnStrip(Strip(), b.TabLabel(), 10, GDK_BUTTON_PRESS, 2);
  EXPECT_EQ(Tabs().Count(), 2) << "closed on yes, without its password";
  EXPECT_EQ(Active(), &c) << "the active tab stays";
  EXPECT_EQ(InputPrompts().size(), 1u) << "only the protection's own question";

  PressOnStrip(Strip(), a.TabLabel(), 10, GDK_BUTTON_PRESS, 2);
  EXPECT_EQ(Tabs().Count(), 1) << "a plain tab closes without a question";
  EXPECT_EQ(prompts_.Requests().size(), asked + 2);
}

// The menu key opens the active tab's menu, as a right press on it does.
TEST_F(TabStripTest, TheTabMenuOpensFromTheKeyboard) {
  OpenPage("/news/");
  Strip().grab_focus();
  ASSERT_TRUE(Strip().has_focus());
  PressKey(*main_, GDK_KEY_Menu);
  EXPECT_TRUE(main_->TabCommands().Menu().get_visible());
  main_->TabCommands().Menu().popdown();
}

TEST_F(TabStripTest, SixtyTabsStayReachableThroughTheListOfEveryTab) {
  // Tabs as pop-ups make them, all in the first tab's host: sixty hosts would only make this slow.
  N_TRzTabSheet& first = *main_->Opener().OpenGame("about:blank", "", "");
  for (int i = 1; i < 60; ++i) {
    Tabs().NewWindowTab(first.SharedWebControl());
  }
  Settle();
  N_TRzTabSheet* fifth = Tabs().At(4);
  fifth->SetHint("第五个");
  Protect(*Tabs().At(6), "7");
  ASSERT_TRUE(Tabs().ActivateTab(*Tabs().At(59)));
  Tabs().TabListButton().set_active(true);
  std::vector<Gtk::Widget*> items = Tabs().TabListMenu().get_children();
  Tabs().TabListButton().set_active(false);
  ASSERT_EQ(items.size(), 60u);
  EXPECT_EQ(dynamic_cast<Gtk::MenuItem*>(items[4])->get_label(), "第五个");
  EXPECT_TRUE(dynamic_cast<Gtk::CheckMenuItem*>(items[59])->get_active()) << "the active tab is marked";
  dynamic_cast<Gtk::MenuItem*>(items[4])->activate();
  EXPECT_EQ(Active(), fifth);
  QueueInput(true, "x");
  dynamic_cast<Gtk::MenuItem*>(items[6])->activate();
  EXPECT_EQ(Active(), fifth) << "the list goes through the password too";
}

class TabOverviewTest : public TabStripTest {
 protected:
  void SetUp() override {
    TabStripTest::SetUp();
    Overview().SetSnapshotFolder(ProgramFolder() / "WebImage");
  }
  shell::TabOverview& Overview() { return main_->Overview(); }
  std::vector<N_TRzTabSheet*> CellTabs(bool grid) {
    std::vector<N_TRzTabSheet*> tabs;
    for (std::size_t i = 0; i < (grid ? 9u : 8u); ++i) {
      tabs.push_back(Overview().TabOf(grid ? Overview().GridCell(i) : Overview().StripCell(i)));
    }
    return tabs;
  }
};

TEST_F(TabOverviewTest, TheGridNeedsTwoTabsShowsTheirPicturesAndItsCellsActivateTheirTabs) {
  N_TRzTabSheet& a = OpenPage("/news/");
  Overview().spSC9Click();
  EXPECT_FALSE(Overview().GridShown());
  ASSERT_FALSE(prompts_.Requests().empty());
  EXPECT_EQ(prompts_.Requests().back().text, "请您在至少打开2个以上的地址时使用此功能！");
  EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kInformation);

  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/status");
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  EXPECT_EQ(CellTabs(true),
            (std::vector<N_TRzTabSheet*>{&a, &b, &c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Overview().GridCell(i).HasPicture()) << "cell " << i + 1;
  }
  EXPECT_FALSE(Overview().GridCell(3).HasPicture());

  Overview().GridCell(3).signal_hover().emit(true);
  EXPECT_EQ(Overview().GridTitle(), "") << "a cell without a tab shows no title";
  EXPECT_TRUE(Overview().GridCell(3).Hovered());
  Overview().GridCell(1).signal_hover().emit(true);
  EXPECT_EQ(Overview().GridTitle(), "排行榜");
  Overview().GridCell(1).signal_hover().emit(false);
  EXPECT_EQ(Overview().GridTitle(), "");
  EXPECT_FALSE(Overview().GridCell(1).Hovered());

  // The grid lies over the pages, below the row of tabs.
  Settle();
  int grid_x = 0;
  int grid_top = 0;
  int label_x = 0;
  int label_bottom = 0;
  ASSERT_TRUE(Overview().Grid().translate_coordinates(*main_, 0, 0, grid_x, grid_top));
  ASSERT_TRUE(c.TabLabel().translate_coordinates(*main_, 0, c.TabLabel().get_allocated_height(), label_x,
                                                 label_bottom));
  EXPECT_GE(grid_top, label_bottom) << "the grid covers the tabs: " << grid_top << " < " << label_bottom;

  Overview().GridCell(1).signal_click().emit();
  EXPECT_FALSE(Overview().GridShown());
  EXPECT_EQ(Active(), &b);
  ASSERT_TRUE(Overview().StripShown());
  EXPECT_EQ(CellTabs(false),
            (std::vector<N_TRzTabSheet*>{&a, &c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));

  // A strip cell switches; the strip then shows the tab that was active before.
  Overview().StripCell(1).signal_click().emit();
  EXPECT_EQ(Active(), &c);
  const std::vector<N_TRzTabSheet*> others{&a, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_TRUE(WaitFor([&] { return CellTabs(false) == others; })) << "the strip follows the change";

  Overview().RzURLLabel2Click();
  EXPECT_FALSE(Overview().StripShown());
}

TEST_F(TabOverviewTest, CellsRememberTheirTabsAndAProtectedTabStillAsks) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/status");
  Protect(c, "pw");
  ASSERT_TRUE(Tabs().ActivateTab(a));
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  // b goes while the grid is up: its cell does nothing, c's cell still pictures c.
  ASSERT_TRUE(Tabs().ActivateTab(b));
  ASSERT_TRUE(Tabs().pcMainClose());
  Overview().GridCell(1).signal_click().emit();
  EXPECT_TRUE(Overview().GridShown()) << "the cell of a closed tab does nothing";
  EXPECT_EQ(Active(), &a);

  QueueInput(true, "nope");
  Overview().GridCell(2).signal_click().emit();
  EXPECT_EQ(Active(), &a) << "a wrong password keeps the old tab";
  QueueInput(true, "pw");
  Overview().StripCell(0).signal_click().emit();  // the strip shows c now
  EXPECT_EQ(Active(), &c);

  // Down to one tab, the grid goes away by itself, and nobody is told about it again and again.
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  const std::size_t messages = prompts_.Requests().size();
  ASSERT_TRUE(Tabs().pcMainClose());
  Settle();
  EXPECT_FALSE(Overview().GridShown());
  // A new size makes the window lay itself out again; an overview that checked its two-tab rule at
  // that point with a message would raise the count.
  main_->resize(900, 650);
  Settle();
  EXPECT_EQ(prompts_.Requests().size(), messages);
}

// A tab's password hides its page from both overviews as it does from the tab area: no picture of it is
// taken or shown until the person has switched to it, and it is hidden again once they switch away.
TEST_F(TabOverviewTest, AProtectedTabsPageShowsInNoOverviewUntilItIsSwitchedTo) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/status");
  Protect(b, "pw");
  ASSERT_TRUE(Tabs().ActivateTab(a));
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  // Some rounds of the cells' refresh, each of which takes a new picture of a shown page.
  const std::filesystem::path cell_picture =
      ProgramFolder() / host::kCellPictureFolder / std::to_string(b.TabHandle());
  WaitFor([] { return false; }, std::chrono::milliseconds(shell::kCellRefreshStepMs * 7));
  EXPECT_TRUE(Overview().GridCell(0).HasPicture());
  EXPECT_TRUE(Overview().GridCell(2).HasPicture());
  EXPECT_TRUE(Overview().GridCell(1).Veiled());
  EXPECT_FALSE(Overview().GridCell(1).HasPicture());
  EXPECT_FALSE(std::filesystem::exists(cell_picture)) << "the protected page was drawn";
  EXPECT_EQ(Overview().GridCell(1).AccessibleName(), b.Caption()) << "still named, as in the strip";

  // Unlocked by its password, it is the page shown, and so in the grid too.
  QueueInput(true, "pw");
  Overview().GridCell(1).signal_click().emit();
  ASSERT_EQ(Active(), &b);
  ASSERT_TRUE(Overview().StripShown());
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  EXPECT_TRUE(Overview().GridCell(1).HasPicture());
  EXPECT_FALSE(Overview().GridCell(1).Veiled());

  // Left for another tab, it is locked again: hidden in the grid and in the strip.
  ASSERT_TRUE(Tabs().ActivateTab(c));
  EXPECT_TRUE(WaitFor([&] { return Overview().GridCell(1).Veiled(); })) << "the grid kept the picture";
  EXPECT_FALSE(Overview().GridCell(1).HasPicture());
  Overview().GridCell(2).signal_click().emit();
  ASSERT_TRUE(Overview().StripShown());
  ASSERT_EQ(Overview().TabOf(Overview().StripCell(1)), &b);
  EXPECT_TRUE(Overview().StripCell(1).Veiled());
  EXPECT_FALSE(Overview().StripCell(1).HasPicture());
  EXPECT_TRUE(Overview().StripCell(0).HasPicture());
}

// The grid works from the keyboard: its first cell has the focus, Enter (or Space) chooses a cell, Esc
// leaves. Each cell is named as its tab is, shows its account's name, keeps its picture at the cell's size,
// and nothing is kept once the grid is hidden.
TEST_F(TabOverviewTest, TheGridIsWorkedByTheKeyboardAndHoldsNoPicturesOnceHidden) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  OpenPage("/status");
  auto key = [&](guint keyval) {
    PressKey(*main_, keyval);
    Settle();
  };
  b.State().LoginUser = "张三";  // opened with that account
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  EXPECT_TRUE(Overview().GridCell(0).Widget().has_focus()) << "the keyboard is in the grid";
  EXPECT_EQ(Overview().GridCell(1).AccountName(), "张三") << "each cell names its account";
  EXPECT_EQ(Overview().GridCell(0).AccountName(), "");
  EXPECT_EQ(Overview().GridCell(0).AccessibleName(), a.Caption());
  EXPECT_EQ(Overview().GridCell(1).AccessibleName(), b.Caption());
  EXPECT_EQ(Overview().GridCell(3).AccessibleName(), "4") << "a cell without a tab";
  ASSERT_TRUE(Overview().GridCell(0).HasPicture());
  const int page_width = Tabs().Widget().get_allocated_width();
  EXPECT_LE(Overview().GridCell(0).PictureWidth(),
            std::max(Overview().GridCell(0).Widget().get_allocated_width(), shell::kCellPictureWidth));
  EXPECT_LT(Overview().GridCell(0).PictureWidth(), page_width) << "kept at the page's size";

  key(GDK_KEY_Escape);
  EXPECT_FALSE(Overview().GridShown()) << "Esc leaves the grid";
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_FALSE(Overview().GridCell(i).HasPicture()) << "cell " << i + 1 << " keeps its picture";
  }

  Overview().spSC9Click();
  Overview().GridCell(1).Widget().grab_focus();
  key(GDK_KEY_Return);
  EXPECT_EQ(Active(), &b) << "Enter chooses the cell";
  EXPECT_FALSE(Overview().GridShown());
  ASSERT_TRUE(Overview().StripShown());
  Overview().RzURLLabel2Click();
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(Overview().StripCell(i).HasPicture()) << "strip cell " << i + 1 << " keeps its picture";
  }
}

// While the grid is shown, each cell's picture follows what its page shows now, hidden behind the grid as
// the pages are: a page that repaints in another colour every second is seen in both.
TEST_F(TabOverviewTest, TheGridsPicturesFollowWhatThePagesShowNow) {
  RecordingServer colours;
  colours.Serve("/colour", kColourPage, 200, "text/html; charset=utf-8");
  N_TRzTabSheet& a = *main_->Opener().OpenGame(colours.Url("/colour"), "", "");
  ASSERT_TRUE(WaitFor([&] { return a.Hint() == "colour"; }));
  OpenPage("/news/");
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  ASSERT_EQ(Overview().TabOf(Overview().GridCell(0)), &a);
  std::set<std::string> seen;
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto picture = Overview().GridCell(0).Picture();
        if (picture && picture->get_width() > 10 && picture->get_height() > 10) {
          const guint8* pixel = picture->get_pixels() +
                                picture->get_rowstride() * (picture->get_height() / 2) +
                                picture->get_n_channels() * (picture->get_width() / 2);
          seen.insert(std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," +
                      std::to_string(pixel[2]));
        }
        return seen.contains("255,0,0") && seen.contains("0,0,255");
      },
      std::chrono::seconds(15)))
      << "colours seen: " << seen.size();
  EXPECT_LE(Overview().GridCell(0).PictureWidth(), Overview().GridCell(0).Widget().get_allocated_width())
      << "a cell's picture is made at the cell's size";
}

// Every tab is in the grid, nine at a time: it opens on the nine that hold the active tab, and its buttons
// and Page Up and Page Down go through the others. The strip opens on the other tabs around the active one.
TEST_F(TabOverviewTest, TheGridShowsEveryTabNineAtATime) {
  std::vector<N_TRzTabSheet*> tabs;
  for (int i = 0; i < 12; ++i) {
    tabs.push_back(&*main_->Opener().OpenGame("about:blank", "", ""));
  }
  Settle();
  Overview().spSC9Click();
  ASSERT_EQ(Overview().GridPages(), 2);
  EXPECT_EQ(Overview().GridPage(), 1) << "the twelfth tab is active";
  EXPECT_EQ(CellTabs(true), (std::vector<N_TRzTabSheet*>{tabs[9], tabs[10], tabs[11], nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr}));
  EXPECT_FALSE(Overview().GridNextButton().get_sensitive());
  Overview().GridPreviousButton().clicked();
  EXPECT_EQ(CellTabs(true), std::vector<N_TRzTabSheet*>(tabs.begin(), tabs.begin() + 9));
  EXPECT_FALSE(Overview().GridPreviousButton().get_sensitive());
  EXPECT_TRUE(Overview().GridNextButton().get_visible());
  PressKey(*main_, GDK_KEY_Page_Down);
  EXPECT_EQ(Overview().GridPage(), 1) << "Page Down";
  Overview().GridCell(1).signal_click().emit();
  EXPECT_EQ(Active(), tabs[10]) << "a cell of the second nine";
  ASSERT_TRUE(Tabs().ActivateTab(*tabs[0]));
  Overview().spSC9Click();
  EXPECT_EQ(Overview().GridPage(), 0);
  Overview().GridCell(2).signal_click().emit();
  EXPECT_EQ(Active(), tabs[2]);
  std::vector<N_TRzTabSheet*> others{tabs[0], tabs[1], tabs[3], tabs[4], tabs[5], tabs[6], tabs[7], tabs[8]};
  EXPECT_EQ(CellTabs(false), others);
  ASSERT_TRUE(Tabs().ActivateTab(*tabs[11]));
  const std::vector<N_TRzTabSheet*> first_eight(tabs.begin(), tabs.begin() + 8);
  EXPECT_TRUE(WaitFor([&] { return CellTabs(false) == first_eight; }))
      << "with the twelfth tab active, the first eight";
}

// The strip reaches every other tab, not the first nine only: it opens around the active tab, and its
// buttons (by eight), the wheel (by one), Page Up and Page Down, and an arrow at its end cell move it.
TEST_F(TabOverviewTest, TheStripMovesAlongEveryOtherTab) {
  std::vector<N_TRzTabSheet*> tabs;
  for (int i = 0; i < 12; ++i) {
    tabs.push_back(&*main_->Opener().OpenGame("about:blank", "", ""));
  }
  Settle();
  Overview().spSC9Click();
  ASSERT_EQ(Overview().GridPage(), 1);
  Overview().GridCell(0).signal_click().emit();
  ASSERT_EQ(Active(), tabs[9]);
  ASSERT_TRUE(Overview().StripShown());
  Settle();
  auto others_from = [&](std::size_t first) {
    std::vector<N_TRzTabSheet*> others;
    for (N_TRzTabSheet* tab : tabs) {
      if (tab != tabs[9]) {
        others.push_back(tab);
      }
    }
    const auto from = others.begin() + static_cast<std::ptrdiff_t>(first);
    return std::vector<N_TRzTabSheet*>(from, from + 8);
  };
  EXPECT_EQ(Overview().StripTabCount(), 11);
  EXPECT_EQ(CellTabs(false), others_from(3)) << "the last eight: the active tab is near the end";
  EXPECT_EQ(CellTabs(false)[7], tabs[11]) << "a tab after the ninth is in the strip";
  EXPECT_TRUE(Overview().StripPreviousButton().get_visible());
  EXPECT_TRUE(Overview().StripPreviousButton().get_sensitive());
  EXPECT_FALSE(Overview().StripNextButton().get_sensitive()) << "at the end";

  Overview().StripPreviousButton().clicked();
  EXPECT_EQ(CellTabs(false), others_from(0));
  EXPECT_FALSE(Overview().StripPreviousButton().get_sensitive());
  TurnWheel(Overview().StripCell(3).Widget(), GDK_SCROLL_DOWN);
  EXPECT_EQ(CellTabs(false), others_from(1)) << "the wheel moves by one";
  TurnWheel(Overview().StripCell(3).Widget(), GDK_SCROLL_UP);
  EXPECT_EQ(Overview().StripFirst(), 0);

  Overview().StripCell(7).Widget().grab_focus();
  PressKey(*main_, GDK_KEY_Right);
  EXPECT_EQ(CellTabs(false), others_from(1)) << "Right at the last cell";
  EXPECT_TRUE(Overview().StripCell(7).Widget().has_focus()) << "the focus stays at the end";
  PressKey(*main_, GDK_KEY_Page_Down);
  EXPECT_EQ(Overview().StripFirst(), 3);
  PressKey(*main_, GDK_KEY_Page_Up);
  EXPECT_EQ(Overview().StripFirst(), 0);

  // A cell of a tab after the ninth switches to it; the strip stays where it was moved.
  PressKey(*main_, GDK_KEY_Page_Down);
  Overview().StripCell(7).signal_click().emit();
  EXPECT_EQ(Active(), tabs[11]);
  Settle();
  EXPECT_EQ(Overview().StripFirst(), 3);
  EXPECT_EQ(CellTabs(false)[6], tabs[9]) << "the tab that was active is back among the others";

  PressKey(*main_, GDK_KEY_Escape);
  EXPECT_FALSE(Overview().StripShown()) << "Esc in the strip closes it";
}

// Tabs that come or go while an overview is up take their places in it at once: the grid and the strip
// show what the tab row shows, and a cell whose tab stayed keeps its picture.
TEST_F(TabOverviewTest, AnOpenOverviewFollowsTabsComingAndGoing) {
  N_TRzTabSheet& a = OpenPage("/news/");
  N_TRzTabSheet& b = OpenPage("/ee/top.htm");
  N_TRzTabSheet& c = OpenPage("/status");
  Overview().spSC9Click();
  ASSERT_TRUE(Overview().GridShown());
  ASSERT_TRUE(Overview().GridCell(0).HasPicture());
  const auto picture = Overview().GridCell(0).Picture();

  N_TRzTabSheet& d = *main_->Opener().OpenGame("about:blank", "", "");
  Settle();
  ASSERT_TRUE(Overview().GridShown());
  EXPECT_EQ(CellTabs(true),
            (std::vector<N_TRzTabSheet*>{&a, &b, &c, &d, nullptr, nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(Overview().GridCell(0).Picture(), picture) << "a cell whose tab stayed is not drawn again";

  ASSERT_TRUE(Tabs().Close(b));
  Settle();
  EXPECT_EQ(CellTabs(true),
            (std::vector<N_TRzTabSheet*>{&a, &c, &d, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(Overview().GridCell(1).AccessibleName(), c.Caption());

  std::vector<N_TRzTabSheet*> more;
  for (int i = 0; i < 7; ++i) {
    more.push_back(&*main_->Opener().OpenGame("about:blank", "", ""));
  }
  Settle();
  EXPECT_EQ(Overview().GridPages(), 2) << "a tenth tab makes a second nine";
  EXPECT_TRUE(Overview().GridNextButton().get_visible());
  Overview().GridNextButton().clicked();
  EXPECT_EQ(Overview().TabOf(Overview().GridCell(0)), more.back());
  ASSERT_TRUE(Tabs().Close(*more.back()));
  Settle();
  EXPECT_EQ(Overview().GridPage(), 0) << "the second nine went with its only tab";
  EXPECT_FALSE(Overview().GridNextButton().get_visible());

  // The strip as well.
  Overview().GridCell(0).signal_click().emit();
  ASSERT_EQ(Active(), &a);
  ASSERT_TRUE(Overview().StripShown());
  Settle();
  EXPECT_EQ(Overview().StripTabCount(), 8);
  EXPECT_FALSE(Overview().StripNextButton().get_visible());
  N_TRzTabSheet& e = *main_->Opener().OpenGame("about:blank", "", "");
  ASSERT_TRUE(Tabs().ActivateTab(a));
  Settle();
  EXPECT_EQ(Overview().StripTabCount(), 9);
  EXPECT_TRUE(Overview().StripNextButton().get_sensitive());
  Overview().StripNextButton().clicked();
  EXPECT_EQ(CellTabs(false)[7], &e);
}

// A second of a 440 Hz tone, 8 kHz, 8-bit mono: a sound any page can play over and over.
std::string ToneWav() {
  const std::uint32_t samples = 8000;
  std::string wav = "RIFF";
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
  };
  auto put16 = [&](std::uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  put32(36 + samples);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wav += "data";
  put32(samples);
  for (std::uint32_t i = 0; i < samples; ++i) {
    wav.push_back(
        static_cast<char>(128 + static_cast<int>(100 * std::sin(2 * 3.14159265 * 440 * i / 8000.0))));
  }
  return wav;
}

constexpr const char* kSoundPage =
    "<!doctype html><title>sound</title><audio id=a src='/tone.wav' loop autoplay></audio>";

// A tab that plays sound shows a speaker; a click on it (or "静音") mutes that tab alone, in the engine,
// across a reload; "只播放当前页面的声音" mutes every tab but the active one, following the switch.
TEST_F(TabStripTest, EachTabsSoundIsItsOwn) {
  RecordingServer sounds;
  sounds.Serve("/sound", kSoundPage, 200, "text/html; charset=utf-8");
  sounds.Serve("/tone.wav", ToneWav(), 200, "audio/wav");
  N_TRzTabSheet& quiet = OpenPage("/news/");
  N_TRzTabSheet& loud = *main_->Opener().OpenGame(sounds.Url("/sound"), "", "");
  auto muted = [](N_TRzTabSheet& tab) { return tab.WebControl().WebMuted(tab.TabHandle()); };
  ASSERT_TRUE(WaitFor([&] { return loud.PlayingAudio(); }, std::chrono::seconds(20)))
      << "the page never played";
  EXPECT_TRUE(loud.WebControl().WebPlayingAudio(loud.TabHandle()));
  EXPECT_TRUE(loud.SoundButton().get_visible()) << "the speaker shows";
  EXPECT_FALSE(quiet.SoundButton().get_visible()) << "a page that plays nothing has none";
  EXPECT_EQ(loud.SoundButton().get_tooltip_text(), shell::kMuteCaption);

  loud.SoundButton().clicked();
  EXPECT_TRUE(loud.State().Muted);
  EXPECT_TRUE(muted(loud)) << "the engine has the page muted";
  EXPECT_FALSE(muted(quiet));
  EXPECT_EQ(loud.SoundButton().get_tooltip_text(), shell::kUnmuteCaption);
  loud.WebControl().WebRefresh(loud.TabHandle());
  Settle();
  ASSERT_TRUE(WaitFor([&] { return loud.Hint() == "sound"; }));
  EXPECT_TRUE(muted(loud)) << "still muted after a reload";
  main_->TabCommands().popTabPopup();
  main_->TabCommands().NMuteClick();
  EXPECT_FALSE(muted(loud)) << "the menu item turns it on again";

  main_->Sound().SetActiveOnly(true);
  EXPECT_FALSE(muted(loud)) << "the active tab plays";
  ASSERT_TRUE(Tabs().ActivateTab(quiet));
  Settle();
  EXPECT_TRUE(muted(loud)) << "a background tab is quiet";
  EXPECT_FALSE(loud.State().Muted) << "which is not the person's mute";
  ASSERT_TRUE(Tabs().ActivateTab(loud));
  Settle();
  EXPECT_FALSE(muted(loud));
  EXPECT_TRUE(muted(quiet));
  main_->Sound().SetActiveOnly(false);
  EXPECT_FALSE(muted(quiet));
}

}  // namespace
}  // namespace playdock::testing
