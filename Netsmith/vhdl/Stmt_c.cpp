/*
 * Turns the pieces of parsed VHDL statements into tree nodes and declares the labels, parameters
 * and implicit signals they bring. A builder takes over the trees it is given: it links them into
 * its result, or reports the trouble, frees them and returns nil. Labelled constructs work in
 * pairs: declare_label makes the symbol, current_label carries it to open_label_scope, and the
 * closing builder finds it again through the scope's "_label_pointer" before it pops the scope.
 * Concurrent statements end up as processes or instances, whose associations are first made named
 * and then ordered by the unit's own lists. Conditions that would need an if, a case or a
 * selection are refused as a whole.
 */
#include "vhdl/Stmt_c.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/MemManage.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Build_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Report_h.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

vhdl_front_state& state() { return vhdl_state(); }

using front_report::here;
using front_report::warn;
using front_report::warn_s;
using front_report::warn_ss;
using front_report::warn_sss;

// Callers pass nil for the parts a statement does not have, so an entry may be empty.
void release_all(std::initializer_list<syntax_node*> trees) {
  for (syntax_node* t : trees) node_release(t);
}

// A construct without a node of its own is reported at the current reading position.
source_position position_of(const syntax_node* node) { return node ? source_position(*node) : here(); }

// The structural-only refusal: the given trees are freed, then the run ends.
syntax_node* refuse_style(source_position at, std::initializer_list<syntax_node*> trees) {
  // The position comes in by value because the trees it was taken from are gone before the message
  // is given.
  release_all(trees);
  msg_error(0, 199, &at);
  return nullptr;
}

bool same_name(const char* a, const char* b) { return vhdl_name_compare(a, b) == 0; }

// A signal parameter of a subprogram counts as a signal wherever this test is used: in sensitivity
// lists, port actuals and the guard.
bool is_signal_symbol(const vhdl_symbol* s) { return s && (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER); }

// A list's nodes one by one, each detached before the callback takes it.
template <typename F>
void take_each(syntax_node* list, F&& take) {
  while (list) {
    // The successor is read first, since the callback may free the node or link it into another
    // list.
    syntax_node* next = list->next;
    list->next = nullptr;
    take(list);
    list = next;
  }
}

// What a formal or an actual names: indexed and selected names by their
// prefix.
syntax_node* name_root(syntax_node* n) {
  // For a(3).f the walk goes from the selected name to the indexed name to a. A name of another
  // kind, or nil, comes back as it is.
  while (n && (n->kind == NK_ARRAY_INDEX || n->kind == NK_SELECTED_NAME))
    n = n->kind == NK_ARRAY_INDEX ? n->index.prefix : n->op.left;
  return n;
}
// The cast is sound because the walk follows links without writing, and const is put back on the
// result.
const syntax_node* name_root(const syntax_node* n) { return name_root(const_cast<syntax_node*>(n)); }

// A resolved name gives its symbol's plain name and an unresolved one the text of its node, so
// formals can be compared by name before they are bound. Nil gives an empty text.
std::string root_text(const syntax_node* n) {
  const syntax_node* root = name_root(n);
  if (!root) return "";
  if (root->kind == NK_STATE && root->name.symbol) return plain_symbol_name(root->name.symbol->name);
  return node_name(root);
}

// ---- Labels ------------------------------------------------------------------------

std::string label_text(const vhdl_symbol* label) { return label ? plain_symbol_name(label->name) : ""; }

// "_%d" with the anonymous counter, incremented after use.
std::string anonymous_label_name() { return "_" + std::to_string(state().anonymous_types++); }

// Without a text the label gets the next anonymous name. The caller always receives a symbol of
// its own kind to build on, even when the name was taken and the clash has been reported.
vhdl_symbol* declare_label(const char* text, int32_t statement_kind) {
  vhdl_front_state& s = state();
  std::string name = text ? text : anonymous_label_name();
  bool entity_visible = text && !s.process_open;
  // The flag is raised around this one scope_declare, for a label written in the source while no
  // process is open, and lowered at once so that later declarations are not affected.
  if (entity_visible) s.architecture_flag = 1;
  vhdl_symbol* label = scope_declare(name.c_str());
  if (entity_visible) s.architecture_flag = 0;
  // A label that only an attribute has named so far labels no
  // statement yet: this statement takes it, with its attributes.
  bool announced = label->kind == SK_LABEL && label->label.statement_kind == 0 && !label->label.scope;
  if (label->kind != SK_NEW && !announced) {
    // A name taken already keeps its meaning; the statement gets a label of
    // its own so that it still builds.
    check_redeclaration(label);
    label = scope_declare(anonymous_label_name().c_str());
  }
  // A statement kind other than 0 also ends the state tested above: when a second statement uses
  // the same name, it is treated as a redeclaration.
  label->kind = SK_LABEL;
  label->label.scope = nullptr;
  label->label.statement_kind = statement_kind;
  return label;
}

// The node borrows the symbol kind SK_LABEL as its own kind. The statement may be nil: processes
// and instances use such a node merely to hold their name.
syntax_node* label_node(vhdl_symbol* label, syntax_node* statement, const syntax_node* position) {
  syntax_node* n = node_new_at(SK_LABEL, position);
  n->label.label = label;
  n->label.statement = statement;
  return n;
}

// The label of the innermost labelled scope, through its "_label_pointer".
vhdl_symbol* scope_label(const char* missing) {
  vhdl_symbol* pointer = symtab_lookup(scope_current(), "_label_pointer", false);
  if (!pointer || pointer->kind != NK_ALIAS || !pointer->alias.denoted) msg_internal_error(missing, nullptr);
  return pointer->alias.denoted;
}

// A missing end label is accepted, and a wrong one is reported without stopping the construct from
// being built.
void check_end_label(const char* end_label, const std::string& label, const char* construct) {
  if (end_label && !same_name(end_label, label.c_str())) warn_ss(134, construct, construct);
}

// ---- Exits -------------------------------------------------------------------------

syntax_node* leave_node(vhdl_symbol* label, syntax_node* condition, int32_t is_next, int32_t flag) {
  syntax_node* n = node_new_at(NK_LEAVE, nullptr);
  n->leave.label.symbol = label;
  n->leave.condition = condition;
  n->leave.w7.value = is_next;
  n->leave.w8.value = flag;
  return n;
}

vhdl_symbol* label_of(const syntax_node* n) {
  vhdl_symbol* s = node_symbol(n);
  return s && s->kind == SK_LABEL ? s : nullptr;
}

// Tests the kind recorded when the label was declared, not the loop node, which may not have been
// built yet.
bool is_loop_label(const vhdl_symbol* label) { return label && label->label.statement_kind == NK_FOR_LOOP; }

// ---- Waits and processes -----------------------------------------------------------

// Every node of a tree that the predicate picks, in walk order.
struct node_collector {
  node_predicate wanted;
  std::vector<const syntax_node*> found;
};
// The callback handed to node_any captures nothing, so it reaches its collector through this
// pointer.
node_collector* g_collector = nullptr;

std::vector<const syntax_node*> find_all(const syntax_node* tree, node_predicate wanted) {
  node_collector collector{wanted, {}};
  // The previous collector is put back afterwards, so a search started from within another one
  // leaves the outer results intact.
  node_collector* outer = g_collector;
  g_collector = &collector;
  node_any(tree, [](const syntax_node* n) {
    if (g_collector->wanted(n)) g_collector->found.push_back(n);
    // False keeps the walk going; true would end it at the first match.
    return false;
  });
  g_collector = outer;
  return std::move(collector.found);
}

bool is_signal_name(const syntax_node* n) { return n->kind == NK_STATE && is_signal_symbol(n->name.symbol); }
bool is_wait(const syntax_node* n) { return n->kind == NK_WAIT; }

