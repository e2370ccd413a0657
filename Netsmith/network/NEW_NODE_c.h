#pragma once
#include "network/bdd_h.h"

// Next free node of the current block, filled with id, then and else. May collect garbage.
bdd_node* bdd_new_node(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge);
// The same without a safe frame, for the collector, which cannot collect again.
bdd_node* bdd_new_node_raw(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge);
void bdd_get_next_block(bdd_manager_record* m);
// Adds one node block to the free list of each half-space; false when that
// failed and failure is tolerated.
bool bdd_get_block_pair(bdd_manager_record* m, bool tolerate_failure);
