#include "elaborate/Inline_c.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/meta_c.h"
#include "elaborate/syElaborator.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/Width_c.h"

namespace {

struct inline_state {
  bool static_mode = false;
  bool predefined = false;
  // The copy standing for each object inside the body being inlined.
  std::unordered_map<const vhdl_symbol*, vhdl_symbol*> mapping;
  // Subprograms being inlined, innermost last.
  std::vector<vhdl_symbol*> busy;
  // Path of the calls being inlined: "f_1/g_2/".
  std::string prefix;
  // Copies made since the outermost call began, whose values the statement
  // pass may hold.
  std::vector<vhdl_symbol*> copies;
};

inline_state* g_inline = nullptr;
// Names in the temporaries stay unique for the library's life, so the
// counters are never reset.
int32_t g_call_counter = 0;
int32_t g_anonymous_counter = 0;

inline_state& st() {
  if (!g_inline) g_inline = new inline_state{};
  return *g_inline;
}

scope_table* temporaries() {
  vhdl_front_state& f = vhdl_state();
  if (!f.temporaries) f.temporaries = symtab_new_registered();
  return f.temporaries;
}

syntax_node* take(syntax_node*& slot) {
  syntax_node* v = slot;
  slot = nullptr;
  return v;
}

syntax_node* last_of(syntax_node* list) {
  while (list && list->next) list = list->next;
  return list;
}

// Puts the list before *insertion and moves insertion past it.
void insert_before(syntax_node* code, syntax_node**& insertion) {
  if (!code) return;
  syntax_node* tail = last_of(code);
  tail->next = *insertion;
  *insertion = code;
  insertion = &tail->next;
}

bool is_statement_kind(vhdl_kind k) {
  switch (k) {
    case TK_ASSIGN: case NK_RETURN: case NK_REGISTER_STATEMENT: case SK_LABEL: case NK_FOR_LOOP:
    case NK_WHILE_LOOP: case NK_PLAIN_LOOP: case NK_IF: case NK_CASE: case NK_LEAVE: case NK_WAIT:
    case NK_ASSERTION: case NK_DECLARATION:
      return true;
    default: return false;
  }
}

bool is_procedure_call(const syntax_node* n) {
  return n->kind == NK_FCALL && n->call.callee && n->call.callee->kind == SK_SUBPROGRAM &&
         n->call.callee->subprogram.flags.low == 0;
}

bool is_local_object(const vhdl_symbol* s) {
  for (vhdl_symbol* sub : st().busy)
    if (sub->subprogram.scope && symtab_lookup(sub->subprogram.scope, s->name, false) == s) return true;
  return false;
}

bool bool_attribute_value(const syntax_node* value) {
  if (!value) return false;
  syntax_node* v = main_eval(const_cast<syntax_node*>(value), 0);
  bool set = v && v->kind == NK_CONSTANT && !v->bits && (v->constant.value & 1) != 0;
  node_release(v);
  return set;
}

const attr_cell* find_attribute(const attr_cell* list, const char* name) {
  for (const attr_cell* c = list; c; c = c->next)
    if (c->attribute && c->attribute->name && vhdl_name_compare(c->attribute->name, name) == 0) return c;
  return nullptr;
}

// Reverses a chain linked through the bit list.
syntax_node* reverse_bits(syntax_node* chain) {
  syntax_node* out = nullptr;
  while (chain) {
    syntax_node* n = chain;
    chain = n->bits;
    n->bits = out;
    out = n;
  }
  return out;
}

void size_object(vhdl_symbol* object, vhdl_symbol* type) {
  object->object.type = type;
  int64_t low = width_lobit(type), width = width_type(type);
  // Bits count from the object's lowest; a range at the index type's
  // extreme (an element followed by an array) is numbered from 0 so that
  // its bit numbers stay far from overflow.
  if (low + width > INT32_MAX / 2 || low < INT32_MIN / 2) low = 0;
  object->object.low_bit = int32_t(low);
  object->object.high_bit = int32_t(low + width - 1);
}

// A constrained array over the type's base and element, in the temporaries.
vhdl_symbol* fitted_array(vhdl_symbol* type, int32_t left, int32_t direction, int32_t right,
                          const source_position* at) {
  scope_push_table(temporaries());
  vhdl_symbol* result = nullptr;
  try {
    result = make_constrained_array(left, direction, right, at, type_base(type) ? type_base(type) : type,
                                    type_element(type), nullptr);
  } catch (...) {
    scope_pop();
    throw;
  }
  scope_pop();
  return result;
}

bool g_inline_busy() { return g_inline && !g_inline->busy.empty(); }

// Array values are read with the left element highest; an object of an
// ascending array holds its left element lowest, so reads of it and
// writes to it go through a reversal of its elements.
bool ascending_type(const vhdl_symbol* t) {
  return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && type_is_ascending_array(t) && !is_uncons(t);
}

// The array type an expression holds in index order (nil for none).
vhdl_symbol* ascending_value(const syntax_node* n) {
  switch (n->kind) {
    case NK_STATE: {
      vhdl_symbol* s = n->name.symbol;
      if (!s || !is_object_kind(s->kind) || n->name.high_bit != -1 || n->name.low_bit != -1) return nullptr;
      return ascending_type(s->object.type) ? s->object.type : nullptr;
    }
    case NK_ARRAY_INDEX: case NK_1045:
      if (n->index.right) {  // a slice runs as its prefix does
        vhdl_symbol* t = type_symbol(n->index.prefix);
        return n->index.direction.low == KW_TO && t && type_is_array(t) ? t : nullptr;
      }
      return ascending_type(n->index.result_type) ? n->index.result_type : nullptr;
    case NK_SELECTED_NAME: case NK_CONSTANT: case NK_AGGREGATE: {
      vhdl_symbol* t = type_symbol(n);
      return ascending_type(t) ? t : nullptr;
    }
    default: return nullptr;
  }
}

syntax_node* reversed(syntax_node* value, vhdl_symbol* type) {
  syntax_node* r = node_new_at(NK_REVERSE, value);
  vhdl_symbol* element = type_element(type);
  r->reverse.width_less_one = std::max(element ? width_type(element) : 1, 1) - 1;
  r->reverse.resolved = type;
  r->next = value->next;
  value->next = nullptr;
  r->reverse.operand = value;
  return r;
}

// The type of an assignment target that holds its elements in index order.
vhdl_symbol* ascending_target(const syntax_node* t) {
  return t && (t->kind == NK_STATE || t->kind == NK_ARRAY_INDEX || t->kind == NK_1045 || t->kind == NK_SELECTED_NAME)
             ? ascending_value(t) : nullptr;
}

// The index range of an aggregate of scalars of a constrained array
// whose choices are all constants, constant ranges or others; false for
// any other aggregate and for a static one without others.
bool concatenable(const syntax_node* n, int32_t* left = nullptr, int32_t* right = nullptr) {
  if (n->kind != NK_AGGREGATE || !n->unary.operand) return false;
  vhdl_symbol* type = type_symbol(n);
  if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_array(type) || is_uncons(type))
    return false;
  vhdl_symbol* element = type_element(type);
  vhdl_symbol* index = type_index(type);
  if (!element || !type_is_scalar(element) || !index) return false;
  bool named = n->unary.operand->kind == TK_ARROW && n->unary.operand->op.left;
  bool others = false;
  for (const syntax_node* a = n->unary.operand; a; a = a->next) {
    bool chosen = a->kind == TK_ARROW && a->op.left;
    if (chosen != named) return false;
    for (const syntax_node* c = chosen ? a->op.left : nullptr; c; c = c->next) {
      bool constant_range = c->kind == NK_RANGE && c->range.left && c->range.right &&
                            is_simple_constant(c->range.left) && is_simple_constant(c->range.right);
      if (!is_simple_constant(c) && c->kind != NK_OTHERS && !constant_range) return false;
      others = others || c->kind == NK_OTHERS;
    }
  }
  if (!named && !n->unary.operand->next) return false;
  if (left) *left = type_left(index);
  if (right) *right = type_right(index);
  // The evaluator folds static aggregates itself, except where others
  // stands for elements it cannot count.
  return others || !is_static_expr_quiet(n);
}

bool needs_walk(const syntax_node* n) {
  if (concatenable(n)) return true;
  // The tree scan does not look into assertions (their texts call functions).
  if (n->kind == NK_ASSERTION)
    return node_any(n->assertion.condition, needs_walk) || node_any(n->assertion.report, needs_walk) ||
           node_any(n->assertion.severity, needs_walk);
  if (n->kind == NK_FCALL || n->kind == NK_UNDEFINED || n->kind == NK_ALIAS || ascending_value(n)) return true;
  if (n->kind == TK_ASSIGN || n->kind == NK_REGISTER_STATEMENT || n->kind == NK_RETURN)
    return ascending_target(n->assign.target) || (n->assign.target && n->assign.target->kind == NK_AGGREGATE);
  return n->kind == NK_DECLARATION && n->declaration.symbol && is_object_kind(n->declaration.symbol->kind) &&
         ascending_type(n->declaration.symbol->object.type);
}

vhdl_symbol* static_array_subtype(const syntax_node* actual, vhdl_symbol* type);

// ---- The walk --------------------------------------------------------------------

class expander {
 public:
  // keep_inits: declarations keep their values (a macro call reads its
  // operands from them).
  explicit expander(bool keep_inits = false) : keep_inits_(keep_inits) {}
  // A statement list: calls insert their code before their statement.
  void statements(syntax_node*& head) {
    for (syntax_node** link = &head; *link;) {
      syntax_node** insertion = link;
      statement(insertion);
      link = &(*insertion)->next;
    }
  }
  // An expression list without a place for code.
  void expressions(syntax_node*& head) {
    syntax_node** none = nullptr;
    std::swap(insertion_, none);
    syntax_node** outer = bare_;
    try {
      for (syntax_node** link = &head; *link; link = &(*link)->next) {
        bare_ = link;
        // (Inside a call the values come expanded: aggregates are chains.)
        bool operation = st().busy.empty() && is_operation(*link);
        expression(*link);
        if (operation) lone_in_index_order(*link);
      }
    } catch (...) {
      bare_ = outer;
      std::swap(insertion_, none);
      throw;
    }
    bare_ = outer;
    std::swap(insertion_, none);
  }

 private:
  syntax_node** insertion_ = nullptr;
  vhdl_symbol* loop_label_ = nullptr;
  bool in_target_ = false;
  bool keep_inits_ = false;
  bool reverse_ = true;  // array values read in index order are reversed
  // The top of a lone expression keeps the order its owner reads it in.
  syntax_node** bare_ = nullptr;

