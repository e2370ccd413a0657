// The type checker over N expressions a + b of one operator with 40
// user-defined overloads (one per operand type): building each operator's
// candidate list, resolving it against its operands' candidates and turning
// it into a call. The time per expression should stay flat from 10^3 to
// 4 * 10^4 expressions: neither the candidate building nor the intersection
// may grow with the number of uses.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vhdl/Build_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"

namespace {

constexpr int kOverloads = 40;

struct world {
  std::vector<vhdl_symbol*> types;
  std::vector<vhdl_symbol*> left, right;  // one signal pair per type
};

vhdl_symbol* integer_type(scope_table* t, const std::string& name) {
  vhdl_symbol* s = symtab_lookup(t, name.c_str(), true);
  s->kind = SK_TYPE;
  s->scalar.type_class = TC_INTEGER;
  s->scalar.direction.low = KW_TO;
  s->scalar.left = 0;
  s->scalar.right = 255;
  s->scalar.base = s;
  return s;
}

vhdl_symbol* object(scope_table* t, const std::string& name, vhdl_kind kind, vhdl_symbol* type, int16_t mode) {
  vhdl_symbol* s = symtab_lookup(t, name.c_str(), true);
  s->kind = kind;
  s->object.type = type;
  s->object.mode_flavour = mode;
  return s;
}

// "+" (l, r : Ti) return Ti for each of the types, chained as homographs.
void declare_operators(scope_table* std, world& w) {
  vhdl_symbol* previous = nullptr;
  for (int i = 0; i < kOverloads; ++i) {
    std::string key = i == 0 ? "+" : "$$" + std::to_string(i) + "$+";
    vhdl_symbol* f = symtab_lookup(std, key.c_str(), true);
    f->kind = SK_SUBPROGRAM;
    f->subprogram.result_type = w.types[i];
    f->subprogram.flags.low = 1;
    f->subprogram.flags.high = int16_t(i + 1);
    scope_table* own = symtab_new_registered();
    for (const char* p : {"l", "r"}) {
      syntax_node* d = node_create(NK_DECLARATION, "b.vhd", 1);
      d->declaration.symbol = object(own, p, SK_CONSTANT_PARAMETER, w.types[i], MODE_IN);
      f->subprogram.parameters = node_list_append(f->subprogram.parameters, d);
    }
    if (previous) previous->homograph = f;
    previous = f;
  }
}

world set_up() {
  vhdl_state_release();
  yylex_init();
  init_universal_types();
  vhdl_front_state& s = vhdl_state();
  scope_table* std = symtab_new_registered();
  s.scope_slots[0] = std;
  s.scope_level = 0;
  scope_push();
  scope_table* user = scope_push();
  world w;
  for (int i = 0; i < kOverloads; ++i) {
    w.types.push_back(integer_type(std, "t" + std::to_string(i)));
    w.left.push_back(object(user, "a" + std::to_string(i), SK_SIGNAL, w.types[i], 0));
    w.right.push_back(object(user, "b" + std::to_string(i), SK_SIGNAL, w.types[i], 0));
  }
  declare_operators(std, w);
  return w;
}

void BM_ResolveOverloadedOperator(benchmark::State& state) {
  int expressions = int(state.range(0));
  world w = set_up();
  for (auto _ : state) {
    std::vector<syntax_node*> trees;
    trees.reserve(expressions);
    for (int i = 0; i < expressions; ++i) {
      int t = (i * 7) % kOverloads;
      trees.push_back(build_operator(build_name(w.left[t]), TK_PLUS, build_name(w.right[t])));
    }
    for (syntax_node* e : trees) type_list_free(type_check_expr(0, e));
    state.PauseTiming();
    for (syntax_node* e : trees) {
      if (e->kind != NK_FCALL) state.SkipWithError("not resolved to the operator function");
      node_dispose(e);
    }
    state.ResumeTiming();
  }
  state.counters["ns_per_expression"] = benchmark::Counter(
      double(expressions) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  vhdl_state_release();
}
BENCHMARK(BM_ResolveOverloadedOperator)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
