#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace playdock::testing {

// A proxy on a loopback port that records what it carries: an HTTP proxy (requests in absolute form and
// CONNECT tunnels) or a SOCKS5 one. Each request line that passes through it, tunnels included, is kept,
// so a test can tell which requests took this route. It runs on threads of its own, so that the test's
// main loop can serve pages meanwhile.
class RecordingProxy {
 public:
  enum class Kind { kHttp, kSocks5 };
  // With a user, an HTTP proxy asks for Basic credentials and refuses requests without them (407); a
  // SOCKS5 one takes only its user-and-password method with these.
  explicit RecordingProxy(Kind kind, std::string user = {}, std::string password = {});
  ~RecordingProxy();
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:PORT" or "socks5://127.0.0.1:PORT".
  std::string Uri() const;
  // The request lines carried so far ("GET http://127.0.0.1:1/a?b HTTP/1.1", "GET /socket HTTP/1.1"), and
  // the targets of its tunnels ("127.0.0.1:1").
  std::vector<std::string> Lines() const;
  std::vector<std::string> Tunnels() const;
  // Requests refused for want of credentials.
  int Refused() const { return refused_; }
  // Stops answering: the port is closed and every open connection is cut.
  void Stop();

 private:
  void Accept();
  void Serve(int client);
  bool Authorized(const std::string& head) const;
  void Record(const std::string& bytes, std::string& carry);

  Kind kind_;
  std::string user_;
  std::string password_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> refused_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> tunnels_;
  std::vector<int> open_;  // sockets to cut on Stop
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

}  // namespace playdock::testing
