/*
 * Works out the type of expression nodes and decides which subprogram or predefined operator a
 * call or operator means. type_symbol only reads types already recorded in a tree, while
 * resolve_call and resolve_operator choose among candidates and record the choice in the node,
 * where type_symbol finds it later. Both resolvers return a list: one entry when decided, several
 * when the context still has to choose, and an entry of tc_fail_type after a failure. concat_type
 * builds the array type of a concatenation for the predefined operators. The resolvers share
 * g_one_element_fits, which they switch off for a stricter second pass and must switch on again
 * before leaving.
 */
#include "vhdl/Exprtype_c.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "vhdl/Coerce_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"

namespace {

vhdl_front_state& state() { return vhdl_state(); }

vhdl_symbol* root(vhdl_symbol* t) { return type_root(t); }

// Lists built by appending at the tail.
struct list_builder {
  type_list* head = nullptr;
  // Points at the link the next entry goes into, at first head itself. A copy of an empty builder
  // would therefore point into the original, so copy one only after something was added. The
  // builder frees nothing; whoever takes head owns the entries.
  type_list** tail = &head;
  void add(vhdl_symbol* s) {
    *tail = type_list_new(s);
    tail = &(*tail)->next;
  }
};

// Compares symbols by identity, unlike type_list_has_equivalent, which asks type_equivalent.
bool list_holds(const type_list* l, const vhdl_symbol* s) {
  for (; l; l = l->next)
    if (l->symbol == s) return true;
  return false;
}

int32_t list_count(const type_list* l) {
  int32_t n = 0;
  for (; l; l = l->next) ++n;
  return n;
}

// A fresh list on every call, because callers free the lists they are given.
type_list* fail_list() { return type_list_new(tc_fail_type()); }

vhdl_symbol* follow_alias(vhdl_symbol* s) {
  // The limit of 64 steps ends the walk even on a circular chain. The result can then still be an
  // alias, so callers test the kind before using it as a subprogram.
  for (int i = 0; s && s->kind == NK_ALIAS && i < 64; ++i) s = s->alias.denoted;
  return s;
}

// Nil for a declaration that is not an object with a mode, which is how other declarations in a
// parameter list are passed over.
const vhdl_symbol* formal_symbol(const syntax_node* d) {
  const vhdl_symbol* p = d && d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
  return p && is_object_kind(p->kind) && p->object.mode_flavour != 0 ? p : nullptr;
}

// Every entry returned has a formal_symbol, so formal_type and order_actuals can use that symbol
// without a nil test.
std::vector<const syntax_node*> formals_of(const vhdl_symbol* subprogram) {
  std::vector<const syntax_node*> v;
  for (const syntax_node* d = subprogram->subprogram.parameters; d; d = d->next)
    if (formal_symbol(d)) v.push_back(d);
  return v;
}

vhdl_symbol* formal_type(const syntax_node* d) { return formal_symbol(d)->object.type; }

// The default value of a parameter declaration, or nil.
const syntax_node* formal_default(const syntax_node* d) {
  // An assignment in the declaration is the default only when w9 is 1; otherwise the value kept in
  // the parameter's symbol is used, which may be nil.
  const syntax_node* init = d->declaration.init;
  if (init && init->kind == TK_ASSIGN && d->declaration.w9.value == 1) return init->assign.value;
  const vhdl_symbol* p = formal_symbol(d);
  return p->object.init;
}

// A subprogram without a result type is a procedure.
bool is_function(const vhdl_symbol* s) { return s->subprogram.result_type != nullptr; }

std::string callee_name(const syntax_node* call) {
  const vhdl_symbol* callee = call->call.callee;
  return plain_symbol_name(callee && callee->name ? callee->name : "");
}

}  // namespace

// ---- type_symbol ---------------------------------------------------------------------

namespace {

// The kinds for which type_symbol goes on to the left operand when no result type is recorded.
// TK_AMPERSAND is in the list so that its recorded type is honoured, but without one it goes to
// concatenation_type.
bool takes_left_operand_type(vhdl_kind k) {
  switch (k) {
    case TK_AMPERSAND: case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_SLASH:
    case KW_SLL: case KW_SRL: case KW_SLA: case KW_SRA: case KW_ROL: case KW_ROR:
    case NK_ZXT: case NK_SXT: case NK_MAP: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR:
    case NK_XOR: case NK_MOD: case NK_REM: case NK_XNOR: case NK_REVERSE:
    case NK_SL0: case NK_SL0S: case NK_SR0: case NK_SRS:
      return true;
    default:
      return false;
  }
}

vhdl_symbol* name_type(const syntax_node* n) {
  // A type recorded on the name itself takes precedence over the declared type of its symbol.
  if (n->name.w9.symbol) return n->name.w9.symbol;
  const vhdl_symbol* s = n->name.symbol;
  if (!s) return tc_fail_type();
  if (s->kind == NK_ALIAS) return static_cast<vhdl_symbol*>(s->alias.w7.pointer);
  return s->object.type;
}

vhdl_symbol* declaration_type(const syntax_node* n) {
  vhdl_symbol* s = n->declaration.symbol;
  if (!s) return tc_fail_type();
  if (is_type_symbol_kind(s)) return s;
  // Nil for a procedure, so callers can get nil here as well as the fail type.
  if (s->kind == SK_SUBPROGRAM) return s->subprogram.result_type;
  if (is_object_kind(s->kind)) return s->object.type;
  return tc_fail_type();
}

// The type of a "&" without a result type: its left operand's when that
// is an array, else its right operand's; a left-deep chain is walked down
// and back up without recursion.
vhdl_symbol* concatenation_type(const syntax_node* n) {
  // The walk stops at the first node that is not an unresolved "&". For (a & b) & c with a scalar
  // and b an array, the chain holds the outer and the inner node, a gives the start type, the
  // inner node replaces it with b's type, and the outer one keeps that. The result is an operand's
  // own type, not one of the joined length; right operands are still typed by recursion.
  std::vector<const syntax_node*> chain;
  while (n->kind == TK_AMPERSAND && !n->op.resolved) {
    chain.push_back(n);
    n = n->op.left;
    if (!n) break;
  }
  vhdl_symbol* t = type_symbol(n);
  for (std::size_t i = chain.size(); i-- > 0;)
    if (!type_is_array(t)) t = type_symbol(chain[i]->op.right);
  return t;
}

}  // namespace

