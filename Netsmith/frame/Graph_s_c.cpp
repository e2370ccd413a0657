#include "frame/Graph_s_c.h"

#include <cstring>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"

namespace {

graph_static_info* info_of(graph_record* g) { return static_cast<graph_static_info*>(g->user_word); }

void** copy_words(void** slots, int count) {
  void** copy = static_cast<void**>(mem_alloc_array(static_cast<std::size_t>(count), sizeof(void*)));
  if (copy) std::memcpy(copy, slots, static_cast<std::size_t>(count) * sizeof(void*));
  return copy;
}

// A slot index outside its array is a broken invariant of the caller.
void** slot(void** slots, int count, int index, int line) {
  bool inside = index >= 0 && index < count;
  Assert(inside, "Graph_s_c", line);
  return inside ? &slots[index] : nullptr;
}

int vertex_slot_count(graph_vertex* v) {
  graph_static_info* info = v->graph ? info_of(v->graph) : nullptr;
  return info ? info->vertex_slot_count : 0;
}

}  // namespace

graph_record* g_copy_static(graph_record* g, g_slots_copy_fn graph_fn, g_slots_copy_fn vertex_fn,
                            g_slots_copy_fn edge_fn) {
  graph_record* copy = graph_copy(g);  // user words shared for now, replaced below
  if (!g) return copy;
  graph_static_info* from = info_of(g);
  graph_static_info* info = static_cast<graph_static_info*>(mem_alloc_array(1, sizeof(graph_static_info)));
  *info = *from;
  info->graph_slots = (graph_fn ? graph_fn : copy_words)(from->graph_slots, from->graph_slot_count);
  copy->user_word = info;
  graph_vertex* v;
  for (list_generator* it = list_loop_start(copy->vertices); list_loop_next(it, &v);)
    v->user_word = (vertex_fn ? vertex_fn : copy_words)(static_cast<void**>(v->user_word), from->vertex_slot_count);
  graph_edge* e;
  for (list_generator* it = list_loop_start(copy->edges); list_loop_next(it, &e);)
    e->user_word = (edge_fn ? edge_fn : copy_words)(static_cast<void**>(e->user_word), from->edge_slot_count);
  return copy;
}

void g_release_static(graph_record* g, g_slots_free_fn graph_fn, g_slots_free_fn vertex_fn, g_slots_free_fn edge_fn) {
  if (!g) return;
  graph_static_info* info = info_of(g);
  if (info) {
    if (graph_fn) graph_fn(info->graph_slots, info->graph_slot_count);
    mem_release(info->graph_slots);
  }
  int vertex_count = info ? info->vertex_slot_count : 0;
  int edge_count = info ? info->edge_slot_count : 0;
  graph_vertex* v;
  for (list_generator* it = list_loop_start(g->vertices); list_loop_next(it, &v);) {
    if (vertex_fn) vertex_fn(static_cast<void**>(v->user_word), vertex_count);
    mem_release(v->user_word);
  }
  graph_edge* e;
  for (list_generator* it = list_loop_start(g->edges); list_loop_next(it, &e);) {
    if (edge_fn) edge_fn(static_cast<void**>(e->user_word), edge_count);
    mem_release(e->user_word);
  }
  mem_release(info);
  graph_free(g);
}

void g_set_g_slot_static(graph_record* g, int index, void* word) {
  if (!g) {
    sink_fail("g_set_g_slot_static: Null graph");
    return;
  }
  graph_static_info* info = info_of(g);
  if (void** s = slot(info ? info->graph_slots : nullptr, info ? info->graph_slot_count : 0, index, __LINE__)) *s = word;
}

void* g_get_g_slot_static(graph_record* g, int index) {
  if (!g) {
    sink_fail("g_get_g_slot_static: Null graph");
    return nullptr;
  }
  graph_static_info* info = info_of(g);
  void** s = slot(info ? info->graph_slots : nullptr, info ? info->graph_slot_count : 0, index, __LINE__);
  return s ? *s : nullptr;
}

void g_set_v_slot_static(graph_vertex* v, int index, void* word) {
  if (!v) {
    sink_fail("g_set_v_slot_static: Null vertex");
    return;
  }
  if (void** s = slot(static_cast<void**>(v->user_word), vertex_slot_count(v), index, __LINE__)) *s = word;
}

void* g_get_v_slot_static(graph_vertex* v, int index) {
  if (!v) {
    sink_fail("g_get_v_slot_static: Null vertex");
    return nullptr;
  }
  void** s = slot(static_cast<void**>(v->user_word), vertex_slot_count(v), index, __LINE__);
  return s ? *s : nullptr;
}

void* g_get_e_slot_static(graph_edge* e, int index) {
  if (!e) {
    sink_fail("g_get_e_slot_static: Null edge");
    return nullptr;
  }
  graph_static_info* info = e->source && e->source->graph ? info_of(e->source->graph) : nullptr;
  void** s = slot(static_cast<void**>(e->user_word), info ? info->edge_slot_count : 0, index, __LINE__);
  return s ? *s : nullptr;
}
