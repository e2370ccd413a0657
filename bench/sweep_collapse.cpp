// Sweep and collapse on the largest public BLIF benchmarks: time per
// network, the peak bytes held by the memory manager during the operation,
// and the size of the result (internal nodes after a sweep, cubes after a
// collapse). parity has 16 inputs; its two-level form has 32768 cubes.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/network_kit.h"
#include "bench_circuits.h"
#include "frame/MemManage.h"
#include "optimise/Net_collapse_c.h"
#include "optimise/sweep_c.h"

namespace {

int32_t cubes_of(network_record* network) {
  int32_t cubes = 0;
  // Internal nodes without a function add nothing to the sum.
  for (node_record* node : kit::nodes_of(network->nodes))
    if (node->type == NODE_INTERNAL && node->function) cubes += node->function->count;
  return cubes;
}

int32_t internal_nodes(network_record* network) { return network_count_internal(network); }

// Shared driver: it times the operation on a freshly parsed network in each pass, then calls size
// on the result and reports that number under size_name.
template <class Operation>
void run(benchmark::State& state, const std::string& file, Operation operation, const char* size_name,
         int32_t (*size)(network_record*)) {
  std::string text = circuit_text(file);
  // Empty text is taken as a failed read; returning here skips the timing loop altogether.
  if (text.empty()) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  cover_work_state_reset();
  std::size_t peak = 0;
  int32_t result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    network_record* network = kit::read_blif(text);
    // The order matters: resetting the peak after the parse drops the parser's temporary memory,
    // and the bytes then in use, which include the parsed network, become the baseline.
    mem_reset_peak();
    std::size_t start = mem_bytes_in_use();
    state.ResumeTiming();
    operation(network);
    state.PauseTiming();
    // Extra memory above the baseline: a start of 2000 bytes and a peak of 5000 give 3000. It is
    // read before size and network_free run, so neither can affect it.
    std::size_t used = mem_peak_bytes() - start;
    // The peak is the largest over all passes, while the result size is simply that of the last
    // pass.
    if (used > peak) peak = used;
    result = size(network);
    network_free(network);
    state.ResumeTiming();
  }
  state.counters["peak_bytes"] = double(peak);
  state.counters[size_name] = result;
}

void BM_Sweep(benchmark::State& state, const std::string& file) {
  run(
      state, file, [](network_record* n) { network_sweep(n); }, "internal_nodes", internal_nodes);
}

void BM_Collapse(benchmark::State& state, const std::string& file) {
  run(
      state, file, [](network_record* n) { network_collapse_all(n); }, "cubes", cubes_of);
}

}  // namespace

// The second argument becomes part of the benchmark's name, here BM_Sweep/C499, and the string is
// the path handed to circuit_text.
BENCHMARK_CAPTURE(BM_Sweep, C499, std::string("blif-comb/C499.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sweep, epfl_ctrl, std::string("blif-comb/epfl_ctrl.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sweep, alu2, std::string("blif-comb/alu2.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sweep, s820, std::string("blif-seq/s820.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sweep, s298, std::string("blif-seq/s298.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Collapse, parity_16_inputs, std::string("blif-comb/parity.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Collapse, alu2, std::string("blif-comb/alu2.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Collapse, epfl_ctrl, std::string("blif-comb/epfl_ctrl.blif"))->Unit(benchmark::kMillisecond);
// The case name is turned into a string, so it may start with a digit, which an identifier could
// not.
BENCHMARK_CAPTURE(BM_Collapse, 9symml, std::string("blif-comb/9symml.blif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Collapse, s820, std::string("blif-seq/s820.blif"))->Unit(benchmark::kMillisecond);
