// Operator instances through whole netsmith runs: user functions that call
// empty procedures carrying a "macro" name ("_ADD_U" ...) become instances
// of the operator models. The written BLIF is proved by the SAT miter
// against logic the test writes from the operator's definition, and
// simulated against GHDL running the same design with procedure bodies
// that compute the operators in VHDL.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "network/Network_util_c.h"
#include "network_kit.h"
#include "seq_kit.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Scratch;

// The package: the procedures' declarations with their macro names, and
// functions over 4-bit operands that call them.
const char* kPackage = R"(package macs is
  subtype nibble is bit_vector(3 downto 0);
  subtype sum5 is bit_vector(4 downto 0);
  subtype byte is bit_vector(7 downto 0);
  attribute macro : string;
  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of add_p : procedure is "_ADD_U";
  procedure sub_p(DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of sub_p : procedure is "_SUB_U";
  procedure mul_p(DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of mul_p : procedure is "_MUL_U";
  procedure lss_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit);
  attribute macro of lss_p : procedure is "_LSS_U";
  procedure eql_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit);
  attribute macro of eql_p : procedure is "_EQL_U";
  procedure mux_p(DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector);
  attribute macro of mux_p : procedure is "_MUX_U";
  function plus(a, b : nibble) return sum5;
  function minus(a, b : nibble) return sum5;
  function times(a, b : nibble) return byte;
  function less(a, b : nibble) return bit;
  function equal(a, b : nibble) return bit;
  function pick(c : bit; a, b : nibble) return nibble;
  function wide_plus(a, b : byte) return bit_vector;
end macs;
)";

// Shared by the synthesis and the simulation body, so both runs call the procedures in the same
// way. Every call passes its actuals by position: pick takes c first but hands it to mux_p third,
// as Sel, and less and equal fill three bits and return one. The text ends with "end macs;", so it
// has to come last in whichever package body it is appended to.
const char* kFunctions = R"(
  function plus(a, b : nibble) return sum5 is
    variable s : sum5;
  begin
    add_p(a, b, s);
    return s;
  end plus;
  function minus(a, b : nibble) return sum5 is
    variable s : sum5;
  begin
    sub_p(a, b, s);
    return s;
  end minus;
  function times(a, b : nibble) return byte is
    variable s : byte;
  begin
    mul_p(a, b, s);
    return s;
  end times;
  function less(a, b : nibble) return bit is
    variable l, e, g : bit;
  begin
    lss_p(a, b, l, e, g);
    return l;
  end less;
  function equal(a, b : nibble) return bit is
    variable l, e, g : bit;
  begin
    eql_p(a, b, l, e, g);
    return e;
  end equal;
  function pick(c : bit; a, b : nibble) return nibble is
    variable r : nibble;
  begin
    mux_p(a, b, c, r);
    return r;
  end pick;
  function wide_plus(a, b : byte) return bit_vector is
    variable s : bit_vector(8 downto 0);
  begin
    add_p(a, b, s);
    return s;
  end wide_plus;
end macs;
)";

// For synthesis the procedures are empty: the macro names carry them.
std::string synthesis_body() {
  std::string body = "package body macs is\n";
  // The headers must match the declarations in kPackage, since VHDL wants a body to conform to its
  // declaration. With nothing assigned in these bodies, a result can reach an output only through
  // the operator that the macro name stands for.
  for (const char* p : {"add_p(DataA, DataB : in bit_vector; Sum : out bit_vector)",
                        "sub_p(DataA, DataB : in bit_vector; Sum : out bit_vector)",
                        "mul_p(DataA, DataB : in bit_vector; Sum : out bit_vector)",
                        "lss_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit)",
                        "eql_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit)",
                        "mux_p(DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector)"})
    body += std::string("  procedure ") + p + " is\n  begin\n  end;\n";
  // kFunctions supplies the closing "end macs;" that the text so far lacks.
  return body + kFunctions;
}

