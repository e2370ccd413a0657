// The multiple-pass minimiser without the off-set on one node of an
// elaborated arithmetic network (five on-set cubes against 186 don't-care
// cubes over 52 inputs), and the whole run at the default level on the
// design that network comes from.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Netsmith.h"

#include "optimise/Cube_set_c.h"
#include "optimise/Nocomp_c.h"

namespace {

struct node_covers {
  int inputs = 0;
  std::vector<std::string> on, dc;
};

// "cover <n>" then n cube lines, twice; '#' lines are comments.
node_covers read_covers(const std::string& path) {
  node_covers c;
  std::ifstream in(path);
  std::vector<std::string>* into = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("cover ", 0) == 0) {
      into = into ? &c.dc : &c.on;
      continue;
    }
    if (into) into->push_back(line);
    c.inputs = int(line.size());
  }
  return c;
}

// Cube texts: '0', '1', '-' per input.
sf_family* cover_of(const std::vector<std::string>& cubes) {
  sf_family* f = sf_alloc(int(cubes.size()), cube_layout.size);
  word_set c = cube_alloc();
  for (const std::string& text : cubes) {
    set_assign(c, cube_layout.fullset);
    for (int v = 0; v < int(text.size()); v++)
      if (text[std::size_t(v)] != '-') cube_set_input_value(c, v, text[std::size_t(v)] == '1' ? 2 : 1);
    sf_push_set(f, c);
  }
  cube_release(c);
  return f;
}

void BM_NocompSlowNode(benchmark::State& state) {
  node_covers c = read_covers(std::string(BENCH_DIR) + "/data/slow_node.cover");
  if (c.on.empty()) {
    state.SkipWithError("bench/data/slow_node.cover did not read");
    return;
  }
  int cubes = 0;
  for (auto _ : state) {
    cube_size_for_inputs(c.inputs);
    sf_family* on = cover_of(c.on);
    sf_family* dc = cover_of(c.dc);
    sf_family* result = minimize_by_method(on, dc, 0);
    cubes = result->count;
    sf_release(result);
    sf_release(dc);
    cover_work_state_reset();
  }
  state.counters["cubes"] = cubes;
}
BENCHMARK(BM_NocompSlowNode)->Unit(benchmark::kMillisecond);

// "-f testa" on bench/data/slow_arith.vhd, with the VHDL library copied to a
// scratch folder so that its caches are written there.
void BM_DefaultLevelRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = "/tmp/bench_nocomp_dont_care_" + std::to_string(getpid());
  fs::create_directories(dir + "/lib");
  for (const char* leaf : {"std.vhd", "ieee.vhd", "vennick.vhd"})
    fs::copy_file(std::string(BENCH_DIR) + "/../data/library/vhdl_lib/" + leaf, dir + "/lib/" + leaf,
                  fs::copy_options::overwrite_existing);
  setenv("VENNICK_LIB", (dir + "/lib").c_str(), 1);
  std::string line = "-f testa -o " + dir + "/out.blif " + std::string(BENCH_DIR) + "/data/slow_arith.vhd";
  for (auto _ : state)
    if (WinMain(line.c_str()) != 1) state.SkipWithError("the run failed");
  unsetenv("VENNICK_LIB");
  fs::remove_all(dir);
}
BENCHMARK(BM_DefaultLevelRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
