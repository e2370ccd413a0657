/*
 * Writes the logic of one process as BLIF-style text and hands it to the process optimiser. lifify
 * gathers the signal bits read and driven, marks backwards from the outputs which statements and
 * operator instances are needed, lets operators be shared, and then writes the needed ones in list
 * order. g_lif carries the current text, the process and the counters between these steps, so
 * lif_process and lif_operand_net write into whatever text is set there and need it set first.
 * When a don't-care value was met, the same assignments are written twice more, once for each
 * choice of it, to form an ".exdc" part. A text under construction is freed by the function that
 * made it when something throws.
 */
#include "elaborate/Lifify_c.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "elaborate/Alu_ops_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/rshare_c.h"
#include "elaborate/regs_c.h"
#include "elaborate/syElaborator.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syOptimizer.h"
#include "netlist/RD_blif_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// The result points into name and is never nil: with no separator it is the whole name, and after
// a trailing separator it is the empty string.
const char* after_last(const char* name, const char* separators) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (std::strchr(separators, *p)) local = p + 1;
  return local;
}

const char* without_star(const char* name) { return *name == '*' ? name + 1 : name; }

}  // namespace

const char* hier_local_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/"));
}

// Unlike hier_local_name this cuts at a backslash too, so "src\lib/top.vhd" gives "top.vhd".
const char* hier_file_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/\\"));
}

// Reports a failed read in three cases: nothing was read, any other result that is not OK, and a
// result of OK that still left no network. The text found in the error buffer is preferred over
// the caller's own.
void check_read_blif(int32_t result, const char* what, const TLogicNetwork* network, const source_position* position) {
  const char* reader_text = error_buffer_text();
  bool has_text = reader_text && *reader_text;
  if (result == READ_BLIF_NOTHING) msg_internal_error((std::string(what ? what : "") + " : unexpected EOF").c_str(), position);
  if (result != READ_BLIF_OK) {
    // The message is copied before the buffer is freed, because reader_text may point into that
    // buffer.
    std::string text = has_text ? reader_text : what ? what : "";
    error_buffer_free();
    msg_internal_error(text.c_str(), position);
  }
  if (!network) {
    std::string text = has_text ? reader_text : "Unknown, and fatal network error";
    error_buffer_free();
    msg_internal_error(text.c_str(), position);
  }
}

// ---- Process text ---------------------------------------------------------------

namespace {

// One bit of a signal the process reads or drives. Object and bit together are the key, as
// add_unique compares them; entries for inputs have a nil version.
struct signal_entry {
  vhdl_symbol* object;
  int32_t bit;
  version_record* version;  // outputs: the version that leaves the process
};

// lifify resets the expression counter and the don't-care members for each process. The process,
// buffer and build counters keep rising, so that names made from them differ between processes
// too.
struct lif_state {
  virtual_file_type* text = nullptr;  // the current process text
  const syntax_node* process = nullptr;
  int32_t process_counter = 0;
  int32_t expression_counter = 0;
  int32_t buffer_counter = 0;
  int32_t build_counter = 0;  // numbers the operator instances over the run
  bool dont_care = false;
  // Borrowed nodes of the statement tree. The list has to be emptied before the tree goes away,
  // which lifify does once the don't-care part is written.
  std::vector<syntax_node*> dont_cares;  // the don't-care constants, written as 0
};
lif_state g_lif;

// The operator instances of the process: which instance drives a result
// element, and the instances an output needs.
struct operator_map {
  std::map<const syntax_node*, syntax_node*> driver;  // result element -> instance
  std::set<const syntax_node*> needed;

