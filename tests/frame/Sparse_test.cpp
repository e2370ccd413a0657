// Sparse matrices against a set of (row, column) pairs, the growth, order and
// hash cases, free-standing rows and columns, and the dump text.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/Sparse.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Every link, count, order and table slot agrees with the model.
void expect_matches(sparse_matrix* m, const Cells& model) {
  // Walks the matrix twice, once by rows and once by columns, and rebuilds the cell set from each
  // walk. An element linked into its row but not its column fails the second walk only. A failed
  // ASSERT returns from this helper alone, so the calling test carries on.
  std::set<int> rows, cols;
  for (auto [r, c] : model) {
    rows.insert(r);
    cols.insert(c);
  }
  // Headers are compared by distinct numbers: cells (4,0), (4,2) and (1,0) give two rows and two
  // columns.
  ASSERT_EQ(m->nrows, static_cast<int>(rows.size()));
  ASSERT_EQ(m->ncols, static_cast<int>(cols.size()));
  Cells by_rows;
  sm_row* prev_row = nullptr;
  auto want_row = rows.begin();
  // prev_row must take r before r moves on. After the loop it holds the last header, or null for
  // an empty matrix, which is what last_row is compared with.
  for (sm_row* r = m->first_row; r; prev_row = r, r = r->next_row, ++want_row) {
    // Stops before *want_row is read past the end when the list holds more rows than the model.
    ASSERT_NE(want_row, rows.end());
    EXPECT_EQ(r->row_num, *want_row);
    EXPECT_EQ(r->prev_row, prev_row);
    EXPECT_EQ(sm_matrix_row(m, r->row_num), r);
    int n = 0;
    sparse_element* prev = nullptr;
    for (sparse_element* e = r->first_col; e; prev = e, e = e->next_col, ++n) {
      EXPECT_EQ(e->row_num, r->row_num);
      EXPECT_EQ(e->prev_col, prev);
      if (prev) {
        EXPECT_LT(prev->col_num, e->col_num);
      }
      by_rows.emplace(e->row_num, e->col_num);
    }
    EXPECT_EQ(r->last_col, prev);
    EXPECT_EQ(r->length, n);
    // A row whose last element is gone must not stay linked, so a header with no elements is a
    // failure.
    EXPECT_GT(n, 0);
  }
  EXPECT_EQ(m->last_row, prev_row);
  EXPECT_EQ(by_rows, model);
  Cells by_cols;
  sparse_col* prev_col = nullptr;
  auto want_col = cols.begin();
  for (sparse_col* c = m->first_col; c; prev_col = c, c = c->next_col, ++want_col) {
    ASSERT_NE(want_col, cols.end());
    EXPECT_EQ(c->col_num, *want_col);
    EXPECT_EQ(c->prev_col, prev_col);
    EXPECT_EQ(sm_matrix_col(m, c->col_num), c);
    int n = 0;
    sparse_element* prev = nullptr;
    for (sparse_element* e = c->first_row; e; prev = e, e = e->next_row, ++n) {
      EXPECT_EQ(e->col_num, c->col_num);
      EXPECT_EQ(e->prev_row, prev);
      if (prev) {
        EXPECT_LT(prev->row_num, e->row_num);
      }
      by_cols.emplace(e->row_num, e->col_num);
    }
    EXPECT_EQ(c->last_row, prev);
    EXPECT_EQ(c->length, n);
  }
  EXPECT_EQ(m->last_col, prev_col);
  // The set drops duplicates, so a cell linked twice would not show here; the strict order check
  // on neighbours catches that.
  EXPECT_EQ(by_cols, model);
  // headers exist exactly for the non-empty rows and columns
  for (int i = 0; i < m->rows_size; ++i) EXPECT_EQ(m->rows[i] != nullptr, rows.count(i) == 1) << "row " << i;
  for (int i = 0; i < m->cols_size; ++i) EXPECT_EQ(m->cols[i] != nullptr, cols.count(i) == 1) << "col " << i;
}

