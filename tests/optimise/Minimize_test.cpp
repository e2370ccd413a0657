// The two-level minimiser against truth tables and brute-force minima:
// every result lies within [F, F + D], is prime and irredundant; exact
// results equal the brute-force minimum.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "cover_oracle.h"
#include "frame/syTermination.h"
#include "optimise/Exact_c.h"
#include "optimise/Expand_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"
#include "optimise/irred_c.h"
#include "pla_reader.h"

namespace {

using oracle::cover_of;
using oracle::truth_table;
using oracle::TruthTable;

// Shared fixture for the minimiser tests. The cube layout and the options are global state, so
// each test picks its own layout and starts from the default options.
class MinimizeTest : public CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    // A run can change the options for good: a restart inside minimize leaves opt_unwrap at 0.
    // This call does not restore opt_skip_sparse; cover_work_state_reset does that.
    minimiser_options_default();
  }
};

// The off-set is the complement of F and D together, so a don't-care point never blocks an
// expansion. The caller releases the result.
sf_family* offset_of(const sf_family* f, const sf_family* d) { return complement(cubelist_from_two_covers(f, d)); }

// Counts the input literals of a cover. An input value of 3 allows both 0 and 1 and so is no
// literal: "11-" counts 2, "---" counts 0. Output parts are not counted.
int literal_count(const sf_family* f, int n) {
  int c = 0;
  for (int i = 0; i < f->count; i++)
    for (int v = 0; v < n; v++) c += cube_input_value(sf_set_at(f, i), v) != 3;
  return c;
}

// Result checks of one output-less (binary) function.
void expect_valid(const sf_family* g, const sf_family* f, const sf_family* d, int n, bool minimal = true) {
  // An output count of 0 selects the layout without an output part.
  oracle::Bounds b = oracle::bounds_of(f, d, n, 0);
  EXPECT_TRUE(oracle::within_bounds(g, b));
  if (minimal) {
    EXPECT_TRUE(oracle::prime_and_irredundant(g, b));
  }
}

// Multi-output: after the sparse step, primality is checked on the inputs.
void expect_valid_multi(const sf_family* g, const sf_family* f, const sf_family* d, int n, int outs) {
  oracle::Bounds b = oracle::bounds_of(f, d, n, outs);
  EXPECT_TRUE(oracle::within_bounds(g, b));
  // The flag follows the global option at the time of the check, so call this before the options
  // are reset after a run.
  EXPECT_TRUE(oracle::prime_and_irredundant(g, b, !minimiser_options.opt_skip_sparse));
}

// minimize takes over the cover it is given, hence the clone: f stays with the caller and can
// serve as the reference afterwards. The off-set r is only lent and is released here; the caller
// releases the result.
sf_family* run_minimize(const sf_family* f, const sf_family* d) {
  sf_family* r = offset_of(f, d);
  sf_family* g = minimize(sf_clone(f), d, r);
  sf_release(r);
  return g;
}

