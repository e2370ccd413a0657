// The node, network and BDD commands of the optimiser shell: usage texts,
// functions kept by the rewriting commands, the test printouts, and BDD
// answers against truth tables.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NtbddTestKit.h"
#include "frame/LIST.h"
#include "network/Com_network_c.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network/Ntbdd_c.h"
#include "network_kit.h"
#include "shell_kit.h"

namespace {

using Lines = std::vector<std::string>;

// Tests that compare functions call load, then remember_inputs, then functions before and after a
// command. Both tables then use one input order, even if the command changes the network's input
// list.
class Commands : public shellkit::ShellFixture {
 protected:
  // Frees the current network, so node pointers taken from it are dead afterwards. The remembered
  // input order is not refreshed, so remember_inputs has to follow when functions will be called.
  void load(const std::string& blif) {
    network_free(network);
    network = kit::read_blif(blif);
  }
  // Messages of one line, collected from the sink.
  Lines said(const std::string& line, int32_t* status = nullptr) {
    // Dropping earlier messages first means the result holds only what this line said.
    sink.lines.clear();
    int32_t s = run(line);
    if (status) *status = s;
    return sink.lines;
  }
  // Maps each output name to its truth table as text, so the order of the outputs does not matter.
  // Character m is the value for row m, where the input at position k of input_order is bit k of
  // m.
  std::map<std::string, std::string> functions() {
    kit::TruthTables t = kit::truth_tables(network, input_order);
    std::map<std::string, std::string> result;
    for (std::size_t o = 0; o < t.outputs.size(); ++o) result[t.outputs[o]] = kit::table_text(t, o);
    return result;
  }
  // Has to run again whenever a test wants tables over a network with other inputs, as after
  // _ripup.
  void remember_inputs() {
    input_order.clear();
    for (node_record* input : kit::nodes_of(network->inputs)) input_order.push_back(input->name);
  }
  std::vector<std::string> input_order;
};

// Here n = ab, f = n + c + d' and g = a xor c. The names f and g belong to the output nodes, so
// tests that need the node computing the function go through fanin[0] of the output.
const char* small_blif =
    ".model small\n.inputs a b c d\n.outputs f g\n"
    ".names a b n\n11 1\n.names n c d f\n1-- 1\n-1- 1\n--0 1\n.names a c g\n10 1\n01 1\n.end\n";

// Only the last messages are compared, so a command may print a more specific complaint ahead of
// its usage text.
struct UsageCase {
  std::string line;
  Lines tail;  // the last messages
};

TEST_F(Commands, EveryCommandPrintsItsUsageOnBadArguments) {
  load(small_blif);
  // The expected messages end in a backslash and the letter n as two characters, not in a line
  // break, because that is the form in which the sink receives them.
  const Lines wd = {"usage: wd [-c] n1 n2 -- re-express n1 using n2\\n", "    -c\\t\\talso use the complement of n2\\n"};
  const Lines sim = {"_sim [node-list] -- test simplification\\n", "    -m simpcomp\\t\\tselect fast heuristic\\n",
                     "    -m minimize\\t\\tminimize heuristically\\n",
                     "    -m exact\\t\\tminimize using exact (cubes)\\n",
                     "    -m exact-lits\\tminimize using exact (lits)\\n"};
  const Lines verify = {"usage: verify [-m] [[net1.blif] [net2.blif]]\\n",
                        "    -m \\tclp\\tVerifying by collapsing (default)\\n", "    -m \\tbdd\\tVerifying using bdd\\n"};
  const Lines create = {"usage: bdd_create [-l] [-o ordering_style] node1 node2 ...",
                        " -l: build the bdd local to the specified nodes; not stored",
                        " ordering_style is one of the following: dfs, random"};
  const Lines implies = {"usage: bdd_implies n1 n2 [phase1 phase2]",
                         "\\tIf phase1 & phase2 are left out they are assumed both 1"};
  // All cases run in order on one network. None of them may build BDDs or set a reference network,
  // since the bare verify row and the "_bdd_implies n f" row expect those to be absent.
  const std::vector<UsageCase> cases = {
      {"wd n", wd},
      {"wd -x n f", wd},
      {"invert", {"usage: invert n1 n2 ...\\n"}},
      {"invert nosuch", {"usage: invert n1 n2 ...\\n"}},
      {"_scc", {"usage: scc n1 n2 ...\\n"}},
      {"_sim -m fast", sim},
      {"_sim -q", sim},
      {"_div n", {"usage: _div n1 n2 -- test division"}},
      {"_cof n f g", {"usage: _cof n1 n2 -- test cofactor\\n"}},
      {"_ripup -x", {"_ripup: unknown option x"}},
      {"sweep -a", {"usage: sweep\\n"}},
      {"collapse n f g", {"usage: clp [n1] [n2]\\n"}},
      {"collapse -x", {"usage: clp [n1] [n2]\\n"}},
      {"minimize -x", {"usage: minimize\\n"}},
      {"_check -v n", {"usage: _check [-v]\\n"}},
      {"_bdd_implies n f 01 x", implies},
      {"_bdd_verify a", {"usage: _bdd_verify blif_file1 blif_file2"}},
      {"verify -m xyz", verify},
      {"verify -q", verify},
      {"verify", {"error -- no original network\\n"}},
      {"_bdd_print", {"usage: bdd_print n1 n2 ..."}},
      {"_bdd_size", {"usage: bdd_size n1 n1 ..."}},
      {"_bdd_create -o best n", {"unknown ordering method: best\\n", create[0], create[1], create[2]}},
      {"_bdd_create nosuch", create},
      {"_bdd_implies n f 2 1", implies},
      {"_bdd_implies n", implies},
      {"_bdd_implies n f", implies},  // no BDDs yet
      {"_bdd_cofactor -x n f", {"_bdd_cofactor [-b] node_fn, node_factor\\n               -b: print as BDD\\n"}},
      {"_bdd_compose n f", {"usage: _bdd_compose f v g"}},
      {"_bdd_smooth n", {"usage: _bdd_smooth f v"}},
  };
  for (const UsageCase& c : cases) {
    int32_t status = 0;
    Lines lines = said(c.line, &status);
    EXPECT_EQ(status, 1) << c.line;
    // Guards the next line: with fewer messages than the tail has, lines.end() minus the tail size
    // would point before the beginning.
    ASSERT_GE(lines.size(), c.tail.size()) << c.line;
    EXPECT_EQ(Lines(lines.end() - c.tail.size(), lines.end()), c.tail) << c.line;
  }
}

TEST_F(Commands, RewritingCommandsKeepEveryOutputsFunction) {
  std::mt19937 rng(7);
  // The lines run one after another on the same network, so each works on the result of those
  // before it. The wd lines name nodes directly and therefore stand ahead of sweep and _ripup.
  const std::vector<std::string> lines = {"invert *",       "_scc *",           "_sim",         "_sim -m simpcomp *",
                                          "_sim -m exact",  "_sim -m exact-lits", "wd -c n4 n2", "wd n5 n3",
                                          "sweep",          "_ripup",           "invert o()",   "_ripup *"};
  for (int round = 0; round < 30; ++round) {
    load(ntkit::random_blif(rng, {4 + round % 4, 8, 3, 3, 3}));
    remember_inputs();
    // Taken once per round, so every later line is compared with the original network and not with
    // the previous step.
    const auto before = functions();
    for (const std::string& line : lines) {
      int32_t status = run(line);
      EXPECT_EQ(status, 0) << line << " round " << round;
      EXPECT_EQ(kit::check_invariants(network), "") << line << " round " << round;
      auto after = functions();
      // An output that disappeared gives an empty string here and fails the comparison. Outputs
      // that a command adds are not looked at.
      for (auto& [name, table] : before) EXPECT_EQ(after[name], table) << line << " output " << name << " round " << round;
    }
  }
}

TEST_F(Commands, RipupBuildsANetworkOfTheListedNodes) {
  load(small_blif);
  // The name is copied because _ripup replaces the network this node belongs to.
  node_record* f_driver = network_node_by_name(network, "f")->fanin[0];
  std::string driver = f_driver->name;
  EXPECT_EQ(run("_ripup " + driver), 0);
  std::vector<std::string> inputs, outputs;
  for (node_record* input : kit::nodes_of(network->inputs)) inputs.push_back(input->name);
  // The fanins of the chosen node become the primary inputs, so n is an input here although it was
  // an internal node before.
  EXPECT_EQ(inputs, (std::vector<std::string>{"n", "c", "d"}));
  EXPECT_EQ(network_count_po(network), 1);
  EXPECT_EQ(network_count_internal(network), 1);
  remember_inputs();
  // With inputs n, c, d as bits 0, 1, 2, the function is 0 only for n = 0, c = 0, d = 1. That is
  // row 4, the fifth character.
  EXPECT_EQ(functions()[driver], "11110111") << "n + c + d'";
}

TEST_F(Commands, DivisionAndCofactorPrintTheirResults) {
  // The covers give f = ac + bc + d, g = a + b and h = ab'.
  load(".model m\n.inputs a b c d\n.outputs f g h\n.names a b c d f\n1-1- 1\n-11- 1\n---1 1\n"
       ".names a b g\n1- 1\n-1 1\n.names a b h\n10 1\n.end\n");
  std::string f = network_node_by_name(network, "f")->fanin[0]->name;
  std::string g = network_node_by_name(network, "g")->fanin[0]->name;
  std::string h = network_node_by_name(network, "h")->fanin[0]->name;
  int32_t status = 1;
  // f = (a + b)c + d, so dividing by g leaves quotient c and remainder d. The sink holds each
  // printed piece as a message of its own.
  EXPECT_EQ(said("_div " + f + " " + g, &status), (Lines{"q := ", "c", "\\nr := ", "d", "\\n"}));
  EXPECT_EQ(status, 0);
  // h is 1 only for a = 1 and b = 0, and under those values ac + bc + d shrinks to c + d.
  EXPECT_EQ(said("_cof " + f + " " + h, &status), (Lines{"cof := ", "c + d", "\\n"})) << "f with a = 1, b = 0";
  EXPECT_EQ(status, 0);
}

TEST_F(Commands, VerifyComparesWithTheReferenceNetwork) {
  load(small_blif);
  // With a reference in place, verify without file names compares the current network against it.
  network->reference = kit::read_blif(small_blif);
  EXPECT_EQ(run("verify"), 0);
  EXPECT_EQ(run("verify -m bdd"), 0);
  EXPECT_EQ(run("invert " + std::string(network_node_by_name(network, "g")->fanin[0]->name)), 0);
  EXPECT_EQ(run("verify"), 0) << "an inversion keeps the function";
  // The field is a plain pointer, so the old reference is freed before it is overwritten.
  network_free(network->reference);
  // The first "10 1" in the text is a row of g's cover. Turning it into "11 1" makes g = ac + a'c
  // = c instead of a xor c, so g differs whenever a = 1.
  network->reference = kit::read_blif(std::string(small_blif).replace(std::string(small_blif).find("10 1"), 4, "11 1"));
  EXPECT_EQ(run("verify"), 1);
  EXPECT_EQ(run("verify -m bdd"), 1);
}

// Every internal node reads primary inputs only.
bool two_level(network_record* network) {
  for (node_record* node : kit::nodes_of(network->nodes)) {
    // Output nodes are skipped because they read internal nodes by design.
    if (node->type != NODE_INTERNAL) continue;
    for (int32_t i = 0; i < node->fanin_count; ++i)
      if (node->fanin[i]->type != NODE_PRIMARY_INPUT) return false;
  }
  return true;
}

TEST_F(Commands, CollapseAndMinimizeKeepEveryOutputsFunction) {
  std::mt19937 rng(23);
  for (int round = 0; round < 30; ++round) {
    load(ntkit::random_blif(rng, {3 + round % 6, 9, 3, 3, 3}));
    remember_inputs();
    const auto before = functions();
    // The nodes are picked before any collapse, and only their names are kept for the command
    // lines, since collapsing may remove the nodes themselves.
    std::vector<node_record*> internal;
    for (node_record* node : kit::nodes_of(network->nodes))
      if (node->type == NODE_INTERNAL) internal.push_back(node);
    node_record* last = internal.back();
    // A constant node has no fanin, in which case the first command gets one name and becomes the
    // same as the second.
    std::string one = last->name, two = last->fanin_count ? std::string(" ") + last->fanin[0]->name : "";
    // The lines go from one pair of nodes to one node to the whole network, each on the result of
    // the last. Only the final, bare collapse has to leave a two-level network.
    for (const std::string& line : {"collapse " + one + two, "collapse " + one, std::string("collapse")}) {
      ASSERT_EQ(run(line), 0) << line;
      // Whole maps are compared, so a lost or an added output fails as well as a changed table.
      EXPECT_EQ(functions(), before) << line << " round " << round;
    }
    EXPECT_TRUE(two_level(network)) << round;
    // Minimize gets a fresh network, because the one above is already collapsed to two levels.
    load(ntkit::random_blif(rng, {3 + round % 6, 9, 3, 3, 3}));
    remember_inputs();
    const auto unminimised = functions();
    std::string name = network_get_name(network);
    ASSERT_EQ(run("minimize"), 0);
    EXPECT_EQ(functions(), unminimised) << round;
    EXPECT_EQ(network_get_name(network), name);
    EXPECT_EQ(kit::check_invariants(network), "") << round;
  }
}

TEST_F(Commands, MinimizeGivesEachOutputTheNorOfItsOwnProducts) {
  load(".model two\n.inputs a b c d\n.outputs f g\n.names a b f\n11 1\n.names c d g\n01 1\n10 1\n.end\n");
  ASSERT_EQ(run("minimize"), 0);
  // Collects the product nodes of both outputs, so that a node reached from f and again from g is
  // noticed.
  std::set<node_record*> seen;
  for (const char* output : {"f", "g"}) {
    node_record* driver = network_node_by_name(network, output)->fanin[0];
    // Each output is an inverter over a NOR of its products: for products p and q, (p'q')' = p +
    // q.
    ASSERT_EQ(node_function(driver), NODE_FUNC_INVERTER) << output;
    node_record* nor = driver->fanin[0];
    for (int32_t i = 0; i < nor->fanin_count; ++i) {
      node_record* product = nor->fanin[i];
      // insert reports false in second when the node was already in the set.
      EXPECT_TRUE(seen.insert(product).second) << "products are not shared";
      EXPECT_EQ(node_num_cube(product), 1);
      for (int32_t j = 0; j < product->fanin_count; ++j) EXPECT_EQ(product->fanin[j]->type, NODE_PRIMARY_INPUT);
    }
    // A NOR is a single cube, the product of all its complemented inputs.
    EXPECT_EQ(node_num_cube(nor), 1);
  }
  // f = ab needs one product and g = c'd + cd' needs two, which makes three separate nodes.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Commands, MinimizeRefusesANetworkWithRegisters) {
  load(".model seq\n.inputs a b\n.outputs f\n.names a q f\n11 1\n.latch b q 0\n.end\n");
  int32_t status = 0;
  EXPECT_EQ(said("minimize", &status), (Lines{"minimize: the network has registers\\n", "usage: minimize\\n"}));
  EXPECT_EQ(status, 1);
  // The latch is still there, so the refusal did not strip the registers.
  EXPECT_EQ(network_count_latches(network), 1);
  // Bad arguments are noticed before the registers, so only the usage text appears.
  EXPECT_EQ(said("minimize x"), (Lines{"usage: minimize\\n"}));
}

TEST_F(Commands, CheckReportsProblemsAndLeavesCyclesAlone) {
  load(small_blif);
  int32_t status = 1;
  EXPECT_EQ(said("_check", &status), Lines{});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said("_check -v"), (Lines{"check: network passes consistency check\\n"}));
  EXPECT_EQ(said("_check -x").back(), "usage: _check [-v]\\n");
  EXPECT_EQ(said("_check n").back(), "usage: _check [-v]\\n");

