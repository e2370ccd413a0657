#pragma once
// The node and network commands of the optimiser shell: wd, invert, _scc,
// _sim, _div, _cof; _check, _ripup, collapse, minimize, sweep, verify.
#include <cstdint>
#include <cstdio>

struct dyn_array;
struct network_record;
struct node_record;
struct pla_record;

void node_commands_init();
void node_commands_end();
void network_commands_init();
void network_commands_end();

// A new network of clones of the listed nodes (node_record*): fanins outside
// the list become primary inputs of the same names, and every node without
// fanouts drives a new primary output.
network_record* network_from_nodes(dyn_array* nodes);

// A network read from BLIF text with the BLIF reader; nil when it does not
// read (the reader's messages are in the error buffer).
network_record* read_blif_file(std::FILE* file);

// The network of a PLA of binary inputs and one output part: a product
// node per cube, each output the OR of its products. Nil for another format.
network_record* pla_to_network(pla_record* pla);

// Replaces the network by the two-level minimisation of its collapsed
// outputs; unchanged when it has no PLA.
void network_minimize(network_record** network);
