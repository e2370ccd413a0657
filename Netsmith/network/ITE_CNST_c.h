#pragma once
#include "network/bdd_h.h"

// Whether f·g + f'·h is constant 0, constant 1 or neither; builds no nodes.
bdd_constant_status bdd_ite_constant(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h);
