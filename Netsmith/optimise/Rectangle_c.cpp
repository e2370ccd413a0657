/*
 * Finds each rectangle by recursion on the columns. For a column with two or more elements, the
 * rows it crosses are copied into a submatrix, the columns full there are moved into the
 * rectangle, and the callback decides whether to recurse into what is left. The rectangle records
 * own their row and column sets, and unique_ptr owners free the submatrix and rectangle of a level
 * when it ends or unwinds.
 */
#include "optimise/Rectangle_c.h"

#include <memory>

#include "frame/MemManage.h"
#include "frame/Sparse.h"

matrix_rectangle* matrix_rectangle_alloc() {
  auto* rect = static_cast<matrix_rectangle*>(mem_alloc_array(1, sizeof(matrix_rectangle)));
  rect->rows = sm_col_new();
  rect->cols = sm_row_new();
  return rect;
}

void matrix_rectangle_free(matrix_rectangle* rect) {
  if (!rect) return;
  sm_col_dispose(rect->rows);
  sm_row_dispose(rect->cols);
  mem_release(rect);
}

matrix_rectangle* matrix_rectangle_dup(const matrix_rectangle* rect) {
  auto* copy = static_cast<matrix_rectangle*>(mem_alloc_array(1, sizeof(matrix_rectangle)));
  copy->rows = sm_col_copy(rect->rows);
  copy->cols = sm_row_copy(rect->cols);
  copy->value = rect->value;
  return copy;
}

namespace {

// The rows of a that have an element in column col, with their user words.
sparse_matrix* rows_through(const sparse_matrix* a, const sparse_col* col) {
  // Sized from a's highest row and column numbers, as b keeps a's numbering; an empty matrix gives
  // 0.
  sparse_matrix* b = sm_matrix_new_sized(a->last_row ? a->last_row->row_num : 0, a->last_col ? a->last_col->col_num : 0);
  for (const sparse_element* through = col->first_row; through; through = through->next_row) {
    const sm_row* row = sm_matrix_row(a, through->row_num);
    for (const sparse_element* e = row->first_col; e; e = e->next_col)
      sm_element_set_data(sm_matrix_insert(b, e->row_num, e->col_num), e->user_word);
    sm_matrix_row(b, row->row_num)->user_word = row->user_word;
  }
  return b;
}

// Moves b's full columns into the rectangle; false when one of them comes
// before col (that rectangle was reached from it already).
bool take_full_columns(sparse_matrix* b, const sparse_col* col, matrix_rectangle* rect) {
  // Tested before b or rect is changed. With columns 0 and 1 full over the same two rows, column 0
  // takes both; starting from column 1 finds column 0 full and is refused, so the rectangle is
  // recorded once.
  for (sparse_col* c = b->first_col; c && c->col_num < col->col_num; c = c->next_col)
    if (c->length == col->length) return false;
  for (sparse_col* c = b->first_col; c;) {
    // Fetched first, because deleting the column takes c out of the list.
    sparse_col* next = c->next_col;
    if (c->length == col->length) {
      sm_row_add(rect->cols, c->col_num);
      sm_matrix_delete_col(b, c->col_num);
    }
    c = next;
  }
  return true;
}

// Owners that also free when a run ends inside a record fn.
using matrix_owner = std::unique_ptr<sparse_matrix, decltype(&sm_matrix_free)>;
using rectangle_owner = std::unique_ptr<matrix_rectangle, decltype(&matrix_rectangle_free)>;

void rectangles_from(sparse_matrix* a, const matrix_rectangle* rect, int index, rectangle_record_fn record, void* state) {
  for (sparse_col* col = a->first_col; col; col = col->next_col) {
    if (col->length <= 1 || col->col_num < index) continue;
    matrix_owner b(rows_through(a, col), sm_matrix_free);
    rectangle_owner deeper(matrix_rectangle_alloc(), matrix_rectangle_free);
    for (const sparse_element* e = col->first_row; e; e = e->next_row) sm_col_add(deeper->rows, e->row_num);
    for (const sparse_element* e = rect->cols->first_col; e; e = e->next_col) sm_row_add(deeper->cols, e->col_num);
    if (take_full_columns(b.get(), col, deeper.get()) && record(b.get(), deeper.get(), state))
      rectangles_from(b.get(), deeper.get(), col->col_num, record, state);
  }
}

}  // namespace

void gen_all_rectangles(sparse_matrix* matrix, rectangle_record_fn record, void* state) {
  rectangle_owner empty(matrix_rectangle_alloc(), matrix_rectangle_free);
  rectangles_from(matrix, empty.get(), 0, record, state);
  // A full column belongs to what all the rows share, so the empty column set is not maximal for
  // the whole matrix then.
  bool some_full = false;
  for (const sparse_col* col = matrix->first_col; col && !some_full; col = col->next_col)
    some_full = col->length == matrix->nrows;
  if (!some_full) record(matrix, empty.get(), state);
}
