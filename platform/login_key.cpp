#include "platform/login_key.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/file_ops.h"
#include "platform/glib_ptr.h"
#include "platform/paths.h"
#include "platform/random_bytes.h"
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
  FillRandom(bytes);
  return bytes;
}

// A secret service that did not answer in time, or answered that it is locked, exists and may answer
// later; one that cannot be reached at all is not there.
bool IsLate(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT) ||
         g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED);
}

struct SecretLookup {
  KeyPlaces::Secret state = KeyPlaces::Secret::kAbsent;
  std::optional<LoginKey::Bytes> key;
};

SecretLookup LookUpSecret() {
  CallBound bound;
  ScopedError error;
  const std::string folder = FolderAttribute();
  gchar* found = secret_password_lookup_sync(Schema(), bound.Cancellable(), error.Out(), "folder",
                                             folder.c_str(), nullptr);
  SecretLookup lookup;
  if (found != nullptr) {
    lookup.key = FromHex(found);
    secret_password_free(found);
  }
  if (lookup.key) {
    lookup.state = KeyPlaces::Secret::kHasKey;
  } else if (!error) {
    lookup.state = KeyPlaces::Secret::kAnsweredWithout;
  } else {
    lookup.state = IsLate(error.Get()) ? KeyPlaces::Secret::kLate : KeyPlaces::Secret::kAbsent;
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

std::optional<LoginKey::Bytes> ReadKeyFile() {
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

KeyChoice ChooseLoginKey(const KeyPlaces& found, bool values_sealed) {
  switch (found.secret) {
    case KeyPlaces::Secret::kHasKey:
      return KeyChoice::kUseSecret;
    case KeyPlaces::Secret::kAnsweredWithout:
      // The keyring is where the key lives; a key file of a run without it moves there. Without either,
      // the key is gone for good (or never was): a new one.
      return found.file_key ? KeyChoice::kMoveFileToSecret : KeyChoice::kMakeInSecret;
    case KeyPlaces::Secret::kLate:
      if (found.file_key) {
        return KeyChoice::kUseFile;
      }
      // The keyring may hold the key of what is sealed: a new one now would seal new values under a key
      // that the keyring's later answer does not know, and leave the old ones unread.
      return values_sealed ? KeyChoice::kNoneNow : KeyChoice::kMakeInFile;
    case KeyPlaces::Secret::kAbsent:
      return found.file_key ? KeyChoice::kUseFile : KeyChoice::kMakeInFile;
  }
  return KeyChoice::kNoneNow;
}

LoginKey ObtainLoginKey(bool values_sealed) {
  const SecretLookup secret = LookUpSecret();
  KeyPlaces found{secret.state, secret.key, ReadKeyFile()};
  LoginKey key;
  switch (ChooseLoginKey(found, values_sealed)) {
    case KeyChoice::kUseSecret:
      key = {*secret.key, LoginKey::Place::kSecretService, false, false, {}};
      if (found.file_key && *found.file_key != *secret.key) {
        key.others.push_back(*found.file_key);  // values sealed while the keyring was late
      }
      return key;
    case KeyChoice::kMoveFileToSecret:
      if (StoreSecret(*found.file_key)) {
        std::error_code ignored;
        std::filesystem::remove(LoginKeyFile(), ignored);
        return {*found.file_key, LoginKey::Place::kSecretService, false, false, {}};
      }
      return {*found.file_key, LoginKey::Place::kFile, false, false, {}};
    case KeyChoice::kUseFile:
      return {*found.file_key, LoginKey::Place::kFile, false, false, {}};
    case KeyChoice::kMakeInSecret: {
      const LoginKey::Bytes bytes = NewKeyBytes();
      if (StoreSecret(bytes)) {
        return {bytes, LoginKey::Place::kSecretService, true, values_sealed, {}};
      }
      WriteKeyFile(bytes);
      return {bytes, LoginKey::Place::kFile, true, values_sealed, {}};
    }
    case KeyChoice::kMakeInFile: {
      const LoginKey::Bytes bytes = NewKeyBytes();
      WriteKeyFile(bytes);
      return {bytes, LoginKey::Place::kFile, true, values_sealed, {}};
    }
    case KeyChoice::kNoneNow:
      break;
  }
  throw LoginKeyUnavailable("the secret service does not answer and no key file is there");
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
