// The statement, process and instance builders over a small STANDARD: port
// and generic maps normalised against their declarations, the mode rules of
// port associations, waits and what they make of a process, loops, exits and
// returns, guarded assignments, blocks, generate statements, instances,
// entity aspects, specifications, and the refusal of everything but
// structural VHDL.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Stmt_c.h"
#include "vhdl/y_tab_c.h"

namespace {

// Fixture whose helpers build small pieces of syntax tree by hand, so a test can call one builder
// directly instead of running the parser. Names are declared in the user scope, and reports are
// read back as numbers and printed text.
class Stmt : public ministd::Standard {
 protected:
  // Joins the items left to right into one sibling list. An empty list gives nullptr, which is
  // also how the tests pass "no list" to a builder.
  static syntax_node* chain(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  syntax_node* at_line(vhdl_kind kind, int32_t line) { return node_create(kind, "t.vhd", line); }
  // Declares a signal on first use and finds it again afterwards. Mode and type count only on the
  // call that declares the name: once sig("s0", MODE_IN) has run, a plain sig("s0") still refers
  // to the IN signal. A name already declared as something else comes back unchanged.
  vhdl_symbol* signal(const char* n, int16_t mode = 0, vhdl_symbol* type = nullptr) {
    vhdl_symbol* s = symtab_lookup(user_, n, false);
    return s ? s : object(n, SK_SIGNAL, type ? type : bit_, nullptr, mode);
  }
  syntax_node* sig(const char* n, int16_t mode = 0, vhdl_symbol* type = nullptr) { return name(signal(n, mode, type)); }
  syntax_node* undefined(const char* n) { return build_undefined(n); }
  // An association without a left side is a positional one; named() makes the same node and then
  // fills in the formal.
  syntax_node* positional(syntax_node* value) {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 5);
    a->op.right = value;
    return a;
  }
  syntax_node* named(syntax_node* formal, syntax_node* value) {
    syntax_node* a = positional(value);
    a->op.left = formal;
    return a;
  }
  syntax_node* open() { return node_create(NK_OPEN, "t.vhd", 5); }
  // An interface declaration of a port or generic in its own table.
  syntax_node* formal(scope_table* t, const char* n, vhdl_kind kind, int16_t mode, vhdl_symbol* type,
                      bool with_default = false) {
    vhdl_symbol* s = symtab_lookup(t, n, true);
    s->kind = kind;
    s->object.type = type;
    s->object.mode_flavour = mode;
    syntax_node* d = node_create(NK_DECLARATION, "t.vhd", 2);
    d->declaration.symbol = s;
    // A default is only marked here, with 1, and no expression is supplied. The mark is enough for
    // the builders to accept the formal as unconnected.
    d->declaration.w9.value = with_default ? 1 : 0;
    return d;
  }
  // A component with generic n (no default) and m (default), and ports a
  // in, b in with a default, c out bit, v out unconstrained bit_vector.
  vhdl_symbol* component() {
    // Generics and ports share the component's one table. The ports cover the cases of being left
    // open: a is reported as 104, b is excused by its default, c is an output of a constrained
    // type and passes, and v is reported as 105 because its type is unconstrained.
    vhdl_symbol* c = symtab_lookup(user_, "comp", true);
    c->kind = SK_COMPONENT;
    c->component.scope = symtab_new_registered();
    scope_table* t = c->component.scope;
    c->component.generics = chain({formal(t, "n", SK_GENERIC, 0, integer_), formal(t, "m", SK_GENERIC, 0, integer_, true)});
    c->component.ports = chain({formal(t, "a", SK_SIGNAL, MODE_IN, bit_), formal(t, "b", SK_SIGNAL, MODE_IN, bit_, true),
                                formal(t, "c", SK_SIGNAL, MODE_OUT, bit_),
                                formal(t, "v", SK_SIGNAL, MODE_OUT, bit_vector_)});
    return c;
  }
  // formal => actual text of each Map entry.
  static std::vector<std::string> map_texts(const syntax_node* map) {
    // A null map gives an empty vector, so an expected {} in a test means that no map came back at
    // all. An open actual is spelled OPEN to keep it apart from a signal name.
    std::vector<std::string> v;
    for (; map; map = map->next) {
      EXPECT_EQ(map->kind, NK_MAP);
      std::string actual = map->op.right && map->op.right->kind == NK_OPEN ? "OPEN" : text(map->op.right);
      v.push_back(text(map->op.left) + "=>" + actual);
    }
    return v;
  }
  // The builders take the address of a position, so each test first copies this into a local
  // variable.
  static source_position pos() { return {"t.vhd", 30}; }
  // The refusal, once, at the line.
  static bool refused_at(const std::string& printed, int line) {
    // The message must stand at the very start of the output, hence the comparison with 0. The
    // second search begins behind it, so a repeated 199 makes the check fail.
    std::string expected = "t.vhd line " + std::to_string(line) +
                           " # 199: VHDL to Edif converter accepts structural VHDL style only\n";
    return printed.find(expected) == 0 && printed.find("# 199", expected.size()) == std::string::npos;
  }
};

// ---- Port and generic maps ------------------------------------------------------

struct port_case {
  // One row of the port map test: the associations as written, the flag, and the map and report
  // numbers they must produce.
  const char* what;
  std::vector<std::pair<const char*, const char*>> actuals;  // formal (nil: positional), actual (nil: OPEN)
  // Passed on as the last argument of build_port_map. With 1, each port left unconnected gets an
  // OPEN entry; with 0 it gets no entry, though 105 is still reported for v.
  int32_t flag;
  std::vector<std::string> map;  // nil map: empty
  // Compared in order as well as in content, so {104, 105} also says that port a is examined
  // before port v.
  std::vector<int> reports;
};

// The rows separate three outcomes. A surplus actual gives 216 and keeps the four good entries. An
// unknown formal gives 197 and loses only its own entry. A repeated formal gives 223 and no map at
// all, and then the unconnected v is not reported either. The formal "A" in the second row matches
// port a, so case does not matter.
const port_case kPortCases[] = {
    {"positional", {{nullptr, "x"}, {nullptr, "y"}, {nullptr, "z"}, {nullptr, "w"}}, 1,
     {"a=>x", "b=>y", "c=>z", "v=>w"}, {}},
    {"named in another order", {{"v", "w"}, {"c", "z"}, {"A", "x"}, {"b", "y"}}, 1,
     {"a=>x", "b=>y", "c=>z", "v=>w"}, {}},
    {"mixed", {{nullptr, "x"}, {"v", "w"}, {"c", "z"}}, 1, {"a=>x", "b=>OPEN", "c=>z", "v=>w"}, {}},
    {"OPEN in without default", {{nullptr, nullptr}, {nullptr, "y"}, {nullptr, "z"}, {nullptr, "w"}}, 1,
     {"a=>OPEN", "b=>y", "c=>z", "v=>w"}, {104}},
    {"unconstrained out left out", {{"a", "x"}, {"c", "z"}}, 1, {"a=>x", "b=>OPEN", "c=>z", "v=>OPEN"}, {105}},
    {"without the flag no OPEN entries", {{"a", "x"}}, 0, {"a=>x"}, {105}},
    {"nothing connected", {}, 1, {"a=>OPEN", "b=>OPEN", "c=>OPEN", "v=>OPEN"}, {104, 105}},
    {"too many", {{nullptr, "x"}, {nullptr, "y"}, {nullptr, "z"}, {nullptr, "w"}, {nullptr, "x"}}, 1,
     {"a=>x", "b=>y", "c=>z", "v=>w"}, {216}},
    {"a formal twice", {{"a", "x"}, {"b", "y"}, {"a", "y"}}, 1, {}, {223}},
    {"positional then the same formal named", {{nullptr, "x"}, {"a", "y"}}, 1, {}, {223}},
    {"no such formal", {{"a", "x"}, {"q", "y"}, {"v", "w"}}, 1, {"a=>x", "b=>OPEN", "c=>OPEN", "v=>w"}, {197}},
};

// All rows run against the same component and the same four signals, which shows that normalising
// a map leaves the port declarations fit for the next one.
TEST_F(Stmt, PortMapsAreNormalisedAgainstThePorts) {
  vhdl_symbol* c = component();
  for (const char* n : {"x", "y", "z"}) signal(n);
  // w has to be a bit_vector to fit port v; the other three signals are plain bits.
  signal("w", 0, bit_vector_);
  for (const port_case& k : kPortCases) {
    // Clears the reports of the previous row, since the numbers are compared as a whole.
    forget_reports();
    syntax_node* actuals = nullptr;
    for (auto [f, a] : k.actuals) {
      syntax_node* value = a ? name(symtab_lookup(user_, a, false)) : open();
      // The formal goes in as an unresolved name. Finding the port it stands for is the builder's
      // work and part of what is tested.
      actuals = node_list_append(actuals, f ? named(undefined(f), value) : positional(value));
    }
    source_position at = pos();
    syntax_node* map = build_port_map(c->component.ports, actuals, &at, k.flag);
    EXPECT_EQ(map_texts(map), k.map) << k.what;
    EXPECT_EQ(numbers(), k.reports) << k.what;
    // Every formal of an entry is bound to the port's own symbol.
    for (const syntax_node* m = map; m; m = m->next) {
      // Checks that the unresolved formal was replaced by a resolved reference. It has to be an
      // ASSERT because the next line reads name.symbol, which is only meaningful for this kind of
      // node.
      ASSERT_EQ(m->op.left->kind, NK_STATE) << k.what;
      EXPECT_EQ(symtab_lookup(c->component.scope, m->op.left->name.symbol->name, false), m->op.left->name.symbol);
    }
    node_release(map);
  }
}

// Port p<i> is tied to signal s<2999-i>, so p0 gets s2999 and p2999 gets s0. A result that kept
// the order of the associations, or paired by position, would therefore show up at once.
TEST_F(Stmt, ALargeMapNamedBackwardsComesOutInPortOrder) {
  scope_table* t = symtab_new_registered();
  syntax_node* ports = nullptr;
  syntax_node* actuals = nullptr;
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    std::string port = "p" + std::to_string(i), actual = "s" + std::to_string(count - 1 - i);
    ports = node_list_append(ports, formal(t, port.c_str(), SK_SIGNAL, MODE_IN, bit_));
    signal(actual.c_str());
  }
  // Runs from the last port to the first, so the first association written is P2999 => s0. The
  // capital P again needs a lookup that ignores case.
  for (int i = count - 1; i >= 0; --i)
    actuals = node_list_append(actuals, named(undefined(("P" + std::to_string(i)).c_str()),
                                              sig(("s" + std::to_string(count - 1 - i)).c_str())));
  source_position at = pos();
  syntax_node* map = build_port_map(ports, actuals, &at, 1);
  int i = 0;
  for (const syntax_node* m = map; m; m = m->next, ++i) {
    ASSERT_EQ(m->op.left->kind, NK_STATE);
    EXPECT_EQ(m->op.left->name.symbol, symtab_lookup(t, ("p" + std::to_string(i)).c_str(), false));
    EXPECT_EQ(text(m->op.right), "s" + std::to_string(count - 1 - i));
  }
  // Without this count a map cut short would pass, because the loop above only checks the entries
  // that are there.
  EXPECT_EQ(i, count);
  EXPECT_TRUE(numbers().empty());
  node_release(map);
  node_dispose(ports);
}

