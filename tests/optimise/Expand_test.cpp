// Randomised checks (fixed seeds) of the expansion, the gasps and the
// minimisers on single- and multi-output layouts with don't cares: results
// lie within [F - D, F + D], every cube carrying the prime flag is prime
// (truth tables), and covers are irredundant where the step promises it.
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

namespace {

using oracle::cover_of;
using oracle::truth_table;
using oracle::TruthTable;

class ExpandTest : public CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    minimiser_options_default();
  }
};

struct Shape {
  int n, outs;  // outs 0: a layout of binary inputs only
};

void use_shape(const Shape& s) {
  if (s.outs)
    oracle::layout_multi_output(s.n, s.outs);
  else
    cube_size_for_inputs(s.n);
}

using oracle::Bounds;

Bounds bounds_of(const sf_family* f, const sf_family* d, const Shape& s) { return oracle::bounds_of(f, d, s.n, s.outs); }

std::string text(const sf_family* g, const Shape& s) { return oracle::cover_text(g, s.n, s.outs); }

void expect_within(const sf_family* g, const Bounds& b, const Shape&, const std::string& what) {
  EXPECT_TRUE(oracle::within_bounds(g, b)) << what;
}

// Every cube of g with the prime flag is prime; inputs_only checks the input
// literals alone (after a step that lowers output parts on purpose).
void expect_flagged_prime(const sf_family* g, const Bounds& b, const Shape& s, bool inputs_only,
                          const std::string& what) {
  for (int i = 0; i < g->count; i++) {
    const unsigned* c = sf_set_at(g, i);
    if (!set_flag_test(c, SET_PRIME)) continue;
    sf_family* one = sf_alloc(1, cube_layout.size);
    sf_push_set(one, c);
    bool ok = s.outs ? oracle::all_prime_multi(one, s.n, s.outs, b.upper, inputs_only)
                     : oracle::all_prime(one, s.n, b.upper[0]);
    EXPECT_TRUE(ok) << what << ": flagged prime, not prime: " << oracle::cube_text(c, s.n, s.outs);
    sf_release(one);
  }
}

void expect_irredundant(const sf_family* g, const Bounds& b, const Shape& s, const std::string& what) {
  EXPECT_TRUE(oracle::irredundant_cover(g, s.n, b.on, b.dc, s.outs)) << what << "\n" << text(g, s);
}

sf_family* offset_of(const sf_family* f, const sf_family* d) { return complement(cubelist_from_two_covers(f, d)); }

struct Problem {
  sf_family *f, *d;
};

Problem random_problem(std::mt19937& rng, const Shape& s) {
  int cubes = 3 + int(rng() % unsigned(2 * s.n + 4));
  double p = 0.45 + 0.05 * double(rng() % 7);
  sf_family* f = oracle::random_cover(rng, s.n, cubes, p, s.outs);
  sf_family* d = oracle::random_cover(rng, s.n, int(rng() % 4), 0.7, s.outs);
  return {f, d};
}

const std::vector<Shape> kShapes = {{4, 0}, {7, 0}, {10, 0}, {12, 0}, {4, 3}, {5, 1}, {6, 5},
                                    {7, 8}, {8, 4}, {9, 6}, {10, 3}, {11, 7}, {12, 2}};

// The expansion against the true off-set: unrestricted, every cube is prime
// (inputs and outputs); restricted, prime in its inputs with its outputs kept.
TEST_F(ExpandTest, ExpansionAgainstTheOffSetGivesPrimes) {
  std::mt19937 rng(1201);
  for (const Shape& s : kShapes)
    for (int t = 0; t < 30; t++) {
      use_shape(s);
      minimiser_options.opt_random_order = (unsigned char)(t % 3 == 0);
      Problem pr = random_problem(rng, s);
      Bounds b = bounds_of(pr.f, pr.d, s);
      sf_family* r = offset_of(pr.f, pr.d);
      std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " case " + std::to_string(t);
      for (int restrict_parts = 0; restrict_parts < (s.outs ? 2 : 1); restrict_parts++) {
        sf_family* g = cover_expand(sf_clone(pr.f), r, restrict_parts);
        for (int j = 0; j < std::max(s.outs, 1); j++) {  // covers all of F, within F + D
          TruthTable tg = truth_table(g, s.n, s.outs ? j : -1);
          EXPECT_TRUE(b.on[std::size_t(j)].within(tg)) << what;
          EXPECT_TRUE(tg.within(b.upper[std::size_t(j)])) << what;
        }
        for (int i = 0; i < g->count; i++) EXPECT_TRUE(set_flag_test(sf_set_at(g, i), SET_PRIME)) << what;
        expect_flagged_prime(g, b, s, restrict_parts != 0, what + (restrict_parts ? " restricted" : ""));
        sf_release(g);
      }
      for (sf_family* x : {pr.f, pr.d, r}) sf_release(x);
    }
}