  // The map is taken once, before infer_trim and resource_share rework the list, so a later lookup
  // gives the instance an element belonged to at the start.
  explicit operator_map(syntax_node* statements) {
    for (syntax_node* s = statements; s; s = s->next)
      if (s->kind == NK_1081)
        for (const syntax_node* e = s->w1081.w8; e; e = e->next) driver[e] = s;
  }
  syntax_node* instance_of(const syntax_node* statement) const {
    auto d = driver.find(statement);
    return d == driver.end() ? nullptr : d->second;
  }
};

// The elements an instance reads: operands A and B and the control (a
// counter's control is its registers' description, walked below).
template <typename Visit>
void for_each_operand(const syntax_node* op, Visit visit) {
  // Visitors treat what they get as assignments and read its value and target. A register
  // description has other words in that place and must not reach them, hence the test of its kind.
  const syntax_node* control = op->w1081.w9 && op->w1081.w9->kind != NK_INFERRED_REGISTER ? op->w1081.w9 : nullptr;
  for (const syntax_node* list : std::initializer_list<const syntax_node*>{op->w1081.w5, op->w1081.w6, control})
    for (const syntax_node* e = list; e; e = e->next) visit(e);
}

// The clock, set/reset, direction, enable and load of a counter's control.
template <typename Visit>
void for_each_counter_control(const syntax_node* op, Visit visit) {
  // These are plain expressions, not assignment elements, so callers walk them directly instead of
  // reading assign.value. Parts that are absent are left out.
  const syntax_node* d = op->w1081.w9;
  if (!d || d->kind != NK_INFERRED_REGISTER) return;
  const inferred_register_words& r = d->inferred_register;
  for (const syntax_node* e : {r.control, r.init_condition, r.init_condition2, r.enable, r.load})
    if (e) visit(e);
}

void put(virtual_file_type* file, const std::string& text) { vfile_append(file, text.c_str(), 1); }

// The bit is shown only when the object's high bit is not 0: bit 3 of an object q with high bit 7
// is "q<3>", while an object with high bit 0 is plain "q" whatever bit is given.
std::string net_of(const vhdl_symbol* s, int32_t bit) {
  std::string net = s->name ? s->name : "";
  if (s->object.high_bit != 0) net += "<" + std::to_string(bit) + ">";
  return net;
}

bool is_inout(const vhdl_symbol* s) { return s->object.mode_flavour == MODE_INOUT; }

// A kind of operator that can turn up in a value has to be listed here, or walk_value raises its
// internal error on it.
bool is_walked_operator(vhdl_kind k) {
  switch (k) {
    case NK_ANDR: case NK_ORR: case NK_NOT: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR:
    case NK_XNOR: case NK_INFERRED_REGISTER: case NK_COMBINATIONAL:
      return true;
    default:
      return false;
  }
}

// Visits every node of an expression: names, constants and the operators
// above; any other kind is the internal error given.
template <typename Visit>
void walk_value(const syntax_node* e, const char* error, Visit visit) {
  // An explicit stack takes the place of recursion, so a deep expression does not use up the call
  // stack. Only names, constants and tristate values reach visit; operators are just passed
  // through. Nothing remembers what was seen, so a shared subtree is visited again and visitors
  // must stand repeats.
  std::vector<const syntax_node*> work{e};
  while (!work.empty()) {
    const syntax_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    // The chain of bits is followed before the kind is looked at, because names and constants can
    // carry one as well and are left early below.
    if (n->bits) work.push_back(n->bits);
    if (n->kind == NK_STATE || n->kind == NK_CONSTANT || n->kind == NK_TRISTATE) {
      visit(n);
      continue;
    }
    if (!is_walked_operator(n->kind)) msg_internal_error(error, n);
    // The layout tells which raw words of this kind are child pointers; the other words must not
    // be followed as nodes.
    const node_layout* layout = node_layout_of(n->kind);
    for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<const syntax_node*>(n->raw[w]));
  }
}

// A name without a version reads what was there when the process was entered. The callers use this
// to tell a process input from a value computed inside.
const version_record* version_of(const syntax_node* name) {
  return static_cast<const version_record*>(name->name.version.pointer);
}

// The first entry for a bit stays; a later one is dropped together with its version.
void add_unique(std::vector<signal_entry>& list, vhdl_symbol* s, int32_t bit, version_record* v) {
  for (const signal_entry& e : list)
    if (e.object == s && e.bit == bit) return;
  list.push_back({s, bit, v});
}

// Both kinds are read through the assign words. Operator instances have words of their own and are
// handled apart by the callers.
bool is_statement(const syntax_node* s) { return s->kind == TK_ASSIGN || s->kind == NK_REGISTER_STATEMENT; }

// What a statement reads: its value and, for a register, its controls.
void push_operands(const syntax_node* s, std::vector<const syntax_node*>& out) {
  if (s->assign.value) out.push_back(s->assign.value);
  if (s->kind == NK_REGISTER_STATEMENT && s->assign.extra) out.push_back(s->assign.extra);
}

// The statements whose versions an output needs, found from the outputs.
struct needed_marks {
  // A statement is followed only when it is first inserted, which ends the walk on feedback and
  // keeps shared logic from being walked again. The outputs' own statements are put in by lifify,
  // since walk adds only what stands behind a name that is read.
  std::set<const syntax_node*> statements;
  operator_map* operators = nullptr;

  // A result element needed: its instance is, and what that reads.
  void need_result(const syntax_node* element, std::vector<const syntax_node*>& pending) {
    syntax_node* op = operators ? operators->instance_of(element) : nullptr;
    if (!op) return;
    // The mark comes before the early return: a further result bit of an instance that is already
    // needed must still be marked, while the instance's operands are followed just once.
    op_set_used(const_cast<syntax_node*>(element), OP_USED);
    if (!operators->needed.insert(op).second) return;
    for_each_operand(op, [&](const syntax_node* e) {
      // Operands have to be entered as statements as well, so that a later read of the same
      // element does not follow it a second time.
      if (statements.insert(e).second && e->assign.value) pending.push_back(e->assign.value);
    });
    for_each_counter_control(op, [&](const syntax_node* e) { pending.push_back(e); });
  }

