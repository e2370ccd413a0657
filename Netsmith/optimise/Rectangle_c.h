#pragma once
// Rectangles of 0/1 sparse matrices (a row set and a column set whose every
// crossing holds an element) and the enumeration of all rectangles whose
// rows share exactly the rectangle's columns.
#include <cstdint>

struct sparse_col;
struct sparse_matrix;
struct sm_row;

struct matrix_rectangle {
  sparse_col* rows;  // free-standing: row numbers
  sm_row* cols;      // free-standing: column numbers
  int32_t value;
};

matrix_rectangle* matrix_rectangle_alloc();
void matrix_rectangle_free(matrix_rectangle* rect);
matrix_rectangle* matrix_rectangle_dup(const matrix_rectangle* rect);

// Gets the submatrix of the rectangle's rows without its columns, the
// rectangle and the state; non-zero goes deeper from this rectangle.
using rectangle_record_fn = int (*)(sparse_matrix* submatrix, matrix_rectangle* rect, void* state);

// Calls record for every rectangle with at least two rows whose column set
// is everything its rows share, each once; then, when no column is full,
// once for the whole matrix with the empty rectangle.
void gen_all_rectangles(sparse_matrix* matrix, rectangle_record_fn record, void* state);
