// sort_records on 10^6 16-byte records beside std::sort on the same data
// (goal: within 2x), on random and on already sorted input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "frame/qsort_c.h"

namespace {

struct Record {
  std::int64_t key;
  std::int64_t payload;
};

// Three-way result on the key alone: keys 3 and 5 give -1, 5 and 3 give 1, and equal keys give 0
// whatever their payloads. Comparing rather than subtracting matters because a 64-bit difference
// need not fit in the int result.
int compare_records(const void* a, const void* b) {
  std::int64_t x = static_cast<const Record*>(a)->key, y = static_cast<const Record*>(b)->key;
  return x < y ? -1 : x > y;
}

std::vector<Record> make(bool sorted) {
  std::vector<Record> v(1000000);
  std::mt19937_64 rng(4);
  // The fixed seed gives all the benchmarks the same data. Shifting a 64-bit value right by 20
  // leaves 44 bits, so keys are never negative; the payload is the index before any sorting.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = {static_cast<std::int64_t>(rng() >> 20), static_cast<std::int64_t>(i)};
  if (sorted) std::sort(v.begin(), v.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
  return v;
}

void BM_SortRecords(benchmark::State& state) {
  const std::vector<Record> input = make(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each pass needs its own copy; without it, the second pass would
    // already get sorted input. The copy is made while the clock is stopped.
    std::vector<Record> v = input;
    state.ResumeTiming();
    sort_records(v.data(), static_cast<int>(v.size()), sizeof(Record), compare_records);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_SortRecords)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);

void BM_StdSort(benchmark::State& state) {
  const std::vector<Record> input = make(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Record> v = input;
    state.ResumeTiming();
    // The comparison is named directly here, so the compiler can inline it into the sort.
    std::sort(v.begin(), v.end(), [](const Record& a, const Record& b) { return compare_records(&a, &b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_StdSort)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);

// std::sort calling the same compare fn through a pointer, as sort_records
// must: separates the cost of the call from the cost of the algorithm.
record_compare_fn volatile g_compare = compare_records;

void BM_StdSortThroughPointer(benchmark::State& state) {
  const std::vector<Record> input = make(state.range(0) != 0);
  // The volatile read keeps the compiler from assuming which function the pointer holds, so the
  // calls stay indirect. Reading it once into a local avoids a volatile load on every comparison.
  record_compare_fn compare = g_compare;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Record> v = input;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), [compare](const Record& a, const Record& b) { return compare(&a, &b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_StdSortThroughPointer)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);

}  // namespace
