// Logic networks: build a network of two-input AND nodes through the public
// node and network operations and walk it depth-first. Reports the bytes of
// the zero-filling manager held per node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "network/DFS_c.h"
#include "network/Network_util_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// Fills pool in creation order, inputs first. Fanins come only from nodes already in it, so the
// network cannot contain a cycle.
network_record* build(int nodes, std::vector<node_record*>& pool) {
  std::mt19937 rng(1);
  network_record* network = network_create();
  pool.clear();
  for (int i = 0; i < 64; ++i) {
    node_record* input = node_new();
    network_make_primary_input(network, input);
    pool.push_back(input);
  }
  // Two bits for each of two inputs. Value 2 requires a 1, so the single cube "11" makes the AND;
  // it is pushed into every node's cover and released once at the end.
  word_set cube = set_alloc_empty(4);
  cube_set_input_value(cube, 0, 2);
  cube_set_input_value(cube, 1, 2);
  for (int i = 0; i < nodes; ++i) {
    auto** fanins = static_cast<node_record**>(mem_alloc_array(2, sizeof(node_record*)));
    // Fanins among the last thousand nodes: deep, with the locality of a
    // circuit read in order.
    std::size_t n = pool.size();
    // The limit is the smaller of the pool size and the window, because the pool starts with 64
    // entries: at n = 64 the index runs from 63 down to 0.
    fanins[0] = pool[n - 1 - rng() % std::min<std::size_t>(n, 100)];
    fanins[1] = pool[n - 1 - rng() % std::min<std::size_t>(n, 1000)];
    sf_family* cover = sf_alloc(1, 4);
    sf_push_set(cover, cube);
    node_record* node = node_from_cover(cover, fanins, 2);
    network_add_node(network, node);
    pool.push_back(node);
  }
  set_release(cube);
  // The pool holds at least the 64 inputs, so the index stays valid even for few nodes.
  for (int i = 0; i < 64; ++i) network_add_primary_output(network, pool[pool.size() - 1 - i]);
  return network;
}

void BM_BuildAndWalk(benchmark::State& state) {
  const int nodes = int(state.range(0));
  std::vector<node_record*> pool;
  double bytes_per_node = 0, build_s = 0, walk_s = 0;
  for (auto _ : state) {
    std::size_t before = mem_bytes_in_use();
    auto t0 = std::chrono::steady_clock::now();
    network_record* network = build(nodes, pool);
    auto t1 = std::chrono::steady_clock::now();
    // Taken before the walk, so the order array is not counted. The inputs and outputs are in the
    // bytes but not in the divisor, which hardly matters at 100000 nodes.
    bytes_per_node = double(mem_bytes_in_use() - before) / nodes;
    dyn_array* order = network_dfs(network);
    walk_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    build_s = std::chrono::duration<double>(t1 - t0).count();
    benchmark::DoNotOptimize(array_count(order));
    array_free(order);
    state.PauseTiming();
    // The pointers left in pool are dead after this; build clears them before filling it again.
    network_free(network);
    state.ResumeTiming();
  }
  state.counters["bytes_per_node"] = bytes_per_node;
  state.counters["nodes"] = nodes;
  state.counters["build_s"] = build_s;
  state.counters["walk_s"] = walk_s;
}

// One iteration is enough, as the times and bytes are those of the last build, not an average.
BENCHMARK(BM_BuildAndWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
