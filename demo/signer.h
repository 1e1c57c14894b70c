#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace playdock::demo {

// Signs update manifests: Ed25519 over the exact bytes, as 128 hexadecimal characters.
class Ed25519Signer {
 public:
  // `seed_hex`: the 32-byte private key as 64 hexadecimal characters. Throws std::invalid_argument.
  explicit Ed25519Signer(std::string_view seed_hex);
  ~Ed25519Signer();
  Ed25519Signer(const Ed25519Signer&) = delete;
  Ed25519Signer& operator=(const Ed25519Signer&) = delete;

  std::string SignHex(std::string_view message) const;
  // The public half as 64 hexadecimal characters, what the program is given as its update key.
  std::string PublicKeyHex() const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

// The file beside the demo site's program that holds its signing key.
inline constexpr const char* kDemoSigningKeyFile = "demo-signing.key";

// The demo site's signing key: PLAYDOCK_DEMO_SIGNING_KEY when set, otherwise the key of this program
// folder (a build's), made at random at its first use and kept in kDemoSigningKeyFile, readable by the
// user only. No published key: the updater that trusts the demo site replaces program files, so only
// whoever can read this build's folder can sign for it. It never signs anything but the demo site's own
// manifest.
std::string DemoSigningSeed();

}  // namespace playdock::demo