  void walk(const syntax_node* value) {
    std::vector<const syntax_node*> pending{value};
    while (!pending.empty()) {
      // The entry is taken off before it is walked because the visitor adds to pending while the
      // walk is running.
      const syntax_node* e = pending.back();
      pending.pop_back();
      walk_value(e, "pre_lif_process on ?", [&](const syntax_node* n) {
        if (n->kind == NK_CONSTANT) {
          // Since the walk starts at the outputs, these warnings concern only constants that reach
          // one. The last test sets the flag that makes lifify clear such constants and try for a
          // don't-care part.
          if (n->constant.special == 1112) msg_warning_s(0, 516, "", g_lif.process);
          if (n->constant.special == 1113) msg_warning_s(0, 515, "", g_lif.process);
          if (n->constant.special == 2100 || n->constant.special == 2101) g_lif.dont_care = true;
          return;
        }
        if (n->kind != NK_STATE) return;
        const version_record* v = version_of(n);
        if (!v) {
          // A variable without a version has no assignment behind it and no net that could stand
          // for it, so reading it is an error. A signal without one is a process input and needs
          // nothing here.
          if (n->name.symbol && n->name.symbol->kind == SK_VARIABLE)
            msg_error_s(0, 460, hier_local_name(n->name.symbol->name), n);
          return;
        }
        if (v->statement && statements.insert(v->statement).second) {
          push_operands(v->statement, pending);
          need_result(v->statement, pending);
        }
      });
    }
  }
};

// What a statement reads that its process must wake on: a flip-flop only
// on its clock and asynchronous sets and resets, its data and enable are
// sampled at the edge.
void push_sensitive(const syntax_node* s, std::vector<const syntax_node*>& out) {
  const syntax_node* extra = s->kind == NK_REGISTER_STATEMENT ? s->assign.extra : nullptr;
  const inferred_register_words* r = extra && extra->kind == NK_INFERRED_REGISTER ? &extra->inferred_register : nullptr;
  // Plain assignments, latches and tristate drivers follow all they read, so only the two edge
  // kinds get the shorter list.
  if (!r || (r->register_kind != REG_RISING && r->register_kind != REG_FALLING)) return push_operands(s, out);
  if (r->control) out.push_back(r->control);
  // A synchronous set or reset is sampled at the edge like the data and stays out. With
  // ASYNC_CLEAR, for example, the clock and the init conditions that are present go in, but not
  // the enable.
  if (r->async_style == ASYNC_CLEAR || r->async_style == ASYNC_PRESET || r->async_style == ASYNC_BOTH)
    for (const syntax_node* e : {r->init_condition, r->init_condition2})
      if (e) out.push_back(e);
}

// Signals read on the way to an output and missing from the sensitivity
// list, each reported once.
void check_sensitivity(const std::vector<signal_entry>& outputs, const syntax_node* sensitivity,
                       const operator_map& operators) {
  // Both sets hold whole symbols, not bits: naming one bit of a signal in the list covers its
  // other bits, and a bus with several bits missing gives one notice.
  std::set<const vhdl_symbol*> listed, reported;
  for (const syntax_node* e = sensitivity; e; e = e->next)
    walk_value(e, "lif_sensitivity2 on ?", [&](const syntax_node* n) {
      if (n->kind == NK_STATE) listed.insert(n->name.symbol);
    });
  std::set<const syntax_node*> visited;
  std::vector<const syntax_node*> pending;
  // Starting from the outputs keeps quiet about signals whose value affects none of them.
  for (const signal_entry& o : outputs)
    if (o.version && o.version->statement && visited.insert(o.version->statement).second)
      push_sensitive(o.version->statement, pending);
  while (!pending.empty()) {
    const syntax_node* e = pending.back();
    pending.pop_back();
    walk_value(e, "lif_sensitivity2 on ?", [&](const syntax_node* n) {
      if (n->kind != NK_STATE || !n->name.symbol) return;
      // A versioned name is computed inside the process, so the search goes on to what its
      // statement is sensitive to and, for an operator result, to the instance's operands and
      // controls. Several result bits may push the same operands again; visited and reported keep
      // that from being seen outside.
      if (const version_record* v = version_of(n)) {
        if (v->statement && visited.insert(v->statement).second) {
          push_sensitive(v->statement, pending);
          if (const syntax_node* op = operators.instance_of(v->statement)) {
            for_each_operand(op, [&](const syntax_node* o) {
              if (o->assign.value) pending.push_back(o->assign.value);
            });
            for_each_counter_control(op, [&](const syntax_node* e) { pending.push_back(e); });
          }
        }
        return;
      }
      const vhdl_symbol* s = n->name.symbol;
      // The insertion stands last so that only a signal that is really to be reported is
      // remembered as reported.
      if (s->kind != SK_SIGNAL || listed.count(s) || !reported.insert(s).second) return;
      msg_notice_s(0, 525, hier_local_name(s->name), g_lif.process);
    });
  }
}

bool is_dont_care(const syntax_node* n) {
  return n->kind == NK_CONSTANT && (n->constant.special == 2100 || n->constant.special == 2101);
}

