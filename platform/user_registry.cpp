/*
 * Keeps registry-like keys and their named values in one JSON file. Each read loads and searches
 * the whole document without taking the lock, while each change goes through Modify, which locks,
 * reads, edits and replaces the file. The store is flat: a key is its full path with backslashes,
 * so a subkey is related to its parent only by prefix. Keys and value names match without regard
 * to ASCII case but keep the spelling they were first stored with, which is why lookups scan
 * instead of indexing directly.
 */
#include "platform/user_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/file_lock.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace playdock::platform {
namespace {

using Json = nlohmann::json;

constexpr const char* kTypeString = "REG_SZ";
constexpr const char* kTypeExpand = "REG_EXPAND_SZ";

std::string Folded(std::string_view text) { return AsciiLower(text); }

// Strips backslashes at both ends and leaves the inner ones, so "\Software\App\" and
// "Software\App" name the same key.
std::string NormalKey(std::string_view key) {
  std::string text(key);
  while (!text.empty() && text.back() == '\\') {
    text.pop_back();
  }
  while (!text.empty() && text.front() == '\\') {
    text.erase(text.begin());
  }
  return text;
}

// The document: {"keys": {"<key as first written>": {"<value name>": {"type": ..., "data": ...}}}}.
// Nothing when the file is there but cannot be read or is not such a document.
std::optional<Json> ReadDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code error;
    // Only a file known to be absent counts as an empty store. If it exists, or its existence
    // cannot be determined, the result is nullopt, so that Modify does not mistake an unreadable
    // store for a new one.
    return std::filesystem::exists(file, error) || error ? std::nullopt : std::optional<Json>(Json::object());
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions off, a syntax error yields a discarded value, which the next test catches.
  Json document = Json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object() || !document.contains("keys") ||
      !document["keys"].is_object()) {
    return std::nullopt;
  }
  return document;
}

// Reads never fail: a store that cannot be read reads as empty.
Json LoadDocument(const std::filesystem::path& file) { return ReadDocument(file).value_or(Json::object()); }

const Json* FindKey(const Json& document, std::string_view key) {
  // A store without a file loads as an object with no "keys", and operator[] on a const document
  // requires the member to exist.
  if (!document.contains("keys")) {
    return nullptr;
  }
  const std::string wanted = Folded(NormalKey(key));
  for (const auto& [name, values] : document["keys"].items()) {
    if (Folded(name) == wanted && values.is_object()) {
      // Points into `document`, so the caller must keep that alive while using the result.
      return &values;
    }
  }
  return nullptr;
}

// Returns the object of a key that already matches, whatever its case, and otherwise adds one
// under the caller's spelling without its outer backslashes. The reference points into `document`.
Json& KeyForWriting(Json& document, std::string_view key) {
  Json& keys = document["keys"];
  const std::string normal = NormalKey(key);
  const std::string wanted = Folded(normal);
  for (auto& [name, values] : keys.items()) {
    if (Folded(name) == wanted && values.is_object()) {
      return values;
    }
  }
  keys[normal] = Json::object();
  return keys[normal];
}

// Copies the stored spelling into `storage` and returns its address, so the name stays usable
// while the caller changes or erases the entry.
std::string* FindValueName(Json& values, std::string_view name, std::string& storage) {
  const std::string wanted = Folded(name);
  for (const auto& [value_name, unused] : values.items()) {
    if (Folded(value_name) == wanted) {
      storage = value_name;
      return &storage;
    }
  }
  return nullptr;
}

// Read-modify-write of the whole store under the writers' lock, replaced by rename so that readers
// see either the old or the new file, never a half-written one.
void Modify(const std::filesystem::path& file, const std::function<void(Json&)>& change) {
  try {
    CreatePrivateFolders(file.parent_path());
  } catch (const std::runtime_error&) {
    // Taking the lock below says what is wrong.
  }
  // The lock is on a neighbouring file because the store itself is replaced by rename, and a lock
  // on it would stay with the old file. It is held until this function returns, and the read comes
  // after it: two writers starting from the same old document would lose one change.
  const UniqueFd lock = LockFileExclusively(file.string() + ".lock", /*wait=*/true);
  std::optional<Json> read = ReadDocument(file);
  if (!read) {
    // A damaged store is not overwritten by a store of one key: it stays beside the new one, for the
    // person (or a tool) to recover what it held.
    std::error_code error;
    std::filesystem::rename(file, DamagedStoreName(file), error);
    // Stops before anything is written, so the damaged file is still in its place.
    if (error) {
      throw std::runtime_error("cannot keep the damaged user registry " + file.string() + ": " +
                               error.message());
    }
    read = Json::object();
  }
  Json document = std::move(*read);
  // The callbacks can count on "keys" being an object.
  if (!document.contains("keys")) {
    document["keys"] = Json::object();
  }
  change(document);
  // By default dump() throws on strings that are not valid UTF-8; `replace` writes U+FFFD for the
  // bad bytes instead.
  const std::string text = document.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
  ReplaceFileDurably(file, text);
}

}  // namespace

