#pragma once
// Reference-counted value cells shared by the elements of cube matrices:
// the weight an element adds to a rectangle and where its cube came from.
#include <cstdint>

struct sparse_matrix;

struct ref_value_cell {
  int32_t value;        // 1 when new
  int32_t node_index;   // -1 when new
  int32_t cube_number;  // row of the cube in its matrix
  int32_t ref_count;    // 1 when new
};

ref_value_cell* ref_value_cell_alloc();
// Drops one reference; the last one frees the cell.
void ref_value_cell_release(ref_value_cell* cell);
// Releases the cell of every element of the matrix (elements without one
// are skipped) and clears the elements' user words.
void ref_value_cells_release_all(sparse_matrix* matrix);
// The cell held by an element, nil when none.
ref_value_cell* element_value_cell(const struct sparse_element* element);
