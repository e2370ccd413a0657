// Calls of user functions with static actuals through the whole run: the
// value of each call (hand-computed) decides the port ranges of the top
// model, so the port lines of the dump show it. Loops (while and for over
// an unconstrained formal's range), nested calls, named associations and
// defaults; recursion and a function without return end the run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elaborate/Eval_c.h"
#include "elaborate/Inline_c.h"
#include "elaborate/meta_c.h"
#include "frame/MemManage.h"
#include "mini_standard.h"
#include "tool_run.h"
#include "vhdl/Build_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Width_c.h"

namespace {

// Owns a temporary directory for one run: the constructor creates it and the destructor removes it
// with its contents. Keep it as a local and do not copy it, since a copy would share the path and
// whichever object died first would delete the directory under the other.
struct Scratch {
  std::string path;
  Scratch() {
    // mkdtemp overwrites the six X in place, so the template has to be a writable array rather
    // than a pointer to a literal. It returns that same array, and the string copies it before the
    // array goes out of scope.
    char name[] = "/tmp/inlinetestXXXXXX";
    path = mkdtemp(name);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// Runs the dump tool on one VHDL text in a directory of its own, so neither the source nor the log
// of one case can be seen by the next. The result is returned by value and outlives the directory,
// which is deleted on return.
toolrun::ToolRun elaborate(const std::string& vhdl) {
  Scratch dir;
  // The stream is a temporary that dies at the end of this statement; its destructor flushes and
  // closes the file before the tool opens it.
  std::ofstream(dir / "top.vhd") << vhdl;
  return toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", "-g", dir / "run.log", dir / "top.vhd"}, dir.path);
}

// The ".outputs" lines of the first model of a dump.
std::vector<std::string> outputs_of(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  int models = 0;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 is a prefix test. The second ".model " line ends the scan, so the
    // ports of later models cannot mix with those of the first.
    if (line.rfind(".model ", 0) == 0 && ++models > 1) break;
    // 9 is the length of ".outputs " with its blank, so what is kept is the rest of the line, for
    // example "y<2>".
    if (line.rfind(".outputs ", 0) == 0) lines.push_back(line.substr(9));
  }
  return lines;
}

// Builds the names a port is expected to give, highest bit first: bits("y", 2, 0) is y<2>, y<1>,
// y<0>. Comparing this list with outputs_of checks the order as well as the number of bits.
std::vector<std::string> bits(const std::string& name, int high, int low) {
  std::vector<std::string> out;
  if (high == low) return {name};  // a single bit keeps the plain name
  for (int i = high; i >= low; --i) out.push_back(name + "<" + std::to_string(i) + ">");
  return out;
}

// Functions shared by the tests below, traced by hand: width halves n until it reaches 0, so 5, 2,
// 1 gives 3. In twice(3), bump leaves t = 6, u = 7 and then t = 12, u = 13, giving 133. first_one
// returns the last index when no element is '1'. filled(4, '1') clears bit 0 of 1111 and reads 14.
// The closing use clause must stay last, because it applies to the design unit that the caller
// appends.
const char* const kPackage =
    "package fns is\n"
    "  function width(n : integer) return integer;\n"
    "  function ones(v : bit_vector) return integer;\n"
    "  function sum3(a, b : integer; c : integer := 7) return integer;\n"
    "  function first_one(v : bit_vector) return integer;\n"
    "  function twice(x : integer) return integer;\n"
    "  function zeros(w : integer) return integer;\n"
    "  function filled(w : integer; b : bit) return integer;\n"
    "end;\n"
    "package body fns is\n"
    "  function width(n : integer) return integer is\n"
    "    variable w : integer := 0;\n"
    "    variable m : integer := n;\n"
    "  begin\n"
    "    while m > 0 loop\n"
    "      w := w + 1;\n"
    "      m := m / 2;\n"
    "    end loop;\n"
    "    return w;\n"
    "  end;\n"
    "  function ones(v : bit_vector) return integer is\n"
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    for i in v'range loop\n"
    "      k := k + bit'pos(v(i));\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "  function sum3(a, b : integer; c : integer := 7) return integer is\n"
    "  begin\n"
    "    return a + width(b) + c;\n"
    "  end;\n"
    "  function first_one(v : bit_vector) return integer is\n"
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    for i in v'range loop\n"
    "      k := i;\n"
    "      exit when v(i) = '1';\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "  function twice(x : integer) return integer is\n"
    "    procedure bump(variable v : inout integer; variable w : out integer) is\n"
    "    begin\n"
    "      v := v * 2;\n"
    "      w := v + 1;\n"
    "    end bump;\n"
    "    variable t, u : integer := x;\n"
    "  begin\n"
    "    bump(t, u);\n"
    "    bump(t, u);\n"
    "    return t * 10 + u;\n"
    "  end;\n"
    "  function zeros(w : integer) return integer is\n"
    "    variable r : bit_vector(w - 1 downto 0);\n"  // sized by the parameter
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    for i in r'range loop\n"
    "      k := k + 1 - bit'pos(r(i));\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "  function filled(w : integer; b : bit) return integer is\n"
    "    variable r : bit_vector(w - 1 downto 0) := (others => b);\n"  // others over a parameter's range
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    r(0) := '0';\n"
    "    for i in r'range loop\n"
    "      k := k * 2 + bit'pos(r(i));\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "end;\n"
    "use work.fns.all;\n";

// One port range as VHDL text, pasted unchanged between the parentheses of bit_vector, with the
// bounds it must evaluate to. Equal bounds, as for width(0) downto 0, make bits expect the plain
// name "y".
struct RangeCase {
  const char* range;  // of port y
  int high, low;      // hand-computed
};

// The architecture is empty, so the value of a call shows up in nothing but the port lines. With
// width(ones("1011") + 13) - 1, the inner call gives 3, the sum is 16, width gives 5 and the high
// bound is 4.
TEST(StaticCalls, ValuesOfCallsGiveThePortRanges) {
  const RangeCase cases[] = {
      {"width(5) - 1 downto 0", 2, 0},                 // 5 = 101: three bits
      {"width(0) downto 0", 0, 0},                     // the loop never runs
      {"width(1024) downto width(1)", 11, 1},
      {"ones(\"1011\") downto 1", 3, 1},
      {"ones(\"0110\") + ones(\"1011\") downto 0", 5, 0},  // one function called twice
      {"width(ones(\"1011\") + 13) - 1 downto 0", 4, 0},  // width(16)
      {"sum3(1, 4) downto sum3(b => 1, a => 0, c => 2)", 11, 3},  // 1+3+7, 0+1+2
      {"sum3(c => 0, a => width(2), b => 0) downto 0", 2, 0},     // 2+0+0
  };
  for (const RangeCase& c : cases) {
    std::string vhdl = std::string(kPackage) + "entity top is port (y: out bit_vector(" + c.range +
                       ")); end;\narchitecture a of top is begin end;\n";
    toolrun::ToolRun run = elaborate(vhdl);
    // Asserted before the ports are compared, since a failed run has no meaningful port list; the
    // range and the tool's messages are printed instead.
    ASSERT_EQ(run.exit_code, 0) << c.range << "\n" << run.err;
    EXPECT_EQ(outputs_of(run.out), bits("y", c.high, c.low)) << c.range;
  }
}

// Each expression's value reported by a GHDL run of the same context is
// compared with the width of the elaborated port (less 64, so negative
// values give ports too).
void agree_with_simulation(const std::string& context, const std::vector<std::string>& expressions) {
  // The skip returns from this helper and not from the test that called it. The tests here do
  // nothing after the call, and a test that did would still run that part without the simulator.
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  Scratch dir;
  std::ofstream vhd(dir / "tb.vhd");
  vhd << context << "entity tb is end;\narchitecture t of tb is begin\nprocess begin\n";
  // One report for each expression, in the order of the vector. The process executes them in
  // sequence, so the k-th printed value belongs to the k-th expression, which the pairing below
  // relies on.
  for (const std::string& e : expressions) vhd << "  report \"v=\" & integer'image(" << e << ");\n";
  vhd << "  wait;\nend process;\nend;\n";
  // This stream is a named object and would stay open until the function ends, so it is closed
  // here to have the text on disk before ghdl reads it.
  vhd.close();
  auto run = [&](std::vector<std::string> args) {
    // args[0] is the ghdl command and must stay first, so the options go in right behind it. The
    // vector is a by-value parameter, so the insertion does not reach the caller. The work
    // directory keeps the library files inside the scratch directory.
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + dir.path});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, dir.path);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // returns a string.
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
    // Both streams are joined so that the report lines are found whichever one the simulator
    // writes them to.
    return r.out + r.err;
  };
  // Analysis, elaboration and run must keep this order, as each step needs the result of the one
  // before it. The output of the last one alone is searched for values.
  run({"-a", dir / "tb.vhd"});
  run({"-e", "tb"});
  std::string printed = run({"-r", "tb"});
  std::vector<int> simulated;
  // The search goes on two characters after each hit, past the "v=" itself. stoi takes an optional
  // sign and the digits and stops at whatever follows, so "v=-7" gives -7.
  for (std::size_t at = printed.find("v="); at != std::string::npos; at = printed.find("v=", at + 2))
    simulated.push_back(std::stoi(printed.substr(at + 2)));
  // Values and expressions are matched by index, so a missing or surplus report would shift the
  // pairs or run past the end; the counts are compared first.
  ASSERT_EQ(simulated.size(), expressions.size()) << printed;
  for (std::size_t k = 0; k < expressions.size(); ++k) {
    // Above -64 the high bound, value + 64, is at least 1, so the port keeps a real descending
    // range. A value of -32 gives 32 downto 0, which is 33 port lines.
    ASSERT_GT(simulated[k], -64) << expressions[k];
    std::string vhdl = context + "entity top is port (y: out bit_vector((" + expressions[k] +
                       ") + 64 downto 0)); end;\narchitecture a of top is begin end;\n";
    toolrun::ToolRun r = elaborate(vhdl);
    ASSERT_EQ(r.exit_code, 0) << expressions[k] << "\n" << r.err;
    // The value is recovered from the number of port bits: -2 must give y<62> down to y<0>.
    EXPECT_EQ(outputs_of(r.out), bits("y", simulated[k] + 64, 0)) << expressions[k];
  }
}

