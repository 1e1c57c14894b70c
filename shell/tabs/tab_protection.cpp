/*
 * Turns a tab's password into a salted PBKDF2 string and checks typed answers against it. Setting
 * a password draws a fresh salt and stores salt, iteration count and key together in one text, so
 * a later check can repeat the derivation from that text alone. While the password set in this run
 * is still in memory, an answer is compared with it directly; after a restore only the hash is
 * there, and each check pays for the full derivation.
 */
#include "shell/tabs/tab_protection.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace playdock::shell {
namespace {

// Compared exactly when a hash is checked, so changing this text makes hashes already kept match
// no answer.
constexpr const char* kScheme = "pbkdf2-sha256";
// Slow enough that a copied database does not give up an eight-character password at once, quick enough
// for a question a person waits on.
constexpr int kIterations = 100000;
// Used only for new hashes: a check takes the salt's length from the stored text.
constexpr std::size_t kSaltBytes = 16;
// A check demands exactly this length, so another value here refuses every hash kept before.
constexpr std::size_t kKeyBytes = 32;

std::string Hex(const unsigned char* bytes, std::size_t count) {
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    char pair[3];
    // The zero padding keeps two digits per byte, which FromHex relies on: 10 becomes "0a", not
    // "a".
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// Accepts only what Hex writes: whole pairs of lowercase digits, at least one. On false, `bytes`
// may be untouched or partly filled.
bool FromHex(const std::string& text, std::vector<unsigned char>& bytes) {
  if (text.size() % 2 != 0 || text.empty()) {
    return false;
  }
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    for (std::size_t j = i; j < i + 2; ++j) {
      const char c = text[j];
      const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
      if (digit < 0) {
        return false;
      }
      // "7f" gives 7, then 7 * 16 + 15 = 127.
      value = value * 16 + static_cast<unsigned>(digit);
    }
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

std::array<unsigned char, kKeyBytes> Derive(const std::string& password,
                                            const std::vector<unsigned char>& salt, int iterations) {
  std::array<unsigned char, kKeyBytes> key{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(key.size()),
                        key.data()) != 1) {
    throw std::runtime_error("the tab password could not be hashed");
  }
  return key;
}

}  // namespace

std::string HashTabPassword(const std::string& password) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw std::runtime_error("no random salt for the tab password");
  }
  const auto key = Derive(password, salt, kIterations);
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + Hex(salt.data(), salt.size()) +
         "$" + Hex(key.data(), key.size());
}

bool TabPasswordMatches(const std::string& hash, const std::string& typed) {
  // scheme $ iterations $ salt $ key
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = hash.find('$'); at != std::string::npos; at = hash.find('$', start)) {
    parts.push_back(hash.substr(start, at - start));
    start = at + 1;
  }
  // The text after the last separator is the key; a hash without any "$", the empty one included,
  // ends up as one part and is refused below.
  parts.push_back(hash.substr(start));
  std::vector<unsigned char> salt;
  std::vector<unsigned char> key;
  if (parts.size() != 4 || parts[0] != kScheme || !FromHex(parts[2], salt) || !FromHex(parts[3], key) ||
      key.size() != kKeyBytes) {
    return false;
  }
  int iterations = 0;
  try {
    iterations = std::stoi(parts[1]);
  } catch (const std::exception&) {
    return false;
  }
  // Bounded: a hand-written row must not make a question take minutes.
  if (iterations < 1 || iterations > 10 * kIterations) {
    return false;
  }
  // Uses the count from the hash, not kIterations, so that constant can change and older hashes
  // still match while they stay within the bound above.
  const auto derived = Derive(typed, salt, iterations);
  // Takes the same time wherever the keys differ. Both hold kKeyBytes, as checked above.
  return CRYPTO_memcmp(derived.data(), key.data(), key.size()) == 0;
}

void TabProtection::Set(const std::string& password) {
  typed_ = password;
  hash_ = password.empty() ? std::string() : HashTabPassword(password);
}

bool TabProtection::Matches(const std::string& typed) const {
  if (!Protected()) {
    return true;
  }
  if (!typed_.empty()) {
    return typed == typed_;  // set in this run: no need to wait on the hash
  }
  return TabPasswordMatches(hash_, typed);
}

void TabProtection::Restore(std::string hash) {
  hash_ = std::move(hash);
  // Matches prefers the typed text, so one left from before would be compared instead of the
  // restored hash.
  typed_.clear();
}

}  // namespace playdock::shell