// TK_AMPERSAND is left out because its type may come from the right operand.
bool type_is_left_operands(const syntax_node* n) {
  return n && takes_left_operand_type(n->kind) && !n->op.resolved && n->kind != TK_AMPERSAND;
}

vhdl_symbol* type_symbol(const syntax_node* node) {
  // Walks down operand chains without recursion: a long left-deep
  // expression costs no stack.
  const syntax_node* n = node;
  // Each pass returns a type or moves n to an operand. For an unresolved a + b + c the two TK_PLUS
  // nodes lead down to a, whose type is the answer. Running out of operands gives nil.
  while (n) {
    vhdl_kind k = n->kind;
    if (takes_left_operand_type(k)) {
      if (n->op.resolved) return n->op.resolved;
      if (k == TK_AMPERSAND) return concatenation_type(n);
      n = n->op.left;
      continue;
    }
    switch (k) {
      case NK_ORR:
        n = n->unary.operand;
        continue;
      case TK_ARROW:  // a parenthesised operand is a lone positional association
        n = n->op.right;
        continue;
      case TK_LE: case TK_LT: case TK_EQ: case TK_GE: case TK_GT: case TK_NE: case NK_STD_MATCH:
        return state().boolean_type;
      case NK_STATE:
        return name_type(n);
      case NK_UNDEFINED:
        return tc_fail_type();
      case NK_CONSTANT: case NK_TRISTATE:
        return n->constant.type;
      case NK_ALIAS:
        return n->alias_ref.alias ? static_cast<vhdl_symbol*>(n->alias_ref.alias->alias.w7.pointer) : tc_fail_type();
      case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: case NK_COMBINATIONAL:
        if (n->unary.w7.symbol) return n->unary.w7.symbol;
        n = n->unary.operand;
        continue;
      case NK_ARRAY_INDEX: case NK_1045:
        // An index with no recorded result type is undecided, so the overload type is returned;
        // without an index expression the node has the type of its prefix.
        if (n->index.result_type) return n->index.result_type;
        if (n->index.right) return overload_type();
        n = n->index.left;
        continue;
      case NK_FCALL: {
        // The value 1 is what resolve_call stores once it has chosen a subprogram, together with
        // the result type in w8. Before that the type is only the one the current callee promises,
        // or the overload type when the callee is not a subprogram.
        if (n->call.w9.value == 1) return n->call.w8.symbol;
        vhdl_symbol* callee = follow_alias(n->call.callee);
        if (callee && callee->kind == SK_SUBPROGRAM) return callee->subprogram.result_type;
        return overload_type();
      }
      case NK_ATTRIBUTE:
        return n->attribute.w8.symbol;
      case NK_RANGE:
        if (n->range.type) return n->range.type;
        if (!n->range.left) msg_internal_error("range has no type", n);
        n = n->range.left;
        continue;
      case NK_AGGREGATE:
        return n->unary.w7.symbol;
      case NK_EMPTY_VALUE:
        return n->empty_value.w7.symbol;
      case NK_QUALIFIED: case NK_CONVERSION: case NK_SELECTED_NAME:
        if (n->op.resolved) return n->op.resolved;
        n = n->op.right;
        continue;
      case SK_LABEL:
        n = n->label.statement;
        continue;
      case NK_DECLARATION:
        return declaration_type(n);
      case NK_OPEN:
        return dont_care_type();
      case SK_TYPE:
        return n->type_mark.type;
      case TK_ASSIGN: case NK_RETURN: case NK_WHEN: case NK_LEAVE: case NK_OTHERS: case NK_CASE: case NK_WAIT:
      // Statements have no type and answer with the fail type instead of raising the internal
      // error below.
      case NK_WHILE_LOOP: case NK_PLAIN_LOOP: case NK_IF: case NK_FOR_LOOP:
        return tc_fail_type();
      default:
        // n is not moved here, so the loop relies on msg_internal_error not returning.
        msg_internal_error("bad node in type symbol", n);
    }
  }
  return nullptr;
}

// ---- Small helpers of the concatenation range ----------------------------------------

namespace {

// An operator node of a and b at b's position.
syntax_node* arithmetic(vhdl_kind kind, syntax_node* a, syntax_node* b) {
  // Takes over both operand trees without copying them. The result type stays unset, so the
  // finished expression has to go through type checking, as concat_type does with its range.
  syntax_node* n = node_new_at(kind, b);
  n->op.left = a;
  n->op.right = b;
  return n;
}

}  // namespace

syntax_node* plus_expr(syntax_node* a, syntax_node* b) { return arithmetic(TK_PLUS, a, b); }
syntax_node* minus_expr(syntax_node* a, syntax_node* b) { return arithmetic(TK_MINUS, a, b); }