// Covers the corners of the package: an empty loop in width(0), no '1' found in first_one("0000"),
// and a one-bit vector in filled(1, '1'), whose single bit is cleared so the result is 0. In
// width(sum3(1, ones("111"))) the inner call gives 3, sum3 gives 1 + 2 + 7 = 10, and width(10) is
// 4.
TEST(StaticCalls, ValuesAgreeWithASimulation) {
  agree_with_simulation(kPackage, {
      "width(5)", "width(0)", "width(1023)", "ones(\"0010\")", "ones(\"0000\")", "ones(\"11111111\")",
      "ones(\"0110\") + ones(\"1011\")", "first_one(\"0010\")", "first_one(\"1000\")", "first_one(\"0001\")",
      "first_one(\"0000\")", "first_one(bit_vector'(\"0100\"))", "sum3(2, 9)", "sum3(c => 1, b => 2, a => 3)",
      "width(sum3(1, ones(\"111\")))", "first_one(\"0000001\") + ones(\"1\")", "twice(3)", "twice(0)",
      "twice(width(2))", "zeros(3)", "zeros(width(100)) + zeros(1)", "filled(4, '1')", "filled(1, '1')",
      "filled(5, '0')", "filled(width(3), '1')",
  });
}

// The conversions of the numeric package keep the bits: the leftmost
// element of a literal is the highest.
TEST(StaticCalls, NumericConversionsAgreeWithASimulation) {
  // Growing must add zeros on the left and shrinking must keep the low bits: 13 stays 13 on eight
  // bits, while 200, which is 11001000, becomes 1000 on four bits and reads as 8.
  agree_with_simulation("library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;\n", {
      "to_integer(to_unsigned(5, 4))", "to_integer(unsigned'(\"1010\"))", "to_integer(signed'(\"0100\"))",
      "to_integer(to_unsigned(13, 8) + 2)", "to_integer(to_unsigned(200, 8))", "to_integer(unsigned'(\"0001\"))",
      // A call's value as the actual of another: its length comes with it.
      "to_integer(resize(to_unsigned(13, 4), 8))", "to_integer(resize(to_unsigned(200, 8), 4))",
      "to_integer(resize(resize(to_unsigned(9, 4), 8), 5))", "to_integer(resize(to_unsigned(1, 1), 3))",
      "to_integer(to_unsigned(2, 3) + resize(to_unsigned(1, 1), 3))",
  });
}

