/*
 * Builds networks from text through the node and network operations, then judges them by reading
 * their records directly. read_blif parses all lines first, then creates every named node before
 * it wires functions, outputs and latches; write_blif turns a network back into such text. Truth
 * tables and the miter cut the network at its latches: a latch output is a free input, and a latch
 * input is one more output to compare. Both take their outputs from compared_outputs and name them
 * by output_key, so separately built networks can be matched. Errors in reading, cycles and
 * unmatched outputs throw, while check_invariants returns its findings as text.
 */
#pragma once
// Test kit for logic networks: a builder from a small BLIF subset that uses
// only the public node and network operations, a writer of the same subset,
// an evaluator that reads nothing but the raw fanin arrays and cube bits, a
// structural invariant checker, and a CNF miter (the cover oracle's gates)
// that cadical decides.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Nodeutil_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "cover_oracle.h"
#include "optimise/Cube_set_c.h"

namespace kit {

// Collects what the network code hands to sink_fail while it lives.
class SinkCapture : public TMessageSink {
 public:
  // The constructor installs this object as the global sink and the destructor puts the earlier
  // one back. Captures may be nested, but must end in reverse order of their creation, or
  // message_sink is left pointing at a capture that is gone.
  SinkCapture() : previous_(message_sink) { message_sink = this; }
  ~SinkCapture() override { message_sink = previous_; }
  void AddLine(const char* text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;

 private:
  TMessageSink* previous_;
};

// The pointers are copied out before the caller sees them, so a caller may change the list while
// it loops over the result. list_gen_next returns 0 as long as it delivers an item, and the
// generator has to be freed afterwards.
inline std::vector<node_record*> nodes_of(linked_list* list) {
  std::vector<node_record*> nodes;
  list_generator* gen = list_gen_start(list);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) nodes.push_back(static_cast<node_record*>(data));
  list_gen_free(gen);
  return nodes;
}

inline std::vector<fanout_entry> fanouts_of(const node_record* node) {
  std::vector<fanout_entry> entries;
  // Entries are copied by value, so the result still describes the old fanouts after the network
  // has been edited.
  node_visit_fanouts(node, [&](const fanout_entry* entry) { entries.push_back(*entry); });
  return entries;
}

inline std::vector<std::string> names_of(const std::vector<node_record*>& nodes) {
  std::vector<std::string> names;
  // A missing name becomes "<nil>", because a std::string cannot be built from a null pointer.
  for (node_record* node : nodes) names.push_back(node->name ? node->name : "<nil>");
  return names;
}

// ---- BLIF subset: .model .inputs .outputs .names .latch .end ----

// Kind words of .latch lines by kind code.
inline const char* latch_kind_word(int kind) {
  // The index is the kind code, so 2 gives "re". Code 6 has no word and gives the same empty
  // string as a code out of range.
  static const char* words[] = {"ah", "al", "re", "fe", "co", "as", "", "th", "tl", "ke"};
  return kind >= 0 && kind <= 9 ? words[kind] : "";
}

inline std::vector<latch_record*> latches_of(network_record* network) {
  std::vector<latch_record*> latches;
  list_generator* gen = list_gen_start(network->latches);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) latches.push_back(static_cast<latch_record*>(data));
  list_gen_free(gen);
  return latches;
}

// Stable name of a primary output across separately built networks: a latch
// input is named after its latch's output.
inline std::string output_key(network_record* network, node_record* output) {
  // A true output returns its own name. The data input of a latch with output q gives "@q",
  // whatever the terminal itself is called; a terminal that is not its latch's data input falls
  // through to its own name.
  if (!network_is_true_po(network, output)) {
    latch_record* latch = latch_from_node(output);
    if (latch && latch->input == output) return std::string("@") + latch->output->name;
  }
  return output->name;
}

// True outputs and latch inputs; control outputs are left out.
inline std::vector<node_record*> compared_outputs(network_record* network) {
  // Logic that feeds only latch controls is therefore reached neither by the truth tables nor by
  // the miter.
  std::vector<node_record*> outputs;
  for (node_record* output : nodes_of(network->outputs))
    if (!network_is_control_output(network, output)) outputs.push_back(output);
  return outputs;
}

