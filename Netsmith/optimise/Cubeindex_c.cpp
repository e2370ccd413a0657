/*
 * Gives equal rows one shared index, counted up from 0, using a hash table from row to index and
 * an array from index back to row.
 */
#include "optimise/Cubeindex_c.h"

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/Sparse.h"

cubeindex* cubeindex_alloc() {
  auto* index = static_cast<cubeindex*>(mem_alloc_array(1, sizeof(cubeindex)));
  index->table = hash_table_create(sm_row_order, sm_row_hash_key);
  index->rows = array_create(sizeof(sm_row*), 0);
  return index;
}

void cubeindex_free(cubeindex* index) {
  if (!index) return;
  // Rows are disposed through the array alone, because the table's keys are the same pointers.
  for (int32_t i = 0; i < array_count(index->rows); ++i) sm_row_dispose(array_get<sm_row*>(index->rows, i));
  hash_table_free(index->table);
  array_free(index->rows);
  mem_release(index);
}

int32_t cubeindex_insert(cubeindex* index, const sm_row* row) {
  int32_t i = -1;
  if (hash_table_lookup(index->table, row, &i)) return i;
  i = array_count(index->rows);
  // The index keeps its own copy, so the caller still owns row. Table and array share that copy.
  sm_row* copy = sm_row_copy(row);
  hash_table_insert_absent(index->table, copy, cell_to_word(i));
  array_push(index->rows, copy);
  return i;
}

sm_row* cubeindex_row(cubeindex* index, int32_t i) { return array_get<sm_row*>(index->rows, i); }

int32_t cubeindex_count(cubeindex* index) { return array_count(index->rows); }
