// Network sweep: random networks with planted buffers, inverters and
// constants keep their function and lose those nodes; one table row per
// register rule with its note; register merging; the report buffer and its
// way into the log; the bench circuits keep their function.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <unistd.h>

#include "SweepTestKit.h"
#include "frame/ErrorMsg_c.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "network/Node_func_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/sweep_c.h"

namespace {

// Builds small networks from text, runs the sweep on them and checks three things: structure
// (invariants, register counts, names), function (truth tables, cycle-by-cycle traces or a proof)
// and the exact wording of the report. The sweep changes a network in place, so tests that compare
// function read the same text twice and sweep just one copy. Register tests attach the controls
// that the text cannot express before they sweep. The fixture swaps in a fresh run_environment
// around each test, and the tests set polarity and optimising on it through env_.
class SweepTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object and calls this before each test body, so a polarity or
  // log setting made on env_ in one test does not reach the next.
  void SetUp() override {
    cover_work_state_reset();
    saved_ = run_environment;
    env_ = new_environment();
    run_environment = env_;
  }
  void TearDown() override {
    // Collects a report that a test left open. After a test that has already taken its report this
    // yields null, so mem_release is also called with null here.
    mem_release(sweep_report_take());
    free_environment(env_);
    run_environment = saved_;
    cover_work_state_reset();
  }
  // Sweeps and returns the report.
  std::string sweep(network_record* network) {
    // Must come before the sweep: text appended while no report is started is dropped, as
    // ReportBuffer checks.
    sweep_report_start();
    network_sweep(network);
    char* text = sweep_report_take();
    // The text is copied before the buffer is released, and a null becomes "", so callers can
    // compare the result directly with an expected note.
    std::string report = text ? text : "";
    mem_release(text);
    return report;
  }
  TEnvironment* saved_ = nullptr;
  TEnvironment* env_ = nullptr;
};

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
// missing name therefore records a failure and still hands null to the caller, so ask only for
// names that must exist.
node_record* named(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  EXPECT_NE(node, nullptr) << name;
  return node;
}

// Gives null for no register as well as for two or more, so a caller that checks for null also
// checks the count. Call it before adding a second register.
latch_record* only_latch(network_record* network) {
  std::vector<latch_record*> latches = kit::latches_of(network);
  return latches.size() == 1 ? latches[0] : nullptr;
}

// The node a true output reads, through nothing.
node_record* driver_of(network_record* network, const char* output) { return named(network, output)->fanin[0]; }

// Checks equal truth tables first, then walks the swept network to see that no planted node is
// left where a reader could have absorbed it.
TEST_F(SweepTest, PlantedNodesGoAndTheFunctionStays) {
  // One generator with a fixed seed feeds all 60 networks, so network k depends on the draws made
  // for those before it.
  std::mt19937 rng(2024);
  for (int k = 0; k < 60; ++k) {
    // Gives 3 to 8 inputs, 8 to 24 nodes, 1 to 4 outputs and 30 to 69 percent planted nodes. For k
    // = 59 that is 8 inputs, 16 nodes, 4 outputs and 49 percent.
    sweepkit::Shape shape{3 + k % 6, 8 + k % 17, 1 + k % 4, 30 + k % 40};
    std::string text = sweepkit::random_planted_blif(rng, shape);
    network_record* before = sweepkit::read_network(text);
    network_record* after = sweepkit::read_network(text);
    // The input order comes from the unswept copy and is used for both tables, so their columns
    // line up whatever the sweep does to the input list.
    std::vector<std::string> order = sweepkit::input_names(before);
    network_sweep(after);
    // An ASSERT, so that no truth table is computed from a network whose links are already
    // inconsistent.
    ASSERT_EQ(kit::check_invariants(after), "") << text;
    EXPECT_EQ(sweepkit::tables(after, order), sweepkit::tables(before, order)) << text;
    for (node_record* node : kit::nodes_of(after->nodes)) {
      if (node->type == NODE_PRIMARY_OUTPUT) {
        // An output may still be driven by an inverter or a constant, since an output node has no
        // cover that could take it in, but a buffer has to be bypassed.
        EXPECT_NE(node_function(node->fanin[0]), NODE_FUNC_BUFFER) << text;
        continue;
      }
      if (node->type != NODE_INTERNAL) continue;
      // An internal node without a reader is dead logic and must have been deleted.
      EXPECT_GT(node_num_fanout(node), 0) << node->name << "\n" << text;
      int f = node_function(node);
      bool reads_output_only = true;
      // Stays true only while every reader is a primary output; a single logic node among the
      // readers makes it false.
      for (auto& entry : kit::fanouts_of(node)) reads_output_only = reads_output_only && entry.fanout->type == NODE_PRIMARY_OUTPUT;
      if (f == NODE_FUNC_BUFFER || f == NODE_FUNC_CONSTANT_0 || f == NODE_FUNC_CONSTANT_1) {
        // Inside this branch a buffer always fails. A constant passes only if nothing but outputs
        // read it, because a logic node would have folded it into its own cover.
        EXPECT_TRUE(reads_output_only && f != NODE_FUNC_BUFFER) << node->name << " is left\n" << text;
      }
      for (int i = 0; i < node->fanin_count; ++i) {
        // The same rule seen from the reader's side: inversions and constants belong in the
        // reader's cover. An inverter may thus remain as the driver of an output, but not as a
        // fanin of logic.
        int g = node_function(node->fanin[i]);
        EXPECT_TRUE(g != NODE_FUNC_BUFFER && g != NODE_FUNC_INVERTER && g != NODE_FUNC_CONSTANT_0 &&
                    g != NODE_FUNC_CONSTANT_1)
            << node->name << " reads " << node->fanin[i]->name << "\n" << text;
      }
    }
    network_free(before);
    network_free(after);
  }
}

