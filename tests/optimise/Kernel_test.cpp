// Cube-literal matrices, rectangles and kernels against brute force: all
// rectangles of small 0/1 matrices from column subsets, all kernels of small
// covers from the intersections of their cube subsets.
#include <gtest/gtest.h>

#include "algebra_kit.h"
#include "frame/Sparse.h"
#include "frame/syTermination.h"
#include "network/Network_util_c.h"
#include "optimise/Conv_c.h"
#include "optimise/Cubeindex_c.h"
#include "optimise/Kernel_c.h"
#include "optimise/Nodeindex_c.h"
#include "optimise/Rectangle_c.h"
#include "optimise/Ref_value_c.h"

namespace {

using algebra::LiteralCube;
using algebra::sop_text;
using Rows = std::set<int>;
using Cols = std::set<int>;
using Rect = std::pair<Rows, Cols>;
using Matrix = std::map<int, Cols>;  // row -> columns
using TextPairs = std::set<std::pair<std::string, std::string>>;

// A row enters the map only with its first element, so an empty row in the sparse matrix leaves no
// trace and two matrices that differ only there compare equal.
Matrix matrix_of(const sparse_matrix* m) {
  Matrix rows;
  for (const sm_row* r = m->first_row; r; r = r->next_row)
    for (const sparse_element* e = r->first_col; e; e = e->next_col) rows[r->row_num].insert(e->col_num);
  return rows;
}

// Builds a matrix that the caller must free. Only elements are inserted, so a map row without
// columns creates nothing.
sparse_matrix* sparse_of(const Matrix& rows) {
  sparse_matrix* m = sm_matrix_new();
  for (auto& [row, cols] : rows)
    for (int c : cols) sm_matrix_insert(m, row, c);
  return m;
}

// The rectangle's rows are a sparse column and its cols a sparse row, so the first list is walked
// by next_row and the second by next_col.
Rect rect_of(const matrix_rectangle* rect) {
  Rect r;
  for (const sparse_element* e = rect->rows->first_row; e; e = e->next_row) r.first.insert(e->row_num);
  for (const sparse_element* e = rect->cols->first_col; e; e = e->next_col) r.second.insert(e->col_num);
  return r;
}

// Closed rectangles with two rows or more, from every column subset; the
// empty one when no column is full.
std::set<Rect> brute_rectangles(const Matrix& m) {
  Cols all_cols;
  for (auto& [row, cols] : m) all_cols.insert(cols.begin(), cols.end());
  std::vector<int> columns(all_cols.begin(), all_cols.end());
  std::set<Rect> result;
  // Bit i of mask selects columns[i]. The empty subset is left out, because the empty rectangle
  // has its own rule further down.
  for (unsigned mask = 1; mask < (1u << columns.size()); ++mask) {
    Rows rows;
    for (auto& [row, cols] : m) {
      bool all = true;
      for (std::size_t i = 0; i < columns.size(); ++i)
        if ((mask >> i & 1) && !cols.count(columns[i])) all = false;
      if (all) rows.insert(row);
    }
    if (rows.size() < 2) continue;
    // Closes the rectangle: it takes in every column that the chosen rows share, not just those in
    // mask. With rows {0,1,2} and {0,1}, mask {1} and mask {0,1} both end as columns {0,1}, and
    // the set keeps one.
    Cols common = m.at(*rows.begin());
    for (int row : rows) {
      Cols keep;
      for (int c : common)
        if (m.at(row).count(c)) keep.insert(c);
      common = keep;
    }
    result.insert({rows, common});
  }
  // A column is full when it occurs in every row of the map. With no rows there are no columns
  // either, so an empty matrix expects just the empty rectangle.
  bool some_full = false;
  for (int c : columns) {
    std::size_t length = 0;
    for (auto& [row, cols] : m) length += cols.count(c);
    some_full = some_full || length == m.size();
  }
  if (!some_full) result.insert(Rect{});
  return result;
}

struct Recorded {
  std::vector<Rect> rects;
  std::vector<Matrix> submatrices;
  // The value the callback returns: 1 lets the generator go on below the rectangle, 0 stops it
  // there.
  int deeper = 1;
};

// Stores copies in plain containers and frees neither argument, so the results do not depend on
// how long the generator's own objects live.
int record_rect(sparse_matrix* sub, matrix_rectangle* rect, void* state) {
  auto* out = static_cast<Recorded*>(state);
  out->rects.push_back(rect_of(rect));
  out->submatrices.push_back(matrix_of(sub));
  return out->deeper;
}

TEST(Rectangles, AllRectanglesOfRandomMatricesOnceEach) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    Matrix m;
    // Zero to six rows and one to seven columns; zero rows, or an unlucky draw, also gives the
    // empty matrix.
    int rows = int(rng() % 7), cols = 1 + int(rng() % 7);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if (rng() % 2) m[2 * r].insert(c);  // gaps in the row numbers
    sparse_matrix* a = sparse_of(m);
    Recorded got;
    gen_all_rectangles(a, record_rect, &got);
    // A repeated rectangle collapses in the set, so a smaller set than list means a duplicate. The
    // set is also what gets compared, which leaves the order of generation open.
    std::set<Rect> unique(got.rects.begin(), got.rects.end());
    EXPECT_EQ(unique.size(), got.rects.size()) << "a rectangle came twice";
    EXPECT_EQ(unique, brute_rectangles(m));
    // The submatrix is the rectangle's rows without its columns.
    for (std::size_t i = 0; i < got.rects.size(); ++i) {
      auto& [r, c] = got.rects[i];
      if (r.empty()) continue;
      // A row whose columns all belong to the rectangle gets no entry here, just as matrix_of
      // gives none for an empty row.
      Matrix expected;
      for (int row : r)
        for (int col : m[row])
          if (!c.count(col)) expected[row].insert(col);
      EXPECT_EQ(got.submatrices[i], expected);
    }
    // The generator must hand the input back unchanged, whatever it did to it on the way.
    EXPECT_EQ(matrix_of(a), m) << "the input matrix changed";
    sm_matrix_free(a);
  }
}

