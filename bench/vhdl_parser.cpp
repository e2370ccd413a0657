// The VHDL parser over generated structural netlists of 10^4 to 10^5
// component instances with port maps: in parse-only mode the parse itself
// allocates nothing (its stacks live in its frame), so the peak memory is
// the lexer's; in build mode the actions build the design through the
// builders. Time per instance should stay flat (linear growth) in both.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Schema_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/y_tab_c.h"

namespace {

// The signal n has instances + 1 elements: instance i drives element i + 1, so the last one drives
// n(instances), which feeds q.
std::string netlist_file(int instances) {
  std::string name = "/tmp/bench_parser_" + std::to_string(getpid()) + "_" + std::to_string(instances) + ".vhd";
  std::ofstream out(name, std::ios::binary);
  out << "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity top is\n"
      << "  port (d : in std_logic_vector(1023 downto 0); q : out std_logic);\nend top;\n\n"
      << "architecture structure of top is\n  component and2\n"
      << "    port (a, b : in std_logic; y : out std_logic);\n  end component;\n"
      << "  signal n : std_logic_vector(0 to " << instances << ");\nbegin\n";
  // Multiplying by 7919 scatters the reads of n: with 10000 instances, i = 2 gives 15838 % 10000 =
  // 5838. For the sizes used here 7919 shares no factor with the count, so the a inputs read each
  // element from 0 to instances - 1 once. The product must fit in an int; at 100000 instances it
  // reaches 791,892,081, and it would overflow from i = 271,182.
  for (int i = 0; i < instances; ++i)
    out << "  u" << i << " : and2 port map (a => n(" << (i * 7919) % instances << "), b => d(" << i % 1024
        << "), y => n(" << i + 1 << "));\n";
  out << "  q <= n(" << instances << ");\nend structure;\n";
  return name;
}

// Both parser benchmarks share these files, so a given size is written once, on first request, and
// removed when the program exits.
struct netlists {
  std::map<int, std::string> paths;
  const std::string& of(int instances) {
    auto it = paths.find(instances);
    // The file is generated only on a miss, since the emplace call sits behind the test.
    if (it == paths.end()) it = paths.emplace(instances, netlist_file(instances)).first;
    return it->second;
  }
  ~netlists() {
    for (const auto& [n, path] : paths) std::remove(path.c_str());
  }
} g_netlists;

// On Linux this is in KiB. It is the high-water mark of the whole process and never falls, so a
// later benchmark also shows the peak of earlier ones.
long max_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ParseStructuralNetlist(benchmark::State& state) {
  int instances = int(state.range(0));
  const std::string& path = g_netlists.of(instances);
  // The mode outlives this function, so it is set before the loop and put back to build at the
  // end.
  yyparse_set_mode(parse_mode::parse_only);
  // Reset once, before the first yylex_init, so the reported peak includes the lexer's own
  // allocations and covers all passes together.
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
  // Rate and invert together give elapsed time divided by instances: 5 passes of 10000 instances
  // in 1 second show as 20 microseconds.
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

// What build mode needs of the front end until the analysis driver sets it
// up: a STANDARD level with the universal integer, the library level with
// the work library, and a loader that gives IEEE the types the netlist uses.
const char* const kIeee =
    "package std_logic_1164 is\n"
    "  type std_ulogic is ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-');\n"
    "  subtype std_logic is std_ulogic;\n"
    "  type integer is range -2147483647 to 2147483647;\n"
    "  subtype natural is integer range 0 to 2147483647;\n"
    "  type std_logic_vector is array (natural range <>) of std_logic;\n"
    "end std_logic_1164;\n";

struct ieee_file {
  std::string path = "/tmp/bench_parser_" + std::to_string(getpid()) + "_ieee.vhd";
  // The temporary stream closes at the end of the statement, so the file is complete once the
  // constructor returns. The path is ready by then because members are initialized before the
  // constructor body.
  ieee_file() { std::ofstream(path, std::ios::binary) << kIeee; }
  ~ieee_file() { std::remove(path.c_str()); }
};

const std::string& ieee_path() {
  // Written on the first request and removed at program exit, so repeated passes read the same
  // file.
  static ieee_file file;
  return file.path;
}

void load_ieee(vhdl_symbol* library, const char* lower_name, int32_t) {
  // The comparison is exact, so the name must arrive in lower case; for another library the
  // function does nothing.
  if (std::string(lower_name) != "ieee") return;
  // A unit table that already exists is kept; a new one is made only when the library has none.
  if (!library->library.units) library->library.units = symtab_new_registered();
  vhdl_state().current_library = library;
  // The package is pushed on top of whatever the lexer is reading and popped after its parse,
  // which leaves the include stack as the caller had it.
  yylex_push_file(ieee_path().c_str());
  yyparse();
  yylex_pop_file();
}

void build_mode_front_end() {
  // The release comes first, so the setup below starts from fresh state instead of the design left
  // by an earlier pass.
  vhdl_state_release();
  yylex_init();
  vhdl_front_state& s = vhdl_state();
  // Level 0 is filled by hand; the scope_push further down then opens the library level above it.
  s.scope_slots[0] = symtab_new_registered();
  s.scope_level = 0;
  vhdl_symbol* universal = symtab_lookup(s.scope_slots[0], "_universal_integer", true);
  universal->kind = SK_TYPE;
  universal->scalar.type_class = TC_INTEGER;
  universal->scalar.left = -2147483647;
  universal->scalar.right = 2147483647;
  universal->scalar.direction.low = KW_TO;
  // The universal integer is its own base type, so the base pointer is never null.
  universal->scalar.base = universal;
  s.universal_integer = universal;
  scope_table* libraries = scope_push();
  vhdl_symbol* work = symtab_lookup(libraries, "work", true);
  work->kind = SK_LIBRARY;
  work->library.units = symtab_new_registered();
  s.current_library = work;
  set_library_loader(load_ieee);
}

void BM_BuildStructuralNetlist(benchmark::State& state) {
  int instances = int(state.range(0));
  const std::string& path = g_netlists.of(instances);
  yyparse_set_mode(parse_mode::build);
  std::size_t peak = 0, kept = 0;
  int32_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A parse leaves its design in the front-end state, so the setup is repeated for each pass,
    // with the clock stopped.
    build_mode_front_end();
    // Taken after the setup, so the memory of the scopes and symbols made there belongs to the
    // baseline and not to the netlist.
    mem_reset_peak();
    std::size_t base = mem_bytes_in_use();
    state.ResumeTiming();
    yylex_push_file(path.c_str());
    int result = yyparse();
    yylex_pop_file();
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    // These figures must be read before vhdl_state_release frees the design. The peak is the
    // largest of all passes; the kept bytes and the node count are those of the last one.
    peak = std::max(peak, mem_peak_bytes() - base);
    kept = mem_bytes_in_use() - base;
    nodes = vhdl_state().live_nodes;
    // A report means the netlist was not accepted as intended, so the timing is marked as failed.
    if (msg_report_count() != 0) state.SkipWithError("the netlist gave reports");
    vhdl_state_release();
    state.ResumeTiming();
  }
  // Removes the loader installed by build_mode_front_end, so later benchmarks do not inherit it.
  set_library_loader(nullptr);
  state.counters["peak_alloc_MiB"] = double(peak) / (1024.0 * 1024.0);
  // What one instance costs: the peak, what the design keeps once parsed
  // and its parse-tree nodes (each node record takes 104 bytes).
  state.counters["peak_bytes_per_instance"] = double(peak) / instances;
  state.counters["kept_bytes_per_instance"] = double(kept) / instances;
  state.counters["nodes_per_instance"] = double(nodes) / instances;
  state.counters["max_rss_MiB"] = double(max_rss_kib()) / 1024.0;
  state.counters["time_per_instance"] =
      benchmark::Counter(double(instances) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetComplexityN(instances);
}
BENCHMARK(BM_BuildStructuralNetlist)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
