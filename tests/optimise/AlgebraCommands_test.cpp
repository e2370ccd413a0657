// The factoring, elimination, decomposition and resubstitution commands
// through the shell: argument tables with their usage texts, the printed
// forms as goldens, and every command keeping every output's function.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Factor_c.h"
#include "frame/syTermination.h"
#include "random_network.h"

namespace {

// Each test owns one network in net, which read replaces and TearDown frees. Commands receive its
// address, so a command can put another network in its place; tests should therefore go through
// net again after a run.
class AlgebraCommands : public ::testing::Test {
 protected:
  void SetUp() override { command_packages_init(); }
  void TearDown() override {
    network_free(net);
    command_packages_end();
    cover_work_state_reset();
  }
  // Frees the former network, so node pointers taken before a read dangle after it. The sink is
  // cleared last, which leaves only what later commands print.
  void read(const std::string& text) {
    network_free(net);
    net = kit::read_blif(text);
    sink.lines.clear();
  }
  int32_t run(const std::string& line) { return com_run_line(&net, line.c_str()); }
  // A name may belong to the primary output instead of the logic behind it. In that case the
  // output's single fanin, the driver, is returned, so "f" in small_network gives the node holding
  // the cover. An unknown name gives null.
  node_record* node(const char* name) {
    node_record* x = network_node_by_name(net, name);
    return x && x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  }
  // One printed line can reach the sink as several entries, so they are joined without separators
  // before searching or matching.
  std::string printed() const {
    std::string text;
    for (const std::string& line : sink.lines) text += line;
    return text;
  }
  // Captured text holds a line end as two characters, a backslash and an n. That is why the
  // expected strings here are written with a doubled backslash.
  kit::SinkCapture sink;
  network_record* net = nullptr;
};

// f = ab + ac + d and g = fc + f'd. f is an output and also a fanin of g, so a change to f reaches
// both outputs.
const char* small_network =
    ".model s\n.inputs a b c d\n.outputs f g\n.names a b c d f\n11-- 1\n1-1- 1\n---1 1\n"
    ".names f c d g\n11- 1\n0-1 1\n.end\n";

const std::vector<std::string> eliminate_usage = {"usage: eliminate [-l limit] value\\n"};
const std::vector<std::string> factor_usage = {"usage: factor [-qgb] node-list\\n",
                                               "    -q\\t\\tQuick factoring (default)\\n",
                                               "    -g\\t\\tGood factoring\\n", "    -b\\t\\tBoolean factoring\\n"};
const std::vector<std::string> decomp_usage = {
    "usage: decomp [-dqg] [node-list]\\n", "    -q\\t\\tQuick decomposition (default)\\n",
    "    -g\\t\\tGood decomposition\\n", "    -d\\t\\tDisjoint decomposition\\n"};
const std::vector<std::string> tech_decomp_usage = {"usage: tech_decomp [-a and] [-o or]\\n",
                                                    "    -a and \\tAnd gate with fanin limit 'and'\\n",
                                                    "    -o or \\tOr gate with fanin limit 'or'\\n"};
const std::vector<std::string> resub_usage = {
    "usage: resub [-abd] [node-list]\\n", "    -a\\t\\tAlgebraic resubstitution (default).\\n",
    "    -b\\t\\tBoolean resubstitution.\\n", "    -d\\t\\tDon't use complement (in algebraic resubstitution).\\n"};
// The comparison goes entry by entry, so the -d and -a texts must stay split in two, just as they
// reach the sink.
const std::vector<std::string> print_value_usage = {
    "usage: print_value [-pr] [node-list]\\n", "    -p\\tn\\tOnly print top 'n' values\\n",
    "    -d\\t\\tPrint values in in",          "descending order\\n",
    "    -a\\t\\tPrint values in in",          "ascending order\\n"};
const std::vector<std::string> none;

// The rows mark where parsing turns: "-1" is a value while "-" and "--3" are errors, "-l 5" uses
// up the number and leaves no value, gate limits start at 2, and numbers too large for 32 or even
// 64 bits are accepted.
TEST_F(AlgebraCommands, ArgumentsAndUsageTexts) {
  struct Case {
    std::string line;
    int32_t status;
    // A reference is enough because the usage vectors have namespace scope and outlive the table.
    // Rows with status 0 name none, but their output is not compared with it.
    const std::vector<std::string>& usage;
  } cases[] = {
      {"eliminate -1", 0, none},
      {"eliminate 5", 0, none},
      {"eliminate -l 50 3", 0, none},
      {"eliminate 99999999999999999999", 0, none},
      {"eliminate x", 1, eliminate_usage},
      {"eliminate -l 5", 1, eliminate_usage},
      {"eliminate", 1, eliminate_usage},
      {"eliminate 1 2", 1, eliminate_usage},
      {"eliminate -l x 3", 1, eliminate_usage},
      {"eliminate -k 5 3", 1, eliminate_usage},
      {"eliminate 5x", 1, eliminate_usage},
      {"eliminate -", 1, eliminate_usage},
      {"eliminate --3", 1, eliminate_usage},
      {"factor", 1, factor_usage},
      {"factor -g", 1, factor_usage},
      {"factor -x f", 1, factor_usage},
      {"factor -g -q f", 0, none},
      {"factor -q *", 0, none},
      {"decomp -x", 1, decomp_usage},
      {"decomp", 0, none},
      {"decomp -d -g -q f", 0, none},
      {"tech_decomp", 1, tech_decomp_usage},
      {"tech_decomp -a 1", 1, tech_decomp_usage},
      {"tech_decomp -o 0 -a 2", 1, tech_decomp_usage},
      {"tech_decomp -a x", 1, tech_decomp_usage},
      {"tech_decomp -a -3", 1, tech_decomp_usage},
      {"tech_decomp -a 2 f", 1, tech_decomp_usage},
      {"tech_decomp -z 3", 1, tech_decomp_usage},
      {"tech_decomp -a", 1, tech_decomp_usage},
      {"tech_decomp -a 2", 0, none},
      {"tech_decomp -o 4", 0, none},
      {"tech_decomp -a3 -o 99999999999", 0, none},
      {"resub -x", 1, resub_usage},
      {"resub", 0, none},
      {"resub -d", 0, none},
      {"resub -a -d f g", 0, none},
      {"print_value -x", 1, print_value_usage},
      {"print_value -p x", 1, print_value_usage},
      {"print_value -p -2", 1, print_value_usage},
      {"print_value -p", 1, print_value_usage},
      {"print_value -p 2 -d", 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Commands such as decomp rewrite the network, so each row starts from a new copy and rows can
    // be reordered freely.
    read(small_network);
    EXPECT_EQ(run(c.line), c.status);
    // The option scanner's own complaint comes first.
    std::vector<std::string> lines = sink.lines;
    // A complaint is recognised by a ": " in the first entry. The usage line contains one too,
    // hence the second test, which keeps an entry that starts with "usage". At most one entry is
    // dropped, so a second complaint would fail the comparison.
    if (!lines.empty() && lines[0].find(": ") != std::string::npos && lines[0].rfind("usage", 0) != 0)
      lines.erase(lines.begin());
    if (c.status == 1) {
      EXPECT_EQ(lines, c.usage);
    } else {
      // Successful commands may print other things; only a usage text is ruled out.
      EXPECT_EQ(printed().find("usage"), std::string::npos) << printed();
    }
  }
}

TEST_F(AlgebraCommands, BooleanFactoringIsRefusedAtTheFirstInternalNode) {
  read(small_network);
  // The input a is passed over and f stops the command. g is internal as well, so the single
  // expected message shows that the list is not continued after f.
  EXPECT_EQ(run("factor -b a f g"), 1);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"boolean factoring is not available\\n"});
  sink.lines.clear();
  EXPECT_EQ(run("factor -b a b"), 0) << "no internal node";
  EXPECT_EQ(sink.lines, none);
}