namespace detail {
inline std::vector<std::vector<std::string>> logical_lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line, pending;
  while (std::getline(in, line)) {
    // The comment is cut off first, so a backslash after '#' does not continue the line. A
    // carriage return is dropped before the backslash test, so continuation also works in text
    // with CRLF line ends.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      // The added space keeps the last word of this line and the first of the next apart.
      pending += line + " ";
      continue;
    }
    line = pending + line;
    pending.clear();
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // Lines without words are dropped, so a caller may read tokens[0] unchecked.
    if (!tokens.empty()) lines.push_back(tokens);
  }
  return lines;
}
}  // namespace detail

namespace detail {
// Cube values per variable: 1 complemented, 2 positive, 3 absent.
using Cube = std::vector<int>;

// Disjoint sharp a # b.
inline std::vector<Cube> sharp(const Cube& a, const Cube& b) {
  // If some variable has no value in common, the cubes do not meet and a is returned whole.
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] & b[i]) == 0) return {a};
  std::vector<Cube> pieces;
  Cube rest = a;
  // Each piece leaves b in one variable and agrees with it in the earlier ones, so the pieces
  // cannot overlap. With a = {3,3} and b = {2,1}, the first step gives {1,3} and narrows rest to
  // {2,3}; the second gives {2,2}. When a lies within b there are no pieces.
  for (std::size_t i = 0; i < a.size(); ++i) {
    int outside = rest[i] & ~b[i] & 3;
    if (!outside) continue;
    Cube piece = rest;
    piece[i] = outside;
    pieces.push_back(piece);
    rest[i] &= b[i];
  }
  return pieces;
}

// Complement of a cover, as disjoint cubes.
inline std::vector<Cube> complement(const std::vector<Cube>& cover, std::size_t n) {
  // Starts from the cube that covers everything and cuts away one cube of the cover at a time. An
  // empty cover thus returns the full cube, and a cover that holds the full cube returns nothing.
  // The number of pieces can grow quickly with the number of rows.
  std::vector<Cube> result{Cube(n, 3)};
  for (const Cube& c : cover) {
    std::vector<Cube> next;
    for (const Cube& r : result)
      for (Cube& piece : sharp(r, c)) next.push_back(piece);
    result = next;
  }
  return result;
}
}  // namespace detail

// The kit's name of an output port that is also an input of that name.
inline const std::string input_port_prefix = "@port:";

