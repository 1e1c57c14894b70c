#pragma once

#include <cstdint>
#include <functional>
#include <map>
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
    std::string query;
    std::string content_type;
    std::string body;
    std::string cookie;         // the request's Cookie header
    std::string if_none_match;  // its If-None-Match header: a cached copy is being revalidated
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // added to the response's headers
  };

  RecordingServer();
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  // Answers `path` with this body (status and content type) instead of the page named after the request.
  void Serve(const std::string& path, std::string body, int status = 200,
             std::string content_type = "application/octet-stream") {
    served_[path] = [reply = Reply{status, std::move(body), std::move(content_type), {}}](const Seen&) {
      return reply;
    };
  }
  // Answers `path` with whatever `reply` makes of each request.
  void Respond(const std::string& path, std::function<Reply(const Seen&)> reply) {
    served_[path] = std::move(reply);
  }

  // Takes WebSocket connections at `path`; each is recorded as a request of method "WEBSOCKET" and
  // echoes what it is sent.
  void AcceptWebSockets(const std::string& path);

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::vector<Seen>& Requests() const { return seen_; }

 private:
  SoupServer* server_ = nullptr;
  std::uint16_t port_ = 0;
  std::vector<Seen> seen_;
  std::map<std::string, std::function<Reply(const Seen&)>> served_;
  std::vector<void*> sockets_;  // the open WebSocket connections
};

}  // namespace playdock::testing
