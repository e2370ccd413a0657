// The selections that become multiplexer and table calls, built through the
// builder API (whole runs refuse if and case statements): which if/else and
// case statements are recognised, the calls they become, the ROM model a
// static table leaves (its function against the case table on every
// address), and the gates that small constant tables indexed by bits are.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elaborate/Eval_c.h"
#include "elaborate/Muxrom_c.h"
#include "elaborate/infer_c.h"
#include "frame/ST.h"
#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"
#include "frame/VirtualFile.h"
#include "network_kit.h"
#include "oppack_fixture.h"
#include "vhdl/Build_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

// Builds if and case statements over a few declared signals, passes them to recognise_selections
// and compares the outcome as short texts. Further tests take the recognised calls on through
// main_eval to operator instances, read the ROM model back as a network, and evaluate the gates
// that replace small constant tables. Multiplexer inference is a global setting, switched on for
// each test and off afterwards.
class Selections : public oppackfix::Packages {
 protected:
  void SetUp() override {
    Packages::SetUp();
    vhdl_front_state& s = vhdl_state();
    for (int w : {1, 2, 3, 4}) {
      // The array index is the width, so types_[4] is a four-bit vector. Entry 0 stays null, and
      // constant() can be used only with widths 1 to 4.
      types_[w] = make_constrained_array(w - 1, KW_DOWNTO, 0, nullptr, s.bit_vector_type, s.bit_type, nullptr);
    }
    // The widths matter to the tests: y and z have four bits, y3 three and y2 two, which places
    // targets on both sides of the width from which an if becomes a call. The signal c selects
    // among four values and s is a single bit.
    for (const char* n : {"a", "b", "y", "z"}) signals_[n] = signal(n, types_[4], 4);
    signals_["c"] = signal("c", types_[2], 2);
    signals_["y3"] = signal("y3", types_[3], 3);
    signals_["y2"] = signal("y2", types_[2], 2);
    signals_["s"] = signal("s", s.bit_type, 1);
    // 16 down to 0 makes 17 bits, for the selector that is too wide to be recognised.
    wide_ = make_constrained_array(16, KW_DOWNTO, 0, nullptr, s.bit_vector_type, s.bit_type, nullptr);
    signals_["c17"] = signal("c17", wide_, 17);
    set_mux_inference(1);
  }
  void TearDown() override {
    // The switch is global and would otherwise stay on for tests outside this fixture.
    set_mux_inference(0);
    Packages::TearDown();
  }
  vhdl_symbol* signal(const char* name, vhdl_symbol* type, int width) {
    vhdl_symbol* x = scope_declare(name);
    x->kind = SK_SIGNAL;
    x->object.type = type;
    x->object.low_bit = 0;
    x->object.high_bit = width - 1;
    return x;
  }
  // With at, a misspelt signal name throws instead of adding a null symbol to the map. Each call
  // makes a new node, so one signal can stand in several places of a tree.
  syntax_node* name(const char* n) { return build_name(signals_.at(n)); }
  syntax_node* constant(int32_t value, int width) { return typed_constant(value, types_[width], nullptr); }
  syntax_node* assign(const char* target, syntax_node* value) { return build_assignment(name(target), value); }
  static syntax_node* list(std::vector<syntax_node*> nodes) {
    // The condition k + 1 < size holds for no k when the vector is empty, where size - 1 would
    // wrap around. Each node's next is overwritten except the last one's, so an element must be a
    // single node and not a list.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) nodes[k]->next = nodes[k + 1];
    return nodes.empty() ? nullptr : nodes[0];
  }
  static syntax_node* if_node(syntax_node* condition, syntax_node* then_part, syntax_node* else_part) {
    syntax_node* n = node_create(NK_IF, "t.vhd", 1);
    n->if_statement.w5 = condition;
    n->if_statement.w6 = then_part;
    n->if_statement.w7 = else_part;
    return n;
  }
  static syntax_node* when(syntax_node* choices, syntax_node* statements) {
    syntax_node* n = node_create(NK_WHEN, "t.vhd", 1);
    n->when.choices = choices;
    n->when.statements = statements;
    return n;
  }
  syntax_node* case_node(syntax_node* alternatives, const char* selector = "c") {
    syntax_node* n = node_create(NK_CASE, "t.vhd", 1);
    // The names of w5 and w6 say little: w5 is the selector and w6 the list of when alternatives.
    n->case_statement.w5 = name(selector);
    n->case_statement.w6 = alternatives;
    return n;
  }
  static syntax_node* range(syntax_node* left, syntax_node* right) {
    syntax_node* r = node_create(NK_RANGE, "t.vhd", 1);
    r->range.left = left;
    // Ranges made here ascend, so the left value must be the lower one.
    r->range.direction = KW_TO;
    r->range.right = right;
    return r;
  }
  // The statements as short texts: "x := f(args)" for calls of the
  // unsigned package, "if" for an if statement, "case", else the kind.
  static std::string text(const syntax_node* l) {
    std::string out;
    for (; l; l = l->next) {
      if (!out.empty()) out += "; ";
      if (l->kind == NK_IF) {
        out += "if";
      } else if (l->kind == NK_CASE) {
        out += "case";
      } else if (l->kind == TK_ASSIGN) {
        const syntax_node* t = l->assign.target;
        out += t->name.symbol->name;
        // A name for the whole object has a negative low_bit and is printed bare; a selected bit
        // gets its number, as in y(0).
        if (t->name.low_bit >= 0) out += "(" + std::to_string(t->name.low_bit) + ")";
        out += " := ";
        const syntax_node* v = l->assign.value;
        if (v->kind == NK_FCALL) {
          out += plain_symbol_name(v->call.callee->name) + "(";
          for (const syntax_node* a = v->call.arguments; a; a = a->next) {
            if (a != v->call.arguments) out += ",";
            // An argument made of several chained elements is printed as "?", so a test that cares
            // about its content has to walk the chain itself.
            out += a->bits                 ? "?"
                   : a->kind == NK_STATE ? std::string(a->name.symbol->name)
                   : a->kind == NK_CONSTANT && !a->bits ? std::to_string(a->constant.value)
                                                        : "?";
          }
          out += ")";
        } else {
          out += v->kind == NK_STATE ? std::string(v->name.symbol->name) : "?";
        }
      } else {
        // Any other statement shows up by its kind number, so an unexpected result gives a
        // readable mismatch.
        out += "kind " + std::to_string(l->kind);
      }
    }
    return out;
  }
  vhdl_symbol* types_[5] = {};
  vhdl_symbol* wide_ = nullptr;
  std::map<std::string, vhdl_symbol*> signals_;
};