// Tries ".damaged", then ".damaged-2", ".damaged-3" and so on until a name is free. Modify calls
// this under the lock, so two of its writers cannot pick the same name.
std::filesystem::path DamagedStoreName(const std::filesystem::path& file) {
  for (int number = 1;; ++number) {
    std::filesystem::path candidate =
        file.string() + ".damaged" + (number > 1 ? "-" + std::to_string(number) : "");
    std::error_code error;
    if (!std::filesystem::exists(candidate, error) && !error) {
      return candidate;
    }
  }
}

UserRegistry::UserRegistry(std::filesystem::path file) : file_(std::move(file)) {}

UserRegistry UserRegistry::ForCurrentUser() {
  // A variable that is set but empty counts as unset.
  if (const char* value = std::getenv("PLAYDOCK_REGISTRY"); value != nullptr && *value != '\0') {
    return UserRegistry(value);
  }
  return UserRegistry(ConfigFolder() / "registry.json");
}

std::optional<RegistryValue> UserRegistry::Read(std::string_view key, std::string_view name) const {
  try {
    const Json document = LoadDocument(file_);
    const Json* values = FindKey(document, key);
    if (values == nullptr) {
      return std::nullopt;
    }
    const std::string wanted = Folded(name);
    for (const auto& [value_name, value] : values->items()) {
      if (Folded(value_name) != wanted || !value.is_object()) {
        continue;
      }
      const auto data = value.find("data");
      if (data == value.end() || !data->is_string()) {
        // A matching entry whose data is missing or not a string ends the search as if the value
        // were absent.
        return std::nullopt;
      }
      const auto type = value.find("type");
      RegistryValue result;
      // A missing or unknown type reads as a plain string.
      result.type = (type != value.end() && *type == kTypeExpand) ? RegistryValueType::kExpandString
                                                                  : RegistryValueType::kString;
      result.data = data->get<std::string>();
      return result;
    }
  } catch (const std::exception&) {
    // Reads never fail: a damaged store reads as an empty one.
  }
  return std::nullopt;
}

// Finds only keys stored under their own name: with just "A\B" in the file, "A" does not exist.
bool UserRegistry::KeyExists(std::string_view key) const {
  try {
    return FindKey(LoadDocument(file_), key) != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

void UserRegistry::Write(std::string_view key, std::string_view name, const RegistryValue& value) {
  Modify(file_, [&](Json& document) {
    Json& values = KeyForWriting(document, key);
    std::string existing;
    const std::string* stored_name = FindValueName(values, name, existing);
    // Writing "cache" where "Cache" is stored updates "Cache" and adds no second entry. The JSON
    // library turns a list of pairs that each begin with a string into an object.
    values[stored_name != nullptr ? *stored_name : std::string(name)] = {
        {"type", value.type == RegistryValueType::kExpandString ? kTypeExpand : kTypeString},
        {"data", value.data}};
  });
}

// Goes through all keys instead of stopping at the first match, so spellings that differ only in
// case are covered too. A key that loses its last value stays, and KeyExists still finds it.
void UserRegistry::DeleteValue(std::string_view key, std::string_view name) {
  Modify(file_, [&](Json& document) {
    const std::string wanted = Folded(NormalKey(key));
    for (auto& [key_name, values] : document["keys"].items()) {
      std::string existing;
      if (Folded(key_name) == wanted && values.is_object() &&
          FindValueName(values, name, existing) != nullptr) {
        values.erase(existing);
      }
    }
  });
}

void UserRegistry::DeleteTree(std::string_view key) {
  Modify(file_, [&](Json& document) {
    const std::string wanted = Folded(NormalKey(key));
    Json& keys = document["keys"];
    for (auto it = keys.begin(); it != keys.end();) {
      const std::string folded = Folded(it.key());
      // The backslash after the prefix separates subkeys from mere namesakes: deleting
      // "Software\App" takes "Software\App\Tabs" but leaves "Software\Apple". The size test comes
      // first and keeps the index in range.
      const bool below = folded.size() > wanted.size() && folded.compare(0, wanted.size(), wanted) == 0 &&
                         folded[wanted.size()] == '\\';
      if (folded == wanted || below) {
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = keys.erase(it);
      } else {
        ++it;
      }
    }
  });
}

}  // namespace playdock::platform