// Two's complement and plain readings of the same bits, through literals,
// conversions between the two array types, resizing and negative values.
TEST(StaticCalls, SignedAndUnsignedConversionsAgreeWithASimulation) {
  // The same four bits have two values depending on the type: 1110 is 14 unsigned and -2 signed. A
  // conversion changes the reading and not the bits, so signed(to_unsigned(9, 4)) takes 1001 as -7
  // and unsigned(to_signed(-3, 4)) takes 1101 as 13. -32 and 31 are the limits of six signed bits.
  agree_with_simulation("library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;\n", {
      "to_integer(signed'(\"1110\"))", "to_integer(signed'(\"0110\"))", "to_integer(signed'(\"1000\"))",
      "to_integer(signed'(\"10\"))", "to_integer(signed'(\"0111\"))", "to_integer(unsigned'(\"1110\"))",
      "to_integer(unsigned'(\"0000\"))", "to_integer(to_signed(-2, 4))", "to_integer(to_signed(-7, 5))",
      "to_integer(to_signed(-1, 6))", "to_integer(to_signed(-32, 6))", "to_integer(to_signed(31, 6))",
      "to_integer(to_unsigned(9, 4))", "to_integer(signed(to_unsigned(9, 4)))",
      "to_integer(unsigned(to_signed(-3, 4)))",
      "to_integer(signed(std_logic_vector'(\"1101\")))",
  });
}

