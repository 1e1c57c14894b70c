// The saved login values: decrypting any stored text with any password never fails badly, and every value
// comes back from its own encryption.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "shell/accounts/login_data.h"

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
  return 0;
}
