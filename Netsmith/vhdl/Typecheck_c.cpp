/*
 * Works out the possible types of expression nodes, narrows them by context and reports what does
 * not fit. type_check_expr returns a list of candidate types for a node; the lists of two operands
 * are intersected, and a single survivor is pushed back down into operands that were still open.
 * The statement walk uses this for assignments, conditions, case choices and declarations, and
 * writes the resolved types into the tree and the symbols. A failure travels as a one-cell list
 * holding a special type, so outer nodes can pass it on without a second message.
 * init_universal_types has to run before a run's checks, since it resets the module state and the
 * saved report count that decides whether type_usage_check looks at a unit at all.
 */
#include "vhdl/Typecheck_c.h"

#include <cstring>
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/syMessagePump.h"
#include "vhdl/Build_c.h"
#include "vhdl/Coerce_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Static_check_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

vhdl_front_state& state() { return vhdl_state(); }

vhdl_symbol* root(vhdl_symbol* t) { return type_root(t); }

// ---- Pseudo types ----------------------------------------------------------------

enum pseudo : int {
  P_UNIVERSAL_INTEGER,
  P_UNIVERSAL_REAL,
  P_OVERLOAD,
  P_TC_FAIL,
  P_DONT_CARE,
  P_AGGREGATE,
  P_ARRAY_AGG,
  P_COUNT
};

// The names live with the symbols; nothing frees them (no scope holds them).
char g_names[P_COUNT][24] = {"_universal_integer", "_universal_real", "_overload", "_tc_fail",
                             "_dont_care",         "_aggregate",      "_array_agg"};
// These symbols are recognised by address. They are static, so a pointer kept in a tree or a
// candidate list still compares equal after init_pseudo_types has filled them again.
vhdl_symbol g_pseudo[P_COUNT];

// Module state of the checker.
int32_t g_saved_reports = 0;
// The selector type that check_alternative fits choices to. It is nil outside a case and
// tc_fail_type while a selector is being judged; check_case saves and restores it so that a nested
// case does not disturb the outer one.
vhdl_symbol* g_case_type = nullptr;
// Set while the range of an integer type declaration is checked. It relaxes type_equivalent to
// match by class and lets expr_check_type turn the declared type into a floating one.
bool g_integer_range = false;
static_check_fn g_static_checks = static_check_unit;

vhdl_symbol* pseudo_type(pseudo p) { return &g_pseudo[p]; }

void init_scalar_pseudo(vhdl_symbol* s, int32_t type_class) {
  s->scalar.type_class = type_class;
  s->scalar.direction.low = KW_TO;
  s->scalar.left = -2147483647;
  s->scalar.right = 2147483647;
}

// The list is new on each call and belongs to the caller. Failure has its own cell rather than nil
// because type_list_check treats a nil list as an internal error.
type_list* fail_list() { return type_list_new(tc_fail_type()); }
type_list* one(vhdl_symbol* s) { return type_list_new(s); }

// Looks at the first cell alone; the failures built here are one-cell lists.
bool failed(const type_list* l) { return l && l->symbol == tc_fail_type(); }

// The -1 for nil and for symbols that are no types keeps the class comparisons in type_equivalent
// from reading scalar fields of another kind of symbol.
int32_t class_of(const vhdl_symbol* t) { return is_type_symbol_kind(t) ? t->scalar.type_class : -1; }

const char* attribute_name(const syntax_node* attr) {
  const syntax_node* a = attr->attribute.attribute;
  return a && a->kind == NK_STATE && a->name.symbol ? a->name.symbol->name : "";
}

// The attribute is identified by the kind of the symbol its name node carries, not by its text.
// Without such a symbol the code is 0.
vhdl_kind attribute_code(const syntax_node* attr) {
  const syntax_node* a = attr->attribute.attribute;
  return a && a->kind == NK_STATE && a->name.symbol ? a->name.symbol->kind : 0;
}

// The range attributes count as ranges too, so v(w'range) is treated as a slice just like v(7
// downto 0).
bool is_range_node(const syntax_node* n) {
  if (!n) return false;
  if (n->kind == NK_RANGE) return true;
  vhdl_kind code = n->kind == NK_ATTRIBUTE ? attribute_code(n) : 0;
  return code == ATTR_RANGE || code == ATTR_REVERSE_RANGE;
}

}  // namespace

// ---- Standard and pseudo types -------------------------------------------------

namespace {

// Everything is cleared first, so data left in these symbols by an earlier run is gone. Each one
// is its own base, which ends a climb along the bases. The array aggregate gets no element type,
// so array_element_type gives nil for the bare symbol.
void init_pseudo_types() {
  for (int p = 0; p < P_COUNT; ++p) {
    vhdl_symbol& s = g_pseudo[p];
    std::memset(&s, 0, sizeof s);
    s.kind = SK_TYPE;
    s.name = g_names[p];
    s.scalar.base = &s;
  }
  init_scalar_pseudo(pseudo_type(P_UNIVERSAL_INTEGER), TC_INTEGER);
  init_scalar_pseudo(pseudo_type(P_UNIVERSAL_REAL), TC_FLOATING);
  vhdl_symbol* agg = pseudo_type(P_ARRAY_AGG);
  agg->array.type_class = TC_ARRAY;
  agg->array.index = pseudo_type(P_UNIVERSAL_INTEGER);
  agg->array.base = agg;
}

// The pseudo types are valid from the start, also before a run sets them up.
const bool g_pseudo_ready = (init_pseudo_types(), true);

}  // namespace

// Taking the current report count as the saved one lets a new run start as clean even if earlier
// runs left reports behind; type_usage_check compares against it.
void init_universal_types() {
  init_pseudo_types();
  vhdl_symbol* agg = pseudo_type(P_ARRAY_AGG);
  vhdl_front_state& s = state();
  s.universal_integer = pseudo_type(P_UNIVERSAL_INTEGER);
  s.universal_real = pseudo_type(P_UNIVERSAL_REAL);
  s.array_agg = agg;
  g_saved_reports = msg_report_count();
  g_case_type = nullptr;
  g_integer_range = false;
}

// The types are bound by name through the scope, so the standard declarations must be visible when
// this is called. std_ulogic_type is set back to nil here and not looked up.
void init_standard_types() {
  vhdl_front_state& s = state();
  s.integer_type = scope_lookup("integer");
  s.time_type = scope_lookup("time");
  s.bit_type = scope_lookup("bit");
  s.character_type = scope_lookup("character");
  s.bit_vector_type = scope_lookup("bit_vector");
  s.real_type = scope_lookup("real");
  s.severity_level_type = scope_lookup("severity_level");
  s.boolean_type = scope_lookup("boolean");
  s.string_type = scope_lookup("string");
  s.std_ulogic_type = nullptr;
}

// The universal types and _array_agg are the ones bound in the front end's
// state (the literals carry those).
vhdl_symbol* universal_integer_type() {
  // Before init_universal_types has bound the state, the static symbol stands in, so the
  // comparisons work at any time.
  vhdl_symbol* bound = state().universal_integer;
  return bound ? bound : pseudo_type(P_UNIVERSAL_INTEGER);
}
vhdl_symbol* universal_real_type() {
  vhdl_symbol* bound = state().universal_real;
  return bound ? bound : pseudo_type(P_UNIVERSAL_REAL);
}
vhdl_symbol* overload_type() { return pseudo_type(P_OVERLOAD); }
vhdl_symbol* tc_fail_type() { return pseudo_type(P_TC_FAIL); }
vhdl_symbol* dont_care_type() { return pseudo_type(P_DONT_CARE); }
vhdl_symbol* aggregate_type() { return pseudo_type(P_AGGREGATE); }
vhdl_symbol* array_aggregate_type() {
  vhdl_symbol* bound = state().array_agg;
  return bound ? bound : pseudo_type(P_ARRAY_AGG);
}

