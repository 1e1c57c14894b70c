#include "platform/data_layout.h"

#include <unistd.h>

#include "platform/paths.h"

namespace playdock::platform {

DataLayout LayoutOf(const std::filesystem::path& program_folder) {
  std::error_code ignored;
  const bool packaged = std::filesystem::exists(program_folder / kPackagedMarker, ignored);
  if (!packaged && access(program_folder.c_str(), W_OK) == 0) {
    return {true, {}, program_folder};
  }
  return {false, DataFolder(), CacheFolder()};
}

const DataLayout& ProgramLayout() {
  static const DataLayout layout = LayoutOf(ProgramFolder());
  return layout;
}

}  // namespace playdock::platform