// Copies of every name of a signal in the tree.
syntax_node* signal_names(const syntax_node* tree) {
  // A signal that is read twice appears twice in the list. The copies are independent of the tree,
  // which keeps its own nodes.
  syntax_node* names = nullptr;
  node_list_appender append(names);
  for (const syntax_node* n : find_all(tree, is_signal_name)) append.add(node_dup_one(n));
  return names;
}

// True when every entry denotes a signal; 101 for each that does not.
bool all_signals(const syntax_node* list) {
  bool all = true;
  for (const syntax_node* n = list; n; n = n->next) {
    // An element such as s(3) is judged by s. The loop goes on after a failure so that one pass
    // reports each wrong entry, and an empty list passes.
    if (is_signal_symbol(node_symbol(name_root(n)))) continue;
    warn_ss(101, node_name(n), "Signal");
    all = false;
  }
  return all;
}

bool is_leave(const syntax_node* n) { return n->kind == NK_LEAVE; }

// A process body that is one labelled plain loop starting with a wait and
// without exits is that loop's body: the process repeats anyway.
syntax_node* unwrap_wait_loop(syntax_node* body) {
  if (!body || body->next || body->kind != SK_LABEL) return body;
  syntax_node* loop = body->label.statement;
  if (!loop || loop->next || loop->kind != NK_PLAIN_LOOP) return body;
  syntax_node* inner = loop->loop.body;
  // Any exit, next or return inside, however deep, keeps the loop, because it may aim at the label
  // that would vanish with it.
  if (!inner || inner->kind != NK_WAIT || node_any(inner, is_leave)) return body;
  // The body is taken out before the label node is disposed of, which would otherwise free the
  // statements about to be returned.
  loop->loop.body = nullptr;
  node_dispose(body);
  return inner;
}

// The waits' checks; false refuses the process.
bool check_waits(syntax_node* body, syntax_node*& sensitivity) {
  // The sensitivity list comes in by reference: a process without one receives a copy of its first
  // wait's list. The caller therefore frees that copy too when the process is refused. The three
  // tests do not stop each other, so one process can draw several reports.
  std::vector<const syntax_node*> waits = find_all(body, is_wait);
  if (waits.empty()) return true;
  bool good = true;
  if (sensitivity) {
    warn(140);
    good = false;
  } else {
    sensitivity = node_dup(waits.front()->wait.sensitivity);
  }
  // The first statement itself has to be the wait; one further down or nested inside another
  // statement is refused.
  if (body->kind != NK_WAIT) {
    warn(500);
    good = false;
  }
  if (waits.size() > 1) {
    warn(501);
    good = false;
  }
  return good;
}

// Returns outside subprograms, then nexts and exits outside loops.
bool check_exits(const syntax_node* body) {
  // Success is read from the count of reports, which both placement checks may raise. Running both
  // before comparing shows the misplaced returns as well as the misplaced nexts and exits.
  int before = msg_report_count();
  check_leave_placement(body, LEAVE_OUTSIDE_SUBPROGRAMS, nullptr);
  check_leave_placement(body, LEAVE_OUTSIDE_LOOPS, nullptr);
  return msg_report_count() == before;
}

void mark_process_variables(syntax_node* declarations) {
  for (syntax_node* d = declarations; d; d = d->next) {
    vhdl_symbol* v = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    // The field that holds the mode of a port holds the flavour of a variable, here marking it as
    // belonging to a process.
    if (v && v->kind == SK_VARIABLE) v->object.mode_flavour = FLAVOUR_PROCESS_VARIABLE;
  }
}

// Gives a process the named label in place of its own.
void relabel_process(syntax_node* process, vhdl_symbol* label) {
  node_release(process->process.name);
  process->process.name = label_node(label, nullptr, process);
}

// ---- Associations ------------------------------------------------------------------

bool is_association(const syntax_node* n) { return n && (n->kind == TK_ARROW || n->kind == NK_MAP); }

// The object a formal declaration declares, or nil.
vhdl_symbol* declared_object(const syntax_node* d) {
  vhdl_symbol* s = d && d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
  return s && is_object_kind(s->kind) ? s : nullptr;
}

const syntax_node* next_object_declaration(const syntax_node* d) {
  while (d && !declared_object(d)) d = d->next;
  return d;
}

// A formal with a default may stay without an actual: reports 103, 104 and 105 are withheld for
// it.
bool has_default(const syntax_node* declaration) { return declaration->declaration.w9.value != 0; }

// Formal and actual now belong to the new node; the last argument merely lends its position and
// may be nil.
syntax_node* association(vhdl_kind kind, syntax_node* formal, syntax_node* actual, const syntax_node* position) {
  syntax_node* n = node_new_at(kind, position);
  n->op.left = formal;
  n->op.right = actual;
  return n;
}

// A whole formal is its name alone; a partial one an element or slice of it.
bool whole_formal(const syntax_node* formal) { return name_root(formal) == formal; }

// The key returned by vhdl_name_key has to be released by its user; copying it into a string lets
// the maps own their keys.
std::string owned_key(const char* text) {
  char* key = vhdl_name_key(text);
  std::string k = key;
  mem_release(key);
  return k;
}

// 223 when one formal is associated twice: a whole formal with anything
// else of that name, or two partial formals written the same.
bool formal_twice(const syntax_node* list) {
  struct uses {
    bool whole = false, partial = false;
  };
  // Traced by example: p(0) and p(1) have different texts and pass; p(0) followed by p clashes
  // because the partial use is already noted; p followed by p(0) clashes because the whole use is;
  // p(0) twice clashes because the second text is not inserted. The first clash ends the search.
  // Each entry must already have a formal.
  std::unordered_map<std::string, uses> by_formal;
  std::unordered_set<std::string> partial_texts;
  for (const syntax_node* a = list; a; a = a->next) {
    std::string name = root_text(a->op.left);
    uses& u = by_formal[owned_key(name.c_str())];
    bool whole = whole_formal(a->op.left);
    bool clash = u.whole || (whole && u.partial);
    if (!whole && !clash) {
      char* written = expr_text(a->op.left);
      clash = !partial_texts.insert(owned_key(written)).second;
      mem_release(written);
    }
    if (clash) {
      warn_s(223, name.c_str());
      return true;
    }
    (whole ? u.whole : u.partial) = true;
  }
  return false;
}

// Kept in w10.low of an association once a formal has claimed it, so that report_unmatched can
// find those nobody claimed.
constexpr int16_t ASSOCIATION_USED = 1;

bool is_open(const syntax_node* actual) { return actual && actual->kind == NK_OPEN; }

syntax_node* open_node(const syntax_node* position) { return node_new_at(NK_OPEN, position); }

// The mode pairs that may not be associated.
bool mode_conflict(int16_t formal, int16_t actual) {
  // Among the modes listed, an IN formal takes IN, INOUT and BUFFER actuals, an OUT formal takes
  // OUT and INOUT, and INOUT and BUFFER formals take just their own mode. An actual whose value is
  // not listed passes, as does any actual for a formal of another mode.
  switch (formal) {
    case MODE_IN: return actual == MODE_OUT || actual == MODE_LINKAGE;
    case MODE_OUT: return actual == MODE_IN || actual == MODE_BUFFER || actual == MODE_LINKAGE;
    case MODE_INOUT: return actual == MODE_IN || actual == MODE_OUT || actual == MODE_BUFFER || actual == MODE_LINKAGE;
    case MODE_BUFFER: return actual == MODE_IN || actual == MODE_OUT || actual == MODE_INOUT || actual == MODE_LINKAGE;
    default: return false;
  }
}

// An unconstrained array type is its own base; a constrained one points to a different type there.
bool is_unconstrained_array(const vhdl_symbol* type) { return type && type_is_array(type) && type->array.base == type; }

