// Linked lists and dynamic arrays: appends, removal through a generator and
// index access (O(1) each); sorting 10^6 items beside std::stable_sort (goal:
// within 2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"

namespace {

// Sorts compare only key. seq is the item's position in the unsorted data, so it tells items with
// equal keys apart.
struct Item {
  int key, seq;
};

// The subtraction cannot overflow because items() draws keys from 0 to 99999; keys of large
// opposite signs would break it. The untyped parameters let the same function serve the list sort,
// the array sort and, through small lambdas, std::stable_sort.
int by_key(const void* a, const void* b) {
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

// Built on the first call and kept for the life of the process. The lists hold pointers into this
// vector, so it must never be resized or reordered. The fixed seed gives every benchmark the same
// input, and 10^6 items over 100000 keys means about ten items per key, so ties are common.
const std::vector<Item>& items() {
  static std::vector<Item>* v = [] {
    auto* out = new std::vector<Item>(1000000);
    std::mt19937 rng(2);
    for (int i = 0; i < 1000000; ++i) (*out)[static_cast<std::size_t>(i)] = {static_cast<int>(rng() % 100000), i};
    return out;
  }();
  return *v;
}

// The list's data words are the integers themselves cast to pointers, so no item needs memory of
// its own. Creating and freeing the list are inside the timing here, unlike in the sort
// benchmarks.
void BM_ListAppendWalkRemove(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    linked_list* l = list_create();
    for (int i = 0; i < n; ++i) list_append(l, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    list_generator* g = list_gen_start(l);
    std::intptr_t v;
    // The generator returns 0 as long as it delivers an item, and writes the data word into v,
    // which is why v has the width of a pointer. Odd values are removed during the walk: for n =
    // 16384, half of the items, 8192, go.
    while (list_gen_next(g, &v) == 0)
      if (v % 2) list_gen_delete_prev(g, &v);
    list_gen_free(g);
    benchmark::DoNotOptimize(list_length(l));
    list_free(l);
  }
  state.SetComplexityN(n);
}
// With the library's default multiplier of 8 the sizes are 16384, 32768, 262144 and 1048576, and
// the times are fitted to a linear curve.
BENCHMARK(BM_ListAppendWalkRemove)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Each iteration needs a new list, since a second sort of the same one would start from sorted
// input. Building and freeing it stay outside the timing.
void BM_ListSort_Netsmith(benchmark::State& state) {
  const auto& v = items();
  for (auto _ : state) {
    state.PauseTiming();
    linked_list* l = list_create();
    for (const Item& it : v) list_append(l, &it);
    state.ResumeTiming();
    list_sort(l, by_key);
    state.PauseTiming();
    list_free(l);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ListSort_Netsmith)->Unit(benchmark::kMillisecond);

// A plain walk over the same list: the share of list_sort that only visits
// the items, which lie scattered in memory.
void BM_ListWalk(benchmark::State& state) {
  const auto& v = items();
  for (auto _ : state) {
    state.PauseTiming();
    linked_list* l = list_create();
    for (const Item& it : v) list_append(l, &it);
    state.ResumeTiming();
    long n = 0;
    // Adding up seq forces a read of each item and not just of its link. The total is
    // 499999500000, more than 32 bits can hold.
    for (list_item* i = l->first; i; i = i->next) n += static_cast<const Item*>(i->data)->seq;
    benchmark::DoNotOptimize(n);
    state.PauseTiming();
    list_free(l);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ListWalk)->Unit(benchmark::kMillisecond);

void BM_ListSort_StdStableSort(benchmark::State& state) {
  const auto& v = items();
  for (auto _ : state) {
    state.PauseTiming();
    // Pointers are sorted rather than items, so each comparison follows a pointer to the item as
    // it does for the list's data.
    std::vector<const Item*> p;
    for (const Item& it : v) p.push_back(&it);
    state.ResumeTiming();
    // std::stable_sort wants a "comes before" test, so only a negative result of the three-way
    // comparison counts; equal keys give false both ways.
    std::stable_sort(p.begin(), p.end(), [](const Item* a, const Item* b) { return by_key(a, b) < 0; });
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ListSort_StdStableSort)->Unit(benchmark::kMillisecond);

// The goal's comparison on the same items: list_sort against std::stable_sort
// of the same list (its items gathered, sorted by data and linked again in
// order), alternating on fresh copies of one list in the same run.
void BM_ListSort_AgainstStdOnTheSameList(benchmark::State& state) {
  const auto& v = items();
  double ours = 0, theirs = 0;
  // Both sorts get a list appended in the same order, so neither profits from the other's result.
  auto fresh = [&] {
    linked_list* l = list_create();
    for (const Item& it : v) list_append(l, &it);
    return l;
  };
  for (auto _ : state) {
    state.PauseTiming();
    linked_list* a = fresh();
    state.ResumeTiming();
    // The benchmark's own timer runs over both sorts and reports their sum; these clock readings
    // separate the two for the ratio.
    auto t0 = std::chrono::steady_clock::now();
    list_sort(a, by_key);
    auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    linked_list* b = fresh();
    state.ResumeTiming();
    auto t2 = std::chrono::steady_clock::now();
    // Each item beside its data word, so the sort reads no item.
    std::vector<std::pair<const void*, list_item*>> cells;
    // The gathering, its allocation and the relinking below all count towards the std side, since
    // a list sorted that way has to pay for them.
    cells.reserve(std::size_t(b->length));
    for (list_item* i = b->first; i; i = i->next) cells.emplace_back(i->data, i);
    std::stable_sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return by_key(x.first, y.first) < 0; });
    list_item* prev = nullptr;
    for (const auto& cell : cells) {
      list_item* i = cell.second;
      i->prev = prev;
      // Only the first cell has no predecessor, and it becomes the new head.
      if (prev) prev->next = i; else b->first = i;
      prev = i;
    }
    // The last item still carries its link from the unsorted order; left in place, it would lead a
    // walk back into the list. prev is not null here because the list is never empty.
    prev->next = nullptr;
    b->last = prev;
    auto t3 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t3 - t2).count();
    state.PauseTiming();
    // Compares data pointers, not keys, so items with equal keys must also stand in the same
    // order: list_sort has to be as stable as std::stable_sort. Both lists have the same length,
    // so testing x alone ends the walk.
    for (list_item *x = a->first, *y = b->first; x; x = x->next, y = y->next)
      if (x->data != y->data) state.SkipWithError("orders differ");
    list_free(a);
    list_free(b);
    state.ResumeTiming();
  }
  state.counters["list_sort_s"] = ours / double(state.iterations());
  state.counters["std_stable_sort_s"] = theirs / double(state.iterations());
  // Below 2 meets the goal: 0.6 s against 0.4 s gives 1.5.
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_ListSort_AgainstStdOnTheSameList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArrayPushAndGet(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dyn_array* a = array_create(sizeof(void*), 0);
    for (int i = 0; i < n; ++i) array_push(a, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    std::intptr_t sum = 0;
    // The sum depends on every element read, so the compiler cannot drop the loop.
    for (int i = 0; i < n; ++i) sum += reinterpret_cast<std::intptr_t>(array_get<void*>(a, i));
    benchmark::DoNotOptimize(sum);
    array_free(a);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ArrayPushAndGet)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ArraySort_Netsmith(benchmark::State& state) {
  const auto& v = items();
  for (auto _ : state) {
    state.PauseTiming();
    // The elements are whole Items rather than pointers, so by_key receives the addresses of
    // elements inside the array.
    dyn_array* a = array_create(sizeof(Item), static_cast<int>(v.size()));
    for (const Item& it : v) array_push(a, it);
    state.ResumeTiming();
    array_sort_by(a, by_key);
    state.PauseTiming();
    array_free(a);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ArraySort_Netsmith)->Unit(benchmark::kMillisecond);

void BM_ArraySort_StdStableSort(benchmark::State& state) {
  const auto& v = items();
  for (auto _ : state) {
    state.PauseTiming();
    // The shared items are const and must stay unsorted, so each iteration sorts its own copy,
    // made outside the timing.
    std::vector<Item> copy = v;
    state.ResumeTiming();
    std::stable_sort(copy.begin(), copy.end(), [](const Item& a, const Item& b) { return by_key(&a, &b) < 0; });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_ArraySort_StdStableSort)->Unit(benchmark::kMillisecond);

}  // namespace