TEST_F(MinimizeTest, ClosedForms) {
  // Six inputs is the limit of a 64-bit truth table, with one bit for each of the 2^6 minterms.
  for (int n = 1; n <= 6; n++) {
    cube_size_for_inputs(n);
    uint64_t parity = 0;
    for (unsigned m = 0; m < (1u << n); m++)
      if (__builtin_popcount(m) & 1) parity |= uint64_t(1) << m;
    sf_family* f = oracle::minterm_cover(parity, n);
    sf_family* d = cover_alloc(0);
    sf_family* g = run_minimize(f, d);
    // Two minterms of odd parity differ in at least two inputs, so none can merge and each is a
    // prime of its own. For n = 3 these are 001, 010, 100 and 111, which is 2^(3-1) = 4 cubes.
    EXPECT_EQ(g->count, 1 << (n - 1)) << "parity of " << n;
    expect_valid(g, f, d, n);
    for (sf_family* x : {f, d, g}) sf_release(x);
  }
  cube_size_for_inputs(5);
  uint64_t majority = 0;
  for (unsigned m = 0; m < 32; m++)
    if (__builtin_popcount(m) >= 3) majority |= uint64_t(1) << m;
  sf_family* f = oracle::minterm_cover(majority, 5);
  sf_family* d = cover_alloc(0);
  sf_family* g = run_minimize(f, d);
  // The primes of the majority of five are the choices of three inputs out of five, C(5,3) = 10.
  // Each is needed, because the minterm with just its three inputs at 1 lies in no other prime.
  EXPECT_EQ(g->count, 10);
  // Ten cubes of three literals each.
  EXPECT_EQ(literal_count(g, 5), 30);
  expect_valid(g, f, d, 5);
  for (sf_family* x : {f, g, d}) sf_release(x);
  cube_size_for_inputs(3);
  // The previous d was released above and belonged to the five-input layout, so a new empty one is
  // made for three inputs.
  d = cover_alloc(0);
  struct Case {
    std::vector<std::string> f;
    int cubes;
  } cases[] = {{{"11-", "0-1", "-11"}, 2}, {{"---"}, 1}, {{"1--", "0--"}, 1}, {{}, 0}, {{"11-", "0-1"}, 2}};
  // In the first case "-11" is the consensus of the other two cubes and drops out, leaving 2. The
  // empty cover must stay empty.
  for (const Case& k : cases) {
    sf_family* fc = cover_of(k.f);
    sf_family* gc = run_minimize(fc, d);
    EXPECT_EQ(gc->count, k.cubes);
    expect_valid(gc, fc, d, 3);
    // Both one-cube cases are the constant 1, so the single cube must have all its bits set.
    if (k.cubes == 1) {
      EXPECT_TRUE(set_equal(sf_set_at(gc, 0), cube_layout.fullset));
    }
    sf_release(fc);
    sf_release(gc);
  }
  sf_release(d);
}

TEST_F(MinimizeTest, ExactEqualsBruteForceOnEveryFourInputFunction) {
  cube_size_for_inputs(4);
  sf_family* d = cover_alloc(0);
  int step = 1;
#if defined(__SANITIZE_ADDRESS__)
  step = 7;  // the sanitised build samples every seventh function
#endif
  // Bit m of the table is the function's value at minterm m; four inputs have 16 minterms and so
  // 2^16 = 65536 functions.
  for (unsigned table = 0; table < 65536; table += unsigned(step)) {
    sf_family* f = oracle::minterm_cover(table, 4);
    sf_family* g = exact_minimize_cubes(f, d, nullptr, 1);
    oracle::MinimumCover best = oracle::brute_minimum(table, 0, 4);
    ASSERT_EQ(g->count, best.cubes) << "function " << table;
    // D is empty, so there is no freedom: the result must be the same function, not just lie
    // within bounds.
    ASSERT_EQ(oracle::small_table(g, 4), uint64_t(table)) << "function " << table;
    sf_release(g);
    sf_release(f);
  }
  sf_release(d);
}

TEST_F(MinimizeTest, ExactWithDontCaresAgainstBruteForce) {
  std::mt19937 rng(31);
  for (int n : {3, 4, 5, 6}) {
    cube_size_for_inputs(n);
    int trials = n == 6 ? 150 : 400;
    for (int t = 0; t < trials; t++) {
      // Six inputs need all 64 bits, and shifting a 64-bit value by 64 is undefined, so that mask
      // is written directly. For n = 3 the shift gives 2^8 - 1 = 255.
      uint64_t mask = n == 6 ? ~uint64_t(0) : (uint64_t(1) << (1u << n)) - 1;
      uint64_t a = (uint64_t(rng()) << 32 | rng()) & mask, b = (uint64_t(rng()) << 32 | rng()) & mask;
      // The on-set is drawn from a & b and the don't-cares from a ^ b, so the two never overlap.
      // About one minterm in eight is on and one in four is a don't-care.
      uint64_t on = a & b & (uint64_t(rng()) << 32 | rng()), dc = (a ^ b) & ~on & (uint64_t(rng()) << 32 | rng());
      on &= mask;
      dc &= mask;
      sf_family* f = oracle::minterm_cover(on, n);
      sf_family* d = oracle::minterm_cover(dc, n);
      oracle::MinimumCover best = oracle::brute_minimum(on, dc, n);
      sf_family* g = exact_minimize_cubes(f, d, nullptr, 1);
      EXPECT_EQ(g->count, best.cubes) << n << " " << on << " " << dc;
      // Only the bounds are checked for the exact results; their size is compared with the
      // brute-force minimum instead.
      expect_valid(g, f, d, n, false);
      sf_family* h = exact_minimize_lits(f, d, nullptr, 1);
      // This variant minimises literals, so it is compared by literal count and not by cubes.
      EXPECT_EQ(literal_count(h, n), best.literals) << n << " " << on << " " << dc;
      expect_valid(h, f, d, n, false);
      sf_family* m = run_minimize(f, d);
      // The heuristic may need more cubes than the minimum, but fewer would mean that the result
      // or the brute force is wrong.
      EXPECT_GE(m->count, best.cubes);
      expect_valid(m, f, d, n);
      for (sf_family* x : {f, d, g, h, m}) sf_release(x);
    }
  }
}

