// Operators under a module style through whole runs (elabdump): counters
// folded from registers, and the vendors' macro instances with their
// ".attrib" lines and port lists (golden lines per set, code and width);
// the nets a counter's control ports read are checked by truth table with
// the macro cut out, and the EDIF writer's netlists of such designs are
// read back by the test reader.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "edif_reader.h"
#include "ghdl_kit.h"
#include "macro_cut.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Scratch;

// One finished elabdump run with its standard output split into lines. The lookups compare a
// line's beginning or its whole text and report a missing line as "", 0 or false, so a test has to
// assert the result before it parses it.
struct Dump {
  toolrun::ToolRun run;
  std::vector<std::string> lines;
  // Whole lines are compared: ".attrib LPM_WIDTH 2 4" does not match ".attrib LPM_WIDTH 2 40". Use
  // count or starting when only the beginning of the line is known.
  bool has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  // The first line beginning with the prefix, else "".
  std::string starting(const std::string& prefix) const {
    // The beginning of the line alone is tried, since rfind with position 0 cannot match further
    // right. A trailing space in the prefix, as in ".pmacro COUNTER ", keeps longer macro names
    // from matching.
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return l;
    return "";
  }
  int count(const std::string& prefix) const {
    int n = 0;
    // The comparison adds 1 or 0. The prefix decides how wide the count is: ".pmacro" counts
    // macros of any name, ".pmacro ADD_SUB " those of one name.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // The first ".pmacro", ".macro" or operator ".subckt" line.
  std::string instance() const {
    // The three kinds are tried on each line in turn, so the earliest line wins whatever its kind.
    // For a xilinx multiplier that is the first of several ADD_SUB rows. A ".subckt" whose model
    // name has no leading underscore is passed over.
    for (const std::string& l : lines)
      if (l.rfind(".pmacro ", 0) == 0 || l.rfind(".macro ", 0) == 0 || l.rfind(".subckt _", 0) == 0) return l;
    return "";
  }
  std::string text() const {
    // Besides filling failure messages, this text is the netlist given to macrocut, so the lines
    // have to keep their order and their line ends. What the tool wrote to standard error follows
    // at the end.
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t + run.err;
  }
};

// Runs elabdump on the given VHDL in a scratch directory of its own. The options are taken by
// value because the path of the source is appended to them. The exit code is handed back
// unchecked; callers assert it before they look at the lines.
Dump elaborate(const std::string& vhdl, std::vector<std::string> options) {
  Scratch dir;
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the tool starts. A named stream would still be open, and perhaps unflushed, during the
  // run.
  std::ofstream(dir / "top.vhd") << vhdl;
  options.push_back(dir / "top.vhd");
  Dump d;
  d.run = toolrun::run_tool(ELABDUMP_EXE, options, dir.path);
  // The dump is taken from the captured standard output, so nothing in the scratch directory is
  // needed after the return. Empty output gives no lines, and a last line without a line end is
  // still kept.
  std::istringstream in(d.run.out);
  for (std::string line; std::getline(in, line);) d.lines.push_back(line);
  return d;
}

// Operator procedures with macro names (their bodies stay empty: the
// macro is the meaning) and functions over them.
const char* kPackage = R"(package macs is
  attribute macro : string;
  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of add_p : procedure is "_ADD_U";
  procedure sub_p(DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of sub_p : procedure is "_SUB_U";
  function plus(a, b : bit_vector) return bit_vector;
  function minus(a, b : bit_vector) return bit_vector;
end macs;
package body macs is
  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
  end add_p;
  procedure sub_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
  end sub_p;
  function plus(a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length - 1 downto 0);
  begin
    add_p(a, b, s);
    return s;
  end plus;
  function minus(a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length - 1 downto 0);
  begin
    sub_p(a, b, s);
    return s;
  end minus;
end macs;
use work.macs.all;
)";

// A design with a register q of n bits, the inputs given and one process.
std::string registered(int n, const std::string& inputs, const std::string& process) {
  // Puts a whole design together around one process. The inputs text has to end in a semicolon, or
  // be empty, because the q port follows it directly. The port q is a buffer so that the process
  // can read the register back. For n = 4 the type is bit_vector(3 downto 0).
  std::string v = "bit_vector(" + std::to_string(n - 1) + " downto 0)";
  // The n - 1 zeros, to which the text below appends a 1: "0001" for n = 4 and "1" for n = 1. The
  // width has to be at least 1, as n - 1 is converted to an unsigned length.
  std::string one(std::size_t(n - 1), '0');
  return std::string(kPackage) + "entity top is\n  port (clk : in bit;" + inputs + " q : buffer " + v +
         ");\nend top;\narchitecture rtl of top is\n  constant one : " + v + " := \"" + one +
         "1\";\nbegin\n" + process + "end rtl;\n";
}

// The counter shapes (test VHDL has no if statements: loops left by exit).
std::string counter_design(const std::string& kind, int n) {
  // Chooses a process by name; the names are the ones the test tables use. Where there are
  // conditions, a loop that runs once stands for the if: the last assignment to q before an exit
  // is the one that takes effect, so the order of assignments and exits sets the priority.
  std::string v = "bit_vector(" + std::to_string(n - 1) + " downto 0)";
  const std::string clocked = "    wait until clk'event and clk = '1';\n";
  if (kind == "up")
    return registered(n, "", "  process begin\n" + clocked + "    q <= plus(q, one);\n  end process;\n");
  if (kind == "down")
    return registered(n, "", "  process begin\n" + clocked + "    q <= minus(q, one);\n  end process;\n");
  // Both kinds test rst before the clock edge, which makes the clear or preset asynchronous and
  // gives it priority. The assignment q <= q lies between the two exits so that without a clock
  // edge the register holds its value instead of taking the reset value.
  if (kind == "reset" || kind == "preset") {
    std::string value;
    // The condition before the question mark is the whole "or". The characters run from the
    // leftmost bit down: reset with n = 4 gives "0000", preset gives 0, 1, 0, 1, that is "0101",
    // the value the preset cases expect in LPM_AVALUE and ASYNC_VAL.
    for (int k = 0; k < n; ++k) value += kind == "reset" || k % 2 == 0 ? '0' : '1';
    return registered(n, " rst : in bit;",
                      "  process (clk, rst)\n    variable n : " + v + ";\n  begin\n    n := plus(q, one);\n"
                      "    for i in 0 to 0 loop\n      q <= \"" + value + "\";\n      exit when rst = '1';\n"
                      "      q <= q;\n      exit when not (clk'event and clk = '1');\n      q <= n;\n"
                      "    end loop;\n  end process;\n");
  }
  // Everything here follows the wait, so the load is synchronous. With ld = '1' the loop is left
  // while d is the pending value of q; otherwise the sum n replaces it.
  if (kind == "load")
    return registered(n, " ld : in bit; d : in " + v + ";",
                      "  process\n    variable n : " + v + ";\n  begin\n" + clocked +
                          "    n := plus(q, one);\n    for i in 0 to 0 loop\n      q <= d;\n"
                          "      exit when ld = '1';\n      q <= n;\n    end loop;\n  end process;\n");
  // The sum and the difference are both computed and dn picks one, so a single counter results
  // only if an adder, a subtracter and the selection are folded together. As dn = '1' counts down,
  // the cases expect the direction port to read the inverse of dn.
  if (kind == "updown")
    return registered(n, " dn : in bit;",
                      "  process\n    variable u, w : " + v + ";\n  begin\n" + clocked +
                          "    u := plus(q, one);\n    w := minus(q, one);\n    for i in 0 to 0 loop\n"
                          "      q <= w;\n      exit when dn = '1';\n      q <= u;\n    end loop;\n  end process;\n");
  // The exit comes before any assignment to q, so with en = '0' the register keeps its value and
  // no hold path has to be written out.
  if (kind == "enable")
    return registered(n, " en : in bit;",
                      "  process\n    variable u : " + v + ";\n  begin\n" + clocked +
                          "    u := plus(q, one);\n    for i in 0 to 0 loop\n      exit when en = '0';\n"
                          "      q <= u;\n    end loop;\n  end process;\n");
  // The addend is an input instead of the constant one. This is the shape that becomes an ACCUM on
  // xilinx and that keeps its registers on altera.
  if (kind == "accumulate")
    return registered(n, " b : in " + v + ";", "  process begin\n" + clocked + "    q <= plus(q, b);\n  end process;\n");
  // An unknown name gives an empty design, which then fails in the caller's checks rather than
  // here.
  return "";
}

// Context clauses for the designs that use + and - from array_arith. They go in front of the
// entity, so a builder puts this text first.
const char* kArith = "library vennick;\nuse vennick.array_arith.all;\n";

// y <= a <op> b over n-bit inputs; the result type given.
std::string combinational(int n, const std::string& expression, const std::string& result) {
  // Both operands have n bits, while the type of y is passed in because it depends on the
  // operator. The expression goes into the process unchanged, so it may name a and b only.
  std::string v = "bit_vector(" + std::to_string(n - 1) + " downto 0)";
  return std::string(kArith) + "entity top is\n  port (a, b : in " + v + "; y : out " + result +
         ");\nend top;\narchitecture rtl of top is\nbegin\n  process (a, b) begin\n    y <= " + expression +
         ";\n  end process;\nend rtl;\n";
}

// The subtype text for n bits, for example bits(4) is "bit_vector(3 downto 0)".
std::string bits(int n) { return "bit_vector(" + std::to_string(n - 1) + " downto 0)"; }

// The result types follow the operators: a sum or a difference has one bit more than the operands,
// a product twice as many, and a comparison gives a boolean. The extra bit is why the golden lines
// show a connected carry port: for "add" and width 4, y has five bits, and Cout supplies the top
// one.
std::string operator_design(const std::string& code, int n) {
  if (code == "add") return combinational(n, "a + b", bits(n + 1));
  if (code == "sub") return combinational(n, "a - b", bits(n + 1));
  if (code == "mul") return combinational(n, "a * b", bits(2 * n));
  if (code == "lss") return combinational(n, "a < b", "boolean");
  if (code == "eql") return combinational(n, "a = b", "boolean");
  return "";
}

// Follows one counter from the macro line to the nets that drive q, then repeats the run without
// -m to show that the folding comes from the module style and not from the vendor option.
TEST(VendorMacros, ACounterRegisterFoldsIntoAnLpmCounter) {
  Dump d = elaborate(counter_design("up", 4), {"-f", "altera", "-m"});
  ASSERT_EQ(d.run.exit_code, 0) << d.text();
  std::string line = d.starting(".pmacro LPM_COUNTER ");
  ASSERT_NE(line, "") << d.text();
  for (const char* attribute :
       {".attrib LPM_TYPE 1 LPM_COUNTER", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 4"})
    EXPECT_TRUE(d.has(attribute)) << attribute << "\n" << d.text();
  // In an instance line "=-" introduces a net the port reads and "=+" one it drives; with nothing
  // behind the sign the port is open. The expression has to match the whole line, so an extra
  // connected control or a fifth Q bit fails. Up is the default direction, hence the open UpDown.
  std::regex form(
      R"(\.pmacro LPM_COUNTER \S+ Clock=-\S+ Clk_En=- Cnt_En=- UpDown=- Aset=- Aclr=- Aload=- Sset=- Sclr=- Sload=- )"
      R"(TestEnab=- TestIn=- TestOut=\+( Q<\d>=\+\S+){4} Eq=\+)");
  EXPECT_TRUE(std::regex_match(line, form)) << line;
  // The registers went into the counter; its outputs drive q.
  EXPECT_EQ(d.count(".latch"), 0) << d.text();
  // The adder has to vanish along with the registers. A leftover operator model would mean that
  // the sum is still computed beside the counter.
  EXPECT_EQ(d.count(".subckt _"), 0) << d.text();
  macrocut::Instance counter = macrocut::parse_instance(line);
  // The nets on the macro's Q ports have names of the tool's choosing, so they are looked up in
  // the parsed instance, and a ".names" line from that net to q<k> is then expected for each of
  // the four bits.
  for (int k = 0; k < 4; ++k) {
    std::string q = counter.drives.at("Q<" + std::to_string(k) + ">");
    EXPECT_TRUE(d.has(".names " + q + " q<" + std::to_string(k) + ">")) << q << "\n" << d.text();
  }

  // Without a module style the registers stay beside an adder.
  Dump plain = elaborate(counter_design("up", 4), {"-f", "altera"});
  // The same VHDL without -m has to keep four latches, one per bit, and show neither a macro nor
  // LPM attributes.
  ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
  EXPECT_EQ(plain.count(".latch"), 4) << plain.text();
  EXPECT_EQ(plain.count(".pmacro"), 0) << plain.text();
  EXPECT_EQ(plain.count(".attrib LPM"), 0) << plain.text();
}

// The widths each set covers; the others fall back to the generic model.
TEST(VendorMacros, AddersWithinAndBeyondTheSetsWidths) {
  // The number in a generic model's name is the top index of the operands, not their width, so a
  // 5-bit adder is expected as _ADD_U_4. The trailing space in each beginning separates ADDH4 from
  // names that merely start with it. For act1 the limit lies between 32 bits, a macro, and 33
  // bits, the generic model.
  struct Case {
    std::vector<std::string> options;
    int width;
    std::string instance;  // beginning of the instance line
  } cases[] = {
      {{"-f", "lattice", "-m"}, 4, ".macro ADDH4 "},   {{"-f", "lattice", "-m"}, 5, ".subckt _ADD_U_4 "},
      {{"-f", "lattice", "-m"}, 2, ".macro ADDH2 "},   {{"-f", "lattice", "-m"}, 8, ".macro ADDH8A "},
      {{"-f", "lattice", "-m"}, 7, ".subckt _ADD_U_6 "}, {{"-f", "lattice"}, 4, ".subckt _ADD_U_3 "},
      {{"-f", "actel", "-m", "-p", "act1"}, 40, ".subckt _ADD_U_39 "},
      {{"-f", "actel", "-m", "-p", "act1"}, 32, ".pmacro LPM_ADD_SUB "},
      {{"-f", "actel", "-m", "-p", "act1"}, 33, ".subckt _ADD_U_32 "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    Dump d = elaborate(operator_design("add", c.width), options);
    ASSERT_EQ(d.run.exit_code, 0) << c.width << d.text();
    // The options begin with "-f", so options[1] is the vendor's name in the message. A new case
    // has to keep that order.
    EXPECT_EQ(d.instance().rfind(c.instance, 0), 0u) << c.options[1] << " " << c.width << "\n" << d.instance();
  }
}

// Golden lines per set, operator and width: the ".attrib" lines in order
// before the instance and the instance line's macro and port names.
TEST(VendorMacros, GoldenLinesPerSetAndOperator) {
  // In the instance column a bus is written once with its index range, and a "=" after a scalar
  // port means that no net is connected. An empty attribute list demands that no ".attrib" line
  // stands directly before the instance. The xilinx multiplier's entry describes the first of its
  // adder rows.
  struct Case {
    const char* vendor;
    const char* code;
    int width;
    std::vector<std::string> attributes;  // in order, just before the instance
    std::string instance;                 // macro and ports with the nets blanked
  } cases[] = {
      {"altera", "add", 4, {".attrib LPM_TYPE 1 LPM_ADD_SUB", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 4"},
       ".pmacro LPM_ADD_SUB DataA<0..3> DataB<0..3> Cin= Result<0..3> Cout Overflow="},
      {"altera", "sub", 8,
       {".attrib LPM_TYPE 1 LPM_ADD_SUB", ".attrib LPM_DIRECTION 1 SUB", ".attrib LPM_REPRESENTATION 1 UNSIGNED",
        ".attrib LPM_WIDTH 2 8"},
       ".pmacro LPM_ADD_SUB DataA<0..7> DataB<0..7> Cin= Result<0..7> Cout Overflow="},
      {"altera", "mul", 4,
       {".attrib LPM_TYPE 1 LPM_MULT", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTHS 2 8",
        ".attrib LPM_WIDTHA 2 4", ".attrib LPM_WIDTHB 2 4", ".attrib LPM_WIDTHP 2 8"},
       ".pmacro LPM_MULT DataA<0..3> DataB<0..3> Sum= Result<0..7>"},
      {"altera", "lss", 8,
       {".attrib LPM_TYPE 1 LPM_COMPARE", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 8"},
       ".pmacro LPM_COMPARE DataA<0..7> DataB<0..7> ALB AEB= AGB= ANEB= AGEB= ALEB="},
      {"atmel", "add", 4,
       {".attrib LPM_TYPE 1 LPM_ADD_SUB", ".attrib LPM_DIRECTION 1 ADD", ".attrib LPM_REPRESENTATION 1 UNSIGNED",
        ".attrib LPM_WIDTH 2 4"},
       ".pmacro LPM_ADD DataA<0..3> DataB<0..3> Result<0..3> Cout"},
      {"atmel", "sub", 4,
       {".attrib LPM_TYPE 1 LPM_ADD_SUB", ".attrib LPM_DIRECTION 1 SUB", ".attrib LPM_REPRESENTATION 1 UNSIGNED",
        ".attrib LPM_WIDTH 2 4"},
       ".pmacro LPM_SUB DataA<0..3> DataB<0..3> Result<0..3> Cout"},
      {"xilinx", "add", 8,
       {".attrib DEF 1 LogiBlox", ".attrib MODTYPE 1 ADD_SUB", ".attrib BUS_WIDTH 2 8", ".attrib OPTYPE 1 ADD",
        ".attrib REGISTERED 1 NONE", ".attrib STYLE 1 MAX_SPEED"},
       ".pmacro ADD_SUB A<0..7> B<0..7> ADD_SUB= C_IN= SUM<0..7> C_OUT OVFL="},
      {"xilinx", "sub", 4,
       {".attrib DEF 1 LogiBlox", ".attrib MODTYPE 1 ADD_SUB", ".attrib BUS_WIDTH 2 4", ".attrib OPTYPE 1 SUB",
        ".attrib REGISTERED 1 NONE", ".attrib STYLE 1 MAX_SPEED"},
       ".pmacro ADD_SUB A<0..3> B<0..3> ADD_SUB= C_IN= SUM<0..3> C_OUT OVFL="},
      {"xilinx", "lss", 4,
       {".attrib DEF 1 LogiBlox", ".attrib MODTYPE 1 COMPARE", ".attrib BUS_WIDTH 2 4", ".attrib ENCODING 1 UNSIGNED",
        ".attrib STYLE 1 MAX_SPEED"},
       ".pmacro COMPARE A<0..3> B<0..3> A_EQ_B= A_NE_B= A_LT_B A_GT_B= A_LE_B= A_GE_B="},
      {"xilinx", "mul", 4,
       {".attrib DEF 1 LogiBlox", ".attrib MODTYPE 1 ADD_SUB", ".attrib BUS_WIDTH 2 4", ".attrib OPTYPE 1 ADD",
        ".attrib REGISTERED 1 NONE", ".attrib STYLE 1 MAX_SPEED"},
       ".pmacro ADD_SUB A<0..3> B<0..3> ADD_SUB= C_IN= SUM<0..3> C_OUT OVFL="},
      {"actel", "add", 8, {".attrib LPMTYPE 1 LPM_ADD_SUB", ".attrib LPM_HINT 1 FADD", ".attrib WIDTH 2 8"},
       ".pmacro LPM_ADD_SUB DataA<0..7> DataB<0..7> Sum<0..7> Cout"},
      {"actel", "sub", 4, {".attrib LPMTYPE 1 LPM_ADD_SUB", ".attrib LPM_HINT 1 FSUB", ".attrib WIDTH 2 4"},
       ".pmacro LPM_ADD_SUB DataA<0..3> DataB<0..3> Sum<0..3> Cout"},
      {"actel", "mul", 4, {}, ".subckt _MUL_U_3"},
      {"actel", "lss", 4, {}, ".subckt _LSS_U_3"},
      {"lattice", "sub", 4, {}, ".macro SUBH4 A<0..3> B<0..3> Z<0..3> BO"},
      {"lattice", "mul", 4, {}, ".macro MULT44 A<0..3> B<0..3> Z<0..7>"},
      {"lattice", "mul", 8, {}, ".subckt _MUL_U_7"},
      {"lattice", "lss", 4, {}, ".macro MAG4 A<0..3> B<0..3> LTI EQI GTI GT= EQ= LT"},
      {"lattice", "lss", 8, {}, ".macro MAG8 A<0..7> B<0..7> LTI EQI GTI GT= EQ= LT"},
      {"lattice", "eql", 8, {}, ".macro CMP8 A<0..7> B<0..7> LTI EQI GTI GT= EQ LT="},
      {"lattice", "lss", 5, {}, ".subckt _LSS_U_4"},
      {"lucent", "add", 4,
       {".attrib LPM_TYPE 1 SCUBA_ADD", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 4"},
       ".pmacro SCUBA_ADD a<0..3> b<0..3> Sum<0..3> co"},
      {"lucent", "sub", 4,
       {".attrib LPM_TYPE 1 SCUBA_SUB", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 4"},
       ".pmacro SCUBA_SUB a<0..3> b<0..3> diff<0..3> co"},
      {"lucent", "mul", 4,
       {".attrib LPM_TYPE 1 SCUBA_MULT", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTHA 2 4",
        ".attrib LPM_WIDTHB 2 4", ".attrib LPM_WIDTHP 2 8"},
       ".pmacro SCUBA_MULT a<0..3> b<0..3> Product<0..7>"},
      {"lucent", "lss", 4,
       {".attrib LPM_TYPE 1 SCUBA_COMPARE", ".attrib LPM_REPRESENTATION 1 UNSIGNED", ".attrib LPM_WIDTH 2 4"},
       ".pmacro SCUBA_COMPARE a<0..3> b<0..3> altb"},
  };
  // "Port<0>=-net Port<1>=-net ..." as "Port<0..1>"; an empty net as "Port=".
  auto shape = [](const std::string& line) {
    // Reduces an instance line to names that do not depend on the nets. "DataA<0>=-n1 DataA<1>=-n2
    // Cin=- Cout=+n3" becomes "DataA<0..1> Cin= Cout". The first three words are the keyword, the
    // macro and the instance's name; the last of these is read only to get past it.
    std::istringstream in(line);
    std::string keyword, macro, name, out;
    in >> keyword >> macro >> name;
    // For a generic model just the name is compared, as the expected texts such as ".subckt
    // _MUL_U_3" list no ports.
    if (keyword == ".subckt") return keyword + " " + macro;
    out = keyword + " " + macro;
    std::string run_port;
    // The open group of bus bits: run_port is its name, first and last are its index range. The
    // range has a meaning only while run_port is not empty.
    int first = -1, last = -1;
    // Writes the open group, if there is one, and closes it. It may be called with no group open,
    // which happens between two scalar ports.
    auto flush = [&] {
      if (!run_port.empty())
        out += " " + run_port + "<" + std::to_string(first) + ".." + std::to_string(last) + ">";
      run_port.clear();
    };
    for (std::string w; in >> w;) {
      std::size_t eq = w.find('=');
      std::string port = w.substr(0, eq);
      // Two characters follow the name, "=" and the direction sign. In "Cin=-" the sign at index 4
      // is the last of 5 characters, so 3 + 2 >= 5 and the port is open; "Cin=-n" has 6 characters
      // and is connected.
      bool empty = eq + 2 >= w.size();
      std::size_t lt = port.find('<');
      if (lt != std::string::npos) {
        std::string base = port.substr(0, lt);
        // stoi stops at the closing bracket, so "3>" gives 3.
        int k = std::stoi(port.substr(lt + 1));
        // A bit extends the group only if it has the same name and the next index up. Bits in
        // falling order, such as A<1> then A<0>, form two groups "A<1..1> A<0..0>" and do not
        // match the expected text, so the order of the bits is checked as well.
        if (base == run_port && k == last + 1) {
          last = k;
          continue;
        }
        flush();
        run_port = base, first = last = k;
        continue;
      }
      // The pending bus is written before the scalar port, which keeps the ports in the order of
      // the line.
      flush();
      out += " " + port + (empty ? "=" : "");
    }
    // A line may end in a bus, as LPM_MULT's does with Result<0..7>. Without this call that last
    // group would be lost.
    flush();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.code + " " + std::to_string(c.width));
    Dump d = elaborate(operator_design(c.code, c.width), {"-f", c.vendor, "-m"});
    ASSERT_EQ(d.run.exit_code, 0) << d.text();
    std::string instance = d.instance();
    EXPECT_EQ(shape(instance), c.instance) << instance;
    // Collects the attribute lines that stand directly before the instance. Another line in
    // between empties the list, so attributes of an earlier block do not count, while ".loc" lines
    // are passed over and leave the list as it is.
    std::vector<std::string> before;
    for (std::size_t i = 0; i < d.lines.size() && d.lines[i] != instance; ++i)
      if (d.lines[i].rfind(".attrib ", 0) == 0)
        before.push_back(d.lines[i]);
      else if (d.lines[i].rfind(".loc ", 0) != 0)
        before.clear();
    // The vectors are compared in full, so a missing, additional or reordered attribute fails.
    EXPECT_EQ(before, c.attributes) << d.text();
  }
}

// y <= a * t, t := right (nt bits), over inputs a and c of na and nc bits
// (the product has twice a's bits).
std::string product_design(int na, int nc, const std::string& right, int nt) {
  // The right operand goes through the variable t, so the multiplication sees a signal, a
  // concatenation with a constant or a itself in the same way. The width nt has to be that of the
  // expression: "'0' & c" with three bits of c needs nt = 4.
  return std::string(kArith) + "entity top is\n  port (a : in " + bits(na) + "; c : in " + bits(nc) + "; y : out " +
         bits(2 * na) + ");\nend top;\narchitecture rtl of top is\nbegin\n  process (a, c)\n    variable t : " +
         bits(nt) + ";\n  begin\n    t := " + right + ";\n    y <= a * t;\n  end process;\nend rtl;\n";
}

// The LogiBlox multiplier is rows of ADD_SUB adders: with each adder read as
// an addition, the logic around them multiplies, on every input.
TEST(VendorMacros, LogiBloxMultiplierRowsMultiply) {
  // There is one adder row fewer than the narrower operand has bits: 5 by 3 and 3 by 5 both give 2
  // rows, 4 by 4 gives 3. A constant top bit still counts as a bit, so "'0' & c" with a 3-bit c
  // gives 3 rows as well.
  struct Case {
    const char* vendor;
    int na, nc;
    std::string right;   // the right operand t
    int nt;              // its bits
    int rows;            // ADD_SUB instances
    const char* sum;     // the adders' sum port
  } cases[] = {
      {"xilinx", 4, 4, "c", 4, 3, "SUM"},
      {"xilinx", 2, 2, "c", 2, 1, "SUM"},
      {"xilinx", 3, 3, "c", 3, 2, "SUM"},
      {"xilinx", 5, 3, "c", 3, 2, "SUM"},        // rows follow the narrower operand
      {"xilinx", 3, 5, "c", 5, 2, "SUM"},
      {"xilinx", 4, 4, "a", 4, 3, "SUM"},        // one signal on both sides
      {"xilinx", 4, 3, "'0' & c", 4, 3, "SUM"},  // constant top bits
      {"xilinx", 4, 3, "'1' & c", 4, 3, "SUM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + std::to_string(c.na) + "x" + std::to_string(c.nc) + " " + c.right);
    Dump d = elaborate(product_design(c.na, c.nc, c.right, c.nt), {"-f", c.vendor, "-m"});
    ASSERT_EQ(d.run.exit_code, 0) << d.text();
    // First the structure is checked: no generic multiplier is left, the number of adders is
    // right, and each xilinx row carries its own DEF attribute. The arithmetic is checked after
    // that.
    EXPECT_EQ(d.count(".subckt _MUL"), 0) << d.text();
    EXPECT_EQ(d.count(".pmacro ADD_SUB "), c.rows) << d.text();
    std::string first = d.starting(".pmacro ADD_SUB ");
    EXPECT_NE(first.find(std::string(" ") + c.sum + "<0>=+"), std::string::npos) << first;
    EXPECT_EQ(d.count(".attrib DEF 1 LogiBlox"), std::string(c.vendor) == "xilinx" ? c.rows : 0) << d.text();
    int adders = 0;
    // The adders are replaced by logic first; the empty second argument then cuts no macro. The
    // number expanded has to equal the number of rows, because an adder left unexpanded would
    // leave its sum nets without a driver.
    macrocut::Cut logic = macrocut::cut(macrocut::with_adders_expanded(d.text(), &adders), "");
    ASSERT_EQ(adders, c.rows);
    blifsim::Logic sim(logic.blif);
    ASSERT_EQ(sim.error, "") << logic.blif;
    const int ny = 2 * c.na;
    // Runs through all pairs of operand values, 256 of them for 4 by 4.
    for (int va = 0; va < (1 << c.na); ++va)
      for (int vc = 0; vc < (1 << c.nc); ++vc) {
        std::map<std::string, int> in;
        // Starts with every input of the logic at 0 so that the map is complete, then sets the
        // operand bits. Bits of c are set even where the product does not use c, as in the case
        // with a on both sides.
        for (const std::string& i : logic.inputs) in[i] = 0;
        for (int k = 0; k < c.na; ++k) in["a<" + std::to_string(k) + ">"] = (va >> k) & 1;
        for (int k = 0; k < c.nc; ++k) in["c<" + std::to_string(k) + ">"] = (vc >> k) & 1;
        // An input that is neither an a bit nor a c bit is a net nothing drives. The simulation
        // would take it as the 0 set above and could hide a missing connection, so it fails here.
        for (const std::string& i : logic.inputs)
          ASSERT_TRUE(i.rfind("a<", 0) == 0 || i.rfind("c<", 0) == 0) << "free net " << i << "\n" << logic.blif;
        std::map<std::string, int> out = sim.run(in);
        ASSERT_EQ(sim.error, "") << logic.blif;
        // Computes the right operand as the VHDL does. For "'1' & c" with three bits of c, the
        // value c = 2 becomes 2 | 8 = 10; a leading '0' leaves c unchanged.
        int right = c.right == "a" ? va : c.right == "'1' & c" ? vc | (1 << c.nc) : vc;
        int want = va * right, got = 0;
        for (int k = 0; k < ny; ++k) {
          std::string y = "y<" + std::to_string(k) + ">";
          ASSERT_TRUE(out.count(y)) << y << "\n" << logic.blif;
          got |= out[y] << k;
        }
        // The output has 2 * na bits, so the product is compared modulo that width. With a of 3
        // bits and c of 5 bits, 7 * 31 = 217 is compared as 217 & 63 = 25.
        ASSERT_EQ(got, want & ((1 << ny) - 1)) << "a=" << va << " c=" << vc << "\n" << d.text();
      }
  }
}

// A counter's control ports read the design's nets: by truth table of the
// logic around the macro.
struct ControlCase {
  // One row of the control table: a design of counter_design, the vendor it is mapped for, and
  // what the resulting macro has to show. The ports not listed are not checked, so an open port
  // that matters has to be listed with "-".
  const char* vendor;
  const char* kind;
  std::string head;                                  // macro name
  std::map<std::string, std::string> ports;          // port -> "in" (the input), "!in", "0", "1" or "-" (none)
  std::vector<std::string> attributes;               // lines that must be there
};

TEST(VendorMacros, CounterControlsPerSet) {
  // The sets express the same behaviour differently. Down counting is UpDown tied to 0 on altera,
  // but OPTYPE DOWN with UP_DN open on xilinx; the clear goes to Aset with a value attribute on
  // altera, to ASYNC_CTRL on xilinx, to CD on lattice and to Aclr on actel.
  const ControlCase cases[] = {
      {"altera", "load", ".pmacro LPM_COUNTER", {{"Sload", "ld"}, {"Data<2>", "d<2>"}, {"Clock", "clk"}}, {}},
      {"altera", "enable", ".pmacro LPM_COUNTER", {{"Clk_En", "en"}, {"Sload", "-"}}, {}},
      {"altera", "updown", ".pmacro LPM_COUNTER", {{"UpDown", "!dn"}, {"Sload", "-"}}, {}},
      {"altera", "reset", ".pmacro LPM_COUNTER", {{"Aset", "rst"}}, {".attrib LPM_AVALUE 3 0000"}},
      {"altera", "down", ".pmacro LPM_COUNTER", {{"UpDown", "0"}}, {}},
      // Clear and preset bits under one condition: one asynchronous value.
      {"altera", "preset", ".pmacro LPM_COUNTER", {{"Aset", "rst"}}, {".attrib LPM_AVALUE 3 0101"}},
      {"xilinx", "preset", ".pmacro COUNTER", {{"ASYNC_CTRL", "rst"}}, {".attrib ASYNC_VAL 3 0101"}},
      {"xilinx", "load", ".pmacro COUNTER", {{"LOAD", "ld"}, {"D_IN<1>", "d<1>"}, {"CLOCK", "clk"}},
       {".attrib OPTYPE 1 UP", ".attrib MODTYPE 1 COUNTER"}},
      {"xilinx", "updown", ".pmacro COUNTER", {{"UP_DN", "!dn"}, {"LOAD", "-"}}, {".attrib OPTYPE 1 UP_DOWN"}},
      {"xilinx", "down", ".pmacro COUNTER", {{"UP_DN", "-"}}, {".attrib OPTYPE 1 DOWN"}},
      {"xilinx", "reset", ".pmacro COUNTER", {{"ASYNC_CTRL", "rst"}, {"SYNC_CTRL", "-"}},
       {".attrib ASYNC_VAL 3 0000"}},
      {"xilinx", "enable", ".pmacro COUNTER", {{"CLK_EN", "en"}}, {}},
      {"xilinx", "accumulate", ".pmacro ACCUM", {{"B<3>", "b<3>"}, {"CLOCK", "clk"}},
       {".attrib MODTYPE 1 ACCUM", ".attrib OPTYPE 1 ADD", ".attrib REGISTERED 1 Q"}},
      {"lattice", "reset", ".macro CBU24", {{"CD", "rst"}, {"CLK", "clk"}, {"D<0>", "0"}}, {}},
      {"actel", "reset", ".pmacro LPM_COUNTER", {{"Aclr", "rst"}, {"Enable", "1"}, {"UpDown", "1"}},
       {".attrib DIRECTION 1 UP", ".attrib LPMTYPE 1 LPM_COUNTER", ".attrib WIDTH 2 4"}},
      {"lucent", "up", ".macro CU4P3DX", {{"CK", "clk"}, {"SP", "1"}, {"CON", "1"}}, {}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.kind);
    Dump d = elaborate(counter_design(c.kind, 4), {"-f", c.vendor, "-m"});
    ASSERT_EQ(d.run.exit_code, 0) << d.text();
    std::string line = d.instance();
    // The space is added here, so the head is compared as a complete macro name: COUNTER does not
    // match a longer name beginning with it.
    ASSERT_EQ(line.rfind(c.head + " ", 0), 0u) << d.text();
    EXPECT_EQ(d.count(".latch"), 0) << d.text();
    for (const std::string& a : c.attributes) EXPECT_TRUE(d.has(a)) << a << "\n" << d.text();
    // With the macro taken out, the nets its ports read can be examined as functions of the inputs
    // that remain. A control is therefore judged by its value and not by how its logic is built.
    macrocut::Cut cut = macrocut::cut(d.text(), line);
    blifsim::Logic logic(cut.blif);
    ASSERT_EQ(logic.error, "") << cut.blif;
    // Every combination of these inputs is tried for each port, so the limit of 16 keeps one table
    // at no more than 65536 rows.
    ASSERT_LE(cut.inputs.size(), 16u) << cut.blif;
    for (const auto& [port, expected] : c.ports) {
      SCOPED_TRACE(port);
      // An open port has no entry in reads, which is how "-" is told from a port tied to a
      // constant 0.
      auto read = cut.instance.reads.find(port);
      if (expected == "-") {
        EXPECT_TRUE(read == cut.instance.reads.end()) << line;
        continue;
      }
      ASSERT_TRUE(read != cut.instance.reads.end()) << line;
      for (int v = 0; v < (1 << cut.inputs.size()); ++v) {
        std::map<std::string, int> in;
        for (std::size_t k = 0; k < cut.inputs.size(); ++k) in[cut.inputs[k]] = (v >> k) & 1;
        std::map<std::string, int> out = logic.run(in);
        // A port may be wired straight to an input such as clk. Its net is then not an output of
        // the logic, and the value is taken from the input vector.
        int got = out.count(read->second) ? out[read->second] : in.at(read->second);
        // "0" and "1" are constants on every row, "!dn" is the inverse of input dn, and another
        // text names the input itself. The lookup throws if the input does not occur in the cut
        // logic.
        int want = expected == "0" ? 0 : expected == "1" ? 1 : expected[0] == '!' ? !in.at(expected.substr(1)) : in.at(expected);
        ASSERT_EQ(got, want) << cut.blif;
      }
    }
  }
}

// A 4-bit counter (array_arith, by the named constant one) with an
// asynchronous clear that loads value while condition holds.
std::string wrap_design(const char* op, const std::string& value, const std::string& condition) {
  // The sum s has five bits because + of array_arith returns one more bit than its operands; only
  // s(3 downto 0) is stored. The exits rank the clear first, then the clock edge, then the load.
  // The port en exists for the condition that reads another input.
  return std::string(kArith) +
         "entity top is\n  port (clk, rst, en : in bit; q : buffer bit_vector(3 downto 0));\nend top;\n"
         "architecture rtl of top is\n  constant one : bit_vector(3 downto 0) := \"0001\";\nbegin\n"
         "  process (clk, rst)\n    variable s : bit_vector(4 downto 0);\n  begin\n    s := q " + op + " one;\n"
         "    for i in 0 to 0 loop\n      q <= \"0000\";\n      exit when rst = '1';\n      q <= q;\n"
         "      exit when not (clk'event and clk = '1');\n      q <= \"" + value + "\";\n      exit when " +
         condition + ";\n      q <= s(3 downto 0);\n    end loop;\n  end process;\nend rtl;\n";
}

// The process model of a dump (from its second ".model" line) without its
// ".loc" lines.
std::string process_model(const Dump& d) {
  // The second ".model" line starts the copy and the next ".end" finishes it, itself included; the
  // ".end" of the first model is passed while the count is still 1. A dump with fewer than two
  // models gives an empty text.
  std::string text;
  int models = 0;
  for (const std::string& line : d.lines) {
    models += line.rfind(".model ", 0) == 0;
    if (models >= 2 && line.rfind(".loc ", 0) != 0) text += line + "\n";
    if (models >= 2 && line == ".end") break;
  }
  return text;
}

// The process model of a dump (from its second ".model" line) without the
// ".attrib" and ".loc" lines; the LPM_COUNTER line becomes registers and
// logic: counting on Clock, up while UpDown is 1 or open, down while it is
// 0, loading Data while Sload is 1, cleared while Aset is 1 (the tests'
// initial value 0000).
std::string with_counter_model(const Dump& d) {
  // Rewrites the macro as plain BLIF so that seq::compare can run it against the registers of the
  // run without -m. The width comes from the Q ports present on the line, and the new nets are
  // named after the instance with a "$" suffix.
  std::string out;
  int models = 0;
  for (const std::string& line : d.lines) {
    models += line.rfind(".model ", 0) == 0;
    if (models < 2 || line.rfind(".attrib ", 0) == 0 || line.rfind(".loc ", 0) == 0) continue;
    if (line.rfind(".pmacro LPM_COUNTER ", 0) != 0) {
      out += line + "\n";
      if (line == ".end") break;
      continue;
    }
    macrocut::Instance c = macrocut::parse_instance(line);
    // An open port reads as an empty name, which the branches below take as the default: counting
    // up, no load, no asynchronous clear.
    auto read = [&](const std::string& port) { return c.reads.count(port) ? c.reads.at(port) : std::string(); };
    // The toggle net says whether a bit changes. Bit 0 changes on every count, so its toggle is a
    // ".names" without inputs whose value is 1.
    std::string toggle = c.name + "$t0";
    out += ".names " + toggle + "\n1\n";
    for (int k = 0; c.drives.count("Q<" + std::to_string(k) + ">"); ++k) {
      std::string n = std::to_string(k), q = c.drives.at("Q<" + n + ">"), next = c.name + "$n" + n;
      std::string counted = c.name + "$c" + n, carry = c.name + "$t" + std::to_string(k + 1);
      // The counted bit is q xor toggle. From 0011 counting up, bits 0 and 1 turn to 0 and pass
      // the toggle on, bit 2 turns to 1 and stops it, giving 0100.
      out += ".names " + q + " " + toggle + " " + counted + "\n10 1\n01 1\n";
      // The toggle passes a bit that is 1 when counting up and a bit that is 0 when counting down.
      // The row 111 is the first case and 010, with UpDown at 0, the second; so 0000 counting down
      // toggles every bit and becomes 1111.
      if (read("UpDown").empty())
        out += ".names " + q + " " + toggle + " " + carry + "\n11 1\n";
      else
        out += ".names " + q + " " + toggle + " " + read("UpDown") + " " + carry + "\n111 1\n010 1\n";
      // With a load port the next value is a selection: row "11-" takes Data while Sload is 1, row
      // "0-1" the counted bit while it is 0.
      if (read("Sload").empty())
        out += ".names " + counted + " " + next + "\n1 1\n";
      else
        out += ".names " + read("Sload") + " " + read("Data<" + n + ">") + " " + counted + " " + next +
               "\n11- 1\n0-1 1\n";
      // The latch is clocked on the rising edge. Without Aset its line ends in 2, BLIF's initial
      // value for "don't care"; with Aset it ends in 4 and the net of the clear.
      out += ".latch " + next + " " + q + " re " + read("Clock") +
             (read("Aset").empty() ? " 2" : " 4 " + read("Aset")) + "\n";
      toggle = carry;
    }
  }
  return out;
}

// A load of the value a counter wraps to at its own terminal count is
// counting: the counter keeps no load. Other loads stay. The counter with
// the macro read as its function runs as the registers do without -m.
TEST(VendorMacros, LoadAtTheTerminalCountIsDropped) {
  // Counting already gives the loaded value in the dropped cases: 1111 + 1 and 0000 - 1 wrap to
  // 0000 and 1111. Of the others, 1111 - 1 is 1110 and not the loaded 0000, and q(3 downto 1) =
  // "111" also holds at 1110, whose successor is 1111.
  struct Case {
    const char* op;
    std::string value, condition;
    bool dropped;
  } cases[] = {
      {"+", "0000", "q = \"1111\"", true},
      {"+", "0000", "q(0) = '1' and q(3) = '1' and q(2) = '1' and q(1) = '1'", true},
      {"-", "1111", "q = \"0000\"", true},
      {"-", "1111", "not (q(0) = '1' or q(1) = '1' or q(2) = '1' or q(3) = '1')", true},
      {"+", "0000", "q = \"1110\"", false},              // not the terminal count
      {"+", "0001", "q = \"1111\"", false},              // not the wrapped value
      {"-", "0000", "q = \"1111\"", false},
      {"+", "0000", "q = \"1111\" and en = '1'", false},  // another input
      {"+", "0000", "q(3 downto 1) = \"111\"", false},     // not every register
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.value + " when " + c.condition);
    std::string vhdl = wrap_design(c.op, c.value, c.condition);
    Dump macro = elaborate(vhdl, {"-f", "altera", "-m"});
    ASSERT_EQ(macro.run.exit_code, 0) << macro.text();
    macrocut::Instance counter = macrocut::parse_instance(macro.starting(".pmacro LPM_COUNTER "));
    ASSERT_EQ(counter.macro, "LPM_COUNTER") << macro.text();
    // Sload and Data go together: either both are open or both are connected. A dropped load that
    // left Data wired would fail the second check.
    EXPECT_EQ(counter.reads.count("Sload") == 0, c.dropped) << macro.instance();
    EXPECT_EQ(counter.reads.count("Data<0>") == 0, c.dropped) << macro.instance();
    Dump plain = elaborate(vhdl, {"-f", "altera"});
    ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
    // The comparison is what shows that dropping or keeping the load left the behaviour alone; the
    // port checks above see the structure alone. An empty result of seq::compare means that the
    // two netlists agree.
    std::string registers = process_model(plain);
    std::string modelled = with_counter_model(macro);
    seq::Netlist a = seq::read_blif(registers), b = seq::read_blif(modelled);
    seq::CompareOptions options;
    options.steps = 3000;
    EXPECT_EQ(seq::compare(a, b, options), "") << registers << "\n" << modelled;
  }
}

// cnt <= cnt + 1 as users write it: integers, array_arith with a named
// constant, a literal or an ascending constant, the constant on either
// side, counting down. Under -m it is one counter (the registers folded
// in), without -m the registers stay beside the adder, and the counter
// read as its function runs as those registers do.
TEST(VendorMacros, CounterFormsAsUsersWriteThem) {
  // The flag up gives the direction expected in the xilinx OPTYPE. On altera the direction is not
  // matched by the form below; it is covered by the comparison with the registers.
  struct Case {
    const char* type;  // of q
    const char* expression;
    bool up;
  } cases[] = {
      {"integer range 0 to 15", "q + 1", true},
      {"integer range 0 to 15", "1 + q", true},
      {"integer range 0 to 15", "q - 1", false},
      {"natural range 0 to 15", "(q + 1) mod 16", true},
      {"bit_vector(3 downto 0)", "q + one", true},
      {"bit_vector(3 downto 0)", "one + q", true},
      {"bit_vector(3 downto 0)", "q - one", false},
      {"bit_vector(3 downto 0)", "q + \"0001\"", true},
      {"bit_vector(3 downto 0)", "q - \"0001\"", false},
      {"bit_vector(3 downto 0)", "q + rising", true},
      {"bit_vector(3 downto 0)", "rising + q", true},
      {"bit_vector(3 downto 0)", "\"0001\" + q", true},
      {"bit_vector(3 downto 0)", "(\"000\" & '1') + q", true},
      {"bit_vector(3 downto 0)", "q + (\"000\" & '1')", true},
      {"bit_vector(3 downto 0)", "q + \"1\"", true},
  };
  // UpDown may be open or connected here, because the table has counters in both directions. The
  // other controls have to be open, as none of the designs has a load, an enable or a clear.
  const std::regex form(
      R"(\.pmacro LPM_COUNTER \S+ Clock=-\S+ Clk_En=- Cnt_En=- UpDown=-\S* Aset=- Aclr=- Aload=- Sset=- Sclr=- )"
      R"(Sload=- TestEnab=- TestIn=- TestOut=\+( Q<\d>=\+\S+){4} Eq=\+)");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.expression);
    // One architecture serves all types, so the integer cases carry the two constants unused. Both
    // constants mean 1: the leftmost element is the most significant, which puts the '1' at index
    // 0 of one and at index 3 of rising.
    std::string vhdl = std::string(kArith) + "entity top is\n  port (clk : in bit; q : buffer " + c.type +
                       ");\nend top;\narchitecture rtl of top is\n"
                       "  constant one : bit_vector(3 downto 0) := \"0001\";\n"
                       "  constant rising : bit_vector(0 to 3) := \"0001\";\nbegin\n  process begin\n"
                       "    wait until clk'event and clk = '1';\n    q <= " + std::string(c.expression) +
                       ";\n  end process;\nend rtl;\n";
    Dump macro = elaborate(vhdl, {"-f", "altera", "-m"});
    ASSERT_EQ(macro.run.exit_code, 0) << macro.text();
    EXPECT_TRUE(macro.has(".attrib LPM_TYPE 1 LPM_COUNTER")) << macro.text();
    EXPECT_EQ(macro.count(".pmacro LPM_COUNTER "), 1) << macro.text();
    EXPECT_TRUE(std::regex_match(macro.starting(".pmacro LPM_COUNTER "), form)) << macro.instance();
    EXPECT_EQ(macro.count(".latch"), 0) << macro.text();
    EXPECT_EQ(macro.count(".subckt _"), 0) << macro.text();

    // Style 0: the four registers stay.
    Dump plain = elaborate(vhdl, {"-f", "altera"});
    ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
    EXPECT_EQ(plain.count(".latch"), 4) << plain.text();
    EXPECT_EQ(plain.count(".pmacro"), 0) << plain.text();
    EXPECT_EQ(plain.count(".attrib LPM"), 0) << plain.text();

    // Both sides are reduced to the process model, once with the original latches and once with
    // the macro rewritten as logic, and then run against each other.
    seq::Netlist registers = seq::read_blif(process_model(plain)), counter = seq::read_blif(with_counter_model(macro));
    seq::CompareOptions options;
    options.steps = 200;
    EXPECT_EQ(seq::compare(registers, counter, options), "") << process_model(plain) << "\n" << with_counter_model(macro);

    Dump xilinx = elaborate(vhdl, {"-f", "xilinx", "-m"});
    ASSERT_EQ(xilinx.run.exit_code, 0) << xilinx.text();
    EXPECT_EQ(xilinx.count(".pmacro COUNTER "), 1) << xilinx.text();
    EXPECT_TRUE(xilinx.has(std::string(".attrib OPTYPE 1 ") + (c.up ? "UP" : "DOWN"))) << xilinx.text();
  }
}

// An integer counter that loads an input: the load reaches Sload and
// Data, and the counter runs as the registers do.
TEST(VendorMacros, IntegerCounterWithLoad) {
  const std::string vhdl =
      "entity top is\n  port (clk, ld : in bit; d : in integer range 0 to 15; q : buffer integer range 0 to 15);\n"
      "end top;\narchitecture rtl of top is\nbegin\n  process\n    variable n : integer range 0 to 15;\n  begin\n"
      "    wait until clk'event and clk = '1';\n    n := q + 1;\n    for i in 0 to 0 loop\n      q <= d;\n"
      "      exit when ld = '1';\n      q <= n;\n    end loop;\n  end process;\nend rtl;\n";
  Dump macro = elaborate(vhdl, {"-f", "altera", "-m"});
  ASSERT_EQ(macro.run.exit_code, 0) << macro.text();
  macrocut::Instance counter = macrocut::parse_instance(macro.starting(".pmacro LPM_COUNTER "));
  ASSERT_EQ(counter.macro, "LPM_COUNTER") << macro.text();
  // The range 0 to 15 takes four bits, so Data<3> is the highest load bit. A Data<4> would mean
  // that the counter had been widened by the arithmetic of q + 1.
  EXPECT_EQ(counter.reads.count("Sload"), 1u) << macro.instance();
  EXPECT_EQ(counter.reads.count("Data<3>"), 1u) << macro.instance();
  EXPECT_EQ(counter.reads.count("Data<4>"), 0u) << macro.instance();
  EXPECT_EQ(macro.count(".latch"), 0) << macro.text();
  Dump plain = elaborate(vhdl, {"-f", "altera"});
  ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
  seq::Netlist registers = seq::read_blif(process_model(plain)), modelled = seq::read_blif(with_counter_model(macro));
  seq::CompareOptions options;
  options.steps = 1000;
  EXPECT_EQ(seq::compare(registers, modelled, options), "") << process_model(plain) << "\n" << with_counter_model(macro);
}

// Ripple logic named after the instance: sums[i] = a + b (or a - b) bit
// by bit (an empty sum net is not written); returns the carry net (the
// inverted borrow when subtracting).
std::string ripple(std::string& out, const std::string& name, const std::vector<std::string>& a,
                   const std::vector<std::string>& b, const std::vector<std::string>& sums, bool subtract) {
  // Subtraction is done as a + not b + 1, so the carry into bit 0 is 1. For an addition the
  // ".names" has no rows, which BLIF reads as a constant 0. The three vectors have to be equally
  // long, as all are indexed by the length of a.
  std::string carry = name + "$c0";
  out += ".names " + carry + "\n" + (subtract ? "1\n" : "");
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The net y is b for an addition and its inverse for a subtraction. In four bits, 3 - 5 is
    // 0011 + 1010 + 1 = 1110 with a carry out of 0, which means a borrow.
    std::string y = name + "$b" + std::to_string(i), next = name + "$c" + std::to_string(i + 1);
    out += ".names " + b[i] + " " + y + "\n" + (subtract ? "0 1\n" : "1 1\n");
    // The sum is 1 for an odd number of ones among a, y and the carry. Where nobody reads the sum
    // it is left out, but the carry below is still built because the higher bits depend on it.
    if (!sums[i].empty())
      out += ".names " + a[i] + " " + y + " " + carry + " " + sums[i] + "\n100 1\n010 1\n001 1\n111 1\n";
    out += ".names " + a[i] + " " + y + " " + carry + " " + next + "\n11- 1\n1-1 1\n-11 1\n";
    carry = next;
  }
  return carry;
}

// The process model of a dump with its ".pmacro ACCUM" line read as
// registers adding B on CLOCK, or subtracting it under OPTYPE SUB (no
// load, no initial value).
std::string with_accumulator_model(const Dump& d) {
  // The direction is taken from the attribute anywhere in the dump, before the attribute lines are
  // removed below. This relies on the design having a single accumulator.
  const bool subtract = d.has(".attrib OPTYPE 1 SUB");
  std::string out;
  std::istringstream in(process_model(d));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".attrib ", 0) == 0) continue;
    if (line.rfind(".pmacro ACCUM ", 0) != 0) {
      out += line + "\n";
      continue;
    }
    macrocut::Instance c = macrocut::parse_instance(line);
    std::vector<std::string> q, b, next;
    // Every Q_OUT bit needs a B bit of the same index; a missing one throws here. The loop ends at
    // the first index without an output, which gives the register width.
    for (int k = 0; c.drives.count("Q_OUT<" + std::to_string(k) + ">"); ++k) {
      std::string n = std::to_string(k);
      q.push_back(c.drives.at("Q_OUT<" + n + ">"));
      b.push_back(c.reads.at("B<" + n + ">"));
      next.push_back(c.name + "$n" + n);
    }
    // The returned carry is not used, so the accumulator wraps at the width of its registers: with
    // four bits, 9 + 9 is stored as 2.
    ripple(out, c.name, q, b, next, subtract);
    for (std::size_t k = 0; k < q.size(); ++k) out += ".latch " + next[k] + " " + q[k] + " re " + c.reads.at("CLOCK") + " 2\n";
  }
  return out;
}

// Each generic ".subckt _ADD_U_<n>" / "_SUB_U_<n>" line as ripple logic:
// Sum = DataA + DataB (or DataA - DataB), its top bit the carry (borrow).
std::string with_generic_adders(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // The width in the model's name is not read; it follows from the DataA ports on the line.
    // Lines of other models are copied unchanged.
    bool add = line.rfind(".subckt _ADD_U_", 0) == 0, sub = line.rfind(".subckt _SUB_U_", 0) == 0;
    if (!add && !sub) {
      out += line + "\n";
      continue;
    }
    macrocut::Instance op = macrocut::parse_instance(line);
    std::vector<std::string> a, b, sums;
    auto port = [](const char* p, std::size_t i) { return std::string(p) + "<" + std::to_string(i) + ">"; };
    // A sum bit without a net is passed on as an empty name, for which ripple writes no sum logic.
    // DataB has to have the same bits as DataA.
    for (std::size_t i = 0; op.reads.count(port("DataA", i)); ++i) {
      a.push_back(op.reads.at(port("DataA", i)));
      b.push_back(op.reads.at(port("DataB", i)));
      sums.push_back(op.drives.count(port("Sum", i)) ? op.drives.at(port("Sum", i)) : "");
    }
    std::string carry = ripple(out, op.name, a, b, sums, sub);
    // The Sum port with the index after the last operand bit is the carry. For a subtraction it is
    // the inverse of ripple's carry, because a carry of 1 means that no borrow occurred.
    if (op.drives.count(port("Sum", a.size())))
      out += ".names " + carry + " " + op.drives.at(port("Sum", a.size())) + "\n" + (sub ? "0 1\n" : "1 1\n");
  }
  return out;
}

