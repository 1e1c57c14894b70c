// The favourites folder on the disk: names made from whatever title a page has, internet-shortcut files as
// other programs and hand edits leave them, and commands that never leave the folder or delete it.
#include "shell/favorites/favorite_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace playdock::shell {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

constexpr const char* kUrl = "http://127.0.0.1:8080/news/";

// Marks folders with brackets, so one comparison covers name, kind and order. Only the given level
// is listed; children are not visited.
std::vector<std::string> Names(const std::vector<FavoriteEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    names.push_back((entry.kind == FavoriteEntry::Kind::kFolder ? "[" + entry.name + "]" : entry.name));
  }
  return names;
}

TEST(FavoriteNames, HostileTitlesBecomeOneBoundedNameInsideTheFolder) {
  // 300 characters of three bytes each, 900 bytes in all. The expected cut keeps 66 of them, 198
  // bytes, since a 67th would make 201.
  std::string chinese;
  for (int i = 0; i < 300; ++i) {
    chinese += "长";
  }
  struct Case {
    std::string title;
    std::string url;
    std::string name;
  };
  // Slashes, backslashes and control characters become "_", outer blanks go and leading dots are
  // dropped: "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". A title
  // with nothing left takes the host and port of the address, without the user part, and an
  // address without a host gives "收藏".
  for (const auto& [title, url, name] : std::vector<Case>{
           {"星辰战纪 - 登录", kUrl, "星辰战纪 - 登录"},
           {"a/b", kUrl, "a_b"},
           {"a\\b", kUrl, "a_b"},
           {"../../etc/passwd", kUrl, "_.._etc_passwd"},
           {"..", kUrl, "127.0.0.1:8080"},
           {".", kUrl, "127.0.0.1:8080"},
           {"...hidden", kUrl, "hidden"},
           {"  tabs\tand\nlines  ", kUrl, "tabs_and_lines"},
           {"🎮 Game 🎮", kUrl, "🎮 Game 🎮"},
           {"\xff\xfe", kUrl, "\xc3\xbf\xc3\xbe"},  // bytes that are not text keep their number
           {"", "http://user@game.example:81/x?y", "game.example:81"},
           {"..", "about:blank", "收藏"},
           {chinese, kUrl, chinese.substr(0, 66 * 3)},  // cut on a character, within 200 bytes
       }) {
    EXPECT_EQ(FavoriteName(title, url), name) << title;
  }
}

TEST(FavoriteFiles, EveryHostileTitleIsWrittenAsALinkFileDirectlyInTheFolderAndReadBack) {
  testing::TempDir dir;
  const fs::path root = dir / "Favorites";  // made by the first favourite
  std::string long_title;
  for (int i = 0; i < 300; ++i) {
    long_title += "x";
  }
  for (const std::string& title :
       {std::string("a/b"), std::string("../../../escape"), std::string(".."), long_title,
        std::string("🎮 Game 🎮"), std::string("/"), std::string("\x01")}) {
    // The first pass also has to create the root, which does not exist yet.
    const fs::path file = AddFavorite(root, "", title, kUrl);
    EXPECT_EQ(file.parent_path(), root) << title;
    EXPECT_EQ(file.extension(), ".url") << title;
    // The size is in bytes, and 255 is the usual limit for one file name; the extension counts
    // towards it, so the title has to be cut shorter.
    EXPECT_LE(file.filename().native().size(), 255u) << title;
    EXPECT_EQ(ReadUrlFile(file), kUrl) << title;
  }
  std::size_t outside = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    // Adds one for every entry that is neither the root nor directly inside it, so a stray
    // subfolder counts as well as a stray file.
    outside += entry.path().parent_path() != root && entry.path() != root;
  }
  EXPECT_EQ(outside, 0u) << "a favourite was written outside the folder";
  // Compared byte for byte: the file is written with CR LF line ends and nothing besides the
  // section and the address.
  EXPECT_EQ(ReadFile(root / "a_b.url"), "[InternetShortcut]\r\nURL=http://127.0.0.1:8080/news/\r\n");
}

