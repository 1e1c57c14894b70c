// The maker's links around the catalogue, the mini homepage and the favourites on the real main window, with
// real hosts and the demo site's pages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "platform/settings.h"
#include "shell/favorites/favorite_dialogs.h"
#include "shell/favorites/favorite_files.h"
#include "shell/side/maker_pages.h"
#include "startup/profile.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {
namespace {

namespace fs = std::filesystem;
using shell::FavoriteTree;
using shell::LeftPanel;
using shell::N_TRzTabSheet;

// Drives the real main window and compares what its side panels do with the tabs, the profile
// folders, the history table and the favourites on disk. A test clicks a widget or calls its
// handler, the window opens a tab, and LoadedUrl waits for that tab before its address is compared
// with the demo site. Dialogs are answered from prompts_, where an answer has to be queued before
// the command that asks for it. The derived MiniWindowTest reuses all this with the mini homepage
// switched on.
class SidePanelsTest : public WithDemoSite<CatalogueTest> {
 protected:
  void SetUp() override {
    // These are set before the base SetUp, so whatever it builds already finds the demo site under
    // all three names.
    for (const char* variable : {"PLAYDOCK_SITE", "PLAYDOCK_FORUM", "PLAYDOCK_MINIGAME"}) {
      setenv(variable, Site().Base().c_str(), 1);
    }
    CatalogueTest::SetUp();
  }
  void TearDown() override {
    // The base is taken down first, while the variables still point at the demo site.
    CatalogueTest::TearDown();
    for (const char* variable : {"PLAYDOCK_SITE", "PLAYDOCK_FORUM", "PLAYDOCK_MINIGAME"}) {
      unsetenv(variable);
    }
  }

  // Waits for the tab that an open made to show its page; its address then.
  std::string LoadedUrl(N_TRzTabSheet& tab) {
    // A timeout is recorded as a failure but does not stop the test, so the address comparison
    // that follows still reports what the tab holds.
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() != shell::kLoadingCaption; }));
    return tab.SharedWebControl()->WebUrl(tab.TabHandle());
  }
  // Relies on new tabs being added at the end. There must be at least one tab, or the index is -1,
  // which is why tests assert the count where a tab might be missing.
  N_TRzTabSheet& Newest() { return *main_->Tabs().At(main_->Tabs().Count() - 1); }

  // The anonymous profile folders that exist now.
  static std::set<std::string> AnonymousFolders() {
    std::set<std::string> names;
    // A missing base folder leaves the iterator at its end, so the result is an empty set and no
    // exception is thrown.
    std::error_code ignored;
    const fs::path base = fs::path(startup::ProfileRedirection::ProfileRoot()) / "VelkorCache";
    for (fs::directory_iterator it(base, ignored), end; !ignored && it != end; it.increment(ignored)) {
      // The prefix also matches the shared AppTempFlashGame folder, so totals taken from this set
      // include it.
      if (it->path().filename().string().starts_with("AppTemp")) {
        names.insert(it->path().filename().string());
      }
    }
    return names;
  }

  int HistoryCount() {
    // A count query returns one row even for an empty table, so a single step is enough and the
    // text is at least "0".
    auto count = db_.Prepare("select count(*) from t_history");
    count.Step();
    return std::stoi(count.ColumnText(0));
  }

  // A mouse button let go over the tree at a point of its rows, as a person's click ends.
  static void ReleaseAt(Gtk::TreeView& view, int x, int y) {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
    // The event owns its window, and gdk_event_free drops that reference, so an extra one is taken
    // here. The bin window holds the rows without the header, which makes x and y row coordinates.
    event->button.window = GDK_WINDOW(g_object_ref(view.get_bin_window()->gobj()));
    event->button.button = 1;
    event->button.x = x;
    event->button.y = y;
    event->button.time = GDK_CURRENT_TIME;
    // GTK expects pointer events to name their device, and an event built by hand has none.
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    // Delivered straight to the widget with no press before it, so the selection stays as the test
    // left it.
    gtk_widget_event(GTK_WIDGET(view.gobj()), event);
    gdk_event_free(event);
  }

  static void Idle() {
    // The condition never holds, so the full 200 ms pass. That gives a tab that should not open
    // the time to show up.
    WaitFor([] { return false; }, std::chrono::milliseconds(200));
  }
};

