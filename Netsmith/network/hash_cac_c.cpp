/*
 * Caches ITE results in a table with one slot per hash value, where a new entry overwrites the old
 * one and a zero result marks an empty slot.
 */
#include "network/hash_cac_c.h"

void bdd_ite_cache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_edge result) {
  if (!m->ite_cache_on) return;
  bdd_cache_entry& e = m->ite_cache[bdd_triple_hash(f, g, h, m->ite_cache_size)];
  if (e.result) m->stats.ite_cache_collisions++;
  e = {f, g, h, result};
  m->stats.ite_cache_insertions++;
}

int bdd_ite_cache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_edge* result) {
  // A cache that is off counts no miss.
  if (!m->ite_cache_on) return 0;
  const bdd_cache_entry& e = m->ite_cache[bdd_triple_hash(f, g, h, m->ite_cache_size)];
  if (e.result && e.f == f && e.g == g && e.h == h) {
    m->stats.ite_cache_hits++;
    *result = e.result;
    return 1;
  }
  m->stats.ite_cache_misses++;
  return 0;
}
