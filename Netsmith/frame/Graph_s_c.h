#pragma once
// Graphs with static slots: fixed-size arrays of user words for the graph,
// for each vertex and for each edge. The graph's user word points to its
// graph_static_info; each vertex's and edge's user word to its slot array.
#include <cstdint>

#include "frame/graph.h"

struct graph_static_info {
  std::int32_t graph_slot_count;
  std::int32_t vertex_slot_count;
  std::int32_t edge_slot_count;
  void** graph_slots;
};

// Copies a slot array of count words into a new one (mem_alloc_array).
using g_slots_copy_fn = void** (*)(void** slots, int count);
// Releases what a slot array's words hold; the array itself goes afterwards.
using g_slots_free_fn = void (*)(void** slots, int count);

// graph_copy with new slot arrays: from the fns, or word-by-word copies.
graph_record* g_copy_static(graph_record* g, g_slots_copy_fn graph_fn = nullptr, g_slots_copy_fn vertex_fn = nullptr,
                            g_slots_copy_fn edge_fn = nullptr);
void g_release_static(graph_record* g, g_slots_free_fn graph_fn = nullptr, g_slots_free_fn vertex_fn = nullptr,
                      g_slots_free_fn edge_fn = nullptr);

void g_set_g_slot_static(graph_record* g, int index, void* word);
void* g_get_g_slot_static(graph_record* g, int index);
void g_set_v_slot_static(graph_vertex* v, int index, void* word);
void* g_get_v_slot_static(graph_vertex* v, int index);
void* g_get_e_slot_static(graph_edge* e, int index);
