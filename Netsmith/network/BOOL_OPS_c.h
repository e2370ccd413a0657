#pragma once
#include "network/bdd_h.h"

// Every handle result is new and released by the caller with bdd_release.
bdd_t* bdd_one(bdd_manager_record* m);
bdd_t* bdd_zero(bdd_manager_record* m);
bdd_t* bdd_not(bdd_t* f);
// Phase 1 takes an argument as it is, phase 0 its complement.
bdd_t* bdd_and(bdd_t* f, bdd_t* g, int f_phase, int g_phase);
bdd_t* bdd_or(bdd_t* f, bdd_t* g, int f_phase, int g_phase);
// True when F implies G; builds no nodes.
bool bdd_leq(bdd_t* f, bdd_t* g, int f_phase, int g_phase);
bool bdd_equal(bdd_t* f, bdd_t* g);
bool bdd_is_tautology(bdd_t* f, int phase);
