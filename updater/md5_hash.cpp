/*
 * Computes the MD5 digest of a file and gives it as hexadecimal text. MD5FileText calls
 * MD5FileDigest, which picks a reading method from the file's size and opens either a
 * memory-mapped or a buffered stream. MD5StreamDigest then reads that stream in chunks through the
 * TStream interface, without knowing which kind it has. Failures to open come as EFOpenError,
 * which is not an EMD5HashError and so passes through MD5FileText to the caller.
 */
#include "updater/md5_hash.h"

#include "platform/text.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace playdock::updater {
namespace {

// The highest value a signed 32-bit integer holds, matching the mapped stream's 32-bit size and
// position fields.
constexpr std::int64_t kLargestMappable = 2147483647;

// Whether the file is over 2 GB, read through a handle shared with readers; a file that cannot be
// opened or examined counts as not larger.
bool IsLargerThan2GB(const std::filesystem::path& file_name) {
  const int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Not reported here: the stream that MD5FileDigest opens next meets the same failure and
    // throws EFOpenError with the file's name.
    return false;
  }
  struct stat info {};
  // A file of exactly 2147483647 bytes is still mappable; 2147483648 is the first size that is
  // not.
  const bool larger = fstat(fd, &info) == 0 && info.st_size > kLargestMappable;
  ::close(fd);
  return larger;
}

// Computes a seek target without clamping it. With position 40, size 100 and offset -10, origins
// 0, 1 and 2 give -10, 30 and 90; an unknown origin leaves the position alone.
std::int64_t NewPosition(std::int64_t position, std::int64_t size, std::int64_t offset, int origin) {
  switch (origin) {
    case 0:
      return offset;
    case 1:
      return position + offset;
    case 2:
      return size + offset;
    default:
      return position;
  }
}

// Restores a stream's position when the digest ends, however it ends.
class KeepPosition {
 public:
  explicit KeepPosition(TStream& stream) : stream_(stream), position_(stream.Position()) {}
  ~KeepPosition() { stream_.Seek(position_, 0); }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  TStream& stream_;
  std::int64_t position_;
};

}  // namespace

TMemoryMappedReadOnlyFileStream::TMemoryMappedReadOnlyFileStream(const std::filesystem::path& file_name,
                                                                 const std::string& map_name)
    : FFileName(file_name.string()), FMapName(map_name) {
  FFileHandle = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (FFileHandle < 0 || fstat(FFileHandle, &info) != 0) {
    // The destructor does not run when a constructor throws, so each failure path here closes the
    // descriptor itself.
    if (FFileHandle >= 0) {
      ::close(FFileHandle);
    }
    throw EFOpenError("Error opening " + FFileName);
  }
  // Clamped before the narrowing cast, so 3000000000 becomes 2147483647 and not a negative number.
  // MD5FileDigest refuses files it has found to be that large before it gets here.
  FSize = static_cast<std::int32_t>(std::min<std::int64_t>(info.st_size, kLargestMappable));
  FCapacity = FSize;
  void* view = FSize > 0
                   ? mmap(nullptr, static_cast<std::size_t>(FCapacity), PROT_READ, MAP_SHARED, FFileHandle, 0)
                   : MAP_FAILED;
  if (view == MAP_FAILED) {
    ::close(FFileHandle);
    throw EFOpenError("Error creating file mapping object " + FMapName);
  }
  // Both fields hold the same address, and the destructor unmaps it once, through FMemory.
  FMapHandle = view;
  FMemory = view;
  FPosition = 0;
}

TMemoryMappedReadOnlyFileStream::~TMemoryMappedReadOnlyFileStream() {
  if (FMemory != nullptr) {
    munmap(FMemory, static_cast<std::size_t>(FCapacity));
  }
  if (FFileHandle >= 0) {
    ::close(FFileHandle);
  }
}

std::int64_t TMemoryMappedReadOnlyFileStream::Read(void* buffer, std::int64_t count) {
  // Seek may leave the position before the start or past the end; reading there yields nothing.
  if (FPosition < 0 || count < 0 || FPosition >= FSize) {
    return 0;
  }
  // The last read is cut to what remains: 10000 bytes in chunks of 4096 come as 4096, 4096 and
  // 1808.
  const std::int64_t length = std::min<std::int64_t>(count, FSize - FPosition);
  std::copy_n(static_cast<const unsigned char*>(FMemory) + FPosition, length,
              static_cast<unsigned char*>(buffer));
  FPosition = static_cast<std::int32_t>(FPosition + length);
  return length;
}

std::int64_t TMemoryMappedReadOnlyFileStream::Seek(std::int64_t offset, int origin) {
  FPosition = static_cast<std::int32_t>(NewPosition(FPosition, FSize, offset, origin));
  return FPosition;
}

void TMemoryMappedReadOnlyFileStream::Write(const void*, std::int64_t) {
  throw EWriteError("Could not write read only MapOfFile");
}

