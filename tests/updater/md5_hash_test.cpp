/*
 * Checks the MD5 functions and the mapped read-only stream against md5sum and fixed texts. The
 * tests write files into a TempDir, hash them by method 0, 1 or 2, and look at the returned text
 * or digest, the exceptions and the progress calls.
 */
#include "updater/md5_hash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::updater {
namespace {

using testing::TempDir;

// A linear congruential generator with a fixed start, wrapping at 32 bits, makes the same bytes on
// each run. The top byte of the state is taken because the low bits of such a generator repeat
// quickly; the first one is 211.
std::string Content(std::size_t size) {
  std::string text(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return text;
}

// md5sum is the reference: its digest, in upper case.
std::string Md5sum(const std::filesystem::path& file) {
  std::string text = testing::RunAndCapture({"/usr/bin/md5sum", file.string()}).output.substr(0, 32);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST(MD5Hash, DigestTextsAreMd5sumsInUpperCaseForEverySizeAndMethod) {
  TempDir dir;
  // The sizes lie around 4 MiB, at 4194303, 4194304 and 4194305 bytes, to catch a last block that
  // is lost or counted twice; the largest is nine such blocks and 7 bytes.
  constexpr std::size_t kChunk = 4 * 1024 * 1024;
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4096}, kChunk - 1, kChunk, kChunk + 1, 9 * kChunk + 7}) {
    const auto file = dir / ("f" + std::to_string(size));
    testing::WriteFile(file, Content(size));
    const std::string expected = Md5sum(file);
    for (const int method : {0, 1, 2}) {
      std::string text;
      MD5FileText(file, method, text);
      EXPECT_EQ(text, expected) << size << " bytes, method " << method;
    }
  }
}

TEST(MD5Hash, AnEmptyFileHasAnEmptyTextAndCannotBeMapped) {
  TempDir dir;
  const auto file = dir / "empty";
  testing::WriteFile(file, "");
  // The text starts as "x" so that the check shows it being cleared, not merely left empty.
  std::string text = "x";
  MD5FileText(file, 2, text);
  EXPECT_EQ(text, "");
  Digest digest{};
  EXPECT_FALSE(MD5FileDigest(file, digest, 2));
  try {
    MD5FileText(file, 1, text);
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_STREQ(error.what(), "Error creating file mapping object empty_MAPPED_FOR_MD5");
  }
}

TEST(MD5Hash, MissingFilesAndFilesBeingWrittenCannotBeOpened) {
  TempDir dir;
  std::string text;
  EXPECT_THROW(MD5FileText(dir / "missing", 2, text), EFOpenError);
  try {
    MD5FileText(dir / "missing", 1, text);
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Error opening " + (dir / "missing").string());
  }
  const auto file = dir / "busy";
  testing::WriteFile(file, "being written");
  // An open write descriptor is enough to make the hash refuse the file, even with nothing being
  // written; once it is closed the same call succeeds.
  const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_THROW(MD5FileText(file, 2, text), EFOpenError) << "writers are denied";
  ::close(writer);
  MD5FileText(file, 2, text);
  EXPECT_EQ(text.size(), 32u);
}

TEST(MD5Hash, ProgressReportsEveryChunkAndCanCancel) {
  TempDir dir;
  const auto file = dir / "f";
  testing::WriteFile(file, Content(10 * 4096 + 1));
  std::vector<std::int64_t> seen;
  Digest digest{};
  EXPECT_TRUE(MD5FileDigest(file, digest, 1, [&](bool&, std::int64_t size, std::int64_t done) {
    EXPECT_EQ(size, 10 * 4096 + 1);
    seen.push_back(done);
  }));
  // 40961 bytes in steps of 4096 make ten full steps and one of a single byte, hence 11 calls, the
  // last with the full size.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.back(), 10 * 4096 + 1);
  int calls = 0;
  EXPECT_FALSE(MD5FileDigest(file, digest, 1,
                             [&](bool& cancel, std::int64_t, std::int64_t) { cancel = ++calls == 3; }));
  EXPECT_EQ(calls, 3);
  // An unknown method throws from MD5FileDigest, while MD5FileText turns that into an empty text.
  EXPECT_THROW(MD5FileDigest(file, digest, 3), EMD5HashError);
  std::string text = "x";
  MD5FileText(file, 7, text);
  EXPECT_EQ(text, "") << "the unit's own errors give an empty text";
}

TEST(MemoryMappedStream, ReadsSeeksAndRefusesToChange) {
  TempDir dir;
  const auto file = dir / "f";
  testing::WriteFile(file, "0123456789");
  TMemoryMappedReadOnlyFileStream stream(file, "f_MAPPED_FOR_MD5");
  EXPECT_EQ(stream.MapName(), "f_MAPPED_FOR_MD5");
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Origins are 0 for the start, 1 for the current position and 2 for the end: 10 - 2 = 8 leaves
  // two bytes to read, and later 100 - 95 = 5.
  EXPECT_EQ(stream.Seek(-2, 2), 8);
  EXPECT_EQ(stream.Read(buffer, 16), 2);
  EXPECT_EQ(stream.Seek(100, 0), 100) << "seeking past the end is allowed";
  EXPECT_EQ(stream.Read(buffer, 4), 0);
  EXPECT_EQ(stream.Seek(-95, 1), 5);
  EXPECT_EQ(stream.Read(buffer, -1), 0);
  try {
    stream.Write("x", 1);
    FAIL();
  } catch (const EWriteError& error) {
    EXPECT_STREQ(error.what(), "Could not write read only MapOfFile");
  }
  try {
    stream.SetSize(3);
    FAIL();
  } catch (const EFSizeUnChangable& error) {
    EXPECT_STREQ(error.what(), "Could not change the read only MapOfFile's size.");
  }
  // A digest puts the stream back where it was.
  stream.Seek(3, 0);
  Digest digest{};
  // The expected text is the MD5 of all ten digits, so neither the position 3 nor the argument 4
  // limits what is hashed.
  EXPECT_TRUE(MD5StreamDigest(stream, 4, digest));
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(MD5DigestText(digest), "781E5E245D69B566979B86E28D23F2C7");
}

}  // namespace
}  // namespace playdock::updater
