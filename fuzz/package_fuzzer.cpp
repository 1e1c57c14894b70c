// Unpacking a downloaded update package: any bytes either unpack or are refused, never write outside the
// target, and never grow past the limit for their size.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "updater/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = fs::temp_directory_path() / ("package_fuzzer." + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path package = folder / "file.zip";
  const fs::path target = folder / "file";
  {
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    playdock::updater::UnpackFile(package, target);
    if (static_cast<std::int64_t>(fs::file_size(target)) >
        playdock::updater::LargestUnpackedSize(static_cast<std::int64_t>(size))) {
      std::abort();
    }
  } catch (const std::exception&) {
    // Refused: nothing of it may stay at the target.
    if (fs::exists(target)) {
      std::abort();
    }
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path() != package && entry.path() != target) {
      std::abort();
    }
  }
  return 0;
}
