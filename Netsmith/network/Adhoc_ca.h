#pragma once
#include "network/bdd_h.h"

// Memo table of one cofactor, compose or smooth call, keyed by (f, g, v).
struct bdd_adhoc_key {
  bdd_edge f;
  bdd_edge g;
  uintptr_t v;
};

void bdd_adhoccache_init(bdd_manager_record* m);
void bdd_adhoccache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, uintptr_t v, bdd_edge result);
// 1 and the stored result (which may be nil) when the key is present, else 0.
int bdd_adhoccache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, uintptr_t v, bdd_edge* result);
// Frees the cache and its keys; nothing when there is none.
void bdd_adhoccache_uninit(bdd_manager_record* m);
// After the roots are copied: keeps the entries whose nodes were copied, at their new addresses.
void bdd_adhoccache_rebuild(bdd_manager_record* m);