TEST_F(MinimizeTest, PlaFixturesMinimiseCorrectly) {
  for (const char* name : {"rd53.pla", "xor5.pla", "con1.pla", "misex1.pla"}) {
    TestPla pla = read_test_pla(std::string(TEST_DIR) + "/fixtures/" + name);
    // Stops the test before the covers of a failed read are used.
    ASSERT_TRUE(pla.ok) << name;
    sf_family* g = run_minimize(pla.on, pla.dc);
    expect_valid_multi(g, pla.on, pla.dc, pla.inputs, pla.outputs);
    if (std::string(name) == "xor5.pla") {
      // The parity count from above, 2^(n-1), for five inputs.
      EXPECT_EQ(g->count, 16);
    }
    for (sf_family* x : {pla.on, pla.dc, g}) sf_release(x);
  }
}

// ---------------------------------------------------------- minimum cover

int brute_min_cover(const std::vector<std::vector<int>>& rows, int cols, const std::vector<int>& w) {
  // Larger than any cost in these tests. It would be returned only if no column set covered the
  // rows, which cannot happen while each row has a column.
  int best = 1 << 30;
  // Bit c of s selects column c, so the loop tries every subset of the columns. The work doubles
  // with each column; the caller stays at 12 or fewer, at most 4096 subsets.
  for (unsigned s = 0; s < (1u << cols); s++) {
    bool ok = true;
    for (const auto& r : rows) {
      bool hit = false;
      // A row is covered once one of its columns is selected. For the rows {0,1} and {1,2}, s = 2
      // selects column 1 and covers both at cost 1.
      for (int c : r) hit = hit || ((s >> c) & 1u);
      ok = ok && hit;
    }
    if (!ok) continue;
    int cost = 0;
    for (int c = 0; c < cols; c++)
      if ((s >> c) & 1u) cost += w.empty() ? 1 : w[std::size_t(c)];
    best = std::min(best, cost);
  }
  return best;
}

TEST_F(MinimizeTest, MinimumCoverAgainstBruteForce) {
  std::mt19937 rng(17);
  for (int t = 0; t < 400; t++) {
    // Gives 2 to 12 columns and 1 to 14 rows.
    int cols = 2 + int(rng() % 11), nrows = 1 + int(rng() % 14);
    sparse_matrix* m = sm_matrix_new();
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < nrows; r++) {
      std::vector<int> row;
      for (int c = 0; c < cols; c++)
        if (rng() % 3 == 0) row.push_back(c);
      // An empty row could not be covered by any choice of columns, so it gets one random column.
      if (row.empty()) row.push_back(int(rng() % unsigned(cols)));
      for (int c : row) sm_matrix_insert(m, r, c);
      rows.push_back(row);
    }
    std::vector<int> w;
    // Odd trials use column weights from 1 to 5, even trials count columns. An empty w tells the
    // brute force to do the same.
    bool weighted = t % 2;
    if (weighted)
      for (int c = 0; c < cols; c++) w.push_back(1 + int(rng() % 5));
    // A third argument of 0 asks for the exact minimum, 1 further down for the heuristic one.
    sm_row* exact = sm_minimum_cover(m, weighted ? w.data() : nullptr, 0, 0);
    int cost = 0;
    for (sparse_element* e = exact->first_col; e; e = e->next_col) cost += weighted ? w[std::size_t(e->col_num)] : 1;
    // Costs are compared rather than columns, since several covers can share the minimum.
    EXPECT_EQ(cost, brute_min_cover(rows, cols, w)) << "trial " << t;
    // The heuristic cover may cost more than the minimum, so it is only checked to hit each row.
    sm_row* heuristic = sm_minimum_cover(m, weighted ? w.data() : nullptr, 1, 0);
    for (const auto& r : rows) {
      bool hit = false;
      for (int c : r) hit = hit || sm_row_lookup(heuristic, c);
      EXPECT_TRUE(hit) << "heuristic cover is valid";
    }
    sm_row_dispose(exact);
    sm_row_dispose(heuristic);
    sm_matrix_free(m);
  }
}

