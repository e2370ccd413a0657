#pragma once
// Sparse 0/1 matrices addressed by row and column number, and free-standing
// rows and columns used as sorted sets of numbers.
#include <cstdio>

#include "frame/sparse_int_h.h"

sparse_matrix* sm_matrix_new();
sparse_matrix* sm_matrix_new_sized(int row, int col);
void sm_matrix_free(sparse_matrix* a);
// Elements at the same positions; user words and flags start at 0.
sparse_matrix* sm_matrix_copy(const sparse_matrix* a);
void sm_matrix_grow(sparse_matrix* a, int row, int col);
// The element at (row, col), created with its headers when absent; nil for
// a negative number.
sparse_element* sm_matrix_insert(sparse_matrix* a, int row, int col);
sparse_element* sm_matrix_find(const sparse_matrix* a, int row, int col);
sm_row* sm_matrix_row(const sparse_matrix* a, int row);
sparse_col* sm_matrix_col(const sparse_matrix* a, int col);
void sm_matrix_remove_element(sparse_matrix* a, sparse_element* e);
void sm_matrix_delete_row(sparse_matrix* a, int row);
void sm_matrix_delete_col(sparse_matrix* a, int col);
void sm_matrix_add_row(sparse_matrix* a, int row, const sm_row* r);
void sm_element_set_data(sparse_element* e, void* word);
inline void* sm_element_data(const sparse_element* e) { return e->user_word; }
void sm_package_end();

sm_row* sm_row_new();
void sm_row_dispose(sm_row* r);
sm_row* sm_row_copy(const sm_row* r);
// The element of col, added in sorted position when absent.
sparse_element* sm_row_add(sm_row* r, int col);
void sm_row_delete(sm_row* r, int col);
sparse_element* sm_row_lookup(const sm_row* r, int col);
int sm_row_subset_of(const sm_row* a, const sm_row* b);
int sm_row_overlaps(const sm_row* a, const sm_row* b);
sm_row* sm_row_common(const sm_row* a, const sm_row* b);
int sm_row_order(const sm_row* a, const sm_row* b);
int sm_row_hash_key(const sm_row* r, int modulus);
// The same two as the compare fn and hash fn of hash tables keyed by rows.
int sm_row_order(const void* a, const void* b);
int sm_row_hash_key(const void* r, int modulus);

sparse_col* sm_col_new();
void sm_col_dispose(sparse_col* c);
sparse_col* sm_col_copy(const sparse_col* c);
sparse_element* sm_col_add(sparse_col* c, int row);
sparse_element* sm_col_lookup(const sparse_col* c, int row);
int sm_col_subset_of(const sparse_col* a, const sparse_col* b);
sparse_col* sm_col_common(const sparse_col* a, const sparse_col* b);

void sm_row_dump_text(std::FILE* file, const sm_row* r);
void sm_matrix_dump_text(std::FILE* file, const sparse_matrix* a);
