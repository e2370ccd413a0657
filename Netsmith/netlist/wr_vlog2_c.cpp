#include "netlist/wr_vlog2_c.h"

#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "netlist/wr_vlog_task_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// The reserved words of the naming pass, case-sensitive.
const char* const kReservedWords[] = {
    "module", "macromodule", "endmodule", "endprimitive", "specify", "endspecify", "task", "endtask", "function",
    "endfunction", "assign", "defparm", "parameter", "specparm", "input", "output", "inout", "wire", "wand", "wor",
    "tri", "triand", "trior", "tri0", "tri1", "trireg", "supply0", "supply1", "reg", "integer", "time", "event",
    "and", "nand", "nor", "or", "xor", "xnor", "buf", "not", "bufif0", "bufif1", "notif0", "notif1", "nmos", "pmos",
    "cmos", "rnmos", "rpmos", "rcmos", "tran", "tranif0", "tranif1", "rtran", "rtranif0", "rtranif1", "pullup",
    "pulldown", "large", "medium", "small", "pull0", "pull1", "weak0", "weak1", "highz0", "highz1", "scalared",
    "vectored", "initial", "always", "begin", "end", "fork", "join", "if", "else", "case", "casez", "casex", "default",
    "endcase", "forever", "repeat", "while", "for", "wait", "disable", "deassign", "force", "release", "posedge",
    "negedge", "edge", "table", "endtable",
    // The rest of the Verilog-2005 keywords: a port named after one of them
    // would not compile.
    "defparam", "specparam", "primitive", "ifnone", "real", "realtime", "strong0", "strong1", "generate",
    "endgenerate", "genvar", "localparam", "signed", "unsigned", "automatic", "config", "endconfig", "design",
    "instance", "cell", "liblist", "library", "use", "incdir", "include", "pulsestyle_onevent", "pulsestyle_ondetect",
    "showcancelled", "noshowcancelled", "uwire",
    // The tasks share the module's name space with its nets.
    "dff", "dffa", "dlat", "dlata"};

// Continuation: a line end and 12 blanks, at 77 columns.
const char* const kContinuation = "\n            ";
constexpr int kColumns = 77;

unsigned kind_of(const latch_record* latch) { return latch->kind & 0x7fu; }

bool has_kind(const latch_record* latch) {
  unsigned kind = kind_of(latch);
  return kind <= LATCH_KE && kind != LATCH_UNKNOWN;
}

std::vector<latch_record*> latches_of(network_record* network) {
  return list_to_vector<latch_record*>(network->latches);
}

// The set/reset code as written: the codes without a task argument form
// (7, the global set/reset codes) are written as "no set or reset".
int32_t written_code(const latch_record* latch) {
  int32_t code = latch->initial_value;
  switch (code) {
    case LATCH_INIT_0:
    case LATCH_INIT_1:
    case LATCH_INIT_ASYNC_CLEAR:
    case LATCH_INIT_ASYNC_PRESET:
    case LATCH_INIT_ASYNC_BOTH:
      return code;
    default:
      return LATCH_INIT_DONT_CARE;
  }
}

// -1 when the node's cover is not a constant, else its value.
int constant_value(const node_record* node) {
  if (node->type != NODE_INTERNAL || !node->function) return -1;
  const sf_family* cover = node->function;
  if (cover->count == 0) return 0;
  for (int32_t c = 0; c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    bool empty = true;
    for (int32_t i = 0; i < node->fanin_count && empty; ++i) empty = cube_input_value(cube, i) == 3;
    if (empty) return 1;
  }
  return -1;
}

bool drives_one_true_po(node_record* node) { return node_num_true_po_fanout(node, nullptr) == 1; }

// The name a node is written under, without a leading '*'.
std::string written(node_record* node) {
  const char* name = node ? node_output_name(node, 0) : nullptr;
  if (!name) return "";
  return name[0] == '*' ? name + 1 : name;
}