// Expected counts by hand: with g = a xor b, g xor a is b, one literal, and two nested xnors also
// give b. Two equal cubes of g = ab leave ab, two literals. ab + a'b is b, so f becomes bc, again
// two.
TEST_F(SweepTest, ExclusiveOrPairsAndDuplicateFaninsReduce) {
  struct Row {
    const char* name;
    const char* blif;
    int literals;  // of the output's driver afterwards
  } rows[] = {
      {"xor of an xor with a shared input",
       ".model x\n.inputs a b\n.outputs f\n.names a b g\n10 1\n01 1\n.names g a f\n10 1\n01 1\n.end\n", 1},
      {"xnor of an xnor", ".model x\n.inputs a b\n.outputs f\n.names a b g\n11 1\n00 1\n.names g a f\n11 1\n00 1\n.end\n",
       1},
      // ab' + a'b' is left to the minimiser: only the form with three
      // positive literals counts as trivially reducible.
      {"xnor of an xor", ".model x\n.inputs a b\n.outputs f\n.names a b g\n10 1\n01 1\n.names g a f\n11 1\n00 1\n.end\n",
       4},
      {"one fanin, two cubes", ".model x\n.inputs a b\n.outputs f\n.names a b g\n11 1\n.names g f\n1 1\n1 1\n.end\n", 2},
      {"ab + a'b", ".model x\n.inputs a b c\n.outputs f\n.names a b g\n11 1\n01 1\n.names g c f\n11 1\n.end\n", 2},
  };
  for (const Row& row : rows) {
    // Read with the kit directly, not through read_network, which would reduce each node to its
    // minimum base first. The redundant covers in the table must reach the sweep as written.
    network_record* before = kit::read_blif(row.blif);
    network_record* after = kit::read_blif(row.blif);
    std::vector<std::string> order = sweepkit::input_names(before);
    // The second pass gets to work on whatever the first one exposed, so the literal count is
    // taken after both.
    for (int pass = 0; pass < 2; ++pass) network_sweep(after);
    EXPECT_EQ(sweepkit::tables(after, order), sweepkit::tables(before, order)) << row.name;
    node_record* driver = driver_of(after, "f");
    // When f reduces to plain b, the output reads the input node itself. An input has no cover to
    // count, so it is taken as one literal.
    EXPECT_EQ(driver->type == NODE_PRIMARY_INPUT ? 1 : node_num_literal(driver), row.literals) << row.name;
    network_free(before);
    network_free(after);
  }
}

// ---- Register rules ----

// A register q of the given kind word and start code whose data is the
// signal d; o = q & a reads it. Constants zero and one are at hand.
std::string register_blif(const std::string& data, const std::string& kind, int code, bool read = true) {
  // The node zero has no cubes and so is constant 0; one has a single cube without inputs and is
  // constant 1. Setups tie register controls to these two by name.
  std::string text = ".model r\n.inputs a b clk s r e\n.outputs o\n.names zero\n.names one\n1\n";
  // Without read, o just copies a and q has no reader, which is what the unused-output rows need.
  text += read ? ".names q a o\n11 1\n" : ".names a o\n1 1\n";
  // Yields ".latch b q 2" for an empty kind, ".latch b q co NIL 2" for a cut register and ".latch
  // b q re clk 2" for a clocked one.
  std::string controls = kind.empty() ? " " : " " + kind + (kind == "co" ? " NIL " : " clk ");
  text += ".latch " + data + " q" + controls + std::to_string(code) + "\n.end\n";
  return text;
}

// A register control is an output node that reads the signal, not the signal's node itself. Each
// call makes a new terminal, so two controls on one signal do not share a node.
node_record* terminal(network_record* network, const char* signal) {
  return network_add_unnamed_output(network, named(network, signal));
}

