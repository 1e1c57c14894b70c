#pragma once

#include <string>

namespace playdock::shell {

// A tab's protection by a password: switching to the tab asks for it. The password is kept as a salted,
// slow hash, which is all that outlives the run (the session keeps the hash, never the password); the
// typed text is remembered for this run only, to show again in its dialog.
class TabProtection {
 public:
  bool Protected() const { return !hash_.empty(); }
  // Protects with `password`; an empty one takes the protection off.
  void Set(const std::string& password);
  bool Matches(const std::string& typed) const;
  // The hash as kept; empty when not protected.
  const std::string& Hash() const { return hash_; }
  // A protection kept from the last run: its hash only. A hash in a form this program does not make
  // protects the tab with a password no answer matches.
  void Restore(std::string hash);
  // The password as set in this run; empty for a restored protection.
  const std::string& Typed() const { return typed_; }

 private:
  std::string hash_;
  std::string typed_;
};

// The stored form: "pbkdf2-sha256$<iterations>$<salt, hex>$<key, hex>".
std::string HashTabPassword(const std::string& password);
bool TabPasswordMatches(const std::string& hash, const std::string& typed);

}  // namespace playdock::shell
