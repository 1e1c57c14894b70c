/*
 * Signs messages with Ed25519 through OpenSSL and settles which private key the demo site uses.
 * DemoSigningSeed yields a seed as hexadecimal text, from the environment or from a key file that
 * it creates when needed. The Ed25519Signer constructor decodes that text into an OpenSSL key,
 * which SignHex and PublicKeyHex then only read. Failures surface as exceptions.
 */
#include "demo/signer.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/random_bytes.h"
#include "platform/text.h"

namespace playdock::demo {
namespace {

// A key file's seed: 32 bytes as 64 hexadecimal characters; nothing for a missing or foreign file.
std::optional<std::string> ReadSeed(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string seed;
  // Extraction stops at white space, so the newline that DemoSigningSeed writes after the seed is
  // not part of it. A missing or blank file fails here.
  if (!(in >> seed)) {
    return std::nullopt;
  }
  const auto bytes = platform::ParseHex(seed);
  if (!bytes || bytes->size() != 32) {
    return std::nullopt;
  }
  return seed;
}

std::vector<unsigned char> Unhex(std::string_view text) {
  auto bytes = platform::ParseHex(text);
  if (!bytes) {
    throw std::invalid_argument("not a text of hexadecimal digit pairs");
  }
  return *bytes;
}

}  // namespace

// Defined here so that the header needs no OpenSSL types. EVP_PKEY_free accepts null, so a
// constructor that throws before the key exists still cleans up properly.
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

// Must stay in this file: destroying the unique_ptr needs the complete Key type, which the header
// only declares.
Ed25519Signer::~Ed25519Signer() = default;

std::string Ed25519Signer::SignHex(std::string_view message) const {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char signature[64];
  std::size_t length = sizeof signature;
  // Ed25519 hashes internally, so the digest argument is null and the message must be passed whole
  // in one call. On entry length is the room in the buffer, afterwards the number of bytes
  // written.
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
  // An empty variable counts as unset. Any other value is returned unchecked, and a malformed one
  // is refused only by the Ed25519Signer constructor.
  if (const char* seed = std::getenv("PLAYDOCK_DEMO_SIGNING_KEY"); seed != nullptr && *seed != '\0') {
    return seed;
  }
  const std::filesystem::path file = std::filesystem::path(platform::ProgramFolder()) / kDemoSigningKeyFile;
  if (auto seed = ReadSeed(file)) {
    return *seed;
  }
  // Made where none is yet: written aside in full, then put in place only if no other process of the
  // same folder put its own there meanwhile, so that every process of the folder signs with one key.
  std::array<unsigned char, 32> bytes{};
  platform::FillRandom(bytes);
  const std::string seed = platform::HexText(bytes, false);
  // The process id gives each process its own side file, so two starting together do not write
  // into the same one.
  const std::filesystem::path aside = file.string() + "." + std::to_string(getpid());
  try {
    platform::WriteDurably(aside, seed + "\n");
  } catch (const std::runtime_error&) {
    unlink(aside.c_str());
    throw std::runtime_error("cannot write the demo site's signing key beside the program");
  }
  // Fails when another process was first: its key counts.
  [[maybe_unused]] const int linked = link(aside.c_str(), file.c_str());
  // link adds a second name to the same file and, unlike a rename, fails if the target exists.
  // Removing the side name therefore leaves an installed key in place, and clears up after a lost
  // race.
  unlink(aside.c_str());
  // The file is read again instead of returning the local seed, since another process's key may
  // have won. If an unusable file already held the name, link did not replace it, and this ends in
  // the exception below.
  if (auto kept = ReadSeed(file)) {
    return *kept;
  }
  throw std::runtime_error("the demo site's signing key beside the program cannot be read");
}

}  // namespace playdock::demo
