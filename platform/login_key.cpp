#include "platform/login_key.h"

#include <libsecret/secret.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/file_ops.h"
#include "platform/glib_ptr.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/user_registry.h"

namespace playdock::platform {
namespace {

// One key per configuration folder: a second configuration of the same user (a copy started with its own
// XDG_CONFIG_HOME) has a database of its own and so a key of its own.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.playdock.LoginKey",
      SECRET_SCHEMA_NONE,
      {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// A locked keyring asks the person to unlock it; that answer may take a while, but a secret service that
// never answers must not hold the program for good.
constexpr auto kSecretServiceLimit = std::chrono::seconds(30);

// Cancels a secret-service call that runs past its limit. The call itself runs on the caller's thread.
class CallBound {
 public:
  CallBound() : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (!done_cv_.wait_for(lock, kSecretServiceLimit, [this] { return done_; })) {
        g_cancellable_cancel(cancellable_.get());
      }
    });
  }
  ~CallBound() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    watcher_.join();
  }
  CallBound(const CallBound&) = delete;
  CallBound& operator=(const CallBound&) = delete;

  GCancellable* Cancellable() const { return cancellable_.get(); }

 private:
  GObjectPtr<GCancellable> cancellable_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread watcher_;
};

std::string FolderAttribute() { return PathText(ConfigFolder()); }

std::string ToHex(const std::array<unsigned char, 32>& bytes) { return HexText(bytes, false); }

std::optional<std::array<unsigned char, 32>> FromHex(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  const auto parsed = ParseHex(text);
  std::array<unsigned char, 32> bytes{};
  if (!parsed || parsed->size() != bytes.size()) {
    return std::nullopt;
  }
  std::copy(parsed->begin(), parsed->end(), bytes.begin());
  return bytes;
}

std::array<unsigned char, 32> NewKeyBytes() {
  std::array<unsigned char, 32> bytes{};
  for (std::size_t filled = 0; filled < bytes.size();) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      throw std::runtime_error("no random bytes for a login key");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

struct SecretLookup {
  bool answered = false;  // a secret service answered (with or without a key)
  std::optional<std::array<unsigned char, 32>> key;
};

SecretLookup LookUpSecret() {
  CallBound bound;
  ScopedError error;
  const std::string folder = FolderAttribute();
  gchar* found = secret_password_lookup_sync(Schema(), bound.Cancellable(), error.Out(), "folder",
                                             folder.c_str(), nullptr);
  SecretLookup lookup;
  lookup.answered = !error;
  if (found != nullptr) {
    lookup.key = FromHex(found);
    secret_password_free(found);
  }
  return lookup;
}

bool StoreSecret(const std::array<unsigned char, 32>& bytes) {
  CallBound bound;
  ScopedError error;
  const std::string folder = FolderAttribute();
  const std::string text = ToHex(bytes);
  const gboolean stored =
      secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "playdock 登录数据密钥", text.c_str(),
                                 bound.Cancellable(), error.Out(), "folder", folder.c_str(), nullptr);
  return stored && !error;
}

std::optional<std::array<unsigned char, 32>> ReadKeyFile() {
  const std::filesystem::path file = LoginKeyFile();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    return std::nullopt;
  }
  std::string text;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    char buffer[128];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
    std::fclose(in);
    text.assign(buffer, got);
  }
  auto key = FromHex(text);
  if (!key) {
    // Not a key: kept aside rather than overwritten, like a damaged key store.
    std::filesystem::rename(file, DamagedStoreName(file), error);
  }
  return key;
}

void WriteKeyFile(const std::array<unsigned char, 32>& bytes) {
  const std::filesystem::path file = LoginKeyFile();
  CreatePrivateFolders(file.parent_path());
  ReplaceFileDurably(file, ToHex(bytes) + "\n");
}

}  // namespace

std::filesystem::path LoginKeyFile() { return ConfigFolder() / "login.key"; }

LoginKey ObtainLoginKey() {
  const SecretLookup secret = LookUpSecret();
  if (secret.key) {
    return {*secret.key, LoginKey::Place::kSecretService, false};
  }
  if (const auto from_file = ReadKeyFile()) {
    return {*from_file, LoginKey::Place::kFile, false};
  }
  const std::array<unsigned char, 32> bytes = NewKeyBytes();
  if (secret.answered && StoreSecret(bytes)) {
    return {bytes, LoginKey::Place::kSecretService, true};
  }
  WriteKeyFile(bytes);
  return {bytes, LoginKey::Place::kFile, true};
}

bool SecretServiceHoldsLoginKey() { return LookUpSecret().key.has_value(); }

bool ForgetLoginKeyInSecretService() {
  CallBound bound;
  ScopedError error;
  const std::string folder = FolderAttribute();
  return secret_password_clear_sync(Schema(), bound.Cancellable(), error.Out(), "folder", folder.c_str(),
                                    nullptr) &&
         !error;
}

}  // namespace playdock::platform
