// State-transition graphs: accessors, copies, io naming from the network.
#include <gtest/gtest.h>

#include "frame/DynArray.h"
#include "frame/Graph_s_c.h"
#include "frame/syTermination.h"
#include "network/STG_Util_c.h"
#include "network/STG_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

// Builds small state-transition graphs by hand and checks their accessors, their deep copies and
// the naming of their inputs and outputs. All data of a graph, its states and its edges sits in
// arrays of untyped slots that must be attached before they are filled. Once a graph is set on a
// network, its io names come from the network's own terminals, and the network then owns the
// graph. In the io name calls, 1 selects the inputs and 0 the outputs.
void** slots(int count) { return static_cast<void**>(mem_alloc_array(count, sizeof(void*))); }

// A two-state machine: s0 -1-> s1, s1 -0-> s0, with the given io counts.
graph_record* machine(int inputs, int outputs) {
  graph_record* g = graph_create();
  auto* info = static_cast<graph_static_info*>(mem_alloc_array(1, sizeof(graph_static_info)));
  info->graph_slot_count = STG_GRAPH_SLOTS;
  info->vertex_slot_count = STG_VERTEX_SLOTS;
  info->edge_slot_count = STG_EDGE_SLOTS;
  info->graph_slots = slots(STG_GRAPH_SLOTS);
  g->user_word = info;
  auto state = [&](const char* name) {
    graph_vertex* v = g_add_vertex(g);
    // The slot array has to hang on the vertex before the next line stores the state name in it.
    v->user_word = slots(STG_VERTEX_SLOTS);
    g_set_v_slot_static(v, STG_STATE_NAME, save_string(name));
    return v;
  };
  auto transition = [&](graph_vertex* from, graph_vertex* to, const char* in, const char* out) {
    graph_edge* e = g_add_edge(from, to);
    void** s = slots(STG_EDGE_SLOTS);
    s[STG_EDGE_INPUTS] = save_string(in);
    s[STG_EDGE_OUTPUTS] = save_string(out);
    e->user_word = s;
  };
  graph_vertex* s0 = state("s0");
  graph_vertex* s1 = state("s1");
  // The labels are fixed at one input and two output columns; the arguments of machine change only
  // the stored counts.
  transition(s0, s1, "1", "10");
  transition(s1, s0, "0", "01");
  // Counts are stored in the pointer slots as integers, so they own no memory.
  g_set_g_slot_static(g, STG_INPUT_COUNT, reinterpret_cast<void*>(intptr_t(inputs)));
  g_set_g_slot_static(g, STG_OUTPUT_COUNT, reinterpret_cast<void*>(intptr_t(outputs)));
  g_set_g_slot_static(g, STG_PRODUCT_COUNT, reinterpret_cast<void*>(intptr_t(2)));
  g_set_g_slot_static(g, STG_STATE_COUNT, reinterpret_cast<void*>(intptr_t(2)));
  // Start and current state differ on purpose, so that an accessor returning the wrong one is
  // noticed.
  stg_set_start_state(g, s1);
  stg_set_current_state(g, s0);
  return g;
}

Names names_of(dyn_array* names) {
  Names result;
  // A null list gives an empty result, so tests that expect no list at all compare the pointer
  // itself.
  for (int i = 0; names && i < array_count(names); ++i) result.push_back(array_get<char*>(names, i));
  return result;
}

TEST(Stg, AccessorsAndWalk) {
  graph_record* g = machine(1, 2);
  EXPECT_EQ(stg_input_count(g), 1);
  EXPECT_EQ(stg_output_count(g), 2);
  EXPECT_EQ(stg_product_count(g), 2);
  EXPECT_EQ(stg_state_count(g), 2);
  graph_vertex* s0 = stg_find_state(g, "s0");
  ASSERT_NE(s0, nullptr);
  EXPECT_EQ(stg_find_state(g, "s9"), nullptr);
  EXPECT_STREQ(stg_state_name(stg_start_state(g)), "s1");
  EXPECT_EQ(stg_current_state(g), s0);
  // machine sets no codes, so the slot reads as null until the first put; a second put replaces
  // the first.
  EXPECT_EQ(stg_state_code(s0), nullptr);
  stg_put_state_code(s0, "01");
  stg_put_state_code(s0, "10");
  EXPECT_STREQ(stg_state_code(s0), "10");
  graph_edge* t = nullptr;
  list_first(g_get_out_edges(s0), &t);
  EXPECT_STREQ(stg_edge_inputs(t), "1");
  EXPECT_STREQ(stg_edge_outputs(t), "10");
  EXPECT_STREQ(stg_state_name(stg_edge_target(t)), "s1");
  Names walked;
  list_generator* gen = stg_states_gen_start(g);
  graph_vertex* state = nullptr;
  while (stg_states_gen_next(gen, &state)) walked.push_back(stg_state_name(state));
  EXPECT_EQ(walked, (Names{"s0", "s1"}));
  graph_record* other = machine(1, 1);
  kit::SinkCapture sink;
  // g has a state called s0 too, so the refusal shows that membership goes by the vertex and not
  // by its name. The start state stays s1.
  stg_set_start_state(g, stg_find_state(other, "s0"));
  stg_set_current_state(g, stg_find_state(other, "s0"));
  EXPECT_STREQ(stg_state_name(stg_start_state(g)), "s1");
  EXPECT_EQ(sink.lines, (Names{"State is not part of the give stg", "State is not part of the given stg"}));
  stg_free(other);
  stg_free(g);
}

