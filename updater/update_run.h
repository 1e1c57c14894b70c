#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/database.h"
#include "updater/http_fetch.h"

namespace playdock::updater {

// What a run shows and asks of its window.
class UpliftView {
 public:
  virtual ~UpliftView() = default;
  virtual void Status(const std::string& text) = 0;
  virtual void ProgressBegin(std::int64_t expected) = 0;
  virtual void ProgressWork(std::int64_t received) = 0;
  virtual void EnableUpgrade(bool enabled) = 0;
  virtual void EnableCancel(bool enabled) = 0;
  // The automatic click on "关闭" of a run that found nothing to do.
  virtual void CloseNow() = 0;
};

// What a run needs of the world; the program fills it with the real things, tests with loopback servers.
struct UpliftEnvironment {
  std::filesystem::path folder;  // the updater's own folder: where files are installed
  std::string base;              // the update server's base address
  std::string public_key_hex;    // the key the manifest must be signed with
  store::Database* db = nullptr;
  std::function<HttpResponse(const std::string& url, unsigned read_timeout, const FetchProgress&)> get =
      HttpGet;
  std::function<int(std::string_view file_name)> end_processes;
  std::function<void(const std::filesystem::path&)> open_file;
  // A package's program folder: the package manager replaces its files, the updater never does (it still
  // syncs the catalogue, and reports a newer version).
  bool packaged = false;
};

inline constexpr const char* kUpgradeThroughPackagesText = "发现新版本，请通过软件包管理器升级。";

// A file name from the manifest that names a file directly in the updater's folder: not empty, no folder
// separator, no drive, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The numbers of a version text of one to four dot-separated numbers ("1.2.0.10"); missing ones are 0.
// Nothing when the text is not such a version.
std::optional<std::array<unsigned long, 4>> VersionNumbers(std::string_view text);

// One update run: catalogue sync (signed), manifest (signed), version check, then every file entry: compare,
// download, unpack, check, install, verify. Status texts go to the view as the run goes; the run stops
// at the first failing file.
class UpdateRun {
 public:
  UpdateRun(UpliftView& view, UpliftEnvironment environment) : view_(view), env_(std::move(environment)) {}

  void Run(const std::string& installed_version);

 private:
  // False when the run must end (the status says why).
  bool InstallEntry(const std::string& file_name, const std::string& md5, bool run);
  void Fail(const std::string& status);
  // A document and its signature (at its address + ".sig"), as text. Throws FetchError when either cannot
  // be fetched, the signature is not the maker's, or the text is not of its declared character set.
  std::string FetchSigned(const std::string& url);

  UpliftView& view_;
  UpliftEnvironment env_;
};

}  // namespace playdock::updater