// Runs the same random steps on the matrix and on a plain set. Of ten draws, one deletes a row,
// one deletes a column, two find and remove, and six insert. The seed is fixed, so a failure
// repeats at the same step.
TEST(SparseMatrix, RandomAgainstSetOfPairs) {
  std::mt19937 rng(21);
  sparse_matrix* m = sm_matrix_new();
  Cells model;
  for (int step = 0; step < 3000; ++step) {
    int r = static_cast<int>(rng() % 30), c = static_cast<int>(rng() % 40);
    switch (rng() % 10) {
      case 0:
        sm_matrix_delete_row(m, r);
        // erase returns the iterator after the removed cell, so the loop must not advance again in
        // that case.
        for (auto it = model.begin(); it != model.end();) it = it->first == r ? model.erase(it) : std::next(it);
        break;
      case 1:
        sm_matrix_delete_col(m, c);
        for (auto it = model.begin(); it != model.end();) it = it->second == c ? model.erase(it) : std::next(it);
        break;
      case 2:
      case 3: {
        sparse_element* e = sm_matrix_find(m, r, c);
        // The lookup is checked before the removal, because e must not be used once it has been
        // removed.
        ASSERT_EQ(e != nullptr, model.count({r, c}) == 1);
        sm_matrix_remove_element(m, e);  // nil is ignored
        model.erase({r, c});
        break;
      }
      default: {
        // With 30 x 40 cells, many inserts hit a cell that is already there; the set ignores the
        // repeat and the matrix must do the same.
        sparse_element* e = sm_matrix_insert(m, r, c);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->row_num, r);
        EXPECT_EQ(e->col_num, c);
        model.insert({r, c});
      }
    }
    // The full walk is costly, so it runs at steps 0, 100 and so on up to 2900; the call after the
    // loop covers the last 99 steps.
    if (step % 100 == 0) expect_matches(m, model);
  }
  expect_matches(m, model);
  // The cells lie in rows 0..29 and columns 0..39. The wider range also asks for negative numbers
  // and for numbers above those ever inserted.
  for (int r = -2; r < 35; ++r)
    for (int c = -2; c < 45; ++c) ASSERT_EQ(sm_matrix_find(m, r, c) != nullptr, model.count({r, c}) == 1);

  sparse_matrix* copy = sm_matrix_copy(m);
  expect_matches(copy, model);
  sm_matrix_free(copy);
  sm_matrix_free(m);
}

// A second insert of a cell returns the first element and leaves both lengths at 1. Taking out the
// only element must also take away its row and column headers.
TEST(SparseMatrix, InsertTwiceAndRemoveLast) {
  sparse_matrix* m = sm_matrix_new();
  sparse_element* a = sm_matrix_insert(m, 3, 5);
  EXPECT_EQ(sm_matrix_insert(m, 3, 5), a);
  EXPECT_EQ(sm_matrix_row(m, 3)->length, 1);
  EXPECT_EQ(sm_matrix_col(m, 5)->length, 1);
  sm_matrix_remove_element(m, a);
  EXPECT_EQ(sm_matrix_row(m, 3), nullptr);
  EXPECT_EQ(sm_matrix_col(m, 5), nullptr);
  EXPECT_EQ(m->first_row, nullptr);
  EXPECT_EQ(m->first_col, nullptr);
  EXPECT_EQ(m->nrows, 0);
  EXPECT_EQ(m->ncols, 0);
  // numbers outside the tables
  EXPECT_EQ(sm_matrix_find(m, -1, 0), nullptr);
  EXPECT_EQ(sm_matrix_find(m, 0, 1000), nullptr);
  EXPECT_EQ(sm_matrix_row(m, -1), nullptr);
  EXPECT_EQ(sm_matrix_col(m, 99), nullptr);
  EXPECT_EQ(sm_matrix_insert(m, -1, 2), nullptr);  // no slot for it: nothing added
  EXPECT_EQ(sm_matrix_insert(m, 2, -3), nullptr);
  EXPECT_EQ(m->nrows, 0);
  sm_matrix_delete_row(m, 77);  // absent rows and columns are ignored
  sm_matrix_delete_col(m, -4);
  sm_matrix_free(m);
}

// The expected sizes fit the larger of twice the old size and index + 1. Row 6 in an empty table
// gives 7, row 7 then gives 14 rather than 8, and column 40 in a table of 1 gives 41. An index
// that already fits changes nothing.
TEST(SparseMatrix, GrowthAndSizedMatrices) {
  sparse_matrix* m = sm_matrix_new();
  EXPECT_EQ(m->rows_size, 0);
  sm_matrix_grow(m, 6, 0);
  EXPECT_EQ(m->rows_size, 7);
  EXPECT_EQ(m->cols_size, 1);
  sm_matrix_grow(m, 7, 0);
  EXPECT_EQ(m->rows_size, 14);
  EXPECT_EQ(m->cols_size, 1);
  sm_matrix_grow(m, 3, 40);
  EXPECT_EQ(m->rows_size, 14);
  EXPECT_EQ(m->cols_size, 41);
  sm_matrix_free(m);

  // The arguments are the highest row and column numbers, not counts, so 9 and 4 give 10 and 5
  // slots and cell (9,4) goes in without growth.
  sparse_matrix* s = sm_matrix_new_sized(9, 4);
  EXPECT_EQ(s->rows_size, 10);
  EXPECT_EQ(s->cols_size, 5);
  sm_matrix_insert(s, 9, 4);
  EXPECT_EQ(s->rows_size, 10);
  sm_matrix_free(s);

  sparse_matrix* empty = sm_matrix_new();
  sparse_matrix* copy = sm_matrix_copy(empty);
  EXPECT_EQ(copy->nrows, 0);
  EXPECT_EQ(copy->first_row, nullptr);
  sm_matrix_free(copy);
  sm_matrix_free(empty);
}