// Builds a network from the BLIF subset (a table of only "0" rows is taken
// as the off-set); throws std::runtime_error on input
// outside it.
inline network_record* read_blif(const std::string& text) {
  struct Names {
    std::vector<std::string> signals;  // inputs..., output
    std::vector<std::string> rows;
  };
  struct Latch {
    std::string input, output, kind, control;
    // A .latch line without an initial value keeps 3, BLIF's code for an unknown one.
    int init = 3;
  };
  std::vector<std::string> inputs, outputs;
  std::vector<Names> tables;
  std::vector<Latch> latch_lines;
  std::string model;
  Names* current = nullptr;
  for (auto& tokens : detail::logical_lines(text)) {
    const std::string& key = tokens[0];
    if (key[0] != '.') {
      if (!current) throw std::runtime_error("kit: cover row outside .names");
      std::string row;
      for (auto& t : tokens) row += t + " ";
      current->rows.push_back(row);
      continue;
    }
    // Any dot line ends the current table. current is set again only after a new table has been
    // pushed, so it never outlives a reallocation of tables.
    current = nullptr;
    if (key == ".model") {
      model = tokens.size() > 1 ? tokens[1] : "";
    } else if (key == ".inputs") {
      inputs.insert(inputs.end(), tokens.begin() + 1, tokens.end());
    } else if (key == ".outputs") {
      outputs.insert(outputs.end(), tokens.begin() + 1, tokens.end());
    } else if (key == ".names") {
      if (tokens.size() < 2) throw std::runtime_error("kit: .names without output");
      tables.push_back({std::vector<std::string>(tokens.begin() + 1, tokens.end()), {}});
      current = &tables.back();
    } else if (key == ".latch") {
      // .latch input output [kind control] [init]
      Latch latch;
      if (tokens.size() < 3 || tokens.size() > 6) throw std::runtime_error("kit: bad .latch line");
      latch.input = tokens[1];
      latch.output = tokens[2];
      std::size_t next = 3;
      // The number of words tells the optional parts apart: ".latch d q 0" has four, so the word
      // at 3 is the initial value; ".latch d q re clk 2" has six, so kind and control are taken
      // first and the value is at 5.
      if (tokens.size() >= 5) {
        latch.kind = tokens[3];
        latch.control = tokens[4];
        next = 5;
      }
      if (next < tokens.size()) latch.init = std::stoi(tokens[next]);
      latch_lines.push_back(latch);
    } else if (key == ".end") {
      // Whatever follows the first .end is ignored.
      break;
    } else {
      throw std::runtime_error("kit: unsupported line " + key);
    }
  }

  network_record* network = network_create();
  // Frees the half-built network when the text turns out to be outside the subset.
  struct Guard {
    // The guard holds a reference to owned, not a copy of the pointer, so it acts on the value
    // owned has when the function is left. A throw frees the network built so far; setting owned
    // to nullptr just before the return leaves the finished one to the caller.
    network_record*& network;
    ~Guard() { network_free(network); }
  };
  network_record* owned = network;
  Guard guard{owned};
  if (!model.empty()) network_set_name(network, model.c_str());
  std::map<std::string, node_record*> by_name;
  auto name_node = [&](node_record* node, const std::string& name) {
    // Inputs, latch outputs and tables share this one map, so a name defined by two of them is
    // refused, as is one listed twice in .inputs.
    if (by_name.count(name)) throw std::runtime_error("kit: signal defined twice: " + name);
    network_change_name(network, node, save_string(name.c_str()));
    by_name[name] = node;
  };
  for (auto& name : inputs) {
    node_record* node = node_new();
    network_make_primary_input(network, node);
    name_node(node, name);
  }
  // Latch outputs start as plain primary inputs, so that tables can read them. They are tied to
  // their latches at the end, when the nodes that drive the latch inputs exist.
  for (auto& latch : latch_lines) {
    node_record* node = node_new();
    network_make_primary_input(network, node);
    name_node(node, latch.output);
  }
  // Every table gets its node before any function is set, so a table may read a signal that is
  // defined further down.
  std::vector<node_record*> table_nodes;
  for (auto& table : tables) {
    node_record* node = node_new();
    network_add_node(network, node);
    name_node(node, table.signals.back());
    table_nodes.push_back(node);
  }
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const Names& table = tables[t];
    int n = int(table.signals.size()) - 1;
    // At least one slot is requested, even for a constant. The network guard knows nothing of this
    // array, so each throw below has to release it first.
    auto** fanins = static_cast<node_record**>(mem_alloc_array(n > 0 ? n : 1, sizeof(node_record*)));
    for (int i = 0; i < n; ++i) {
      auto found = by_name.find(table.signals[i]);
      if (found == by_name.end()) {
        mem_release(fanins);
        throw std::runtime_error("kit: undefined signal " + table.signals[i]);
      }
      fanins[i] = found->second;
    }
    std::vector<detail::Cube> cubes;
    std::set<std::string> phases;
    for (auto& row : table.rows) {
      std::istringstream words(row);
      std::string in_part, out_part;
      // A constant's row is just the output value, so the input part is read only when there are
      // inputs; otherwise "1" would be taken for it.
      if (n > 0) words >> in_part;
      words >> out_part;
      if (int(in_part.size()) != n || (out_part != "1" && out_part != "0")) {
        mem_release(fanins);
        throw std::runtime_error("kit: unsupported cover row '" + row + "'");
      }
      phases.insert(out_part);
      detail::Cube c(n);
      // Row text "1-0" becomes {2, 3, 1}.
      for (int i = 0; i < n; ++i) c[i] = in_part[i] == '1' ? 2 : in_part[i] == '0' ? 1 : 3;
      cubes.push_back(c);
    }
    if (phases.size() > 1) {
      mem_release(fanins);
      throw std::runtime_error("kit: mixed on-set and off-set rows");
    }
    // Rows of the off-set are turned into on-set cubes: "11 0" gives {1,3} and {2,1}, that is "0-"
    // and "10". Without inputs, the row "0" leaves no cube, so the node is constant 0, just like a
    // table with no rows.
    if (phases.count("0")) cubes = detail::complement(cubes, n);
    // Each variable takes two bits, hence the width 2 * n. One scratch cube is emptied and
    // refilled for each row.
    sf_family* cover = sf_alloc(int(cubes.size()), 2 * n);
    word_set cube = set_alloc_empty(2 * n);
    for (auto& c : cubes) {
      set_make_empty(cube, 2 * n);
      for (int i = 0; i < n; ++i) cube_set_input_value(cube, i, c[i]);
      sf_push_set(cover, cube);
    }
    set_release(cube);
    // A constant has no fanins, so the one-slot array is released and nullptr passed on.
    if (n == 0) {
      mem_release(fanins);
      fanins = nullptr;
    }
    node_put_function(table_nodes[t], fanins, n, cover);
  }
  for (auto& name : outputs) {
    auto found = by_name.find(name);
    if (found == by_name.end()) throw std::runtime_error("kit: undefined output " + name);
    node_record* output = network_add_primary_output(network, found->second);
    // Only an output driven directly by a primary input needs the renaming below. A latch output
    // listed in .outputs is refused, since the kit has no port name for it.
    if (found->second->type != NODE_PRIMARY_INPUT) continue;
    if (!network_is_true_pi(network, found->second)) throw std::runtime_error("kit: output is a latch output: " + name);
    // An input listed as an output: the input keeps its name, the output
    // is the port "@port:<name>".
    network_exchange_names(network, found->second, output);
    network_change_name(network, output, save_string((input_port_prefix + name).c_str()));
  }
  for (auto& line : latch_lines) {
    auto data = by_name.find(line.input);
    if (data == by_name.end()) throw std::runtime_error("kit: undefined latch input " + line.input);
    // Latch terminals are named after the latch output, so that two reads of
    // one text give networks with the same names.
    node_record* terminal = network_add_unnamed_output(network, data->second);
    network_change_name(network, terminal, save_string(("@" + line.output).c_str()));
    latch_record* latch = nullptr;
    // The output node is sure to be in by_name, because all latch outputs were named earlier.
    // latch starts as nullptr so that a failed creation shows in the test that follows.
    network_create_latch(network, &latch, terminal, by_name[line.output]);
    if (!latch) throw std::runtime_error("kit: latch not created");
    latch_put_initial_value(latch, line.init);
    if (!line.kind.empty()) {
      int kind = -1;
      // Code 6 is left out because its word is empty and names no kind.
      for (int k = 0; k <= 9; ++k)
        if (line.kind == latch_kind_word(k) && k != 6) kind = k;
      if (kind < 0) throw std::runtime_error("kit: unknown latch kind " + line.kind);
      latch_put_synch_type(latch, static_cast<unsigned char>(kind));
      // "NIL" means a latch with a kind but no clock. Otherwise the control gets an output
      // terminal of its own, for example "@q@control" beside the data terminal "@q".
      if (line.control != "NIL") {
        auto control = by_name.find(line.control);
        if (control == by_name.end()) throw std::runtime_error("kit: undefined latch control " + line.control);
        node_record* clock = network_add_unnamed_output(network, control->second);
        network_change_name(network, clock, save_string(("@" + line.output + "@control").c_str()));
        latch_set_control(latch, clock);
      }
    }
  }
  owned = nullptr;
  return network;
}

