// Clocks: names, parameters per setting, edge dependencies against a
// union-find model, copies and deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "network/Clock_c.h"
#include "network/Network_util_c.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

// Drains the generator into a set, so comparisons are about membership and not list order.
// list_gen_next returns 0 for as long as it delivers an element, and the generator has to be freed
// here. The edge's clock must already be in a network, because the start call returns null for a
// loose clock.
std::set<const clock_edge*> dependents_set(const clock_edge* edge) {
  std::set<const clock_edge*> result;
  list_generator* gen = clock_dependents_gen_start(edge);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) result.insert(static_cast<clock_edge*>(data));
  list_gen_free(gen);
  return result;
}

TEST(Clock, AddFindAndWalk) {
  network_record* net = network_create();
  clock_record* a = clock_new("a");
  clock_record* b = clock_new("b");
  clock_record* a2 = clock_new("a");
  EXPECT_EQ(network_add_clock(net, a), 1);
  EXPECT_EQ(network_add_clock(net, b), 1);
  // A second clock named "a" is refused with 0 and stays with the caller, so the test frees a2
  // itself. The accepted clocks a and b are left to network_free.
  EXPECT_EQ(network_add_clock(net, a2), 0);
  clock_free(a2);
  EXPECT_EQ(network_clock_by_name(net, "b"), b);
  EXPECT_EQ(network_clock_by_name(net, "c"), nullptr);
  EXPECT_STREQ(clock_get_name(a), "a");
  Names walked;
  list_generator* gen = network_clocks_gen_start(net);
  clock_record* clock = nullptr;
  while (network_clocks_gen_next(gen, &clock)) walked.push_back(clock_get_name(clock));
  EXPECT_EQ(walked, (Names{"a", "b"}));
  network_free(net);
}

TEST(Clock, ParametersFollowTheCurrentSetting) {
  network_record* net = network_create();
  clock_record* c = clock_new("c");
  clock_edge* rise = &c->edges[CLOCK_RISE];
  error_buffer_init();
  // The clock is not in a network yet, so the call fails with 0 and leaves its reason in the error
  // buffer, which has to be initialised beforehand.
  EXPECT_EQ(clock_set_parameter(rise, CLOCK_NOMINAL_POSITION, 25.0), 0);
  EXPECT_STREQ(error_buffer_text(), "Clock not part of network\\n");
  network_add_clock(net, c);
  EXPECT_EQ(clock_set_parameter(rise, CLOCK_NOMINAL_POSITION, 25.0), 1);
  // The absolute position is the nominal one taken as a percentage of the cycle time. With no
  // cycle time set it reads -1.0, and with a cycle of 100.0 the nominal 25.0 gives 25.0.
  EXPECT_EQ(clock_get_parameter(rise, CLOCK_ABSOLUTE_POSITION), -1.0);
  network_set_cycle_time(net, 100.0);
  EXPECT_EQ(network_get_cycle_time(net), 100.0);
  EXPECT_EQ(clock_get_parameter(rise, CLOCK_ABSOLUTE_POSITION), 25.0);
  clock_set_parameter(rise, CLOCK_LOWER_BOUND, 20.0);
  clock_set_parameter(rise, CLOCK_UPPER_BOUND, 30.0);
  EXPECT_EQ(clock_get_parameter(rise, CLOCK_LOWER_BOUND), 20.0);
  EXPECT_EQ(clock_get_parameter(rise, CLOCK_UPPER_BOUND), 30.0);
  EXPECT_EQ(clock_get_parameter(&c->edges[CLOCK_FALL], CLOCK_NOMINAL_POSITION), -1.0);
  // Positions and the cycle time are kept per setting. Setting 1 has had no values stored, so both
  // read -1.0 although setting 0 holds 25.0 and 100.0.
  network_set_clock_setting(net, 1);
  EXPECT_EQ(network_get_clock_setting(net), 1);
  EXPECT_EQ(clock_get_parameter(rise, CLOCK_NOMINAL_POSITION), -1.0);
  EXPECT_EQ(network_get_cycle_time(net), -1.0);
  network_set_clock_setting(net, 0);
  kit::SinkCapture sink;
  // An unknown parameter number is reported to the sink, not through the return value: the setter
  // still returns 1 and the getter gives 0.0.
  EXPECT_EQ(clock_set_parameter(rise, 7, 1.0), 1);
  EXPECT_EQ(clock_get_parameter(rise, 7), 0.0);
  clock_record* loose = clock_new("loose");
  clock_get_parameter(&loose->edges[0], CLOCK_NOMINAL_POSITION);
  EXPECT_EQ(clock_dependents_gen_start(&loose->edges[0]), nullptr);
  // The four messages follow the order of the calls: setter, getter, getter on the loose clock,
  // generator on the loose edge.
  EXPECT_EQ(sink.lines, (Names{"bad enum value in clock_set_parameter", "bad enum value in clock_get_parameter",
                               "Clock not part of a network\\n", "Edge not part of network\\n"}));
  // This clock was never added to a network, so network_free would not reach it.
  clock_free(loose);
  error_buffer_free();
  network_free(net);
}

