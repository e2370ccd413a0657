// Fast extraction ("fx") on the largest bench circuits after "eliminate -1",
// and on growing random networks to show how time follows the cube pairs.
// Counters: cube pairs of the first pass, pairs visited, literal counts
// before and after, divisor nodes made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Fast_extract_c.h"

namespace {

std::string bench_dir() { return std::string(BENCH_CIRCUITS_DIR) + "/"; }

// Returns null when the file cannot be opened or the BLIF text is refused. On success the record
// is taken out of its TLogicNetwork before that wrapper is released, so the caller holds the bare
// record and ends it with network_free.
network_record* read_network_file(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return nullptr;
  TLogicNetwork* network = nullptr;
  int32_t status = read_blif_network(file, &network);
  std::fclose(file);
  // Stands before the status test so that both outcomes pass through it.
  error_buffer_free();
  if (status != READ_BLIF_OK || !network) return nullptr;
  network_record* record = network->GetNetwork();
  network->SetNetwork(nullptr);
  network->Release();
  return record;
}

// Sums literals over internal nodes; nodes of other types in the list are passed over.
int64_t literals(network_record* network) {
  int64_t n = 0;
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node->type == NODE_INTERNAL) n += node_num_literal(node);
  return n;
}

// Runs fx on a fresh copy of the network per iteration.
void run_fx(benchmark::State& state, network_record* prepared) {
  // One count serves all iterations, since each starts from a clone of the same prepared network.
  // The statistics and the literal count afterwards are those of the last iteration.
  int64_t before = literals(prepared), after = 0;
  fx_statistics stats;
  for (auto _ : state) {
    state.PauseTiming();
    // fx rewrites the network it runs on, so a second run on the same one would find less to
    // extract. Cloning, counting and freeing stay outside the timed part.
    network_record* copy = network_clone(prepared);
    state.ResumeTiming();
    com_run_line(&copy, "fx  ");
    state.PauseTiming();
    stats = fx_last_statistics();
    after = literals(copy);
    network_free(copy);
    state.ResumeTiming();
  }
  state.counters["cube_pairs"] = double(stats.cube_pairs);
  state.counters["pairs_visited"] = double(stats.pairs_visited);
  state.counters["literals_before"] = double(before);
  state.counters["literals_after"] = double(after);
  state.counters["divisors"] = double(stats.double_extracted + stats.single_extracted);
  // An inverted, iteration-invariant rate: elapsed time divided by pairs times iterations. With
  // 1000 pairs and 10 iterations taking 0.2 s it gives 0.2 / 10000, or 20 microseconds a pair. The
  // lower bound of 1 keeps a circuit without cube pairs from dividing by zero.
  state.counters["ns_per_pair"] =
      benchmark::Counter(double(std::max<int64_t>(stats.cube_pairs, 1)), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

// The command packages must be up before com_run_line is called, and both ways out shut them down
// again. The eliminate step runs once, ahead of the timing loop, so only fx is measured.
void BM_FastExtractBench(benchmark::State& state, const std::string& file) {
  cover_work_state_reset();
  command_packages_init();
  network_record* network = read_network_file(bench_dir() + file);
  if (!network) {
    state.SkipWithError("bench circuit not found");
    command_packages_end();
    return;
  }
  com_run_line(&network, "eliminate -1; ");
  run_fx(state, network);
  network_free(network);
  command_packages_end();
}

// Nodes over shared inputs with several cubes each.
network_record* random_network(int nodes, int input_count, unsigned seed) {
  // The fixed seed makes a given size produce the same network in each run, so times can be
  // compared.
  std::mt19937 rng(seed);
  network_record* network = network_create();
  std::vector<node_record*> inputs;
  for (int i = 0; i < input_count; ++i) {
    node_record* input = node_new();
    network_make_primary_input(network, input);
    inputs.push_back(input);
  }
  for (int k = 0; k < nodes; ++k) {
    // Four to six fanins and two to seven cubes.
    int fanins = 4 + int(rng() % 3), cubes = 2 + int(rng() % 6);
    std::vector<node_record*> chosen;
    // Draws again until the fanins are distinct. The loop ends only if there are at least as many
    // inputs as fanins wanted, so input_count must be 6 or more; the smallest wide case has 256 /
    // 8 = 32.
    while (int(chosen.size()) < fanins) {
      node_record* input = inputs[rng() % inputs.size()];
      if (std::find(chosen.begin(), chosen.end(), input) == chosen.end()) chosen.push_back(input);
    }
    // Two bits per fanin, so a node with 5 fanins gets cubes of 10 bits. The scratch cube has the
    // same width and is cleared and refilled for each row.
    sf_family* cover = sf_alloc(cubes, 2 * fanins);
    word_set cube = set_alloc_empty(2 * fanins);
    for (int c = 0; c < cubes; ++c) {
      set_make_empty(cube, 2 * fanins);
      // The string yields 1 and 3 in a quarter of the draws each and 2 in half of them, never 0.
      for (int v = 0; v < fanins; ++v) cube_set_input_value(cube, v, "1223"[rng() % 4] - '0');
      sf_push_set(cover, cube);
    }
    set_release(cube);
    // The node needs a fanin array that outlives the local vector, so the pointers are copied into
    // one from the program's allocator. Neither the array nor the cover is released here once
    // node_from_cover has them.
    auto** array = static_cast<node_record**>(mem_alloc_array(std::size_t(fanins), sizeof(node_record*)));
    std::copy(chosen.begin(), chosen.end(), array);
    node_record* node = node_from_cover(cover, array, fanins);
    network_add_node(network, node);
    node_link_fanins(node);
    // Each node drives an output of its own, so none is left without a reader.
    network_add_primary_output(network, node);
  }
  return network;
}

// 24 inputs: the literal columns grow with the network.
void BM_FastExtractScaling(benchmark::State& state) {
  cover_work_state_reset();
  command_packages_init();
  // With about 5 fanins a node, 250 nodes give each of the 24 inputs some 52 uses, and 4000 nodes
  // some 833.
  network_record* network = random_network(int(state.range(0)), 24, 7);
  run_fx(state, network);
  network_free(network);
  command_packages_end();
}

// One input per eight nodes: the literal columns keep their length.
void BM_FastExtractScalingWide(benchmark::State& state) {
  cover_work_state_reset();
  command_packages_init();
  // Eight nodes per input at about 5 fanins each make some 40 uses per input at each size.
  network_record* network = random_network(int(state.range(0)), int(state.range(0)) / 8, 7);
  run_fx(state, network);
  network_free(network);
  command_packages_end();
}

}  // namespace

BENCHMARK_CAPTURE(BM_FastExtractBench, C499, std::string("blif-comb/C499.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastExtractBench, alu2, std::string("blif-comb/alu2.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastExtractBench, epfl_ctrl, std::string("blif-comb/epfl_ctrl.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastExtractBench, s820, std::string("blif-seq/s820.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastExtractBench, s298, std::string("blif-seq/s298.blif"))->Unit(benchmark::kMillisecond);
// Range adds both ends to the powers of two between them: 250, 256, 512, 1024, 2048 and 4000
// nodes.
BENCHMARK(BM_FastExtractScaling)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastExtractScalingWide)->RangeMultiplier(2)->Range(256, 4096)->Unit(benchmark::kMillisecond);
