#pragma once
// Substituting a fanin's function into a node.
#include "network/Nodeutil_c.h"

// 0 when either is a primary input or output or fanin is not a fanin of
// node, else 1.
int node_collapse(node_record* node, node_record* fanin);
