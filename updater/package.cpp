/*
 * Turns a downloaded package into an installed file. UnpackFile maps the package, checks its
 * length header against LargestUnpackedSize, then inflates block by block into a temporary file
 * beside the target. Only when the byte count matches is that file renamed over the target. Local
 * objects own the mapping, the zlib state and the output, so a throw on the way releases them and
 * deletes the unfinished file.
 */
#include "updater/package.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace playdock::updater {
namespace {

// The package, mapped read-only: no copy of it is made.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info {};
    if (!fd_.Valid() || fstat(fd_.Get(), &info) != 0) {
      throw PackageError("cannot read the package " + file.string());
    }
    size_ = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file keeps a null data_; UnpackFile turns it away
    // by size before reading.
    if (size_ > 0) {
      data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_.Get(), 0);
      if (data_ == MAP_FAILED) {
        data_ = nullptr;
        throw PackageError("cannot read the package " + file.string());
      }
      madvise(data_, size_, MADV_SEQUENTIAL);
    }
  }
  ~MappedFile() {
    if (data_ != nullptr) {
      munmap(data_, size_);
    }
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* Data() const { return static_cast<const unsigned char*>(data_); }
  std::size_t Size() const { return size_; }

 private:
  platform::UniqueFd fd_;
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// A file in progress that deletes itself unless Replace succeeds. path_ is declared before fd_
// because fd_ opens it during construction.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path path)
      : path_(std::move(path)), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (!fd_.Valid()) {
      throw PackageError("cannot write " + path_.string());
    }
  }
  ~OutputFile() {
    fd_.Reset();
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const unsigned char* data, std::size_t size) {
    // write may take fewer bytes than asked or be interrupted by a signal; the loop moves past
    // what was taken and goes on.
    while (size > 0) {
      const ssize_t n = ::write(fd_.Get(), data, size);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        throw PackageError("cannot write " + path_.string());
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  // Moves the finished file over `target`, with the mode the installed file had: an updated program
  // must stay executable.
  void Replace(const std::filesystem::path& target) {
    struct stat installed {};
    // The mask drops the file type bits, so 0100755 becomes 0755. With no target yet, stat fails
    // and the new file keeps its creation mode.
    if (::stat(target.c_str(), &installed) == 0 && ::fchmod(fd_.Get(), installed.st_mode & 07777) != 0) {
      throw PackageError("cannot write " + path_.string());
    }
    // Closed before the rename because close can still report a failed write, and the old target
    // must survive that.
    if (fd_.Reset() != 0) {
      throw PackageError("cannot write " + path_.string());
    }
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    if (error) {
      throw PackageError("cannot replace " + target.string() + ": " + error.message());
    }
    kept_ = true;
  }

 private:
  std::filesystem::path path_;
  platform::UniqueFd fd_;
  bool kept_ = false;
};

}  // namespace

// A 104-byte package has 100 bytes after its header, so the cap is 100 * 1032 + 1024 = 104224. The
// outer limit is the largest value the signed 32-bit header can hold.
std::int64_t LargestUnpackedSize(std::int64_t package_size) {
  return std::min<std::int64_t>(0x7FFFFFFF, std::max<std::int64_t>(0, package_size - 4) * 1032 + 1024);
}

void UnpackFile(const std::filesystem::path& package, const std::filesystem::path& target) {
  const MappedFile input(package);
  if (input.Size() < 4) {
    throw PackageError("the package has no header");
  }
  const unsigned char* data = input.Data();
  const auto length = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
      (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24));
  // Bytes 00 10 00 00 give 4096, which needs a package of at least 7 bytes (3 * 1032 + 1024 =
  // 4120). A set top bit in the fourth byte gives a negative length.
  if (length < 0 || length > LargestUnpackedSize(static_cast<std::int64_t>(input.Size()))) {
    throw PackageError("the package announces an impossible size");
  }

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    throw PackageError("cannot unpack");
  }
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};

  OutputFile output(target.string() + ".unpacking");
  stream.next_in = const_cast<Bytef*>(data + 4);
  // avail_in can be narrower than size_t, so a larger package is fed in slices. The mapping is
  // contiguous and inflate advances next_in itself, so a refill only sets avail_in.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(input.Size() - 4, 0xFFFFFFFFu));
  std::size_t remaining_input = input.Size() - 4 - stream.avail_in;
  std::vector<unsigned char> buffer(1 << 20);
  std::int64_t produced = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      throw PackageError("the package is damaged");
    }
    const std::size_t chunk = buffer.size() - stream.avail_out;
    produced += static_cast<std::int64_t>(chunk);
    if (produced > length) {
      throw PackageError("the package holds more than it announces");
    }
    output.Write(buffer.data(), chunk);
    if (stream.avail_in == 0 && remaining_input > 0) {
      const auto next = static_cast<uInt>(std::min<std::size_t>(remaining_input, 0xFFFFFFFFu));
      remaining_input -= next;
      stream.avail_in = next;
    } else if (stream.avail_in == 0 && status != Z_STREAM_END && chunk == 0) {
      // Reached when the last input was consumed without yielding output. A call with no input
      // left that makes no progress returns Z_BUF_ERROR instead and is reported above as damaged.
      throw PackageError("the package ends too early");
    }
  }
  if (produced != length) {
    throw PackageError("the package holds less than it announces");
  }
  output.Replace(target);
}

}  // namespace playdock::updater