// Covers the two ways of searching an association list, one for the actual of a whole formal and
// one for everything that belongs to a formal, and then the binding of a formal to its
// declaration.
TEST_F(Stmt, AssociationLookups) {
  scope_table* t = symtab_new_registered();
  syntax_node* ports = chain({formal(t, "p", SK_SIGNAL, MODE_IN, bit_vector_), formal(t, "q", SK_SIGNAL, MODE_IN, bit_)});
  syntax_node* list = chain({named(build_indexed(undefined("p"), num(0)), sig("x")), named(undefined("q"), sig("y")),
                             named(build_indexed(undefined("P"), num(1)), sig("z"))});
  // On an association list the lookup returns the actual itself, here y, and not the arrow node
  // that holds it.
  EXPECT_EQ(text(assoc_lookup(list, "Q")), "y");
  EXPECT_EQ(assoc_lookup(list, "r"), nullptr);
  EXPECT_EQ(assoc_lookup(ports, "q"), ports->next);  // a declaration list gives the declaration
  // Gathers each entry whose formal is rooted in p, whichever element it names and in whatever
  // case: p(0) => x and P(1) => z are taken, q => y in between is skipped, and the order is kept.
  syntax_node* both = assoc_for_formal(list, "p");
  ASSERT_NE(both, nullptr);
  ASSERT_NE(both->next, nullptr);
  EXPECT_EQ(both->next->next, nullptr);
  EXPECT_EQ(text(both->op.right), "x");
  EXPECT_EQ(text(both->next->op.right), "z");
  EXPECT_NE(both, list);  // copies
  // Binding rebinds the root of an element formal to the declaration.
  EXPECT_TRUE(bind_formal(both->op.left, ports));
  // For the formal p(0) the indexed node stays and only its prefix changes, from an undefined name
  // to a reference to the declared port.
  EXPECT_EQ(both->op.left->index.prefix->kind, NK_STATE);
  EXPECT_EQ(both->op.left->index.prefix->name.symbol, ports->declaration.symbol);
  syntax_node* stray = undefined("r");
  // A formal with no matching declaration gives false and report 197, and the node is still the
  // caller's to dispose of.
  EXPECT_FALSE(bind_formal(stray, ports));
  EXPECT_EQ(numbers(), std::vector<int>{197});
  // Both lists are disposed of separately, which is only possible because the gathered entries are
  // copies.
  for (syntax_node* n : {both, list, ports, stray}) node_dispose(n);
}

// The table test compares numbers only; this one fixes the wording. With no actuals at all, a and
// v are the two ports that cause a report.
TEST_F(Stmt, PortMapReportsNameThePortAndTheMode) {
  vhdl_symbol* c = component();
  source_position at = pos();
  node_release(build_port_map(c->component.ports, nullptr, &at, 1));
  EXPECT_TRUE(printed("Port 'a' has mode IN, is unconnected and has no explicit default value."));
  EXPECT_TRUE(printed("Port 'v' has mode out has a type that is unconstrained and may not be unconnected."));
}

