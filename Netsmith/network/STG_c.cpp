// State-transition graph accessors, copy and free.
#include "network/STG_c.h"

#include <cstring>

#include "frame/DynArray.h"
#include "frame/Graph_s_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/STG_Util_c.h"

namespace {

char* text_of(void* word) { return static_cast<char*>(word); }

// The count is the slot value itself, cast to a pointer, so a count slot must never be released or
// followed. A null slot reads as 0.
int32_t count_slot(graph_record* stg, int index) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(g_get_g_slot_static(stg, index)));
}

// Serves both vertex and edge slots in stg_copy, because each of their slots holds an owned
// string. A slot of another kind would need a different copier, and a different counterpart to
// free_strings.
void** copy_strings(void** slots, int count) {
  auto** copy = static_cast<void**>(mem_alloc_array(count, sizeof(void*)));
  for (int i = 0; i < count; ++i) copy[i] = save_string(text_of(slots[i]));
  return copy;
}

void free_strings(void** slots, int count) {
  for (int i = 0; i < count; ++i) mem_release(slots[i]);
}

// Null stays null, so a graph without names does not turn into one with an empty list.
dyn_array* copy_names(dyn_array* names) {
  if (!names) return nullptr;
  dyn_array* copy = array_create(sizeof(char*), array_count(names));
  for (int i = 0; i < array_count(names); ++i) array_push(copy, save_string(array_get<char*>(names, i)));
  return copy;
}

void free_names(dyn_array* names) {
  if (!names) return;
  for (int i = 0; i < array_count(names); ++i) mem_release(array_get<char*>(names, i));
  array_free(names);
}

// Null passes, which is how a start or current state is cleared.
bool owns(graph_record* stg, graph_vertex* state) { return !state || g_vertex_graph(state) == stg; }

}  // namespace

graph_record* network_stg(const network_record* network) {
  if (!network) {
    sink_fail("network_stg: no network");
    return nullptr;
  }
  return network->stg;
}

// The graph attached before is replaced but not freed, so its owner has to keep hold of it.
// Attaching a graph also fills in missing input and output names, while null just detaches.
void network_set_stg(network_record* network, graph_record* stg) {
  if (!network) {
    sink_fail("network_set_stg: no network");
    return;
  }
  network->stg = stg;
  if (stg) stg_name_io_from_network(network, stg);
}

graph_vertex* stg_start_state(graph_record* stg) { return static_cast<graph_vertex*>(g_get_g_slot_static(stg, STG_START_STATE)); }

void stg_set_start_state(graph_record* stg, graph_vertex* state) {
  if (!owns(stg, state)) {
    sink_fail("State is not part of the give stg");
    return;
  }
  g_set_g_slot_static(stg, STG_START_STATE, state);
}

graph_vertex* stg_current_state(graph_record* stg) {
  return static_cast<graph_vertex*>(g_get_g_slot_static(stg, STG_CURRENT_STATE));
}

void stg_set_current_state(graph_record* stg, graph_vertex* state) {
  if (!owns(stg, state)) {
    sink_fail("State is not part of the given stg");
    return;
  }
  g_set_g_slot_static(stg, STG_CURRENT_STATE, state);
}

int32_t stg_input_count(graph_record* stg) { return count_slot(stg, STG_INPUT_COUNT); }
int32_t stg_output_count(graph_record* stg) { return count_slot(stg, STG_OUTPUT_COUNT); }
int32_t stg_product_count(graph_record* stg) { return count_slot(stg, STG_PRODUCT_COUNT); }
int32_t stg_state_count(graph_record* stg) { return count_slot(stg, STG_STATE_COUNT); }

dyn_array* stg_io_names(graph_record* stg, int flag) {
  return static_cast<dyn_array*>(g_get_g_slot_static(stg, flag ? STG_INPUT_NAMES : STG_OUTPUT_NAMES));
}

// The graph takes over the array, since stg_free releases it with its strings. The array stored
// before is not released here.
void stg_set_io_names(graph_record* stg, int flag, dyn_array* names) {
  g_set_g_slot_static(stg, flag ? STG_INPUT_NAMES : STG_OUTPUT_NAMES, names);
}

const char* stg_state_name(graph_vertex* state) { return text_of(g_get_v_slot_static(state, STG_STATE_NAME)); }
const char* stg_state_code(graph_vertex* state) { return text_of(g_get_v_slot_static(state, STG_STATE_CODE)); }

void stg_put_state_code(graph_vertex* state, const char* text) {
  // The old code goes before text is copied, so text must not point into it, and pointers from an
  // earlier stg_state_code call go stale.
  mem_release(g_get_v_slot_static(state, STG_STATE_CODE));
  g_set_v_slot_static(state, STG_STATE_CODE, save_string(text));
}

// Linear scan that stops at the first match. A null name matches nothing, and states without a
// name are passed over.
graph_vertex* stg_find_state(graph_record* stg, const char* name) {
  graph_vertex* found = nullptr;
  list_generator* gen = list_gen_start(g_get_vertices(stg));
  void* data = nullptr;
  while (!found && list_gen_next(gen, &data) == 0) {
    auto* state = static_cast<graph_vertex*>(data);
    const char* state_name = stg_state_name(state);
    if (name && state_name && std::strcmp(name, state_name) == 0) found = state;
  }
  list_gen_free(gen);
  return found;
}

const char* stg_edge_inputs(graph_edge* transition) { return text_of(g_get_e_slot_static(transition, STG_EDGE_INPUTS)); }
const char* stg_edge_outputs(graph_edge* transition) { return text_of(g_get_e_slot_static(transition, STG_EDGE_OUTPUTS)); }
graph_vertex* stg_edge_target(graph_edge* transition) { return g_e_dest(transition); }

list_generator* stg_states_gen_start(graph_record* stg) { return list_gen_start(g_get_vertices(stg)); }

bool stg_states_gen_next(list_generator* gen, graph_vertex** state) {
  void* data = nullptr;
  // The generator is freed at the end of the list: after false it must not be used or freed again,
  // while a caller that stops earlier has to free it.
  if (list_gen_next(gen, &data) != 0) {
    list_gen_free(gen);
    return false;
  }
  *state = static_cast<graph_vertex*>(data);
  return true;
}

// Start and current point at vertices of the source, so they are looked up again in the copy by
// state name. This needs distinct names: if two states share one, the first in the copy's vertex
// list is taken.
graph_record* stg_copy(graph_record* stg) {
  if (!stg) return nullptr;
  graph_record* copy = g_copy_static(stg, nullptr, copy_strings, copy_strings);
  graph_vertex* start = stg_start_state(stg);
  graph_vertex* current = stg_current_state(stg);
  g_set_g_slot_static(copy, STG_START_STATE, start ? stg_find_state(copy, stg_state_name(start)) : nullptr);
  g_set_g_slot_static(copy, STG_CURRENT_STATE, current ? stg_find_state(copy, stg_state_name(current)) : nullptr);
  // Each graph needs name arrays of its own, as stg_free on either one releases them.
  stg_set_io_names(copy, 1, copy_names(stg_io_names(stg, 1)));
  stg_set_io_names(copy, 0, copy_names(stg_io_names(stg, 0)));
  return copy;
}

void stg_free(graph_record* stg) {
  if (!stg) return;
  // The names go first because they are reached through the graph's slots, which must still be
  // there.
  free_names(stg_io_names(stg, 1));
  free_names(stg_io_names(stg, 0));
  g_release_static(stg, nullptr, free_strings, free_strings);
}