  // The expression at slot walked with the reversal flag given.
  void walk(syntax_node*& slot, bool reverse) {
    bool outer = reverse_;
    reverse_ = reverse;
    try {
      expression(slot);
    } catch (...) {
      reverse_ = outer;
      throw;
    }
    reverse_ = outer;
  }
  void wrap(syntax_node*& slot) {
    if (!reverse_ || in_target_ || &slot == bare_) return;
    if (vhdl_symbol* t = ascending_value(slot)) slot = reversed(slot, t);
  }
  // An array value stored into a target that holds it in index order.
  static void store(syntax_node*& value, const syntax_node* target) {
    vhdl_symbol* t = ascending_target(target);
    if (t && value && value->kind != NK_OPEN) value = reversed(value, t);
  }

  // An operator's value runs left to right; a lone value of an ascending
  // array is read in index order (as its names and literals are).
  static bool is_operation(const syntax_node* n) {
    return n->kind == TK_AMPERSAND || is_logical_kind(n->kind) || is_shift_kind(n->kind) ||
           is_unary_operator_kind(n->kind);
  }
  static void lone_in_index_order(syntax_node*& slot) {
    vhdl_symbol* t = is_operation(slot) ? type_symbol(slot) : nullptr;
    if (ascending_type(t)) slot = reversed(slot, t);
  }

  // One statement at *at; at moves past code inserted before it.
  void statement(syntax_node**& at) {
    syntax_node** saved = insertion_;
    insertion_ = at;
    syntax_node* n = *at;
    switch (n->kind) {
      case TK_ASSIGN: case NK_RETURN: case NK_REGISTER_STATEMENT: assignment(n); break;
      case SK_LABEL: {
        vhdl_symbol* outer = loop_label_;
        loop_label_ = n->label.label;
        statements(n->label.statement);
        loop_label_ = outer;
        break;
      }
      case NK_WHILE_LOOP: while_loop(n); [[fallthrough]];
      case NK_FOR_LOOP: case NK_PLAIN_LOOP: {
        if (n->loop.range) expression(n->loop.range);
        vhdl_symbol* outer = loop_label_;
        loop_label_ = nullptr;
        statements(n->loop.body);
        loop_label_ = outer;
        break;
      }
      case NK_IF:
        expression(n->if_statement.w5);
        statements(n->if_statement.w6);
        statements(n->if_statement.w7);
        break;
      case NK_CASE:
        expression(n->case_statement.w5);
        for (syntax_node* w = n->case_statement.w6; w; w = w->next)
          if (w->kind == NK_WHEN || w->kind == NK_DC_CASE) statements(w->when.statements);
        break;
      case NK_LEAVE: expression(n->leave.condition); break;
      case NK_WAIT: expression(n->wait.condition); break;
      case NK_ASSERTION:
        expression(n->assertion.condition);
        expression(n->assertion.report);
        expression(n->assertion.severity);
        break;
      case NK_DECLARATION: declaration(n); break;
      case NK_FCALL: {
        syntax_node* replacement = expanded_call(n);
        *insertion_ = replacement;  // insertion_ has moved past the call's code
        break;
      }
      default: expression(*at); break;
    }
    at = insertion_;
    insertion_ = saved;
  }

  void assignment(syntax_node* n) {
    if (n->bits) msg_internal_error("Inline_c: assignment in a bit list", n);
    // A return gives the result object its value; the exit after it ends
    // the body.
    bool result = n->kind == NK_RETURN;
    if (result) n->kind = TK_ASSIGN;
    if (n->assign.target && n->assign.target->kind == NK_AGGREGATE) split_target(n);
    walk(n->assign.value, true);
    bool outer = in_target_;
    in_target_ = true;
    walk(n->assign.target, false);
    in_target_ = outer;
    // A result of unconstrained type takes the type of the value returned.
    const syntax_node* t = n->assign.target;
    vhdl_symbol* object = result && t && t->kind == NK_STATE ? t->name.symbol : nullptr;
    if (object && object->object.type && is_uncons(object->object.type)) {
      vhdl_symbol* type = type_symbol(n->assign.value);
      if (type && (type->kind == SK_TYPE || type->kind == SK_SUBTYPE) && !is_uncons(type)) size_object(object, type);
    }
    store(n->assign.value, n->assign.target);
  }

  // (a, b) := v: v goes to a temporary, then each element of the target
  // takes its element of the temporary (record elements by name, array
  // elements by position from the left), in assignments after this one.
  void split_target(syntax_node* n) {
    syntax_node* aggregate = n->assign.target;
    vhdl_symbol* type = target_type(n);
    if (!type) msg_internal_error("Inline_c: aggregate target of unknown type", n);
    if (type_is_array(type)) {
      // Assignment goes by position, so the temporary runs length - 1 downto 0.
      vhdl_symbol* index = type_index(type);
      int64_t length = int64_t(std::abs(int64_t(type_right(index)) - type_left(index))) + 1;
      type = fitted_array(type, int32_t(length - 1), KW_DOWNTO, 0, n);
    }
    std::vector<std::pair<syntax_node*, syntax_node*>> parts;  // element target, element of the temporary
    vhdl_symbol* temporary = new_anonymous_constant();
    temporary->kind = SK_VARIABLE;
    size_object(temporary, type);
    try {
      if (type_is_record(type)) record_parts(aggregate, type, temporary, parts);
      else array_parts(aggregate, type, temporary, parts);
    } catch (...) {
      for (auto& p : parts) node_release(p.first), node_release(p.second);
      throw;
    }
    syntax_node* value = take(n->assign.value);
    node_release(take(n->assign.target));
    syntax_node* after = n->next;
    syntax_node** tail = &n->next;
    for (auto& p : parts) {
      syntax_node* a = node_dup_one(n);
      a->assign.target = p.first;
      a->assign.value = p.second;
      *tail = a;
      tail = &a->next;
    }
    *tail = after;
    n->kind = TK_ASSIGN;  // the temporary is a variable
    node_release(take(n->assign.extra));
    n->assign.w8 = {};
    n->assign.w9 = {};
    n->assign.target = build_name(temporary);
    n->assign.value = value;
    syntax_node** at = insertion_;
    insert_declaration(temporary, nullptr, n, at);
    insertion_ = at;
  }

