#pragma once
// BLIF reader support: the reader's state (source name, line counter,
// pending ".attrib" and ".loc" data), the logical-line reader over a text
// file or the design's in-memory text, the word cursor over the current
// line, the reader's messages, and the steps that complete a model after
// reading.
#include <cstdint>
#include <cstdio>
#include <string>

#include "netlist/Ph_network.h"

struct dyn_array;
struct hash_table;
struct latch_record;
struct network_record;
struct node_record;
struct virtual_file_type;

// ---- Reader state ----

// Sets the name used in messages (copied; nil clears it) and the line
// counter to 1.
void read_set_source_name(const char* name);
const char* read_source_name();
int32_t read_line_number();
void read_set_line_number(int32_t line);
// Forgets the source name, the pending attributes and location and the
// in-memory input: a library that serves many runs starts each one clean.
void rd_util_reset_globals();
// Frees the pending attributes and location (every read starts with this).
void read_reset_pending();

// The in-memory text that a read with a nil text file takes its lines from;
// nil falls back to the optimiser's design text.
void read_set_input_text(virtual_file_type* text);
virtual_file_type* read_input_text();

// Pending data: the next object that takes it owns it.
dyn_array* read_take_pending_attributes();
void read_add_pending_attribute(const char* name, int32_t kind, const char* value);
struct read_location {
  char* file;    // owned, nil when none
  int32_t line;
  char* signal;  // owned, nil when none
};
// Ownership of the strings passes to the caller; the pending location is clear.
read_location read_take_pending_location();
void read_set_pending_location(const char* file, int32_t line, const char* signal);

// ---- Messages ----

// Appends ["\"<source>\", line <n>: "] + text + line feed to the error buffer.
void read_report(const std::string& text);

// ---- Lines and words ----

// Logical lines from a text file (continuations, comments, white space
// collapsed) or, with a nil file, stored lines of an in-memory text as they
// stand. The line counter advances as lines are consumed.
class blif_line_source {
 public:
  blif_line_source(std::FILE* file, virtual_file_type* text) : file_(file), text_(text) {}
  blif_line_source(const blif_line_source&) = delete;
  blif_line_source& operator=(const blif_line_source&) = delete;
  // False at the end of the input, and after a read error (reported).
  bool next(std::string& line);
  // A NUL character or a failed read stopped the input.
  bool failed() const { return failed_; }

 private:
  bool fill();
  int get();
  int peek();
  bool line_end(int c);
  bool next_from_file(std::string& line);
  std::FILE* file_;
  virtual_file_type* text_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0, end_ = 0;
  int32_t deferred_lines_ = 0;  // line ends of the last line, counted when the next one is read
  bool failed_ = false;
};

// The word cursor over the current line. Words are cut out of the line in
// place; rest() is what follows the last word taken.
void read_set_current_line(std::string& line);
// The next blank-separated word, nil at the end of the line.
char* read_next_word();
// The rest of the line without its leading blanks ("" at the end).
char* read_rest_of_line();
// Words left on the line (the cursor does not move).
int read_count_words();

// ---- Nodes ----

// The node of that name in the network, a new internal node without
// function when absent; for a primary output its driver.
node_record* read_node_by_name_or_new(network_record* network, const char* name);
// True for a true primary input or a true primary output.
bool read_is_true_port(const network_record* network, const node_record* node);
// A node named "[<n>]" (a generated name) is renamed " <n>", so that it
// cannot meet a name of the text being read.
void read_mark_generated_name(network_record* network, node_record* node);
// A node that a cover, an input or a clock line may not define again.
bool read_node_is_defined(const node_record* node);
// A control output for the node: an existing one, else a new extra output.
node_record* read_control_output(network_record* network, node_record* node);

// ---- Lines that parse the rest of the current line ----

// ".latch"/".clatch": false (and a message) on a failing line.
bool read_latch_line(network_record* network, bool clatch = false);
bool read_clock_line(network_record* network);
bool read_clock_event_line(network_record* network);
bool read_code_line(network_record* network);

// ---- Completion of a model after reading ----

// Undriven nodes become inputs (when every true input is a clock) or
// constant 0 with a warning; unused nodes join the outputs or are reported.
void read_fix_undriven_nodes(blif_model* model);
// Each node of the output list drives a new primary output of its name.
void read_make_output_nodes(blif_model* model);
// Internal nodes whose fanins repeat or whose cover leaves one unused are
// brought to minimum base.
void read_merge_fanins(network_record* network);
// Clears the control of latches listed in a table that nothing fills.
void read_clear_latch_controls(network_record* network);
// Checks and applies ".latch_order"; false when the model is wrong.
bool read_apply_latch_order(blif_model* model);
// Every step above in order, then the cycle cutting; false on failure.
bool read_complete_model(blif_model* model);
void read_after_model_hook(blif_model* model);

// ---- After a flattened read ----

// Buffers in front of outputs whose input is not a latch terminal go; their
// fanouts move to the buffer's input.
void read_drop_output_buffers(network_record* network);
// Codes of "ANY" and "*" states: '2' characters as long as the start state's code.
void read_fix_any_state_codes(network_record* network);
// Binds the don't-care network to the network read; on failure clears *ok
// and frees the don't-care network.
void read_check_exdc(network_record* network, int* ok);

// ---- Flattening ----

// The image in the parent of a model node for one instance, created on first
// use and named "<prefix>:<name>" unless the name begins with '$' or '[' or
// the prefixed name is taken. map: model node -> parent node.
node_record* read_instance_node(network_record* parent, const char* prefix, node_record* node, hash_table* map);
