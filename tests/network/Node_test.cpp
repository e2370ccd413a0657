// Nodes: ids, clones, daemons and fanout bookkeeping.
#include <gtest/gtest.h>

#include "network/Names_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network_kit.h"

namespace {

// Checks node records through their fanin arrays and fanout lists, mostly on a small network whose
// node n reads input a twice. The tests change nodes through the node calls and then compare
// fanout lists as pairs of name and position, in list order, so a repeated fanin stays visible.
// Messages are caught by a SinkCapture and compared as whole lists, which makes the order of the
// calls part of the expectation. Daemon callbacks share one global log, so that test clears the
// log first and unregisters its callbacks before it ends.
std::vector<std::pair<std::string, int>> fanout_pairs(const node_record* node) {
  std::vector<std::pair<std::string, int>> pairs;
  for (auto& e : kit::fanouts_of(node)) pairs.push_back({e.fanout->name, e.position});
  return pairs;
}

using Pairs = std::vector<std::pair<std::string, int>>;

// Network with inputs a, b, c and node n = f(a, b, a), as the kit builds it.
struct Aba : ::testing::Test {
  // The row 111 has one column per fanin position, so n has three fanins although only a and b are
  // distinct. n is taken from the output's fanin because a primary output is a node of its own
  // that points at its driver.
  void SetUp() override {
    net = kit::read_blif(".model m\n.inputs a b c\n.outputs n\n.names a b a n\n111 1\n.end\n");
    a = network_node_by_name(net, "a");
    b = network_node_by_name(net, "b");
    c = network_node_by_name(net, "c");
    n = network_po_at(net, 0)->fanin[0];
  }
  void TearDown() override { network_free(net); }
  network_record* net;
  node_record *a, *b, *c, *n;
};

TEST(Node, NewNodesTakeConsecutiveIdsAndStartUnassigned) {
  node_record* x = node_new();
  node_record* y = node_new();
  // The ids are consecutive only because no other node is made between the two calls.
  EXPECT_EQ(y->id, x->id + 1);
  EXPECT_EQ(x->type, NODE_UNASSIGNED);
  EXPECT_EQ(x->name, nullptr);
  EXPECT_EQ(list_length(x->fanouts), 0);
  node_free(x);
  node_free(y);
  node_free(nullptr);
}

TEST_F(Aba, RepeatedFaninLinksHigherPositionFirst) {
  std::string unused = n->name;
  EXPECT_EQ(fanout_pairs(a), (Pairs{{unused, 2}, {unused, 0}}));
  EXPECT_EQ(fanout_pairs(b), (Pairs{{unused, 1}}));
  EXPECT_EQ(kit::check_invariants(net), "");
}

// a stands at positions 0 and 2 of n. The patch moves position 0 to c and leaves 2 alone, and the
// fanout lists of a and c must follow.
TEST_F(Aba, PatchChangesFirstPositionOnly) {
  std::string name = n->name;
  EXPECT_EQ(node_patch_fanin(n, a, c), 1);
  EXPECT_EQ(n->fanin[0], c);
  EXPECT_EQ(n->fanin[2], a);
  EXPECT_EQ(fanout_pairs(a), (Pairs{{name, 2}}));
  EXPECT_EQ(fanout_pairs(c), (Pairs{{name, 0}}));
  EXPECT_EQ(n->flags & NODE_DUPLICATE_FREE, 0);
  EXPECT_EQ(node_patch_fanin(n, b, b), 1);  // relinked at the end of b's list
  // The output node is not a fanin of n, so nothing is replaced and the result is 0.
  EXPECT_EQ(node_patch_fanin(n, network_po_at(net, 0), c), 0);
  EXPECT_EQ(kit::check_invariants(net), "");
}

TEST_F(Aba, FaninAndFanoutAccessorsCheckTheirIndices) {
  kit::SinkCapture sink;
  EXPECT_EQ(node_find_fanin(n, c), -1);
  EXPECT_EQ(node_find_fanin(n, a), 0);
  EXPECT_EQ(node_get_fanin(n, 1), b);
  EXPECT_EQ(node_get_fanin(n, -1), nullptr);
  // n has three fanins, so 3 is the first index past the end.
  EXPECT_EQ(node_get_fanin(n, 3), nullptr);
  EXPECT_EQ(node_num_fanout(a), 2);
  EXPECT_EQ(node_get_fanout(a, 1), n);
  EXPECT_EQ(node_get_fanout(a, 2), nullptr);
  node_record* loose = node_new();
  EXPECT_EQ(node_num_fanout(loose), 0);
  EXPECT_EQ(foreach_fanout(loose), nullptr);
  EXPECT_EQ(foreach_fanout_next(nullptr, nullptr), nullptr);
  node_free(loose);
  // A fanin that is not found and a null generator add no line here; the bad indices and the
  // queries on a node without a network do.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"node_get_fanin: bad fanin index", "node_get_fanin: bad fanin index",
                                                  "node_get_fanout: bad fanout index",
                                                  "node_num_fanout: node is not in a network, fanout undefined",
                                                  "foreach_fanout: node is not in a network, fanout undefined"}));
}

