// The latch and register mapping operations one by one: constants and the
// ties they share, covers from patterns, the terminals each rewrite keeps,
// copies or deletes, the branches of the latch normalisation, the gate
// structures of the back-ends, the global set/reset detach through the
// hierarchy and the clock tracing.
#include <gtest/gtest.h>

#include <memory>

#include "ReaderKit.h"
#include "cell_listing.h"
#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/edif_lib_c.h"
#include "netlist/syEdifVendor.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "register_rewrites.h"
#include "seq_kit.h"

namespace {

rk::Read read_flat(const std::string& text) { return rk::read_text(text, rk::Mode::Flat); }
// The tests that need the hierarchy read this way and then look up each model by name; the flat
// ones work on the single network of the read.
rk::Read read_models(const std::string& text) { return rk::read_text(text, rk::Mode::Models); }

// Accepts null because latches without an init have no terminal, and callers pass `latch->init`
// straight in. Any other argument must be a node with at least one fanin, since entry 0 is read
// without a check.
node_record* driver_of(const node_record* terminal) { return terminal ? terminal->fanin[0] : nullptr; }

// EXPECT does not end the test, so a name that is not found is reported with its text and null
// goes back to the caller.
node_record* node(network_record* network, const char* name) {
  node_record* found = network_node_by_name(network, name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Null gives false for either value, so an undriven side counts as not constant. The type test
// keeps out the primary outputs that wrap a constant: callers step through driver_of first.
bool is_constant(const node_record* n, int value) {
  return n && n->type == NODE_INTERNAL && node_function(n) == (value ? NODE_FUNC_CONSTANT_1 : NODE_FUNC_CONSTANT_0);
}

// ---- Constants ----

TEST(EdifConstants, TheGivenNodeAnExistingConstantOrANewOne) {
  // In BLIF a .names without rows is the constant 0 and one with the single row 1 is the constant
  // 1. Both constants therefore stand in the network, behind z and w, before the first call.
  rk::Read r = read_flat(".model t\n.inputs a\n.outputs y z w\n.names a y\n1 1\n.names z\n1\n.names w\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  node_record* a = node(net, "a");
  EXPECT_EQ(edif_get_constant_node(net, a, 1, false), a) << "a given node is taken as it is";
  node_record* one = edif_get_constant_node(net, nullptr, 1, false);
  node_record* zero = edif_get_constant_node(net, nullptr, 0, false);
  EXPECT_TRUE(is_constant(one, 1));
  EXPECT_TRUE(is_constant(zero, 0));
  EXPECT_EQ(one, driver_of(node(net, "z"))) << "the existing constant 1";
  EXPECT_EQ(zero, driver_of(node(net, "w")));
  // Taken after both lookups, so a repeated request that made a node would show as a longer list.
  int nodes = list_length(net->nodes);
  EXPECT_EQ(edif_get_constant_node(net, nullptr, 1, false), one);
  EXPECT_EQ(list_length(net->nodes), nodes) << "found, not made";
  int outputs = network_count_po(net);
  // With the last argument true the constant comes back wrapped in a new primary output. The
  // constant behind it is still the shared one, which is why the driver is compared with the
  // earlier result.
  node_record* output = edif_get_constant_node(net, nullptr, 0, true);
  EXPECT_EQ(output->type, NODE_PRIMARY_OUTPUT);
  EXPECT_EQ(driver_of(output), zero);
  EXPECT_EQ(network_count_po(net), outputs + 1);
  EXPECT_NE(edif_get_constant_node(net, nullptr, 0, true), output) << "each call makes its own output";
  EXPECT_EQ(kit::check_invariants(net), "");
  // Without any constant one is made and added.
  rk::Read bare = read_flat(".model t\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n");
  node_record* made = edif_get_constant_node(bare.net(), nullptr, 1, false);
  EXPECT_TRUE(is_constant(made, 1));
  EXPECT_EQ(made->network, bare.net());
}

TEST(EdifConstants, TiesOfOneOperationShareOneOutput) {
  // Codes 2 and 3 carry no init signal, so both init sides of both latches need a tie. That is
  // four uses, and the output count below may rise by just one.
  rk::Read r = read_flat(".model t\n.inputs c a b\n.outputs q r\n.latch a q re c 2\n.latch b r re c 3\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  int outputs = network_count_po(r.net());
  edif_tie_ff_inits_high(r.net());
  std::vector<latch_record*> latches = kit::latches_of(r.net());
  node_record* tie = latches[0]->init;
  ASSERT_NE(tie, nullptr);
  EXPECT_TRUE(is_constant(driver_of(tie), 1));
  for (latch_record* latch : latches) {
    // Code 6 goes with both init and init2 being set, whichever of 2 or 3 the latch had before.
    EXPECT_EQ(latch->initial_value, 6);
    EXPECT_TRUE(latch->clatch);
    EXPECT_EQ(latch->init, tie);
    EXPECT_EQ(latch->init2, tie);
  }
  EXPECT_EQ(network_count_po(r.net()), outputs + 1);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

TEST(EdifConstants, TheOtherLatchesUseOfANode) {
  // The latches share data d and control c, while the init i belongs to the first one alone. This
  // gives one node used by both and one used by a single latch.
  rk::Read r = read_flat(".model t\n.inputs c d i\n.outputs q r\n.latch d q re c 4 i\n.latch d r ah c 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  auto* object = new TLogicNetwork(r.net());
  // The latch passed first is the one left out of the search. A latch's own init is thus unused
  // when asked for itself and used when asked for its neighbour, and the output node counts as a
  // use in the same way.
  EXPECT_TRUE(object->NodeUsedByOtherLatch(l[0], l[1]->control)) << "the shared control";
  EXPECT_FALSE(object->NodeUsedByOtherLatch(l[0], l[0]->init));
  EXPECT_TRUE(object->NodeUsedByOtherLatch(l[1], l[0]->init));
  EXPECT_FALSE(object->NodeUsedByOtherLatch(l[0], l[0]->output));
  EXPECT_TRUE(object->NodeUsedByOtherLatch(l[1], l[0]->output));
  EXPECT_EQ(object->GetConstantNode(nullptr, 1, false), edif_get_constant_node(r.net(), nullptr, 1, false));
  // The network belongs to the read, so it is taken out of the object before the release; the
  // order of these two calls matters wherever such an object is made here.
  object->SetNetwork(nullptr);
  object->Release();
}

// ---- Covers from patterns ----

TEST(EdifSetCover, EachGroupOfCharactersIsOneCube) {
  // The pattern is cut into groups of count characters, the first character of a group for fanin
  // 0, and the cubes are ORed. "1--0" over two fanins is the cubes 1- and -0, so it fails only for
  // a=0, b=1, which is row 2 of 1101. Both - and 2 leave a fanin open, as "2-" shows with 1111.
  struct Case {
    const char* pattern;
    int count;
    const char* table;  // over the fanins, fanin 0 the lowest bit of the row number
  } cases[] = {
      {"11", 2, "0001"},
      {"01", 2, "0010"},
      {"1--0", 2, "1101"},
      {"1--1", 2, "0111"},
      {"0", 1, "10"},
      {"2-", 2, "1111"},
      {"1---0---1", 3, "11011111"},
      {"110", 3, "00010000"},
      {"1101", 4, "0000000000010000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    rk::Read r = read_flat(".model t\n.inputs a b c d\n.outputs y\n.names a y\n1 1\n.end\n");
    network_record* net = r.net();
    node_record* fanins[] = {node(net, "a"), node(net, "b"), node(net, "c"), node(net, "d")};
    // The gate reads just the first count of the four inputs, so one netlist serves patterns of
    // one to four fanins.
    node_record* y = edif_add_gate(net, std::vector<node_record*>(fanins, fanins + c.count), c.pattern);
    EXPECT_EQ(y->fanin_count, c.count);
    EXPECT_TRUE(y->flags & NODE_FANIN_CHANGED) << "the cover is marked changed";
    // The gate has no reader of its own; the output makes it visible to the truth tables, where it
    // is looked up as the last entry.
    network_add_primary_output(net, y);
    kit::TruthTables t = kit::truth_tables(net, {"a", "b", "c", "d"});
    std::string expected;
    // The tables span all four inputs, so a shorter expected table repeats with its own length as
    // the period. For two fanins row 6 takes entry 2, because c and d must not matter.
    for (std::size_t row = 0; row < 16; ++row) expected += c.table[row % std::strlen(c.table)];
    EXPECT_EQ(kit::table_text(t, t.outputs.size() - 1), expected);
    EXPECT_EQ(kit::check_invariants(net), "");
  }
}

// ---- Terminals ----

// Runs fn on an object around the network, which stays the caller's.
template <class Fn>
void with_object(network_record* network, Fn fn) {
  auto* object = new TLogicNetwork(network);
  fn(object);
  object->SetNetwork(nullptr);
  object->Release();
}

TEST(EdifInits, FoldingKeepsAnInitTerminalWhileAnotherLatchUsesIt) {
  rk::Read r = read_flat(
      ".model t\n.inputs c d s\n.outputs q r\n.latch d q ah c 0 s\n.latch d r re c 1 s\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  node_record* terminal = l[0]->init;
  ASSERT_EQ(terminal, l[1]->init);
  // Copied now, because the second fold deletes the terminal and its name could not be read from
  // it afterwards.
  std::string terminal_name = terminal->name;
  seq::Netlist before = seq::from_network(r.net());
  auto* object = new TLogicNetwork(r.net());
  // The argument 1 limits the fold to level latches. Folding moves the init signal into the data
  // logic and leaves code 2; the terminal may go only when no latch uses it, so this first pass
  // has to leave it in place for the flip-flop.
  object->FoldLatchInits(1);
  EXPECT_EQ(l[0]->initial_value, 2);
  EXPECT_EQ(l[0]->init, nullptr);
  EXPECT_EQ(l[1]->initial_value, 1) << "level latches only";
  EXPECT_EQ(l[1]->init, terminal) << "the flip-flop still uses the terminal";
  EXPECT_EQ(terminal->network, r.net());
  // With 0 the flip-flop is folded as well, and the terminal loses its last user.
  object->FoldLatchInits(0);
  EXPECT_EQ(l[1]->initial_value, 2);
  EXPECT_FALSE(network_node_by_name(r.net(), terminal_name.c_str())) << "the terminal went with its last user";
  for (const fanout_entry& reader : kit::fanouts_of(node(r.net(), "s")))
    EXPECT_EQ(reader.fanout->type, NODE_INTERNAL) << "s feeds the data logic only";
  object->SetNetwork(nullptr);
  object->Release();
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

TEST(EdifInits, TiesByKindAndCode) {
  // A finished latch has the preset in init and the clear in init2. With code 4 the single init is
  // the clear, with code 5 the preset, so "fe c 4 i" tied high becomes code 6 with 1 in init and i
  // moved to init2, while "ah c 5 i" keeps i in init and gets 1 in init2. Rows whose code does not
  // change show the kinds and codes an operation passes over.
  struct Case {
    const char* latch;
    // A plain function pointer: lambdas without captures convert to it, so a row can bind the
    // extra argument of an operation. The argument 1 also takes codes 0 and 1, whose init signal
    // is folded away before both sides are tied to 0.
    void (*run)(network_record*);
    int code;        // after
    int preset, clear;  // -1 none, 0 / 1 tied, 2 the old init i, 3 the old second init j
    bool enable;     // a clock enable after
  } cases[] = {
      {"re c 2", edif_tie_ff_inits_high, 6, 1, 1, false},
      {"fe c 2", edif_tie_ff_inits_high, 2, -1, -1, false},
      {"ah c 3", edif_tie_ff_inits_high, 3, -1, -1, false},
      {"fe c 4 i", edif_tie_ff_inits_high, 6, 1, 2, false},
      {"ah c 5 i", edif_tie_ff_inits_high, 6, 2, 1, false},
      {"re c 6 i j", edif_tie_ff_inits_high, 6, 2, 3, false},
      {"ah c 2", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 6, 0, 0, false},
      {"re c 4 i", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 6, 0, 2, false},
      {"re c 5 i", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 6, 2, 0, false},
      {"al c 2", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 2, -1, -1, false},
      {"fe c 4 i", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 4, 2, -1, false},
      {"re c 0 i", [](network_record* n) { edif_tie_latch_inits_low(n, 0); }, 0, 2, -1, false},
      {"re c 0 i", [](network_record* n) { with_object(n, [](TLogicNetwork* o) { o->TieLatchInitsLow(1); }); }, 6, 0,
       0, false},
      {"ah c 1 i", [](network_record* n) { edif_tie_latch_inits_low(n, 1); }, 6, 0, 0, false},
      {"re c 4 i e", edif_tie_async_latches, 6, 0, 2, true},
      {"ah c 5 i e", edif_tie_async_latches, 6, 2, 0, true},
      {"re c 4 i", edif_tie_async_latches, 4, 2, -1, false},
      {"re c 6 i j", edif_tie_async_latches, 6, 2, 3, true},
  };
  for (const Case& c : cases) {
    // All inputs are declared even where a row does not use them, so the lookup of i below
    // succeeds for each row.
    std::string text = std::string(".model t\n.inputs c a i j e\n.outputs q\n.latch a q ") + c.latch + "\n.end\n";
    SCOPED_TRACE(text);
    rk::Read r = read_flat(text);
    ASSERT_EQ(r.status, 1) << r.errors;
    seq::Netlist before = seq::from_network(r.net());
    c.run(r.net());
    latch_record* latch = kit::latches_of(r.net()).front();
    EXPECT_EQ(latch->initial_value, c.code);
    // -1 none, 0 / 1 a constant, 2 the signal i, 3 the signal j.
    auto side = [&](node_record* terminal) {
      node_record* d = driver_of(terminal);
      // The tests run from the most certain to the least: no driver, then the constants, then i.
      // Whatever is left is reported as 3, which in these netlists can be j.
      return !d ? -1 : is_constant(d, 0) ? 0 : is_constant(d, 1) ? 1 : d == node(r.net(), "i") ? 2 : 3;
    };
    EXPECT_EQ(side(latch->init), c.preset);
    EXPECT_EQ(side(latch->init2), c.clear);
    EXPECT_EQ(latch->clock_enable != nullptr, c.enable);
    // clatch marks a latch whose second init was made by the operation. A latch that was read with
    // code 6 already had both signals and stays unmarked.
    bool made_explicit = c.code == 6 && std::string(c.latch).find(" 6 ") == std::string::npos;
    EXPECT_EQ(latch->clatch != 0, made_explicit);
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    // Ties to 1 hold controls at rest when they are active low, ties to 0
    // when they are active high.
    seq::Netlist after = seq::from_network(r.net());
    // Comparing the pointers works because the rows for this operation name it directly and do not
    // wrap it in a lambda. The same level goes to both netlists, or the comparison would treat
    // their controls differently.
    bool low = c.run == edif_tie_ff_inits_high;
    seq::set_async_level(before, low);
    seq::set_async_level(after, low);
    EXPECT_EQ(seq::compare(before, after), "");
  }
}

TEST(EdifLatchConversion, LevelLatchesBecomeFlipFlopsThatNeverClock) {
  // The two level latches differ in polarity and in code, 6 and 4, and the flip-flop shares their
  // gate. The flip-flop shows whether the conversion touches a terminal that still has another
  // user.
  rk::Read r = read_flat(
      ".model t\n.inputs g a b i j\n.outputs q r s\n.latch a q ah g 6 i j\n.latch b r al g 4 i\n"
      ".latch a s re g 6 i j\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  // Kept because the conversion gives the first latch another control, and the flip-flop must
  // still be on this one.
  node_record* old_control = l[0]->control;
  edif_convert_async_latches(r.net());
  for (latch_record* latch : {l[0], l[1]}) {
    EXPECT_EQ(latch->kind, LATCH_RISING_EDGE);
    EXPECT_EQ(latch->initial_value, 6);
    EXPECT_TRUE(latch->clatch);
    // With data and clock both at constant 0 no rising edge can come, so the state changes through
    // the two init sides alone.
    EXPECT_TRUE(is_constant(driver_of(latch->input), 0));
    EXPECT_TRUE(is_constant(driver_of(latch->control), 0));
    // Holds for the latch read with code 4 too: its second side is a separate terminal and not
    // another use of the first.
    EXPECT_NE(latch->init, latch->init2);
  }
  EXPECT_EQ(l[0]->control, l[1]->control) << "one constant-0 output";
  EXPECT_EQ(l[2]->kind, LATCH_RISING_EDGE);
  EXPECT_EQ(l[2]->control, old_control) << "a flip-flop is left alone and keeps the gate terminal";
  EXPECT_EQ(driver_of(l[2]->control), node(r.net(), "g"));
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

TEST(EdifLatchConversion, TheInitConversionTakesOnlyActiveHighLatchesWithBothControls) {
  // Only q meets both conditions. The second latch has both inits but is active low, the third is
  // active high but has a single init, so each fails on exactly one of them.
  rk::Read r = read_flat(
      ".model t\n.inputs g a i j\n.outputs q r s\n.latch a q ah g 6 i j\n.latch a r al g 6 i j\n"
      ".latch a s ah g 4 i\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  auto* object = new TLogicNetwork(r.net());
  object->ConvertInitLatches();
  object->SetNetwork(nullptr);
  object->Release();
  std::vector<latch_record*> l = kit::latches_of(r.net());
  EXPECT_EQ(l[0]->kind, LATCH_RISING_EDGE);
  EXPECT_EQ(l[1]->kind, LATCH_ACTIVE_LOW);
  EXPECT_EQ(l[2]->kind, LATCH_ACTIVE_HIGH);
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
}

TEST(EdifLatchConversion, AFallingEdgePresetGetsAnInverterOnATerminalOfItsOwn) {
  rk::Read r = read_flat(
      ".model t\n.inputs c a b i j k\n.outputs q r s\n.latch a q fe c 6 i j\n.latch b r fe c 6 i j\n"
      ".latch a s fe c 6 k k\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  // The tests below need to know which latch kept the original terminal, so it is recorded before
  // the operation replaces any.
  node_record* shared = l[0]->init;
  ASSERT_EQ(shared, l[1]->init);
  ASSERT_EQ(l[2]->init, l[2]->init2) << "the reader shares one terminal for one signal";
  node_record* i = node(r.net(), "i");
  node_record* k = node(r.net(), "k");
  auto* object = new TLogicNetwork(r.net());
  // The latches are handled in order. The first finds its terminal shared and takes a copy, which
  // leaves the second as the sole user, so that one can be changed in place. In the third one
  // terminal serves as preset and clear, and inverting it in place would turn the clear round as
  // well.
  object->InvertFallingInits();
  object->SetNetwork(nullptr);
  object->Release();
  EXPECT_NE(l[0]->init, shared) << "shared with the next latch: a copy";
  EXPECT_EQ(l[1]->init, shared) << "no longer shared: inverted in place";
  EXPECT_NE(l[2]->init, l[2]->init2) << "used in another role: a copy";
  for (latch_record* latch : l) {
    node_record* inverter = driver_of(latch->init);
    EXPECT_EQ(node_function(inverter), NODE_FUNC_INVERTER);
    // Each inverter has to read the signal itself. Reading another inverter would mean that the
    // shared terminal was inverted once per latch, and two inversions cancel out.
    EXPECT_EQ(inverter->fanin[0], latch == l[2] ? k : i);
  }
  EXPECT_EQ(driver_of(l[2]->init2), k) << "the clear stays as it was";
  EXPECT_EQ(driver_of(l[0]->init2), node(r.net(), "j"));
  EXPECT_EQ(kit::check_invariants(r.net()), "");
}

// ---- The latch normalisation ----

struct Normalised {
  int kind, code;
  bool enable;          // a clock enable remains
  // An init that reads an ordinary signal, such as x, is reported as 2.
  int init;             // -1 none, else the constant it is tied to
  bool inverted_gate;   // the control reads an inverter of g
};

Normalised normalise(const std::string& latch, int a, int expand, int input_latch, int keep) {
  // Only the latch line varies. d has no other reader, which makes it a single input for a latch
  // on it, while w is the AND of z and x and so counts as logic. The spare inputs e and x serve as
  // enable and init in some rows.
  rk::Read r = read_flat(".model t\n.inputs g d e x z\n.outputs q y\n.names z x w\n11 1\n.names z y\n1 1\n"
                         ".latch " + latch + "\n.end\n");
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in a
  // function that returns one.
  EXPECT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  edif_normalise_latches(rewrites::top_model(r.design), a, expand, input_latch, keep);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
  latch_record* l = kit::latches_of(r.net()).front();
  // An inverter counts only if it reads g itself, so an inverter placed elsewhere on the gate path
  // would not pass for the change of polarity.
  node_record* gate = driver_of(l->control);
  Normalised n{l->kind, l->initial_value, l->clock_enable != nullptr, -1,
               gate && node_function(gate) == NODE_FUNC_INVERTER && gate->fanin[0] == network_node_by_name(r.net(), "g")};
  if (l->init) n.init = is_constant(driver_of(l->init), 1) ? 1 : is_constant(driver_of(l->init), 0) ? 0 : 2;
  seq::Netlist after = seq::from_network(r.net());
  // With a at 1 the init is tied to 1, which is at rest only if the controls are active low. Both
  // netlists are switched to that reading; otherwise the tied latch would be held in reset and
  // differ from the one it came from.
  if (a == 1) {
    seq::set_async_level(before, true);
    seq::set_async_level(after, true);
  }
  EXPECT_EQ(seq::compare(before, after), "") << latch;
  return n;
}

TEST(EdifNormalise, TheBranchesInOrder) {
  // The expected values follow the field order of Normalised, with the kinds 0 active high, 1
  // active low, 2 rising and 3 falling edge. {1, 2, false, -1, true} is thus an active-low latch
  // of code 2 without enable or init whose gate is inverted.
  struct Case {
    const char* latch;  // "d" is a single input (a true input read once); "w" logic
    // The flags are tried in order and the first branch that applies decides. "d q ah g 2" with
    // expand and input_latch becomes active low; without input_latch it is expanded to code 7. "d
    // q al g 2" is active low already, so with keep at 0 it falls through to the explicit reset,
    // code 4.
    int a, expand, input_latch, keep;
    Normalised want;
  } cases[] = {
      // Expansion and the RAM cell.
      {"w q ah g 2 e", 0, 1, 0, 0, {0, 7, true, 0, false}},
      {"w q al g 3", 0, 1, 0, 0, {1, 7, true, 0, false}},
      {"w q ah g 4 x e", 0, 1, 0, 0, {0, 4, false, 2, false}},
      {"d q ah g 2", 0, 1, 1, 0, {1, 2, false, -1, true}},
      {"d q ah g 2", 0, 1, 0, 0, {0, 7, true, 0, false}},
      // Single-input latches kept, or made active low.
      {"d q ah g 2", 0, 0, 0, 1, {0, 2, false, -1, false}},
      {"d q al g 2", 0, 0, 1, 1, {1, 2, false, -1, false}},
      {"d q ah g 2", 0, 0, 1, 0, {1, 2, false, -1, true}},
      {"d q al g 2", 0, 0, 1, 0, {1, 4, false, 0, false}},
      {"w q ah g 2", 0, 0, 1, 1, {0, 4, false, 0, false}},
      // An explicit reset tied to the init value.
      {"w q ah g 2", 1, 0, 0, 0, {0, 4, false, 1, false}},
      {"w q re g 3", 0, 0, 0, 0, {2, 4, false, 0, false}},
      {"w q re g 2 e", 1, 0, 0, 0, {2, 4, true, 1, false}},
      {"w q fe g 2", 0, 0, 0, 0, {3, 2, false, -1, false}},
      {"w q re g 5 x", 0, 0, 0, 0, {2, 5, false, 2, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.latch) + " a=" + std::to_string(c.a) + " expand=" + std::to_string(c.expand) +
                 " input=" + std::to_string(c.input_latch) + " keep=" + std::to_string(c.keep));
    Normalised n = normalise(c.latch, c.a, c.expand, c.input_latch, c.keep);
    EXPECT_EQ(n.kind, c.want.kind);
    EXPECT_EQ(n.code, c.want.code);
    EXPECT_EQ(n.enable, c.want.enable);
    EXPECT_EQ(n.init, c.want.init);
    EXPECT_EQ(n.inverted_gate, c.want.inverted_gate);
  }
}

TEST(EdifNormalise, AnInputLatchGetsAGateTerminalOfItsOwn) {
  // The latch reads the single input d and the flip-flop shares its gate g. Inverting the shared
  // terminal would make the flip-flop clock on the other edge, so the latch has to get a control
  // of its own.
  rk::Read r = read_flat(
      ".model t\n.inputs g d w\n.outputs q r\n.latch d q ah g 2\n.latch w r re g 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  node_record* shared = l[0]->control;
  ASSERT_EQ(shared, l[1]->control);
  edif_normalise_latches(rewrites::top_model(r.design), 0, 0, 1, 0);
  EXPECT_EQ(l[0]->kind, LATCH_ACTIVE_LOW);
  EXPECT_NE(l[0]->control, shared);
  EXPECT_EQ(l[1]->control, shared);
  EXPECT_EQ(driver_of(l[1]->control), node(r.net(), "g"));
  EXPECT_EQ(node_function(driver_of(l[0]->control)), NODE_FUNC_INVERTER);
  EXPECT_EQ(l[1]->initial_value, 4) << "the flip-flop falls through to the explicit reset";
}

TEST(EdifNormalise, AnInputThatIsAnInstancePinIsNoSingleInput) {
  // d is driven by the output of u1. With keep set, a latch on a true single input would stay at
  // code 2, so code 4 tells the two cases apart.
  rk::Read r = read_flat(".model t\n.inputs g\n.outputs q\n.subckt box u1 o=+d\n.latch d q ah g 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  // The pins have to be entered before the normalisation, which otherwise could not tell d from an
  // ordinary signal.
  cells::enter_instance_pins(r.design);
  edif_normalise_latches(rewrites::top_model(r.design), 0, 0, 0, 1);
  latch_record* l = kit::latches_of(r.net()).front();
  EXPECT_EQ(l->initial_value, 4) << "not kept: the data comes from an instance";
}

// ---- Latches built from gates ----

TEST(EdifLatchGates, PatternsAndSelectionPerBackEnd) {
  // A pattern text is the data pattern, the enable pattern and a 0 or 1 for the use of a clock
  // enable, joined by slashes. An empty text means that the back-end has no patterns for that
  // polarity.
  struct Case {
    int16_t family;
    uint8_t vendor;
    const char* ah;  // Pd/Pe/enable for an active-high latch, "" none
    const char* al;
    const char* selected;  // of the latches below, by output name
  } cases[] = {
      {40, 33, "110/010/0", "", "r4 r5 r6"},
      {80, 33, "110/010/0", "", "r4 r5 r6"},
      {42, 33, "", "1001/0001/1", "r6"},
      {50, 33, "1101/0101/1", "", "r6"},
      {0, 36, "110/010/0", "", "r6"},
      {0, 39, "110/010/0", "", "r2 r3 r4 r5 r6"},
      {0, 29, "110/010/0", "", "r4 r5 r6"},
  };
  // One latch for each code other than 1, all level sensitive, plus the flip-flop f. r3 and r5 are
  // active low and the rest active high, so polarity and code can both decide a selection.
  const char* latches =
      ".model t\n.inputs g d i j\n.outputs r0 r2 r3 r4 r5 r6 f\n.latch d r0 ah g 0 i\n.latch d r2 ah g 2\n"
      ".latch d r3 al g 3\n.latch d r4 ah g 4 i\n.latch d r5 al g 5 i\n.latch d r6 ah g 6 i j\n"
      ".latch d f re g 6 i j\n.end\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vendor) + "/" + std::to_string(c.family));
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(c.family, c.vendor));
    rk::Read r = read_flat(latches);
    ASSERT_EQ(r.status, 1) << r.errors;
    auto text = [](latch_lut_patterns p) {
      // A null data pattern is how a back-end says none; it must be tested before a string is
      // built from it.
      return p.data ? std::string(p.data) + "/" + p.enable + "/" + (p.clock_enable ? "1" : "0") : std::string();
    };
    std::vector<latch_record*> l = kit::latches_of(r.net());
    EXPECT_EQ(text(vendor->LatchLutPatterns(l[1])), c.ah);
    EXPECT_EQ(text(vendor->LatchLutPatterns(l[2])), c.al);
    std::vector<latch_record*> selection;
    // Codes 2 and 3 are offered as plain latches and 4 to 6 as latches with init controls. r0 with
    // code 0 and the flip-flop f are offered to neither, so they cannot turn up in a selection.
    for (latch_record* latch : l) {
      bool level = latch->kind <= LATCH_ACTIVE_LOW;
      if (level && latch->initial_value >= 2 && latch->initial_value <= 3) vendor->SelectPlainLatch(latch, selection);
      if (level && latch->initial_value >= 4 && latch->initial_value <= 6) vendor->SelectAsyncLatch(latch, selection);
    }
    // Only the text shown when the comparison of ports fails.
    std::string names;
    for (latch_record* latch : selection) names += (names.empty() ? "" : " ") + std::string(latch->output->name);
    // The latch outputs carry their port names as latch signal names only
    // in the listing; compare by the ports they drive.
    std::string ports;
    for (latch_record* latch : selection)
      for (const fanout_entry& f : kit::fanouts_of(latch->output))
        ports += (ports.empty() ? "" : " ") + std::string(f.fanout->name);
    EXPECT_EQ(ports, c.selected) << names;
    // This agrees with the selection above: the back-end with code 39 is the one that picks r2 and
    // r3, the latches without init controls.
    EXPECT_EQ(vendor->EmulatesPlainLatches(), c.vendor == 39);
  }
}

// The latch of the text built from gates by a back-end: the new nodes and
// their fanin counts, in network order.
std::vector<int> built_fanins(const std::string& text, int16_t family, uint8_t code, std::string* failure) {
  // Also returns a value, so a failed read is recorded and the run goes on. The difference between
  // the netlists goes out through failure, because the return value holds the fanin counts.
  rk::Read r = read_flat(text);
  EXPECT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  int nodes = list_length(r.net()->nodes);
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(family, code));
  Edif_Latch_To_Gates(r.net(), vendor.get(), 400);
  EXPECT_EQ(network_count_latches(r.net()), 0);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
  std::vector<int> fanins;
  std::vector<node_record*> all = kit::nodes_of(r.net()->nodes);
  // Deleting the latch terminals moves the new nodes forward in the list, so the scan starts eight
  // places before the old count. For an old count of 6 the maximum gives 0 instead of -2, which as
  // an unsigned index would skip the whole list.
  for (std::size_t i = std::size_t(std::max(0, nodes - 8)); i < all.size(); ++i)
    if (all[i]->type == NODE_INTERNAL && node_function(all[i]) > NODE_FUNC_CONSTANT_1) fanins.push_back(all[i]->fanin_count);
  seq::Netlist after = seq::from_network(r.net());
  // For this code both netlists are compared with their controls active low, the same setting on
  // both sides.
  if (code == 36) {
    seq::set_async_level(before, true);
    seq::set_async_level(after, true);
  }
  *failure = seq::compare(before, after);
  return fanins;
}

TEST(EdifLatchGates, TheGateStructures) {
  std::string failure;
  // Q and c of three inputs, d and e of three (the base patterns).
  std::vector<int> base = built_fanins(".model t\n.inputs g d i j\n.outputs q\n.latch d q ah g 6 i j\n.end\n", 40, 33,
                                       &failure);
  // Sorted so that the test fixes the sizes of the gates and not the order in which they are made.
  std::sort(base.begin(), base.end());
  EXPECT_EQ(base, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(failure, "");
  // With the enable: d and e read four.
  std::vector<int> five = built_fanins(".model t\n.inputs g d i j e\n.outputs q\n.latch d q ah g 6 i j e\n.end\n", 50,
                                       33, &failure);
  std::sort(five.begin(), five.end());
  EXPECT_EQ(five, (std::vector<int>{3, 3, 4, 4}));
  EXPECT_EQ(failure, "");
  // The plain form: Q, c, d and e of two inputs.
  std::vector<int> plain = built_fanins(".model t\n.inputs g d\n.outputs q\n.latch d q ah g 2\n.end\n", 0, 39, &failure);
  EXPECT_EQ(plain, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(failure, "");
  // Motorola: nine more nodes, none of more than two inputs.
  rk::Read r = read_flat(".model t\n.inputs g d i j\n.outputs q\n.latch d q ah g 6 i j\n.end\n");
  int nodes = list_length(r.net()->nodes);
  std::unique_ptr<ewBaseVendor> motorola(CreateVendor(0, 36));
  Edif_Latch_To_Gates(r.net(), motorola.get(), 290);
  // The latch's data and gate terminals and its two init terminals (one
  // each) go; four nodes c, d, e and Q's new function stay, with nine more.
  int added = 0;
  // The text has no .names line, so each gate counted here comes from the build. Q's node was
  // there before and only gets a function, which is why 13 gates are counted while the node list
  // grows by 8: 3 + 9 - 4.
  for (node_record* n : kit::nodes_of(r.net()->nodes))
    if (n->type == NODE_INTERNAL && node_function(n) > NODE_FUNC_CONSTANT_1) {
      EXPECT_LE(n->fanin_count, 2);
      ++added;
    }
  EXPECT_EQ(added, 4 + 9);
  EXPECT_EQ(list_length(r.net()->nodes), nodes - 4 + 3 + 9) << "four terminals go, c d e and nine gates come";
  std::vector<int> motorola_fanins = built_fanins(
      ".model t\n.inputs g d i j e\n.outputs q\n.latch d q ah g 6 i j e\n.end\n", 0, 36, &failure);
  EXPECT_EQ(failure, "") << "the enable goes into the gate";
}

TEST(EdifLatchGates, AnAlreadyDrivenEnableOfOneIsNoEnable) {
  rk::Read r = read_flat(".model t\n.inputs g d i j\n.outputs q\n.names one\n1\n.latch d q ah g 6 i j one\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  seq::Netlist before = seq::from_network(r.net());
  // The patterns of this back-end make no use of a clock enable, so a constant enable of 1 has to
  // be dropped rather than wired in.
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(40, 33));
  auto* object = new TLogicNetwork(r.net());
  object->EdifLatchToGates(vendor.get(), 290);
  object->SetNetwork(nullptr);
  object->Release();
  EXPECT_EQ(network_count_latches(r.net()), 0);
  EXPECT_EQ(kit::check_invariants(r.net()), "");
  EXPECT_EQ(seq::compare(before, seq::from_network(r.net())), "");
  // No gate reads the enable terminal's constant: it went with the latch.
  for (node_record* n : kit::nodes_of(r.net()->outputs)) EXPECT_TRUE(network_is_true_po(r.net(), n)) << n->name;
}

// ---- Global set/reset ----

// The hierarchy as the preparation sees it: every signal that enters an
// instance goes through a primary output of its own (the instance pin), as
// the inputs of black boxes do after a flattening read; then the models'
// instance-pin tables.
void instance_inputs_through_outputs(Ph_network_t* design) {
  // A model lists the instances made of it, not those inside it. The signals of an instance live
  // in the network of its parent, which is therefore looked up by name, and new outputs are added
  // there.
  for (blif_model* model : blif_models_in(design->models))
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      blif_model* parent = nullptr;
      hash_table_lookup(design->models, instance->parent_name, &parent);
      network_record* network = parent->network->GetNetwork();
      for (int i = 0; i < array_count(instance->actuals); ++i) {
        node_record* actual = array_get<node_record*>(instance->actuals, i);
        // An internal node without a function is taken as driven from outside the logic, here by
        // the instance, so it is no input to wrap.
        bool instance_output = actual->type == NODE_INTERNAL && !actual->function;
        if (actual->type == NODE_PRIMARY_OUTPUT || instance_output) continue;
        // Stored at the same index, which keeps the actuals in step with the formals. g enters u2
        // on two formals and gets two separate outputs, so one of them can be cleared later while
        // the other stays.
        array_store(instance->actuals, i, network_add_unnamed_output(network, actual));
      }
    }
  // Comes last because the tables must hold the outputs just made and not the signals they
  // replaced.
  cells::enter_instance_pins(design);
}

// g reaches a flip-flop of the top level directly, two more inside sub through the formal r, and
// two pins of a box that has no model text. Code 4 on two of the flip-flops and code 5 on the
// third give the reset and the set case.
const char* const kHierarchy = R"(.model top
.inputs d c g
.outputs q1 q2 q3
.subckt sub u1 d=d c=c r=g q=q1
.subckt box u2 async_ctrl=g other=g y=q3
.latch d q2 re c 4 g
.end
.model sub
.inputs d c r
.outputs q
.latch d t re c 4 r
.latch t q fe c 5 r
.end
)";

struct Detached {
  // The pointers below lead into the design held here and are valid just as long as it is.
  rk::Read read;
  blif_model* top = nullptr;
  blif_model* sub = nullptr;
  blif_instance* u1 = nullptr;
  blif_instance* u2 = nullptr;
  explicit Detached(int mode, const char* text = kHierarchy) : read(read_models(text)) {
    EXPECT_EQ(read.status, 1) << read.errors;
    // The pins must be in place before the detach, which follows g into the instances through
    // them.
    instance_inputs_through_outputs(read.design);
    hash_table_lookup(read.design->models, "top", &top);
    hash_table_lookup(read.design->models, "sub", &sub);
    blif_model* box = nullptr;
    hash_table_lookup(read.design->models, "box", &box);
    // u1 is made of sub, so it is found in the list of sub and not in that of top; u2 is found
    // through box in the same way.
    u1 = list_to_vector<blif_instance*>(sub->instances).front();
    u2 = list_to_vector<blif_instance*>(box->instances).front();
    network_record* network = top->network->GetNetwork();
    edif_detach_gsr(network, read.design, network_node_by_name(network, "g"), mode);
  }
  network_record* top_net() const { return top->network->GetNetwork(); }
  network_record* sub_net() const { return sub->network->GetNetwork(); }
  // Null comes back both when the formal is not listed and when its actual was cleared. The checks
  // for a connection that is gone thus hold in either case.
  node_record* actual(blif_instance* instance, const char* formal) const {
    for (int i = 0; i < array_count(instance->formals); ++i)
      if (std::strcmp(array_get<char*>(instance->formals, i), formal) == 0)
        return array_get<node_record*>(instance->actuals, i);
    return nullptr;
  }
};

// An empty text stands for no attribute list as well as for a list without INIT; the null test in
// the loop condition keeps array_count from a null list.
std::string init_property(latch_record* latch) {
  auto* attributes = static_cast<dyn_array*>(latch->attributes);
  for (int i = 0; attributes && i < array_count(attributes); ++i) {
    auto* a = array_get<blif_attribute*>(attributes, i);
    if (std::strcmp(a->name, "INIT") == 0) return a->value;
  }
  return "";
}

TEST(EdifGsr, TheModesOnTheFlipFlopsOfEveryLevel) {
  // The modes differ in what they leave on the flip-flop. Mode 0 removes the init and leaves code
  // 2, mode 1 adds an INIT attribute of R for a reset or S for a set, and mode 2 records the same
  // difference in the codes 8 and 9.
  struct Case {
    int mode;
    int reset_code, set_code;
    const char* reset_init;
    const char* set_init;
  } cases[] = {{0, 2, 2, "", ""}, {1, 2, 2, "R", "S"}, {2, 8, 9, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Detached d(c.mode);
    std::vector<latch_record*> inner = kit::latches_of(d.sub_net());
    latch_record* outer = kit::latches_of(d.top_net()).front();
    EXPECT_EQ(inner[0]->initial_value, c.reset_code);
    EXPECT_EQ(inner[1]->initial_value, c.set_code);
    EXPECT_EQ(outer->initial_value, c.reset_code);
    EXPECT_EQ(init_property(inner[0]), c.reset_init);
    EXPECT_EQ(init_property(inner[1]), c.set_init);
    EXPECT_EQ(init_property(outer), c.reset_init);
    for (latch_record* latch : {inner[0], inner[1], outer}) EXPECT_EQ(latch->init, nullptr);
    // Inside, the formal r drives nothing now: the connection of u1 goes.
    EXPECT_EQ(node_num_fanout(network_node_by_name(d.sub_net(), "r")), 0);
    EXPECT_EQ(d.actual(d.u1, "r"), nullptr);
    EXPECT_NE(d.actual(d.u1, "d"), nullptr);
    // The black box: async_ctrl cleared, any other formal kept.
    EXPECT_EQ(d.actual(d.u2, "async_ctrl"), nullptr);
    EXPECT_NE(d.actual(d.u2, "other"), nullptr);
    EXPECT_EQ(driver_of(d.actual(d.u2, "other")), node(d.top_net(), "g"));
    // What is left of g: the box's other pin.
    EXPECT_EQ(node_num_fanout(node(d.top_net(), "g")), 1);
    EXPECT_EQ(kit::check_invariants(d.top_net()), "");
    EXPECT_EQ(kit::check_invariants(d.sub_net()), "");
  }
}

TEST(EdifGsr, AnInitTerminalThatALatchStillUsesStays) {
  rk::Read r = read_flat(".model t\n.inputs d c g\n.outputs q r\n.latch d q re c 4 g\n.latch d r ah c 4 g\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  std::vector<latch_record*> l = kit::latches_of(r.net());
  node_record* terminal = l[0]->init;
  auto* object = new TLogicNetwork(r.net());
  // The call releases the flip-flops on the terminal but not level latches, and returns the
  // terminal only once no latch uses it. Null tells the caller that it must stay.
  EXPECT_EQ(object->DetachLatchInit(terminal, 0), nullptr) << "the level latch still uses it";
  EXPECT_EQ(l[0]->initial_value, 2);
  EXPECT_EQ(l[1]->init, terminal);
  // Takes the level latch off the terminal by hand, so that the second call finds no user.
  l[1]->init = nullptr;
  l[1]->initial_value = 2;
  EXPECT_EQ(object->DetachLatchInit(terminal, 0), terminal) << "now nothing uses it";
  object->SetNetwork(nullptr);
  object->Release();
  edif_detach_gsr(r.net(), nullptr, nullptr, 1);  // no net: nothing
  EXPECT_EQ(network_count_latches(r.net()), 2);
}

// ---- Clock tracing ----

const char* const kClocks = R"(.model top
.inputs c1 c2 c3 d r
.outputs q1 q2 q3 q4 q5 q6 y z
.latch d q1 re c1 2
.names c2 nc2
0 1
.latch d q2 re nc2 2
.subckt sub u1 clk=c1 d=d q=q3
.names c3 d y
11 1
.latch d q4 re c3 2
.attrib bus_width 2 8
.macro counter u3 clock=c2 enable=d
.latch d q5 re c1 4 r
.names r nr
0 1
.latch d q6 re c1 4 nr
.names q3 z
1 1
.end
.model sub
.inputs clk d
.outputs q
.latch d t re clk 2
.latch t q fe clk 2
.end
)";

// c1 clocks flip-flops in top and, through u1, both of sub; c2 arrives through an inverter and at
// the macro; c3 is a clock and a logic input at once. r is the init of q5 directly and of q6
// through an inverter.
struct Clocks {
  rk::Read read = read_models(kClocks);
  blif_model* top = nullptr;
  blif_model* sub = nullptr;
  Clocks() {
    EXPECT_EQ(read.status, 1) << read.errors;
    // The tracing enters instances through their pins, so these have to exist before any count.
    instance_inputs_through_outputs(read.design);
    hash_table_lookup(read.design->models, "top", &top);
    hash_table_lookup(read.design->models, "sub", &sub);
  }
  network_record* top_net() const { return top->network->GetNetwork(); }
  // The uses of every model's latches: controls in clock mode, inits of
  // codes 4 and up otherwise.
  clock_use_counts counts(bool clock_mode, int32_t weight = 1) const {
    clock_use_counts counts;
    // Each latch is counted within its own model. The step from an actual down to a formal is left
    // to edif_clock_fanout_count, which needs the counts of both models for it.
    for (blif_model* model : {top, sub})
      for (latch_record* latch : kit::latches_of(model->network->GetNetwork())) {
        if (clock_mode) edif_count_clock_use(model, latch->control, weight, true, counts);
        if (!clock_mode && latch->initial_value >= 4) edif_count_clock_use(model, latch->init, weight, false, counts);
      }
    return counts;
  }
  // A result of -1 means that the net cannot be followed as a clock, while 0 means that it was
  // followed and nothing was counted.
  int32_t count(const char* input, bool clock_mode, bool through_inverter) const {
    return edif_clock_fanout_count(read.design, top, node(top_net(), input), clock_mode, through_inverter,
                                   counts(clock_mode));
  }
};

TEST(EdifClockTracing, CountsThroughTheHierarchy) {
  Clocks c;
  // The weight is added once per latch, so with 3 the three flip-flops on c1 give 9. Any multiple
  // of 3 here is a number of latches.
  clock_use_counts counts = c.counts(true, 3);
  EXPECT_EQ(counts[node(c.top_net(), "c1")], 3 * 3) << "q1, q5, q6";
  EXPECT_EQ(counts[node(c.top_net(), "c2")], 3) << "through the inverter";
  EXPECT_EQ(counts.count(node(c.top_net(), "c3")), 0u) << "c3 also feeds logic";
  node_record* inner_clock = node(c.sub->network->GetNetwork(), "clk");
  // The formal clk keeps its own count, for the rising and the falling flip-flop together. It is
  // not added to c1 here; the count below joins them, 3 + 2 at weight 1.
  EXPECT_EQ(counts[inner_clock], 2 * 3);
  // c1: its own three and the two inside u1.
  EXPECT_EQ(c.count("c1", true, true), 5);
  // c2: one through the inverter, and the counter's bus width behind the
  // macro's clock.
  EXPECT_EQ(c.count("c2", true, true), 1 + 8);
  EXPECT_EQ(c.count("c2", true, false), -1) << "no tracing through an inverter";
  EXPECT_EQ(c.count("c3", true, true), -1) << "logic on the clock";
  // d feeds latch data, a gate and enables, but no clock.
  EXPECT_EQ(c.count("d", true, true), -1);
  // Inits: r counts for q5; through its inverter it does not (q6).
  clock_use_counts inits = c.counts(false);
  // Clocks are followed back through an inverter, inits are not: q6 adds nothing to r, and nr gets
  // no entry either.
  EXPECT_EQ(inits[node(c.top_net(), "r")], 1);
  EXPECT_EQ(inits.count(node(c.top_net(), "nr")), 0u);
  EXPECT_EQ(c.count("r", false, true), 1);
  EXPECT_EQ(c.count("c2", false, true), 0) << "no bus width outside clock mode";
}

TEST(EdifClockTracing, AnInstanceOutputIsNoClockInput) {
  // The clock k is the output of the instance u1, so tracing back from the control ends at a pin
  // and not at an input of the model.
  rk::Read r = read_flat(".model t\n.inputs d\n.outputs q\n.subckt osc u1 o=+k\n.latch d q re k 2\n.end\n");
  ASSERT_EQ(r.status, 1) << r.errors;
  cells::enter_instance_pins(r.design);
  blif_model* top = rewrites::top_model(r.design);
  clock_use_counts counts;
  edif_count_clock_use(top, kit::latches_of(r.net()).front()->control, 1, true, counts);
  EXPECT_TRUE(counts.empty());
  rk::Read unused = read_flat(".model t\n.inputs d k\n.outputs q\n.latch d q re d 2\n.end\n");
  // No counts are passed because nothing reads k; the answer has to be 0 and not the -1 of a net
  // that cannot be followed.
  EXPECT_EQ(edif_clock_fanout_count(unused.design, rewrites::top_model(unused.design), node(unused.net(), "k"), true,
                                    true, {}),
            0)
      << "an input without fanout";
}

TEST(EdifClockTracing, MarkedNetsReachIntoTheModelsTheyFeed) {
  Clocks c;
  node_record* c1 = node(c.top_net(), "c1");
  // The mark passes from the actual to the formal of sub, a node of another network. c2 is not
  // reached from c1 and has to stay unmarked until its own call.
  edif_mark_clock_nets(c.read.design, c.top, c1);
  EXPECT_TRUE(edif_is_clock_buffered(c1));
  EXPECT_TRUE(edif_is_clock_buffered(node(c.sub->network->GetNetwork(), "clk")));
  EXPECT_FALSE(edif_is_clock_buffered(node(c.top_net(), "c2")));
  node_record* c2 = node(c.top_net(), "c2");
  edif_mark_clock_nets(c.read.design, c.top, c2);
  EXPECT_TRUE(edif_is_clock_buffered(node(c.top_net(), "nc2"))) << "the inverter it feeds";
  // The reset takes no network, so the marks are shared state that outlives a single design. One
  // call drops the marks of both passes while the nodes stay in place.
  edif_lib_reset_globals();
  EXPECT_FALSE(edif_is_clock_buffered(c1));
  EXPECT_FALSE(edif_is_clock_buffered(node(c.top_net(), "nc2")));
}

}  // namespace
