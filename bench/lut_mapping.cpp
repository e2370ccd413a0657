// The LUT scripts of styles 800 (4 inputs) and 801 (5 inputs) on every
// combinational bench circuit as it is (no optimisation before): time per
// run, LUTs (every internal node of at most k fanins that is not a buffer of
// an input), nodes left above k (must be 0), depth in LUTs, and the
// reference count of a depth-optimal mapper of the unoptimised file.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "../tests/support/lut_kit.h"
#include "bench_circuits.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"

namespace {

using benchcircuits::circuit_text;

// LUT4 and LUT5 counts of the bench README.
const std::map<std::string, std::pair<int, int>> reference_luts = {
    {"9symml", {108, 77}}, {"C17", {2, 2}},       {"C499", {74, 74}},        {"alu2", {319, 282}},
    {"cm42a", {10, 10}},   {"cm82a", {5, 3}},     {"decod", {24, 16}},       {"epfl_ctrl", {69, 35}},
    {"majority", {5, 1}},  {"parity", {5, 5}},    {"z4ml", {73, 46}},
};

void BM_LutScript(benchmark::State& state, const std::string& name, int style) {
  std::string text = circuit_text("blif-comb/" + name + ".blif");
  if (text.empty()) {
    state.SkipWithError(("cannot read " + name).c_str());
    return;
  }
  lutkit::LutFigures figures;
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    command_packages_init();
    network_record* network = kit::read_blif(text);
    state.ResumeTiming();
    for (const std::string& line : lutkit::lut_script(style)) failed = failed || com_run_line(&network, line.c_str()) != 0;
    state.PauseTiming();
    figures = lutkit::lut_figures(network, lutkit::lut_size(style));
    network_free(network);
    command_packages_end();
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("a command of the script failed");
  auto reference = reference_luts.at(name);
  state.counters["luts"] = figures.luts;
  state.counters["over_k"] = figures.over_limit;
  state.counters["depth"] = figures.depth;
  state.counters["ref_luts"] = style == 800 ? reference.first : reference.second;
}

void register_all() {
  for (const auto& [name, reference] : reference_luts)
    for (int style : {800, 801})
      benchmark::RegisterBenchmark(("LutScript" + std::to_string(style) + "/" + name).c_str(),
                                   [name = name, style](benchmark::State& state) { BM_LutScript(state, name, style); })
          ->Unit(benchmark::kMillisecond);
}

const bool registered = (register_all(), true);

}  // namespace