// For GHDL the procedures compute their operators.
const char* kSimulationBody = R"(library ieee;
use ieee.numeric_bit.all;
package body macs is
  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    Sum := bit_vector(resize(unsigned(DataA), Sum'length) + resize(unsigned(DataB), Sum'length));
  end;
  procedure sub_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    Sum := bit_vector(resize(unsigned(DataA), Sum'length) - resize(unsigned(DataB), Sum'length));
  end;
  procedure mul_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    Sum := bit_vector(resize(unsigned(DataA) * unsigned(DataB), Sum'length));
  end;
  procedure lss_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit) is
  begin
    LT := '0'; EQ := '0'; GT := '0';
    if unsigned(DataA) < unsigned(DataB) then LT := '1'; end if;
    if unsigned(DataA) = unsigned(DataB) then EQ := '1'; end if;
    if unsigned(DataA) > unsigned(DataB) then GT := '1'; end if;
  end;
  procedure eql_p(DataA, DataB : in bit_vector; LT, EQ, GT : out bit) is
  begin
    lss_p(DataA, DataB, LT, EQ, GT);
  end;
  procedure mux_p(DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector) is
  begin
    if Sel = '1' then Res := DataA; else Res := DataB; end if;
  end;
)";

// The test bench maps these ports by position, so the order a, b, c, s, d, p, lt, eq, m, t must
// stay the same in both places. Port names also reappear as BLIF names such as s_0 in expected()
// and reference_blif(), so a renamed port has to be changed there too.
const char* kEntity = R"(
use work.macs.all;
entity mac is
  port (a, b : in bit_vector(3 downto 0); c : in bit;
        s, d : out bit_vector(4 downto 0); p : out bit_vector(7 downto 0);
        lt, eq : out bit; m : out bit_vector(3 downto 0); t : out bit_vector(8 downto 0));
end mac;
architecture rtl of mac is
begin
  s <= plus(a, b);
  d <= minus(a, b);
  p <= times(a, b);
  lt <= less(a, b);
  eq <= equal(a, b);
  m <= pick(c, a, b);
  -- Operands with zero top bits: trimmed to a 4-bit adder and its carry.
  t <= wide_plus("0000" & a, "0000" & b);
end rtl;
)";

// The outputs' values for inputs a, b, c, least significant bit first.
std::map<std::string, int> expected(int a, int b, int c) {
  // The map sorts its keys as text, and that order is relied on: the simulated lines and the test
  // bench's write calls are both produced by walking this map.
  std::map<std::string, int> out;
  auto put = [&](const std::string& name, int value, int width) {
    for (int i = 0; i < width; ++i) out[name + "_" + std::to_string(i)] = (value >> i) & 1;
  };
  put("s", a + b, 5);
  // The mask keeps the difference modulo 32, which leaves the borrow in bit 4. For a=3, b=5 the
  // value is -2 & 31 = 30, or 11110: the low four bits are 14 and the top bit says that a is less
  // than b.
  put("d", (a - b) & 31, 5);
  put("p", a * b, 8);
  out["lt"] = a < b;
  out["eq"] = a == b;
  // A select of 1 picks the first operand, matching the DataA branch of mux_p in the simulation
  // body.
  put("m", c ? a : b, 4);
  put("t", a + b, 9);
  return out;
}