// The first argument of mux is the target's highest bit, 3 for y and 2 for y3; then come the value
// for true, the value for false and the condition. The cases that stay show the limits: a two-bit
// target, equal values, different targets, or a branch that does not end in the assignment.
TEST_F(Selections, IfElseOfOneWideTargetBecomesAMultiplexerCall) {
  struct Case {
    const char* what;
    std::function<syntax_node*()> make;
    std::string expected;
  } cases[] = {
      {"y := a else y := b", [&] { return if_node(name("s"), assign("y", name("a")), assign("y", name("b"))); },
       "y := mux(3,a,b,s)"},
      {"three bits are enough", [&] { return if_node(name("s"), assign("y3", name("a")), assign("y3", name("b"))); },
       "y3 := mux(2,a,b,s)"},
      {"two bits stay", [&] { return if_node(name("s"), assign("y2", name("c")), assign("y2", constant(1, 2))); },
       "if"},
      {"equal values stay", [&] { return if_node(name("s"), assign("y", name("a")), assign("y", name("a"))); },
       "if"},
      {"different targets stay", [&] { return if_node(name("s"), assign("y", name("a")), assign("z", name("b"))); },
       "if"},
      {"a branch without an assignment last stays",
       [&] { return if_node(name("s"), assign("y", name("a")), nullptr); }, "if"},
      {"other statements stay under the condition before it",
       [&] {
         // Only the last assignment of each branch goes into the call. The assignment to z must
         // still depend on s, so it stays in an if ahead of the call.
         return if_node(name("s"), list({assign("z", name("b")), assign("y", name("a"))}), assign("y", name("b")));
       },
       "if; y := mux(3,a,b,s)"},
      {"a branch that writes what the selection reads stays",
       [&] {
         // Here the if left over would assign a before the call reads a, so the statement is not
         // split.
         return if_node(name("s"), list({assign("a", name("b")), assign("y", name("a"))}), assign("y", name("b")));
       },
       "if"},
  };
  for (Case& c : cases) {
    bool calls = false;
    // The tree goes straight in and only the result is released, so the recogniser takes over its
    // argument.
    syntax_node* out = recognise_selections(c.make(), &calls);
    EXPECT_EQ(text(out), c.expected) << c.what;
    // The flag must be set exactly when a call was made, and that includes the mixed result of an
    // if followed by a call.
    EXPECT_EQ(calls, c.expected != "if") << c.what;
    // Declining a statement is an ordinary outcome and must not print a message.
    EXPECT_EQ(msg_report_count(), 0) << c.what << sink_.text;
    node_release(out);
  }
  // The if statement left before the call keeps only the other statements.
  syntax_node* out = recognise_selections(
      if_node(name("s"), list({assign("z", name("b")), assign("y", name("a"))}), assign("y", name("b"))), nullptr);
  ASSERT_EQ(out->kind, NK_IF);
  EXPECT_EQ(text(out->if_statement.w6), "z := b");
  // The else branch held nothing but the assignment that moved into the call, so it is now empty.
  EXPECT_EQ(out->if_statement.w7, nullptr);
  node_release(out);
  // Without multiplexer inference nothing is recognised.
  set_mux_inference(0);
  out = recognise_selections(if_node(name("s"), assign("y", name("a")), assign("y", name("b"))), nullptr);
  EXPECT_EQ(text(out), "if");
  node_release(out);
}

