#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace playdock::platform {

// The key under which this user's saved login values are sealed: 32 random bytes, made on first need. It
// lives in the desktop's secret service where one answers, otherwise in a file only this user can read,
// and never in an environment variable, a command line or a log.
struct LoginKey {
  using Bytes = std::array<unsigned char, 32>;
  enum class Place { kSecretService, kFile };
  Bytes bytes{};
  Place place = Place::kFile;
  bool created = false;  // made just now: nothing sealed before can be opened with it
  // Made although values were sealed: the key that sealed them is gone (the keyring was reset, the key
  // file deleted or damaged), and those values no longer open.
  bool replaced_lost = false;
  // Other keys found (the key file beside the keyring's key): values sealed under them still open, and
  // are sealed under `bytes` when they are read.
  std::vector<Bytes> others;
};

// No key can be had now without losing what is sealed: the secret service does not answer (not running
// yet, locked and not unlocked in time) and no key file is there. Nothing was made; ask again later.
class LoginKeyUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key file used where no secret service answers: "login.key" in the configuration folder.
std::filesystem::path LoginKeyFile();

// What was found where the key may live.
struct KeyPlaces {
  enum class Secret { kHasKey, kAnsweredWithout, kLate, kAbsent };
  Secret secret = Secret::kAbsent;  // kLate: it exists but did not answer in time; kAbsent: none here
  std::optional<LoginKey::Bytes> secret_key;
  std::optional<LoginKey::Bytes> file_key;
};
// What to do about it, with values sealed or not.
enum class KeyChoice {
  kUseSecret,         // the keyring's key (with the file's beside it, if it holds another)
  kMoveFileToSecret,  // the file's key, from now on kept by the keyring
  kUseFile,           // the file's key (no secret service, or a late one)
  kMakeInSecret,
  kMakeInFile,
  kNoneNow,  // a late secret service and no file while values are sealed: make nothing, ask again later
};
KeyChoice ChooseLoginKey(const KeyPlaces& found, bool values_sealed);

// The user's key. A new one is made only where nothing is sealed (`values_sealed` false) or the key that
// sealed them is gone for good (the keyring answers without it and no key file is there), never because
// the secret service is late: then LoginKeyUnavailable. A key file found beside a keyring that answers
// moves into the keyring. Throws std::runtime_error when a new key can be kept nowhere.
LoginKey ObtainLoginKey(bool values_sealed = false);
// Whether the session's secret service holds a key for this configuration folder, and removing it: what a
// reset of the keyring does (for tests and for whoever resets the program's data).
bool SecretServiceHoldsLoginKey();
bool ForgetLoginKeyInSecretService();

}  // namespace playdock::platform