// Overloads over array types of the same shape, declared in both orders:
// the actual's type picks the function, not the declaration order.
TEST(StaticCalls, OverloadsAreToldApartByTheirArrayTypes) {
  // Each of the four bodies returns its own number, so the value tells which one was called: f
  // gives 1 for unsigned and 2 for signed, g gives 3 for signed and 4 for unsigned. The library
  // and use clauses are repeated at the end of the context, because those above the package do not
  // extend to the entity appended after it.
  agree_with_simulation(
      "library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;\n"
      "package pk is\n"
      "  function f(a : unsigned) return integer; function f(a : signed) return integer;\n"
      "  function g(a : signed) return integer; function g(a : unsigned) return integer;\n"
      "end;\n"
      "package body pk is\n"
      "  function f(a : unsigned) return integer is begin return 1; end;\n"
      "  function f(a : signed) return integer is begin return 2; end;\n"
      "  function g(a : signed) return integer is begin return 3; end;\n"
      "  function g(a : unsigned) return integer is begin return 4; end;\n"
      "end;\n"
      "library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;\nuse work.pk.all;\n",
      {"f(signed'(\"1110\"))", "f(unsigned'(\"1110\"))", "g(signed'(\"1110\"))", "g(unsigned'(\"1110\"))",
       "f(to_signed(3, 4))", "g(to_unsigned(3, 4))"});
}

// The call f(3) sits in a port range, so it has to be evaluated during elaboration. Each body
// makes that impossible in its own way, and the run must stop with the given message and a
// non-zero exit code.
TEST(StaticCalls, ReportsThatEndTheRun) {
  struct Case {
    const char* what;
    const char* body;
    const char* report;
  } const cases[] = {
      {"a recursion without end", "begin return n + f(n - 1); end;",
       "# 511: Constraint: Recursive Subprogram call 'f'."},
      {"no return statement", "variable k : integer := n; begin k := k + 1; end;",
       "# 442: Function 'f' has no return statement."},
  };
  for (const Case& c : cases) {
    std::string vhdl = std::string("package p is function f(n : integer) return integer; end;\n") +
                       "package body p is function f(n : integer) return integer is " + c.body + " end;\n" +
                       "use work.p.all;\nentity top is port (y: out bit_vector(f(3) downto 0)); end;\n"
                       "architecture a of top is begin end;\n";
    toolrun::ToolRun run = elaborate(vhdl);
    EXPECT_NE(run.exit_code, 0) << c.what;
    std::string err = run.err;
    // Long messages are wrapped with a line feed and five blanks, six characters in all. Each wrap
    // is turned back into one blank so the expected text can be found as a single line; the
    // replacement holds no line feed, so the loop ends.
    for (std::size_t at; (at = err.find("\n     ")) != std::string::npos;) err.replace(at, 6, " ");
    EXPECT_NE(err.find(c.report), std::string::npos) << c.what << "\n" << run.err;
    // The run must stop before a model is written, not merely report the error next to a dump.
    EXPECT_EQ(run.out.find(".model"), std::string::npos) << c.what;
  }
}

}  // namespace

// ---- The walk on trees built by hand -------------------------------------------

namespace {

// Builds small syntax trees by hand and passes them to the functions under test, so the resulting
// nodes can be inspected directly and no source text or tool run is needed. The helpers create
// typed objects, declarations, assignments and calls in the shape that inline_expand is given.
class Inline : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    meta_reset();
    inline_reset();
  }
  // Undoes SetUp in reverse order, so the state of the inliner and of the meta module is reset
  // while the base fixture is still in place.
  void TearDown() override {
    inline_reset();
    meta_reset();
    Standard::TearDown();
  }
  // Creates an object whose bit bounds cover its whole type, counted from 0: a type eight bits
  // wide gets low 0 and high 7. The macro test reads such bit numbers back from the expanded
  // nodes.
  vhdl_symbol* sized(const char* n, vhdl_kind kind, vhdl_symbol* type, int16_t mode = 0) {
    vhdl_symbol* s = object(n, kind, type, nullptr, mode);
    s->object.low_bit = 0;
    s->object.high_bit = width_type(type) - 1;
    return s;
  }
  // The initial value is held as an assignment to the declared object. With no value given, that
  // assignment is built from a null value, which is why a reader has to test the value as well as
  // init.
  syntax_node* declaration(vhdl_symbol* s, syntax_node* value = nullptr) {
    syntax_node* d = node_create(NK_DECLARATION, "t.vhd", 2);
    d->declaration.symbol = s;
    d->declaration.init = build_assignment(name(s), value);
    return d;
  }
  syntax_node* assign(syntax_node* target, syntax_node* value) {
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 3);
    a->assign.target = target;
    a->assign.value = value;
    return a;
  }
  // Actuals are appended in the order given, so they meet the formals by position.
  syntax_node* call(vhdl_symbol* sub, std::initializer_list<syntax_node*> actuals) {
    syntax_node* c = node_create(NK_FCALL, "t.vhd", 9);
    c->call.callee = sub;
    for (syntax_node* a : actuals) c->call.arguments = node_list_append(c->call.arguments, a);
    return c;
  }
  // procedure p(x : in bit; y : out bit) is begin y := not x; end;
  vhdl_symbol* procedure_p() {
    // The declarations are linked as x, then y, so the first actual of a call goes to the IN
    // formal and the second to the OUT formal. The body is a label node that wraps the single
    // assignment.
    vhdl_symbol* p = subprogram("p", nullptr, false);
    p->subprogram.scope = symtab_new_registered();
    vhdl_symbol* x = sized("x", SK_CONSTANT_PARAMETER, bit_, MODE_IN);
    vhdl_symbol* y = sized("y", SK_VARIABLE, bit_, MODE_OUT);
    p->subprogram.parameters = node_list_append(declaration(x), declaration(y));
    vhdl_symbol* label = symtab_lookup(p->subprogram.scope, "_LABEL:p", true);
    label->kind = SK_LABEL;
    syntax_node* body = node_create(SK_LABEL, "t.vhd", 4);
    body->label.label = label;
    body->label.statement = assign(name(y), unary(NK_NOT, name(x)));
    p->subprogram.body = body;
    return p;
  }
  // Names of the declared objects of a statement list, in order.
  static std::vector<std::string> declared(const syntax_node* list) {
    // Goes down into labelled statements as well, since an expanded body keeps its label and could
    // carry declarations under it; their names are added at the place where the label stands.
    std::vector<std::string> names;
    for (const syntax_node* s = list; s; s = s->next) {
      if (s->kind == NK_DECLARATION) names.push_back(s->declaration.symbol->name);
      if (s->kind == SK_LABEL)
        for (const std::string& n : declared(s->label.statement)) names.push_back(n);
    }
    return names;
  }
};