// Nil brings back the default walk rather than switching the checks off.
void set_static_checks(static_check_fn walk) { g_static_checks = walk ? walk : static_check_unit; }

// ---- Shared small tests -------------------------------------------------------------

bool is_type_symbol_kind(const vhdl_symbol* s) { return s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE); }

// A subtype may carry no element of its own, so the search climbs the bases until one does. An
// array that is its own base and has no element ends the search with nil, and the limit of 64
// steps ends it on a circular chain of bases.
vhdl_symbol* array_element_type(vhdl_symbol* t) {
  for (int i = 0; i < 64 && type_is_array(t); ++i) {
    if (t->array.element) return t->array.element;
    if (t->array.base == t) return nullptr;
    t = t->array.base;
  }
  return nullptr;
}

// An array type that is its own base has no bounds of its own, while a constrained one points to
// another base. The array aggregate is also its own base and has to be excluded by name.
bool is_unconstrained_array(const vhdl_symbol* t) {
  return type_is_array(t) && t->array.base == t && t != array_aggregate_type();
}

bool is_unary_operator_kind(vhdl_kind k) { return k == NK_NOT || k == NK_ABS || k == NK_PLUS || k == NK_MINUS; }

bool is_relational_kind(vhdl_kind k) {
  return k == TK_LE || k == TK_LT || k == TK_EQ || k == TK_GE || k == TK_GT || k == TK_NE;
}

// Relies on the shift and rotate keywords being numbered without a gap from KW_SLL to KW_ROR.
bool is_shift_kind(vhdl_kind k) { return k >= KW_SLL && k <= KW_ROR; }

bool is_logical_kind(vhdl_kind k) {
  return k == NK_AND || k == NK_OR || k == NK_NAND || k == NK_NOR || k == NK_XOR || k == NK_XNOR;
}

// Shifts are not counted here, although is_binary_checked does include them; a caller that wants
// both must also ask is_shift_kind.
bool is_operator_kind(vhdl_kind k) {
  switch (k) {
    case TK_AMPERSAND: case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_LE: case TK_LT:
    case TK_EQ: case TK_GE: case TK_GT: case TK_NE: case TK_SLASH: case NK_MOD: case NK_REM:
      return true;
    default:
      return is_unary_operator_kind(k) || is_logical_kind(k);
  }
}

const char* operator_name(vhdl_kind k) { return token_name(k); }

// ---- Candidate lists -------------------------------------------------------------

type_list* type_list_append(type_list* list, type_list* tail) {
  // With an empty list the tail becomes the list, so the caller has to use the returned pointer.
  // The tail's cells are linked in, not copied, and must not be freed separately.
  if (!list) return tail;
  type_list* last = list;
  while (last->next) last = last->next;
  last->next = tail;
  return list;
}

type_list* type_list_of_symbols(const type_list* list) { return type_list_copy(list); }

namespace {

// Drops every later cell that matches an earlier one.
template <typename Same>
type_list* drop_later_matches(type_list* list, Same same) {
  // The first occurrence stays and the order is kept: A B A C becomes A B C. The link points at
  // the next field that leads to the cell under test, so a removal needs no separate predecessor,
  // and after one the same link is tested again.
  for (type_list* c = list; c; c = c->next) {
    type_list** link = &c->next;
    while (*link) {
      if (!same(c->symbol, (*link)->symbol)) {
        link = &(*link)->next;
        continue;
      }
      type_list* dead = *link;
      *link = dead->next;
      // The cell is cut off before it is freed, because type_list_free is given whole lists
      // elsewhere and would otherwise reach the cells that stay.
      dead->next = nullptr;
      type_list_free(dead);
    }
  }
  return list;
}

// Collects root types in declaration order, so two subprograms whose parameters differ only in
// their subtypes yield equal vectors. Declarations without an object symbol or with a mode_flavour
// of 0 are left out.
std::vector<vhdl_symbol*> parameter_bases(const vhdl_symbol* sub) {
  std::vector<vhdl_symbol*> v;
  for (const syntax_node* d = sub->subprogram.parameters; d; d = d->next) {
    const vhdl_symbol* p = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    if (p && is_object_kind(p->kind) && p->object.mode_flavour != 0) v.push_back(root(p->object.type));
  }
  return v;
}

// A procedure never matches a function, since one has a result type and the other has none.
// Symbols that are not subprograms match nothing, so type_list_unique_profiles keeps every
// enumeration literal, even one listed twice.
bool same_profile(const vhdl_symbol* a, const vhdl_symbol* b) {
  if (a->kind != SK_SUBPROGRAM || b->kind != SK_SUBPROGRAM) return false;
  vhdl_symbol* ra = a->subprogram.result_type;
  vhdl_symbol* rb = b->subprogram.result_type;
  if ((ra == nullptr) != (rb == nullptr)) return false;
  if (ra && root(ra) != root(rb)) return false;
  return parameter_bases(a) == parameter_bases(b);
}

}  // namespace

type_list* type_list_unique(type_list* list) {
  return drop_later_matches(list, [](const vhdl_symbol* a, const vhdl_symbol* b) { return a == b; });
}

type_list* type_list_unique_profiles(type_list* list) { return drop_later_matches(list, same_profile); }

void type_list_check(const type_list* list, const syntax_node* node) {
  if (!list) msg_internal_error("Nil type list", node);
  for (; list; list = list->next) {
    const vhdl_symbol* s = list->symbol;
    if (!s || !(s->kind == SK_ENUM_LITERAL || is_type_symbol_kind(s) || s->kind == SK_SUBPROGRAM))
      msg_internal_error("check bogus symbol list", node);
  }
}

void type_list_dump(const type_list* list) {
  std::string text = "=sym list== ";
  for (; list; list = list->next) {
    if (!list->symbol) msg_internal_error("dump bogus type list", nullptr);
    text += list->symbol->name ? list->symbol->name : "";
    text += " ";
  }
  text += " ===\\n";
  msg_verbose_log(text.c_str());
}

void type_list_release(type_list* list) {
  if (list) type_list_free(list);
}

// A failure counts as resolved, which keeps callers from reporting it again; code that goes on to
// use the type must therefore test failed() as well. The aggregate, array aggregate and don't-care
// types leave a one-cell list open, because the context still has to supply the real type.
bool type_list_is_resolved(const type_list* l) {
  if (!l) return false;
  if (l->symbol == tc_fail_type()) return true;
  return !l->next && l->symbol != aggregate_type() && l->symbol != dont_care_type() &&
         root(l->symbol) != array_aggregate_type();
}

// Stricter than type_list_is_resolved on failure, which is not single, but looser on the
// don't-care type, which is.
bool type_list_is_single(const type_list* l) {
  return l && !l->next && l->symbol != aggregate_type() && l->symbol != tc_fail_type() &&
         root(l->symbol) != array_aggregate_type();
}

bool type_list_is_ambiguous(const type_list* l) { return l && l->next; }

// Only the aggregate placeholders give way to the other side; in all other pairs the first
// argument wins. The argument order therefore matters: universal_integer paired with integer stays
// universal_integer.
vhdl_symbol* type_pick_specific(vhdl_symbol* a, vhdl_symbol* b) {
  if (a == aggregate_type() || root(a) == array_aggregate_type()) return b;
  return a;
}

// ---- Type rules ------------------------------------------------------------------------

bool g_one_element_fits = true;

