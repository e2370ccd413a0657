/*
 * Sends netlist text to a text file or, when none is given, to the current virtual file, and works
 * out BLIF names and cover lines for nodes. Output passes through put_characters, which keeps the
 * shared column count that the wrap test in text_put_wrapped reads. Names come from a node's
 * true-output fanouts, and node_needs_names_line follows the same naming rule, so that a net is
 * neither driven twice nor left undriven. A writer sets wrapping and the virtual file first, and
 * may cache the long output names once the network's names are final.
 */
#include "netlist/wr_util_c.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/VirtualFile.h"
#include "netlist/DesignAttribute.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// With a nil continuation the maximum of 32000 has no effect: lines are not broken until a writer
// sets wrapping.
text_writer_state state{nullptr, 32000, 0, nullptr};

// ---- Characters to a text file or to the current virtual file ----

void file_put(std::FILE* file, const char* data, std::size_t n) {
  if (n && fwrite_unlocked(data, 1, n, file) != n) msg_disk_full();
}

// A virtual file stores lines without line ends, appended piece by piece.
// data[n] must be readable (a line feed or the text's terminator).
void vfile_put(const char* data, std::size_t n) {
  virtual_file_type* vf = state.current_virtual_file;
  Assert(vf != nullptr, "wr_util_c: no current virtual file", __LINE__);
  if (n == 0) return;
  // A run that reaches the text's terminator can be handed over as it stands. One that stops at a
  // line feed has to be copied to get a terminator of its own, and the static string keeps its
  // storage between calls.
  if (data[n] == '\0') {
    vfile_append(vf, data, 0);
    return;
  }
  static std::string piece;
  piece.assign(data, n);
  vfile_append(vf, piece.c_str(), 0);
}

// Writes text by the character rule: a line feed ends the line (CR LF in a
// text file) and resets the column; anything else adds one column.
void put_characters(std::FILE* file, const char* text, std::size_t n) {
  const char* end = text + n;
  const char* start = text;
  while (start < end) {
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', std::size_t(end - start)));
    const char* stop = feed ? feed : end;
    std::size_t run = std::size_t(stop - start);
    if (file)
      file_put(file, start, run);
    else
      vfile_put(start, run);
    // Only the run is counted, not the line end. From column 5, "ab\ncd" moves to 7, drops to 0 at
    // the feed and ends at 2.
    state.column += int32_t(run);
    if (!feed) return;
    if (file)
      file_put(file, "\r\n", 2);
    else
      vfile_append(state.current_virtual_file, "", 1);
    state.column = 0;
    start = feed + 1;
  }
}

std::string vformat(const char* format, std::va_list args) {
  char buffer[1024];
  std::va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy, taken beforehand.
  va_copy(again, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) n = 0;
  if (std::size_t(n) < sizeof buffer) {
    va_end(again);
    return std::string(buffer, std::size_t(n));
  }
  // Longer than the fixed buffer: format again at full length.
  std::string text(std::size_t(n), '\0');
  // The extra byte is the string's own terminator slot, where vsnprintf puts its closing zero.
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// ---- Fanout counts ----

template <class Test>
int32_t count_fanouts(node_record* node, node_record** first, Test test) {
  int32_t count = 0;
  // Cleared before the early return, so a caller sees nil rather than an old value when nothing is
  // counted.
  if (first) *first = nullptr;
  if (!node->fanouts) return 0;
  for (list_item* item = node->fanouts->first; item; item = item->next) {
    node_record* fanout = static_cast<fanout_entry*>(item->data)->fanout;
    if (!test(fanout)) continue;
    if (count++ == 0 && first) *first = fanout;
  }
  return count;
}

bool is_true_po(const node_record* node) {
  return node->type == NODE_PRIMARY_OUTPUT && network_is_true_po(node->network, node);
}

bool is_true_pi(const node_record* node) {
  return node->type == NODE_PRIMARY_INPUT && network_is_true_pi(node->network, node);
}

// The only true output the node drives, nil when it drives none or several.
// Stops at the second one found.
node_record* single_true_po_fanout(const node_record* node) {
  node_record* found = nullptr;
  if (!node->fanouts) return nullptr;
  for (list_item* item = node->fanouts->first; item; item = item->next) {
    node_record* fanout = static_cast<fanout_entry*>(item->data)->fanout;
    if (!is_true_po(fanout)) continue;
    if (found) return nullptr;
    found = fanout;
  }
  return found;
}

// A nil from single_true_po_fanout can also mean no true output at all, so this case needs its own
// count.
bool drives_several_true_pos(const node_record* node) {
  int32_t count = 0;
  if (!node->fanouts) return false;
  for (list_item* item = node->fanouts->first; item; item = item->next)
    if (is_true_po(static_cast<fanout_entry*>(item->data)->fanout) && ++count > 1) return true;
  return false;
}

const char* name_of(const node_record* node, int short_flag) { return short_flag ? node->short_name : node->name; }

// The network whose long output names sit in the nodes' writer word.
network_record* cached_network = nullptr;

// A latch terminal is first replaced by its driver, then the driver's fanouts decide. An internal
// node n5 driving just the true output q is written as q; if it drives q and r it stays n5. A true
// input keeps its own name even with one output, because it is already a port.
const char* computed_output_name(node_record* node, int short_flag) {
  if (node->type == NODE_PRIMARY_OUTPUT) {
    if (is_true_po(node)) return name_of(node, short_flag);
    node = node->fanin[0];
  }
  if (!is_true_pi(node))
    if (node_record* port = single_true_po_fanout(node)) return name_of(port, short_flag);
  return name_of(node, short_flag);
}

}  // namespace

