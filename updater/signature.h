#pragma once

#include <string>
#include <string_view>

namespace playdock::updater {

// True when `signature_hex` (128 hexadecimal characters) is a valid Ed25519 signature of `message` under
// `public_key_hex` (64 hexadecimal characters). Anything malformed is simply not valid.
bool VerifySignature(std::string_view public_key_hex, std::string_view signature_hex,
                     std::string_view message);

}  // namespace playdock::updater