  // The constrained type of an aggregate target: the value's, the
  // aggregate's, or the aggregate's type over as many elements as it lists.
  static vhdl_symbol* target_type(const syntax_node* n) {
    auto constrained = [](vhdl_symbol* t) {
      return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && !is_uncons(t) ? t : nullptr;
    };
    if (vhdl_symbol* t = constrained(type_symbol(n->assign.value))) return t;
    vhdl_symbol* t = type_symbol(n->assign.target);
    if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE)) return nullptr;
    if (constrained(t) || !type_is_array(t)) return constrained(t);
    int32_t left = 0, right = 0;
    if (!aggregate_bounds(n->assign.target, t, &left, &right)) return nullptr;
    return fitted_array(t, left, type_direction(type_index(t)), right, n);
  }

  // The choice's value as a number (false for a range, others or a value
  // not known now).
  static bool choice_value(const syntax_node* c, int64_t* value) {
    if (c->kind == NK_OTHERS || c->kind == NK_RANGE) return false;
    syntax_node* v = main_eval(const_cast<syntax_node*>(c), 0);
    bool known = is_simple_constant(v);
    if (known) *value = v->constant.value;
    node_release(v);
    return known;
  }

  // The index range an aggregate of an unconstrained array type has: from
  // its index type's left bound over its elements, or its choices' lowest
  // to highest in the direction of its index type.
  static bool aggregate_bounds(const syntax_node* aggregate, vhdl_symbol* type, int32_t* left, int32_t* right) {
    vhdl_symbol* index = type_index(type);
    if (!index) return false;
    bool up = type_direction(index) != KW_DOWNTO;
    int64_t low = INT64_MAX, high = INT64_MIN, elements = 0;
    bool named = false;
    for (const syntax_node* a = aggregate->unary.operand; a; a = a->next, ++elements)
      for (const syntax_node* c = a->kind == TK_ARROW ? a->op.left : nullptr; c; c = c->next) {
        int64_t v = 0;
        if (!choice_value(c, &v)) return false;
        named = true;
        low = std::min(low, v);
        high = std::max(high, v);
      }
    if (elements == 0) return false;
    if (!named) {
      low = up ? type_left(index) : type_left(index) - (elements - 1);
      high = low + elements - 1;
    }
    if (low < INT32_MIN || high > INT32_MAX) return false;
    *left = int32_t(up ? low : high);
    *right = int32_t(up ? high : low);
    return true;
  }

  // Array elements: the k-th element from the aggregate's left is the
  // temporary's k-th from its left.
  static void array_parts(const syntax_node* aggregate, vhdl_symbol* type, vhdl_symbol* temporary,
                          std::vector<std::pair<syntax_node*, syntax_node*>>& parts) {
    vhdl_symbol* own = type_symbol(aggregate);
    if (!own || (own->kind != SK_TYPE && own->kind != SK_SUBTYPE) || !type_is_array(own)) own = type;
    int32_t aggregate_left = 0, aggregate_right = 0;
    if (is_uncons(own)) {
      if (!aggregate_bounds(aggregate, own, &aggregate_left, &aggregate_right))
        msg_internal_error("Inline_c: aggregate target of unknown range", aggregate);
    } else {
      aggregate_left = type_left(type_index(own));
      aggregate_right = type_right(type_index(own));
    }
    int64_t aggregate_step = type_direction(type_index(own)) == KW_DOWNTO ? -1 : 1;
    vhdl_symbol* index = type_index(type);
    int64_t left = type_left(index);
    int64_t step = type_direction(index) == KW_DOWNTO ? -1 : 1;
    int64_t length = int64_t(std::abs(int64_t(type_right(index)) - left)) + 1;
    int64_t position = 0;
    for (const syntax_node* a = aggregate->unary.operand; a; a = a->next, ++position) {
      bool chosen = a->kind == TK_ARROW && a->op.left;
      const syntax_node* element = a->kind == TK_ARROW ? a->op.right : a;
      std::vector<int64_t> at;
      if (!chosen) at.push_back(position);
      for (const syntax_node* c = chosen ? a->op.left : nullptr; c; c = c->next) {
        int64_t v = 0;
        if (!choice_value(c, &v)) msg_internal_error("Inline_c: aggregate target of unknown range", c);
        at.push_back((v - aggregate_left) * aggregate_step);
      }
      for (int64_t p : at) {
        if (p < 0 || p >= length) msg_internal_error("Inline_c: aggregate target out of range", element);
        syntax_node* part = node_new_at(NK_ARRAY_INDEX, element);
        part->index.prefix = build_name(temporary);
        part->index.left = typed_constant(int32_t(left + p * step), index, element);
        part->index.result_type = type_element(type);
        part->index.direction.low = KW_DOWNTO;
        parts.emplace_back(node_dup_one(element), part);
      }
    }
  }

  // Record elements: by name, or in their order for positions.
  static void record_parts(const syntax_node* aggregate, vhdl_symbol* type, vhdl_symbol* temporary,
                           std::vector<std::pair<syntax_node*, syntax_node*>>& parts) {
    std::vector<vhdl_symbol*> elements = record_elements_in_order(type);
    std::size_t position = 0;
    for (const syntax_node* a = aggregate->unary.operand; a; a = a->next, ++position) {
      bool chosen = a->kind == TK_ARROW && a->op.left;
      const syntax_node* value = a->kind == TK_ARROW ? a->op.right : a;
      std::vector<vhdl_symbol*> named;
      if (!chosen && position < elements.size()) named.push_back(elements[position]);
      for (const syntax_node* c = chosen ? a->op.left : nullptr; c; c = c->next) {
        const char* text = c->kind == NK_STATE && c->name.symbol ? c->name.symbol->name
                           : c->kind == NK_UNDEFINED ? c->text.text : nullptr;
        for (vhdl_symbol* e : elements)
          if (text && e->name && vhdl_name_compare(e->name, text) == 0) named.push_back(e);
      }
      if (named.empty()) msg_internal_error("Inline_c: aggregate target element not found", value);
      for (vhdl_symbol* e : named) {
        syntax_node* part = node_new_at(NK_SELECTED_NAME, value);
        part->op.left = build_name(temporary);
        part->op.right = build_name(e);
        parts.emplace_back(node_dup_one(value), part);
      }
    }
  }

  // while c loop: a loop whose first statement is exit when not c.
  void while_loop(syntax_node* n) {
    syntax_node* stop = node_new_at(NK_LEAVE, n);
    stop->leave.label.symbol = n->loop.label.symbol ? n->loop.label.symbol : loop_label_;
    syntax_node* negation = node_new_at(NK_NOT, n);
    negation->unary.operand = take(n->loop.condition);
    negation->unary.w7.symbol = vhdl_state().boolean_type;
    stop->leave.condition = negation;
    stop->next = n->loop.body;
    n->loop.body = stop;
    n->kind = NK_PLAIN_LOOP;
  }

  void declaration(syntax_node* n) {
    vhdl_symbol* s = n->declaration.symbol;
    if (!s || !is_object_kind(s->kind) || s->kind == SK_LOOP_PARAMETER || s->kind == SK_GENERATE_PARAMETER ||
        st().busy.empty()) {
      if (syntax_node* init = n->declaration.init) {
        walk(init->assign.value, true);
        if (s && is_object_kind(s->kind)) {
          syntax_node target{};
          target.kind = NK_STATE;
          target.name.symbol = s;
          target.name.high_bit = target.name.low_bit = -1;
          store(init->assign.value, &target);
        }
      }
      return;
    }
    // An array whose range reads the parameters gets the range it has in
    // this call, when that is known now.
    vhdl_symbol* declared_type = s->object.type;
    if (vhdl_symbol* concrete = concrete_array(declared_type, n)) {
      s->object.type = concrete;
      st().mapping[declared_type] = concrete;  // its type marks too ('_init)
    }
    vhdl_symbol* copy = nullptr;
    try {
      copy = map_local(s, n);
    } catch (...) {
      s->object.type = declared_type;
      throw;
    }
    s->object.type = declared_type;
    if (!copy) msg_internal_error("DECL not mapped", n);
    n->declaration.symbol = copy;
    syntax_node* init = n->declaration.init;
    syntax_node* given = init && init->kind == TK_ASSIGN ? init->assign.value : nullptr;
    if (given && (copy->kind == SK_CONSTANT || copy->kind == SK_CONSTANT_PARAMETER) && !keep_inits_)
      if (syntax_node* value = static_local_value(given)) {
        node_release(init->assign.value);
        given = init->assign.value = value;
      }
    if (given && !keep_inits_ && (copy->kind == SK_VARIABLE ||
                  (copy->kind == SK_CONSTANT_PARAMETER && !is_static_expr_quiet(given)))) {
      // A value read from signals is set where the declaration stands, as
      // an assignment of a variable, so the process chain gives it a net.
      if (copy->kind == SK_CONSTANT_PARAMETER) {
        copy->kind = SK_VARIABLE;
        copy->object.storage = 0;
      }
      syntax_node* set = build_assignment(build_name(copy), take(init->assign.value));
      set->file_name = n->file_name;
      set->line = n->line;
      set->next = n->next;
      n->next = set;
      node_release(take(n->declaration.init));
      node_release(take(copy->object.init));
      return;
    }
    if (syntax_node* init = n->declaration.init) {
      if (init->kind == TK_ASSIGN) {
        walk(init->assign.value, true);
        bool outer = in_target_;
        in_target_ = true;
        walk(init->assign.target, false);
        in_target_ = outer;
        syntax_node target{};
        target.kind = NK_STATE;
        target.name.symbol = copy;
        target.name.high_bit = target.name.low_bit = -1;
        store(init->assign.value, &target);
      }
    }
    node_release(copy->object.init);
    copy->object.init = n->declaration.init && n->declaration.init->kind == TK_ASSIGN
                            ? node_dup(n->declaration.init->assign.value) : nullptr;
  }

  // A type whose range reads the parameters of the body being inlined
  // becomes the concrete type of this call.
  void concrete_type(vhdl_symbol*& type, const source_position* at) {
    if (st().busy.empty() || !type) return;
    if (vhdl_symbol* mapped = inline_mapping(type)) {
      type = mapped;
    } else if (vhdl_symbol* concrete = concrete_array(type, at)) {
      st().mapping[type] = concrete;
      type = concrete;
      declare_index(concrete, at);
    }
  }

  // The index subtype of a type made concrete here is declared before the
  // statement.
  void declare_index(vhdl_symbol* type, const source_position* at) {
    vhdl_symbol* index = type && type_is_array(type) ? type_index(type) : nullptr;
    if (!insertion_ || !index) return;
    syntax_node** before = insertion_;
    insert_declaration(index, nullptr, at, before);
    insertion_ = before;
  }

  // The literal a name of a constant or constant parameter stands for
  // (through others), as a new node; nil for any other.
  static syntax_node* literal_of(const syntax_node* n) {
    const syntax_node* known = n->kind == NK_STATE && !n->bits && n->name.low_bit < 0 ? n : nullptr;
    for (int depth = 0; known && known->kind == NK_STATE && depth < 64; ++depth) {
      const vhdl_symbol* s = known->name.symbol;
      // An array's value is no stand-in for the array ('length of it).
      bool constant = s && (s->kind == SK_CONSTANT_PARAMETER || s->kind == SK_CONSTANT) && !known->bits &&
                      s->object.type && type_is_scalar(s->object.type);
      known = constant ? s->object.init : nullptr;
    }
    return known && known != n && is_simple_constant(known) ? node_dup_one(known) : nullptr;
  }

  // Names of constants and constant parameters whose values are literals
  // read those values: the range of a local array is known before the
  // statement pass gives the copies their values.
  static void with_parameter_values(syntax_node*& slot) {
    for (syntax_node** link = &slot; *link; link = &(*link)->next) {
      syntax_node* n = *link;
      if (syntax_node* value = literal_of(n)) {
        value->next = n->next;
        n->next = nullptr;
        node_release(n);
        *link = value;
        continue;
      }
      if (const node_layout* layout = node_layout_of(n->kind))
        for (int w = 0; w < NODE_KIND_WORDS; ++w)
          if (layout->words[w] == word_role::child) {
            syntax_node** child = reinterpret_cast<syntax_node**>(&n->raw[w]);
            with_parameter_values(*child);
          }
    }
  }

  vhdl_symbol* concrete_array(vhdl_symbol* type, const source_position* at) {
    if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_array(type)) return nullptr;
    vhdl_symbol* index = type_index(type);
    if (!index || !index->scalar.range_expr) return nullptr;
    syntax_node* range = node_dup(index->scalar.range_expr);
    syntax_node* value = nullptr;
    try {
      expressions(range);
      with_parameter_values(range);
      value = main_eval(range, 0);
    } catch (...) {
      node_release(range);
      throw;
    }
    node_release(range);
    bool known = value && value->kind == NK_RANGE && is_simple_constant(value->range.left) &&
                 is_simple_constant(value->range.right);
    int32_t left = known ? value->range.left->constant.value : 0;
    int32_t right = known ? value->range.right->constant.value : 0;
    int32_t direction = known ? value->range.direction : 0;
    node_release(value);
    if (!known) return nullptr;
    return fitted_array(type, left, direction, right, at);
  }

  void name(syntax_node* n) {
    vhdl_symbol* s = n->name.symbol;
    if (!s || !is_object_kind(s->kind)) return;
    if (vhdl_symbol* copy = inline_mapping(s)) {
      n->name.symbol = copy;
      return;
    }
    bool cond = s->name && std::string(s->name).rfind("$$COND", 0) == 0;
    if (!cond && s->kind != SK_LOOP_PARAMETER && is_local_object(s)) {
      msg_error_s(0, 533, s->name, n);
      msg_internal_error("double inline ", n);
    }
    // Process variables that an inlined call reads keep their value apart.
    int16_t& flavour = s->object.mode_flavour;
    if (in_target_ && (flavour == 2099 || flavour == 2097)) {
      if (flavour == 2097) s->object.version_offset = 0;
      flavour = 0;
    } else if (!in_target_ && flavour == 2099 && !st().busy.empty()) {
      flavour = 2097;
    }
  }

  // The expression at slot, with what hangs below it.
  void expression(syntax_node*& slot) {
    syntax_node* n = slot;
    if (!n) return;
    if (n->bits) expression(n->bits);
    switch (n->kind) {
      case NK_STATE: name(n); wrap(slot); return;
      case NK_REVERSE: walk(n->reverse.operand, false); return;
      case NK_ARRAY_INDEX: case NK_1045:
        // The prefix is indexed in index order; the bounds are scalars.
        walk(n->index.prefix, false);
        if (const node_layout* layout = node_layout_of(n->kind))
          for (int w = 1; w < NODE_KIND_WORDS; ++w)
            if (layout->words[w] == word_role::child)
              for (syntax_node** a = reinterpret_cast<syntax_node**>(&n->raw[w]); *a; a = &(*a)->next) walk(*a, true);
        if (n->index.right || (n->index.left && n->index.left->kind == NK_RANGE)) concrete_type(n->index.result_type, n);
        wrap(slot);
        return;
      case NK_SELECTED_NAME:
        walk(n->op.left, false);
        wrap(slot);
        return;
      case NK_UNDEFINED: msg_error_s(0, 203, n->text.text, n); return;
      case NK_ALIAS: msg_internal_error("Alias not processed", n);
      case SK_TYPE:
        if (vhdl_symbol* concrete = inline_mapping(n->type_mark.type)) n->type_mark.type = concrete;
        return;
      case NK_CONSTANT: wrap(slot); return;
      case NK_OTHERS: case NK_EMPTY_VALUE: case NK_OPEN: case NK_TRISTATE:
      case NK_UNAFFECTED: case NK_ALL: case NK_STRING_NODE:
        return;
      case NK_FCALL:
        slot = expanded_call(n);
        if (slot->kind != NK_FCALL) wrap(slot);
        return;
      case NK_AGGREGATE:
        concrete_type(n->unary.w7.symbol, n);
        if (syntax_node* chain = concatenation_of(n)) {
          chain->next = n->next;
          n->next = nullptr;
          slot = chain;
          vhdl_symbol* type = type_symbol(n);
          node_release(n);
          expression(slot);
          // The chain runs left to right; a lone value of an ascending
          // array is read in index order.
          if (&slot == bare_ && ascending_type(type)) slot = reversed(slot, type);
          return;
        }
        for (syntax_node** a = &n->unary.operand; *a; a = &(*a)->next) expression(*a);
        wrap(slot);
        return;
      case NK_ATTRIBUTE: {
        walk(n->attribute.prefix, false);
        bool image = is_attribute(n, ATTR_IMAGE);
        for (syntax_node** a = &n->attribute.argument; *a; a = &(*a)->next) walk(*a, reverse_ && !image);
        // A bound of an object this call gave a concrete range is known
        // now: the ranges of the body's locals and static calls read it.
        if (concrete_bound(n)) {
          slot = fold_attribute(n);
        } else if (syntax_node* text = anonymous_text(n)) {
          slot = text;
          wrap(slot);
        }
        return;
      }
      case NK_1081:
        for (syntax_node** w : {&n->w1081.w5, &n->w1081.w6, &n->w1081.w7, &n->w1081.w8, &n->w1081.w9})
          for (syntax_node** a = w; *a; a = &(*a)->next) expression(*a);
        return;
      default: break;
    }
    if (is_statement_kind(n->kind) || is_design_kind(n->kind)) msg_internal_error("expand: Unexpected node\\n", n);
    const node_layout* layout = node_layout_of(n->kind);
    if (!layout) msg_internal_error("expand: Unexpected node\\n", n);
    for (int w = 0; w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child)
        for (syntax_node** a = reinterpret_cast<syntax_node**>(&n->raw[w]); *a; a = &(*a)->next) expression(*a);
    // An operator whose result type is an unconstrained array (a formal's)
    // takes the concrete type of its operand.
    if (is_unary_operator_kind(n->kind) || n->kind == NK_COMBINATIONAL) fit(n->unary.w7.symbol, n->unary.operand);
    else if (is_logical_kind(n->kind) || is_shift_kind(n->kind)) fit(n->op.resolved, n->op.left);
    else if (n->kind == NK_CONVERSION) converted_type(n);
    else if (n->kind == TK_AMPERSAND) concatenated_type(n);
  }

  // A text attribute of open length whose value is known now as the name
  // of a constant holding it, typed string(1 to its length) with the
  // length a constant too, both declared before the statement; so the
  // value has a length where it is joined or returned. Nil otherwise.
  syntax_node* anonymous_text(syntax_node* n) {
    bool text = is_attribute(n, ATTR_IMAGE) || is_attribute(n, ATTR_PATH_NAME) ||
                is_attribute(n, ATTR_INSTANCE_NAME) || is_attribute(n, ATTR_SIMPLE_NAME);
    vhdl_symbol* type = n->attribute.w8.symbol;
    vhdl_symbol* string = vhdl_state().string_type;
    if (!text || !insertion_ || !type || !string || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) ||
        !type_is_array(type) || !is_uncons(type))
      return nullptr;
    syntax_node* trial = node_dup_one(n);
    syntax_node* value = nullptr;
    try {
      with_parameter_values(trial);
      // A name's texts are known from the name; an image from its value.
      bool known = true;
      for (const syntax_node* a = trial->attribute.argument; a; a = a->next) known = known && is_static_expr_quiet(a);
      if (known) value = main_eval(trial, 0);
    } catch (...) {
      node_release(trial);
      throw;
    }
    node_release(trial);
    bool constant = true;
    int32_t bits = value && value->kind == NK_CONSTANT ? chain_bits(value, &constant, 0, nullptr, nullptr) : 0;
    if (!constant || bits <= 0 || bits % 8 != 0) {
      node_release(value);
      return nullptr;  // not known before the statement pass, or empty
    }
    int32_t characters = bits / 8;
    vhdl_symbol* length = new_anonymous_constant();
    size_object(length, vhdl_state().integer_type);
    vhdl_symbol* holder = new_anonymous_constant();
    vhdl_symbol* holder_type = fitted_array(string, 1, KW_TO, characters, n);
    size_object(holder, holder_type);
    syntax_node** at = insertion_;
    insert_declaration(length, typed_constant(characters, vhdl_state().integer_type, n), n, at);
    // Held in index order, as every ascending object is.
    insert_declaration(holder, reversed(value, holder_type), n, at);
    insertion_ = at;
    syntax_node* name = build_name(holder);
    name->next = n->next;
    n->next = nullptr;
    node_release(n);
    return name;
  }

  // A local constant whose value the call's ranges decide ("n :=
  // max(l'length, r'length)") as a literal, so that the ranges of the
  // locals after it are known; nil for any other value.
  static syntax_node* static_local_value(const syntax_node* given) {
    if (given->next || is_simple_constant(given)) return nullptr;
    if (syntax_node* literal = literal_of(given)) return literal;
    syntax_node* trial = node_dup_one(given);
    syntax_node* value = nullptr;
    try {
      mapped_bounds(trial);
      if (is_static_expr_quiet(trial)) value = main_eval(trial, 0);
    } catch (...) {
      node_release(trial);
      throw;
    }
    node_release(trial);
    if (value && is_simple_constant(value)) return value;
    node_release(value);
    return nullptr;
  }

  // The bounds of the parameters' copies with concrete ranges as literals.
  static void mapped_bounds(syntax_node*& slot) {
    for (syntax_node** link = &slot; *link; link = &(*link)->next) {
      syntax_node* n = *link;
      if (n->kind == NK_ATTRIBUTE && n->attribute.prefix && n->attribute.prefix->kind == NK_STATE)
        if (vhdl_symbol* copy = inline_mapping(n->attribute.prefix->name.symbol)) {
          n->attribute.prefix->name.symbol = copy;
          if (concrete_bound(n)) {
            *link = fold_attribute(n);
            continue;
          }
        }
      if (const node_layout* layout = node_layout_of(n->kind))
        for (int w = 0; w < NODE_KIND_WORDS; ++w)
          if (layout->words[w] == word_role::child) mapped_bounds(*reinterpret_cast<syntax_node**>(&n->raw[w]));
    }
  }

  static bool concrete_bound(const syntax_node* n) {
    const syntax_node* designator = n->attribute.attribute;
    const syntax_node* prefix = n->attribute.prefix;
    vhdl_kind code = designator && designator->kind == NK_STATE && designator->name.symbol
                         ? designator->name.symbol->kind : 0;
    bool bound = code == ATTR_LEFT || code == ATTR_RIGHT || code == ATTR_LOW || code == ATTR_HIGH ||
                 code == ATTR_LENGTH;
    if (!bound || st().busy.empty() || !prefix || prefix->kind != NK_STATE || prefix->bits) return false;
    if (n->attribute.argument && !is_simple_constant(n->attribute.argument)) return false;
    const vhdl_symbol* s = prefix->name.symbol;
    if (!s || !is_object_kind(s->kind)) return false;
    const vhdl_symbol* t = s->object.type;
    return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && type_is_array(t) && !open_array(t);
  }

  static bool open_array(const vhdl_symbol* t) {
    if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE) || !type_is_array(t)) return false;
    const vhdl_symbol* index = t->array.index;
    return is_uncons(t) || (index && index->scalar.range_expr);
  }

  // A concatenation of an open array type (a formal's, or one whose range
  // reads the parameters) takes the range of its concrete operands; outside
  // a body only two arrays are joined (an actual of texts).
  void concatenated_type(syntax_node* n) {
    bool outside = st().busy.empty();
    if (!open_array(n->op.resolved) || (outside && !is_uncons(n->op.resolved))) return;
    vhdl_symbol* left = n->op.left ? literal_type(n->op.left) : nullptr;
    vhdl_symbol* right = n->op.right ? literal_type(n->op.right) : nullptr;
    if (open_array(left) || open_array(right) || !left || !right) return;
    if (outside && (!type_is_array(left) || !type_is_array(right))) return;
    scope_push_table(temporaries());
    type_list* joined = nullptr;
    try {
      joined = concat_type(left, right, n);
    } catch (...) {
      scope_pop();
      throw;
    }
    scope_pop();
    if (joined && joined->symbol && !open_array(joined->symbol) && type_is_array(joined->symbol)) {
      n->op.resolved = joined->symbol;
      declare_index(joined->symbol, n);
    }
    type_list_free(joined);
  }

  // An operand's type; a literal of an open array type (a string
  // literal) has its own length.
  static vhdl_symbol* literal_type(const syntax_node* operand) {
    vhdl_symbol* t = type_symbol(operand);
    if (operand->kind == NK_AGGREGATE && open_array(t) && is_uncons(t))
      if (vhdl_symbol* own = static_array_subtype(operand, t)) return own;
    return t;
  }

  // A conversion to an unconstrained array type runs over its operand's
  // index range.
  static void converted_type(syntax_node* n) {
    const syntax_node* mark = n->op.left;
    vhdl_symbol* to = n->op.resolved ? n->op.resolved : mark && mark->kind == SK_TYPE ? mark->type_mark.type : nullptr;
    if (!to || (to->kind != SK_TYPE && to->kind != SK_SUBTYPE) || !type_is_array(to) || !is_uncons(to)) return;
    vhdl_symbol* from = n->op.right ? type_symbol(n->op.right) : nullptr;
    if (!from || (from->kind != SK_TYPE && from->kind != SK_SUBTYPE) || !type_is_array(from) || is_uncons(from))
      return;
    vhdl_symbol* index = type_index(from);
    n->op.resolved = fitted_array(to, type_left(index), type_direction(index), type_right(index), n);
  }

  static void fit(vhdl_symbol*& type, const syntax_node* operand) {
    if (vhdl_symbol* mapped = type ? inline_mapping(type) : nullptr) {
      type = mapped;  // a local array type of this call
      return;
    }
    if (!type || !operand || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_array(type) ||
        !is_uncons(type))
      return;
    vhdl_symbol* given = type_symbol(operand);
    if (given && (given->kind == SK_TYPE || given->kind == SK_SUBTYPE) && type_is_array(given) && !is_uncons(given))
      type = given;
  }

  // An aggregate that concatenable accepts as the concatenation of its
  // elements from its left index to its right one (nil for any other).
  static syntax_node* concatenation_of(syntax_node* n) {
    int32_t left = 0, right = 0;
    if (!concatenable(n, &left, &right)) return nullptr;
    vhdl_symbol* type = type_symbol(n);
    std::vector<const syntax_node*> by_position;  // left to right
    if (!(n->unary.operand->kind == TK_ARROW && n->unary.operand->op.left)) {
      for (const syntax_node* a = n->unary.operand; a; a = a->next)
        by_position.push_back(a->kind == TK_ARROW ? a->op.right : a);
    } else {
      int64_t count = int64_t(std::abs(int64_t(right) - left)) + 1;
      if (count > 65536) return nullptr;
      int32_t step = left <= right ? 1 : -1;
      std::vector<const syntax_node*> chosen(std::size_t(count), nullptr);
      const syntax_node* others = nullptr;
      auto put = [&](int64_t i, const syntax_node* value) {
        int64_t at = (i - left) * step;
        if (at >= 0 && at < count) chosen[std::size_t(at)] = value;
      };
      for (const syntax_node* a = n->unary.operand; a; a = a->next)
        for (const syntax_node* c = a->op.left; c; c = c->next) {
          if (c->kind == NK_OTHERS) {
            others = a->op.right;
          } else if (c->kind == NK_RANGE) {
            int64_t lo = std::min(c->range.left->constant.value, c->range.right->constant.value);
            int64_t hi = std::max(c->range.left->constant.value, c->range.right->constant.value);
            for (int64_t k = lo; k <= hi; ++k) put(k, a->op.right);
          } else {
            put(c->constant.value, a->op.right);
          }
        }
      for (const syntax_node*& e : chosen) {
        if (!e) e = others;
        if (!e) return nullptr;  // a missing element is analysis's report
      }
      by_position = chosen;
    }
    syntax_node* chain = nullptr;
    for (const syntax_node* value : by_position) {
      syntax_node* e = node_dup_one(value);
      if (!chain) {
        chain = e;
      } else {
        syntax_node* join = node_new_at(TK_AMPERSAND, e);
        join->op.left = chain;
        join->op.right = e;
        chain = join;
      }
    }
    if (chain && chain->kind == TK_AMPERSAND) chain->op.resolved = type;
    return chain;
  }

  void arguments(syntax_node* n) {
    // A static value may be asked for before the call was resolved among
    // its overloads (the first homograph is not necessarily the one); the
    // actuals are resolved as written, before they change.
    if (n->call.w9.value != 1 && n->call.candidates && n->call.candidates->next) {
      // Only the callee is taken: the actuals stay as they are.
      syntax_node* trial = node_dup_one(n);
      try {
        type_list_free(resolve_call(trial, nullptr, false));
      } catch (...) {
        node_release(trial);
        throw;
      }
      if (trial->call.w9.value == 1) n->call.callee = trial->call.callee;
      node_release(trial);
    }
    for (syntax_node** a = &n->call.arguments; *a; a = &(*a)->next)
      expression((*a)->kind == TK_ARROW ? (*a)->op.right : *a);  // a formal's name stays
  }

  // The call with its actuals expanded, or what stands for it (linked in
  // its place; the call is freed).
  syntax_node* expanded_call(syntax_node* n) {
    arguments(n);
    syntax_node* replacement = call(n);
    if (replacement == n) return n;
    replacement->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    return replacement;
  }

  syntax_node* call(syntax_node* n) {
    syntax_node** none = nullptr;
    return inline_call(n, insertion_ ? insertion_ : none, false);
  }
};

