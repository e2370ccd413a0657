#pragma once
#include "network/bdd_h.h"

// The generalised cofactor of f by g (g not constant 0).
bdd_t* bdd_cofactor(bdd_t* f, bdd_t* g);
