/*
 * Takes one server class through a whole round on a registry opened on a file in a temporary
 * folder: not found, registered and found, unregistered and gone. The steps share that registry,
 * so each check depends on the calls before it.
 */
#include "platform/class_registry.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

TEST(ClassRegistry, RegisteringMakesTheServerFindableAndUnregisteringRemovesOnlyItsKeys) {
  testing::TempDir dir;
  UserRegistry registry(dir / "registry.json");
  const LocalServerClass server{
      "{811A05A3-1504-4C73-AA44-27BF392940B0}", "WebControl Object", "playdock.WebControl",
      "{4B34BE85-CB22-4E9C-88FB-6715DBCD9612}", "playdock",          "1.0"};
  // A neighbour under the same CLSID parent, written first so that the last check can show that
  // unregistering took the server's own keys and not the whole branch.
  registry.Write("Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}", "",
                 {RegistryValueType::kString, "x"});

  EXPECT_FALSE(FindLocalServer(registry, server.class_id));
  RegisterLocalServer(registry, server, "/opt/play dock/playdock");
  // The id was registered in upper case and is asked for in lower case, so the lookup has to
  // ignore case. The path comes back with its space and without added quotes.
  EXPECT_EQ(FindLocalServer(registry, "{811a05a3-1504-4c73-aa44-27bf392940b0}"), "/opt/play dock/playdock");
  EXPECT_EQ(registry.Read("Software\\Classes\\playdock.WebControl\\Clsid", "")->data, server.class_id);

  UnregisterLocalServer(registry, server);
  EXPECT_FALSE(FindLocalServer(registry, server.class_id));
  EXPECT_FALSE(registry.KeyExists("Software\\Classes\\playdock.WebControl"));
  EXPECT_TRUE(registry.KeyExists("Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}"));
}

}  // namespace
}  // namespace playdock::platform
