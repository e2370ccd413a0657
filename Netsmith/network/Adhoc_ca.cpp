/*
 * Remembers results under (f, g, v) in a hash table hung on the manager. Insert puts a heap key
 * into the table, which then holds it until uninit or rebuild releases it. Insert and lookup do
 * nothing unless the cache is switched on and init has made a table. Rebuild must run while the
 * old nodes can still be read, since the new addresses come from them.
 */
#include "network/Adhoc_ca.h"

#include "frame/MemManage.h"
#include "network/bdd_start_c.h"
#include "network/garb_col_c.h"
#include "network/hash_cac_c.h"

namespace {

// Gives 0 for equal and 1 otherwise; it is no ordering, so it serves equality tests alone.
int compare_keys(const void* a, const void* b) {
  auto* x = static_cast<const bdd_adhoc_key*>(a);
  auto* y = static_cast<const bdd_adhoc_key*>(b);
  return !(x->f == y->f && x->g == y->g && x->v == y->v);
}

int hash_key(const void* key, int bins) {
  auto* k = static_cast<const bdd_adhoc_key*>(key);
  return bdd_triple_hash(k->f, k->g, k->v, bins);
}

hash_table* new_table() { return hash_table_create(compare_keys, hash_key); }

bool survives(bdd_edge e) { return !e || bdd_is_forwarded_edge(e); }

bdd_edge new_address(bdd_edge e) { return e ? bdd_regular(e)->then_edge : 0; }

}  // namespace

void bdd_adhoccache_init(bdd_manager_record* m) {
  // Dropping an earlier table first frees its keys too, so every init starts empty.
  bdd_adhoccache_uninit(m);
  m->adhoc_cache = new_table();
}

void bdd_adhoccache_insert(bdd_manager_record* m, bdd_edge f, bdd_edge g, uintptr_t v, bdd_edge result) {
  if (!m->adhoc_cache_on || !m->adhoc_cache) return;
  auto* key = static_cast<bdd_adhoc_key*>(mem_alloc_array(1, sizeof(bdd_adhoc_key)));
  if (!key) bdd_memfail(m, "bdd_adhoccache_insert");
  *key = {f, g, v};
  if (hash_table_insert(m->adhoc_cache, key, reinterpret_cast<void*>(result))) {
    // The table keeps its own key record.
    mem_release(key);
    m->stats.adhoc_cache_collisions++;
  }
  m->stats.adhoc_cache_insertions++;
}

int bdd_adhoccache_lookup(bdd_manager_record* m, bdd_edge f, bdd_edge g, uintptr_t v, bdd_edge* result) {
  if (!m->adhoc_cache_on || !m->adhoc_cache) return 0;
  bdd_adhoc_key key{f, g, v};
  bdd_edge value = 0;
  // A stored nil is still a hit, so callers must test the return value, not the result.
  if (hash_table_lookup(m->adhoc_cache, &key, &value)) {
    m->stats.adhoc_cache_hits++;
    *result = value;
    return 1;
  }
  m->stats.adhoc_cache_misses++;
  return 0;
}

void bdd_adhoccache_uninit(bdd_manager_record* m) {
  if (!m->adhoc_cache) return;
  hash_generator* gen = hash_gen_start(m->adhoc_cache);
  bdd_adhoc_key* key = nullptr;
  while (hash_gen_next(gen, &key)) mem_release(key);
  hash_gen_free(gen);
  hash_table_free(m->adhoc_cache);
  m->adhoc_cache = nullptr;
}

void bdd_adhoccache_rebuild(bdd_manager_record* m) {
  if (!m->adhoc_cache) return;
  hash_table* fresh = new_table();
  hash_generator* gen = hash_gen_start(m->adhoc_cache);
  bdd_adhoc_key* key = nullptr;
  bdd_edge result = 0;
  while (hash_gen_next(gen, &key, &result)) {
    // A nil f drops the entry, while a nil g or result is kept as nil.
    if (!bdd_is_forwarded_edge(key->f) || !survives(key->g) || !survives(result)) {
      mem_release(key);
      continue;
    }
    // The key is changed in place although the old table still points to it: that table is only
    // walked and freed from here on. New addresses hash differently, hence the fresh table.
    key->f = new_address(key->f);
    key->g = new_address(key->g);
    result = new_address(result);
    if (hash_table_insert(fresh, key, reinterpret_cast<void*>(result))) mem_release(key);
  }
  hash_gen_free(gen);
  hash_table_free(m->adhoc_cache);
  m->adhoc_cache = fresh;
}