// The lists of what a unit instantiates: an entity aspect's entity or an
// Instance's component.
struct interface_lists {
  // Both lists stay the property of the entity or component; the map builders read them and must
  // not free them.
  syntax_node* generics;
  syntax_node* ports;
};

// On false the output is left as the caller set it, and the unit cannot be instantiated.
bool unit_interfaces(const syntax_node* unit, interface_lists& lists) {
  if (unit && unit->kind == NK_ENTITY_ASPECT && unit->aspect.entity) {
    lists = {unit->aspect.entity->entity.generics, unit->aspect.entity->entity.ports};
    return true;
  }
  const vhdl_symbol* component = unit && unit->kind == NK_INSTANCE ? unit->instance.w5.symbol : nullptr;
  if (component && component->kind == SK_COMPONENT) {
    lists = {component->component.generics, component->component.ports};
    return true;
  }
  return false;
}

// Moves a subtree out of its parent. The emptied slot lets the parent be disposed of without
// taking the subtree along.
syntax_node* detach(syntax_node*& slot) {
  syntax_node* n = slot;
  slot = nullptr;
  return n;
}

}  // namespace

// ---- Statements --------------------------------------------------------------

syntax_node* build_if(syntax_node* condition, syntax_node* then_statements, syntax_node* elsif_part,
                      syntax_node* else_statements) {
  // The message is placed at the condition. A guarded signal assignment also arrives here, because
  // it is expressed as an if on the guard.
  return refuse_style(position_of(condition), {condition, then_statements, elsif_part, else_statements});
}

syntax_node* build_case(syntax_node* expression, syntax_node* alternatives, int32_t) {
  return refuse_style(position_of(expression), {expression, alternatives});
}

// The node is built even though a case is refused later; conditional_assignment relies on this
// kind to recognise conditional waveforms.
syntax_node* build_when(syntax_node* choices, syntax_node* statements) {
  syntax_node* n = node_new_at(NK_WHEN, nullptr);
  n->when.choices = choices;
  n->when.statements = statements;
  return n;
}

syntax_node* build_wait(syntax_node* sensitivity, syntax_node* condition) {
  // A wait that names no signals listens to those its condition reads: a condition clk = '1' gives
  // the list clk.
  if (!sensitivity) sensitivity = signal_names(condition);
  if (!all_signals(sensitivity)) {
    release_all({sensitivity, condition});
    return nullptr;
  }
  mark_names_used(sensitivity, NAME_READ);
  syntax_node* n = node_new_at(NK_WAIT, nullptr);
  n->wait.sensitivity = sensitivity;
  n->wait.condition = condition;
  return n;
}

// Besides returning the node, this leaves the symbol in current_label, where open_label_scope or
// process_begin picks it up. Nothing else may be labelled in between, or the wrong label gets the
// scope.
syntax_node* build_label(const char* text, syntax_node* value, int32_t statement_kind) {
  vhdl_symbol* label = declare_label(text, statement_kind);
  state().current_label = label;
  return label_node(label, value, nullptr);
}

void open_label_scope() {
  vhdl_front_state& s = state();
  vhdl_symbol* label = s.current_label;
  if (!label) msg_internal_error("current Label ???", nullptr);
  // Cleared as soon as it is taken, so that an unlabelled statement inside the new scope makes a
  // label of its own and does not reuse this one.
  s.current_label = nullptr;
  label->label.scope = scope_push();
  // The alias must be the first entry of that name in the new scope. It lets exits and the closing
  // builders find the label without having it passed to them.
  vhdl_symbol* pointer = symtab_lookup(label->label.scope, "_label_pointer", true);
  if (!pointer || pointer->kind != SK_NEW) msg_internal_error("cant find Label pointer", nullptr);
  pointer->kind = NK_ALIAS;
  pointer->alias.denoted = label;
}

namespace {

// The one type a range names, or nil when that is not known yet.
vhdl_symbol* range_type(const syntax_node* range) {
  // Sources are tried from the surest on: the type stored in the range, then the one recorded on
  // an attribute, and finally the two bounds. Nil leaves the choice to the caller.
  if (!range) return nullptr;
  if (range->kind == NK_RANGE && range->range.type) return range->range.type;
  if (range->kind == NK_ATTRIBUTE && range->attribute.w8.symbol) return range->attribute.w8.symbol;
  if (range->kind != NK_RANGE) return nullptr;
  // Bounds tell a type when they are constants, objects or enumeration literals. Calls and
  // operators give nil, which makes the whole range undecided.
  auto bound_type = [](const syntax_node* b) -> vhdl_symbol* {
    if (!b) return nullptr;
    if (b->kind == NK_CONSTANT) return b->constant.type;
    vhdl_symbol* s = b->kind == NK_STATE ? b->name.symbol : nullptr;
    return s && (is_object_kind(s->kind) || s->kind == SK_ENUM_LITERAL) ? s->object.type : nullptr;
  };
  vhdl_symbol* left = bound_type(range->range.left);
  vhdl_symbol* right = bound_type(range->range.right);
  if (!left || !right) return nullptr;
  vhdl_symbol* universal = state().universal_integer;
  // A universal bound yields to the other one: in 0 to n the 0 is universal, so the result is the
  // type of n. If both are universal the result is universal as well. Two other types must share a
  // root, and then the left one is taken.
  if (left == universal) return right;
  if (right == universal) return left;
  return type_root(left) == type_root(right) ? left : nullptr;
}

// The kind of the designator's symbol serves as the attribute's code; 0 means the node is no
// attribute or its designator is unresolved.
vhdl_kind attribute_code(const syntax_node* n) {
  const syntax_node* designator = n && n->kind == NK_ATTRIBUTE ? n->attribute.attribute : nullptr;
  return designator && designator->kind == NK_STATE && designator->name.symbol ? designator->name.symbol->kind : 0;
}

// The range a 'range or 'reverse_range attribute names, from the type of
// its prefix: the bounds of its index as constants, or a copy of the
// index's range expression. Nil when only elaboration knows it (the
// prefix's type is an unconstrained array) or the attribute names none.
syntax_node* range_named_by(const syntax_node* attribute, int depth = 0) {
  vhdl_kind code = attribute_code(attribute);
  // An index range may itself be written as a 'range of something else, which is followed by
  // recursion; the depth limit ends a chain that would lead back to itself.
  if ((code != ATTR_RANGE && code != ATTR_REVERSE_RANGE) || depth > 16) return nullptr;
  vhdl_symbol* type = type_symbol(attribute->attribute.prefix);
  // The dimension counts from 1 and is 1 when no argument is written. An argument that is not a
  // plain constant cannot be evaluated here and gives nil.
  int32_t dimension = 1;
  if (const syntax_node* arg = attribute->attribute.argument) {
    if (arg->kind != NK_CONSTANT || arg->bits) return nullptr;
    dimension = arg->constant.value;
  }
  vhdl_symbol* index = type;
  if (type_is_array(type)) {
    if (type->array.base == type) return nullptr;
    // Further dimensions are nested arrays: for dimension 2 the loop steps once to the element
    // type, whose index is then used. Running out of array levels gives nil.
    for (int32_t d = 1; d < dimension && index; ++d)
      index = type_is_array(index->array.element) ? index->array.element : nullptr;
    index = index ? index->array.index : nullptr;
  } else if (dimension != 1) {
    return nullptr;
  }
  if (!type_is_scalar(index)) return nullptr;
  syntax_node* range = nullptr;
  if (const syntax_node* r = index->scalar.range_expr) {
    // The range is copied because the original belongs to the type, while the caller will own the
    // result and the reversal below changes it in place.
    range = r->kind == NK_RANGE ? node_dup_one(r) : range_named_by(r, depth + 1);
    if (!range) return nullptr;
  } else {
    range = node_new_at(NK_RANGE, attribute);
    range->range.left = typed_constant(type_left(index), index, attribute);
    range->range.right = typed_constant(type_right(index), index, attribute);
    range->range.direction = type_direction(index);
    range->range.type = index;
  }
  // Bounds and direction change together: 7 downto 0 becomes 0 to 7. Swapping only one of them
  // would turn the range into a null range.
  if (code == ATTR_REVERSE_RANGE) {
    std::swap(range->range.left, range->range.right);
    range->range.direction = range->range.direction == KW_DOWNTO ? KW_TO : KW_DOWNTO;
  }
  return range;
}

vhdl_symbol* overload_pseudo_type() {
  vhdl_symbol* s = scope_lookup("_overload");
  return s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) ? s : nullptr;
}

}  // namespace