// An accumulator of integers (the zero extensions above its registers
// count nothing) folds into one ACCUM that runs as the registers do.
TEST(VendorMacros, IntegerAccumulatorFolds) {
  // The order of the operands in a sum must not matter, so b stands on either side; the
  // subtraction takes the register on the left.
  for (const char* expression : {"q + b", "b + q", "q - b"}) {
    SCOPED_TRACE(expression);
    std::string vhdl = std::string("entity top is\n  port (clk : in bit; b : in integer range 0 to 15; q : buffer integer "
                                   "range 0 to 15);\nend top;\narchitecture rtl of top is\nbegin\n  process begin\n"
                                   "    wait until clk'event and clk = '1';\n    q <= ") +
                       expression + ";\n  end process;\nend rtl;\n";
    Dump macro = elaborate(vhdl, {"-f", "xilinx", "-m"});
    ASSERT_EQ(macro.run.exit_code, 0) << macro.text();
    EXPECT_EQ(macro.count(".pmacro ACCUM "), 1) << macro.text();
    EXPECT_EQ(macro.count(".latch"), 0) << macro.text();
    // The integers may be extended with zeros for the addition, but the macro has to be as wide as
    // the four registers.
    EXPECT_TRUE(macro.has(".attrib BUS_WIDTH 2 4")) << macro.text();
    Dump plain = elaborate(vhdl, {"-f", "xilinx"});
    ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
    // The registers' side still contains a generic adder, which has to become logic before the two
    // netlists can be compared.
    std::string reference = with_generic_adders(process_model(plain));
    seq::Netlist registers = seq::read_blif(reference), accumulator = seq::read_blif(with_accumulator_model(macro));
    seq::CompareOptions options;
    options.steps = 500;
    EXPECT_EQ(seq::compare(registers, accumulator, options), "") << reference << "\n" << with_accumulator_model(macro);
  }
}

