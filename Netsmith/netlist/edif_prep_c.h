#pragma once
// Reshaping a network for the EDIF target's primitives before its cells
// are bound: constants merged, inversions taken out into inverter nodes
// where the library has no gates with inverted inputs, duplicate inverters
// merged, ports rejoined through removed latches and fresh EDIF names.
#include <cstdint>
#include <string>

class ewBaseVendor;
struct VendorLibrary;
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

// Latches of the tristate kinds (7, 8) whose output is the node.
int32_t edif_count_tristate_drivers(network_record* network, const node_record* node);
// The net of the port keeps its own name: the port is fed through a
// tristate pad, or the driver is the output of its only tristate latch.
bool edif_is_tristate_pad_port(network_record* network, const node_record* driver, const node_record* port);
// True when a latch of the network carries the signal name.
bool edif_latch_name_used(network_record* network, const char* name);
// The model's instance-pin table (its node table: node -> the instance
// placed in it whose actual the node is) and the shared-tristate set of
// the nodes that tristates drive or that a second instance meets.
void edif_add_instance_pins(const char* model_name, blif_model* model, hash_table* models);
// For a model without network: a copy of each instance's formal names as
// the source gave them (macros only in Actel 98 mode, parameterised LPM_MUX
// macros never).
void edif_save_alien_port_names(blif_model* model);
// Traces every output port of the top through the hierarchy to the
// tristate latches or bidirectional black-box ports that drive it.
void edif_find_tristate_pads(ewBaseVendor* vendor, hash_table* models, int32_t pad_style);
// Outputs driven through tristate pads get no output buffer.
void edif_unbind_tristate_pads();
// The inputs "*x" of a sub-model's inout ports become x__IN (bus members
// base__IN<i>), and the formals of every instance of the model follow.
void edif_rename_bidir_inputs(blif_model* model);
// The EDIF net names of the model's nodes: "_int" gates behind pads, "_obuf"
// outputs, "_in" latch inputs, "_not" inverters, "_ibuf" input buffers.
void edif_assign_io_net_names(ewBaseVendor* vendor, blif_model* model, int32_t pad_style, bool pad_table);
// Enters the cell of every bound node and latch, first met, in the used
// cells (cell name, an owned copy -> node).
void edif_collect_used_cells(network_record* network, hash_table* used_cells);
// Tristate buffers that are always on between the inout ports of the top
// and their drivers: active-high enable (kind 8) with flag 0, active low
// (kind 7) with flag 1.
void edif_dummy_tbufs(ewBaseVendor* vendor, blif_model* model, int flag);
// Unique cell names of the models with a network (case-insensitive, apart
// from the library's cells), and formal names in the EDIF style.
void edif_unique_model_names(hash_table* models, const VendorLibrary& library);

// Back-end preparation, decomposition and the back-end's fanin
// decomposition of one model.
void munge_network1(ewBaseVendor* vendor, blif_model* model);
// The whole preparation of one model before it is written: clean-up, inout
// ports, dummy tristates, buses, names, cells and net names.
void munge_network(ewBaseVendor* vendor, blif_model* model);

// The top model's "optimize" property for the goal (1 balance, 2 speed,
// 3 area, 4 off), unless a string entry "optimize" is there already.
void edif_add_optimize_property(blif_model* model, int32_t goal);
// The formal names of the macro instances of a model without network: an
// '_' before a digit is dropped (from the second character on), and with
// the back-end's LPM_MUX data suffix "Data" formals of LPM_MUX end in "_0".
void edif_lpm_port_names(ewBaseVendor* vendor, const char* model_name, blif_model* model);
