/*
 * Turns raw request text into lookups and builds the responses that the demo pages return. The
 * Request getters share one map lookup, and the static Response functions start from the struct's
 * defaults and change only what differs. Error wraps its escaped text with Page, which supplies
 * the common HTML shell.
 */
#include "demo/http.h"

#include "platform/text.h"

namespace playdock::demo {
namespace {

// A missing key and a key with an empty value look the same to the caller: both give "".
std::string Find(const std::map<std::string, std::string>& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string Request::Query(const std::string& key) const { return Find(query, key); }
std::string Request::Form(const std::string& key) const { return Find(form, key); }
std::string Request::Cookie(const std::string& name) const { return Find(cookies, name); }

Response Response::Html(std::string body) {
  Response response;
  response.body = std::move(body);
  return response;
}

Response Response::Bytes(std::string content_type, std::string body) {
  Response response;
  response.content_type = std::move(content_type);
  response.body = std::move(body);
  return response;
}

Response Response::Error(int status, std::string_view text) {
  Response response;
  response.status = status;
  response.body = Page(std::to_string(status),
                       "<h1>" + std::to_string(status) + "</h1><p>" + platform::HtmlEscape(text) + "</p>");
  return response;
}

// Status 303 makes the browser fetch the location with GET, even when the request was a POST.
Response Response::Redirect(const std::string& location) {
  Response response;
  response.status = 303;
  response.headers.emplace_back("Location", location);
  return response;
}

std::map<std::string, std::string> ParseCookies(std::string_view header) {
  std::map<std::string, std::string> cookies;
  while (!header.empty()) {
    const auto end = header.find(';');
    // Without a further ';' end is npos, and substr then takes the whole rest. For "a=b; c=d" the
    // first pass takes "a=b" and leaves " c=d", whose leading space Trim removes.
    const std::string_view pair = Trim(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    const auto equals = pair.find('=');
    // Pieces without '=' or with nothing before it, such as "=x", are dropped, so no cookie has an
    // empty name.
    if (equals == std::string_view::npos || equals == 0) {
      continue;
    }
    // The split is at the first '=', so "t=a=b" gives "t" the value "a=b". As emplace does not
    // overwrite, the first of two cookies with the same name counts.
    cookies.emplace(std::string(Trim(pair.substr(0, equals))), std::string(Trim(pair.substr(equals + 1))));
  }
  return cookies;
}

// Only the title is escaped. The body and head_extra go in as markup, so callers must escape any
// outside text in them first.
std::string Page(std::string_view title, std::string_view body, std::string_view head_extra) {
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  page += platform::HtmlEscape(title);
  page += "</title>";
  page +=
      "<style>body{font-family:sans-serif;margin:16px;background:#f7f4ee;color:#222}"
      "a{color:#1a5fb4}h1{font-size:22px}.box{background:#fff;border:1px solid #ccc;padding:12px;margin:8px "
      "0}"
      "</style>";
  page += head_extra;  // after the defaults, so that a page's own style wins
  page += "</head><body>";
  page += body;
  page += "</body></html>\n";
  return page;
}

}  // namespace playdock::demo
