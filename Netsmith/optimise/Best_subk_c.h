#pragma once
// Choice of the rectangle of a kernel-cube matrix whose kernel cubes make
// the best common divisor: 0 greedy ping-pong search, 1 every rectangle by
// literal saving, 2 every rectangle by an alternative value.
#include <cstdint>

struct matrix_rectangle;
struct sparse_matrix;

// A new rectangle owned by the caller; nil for an unknown option.
matrix_rectangle* choose_subkernel(sparse_matrix* matrix, const int32_t* row_weights, const int32_t* col_weights,
                                   int option);
matrix_rectangle* ping_pong(const sparse_matrix* matrix, const int32_t* row_weights, const int32_t* col_weights);
