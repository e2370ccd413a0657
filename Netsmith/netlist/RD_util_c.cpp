// BLIF reader support: state, lines, words, messages and model completion.
#include "netlist/RD_util_c.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syPhaseEnvironments.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Names_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/STG_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Cut_cycles_c.h"

namespace {

// The state outlives a single call: the line source counts lines here, the word functions move the
// cursor, and attributes and a location wait here until a latch claims them. The input text and
// the line under the cursor belong to the caller; the pending records belong to this state.
struct reader_state {
  std::string source_name;
  bool has_source = false;
  int32_t line = 1;
  dyn_array* pending_attributes = nullptr;  // blif_attribute*
  read_location pending_location{};
  virtual_file_type* input_text = nullptr;
  // Word cursor.
  char* cursor = nullptr;
};

// There is one instance for the whole unit, so two reads cannot be interleaved; a second one would
// move the first one's cursor, line number and pending records.
reader_state state;

// Clearing the record after the release keeps the old pointers from being released again or handed
// out by read_take_pending_location.
void free_location(read_location& location) {
  mem_release(location.file);
  mem_release(location.signal);
  location = read_location{};
}

}  // namespace

// ---- Reader state ----

void read_set_source_name(const char* name) {
  // A null name and an empty name differ: null turns off the file and line prefix of messages,
  // while an empty name still prints it.
  state.has_source = name != nullptr;
  state.source_name = name ? name : "";
  state.line = 1;
}

const char* read_source_name() { return state.has_source ? state.source_name.c_str() : nullptr; }
int32_t read_line_number() { return state.line; }
void read_set_line_number(int32_t line) { state.line = line; }

// Frees what no latch has claimed. Without this, attributes left by one read would end up on the
// first latch of the next.
void read_reset_pending() {
  blif_attributes_free(state.pending_attributes);
  state.pending_attributes = nullptr;
  free_location(state.pending_location);
}

void rd_util_reset_globals() {
  read_reset_pending();
  read_set_source_name(nullptr);
  // The input text is only forgotten, not freed, because the state merely borrows it.
  state.input_text = nullptr;
  state.cursor = nullptr;
}

void read_set_input_text(virtual_file_type* text) { state.input_text = text; }

// A text set through read_set_input_text wins over the environment's design text. The result is
// null when neither is there.
virtual_file_type* read_input_text() {
  if (state.input_text) return state.input_text;
  return optimizer_environment ? optimizer_environment->design_text : nullptr;
}

// Ownership moves to the caller, and clearing the state's pointer keeps read_reset_pending from
// freeing the array later. The result is null when no attribute is pending.
dyn_array* read_take_pending_attributes() {
  dyn_array* taken = state.pending_attributes;
  state.pending_attributes = nullptr;
  return taken;
}

// The latest ".attrib" line comes first, as the writer, which writes the
// last record first, expects: a written text reads back in its own order.
void read_add_pending_attribute(const char* name, int32_t kind, const char* value) {
  // The array is made on first use, so a latch without attributes receives null and not an empty
  // array.
  if (!state.pending_attributes) state.pending_attributes = array_create(sizeof(blif_attribute*), 0);
  dyn_array* pending = state.pending_attributes;
  array_push(pending, blif_attribute_new(name, kind, value));
  auto** records = static_cast<blif_attribute**>(pending->data);
  // This moves the record just pushed to the front and shifts the others back by one: with B, A
  // pending and C pushed, B, A, C becomes C, B, A.
  std::rotate(records, records + pending->count - 1, records + pending->count);
}

// The struct is copied as it is, so its two strings now belong to the caller; the state keeps an
// empty record.
read_location read_take_pending_location() {
  read_location taken = state.pending_location;
  state.pending_location = read_location{};
  return taken;
}

// Only the latest location counts: an unclaimed earlier one is freed before its place is taken.
// Both strings are copied, so the caller keeps its own.
void read_set_pending_location(const char* file, int32_t line, const char* signal) {
  free_location(state.pending_location);
  state.pending_location.file = save_string(file);
  state.pending_location.line = line;
  state.pending_location.signal = save_string(signal);
}

// ---- Messages ----

void read_report(const std::string& text) {
  std::string line;
  if (state.has_source) line = vformat("\"%s\", line %d: ", state.source_name.c_str(), int(state.line));
  line += text;
  line += '\n';
  error_buffer_append(line.c_str());
}

