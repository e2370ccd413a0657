// The VHDL parser in parse-only mode over generated structural netlists of
// 10^4 to 10^5 component instances with port maps: time per instance should
// stay flat (linear growth), and the parse itself allocates nothing (its
// stacks live in its frame), so the peak memory is the lexer's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "frame/MemManage.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/y_tab_c.h"

namespace {

std::string netlist_file(int instances) {
  std::string name = "/tmp/bench_parser_" + std::to_string(getpid()) + "_" + std::to_string(instances) + ".vhd";
  std::ofstream out(name, std::ios::binary);
  out << "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity top is\n"
      << "  port (d : in std_logic_vector(1023 downto 0); q : out std_logic);\nend top;\n\n"
      << "architecture structure of top is\n  component and2\n"
      << "    port (a, b : in std_logic; y : out std_logic);\n  end component;\n"
      << "  signal n : std_logic_vector(0 to " << instances << ");\nbegin\n";
  for (int i = 0; i < instances; ++i)
    out << "  u" << i << " : and2 port map (a => n(" << (i * 7919) % instances << "), b => d(" << i % 1024
        << "), y => n(" << i + 1 << "));\n";
  out << "  q <= n(" << instances << ");\nend structure;\n";
  return name;
}

struct netlists {
  std::map<int, std::string> paths;
  const std::string& of(int instances) {
    auto it = paths.find(instances);
    if (it == paths.end()) it = paths.emplace(instances, netlist_file(instances)).first;
    return it->second;
  }
  ~netlists() {
    for (const auto& [n, path] : paths) std::remove(path.c_str());
  }
} g_netlists;

long max_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ParseStructuralNetlist(benchmark::State& state) {
  int instances = int(state.range(0));
  const std::string& path = g_netlists.of(instances);
  yyparse_set_mode(parse_mode::parse_only);
  mem_reset_peak();
  std::size_t base = mem_bytes_in_use();
  for (auto _ : state) {
    yylex_init();
    yylex_push_file(path.c_str());
    int result = yyparse();
    yylex_pop_file();
    benchmark::DoNotOptimize(result);
  }
  state.counters["peak_alloc_KiB"] = double(mem_peak_bytes() - base) / 1024.0;
  state.counters["max_rss_MiB"] = double(max_rss_kib()) / 1024.0;
  state.counters["time_per_instance"] =
      benchmark::Counter(double(instances) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetComplexityN(instances);
  vhdl_state_release();
  yyparse_set_mode(parse_mode::build);
}
BENCHMARK(BM_ParseStructuralNetlist)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