// High minus low plus one, as a tree: 7 downto 0 becomes 7 - 0 + 1, which is 8. The bounds are
// copied, so the range passed in can be disposed of afterwards.
syntax_node* range_length_expr(const syntax_node* range) {
  bool to = range->range.direction != KW_DOWNTO;
  syntax_node* high = node_dup_one(to ? range->range.right : range->range.left);
  syntax_node* low = node_dup_one(to ? range->range.left : range->range.right);
  return plus_expr(minus_expr(high, low), int_constant(1, range));
}

bool type_list_has_equivalent(const type_list* list, vhdl_symbol* type) {
  for (; list; list = list->next)
    if (type_equivalent(list->symbol, type)) return true;
  return false;
}

bool same_base_types(const type_list* list) {
  // A list with fewer than two entries has nothing to confuse, so the answer is false.
  if (!list || !list->next) return false;
  vhdl_symbol* base = root(list->symbol);
  // Concatenations of two elements share this base whatever their element type is, so having it in
  // common does not make two types alike.
  if (base == array_aggregate_type()) return false;
  for (const type_list* c = list->next; c; c = c->next)
    if (root(c->symbol) != base) return false;
  return true;
}

// ---- concat_type -------------------------------------------------------------------------

namespace {

// Kept in 64 bits so that adding a length to a bound near the 32-bit limit does not overflow
// before clamp32 brings it back.
struct bounds {
  int64_t left = 0, right = 0;
  int32_t direction = KW_TO;
};

bounds index_bounds(vhdl_symbol* type) {
  vhdl_symbol* index = type_is_array(type) ? type->array.index : nullptr;
  // A type that is not an array or has no index counts as 0 to 1, which length_of turns into 2.
  if (!index) return {0, 1, KW_TO};
  return {type_left(index), type_right(index), type_direction(index) == KW_DOWNTO ? KW_DOWNTO : KW_TO};
}

int64_t length_of(vhdl_symbol* array) {
  bounds b = index_bounds(array);
  int64_t n = b.direction == KW_DOWNTO ? b.left - b.right + 1 : b.right - b.left + 1;
  // A null range such as 3 to 1 computes as -1 and counts as length 0.
  return std::max<int64_t>(n, 0);
}

bool index_static(vhdl_symbol* array) {
  vhdl_symbol* index = type_is_array(array) ? array->array.index : nullptr;
  // No index counts as static too, so a false answer guarantees an array type with an index
  // symbol.
  return !index || (!index->scalar.range_expr && index->scalar.direction.high == 0);
}

// The lower limit is one above the smallest int32_t, so a clamped bound can be negated without
// overflow.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, -2147483647, 2147483647)); }

syntax_node* range_at(syntax_node* left, int32_t direction, syntax_node* right, const syntax_node* at) {
  syntax_node* r = node_new_at(NK_RANGE, at);
  r->range.left = left;
  r->range.direction = direction;
  r->range.right = right;
  return r;
}

// The range of one operand of a concatenation whose range is not static.
syntax_node* operand_range(vhdl_symbol* type, bool element, const syntax_node* at) {
  // A single element stands as 0 to 0, which range_length_expr measures as 1.
  if (element) return range_at(int_constant(0, at), KW_TO, int_constant(0, at), at);
  if (index_static(type)) {
    bounds b = index_bounds(type);
    return range_at(int_constant(clamp32(b.left), at), b.direction, int_constant(clamp32(b.right), at), at);
  }
  // Reading array.index needs no test here, because index_static was false.
  const syntax_node* r = type->array.index->scalar.range_expr;
  if (r && r->kind == NK_RANGE) return node_dup_one(r);
  if (r && r->kind == NK_ATTRIBUTE) {
    // 'range and 'reverse_range name the index range of their prefix.
    vhdl_symbol* prefix = type_symbol(r->attribute.prefix);
    vhdl_kind attr = r->attribute.attribute && r->attribute.attribute->name.symbol
                         ? r->attribute.attribute->name.symbol->kind
                         : 0;
    if (type_is_array(prefix) && (attr == ATTR_RANGE || attr == ATTR_REVERSE_RANGE)) {
      // The prefix may itself have a range that is not static, so it goes through the same steps.
      // For the reversed attribute 7 downto 0 becomes 0 to 7: bounds and direction have to change
      // together, or the range would be null.
      syntax_node* named = operand_range(prefix, false, at);
      if (attr == ATTR_REVERSE_RANGE) {
        std::swap(named->range.left, named->range.right);
        named->range.direction = named->range.direction == KW_DOWNTO ? KW_TO : KW_DOWNTO;
      }
      return named;
    }
  }
  msg_internal_error("concat range", at);
}

// The right bound moves away from the left one by the length.
void extend_range(syntax_node* range, syntax_node* length) {
  // Takes over the length tree. 7 downto 0 extended by 4 becomes 7 downto 0 - 4, which is 12
  // elements; 0 to 7 extended by 1 becomes 0 to 7 + 1.
  syntax_node* right = range->range.right;
  range->range.right = range->range.direction == KW_DOWNTO ? minus_expr(right, length) : plus_expr(right, length);
}

}  // namespace

