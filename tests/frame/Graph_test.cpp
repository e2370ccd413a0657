// Graphs and static-slot graphs: copies map edges to the copied vertices,
// precondition failures report their texts and change nothing, ids are
// library-wide and consecutive, slot arrays are copied and released.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Graph_s_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/graph.h"
#include "frame/syTermination.h"

namespace {

// Packs a small number into a user word and num takes it out again. Such a word points to nothing
// and must not be dereferenced.
void* word(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t num(void* w) { return reinterpret_cast<std::intptr_t>(w); }

// Collects what reaches the message sink while it lives.
struct SinkLines : TMessageSink {
  std::vector<std::string> lines;
  TMessageSink* saved;
  // The previous sink is saved before this object takes its place, and the destructor puts it
  // back. Nested objects must therefore go in reverse order of creation, which local variables do
  // by themselves.
  SinkLines() : saved(message_sink) { message_sink = this; }
  ~SinkLines() override { message_sink = saved; }
  // The text is copied, so the message need not outlive the call.
  void AddLine(const char* text) override { lines.emplace_back(text); }
};

template <class T>
std::vector<T*> items(linked_list* l) {
  std::vector<T*> out;
  // Follows the list from its first item, so the result has the list's order. The items are
  // untyped, and the caller has to name the T that the list really holds.
  for (list_item* i = l->first; i; i = i->next) out.push_back(static_cast<T*>(i->data));
  return out;
}

TEST(Graph, CopyMapsEdgesToCopiedVertices) {
  graph_record* g = graph_create();
  g->user_word = word(7);
  graph_vertex* a = g_add_vertex(g);
  graph_vertex* b = g_add_vertex(g);
  a->user_word = word(1);
  b->user_word = word(2);
  graph_edge* ab = g_add_edge(a, b);
  // An edge from b to itself: the copy must map both of its ends to the same new vertex.
  graph_edge* bb = g_add_edge(b, b);
  ab->user_word = word(3);
  EXPECT_EQ(items<graph_edge>(g_get_out_edges(a)), std::vector<graph_edge*>{ab});
  EXPECT_EQ(items<graph_edge>(g_get_in_edges(b)), (std::vector<graph_edge*>{ab, bb}));
  EXPECT_EQ(g_vertex_graph(a), g);
  // The handle is the list item that holds the object, so following it leads back to the edge or
  // vertex.
  EXPECT_EQ(ab->handle->data, ab);
  EXPECT_EQ(a->handle->data, a);

  // Without copy functions the user words are carried over as they are.
  graph_record* c = graph_copy(g);
  EXPECT_EQ(c->user_word, word(7));
  auto vs = items<graph_vertex>(g_get_vertices(c));
  auto es = items<graph_edge>(g_get_edges(c));
  // The checks below index both vectors, so a wrong size ends the test here.
  ASSERT_EQ(vs.size(), 2u);
  ASSERT_EQ(es.size(), 2u);
  EXPECT_EQ(num(vs[0]->user_word), 1);
  EXPECT_EQ(num(vs[1]->user_word), 2);
  EXPECT_EQ(g_e_source(es[0]), vs[0]);
  EXPECT_EQ(g_e_dest(es[0]), vs[1]);
  EXPECT_EQ(g_e_source(es[1]), vs[1]);
  EXPECT_EQ(g_e_dest(es[1]), vs[1]);
  EXPECT_EQ(num(es[0]->user_word), 3);
  // The edge lists of a copied vertex must hold the copied edges, in the original order, and none
  // of the source's.
  EXPECT_EQ(items<graph_edge>(g_get_out_edges(vs[0])), std::vector<graph_edge*>{es[0]});
  EXPECT_EQ(items<graph_edge>(g_get_in_edges(vs[1])), (std::vector<graph_edge*>{es[0], es[1]}));
  EXPECT_EQ(g_vertex_graph(vs[0]), c);
  EXPECT_NE(vs[0]->id, a->id);
  graph_free(c);

  // copy fns give the new user words
  auto plus = [](void* w) -> void* { return word(num(w) + 100); };
  // The three functions serve the graph, the vertices and the edges. Each adds 100, so 7 becomes
  // 107, the 2 of b becomes 102 and the 3 of the first edge becomes 103.
  graph_record* d = graph_copy(g, plus, plus, plus);
  EXPECT_EQ(num(d->user_word), 107);
  EXPECT_EQ(num(items<graph_vertex>(d->vertices)[1]->user_word), 102);
  EXPECT_EQ(num(items<graph_edge>(d->edges)[0]->user_word), 103);
  graph_free(d);

  // Copying null gives a new empty graph and not null, so the result still has to be freed.
  graph_record* none = graph_copy(nullptr);
  EXPECT_EQ(list_length(g_get_vertices(none)), 0);
  graph_free(none);
  graph_free(g);
  graph_free(nullptr);
}

TEST(Graph, EdgeBetweenGraphsReportsAndAddsNothing) {
  SinkLines sink;
  graph_record* g = graph_create();
  graph_record* h = graph_create();
  graph_vertex* a = g_add_vertex(g);
  graph_vertex* b = g_add_vertex(h);
  // The ends belong to g and h, so the call reports and returns null.
  EXPECT_EQ(g_add_edge(a, b), nullptr);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"g_add_edge: Edge connects different graphs"});
  // An added edge would appear in a graph's list, in the out list of its source and in the in list
  // of its destination. Checking these on both sides shows that the refusal comes before anything
  // is linked.
  EXPECT_EQ(list_length(g->edges), 0);
  EXPECT_EQ(list_length(h->edges), 0);
  EXPECT_EQ(list_length(a->out_edges), 0);
  EXPECT_EQ(list_length(b->in_edges), 0);
  graph_free(g);
  graph_free(h);
}

