#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace playdock::testing {

struct HttpResult {
  int status = 0;
  std::string body;
  std::multimap<std::string, std::string> headers;  // names in lower case

  std::string Header(const std::string& lower_case_name) const;
};

// Plain HTTP requests for tests, without a cookie jar or redirects: what the server says is what the
// test sees. Throws std::runtime_error when there is no answer at all.
HttpResult HttpGet(const std::string& url,
                   const std::vector<std::pair<std::string, std::string>>& headers = {});
HttpResult HttpPost(const std::string& url, const std::string& content_type, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers = {});

// Sends raw bytes to 127.0.0.1:port and returns whatever comes back before the server closes the
// connection or the timeout passes.
std::string RawExchange(std::uint16_t port, const std::string& bytes, int timeout_ms = 5000);

}  // namespace playdock::testing
