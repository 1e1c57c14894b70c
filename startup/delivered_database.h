#pragma once

#include <filesystem>

namespace playdock::startup {

// An installed program folder holds the delivered database as a template, which every install may replace;
// the database the user's accounts and history live in is made from it at the first start, and no install
// ever writes over that one.
inline constexpr const char* kDatabaseTemplateName = "MultOpenApp.dat.template";

// Makes `database` from the template in `program_folder` when there is no database yet, readable by this
// user alone. An existing database, or a folder without a template (a build's program folder, which holds
// the database itself), is left as it is. False when a missing database could not be made.
bool PutDeliveredDatabaseInPlace(const std::filesystem::path& program_folder,
                                 const std::filesystem::path& database);

}  // namespace playdock::startup