// The same function as BLIF the test writes: ripple adders and
// subtractors, the product by shift and add, comparisons by subtraction.
std::string reference_blif() {
  std::ostringstream r;
  r << ".model ref\n.inputs";
  for (int i = 0; i < 4; ++i) r << " a_" << i << " b_" << i;
  r << " c\n.outputs";
  for (const char* n : {"s", "d"})
    for (int i = 0; i < 5; ++i) r << " " << n << "_" << i;
  for (int i = 0; i < 8; ++i) r << " p_" << i;
  r << " lt eq";
  for (int i = 0; i < 4; ++i) r << " m_" << i;
  for (int i = 0; i < 9; ++i) r << " t_" << i;
  r << "\n";
  // One counter serves all calls of adder, so the names of inverters and carries stay distinct
  // across the whole model; restarting it in each call would drive the same net twice.
  int id = 0;
  // x + y (+ carry in) over n bits into out_0..out_n; y may be inverted.
  auto adder = [&](std::vector<std::string> x, std::vector<std::string> y, const std::string& carry_in, bool invert,
                   std::vector<std::string> out) {
    // The vectors run from the least significant bit up, and the carry is handed from one stage to
    // the next. y needs at least as many names as x, and out needs one more, for the final carry.
    std::string carry = carry_in;
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::string yi = y[i];
      if (invert) {
        yi = "inv" + std::to_string(id++);
        r << ".names " << y[i] << " " << yi << "\n0 1\n";
      }
      // The sum bit is 1 when an odd number of the three inputs are 1, hence the three single-one
      // rows and the row 111.
      r << ".names " << x[i] << " " << yi << " " << carry << " " << out[i] << "\n100 1\n010 1\n001 1\n111 1\n";
      std::string next = "c" + std::to_string(id++);
      // Majority of the three inputs: two ones are enough for a carry, whatever the third is.
      r << ".names " << x[i] << " " << yi << " " << carry << " " << next << "\n11- 1\n1-1 1\n-11 1\n";
      carry = next;
    }
    r << ".names " << carry << " " << out[x.size()] << "\n1 1\n";
  };
  auto bits = [](const std::string& base, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(base + "_" + std::to_string(i));
    return v;
  };
  // A .names block without rows is constant 0, and one whose row is a bare 1 is constant 1. They
  // serve as carry-in values, and zero also pads the first partial row of the product.
  r << ".names zero\n.names one\n1\n";
  adder(bits("a", 4), bits("b", 4), "zero", false, bits("s", 5));
  // The carry out of the subtraction gets its own name because d_4 is its inverse, not the carry
  // itself.
  std::vector<std::string> dk = bits("d", 4);
  dk.push_back("dcarry");
  // Computes a + not b + 1, whose carry is 1 exactly when a >= b. For a=3, b=5 this is 3 + 10 + 1
  // = 14 with carry 0, so d_4 and lt both become 1 and d reads 11110, the 30 that expected()
  // gives.
  adder(bits("a", 4), bits("b", 4), "one", true, dk);
  r << ".names dcarry d_4\n0 1\n.names dcarry lt\n0 1\n";
  // eq: no bit differs.
  r << ".names";
  for (int i = 0; i < 4; ++i) r << " a_" << i << " b_" << i;
  // The inputs are interleaved as a_0 b_0 a_1 b_1 and so on. This row covers v = 0, which is why
  // the loop below starts at 1.
  r << " eq\n00000000 1\n";
  for (int v = 1; v < 256; ++v) {
    bool same = true;
    // Bits 2i and 2i+1 of v stand for a_i and b_i, and a row is written when all four pairs match.
    // v = 3 gives the row 11000000, while v = 1 is skipped because a_0 and b_0 differ. With the
    // all-zero row that makes 16 rows, one for each value of a = b.
    for (int i = 0; i < 4; ++i) same = same && ((v >> (2 * i)) & 1) == ((v >> (2 * i + 1)) & 1);
    if (!same) continue;
    for (int k = 0; k < 8; ++k) r << ((v >> k) & 1);
    r << " 1\n";
  }
  for (int i = 0; i < 4; ++i) r << ".names c a_" << i << " b_" << i << " m_" << i << "\n11- 1\n0-1 1\n";
  // Product: partial rows added one after the other.
  std::vector<std::string> acc;
  for (int i = 0; i < 4; ++i) {
    acc.push_back("pp0_" + std::to_string(i));
    r << ".names a_" << i << " b_0 " << acc.back() << "\n11 1\n";
  }
  // Pads the first partial row to five names, the length of the later sums, so that dropping the
  // lowest one leaves four to add to the next row.
  acc.push_back("zero");
  std::vector<std::string> product{acc[0]};
  for (int j = 1; j < 4; ++j) {
    // upper is the running sum shifted right by one; the bit shifted out is already in product.
    // For a=3, b=3 the first row is 3 and gives bit 1, then 1 + 3 = 4 gives 0, 2 + 0 gives 0 and 1
    // + 0 gives 1, so the product bits 0 and 3 make 9.
    std::vector<std::string> row, upper(acc.begin() + 1, acc.end()), sum;
    for (int i = 0; i < 4; ++i) {
      row.push_back("pp" + std::to_string(j) + "_" + std::to_string(i));
      r << ".names a_" << i << " b_" << j << " " << row.back() << "\n11 1\n";
    }
    for (int i = 0; i <= 4; ++i) sum.push_back("acc" + std::to_string(j) + "_" + std::to_string(i));
    adder(row, upper, "zero", false, sum);
    acc = sum;
    product.push_back(acc[0]);
  }
  // The loop has settled bits 0 to 3; the four remaining names of the last sum are bits 4 to 7.
  for (int i = 1; i <= 4; ++i) product.push_back(acc[std::size_t(i)]);
  for (int i = 0; i < 8; ++i) r << ".names " << product[std::size_t(i)] << " p_" << i << "\n1 1\n";
  for (int i = 0; i < 5; ++i) r << ".names s_" << i << " t_" << i << "\n1 1\n";
  // An empty cover is constant 0. The sum of two 4-bit values is at most 30, so t never needs more
  // than the five bits it shares with s.
  for (int i = 5; i < 9; ++i) r << ".names t_" << i << "\n";
  r << ".end\n";
  return r.str();
}