// The expansion against an off-set that is only part of the complement (as
// the reduced off-sets are): primes against the complement of that off-set.
TEST_F(ExpandTest, ExpansionAgainstAPartialOffSetGivesPrimes) {
  std::mt19937 rng(1205);
  for (const Shape& s : kShapes)
    for (int t = 0; t < 40; t++) {
      use_shape(s);
      Problem pr = random_problem(rng, s);
      sf_family* r = sf_alloc(10, cube_layout.size);
      sf_family* pool = oracle::random_cover(rng, s.n, 40, 0.3 + 0.1 * double(t % 5), s.outs);
      for (int i = 0; i < pool->count; i++) {
        bool clear = true;
        for (int k = 0; k < pr.f->count && clear; k++) clear = !cubes_intersect(sf_set_at(pool, i), sf_set_at(pr.f, k));
        if (clear) r = sf_push_set(r, sf_set_at(pool, i));
      }
      sf_release(pool);
      sf_family* none = cover_alloc(0);
      Bounds b = bounds_of(pr.f, none, s);
      for (std::size_t j = 0; j < b.upper.size(); j++) b.upper[j] = oracle::table_not(truth_table(r, s.n, s.outs ? int(j) : -1));
      std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " partial case " + std::to_string(t);
      for (int restrict_parts = 0; restrict_parts < (s.outs ? 2 : 1); restrict_parts++) {
        sf_family* g = cover_expand(sf_clone(pr.f), r, restrict_parts);
        expect_flagged_prime(g, b, s, restrict_parts != 0, what + (restrict_parts ? " restricted" : ""));
        for (int j = 0; j < std::max(s.outs, 1); j++) {
          TruthTable tg = truth_table(g, s.n, s.outs ? j : -1);
          EXPECT_TRUE(b.on[std::size_t(j)].within(tg)) << what;
          EXPECT_TRUE(tg.within(b.upper[std::size_t(j)])) << what;
        }
        sf_release(g);
      }
      for (sf_family* x : {pr.f, pr.d, r, none}) sf_release(x);
    }
}

// The strong gasp's primes: each cube it returns is prime, and each reduced
// cube lies in one of them; the strong gasp itself keeps a cover of primes.
TEST_F(ExpandTest, StrongGaspReturnsPrimesOnly) {
  std::mt19937 rng(1202);
  for (const Shape& s : kShapes)
    for (int t = 0; t < 25; t++) {
      use_shape(s);
      Problem pr = random_problem(rng, s);
      Bounds b = bounds_of(pr.f, pr.d, s);
      sf_family* r = offset_of(pr.f, pr.d);
      std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " case " + std::to_string(t);
      sf_family* f = irredundant(cover_expand(sf_clone(pr.f), r, 0), pr.d);
      sf_family* g = reduce_gasp(f, pr.d);
      sf_family* primes = gasp_all_primes(g, [r](int) { return r; });
      for (int i = 0; i < primes->count; i++) EXPECT_TRUE(set_flag_test(sf_set_at(primes, i), SET_PRIME));
      expect_flagged_prime(primes, b, s, false, what + " all primes");
      for (int i = 0; i < g->count; i++) {
        bool inside = false;
        for (int k = 0; k < primes->count && !inside; k++) inside = set_is_subset(sf_set_at(g, i), sf_set_at(primes, k));
        EXPECT_TRUE(inside) << what << ": reduced cube in no prime";
      }
      sf_release(primes);
      sf_release(g);
      f = strong_gasp(f, pr.d, r);
      expect_within(f, b, s, what + " strong gasp");
      expect_flagged_prime(f, b, s, false, what + " strong gasp");
      expect_irredundant(f, b, s, what + " strong gasp");
      f = last_gasp(f, pr.d, r);
      expect_within(f, b, s, what + " last gasp");
      expect_flagged_prime(f, b, s, false, what + " last gasp");
      expect_irredundant(f, b, s, what + " last gasp");
      for (sf_family* x : {pr.f, pr.d, r, f}) sf_release(x);
    }
}

