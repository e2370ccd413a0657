// Every minimiser on seeded random functions, one table of families:
// results within [F - D, F + D] by truth table, single- and multi-output;
// where a family asks, the results of the heuristic minimiser and of method
// 0 without off-set are also prime and irredundant.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cover_oracle.h"
#include "optimise/Exact_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"

namespace {

// The order carries meaning: run() turns kMethod0 to kMethod2 into the numbers 0 to 2 by
// subtraction, and kNames is indexed by these values.
enum Minimiser { kMinimize, kMethod0, kMethod1, kMethod2, kExact };
enum Options { kDefaults, kStrongGaspSometimes, kRandomMix };

struct Shape {
  int n, outs;  // outs 0: binary inputs only
};

struct Family {
  const char* name;
  unsigned seed;
  std::vector<Shape> shapes;
  int trials;                        // per shape
  // The sum per_input * n + extra is a modulus, so it must stay above zero for each shape. With 1,
  // 2, 2 and n = 3 the draw is 1 + rng % 8, giving 1 to 8 cubes.
  int base_cubes, cubes_per_input, extra_cubes;  // base + rng % (per_input * n + extra)
  double literal_p;                  // below 0: drawn in [0.3, 0.8) per trial
  // An exclusive bound and also a modulus: 3 asks for 0 to 2 don't-care cubes, and 0 would divide
  // by zero.
  int max_dc_cubes;
  std::vector<Minimiser> minimisers;
  // 0 switches the check off, since the shapes start at one input.
  int minimal_up_to;                 // inputs up to which results are checked prime and irredundant
  Options options;
};

// Both ends of the input range are included and outs is the outer loop: grid(3, 4, {0, 2}) gives
// 3x0, 4x0, 3x2, 4x2.
std::vector<Shape> grid(int n_from, int n_to, std::vector<int> outs) {
  std::vector<Shape> shapes;
  for (int o : outs)
    for (int n = n_from; n <= n_to; n++) shapes.push_back({n, o});
  return shapes;
}

// A family's shapes and trials draw from one generator in sequence, so changing a shape, a trial
// count or a modulus alters the later cases of that family, but not those of other families.
const std::vector<Family> kFamilies = {
    {"no off-set, single output", 123, grid(1, 9, {0}), 40, 1, 2, 2, 0.6, 3, {kMethod0, kMethod1, kMethod2}, 9,
     kDefaults},
    {"no off-set, multi-output", 5, grid(3, 3, {2, 3}), 20, 2, 0, 8, 0.6, 3, {kMethod0, kMethod1, kMethod2}, 9,
     kDefaults},
    {"no off-set, six inputs, multi-output", 6, grid(6, 6, {2, 3}), 20, 2, 0, 8, 0.6, 3,
     {kMethod0, kMethod1, kMethod2}, 9, kDefaults},
    {"no off-set, wider covers, both gasps", 1, grid(3, 10, {0, 2, 4}), 30, 1, 5, 0, -1, 5,
     {kMethod0, kMethod1, kMethod2}, 8, kStrongGaspSometimes},
    {"heuristic, single output", 8, grid(2, 10, {0}), 30, 2, 2, 0, 0.6, 4, {kMinimize}, 10, kDefaults},
    {"heuristic, multi-output", 9, {{3, 2}, {3, 4}, {5, 2}, {5, 4}, {8, 2}, {8, 4}}, 25, 3, 0, 10, 0.6, 3,
     {kMinimize}, 10, kDefaults},
    {"every minimiser under option mixes", 4711, grid(1, 11, {0, 1, 2, 3, 4, 5}), 6, 1, 3, 3, -1, 5,
     {kExact, kMinimize, kMethod0, kMethod1, kMethod2}, 0, kRandomMix},
};

class RandomFunctions : public CoverFixture, public ::testing::WithParamInterface<Family> {};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

// Nothing is returned because the cube layout is state outside this file; it has to be set before
// covers of that shape are built.
void use_shape(const Shape& s) {
  if (s.outs)
    oracle::layout_multi_output(s.n, s.outs);
  else
    cube_size_for_inputs(s.n);
}

// Starting from the defaults keeps one trial's options from leaking into the next.
void set_options(Options mix, std::mt19937& rng) {
  minimiser_options_default();
  if (mix == kStrongGaspSometimes) minimiser_options.opt_strong_gasp = rng() % 2;
  if (mix != kRandomMix) return;
  minimiser_options.opt_strong_gasp = rng() % 4 == 0;
  minimiser_options.opt_random_order = rng() % 5 == 0;
  minimiser_options.opt_simplify_first = rng() % 6 == 0;
  minimiser_options.opt_essentials = rng() % 7 != 0;
  minimiser_options.opt_skip_sparse = rng() % 3 == 0;
}

// The caller keeps f and d and must release the result. The heuristic and the methods get a clone
// of f, because the same f goes to the next minimiser; the off-set r lives only for this call.
sf_family* run(Minimiser m, const sf_family* f, const sf_family* d) {
  if (m == kMinimize || m == kExact) {
    sf_family* r = complement(cubelist_from_two_covers(f, d));
    sf_family* g = m == kExact ? exact_minimize_cubes(f, d, r, 1) : minimize(sf_clone(f), d, r);
    sf_release(r);
    return g;
  }
  return minimize_by_method(sf_clone(f), d, m - kMethod0);
}

const char* kNames[] = {"minimize", "method 0", "method 1", "method 2", "exact"};

TEST_P(RandomFunctions, StayWithinTheirBounds) {
  const Family& family = GetParam();
  std::mt19937 rng(family.seed);
  int runs = 0;
  for (const Shape& s : family.shapes)
    for (int t = 0; t < family.trials; t++) {
      use_shape(s);
      // A draw is spent only when literal_p is negative; it then yields 0.3 to 0.795 in steps of
      // 0.005.
      double p = family.literal_p >= 0 ? family.literal_p : 0.3 + 0.5 * double(rng() % 100) / 100.0;
      int cubes = family.base_cubes + int(rng() % unsigned(family.cubes_per_input * s.n + family.extra_cubes));
      sf_family* f = oracle::random_cover(rng, s.n, cubes, p, s.outs);
      sf_family* d = oracle::random_cover(rng, s.n, int(rng() % unsigned(family.max_dc_cubes)), 0.7, s.outs);
      if (family.options == kRandomMix && rng() % 5 == 0) {  // a cube without minterms, as a cofactor may leave one
        word_set c = sf_set_at(f, int(rng() % unsigned(f->count)));
        int v = int(rng() % unsigned(s.n));
        // An input takes two bits, so v = 2 clears bits 4 and 5; with neither value allowed, the
        // cube covers nothing.
        set_bit_off(c, 2 * v);
        set_bit_off(c, 2 * v + 1);
      }
      // Taken after the edit above, so the bounds describe the very covers the minimisers receive.
      oracle::Bounds b = oracle::bounds_of(f, d, s.n, s.outs);
      std::string what = std::to_string(s.n) + "x" + std::to_string(s.outs) + " case " + std::to_string(t) + "\nF\n" +
                         oracle::cover_text(f, s.n, s.outs) + "D\n" + oracle::cover_text(d, s.n, s.outs);
      set_options(family.options, rng);
      for (Minimiser m : family.minimisers) {
        if (m == kExact && s.n > 8) continue;
        // This family redraws before each minimiser, while under kRandomMix all minimisers of a
        // trial share one set of options.
        if (family.options == kStrongGaspSometimes) set_options(family.options, rng);
        sf_family* g = run(m, f, d);
        EXPECT_TRUE(oracle::within_bounds(g, b)) << kNames[m] << " on " << what;
        if ((m == kMinimize || m == kMethod0) && s.n <= family.minimal_up_to) {
          // the sparse step lowers output parts on purpose
          bool inputs_only = s.outs > 0 && (m == kMethod0 || !minimiser_options.opt_skip_sparse);
          EXPECT_TRUE(oracle::prime_and_irredundant(g, b, inputs_only)) << kNames[m] << " on " << what;
        }
        sf_release(g);
        runs++;
      }
      sf_release(f);
      sf_release(d);
      // Tested after the releases, so the first failing trial still runs all its minimisers and
      // frees its covers.
      if (HasFailure()) return;
    }
  EXPECT_GT(runs, 0);
}

// Test names may hold only letters, digits and underscores, which the family names with their
// spaces and commas break; hence the index.
INSTANTIATE_TEST_SUITE_P(Minimisers, RandomFunctions, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return "family" + std::to_string(info.index); });

}  // namespace
