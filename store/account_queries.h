#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace playdock::store {

// A saved account of an address (a t_usermanage row).
struct TUser {
  std::string id;
  std::string url_id;
  std::string user_name;
  std::string cache_path;  // "VelkorCache\\" + user name, relative to the profile root
  std::string password;    // always stored empty
};

// One captured login field of an account; the value is stored encrypted.
struct AccountField {
  std::string name;
  std::string value;
};

// At most 1000 accounts of the address.
std::vector<TUser> SelectAccountsOfAddress(Database& db, std::string_view address_id);
std::string InsertAccount(Database& db, std::string_view address_id, std::string_view user_name,
                          std::string_view cache_path);
std::string InsertAccountField(Database& db, std::string_view account_id, std::string_view field_name,
                               std::string_view encrypted_value);
void DeleteAccountFields(Database& db, std::string_view account_id);
void DeleteAccount(Database& db, std::string_view account_id);
std::vector<AccountField> SelectAccountFields(Database& db, std::string_view account_id);

// A new account of the address with its captured fields (values already encrypted), in one transaction:
// all of it is stored or nothing. Returns the account's id.
std::string SaveAccountWithFields(Database& db, std::string_view address_id, std::string_view user_name,
                                  std::string_view cache_path, const std::vector<AccountField>& fields);
// Deletes the account and its captured fields in one transaction. Returns its profile folder when no
// account left behind uses it any more (two accounts of the same name share one), else nothing.
std::vector<std::string> DeleteAccountWithFields(Database& db, const TUser& account);

// Of these profile folder texts, the ones no account uses (any more).
std::vector<std::string> UnusedCachePaths(Database& db, std::vector<std::string> paths);

}  // namespace playdock::store