TEST_F(Inline, TwoCallsGiveTwoSetsOfLocalObjects) {
  vhdl_symbol* p = procedure_p();
  vhdl_symbol* a = sized("a", SK_SIGNAL, bit_);
  vhdl_symbol* v = sized("v", SK_VARIABLE, bit_);
  vhdl_symbol* w = sized("w", SK_VARIABLE, bit_);
  // The second call reads v, which the first call writes, so the copies must be chained in order:
  // the result for v has to be stored before the second x is loaded.
  syntax_node* tree = node_list_append(call(p, {name(a), name(v)}), call(p, {name(v), name(w)}));
  tree = inline_expand(tree, false);
  std::vector<std::string> names = declared(tree);
  ASSERT_EQ(names.size(), 4u);
  // "p_N/x", "p_N/y", then "p_M/x", "p_M/y" with M the next count.
  std::string first = names[0].substr(0, names[0].find('/') + 1);
  // Keeps the prefix up to and including the slash, which is the part that sets one expansion
  // apart from another.
  std::string second = names[2].substr(0, names[2].find('/') + 1);
  EXPECT_EQ(names[0], first + "x");
  EXPECT_EQ(names[1], first + "y");
  EXPECT_EQ(names[2], second + "x");
  EXPECT_EQ(names[3], second + "y");
  ASSERT_EQ(first.rfind("p_", 0), 0u);
  // Dropping "p_" leaves the count, and stoi stops at the slash: "p_4/" gives 4, and the next
  // expansion must then give 5.
  EXPECT_EQ(std::stoi(second.substr(2)), std::stoi(first.substr(2)) + 1);
  // Each set: x takes the actual, the body works on the copies, the OUT
  // actual takes y's copy; the call itself is left as an empty value.
  std::vector<std::string> shapes;
  // Flattens the expanded list into one text per effect. A call contributes four entries: the load
  // of x, the body's assignment, the store to the OUT actual and the empty value. The second call
  // therefore starts at index 4 and its store is at index 6. The declaration of y has no initial
  // value and adds no entry.
  for (const syntax_node* s = tree; s; s = s->next) {
    if (s->kind == NK_DECLARATION && s->declaration.init && s->declaration.init->assign.value)
      shapes.push_back(std::string(s->declaration.symbol->name) + " := " + text(s->declaration.init->assign.value));
    if (s->kind == SK_LABEL)
      shapes.push_back(text(s->label.statement->assign.target) + " := " + text(s->label.statement->assign.value));
    if (s->kind == TK_ASSIGN) shapes.push_back(text(s->assign.target) + " := " + text(s->assign.value));
    if (s->kind == NK_EMPTY_VALUE) shapes.push_back("empty");
  }
  EXPECT_EQ(shapes.size(), 8u);
  EXPECT_EQ(shapes[0], first + "x := a");
  EXPECT_EQ(shapes[3], "empty");
  EXPECT_EQ(shapes[4], second + "x := v");
  EXPECT_EQ(shapes[6], "w := " + second + "y");
  // A text with "x := x" would mean that a copy was loaded from the formal itself and not from the
  // actual passed for it.
  for (const std::string& s : shapes) EXPECT_EQ(s.find("x := x"), std::string::npos) << s;
  node_dispose(tree);
}

