// Depth-first orders, level limits, cycles and deep chains.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "frame/DynArray.h"
#include "network/DFS_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

// Takes over the array: it is freed here, so a call can wrap the traversal directly. The names are
// copied into strings first and stay usable after network_free.
Names order_names(dyn_array* order) {
  Names names;
  for (int32_t i = 0; i < array_count(order); ++i) names.push_back(dfs_node_at(order, i)->name);
  array_free(order);
  return names;
}

node_record* by(network_record* net, const char* name) { return network_node_by_name(net, name); }

// Inputs a, b; n = a b; output o is n itself, so the driver takes a
// generated name: rename it n.
network_record* abno() {
  network_record* net = kit::read_blif(".model t\n.inputs a b\n.outputs o\n.names a b o\n11 1\n.end\n");
  // Reading makes o an output node and puts the logic in its driver, which is reached through
  // fanin[0].
  network_change_name(net, by(net, "o")->fanin[0], save_string("n"));
  return net;
}

TEST(Traversal, OrdersOfTheSmallNetwork) {
  network_record* net = abno();
  // A node is listed after its fanins: o leads to n, n to a and b, so a and b finish first and o
  // last.
  EXPECT_EQ(order_names(network_dfs(net)), (Names{"a", "b", "n", "o"}));
  // Towards the fanouts, a leads to n and n to o, so they finish as o, n, a. When b is visited n
  // is already done, and b adds just itself.
  EXPECT_EQ(order_names(network_dfs_from_input(net)), (Names{"o", "n", "a", "b"}));
  // The start node is left out of its own cone. 1 << 30 is far beyond any depth here and so acts
  // as no limit.
  EXPECT_EQ(order_names(network_tfi(by(net, "o"), 1 << 30)), (Names{"a", "b", "n"}));
  EXPECT_EQ(order_names(network_tfo(by(net, "a"), 1 << 30)), (Names{"o", "n"}));
  network_free(net);
}

TEST(Traversal, DanglingNodesAndConstantsAreRoots) {
  network_record* net = abno();
  node_record* dangling = node_new();
  dangling->name = save_string("dangling");
  dangling->fanin_count = 1;
  dangling->fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
  dangling->fanin[0] = by(net, "b");
  network_add_node(net, dangling);
  // k has neither fanins nor fanouts, so no other node leads to it; it must be taken as a root in
  // both directions.
  node_record* k = node_new();
  k->name = save_string("k");
  network_add_node(net, k);
  // The outputs are walked first. That walk already finished b, so the later root dangling adds
  // only its own name.
  EXPECT_EQ(order_names(network_dfs(net)), (Names{"a", "b", "n", "o", "dangling", "k"}));
  // dangling finishes inside the visit of b, ahead of b itself; k comes after the real inputs.
  EXPECT_EQ(order_names(network_dfs_from_input(net)), (Names{"o", "n", "a", "dangling", "b", "k"}));
  network_free(net);
}

TEST(Traversal, LevelLimits) {
  // Chain a -> n1 -> n2 -> n3 -> o, plus b feeding n2.
  network_record* net = kit::read_blif(
      ".model l\n.inputs a b\n.outputs o\n.names a n1\n1 1\n.names n1 b n2\n11 1\n.names n2 n3\n0 1\n"
      ".names n3 o\n1 1\n.end\n");
  node_record* n2 = by(net, "n2");
  EXPECT_EQ(order_names(network_tfo(by(net, "a"), 0)), Names{});
  EXPECT_EQ(order_names(network_tfo(by(net, "a"), 1)), (Names{"n1"}));
  // The limit counts links from the start: n1 is one away, n2 two. The farther node finishes
  // first, so n2 precedes n1.
  EXPECT_EQ(order_names(network_tfo(by(net, "a"), 2)), (Names{"n2", "n1"}));
  EXPECT_EQ(order_names(network_tfi(n2, 1)), (Names{"n1", "b"}));
  // n1 is the first fanin of n2 and has one level left, enough to reach a. b follows as the second
  // fanin.
  EXPECT_EQ(order_names(network_tfi(n2, 2)), (Names{"a", "n1", "b"}));
  EXPECT_EQ(order_names(network_tfi(n2, 0)), Names{});
  network_free(net);
}

TEST(Traversal, FanoutOrderIsLinkOrder) {
  network_record* net = kit::read_blif(
      ".model f\n.inputs a\n.outputs p q\n.names a p\n1 1\n.names a q\n0 1\n.end\n");
  // The drivers of p and q carry generated names, so the expected names are read from the network.
  std::string p_driver = by(net, "p")->fanin[0]->name, q_driver = by(net, "q")->fanin[0]->name;
  // Limit 1 stops at the two drivers, before p and q.
  EXPECT_EQ(order_names(network_tfo(by(net, "a"), 1)), (Names{p_driver, q_driver}));
  network_free(net);
}

