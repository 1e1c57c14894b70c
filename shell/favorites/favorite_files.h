#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace playdock::shell {

// The user's favourites: a folder of internet-shortcut files (".url", "[InternetShortcut]" with a "URL="
// line), one per link, and a sub-folder per folder. The program keeps no copy of its own: the folder is
// read again whenever it is shown, so that files the user copies in or edits by hand show as they are.

// The favourites folder: "Favorites" in the program's data folder (not made here).
std::filesystem::path FavoritesFolder();

// One node of the favourites. `path` is the entry's real path, kept so that a command acts on exactly
// that file whatever its name's letter case or bytes.
struct FavoriteEntry {
  enum class Kind { kFolder, kLink };
  Kind kind = Kind::kLink;
  std::filesystem::path path;
  std::string name;  // shown: the file name without ".url", as valid UTF-8
  std::string url;   // a link's address; empty when the file holds none that can be read
  std::vector<FavoriteEntry> children;
};

// The folders and link files below `root`, folders first, each group in name order. Link files are those
// whose extension is ".url" in any letter case; other files, hidden entries and symbolic links to folders
// are left out. A folder that cannot be read shows empty; a missing root gives nothing.
std::vector<FavoriteEntry> ReadFavorites(const std::filesystem::path& root);

// The address of an internet-shortcut file: its "URL=" line in the "[InternetShortcut]" section (either
// letter case). Nothing for a file that cannot be read, is too large for one, or holds no address that is
// a line of printable text.
std::optional<std::string> ReadUrlFile(const std::filesystem::path& file);

// A favourite's file-name stem made from a page's title: one name inside the folder, however the page
// chose its title. Separators and control characters become "_", leading dots and blanks go, and the
// result is cut to a length that leaves room for the extension and a number; an empty result falls back
// to the address's host, or to "收藏".
std::string FavoriteName(std::string_view title, std::string_view url);

struct FavoriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes a new link file for `url` named `name` (made safe as above) in `folder`, a folder below `root`
// given relative to it ("" for the root itself). A name that is taken, also in another letter case, gets
// " (2)", " (3)"... An existing favourite is never replaced. Returns the new file; throws FavoriteError
// when the folder is outside the root or the file cannot be written.
std::filesystem::path AddFavorite(const std::filesystem::path& root, std::string_view folder,
                                  std::string_view name, std::string_view url);

// The folders a favourite can be added to, relative to the root ("" first for the root itself, then
// "a", "a/b", ...), in the order the tree shows them.
std::vector<std::string> FavoriteFolders(const std::filesystem::path& root);

// True when `path` lies below `root` (the root itself is not below it), judged on the paths' text after
// "." and ".." are resolved; nothing on the disk is followed.
bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path);

// Deletes a link file or a folder with everything in it, silently. The root itself and anything that is
// not below it are refused. False when nothing was deleted.
bool DeleteFavorite(const std::filesystem::path& root, const std::filesystem::path& path);

// A new empty folder `name` in `parent` (the root or a folder below it); the name is made safe and gets a
// number when taken. Throws FavoriteError when it cannot be made.
std::filesystem::path MakeFavoriteFolder(const std::filesystem::path& root,
                                         const std::filesystem::path& parent, std::string_view name);

// Gives a favourite a new name in its folder (a link keeps its extension); moves it into another folder
// below the root, never into itself. Both keep an existing entry and throw FavoriteError when refused.
std::filesystem::path RenameFavorite(const std::filesystem::path& root, const std::filesystem::path& path,
                                     std::string_view name);
std::filesystem::path MoveFavorite(const std::filesystem::path& root, const std::filesystem::path& path,
                                   const std::filesystem::path& folder);

}  // namespace playdock::shell
