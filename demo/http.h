#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace playdock::demo {

// One request as the demo pages see it: everything already decoded.
struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> form;  // url-encoded POST body
  std::map<std::string, std::string> cookies;
  std::string body;
  std::string content_type;
  std::string base;  // "http://127.0.0.1:PORT", how this server is reached

  std::string Query(const std::string& key) const;
  std::string Form(const std::string& key) const;
  std::string Cookie(const std::string& name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  static Response Html(std::string body);
  static Response Bytes(std::string content_type, std::string body);
  static Response Error(int status, std::string_view text);
  static Response Redirect(const std::string& location);
};

// A whole HTML page in the demo site's look.
std::string Page(std::string_view title, std::string_view body, std::string_view head_extra = {});

// "a=b; c=d" as sent in the Cookie header.
std::map<std::string, std::string> ParseCookies(std::string_view header);

}  // namespace playdock::demo
