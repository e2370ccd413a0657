// The VHDL lexer over a generated 50 MB structural VHDL file (goal: 100 MB/s
// or more), reading the file from disk through the include stack.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"

namespace {

// A netlist of component instances with port maps, comments and literals.
const std::string& structural_file() {
  // The file is written on the first call and later calls return the same path. The process id in
  // the name keeps concurrent runs apart.
  static const std::string path = [] {
    std::string name = "/tmp/bench_lexer_" + std::to_string(getpid()) + ".vhd";
    std::ofstream out(name, std::ios::binary);
    std::mt19937 rng(33);
    out << "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity top is\n  port (clk : in std_logic;\n"
        << "        d : in std_logic_vector(1023 downto 0);\n        q : out std_logic_vector(1023 downto 0));\n"
        << "end top;\n\narchitecture structure of top is\n  component and2\n"
        << "    port (a, b : in std_logic; y : out std_logic);\n  end component;\n"
        << "  signal n : std_logic_vector(0 to 1048575);\nbegin\n";
    std::size_t written = 0;
    // The size is tested before each line, so the body ends at most one line past 50,000,000
    // bytes. The header and the closing line are not counted.
    for (int i = 0; written < 50u * 1000 * 1000; ++i) {
      // The remainders keep the indices inside the declared ranges: 0 to 1048575 for n and 0 to
      // 1023 for d.
      std::string line = "  u" + std::to_string(i) + " : and2 port map (a => n(" + std::to_string(rng() % 1048576) +
                         "), b => d(" + std::to_string(rng() % 1024) + "), y => n(" + std::to_string(i % 1048576) +
                         "));";
      if (i % 16 == 0) line += "  -- stage " + std::to_string(i / 16) + ", X\"" + std::to_string(rng() % 10000) + "\"";
      line += "\n";
      out << line;
      written += line.size();
    }
    out << "end structure;\n";
    // The stream is closed when the lambda returns, so the file is complete before anyone opens
    // it.
    return name;
  }();
  return path;
}

void BM_LexStructuralFile(benchmark::State& state) {
  const std::string& path = structural_file();
  // Opened at its end, so the position is the size of the whole file, header included.
  std::ifstream size_probe(path, std::ios::binary | std::ios::ate);
  int64_t bytes = int64_t(size_probe.tellg());
  for (auto _ : state) {
    yylex_init();
    yylex_push_file(path.c_str());
    // The loop ends at the first token code that is zero or negative; the count gives the loop a
    // result to keep.
    int64_t tokens = 0;
    while (yylex() > 0) ++tokens;
    yylex_pop_file();
    benchmark::DoNotOptimize(tokens);
  }
  vhdl_state_release();
  state.SetBytesProcessed(state.iterations() * bytes);
  // As a rate, the total is divided by the elapsed time: 50 MB in each of 3 passes over 1.5
  // seconds shows as 100.
  state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexStructuralFile)->Unit(benchmark::kMillisecond)->Iterations(3);

struct RemoveFile {
  ~RemoveFile() { std::remove(structural_file().c_str()); }
} g_remove;

}  // namespace
