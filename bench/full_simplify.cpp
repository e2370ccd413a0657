// "full_simplify -m nocomp" on the public BLIF benchmarks: time per network,
// the most BDD nodes its manager held, and the literal counts of the
// network before and after.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/network_kit.h"
#include "bench_circuits.h"
#include "network/Node_func_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Full_simplify_c.h"

namespace {

using benchcircuits::circuit_text;

int32_t literals_of(network_record* network) {
  int32_t literals = 0;
  for (node_record* node : kit::nodes_of(network->nodes)) literals += node_num_literal(node);
  return literals;
}

void BM_FullSimplifyNocomp(benchmark::State& state, const std::string& file) {
  std::string text = circuit_text(file);
  if (text.empty()) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  command_packages_init();
  int32_t before = 0, after = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    network_record* network = kit::read_blif(text);
    before = literals_of(network);
    state.ResumeTiming();
    com_run_line(&network, "full_simplify -m nocomp");
    state.PauseTiming();
    after = literals_of(network);
    peak = full_simplify_peak_bdd_nodes;
    network_free(network);
    state.ResumeTiming();
  }
  command_packages_end();
  cover_work_state_reset();
  state.counters["peak_bdd_nodes"] = peak;
  state.counters["literals_before"] = before;
  state.counters["literals_after"] = after;
}

}  // namespace

#define FULL_SIMPLIFY_BENCH(name, file) \
  BENCHMARK_CAPTURE(BM_FullSimplifyNocomp, name, std::string(file))->Unit(benchmark::kMillisecond)

FULL_SIMPLIFY_BENCH(9symml, "blif-comb/9symml.blif");
FULL_SIMPLIFY_BENCH(C17, "blif-comb/C17.blif");
FULL_SIMPLIFY_BENCH(C499, "blif-comb/C499.blif");
FULL_SIMPLIFY_BENCH(alu2, "blif-comb/alu2.blif");
FULL_SIMPLIFY_BENCH(cm42a, "blif-comb/cm42a.blif");
FULL_SIMPLIFY_BENCH(cm82a, "blif-comb/cm82a.blif");
FULL_SIMPLIFY_BENCH(decod, "blif-comb/decod.blif");
FULL_SIMPLIFY_BENCH(epfl_ctrl, "blif-comb/epfl_ctrl.blif");
FULL_SIMPLIFY_BENCH(majority, "blif-comb/majority.blif");
FULL_SIMPLIFY_BENCH(parity, "blif-comb/parity.blif");
FULL_SIMPLIFY_BENCH(z4ml, "blif-comb/z4ml.blif");
FULL_SIMPLIFY_BENCH(lion, "blif-seq/lion.blif");
FULL_SIMPLIFY_BENCH(s208_1, "blif-seq/s208.1.blif");
FULL_SIMPLIFY_BENCH(s27, "blif-seq/s27.blif");
FULL_SIMPLIFY_BENCH(s298, "blif-seq/s298.blif");
FULL_SIMPLIFY_BENCH(s820, "blif-seq/s820.blif");
FULL_SIMPLIFY_BENCH(shiftreg, "blif-seq/shiftreg.blif");
