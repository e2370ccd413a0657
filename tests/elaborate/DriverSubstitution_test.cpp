// Reads of a variable bit after it was assigned a name bit or a plain
// constant take that driver directly, within straight-line statements of
// a process. The netlists must keep GHDL's function on every input vector
// (chains, reassignments, swaps, complements, exits, registers), and the
// evaluated statements name the drivers instead of the copies.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elaborate/Eval_c.h"
#include "elaborate/meta_c.h"
#include "ghdl_agree.h"
#include "ghdl_kit.h"
#include "mini_standard.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Port;

struct Case {
  const char* what;
  const char* variables;   // declarations of the process
  const char* statements;  // reading a, b, c, x; writing y
};

TEST(DriverSubstitution, CombinationalProcessesAgreeWithGhdl) {
  const std::vector<Case> cases = {
      {"a chain of copies", "    variable v, w : bit;\n", "    v := a;\n    w := v;\n    y(0) <= w;\n    y(1) <= v and w;\n"},
      {"a variable reassigned between reads",
       "    variable v : bit;\n",
       "    v := a;\n    y(0) <= v;\n    v := b;\n    y(1) <= v;\n    v := not v;\n    y(2) <= v;\n    v := v xor c;\n"
       "    y(3) <= v;\n"},
      {"a swap through a third variable", "    variable t, av, bv : bit;\n",
       "    av := a;\n    bv := b;\n    t := av;\n    av := bv;\n    bv := t;\n    y(0) <= av;\n    y(1) <= bv;\n"
       "    y(2) <= t;\n"},
      {"the driver's variable assigned again", "    variable v, w : bit;\n",
       "    w := b;\n    v := w;\n    w := a;\n    y(0) <= v;\n    y(1) <= w;\n    w := c;\n    y(2) <= v xor w;\n"},
      {"complements of a driver", "    variable v : bit;\n",
       "    v := a;\n    y(0) <= a and not v;\n    y(1) <= a or not v;\n    y(2) <= a xor v;\n    y(3) <= not (v xnor b);\n"},
      {"plain constants as drivers", "    variable v, w : bit;\n",
       "    v := '0';\n    w := '1';\n    y(0) <= v or a;\n    y(1) <= w and b;\n    y(2) <= v nor c;\n    y(3) <= w xor a;\n"},
      {"bits and slices of a vector variable", "    variable v : bit_vector(3 downto 0);\n",
       "    v := \"0000\";\n    v(1) := a;\n    v(2) := v(1);\n    v(3 downto 3) := x(1 downto 1);\n    y <= v;\n"},
      {"a copy of a port vector, bits read", "    variable v, w : bit_vector(1 downto 0);\n",
       "    v := x;\n    w := v;\n    y(0) <= w(1);\n    y(1) <= w(0) and v(1);\n    y(3 downto 2) <= not w;\n"},
      {"a value changed under an exit", "    variable v : bit;\n",
       "    v := a;\n    for i in 0 to 0 loop\n      exit when b = '1';\n      v := c;\n    end loop;\n    y(0) <= v;\n"
       "    y(1) <= v and a;\n"},
      {"assignments inside an exit loop", "    variable v, w : bit;\n",
       "    w := '0';\n    for i in 0 to 0 loop\n      v := a;\n      exit when c = '1';\n      w := v;\n      v := b;\n"
       "    end loop;\n    y(0) <= v;\n    y(1) <= w;\n"},
      {"copies in an unrolled loop", "    variable v : bit;\n",
       "    for i in 0 to 1 loop\n      v := x(i);\n      y(i) <= v;\n      v := not v;\n      y(i + 2) <= v;\n"
       "    end loop;\n"},
      {"a variable with an initial value, written before it is read", "    variable v : bit := '0';\n",
       "    v := a;\n    y(0) <= v;\n    y(1) <= b;\n"},
  };
  const std::vector<Port> ports = {{"a", 0, false, false}, {"b", 0, false, false}, {"c", 0, false, false},
                                   {"x", 2, false, false}, {"y", 4, false, true}};
  for (const Case& c : cases) {
    std::string text = std::string(
                           "entity top is\n  port (a, b, c : in bit; x : in bit_vector(1 downto 0);\n"
                           "        y : out bit_vector(3 downto 0));\nend top;\narchitecture r of top is\nbegin\n"
                           "  process (a, b, c, x)\n") +
                       c.variables + "  begin\n    y <= \"0000\";\n" + c.statements + "  end process;\nend r;\n";
    ghdlkit::expect_agreement(c.what, ports, text, text);
  }
}

