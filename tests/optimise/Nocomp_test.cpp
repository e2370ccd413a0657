// Minimisation without the off-set, against the same truth-table oracles as
// the minimiser: results within [F - D, F + D]; prime and irredundant where
// the method expands and makes irredundant.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cover_oracle.h"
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

class NocompTest : public CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    minimiser_options_default();
    dc_simplify_force_mismatch = 0;
  }
  void TearDown() override {
    dc_simplify_force_mismatch = 0;
    CoverFixture::TearDown();
  }
};

using oracle::Bounds;
using oracle::bounds_of;

// Within [F - D, F + D]; with `minimal`, also prime (inputs) and irredundant.
void expect_result(const sf_family* g, const Bounds& b, bool minimal, const std::string& what) {
  EXPECT_TRUE(oracle::within_bounds(g, b)) << what;
  if (minimal) {
    EXPECT_TRUE(oracle::prime_and_irredundant(g, b, b.outs > 0)) << what;
  }
}

TEST_F(NocompTest, MethodsOnPlaFixtures) {
  for (const char* name : {"rd53.pla", "xor5.pla", "con1.pla", "misex1.pla"}) {
    for (int method = 0; method < 3; method++) {
      TestPla pla = read_test_pla(std::string(TEST_DIR) + "/fixtures/" + name);
      ASSERT_TRUE(pla.ok);
      Bounds b = bounds_of(pla.on, pla.dc, pla.inputs, pla.outputs);
      sf_family* g = minimize_by_method(sf_clone(pla.on), pla.dc, method);
      expect_result(g, b, method == 0, std::string(name) + " method " + std::to_string(method));
      for (sf_family* x : {g, pla.on, pla.dc}) sf_release(x);
    }
  }
}

TEST_F(NocompTest, WideCoversAgainstSatMiter) {
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(77);
  for (int n : {20, 33}) {
    cube_size_for_inputs(n);
    for (int t = 0; t < 2; t++) {
      sf_family* f = oracle::random_cover(rng, n, 12, 5.0 / n);
      sf_family* d = oracle::random_cover(rng, n, 2, 3.0 / n);
      for (int method = 0; method < 3; method++) {
        sf_family* g = minimize_by_method(sf_clone(f), d, method);
        EXPECT_EQ(oracle::sat_within(g, {f, d}, n), 20) << "method " << method << " within F + D";
        EXPECT_EQ(oracle::sat_within(f, {g, d}, n), 20) << "method " << method << " covers F - D";
        sf_release(g);
      }
      sf_release(f);
      sf_release(d);
    }
  }
}

TEST_F(NocompTest, EdgeCases) {
  cube_size_for_inputs(2);
  sf_family* d = cover_alloc(0);
  // an unknown method reports and hands F back untouched
  sf_family* f = cover_of({"1-"});
  sf_family* same = minimize_by_method(f, d, 3);
  EXPECT_EQ(same, f);
  EXPECT_STREQ(cover_last_report(), "Wrong minimize type");
  sf_release(same);
  // method 0 on one cube returns it
  f = cover_of({"10"});
  sf_family* g = minimize_by_method(f, d, 0);
  ASSERT_EQ(g->count, 1);
  EXPECT_EQ(oracle::cube_text(sf_set_at(g, 0), 2), "10");
  sf_release(g);
  // method 2 on {xy, xy'} gives a cover of x and passes its check
  f = cover_of({"11", "10"});
  g = minimize_by_method(sf_clone(f), d, 2);
  sf_family* x = cover_of({"1-"});
  EXPECT_TRUE(truth_table(g, 2) == truth_table(x, 2));
  EXPECT_EQ(covers_equivalent_check(g, x, d), 0);
  sf_release(g);
  sf_release(x);
  sf_release(f);
  sf_release(d);
}

TEST_F(NocompTest, LeafCubesLeftWithoutAnOutputAreDropped) {
  // Once a split on the output part left a cube without outputs, and that
  // cube, as a ROS reference, matched every other cube.
  oracle::layout_multi_output(5, 5);
  minimiser_options.opt_simplify_first = 1;
  minimiser_options.opt_strong_gasp = 1;
  sf_family* f = cover_of({"---1- 01111", "---0- 01011", "0---1 01011"});
  sf_family* d = cover_of({"1---- 10000", "0--00 10011", "-0100 00110", "00--0 10111"});
  Bounds b = bounds_of(f, d, 5, 5);
  for (int method = 0; method < 3; method++) {
    sf_family* g = minimize_by_method(sf_clone(f), d, method);
    expect_result(g, b, false, "method " + std::to_string(method));
    sf_release(g);
  }
  sf_release(f);
  sf_release(d);
}