// Compares root types, so subtypes of one type are equivalent. The later tests add the implicit
// matches: universal numbers with any type of their class, aggregates with composite types, and a
// one-element array with its element. Nil on either side is never equivalent, which also covers
// arrays without a known element type.
bool type_equivalent(vhdl_symbol* a, vhdl_symbol* b) {
  if (!a || !b) return false;
  vhdl_symbol* A = root(a);
  vhdl_symbol* B = root(b);
  vhdl_symbol* agg = array_aggregate_type();
  // Two array aggregates share the same root, so the plain root comparison below would accept them
  // whatever they hold. Their element types have to be compared first.
  if (A == agg && B == agg) {
    vhdl_symbol* ea = array_element_type(a);
    vhdl_symbol* eb = array_element_type(b);
    return ea && eb && root(ea) == root(eb);
  }
  if (A == B) return true;
  vhdl_symbol* ui = universal_integer_type();
  vhdl_symbol* ur = universal_real_type();
  if ((A == ui && class_of(B) == TC_INTEGER) || (B == ui && class_of(A) == TC_INTEGER)) return true;
  if ((A == ur && class_of(B) == TC_FLOATING) || (B == ur && class_of(A) == TC_FLOATING)) return true;
  vhdl_symbol* plain = aggregate_type();
  if ((A == plain && type_is_composite(B)) || (B == plain && type_is_composite(A))) return true;
  // An array aggregate fits an array when the elements fit, and the recursion handles nested
  // arrays one level at a time.
  if (A == agg && type_is_array(B)) return type_equivalent(array_element_type(a), array_element_type(b));
  if (B == agg && type_is_array(A)) return type_equivalent(array_element_type(a), array_element_type(b));
  // A one-element array of a scalar fits the scalar.
  if (!g_one_element_fits) return false;
  // Equal widths stand for having one element: bit_vector(0 to 0) and bit are both one bit wide
  // and match, while bit_vector(0 to 1) has width 2 and does not. An array for which static_type
  // returns true is refused before the widths are compared.
  if (type_is_array(A) && root(array_element_type(a)) == B && !static_type(a) && width_type(a) == width_type(b))
    return true;
  if (type_is_array(B) && root(array_element_type(b)) == A && !static_type(b) && width_type(a) == width_type(b))
    return true;
  if (g_integer_range) {
    if (class_of(A) == TC_INTEGER && class_of(B) == TC_INTEGER) return true;
    if (class_of(A) == TC_FLOATING && class_of(B) == TC_FLOATING) return true;
  }
  return false;
}

bool types_both_numeric(const vhdl_symbol* a, const vhdl_symbol* b) {
  auto numeric = [](const vhdl_symbol* t) { return type_is_integer(t) || type_is_floating(t); };
  return numeric(a) && numeric(b);
}

// Two arrays are related when both index types are numeric and their elements are related in turn,
// so the bounds and lengths play no part here. An array against a scalar is decided by width, and
// two scalars need the same root.
bool closely_related_types(vhdl_symbol* a, vhdl_symbol* b) {
  if (type_is_array(a) && type_is_array(b))
    return types_both_numeric(a->array.index, b->array.index) &&
           closely_related_types(array_element_type(a), array_element_type(b));
  if (type_is_array(a) && type_is_scalar(b)) return !static_type(a) && width_type(a) == width_type(b);
  if (type_is_array(b) && type_is_scalar(a)) return !static_type(b) && width_type(a) == width_type(b);
  if (type_is_scalar(a) && type_is_scalar(b)) return root(a) == root(b);
  return false;
}

namespace {

bool is_integer_or_universal(vhdl_symbol* t) {
  return t == state().integer_type || t == universal_integer_type() ||
         (state().integer_type && root(t) == root(state().integer_type) && t == root(t));
}

bool is_numeric_scale(vhdl_symbol* t) {
  const vhdl_front_state& s = state();
  return t == s.integer_type || t == s.real_type || t == universal_integer_type() || t == universal_real_type();
}

}  // namespace

// Equivalent types pass for any node; the switch then adds what a particular operator allows
// beyond that. Failure is refused before the don't-care test, so an open or others does not hide
// it. A nil node gets no extra allowance.
bool operand_types_compatible(vhdl_symbol* a, vhdl_symbol* b, const syntax_node* node) {
  if (!a || !b) return false;
  if (type_equivalent(a, b)) return true;
  if (a == tc_fail_type() || b == tc_fail_type()) return false;
  if (a == dont_care_type() || b == dont_care_type()) return true;
  vhdl_symbol* A = root(a);
  vhdl_symbol* B = root(b);
  switch (node ? node->kind : 0) {
    case NK_CONVERSION:
      if (A == B) return true;
      if (type_is_scalar(A) && type_is_scalar(B)) return types_both_numeric(A, B);
      if (type_is_array(A) || type_is_array(B)) return closely_related_types(a, b);
      return false;
    case TK_AMPERSAND:
      // Joining two arrays of one type already passed as equivalent. This accepts an array with a
      // single element on either side, such as bit_vector & bit or bit & bit_vector.
      return (type_is_array(a) && type_equivalent(array_element_type(a), b)) ||
             (type_is_array(b) && type_equivalent(array_element_type(b), a));
    case TK_POWER:
      return (type_is_integer(A) || type_is_floating(A)) && is_integer_or_universal(b);
    // A physical value may be scaled from either side, as in 5 * delay or delay * 5, but the
    // division below accepts the physical value only on the left.
    case TK_STAR:
      if (type_is_physical(A) && is_numeric_scale(b)) return true;
      return type_is_physical(B) && is_numeric_scale(a);
    case TK_SLASH:
      return type_is_physical(A) && is_numeric_scale(b);
    case TK_ASSIGN: case TK_LE: case TK_LT: case TK_EQ: case TK_GE: case TK_GT: case TK_NE:
      return type_is_physical(A) && type_is_physical(B);
    case NK_RETURN:
      // In built-in mode a return value passes whatever its type.
      return (type_is_physical(A) && type_is_physical(B)) || state().builtin_mode;
    case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR: {
      if (!type_is_array(A) || !type_is_array(B)) return false;
      vhdl_symbol* ea = root(array_element_type(a));
      vhdl_symbol* eb = root(array_element_type(b));
      return ea && ea == eb && (ea == root(state().bit_type) || ea == root(state().boolean_type));
    }
    case NK_RANGE:
      return (type_is_integer(A) && type_is_integer(B)) || (type_is_physical(A) && type_is_physical(B));
    default:
      return false;
  }
}

namespace {

// The compatible pairs of two lists, each through type_pick_specific.
type_list* compatible_pairs(const syntax_node* node, const type_list* left, const type_list* right) {
  // Tests the full cross product, so lists of 2 and 3 candidates can give up to 6 cells, and
  // duplicates are kept. Nothing compatible gives nil, not a failure list; neither input is freed.
  type_list* head = nullptr;
  type_list** tail = &head;
  for (const type_list* s = left; s; s = s->next)
    for (const type_list* t = right; t; t = t->next) {
      if (!operand_types_compatible(s->symbol, t->symbol, node)) continue;
      *tail = type_list_new(type_pick_specific(s->symbol, t->symbol));
      tail = &(*tail)->next;
    }
  return head;
}

}  // namespace

// Takes over both lists and returns one that the caller owns: a failed input as it came, a new
// list of the matches, or a new failure after a report. Both inputs must be non-nil.
type_list* type_list_intersect(syntax_node* node, type_list* left, type_list* right) {
  type_list_check(left, node);
  type_list_check(right, node);
  if (failed(left)) {
    type_list_free(right);
    return left;
  }
  if (failed(right)) {
    type_list_free(left);
    return right;
  }
  type_list* result = compatible_pairs(node, left, right);
  // Has to be worked out before the two lists are freed.
  bool open = !type_list_is_resolved(left) || !type_list_is_resolved(right);
  type_list_free(left);
  type_list_free(right);
  if (!result) {
    report_type_error(0, node);
    return fail_list();
  }
  // One common type has been found while a side was still undecided, so that type is pushed down
  // into the node. With several results left, the decision is up to the enclosing node.
  if (!result->next && open) type_coerce(0, node, result->symbol);
  return result;
}