// ---- Calls -------------------------------------------------------------------------

// The actuals in the formals' order: positional ones first, then named
// ones by their formal, defaults for the rest (nil for none).
std::vector<syntax_node*> actuals_in_order(const syntax_node* call, const std::vector<vhdl_symbol*>& formals) {
  std::vector<syntax_node*> actuals(formals.size(), nullptr);
  std::size_t position = 0;
  for (const syntax_node* a = call->call.arguments; a; a = a->next) {
    const syntax_node* actual = a;
    std::size_t slot = position++;
    if (a->kind == TK_ARROW) {
      actual = a->op.right;
      // Without a formal (a parenthesised operand of an operator) the
      // association is positional.
      const syntax_node* formal = a->op.left;
      const char* named = formal && formal->kind == NK_STATE && formal->name.symbol ? formal->name.symbol->name
                          : formal && formal->kind == NK_UNDEFINED ? formal->text.text : nullptr;
      if (formal) slot = formals.size();
      for (std::size_t i = 0; i < formals.size(); ++i)
        if (named && formals[i]->name && vhdl_name_compare(formals[i]->name, named) == 0) slot = i;
    }
    if (slot >= formals.size())
      msg_internal_error("Subprogram overload : call argument count mismatch", call);
    if (actual && actual->kind != NK_OPEN) actuals[slot] = node_dup_one(actual);
  }
  return actuals;
}