TEST_F(Aba, FanoutGeneratorGivesNodesAndPositions) {
  list_generator* gen = foreach_fanout(a);
  int position = -1;
  // n comes back twice because the list holds one entry per fanin position, not one per reader.
  EXPECT_EQ(foreach_fanout_next(gen, &position), n);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(foreach_fanout_next(gen, &position), n);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(foreach_fanout_next(gen, &position), nullptr);  // frees the generator
}

TEST_F(Aba, CloneHasNewIdSameFaninsAndNoFanouts) {
  node_record* copy = node_clone(n);
  EXPECT_NE(copy->id, n->id);
  EXPECT_STREQ(copy->name, n->name);
  // Equal text at a different address shows that the copy has its own string, so freeing the copy
  // leaves n intact. The fanin array and the function are checked in the same way.
  EXPECT_NE(copy->name, n->name);
  ASSERT_EQ(copy->fanin_count, 3);
  EXPECT_NE(copy->fanin, n->fanin);
  EXPECT_EQ(copy->fanin[2], a);
  EXPECT_EQ(copy->network, nullptr);
  EXPECT_EQ(copy->fanout_handles, nullptr);
  EXPECT_EQ(list_length(copy->fanouts), 0);
  ASSERT_NE(copy->function, nullptr);
  EXPECT_NE(copy->function, n->function);
  EXPECT_EQ(node_num_cube(copy), 1);
  node_free(copy);
  EXPECT_EQ(node_clone(nullptr), nullptr);
}

TEST_F(Aba, FaninAndFanoutWalks) {
  std::vector<std::pair<node_record*, int>> seen;
  fanin_walk* fanins = fanin_loop_start(n);
  node_record* node = nullptr;
  int position = -1;
  while (fanin_loop_next(fanins, &node, &position)) seen.push_back({node, position});
  EXPECT_EQ(seen, (std::vector<std::pair<node_record*, int>>{{a, 0}, {b, 1}, {a, 2}}));
  // Without this the fanout entries would be appended to the fanin entries.
  seen.clear();
  fanout_walk* fanouts = fanout_loop_start(a);
  while (fanout_loop_next(fanouts, &node, &position)) seen.push_back({node, position});
  EXPECT_EQ(seen, (std::vector<std::pair<node_record*, int>>{{n, 2}, {n, 0}}));
}

TEST_F(Aba, WalksStopWhenTheNodeChanges) {
  kit::SinkCapture sink;
  node_record* node = nullptr;
  fanin_walk* fanins = fanin_loop_start(n);
  ASSERT_TRUE(fanin_loop_next(fanins, &node));
  auto** replacement = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
  replacement[0] = c;
  // A fanin takes two bits in a cube, so a cover over one fanin is two bits wide. Value 2 is the
  // plain literal, which makes the new function n = c.
  sf_family* cover = sf_alloc(1, 2);
  word_set cube = set_alloc_empty(2);
  cube_set_input_value(cube, 0, 2);
  sf_push_set(cover, cube);
  set_release(cube);
  // The array and the cover pass to the node and are not released here; the cube was released once
  // it had been pushed.
  node_put_function(n, replacement, 1, cover);
  EXPECT_FALSE(fanin_loop_next(fanins, &node));
  fanout_walk* fanouts = fanout_loop_start(c);
  ASSERT_TRUE(fanout_loop_next(fanouts, &node));
  node_patch_fanin(n, c, b);  // c loses the entry the walk stands at
  EXPECT_FALSE(fanout_loop_next(fanouts, &node));
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"foreach_fanin: node changed during generation",
                                                  "foreach_fanout: node changed during generation"}));
  EXPECT_EQ(kit::check_invariants(net), "");
}

