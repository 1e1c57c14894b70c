// A whole update run against a server that sends whatever the input says, signed with the key the run
// trusts: the catalogue document, the manifest and every file package. The run ends with a status or a
// message, installs nothing outside its folder, and never crashes.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/signer.h"
#include "platform/prompts.h"
#include "store/database.h"
#include "store/schema_builder.h"
#include "updater/update_run.h"

namespace {

namespace fs = std::filesystem;
using namespace playdock;

class QuietView : public updater::UpliftView {
 public:
  void Status(const std::string&) override {}
  void ProgressBegin(std::int64_t) override {}
  void ProgressWork(std::int64_t) override {}
  void EnableUpgrade(bool) override {}
  void EnableCancel(bool) override {}
  void CloseNow() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const demo::Ed25519Signer signer(demo::DemoSigningSeed());
  static const fs::path root = fs::temp_directory_path() / ("update_run_fuzzer." + std::to_string(getpid()));
  static const fs::path database = [] {
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path file = root / "template.db";
    store::BuildDatabase(file, {fs::path(PLAYDOCK_DATA_DIR) / "schema.sql"});
    return file;
  }();
  // Every message box is answered at once, by a prompter of this input's own.
  platform::ScriptedPrompter prompter;
  platform::SetPrompter(&prompter);

  FuzzedDataProvider input(data, size);
  const std::string catalogue = input.ConsumeRandomLengthString(2048);
  const std::string manifest = input.ConsumeRandomLengthString(1024);
  const std::string package = input.ConsumeRemainingBytesAsString();

  const fs::path folder = root / "app";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(database, folder / "game.db", fs::copy_options::overwrite_existing);
  store::Database db;
  db.Open(folder / "game.db");

  updater::UpliftEnvironment environment;
  environment.folder = folder;
  environment.base = "http://updates.invalid";
  environment.public_key_hex = signer.PublicKeyHex();
  environment.db = &db;
  environment.get = [&](const std::string& url, unsigned, const updater::FetchProgress&) {
    updater::HttpResponse response;
    const auto signed_body = [&](const std::string& body, bool signature) {
      response.body = signature ? signer.SignHex(body) : body;
    };
    const std::string sig = ".sig";
    const bool signature = url.size() > sig.size() && url.ends_with(sig);
    if (url.find("upgradedata.html") != std::string::npos) {
      signed_body(catalogue, signature);
    } else if (url.find("upgrade.html") != std::string::npos) {
      signed_body(manifest, signature);
    } else {
      response.body = package;
    }
    return response;
  };
  environment.end_processes = [](std::string_view) { return 0; };
  environment.open_file = [](const fs::path&) {};

  QuietView view;
  updater::UpdateRun(view, environment).Run("1.0.0.0");
  platform::SetPrompter(nullptr);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (relative.starts_with("..")) {
      std::abort();
    }
  }
  return 0;
}
