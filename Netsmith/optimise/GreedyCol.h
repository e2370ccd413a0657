#pragma once
// Greedy growth of a rectangle of a kernel-cube matrix from one column.
#include <cstdint>

struct matrix_rectangle;
struct sparse_matrix;

matrix_rectangle* greedy_col(const sparse_matrix* matrix, const int32_t* col_weights, const int32_t* row_weights,
                             int32_t start_col);
