/*
 * Gives typed access to a graph whose meaning lies in numbered slots, so callers need not cast
 * slot values themselves. A network points to its graph, the graph's slots point to the start and
 * current state, and states and transitions carry their strings in slots of their own. States are
 * walked with a generator or found by name. Copying and freeing a graph includes those strings.
 */
#pragma once
// State-transition graphs: a static-slot graph whose vertices are states and
// whose edges are transitions with input and output patterns.
#include <cstdint>

#include "network/Network_util_c.h"

struct graph_record;
struct graph_vertex;
struct graph_edge;
struct dyn_array;
struct list_generator;

// Slot indexes.
enum : int {
  STG_START_STATE = 0,
  STG_CURRENT_STATE = 1,
  STG_INPUT_COUNT = 2,
  STG_OUTPUT_COUNT = 3,
  STG_PRODUCT_COUNT = 4,
  STG_STATE_COUNT = 5,
  STG_INPUT_NAMES = 6,
  STG_OUTPUT_NAMES = 7,
  STG_GRAPH_SLOTS = 8,
  // Vertex slots, and the edge slots after them, number from 0 again because they index separate
  // slot arrays. The _SLOTS entries are the array sizes and must grow with them.
  STG_STATE_NAME = 0,
  STG_STATE_CODE = 1,
  STG_VERTEX_SLOTS = 2,
  STG_EDGE_INPUTS = 0,
  STG_EDGE_OUTPUTS = 1,
  STG_EDGE_SLOTS = 2,
};

graph_record* network_stg(const network_record* network);
void network_set_stg(network_record* network, graph_record* stg);
graph_vertex* stg_start_state(graph_record* stg);
void stg_set_start_state(graph_record* stg, graph_vertex* state);
graph_vertex* stg_current_state(graph_record* stg);
void stg_set_current_state(graph_record* stg, graph_vertex* state);
int32_t stg_input_count(graph_record* stg);
int32_t stg_output_count(graph_record* stg);
int32_t stg_product_count(graph_record* stg);
int32_t stg_state_count(graph_record* stg);
// flag 1: input names, 0: output names; arrays of owned strings.
dyn_array* stg_io_names(graph_record* stg, int flag);
void stg_set_io_names(graph_record* stg, int flag, dyn_array* names);
const char* stg_state_name(graph_vertex* state);
const char* stg_state_code(graph_vertex* state);
void stg_put_state_code(graph_vertex* state, const char* text);
graph_vertex* stg_find_state(graph_record* stg, const char* name);
const char* stg_edge_inputs(graph_edge* transition);
const char* stg_edge_outputs(graph_edge* transition);
graph_vertex* stg_edge_target(graph_edge* transition);
list_generator* stg_states_gen_start(graph_record* stg);
bool stg_states_gen_next(list_generator* gen, graph_vertex** state);
graph_record* stg_copy(graph_record* stg);
void stg_free(graph_record* stg);
