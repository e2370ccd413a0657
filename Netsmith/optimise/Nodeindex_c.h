#pragma once
// Dense numbering of nodes: node -> index and index -> node, indices given
// out from 0 in order of insertion.
#include <cstdint>

#include "network/Nodeutil_c.h"

struct dyn_array;
struct hash_table;

struct nodeindex {
  hash_table* table;  // node -> index (pointer keys)
  dyn_array* nodes;   // index -> node
};

nodeindex* nodeindex_alloc();
// Frees the index, not the nodes.
void nodeindex_free(nodeindex* index);
// The node's index, a new one when it has none yet.
int32_t nodeindex_insert(nodeindex* index, node_record* node);
// -1 when absent.
int32_t nodeindex_lookup(nodeindex* index, const node_record* node);
node_record* nodeindex_node(nodeindex* index, int32_t i);
int32_t nodeindex_count(nodeindex* index);
