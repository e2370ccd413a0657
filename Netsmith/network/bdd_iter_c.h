#pragma once
#include "network/bdd_h.h"

// Walks hold raw node addresses: no node may be allocated while one is open.
struct bdd_gen {
  bdd_manager_record* manager;
  uint8_t status;  // 1 while an element is current, 0 when exhausted
  uint8_t kind;    // 0 cube generator, 1 node generator
  dyn_array* cube;     // cube generator: per variable 0, 1 or 2 (free)
  hash_table* visited;  // node generator
  int32_t stack_count;
  bdd_edge* stack;  // one slot per variable
  bdd_node* current_node;
};

// Cubes (paths to constant 1), else before then; they cover the on-set disjointly.
bdd_gen* bdd_first_cube(bdd_t* f, dyn_array** cube);
bool bdd_next_cube(bdd_gen* gen, dyn_array** cube);
// Nodes in post-order, children before parents, else subtrees first, the terminal included.
bdd_gen* bdd_first_node(bdd_t* f, bdd_node** node);
bool bdd_next_node(bdd_gen* gen, bdd_node** node);
int bdd_gen_free(bdd_gen* gen);