syntax_node* build_loop_parameter(const char* name, int32_t loop_flag, syntax_node* range) {
  // open_label_scope needs a label, so a loop without one gets an anonymous label here.
  if (!state().current_label) state().current_label = declare_label(nullptr, NK_FOR_LOOP);
  open_label_scope();
  // A generate statement is unrolled from its range's bounds: a 'range
  // becomes the range it names where its prefix's type tells it.
  if (!loop_flag) {
    if (syntax_node* named = range_named_by(range)) {
      // The attribute can be disposed of because range_named_by built a separate range instead of
      // pointing into it.
      node_dispose(range);
      range = named;
    }
  }
  // Declared after the scope was opened, so the name is visible in the body and disappears when
  // build_loop or end_generate pops that scope.
  vhdl_symbol* parameter = declare_symbol(name ? name : "", loop_flag ? SK_LOOP_PARAMETER : SK_GENERATE_PARAMETER);
  parameter->object.storage = SK_CONSTANT;
  vhdl_symbol* type = range_type(range);
  // When the bounds do not settle the type, the parameter gets the overload pseudo type if that is
  // declared, and otherwise none.
  parameter->object.type = type ? type : overload_pseudo_type();
  // Parameter and range travel as one arrow node to the builder that closes the loop. A nil range
  // leaves the right side empty, which build_loop takes as already refused.
  syntax_node* a = node_new_at(TK_ARROW, range);
  a->op.left = build_name(parameter);
  a->op.right = range;
  return a;
}

syntax_node* build_loop(syntax_node* scheme, syntax_node* body, int32_t labelled, const char* end_label) {
  // The labelled argument says that a label scope is open and has to be popped here. It must be
  // set for a loop whose parameter came from build_loop_parameter, since that function opens a
  // scope each time.
  vhdl_symbol* label = labelled ? scope_label("LOOP default ALabel not found") : nullptr;
  syntax_node* loop = nullptr;
  if (!scheme) {
    loop = node_new_at(NK_PLAIN_LOOP, nullptr);
  } else if (scheme->kind == TK_ARROW && !scheme->op.right) {
    // The range was refused and reported: the loop goes with it.
    release_all({scheme, body});
    // The scope is popped on this way out too; otherwise the statements after the loop would be
    // declared inside it.
    if (labelled) scope_pop();
    return nullptr;
  } else if (scheme->kind == TK_ARROW) {
    syntax_node* parameter = scheme->op.left;
    syntax_node* range = scheme->op.right;
    if (!parameter || parameter->kind != NK_STATE) msg_internal_error("Ilegal loop counter", scheme);
    if (!range || (range->kind != NK_RANGE && range->kind != NK_ATTRIBUTE))
      msg_internal_error("Ilegal loop range", scheme);
    loop = node_new_at(NK_FOR_LOOP, scheme);
    // The parameter is moved and the range copied, so that the arrow node can then be disposed of
    // with whatever it still holds.
    loop->loop.parameter = detach(scheme->op.left);
    loop->loop.range = node_dup(range);
    node_dispose(scheme);
  } else {
    // A scheme that is not an arrow is the condition of a while loop.
    loop = node_new_at(NK_WHILE_LOOP, scheme);
    loop->loop.condition = scheme;
  }
  loop->loop.body = body;
  if (!labelled) return loop;
  check_end_label(end_label, label_text(label), "Loop");
  scope_pop();
  return label_node(label, loop, loop);
}

syntax_node* build_exit(syntax_node* label, syntax_node* condition, int32_t flag) {
  vhdl_symbol* target = nullptr;
  if (!label) {
    vhdl_symbol* pointer = symtab_lookup(scope_current(), "_label_pointer", false);
    // Without a label the exit leaves the innermost scope that has a label pointer.
    target = pointer && pointer->kind == NK_ALIAS ? pointer->alias.denoted : nullptr;
    if (!target) {
      warn(135);
      node_release(condition);
      return nullptr;
    }
  } else {
    target = label_of(label);
    // The label node is used up on every path; the symbol read from it beforehand is what the exit
    // keeps.
    node_dispose(label);
    if (!flag && !target) msg_internal_error("RETURN default label not found", nullptr);
    // A nonzero flag asks for a loop as the target. With flag 0 any label will do, but its absence
    // is an internal error and not a mistake in the source.
    if (flag && !is_loop_label(target)) {
      warn(136);
      node_release(condition);
      return nullptr;
    }
  }
  return leave_node(target, condition, 0, flag);
}

syntax_node* build_next(syntax_node* label, syntax_node* condition) {
  vhdl_symbol* target = nullptr;
  if (label) {
    target = label_of(label);
    node_dispose(label);
    if (!is_loop_label(target)) {
      warn(137);
      node_release(condition);
      return nullptr;
    }
  } else {
    // An unlabelled next aims at a "_next" label of the current scope. The first one creates it
    // and the later ones in that scope share it.
    target = symtab_lookup(scope_current(), "_next", true);
    if (target->kind == SK_NEW) target->kind = SK_LABEL;
  }
  return leave_node(target, condition, 1, 0);
}

// For a function f, return x becomes two linked statements: an assignment of x to "$f", then a
// jump to "_LABEL:f". A procedure gets the jump alone. A function without a value and a procedure
// with one are both refused.
syntax_node* build_return(syntax_node* value) {
  vhdl_symbol* pointer = scope_lookup("_return_pointer");
  if (!pointer) {
    warn(138);
    node_release(value);
    return nullptr;
  }
  vhdl_symbol* sub = pointer->kind == NK_ALIAS ? pointer->alias.denoted : nullptr;
  if (!sub || sub->kind != SK_SUBPROGRAM) msg_internal_error("Illegal return_pointer", nullptr);
  bool function = sub->subprogram.flags.low != 0;
  if (!function && value) {
    warn(109);
    node_dispose(value);
    return nullptr;
  }
  if (function && !value) {
    warn(110);
    return nullptr;
  }
  std::string name = plain_symbol_name(sub->name);
  vhdl_symbol* label = scope_lookup(("_LABEL:" + name).c_str());
  if (!label) msg_internal_error("RETURN default label not found", nullptr);
  syntax_node* leave = leave_node(label, nullptr, 0, 0);
  if (!function) return leave;
  vhdl_symbol* result = scope_lookup(("$" + name).c_str());
  syntax_node* assign = node_new_at(NK_RETURN, value);
  // If the result object cannot be found, an undefined name stands in its place, so the assignment
  // is still built.
  assign->assign.target = result ? build_name(result) : build_undefined(("$" + name).c_str());
  assign->assign.value = value;
  // The assignment has to come first; after the jump the value would never be stored.
  assign->next = leave;
  return assign;
}

// Both strings are freed here whether or not they match, so the caller must not use them
// afterwards. A missing name on either side is not compared.
void check_end_name(char* name, char* end_name, vhdl_kind construct) {
  if (name && end_name && !same_name(name, end_name)) warn_ss(116, token_name(construct), token_name(construct));
  mem_release(name);
  mem_release(end_name);
}

// ---- Blocks, generate statements, processes -------------------------------------