// A terminal's signal, or the constant 0 when the terminal is missing.
std::string terminal_text(node_record* terminal) { return terminal ? written(terminal) : "1'b0"; }

hash_table* new_reserved_table() {
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  for (const char* word : kReservedWords) {
    Assert(!hash_table_contains(table, word), "wr_vlog2_c", __LINE__);
    hash_table_insert(table, word, nullptr);
  }
  return table;
}

// ---- Preparation ----

// A latch without a kind has no Verilog form: nothing would drive its output.
void refuse_latches_without_kind(network_record* network) {
  for (latch_record* latch : latches_of(network)) {
    if (has_kind(latch)) continue;
    const char* name = latch->signal_name ? latch->signal_name : latch->output->name;
    msg_error_s(0, 535, name ? name : "", nullptr);
  }
}

// The tasks have no clock-enable argument: the enable goes into the data
// logic.
void expand_clock_enables_for_tasks(network_record* network) {
  for (latch_record* latch : latches_of(network))
    if (latch_is_register(latch)) expand_clock_enable(network, latch);
}

// The naming pass leaves the network's name to its reserved-word check: a
// module name must be an identifier too ("C17.iscas" is not).
void legalise_module_name(network_record* network, hash_table* reserved) {
  std::string name = network->name ? network->name : "";
  if (!name.empty() && !name_is_illegal(name.c_str(), NAME_STYLE_EDIF) && name[0] != '*') return;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "XX" + name;
  if (hash_table_contains(reserved, name.c_str())) name = "XX0" + name;
  mem_release(network->name);
  network->name = save_string(name.c_str());
}

void delete_unread_inputs(network_record* network) {
  for (node_record* input : list_to_vector<node_record*>(network->inputs))
    if (network_is_true_pi(network, input) && node_num_fanout(input) == 0) network_delete_node(network, input);
}

// ---- The module text ----

// The names are fixed while the text is written: each node's is found once.
struct output_name_cache {
  explicit output_name_cache(network_record* network) { text_cache_output_names(network); }
  ~output_name_cache() { text_cache_output_names(nullptr); }
  output_name_cache(const output_name_cache&) = delete;
  output_name_cache& operator=(const output_name_cache&) = delete;
};

enum port_kind { PORT_OUTPUT = 1, PORT_INOUT = 2, PORT_ALIASED = 3 };

struct port {
  node_record* node;
  port_kind kind;
  std::string alias;  // kind 3: the name the port is declared under
};

struct register_names {
  latch_record* latch;
  std::string reg, wire;
  std::string companion_output;  // the output's name when a "*" companion exists, else ""
};

class verilog_writer {
 public:
  verilog_writer(std::FILE* file, network_record* network) : file_(file), network_(network) {}

  void prepare(hash_table* reserved) {
    collect_wires();
    classify_ports();
    name_registers(reserved);
  }

  void write() {
    output_name_cache names(network_);
    write_header();
    write_declarations();
    write_tasks();
    put("\n\n");
    for (const port& p : ports_)
      if (p.kind == PORT_ALIASED) put("assign " + p.alias + " = " + written(p.node) + ";\n");
    for (node_record* node : list_to_vector<node_record*>(network_->nodes))
      if (node_needs_names_line(node)) write_cover(node);
    for (latch_record* latch : latches_of(network_)) write_latch(latch);
    put("endmodule\n");
    text_flush(file_);
  }

 private:
  void put(const std::string& text) { text_put_wrapped(file_, text.data(), text.size()); }
  // Without the wrap test: a line that stays whole, however long.
  void put_line(const std::string& text) {
    for (char c : text) text_putc_wrapped(file_, c);
  }

  // Each name a piece of its own with its separator, so that lines break
  // between names.
  void put_list(const std::string& head, const std::vector<std::string>& names, const char* end) {
    put(head);
    if (names.empty()) put(end);
    for (std::size_t i = 0; i < names.size(); ++i) put(names[i] + (i + 1 < names.size() ? ", " : end));
  }

