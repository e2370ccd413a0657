/*
 * Enlarges a manager's unique table and its two result caches together. An entry's position
 * depends on the table size, so everything kept is hashed again into new arrays before the old
 * ones are released.
 */
#include "network/RESZ_TBL_c.h"

#include "frame/MemManage.h"
#include "network/bdd_start_c.h"
#include "network/hash_cac_c.h"

namespace {

// Trial division by odd numbers up to the square root: 9 fails at d = 3. The value 1 passes, and 2
// does not.
bool is_odd_prime(int n) {
  if (n % 2 == 0) return false;
  for (int d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

}  // namespace

// Tests n itself first: 14, 15 and 16 fail and 17 is returned.
int bdd_next_prime(int n) {
  while (!is_odd_prime(n)) n++;
  return n;
}

void bdd_resize_tables(bdd_manager_record* m) {
  int unique_size = bdd_next_prime(m->unique_size * 2);
  int ite_size = bdd_next_prime(m->ite_cache_size * 2);
  int const_size = bdd_next_prime(m->const_cache_size * 2);
  auto* buckets = static_cast<bdd_node**>(mem_alloc_array(unique_size, sizeof(bdd_node*)));
  auto* ite = static_cast<bdd_cache_entry*>(mem_alloc_array(ite_size, sizeof(bdd_cache_entry)));
  auto* cnst = static_cast<bdd_const_entry*>(mem_alloc_array(const_size, sizeof(bdd_const_entry)));
  // Checked before any node is relinked, so the manager's old tables are still whole at this
  // point.
  if (!buckets || !ite || !cnst) bdd_memfail(m, "bdd_resize_tables");

  for (int i = 0; i < m->unique_size; i++) {
    for (bdd_node* n = m->unique_buckets[i]; n;) {
      // Saved first because n->next is about to be overwritten. Nodes are relinked, not copied, so
      // pointers to them stay valid.
      bdd_node* next = n->next;
      int pos = bdd_triple_hash(static_cast<uint32_t>(n->id), n->then_edge, n->else_edge, unique_size);
      n->next = buckets[pos];
      buckets[pos] = n;
      n = next;
    }
  }
  for (int i = 0; i < m->ite_cache_size; i++) {
    const bdd_cache_entry& e = m->ite_cache[i];
    // A cache slot holds one entry, so a later one with the same position replaces the earlier.
    // That loses only a saved result, whereas the unique table must keep every node and therefore
    // chains them.
    if (e.result) ite[bdd_triple_hash(e.f, e.g, e.h, ite_size)] = e;
  }
  for (int i = 0; i < m->const_cache_size; i++) {
    const bdd_const_entry& e = m->const_cache[i];
    if (e.status) cnst[bdd_triple_hash(e.f, e.g, e.h, const_size)] = e;
  }
  mem_release(m->unique_buckets);
  mem_release(m->ite_cache);
  mem_release(m->const_cache);
  m->unique_buckets = buckets;
  m->unique_size = unique_size;
  // Allows an average of four nodes per bucket: a size of 17 gives 68.
  m->resize_threshold = 4 * unique_size;
  m->ite_cache = ite;
  m->ite_cache_size = ite_size;
  m->const_cache = cnst;
  m->const_cache_size = const_size;
}