TEST(Graph, NullArgumentsReportTheirTexts) {
  SinkLines sink;
  graph_record* g = graph_create();
  graph_vertex* v = g_add_vertex(g);
  EXPECT_EQ(g_get_edges(nullptr), nullptr);
  EXPECT_EQ(g_get_vertices(nullptr), nullptr);
  EXPECT_EQ(g_get_in_edges(nullptr), nullptr);
  EXPECT_EQ(g_get_out_edges(nullptr), nullptr);
  // Each end is tried as null on its own, the other being a real vertex that must stay without the
  // edge.
  EXPECT_EQ(g_add_edge(nullptr, v), nullptr);
  EXPECT_EQ(g_add_edge(v, nullptr), nullptr);
  EXPECT_EQ(g_e_source(nullptr), nullptr);
  EXPECT_EQ(g_e_dest(nullptr), nullptr);
  EXPECT_EQ(g_add_vertex(nullptr), nullptr);
  EXPECT_EQ(g_vertex_graph(nullptr), nullptr);
  // The setters return nothing, so their refusal shows only in the sink's lines.
  g_set_g_slot_static(nullptr, 0, word(1));
  EXPECT_EQ(g_get_g_slot_static(nullptr, 0), nullptr);
  EXPECT_EQ(g_get_e_slot_static(nullptr, 0), nullptr);
  g_set_v_slot_static(nullptr, 0, word(1));
  EXPECT_EQ(g_get_v_slot_static(nullptr, 0), nullptr);
  // The texts are compared in the order of the calls, one for each, so a missing or doubled report
  // shifts the rest and fails.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "g_get_edges: Null graph", "g_get_vertices: Null graph", "g_get_in_edges: Null vertex",
                            "g_get_out_edges: Null vertex", "g_add_edge: Null vertex", "g_add_edge: Null vertex",
                            "g_e_source: Null edge", "g_e_dest: Null edge", "g_add_vertex: Null graph",
                            "g_vertex_graph: Null vertex", "g_set_g_slot_static: Null graph",
                            "g_get_g_slot_static: Null graph", "g_get_e_slot_static: Null edge",
                            "g_set_v_slot_static: Null vertex", "g_get_v_slot_static: Null vertex"}));
  EXPECT_EQ(list_length(g->edges), 0);
  EXPECT_EQ(list_length(v->in_edges), 0);
  graph_free(g);
}