TEST(Rectangles, RecordResultDecidesTheDescent) {
  // Rows: {0,1,2}, {0,1}, {0,2}: the columns' own rectangles only.
  Matrix m{{0, {0, 1, 2}}, {1, {0, 1}}, {2, {0, 2}}};
  sparse_matrix* a = sparse_of(m);
  Recorded shallow;
  shallow.deeper = 0;
  gen_all_rectangles(a, record_rect, &shallow);
  // Column 0 is full: no empty rectangle; columns 1 and 2 are pruned
  // (column 0 is full below them), so only column 0's rectangle comes.
  std::vector<Rect> expected{{{0, 1, 2}, {0}}};
  EXPECT_EQ(shallow.rects, expected);
  Recorded deep;
  gen_all_rectangles(a, record_rect, &deep);
  // Column 1 lies in rows 0 and 1, which share {0,1}; column 2 lies in rows 0 and 2, which share
  // {0,2}. Columns 1 and 2 together occur in row 0 alone, and one row makes no rectangle.
  EXPECT_EQ(std::set<Rect>(deep.rects.begin(), deep.rects.end()),
            (std::set<Rect>{{{0, 1, 2}, {0}}, {{0, 1}, {0, 1}}, {{0, 2}, {0, 2}}}));
  sm_matrix_free(a);
}

TEST(Rectangles, RecordsCopyAndDuplicate) {
  matrix_rectangle* r = matrix_rectangle_alloc();
  EXPECT_EQ(r->value, 0);
  sm_col_add(r->rows, 3);
  sm_row_add(r->cols, 5);
  r->value = 7;
  matrix_rectangle* d = matrix_rectangle_dup(r);
  // The original is freed before the duplicate is read, so a duplicate that shared its row or
  // column lists would be reading freed memory.
  matrix_rectangle_free(r);
  EXPECT_EQ(rect_of(d), (Rect{{3}, {5}}));
  EXPECT_EQ(d->value, 7);
  matrix_rectangle_free(d);
}

