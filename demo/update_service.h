#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "demo/http.h"
#include "demo/signer.h"

namespace playdock::demo {

// The update server: a manifest of the files of a program folder (so a fresh build counts as up to
// date), its signature, one package per file, and the catalogue document with its signature.
class UpdateService {
 public:
  UpdateService(std::filesystem::path app_folder, std::string version, std::string signing_seed_hex);

  std::optional<Response> Handle(const Request& request);

  const Ed25519Signer& Signer() const { return signer_; }

  // Package format: the unpacked length as a signed 32-bit little-endian number, then one zlib stream.
  static std::string MakePackage(const std::string& content);

 private:
  struct Offered {
    std::string name;
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
  };
  struct Cached {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::string md5;
    std::optional<std::string> package;
  };

  std::map<std::string, Offered> OfferedFiles() const;
  Cached& Cache(const Offered& file);
  std::string Manifest();

  std::filesystem::path app_folder_;
  std::string version_;
  Ed25519Signer signer_;
  std::map<std::string, Cached> cache_;
};

}  // namespace playdock::demo