// Long names wrap before passing column 60: blanks count 1 in an AND and
// " + " 3 in an OR, brackets nothing.
TEST_F(AlgebraCommands, FactoredFormsPrintAsGoldens) {
  // Each long name has 15 characters. In the AND, three names and two blanks make 47, and a blank
  // and a fourth name would make 63, so the break comes after the third. In the OR the counts are
  // 51 and 69. z has an empty cover and e a bare 1 row, the two constants.
  read(".model p\n.inputs s_long_name_001 s_long_name_002 s_long_name_003 s_long_name_004 s_long_name_005"
       " a b c d\n.outputs out\n"
       ".names s_long_name_001 s_long_name_002 s_long_name_003 s_long_name_004 s_long_name_005 f\n11111 1\n"
       ".names s_long_name_001 s_long_name_002 s_long_name_003 s_long_name_004 s_long_name_005 w\n"
       "1---- 1\n-1--- 1\n--1-- 1\n---1- 1\n----1 1\n"
       ".names a b c g\n11- 1\n1-1 1\n.names a b h\n01 1\n.names a b c d k\n11-- 1\n--11 1\n"
       ".names z\n.names e\n1\n"
       ".names f w g h k z e out\n1------ 1\n-1----- 1\n--1---- 1\n---1--- 1\n----1-- 1\n-----1- 1\n------1 1\n"
       ".end\n");
  EXPECT_EQ(run("print_factor f w g h k z e"), 0);
  // No factor command ran before, so print_factor has to supply the forms itself. Each node gives
  // three entries: head, form and line end, with wrap breaks inside the form. g = ab + ac shares a
  // and gets brackets; k = ab + cd shares nothing and stays flat.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "    f := ",
                            "s_long_name_001 s_long_name_002 s_long_name_003 \\n\\ts_long_name_004 s_long_name_005",
                            "\\n",
                            "    w := ",
                            "s_long_name_001 + s_long_name_002 + s_long_name_003 + \\n\\ts_long_name_004 + "
                            "s_long_name_005",
                            "\\n",
                            "    g := ",
                            "a (b + c)",
                            "\\n",
                            "    h := ",
                            "a' b",
                            "\\n",
                            "    k := ",
                            "a b + c d",
                            "\\n",
                            "    z := ",
                            "-0-",
                            "\\n",
                            "    e := ",
                            "-1-",
                            "\\n",
                        }));
  sink.lines.clear();
  EXPECT_EQ(run("print_factor a"), 0) << "inputs print nothing";
  EXPECT_EQ(sink.lines, none);
}

