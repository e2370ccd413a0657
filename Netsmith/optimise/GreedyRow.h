#pragma once
// Greedy growth of a rectangle of a kernel-cube matrix from one row: rows
// are added while they raise the rectangle's value and two or more columns
// remain shared.
#include <cstdint>

struct matrix_rectangle;
struct sparse_matrix;

// Best rectangle grown from start_row (empty with value 0 when none beats it).
matrix_rectangle* greedy_row(const sparse_matrix* matrix, const int32_t* row_weights, const int32_t* col_weights,
                             int32_t start_row);

// The growth shared with greedy_col: lines are rows (by_rows) or columns,
// crosses the other kind.
matrix_rectangle* greedy_grow(const sparse_matrix* matrix, const int32_t* line_weights, const int32_t* cross_weights,
                              int32_t start, bool by_rows);