TEST_F(MinimizeTest, MinimumCoverEdgeCases) {
  sparse_matrix* m = sm_matrix_new();
  // With no rows to cover the result is an empty row, not a null pointer, and still has to be
  // disposed of.
  sm_row* none = sm_minimum_cover(m, nullptr, 0, 0);
  EXPECT_EQ(none->length, 0);
  sm_row_dispose(none);
  sm_matrix_insert(m, 0, 0);
  sm_matrix_insert(m, 0, 1);
  // Either column covers the single row, so the weights decide: column 1 costs 2 and wins over
  // column 0 at 3.
  int w[] = {3, 2};
  sm_row* pick = sm_minimum_cover(m, w, 0, 0);
  ASSERT_EQ(pick->length, 1);
  EXPECT_EQ(pick->first_col->col_num, 1);
  sm_row_dispose(pick);
  sm_matrix_free(m);
  // all minimal covers of the rows {a, b}, {b, c}
  sf_family* t = sf_alloc(2, 3);
  word_set s = set_alloc_empty(3);
  set_bit_on(s, 0);
  set_bit_on(s, 1);
  sf_push_set(t, s);
  set_make_empty(s, 3);
  set_bit_on(s, 1);
  set_bit_on(s, 2);
  sf_push_set(t, s);
  sf_family* all = unate_all_minimal_covers(t);
  std::set<std::string> covers;
  for (int i = 0; i < all->count; i++) covers.insert(set_to_text(sf_set_at(all, i)));
  // Column 1 alone hits both rows; without it, 0 and 2 are both needed. {0,1} is a cover but not
  // minimal, since 0 can be dropped. Using std::set makes the order of the covers irrelevant.
  EXPECT_EQ(covers, (std::set<std::string>{"[1]", "[0,2]"}));
  sf_release(all);
  // a cover that needs every column
  sf_family* u = sf_alloc(2, 2);
  set_make_empty(s, 2);
  set_bit_on(s, 0);
  sf_push_set(u, s);
  set_make_empty(s, 2);
  set_bit_on(s, 1);
  sf_push_set(u, s);
  all = unate_all_minimal_covers(u);
  ASSERT_EQ(all->count, 1);
  EXPECT_STREQ(set_to_text(sf_set_at(all, 0)), "[0,1]");
  sf_release(all);
  sf_release(u);
  set_release(s);
  sf_release(t);
}

// ------------------------------------------------------------ the steps

