#pragma once
// The BLIF writer: the output file of format 3 (file form, wrapped at 78
// columns) and the in-memory text that carries a design between the
// optimiser's phases (register details, instances, one line per entry).
//
// Instance connections are written " formal=+actual" when the connection is
// an output pin of the instance (its actual is an input of the network
// written) and " formal=-actual" otherwise, the directions the reader takes.
#include <cstdio>

struct hash_table;
struct network_record;
struct virtual_file_type;
class Ph_network_t;
class TLogicNetwork;

// Output format 3: names the network for BLIF (its renames stay), then the
// file form at 78 columns. Subcircuit and macro instances of the run's design
// placed in the network are written as instance lines.
void Write_Blif(std::FILE* file, TLogicNetwork* network, int short_flag, int gate_flag);
// The file form. models (nil: none) gives the instances placed in the
// network. The network is unchanged afterwards, also when the run ends.
void blif_write_network(std::FILE* file, network_record* network, int short_flag, hash_table* models, int gate_flag);
// Called after the port lines; writes nothing.
void blif_after_ports_hook();

// In-memory forms.
void blif_write_network_body(virtual_file_type* file, network_record* network);
void blif_write_model_body(virtual_file_type* file, Ph_network_t* design, int flag);
void blif_write_model(virtual_file_type* file, Ph_network_t* design);

// ".model", ".inputs", ".outputs", the covers, ".end"; no latches.
void blif_write_logic(std::FILE* file, network_record* network);

// Sections; a nil file appends to the current virtual file (register details
// and one entry per line).
void blif_write_latches(std::FILE* file, network_record* network, int short_flag);
void blif_write_nodes(std::FILE* file, network_record* network, int short_flag, int gate_flag);
void blif_write_clocks(std::FILE* file, network_record* network, int short_flag);
// Instance lines of the instances of models placed in the network.
void blif_write_instances(std::FILE* file, hash_table* models, network_record* network);

// Puts a buffer between every latch output and each true output it drives;
// the table (pointer-keyed, buffer -> output) undoes it.
hash_table* blif_buffer_latch_outputs(network_record* network);
// Moves each output back onto its buffer's input, deletes the buffers and
// frees the table.
void blif_remove_latch_output_buffers(network_record* network, hash_table* buffers);