// The operator instances under the statements (inlined calls sit in
// labelled statement lists).
void instances(syntax_node* l, std::vector<const syntax_node*>& out) {
  // Results keep the order of the statements. Only labels are entered, so an instance under an if
  // or a case would be missing from the count.
  for (; l; l = l->next) {
    if (l->kind == NK_1081) out.push_back(l);
    if (l->kind == SK_LABEL) instances(l->label.statement, out);
  }
}

int length(const syntax_node* l) {
  int n = 0;
  for (; l; l = l->next) ++n;
  return n;
}

// Takes each recognised selection one step further: main_eval expands the call, and the operands
// of the instances it leaves are counted. A four-bit mux is a single instance with four bits on
// each side, muw gives one instance for each bit of y with four data values and two selector bits,
// and the rom is a single instance with two address bits and four results.
TEST_F(Selections, TheCallsElaborateIntoMultiplexerInstances) {
  struct Case {
    const char* what;
    std::function<syntax_node*()> make;
    std::string code;
    int count, a, b, control, results;  // instances; lengths of A, B, control, results
    std::string model;                   // of each instance ("rom": the table's)
  } cases[] = {
      {"mux", [&] { return if_node(name("s"), assign("y", name("a")), assign("y", name("b"))); }, "_MUX_U", 1, 4,
       4, 1, 4, "_MUX_U_3"},
      {"muw per bit",
       [&] {
         return case_node(list({when(constant(0, 2), assign("y", name("a"))),
                                when(constant(1, 2), assign("y", name("b"))),
                                when(constant(2, 2), assign("y", constant(5, 4))),
                                when(constant(3, 2), assign("y", name("a")))}));
       },
       "_MUW_U", 4, 4, 2, 0, 1, "_MUW_U_3_1"},
      {"rom",
       [&] {
         return case_node(list({when(constant(0, 2), assign("y", constant(9, 4))),
                                when(constant(1, 2), assign("y", constant(4, 4))),
                                when(constant(2, 2), assign("y", constant(14, 4))),
                                when(constant(3, 2), assign("y", constant(1, 4)))}));
       },
       "_ROM_U", 1, 2, 0, 0, 4, "rom"},
  };
  // The recogniser enters the ROM's model in this table under the model's name, so it must exist
  // before the first case. free_operator_models at the end is its counterpart.
  env_->string_table = hash_table_create(compare_string_keys, hash_string_key);
  for (Case& c : cases) {
    syntax_node* statements = recognise_selections(c.make(), nullptr);
    syntax_node* out = nullptr;
    // An error that ends the run arrives as this exception. Catching it puts the collected
    // messages into the failure; out stays null, and the instance count below fails too.
    try {
      out = main_eval(statements, 0);
    } catch (const ELongJmpException&) {
      ADD_FAILURE() << c.what << ": " << sink_.text;
    }
    std::vector<const syntax_node*> found;
    instances(out, found);
    EXPECT_EQ(int(found.size()), c.count) << c.what;
    for (const syntax_node* n : found) {
      EXPECT_EQ(std::string(n->w1081.w10), c.code) << c.what;
      EXPECT_EQ(length(n->w1081.w5), c.a) << c.what;
      EXPECT_EQ(length(n->w1081.w6), c.b) << c.what;
      EXPECT_EQ(length(n->w1081.w9), c.control) << c.what;
      EXPECT_EQ(length(n->w1081.w8), c.results) << c.what;
      // The generic model the instance names: the table's is the one the
      // recogniser entered.
      std::string model = c.code + parameter_suffix(operator_size_text(n).c_str());
      // The ROM's name ends in the number of its table. The latest count is the right one only
      // because no other table has been made since this case was recognised.
      EXPECT_EQ(model, c.model == "rom" ? "_ROM_U_3_1_" + std::to_string(rom_table_count()) : c.model) << c.what;
      if (c.model == "rom") {
        EXPECT_TRUE(hash_table_contains(env_->string_table, model.c_str())) << model;
      }
    }
    node_release(out);
    // Mode 0 leaves the input alone as well, so the statements are released separately from the
    // result.
    node_release(statements);
  }
  free_operator_models(env_);
}