// The tree of the favourites, as "name" lines indented by level.
std::vector<std::string> TreeLines(Gtk::TreeView& view) {
  std::vector<std::string> lines;
  const auto model = view.get_model();
  // Returning false keeps the walk going. It visits a node before its children, so the lines come
  // out in the order of a fully expanded tree, whether or not the rows are expanded.
  model->foreach_path([&](const Gtk::TreeModel::Path& path) {
    Glib::ustring name;
    model->get_iter(path)->get_value(1, name);
    // A path has one index per level: "0" has size 1 and gets no indent, "0:1" has size 2 and gets
    // two spaces.
    lines.push_back(std::string(static_cast<std::size_t>(path.size() - 1) * 2, ' ') + name.raw());
    return false;
  });
  return lines;
}

// Finds a node by its shown name and stops at the first match, parents before children and top to
// bottom. With equal names in two folders, the upper one wins. A missing name fails the test and
// returns an empty path.
Gtk::TreeModel::Path FavoritePath(FavoriteTree& tree, const std::string& name) {
  Gtk::TreeModel::Path found;
  tree.View().get_model()->foreach_path([&](const Gtk::TreeModel::Path& path) {
    Glib::ustring text;
    tree.View().get_model()->get_iter(path)->get_value(1, text);
    if (text.raw() == name) {
      found = path;
      return true;
    }
    return false;
  });
  EXPECT_FALSE(found.empty()) << "no favourite " << name;
  return found;
}

TEST_F(SidePanelsTest, MiniGamesAndHelpShareOneProfileWhileEveryProblemReportGetsItsOwn) {
  shell::SideLinks& links = main_->Links();
  Gtk::TreeView& flash = links.FlashTree();
  std::vector<std::string> captions;
  flash.get_model()->foreach_iter([&](const Gtk::TreeIter& row) {
    Glib::ustring caption;
    row->get_value(0, caption);
    captions.push_back(caption.raw());
    return false;
  });
  EXPECT_EQ(captions, (std::vector<std::string>{"益智", "敏捷", "体育", "射击", "综合", "双人", "儿童",
                                                "白领", "冒险", "棋牌", "搞笑", "动作", "经典", "音乐",
                                                "折磨", "模拟器", "FlashMV", "排行榜"}));

  // "排行榜" has a page of its own, the others their category's.
  const Gtk::TreeModel::Path ranking("17");
  flash.get_selection()->select(ranking);
  links.tvFlashClick(ranking);
  ASSERT_EQ(main_->Tabs().Count(), 1);
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/ee/top.htm");
  const Gtk::TreeModel::Path puzzles("0");
  flash.get_selection()->select(puzzles);
  links.tvFlashClick(puzzles);
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/down/sort/680/680_1.htm");
  EXPECT_EQ(Newest().State().GameUrlID, "0");
  links.HelpLink().clicked();
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/thread-42296-1-1.html");
  EXPECT_EQ(AnonymousFolders(), (std::set<std::string>{"AppTempFlashGame"}));

  main_->StatusLine().BugPane().clicked();
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/thread-8791-1-1.html");
  main_->StatusLine().BugPane().clicked();
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/thread-8791-1-1.html");
  EXPECT_EQ(AnonymousFolders().size(), 3u) << "two problem reports, two folders";
  EXPECT_EQ(main_->Tabs().Count(), 5);
  EXPECT_EQ(HistoryCount(), 0) << "the maker's pages are no games to remember";
}

