// Tautology and cube reduction against exhaustive truth tables on small
// random covers, with the shapes that take the shortcuts: cubes active in
// one variable only, repeated cubes, the full cube.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cover_oracle.h"
#include "optimise/Unate_c.h"
#include "optimise/irred_c.h"

namespace {

using oracle::raw_bit;
using oracle::raw_set;

class ContainingCubeTest : public CoverFixture {};

// A random cover with extra single-literal cubes, a repeated cube and now
// and then the full cube.
sf_family* ugly_cover(std::mt19937& rng, int n) {
  int cubes = 1 + int(rng() % 9);
  sf_family* f = oracle::random_cover(rng, n, cubes, 0.3 + 0.1 * double(rng() % 6));
  sf_family* g = sf_alloc(f->count + 4, cube_layout.size);
  for (int i = 0; i < f->count; i++) sf_push_set(g, sf_set_at(f, i));
  word_set c = cube_alloc();
  for (int k = int(rng() % 3); k > 0; k--) {
    set_assign(c, cube_layout.fullset);
    cube_set_input_value(c, int(rng() % unsigned(n)), 1 + int(rng() % 2));
    sf_push_set(g, c);
  }
  if (rng() % 4 == 0) sf_push_set(g, sf_set_at(f, 0));
  if (rng() % 8 == 0) sf_push_set(g, cube_layout.fullset);
  cube_release(c);
  sf_release(f);
  return g;
}

// The smallest cube holding the minterms of c that no other cube of f
// covers, as text; "void" when there are none.
std::string expected_reduction(const sf_family* f, int i, int n) {
  oracle::TruthTable others(n), self(n);
  for (int k = 0; k < f->count; k++)
    if (k != i) oracle::add_cube(others, sf_set_at(f, k));
  oracle::add_cube(self, sf_set_at(f, i));
  unsigned seen[2] = {0, 0};
  bool any = false;
  for (uint64_t m = 0; m < self.minterms(); m++) {
    if (!self.get(m) || others.get(m)) continue;
    any = true;
    seen[0] |= unsigned(~m) & ((1u << n) - 1);
    seen[1] |= unsigned(m) & ((1u << n) - 1);
  }
  if (!any) return "void";
  std::string s;
  for (int v = 0; v < n; v++) s += "~01-"[((seen[0] >> v) & 1) | (((seen[1] >> v) & 1) << 1)];
  return s;
}

TEST_F(ContainingCubeTest, TautologyAndReductionMatchTruthTables) {
  std::mt19937 rng(4242);
  const containing_variant variants[] = {{}, {nullptr, true}};
  for (int trial = 0; trial < 600; trial++) {
    int n = 2 + trial % 7;
    cube_size_for_inputs(n);
    sf_family* f = ugly_cover(rng, n);
    std::string text = oracle::cover_text(f, n);
    EXPECT_EQ(tautology(cubelist_from_cover(f)) != 0, oracle::truth_table(f, n).all()) << text;
    cubelist t = cubelist_from_cover(f);
    for (int i = 0; i < f->count; i++)
      for (const containing_variant& variant : variants) {
        word_set u = cube_reduce(t, sf_set_at(f, i), variant);
        std::string got = cube_is_void(u) ? "void" : oracle::cube_text(u, n);
        EXPECT_EQ(got, expected_reduction(f, i, n)) << "cube " << i << " of\n" << text;
        cube_release(u);
      }
    cubelist_release(t);
    sf_release(f);
  }
}

}  // namespace