// The ROM model's function (its text read as a network) at every address.
std::vector<uint32_t> rom_words(const std::string& model, int address_bits, int data_bits) {
  network_record* net = kit::read_blif(model);
  std::vector<std::string> inputs;
  // The order of the names fixes the order of the truth table: with Sel<0> first, address bit i is
  // bit i of the table index.
  for (int i = 0; i < address_bits; ++i) inputs.push_back("Sel<" + std::to_string(i) + ">");
  kit::TruthTables t = kit::truth_tables(net, inputs);
  // The truth tables are still read after this, so they must not refer to the network.
  network_free(net);
  std::vector<uint32_t> words(std::size_t(1) << address_bits, 0);
  for (std::size_t o = 0; o < t.outputs.size(); ++o) {
    // Four characters stand before an output's bit number, and stoi stops at whatever follows it.
    // A model with one data bit has no number to read, so its output is taken as bit 0.
    int j = data_bits == 1 ? 0 : std::stoi(t.outputs[o].substr(4));
    // Only the first word of each output's table is read, which is plenty for the four addresses
    // used here. Each output adds its own bit: with output 1 set at address 2, words[2] gains the
    // value 2.
    for (std::size_t a = 0; a < words.size(); ++a)
      if ((t.tables[o][0] >> a) & 1) words[a] |= 1u << j;
  }
  return words;
}

TEST_F(Selections, FullyCoveredStaticCaseBecomesARomWithItsTable) {
  env_->string_table = hash_table_create(compare_string_keys, hash_string_key);
  // when 0 => 9; when 1 => 4; when 2 to 3 (or >= 2) => 14 on a 4-bit
  // target: 16 bits.
  auto at_least = [&](int v) {
    // A comparison with only its right operand is a choice by itself. For a two-bit selector, >= 2
    // covers 2 and 3, the same values as the range 2 to 3, so both rounds must give the same
    // table.
    syntax_node* n = node_create(TK_GE, "t.vhd", 1);
    n->op.right = constant(v, 2);
    return n;
  };
  for (bool range_choice : {true, false}) {
    syntax_node* statement = case_node(list({
        when(constant(0, 2), assign("y", constant(9, 4))),
        when(constant(1, 2), assign("y", constant(4, 4))),
        when(range_choice ? range(constant(2, 2), constant(3, 2)) : at_least(2), assign("y", constant(14, 4))),
    }));
    // Tables are numbered across all tests of the process, so only the difference from this count
    // is known in advance.
    int32_t before = rom_table_count();
    bool calls = false;
    syntax_node* out = recognise_selections(statement, &calls);
    int32_t id = rom_table_count();
    EXPECT_EQ(id, before + 1);
    EXPECT_TRUE(calls);
    EXPECT_EQ(text(out), "y := rom(3,1," + std::to_string(id) + ",c)") << sink_.text;
    node_release(out);
    std::string model_name = "_ROM_U_3_1_" + std::to_string(id);
    void* value = nullptr;
    ASSERT_TRUE(hash_table_lookup(env_->string_table, model_name.c_str(), &value)) << model_name;
    std::string model;
    // Reading goes through a duplicate, which is freed afterwards; the entry in the table keeps
    // its own file.
    virtual_file_type* copy = vfile_dup(static_cast<virtual_file_type*>(value));
    for (std::string l; vfile_get_line(copy, l) == 0;) model += l + "\n";
    vfile_free(copy);
    // Addresses 2 and 3 share one alternative, so 14 has to appear twice: the choice is expanded
    // to every address it covers.
    EXPECT_EQ(rom_words(model, 2, 4), (std::vector<uint32_t>{9, 4, 14, 14})) << model;
  }
  free_operator_models(env_);
}