// Associations by element are legal as long as no element is covered twice, so the repeat check
// has to compare more than the root name.
TEST_F(Stmt, PartialFormalsOfOneRecordOrArrayAreNoRepeat) {
  scope_table* t = symtab_new_registered();
  syntax_node* formals = formal(t, "p", SK_SIGNAL, MODE_IN, bit_vector_);
  // Makes a fresh p(i) each time, because every association needs a formal node of its own.
  auto element = [&](int i) { return build_indexed(undefined("p"), num(i)); };
  // p(0) and p(1) share the root p but name different elements, so both are kept and nothing is
  // reported.
  syntax_node* list = assoc_to_named(0, chain({named(element(0), sig("x")), named(element(1), sig("y"))}), formals);
  EXPECT_NE(list, nullptr);
  EXPECT_TRUE(numbers().empty());
  node_release(list);
  // The whole formal and a part of it, or one element twice, are a repeat.
  EXPECT_EQ(assoc_to_named(0, chain({named(undefined("p"), sig("x")), named(element(1), sig("y"))}), formals), nullptr);
  EXPECT_EQ(assoc_to_named(0, chain({named(element(1), sig("x")), named(element(1), sig("y"))}), formals), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{223, 223}));
  node_dispose(formals);
}

// One formal meets two actuals, first with the leading argument 0 and then with 1. Both calls
// report 216, but only the first returns a list.
TEST_F(Stmt, TooManyActualsDropTheListOnlyWhenCollecting) {
  scope_table* t = symtab_new_registered();
  syntax_node* formals = formal(t, "p", SK_CONSTANT_PARAMETER, MODE_IN, bit_);
  syntax_node* kept = assoc_to_named(0, chain({positional(sig("x")), positional(sig("y"))}), formals);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->next, nullptr);
  // The surviving entry was positional and now carries the name of its formal, which is what the
  // conversion to named form means.
  EXPECT_EQ(text(kept->op.left), "p");
  node_release(kept);
  EXPECT_EQ(assoc_to_named(1, chain({positional(sig("x")), positional(sig("y"))}), formals), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{216, 216}));
  node_dispose(formals);
}

// Tries each formal mode against each actual mode, 25 pairs in all. A conflict must give false and
// a single 102, any other pair true and no report.
TEST_F(Stmt, ModeConflictMatrix) {
  // This order indexes both the rows and the columns of the table below. For example
  // conflict[1][0] is an OUT formal with an IN actual, which is a conflict, while conflict[0][1]
  // is the reverse pairing and is one too.
  const int16_t modes[] = {MODE_IN, MODE_OUT, MODE_INOUT, MODE_BUFFER, MODE_LINKAGE};
  // conflict[formal][actual], in the order above.
  const bool conflict[5][5] = {
      {false, true, false, false, true},  // IN
      {true, false, false, true, true},   // OUT
      {true, true, false, true, true},    // INOUT
      {true, true, true, false, true},    // BUFFER
      {false, false, false, false, false},  // LINKAGE
  };
  scope_table* t = symtab_new_registered();
  for (int f = 0; f < 5; ++f)
    for (int a = 0; a < 5; ++a) {
      forget_reports();
      // Both indices go into the port name, as in f12 for formal 1 and actual 2, so each pair gets
      // a new symbol instead of altering one used before.
      syntax_node* port = formal(t, ("f" + std::to_string(f) + std::to_string(a)).c_str(), SK_SIGNAL, modes[f], bit_);
      // The signals s0 to s4 are declared while f is 0 and found again in later rounds. This works
      // because each s<a> always has mode modes[a].
      syntax_node* actual = sig(("s" + std::to_string(a)).c_str(), modes[a]);
      source_position at = pos();
      bool ok = check_port_mode(actual, port->declaration.symbol, &at);
      EXPECT_EQ(ok, !conflict[f][a]) << token_name(modes[f]) << " <= " << token_name(modes[a]);
      EXPECT_EQ(numbers(), conflict[f][a] ? std::vector<int>{102} : std::vector<int>{});
      node_dispose(port);
      node_dispose(actual);
    }
  forget_reports();
  // A local signal, a generic formal and an expression are not tested; an
  // undeclared actual is reported.
  syntax_node* out_port = formal(t, "o", SK_SIGNAL, MODE_OUT, bit_);
  syntax_node* generic = formal(t, "g", SK_GENERIC, 0, integer_);
  syntax_node* local = sig("local");
  // Finds the signal the matrix declared with mode IN. Paired with a generic it must pass, which
  // shows that the kind of the formal matters and not just the mode of the actual.
  syntax_node* in_port = sig("s0");
  syntax_node* expression = num(1);
  syntax_node* missing = undefined("nowhere");
  source_position at = pos();
  EXPECT_TRUE(check_port_mode(local, out_port->declaration.symbol, &at));
  EXPECT_TRUE(check_port_mode(in_port, generic->declaration.symbol, &at));
  EXPECT_TRUE(check_port_mode(expression, out_port->declaration.symbol, &at));
  // The name has no declaration and so no mode to test; the result is false with 203 instead of
  // the mode report 102.
  EXPECT_FALSE(check_port_mode(missing, out_port->declaration.symbol, &at));
  EXPECT_EQ(numbers(), std::vector<int>{203});
  for (syntax_node* n : {out_port, generic, local, in_port, expression, missing}) node_dispose(n);
}

// An IN port used as the actual of the OUT formal c loses its association, after which c is
// treated like any unconnected port and appears as OPEN.
TEST_F(Stmt, ModeConflictDropsTheEntryAndNamesBoth) {
  vhdl_symbol* c = component();
  source_position at = pos();
  syntax_node* map = build_port_map(c->component.ports, chain({named(undefined("c"), sig("pin", MODE_IN))}), &at, 1);
  EXPECT_EQ(map_texts(map), (std::vector<std::string>{"a=>OPEN", "b=>OPEN", "c=>OPEN", "v=>OPEN"}));
  // The numbers follow the order of the ports and not their cause: 104 for a, 102 for c, 105 for
  // v. Port b has a default and adds nothing.
  EXPECT_EQ(numbers(), (std::vector<int>{104, 102, 105}));
  EXPECT_TRUE(printed("Mode conflict associating actual 'pin' with formal 'c'."));
  node_release(map);
}

// Generic maps differ from port maps in two visible ways: an omitted generic gets no OPEN entry
// even with the flag set, and the entries come out in reverse order.
TEST_F(Stmt, GenericMaps) {
  vhdl_symbol* c = component();
  // The value 8 goes to n by position. m is left to its default, so it neither appears in the map
  // nor causes a report.
  syntax_node* map = build_generic_map(c->component.generics, chain({positional(num(8))}), 1);
  EXPECT_EQ(map_texts(map), std::vector<std::string>{"n=>8"});
  EXPECT_TRUE(numbers().empty());
  node_release(map);
  // Entries come in front, so the last generic leads.
  map = build_generic_map(c->component.generics, chain({named(undefined("n"), num(1)), named(undefined("m"), num(2))}), 1);
  EXPECT_EQ(map_texts(map), (std::vector<std::string>{"m=>2", "n=>1"}));
  node_release(map);
  // n has no default: 103 with the flag, silence without it.
  node_release(build_generic_map(c->component.generics, chain({named(undefined("m"), open())}), 1));
  EXPECT_EQ(numbers(), std::vector<int>{103});
  forget_reports();
  node_release(build_generic_map(c->component.generics, nullptr, 0));
  EXPECT_TRUE(numbers().empty());
  // A formal written as an indexed name.
  node_release(build_generic_map(c->component.generics,
                                 chain({named(build_indexed(undefined("n"), num(0)), num(1))}), 0));
  EXPECT_EQ(numbers(), std::vector<int>{502});
}

// ---- Instances, entity aspects, specifications ------------------------------------