TEST(FavoriteFiles, ATakenNameInAnyLetterCaseGetsANumberAndNothingIsReplaced) {
  testing::TempDir dir;
  const fs::path root = dir / "Favorites";
  fs::create_directories(root);
  WriteFile(root / "Game.URL", "[InternetShortcut]\nURL=http://old/\n");
  // "game.url" differs from "Game.URL" only in case, so it counts as taken and gets (2). For
  // "GAME" both the plain name and "GAME (2).url" are then taken the same way, which leaves (3).
  EXPECT_EQ(AddFavorite(root, "", "game", "http://new/").filename(), "game (2).url");
  EXPECT_EQ(AddFavorite(root, "", "GAME", "http://newer/").filename(), "GAME (3).url");
  EXPECT_EQ(ReadUrlFile(root / "Game.URL"), "http://old/");
  // Both letter cases of a name that the file system keeps apart are shown, each with its own address.
  WriteFile(root / "game.url", "[InternetShortcut]\nURL=http://lower/\n");
  const auto entries = ReadFavorites(root);
  // Game.URL, game (2).url, GAME (3).url and the game.url just written by hand.
  ASSERT_EQ(entries.size(), 4u);
  std::vector<std::string> urls;
  for (const auto& entry : entries) {
    urls.push_back(entry.url);
  }
  // Counting the addresses avoids relying on the order of names that differ only in case.
  EXPECT_EQ(std::count(urls.begin(), urls.end(), "http://old/"), 1);
  EXPECT_EQ(std::count(urls.begin(), urls.end(), "http://lower/"), 1);
  // Deleting one deletes exactly that file.
  EXPECT_TRUE(DeleteFavorite(root, root / "Game.URL"));
  EXPECT_FALSE(fs::exists(root / "Game.URL"));
  EXPECT_TRUE(fs::exists(root / "game.url"));
}

TEST(FavoriteFiles, ShortcutFilesAreReadAsOtherProgramsAndHandsLeaveThem) {
  testing::TempDir dir;
  struct Case {
    const char* label;
    std::string content;
    std::optional<std::string> url;
  };
  std::string binary;
  // 37 is odd, so the product runs through all 256 byte values twice in 512 steps, null included,
  // and is the same on every run.
  for (int i = 0; i < 512; ++i) {
    binary += static_cast<char>((i * 37) % 256);
  }
  // The null case passes its length, 35, because a string built from the literal alone would end
  // at the null byte. The large case has a valid address at its start and is refused for its size
  // only. No usable address gives nullopt, not an empty string.
  for (const auto& [label, content, url] : std::vector<Case>{
           {"plain", "[InternetShortcut]\r\nURL=http://a/b\r\n", "http://a/b"},
           {"byte-order mark, other case, blanks", "\xEF\xBB\xBF[internetshortcut]\n  url = https://a/ \n",
            "https://a/"},
           {"other sections first",
            "[DEFAULT]\r\nBASEURL=http://other/\r\n[InternetShortcut]\r\nIDList=\r\nURL=http://a/\r\n",
            "http://a/"},
           {"address outside the section", "URL=http://a/\r\n[Other]\r\nURL=http://b/\r\n", std::nullopt},
           {"empty", "", std::nullopt},
           {"binary", binary, std::nullopt},
           {"control character inside", std::string("[InternetShortcut]\nURL=http://a/\0b\n", 35),
            std::nullopt},
           {"no address", "[InternetShortcut]\nURL=\n", std::nullopt},
           {"script address (read; opening refuses it)", "[InternetShortcut]\nURL=javascript:alert(1)\n",
            "javascript:alert(1)"},
           {"too large for a shortcut", "[InternetShortcut]\nURL=http://a/\n" + std::string(70 * 1024, ' '),
            std::nullopt},
       }) {
    const fs::path file = dir / "case.url";
    // One file name serves all the cases, so each write has to replace the content before it.
    WriteFile(file, content);
    EXPECT_EQ(ReadUrlFile(file), url) << label;
  }
  EXPECT_EQ(ReadUrlFile(dir / "missing.url"), std::nullopt);
}