TEST_F(Inline, AnExpressionOnAnOutFormalEndsTheRun) {
  vhdl_symbol* p = procedure_p();
  vhdl_symbol* a = sized("a", SK_SIGNAL, bit_);
  vhdl_symbol* b = sized("b", SK_SIGNAL, bit_);
  syntax_node* tree = call(p, {name(a), binary(NK_AND, name(a), name(b))});
  // The result is assigned inside the lambda, so if inline_expand ends the run instead of
  // returning, tree still points to the call built above and can be disposed of below.
  std::string printed = run_end_text([&] { tree = inline_expand(tree, false); });
  for (std::size_t at; (at = printed.find("\n     ")) != std::string::npos;) printed.replace(at, 6, " ");
  EXPECT_NE(printed.find("# 441: Actual parameter associated with OUT formal parameter 'y' is an expression."),
            std::string::npos)
      << printed;
  node_dispose(tree);
}

TEST_F(Inline, AWhileLoopBecomesALoopWithALeadingExit) {
  vhdl_symbol* c = sized("c", SK_SIGNAL, boolean_);
  vhdl_symbol* v = sized("v", SK_VARIABLE, bit_);
  syntax_node* loop = node_create(NK_WHILE_LOOP, "t.vhd", 5);
  loop->loop.condition = name(c);
  // The self-assignment has no effect of its own; it is a statement that can be recognised behind
  // the inserted exit.
  loop->loop.body = assign(name(v), name(v));
  vhdl_symbol* label = symtab_lookup(user_, "l", true);
  label->kind = SK_LABEL;
  syntax_node* labelled = node_create(SK_LABEL, "t.vhd", 5);
  labelled->label.label = label;
  labelled->label.statement = loop;
  // A loop holds no call here, so the walk is entered through a call.
  vhdl_symbol* f = subprogram("g", nullptr, false);
  f->subprogram.scope = symtab_new_registered();
  syntax_node* body = node_create(SK_LABEL, "t.vhd", 4);
  // The wrapper around the body reuses the loop's label symbol, so two nested label nodes are
  // expected in the result before the loop itself.
  body->label.label = label;
  body->label.statement = labelled;
  f->subprogram.body = body;
  syntax_node* tree = inline_expand(call(f, {}), false);
  const syntax_node* inlined = tree;
  ASSERT_EQ(inlined->kind, SK_LABEL);
  const syntax_node* l = inlined->label.statement;
  ASSERT_EQ(l->kind, SK_LABEL);
  const syntax_node* plain = l->label.statement;
  ASSERT_EQ(plain->kind, NK_PLAIN_LOOP);
  const syntax_node* first = plain->loop.body;
  // The exit has to come first in the body: the condition is then tested before each pass, and a
  // loop whose condition is false at the start runs no pass, as a while loop requires.
  ASSERT_EQ(first->kind, NK_LEAVE);
  EXPECT_EQ(first->leave.w7.value, 0);  // an exit
  EXPECT_EQ(first->leave.label.symbol, label);
  // A while loop goes on while c holds, so the exit is taken on its negation. The new node has to
  // carry the boolean type too, as it was not in the source tree.
  ASSERT_EQ(first->leave.condition->kind, NK_NOT);
  EXPECT_EQ(first->leave.condition->unary.operand->name.symbol, c);
  EXPECT_EQ(first->leave.condition->unary.w7.symbol, boolean_);
  EXPECT_EQ(first->next->kind, TK_ASSIGN);
  node_dispose(tree);
}

// Both operands are eight bits wide. A product needs 8 + 8 = 16 bits, hence 15 downto 0, while a
// sum or difference needs one extra bit, hence 8 downto 0.
TEST_F(Inline, PredefinedArithmeticWidensItsResult) {
  struct Case {
    vhdl_kind op;
    int32_t left, right;
  } const cases[] = {{TK_STAR, 15, 0}, {TK_PLUS, 8, 0}, {TK_MINUS, 8, 0}};
  vhdl_symbol* byte = constrained(7, KW_DOWNTO, 0);
  vhdl_symbol* a = sized("a", SK_SIGNAL, byte);
  vhdl_symbol* b = sized("b", SK_SIGNAL, byte);
  int k = 0;
  for (const Case& c : cases) {
    vhdl_symbol* f = subprogram(("op" + std::to_string(k++)).c_str(), byte, true);
    // The code stored here is the node kind that the call has to turn into, as the check on
    // op->kind shows. The counter in the name gives each case a symbol of its own.
    f->subprogram.codes.high = int16_t(c.op);
    syntax_node* tree = assign(name(a), call(f, {name(a), name(b)}));
    tree = inline_expand(tree, false);
    // The declaration of the new index subtype comes before the statement.
    ASSERT_EQ(tree->kind, NK_DECLARATION);
    const syntax_node* s = tree->next;
    ASSERT_EQ(s->kind, TK_ASSIGN);
    const syntax_node* op = s->assign.value;
    ASSERT_EQ(op->kind, c.op);
    EXPECT_EQ(op->op.left->name.symbol, a);
    EXPECT_EQ(op->op.right->name.symbol, b);
    vhdl_symbol* type = op->op.resolved;
    // Fatal, because the bounds below are read from the index type of an array and have no meaning
    // for another type.
    ASSERT_TRUE(type && type_is_array(type));
    EXPECT_EQ(type_left(type_index(type)), c.left);
    EXPECT_EQ(type_right(type_index(type)), c.right);
    EXPECT_EQ(type_direction(type_index(type)), KW_DOWNTO);
    node_dispose(tree);
  }
  // Division keeps the first operand's type.
  vhdl_symbol* d = subprogram("div", byte, true);
  d->subprogram.codes.high = int16_t(TK_SLASH);
  syntax_node* tree = inline_expand(assign(name(a), call(d, {name(a), name(b)})), false);
  // The type is kept, so no index subtype is created and the assignment itself heads the list,
  // unlike in the cases above.
  ASSERT_EQ(tree->kind, TK_ASSIGN);
  EXPECT_EQ(tree->assign.value->op.resolved, byte);
  node_dispose(tree);
}

