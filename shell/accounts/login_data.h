#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/login_key.h"
#include "shell/accounts/login_info.h"
#include "store/database.h"

namespace playdock::shell {

// The password under which login values were stored before they were sealed (the PLAYDOCK_LOGIN_PASSWORD
// setting); values in that old form are still read with it.
std::string LoginDataPassword();

// The old form of a stored value. Empty password: the value as it is.
std::string EncryptValue(std::string_view value, std::string_view password);
std::string DecryptValue(std::string_view value, std::string_view password);

// This user's login key, obtained once per run. Throws what obtaining it throws.
const platform::LoginKey& UserLoginKey();

// An account's saved login fields as they come back.
struct AccountLogin {
  std::vector<LoginField> fields;
  // Some value does not open: sealed under a key that is gone, changed, moved from another row, or an
  // old-form value that is not one. Then `fields` is empty, so that nothing wrong is filled into a page;
  // the fields must be saved again.
  bool unreadable = false;
};

// Reads the account's fields. Values still in the old form are sealed under `key` on this first reading,
// all in one transaction (a database that refuses just now leaves them for the next reading).
AccountLogin ReadAccountLogin(store::Database& db, std::string_view account_id, const platform::LoginKey& key,
                              std::string_view old_password);

// The login fields of an account as "name=value" lines joined by carriage returns, under this user's key;
// the empty text when they cannot be read. Throws what reading the database or obtaining the key throws.
std::string BuildLoginInfo(store::Database& db, std::string_view account_id);

}  // namespace playdock::shell