type_list* concat_type(vhdl_symbol* L, vhdl_symbol* R, const syntax_node* node) {
  bool left_array = type_is_array(L), right_array = type_is_array(R);
  if (left_array && right_array) {
    // An array of arrays and an array: the second counts as an element.
    bool le = type_is_array(array_element_type(L)), re = type_is_array(array_element_type(R));
    // From here on left_array and right_array mean "joined as an array". A table of words joined
    // with one word clears right_array, so the word adds 1 to the length and not its own number of
    // bits. When both or neither have array elements, both flags stay.
    if (le && !re) right_array = false;
    else if (!le && re) left_array = false;
  }
  // Without bounds on an operand no length can be computed, so the result is the unconstrained
  // root type. The code below can then count on constrained operands.
  if (left_array && is_unconstrained_array(L)) return type_list_new(root(L));
  if (right_array && is_unconstrained_array(R)) return type_list_new(root(R));

  enum { array_first, element_array, element_element } shape =
      left_array ? array_first : right_array ? element_array : element_element;
  vhdl_symbol* element = shape == element_array ? array_element_type(R) : shape == array_first ? array_element_type(L) : L;
  vhdl_symbol* base = shape == element_array ? root(R) : shape == array_first ? root(L) : array_aggregate_type();

  // The starting values serve two single elements: length 2 and index 0 to 1, which the bound
  // computation below leaves as 0 to 1.
  int64_t g = 2;
  int32_t b = KW_TO;
  bounds base_index{0, 1, KW_TO};
  int64_t f = 0, e = 1;
  if (shape == array_first) {
    g = length_of(L) + (right_array ? length_of(R) : 1);
    b = index_bounds(L).direction;
    // An operand based on array_aggregate_type has no index type of its own to respect, so the
    // limits come from the right operand's root when that is an array.
    vhdl_symbol* from = root(L) == array_aggregate_type() && type_is_array(R) ? root(R) : root(L);
    base_index = index_bounds(from);
    bounds own = index_bounds(L);
    f = own.left;
    e = own.right;
  } else if (shape == element_array) {
    g = length_of(R) + 1;
    b = index_bounds(R).direction;
    base_index = index_bounds(root(R));
    f = base_index.left;
    e = base_index.right;
  }
  int64_t c = base_index.left, d = base_index.right;
  // Turns the limits of the base index to the direction of the result: 0 to 2147483647 with a
  // downto result gives c = 2147483647 and d = 0.
  if (b != base_index.direction) std::swap(c, d);

  int64_t left, right;
  if (b == KW_DOWNTO) {
    // If counting down from the highest index would pass e, the result starts at that highest
    // index; otherwise it is built upwards from the right bound. With base index 0 to 2147483647,
    // 7 downto 0 joined with 4 elements has g = 12, right = 0 and left = 11.
    if (c - g + 1 < e) {
      left = c;
      right = c - g + 1;
    } else {
      right = std::max(e, d);
      left = right + g - 1;
    }
  } else {
    // The ascending case keeps the left bound if the length fits: 0 to 3 joined with 4 elements
    // gives 0 to 7. If it would run past the index type, the range is moved back: with a base
    // index of 0 to 9, 5 to 9 and one more element need an end of 10, so the result is 4 to 9.
    if (d < f + g - 1) {
      left = d - g + 1;
      right = d;
    } else {
      left = std::max(f, c);
      right = left + g - 1;
    }
  }

  syntax_node* range_expr = nullptr;
  // The numeric bounds are passed to the new type in any case; range_expr goes along with them
  // when a joined array's range is known only as an expression.
  bool non_static = (left_array && !index_static(L)) || (type_is_array(R) && right_array && !index_static(R));
  if (non_static) {
    if (shape == array_first) {
      range_expr = operand_range(L, false, node);
      syntax_node* other = operand_range(R, !right_array, node);
      extend_range(range_expr, range_length_expr(other));
      // Can be disposed of already, since range_length_expr copied its bounds.
      node_dispose(other);
    } else {
      range_expr = operand_range(R, false, node);
      extend_range(range_expr, int_constant(1, node));
    }
    // The bounds were just built from untyped operator nodes and are checked here; the list of
    // types that comes back is not needed.
    type_list_free(type_check_expr(0, range_expr));
  }
  const source_position* at = node;
  return type_list_new(
      make_constrained_array(clamp32(left), b, clamp32(right), at, base, element, range_expr));
}

// ---- Call resolution ---------------------------------------------------------------------

