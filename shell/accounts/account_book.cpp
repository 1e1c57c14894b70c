#include "shell/accounts/account_book.h"

#include <glib.h>

#include <algorithm>

#include "host/contract/field_names.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/web_origin.h"
#include "shell/accounts/login_seal.h"
#include "startup/profile.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {
namespace {

// The longest file name the file systems we run on take, in bytes.
constexpr std::size_t kLongestFolderName = 255;

}  // namespace

std::vector<TEle> CapturedFields(const std::vector<host::WebInput>& inputs) {
  static constexpr std::string_view kTyped[] = {"text",   "email", "tel",     "number",
                                                "search", "url",   "password"};
  std::vector<TEle> fields;
  for (const auto& input : inputs) {
    std::string type = input.type;
    std::ranges::transform(type, type.begin(), [](char c) { return g_ascii_tolower(c); });
    if (std::ranges::find(kTyped, type) == std::end(kTyped) || input.name.empty()) {
      continue;
    }
    fields.push_back({input.name, input.value, type == "password", input.frame});
  }
  return fields;
}

std::string ProposedAccountName(const std::vector<TEle>& fields) {
  const auto first = std::ranges::find_if(
      fields, [](const TEle& field) { return !field.IsPassWord && !field.Value.empty(); });
  return first != fields.end() ? first->Value : std::string();
}

namespace {

// A nameless field as the host describes it ("@label:用户名", "@autocomplete:username", "@password").
std::string DescribedCaption(const std::string& name) {
  static const std::pair<std::string_view, std::string_view> kKinds[] = {
      {"@autocomplete:username", "用户名"},
      {"@autocomplete:email", "邮箱"},
      {"@autocomplete:current-password", "密码"},
      {"@autocomplete:tel", "电话"},
      {"@password", "密码"},
      {"@beforepassword", "密码前的输入框"}};
  for (const auto& [described, caption] : kKinds) {
    if (name == described) {
      return std::string(caption);
    }
  }
  for (const std::string_view prefix : {"@label:", "@placeholder:"}) {
    if (name.starts_with(prefix)) {
      std::string text = name.substr(prefix.size());
      for (auto [escaped, plain] : {std::pair{"%3D", "="}, std::pair{"%25", "%"}}) {
        for (auto at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1)) {
          text.replace(at, 3, plain);
        }
      }
      return "“" + text + "”";
    }
  }
  return name;
}

}  // namespace

std::string SavedFieldCaption(std::string_view saved_name) {
  const host::FieldAddress field = host::SplitFieldName(saved_name);
  const std::string name = field.name.starts_with('@') ? DescribedCaption(field.name) : field.name;
  return field.frame.empty() ? name : name + "（框架 " + host::FrameHost(field.frame) + "）";
}

std::string FieldCaption(const TEle& field) {
  return SavedFieldCaption(host::QualifiedFieldName(field.Frame, field.Name));
}

std::string AccountFolder(std::string_view account_name) {
  return std::string(startup::kProfileFolders) + std::string(account_name);
}

bool IsUsableAccountName(std::string_view name) {
  // The length counts bytes, not characters: 85 three-byte Chinese characters make 255 and pass,
  // 86 make 258 and are refused.
  if (name.empty() || name == "." || name == ".." || name.size() > kLongestFolderName ||
      !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    return false;
  }
  // Taken as unsigned, because as signed chars the bytes of a Chinese name would be negative, fall
  // below 0x20 and get the name refused.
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

namespace {

// The fields as they are stored: a frame's field under its frame's key and name, which the fill reads back.
std::vector<store::AccountField> StoredFields(const std::vector<TEle>& fields) {
  std::vector<store::AccountField> stored;
  stored.reserve(fields.size());
  for (const auto& field : fields) {
    stored.push_back({host::QualifiedFieldName(field.Frame, field.Name), field.Value, {}});
  }
  return stored;
}

store::StoredFieldValue Sealed(const platform::LoginKey& key) {
  return [&key](std::string_view account_id, const store::AccountField& field) {
    return SealValue(key, account_id, field.name, field.value);
  };
}

}  // namespace

std::string SaveAccount(store::Database& db, std::string_view address_id, std::string_view name,
                        const std::vector<TEle>& fields, const platform::LoginKey& key,
                        std::string_view origin) {
  db.RollbackAll();
  store::TransactionScope transaction(db);
  std::string id = store::SaveAccountWithFields(db, address_id, name, AccountFolder(name),
                                                StoredFields(fields), Sealed(key));
  store::SetAccountOriginText(db, id, origin);
  transaction.Commit();
  return id;
}

void ReplaceAccountLogin(store::Database& db, std::string_view account_id, const std::vector<TEle>& fields,
                         const platform::LoginKey& key, std::string_view origin) {
  db.RollbackAll();
  store::TransactionScope transaction(db);
  store::ReplaceAccountFields(db, account_id, StoredFields(fields), Sealed(key));
  store::SetAccountOriginText(db, account_id, origin);
  store::SetAccountLoginStepsText(db, account_id, "");
  transaction.Commit();
}

void AddLoginStep(store::Database& db, std::string_view account_id, const std::vector<TEle>& fields,
                  const platform::LoginKey& key) {
  db.RollbackAll();
  store::AddAccountLoginStep(db, account_id, StoredFields(fields), Sealed(key));
}

bool CanBeNextLoginStep(store::Database& db, const store::TUser& account, const std::vector<TEle>& fields,
                        std::string_view origin) {
  const std::vector<store::AccountField> saved = store::SelectAccountFields(db, account.id);
  if (saved.empty() || fields.empty() || origin.empty() || AccountLoginOrigin(db, account) != origin) {
    return false;
  }
  return std::ranges::none_of(StoredFields(fields), [&](const store::AccountField& field) {
    return std::ranges::any_of(saved, [&](const store::AccountField& own) {
      return platform::EqualsIgnoringAsciiCase(own.name, field.name);
    });
  });
}

std::string AccountLoginOrigin(store::Database& db, const store::TUser& account) {
  if (std::string saved = store::AccountOriginText(db, account.id); !saved.empty()) {
    return saved;
  }
  const std::optional<std::string> address = store::AddressValue(db, account.url_id);
  return address ? platform::WebOrigin(*address).value_or("") : std::string();
}

void DeleteAccount(store::Database& db, const store::TUser& account) {
  db.RollbackAll();
  for (const auto& folder : store::DeleteAccountWithFields(db, account)) {
    DeleteAccountFolder(folder);
  }
}

void DeleteAccountFolder(std::string_view cache_path) {
  // Without this test an empty text would make the first path below the program folder itself.
  if (!startup::IsProfileFolderName(cache_path)) {
    return;
  }
  platform::ShellDeletePath(std::filesystem::path(platform::ProgramFolder()) /
                            platform::ToNativePath(cache_path));
  platform::ShellDeletePath(startup::ProfileRedirection::ProfileFolder(cache_path));
}

}  // namespace playdock::shell