const text_writer_state& text_writer() { return state; }

// The column restarts at 0, so call this at the start of a line or the next wrap test counts too
// few characters.
void text_set_wrapping(const char* continuation, int32_t max_columns) {
  state.continuation = continuation;
  state.max_columns = max_columns;
  state.column = 0;
}

void text_set_virtual_file(virtual_file_type* file) { state.current_virtual_file = file; }

// At column 70 with a maximum of 77, a piece of 7 characters still fits and one of 8 gets the
// continuation first. The continuation's own line feed resets the column, so blanks after it count
// towards the new line.
void text_put_wrapped(std::FILE* file, const char* text, std::size_t length) {
  // A virtual file is read back line by line as stored, with no joining of
  // continued lines, so its lines are never broken.
  if (state.continuation && file && int64_t(state.column) + int64_t(length) > int64_t(state.max_columns))
    put_characters(file, state.continuation, std::strlen(state.continuation));
  put_characters(file, text, length);
}

void text_put_wrapped(std::FILE* file, const char* text) {
  if (!text) return;
  text_put_wrapped(file, text, std::strlen(text));
}

void text_putc_wrapped(std::FILE* file, char c) {
  // Two bytes, because the virtual file path looks at the character after the piece.
  const char text[2] = {c, '\0'};
  put_characters(file, text, 1);
}

void text_printf_wrapped(std::FILE* file, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  text_put_wrapped(file, text.data(), text.size());
}

void text_printf_line(std::FILE* file, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  text_put_wrapped(file, text.data(), text.size());
  // Written apart from the text, so the line feed neither adds to the wrap test nor draws a
  // continuation.
  text_putc_wrapped(file, '\n');
}

void text_flush(std::FILE* file) {
  // ferror also catches an earlier failed write when the flush itself has nothing left to do.
  if (file && (std::fflush(file) != 0 || std::ferror(file))) msg_disk_full();
}

int32_t node_num_po_fanout(node_record* node, node_record** first) {
  return count_fanouts(node, first, [](const node_record* f) { return f->type == NODE_PRIMARY_OUTPUT; });
}

int32_t node_num_true_po_fanout(node_record* node, node_record** first) {
  return count_fanouts(node, first, is_true_po);
}

int32_t node_num_latch_po_fanout(node_record* node, node_record** first) {
  return count_fanouts(node, first,
                       [](const node_record* f) { return f->type == NODE_PRIMARY_OUTPUT && !is_true_po(f); });
}

const char* node_output_name(node_record* node, int short_flag) {
  // The kept pointer refers to a node's existing name string, not a copy, so nodes must not be
  // renamed while the cache is on. Short names are worked out on each call.
  if (!short_flag && cached_network && node->network == cached_network && node->package_word)
    return static_cast<const char*>(node->package_word);
  return computed_output_name(node, short_flag);
}

void text_cache_output_names(network_record* network) {
  // Switched off first and on again only after the loop, so the words are not used before they are
  // all filled. A nil network just leaves the cache off.
  cached_network = nullptr;
  if (!network || !network->nodes) return;
  for (list_item* item = network->nodes->first; item; item = item->next) {
    auto* node = static_cast<node_record*>(item->data);
    node->package_word = const_cast<char*>(computed_output_name(node, 0));
  }
  cached_network = network;
}