TEST_F(Inline, CopiedAttributesLeaveTheDesignOnes) {
  auto attribute = [&](const char* n, vhdl_symbol* type) {
    vhdl_symbol* s = symtab_lookup(user_, n, true);
    s->kind = SK_USER_ATTRIBUTE;
    s->user_attribute.type = type;
    return s;
  };
  vhdl_symbol* pinnum = attribute("pinnum", integer_);
  vhdl_symbol* weight = attribute("weight", integer_);
  vhdl_symbol* critical = attribute("critical", boolean_);
  vhdl_symbol* mask = attribute("mask", bit_vector_);
  vhdl_symbol* s = sized("s", SK_SIGNAL, bit_);
  // Each cell takes its successor as an argument, so the nested calls below build the list in
  // reading order: pinnum, weight, critical, mask.
  auto cell = [](vhdl_symbol* a, syntax_node* value, attr_cell* next) {
    auto* c = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
    c->attribute = a;
    c->value = value;
    c->next = next;
    return c;
  };
  syntax_node* bits = num(6);  // 110 on three bits: copied high bit first
  bits->constant.high_bit = 2;
  syntax_node* yes = num(1);
  yes->constant.type = boolean_;
  s->attributes = cell(pinnum, num(3), cell(weight, num(5), cell(critical, yes, cell(mask, bits, nullptr))));
  // Two of the four attributes must survive. pinnum is dropped, and critical is left out of the
  // list because it becomes a mark on the local object, checked further down.
  attr_cell* copy = copy_synthesis_attributes(s->attributes, SK_SIGNAL);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->attribute, weight);
  EXPECT_EQ(copy->value->constant.value, 5);
  ASSERT_NE(copy->next, nullptr);
  EXPECT_EQ(copy->next->attribute, mask);
  std::vector<int> order;
  // A vector value is a chain linked through bits, one constant per element, so 6 on three bits
  // reads 1, 1, 0.
  for (const syntax_node* b = copy->next->value; b; b = b->bits) order.push_back(b->constant.value);
  EXPECT_EQ(order, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(copy->next->next, nullptr);
  attr_list_free(copy);
  // The local copy of the signal carries the copied list and the critical mark.
  vhdl_symbol* local = map_local(s, s->attributes->value);
  EXPECT_EQ(local->attributes->attribute, weight);
  EXPECT_TRUE(object_is_critical(local));
  // The mark belongs to the copy; the signal it was made from must stay as it was.
  EXPECT_FALSE(object_is_critical(s));
}

