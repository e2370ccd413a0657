// Tautology and cube reduction against exhaustive truth tables on small
// random covers, with the shapes that take the shortcuts: cubes active in
// one variable only, repeated cubes, the full cube; the component partition
// against a closure over shared variables.
#include <random>
#include <string>
#include <vector>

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

// The first cube's component by closure: cubes join when some variable is
// not full in both (each united with the cofactor).
std::vector<bool> closure_component(const cubelist t, int n) {
  std::vector<word_set> cubes;
  for (word_set* p = t + 2; *p; p++) cubes.push_back(*p);
  auto active = [&](const unsigned* p, int v) {
    return !(raw_bit(p, 2 * v) || raw_bit(t[0], 2 * v)) || !(raw_bit(p, 2 * v + 1) || raw_bit(t[0], 2 * v + 1));
  };
  std::vector<bool> in(cubes.size(), false);
  in[0] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t a = 0; a < cubes.size(); a++)
      for (std::size_t b = 0; b < cubes.size() && !in[a]; b++)
        for (int v = 0; v < n && in[b] && !in[a]; v++)
          if (active(cubes[a], v) && active(cubes[b], v)) in[a] = grew = true;
  }
  return in;
}

TEST_F(ContainingCubeTest, ComponentPartitionMatchesClosure) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 400; trial++) {
    int n = 3 + trial % 8;
    cube_size_for_inputs(n);
    sf_family* f = ugly_cover(rng, n);
    word_set c = cube_alloc();
    set_assign(c, cube_layout.fullset);
    for (int v = 0; v < n; v++)
      if (rng() % 4 == 0) cube_set_input_value(c, v, 1 + int(rng() % 2));
    cubelist whole = cubelist_from_cover(f);
    cubelist t = trial % 2 ? cubelist_cofactor(whole, c) : cubelist_from_cover(f);
    if (cubelist_length(t) > 0) {
      std::vector<bool> in = closure_component(t, n);
      std::vector<word_set> want_a, want_b;
      int k = 0;
      for (word_set* p = t + 2; *p; p++, k++) (in[std::size_t(k)] ? want_a : want_b).push_back(*p);
      cubelist a, b;
      int rest = cubelist_split_component(t, &a, &b);
      std::string text = oracle::cover_text(f, n);
      ASSERT_EQ(rest, int(want_b.size())) << text;
      if (rest) {
        std::vector<word_set> got_a(a + 2, a + 2 + cubelist_length(a)), got_b(b + 2, b + 2 + cubelist_length(b));
        EXPECT_EQ(got_a, want_a) << text;
        EXPECT_EQ(got_b, want_b) << text;
        EXPECT_TRUE(set_equal(a[0], t[0]) && set_equal(b[0], t[0]));
        cubelist_release(a);
        cubelist_release(b);
      }
    }
    cubelist_release(t);
    cubelist_release(whole);
    cube_release(c);
    sf_release(f);
  }
}

}  // namespace