// ---- Expressions ---------------------------------------------------------------------------

bool expr_check_type(syntax_node* expr, vhdl_symbol* type, bool coerce) {
  // True means a type error that the caller should report. A nil expression gives false, and so
  // does one whose own check failed, so the caller adds no message to a failure from further down.
  if (!expr) return false;
  type_list* candidates = type_check_expr(0, expr);
  if (failed(candidates)) {
    type_list_free(candidates);
    return false;
  }
  bool was_resolved = type_list_is_resolved(candidates);
  vhdl_symbol* expected = type;
  // A real range makes the integer type being declared a floating one.
  if (g_integer_range && type_is_floating(candidates->symbol) && is_type_symbol_kind(type))
    type->scalar.type_class = TC_FLOATING;
  type_list* remaining = nullptr;
  type_list** tail = &remaining;
  // Runs after the class change above, so a real bound now matches the type being declared. For an
  // integer type declared as range 0.0 to 1.0, the bound is compared with a floating class.
  for (type_list* c = candidates; c; c = c->next) {
    if (!type_equivalent(c->symbol, expected)) continue;
    *tail = type_list_new(type_pick_specific(c->symbol, type));
    tail = &(*tail)->next;
  }
  type_list_free(candidates);
  if (!remaining) return true;
  // Coercion is needed only where the expression was open and the expected type left one
  // candidate. An expression that was resolved before already carries its type.
  if (type_list_is_single(remaining) && !was_resolved && coerce) type_coerce(0, expr, remaining->symbol);
  type_list_free(remaining);
  return false;
}

bool expr_check_coerce(syntax_node* expr, vhdl_symbol* type) { return expr_check_type(expr, type, true); }

// Gives the first candidate without checking that it is the only one, and tc_fail_type when the
// expression failed.
vhdl_symbol* expr_resolved_type(syntax_node* node) {
  type_list* l = type_check_expr(0, node);
  vhdl_symbol* t = l ? l->symbol : nullptr;
  type_list_free(l);
  return t;
}

void type_check_exprs(int collect, syntax_node* list) {
  for (syntax_node* e = list; e; e = e->next) {
    type_list* l = type_check_expr(collect, e);
    if (!type_list_is_resolved(l)) report_type_error(collect, e);
    type_list_free(l);
  }
}

// Chooses the message by node kind, and the text names the operator the user wrote: an assignment
// shows <= for a signal target and := otherwise. Aggregates choose by flavour, so 1 gives message
// 225, 2 gives 226 and the rest 224.
void report_type_error(int collect, const syntax_node* node) {
  switch (node->kind) {
    case TK_ASSIGN:
      msg_warning_s(collect, 204, is_signal_target(node->assign.target) ? "<=" : ":=", node);
      return;
    case NK_MAP:
      msg_warning_s(collect, 207, node->op.left ? node_name(node->op.left) : "", node);
      return;
    case NK_RANGE:
      msg_warning_s(collect, 204, token_name(node->range.direction), node);
      return;
    case NK_AGGREGATE: {
      int32_t flavour = int32_t(node->unary.w9.value);
      msg_warning(collect, flavour == 1 ? 225 : flavour == 2 ? 226 : 224, node);
      return;
    }
    case NK_ATTRIBUTE:
      msg_warning_s(collect, 204, (std::string("'") + attribute_name(node)).c_str(), node);
      return;
    default:
      msg_warning_s(collect, 204, operator_name(node->kind), node);
  }
}

