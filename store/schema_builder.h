#pragma once

#include <filesystem>
#include <vector>

namespace playdock::store {

// Makes a new database file from SQL scripts (the schema and the delivered rows). The programs never
// create or alter a schema; this serves the build, which delivers the file, and the tests.
// An existing file at `target` is replaced. Throws DatabaseError or std::runtime_error.
void BuildDatabase(const std::filesystem::path& target, const std::vector<std::filesystem::path>& scripts);
// The delivered database as the build makes it (its scripts are built into the programs), for a start
// whose database is damaged beyond its backups: the rows that still read are carried into it.
void BuildDeliveredDatabase(const std::filesystem::path& target);

}  // namespace playdock::store