void block_begin(const char* label, syntax_node* guard) {
  // The node is thrown away at once; what is wanted is the symbol build_label leaves in
  // current_label for the next line.
  node_dispose(build_label(label, nullptr, NK_BLOCK));
  open_label_scope();
  if (!guard) return;
  vhdl_symbol* boolean = state().boolean_type ? state().boolean_type : scope_lookup("boolean");
  syntax_node* mark = node_new_at(SK_TYPE, guard);
  mark->type_mark.type = boolean;
  // The implicit signal lives in the block's own scope, where guard_signal finds it by name. The
  // guard expression gives just its position here and stays with the caller until build_block.
  node_release(declare_object(build_undefined("guard"), SK_SIGNAL, FLAVOUR_GUARD, 0, nullptr, mark));
}

syntax_node* build_block(const char* label, const char* end_label, syntax_node* generic_list,
                         syntax_node* generic_map, syntax_node* port_list, syntax_node* port_map,
                         syntax_node* statements, syntax_node* declarations, syntax_node* guard) {
  vhdl_symbol* symbol = scope_label("block label not found");
  syntax_node* map = nullptr;
  if (generic_list || generic_map || port_list || port_map) {
    map = node_new_at(NK_BLOCK_MAP, nullptr);
    source_position at = here();
    // The maps are built while the block's scope is still open. They use up the actuals but read
    // the interface lists, which are then stored beside them.
    map->block_map.generic_map = build_generic_map(generic_list, generic_map, 1);
    map->block_map.port_map = build_port_map(port_list, port_map, &at, 1);
    map->block_map.generic_list = generic_list;
    map->block_map.port_list = port_list;
  }
  syntax_node* guard_record = nullptr;
  if (guard) {
    guard_record = node_new_at(NK_GUARD, guard);
    guard_record->guard.expression = guard;
    // This lookup has to happen before scope_pop below, since the signal is an entry of the
    // block's own scope. The same holds for the completeness check.
    guard_record->guard.signal = symtab_lookup(scope_current(), "guard", false);
  }
  check_completeness(scope_current());
  scope_pop();
  syntax_node* block = node_new_at(NK_BLOCK, nullptr);
  block->block.label = build_name(symbol);
  block->block.map = map;
  block->block.body = node_list_append(declarations, statements);
  block->block.guard = guard_record;
  check_end_label(end_label, label ? std::string(label) : label_text(symbol), "Block");
  return block;
}

syntax_node* end_generate(syntax_node* generate, syntax_node* declarations, syntax_node* statements,
                          const char* end_label, const char* label) {
  vhdl_symbol* symbol = scope_label("generate label not found");
  // The scope is recorded in the label before it is popped: block_configurable accepts a label
  // only if it has one, so a later configuration can reach into the statement.
  symbol->label.scope = scope_current();
  scope_pop();
  check_end_label(end_label, label ? std::string(label) : label_text(symbol), "Generate");
  syntax_node* body = node_list_append(declarations, statements);
  // Just the for form is kept. For anything else the node, the declarations and the statements are
  // freed and the construct yields nil.
  if (!generate || generate->kind != NK_FOR_LOOP) {
    release_all({generate, body});
    return nullptr;
  }
  node_release(generate->loop.body);
  generate->loop.body = body;
  generate->loop.label.symbol = symbol;
  return generate;
}

syntax_node* build_process(syntax_node* sensitivity, syntax_node* declarations, syntax_node* statements,
                           const char* end_label, int32_t postponed) {
  vhdl_front_state& s = state();
  vhdl_symbol* own_label = nullptr;
  // The value 2 marks a process made from a concurrent statement. No process_begin ran for it, so
  // the saved label and the count of open processes belong to an enclosing process, if any, and
  // stay untouched.
  if (postponed != 2) {
    own_label = s.process_label;
    s.process_label = nullptr;
    if (s.process_open > 0) --s.process_open;
  }
  if (end_label) check_end_label(end_label, label_text(own_label), "Process");
  bool good = all_signals(sensitivity);
  // Unwrapping comes before the wait checks, which want the wait as the first statement: a body
  // that is a single loop around its wait would fail them otherwise.
  statements = unwrap_wait_loop(statements);
  // The check stands to the left of the && so that it runs even after an earlier failure, and one
  // pass reports them all. It may also fill in the sensitivity list, which is why the list is used
  // below only after this line.
  good = check_waits(statements, sensitivity) && good;
  good = check_exits(statements) && good;
  if (!good) {
    release_all({sensitivity, declarations, statements});
    return nullptr;
  }
  mark_process_variables(declarations);
  mark_names_used(sensitivity, NAME_READ);
  syntax_node* process = node_new_at(NK_PROCESS, statements);
  process->process.body = node_list_append(declarations, statements);
  // The process starts with an anonymous label; process_end_label or wrap_concurrent replaces it
  // when the source gave a name.
  process->process.name = label_node(declare_label(nullptr, NK_PROCESS), nullptr, process);
  process->process.postponed.value = postponed;
  process->process.sensitivity = sensitivity;
  return process;
}

// Statements other than processes pass unchanged. A process that assigns signals is reported and
// freed, so the caller must go on with the result and not with its argument.
syntax_node* check_passive_process(syntax_node* statement) {
  if (!statement || statement->kind != NK_PROCESS) return statement;
  if (!has_signal_variable_assignment(statement->process.body)) return statement;
  warn(139);
  node_dispose(statement);
  return nullptr;
}

void process_begin() {
  vhdl_front_state& s = state();
  if (!s.current_label) s.current_label = declare_label(nullptr, NK_PROCESS);
  // Saved before open_label_scope clears current_label; build_process reads it back to check the
  // end label.
  s.process_label = s.current_label;
  open_label_scope();
  // While the count is above zero, declare_label treats named labels as local to the process and
  // leaves the architecture flag alone.
  ++s.process_open;
}

// Has to run before process_begin, which would otherwise make an anonymous label.
void process_set_label(const char* text) {
  vhdl_symbol* label = declare_label(text, NK_PROCESS);
  state().current_label = label;
}

syntax_node* process_end_label(syntax_node* node, const char* text) {
  if (!node || !text) return node;
  if (node->kind == NK_INSTANCE) msg_internal_error("How can this happen.............??", node);
  if (node->kind != NK_PROCESS) return node;
  // The label is looked up, not declared again, since the process was labelled when it began. A
  // name that is no label leaves the anonymous one in place.
  vhdl_symbol* label = scope_lookup(text);
  if (label && label->kind == SK_LABEL) relabel_process(node, label);
  return node;
}

syntax_node* wrap_concurrent(const char* label, syntax_node* statement) {
  if (!statement) return nullptr;
  // An instance that has its label is complete. One without it is still a bare component name and
  // goes through build_instance with empty maps.
  if (statement->kind == NK_INSTANCE)
    return statement->instance.label ? statement : build_instance(label, statement, nullptr, nullptr);
  syntax_node* process = statement->kind == NK_PROCESS ? statement
                                                       : build_process(nullptr, nullptr, statement, nullptr, 2);
  // The name is declared after the process is built, so a statement that was refused leaves no
  // label behind.
  if (process && label) relabel_process(process, declare_label(label, NK_PROCESS));
  return process;
}

// ---- Associations and instances -------------------------------------------------

syntax_node* assoc_to_named(int32_t collect, syntax_node* actuals, syntax_node* formals) {
  syntax_node* result = nullptr;
  syntax_node** tail = &result;
  // This marks the next formal to be filled by position. Named associations do not advance it:
  // with formals a, b, c the list x, c => y becomes a => x, c => y.
  const syntax_node* formal = next_object_declaration(formals);
  bool too_many = false;
  take_each(actuals, [&](syntax_node* a) {
    if (is_association(a) && a->op.left) {
      *tail = a;
      tail = &a->next;
      return;
    }
    if (!formal) {
      // Surplus actuals are reported once however many there are, and each of them is freed.
      if (!too_many) warn(216);
      too_many = true;
      node_dispose(a);
      return;
    }
    syntax_node* value = a;
    // A pair without a formal is a positional actual in disguise, so its value is taken out and
    // the empty shell freed.
    if (is_association(a)) {
      value = detach(a->op.right);
      node_dispose(a);
    }
    *tail = association(TK_ARROW, build_name(declared_object(formal)), value, value);
    tail = &(*tail)->next;
    formal = next_object_declaration(formal->next);
  });
  // With collect equal to 1 surplus actuals refuse the whole list; otherwise the matched part is
  // kept. A formal associated twice refuses it in either case.
  if ((too_many && collect == 1) || formal_twice(result)) {
    node_release(result);
    return nullptr;
  }
  return result;
}

