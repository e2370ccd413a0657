#include "frame/graph.h"

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"

namespace {

std::int32_t g_next_id = 0;  // vertices and edges of every graph

template <class T>
T* alloc_one() {
  return static_cast<T*>(mem_alloc_array(1, sizeof(T)));
}

}  // namespace

graph_record* graph_create() {
  graph_record* g = alloc_one<graph_record>();
  g->vertices = list_create();
  g->edges = list_create();
  return g;
}

void graph_free(graph_record* g, graph_free_fn graph_fn, graph_free_fn vertex_fn, graph_free_fn edge_fn) {
  if (!g) return;
  if (graph_fn) graph_fn(g->user_word);
  graph_vertex* v;
  for (list_generator* it = list_loop_start(g->vertices); list_loop_next(it, &v);) {
    if (vertex_fn) vertex_fn(v->user_word);
    list_free(v->in_edges);
    list_free(v->out_edges);
    mem_release(v);
  }
  graph_edge* e;
  for (list_generator* it = list_loop_start(g->edges); list_loop_next(it, &e);) {
    if (edge_fn) edge_fn(e->user_word);
    mem_release(e);
  }
  list_free(g->vertices);
  list_free(g->edges);
  mem_release(g);
}

graph_record* graph_copy(graph_record* g, graph_copy_fn graph_fn, graph_copy_fn vertex_fn, graph_copy_fn edge_fn) {
  graph_record* copy = graph_create();
  if (!g) return copy;
  copy->user_word = graph_fn ? graph_fn(g->user_word) : g->user_word;
  hash_table* image = hash_table_create(compare_pointer_keys, hash_pointer_key);  // old vertex -> new
  graph_vertex* v;
  for (list_generator* it = list_loop_start(g->vertices); list_loop_next(it, &v);) {
    graph_vertex* nv = g_add_vertex(copy);
    nv->user_word = vertex_fn ? vertex_fn(v->user_word) : v->user_word;
    hash_table_insert(image, v, nv);
  }
  graph_edge* e;
  for (list_generator* it = list_loop_start(g->edges); list_loop_next(it, &e);) {
    graph_vertex *source = nullptr, *dest = nullptr;
    hash_table_lookup(image, e->source, &source);
    hash_table_lookup(image, e->dest, &dest);
    graph_edge* ne = g_add_edge(source, dest);
    ne->user_word = edge_fn ? edge_fn(e->user_word) : e->user_word;
  }
  hash_table_free(image);
  return copy;
}

graph_vertex* g_add_vertex(graph_record* g) {
  if (!g) {
    sink_fail("g_add_vertex: Null graph");
    return nullptr;
  }
  graph_vertex* v = alloc_one<graph_vertex>();
  v->graph = g;
  v->in_edges = list_create();
  v->out_edges = list_create();
  v->id = g_next_id++;
  if (list_append(g->vertices, v, &v->handle) != 0) sink_fail("g_add_vertex: Can't add vertex");
  return v;
}

graph_edge* g_add_edge(graph_vertex* source, graph_vertex* dest) {
  if (!source || !dest) {
    sink_fail("g_add_edge: Null vertex");
    return nullptr;
  }
  if (source->graph != dest->graph) {
    sink_fail("g_add_edge: Edge connects different graphs");
    return nullptr;
  }
  graph_edge* e = alloc_one<graph_edge>();
  e->source = source;
  e->dest = dest;
  e->id = g_next_id++;
  list_append(source->graph->edges, e, &e->handle);
  list_append(source->out_edges, e);
  list_append(dest->in_edges, e);
  return e;
}

linked_list* g_get_vertices(graph_record* g) {
  if (g) return g->vertices;
  sink_fail("g_get_vertices: Null graph");
  return nullptr;
}

linked_list* g_get_edges(graph_record* g) {
  if (g) return g->edges;
  sink_fail("g_get_edges: Null graph");
  return nullptr;
}

linked_list* g_get_in_edges(graph_vertex* v) {
  if (v) return v->in_edges;
  sink_fail("g_get_in_edges: Null vertex");
  return nullptr;
}

linked_list* g_get_out_edges(graph_vertex* v) {
  if (v) return v->out_edges;
  sink_fail("g_get_out_edges: Null vertex");
  return nullptr;
}

graph_vertex* g_e_source(graph_edge* e) {
  if (e) return e->source;
  sink_fail("g_e_source: Null edge");
  return nullptr;
}

graph_vertex* g_e_dest(graph_edge* e) {
  if (e) return e->dest;
  sink_fail("g_e_dest: Null edge");
  return nullptr;
}

graph_record* g_vertex_graph(graph_vertex* v) {
  if (v) return v->graph;
  sink_fail("g_vertex_graph: Null vertex");
  return nullptr;
}
