#include "shell/favorites/favorite_files.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace playdock::shell {
namespace fs = std::filesystem;

namespace {

// An internet-shortcut file is a few lines; anything much larger is not one.
constexpr std::uintmax_t kMaxUrlFileBytes = 64 * 1024;
// Deeper than anyone files favourites; it also bounds the walk.
constexpr int kMaxDepth = 32;
constexpr int kMaxNumber = 999;

std::string Folded(std::string_view text) {
  gchar* folded = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
  std::string result(folded);
  g_free(folded);
  return result;
}

std::string CollationKey(std::string_view text) {
  const std::string folded = Folded(text);
  gchar* key = g_utf8_collate_key_for_filename(folded.data(), static_cast<gssize>(folded.size()));
  std::string result(key);
  g_free(key);
  return result;
}

bool IsUrlExtension(const fs::path& name) {
  return platform::EqualsIgnoringAsciiCase(name.extension().native(), ".url");
}

std::string HostOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) {
    return {};
  }
  std::string_view host = url.substr(scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
    host.remove_prefix(at + 1);
  }
  return std::string(host);
}

fs::path Normal(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

// The names in a folder, folded, to find a name that is taken in any letter case.
std::set<std::string> TakenNames(const fs::path& folder) {
  std::set<std::string> taken;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    taken.insert(Folded(platform::ToValidUtf8(it->path().filename().native())));
  }
  return taken;
}

// The first of "stem.ext", "stem (2).ext", ... that no entry of the folder has in any letter case.
fs::path FreeName(const fs::path& folder, const std::string& stem, const std::string& extension) {
  const std::set<std::string> taken = TakenNames(folder);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::string name =
        number == 1 ? stem + extension : stem + " (" + std::to_string(number) + ")" + extension;
    if (!taken.contains(Folded(name))) {
      return folder / name;
    }
  }
  throw FavoriteError("同名的收藏太多");
}

// The root or a real folder below it (no symbolic link on the way).
bool IsFolderInside(const fs::path& root, const fs::path& folder) {
  const fs::path normal_root = Normal(root);
  const fs::path normal = Normal(folder);
  if (normal != normal_root && !IsBelow(normal_root, normal)) {
    return false;
  }
  std::error_code error;
  fs::path walked = normal_root;
  for (const auto& part : normal.lexically_relative(normal_root)) {
    if (part == ".") {
      continue;
    }
    walked /= part;
    if (!fs::is_directory(fs::symlink_status(walked, error))) {
      return false;
    }
  }
  return fs::is_directory(fs::symlink_status(normal_root, error));
}

void RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    throw FavoriteError(std::string("无法移动收藏：") + g_strerror(errno));
  }
}

void ReadFolder(const fs::path& folder, int depth, std::vector<FavoriteEntry>& entries) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const std::string raw = path.filename().native();
    if (raw.empty() || raw.front() == '.') {
      continue;
    }
    std::error_code ignored;
    const fs::file_status own = fs::symlink_status(path, ignored);
    if (fs::is_directory(own)) {
      FavoriteEntry entry{FavoriteEntry::Kind::kFolder, path, platform::ToValidUtf8(raw), {}, {}};
      if (depth < kMaxDepth) {
        ReadFolder(path, depth + 1, entry.children);
      }
      entries.push_back(std::move(entry));
    } else if (IsUrlExtension(path.filename()) && fs::is_regular_file(fs::status(path, ignored))) {
      entries.push_back({FavoriteEntry::Kind::kLink,
                         path,
                         platform::ToValidUtf8(path.stem().native()),
                         ReadUrlFile(path).value_or(""),
                         {}});
    }
  }
  std::vector<std::pair<std::string, FavoriteEntry>> keyed;
  keyed.reserve(entries.size());
  for (auto& entry : entries) {
    keyed.emplace_back((entry.kind == FavoriteEntry::Kind::kFolder ? "0" : "1") + CollationKey(entry.name),
                       std::move(entry));
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.clear();
  for (auto& [key, entry] : keyed) {
    entries.push_back(std::move(entry));
  }
}

void CollectFolders(const std::vector<FavoriteEntry>& entries, const std::string& prefix,
                    std::vector<std::string>& folders) {
  for (const auto& entry : entries) {
    if (entry.kind != FavoriteEntry::Kind::kFolder) {
      continue;
    }
    const std::string relative =
        prefix.empty() ? entry.path.filename().string() : prefix + "/" + entry.path.filename().string();
    folders.push_back(relative);
    CollectFolders(entry.children, relative, folders);
  }
}

}  // namespace

fs::path FavoritesFolder() { return platform::DataFolder() / "Favorites"; }

std::vector<FavoriteEntry> ReadFavorites(const fs::path& root) {
  std::vector<FavoriteEntry> entries;
  ReadFolder(root, 1, entries);
  return entries;
}