TEST_F(MinimizeTest, StepEdgeCases) {
  cube_size_for_inputs(2);
  // xy against x'y' expands to y
  sf_family* f = cover_of({"11"});
  sf_family* r = cover_of({"00"});
  f = cover_expand(f, r, 0);
  ASSERT_EQ(f->count, 1);
  // "1-" would avoid the off-set cube 00 just as well, so this also pins how the expansion breaks
  // the tie. Raising both inputs would hit 00.
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2), "-1");
  EXPECT_TRUE(set_flag_test(sf_set_at(f, 0), SET_PRIME));
  sf_release(f);
  sf_release(r);
  // {xy, xy'} against x' gives x alone
  f = cover_of({"11", "10"});
  r = cover_of({"0-"});
  f = cover_expand(f, r, 0);
  // The off-set 0- keeps the first input low but lets the second rise. The cube 11 then becomes
  // 1-, which contains 10, so one cube is left.
  ASSERT_EQ(f->count, 1);
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2), "1-");
  // an expanded (prime) cube is left alone
  std::string before = oracle::cube_text(sf_set_at(f, 0), 2);
  f = cover_expand(f, r, 0);
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2), before);
  sf_release(f);
  sf_release(r);
  sf_family* d = cover_alloc(0);
  // irredundant of {x, xy} keeps x
  f = irredundant(cover_of({"1-", "11"}), d);
  ASSERT_EQ(f->count, 1);
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2), "1-");
  sf_release(f);
  // a cube covered by D alone is removed
  sf_family* dc = cover_of({"0-"});
  // 01 lies wholly in the don't-care cube 0-, while 1- has points outside D and must stay.
  f = irredundant(cover_of({"1-", "01"}), dc);
  ASSERT_EQ(f->count, 1);
  sf_release(f);
  sf_release(dc);
  // essentials of {x, y}
  f = irredundant(cover_of({"1-", "-1"}), d);
  // essential moves cubes into the don't-care cover it is given. It gets a clone because d must
  // still be empty for the reduce and exact steps below.
  sf_family* dd = sf_clone(d);
  sf_family* e = essential(&f, &dd);
  // Each cube has a point the other lacks, 10 and 01, so both are essential: F is left empty and
  // both turn up in dd.
  EXPECT_EQ(e->count, 2);
  EXPECT_EQ(f->count, 0);
  EXPECT_EQ(dd->count, 2);
  sf_release(e);
  sf_release(dd);
  sf_release(f);
  // reduce of {x, y}: the first of the order shrinks, the second stays
  f = reduce(cover_of({"1-", "-1"}), d);
  ASSERT_EQ(f->count, 2);
  std::set<std::string> got{oracle::cube_text(sf_set_at(f, 0), 2), oracle::cube_text(sf_set_at(f, 1), 2)};
  // The shared point 11 must stay in one of the cubes. Whichever is reduced first gives it up, and
  // the other then has to keep it.
  EXPECT_TRUE((got == std::set<std::string>{"10", "-1"}) || (got == std::set<std::string>{"1-", "01"}));
  sf_release(f);
  // primes and exact minimum of xy + x'z + yz
  cube_size_for_inputs(3);
  sf_family* g = cover_of({"11-", "0-1"});
  sf_family* p = primes_by_consensus(cubelist_from_cover(g));
  std::set<std::string> primes;
  for (int i = 0; i < p->count; i++) primes.insert(oracle::cube_text(sf_set_at(p, i), 3));
  // 11- and 0-1 clash only in the first input; their consensus -11 is the third prime.
  EXPECT_EQ(primes, (std::set<std::string>{"11-", "0-1", "-11"}));
  sf_release(p);
  sf_release(g);
  g = cover_of({"11-", "0-1", "-11"});
  sf_family* x = exact_minimize_cubes(g, d, nullptr, 1);
  // -11 is covered by the other two primes, so the minimum leaves it out.
  EXPECT_EQ(x->count, 2);
  sf_release(x);
  sf_release(g);
  sf_release(d);
}

TEST_F(MinimizeTest, RestrictedExpansionNeverAddsOutputParts) {
  oracle::layout_multi_output(2, 2);
  sf_family* r = cover_of({"00 11"});
  sf_family* f = cover_expand(cover_of({"11 10"}), r, 1);
  ASSERT_EQ(f->count, 1);
  // The text is two input characters, a space and the outputs, so the output part begins at index
  // 3.
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2, 2).substr(3), "10");
  sf_release(f);
  f = cover_expand(cover_of({"11 10"}), r, 0);
  ASSERT_EQ(f->count, 1);
  // The off-set cube differs in the inputs, so one remaining input literal keeps them apart and
  // the second output can be added.
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 2, 2).substr(3), "11") << "unrestricted, the output is raised";
  sf_release(f);
  sf_release(r);
}