bool is_name_target(const syntax_node* n) {
  while (n && n->kind == NK_REVERSE) n = n->reverse.operand;
  return n && (n->kind == NK_STATE || n->kind == NK_ARRAY_INDEX || n->kind == NK_1045 ||
               n->kind == NK_SELECTED_NAME);
}

// An enumeration literal (a name) taken as the literal of the same name
// among the type's own, when it is one of another type ('1' a character).
void fit_literal(syntax_node* e, vhdl_symbol* type) {
  if (!e || e->kind != NK_STATE || !type || !type_is_scalar(type)) return;
  vhdl_symbol* root = type_root(type);
  for (const type_list* c = e->name.literals; c; c = c->next)
    if (c->symbol && c->symbol->kind == SK_ENUM_LITERAL && type_root(c->symbol->object.type) == root) {
      e->name.symbol = c->symbol;
      return;
    }
  if (!e->name.symbol || e->name.symbol->kind != SK_ENUM_LITERAL) return;
  if (type_root(e->name.symbol->object.type) == root) return;
  const vhdl_symbol* owner = root;
  for (int i = 0; owner && i < 64 && !(owner->kind == SK_TYPE && owner->scalar.literals); ++i)
    owner = owner->scalar.base == owner ? nullptr : owner->scalar.base;
  for (const type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next)
    if (c->symbol && c->symbol->name && vhdl_name_compare(c->symbol->name, e->name.symbol->name) == 0) {
      e->name.symbol = c->symbol;
      return;
    }
}

// The positional literals of an aggregate of the array type name the
// literals of its element type (a string literal's characters otherwise).
void fit_literals(syntax_node* aggregate, vhdl_symbol* type) {
  vhdl_symbol* element = type_is_array(type) ? type_element(type) : nullptr;
  if (!element) return;
  for (syntax_node* a = aggregate->unary.operand; a; a = a->next)
    fit_literal(a->kind == TK_ARROW && !a->op.left ? a->op.right : a, element);
}

// The value of a static expression as one bit chain: the values of a
// positional aggregate's elements (a list) joined, the last element lowest.
syntax_node* static_bits(const syntax_node* expression) {
  syntax_node* work = node_dup_one(expression);
  vhdl_symbol* t = ascending_value(expression);
  syntax_node* list = nullptr;
  try {
    meta_character_bits(work);
    if (t) work = reversed(work, t);
    list = main_eval(work, 0);
  } catch (...) {
    node_release(work);
    throw;
  }
  node_release(work);
  return meta_joined_elements(list);
}

// The subtype of a static actual of unconstrained array type (a literal,
// an aggregate): its index from the index type's left bound, by its width.
vhdl_symbol* static_array_subtype(const syntax_node* actual, vhdl_symbol* type) {
  if (!is_static_expr_quiet(actual)) return nullptr;
  vhdl_symbol* element = type_element(type);
  int32_t element_bits = element ? width_type(element) : 1;
  syntax_node* value = static_bits(actual);
  int32_t bits = value ? chain_bits(value, nullptr, 0, nullptr, nullptr) : 0;
  node_release(value);
  int32_t elements = element_bits > 0 ? bits / element_bits : 0;
  if (elements <= 0) return nullptr;
  vhdl_symbol* index = type_index(type);
  int32_t left = index ? type_left(index) : 0;
  return fitted_array(type, left, KW_TO, left + elements - 1, actual);
}

// The elements of a join whose operands have known lengths (elements,
// constrained arrays, literals); -1 when one has none.
int64_t joined_elements(const syntax_node* x, const vhdl_symbol* element) {
  while (x && x->kind == TK_ARROW && !x->op.left) x = x->op.right;
  if (!x) return -1;
  if (x->kind == TK_AMPERSAND) {
    int64_t l = joined_elements(x->op.left, element), r = joined_elements(x->op.right, element);
    return l < 0 || r < 0 ? -1 : l + r;
  }
  vhdl_symbol* t = type_symbol(x);
  if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE)) return -1;
  if (!type_is_array(t)) return type_root(t) == type_root(const_cast<vhdl_symbol*>(element)) ? 1 : -1;
  if (is_uncons(t)) t = static_array_subtype(x, t);
  vhdl_symbol* index = t ? type_index(t) : nullptr;
  if (!index || !type_element(t) || type_root(type_element(t)) != type_root(const_cast<vhdl_symbol*>(element)))
    return -1;
  return std::max<int64_t>(int64_t(type_high(index)) - type_low(index) + 1, 0);
}

// The subtype of a join of an open array type given as an actual: its
// index from the index type's left bound, by the operands' lengths.
vhdl_symbol* joined_array_subtype(const syntax_node* actual, vhdl_symbol* type) {
  const syntax_node* x = actual;
  while (x && x->kind == TK_ARROW && !x->op.left) x = x->op.right;
  vhdl_symbol* element = type_element(type);
  if (!x || x->kind != TK_AMPERSAND || !element) return nullptr;
  int64_t elements = joined_elements(x, element);
  vhdl_symbol* index = type_index(type);
  int64_t left = index ? type_left(index) : 0;
  if (elements <= 0 || left + elements - 1 > INT32_MAX) return nullptr;
  return fitted_array(type, int32_t(left), KW_TO, int32_t(left + elements - 1), actual);
}

bool all_static(const std::vector<syntax_node*>& actuals) {
  for (const syntax_node* a : actuals)
    if (a && !is_static_expr_quiet(a)) return false;
  return true;
}