TEST_F(Stmt, ComponentInstanceNormalisesBothMaps) {
  vhdl_symbol* c = component();
  syntax_node* unit = build_reference(c);
  syntax_node* inst = build_instance("u1", unit, chain({positional(num(3))}),
                                     chain({positional(sig("x")), positional(sig("y"))}));
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->kind, NK_INSTANCE);
  // The two positional signals reach a and b; c and v are filled in as OPEN, so the instance
  // builder asks for the complete form of the port map.
  EXPECT_EQ(map_texts(inst->instance.port_map), (std::vector<std::string>{"a=>x", "b=>y", "c=>OPEN", "v=>OPEN"}));
  EXPECT_EQ(map_texts(inst->instance.generic_map), std::vector<std::string>{"n=>3"});
  ASSERT_NE(inst->instance.label, nullptr);
  vhdl_symbol* label = inst->instance.label->label.label;
  EXPECT_EQ(label->kind, SK_LABEL);
  // The label records which kind of statement it names, so later code can tell an instance label
  // from a loop or block label.
  EXPECT_EQ(label->label.statement_kind, NK_INSTANCE);
  EXPECT_EQ(symtab_lookup(user_, "u1", false), label);
  EXPECT_EQ(numbers(), std::vector<int>{105});
  node_dispose(inst);
  // Something that is no component.
  forget_reports();
  // A signal in the place of the unit is refused as a whole: no instance node comes back, only
  // report 101.
  EXPECT_EQ(build_instance("u2", sig("x"), nullptr, nullptr), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{101});
  EXPECT_TRUE(printed("'x' has not been declared as a Component."));
}

// Declaring a label whose name is taken gives 115 and must leave the earlier symbol alone.
// Otherwise every later use of signal x would find a label.
TEST_F(Stmt, ALabelNeverTakesOverAnotherName) {
  signal("x");
  node_dispose(build_label("x", nullptr, NK_BLOCK));
  EXPECT_EQ(numbers(), std::vector<int>{115});
  EXPECT_EQ(symtab_lookup(user_, "x", false)->kind, SK_SIGNAL);
}

// Adds design units to the fixture: entity e with the architectures first and second, entity bare
// with none, and configuration cfg, which binds e to first.
class Aspect : public Stmt {
 protected:
  void SetUp() override {
    // The base has to run first, because it prepares the user scope that the lookups below write
    // into.
    Stmt::SetUp();
    entity_ = symtab_lookup(user_, "e", true);
    entity_->kind = SK_ENTITY;
    for (const char* n : {"first", "second"}) {
      vhdl_symbol* a = symtab_lookup(user_, n, true);
      a->kind = SK_ARCHITECTURE;
      syntax_node* aspect = node_create(NK_ENTITY_ASPECT, "t.vhd", 1);
      aspect->aspect.entity = entity_;
      aspect->aspect.architecture = a;
      // Appending makes second the last entry of the list, and the tests rely on that when no
      // architecture is named.
      entity_->entity.architectures = node_list_append(entity_->entity.architectures, aspect);
    }
    bare_ = symtab_lookup(user_, "bare", true);
    bare_->kind = SK_ENTITY;
    configuration_ = symtab_lookup(user_, "cfg", true);
    configuration_->kind = SK_CONFIGURATION;
    configuration_->configuration.entity = entity_;
    configuration_->configuration.architecture = symtab_lookup(user_, "first", false);
    // The literal 7 stands in for the configuration's contents. It is easy to recognise when a
    // test asks whether they were passed on.
    configuration_->configuration.tree = num(7);
  }
  vhdl_symbol *entity_ = nullptr, *bare_ = nullptr, *configuration_ = nullptr;
};

// Checks how the entity and architecture of an aspect are chosen, first for the forms that succeed
// and then for the ones that are refused.
TEST_F(Aspect, EntityAspects) {
  syntax_node* latest = build_entity_aspect(build_reference(entity_), nullptr, SK_ENTITY);
  ASSERT_NE(latest, nullptr);
  // With no architecture named, the one added last is taken, so it is second and not first.
  EXPECT_EQ(latest->aspect.architecture, symtab_lookup(user_, "second", false));
  syntax_node* chosen = build_entity_aspect(build_reference(entity_), "FIRST", SK_ENTITY);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->aspect.architecture, symtab_lookup(user_, "first", false));
  // An entity without architectures is no error as long as none is asked for; the aspect then has
  // a null architecture, which users of it must expect.
  syntax_node* none = build_entity_aspect(build_reference(bare_), nullptr, SK_ENTITY);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->aspect.entity, bare_);
  EXPECT_EQ(none->aspect.architecture, nullptr);
  syntax_node* configured = build_entity_aspect(build_reference(configuration_), nullptr, SK_CONFIGURATION);
  ASSERT_NE(configured, nullptr);
  // The aspect refers to the entity behind the configuration, not to the configuration itself, and
  // carries the configuration's tree along in w9.
  EXPECT_EQ(configured->aspect.entity, entity_);
  EXPECT_EQ(text(configured->aspect.w9), "7");
  EXPECT_TRUE(numbers().empty());
  for (syntax_node* n : {latest, chosen, none, configured}) node_dispose(n);

  EXPECT_EQ(build_entity_aspect(build_reference(entity_), "third", SK_ENTITY), nullptr);
  EXPECT_EQ(build_entity_aspect(sig("x"), nullptr, SK_ENTITY), nullptr);
  EXPECT_EQ(build_entity_aspect(build_reference(configuration_), nullptr, SK_ENTITY), nullptr);
  // In order of the calls: 114 for an architecture that e does not have, 101 for a signal, and 163
  // for a configuration where an entity was asked for.
  EXPECT_EQ(numbers(), (std::vector<int>{114, 101, 163}));
  EXPECT_TRUE(printed("'e' has no Architecture named 'third'."));
  EXPECT_TRUE(printed("'cfg' is a Configuration and not a Entity."));
}

// An instance may name an entity aspect in place of a component. Its maps are then checked against
// the entity's own ports, so the positional x ends up at p.
TEST_F(Aspect, EntityInstanceTakesTheEntitysLists) {
  scope_table* t = symtab_new_registered();
  entity_->entity.ports = formal(t, "p", SK_SIGNAL, MODE_IN, bit_);
  syntax_node* aspect = build_entity_aspect(build_reference(entity_), nullptr, SK_ENTITY);
  syntax_node* inst = build_instance("u", aspect, nullptr, chain({positional(sig("x"))}));
  ASSERT_NE(inst, nullptr);
  // The instance holds the very node that was passed in, so disposing of the instance covers the
  // aspect as well and the test must not free it again.
  EXPECT_EQ(inst->instance.aspect, aspect);
  EXPECT_EQ(inst->instance.w5.symbol, entity_);
  EXPECT_EQ(map_texts(inst->instance.port_map), std::vector<std::string>{"p=>x"});
  node_dispose(inst);
}

