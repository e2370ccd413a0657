// Resource sharing is a rewrite that must not change the function: each
// design is elaborated twice, once with every operator kept apart, and the
// two whole netlists (operator models inlined) are proved equal by a SAT
// miter. The instance counts show that sharing did take place.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_flatten.h"
#include "cover_oracle.h"
#include "frame/MemManage.h"
#include "ghdl_kit.h"
#include "network_kit.h"
#include "tool_run.h"

namespace {

// Result of one run of the dump tool: its standard output as a netlist and a count of the operator
// instances found in it.
struct Elaborated {
  std::string blif;
  std::map<std::string, int> instances;  // by operator code
};

// Runs the tool on the text and returns its netlist. A failing exit code is recorded but does not
// stop the function, so the caller goes on with whatever was printed.
Elaborated elaborate(const ghdlkit::Scratch& dir, const std::string& vhdl, bool share) {
  // The stream is a temporary, so the file is complete before the tool starts. The second run of a
  // case overwrites it with the same text.
  std::ofstream(dir / "design.vhd") << vhdl;
  std::vector<std::string> args = {"--operator-models", "-f", "testa", dir / "design.vhd"};
  // Only this option differs between the two runs, so any difference between the netlists comes
  // from sharing.
  if (!share) args.insert(args.begin(), "--no-share");
  toolrun::ToolRun r = toolrun::run_tool(ELABDUMP_EXE, args, dir.path);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  Elaborated e{r.out, {}};
  std::istringstream in(r.out);
  // ".subckt " takes eight characters and a code five, so a line starting ".subckt _ADD_" counts
  // under "_ADD_". Instances of models whose names do not start with an underscore are not
  // counted.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(".subckt _", 0) == 0) ++e.instances[line.substr(8, 5)];
  return e;
}

// The ports must declare a, b and c, even where a case does not use c, because the sensitivity
// list names all three. The body lands in one process, so all its operators are candidates for
// sharing with each other.
std::string design(const std::string& ports, const std::string& body) {
  return "library vennick;\nuse vennick.array_arith.all;\nentity share is\n  port (" + ports +
         ");\nend share;\narchitecture rtl of share is\nbegin\n  process (a, b, c) begin\n" + body +
         "  end process;\nend rtl;\n";
}

// Two checks that need each other: the proof alone would pass if nothing were shared, and the
// counts alone would pass if the wrong operators were merged.
TEST(SharingMiter, SharedNetlistEqualsTheUnsharedOne) {
  SKIP_WITHOUT_CADICAL();
  // Only the codes listed in a case are counted, so a code that must vanish is listed with 0. In
  // the first case a + b, b + a and a + b become one adder while a + c keeps its own, so four
  // adders shrink to two. In the case with a second a - b outside the loop, the selection turns
  // into one _ADS_ and the outer difference remains, so one _SUB_ is left of two.
  struct Case {
    const char* what;
    std::string vhdl;
    std::map<std::string, int> shared;    // instances with sharing
    std::map<std::string, int> unshared;  // and without
  } cases[] = {
      {"sums written twice and crossed",
       design("a, b, c : in bit_vector(3 downto 0); s, t, u, v : out bit_vector(4 downto 0)",
              "    s <= a + b;\n    t <= b + a;\n    u <= a + b;\n    v <= a + c;\n"),
       {{"_ADD_", 2}},
       {{"_ADD_", 4}}},
      {"differences both ways stay two",
       design("a, b, c : in bit_vector(3 downto 0); d, f, g : out bit_vector(4 downto 0)",
              "    d <= a - b;\n    f <= b - a;\n    g <= a - b;\n"),
       {{"_SUB_", 2}},
       {{"_SUB_", 3}}},
      {"comparisons into one magnitude comparator",
       design("a, b, c : in bit_vector(3 downto 0); e, l, g, m : out boolean",
              "    e <= a = b;\n    l <= a < b;\n    g <= b > a;\n    m <= a < c;\n"),
       {{"_MAG_", 1}, {"_LSS_", 1}},
       {{"_EQL_", 1}, {"_LSS_", 2}, {"_GTR_", 1}}},
      {"equal and not equal of one pair",
       design("a, b, c : in bit_vector(3 downto 0); e, n, f : out boolean",
              "    e <= a = b;\n    n <= a /= b;\n    f <= b = a;\n"),
       {{"_EQL_", 1}},
       {{"_EQL_", 3}}},
      {"orderings written both ways",
       design("a, b, c : in bit_vector(3 downto 0); l, g, le, ge : out boolean",
              "    l <= a < b;\n    g <= b > a;\n    le <= a <= b;\n    ge <= b >= a;\n"),
       {{"_MAG_", 1}, {"_LSS_", 0}, {"_GTR_", 0}},
       {{"_LSS_", 2}, {"_GTR_", 2}}},
      {"an operand twice",
       design("a, b, c : in bit_vector(3 downto 0); u, v : out bit_vector(4 downto 0)",
              "    u <= a + a;\n    v <= a + a;\n"),
       {{"_ADD_", 1}},
       {{"_ADD_", 2}}},
      {"a sum or a difference, as a loop exit selects",
       design("a, b, c : in bit_vector(3 downto 0); s : out bit_vector(4 downto 0)",
              "    for i in 0 to 0 loop\n      s <= a + b;\n      exit when c(0) = '1';\n      s <= a - b;\n"
              "    end loop;\n"),
       {{"_ADS_", 1}, {"_ADD_", 0}, {"_SUB_", 0}},
       {{"_ADD_", 1}, {"_SUB_", 1}}},
      {"a difference or a sum, as a loop exit selects",
       design("a, b, c : in bit_vector(3 downto 0); s : out bit_vector(4 downto 0)",
              "    for i in 0 to 0 loop\n      s <= a - b;\n      exit when c(1) = '0';\n      s <= a + b;\n"
              "    end loop;\n"),
       {{"_ADS_", 1}, {"_ADD_", 0}, {"_SUB_", 0}},
       {{"_ADD_", 1}, {"_SUB_", 1}}},
      {"a sum or a difference, as an expression selects",
       design("a, b, c : in bit_vector(3 downto 0); s : out bit_vector(4 downto 0)",
              "    for i in 0 to 0 loop\n      s <= a + b;\n      exit when (c(0) and c(1)) = '0';\n"
              "      s <= a - b;\n    end loop;\n"),
       {{"_ADS_", 1}, {"_ADD_", 0}, {"_SUB_", 0}},
       {{"_ADD_", 1}, {"_SUB_", 1}}},
      {"a difference written again outside the selection stays its own",
       design("a, b, c : in bit_vector(3 downto 0); s, d : out bit_vector(4 downto 0)",
              "    for i in 0 to 0 loop\n      s <= a + b;\n      exit when c(0) = '1';\n      s <= a - b;\n"
              "    end loop;\n    d <= a - b;\n"),
       {{"_ADS_", 1}, {"_ADD_", 0}, {"_SUB_", 1}},
       {{"_ADD_", 1}, {"_SUB_", 2}}},
      {"products of one pair",
       design("a, b, c : in bit_vector(2 downto 0); p, q : out bit_vector(5 downto 0)",
              "    p <= a * b;\n    q <= b * a;\n"),
       {{"_MUL_", 1}},
       {{"_MUL_", 2}}},
  };
  for (const Case& c : cases) {
    // A new directory per case, used by both runs, keeps files of one design away from the next.
    ghdlkit::Scratch dir;
    Elaborated on = elaborate(dir, c.vhdl, true);
    Elaborated off = elaborate(dir, c.vhdl, false);
    // Indexing the map inserts 0 for a code that never occurred, which makes the entries expecting
    // 0 work. It also means that the two results cannot be const.
    for (const auto& [code, n] : c.shared) EXPECT_EQ(on.instances[code], n) << c.what << " " << code << "\n" << on.blif;
    for (const auto& [code, n] : c.unshared)
      EXPECT_EQ(off.instances[code], n) << c.what << " " << code << "\n" << off.blif;
    // The operators have to be flattened into logic first: the two netlists hold different
    // operator instances and could not be matched instance by instance.
    network_record* a = kit::read_blif(blifflat::flatten(on.blif, ""));
    network_record* b = kit::read_blif(blifflat::flatten(off.blif, ""));
    // A netlist that computes another function on some input gives a verdict other than Equal, and
    // both netlists are then printed.
    EXPECT_EQ(kit::prove(a, b), kit::Verdict::Equal) << c.what << "\n" << on.blif << "\n" << off.blif;
    // The test owns both networks and frees them after the proof. The checks above are EXPECTs, so
    // a failure does not skip these calls.
    network_free(a);
    network_free(b);
  }
}

}  // namespace
