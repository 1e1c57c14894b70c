/*
 * Protects single login values with the cipher and gathers an account's stored fields into the
 * text a tab uses to fill its login form. Values are encrypted and decrypted under the same
 * password, normally that of LoginDataPassword.
 */
#include "shell/accounts/login_data.h"

#include "shell/accounts/login_info.h"

#include "platform/settings.h"
#include "shell/accounts/crypt_lib.h"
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
  // A wrong password is not noticed here: the cipher carries no check value and throws only for
  // text that is not hexadecimal, so other bytes come back.
  return cipher.DecryptStr(value);
}

std::string BuildLoginInfo(store::Database& db, std::string_view account_id) {
  const std::string password = LoginDataPassword();
  std::vector<LoginField> fields;
  for (const auto& field : store::SelectAccountFields(db, account_id)) {
    fields.emplace_back(field.name, DecryptValue(field.value, password));
  }
  return JoinLoginInfo(fields);
}

}  // namespace playdock::shell
