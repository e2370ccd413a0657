#pragma once
// Nodes of a logic network: allocation, freeing, copying and daemons.
#include <cstdint>

struct linked_list;
struct list_item;
struct sf_family;
struct network_record;

// Node types.
enum : unsigned char {
  NODE_PRIMARY_INPUT = 0,
  NODE_PRIMARY_OUTPUT = 1,
  NODE_INTERNAL = 2,
  NODE_UNASSIGNED = 3,
};

// Bits of node_record::flags.
enum : int32_t {
  NODE_FANIN_CHANGED = 1 << 0,
  NODE_FANOUT_CHANGED = 1 << 1,
  NODE_DUPLICATE_FREE = 1 << 2,
  NODE_FLAG_UNUSED3 = 1 << 3,
  NODE_SCC_MINIMAL = 1 << 4,
  // A true output that a BLIF text gave as one of its inputs (".inputs a" and
  // ".outputs a"): the BLIF writer writes it under that input's name.
  NODE_INPUT_PORT = 1 << 5,
};

struct node_record {
  char* name;                   // long name, owned; nil until named
  char* short_name;             // generated short name, owned
  unsigned char type;           // NODE_PRIMARY_INPUT ... NODE_UNASSIGNED
  int32_t id;                   // library-wide allocation counter
  int32_t flags;
  int32_t fanin_count;
  node_record** fanin;          // owned; cover positions follow this order
  linked_list* fanouts;         // owned list of fanout_entry*
  list_item** fanout_handles;   // per fanin position: our entry in that fanin's fanout list
  sf_family* function;          // on-set cover over the fanins, owned
  sf_family* second_cover;      // cached derived cover, owned
  sf_family* off_set;           // cached complement, owned
  node_record* copy;            // counterpart while a network is copied
  network_record* network;      // owner; nil for a free-standing node
  list_item* node_list_handle;  // our item in the network's node list
  // Package slots: scratch of network passes, the BDD layer, the optimiser
  // (simplify record, factored form, full simplification), the cell binding
  // of the mapper and the writers' scratch word.
  void* scratch;
  void* bdd_slot;
  void* simplify_slot;
  void* factored_form;
  void* full_simplify_slot;
  void* cell_binding;
  void* package_word;
};

struct fanout_entry {
  node_record* fanout;
  int32_t position;
};

// Daemon types; a duplication daemon gets (old, new), the others (node, nil).
enum : int { NODE_DAEMON_ALLOC = 0, NODE_DAEMON_FREE = 1, NODE_DAEMON_FUNCTION_CHANGED = 2, NODE_DAEMON_DUPLICATE = 3 };
using node_daemon_fn = void (*)(node_record* node, node_record* copy);

node_record* node_new();
void node_free(node_record* node);
node_record* node_clone(const node_record* node);
node_record** fanin_array_copy(node_record* const* array, int32_t count);
void node_invalidate_function(node_record* node);
void node_register_daemon(int type, node_daemon_fn daemon);
bool node_daemon_registered(int type, node_daemon_fn daemon);
void node_free_daemons();

network_record* node_get_network(const node_record* node);
bool node_has_function(const node_record* node);
int32_t node_count_fanin(const node_record* node);
node_record* node_get_fanin(const node_record* node, int32_t position);
int32_t node_find_fanin(const node_record* node, const node_record* candidate);
void node_set_bdd_slot(node_record* node, void* word);

// There is no gate library in this system: these answer "none".
struct library_gate;
library_gate* node_library_gate(const node_record* node);
const char* library_gate_name(const library_gate* gate);
const char* library_gate_pin_name(const library_gate* gate, int pin);
int library_gate_clock_pin(const library_gate* gate);
