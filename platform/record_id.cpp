/*
 * Asks libuuid for a new identifier and wraps its text in braces.
 */
#include "platform/record_id.h"

#include <uuid/uuid.h>

namespace playdock::platform {

std::string NewGuidText() {
  uuid_t raw;
  uuid_generate(raw);
  // 36 characters plus the terminating NUL.
  char text[37];
  uuid_unparse_upper(raw, text);
  std::string result;
  result.reserve(38);
  result.push_back('{');
  result.append(text);
  result.push_back('}');
  return result;
}

}  // namespace playdock::platform
