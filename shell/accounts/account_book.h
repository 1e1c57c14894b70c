#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/contract/web_control.h"
#include "platform/login_key.h"
#include "store/account_queries.h"
#include "store/database.h"

namespace playdock::shell {

// One login field read from a page, offered for saving with an account.
struct TEle {
  std::string Name;
  std::string Value;  // as read from the page, or as typed over it in the account manager
  bool IsPassWord = false;
  std::string Frame;  // the frame's key (host::FrameKey); "" for the top document
  bool operator==(const TEle&) const = default;
};

// The page's inputs a person types into that have a name (text, email, tel, number, search, url and
// password), the top document's first and then each frame's, in document order. Hidden inputs, check
// boxes, buttons, files and unnamed inputs are never offered.
std::vector<TEle> CapturedFields(const std::vector<host::WebInput>& inputs);

// The name the account will most likely be called: the first value typed into a captured field that is
// not a password (normally the user name; a portal's empty search box is passed over). Never a password's
// value; empty without such a field.
std::string ProposedAccountName(const std::vector<TEle>& fields);

// The text of a field's row in the account manager: its name, and the frame's host for a field of a frame.
// A field known by no name of its own is shown as a person knows it: by its label, hint or kind.
std::string FieldCaption(const TEle& field);
// The same of a field as it is saved (host::QualifiedFieldName).
std::string SavedFieldCaption(std::string_view saved_name);

// The profile folder text of an account name: "VelkorCache\\" + the name.
std::string AccountFolder(std::string_view account_name);

// False for a name that cannot be a profile folder of its own: empty, "." or "..", containing "/", "\\"
// or a control character, longer than a file name can be, or one whose folder the exit clean-up takes
// for an anonymous one ("AppTemp" in it, or that name in any letter case).
bool IsUsableAccountName(std::string_view name);

inline constexpr const char* kAccountNameRefusedText =
    "账号名称不能为空，也不能包含 / \\ 等字符或使用保留名称！";

// Stores a new account of the address with these fields, their values sealed under `key` for this account
// and field, and the origin of the page they were captured on (where they will be filled in), all in one
// transaction. Throws store::DatabaseError (nothing stored) when the database refuses.
std::string SaveAccount(store::Database& db, std::string_view address_id, std::string_view name,
                        const std::vector<TEle>& fields, const platform::LoginKey& key,
                        std::string_view origin);
// Gives an existing account these fields (captured on `origin`) in place of its own, one page of login
// again, in one transaction; its name, profile folder and settings stay. Throws store::DatabaseError
// (nothing changed) when the database refuses.
void ReplaceAccountLogin(store::Database& db, std::string_view account_id, const std::vector<TEle>& fields,
                         const platform::LoginKey& key, std::string_view origin);
// Adds these fields as the next page of the account's login (a user name on one page, its password on the
// next), in one transaction.
void AddLoginStep(store::Database& db, std::string_view account_id, const std::vector<TEle>& fields,
                  const platform::LoginKey& key);
// Whether fields captured on `origin` can be the next page of the account's login: the account has fields,
// none of the same name, saved on the same origin.
bool CanBeNextLoginStep(store::Database& db, const store::TUser& account, const std::vector<TEle>& fields,
                        std::string_view origin);

// The origin the account's login goes into: where it was captured, or for an account saved before origins
// were kept, its address's. Empty when neither is a web address: then it goes nowhere.
std::string AccountLoginOrigin(store::Database& db, const store::TUser& account);

// Deletes the account's rows in one transaction and then, once that has been committed, its profile
// folder unless another account still uses it. Throws store::DatabaseError (nothing deleted) when the
// database refuses.
void DeleteAccount(store::Database& db, const store::TUser& account);

// Deletes an account's profile folder, below the program folder and below the profile root, when the
// text names one folder strictly below "VelkorCache\\"; anything else is left alone. Missing folders and
// folders in use are passed over silently.
void DeleteAccountFolder(std::string_view cache_path);

}  // namespace playdock::shell