const char* node_output_long_name(node_record* node) { return node_output_name(node, 0); }

void text_put_node_name(std::FILE* file, node_record* node, int short_flag) {
  text_put_wrapped(file, node_output_name(node, short_flag));
}

bool node_needs_names_line(node_record* node) {
  switch (node->type) {
    case NODE_PRIMARY_INPUT:
      return false;
    case NODE_PRIMARY_OUTPUT:
      break;
    default:
      return true;
  }
  if (!is_true_po(node)) return false;
  node_record* driver = node->fanin[0];
  // With one true output the driver's cover already carries this name, and a buffer line would
  // drive it twice. With q and r on n5, both need a line: ".names n5 q" and ".names n5 r".
  if (driver->type != NODE_PRIMARY_INPUT) return single_true_po_fanout(driver) == nullptr;
  // A true input is never written under the output's name, so its output needs a buffer even when
  // it is the only one. Another input, such as a latch output, needs buffers only when it drives
  // several.
  return drives_several_true_pos(driver) || is_true_pi(driver);
}

void node_write_cover(std::FILE* file, node_record* node, int short_flag) {
  if (!node_needs_names_line(node)) return;
  text_put_wrapped(file, ".names");
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    text_putc_wrapped(file, ' ');
    text_put_node_name(file, node->fanin[i], short_flag);
  }
  text_putc_wrapped(file, ' ');
  text_put_node_name(file, node, short_flag);
  text_putc_wrapped(file, '\n');
  node_write_cover_rows(file, node);
}

void node_write_names(std::FILE* file, node_record* node, int short_flag) { node_write_cover(file, node, short_flag); }

void node_write_gate(std::FILE* file, node_record* node, int short_flag) { node_write_cover(file, node, short_flag); }

void node_write_cover_rows(std::FILE* file, node_record* node) {
  if (node->type == NODE_PRIMARY_OUTPUT) {
    put_characters(file, "1 1\n", 4);
    return;
  }
  const sf_family* cover = node->function;
  if (!cover) return;
  // Indexed by cube_input_value: 1 is a complemented input, 2 a true one, 3 one the cube does not
  // read. Values 1, 2, 3 give the row "01- 1".
  static const char value_char[4] = {'?', '0', '1', '-'};
  std::string row;
  for (int c = 0; c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    row.clear();
    for (int32_t i = 0; i < node->fanin_count; ++i) row += value_char[cube_input_value(cube, i)];
    row += " 1\n";
    // A row starts a line and is never broken: no wrap test.
    put_characters(file, row.data(), row.size());
  }
}

int node_constant_value(const node_record* node) {
  if (node->type != NODE_INTERNAL || !node->function) return -1;
  const sf_family* cover = node->function;
  if (cover->count == 0) return 0;
  for (int32_t c = 0; c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    // Stays true for a node without fanins, so any cube there makes the constant 1. Covers that
    // are constant only through several cubes together, such as a or not a, are not recognised and
    // give -1.
    bool empty = true;
    for (int32_t i = 0; i < node->fanin_count && empty; ++i) empty = cube_input_value(cube, i) == 3;
    if (empty) return 1;
  }
  return -1;
}

std::vector<std::string> cube_literal_texts(const node_record* node, const unsigned* cube, const char* negation,
                                            std::string (*name)(node_record*)) {
  std::vector<std::string> literals;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    int value = cube_input_value(cube, i);
    // Values 1, 3, 2 for a, b, c with negation "~" give "~a" and "c". A cube that reads nothing
    // gives an empty list, which the caller has to treat as the constant 1.
    if (value == 1 || value == 2) literals.push_back((value == 1 ? negation : "") + name(node->fanin[i]));
  }
  return literals;
}

const char* property_value(const DesignAttribute* properties, const std::string& name) {
  for (const DesignAttribute* a = properties; a; a = a->next) {
    if (a->kind != DESIGN_ATTRIBUTE_DESIGN || !a->name || name != a->name) continue;
    const char* value = a->value;
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r') ++value;
    // Points into the property's own text, so it is valid only as long as the property. A value of
    // blanks alone gives an empty string, not nil.
    return value;
  }
  return nullptr;
}
