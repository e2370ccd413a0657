#pragma once
// Variable orders for the leaves of a network (normally its primary inputs).
// The leaves table maps a node to its variable index (int32), -1 for none yet.
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "network/Nodeutil_c.h"

// Depth-first order from the roots (node_record*): returns the visited nodes
// in post-order and writes the index of every reached leaf into the table.
// With root_order set, the roots keep their given order as a tie-break.
dyn_array* dfs_variable_order(dyn_array* roots, hash_table* leaves, int root_order = 0);
// Gives the keys of the table a pseudo-random permutation of 0..n-1; nil.
dyn_array* order_random(dyn_array* roots, hash_table* leaves);
