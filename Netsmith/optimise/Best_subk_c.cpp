/*
 * Searches a sparse matrix for a rectangle, a set of rows and columns, of high value.
 * choose_subkernel picks the way: ping_pong grows rectangles greedily from a good row and a good
 * column in turn, while best_by_enumeration passes candidates to evaluate, which keeps a copy of
 * the best one in search_state. The rectangle returned is new and belongs to the caller.
 */
#include "optimise/Best_subk_c.h"

#include <set>

#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "frame/Sparse.h"
#include "optimise/GreedyCol.h"
#include "optimise/GreedyRow.h"
#include "optimise/Rectangle_c.h"
#include "optimise/Ref_value_c.h"

namespace {

constexpr int32_t kLowestScore = -(1 << 30);

// Shared by the calls of one enumeration. It owns best until best_by_enumeration returns it, and
// it is initialised by position, so the field order matters.
struct search_state {
  matrix_rectangle* best = nullptr;
  const int32_t* row_weights;
  const int32_t* col_weights;
  const sparse_matrix* matrix;
  bool empty = true;
  int option;
};

// Every row and column of a rectangle must cross in a stored cell that carries a value; a hole
// fails the Assert.
const ref_value_cell* crossing_cell(const sparse_matrix* m, int32_t row, int32_t col) {
  const sparse_element* e = sm_matrix_find(m, row, col);
  Assert(e && element_value_cell(e), "Best_subk_c", __LINE__);
  return element_value_cell(e);
}

// Row weights plus element values minus column weights.
int32_t literal_saving(const search_state& s, const matrix_rectangle* rect) {
  // Row weights 1 and 2, four cells of value 3 and column weights 2 and 2 give 3 + 12 - 4 = 11.
  int32_t value = 0;
  for (const sparse_element* r = rect->rows->first_row; r; r = r->next_row) {
    value += s.row_weights[r->row_num];
    for (const sparse_element* c = rect->cols->first_col; c; c = c->next_col)
      value += crossing_cell(s.matrix, r->row_num, c->col_num)->value;
  }
  for (const sparse_element* c = rect->cols->first_col; c; c = c->next_col) value -= s.col_weights[c->col_num];
  return value;
}

// (distinct nodes - 1) * (column weights - 1) - 1.
int32_t node_sharing(const search_state& s, const matrix_rectangle* rect) {
  // The set counts a node once however many cells name it. Two nodes and column weights adding up
  // to 3 give 1 * 2 - 1 = 1; a single node always gives -1.
  std::set<int32_t> nodes;
  int32_t weights = 0;
  for (const sparse_element* c = rect->cols->first_col; c; c = c->next_col) {
    weights += s.col_weights[c->col_num];
    for (const sparse_element* r = rect->rows->first_row; r; r = r->next_row)
      nodes.insert(crossing_cell(s.matrix, r->row_num, c->col_num)->node_index);
  }
  return (int32_t(nodes.size()) - 1) * (weights - 1) - 1;
}

void evaluate(search_state& s, const matrix_rectangle* rect) {
  // A rectangle without rows or columns is worth 0, so it beats candidates of negative value.
  int32_t value = 0;
  if (rect->rows->length > 0 && rect->cols->length > 0)
    value = s.option == 1 ? literal_saving(s, rect) : node_sharing(s, rect);
  // The first rectangle is taken whatever its value; later ones must be strictly better, so a tie
  // keeps the earlier.
  if (!s.empty && value <= s.best->value) return;
  matrix_rectangle_free(s.best);
  s.best = matrix_rectangle_dup(rect);
  s.best->value = value;
  s.empty = false;
}

int record_rectangle(sparse_matrix*, matrix_rectangle* rect, void* state) {
  evaluate(*static_cast<search_state*>(state), rect);
  return 1;
}

matrix_rectangle* best_by_enumeration(sparse_matrix* m, const int32_t* row_weights, const int32_t* col_weights,
                                      int option) {
  search_state s{nullptr, row_weights, col_weights, m, true, option};
  gen_all_rectangles(m, record_rectangle, &s);
  // Each row with all its columns is a candidate too. evaluate copies what it keeps, so the
  // temporary is freed at once.
  for (const sm_row* row = m->first_row; row; row = row->next_row) {
    matrix_rectangle* single = matrix_rectangle_alloc();
    sm_col_add(single->rows, row->row_num);
    for (const sparse_element* e = row->first_col; e; e = e->next_col) sm_row_add(single->cols, e->col_num);
    evaluate(s, single);
    matrix_rectangle_free(single);
  }
  return s.best ? s.best : matrix_rectangle_alloc();
}

// Scores: element values of the line minus its weight.
int32_t row_score(const sparse_matrix* m, const int32_t* row_weights, int32_t row) {
  int32_t score = -row_weights[row];
  for (const sparse_element* e = sm_matrix_row(m, row)->first_col; e; e = e->next_col)
    score += element_value_cell(e)->value;
  return score;
}

int32_t col_score(const sparse_matrix* m, const int32_t* col_weights, int32_t col) {
  int32_t score = -col_weights[col];
  for (const sparse_element* e = sm_matrix_col(m, col)->first_row; e; e = e->next_row)
    score += element_value_cell(e)->value;
  return score;
}

// A rectangle's rows are linked through next_row and its columns through next_col, so the flag
// says which link to follow. The first line is taken whatever its score, ties keep the earlier
// one, and an empty list gives -1.
template <class Score>
int32_t best_of(const sparse_element* first, bool rows, Score score) {
  int32_t best = -1, best_score = kLowestScore;
  for (const sparse_element* e = first; e; e = rows ? e->next_row : e->next_col) {
    int32_t line = rows ? e->row_num : e->col_num;
    int32_t s = score(line);
    if (best < 0 || s > best_score) best = line, best_score = s;
  }
  return best;
}

// The whole matrix's best row or column.
int32_t best_row_of_matrix(const sparse_matrix* m, const int32_t* row_weights) {
  int32_t best = -1, best_score = kLowestScore;
  for (const sm_row* r = m->first_row; r; r = r->next_row)
    if (int32_t s = row_score(m, row_weights, r->row_num); best < 0 || s > best_score) best = r->row_num, best_score = s;
  return best;
}

int32_t best_col_of_matrix(const sparse_matrix* m, const int32_t* col_weights) {
  int32_t best = -1, best_score = kLowestScore;
  for (const sparse_col* c = m->first_col; c; c = c->next_col)
    if (int32_t s = col_score(m, col_weights, c->col_num); best < 0 || s > best_score) best = c->col_num, best_score = s;
  return best;
}

matrix_rectangle* first_pass(const sparse_matrix* m, const int32_t* row_weights, const int32_t* col_weights) {
  int32_t row = best_row_of_matrix(m, row_weights);
  if (row < 0) return matrix_rectangle_alloc();
  matrix_rectangle* by_row = greedy_row(m, row_weights, col_weights, row);
  int32_t col = best_col_of_matrix(m, col_weights);
  if (col < 0) return by_row;
  matrix_rectangle* by_col = greedy_col(m, col_weights, row_weights, col);
  // After this by_row holds the better of the two; on equal values the one grown from the column
  // wins.
  if (by_col->value >= by_row->value) std::swap(by_col, by_row);
  matrix_rectangle_free(by_col);
  return by_row;
}

}  // namespace

