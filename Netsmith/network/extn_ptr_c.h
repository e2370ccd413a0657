#pragma once
#include "network/bdd_h.h"

// A fresh handle on the edge; it keeps the edge's node alive across collections.
bdd_t* bdd_make_handle(bdd_manager_record* m, bdd_edge e);
// Gives the slot back; a slot already free is left alone.
void bdd_handle_free(bdd_t* handle);
// Frees the search index of the handle blocks (the manager's end).
void bdd_handle_index_free(bdd_manager_record* m);