TEST(Clock, LinkingMovesNominalPositionsTogether) {
  network_record* net = network_create();
  clock_record* a = clock_new("a");
  clock_record* b = clock_new("b");
  network_add_clock(net, a);
  network_add_clock(net, b);
  clock_edge* ea = &a->edges[CLOCK_RISE];
  clock_edge* eb = &b->edges[CLOCK_FALL];
  clock_set_parameter(ea, CLOCK_NOMINAL_POSITION, 10.0);
  // Only edges with equal nominal positions can be linked. Here ea is at 10.0 and eb is still
  // unset.
  EXPECT_EQ(clock_link_edges(ea, eb), 0);  // positions differ
  clock_set_parameter(eb, CLOCK_NOMINAL_POSITION, 10.0);
  EXPECT_EQ(clock_link_edges(ea, eb), 1);
  // Linking a pair again, or an edge to itself, counts as success.
  EXPECT_EQ(clock_link_edges(ea, eb), 1);
  EXPECT_EQ(clock_link_edges(ea, ea), 1);
  // Once linked, setting one edge's nominal position sets the other's too, which keeps the
  // equality that linking demanded.
  clock_set_parameter(ea, CLOCK_NOMINAL_POSITION, 40.0);
  EXPECT_EQ(clock_get_parameter(eb, CLOCK_NOMINAL_POSITION), 40.0);
  network_record* other = network_create();
  clock_record* c = clock_new("c");
  network_add_clock(other, c);
  EXPECT_EQ(clock_link_edges(ea, &c->edges[0]), 0);
  network_free(other);
  network_free(net);
}

// Random link sequences: dependency sets equal the union-find classes.
TEST(Clock, DependencySetsStayClosed) {
  // The fixed seed, with plain remainders instead of a library distribution, gives the same link
  // sequence on every run, so a reported round and step can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    network_record* net = network_create();
    std::vector<clock_edge*> edges;
    for (int i = 0; i < 5; ++i) {
      clock_record* clock = clock_new(("c" + std::to_string(i)).c_str());
      network_add_clock(net, clock);
      for (clock_edge& edge : clock->edges) {
        edges.push_back(&edge);
        // All edges get the same position, because linking refuses edges whose positions differ
        // and every link below is expected to return 1.
        clock_set_parameter(&edge, CLOCK_NOMINAL_POSITION, 50.0);
      }
    }
    std::vector<int> parent(edges.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Follows parents up to the root that stands for the class. Two edges should depend on each
    // other exactly when their roots are equal.
    auto find = [&](int x) {
      while (parent[x] != x) x = parent[x];
      return x;
    };
    for (int step = 0; step < 8; ++step) {
      int i = int(rng() % edges.size()), j = int(rng() % edges.size());
      EXPECT_EQ(clock_link_edges(edges[i], edges[j]), 1);
      // Joins the two classes. Linking 0 with 2 and then 2 with 4 sets parent[0] = 2 and parent[2]
      // = 4, so edges 0 and 4 share root 4 and must list each other without ever being linked
      // directly. If both are already in one class, the root is set to itself and nothing changes.
      parent[find(i)] = find(j);
      // Every edge is checked after every link, since joining two classes changes the lists of all
      // their members. An edge never lists itself.
      for (std::size_t x = 0; x < edges.size(); ++x) {
        std::set<const clock_edge*> expected;
        for (std::size_t y = 0; y < edges.size(); ++y)
          if (y != x && find(int(x)) == find(int(y))) expected.insert(edges[y]);
        ASSERT_EQ(dependents_set(edges[x]), expected) << "round " << round << " step " << step;
      }
    }
    // A copy has the same classes over its own edges.
    network_record* copy = network_create();
    network_copy_clocks(net, copy);
    clock_record* c0 = network_clock_by_name(copy, "c0");
    // The copy's edges have other addresses, so the classes are compared by clock name and
    // transition instead of by pointer.
    std::set<std::string> copied, original;
    for (const clock_edge* e : dependents_set(&c0->edges[0])) {
      EXPECT_EQ(e->clock->network, copy);
      copied.insert(std::string(e->clock->name) + std::to_string(e->transition));
    }
    for (const clock_edge* e : dependents_set(edges[0]))
      original.insert(std::string(e->clock->name) + std::to_string(e->transition));
    EXPECT_EQ(copied, original);
    network_free(copy);
    network_free(net);
  }
}

