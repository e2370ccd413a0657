// Kernel extraction on the largest single-output node of each benchmark PLA
// (minimised first, as a collapsed network would be): time per extraction
// and per rectangle visited, which should stay flat across circuits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/pla_reader.h"
#include "frame/Sparse.h"
#include "network/Network_util_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Kernel_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Unate_c.h"

namespace {

// The environment variable, when set, replaces the default folder.
std::string pla_dir() {
  if (const char* dir = std::getenv("NETSMITH_PLA_DIR")) return dir;
  return std::string(BENCH_CIRCUITS_DIR) + "/pla";
}

const std::vector<std::string> kFiles = {"5xp1", "bw", "con1", "inc", "misex1", "misex2", "rd53", "rd73", "xor5"};

// The minimised output with the most cubes, as a node over the network's inputs.
node_record* largest_output(const std::string& name, network_record* network) {
  TestPla pla = read_test_pla(pla_dir() + "/" + name + ".pla");
  if (!pla.ok) return nullptr;
  // The complement of the on and don't-care covers together is the off-set that minimize needs. It
  // gets a clone of the on-set, as pla.on is released separately below.
  sf_family* off = complement(cubelist_from_two_covers(pla.on, pla.dc));
  sf_family* cover = minimize(sf_clone(pla.on), pla.dc, off);
  // Starting at -1 lets output 0 win even with no cubes; on a tie the lower output stays.
  int n = pla.inputs, best = 0, best_count = -1;
  for (int j = 0; j < pla.outputs; ++j) {
    int count = 0;
    // A cube holds two bits per input, then one per output. With 5 inputs, output 0 is at bit 10
    // and output 3 at bit 13.
    for (int c = 0; c < cover->count; ++c) count += set_has_bit(sf_set_at(cover, c), 2 * n + j);
    if (count > best_count) best = j, best_count = count;
  }
  auto** fanins = static_cast<node_record**>(mem_alloc_array(std::size_t(n), sizeof(node_record*)));
  for (int v = 0; v < n; ++v) {
    fanins[v] = node_new();
    network_make_primary_input(network, fanins[v]);
  }
  sf_family* function = sf_alloc(best_count, 2 * n);
  word_set cube = set_alloc_empty(2 * n);
  for (int c = 0; c < cover->count; ++c) {
    const unsigned* from = sf_set_at(cover, c);
    // Keeps only cubes that belong to the chosen output, and of those only the input part, so the
    // new cover is single-output. Their number is the best_count it was sized for.
    if (!set_has_bit(from, 2 * n + best)) continue;
    set_make_empty(cube, 2 * n);
    for (int v = 0; v < n; ++v) cube_set_input_value(cube, v, cube_input_value(from, v));
    sf_push_set(function, cube);
  }
  set_release(cube);
  for (sf_family* f : {cover, off, pla.on, pla.dc}) sf_release(f);
  node_record* node = node_from_cover(function, fanins, n);
  node_minimum_base(node);
  return node;
}

// Called once per rectangle; it counts and frees both nodes, which would otherwise pile up.
int count_rectangle(node_record* kernel, node_record* cokernel, void* data) {
  ++*static_cast<long*>(data);
  node_free(kernel);
  node_free(cokernel);
  return 1;
}

void BM_KernelExtract(benchmark::State& state, const std::string& name) {
  cover_work_state_reset();
  network_record* network = network_create();
  node_record* node = largest_output(name, network);
  if (!node) {
    state.SkipWithError("PLA file not found");
    network_free(network);
    return;
  }
  // Counted in a separate walk before the timing, so the callback adds nothing to the measured
  // time.
  long rectangles = 0;
  node_foreach_rectangle_kernel(node, count_rectangle, &rectangles);
  int kernels = 0;
  for (auto _ : state) {
    kernel_node_start(node, 1);
    // The matrix has to be read before kernel_node_end closes the extraction.
    kernels = kernel_cube_matrix()->nrows;
    kernel_node_end();
  }
  state.counters["cubes"] = node->function->count;
  state.counters["kernels"] = kernels;
  state.counters["rectangles"] = double(rectangles);
  // Elapsed time over rectangles times iterations: 50 rectangles, 1000 iterations and 10 ms give
  // 200 ns.
  state.counters["per_rectangle"] =
      benchmark::Counter(double(rectangles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The node was never added to the network, so it is freed by itself, ahead of the network that
  // holds its fanins.
  node_free(node);
  network_free(network);
  cover_work_state_reset();
}

int register_all() {
  for (const std::string& f : kFiles)
    benchmark::RegisterBenchmark(("kernel_extract/" + f).c_str(), BM_KernelExtract, f)->Unit(benchmark::kMicrosecond);
  return 0;
}
// Its initializer registers the benchmarks during static initialisation. kFiles must stay defined
// above it, since objects in one source file are initialised in order of definition.
const int registered = register_all();

}  // namespace
