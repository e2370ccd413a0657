#pragma once
#include "network/bdd_h.h"

// Prints the BDD line by line through sink_fail; nodes are named by the
// order in which the print first meets them, so the text is stable.
void bdd_print(bdd_t* f);