TEST(Clock, DeletionRemovesItsDependencies) {
  network_record* net = network_create();
  clock_record* a = clock_new("a");
  clock_record* b = clock_new("b");
  network_add_clock(net, a);
  network_add_clock(net, b);
  clock_set_parameter(&a->edges[0], CLOCK_NOMINAL_POSITION, 0.0);
  clock_set_parameter(&b->edges[0], CLOCK_NOMINAL_POSITION, 0.0);
  clock_link_edges(&a->edges[0], &b->edges[0]);
  network_record* other = network_create();
  error_buffer_init();
  // Deleting through a network that does not hold the clock fails with 0 and leaves the clock
  // where it was, so the deletion from net below can still succeed.
  EXPECT_EQ(network_delete_clock(other, a), 0);
  EXPECT_STREQ(error_buffer_text(), "Clock is not part of network\\n");
  error_buffer_free();
  kit::SinkCapture sink;
  EXPECT_EQ(network_delete_clock(net, a), 1);
  EXPECT_EQ(sink.lines, Names{});
  // The edge of b must have dropped its entry for a, or its list would still point into the
  // deleted clock.
  EXPECT_TRUE(dependents_set(&b->edges[0]).empty());
  EXPECT_EQ(network_clock_by_name(net, "a"), nullptr);
  network_free(other);
  network_free(net);
}

TEST(Clock, AsymmetricDependencyIsReported) {
  network_record* net = network_create();
  clock_record* a = clock_new("a");
  clock_record* b = clock_new("b");
  network_add_clock(net, a);
  network_add_clock(net, b);
  clock_set_parameter(&a->edges[0], CLOCK_NOMINAL_POSITION, 0.0);
  clock_set_parameter(&b->edges[0], CLOCK_NOMINAL_POSITION, 0.0);
  clock_link_edges(&a->edges[0], &b->edges[0]);
  // b forgets a: deleting a finds a one-sided dependency.
  void* data = nullptr;
  // Takes the entry off b's side only, so a still lists b while b no longer lists a.
  list_remove_first(b->dependents[0][0], &data);
  kit::SinkCapture sink;
  // The one-sided link is reported once, and the deletion still goes through.
  EXPECT_EQ(network_delete_clock(net, a), 1);
  EXPECT_EQ(sink.lines, (Names{"SERIOUS ERROR: asymmetric dependency lists\\n"}));
  network_free(net);
}

TEST(Clock, NetworkCloneCopiesClocks) {
  network_record* net = network_create();
  clock_record* a = clock_new("a");
  network_add_clock(net, a);
  network_set_cycle_time(net, 20.0);
  clock_set_parameter(&a->edges[1], CLOCK_NOMINAL_POSITION, 50.0);
  network_record* copy = network_clone(net);
  clock_record* twin = network_clock_by_name(copy, "a");
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(twin, a);
  EXPECT_EQ(network_get_cycle_time(copy), 20.0);
  // The clone carries both the cycle time and the position: 50 percent of 20.0 is 10.0.
  EXPECT_EQ(clock_get_parameter(&twin->edges[1], CLOCK_ABSOLUTE_POSITION), 10.0);
  // The original goes first, so the copy must own its clocks for the second free to work.
  network_free(net);
  network_free(copy);
}

}  // namespace
