// Loading ieee (std_logic_1164, numeric_std) and the arithmetic library
// vennick, with std, into a run: analysed from their text (each run finds
// no cache; the time includes writing the caches) against read from the
// caches an earlier run wrote. One whole analysis phase per iteration.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis_phase.h"
#include "frame/Netsmith.h"
#include "frame/sySynthesizer.h"

namespace {

namespace fs = std::filesystem;

struct library_folder {
  std::string dir, design, line;
  library_folder() {
    dir = "/tmp/bench_library_load_" + std::to_string(getpid());
    fs::create_directories(dir + "/lib");
    for (const char* leaf : {"std.vhd", "ieee.vhd", "vennick.vhd"})
      fs::copy_file(std::string(BENCH_DIR) + "/../data/library/vhdl_lib/" + leaf, dir + "/lib/" + leaf,
                    fs::copy_options::overwrite_existing);
    design = dir + "/design.vhd";
    std::ofstream(design) << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
                             "library vennick;\nuse vennick.array_arith.all;\nentity e is\nend e;\n";
    setenv("VENNICK_LIB", (dir + "/lib").c_str(), 1);
    line = "-f xilinx -p 4k -o - " + design;
    set_phase_stand_in(RunPhase::Analyze, analyse_only);
  }
  ~library_folder() {
    set_phase_stand_in(RunPhase::Analyze, nullptr);
    unsetenv("VENNICK_LIB");
    fs::remove_all(dir);
  }
  void remove_caches() {
    for (const char* leaf : {"std.qz0", "ieee.qz0", "vennick.qz0"}) fs::remove(dir + "/lib/" + leaf);
  }
  bool run() { return WinMain(line.c_str()) == 1; }
};

void BM_LoadFromSource(benchmark::State& state) {
  library_folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    folder.remove_caches();
    state.ResumeTiming();
    if (!folder.run()) state.SkipWithError("the analysis failed");
  }
}

void BM_LoadFromCache(benchmark::State& state) {
  library_folder folder;
  if (!folder.run()) state.SkipWithError("the analysis failed");
  for (auto _ : state)
    if (!folder.run()) state.SkipWithError("the analysis failed");
}

BENCHMARK(BM_LoadFromSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
