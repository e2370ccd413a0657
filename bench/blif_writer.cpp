// The BLIF writer on a generated network of 10^5 nodes (and 2x10^5): file
// form to /dev/null in MB/s (goal: 50 MB/s or more) and the cost of doubling
// the network measured in one loop (goal: at most 2.3x); the in-memory form
// beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/blif_file_form.h"
#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cube_set_c.h"

namespace {

// Random two- and three-input nodes over earlier ones, every 50th a port,
// every 200th feeding a latch.
network_record* generated_network(int nodes) {
  std::mt19937 rng(11);
  network_record* network = network_create();
  network_set_name(network, "generated");
  std::vector<node_record*> pool;
  for (int i = 0; i < 64; ++i) {
    node_record* pi = node_new();
    network_make_primary_input(network, pi);
    network_change_name(network, pi, save_string(("in" + std::to_string(i)).c_str()));
    pool.push_back(pi);
  }
  word_set cube = set_alloc_empty(6);
  for (int i = 0; i < nodes; ++i) {
    int n = 2 + int(rng() % 2);
    auto** fanins = static_cast<node_record**>(mem_alloc_array(n, sizeof(node_record*)));
    for (int k = 0; k < n; ++k) {
      std::size_t window = std::min<std::size_t>(pool.size(), 2000);
      node_record* pick = pool[pool.size() - 1 - rng() % window];
      for (int j = 0; j < k; ++j)
        if (fanins[j] == pick) pick = pool[rng() % 64];
      fanins[k] = pick;
    }
    sf_family* cover = sf_alloc(2, 2 * n);
    for (int c = 0; c < 2; ++c) {
      set_make_empty(cube, 2 * n);
      for (int k = 0; k < n; ++k) cube_set_input_value(cube, k, 1 + int(rng() % 3));
      sf_push_set(cover, cube);
    }
    node_record* node = node_new();
    node->name = save_string(("n" + std::to_string(i)).c_str());
    network_add_node(network, node);
    node_put_function(node, fanins, n, cover);
    pool.push_back(node);
    if (i % 50 == 49) {
      node_record* port = network_add_primary_output(network, node);
      network_exchange_names(network, node, port);
      network_change_name(network, port, save_string(("out" + std::to_string(i)).c_str()));
    }
    if (i % 200 == 199) {
      node_record* q = node_new();
      network_make_primary_input(network, q);
      network_change_name(network, q, save_string(("q" + std::to_string(i)).c_str()));
      latch_record* latch = nullptr;
      network_create_latch(network, &latch, network_add_unnamed_output(network, node), q);
      latch_put_synch_type(latch, LATCH_RISING_EDGE);
      latch_put_initial_value(latch, 2);
      pool.push_back(q);
    }
  }
  set_release(cube);
  return network;
}

network_record* network_of(int nodes) {
  static network_record* small = generated_network(100000);
  static network_record* large = generated_network(200000);
  return nodes == 100000 ? small : large;
}

std::size_t write_file_form(network_record* network, std::FILE* out) {
  text_set_wrapping("\\\n", 78);
  blif_write_network(out, network, 0, nullptr, 0);
  return std::size_t(std::ftell(out));
}

std::size_t file_form_bytes(network_record* network) { return blif_file_form(network).size(); }

void BM_BlifFileForm(benchmark::State& state) {
  network_record* network = network_of(int(state.range(0)));
  std::size_t bytes = file_form_bytes(network);
  std::FILE* null = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    write_file_form(network, null);
    std::rewind(null);
  }
  std::fclose(null);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BlifFileForm)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Both sizes alternately in one loop: the ratio of their times.
void BM_BlifFileFormDoubling(benchmark::State& state) {
  network_record* small = network_of(100000);
  network_record* large = network_of(200000);
  std::FILE* null = std::fopen("/dev/null", "wb");
  double small_seconds = 0, large_seconds = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = clock::now();
    write_file_form(small, null);
    auto t1 = clock::now();
    write_file_form(large, null);
    auto t2 = clock::now();
    std::rewind(null);
    small_seconds += std::chrono::duration<double>(t1 - t0).count();
    large_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  std::fclose(null);
  state.counters["doubling_ratio"] = large_seconds / small_seconds;
}
BENCHMARK(BM_BlifFileFormDoubling)->Unit(benchmark::kMillisecond);

// Output format 3 as a whole: the naming pass for BLIF, then the file form.
// The names it gives stay, so every round names an already named network.
void BM_WriteBlifWithNaming(benchmark::State& state) {
  network_record* network = network_of(int(state.range(0)));
  auto* object = new TLogicNetwork(network);
  std::FILE* null = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    Write_Blif(null, object, 0, 0);
    std::rewind(null);
  }
  std::fclose(null);
  object->SetNetwork(nullptr);
  object->Release();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_form_bytes(network)));
}
BENCHMARK(BM_WriteBlifWithNaming)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_BlifMemoryForm(benchmark::State& state) {
  network_record* network = network_of(int(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) {
    virtual_file_type* vf = vfile_create();
    blif_write_network_body(vf, network);
    bytes = vf->bytes_used;
    state.PauseTiming();
    vfile_free(vf);
    state.ResumeTiming();
  }
  text_set_virtual_file(nullptr);
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_BlifMemoryForm)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
