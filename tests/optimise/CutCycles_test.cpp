// Cutting combinational cycles: afterwards the depth-first walk finds no
// cycle, and with the cut registers taken as wires every node reads what it
// read before.
#include <gtest/gtest.h>

#include <map>

#include "SweepTestKit.h"
#include "frame/DynArray.h"
#include "network/DFS_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Cut_cycles_c.h"

namespace {

class CutCycles : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override { cover_work_state_reset(); }
};

// Node name -> the names it reads and its cover; a buffer of a cut
// register's output stands for the register's data driver.
std::map<std::string, std::string> structure(network_record* network) {
  auto resolve = [&](node_record* node) {
    if (node->fanin_count == 1 && node->fanin[0]->type == NODE_PRIMARY_INPUT) {
      latch_record* latch = latch_from_node(node->fanin[0]);
      if (latch && latch->kind == LATCH_CO && latch->output == node->fanin[0]) return latch->input->fanin[0];
    }
    return node;
  };
  std::map<std::string, std::string> result;
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type == NODE_PRIMARY_INPUT || (node->type == NODE_PRIMARY_OUTPUT && !network_is_true_po(network, node)))
      continue;
    if (resolve(node) != node) continue;  // an inserted buffer
    std::string text;
    for (int i = 0; i < node->fanin_count; ++i) text += std::string(resolve(node->fanin[i])->name) + " ";
    result[node->name] = text + "| " + kit::cover_rows(node);
  }
  return result;
}

struct Row {
  const char* name;
  const char* blif;
  int cuts;
  const char* first_cut;  // the node whose readers read the first cut register
};

TEST_F(CutCycles, LoopsAreCutAtTheNodeWithMostFanouts) {
  const Row rows[] = {
      {"acyclic", ".model c\n.inputs x y\n.outputs o\n.names x y o\n11 1\n.end\n", 0, ""},
      // o reads a; a = x b, b = a + y; a has two readers, b one.
      {"two-node loop", ".model c\n.inputs x y\n.outputs o\n.names x b a\n11 1\n.names a y b\n1- 1\n-1 1\n"
                        ".names a o\n1 1\n.end\n", 1, "a"},
      {"tie goes to the earlier node", ".model c\n.inputs x y\n.outputs o p\n.names x b a\n11 1\n.names a y b\n1- 1\n-1 1\n"
                                       ".names a o\n1 1\n.names b p\n0 1\n.end\n", 1, "a"},
      {"later node with more readers", ".model c\n.inputs x y\n.outputs o p q\n.names x b a\n11 1\n.names a y b\n1- 1\n-1 1\n"
                                       ".names a o\n1 1\n.names b p\n0 1\n.names b y q\n11 1\n.end\n", 1, "b"},
      {"two loops", ".model c\n.inputs x y\n.outputs o p\n.names x b a\n11 1\n.names a y b\n1- 1\n-1 1\n"
                    ".names a o\n1 1\n.names y d c\n10 1\n.names c d\n0 1\n.names c p\n1 1\n.end\n", 2, "a"},
      // t leads into the loop and has the most readers: it is cut first, to
      // no avail, and the loop itself next.
      {"loop behind a tail", ".model c\n.inputs x y\n.outputs o p q\n.names x a t\n11 1\n.names t o\n1 1\n"
                             ".names t p\n0 1\n.names t y q\n10 1\n.names y b a\n11 1\n.names a b\n0 1\n.end\n", 2, "t"},
      {"self loop", ".model c\n.inputs x\n.outputs o\n.names x s s\n1- 1\n-1 1\n.names s o\n1 1\n.end\n", 1, "s"},
  };
  for (const Row& row : rows) {
    network_record* network = kit::read_blif(row.blif);
    std::map<std::string, std::string> before = structure(network);
    int cuts = 0;
    while (!network_find_cycle_and_cut(network)) {
      ++cuts;
      ASSERT_LE(cuts, 10) << row.name;
      if (cuts == 1) {
        latch_record* latch = kit::latches_of(network)[0];
        EXPECT_STREQ(latch->input->fanin[0]->name, row.first_cut) << row.name;
        EXPECT_EQ(latch->kind, LATCH_CO);
        EXPECT_EQ(latch->initial_value, LATCH_INIT_DONT_CARE);
      }
    }
    EXPECT_EQ(cuts, row.cuts) << row.name;
    EXPECT_EQ(network_count_latches(network), row.cuts) << row.name;
    EXPECT_EQ(network_cut_cycles(network), 1);
    EXPECT_EQ(network_count_latches(network), row.cuts) << row.name << ": nothing left to cut";
    EXPECT_NO_THROW(kit::raw_topological_order(network)) << row.name;
    kit::SinkCapture sink;
    dyn_array* order = network_dfs(network);
    EXPECT_EQ(array_count(order), list_length(network->nodes)) << row.name;
    array_free(order);
    EXPECT_TRUE(sink.lines.empty()) << row.name;
    EXPECT_EQ(structure(network), before) << row.name;
    EXPECT_EQ(kit::check_invariants(network), "") << row.name;
    network_free(network);
  }
}

