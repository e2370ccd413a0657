/*
 * Grows a rectangle from one start column, using the shared greedy loop with columns as lines.
 */
#include "optimise/GreedyCol.h"

#include "optimise/GreedyRow.h"

matrix_rectangle* greedy_col(const sparse_matrix* matrix, const int32_t* col_weights, const int32_t* row_weights,
                             int32_t start_col) {
  return greedy_grow(matrix, col_weights, row_weights, start_col, false);
}