TEST_F(AlgebraCommands, AFormOfUnknownShapeEndsTheRun) {
  read(small_network);
  node_record* f = node("f");
  ASSERT_EQ(run("factor f"), 0);
  // Without a child the next line would write through a null pointer, so the test stops here in
  // that case.
  ASSERT_NE(node_factored_form(f)->first_child, nullptr);
  node_factored_form(f)->first_child->type = 9;  // a child of no known kind
  // The fatal error leaves the command as an exception, so no status comes back. The damaged form
  // stays in the network until TearDown frees it.
  EXPECT_THROW(run("print_factor f"), ELongJmpException);
  // Only the last entry is checked, because the head of the form may have been printed before the
  // bad child is reached.
  EXPECT_EQ(sink.lines.back(), "ft internal error, wrong type\\n");
}

TEST_F(AlgebraCommands, OutputsPrintTheirInputOrNothing) {
  read(".model o\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  node_record* input = network_node_by_name(net, "a");
  network_add_primary_output(net, input);  // the output takes the name "a"
  // Once renamed, the input and the output carry different names, so the expected lines show which
  // of the two is printed: the output's name as head, the input's as form.
  network_change_name(net, input, save_string("ain"));
  EXPECT_EQ(run("print_factor *"), 0);
  // The output driven by the input prints it; the one driven by logic
  // prints nothing, its driver prints its form.
  std::vector<std::string> lines = sink.lines;
  // Three entries come from the logic driver (head, form, line end) and two from the output a,
  // whose form and line end arrive together. The driver's head in lines[0] is left unchecked.
  ASSERT_EQ(lines.size(), 5u) << printed();
  EXPECT_EQ(lines[1], "ain b");
  EXPECT_EQ(lines[3], "    a := ");
  EXPECT_EQ(lines[4], "ain\\n");
}

TEST_F(AlgebraCommands, TreeDumpAndConversion) {
  read(".model t\n.inputs a b c\n.outputs out\n.names a b c g\n11- 1\n1-1 1\n.names g c out\n11 1\n.end\n");
  EXPECT_EQ(run("_pft g"), 0);
  // Unlike print_factor, _pft does not create a missing form: it reports the node as empty until
  // factor has run.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"--- g ---\\n", "empty.\\n"}));
  sink.lines.clear();
  EXPECT_EQ(run("factor g; _pft g"), 0);
  // Each line gives the depth, the node and its children, with a parent before its subtree. For a
  // (b + c) the root AND is at depth 0, a and the OR at 1, b and c at 2. Leaves have an empty
  // child list.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"--- g ---\\n", "0: AND\\t\\ta\\tOR\\n", "1: a\\t\\n",
                                                   "1: OR\\t\\tb\\tc\\n", "2: b\\t\\n", "2: c\\t\\n"}));
  sink.lines.clear();
  EXPECT_EQ(run("_conv g a"), 0);
  const std::string text = printed();
  // The bracketed numbers may vary, so they are matched as digits only. The back-reference \2
  // demands that the OR line defines the very name the AND line uses. The whole text must match,
  // so the input a may add nothing.
  const std::regex conv(
      "    g := a \\(b \\+ c\\)\\\\n"
      "\\\\t(\\[\\d+\\]) := AND\\( a (\\[\\d+\\])\\)\\\\n"
      "\\\\t\\2 := OR\\( b c\\)\\\\n"
      "\\\\n");
  EXPECT_TRUE(std::regex_match(text, conv)) << text;
  EXPECT_EQ(kit::cover_rows(node("g")), "11- 1\n1-1 1\n") << "the node itself stays";
}

