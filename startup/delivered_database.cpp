#include "startup/delivered_database.h"

#include <fstream>
#include <sstream>

#include "platform/file_ops.h"

namespace playdock::startup {

bool PutDeliveredDatabaseInPlace(const std::filesystem::path& program_folder,
                                 const std::filesystem::path& database) {
  std::error_code error;
  const std::filesystem::path delivered = program_folder / kDatabaseTemplateName;
  if (std::filesystem::exists(database, error) || !std::filesystem::exists(delivered, error)) {
    return true;
  }
  std::ifstream in(delivered, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in) {
    return false;
  }
  try {
    // Whole or not at all: a half-copied database would be taken for the user's own at the next start.
    platform::ReplaceFileDurably(database, content.str());
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

}  // namespace playdock::startup
