#pragma once
// Records of the sparse 0/1 matrices: every present element is linked into
// its row and its column, both kept in ascending order of number. Each record
// carries one user word that the package never reads.
#include <cstdint>

struct sparse_element {
  std::int32_t row_num;
  std::int32_t col_num;
  sparse_element* next_row;  // next element of the same column (ascending row numbers)
  sparse_element* prev_row;
  sparse_element* next_col;  // next element of the same row (ascending column numbers)
  sparse_element* prev_col;
  void* user_word;
};

struct sm_row {
  std::int32_t row_num;
  std::int32_t length;
  std::int32_t flag;
  sparse_element* first_col;  // the row's elements
  sparse_element* last_col;
  sm_row* next_row;
  sm_row* prev_row;
  void* user_word;
};

struct sparse_col {
  std::int32_t col_num;
  std::int32_t length;
  std::int32_t flag;
  sparse_element* first_row;  // the column's elements
  sparse_element* last_row;
  sparse_col* next_col;
  sparse_col* prev_col;
  void* user_word;
};

// A header exists in the matrix exactly while its row or column has an
// element; a table slot holds the header of that number or nil.
struct sparse_matrix {
  sm_row** rows;
  std::int32_t rows_size;
  sparse_col** cols;
  std::int32_t cols_size;
  sm_row* first_row;
  sm_row* last_row;
  std::int32_t nrows;
  sparse_col* first_col;
  sparse_col* last_col;
  std::int32_t ncols;
  void* user_word;
};