// The care logic takes every don't-care value as 0 (a valid choice); the
// constants are kept for the don't-care part.
void clear_dont_cares(syntax_node* value) {
  std::vector<syntax_node*> work{value};
  while (!work.empty()) {
    syntax_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (n->bits) work.push_back(n->bits);
    if (is_dont_care(n)) {
      // The node is changed in place. With special at 0 it is written as an ordinary constant and
      // is_dont_care no longer matches it, so a node reached twice is recorded once. This has to
      // happen before the logic that holds it is written.
      n->constant.special = 0;
      n->constant.value = 0;
      g_lif.dont_cares.push_back(n);
      continue;
    }
    const node_layout* layout = node_layout_of(n->kind);
    for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
  }
}

// The operator models a process uses itself ("*" names), keys owned.
struct model_table {
  // Owns its keys, hence no copying: a second owner would release them again. The values are not
  // released by the destructor.
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  model_table() = default;
  model_table(const model_table&) = delete;
  model_table& operator=(const model_table&) = delete;
  ~model_table() {
    // The keys go first, while the table can still list them; after that nothing may be looked up
    // before the table itself is freed.
    hash_generator* gen = hash_gen_start(table);
    char* key = nullptr;
    while (hash_gen_next(gen, &key)) mem_release(key);
    hash_gen_free(gen);
    hash_table_free(table);
  }
};

// Points the shared lif_output at a file for as long as the object lives and puts the former one
// back, also on a throw. Such objects may be nested, as they end in reverse order.
struct current_output {
  virtual_file_type* saved;
  explicit current_output(virtual_file_type* file) : saved(vhdl_state().lif_output) { vhdl_state().lif_output = file; }
  ~current_output() { vhdl_state().lif_output = saved; }
  current_output(const current_output&) = delete;
  current_output& operator=(const current_output&) = delete;
};

std::string lif_net(const syntax_node* expression, const char* target, int32_t bit) {
  // The rising counter gives each expression of a process its own number. The returned name
  // belongs to the caller, so it is copied and released.
  char* net = node_lif(expression, target, bit, ++g_lif.expression_counter);
  std::string text = net;
  mem_release(net);
  return text;
}

}  // namespace

// Writes the logic of one assigned version. The version must have a statement; only a nil version
// is checked for. The logic is built in a text of its own because whether the expression needs
// lines beyond a mere buffer is known only after lif_net has run.
void lif_process(vhdl_symbol* object, int32_t bit, version_record* version) {
  if (!version) msg_internal_error("No rev in lif_process", g_lif.process);
  const syntax_node* statement = version->statement;
  char* name = version_net_name(object, bit, version);
  std::string out = name;
  mem_release(name);
  virtual_file_type* local = vfile_create();
  std::string data;
  try {
    current_output current(local);
    put(local, ".outputs " + out);
    data = lif_net(statement->assign.value, object->name, bit);
    // One row "1 1" makes the output 1 exactly when data is 1, i.e. a buffer that gives the
    // expression's net the name of the version.
    put(local, ".names " + data + " " + out);
    put(local, "1 1");
  } catch (...) {
    vfile_free(local);
    throw;
  }
  // With nothing but the buffer there is nothing to simplify, so it goes straight into the process
  // text: q <= a becomes ".names a q" and "1 1".
  if (vfile_is_lone_buffer(local)) {
    vfile_free(local);
    put(g_lif.text, ".names " + data + " " + out);
    put(g_lif.text, "1 1");
    return;
  }
  put(local, ".end_local");
  simplify_local_text(local, g_lif.text, g_lif.process);
}

// Writes an expression that belongs to no object, such as a clock or an enable, straight into the
// process text. The buffer gives it a new net name whatever the expression was, and since the
// counter is not reset per process, "_X0" is not handed out again.
std::string lif_operand_net(const syntax_node* expression) {
  std::string data;
  {
    current_output current(g_lif.text);
    data = lif_net(expression, " ", -1);
  }
  std::string net = "_X" + std::to_string(g_lif.buffer_counter++);
  put(g_lif.text, ".names " + data + " " + net);
  put(g_lif.text, "1 1");
  return net;
}

void lif_macrocell_nets(const syntax_node* macrocell, std::string nets[5]) {
  if (!macrocell) msg_internal_error("missing sync macrocell sync", nullptr);
  // The order is fixed: control, both init conditions, enable, load. An absent part leaves its own
  // slot empty and does not move the others up, so callers can go by position.
  const syntax_node* parts[5] = {macrocell->inferred_register.control, macrocell->inferred_register.init_condition,
                                 macrocell->inferred_register.init_condition2, macrocell->inferred_register.enable,
                                 macrocell->inferred_register.load};
  for (int i = 0; i < 5; ++i) nets[i] = parts[i] ? lif_operand_net(parts[i]) : std::string();
}

void lif_write_loc(virtual_file_type* file, const source_position* position) {
  const char* file_name = position && position->file_name ? position->file_name : "";
  put(file, ".loc " + std::string(hier_file_name(file_name)) + " " + std::to_string(position ? position->line : 0));
}

