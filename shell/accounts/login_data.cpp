#include "shell/accounts/login_data.h"

#include <chrono>
#include <functional>
#include <optional>

#include "platform/prompts.h"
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
  // A wrong password is not noticed here: the cipher carries no check value and throws only for
  // text that is not hexadecimal, so other bytes come back.
  return cipher.DecryptStr(value);
}

namespace {

// A secret service that did not answer is asked again after a while, not at every page.
constexpr auto kKeyRetryAfter = std::chrono::seconds(60);

struct KeyState {
  std::optional<platform::LoginKey> key;
  std::chrono::steady_clock::time_point next_try{};
  bool told_unavailable = false;
  std::function<std::vector<std::string>()> sealed_accounts;
};

KeyState& State() {
  static KeyState state;
  return state;
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    text += (text.empty() ? "" : "、") + name;
  }
  return text;
}

}  // namespace

void KnowSealedAccounts(std::function<std::vector<std::string>()> names) {
  State().sealed_accounts = std::move(names);
}

const platform::LoginKey& UserLoginKey() {
  KeyState& state = State();
  if (state.key) {
    return *state.key;
  }
  if (std::chrono::steady_clock::now() < state.next_try) {
    throw platform::LoginKeyUnavailable("the secret service did not answer a moment ago");
  }
  // Whether values are sealed decides whether a key may be made: a database that cannot tell counts as
  // holding some.
  std::vector<std::string> sealed;
  bool values_sealed = false;
  try {
    sealed = state.sealed_accounts ? state.sealed_accounts() : std::vector<std::string>{};
    values_sealed = !sealed.empty();
  } catch (const std::exception&) {
    values_sealed = true;
  }
  try {
    // Asked for once a run when it answers: the keyring may ask the person to unlock it, and that is
    // asked once.
    state.key = platform::ObtainLoginKey(values_sealed);
  } catch (const platform::LoginKeyUnavailable&) {
    state.next_try = std::chrono::steady_clock::now() + kKeyRetryAfter;
    if (!state.told_unavailable) {
      state.told_unavailable = true;
      platform::ShowMessage(std::string(kLoginKeyLateText) + Names(sealed), "提示",
                            platform::MessageIcon::kInformation);
    }
    throw;
  }
  if (state.key->replaced_lost) {
    platform::ShowMessage(std::string(kLoginKeyLostText) + Names(sealed), "提示",
                          platform::MessageIcon::kWarning);
  }
  return *state.key;
}

AccountLogin ReadAccountLogin(store::Database& db, std::string_view account_id, const platform::LoginKey& key,
                              std::string_view old_password) {
  AccountLogin login;
  std::vector<store::AccountField> to_seal;
  for (auto& field : store::SelectAccountFieldsWithIds(db, account_id)) {
    std::optional<std::string> value;
    if (IsSealed(field.value)) {
      bool under_other_key = false;
      value = OpenValue(key, account_id, field.name, field.value, &under_other_key);
      if (value && under_other_key) {
        // Sealed while the keyring was late, under the key file's key: under the one kept from now on.
        to_seal.push_back({field.name, SealValue(key, account_id, field.name, *value), field.id});
      }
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