  void add_wire(node_record* node) {
    std::string name = written(node);
    if (wire_names_.insert(name).second) wires_.push_back(name);
  }

  // Internal nodes written as covers (constants too: an undeclared name may
  // not be read before its assignment), latch terminals driven by constants,
  // and the outputs of the latches that are not registers; each name once.
  void collect_wires() {
    for (node_record* node : list_to_vector<node_record*>(network_->nodes)) {
      if (node->type == NODE_INTERNAL && node_needs_names_line(node) && !drives_one_true_po(node)) add_wire(node);
      if (node->type == NODE_PRIMARY_OUTPUT && !network_is_true_po(network_, node) && constant_value(node->fanin[0]) >= 0)
        add_wire(node);
    }
    for (latch_record* latch : latches_of(network_))
      if (!latch_is_register(latch) && !drives_one_true_po(latch->output)) add_wire(latch->output);
  }

  bool has_companion(const std::string& name) const {
    return network_node_by_name(network_, ("*" + name).c_str()) != nullptr;
  }

  void classify_ports() {
    for (node_record* po : list_to_vector<node_record*>(network_->outputs)) {
      if (!network_is_true_po(network_, po)) continue;
      node_record* driver = po->fanin[0];
      if (has_companion(po->name)) {
        ports_.push_back({po, PORT_INOUT, ""});
      } else if (node_num_fanout(driver) < 2 || network_is_true_pi(network_, driver) || !drives_one_true_po(driver)) {
        ports_.push_back({po, PORT_OUTPUT, ""});
      } else {
        // The driver also feeds logic: it is written under a fresh name that
        // the port is assigned from.
        std::string alias = po->name;
        new_unique_name(po, NAME_STYLE_BLIF);
        used_names_add(po->name);
        ports_.push_back({po, PORT_ALIASED, alias});
        latch_record* latch = driver->type == NODE_PRIMARY_INPUT ? latch_from_node(driver) : nullptr;
        if (!(latch && latch->output == driver && latch_is_register(latch))) add_wire(po);
      }
    }
    network_rebuild_name_tables(network_, true, false);
  }

  bool name_taken(hash_table* reserved, const std::string& name) const {
    return used_names_contains(name.c_str()) || network_node_by_name(network_, name.c_str()) ||
           hash_table_contains(reserved, name.c_str()) || wire_names_.count(name);
  }

  void name_registers(hash_table* reserved) {
    for (latch_record* latch : latches_of(network_)) {
      if (!latch_is_register(latch)) continue;
      node_record* q = latch->output;
      std::string output = written(q);
      register_names names{latch, output + "_xxx", output, ""};
      if (has_companion(output)) {
        std::string own = q->name[0] == '*' ? q->name + 1 : q->name;
        names = {latch, own + "_xxx", own, output};
      }
      if (name_taken(reserved, names.reg)) {
        char* cell = save_string(names.reg.c_str());
        new_unique_name_cell(&cell, network_, NAME_STYLE_EDIF);
        names.reg = cell;
        mem_release(cell);
      }
      used_names_add(names.reg.c_str());
      registers_.push_back(names);
    }
  }

  void write_header() {
    put_line("module " + std::string(network_->name) + "\n");
    std::vector<std::string> ports, outputs, inouts, inputs;
    for (const port& p : ports_)
      if (p.kind != PORT_INOUT) outputs.push_back(p.kind == PORT_ALIASED ? p.alias : std::string(p.node->name));
    for (const port& p : ports_)
      if (p.kind == PORT_INOUT) inouts.push_back(p.node->name);
    for (node_record* pi : list_to_vector<node_record*>(network_->inputs)) {
      if (!network_is_true_pi(network_, pi)) continue;
      // The input side of a bidirectional pin is the inout port; without its
      // output side it is an input of its own.
      node_record* pin = pi->name[0] == '*' ? network_node_by_name(network_, pi->name + 1) : nullptr;
      if (pin && network_is_true_po(network_, pin)) continue;
      inputs.push_back(pi->name[0] == '*' ? pi->name + 1 : pi->name);
    }
    ports = outputs;
    ports.insert(ports.end(), inouts.begin(), inouts.end());
    ports.insert(ports.end(), inputs.begin(), inputs.end());
    put_list("  (", ports, ");\n\n");
    if (!outputs.empty()) put_list("output ", outputs, ";\n");
    if (!inouts.empty()) put_list("inout ", inouts, ";\n");
    if (!inputs.empty()) put_list("input  ", inputs, ";\n");
  }

