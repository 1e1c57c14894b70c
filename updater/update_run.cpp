#include "updater/update_run.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/prompts.h"
#include "store/settings_queries.h"
#include "updater/catalogue_sync.h"
#include "updater/md5_hash.h"
#include "updater/package.h"
#include "updater/signature.h"

namespace playdock::updater {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRetry = "...请点击“升级”按钮重试";

std::string DigestText(const std::filesystem::path& file) {
  std::string text;
  MD5FileText(file, 2, text);
  return text;
}

}  // namespace

std::optional<std::array<unsigned long, 4>> VersionNumbers(std::string_view text) {
  std::array<unsigned long, 4> numbers{};
  std::size_t count = 0;
  while (true) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (count == numbers.size() || part.empty() || part.size() > 9 ||
        part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    numbers[count++] = std::stoul(std::string(part));
    if (dot == std::string_view::npos) {
      return numbers;
    }
    text.remove_prefix(dot + 1);
  }
}

// A NUL is refused because C file calls stop there and would open a different name from the one
// checked.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void UpdateRun::Fail(const std::string& status) {
  view_.Status(status);
  view_.EnableUpgrade(true);
}

std::string UpdateRun::FetchSigned(const std::string& url) {
  const HttpResponse document = env_.get(url, 10, {});
  // The signature covers the raw bytes received, so it is checked before BodyText turns them into
  // text.
  if (!VerifySignature(env_.public_key_hex, env_.get(url + ".sig", 10, {}).body, document.body)) {
    throw FetchError(url + " is not signed by the maker");
  }
  return BodyText(document);
}

void UpdateRun::Run(const std::string& installed_version) {
  // Nothing may start a second run or close the window while this one runs, the sync included.
  view_.EnableUpgrade(false);
  view_.EnableCancel(false);
  struct EnableCancel {
    UpliftView& view;
    ~EnableCancel() { view.EnableCancel(true); }
  } enable_cancel{view_};
  // Saved logins are filled into the catalogue's addresses: only a signed document is applied.
  SyncCatalogue(*env_.db, [this] { return FetchSigned(env_.base + "/explorer/upgrade/upgradedata.html"); });

  try {
    view_.Status("获取升级信息...");
    std::string text;
    try {
      text = FetchSigned(env_.base + "/explorer/upgrade/upgrade.html");
    } catch (const FetchError&) {
      Fail(std::string("获取升级信息失败") + kRetry);
      return;
    }
    const Json manifest = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (manifest.is_discarded() || !manifest.is_object()) {
      throw std::runtime_error("升级信息的格式不正确");
    }
    const auto main_version = manifest.find("mainver");
    const std::string version = main_version == manifest.end() || main_version->is_null() ? ""
                                : main_version->is_string() ? main_version->get<std::string>()
                                                            : main_version->dump();
    // A replayed older manifest is signed too: it must not take the installed files back.
    const auto offered = VersionNumbers(version);
    const auto installed = VersionNumbers(installed_version);
    if (offered && installed && *offered < *installed) {
      Fail(std::string("获取升级信息失败") + kRetry);
      return;
    }
    // Likewise a manifest older than the last one applied, whatever its version says.
    const std::int64_t serial = DocumentSerial(manifest);
    const std::int64_t applied = env_.db != nullptr ? AppliedSerial(*env_.db, store::kManifestSerial) : 0;
    if (serial < applied) {
      Fail(std::string("获取升级信息失败") + kRetry);
      return;
    }
    view_.Status("检查是否存在更新...");
    if (env_.packaged) {
      // The package manager owns the program files: a newer version is only reported.
      if (env_.db != nullptr) {
        KeepAppliedSerial(*env_.db, store::kManifestSerial, serial, applied);
      }
      if (version != installed_version) {
        platform::ShowMessage(kUpgradeThroughPackagesText, "提示", platform::MessageIcon::kInformation);
        view_.Status(kUpgradeThroughPackagesText);
      } else {
        view_.Status("您现在已经是最新版本了！");
        view_.CloseNow();
      }
      return;
    }
    bool changed = false;
    if (version != installed_version) {
      changed = true;
      platform::ShowMessage("发现新版本的程序，点击“确定”开始升级！\r\nVelkor游戏盒将关闭，请先结束游戏！",
                            "提示", platform::MessageIcon::kInformation);
      if (env_.end_processes) {
        env_.end_processes("playdock");
      }
    }
    for (const auto& [member, entry] : manifest.items()) {
      if (!entry.is_object()) {
        continue;
      }
      const auto ext = entry.find("ext");
      const std::string file_name =
          member + (ext != entry.end() && ext->is_string() ? ext->get<std::string>() : "");
      const auto md5_value = entry.find("md5");
      const std::string md5 =
          md5_value != entry.end() && md5_value->is_string() ? md5_value->get<std::string>() : "";
      const auto run_value = entry.find("run");
      const bool run = run_value != entry.end() && run_value->is_boolean() && run_value->get<bool>();
      if (IsPlainFileName(file_name) && std::filesystem::exists(env_.folder / file_name) &&
          DigestText(env_.folder / file_name) == md5) {
        continue;
      }
      changed = true;
      if (!InstallEntry(file_name, md5, run)) {
        return;
      }
    }
    if (env_.db != nullptr) {
      KeepAppliedSerial(*env_.db, store::kManifestSerial, serial, applied);
    }
    if (changed) {
      view_.Status("更新下载完成，请重新运行Velkor游戏盒！");
    } else {
      view_.Status("您现在已经是最新版本了！");
      view_.CloseNow();
    }
  } catch (const std::exception& error) {
    platform::ShowMessage(error.what(), "客户端升级", platform::MessageIcon::kError);
  }
}