// ---- Lines ----

bool blif_line_source::fill() {
  // Returns false at the end of the file and on a read error alike; failed_ tells the two apart,
  // and testing it first keeps the error from being reported twice.
  pos_ = 0;
  end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  if (end_ == 0 && std::ferror(file_) && !failed_) {
    failed_ = true;
    read_report("the file could not be read");
  }
  return end_ > 0;
}

int blif_line_source::get() {
  if (pos_ == end_ && !fill()) return EOF;
  // The cast to unsigned char keeps a byte of 0xFF from being taken for EOF, which is negative.
  return static_cast<unsigned char>(buffer_[pos_++]);
}

int blif_line_source::peek() {
  if (pos_ == end_ && !fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool blif_line_source::next(std::string& line) {
  state.line += deferred_lines_;
  deferred_lines_ = 0;
  line.clear();
  if (failed_) return false;
  if (file_) return next_from_file(line);
  if (!text_ || vfile_get_line(text_, line) != 0) return false;
  deferred_lines_ = 1;
  return true;
}

namespace {
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A character that needs no look: not white space, a line end, NUL, '\\'
// or '#'.
bool is_word_char(char c) { return static_cast<unsigned char>(c) > ' ' && c != '\\' && c != '#'; }

// Adds nothing to an empty line or after a blank, so leading white space vanishes and a run of it
// becomes one space. The word functions can therefore look for ' ' alone.
void add_blank(std::string& line) {
  if (!line.empty() && line.back() != ' ') line += ' ';
}

// add_blank leaves at most one blank at the end, so one pop is enough. The result is false for a
// line with no words, which the file reader then skips.
bool finish_line(std::string& line) {
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return !line.empty();
}
}  // namespace

// A line ends at a line feed, at a carriage return and line feed, and at a
// carriage return alone (files with such line ends read line by line, as
// the VHDL lexer reads them). Where a block of the file ends does not
// matter: the look after a character refills the buffer.
bool blif_line_source::line_end(int c) {
  if (c == '\n') return true;
  if (c != '\r') return false;
  // Taking the line feed of a pair here makes it count as one line. The peek has refilled the
  // buffer if needed, so pos_ can simply advance.
  if (peek() == '\n') ++pos_;
  return true;
}

// Builds one logical line: comments are dropped, continued lines joined and white space collapsed.
// "  .names a", a tab, " b # x" becomes ".names a b".
bool blif_line_source::next_from_file(std::string& line) {
  bool in_comment = false;
  for (;;) {
    int c = get();
    // A last line without a line end is still returned. After a read error the partial line is
    // refused, so that cut-off text is not taken for a complete line.
    if (c == EOF) return !failed_ && finish_line(line);
    if (line_end(c)) {
      in_comment = false;
      if (finish_line(line)) {
        deferred_lines_ = 1;
        return true;
      }
      // No line is handed out for a blank or comment-only line, so its line end is counted at once
      // and not deferred.
      ++state.line;
      continue;
    }
    // This test comes before the one for a backslash, so a comment ending in a backslash does not
    // continue onto the next line.
    if (in_comment) continue;
    // Before a line end the backslash joins the lines, with a blank between them so that their
    // words stay apart. Before another character it is dropped and that character is taken without
    // its special meaning: \# puts a plain # into the word.
    if (c == '\\') {
      int next = get();
      if (next == EOF) return !failed_ && finish_line(line);
      if (line_end(next)) {
        ++state.line;
        add_blank(line);
        continue;
      }
      c = next;
    } else if (c == '#') {
      in_comment = true;
      continue;
    }
    // Words are C strings from here on: a NUL would cut its line.
    if (c == '\0') {
      // Setting failed_ makes later calls of next return false too, so reading cannot resume
      // behind the bad character.
      failed_ = true;
      read_report("a NUL character is not allowed in a BLIF text");
      return false;
    }
    if (is_blank(c)) {
      add_blank(line);
      continue;
    }
    line += char(c);
    // The rest of the word in one piece.
    std::size_t start = pos_;
    while (pos_ < end_ && is_word_char(buffer_[pos_])) ++pos_;
    // The run stops at the end of the buffer as well as at the end of the word. In the first case
    // the next round goes on appending without a blank, so a word split over two blocks stays
    // whole.
    line.append(buffer_ + start, pos_ - start);
  }
}

// ---- Words ----

void read_set_current_line(std::string& line) { state.cursor = line.data(); }

// Cuts the line in place by writing a NUL after the word. The result points into the caller's line
// and holds only as long as that string is neither changed nor destroyed.
char* read_next_word() {
  char* p = state.cursor;
  if (!p) return nullptr;
  while (*p == ' ') ++p;
  if (!*p) {
    state.cursor = p;
    return nullptr;
  }
  char* word = p;
  while (*p && *p != ' ') ++p;
  // After the last word the cursor stays on the final NUL instead of stepping past it, so the next
  // call returns null.
  if (*p) *p++ = '\0';
  state.cursor = p;
  return word;
}

// Returns the uncut remainder without consuming it; the cursor only skips blanks. The result is
// never null: with no current line it is an empty string.
char* read_rest_of_line() {
  static char empty[] = "";
  char* p = state.cursor;
  if (!p) return empty;
  while (*p == ' ') ++p;
  state.cursor = p;
  return p;
}

// Counts from the cursor on without cutting, so words already taken are not included and the
// remaining ones can still be read afterwards.
int read_count_words() {
  int count = 0;
  for (const char* p = state.cursor; p && *p;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    ++count;
    while (*p && *p != ' ') ++p;
  }
  return count;
}

// ---- Nodes ----

node_record* read_node_by_name_or_new(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  // An output node only passes on its driver's signal, so a name that finds an output resolves to
  // the driver, which can be used as a fanin.
  if (node) return node->type == NODE_PRIMARY_OUTPUT ? node->fanin[0] : node;
  // A name seen for the first time gets a node without a function, so signals may be used before
  // they are defined. Nodes still undefined at the end are settled by read_fix_undriven_nodes.
  node = node_new();
  node->name = save_string(name);
  network_add_node(network, node);
  return node;
}

bool read_is_true_port(const network_record* network, const node_record* node) {
  return network_is_true_pi(network, node) || network_is_true_po(network, node);
}

// Rewrites a default name as a blank and its number, for example " 12". Words are split at blanks,
// so no name read from a line can clash with it. Names of another form stay as they are.
void read_mark_generated_name(network_record* network, node_record* node) {
  int32_t number = 0;
  if (!parse_default_name(node->name, &number)) return;
  network_change_name(network, node, save_string((" " + std::to_string(number)).c_str()));
}

// A primary input has no function but counts as defined, which is how a latch output or clock that
// names an existing input is caught.
bool read_node_is_defined(const node_record* node) {
  return node->function != nullptr || node->type == NODE_PRIMARY_INPUT;
}

// An existing control output of the node is reused, so latches with the same control signal can
// share one output node.
node_record* read_control_output(network_record* network, node_record* node) {
  node_record* output = network_find_control_output(network, node);
  if (output) return output;
  output = network_add_unnamed_output(network, node);
  read_mark_generated_name(network, output);
  return output;
}

namespace {

void make_primary_input(network_record* network, node_record* node) {
  if (node->type != NODE_PRIMARY_INPUT) network_change_node_type(network, node, NODE_PRIMARY_INPUT);
}

// The whole word must be a number: "1.5x" fails. *value is written in that case too, so it means
// something only when the result is true.
bool parse_real(const char* word, double* value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  *value = std::strtod(word, &end);
  return *end == '\0';
}

// The position in the table is the kind stored in the latch, so the order must match the latch
// type constants: "re" gives 2. The null entry keeps its place and is skipped by the loop.
int latch_kind_of(const char* word) {
  static const char* words[] = {"ah", "al", "re", "fe", "co", "as", nullptr, "th", "tl", "ke"};
  for (int kind = 0; kind < 10; ++kind)
    if (words[kind] && std::strcmp(words[kind], word) == 0) return kind;
  return -1;
}

bool is_tristate(int kind) { return kind == LATCH_TRISTATE_HIGH || kind == LATCH_TRISTATE_LOW; }

}  // namespace

// ---- .latch ----

bool read_latch_line(network_record* network, bool clatch) {
  std::vector<char*> words;
  for (char* w = read_next_word(); w; w = read_next_word()) words.push_back(w);
  if (words.size() < 2) {
    read_report("latch input and output must be specified");
    return false;
  }
  if (words.size() > 8) {
    read_report("too many parameters for .latch");
    return false;
  }
  std::size_t n = words.size();
  // The meaning of a word depends on how many there are. Three are input, output and initial
  // value; from four on, the third is the type and the fourth the control. With "d q re clk 0" the
  // control is clk and the value 0.
  int kind = LATCH_UNKNOWN;
  const char* control = nullptr;
  const char* code_word = nullptr;
  if (n == 3) code_word = words[2];
  if (n >= 4) {
    kind = latch_kind_of(words[2]);
    if (kind < 0) {
      read_report("latch type can only be re/fe/ah/al/as");
      return false;
    }
    if (std::strcmp(words[3], "NIL") != 0) control = words[3];
  }
  if (n >= 5) code_word = words[4];
  int code = LATCH_INIT_UNDEFINED;
  if (code_word) {
    if (std::strlen(code_word) != 1 || code_word[0] < '0' || code_word[0] > '6') {
      read_report("latch value can only be 0, 1, 2, 3, 4, 5 or 6");
      return false;
    }
    code = code_word[0] - '0';
  } else {
    read_report("warning: no latch value specified (undefined assumed)");
  }
  // Words after the value name signals. With six, the last is the enable if the value is don't
  // care, otherwise the initial signal. With seven, the sixth word is the initial signal, and the
  // seventh is the second initial signal for the both-asynchronous value and the enable otherwise.
  const char *init = nullptr, *init2 = nullptr, *enable = nullptr;
  if (n == 6) (code == LATCH_INIT_DONT_CARE ? enable : init) = words[5];
  if (n == 7) {
    init = words[5];
    (code == LATCH_INIT_ASYNC_BOTH ? init2 : enable) = words[6];
  }
  if (n == 8) {
    if (code != LATCH_INIT_ASYNC_BOTH) read_report("latch value must be 6");
    init = words[5];
    init2 = words[6];
    enable = words[7];
  }

  // The checks before this point only look at words, so a line they reject leaves the network
  // unchanged. From here on nodes are created.
  node_record* output = read_node_by_name_or_new(network, words[1]);
  // The first latch on a node turns it into a primary input, which would count as defined.
  // Tristate latches are let through so that several can drive the same output.
  bool shared_tristate = is_tristate(kind) && output->type == NODE_PRIMARY_INPUT;
  if (!shared_tristate && read_node_is_defined(output)) {
    read_report(vformat("latch output %s is already defined", words[1]));
    return false;
  }
  make_primary_input(network, output);
  node_record* data = read_node_by_name_or_new(network, words[0]);
  node_record* input = network_add_unnamed_output(network, data);
  read_mark_generated_name(network, input);
  // A refused latch shows only as a pointer that is still null, so it has to start out null.
  latch_record* latch = nullptr;
  network_create_latch(network, &latch, input, output);
  if (!latch) {
    read_report(vformat("latch output %s is already defined", words[1]));
    return false;
  }
  latch_put_initial_value(latch, code);
  latch_put_present_value(latch, code);
  latch_put_synch_type(latch, static_cast<unsigned char>(kind));
  latch_put_clatch(latch, clatch ? 1 : 0);
  // The pending attributes and location strings now belong to the latch. They are taken only once
  // the latch exists; on an earlier failure they stay pending until read_reset_pending.
  latch->attributes = read_take_pending_attributes();
  read_location location = read_take_pending_location();
  latch->source_file = location.file;
  latch->source_line = location.line;
  latch->signal_name = location.signal;
  // Turns a signal name into its control output node. An absent name gives null, and a signal not
  // yet defined gets its node here.
  auto terminal = [&](const char* name) {
    return name ? read_control_output(network, read_node_by_name_or_new(network, name)) : nullptr;
  };
  latch_set_control(latch, terminal(control));
  latch_set_init(latch, terminal(init));
  latch_set_init2(latch, terminal(init2));
  latch_set_clkena(latch, terminal(enable));
  return true;
}

// ---- Clocks ----

bool read_clock_line(network_record* network) {
  for (char* name = read_next_word(); name; name = read_next_word()) {
    node_record* node = read_node_by_name_or_new(network, name);
    if (read_node_is_defined(node)) {
      read_report(vformat("clock %s is multiply defined", name));
      return false;
    }
    make_primary_input(network, node);
    clock_record* clock = clock_new(name);
    if (!network_add_clock(network, clock)) {
      // A clock the network does not accept still belongs to this function and is freed here. The
      // loop goes on with the next name.
      clock_free(clock);
      read_report(vformat("clock %s is already part of the network", name));
    }
  }
  return true;
}

namespace {

// One edge of a ".clock_event" line: r'name, f'name or (r'name min max).
struct event_edge {
  std::string name;
  double min = 0, max = 0;
};

bool skip_spaces(const char*& p) {
  while (*p == ' ') ++p;
  return *p != '\0';
}

// Stops at a blank or at a character in stops, without consuming it. For a parenthesised edge the
// ')' therefore stays for the caller to check.
std::string take_word(const char*& p, const char* stops) {
  const char* start = p;
  while (*p && *p != ' ' && !std::strchr(stops, *p)) ++p;
  return std::string(start, p);
}

}  // namespace

// Gives the named edges the nominal time and links them together. "10 (r'clk 0 1) f'phi" puts the
// rise of clk at 10 with bounds 0 and 1, and the fall of phi at 10 with both bounds 0. The clocks
// must have been read before.
bool read_clock_event_line(network_record* network) {
  double time = 0;
  char* time_word = read_next_word();
  if (!parse_real(time_word, &time)) {
    read_report(".clock_event must have event time as first argument");
    return false;
  }
  const char* p = read_rest_of_line();
  clock_edge* head = nullptr;
  while (skip_spaces(p)) {
    bool parenthesised = *p == '(';
    if (parenthesised) ++p;
    skip_spaces(p);
    std::string word = take_word(p, parenthesised ? ")" : "");
    if (word.empty() || (word[0] != 'r' && word[0] != 'f')) {
      read_report(vformat("transition must be r or f in .clock_event %s", word.c_str()));
      return false;
    }
    std::string name = word.size() > 2 ? word.substr(2) : "";
    clock_record* clock = network_clock_by_name(network, name.c_str());
    if (!clock) {
      read_report(vformat("clock %s not found in clock_list", name.c_str()));
      return false;
    }
    double min = 0, max = 0;
    if (parenthesised) {
      char* end = nullptr;
      min = std::strtod(p, &end);
      // strtod leaves end at its start when it finds no number, so each of the two bounds is
      // checked this way.
      bool ok = end != p;
      const char* q = end;
      max = std::strtod(q, &end);
      ok = ok && end != q;
      if (!ok) {
        read_report(vformat("min and max values incorrectly specified for clock edge %s", word.c_str()));
        return false;
      }
      p = end;
      skip_spaces(p);
      if (*p == ')')
        ++p;
      else
        read_report(vformat("warning: missing parentheses in event specifcation for clock edge %s", word.c_str()));
    }
    clock_edge* edge = &clock->edges[word[0] == 'r' ? CLOCK_RISE : CLOCK_FALL];
    clock_set_parameter(edge, CLOCK_NOMINAL_POSITION, time);
    clock_set_parameter(edge, CLOCK_LOWER_BOUND, min);
    clock_set_parameter(edge, CLOCK_UPPER_BOUND, max);
    // The first edge serves as the anchor: each later edge is linked to it, not to the one before.
    if (!head)
      head = edge;
    else
      clock_link_edges(head, edge);
  }
  return true;
}

// ---- .code ----

bool read_code_line(network_record* network) {
  // The count must come first, since read_next_word cuts the line and moves the cursor. The state
  // graph and the named state must already exist.
  if (read_count_words() != 2) {
    read_report(".code should have exactly 2 arguments");
    return false;
  }
  char* state_name = read_next_word();
  char* code = read_next_word();
  graph_record* stg = network_stg(network);
  if (!stg) {
    read_report("stg not present, cannot set code");
    return false;
  }
  graph_vertex* found = stg_find_state(stg, state_name);
  if (!found) {
    read_report(vformat("state %s not present, code cannot be set", state_name));
    return false;
  }
  stg_put_state_code(found, code);
  return true;
}

// ---- Completion ----

namespace {

network_record* net_of(blif_model* model) { return model->network->GetNetwork(); }

// Also true for a model without any true input, since the loop then finds no counterexample.
bool all_true_inputs_are_clocks(network_record* network) {
  for (node_record* input : list_to_vector<node_record*>(network->inputs))
    if (network_is_true_pi(network, input) && !network_clock_by_name(network, input->name)) return false;
  return true;
}

}  // namespace

void read_fix_undriven_nodes(blif_model* model) {
  network_record* network = net_of(model);
  std::vector<node_record*> nodes = list_to_vector<node_record*>(network->nodes);
  // Decided before the loop: the first node turned into an input would make the answer false for
  // the nodes after it.
  bool inputs_inferred = all_true_inputs_are_clocks(network);
  for (node_record* node : nodes) {
    if (node->type != NODE_INTERNAL || node->function) continue;
    if (inputs_inferred) {
      make_primary_input(network, node);
      continue;
    }
    // A cover with no cubes over no fanins is the constant zero, which the warning below
    // announces.
    node_put_function(node, nullptr, 0, sf_alloc(1, 0));
    read_report(vformat("Warning: network `%s', node \"%s\" is not driven (zero assumed)", network_get_name(network),
                            node_display_name(node)));
  }
  hash_table* listed = hash_table_create(compare_pointer_keys, hash_pointer_key);
  if (model->outputs)
    for (node_record* node : list_to_vector<node_record*>(model->outputs)) hash_table_insert(listed, node, nullptr);
  // The loop below may create the output list itself, so whether the text gave one has to be
  // remembered beforehand. Otherwise only the first node without a fanout would become an output.
  bool outputs_given = model->outputs != nullptr;
  for (node_record* node : nodes) {
    // Without given outputs, a node that drives nothing is taken as an output. With given ones, it
    // gets only a warning, as does an unused primary input in either case.
    if (node->type == NODE_PRIMARY_OUTPUT || node_num_fanout(node) > 0 || hash_table_contains(listed, node)) continue;
    if (!outputs_given && node->type != NODE_PRIMARY_INPUT) {
      if (!model->outputs) model->outputs = list_create();
      list_append(model->outputs, node);
      hash_table_insert(listed, node, nullptr);
      continue;
    }
    read_report(vformat("Warning: network `%s', node \"%s\" does not fanout", network_get_name(network),
                            node_display_name(node)));
  }
  hash_table_free(listed);
}

void read_make_output_nodes(blif_model* model) {
  if (!model->outputs) return;
  network_record* network = net_of(model);
  for (node_record* node : list_to_vector<node_record*>(model->outputs)) {
    if (node->type == NODE_PRIMARY_OUTPUT) continue;  // listed twice
    // Both facts are settled before the output is added and names change. A latch output and a
    // plain input need different renaming below.
    bool latch_output = node->type == NODE_PRIMARY_INPUT && latch_from_node(node);
    bool input_port = node->type == NODE_PRIMARY_INPUT && !latch_output;
    node_record* output = network_add_primary_output(network, node);
    if (model->net_attributes) {
      // The attribute table is keyed by node, so the entry is moved from the driver to the new
      // output node, which now stands for the port.
      void* key = node;
      dyn_array* attributes = nullptr;
      if (hash_table_delete(model->net_attributes, &key, &attributes)) hash_table_insert(model->net_attributes, output, attributes);
    }
    // The port keeps the plain name and the latch's node takes the bracketed one: for output q the
    // node becomes [q].
    if (latch_output) network_change_name(network, node, save_string(("[" + std::string(output->name) + "]").c_str()));
    if (input_port) {
      // The input keeps the name both ports are connected by; the output
      // is written under it.
      network_exchange_names(network, node, output);
      read_mark_generated_name(network, output);
      output->flags |= NODE_INPUT_PORT;
    }
  }
  model->outputs = list_free(model->outputs);
}

void read_clear_latch_controls(network_record*) {}

// Brings the latches into the order given for the state graph. The list is detached from the model
// first, so it cannot be applied again. Without a state graph an order only draws a message.
bool read_apply_latch_order(blif_model* model) {
  network_record* network = net_of(model);
  linked_list* order = model->latch_order;
  model->latch_order = nullptr;
  graph_record* stg = network_stg(network);
  bool ok = true;
  if (!stg) {
    if (order) read_report(vformat("model `%s': .latch_order unnecessary", network_get_name(network)));
    list_free(order);
    return true;
  }
  if (network_count_latches(network) > 0 && !order) {
    bool fans_out = false;
    for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
      fans_out = fans_out || node_num_fanout(latch->output) > 0;
    // Latches next to a state graph need an order only if one of their outputs is used; if none
    // fans out, the model passes without it.
    if (fans_out) {
      read_report(vformat("model `%s': .latch_order & .code must be given w/ stg", network_get_name(network)));
      return false;
    }
    return true;
  }
  if (!order) return true;
  std::vector<latch_record*> ordered;
  for (node_record* node : list_to_vector<node_record*>(order)) {
    latch_record* latch = latch_from_node(node);
    // latch_from_node alone is not enough, since it also answers for a latch's input node; the
    // listed node must be the output itself.
    if (node->type != NODE_PRIMARY_INPUT || !latch || latch->output != node) {
      read_report(vformat("model `%s': %s is not the output of a latch", network_get_name(network), node_display_name(node)));
      ok = false;
      break;
    }
    ordered.push_back(latch);
  }
  list_free(order);
  if (!ok) return false;
  // Listed latches first, in the listed order; the rest keep theirs.
  std::vector<latch_record*> rest;
  // With latches a, b, c, d and the order c, a, the rest is b, d and the new list is c, a, b, d.
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    if (std::find(ordered.begin(), ordered.end(), latch) == ordered.end()) rest.push_back(latch);
  list_free(network->latches);
  network->latches = list_create();
  for (latch_record* latch : ordered) list_append(network->latches, latch);
  for (latch_record* latch : rest) list_append(network->latches, latch);
  return true;
}

void read_after_model_hook(blif_model*) {}

// A cover line may repeat a fanin or keep one it never reads (".names a a f",
// ".names a k" with "- 1"), and flattening may join two formals on one
// actual: such nodes are brought to minimum base, since the optimiser's
// division and extraction rely on it. Whether a node fans out was decided
// on the text as written, before this.
void read_merge_fanins(network_record* network) {
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node->type == NODE_INTERNAL) node_ensure_minimum_base(node);
}

// The order matters. Undriven nodes are settled while the output list still exists;
// read_make_output_nodes then turns it into output nodes and releases it. On false the model is
// left partly completed.
bool read_complete_model(blif_model* model) {
  network_record* network = net_of(model);
  read_fix_undriven_nodes(model);
  read_make_output_nodes(model);
  read_merge_fanins(network);
  read_clear_latch_controls(network);
  if (!read_apply_latch_order(model)) return false;
  if (!network_cut_cycles(network)) return false;
  read_after_model_hook(model);
  return true;
}

// ---- After a flattened read ----

namespace {

bool is_buffer(const node_record* node) {
  // The cube count is tested before the first cube is read, because a constant zero node has an
  // empty cover.
  return node->type == NODE_INTERNAL && node->fanin_count == 1 && node->function && node->function->count == 1 &&
         cube_input_value(sf_set_at(node->function, 0), 0) == 2;
}

bool is_latch_terminal(const node_record* node) { return latch_from_node(node) != nullptr; }

}  // namespace

// A chain of buffers goes whole, so that a written network reads back with
// no buffer in front of an output. A reader that now repeats a fanin is
// brought to minimum base, as the reader's nodes are.
void read_drop_output_buffers(network_record* network) {
  for (node_record* output : list_to_vector<node_record*>(network->outputs)) {
    // Works back from the output. For in, b1, b2, out, the first round removes b2 and the second
    // b1, leaving out on in. A buffer fed directly by a latch terminal stays.
    for (node_record* buffer = output->fanin[0]; is_buffer(buffer) && !is_latch_terminal(buffer->fanin[0]);
         buffer = output->fanin[0]) {
      node_record* input = buffer->fanin[0];
      // The fanouts are collected first, since patching a fanin changes the very list being
      // visited.
      std::vector<node_record*> fanouts;
      node_visit_fanouts(buffer, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
      for (node_record* fanout : fanouts)
        if (node_patch_fanin(fanout, buffer, input)) node_ensure_minimum_base(fanout);
      if (node_num_fanout(buffer) == 0) network_delete_node(network, buffer);
    }
  }
}

// Gives the states named ANY or * a code of the start state's length with 2 in each position: a
// start code 010 gives 222. A state with its own code keeps it, and without a start code nothing
// changes.
void read_fix_any_state_codes(network_record* network) {
  graph_record* stg = network_stg(network);
  if (!stg) return;
  graph_vertex* start = stg_start_state(stg);
  const char* start_code = start ? stg_state_code(start) : nullptr;
  if (!start_code) return;
  std::string code(std::strlen(start_code), '2');
  list_generator* gen = stg_states_gen_start(stg);
  graph_vertex* vertex = nullptr;
  while (stg_states_gen_next(gen, &vertex)) {
    const char* name = stg_state_name(vertex);
    if (!stg_state_code(vertex) && name && (std::strcmp(name, "ANY") == 0 || std::strcmp(name, "*") == 0))
      stg_put_state_code(vertex, code.c_str());
  }
}

namespace {

node_record* first_true_po_fanout(network_record* network, node_record* node) {
  node_record* found = nullptr;
  node_visit_fanouts(node, [&](const fanout_entry* entry) {
    if (!found && network_is_true_po(network, entry->fanout)) found = entry->fanout;
  });
  return found;
}

// Gives the don't-care functions the names of the outputs that are not true ports, such as latch
// inputs. A driver that is a primary input has no function to bind and is skipped.
bool bind_exdc_outputs(network_record* network, network_record* dc) {
  for (node_record* output : list_to_vector<node_record*>(network->outputs)) {
    if (network_is_true_po(network, output)) continue;
    node_record* driver = output->fanin[0];
    if (driver->type == NODE_PRIMARY_INPUT) continue;
    if (node_record* port = first_true_po_fanout(network, driver)) {
      node_record* dc_node = network_node_by_name(dc, port->name);
      // No don't-care function under the port's name is acceptable here, and an output already
      // bound under this name is not added twice.
      if (!dc_node || network_node_by_name(dc, output->name)) continue;
      node_record* source = dc_node->type == NODE_PRIMARY_OUTPUT ? dc_node->fanin[0] : dc_node;
      // The port's own don't-care output must keep its name, so the second name gets an output of
      // its own, driven through a buffer from the same source.
      node_record* buffer = node_make_literal(source, 1);
      network_add_node(dc, buffer);
      node_record* dc_output = network_add_primary_output(dc, buffer);
      network_change_name(dc, dc_output, save_string(output->name));
      continue;
    }
    node_record* dc_node = network_node_by_name(dc, driver->name);
    if (!dc_node || dc_node->type != NODE_PRIMARY_OUTPUT) {
      read_report(vformat("fatal: %s is not a primary output in the external don't care network", driver->name));
      return false;
    }
    // The driver feeds no true output, so its don't-care output is needed only here and can be
    // renamed instead of copied.
    network_change_name(dc, dc_node, save_string(output->name));
  }
  return true;
}

}  // namespace

// Binds first, then checks that each input and output name of the don't-care network is known in
// the main one. On failure that network is freed and detached. *ok is written only on failure, so
// the caller must set it beforehand.
void read_check_exdc(network_record* network, int* ok) {
  network_record* dc = network->exdc;
  if (!dc) return;
  bool good = bind_exdc_outputs(network, dc);
  // After a failure the loops run over an empty list, so only the first mismatch is reported.
  for (node_record* output : good ? list_to_vector<node_record*>(dc->outputs) : std::vector<node_record*>{}) {
    if (network_node_by_name(network, output->name)) continue;
    read_report(vformat("fatal: output %s appears only in the external don't care network.\\n", output->name));
    good = false;
    break;
  }
  for (node_record* input : good ? list_to_vector<node_record*>(dc->inputs) : std::vector<node_record*>{}) {
    if (network_node_by_name(network, input->name)) continue;
    read_report(vformat("fatal: input %s appears only in the external don't care  network.\\n", input->name));
    good = false;
    break;
  }
  if (good) return;
  *ok = 0;
  network_free(dc);
  network->exdc = nullptr;
}

// ---- Flattening ----

node_record* read_instance_node(network_record* parent, const char* prefix, node_record* node, hash_table* map) {
  node_record* image = nullptr;
  // The map gives each node a single image, so a node reached through several fanins is created
  // once. Nodes entered beforehand resolve to the images given for them.
  if (hash_table_lookup(map, node, &image)) return image;
  image = node_new();
  const char* name = node->name ? node->name : "";
  // Node n under prefix u1 becomes u1:n. Names starting with $ or [ are not carried over, and
  // neither is a prefixed name the parent already uses; the image is then added without a name.
  // Its function is not copied here.
  if (name[0] != '$' && name[0] != '[') {
    std::string prefixed = std::string(prefix) + ":" + name;
    if (!network_node_by_name(parent, prefixed.c_str())) image->name = save_string(prefixed.c_str());
  }
  network_add_node(parent, image);
  if (node->type == NODE_PRIMARY_INPUT) network_change_node_type(parent, image, NODE_PRIMARY_INPUT);
  hash_table_insert(map, node, image);
  return image;
}
