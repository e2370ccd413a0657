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

namespace {

std::string pla_dir() {
  if (const char* dir = std::getenv("NETSMITH_PLA_DIR")) return dir;
  return std::string(BENCH_DIR) + "/../../shared/bench/pla";
}

const std::vector<std::string> kFiles = {"5xp1", "bw", "con1", "inc", "misex1", "misex2", "rd53", "rd73", "xor5"};

int literals(const sf_family* f) {
  int c = 0;
  for (int i = 0; i < f->count; i++)
    for (int v = 0; v < cube_layout.num_binary_vars; v++) c += cube_input_value(sf_set_at(f, i), v) != 3;
  return c;
}

struct Result {
  int cubes = 0, lits = 0;
};

Result minimise_file(const std::string& name, bool exact) {
  Result res;
  TestPla pla = read_test_pla(pla_dir() + "/" + name + ".pla");
  if (!pla.ok) return res;
  minimiser_options_default();
  sf_family* r = complement(cubelist_from_two_covers(pla.on, pla.dc));
  sf_family* g = exact ? exact_minimize_cubes(pla.on, pla.dc, r, 1) : minimize(sf_clone(pla.on), pla.dc, r);
  res.cubes = g->count;
  res.lits = literals(g);
  for (sf_family* x : {g, r, pla.on, pla.dc}) sf_release(x);
  return res;
}

void BM_MinimizeFile(benchmark::State& state, const std::string& name) {
  cover_work_state_reset();
  Result res;
  for (auto _ : state) res = minimise_file(name, false);
  state.counters["cubes"] = res.cubes;
  state.counters["literals"] = res.lits;
  cover_work_state_reset();
}

void BM_ExactFile(benchmark::State& state, const std::string& name) {
  cover_work_state_reset();
  Result res;
  for (auto _ : state) res = minimise_file(name, true);
  state.counters["cubes"] = res.cubes;
  state.counters["literals"] = res.lits;
  cover_work_state_reset();
}

void BM_MinimizeAllFiles(benchmark::State& state) {
  cover_work_state_reset();
  int cubes = 0;
  for (auto _ : state) {
    cubes = 0;
    for (const std::string& f : kFiles) cubes += minimise_file(f, false).cubes;
  }
  state.counters["cubes"] = cubes;
  cover_work_state_reset();
}

int register_all() {
  for (const std::string& f : kFiles) {
    benchmark::RegisterBenchmark(("minimize/" + f).c_str(), BM_MinimizeFile, f)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("exact/" + f).c_str(), BM_ExactFile, f)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("minimize/all_files", BM_MinimizeAllFiles)->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = register_all();

}  // namespace