// The call as the predefined operator of its operator word.
syntax_node* predefined_operator(syntax_node* call, vhdl_symbol* sub, syntax_node**& insertion) {
  int16_t code = sub->subprogram.codes.high;
  vhdl_kind kind = vhdl_kind(code);
  bool widening = kind == TK_STAR || kind == TK_PLUS || kind == TK_MINUS;
  if (!widening && kind != TK_SLASH && kind != NK_MOD && kind != NK_REM)
    msg_internal_error("inline : thought it was a predef ", call);
  syntax_node* left = take(call->call.arguments);
  if (left && left->kind == TK_ARROW) {
    syntax_node* actual = take(left->op.right);
    actual->next = take(left->next);
    node_dispose(left);
    left = actual;
  }
  syntax_node* right = left ? take(left->next) : nullptr;
  syntax_node* n = node_new_at(kind, call);
  n->op.left = left;
  n->op.right = right;
  vhdl_symbol* type = left ? type_symbol(left) : nullptr;
  if (widening && type && type_is_array(type)) {
    vhdl_symbol* index = type_index(type);
    int32_t l = type_left(index), r = type_right(index);
    int64_t wide = kind == TK_STAR ? int64_t(l) * 2 + 1 : int64_t(l) + 1;
    if (l >= r) {
      // The package's own range, length downto 0: a concatenation's index
      // may end at the top of natural.
      int64_t length = int64_t(l) - r + 1;
      wide = kind == TK_STAR ? 2 * length - 1 : length;
      r = 0;
    }
    vhdl_symbol* result = make_constrained_array(int32_t(wide), KW_DOWNTO, r, call,
                                                 type_base(type) ? type_base(type) : type, type_element(type), nullptr);
    n->op.resolved = result;
    if (insertion) insert_declaration(type_index(result), nullptr, call, insertion);
  } else {
    n->op.resolved = type;
  }
  return n;
}

// The text of a string attribute value: a positional aggregate of
// characters or a chain of constants.
std::string attribute_text(const syntax_node* value) {
  if (!value) return "";
  if (value->kind == NK_AGGREGATE) {
    std::string text;
    for (const syntax_node* a = value->unary.operand; a; a = a->next) {
      const syntax_node* element = a->kind == TK_ARROW ? a->op.right : a;
      syntax_node* c = main_eval(const_cast<syntax_node*>(element), 0);
      if (c && c->kind == NK_CONSTANT) text += char(c->constant.value & 0xff);
      node_release(c);
    }
    return text;
  }
  syntax_node* c = main_eval(const_cast<syntax_node*>(value), 0);
  std::string text = c && c->kind == NK_CONSTANT ? constant_to_string(c) : "";
  node_release(c);
  return text;
}

// The implementation kind of a subprogram (0 none): 1 foreign, 3 an
// operator macro (a "macro" name beginning "_"), 4 a macro cell; a plain
// sub-circuit name (2) counts as none.
int32_t macro_kind(const vhdl_symbol* sub, std::string& name) {
  if (const attr_cell* c = st().predefined ? find_attribute(sub->attributes, "macro") : nullptr) {
    name = attribute_text(c->value);  // the stored packages' macros are operators
    return 3;
  }
  if (const attr_cell* c = find_attribute(sub->attributes, "foreign")) {
    name = attribute_text(c->value);
    return 1;
  }
  if (const attr_cell* c = find_attribute(sub->attributes, "macro")) {
    name = attribute_text(c->value);
    return !name.empty() && name[0] == '_' ? 3 : 0;
  }
  if (routine_has_attribute(sub, "macrocell")) {
    name = plain_symbol_name(sub->name);
    return 4;
  }
  return 0;
}

// Looks through reversal wrappers.
syntax_node* unwrapped(syntax_node* n) {
  while (n && n->kind == NK_REVERSE && n->reverse.operand) {
    syntax_node* inner = take(n->reverse.operand);
    inner->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    n = inner;
  }
  return n;
}

// One assignment per bit of the object: its local copy's bit and the value's.
void bit_assignments(vhdl_symbol* copy, syntax_node* value, node_list_appender& out, const source_position* at) {
  syntax_node* bits = value ? bitblast(value) : nullptr;
  for (int32_t b = copy->object.low_bit; b <= copy->object.high_bit; ++b) {
    syntax_node* bit = bits;
    if (bits) {
      bits = bits->bits;
      bit->bits = nullptr;
    }
    syntax_node* target = build_name(copy);
    target->name.low_bit = target->name.high_bit = b;
    syntax_node* a = build_assignment(target, bit);
    a->file_name = at->file_name;
    a->line = at->line;
    out.add(a);
  }
  node_release(bits);
}

// A bit chain whose bits read constant parameters' copies (the parameters
// of an enclosing inlined call) reads their actuals' bits instead: the
// copies are never assigned in the process.
syntax_node* through_constant_copies(syntax_node* value) {
  syntax_node* bits = value ? bitblast(value) : nullptr;
  for (int depth = 0; depth < 64; ++depth) {
    bool changed = false;
    syntax_node* chain = bits;
    bits = nullptr;
    syntax_node** tail = &bits;
    while (chain) {
      syntax_node* b = chain;
      chain = chain->bits;
      b->bits = nullptr;
      const vhdl_symbol* c = b->kind == NK_STATE ? b->name.symbol : nullptr;
      if (c && c->kind == SK_CONSTANT_PARAMETER && c->object.init && b->name.low_bit == b->name.high_bit &&
          b->name.low_bit >= c->object.low_bit) {
        syntax_node* actual = bitblast(main_eval(c->object.init, 0));
        syntax_node* pick = actual;
        for (int32_t k = c->object.low_bit; pick && k < b->name.low_bit; ++k) pick = pick->bits;
        if (pick) {
          syntax_node* rest = pick->bits;
          pick->bits = nullptr;
          syntax_node* one = node_dup_one(pick);
          pick->bits = rest;
          node_release(actual);
          node_dispose(b);
          b = one;
          changed = true;
        } else {
          node_release(actual);
        }
      }
      *tail = b;
      tail = &b->bits;
    }
    if (!changed) break;
  }
  return bits;
}

// The call as an operator instance (see infer_c.h): the inputs bit by bit
// (A, B, then the control of a multiplexer or add/sub, the rest in the
// third list; a ROM's second input is its table operand), the output
// formals' or the result's bits, and the parameter text of the other
// attributes.
syntax_node* macro_node(syntax_node* call, vhdl_symbol* sub, int32_t kind, const std::string& name,
                        syntax_node* code, vhdl_symbol* result) {
  syntax_node* n = node_new_at(NK_1081, call);
  n->w1081.w12.low = int16_t(kind);
  mem_release(n->w1081.w10);
  n->w1081.w10 = save_string(name.c_str());
  bool has_control = name.rfind("_MUX_", 0) == 0 || name.rfind("_ADS_", 0) == 0;
  bool rom = name.rfind("_ROM_", 0) == 0;
  node_list_appender outputs(n->w1081.w8);
  int32_t inputs = 0;
  for (syntax_node* d = code; d; d = d->next) {
    if (d->kind != NK_DECLARATION || !d->declaration.symbol) continue;
    vhdl_symbol* copy = d->declaration.symbol;
    int16_t mode = copy->object.mode_flavour;
    if (mode == MODE_OUT || mode == MODE_INOUT) bit_assignments(copy, nullptr, outputs, call);
    if (mode == MODE_OUT || !d->declaration.init) continue;
    syntax_node** list = inputs == 0 ? &n->w1081.w5
                         : inputs == 1 ? (rom ? &n->w1081.w7 : &n->w1081.w6)
                         : inputs == 2 && has_control ? &n->w1081.w9
                                                      : &n->w1081.w7;
    ++inputs;
    node_list_appender in(*list);
    // The inputs go lowest bit first in value order (the left element
    // highest), not in the order an ascending copy stores them.
    syntax_node* init = d->declaration.init->assign.value;
    if (init && init->kind == NK_REVERSE && init->reverse.operand && ascending_type(copy->object.type))
      init = init->reverse.operand;
    syntax_node* value = through_constant_copies(main_eval(init, 0));
    bit_assignments(copy, unwrapped(value), in, call);
  }
  for (syntax_node** list : {&n->w1081.w5, &n->w1081.w6, &n->w1081.w7, &n->w1081.w9})
    for (syntax_node* e = *list; e; e = e->next) op_set_used(e, OP_USED);
  if (result) bit_assignments(result, nullptr, outputs, call);
  syntax_node* typed = nullptr;
  node_list_appender attributes(typed);
  for (const attr_cell* c = sub->attributes; c; c = c->next) {
    if (!c->attribute || !c->attribute->name || vhdl_name_compare(c->attribute->name, "macro") == 0) continue;
    syntax_node* t = node_new_at(NK_TYPED_VALUE, call);
    t->typed_value.w5.symbol = c->attribute;
    t->typed_value.value = c->value ? main_eval(c->value, 0) : nullptr;
    attributes.add(t);
  }
  mem_release(n->w1081.w11);
  n->w1081.w11 = save_string(op_parameter_text(typed).c_str());
  node_release(typed);
  return n;
}

struct busy_mark {
  vhdl_symbol* sub;
  std::string prefix;
  explicit busy_mark(vhdl_symbol* s) : sub(s), prefix(st().prefix) {
    st().busy.push_back(s);
    st().prefix += plain_symbol_name(s->name) + "_" + std::to_string(++g_call_counter) + "/";
  }
  ~busy_mark() {
    inline_state& i = st();
    if (!i.busy.empty()) i.busy.pop_back();
    i.prefix = prefix;
  }
};

// Clears the mappings of the subprogram's own objects when its inlining ends.
struct mapping_scope {
  std::vector<const vhdl_symbol*> mapped;
  ~mapping_scope() {
    for (const vhdl_symbol* s : mapped) st().mapping.erase(s);
  }
};

}  // namespace

// ---- Interfaces ------------------------------------------------------------------

vhdl_symbol* inline_mapping(const vhdl_symbol* symbol) {
  if (!g_inline) return nullptr;
  auto m = g_inline->mapping.find(symbol);
  return m == g_inline->mapping.end() ? nullptr : m->second;
}

vhdl_symbol* map_local(vhdl_symbol* s, const source_position* at) {
  std::string name = st().prefix + (s->name ? s->name : "");
  for (char& c : name)
    if (c == ' ') c = '?';
  vhdl_symbol* copy = symtab_lookup(temporaries(), name.c_str(), true);
  if (copy->kind != SK_NEW) {
    if (s->object.mode_flavour != FLAVOUR_FUNCTION_RESULT || !is_object_kind(copy->kind))
      msg_internal_error("expected unique name in map_local", at);
    st().mapping[s] = copy;
    st().copies.push_back(copy);
    return copy;
  }
  copy->kind = s->kind == SK_SIGNAL_PARAMETER ? SK_VARIABLE : s->kind;
  copy->object = s->object;
  copy->object.init = node_dup(s->object.init);
  copy->object.bit_states = nullptr;
  copy->object.critical = 0;
  if (copy->kind != SK_SIGNAL && (s->kind == SK_CONSTANT || s->kind == SK_CONSTANT_PARAMETER || s->kind == SK_GENERIC))
    copy->object.storage = SK_CONSTANT;
  vhdl_symbol* type = copy->object.type;
  if (type && (type->kind == SK_TYPE || type->kind == SK_SUBTYPE) && !is_uncons(type)) size_object(copy, type);
  if (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER) {
    if (const attr_cell* c = find_attribute(s->attributes, "critical"); c && bool_attribute_value(c->value))
      copy->object.critical = 1;
    copy->attributes = copy_synthesis_attributes(s->attributes, s->kind);
  }
  st().mapping[s] = copy;
  st().copies.push_back(copy);
  return copy;
}