// A copy takes over the cells but not what callers hung on the element, the row or the matrix. The
// original must keep its own words.
TEST(SparseMatrix, CopyLeavesUserWordsAndFlagsZero) {
  sparse_matrix* m = sm_matrix_new();
  int tag;
  sm_element_set_data(sm_matrix_insert(m, 1, 2), &tag);
  m->first_row->flag = 3;
  m->first_row->user_word = &tag;
  m->user_word = &tag;
  sparse_matrix* c = sm_matrix_copy(m);
  EXPECT_EQ(m->first_row->first_col->user_word, &tag);
  EXPECT_EQ(c->first_row->first_col->user_word, nullptr);
  EXPECT_EQ(c->first_row->flag, 0);
  EXPECT_EQ(c->first_row->user_word, nullptr);
  EXPECT_EQ(c->user_word, nullptr);
  EXPECT_NE(sm_matrix_find(c, 1, 2), nullptr);
  sm_matrix_free(c);
  sm_matrix_free(m);
}

// Builds a free-standing row from numbers in any order, repeats allowed. The caller must dispose
// of it.
sm_row* row_of(std::vector<int> cols) {
  sm_row* r = sm_row_new();
  for (int c : cols) sm_row_add(r, c);
  return r;
}

std::vector<int> cols_of(sm_row* r) {
  std::vector<int> out;
  for (sparse_element* e = r->first_col; e; e = e->next_col) out.push_back(e->col_num);
  return out;
}

TEST(SparseRow, SortedSetOperations) {
  // The 3 comes twice, so six adds leave five elements.
  sm_row* r = row_of({5, 1, 9, 3, 7, 3});
  EXPECT_EQ(cols_of(r), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(r->length, 5);
  EXPECT_EQ(sm_row_add(r, 7), sm_row_lookup(r, 7));
  EXPECT_EQ(r->length, 5);
  EXPECT_EQ(sm_row_lookup(r, 4), nullptr);
  sm_row_delete(r, 5);
  sm_row_delete(r, 6);  // absent: nothing happens
  EXPECT_EQ(cols_of(r), (std::vector<int>{1, 3, 7, 9}));
  sm_row* c = sm_row_copy(r);
  EXPECT_EQ(cols_of(c), cols_of(r));
  sm_row* small = row_of({3, 9});
  sm_row* other = row_of({2, 4, 9, 11});
  EXPECT_EQ(sm_row_subset_of(small, r), 1);
  EXPECT_EQ(sm_row_subset_of(r, small), 0);
  EXPECT_EQ(sm_row_subset_of(other, r), 0);
  EXPECT_EQ(sm_row_overlaps(other, r), 1);
  // 2 and 4 fall between the members 1, 3 and 7 of r, so both rows must be stepped through without
  // a false hit.
  sm_row* none = row_of({2, 4});
  EXPECT_EQ(sm_row_overlaps(none, r), 0);
  sm_row* common = sm_row_common(other, r);
  EXPECT_EQ(cols_of(common), std::vector<int>{9});
  for (sm_row* x : {r, c, small, other, none, common}) sm_row_dispose(x);
}

// The first differing column decides, and the result is the difference itself: {1,4} against
// {1,2,3} gives 4 - 2 = 2, and {2} against {7} gives -5. When one row is a prefix of the other,
// the shorter comes first with -1.
TEST(SparseRow, OrderAndHash) {
  struct Case {
    std::vector<int> a, b;
    int order;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, -1}, {{1, 4}, {1, 2, 3}, 2}, {{1, 2, 3}, {1, 2}, 1},
      {{1, 2}, {1, 2}, 0},     {{}, {}, 0},           {{}, {0}, -1},
      {{2}, {7}, -5},
  };
  for (const Case& c : cases) {
    sm_row* a = row_of(c.a);
    sm_row* b = row_of(c.b);
    EXPECT_EQ(sm_row_order(a, b), c.order);
    sm_row_dispose(a);
    sm_row_dispose(b);
  }
  sm_row* r = row_of({1, 2});
  EXPECT_EQ(sm_row_hash_key(r, 100), 19);
  sm_row_dispose(r);
  // Even the plain sum of these two columns, 4100000000, is beyond a 32-bit int, yet the key must
  // stay within 0..modulus-1.
  sm_row* wide = row_of({2000000000, 2100000000});
  int h = sm_row_hash_key(wide, 1000003);
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 1000003);
  sm_row_dispose(wide);
}

