// The compiled library cache on a generated package of the size of the
// arithmetic libraries (functions with parameters and expression bodies,
// constants, an enumeration type): writing the cache and filling a library
// from it. Analysis of the library sources from their text is measured
// against this once the analysis phase runs them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "frame/MemManage.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Qz0_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Returns the symbol so that callers can fill the fields of its kind directly.
vhdl_symbol* declare(scope_table* t, const std::string& name, vhdl_kind kind) {
  vhdl_symbol* s = symtab_lookup(t, name.c_str(), true);
  s->kind = kind;
  return s;
}

// Makes a new node on each call, so two uses of one symbol in an expression do not share a node.
syntax_node* name_of(vhdl_symbol* s) {
  syntax_node* n = node_create(NK_STATE, "lib.vhd", 1);
  n->name.symbol = s;
  return n;
}

// Builds by hand the symbols that analysis would leave for a package, then owns the two temporary
// files. It resets the global front-end state on construction and destruction, so only one fixture
// may be alive at a time.
struct library_fixture {
  std::string source, cache;
  vhdl_symbol* library = nullptr;

  explicit library_fixture(int functions) {
    // Drops what an earlier fixture left, before the lexer and the tables are set up again.
    vhdl_state_release();
    yylex_init();
    vhdl_front_state& s = vhdl_state();
    scope_table* standard_table = symtab_new_registered();
    s.scope_slots[0] = standard_table;
    scope_table* libraries = scope_push();
    vhdl_symbol* integer = declare(standard_table, "integer", SK_TYPE);
    integer->scalar.type_class = TC_INTEGER;
    integer->scalar.base = integer;
    vhdl_symbol* std_library = declare(libraries, "std", SK_LIBRARY);
    std_library->library.units = symtab_new_registered();
    // The package std.standard shares the table in scope slot 0, so both routes lead to the same
    // integer symbol.
    declare(std_library->library.units, "standard", SK_PACKAGE)->package.scope = standard_table;

    // The process id keeps simultaneous runs from using each other's files.
    source = "/tmp/bench_library_cache_" + std::to_string(getpid()) + ".vhd";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // cache functions are given its path. Its text is a lone comment, as the symbols do not come
    // from it.
    std::ofstream(source) << "-- generated\n";
    cache = compiled_library_file(source.c_str());
    library = declare(libraries, "arith", SK_LIBRARY);
    library->library.units = symtab_new_registered();
    library->library.used = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
    library->library.used->name = save_string("std");
    s.current_library = library;
    vhdl_symbol* package = declare(library->library.units, "array_arith", SK_PACKAGE);
    package->package.scope = symtab_new_registered();
    // Function number i takes an integer a and returns a + a * i, so f3 returns a + a * 3. The
    // constant k3 beside it has the value 3. A count of 300 thus puts 600 symbols into the
    // package.
    for (int i = 0; i < functions; ++i) {
      vhdl_symbol* f = declare(package->package.scope, "f" + std::to_string(i), SK_SUBPROGRAM);
      f->subprogram.scope = symtab_new_registered();
      f->subprogram.result_type = integer;
      vhdl_symbol* a = declare(f->subprogram.scope, "a", SK_CONSTANT_PARAMETER);
      a->object.type = integer;
      syntax_node* d = node_create(NK_DECLARATION, "lib.vhd", 2);
      d->declaration.symbol = a;
      f->subprogram.parameters = d;
      syntax_node* ret = node_create(NK_RETURN, "lib.vhd", 3);
      syntax_node* sum = node_create(TK_PLUS, "lib.vhd", 3);
      sum->op.left = name_of(a);
      sum->op.right = node_create(TK_STAR, "lib.vhd", 3);
      sum->op.right->op.left = name_of(a);
      sum->op.right->op.right = int_constant(i, nullptr);
      sum->op.candidates = type_list_new(integer);
      ret->assign.target = sum;
      f->subprogram.body = ret;
      vhdl_symbol* k = declare(package->package.scope, "k" + std::to_string(i), SK_CONSTANT);
      k->object.type = integer;
      k->object.init = int_constant(i, nullptr);
    }
  }
  ~library_fixture() {
    std::remove(source.c_str());
    std::remove(cache.c_str());
    vhdl_state_release();
  }
};

void BM_CacheWrite(benchmark::State& state) {
  library_fixture f(int(state.range(0)));
  // Each iteration writes the same library to the same path, so the size read below is that of one
  // cache.
  for (auto _ : state) library_cache_write(f.library, f.source.c_str(), nullptr, QZ0_FORMAT_VERSION);
  // Opened at its end, so that tellg gives the file size.
  std::ifstream in(f.cache, std::ios::binary | std::ios::ate);
  state.counters["bytes"] = double(in.tellg());
}

void BM_CacheLoad(benchmark::State& state) {
  library_fixture f(int(state.range(0)));
  // Written once before the loop, so only reading is timed.
  library_cache_write(f.library, f.source.c_str(), nullptr, QZ0_FORMAT_VERSION);
  for (auto _ : state) {
    // Each load fills a fresh table; the tables stay registered until the end.
    state.PauseTiming();
    f.library->library.units = symtab_new_registered();
    state.ResumeTiming();
    // Zero means success. After SkipWithError the loop has to be left by hand, hence the break.
    if (library_cache_read(f.library, f.source.c_str(), QZ0_FORMAT_VERSION, 1) != 0) {
      state.SkipWithError("the cache did not load");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Sizes ten times apart show whether the cost grows in step with the number of functions.
BENCHMARK(BM_CacheWrite)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoad)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
