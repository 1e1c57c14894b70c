#include "store/account_queries.h"

#include "store/record_id.h"
#include "store/statements.h"

namespace playdock::store {

std::vector<TUser> SelectAccountsOfAddress(Database& db, std::string_view address_id) {
  return db.Prepare(sql::kSelectAccountsOfAddress).Bind(1, address_id).TextRows<TUser, 5>();
}

std::optional<TUser> SelectAccountOfAddress(Database& db, std::string_view address_id,
                                            std::string_view account_id) {
  auto rows =
      db.Prepare(sql::kSelectAccountOfAddress).Bind(1, address_id).Bind(2, account_id).TextRows<TUser, 5>();
  if (rows.empty()) {
    return std::nullopt;
  }
  return std::move(rows.front());
}

std::string InsertAccount(Database& db, std::string_view address_id, std::string_view user_name,
                          std::string_view cache_path) {
  // The id is made before the insert, so it can be returned without asking the database and used
  // for the account's field rows.
  std::string id = NewRecordId();
  db.Prepare(sql::kInsertAccount)
      .Bind(1, address_id)
      .Bind(2, user_name)
      .Bind(3, cache_path)
      .Bind(4, std::string_view{})
      .Bind(5, id)
      .Run();
  return id;
}

// The value is bound as given: it must already be encrypted when it arrives here.
std::string InsertAccountField(Database& db, std::string_view account_id, std::string_view field_name,
                               std::string_view encrypted_value) {
  std::string id = NewRecordId();
  db.Prepare(sql::kInsertAccountField)
      .Bind(1, account_id)
      .Bind(2, field_name)
      .Bind(3, encrypted_value)
      .Bind(4, id)
      .Run();
  return id;
}

void DeleteAccountFields(Database& db, std::string_view account_id) {
  db.Prepare(sql::kDeleteAccountFields).Bind(1, account_id).Run();
}

void DeleteAccount(Database& db, std::string_view account_id) {
  db.Prepare(sql::kDeleteAccount).Bind(1, account_id).Run();
}

std::vector<AccountField> SelectAccountFields(Database& db, std::string_view account_id) {
  return db.Prepare(sql::kSelectAccountFields).Bind(1, account_id).TextRows<AccountField, 2>();
}

std::vector<AccountField> SelectAccountFieldsWithIds(Database& db, std::string_view account_id) {
  return db.Prepare(sql::kSelectAccountFieldsWithIds).Bind(1, account_id).TextRows<AccountField, 3>();
}

void ReplaceAccountFieldValues(Database& db, const std::vector<AccountField>& fields) {
  TransactionScope transaction(db);
  for (const auto& field : fields) {
    db.Prepare(sql::kUpdateAccountFieldValue).Bind(1, field.value).Bind(2, field.id).Run();
  }
  transaction.Commit();
}

std::string SaveAccountWithFields(Database& db, std::string_view address_id, std::string_view user_name,
                                  std::string_view cache_path, const std::vector<AccountField>& fields,
                                  const StoredFieldValue& stored_value) {
  TransactionScope transaction(db);
  std::string id = InsertAccount(db, address_id, user_name, cache_path);
  for (const auto& field : fields) {
    InsertAccountField(db, id, field.name, stored_value ? stored_value(id, field) : field.value);
  }
  transaction.Commit();
  return id;
}

void ReplaceAccountFields(Database& db, std::string_view account_id, const std::vector<AccountField>& fields,
                          const StoredFieldValue& stored_value) {
  TransactionScope transaction(db);
  DeleteAccountFields(db, account_id);
  for (const auto& field : fields) {
    InsertAccountField(db, account_id, field.name,
                       stored_value ? stored_value(account_id, field) : field.value);
  }
  transaction.Commit();
}

namespace {

std::string SettingName(const char* prefix, std::string_view account_id) {
  return std::string(prefix) + std::string(account_id);
}

std::string ReadSetting(Database& db, const char* prefix, std::string_view account_id) {
  auto statement = db.Prepare(sql::kSelectBaseValue);
  statement.Bind(1, SettingName(prefix, account_id));
  return statement.Step() ? statement.ColumnText(0) : std::string();
}

// The empty text removes the row.
void WriteSetting(Database& db, const char* prefix, std::string_view account_id, std::string_view text) {
  if (text.empty()) {
    db.Prepare(sql::kDeleteBaseValue).Bind(1, SettingName(prefix, account_id)).Run();
  } else {
    db.Prepare(sql::kWriteBaseValue)
        .Bind(1, SettingName(prefix, account_id))
        .Bind(2, std::string(text))
        .Run();
  }
}

}  // namespace

std::string AccountProxyText(Database& db, std::string_view account_id) {
  return ReadSetting(db, sql::kAccountProxyPrefix, account_id);
}

void SetAccountProxyText(Database& db, std::string_view account_id, std::string_view text) {
  WriteSetting(db, sql::kAccountProxyPrefix, account_id, text);
}

bool AccountRunsInBackground(Database& db, std::string_view account_id) {
  return ReadSetting(db, sql::kBackgroundRunPrefix, account_id) == "1";
}

void SetAccountRunsInBackground(Database& db, std::string_view account_id, bool runs) {
  WriteSetting(db, sql::kBackgroundRunPrefix, account_id, runs ? "1" : "");
}

std::string AccountOriginText(Database& db, std::string_view account_id) {
  return ReadSetting(db, sql::kAccountOriginPrefix, account_id);
}

void SetAccountOriginText(Database& db, std::string_view account_id, std::string_view origin) {
  WriteSetting(db, sql::kAccountOriginPrefix, account_id, origin);
}

bool AccountLogsInByItself(Database& db, std::string_view account_id) {
  return ReadSetting(db, sql::kAutoLoginPrefix, account_id) == "1";
}

void SetAccountLogsInByItself(Database& db, std::string_view account_id, bool logs_in) {
  WriteSetting(db, sql::kAutoLoginPrefix, account_id, logs_in ? "1" : "");
}

std::string AccountLoginStepsText(Database& db, std::string_view account_id) {
  return ReadSetting(db, sql::kLoginStepsPrefix, account_id);
}

void SetAccountLoginStepsText(Database& db, std::string_view account_id, std::string_view steps) {
  WriteSetting(db, sql::kLoginStepsPrefix, account_id, steps);
}

void AddAccountLoginStep(Database& db, std::string_view account_id, const std::vector<AccountField>& fields,
                         const StoredFieldValue& stored_value) {
  TransactionScope transaction(db);
  std::string steps = AccountLoginStepsText(db, account_id);
  if (steps.empty()) {
    steps = std::to_string(SelectAccountFields(db, account_id).size());
  }
  steps += "," + std::to_string(fields.size());
  for (const auto& field : fields) {
    InsertAccountField(db, account_id, field.name,
                       stored_value ? stored_value(account_id, field) : field.value);
  }
  SetAccountLoginStepsText(db, account_id, steps);
  transaction.Commit();
}

std::vector<std::string> DeleteAccountWithFields(Database& db, const TUser& account) {
  TransactionScope transaction(db);
  DeleteAccountFields(db, account.id);
  for (const char* prefix : {sql::kBackgroundRunPrefix, sql::kAccountProxyPrefix, sql::kAccountOriginPrefix,
                             sql::kAutoLoginPrefix, sql::kLoginStepsPrefix}) {
    WriteSetting(db, prefix, account.id, "");
  }
  DeleteAccount(db, account.id);
  std::vector<std::string> unused = UnusedCachePaths(db, {account.cache_path});
  transaction.Commit();
  return unused;
}

std::vector<std::string> AccountNamesWithValuePrefix(Database& db, std::string_view prefix) {
  auto statement = db.Prepare(sql::kSelectAccountNamesWithValuePrefix);
  statement.Bind(1, prefix);
  std::vector<std::string> names;
  while (statement.Step()) {
    names.push_back(statement.ColumnText(0));
  }
  return names;
}

std::vector<std::string> UnusedCachePaths(Database& db, std::vector<std::string> paths) {
  std::erase_if(paths, [&](const std::string& path) {
    auto count = db.Prepare(sql::kCountAccountsOfCachePath);
    count.Bind(1, path);
    // The count is compared as text. A path is dropped from the list when its count is anything
    // but "0", so the result holds the paths without an account.
    return count.Step() && count.ColumnText(0) != "0";
  });
  return paths;
}

}  // namespace playdock::store