  void write_declarations() {
    if (!wires_.empty()) put_list("\nwire ", wires_, ";\n");
    if (registers_.empty()) return;
    std::vector<std::string> regs, wires;
    for (const register_names& r : registers_) {
      regs.push_back(r.reg);
      wires.push_back(r.wire);
    }
    put_list("\nreg ", regs, ";\n");
    put_list("\nwire ", wires, ";\n");
    for (const register_names& r : registers_)
      if (!r.companion_output.empty()) put_line("wire " + r.companion_output + " = " + r.wire + ";\n");
  }

  void write_tasks() {
    bool needed[VERILOG_TASK_COUNT] = {};
    for (const register_names& r : registers_) {
      bool asynchronous = written_code(r.latch) > LATCH_INIT_UNDEFINED;
      int task = latch_is_flip_flop(r.latch) ? (asynchronous ? VERILOG_TASK_DFFA : VERILOG_TASK_DFF)
                                       : (asynchronous ? VERILOG_TASK_DLATA : VERILOG_TASK_DLAT);
      needed[task] = true;
    }
    for (int task = 0; task < VERILOG_TASK_COUNT; ++task) {
      if (!needed[task]) continue;
      std::size_t count = 0;
      const char* const* lines = verilog_task_lines(verilog_task(task), &count);
      for (std::size_t i = 0; i < count; ++i) put_line(std::string(lines[i]) + "\n");
    }
  }

  void write_cover(node_record* node) {
    put("assign " + written(node) + " = ");
    if (node->type == NODE_PRIMARY_OUTPUT) {
      put(written(node->fanin[0]) + ";\n");
      return;
    }
    int constant = constant_value(node);
    if (constant >= 0) {
      put(constant ? "1'b1;\n" : "1'b0;\n");
      return;
    }
    const sf_family* cover = node->function;
    for (int32_t c = cover->count - 1; c >= 0; --c) {
      const unsigned* cube = sf_set_at(cover, c);
      std::vector<std::string> literals;
      for (int32_t i = 0; i < node->fanin_count; ++i) {
        int value = cube_input_value(cube, i);
        if (value == 1 || value == 2) literals.push_back((value == 1 ? "~" : "") + written(node->fanin[i]));
      }
      bool parenthesised = cover->count > 1 && literals.size() > 1;
      for (std::size_t l = 0; l < literals.size(); ++l) {
        std::string piece = (parenthesised && l == 0 ? "(" : "") + literals[l];
        if (l + 1 < literals.size()) piece += " & ";
        else if (parenthesised) piece += ")";
        if (l + 1 == literals.size()) piece += c > 0 ? " | " : ";\n";
        put(piece);
      }
    }
  }

  const register_names& names_of(const latch_record* latch) const {
    for (const register_names& r : registers_)
      if (r.latch == latch) return r;
    Assert(false, "wr_vlog2_c", __LINE__);
    return registers_.front();
  }

  // The set and reset arguments: clear by the init (0, 4), preset by it (1,
  // 5), preset by the init and clear by the second (6), neither.
  static std::string set_reset(const latch_record* latch, int32_t code) {
    std::string init = terminal_text(latch->init), init2 = terminal_text(latch->init2);
    switch (code) {
      case LATCH_INIT_0:
      case LATCH_INIT_ASYNC_CLEAR: return "1'b0, " + init;
      case LATCH_INIT_1:
      case LATCH_INIT_ASYNC_PRESET: return init + ", 1'b0";
      case LATCH_INIT_ASYNC_BOTH: return init + ", " + init2;
      default: return "1'b0, 1'b0";
    }
  }

