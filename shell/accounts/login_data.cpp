#include "shell/accounts/login_data.h"

#include <optional>

#include "platform/settings.h"
#include "shell/accounts/crypt_lib.h"
#include "shell/accounts/login_seal.h"
#include "store/account_queries.h"

namespace playdock::shell {

std::string LoginDataPassword() { return platform::SettingValue(platform::Setting::kLoginPassword); }

std::string EncryptValue(std::string_view value, std::string_view password) {
  if (password.empty()) {
    return std::string(value);
  }
  TCryptLib cipher;
  cipher.SetPassword(password);
  return cipher.EncryptStr(value);
}

std::string DecryptValue(std::string_view value, std::string_view password) {
  if (password.empty()) {
    return std::string(value);
  }
  TCryptLib cipher;
  cipher.SetPassword(password);
  return cipher.DecryptStr(value);
}

const platform::LoginKey& UserLoginKey() {
  // Asked for once: the secret service may ask the person to unlock the keyring, and that is asked once.
  static const platform::LoginKey key = platform::ObtainLoginKey();
  return key;
}

AccountLogin ReadAccountLogin(store::Database& db, std::string_view account_id, const platform::LoginKey& key,
                              std::string_view old_password) {
  AccountLogin login;
  std::vector<store::AccountField> to_seal;
  for (auto& field : store::SelectAccountFieldsWithIds(db, account_id)) {
    std::optional<std::string> value;
    if (IsSealed(field.value)) {
      value = OpenValue(key, account_id, field.name, field.value);
    } else {
      try {
        value = DecryptValue(field.value, old_password);
        to_seal.push_back({field.name, SealValue(key, account_id, field.name, *value), field.id});
      } catch (const std::exception&) {
        value.reset();  // not a value of the old form either
      }
    }
    if (!value) {
      return {{}, true};
    }
    login.fields.emplace_back(std::move(field.name), std::move(*value));
  }
  if (!to_seal.empty()) {
    try {
      store::ReplaceAccountFieldValues(db, to_seal);
    } catch (const store::DatabaseError&) {
      // Busy or read-only just now: still in the old form, read the same way next time.
    }
  }
  return login;
}

std::string BuildLoginInfo(store::Database& db, std::string_view account_id) {
  const AccountLogin login = ReadAccountLogin(db, account_id, UserLoginKey(), LoginDataPassword());
  return JoinLoginInfo(login.fields);
}

}  // namespace playdock::shell