TEST_F(MinimizeTest, ReduceAlternatesItsOrder) {
  cube_size_for_inputs(6);
  std::mt19937 rng(4);
  sf_family* d = cover_alloc(0);
  sf_family* f = oracle::random_cover(rng, 6, 12, 0.5);
  sf_family* r = offset_of(f, d);
  f = irredundant(cover_expand(f, r, 0), d);
  // Expects a fresh order flag: neither expansion nor irredundant above may advance it, only
  // reduce and the flip itself do.
  EXPECT_EQ(reduce_order_flip(), 1);
  EXPECT_EQ(reduce_order_flip(), 0);
  sf_family* a = reduce(sf_clone(f), d);  // flag 1: reduce order
  sf_family* b = reduce(sf_clone(f), d);  // flag 0: column weights
  // Two flips and two reduce calls bring the flag back to where it began, so the next flip gives 1
  // again.
  EXPECT_EQ(reduce_order_flip(), 1);
  reduce_order_reset();
  // Without the reset this flip would give 0, because the one before gave 1.
  EXPECT_EQ(reduce_order_flip(), 1);
  for (sf_family* z : {a, b, f, r, d}) sf_release(z);
}

TEST_F(MinimizeTest, OptionsPersistAndReset) {
  cube_size_for_inputs(2);
  EXPECT_EQ(minimiser_options.opt_unwrap, 1);
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 0);
  // x + y given as its four minterms minus one... a cover whose unwrapped
  // form minimises larger than the input restarts once without unwrapping
  sf_family* f = cover_of({"1-", "-1"});
  sf_family* d = cover_alloc(0);
  sf_family* g = run_minimize(f, d);
  EXPECT_EQ(g->count, 2);
  sf_release(g);
  // A single pass must still give a prime and irredundant cover.
  minimiser_options.opt_single_pass = 1;
  g = run_minimize(f, d);
  expect_valid(g, f, d, 2);
  sf_release(g);
  minimiser_options.opt_unwrap = 0;
  minimiser_options_default();
  EXPECT_EQ(minimiser_options.opt_unwrap, 1);
  EXPECT_EQ(minimiser_options.opt_single_pass, 0);
  minimiser_options.opt_skip_sparse = 1;
  minimiser_options_default();
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 1) << "the defaults leave it alone";
  cover_work_state_reset();
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 0) << "the reset puts it back";
  sf_release(f);
  sf_release(d);
}

// Unwrapped, this cover minimises to more cubes than it has: the run starts
// again from it without unwrapping, and the option stays off.
TEST_F(MinimizeTest, ALargerResultRestartsWithoutUnwrapping) {
  oracle::layout_multi_output(2, 3);
  sf_family* f = cover_of({"00 110", "10 101", "-1 011"});
  sf_family* d = cover_alloc(0);
  ASSERT_EQ(minimiser_options.opt_unwrap, 1);
  sf_family* g = run_minimize(f, d);
  // minimize itself writes the global option, so the change outlives the call until the defaults
  // are set again.
  EXPECT_EQ(minimiser_options.opt_unwrap, 0);
  EXPECT_LE(g->count, f->count);
  expect_valid_multi(g, f, d, 2, 3);
  sf_release(g);
  // a second run keeps the option off and gives the same count
  g = run_minimize(f, d);
  EXPECT_EQ(minimiser_options.opt_unwrap, 0);
  EXPECT_LE(g->count, f->count);
  for (sf_family* x : {f, d, g}) sf_release(x);
}

