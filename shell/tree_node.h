#pragma once

#include <cstdint>
#include <string>

namespace playdock::shell {

// The data of every node of the catalogue and history trees. The ids "-1", "0" and "-2" mark add entries,
// history day groups and the clear-history entry.
struct TreeNodeRecord {
  std::string id;
  std::string caption;
  std::string hint;
  std::string address;
  std::string game_id;
  std::uint16_t level = 0;
};

// The node of the last right-button press in a catalogue or history tree, on which the tree menus act.
struct ContextNode {
  TreeNodeRecord node;
  TreeNodeRecord parent;  // the game of an address, or the day group of a history entry
};

}  // namespace playdock::shell