namespace {

// ---- Candidates by node kind --------------------------------------------------------------

type_list* literal_candidates(syntax_node* n) {
  // An overloaded literal contributes the type of every declaration it may stand for; a '0' that
  // is both a bit and a character gives two candidates. Once they are down to one, the node's own
  // list is freed and cleared, and later checks take the type from type_symbol.
  type_list* head = nullptr;
  type_list** tail = &head;
  for (type_list* c = n->name.literals; c; c = c->next) {
    *tail = type_list_new(c->symbol->object.type);
    tail = &(*tail)->next;
  }
  if (type_list_is_resolved(head)) {
    type_list_free(n->name.literals);
    n->name.literals = nullptr;
  }
  return head ? head : fail_list();
}

type_list* name_candidates(syntax_node* n) {
  if (n->name.literals && !(n->name.w10.value & NAME_LITERAL_FIXED)) return literal_candidates(n);
  vhdl_symbol* t = type_symbol(n);
  return one(t ? t : tc_fail_type());
}

// The node may carry a pending message in w8, where 2 gives message 513, for example. It is
// cleared after the report, because an expression can be checked more than once and would repeat
// the message.
type_list* constant_candidates(syntax_node* n) {
  switch (n->constant.w8.value) {
    case 1: msg_warning(0, 512, n); break;
    case 2: msg_warning(0, 513, n); break;
    case 3: msg_warning(0, 514, n); break;
    default: break;
  }
  n->constant.w8.value = 0;
  if (!n->constant.type) msg_internal_error("constant has no type ~~~~~", n);
  return one(n->constant.type);
}

type_list* indexed_candidates(int collect, syntax_node* n) {
  type_list* prefix = type_check_expr(collect, n->index.prefix);
  if (failed(prefix)) return prefix;
  if (!type_list_is_resolved(prefix)) {
    type_list_free(prefix);
    msg_error(0, 285, n);
    return fail_list();
  }
  vhdl_symbol* array = prefix->symbol;
  type_list_free(prefix);
  if (!type_is_array(array)) {
    msg_error(0, 286, n);
    return fail_list();
  }
  vhdl_symbol* element = array_element_type(array);
  if (!element || !array->array.index) msg_internal_error("Attempt to index bad array type", n);
  syntax_node* index = n->index.left;
  // The result is inverted: true says the index does not fit the array's index type. The call also
  // gives an open index that type, which the scalar test below then reads.
  if (expr_check_coerce(index, array->array.index)) {
    msg_error(0, 287, n);
    return fail_list();
  }
  if (index && !type_is_scalar(type_symbol(index))) {
    msg_error(0, 288, n);
    return fail_list();
  }
  vhdl_symbol* result = element;
  // A range as index makes the result a slice rather than an element. The directions are compared
  // only when both types are constrained, and a mismatch is reported without failing the
  // expression.
  if (is_range_node(index)) {
    result = slice_type(index, array);
    bool known = !is_unconstrained_array(array) && !is_unconstrained_array(result);
    if (known && type_direction(array) != type_direction(result)) msg_warning(collect, 227, n);
  }
  n->index.result_type = result;
  return one(result);
}

// With a type already set, by an earlier check or by check_alternative, both bounds are fitted to
// it. Otherwise the type comes from the bounds themselves and is stored in the node, so a second
// check takes the short way.
type_list* range_candidates(int collect, syntax_node* n) {
  if (n->range.type) {
    vhdl_symbol* t = n->range.type;
    bool bad = expr_check_coerce(n->range.left, t) || expr_check_coerce(n->range.right, t);
    if (bad) {
      report_type_error(collect, n);
      return fail_list();
    }
    return one(t);
  }
  type_list* l = type_check_expr(collect, n->range.left);
  type_list* r = type_check_expr(collect, n->range.right);
  type_list* result = type_list_intersect(n, l, r);
  if (failed(result)) return result;
  if (!type_list_is_resolved(result)) {
    if (type_list_is_ambiguous(result)) msg_warning_s(collect, 292, token_name(n->range.direction), n);
    else report_type_error(collect, n);
    type_list_free(result);
    return fail_list();
  }
  n->range.type = result->symbol;
  return result;
}

// A string node written where a value stands is the string literal it spells.
type_list* string_node_candidates(int collect, syntax_node* n) {
  // The node is rewritten in place, so its parent's pointer and its own next link stay valid. It
  // takes over the kind-specific words of the aggregate that build_literal made.
  syntax_node* aggregate = build_literal(n->text.text, "string", "string");
  // The text has to be released before the copy below, which overwrites the node's kind-specific
  // words.
  mem_release(n->text.text);
  n->text.text = nullptr;
  n->kind = NK_AGGREGATE;
  for (int w = 0; w < NODE_KIND_WORDS; ++w) n->raw[w] = aggregate->raw[w];
  // The parts now belong to n. Clearing the words in the donor keeps node_dispose from freeing
  // them a second time.
  for (int w = 0; w < NODE_KIND_WORDS; ++w) aggregate->raw[w] = 0;
  node_dispose(aggregate);
  return type_check_expr(collect, n);
}

// With w9 at 0 nothing is known yet and the open aggregate type is returned. Otherwise the stored
// candidates are copied, because the caller frees what it gets while the node keeps its own list.
// A single real type is applied to the aggregate at once.
type_list* aggregate_candidates(int collect, syntax_node* n) {
  if (n->unary.w9.value == 0) return one(aggregate_type());
  type_list* candidates = n->unary.w12 ? type_list_copy(n->unary.w12) : nullptr;
  if (!candidates) return one(n->unary.w7.symbol ? n->unary.w7.symbol : tc_fail_type());
  if (!candidates->next && root(candidates->symbol) != array_aggregate_type())
    coerce_aggregate(collect, n, root(candidates->symbol));
  return candidates;
}

type_list* qualified_candidates(int collect, syntax_node* n) {
  type_list* mark = type_check_expr(collect, n->op.left);
  type_list* operand = type_check_expr(collect, n->op.right);
  type_list* result = type_list_intersect(n, mark, operand);
  // The node records the type of its operand, as it stands after the intersection, and not that of
  // the mark; a conversion records the result type instead.
  if (type_list_is_resolved(result) && !failed(result)) n->op.resolved = type_symbol(n->op.right);
  return result;
}

// A conversion takes exactly one operand, so a missing one or a following list member is refused,
// as are kinds that are no plain value.
bool bad_conversion_operand(const syntax_node* op) {
  if (!op || op->next) return true;
  vhdl_kind k = op->kind;
  return k == NK_AGGREGATE || k == TK_ARROW || k == NK_TRISTATE || k == NK_RANGE;
}

type_list* conversion_candidates(int collect, syntax_node* n) {
  if (bad_conversion_operand(n->op.right)) {
    msg_warning(collect, 113, n);
    node_release(n->op.right);
    // With the operand gone, type_check_expr gets nil and returns a failure, so the conversion
    // fails without a second message.
    n->op.right = nullptr;
  }
  type_list* mark = type_check_expr(collect, n->op.left);
  type_list* operand = type_check_expr(collect, n->op.right);
  type_list* result = type_list_intersect(n, mark, operand);
  if (type_list_is_resolved(result) && !failed(result)) n->op.resolved = result->symbol;
  return result;
}

type_list* wrapped_candidates(int collect, syntax_node* n) {
  type_list* result = type_check_expr(collect, n->op.left);
  if (type_list_is_resolved(result) && !failed(result)) n->op.resolved = result->symbol;
  return result;
}

type_list* map_candidates(int collect, syntax_node* n) {
  type_list* formal = type_check_expr(collect, n->op.left);
  type_list* actual = type_check_expr(collect, n->op.right);
  type_list* result = type_list_intersect(n, formal, actual);
  if (type_list_is_resolved(result) && !failed(result)) n->op.resolved = result->symbol;
  return result;
}

// ---- Attributes -----------------------------------------------------------------------------

bool is_signal_attribute(vhdl_kind c) { return c >= ATTR_DELAYED && c <= ATTR_LAST_VALUE; }

bool record_allows(vhdl_kind c) {
  return c == ATTR_BASE || is_signal_attribute(c) || c == ATTR_INIT || c == SK_USER_ATTRIBUTE || c == ATTR_ASCENDING ||
         c == ATTR_IMAGE || c == ATTR_VALUE;
}

bool is_bound_attribute(vhdl_kind c) {
  return c == ATTR_LEFT || c == ATTR_RIGHT || c == ATTR_LOW || c == ATTR_HIGH || c == ATTR_RANGE ||
         c == ATTR_REVERSE_RANGE;
}

// What an attribute's parameter must fit (nil: none is kept).
vhdl_symbol* parameter_type(vhdl_kind c, vhdl_symbol* prefix) {
  switch (c) {
    case ATTR_LEFT: case ATTR_RIGHT: case ATTR_LOW: case ATTR_HIGH: case ATTR_VAL: case ATTR_LENGTH:
    case ATTR_RANGE: case ATTR_REVERSE_RANGE: case ATTR_ASCENDING:
      return universal_integer_type();
    case ATTR_POS: case ATTR_SUCC: case ATTR_PRED: case ATTR_LEFTOF: case ATTR_RIGHTOF: case ATTR_IMAGE:
      return prefix;
    case ATTR_VALUE:
      return state().string_type;
    default:
      return nullptr;
  }
}

// Keeps the attribute node complete after an error, with dimension 1 in place of the refused
// parameter.
syntax_node* replace_with_one(syntax_node* parameter, const syntax_node* at) {
  node_release(parameter);
  return int_constant(1, at);
}

// Bounds of a scalar have the prefix type itself, while bounds of an array have its index type.
// Attributes that yield a value of the prefix return the root type, because 'succ or 'val need not
// stay within the subtype. The flag ok is cleared only when the dimension is too deep.
vhdl_symbol* attribute_result(vhdl_kind c, syntax_node* n, vhdl_symbol* prefix, bool& ok) {
  const vhdl_front_state& s = state();
  switch (c) {
    case ATTR_BASE: case ATTR_VAL: case ATTR_SUCC: case ATTR_PRED: case ATTR_LEFTOF: case ATTR_RIGHTOF:
    case ATTR_DELAYED: case ATTR_LAST_VALUE: case ATTR_DRIVING_VALUE: case ATTR_VALUE:
      return root(prefix);
    case ATTR_LEFT: case ATTR_RIGHT: case ATTR_LOW: case ATTR_HIGH: case ATTR_RANGE: case ATTR_REVERSE_RANGE: {
      if (!type_is_array(prefix)) return prefix;
      int32_t dimension = n->attribute.argument && n->attribute.argument->kind == NK_CONSTANT
                              ? n->attribute.argument->constant.value
                              : 1;
      vhdl_symbol* t = prefix;
      // Steps one element type inward for each dimension after the first: dimension 3 takes two
      // steps and uses the index type reached there. Meeting a type that is no array on the way
      // means the prefix has fewer dimensions than asked for.
      for (int32_t d = 1; d < dimension; ++d) {
        t = array_element_type(t);
        if (!type_is_array(t)) {
          msg_warning(0, 232, n);
          ok = false;
          return tc_fail_type();
        }
      }
      return t->array.index;
    }
    case ATTR_LENGTH: case ATTR_POS:
      return universal_integer_type();
    case ATTR_STABLE: case ATTR_QUIET: case ATTR_EVENT: case ATTR_ACTIVE: case ATTR_ASCENDING: case ATTR_DRIVING:
      return s.boolean_type;
    case ATTR_TRANSACTION:
      return s.bit_type;
    case ATTR_LAST_EVENT: case ATTR_LAST_ACTIVE:
      return s.time_type;
    case ATTR_INIT:
      return prefix;
    case SK_USER_ATTRIBUTE:
      return n->attribute.attribute->name.symbol->user_attribute.type;
    case ATTR_IMAGE: case ATTR_PATH_NAME: case ATTR_INSTANCE_NAME: case ATTR_SIMPLE_NAME:
      return s.string_type;
    default:
      msg_internal_error("Didnt recognise attribute", n);
  }
}

type_list* attribute_candidates(int collect, syntax_node* n) {
  type_list* prefix_list = type_check_expr(collect, n->attribute.prefix);
  if (failed(prefix_list)) return prefix_list;
  if (!type_list_is_resolved(prefix_list)) {
    type_list_free(prefix_list);
    msg_warning(collect, 210, n);
    return fail_list();
  }
  vhdl_symbol* prefix = prefix_list->symbol;
  type_list_free(prefix_list);
  vhdl_kind c = attribute_code(n);
  const char* name = attribute_name(n);
  if (type_is_record(prefix) && !record_allows(c)) {
    msg_warning_s(collect, 211, name, n);
    return fail_list();
  }
  bool ok = true;
  // A reference into the node, so dropping or replacing the parameter below changes the tree
  // itself.
  syntax_node*& parameter = n->attribute.argument;
  vhdl_symbol* expected = parameter_type(c, prefix);
  // An attribute that takes no parameter loses the one it was given, without a message and without
  // failing.
  if (parameter && !expected) {
    node_release(parameter);
    parameter = nullptr;
  }
  if (parameter && expr_check_coerce(parameter, expected)) {
    report_type_error(collect, parameter);
    ok = false;
  }
  bool array = type_is_array(prefix);
  if (ok && parameter && array && c != ATTR_IMAGE && type_symbol(parameter) != universal_integer_type()) {
    msg_warning(collect, 212, n);
    parameter = replace_with_one(parameter, n);
    ok = false;
  }
  // For arrays the parameter is the dimension. It is reduced to a constant here, 1 when none is
  // written, because attribute_result reads the dimension from a constant node.
  if (ok && array) {
    if (is_bound_attribute(c) || c == ATTR_LENGTH || c == ATTR_ASCENDING) {
      if (!parameter) {
        parameter = int_constant(1, n);
      } else if (is_static_expr_quiet(parameter)) {
        syntax_node* value = static_value_of(parameter);
        node_release(parameter);
        parameter = value;
      } else {
        // Called for its side effect, since its result is dropped; the quiet form has already
        // answered no.
        is_static_expr(parameter);
        parameter = replace_with_one(parameter, n);
        ok = false;
      }
    } else if (c == ATTR_POS || c == ATTR_VAL || c == ATTR_SUCC || c == ATTR_PRED || c == ATTR_LEFTOF ||
               c == ATTR_RIGHTOF || c == ATTR_IMAGE) {
      msg_warning_s(collect, 230, name, n);
      ok = false;
    }
  } else if (ok && type_is_scalar(prefix)) {
    // On a scalar there is no dimension to choose, so a parameter is removed and reported. Length
    // and range attributes have no meaning for a scalar and fail.
    bool bound = c == ATTR_LEFT || c == ATTR_RIGHT || c == ATTR_LOW || c == ATTR_HIGH || c == ATTR_ASCENDING;
    if (bound && parameter) {
      msg_warning_s(collect, 153, name, n);
      node_release(parameter);
      parameter = nullptr;
      ok = false;
    } else if (c == ATTR_LENGTH || c == ATTR_RANGE || c == ATTR_REVERSE_RANGE) {
      msg_warning_s(collect, 231, name, n);
      ok = false;
    }
  }
  if (!ok) return fail_list();
  vhdl_symbol* result = attribute_result(c, n, prefix, ok);
  if (!ok) return fail_list();
  n->attribute.w8.symbol = result;
  return one(result ? result : tc_fail_type());
}

// ---- The node switch ------------------------------------------------------------------------------

bool is_binary_checked(vhdl_kind k) {
  switch (k) {
    case TK_AMPERSAND: case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_LE: case TK_LT:
    case TK_EQ: case TK_GE: case TK_GT: case TK_NE: case TK_SLASH: case KW_SLL: case KW_SRL: case KW_SLA:
    case KW_SRA: case KW_ROL: case KW_ROR: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR:
    case NK_MOD: case NK_REM: case NK_XNOR:
      return true;
    default:
      return false;
  }
}

// A left-deep chain of binary operators is checked from its innermost
// operator outward without recursion on the left.
type_list* binary_chain_candidates(int collect, syntax_node* node) {
  // For a + b + c + d the spine holds the outermost operator first and a + b last. The first
  // candidates are those of a; the loop then runs backward, combining them with b, c and d. A long
  // chain thus needs heap space instead of one stack frame per operator; right operands are still
  // checked recursively.
  std::vector<syntax_node*> spine;
  syntax_node* n = node;
  while (n->op.left && is_binary_checked(n->op.left->kind)) {
    spine.push_back(n);
    n = n->op.left;
  }
  spine.push_back(n);
  type_list* left = type_check_expr(collect, n->op.left);
  for (std::size_t i = spine.size(); i-- > 0;) {
    syntax_node* op = spine[i];
    type_list* right = type_check_expr(collect, op->op.right);
    // Both lists are handed over and not freed here; the result becomes the left operand of the
    // next operator outward.
    left = resolve_operator(op, left, right);
  }
  return left;
}

}  // namespace

