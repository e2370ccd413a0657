#pragma once
// Directed graphs whose vertices and edges each carry one user word. Vertex
// and edge ids come from one counter shared by every graph of the library; it
// is never reset.
#include <cstdint>

#include "frame/LIST.h"

struct graph_vertex;
struct graph_edge;

struct graph_record {
  void* user_word;
  linked_list* vertices;  // graph_vertex*, in creation order
  linked_list* edges;     // graph_edge*, in creation order
};

struct graph_vertex {
  void* user_word;
  graph_record* graph;
  linked_list* in_edges;
  linked_list* out_edges;
  std::int32_t id;
  list_item* handle;  // its item in the graph's vertex list
};

struct graph_edge {
  void* user_word;
  graph_vertex* source;
  graph_vertex* dest;
  std::int32_t id;
  list_item* handle;  // its item in the graph's edge list
};

using graph_free_fn = void (*)(void* user_word);
using graph_copy_fn = void* (*)(void* user_word);

graph_record* graph_create();
void graph_free(graph_record* g, graph_free_fn graph_fn = nullptr, graph_free_fn vertex_fn = nullptr,
                graph_free_fn edge_fn = nullptr);
graph_record* graph_copy(graph_record* g, graph_copy_fn graph_fn = nullptr, graph_copy_fn vertex_fn = nullptr,
                         graph_copy_fn edge_fn = nullptr);

// A nil argument, or an edge between two graphs, reports through sink_fail
// and changes nothing; the result is then nil.
graph_vertex* g_add_vertex(graph_record* g);
graph_edge* g_add_edge(graph_vertex* source, graph_vertex* dest);
linked_list* g_get_vertices(graph_record* g);
linked_list* g_get_edges(graph_record* g);
linked_list* g_get_in_edges(graph_vertex* v);
linked_list* g_get_out_edges(graph_vertex* v);
graph_vertex* g_e_source(graph_edge* e);
graph_vertex* g_e_dest(graph_edge* e);
graph_record* g_vertex_graph(graph_vertex* v);