// The expected values agree with a literal count. Folding n1 into g1 turns 2 + 2 literals into 3,
// hence -1. Folding m into g2 and g3 turns 2 + 2 + 2 into 3 + 3, hence 0.
TEST_F(AlgebraCommands, ValuesPrintSortedAndCut) {
  // m has value 0, n1 -1; k drives only an output.
  read(".model v\n.inputs a b c d\n.outputs g1 g2 g3 k\n"
       ".names a b n1\n11 1\n.names n1 c g1\n11 1\n"
       ".names a b m\n1- 1\n-1 1\n.names m c g2\n11 1\n.names m d g3\n11 1\n"
       ".names a d k\n11 1\n.end\n");
  // The driver of output k may be displayed under another name, so the expected text is built from
  // the name the program reports.
  std::string k = std::string(node_display_name(node("k")));
  EXPECT_EQ(run("print_value n1 m k a"), 0) << "inputs print nothing";
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"n1:\\t-1\\n", "m:\\t0\\n", k + ":\\t(inf)\\n"}));
  sink.lines.clear();
  // With -d and -a together the order is ascending. The nodes are listed out of order, so the
  // result cannot come from the argument order, and (inf) ranks above every number.
  EXPECT_EQ(run("print_value -d -a n1 k m"), 0);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"n1:\\t-1\\n", "m:\\t0\\n", k + ":\\t(inf)\\n"}));
  sink.lines.clear();
  // The cut follows the sort: the two largest values remain and n1 is dropped, although it is
  // listed first.
  EXPECT_EQ(run("print_value -p 2 -d n1 m k"), 0);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{k + ":\\t(inf)\\n", "m:\\t0\\n"}));
  sink.lines.clear();
  // Zero is a real limit and prints nothing; it does not mean unlimited.
  EXPECT_EQ(run("print_value -p 0"), 0);
  EXPECT_EQ(sink.lines, none);
}