void lif_write_loc_name(virtual_file_type* file, const source_position* position, const char* name) {
  const char* file_name = position && position->file_name ? position->file_name : "";
  put(file, ".loc " + std::string(hier_file_name(file_name)) + " " + std::to_string(position ? position->line : 0) +
                " " + (name ? name : ""));
}

void lif_write_attributes(const attr_cell* attributes, virtual_file_type* file) {
  for (const attr_cell* c = attributes; c; c = c->next)
    if (c->attribute && c->attribute->name && elab_attribute_is_output(c->attribute->name, false))
      put(file, elab_attrib_line(c));
}

namespace {

// A copy of logic lines with every net but the given inputs renamed by the
// suffix (continued lines joined first).
void put_renamed(virtual_file_type* from, virtual_file_type* to, const std::set<std::string>& inputs,
                 const std::string& suffix) {
  std::string line;
  for (std::string part; vfile_get_line(from, part) == 0;) {
    // The backslash becomes a space so that the last net of one line and the first of the next
    // stay separate words; the doubled spaces this can give are skipped when the nets are cut out.
    bool continued = !part.empty() && part.back() == '\\';
    line += continued ? part.substr(0, part.size() - 1) + " " : part;
    if (continued) continue;
    // Only ".names" lines hold nets; rows of a cover are copied as they are. With input a and
    // suffix "%dc0", ".names a q" becomes ".names a q%dc0", so two copies can stand in one text
    // and share nothing but the inputs.
    if (line.compare(0, 7, ".names ") == 0) {
      std::string renamed = ".names";
      std::size_t at = 7;
      while (at < line.size()) {
        std::size_t end = line.find_first_of(" \t", at);
        if (end == std::string::npos) end = line.size();
        std::string net = line.substr(at, end - at);
        if (!net.empty()) renamed += " " + (inputs.count(net) ? net : net + suffix);
        at = end + 1;
      }
      line = renamed;
    }
    put(to, line);
    line.clear();
  }
}

// The care logic as the reader binds it to a don't-care network: the nets
// the latches read (data and controls) and drive, and the buffers, which the
// reader drops in front of a latch so that their sources stand for them.
struct latch_view {
  std::set<std::string> read, driven;
  std::map<std::string, std::string> buffer_of;

