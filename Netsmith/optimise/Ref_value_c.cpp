/*
 * Counts the references to cells held in matrix elements' user words, so a shared cell is freed
 * when its last holder lets go.
 */
#include "optimise/Ref_value_c.h"

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/Sparse.h"

ref_value_cell* ref_value_cell_alloc() {
  auto* cell = static_cast<ref_value_cell*>(mem_alloc_array(1, sizeof(ref_value_cell)));
  cell->value = 1;
  cell->node_index = -1;
  cell->cube_number = 0;
  cell->ref_count = 1;
  return cell;
}

void ref_value_cell_release(ref_value_cell* cell) {
  if (!cell) return;
  Assert(cell->ref_count > 0, "Ref_value_c", __LINE__);
  if (--cell->ref_count == 0) mem_release(cell);
}

void ref_value_cells_release_all(sparse_matrix* matrix) {
  for (sm_row* row = matrix->first_row; row; row = row->next_row)
    for (sparse_element* e = row->first_col; e; e = e->next_col) {
      ref_value_cell_release(element_value_cell(e));
      // The user word is cleared because the cell may just have been freed; releasing the matrix
      // again then finds null and drops nothing twice.
      sm_element_set_data(e, nullptr);
    }
}

ref_value_cell* element_value_cell(const sparse_element* element) {
  return static_cast<ref_value_cell*>(sm_element_data(element));
}
