// Register rewrites for targets: every rewrite keeps the function of every
// register fixture (the sequential kit, in memory and through netwrite),
// and the rewrites' own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "network/Latch_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "register_rewrites.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

// The first two tests push each register fixture through each entry of kRewrites, once on the
// in-memory design and once through the netwrite tool, and the later ones use small BLIF texts to
// pin down a single rewrite. The usual path is to read the text, take a seq::Netlist of it, run
// the rewrite and let seq::compare look for a difference in behaviour, where an empty string means
// none was found. The rewrites change the network in place, so the seq::Netlist must be taken
// before the rewrite runs. Record pointers fetched before a rewrite are often used after it, to
// show that the same latch was edited rather than replaced.
std::string regs_dir() { return std::string(TEST_DIR) + "/fixtures/regs/"; }

std::vector<std::string> register_fixtures() {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(regs_dir())) files.push_back(entry.path());
  // Directory iteration has no specified order; sorting makes the fixtures run, and fail, in the
  // same order everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

using rewrites::kRewrites;
using rewrites::NamedRewrite;

// Flat mode fills r.design and leaves r.network null, so r.net() returns the network of the top
// model. Rewrites that take the whole design need this form.
rk::Read read_flat(const std::string& text) { return rk::read_text(text, rk::Mode::Flat); }

TEST(RegRewrite, EveryRewriteKeepsTheFunctionOfEveryRegisterFixture) {
  for (const std::string& file : register_fixtures()) {
    std::string text = rk::file_text(file);
    // The reference comes from the kit's own reading of the text, not from the network under test,
    // so an error in read_blif_models can't cancel itself out.
    seq::Netlist source = seq::read_blif(text);
    {
      // The network is compared before any rewrite has touched it. A difference here belongs to
      // the reading step, and the "as read" label keeps it apart from the rewrite failures below.
      rk::Read r = read_flat(text);
      ASSERT_EQ(r.status, 1) << r.errors;
      EXPECT_EQ(seq::compare(source, seq::from_network(r.net(), r.design)), "") << file << " as read";
    }
    for (const NamedRewrite& rewrite : kRewrites) {
      SCOPED_TRACE(file + " " + rewrite.name);
      // Each rewrite gets a fresh read, because the previous one changed its design in place and
      // the changes would otherwise add up.
      rk::Read r = read_flat(text);
      ASSERT_EQ(r.status, 1) << r.errors;
      rewrite.run(r.design);
      // Structure is checked before behaviour: a rewrite could leave damaged links between nodes
      // and still simulate correctly.
      EXPECT_EQ(kit::check_invariants(r.net()), "");
      EXPECT_EQ(seq::compare(source, seq::from_network(r.net(), r.design)), "");
    }
  }
}

TEST(RegRewrite, NetwriteRunsEachRewriteByName) {
  const std::string& scratch = rk::scratch_dir();
  std::string out = scratch + "rewritten.blif";
  for (const std::string& file : register_fixtures()) {
    seq::Netlist source = seq::read_blif_file(file);
    for (const NamedRewrite& rewrite : kRewrites) {
      SCOPED_TRACE(file + " " + rewrite.name);
      // Each run writes to the same output path. The exit code is asserted before the file is
      // read, so a failed run can't be judged by the result of the one before it.
      toolrun::ToolRun run = toolrun::run_tool(NETWRITE_EXE, {"-r", rewrite.name, "-f", "blif", file, out}, scratch);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(seq::compare(source, seq::read_blif_file(out)), "");
    }
  }
}

