#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "demo/http.h"

namespace playdock::demo {

struct DemoSiteOptions {
  std::uint16_t port = 0;            // 0: any free port
  std::filesystem::path app_folder;  // whose files the update server offers
  std::string version;               // the manifest's "mainver"
  std::string signing_seed_hex;      // the manifest's signing key
  std::size_t max_request_body = 1 << 20;
};

// Fills the form of a url-encoded POST body, as the server decodes it before Answer.
void DecodeForm(Request& request);

// The stand-in for the maker's web servers, listening on 127.0.0.1 in the thread-default main context.
class DemoSite {
 public:
  // Throws std::runtime_error when it cannot listen.
  explicit DemoSite(DemoSiteOptions options);
  ~DemoSite();
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  std::uint16_t Port() const;
  std::string BaseAddress() const;  // "http://127.0.0.1:PORT"
  std::string PublicKeyHex() const;

  // Answers one request; the server calls this for every request it reads.
  Response Answer(const Request& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace playdock::demo
