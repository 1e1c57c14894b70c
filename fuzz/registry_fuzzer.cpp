// The user registry's file, as another program or a damaged disk may leave it: reading any content and
// writing over it never fails badly, and what was written reads back.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("registry_fuzzer." + std::to_string(getpid()) + ".json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  playdock::platform::UserRegistry registry(file);
  try {
    (void)registry.Read("Software\\Classes\\CLSID", "");
    (void)registry.KeyExists("Software");
    const playdock::platform::RegistryValue value{playdock::platform::RegistryValueType::kString, "x"};
    registry.Write("Software\\Fuzz", "name", value);
    if (registry.Read("Software\\Fuzz", "name") != value) {
      std::abort();
    }
  } catch (const std::exception&) {
    // A file that cannot be used is reported to the caller.
  }
  return 0;
}
