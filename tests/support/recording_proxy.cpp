/*
 * Accepts loopback clients on one thread and gives each connection a worker, which does the HTTP
 * or SOCKS5 handshake, connects upstream and copies bytes both ways until a side ends. Client
 * bytes pass through Record, which picks out request lines; server bytes are only forwarded.
 * mutex_ guards the recorded lines, the tunnels and the list of open sockets, which Stop shuts
 * down to wake the threads blocked on them.
 */
#include "tests/support/recording_proxy.h"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

namespace playdock::testing {
namespace {

// send may take only part of the data, so it repeats until all is gone. MSG_NOSIGNAL turns a
// closed peer into a failed return; without it SIGPIPE could end the whole test process.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) {
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

// TCP may deliver a handshake field in pieces, so this reads until `size` bytes are there. False
// means the peer closed or failed first; a size of 0 succeeds without touching the socket.
bool ReadExactly(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = recv(fd, data, size, 0);
    if (got <= 0) {
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Reads up to the end of the first request head; what came after it stays in `rest`.
std::optional<std::string> ReadHead(int fd, std::string& rest) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // The size is checked before the new bytes are added, so a head can pass 65536 by at most one
    // buffer before it is given up.
    if (got <= 0 || head.size() > 65536) {
      return std::nullopt;
    }
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // The 4 keeps the blank line in the head: "GET / HTTP/1.1\r\n\r\nabc" gives a head of 18 bytes
  // and a rest of "abc".
  const auto end = head.find("\r\n\r\n") + 4;
  rest = head.substr(end);
  head.resize(end);
  return head;
}

int ConnectTo(const std::string& host, std::uint16_t port) {
  // Every server of the tests is on loopback; anything else is refused rather than reached.
  if (host != "127.0.0.1" && host != "localhost") {
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Neither accepted name is resolved; both lead to the IPv4 loopback address.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::pair<std::string, std::uint16_t> HostAndPort(const std::string& text, std::uint16_t fallback) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) {
    return {text, fallback};
  }
  return {text.substr(0, colon), static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)))};
}

}  // namespace

RecordingProxy::RecordingProxy(Kind kind, std::string user, std::string password)
    : kind_(kind), user_(std::move(user)), password_(std::move(password)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at zero, so the kernel picks a free one at bind and getsockname reads it
  // back.
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    throw std::runtime_error("the recording proxy cannot listen");
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the listener is ready and port_ is set, because Accept uses the members at
  // once.
  acceptor_ = std::thread([this] { Accept(); });
}

RecordingProxy::~RecordingProxy() {
  Stop();
  // The acceptor is joined first because it alone adds workers; after that workers_ can be walked
  // without the lock.
  acceptor_.join();
  for (auto& worker : workers_) {
    worker.join();
  }
}

