// Latches: creation in both cases, the latch table, terminal classes,
// control outputs, removal and copies.
#include <gtest/gtest.h>

#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

node_record* by(network_record* net, const char* name) { return network_node_by_name(net, name); }

// Latch table as (node name, latch output name or "-") in insertion order.
std::vector<std::pair<std::string, std::string>> table_of(network_record* net) {
  // Collects one row for each table entry. A null value stands for a node entered without a latch
  // record and becomes "-", so the rows compare as plain text without a null latch being read.
  std::vector<std::pair<std::string, std::string>> rows;
  hash_generator* gen = hash_gen_start(net->latch_table);
  void *key = nullptr, *value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    auto* latch = static_cast<latch_record*>(value);
    rows.push_back({static_cast<node_record*>(key)->name, latch ? latch->output->name : "-"});
  }
  hash_gen_free(gen);
  return rows;
}

// A two-input and feeds n, and y is a buffer over n. Looking up "y" yields the primary output
// node; its fanin[0] is that buffer, whose own fanin[0] is the and gate. The tests below walk that
// path.
const char* kCombinational =
    ".model s\n.inputs a b\n.outputs y\n.names a b n\n11 1\n.names n y\n1 1\n.end\n";

TEST(Latch, FreshRecordDefaults) {
  latch_record* latch = latch_alloc();
  EXPECT_EQ(latch_initial_value(latch), LATCH_INIT_UNDEFINED);
  EXPECT_EQ(latch_present_value(latch), LATCH_INIT_UNDEFINED);
  EXPECT_EQ(latch_synch_type(latch), LATCH_UNKNOWN);
  EXPECT_EQ(latch_get_control(latch), nullptr);
  latch_put_source_file(latch, "top.vhd");
  // Passing nil must not erase the name set just before, which is why the check below still
  // expects "top.vhd".
  latch_put_source_file(latch, nullptr);
  latch_put_signal_name(latch, "q");
  latch_put_source_line(latch, 12);
  latch_put_clatch(latch, 1);
  latch_put_present_value(latch, 1);
  latch_put_library_gate(latch, latch);
  EXPECT_STREQ(latch_source_file(latch), "top.vhd");
  EXPECT_STREQ(latch_signal_name(latch), "q");
  EXPECT_EQ(latch_source_line(latch), 12);
  EXPECT_EQ(latch_is_clatch(latch), 1);
  EXPECT_EQ(latch_present_value(latch), 1);
  EXPECT_EQ(latch_library_gate(latch), latch);
  latch_free(latch);
}

