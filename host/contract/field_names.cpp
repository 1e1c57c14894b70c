#include "host/contract/field_names.h"

#include <algorithm>

namespace playdock::host {
namespace {

// A URL's scheme: a letter, then letters, digits, "+", "-" or ".".
bool IsScheme(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return !text.empty() && letter(text.front()) && std::ranges::all_of(text, [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::string FrameKey(std::string_view origin_and_path) {
  std::string key;
  for (const char c : origin_and_path) {
    switch (c) {
      case '%':
        key += "%25";
        break;
      case '#':
        key += "%23";
        break;
      case '=':
        key += "%3D";
        break;
      default:
        key += c;
    }
  }
  return key;
}

std::string QualifiedFieldName(std::string_view frame, std::string_view name) {
  if (frame.empty()) {
    return std::string(name);
  }
  return std::string(frame) + "#" + std::string(name);
}

FieldAddress SplitFieldName(std::string_view qualified) {
  const auto scheme_end = qualified.find("://");
  const auto hash = qualified.find('#');
  if (scheme_end == std::string_view::npos || hash == std::string_view::npos || hash < scheme_end ||
      !IsScheme(qualified.substr(0, scheme_end)) ||
      qualified.substr(0, hash).find('=') != std::string_view::npos) {
    return {"", std::string(qualified)};
  }
  return {std::string(qualified.substr(0, hash)), std::string(qualified.substr(hash + 1))};
}

std::string FrameHost(std::string_view frame) {
  const auto scheme_end = frame.find("://");
  if (scheme_end == std::string_view::npos) {
    return std::string(frame);
  }
  const std::string_view rest = frame.substr(scheme_end + 3);
  return std::string(rest.substr(0, rest.find('/')));
}

}  // namespace playdock::host
