// The CUPL writer on a generated network of 10^5 nodes (and 2x10^5) in its
// multi-level form (collapsing that network to two levels is not a writer
// cost): the whole of output format 27, naming, register preparation and
// cuts included, to /dev/null in MB/s of written text (goal: 50 MB/s or
// more). Each round writes a fresh copy, made outside the timing, since
// the writer rewrites the network it prints. Beside it the equations alone,
// over the network the writer left.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "frame/LIST.h"
#include "generated_network.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/wr_util_c.h"
#include "network/syLogicNetwork.h"

namespace {

const TLogicNetwork* source_of(int nodes) {
  static const TLogicNetwork* small = new TLogicNetwork(benchnet::generated_network(100000));
  static const TLogicNetwork* large = new TLogicNetwork(benchnet::generated_network(200000));
  return nodes == 100000 ? small : large;
}

Ph_network_t* fresh_design(int nodes) {
  Ph_network_t* design = ph_network_create();
  design->top = TLogicNetwork::Clone(source_of(nodes));
  return design;
}

void write(std::FILE* out, Ph_network_t* design) { Write_Cupl(out, design, nullptr, 1, 0, 0, 0, 1); }

void BM_WriteCuplMultiLevel(benchmark::State& state) {
  int nodes = int(state.range(0));
  std::size_t bytes = 0;
  {
    char* data = nullptr;
    std::FILE* memory = open_memstream(&data, &bytes);
    Ph_network_t* design = fresh_design(nodes);
    write(memory, design);
    std::fclose(memory);
    std::free(data);
    ph_network_free(design);
  }
  std::FILE* null = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    state.PauseTiming();
    Ph_network_t* design = fresh_design(nodes);
    state.ResumeTiming();
    write(null, design);
    state.PauseTiming();
    ph_network_free(design);
    std::rewind(null);
    state.ResumeTiming();
  }
  std::fclose(null);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteCuplMultiLevel)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_CuplEquations(benchmark::State& state) {
  Ph_network_t* design = fresh_design(int(state.range(0)));
  std::FILE* null = std::fopen("/dev/null", "wb");
  write(null, design);
  network_record* network = design->top->GetNetwork();
  std::vector<node_record*> nodes = list_to_vector<node_record*>(network->nodes);
  text_set_wrapping("\n", 148);
  text_output_name_scope names(network);
  auto equations = [&](std::FILE* out) {
    for (node_record* node : nodes) cupl_write_equation(out, node);
    text_flush(out);
  };
  char* data = nullptr;
  std::size_t bytes = 0;
  std::FILE* memory = open_memstream(&data, &bytes);
  equations(memory);
  std::fclose(memory);
  std::free(data);
  for (auto _ : state) {
    equations(null);
    std::rewind(null);
  }
  std::fclose(null);
  ph_network_free(design);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_CuplEquations)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
