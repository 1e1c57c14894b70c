#pragma once

#include <string>
#include <string_view>

#include "store/database.h"

namespace playdock::shell {

// The password under which captured login values are stored (the PLAYDOCK_LOGIN_PASSWORD setting).
std::string LoginDataPassword();

// Empty password: the value as it is.
std::string EncryptValue(std::string_view value, std::string_view password);
std::string DecryptValue(std::string_view value, std::string_view password);

// The login fields of an account as "name=value" lines joined by carriage returns, values decrypted under
// the login-data password. Throws what reading or decrypting throws.
std::string BuildLoginInfo(store::Database& db, std::string_view account_id);

}  // namespace playdock::shell
