// Unate recursion against truth tables (n <= 10) and, for wide covers,
// against tautology of F + complement(F) and a SAT miter.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cover_oracle.h"
#include "optimise/Unate_c.h"

namespace {

using oracle::cover_of;
using oracle::truth_table;
using oracle::TruthTable;

// Runs the cover operations on random and hand-picked covers and compares each result with an
// answer found another way: truth tables for small inputs, tautology and SAT for wide ones. Each
// test sets the global cube layout before it makes a cover, and covers of another size need a new
// layout first. Tautology, complement and simplify get a fresh cubelist per call, which the tests
// don't release; lists used for covering, cofactor and splitting are released by the test. A list
// refers to the cubes of its cover, so the cover is released last.
class UnateTest : public CoverFixture {};

TEST_F(UnateTest, RandomCoversAgainstTruthTables) {
  std::mt19937 rng(2024);
  int trials = 0;
  for (int n = 1; n <= 10; n++) {
    cube_size_for_inputs(n);
    for (int t = 0; t < 250; t++, trials++) {
      // Gives 0 to 3n + 1 cubes, so 0 to 4 for n = 1 and 0 to 31 for n = 10. The empty cover is
      // among the inputs.
      int cubes = int(rng() % unsigned(3 * n + 2));
      // p runs from 0.2 to 0.794 in steps of 0.006.
      double p = 0.2 + 0.6 * double(rng() % 100) / 100.0;
      sf_family* f = oracle::random_cover(rng, n, cubes, p);
      TruthTable tf = truth_table(f, n);
      SCOPED_TRACE(oracle::cover_text(f, n));

      EXPECT_EQ(tautology(cubelist_from_cover(f)), tf.all() ? 1 : 0);

      sf_family* c = complement(cubelist_from_cover(f));
      EXPECT_TRUE(truth_table(c, n) == oracle::table_not(tf)) << "complement exact";
      for (int i = 0; i < c->count; i++)
        for (int j = 0; j < f->count; j++) ASSERT_FALSE(cubes_intersect(sf_set_at(c, i), sf_set_at(f, j)));

      sf_family* s = cover_simplify(cubelist_from_cover(f));
      EXPECT_TRUE(truth_table(s, n) == tf) << "simplify equivalent";
      // Simplify may return the cover unchanged but must never add cubes.
      EXPECT_LE(s->count, f->count);

      sf_family* g = oracle::random_cover(rng, n, int(rng() % 6), p);
      sf_family* x = cover_intersect(f, g);
      TruthTable tg = truth_table(g, n), tx = truth_table(x, n), both(n);
      // The expected table is built point by point, setting a minterm only where f and g are both
      // 1, without using any cover operation.
      for (uint64_t m = 0; m < both.minterms(); m++)
        if (tf.get(m) && tg.get(m)) both.set(m);
      EXPECT_TRUE(tx == both) << "intersection is the AND";

      // covers_cube of every cube of f, and of random cubes
      cubelist tl = cubelist_from_cover(f);
      // One list answers all the questions, so cubelist_covers_cube must leave it as it found it.
      for (int i = 0; i < g->count; i++)
        EXPECT_EQ(cubelist_covers_cube(tl, sf_set_at(g, i)), oracle::cube_inside(sf_set_at(g, i), tf) ? 1 : 0);
      cubelist_release(tl);
      // a cube of the list itself is left out of its own cofactor
      sf_family* copy = sf_clone(f);
      tl = cubelist_from_cover(copy);
      // The list is built over the copy while the questions use the cubes of f, so the cube asked
      // about is never itself an element of the list. Its twin in the copy covers it, and the
      // answer has to be 1.
      for (int i = 0; i < f->count; i++) EXPECT_EQ(cubelist_covers_cube(tl, sf_set_at(f, i)), 1);
      cubelist_release(tl);
      sf_release(copy);
      for (sf_family* z : {f, c, s, g, x}) sf_release(z);
    }
  }
  // 10 sizes of 250 trials each; this fails if a change to the loops cuts coverage without notice.
  EXPECT_EQ(trials, 2500);
}

TEST_F(UnateTest, MultiOutputComplementAndTautology) {
  std::mt19937 rng(77);
  for (int n : {2, 4, 7}) {
    for (int outs : {1, 3, 5}) {
      oracle::layout_multi_output(n, outs);
      for (int t = 0; t < 60; t++) {
        sf_family* f = oracle::random_cover(rng, n, int(rng() % 12), 0.5, outs);
        sf_family* c = complement(cubelist_from_cover(f));
        // A multi-output cover is a tautology only if each output's table is full, so a single 0
        // in one output makes the expected answer 0.
        bool all = true;
        for (int j = 0; j < outs; j++) {
          TruthTable tf = truth_table(f, n, j);
          all = all && tf.all();
          EXPECT_TRUE(truth_table(c, n, j) == oracle::table_not(tf)) << "output " << j;
        }
        EXPECT_EQ(tautology(cubelist_from_cover(f)), all ? 1 : 0);
        sf_family* s = cover_simplify(cubelist_from_cover(f));
        for (int j = 0; j < outs; j++) EXPECT_TRUE(truth_table(s, n, j) == truth_table(f, n, j));
        sf_release(s);
        sf_release(c);
        sf_release(f);
      }
    }
  }
}

TEST_F(UnateTest, WideCoversComplementToATautology) {
  std::mt19937 rng(99);
  // A table for n = 64 would need 2^64 entries. The complement is checked in two halves instead:
  // it shares no point with f, and joined with f it covers everything. Together these leave just
  // one possible function.
  for (int n : {20, 31, 32, 33, 48, 64}) {
    cube_size_for_inputs(n);
    for (int t = 0; t < 6; t++) {
      // p shrinks as n grows so that n * p stays 4: 0.2 for n = 20 and 0.0625 for n = 64.
      sf_family* f = oracle::random_cover(rng, n, 12, 4.0 / n);
      sf_family* c = complement(cubelist_from_cover(f));
      for (int i = 0; i < c->count; i++)
        for (int j = 0; j < f->count; j++) ASSERT_FALSE(cubes_intersect(sf_set_at(c, i), sf_set_at(f, j)));
      sf_family* both = sf_join(f, c);
      EXPECT_EQ(tautology(cubelist_from_cover(both)), 1);
      // f covers everything exactly when nothing is left for its complement, so an empty c and a
      // tautology must go together.
      EXPECT_EQ(tautology(cubelist_from_cover(f)), c->count == 0 ? 1 : 0);
      sf_release(both);
      sf_release(c);
      sf_release(f);
    }
  }
}

TEST_F(UnateTest, WideComplementAgainstSatMiter) {
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(4242);
  for (int n : {24, 40, 64}) {
    cube_size_for_inputs(n);
    for (int t = 0; t < 3; t++) {
      sf_family* f = oracle::random_cover(rng, n, 10, 5.0 / n);
      sf_family* c = complement(cubelist_from_cover(f));
      sf_family* s = cover_simplify(cubelist_from_cover(f));
      sf_family* full = cover_of({std::string(std::size_t(n), '-')});
      // 20 is the solver's code for unsatisfiable: no point of the first cover lies outside the
      // covers in the list.
      EXPECT_EQ(oracle::sat_within(full, {f, c}, n), 20) << "F + complement(F) is everything";
      // complement and F are disjoint: c inside not(F) is c & F unsat
      sf_family* inter = cover_intersect(c, f);
      EXPECT_EQ(inter->count, 0);
      // Inclusion one way would still allow simplify to lose points, and the other way to gain
      // them. Both together prove the two covers equal.
      EXPECT_EQ(oracle::sat_within(s, {f}, n), 20) << "simplify inside F";
      EXPECT_EQ(oracle::sat_within(f, {s}, n), 20) << "F inside simplify";
      for (sf_family* z : {f, c, s, full, inter}) sf_release(z);
    }
  }
}

TEST_F(UnateTest, EdgeCases) {
  cube_size_for_inputs(3);
  struct Case {
    std::vector<std::string> f;
    int taut;
    std::vector<std::string> compl_table;  // expected complement, by truth table
  };
  // The empty cover is constant 0, so its complement is the whole space, while a cover that is a
  // tautology has an empty complement.
  const Case cases[] = {
      {{"1--", "0--"}, 1, {}},
      {{"1--"}, 0, {"0--"}},
      {{}, 0, {"---"}},
      {{"---"}, 1, {}},
      {{"11-"}, 0, {"0--", "-0-"}},
      {{"1--", "-1-", "--1"}, 0, {"000"}},
  };
  for (const Case& k : cases) {
    sf_family* f = cover_of(k.f);
    EXPECT_EQ(tautology(cubelist_from_cover(f)), k.taut);
    sf_family* c = complement(cubelist_from_cover(f));
    sf_family* want = cover_of(k.compl_table);
    // Compared by table because a function has many covers: the complement of 11- could also be
    // written as 0-- and 10-.
    EXPECT_TRUE(truth_table(c, 3) == truth_table(want, 3));
    if (k.f == std::vector<std::string>{"11-"}) {
      EXPECT_EQ(c->count, 2) << "complement of xy is {x', y'}";
    }
    if (k.f.empty()) {
      ASSERT_EQ(c->count, 1);
      EXPECT_TRUE(set_equal(sf_set_at(c, 0), cube_layout.fullset));
    }
    sf_release(want);
    sf_release(c);
    sf_release(f);
  }
  // cofactor keeps intersecting cubes, drops distance-1 ones
  sf_family* g = cover_of({"11-", "01-", "1--"});
  cubelist t = cubelist_from_cover(g);
  // Cofactor by 11-: the cube itself is left out, 01- conflicts in the first variable, and only
  // 1-- stays.
  cubelist cf = cubelist_cofactor(t, sf_set_at(g, 0));
  EXPECT_EQ(cubelist_length(cf), 1);
  // The cubes of a list start at index 2, and the entry is the cube inside g, not a copy.
  EXPECT_EQ(cf[2], sf_set_at(g, 2));
  cubelist_release(cf);
  cubelist_release(t);
  sf_release(g);
  // components of {ab, cd}
  cube_size_for_inputs(4);
  sf_family* h = cover_of({"11--", "--11"});
  t = cubelist_from_cover(h);
  cubelist a, b;
  // The two cubes share no variable, so the list splits and each part gets one cube. The parts are
  // lists of their own and are released apart from t.
  EXPECT_EQ(cubelist_split_component(t, &a, &b), 1);
  EXPECT_EQ(cubelist_length(a), 1);
  EXPECT_EQ(cubelist_length(b), 1);
  cubelist_release(a);
  cubelist_release(b);
  cubelist_release(t);
  sf_release(h);
  // a multi-valued output part never set: the complement holds exactly it
  oracle::layout_multi_output(2, 3);
  sf_family* m = cover_of({"1- 110", "-1 010"});
  sf_family* mc = complement(cubelist_from_cover(m));
  bool found = false;
  // The cubes are searched in any position, since the order of the complement's cubes is not
  // fixed.
  for (int i = 0; i < mc->count; i++) found = found || oracle::cube_text(sf_set_at(mc, i), 2, 3) == "-- 001";
  EXPECT_TRUE(found) << oracle::cover_text(mc, 2, 3);
  sf_release(mc);
  sf_release(m);
}

TEST_F(UnateTest, CubeComplementHasOneCubePerNonFullVariable) {
  cube_size_for_inputs(4);
  sf_family* f = cover_of({"1-0-"});
  // The complement of 1-0- is x0' + x2: each variable that isn't full gives one cube with that
  // variable flipped and the rest open, in variable order. The two cubes may overlap, as at 0-1-.
  sf_family* cc = cube_complement_cover(sf_set_at(f, 0));
  ASSERT_EQ(cc->count, 2);
  EXPECT_EQ(oracle::cube_text(sf_set_at(cc, 0), 4), "0---");
  EXPECT_EQ(oracle::cube_text(sf_set_at(cc, 1), 4), "--1-");
  sf_release(cc);
  sf_release(f);
}

TEST_F(UnateTest, MergeWithForcedLowering) {
  // complement of xy, merged by hand on x with the third lifting mode
  cube_size_for_inputs(2);
  sf_family* f = cover_of({"11"});
  cubelist t = cubelist_from_cover(f);
  sf_family* split = cover_of({"0-", "1-"});
  sf_family* l = cover_of({"--"});
  sf_family* r = cover_of({"-0"});
  // l is the complement in the half x = 0, where xy is always 0, so it is everything; r is the
  // complement in the half x = 1, which is y'. Merged on variable 0, they give x' + y'.
  sf_family* m = compl_merge(t, l, r, sf_set_at(split, 0), sf_set_at(split, 1), 0, LIFT_ONSET_FORCED);
  sf_family* want = cover_of({"0-", "-0"});
  EXPECT_TRUE(truth_table(m, 2) == truth_table(want, 2)) << oracle::cover_text(m, 2);
  // l and r are not in this list: they were handed to compl_merge, and the test doesn't touch them
  // afterwards.
  for (sf_family* x : {f, split, m, want}) sf_release(x);
  cubelist_release(t);
}

}  // namespace