void TMemoryMappedReadOnlyFileStream::SetSize(std::int64_t) {
  throw EFSizeUnChangable("Could not change the read only MapOfFile's size.");
}

TReadOnlyFileStream::TReadOnlyFileStream(const std::filesystem::path& file_name) {
  fd_ = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    throw EFOpenError("Error opening " + file_name.string());
  }
  // Writers are denied: a read lease cannot be had while any process holds the file open for writing.
  // Taken and given back at once; only where leases are unavailable is this check skipped.
  if (fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
    // A lease that was kept would make a later writer's open wait and send this process a signal.
    fcntl(fd_, F_SETLEASE, F_UNLCK);
  } else if (errno == EAGAIN) {
    ::close(fd_);
    throw EFOpenError("Error opening " + file_name.string());
  }
  // Fixed at opening. MD5StreamDigest stops once this many bytes are digested, so data appended
  // later is not included.
  size_ = info.st_size;
}

TReadOnlyFileStream::~TReadOnlyFileStream() { ::close(fd_); }

std::int64_t TReadOnlyFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t total = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  // One read call may deliver less than asked, so the loop goes on until the request is filled,
  // the file ends or an error occurs.
  while (total < count) {
    const ssize_t n = ::read(fd_, out + total, static_cast<std::size_t>(count - total));
    // A signal interrupted the call before any data came, so it is simply repeated.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    total += n;
  }
  return total;
}

std::int64_t TReadOnlyFileStream::Seek(std::int64_t offset, int origin) {
  // Every origin other than 0 and 1 counts as the end, whereas NewPosition ignores unknown ones.
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  return lseek(fd_, offset, whence);
}

bool MD5StreamDigest(TStream& stream, std::int64_t chunk_size, Digest& digest,
                     const DigestProgress& progress) {
  const std::int64_t size = stream.Size();
  if (size == 0) {
    return false;
  }
  // Must be created before the Seek to 0 below, or it would remember the start instead of the
  // caller's position.
  KeepPosition keep(stream);
  // Keeps the buffer no larger than the stream: a 1000-byte file read with the 4 MiB chunk
  // allocates 1000 bytes.
  const std::int64_t chunk = std::min(chunk_size, size);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // OpenSSL can refuse MD5, for instance under a FIPS configuration; MD5FileText turns this error
  // into an empty text.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
    throw EMD5HashError("MD5 is not available");
  }
  std::vector<unsigned char> buffer(static_cast<std::size_t>(chunk));
  stream.Seek(0, 0);
  std::int64_t done = 0;
  for (;;) {
    const std::int64_t read = stream.Read(buffer.data(), chunk);
    if (read > 0) {
      done += read;
      EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(read));
      if (progress) {
        bool cancel = false;
        // Called after the last chunk too, so a cancel there still discards the result and leaves
        // the caller's digest unwritten.
        progress(cancel, size, done);
        if (cancel) {
          return false;
        }
      }
    }
    // Reaching the known size ends the loop without a further read just to find the end.
    if (read <= 0 || done >= size) {
      unsigned int length = 0;
      EVP_DigestFinal_ex(context.get(), digest.data(), &length);
      return true;
    }
  }
}

bool MD5FileDigest(const std::filesystem::path& file_name, Digest& digest, int method,
                   const DigestProgress& progress) {
  if (method < 0 || method > 2) {
    throw EMD5HashError("unknown reading method " + std::to_string(method));
  }
  const bool larger = IsLargerThan2GB(file_name);
  if (method == 0) {
    // Automatic choice never picks mapping for a file found too large, so the exception below
    // arises only when the caller asked for method 1.
    method = larger ? 2 : 1;
  }
  if (method == 1) {
    if (larger) {
      throw EMD5HashFileSizeIsTooLargeToBeMapped(
          "The file is large than 2 GBytes, so that could not be mapped in memory.\r\n" + file_name.string());
    }
    TMemoryMappedReadOnlyFileStream stream(file_name, file_name.filename().string() + "_MAPPED_FOR_MD5");
    return MD5StreamDigest(stream, kMappedChunk, digest, progress);
  }
  TReadOnlyFileStream stream(file_name);
  return MD5StreamDigest(stream, kBufferedChunk, digest, progress);
}

std::string MD5DigestText(const Digest& digest) { return platform::HexText(digest, /*upper_case=*/true); }

void MD5FileText(const std::filesystem::path& file_name, int method, std::string& digest_text,
                 const DigestProgress& progress) {
  // Cleared first, so an empty file, a cancel or an exception cannot leave an earlier digest in
  // the caller's string.
  digest_text.clear();
  try {
    Digest digest{};
    if (MD5FileDigest(file_name, digest, method, progress)) {
      digest_text = MD5DigestText(digest);
    }
  } catch (const EMD5HashError&) {
    // The digest unit's own failures leave the text empty.
  }
}

}  // namespace playdock::updater
