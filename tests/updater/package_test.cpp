/*
 * Tests UnpackFile with packages that python3 builds: a 4-byte length followed by a zlib stream.
 * Good ones must come out byte for byte; damaged ones must throw PackageError, keep the installed
 * file as it was and leave no .unpacking file behind.
 */
#include "updater/package.h"

#include <gtest/gtest.h>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::updater {
namespace {

using testing::TempDir;

// A package made by an independent zlib: python3's.
void MakePackage(const std::filesystem::path& content, const std::filesystem::path& package,
                 int announced_delta = 0) {
  // The length is a little-endian signed 32-bit number; announced_delta falsifies it while the
  // stream stays intact, so +1 for 100000 bytes announces 100001.
  const std::string script =
      "import sys, zlib, struct\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[2], 'wb').write(struct.pack('<i', len(data) + int(sys.argv[3])) + zlib.compress(data, "
      "6))\n";
  const auto run = testing::RunAndCapture({"/usr/bin/python3", "-c", script, content.string(),
                                           package.string(), std::to_string(announced_delta)});
  ASSERT_EQ(run.exit_code, 0);
}

// The bytes repeat after 251, so the content compresses well, yet a shifted or missing byte shows
// in the comparison.
std::string Content(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    text[i] = static_cast<char>((i * 7919) % 251);
  }
  return text;
}

TEST(UnpackFile, PackagesOfAnIndependentZlibUnpackByteIdentically) {
  TempDir dir;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20, (std::size_t{5} << 20) + 3}) {
    const auto content = dir / "content";
    testing::WriteFile(content, Content(size));
    MakePackage(content, dir / "p.zip");
    // The output is not removed between rounds, so from the second size on UnpackFile also has to
    // replace an existing file.
    UnpackFile(dir / "p.zip", dir / "out");
    EXPECT_EQ(testing::ReadFile(dir / "out"), testing::ReadFile(content)) << size;
  }
}

TEST(UnpackFile, BadPackagesFailAndLeaveTheInstalledFileAlone) {
  TempDir dir;
  const auto content = dir / "content";
  testing::WriteFile(content, Content(100000));
  MakePackage(content, dir / "more.zip", +1);
  MakePackage(content, dir / "less.zip", -1);
  MakePackage(content, dir / "good.zip");
  const std::string good = testing::ReadFile(dir / "good.zip");
  testing::WriteFile(dir / "truncated.zip", good.substr(0, good.size() / 2));
  std::string flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  testing::WriteFile(dir / "flipped.zip", flipped);
  testing::WriteFile(dir / "short.zip", "ab");
  testing::WriteFile(dir / "negative.zip", std::string("\xff\xff\xff\xff", 4) + good.substr(4));
  // A header claiming 2 GiB for a few bytes must not make anyone reserve 2 GiB.
  testing::WriteFile(dir / "huge.zip", std::string("\xff\xff\xff\x7f", 4) + good.substr(4, 100));

  // No none.zip was written above, so it tests a missing package; short.zip is smaller than the
  // length field, and negative.zip announces -1.
  for (const char* name : {"more.zip", "less.zip", "truncated.zip", "flipped.zip", "short.zip",
                           "negative.zip", "huge.zip", "none.zip"}) {
    testing::WriteFile(dir / "installed", "the old program");
    EXPECT_THROW(UnpackFile(dir / name, dir / "installed"), PackageError) << name;
    EXPECT_EQ(testing::ReadFile(dir / "installed"), "the old program") << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "installed.unpacking")) << name;
  }
  // 104 bytes is the size of huge.zip. Deflate expands at most about 1032 to 1, so its 100 stream
  // bytes can give roughly 103200, well below 200000.
  EXPECT_LT(LargestUnpackedSize(104), 200000);
}

}  // namespace
}  // namespace playdock::updater