// A specification binds a component's instances to an entity. The test follows the scope level
// through it, because one function opens the component's scope and another one closes it.
TEST_F(Aspect, Specifications) {
  vhdl_symbol* c = component();
  scope_table* t = symtab_new_registered();
  entity_->entity.ports = formal(t, "p", SK_SIGNAL, MODE_IN, bit_);
  syntax_node* binding = build_entity_aspect(build_reference(configuration_), nullptr, SK_CONFIGURATION);
  // The binding's port map is still positional at this point. It has to be resolved against the
  // ports of entity e, not those of the component, which is why the result reads p=>x and not
  // a=>x.
  binding->aspect.w8 = chain({positional(sig("x"))});
  int32_t level = vhdl_state().scope_level;
  syntax_node* unit = build_reference(c);
  // Makes the component's names visible while the binding is read. The level rises by one here and
  // is brought back by build_specification.
  push_component_scope(unit);
  EXPECT_EQ(vhdl_state().scope_level, level + 1);
  syntax_node* spec = build_specification(undefined("u1"), unit, binding, nullptr);
  EXPECT_EQ(vhdl_state().scope_level, level);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->specification.w5.value, SK_COMPONENT);
  EXPECT_EQ(spec->specification.w6.symbol, c);
  EXPECT_EQ(map_texts(spec->specification.w9->aspect.w8), std::vector<std::string>{"p=>x"});
  EXPECT_EQ(text(spec->specification.w10), "7");  // the configuration's own items
  node_dispose(spec);
  EXPECT_TRUE(numbers().empty());

  // These calls come without a push_component_scope before them, and the check at the end shows
  // that a refused specification leaves the level where it was.
  EXPECT_EQ(build_specification(undefined("u1"), sig("x"), nullptr, nullptr), nullptr);
  EXPECT_EQ(build_specification(nullptr, sig("x"), nullptr, nullptr), nullptr);
  EXPECT_EQ(build_specification(nullptr, undefined("nothing"), nullptr, nullptr), nullptr);
  // 101 is for a signal used as the component, 106 for the same signal when no instance names are
  // given, and 203 for a name that is not declared.
  EXPECT_EQ(numbers(), (std::vector<int>{101, 106, 203}));
  EXPECT_EQ(vhdl_state().scope_level, level);
}

// A bare reference to a procedure is turned into a call. An undeclared name gives 203, and a
// declared name that is no procedure gives 146.
TEST_F(Stmt, ProcedureCalls) {
  vhdl_symbol* p = subprogram("p", nullptr, true);
  syntax_node* call = build_procedure_call(build_reference(p));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->call.w7.value, 1);
  node_dispose(call);
  EXPECT_EQ(build_procedure_call(build_indexed(undefined("q"), num(1))), nullptr);
  EXPECT_EQ(build_procedure_call(sig("x")), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{203, 146}));
}

// ---- Waits and processes -----------------------------------------------------------

TEST_F(Stmt, WaitWithoutAListWaitsOnTheConditionsSignals) {
  // Stands for clk = (en and 1). The signals are collected from the nested operands from left to
  // right, and the literal contributes nothing.
  syntax_node* condition = binary(TK_EQ, sig("clk"), binary(NK_AND, sig("en"), num(1)));
  syntax_node* wait = build_wait(nullptr, condition);
  ASSERT_NE(wait, nullptr);
  std::vector<std::string> names;
  for (const syntax_node* n = wait->wait.sensitivity; n; n = n->next) names.push_back(text(n));
  EXPECT_EQ(names, (std::vector<std::string>{"clk", "en"}));
  node_dispose(wait);
  // A list must hold signals only.
  vhdl_symbol* v = object("v", SK_VARIABLE, bit_);
  // One variable in the list spoils all of it: the result is null although clk is a valid entry.
  EXPECT_EQ(build_wait(chain({sig("clk"), name(v)}), nullptr), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{101});
  EXPECT_TRUE(printed("'v' has not been declared as a Signal."));
}

// A process may have either a sensitivity list or one wait as its first statement. In the second
// form the signals of the wait become the sensitivity of the process.
TEST_F(Stmt, WaitPlacementInAProcess) {
  // Both lambdas build new nodes on every call, since each process takes its statements into its
  // own tree.
  auto wait_on = [&](const char* s) { return build_wait(chain({sig(s)}), nullptr); };
  auto assign = [&]() { return build_assignment(sig("y"), sig("a")); };
  struct wait_case {
    const char* what;
    bool sensitivity;
    int shape;  // 0 wait first, 1 wait second, 2 two waits
    std::vector<int> reports;
  };
  const wait_case cases[] = {
      {"wait first", false, 0, {}},
      {"list and wait", true, 0, {140}},
      {"wait not first", false, 1, {500}},
      {"two waits", false, 2, {501}},
  };
  for (const wait_case& k : cases) {
    forget_reports();
    // Shape 1 puts the assignment in front of the wait. Shapes 0 and 2 start alike, and shape 2
    // then gets its second wait appended, giving wait, assignment, wait.
    syntax_node* body = k.shape == 1 ? chain({assign(), wait_on("clk")}) : chain({wait_on("clk"), assign()});
    if (k.shape == 2) body = node_list_append(body, wait_on("rst"));
    syntax_node* process = build_process(k.sensitivity ? chain({sig("a")}) : nullptr, nullptr, body, nullptr, 0);
    EXPECT_EQ(numbers(), k.reports) << k.what;
    // Each of the reports has to refuse the process, so a node comes back exactly when the
    // expected list is empty.
    EXPECT_EQ(process != nullptr, k.reports.empty()) << k.what;
    if (!process) continue;
    EXPECT_EQ(text(process->process.sensitivity), "clk") << k.what;
    node_dispose(process);
  }
}

// A process whose only statement is an endless loop beginning with a wait behaves like its body,
// so the loop can be removed. That no longer holds once something leaves the loop.
TEST_F(Stmt, ALabelledLoopStartingWithAWaitIsTheProcessBody) {
  auto loop_with = [&](const char* label, syntax_node* tail) {
    // The label is declared before its scope is opened and the loop is built last, because
    // build_loop looks for a label that already exists when its third argument is 1.
    node_dispose(build_label(label, nullptr, NK_FOR_LOOP));
    open_label_scope();
    syntax_node* body = chain({build_wait(chain({sig("clk")}), nullptr), build_assignment(sig("y"), sig("a"))});
    if (tail) body = node_list_append(body, tail);
    return build_loop(nullptr, body, 1, nullptr);
  };
  syntax_node* process = build_process(nullptr, nullptr, loop_with("l", nullptr), nullptr, 0);
  ASSERT_NE(process, nullptr);
  // The label and loop nodes are gone and their statements hang directly from the process, which
  // puts the wait first, as the placement rule demands.
  EXPECT_EQ(process->process.body->kind, NK_WAIT);
  EXPECT_EQ(process->process.body->next->kind, TK_ASSIGN);
  EXPECT_EQ(text(process->process.sensitivity), "clk");
  EXPECT_TRUE(numbers().empty());
  node_dispose(process);
  // With an exit in it the loop stays, and its wait is no longer first.
  syntax_node* looped = loop_with("m", nullptr);
  // An exit that names the loop's label, added to its body.
  syntax_node* exit = build_exit(build_reference(looped->label.label), nullptr, 1);
  ASSERT_NE(exit, nullptr);
  looped->label.statement->loop.body = node_list_append(looped->label.statement->loop.body, exit);
  EXPECT_EQ(build_process(nullptr, nullptr, looped, nullptr, 0), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{500});
}