// Vertices and edges draw from one counter, whichever graph they go to. With a at n, the others
// get b n + 1, e n + 2, c n + 3 and f n + 4. The checks are relative because earlier tests may
// have used up ids.
TEST(Graph, IdsAreConsecutiveAcrossGraphs) {
  graph_record* g = graph_create();
  graph_record* h = graph_create();
  graph_vertex* a = g_add_vertex(g);
  graph_vertex* b = g_add_vertex(h);
  graph_edge* e = g_add_edge(a, a);
  graph_vertex* c = g_add_vertex(h);
  graph_edge* f = g_add_edge(b, c);
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_EQ(e->id, a->id + 2);
  EXPECT_EQ(c->id, a->id + 3);
  EXPECT_EQ(f->id, a->id + 4);
  // Saved as a number, because f is gone once its graph is freed.
  std::int32_t last = f->id;
  graph_free(g);
  graph_free(h);
  // never reset: a later graph goes on counting
  graph_record* later = graph_create();
  EXPECT_GT(g_add_vertex(later)->id, last);
  graph_free(later);
}

TEST(Graph, FreeCallsUserWordFunctionsInOrder) {
  // Static so that the lambda below needs no capture and can be passed as a plain function.
  static std::vector<std::intptr_t> calls;
  calls.clear();
  graph_record* g = graph_create();
  g->user_word = word(1);
  graph_vertex* a = g_add_vertex(g);
  graph_vertex* b = g_add_vertex(g);
  a->user_word = word(10);
  b->user_word = word(11);
  g_add_edge(a, b)->user_word = word(20);
  g_add_edge(b, a)->user_word = word(21);
  auto record = [](void* w) { calls.push_back(num(w)); };
  graph_free(g, record, record, record);
  // The graph's word comes first, then those of the vertices and then those of the edges, each
  // group in the order of adding.
  EXPECT_EQ(calls, (std::vector<std::intptr_t>{1, 10, 11, 20, 21}));
}

void** slots_of(std::initializer_list<std::intptr_t> words) {
  // The graph takes the array over and g_release_static disposes of it, so it comes from the
  // library's own allocator.
  void** s = static_cast<void**>(mem_alloc_array(words.size(), sizeof(void*)));
  std::size_t i = 0;
  for (std::intptr_t w : words) s[i++] = word(w);
  return s;
}

// A static graph of two states and one transition, built by hand.
graph_record* small_static_graph() {
  graph_record* g = graph_create();
  // In a static graph the graph's user word points to this record, which holds the slot counts for
  // the whole graph. The user words of vertices and edges are bare arrays without a length, so
  // each must have exactly as many slots as the record says: 2 for a vertex and 1 for an edge.
  auto* info = static_cast<graph_static_info*>(mem_alloc_array(1, sizeof(graph_static_info)));
  info->graph_slot_count = 3;
  info->vertex_slot_count = 2;
  info->edge_slot_count = 1;
  info->graph_slots = slots_of({0, 0, 0});
  g->user_word = info;
  graph_vertex* a = g_add_vertex(g);
  graph_vertex* b = g_add_vertex(g);
  a->user_word = slots_of({1, 2});
  b->user_word = slots_of({3, 4});
  g_add_edge(a, b)->user_word = slots_of({5});
  return g;
}

