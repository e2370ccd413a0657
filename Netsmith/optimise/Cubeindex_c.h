#pragma once
// Dense numbering of distinct cubes, each a free-standing row of literal
// columns; the index owns copies of the rows.
#include <cstdint>

struct dyn_array;
struct hash_table;
struct sm_row;

struct cubeindex {
  hash_table* table;  // row -> index
  dyn_array* rows;    // index -> stored row
};

cubeindex* cubeindex_alloc();
// Frees the index with all stored rows.
void cubeindex_free(cubeindex* index);
// The index of an equal stored row, else a copy of the row under the next index.
int32_t cubeindex_insert(cubeindex* index, const sm_row* row);
sm_row* cubeindex_row(cubeindex* index, int32_t i);
int32_t cubeindex_count(cubeindex* index);
