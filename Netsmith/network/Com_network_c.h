#pragma once
// The node and network commands of the optimiser shell: wd, invert, _scc,
// _sim, _div, _cof; _check, _ripup, collapse, minimize, sweep, verify.
#include <cstdint>

struct dyn_array;
struct network_record;
struct node_record;

void node_commands_init();
void node_commands_end();
void network_commands_init();
void network_commands_end();

// A new network of clones of the listed nodes (node_record*): fanins outside
// the list become primary inputs of the same names, and every node without
// fanouts drives a new primary output.
network_record* network_from_nodes(dyn_array* nodes);
