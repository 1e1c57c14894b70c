#pragma once

#include <filesystem>
#include <string>

namespace playdock::platform {

// A 24-bit bottom-up BMP file of a picture given as rows of 32-bit native-endian 0xXXRRGGBB pixels (the
// drawing library's RGB24 and ARGB32 image layout; the top byte is ignored), `stride` bytes apart.
// Throws std::runtime_error for an empty picture.
std::string Bmp24(const unsigned char* pixels, int width, int height, int stride);

// Writes Bmp24(...) to `path` through ReplaceFile: the file is the old one or the new one, never a half
// one. Throws std::runtime_error when the picture is empty or the file cannot be written.
void WriteBmp24(const std::filesystem::path& path, const unsigned char* pixels, int width, int height,
                int stride);

}  // namespace playdock::platform