TEST(Indexes, DenseNumbersAndDistinctCubes) {
  node_record* x = node_new();
  node_record* y = node_new();
  nodeindex* index = nodeindex_alloc();
  // Numbers are given in order of first insertion, starting at 0. Inserting x again returns its
  // old number, and y keeps 1.
  EXPECT_EQ(nodeindex_insert(index, x), 0);
  EXPECT_EQ(nodeindex_insert(index, y), 1);
  EXPECT_EQ(nodeindex_insert(index, x), 0);
  EXPECT_EQ(nodeindex_lookup(index, y), 1);
  EXPECT_EQ(nodeindex_node(index, 1), y);
  node_record* z = node_new();
  // Looking up a node that was never inserted gives -1 and not a fresh number.
  EXPECT_EQ(nodeindex_lookup(index, z), -1);
  nodeindex_free(index);
  for (node_record* n : {x, y, z}) node_free(n);

  cubeindex* cubes = cubeindex_alloc();
  sm_row* row = sm_row_new();
  sm_row_add(row, 4);
  sm_row_add(row, 1);
  EXPECT_EQ(cubeindex_insert(cubes, row), 0);
  // The same row object is changed and inserted again. This works only if the index keeps its own
  // copy, because cube 0 must stay {1,4} while row becomes {1,4,6}.
  sm_row_add(row, 6);
  EXPECT_EQ(cubeindex_insert(cubes, row), 1);
  sm_row_delete(row, 6);
  // With column 6 gone the row equals cube 0 again and gets number 0: cubes are matched by
  // content, not by address.
  EXPECT_EQ(cubeindex_insert(cubes, row), 0);
  // Cube 1 still has three columns although row has since lost one.
  EXPECT_EQ(cubeindex_row(cubes, 1)->length, 3);
  sm_row_dispose(row);
  EXPECT_EQ(cubeindex_count(cubes), 2);
  cubeindex_free(cubes);
}

TEST(ValueCells, LastReleaseFrees) {
  ref_value_cell* cell = ref_value_cell_alloc();
  EXPECT_EQ(cell->value, 1);
  EXPECT_EQ(cell->node_index, -1);
  EXPECT_EQ(cell->cube_number, 0);
  EXPECT_EQ(cell->ref_count, 1);
  // Takes a second reference by hand. A new cell starts with a count of 1, so the first release
  // leaves it alive and readable and the second is the last.
  ++cell->ref_count;
  ref_value_cell_release(cell);
  EXPECT_EQ(cell->ref_count, 1);
  ref_value_cell_release(cell);  // LeakSanitizer sees whether it went
}

class KernelTest : public algebra::LeafFixture {
 protected:
  // The literal columns of a row as a cube of the conversion's nodes.
  static LiteralCube cube_of_row(const sm_row* row) {
    // Column 2n stands for node n in the positive phase and 2n + 1 for its complement: column 5 is
    // node 2 negated. The node numbers come from the running conversion, so this works only
    // between its start and its end.
    LiteralCube cube;
    for (const sparse_element* e = row->first_col; e; e = e->next_col)
      cube.insert({nodeindex_node(conv_nodeindex(), e->col_num / 2), e->col_num % 2 ? 0 : 1});
    return cube;
  }
};

using Kernel = std::pair<LiteralCube, std::set<LiteralCube>>;  // co-kernel, kernel