TEST_F(Selections, CaseStatementsThatStay) {
  struct Case {
    const char* what;
    std::function<syntax_node*()> make;
  } cases[] = {
      {"a small static table (3 bits x 4)",
       [&] {
         // All four selector values are covered, but 3 bits times 4 entries make only 12. The same
         // shape with a four-bit target has 16 and becomes a ROM in the test before this one.
         return case_node(list({when(list({constant(0, 2), constant(1, 2)}), assign("y3", constant(1, 3))),
                                when(range(constant(2, 2), constant(3, 2)), assign("y3", constant(6, 3)))}));
       }},
      {"a selector value without an entry",
       [&] {
         // Selector value 3 has no alternative, so the table would have a hole.
         return case_node(list({when(constant(0, 2), assign("y", constant(1, 4))),
                                when(constant(1, 2), assign("y", constant(2, 4))),
                                when(constant(2, 2), assign("y", constant(3, 4)))}));
       }},
      {"an others choice",
       [&] {
         // The others choice covers 1 to 3, so here it is not a gap that keeps the case but the
         // choice itself.
         return case_node(list({when(constant(0, 2), assign("y", constant(1, 4))),
                                when(node_create(NK_OTHERS, "t.vhd", 1), assign("y", constant(2, 4)))}));
       }},
      {"alternatives assigning different targets",
       [&] {
         return case_node(list({when(list({constant(0, 2), constant(1, 2)}), assign("y", constant(1, 4))),
                                when(range(constant(2, 2), constant(3, 2)), assign("z", constant(2, 4)))}));
       }},
      {"a selector of 17 bits",
       [&] {
         // 131071 is 2^17 - 1, so the one range covers every selector value and the selector's
         // width is all that stands in the way.
         return case_node(list({when(range(typed_constant(0, wide_, nullptr), typed_constant(131071, wide_, nullptr)),
                                     assign("y", constant(1, 4)))}),
                          "c17");
       }},
      {"an alternative of two statements",
       [&] {
         // The first alternative also assigns z, and a table for y alone would lose that
         // assignment.
         return case_node(
             list({when(list({constant(0, 2), constant(1, 2)}),
                        list({assign("y", constant(1, 4)), assign("z", constant(1, 4))})),
                   when(range(constant(2, 2), constant(3, 2)), assign("y", constant(2, 4)))}));
       }},
  };
  for (Case& c : cases) {
    int32_t before = rom_table_count();
    bool calls = false;
    syntax_node* out = recognise_selections(c.make(), &calls);
    EXPECT_EQ(text(out), "case") << c.what;
    EXPECT_FALSE(calls) << c.what;
    // A case that stays must not use up a table number, or later ROM names would shift.
    EXPECT_EQ(rom_table_count(), before) << c.what;
    node_release(out);
  }
}

TEST_F(Selections, CaseWithSignalValuesBecomesOneWideMultiplexerPerBit) {
  // when 0 => y := a; when 1 => y := b; when 2 => y := 5; when 3 => y := a.
  syntax_node* out = recognise_selections(
      case_node(list({when(constant(0, 2), assign("y", name("a"))), when(constant(1, 2), assign("y", name("b"))),
                      when(constant(2, 2), assign("y", constant(5, 4))), when(constant(3, 2), assign("y", name("a")))})),
      nullptr);
  // The four data values are a chain of elements, which text() prints as "?"; the loop below looks
  // inside.
  EXPECT_EQ(text(out), "y(0) := muw(3,1,?,c); y(1) := muw(3,1,?,c); y(2) := muw(3,1,?,c); y(3) := muw(3,1,?,c)");
  // Data of bit i: bit i of each value, selector value 0 first.
  int i = 0;
  for (const syntax_node* s = out; s; s = s->next, ++i) {
    // The arguments are two numbers, the data and the selector, so two steps lead from the first
    // argument to the data.
    const syntax_node* data = s->assign.value->call.arguments->next->next;
    std::vector<std::string> got;
    for (const syntax_node* e = data; e; e = e->bits)
      got.push_back(e->kind == NK_STATE ? std::string(e->name.symbol->name) + std::to_string(e->name.low_bit)
                                        : std::to_string(e->constant.value));
    std::string k = std::to_string(i);
    // The constant 5 is 0101, so it adds 1, 0, 1, 0 for bits 0 to 3. Bit 1 therefore selects among
    // a1, b1, 0 and a1.
    EXPECT_EQ(got, (std::vector<std::string>{"a" + k, "b" + k, std::to_string((5 >> i) & 1), "a" + k})) << i;
  }
  // The loop runs over whatever statements there are, so this is what catches a missing or an
  // extra bit.
  EXPECT_EQ(i, 4);
  node_release(out);
}