  // A register statement is written as one line, never broken.
  void write_register(latch_record* latch) {
    const register_names& r = names_of(latch);
    int32_t code = written_code(latch);
    bool asynchronous = code > LATCH_INIT_UNDEFINED;
    bool uses_init = code != LATCH_INIT_DONT_CARE && latch->init;
    bool uses_init2 = code == LATCH_INIT_ASYNC_BOTH && latch->init2;
    std::string control = terminal_text(latch->control), data = written(latch->input);
    put_line("  assign " + r.wire + " = " + r.reg + ";\n");
    std::string line;
    if (latch_is_flip_flop(latch)) {
      bool rising = kind_of(latch) == LATCH_RISING_EDGE;
      line = (rising ? "  always @(posedge " : "  always @(negedge ") + control;
      if (asynchronous && uses_init) line += " or posedge " + written(latch->init);
      if (asynchronous && uses_init2) line += " or posedge " + written(latch->init2);
      line += (asynchronous ? " ) dffa( " : " ) dff( ") + control + ", " + data + ", " + set_reset(latch, code) +
              (rising ? ", 1'b1, " : ", 1'b0, ") + r.reg + ");\n";
    } else {
      bool high = kind_of(latch) == LATCH_ACTIVE_HIGH;
      line = std::string("  always @( ") + (high ? " posedge " : " negedge ") + control;
      // A set or reset that ends while the latch is open lets the data
      // through: any edge of it wakes the latch.
      if (uses_init) line += " or " + written(latch->init);
      if (uses_init2) line += " or " + written(latch->init2);
      line += " or " + data + (asynchronous ? " ) dlata( " : " ) dlat( ") + control + ", " + data +
              (high ? ", 1'b1, " : ", 1'b0, ") + set_reset(latch, code) + ", " + r.reg + " );\n";
    }
    put_line(line);
  }

  void write_latch(latch_record* latch) {
    if (latch_is_register(latch)) {
      write_register(latch);
      return;
    }
    std::string output = written(latch->output), data = written(latch->input);
    std::string control = terminal_text(latch->control);
    switch (kind_of(latch)) {
      case LATCH_TRISTATE_HIGH: put_line("assign " + output + " = " + control + " ? 1'bz : " + data + ";\n"); break;
      case LATCH_TRISTATE_LOW: put_line("assign " + output + " = " + control + " ? " + data + " : 1'bz;\n"); break;
      default: put_line("assign " + output + " = " + data + ";\n"); break;  // co, as, ke
    }
  }

  std::FILE* file_;
  network_record* network_;
  std::vector<std::string> wires_;
  std::unordered_set<std::string> wire_names_;
  std::vector<port> ports_;
  std::vector<register_names> registers_;
};

}  // namespace

bool Write_Verilog(std::FILE* file, network_record* network) {
  refuse_latches_without_kind(network);
  text_set_wrapping(kContinuation, kColumns);
  expand_clock_enables_for_tasks(network);
  delete_unread_inputs(network);
  hash_table* reserved = new_reserved_table();
  // Instances are not written: the naming pass must not keep their nets.
  naming_set_writer_models(nullptr);
  naming_set_formal_models(nullptr);
  verilog_writer writer(file, network);
  try {
    Io_Neet_Names(network, reserved, NAME_STYLE_EDIF, nullptr);
    legalise_module_name(network, reserved);
    writer.prepare(reserved);
  } catch (...) {
    free_used_names();
    hash_table_free(reserved);
    throw;
  }
  free_used_names();
  hash_table_free(reserved);
  network_rebuild_name_tables(network, true, false);
  writer.write();
  return true;
}
