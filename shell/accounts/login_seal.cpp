/*
 * Encrypts login values one at a time with AES-256-GCM and gives a stored text back as a value
 * only when its tag verifies. Sealing draws a fresh nonce, feeds account and field in as
 * associated data, and writes the prefix plus base64; opening takes the same layout apart and
 * tries the key's own bytes before the others beside it. Sealing throws when it fails, while
 * opening returns nothing. No state is kept between calls.
 */
#include "shell/accounts/login_seal.h"

#include <glib.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace playdock::shell {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Writes four bytes, most significant first, whatever the machine's byte order: 300 becomes 00 00
// 01 2C. These bytes go into the tag, so another width or order would stop stored values from
// opening.
void AppendLength(std::string& out, std::size_t length) {
  const auto value = static_cast<std::uint32_t>(length);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// What the tag binds besides the value: which account's which field this is. Lengths first, so that no
// two different pairs give the same text.
std::string AssociatedData(std::string_view account_id, std::string_view field_name) {
  // Without the lengths, account "1" with field "23" and account "12" with field "3" would both
  // end in "123". This leading text and the order of the parts belong to each stored tag and must
  // stay as they are.
  std::string data = "playdock login value";
  AppendLength(data, account_id.size());
  data += account_id;
  AppendLength(data, field_name.size());
  data += field_name;
  return data;
}

// GCM loses its protection when a nonce repeats under one key, so each sealing asks the kernel for
// new bytes; anything but a full read throws.
std::vector<unsigned char> Nonce() {
  std::vector<unsigned char> nonce(kNonceSize);
  if (getrandom(nonce.data(), nonce.size(), 0) != static_cast<ssize_t>(nonce.size())) {
    throw std::runtime_error("no random bytes for a login value");
  }
  return nonce;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

bool IsSealed(std::string_view stored) { return stored.starts_with(kSealedPrefix); }

std::string SealValue(const platform::LoginKey& key, std::string_view account_id, std::string_view field_name,
                      std::string_view value) {
  const std::vector<unsigned char> nonce = Nonce();
  const std::string aad = AssociatedData(account_id, field_name);
  // GCM cipher text is as long as the plain text, so a 5-byte value takes 12 + 5 + 16 = 33 bytes
  // and an empty one 28.
  std::vector<unsigned char> out(kNonceSize + value.size() + kTagSize);
  std::copy(nonce.begin(), nonce.end(), out.begin());
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int final_length = 0;
  // The order is fixed: key and nonce, associated data (null output), value, final step, and only
  // then can the tag be read. The value's update overwrites the `length` left by the associated
  // data, so the final offset counts cipher text alone.
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(aad), static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), out.data() + kNonceSize, &length, Bytes(value),
                        static_cast<int>(value.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + kNonceSize + length, &final_length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          out.data() + kNonceSize + value.size()) != 1) {
    throw std::runtime_error("cannot seal a login value");
  }
  gchar* encoded = g_base64_encode(out.data(), out.size());
  std::string sealed = std::string(kSealedPrefix) + encoded;
  g_free(encoded);
  return sealed;
}

namespace {

std::optional<std::string> OpenWith(const platform::LoginKey::Bytes& key_bytes, std::string_view account_id,
                                    std::string_view field_name, std::string_view stored) {
  if (!IsSealed(stored)) {
    return std::nullopt;
  }
  const std::string encoded(stored.substr(kSealedPrefix.size()));
  gsize size = 0;
  // GLib's decoder skips what is not base64; a text it would silently shorten never opens anyway, since
  // the tag no longer matches.
  std::unique_ptr<guchar, decltype(&g_free)> decoded(g_base64_decode(encoded.c_str(), &size), &g_free);
  // Fewer than 28 bytes would make the unsigned subtraction below wrap to a huge size. Exactly 28
  // is a sealed empty value.
  if (decoded == nullptr || size < kNonceSize + kTagSize) {
    return std::nullopt;
  }
  const std::size_t text_size = size - kNonceSize - kTagSize;
  const std::string aad = AssociatedData(account_id, field_name);
  std::string value(text_size, '\0');
  std::vector<unsigned char> tag(decoded.get() + kNonceSize + text_size, decoded.get() + size);
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int final_length = 0;
  // What the update writes into `value` is unverified until the final step has checked the tag, so
  // the tag is set before that step and `value` is returned only after it.
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_bytes.data(), decoded.get()) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(aad), static_cast<int>(aad.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(value.data()), &length,
                        decoded.get() + kNonceSize, static_cast<int>(text_size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(value.data()) + length,
                          &final_length) != 1) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::string> OpenValue(const platform::LoginKey& key, std::string_view account_id,
                                     std::string_view field_name, std::string_view stored,
                                     bool* under_other_key) {
  if (under_other_key != nullptr) {
    *under_other_key = false;
  }
  if (auto value = OpenWith(key.bytes, account_id, field_name, stored)) {
    return value;
  }
  // Trying keys in turn works because a wrong key fails the tag check instead of yielding garbage.
  for (const auto& other : key.others) {
    if (auto value = OpenWith(other, account_id, field_name, stored)) {
      if (under_other_key != nullptr) {
        *under_other_key = true;
      }
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace playdock::shell