TEST_F(Inline, AMacroFunctionBecomesAnOperatorNode) {
  // function add(l, r : bit_vector(3 downto 0)) return bit_vector(3 downto 0)
  //   is begin return l xor r; end;  with the attributes macro "_ADD_" and weight 2.
  vhdl_symbol* nibble = constrained(3, KW_DOWNTO, 0);
  vhdl_symbol* f = subprogram("add", nibble, false);
  f->subprogram.flags.low = 1;
  f->subprogram.scope = symtab_new_registered();
  vhdl_symbol* l = sized("l", SK_CONSTANT_PARAMETER, nibble, MODE_IN);
  vhdl_symbol* r = sized("r", SK_CONSTANT_PARAMETER, nibble, MODE_IN);
  f->subprogram.parameters = node_list_append(declaration(l), declaration(r));
  // The result is an ordinary variable of the function. Its declaration is built twice from one
  // symbol, once as result_decl and once at the head of the body, and the return node assigns to
  // that same symbol.
  vhdl_symbol* result = sized("$add", SK_VARIABLE, nibble, FLAVOUR_FUNCTION_RESULT);
  f->subprogram.result_decl = declaration(result);
  vhdl_symbol* label = symtab_lookup(f->subprogram.scope, "_LABEL:add", true);
  label->kind = SK_LABEL;
  syntax_node* back = node_create(NK_RETURN, "t.vhd", 4);
  back->assign.target = name(result);
  back->assign.value = binary(NK_XOR, name(l), name(r));
  syntax_node* body = node_create(SK_LABEL, "t.vhd", 4);
  body->label.label = label;
  body->label.statement = node_list_append(declaration(result), back);
  f->subprogram.body = body;
  auto attribute = [&](const char* n, vhdl_symbol* type, syntax_node* value) {
    vhdl_symbol* s = symtab_lookup(user_, n, true);
    s->kind = SK_USER_ATTRIBUTE;
    s->user_attribute.type = type;
    auto* c = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
    c->attribute = s;
    c->value = value;
    // New cells go to the front, so the list ends up in the reverse order of the calls: macro
    // before weight.
    c->next = f->attributes;
    f->attributes = c;
  };
  // "_ADD_" as a chain of characters, the last one lowest.
  syntax_node* text = nullptr;
  // Each character is placed in front of the chain so far, so the head is the last one and the
  // links lead back to the first. Reading it the wrong way round would give "_DDA_", which the
  // comparison below would catch.
  for (char ch : std::string("_ADD_")) {
    syntax_node* c = num(ch);
    c->constant.high_bit = 7;
    c->bits = text;
    text = c;
  }
  attribute("weight", integer_, num(2));
  attribute("macro", vhdl_state().string_type, text);
  vhdl_symbol* a = sized("a", SK_SIGNAL, nibble);
  vhdl_symbol* b = sized("b", SK_SIGNAL, nibble);
  vhdl_symbol* y = sized("y", SK_SIGNAL, nibble);
  syntax_node* tree = inline_expand(assign(name(y), call(f, {name(a), name(b)})), false);
  // The instance stands before the statement, which reads the result's copy.
  const syntax_node* m = tree;
  ASSERT_EQ(m->kind, NK_1081);
  ASSERT_NE(tree->next, nullptr);
  ASSERT_EQ(tree->next->kind, TK_ASSIGN);
  ASSERT_EQ(tree->next->assign.value->kind, NK_STATE);
  // The instance and the statement are tied together by this symbol: the assignment reads the same
  // copy that the instance's results are written to.
  EXPECT_EQ(tree->next->assign.value->name.symbol, m->w1081.w8->assign.target->name.symbol);
  // Two nodes are the whole result, so the xor of the function body has not been expanded next to
  // the instance.
  EXPECT_EQ(tree->next->next, nullptr);
  EXPECT_STREQ(m->w1081.w10, "_ADD_");
  EXPECT_EQ(m->w1081.w12.low, 3);
  // Operand A: one assignment per bit of the first formal's copy, from the
  // actual's bit.
  std::vector<std::string> inputs;
  for (const syntax_node* i = m->w1081.w5; i; i = i->next) {
    ASSERT_EQ(i->kind, TK_ASSIGN);
    ASSERT_EQ(i->assign.value->kind, NK_STATE);
    // The name is cut at the slash because the part before it differs from one expansion to the
    // next. Bit 2 of the first operand then reads "/l2=a2" whatever that prefix is.
    inputs.push_back(std::string(i->assign.target->name.symbol->name).substr(std::string(i->assign.target->name.symbol->name).find('/')) +
                     std::to_string(i->assign.target->name.low_bit) + "=" + i->assign.value->name.symbol->name +
                     std::to_string(i->assign.value->name.low_bit));
  }
  EXPECT_EQ(inputs, (std::vector<std::string>{"/l0=a0", "/l1=a1", "/l2=a2", "/l3=a3"}));
  // Operand B: the second formal's bits; the results: the result's bits,
  // not used until an output needs them.
  int operand_b = 0, outputs = 0;
  for (const syntax_node* i = m->w1081.w6; i; i = i->next) ++operand_b;
  EXPECT_EQ(operand_b, 4);
  // Unlike the operand entries, these have a target but no value, and their w9.low is 0 where the
  // first entry of operand A has 1.
  for (const syntax_node* o = m->w1081.w8; o; o = o->next) {
    EXPECT_EQ(o->kind, TK_ASSIGN);
    EXPECT_EQ(o->assign.value, nullptr);
    EXPECT_EQ(o->assign.w9.low, 0);
    ++outputs;
  }
  EXPECT_EQ(outputs, 4);
  EXPECT_EQ(m->w1081.w5->assign.w9.low, 1);
  // Every other attribute becomes the parameter text.
  EXPECT_STREQ(m->w1081.w11, ";WEIGHT=2");
  node_dispose(tree);
}

}  // namespace