// Node u also reads v (a don't care in every cube).
void add_fanin(node_record* u, node_record* v) {
  int32_t n = u->fanin_count;
  auto** fanins = static_cast<node_record**>(mem_alloc_array(std::size_t(n + 1), sizeof(node_record*)));
  for (int32_t i = 0; i < n; ++i) fanins[i] = u->fanin[i];
  fanins[n] = v;
  sf_family* cover = sf_alloc(u->function->count, 2 * (n + 1));
  word_set cube = set_alloc_empty(2 * (n + 1));
  for (int32_t c = 0; c < u->function->count; ++c) {
    set_make_empty(cube, 2 * (n + 1));
    for (int32_t i = 0; i < n; ++i) cube_set_input_value(cube, i, cube_input_value(sf_set_at(u->function, c), i));
    cube_set_input_value(cube, n, 3);
    sf_push_set(cover, cube);
  }
  set_release(cube);
  node_put_function(u, fanins, n + 1, cover);
}

// Random networks with back edges planted from nodes of a node's fanout
// cone: cut until acyclic, every node reading what it read.
TEST_F(CutCycles, RandomLoops) {
  std::mt19937 rng(31);
  int cut = 0;
  for (int k = 0; k < 40; ++k) {
    sweepkit::Shape shape{3 + k % 4, 8 + k % 10, 2, 20};
    network_record* network = kit::read_blif(sweepkit::random_planted_blif(rng, shape));
    std::vector<node_record*> internal;
    for (node_record* node : kit::nodes_of(network->nodes))
      if (node->type == NODE_INTERNAL && node->fanin_count > 0) internal.push_back(node);
    for (int loops = 0; loops < 1 + k % 3 && !internal.empty(); ++loops) {
      node_record* u = internal[rng() % internal.size()];
      dyn_array* cone = network_tfo(u, 1 << 30);
      std::vector<node_record*> later;
      for (int32_t i = 0; i < array_count(cone); ++i)
        if (dfs_node_at(cone, i)->type == NODE_INTERNAL) later.push_back(dfs_node_at(cone, i));
      array_free(cone);
      if (!later.empty()) add_fanin(u, later[rng() % later.size()]);
    }
    std::map<std::string, std::string> before = structure(network);
    network_cut_cycles(network);
    cut += network_count_latches(network);
    EXPECT_NO_THROW(kit::raw_topological_order(network)) << k;
    EXPECT_EQ(structure(network), before) << k;
    EXPECT_EQ(kit::check_invariants(network), "") << k;
    network_free(network);
  }
  EXPECT_GT(cut, 20) << "too few loops were planted";
}

}  // namespace
