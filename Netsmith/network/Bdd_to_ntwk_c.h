#pragma once
// A BDD turned back into a network.
#include "frame/DynArray.h"
#include "network/Network_util_c.h"
#include "network/bdd_h.h"

// New network with one primary input per variable used (named by the entry
// of names, char*, at its index) and one primary output "bdd_out"; nil for nil.
network_record* bdd_to_network(bdd_t* f, dyn_array* names);
