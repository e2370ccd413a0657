// Cube and node generators, the printed form and the statistics table.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "BddTestKit.h"

using namespace bddkit;

namespace {

// Checks the cube and node generators, the text output and the counters of the BDD package.
// cubes_of drains a cube generator into plain vectors, stepping while status is 1, and sees
// open_generators go from 1 back to 0 when the generator is freed. Its callers compare the cubes
// with hand-written lists or with truth tables. In a cube, 0 or 1 fixes a variable and 2 leaves it
// free.
std::vector<std::vector<int>> cubes_of(bdd_t* f) {
  std::vector<std::vector<int>> out;
  dyn_array* cube = nullptr;
  bdd_gen* gen = bdd_first_cube(f, &cube);
  while (gen->status == 1) {
    std::vector<int> c;
    for (int i = 0; i < array_count(cube); i++) c.push_back(array_get<int32_t>(cube, i));
    out.push_back(c);
    bdd_next_cube(gen, &cube);
  }
  EXPECT_EQ(f->manager->open_generators, 1);
  EXPECT_EQ(bdd_gen_free(gen), 0);
  EXPECT_EQ(f->manager->open_generators, 0);
  return out;
}

TEST(BddGen, CubesOfSmallFunctions) {
  bdd_manager_record* m = bdd_start(3);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* a = bdd_and(x, y, 1, 1);
  bdd_t* o = bdd_or(x, y, 1, 1);
  bdd_t* zero = bdd_zero(m);
  bdd_t* one = bdd_one(m);
  using C = std::vector<std::vector<int>>;
  EXPECT_EQ(cubes_of(a), (C{{1, 1, 2}}));
  // The else side comes first: x = 0 needs y = 1, giving {0, 1, 2}, and x = 1 settles the function
  // with y free, giving {1, 2, 2}. The third variable is 2 in both because x + y does not use it.
  EXPECT_EQ(cubes_of(o), (C{{0, 1, 2}, {1, 2, 2}}));
  EXPECT_EQ(cubes_of(zero), C{});
  EXPECT_EQ(cubes_of(one), (C{{2, 2, 2}}));
  for (bdd_t* h : {x, y, a, o, zero, one}) bdd_release(h);
  bdd_end(m);
}

TEST(BddGen, CubesPartitionTheOnSetAndNodesMatchTheSize) {
  std::mt19937 rng(9);
  for (int n : {2, 5, 8, 11}) {
    bdd_manager_record* m = bdd_start(n);
    std::vector<bdd_t*> fs;
    for (int i = 0; i < n; i++) fs.push_back(bdd_get_variable(m, i));
    for (int k = 0; k < 60; k++) {
      bdd_t* a = fs[rng() % fs.size()];
      bdd_t* b = fs[rng() % fs.size()];
      fs.push_back(rng() % 2 ? bdd_and(a, b, rng() % 2, rng() % 2) : bdd_or(a, b, rng() % 2, rng() % 2));
    }
    for (bdd_t* f : fs) {
      TT union_t = tt_const(n, false);
      for (const auto& c : cubes_of(f)) {
        // Rebuilds the cube's table by anding one literal for each entry that is not 2, so {1, 2}
        // over two variables covers both minterms with variable 0 set.
        TT ct = tt_const(n, true);
        for (int i = 0; i < n; i++)
          if (c[i] != 2) ct = tt_and(ct, c[i] ? tt_var(n, i) : tt_not(tt_var(n, i)));
        // Tested before the cube joins the union; afterwards the overlap would be the cube itself.
        ASSERT_TRUE(tt_is_zero(tt_and(ct, union_t))) << "cubes overlap";
        union_t = tt_or(union_t, ct);
      }
      ASSERT_EQ(union_t, tt_of(f, n));

      // Post-order: each node once, children before parents, the root last.
      std::unordered_set<bdd_node*> seen;
      bdd_node* node = nullptr;
      bdd_node* last = nullptr;
      bdd_gen* gen = bdd_first_node(f, &node);
      while (gen->status == 1) {
        ASSERT_TRUE(seen.insert(node).second);
        // The terminal has no children to look up. Edges can carry a complement mark, so
        // bdd_regular strips it before the lookup among plain nodes.
        if (node != m->terminal) {
          ASSERT_TRUE(seen.count(bdd_regular(node->then_edge)));
          ASSERT_TRUE(seen.count(bdd_regular(node->else_edge)));
        }
        last = node;
        bdd_next_node(gen, &node);
      }
      bdd_gen_free(gen);
      EXPECT_EQ(last, bdd_regular(f->node));
      // bdd_size is one more than the nodes the generator yields: a single variable yields the
      // terminal and its own node, and has size 3.
      EXPECT_EQ(int(seen.size()) + 1, bdd_size(f));
    }
    for (bdd_t* f : fs) bdd_release(f);
    bdd_end(m);
  }
}

TEST(BddGen, NodeGeneratorOnAVariable) {
  bdd_manager_record* m = bdd_start(1);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_node* node = nullptr;
  bdd_gen* gen = bdd_first_node(x, &node);
  EXPECT_EQ(node, m->terminal);
  EXPECT_TRUE(bdd_next_node(gen, &node));
  EXPECT_EQ(node, bdd_regular(x->node));
  EXPECT_FALSE(bdd_next_node(gen, &node));
  EXPECT_EQ(gen->status, 0);
  EXPECT_FALSE(bdd_next_node(gen, &node));
  bdd_gen_free(gen);
  bdd_release(x);
  bdd_end(m);
}

TEST(BddGen, GetVariableBeyondTheCountRaisesIt) {
  bdd_manager_record* m = bdd_start(1);
  bdd_t* v = bdd_get_variable(m, 6);
  // Index 6 needs variables 0 to 6, so the count goes from 1 to 7 and the next created variable
  // gets id 7.
  EXPECT_EQ(m->variable_count, 7);
  bdd_t* w = bdd_create_variable(m);
  EXPECT_EQ(bdd_regular(w->node)->id, 7);
  EXPECT_EQ(m->variable_count, 8);
  bdd_t* f = bdd_and(v, w, 1, 0);
  std::vector<std::vector<int>> expect{{2, 2, 2, 2, 2, 2, 1, 0}};
  EXPECT_EQ(cubes_of(f), expect);
  SinkCapture sink;
  EXPECT_EQ(bdd_get_variable(m, -1), nullptr);
  EXPECT_EQ(sink.lines().size(), 1u);
  for (bdd_t* h : {v, w, f}) bdd_release(h);
  bdd_end(m);
}

TEST(BddGen, PrintedForm) {
  bdd_manager_record* m = bdd_start(2);
  bdd_t* zero = bdd_zero(m);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* f = bdd_and(x, y, 1, 0);  // x y' = NOT (x' + y): a complemented root
  {
    SinkCapture sink;
    bdd_print(zero);
    std::vector<std::string> expect{"\\tindex 0 is v#0\\n", "\\tindex 1 is v#1\\n", "ID :=  0\\n", "\\n"};
    EXPECT_EQ(sink.lines(), expect);
  }
  {
    SinkCapture sink;
    bdd_print(f);
    // The printed edges have complements already applied: under x = 1 the function is y', shown as
    // !0x2, whose own branches read 0 for y = 1 and 1 for y = 0.
    std::vector<std::string> expect{
        "\\tindex 0 is v#0\\n",
        "\\tindex 1 is v#1\\n",
        "ID := !0x1\\tindex := 0\\tT :=  !0x2\\tE :=  0\\n",
        "ID := !0x2\\tindex := 1\\tT :=  0\\t\\tE :=  1\\n",
        "\\n",
    };
    EXPECT_EQ(sink.lines(), expect);
  }
  for (bdd_t* h : {zero, x, y, f}) bdd_release(h);
  bdd_end(m);
}

std::string stats_text(const bdd_stats& s) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&buffer, &size);
  bdd_print_stats(&s, file);
  // Closing the stream settles buffer and size, so the text is read only after it. The buffer then
  // belongs to this function and goes back with free.
  std::fclose(file);
  std::string text(buffer, size);
  free(buffer);
  return text;
}