TEST(SparseCol, SortedSetOperations) {
  sparse_col* a = sm_col_new();
  for (int r : {4, 2, 8, 2}) sm_col_add(a, r);
  EXPECT_EQ(a->length, 3);
  EXPECT_EQ(a->first_row->row_num, 2);
  EXPECT_EQ(a->last_row->row_num, 8);
  EXPECT_NE(sm_col_lookup(a, 4), nullptr);
  EXPECT_EQ(sm_col_lookup(a, 5), nullptr);
  // The copy must be independent: adding 9 to b leaves a as {2,4,8}, so a is a subset of b but not
  // the reverse.
  sparse_col* b = sm_col_copy(a);
  sm_col_add(b, 9);
  EXPECT_EQ(sm_col_subset_of(a, b), 1);
  EXPECT_EQ(sm_col_subset_of(b, a), 0);
  sparse_col* c = sm_col_new();
  for (int r : {8, 9, 1}) sm_col_add(c, r);
  sparse_col* common = sm_col_common(b, c);
  ASSERT_EQ(common->length, 2);
  EXPECT_EQ(common->first_row->row_num, 8);
  EXPECT_EQ(common->last_row->row_num, 9);
  for (sparse_col* x : {a, b, c, common}) sm_col_dispose(x);
}

TEST(SparseMatrix, AddRow) {
  sparse_matrix* m = sm_matrix_new();
  sm_row* r = row_of({2, 0, 5});
  sm_matrix_add_row(m, 4, r);
  // The same row is added under a second number, so the first call must leave r intact; the test
  // still disposes of it. Row 4 goes in before row 1, so the header has to be sorted in ahead.
  sm_matrix_add_row(m, 1, r);
  expect_matches(m, {{4, 0}, {4, 2}, {4, 5}, {1, 0}, {1, 2}, {1, 5}});
  sm_row_dispose(r);
  sm_matrix_free(m);
}

// The rewind is needed between writing and reading the same stream. Closing a tmpfile also deletes
// it.
std::string dump(void (*f)(std::FILE*, const sparse_matrix*), sparse_matrix* m) {
  std::FILE* out = std::tmpfile();
  f(out, m);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

TEST(SparseMatrix, DumpText) {
  sparse_matrix* m = sm_matrix_new();
  EXPECT_EQ(dump(sm_matrix_dump_text, m), "");
  for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 1}, {0, 12}, {2, 5}, {2, 105}}) sm_matrix_insert(m, r, c);
  // Column numbers are printed downwards, one digit per line: 1, 5, 12 and 105 give 0001 for the
  // hundreds, 0010 for the tens and 1525 for the units. Columns without elements take no place.
  EXPECT_EQ(dump(sm_matrix_dump_text, m),
            "    0001\n"
            "    0010\n"
            "    1525\n"
            "    ----\n"
            "  0:1.1.\n"
            "  2:.1.1\n");
  sm_matrix_delete_col(m, 105);
  sm_matrix_delete_col(m, 12);
  // With only columns 1 and 5 left, the header shrinks to a single digit line.
  EXPECT_EQ(dump(sm_matrix_dump_text, m), "    15\n    --\n  0:1.\n  2:.1\n");
  sm_matrix_insert(m, 10, 10);
  EXPECT_EQ(dump(sm_matrix_dump_text, m), "    001\n    150\n    ---\n  0:1..\n  2:.1.\n 10:..1\n");

  std::FILE* out = std::tmpfile();
  sm_row_dump_text(out, sm_matrix_row(m, 2));
  sm_row* empty = sm_row_new();
  // A free-standing row has no matrix to number it, so the test sets the number that the dump
  // prints.
  empty->row_num = 7;
  sm_row_dump_text(out, empty);
  sm_row_dispose(empty);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(text, "sm_row   2:(2,5)\nsm_row   7:\n");
  // m is still alive here and is freed afterwards, so this call must leave existing matrices
  // usable.
  sm_package_end();
  sm_matrix_free(m);
}

}  // namespace