inline std::string cover_rows(const node_record* node) {
  std::string text;
  const sf_family* cover = node->function;
  // A node without a function or without cubes gives no rows, which reads back as constant 0. A
  // constant 1 is a single "1" with no input part.
  for (int c = 0; cover && c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    for (int i = 0; i < node->fanin_count; ++i) {
      int value = cube_input_value(cube, i);
      // '?' marks a variable with neither of its two bits set.
      text += value == 2 ? '1' : value == 1 ? '0' : value == 3 ? '-' : '?';
    }
    text += node->fanin_count > 0 ? " 1\n" : "1\n";
  }
  return text;
}

// Writes the network in the same subset. An internal node whose only fanout
// is a primary output is written under the output's name.
inline std::string write_blif(network_record* network) {
  // Latch terminals are kept out of both port lists; the .latch lines at the end describe them.
  std::vector<node_record*> inputs, outputs;
  for (node_record* input : nodes_of(network->inputs))
    if (network_is_true_pi(network, input)) inputs.push_back(input);
  for (node_record* output : nodes_of(network->outputs))
    if (network_is_true_po(network, output)) outputs.push_back(output);
  std::map<const node_record*, std::string> alias;
  for (node_record* output : outputs) {
    node_record* driver = output->fanin[0];
    // With a single fanout, the driver can be written directly under the output's name and needs
    // no extra table. A driver with more fanouts keeps its own name, and a "1 1" buffer table is
    // written for the output further down.
    if (driver->type == NODE_INTERNAL && list_length(driver->fanouts) == 1) alias[driver] = output->name;
  }
  auto name = [&](const node_record* node) {
    auto found = alias.find(node);
    return found != alias.end() ? found->second : std::string(node->name);
  };
  auto input_port = [&](const node_record* output) {
    // Both tests are needed: the prefix alone could belong to an ordinary output. Such a port is
    // listed under its input's name and gets no table, so read_blif builds the same pair again.
    return std::string(output->name).rfind(input_port_prefix, 0) == 0 && output->fanin[0]->type == NODE_PRIMARY_INPUT;
  };
  std::string text = ".model " + std::string(network_get_name(network)) + "\n.inputs";
  for (node_record* input : inputs) text += " " + name(input);
  text += "\n.outputs";
  for (node_record* output : outputs) text += " " + (input_port(output) ? name(output->fanin[0]) : std::string(output->name));
  text += "\n";
  for (node_record* node : nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    text += ".names";
    for (int i = 0; i < node->fanin_count; ++i) text += " " + name(node->fanin[i]);
    text += " " + name(node) + "\n" + cover_rows(node);
  }
  for (node_record* output : outputs) {
    if (alias.count(output->fanin[0]) || input_port(output)) continue;
    text += ".names " + name(output->fanin[0]) + " " + output->name + "\n1 1\n";
  }
  for (latch_record* latch : latches_of(network)) {
    // The latch input is written as the signal that drives the terminal, not as the terminal's "@"
    // name, which read_blif makes up itself.
    text += ".latch " + name(latch->input->fanin[0]) + " " + name(latch->output);
    // Kind and control are written as a pair or not at all, as read_blif tells the forms apart by
    // the number of words; "NIL" fills the place of a missing control.
    if (latch->kind != LATCH_UNKNOWN) {
      text += std::string(" ") + latch_kind_word(latch->kind) + " ";
      text += latch->control ? name(latch->control->fanin[0]) : std::string("NIL");
    }
    text += " " + std::to_string(latch->initial_value) + "\n";
  }
  return text + ".end\n";
}

