/*
 * Caches constant-test results in an array with one slot per hash value, where a newer entry
 * simply replaces the older.
 */
#include "network/CNST_CAS_c.h"

#include "network/hash_cac_c.h"

void bdd_const_cache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_constant_status status) {
  if (!m->const_cache_on) return;
  bdd_const_entry& e = m->const_cache[bdd_triple_hash(f, g, h, m->const_cache_size)];
  // A nonzero status marks a used slot, so storing the same triple again also counts as a
  // collision.
  if (e.status) m->stats.const_cache_collisions++;
  e = {f, g, h, status};
  m->stats.const_cache_insertions++;
}

int bdd_const_cache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h, bdd_constant_status* status) {
  if (!m->const_cache_on) return 0;
  const bdd_const_entry& e = m->const_cache[bdd_triple_hash(f, g, h, m->const_cache_size)];
  if (e.status && e.f == f && e.g == g && e.h == h) {
    m->stats.const_cache_hits++;
    *status = e.status;
    return 1;
  }
  m->stats.const_cache_misses++;
  return 0;
}