// The caller owns the returned list and has to free it. Checking is not a pure query: it may
// coerce operands, rewrite nodes and store types in them. A nil node gives a failure without a
// message.
type_list* type_check_expr(int collect, syntax_node* n) {
  if (!n) return fail_list();
  vhdl_kind k = n->kind;
  if (is_binary_checked(k)) return binary_chain_candidates(collect, n);
  switch (k) {
    case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS:
      return resolve_operator(n, type_check_expr(collect, n->unary.operand), nullptr);
    case TK_ARROW:
      // In a named association only the part after the arrow is a value with a type to check.
      return type_check_expr(collect, n->op.right);
    case NK_STATE:
      return name_candidates(n);
    case NK_CONSTANT:
      return constant_candidates(n);
    case NK_ALIAS:
      return type_check_expr(collect, n->alias_ref.alias ? n->alias_ref.alias->alias.expression : nullptr);
    case NK_ZXT: case NK_SXT: case NK_REVERSE: case NK_SL0: case NK_SL0S: case NK_SR0: case NK_SRS:
      return wrapped_candidates(collect, n);
    case NK_MAP:
      return map_candidates(collect, n);
    case NK_ARRAY_INDEX:
      return indexed_candidates(collect, n);
    case NK_FCALL:
      // A call marked with 1 is already resolved, so its stored type is used instead of choosing
      // among the overloads again.
      if (n->call.w9.value == 1) return one(n->call.w8.symbol ? n->call.w8.symbol : tc_fail_type());
      return resolve_call(n, nullptr, true);
    case NK_RANGE:
      return range_candidates(collect, n);
    case NK_OTHERS: case NK_OPEN: case NK_ALL: case NK_TRISTATE:
      // These take whatever type the other side has; operand_types_compatible accepts the
      // don't-care type against anything but a failure.
      return one(dont_care_type());
    case NK_STRING_NODE:
      return string_node_candidates(collect, n);
    case NK_AGGREGATE:
      return aggregate_candidates(collect, n);
    case NK_UNDEFINED:
      msg_warning_s(collect, 203, n->text.text ? n->text.text : "", n);
      return fail_list();
    case NK_QUALIFIED:
      return qualified_candidates(collect, n);
    case NK_CONVERSION:
      return conversion_candidates(collect, n);
    case NK_SELECTED_NAME:
      // The left part is checked for its effects and messages, and its candidates are dropped; the
      // type of the whole name is that of the right part.
      type_list_free(type_check_expr(collect, n->op.left));
      return type_check_expr(collect, n->op.right);
    case NK_ATTRIBUTE:
      return attribute_candidates(collect, n);
    case NK_1045:
      return one(n->index.result_type ? n->index.result_type : tc_fail_type());
    case SK_TYPE:
      return one(n->type_mark.type ? n->type_mark.type : tc_fail_type());
    case SK_LABEL:
      return fail_list();
    default:
      msg_internal_error("type check expr : unexpected node", n);
  }
}