syntax_node* assoc_to_map(int32_t collect, syntax_node* actuals, syntax_node* formals) {
  syntax_node* list = assoc_to_named(collect, actuals, formals);
  for (syntax_node* a = list; a; a = a->next) a->kind = NK_MAP;
  return list;
}

// Accepts a list of associations, giving the actual, or a list of declarations, giving the
// declaration itself. The result still belongs to the list.
syntax_node* assoc_lookup(syntax_node* list, const char* formal) {
  for (syntax_node* n = list; n; n = n->next) {
    if (is_association(n) && same_name(root_text(n->op.left).c_str(), formal)) return n->op.right;
    if (vhdl_symbol* object = declared_object(n); object && same_name(plain_symbol_name(object->name).c_str(), formal))
      return n;
  }
  return nullptr;
}

syntax_node* assoc_for_formal(syntax_node* list, const char* formal) {
  syntax_node* copies = nullptr;
  for (syntax_node* n = list; n; n = n->next) {
    if (!is_association(n) || !same_name(root_text(n->op.left).c_str(), formal)) continue;
    // The original is marked and a copy handed out, so the list stays whole for a later report of
    // unclaimed associations.
    n->op.w10.low = ASSOCIATION_USED;
    copies = node_list_append(copies, node_dup_one(n));
  }
  return copies;
}

// Generics have no mode to compare, and an actual that is no signal, such as a constant or an
// expression, passes. An undeclared name is reported here and refuses the association.
bool check_port_mode(const syntax_node* actual, const vhdl_symbol* formal, const source_position* position) {
  if (!formal || formal->kind == SK_GENERIC) return true;
  const syntax_node* root = name_root(actual);
  if (root && root->kind == NK_UNDEFINED) {
    msg_warning_s(0, 203, node_name(root), position);
    return false;
  }
  const vhdl_symbol* object = node_symbol(root);
  if (!is_signal_symbol(object)) return true;
  if (!mode_conflict(formal->object.mode_flavour, object->object.mode_flavour)) return true;
  msg_warning_ss(0, 102, plain_symbol_name(object->name).c_str(), plain_symbol_name(formal->name).c_str(), position);
  return false;
}

bool bind_formal(syntax_node* formal_name, const syntax_node* interfaces) {
  syntax_node* root = name_root(formal_name);
  std::string name = root_text(root);
  for (const syntax_node* d = interfaces; d; d = d->next) {
    vhdl_symbol* object = declared_object(d);
    if (!object || !same_name(plain_symbol_name(object->name).c_str(), name.c_str())) continue;
    // Only the root is bound, in place, so for p(3) the index around p is kept.
    node_set_name(root, object);
    return true;
  }
  warn_s(197, name.c_str());
  return false;
}

namespace {

// 104 or 105 for a port that nothing drives.
void check_unconnected(const syntax_node* declaration, const vhdl_symbol* port) {
  if (has_default(declaration)) return;
  std::string name = plain_symbol_name(port->name);
  // An IN port without a source is reported whatever its type. For other modes a report is due
  // just when the port's type is unconstrained, as no actual supplies its bounds.
  int16_t mode = port->object.mode_flavour;
  if (mode == MODE_IN) warn_s(104, name.c_str());
  else if (is_unconstrained_array(port->object.type)) warn_ss(105, name.c_str(), token_name(mode));
}

// The associations of a list by the key of their formal's name, so that
// each port finds its own without a walk of the whole list.
using formal_index = std::unordered_map<std::string, std::vector<syntax_node*>>;

formal_index index_by_formal(syntax_node* list) {
  formal_index index;
  // Partial associations share the key of their root, so p(0) and p(1) are both found under p, in
  // written order. The index points into the list, which must outlive it.
  for (syntax_node* a = list; a; a = a->next)
    if (is_association(a)) index[owned_key(root_text(a->op.left).c_str())].push_back(a);
  return index;
}

// What assoc_for_formal gives, through the index.
syntax_node* indexed_associations(const formal_index& index, const std::string& formal) {
  auto found = index.find(owned_key(formal.c_str()));
  if (found == index.end()) return nullptr;
  syntax_node* copies = nullptr;
  for (syntax_node* a : found->second) {
    a->op.w10.low = ASSOCIATION_USED;
    copies = node_list_append(copies, node_dup_one(a));
  }
  return copies;
}

void report_unmatched(const syntax_node* list) {
  for (const syntax_node* a = list; a; a = a->next)
    if (a->op.w10.low != ASSOCIATION_USED) warn_s(197, root_text(a->op.left).c_str());
}

}  // namespace

// The result follows the order of the port declarations, with one entry for each accepted
// association, so a port connected element by element has several. The flag asks for an explicit
// open entry for each port left without one.
syntax_node* build_port_map(syntax_node* ports, syntax_node* actuals, const source_position* position, int32_t flag) {
  syntax_node* list = assoc_to_map(0, actuals, ports);
  // No list although there were actuals means they were refused or none could be matched, so
  // nothing is built. With no actuals at all the ports are still walked.
  if (actuals && !list) return nullptr;
  syntax_node* result = nullptr;
  syntax_node** tail = &result;
  formal_index index = index_by_formal(list);
  for (const syntax_node* d = next_object_declaration(ports); d; d = next_object_declaration(d->next)) {
    vhdl_symbol* port = declared_object(d);
    std::string name = plain_symbol_name(port->name);
    // The two flags differ for a refused actual: associated is set but entered is not, which
    // avoids a second report for the same port. For p => open neither is set, so p is treated as
    // unconnected.
    bool associated = false, entered = false;
    take_each(indexed_associations(index, name), [&](syntax_node* a) {
      syntax_node* actual = a->op.right;
      if (!is_open(actual)) {
        associated = true;
        if (check_port_mode(actual, port, position)) {
          node_set_name(name_root(a->op.left), port);  // as bind_formal would
          *tail = association(NK_MAP, detach(a->op.left), detach(a->op.right), actual);
          tail = &(*tail)->next;
          entered = true;
        }
      }
      node_dispose(a);
    });
    if (entered) continue;
    // A refused actual was reported already; the port stays unconnected.
    if (!associated) check_unconnected(d, port);
    if (!flag) continue;
    *tail = association(NK_MAP, build_name(port), open_node(nullptr), nullptr);
    tail = &(*tail)->next;
  }
  // Comes after the walk over all ports, when each association that belongs to one has been
  // marked. The list can then go, as the result was made from copies.
  report_unmatched(list);
  node_release(list);
  return result;
}