TEST_F(Selections, ConstantTablesIndexedByBitsAreGates) {
  // Bit i of a table is the result for index i. 0x6 has bits 1 and 2 set, the two indices whose
  // bits differ, which is XOR; 0x8 has only bit 3, where both are one, which is AND. The other ten
  // tables give no gate.
  const std::map<uint32_t, vhdl_kind> gates = {{0x1, NK_NOR}, {0x6, NK_XOR},  {0x7, NK_NAND},
                                               {0x8, NK_AND}, {0x9, NK_XNOR}, {0xE, NK_OR}};
  for (uint32_t table = 0; table < 16; ++table) {
    syntax_node* zero = bit_constant(0, nullptr);
    syntax_node* probe = constant_table_gate(table, 2, zero, zero);
    // The test gives up its own hold on the operand here, so the gate must keep its operands alive
    // by itself.
    node_release(zero);
    auto g = gates.find(table);
    if (g == gates.end()) {
      EXPECT_EQ(probe, nullptr) << table;
      continue;
    }
    ASSERT_NE(probe, nullptr) << table;
    EXPECT_EQ(probe->kind, g->second) << table;
    node_release(probe);
    // Index value i = 2 * high + low gives table bit i.
    for (int i = 0; i < 4; ++i) {
      syntax_node* low = bit_constant(i & 1, nullptr);
      syntax_node* high = bit_constant(i >> 1, nullptr);
      // With constant operands the gate folds to a constant, which makes its function visible. The
      // result is used up into v, the only node released below.
      syntax_node* v = eval(constant_table_gate(table, 2, low, high));
      node_release(low);
      node_release(high);
      ASSERT_EQ(v->kind, NK_CONSTANT) << table << " " << i;
      // Only the lowest bit is compared, since the other bits of the constant are no part of the
      // table's answer.
      EXPECT_EQ(uint32_t(v->constant.value & 1), (table >> i) & 1) << table << " " << i;
      node_release(v);
    }
  }
  // With a single index bit all four tables must give a value: constant 0 for table 0, the
  // inverted bit for 1, the bit itself for 2 and constant 1 for 3. The second operand is not
  // needed and is null.
  for (uint32_t table = 0; table < 4; ++table)
    for (int i = 0; i < 2; ++i) {
      syntax_node* bit = bit_constant(i, nullptr);
      syntax_node* v = eval(constant_table_gate(table, 1, bit, nullptr));
      node_release(bit);
      ASSERT_EQ(v->kind, NK_CONSTANT) << table << " " << i;
      EXPECT_EQ(uint32_t(v->constant.value & 1), (table >> i) & 1) << table << " " << i;
      node_release(v);
    }
  syntax_node* zero = bit_constant(0, nullptr);
  // Tables with more than two index bits are turned down, even when the number would name a gate
  // at width 2.
  EXPECT_EQ(constant_table_gate(0x6, 3, zero, zero), nullptr);
  node_release(zero);
  EXPECT_EQ(msg_report_count(), 0) << sink_.text;
}

// The design's BLIF as logic, with GHDL's trace of the bench (nil when the
// run, the reading or the trace failed or the trace has not `vectors`
// lines).
std::unique_ptr<blifsim::Logic> table_run(const std::string& ghdl, const std::string& d, const std::string& bench,
                                          std::size_t vectors, std::vector<std::string>& trace) {
  // The checks here are EXPECTs, because an ASSERT cannot leave a function that returns a value. A
  // null result tells the caller to stop, and the failures recorded here explain why.
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, d);
  EXPECT_EQ(s.run.exit_code, 0) << d << s.run.out << s.run.err;
  // There is no point in reading the BLIF or starting the simulation when synthesis failed.
  if (s.run.exit_code != 0) return nullptr;
  auto logic = std::make_unique<blifsim::Logic>(s.blif);
  EXPECT_EQ(logic->error, "") << s.blif;
  std::string failure;
  trace = ghdlkit::ghdl_trace(dir, ghdl, d, bench, failure, "93");
  EXPECT_EQ(failure, "") << d;
  EXPECT_EQ(trace.size(), vectors) << d;
  // The callers index trace by vector number without checking, so a trace of another length must
  // not get through.
  if (!logic->error.empty() || trace.size() != vectors) return nullptr;
  return logic;
}

