#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace playdock::platform {

enum class RegistryValueType { kString, kExpandString };

struct RegistryValue {
  RegistryValueType type = RegistryValueType::kString;
  std::string data;

  bool operator==(const RegistryValue&) const = default;
};

// Where a damaged store is kept when the next write starts a new one: beside it, with ".damaged" (and a
// number when that name is taken).
std::filesystem::path DamagedStoreName(const std::filesystem::path& file);

// The per-user key store: keys are backslash-separated paths, matched without regard to case, each
// holding named, typed text values ("" names a key's default value). The store is one file that every
// process of the user shares, so each call reads or rewrites it afresh; writes replace the file
// atomically under an exclusive lock, so concurrent writers never lose each other's values.
class UserRegistry {
 public:
  explicit UserRegistry(std::filesystem::path file);

  // PLAYDOCK_REGISTRY when set, otherwise "registry.json" in the user's configuration folder.
  static UserRegistry ForCurrentUser();

  const std::filesystem::path& File() const { return file_; }

  // Never fails: a missing or unreadable store, key or value yields nothing.
  std::optional<RegistryValue> Read(std::string_view key, std::string_view name) const;
  bool KeyExists(std::string_view key) const;

  // Throw std::runtime_error when the store cannot be written. Each write is on the disk before it
  // replaces the store; a store that cannot be read is kept aside (DamagedStoreName), not overwritten.
  void Write(std::string_view key, std::string_view name, const RegistryValue& value);
  void DeleteValue(std::string_view key, std::string_view name);
  // Deletes the key with all keys below it.
  void DeleteTree(std::string_view key);

 private:
  std::filesystem::path file_;
};

}  // namespace playdock::platform