TEST_F(SidePanelsTest, AClickOnTheWhiteSpaceBelowTheCategoriesOpensNothingEvenWithOneSelected) {
  main_->Left().Expand(LeftPanel::kMiniGames);
  Gtk::TreeView& flash = main_->Links().FlashTree();
  // Cell positions mean nothing until the tree is mapped and has its height, so the geometry is
  // read after this wait.
  ASSERT_TRUE(WaitFor([&] { return flash.get_mapped() && flash.get_allocated_height() > 200; },
                      std::chrono::seconds(5)));
  const Gtk::TreeModel::Path last("17");
  Gdk::Rectangle cell;
  flash.get_cell_area(last, *flash.get_column(0), cell);
  // With the last cell at y 340 and 20 high, this is 370. The later releases then land at 330,
  // inside the row above, and at 350, in the middle of the last row.
  const int below = cell.get_y() + cell.get_height() + 10;
  // Without this check the release could fall outside the tree, and the test would pass without
  // testing the white space.
  ASSERT_LT(below, flash.get_bin_window()->get_height()) << "no white space below the last category";

  // The last category stays selected throughout, so a handler that looked at the selection alone
  // would open it on the first release.
  flash.get_selection()->select(last);
  ReleaseAt(flash, 20, below);
  // A click on a category that the press did not select opens nothing either.
  ReleaseAt(flash, 20, cell.get_y() - cell.get_height() / 2);
  Idle();
  EXPECT_EQ(main_->Tabs().Count(), 0);
  // The same click on the selected category opens it.
  ReleaseAt(flash, 20, cell.get_y() + cell.get_height() / 2);
  EXPECT_TRUE(WaitFor([&] { return main_->Tabs().Count() == 1; }, std::chrono::seconds(10)));
}

class MiniWindowTest : public SidePanelsTest {
 protected:
  // Switches the mini homepage on for the tests of this class.
  bool ShowsMiniWindow() const override { return true; }

  // Reads position and size together, so one comparison covers a wrong place as well as a wrong
  // size.
  static shell::Bounds Placed(Gtk::Window& window) {
    shell::Bounds bounds;
    window.get_position(bounds.left, bounds.top);
    window.get_size(bounds.width, bounds.height);
    return bounds;
  }
  // Where the mini homepage belongs: its size, in the middle of the main window.
  shell::Bounds Centred() { return shell::CentredIn(main_->Frame().CurrentBounds(), 560, 440); }
};

