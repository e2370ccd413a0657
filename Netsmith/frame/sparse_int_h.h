#pragma once
// Records of the sparse 0/1 matrix: every element is linked into its row and
// its column, both kept in ascending order.
#include <cstdint>

struct sparse_element {
  int32_t row_num;
  int32_t col_num;
  sparse_element* next_row;  // next element of the same column
  sparse_element* prev_row;
  sparse_element* next_col;  // next element of the same row
  sparse_element* prev_col;
  void* user_word;
};

struct sm_row {
  int32_t row_num;
  int32_t length;
  int32_t flag;
  sparse_element* first_col;
  sparse_element* last_col;
  sm_row* next_row;
  sm_row* prev_row;
  void* user_word;
};

struct sparse_col {
  int32_t col_num;
  int32_t length;
  int32_t flag;
  sparse_element* first_row;
  sparse_element* last_row;
  sparse_col* next_col;
  sparse_col* prev_col;
  void* user_word;
};

struct sparse_matrix {
  sm_row** rows;
  int32_t rows_size;
  sparse_col** cols;
  int32_t cols_size;
  sm_row* first_row;
  sm_row* last_row;
  int32_t nrows;
  sparse_col* first_col;
  sparse_col* last_col;
  int32_t ncols;
  void* user_word;
};
