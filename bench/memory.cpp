// The zero-filling manager against plain calloc/free: 10^7 small blocks of
// mixed sizes allocated in rounds of 10^5 and freed in a scattered order.
// Both sides run here on the same sizes and order.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "frame/MemManage.h"

namespace {

constexpr int kRound = 100000;
constexpr int kRounds = 100;

std::vector<std::size_t> sizes() {
  std::vector<std::size_t> s(kRound);
  unsigned x = 7;
  for (auto& n : s) {
    x = x * 1103515245u + 12345u;
    n = 8 + (x >> 16) % 160;  // list items, entries, names, records
  }
  return s;
}

template <class Alloc, class Free>
void run(benchmark::State& state, Alloc alloc, Free release) {
  const std::vector<std::size_t> size = sizes();
  std::vector<void*> blocks(kRound);
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) {
      for (int i = 0; i < kRound; ++i) blocks[i] = alloc(size[i]);
      for (int i = 0; i < kRound; ++i) release(blocks[(i * 7919) % kRound]);
    }
  }
  state.counters["blocks_per_s"] = benchmark::Counter(double(kRound) * kRounds * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SmallBlocks_Netsmith(benchmark::State& state) {
  run(state, [](std::size_t n) { return mem_alloc_array(n, 1); }, [](void* b) { mem_release(b); });
  // Bytes held per block beyond what was asked, averaged over one round.
  const std::vector<std::size_t> size = sizes();
  std::vector<void*> blocks(kRound);
  std::size_t asked = 0, before = mem_bytes_in_use();
  for (int i = 0; i < kRound; ++i) {
    blocks[i] = mem_alloc_array(size[i], 1);
    asked += size[i];
  }
  state.counters["overhead_bytes_per_block"] = double(mem_bytes_in_use() - before - asked) / kRound;
  for (void* b : blocks) mem_release(b);
}
BENCHMARK(BM_SmallBlocks_Netsmith)->Unit(benchmark::kMillisecond);

void BM_SmallBlocks_Calloc(benchmark::State& state) {
  run(state, [](std::size_t n) { return std::calloc(n, 1); }, [](void* b) { std::free(b); });
}
BENCHMARK(BM_SmallBlocks_Calloc)->Unit(benchmark::kMillisecond);

}  // namespace
