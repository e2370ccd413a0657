#pragma once
#include "network/bdd_h.h"

void bdd_const_cache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_constant_status status);
// 1 and the status when the slot holds exactly (f, g, h), else 0.
int bdd_const_cache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_constant_status* status);
