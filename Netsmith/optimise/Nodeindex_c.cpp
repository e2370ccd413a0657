/*
 * Numbers nodes by pairing a pointer-keyed hash table with an array, where the number stored for a
 * node is its position in the array. nodeindex_insert adds to both, and they must grow together.
 */
#include "optimise/Nodeindex_c.h"

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/ST.h"

nodeindex* nodeindex_alloc() {
  auto* index = static_cast<nodeindex*>(mem_alloc_array(1, sizeof(nodeindex)));
  index->table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  index->nodes = array_create(sizeof(node_record*), 0);
  return index;
}

void nodeindex_free(nodeindex* index) {
  if (!index) return;
  hash_table_free(index->table);
  array_free(index->nodes);
  mem_release(index);
}

int32_t nodeindex_insert(nodeindex* index, node_record* node) {
  // Looking first makes a repeated insert return the old number.
  int32_t i = nodeindex_lookup(index, node);
  if (i >= 0) return i;
  // The count before the push is the new position: after three nodes it is 3.
  i = array_count(index->nodes);
  hash_table_insert_absent(index->table, node, cell_to_word(i));
  array_push(index->nodes, node);
  return i;
}

int32_t nodeindex_lookup(nodeindex* index, const node_record* node) {
  int32_t i = -1;
  if (!hash_table_lookup(index->table, node, &i)) return -1;
  return i;
}

node_record* nodeindex_node(nodeindex* index, int32_t i) { return array_get<node_record*>(index->nodes, i); }

int32_t nodeindex_count(nodeindex* index) { return array_count(index->nodes); }