vhdl_symbol* map_non_static_type(vhdl_symbol* type, const source_position* at, bool* saved) {
  if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE))
    msg_internal_error("map_non_static_type not a type", at);
  if (!type_is_array(type)) return type;
  vhdl_symbol* element = type_element(type);
  if (element && type_is_array(element) && is_uncons(element)) element = map_non_static_type(element, at, saved);
  vhdl_symbol* index = type_index(type);
  syntax_node* range = nullptr;
  if (index && type_range_saved(index)) {
    range = node_dup(type_range_saved(index));
    if (saved) *saved = true;
  } else if (index && type_range_expr(index)) {
    range = node_dup(type_range_expr(index));
  }
  scope_push_table(temporaries());
  vhdl_symbol* result = nullptr;
  try {
    result = make_constrained_array(index ? type_left(index) : 0, index ? type_direction(index) : KW_DOWNTO,
                                    index ? type_right(index) : 0, at, type_base(type) ? type_base(type) : type,
                                    element, range);
  } catch (...) {
    scope_pop();
    throw;
  }
  scope_pop();
  return result;
}

attr_cell* copy_synthesis_attributes(const attr_cell* list, vhdl_kind kind) {
  attr_cell* head = nullptr;
  attr_cell** tail = &head;
  for (const attr_cell* c = list; c; c = c->next) {
    if (!c->attribute || !c->attribute->name) continue;
    if (!elab_attribute_is_output(c->attribute->name, kind == SK_ENTITY)) continue;
    syntax_node* value = c->value ? main_eval(c->value, 0) : nullptr;
    vhdl_symbol* type = c->attribute->user_attribute.type;
    if (value && type && type_is_array(type) && type != vhdl_state().string_type &&
        (!type_base(type) || type_base(type) != vhdl_state().string_type))
      value = reverse_bits(bitblast(value));
    auto* cell = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
    cell->attribute = c->attribute;
    cell->value = value;
    *tail = cell;
    tail = &cell->next;
  }
  return head;
}

bool is_uncons(const vhdl_symbol* type) {
  if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE)) msg_internal_error("is_uncons not a type", nullptr);
  switch (type->scalar.type_class) {
    case TC_RECORD: {
      for (vhdl_symbol* e : record_elements_in_order(const_cast<vhdl_symbol*>(type)))
        if (e->object.type && is_uncons(e->object.type)) return true;
      return false;
    }
    case TC_ARRAY: {
      if (is_unconstrained_array(type)) return true;
      const vhdl_symbol* index = type->array.index;
      const vhdl_symbol* element = type->array.element;
      return (index && is_uncons(index)) || (element && is_uncons(element));
    }
    case TC_ENUMERATED: case TC_INTEGER: case TC_PHYSICAL: case TC_FLOATING:
      return type->scalar.direction.high != 0;
    default: return true;
  }
}

bool routine_has_attribute(const vhdl_symbol* routine, const char* name) {
  const attr_cell* c = routine ? find_attribute(routine->attributes, name) : nullptr;
  return c && bool_attribute_value(c->value);
}

void insert_declaration(vhdl_symbol* symbol, syntax_node* value, const source_position* at, syntax_node**& insertion) {
  syntax_node* d = node_create(NK_DECLARATION, at ? at->file_name : nullptr, at ? at->line : 0);
  d->declaration.symbol = symbol;
  if (value || is_object_kind(symbol->kind)) d->declaration.init = build_assignment(build_name(symbol), value);
  if (insertion) insert_before(d, insertion);
  else node_dispose(d);
}

vhdl_symbol* new_anonymous_constant() {
  std::string name = "$$ANON" + std::to_string(++g_anonymous_counter);
  vhdl_symbol* s = symtab_lookup(temporaries(), name.c_str(), true);
  s->kind = SK_CONSTANT;
  return s;
}

bool is_attribute(const syntax_node* node, vhdl_kind code) {
  if (!node || node->kind != NK_ATTRIBUTE) return false;
  const syntax_node* d = node->attribute.attribute;
  return d && d->kind == NK_STATE && d->name.symbol && d->name.symbol->kind == code;
}

syntax_node* inline_call(syntax_node* call, syntax_node**& insertion, bool evaluate) {
  vhdl_symbol* sub = call->call.callee;
  if (!sub || sub->kind != SK_SUBPROGRAM) msg_internal_error("No routine defined", call);
  if (sub->subprogram.codes.high >= 2) return predefined_operator(call, sub, insertion);
  if (routine_has_attribute(sub, "vennick_std_match")) {
    syntax_node* match = node_new_at(NK_STD_MATCH, call);
    syntax_node* left = take(call->call.arguments);
    match->op.right = left ? take(left->next) : nullptr;
    match->op.left = left;
    match->op.resolved = vhdl_state().boolean_type;
    return match;
  }
  inline_state& i = st();
  for (vhdl_symbol* b : i.busy)
    if (b == sub) {
      // The inner call stays; a recursion without end is never unrolled.
      msg_error_s(0, 511, plain_symbol_name(sub->name).c_str(), call);
      return call;
    }
  if (!sub->subprogram.body) msg_internal_error("Routine has no statements body", call);
  bool function = sub->subprogram.flags.low != 0;
  if (function && !node_any(sub->subprogram.body, [](const syntax_node* n) { return n->kind == NK_RETURN; }))
    msg_error_s(0, 442, plain_symbol_name(sub->name).c_str(), call);

  std::vector<vhdl_symbol*> formals;
  for (syntax_node* d = sub->subprogram.parameters; d; d = d->next)
    if (d->kind == NK_DECLARATION && d->declaration.symbol) formals.push_back(d->declaration.symbol);
  std::vector<syntax_node*> actuals = actuals_in_order(call, formals);
  auto release_actuals = [&actuals] {
    for (syntax_node*& a : actuals) node_release(take(a));
  };
  for (std::size_t k = 0; k < actuals.size(); ++k) {
    // An aggregate of literals (a string literal) takes the formal's
    // element type, so each literal is the formal's own.
    syntax_node* a = actuals[k];
    vhdl_symbol* t = a ? type_symbol(a) : nullptr;
    vhdl_symbol* formal_type = formals[k]->object.type;
    if (a && formal_type && a->kind == NK_AGGREGATE && !t) fit_literals(a, formal_type);
    if (a && formal_type && (formal_type->kind == SK_TYPE || formal_type->kind == SK_SUBTYPE)) fit_literal(a, formal_type);
    const syntax_node* mark = a && a->kind == NK_QUALIFIED ? a->op.left : nullptr;
    vhdl_symbol* qualified = !mark ? nullptr
                             : mark->kind == SK_TYPE ? mark->type_mark.type
                             : mark->kind == NK_STATE ? mark->name.symbol : nullptr;
    syntax_node* operand = mark ? a->op.right : nullptr;
    if (operand && operand->kind == TK_ARROW && !operand->op.left) operand = operand->op.right;
    if (qualified && (qualified->kind == SK_TYPE || qualified->kind == SK_SUBTYPE) && operand &&
        operand->kind == NK_AGGREGATE)
      fit_literals(operand, qualified);
  }
  std::string macro_name;
  int32_t macro = macro_kind(sub, macro_name);
  bool static_call = i.static_mode && function && !macro && all_static(actuals);
  bool to_numeric = routine_has_attribute(sub, "array_to_numeric");
  bool to_array = routine_has_attribute(sub, "numeric_to_array");
  if ((to_numeric || (to_array && actuals.size() == 2)) && !actuals.empty() && actuals[0]) {
    // A conversion between an array and its number keeps the bits (the
    // leftmost element the highest).
    syntax_node* operand = take(actuals[0]);
    vhdl_symbol* operand_type = type_symbol(operand);
    if (to_numeric && is_static_expr_quiet(operand)) {
      syntax_node* bits = static_bits(operand);
      node_release(operand);
      operand = bits;
    }
    vhdl_symbol* numeric = sub->subprogram.result_type;
    if (to_numeric && numeric && (numeric->kind == SK_TYPE || numeric->kind == SK_SUBTYPE) && width_twos_comp(numeric)) {
      // A number that may be negative reads the array as two's complement:
      // the integer gets copies of its leftmost bit above it.
      syntax_node* extend = node_new_at(NK_SXT, call);
      extend->op.left = operand;
      extend->op.right = int_constant(32, call);
      extend->op.resolved = numeric;
      operand = extend;
    }
    vhdl_symbol* result_type = sub->subprogram.result_type;
    if (to_array) {
      // A static width gives the array its range (width - 1 downto 0), so
      // a call that takes the value as an actual knows its length.
      if (result_type && type_is_array(result_type) && is_uncons(result_type))
        if (syntax_node* width = is_static_expr_quiet(actuals[1]) ? main_eval(actuals[1], 0) : nullptr) {
          if (is_simple_constant(width) && width->constant.value > 0)
            result_type = fitted_array(result_type, width->constant.value - 1, KW_DOWNTO, 0, call);
          node_release(width);
        }
      syntax_node* extend = node_new_at(operand_type && width_twos_comp(operand_type) ? NK_SXT : NK_ZXT, call);
      extend->op.left = operand;
      extend->op.right = take(actuals[1]);
      operand = extend;
    }
    syntax_node* conversion = node_new_at(NK_CONVERSION, call);
    syntax_node* mark = node_new_at(SK_TYPE, call);
    mark->type_mark.type = result_type;
    conversion->op.left = mark;
    conversion->op.right = operand;
    if (to_array) conversion->op.resolved = result_type;
    if (to_numeric) conversion->op.resolved = numeric;  // the number, not the array
    release_actuals();
    return conversion;
  }
  if (!static_call && !insertion && !macro) {
    release_actuals();
    return call;  // no place for the code: the call stays
  }
  std::vector<vhdl_symbol*> actual_types;
  for (std::size_t k = 0; k < actuals.size(); ++k) {
    syntax_node* a = actuals[k];
    vhdl_symbol* t = a ? type_symbol(a) : nullptr;
    vhdl_symbol* formal_type = formals[k]->object.type;
    bool open_formal = formal_type && type_is_array(formal_type) && is_unconstrained_array(formal_type);
    bool open_actual = t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && type_is_array(t) && is_unconstrained_array(t);
    if (a && open_formal && (!t || open_actual)) {
      vhdl_symbol* open = open_actual ? t : formal_type;
      t = static_array_subtype(a, open);
      if (!t) t = joined_array_subtype(a, open);
      if (!t) {
        release_actuals();
        msg_error(0, 440, call);
      }
    }
    actual_types.push_back(t);
  }

  std::size_t first_copy = i.copies.size();
  busy_mark busy(sub);
  mapping_scope mapped;
  syntax_node* code = nullptr;
  syntax_node* outs = nullptr;
  try {
    node_list_appender add(code);
    node_list_appender add_out(outs);
    std::size_t k = 0;
    for (syntax_node* d = sub->subprogram.parameters; d; d = d->next) {
      if (d->kind != NK_DECLARATION || !d->declaration.symbol) continue;
      vhdl_symbol* formal = d->declaration.symbol;
      syntax_node* actual = take(actuals[k++]);
      syntax_node* decl = node_dup_one(d);
      int16_t mode = formal->object.mode_flavour;
      vhdl_symbol* type = formal->object.type;
      vhdl_symbol* actual_type = actual_types[k - 1];
      vhdl_symbol* saved_type = formal->object.type;
      if (type && type_is_array(type) && is_uncons(type) && actual_type) formal->object.type = actual_type;
      if (mode != MODE_OUT && actual) {
        if (!decl->declaration.init) decl->declaration.init = build_assignment(build_name(formal), nullptr);
        node_release(decl->declaration.init->assign.value);
        decl->declaration.init->assign.value =
            formal->object.type && type_is_array(formal->object.type) && is_static_expr_quiet(actual)
                ? static_bits(actual)
                : node_dup(actual);
      }
      vhdl_symbol* before = inline_mapping(formal);
      try {
        expander e(macro != 0);
        e.statements(decl);
      } catch (...) {
        formal->object.type = saved_type;
        node_release(actual);
        throw;
      }
      formal->object.type = saved_type;
      if (inline_mapping(formal) != before) mapped.mapped.push_back(formal);
      add.add(decl);
      if (mode == MODE_OUT || mode == MODE_INOUT) {
        if (!actual || !is_name_target(actual)) {
          node_release(actual);
          msg_error_s(0, 441, formal->name, call);
        }
        // The copy is read and the actual written in value order (the
        // left element highest); ascending objects hold theirs reversed.
        syntax_node* target = unwrapped(actual);
        vhdl_symbol* copy = inline_mapping(formal);
        vhdl_symbol* read = ascending_type(copy->object.type) ? copy->object.type : nullptr;
        vhdl_symbol* written = ascending_target(target);
        syntax_node* value = build_name(copy);
        if (read && !written) value = reversed(value, read);
        if (written && !read) value = reversed(value, written);
        syntax_node* back = build_assignment(target, value);
        back->file_name = call->file_name;
        back->line = call->line;
        add_out.add(back);
      } else {
        node_release(actual);
      }
    }
    if (k < actuals.size())
      for (; k < actuals.size(); ++k)
        if (actuals[k]) msg_internal_error("Subprogram overload : call argument count mismatch", call);
    // Under static evaluation the parameters' copies know their values
    // before the body's declarations are sized.
    if (static_call) {
      meta_scope scope(false);
      node_release(meta(node_dup(code)));
    }
    // The body: every object it declares gets its copy as the walk meets it.
    syntax_node* body = node_dup(sub->subprogram.body);
    std::vector<const vhdl_symbol*> before;
    for (auto& m : st().mapping) before.push_back(m.first);
    add.add(body);
    expander e(macro != 0);
    e.statements(body);
    for (auto& m : st().mapping)
      if (std::find(before.begin(), before.end(), m.first) == before.end()) mapped.mapped.push_back(m.first);
    if (!macro) code = node_list_append(code, take(outs));
  } catch (...) {
    release_actuals();
    node_release(code);
    node_release(outs);
    throw;
  }

  vhdl_symbol* result = nullptr;
  if (function) {
    const syntax_node* rd = sub->subprogram.result_decl;
    if (rd && rd->kind == NK_DECLARATION) result = inline_mapping(rd->declaration.symbol);
    if (!result) {
      node_release(code);
      msg_error_s(0, 442, plain_symbol_name(sub->name).c_str(), call);
      return call;
    }
  }
  if (macro) {
    syntax_node* node = nullptr;
    try {
      node = macro_node(call, sub, macro, macro_name, code, result);
    } catch (...) {
      node_release(code);
      node_release(outs);
      throw;
    }
    node_release(code);
    if (!insertion) {
      node_release(outs);
      return node;
    }
    // The instance stands before the statement, the output actuals after it.
    node->next = outs;
    insert_before(node, insertion);
    if (!function) return node_new_at(NK_EMPTY_VALUE, call);
    return build_name(result);
  }
  if (static_call) {
    syntax_node* value = nullptr;
    {
      meta_scope scope(false);
      code = meta(code);
      if (const syntax_node* v = meta_value(result)) value = node_dup(v);
    }
    node_release(code);
    // Only the value counts: what the pass learnt about the copies goes.
    for (std::size_t k = first_copy; k < i.copies.size(); ++k) meta_forget_value(i.copies[k]);
    i.copies.resize(first_copy);
    if (!value) return call;  // not static after all: the call stays
    for (syntax_node* word = value; word; word = word->bits)
      if (word->kind == NK_CONSTANT && !word->constant.type) word->constant.type = result->object.type;
    int32_t width = result->object.high_bit - result->object.low_bit + 1;
    if (value->kind == NK_CONSTANT && !value->bits && value->constant.high_bit < 0 && width > 0 && width <= 32)
      value->constant.high_bit = width - 1;
    result->object.storage = SK_CONSTANT;
    return value;
  }
  if (evaluate) code = meta(code);
  insert_before(code, insertion);
  if (!function) {
    syntax_node* empty = node_new_at(NK_EMPTY_VALUE, call);
    return empty;
  }
  return build_name(result);
}

