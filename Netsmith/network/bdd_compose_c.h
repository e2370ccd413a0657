#pragma once
#include "network/bdd_h.h"

// f with the variable v replaced by g.
bdd_t* bdd_compose(bdd_t* f, bdd_t* v, bdd_t* g);