// Every cube subset of two or more cubes: its common literals S and f / S.
std::set<Kernel> brute_kernels(const std::vector<LiteralCube>& f, bool level0_only) {
  std::set<Kernel> kernels;
  // Each set bit picks a cube of f. For f = ab + ac, picking both gives the common part a and the
  // quotient b + c.
  for (unsigned mask = 1; mask < (1u << f.size()); ++mask) {
    if (__builtin_popcount(mask) < 2) continue;
    LiteralCube s;
    bool first = true;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (!(mask >> i & 1)) continue;
      if (first) {
        s = f[i];
        first = false;
        continue;
      }
      // Keeps only the literals also found in cube i, so after the loop s is the intersection of
      // all picked cubes. It may be empty, which stands for co-kernel 1.
      LiteralCube keep;
      for (auto& l : s)
        if (f[i].count(l)) keep.insert(l);
      s = keep;
    }
    // The quotient takes every cube of f that contains s, not just the picked ones, so different
    // masks can lead to the same pair, which the set then holds once.
    std::set<LiteralCube> q;
    for (auto& c : f)
      if (std::includes(c.begin(), c.end(), s.begin(), s.end())) {
        LiteralCube rest;
        for (auto& l : c)
          if (!s.count(l)) rest.insert(l);
        q.insert(rest);
      }
    // Cube-free: no literal in every cube of the quotient.
    std::map<algebra::Literal, int> uses;
    for (auto& c : q)
      for (auto& l : c) ++uses[l];
    bool cube_free = true, level0 = true;
    for (auto& [l, n] : uses) {
      cube_free = cube_free && n < int(q.size());
      // Level 0 means that no literal occurs in two cubes of the quotient, so no smaller kernel
      // can be divided out of it.
      level0 = level0 && n < 2;
    }
    if (q.size() >= 2 && cube_free && (level0 || !level0_only)) kernels.insert({s, q});
  }
  return kernels;
}

TextPairs texts(const std::set<Kernel>& kernels) {
  TextPairs out;
  for (auto& [s, q] : kernels) {
    std::vector<std::string> cubes;
    for (auto& c : q) cubes.push_back(algebra::cube_text(c));
    // The cube texts are sorted so that a kernel has a single spelling, whatever order its cubes
    // are stored in.
    std::sort(cubes.begin(), cubes.end());
    std::string k;
    for (auto& c : cubes) k += (k.empty() ? "" : " + ") + c;
    out.insert({algebra::cube_text(s), k});
  }
  return out;
}

struct Pairs {
  std::vector<std::pair<std::string, std::string>> seen;  // co-kernel, kernel
};

// The callback owns both nodes and frees them after taking their text. The arguments come kernel
// first, but the pair is stored co-kernel first to match texts().
int collect_pair(node_record* kernel, node_record* cokernel, void* data) {
  static_cast<Pairs*>(data)->seen.push_back({sop_text(cokernel), sop_text(kernel)});
  node_free(kernel);
  node_free(cokernel);
  return 1;
}

TEST_F(KernelTest, MatrixRoundTripKeepsBothPhasesOfAFanin) {
  node_record* f = sop("abc", {"1-1", "0-1", "-10"});
  conv_node_start(f);
  sparse_matrix* m = sm_matrix_new();
  node_to_cube_matrix(f, m);
  // a, b and c are nodes 0, 1 and 2. The cube ac is columns 0 and 4, a'c is 1 and 4, and bc' is 2
  // and 5, so a shows up in both phases as two separate columns.
  EXPECT_EQ(matrix_of(m), (Matrix{{0, {0, 4}}, {1, {1, 4}}, {2, {2, 5}}}));
  const ref_value_cell* cell = element_value_cell(sm_matrix_find(m, 1, 4));
  EXPECT_EQ(cell->value, 1);
  // 3 is the next number after the fanins 0, 1 and 2, and it stands for f itself. The cube number
  // 1 matches the matrix row.
  EXPECT_EQ(cell->node_index, 3);
  EXPECT_EQ(cell->cube_number, 1);
  node_record* back = ex_sm_to_node(m);
  EXPECT_EQ(back->fanin_count, 3);
  EXPECT_EQ(sop_text(back), sop_text(f));
  EXPECT_EQ(eval(back), eval(f));
  // The cells are reached through the matrix elements, so they have to be released while the
  // matrix still exists.
  ref_value_cells_release_all(m);
  sm_matrix_free(m);
  conv_end(0);
  node_free(back);
  node_free(f);
}

