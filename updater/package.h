#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace playdock::updater {

class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most a package may claim to unpack to for its size: what zlib can at most produce from that much input
// (about 1032 bytes per byte), so a forged header cannot make the updater reserve more than its data holds.
std::int64_t LargestUnpackedSize(std::int64_t package_size);

// Unpacks a package (the unpacked length as a signed 32-bit little-endian number, then one zlib stream) to
// `target`, replacing it only once the whole file has been written and checked: the stream must inflate to
// exactly the announced length. Throws PackageError; `target` is then as it was.
void UnpackFile(const std::filesystem::path& package, const std::filesystem::path& target);

}  // namespace playdock::updater