// ---- Evaluation from raw fanins and cube bits, 64 patterns per word ----

struct TruthTables {
  std::vector<std::string> inputs;  // variable order: input k is bit k of the pattern index
  std::vector<std::string> outputs;
  std::vector<std::vector<uint64_t>> tables;  // per output, 2^inputs bits
};

inline uint64_t pattern_word(int input, std::size_t word) {
  static const uint64_t low[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
                                  0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
  // The first six inputs change within a word, so their words are fixed masks. A later input is
  // constant over a whole word: for input 7 and word 2, which holds patterns 128 to 191, bit 1 of
  // 2 is set and the word is all ones.
  if (input < 6) return low[input];
  return ((word >> (input - 6)) & 1) ? ~0ull : 0ull;
}

// Inputs are taken in the given order (by name); by default the network's
// input order. Every primary input, latch outputs included, is a free input.
inline TruthTables truth_tables(network_record* network, std::vector<std::string> order = {}) {
  TruthTables result;
  std::vector<node_record*> inputs = nodes_of(network->inputs);
  if (order.empty())
    for (node_record* input : inputs) order.push_back(input->name);
  result.inputs = order;
  // Eight inputs need 256 patterns, hence 4 words; up to six inputs fit in one.
  std::size_t words = order.size() <= 6 ? 1 : std::size_t(1) << (order.size() - 6);
  // Masks the unused high bits of a single short word: two inputs have 4 patterns, so tail is 0xF.
  // Six inputs fill the word and must not take the shift, which would be by 64.
  uint64_t tail = order.size() < 6 ? (uint64_t(1) << (1u << order.size())) - 1 : ~0ull;
  std::map<const node_record*, std::vector<uint64_t>> value;
  for (node_record* input : inputs) {
    // An input missing from the given order keeps k at -1 and is held at 0 in every pattern. Names
    // in the order without an input in the network still count as variables.
    int k = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i] == input->name) k = int(i);
    std::vector<uint64_t> v(words, 0);
    for (std::size_t w = 0; w < words && k >= 0; ++w) v[w] = pattern_word(k, w) & tail;
    value[input] = v;
  }
  // Iterative post-order over the raw fanin arrays.
  auto evaluate = [&](node_record* root) {
    // An explicit stack is used, so a deep network cannot exhaust the call stack. Values are kept
    // between outputs, so shared logic is computed once.
    std::vector<std::pair<node_record*, int>> stack{{root, 0}};
    std::set<const node_record*> open{root};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      // This test, like the one on the fanin below, comes before the look into open, because open
      // is never cleared of finished nodes; only an open node without a value means a cycle.
      if (value.count(node)) {
        stack.pop_back();
        continue;
      }
      if (next < node->fanin_count) {
        // next is advanced before the push, since node and next refer into the stack and a push
        // may move its elements.
        node_record* fanin = node->fanin[next++];
        if (value.count(fanin)) continue;
        if (open.count(fanin)) throw std::runtime_error("kit: combinational cycle");
        open.insert(fanin);
        stack.push_back({fanin, 0});
        continue;
      }
      // A node with no function or no cubes keeps these zeros.
      std::vector<uint64_t> v(words, 0);
      if (node->type == NODE_PRIMARY_OUTPUT) {
        v = value[node->fanin[0]];
      } else if (node->function) {
        const sf_family* cover = node->function;
        for (int c = 0; c < cover->count; ++c) {
          const unsigned* cube = sf_set_at(cover, c);
          for (std::size_t w = 0; w < words; ++w) {
            // A product starts at all ones within tail, so a cube without literals covers every
            // pattern. The input loop stops early once no pattern is left.
            uint64_t term = tail;
            for (int i = 0; i < node->fanin_count && term; ++i) {
              // The cube's bits start at word 1, with 16 variables to a word: variable 17 has bits
              // 34 and 35, which lie in word 2 at shift 2. A pair never crosses a word boundary.
              unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
              const uint64_t x = value[node->fanin[i]][w];
              // An empty pair makes the whole product 0, so such a cube covers nothing.
              term &= bits == 2 ? x : bits == 1 ? ~x & tail : bits == 3 ? tail : 0;
            }
            v[w] |= term;
          }
        }
      }
      value[node] = v;
      stack.pop_back();
    }
  };
  for (node_record* output : compared_outputs(network)) {
    evaluate(output);
    result.outputs.push_back(output_key(network, output));
    result.tables.push_back(value[output]);
  }
  return result;
}

