#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace playdock::updater {

class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called when a transfer begins (expected bytes, or -1 when unknown) and as bytes arrive.
struct FetchProgress {
  std::function<void(std::int64_t expected)> begin;
  std::function<void(std::int64_t received)> work;
};

// A response body as it came, with the character set its server declared (empty when none).
struct HttpResponse {
  std::string body;
  std::string charset;
};

// The body as UTF-8 text, converted from the declared character set (none declared: taken as UTF-8).
// Throws FetchError when the body is not text of that set or the set is unknown.
std::string BodyText(const HttpResponse& response);

// GET of one resource, without cookies, as the updater's HTTP clients send it. The thread's main loop is
// served while the transfer runs, so the window stays responsive. An error status, no connection or a
// read time-out (when `read_timeout_seconds` is not 0) raise FetchError.
HttpResponse HttpGet(const std::string& url, unsigned read_timeout_seconds,
                     const FetchProgress& progress = {});

}  // namespace playdock::updater