namespace {

// Counts the call_level objects alive. Resolving a call can lead to resolving calls among its
// actuals, and only the outermost may discard text, because an outer call may still want to flush
// the reports of an inner one.
int32_t g_call_depth = 0;

// One level of call resolution: the outermost drops what its candidates
// left in the collected text, also when a report ends the run inside.
struct call_level {
  // Set before anything is tried, so text collected earlier is kept. resolve_call also compares
  // against it to see whether its candidates reported anything.
  std::size_t mark = msg_collected_mark();
  call_level() { ++g_call_depth; }
  ~call_level() {
    if (--g_call_depth == 0) msg_collected_discard(mark);
  }
  // A copy would lower g_call_depth a second time when destroyed.
  call_level(const call_level&) = delete;
  call_level& operator=(const call_level&) = delete;
};

// The associations of a call in formal order (copies, defaults filled in);
// nil with ok false when the candidate does not fit (reported): an actual
// left over (216), a formal associated twice (223), a formal with neither
// actual nor default (222).
syntax_node* order_actuals(const syntax_node* actuals, const std::vector<const syntax_node*>& formals, bool& ok) {
  ok = true;
  std::vector<const syntax_node*> slot(formals.size(), nullptr);
  // Counts positional actuals only. With formals a, b, c and the actuals 1, c => 5, b => 2 the
  // slots become 1, 2, 5.
  std::size_t next_positional = 0;
  auto take = [&](std::size_t i, const syntax_node* value, const syntax_node* at) {
    if (slot[i]) {
      msg_warning_s(1, 223, formal_symbol(formals[i])->name, at);
      ok = false;
    }
    slot[i] = value;
  };
  for (const syntax_node* a = actuals; a; a = a->next) {
    if (a->kind == TK_ARROW && a->op.left) {
      std::string formal = node_name(a->op.left);
      std::size_t i = 0;
      while (i < formals.size() && vhdl_name_compare(formal_symbol(formals[i])->name, formal.c_str()) != 0) ++i;
      if (i < formals.size()) {
        take(i, a->op.right, a);
      } else {
        msg_warning(1, 216, a);
        ok = false;
      }
      continue;
    }
    const syntax_node* value = a->kind == TK_ARROW ? a->op.right : a;
    if (next_positional < slot.size()) {
      take(next_positional, value, a);
    } else {
      msg_warning(1, 216, a);
      ok = false;
    }
    ++next_positional;
  }
  // Tested only after the whole loop, so several misplaced actuals of one candidate are reported
  // together, and before defaults could hide them.
  if (!ok) return nullptr;
  syntax_node* ordered = nullptr;
  for (std::size_t i = 0; i < formals.size(); ++i) {
    const syntax_node* value = slot[i];
    const vhdl_symbol* p = formal_symbol(formals[i]);
    // Only a formal of mode in may fall back on its default; others without an actual are reported
    // as missing.
    if (!value && p->object.mode_flavour == MODE_IN) value = formal_default(formals[i]);
    if (!value) {
      msg_warning_s(1, 222, p->name, actuals ? actuals : formals[i]);
      ok = false;
      continue;
    }
    // The copy leaves the call's own arguments untouched for the next candidate, and gives the
    // value a next link of its own.
    ordered = node_list_append(ordered, node_dup_one(value));
  }
  if (!ok) {
    node_release(ordered);
    return nullptr;
  }
  return ordered;
}

}  // namespace

// Expects the actuals in formal order, as order_actuals returns them, while formals is the raw
// parameter list; declarations that are not formals are skipped without using up an actual.
bool check_call_actuals(const syntax_node* formals, syntax_node* actuals, const syntax_node* call) {
  bool ok = true;
  syntax_node* a = actuals;
  for (const syntax_node* d = formals; d; d = d->next) {
    const vhdl_symbol* p = formal_symbol(d);
    if (!p) continue;
    if (!a) {
      if (p->object.mode_flavour == MODE_IN && formal_default(d)) continue;
      msg_warning_s(1, 215, p->name, call);
      ok = false;
      continue;
    }
    if (p->kind == SK_SIGNAL_PARAMETER) {
      if (!is_signal_target(a)) {
        msg_warning_s(1, 206, p->name, a);
        ok = false;
      } else {
        // Cuts the actual off from those after it, so the check looks at this one alone, and links
        // it back afterwards.
        syntax_node* saved = a->next;
        a->next = nullptr;
        if (!check_static_signal_actuals(a)) ok = false;
        a->next = saved;
      }
    } else if (p->kind == SK_VARIABLE && !is_variable_target(a)) {
      msg_warning_s(1, 205, p->name, a);
      ok = false;
    }
    // expr_check_type answers true for a mismatch. After a first failure types are no longer
    // checked, but the object classes of later actuals still are.
    if (ok && expr_check_type(a, p->object.type, false)) {
      msg_warning_s(1, 207, p->name, a);
      ok = false;
    }
    a = a->next;
  }
  return ok;
}