TEST(Stg, CopyHasItsOwnStatesAndStrings) {
  graph_record* g = machine(1, 2);
  stg_set_io_names(g, 1, stg_make_io_names(1, 1));
  stg_put_state_code(stg_find_state(g, "s1"), "1");
  graph_record* copy = stg_copy(g);
  graph_vertex* start = stg_start_state(copy);
  // The start state of the copy must be the copy's own vertex of that name, not a pointer back
  // into g.
  EXPECT_EQ(start, stg_find_state(copy, "s1"));
  EXPECT_NE(start, stg_start_state(g));
  EXPECT_EQ(stg_current_state(copy), stg_find_state(copy, "s0"));
  EXPECT_NE(stg_state_name(start), stg_state_name(stg_start_state(g)));
  EXPECT_STREQ(stg_state_code(start), "1");
  EXPECT_EQ(names_of(stg_io_names(copy, 1)), (Names{"IN_0"}));
  EXPECT_NE(stg_io_names(copy, 1), stg_io_names(g, 1));
  // The output names were never set on g, so the copy has none either.
  EXPECT_EQ(stg_io_names(copy, 0), nullptr);
  // The original goes first, so the checks below would read freed memory if the copy shared its
  // slots or strings.
  stg_free(g);
  EXPECT_EQ(stg_output_count(copy), 2);
  graph_edge* t = nullptr;
  list_first(g_get_out_edges(start), &t);
  EXPECT_STREQ(stg_edge_outputs(t), "01");
  stg_free(copy);
  EXPECT_EQ(stg_copy(nullptr), nullptr);
}

TEST(Stg, MadeNames) {
  // A count of 0 gives null, not an empty array.
  EXPECT_EQ(stg_make_io_names(1, 0), nullptr);
  dyn_array* names = stg_make_io_names(0, 2);
  EXPECT_EQ(names_of(names), (Names{"OUT_0", "OUT_1"}));
  // The caller owns the strings as well as the array, and must release them while the array can
  // still reach them.
  for (int i = 0; i < array_count(names); ++i) mem_release(array_get<char*>(names, i));
  array_free(names);
}

TEST(Stg, NamesComeFromTheTrueTerminals) {
  // Outputs y, z and the latch input: P - L = 2 outputs; inputs a, b and q: 2.
  network_record* net = kit::read_blif(
      ".model m\n.inputs a b\n.outputs y z\n.names a q y\n11 1\n.names b z\n1 1\n.latch y q 0\n.end\n");
  network_set_stg(net, machine(2, 2));
  EXPECT_EQ(names_of(stg_io_names(network_stg(net), 0)), (Names{"y", "z"}));
  // The latch output q is not among the names, so two inputs remain, matching the count in the
  // graph.
  EXPECT_EQ(names_of(stg_io_names(network_stg(net), 1)), (Names{"a", "b"}));
  // The network owns and copies its graph.
  network_record* copy = network_clone(net);
  ASSERT_NE(network_stg(copy), nullptr);
  EXPECT_NE(network_stg(copy), network_stg(net));
  EXPECT_EQ(names_of(stg_io_names(network_stg(copy), 0)), (Names{"y", "z"}));
  TLogicNetwork* object = new TLogicNetwork(copy);
  EXPECT_EQ(object->GetStg(), network_stg(copy));
  // The object has taken over the copied network, so only net is left to free by hand.
  object->Release();
  network_free(net);
}

TEST(Stg, NetworkWithoutTrueOutputsGetsMadeNames) {
  network_record* net = kit::read_blif(".model m\n.inputs a\n.outputs\n.latch a q 0\n.end\n");
  network_set_stg(net, machine(1, 2));
  // The graph claims 2 outputs and the network has none. This is accepted, and the names are made
  // from the graph's count.
  EXPECT_EQ(names_of(stg_io_names(network_stg(net), 0)), (Names{"OUT_0", "OUT_1"}));
  EXPECT_EQ(names_of(stg_io_names(network_stg(net), 1)), (Names{"a"}));
  network_free(net);
}

TEST(Stg, CountMismatchIsAnInternalError) {
  network_record* net = kit::read_blif(".model m\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n");
  // The inputs agree at 2, but the graph has 3 outputs against the single output y, so the call
  // throws. The network can still be freed afterwards.
  graph_record* g = machine(2, 3);
  EXPECT_THROW(network_set_stg(net, g), ELongJmpException);
  network_free(net);
}

TEST(Stg, MissingNetworkIsReported) {
  kit::SinkCapture sink;
  EXPECT_EQ(network_stg(nullptr), nullptr);
  network_set_stg(nullptr, nullptr);
  EXPECT_EQ(sink.lines, (Names{"network_stg: no network", "network_set_stg: no network"}));
}

}  // namespace