  node_record* input = network_node_by_name(network, "a");
  // The type now contradicts the list the node sits on, which is the inconsistency that _check has
  // to find.
  input->type = NODE_INTERNAL;  // still on the input list
  Lines lines = said("_check", &status);
  // Restored straight after the command and ahead of the assertions, because a failing ASSERT
  // leaves the test and teardown would then meet the damaged node.
  input->type = NODE_PRIMARY_INPUT;
  EXPECT_EQ(status, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "check: problem detected with network\\n");
  EXPECT_NE(lines[1].find("inconsistency detected at a"), std::string::npos) << lines[1];

  // x reads y and y reads x, which closes a combinational cycle.
  load(".model loop\n.inputs a\n.outputs f\n.names a y x\n11 1\n.names x y\n0 1\n.names x f\n1 1\n.end\n");
  // The node count and the latch count show that _check only reports the cycle and does not repair
  // it by inserting a latch.
  int32_t nodes = list_length(network->nodes);
  lines = said("_check", &status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "check: problem detected with network\\n");
  EXPECT_EQ(network_count_latches(network), 0) << "the cycle is not cut";
  EXPECT_EQ(list_length(network->nodes), nodes);
}

// ---- files ----

class CommandFiles : public Commands {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is completely
  // written before a command opens the path.
  std::string file(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  shellkit::ScratchDir scratch;
  // Members are initialised in the order of declaration, so this has to stay below scratch.
  const std::string dir = scratch.path;
};

// Differs from small_blif only in g, whose rows 11 and 01 make it c instead of a xor c.
const char* small_changed =
    ".model small\n.inputs a b c d\n.outputs f g\n"
    ".names a b n\n11 1\n.names n c d f\n1-- 1\n-1- 1\n--0 1\n.names a c g\n11 1\n.end\n";

TEST_F(CommandFiles, VerifyReadsBlifFilesDirectly) {
  load(small_blif);
  std::string same = file("same.blif", small_blif), other = file("other.blif", small_changed);
  // The quotes, blank and semicolon would all mean something to the command line parser.
  std::string odd = file("it's \"odd\"; echo.blif", small_blif);
  EXPECT_EQ(run("verify " + same), 0);
  EXPECT_EQ(run("verify -m bdd " + same), 0);
  EXPECT_EQ(run("verify " + same + " " + same), 0);
  EXPECT_EQ(run("verify " + other), 1);
  EXPECT_EQ(run("verify -m bdd " + same + " " + other), 1);
  EXPECT_EQ(run("verify -m par " + same + " " + same), 1) << "an unknown method counts as different";
  // A name that a command line would split or run stays one file name.
  std::vector<std::string> words{"verify", odd};
  // The pointers refer to the buffers of words, so words must stay alive and unchanged until the
  // handler returns.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // Calling the handler directly passes the name as one argument and skips the splitting of a
  // command line.
  EXPECT_EQ(com_find_command("verify")->handler(&network, 2, argv.data()), 0);

  int32_t status = 0;
  Lines lines = said("verify " + dir + "/none.blif", &status);
  EXPECT_EQ(status, 1);
  // For a file that cannot be opened the only message is its path, while a file that opens but
  // does not parse adds "error reading network".
  EXPECT_EQ(lines, (Lines{dir + "/none.blif"}));
  std::string bad = file("bad.blif", ".model m\n.inputs a\n.names a\n");
  lines = said("verify " + bad + " " + same, &status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], bad + ": error reading network\\n");
  EXPECT_EQ(said("verify a b c").front(), "usage: verify [-m] [[net1.blif] [net2.blif]]\\n");
}