TEST(Latch, BetweenAnOutputAndAnInput) {
  network_record* net = kit::read_blif(kCombinational);
  node_record* y = by(net, "y");
  node_record* q = node_new();
  network_make_primary_input(net, q);
  network_change_name(net, q, save_string("q"));
  latch_record* latch = nullptr;
  network_create_latch(net, &latch, y, q);
  ASSERT_NE(latch, nullptr);
  EXPECT_EQ(latch_get_input(latch), y);
  EXPECT_EQ(latch_get_output(latch), q);
  // One latch takes two entries, first its input terminal and then its output terminal, and both
  // map to the same record. latch_end works from either side: y gives q and q gives y.
  EXPECT_EQ(table_of(net), (std::vector<std::pair<std::string, std::string>>{{"y", "q"}, {"q", "q"}}));
  EXPECT_EQ(latch_end(y), q);
  EXPECT_EQ(latch_end(q), y);
  EXPECT_EQ(latch_from_node(y), latch);
  EXPECT_FALSE(network_is_true_po(net, y));
  EXPECT_FALSE(network_is_true_pi(net, q));
  EXPECT_TRUE(network_is_true_pi(net, by(net, "a")));
  EXPECT_EQ(latch_end(by(net, "a")), nullptr);
  // The same pair again gives the same latch and changes nothing.
  latch_record* again = nullptr;
  network_create_latch(net, &again, y, q);
  EXPECT_EQ(again, latch);
  EXPECT_EQ(network_count_latches(net), 1);
  // Another input for the same output is refused.
  node_record* other = node_new();
  network_make_primary_input(net, other);
  kit::SinkCapture sink;
  // other is a fitting input node, so the refusal comes from y, which already belongs to a latch.
  // The out pointer stays nil and y keeps its first latch.
  latch_record* refused = nullptr;
  network_create_latch(net, &refused, y, other);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(latch_from_node(y), latch);
  EXPECT_EQ(sink.lines, (Names{"network_create_latch: input node is already part of a latch"}));
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

// Here the pair is two internal nodes of which the second reads the first. The call makes a new
// primary output fed by n and a new primary input that takes n's place as fanin of the buffer, so
// the path from n to the buffer is cut at the latch.
TEST(Latch, BetweenANodeAndItsFanoutSplitsTheConnection) {
  network_record* net = kit::read_blif(kCombinational);
  node_record* y_driver = by(net, "y")->fanin[0];
  node_record* n = y_driver->fanin[0];
  std::string n_name = n->name;
  latch_record* latch = nullptr;
  network_create_latch(net, &latch, n, y_driver);
  ASSERT_NE(latch, nullptr);
  EXPECT_EQ(latch->input->type, NODE_PRIMARY_OUTPUT);
  EXPECT_EQ(latch->input->fanin[0], n);
  EXPECT_EQ(latch->output->type, NODE_PRIMARY_INPUT);
  EXPECT_EQ(y_driver->fanin[0], latch->output);
  EXPECT_STREQ(n->name, n_name.c_str());
  EXPECT_EQ(table_of(net).size(), 2u);
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST(Latch, RefusedPairsLeaveNoLatch) {
  network_record* net = kit::read_blif(kCombinational);
  network_record* other = kit::read_blif(kCombinational);
  kit::SinkCapture sink;
  latch_record* latch = latch_alloc();  // must come back nil
  // The refused call overwrites latch with nil without freeing the record, so this second pointer
  // is what is left to free it by.
  latch_record* keep = latch;
  network_create_latch(net, &latch, by(net, "a"), by(net, "b"));
  EXPECT_EQ(latch, nullptr);
  network_create_latch(net, &latch, by(net, "y"), by(other, "a"));
  EXPECT_EQ(latch, nullptr);
  EXPECT_EQ(sink.lines, (Names{"network_create_latch: latch cannot be added between those two node types",
                               "network_create_latch: nodes must both belong to the given network"}));
  EXPECT_EQ(network_count_latches(net), 0);
  latch_free(keep);
  network_free(net);
  network_free(other);
}

TEST(Latch, ControlOutputs) {
  // The .latch line gives d as input, q as output, rising edge, clk as control and 0 as initial
  // value. The control is a primary output node of its own, driven by clk, so it is neither a true
  // output nor a latch terminal.
  network_record* net = kit::read_blif(
      ".model c\n.inputs d clk\n.outputs\n.latch d q re clk 0\n.end\n");
  ASSERT_EQ(network_count_latches(net), 1);
  latch_record* latch = kit::latches_of(net)[0];
  node_record* control = latch_get_control(latch);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->type, NODE_PRIMARY_OUTPUT);
  EXPECT_TRUE(network_is_control_output(net, control));
  EXPECT_FALSE(network_is_true_po(net, control));
  EXPECT_FALSE(network_is_control_output(net, latch->input));
  // The lookup takes either the driving node or the control output itself. d also drives a primary
  // output, but that one is the latch input, so the answer for d is nil.
  EXPECT_EQ(network_find_control_output(net, by(net, "clk")), control);
  EXPECT_EQ(network_find_control_output(net, control), control);
  EXPECT_EQ(network_find_control_output(net, by(net, "d")), nullptr);
  EXPECT_EQ(latch_from_node(control), nullptr);
  EXPECT_EQ(latch_synch_type(latch), LATCH_RISING_EDGE);
  EXPECT_EQ(latch_initial_value(latch), 0);
  // Setting a terminal as a control keeps its latch entry.
  latch_set_init(latch, latch->output);
  EXPECT_EQ(latch_from_node(latch->output), latch);
  EXPECT_EQ(latch_get_init(latch), latch->output);
  latch_set_init2(latch, nullptr);
  latch_set_clkena(latch, nullptr);
  kit::SinkCapture sink;
  // A node that belongs to no network is turned down by each setter with a message, and the
  // control set earlier stays. The captured lines must follow the order of the six calls, the last
  // two being latch_from_node and latch_end.
  node_record* loose = node_new();
  latch_set_control(latch, loose);
  latch_set_init(latch, loose);
  latch_set_init2(latch, loose);
  latch_set_clkena(latch, loose);
  EXPECT_EQ(latch_from_node(loose), nullptr);
  EXPECT_EQ(latch_end(loose), nullptr);
  EXPECT_EQ(latch_get_control(latch), control);
  EXPECT_EQ(sink.lines, (Names{"latch_set_control:  node not part of network", "latch_set_init:  node not part of network",
                               "latch_set_init2:  node not part of network", "latch_set_clkena:  node not part of network",
                               "latch_from_node: node not part of a network", "latch_end: node not part of a network"}));
  node_free(loose);
  network_free(net);
}

TEST(Latch, RemovalTakesTheTerminalsOutOfTheTable) {
  network_record* net = kit::read_blif(
      ".model r\n.inputs d e\n.outputs\n.latch d q 1\n.latch e p 2\n.end\n");
  auto latches = kit::latches_of(net);
  ASSERT_EQ(latches.size(), 2u);
  // Removal returns 1 and drops both terminals from the table but leaves q in the network, where
  // it turns into an ordinary input. The record itself is not freed: the test still holds
  // latches[0] and frees it below.
  EXPECT_EQ(network_remove_latch(net, latches[0]), 1);
  EXPECT_EQ(network_count_latches(net), 1);
  EXPECT_EQ(latch_from_node(by(net, "q")), nullptr);
  EXPECT_TRUE(network_is_true_pi(net, by(net, "q")));
  EXPECT_EQ(table_of(net).size(), 2u);
  latch_record* foreign = latch_alloc();
  EXPECT_EQ(network_remove_latch(net, foreign), 0);
  latch_free(foreign);
  latch_free(latches[0]);
  network_free(net);
}

TEST(Latch, CloneMapsEveryLatchNode) {
  network_record* net = kit::read_blif(
      ".model k\n.inputs d clk\n.outputs y\n.names q y\n0 1\n.latch d q re clk 1\n.end\n");
  latch_record* latch = kit::latches_of(net)[0];
  latch_put_source_file(latch, "f.vhd");
  latch_put_signal_name(latch, "sig");
  // Set to a non-null value so that the nil seen in the twin shows that the clone does not carry
  // this field over.
  latch->further = latch;
  network_record* copy = network_clone(net);
  ASSERT_EQ(network_count_latches(copy), 1);
  latch_record* twin = kit::latches_of(copy)[0];
  EXPECT_EQ(twin->input, latch->input->copy);
  EXPECT_EQ(twin->output, latch->output->copy);
  EXPECT_EQ(twin->control, latch->control->copy);
  EXPECT_EQ(twin->kind, LATCH_RISING_EDGE);
  EXPECT_EQ(twin->initial_value, 1);
  EXPECT_EQ(twin->further, nullptr);
  EXPECT_STREQ(twin->signal_name, "sig");
  EXPECT_NE(twin->source_file, latch->source_file);
  EXPECT_EQ(table_of(copy), table_of(net));
  EXPECT_TRUE(network_is_control_output(copy, twin->control));
  EXPECT_EQ(kit::write_blif(copy), kit::write_blif(net));
  network_free(net);
  EXPECT_EQ(kit::check_invariants(copy), "");
  network_free(copy);
}

TEST(Latch, DeletedTerminalLeavesNoStaleEntry) {
  network_record* net = kit::read_blif(".model d\n.inputs d\n.outputs\n.latch d q 0\n.end\n");
  latch_record* latch = kit::latches_of(net)[0];
  node_record* input = latch->input;
  // Removal clears both entries, so the one inserted next is the sole entry, and a count of 0 at
  // the end shows that deleting the node took it out. The record outlives its removal, so it can
  // still be inserted here.
  network_remove_latch(net, latch);
  hash_table_insert(net->latch_table, input, latch);  // a stale entry, as an editor might leave
  network_delete_node(net, input);
  EXPECT_EQ(hash_table_count(net->latch_table), 0);
  latch_free(latch);
  network_free(net);
}

TEST(Latch, KitRoundTripWithLatches) {
  const char* text =
      ".model seq\n.inputs a clk\n.outputs y\n.names a q n\n10 1\n01 1\n.names n y\n1 1\n"
      ".latch n q re clk 0\n.latch a p 2\n.end\n";
  network_record* net = kit::read_blif(text);
  std::string written = kit::write_blif(net);
  network_record* again = kit::read_blif(written);
  EXPECT_EQ(kit::write_blif(again), written);
  EXPECT_EQ(network_count_latches(again), 2);
  kit::TruthTables t = kit::truth_tables(net);
  // For the evaluator a latch is cut open: its output becomes an extra input after the real ones,
  // and its input an extra output named "@" plus the name of the latch output. The control output
  // of clk is not in the list.
  EXPECT_EQ(t.inputs, (Names{"a", "clk", "q", "p"}));
  EXPECT_EQ(t.outputs, (Names{"y", "@q", "@p"}));
  EXPECT_EQ(kit::prove(net, again), kit::Verdict::Equal);
  network_free(net);
  network_free(again);
}

}  // namespace
