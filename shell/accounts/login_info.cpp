/*
 * Writes account fields as lines of text and reads them back into name and value pairs. Reading
 * first cuts the text into lines, then looks up each line's name among all lines.
 */
#include "shell/accounts/login_info.h"

#include "platform/text.h"

namespace playdock::shell {

std::string JoinLoginInfo(const std::vector<LoginField>& fields) {
  std::string info;
  for (const auto& [name, value] : fields) {
    if (!info.empty()) {
      info += '\r';
    }
    info += name;
    info += '=';
    info += value;
  }
  return info;
}

std::vector<LoginField> LoginFields(const std::string& login_info) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < login_info.size(); ++i) {
    const char c = login_info[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF counts as one break; otherwise an empty line would appear between two fields.
      if (c == '\r' && i + 1 < login_info.size() && login_info[i + 1] == '\n') {
        ++i;
      }
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  std::vector<LoginField> fields;
  // "user=bob" alone therefore gives no fields, with or without a line break after it.
  if (lines.size() < 2) {
    return fields;
  }
  auto name_of = [](const std::string& text) { return text.substr(0, text.find('=')); };
  for (const auto& current : lines) {
    const std::string name = name_of(current);
    for (const auto& first : lines) {
      // For "a=1", "A=2" the result is a with 1 and A with 1: the name keeps its own spelling, the
      // value comes from the first match.
      if (platform::EqualsIgnoringAsciiCase(name_of(first), name)) {
        const auto equals = first.find('=');
        // Cut at the first "=", so "k=a=b" has the value "a=b"; a line without one has an empty
        // value.
        fields.emplace_back(name, equals == std::string::npos ? std::string() : first.substr(equals + 1));
        break;
      }
    }
  }
  return fields;
}

}  // namespace playdock::shell
