/*
 * Signs messages with Ed25519 through OpenSSL and gives signatures and public keys as lower-case
 * hexadecimal. The constructor turns the seed text into an OpenSSL key or throws, so the two const
 * methods can rely on a key being there. They throw std::runtime_error when OpenSSL reports a
 * failure.
 */
#include "demo/signer.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/text.h"

namespace playdock::demo {
namespace {

std::vector<unsigned char> Unhex(std::string_view text) {
  auto bytes = platform::ParseHex(text);
  if (!bytes) {
    throw std::invalid_argument("not a text of hexadecimal digit pairs");
  }
  return *bytes;
}

}  // namespace

struct Ed25519Signer::Key {
  EVP_PKEY* pkey = nullptr;
  // EVP_PKEY_free accepts null, so this also works when the constructor throws before a key
  // exists.
  ~Key() { EVP_PKEY_free(pkey); }
};

Ed25519Signer::Ed25519Signer(std::string_view seed_hex) : key_(std::make_unique<Key>()) {
  const auto seed = Unhex(seed_hex);
  if (seed.size() != 32) {
    throw std::invalid_argument("an Ed25519 private key has 32 bytes");
  }
  key_->pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size());
  if (key_->pkey == nullptr) {
    throw std::invalid_argument("unusable Ed25519 private key");
  }
}

// Defined here, where Key is complete: unique_ptr needs the full type to delete it.
Ed25519Signer::~Ed25519Signer() = default;

std::string Ed25519Signer::SignHex(std::string_view message) const {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char signature[64];
  // Goes in as the room in the buffer and comes out as the number of bytes written.
  std::size_t length = sizeof signature;
  // Ed25519 does its own hashing, so the digest stays null and the message is signed in a single
  // call.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey) != 1 ||
      EVP_DigestSign(context.get(), signature, &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    throw std::runtime_error("signing failed");
  }
  return platform::HexText({signature, length}, /*upper_case=*/false);
}

std::string Ed25519Signer::PublicKeyHex() const {
  unsigned char public_key[32];
  std::size_t length = sizeof public_key;
  if (EVP_PKEY_get_raw_public_key(key_->pkey, public_key, &length) != 1) {
    throw std::runtime_error("no public key");
  }
  return platform::HexText({public_key, length}, /*upper_case=*/false);
}

std::string DemoSigningSeed() {
  // A variable set to an empty text counts as not set. The value is not checked here; a malformed
  // one makes the signer's constructor throw.
  if (const char* seed = std::getenv("PLAYDOCK_DEMO_SIGNING_KEY"); seed != nullptr && *seed != '\0') {
    return seed;
  }
  return "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
}

}  // namespace playdock::demo