// Follows the parser's order of calls: set the label, begin the process, declare, close the scope,
// build, and finally attach the label. A wrong end label is reported but does not cost the
// process.
TEST_F(Stmt, ProcessLabelsAndVariables) {
  process_set_label("p");
  process_begin();
  EXPECT_EQ(vhdl_state().process_open, 1);
  vhdl_symbol* v = declare_symbol("v", SK_VARIABLE);
  v->object.type = bit_;
  syntax_node* declaration = build_declaration(v, nullptr, 0);
  scope_pop();  // the parser closes the process scope
  // The end label q does not match p, which gives 134 while the process is still returned.
  syntax_node* process = build_process(chain({sig("a")}), declaration, build_assignment(sig("y"), sig("a")), "q", 0);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{134});
  EXPECT_TRUE(printed("The label at end of the Process does not match Process label."));
  EXPECT_EQ(vhdl_state().process_open, 0);
  EXPECT_EQ(v->object.mode_flavour, FLAVOUR_PROCESS_VARIABLE);
  // The variable's declaration is now the first entry of the body, ahead of the assignment, so
  // code that walks the body will meet declarations there.
  EXPECT_EQ(process->process.body->kind, NK_DECLARATION);
  EXPECT_EQ(process->process.body->next->kind, TK_ASSIGN);
  // Until process_end_label runs, the process carries a generated label starting with an
  // underscore, even though p was announced at the start.
  vhdl_symbol* anonymous = process->process.name->label.label;
  EXPECT_EQ(anonymous->name[0], '_');
  EXPECT_EQ(anonymous->label.statement_kind, NK_PROCESS);
  process = process_end_label(process, "p");
  EXPECT_EQ(process->process.name->label.label, symtab_lookup(user_, "p", false));
  // The label has also received a scope, so the names declared inside the process can be reached
  // through it later.
  EXPECT_NE(symtab_lookup(user_, "p", false)->label.scope, nullptr);
  node_dispose(process);
  // A sensitivity entry that is not a signal.
  forget_reports();
  EXPECT_EQ(build_process(chain({num(1)}), nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{101});
  // A label on an instance cannot happen.
  syntax_node* inst = build_reference(component());
  // run_end_text runs code that is expected to end the run and returns what was printed, so the
  // failure can be checked without ending the test program.
  EXPECT_NE(run_end_text([&] { process_end_label(inst, "p"); }).find("How can this happen"), std::string::npos);
  node_dispose(inst);
}

// A passive process may not assign signals. The first one assigns y and is refused with 139; the
// second only assigns a variable and comes back as the same node.
TEST_F(Stmt, PassiveProcess) {
  syntax_node* assigning = build_process(nullptr, nullptr, build_assignment(sig("y"), sig("a")), nullptr, 0);
  EXPECT_EQ(check_passive_process(assigning), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{139});
  vhdl_symbol* v = object("v", SK_VARIABLE, bit_);
  syntax_node* quiet = build_process(nullptr, nullptr, build_assignment(name(v), sig("a")), nullptr, 0);
  EXPECT_EQ(check_passive_process(quiet), quiet);
  // Still the one number from the first process, so the second check added no report.
  EXPECT_EQ(numbers(), std::vector<int>{139});
  node_dispose(quiet);
}

// ---- Loops, exits and returns ----------------------------------------------------------

TEST_F(Stmt, ForLoopWithItsLabel) {
  int32_t level = vhdl_state().scope_level;
  node_dispose(build_label("l", nullptr, NK_FOR_LOOP));
  // Opens the scope that holds the loop parameter, and build_loop closes it. Between the two calls
  // i is visible to the statements of the body. The second argument 1 makes it a loop parameter; 0
  // makes a generate parameter.
  syntax_node* parameter = build_loop_parameter("i", 1, build_range(num(0), KW_TO, num(3)));
  EXPECT_EQ(vhdl_state().scope_level, level + 1);
  vhdl_symbol* i = scope_lookup("i");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->kind, SK_LOOP_PARAMETER);
  EXPECT_EQ(i->object.storage, SK_CONSTANT);
  // Both bounds are literals, so nothing ties the range to a declared type and the parameter stays
  // a universal integer.
  EXPECT_EQ(i->object.type, vhdl_state().universal_integer);
  syntax_node* exit = build_exit(nullptr, nullptr, 1);
  syntax_node* next = build_next(build_reference(symtab_lookup(user_, "l", false)), nullptr);
  syntax_node* loop = build_loop(parameter, chain({exit, next}), 1, "m");
  EXPECT_EQ(vhdl_state().scope_level, level);
  EXPECT_EQ(numbers(), std::vector<int>{134});
  // With a label the result is a label node wrapped around the loop, so the loop itself has to be
  // fetched from label.statement.
  ASSERT_EQ(loop->kind, SK_LABEL);
  vhdl_symbol* l = loop->label.label;
  EXPECT_EQ(l, symtab_lookup(user_, "l", false));
  syntax_node* for_loop = loop->label.statement;
  ASSERT_EQ(for_loop->kind, NK_FOR_LOOP);
  EXPECT_EQ(for_loop->loop.parameter->name.symbol, i);
  EXPECT_EQ(for_loop->loop.range->kind, NK_RANGE);
  syntax_node* leave = for_loop->loop.body;
  // The exit was built without a label, yet it points to l, the innermost loop. Exit and next
  // share one node layout and differ in w7: 0 for the exit, 1 for the next.
  EXPECT_EQ(leave->leave.label.symbol, l);
  EXPECT_EQ(leave->leave.w7.value, 0);
  EXPECT_EQ(leave->leave.w8.value, 1);
  EXPECT_EQ(leave->next->leave.label.symbol, l);
  EXPECT_EQ(leave->next->leave.w7.value, 1);
  node_dispose(loop);
  // A range of a typed bound takes that type.
  node_dispose(build_label(nullptr, nullptr, NK_FOR_LOOP));
  // The literal 0 has no type of its own to give, so the type comes from the other bound, the
  // integer signal n.
  syntax_node* typed = build_loop_parameter("j", 0, build_range(num(0), KW_TO, sig("n", 0, integer_)));
  EXPECT_EQ(scope_lookup("j")->kind, SK_GENERATE_PARAMETER);
  EXPECT_EQ(scope_lookup("j")->object.type, integer_);
  node_dispose(build_loop(typed, nullptr, 1, nullptr));
}