// Three checks of one written BLIF: equivalence with reference_blif(), simulation against
// expected(), and comparison with GHDL. The second also records the BLIF's output bits in sim,
// which the third compares with what GHDL prints.
TEST(OperatorInstances, MacroProceduresWriteOperatorModelsProvedAndSimulated) {
  Scratch dir;
  std::ofstream(dir / "mac.vhd") << kPackage << synthesis_body() << kEntity;
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "mac.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::string blif = toolrun::slurp(dir / "out.blif");
  ASSERT_FALSE(blif.empty());
  // The SAT miter against the test's own logic.
  network_record* written = kit::read_blif(blif);
  network_record* reference = kit::read_blif(reference_blif());
  EXPECT_EQ(kit::prove(written, reference), kit::Verdict::Equal);
  network_free(written);
  network_free(reference);
  // Every input vector through the BLIF, against the arithmetic here.
  blifsim::Logic logic(blif);
  ASSERT_TRUE(logic.error.empty()) << logic.error;
  std::vector<std::string> sim;
  for (int v = 0; v < 512; ++v) {
    // v packs the inputs with a in bits 0 to 3, b in bits 4 to 7 and c in bit 8, so v = 309 means
    // a=5, b=3, c=1. The test bench unpacks its loop variable in the same way, which is what makes
    // the two lists of lines comparable.
    int a = v & 15, b = (v >> 4) & 15, c = v >> 8;
    std::map<std::string, int> in{{"c", c}};
    for (int i = 0; i < 4; ++i) {
      in["a_" + std::to_string(i)] = (a >> i) & 1;
      in["b_" + std::to_string(i)] = (b >> i) & 1;
    }
    std::map<std::string, int> out = logic.run(in);
    std::string line;
    for (const auto& [name, value] : expected(a, b, c)) {
      // The presence check must come before out[name], since indexing a map with a missing key
      // inserts a 0 that could pass for a real output.
      ASSERT_TRUE(out.count(name)) << name;
      EXPECT_EQ(out[name], value) << name << " for a=" << a << " b=" << b << " c=" << c;
      line += char('0' + out[name]);
    }
    sim.push_back(line);
  }
  // GHDL runs the same entity with computing procedures.
  std::string ghdl = toolrun::find_program("ghdl");
  // The skip comes after the equivalence proof and the arithmetic check, so both still run on a
  // machine without GHDL.
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  std::ofstream(dir / "sim.vhd") << kPackage << kSimulationBody << (std::string(kFunctions)) << kEntity;
  std::ostringstream tb;
  tb << "use std.textio.all;\nentity tb is end;\narchitecture t of tb is\n"
     << "  signal a, b, m : bit_vector(3 downto 0); signal c, lt, eq : bit;\n"
     << "  signal s, d : bit_vector(4 downto 0); signal p : bit_vector(7 downto 0); signal t : bit_vector(8 downto 0);\n"
     << "begin\n  dut : entity work.mac port map (a, b, c, s, d, p, lt, eq, m, t);\n"
     << "  process\n    variable l : line;\n  begin\n    for v in 0 to 511 loop\n";
  for (int i = 0; i < 9; ++i) {
    // Bit i of the loop variable drives one input bit; for i = 5, (v / 32) mod 2 goes to b(1).
    std::string target = i < 4 ? "a(" + std::to_string(i) + ")" : i < 8 ? "b(" + std::to_string(i - 4) + ")" : "c";
    tb << "      if (v / " << (1 << i) << ") mod 2 = 1 then " << target << " <= '1'; else " << target
       << " <= '0'; end if;\n";
  }
  // Signal assignments take effect only once the process suspends, so without this wait the writes
  // below would print the outputs of the previous vector.
  tb << "      wait for 1 ns;\n";
  // The same order as expected(): output names sorted as text.
  for (const auto& [name, value] : expected(0, 0, 0)) {
    (void)value;
    // Turns a BLIF name into a VHDL one: s_3 becomes s(3), while a scalar such as lt stays as it
    // is.
    std::size_t under = name.find('_');
    std::string bit = under == std::string::npos ? name : name.substr(0, under) + "(" + name.substr(under + 1) + ")";
    tb << "      write(l, " << bit << ");\n";
  }
  tb << "      writeline(output, l);\n    end loop;\n    wait;\n  end process;\nend;\n";
  std::ofstream(dir / "tb.vhd") << tb.str();
  std::string work = dir / "ghdl";
  std::filesystem::create_directories(work);
  // The order matters: sim.vhd is analysed before tb.vhd, which instantiates work.mac, and tb is
  // elaborated after both.
  for (std::vector<std::string> args : {std::vector<std::string>{"-a", dir / "sim.vhd", dir / "tb.vhd"},
                                        std::vector<std::string>{"-e", "tb"}}) {
    // The options go in after the first argument, because GHDL expects its command, -a or -e, in
    // front.
    args.insert(args.begin() + 1, {"--std=08", "--workdir=" + work});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, work);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }
  toolrun::ToolRun r = toolrun::run_tool(ghdl, {"-r", "--std=08", "--workdir=" + work, "tb"}, work);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  // Comparing the whole lists also checks the number of lines, 512, and their order.
  EXPECT_EQ(lines, sim);
}