TEST(BddGen, StatisticsTable) {
  bdd_manager_record* m = bdd_start(2);
  bdd_stats s;
  bdd_copy_stats(m, &s);
  // Two variables are declared but only 1 node is in use, so variable nodes are made on demand.
  // The 1 used and 1022 unused nodes make up the 1023.
  EXPECT_EQ(stats_text(s),
            "BDD Package Statistics\r\n"
            "\r\n"
            "Blocks (bdd_nodeBlock): 1\r\n"
            "\r\n"
            "Nodes (bdd_node):\r\n"
            "        used   unused    total\r\n"
            "           1     1022     1023\r\n"
            "\r\n"
            "Extptr (bdd_t):\r\n"
            "        used   unused    total\r\n"
            "           0        0        0\r\n"
            "\r\n"
            "Caches:        hashtable  consttable       adhoc\r\n"
            "    hits:              0           0           0\r\n"
            "    misses:            0           0           0\r\n"
            "    insertions:        0           0           0\r\n"
            "\r\n"
            "ITE ops:              ITE ITE_constant\r\n"
            "    total calls:        0            0\r\n"
            "    returns\r\n"
            "        trivial:        0            0\r\n"
            "        cached:         0            0\r\n"
            "        full:           0            0\r\n"
            "\r\n"
            "Garbage Collections:\r\n"
            "    collections: 0\r\n");
  // The counters follow the work: one full ITE step and its cache insertion.
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* a = bdd_and(x, y, 1, 1);  // a variable f: made directly, not cached
  bdd_t* b = bdd_or(a, y, 1, 0);   // recurses
  bdd_copy_stats(m, &s);
  EXPECT_EQ(s.handles_used, 4);
  // An ITE call is counted as trivial, cached or full, so the three counts must add up to the
  // calls.
  EXPECT_EQ(s.ite_calls, s.ite_trivial + s.ite_cached + s.ite_full);
  EXPECT_EQ(s.ite_full, s.ite_cache_insertions);
  EXPECT_GT(s.ite_full, 0);
  for (bdd_t* h : {x, y, a, b}) bdd_release(h);
  bdd_end(m);
}

}  // namespace
