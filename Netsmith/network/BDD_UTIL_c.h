#pragma once
#include "network/bdd_h.h"

// Handle on the variable's node (id, 1, 0); an id at or beyond the variable
// count raises the count, so the generators size their arrays from it.
bdd_t* bdd_get_variable(bdd_manager_record* m, int id);
bdd_t* bdd_create_variable(bdd_manager_record* m);
bdd_t* bdd_dup(bdd_t* f);
void bdd_release(bdd_t* f);
bdd_t* bdd_then(bdd_t* f);
bdd_t* bdd_else(bdd_t* f);
// One more than the number of distinct nodes reachable from f (terminal included).
int bdd_size(bdd_t* f);
// A new run: the warnings given once per run may be given again.
void bdd_run_start();
