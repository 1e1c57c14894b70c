#pragma once

#include <filesystem>

namespace playdock::testing {

// A real database file made from the project's data/ scripts, as the build delivers it.
std::filesystem::path MakeDeliveredDatabase(const std::filesystem::path& folder);

// The same tables and view without the delivered rows.
std::filesystem::path MakeEmptyDatabase(const std::filesystem::path& folder);

}  // namespace playdock::testing
