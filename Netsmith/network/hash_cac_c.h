#pragma once
#include "network/bdd_h.h"

// (a*32 + b*128 + c*2048) mod size in wrapping unsigned 32-bit arithmetic.
inline int bdd_triple_hash(uintptr_t a, uintptr_t b, uintptr_t c, int size) {
  uint32_t sum = static_cast<uint32_t>(a) * 32u + static_cast<uint32_t>(b) * 128u + static_cast<uint32_t>(c) * 2048u;
  return static_cast<int>(sum % static_cast<uint32_t>(size));
}

void bdd_ite_cache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_edge result);
// 1 and the result when the slot holds exactly (f, g, h), else 0.
int bdd_ite_cache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_edge* result);