// Unpacks twice: first into Temp, where the digest is compared, then over the installed file. The
// trial comes before end_processes, so a download that fails its check returns before that call.
bool UpdateRun::InstallEntry(const std::string& file_name, const std::string& md5, bool run) {
  const std::string download_failed = "下载文件失败：" + file_name + kRetry;
  if (!IsPlainFileName(file_name)) {
    Fail(download_failed);
    return false;
  }
  view_.Status("准备下载文件：" + file_name);
  const std::filesystem::path temp = env_.folder / "Temp";
  const std::filesystem::path package = temp / (file_name + ".zip");
  const std::filesystem::path checking = temp / file_name;
  try {
    view_.Status("正在下载文件：" + file_name);
    FetchProgress progress;
    progress.begin = [this](std::int64_t expected) { view_.ProgressBegin(expected); };
    progress.work = [this](std::int64_t received) { view_.ProgressWork(received); };
    const std::string body =
        env_.get(env_.base + "/explorer/upgrade/" + file_name + ".zip", 0, progress).body;
    std::filesystem::create_directories(temp);
    std::filesystem::remove(package);
    {
      // The block closes the stream, which flushes its buffer, before UnpackFile maps the package.
      std::ofstream out(package, std::ios::binary | std::ios::trunc);
      out.write(body.data(), static_cast<std::streamsize>(body.size()));
      if (!out) {
        throw PackageError("cannot save " + package.string());
      }
    }
    UnpackFile(package, checking);
    if (DigestText(checking) != md5) {
      throw PackageError("digest mismatch");
    }
  } catch (const std::exception&) {
    Fail(download_failed);
    return false;
  }
  if (env_.end_processes) {
    env_.end_processes(file_name);
  }
  view_.Status("释放文件：" + file_name);
  try {
    // Unpacked beside the installed file and moved over it: a failure leaves the old file in place.
    UnpackFile(package, env_.folder / file_name);
  } catch (const PackageError&) {
    Fail("文件释放失败：" + file_name + kRetry);
    return false;
  }
  view_.Status("校验文件：" + file_name);
  if (DigestText(env_.folder / file_name) != md5) {
    Fail("文件校验失败：" + file_name + kRetry);
    return false;
  }
  // Opened only after the installed copy has passed its own digest check.
  if (run && env_.open_file) {
    env_.open_file(env_.folder / file_name);
  }
  return true;
}

}  // namespace playdock::updater