struct OptionMix {
  const char* name;
  unsigned char strong_gasp, random_order, essentials, single_pass, simplify_first, unwrap, skip_sparse;
};

const OptionMix kMixes[] = {
    {"defaults", 0, 0, 1, 0, 0, 1, 0},       {"strong gasp", 1, 0, 1, 0, 0, 1, 0},
    {"strong, no sparse", 1, 0, 1, 0, 0, 0, 1}, {"random order", 0, 1, 1, 0, 0, 1, 0},
    {"no essentials", 1, 1, 0, 0, 1, 1, 0},  {"single pass", 0, 0, 1, 1, 0, 1, 0},
    {"simplify first", 0, 0, 1, 0, 1, 0, 1}, {"no unwrap", 1, 0, 0, 0, 0, 0, 0},
};

void apply(const OptionMix& m) {
  minimiser_options_default();
  minimiser_options.opt_strong_gasp = m.strong_gasp;
  minimiser_options.opt_random_order = m.random_order;
  minimiser_options.opt_essentials = m.essentials;
  minimiser_options.opt_single_pass = m.single_pass;
  minimiser_options.opt_simplify_first = m.simplify_first;
  minimiser_options.opt_unwrap = m.unwrap;
  minimiser_options.opt_skip_sparse = m.skip_sparse;
}

// The whole minimiser under option mixes: within bounds, flagged primes prime
// (inputs only once the sparse step has lowered output parts), irredundant.
TEST_F(ExpandTest, MinimizeUnderOptionMixes) {
  std::mt19937 rng(1203);
  for (const Shape& s : kShapes)
    for (const OptionMix& m : kMixes)
      for (int t = 0; t < 6; t++) {
        use_shape(s);
        apply(m);
        Problem pr = random_problem(rng, s);
        Bounds b = bounds_of(pr.f, pr.d, s);
        sf_family* r = offset_of(pr.f, pr.d);
        std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " " + m.name + " case " +
                           std::to_string(t);
        sf_family* g = minimize(sf_clone(pr.f), pr.d, r);
        bool sparse = !minimiser_options.opt_skip_sparse && s.outs > 0;
        expect_within(g, b, s, what);
        expect_flagged_prime(g, b, s, sparse, what);
        expect_irredundant(g, b, s, what);
        for (sf_family* x : {pr.f, pr.d, r, g}) sf_release(x);
      }
}

// Without the sparse step the output parts count too: many multi-output
// functions with both gasps, every cube flagged prime checked in full.
TEST_F(ExpandTest, MinimizeWithoutSparseStepKeepsFullPrimes) {
  std::mt19937 rng(1206);
  for (const Shape& s : kShapes) {
    if (s.outs < 3) continue;
    for (int t = 0; t < 60; t++) {
      use_shape(s);
      minimiser_options_default();
      reduce_order_reset();
      minimiser_options.opt_skip_sparse = 1;
      minimiser_options.opt_strong_gasp = (unsigned char)(t % 2);
      minimiser_options.opt_random_order = (unsigned char)(t % 4 == 3);
      sf_family* f = oracle::random_cover(rng, s.n, 3 + int(rng() % unsigned(3 * s.n)), 0.5, s.outs);
      sf_family* d = oracle::random_cover(rng, s.n, int(rng() % 4), 0.7, s.outs);
      Bounds b = bounds_of(f, d, s);
      sf_family* r = offset_of(f, d);
      std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " no sparse case " + std::to_string(t);
      sf_family* g = minimize(sf_clone(f), d, r);
      expect_within(g, b, s, what);
      expect_flagged_prime(g, b, s, false, what);
      expect_irredundant(g, b, s, what);
      for (sf_family* x : {f, d, r, g}) sf_release(x);
    }
  }
}

