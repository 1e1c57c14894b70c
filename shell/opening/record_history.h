#pragma once

#include "shell/kit/tree_node.h"
#include "store/database.h"

namespace playdock::shell {

// Records the open of an address node: its earlier history rows go, one row for today takes their place.
// The entry reads "game-address" for an address under its game, the node's own caption otherwise. Both
// steps are one transaction; an error of either leaves the history as it was and reaches the caller.
void RecordHistory(store::Database& db, const TreeNodeRecord& node, const TreeNodeRecord* parent);

}  // namespace playdock::shell