// The callbacks are plain functions without a context argument, so they can report only through a
// global.
std::vector<std::string> daemon_log;
void log_alloc(node_record*, node_record*) { daemon_log.push_back("alloc"); }
void log_alloc2(node_record*, node_record*) { daemon_log.push_back("alloc2"); }
// Writes the name and the cube count, with "-" and -1 for missing parts; the constant 1 named k
// gives "free k 1".
void log_free(node_record* node, node_record*) {
  // The node is whole while its freeing daemons run.
  daemon_log.push_back(std::string("free ") + (node->name ? node->name : "-") + " " +
                       std::to_string(node->function ? node->function->count : -1));
}
void log_changed(node_record*, node_record*) { daemon_log.push_back("changed"); }
// "dup?" marks a call whose two nodes are the same or differ in fanin count, so a wrong argument
// shows up in the log.
void log_dup(node_record* old_node, node_record* copy) {
  daemon_log.push_back(old_node != copy && copy->fanin_count == old_node->fanin_count ? "dup" : "dup?");
}

TEST(Node, DaemonsRunNewestFirstAndSeeWholeNodes) {
  daemon_log.clear();
  kit::SinkCapture sink;
  node_register_daemon(NODE_DAEMON_ALLOC, log_alloc);
  node_register_daemon(NODE_DAEMON_ALLOC, log_alloc2);
  node_register_daemon(NODE_DAEMON_FREE, log_free);
  node_register_daemon(NODE_DAEMON_FUNCTION_CHANGED, log_changed);
  node_register_daemon(NODE_DAEMON_DUPLICATE, log_dup);
  // Types 4 and -1 are refused with a message. log_alloc is not registered again, so "alloc"
  // appears once per new node.
  node_register_daemon(4, log_alloc);
  node_register_daemon(-1, log_alloc);
  EXPECT_EQ(sink.lines, (std::vector<std::string>(2, "node_register_daemon: bad daemon type")));
  node_record* one = node_constant(1);
  one->name = save_string("k");
  node_invalidate_function(one);
  node_record* copy = node_clone(one);
  node_free(copy);
  node_free(one);
  // After this the node made and freed on the next line must log nothing. Callbacks left
  // registered would go on writing to the log in later tests.
  node_free_daemons();
  node_free(node_new());
  // The constant gives alloc2 and alloc, the invalidation gives changed, and the clone gives
  // alloc2, alloc and dup. Both frees print k because the clone carries the name too.
  EXPECT_EQ(daemon_log, (std::vector<std::string>{"alloc2", "alloc", "changed", "alloc2", "alloc", "dup", "free k 1",
                                                  "free k 1"}));
}

TEST(Node, InvalidateDropsCachedCoversAndCleanFlags) {
  node_record* one = node_constant(1);
  one->off_set = sf_alloc(1, 0);
  one->second_cover = sf_alloc(1, 0);
  one->flags |= NODE_FANIN_CHANGED | NODE_FLAG_UNUSED3;
  node_invalidate_function(one);
  EXPECT_EQ(one->off_set, nullptr);
  EXPECT_EQ(one->second_cover, nullptr);
  // The constant starts with its own clean flags; these and NODE_FLAG_UNUSED3 are cleared, while
  // the record of a changed fanin survives.
  EXPECT_EQ(one->flags, NODE_FANIN_CHANGED);
  EXPECT_NE(one->function, nullptr);
  node_free(one);
}

TEST(Node, GateLibraryIsAbsent) {
  node_record* x = node_new();
  EXPECT_EQ(node_library_gate(x), nullptr);
  // A missing gate gives empty text rather than null, so the result can be used as a string
  // directly.
  EXPECT_STREQ(library_gate_name(nullptr), "");
  EXPECT_STREQ(library_gate_pin_name(nullptr, 0), "");
  EXPECT_EQ(library_gate_clock_pin(nullptr), -1);
  node_set_bdd_slot(x, x);
  EXPECT_EQ(x->bdd_slot, x);
  node_free(x);
}

}  // namespace