// Truth table of one output as a string of 0/1, pattern 0 first.
inline std::string table_text(const TruthTables& t, std::size_t output) {
  std::string text;
  std::size_t patterns = std::size_t(1) << t.inputs.size();
  // The AND of two inputs gives "0001", as only pattern 3 has both bits set.
  for (std::size_t p = 0; p < patterns; ++p) text += ((t.tables[output][p / 64] >> (p % 64)) & 1) ? '1' : '0';
  return text;
}

// ---- Structural invariants ----

// Empty when every fanout list equals what the fanin arrays imply, every
// handle points at its own entry, and the lists and name tables agree.
inline std::string check_invariants(network_record* network) {
  // Findings are collected instead of stopping at the first, so one call shows all the damage it
  // detects.
  std::ostringstream err;
  std::vector<node_record*> nodes = nodes_of(network->nodes);
  std::set<node_record*> members(nodes.begin(), nodes.end());
  std::map<node_record*, std::multiset<std::pair<node_record*, int>>> expected;
  for (node_record* node : nodes) {
    if (node->network != network) err << "node " << node->name << " has another network\n";
    if (!node->name || !node->short_name) err << "node without names\n";
    for (int i = 0; i < node->fanin_count; ++i) {
      node_record* fanin = node->fanin[i];
      if (!members.count(fanin)) err << "fanin outside network\n";
      // The position is part of the pair, so a node that uses one fanin twice expects two entries,
      // (node, 0) and (node, 1).
      expected[fanin].insert({node, i});
      list_item* handle = node->fanout_handles ? node->fanout_handles[i] : nullptr;
      auto* entry = handle ? static_cast<fanout_entry*>(handle->data) : nullptr;
      // The handle must name this node and this position, and must also hang in the fanout list of
      // the current fanin, so one left in a former fanin's list is reported.
      if (!entry || entry->fanout != node || entry->position != i || handle->list != fanin->fanouts)
        err << "bad handle " << node->name << "[" << i << "]\n";
    }
    if (node->type == NODE_PRIMARY_INPUT && node->fanin_count != 0) err << "input with fanins\n";
    if (node->type == NODE_PRIMARY_OUTPUT && (node->fanin_count != 1 || node->function)) err << "bad output\n";
    if (node->node_list_handle == nullptr || node->node_list_handle->data != node) err << "bad node-list handle\n";
    void* value = nullptr;
    if (!hash_table_lookup(network->name_table, node->name, &value) || value != node)
      err << "name table misses " << node->name << "\n";
    if (!hash_table_lookup(network->short_name_table, node->short_name, &value) || value != node)
      err << "short-name table misses " << node->short_name << "\n";
  }
  for (node_record* node : nodes) {
    std::multiset<std::pair<node_record*, int>> actual;
    for (auto& entry : fanouts_of(node)) actual.insert({entry.fanout, entry.position});
    // Looking up a node that nobody reads creates an empty set, which requires its fanout list to
    // be empty too.
    if (actual != expected[node]) err << "fanout list of " << node->name << " differs\n";
  }
  // Each node was found in both tables above, so equal sizes leave no room for entries of nodes
  // that are gone.
  if (hash_table_count(network->name_table) != int(nodes.size())) err << "name table size\n";
  if (hash_table_count(network->short_name_table) != int(nodes.size())) err << "short-name table size\n";
  int pis = 0, pos = 0;
  for (node_record* node : nodes) {
    pis += node->type == NODE_PRIMARY_INPUT;
    pos += node->type == NODE_PRIMARY_OUTPUT;
  }
  for (node_record* node : nodes_of(network->inputs))
    if (node->type != NODE_PRIMARY_INPUT || !members.count(node)) err << "input list holds a non-input\n";
  for (node_record* node : nodes_of(network->outputs))
    if (node->type != NODE_PRIMARY_OUTPUT || !members.count(node)) err << "output list holds a non-output\n";
  // The loops above check that the lists hold only proper members; the counts compare the
  // network's own totals with the terminals found in the node list.
  if (pis != network_count_pi(network) || pos != network_count_po(network)) err << "terminal counts\n";
  return err.str();
}