TEST(Traversal, PlantedCycleIsReported) {
  network_record* net = kit::read_blif(
      ".model c\n.inputs a\n.outputs o\n.names a n1\n1 1\n.names n1 n2\n1 1\n.names n2 o\n1 1\n.end\n");
  node_record* n1 = by(net, "n1");
  node_record* n2 = by(net, "n2");
  node_patch_fanin(n1, by(net, "a"), n2);  // n1 <- n2 <- n1
  // Must exist before the traversals run, as it collects the messages they send.
  kit::SinkCapture sink;
  // The first root is o. Its path goes through n2 and n1 back to n2 before any node is finished,
  // so the order comes back empty.
  Names dfs = order_names(network_dfs(net));
  Names from_input = order_names(network_dfs_from_input(net));
  // The results of the two cone calls are not compared; these calls are here for their messages.
  Names tfi = order_names(network_tfi(n1, 1 << 30));
  Names tfo = order_names(network_tfo(n2, 1 << 30));
  // From the input the cycle cannot be reached: a no longer has fanouts.
  EXPECT_EQ(from_input, Names{"a"});
  // Messages stand in call order, and the walk from the inputs adds none. Each ends in a backslash
  // and an n, two characters, not a line break.
  EXPECT_EQ(sink.lines, (Names{"network_dfs: network contains a cycle\\n",
                               "network_tfi: network contains a cycle\\n", "network_tfo: network contains a cycle\\n"}));
  // The input is finished before the cycle is met from the dangling root.
  EXPECT_EQ(dfs, Names{});
  // Puts a back as the fanin of n1, so the network is acyclic again when it is freed.
  node_patch_fanin(n1, n2, by(net, "a"));
  network_free(net);
}

TEST(Traversal, NodesFinishedBeforeACycleStayInTheResult) {
  network_record* net = kit::read_blif(
      ".model c\n.inputs a\n.outputs o p\n.names a o\n1 1\n.names a n1\n1 1\n.names n1 n2\n1 1\n.names n2 p\n1 1\n.end\n");
  node_record* n1 = by(net, "n1");
  node_record* n2 = by(net, "n2");
  node_patch_fanin(n1, by(net, "a"), n2);
  kit::SinkCapture sink;
  Names dfs = order_names(network_dfs(net));
  // o is the first output, and its cone is complete before p leads into the cycle. Those three
  // nodes are kept.
  EXPECT_EQ(dfs, (Names{"a", by(net, "o")->fanin[0]->name, "o"}));
  EXPECT_EQ(sink.lines.size(), 1u);
  node_patch_fanin(n1, n2, by(net, "a"));
  network_free(net);
}

TEST(Traversal, DeepChainDoesNotOverflowTheStack) {
  // A visit that called itself per node would nest 300000 deep here.
  const int length = 300000;
  network_record* net = network_create();
  node_record* previous = node_new();
  network_make_primary_input(net, previous);
  node_record* first = previous;
  for (int i = 0; i < length; ++i) {
    auto** fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
    fanin[0] = previous;
    // The cover is null because the traversals are tested on links alone.
    node_record* node = node_from_cover(nullptr, fanin, 1);
    network_add_node(net, node);
    previous = node;
  }
  network_add_primary_output(net, previous);
  dyn_array* order = network_dfs(net);
  // 300000 internal nodes plus the input and the output give 300002.
  ASSERT_EQ(array_count(order), length + 2);
  EXPECT_EQ(dfs_node_at(order, 0), first);
  EXPECT_EQ(dfs_node_at(order, length + 1)->type, NODE_PRIMARY_OUTPUT);
  array_free(order);
  order = network_dfs_from_input(net);
  ASSERT_EQ(array_count(order), length + 2);
  // Everything lies in the fanout cone of the input, so the input finishes last.
  EXPECT_EQ(dfs_node_at(order, length + 1), first);
  array_free(order);
  order = network_tfo(first, 1 << 30);
  // One less than the full order, since the start node is not part of its cone.
  EXPECT_EQ(array_count(order), length + 1);
  array_free(order);
  network_free(net);
}

}  // namespace

namespace {

// A plain recursive transcription of the visit: marks 1 on the path, 0 done.
struct PlainVisit {
  bool towards_fanins;
  // A node without an entry has not been visited yet.
  std::map<node_record*, int> marks;
  std::vector<node_record*> result;

