#pragma once

#include <string>
#include <vector>

namespace playdock::demo {

struct DemoAddress {
  const char* id;
  const char* name;
  const char* hint;
  const char* path;  // below the server's base address
};

struct DemoGame {
  const char* id;
  const char* name;
  const char* hint;
  const char* category;  // "1" web game, "2" community, as the catalogue document carries it
  std::vector<DemoAddress> addresses;
};

// The games this site serves. The delivered database lists the same ids, so the updater's catalogue
// sync replaces them with the addresses of the port the site actually runs on.
const std::vector<DemoGame>& DemoGames();

// The catalogue document served to the updater: one object per game holding its rows' keys as text and
// one nested object per address.
std::string CatalogueDocument(const std::string& base);

// The serial of the demo's signed documents: a maker raises it with every catalogue and release, so that
// an older document served again is known for one.
inline constexpr int kDocumentSerial = 1;

}  // namespace playdock::demo