syntax_node* build_generic_map(syntax_node* generics, syntax_node* actuals, int32_t flag) {
  syntax_node* list = assoc_to_map(0, actuals, generics);
  if (actuals && !list) return nullptr;
  for (const syntax_node* a = list; a; a = a->next) {
    vhdl_kind formal = a->op.left ? a->op.left->kind : 0;
    // An element, slice or converted formal is reported, but the map is built all the same.
    if (formal == NK_ARRAY_INDEX || formal == NK_FCALL || formal == NK_SELECTED_NAME) warn(502);
  }
  // Put in front: the map holds the generics in reverse declaration order.
  syntax_node* result = nullptr;
  formal_index index = index_by_formal(list);
  for (const syntax_node* d = next_object_declaration(generics); d; d = next_object_declaration(d->next)) {
    vhdl_symbol* generic = declared_object(d);
    std::string name = plain_symbol_name(generic->name);
    auto found = index.find(owned_key(name.c_str()));
    syntax_node* actual = nullptr;
    if (found != index.end()) {
      // The first association for a generic supplies its value. All of them are marked, so that
      // they are not reported as unknown as well.
      actual = found->second.front()->op.right;
      for (syntax_node* a : found->second) a->op.w10.low = ASSOCIATION_USED;
    }
    if (actual && !is_open(actual)) {
      syntax_node* entry = association(NK_MAP, build_name(generic), node_dup(actual), actual);
      entry->next = result;
      result = entry;
      continue;
    }
    // An actual written as open counts as missing, so it needs a default too. The flag is 0 for a
    // binding, where missing generics are not reported.
    if (!has_default(d) && flag) warn_s(103, name.c_str());
  }
  // An unknown generic is reported as an unknown port is (197).
  report_unmatched(list);
  node_release(list);
  return result;
}

syntax_node* build_instance(const char* label, syntax_node* unit, syntax_node* generic_map, syntax_node* port_map) {
  interface_lists lists{};
  if (!unit_interfaces(unit, lists)) {
    warn_ss(101, unit ? node_name(unit) : "", "Component");
    release_all({unit, generic_map, port_map});
    return nullptr;
  }
  syntax_node* instance = unit;
  if (unit->kind == NK_ENTITY_ASPECT) {
    // The unit instantiated: elaboration tells entity, configuration and
    // component apart by its kind.
    instance = node_new_at(NK_INSTANCE, unit);
    // A configuration takes precedence over the entity it configures, which remains reachable
    // through the aspect stored below.
    instance->instance.w5.symbol = unit->aspect.configuration ? unit->aspect.configuration : unit->aspect.entity;
    instance->instance.aspect = unit;
  }
  source_position at = position_of(instance);
  // The unit may already carry maps, so the old ones are released before new ones are put in their
  // place.
  node_release(instance->instance.port_map);
  node_release(instance->instance.generic_map);
  instance->instance.port_map = build_port_map(lists.ports, port_map, &at, 1);
  instance->instance.generic_map = build_generic_map(lists.generics, generic_map, 1);
  node_release(instance->instance.label);
  instance->instance.label = label_node(declare_label(label, NK_INSTANCE), nullptr, instance);
  return instance;
}

namespace {

syntax_node* aspect_of(vhdl_symbol* entity, vhdl_symbol* architecture, const syntax_node* position) {
  syntax_node* n = node_new_at(NK_ENTITY_ASPECT, position);
  n->aspect.entity = entity;
  n->aspect.architecture = architecture;
  return n;
}

syntax_node* entity_aspect(vhdl_symbol* entity, const char* architecture, const syntax_node* position) {
  const syntax_node* found = nullptr;
  for (const syntax_node* a = entity->entity.architectures; a; a = a->next) {
    if (!architecture) {
      found = a;  // the most recent one is last
      continue;
    }
    if (a->aspect.architecture && same_name(plain_symbol_name(a->aspect.architecture->name).c_str(), architecture))
      found = a;
  }
  // The aspect found belongs to the entity's own list, so the caller gets a copy to change and
  // free.
  if (found) return node_dup_one(found);
  // An entity with no architecture yet still gives an aspect with the architecture left empty; a
  // named architecture that is not found is an error instead.
  if (!architecture) return aspect_of(entity, nullptr, position);
  warn_ss(114, plain_symbol_name(entity->name).c_str(), architecture);
  return nullptr;
}

}  // namespace

syntax_node* build_entity_aspect(syntax_node* name, const char* architecture, vhdl_kind expected) {
  vhdl_symbol* unit = node_symbol(name);
  std::string text = name ? node_name(name) : "";
  if (!unit || (unit->kind != SK_ENTITY && unit->kind != SK_CONFIGURATION)) {
    warn_ss(101, text.c_str(), token_name(expected));
    node_release(name);
    return nullptr;
  }
  // A configuration where an entity was expected, or the reverse, gets a report of its own that
  // names both kinds.
  if (unit->kind != expected) {
    warn_sss(163, text.c_str(), token_name(unit->kind), token_name(expected));
    node_dispose(name);
    return nullptr;
  }
  syntax_node* aspect = nullptr;
  if (unit->kind == SK_ENTITY) {
    aspect = entity_aspect(unit, architecture, name);
  } else {
    aspect = aspect_of(unit->configuration.entity, unit->configuration.architecture, name);
    // The configuration's items are copied into the aspect, where normalise_binding later detaches
    // them and hands them to the specification.
    aspect->aspect.w9 = node_dup(unit->configuration.tree);
    aspect->aspect.configuration = unit;
  }
  node_dispose(name);
  return aspect;
}

namespace {

bool block_configurable(const vhdl_symbol* s) {
  if (!s) return false;
  if (s->kind == SK_ARCHITECTURE) return true;
  return s->kind == SK_LABEL && s->label.scope &&
         (s->label.statement_kind == NK_BLOCK || s->label.statement_kind == NK_FOR_LOOP);
}

// The binding's maps normalised against its entity's lists; its own items
// (a configuration's tree) come out.
syntax_node* normalise_binding(syntax_node* binding) {
  if (!binding || binding->kind != NK_ENTITY_ASPECT || !binding->aspect.entity) return nullptr;
  vhdl_symbol* entity = binding->aspect.entity;
  source_position at = *binding;
  // Flag 0 in both calls means that missing generics are not reported and that unconnected ports
  // get no open entry. The old map is detached first because the builder uses it up.
  binding->aspect.w7 = build_generic_map(entity->entity.generics, detach(binding->aspect.w7), 0);
  // No port map aspect is the default binding (ports by name), not a map
  // that leaves every port open: nothing to normalise or to report.
  if (binding->aspect.w8)
    binding->aspect.w8 = build_port_map(entity->entity.ports, detach(binding->aspect.w8), &at, 0);
  return detach(binding->aspect.w9);
}

}  // namespace

syntax_node* build_specification(syntax_node* instances, syntax_node* unit, syntax_node* binding,
                                 syntax_node* items) {
  vhdl_symbol* symbol = node_symbol(unit);
  bool component_specification = instances != nullptr;
  // A component specification is told from a block specification by its list of instances. The
  // scope is popped before the checks below, so that a refused specification does not leave it on
  // the stack.
  bool scope_opened = component_specification ? symbol && symbol->kind == SK_COMPONENT : block_configurable(symbol);
  if (scope_opened) scope_pop();
  auto drop = [&]() -> syntax_node* {
    release_all({instances, unit, binding, items});
    return nullptr;
  };
  if (!symbol) {
    warn_s(203, unit ? node_name(unit) : "");
    return drop();
  }
  if (component_specification && symbol->kind != SK_COMPONENT) {
    warn_ss(101, node_name(unit), "Component");
    return drop();
  }
  if (!component_specification && !block_configurable(symbol)) {
    warn(106);
    return drop();
  }
  syntax_node* n = node_new_at(NK_SPECIFICATION, unit);
  n->specification.w5.value = component_specification ? SK_COMPONENT : NK_BLOCK;
  n->specification.w6.symbol = symbol;
  // The label node's statement is moved out so that it survives the disposal of the unit at the
  // end.
  n->specification.w7 = unit->kind == SK_LABEL ? detach(unit->label.statement) : nullptr;
  n->specification.w8 = instances;
  syntax_node* own_items = normalise_binding(binding);
  n->specification.w9 = binding;
  // The items written in the specification come before those that the bound configuration brought
  // along.
  n->specification.w10 = node_list_append(items, own_items);
  node_dispose(unit);
  return n;
}