  // Neighbours keep link order, which the compared orders depend on. A fanin used twice appears
  // twice; the second visit finds it done and adds nothing.
  std::vector<node_record*> next_of(node_record* n) const {
    std::vector<node_record*> next;
    if (towards_fanins) {
      for (int32_t i = 0; i < n->fanin_count; ++i) next.push_back(n->fanin[i]);
    } else {
      node_visit_fanouts(n, [&](const fanout_entry* e) { next.push_back(e->fanout); });
    }
    return next;
  }
  // k is the number of levels left, n included. False means a cycle was met; nodes finished before
  // that stay in result.
  bool visit(node_record* n, int32_t k) {
    // Tested before the marks, so a node beyond the limit stays unmarked and a shorter path can
    // still reach it.
    if (k <= 0) return true;
    auto seen = marks.find(n);
    // A finished node is not expanded again, even with more levels left. With limit 2, start
    // fanins x and y, and y also a fanin of x, y is finished through x with one level left; its
    // own fanins are then missed when y is visited directly.
    if (seen != marks.end()) return seen->second == 0;
    marks[n] = 1;
    if (k > 1)
      for (node_record* m : next_of(n))
        if (!visit(m, k - 1)) return false;
    marks[n] = 0;
    result.push_back(n);
    return true;
  }
};

// Compares by pointer instead of name, and frees the array like order_names.
std::vector<node_record*> nodes_in(dyn_array* order) {
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(order); ++i) nodes.push_back(dfs_node_at(order, i));
  array_free(order);
  return nodes;
}

// Random networks: inputs, internal nodes over earlier nodes (repeats
// allowed), some without fanouts, constants, and outputs on random drivers.
network_record* random_network(std::mt19937& rng) {
  network_record* net = network_create();
  std::vector<node_record*> nodes;
  // Gives 1 to 4 inputs, 0 to 13 internal nodes and 0 or 1 constant. At least one input is needed,
  // or the modulo by nodes.size() below would divide by zero.
  int inputs = 1 + int(rng() % 4), internals = int(rng() % 14), constants = int(rng() % 2);
  for (int i = 0; i < inputs; ++i) {
    node_record* pi = node_new();
    network_make_primary_input(net, pi);
    nodes.push_back(pi);
  }
  for (int i = 0; i < internals; ++i) {
    int count = 1 + int(rng() % 3);
    auto** fanin = static_cast<node_record**>(mem_alloc_array(std::size_t(count), sizeof(node_record*)));
    // Fanins come from nodes made earlier, which keeps the network acyclic.
    for (int j = 0; j < count; ++j) fanin[j] = nodes[rng() % nodes.size()];
    node_record* n = node_from_cover(nullptr, fanin, count);
    network_add_node(net, n);
    nodes.push_back(n);
  }
  for (int i = 0; i < constants; ++i) {
    // Added after the internal nodes, so a constant can feed an output but no internal node.
    node_record* k = node_constant(1);
    network_add_node(net, k);
    nodes.push_back(k);
  }
  int outputs = int(rng() % 4);
  for (int i = 0; i < outputs; ++i) network_add_primary_output(net, nodes[rng() % nodes.size()]);
  return net;
}

TEST(Traversal, OrdersAgreeWithAPlainRecursiveVisit) {
  std::mt19937 rng(2105);
  const int32_t unlimited = 1 << 30;
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    network_record* net = random_network(rng);
    // The second pass over roots follows this list order, so the expected result depends on it.
    std::vector<node_record*> all = kit::nodes_of(net->nodes);
    // network_dfs: outputs, then nodes without fanouts that are not outputs
    PlainVisit down{true, {}, {}};
    for (node_record* o : kit::nodes_of(net->outputs)) down.visit(o, unlimited);
    for (node_record* n : all)
      if (node_num_fanout(n) == 0 && n->type != NODE_PRIMARY_OUTPUT) down.visit(n, unlimited);
    EXPECT_EQ(nodes_in(network_dfs(net)), down.result) << "trial " << trial;
    // network_dfs_from_input: inputs, then fanin-less nodes that are not inputs
    PlainVisit up{false, {}, {}};
    for (node_record* i : kit::nodes_of(net->inputs)) up.visit(i, unlimited);
    for (node_record* n : all)
      if (n->fanin_count == 0 && n->type != NODE_PRIMARY_INPUT) up.visit(n, unlimited);
    EXPECT_EQ(nodes_in(network_dfs_from_input(net)), up.result) << "trial " << trial;
    // level-limited cones of a random node
    node_record* start = all[rng() % all.size()];
    int32_t limit = int32_t(rng() % 5);
    PlainVisit fanin_cone{true, {}, {}};
    // start is not marked itself; its fanins are the first level, each visited with the full
    // limit.
    for (int32_t i = 0; i < start->fanin_count; ++i) fanin_cone.visit(start->fanin[i], limit);
    EXPECT_EQ(nodes_in(network_tfi(start, limit)), fanin_cone.result) << "trial " << trial << " limit " << limit;
    PlainVisit fanout_cone{false, {}, {}};
    for (node_record* f : fanout_cone.next_of(start)) fanout_cone.visit(f, limit);
    EXPECT_EQ(nodes_in(network_tfo(start, limit)), fanout_cone.result) << "trial " << trial << " limit " << limit;
    compared++;
    network_free(net);
    // Stops after the first bad trial, once its network is freed, to keep the output short.
    if (HasFailure()) break;
  }
  EXPECT_EQ(compared, 400);
}

}  // namespace