syntax_node* inline_expand(syntax_node* tree, bool static_evaluation) {
  // Outside a body being inlined only calls change anything (the scan has
  // no recursion, so long operator chains without calls cost no stack).
  if (!tree || (!g_inline_busy() && !node_any(tree, needs_walk))) return tree;
  inline_state& i = st();
  bool saved = i.static_mode;
  i.static_mode = static_evaluation;
  try {
    expander e;
    if (is_statement_kind(tree->kind) || is_procedure_call(tree)) e.statements(tree);
    else e.expressions(tree);
  } catch (...) {
    i.static_mode = saved;
    throw;
  }
  i.static_mode = saved;
  if (i.busy.empty()) i.copies.clear();
  return tree;
}

namespace {

// The walk of a tree that has been expanded once: only calls change
// (evaluate: each call's code goes through the statement pass too).
class predefined_walk {
 public:
  explicit predefined_walk(bool evaluate) : evaluate_(evaluate) {}
  void statements(syntax_node*& head) {
    for (syntax_node** link = &head; *link;) {
      syntax_node** at = link;
      statement(at);
      link = &(*at)->next;
    }
  }
  void expressions(syntax_node*& head) {
    syntax_node** outer = insertion_;
    insertion_ = nullptr;
    for (syntax_node** link = &head; *link; link = &(*link)->next) expression(*link);
    insertion_ = outer;
  }

 private:
  bool evaluate_;
  syntax_node** insertion_ = nullptr;

  void statement(syntax_node**& at) {
    syntax_node** outer = insertion_;
    insertion_ = at;
    syntax_node* n = *at;
    switch (n->kind) {
      case TK_ASSIGN: case NK_RETURN: case NK_REGISTER_STATEMENT:
        expression(n->assign.value);
        expression(n->assign.target);
        break;
      case SK_LABEL: statements(n->label.statement); break;
      case NK_WHILE_LOOP: case NK_FOR_LOOP: case NK_PLAIN_LOOP:
        expression(n->loop.range);
        statements(n->loop.body);
        break;
      case NK_IF:
        expression(n->if_statement.w5);
        statements(n->if_statement.w6);
        statements(n->if_statement.w7);
        break;
      case NK_CASE:
        expression(n->case_statement.w5);
        for (syntax_node* w = n->case_statement.w6; w; w = w->next)
          if (w->kind == NK_WHEN || w->kind == NK_DC_CASE) statements(w->when.statements);
        break;
      case NK_LEAVE: expression(n->leave.condition); break;
      case NK_WAIT: expression(n->wait.condition); break;
      case NK_ASSERTION:
        expression(n->assertion.condition);
        expression(n->assertion.report);
        expression(n->assertion.severity);
        break;
      case NK_DECLARATION:
        if (n->declaration.init && n->declaration.init->kind == TK_ASSIGN) expression(n->declaration.init->assign.value);
        break;
      case NK_FCALL: {
        syntax_node* replacement = inlined(n);
        *insertion_ = replacement;  // insertion_ has moved past the call's code
        break;
      }
      default: expression(*at); break;
    }
    at = insertion_;
    insertion_ = outer;
  }

  // The call with its actuals walked, inlined; what stands for it is linked
  // in its place (the call is freed).
  syntax_node* inlined(syntax_node* n) {
    for (syntax_node** a = &n->call.arguments; *a; a = &(*a)->next)
      expression((*a)->kind == TK_ARROW ? (*a)->op.right : *a);
    syntax_node** none = nullptr;
    syntax_node* replacement = inline_call(n, insertion_ ? insertion_ : none, evaluate_);
    if (replacement == n) return n;
    replacement->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    return replacement;
  }

  void expression(syntax_node*& slot) {
    syntax_node* n = slot;
    if (!n) return;
    if (n->bits) expression(n->bits);
    if (is_statement_kind(n->kind) || is_design_kind(n->kind))
      msg_internal_error("inline_predef: Unexpected node\\n", n);
    if (n->kind == NK_FCALL) {
      slot = inlined(n);
      return;
    }
    if (n->kind == NK_STATE || n->kind == NK_CONSTANT || n->kind == SK_TYPE) return;
    const node_layout* layout = node_layout_of(n->kind);
    if (!layout) msg_internal_error("inline_predef: Unexpected node\\n", n);
    for (int w = 0; w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child)
        for (syntax_node** a = reinterpret_cast<syntax_node**>(&n->raw[w]); *a; a = &(*a)->next) expression(*a);
  }
};

}  // namespace

syntax_node* inline_predefined(syntax_node* tree, bool evaluate, bool static_evaluation) {
  if (!tree) return tree;
  inline_state& i = st();
  bool saved = i.predefined;
  bool saved_static = i.static_mode;
  i.predefined = true;
  i.static_mode = static_evaluation;
  try {
    predefined_walk walk(evaluate);
    if (is_statement_kind(tree->kind) || is_procedure_call(tree)) walk.statements(tree);
    else walk.expressions(tree);
  } catch (...) {
    i.predefined = saved;
    i.static_mode = saved_static;
    throw;
  }
  i.predefined = saved;
  i.static_mode = saved_static;
  if (i.busy.empty()) i.copies.clear();
  return tree;
}

void inline_reset() {
  delete g_inline;
  g_inline = nullptr;
}