// Registers: variables read before the process writes them, and values a
// wait separates. clk is the lowest input bit, so every other vector is a
// rising edge; the outputs are compared wherever the netlist's are known.
TEST(DriverSubstitution, ClockedProcessesAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const std::vector<Case> cases = {
      {"a register copied before it is loaded", "    variable r, t : bit;\n",
       "    t := r;\n    r := a;\n    y(0) <= t;\n    y(1) <= r;\n"},
      {"two registers swapped unless loaded", "    variable ra, rb, t : bit;\n",
       "    t := ra;\n    ra := rb;\n    rb := t;\n    for i in 0 to 0 loop\n      exit when b = '0';\n      ra := a;\n"
       "    end loop;\n    y(0) <= ra;\n    y(1) <= rb;\n"},
      {"a copy of a register read after the register changes", "    variable r, t : bit;\n",
       "    t := r;\n    r := not r;\n    y(0) <= t xor r;\n    y(1) <= t;\n    r := r and (a or b);\n"},
  };
  const std::vector<Port> ports = {{"clk", 0, false, false}, {"a", 0, false, false}, {"b", 0, false, false},
                                   {"e", 2, false, false}, {"y", 2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = std::string(
                           "entity top is\n  port (clk, a, b : in bit; e : in bit_vector(1 downto 0);\n"
                           "        y : out bit_vector(1 downto 0));\nend top;\narchitecture r of top is\nbegin\n"
                           "  process\n") +
                       c.variables + "  begin\n    wait until clk'event and clk = '1';\n" + c.statements +
                       "  end process;\nend r;\n";
    ghdlkit::Scratch dir;
    ghdlkit::Synthesis s = ghdlkit::synthesise(dir, text);
    ASSERT_EQ(s.run.exit_code, 0) << text << s.run.out << s.run.err;
    std::string failure;
    std::vector<std::string> trace = ghdlkit::ghdl_trace(dir, ghdl, text, ghdlkit::bench("top", ports, 5), failure, "93");
    ASSERT_EQ(failure, "") << text;
    ASSERT_EQ(trace.size(), 32u) << text;
    seq::Netlist netlist = seq::read_blif(s.blif);
    seq::Simulator sim(netlist);
    int checked = 0;
    for (uint32_t v = 0; v < 32; ++v) {
      std::map<std::string, seq::Value> values;
      int bit = 0;
      for (const Port& p : ports)
        for (int k = 0; !p.output && k < p.bits(); ++k, ++bit) values[p.net(k)] = (v >> bit) & 1 ? seq::V1 : seq::V0;
      sim.apply(values);
      for (int k = 0; k < 2; ++k) {
        seq::Value got = sim.output("y_" + std::to_string(k));
        // Before the first edge GHDL shows the initial value, which a
        // register loaded with a constant does not keep.
        if (v == 0 || (got != seq::V0 && got != seq::V1)) continue;
        ++checked;
        // The bench prints y(0) first.
        EXPECT_EQ(seq::value_char(got), trace[v][std::size_t(k)]) << "vector " << v << "\n" << text << s.blif;
      }
    }
    EXPECT_GT(checked, 40) << text << s.blif;
  }
}

// The evaluated statements themselves: reads of copied variables name the
// driver (elaboration's later stages drop buffers too, so the whole run's
// text cannot show it), only in a process's statement list.
class DriverStatements : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    meta_reset();
  }
  void TearDown() override {
    meta_reset();
    Standard::TearDown();
  }
  vhdl_symbol* bit_object(const char* n, vhdl_kind kind) {
    vhdl_symbol* s = object(n, kind, bit_);
    s->object.low_bit = s->object.high_bit = 0;
    return s;
  }
  syntax_node* assign(vhdl_symbol* target, syntax_node* value) {
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 5);
    a->assign.target = name(target);
    a->assign.value = value;
    return a;
  }
  static syntax_node* list(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // The value texts of the assignments to the object, in order.
  std::vector<std::string> values(const syntax_node* result, const vhdl_symbol* target) {
    std::vector<std::string> v;
    for (const syntax_node* s = result; s; s = s->next)
      if (s->kind == TK_ASSIGN && s->assign.target->name.symbol == target) v.push_back(text(s->assign.value));
    return v;
  }
};

TEST_F(DriverStatements, ReadsOfCopiesNameTheDriverInAProcessOnly) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  vhdl_symbol* z = bit_object("z", SK_SIGNAL);
  vhdl_symbol* v = bit_object("v", SK_VARIABLE);
  vhdl_symbol* w = bit_object("w", SK_VARIABLE);
  // v := a; w := v; y <= w; z <= a and not w;
  syntax_node* tree = list({assign(v, name(a)), assign(w, name(v)), assign(y, name(w)),
                            assign(z, binary(NK_AND, name(a), unary(NK_NOT, name(w))))});
  syntax_node* process = main_eval(tree, 3);
  using texts = std::vector<std::string>;
  EXPECT_EQ(values(process, w), texts{"a"});
  EXPECT_EQ(values(process, y), texts{"a"});
  EXPECT_EQ(values(process, z), texts{"0"});
  syntax_node* elsewhere = main_eval(tree, 0);
  EXPECT_EQ(values(elsewhere, w), texts{"v"});
  EXPECT_EQ(values(elsewhere, y), texts{"w"});
  EXPECT_NE(values(elsewhere, z), texts{"0"});
  node_dispose(process);
  node_dispose(elsewhere);
  node_dispose(tree);
}

TEST_F(DriverStatements, RegistersAndFlowJoinsKeepTheirNames) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL);
  vhdl_symbol* b = bit_object("b", SK_SIGNAL);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  vhdl_symbol* z = bit_object("z", SK_SIGNAL);
  vhdl_symbol* r = bit_object("r", SK_VARIABLE);
  vhdl_symbol* v = bit_object("v", SK_VARIABLE);
  // y <= r; r := a; z <= r (r holds its last run's value: a register).
  syntax_node* tree = list({assign(y, name(r)), assign(r, name(a)), assign(z, name(r))});
  syntax_node* result = main_eval(tree, 3);
  EXPECT_EQ(values(result, z), std::vector<std::string>{"r"});
  node_dispose(result);
  node_dispose(tree);
  // v := a; wait until b; z <= v: the wait ends the record.
  syntax_node* wait = node_create(NK_WAIT, "t.vhd", 5);
  wait->wait.condition = name(b);
  tree = list({assign(v, name(a)), wait, assign(z, name(v))});
  result = main_eval(tree, 3);
  EXPECT_EQ(values(result, z), std::vector<std::string>{"v"});
  node_dispose(result);
  node_dispose(tree);
}

}  // namespace