std::string RecordingProxy::Uri() const {
  return std::string(kind_ == Kind::kHttp ? "http" : "socks5") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> RecordingProxy::Lines() const {
  const std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> RecordingProxy::Tunnels() const {
  const std::lock_guard lock(mutex_);
  return tunnels_;
}

void RecordingProxy::Stop() {
  // Only the first call does the work, so a test may call Stop itself before the destructor does.
  if (stopping_.exchange(true)) {
    return;
  }
  // Sockets are shut down here, not closed: that wakes a blocked accept or recv, while the thread
  // using the descriptor still closes it. Closing here could let the number be reused under that
  // thread.
  shutdown(listener_, SHUT_RDWR);
  const std::lock_guard lock(mutex_);
  for (const int fd : open_) {
    shutdown(fd, SHUT_RDWR);
  }
}

void RecordingProxy::Accept() {
  for (;;) {
    const int client = accept(listener_, nullptr, nullptr);
    // Once Stop has run, accept fails or hands over a late client, which is closed unserved.
    if (client < 0 || stopping_) {
      if (client >= 0) {
        close(client);
      }
      break;
    }
    // The lock is held until the worker is stored, so the socket is listed in open_ before Serve
    // can take the lock to remove it.
    const std::lock_guard lock(mutex_);
    open_.push_back(client);
    workers_.emplace_back([this, client] { Serve(client); });
  }
  close(listener_);
}

bool RecordingProxy::Authorized(const std::string& head) const {
  if (user_.empty()) {
    return true;
  }
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>((user_ + ":" + password_).data()),
                                   user_.size() + 1 + password_.size());
  const std::string credentials = encoded;
  g_free(encoded);
  // The header's name in any letter case, the credentials as they were sent.
  gchar* lower = g_ascii_strdown(head.c_str(), -1);
  const std::string folded = lower;
  g_free(lower);
  // Lowering ASCII letters keeps the length, so a position found in the folded copy also fits the
  // original head. The credentials are compared there because Base64 is case-sensitive: "u:p" must
  // arrive as "dTpw".
  constexpr std::string_view kHeader = "proxy-authorization: basic ";
  const auto at = folded.find(kHeader);
  return at != std::string::npos && head.compare(at + kHeader.size(), credentials.size(), credentials) == 0;
}

// `carry` keeps the unfinished last line between calls, so a request line split over two reads is
// still found: "GET /a HT" and then "TP/1.1\r\n" record one line. CONNECT is not among the
// methods, as tunnels are listed separately. Inside a tunnel only unencrypted requests can match.
void RecordingProxy::Record(const std::string& bytes, std::string& carry) {
  // Request lines are found in what the client sends: the start of every request, tunnels included.
  static const std::regex request(R"(^(GET|POST|HEAD|PUT|OPTIONS) \S+ HTTP/1\.[01]$)");
  carry += bytes;
  std::size_t start = 0;
  for (auto end = carry.find("\r\n"); end != std::string::npos; end = carry.find("\r\n", start)) {
    const std::string line = carry.substr(start, end - start);
    if (std::regex_match(line, request)) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
    }
    start = end + 2;
  }
  carry.erase(0, start);
  if (carry.size() > 8192) {
    carry.clear();  // a body, not a line
  }
}

