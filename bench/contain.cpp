// Single-cube containment of large families, the size the minimiser without
// off-set meets on the bench circuits (10^5 cubes over 40-odd inputs), next
// to a plain pass over the size-sorted list that tests every kept larger
// cube, on the same family.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "optimise/Cube_order_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/cover_internal.h"

namespace {

constexpr int kInputs = 44;

// Seed cubes, each with a chain of cubes made by widening or narrowing one
// variable at a time, so that many cubes lie inside others.
sf_family* chained_family(int cubes) {
  cover_work_state_reset();
  cube_size_for_inputs(kInputs);
  std::mt19937 rng(7);
  sf_family* f = sf_alloc(cubes, cube_layout.size);
  word_set c = cube_alloc();
  while (f->count < cubes) {
    set_assign(c, cube_layout.fullset);
    for (int v = 0; v < kInputs; v++)
      if (rng() % 10 < 3) cube_set_input_value(c, v, 1 + int(rng() & 1u));
    for (int step = 0; step < 8 && f->count < cubes; step++) {
      sf_push_set(f, c);
      int v = int(rng() % unsigned(kInputs));
      cube_set_input_value(c, v, rng() & 1u ? 3 : 1 + int(rng() & 1u));
    }
  }
  cube_release(c);
  return f;
}

// The plain pass: sort by size (equal sets side by side), then test each
// set against every kept set with more bits.
int pairwise_kept(const sf_family* f) {
  struct sized {
    int bits;
    const unsigned* set;
  };
  const int words = set_word_count(sf_set_at(f, 0));
  std::vector<sized> sets;
  for (int i = 0; i < f->count; i++) sets.push_back({set_bit_count(sf_set_at(f, i)), sf_set_at(f, i)});
  std::sort(sets.begin(), sets.end(), [words](const sized& a, const sized& b) {
    if (a.bits != b.bits) return a.bits > b.bits;
    return std::lexicographical_compare(a.set + 1, a.set + 1 + words, b.set + 1, b.set + 1 + words);
  });
  std::vector<sized> kept;
  for (const sized& s : sets) {
    bool inside = !kept.empty() && set_equal(kept.back().set, s.set);
    for (std::size_t k = 0; k < kept.size() && !inside && kept[k].bits > s.bits; k++)
      inside = set_is_subset(s.set, kept[k].set);
    if (!inside) kept.push_back(s);
  }
  return int(kept.size());
}

void BM_Contain(benchmark::State& state) {
  sf_family* f = chained_family(int(state.range(0)));
  int kept = 0;
  for (auto _ : state) {
    sf_family* r = sf_contain(sf_clone(f));
    kept = r->count;
    sf_release(r);
  }
  state.counters["cubes"] = f->count;
  state.counters["kept"] = kept;
  sf_release(f);
  cover_work_state_reset();
}

void BM_ContainPairwise(benchmark::State& state) {
  sf_family* f = chained_family(int(state.range(0)));
  int kept = 0;
  for (auto _ : state) kept = pairwise_kept(f);
  state.counters["cubes"] = f->count;
  state.counters["kept"] = kept;
  sf_release(f);
  cover_work_state_reset();
}

}  // namespace

BENCHMARK(BM_Contain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainPairwise)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
