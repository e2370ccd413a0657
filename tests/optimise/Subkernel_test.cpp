// Sub-kernel choice on small kernel-cube matrices worked by hand: the
// exhaustive choices by literal saving and by node sharing, the ping-pong
// search and its greedy growth.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "frame/Sparse.h"
#include "network_kit.h"
#include "optimise/Best_subk_c.h"
#include "optimise/GreedyCol.h"
#include "optimise/GreedyRow.h"
#include "optimise/Rectangle_c.h"
#include "optimise/Ref_value_c.h"

namespace {

struct Element {
  int row, col, value, node;
};

// A matrix whose elements own one value cell each.
class KernelMatrix {
 public:
  explicit KernelMatrix(const std::vector<Element>& elements) : m_(sm_matrix_new()) {
    for (auto& e : elements) {
      ref_value_cell* cell = ref_value_cell_alloc();
      cell->value = e.value;
      cell->node_index = e.node;
      sm_element_set_data(sm_matrix_insert(m_, e.row, e.col), cell);
    }
  }
  ~KernelMatrix() {
    ref_value_cells_release_all(m_);
    sm_matrix_free(m_);
  }
  sparse_matrix* get() { return m_; }

 private:
  sparse_matrix* m_;
};

using Sets = std::pair<std::set<int>, std::set<int>>;

Sets sets_of(const matrix_rectangle* r) {
  Sets s;
  for (const sparse_element* e = r->rows->first_row; e; e = e->next_row) s.first.insert(e->row_num);
  for (const sparse_element* e = r->cols->first_col; e; e = e->next_col) s.second.insert(e->col_num);
  return s;
}

// Rows {0,1,2}, {0,1}, {1,2} over columns 0..2; every element worth 2;
// row r's elements come from node r.
std::vector<Element> three_rows() {
  return {{0, 0, 2, 0}, {0, 1, 2, 0}, {0, 2, 2, 0}, {1, 0, 2, 1}, {1, 1, 2, 1}, {2, 1, 2, 2}, {2, 2, 2, 2}};
}

TEST(Subkernel, EnumerationByLiteralSavingAndByNodeSharing) {
  KernelMatrix m(three_rows());
  const int32_t rows[] = {1, 2, 2}, cols[] = {1, 3, 1};
  // Literal saving: {0,1}x{0,1} 7, {0,1,2}x{1} 8, {0,2}x{1,2} 7, single rows less.
  matrix_rectangle* by_saving = choose_subkernel(m.get(), rows, cols, 1);
  EXPECT_EQ(sets_of(by_saving), (Sets{{0, 1, 2}, {1}}));
  EXPECT_EQ(by_saving->value, 8);
  // Node sharing: (nodes - 1) * (column weights - 1) - 1 gives 2, 3, 2.
  matrix_rectangle* by_sharing = choose_subkernel(m.get(), rows, cols, 2);
  EXPECT_EQ(sets_of(by_sharing), (Sets{{0, 1, 2}, {1}}));
  EXPECT_EQ(by_sharing->value, 3);
  matrix_rectangle_free(by_saving);
  matrix_rectangle_free(by_sharing);
}

TEST(Subkernel, OneKernelRowIsChosenEvenAtALoss) {
  KernelMatrix m({{0, 0, 1, 0}, {0, 1, 1, 0}});
  const int32_t rows[] = {1}, cols[] = {5, 5};
  matrix_rectangle* r = choose_subkernel(m.get(), rows, cols, 1);
  EXPECT_EQ(sets_of(r), (Sets{{0}, {0, 1}}));
  EXPECT_EQ(r->value, 1 + 2 - 10);
  matrix_rectangle_free(r);
}

TEST(Subkernel, PingPongAndGreedyGrowth) {
  KernelMatrix m(three_rows());
  const int32_t rows[] = {1, 2, 2}, cols[] = {1, 1, 1};
  // From row 0: row 1 joins (value 3), row 2 would leave one column (0).
  matrix_rectangle* grown = greedy_row(m.get(), rows, cols, 0);
  EXPECT_EQ(sets_of(grown), (Sets{{0, 1}, {0, 1}}));
  EXPECT_EQ(grown->value, 3);
  // From column 1: column 0 joins (value 3).
  matrix_rectangle* across = greedy_col(m.get(), cols, rows, 1);
  EXPECT_EQ(sets_of(across), (Sets{{0, 1}, {0, 1}}));
  EXPECT_EQ(across->value, 3);
  matrix_rectangle* best = choose_subkernel(m.get(), rows, cols, 0);
  EXPECT_EQ(sets_of(best), (Sets{{0, 1}, {0, 1}}));
  EXPECT_EQ(best->value, 3);
  for (matrix_rectangle* r : {grown, across, best}) matrix_rectangle_free(r);
}

TEST(Subkernel, GreedyGrowthNeedsTwoColumns) {
  KernelMatrix m({{0, 0, 3, 0}, {1, 0, 3, 1}});
  const int32_t rows[] = {1, 1}, cols[] = {1};
  matrix_rectangle* r = greedy_row(m.get(), rows, cols, 0);
  EXPECT_EQ(sets_of(r), Sets{});
  EXPECT_EQ(r->value, 0);
  matrix_rectangle_free(r);
  KernelMatrix empty({});
  matrix_rectangle* none = ping_pong(empty.get(), rows, cols);
  EXPECT_EQ(sets_of(none), Sets{});
  matrix_rectangle_free(none);
}

TEST(Subkernel, UnknownOptionIsReported) {
  kit::SinkCapture sink;
  KernelMatrix m(three_rows());
  const int32_t rows[] = {1, 2, 2}, cols[] = {1, 1, 1};
  EXPECT_EQ(choose_subkernel(m.get(), rows, cols, 3), nullptr);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0], "bad option in choose_subkernel");
}

}  // namespace
