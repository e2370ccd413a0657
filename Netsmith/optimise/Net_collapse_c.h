#pragma once
// Collapsing a network to two levels: every internal node takes in the
// functions of its internal fanins until only inputs are left.
#include "network/Network_util_c.h"

// 1 when a node was collapsed or the clean-up removed something.
int network_collapse_all(network_record* network);
// 1 when at least one fanin was collapsed into the node.
int node_collapse_fanins(node_record* node);