TEST(FavoriteFiles, TheTreeListsFoldersFirstThenLinksAndLeavesOutWhatIsNoFavourite) {
  testing::TempDir dir;
  const fs::path root = dir / "Favorites";
  fs::create_directories(root / "游戏" / "仙侠");
  fs::create_directories(root / "Alpha");
  fs::create_directories(root / ".hidden");
  WriteFile(root / "b.url", "[InternetShortcut]\nURL=http://b/\n");
  // The extension is matched in any letter case and left out of the shown name, so this one is
  // listed as "A".
  WriteFile(root / "A.Url", "[InternetShortcut]\nURL=http://a/\n");
  WriteFile(root / "empty.url", "");
  WriteFile(root / "notes.txt", "not a favourite");
  WriteFile(root / "游戏" / "仙侠" / "deep.url", "[InternetShortcut]\nURL=http://deep/\n");
  fs::create_directory_symlink(root, root / "loop");  // a link back up would never end
  fs::create_directory_symlink("/", root / "outside");

  const auto entries = ReadFavorites(root);
  // Left out are the dot folder, the text file and both links. Upper and lower case sort together,
  // so "A" stands before "b".
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"[Alpha]", "[游戏]", "A", "b", "empty"}));
  // Assertions, because the next lines index into these children.
  ASSERT_EQ(entries[1].children.size(), 1u);
  ASSERT_EQ(entries[1].children[0].children.size(), 1u);
  EXPECT_EQ(entries[1].children[0].children[0].url, "http://deep/");
  EXPECT_EQ(entries[4].url, "") << "an empty file is shown, to be deleted, but leads nowhere";
  // The root itself is the empty string, and the others are paths relative to it, a parent before
  // its children. These are the forms AddFavorite takes as its folder.
  EXPECT_EQ(FavoriteFolders(root), (std::vector<std::string>{"", "Alpha", "游戏", "游戏/仙侠"}));
  EXPECT_TRUE(ReadFavorites(dir / "missing").empty());
}