// ---- CNF miter, decided by cadical ----

// Every node reachable from the outputs, after its fanins, read from the raw
// fanin arrays; throws on a combinational cycle.
inline std::vector<node_record*> raw_topological_order(network_record* network) {
  // Nodes that lead to no compared output do not appear in the result. The order of outputs and
  // fanins fixes the order of nodes, so the same network gives the same sequence each time.
  std::vector<node_record*> order;
  std::set<const node_record*> done, open;
  for (node_record* root : compared_outputs(network)) {
    if (done.count(root)) continue;
    std::vector<std::pair<node_record*, int>> stack{{root, 0}};
    open.insert(root);
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node->fanin_count) {
        node_record* fanin = node->fanin[next++];
        if (done.count(fanin)) continue;
        // Here open holds just the nodes on the current path, since finished ones are moved to
        // done. Meeting one of them again means that a node depends on itself.
        if (open.count(fanin)) throw std::runtime_error("kit: combinational cycle");
        open.insert(fanin);
        stack.push_back({fanin, 0});
        continue;
      }
      // The pop comes last, because node refers to the top element of the stack.
      open.erase(node);
      done.insert(node);
      order.push_back(node);
      stack.pop_back();
    }
  }
  return order;
}

enum class Verdict { Equal, Different };

// Miter of the outputs of a and b matched by name, over inputs matched by
// name, built with the cover oracle's Tseitin gates.
inline oracle::Cnf miter_cnf(network_record* a, network_record* b) {
  oracle::Cnf cnf;
  std::map<std::string, int> input_var;
  auto encode = [&](network_record* network) {
    std::map<const node_record*, int> var;
    for (node_record* node : raw_topological_order(network)) {
      if (node->type == NODE_PRIMARY_INPUT) {
        // input_var is shared by both calls of encode, so inputs of the same name get the same
        // variable. A new map entry is 0, which stands for "not yet given", as 0 cannot be a CNF
        // variable. An input found in only one network stays free.
        auto& v = input_var[node->name];
        if (!v) v = cnf.new_var();
        var[node] = v;
      } else if (node->type == NODE_PRIMARY_OUTPUT) {
        // An output takes over the variable of its driver and adds no clauses.
        var[node] = var[node->fanin[0]];
      } else {
        std::vector<int> inputs;
        // The topological order guarantees that every fanin already has its variable here.
        for (int i = 0; i < node->fanin_count; ++i) inputs.push_back(var[node->fanin[i]]);
        // A node without a function becomes an OR of nothing, which is constant 0, in agreement
        // with truth_tables.
        var[node] = node->function ? cnf.cover_gate(node->function, inputs) : cnf.or_gate({});
      }
    }
    std::map<std::string, int> outputs;
    for (node_record* output : compared_outputs(network)) outputs[output_key(network, output)] = var[output];
    return outputs;
  };
  std::map<std::string, int> oa = encode(a), ob = encode(b);
  // Equal sizes, together with the lookup of each name below, make the two sets of names the same.
  if (oa.size() != ob.size()) throw std::runtime_error("kit: output sets differ");
  std::vector<int> some_differ;
  for (auto& [name, x] : oa) {
    auto found = ob.find(name);
    if (found == ob.end()) throw std::runtime_error("kit: output missing in second network: " + name);
    int y = found->second, d = cnf.new_var();
    // These four clauses make d the exclusive or of x and y. With x = 1 and y = 0 the third forces
    // d to 1; with x = y = 0 the first forces it to 0.
    cnf.clause({-d, x, y});
    cnf.clause({-d, -x, -y});
    cnf.clause({d, -x, y});
    cnf.clause({d, x, -y});
    some_differ.push_back(d);
  }
  // At least one pair must differ, so a satisfying assignment is an input pattern on which the
  // networks disagree.
  cnf.clause(some_differ);
  return cnf;
}

// Equal when the miter is unsatisfiable.
inline Verdict prove(network_record* a, network_record* b) {
  // By the usual solver convention 20 means unsatisfiable and 10 satisfiable. Any other status
  // throws, so an undecided run is not mistaken for a result.
  int status = oracle::cadical_solve(miter_cnf(a, b));
  if (status == 20) return Verdict::Equal;
  if (status == 10) return Verdict::Different;
  throw std::runtime_error("kit: cadical gave no verdict");
}

}  // namespace kit
