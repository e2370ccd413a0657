#pragma once
#include "network/bdd_h.h"

// The node (id, then, else), created when absent. May collect garbage.
bdd_node* bdd_find_or_add(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge);
