#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace playdock::shell {

// Starts a program in the shell's current folder and waits for it to end; its exit code. When it cannot be
// started, the system's text is shown under "Yipes!" and the result is -1.
int RunAndWait(const std::vector<std::string>& argv);

// Runs the updater with the shell's version and waits for it. False when the updater is missing: the user
// has been told to reinstall, and the shell must end.
bool actAppUpgradeExecute(const std::filesystem::path& program_folder, const std::string& version);

}  // namespace playdock::shell
