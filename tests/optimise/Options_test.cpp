// Every minimiser under random option combinations: results within
// [F - D, F + D] by truth table, single- and multi-output, also when the
// input holds cubes without minterms.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cover_oracle.h"
#include "optimise/Exact_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"

namespace {

class OptionMixTest : public CoverFixture {};

// Checks G output by output: everything in F but not in D must lie in G, and G must lie in F plus
// D. With outs zero the loop still runs once, with output index -1 for a cover that has no output
// variable.
bool result_valid(const sf_family* g, const sf_family* f, const sf_family* d, int n, int outs) {
  for (int j = 0; j < std::max(outs, 1); j++) {
    int o = outs ? j : -1;
    oracle::TruthTable on = oracle::truth_table(f, n, o), dc = oracle::truth_table(d, n, o);
    oracle::TruthTable tg = oracle::truth_table(g, n, o), upper = on, lower = on;
    upper |= dc;
    // Turns lower into F minus D. Minterm m sits in word m / 64, bit m % 64, so minterm 70 is bit
    // 6 of word 1.
    for (uint64_t m = 0; m < lower.minterms(); m++)
      if (dc.get(m)) lower.w[m >> 6] &= ~(uint64_t(1) << (m & 63));
    if (!lower.within(tg) || !tg.within(upper)) return false;
  }
  return true;
}

TEST_F(OptionMixTest, EveryMinimiserStaysWithinItsBounds) {
  std::mt19937 rng(4711);
  int cases = 0;
  for (int t = 0; t < 400; t++) {
    int n = 1 + int(rng() % 11), outs = rng() % 4 == 0 ? 0 : 1 + int(rng() % 5);
    if (outs)
      oracle::layout_multi_output(n, outs);
    else
      cube_size_for_inputs(n);
    // The options are global, so they return to their defaults before this trial's random ones are
    // set.
    minimiser_options_default();
    minimiser_options.opt_strong_gasp = rng() % 4 == 0;
    minimiser_options.opt_random_order = rng() % 5 == 0;
    minimiser_options.opt_simplify_first = rng() % 6 == 0;
    minimiser_options.opt_essentials = rng() % 7 != 0;
    minimiser_options.opt_skip_sparse = rng() % 3 == 0;
    sf_family* f = oracle::random_cover(rng, n, 1 + int(rng() % unsigned(3 * n + 3)), 0.3 + 0.5 * (rng() % 100) / 100.0, outs);
    sf_family* d = oracle::random_cover(rng, n, int(rng() % 5), 0.6, outs);
    if (rng() % 5 == 0) {  // a cube without minterms, as a cofactor may leave one
      word_set c = sf_set_at(f, int(rng() % unsigned(f->count)));
      int v = int(rng() % unsigned(n));
      // With both bits of variable v cleared the cube admits neither value of v, so it covers no
      // minterm.
      set_bit_off(c, 2 * v);
      set_bit_off(c, 2 * v + 1);
    }
    std::string text = oracle::cover_text(f, n, outs) + "D\n" + oracle::cover_text(d, n, outs);
    for (int kind = -2; kind < 3; kind++) {
      if (kind == -2 && n > 8) continue;
      // The off-set is rebuilt for each kind. The two heuristic calls get a clone of f, because f
      // itself is still needed for the check and for the next kind.
      sf_family* r = complement(cubelist_from_two_covers(f, d));
      sf_family* g = kind == -2   ? exact_minimize_cubes(f, d, r, 1)
                     : kind == -1 ? minimize(sf_clone(f), d, r)
                                  : minimize_by_method(sf_clone(f), d, kind);
      EXPECT_TRUE(result_valid(g, f, d, n, outs)) << "kind " << kind << "\n" << text;
      cases++;
      sf_release(g);
      sf_release(r);
    }
    sf_release(f);
    sf_release(d);
  }
  // Four kinds run in each of the 400 trials, which gives 1600 cases before the exact ones for n
  // up to 8 are added.
  EXPECT_GT(cases, 1500);
}

}  // namespace
