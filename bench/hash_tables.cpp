// Hash tables: 10^6 pointer and string keys inserted then looked up, beside
// std::unordered_map on the same keys (goal: within 2x); walks and deletes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/ST.h"

namespace {

constexpr int kKeys = 1000000;

// Keys are addresses of separately allocated records, as in the networks.
struct Keys {
  // Holds the records in allocation order, the order of insertion.
  std::vector<int*> records;
  // The same pointers in a fixed random order, so that lookups do not follow the order of
  // allocation or insertion.
  std::vector<int*> shuffled;
  std::vector<std::string> names;
  Keys() {
    for (int i = 0; i < kKeys; ++i) records.push_back(new int(i));
    shuffled = records;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (int i = 0; i < kKeys; ++i) {
      char buf[32];
      // The product wraps modulo 2^32, which is well defined for unsigned values: i = 1 gives
      // "n1_9e3779b1". The index in front already makes the names distinct. The longest has 16
      // characters, well within the buffer.
      std::snprintf(buf, sizeof buf, "n%d_%x", i, i * 2654435761u);
      names.emplace_back(buf);
    }
  }
};

// Built on the first call and shared by the benchmarks, so the million allocations happen once.
// The object is never deleted, which keeps its teardown out of program exit.
const Keys& keys() {
  static Keys* k = new Keys;
  return *k;
}

// Times the whole life of a table: creation, growth, a million insertions, a million lookups in
// shuffled order, and release.
void BM_PointerKeys_Netsmith(benchmark::State& state) {
  const Keys& k = keys();
  for (auto _ : state) {
    hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (int* p : k.records) hash_table_insert(t, p, p);
    long found = 0;
    for (int* p : k.shuffled) found += hash_table_lookup(t, p);
    // Makes the count observable, so that the lookups cannot be optimised away.
    benchmark::DoNotOptimize(found);
    hash_table_free(t);
  }
  // An insertion and a lookup per key make 2,000,000 items an iteration.
  state.SetItemsProcessed(state.iterations() * 2 * kKeys);
}
BENCHMARK(BM_PointerKeys_Netsmith)->Unit(benchmark::kMillisecond);

void BM_PointerKeys_UnorderedMap(benchmark::State& state) {
  const Keys& k = keys();
  for (auto _ : state) {
    // No reserve call, so the cost of rehashing while growing is included; the map is also
    // destroyed within the timed loop.
    std::unordered_map<const void*, void*> m;
    for (int* p : k.records) m[p] = p;
    long found = 0;
    for (int* p : k.shuffled) found += m.count(p);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kKeys);
}
BENCHMARK(BM_PointerKeys_UnorderedMap)->Unit(benchmark::kMillisecond);

// Both sides of the goal in one loop, alternating, so that a busy machine
// slows both alike: the ratio is the figure to read.
void BM_PointerKeys_Ratio(benchmark::State& state) {
  const Keys& k = keys();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    // Own clock readings split each iteration into two halves, which the benchmark's single timer
    // could not report separately.
    auto t0 = std::chrono::steady_clock::now();
    hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (int* p : k.records) hash_table_insert(t, p, p);
    long found = 0;
    for (int* p : k.shuffled) found += hash_table_lookup(t, p);
    benchmark::DoNotOptimize(found);
    hash_table_free(t);
    auto t1 = std::chrono::steady_clock::now();
    {
      // The inner block destroys the map before t2 is read, so its release counts here just as
      // hash_table_free counts for the other side.
      std::unordered_map<const void*, void*> m;
      for (int* p : k.records) m[p] = p;
      long count = 0;
      for (int* p : k.shuffled) count += long(m.count(p));
      benchmark::DoNotOptimize(count);
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["netsmith_s"] = ours / double(state.iterations());
  state.counters["unordered_map_s"] = theirs / double(state.iterations());
  // Above 1 means the project's table is slower: 0.3 s against 0.2 s gives 1.5, inside the goal of
  // 2. A zero denominator reports 0.
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
// A fixed count, since each iteration already runs both sides over all keys.
BENCHMARK(BM_PointerKeys_Ratio)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StringKeys_Netsmith(benchmark::State& state) {
  const Keys& k = keys();
  for (auto _ : state) {
    hash_table* t = hash_table_create(compare_string_keys, hash_string_key);
    // Passes pointers into the shared names, which stay unchanged and alive for longer than the
    // table. Unlike the pointer benchmarks, the lookups below follow insertion order, on both
    // sides of the comparison.
    for (const std::string& s : k.names) hash_table_insert(t, s.c_str(), nullptr);
    long found = 0;
    for (const std::string& s : k.names) found += hash_table_lookup(t, s.c_str());
    benchmark::DoNotOptimize(found);
    hash_table_free(t);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kKeys);
}
BENCHMARK(BM_StringKeys_Netsmith)->Unit(benchmark::kMillisecond);

void BM_StringKeys_UnorderedMap(benchmark::State& state) {
  const Keys& k = keys();
  for (auto _ : state) {
    // The views refer to the bytes in names, so the map copies no characters and is compared on
    // equal terms.
    std::unordered_map<std::string_view, void*> m;
    for (const std::string& s : k.names) m[s] = nullptr;
    long found = 0;
    for (const std::string& s : k.names) found += m.count(s);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kKeys);
}
BENCHMARK(BM_StringKeys_UnorderedMap)->Unit(benchmark::kMillisecond);

// Walk then delete every entry through foreach: linear in the entries.
void BM_PointerKeys_WalkAndDelete(benchmark::State& state) {
  const Keys& k = keys();
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (int i = 0; i < n; ++i) hash_table_insert(t, k.records[i], nullptr);
    state.ResumeTiming();
    long seen = 0;
    hash_generator* g = hash_gen_start(t);
    void* key;
    while (hash_gen_next(g, &key)) ++seen;
    // The first walk only counts. Its generator is given back before the second walk begins to
    // delete entries.
    hash_gen_free(g);
    hash_table_foreach(t, [](void*, void*, void*) { return 2; }, nullptr);
    benchmark::DoNotOptimize(seen);
    hash_table_free(t);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PointerKeys_WalkAndDelete)->Range(1 << 16, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
