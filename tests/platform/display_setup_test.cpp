// The toolkit is told not to probe for GL only while the display opens, and never against the user's own
// setting: programs the shell starts later (the paint program, the updater) see the environment as it was.
#include "platform/display_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace playdock::platform {
namespace {

std::optional<std::string> ToolkitGl() {
  const char* value = std::getenv("GDK_GL");
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(DisplayWithoutGl, SaysDisableOnlyForItsScopeAndLeavesTheUsersOwnSetting) {
  struct Case {
    std::optional<std::string> users;
    std::optional<std::string> inside;
  };
  const Case cases[] = {
      {std::nullopt, "disable"}, {"always", "always"}, {"", ""},  // set, if empty, is the user's choice too
  };
  for (const auto& c : cases) {
    if (c.users) {
      setenv("GDK_GL", c.users->c_str(), 1);
    } else {
      unsetenv("GDK_GL");
    }
    {
      const DisplayWithoutGl without_gl;
      EXPECT_EQ(ToolkitGl(), c.inside) << c.users.value_or("(unset)");
    }
    EXPECT_EQ(ToolkitGl(), c.users) << "after the scope";
  }
  unsetenv("GDK_GL");
}

// The driver list is emptied for this process only: the environment that the engine's processes and later
// programs inherit is as it was, and a list the user chose stays.
TEST(KeepEglDriversOut, LeavesTheEnvironmentAsItWas) {
  for (const char* users : {static_cast<const char*>(nullptr), "/opt/gl/vendor.json"}) {
    if (users != nullptr) {
      setenv("__EGL_VENDOR_LIBRARY_FILENAMES", users, 1);
    }
    KeepEglDriversOut();
    const char* after = std::getenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(after != nullptr ? std::optional<std::string>(after) : std::nullopt,
              users != nullptr ? std::optional<std::string>(users) : std::nullopt);
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  }
}

}  // namespace
}  // namespace playdock::platform