// ---- Statements -----------------------------------------------------------------------------

namespace {

// True when the condition is not boolean; nil conditions pass.
bool not_boolean(syntax_node* condition) { return condition && expr_check_coerce(condition, state().boolean_type); }

void check_assignment(int collect, syntax_node* n) {
  type_list* target = type_check_expr(collect, n->assign.target);
  type_list* value = type_check_expr(collect, n->assign.value);
  type_list* result = type_list_intersect(n, target, value);
  // Reached with a message only when candidates remain but do not settle on one type. Having no
  // match was reported by type_list_intersect, and its failure counts as resolved.
  if (!type_list_is_resolved(result)) report_type_error(collect, n);
  type_list_free(result);
}

void check_alternative(int collect, syntax_node* n) {
  bool bad = false;
  if (g_case_type && g_case_type != tc_fail_type()) {
    for (syntax_node* c = n->when.choices; c; c = c->next) {
      if (c->kind == NK_OTHERS) continue;
      // Setting the type first makes range_candidates fit both bounds to the selector's type
      // instead of deriving one from the bounds.
      if (c->kind == NK_RANGE && !c->range.type) c->range.type = g_case_type;
      if (expr_check_coerce(c, g_case_type)) bad = true;
    }
  }
  // One message covers the whole alternative, however many of its choices are wrong.
  if (bad) report_type_error(collect, n);
  type_check_stmt(collect, n->when.statements);
}

bool agg_of_bits(const type_list* l) {
  if (!l || l->next) return false;
  vhdl_symbol* t = l->symbol;
  return type_is_array(t) && root(t) == array_aggregate_type() &&
         root(array_element_type(t)) == root(state().bit_type);
}

// The flag in w7 picks one of two messages for each fault. A selector without a usable type is
// narrowed by the first choice of the first alternative, unless that is others. The alternatives,
// with their statements, are checked only when the selector is accepted.
void check_case(int collect, syntax_node* n) {
  bool with = n->case_statement.w7.value != 0;
  syntax_node* selector = n->case_statement.w5;
  syntax_node* alternatives = n->case_statement.w6;
  type_list* candidates = type_check_expr(collect, selector);
  if (!type_list_is_resolved(candidates)) {
    syntax_node* first = alternatives && alternatives->kind == NK_WHEN ? alternatives->when.choices : nullptr;
    if (first && first->kind != NK_OTHERS) {
      type_list* choice = type_check_expr(collect, first);
      // When selector and choice are both bit-string aggregates, their common type would still be
      // the open array aggregate, which never counts as single. Basing the choice's type on
      // bit_vector gives the pair a real array type.
      if (agg_of_bits(candidates) && agg_of_bits(choice) && state().bit_vector_type)
        choice->symbol->array.base = root(state().bit_vector_type);
      type_list* both = failed(choice) ? nullptr : compatible_pairs(n, candidates, choice);
      type_list_free(choice);
      type_list_free(candidates);
      candidates = both ? both : fail_list();
      // The selector itself was open, so the type found through the choice is written back into
      // it.
      if (type_list_is_single(candidates)) type_coerce(collect, selector, candidates->symbol);
    }
  }
  vhdl_symbol* saved = g_case_type;
  vhdl_symbol* t = candidates ? candidates->symbol : nullptr;
  // Stays in force while the selector is judged and is replaced only after all the tests below
  // have passed.
  g_case_type = tc_fail_type();
  if (!type_list_is_single(candidates)) {
    if (!failed(candidates)) msg_warning(collect, with ? 239 : 240, n);
  } else if (!(type_is_integer(t) || type_is_enum(t) || type_is_array(t))) {
    msg_warning(collect, with ? 235 : 236, n);
  } else if (type_is_array(t) && type_is_array(array_element_type(t))) {
    // An array selector may have one dimension only; an array of arrays is reported.
    msg_warning(collect, with ? 237 : 238, n);
  } else if (static_type(t)) {
    msg_warning(collect, with ? 241 : 242, n);
  } else {
    g_case_type = t;
    type_check_stmt(collect, alternatives);
  }
  type_list_free(candidates);
  g_case_type = saved;
}

void check_declaration(int collect, syntax_node* n) {
  vhdl_symbol* s = n->declaration.symbol;
  if (!s) return;
  // A default made from the type (no value written) needs no check.
  if (is_object_kind(s->kind)) {
    if (!n->declaration.init || n->declaration.w9.value != 1) return;
    syntax_node* init = n->declaration.init;
    type_check_stmt(collect, init);
    bool port = s->kind == SK_SIGNAL && symbol_is_port(s);
    // An unconstrained generic or port takes its bounds from its default value: a bit_vector
    // generic with a four-bit default becomes that four-bit type. The name node in the
    // initialisation has its type updated as well, so that both agree.
    if ((s->kind == SK_GENERIC || port) && is_unconstrained_array(s->object.type) && init->kind == TK_ASSIGN) {
      vhdl_symbol* t = type_symbol(init->assign.value);
      if (t && t != tc_fail_type()) {
        s->object.type = t;
        if (init->assign.target && init->assign.target->kind == NK_STATE) init->assign.target->name.w9.symbol = t;
      }
    }
    return;
  }
  if (!is_type_symbol_kind(s) || !type_is_scalar(s) || !s->scalar.range_expr) return;
  bool integer = s->scalar.type_class == TC_INTEGER;
  // Saved and put back around the check of the range, so the relaxed rules of type_equivalent end
  // with it.
  bool saved = g_integer_range;
  g_integer_range = integer;
  type_list_free(type_check_expr(collect, s->scalar.range_expr));
  g_integer_range = saved;
  if (!integer) return;
  // The type comes from the range node when the range is written out, and from the expression
  // otherwise, as for a range attribute. Floating bounds make the declared type floating; anything
  // else must be integer or physical.
  vhdl_symbol* range_type = s->scalar.range_expr->kind == NK_RANGE ? s->scalar.range_expr->range.type
                                                                    : type_symbol(s->scalar.range_expr);
  if (type_is_floating(range_type)) {
    s->scalar.type_class = TC_FLOATING;
    return;
  }
  if (!range_type || !(type_is_integer(range_type) || type_is_physical(range_type))) msg_warning(collect, 209, n);
}

void check_for_loop(int collect, syntax_node* n) {
  type_list* range = type_check_expr(collect, n->loop.range);
  if (!type_list_is_resolved(range)) {
    // A range that failed was already reported and counts as resolved, so it skips both branches.
    // The body is checked in every case, but only after the parameter has its type, because its
    // expressions may use it.
    report_type_error(collect, n->loop.range);
  } else if (!failed(range)) {
    vhdl_symbol* t = range->symbol;
    if (!type_is_integer(t) && !type_is_enum(t)) {
      msg_warning(collect, 243, n);
    } else {
      if (n->loop.range && n->loop.range->kind == NK_RANGE) n->loop.range->range.type = t;
      // The parser could only guess the parameter's type from the bounds
      // (0 to n - 1 has none until n is resolved): it is the range's type.
      vhdl_symbol* parameter = n->loop.parameter ? node_symbol(n->loop.parameter) : nullptr;
      if (parameter && (!parameter->object.type || parameter->object.type == overload_type() ||
                        parameter->object.type == universal_integer_type()))
        parameter->object.type = t;
    }
  }
  type_list_free(range);
  type_check_stmt(collect, n->loop.body);
}

void check_statement(int collect, syntax_node* n) {
  const vhdl_front_state& s = state();
  switch (n->kind) {
    case TK_ASSIGN: case NK_RETURN:
      check_assignment(collect, n);
      return;
    case NK_FCALL: {
      if (n->call.w9.value == 1) return;
      type_list* result = resolve_call(n, nullptr, true);
      // Having no matching subprogram is not reported here; this message is for a call that still
      // fits several.
      if (type_list_is_ambiguous(result)) msg_warning_s(collect, 228, node_name(n), n);
      type_list_free(result);
      return;
    }
    case NK_WHEN:
      check_alternative(collect, n);
      return;
    case NK_LEAVE:
      if (not_boolean(n->leave.condition)) msg_warning(collect, n->leave.w7.value == 1 ? 289 : 290, n);
      return;
    case NK_CASE:
      check_case(collect, n);
      return;
    case NK_WAIT:
      type_check_exprs(collect, n->wait.sensitivity);
      if (not_boolean(n->wait.condition)) msg_warning(collect, 234, n);
      return;
    case NK_SPECIFICATION:
      return;
    case NK_BLOCK:
      type_check_stmt(collect, n->block.map);
      type_check_stmt(collect, n->block.body);
      type_check_stmt(collect, n->block.guard);
      return;
    case NK_PROCESS:
      // The candidates are dropped without asking whether they are resolved, unlike the
      // sensitivity list of a wait statement, which goes through type_check_exprs.
      for (syntax_node* e = n->process.sensitivity; e; e = e->next) type_list_free(type_check_expr(collect, e));
      type_check_stmt(collect, n->process.body);
      return;
    case NK_GUARD:
      if (not_boolean(n->guard.expression)) msg_warning(collect, 208, n);
      return;
    case NK_INSTANCE:
      type_check_exprs(collect, n->instance.port_map);
      type_check_exprs(collect, n->instance.generic_map);
      return;
    case NK_BLOCK_MAP:
      type_check_stmt(collect, n->block_map.generic_list);
      type_check_exprs(collect, n->block_map.generic_map);
      type_check_stmt(collect, n->block_map.port_list);
      type_check_exprs(collect, n->block_map.port_map);
      return;
    case NK_ASSERTION:
      if (not_boolean(n->assertion.condition)) msg_warning(collect, 244, n);
      if (n->assertion.severity && s.severity_level_type && expr_check_coerce(n->assertion.severity, s.severity_level_type))
        msg_warning(collect, 245, n);
      if (n->assertion.report && s.string_type && expr_check_coerce(n->assertion.report, s.string_type))
        msg_warning(collect, 246, n);
      return;
    case NK_DECLARATION:
      check_declaration(collect, n);
      return;
    case NK_WHILE_LOOP:
      if (not_boolean(n->loop.condition)) msg_warning(collect, 291, n);
      type_check_stmt(collect, n->loop.body);
      return;
    case NK_FOR_LOOP:
      check_for_loop(collect, n);
      return;
    case NK_PLAIN_LOOP:
      type_check_stmt(collect, n->loop.body);
      return;
    case SK_LABEL:
      type_check_stmt(collect, n->label.statement);
      return;
    case NK_IF:
      if (not_boolean(n->if_statement.w5)) msg_warning(collect, 233, n);
      type_check_stmt(collect, n->if_statement.w6);
      type_check_stmt(collect, n->if_statement.w7);
      return;
    case NK_TYPED_VALUE: {
      vhdl_symbol* t = n->typed_value.w5.symbol;
      type_list* value = type_check_expr(collect, n->typed_value.value);
      if (failed(value)) return type_list_free(value);
      // The expected type is wrapped in a list of its own so that compatible_pairs can apply the
      // rules for this node. All three lists stay with this case, which frees them.
      type_list* mark = one(t);
      type_list* both = compatible_pairs(n, mark, value);
      if (!both) report_type_error(collect, n);
      else if (!type_list_is_resolved(value) && !both->next) type_coerce(collect, n->typed_value.value, both->symbol);
      type_list_free(both);
      type_list_free(mark);
      type_list_free(value);
      return;
    }
    default:
      msg_internal_error("type check stmt : unexpected node", n);
  }
}

}  // namespace

