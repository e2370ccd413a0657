#pragma once
// Managers that remember which networks hold node BDDs of theirs, the BDD
// slot of a node, and the support of a BDD.
#include "network/Network_util_c.h"
#include "network/Var_set_c.h"
#include "network/bdd_h.h"

// Hung on a manager made by ntbdd_manager_create.
struct network_registry {
  network_record* last;  // last network registered
  hash_table* networks;  // pointer-keyed set of every registered network
};

bdd_manager_record* ntbdd_manager_create(int number_of_variables);
// Clears every slot that holds one of the manager's BDDs in the registered
// networks, then ends the manager.
void ntbdd_manager_free(bdd_manager_record* m);
void ntbdd_manager_destroy(bdd_manager_record* m);  // the same as ntbdd_manager_free

// The node owns the handle in its slot.
bdd_t* bdd_at_node_get(const node_record* node);
void bdd_at_node_set(node_record* node, bdd_t* bdd);
void bdd_at_node_free(node_record* node);

// Bits of every variable that occurs in f, sized by the manager's variable count.
var_set* bdd_support_set(bdd_t* f);
