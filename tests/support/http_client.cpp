/*
 * Makes blocking HTTP requests for tests. HttpGet and HttpPost both go through Send, which builds
 * a session and a message of its own, waits for the whole body and copies status, body and headers
 * into an HttpResult. RawExchange bypasses libsoup and uses a plain loopback socket, so a test can
 * send bytes that are not valid HTTP.
 */
#include "tests/support/http_client.h"

#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace playdock::testing {
namespace {

HttpResult Send(const char* method, const std::string& url, const std::string* content_type,
                const std::string* body, const std::vector<std::pair<std::string, std::string>>& headers) {
  SoupSession* session = soup_session_new_with_options("timeout", 30, nullptr);
  SoupMessage* message = soup_message_new(method, url.c_str());
  if (message == nullptr) {
    g_object_unref(session);
    throw std::runtime_error("bad address " + url);
  }
  // A 302 is returned with its Location header instead of being followed.
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* request_headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : headers) {
    soup_message_headers_replace(request_headers, name.c_str(), value.c_str());
  }
  // content_type is read only when there is a body, so the two must be passed together.
  if (body != nullptr) {
    GBytes* bytes = g_bytes_new(body->data(), body->size());
    soup_message_set_request_body_from_bytes(message, content_type->c_str(), bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* response = soup_session_send_and_read(session, message, nullptr, &error);
  // Only a failed exchange throws; a 404 or 500 is an answer and is returned as a result.
  if (response == nullptr) {
    const std::string text = error != nullptr ? error->message : "no answer";
    g_clear_error(&error);
    g_object_unref(message);
    g_object_unref(session);
    throw std::runtime_error(url + ": " + text);
  }
  HttpResult result;
  result.status = static_cast<int>(soup_message_get_status(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(response, &size));
  // An empty GBytes may hand out a null pointer, which must not reach assign.
  result.body.assign(data != nullptr ? data : "", size);
  SoupMessageHeadersIter iter;
  const char* name = nullptr;
  const char* value = nullptr;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The multimap keeps repeated headers, such as several Set-Cookie lines, as separate entries.
    result.headers.emplace(lower, value);
  }
  g_bytes_unref(response);
  g_object_unref(message);
  g_object_unref(session);
  return result;
}

}  // namespace

// The name must already be in lower case, as Send stores it. An absent header and an empty one
// both give an empty string.
std::string HttpResult::Header(const std::string& lower_case_name) const {
  const auto it = headers.find(lower_case_name);
  return it == headers.end() ? std::string() : it->second;
}

HttpResult HttpGet(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers) {
  return Send("GET", url, nullptr, nullptr, headers);
}

HttpResult HttpPost(const std::string& url, const std::string& content_type, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
  return Send("POST", url, &content_type, &body, headers);
}

// The timeout restarts with each poll, so it limits silence and not the whole exchange: a peer
// sending one byte a second can hold a 5000 ms call open.
std::string RawExchange(std::uint16_t port, const std::string& bytes, int timeout_ms) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, so the loop resumes at the offset. MSG_NOSIGNAL turns
    // a write to a closed connection into an error instead of a SIGPIPE, which would end the test
    // process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  pollfd poll_fd{fd, POLLIN, 0};
  while (poll(&poll_fd, 1, timeout_ms) > 0) {
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer;
}

}  // namespace playdock::testing