TEST_F(CommandFiles, BddVerifyComparesTwoFiles) {
  load(small_blif);
  std::string same = file("same.blif", small_blif), other = file("other.blif", small_changed);
  // The copy is written out from the loaded network, so the two files may differ in text and must
  // still be equal in function.
  std::string copy = file("copy.blif", kit::write_blif(network));
  EXPECT_EQ(said("_bdd_verify " + same + " " + copy), (Lines{"verification succeeds"}));
  EXPECT_EQ(said("_bdd_verify " + same + " " + other), (Lines{"verification fails"}));
  int32_t status = 0;
  EXPECT_EQ(said("_bdd_verify " + same + " " + dir + "/none", &status), (Lines{"usage: _bdd_verify blif_file1 blif_file2"}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said("_bdd_verify " + same, &status), (Lines{"usage: _bdd_verify blif_file1 blif_file2"}));
  std::string bad = file("bad.blif", ".model m\n.inputs a\n.outputs a b\n.names a\n");
  Lines lines = said("_bdd_verify " + bad + " " + same, &status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(lines.empty());
  // A file that cannot be parsed gets its own message first, unlike a missing file, which gives
  // just the usage text.
  EXPECT_EQ(lines[0], "_bdd_verify: error reading network");
  EXPECT_EQ(said("_bdd_verify " + dir + " " + same), (Lines{"usage: _bdd_verify blif_file1 blif_file2"}))
      << "a folder is no file";
}

// ---- BDD commands ----

TEST_F(Commands, BddStatsNameEachManagerOnce) {
  load(small_blif);
  EXPECT_EQ(said("_bdd_stats"), (Lines{"bdd's for network small", "no bdd manager associated with the network"}));
  // All nodes are built in one manager, so it is listed once however many nodes use it.
  EXPECT_EQ(run("_bdd_create *"), 0);
  Lines stats = said("_bdd_stats");
  EXPECT_EQ(std::count(stats.begin(), stats.end(), "bdd manager #0 ----------"), 1);
  EXPECT_EQ(std::count(stats.begin(), stats.end(), "bdd manager #1 ----------"), 0);
  // Only the nodes behind the outputs are rebuilt, in a new manager. The others still hold BDDs in
  // the first one, so both are in use.
  EXPECT_EQ(run("_bdd_create -o random o()"), 0);
  stats = said("_bdd_stats");
  EXPECT_EQ(std::count(stats.begin(), stats.end(), "bdd manager #1 ----------"), 1) << "internal nodes keep the first";
  // Rebuilding every node moves all BDDs to the newest manager. It is listed as #0, so the numbers
  // count the managers in use and are not fixed to one manager.
  EXPECT_EQ(run("_bdd_create -o random *"), 0);
  stats = said("_bdd_stats");
  EXPECT_EQ(std::count(stats.begin(), stats.end(), "bdd manager #0 ----------"), 1);
  EXPECT_EQ(std::count(stats.begin(), stats.end(), "bdd manager #1 ----------"), 0) << "the older managers are idle";
}

TEST_F(Commands, BddPrintAndSizeListNodesWithBdds) {
  load(small_blif);
  EXPECT_EQ(run("_bdd_create -l *"), 0);
  EXPECT_EQ(said("_bdd_size *"), Lines{}) << "a local build stores nothing";
  EXPECT_EQ(run("_bdd_create o()"), 0);
  std::string f = network_node_by_name(network, "f")->fanin[0]->name;
  Lines sizes = said("_bdd_size " + f + " f a");
  ASSERT_EQ(sizes.size(), 3u);
  std::string shown = node_display_name(network_node_by_name(network, f.c_str()));
  // rfind with start 0 checks for a prefix, which leaves the size itself open because it depends
  // on the variable order.
  EXPECT_EQ(sizes[0].rfind("node: " + shown + ", size ", 0), 0u) << sizes[0];
  EXPECT_EQ(sizes[1], sizes[0]) << "the output stands for its driver";
  // The BDD of a lone variable is one decision node and the two constants, hence 3.
  EXPECT_EQ(sizes[2], "node: a, size 3\\n");
  Lines printed = said("_bdd_print a");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed[0], "node: a\\n");
}

TEST_F(Commands, BddImpliesAgreesWithTruthTables) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    load(ntkit::random_blif(rng, {4, 8, 3, 3, 3}));
    remember_inputs();
    auto tables = functions();
    // The BDDs must exist first, because _bdd_implies answers with its usage text when there are
    // none.
    ASSERT_EQ(run("_bdd_create o()"), 0);
    std::vector<node_record*> outputs = kit::nodes_of(network->outputs);
    for (node_record* a : outputs)
      for (node_record* b : outputs)
        for (int pa = 0; pa < 2; ++pa)
          for (int pb = 0; pb < 2; ++pb) {
            const std::string& ta = tables[a->name];
            const std::string& tb = tables[b->name];
            // Output a at phase pa forces b to phase pb if every row with a = pa also has b = pb.
            // For tables 0001 and 0111, a = 1 forces b = 1, but a = 0 does not force b = 0,
            // because row 1 has b = 1. If a never takes the value pa, it forces anything.
            bool forces = true;
            for (std::size_t m = 0; m < ta.size(); ++m)
              if (ta[m] - '0' == pa && tb[m] - '0' != pb) forces = false;
            std::string line = "_bdd_implies " + std::string(a->name) + " " + b->name + " " + std::to_string(pa) + " " +
                               std::to_string(pb);
            Lines lines = said(line);
            ASSERT_EQ(lines.size(), 2u) << line;
            // The two phrases cannot be confused, since " forces " does not occur inside " does
            // not force ".
            EXPECT_EQ(lines[0].find(forces ? " forces " : " does not force ") != std::string::npos, true) << line;
          }
  }
}

