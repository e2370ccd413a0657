// "full_simplify -m nocomp" on the public BLIF benchmarks and on generated
// networks of 105 and 195 nodes over 30 inputs with dense covers (whose
// global BDDs are large): time per network, the most BDD nodes its manager
// held, and the literal counts of the network before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/network_kit.h"
#include "bench_circuits.h"
#include "network/Node_func_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Full_simplify_c.h"

namespace {

using benchcircuits::circuit_text;

// Counts over the whole node list, without a test of the node type.
int32_t literals_of(network_record* network) {
  int32_t literals = 0;
  for (node_record* node : kit::nodes_of(network->nodes)) literals += node_num_literal(node);
  return literals;
}

// Nodes of 2 to 7 fanins over recent signals, 1 to 5 cubes whose literals
// are drawn from "0011--".
std::string generated_text(int inputs, int nodes, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> signals;
  // The header must name the outputs before the first node, yet they depend on the nodes, so the
  // node tables grow in a separate string that is appended at the end.
  std::string text = ".model g\n.inputs", body;
  for (int i = 0; i < inputs; ++i) {
    signals.push_back("x" + std::to_string(i));
    text += " " + signals.back();
  }
  for (int k = 0; k < nodes; ++k) {
    std::vector<std::string> fanins;
    int want = 2 + int(rng() % 6);
    // A repeated signal costs a try instead of being drawn again without limit, so a node can end
    // with fewer fanins than wanted. The first try always succeeds, so there is at least one.
    for (int tries = 0; tries < 20 && int(fanins.size()) < want; ++tries) {
      // Half the draws reach back over the newest 8 signals, the other half over all of them. With
      // 30 signals the second case gives min(30, 8 + 30) = 30. The cap keeps the index below from
      // running past the front of the list.
      std::size_t reach = std::min<std::size_t>(signals.size(), 8 + rng() % 2 * signals.size());
      const std::string& s = signals[signals.size() - 1 - rng() % reach];
      if (std::find(fanins.begin(), fanins.end(), s) == fanins.end()) fanins.push_back(s);
    }
    body += ".names";
    for (const std::string& f : fanins) body += " " + f;
    body += " n" + std::to_string(k) + "\n";
    for (int c = 1 + int(rng() % 5); c > 0; --c) {
      // Each position is 0, 1 or a dash with equal chance, so on average two thirds of the fanins
      // appear as literals in a cube.
      for (std::size_t i = 0; i < fanins.size(); ++i) body += "0011--"[rng() % 6];
      body += " 1\n";
    }
    // Added only after the node's own fanins are drawn, so a node reads earlier signals alone and
    // the network has no cycle.
    signals.push_back("n" + std::to_string(k));
  }
  text += "\n.outputs";
  // The last four nodes become outputs, then every third of those before them. The bound k + 4 <
  // nodes keeps the two groups apart: for 105 nodes they are 101 to 104 and 0, 3, up to 99.
  for (int k = std::max(0, nodes - 4); k < nodes; ++k) text += " n" + std::to_string(k);
  for (int k = 0; k + 4 < nodes; k += 3) text += " n" + std::to_string(k);
  return text + "\n" + body + ".end\n";
}

void BM_FullSimplifyNocomp(benchmark::State& state, const std::string& file) {
  // "generated:<nodes>:<seed>"
  std::string text = circuit_text(file);
  // The prefix is 10 characters long. In "generated:105:19" the second colon is at 13, so the node
  // count is the 3 characters from 10, "105", and the seed is what follows, "19".
  if (file.rfind("generated:", 0) == 0) {
    std::size_t colon = file.find(':', 10);
    text = generated_text(30, std::stoi(file.substr(10, colon - 10)), unsigned(std::stoul(file.substr(colon + 1))));
  }
  // Leaves before the command packages are started, so there is nothing to shut down on this path.
  if (text.empty()) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  command_packages_init();
  int32_t before = 0, after = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The command changes the network, so each iteration parses the text anew, outside the timing.
    network_record* network = kit::read_blif(text);
    before = literals_of(network);
    state.ResumeTiming();
    com_run_line(&network, "full_simplify -m nocomp");
    state.PauseTiming();
    after = literals_of(network);
    // Read straight after the command; the counters report the values of the last iteration.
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

// The name is only turned into text by BENCHMARK_CAPTURE, so it may begin with a digit, as 9symml
// does.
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
// The slowest of 40 seeds at 105 nodes, and one at 195.
FULL_SIMPLIFY_BENCH(generated105_19, "generated:105:19");
FULL_SIMPLIFY_BENCH(generated105_36, "generated:105:36");
FULL_SIMPLIFY_BENCH(generated195_2, "generated:195:2");
