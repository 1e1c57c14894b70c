#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace playdock::platform {

// The key under which this user's saved login values are sealed: 32 random bytes, made on first need. It
// lives in the desktop's secret service where one answers, otherwise in a file only this user can read,
// and never in an environment variable, a command line or a log.
struct LoginKey {
  enum class Place { kSecretService, kFile };
  std::array<unsigned char, 32> bytes{};
  Place place = Place::kFile;
  bool created = false;  // made just now: nothing sealed before can be opened with it
};

// The key file used where no secret service answers: "login.key" in the configuration folder.
std::filesystem::path LoginKeyFile();

// The user's key, made and kept when there is none yet. The secret service is asked first; a key file
// left by a run without one is used as it is. Throws std::runtime_error when a new key can be kept
// nowhere.
LoginKey ObtainLoginKey();

// Whether the session's secret service holds a key for this configuration folder, and removing it: what a
// reset of the keyring does (for tests and for whoever resets the program's data).
bool SecretServiceHoldsLoginKey();
bool ForgetLoginKeyInSecretService();

}  // namespace playdock::platform