// Whole runs: each constant table indexed by a signal (or a variable, or a
// loop parameter) against GHDL on every index value, tables of both
// directions.
TEST(ConstantTableRuns, TablesIndexedBySignalsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // Read as binary numbers these are 1, 6, 7, 8, 9 and 14, the six tables that become gates in
  // ConstantTablesIndexedByBitsAreGates. The list below it has every one-bit table.
  const std::vector<std::string> four = {"0001", "0110", "0111", "1000", "1001", "1110"};
  const std::vector<std::string> two = {"00", "01", "10", "11"};
  std::string d = "entity tabs is\n  port (i : in integer range 0 to 3; k : in integer range 0 to 1;\n"
                  "        y : out bit_vector(" + std::to_string(2 * four.size() - 1) + " downto 0);\n"
                  "        z : out bit_vector(" + std::to_string(two.size() - 1) + " downto 0);\n"
                  "        x : out bit; q : out bit_vector(3 downto 0));\nend tabs;\n"
                  "architecture rtl of tabs is\n";
  for (std::size_t t = 0; t < four.size(); ++t) {
    // The same literal is declared in both directions, which mirrors the table: for "0001", d0 has
    // its one at index 0 and a0 has it at index 3.
    d += "  constant d" + std::to_string(t) + " : bit_vector(3 downto 0) := \"" + four[t] + "\";\n";
    d += "  constant a" + std::to_string(t) + " : bit_vector(0 to 3) := \"" + four[t] + "\";\n";
  }
  for (std::size_t t = 0; t < two.size(); ++t)
    d += "  constant u" + std::to_string(t) + " : bit_vector(1 downto 0) := \"" + two[t] + "\";\n";
  d += "begin\n";
  for (std::size_t t = 0; t < four.size(); ++t) {
    // Even bits of y show the descending tables and odd bits the ascending ones, so the six tables
    // fill twelve outputs.
    d += "  y(" + std::to_string(2 * t) + ") <= d" + std::to_string(t) + "(i);\n";
    d += "  y(" + std::to_string(2 * t + 1) + ") <= a" + std::to_string(t) + "(i);\n";
  }
  for (std::size_t t = 0; t < two.size(); ++t)
    d += "  z(" + std::to_string(t) + ") <= u" + std::to_string(t) + "(k);\n";
  // A variable as the index, and a loop parameter (a constant index once
  // the loop is unrolled).
  d += "  process (i)\n    variable v : integer range 0 to 3;\n  begin\n    v := i;\n    x <= d1(v);\n"
       "    for n in 0 to 3 loop\n      q(n) <= d2(n);\n    end loop;\n  end process;\n";
  d += "end rtl;\n";
  // The eight vectors pair each i (v mod 4) with each k (v / 4). Every output is printed from its
  // lowest bit up, in the order y, z, x, q, and the comparison below has to build its string in
  // the same order.
  std::string bench =
      "use std.textio.all;\nentity tb is end;\narchitecture t of tb is\n"
      "  signal i : integer range 0 to 3;\n  signal k : integer range 0 to 1;\n"
      "  signal y : bit_vector(" + std::to_string(2 * four.size() - 1) + " downto 0);\n"
      "  signal z : bit_vector(" + std::to_string(two.size() - 1) + " downto 0);\n"
      "  signal x : bit;\n  signal q : bit_vector(3 downto 0);\n"
      "begin\n  dut : entity work.tabs port map (i, k, y, z, x, q);\n"
      "  process\n    variable l : line;\n  begin\n    for v in 0 to 7 loop\n"
      "      i <= v mod 4;\n      k <= v / 4;\n      wait for 1 ns;\n"
      "      for b in y'low to y'high loop write(l, y(b)); end loop;\n"
      "      for b in z'low to z'high loop write(l, z(b)); end loop;\n"
      "      write(l, x);\n      for b in q'low to q'high loop write(l, q(b)); end loop;\n"
      "      writeline(output, l);\n    end loop;\n    wait;\n  end process;\nend;\n";
  std::vector<std::string> trace;
  std::unique_ptr<blifsim::Logic> logic = table_run(ghdl, d, bench, 8, trace);
  ASSERT_TRUE(logic);
  for (int v = 0; v < 8; ++v) {
    int i = v % 4, k = v / 4;
    // i takes two bits and has numbered inputs, while k with the range 0 to 1 is a single input
    // without a number.
    std::map<std::string, int> out = logic->run({{"i_0", i & 1}, {"i_1", i >> 1}, {"k", k}});
    std::string got;
    // An output absent from the BLIF becomes "?", which cannot match the trace. The count comes
    // first because operator[] would add the name with the value 0 and hide the gap.
    for (std::size_t b = 0; b < 2 * four.size(); ++b) got += out.count("y_" + std::to_string(b)) ? char('0' + out["y_" + std::to_string(b)]) : '?';
    for (std::size_t b = 0; b < two.size(); ++b) got += out.count("z_" + std::to_string(b)) ? char('0' + out["z_" + std::to_string(b)]) : '?';
    got += out.count("x") ? char('0' + out["x"]) : '?';
    for (int b = 0; b < 4; ++b) got += out.count("q_" + std::to_string(b)) ? char('0' + out["q_" + std::to_string(b)]) : '?';
    EXPECT_EQ(got, trace[std::size_t(v)]) << "i=" << i << " k=" << k;
  }
}

