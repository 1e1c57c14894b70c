// Build tool: makes the delivered database from SQL scripts.
//   playdock-make-database OUTPUT SCRIPT...
#include <exception>
#include <iostream>
#include <vector>

#include "store/schema_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: playdock-make-database OUTPUT SCRIPT...\n";
    return 2;
  }
  try {
    std::vector<std::filesystem::path> scripts(argv + 2, argv + argc);
    playdock::store::BuildDatabase(argv[1], scripts);
  } catch (const std::exception& error) {
    std::cerr << "playdock-make-database: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
