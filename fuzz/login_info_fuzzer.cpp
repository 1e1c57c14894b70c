// The login info text of a tab: any text splits into fields without failing, and what it gives, joined
// again, splits into the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/accounts/login_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto fields = playdock::shell::LoginFields(text);
  const std::string joined = playdock::shell::JoinLoginInfo(fields);
  if (playdock::shell::JoinLoginInfo(playdock::shell::LoginFields(joined)) != joined) {
    std::abort();
  }
  return 0;
}