TEST_F(NocompTest, DcSimplifyFallsBackToACopyWhenTheCheckFails) {
  cube_size_for_inputs(3);
  sf_family* d = cover_alloc(0);
  sf_family* f = cover_of({"11-", "10-", "0-1"});
  dc_simplify_force_mismatch = 1;
  sf_family* g = minimize_by_method(sf_clone(f), d, 2);
  ASSERT_EQ(g->count, f->count);
  for (int i = 0; i < f->count; i++) EXPECT_TRUE(set_equal(sf_set_at(g, i), sf_set_at(f, i)));
  sf_release(g);
  // the check itself: a cover missing a minterm is reported
  sf_family* part = cover_of({"11-"});
  EXPECT_EQ(covers_equivalent_check(part, f, d), 1);
  EXPECT_STREQ(cover_last_report(), "some minterm in Fold is not covered by F u Dold\\n");
  EXPECT_EQ(covers_equivalent_check(f, part, d), 1);
  sf_release(part);
  sf_release(f);
  sf_release(d);
}

TEST_F(NocompTest, OptionsThatMethodZeroChangesPersistUntilTheReset) {
  cube_size_for_inputs(3);
  ASSERT_EQ(minimiser_options.opt_skip_sparse, 0);
  ASSERT_EQ(minimiser_options.opt_unwrap, 1);
  sf_family* d = cover_alloc(0);
  sf_family* g = minimize_by_method(cover_of({"11-", "0-1"}), d, 0);
  sf_release(g);
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 1);
  EXPECT_EQ(minimiser_options.opt_unwrap, 0);
  minimiser_options_default();
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 1) << "the defaults leave opt_skip_sparse alone";
  EXPECT_EQ(minimiser_options.opt_unwrap, 1);
  sf_release(d);
  cover_work_state_reset();
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 0);
  // a multi-output layout with more than one output bit keeps them
  oracle::layout_multi_output(3, 2);
  d = cover_alloc(0);
  g = minimize_by_method(cover_of({"11- 10", "0-1 01"}), d, 0);
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 0);
  sf_release(g);
  sf_release(d);
}

TEST_F(NocompTest, TheResetEndsALeftoverContext) {
  cube_size_for_inputs(3);
  sf_family* f = cover_of({"11-", "0-1"});
  sf_family* d = cover_alloc(0);
  ros_context_start(f, d);
  ros_for_cube(0, f, nullptr);
  sf_release(f);
  sf_release(d);
  cover_work_state_reset();  // frees the context: LeakSanitizer would see it otherwise
  EXPECT_EQ(ros_cache_statistics().entries, 0);
}

// The exact property a reduced off-set has for a cube c it is handed out
// for: every cube e containing c meets the ROS exactly when e leaves F + D.
// So c's expansion against it never leaves F + D and is never blocked short
// of a prime. Checked on every raise of c's missing bits.
void expect_ros_blocks_exactly(const sf_family* ros, const unsigned* c, const std::vector<TruthTable>& upper, int n,
                               int outs, const std::string& what) {
  std::vector<int> missing;
  for (int b = 0; b < cube_layout.size; b++)
    if (!set_has_bit(c, b)) missing.push_back(b);
  ASSERT_LE(missing.size(), 16u);
  word_set e = cube_alloc();
  sf_family* one = cover_alloc(1);
  for (unsigned sub = 0; sub < (1u << missing.size()); sub++) {
    set_assign(e, c);
    for (std::size_t k = 0; k < missing.size(); k++)
      if (sub & (1u << k)) set_bit_on(e, missing[k]);
    bool meets = false;
    for (int k = 0; k < ros->count && !meets; k++) meets = cubes_intersect(sf_set_at(ros, k), e);
    one->count = 0;
    sf_push_set(one, e);
    bool inside = true;
    for (int j = 0; j < std::max(outs, 1) && inside; j++)
      inside = truth_table(one, n, outs ? j : -1).within(upper[std::size_t(j)]);
    EXPECT_EQ(meets, !inside) << what << ": raise " << oracle::cube_text(e, n, outs) << " of "
                              << oracle::cube_text(c, n, outs) << "\nROS\n" << oracle::cover_text(ros, n, outs);
    if (meets == inside) break;
  }
  sf_release(one);
  cube_release(e);
}

