#pragma once
#include "network/bdd_h.h"

// f·g + f'·h. May collect garbage: edges held across the call must be safe.
bdd_edge bdd__ITE(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h);