// Runs on the connection's worker thread and owns `client`: each early return closes it. Both
// handshakes end with `upstream` connected, and `pending` holds what must be sent there before the
// copying starts.
void RecordingProxy::Serve(int client) {
  int upstream = -1;
  std::string pending;  // client bytes for upstream, read with the head
  std::string carry;
  if (kind_ == Kind::kSocks5) {
    unsigned char hello[2];
    // A SOCKS5 greeting is the version, the number of methods offered and then one byte for each
    // method.
    if (!ReadExactly(client, hello, 2) || hello[0] != 5) {
      close(client);
      return;
    }
    std::vector<unsigned char> methods(hello[1]);
    ReadExactly(client, methods.data(), methods.size());
    // With a user, only the user-and-password method (2) is taken, and only with the right ones.
    const unsigned char method = user_.empty() ? 0 : 2;
    const bool offered = std::ranges::find(methods, method) != methods.end();
    // 0xFF tells the client that none of its methods is accepted.
    const unsigned char choice[2] = {5, static_cast<unsigned char>(offered ? method : 0xFF)};
    if (!SendAll(client, reinterpret_cast<const char*>(choice), 2) || !offered) {
      ++refused_;
      close(client);
      return;
    }
    if (method == 2) {
      // The login is a version byte, the user's length and text, then the password's length and
      // text. A short read leaves `read` false, so it counts as a wrong login.
      unsigned char version_and_size[2];
      std::string user;
      std::string password;
      unsigned char size = 0;
      bool read = ReadExactly(client, version_and_size, 2);
      user.resize(version_and_size[1]);
      read = read && ReadExactly(client, reinterpret_cast<unsigned char*>(user.data()), user.size()) &&
             ReadExactly(client, &size, 1);
      password.resize(size);
      read = read && ReadExactly(client, reinterpret_cast<unsigned char*>(password.data()), password.size());
      const bool known = read && user == user_ && password == password_;
      // Zero means success; another value refuses the login.
      const unsigned char verdict[2] = {1, static_cast<unsigned char>(known ? 0 : 1)};
      SendAll(client, reinterpret_cast<const char*>(verdict), 2);
      if (!known) {
        ++refused_;
        close(client);
        return;
      }
    }
    unsigned char ask[4];
    // The four bytes are version, command, a reserved byte and address type. Only command 1,
    // connect, is served.
    if (!ReadExactly(client, ask, 4) || ask[1] != 1) {
      close(client);
      return;
    }
    std::string host;
    // Type 1 is a four-byte IPv4 address, type 3 a name with its length in front. Another type
    // leaves the host empty, which ConnectTo refuses.
    if (ask[3] == 1) {
      unsigned char ip[4];
      ReadExactly(client, ip, 4);
      host = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
             std::to_string(ip[3]);
    } else if (ask[3] == 3) {
      unsigned char size = 0;
      ReadExactly(client, &size, 1);
      host.resize(size);
      ReadExactly(client, reinterpret_cast<unsigned char*>(host.data()), size);
    }
    unsigned char port_bytes[2];
    ReadExactly(client, port_bytes, 2);
    // The port comes high byte first: 0x1F and 0x90 give 31 * 256 + 144 = 8080.
    const auto port = static_cast<std::uint16_t>(port_bytes[0] << 8 | port_bytes[1]);
    upstream = ConnectTo(host, port);
    const unsigned char answer[10] = {
        5, static_cast<unsigned char>(upstream < 0 ? 5 : 0), 0, 1, 127, 0, 0, 1, 0, 0};
    SendAll(client, reinterpret_cast<const char*>(answer), sizeof answer);
    if (upstream < 0) {
      close(client);
      return;
    }
    const std::lock_guard lock(mutex_);
    tunnels_.push_back(host + ":" + std::to_string(port));
  } else {
    const auto head = ReadHead(client, pending);
    if (!head) {
      close(client);
      return;
    }
    if (!Authorized(*head)) {
      ++refused_;
      SendAll(client,
              "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
              "Content-Length: 0\r\nConnection: close\r\n\r\n");
      close(client);
      return;
    }
    const std::string first = head->substr(0, head->find("\r\n"));
    if (first.starts_with("CONNECT ")) {
      const std::string target = first.substr(8, first.find(' ', 8) - 8);
      const auto [host, port] = HostAndPort(target, 443);
      upstream = ConnectTo(host, port);
      SendAll(client, upstream < 0 ? "HTTP/1.1 502 Bad Gateway\r\n\r\n"
                                   : "HTTP/1.1 200 Connection established\r\n\r\n");
      if (upstream < 0) {
        close(client);
        return;
      }
      const std::lock_guard lock(mutex_);
      tunnels_.push_back(target);
    } else {
      // "GET http://host:port/path HTTP/1.1": the server takes the absolute form as it is.
      static const std::regex absolute(R"(^\S+ (?:http|ws)://([^/ ]+)\S* HTTP/1\.[01]$)");
      std::smatch match;
      if (!std::regex_match(first, match, absolute)) {
        close(client);
        return;
      }
      const auto [host, port] = HostAndPort(match[1].str(), 80);
      upstream = ConnectTo(host, port);
      if (upstream < 0) {
        SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        close(client);
        return;
      }
      // The head was read off the socket, so it goes back in front of any body bytes for Record
      // and the server to get. After a CONNECT the head stays out, and only early tunnel bytes are
      // pending.
      pending = *head + pending;
    }
  }
  {
    // From here Stop can cut the upstream side too.
    const std::lock_guard lock(mutex_);
    open_.push_back(upstream);
  }
  if (!pending.empty()) {
    Record(pending, carry);
    SendAll(upstream, pending);
  }
  pollfd both[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
  char buffer[16384];
  // The 200 ms timeout makes an idle connection look at stopping_ again.
  while (!stopping_ && poll(both, 2, 200) >= 0) {
    bool ended = false;
    for (int i = 0; i < 2 && !ended; ++i) {
      // Hang-ups and errors are also sent to recv, which reports the end after any bytes still
      // waiting have been read.
      if ((both[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      const ssize_t got = recv(both[i].fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ended = true;
        break;
      }
      if (i == 0) {
        Record(std::string(buffer, static_cast<std::size_t>(got)), carry);
      }
      // 1 - i is the other side. When one side ends, both are closed; there is no half-open state.
      ended = !SendAll(both[1 - i].fd, buffer, static_cast<std::size_t>(got));
    }
    if (ended) {
      break;
    }
  }
  // Removing and closing happen under one lock, so Stop cannot shut down a number that was closed
  // here and given to another socket.
  const std::lock_guard lock(mutex_);
  std::erase(open_, client);
  std::erase(open_, upstream);
  close(client);
  close(upstream);
}

}  // namespace playdock::testing