// Constant tables indexed by an enumeration signal (literal i is code i),
// by a bit, and by a boolean or bit expression, against GHDL on every
// input vector.
TEST(ConstantTableRuns, TablesIndexedByEnumerationsAndExpressionsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const std::vector<std::string> four = {"0001", "0110", "0111", "1000", "1001", "1110"};
  const std::vector<std::string> two = {"00", "01", "10", "11"};
  // Element for literal i is bit i of the table.
  auto aggregate = [](const std::string& table) {
    std::string a = "(";
    // The strings have their highest bit first, so the aggregate is built from the end: "0001"
    // becomes ('1', '0', '0', '0') and literal s0 selects the one.
    for (std::size_t i = 0; i < table.size(); ++i) a += std::string(i ? ", " : "") + "'" + table[table.size() - 1 - i] + "'";
    return a + ")";
  };
  std::string package = "package p is\n  type st is (s0, s1, s2, s3);\n  type tt is array (st) of bit;\n"
                        "  type bt is array (boolean) of bit;\n  type bb is array (bit) of bit;\nend p;\n";
  // Each four-entry table has one output and each two-entry table has three, so 6 + 3 * 4 = 18
  // bits.
  std::size_t outputs = four.size() + 3 * two.size();
  std::string d = package + "use work.p.all;\nentity tabs is\n"
                  "  port (v : in st; e : in bit; a, b : in bit_vector(1 downto 0);\n"
                  "        y : out bit_vector(" + std::to_string(outputs - 1) + " downto 0));\nend tabs;\n"
                  "use work.p.all;\narchitecture rtl of tabs is\n";
  for (std::size_t t = 0; t < four.size(); ++t)
    d += "  constant d" + std::to_string(t) + " : tt := " + aggregate(four[t]) + ";\n";
  for (std::size_t t = 0; t < two.size(); ++t) {
    // The same two values serve an array indexed by bit and one indexed by boolean, with '0' and
    // false taking the first element.
    d += "  constant u" + std::to_string(t) + " : bb := " + aggregate(two[t]) + ";\n";
    d += "  constant w" + std::to_string(t) + " : bt := " + aggregate(two[t]) + ";\n";
  }
  d += "begin\n";
  // Hands out the output bits in the order of the assignments, so it must end at the width
  // computed in outputs.
  std::size_t y = 0;
  for (std::size_t t = 0; t < four.size(); ++t) d += "  y(" + std::to_string(y++) + ") <= d" + std::to_string(t) + "(v);\n";
  for (std::size_t t = 0; t < two.size(); ++t) {
    std::string k = std::to_string(t);
    d += "  y(" + std::to_string(y++) + ") <= u" + k + "(e);\n";
    // The index is an expression here and not a signal, as is the boolean a = b below.
    d += "  y(" + std::to_string(y++) + ") <= u" + k + "(e xor a(1));\n";
    d += "  y(" + std::to_string(y++) + ") <= w" + k + "(a = b);\n";
  }
  d += "end rtl;\n";
  std::string bench =
      "use std.textio.all;\nuse work.p.all;\nentity tb is end;\narchitecture t of tb is\n"
      "  signal v : st;\n  signal e : bit;\n  signal a, b : bit_vector(1 downto 0);\n"
      "  signal y : bit_vector(" + std::to_string(outputs - 1) + " downto 0);\n"
      "begin\n  dut : entity work.tabs port map (v, e, a, b, y);\n"
      "  process\n    variable l : line;\n  begin\n    for n in 0 to 127 loop\n"
      "      v <= st'val(n mod 4);\n      e <= bit'val((n / 4) mod 2);\n"
      "      for k in 0 to 1 loop\n        a(k) <= bit'val((n / 2 ** (3 + k)) mod 2);\n"
      "        b(k) <= bit'val((n / 2 ** (5 + k)) mod 2);\n      end loop;\n      wait for 1 ns;\n"
      "      for k in y'low to y'high loop write(l, y(k)); end loop;\n"
      "      writeline(output, l);\n    end loop;\n    wait;\n  end process;\nend;\n";
  std::vector<std::string> trace;
  // 128 vectors cover the seven input bits: two for v and one for e, then two each for a and b.
  std::unique_ptr<blifsim::Logic> logic = table_run(ghdl, d, bench, 128, trace);
  ASSERT_TRUE(logic);
  for (int n = 0; n < 128; ++n) {
    // The fields of n must be split as in the bench. For n = 45, v is s1, e is 1, and a and b are
    // both 1, so a = b holds and e xor a(1) is 1. The two bits of v can be taken straight from n
    // because literal i has code i.
    std::map<std::string, int> in = {{"v_0", n & 1}, {"v_1", (n >> 1) & 1}, {"e", (n >> 2) & 1}};
    for (int k = 0; k < 2; ++k) {
      in["a_" + std::to_string(k)] = (n >> (3 + k)) & 1;
      in["b_" + std::to_string(k)] = (n >> (5 + k)) & 1;
    }
    std::map<std::string, int> out = logic->run(in);
    std::string got;
    for (std::size_t b = 0; b < outputs; ++b)
      got += out.count("y_" + std::to_string(b)) ? char('0' + out["y_" + std::to_string(b)]) : '?';
    EXPECT_EQ(got, trace[std::size_t(n)]) << "vector " << n << "\n" << d;
  }
}

}  // namespace
