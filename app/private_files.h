#pragma once

#include <filesystem>

#include "platform/data_layout.h"

namespace playdock::app {

// What the program keeps of its user, made readable by that user alone: the database, the key store and
// login key, profile folders, page pictures, captures and favourites. New files are private anyway (every
// role starts with a private umask); this tightens what an earlier version, or another umask, left open.
// Each folder tree is walked only while its top still lets others in, so a start pays for it once.
void MakeUserFilesPrivate(const platform::DataLayout& layout, const std::filesystem::path& database);

}  // namespace playdock::app