// One case of the register table: the network text, the settings applied before the sweep, and
// what must be left after it.
struct RegisterRow {
  const char* name;
  std::string blif;
  // Runs once the text is read and before the sweep, to attach what a .latch line does not carry,
  // such as preset, clear, enable or source position.
  std::function<void(network_record*, latch_record*)> setup;
  // With 0 a control tied to one counts as asserted; with 1 it is a control tied to zero.
  int reset_polarity, preset_polarity;
  // Replacing a never tristated driver by a net is expected only with 1; the same network with 0
  // keeps its register.
  int optimising;
  // Compared as a whole, so it includes the leading space printed when no source file is set, and
  // "" demands silence.
  std::string note;
  bool removed;
  const char* o_reads;  // what o's driver reads afterwards: a name, "0" or "1" for a constant o, "" unchecked
  int code_after;       // the start code of a register that stays (-1 unchecked)
};

void set_source(latch_record* latch) {
  latch_put_source_file(latch, "x.vhd");
  latch_put_source_line(latch, 7);
  latch_put_signal_name(latch, "top/u1/*q");
}

// The start codes tell which controls are attached: 4 a clear, 5 a preset, 6 both. A control that
// can never be asserted is detached and the code drops to match: 4 or 5 becomes 2, and 6 becomes 5
// when the clear goes or 4 when the preset goes. For removed registers, o = q & a becomes constant
// 0 when q is 0 and a when q is 1.
std::vector<RegisterRow> register_rows() {
  auto none = [](network_record*, latch_record*) {};
  auto source = [](network_record*, latch_record* l) { set_source(l); };
  // The first terminal serves as the clear under code 4 and as the preset under code 5, so this
  // one helper covers both.
  auto init = [](const char* signal) {
    return [signal](network_record* n, latch_record* l) { latch_set_init(l, terminal(n, signal)); };
  };
  // For code 6 the order matters: the preset goes into the first terminal and the clear into the
  // second. Swapping them would turn "clear asserted" into "preset asserted".
  auto init2 = [](const char* preset, const char* clear) {
    return [preset, clear](network_record* n, latch_record* l) {
      latch_set_init(l, terminal(n, preset));
      latch_set_init2(l, terminal(n, clear));
    };
  };
  auto enable = [](const char* signal) {
    return [signal](network_record* n, latch_record* l) { latch_set_clkena(l, terminal(n, signal)); };
  };
  // Prefix for rows that use set_source. A change to the message wording has to be made here and
  // in the rows that spell out the whole note.
  const std::string ff_note = "x.vhd line 7 # 705: NOTE: Removed flip-flop 'q' because ";
  return {
      {"unused output", register_blif("b", "re", 2, false), source, 0, 0, 0,
       ff_note + "it's output is not used.\n", true, "", -1},
      {"unused output, no source file", register_blif("b", "re", 2, false), none, 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's output is not used.\n", true, "", -1},
      {"unused latch", register_blif("b", "ah", 2, false), none, 0, 0, 0,
       " # 705: NOTE: Removed latch 'q' because it's output is not used.\n", true, "", -1},
      {"unused keeper", register_blif("b", "ke", 2, false), none, 0, 0, 0,
       " # 705: NOTE: Removed 'critical signal 'q' because it's output is not used.\n", true, "", -1},
      {"unused asynchronous element, silent", register_blif("b", "as", 2, false), none, 0, 0, 0, "", true, "", -1},
      {"unused register of no kind, silent", register_blif("b", "", 2, false), none, 0, 0, 0, "", true, "", -1},
      {"cut register on an input, silent", register_blif("b", "co", 2), none, 0, 0, 0, "", true, "b", -1},
      {"data 0, code 2", register_blif("zero", "re", 2), source, 0, 0, 0, ff_note + "it's input value is always zero.\n",
       true, "0", -1},
      {"data 0, code 0", register_blif("zero", "fe", 0), source, 0, 0, 0, ff_note + "it's input value is always zero.\n",
       true, "0", -1},
      {"data 0, code 1 stays", register_blif("zero", "re", 1), none, 0, 0, 0, "", false, "q", 1},
      {"data 1, code 5", register_blif("one", "re", 5), init("s"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's input value is always one.\n", true, "a", -1},
      {"data 1, code 0 stays", register_blif("one", "re", 0), none, 0, 0, 0, "", false, "q", 0},
      {"clear asserted", register_blif("b", "re", 4), init("one"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async reset is always asserted.\n", true, "0", -1},
      {"clear deasserted", register_blif("b", "re", 4), init("zero"), 0, 0, 0, "", false, "q", 2},
      {"active-low clear tied to 0", register_blif("b", "re", 4), init("zero"), 1, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async reset is always asserted.\n", true, "0", -1},
      {"active-low clear tied to 1", register_blif("b", "re", 4), init("one"), 1, 0, 0, "", false, "q", 2},
      {"preset asserted", register_blif("b", "re", 5), init("one"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async preset is always asserted.\n", true, "a", -1},
      {"preset deasserted", register_blif("b", "re", 5), init("zero"), 0, 0, 0, "", false, "q", 2},
      {"active-low preset tied to 0", register_blif("b", "re", 5), init("zero"), 0, 1, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async preset is always asserted.\n", true, "a", -1},
      {"both, clear asserted", register_blif("b", "re", 6), init2("s", "one"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async reset is always asserted.\n", true, "0", -1},
      {"both, clear deasserted", register_blif("b", "re", 6), init2("s", "zero"), 0, 0, 0, "", false, "q", 5},
      {"both, preset deasserted", register_blif("b", "re", 6), init2("zero", "r"), 0, 0, 0, "", false, "q", 4},
      {"both, preset asserted", register_blif("b", "re", 6), init2("one", "r"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's async preset is always asserted.\n", true, "a", -1},
      {"enable always on", register_blif("b", "re", 2), enable("one"), 0, 0, 0, "", false, "q", 2},
      {"enable never on", register_blif("b", "re", 2), enable("zero"), 0, 0, 0,
       " # 705: NOTE: Removed flip-flop 'q' because it's clock enable is never enabled.\n", true, "0", -1},
      {"enable never on, preset start", register_blif("b", "re", 5), [](network_record* n, latch_record* l) {
         // A register that is never enabled keeps its start value. Here the preset makes that 1,
         // so o = q & a becomes a, while the row above, with code 2, ends at constant 0.
         latch_set_init(l, terminal(n, "s"));
         latch_set_clkena(l, terminal(n, "zero"));
       },
       0, 0, 0, " # 705: NOTE: Removed flip-flop 'q' because it's clock enable is never enabled.\n", true, "a", -1},
      {"tristate never tristated", register_blif("b", "th", 2), [](network_record* n, latch_record* l) {
         // An active-high tristate control tied to zero never releases the net, so q simply equals
         // b and o reads b in its place.
         latch_set_control(l, terminal(n, "zero"));
       },
       0, 0, 1, " # 705: NOTE: Removed tristate 'q' because it is never tristated, it was replaced with a net.\n", true,
       "b", -1},
      {"active-low tristate never tristated", register_blif("b", "tl", 2), [](network_record* n, latch_record* l) {
         // The active-low kind needs the opposite constant for the same result.
         latch_set_control(l, terminal(n, "one"));
       },
       0, 0, 1, " # 705: NOTE: Removed tristate 'q' because it is never tristated, it was replaced with a net.\n", true,
       "b", -1},
      {"tristate before the optimiser", register_blif("b", "th", 2), [](network_record* n, latch_record* l) {
         // Same network as the first tristate row; only optimising differs, and the driver must
         // stay.
         latch_set_control(l, terminal(n, "zero"));
       },
       0, 0, 0, "", false, "q", 2},
      {"tristate with data 0 keeps its rules", register_blif("zero", "th", 2), [](network_record* n, latch_record* l) {
         // Constant data would remove a flip-flop with code 2, but with a live control e the net
         // is not always driven to 0, so the tristate may not be replaced by a constant.
         latch_set_control(l, terminal(n, "e"));
       },
       0, 0, 1, "", false, "q", 2},
      {"clatch with a used output stays", register_blif("zero", "re", 2), [](network_record*, latch_record* l) {
         // Apart from this flag the register matches the "data 0, code 2" row, which is removed;
         // the flag alone keeps it while q is read.
         latch_put_clatch(l, 1);
       },
       0, 0, 0, "", false, "q", 2},
      {"clatch with an unused output goes", register_blif("zero", "re", 2, false), [](network_record*, latch_record* l) {
         // Once q has no reader the flag no longer protects the register. The note names the
         // constant data as the reason, not the unused output.
         latch_put_clatch(l, 1);
       },
       0, 0, 0, " # 705: NOTE: Removed flip-flop 'q' because it's input value is always zero.\n", true, "", -1},
  };
}

TEST_F(SweepTest, RegisterRulesAndTheirNotes) {
  for (const RegisterRow& row : register_rows()) {
    network_record* network = kit::read_blif(row.blif);
    latch_record* latch = only_latch(network);
    ASSERT_NE(latch, nullptr) << row.name;
    row.setup(network, latch);
    // All three settings are written for every row, because the rows share one environment and
    // would otherwise inherit values from the row before.
    env_->reset_polarity = row.reset_polarity;
    env_->preset_polarity = row.preset_polarity;
    env_->optimising = row.optimising;
    EXPECT_EQ(sweep(network), row.note) << row.name;
    EXPECT_EQ(kit::check_invariants(network), "") << row.name;
    EXPECT_EQ(network_count_latches(network), row.removed ? 0 : 1) << row.name;
    if (!row.removed && row.code_after >= 0) {
      // The register is looked up again after the sweep; the pointer taken before it is not relied
      // on.
      latch = only_latch(network);
      EXPECT_EQ(latch->initial_value, row.code_after) << row.name;
    }
    std::string reads = row.o_reads;
    if (!reads.empty()) {
      node_record* o = driver_of(network, "o");
      // A constant driver has no fanin name to look for, so it is checked by its function.
      if (reads == "0" || reads == "1") {
        EXPECT_EQ(node_function(o), reads == "0" ? NODE_FUNC_CONSTANT_0 : NODE_FUNC_CONSTANT_1) << row.name;
      } else {
        std::set<std::string> fanins;
        for (int i = 0; i < o->fanin_count; ++i) fanins.insert(o->fanin[i]->name);
        // The name may be a fanin of o's driver or the driver itself. With q = 1, o = q & a
        // shrinks to a and the output reads input a directly, whereas q replaced by b leaves a
        // node reading a and b.
        EXPECT_TRUE(fanins.count(reads) || o->name == reads) << row.name << ": o reads " << reads;
      }
    }
    network_free(network);
  }
}

// The two-code-6 reductions count as changes; the detaching of a single
// constant terminal does not.
TEST_F(SweepTest, SweepLatchResultCountsTheReductions) {
  // Row by row: with both controls, a clear tied to zero or a preset tied to zero leaves the other
  // one and returns 1. A lone preset tied to zero returns 0, and so do two live controls.
  struct Row {
    const char* preset;
    const char* clear;
    int code;
    int result;
  } rows[] = {{"s", "zero", 6, 1}, {"zero", "r", 6, 1}, {"zero", nullptr, 5, 0}, {"s", "r", 6, 0}};
  for (const Row& row : rows) {
    network_record* network = kit::read_blif(register_blif("b", "re", row.code));
    latch_record* latch = only_latch(network);
    latch_set_init(latch, terminal(network, row.preset));
    if (row.clear) latch_set_init2(latch, terminal(network, row.clear));
    std::vector<latch_record*> registers{latch};
    EXPECT_EQ(sweep_latch(latch, registers, 0), row.result) << row.preset << row.code;
    // None of these rows removes the register, so its entry in the list must be untouched.
    EXPECT_EQ(registers[0], latch);
    network_free(network);
  }
}

TEST_F(SweepTest, TristatesSharingAnOutput) {
  // Two drivers of one net: the one always in high impedance goes, its net
  // and the other driver stay.
  network_record* network = kit::read_blif(register_blif("b", "th", 2));
  // Fetched before the second driver exists, since only_latch gives null for two registers.
  latch_record* first = only_latch(network);
  // An active-high control tied to one keeps this driver in high impedance for good, so it
  // contributes nothing to the net.
  latch_set_control(first, terminal(network, "one"));
  latch_record* second = nullptr;
  // Passing the first register's output node makes both drivers share net q. The kind and start
  // code are then set by hand, because this register does not come from a .latch line.
  network_create_latch(network, &second, terminal(network, "a"), first->output);
  ASSERT_NE(second, nullptr);
  latch_put_synch_type(second, LATCH_TRISTATE_HIGH);
  latch_put_initial_value(second, 2);
  latch_set_control(second, terminal(network, "e"));
  env_->optimising = 1;
  EXPECT_EQ(sweep(network),
            " # 705: NOTE: Removed tristate 'q' because it is always tristate and it drives a net with other drivers.\n");
  ASSERT_EQ(only_latch(network), second);
  // The shared output node must lead back to the surviving driver, not to the removed one.
  EXPECT_EQ(latch_from_node(second->output), second);
  EXPECT_EQ(named(network, "q"), second->output);
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

TEST_F(SweepTest, CutRegisterFeedbackReadsTheFlipFlop) {
  // x = a & c where c is a cut register of x; c also feeds flip-flop f.
  const char* text =
      ".model r\n.inputs a clk\n.outputs o\n.names a c x\n11 1\n.names f o\n1 1\n"
      ".latch x c co NIL 2\n.latch c f re clk 2\n.end\n";
  // The loop runs from x through the cut register to c and back into x. After the sweep x must
  // read a and f, so the feedback passes through the clocked register and c is gone from its
  // fanins.
  network_record* network = kit::read_blif(text);
  sweep(network);
  node_record* x = named(network, "x");
  std::set<std::string> fanins;
  for (int i = 0; i < x->fanin_count; ++i) fanins.insert(x->fanin[i]->name);
  EXPECT_EQ(fanins, (std::set<std::string>{"a", "f"}));
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

// ---- Merging ----

TEST_F(SweepTest, FlipFlopsWithOneDataDriverMerge) {
  // q1 and q2 load the same d on the same edge from the same start code, so they always hold equal
  // values. q1 is kept and p = q2 & a becomes q1 & a.
  const char* text =
      ".model r\n.inputs a b clk\n.outputs o p\n.names a b d\n11 1\n.names q1 o\n0 1\n.names q2 a p\n11 1\n"
      ".latch d q1 re clk 2\n.latch d q2 re clk 2\n.end\n";
  network_record* network = kit::read_blif(text);
  // Merging is silent; only the removal rules write notes.
  EXPECT_EQ(sweep(network), "");
  ASSERT_EQ(network_count_latches(network), 1);
  EXPECT_STREQ(only_latch(network)->output->name, "q1");
  node_record* p = driver_of(network, "p");
  EXPECT_GE(node_find_fanin(p, named(network, "q1")), 0);
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

// The first row is the mergeable case and each later one changes a single property, so a wrong
// merge points to the comparison that let it through.
TEST_F(SweepTest, MergingNeedsEqualControlsAndStartCodes) {
  struct Row {
    const char* name;
    const char* second;  // .latch line of the second register
    int latches;
  } rows[] = {
      {"same clock and code", ".latch d q2 re clk 2\n", 1},
      {"other clock", ".latch d q2 re clk2 2\n", 2},
      {"other edge", ".latch d q2 fe clk 2\n", 2},
      {"other start code", ".latch d q2 re clk 1\n", 2},
  };
  for (const Row& row : rows) {
    std::string text =
        std::string(".model r\n.inputs a b clk clk2\n.outputs o p\n.names a b d\n11 1\n.names q1 o\n0 1\n"
                    ".names q2 a p\n11 1\n.latch d q1 re clk 2\n") +
        row.second + ".end\n";
    network_record* network = kit::read_blif(text);
    sweep(network);
    EXPECT_EQ(network_count_latches(network), row.latches) << row.name;
    EXPECT_EQ(kit::check_invariants(network), "") << row.name;
    network_free(network);
  }
  // Three registers with two start codes: each pair of equal codes merges.
  network_record* network = kit::read_blif(
      ".model r\n.inputs a b clk\n.outputs o p u v\n.names a b d\n11 1\n.names q1 o\n1 1\n.names q2 p\n1 1\n"
      ".names q3 u\n1 1\n.names q4 v\n1 1\n.latch d q1 re clk 0\n.latch d q2 re clk 1\n.latch d q3 re clk 1\n"
      ".latch d q4 re clk 0\n.end\n");
  sweep(network);
  std::set<std::string> left;
  for (latch_record* latch : kit::latches_of(network)) left.insert(latch->output->name);
  // The codes on d are 0, 1, 1, 0 for q1 to q4. q4 joins q1 and q3 joins q2, so equal registers
  // are found even when others lie between them, and the earlier one survives.
  EXPECT_EQ(left, (std::set<std::string>{"q1", "q2"}));
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

TEST_F(SweepTest, EnableFlipFlopMergesWithAMultiplexedOne) {
  // q1 has enable e; q2 reads m = e ? d : q1 (or its own output).
  for (const char* held : {"q1", "q2"}) {
    // The cover of m is e & d or e' & held. With e = 1 both registers load d; with e = 0 q1 holds
    // through its enable and q2 reloads the held value. Holding q2's own output is equivalent too,
    // as both start alike.
    std::string text = std::string(".model r\n.inputs a b e clk\n.outputs o p\n.names a b d\n11 1\n.names q1 o\n0 1\n") +
                       ".names q2 a p\n11 1\n.names e d " + held + " m\n11- 1\n0-1 1\n" +
                       ".latch d q1 re clk 2\n.latch m q2 re clk 2\n.end\n";
    network_record* network = kit::read_blif(text);
    // Relies on q1 being the first .latch line, hence the first register listed. The enable is
    // attached here because the text has no field for it.
    latch_set_clkena(kit::latches_of(network)[0], terminal(network, "e"));
    sweep(network);
    ASSERT_EQ(network_count_latches(network), 1) << held;
    EXPECT_STREQ(only_latch(network)->output->name, "q1");
    EXPECT_GE(node_find_fanin(driver_of(network, "p"), named(network, "q1")), 0) << held;
    EXPECT_EQ(kit::check_invariants(network), "") << held;
    network_free(network);
  }
}

TEST_F(SweepTest, ToggleFlipFlopMergesWithItsExclusiveOrForm) {
  // q1 := e ? q1' : q1 by its enable; q2 := q1 (+) e.
  const char* text =
      ".model r\n.inputs a e clk\n.outputs o p\n.names q1 t\n0 1\n.names q1 e x\n10 1\n01 1\n.names q1 o\n1 1\n"
      ".names q2 a p\n11 1\n.latch t q1 re clk 2\n.latch x q2 re clk 2\n.end\n";
  // t is q1', so with enable e the next q1 is q1' when e = 1 and q1 when e = 0, which is q1 xor e,
  // exactly what x feeds to q2.
  network_record* network = kit::read_blif(text);
  latch_set_clkena(kit::latches_of(network)[0], terminal(network, "e"));
  sweep(network);
  ASSERT_EQ(network_count_latches(network), 1);
  EXPECT_STREQ(only_latch(network)->output->name, "q1");
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

TEST_F(SweepTest, SharedInvertersAtControls) {
  // Two inverters of the clock feed two registers' clocks; one serves both.
  const char* text =
      ".model r\n.inputs a b c\n.outputs o p\n.names c n1\n0 1\n.names c n2\n0 1\n.names q1 o\n1 1\n.names q2 p\n1 1\n"
      ".latch a q1 re n1 2\n.latch b q2 re n2 2\n.end\n";
  network_record* network = kit::read_blif(text);
  sweep(network);
  std::vector<latch_record*> latches = kit::latches_of(network);
  ASSERT_EQ(latches.size(), 2u);
  // Each register has its own control terminal, so the drivers behind the terminals are compared.
  // n1 must serve both once n2 is gone.
  EXPECT_EQ(latches[0]->control->fanin[0], latches[1]->control->fanin[0]);
  EXPECT_EQ(network_node_by_name(network, "n2"), nullptr) << "the spare inverter is cleaned up";
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

// ---- Clean-up and the don't-care network ----

TEST_F(SweepTest, CleanupDeletesDeadLogicAndUnusedRegisters) {
  // dead feeds x, x feeds q, and nothing reads q. The logic becomes removable only after the
  // register has gone.
  const char* text =
      ".model r\n.inputs a b clk\n.outputs o\n.names a b o\n11 1\n.names a b dead\n10 1\n.names dead x\n0 1\n"
      ".latch x q re clk 2\n.end\n";
  network_record* network = kit::read_blif(text);
  sweep_report_start();
  EXPECT_EQ(network_cleanup(network), 1);
  // The first call has to clear the whole chain at once; a second one that still found work would
  // return 1.
  EXPECT_EQ(network_cleanup(network), 0);
  mem_release(sweep_report_take());
  EXPECT_EQ(network_count_latches(network), 0);
  // Only the node computing a & b for o is left.
  EXPECT_EQ(network_count_internal(network), 1);
  EXPECT_EQ(kit::check_invariants(network), "");
  network_free(network);
}

TEST_F(SweepTest, DontCareNetworkThatNoLongerFitsIsDropped) {
  const char* text =
      ".model r\n.inputs a clk\n.outputs o\n.names a o\n1 1\n.latch a q re clk 2\n.end\n";
  const char* dc_on_q = ".model d\n.inputs q\n.outputs o\n.names q o\n1 1\n.end\n";
  const char* dc_on_a = ".model d\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n";
  // The sweep removes the unread register q in both runs. A don't-care network with input q then
  // has nothing to refer to and is dropped, while one that reads a still fits and stays.
  for (const char* dc : {dc_on_q, dc_on_a}) {
    network_record* network = kit::read_blif(text);
    network->exdc = kit::read_blif(dc);
    int changed = network_sweep(network);
    if (dc == dc_on_q) {
      EXPECT_EQ(changed, 1);
    }
    EXPECT_EQ(network->exdc == nullptr, dc == dc_on_q);
    network_free(network);
  }
  // Nothing to do: 0.
  network_record* network = kit::read_blif(".model r\n.inputs a b\n.outputs o\n.names a b o\n11 1\n.end\n");
  // A plain two-input AND offers nothing to simplify, so this also pins the return value for an
  // unchanged network.
  EXPECT_EQ(network_sweep(network), 0);
  network_free(network);
}

// ---- The report ----

TEST_F(SweepTest, ReportBuffer) {
  // Without a started report, appending is ignored and taking gives null.
  sweep_report_append("dropped");
  EXPECT_EQ(sweep_report_take(), nullptr);
  sweep_report_start();
  std::string expected;
  // The 40 pieces add up to 310 characters (10 of 7 and 30 of 8) and must come back in order with
  // nothing put between them.
  for (int i = 0; i < 40; ++i) {
    std::string piece = "note " + std::to_string(i) + ";";
    sweep_report_append(piece.c_str());
    expected += piece;
  }
  char* text = sweep_report_take();
  EXPECT_EQ(std::string(text), expected);
  mem_release(text);
  // Taking the report also ends it, so this text is dropped until the next start.
  sweep_report_append("dropped again");
  EXPECT_EQ(sweep_report_take(), nullptr);
  sweep_report_start();
  char* empty = sweep_report_take();
  // A report that was started but got no text is an empty string, not null; callers can tell the
  // two apart.
  EXPECT_STREQ(empty, "");
  mem_release(empty);
}

TEST_F(SweepTest, NotesReachTheLogThroughTheMessageUnit) {
  // The process id keeps test processes that run at the same time from writing to one file.
  std::string path = testing::TempDir() + "sweep_notes_" + std::to_string(getpid()) + ".log";
  std::FILE* log = std::fopen(path.c_str(), "wb");
  ASSERT_NE(log, nullptr);
  env_->options.log_file = env_->log_file = log;
  // The note is 80 characters long, so at this width it fits on one line and the comparison below
  // sees no wrapping.
  env_->options.message_width = 120;
  msg_run_start();
  msg_setup(env_->options);
  network_record* network = kit::read_blif(register_blif("b", "re", 2, false));
  set_source(only_latch(network));
  std::string report = sweep(network);
  msg_note_lines(report.c_str(), 0);
  // Closes the log before it is read back, so buffered text has reached the file. The test does
  // not close the handle itself.
  close_run_files();
  // Opened in binary so the carriage return is compared as well: the report ends its lines with a
  // newline, the log with carriage return and newline.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "x.vhd line 7 # 705: NOTE: Removed flip-flop 'q' because it's output is not used.\r\n");
  EXPECT_EQ(msg_note_count(), 1);
  msg_run_start();
  network_free(network);
  std::remove(path.c_str());
}

// Registers removed and merged: the outputs keep their values cycle by
// cycle from the common start.
TEST_F(SweepTest, RandomSequentialNetworksKeepTheirBehaviour) {
  std::mt19937 rng(99);
  int removed = 0;
  for (int k = 0; k < 40; ++k) {
    std::string text = sweepkit::random_sequential_blif(rng, 2 + k % 4, 6 + k % 12, 2 + k % 6);
    network_record* before = kit::read_blif(text);
    network_record* after = kit::read_blif(text);
    sweep(after);
    ASSERT_EQ(kit::check_invariants(after), "") << text;
    removed += network_count_latches(before) - network_count_latches(after);
    // Equal seeds give both copies the same stimulus, because simulate draws values for the true
    // inputs in sorted name order. Register outputs are not compared, as the sweep may remove
    // them.
    EXPECT_EQ(sweepkit::simulate(after, 40, unsigned(k)), sweepkit::simulate(before, 40, unsigned(k))) << text;
    network_free(before);
    network_free(after);
  }
  // Guards against an empty success: a sweep that left every register alone would pass all the
  // trace comparisons.
  EXPECT_GT(removed, 20) << "too few registers were removed or merged";
}

// ---- Bench circuits ----

std::string fixture_text(const std::string& path) {
  // Lines are rejoined with the newline that getline strips. A file that cannot be opened gives an
  // empty text.
  std::ifstream in(path);
  std::string text, line;
  // The kit's subset has no wire-load directive.
  while (std::getline(in, line))
    if (line.rfind(".wire_load_slope", 0) != 0) text += line + "\n";
  return text;
}

TEST_F(SweepTest, BenchCircuitsKeepTheirFunction) {
  // Skips the whole test, the simulated circuits included, when the solver needed for the
  // equivalence proof is absent.
  SKIP_WITHOUT_CADICAL();
  std::vector<std::string> files;
  for (const char* folder : {"/../network/fixtures", "/fixtures"})
    for (auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + folder))
      if (entry.path().extension() == ".blif") files.push_back(entry.path().string());
  // Directory iteration has no defined order; sorting makes runs and their failure output
  // comparable.
  std::sort(files.begin(), files.end());
  // Without this floor, a wrong or empty folder would let the test pass with hardly anything
  // checked.
  ASSERT_GE(files.size(), 12u);
  for (const std::string& file : files) {
    std::string text = fixture_text(file);
    network_record* before = kit::read_blif(text);
    network_record* after = kit::read_blif(text);
    // Sweeps at most twice, and a second time only if the first pass reported a change.
    for (int pass = 0; pass < 2 && network_sweep(after); ++pass) {
    }
    EXPECT_EQ(kit::check_invariants(after), "") << file;
    // Circuits without registers are proved equal for all inputs; the others are compared by
    // simulation over 64 cycles with one shared seed.
    if (network_count_latches(before) == 0) {
      EXPECT_EQ(kit::prove(before, after), kit::Verdict::Equal) << file;
    } else {
      auto trace_before = sweepkit::simulate(before, 64, 5);
      auto trace_after = sweepkit::simulate(after, 64, 5);
      // Cycle 0 is left out because simulate starts a register at 0 unless its code is 1. One with
      // constant-one data and code 5 is swept to constant 1, so the traces may differ at first and
      // agree once the register has loaded its data.
      for (int t = 1; t < 64; ++t) EXPECT_EQ(trace_after[t], trace_before[t]) << file << " cycle " << t;
    }
    network_free(before);
    network_free(after);
  }
}

}  // namespace
