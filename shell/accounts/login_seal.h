#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/login_key.h"

namespace playdock::shell {

// A saved login value as it is stored from now on: "sealed1:" and the base64 of a random 12-byte nonce,
// the AES-256-GCM cipher text and its 16-byte tag. The account id and the field name are bound into the
// tag, so a value copied into another account's row or another field does not open.
inline constexpr std::string_view kSealedPrefix = "sealed1:";

bool IsSealed(std::string_view stored);

std::string SealValue(const platform::LoginKey& key, std::string_view account_id, std::string_view field_name,
                      std::string_view value);

// The value, or nothing when the text is not a sealed value of this account and field under this key or
// one of the other keys found beside it (another key, a changed byte, a value moved from elsewhere).
// `under_other_key`, when given, tells whether it opened only under one of the others.
std::optional<std::string> OpenValue(const platform::LoginKey& key, std::string_view account_id,
                                     std::string_view field_name, std::string_view stored,
                                     bool* under_other_key = nullptr);

}  // namespace playdock::shell