  explicit latch_view(virtual_file_type* text) {
    // A copy is read because the process text is still being added to. Its read position is
    // cleared so that reading starts at the beginning.
    virtual_file_type* copy = vfile_dup(text);
    copy->read_pos = nullptr;
    copy->read_block = nullptr;
    std::vector<std::string> last;  // the words of the last ".names" line
    for (std::string line; vfile_get_line(copy, line) == 0;) {
      std::istringstream in(line);
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      // A buffer is a ".names" line with two nets directly followed by the row "1 1". The test has
      // to come before last is replaced, and any other line empties last, so a later "1 1" is not
      // taken for the row of an older line.
      if (line == "1 1" && last.size() == 3) buffer_of[last[2]] = last[1];
      last = !words.empty() && words[0] == ".names" ? words : std::vector<std::string>{};
      if (words.empty() || (words[0] != ".latch" && words[0] != ".clatch")) continue;
      // keyword data output type control [code init [init2] [enable]]
      for (std::size_t k = 1; k < words.size(); ++k)
        if (k == 2) driven.insert(words[k]);
        else if (k != 3 && k != 5 && words[k] != "NIL") read.insert(words[k]);
    }
    vfile_free(copy);
  }
  std::string source(std::string net) const {
    // Goes back from buffer to buffer: with a feeding _X0 and _X0 feeding d, d gives a. It stops
    // in front of a net that a latch drives, giving the buffer's own net then. The guard ends the
    // search if buffers form a ring.
    for (int guard = 0; guard < 1000; ++guard) {
      auto b = buffer_of.find(net);
      if (b == buffer_of.end() || driven.count(b->second)) break;
      net = b->second;
    }
    return net;
  }
};

// The don't-care part: for each output, and each register's data, whose
// logic reads a don't-care value, the input vectors where that value
// decides it, i.e. its logic with every don't care 1 XOR the same with every
// don't care 0. Where both choices agree the value is kept. A register's
// data is named by the version its data reads; logic that passes through a
// register, an operator instance (or its operands) or a signal the process
// does not list as an input gets none. The reader binds every net a latch
// reads (data and controls) to a don't-care output: those without don't
// cares get an empty one. True when the part was written.
bool write_dont_care_part(const std::vector<signal_entry>& outputs, const std::vector<signal_entry>& inputs,
                          const operator_map& operators, syntax_node* statements) {
  if (g_lif.dont_cares.empty()) return false;
  std::set<const syntax_node*> dont_cares(g_lif.dont_cares.begin(), g_lif.dont_cares.end());
  // These names must match the ".inputs" lines lifify writes: a bit that is also driven is left
  // out unless it is an inout, which is listed with its star.
  std::set<std::string> listed;
  for (const signal_entry& i : inputs) {
    bool also_output = false;
    for (const signal_entry& o : outputs) also_output = also_output || (o.object == i.object && o.bit == i.bit);
    if (!also_output || is_inout(i.object)) listed.insert((is_inout(i.object) ? "*" : "") + net_of(i.object, i.bit));
  }
  std::set<const syntax_node*> top_level, written;
  // Taken from the list as it is after sharing. Logic that leaves these statements cannot be
  // written again below and rules its root out.
  for (const syntax_node* st = statements; st; st = st->next) top_level.insert(st);
  struct root {
    std::string net;
    const syntax_node* statement;
    bool is_register;
  };
  std::vector<root> roots;
  for (const signal_entry& o : outputs)
    if (o.version->statement->kind == TK_ASSIGN) roots.push_back({net_of(o.object, o.bit), o.version->statement, false});
  for (const syntax_node* st = statements; st; st = st->next) {
    if (st->kind != NK_REGISTER_STATEMENT || st->assign.target->kind != NK_STATE) continue;
    const syntax_node* d = st->assign.value;
    const version_record* v = d && d->kind == NK_STATE ? version_of(d) : nullptr;
    // The register's data must come from a plain assignment of the list, as only that has a
    // version net which the don't-care logic can be named after.
    if (!v || !v->statement || v->statement->kind != TK_ASSIGN || !top_level.count(v->statement)) continue;
    const syntax_node* t = v->statement->assign.target;
    // The name is built from the target of the assignment that made the version, not from the
    // register's own target, because that is the net lif_process writes.
    char* name = version_net_name(t->name.symbol, t->name.low_bit, v);
    roots.push_back({name, v->statement, true});
    mem_release(name);
  }
  std::vector<const root*> chosen;
  std::set<std::string> read;
  for (const root& r : roots) {
    // The cone gathers the statements behind this root. It and the nets are merged into the common
    // sets only when the root is accepted, so a rejected one adds no inputs and no logic.
    std::set<const syntax_node*> cone{r.statement};
    std::vector<const syntax_node*> pending{r.statement};
    std::set<std::string> nets;
    bool ok = true, reads_dont_care = false;
    while (ok && !pending.empty()) {
      const syntax_node* st = pending.back();
      pending.pop_back();
      if (st->kind != TK_ASSIGN || operators.instance_of(st) || !top_level.count(st)) {
        ok = false;
        break;
      }
      walk_value(st->assign.value, "pre_lif_process_dc on ?", [&](const syntax_node* n) {
        // Membership in the set is the only way left to know them: clear_dont_cares has already
        // made these nodes look like plain zeros.
        if (dont_cares.count(n)) reads_dont_care = true;
        if (n->kind != NK_STATE) return;
        if (const version_record* v = version_of(n)) {
          if (v->statement && cone.insert(v->statement).second) pending.push_back(v->statement);
          return;
        }
        const vhdl_symbol* s = n->name.symbol;
        std::string net = s ? (is_inout(s) ? "*" : "") + net_of(s, n->name.low_bit) : "";
        if (!listed.count(net)) ok = false;
        nets.insert(net);
      });
    }
    if (!ok || !reads_dont_care) continue;
    // The pointer stays good because roots no longer grows at this point.
    chosen.push_back(&r);
    written.insert(cone.begin(), cone.end());
    read.insert(nets.begin(), nets.end());
  }
  // A register's data is bound through the buffers before its latch; data
  // that is a process input directly can take no don't care.
  latch_view latches(g_lif.text);
  // bound[k] is the output name of chosen[k]. Both must keep the same length and order, as the
  // final loop pairs them by index.
  std::vector<std::string> bound;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    bool is_register = chosen[k]->is_register;
    std::string net = is_register ? latches.source(chosen[k]->net) : chosen[k]->net;
    // Two registers fed by the same net would declare one output twice, so the later one goes.
    // Outputs stand first in roots and therefore win over a register's data.
    if (is_register && (listed.count(net) || latches.driven.count(net) ||
                        std::find(bound.begin(), bound.end(), net) != bound.end())) {
      // Stepping k back makes the loop look at the entry that moved into this place. At k = 0 the
      // unsigned value wraps and the loop's increment brings it to 0 again.
      chosen.erase(chosen.begin() + std::ptrdiff_t(k--));
      continue;
    }
    bound.push_back(net);
  }
  if (chosen.empty()) return false;
  std::set<std::string> empty;
  // What remains are nets that latches read and that are neither process inputs nor latch outputs.
  // Those with a real don't-care function are taken out again next.
  for (const std::string& net : latches.read) {
    std::string source = latches.source(net);
    if (!listed.count(source) && !latches.driven.count(source)) empty.insert(source);
  }
  for (const std::string& net : bound) empty.erase(net);
  put(g_lif.text, ".exdc");
  for (const std::string& net : read) put(g_lif.text, ".inputs " + net);
  for (const std::string& net : bound) put(g_lif.text, ".outputs " + net);
  for (const std::string& net : empty) put(g_lif.text, ".outputs " + net);
  virtual_file_type* text = g_lif.text;
  for (int value : {0, 1}) {
    for (syntax_node* n : g_lif.dont_cares) n->constant.value = value;
    virtual_file_type* copy = vfile_create();
    // lif_process writes to g_lif.text, so the copy takes its place for the time being. The real
    // text is put back on both ways out, before the copy is freed.
    g_lif.text = copy;
    try {
      for (syntax_node* st = statements; st; st = st->next) {
        if (!written.count(st)) continue;
        syntax_node* t = st->assign.target;
        lif_process(t->name.symbol, t->name.low_bit, static_cast<version_record*>(t->name.version.pointer));
      }
    } catch (...) {
      g_lif.text = text;
      vfile_free(copy);
      throw;
    }
    g_lif.text = text;
    put_renamed(copy, text, listed, "%dc" + std::to_string(value));
    vfile_free(copy);
  }
  // Back to the choice the care logic was written with.
  for (syntax_node* n : g_lif.dont_cares) n->constant.value = 0;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const std::string& net = chosen[k]->net;
    // The rows "01" and "10" form the XOR of the two copies. For q <= a and X the copy for 0 gives
    // 0 and the copy for 1 gives a, so q is a don't care exactly where a is 1. The inner nets have
    // the version's name; only the result has the bound one.
    put(text, ".names " + net + "%dc0 " + net + "%dc1 " + bound[k]);
    put(text, "01 1");
    put(text, "10 1");
  }
  // A ".names" without rows is constant 0, so no input vector is a don't care for this net.
  for (const std::string& net : empty) put(text, ".names " + net);
  return true;
}

