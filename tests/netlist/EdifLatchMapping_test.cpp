// Latch and register mapping of the EDIF back-ends: every operation keeps
// the function of every register fixture (the sequential kit, in memory and
// through netwrite, with the active level of asynchronous controls that the
// operation assumes), and the operations' own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "cell_listing.h"
#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/syEdifVendor.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "register_rewrites.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

std::string regs_dir() { return std::string(TEST_DIR) + "/fixtures/regs/"; }

// The register fixtures, and those of several latches that share their
// gates and controls.
std::vector<std::string> register_fixtures() {
  std::vector<std::string> files;
  for (std::string dir : {regs_dir(), std::string(TEST_DIR) + "/fixtures/latchmap/"})
    for (auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  // Directory iteration has no defined order, so the paths are sorted to make the tests visit the
  // fixtures, and report failures, in the same sequence on each run.
  std::sort(files.begin(), files.end());
  return files;
}

rk::Read read_flat(const std::string& text) { return rk::read_text(text, rk::Mode::Flat); }

using rewrites::NamedOperation;
using rewrites::Target;

// One operation as a test runs it: its back-end, and the active level of
// asynchronous controls it assumes. Ties to 1 and the flip-flop that
// stands for a level latch with preset and clear read the controls as
// active low; ties to 0 as active high. The falling-edge preset that
// edif_invert_falling_inits inverts is active low in the result.
struct Mapping {
  // Both ways of running use this string as it stands: the in-memory run looks it up with
  // rewrites::find_operation, and netwrite gets it after -r. Text after a colon selects a variant
  // of the operation, as in "edif_normalise_latches:keep".
  const char* operation;
  int16_t family = 0;
  uint8_t vendor = 0;  // 0: no back-end
  const char* vendor_word = nullptr;  // netwrite's -B (nil: only in memory)
  const char* family_word = nullptr;  // netwrite's -P
  // Level at which asynchronous controls act in this run: true for active low. It is applied to
  // source and result alike, so both sides of a comparison read their controls the same way.
  bool low = false;
  // Unlike low, this touches the result only, and there just the falling-edge registers of code 6.
  bool falling_preset_low = false;
};

// The initialisers are positional: operation, family, vendor, vendor word, family word, low,
// falling_preset_low. A row with just a name therefore runs without a back-end and with
// active-high controls. A row with a vendor code but no vendor word is covered in memory and
// skipped by the netwrite test.
const Mapping kRuns[] = {
    {"edif_fold_latch_inits"},
    {"edif_fold_latch_inits:level"},
    {"edif_tie_ff_inits_high", 0, 0, nullptr, nullptr, true},
    {"edif_tie_latch_inits_low"},
    {"edif_tie_latch_inits_low:sync"},
    {"edif_tie_async_latches"},
    {"edif_convert_async_latches", 0, 0, nullptr, nullptr, true},
    {"edif_convert_init_latches"},
    {"edif_invert_falling_inits", 0, 0, nullptr, nullptr, false, true},
    {"edif_normalise_latches"},
    {"edif_normalise_latches:expand"},
    {"edif_normalise_latches:expand,input"},
    {"edif_normalise_latches:input"},
    {"edif_normalise_latches:keep"},
    {"edif_normalise_latches:init1", 0, 0, nullptr, nullptr, true},
    {"Edif_Latch_To_Gates", 30, 33, "xilinx", "3k"},
    {"Edif_Latch_To_Gates", 40, 33, "xilinx", "4k"},
    {"Edif_Latch_To_Gates", 42, 33, "xilinx", "4kex"},
    {"Edif_Latch_To_Gates", 50, 33, "xilinx", "5k"},
    {"Edif_Latch_To_Gates", 80, 33, "xilinx", "spartan"},
    {"Edif_Latch_To_Gates", 0, 39, "philips"},
    // Motorola has no vendor word.
    {"Edif_Latch_To_Gates", 0, 36, nullptr, nullptr, true},
    {"edif_detach_gsr:0"},
    {"edif_detach_gsr:1"},
    {"edif_detach_gsr:2"},
};

std::string describe(const Mapping& run) {
  return std::string(run.operation) + (run.vendor ? " vendor " + std::to_string(run.vendor) + " family " +
                                                        std::to_string(run.family)
                                                  : "");
}

// Compares just the 15 characters of the prefix, so the three modes :0, :1 and :2 all match.
bool detaches(const Mapping& run) { return std::strncmp(run.operation, "edif_detach_gsr", 15) == 0; }

// The global set/reset net of the detach runs is the input i.
seq::CompareOptions compare_options(const Mapping& run) {
  // The mode is the last character of the operation string. For "edif_detach_gsr:0" the comparison
  // holds input i low, since the reset is gone from the result; for :1 and :2 it is told that i is
  // the global set/reset. Other operations are compared with the default options.
  seq::CompareOptions options;
  if (!detaches(run)) return options;
  if (run.operation[std::strlen(run.operation) - 1] == '0')
    options.held_low = {"i"};  // mode 0 drops the reset: the net must rest
  else
    options.gsr = "i";
  return options;
}

// "" when the result behaves as the source under the run's levels.
std::string equal_under(const Mapping& run, seq::Netlist source, seq::Netlist result) {
  // Both netlists are taken by value because the levels are written into them; the caller's source
  // is compared again for later runs that may assume the other level.
  seq::set_async_level(source, run.low);
  seq::set_async_level(result, run.low);
  // This follows the run-wide level so that the active-low setting has the last word on the
  // inverted presets.
  if (run.falling_preset_low)
    for (seq::Register& r : result.registers)
      if (r.kind == seq::FE && r.code == 6) r.init_low = true;
  return seq::compare(source, result, compare_options(run));
}

// Holds the attribute list that names net i as $gsr for the detach runs, and stays null for other
// operations. The list is freed on destruction, so the object has to outlive the call that is
// handed its list.
struct Attributes {
  DesignAttribute* list = nullptr;
  explicit Attributes(const Mapping& run) {
    if (detaches(run)) list = design_attribute_push(nullptr, "$gsr", "i", DESIGN_ATTRIBUTE_SIGNAL);
  }
  ~Attributes() { design_attribute_free(list); }
};

// Applies the operation to the design in place, so a caller needs a freshly read design for each
// run. The ASSERT leaves only this helper: the calling test carries on with an unchanged design,
// though it is already marked as failed.
void run_in_memory(const Mapping& run, Ph_network_t* design) {
  const NamedOperation* operation = rewrites::find_operation(run.operation);
  ASSERT_NE(operation, nullptr) << run.operation;
  std::unique_ptr<ewBaseVendor> vendor(run.vendor ? CreateVendor(run.family, run.vendor) : nullptr);
  Attributes attributes(run);
  msg_run_start();  // the notes stop the run when an earlier one left errors
  operation->run(Target{design, vendor.get(), attributes.list});
}

// The latch list in the opposite order: the operations must not depend on it.
void reverse_latches(network_record* network) {
  // The pointers are copied out first because the loop below empties the list, ending when
  // list_remove_first no longer returns 0. The same latch records then go back in from last to
  // first; only their order changes.
  std::vector<latch_record*> latches = kit::latches_of(network);
  latch_record* latch = nullptr;
  while (list_remove_first(network->latches, &latch) == 0) {
  }
  for (auto it = latches.rbegin(); it != latches.rend(); ++it) list_append(network->latches, *it);
}

// For each fixture and mapping the operation runs twice, once with the latch list as read and once
// reversed. Each result is checked against the source, then the two against each other.
TEST(EdifLatchMapping, EveryOperationKeepsTheFunctionOfEveryRegisterFixture) {
  for (const std::string& file : register_fixtures()) {
    std::string text = rk::file_text(file);
    seq::Netlist source = seq::read_blif(text);
    for (const Mapping& run : kRuns) {
      SCOPED_TRACE(file + " " + describe(run));
      std::vector<seq::Netlist> results;
      for (bool reversed : {false, true}) {
        // Read again for each order, since the previous run has rewritten its design.
        rk::Read r = read_flat(text);
        ASSERT_EQ(r.status, 1) << r.errors;
        if (reversed) reverse_latches(r.net());
        run_in_memory(run, r.design);
        EXPECT_EQ(kit::check_invariants(r.net()), "");
        results.push_back(seq::from_network(r.net(), r.design));
        EXPECT_EQ(equal_under(run, source, results.back()), "") << (reversed ? "latches reversed" : "");
      }
      // The two orders against each other (both as results).
      Mapping both = run;
      // equal_under would adjust the presets of its second argument only, which suits a source
      // against a result. Here both sides are results, so the flag is cleared in the copy and the
      // loop below marks the presets in both netlists.
      both.falling_preset_low = false;
      if (run.falling_preset_low)
        for (seq::Netlist* n : {&results[0], &results[1]})
          for (seq::Register& r : n->registers)
            if (r.kind == seq::FE && r.code == 6) r.init_low = true;
      EXPECT_EQ(equal_under(both, results[0], results[1]), "") << "the two orders differ";
    }
  }
}

// Earlier passes leave constants at latch terminals where the reader would
// have swept them: each terminal of each latch in turn driven by a constant.
// Left out: a latch that never loads (its state is the initial value, which
// gates do not keep and the sweep takes from the code), and a preset or clear
// held active while the other side may be asserted too.
TEST(EdifLatchMapping, ConstantsAtTheTerminalsKeepTheFunction) {
  // The four latches differ in what they offer to tie: the first has preset and clear, the second
  // is active low and adds a clock enable, the third has a single control with code 4, and the
  // fourth has one with code 5 and a clock enable.
  const std::string text =
      ".model t\n.inputs d1 g1 p1 c1 d2 g2 p2 c2 e2 d3 g3 c3 d4 g4 p4 e4\n.outputs q1 q2 q3 q4\n"
      ".latch d1 q1 ah g1 6 p1 c1\n.latch d2 q2 al g2 6 p2 c2 e2\n.latch d3 q3 ah g3 4 c3\n"
      ".latch d4 q4 ah g4 5 p4 e4\n.end\n";
  // The position in this array is the role number tested below: 0 data, 1 gate, 2 init, 3 init2, 4
  // clock enable. Reordering the entries would make the skip conditions test the wrong terminals.
  node_record* latch_record::*roles[] = {&latch_record::input, &latch_record::control, &latch_record::init,
                                          &latch_record::init2, &latch_record::clock_enable};
  for (const Mapping& run : kRuns) {
    bool gates = std::strcmp(run.operation, "Edif_Latch_To_Gates") == 0;
    // Only the gate-building and the edif_convert operations take part.
    if (!gates && std::strncmp(run.operation, "edif_convert", 12) != 0) continue;
    for (std::size_t which = 0; which < 4; ++which)
      for (std::size_t role = 0; role < std::size(roles); ++role)
        for (int value : {0, 1}) {
          // The patch and the operation both alter the network, so each of the combinations starts
          // from a new reading.
          rk::Read r = read_flat(text);
          ASSERT_EQ(r.status, 1) << r.errors;
          latch_record* latch = kit::latches_of(r.net())[which];
          node_record* terminal = latch->*roles[role];
          if (!terminal) continue;
          // A gate constant closes the latch for good when it is the inactive level: 1 for an
          // active-low latch, 0 for the active-high ones. Such a latch never loads, and neither
          // does one whose clock enable is tied to 0.
          bool closed = value == (latch->kind == LATCH_ACTIVE_LOW ? 1 : 0);
          if ((role == 1 && closed) || (role == 4 && value == 0)) continue;
          bool both_sides = latch->initial_value == LATCH_INIT_ASYNC_BOTH;
          // The skipped value is the active one: 0 when the run reads controls as active low, 1
          // otherwise. Tying the control to its inactive level is still tested.
          if (both_sides && (role == 2 || role == 3) && value == (run.low ? 0 : 1)) continue;
          SCOPED_TRACE(describe(run) + " latch " + std::to_string(which + 1) + " role " + std::to_string(role) +
                       " tied to " + std::to_string(value));
          // The constant has to be a node of the network before the terminal is patched to read it
          // in place of its old driver.
          node_record* constant = node_constant(value);
          network_add_node(r.net(), constant);
          ASSERT_EQ(node_patch_fanin(terminal, terminal->fanin[0], constant), 1);
          // The reference is taken after the patch and before the operation. The BLIF text cannot
          // serve here, as it does not have the constant.
          seq::Netlist source = seq::from_network(r.net());
          run_in_memory(run, r.design);
          EXPECT_EQ(kit::check_invariants(r.net()), "");
          EXPECT_EQ(equal_under(run, source, seq::from_network(r.net(), r.design)), "");
        }
  }
}

// The same mappings as in memory, this time through the command line: netwrite reads the fixture,
// rewrites it and writes BLIF, which is read back and compared with the source. The ASSERT on the
// exit code comes first because all runs share one output path, and a failed run could leave the
// previous result there.
TEST(EdifLatchMapping, NetwriteRunsEachOperationByName) {
  const std::string& scratch = rk::scratch_dir();
  std::string out = scratch + "mapped.blif";
  for (const std::string& file : register_fixtures()) {
    seq::Netlist source = seq::read_blif_file(file);
    for (const Mapping& run : kRuns) {
      if (run.vendor && !run.vendor_word) continue;
      SCOPED_TRACE(file + " " + describe(run));
      std::vector<std::string> args{"-r", run.operation};
      if (run.vendor_word) args.insert(args.end(), {"-B", run.vendor_word});
      if (run.family_word) args.insert(args.end(), {"-P", run.family_word});
      // Gives netwrite the same $gsr attribute, naming net i, that Attributes builds for the
      // in-memory runs.
      if (detaches(run)) args.insert(args.end(), {"-A", "1:$gsr=i"});
      args.insert(args.end(), {file, out});
      toolrun::ToolRun tool = toolrun::run_tool(NETWRITE_EXE, args, scratch);
      ASSERT_EQ(tool.exit_code, 0) << tool.err;
      EXPECT_EQ(equal_under(run, source, seq::read_blif_file(out)), "");
    }
  }
}

// Each refused command line has to end with exit code 1, exactly one line on the error stream and
// no output file. Where the message is null, as for family 1k, the wording is left open and just
// the line count is checked.
TEST(EdifLatchMapping, NetwriteNamesWhatAnOperationLacks) {
  const std::string& scratch = rk::scratch_dir();
  std::string out = scratch + "never.blif";
  std::string in = regs_dir() + "ah6.blif";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"-r", "Edif_Latch_To_Gates", in, out},
       "netwrite: rewrite 'Edif_Latch_To_Gates' needs an EDIF back-end (-f or -B with -P)\n"},
      {{"-B", "testb", "-r", "Edif_Latch_To_Gates", in, out}, "netwrite: 'testb' is no EDIF vendor\n"},
      {{"-B", "xilinx", "-P", "1k", "-r", "Edif_Latch_To_Gates", in, out}, nullptr},
      {{"-r", "edif_normalise_latches:sideways", in, out},
       "netwrite: unknown rewrite 'edif_normalise_latches:sideways'\n"},
  };
  for (const Case& c : cases) {
    toolrun::ToolRun run = toolrun::run_tool(NETWRITE_EXE, c.args, scratch);
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (c.message) {
      EXPECT_EQ(run.err, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// ---- The edge cases, through the cell binding ----

// A node's value over named true inputs, from its raw fanins and cube bits.
bool value_of(const node_record* node, const std::map<std::string, bool>& inputs) {
  // Inputs are looked up with at(), so a name absent from the map throws instead of passing for
  // false. A latch output that feeds logic needs an entry too, which is how a test supplies the
  // present state.
  if (node->type == NODE_PRIMARY_INPUT) return inputs.at(node->name);
  if (node->type == NODE_PRIMARY_OUTPUT) return value_of(node->fanin[0], inputs);
  // The function is a sum of cubes. Per fanin, 3 means the input does not matter, 2 wants it true,
  // 1 wants it false, and 0 can never match. For d r' the bits are 2 and 1: d=1, r=0 satisfies the
  // cube, d=1, r=1 does not. A node without cubes is false, and one with a cube but no fanins is
  // true.
  for (int c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bool product = true;
    for (int i = 0; i < node->fanin_count && product; ++i) {
      int bits = cube_input_value(cube, i);
      if (bits == 3) continue;
      product = bits != 0 && value_of(node->fanin[i], inputs) == (bits == 2);
    }
    if (product) return true;
  }
  return false;
}

// A wrong count is reported without stopping the test, so the result can be null when no latch is
// left. Tests that expect this risk assert on the pointer before using it.
latch_record* only_latch(network_record* network) {
  std::vector<latch_record*> latches = kit::latches_of(network);
  EXPECT_EQ(latches.size(), 1u);
  return latches.empty() ? nullptr : latches.front();
}

// A latch terminal is a node of its own whose first fanin is the signal connected to it. An absent
// terminal gives null, which is_constant takes as not constant.
node_record* driver_of(const node_record* terminal) { return terminal ? terminal->fanin[0] : nullptr; }

bool is_constant(const node_record* node, int value) {
  return node && node_function(node) == (value ? NODE_FUNC_CONSTANT_1 : NODE_FUNC_CONSTANT_0);
}

// The cells of the registers of the design for a back-end; the messages
// of a binding that ended the run, as one line, go to *messages.
std::vector<std::string> register_cells(Ph_network_t* design, int16_t family, uint8_t vendor_code,
                                        std::string* messages = nullptr) {
  // Binds the whole design for the back-end but returns only the lines that belong to registers. A
  // line such as "q DF1" starts with the cell's name, so the text up to the first space is
  // compared with the name of each latch.
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(family, vendor_code));
  msg_run_start();
  kit::SinkCapture sink;
  std::vector<std::string> lines;
  try {
    for (const std::string& line : cells::listing(vendor.get(), design, 0, nullptr)) {
      std::string name = line.substr(0, line.find(' '));
      for (latch_record* latch : kit::latches_of(design->top->GetNetwork()))
        if (cells::latch_name(rewrites::top_model(design), latch) == name) lines.push_back(line);
    }
  } catch (const ELongJmpException&) {
    // Replaces whatever was collected before the binding gave up, so a caller can tell an ended
    // run from a short listing.
    lines = {"(ended)"};
  }
  if (messages) {
    for (const std::string& line : sink.lines) *messages += " " + line;
    // Messages may be wrapped over several lines. Turning line breaks into spaces and then
    // squeezing double spaces lets a caller search for a whole sentence.
    std::replace(messages->begin(), messages->end(), '\n', ' ');
    while (messages->find("  ") != std::string::npos) messages->erase(messages->find("  "), 1);
  }
  return lines;
}

// The init terminal reads a constant instead (the reader would sweep a
// constant init away).
void tie_init(network_record* network, latch_record* latch, int value) {
  node_record* constant = node_constant(value);
  network_add_node(network, constant);
  ASSERT_EQ(node_patch_fanin(latch->init, latch->init->fanin[0], constant), 1);
}

TEST(EdifLatchMappingEdges, ActelFoldsASynchronousResetIntoTheDataAndBindsDF1) {
  rk::Read r = read_flat(".model t\n.inputs d c r\n.outputs q\n.latch d q re c 0 r\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  // Folding moves the reset into the data, which becomes d r'. With d=1 and r=1 the register loads
  // 0, as the reset would have given. The init terminal goes and the code turns from 0 to 2,
  // leaving a plain flip-flop to bind.
  edif_fold_latch_inits(r.net(), 0);
  latch_record* latch = only_latch(r.net());
  EXPECT_EQ(latch->initial_value, 2);
  EXPECT_EQ(latch->init, nullptr);
  for (bool d : {false, true})
    for (bool reset : {false, true})
      EXPECT_EQ(value_of(latch->input, {{"d", d}, {"r", reset}, {"c", false}}), d && !reset) << d << reset;
  // A count of 2 would mean that the old init terminal is still attached to r.
  EXPECT_EQ(node_num_fanout(network_node_by_name(r.net(), "r")), 1) << "r feeds only the new data logic";
  EXPECT_EQ(register_cells(r.design, 110, 30), (std::vector<std::string>{"q DF1"}));
}

TEST(EdifLatchMappingEdges, AlteraGivesFlipFlopsBothControlsAndConvertsLevelLatchesFirst) {
  rk::Read r = read_flat(
      ".model t\n.inputs d c r\n.outputs q l1 l2\n.latch d q re c 4 r\n.latch d l1 ah c 4 r\n"
      ".latch d l2 al c 4 r\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  // Taken before the operations change the network in place, as the reference for the comparison
  // at the end.
  seq::Netlist before = seq::from_network(r.net());
  // The Altera preparation: folding, the conversion, then the ties to 1.
  auto* object = new TLogicNetwork(r.net());
  object->FoldLatchInits(0);
  object->ConvertAsyncLatches();
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  ASSERT_EQ(latches.size(), 3u);
  // With data and clock both tied to 0 the clock never rises, so the new flip-flop changes state
  // through preset and clear alone. These now carry the behaviour of the level latch.
  for (latch_record* level : {latches[1], latches[2]}) {
    EXPECT_EQ(level->kind, LATCH_RISING_EDGE);
    EXPECT_EQ(level->initial_value, 6);
    EXPECT_TRUE(level->clatch);
    EXPECT_TRUE(is_constant(driver_of(level->input), 0));
    EXPECT_TRUE(is_constant(driver_of(level->control), 0));
  }
  EXPECT_EQ(latches[1]->control, latches[2]->control) << "one constant-0 output per operation";
  object->TieFlipFlopInitsHigh();
  latch_record* flip_flop = latches[0];
  EXPECT_EQ(flip_flop->initial_value, 6);
  EXPECT_TRUE(is_constant(driver_of(flip_flop->init), 1)) << "the preset is tied off";
  EXPECT_EQ(driver_of(flip_flop->init2), network_node_by_name(r.net(), "r")) << "the clear is the old reset";
  // The network still belongs to r and is used below, so it is taken out of the wrapper before the
  // wrapper is released.
  object->SetNetwork(nullptr);
  object->Release();
  seq::Netlist after = seq::from_network(r.net());
  // Both sides are read as active low, the level that the conversion and the ties to 1 assume.
  seq::set_async_level(before, true);
  seq::set_async_level(after, true);
  EXPECT_EQ(seq::compare(before, after), "");
  EXPECT_EQ(register_cells(r.design, 0, 31), (std::vector<std::string>{"q DFF", "l1 DFF", "l2 DFF"}));
}

TEST(EdifLatchMappingEdges, Xilinx4kLatchWithoutInitialValueBecomesARamCell) {
  rk::Read r = read_flat(".model t\n.inputs d g e\n.outputs q\n.names d e x\n11 1\n.latch x q ah g 2 e\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* model = rewrites::top_model(r.design);
  edif_normalise_latches(model, 0, 1, 0, 0);
  latch_record* latch = only_latch(r.net());
  EXPECT_EQ(latch->initial_value, LATCH_INIT_RAM_CELL);
  EXPECT_TRUE(latch->clatch);
  // The address lines A0 (the enable pin), A1 and A2 share one tie to 0.
  ASSERT_NE(latch->clock_enable, nullptr);
  EXPECT_TRUE(is_constant(driver_of(latch->clock_enable), 0));
  EXPECT_EQ(latch->init, latch->clock_enable);
  EXPECT_EQ(latch->init2, latch->clock_enable);
  // The enable went into the data: x e + q e'.
  for (int p = 0; p < 8; ++p) {
    bool x = p & 1, e = p & 2, q = p & 4;
    std::map<std::string, bool> in{{"d", x}, {"e", e}, {"g", false}, {latch->output->name, q}};
    EXPECT_EQ(value_of(latch->input, in), e ? x : q) << p;
  }
  EXPECT_EQ(register_cells(r.design, 40, 33), (std::vector<std::string>{"q RAM16X1"}));
}

TEST(EdifLatchMappingEdges, Xilinx5kKeepsAnActiveLowLatchWithResetAndBindsLDCE_1) {
  rk::Read r = read_flat(".model t\n.inputs d g r\n.outputs q\n.latch d q al g 4 r\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(50, 33));
  // The cast relies on the vendor code 33 passed above, for which CreateVendor makes the Xilinx
  // back-end.
  static_cast<ewXilinx*>(vendor.get())->Edif_Latch_To_Gates(r.net());
  latch_record* latch = only_latch(r.net());
  ASSERT_NE(latch, nullptr) << "codes 4 and 5 are not built from gates for 5k";
  // The convert pass gives every level latch a constant-1 clock enable.
  latch_set_clkena(latch, edif_get_constant_node(r.net(), nullptr, 1, true));
  latch->clatch = 1;
  EXPECT_EQ(register_cells(r.design, 50, 33), (std::vector<std::string>{"q LDCE_1"}));
}

TEST(EdifLatchMappingEdges, Xilinx4kStartupNetLeavesFlipFlopsWithInitProperties) {
  rk::Read r = read_flat(
      ".model t\n.inputs d c g\n.outputs q1 q2 q3\n.subckt startup u1 gsr=-g\n.latch d q1 re c 4 g\n"
      ".latch d q2 fe c 5 g\n.latch d q3 ah c 4 g\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  // Enters the connections of the startup instance, which the lookup of its actuals below depends
  // on.
  cells::enter_instance_pins(r.design);
  blif_model* startup = nullptr;
  ASSERT_TRUE(hash_table_lookup(r.design->models, "startup", &startup));
  blif_instance* instance = list_to_vector<blif_instance*>(startup->instances).front();
  node_record* connection = array_get<node_record*>(instance->actuals, 0);
  ASSERT_NE(connection, nullptr);
  node_record* net = connection->fanin[0];
  EXPECT_STREQ(net->name, "g");
  // Mode 1 takes net g off the two flip-flops and records their initial state as a property. The
  // third register is a level latch and has to come through untouched.
  edif_detach_gsr(r.net(), r.design, net, 1);
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(latches[i]->initial_value, 2);
    EXPECT_EQ(latches[i]->init, nullptr);
    auto* attributes = static_cast<dyn_array*>(latches[i]->attributes);
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(array_count(attributes), 1);
    auto* init = array_get<blif_attribute*>(attributes, 0);
    EXPECT_STREQ(init->name, "INIT");
    // The letter preserves what the removed control did: code 4, a reset, becomes R and code 5, a
    // preset, becomes S.
    EXPECT_STREQ(init->value, i == 0 ? "R" : "S");
    EXPECT_EQ(init->kind, BLIF_ATTRIBUTE_STRING);
  }
  EXPECT_EQ(latches[2]->initial_value, 4) << "a level latch keeps its reset";
  EXPECT_EQ(driver_of(latches[2]->init), net);
  // The start-up cell reads g as well. Detaching must remove the net from the flip-flops only, so
  // the instance keeps the same connection node and the same driver.
  EXPECT_EQ(array_get<node_record*>(instance->actuals, 0), connection) << "the start-up cell keeps its net";
  EXPECT_EQ(connection->fanin[0], net);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// The log of a run as one text (lines joined), with a width that wraps
// nothing.
struct LogCapture {
  // Initialised before the constructor body runs, so the options below already get an open file.
  std::FILE* file = std::tmpfile();
  LogCapture() {
    SynthOptions options{};
    options.message_width = 100000;
    options.log_file = file;
    msg_run_start();
    msg_setup(options);
  }
  ~LogCapture() {
    // The log is disconnected before the file is closed; otherwise later messages would go to a
    // closed stream.
    msg_set_log(nullptr);
    msg_run_start();
    std::fclose(file);
  }
  std::string text() {
    // Flushing and rewinding are needed to switch the stream from writing to reading. Reading on
    // to the end of the file leaves the position there, so output that follows is appended.
    std::fflush(file);
    std::rewind(file);
    std::string all;
    for (int c; (c = std::fgetc(file)) != EOF;) all += char(c);
    return all;
  }
};

TEST(EdifLatchMappingEdges, SpartanNotesALatchWithPresetBuiltFromGates) {
  rk::Read r = read_flat(".model t\n.inputs d g p\n.outputs q\n.loc top.vhd 7 q\n.latch d q ah g 5 p\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(80, 33));
  LogCapture log;
  static_cast<ewXilinx*>(vendor.get())->Edif_Latch_To_Gates(r.net());
  EXPECT_EQ(log.text(),
            "top.vhd line 7 # 704: NOTE: A latch with preset is being implemented using gates because no such "
            "primitive exists in the Spartan library, Xilinx discourages the use of latches built using gates.\r\n");
  EXPECT_EQ(msg_note_count(), 1);
  EXPECT_EQ(network_count_latches(r.net()), 0);
}

// The description names just the controls that can act. A reset tied to 0 is left out, and so is a
// clock enable driven by the constant 1 of net one: "ah g 5 r one" reads as a latch with preset.
TEST(EdifLatchMappingEdges, TheNoteDescribesTheLatch) {
  struct Case {
    const char* latch;  // after ".latch d q "
    const char* description;
  } cases[] = {
      {"ah g 4 r", "latch with reset"},
      {"ah g 4 z", "latch"},
      {"ah g 4 z e", "latch with clock enable"},
      {"ah g 4 r e", "latch with clock enable, and reset"},
      {"ah g 5 r", "latch with preset"},
      {"ah g 5 r e", "latch with clock enable, and preset"},
      {"ah g 5 r one", "latch with preset"},
      {"ah g 6 r s", "latch with preset and reset"},
      {"al g 6 r s e", "latch with clock enable, preset, and reset"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(".model t\n.inputs d g r s z e\n.outputs q\n.names one\n1\n.latch d q ") +
                       c.latch + "\n.end\n";
    SCOPED_TRACE(text);
    rk::Read r = read_flat(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    latch_record* latch = only_latch(r.net());
    // The cases with z stand for a reset that never acts. The tie is made after reading, so the
    // terminal still exists when the note is worded.
    if (std::string(c.latch).find(" z") != std::string::npos) tie_init(r.net(), latch, 0);
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(40, 33));
    LogCapture log;
    static_cast<ewXilinx*>(vendor.get())->Edif_Latch_To_Gates(r.net());
    // Without a place in the source the note starts at its number.
    EXPECT_EQ(log.text(), std::string("# 704: NOTE: A ") + c.description +
                              " is being implemented using gates because no such primitive exists in the 4k "
                              "library, Xilinx discourages the use of latches built using gates.\r\n");
  }
}

// Here the conversion to gates has to be silent: the latch count falls to 0 while both the log and
// the note count stay empty.
TEST(EdifLatchMappingEdges, MotorolaAndPhilipsWriteNoNote) {
  for (auto [code, latch] : {std::pair<uint8_t, const char*>{36, "ah g 6 r s"}, {39, "ah g 2"}}) {
    rk::Read r = read_flat(std::string(".model t\n.inputs d g r s\n.outputs q\n.latch d q ") + latch + "\n.end\n");
    ASSERT_EQ(r.status, 1) << r.errors;
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, code));
    LogCapture log;
    rewrites::latch_to_gates({r.design, vendor.get(), nullptr});
    EXPECT_EQ(network_count_latches(r.net()), 0) << int(code);
    EXPECT_EQ(log.text(), "") << int(code);
    EXPECT_EQ(msg_note_count(), 0);
  }
}

TEST(EdifLatchMappingEdges, AnActiveLowLatchWithTheBasePatternsStaysAndMeetsTheBindingCheck) {
  rk::Read r = read_flat(".model t\n.inputs d g r s\n.outputs q\n.latch d q al g 6 r s\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(80, 33));
  {
    // The inner block ends the log capture before register_cells starts its own capture of the
    // messages, which keeps the output of the two steps apart.
    LogCapture log;
    static_cast<ewXilinx*>(vendor.get())->Edif_Latch_To_Gates(r.net());
  }
  latch_record* latch = only_latch(r.net());
  ASSERT_NE(latch, nullptr);
  EXPECT_EQ(latch->kind, LATCH_ACTIVE_LOW);
  std::string messages;
  // The conversion leaves this latch in place, so the binding is what rejects it: the run ends
  // with message 480 and no cells are listed.
  EXPECT_EQ(register_cells(r.design, 80, 33, &messages), (std::vector<std::string>{"(ended)"}));
  EXPECT_NE(messages.find("# 480: Constraint: The Xilinx Spartan library does not contain a latch with preset and "
                          "reset."),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("704"), std::string::npos) << "the note goes to the log";
}

}  // namespace
