/*
 * Checks Ed25519 signatures given as hexadecimal text: key and signature are trimmed, decoded and
 * measured, then OpenSSL verifies the message in one call.
 */
#include "updater/signature.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace playdock::updater {
namespace {

// Only the tail is trimmed, so the final newline of a key or signature text does not reach
// ParseHex.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool VerifySignature(std::string_view public_key_hex, std::string_view signature_hex,
                     std::string_view message) {
  const auto key = platform::ParseHex(Trimmed(public_key_hex));
  const auto signature = platform::ParseHex(Trimmed(signature_hex));
  if (!key || !signature || key->size() != 32 || signature->size() != 64) {
    return false;
  }
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()), EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Ed25519 does its own hashing, hence the null digest and the one-shot verify. OpenSSL can
  // return negative values on errors, which would count as true without the comparison with 1.
  return pkey && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace playdock::updater