// The exact minimisers: primes only, irredundant, within bounds; on small
// single-output functions the exact cube count is the brute-force minimum.
TEST_F(ExpandTest, ExactMinimisersOnRandomFunctions) {
  std::mt19937 rng(1204);
  for (const Shape& s : kShapes) {
    if (s.n > 10) continue;
    for (int t = 0; t < 8; t++) {
      use_shape(s);
      minimiser_options_default();
      Problem pr = random_problem(rng, s);
      Bounds b = bounds_of(pr.f, pr.d, s);
      sf_family* r = offset_of(pr.f, pr.d);
      for (int lits = 0; lits < 2; lits++)
        for (int exact = 0; exact < 2; exact++)
          for (const sf_family* rr : {static_cast<const sf_family*>(nullptr), static_cast<const sf_family*>(r)}) {
            std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + (lits ? " lits" : " cubes") +
                               (exact ? " exact" : " heuristic") + (rr ? " with R" : "") + " case " +
                               std::to_string(t);
            sf_family* g = lits ? exact_minimize_lits(pr.f, pr.d, rr, exact) : exact_minimize_cubes(pr.f, pr.d, rr, exact);
            expect_within(g, b, s, what);
            // the sparse step runs only with R and lowers output parts
            if (!rr || !s.outs) expect_flagged_prime(g, b, s, false, what);
            sf_family* all = sf_alloc(g->count, cube_layout.size);  // every cube, flag or not
            for (int i = 0; i < g->count; i++) {
              sf_push_set(all, sf_set_at(g, i));
              set_flag_on(sf_set_at(all, i), SET_PRIME);
            }
            expect_flagged_prime(all, b, s, rr && s.outs, what + " (all cubes)");
            sf_release(all);
            expect_irredundant(g, b, s, what);
            if (!s.outs && s.n <= 6 && exact && !lits) {
              oracle::MinimumCover best = oracle::brute_minimum(b.on[0].w[0] & b.on[0].mask_last(),
                                                                b.dc[0].w[0] & b.dc[0].mask_last(), s.n);
              EXPECT_EQ(g->count, best.cubes) << what;
            }
            sf_release(g);
          }
      for (sf_family* x : {pr.f, pr.d, r}) sf_release(x);
    }
  }
}

}  // namespace

namespace {

// A multi-output case the random runs found: the off-set cube that blocks
// raising x0 also holds an output part already kept low, so the row it gives
// the column cover is met before the cover is chosen.
struct LowPartCase {
  sf_family *f, *d, *r;
  LowPartCase() {
    oracle::layout_multi_output(4, 4);
    f = cover_of({"0--- 1100", "-1-0 1000", "-0-1 1001", "1-0- 0010", "--1- 1100", "11-1 0010"});
    d = cover_of({"10-0 0001"});
    r = offset_of(f, d);
  }
  ~LowPartCase() {
    for (sf_family* x : {f, d, r}) sf_release(x);
  }
};

TEST_F(ExpandTest, PartsBlockedOnlyByLowPartsAreRaised) {
  LowPartCase k;
  Shape s{4, 4};
  Bounds b = bounds_of(k.f, k.d, s);
  sf_family* c = cover_of({"1100 1000"});
  c = cover_expand(c, k.r, 0);
  ASSERT_EQ(c->count, 1);
  EXPECT_EQ(oracle::cube_text(sf_set_at(c, 0), 4, 4), "-1-0 1000");
  sf_release(c);
  // the strong gasp's primes of the same cube: each prime, none inside another
  sf_family* g = cover_of({"1100 1000", "1111 0010"});
  sf_family* primes = gasp_all_primes(g, [&k](int) { return k.r; });
  expect_flagged_prime(primes, b, s, false, "all primes");
  for (int i = 0; i < primes->count; i++)
    for (int j = 0; j < primes->count; j++)
      if (i != j) {
        EXPECT_FALSE(set_is_subset(sf_set_at(primes, i), sf_set_at(primes, j))) << text(primes, s);
      }
  sf_release(primes);
  sf_release(g);
  // and the whole minimiser, where the reduce step produced that cube
  minimiser_options.opt_skip_sparse = 1;
  sf_family* m = minimize(sf_clone(k.f), k.d, k.r);
  expect_within(m, b, s, "minimize");
  expect_flagged_prime(m, b, s, false, "minimize");
  expect_irredundant(m, b, s, "minimize");
  sf_release(m);
}

}  // namespace
