// The register mapping of the EDIF back-ends on designs of many level
// latches with preset and clear and a shared gate: the conversion into
// flip-flops, the ties, and latches built from gates (goal: doubling the
// latches costs about twice the time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frame/MessageSink.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/syEdifVendor.h"
#include "network/syLogicNetwork.h"

namespace {

// n level latches "ah g 6 p c" (or flip-flops "re g 4 c") over data,
// preset and clear inputs of their own.
std::string latches_text(int n, bool flip_flops) {
  std::string text = ".model m\n.inputs g", outputs = ".outputs";
  for (int i = 0; i < n; ++i) text += " d" + std::to_string(i) + " p" + std::to_string(i) + " c" + std::to_string(i);
  for (int i = 0; i < n; ++i) outputs += " q" + std::to_string(i);
  text += "\n" + outputs + "\n";
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    text += ".latch d" + k + " q" + k + (flip_flops ? " re g 4 c" : " ah g 6 p" + k + " c") + k + "\n";
  }
  return text + ".end\n";
}

// A fresh network of n latches, read outside the timing.
TLogicNetwork* read_latches(int n, bool flip_flops) {
  std::string path =
      "/tmp/bench_latch_mapping_" + std::to_string(n) + (flip_flops ? "_ff" : "") + ".blif";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    std::string text = latches_text(n, flip_flops);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  TLogicNetwork* network = nullptr;
  read_set_source_name(path.c_str());
  if (read_blif_network(file, &network) != READ_BLIF_OK)
    std::fprintf(stderr, "read failed: %s\n", error_buffer_text());
  std::fclose(file);
  error_buffer_free();
  return network;
}

template <typename Operation>
void run(benchmark::State& state, Operation operation, bool flip_flops = false) {
  int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TLogicNetwork* network = read_latches(n, flip_flops);
    state.ResumeTiming();
    operation(network->GetNetwork());
    state.PauseTiming();
    network->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ConvertAsyncLatches(benchmark::State& state) { run(state, edif_convert_async_latches); }
void BM_TieFlipFlopInitsHigh(benchmark::State& state) { run(state, edif_tie_ff_inits_high, true); }
void BM_LatchesFromMotorolaGates(benchmark::State& state) {
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, 36));
  run(state, [&](network_record* network) { Edif_Latch_To_Gates(network, vendor.get(), 290); });
}

BENCHMARK(BM_ConvertAsyncLatches)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TieFlipFlopInitsHigh)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatchesFromMotorolaGates)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