// Each round grows q from the best row of best, then p from the best column of q. Another round
// follows only when q beats best and p does not beat q, so the value of best rises strictly from
// round to round. With best 5, q 8 and p 7 the search goes on from 8; with p 9 it returns p at
// once. Rectangles that lose are freed on the way.
matrix_rectangle* ping_pong(const sparse_matrix* m, const int32_t* row_weights, const int32_t* col_weights) {
  matrix_rectangle* best = first_pass(m, row_weights, col_weights);
  if (best->rows->length == 0 || best->cols->length == 0) return best;
  for (;;) {
    int32_t row = best_of(best->rows->first_row, true, [&](int32_t r) { return row_score(m, row_weights, r); });
    matrix_rectangle* q = greedy_row(m, row_weights, col_weights, row);
    if (q->value <= 0 || q->cols->length == 0) {
      matrix_rectangle_free(q);
      return best;
    }
    int32_t col = best_of(q->cols->first_col, false, [&](int32_t c) { return col_score(m, col_weights, c); });
    matrix_rectangle* p = greedy_col(m, col_weights, row_weights, col);
    if (p->value > q->value) {
      matrix_rectangle_free(q);
      if (p->value > best->value) {
        matrix_rectangle_free(best);
        return p;
      }
      matrix_rectangle_free(p);
      return best;
    }
    matrix_rectangle_free(p);
    if (q->value <= best->value) {
      matrix_rectangle_free(q);
      return best;
    }
    matrix_rectangle_free(best);
    best = q;
  }
}

matrix_rectangle* choose_subkernel(sparse_matrix* matrix, const int32_t* row_weights, const int32_t* col_weights,
                                   int option) {
  if (option == 0) return ping_pong(matrix, row_weights, col_weights);
  if (option == 1 || option == 2) return best_by_enumeration(matrix, row_weights, col_weights, option);
  sink_fail("bad option in choose_subkernel");
  return nullptr;
}
