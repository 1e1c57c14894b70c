/*
 * Answers requests under the upgrade folder with a manifest, a catalogue, their signatures and
 * compressed packages of the program's files. Handle picks the answer by the rest of the path. The
 * manifest and the packages both start from a fresh listing by OfferedFiles and go through Cache,
 * which avoids reading unchanged files again. Handle changes cache_ without a lock, so calls on
 * one service must not overlap.
 */
#include "demo/update_service.h"

#include <glib.h>
#include <zlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "demo/catalogue.h"

namespace playdock::demo {
namespace {

constexpr std::string_view kFolder = "/explorer/upgrade/";

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// GLib returns lower-case hexadecimal digits. The loop raises only a to f, so "3fa" becomes "3FA".
std::string UpperMd5(const std::string& content) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(content.data()),
                                              content.size());
  std::string text(digest);
  g_free(digest);
  for (char& c : text) {
    c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  }
  return text;
}

}  // namespace

UpdateService::UpdateService(std::filesystem::path app_folder, std::string version,
                             std::string signing_seed_hex)
    : app_folder_(std::move(app_folder)), version_(std::move(version)), signer_(signing_seed_hex) {}

std::string UpdateService::MakePackage(const std::string& content) {
  // The length field is a signed 32-bit number, and 0x7FFFFFFF is the largest it can hold.
  if (content.size() > 0x7FFFFFFFu) {
    throw std::length_error("a package holds at most 2 GiB");
  }
  // compressBound gives the worst case, so the buffer is large enough for any content. compress2
  // then replaces bound with the real size, to which the package is cut at the end.
  uLongf bound = compressBound(static_cast<uLong>(content.size()));
  std::string package(4 + bound, '\0');
  const auto length = static_cast<std::uint32_t>(content.size());
  // Lowest byte first: a length of 300, which is 0x12C, is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) {
    package[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  if (compress2(reinterpret_cast<Bytef*>(package.data() + 4), &bound,
                reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()),
                6) != Z_OK) {
    throw std::runtime_error("compression failed");
  }
  package.resize(4 + bound);
  return package;
}

// The program's own files: regular files at the top of the folder, but never the user's database.
std::map<std::string, UpdateService::Offered> UpdateService::OfferedFiles() const {
  std::map<std::string, Offered> files;
  std::error_code error;
  // With the error argument, a folder that cannot be opened gives an empty listing instead of an
  // exception, and the manifest then names no files.
  for (const auto& entry : std::filesystem::directory_iterator(app_folder_, error)) {
    const std::string name = entry.path().filename().string();
    // The size limit is the one MakePackage enforces, so a file listed here is not too long to
    // pack.
    if (!entry.is_regular_file() || name.empty() || name.front() == '.' || name == "MultOpenApp.dat" ||
        entry.file_size() > 0x7FFFFFFFu) {
      continue;
    }
    files[name] = {name, entry.path(), entry.file_size(), entry.last_write_time()};
  }
  return files;
}

UpdateService::Cached& UpdateService::Cache(const Offered& file) {
  Cached& cached = cache_[file.name];
  // A changed size or time replaces the whole entry, which also discards the old package. An empty
  // file has an empty md5 and so is read anew on each call. The returned reference stays valid
  // when other entries are added, as std::map does not move its elements.
  if (cached.md5.empty() || cached.size != file.size || cached.modified != file.modified) {
    const std::string content = ReadWhole(file.path);
    cached = {file.size, file.modified, content.empty() ? std::string() : UpperMd5(content), std::nullopt};
  }
  return cached;
}

std::string UpdateService::Manifest() {
  // The ordered type keeps insertion order, so the version and serial come first and unchanged
  // files give the same text each time, which the separately requested signature relies on.
  nlohmann::ordered_json manifest = {{"mainver", version_}, {"serial", kDocumentSerial}};
  std::set<std::string> members;
  for (const auto& [name, file] : OfferedFiles()) {
    // "name" + "ext" makes the file name; split at the extension where that keeps members unique.
    std::string member = name;
    std::string extension;
    // Files arrive sorted by name. With "app.dll" and "app.exe", the first becomes "app" plus
    // ".dll"; "app" is then taken, so the second stays "app.exe" with an empty extension.
    if (const auto dot = name.rfind('.');
        dot != std::string::npos && dot > 0 && !members.contains(name.substr(0, dot))) {
      member = name.substr(0, dot);
      extension = name.substr(dot);
    }
    members.insert(member);
    manifest[member] = {{"ext", extension}, {"md5", Cache(file).md5}, {"run", false}};
  }
  return manifest.dump(1, '\t');
}

std::optional<Response> UpdateService::Handle(const Request& request) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (request.path.rfind(kFolder, 0) != 0) {
    return std::nullopt;
  }
  const std::string resource = request.path.substr(kFolder.size());
  if (resource == "upgrade.html") {
    return Response::Html(Manifest());
  }
  if (resource == "upgrade.html.sig") {
    // The manifest is built again for signing, so the signature fits an upgrade.html fetched
    // earlier only while the offered files stay unchanged.
    return Response::Bytes("text/plain; charset=us-ascii", signer_.SignHex(Manifest()));
  }
  if (resource == "upgradedata.html") {
    return Response::Html(CatalogueDocument(request.base));
  }
  if (resource == "upgradedata.html.sig") {
    return Response::Bytes("text/plain; charset=us-ascii", signer_.SignHex(CatalogueDocument(request.base)));
  }
  if (resource.size() > 4 && resource.ends_with(".zip")) {
    // Only names of offered files are served; anything else, "../" included, is simply not there.
    const auto files = OfferedFiles();
    // The package name is the full file name plus ".zip": "app.exe.zip" looks up "app.exe", not
    // the shortened manifest member.
    const auto found = files.find(resource.substr(0, resource.size() - 4));
    if (found == files.end()) {
      return Response::Error(404, "no such package");
    }
    Cached& cached = Cache(found->second);
    // Packing waits until a file is first requested. Later requests reuse the result until Cache
    // notices a change.
    if (!cached.package) {
      cached.package = MakePackage(ReadWhole(found->second.path));
    }
    return Response::Bytes("application/octet-stream", *cached.package);
  }
  // An unknown name in the folder yields no response at all, leaving the path to the caller,
  // whereas an unknown package gets a 404 above.
  return std::nullopt;
}

}  // namespace playdock::demo
