#pragma once
// BDDs of network nodes over the variables of the leaves table.
#include "frame/ST.h"
#include "network/Nodeutil_c.h"
#include "network/bdd_h.h"

// The node's BDD, built from its fanins as needed and stored in its slot
// (so is every BDD built on the way); the node owns the handle.
bdd_t* node_to_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves);
// A new BDD of the node over its fanins, each a leaf; not stored.
bdd_t* ntbdd_node_to_local_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves);
// kind 1: node_to_bdd; kind 0: the variable of a leaf, else nil.
bdd_t* get_node_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves, int kind);
