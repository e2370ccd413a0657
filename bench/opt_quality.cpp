// Quality of the optimiser phase's scripts: every script on every bench
// circuit (BLIF as it is, PLA as its on-set; read by the BLIF reader), with the nodes, literals, LUTs
// and depth it ends with, the time it takes and the peak of the frame
// allocator's bytes while it runs. Besides the benchmark's own report the
// figures go to a CSV file (OPT_QUALITY_CSV, else opt_quality.csv in the
// working directory); see README.md. Nothing is asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../tests/support/lut_kit.h"
#include "../tests/support/pla_blif.h"
#include "bench_circuits.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syOptimizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/Latch_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Addcom_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// A script of the phase: a design unit's at a level with a LUT style, or one
// of the scripts run alone.
struct Script {
  const char* name;
  int32_t level = -1;  // >= 0: the design unit's script at this level
  int32_t lut_style = 0;
  optimiser_script (*alone)(int32_t) = nullptr;
  int32_t argument = 0;
  int32_t lut_size = 0;  // LUTs and depth are reported for k-input tables
};

const std::vector<Script> scripts = {
    {"unit0", 0},
    {"unit3", 3},
    {"unit4", 4},
    {"unit3_lut4", 3, LUT_STYLE_4, nullptr, 0, 4},
    {"unit3_lut5", 3, LUT_STYLE_5, nullptr, 0, 5},
    {"unit4_lut4", 4, LUT_STYLE_4, nullptr, 0, 4},
    {"unit4_lut5", 4, LUT_STYLE_5, nullptr, 0, 5},
    {"lut4", -1, 0, lut_map_script, LUT_STYLE_4, 4},
    {"lut5", -1, 0, lut_map_script, LUT_STYLE_5, 5},
    {"local", -1, 0, hblif_simplify_local_script, 1},
    {"rom4", -1, 0, rom_map_script, LUT_STYLE_4, 4},
    {"rom5", -1, 0, rom_map_script, LUT_STYLE_5, 5},
    {"rom", -1, 0, rom_map_script, 0},
};

struct Circuit {
  std::string name, text;
};

std::vector<Circuit> circuits() {
  std::vector<Circuit> all;
  for (const char* folder : {"blif-comb", "blif-seq", "pla"}) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(benchcircuits::bench_dir() + "/" + folder, error))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::string text;
      if (file.extension() == ".blif") text = benchcircuits::circuit_text(std::string(folder) + "/" + file.filename().string());
      if (file.extension() == ".pla") text = plablif::pla_blif_text(file);
      if (!text.empty()) all.push_back({std::string(folder) + "/" + file.stem().string(), text});
    }
  }
  return all;
}

struct Figures {
  int32_t inputs = 0, outputs = 0, latches = 0, nodes = 0, literals = 0, luts = -1, depth = -1;
  double milliseconds = 0;
  std::size_t peak_bytes = 0;
  bool failed = false;
};

// Rows of the CSV, in the order the benchmarks ran.
std::vector<std::pair<std::string, Figures>>& rows() {
  static std::vector<std::pair<std::string, Figures>> all;
  return all;
}

Figures figures_of(network_record* network, const Script& script) {
  Figures f;
  f.inputs = network_count_pi(network);
  f.outputs = network_count_po(network);
  f.latches = network_count_latches(network);
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    ++f.nodes;
    f.literals += node_num_literal(node);
  }
  if (script.lut_size) {
    lutkit::LutFigures lut = lutkit::lut_figures(network, script.lut_size);
    f.luts = lut.luts;
    f.depth = lut.depth;
  }
  return f;
}

// The circuit through the system's BLIF reader, as the phase reads a
// design unit's text; nil when it does not read.
TLogicNetwork* read_circuit(const Circuit& circuit) {
  std::FILE* file = fmemopen(const_cast<char*>(circuit.text.data()), circuit.text.size(), "r");
  if (!file) return nullptr;
  TLogicNetwork* network = nullptr;
  read_set_source_name(circuit.name.c_str());
  int32_t status = read_blif_network(file, &network);
  read_set_source_name(nullptr);
  std::fclose(file);
  error_buffer_free();
  return status == READ_BLIF_OK ? network : nullptr;
}

// One run of the script; the figures of its result.
Figures run_once(const Circuit& circuit, const Script& script) {
  Figures f;
  TLogicNetwork* network = read_circuit(circuit);
  if (!network) {
    f.failed = true;
    return f;
  }
  command_packages_init();
  Ph_network_t* design = ph_network_create();
  design->top = network;
  std::size_t base = mem_bytes_in_use();
  mem_reset_peak();
  auto start = std::chrono::steady_clock::now();
  bool failed = false;
  try {
    if (script.level >= 0)
      design = optimize_design_unit_script(design, script.level, script.lut_style, 0, {});
    else
      run_script(design, script.alone(script.argument), 0, {});
  } catch (const ELongJmpException&) {
    failed = true;
  }
  double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!failed || script.level < 0) {
    f = figures_of(design->top->GetNetwork(), script);
    ph_network_free(design);  // a failed design unit's script has freed it
  }
  f.failed = failed;
  f.milliseconds = milliseconds;
  f.peak_bytes = mem_peak_bytes() - std::min(base, mem_peak_bytes());
  command_packages_end();
  cover_work_state_reset();
  return f;
}

void BM_Script(benchmark::State& state, const Circuit& circuit, const Script& script) {
  Figures f;
  double total = 0;
  for (auto _ : state) {
    f = run_once(circuit, script);
    total += f.milliseconds;
  }
  f.milliseconds = total / double(state.iterations());
  if (f.failed) state.SkipWithError("the circuit did not read or a command of the script failed");
  state.counters["nodes"] = f.nodes;
  state.counters["literals"] = f.literals;
  if (f.luts >= 0) {
    state.counters["luts"] = f.luts;
    state.counters["depth"] = f.depth;
  }
  state.counters["peak_bytes"] = double(f.peak_bytes);
  // The library may call a benchmark more than once; its last figures stay.
  std::string key = circuit.name + "," + script.name;
  auto row = std::find_if(rows().begin(), rows().end(), [&key](const auto& r) { return r.first == key; });
  if (row == rows().end())
    rows().emplace_back(key, f);
  else
    row->second = f;
}

std::string blank_unless(int32_t value) { return value < 0 ? "" : std::to_string(value); }

void write_csv() {
  const char* name = std::getenv("OPT_QUALITY_CSV");
  std::string path = name && *name ? name : "opt_quality.csv";
  std::ofstream out(path);
  out << "circuit,script,inputs,outputs,latches,nodes,literals,luts,depth,time_ms,peak_bytes,failed\n";
  for (const auto& [key, f] : rows()) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", f.milliseconds);
    out << key << "," << f.inputs << "," << f.outputs << "," << f.latches << "," << f.nodes << "," << f.literals
        << "," << blank_unless(f.luts) << "," << blank_unless(f.depth) << "," << time << "," << f.peak_bytes << ","
        << (f.failed ? 1 : 0) << "\n";
  }
  out.close();
  if (!out) std::fprintf(stderr, "opt_quality: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Circuit> all = circuits();
  for (const Circuit& circuit : all)
    for (const Script& script : scripts)
      benchmark::RegisterBenchmark((std::string("OptQuality/") + circuit.name + "/" + script.name).c_str(),
                                   [&circuit, &script](benchmark::State& state) { BM_Script(state, circuit, script); })
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  write_csv();
  return 0;
}
