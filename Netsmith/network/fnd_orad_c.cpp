/*
 * Keeps one node for a triple of id, then edge and else edge: the bucket chain is searched first,
 * and a node is created and linked in only when no match is found.
 */
#include "network/fnd_orad_c.h"

#include "network/NEW_NODE_c.h"
#include "network/RESZ_TBL_c.h"
#include "network/hash_cac_c.h"

bdd_node* bdd_find_or_add(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge) {
  bdd_edge result = 0;
  bdd_safe_scope<3> safe(m, &then_edge, &else_edge, &result);
  int pos = bdd_triple_hash(static_cast<uint32_t>(id), then_edge, else_edge, m->unique_size);
  for (bdd_node* n = m->unique_buckets[pos]; n; n = n->next)
    if (n->id == id && n->then_edge == then_edge && n->else_edge == else_edge) return n;

  if (m->unique_entries + 1 >= m->resize_threshold) bdd_resize_tables(m);
  bdd_node* node = bdd_new_node(m, id, then_edge, else_edge);
  // A collection inside the allocation moves the children and rebuilds the table.
  then_edge = node->then_edge;
  else_edge = node->else_edge;
  // The first position is stale: both the child addresses and unique_size may have changed since
  // it was computed.
  pos = bdd_triple_hash(static_cast<uint32_t>(id), then_edge, else_edge, m->unique_size);
  node->next = m->unique_buckets[pos];
  m->unique_buckets[pos] = node;
  m->unique_entries++;
  return node;
}
