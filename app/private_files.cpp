#include "app/private_files.h"

#include <sys/stat.h>

#include "host/contract/picture_folders.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "store/data_module.h"

namespace playdock::app {
namespace {

bool OthersMayEnter(const std::filesystem::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 077) != 0;
}

void TightenTree(const std::filesystem::path& top) {
  if (OthersMayEnter(top)) {
    platform::MakePrivate(top);
  }
}

}  // namespace

void MakeUserFilesPrivate(const platform::DataLayout& layout, const std::filesystem::path& database) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    platform::MakePrivate(database.string() + suffix);
  }
  for (const char* folder :
       {host::kPagePictureFolder, host::kThumbnailFolder, host::kCellPictureFolder, "VelkorCache"}) {
    TightenTree(layout.scratch_folder / folder);
  }
  if (!layout.portable) {
    TightenTree(layout.scratch_folder);
  }
  TightenTree(platform::ConfigFolder());
  TightenTree(platform::DataFolder());  // the profile root with every account's folder, and the favourites
}

}  // namespace playdock::app
