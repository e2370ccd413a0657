// Sparse matrices: 10^5 insertions in ascending order (O(1) each) and in
// random order beside a std::set of pairs (goal: within 3x), on the same
// positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "frame/Sparse.h"

namespace {

constexpr int kElements = 100000;

// Distinct positions of a matrix about as wide as it is tall, with 2.5% density.
std::vector<std::pair<int, int>> positions(bool ascending, int side) {
  std::set<std::pair<int, int>> seen;
  std::mt19937 rng(6);
  while (static_cast<int>(seen.size()) < kElements)
    seen.emplace(static_cast<int>(rng() % static_cast<unsigned>(side)), static_cast<int>(rng() % static_cast<unsigned>(side)));
  std::vector<std::pair<int, int>> out(seen.begin(), seen.end());
  if (!ascending) std::shuffle(out.begin(), out.end(), rng);
  return out;
}

void BM_SparseInsert(benchmark::State& state) {
  auto cells = positions(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    sparse_matrix* m = sm_matrix_new();
    for (auto [r, c] : cells) sm_matrix_insert(m, r, c);
    benchmark::DoNotOptimize(m->nrows);
    state.PauseTiming();
    sm_matrix_free(m);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_SparseInsert)->ArgsProduct({{1, 0}, {2000, 20000}})->ArgNames({"ascending", "side"})->Unit(benchmark::kMillisecond);

void BM_StdSetOfPairs(benchmark::State& state) {
  auto cells = positions(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::set<std::pair<int, int>> s;
    for (auto cell : cells) s.insert(cell);
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_StdSetOfPairs)->ArgsProduct({{1, 0}, {2000, 20000}})->ArgNames({"ascending", "side"})->Unit(benchmark::kMillisecond);

// Ascending insertion stays linear in the elements.
void BM_SparseAscendingScaling(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    sparse_matrix* m = sm_matrix_new();
    for (int i = 0; i < n; ++i) sm_matrix_insert(m, i / 50, i % 50 * 7 + i / 50 % 7);
    benchmark::DoNotOptimize(m->nrows);
    state.PauseTiming();
    sm_matrix_free(m);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SparseAscendingScaling)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
