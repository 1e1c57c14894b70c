#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace playdock::shell {

// The entries of a "VelkorCache" folder that exit deletes: the anonymous profiles, whose names contain
// "AppTemp" (in that case), except a folder that a saved account uses. `used_by_account` gets the folder
// as it is stored ("VelkorCache\\name").
std::vector<std::filesystem::path> AnonymousProfileFolders(
    const std::filesystem::path& cache_root, const std::function<bool(const std::string&)>& used_by_account);

// The scratch data of a run: the anonymous profiles below both "VelkorCache" folders (the scratch
// folder's, which is the program folder of a portable program, and the profile root's), the thumbnails in
// "WebImage/" and the page pictures in "Temp/". Account profiles stay. Nothing is reported: what cannot be
// deleted stays.
void DeleteScratchData(const std::filesystem::path& scratch_folder, const std::filesystem::path& profile_root,
                       const std::function<bool(const std::string&)>& used_by_account);

}  // namespace playdock::shell
