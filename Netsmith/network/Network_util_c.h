#pragma once
// Logic networks: creation, copy and freeing; node, input and output lists;
// name tables; adding, retyping, renaming and deleting nodes.
#include <cstdint>

#include "network/Nodeutil_c.h"

struct hash_table;
struct linked_list;
struct list_generator;
struct graph_record;

// Current clock setting, cycle times (-1.0 unset) and the clocks in order.
struct clock_block {
  unsigned char setting;
  double cycle_time[2];
  linked_list* clocks;
};

struct network_record {
  char* name;                      // model name, owned; nil when unnamed
  hash_table* name_table;          // long name -> node
  hash_table* short_name_table;    // short name -> node
  linked_list* nodes;              // every node in order of addition; owns them
  linked_list* inputs;             // primary inputs in order of addition
  linked_list* outputs;            // primary outputs in order of addition
  network_record* reference;       // compared by verify without files; owned
  linked_list* auxiliary;
  network_record* exdc;            // external don't-care network, owned
  hash_table* latch_table;         // latch terminal node -> latch (nil for controls)
  linked_list* latches;            // latch_record*, owned
  graph_record* stg;               // state-transition graph, owned
  clock_block* clock_info;         // owned
  hash_table* control_outputs;     // kept by the writers; nil until used
};

network_record* network_create();
void network_free(network_record* network);
network_record* network_clone(network_record* network);
void network_relink_copied_fanins(network_record* copy);

int32_t network_count_pi(const network_record* network);
int32_t network_count_po(const network_record* network);
int32_t network_count_internal(const network_record* network);
int32_t network_count_latches(const network_record* network);
node_record* network_pi_at(const network_record* network, int32_t position);
node_record* network_po_at(const network_record* network, int32_t position);
node_record* network_node_by_name(const network_record* network, const char* name);
const char* network_get_name(const network_record* network);
void network_set_name(network_record* network, const char* text);
network_record* network_get_exdc(const network_record* network);

void network_add_node(network_record* network, node_record* node);
void network_make_primary_input(network_record* network, node_record* node);
node_record* network_add_primary_output(network_record* network, node_record* driver);
node_record* network_add_unnamed_output(network_record* network, node_record* node);
void network_delete_node(network_record* network, node_record* node);
void network_delete_node_gen(network_record* network, list_generator* gen);
void network_change_node_type(network_record* network, node_record* node, unsigned char type);
// Takes ownership of new_name.
void network_change_name(network_record* network, node_record* node, char* new_name);
void network_exchange_names(network_record* network, node_record* node1, node_record* node2);
void network_rebuild_name_tables(network_record* network, bool long_names, bool short_names);
void network_rename_blank_names(network_record* network);

// Don't-care network: outputs of the network -> outputs of its don't-care
// network and don't-care inputs -> inputs of the network, by equal names.
// Nil without a don't-care network; the caller frees the table.
hash_table* network_exdc_io_map(network_record* network);
// A new free-standing node over the network's inputs holding the output's
// don't-care function; constant 0 when it has none.
node_record* network_exdc_output_function(node_record* output, hash_table* io_map);
// A copy of the network whose every output is ORed with its don't-care function.
network_record* network_merge_exdc(network_record* network);
