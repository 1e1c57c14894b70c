#include "shell/accounts/account_book.h"

#include <glib.h>

#include <algorithm>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "shell/accounts/login_seal.h"
#include "startup/profile.h"

namespace playdock::shell {
namespace {

// The longest file name the file systems we run on take, in bytes.
constexpr std::size_t kLongestFolderName = 255;

}  // namespace

std::vector<TEle> CapturedFields(const std::vector<host::WebInput>& inputs) {
  std::vector<TEle> fields;
  for (const auto& input : inputs) {
    std::string type = input.type;
    std::ranges::transform(type, type.begin(), [](char c) { return g_ascii_tolower(c); });
    if ((type != "text" && type != "password") || input.name.empty()) {
      continue;
    }
    fields.push_back({input.name, input.value, type == "password"});
  }
  return fields;
}

std::string AccountFolder(std::string_view account_name) {
  return std::string(startup::kProfileFolders) + std::string(account_name);
}

bool IsUsableAccountName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kLongestFolderName ||
      !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    return false;
  }
  if (std::ranges::any_of(name,
                          [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '/' || c == '\\'; })) {
    return false;
  }
  // The exit clean-up deletes every profile folder with "AppTemp" in its name.
  if (name.find("AppTemp") != std::string_view::npos) {
    return false;
  }
  return g_ascii_strcasecmp(std::string(name).c_str(), "AppTemp") != 0;
}

std::string SaveAccount(store::Database& db, std::string_view address_id, std::string_view name,
                        const std::vector<TEle>& fields, const platform::LoginKey& key) {
  std::vector<store::AccountField> plain;
  plain.reserve(fields.size());
  for (const auto& field : fields) {
    plain.push_back({field.Name, field.Value, {}});
  }
  db.RollbackAll();
  return store::SaveAccountWithFields(db, address_id, name, AccountFolder(name), plain,
                                      [&key](std::string_view account_id, const store::AccountField& field) {
                                        return SealValue(key, account_id, field.name, field.value);
                                      });
}

void DeleteAccount(store::Database& db, const store::TUser& account) {
  db.RollbackAll();
  for (const auto& folder : store::DeleteAccountWithFields(db, account)) {
    DeleteAccountFolder(folder);
  }
}

void DeleteAccountFolder(std::string_view cache_path) {
  if (!startup::IsProfileFolderName(cache_path)) {
    return;
  }
  platform::ShellDeletePath(std::filesystem::path(platform::ProgramFolder()) /
                            platform::ToNativePath(cache_path));
  platform::ShellDeletePath(startup::ProfileRedirection::ProfileFolder(cache_path));
}

}  // namespace playdock::shell