TEST_F(MinimizeTest, OrthogonalityViolationEndsTheRunWithTheDeathBox) {
  cube_size_for_inputs(2);
  // The off-set cube 1- contains the on-set cube 11, which breaks the rule that the two sets are
  // disjoint.
  sf_family* r = cover_of({"1-"});
  // The step is called directly, without cover_expand, so the test prepares the active marks and
  // the raise and free sets itself.
  sf_mark_all_active(r);
  word_set raise = cube_alloc(), freeset = cube_alloc();
  sf_family* f = cover_of({"11"});
  set_assign(raise, sf_set_at(f, 0));
  // The box count is compared with its value before the call, so boxes from earlier tests do not
  // matter.
  int boxes = platform_message_box_count();
  try {
    expand_lower_essential(r, nullptr, raise, freeset);
    // Reached only if the call returns normally.
    FAIL() << "no fatal stop";
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  EXPECT_EQ(platform_message_box_count(), boxes + 1);
  EXPECT_EQ(platform_last_message_box().caption, "Death");
  EXPECT_EQ(platform_last_message_box().text, "ON-set and OFF-set are not orthogonal");
  cube_release(raise);
  cube_release(freeset);
  sf_release(f);
  sf_release(r);
}

TEST_F(MinimizeTest, WideFunctionsAgainstSatMiter) {
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(606);
  // A truth table for 36 inputs would have 2^36 rows, so a SAT solver checks containment instead.
  for (int n : {20, 36}) {
    cube_size_for_inputs(n);
    sf_family* f = oracle::random_cover(rng, n, 14, 5.0 / n);
    sf_family* d = oracle::random_cover(rng, n, 3, 4.0 / n);
    sf_family* g = run_minimize(f, d);
    // 20 is the solver's code for unsatisfiable: no point lies in g but outside F and D. 10 means
    // that such a point was found.
    EXPECT_EQ(oracle::sat_within(g, {f, d}, n), 20) << "within F + D";
    EXPECT_EQ(oracle::sat_within(f, {g, d}, n), 20) << "covers F - D";
    EXPECT_LE(g->count, f->count);
    // prime: raising any literal of any cube leaves F + D
    sf_family* one = cover_alloc(1);
    one->count = 1;
    for (int i = 0; i < g->count; i++)
      for (int v = 0; v < n; v++) {
        // The input is already free, so there is no literal to raise.
        if (cube_input_value(sf_set_at(g, i), v) == 3) continue;
        // Starts again from the result's cube each time, so that just one literal is raised per
        // check.
        set_assign(sf_set_at(one, 0), sf_set_at(g, i));
        cube_set_input_value(sf_set_at(one, 0), v, 3);
        // The result is satisfiable when the raised cube has a point outside F and D, which shows
        // that this literal is needed.
        EXPECT_EQ(oracle::sat_within(one, {f, d}, n), 10) << "cube " << i << " input " << v << " can be raised";
      }
    for (sf_family* x : {f, d, g, one}) sf_release(x);
  }
}

// Without inputs there are only two functions: a cover with a cube is the constant 1, an empty
// cover the constant 0.
TEST_F(MinimizeTest, ConstantsWithoutInputs) {
  cube_size_for_inputs(0);
  sf_family* one = cover_of({""});
  sf_family* zero = cover_alloc(0);
  EXPECT_EQ(tautology(cubelist_from_cover(one)), 1);
  EXPECT_EQ(tautology(cubelist_from_cover(zero)), 0);
  sf_family* c1 = complement(cubelist_from_cover(one));
  sf_family* c0 = complement(cubelist_from_cover(zero));
  EXPECT_EQ(c1->count, 0);
  EXPECT_EQ(c0->count, 1);
  sf_family* g = run_minimize(one, zero);
  EXPECT_EQ(g->count, 1);
  // The same empty cover serves as F and D; run_minimize clones F, so D stays intact.
  sf_family* h = run_minimize(zero, zero);
  EXPECT_EQ(h->count, 0);
  for (int method = 0; method < 3; method++) {
    // minimize_by_method takes over its cover, so each call gets a clone and the originals last
    // for all three methods.
    sf_family* m1 = minimize_by_method(sf_clone(one), zero, method);
    sf_family* m0 = minimize_by_method(sf_clone(zero), zero, method);
    EXPECT_EQ(m1->count, 1) << method;
    EXPECT_EQ(m0->count, 0) << method;
    sf_release(m1);
    sf_release(m0);
  }
  for (sf_family* x : {one, zero, c1, c0, g, h}) sf_release(x);
}

TEST_F(MinimizeTest, CoversTooLargeForTheCubeIndexEndTheRun) {
  cube_size_for_inputs(2);
  // 65536 is the first count that no longer fits in 16 bits.
  sf_family* f = cover_alloc(65536);
  f->count = 65536;  // zero cubes: the size check comes first
  sf_family* d = cover_alloc(0);
  sf_family *e = nullptr, *rt = nullptr, *rp = nullptr;
  EXPECT_THROW(irredundant_split(f, d, &e, &rt, &rp), ELongJmpException);
  // The stop must come before the essential part is handed out. After the exception f and d still
  // belong to the test, which releases them.
  EXPECT_EQ(e, nullptr);
  sf_release(f);
  sf_release(d);
}

}  // namespace
