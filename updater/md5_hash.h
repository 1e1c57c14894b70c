#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace playdock::updater {

// Errors of the digest unit. MD5FileText turns these (and only these) into an empty text.
class EMD5HashError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EMD5HashFileSizeIsTooLargeToBeMapped : public EMD5HashError {
 public:
  using EMD5HashError::EMD5HashError;
};
// A file that cannot be opened or mapped.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EFSizeUnChangable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Digest = std::array<unsigned char, 16>;

// After every chunk: may set `cancel`; gets the stream's size and the bytes digested so far.
using DigestProgress = std::function<void(bool& cancel, std::int64_t size, std::int64_t done)>;

// A readable stream with a size and a position.
class TStream {
 public:
  virtual ~TStream() = default;
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // origin 0: from the start, 1: from the position, 2: from the end. The position is not clamped.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
  virtual std::int64_t Size() const = 0;
  std::int64_t Position() { return Seek(0, 1); }
};

// A read-only view of a whole file through a memory mapping (files below 2 GiB).
class TMemoryMappedReadOnlyFileStream : public TStream {
 public:
  // Throws EFOpenError "Error opening <file>" or "Error creating file mapping object <map name>".
  TMemoryMappedReadOnlyFileStream(const std::filesystem::path& file_name, const std::string& map_name);
  ~TMemoryMappedReadOnlyFileStream() override;
  TMemoryMappedReadOnlyFileStream(const TMemoryMappedReadOnlyFileStream&) = delete;
  TMemoryMappedReadOnlyFileStream& operator=(const TMemoryMappedReadOnlyFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  std::int64_t Size() const override { return FSize; }
  // Always raise: the stream is read-only.
  void Write(const void* buffer, std::int64_t count);
  void SetSize(std::int64_t size);

  const void* Memory() const { return FMemory; }
  const std::string& FileName() const { return FFileName; }
  const std::string& MapName() const { return FMapName; }

 private:
  int FFileHandle = -1;
  void* FMapHandle = nullptr;  // the mapping; a separate handle does not exist here
  std::string FFileName;
  void* FMemory = nullptr;
  std::int32_t FCapacity = 0;
  std::int32_t FSize = 0;
  std::int32_t FPosition = 0;
  std::string FMapName;
};

// A file opened for reading that nobody may be writing: opening fails while another process has the file
// open for writing. Throws EFOpenError "Error opening <file>".
class TReadOnlyFileStream : public TStream {
 public:
  explicit TReadOnlyFileStream(const std::filesystem::path& file_name);
  ~TReadOnlyFileStream() override;
  TReadOnlyFileStream(const TReadOnlyFileStream&) = delete;
  TReadOnlyFileStream& operator=(const TReadOnlyFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int origin) override;
  std::int64_t Size() const override { return size_; }

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
};

inline constexpr std::int64_t kMappedChunk = 4096;
inline constexpr std::int64_t kBufferedChunk = 4194304;

// Digests a whole stream in chunks; false for an empty stream or when the callback cancelled. The stream
// is put back at its position in every case.
bool MD5StreamDigest(TStream& stream, std::int64_t chunk_size, Digest& digest,
                     const DigestProgress& progress = {});

// Method 0 automatic (1 up to 2147483647 bytes, else 2), 1 memory-mapped in 4096-byte chunks, 2 buffered in
// 4 MiB chunks.
bool MD5FileDigest(const std::filesystem::path& file_name, Digest& digest, int method,
                   const DigestProgress& progress = {});

// 32 upper-case hexadecimal digits.
std::string MD5DigestText(const Digest& digest);

// The digest text of a file; empty for an empty file and when the digest unit itself failed. Other
// errors (a file that cannot be opened) pass to the caller.
void MD5FileText(const std::filesystem::path& file_name, int method, std::string& digest_text,
                 const DigestProgress& progress = {});

}  // namespace playdock::updater