TEST(StaticGraph, SlotsCopyAndRelease) {
  graph_record* g = small_static_graph();
  g_set_g_slot_static(g, 2, word(42));
  EXPECT_EQ(num(g_get_g_slot_static(g, 2)), 42);
  graph_vertex* a = items<graph_vertex>(g->vertices)[0];
  g_set_v_slot_static(a, 1, word(9));
  EXPECT_EQ(num(g_get_v_slot_static(a, 1)), 9);
  graph_edge* e = items<graph_edge>(g->edges)[0];
  EXPECT_EQ(num(g_get_e_slot_static(e, 0)), 5);

  // The copy gets its own info record and its own slot arrays, so each of the two graphs can be
  // changed and released without the other.
  graph_record* c = g_copy_static(g);
  auto* info = static_cast<graph_static_info*>(c->user_word);
  EXPECT_NE(info, g->user_word);
  EXPECT_EQ(info->graph_slot_count, 3);
  EXPECT_EQ(info->vertex_slot_count, 2);
  EXPECT_EQ(info->edge_slot_count, 1);
  EXPECT_EQ(num(g_get_g_slot_static(c, 2)), 42);
  graph_vertex* ca = items<graph_vertex>(c->vertices)[0];
  EXPECT_NE(ca->user_word, a->user_word);  // a new array with the same words
  EXPECT_EQ(num(g_get_v_slot_static(ca, 0)), 1);
  EXPECT_EQ(num(g_get_v_slot_static(ca, 1)), 9);
  graph_edge* ce = items<graph_edge>(c->edges)[0];
  EXPECT_EQ(num(g_get_e_slot_static(ce, 0)), 5);
  EXPECT_EQ(g_e_source(ce), ca);
  // Writing to the copy must leave the 1 in the original's slot.
  g_set_v_slot_static(ca, 0, word(77));
  EXPECT_EQ(num(g_get_v_slot_static(a, 0)), 1);

  // copy fns build the arrays; free fns see each array before it goes
  auto doubled = [](void** s, int n) {
    // A copy function gets the old array and its slot count and returns the complete new array,
    // which then belongs to the new graph.
    void** out = static_cast<void**>(mem_alloc_array(static_cast<std::size_t>(n), sizeof(void*)));
    for (int i = 0; i < n; ++i) out[i] = word(num(s[i]) * 2);
    return out;
  };
  // After the changes above, g holds 0, 0, 42 in the graph slots, 1, 9 in a, 3, 4 in b and 5 in
  // the edge; d holds twice each.
  graph_record* d = g_copy_static(g, doubled, doubled, doubled);
  EXPECT_EQ(num(g_get_g_slot_static(d, 2)), 84);
  EXPECT_EQ(num(g_get_v_slot_static(items<graph_vertex>(d->vertices)[1], 1)), 8);
  EXPECT_EQ(num(g_get_e_slot_static(items<graph_edge>(d->edges)[0], 0)), 10);
  static std::vector<std::intptr_t> seen;
  seen.clear();
  auto sum = [](void** s, int n) {
    std::intptr_t t = 0;
    for (int i = 0; i < n; ++i) t += num(s[i]);
    seen.push_back(t);
  };
  g_release_static(d, sum, sum, sum);
  // The sums show the order of release: the graph slots 0 + 0 + 84, then the vertices 2 + 18 and 6
  // + 8, then the edge with 10.
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{84, 20, 14, 10}));
  g_release_static(c);
  g_release_static(g);
  // Null is accepted and does nothing.
  g_release_static(nullptr);
}

TEST(StaticGraph, SlotIndexOutsideItsArrayEndsTheRun) {
  graph_record* g = small_static_graph();
  graph_vertex* a = items<graph_vertex>(g->vertices)[0];
  // The valid indices are 0 and 1, so 2 is the first one past the end. Unlike a null argument,
  // which is reported and survived, a wrong index throws.
  EXPECT_THROW(g_get_v_slot_static(a, 2), ELongJmpException);
  EXPECT_THROW(g_set_g_slot_static(g, -1, nullptr), ELongJmpException);
  // An edge has a single slot here, so 1 is already outside.
  EXPECT_THROW(g_get_e_slot_static(items<graph_edge>(g->edges)[0], 1), ELongJmpException);
  // The exceptions were caught by the checks and the graph is still whole, so it is released as
  // usual.
  g_release_static(g);
}

}  // namespace
