/*
 * Starts programs for tests, watches them and ends them. A ProgramUser supplies the environment
 * that StartProgram hands to a child; WaitForExit and WaitUntil poll against a deadline, and Stop
 * or StopWithChildren kills and reaps what still runs. Other functions recognise hosts by what
 * /proc says of a shell's descendants, or start a process under a chosen number. StopWithChildren
 * needs a child that leads its own process group, as StartProgram arranges.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace playdock::testing {

ProgramUser::ProgramUser() {
  std::filesystem::create_directories(Home());
  std::filesystem::create_directories(RuntimeFolder());
  // create_directories leaves the mode to the umask; replacing it with 0700 keeps the runtime
  // folder to its owner alone.
  std::filesystem::permissions(RuntimeFolder(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

std::vector<std::string> ProgramUser::Prompts() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(PromptLog()));
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Builds the list in layers, the later ones winning: the test's own variables, then the private
// folders, then what Set added. Set can therefore override even HOME.
std::vector<std::string> ProgramUser::Environment() const {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Only the first equals sign separates, so "A=b=c" becomes A with the value "b=c".
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
      variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  variables["HOME"] = Home().string();
  variables["XDG_RUNTIME_DIR"] = RuntimeFolder().string();
  variables["XDG_CONFIG_HOME"] = (Home() / ".config").string();
  variables["XDG_DATA_HOME"] = (Home() / ".local/share").string();
  variables["XDG_CACHE_HOME"] = (Home() / ".cache").string();
  variables["PLAYDOCK_REGISTRY"] = Registry().string();
  variables["PLAYDOCK_PROMPT_LOG"] = PromptLog().string();
  for (const auto& [name, value] : extra_) {
    variables[name] = value;
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) {
    result.push_back(name + "=" + value);
  }
  return result;
}

std::filesystem::path BuiltProgram(const std::string& name) {
  return std::filesystem::path(PLAYDOCK_APP_DIR) / name;
}

platform::ChildProcess StartProgram(const ProgramUser& user, const std::filesystem::path& program,
                                    std::vector<std::string> arguments, const std::filesystem::path& cwd) {
  platform::SpawnOptions options;
  options.argv.push_back(program.string());
  for (auto& argument : arguments) {
    options.argv.push_back(std::move(argument));
  }
  options.working_directory = cwd;
  options.environment = user.Environment();
  // The group's number is then the child's pid, which StopWithChildren relies on to signal the
  // whole group.
  options.new_process_group = true;
  return platform::ChildProcess::Spawn(options);
}

std::optional<int> WaitForExit(platform::ChildProcess& child, std::chrono::milliseconds timeout) {
  std::optional<int> code;
  // The condition stores each TryWait result in code, so code holds the exit code on success and
  // stays empty on a timeout.
  WaitUntil([&] { return (code = child.TryWait()).has_value(); }, timeout);
  return code;
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout. It
// is tested again after every sleep, including one that passes the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void Stop(platform::ChildProcess& child) {
  if (!child.TryWait()) {
    kill(child.Pid(), SIGKILL);
  }
  child.Wait();
}

CapturedRun RunAndCapture(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  // Output goes to a file and not a pipe, so a program that prints a lot cannot block on a full
  // pipe while nobody reads.
  TempDir dir;
  const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  auto child = platform::ChildProcess::Spawn({.argv = argv, .descriptors = {{out, 1}}});
  ::close(out);
  CapturedRun run;
  run.exit_code = WaitForExit(child, timeout);
  if (!run.exit_code) {
    Stop(child);
  }
  // Read only after the child has ended; after a timeout this is what it had written until then.
  run.output = ReadFile(dir / "out");
  return run;
}

void StopWithChildren(platform::ChildProcess& child) {
  const pid_t group = child.Pid();
  // Everything the child started is in its group (or, once orphaned, adopted by this process, which
  // is the subreaper of its descendants): end the group until nothing of it is left, and reap.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Descendants are listed while the child still lives, since its death would give its children
  // another parent. This also reaches those that moved to another group.
  for (const pid_t pid : platform::Descendants(group)) {
    kill(pid, SIGKILL);
  }
  kill(-group, SIGKILL);
  child.Wait();
  while (std::chrono::steady_clock::now() < deadline) {
    // Killed members stay in the group as zombies until they are reaped, and kill with signal 0
    // would go on finding them. ESRCH below means that the group is empty.
    while (waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    if (kill(-group, 0) != 0 && errno == ESRCH) {
      return;
    }
    kill(-group, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "process group " << group << " could not be ended";
}

bool IsLockHeld(const std::filesystem::path& lock_file) {
  const int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  // A non-blocking attempt fails while another open of the file holds the lock. If it succeeds,
  // closing the descriptor releases the lock again. A file that cannot be opened counts as not
  // held.
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

namespace {

// The descendants of a shell whose command line holds `argument`.
std::vector<pid_t> StartedWith(pid_t shell, const std::string& argument) {
  std::vector<pid_t> found;
  for (const pid_t pid : platform::Descendants(shell)) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string command_line;  // the arguments, each ended by a zero byte
    std::getline(file, command_line);
    // The zero bytes on both sides make this match a whole argument and never the program name,
    // which has none before it. A process that has already gone yields an empty line and no match.
    if (command_line.find('\0' + argument + '\0') != std::string::npos) {
      found.push_back(pid);
    }
  }
  return found;
}

}  // namespace

std::set<pid_t> SpareHosts(pid_t shell) {
  const std::vector<pid_t> spares = StartedWith(shell, "-Spare");
  return {spares.begin(), spares.end()};
}

std::set<pid_t> BrowserHosts(pid_t shell) {
  std::set<pid_t> hosts;
  for (const pid_t pid : StartedWith(shell, "-Embedding")) {
    for (const pid_t engine : platform::Descendants(pid)) {
      std::ifstream comm("/proc/" + std::to_string(engine) + "/comm");
      std::string name;
      // The kernel cuts comm to 15 characters, hence the shortened name. One such process is
      // enough to count the host.
      if (std::getline(comm, name) && name.rfind("WebKitWebProces", 0) == 0) {
        hosts.insert(pid);
        break;
      }
    }
  }
  return hosts;
}

}  // namespace playdock::testing

namespace playdock::testing {

std::optional<platform::ChildProcess> StartWithNumber(pid_t pid, const std::vector<std::string>& argv) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    {
      std::ofstream last("/proc/sys/kernel/ns_last_pid");
      // For pid 5000 this writes 4999, so the next process started should get 5000. The flush
      // makes a refused write show up here, and the block closes the file before the spawn.
      if (!(last << (pid - 1) << std::flush)) {
        return std::nullopt;
      }
    }
    auto child = platform::ChildProcess::Spawn({.argv = argv});
    if (child.Pid() == pid) {
      return child;
    }
    // Another process of the machine took the number first: try again.
    platform::TerminateProcess(child.Pid());
    child.Wait();
  }
  return std::nullopt;
}

}  // namespace playdock::testing