TEST_F(KernelTest, ConversionOfAFaninOutsideTheIndexIsAnAssertion) {
  node_record* f = sop("ab", {"11"});
  node_record* g = sop("ac", {"11"});
  conv_node_start(f);
  sparse_matrix* m = sm_matrix_new();
  // g reads c, which is not a fanin of f and so has no number in the index. The call may stop
  // partway, so the cells already placed in m are still released below.
  EXPECT_ANY_THROW(node_to_cube_matrix(g, m));
  ref_value_cells_release_all(m);
  sm_matrix_free(m);
  conv_end(0);
  node_free(f);
  node_free(g);
}

TEST_F(KernelTest, RectangleKernelsMatchBruteForce) {
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    node_record* f = random_minimal(6, 8);
    auto cubes = algebra::cubes_of(f);
    Pairs pairs;
    node_foreach_rectangle_kernel(f, collect_pair, &pairs);
    TextPairs got(pairs.seen.begin(), pairs.seen.end());
    EXPECT_EQ(got.size(), pairs.seen.size());
    if (cubes.empty()) {
      // A cover with no cubes, the constant 0, yields exactly one pair: co-kernel 1 and kernel 0.
      TextPairs constant{{"1", "0"}};
      EXPECT_EQ(got, constant);
    } else {
      EXPECT_EQ(got, texts(brute_kernels(cubes, false)));
    }
    node_free(f);
  }
}

TEST_F(KernelTest, KernelCubeMatrixMatchesBruteForce) {
  for (int level0 = 0; level0 < 2; ++level0) {
    for (int trial = 0; trial < 300; ++trial) {
      SCOPED_TRACE(trial);
      node_record* f = random_minimal(6, 8);
      auto cubes = algebra::cubes_of(f);
      if (cubes.empty()) {
        node_free(f);
        continue;
      }
      // A second argument of 0 asks for level-0 kernels only and 1 for all of them. The results
      // are read through functions without a handle, so each start needs its kernel_node_end
      // before the next one.
      kernel_node_start(f, level0 ? 0 : 1);
      const sparse_matrix* km = kernel_cube_matrix();
      std::set<Kernel> got;
      std::map<const ref_value_cell*, int> references;
      for (const sm_row* row = km->first_row; row; row = row->next_row) {
        // Each row is one kernel: its number leads to the co-kernel, and its columns name the
        // kernel's cubes in the cube index.
        LiteralCube s = cube_of_row(kernel_cokernel(row->row_num));
        // A row weighs one more than the literals of its co-kernel, and a column weighs the
        // literals of its cube: co-kernel ab counts 3 and kernel cube cd counts 2.
        EXPECT_EQ(kernel_row_weights()[row->row_num], int(s.size()) + 1);
        std::set<LiteralCube> q;
        for (const sparse_element* e = row->first_col; e; e = e->next_col) {
          LiteralCube k = cube_of_row(cubeindex_row(kernel_cube_index(), e->col_num));
          EXPECT_EQ(kernel_col_weights()[e->col_num], int(k.size()));
          q.insert(k);
          // The element's cell is the node cube s*k.
          const ref_value_cell* cell = element_value_cell(e);
          // Several elements can stand for one cube of f, as a times bc and b times ac both give
          // abc. They share a cell, so the uses are counted here and compared with ref_count
          // afterwards.
          ++references[cell];
          LiteralCube whole = s;
          whole.insert(k.begin(), k.end());
          // The cell's value is the literal count of the whole cube, co-kernel and kernel cube
          // together, so covering it through any of its elements counts the same.
          EXPECT_EQ(cell->value, int(whole.size()));
          EXPECT_EQ(cell->node_index, 0);
          EXPECT_EQ(cubes[cell->cube_number], whole);
        }
        EXPECT_TRUE(got.insert({s, q}).second) << "kernel twice";
      }
      for (auto& [cell, count] : references) EXPECT_EQ(cell->ref_count, count);
      EXPECT_EQ(got, brute_kernels(cubes, level0));
      kernel_node_end();
      node_free(f);
    }
  }
}

