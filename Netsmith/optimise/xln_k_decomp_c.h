#pragma once
// Functional decomposition of a node over a bound set of its fanins:
// N = F(free fanins, G1 .. Gc) with each Gb a function of the bound set
// alone, found from the classes of bound-set minterms whose cofactors agree.
#include <cstdint>
#include <vector>

#include "network/Nodeutil_c.h"

// Verbosity of the look-up-table partitioning ("xl_partition -v").
extern int32_t xln_verbosity;

// The largest bound set whose 2^d x 2^d incompatibility matrix is built.
constexpr int32_t XLN_MAX_BOUND_SET = 15;

// Minimises N (mode 2) and takes that function; the bound set is the fanins
// at the d positions, in order, the first the most significant bit of a
// minterm. Empty when no decomposition with at most g code functions that
// shrinks the bound set exists; else {F, G1 .. Gc}, new free-standing nodes
// the caller owns, F over N's free fanins and the G nodes.
std::vector<node_record*> k_decomp(node_record* node, const int32_t* positions, int32_t d, int32_t g);
