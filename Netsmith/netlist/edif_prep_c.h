#pragma once
// Reshaping a network for the EDIF target's primitives before its cells
// are bound: constants merged, inversions taken out into inverter nodes
// where the library has no gates with inverted inputs, duplicate inverters
// merged, ports rejoined through removed latches and fresh EDIF names.
#include <cstdint>
#include <string>

class ewBaseVendor;
struct blif_model;
struct hash_table;
struct network_record;
struct node_record;

// One constant-0 and one constant-1 node remain: the first met of each
// value takes over the loads of the later ones, which are deleted.
void edif_merge_constant_nodes(network_record* network);
// The complemented inputs of every AND or OR node with more fanins than
// the limit (every such node when the limit is 0 or less) are fed through
// inverter nodes.
void edif_extract_input_inverters(network_record* network, int32_t limit);
// A data input of a multiplexer that one of its two cubes reads inverted
// is fed through an inverter node.
void edif_extract_mux_inversions(network_record* network);
// Of the inverters of one signal the first keeps the loads of the others,
// which are deleted.
void edif_merge_duplicate_inverters(network_record* network);
// Joins the loads of the input to the driver of the output and deletes
// both; the output must be a PO and the input a PI (an assertion failure
// otherwise, with nothing rewired).
void edif_network_connect(network_record* network, node_record* output, node_record* input);
// base (without a leading '*') + suffix, with one more '_' before the
// suffix while a node or a latch of the network already has that name.
std::string edif_unique_name(network_record* network, const char* base, const char* suffix);

// A new buffer (one cube, positive literal) of the fanin, in the network.
node_record* edif_add_buffer_node(network_record* network, node_record* fanin);
// Spreads every signal whose load weight exceeds the library's fanout limit
// over buffers of at most the limit each. A load that is an output standing
// for a pin of a sub-instance (pins: node -> blif_instance, may be nil)
// weighs as the loads of that pin inside the instance's model.
void edif_buffer_fanout(ewBaseVendor* vendor, network_record* network, hash_table* pins);

// Takes out every latch of the kind (4 combinational or 9 keep), joining
// its data driver to its loads. A keep latch's signal name passes to the
// driver when no node has it and the driver is no true input port outside
// the pins; keep latches fed by an input port stay when keep_input_fed.
void edif_remove_latches_of_type(network_record* network, hash_table* pins, int32_t kind, bool keep_input_fed);
// Pairs each input "*x" with the output "x" of the same inout port.
void edif_pair_bidirectional_ports(network_record* network);
// Notes the printable signal name (characters 33 to 126) of every latch.
void edif_collect_latch_names(network_record* network);

// One bus of the top ports, recognised from names base<index>.
struct edif_bus_entry {
  std::string base;
  int32_t highest = 0;
  int32_t lowest = 0;
  bool ascending = false;  // an index above the highest so far was met
};
struct edif_bus_port {
  edif_bus_entry* bus;
  int32_t index;
  std::string full_name;
};
// Enters every true port outside the pins named base<index> (inputs that
// are the "*x" half of a pair excepted) in the bus-port table.
void edif_collect_bus_ports(network_record* network, hash_table* pins);
// The bus-port entry of a port, nil when it is no bus member.
const edif_bus_port* edif_bus_port_of(const node_record* port);
// Frees the bus-port table.
void edif_free_bus_ports();

// The clean-up of one network before naming: constants merged, inversions
// taken out where the library has no inverted-input gates wide enough,
// inverters merged, combinational latches removed, fanouts buffered.
void edif_network(ewBaseVendor* vendor, network_record* network, hash_table* pins);

// The top model's "optimize" property for the goal (1 balance, 2 speed,
// 3 area, 4 off), unless a string entry "optimize" is there already.
void edif_add_optimize_property(blif_model* model, int32_t goal);
// The formal names of the macro instances of a model without network: an
// '_' before a digit is dropped (from the second character on), and with
// the back-end's LPM_MUX data suffix "Data" formals of LPM_MUX end in "_0".
void edif_lpm_port_names(ewBaseVendor* vendor, const char* model_name, blif_model* model);