TEST(FavoriteFiles, CommandsStayInsideTheFolderAndNeverDeleteIt) {
  testing::TempDir dir;
  const fs::path root = dir / "Favorites";
  const fs::path outside = dir / "outside";
  fs::create_directories(root / "sub");
  fs::create_directories(outside);
  WriteFile(outside / "keep.txt", "keep");
  fs::create_directory_symlink(outside, root / "linked");
  WriteFile(root / "sub" / "inner.url", "[InternetShortcut]\nURL=http://inner/\n");

  // Adding: only to the folder or a real folder below it.
  for (const char* folder : {"..", "../outside", "sub/..", "/tmp", "linked", "missing", "sub//x"}) {
    // "sub/.." leads back to the root and is refused all the same: a ".." is not accepted even
    // where it would end up inside. "linked" is below the root by name only.
    EXPECT_THROW(AddFavorite(root, folder, "x", kUrl), FavoriteError) << folder;
  }
  // Written as it is, this address would put a second URL line into the shortcut file.
  EXPECT_THROW(AddFavorite(root, "", "x", "http://a/\r\nURL=http://b/"), FavoriteError) << "a second line";
  EXPECT_EQ(AddFavorite(root, "sub", "x", kUrl), root / "sub" / "x.url");

  // Deleting: never the folder itself, nothing outside it; a link to a folder goes, its target stays.
  EXPECT_FALSE(DeleteFavorite(root, root));
  // The root under another spelling, so comparing the bare path text would not be enough.
  EXPECT_FALSE(DeleteFavorite(root, root / "."));
  // This path begins with the root's own text but leads out of it, so a prefix test alone would
  // let it through.
  EXPECT_FALSE(DeleteFavorite(root, root / "sub" / ".." / ".." / "outside"));
  EXPECT_FALSE(DeleteFavorite(root, outside / "keep.txt"));
  EXPECT_TRUE(DeleteFavorite(root, root / "linked"));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(root));
  // A folder goes with everything in it, without a second question.
  EXPECT_TRUE(DeleteFavorite(root, root / "sub"));
  EXPECT_FALSE(fs::exists(root / "sub"));

  // Organising: new folders, renaming and moving keep every other entry.
  const fs::path games = MakeFavoriteFolder(root, root, "游戏");
  // A taken folder name is numbered in the same way as a taken link name.
  EXPECT_EQ(MakeFavoriteFolder(root, root, "游戏").filename(), "游戏 (2)");
  EXPECT_THROW(MakeFavoriteFolder(root, root, ".."), FavoriteError);
  EXPECT_THROW(MakeFavoriteFolder(root, outside, "x"), FavoriteError);
  const fs::path a = AddFavorite(root, "", "a", "http://a/");
  const fs::path b = AddFavorite(root, "", "b", "http://b/");
  // Adding picks a number when a name is taken, but renaming refuses, and `a` keeps its old name.
  EXPECT_THROW(RenameFavorite(root, a, "B"), FavoriteError) << "another favourite's name in another case";
  // The entry itself must not count as the taken name, or changing only the case would fail. From
  // here on `a` names a file that is gone, so the next line spells out the new path.
  EXPECT_EQ(RenameFavorite(root, a, "A"), root / "A.url") << "a new letter case of its own name";
  EXPECT_EQ(RenameFavorite(root, root / "A.url", "../../evil"), root / "_.._evil.url");
  EXPECT_THROW(RenameFavorite(root, root, "x"), FavoriteError);
  EXPECT_EQ(MoveFavorite(root, b, games), games / "b.url");
  EXPECT_THROW(MoveFavorite(root, games, games), FavoriteError) << "into itself";
  // A real folder below `games`; moving `games` into it would cut both off from the tree.
  const fs::path inner = MakeFavoriteFolder(root, games, "inner");
  EXPECT_THROW(MoveFavorite(root, games, inner), FavoriteError) << "below itself";
  EXPECT_THROW(MoveFavorite(root, games, outside), FavoriteError);
  // The first "b" has moved away, so the name is free in the root again and this one gets no
  // number.
  AddFavorite(root, "", "b", "http://other-b/");
  EXPECT_THROW(MoveFavorite(root, root / "b.url", games), FavoriteError) << "the target has one of that name";
  // The refused move left the file in the target as it was.
  EXPECT_EQ(ReadUrlFile(games / "b.url"), "http://b/");
}

// Adding where nothing can be written fails with a reason and leaves nothing behind. Permissions do not
// stop the superuser, so the folder is also made immutable where the file system allows it.
TEST(FavoriteFiles, AFolderThatCannotBeWrittenRefusesTheFavourite) {
  testing::TempDir dir;
  // The root's own path is taken by a regular file, so the folder cannot be created; this half
  // works for the superuser too.
  const fs::path file_in_the_way = dir / "file" / "Favorites";
  fs::create_directories(file_in_the_way.parent_path());
  WriteFile(file_in_the_way, "a file, not a folder");
  EXPECT_THROW(AddFavorite(file_in_the_way, "", "x", kUrl), FavoriteError);

  const fs::path root = dir / "Favorites";
  fs::create_directories(root);
  // Declared after `dir`, so it is destroyed first, while the folder still exists.
  const testing::ReadOnlyFolder read_only(root);
  // Where the folder can still be written despite the guard, the second half is skipped and not
  // failed.
  if (read_only.Effective()) {
    EXPECT_THROW(AddFavorite(root, "", "x", kUrl), FavoriteError);
    // Also catches an empty or half-written file left by the failed attempt.
    EXPECT_TRUE(fs::is_empty(root));
  }
}

}  // namespace
}  // namespace playdock::shell
