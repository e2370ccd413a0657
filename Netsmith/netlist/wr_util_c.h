#pragma once
// The text layer every netlist writer writes through: a column count, a
// settable break column with a continuation text, formatted pieces; and the
// BLIF-style rules for the name a node is written under, whether it needs a
// cover line, and its cover as PLA rows.
//
// Every operation taking a text file writes to it when it is given and to
// the current virtual file when it is nil. In a text file a line feed is
// written as CR LF; an output error ends the run with "Disk is full".
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DesignAttribute;

struct network_record;
struct node_record;
struct virtual_file_type;

// One instance for the whole run: a writer that sets no wrapping inherits the
// last setting made.
struct text_writer_state {
  const char* continuation;  // nil: never break
  int32_t max_columns;
  int32_t column;  // characters written since the last line end
  virtual_file_type* current_virtual_file;
};

const text_writer_state& text_writer();

// Sets both and resets the column count. The continuation text must outlive
// its use (writers pass literals).
void text_set_wrapping(const char* continuation, int32_t max_columns);
void text_set_virtual_file(virtual_file_type* file);

// Writes the text, first the continuation when the whole piece would pass the
// maximum column. A piece longer than the maximum is written whole.
void text_put_wrapped(std::FILE* file, const char* text);
void text_put_wrapped(std::FILE* file, const char* text, std::size_t length);
// One character, never a continuation; a line feed ends the line.
void text_putc_wrapped(std::FILE* file, char c);
// Formats (printf directives), then text_put_wrapped of the whole piece.
// Nothing is cut, however long the result.
void text_printf_wrapped(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// text_printf_wrapped, then a line feed.
void text_printf_line(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Pushes buffered output of a text file to the device; an error there (a full
// disk shows at this point when little was written) ends the run as above.
void text_flush(std::FILE* file);

// Fanout counts; the first counted fanout goes to *first when it is given.
int32_t node_num_po_fanout(node_record* node, node_record** first);
// Fanouts that are true outputs of the node's network.
int32_t node_num_true_po_fanout(node_record* node, node_record** first);
// Fanouts that are outputs and latch terminals.
int32_t node_num_latch_po_fanout(node_record* node, node_record** first);

// The name a node is written under (short_flag 0: long name): a true output
// under its own name; a latch terminal under its driver's; a node that is not
// a true input and drives exactly one true output under that output's name.
const char* node_output_name(node_record* node, int short_flag);
const char* node_output_long_name(node_record* node);
// While a network is written its names are fixed: its nodes' long output
// names are found once and kept in their writer word until the next call
// (nil: none kept). Nodes of other networks are not affected.
void text_cache_output_names(network_record* network);
// The cache for as long as the object lives (also when the run ends).
class text_output_name_scope {
 public:
  explicit text_output_name_scope(network_record* network) { text_cache_output_names(network); }
  ~text_output_name_scope() { text_cache_output_names(nullptr); }
  text_output_name_scope(const text_output_name_scope&) = delete;
  text_output_name_scope& operator=(const text_output_name_scope&) = delete;
};
void text_put_node_name(std::FILE* file, node_record* node, int short_flag);

// True for a node written as a cover line: every internal node, and a true
// output that must be a buffer of its driver.
bool node_needs_names_line(node_record* node);
// ".names", the fanins' names, the node's name, then the rows; nothing when
// the node needs no line.
void node_write_cover(std::FILE* file, node_record* node, int short_flag);
// Without a gate library both write the .names form.
void node_write_names(std::FILE* file, node_record* node, int short_flag);
void node_write_gate(std::FILE* file, node_record* node, int short_flag);
// One row per cube of the on-set ("1 1" for an output).
void node_write_cover_rows(std::FILE* file, node_record* node);
// The value of an internal node whose cover is a constant (no cube: 0; a
// cube that reads nothing: 1), whatever its fanins; -1 for any other node.
int node_constant_value(const node_record* node);
// The value of the first design property (kind 0) of that name, leading
// blanks, tabs and line ends skipped; nil when there is none.
const char* property_value(const DesignAttribute* properties, const std::string& name);
// The literals of a cube of the node's cover, in fanin order: each fanin
// the cube reads, as name gives it, after negation when it is complemented.
std::vector<std::string> cube_literal_texts(const node_record* node, const unsigned* cube, const char* negation,
                                            std::string (*name)(node_record*));