TEST_F(KernelTest, ARunEndingInsideAnEnumerationLeavesNoState) {
  node_record* f = sop("abcd", {"11--", "1-1-", "-1-1", "--11"});
  // Starting a second extraction inside one is an assertion; the run ends
  // and both states are given back on the way out.
  auto nested = [](node_record* kernel, node_record* cokernel, void* data) {
    // Both nodes are freed before the nested start, because that call does not return and nothing
    // after it would run.
    node_free(kernel);
    node_free(cokernel);
    kernel_node_start(static_cast<node_record*>(data), 1);
    return 1;
  };
  EXPECT_THROW(node_foreach_kernel_rectangle(f, nested, 1, f), ELongJmpException);
  EXPECT_THROW(node_foreach_rectangle_kernel(f, nested, f), ELongJmpException);
  Pairs pairs;
  // An ordinary enumeration has to succeed after both aborted ones; state left over from either
  // would make its start fail in the same way.
  node_foreach_kernel_rectangle(f, collect_pair, 1, &pairs);
  EXPECT_EQ(pairs.seen.size(), 2u);
  node_free(f);
}

TEST_F(KernelTest, NetworkConversionIndexesAllButOutputs) {
  network_record* n = network_create();
  node_record* x = node_new();
  network_make_primary_input(n, x);
  node_record* g = node_make_literal(x, 0);
  network_add_node(n, g);
  network_add_primary_output(n, g);
  conv_network_start(n, 1);
  // The network holds x, g and an output node, but only x and g are numbered.
  EXPECT_EQ(nodeindex_count(conv_nodeindex()), 2);
  EXPECT_EQ(nodeindex_lookup(conv_nodeindex(), x), 0);
  EXPECT_EQ(nodeindex_lookup(conv_nodeindex(), g), 1);
  node_record* copy = conv_node_copy(1);
  // The conversion hands out a separate copy of g, whose fanin is still the network's own x and
  // not a copy of it.
  EXPECT_NE(copy, g);
  EXPECT_EQ(copy->fanin[0], x);
  conv_end(1);  // LeakSanitizer: the copies go with it
  network_free(n);
}

TEST_F(KernelTest, KernelRectanglesAreProductsInTheCover) {
  // (a + d)(b + c): the two shared kernels, each with its co-kernels.
  node_record* f = sop("abcd", {"11--", "1-1-", "-1-1", "--11"});
  Pairs pairs;
  node_foreach_kernel_rectangle(f, collect_pair, 1, &pairs);
  // Multiplying out gives ab + ac + bd + cd, the cover above. Each factor serves once as kernel
  // and once as co-kernel, hence two mirrored pairs.
  TextPairs expected{{"a + d", "b + c"}, {"b + c", "a + d"}};
  EXPECT_EQ(TextPairs(pairs.seen.begin(), pairs.seen.end()), expected);
  node_free(f);

  struct Products {
    std::multiset<LiteralCube> cover;
    int bad = 0, calls = 0;
  };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    node_record* g = random_minimal(6, 8);
    Products products;
    auto cubes = algebra::cubes_of(g);
    products.cover.insert(cubes.begin(), cubes.end());
    node_foreach_kernel_rectangle(
        g,
        [](node_record* kernel, node_record* cokernel, void* data) {
          auto* p = static_cast<Products*>(data);
          ++p->calls;
          // Every product of a kernel cube and a co-kernel cube must be a cube of g. For the cover
          // above, a + d times b + c checks ab, ac, bd and cd.
          for (auto& k : algebra::cubes_of(kernel))
            for (auto& s : algebra::cubes_of(cokernel)) {
              LiteralCube whole = k;
              whole.insert(s.begin(), s.end());
              if (!p->cover.count(whole)) ++p->bad;
            }
          // A side without cubes forms no products and would slip through the loops unseen, so it
          // is counted as bad explicitly.
          if (node_num_cube(kernel) == 0 || node_num_cube(cokernel) == 0) ++p->bad;
          node_free(kernel);
          node_free(cokernel);
          return 1;
        },
        trial % 2, &products);
    EXPECT_EQ(products.bad, 0);
    node_free(g);
  }
}

}  // namespace