bool is_tristate_register(const syntax_node* s) {
  if (s->kind != NK_REGISTER_STATEMENT || !s->assign.extra) return false;
  int32_t k = s->assign.extra->inferred_register.register_kind;
  return k == REG_TRISTATE_HIGH || k == REG_TRISTATE_LOW;
}

}  // namespace

// Gives nil, and a nil structure, when the process drives no signal bit that lasts to its end. The
// statements are changed on the way (polarity, trimmed and shared operators, don't-care
// constants), so the tree is not what it was afterwards.
virtual_file_type* lifify(syntax_node* statements, const syntax_node* process, const syntax_node* sensitivity,
                          bool combinational, char** structure) {
  *structure = nullptr;
  ++g_lif.process_counter;
  g_lif.expression_counter = 0;
  g_lif.dont_care = false;
  g_lif.dont_cares.clear();
  g_lif.process = process;
  std::vector<signal_entry> inputs, outputs;
  const TEnvironment* env = run_environment;
  operator_map operators(statements);
  auto add_inputs = [&](const syntax_node* value) {
    walk_value(value, "lif_signal on ?", [&](const syntax_node* n) {
      if (n->kind == NK_STATE && !version_of(n) && n->name.symbol && n->name.symbol->kind == SK_SIGNAL)
        add_unique(inputs, n->name.symbol, n->name.low_bit, nullptr);
    });
  };
  // Inputs are gathered from the whole list before it is known what is needed, so a signal read
  // only by logic that is dropped later still gets its ".inputs" line.
  for (syntax_node* s = statements; s; s = s->next) {
    if (s->kind == NK_1081) {
      for_each_operand(s, [&](const syntax_node* e) { add_inputs(e->assign.value); });
      for_each_counter_control(s, add_inputs);
      continue;
    }
    if (!is_statement(s)) continue;
    // Done before the register's operands are gathered, so that inputs, marks and written text go
    // by the same description.
    if (s->kind == NK_REGISTER_STATEMENT && env)
      regs_invert_async_polarity(s, env->reset_polarity != 0, env->preset_polarity != 0);
    const syntax_node* t = s->assign.target;
    // A tristate target's versions are named with this process's number, so
    // two processes driving one signal never share a version net.
    if (is_tristate_register(s) && t->name.symbol &&
        (t->name.symbol->object.storage == 0 || t->name.symbol->object.storage == STORAGE_OFFSET_VERSION)) {
      t->name.symbol->object.storage = STORAGE_OFFSET_VERSION;
      // The mask keeps the number within a non-negative int16_t: process 32769 gets offset 1. It
      // must be set before a version net of the signal is named.
      t->name.symbol->object.version_offset = int16_t(g_lif.process_counter & 0x7fff);
    }
    auto* v = static_cast<version_record*>(t->name.version.pointer);
    if (t->name.symbol && t->name.symbol->kind == SK_SIGNAL && v && v->reaches_end)
      add_unique(outputs, t->name.symbol, t->name.low_bit, v);
    std::vector<const syntax_node*> operands;
    push_operands(s, operands);
    for (const syntax_node* o : operands) add_inputs(o);
  }
  // Nothing has been allocated yet, so leaving here needs no cleanup.
  if (outputs.empty()) return nullptr;
  if (combinational) check_sensitivity(outputs, sensitivity, operators);
  virtual_file_type* text = vfile_create();
  g_lif.text = text;
  // Lives outside the try block: build_subckt gets the table for each instance and
  // write_alu_models needs it at the end, and it is freed on a throw as well.
  model_table models;
  bool wrap = false;
  try {
    for (const signal_entry& i : inputs) {
      bool also_output = false;
      for (const signal_entry& o : outputs) also_output = also_output || (o.object == i.object && o.bit == i.bit);
      // A bit that is read and driven is declared as the output only. An inout appears twice under
      // different names, "*p" for the value read and "p" for the value driven.
      if (also_output && !is_inout(i.object)) continue;
      put(text, std::string(".inputs") + (is_inout(i.object) ? " *" : " ") + net_of(i.object, i.bit));
    }
    needed_marks needed;
    needed.operators = &operators;
    for (const signal_entry& o : outputs) {
      put(text, ".outputs " + net_of(o.object, o.bit));
      needed.statements.insert(o.version->statement);
      std::vector<const syntax_node*> operands;
      push_operands(o.version->statement, operands);
      for (const syntax_node* e : operands) needed.walk(e);
    }
    // The cut result bits of an instance follow it as plain assignments.
    for (syntax_node* s = statements; s; s = s->next)
      if (s->kind == NK_1081 && operators.needed.count(s))
        if (syntax_node* cut = infer_trim(s)) {
          // The tail of the list is hooked to the end of the cut before s is linked to it; the
          // other way round the rest of the statements would be lost.
          syntax_node* last = cut;
          while (last->next) last = last->next;
          last->next = s->next;
          s->next = cut;
        }
    // Shared operators leave their result bits as plain assignments of the
    // kept ones' results: those stay needed, the instances that went do not.
    std::set<const syntax_node*> before(operators.needed.begin(), operators.needed.end());
    // The instances in before are only compared by address afterwards, never followed, so the set
    // may hold some that have left the list.
    resource_share(statements);
    operators.needed.clear();
    for (syntax_node* s = statements; s; s = s->next)
      if (s->kind == NK_1081 && before.count(s)) operators.needed.insert(s);
    for (syntax_node* s = statements; s; s = s->next) {
      if (s->kind == NK_1081) {
        if (!operators.needed.count(s)) continue;
        for_each_operand(s, [&](const syntax_node* e) {
          // Operand bits marked unused get no logic. For the others the don't cares have to be
          // cleared before lif_process reads the value.
          if (op_used(e) == OP_UNUSED) return;
          if (g_lif.dont_care) clear_dont_cares(e->assign.value);
          syntax_node* t = e->assign.target;
          lif_process(t->name.symbol, t->name.low_bit, static_cast<version_record*>(t->name.version.pointer));
        });
        // The build number moves on even when the result is empty and no line is added.
        std::string line = build_subckt(s, g_lif.build_counter++, process, text, models.table);
        if (!line.empty()) put(text, line);
        continue;
      }
      // Logic that no output needs is dropped at this point.
      if (!is_statement(s) || !needed.statements.count(s)) continue;
      if (g_lif.dont_care) clear_dont_cares(s->assign.value);
      syntax_node* t = s->assign.target;
      auto* version = static_cast<version_record*>(t->name.version.pointer);
      if (s->kind == TK_ASSIGN) {
        lif_process(t->name.symbol, t->name.low_bit, version);
        continue;
      }
      // The controls of a register can hold don't cares as well and are written by
      // lif_register_lines, so they are cleared like its value.
      if (g_lif.dont_care && s->assign.extra) clear_dont_cares(s->assign.extra);
      char* name = version_net_name(t->name.symbol, t->name.low_bit, version);
      std::string out = name;
      mem_release(name);
      current_output current(g_lif.text);
      lif_register_lines(s, out.c_str(), lif_register_output(s, g_lif.process_counter).c_str());
    }
    // This needs the finished care logic, since the latch lines are read back from it, and the
    // recorded constants, so it stands after the loop and before both the clearing of the list and
    // ".end".
    wrap = g_lif.dont_care && write_dont_care_part(outputs, inputs, operators, statements);
    g_lif.dont_cares.clear();
    for (const signal_entry& o : outputs)
      elab_enter_driver(net_of(o.object, o.bit), o.object, o.bit, process, is_tristate_register(o.version->statement));
    // The load is entered under the same starred name as in the ".inputs" lines.
    for (const signal_entry& i : inputs)
      elab_enter_load((is_inout(i.object) ? "*" : "") + net_of(i.object, i.bit), i.object, i.bit);
    // Errors recorded so far, such as the read of a variable without a value, count here, before
    // the text is completed and optimised.
    msg_stop_on_errors();
    put(text, ".end");
    // The operator models are models of their own and so follow the ".end" of the process.
    write_alu_models(models.table, text, 0, env ? env->options.lut_style : 0);
  } catch (...) {
    // The shared pointer is cleared first so that it does not stay on a freed text.
    g_lif.text = nullptr;
    vfile_free(text);
    throw;
  }
  g_lif.text = nullptr;
  return optimise_process(text, process, structure, wrap);
}
