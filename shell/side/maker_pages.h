#pragma once

#include <array>
#include <string>
#include <string_view>

namespace playdock::shell {

// The maker's pages that the side panels, the status bar and the mini window lead to: each a path on one
// of the maker's sites, opened in a tab of its own.

// The mini-game directory, from the top: each category's caption and its page on the mini-game site.
struct MiniGameCategory {
  const char* caption;
  const char* path;
};
inline constexpr std::array<MiniGameCategory, 18> kMiniGameCategories{{
    {"益智", "/down/sort/680/680_1.htm"},
    {"敏捷", "/down/sort/732/732_1.htm"},
    {"体育", "/down/sort/724/724_1.htm"},
    {"射击", "/down/sort/676/676_1.htm"},
    {"综合", "/down/sort/883/883_1.htm"},
    {"双人", "/down/sort/1006/1006_1.htm"},
    {"儿童", "/down/sort/1004/1004_1.htm"},
    {"白领", "/down/sort/1005/1005_1.htm"},
    {"冒险", "/down/sort/728/728_1.htm"},
    {"棋牌", "/down/sort/730/730_1.htm"},
    {"搞笑", "/down/sort/722/722_1.htm"},
    {"动作", "/down/sort/678/678_1.htm"},
    {"经典", "/down/sort/941/941_1.htm"},
    {"音乐", "/down/sort/672/672_1.htm"},
    {"折磨", "/down/sort/400/400_1.htm"},
    {"模拟器", "/down/sort/975/975_1.htm"},
    {"FlashMV", "/down/sort/966/966_1.htm"},
    {"排行榜", "/ee/top.htm"},
}};

// The page of the category at `index` on the mini-game site; the site's root for any other index.
inline std::string_view MiniGamePath(int index) {
  if (index < 0 || index >= static_cast<int>(kMiniGameCategories.size())) {
    return "/";
  }
  return kMiniGameCategories[static_cast<std::size_t>(index)].path;
}

// Mini-game and help pages share one anonymous profile, so that a game played there keeps its progress.
inline constexpr const char* kFlashGameSuffix = "FlashGame";

inline constexpr const char* kHelpCaption = "打开游戏慢，不会多开，看这里";
inline constexpr const char* kHelpPath = "/thread-42296-1-1.html";  // on the forum
inline constexpr const char* kBugCaption = "问题提交";
inline constexpr const char* kBugPath = "/thread-8791-1-1.html";              // on the forum
inline constexpr const char* kMiniWindowPath = "/zt/webgame_open/index.php";  // on the web site

}  // namespace playdock::shell