// tech_decomp with both limits: gates within them; with one limit only, the
// other kind is gone.
TEST_F(AlgebraCommands, TechDecompGivesGatesWithinTheLimits) {
  struct Case {
    const char* line;
    // 0 stands for an option not given, and then no gate of that kind may remain.
    int and_limit, or_limit;
  } cases[] = {{"tech_decomp -a 2 -o 2", 2, 2}, {"tech_decomp -a 2", 2, 0}, {"tech_decomp -o 4", 0, 4}};
  std::mt19937 rng(3);
  for (int trial = 0; trial < 6; ++trial) {
    std::string text = randomnet::random_blif(rng, 8, 12);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.line) + " trial " + std::to_string(trial));
      read(text);
      // The reference is parsed separately from the same text, so it shares no nodes with the
      // network the command rewrites.
      network_record* reference = kit::read_blif(text);
      ASSERT_EQ(run(c.line), 0);
      for (node_record* n : kit::nodes_of(net->nodes)) {
        if (n->type != NODE_INTERNAL) continue;
        int kind = node_function(n);
        // With "-a 2" a two-input AND passes, a three-input AND fails, and an OR of any width
        // fails because its limit is 0.
        bool gate = (kind == NODE_FUNC_AND && c.and_limit > 0 && n->fanin_count <= c.and_limit) ||
                    (kind == NODE_FUNC_OR && c.or_limit > 0 && n->fanin_count <= c.or_limit);
        // Buffers, inverters and constants pass under every limit. Inverters are needed when one
        // gate kind is excluded, as a + b then becomes (a' b')'.
        bool wire = kind == NODE_FUNC_BUFFER || kind == NODE_FUNC_INVERTER || kind == NODE_FUNC_CONSTANT_0 ||
                    kind == NODE_FUNC_CONSTANT_1;
        EXPECT_TRUE(gate || wire) << n->name << " kind " << kind << " fanins " << n->fanin_count;
      }
      // The limits alone would also accept wrong logic, so the outputs are compared as well.
      randomnet::expect_same_function(reference, net, c.line);
      network_free(reference);
    }
  }
}

// A semicolon chains commands on one line, so the later one works on what the earlier one left.
// The lines with _conv, print_value and _pft check that printing leaves the functions alone.
const char* function_lines[] = {
    "eliminate -1",        "eliminate 0",       "eliminate 5",        "eliminate -l 3 20",
    "resub -a",            "resub -d",          "resub -b",           "resub -a *",
    "decomp -q",           "decomp -g",         "decomp -d",          "tech_decomp -a 2 -o 2",
    "tech_decomp -a 3",    "tech_decomp -o 2",  "factor -g *; _conv", "eliminate -1; resub -a",
    "decomp -g; resub -d", "print_value -d; print_factor; _pft",
};

TEST_F(AlgebraCommands, EveryCommandKeepsEveryOutput) {
  std::mt19937 rng(13);
  for (int trial = 0; trial < 8; ++trial) {
    std::string text = randomnet::random_blif(rng, 8, 14);
    for (const char* line : function_lines) {
      SCOPED_TRACE(std::string(line) + " trial " + std::to_string(trial));
      // Every line starts from the unchanged text, so a failure belongs to the line and trial in
      // the trace and not to an earlier command.
      read(text);
      network_record* reference = kit::read_blif(text);
      EXPECT_EQ(run(line), 0);
      // An empty string means no broken invariant. A network can compute the right functions and
      // still be inconsistent inside, so both checks are needed.
      EXPECT_EQ(kit::check_invariants(net), "");
      randomnet::expect_same_function(reference, net, line);
      network_free(reference);
    }
  }
}

TEST_F(AlgebraCommands, WideNetworksProvedEqualBySat) {
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(19);
  std::string text = randomnet::random_blif(rng, 24, 45);
  for (const char* line : {"eliminate 5; resub -a", "decomp -g; tech_decomp -a 2 -o 3"}) {
    SCOPED_TRACE(line);
    read(text);
    network_record* reference = kit::read_blif(text);
    EXPECT_EQ(run(line), 0);
    // Only a proof of equality passes; any other verdict fails the test.
    EXPECT_EQ(kit::prove(net, reference), kit::Verdict::Equal);
    network_free(reference);
  }
}

}  // namespace
