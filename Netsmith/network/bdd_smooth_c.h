#pragma once
#include "network/bdd_h.h"

// f with every variable of the array (of bdd_t*) existentially quantified.
bdd_t* bdd_smooth(bdd_t* f, dyn_array* variables);