// Each bad call must exit with 1, print exactly one line on the error stream and leave no output
// file behind, whether it fails on its arguments, on reading, on a command or in a writer.
TEST(RegRewrite, NetwriteNamesTheFailingStep) {
  const std::string& scratch = rk::scratch_dir();
  std::string out = scratch + "never.blif";
  std::string in = regs_dir() + "re4.blif";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // "" when any one line will do
  } cases[] = {
      {{"-r", "no_such_rewrite", in, out}, "netwrite: unknown rewrite 'no_such_rewrite'\n"},
      {{"-f", "nowhere", in, out}, "netwrite: unknown format 'nowhere'\n"},
      {{"-f", "lattice", regs_dir() + "as.blif", out},
       "netwrite: the EDIF writer ended the run: # 480: Constraint: The Lattice library does not contain a cell for "
       "the latch m of as.\n"},
      {{"-f", "xilinx", in, out}, "netwrite: no EDIF back-end for these vendor and family words\n"},
      {{"-f", "testc", "-D", scratch + "no_such_folder/decl.txt", in, out},
       "netwrite: cannot write '" + scratch + "no_such_folder/decl.txt'\n"},
      {{"-A", "2:x=y", in, out}, "netwrite: bad design attribute '2:x=y' (KIND 0 or 1)\n"},
      {{"-O", "colour=3", in, out}, "netwrite: bad writer word 'colour=3'\n"},
      {{"-c", "no_such_command", in, out}, "netwrite: command 'no_such_command' failed with status 1\n"},
      {{regs_dir() + "missing.blif", out}, ""},
      {{in}, ""},
  };
  // The last two rows, a missing input file and a call with one path only, leave the wording open
  // but still have to meet the one-line rule. The output path is shared and no row may create it,
  // so the existence check holds from row to row.
  for (const Case& c : cases) {
    toolrun::ToolRun run = toolrun::run_tool(NETWRITE_EXE, c.args, scratch);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// ---- The rewrites' own cases ----

latch_record* first_latch(network_record* network) { return kit::latches_of(network).front(); }

// latch->input is a terminal node of its own, and its first fanin is the node that drives the
// data. A rewrite may put an inverter in between, so call this again afterwards instead of keeping
// the old result.
node_record* data_of(latch_record* latch) { return latch->input->fanin[0]; }

// The true output of that name.
node_record* port(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  EXPECT_TRUE(node && network_is_true_po(network, node)) << name;
  return node;
}

// Code 5 sets the register asynchronously and code 4 clears it. With s at 1 the register used to
// go to 1; now it goes to 0 and the inverter behind it still gives q = 1. The inverter in front
// stores the data inverted, so ordinary loads come out unchanged too.
TEST(RegRewrite, ASetFlipFlopBecomesAResetFlipFlopWithInvertersAroundIt) {
  rk::Read r = read_flat(
      ".model cnt\n.inputs c a b s\n.outputs q\n.names a b d\n10 1\n01 1\n"
      ".loc cnt.vhd 7 cnt<2>\n.latch d q re c 5 s\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  latch_record* latch = first_latch(r.net());
  node_record* data = data_of(latch);
  invert_async_set_flipflops(r.net());
  EXPECT_EQ(latch->initial_value, 4);
  // The suffix goes before the index, so the bit still reads as an element of a bus.
  EXPECT_STREQ(latch->signal_name, "cnt_not<2>");
  node_record* in_front = data_of(latch);
  EXPECT_EQ(node_function(in_front), NODE_FUNC_INVERTER);
  EXPECT_EQ(in_front->fanin[0], data);
  node_record* after = port(r.net(), "q")->fanin[0];
  EXPECT_EQ(node_function(after), NODE_FUNC_INVERTER);
  EXPECT_EQ(after->fanin[0], latch->output);
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// The candidates are tried in order: "_not" before the first "<", then "_", then "__". Each
// renaming below occupies one more candidate, and the first renaming is still in force at the last
// check, which is why that one reaches "cnt__<2>".
TEST(RegRewrite, TheInvertedSignalNameAvoidsNodeNames) {
  nltest::Network n = nltest::net(".model m\n.inputs x\n.outputs y\n.names x y\n1 1\n.end\n");
  network_record* network = n.get();
  EXPECT_EQ(inverted_signal_name(network, "cnt<2>"), "cnt_not<2>");
  EXPECT_EQ(inverted_signal_name(network, "cnt"), "cnt_not");
  EXPECT_EQ(inverted_signal_name(network, "a/b<3><4>"), "a/b_not<3><4>");
  network_change_name(network, nltest::node(network, "x"), save_string("cnt_not<2>"));
  EXPECT_EQ(inverted_signal_name(network, "cnt<2>"), "cnt_<2>");
  network_change_name(network, nltest::node(network, "y"), save_string("cnt_<2>"));
  EXPECT_EQ(inverted_signal_name(network, "cnt<2>"), "cnt__<2>");
}

// Without a .loc line the latch has a null signal name. The inversion must still change code 5 to
// 4, and must not build a name out of nothing.
TEST(RegRewrite, ALatchWithoutSignalNameKeepsNone) {
  rk::Read r = read_flat(".model m\n.inputs g a i\n.outputs q\n.latch a q ah g 5 i\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  invert_async_set_latches(r.net());
  latch_record* latch = first_latch(r.net());
  EXPECT_EQ(latch->initial_value, 4);
  EXPECT_EQ(latch->signal_name, nullptr);
}

// The asynchronous inversions turn 5 into 4, one on edge kinds and the other on level kinds.
// invert_reset_flipflops turns 0 into 1 on edge kinds, while pld_invert_set_registers turns 1 into
// 0 and 5 into 4 and takes the level kind al as well. The other rows must come out with the code
// they went in with.
TEST(RegRewrite, EachInversionTakesOnlyItsKindsAndCodes) {
  struct Case {
    const char* latch;
    void (*rewrite)(network_record*);
    // The code expected after the rewrite; it equals the code in the latch words where the rewrite
    // must leave the latch alone.
    int code;
  } cases[] = {
      {"re c 5 i", invert_async_set_flipflops, 4}, {"fe c 5 i", invert_async_set_flipflops, 4},
      {"ah c 5 i", invert_async_set_flipflops, 5}, {"re c 4 i", invert_async_set_flipflops, 4},
      {"ah c 5 i", invert_async_set_latches, 4},   {"al c 5 i", invert_async_set_latches, 4},
      {"re c 5 i", invert_async_set_latches, 5},   {"re c 0 i", invert_reset_flipflops, 1},
      {"fe c 0 i", invert_reset_flipflops, 1},     {"ah c 0 i", invert_reset_flipflops, 0},
      {"re c 1 i", invert_reset_flipflops, 1},     {"re c 1 i", pld_invert_set_registers, 0},
      {"al c 5 i", pld_invert_set_registers, 4},   {"re c 0 i", pld_invert_set_registers, 0},
      {"fe c 6 i j", pld_invert_set_registers, 6},
  };
  for (const Case& c : cases) {
    std::string text = std::string(".model m\n.inputs c a i j\n.outputs q\n.latch a q ") + c.latch + "\n.end\n";
    SCOPED_TRACE(text);
    rk::Read r = read_flat(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    seq::Netlist before = seq::from_network(r.net());
    c.rewrite(r.net());
    EXPECT_EQ(first_latch(r.net())->initial_value, c.code);
    EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
  }
}

// The swap exchanges 0 with 1 and 4 with 5. It is not its own inverse everywhere: 6 and 7 both
// give 7, so a second call does not bring 6 back. The remaining codes map to themselves.
TEST(RegRewrite, ThePldCodeSwap) {
  const int expected[] = {1, 0, 2, 3, 5, 4, 7, 7, 8, 9};
  for (int code = 0; code < 10; ++code) EXPECT_EQ(pld_swapped_set_reset_code(code), expected[code]) << code;
}

TEST(RegRewrite, FoldingASetInitOrsItIntoTheData) {
  rk::Read r = read_flat(".model m\n.inputs c a b i\n.outputs q\n.names a b d\n11 1\n.latch d q re c 1 i\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  // The init terminal counts as an output of the network, so folding it away must lower this count
  // by exactly one.
  int outputs = network_count_po(r.net());
  latch_record* latch = first_latch(r.net());
  fold_register_inits(r.net());
  EXPECT_EQ(latch->initial_value, 2);
  EXPECT_EQ(latch->init, nullptr);
  EXPECT_EQ(network_count_po(r.net()), outputs - 1) << "the init terminal stays";
  // The new data over its fanins: exactly (a AND b) OR i.
  kit::TruthTables t = kit::truth_tables(r.net(), {"a", "b", "i", "c", "q"});
  for (std::size_t o = 0; o < t.outputs.size(); ++o)
    if (t.outputs[o] == "@" + std::string(latch->output->name)) {
      std::string table = kit::table_text(t, o);
      // Bit k of p is the value of the k-th listed input: a is 1, b is 2 and i is 4. So p = 3
      // gives 1 through a AND b, p = 4 gives 1 through i, and p = 1 gives 0. The higher bits, c
      // and q, must make no difference.
      for (std::size_t p = 0; p < table.size(); ++p) EXPECT_EQ(table[p] == '1', ((p & 1) && (p & 2)) || (p & 4)) << p;
    }
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
}

// ExpandClockEnable works on one latch at a time and returns false when the latch has no enable
// left to expand. The terminal shared by both latches may only disappear with the second call, or
// the remaining latch would point to a deleted node.
TEST(RegRewrite, ASharedEnableTerminalGoesWithItsLastUser) {
  rk::Read r = rk::read_text(rk::file_text(regs_dir() + "shared_enable.blif"), rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  ASSERT_EQ(latches.size(), 2u);
  node_record* enable = latches[0]->clock_enable;
  ASSERT_EQ(enable, latches[1]->clock_enable);
  // The name is copied because the node is gone after the second expansion and its own string
  // can't be read then.
  std::string name = enable->name;
  auto* object = new TLogicNetwork(r.net());
  EXPECT_TRUE(object->ExpandClockEnable(latches[0]));
  EXPECT_EQ(latches[0]->clock_enable, nullptr);
  EXPECT_EQ(network_node_by_name(r.net(), name.c_str()), enable) << "the other latch still uses it";
  EXPECT_TRUE(object->ExpandClockEnable(latches[1]));
  EXPECT_EQ(network_node_by_name(r.net(), name.c_str()), nullptr);
  EXPECT_FALSE(object->ExpandClockEnable(latches[1]));
  // Take the network out of the wrapper before releasing it: r still owns it through its design
  // and the checks below read it.
  object->SetNetwork(nullptr);
  object->Release();
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// With the flag at 1 only the ah latch loses its enable; the al latch and the flip-flop keep
// theirs until the call with 0 expands what is left.
TEST(RegRewrite, TheLevelHighFlagExpandsOnlyActiveHighLatches) {
  rk::Read r = read_flat(
      ".model m\n.inputs c a b e\n.outputs q r s\n.latch a q ah c 2 e\n.latch b r al c 2 e\n.latch a s re c 2 e\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  expand_clock_enables(r.net(), 1);
  EXPECT_EQ(latches[0]->clock_enable, nullptr);
  EXPECT_NE(latches[1]->clock_enable, nullptr);
  EXPECT_NE(latches[2]->clock_enable, nullptr);
  expand_clock_enables(r.net(), 0);
  for (latch_record* latch : kit::latches_of(r.net())) EXPECT_EQ(latch->clock_enable, nullptr);
}

TEST(RegRewrite, AsynchronousElementsAreJoinedUnlessThatClosesACycle) {
  rk::Read r = read_flat(rk::file_text(regs_dir() + "as.blif"));
  ASSERT_EQ(r.status, 1) << r.errors;
  remove_as_latches(r.net());
  EXPECT_EQ(network_count_latches(r.net()), 0);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
  // m = as(n), n = a AND NOT m: joining would make n read itself.
  rk::Read loop = read_flat(".model m\n.inputs a\n.outputs y\n.names a m n\n10 1\n.latch n m as NIL 2\n"
                            ".names m y\n0 1\n.end\n");
  ASSERT_EQ(loop.status, 1) << loop.errors;
  // Keeping the element is a normal outcome and not an error, so nothing may reach the message
  // sink.
  kit::SinkCapture sink;
  remove_as_latches(loop.net());
  EXPECT_EQ(network_count_latches(loop.net()), 1);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(kit::check_invariants(loop.net()), "");
}

// ---- Black-box instances ----

blif_instance* only_instance(Ph_network_t* design, const char* model_name) {
  // A function that returns a value can't use the ASSERT macros of GoogleTest, so a failed lookup
  // is recorded here, the instance list falls back to empty and the caller has to check for null.
  blif_model* model = nullptr;
  hash_table_lookup(design->models, model_name, &model);
  EXPECT_NE(model, nullptr) << model_name;
  std::vector<blif_instance*> instances = model ? list_to_vector<blif_instance*>(model->instances)
                                                : std::vector<blif_instance*>{};
  EXPECT_EQ(instances.size(), 1u);
  return instances.empty() ? nullptr : instances.front();
}

// One output that is read keeps the whole instance, as the row reading rr shows. With both outputs
// unread, .pmacro and the .subckt of _x are removed, while the .subckt and .macro of x stay.
TEST(RegRewrite, UnusedMacroInstancesAreMarkedAndTheirConnectionsGo) {
  struct Case {
    const char* line;  // the instance line
    const char* model;
    const char* reads;  // what y reads besides a
    bool removed;
  } cases[] = {
      {".pmacro cnt u1 d=-a q=+qq r=+rr", "cnt", "b", true},
      {".pmacro cnt u1 d=-a q=+qq r=+rr", "cnt", "rr", false},
      {".subckt _x u1 d=-a q=+qq r=+rr", "_x", "b", true},
      {".subckt x u1 d=-a q=+qq r=+rr", "x", "b", false},
      {".macro x u1 d=-a q=+qq r=+rr", "x", "b", false},
  };
  for (const Case& c : cases) {
    std::string text = std::string(".model top\n.inputs a b\n.outputs y\n") + c.line + "\n.names a " + c.reads +
                       " y\n11 1\n.end\n";
    SCOPED_TRACE(text);
    rk::Read r = read_flat(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    seq::Netlist before = seq::from_network(r.net(), r.design);
    int nodes = list_length(r.net()->nodes);
    remove_unused_macro_instances(r.design);
    blif_instance* instance = only_instance(r.design, c.model);
    ASSERT_NE(instance, nullptr);
    // Removal only sets a flag: the instance stays in its model's list, which is why it can still
    // be looked up here.
    EXPECT_EQ(instance->removed, c.removed ? 1 : 0);
    // The input connection's terminal and both output nets.
    EXPECT_EQ(list_length(r.net()->nodes), c.removed ? nodes - 3 : nodes);
    EXPECT_EQ(network_node_by_name(r.net(), "qq") == nullptr, c.removed);
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    EXPECT_EQ(seq::compare(before, seq::from_network(r.net(), r.design)), "");
    // Through the tool: the instance line goes with the instance.
    const std::string& scratch = rk::scratch_dir();
    rk::TempFile in(text);
    std::string out = scratch + "macros.blif";
    toolrun::ToolRun run =
        toolrun::run_tool(NETWRITE_EXE, {"-r", "remove_unused_macro_instances", in.path(), out}, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string written = rk::file_text(out);
    EXPECT_EQ(written.find(" u1 ") == std::string::npos, c.removed) << written;
    EXPECT_EQ(seq::compare(seq::read_blif(text), seq::read_blif(written)), "");
  }
  // A null design is accepted and does nothing.
  remove_unused_macro_instances(nullptr);
}

// u2 is the only reader of qq and is itself removed by this call, yet u1 stays. Use is therefore
// not worked out again after a removal, and one call does not clear a whole chain.
TEST(RegRewrite, AnInstanceOutputThatAnotherInstanceReadsIsUsed) {
  // u2 reads u1's output through a plain connection: u1 stays, and the node
  // stays for it; u2's output is read by nothing.
  rk::Read r = read_flat(".model top\n.inputs a\n.outputs y\n.pmacro cnt u1 d=-a q=+qq\n.pmacro cnt u2 d=qq q=+rr\n"
                         ".names a y\n0 1\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  remove_unused_macro_instances(r.design);
  blif_model* model = nullptr;
  hash_table_lookup(r.design->models, "cnt", &model);
  ASSERT_NE(model, nullptr);
  std::vector<blif_instance*> instances = list_to_vector<blif_instance*>(model->instances);
  ASSERT_EQ(instances.size(), 2u);
  // The instances are told apart by name, so the test does not depend on their order in the list.
  for (blif_instance* instance : instances)
    EXPECT_EQ(instance->removed, std::string(instance->instance_name) == "u2" ? 1 : 0) << instance->instance_name;
  EXPECT_NE(network_node_by_name(r.net(), "qq"), nullptr);
  EXPECT_EQ(network_node_by_name(r.net(), "rr"), nullptr);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

}  // namespace