TEST_F(Commands, BddSelfTestFindsNoErrors) {
  std::mt19937 rng(5);
  for (int round = 0; round < 10; ++round) {
    load(ntkit::random_blif(rng, {3 + round % 4, 7, 2, 3, 3}));
    int32_t status = 1;
    Lines lines = said("_bdd_test", &status);
    EXPECT_EQ(status, 0);
    for (const std::string& line : lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    // Finding this heading shows that the self test really got as far as function 7, so the
    // missing errors do not come from an early stop.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "function 7:\\n"), lines.end());
    for (const std::string& line : lines) EXPECT_EQ(line.find("0x7f"), std::string::npos) << "no heap address: " << line;
  }
  // A network without outputs gives the self test nothing to work on, and it must fail instead of
  // passing silently.
  load(".model e\n.inputs a\n.outputs\n.end\n");
  EXPECT_EQ(run("_bdd_test"), 1);
}

TEST_F(Commands, BddCofactorComposeAndSmoothPrint) {
  load(small_blif);
  ASSERT_EQ(run("_bdd_create *"), 0);
  std::string f = network_node_by_name(network, "f")->fanin[0]->name;
  Lines net = said("_bdd_cofactor " + f + " d");
  // Without -b the result is written as a network whose function is called bdd_out. With -b,
  // below, the BDD itself is printed.
  EXPECT_TRUE(std::any_of(net.begin(), net.end(), [](const std::string& l) { return l.rfind("bdd_out = ", 0) == 0; }))
      << "printed as a network";
  EXPECT_EQ(run("_bdd_cofactor -b " + f + " d"), 0);
  EXPECT_EQ(run("_bdd_compose " + f + " a b"), 0);
  EXPECT_EQ(run("_bdd_smooth " + f + " c"), 0);
}

// There is no fixture here, so the test starts and ends the command packages itself. The network
// has to be freed between the two, while the code that releases the BDDs of its nodes is still in
// place.
TEST(CommandTableNetwork, BddDaemonsReleaseNodeBddsWhenNodesGo) {
  command_packages_init();
  network_record* network = kit::read_blif(small_blif);
  EXPECT_EQ(com_run_line(&network, "_bdd_create *"), 0);
  network_free(network);  // the leak checker sees every handle and the manager go
  command_packages_end();
  cover_work_state_reset();
}

}  // namespace
