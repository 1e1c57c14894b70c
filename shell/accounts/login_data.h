#pragma once

#include <functional>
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

// This user's login key, obtained once per run. A secret service that does not answer while values are
// sealed gives platform::LoginKeyUnavailable (said once, with the accounts that cannot be filled now) and
// is asked again a minute later; a key made because the old one is gone is said with the accounts whose
// logins must be saved again. Throws what obtaining it throws.
const platform::LoginKey& UserLoginKey();
// The names of the accounts that have sealed values, for UserLoginKey (set by the window over its
// database; empty: none known).
void KnowSealedAccounts(std::function<std::vector<std::string>()> names);

inline constexpr const char* kLoginKeyLateText =
    "系统密钥环暂时没有响应，已保存的登录信息这次不能自动填写，稍后会再试。涉及的账号：";
inline constexpr const char* kLoginKeyLostText =
    "保存登录信息的密钥已丢失（系统密钥环被重置，或密钥文件被删除、损坏），以下账号需要重新保存登录信息：";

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
