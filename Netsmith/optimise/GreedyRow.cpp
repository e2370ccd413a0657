/*
 * Grows a rectangle of a sparse matrix greedily from one start line, where a line is a row or a
 * column and a cross is the other direction. Each step adds the outside line with the best score
 * and keeps just the crosses that all chosen lines share. The best-valued rectangle met on the way
 * is returned, even if growth went on past it.
 */
#include "optimise/GreedyRow.h"

#include <map>
#include <set>

#include "frame/Sparse.h"
#include "optimise/Rectangle_c.h"
#include "optimise/Ref_value_c.h"

namespace {

// A matrix seen by lines (rows or columns) and the crosses of each line.
struct line_view {
  const sparse_matrix* matrix;
  bool by_rows;

  // A line absent from the matrix reads as empty; first_across has no such check, because its
  // crosses come from elements already found.
  const sparse_element* first(int32_t line) const {
    if (by_rows) {
      const sm_row* row = sm_matrix_row(matrix, line);
      return row ? row->first_col : nullptr;
    }
    const sparse_col* col = sm_matrix_col(matrix, line);
    return col ? col->first_row : nullptr;
  }
  // The elements of one cross, in ascending line order.
  const sparse_element* first_across(int32_t cross) const {
    if (by_rows) return sm_matrix_col(matrix, cross)->first_row;
    return sm_matrix_row(matrix, cross)->first_col;
  }
  const sparse_element* next(const sparse_element* e) const { return by_rows ? e->next_col : e->next_row; }
  const sparse_element* next_across(const sparse_element* e) const { return by_rows ? e->next_row : e->next_col; }
  int32_t cross_of(const sparse_element* e) const { return by_rows ? e->col_num : e->row_num; }
  int32_t line_of(const sparse_element* e) const { return by_rows ? e->row_num : e->col_num; }
  bool empty() const { return by_rows ? matrix->nrows == 0 : matrix->ncols == 0; }
};

int32_t value_of(const sparse_element* e) { return element_value_cell(e)->value; }

struct growing {
  std::set<int32_t> lines;
  // Each gain is the cross's element values summed over the chosen lines, less the cross's weight.
  std::map<int32_t, int32_t> gain;  // cross -> gain, for the shared crosses
  int32_t weight_sum = 0;

  int32_t value() const {
    int32_t sum = 0;
    for (auto& [cross, g] : gain) sum += g;
    return sum - weight_sum;
  }
};

matrix_rectangle* rectangle_of(const growing& g, bool by_rows) {
  matrix_rectangle* rect = matrix_rectangle_alloc();
  for (int32_t line : g.lines) by_rows ? (void)sm_col_add(rect->rows, line) : (void)sm_row_add(rect->cols, line);
  for (auto& [cross, gain] : g.gain) by_rows ? (void)sm_row_add(rect->cols, cross) : (void)sm_col_add(rect->rows, cross);
  rect->value = g.value();
  return rect;
}

// The line outside the rectangle with the best score above 0, -1 when none.
int32_t next_line(const line_view& view, const growing& g, const int32_t* line_weights) {
  int32_t best = -1, best_score = 0;
  std::set<int32_t> scored;
  for (auto& [cross, gain] : g.gain)
    for (const sparse_element* e = view.first_across(cross); e; e = view.next_across(e)) {
      int32_t line = view.line_of(e);
      // A line can meet several shared crosses, so the set makes sure it is scored once.
      if (g.lines.count(line) || !scored.insert(line).second) continue;
      // The score is the value after adding the line, with the current weight_sum left out since
      // it is equal for all candidates. With gains 3 and 4, weight_sum 2, and a line of weight 3
      // holding 2 and 6, the score is -3 + 5 + 10 = 12 and the new value is 10.
      int32_t score = -line_weights[line];
      for (const sparse_element* x = view.first(line); x; x = view.next(x)) {
        auto shared = g.gain.find(view.cross_of(x));
        if (shared != g.gain.end()) score += value_of(x) + shared->second;
      }
      // Ties keep the line met first, going by ascending cross.
      if (score > best_score) best = line, best_score = score;
    }
  return best;
}

}  // namespace

matrix_rectangle* greedy_grow(const sparse_matrix* matrix, const int32_t* line_weights, const int32_t* cross_weights,
                              int32_t start, bool by_rows) {
  line_view view{matrix, by_rows};
  matrix_rectangle* result = matrix_rectangle_alloc();
  if (view.empty()) return result;
  growing g;
  g.lines.insert(start);
  // Cross weights are charged once here, so later lines add only their element values.
  for (const sparse_element* e = view.first(start); e; e = view.next(e))
    g.gain[view.cross_of(e)] = value_of(e) - cross_weights[view.cross_of(e)];
  g.weight_sum = line_weights[start];
  // Growth stops once a single cross is left or no line scores above 0.
  for (int32_t line = next_line(view, g, line_weights); line >= 0 && g.gain.size() > 1;
       line = next_line(view, g, line_weights)) {
    g.lines.insert(line);
    std::map<int32_t, int32_t> narrowed;
    for (const sparse_element* e = view.first(line); e; e = view.next(e)) {
      auto shared = g.gain.find(view.cross_of(e));
      if (shared != g.gain.end()) narrowed[shared->first] = shared->second + value_of(e);
    }
    g.gain = narrowed;
    g.weight_sum += line_weights[line];
    // Checked only after a line is added, so the start line alone is never recorded.
    if (g.value() > result->value) {
      matrix_rectangle_free(result);
      result = rectangle_of(g, by_rows);
    }
  }
  return result;
}

matrix_rectangle* greedy_row(const sparse_matrix* matrix, const int32_t* row_weights, const int32_t* col_weights,
                             int32_t start_row) {
  return greedy_grow(matrix, row_weights, col_weights, start_row, true);
}
