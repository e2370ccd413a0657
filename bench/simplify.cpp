// "simplify -m nocomp" on every public BLIF benchmark: time per network and
// the literal counts of the sum-of-products and factored forms before and
// after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/network_kit.h"
#include "network/Node_func_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Factor_c.h"

namespace {

std::string bench_dir() {
  // The compiled-in folder is used only when the variable is unset; a variable that is set but
  // empty still wins.
  if (const char* dir = std::getenv("NETSMITH_BENCH_DIR")) return dir;
  return BENCH_CIRCUITS_DIR;
}

// The file in the kit's subset (without the wire-load directive).
std::string circuit_text(const std::string& file) {
  std::ifstream in(file);
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind(".wire_load_slope", 0) != 0) text += line + "\n";
  // A file that cannot be opened gives an empty string, not an error. Kept lines end in a newline,
  // even a last line that had none in the file.
  return text;
}

struct literal_counts {
  double sop = 0, factored = 0;
};

literal_counts count_literals(network_record* network) {
  literal_counts counts;
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    counts.sop += node_num_literal(node);
    counts.factored += ft_leaf_count(node);
  }
  return counts;
}

void BM_SimplifyNocomp(benchmark::State& state, const std::string& text) {
  command_packages_init();
  literal_counts before, after;
  for (auto _ : state) {
    // The command changes the network, so each pass parses a fresh one; parsing and counting stay
    // outside the timed span.
    state.PauseTiming();
    network_record* network = kit::read_blif(text);
    before = count_literals(network);
    state.ResumeTiming();
    // The command gets the address of the pointer, so the count and the free below use whatever
    // network it holds on return. After a failure the rest of the pass still runs and frees it.
    if (com_run_line(&network, "simplify  -m nocomp") != 0) state.SkipWithError("simplify failed");
    state.PauseTiming();
    after = count_literals(network);
    network_free(network);
    state.ResumeTiming();
  }
  command_packages_end();
  cover_work_state_reset();
  state.counters["sop_literals_before"] = before.sop;
  state.counters["sop_literals_after"] = after.sop;
  state.counters["factored_literals_before"] = before.factored;
  state.counters["factored_literals_after"] = after.factored;
}

// One benchmark per circuit the kit reads.
const bool registered = [] {
  // Runs during static initialization, so the benchmarks are registered before main starts.
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"/blif-comb", "/blif-seq"}) {
    std::error_code error;
    // With the error code argument, a missing folder gives an empty range instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(bench_dir() + folder, error))
      if (entry.path().extension() == ".blif") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting the paths keeps the order of the runs
  // stable.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string text = circuit_text(file);
    try {
      // A trial parse: a circuit that makes the kit throw is left out here instead of failing in
      // the middle of a run.
      network_free(kit::read_blif(text));
    } catch (const std::exception&) {
      continue;
    }
    benchmark::RegisterBenchmark(("BM_SimplifyNocomp/" + file.stem().string()).c_str(), BM_SimplifyNocomp, text)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
