#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/processes.h"

namespace playdock::testing {

// The built demo site as a child process on a free loopback port, ended with the object.
class DemoSiteProcess {
 public:
  explicit DemoSiteProcess(const std::filesystem::path& app_folder = {});
  ~DemoSiteProcess();
  DemoSiteProcess(const DemoSiteProcess&) = delete;
  DemoSiteProcess& operator=(const DemoSiteProcess&) = delete;

  const std::string& Base() const { return base_; }  // "http://127.0.0.1:PORT" without the slash
  std::uint16_t Port() const { return port_; }
  platform::ChildProcess& Process() { return process_; }

  // Sends SIGTERM and returns the exit code.
  int Terminate();

 private:
  static platform::ChildProcess Start(const std::filesystem::path& app_folder, int& read_end);
  int read_end_ = -1;
  platform::ChildProcess process_;
  std::string base_;
  std::uint16_t port_ = 0;
  bool ended_ = false;
};

// A fixture whose tests share one demo site, started for the suite and ended after it.
template <typename Fixture>
class WithDemoSite : public Fixture {
 protected:
  static void SetUpTestSuite() { site_ = std::make_unique<DemoSiteProcess>(); }
  static void TearDownTestSuite() { site_.reset(); }
  static DemoSiteProcess& Site() { return *site_; }

 private:
  static inline std::unique_ptr<DemoSiteProcess> site_;
};

}  // namespace playdock::testing
