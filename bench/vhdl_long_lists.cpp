// Whole analyses of packages and entities that hold one long list: n ports,
// n enumeration literals, a string constant of n characters, a bit string of
// n hex digits and an aggregate of n choices. The duplicate checks, the
// literal lists and the list building must keep the time per item flat
// (linear growth) as n grows tenfold.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "analysis_phase.h"
#include "frame/Netsmith.h"
#include "frame/sySynthesizer.h"

namespace {

namespace fs = std::filesystem;

// A library folder with std (its cache written by the first run) for the
// life of the program.
struct library_folder {
  std::string dir = "/tmp/bench_long_lists_" + std::to_string(getpid());
  library_folder() {
    fs::create_directories(dir + "/lib");
    fs::copy_file(std::string(BENCH_DIR) + "/../data/library/vhdl_lib/std.vhd", dir + "/lib/std.vhd");
    setenv("VENNICK_LIB", (dir + "/lib").c_str(), 1);
    set_phase_stand_in(RunPhase::Analyze, analyse_only);
  }
  ~library_folder() {
    set_phase_stand_in(RunPhase::Analyze, nullptr);
    unsetenv("VENNICK_LIB");
    fs::remove_all(dir);
  }
} g_folder;

std::string joined(int n, const std::function<std::string(int)>& item, const char* separator) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? separator : "") + item(i);
  return text;
}

std::string ports(int n) {
  return "entity e is port (" + joined(n, [](int i) { return "p" + std::to_string(i) + " : in bit"; }, ";\n") +
         ");\nend;\narchitecture a of e is begin end;\n";
}

std::string literals(int n) {
  return "package p is type t is (" + joined(n, [](int i) { return "l" + std::to_string(i); }, ", ") + ");\nend;\n";
}

std::string string_constant(int n) {
  return "package p is constant s : string := \"" + std::string(std::size_t(n), 'a') + "\";\nend;\n";
}

std::string hex_bit_string(int n) {
  return "package p is constant s : bit_vector := X\"" + std::string(std::size_t(n), 'A') + "\";\nend;\n";
}

std::string aggregate_choices(int n) {
  return "package p is constant s : bit_vector(0 to " + std::to_string(n - 1) + ") := (" +
         joined(n, [](int i) { return std::to_string(i); }, " | ") + " => '1');\nend;\n";
}

void analyse(benchmark::State& state, std::string (*text)(int)) {
  int n = int(state.range(0));
  std::string file = g_folder.dir + "/long_" + std::to_string(n) + ".vhd";
  std::ofstream(file, std::ios::binary) << text(n);
  std::string line = "-f xilinx -p 4k -o - " + file;
  for (auto _ : state)
    if (WinMain(line.c_str()) != 1) state.SkipWithError("the analysis gave reports");
  fs::remove(file);
  state.counters["time_per_item"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

void BM_Ports(benchmark::State& state) { analyse(state, ports); }
void BM_EnumerationLiterals(benchmark::State& state) { analyse(state, literals); }
void BM_StringConstant(benchmark::State& state) { analyse(state, string_constant); }
void BM_HexBitString(benchmark::State& state) { analyse(state, hex_bit_string); }
void BM_AggregateChoices(benchmark::State& state) { analyse(state, aggregate_choices); }

BENCHMARK(BM_Ports)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_EnumerationLiterals)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_StringConstant)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_HexBitString)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_AggregateChoices)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