void push_component_scope(const syntax_node* name) {
  const vhdl_symbol* s = node_symbol(name);
  if (s && s->kind == SK_COMPONENT && s->component.scope) scope_push_table(s->component.scope);
}

syntax_node* build_procedure_call(syntax_node* name) {
  if (!name) return nullptr;
  if (name->kind == NK_FCALL) {
    // The 1 marks the call as standing on its own as a statement. An instance is passed through,
    // since a component name alone looks the same as a call.
    name->call.w7.value = 1;
    return name;
  }
  if (name->kind == NK_INSTANCE) return name;
  if (name->kind == NK_ARRAY_INDEX && name->index.prefix && name->index.prefix->kind == NK_UNDEFINED)
    warn_s(203, node_name(name));
  else
    warn_s(146, node_name(name));
  node_dispose(name);
  return nullptr;
}

// ---- Concurrent signal assignments ----------------------------------------------

namespace {

bool is_tristate(const syntax_node* n) { return n->kind == NK_TRISTATE; }

// The implicit guard signal; nil when it is missing or wrong (reported).
vhdl_symbol* guard_signal() {
  vhdl_symbol* guard = scope_lookup("guard");
  // Missing, not a signal and not boolean have separate reports, tested in this order because each
  // test needs the one before it to hold.
  if (!guard) return warn(142), nullptr;
  if (!is_signal_symbol(guard)) return warn(143), nullptr;
  vhdl_symbol* boolean = state().boolean_type ? state().boolean_type : scope_lookup("boolean");
  if (!guard->object.type || type_root(guard->object.type) != type_root(boolean)) return warn(144), nullptr;
  return guard;
}

}  // namespace

// What gets through is a single waveform without conditions, handed over as the else part;
// anything conditional is refused before the target is even checked.
syntax_node* build_conditional_assignment(syntax_node* target, int32_t guarded, syntax_node* conditional_waveforms,
                                          syntax_node* else_waveform, syntax_node* final_waveform) {
  if (conditional_waveforms || final_waveform)
    return refuse_style(position_of(target), {target, conditional_waveforms, else_waveform, final_waveform});
  auto drop = [&]() -> syntax_node* {
    release_all({target, else_waveform});
    return nullptr;
  };
  if (!check_signal_target(target)) return drop();
  if (else_waveform && node_any(else_waveform, is_tristate)) {
    warn(141);
    return drop();
  }
  if (guarded) {
    vhdl_symbol* guard = guard_signal();
    if (!guard) return drop();
    // The guard becomes the condition of an if, so build_if decides what happens to the
    // assignment.
    return build_if(build_name(guard), build_assignment(target, else_waveform), nullptr, nullptr);
  }
  // A signal declared as guarded needs a guarded assignment, so a plain one to it is refused.
  if (is_guarded_signal(target)) {
    warn(145);
    return drop();
  }
  return build_process(nullptr, nullptr, build_assignment(target, else_waveform), nullptr, 2);
}

syntax_node* build_selected_assignment(syntax_node* selector, syntax_node* target, int32_t,
                                       syntax_node* selected_waveforms) {
  return refuse_style(position_of(selector), {selector, target, selected_waveforms});
}

namespace {

syntax_node* take(syntax_node*& slot) {
  syntax_node* n = slot;
  slot = nullptr;
  return n;
}

}  // namespace

syntax_node* first_waveform_element(syntax_node* elements) {
  syntax_node* rest = elements ? elements->next : nullptr;
  if (!rest) return elements;
  // The link is cut before the rest is disposed of, so the kept element does not point at freed
  // nodes. Of '1' after 1 ns, '0' after 5 ns the '1' remains.
  elements->next = nullptr;
  node_dispose(rest);
  return elements;
}

syntax_node* passive_statements(syntax_node* statements) {
  syntax_node* kept = nullptr;
  while (statements) {
    syntax_node* next = statements->next;
    // Each statement is checked alone: check_passive_process may free its argument, and a node
    // still linked could take its successors with it.
    statements->next = nullptr;
    kept = node_list_append(kept, check_passive_process(statements));
    statements = next;
  }
  return kept;
}

// Where build_procedure_call lets an instance pass, this refuses it, and hands everything else on.
syntax_node* entity_procedure_call(syntax_node* name) {
  if (!name || name->kind != NK_INSTANCE) return build_procedure_call(name);
  warn_s(146, node_name(name));
  node_dispose(name);
  return nullptr;
}

syntax_node* label_scope_of(const syntax_node* name) {
  std::string text = name ? node_name(name) : "";
  return enter_label_scope(text.c_str(), nullptr);
}

syntax_node* block_specification(syntax_node* unit, syntax_node* items) {
  if (!unit) {
    node_release(items);
    return nullptr;
  }
  return build_specification(nullptr, unit, nullptr, items);
}

// The maps are stored where normalise_binding expects them, generics in w7 and ports in w8. If
// there is no entity aspect to hold them they are freed and the argument is returned as it came.
syntax_node* binding_maps(syntax_node* aspect, syntax_node* generic_map, syntax_node* port_map) {
  if (!aspect || aspect->kind != NK_ENTITY_ASPECT) {
    node_release(generic_map);
    node_release(port_map);
    return aspect;
  }
  node_release(aspect->aspect.w7);
  node_release(aspect->aspect.w8);
  aspect->aspect.w7 = generic_map;
  aspect->aspect.w8 = port_map;
  return aspect;
}

syntax_node* process_end(syntax_node* sensitivity, syntax_node* declarations, syntax_node* statements,
                         const char* end_label, int32_t postponed) {
  // Completeness is checked while the process's declarations are still in scope. The scope is
  // popped before build_process, so that the process label is declared in the surrounding one.
  check_completeness(scope_current());
  scope_pop();
  return build_process(sensitivity, declarations, statements, end_label, postponed);
}

// Carries one interface list and its map through the parse as a single node until block_end takes
// them apart again.
syntax_node* block_header(bool generics, syntax_node* list, syntax_node* map) {
  syntax_node* n = node_new_at(NK_BLOCK_MAP, nullptr);
  if (generics) {
    n->block_map.generic_list = list;
    n->block_map.generic_map = map;
  } else {
    n->block_map.port_list = list;
    n->block_map.port_map = map;
  }
  return n;
}

syntax_node* block_end(const char* label, const char* end_label, syntax_node* generics, syntax_node* ports,
                       syntax_node* statements, syntax_node* declarations, syntax_node* guard) {
  // The four parts are moved out first, so that releasing the two carrier nodes frees nothing
  // build_block still needs.
  syntax_node* generic_list = generics ? take(generics->block_map.generic_list) : nullptr;
  syntax_node* generic_map = generics ? take(generics->block_map.generic_map) : nullptr;
  syntax_node* port_list = ports ? take(ports->block_map.port_list) : nullptr;
  syntax_node* port_map = ports ? take(ports->block_map.port_map) : nullptr;
  node_release(generics);
  node_release(ports);
  return build_block(label, end_label, generic_list, generic_map, port_list, port_map, statements, declarations,
                     guard);
}

// A loop over a type mark runs over that type's range; other ranges pass unchanged. The mark is
// disposed of once its range has been built.
syntax_node* loop_range(syntax_node* range) {
  if (!range || range->kind != SK_TYPE) return range;
  syntax_node* r = type_mark_range(range);
  node_dispose(range);
  return r;
}

syntax_node* conditional_assignment(syntax_node* target, int32_t guarded, syntax_node* waveforms) {
  // A leading When node shows that the waveforms have conditions; otherwise the list is the plain
  // waveform and goes in as the else part.
  if (waveforms && waveforms->kind == NK_WHEN)
    return build_conditional_assignment(target, guarded, waveforms, nullptr, nullptr);
  return build_conditional_assignment(target, guarded, nullptr, waveforms, nullptr);
}