// With 0 as the third argument no label is looked for and the loop is returned bare. A condition
// makes it a WHILE loop, no condition a plain one.
TEST_F(Stmt, WhileAndPlainLoops) {
  syntax_node* plain = build_loop(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(plain->kind, NK_PLAIN_LOOP);
  syntax_node* loop = build_loop(sig("go"), nullptr, 0, nullptr);
  EXPECT_EQ(loop->kind, NK_WHILE_LOOP);
  EXPECT_EQ(text(loop->loop.condition), "go");
  node_dispose(plain);
  node_dispose(loop);
  // An arrow in the first argument means a FOR loop with its parameter on the left. A literal
  // there is not a name, and that ends the run instead of giving a report.
  syntax_node* bad = named(num(1), build_range(num(0), KW_TO, num(1)));
  EXPECT_NE(run_end_text([&] { build_loop(bad, nullptr, 0, nullptr); }).find("Ilegal loop counter"), std::string::npos);
  node_dispose(bad);
  // Asking for a labelled loop when none has been declared ends the run too, so callers must
  // declare the label first.
  EXPECT_NE(run_end_text([&] { build_loop(nullptr, nullptr, 1, nullptr); }).find("LOOP default ALabel not found"),
            std::string::npos);
}

TEST_F(Stmt, ExitsAndNextsNeedLoops) {
  EXPECT_EQ(build_exit(nullptr, sig("c"), 1), nullptr);
  node_dispose(build_label("b", nullptr, NK_BLOCK));
  EXPECT_EQ(build_exit(build_reference(symtab_lookup(user_, "b", false)), nullptr, 1), nullptr);
  EXPECT_EQ(build_next(build_reference(symtab_lookup(user_, "b", false)), nullptr), nullptr);
  // 135 is for an exit outside of any loop, while 136 and 137 are for an exit and a next that name
  // a label which belongs to a block.
  EXPECT_EQ(numbers(), (std::vector<int>{135, 136, 137}));
  EXPECT_TRUE(printed("An Exit statement must be within a loop statement."));
  // NEXT without a label goes to "_next".
  syntax_node* next = build_next(nullptr, sig("c"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(std::string(next->leave.label.symbol->name), "_next");
  EXPECT_EQ(text(next->leave.condition), "c");
  node_dispose(next);
}

// Inside a process an exit does find a label to leave, that of the process, so the mistake only
// comes to light when build_process examines the finished body.
TEST_F(Stmt, ExitsAndNextsOutsideLoopsRefuseTheProcess) {
  process_set_label("p");
  process_begin();
  syntax_node* exit = build_exit(nullptr, nullptr, 1);  // finds the process label
  ASSERT_NE(exit, nullptr);
  syntax_node* next = build_next(nullptr, nullptr);
  scope_pop();
  EXPECT_EQ(build_process(nullptr, nullptr, chain({exit, next}), nullptr, 0), nullptr);
  // 135 belongs to the exit and 178 to the next, both reported in a single pass over the body.
  EXPECT_EQ(numbers(), (std::vector<int>{135, 178}));
}

TEST_F(Stmt, Returns) {
  EXPECT_EQ(build_return(num(1)), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{138});
  EXPECT_TRUE(printed("A Return statement must be within a Function or Procedure."));
  forget_reports();

  // Leaves the function's scope open so that the returns below find themselves inside it; the
  // scope_pop further down closes it again.
  syntax_node* f = define_routine("f", nullptr, mark(bit_), 0, 1);
  EXPECT_EQ(build_return(nullptr), nullptr);
  syntax_node* r = build_return(sig("a"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NK_RETURN);
  // A return with a value becomes two statements: an assignment to the result, named $f after the
  // function, and a jump to the label at its end, _LABEL:f.
  EXPECT_EQ(text(r->assign.target), "$f");
  EXPECT_EQ(text(r->assign.value), "a");
  ASSERT_NE(r->next, nullptr);
  EXPECT_EQ(r->next->kind, NK_LEAVE);
  EXPECT_EQ(std::string(r->next->leave.label.symbol->name), "_LABEL:f");
  EXPECT_EQ(r->next->leave.w7.value, 0);
  EXPECT_EQ(r->next->leave.w8.value, 0);
  node_dispose(r);
  scope_pop();
  node_dispose(f);

  syntax_node* p = define_routine("p", nullptr, nullptr, 0, 0);
  // A procedure returns no value, so the expression is refused with 109, the counterpart of 110
  // for a function's return without one.
  EXPECT_EQ(build_return(num(1)), nullptr);
  syntax_node* plain = build_return(nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind, NK_LEAVE);
  EXPECT_EQ(plain->next, nullptr);
  // A return in a process, outside any subprogram of it.
  syntax_node* process = build_process(nullptr, nullptr, plain, nullptr, 0);
  EXPECT_EQ(process, nullptr);
  scope_pop();
  node_dispose(p);
  EXPECT_EQ(numbers(), (std::vector<int>{110, 109, 177}));
}

// Names are compared without regard to case, and a missing end name is accepted because VHDL makes
// it optional. Only a differing name gives 116.
TEST_F(Stmt, EndNames) {
  check_end_name(save_string("adder"), save_string("ADDER"), SK_ENTITY);
  check_end_name(save_string("adder"), nullptr, SK_ENTITY);
  EXPECT_TRUE(numbers().empty());
  check_end_name(save_string("adder"), save_string("other"), SK_ENTITY);
  EXPECT_EQ(numbers(), std::vector<int>{116});
  EXPECT_TRUE(printed("Name at end of Entity does not match Entity name."));
}

// ---- Blocks and generate statements ---------------------------------------------------

TEST_F(Stmt, GuardedBlock) {
  int32_t level = vhdl_state().scope_level;
  syntax_node* guard = sig("en");
  block_begin("b", guard);
  vhdl_symbol* g = symtab_lookup(scope_current(), "guard", false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, SK_SIGNAL);
  EXPECT_EQ(g->object.mode_flavour, FLAVOUR_GUARD);
  // The implied signal is boolean even though the expression passed in is a bit, so its type does
  // not come from the expression.
  EXPECT_EQ(g->object.type, boolean_);
  scope_table* t = symtab_new_registered();
  syntax_node* ports = formal(t, "p", SK_SIGNAL, MODE_IN, bit_);
  // The end label c differs from b and gives 134, but the block is still built.
  syntax_node* block = build_block("b", "c", nullptr, nullptr, ports, chain({positional(sig("x"))}), nullptr, nullptr, guard);
  EXPECT_EQ(vhdl_state().scope_level, level);
  EXPECT_EQ(numbers(), std::vector<int>{134});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->kind, NK_BLOCK);
  EXPECT_EQ(block->block.label->name.symbol, symtab_lookup(user_, "b", false));
  ASSERT_NE(block->block.map, nullptr);
  EXPECT_EQ(block->block.map->block_map.port_list, ports);
  EXPECT_EQ(map_texts(block->block.map->block_map.port_map), std::vector<std::string>{"p=>x"});
  ASSERT_NE(block->block.guard, nullptr);
  // The block must refer to the symbol declared by block_begin and not to a second one, since
  // assignments inside the block are tied to it by name.
  EXPECT_EQ(block->block.guard->guard.signal, g);
  EXPECT_EQ(block->block.guard->guard.expression, guard);
  node_dispose(block);
}

// Changes one symbol step by step, so each call passes the check that stopped the one before it
// and fails at the next.
TEST_F(Stmt, GuardedAssignments) {
  // No guard, a guard that is not a signal, one that is not boolean.
  EXPECT_EQ(build_conditional_assignment(sig("y"), KW_GUARDED, nullptr, sig("a"), nullptr), nullptr);
  object("guard", SK_VARIABLE, boolean_);
  EXPECT_EQ(build_conditional_assignment(sig("y"), KW_GUARDED, nullptr, sig("a"), nullptr), nullptr);
  // Alters the symbol in place, because the name guard is already taken in this scope and cannot
  // be declared a second time.
  symtab_lookup(user_, "guard", false)->kind = SK_SIGNAL;
  symtab_lookup(user_, "guard", false)->object.type = bit_;
  EXPECT_EQ(build_conditional_assignment(sig("y"), KW_GUARDED, nullptr, sig("a"), nullptr), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{142, 143, 144}));
  // A proper guard makes it an if statement, which is refused.
  symtab_lookup(user_, "guard", false)->object.type = boolean_;
  std::string printed_text = run_end_text([&] {
    build_conditional_assignment(sig("y"), KW_GUARDED, nullptr, sig("a"), nullptr);
  });
  EXPECT_NE(printed_text.find("VHDL to Edif converter accepts structural VHDL style only"), std::string::npos);
}

// A concurrent assignment is expressed as a process with the assignment as its whole body, so
// later stages need only deal with processes.
TEST_F(Stmt, ConcurrentAssignmentBecomesAProcess) {
  syntax_node* process = build_conditional_assignment(sig("y"), 0, nullptr, binary(NK_AND, sig("a"), sig("b")), nullptr);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->kind, NK_PROCESS);
  EXPECT_EQ(process->process.postponed.value, 2);
  // No sensitivity list is filled in, although the signals read, a and b, are known from the
  // expression.
  EXPECT_EQ(process->process.sensitivity, nullptr);
  ASSERT_EQ(process->process.body->kind, TK_ASSIGN);
  EXPECT_EQ(process->process.body->next, nullptr);
  // Puts the statement's own label on the process after it has been built, in the same way as
  // process_end_label does for written processes.
  process = wrap_concurrent("drive", process);
  EXPECT_EQ(process->process.name->label.label, symtab_lookup(user_, "drive", false));
  node_dispose(process);
  EXPECT_TRUE(numbers().empty());
  // NULL, a target that is no signal, an unguarded assignment to a guarded
  // signal.
  EXPECT_EQ(build_conditional_assignment(sig("y"), 0, nullptr, build_literal("", nullptr, "null"), nullptr), nullptr);
  vhdl_symbol* v = object("v", SK_VARIABLE, bit_);
  EXPECT_EQ(build_conditional_assignment(name(v), 0, nullptr, sig("a"), nullptr), nullptr);
  syntax_node* bus = sig("bus_line");
  // Marks the shared symbol, not the reference node, as a bus. Assigning such a signal without
  // GUARDED is what gives 145.
  bus->name.symbol->object.signal_kind = KW_BUS;
  EXPECT_EQ(build_conditional_assignment(bus, 0, nullptr, sig("a"), nullptr), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{141, 185, 145}));
}

