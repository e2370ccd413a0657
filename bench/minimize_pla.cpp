// The two-level minimiser on the public PLA benchmarks: cubes, literals and
// time per file, all files together, and the exact minimum where the exact
// minimiser finishes quickly (for the "within 5% of the exact minimum" goal).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/pla_reader.h"
#include "optimise/Exact_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"

namespace {

// The environment variable takes precedence over the directory compiled in.
std::string pla_dir() {
  if (const char* dir = std::getenv("NETSMITH_PLA_DIR")) return dir;
  return std::string(BENCH_CIRCUITS_DIR) + "/pla";
}

const std::vector<std::string> kFiles = {"5xp1", "bw", "con1", "inc", "misex1", "misex2", "rd53", "rd73", "xor5"};

// An input value of 3 admits both 0 and 1 and so is no literal. A cube whose inputs read 1, -, 0
// has the values 2, 3, 1 and counts two. Outputs are not counted. The family must belong to the
// current cube_layout.
int literals(const sf_family* f) {
  int c = 0;
  for (int i = 0; i < f->count; i++)
    for (int v = 0; v < cube_layout.num_binary_vars; v++) c += cube_input_value(sf_set_at(f, i), v) != 3;
  return c;
}

// Also stays at zero when a file cannot be read.
struct Result {
  int cubes = 0, lits = 0;
};

// kind: -1 minimize, -2 exact, 0..2 the methods without off-set.
Result minimise_file(const std::string& name, int kind) {
  Result res;
  TestPla pla = read_test_pla(pla_dir() + "/" + name + ".pla");
  if (!pla.ok) return res;
  cover_work_state_reset();
  // The files differ in inputs and outputs, so the layout is set for this one before any cover is
  // computed.
  test_pla_layout(pla.inputs, pla.outputs);
  minimiser_options_default();
  // Only the negative kinds use an off-set; the others get an empty cover, which lets the loop
  // below release r in every case.
  sf_family* r = kind < 0 ? complement(cubelist_from_two_covers(pla.on, pla.dc)) : cover_alloc(0);
  sf_family* g = kind == -2   ? exact_minimize_cubes(pla.on, pla.dc, r, 1)
                 : kind == -1 ? minimize(sf_clone(pla.on), pla.dc, r)
                              : minimize_by_method(sf_clone(pla.on), pla.dc, kind);
  res.cubes = g->count;
  res.lits = literals(g);
  for (sf_family* x : {g, r, pla.on, pla.dc}) sf_release(x);
  return res;
}

// The timing covers reading the file and building the off-set as well as minimising.
void BM_MinimizeFile(benchmark::State& state, const std::string& name, int kind) {
  cover_work_state_reset();
  Result res;
  for (auto _ : state) res = minimise_file(name, kind);
  state.counters["cubes"] = res.cubes;
  state.counters["literals"] = res.lits;
  // Runs after the timed loop, so the exact pass does not add to the time.
  if (kind != -2) {  // against the exact minimum, for the 5% goal
    Result exact = minimise_file(name, -2);
    state.counters["exact_cubes"] = exact.cubes;
    // 21 cubes against an exact 20 give 5.0. The test avoids dividing by zero when the file did
    // not read.
    state.counters["excess_pct"] = exact.cubes ? 100.0 * (res.cubes - exact.cubes) / exact.cubes : 0.0;
  }
  cover_work_state_reset();
}

void BM_MinimizeAllFiles(benchmark::State& state) {
  cover_work_state_reset();
  int cubes = 0;
  for (auto _ : state) {
    // Reset in each iteration, so the counter holds the total of one pass.
    cubes = 0;
    for (const std::string& f : kFiles) cubes += minimise_file(f, int(state.range(0))).cubes;
  }
  state.counters["cubes"] = cubes;
  cover_work_state_reset();
}

int register_all() {
  for (const std::string& f : kFiles) {
    benchmark::RegisterBenchmark(("minimize/" + f).c_str(), BM_MinimizeFile, f, -1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("exact/" + f).c_str(), BM_MinimizeFile, f, -2)->Unit(benchmark::kMillisecond);
    for (int method = 0; method < 3; method++)
      benchmark::RegisterBenchmark(("method" + std::to_string(method) + "/" + f).c_str(), BM_MinimizeFile, f, method)
          ->Unit(benchmark::kMillisecond);
  }
  // argument: -1 minimize, 0..2 the methods without off-set
  benchmark::RegisterBenchmark("all_files", BM_MinimizeAllFiles)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
  return 0;
}
// The initialiser registers the benchmarks before main runs; kFiles stands earlier in the same
// file and is therefore ready.
const int registered = register_all();

}  // namespace