// The instance lines and models of a run without the optimiser.
TEST(OperatorInstances, InstanceLinesNameTrimmedModels) {
  Scratch dir;
  std::ofstream(dir / "mac.vhd") << kPackage << synthesis_body() << kEntity;
  toolrun::ToolRun run =
      toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "mac.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string& text = run.out;
  // The trailing space in each pattern ends the model name, so a longer name that starts the same
  // does not match.
  for (const char* model : {".subckt _ADD_U_3 ", ".subckt _SUB_U_3 ", ".subckt _MUL_U_3 ", ".subckt _LSS_U_3 ",
                            ".subckt _EQL_U_3 ", ".subckt _MUX_U_3 "})
    EXPECT_NE(text.find(model), std::string::npos) << model << "\n" << text;
  // The trimmed 8-bit adder: a 4-bit model and its carry, the cut bits
  // constant: two 4-bit adder instances in all.
  std::size_t count = 0;
  for (std::size_t at = text.find(".subckt _ADD_U_3 "); at != std::string::npos; at = text.find(".subckt _ADD_U_3 ", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
  // No 8-bit adder model may remain once the zero top bits of wide_plus are trimmed.
  EXPECT_EQ(text.find("_ADD_U_7"), std::string::npos);
  // Ports: operands "=-", results "=+", the select of the multiplexer.
  EXPECT_NE(text.find(" DataA<0>=-"), std::string::npos);
  EXPECT_NE(text.find(" Sum<4>=+"), std::string::npos);
  EXPECT_NE(text.find(" LT=+"), std::string::npos);
  EXPECT_NE(text.find(" Sel=-"), std::string::npos);
  // Only the comparison output that is read is connected.
  std::size_t lss = text.find(".subckt _LSS_U_3 ");
  // Cuts out the one instance line, so that EQ or GT connections on the _EQL_U_3 instance cannot
  // disturb the checks. less returns l alone, which leaves e and g unread.
  std::string line = text.substr(lss, text.find('\n', lss) - lss);
  EXPECT_EQ(line.find(" GT=+"), std::string::npos) << line;
  EXPECT_EQ(line.find(" EQ=+"), std::string::npos) << line;
}

// The process calls plus but never reads s, and y depends only on the xor, so neither an instance
// nor a model of the adder may appear in the dump.
TEST(OperatorInstances, AnOperatorWithNoUsedResultWritesNothing) {
  Scratch dir;
  std::ofstream(dir / "mac.vhd") << kPackage << synthesis_body() << R"(
use work.macs.all;
entity mac is
  port (a, b : in bit_vector(3 downto 0); y : out bit_vector(3 downto 0));
end mac;
architecture rtl of mac is
  signal unused : bit_vector(4 downto 0);
begin
  process (a, b)
    variable s : bit_vector(4 downto 0);
  begin
    s := plus(a, b);
    y <= a xor b;
  end process;
end rtl;
)";
  toolrun::ToolRun run =
      toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "mac.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find(".subckt"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("_ADD_"), std::string::npos) << run.out;
}

// A constant operand: the generic model "_ADD_U_3*" is the process's own
// and goes into its logic, where the constant folds in.
TEST(OperatorInstances, AConstantOperandFoldsIntoTheProcess) {
  Scratch dir;
  std::ofstream(dir / "mac.vhd") << kPackage << synthesis_body() << R"(
use work.macs.all;
entity mac is
  port (a : in bit_vector(3 downto 0); y : out bit_vector(4 downto 0));
end mac;
architecture rtl of mac is
begin
  y <= plus(a, "0011");
end rtl;
)";
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "mac.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::string blif = toolrun::slurp(dir / "out.blif");
  EXPECT_EQ(blif.find(".subckt"), std::string::npos) << blif;
  blifsim::Logic logic(blif);
  ASSERT_TRUE(logic.error.empty()) << logic.error;
  for (int a = 0; a < 16; ++a) {
    std::map<std::string, int> in;
    for (int i = 0; i < 4; ++i) in["a_" + std::to_string(i)] = (a >> i) & 1;
    std::map<std::string, int> out = logic.run(in);
    int y = 0;
    // Rebuilds the number from its bits; all five are needed, as 15 + 3 = 18 sets bit 4.
    for (int i = 0; i < 5; ++i) y |= out["y_" + std::to_string(i)] << i;
    EXPECT_EQ(y, a + 3) << a;
  }
}

