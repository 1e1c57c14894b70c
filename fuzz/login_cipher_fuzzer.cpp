// The saved login values: decrypting or opening any stored text never fails badly, every value comes back
// from its own encryption and its own seal, and a seal opens for no other field.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "shell/accounts/login_data.h"
#include "shell/accounts/login_seal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // A password has at most 12 characters; a longer one is refused as the cipher documents.
  const std::string password = input.ConsumeRandomLengthString(12);
  const std::string value = input.ConsumeRandomLengthString(256);
  const std::string stored = input.ConsumeRemainingBytesAsString();
  try {
    (void)playdock::shell::DecryptValue(stored, password);
  } catch (const std::exception&) {
    // A stored text that is not a cipher text is refused, which is fine.
  }
  if (playdock::shell::DecryptValue(playdock::shell::EncryptValue(value, password), password) != value) {
    std::abort();
  }
  playdock::platform::LoginKey key;
  std::copy_n(password.begin(), std::min(password.size(), key.bytes.size()), key.bytes.begin());
  (void)playdock::shell::OpenValue(key, "{A}", "pwd", stored);
  const std::string sealed = playdock::shell::SealValue(key, "{A}", "pwd", value);
  if (playdock::shell::OpenValue(key, "{A}", "pwd", sealed) != value ||
      playdock::shell::OpenValue(key, "{A}", "pwd2", sealed).has_value()) {
    std::abort();
  }
  return 0;
}
