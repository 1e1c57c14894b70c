#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _SoupServer SoupServer;

namespace playdock::testing {

// A web server inside the test process (on its main context, port 0) that records every request and
// answers each with a small page titled after the path.
class RecordingServer {
 public:
  struct Seen {
    std::string method;
    std::string path;
    std::string content_type;
    std::string body;
  };

  RecordingServer();
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::vector<Seen>& Requests() const { return seen_; }

 private:
  SoupServer* server_ = nullptr;
  std::uint16_t port_ = 0;
  std::vector<Seen> seen_;
};

}  // namespace playdock::testing
