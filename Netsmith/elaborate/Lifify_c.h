#pragma once
// One elaborated process written as BLIF text: its ".inputs" and
// ".outputs" lines, then the logic of every bit version an output needs,
// each bit's function minimised on its own, then ".end"; the optimiser
// reduces the whole text.
#include <cstdint>
#include <string>

struct syntax_node;
struct vhdl_symbol;
struct version_record;
struct virtual_file_type;
struct attr_cell;

// The local part of a hierarchical name: the text after the last "/",
// without a leading "*". Points into name.
const char* hier_local_name(const char* name);
// The same, also after the last backslash.
const char* hier_file_name(const char* name);

struct source_position;
class TLogicNetwork;

// Turns a failed read of BLIF text into an internal error at the position:
// result -1 "<what> : unexpected EOF", another result but 1 the reader's
// text (what when it is empty), a nil network the reader's text or
// "Unknown, and fatal network error". Returns when the read succeeded.
void check_read_blif(int32_t result, const char* what, const TLogicNetwork* network, const source_position* position);

// The process text of the versioned statements (kept by the caller), nil
// when the process writes no output. *structure gets the inferred-structure
// text or nil (mem_release it). combinational: the signals read on the way
// to an output must be in the sensitivity list (notice 525 once each).
virtual_file_type* lifify(syntax_node* statements, const syntax_node* process, const syntax_node* sensitivity,
                          bool combinational, char** structure);
// Writes the logic of one bit version into the current process text.
void lif_process(vhdl_symbol* object, int32_t bit, version_record* version);
// The expression's logic written into the process text, driving a new
// buffer net "_X%d"; the net's name.
std::string lif_operand_net(const syntax_node* expression);
// The same for the five control expressions of a synchronous macrocell;
// an absent expression gives an empty name.
void lif_macrocell_nets(const syntax_node* macrocell, std::string nets[5]);
// ".loc <file without folders> <line>" and the form with a name.
void lif_write_loc(virtual_file_type* file, const source_position* position);
void lif_write_loc_name(virtual_file_type* file, const source_position* position, const char* name);
// One ".attrib" line per attribute selected for output.
void lif_write_attributes(const attr_cell* attributes, virtual_file_type* file);
