// The optimiser command shell: one fixed script line split, alias-expanded
// and dispatched to a command that does nothing, so the time is the shell's.
#include <benchmark/benchmark.h>

#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"

namespace {

int32_t scan_options(network_record**, int32_t argc, char** argv) {
  com_getopt_reset();
  int letters = 0;
  while (com_getopt(argc, argv, "m:i:f:tdl") != -1) ++letters;
  return letters < 0;
}

struct Shell {
  Shell() {
    command_packages_init();
    com_register("noop", scan_options, 1);
    network_record* none = nullptr;
    com_run_line(&none, "alias simp noop -m nocomp");
  }
  ~Shell() {
    command_packages_end();
    cover_work_state_reset();
  }
};

void run_line(benchmark::State& state, const char* line) {
  Shell shell;
  network_record* network = nullptr;
  for (auto _ : state) benchmark::DoNotOptimize(com_run_line(&network, line));
  state.SetItemsProcessed(state.iterations());
}

void BM_ScriptLine(benchmark::State& state) { run_line(state, "noop  -l -m nocomp"); }
void BM_ChainedLineWithComment(benchmark::State& state) { run_line(state, "noop -t; noop -d -i 3; noop # rest"); }
void BM_AliasLine(benchmark::State& state) { run_line(state, "simp -tdl n1 n2"); }

}  // namespace

BENCHMARK(BM_ScriptLine);
BENCHMARK(BM_ChainedLineWithComment);
BENCHMARK(BM_AliasLine);