// An adder in a clocked process: an accumulator, cycle by cycle.
TEST(OperatorInstances, AnAccumulatorInAClockedProcess) {
  Scratch dir;
  std::ofstream(dir / "mac.vhd") << kPackage << synthesis_body() << R"(
use work.macs.all;
entity mac is
  port (clk : in bit; b : in bit_vector(3 downto 0); q : buffer bit_vector(3 downto 0));
end mac;
architecture rtl of mac is
begin
  process
    variable s : bit_vector(4 downto 0);
  begin
    wait until clk'event and clk = '1';
    s := plus(q, b);
    q <= s(3 downto 0);
  end process;
end rtl;
)";
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "mac.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  seq::Netlist net = seq::read_blif(toolrun::slurp(dir / "out.blif"));
  seq::Simulator sim(net);
  // The model starts at 0, so the registers must read as 0 before the first edge for the first
  // check, 0 + 3, to hold.
  int q = 0;
  for (int b : {3, 5, 15, 1, 0, 9, 12, 7}) {
    // b is applied while clk is low and clk is then raised on its own, so each pass gives one
    // rising edge with b already stable.
    std::map<std::string, seq::Value> in{{"clk", seq::V0}};
    for (int i = 0; i < 4; ++i) in["b_" + std::to_string(i)] = (b >> i) & 1 ? seq::V1 : seq::V0;
    sim.apply(in);
    sim.apply({{"clk", seq::V1}});
    // The design keeps s(3 downto 0), so the sum wraps at 16. The expected values are 3, 8, 7, 8,
    // 8, 1, 13 and 4; the third is 8 + 15 = 23 reduced to 7.
    q = (q + b) & 15;
    int got = 0;
    for (int i = 0; i < 4; ++i) got |= (sim.output("q_" + std::to_string(i)) == seq::V1) << i;
    EXPECT_EQ(got, q) << "after adding " << b;
  }
}

}  // namespace
