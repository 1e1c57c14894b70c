// The updater's two heavy steps against the usual tools, side by side on the same files:
//   the digest of a 1 GiB file against md5sum, and
//   unpacking a 256 MiB package against python3's zlib, with the peak memory of each.
// Prints times, ratios and peak resident sizes. Needs md5sum and python3.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "updater/md5_hash.h"
#include "updater/package.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One timed child process: wall-clock seconds and the peak resident size in KiB, the unit Linux
// uses for `ru_maxrss`.
struct Run {
  double seconds;
  long peak_kib;
};

// Runs a program to its end; its time and peak resident size.
Run Measure(const std::vector<std::string>& argv) {
  // Opened once and kept for every later call; as the child's stdout it keeps printed digests out
  // of the results.
  static const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // The clock starts before the spawn, so process start-up counts for both sides of a comparison.
  const auto start = Clock::now();
  auto child = playdock::platform::ChildProcess::Spawn({.argv = argv, .descriptors = {{quiet, 1}}});
  int status = 0;
  rusage usage{};
  // `wait4` hands back the usage of this one child, where `getrusage(RUSAGE_CHILDREN)` would give
  // the largest peak of all children reaped so far.
  wait4(child.Pid(), &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv.front().c_str());
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

void WriteContent(const fs::path& file, std::size_t size, bool compressible) {
  std::ofstream out(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  // A fixed seed makes the content the same in every run, so results can be compared.
  std::uint32_t state = 7;
  for (std::size_t written = 0; written < size; written += block.size()) {
    for (std::size_t i = 0; i < block.size(); ++i) {
      // Unsigned arithmetic wraps modulo 2^32. The state also advances for text bytes, and the
      // noise takes the top byte because the low bits of such a generator repeat after short
      // periods.
      state = state * 1103515245u + 12345u;
      // Compressible data mixes runs of text with noise, as program files do.
      block[i] = compressible && (i / 64) % 3 != 0 ? static_cast<char>('a' + (i % 26))
                                                   : static_cast<char>(state >> 24);
    }
    // The last block is cut to what remains, so the file gets exactly `size` bytes.
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
  }
}

// The fastest round counts, since other load on the machine can only add time. With no rounds the
// result stays 1e9.
double Best(int rounds, const std::function<double()>& once) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    best = std::min(best, once());
  }
  return best;
}

}  // namespace

// The program also serves as its own child: with `--unpack` or `--digest` it does that one step
// and ends, so `Measure` sees the step's time and memory without the bench's own.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--unpack") {
    playdock::updater::UnpackFile(argv[2], argv[3]);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--digest") {
    std::string text;
    playdock::updater::MD5FileText(argv[2], 2, text);
    std::printf("%s\n", text.c_str());
    return 0;
  }
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path work = fs::temp_directory_path() / ("playdock-bench-" + std::to_string(getpid()));
  fs::create_directories(work);

  const fs::path big = work / "big.bin";
  WriteContent(big, std::size_t{1} << 30, false);
  Measure({"/usr/bin/md5sum", big.string()});  // warm the page cache
  const double ours = Best(3, [&] { return Measure({self.string(), "--digest", big.string()}).seconds; });
  const double md5sum = Best(3, [&] { return Measure({"/usr/bin/md5sum", big.string()}).seconds; });
  std::printf("digest of 1 GiB: ours %.3f s, md5sum %.3f s, ratio %.2f (target <= 1.10)\n", ours, md5sum,
              ours / md5sum);
  // Frees the 1 GiB before the unpack files are written.
  fs::remove(big);

  const fs::path content = work / "content.bin";
  const fs::path package = work / "content.zip";
  WriteContent(content, std::size_t{256} << 20, true);
  // The package is a 4-byte little-endian length followed by a zlib stream; 256 MiB is 0x10000000,
  // stored as 00 00 00 10.
  Measure({"/usr/bin/python3", "-c",
           "import sys, zlib, struct\n"
           "d = open(sys.argv[1], 'rb').read()\n"
           "open(sys.argv[2], 'wb').write(struct.pack('<i', len(d)) + zlib.compress(d, 6))\n",
           content.string(), package.string()});
  // `d[4:]` skips the length, which is not part of the zlib stream.
  const std::string python_unpack =
      "import sys, zlib\n"
      "d = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[2], 'wb').write(zlib.decompress(d[4:]))\n";
  Run unpack{1e9, 0};
  Run python{1e9, 0};
  // The two programs take turns, so a slow spell of the machine tends to touch both.
  for (int i = 0; i < 3; ++i) {
    const Run a = Measure({self.string(), "--unpack", package.string(), (work / "out1").string()});
    const Run b =
        Measure({"/usr/bin/python3", "-c", python_unpack, package.string(), (work / "out2").string()});
    // Time and peak are kept separately: rounds of 0.9 s with 300 MiB and 0.8 s with 290 MiB give
    // 0.8 s and 300 MiB.
    unpack = {std::min(unpack.seconds, a.seconds), std::max(unpack.peak_kib, a.peak_kib)};
    python = {std::min(python.seconds, b.seconds), std::max(python.peak_kib, b.peak_kib)};
  }
  const double package_mib = static_cast<double>(fs::file_size(package)) / (1 << 20);
  std::printf(
      "unpack of 256 MiB (package %.1f MiB): ours %.3f s, python3 zlib %.3f s, ratio %.2f (target <= 1.20)\n",
      package_mib, unpack.seconds, python.seconds, unpack.seconds / python.seconds);
  // For example, a 100 MiB package and a 392 MiB peak give 392 / (100 + 256) = 1.10.
  std::printf(
      "peak memory of unpack: %.1f MiB = %.2f x (package + output) (target <= 1.20); python3 %.1f MiB\n",
      unpack.peak_kib / 1024.0, unpack.peak_kib / 1024.0 / (package_mib + 256.0), python.peak_kib / 1024.0);
  fs::remove_all(work);
  return 0;
}
