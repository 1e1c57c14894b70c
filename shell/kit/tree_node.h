#pragma once

#include <cstdint>
#include <string>

namespace playdock::shell {

// Ids that mark nodes which stand for no stored row.
inline constexpr const char* kAddNodeId = "-1";           // an "add ..." entry
inline constexpr const char* kDayGroupNodeId = "0";       // a day group of the history
inline constexpr const char* kClearHistoryNodeId = "-2";  // the clear-history entry

// The data of every node of the catalogue and history trees.
struct TreeNodeRecord {
  std::string id;
  std::string caption;
  std::string hint;
  std::string address;
  std::string game_id;
  std::uint16_t level = 0;
};

// True for the marked nodes above, which group or act but name no game, address or history entry.
inline bool IsGroupNode(const TreeNodeRecord& node) {
  return node.id == kAddNodeId || node.id == kDayGroupNodeId || node.id == kClearHistoryNodeId;
}

// The node of the last right-button press in a catalogue or history tree, on which the tree menus act.
struct ContextNode {
  TreeNodeRecord node;
  TreeNodeRecord parent;  // the game of an address, or the day group of a history entry
};

}  // namespace playdock::shell