// With exactly one match the call is rewritten: ordered arguments, callee, result type and the
// mark 1 in w9. Otherwise its arguments and candidates stay, so it can be tried again with an
// expected type. The returned list belongs to the caller.
type_list* resolve_call(syntax_node* call, vhdl_symbol* expected, bool report) {
  bool procedure_expected = call->call.w7.value != 0;
  type_list* candidates = call->call.candidates;
  type_list* looked_up = nullptr;
  // A list found by lookup is freed in this function; one stored in the call is freed only once
  // the call is resolved.
  if (!candidates) candidates = looked_up = scope_lookup_all(callee_name(call).c_str(), SK_SUBPROGRAM);

  // Reports of the candidates tried wait in the collected text.
  call_level level;

  list_builder results;
  int32_t matches = 0;
  vhdl_symbol* match = nullptr;
  syntax_node* held = nullptr;
  // Run once normally and perhaps again under the strict setting. Every fitting candidate adds one
  // entry to results, while held keeps the ordered actuals of the latest one only.
  auto attempt = [&] {
    for (type_list* c = candidates; c; c = c->next) {
      vhdl_symbol* s = follow_alias(c->symbol);
      if (!s || s->kind != SK_SUBPROGRAM) continue;
      // The value 2 in w9 limits the search to the first candidate that denotes a subprogram,
      // whether it fits or not.
      bool first_only = call->call.w9.value == 2;
      if (is_function(s) && procedure_expected) {
        msg_warning(1, 217, call);
      } else if (!is_function(s) && !procedure_expected) {
        msg_warning(1, 218, call);
      } else {
        bool ok = false;
        std::vector<const syntax_node*> formals = formals_of(s);
        syntax_node* ordered = order_actuals(call->call.arguments, formals, ok);
        if (ok && check_call_actuals(s->subprogram.parameters, ordered, call)) {
          vhdl_symbol* returns = s->subprogram.result_type;
          // Without an expected type any result type is accepted.
          if (expected && returns && !operand_types_compatible(returns, expected, call)) {
            msg_warning(1, 219, call);
            node_release(ordered);
          } else {
            // A procedure has no result type and adds the fail type, so the list still has one
            // entry for each match.
            results.add(returns ? returns : tc_fail_type());
            node_release(held);
            held = ordered;
            match = s;
            ++matches;
          }
        } else {
          node_release(ordered);
        }
      }
      if (first_only) break;
    }
  };
  attempt();
  if (matches > 1) {
    // A one-element slice fits both an array formal and its element's: the
    // subprogram that fits without that allowance is the one meant.
    list_builder all = results;
    // The first pass is set aside whole. The held actuals are moved out below, or the second pass
    // would release them on its first match.
    int32_t all_matches = matches;
    vhdl_symbol* last = match;
    syntax_node* last_held = std::exchange(held, nullptr);
    results.head = nullptr;
    results.tail = &results.head;
    matches = 0;
    g_one_element_fits = false;
    try {
      attempt();
    } catch (...) {
      // The flag is global, so it has to be restored on this path too, or later type checks would
      // go on under the strict rule.
      g_one_element_fits = true;
      node_release(last_held);
      type_list_free(all.head);
      throw;
    }
    g_one_element_fits = true;
    // The strict pass counts only if it leaves a single subprogram. With none or several left, its
    // results are dropped and those of the first pass return.
    if (matches == 1) {
      node_release(last_held);
      type_list_free(all.head);
    } else {
      node_release(held);
      type_list_free(results.head);
      results = all;
      matches = all_matches;
      match = last;
      held = last_held;
    }
  }
  type_list_free(looked_up);

  // Several matches of one result type cannot be told apart by context.
  if (matches > 1) {
    // Two functions that both return integer give the same entry twice, and no expected type could
    // separate them, so the call fails. One returning integer and one returning real are handed
    // back as two entries instead. Several fitting procedures always end here, since they all
    // added the fail type.
    bool one_entry = true;
    for (type_list* r = results.head->next; r; r = r->next) one_entry = one_entry && r->symbol == results.head->symbol;
    if (one_entry) {
      if (report) msg_warning_s(0, 248, callee_name(call).c_str(), call);
      matches = 0;
    }
  }

  if (matches == 0 && report) {
    vhdl_symbol* callee = call->call.callee;
    if (callee) msg_warning_s(0, procedure_expected ? 220 : 221, callee_name(call).c_str(), call);
    // The reasons why candidates were refused are shown only when the whole call failed and a
    // report was asked for; otherwise the outermost call_level discards them.
    if (msg_collected_mark() > level.mark) msg_flush_collected();
  }

  if (matches == 0) {
    node_release(held);
    type_list_free(results.head);
    call->call.w9.value = 0;
    return fail_list();
  }
  if (matches > 1) {
    node_release(held);
    call->call.w9.value = 0;
    return results.head;
  }
  // order_actuals filled in the defaults, so held has one actual for each formal and the two can
  // be walked in step.
  std::vector<const syntax_node*> formals = formals_of(match);
  syntax_node* a = held;
  for (std::size_t i = 0; i < formals.size() && a; ++i, a = a->next) expr_check_coerce(a, formal_type(formals[i]));
  // The arguments as written are replaced by the ordered list, in which associations by name have
  // become positional.
  node_release(call->call.arguments);
  call->call.arguments = held;
  call->call.callee = match;
  call->call.w9.value = 1;
  call->call.w8.symbol = match->subprogram.result_type;
  type_list_free(call->call.candidates);
  call->call.candidates = nullptr;
  return results.head;
}

// ---- Operator resolution --------------------------------------------------------------------

namespace {

bool is_bit_like(vhdl_symbol* t) {
  vhdl_symbol* r = root(t);
  const vhdl_front_state& s = state();
  // Compared by root type. std_ulogic takes part only when the front state has a type for it.
  return r && (r == root(s.bit_type) || r == root(s.boolean_type) || (s.std_ulogic_type && r == root(s.std_ulogic_type)));
}

bool is_numeric_class(vhdl_symbol* t) { return type_is_integer(t) || type_is_physical(t) || type_is_floating(t); }

// The kind of type concat_type builds from two single bits: an array of bit whose base is still
// array_aggregate_type.
bool agg_of_bits(vhdl_symbol* t) {
  return t && type_is_array(t) && root(t) == array_aggregate_type() && root(array_element_type(t)) == root(state().bit_type);
}

// Changes the type symbol in place, so every node that refers to it becomes a bit vector. Nothing
// happens while bit_vector_type is not set.
void give_bit_vector_base(vhdl_symbol* t) {
  if (state().bit_vector_type) t->array.base = root(state().bit_vector_type);
}

// The formal name of an operand given by named association; the operand
// is replaced by its value.
std::string take_named_operand(syntax_node*& operand) {
  if (!operand || operand->kind != TK_ARROW || !operand->op.left) return "";
  std::string formal = node_name(operand->op.left);
  syntax_node* value = operand->op.right;
  // The value is unhooked before the association is disposed of, or it would be freed with it. It
  // also takes over the association's place in its list.
  operand->op.right = nullptr;
  value->next = operand->next;
  operand->next = nullptr;
  node_dispose(operand);
  operand = value;
  return formal;
}

// Unary and binary nodes keep this list in different members; a reference is returned so that
// resolve_operator can replace the list. result_word does the same for the result type.
type_list*& candidates_of(syntax_node* node) {
  return is_unary_operator_kind(node->kind) ? node->unary.candidates : node->op.candidates;
}

vhdl_symbol*& result_word(syntax_node* node) {
  return is_unary_operator_kind(node->kind) ? node->unary.w7.symbol : node->op.resolved;
}

bool some_equivalent(const type_list* list, vhdl_symbol* type) {
  for (; list; list = list->next)
    if (type_equivalent(list->symbol, type)) return true;
  return false;
}

}  // namespace