std::optional<std::string> ReadUrlFile(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > kMaxUrlFileBytes) {
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::ifstream in(file, std::ios::binary);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    return std::nullopt;
  }
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);
  }
  bool in_section = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string_view line = platform::TrimBlanks(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.starts_with('[')) {
      in_section = platform::EqualsIgnoringAsciiCase(line, "[InternetShortcut]");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos ||
        !platform::EqualsIgnoringAsciiCase(platform::TrimBlanks(line.substr(0, equals)), "URL")) {
      continue;
    }
    const std::string_view value = platform::TrimBlanks(line.substr(equals + 1));
    const bool printable = std::none_of(value.begin(), value.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte == 0x7f;
    });
    if (value.empty() || !printable ||
        !g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) {
      return std::nullopt;
    }
    return std::string(value);
  }
  return std::nullopt;
}

std::string FavoriteName(std::string_view title, std::string_view url) {
  if (std::string name = platform::SafeFileName(title); !name.empty()) {
    return name;
  }
  if (std::string host = platform::SafeFileName(HostOf(url)); !host.empty()) {
    return host;
  }
  return "收藏";
}

fs::path AddFavorite(const fs::path& root, std::string_view folder, std::string_view name,
                     std::string_view url) {
  if (url.empty() || std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
      })) {
    throw FavoriteError("收藏的地址无效");
  }
  fs::path target = root;
  std::size_t start = 0;
  while (start < folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string_view::npos) {
      end = folder.size();
    }
    const std::string_view part = folder.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      throw FavoriteError("收藏夹中没有这个文件夹");
    }
    target /= std::string(part);
    start = end + 1;
  }
  std::error_code error;
  if (folder.empty()) {
    fs::create_directories(root, error);
  }
  if (!IsFolderInside(root, target)) {
    throw FavoriteError("收藏夹中没有这个文件夹");
  }
  const fs::path file = FreeName(target, FavoriteName(name, url), ".url");
  const platform::UniqueFd fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.Valid()) {
    throw FavoriteError(std::string("无法写入收藏：") + g_strerror(errno));
  }
  const std::string content = "[InternetShortcut]\r\nURL=" + std::string(url) + "\r\n";
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd.Get(), content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int failure = errno;
      ::unlink(file.c_str());
      throw FavoriteError(std::string("无法写入收藏：") + g_strerror(failure));
    }
    written += static_cast<std::size_t>(n);
  }
  return file;
}

std::vector<std::string> FavoriteFolders(const fs::path& root) {
  std::vector<std::string> folders{""};
  CollectFolders(ReadFavorites(root), "", folders);
  return folders;
}

bool IsBelow(const fs::path& root, const fs::path& path) {
  const fs::path normal_root = Normal(root);
  const fs::path normal = Normal(path);
  auto [root_end, path_at] =
      std::mismatch(normal_root.begin(), normal_root.end(), normal.begin(), normal.end());
  return root_end == normal_root.end() && path_at != normal.end();
}

bool DeleteFavorite(const fs::path& root, const fs::path& path) {
  if (!IsBelow(root, path)) {
    return false;
  }
  return platform::ShellDeletePath(path);
}

fs::path MakeFavoriteFolder(const fs::path& root, const fs::path& parent, std::string_view name) {
  const std::string safe = platform::SafeFileName(name);
  if (safe.empty()) {
    throw FavoriteError("文件夹名称无效");
  }
  if (Normal(parent) == Normal(root)) {
    std::error_code ignored;
    fs::create_directories(root, ignored);
  }
  if (!IsFolderInside(root, parent)) {
    throw FavoriteError("收藏夹中没有这个文件夹");
  }
  const fs::path folder = FreeName(parent, safe, "");
  std::error_code error;
  if (!fs::create_directory(folder, error) || error) {
    throw FavoriteError("无法新建文件夹：" + error.message());
  }
  return folder;
}

fs::path RenameFavorite(const fs::path& root, const fs::path& path, std::string_view name) {
  if (!IsBelow(root, path)) {
    throw FavoriteError("不能修改收藏夹本身");
  }
  const std::string safe = platform::SafeFileName(name);
  if (safe.empty()) {
    throw FavoriteError("名称无效");
  }
  std::error_code ignored;
  const bool folder = fs::is_directory(fs::symlink_status(path, ignored));
  const fs::path target = path.parent_path() / (folder ? safe : safe + path.extension().string());
  if (target.filename() == path.filename()) {
    return path;
  }
  // Another entry of that name in any letter case is kept; a new letter case of this one is a rename.
  const std::set<std::string> taken = TakenNames(path.parent_path());
  if (taken.contains(Folded(target.filename().string())) &&
      Folded(target.filename().string()) != Folded(platform::ToValidUtf8(path.filename().native()))) {
    throw FavoriteError("已有同名的收藏");
  }
  RenameWithoutReplacing(path, target);
  return target;
}

fs::path MoveFavorite(const fs::path& root, const fs::path& path, const fs::path& folder) {
  if (!IsBelow(root, path) || !IsFolderInside(root, folder) || Normal(folder) == Normal(path) ||
      IsBelow(path, folder)) {
    throw FavoriteError("不能移到这个文件夹");
  }
  if (Normal(folder) == Normal(path.parent_path())) {
    return path;
  }
  const fs::path target = folder / path.filename();
  if (TakenNames(folder).contains(Folded(platform::ToValidUtf8(path.filename().native())))) {
    throw FavoriteError("目标文件夹中已有同名的收藏");
  }
  RenameWithoutReplacing(path, target);
  return target;
}

}  // namespace playdock::shell
