#include "platform/bmp.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/file_ops.h"

namespace playdock::platform {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

}  // namespace

std::string Bmp24(const unsigned char* pixels, int width, int height, int stride) {
  if (pixels == nullptr || width <= 0 || height <= 0) {
    throw std::runtime_error("empty picture");
  }
  const auto row_size = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  const std::uint32_t image_size = row_size * static_cast<std::uint32_t>(height);
  std::string file;
  file.reserve(54 + image_size);
  file.push_back('B');
  file.push_back('M');
  PutLittleEndian(file, 54 + image_size, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 54, 4);
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 24, 2);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, image_size, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 0, 4);
  for (int y = height - 1; y >= 0; --y) {
    const auto* pixel =
        reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      file.push_back(static_cast<char>(pixel[x] & 0xFF));
      file.push_back(static_cast<char>((pixel[x] >> 8) & 0xFF));
      file.push_back(static_cast<char>((pixel[x] >> 16) & 0xFF));
    }
    file.append(row_size - static_cast<std::uint32_t>(width) * 3, '\0');
  }
  return file;
}

void WriteBmp24(const std::filesystem::path& path, const unsigned char* pixels, int width, int height,
                int stride) {
  ReplaceFile(path, Bmp24(pixels, width, height, stride));
}

}  // namespace playdock::platform