type_list* predefined_operator_types(syntax_node* node, const type_list* user_types, const type_list* L,
                                     int32_t* count, const type_list* R, bool* produced) {
  vhdl_kind k = node->kind;
  list_builder out;
  auto add = [&](vhdl_symbol* t) {
    // A user function with this same result type hides the predefined operator. count is raised
    // only for types really added, on top of the user functions the caller counted.
    if (list_holds(user_types, t)) return;
    out.add(t);
    ++*count;
  };
  if (is_relational_kind(k)) {
    // The result is boolean whichever operand types are meant, so the result type cannot reveal an
    // ambiguity; the compatible pairs are counted instead. No pair returns nil and leaves the
    // report to the caller, while several are reported here and flagged through produced.
    int32_t pairs = 0;
    for (const type_list* s = L; s; s = s->next) {
      bool fits = k == TK_EQ || k == TK_NE || type_is_scalar(s->symbol) || type_is_array(s->symbol);
      if (!fits) continue;
      for (const type_list* t = R; t; t = t->next)
        if (operand_types_compatible(s->symbol, t->symbol, node)) ++pairs;
    }
    if (pairs == 0) return nullptr;
    if (pairs > 1) {
      msg_warning_s(0, 292, operator_name(k), node);
      if (produced) *produced = true;
      return fail_list();
    }
    add(state().boolean_type);
    return out.head;
  }
  // Unary operators and shifts are settled by the left type alone and continue with the next one;
  // the others are tried against each right type.
  for (const type_list* sc = L; sc; sc = sc->next) {
    vhdl_symbol* s = sc->symbol;
    switch (k) {
      case NK_NOT: {
        if (is_bit_like(type_is_array(s) ? array_element_type(s) : s)) add(s);
        continue;
      }
      case NK_ABS: case NK_PLUS: case NK_MINUS:
        if (is_numeric_class(s)) add(s);
        continue;
      case KW_SLL: case KW_SRL: case KW_SLA: case KW_SRA: case KW_ROL: case KW_ROR: {
        // Shifts of std_ulogic arrays are ours, not the language's: a
        // package's own shift of the type (numeric_std's unsigned) wins.
        vhdl_symbol* e = type_is_array(s) ? array_element_type(s) : nullptr;
        bool own = e && root(e) != root(state().bit_type) && root(e) != root(state().boolean_type);
        if (e && is_bit_like(e) && !(own && user_types)) add(s);
        continue;
      }
      default:
        break;
    }
    for (const type_list* tc = R; tc; tc = tc->next) {
      vhdl_symbol* t = tc->symbol;
      if (!operand_types_compatible(s, t, node)) continue;
      switch (k) {
        case TK_AMPERSAND: {
          // The list is only a wrapper around one type, which stays in use after the list is
          // freed.
          type_list* c = concat_type(s, t, node);
          add(c->symbol);
          type_list_free(c);
          break;
        }
        case TK_POWER:
          if (type_is_integer(s) || type_is_floating(s)) add(s);
          break;
        case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_SLASH:
          if (!is_numeric_class(s)) break;
          // 10 ns / 2 ns is a plain number, and 3 * 10 ns has the physical type on the right.
          // Otherwise the left type is the result, unless it is universal integer: 1 + n takes the
          // type of n.
          if (k == TK_SLASH && type_is_physical(s) && type_is_physical(t)) add(universal_integer_type());
          else if (k == TK_STAR && type_is_physical(t)) add(t);
          else add(s == universal_integer_type() ? t : s);
          break;
        case NK_MOD: case NK_REM:
          if (type_is_integer(s)) add(s == universal_integer_type() ? t : s);
          break;
        case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR:
          if (is_bit_like(type_is_array(s) ? array_element_type(s) : s)) add(s);
          break;
        default:
          break;
      }
    }
  }
  return out.head;
}

