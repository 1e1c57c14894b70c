#include "demo/signer.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/text.h"

namespace playdock::demo {
namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}

std::vector<unsigned char> Unhex(std::string_view text) {
  std::vector<unsigned char> bytes;
  if (text.size() % 2 != 0) {
    throw std::invalid_argument("odd number of hexadecimal digits");
  }
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = platform::HexDigitValue(text[i]);
    const int low = platform::HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) {
      throw std::invalid_argument("not a hexadecimal text");
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}

}  // namespace

struct Ed25519Signer::Key {
  EVP_PKEY* pkey = nullptr;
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

Ed25519Signer::~Ed25519Signer() = default;

std::string Ed25519Signer::SignHex(std::string_view message) const {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char signature[64];
  std::size_t length = sizeof signature;
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey) != 1 ||
      EVP_DigestSign(context.get(), signature, &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    throw std::runtime_error("signing failed");
  }
  return Hex(signature, length);
}

std::string Ed25519Signer::PublicKeyHex() const {
  unsigned char public_key[32];
  std::size_t length = sizeof public_key;
  if (EVP_PKEY_get_raw_public_key(key_->pkey, public_key, &length) != 1) {
    throw std::runtime_error("no public key");
  }
  return Hex(public_key, length);
}

std::string DemoSigningSeed() {
  if (const char* seed = std::getenv("PLAYDOCK_DEMO_SIGNING_KEY"); seed != nullptr && *seed != '\0') {
    return seed;
  }
  return "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
}

}  // namespace playdock::demo