TEST_F(MiniWindowTest, ItShowsTheMakersPageAndOpensOnlyWebPagesItAsksForAsTabs) {
  ASSERT_TRUE(WaitFor([&] { return main_->MiniWindow() != nullptr && main_->MiniWindow()->get_visible(); },
                      std::chrono::seconds(10)));
  shell::TFrmMin& mini = *main_->MiniWindow();
  EXPECT_EQ(mini.get_title(), "迷你主页");
  EXPECT_EQ(mini.lblTitle.get_text(), "Velkor游戏盒-网页游戏专用多开浏览器 迷你主页");
  EXPECT_TRUE(WaitFor([&] {
    const char* title = webkit_web_view_get_title(mini.wbAd());
    return title != nullptr && std::string(title) == "迷你主页";
  })) << "the page did not load";
  EXPECT_EQ(std::string(webkit_web_view_get_uri(mini.wbAd())), Site().Base() + shell::kMiniWindowPath);
  // In the middle of the main window.
  EXPECT_TRUE(WaitFor([&] { return Placed(mini) == Centred(); }, std::chrono::seconds(5)))
      << Placed(mini).left << "," << Placed(mini).top << " " << Placed(mini).width << "x"
      << Placed(mini).height;

  for (const char* refused :
       {"file:///etc/hostname", "javascript:alert(1)", "data:text/html,x", "about:blank"}) {
    mini.wbAdNewWindow3(refused);
  }
  Idle();
  EXPECT_EQ(main_->Tabs().Count(), 0) << "a page that is no web page was opened";
  mini.wbAdNewWindow3(Site().Base() + "/news/");
  ASSERT_TRUE(WaitFor([&] { return main_->Tabs().Count() == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(LoadedUrl(Newest()), Site().Base() + "/news/");
  EXPECT_EQ(Newest().State().GameUrlID, "0");

  // Into the tray and back with the window.
  main_->TrayIcon().MinimizeApp();
  EXPECT_FALSE(mini.get_visible());
  main_->TrayIcon().RestoreApp();
  EXPECT_TRUE(mini.get_visible());

  // Closed, it is gone for good.
  mini.btnSysClose.clicked();
  EXPECT_TRUE(WaitFor([&] { return main_->MiniWindow() == nullptr; }, std::chrono::seconds(2)));
  WaitFor([] { return false; }, std::chrono::milliseconds(2500));
  EXPECT_EQ(main_->MiniWindow(), nullptr);
}

TEST_F(MiniWindowTest, OneDueWhileTheWindowIsInTheTrayWaitsAndComesBackWithItInTheMiddle) {
  // Minimised before the mini homepage is due, so its time comes while the main window is hidden.
  main_->TrayIcon().MinimizeApp();
  ASSERT_TRUE(WaitFor([&] { return main_->MiniWindow() != nullptr; }, std::chrono::seconds(5)));
  // The window object already exists here. The extra time is for a delayed show, which would be
  // the mistake.
  WaitFor([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_FALSE(main_->MiniWindow()->get_visible()) << "shown without its window";
  main_->TrayIcon().RestoreApp();
  shell::TFrmMin& mini = *main_->MiniWindow();
  EXPECT_TRUE(mini.get_visible());
  EXPECT_TRUE(WaitFor([&] { return Placed(mini) == Centred(); }, std::chrono::seconds(5)))
      << Placed(mini).left << "," << Placed(mini).top << " " << Placed(mini).width << "x"
      << Placed(mini).height << " instead of " << Centred().left << "," << Centred().top;
}

TEST_F(SidePanelsTest, AddingTheActivePageShowsItAndItsLinkOpensInAFreshAnonymousTabOutsideTheHistory) {
  const fs::path root = shell::FavoritesFolder();
  EXPECT_EQ(root, fs::path(getenv("XDG_DATA_HOME")) / "playdock" / "Favorites");
  shell::FavoritesPanel& favorites = main_->Favorites();
  N_TRzTabSheet& news = *main_->Opener().OpenGame(Site().Base() + "/news/", "", "");
  const std::string url = LoadedUrl(news);

  // Cancelled: nothing is written.
  main_->TabCommands().N19Click();
  ASSERT_EQ(dialogs_.AddFavoriteRequests().size(), 1u);
  EXPECT_EQ(dialogs_.AddFavoriteRequests()[0].name, "Velkor新闻");
  EXPECT_EQ(dialogs_.AddFavoriteRequests()[0].url, url);
  EXPECT_EQ(dialogs_.AddFavoriteRequests()[0].folders, std::vector<std::string>{""});
  EXPECT_TRUE(shell::ReadFavorites(root).empty());

  dialogs_.QueueAddFavorite({true, "新闻/今日", ""});
  main_->TabCommands().N19Click();
  EXPECT_EQ(shell::ReadUrlFile(root / "新闻_今日.url"), url);
  EXPECT_EQ(TreeLines(favorites.Tree().View()), (std::vector<std::string>{"IE收藏夹", "  新闻_今日"}));
  ASSERT_TRUE(favorites.Tree().Selected());
  EXPECT_EQ(favorites.Tree().Selected()->name, "新闻_今日") << "the new favourite is not shown selected";

  // Into a folder the user made by other means: offered, and kept apart from a favourite of the same name.
  fs::create_directories(root / "游戏");
  main_->Left().Expand(LeftPanel::kFavourites);  // opening the panel reads the folder again
  EXPECT_EQ(TreeLines(favorites.Tree().View()),
            (std::vector<std::string>{"IE收藏夹", "  游戏", "  新闻_今日"}));
  dialogs_.QueueAddFavorite({true, "新闻_今日", "游戏"});
  main_->TabCommands().N19Click();
  EXPECT_EQ(dialogs_.AddFavoriteRequests().back().folders, (std::vector<std::string>{"", "游戏"}));
  EXPECT_TRUE(fs::exists(root / "游戏" / "新闻_今日.url"));

  // Chosen: a new tab with a fresh anonymous profile, not in the history.
  const int history = HistoryCount();
  const std::size_t folders = AnonymousFolders().size();
  favorites.Click(FavoritePath(favorites.Tree(), "新闻_今日"));
  ASSERT_EQ(main_->Tabs().Count(), 2);
  EXPECT_EQ(LoadedUrl(Newest()), url);
  EXPECT_EQ(Newest().State().GameUrlID, "0");
  EXPECT_EQ(AnonymousFolders().size(), folders + 1);
  EXPECT_EQ(HistoryCount(), history);
}

// A favourite's address is text, whatever it holds: its tool tip shows it as written.
TEST_F(SidePanelsTest, AFavouritesAddressShowsAsTextInItsToolTip) {
  const fs::path root = shell::FavoritesFolder();
  fs::create_directories(root);
  const std::string address = "http://s1.example/login?a=1&b=<i>2</i>";
  WriteFile(root / "game.url", "[InternetShortcut]\r\nURL=" + address + "\r\n");
  shell::FavoritesPanel& favorites = main_->Favorites();
  favorites.Refresh();
  const std::string markup = favorites.Tree().TooltipMarkup(FavoritePath(favorites.Tree(), "game"));
  char* text = nullptr;
  ASSERT_TRUE(pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, nullptr)) << markup;
  EXPECT_EQ(std::string(text), address);
  g_free(text);
}

// A page without a title is kept under its address.
TEST_F(SidePanelsTest, AnUntitledPageIsOfferedToTheFavouritesUnderItsAddress) {
  main_->Opener().OpenGame("about:blank", "", "");
  ASSERT_TRUE(WaitFor([&] { return main_->Tabs().ActiveUrl() == "about:blank"; }));
  main_->TabCommands().N19Click();
  ASSERT_EQ(dialogs_.AddFavoriteRequests().size(), 1u);
  EXPECT_EQ(dialogs_.AddFavoriteRequests()[0].name, "about:blank");
  EXPECT_EQ(dialogs_.AddFavoriteRequests()[0].url, "about:blank");
}

TEST_F(SidePanelsTest, TheMenuComesOnlyForTheSelectedNodeAndDeletingAsksAndNeverTakesTheFolderItself) {
  const fs::path root = shell::FavoritesFolder();
  fs::create_directories(root / "目录" / "更深");
  WriteFile(root / "a.url", "[InternetShortcut]\r\nURL=" + Site().Base() + "/news/\r\n");
  WriteFile(root / "目录" / "b.url", "[InternetShortcut]\r\nURL=http://b/\r\n");
  WriteFile(root / "目录" / "更深" / "c.url", "[InternetShortcut]\r\nURL=http://c/\r\n");
  WriteFile(root / "script.url", "[InternetShortcut]\r\nURL=javascript:alert(document.cookie)\r\n");
  WriteFile(root / "empty.url", "");
  shell::FavoritesPanel& favorites = main_->Favorites();
  // The files were written behind the panel's back, so it has to read the folder again.
  favorites.Refresh();
  // Within a folder, subfolders come before favourites and both are sorted by name. The .url
  // ending is not shown, and files without a usable address are listed too.
  EXPECT_EQ(TreeLines(favorites.Tree().View()),
            (std::vector<std::string>{"IE收藏夹", "  目录", "    更深", "      c", "    b", "  a", "  empty",
                                      "  script"}));

  // Neither a script nor a file without an address opens.
  favorites.Click(FavoritePath(favorites.Tree(), "script"));
  favorites.Click(FavoritePath(favorites.Tree(), "empty"));
  EXPECT_EQ(main_->Tabs().Count(), 0);

  // A right press on another node selects it and shows no menu; on the selected node, the menu.
  const auto a = FavoritePath(favorites.Tree(), "a");
  favorites.Tree().View().get_selection()->select(FavoritePath(favorites.Tree(), "script"));
  // The first press returns no menu but moves the selection, so the second press on the same row
  // gets it.
  EXPECT_EQ(favorites.FavTreelistMouseDown(a), nullptr);
  EXPECT_TRUE(favorites.Tree().View().get_selection()->is_selected(a));
  EXPECT_EQ(favorites.FavTreelistMouseDown(a), &favorites.Menu());
  // A press beside the rows has no path and brings no menu.
  EXPECT_EQ(favorites.FavTreelistMouseDown(std::nullopt), nullptr);

  // No keeps it; the question is the one the user knows.
  const std::size_t asked = prompts_.Requests().size();
  prompts_.QueueAnswer(platform::MessageAnswer::kNo);
  favorites.MenuItem5Click();
  ASSERT_EQ(prompts_.Requests().size(), asked + 1);
  const platform::MessageRequest& question = prompts_.Requests().back();
  EXPECT_EQ(question.text, "你确认删除此收藏记录？");
  EXPECT_EQ(question.caption, "提示");
  EXPECT_EQ(question.icon, platform::MessageIcon::kQuestion);
  EXPECT_EQ(question.buttons, platform::MessageButtons::kYesNo);
  // No is the default, so a hasty Enter does not delete.
  EXPECT_EQ(platform::DefaultAnswer(question), platform::MessageAnswer::kNo);
  EXPECT_TRUE(fs::exists(root / "a.url"));
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  // The node is still selected after the No, so the same command asks about it again.
  favorites.MenuItem5Click();
  EXPECT_FALSE(fs::exists(root / "a.url"));

  // A folder goes with everything in it, after one question.
  const auto folder = FavoritePath(favorites.Tree(), "目录");
  favorites.Tree().View().get_selection()->select(folder);
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  const std::size_t before_folder = prompts_.Requests().size();
  favorites.MenuItem5Click();
  // The folder holds b.url and a subfolder with c.url, yet one Yes covers them all.
  EXPECT_EQ(prompts_.Requests().size(), before_folder + 1);
  EXPECT_FALSE(fs::exists(root / "目录"));
  EXPECT_EQ(TreeLines(favorites.Tree().View()),
            (std::vector<std::string>{"IE收藏夹", "  empty", "  script"}));

  // The folder itself: its menu offers no deleting, and a delete that comes anyway keeps it.
  const Gtk::TreeModel::Path top("0");
  favorites.Tree().View().get_selection()->select(top);
  ASSERT_EQ(favorites.FavTreelistMouseDown(top), &favorites.Menu());
  const auto items = favorites.Menu().get_children();
  // The delete command is the last item of the menu. An item added after it would make this check
  // look at the wrong one.
  EXPECT_FALSE(items.back()->get_sensitive()) << "删除收藏 is offered for the favourites folder";
  // A Yes is ready, so if the command did ask, the question would not protect the folder: the
  // refusal has to come from the command itself.
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  favorites.MenuItem5Click();
  EXPECT_TRUE(fs::exists(root / "script.url"));
}

TEST_F(SidePanelsTest, OrganisingWorksOnTheFolderAndTheTreeShowsWhatChanged) {
  const fs::path root = shell::FavoritesFolder();
  fs::create_directories(root);
  WriteFile(root / "a.url", "[InternetShortcut]\r\nURL=http://a/\r\n");
  shell::FavoritesPanel& favorites = main_->Favorites();
  fs::path organised;
  dialogs_.QueueOrganizing([&](const shell::OrganizeFavoritesRequest& request) {
    organised = request.root;
    shell::RenameFavorite(request.root, request.root / "a.url", "改名");
  });
  favorites.MenuItem1Click();
  EXPECT_EQ(organised, root);
  EXPECT_EQ(TreeLines(favorites.Tree().View()), (std::vector<std::string>{"IE收藏夹", "  改名"}));

  // The dialog's own commands, answered by the script.
  shell::TFrmOrganizeFavorites dialog(main_.get(), root);
  shell::FavoriteTree& tree = dialog.Tree();
  tree.View().get_selection()->select(Gtk::TreeModel::Path("0"));
  EXPECT_FALSE(dialog.btnDelete.get_sensitive()) << "the favourites folder itself";
  prompts_.QueueInput({true, "游戏"});
  dialog.btnNewFolderClick();
  EXPECT_TRUE(fs::is_directory(root / "游戏"));
  tree.View().get_selection()->select(FavoritePath(tree, "改名"));
  prompts_.QueueInput({true, "星辰"});
  dialog.btnRenameClick();
  EXPECT_TRUE(fs::exists(root / "星辰.url"));
  dialog.MoveTo(root / "游戏");
  EXPECT_TRUE(fs::exists(root / "游戏" / "星辰.url"));
  prompts_.QueueInput({true, "../逃出"});
  dialog.btnRenameClick();
  EXPECT_TRUE(fs::exists(root / "游戏" / "_逃出.url"));
  tree.View().get_selection()->select(FavoritePath(tree, "游戏"));
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  dialog.btnDeleteClick();
  EXPECT_FALSE(fs::exists(root / "游戏"));
  EXPECT_TRUE(fs::exists(root));

  // The add dialog offers the folders under the folder's own name and answers with the chosen one.
  shell::TFrmAddFavorite add(main_.get());
  add.Fill({"页面", "http://a/", {"", "a", "a/b"}});
  EXPECT_EQ(add.edtName.get_text(), "页面");
  add.cbbFolder.set_active(2);
  EXPECT_EQ(add.cbbFolder.get_active_text(), "收藏夹/a/b");
  add.edtName.set_text("新名字");
  const auto answer = add.Answer(true);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.name, "新名字");
  EXPECT_EQ(answer.folder, "a/b");
}

}  // namespace
}  // namespace playdock::testing