// Takes over both operand lists: each is freed or handed back as the result. A failed operand is
// passed on without another report, so one mistake does not cause a message at each operator above
// it.
type_list* resolve_operator(syntax_node* node, type_list* L, type_list* R) {
  bool unary = is_unary_operator_kind(node->kind);
  if (L && L->symbol == tc_fail_type()) {
    type_list_free(R);
    return L;
  }
  if (R && R->symbol == tc_fail_type()) {
    type_list_free(L);
    return R;
  }
  // A reference into the node, so that take_named_operand replaces the operand in the tree itself.
  syntax_node*& left = unary ? node->unary.operand : node->op.left;
  std::string left_formal = take_named_operand(left);
  std::string right_formal;
  if (!unary) right_formal = take_named_operand(node->op.right);
  bool named = !left_formal.empty() || !right_formal.empty();

  // User-defined operator functions.
  auto fits = [&](vhdl_symbol* f) {
    std::vector<const syntax_node*> formals = formals_of(f);
    if (unary) return formals.size() == 1 && some_equivalent(L, formal_type(formals[0]));
    if (formals.size() != 2) return false;
    const type_list* first = L;
    const type_list* second = R;
    const char* name0 = formal_symbol(formals[0])->name;
    const char* name1 = formal_symbol(formals[1])->name;
    // A name that matches the other position exchanges the type lists for this test. If the first
    // operand is associated with the second formal, its types L are compared with that formal's
    // type.
    bool swapped = (!left_formal.empty() && vhdl_name_compare(left_formal.c_str(), name1) == 0) ||
                   (!right_formal.empty() && vhdl_name_compare(right_formal.c_str(), name0) == 0);
    if (swapped) std::swap(first, second);
    return some_equivalent(first, formal_type(formals[0])) && some_equivalent(second, formal_type(formals[1]));
  };
  std::vector<vhdl_symbol*> matches;
  for (type_list* c = candidates_of(node); c; c = c->next) {
    vhdl_symbol* f = follow_alias(c->symbol);
    if (f && f->kind == SK_SUBPROGRAM && f->subprogram.result_type && fits(f)) matches.push_back(f);
  }
  if (matches.size() > 1) {
    // A one-element slice fits both an array formal and its element's: the
    // function that fits without that allowance is the one meant.
    g_one_element_fits = false;
    std::vector<vhdl_symbol*> exact;
    try {
      for (vhdl_symbol* f : matches)
        if (fits(f)) exact.push_back(f);
    } catch (...) {
      g_one_element_fits = true;
      throw;
    }
    g_one_element_fits = true;
    // If the strict test leaves none or several, the full set of matches is kept.
    if (exact.size() == 1) matches = exact;
  }
  list_builder user_matches, user_types;
  int32_t count = 0;
  for (vhdl_symbol* f : matches) {
    user_matches.add(f);
    user_types.add(f->subprogram.result_type);
    ++count;
  }
  // The candidates are narrowed to the functions that fit, so a later look at this node with more
  // context has only those to choose from.
  type_list_free(candidates_of(node));
  candidates_of(node) = user_matches.head;
  int32_t user_count = count;
  bool produced = false;
  // Predefined operators have no formal names to associate with, so named operands leave only user
  // functions.
  type_list* predefined = named ? nullptr : predefined_operator_types(node, user_types.head, L, &count, R, &produced);
  type_list* result = type_list_append(user_types.head, predefined);

  if (count == 0 || produced) {
    // A relational operator whose operands pair several ways was reported.
    if (!produced) msg_warning_s(0, unary ? 213 : 202, operator_name(node->kind), node);
    type_list_free(result);
    type_list_free(L);
    type_list_free(R);
    return fail_list();
  }
  // The choice is left to the context and no result type is recorded. Types with one common base
  // are reported, as the context could hardly tell them apart.
  if (count > 1) {
    if (same_base_types(result)) msg_warning_s(0, 248, operator_name(node->kind), node);
    type_list_free(L);
    type_list_free(R);
    return result;
  }

  if (user_count == 1) {
    vhdl_symbol* f = user_matches.head->symbol;
    std::vector<const syntax_node*> formals = formals_of(f);
    if (!type_list_is_resolved(L)) type_coerce(0, left, formal_type(formals[0]));
    if (!unary && !type_list_is_resolved(R)) type_coerce(0, node->op.right, formal_type(formals[1]));
    // The operands are chained into an actual list and the node itself is turned into a call of
    // the chosen function.
    syntax_node* actuals = left;
    if (!unary) actuals->next = node->op.right;
    make_resolved_call(node, actuals, f, f->subprogram.result_type);
    type_list_free(L);
    type_list_free(R);
    return result;
  }

  vhdl_symbol* t = result->symbol;
  if (is_shift_kind(node->kind)) {
    // The shift count does not take part in choosing the type, so it is checked separately; a
    // wrong one is reported and resolution goes on.
    if (!type_list_has_equivalent(R, state().integer_type)) msg_warning(0, 247, node);
    if (agg_of_bits(t)) give_bit_vector_base(t);
    if (!type_list_is_resolved(L) && type_list_is_single(result)) type_coerce(0, left, t);
  } else if (is_relational_kind(node->kind)) {
    if (list_count(L) == 1 && list_count(R) == 1) {
      vhdl_symbol* l = L->symbol;
      vhdl_symbol* r = R->symbol;
      // When both sides are bits without a named array type, as in comparing two concatenations of
      // bits, bit_vector is settled on here.
      if (agg_of_bits(l) && (agg_of_bits(r) || r == aggregate_type())) give_bit_vector_base(l);
      if (agg_of_bits(r) && (agg_of_bits(l) || l == aggregate_type())) give_bit_vector_base(r);
    } else if (list_count(L) == 1 && agg_of_bits(L->symbol) && list_count(R) > 1) {
      // `(a & b) = "11"`: the literal could be any array type; the bits fix it.
      give_bit_vector_base(L->symbol);
    } else if (list_count(R) == 1 && agg_of_bits(R->symbol) && list_count(L) > 1) {
      give_bit_vector_base(R->symbol);
    }
    // The boolean result says nothing about the operands, so an open side is given the single type
    // of the other: in x = "11" the literal takes the type of x.
    if (!type_list_is_resolved(L) && type_list_is_single(R)) type_coerce(0, node, R->symbol);
    else if (!type_list_is_resolved(R) && type_list_is_single(L)) type_coerce(0, node, L->symbol);
  } else {
    // For the remaining operators the result type is passed down through the node to settle
    // operands that are still open.
    bool open = !type_list_is_resolved(L) || (!unary && !type_list_is_resolved(R));
    if (type_list_is_single(result) && open) type_coerce(0, node, t);
  }
  // The recorded type is what type_symbol later returns for arithmetic and logical operators. A
  // node that is a call by now is left as it is, since this word belongs to operator nodes.
  if (node->kind != NK_FCALL) result_word(node) = t;
  type_list_free(L);
  type_list_free(R);
  return result;
}