// The same operands in combinational logic (the adder with a constant
// one): every input against the sum computed here.
TEST(VendorMacros, AddingAConstantOneComputesTheSum) {
  struct Case {
    const char* expression;
    int addend;  // y = a + addend mod 16
  } cases[] = {
      {"a + one", 1}, {"one + a", 1}, {"a + \"0001\"", 1}, {"a - \"0001\"", -1},
      {"a + rising", 1}, {"rising + a", 1}, {"a - rising", -1}, {"a + \"0010\"", 2},
      {"\"0001\" + a", 1}, {"(\"000\" & '1') + a", 1}, {"a - (\"000\" & '1')", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string vhdl = std::string(kArith) +
                       "entity top is\n  port (a : in bit_vector(3 downto 0); y : out bit_vector(3 downto 0));\n"
                       "end top;\narchitecture rtl of top is\n  constant one : bit_vector(3 downto 0) := \"0001\";\n"
                       "  constant rising : bit_vector(0 to 3) := \"0001\";\nbegin\n  y <= " +
                       std::string(c.expression) + ";\nend rtl;\n";
    // Both vendors run without -m, so the result comes from the ordinary logic and the same sums
    // are expected from each.
    for (const char* vendor : {"testa", "altera"}) {
      SCOPED_TRACE(vendor);
      Dump d = elaborate(vhdl, {"-f", vendor});
      ASSERT_EQ(d.run.exit_code, 0) << d.text();
      blifsim::Logic logic(process_model(d));
      ASSERT_EQ(logic.error, "") << d.text();
      for (int a = 0; a < 16; ++a) {
        std::map<std::string, int> in;
        for (int k = 0; k < 4; ++k) in["a<" + std::to_string(k) + ">"] = (a >> k) & 1;
        std::map<std::string, int> out = logic.run(in);
        int y = 0;
        for (int k = 0; k < 4; ++k) y |= out["y<" + std::to_string(k) + ">"] << k;
        // Adding 16 keeps the left side of % from being negative: a = 0 with addend -1 gives 15 %
        // 16 = 15, the wrapped value, where C++ would otherwise give -1.
        ASSERT_EQ(y, (a + c.addend + 16) % 16) << "a = " << a << "\n" << d.text();
      }
    }
  }
}

// Where a set cannot take the counter, the registers stay.
TEST(VendorMacros, RegistersStayWhereTheSetHasNoCounter) {
  struct Case {
    const char* vendor;
    const char* kind;
    int width;
  } cases[] = {
      {"lattice", "up", 4},     // no asynchronous clear
      {"actel", "up", 4},       // the same
      {"lattice", "reset", 3},  // 1, 2, 4, 8 or 16 registers
      {"lattice", "preset", 4}, // one asynchronous style
      {"actel", "preset", 4},
      {"lucent", "up", 3},      // multiples of 4
      {"lucent", "enable", 4},  // no enable
      {"lucent", "load", 4},    // no load port
      {"atmel", "up", 4},       // no counters
      {"altera", "accumulate", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.kind);
    Dump d = elaborate(counter_design(c.kind, c.width), {"-f", c.vendor, "-m"});
    ASSERT_EQ(d.run.exit_code, 0) << d.text();
    // One latch per bit has to remain. A smaller number would mean that some registers had been
    // folded although the set offers no fitting counter.
    EXPECT_EQ(d.count(".latch"), c.width) << d.text();
  }
}

// The EDIF writer takes every block; the test reader accepts the netlist.
TEST(VendorMacros, EdifNetlistsOfMacroDesignsReadBack) {
  // The cell is a beginning, so a netlist may add a suffix to the macro's name and still be
  // accepted.
  struct Case {
    const char* vendor;
    std::string vhdl;
    std::string cell;  // a cell the netlist defines
  } cases[] = {
      {"altera", counter_design("load", 4), "LPM_COUNTER"},
      {"altera", operator_design("mul", 4), "LPM_MULT"},
      {"xilinx", operator_design("mul", 4), "ADD_SUB"},
      {"xilinx", counter_design("updown", 4), "COUNTER"},
      {"xilinx", counter_design("accumulate", 4), "ACCUM"},
      {"xilinx", operator_design("lss", 4), "COMPARE"},
      {"lattice", counter_design("reset", 4), "CBU24"},
      {"lattice", operator_design("add", 4), "ADDH4"},
      {"actel", counter_design("reset", 4), "LPM_COUNTER"},
      {"actel", operator_design("sub", 8), "LPM_ADD_SUB"},
      {"lucent", counter_design("up", 8), "CU4P3DX"},
      {"lucent", operator_design("eql", 4), "SCUBA_COMPARE"},
      {"atmel", operator_design("add", 4), "LPM_ADD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.cell);
    Scratch dir;
    std::ofstream(dir / "top.vhd") << c.vhdl;
    // This runs netsmith itself instead of elabdump, because the EDIF file it writes is what is
    // read here.
    toolrun::ToolRun run =
        toolrun::run_tool(NETSMITH_EXE, {"-f", c.vendor, "-m", "-o", dir / "top.edf", dir / "top.vhd"}, dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::string text = toolrun::slurp(dir / "top.edf");
    // The reader reports a netlist it rejects by throwing. Catching that here turns it into a
    // failure with the reason and the text, and the remaining cases still run.
    try {
      edif::Allowed allowed;
      allowed.constant_nets = {"vcc", "gnd"};  // the library's tie nets
      edif::Netlist n = edif::read(text, allowed);
      bool found = false;
      for (const edif::Cell& cell : n.cells) found = found || cell.name.rfind(c.cell, 0) == 0;
      EXPECT_TRUE(found) << text;
    } catch (const edif::Error& e) {
      ADD_FAILURE() << e.reason << "\n" << text;
    }
  }
}

// Instance names come from labels; the generator commands name cells only
// by their macro and port names, words of [A-Za-z0-9_].
TEST(VendorMacros, GeneratorCommandsCarryNoInstanceNames) {
  Scratch dir;
  std::string vhdl = operator_design("mul", 4);
  // Finds the process and inserts the label behind the two spaces of its indentation, giving "
  // odd_label_x : process (a, b)". The search text has to follow the wording of combinational.
  std::size_t at = vhdl.find("  process (a, b)");
  vhdl.insert(at + 2, "odd_label_x : ");
  std::ofstream(dir / "top.vhd") << vhdl;
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "lucent", "-m", "-o", dir / "top.edf", dir / "top.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The run leaves the generator commands in a batch file next to the EDIF output. The check for
  // "scuba" comes first, since an empty file would also be free of the label.
  std::string batch = toolrun::slurp(dir / "vennick_scuba.bat");
  ASSERT_NE(batch.find("scuba"), std::string::npos) << batch;
  EXPECT_EQ(batch.find("odd_label_x"), std::string::npos) << batch;
  std::regex name(R"(-n (\S+))");
  int commands = 0;
  // Walks over the "-n" arguments and counts them as it goes. The name has to consist of word
  // characters from beginning to end, so a bracket or a quote in it would fail.
  for (std::sregex_iterator i(batch.begin(), batch.end(), name), end; i != end; ++i, ++commands)
    EXPECT_TRUE(std::regex_match((*i)[1].str(), std::regex("[A-Za-z0-9_]+"))) << (*i)[1];
  // The design has one multiplier and so needs one command; the count also shows that the loop
  // above had something to check.
  EXPECT_EQ(commands, 1) << batch;
}

}  // namespace
