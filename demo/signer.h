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

// The demo site's signing key: PLAYDOCK_DEMO_SIGNING_KEY when set, otherwise a fixed key that exists
// only for the demo and for tests. It never signs anything but the demo site's own manifest.
std::string DemoSigningSeed();

}  // namespace playdock::demo
