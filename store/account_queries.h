#pragma once

#include <functional>
#include <optional>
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
  std::string id;  // the row's id, where it was read with it
};

// At most 1000 accounts of the address.
std::vector<TUser> SelectAccountsOfAddress(Database& db, std::string_view address_id);
// The account of that id when the address has it; nothing for another address's account or none.
std::optional<TUser> SelectAccountOfAddress(Database& db, std::string_view address_id,
                                            std::string_view account_id);
std::string InsertAccount(Database& db, std::string_view address_id, std::string_view user_name,
                          std::string_view cache_path);
std::string InsertAccountField(Database& db, std::string_view account_id, std::string_view field_name,
                               std::string_view encrypted_value);
void DeleteAccountFields(Database& db, std::string_view account_id);
void DeleteAccount(Database& db, std::string_view account_id);
std::vector<AccountField> SelectAccountFields(Database& db, std::string_view account_id);

// The account's fields with their row ids, in the order they are read for the login info.
std::vector<AccountField> SelectAccountFieldsWithIds(Database& db, std::string_view account_id);
// Gives these field rows (by id) their new stored values, all in one transaction or none.
void ReplaceAccountFieldValues(Database& db, const std::vector<AccountField>& fields);

// The value to store for a field of the account being saved (its id is known only inside the save).
using StoredFieldValue = std::function<std::string(std::string_view account_id, const AccountField& field)>;

// A new account of the address with its captured fields, in one transaction: all of it is stored or
// nothing. Values are stored as given, or as `stored_value` makes them. Returns the account's id.
std::string SaveAccountWithFields(Database& db, std::string_view address_id, std::string_view user_name,
                                  std::string_view cache_path, const std::vector<AccountField>& fields,
                                  const StoredFieldValue& stored_value = {});
// Gives an existing account these captured fields in place of the ones it had, in one transaction (its
// name, folder and settings stay). Values are stored as `stored_value` makes them.
void ReplaceAccountFields(Database& db, std::string_view account_id, const std::vector<AccountField>& fields,
                          const StoredFieldValue& stored_value = {});
// Adds these fields after the account's own as the next page of its login in steps (the count of each
// page's fields kept in its steps text), in one transaction. Values are stored as `stored_value` makes them.
void AddAccountLoginStep(Database& db, std::string_view account_id, const std::vector<AccountField>& fields,
                         const StoredFieldValue& stored_value = {});
// Deletes the account and its captured fields in one transaction. Returns its profile folder when no
// account left behind uses it any more (two accounts of the same name share one), else nothing.
std::vector<std::string> DeleteAccountWithFields(Database& db, const TUser& account);

// Whether the account's pages run on at full speed while they are not on the screen ("后台继续运行"), for
// games that must not pause; off unless it was set. It goes with the account.
bool AccountRunsInBackground(Database& db, std::string_view account_id);
void SetAccountRunsInBackground(Database& db, std::string_view account_id, bool runs);

// The account's network route as its text was stored (empty: none, the system's settings); setting the
// empty text removes it. It goes with the account.
std::string AccountProxyText(Database& db, std::string_view account_id);
void SetAccountProxyText(Database& db, std::string_view account_id, std::string_view text);

// The origin of the page the account's login was captured on ("https://game.example"); empty for an
// account saved before origins were kept. The empty text removes it.
std::string AccountOriginText(Database& db, std::string_view account_id);
void SetAccountOriginText(Database& db, std::string_view account_id, std::string_view origin);

// Whether the login form is sent once it is filled in ("自动登录"); off unless it was set.
bool AccountLogsInByItself(Database& db, std::string_view account_id);
void SetAccountLogsInByItself(Database& db, std::string_view account_id, bool logs_in);

// The pages of a login in steps, as the count of fields each fills in field order ("1,1"); empty for a
// login on one page. The empty text removes it.
std::string AccountLoginStepsText(Database& db, std::string_view account_id);
void SetAccountLoginStepsText(Database& db, std::string_view account_id, std::string_view steps);

// The names of the accounts that have a field value beginning with `prefix` (sealed values), in order.
std::vector<std::string> AccountNamesWithValuePrefix(Database& db, std::string_view prefix);

// Of these profile folder texts, the ones no account uses (any more).
std::vector<std::string> UnusedCachePaths(Database& db, std::vector<std::string> paths);

}  // namespace playdock::store