// A FOR GENERATE reuses the loop builders but has its own ending: end_generate adds the
// statements, closes the scope and attaches the label.
TEST_F(Stmt, ForGenerate) {
  int32_t level = vhdl_state().scope_level;
  node_dispose(build_label("g", nullptr, NK_FOR_LOOP));
  syntax_node* generate = build_loop(build_loop_parameter("i", 0, build_range(num(0), KW_TO, num(3))), nullptr, 0, nullptr);
  // Unlike a labelled loop, build_loop leaves the scope open here, because the statements that use
  // i are only built afterwards.
  EXPECT_EQ(vhdl_state().scope_level, level + 1);
  // Has to be taken before end_generate closes the scope; it is compared below with the table kept
  // in the label.
  scope_table* scope = scope_current();
  syntax_node* statement = build_conditional_assignment(sig("y"), 0, nullptr, sig("a"), nullptr);
  // The fourth argument is the name written at the end and the fifth the real label. As h is not
  // g, 134 is reported and the generate statement survives.
  generate = end_generate(generate, nullptr, statement, "h", "g");
  EXPECT_EQ(vhdl_state().scope_level, level);
  EXPECT_EQ(numbers(), std::vector<int>{134});
  EXPECT_TRUE(printed("The label at end of the Generate does not match Generate label."));
  ASSERT_NE(generate, nullptr);
  EXPECT_EQ(generate->kind, NK_FOR_LOOP);
  EXPECT_EQ(generate->loop.body, statement);
  vhdl_symbol* g = symtab_lookup(user_, "g", false);
  EXPECT_EQ(generate->loop.label.symbol, g);
  EXPECT_EQ(g->label.scope, scope);
  node_dispose(generate);
}

// ---- What this build refuses ----------------------------------------------------------

TEST_F(Stmt, NonStructuralStatementsEndTheRun) {
  struct refusal {
    const char* what;
    // The results are dropped because the call is expected to end the run before it returns
    // anything.
    std::function<void(syntax_node*)> build;  // given the node that carries the position
  };
  const refusal refusals[] = {
      {"if", [&](syntax_node* at) { build_if(at, build_assignment(sig("y"), sig("a")), nullptr, nullptr); }},
      {"case", [&](syntax_node* at) { build_case(at, build_when(num(0), nullptr), 0); }},
      {"conditional", [&](syntax_node* at) {
         build_conditional_assignment(at, 0, build_when(sig("s"), sig("a")), sig("b"), nullptr);
       }},
      {"final condition", [&](syntax_node* at) { build_conditional_assignment(at, 0, nullptr, sig("b"), sig("s")); }},
      {"selected", [&](syntax_node* at) { build_selected_assignment(at, sig("y"), 0, build_when(num(0), sig("a"))); }},
  };
  for (const refusal& r : refusals) {
    forget_reports();
    syntax_node* at = sig("s");
    // A line set only on this node proves that the message takes its position from it and not from
    // one of the other operands.
    at->line = 41;
    std::string out = run_end_text([&] { r.build(at); });
    EXPECT_TRUE(refused_at(out, 41)) << r.what << "\n" << out;
    EXPECT_EQ(numbers(), std::vector<int>{199}) << r.what;
  }
}

// Each fixture is VHDL that `ghdl -s --std=93` accepts (its verdict stands
// beside it) written in a style this build refuses. A real parse ends with
// exactly one 199 at the line of the refused construct: the condition, the
// case expression, the if-generate's condition, the conditional
// assignment's target, the selector.
struct style_fixture {
  const char* stem;
  int refusal_line;
};
const style_fixture kStyleFixtures[] = {
    {"style_if", 10}, {"style_case", 10}, {"style_if_generate", 9}, {"style_when_else", 8}, {"style_with_select", 8},
};

// Prepares the state a whole design file expects, as opposed to the Stmt fixture, which works
// inside an open user scope.
class StyleFixtures : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    scope_pop();  // a design file starts at the library level
    vhdl_symbol* work = symtab_lookup(library_, "work", true);
    work->kind = SK_LIBRARY;
    // The work library needs a table for its units before parsing starts, and it has to be the
    // current library so that the parsed units have a place to go.
    work->library.units = symtab_new_registered();
    vhdl_state().current_library = work;
    yyparse_set_mode(parse_mode::build);
  }
  void TearDown() override {
    // The run is cut off in the middle of a file, so the lexer still has it open; it is closed
    // before the base fixture is taken down.
    yylex_close_all();
    Standard::TearDown();
  }
};

TEST_F(StyleFixtures, EndWithTheRefusalAtTheirLine) {
  for (const style_fixture& f : kStyleFixtures) {
    std::string path = std::string(TEST_DIR) + "/fixtures/" + f.stem;
    // The verdict file holds the command on its first line and the result on its second. The
    // command is read only to get past it, and a missing file leaves the status empty, which fails
    // the check.
    std::ifstream verdict(path + ".ghdl");
    std::string command, status;
    std::getline(verdict, command);
    std::getline(verdict, status);
    EXPECT_EQ(status, "exit 0") << f.stem;
    // A refused parse stops with scopes and state half built, so everything is set up anew for
    // each file. The SetUp here also leaves the fixture ready for the TearDown that the test
    // framework runs at the end.
    vhdl_state_release();
    TearDown();
    SetUp();
    std::string out = run_end_text([&] {
      // Only opens the file as the lexer's input; the parser then reads it from there. The full
      // path is passed because it reappears in the message checked below.
      yylex_push_file((path + ".vhd").c_str());
      yyparse();
    });
    std::string expected = path + ".vhd line " + std::to_string(f.refusal_line) +
                           " # 199: VHDL to Edif converter accepts structural VHDL style only";
    EXPECT_TRUE(printed(expected.c_str())) << f.stem << "\n" << out;
    // The text above could be found even with other reports around it; the list of numbers shows
    // that the refusal was the only one.
    EXPECT_EQ(numbers(), std::vector<int>{199}) << f.stem << "\n" << out;
  }
}

}  // namespace