void type_check_stmt(int collect, syntax_node* list) {
  for (syntax_node* n = list; n; n = n->next) check_statement(collect, n);
}

// Success means that the message module's report count did not move, so any report it counts
// during the walk makes the result false.
bool type_check_statements(syntax_node* tree) {
  int32_t before = msg_report_count();
  type_check_stmt(0, tree);
  return msg_report_count() == before;
}

void type_usage_check(syntax_node* tree) {
  message_pump();
  // Only a unit without reports moves the saved count on: after a unit
  // with reports no later unit is checked (its trees may hold the
  // reported faults).
  if (!tree || msg_report_count() != g_saved_reports) return;
  // The static checks follow only when the type check added no report, so they work on a tree
  // whose types fit.
  type_check_stmt(0, tree);
  if (msg_report_count() != g_saved_reports) return;
  if (g_static_checks) g_static_checks(tree);
  // Read after the static checks, so reports they add are counted in and do not keep the next unit
  // from being checked.
  g_saved_reports = msg_report_count();
}

syntax_node* static_value_of(syntax_node* expression) {
  // The evaluation copies a whole list: the expression goes alone.
  syntax_node* rest = expression->next;
  // The next link is cut for the call and put back on both ways out; without the restore on an
  // exception, the rest of the list would be lost to its owner. The caller owns the returned
  // value.
  expression->next = nullptr;
  syntax_node* value = nullptr;
  try {
    value = expand_eval_static(expression, 0);
  } catch (...) {
    expression->next = rest;
    throw;
  }
  expression->next = rest;
  return value;
}

// ---- Slices and attribute specifications ------------------------------------------------------

vhdl_symbol* slice_type(syntax_node* range, vhdl_symbol* array) {
  vhdl_symbol* base = root(array);
  vhdl_symbol* element = array_element_type(array);
  // With static bounds the slice gets its real limits: v(7 downto 4) gives left 7, right 4 and the
  // direction downto. The evaluated copy is released once the three numbers are read.
  if (is_static_expr_quiet(range)) {
    syntax_node* value = static_value_of(range);
    int32_t left = 0, right = 0, direction = KW_TO;
    if (value && value->kind == NK_RANGE) {
      direction = value->range.direction;
      left = constant_int_value(value->range.left);
      right = constant_int_value(value->range.right);
    }
    node_release(value);
    return make_constrained_array(left, direction, right, range, base, element, nullptr);
  }
  // The bounds are not known yet, so both are passed as 0 together with a copy of the range
  // expression. The direction comes from a written range, and from the array for a range
  // attribute.
  int32_t direction = range->kind == NK_RANGE ? range->range.direction : type_direction(array);
  return make_constrained_array(0, direction, 0, range, base, element, node_dup_one(range));
}

// True means there is nothing to object to, which includes a missing type or value.
// expr_check_type answers the other way round, with true for a mismatch, and is told not to coerce
// the value.
bool check_attribute_spec_value(vhdl_symbol* attribute, syntax_node* value) {
  vhdl_symbol* type = attribute && attribute->kind == SK_USER_ATTRIBUTE ? attribute->user_attribute.type : nullptr;
  if (!type || !value) return true;
  if (!expr_check_type(value, type, false)) return true;
  msg_warning_s(0, 204, "Attribute Specification", value);
  return false;
}