TEST_F(NocompTest, RosBlocksExactlyTheRaisesThatLeaveFPlusD) {
  std::mt19937 rng(31);
  int checked = 0;
  for (int outs : {0, 2, 3}) {
    for (int n = 2; n <= 7; n++) {
      if (outs) oracle::layout_multi_output(n, outs);
      else cube_size_for_inputs(n);
      for (int t = 0; t < 25; t++) {
        sf_family* f = oracle::random_cover(rng, n, 1 + int(rng() % unsigned(2 * n + 2)), 0.6, outs);
        sf_family* d = oracle::random_cover(rng, n, int(rng() % 3), 0.7, outs);
        f = drop_void_cubes(f);
        drop_void_cubes(d);
        Bounds b = bounds_of(f, d, n, outs);
        // with Fold: each cube shrunk by one literal it does not have yet
        sf_family* g = sf_clone(f);
        for (int i = 0; i < g->count; i++) {
          word_set c = sf_set_at(g, i);
          int v = int(rng() % unsigned(n));
          if (cube_input_value(c, v) == 3) cube_set_input_value(c, v, 1 + int(rng() % 2));
        }
        for (int with_fold = 0; with_fold < 2; with_fold++) {
          ros_context_start(f, d);
          const sf_family* cur = with_fold ? g : f;
          for (int round = 0; round < 2; round++)
            for (int i = 0; i < cur->count; i++) {
              const sf_family* ros = ros_for_cube(i, cur, with_fold ? f : nullptr);
              const unsigned* c = sf_set_at(cur, i);
              std::string what = "n " + std::to_string(n) + " outs " + std::to_string(outs) + " fold " +
                                 std::to_string(with_fold) + " cube " + std::to_string(i) + "\nF\n" +
                                 oracle::cover_text(f, n, outs) + "D\n" + oracle::cover_text(d, n, outs);
              expect_ros_blocks_exactly(ros, c, b.upper, n, outs, what);
              checked++;
            }
          ros_context_end();
        }
        for (sf_family* x : {f, d, g}) sf_release(x);
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST_F(NocompTest, RosCacheStaysWithinItsCapacity) {
  cube_size_for_inputs(6);
  std::mt19937 rng(3);
  sf_family* f = oracle::random_cover(rng, 6, 8, 0.6);
  sf_family* d = cover_alloc(0);
  ros_context_start(f, d);
  for (int round = 0; round < 3; round++)
    for (int i = 0; i < f->count; i++) ASSERT_NE(ros_for_cube(i, f, nullptr), nullptr);
  ros_cache_stats s = ros_cache_statistics();
  EXPECT_EQ(s.capacity, 16);
  EXPECT_LE(s.entries, s.capacity);
  EXPECT_GT(s.hits, 0);  // later cubes contain the first cube's reference
  ros_context_end();
  // a full cache (2 x 1 entries) replaces its least-used entry; one-cube
  // probes, so that no reference groups other cubes
  sf_family* one = cover_of({"------"});
  ros_context_start(one, d);
  std::vector<sf_family*> probes;
  for (const char* p : {"000000", "000001", "000010", "000011"}) probes.push_back(cover_of({p}));
  for (sf_family* p : probes) ros_for_cube(0, p, nullptr);
  s = ros_cache_statistics();
  EXPECT_EQ(s.capacity, 2);
  EXPECT_EQ(s.entries, 2);
  EXPECT_EQ(s.computed, 4);
  EXPECT_EQ(s.replaced, 2);
  ros_for_cube(0, probes[3], nullptr);  // the current one: a hit
  EXPECT_EQ(ros_cache_statistics().computed, 4);
  ros_context_end();
  for (sf_family* p : probes) sf_release(p);
  sf_release(one);
  sf_release(f);
  sf_release(d);
}

// Two ways a cube once came out flagged prime without being one: the
// heuristic column cover of the blocking cubes kept a part low that no
// off-set cube needed low, and the strong gasp's primes of one reduced cube
// held a cube inside another of them.
TEST_F(NocompTest, CubesFlaggedPrimeArePrime) {
  struct Case {
    int n, outs;
    std::vector<std::string> f, d;
  };
  const std::vector<Case> cases = {
      {6, 4,
       {"010001 1001", "1001-0 1110", "-1011- 0111", "010--- 0001", "--1010 0110", "00-001 0011", "101000 0011",
        "100000 0010", "0-1010 0101", "-0--10 0101", "101100 1001", "011-10 0111", "-0-10- 1000", "100-11 1001",
        "1-00-0 1001", "110000 0001", "-000-1 0101", "110-10 1111", "011001 1001", "110-10 1000", "1-11-1 0100",
        "01-0-- 1100", "01-111 0001", "1-0010 1101", "110110 0010", "0-1111 1111", "0010-1 1010", "--1111 1001"},
       {"-10-10 1000", "011101 1111"}},
      {8, 4,
       {"--1---0- 1110", "0010--10 0111", "1-11-1-- 1111", "01-0-0-1 1001", "1000101- 1010", "1--1-0-- 0100",
        "10-0---0 0110", "0-1-0-1- 0111", "01-0101- 0100", "0101101- 0100", "01-----0 1010", "-----0-0 1000",
        "000--1-0 1011", "--01-11- 1100", "10-0-011 0110", "0110--00 0100", "--10--10 1000", "1-00-10- 0111",
        "0011100- 0100", "10-10-1- 1000", "-001--11 0100", "-0001-0- 0010", "10--0-01 1100", "-11-000- 1100",
        "----0-0- 1000", "-10010-- 1000", "100-0-00 0110", "1-100-01 1011", "01-0-11- 0100", "0-100-0- 1110",
        "-1100-0- 0111", "--00--0- 1000", "000-00-- 0111", "---1-011 0010"},
       {"-0-00--0 0111", "-0-11011 1111", "10010--- 1010"}},
  };
  for (const Case& k : cases)
    for (int strong = 0; strong < 2; strong++) {
      oracle::layout_multi_output(k.n, k.outs);
      minimiser_options_default();
      minimiser_options.opt_strong_gasp = (unsigned char)strong;
      sf_family* f = cover_of(k.f);
      sf_family* d = cover_of(k.d);
      Bounds b = bounds_of(f, d, k.n, k.outs);
      sf_family* g = minimize_by_method(sf_clone(f), d, 0);
      expect_result(g, b, true, std::to_string(k.n) + " inputs, strong gasp " + std::to_string(strong));
      for (sf_family* x : {f, d, g}) sf_release(x);
    }
}

}  // namespace

namespace {

sf_family* with_void_cube(std::vector<std::string> cubes, int n) {
  sf_family* f = cover_of(cubes);
  word_set v = cube_alloc();
  set_assign(v, cube_layout.fullset);
  cube_set_input_value(v, n - 1, 0);
  sf_push_set(f, v);
  cube_release(v);
  return f;
}

TEST_F(NocompTest, AVoidCubeGetsAnEmptyRosAndLeavesTheCurrentOneAlone) {
  cube_size_for_inputs(2);
  sf_family* none = cover_alloc(0);
  sf_family* d = cover_of({"1-"});
  sf_family* g = cover_of({"00"});
  sf_family* v = with_void_cube({}, 2);
  // No room in the cache: every ROS is the loose one.
  ros_context_start(none, d);
  const sf_family* ros = ros_for_cube(0, g, nullptr);
  ASSERT_GT(ros->count, 0);
  EXPECT_EQ(ros_for_cube(0, v, nullptr)->count, 0);
  EXPECT_EQ(ros_for_cube(0, g, nullptr), ros) << "the current ROS survives the void cube";
  ros_cache_stats s = ros_cache_statistics();
  EXPECT_EQ(s.computed, 1);
  EXPECT_EQ(s.hits, 1);
  ros_context_end();
  for (sf_family* x : {none, d, g, v}) sf_release(x);
}

TEST_F(NocompTest, AVoidCubeIsNeverExpanded) {
  cube_size_for_inputs(4);
  sf_family* d = cover_alloc(0);
  // small and large first expansions of method 0
  const std::vector<std::vector<std::string>> covers = {
      {"11--", "0-1-"}, {"1100", "1001", "0110", "0011", "1111", "0000", "1010", "0101"}};
  using method_fn = sf_family* (*)(sf_family*, const sf_family*);
  for (const auto& cubes : covers) {
    sf_family* plain = cover_of(cubes);
    Bounds b = bounds_of(plain, d, 4, 0);
    for (method_fn m : {method_fn(nocomp_minimize), method_fn(nocomp_single_pass), method_fn(dc_simplify)}) {
      minimiser_options_default();
      sf_family* g = m(with_void_cube(cubes, 4), d);
      expect_result(g, b, false, "direct call\n" + oracle::cover_text(g, 4));
      sf_release(g);
    }
    sf_release(plain);
  }
  // the expansion itself: nothing blocks a void cube, and it stays void
  sf_family* f = cover_expand(with_void_cube({}, 4), d, 0);
  ASSERT_EQ(f->count, 1);
  EXPECT_TRUE(cube_is_void(sf_set_at(f, 0))) << oracle::cover_text(f, 4);
  sf_release(f);
  sf_release(d);
}

TEST_F(NocompTest, RosCacheReplacesTheFirstLeastUsedEntry) {
  cube_size_for_inputs(6);
  sf_family* one = cover_of({"------"});
  sf_family* d = cover_alloc(0);
  std::vector<sf_family*> p;
  for (const char* c : {"000000", "000001", "000010", "000011"}) p.push_back(cover_of({c}));
  ros_context_start(one, d);  // room for two
  auto computed = [] { return ros_cache_statistics().computed; };
  ros_for_cube(0, p[0], nullptr);
  ros_for_cube(0, p[1], nullptr);
  ros_for_cube(0, p[0], nullptr);  // a hit: its use count rises to 2
  EXPECT_EQ(computed(), 2);
  ros_for_cube(0, p[2], nullptr);  // replaces p[1], used once
  EXPECT_EQ(ros_cache_statistics().replaced, 1);
  ros_for_cube(0, p[0], nullptr);
  EXPECT_EQ(computed(), 3) << "p[0] stayed";
  ros_for_cube(0, p[1], nullptr);
  EXPECT_EQ(computed(), 4) << "p[1] went";
  // p[2] (used once) went in turn, p[0] stays
  ros_for_cube(0, p[0], nullptr);
  EXPECT_EQ(computed(), 4);
  ros_for_cube(0, p[2], nullptr);
  EXPECT_EQ(computed(), 5);
  ros_context_end();
  for (sf_family* x : p) sf_release(x);
  sf_release(one);
  sf_release(d);
}

bool has_repeated_cube(const sf_family* g) {
  for (int i = 0; i < g->count; i++)
    for (int j = 0; j < i; j++)
      if (set_equal(sf_set_at(g, i), sf_set_at(g, j))) return true;
  return false;
}

TEST_F(NocompTest, DcSimplifyReturnsNoCubeTwice) {
  for (const char* name : {"rd53.pla", "xor5.pla", "con1.pla", "misex1.pla"}) {
    TestPla pla = read_test_pla(std::string(TEST_DIR) + "/fixtures/" + name);
    ASSERT_TRUE(pla.ok);
    sf_family* g = minimize_by_method(sf_clone(pla.on), pla.dc, 2);
    EXPECT_FALSE(has_repeated_cube(g)) << name << "\n" << oracle::cover_text(g, pla.inputs, pla.outputs);
    for (sf_family* x : {g, pla.on, pla.dc}) sf_release(x);
  }
  std::mt19937 rng(9);
  for (int t = 0; t < 200; t++) {
    int n = 3 + int(rng() % 6), outs = int(rng() % 4);
    if (outs) oracle::layout_multi_output(n, outs);
    else cube_size_for_inputs(n);
    sf_family* f = oracle::random_cover(rng, n, 2 + int(rng() % unsigned(4 * n)), 0.5, outs);
    sf_family* d = oracle::random_cover(rng, n, int(rng() % 3), 0.7, outs);
    sf_family* g = minimize_by_method(sf_clone(f), d, 2);
    EXPECT_FALSE(has_repeated_cube(g)) << oracle::cover_text(g, n, outs);
    for (sf_family* x : {f, d, g}) sf_release(x);
  }
}

}  // namespace

namespace {

// A single pass over these unwrapped cubes ends with five cubes, one more
// than the input.
TEST_F(NocompTest, MethodZeroRestartsOnlyWithoutUnwrapping) {
  oracle::layout_multi_output(4, 5);
  const std::vector<std::string> cubes = {"0--0 10101", "10-- 10011", "-1-- 10001", "00-- 01111"};
  sf_family* d = cover_alloc(0);
  sf_family* f = cover_of(cubes);
  Bounds b = bounds_of(f, d, 4, 5);
  for (int unwrap = 1; unwrap >= 0; unwrap--) {
    minimiser_options_default();
    minimiser_options.opt_single_pass = 1;
    minimiser_options.opt_unwrap = (unsigned char)unwrap;
    sf_family* g = minimize_by_method(sf_clone(f), d, 0);
    expect_result(g, b, false, "unwrap " + std::to_string(unwrap));
    if (unwrap) {
      EXPECT_EQ(g->count, 5) << "kept, no restart";
    }
    EXPECT_EQ(minimiser_options.opt_unwrap, unwrap) << "the restart leaves the option as it found it";
    sf_release(g);
  }
  sf_release(f);
  sf_release(d);
}

}  // namespace
