/*
 * Walks a VHDL syntax tree and reports what can be told from constants: differing array lengths,
 * indexes and values outside their bounds, repeated or uncovered choices, and wrong element counts
 * in aggregates. The walker keeps an explicit stack of tree slots and handles a node on entry,
 * before its children, and again on leaving, when the operands have already been handled. The
 * checks also change the tree: static indexes, choices and values become constants, and choice
 * lists are rebuilt. Callers must therefore take back the returned node, and a step that reads the
 * tree as written has to come before the step that rewrites it.
 */
#include "vhdl/Static_check_c.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/meta_c.h"
#include "frame/MemManage.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/Width_c.h"

namespace {

vhdl_front_state& state() { return vhdl_state(); }

// In builtin mode the length, index bound and constant range checks all return without a report.
bool builtin() { return state().builtin_mode != 0; }

// Types compared before elaboration (the run's stop-on-report flag) must be
// static.
bool comparable(const vhdl_symbol* t) { return t && (msg_stop_on_report() || !static_type(t)); }

// expr_text hands over a buffer that has to be released, so the text is copied first; a null
// result becomes an empty string.
std::string text_of(const syntax_node* n) {
  char* t = expr_text(n);
  std::string s = t ? t : "";
  mem_release(t);
  return s;
}

// Serves operators resolved to a symbol: a subprogram gives its result type, a type or subtype
// stands for itself, and other symbols give null.
vhdl_symbol* result_of(vhdl_symbol* s) {
  if (s && s->kind == SK_SUBPROGRAM) return s->subprogram.result_type;
  return s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) ? s : nullptr;
}

// The type an expression carries in the tree. Prefixes and operands are
// followed in a loop, so a long chain costs no stack.
vhdl_symbol* expr_type(const syntax_node* n) {
  int32_t element_steps = 0;  // indexes of a prefix whose type is not held
  vhdl_symbol* t = nullptr;
  while (n && !t) {
    // A break leaves the switch with the type found, or with null, which ends the search below. A
    // continue moves n to the part that decides the type and goes round again.
    switch (n->kind) {
      case NK_CONSTANT: case NK_TRISTATE: case NK_UNAFFECTED: t = n->constant.type; break;
      case NK_STATE: {
        vhdl_symbol* s = n->name.symbol;
        if (s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE)) t = s;
        else if (s && (is_object_kind(s->kind) || s->kind == SK_ENUM_LITERAL || s->kind == SK_RECORD_ELEMENT ||
                       s->kind == SK_PHYSICAL_UNIT))
          t = s->object.type;
        // A name without a usable symbol, such as a label, has no type, and there is nothing
        // further to follow.
        if (!t) return nullptr;
        break;
      }
      case NK_AGGREGATE: case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: t = n->unary.w7.symbol; break;
      case NK_EMPTY_VALUE: t = n->empty_value.w7.symbol; break;
      case NK_ARRAY_INDEX:
        // A result type stored on the index itself wins, so the prefix is looked at just when none
        // is stored.
        if (n->index.result_type) {
          t = n->index.result_type;
          break;
        }
        // With a right operand the node is a slice, which has the array's own type, so no element
        // step is counted.
        if (!n->index.right) ++element_steps;
        n = n->index.prefix;
        continue;
      case NK_FCALL:
        // The type stored on the call comes before the callee's declared result type; with
        // neither, the result is null.
        t = n->call.w8.symbol ? n->call.w8.symbol : n->call.callee ? n->call.callee->subprogram.result_type : nullptr;
        break;
      case NK_QUALIFIED: case NK_CONVERSION:
        // The type mark on the left decides; without one the operand on the right is followed.
        if (n->op.left && n->op.left->kind == SK_TYPE) {
          t = n->op.left->type_mark.type;
          break;
        }
        n = n->op.right;
        continue;
      case SK_TYPE: t = n->type_mark.type; break;
      default: {
        // op.resolved is read just for kinds whose layout uses the "op" record; for other kinds
        // that field would not mean a resolved operator.
        const node_layout* layout = node_layout_of(n->kind);
        if (layout && layout->record && std::string(layout->record) == "op") t = result_of(n->op.resolved);
        if (!t) return nullptr;
      }
    }
    if (!t) return nullptr;
  }
  // For a(3)(1) with no stored types, two steps were counted, so the type of a is taken down two
  // element levels. The descent stops early at a type that is not an array.
  for (; t && element_steps > 0 && type_is_array(t); --element_steps) t = t->array.element;
  return t;
}

// Nodes other than constants have code 0, which metalogic_code takes as no metalogic value in its
// wider test.
int16_t special_code(const syntax_node* c) { return c->kind == NK_CONSTANT ? c->constant.special : 0; }

// With any set, every non-zero special code counts; otherwise just CODE_METALOGIC does.
bool metalogic_code(int16_t code, bool any) { return any ? code != 0 : code == CODE_METALOGIC; }

bool chain_has_metalogic(const syntax_node* value, bool any) {
  // A vector value is a chain linked through bits, so one matching element is enough for the whole
  // value.
  for (const syntax_node* b = value; b; b = b->bits) {
    if (b->kind == NK_TRISTATE) return true;
    if (metalogic_code(special_code(b), any)) return true;
  }
  return false;
}

// An enumeration literal of std_ulogic, tested on its code.
bool literal_has_metalogic(const vhdl_symbol* literal, bool any) {
  const vhdl_symbol* ul = state().std_ulogic_type;
  vhdl_symbol* type = literal->object.type;
  // Literals of other enumerations are ruled out here; subtypes of std_ulogic pass because the
  // root type is compared.
  if (!ul || type_root(type) != ul) return false;
  int32_t p = 0, position = -1;
  // The position is the literal's place in the type's list, counted from 0. It is needed because
  // the encoding is looked up by position and not by symbol.
  for (const type_list* c = ul->scalar.literals; c; c = c->next, ++p)
    if (c->symbol == literal) position = p;
  if (position < 0) return false;
  // The encoding is a node made for this test and owned here, so it is disposed of after the chain
  // has been searched.
  syntax_node* code = width_get_enum_enc(type, int_constant(position, nullptr));
  bool found = chain_has_metalogic(code, any);
  node_dispose(code);
  return found;
}


// Both bounds must be constants already, as is_constant_range ensures. For 3 to 1, h = 1 is below
// l = 3 and the range is null; 3 downto 1 is not.
bool is_null_range(const syntax_node* r) {
  int32_t l = r->range.left->constant.value, h = r->range.right->constant.value;
  return r->range.direction == KW_DOWNTO ? l < h : h < l;
}

bool is_constant_range(const syntax_node* c) {
  return c && c->kind == NK_RANGE && is_simple_constant(c->range.left) && is_simple_constant(c->range.right);
}

// The bounds are ordered whatever the direction: 7 downto 0 gives 0 and 7. A null range such as 3
// to 1 would give 1 and 3 here, so callers rule out null ranges first.
int32_t range_low(const syntax_node* r) { return std::min(r->range.left->constant.value, r->range.right->constant.value); }
int32_t range_high(const syntax_node* r) { return std::max(r->range.left->constant.value, r->range.right->constant.value); }

// Replaces *slot by its evaluated value when that is a constant; the nodes
// after it (more choices or indexes) are neither tested nor evaluated.
void evaluate_in_place(syntax_node** slot) {
  syntax_node* n = *slot;
  // Constants and OTHERS are in final form already, and an expression that is not static has no
  // value to put in its place.
  if (!n || n->kind == NK_CONSTANT || n->kind == NK_OTHERS || !is_static_node_quiet(n)) return;
  // The node is cut out of its list for the evaluation, and every way out below has to join the
  // list up again.
  syntax_node* next = n->next;
  n->next = nullptr;
  syntax_node* value = nullptr;
  try {
    // Analysis only tries: elaboration evaluates the index again.
    meta_trial_values trial;
    value = main_eval(n, 0);
  } catch (...) {
    // The link is restored before the exception goes on; otherwise the following choices or
    // indexes would be lost from the tree.
    n->next = next;
    throw;
  }
  // Three results are accepted: a simple constant, a range with constant bounds, and a constant
  // made of a chain of bits.
  bool usable = value && (is_simple_constant(value) || is_constant_range(value) ||
                          (value->kind == NK_CONSTANT && value->bits));
  // An unusable result is released and the original node goes back in its place, so a failed
  // attempt leaves the tree as it was.
  if (!usable) {
    node_release(value);
    n->next = next;
    return;
  }
  // The evaluated node takes over the list position and the original is disposed of, so pointers
  // to the old node are invalid after this call.
  node_dispose(n);
  value->next = next;
  *slot = value;
}

void replace(syntax_node** slot, syntax_node* with) {
  // The new node takes over the rest of the list, and the old one is cut off before it is disposed
  // of so that its followers are left alone.
  syntax_node* old = *slot;
  with->next = old->next;
  old->next = nullptr;
  node_dispose(old);
  *slot = with;
}

const char* operator_text(const syntax_node* node) {
  // An assignment node has one kind for signals and variables, so the target decides which symbol
  // the message shows.
  if (node->kind == TK_ASSIGN && is_signal_target(node->assign.target)) return "<=";
  return token_name(node->kind);
}

// Reports two array types of different width. Both must be comparable and constrained, so callers
// may pass null or scalar types and get no report.
void lengths(const vhdl_symbol* a, const vhdl_symbol* b, const syntax_node* at, const char* text) {
  if (builtin() || !type_is_array(a) || !type_is_array(b) || !comparable(a) || !comparable(b)) return;
  // An unconstrained array type says nothing of its value's length.
  if (is_unconstrained_array(a) || is_unconstrained_array(b)) return;
  int32_t wa = width_type(a), wb = width_type(b);
  // Two negative widths are not compared with each other, even if they differ; a negative width
  // against a non-negative one is reported.
  if (wa == wb || (wa < 0 && wb < 0)) return;
  msg_warning_s(0, 254, text, at);
}

// ---- The choices of case statements and aggregates --------------------------------

struct choice_ref {
  // The address of the link and not the node, so a choice replaced in place is still reached
  // through it. Rebuilding the list makes the slot invalid.
  syntax_node** slot;     // the choice
  syntax_node* holder;    // its alternative or association
};

// Flattens the choices of all alternatives or associations into one list in source order, which
// the duplicate and coverage checks rely on.
std::vector<choice_ref> choices_of(syntax_node* list, bool aggregate) {
  std::vector<choice_ref> out;
  for (syntax_node* a = list; a; a = a->next) {
    // In an aggregate just the arrow associations can hold choices; a positional one without a
    // choice adds nothing.
    syntax_node** first = aggregate ? (a->kind == TK_ARROW ? &a->op.left : nullptr) : &a->when.choices;
    if (!first) continue;
    for (syntax_node** c = first; *c; c = &(*c)->next) out.push_back({c, a});
  }
  return out;
}

// OTHERS stands for whatever the remaining choices leave out, so its presence settles coverage
// without looking at values.
bool has_others(const std::vector<choice_ref>& choices) {
  return std::any_of(choices.begin(), choices.end(), [](const choice_ref& c) { return (*c.slot)->kind == NK_OTHERS; });
}

// The values of a static choice: one value, or the bounds of a range that
// is not null.
bool static_bounds(const syntax_node* c, int32_t& low, int32_t& high, bool& range) {
  // The bounds are set only when the result is true; callers must not read them after a false.
  range = false;
  if (is_simple_constant(c)) {
    low = high = c->constant.value;
    return true;
  }
  // A null range holds no value, so it can neither repeat another choice nor be repeated.
  if (!is_constant_range(c) || is_null_range(c)) return false;
  low = range_low(c), high = range_high(c);
  range = true;
  return true;
}

// A later choice is inside an earlier one when its value, or one of its
// bounds, lies within the earlier one's bounds.
bool inside(const syntax_node* d, int32_t low, int32_t high) {
  int32_t a, b;
  bool range;
  // With an earlier 1 to 5, a later 4 to 9 counts because 4 lies within 1..5, and so does a later
  // single 3.
  if (!static_bounds(d, a, b, range)) return false;
  return (a >= low && a <= high) || (range && b >= low && b <= high);
}

// For every choice, the first later choice inside it (SIZE_MAX for none):
// one sweep from the last choice to the first over a tree that holds, for
// each value a later choice has, the first choice having it.
std::vector<std::size_t> first_inside(const std::vector<choice_ref>& choices) {
  // SIZE_MAX is larger than any real position, so taking the minimum works without a special case
  // for empty tree entries.
  constexpr std::size_t none = SIZE_MAX;
  std::vector<std::array<int32_t, 2>> values(choices.size());
  std::vector<bool> known(choices.size());
  std::vector<int32_t> axis;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    bool range;
    known[i] = static_bounds(*choices[i].slot, values[i][0], values[i][1], range);
    // Just the bounds that occur are put on the axis, so the tree's size follows the number of
    // choices and not the span of their values.
    if (known[i]) axis.insert(axis.end(), {values[i][0], values[i][1]});
  }
  std::sort(axis.begin(), axis.end());
  axis.erase(std::unique(axis.begin(), axis.end()), axis.end());
  auto place = [&](int32_t v) { return std::size_t(std::lower_bound(axis.begin(), axis.end(), v) - axis.begin()); };
  // At least one leaf is kept, so the tree stays valid when no choice is static.
  std::size_t leaves = std::max<std::size_t>(axis.size(), 1);
  std::vector<std::size_t> tree(2 * leaves, none);
  auto put = [&](std::size_t at, std::size_t choice) {
    // A new entry is carried from its leaf up to the root, so each inner entry holds the smallest
    // choice number below it.
    for (at += leaves; at > 0; at /= 2) tree[at] = std::min(tree[at], choice);
  };
  auto first_in = [&](std::size_t from, std::size_t to) {  // over [from, to)
    std::size_t best = none;
    // Climbs from both ends of the half-open span and takes an entry by itself when its parent
    // would also cover leaves outside the span.
    for (from += leaves, to += leaves; from < to; from /= 2, to /= 2) {
      if (from & 1) best = std::min(best, tree[from++]);
      if (to & 1) best = std::min(best, tree[--to]);
    }
    return best;
  };
  std::vector<std::size_t> first(choices.size(), none);
  for (std::size_t i = choices.size(); i-- > 0;) {
    if (!known[i]) continue;
    // The query comes before the choice's own entries, so a choice cannot find itself and the tree
    // holds later ones alone. For 1 to 5, 7, 4 the axis is 1, 4, 5, 7; the first choice asks for
    // places 0 to 2 and finds choice 2, the value 4.
    first[i] = first_in(place(values[i][0]), std::upper_bound(axis.begin(), axis.end(), values[i][1]) - axis.begin());
    // Both bounds are entered, since either of them may lie in an earlier choice; for a single
    // value the second entry changes nothing.
    put(place(values[i][0]), i);
    put(place(values[i][1]), i);
  }
  return first;
}

// Later choices inside an earlier static one, reported with the line of
// the earlier alternative's first choice, in the order of the earlier
// choice and then of the later one. Only the choices that have a later one
// inside are scanned; the run ends at the eleventh report, so a long list
// costs O(n log n).
void find_duplicates(const std::vector<choice_ref>& choices, int number, bool aggregate) {
  std::vector<std::size_t> first = first_inside(choices);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (first[i] == SIZE_MAX) continue;
    const syntax_node* c = *choices[i].slot;
    int32_t low, high;
    bool range;
    static_bounds(c, low, high, range);
    syntax_node* holder = choices[i].holder;
    // The message names the line where the earlier alternative begins, which may lie above the
    // line of the choice that is repeated.
    const syntax_node* head = aggregate ? holder->op.left : holder->when.choices;
    std::string line = std::to_string(head ? head->line : c->line);
    // Nothing before first[i] lies inside this choice, so the scan can begin there.
    for (std::size_t j = first[i]; j < choices.size(); ++j)
      if (inside(*choices[j].slot, low, high)) msg_warning_s(0, number, line.c_str(), *choices[j].slot);
  }
}

// The first value of low..high that no choice covers; false when all are.
bool first_missing(const std::vector<choice_ref>& choices, int64_t low, int64_t high, int64_t& missing) {
  // Values are held in 64 bits, so b + 1 below does not overflow for a choice at the top of the
  // 32-bit range.
  std::vector<std::pair<int64_t, int64_t>> covered;
  for (const choice_ref& r : choices) {
    const syntax_node* c = *r.slot;
    if (is_simple_constant(c)) covered.emplace_back(c->constant.value, c->constant.value);
    else if (is_constant_range(c) && !is_null_range(c)) covered.emplace_back(range_low(c), range_high(c));
  }
  std::sort(covered.begin(), covered.end());
  // next is the lowest value not yet known to be covered. For 0..7 with 0 to 3, 2 to 4 and 6, it
  // goes to 4 and then 5; 6 lies beyond it, so 5 is missing.
  int64_t next = low;
  for (const auto& [a, b] : covered) {
    // The spans are sorted by their lower bound, so no later one can fill a gap once it has been
    // found.
    if (a > next) break;
    // Overlapping spans must not move next back, hence the maximum.
    next = std::max(next, b + 1);
    if (next > high) return false;
  }
  if (next > high) return false;
  missing = next;
  return true;
}

void check_coverage(const std::vector<choice_ref>& choices, int64_t low, int64_t high, const syntax_node* at,
                    bool universal, bool selected) {
  if (has_others(choices)) return;
  // For a universal integer selector the lack of OTHERS is reported at once, without comparing any
  // values.
  if (universal) return msg_warning(0, selected ? 259 : 260, at);
  int64_t missing;
  if (first_missing(choices, low, high, missing)) msg_warning(0, selected ? 261 : 262, at);
}

// The codes of an encoded enumeration for one position.
syntax_node* encoded_choice(vhdl_symbol* type, int32_t position, const syntax_node* at) {
  // Returns a new node, which the caller links into the list or disposes of.
  return width_get_enum_enc(type, typed_constant(position, type, at));
}

// Uses the narrow test, so special codes other than CODE_METALOGIC do not make a choice drop out.
bool choice_has_metalogic(const syntax_node* c) { return expr_has_metalogic(c, false); }

// OTHERS of an enumerated selector becomes the uncovered values; encoded
// choices become codes; metalogic choices are dropped; a value an earlier
// alternative holds leaves the later ones.
void expand_enum_choices(syntax_node* alternatives, vhdl_symbol* type) {
  int64_t low = type_low(type), high = type_high(type);
  // The choices are gathered before any list is changed, because OTHERS needs the values named in
  // every alternative, and the slots lose their meaning once the lists are rebuilt.
  std::vector<choice_ref> all = choices_of(alternatives, false);
  bool encoded = enum_encoding_of(type_root(type)) != nullptr;
  // One flag for each value of the type, with low at index 0; a type whose high is below its low
  // gets an empty table.
  std::vector<bool> covered(std::size_t(std::max<int64_t>(high - low + 1, 0)), false);
  for (const choice_ref& r : all) {
    const syntax_node* c = *r.slot;
    int64_t a, b;
    if (is_simple_constant(c)) a = b = c->constant.value;
    else if (is_constant_range(c) && !is_null_range(c)) a = range_low(c), b = range_high(c);
    else continue;
    // The choice is cut to the type's range, because a value outside it would index past the
    // table.
    for (int64_t v = std::max(a, low); v <= std::min(b, high); ++v) covered[std::size_t(v - low)] = true;
  }
  // Shared by all alternatives, so a value kept in one is dropped from those after it.
  std::unordered_set<int32_t> held;
  for (syntax_node* alt = alternatives; alt; alt = alt->next) {
    syntax_node* rebuilt = nullptr;
    syntax_node** tail = &rebuilt;
    auto add = [&](syntax_node* value) {
      *tail = value;
      tail = &value->next;
    };
    for (syntax_node* c = alt->when.choices; c; c = c->next) {
      if (c->kind == NK_OTHERS) {
        // With values 0 to 3 and the choices 1 and OTHERS, this adds constants for 0, 2 and 3.
        for (int64_t v = low; v <= high; ++v)
          if (!covered[std::size_t(v - low)]) add(typed_constant(int32_t(v), type, c));
        continue;
      }
      // Neighbouring positions need not have neighbouring codes, so a range of an encoded type is
      // split into single values first. Without an encoding the range stays as one choice.
      if (encoded && is_constant_range(c) && !is_null_range(c)) {
        for (int32_t v = range_low(c); v <= range_high(c); ++v) add(typed_constant(v, type, c));
        continue;
      }
      add(node_dup_one(c));
    }
    // The old list can go now, because the rebuilt one consists of new constants and copies.
    node_dispose(alt->when.choices);
    alt->when.choices = nullptr;
    // Codes, metalogic dropped, first occurrence wins.
    syntax_node* kept = nullptr;
    syntax_node** kept_tail = &kept;
    for (syntax_node* c = rebuilt; c;) {
      syntax_node* next = c->next;
      // Each node is cut loose, since it may be swapped for its code or disposed of while the rest
      // of the list is still needed.
      c->next = nullptr;
      // The conversion comes before the two tests below, so they judge the code and not the
      // position.
      if (encoded && is_simple_constant(c) && c->constant.type && type_is_enum(c->constant.type)) {
        syntax_node* code = encoded_choice(type, c->constant.value, c);
        node_dispose(c);
        c = code;
      }
      bool drop = choice_has_metalogic(c);
      // Just simple constants are tracked; ranges and chains of bits are kept without a test for
      // repetition.
      if (!drop && is_simple_constant(c)) drop = !held.insert(c->constant.value).second;
      if (drop) {
        node_dispose(c);
      } else {
        *kept_tail = c;
        kept_tail = &c->next;
      }
      c = next;
    }
    // The list can end up empty when each choice of the alternative was dropped.
    alt->when.choices = kept;
  }
}

void drop_metalogic_choices(syntax_node* alternatives) {
  for (syntax_node* alt = alternatives; alt; alt = alt->next)
    for (syntax_node** c = &alt->when.choices; *c;) {
      // c points at a link and not at a node, so after a removal it already leads to the next
      // choice and must not be moved on.
      if (!choice_has_metalogic(*c)) {
        c = &(*c)->next;
        continue;
      }
      syntax_node* gone = *c;
      *c = gone->next;
      gone->next = nullptr;
      node_dispose(gone);
    }
}

bool is_std_ulogic_array(const vhdl_symbol* t) {
  const vhdl_symbol* ul = state().std_ulogic_type;
  // The element type is compared by its root, so arrays of a subtype of std_ulogic count as well.
  return ul && type_is_array(t) && type_root(t->array.element) == ul;
}

// Before the walk of a case statement: array choices are length-checked.
void case_lengths(const syntax_node* n) {
  // Called on entering the case, while the choices still have the form and types they had before
  // the walk evaluated them.
  vhdl_symbol* t = expr_type(n->case_statement.w5);
  if (!type_is_array(t)) return;
  for (const syntax_node* alt = n->case_statement.w6; alt; alt = alt->next)
    for (const syntax_node* c = alt->when.choices; c; c = c->next) {
      if (c->kind == NK_OTHERS) continue;
      if (c->kind == NK_RANGE) {
        // Each bound of a range choice is compared separately, so both can be reported.
        lengths(expr_type(c->range.left), t, c, "WHEN");
        lengths(expr_type(c->range.right), t, c, "WHEN");
        continue;
      }
      lengths(expr_type(c), t, c, "WHEN");
    }
}

// After the walk of a case statement or selected assignment.
void case_choices(syntax_node* n) {
  // A selected assignment shares the node layout of a case statement; this flag picks between the
  // paired message numbers below.
  bool selected = n->case_statement.w7.value != 0;
  vhdl_symbol* t = expr_type(n->case_statement.w5);
  syntax_node* alternatives = n->case_statement.w6;
  if (!t) return;
  std::vector<choice_ref> choices = choices_of(alternatives, false);
  bool scalar = type_is_scalar(t);
  // While a range expression is still attached, the type's bounds are not used, here or in the
  // coverage checks below.
  if (scalar && !t->scalar.range_expr) {
    // The comparison is with the base type, so a choice outside the selector's subtype but inside
    // its base is not reported here.
    vhdl_symbol* base = t->scalar.base ? t->scalar.base : t;
    for (const choice_ref& r : choices) {
      const syntax_node* c = *r.slot;
      bool outside = false;
      if (is_simple_constant(c)) outside = c->constant.value < type_low(base) || c->constant.value > type_high(base);
      else if (is_constant_range(c) && !is_null_range(c))
        outside = range_low(c) < type_low(base) || range_high(c) > type_high(base);
      if (outside) msg_warning(0, selected ? 200 : 201, c);
    }
  }
  if (scalar || type_is_array(t)) find_duplicates(choices, selected ? 257 : 258, false);
  // Coverage has to be tested before the expansion below, which replaces OTHERS by plain values
  // and disposes of the nodes that the slots in choices lead to.
  if (scalar && !t->scalar.range_expr)
    check_coverage(choices, type_low(t), type_high(t), n, type_is_universal_integer(t), selected);
  if (type_is_enum(t) && !t->scalar.range_expr) expand_enum_choices(alternatives, t);
  if (is_std_ulogic_array(t)) drop_metalogic_choices(alternatives);
  if (type_is_array(t) && t->array.index && !t->array.index->scalar.range_expr) {
    // The number of elements, worked out in 64 bits so that the subtraction cannot overflow.
    int64_t bits = int64_t(t->array.high) - t->array.low + 1;
    // The upper limit keeps the shift within a signed 64-bit value. Three elements need the values
    // 0 to 7, as (1 << 3) - 1 = 7.
    if (bits > 0 && bits < 63) {
      // Gathered afresh, because dropping metalogic choices may have removed nodes that the first
      // list refers to.
      std::vector<choice_ref> now = choices_of(alternatives, false);
      check_coverage(now, 0, (int64_t(1) << bits) - 1, n, false, selected);
    }
  }
}

// ---- Aggregates ------------------------------------------------------------------------

bool is_positional(const syntax_node* a) { return a->kind != TK_ARROW || !a->op.left; }

void value_range(syntax_node* a, vhdl_symbol* type) {
  if (a->kind != TK_ARROW || !a->op.right) return;
  // The check may dispose of the value and return a constant instead, so the result has to be
  // stored back.
  a->op.right = check_constant_range(a->op.right, type, 1);
}

void name_record_choices(syntax_node* aggregate, vhdl_symbol* type) {
  std::vector<vhdl_symbol*> elements = record_elements_in_order(type);
  std::size_t position = 0;
  // Positional associations are paired with the elements in declaration order. The loop stops at
  // the first named one, and the second loop goes on from there.
  syntax_node* a = aggregate->unary.operand;
  for (; a && is_positional(a); a = a->next, ++position) {
    // An association without an arrow node gets no name, but it still uses up a position.
    if (a->kind != TK_ARROW) continue;
    if (position >= elements.size()) {
      // There are more positional values than elements, so there is no element left to name for
      // this one or those after it.
      msg_warning(0, 272, a);
      break;
    }
    a->op.left = node_new_at(NK_STATE, a);
    a->op.left->name.symbol = elements[position];
    value_range(a, elements[position]->object.type);
  }
  for (; a; a = a->next) {
    if (a->kind != TK_ARROW) continue;
    vhdl_symbol* element_type = nullptr;
    for (syntax_node* c = a->op.left; c; c = c->next) {
      if (c->kind == NK_OTHERS || c->kind == NK_RANGE) continue;
      vhdl_symbol* found = nullptr;
      // An element matches by symbol or by name, because a choice may not be bound to the
      // element's symbol yet.
      for (vhdl_symbol* e : elements)
        if ((c->kind == NK_STATE && c->name.symbol == e) ||
            vhdl_name_compare(node_name(c), e->name ? e->name : "") == 0)
          found = e;
      if (!found) {
        msg_warning(0, 253, c);
        continue;
      }
      // Binds the choice to the element, so later steps can go by the symbol alone.
      if (c->kind != NK_STATE || c->name.symbol != found) node_set_name(c, found);
      element_type = found->object.type;
    }
    // The value is checked once, after all choices, against the type of the last element found;
    // with none found it is left alone.
    if (element_type) value_range(a, element_type);
  }
}

// The choices given to the leading positional associations.
using choice_set = std::unordered_set<const syntax_node*>;

choice_set name_array_choices(syntax_node* aggregate, vhdl_symbol* type) {
  choice_set given;
  // The index type must not be null; both callers test for it.
  vhdl_symbol* index = type->array.index;
  bool descending = type_direction(index) == KW_DOWNTO;
  // The first positional value belongs to the leftmost index. For 7 downto 0 the associations get
  // 7, 6, 5 and so on; for 0 to 7 they get 0, 1, 2.
  int64_t next = descending ? type_high(index) : type_low(index);
  for (syntax_node* a = aggregate->unary.operand; a && is_positional(a); a = a->next) {
    if (a->kind != TK_ARROW) continue;
    // next may run past the 32-bit range in a long aggregate near its ends, so it is clamped
    // before the cast.
    a->op.left = int_constant(int32_t(std::clamp<int64_t>(next, -2147483647, 2147483647)), a);
    a->op.left->constant.type = index;
    // The nodes are remembered because, once they have a choice, these associations can no longer
    // be told from named ones.
    given.insert(a->op.left);
    next += descending ? -1 : 1;
  }
  // This covers all associations, positional and named, since they share one element type.
  for (syntax_node* a = aggregate->unary.operand; a; a = a->next) value_range(a, type->array.element);
  return given;
}

int flavour_of(const syntax_node* aggregate) {
  // The result is added to the message numbers 265 and 268, so any value but 1 and 2 has to become
  // 0.
  intptr_t f = aggregate->unary.w9.value;
  return f == 1 || f == 2 ? int(f) : 0;
}

// Element counts against the index subtype.
void count_elements(const syntax_node* aggregate, vhdl_symbol* type, const choice_set& given) {
  vhdl_symbol* index = type->array.index;
  if (!index || type->array.base == type || !comparable(index)) return;
  int64_t low = type_low(index), high = type_high(index);
  // Starts with the positional elements, whose generated choices are skipped in the loop so that
  // they are not counted twice.
  int64_t count = int64_t(given.size());
  bool others = false;
  for (const syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    if (a->kind != TK_ARROW || !a->op.left) continue;
    for (const syntax_node* c = a->op.left; c; c = c->next) {
      if (c->kind == NK_OTHERS) {
        others = true;
        continue;
      }
      if (given.count(c)) continue;  // counted as positional
      if (is_simple_constant(c)) {
        // A choice outside the index range is reported but still counted as an element.
        if (c->constant.value < low || c->constant.value > high) msg_warning(0, 263, c);
        ++count;
      } else if (is_constant_range(c) && !is_null_range(c)) {
        if (range_low(c) < low || range_high(c) > high) msg_warning(0, 263, c);
        count += int64_t(range_high(c)) - range_low(c) + 1;
      }
    }
  }
  int flavour = flavour_of(aggregate);
  // A null index range expects no elements, or one when the flavour is 1 or 2. Otherwise 0 to 3
  // expects 4.
  int64_t expected = type_range_is_null(index) ? (flavour ? 1 : 0) : high - low + 1;
  // OTHERS can fill up missing elements but cannot excuse extra ones. With 0 to 3, the choices 0
  // to 1 and 3 count 3 of 4 and are reported unless OTHERS is there.
  if (count < expected && !others) msg_warning(0, 265 + flavour, aggregate);
  if (count > expected) msg_warning(0, 268 + flavour, aggregate);
}

void check_record_aggregate(syntax_node* aggregate, vhdl_symbol* type) { name_record_choices(aggregate, type); }

// ---- The walk --------------------------------------------------------------------------

enum class stage : uint8_t { enter, leave, next };

// One pending step of the walk. It holds the slot and not the node, because a handler may put
// another node in the slot between two steps.
struct frame {
  syntax_node** slot;
  // Set where the node is written or merely named, such as an assignment target, so that an OUT
  // signal there is not reported as read.
  bool write;
  stage at;
  bool follow_next;  // the node's list goes on after it
};

// Kinds whose two operands are both walked. For a qualified expression or conversion the left one
// may be a type mark, which is_skipped lets pass.
bool is_binary(vhdl_kind k) {
  switch (k) {
    case TK_AMPERSAND: case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_SLASH: case TK_LE:
    case TK_LT: case TK_EQ: case TK_GE: case TK_GT: case TK_NE: case NK_MOD: case NK_REM: case NK_QUALIFIED:
    case NK_CONVERSION: case NK_SELECTED_NAME: case NK_ZXT: case NK_SXT: case NK_STD_MATCH:
      return true;
    default:
      return false;
  }
}

bool is_logical(vhdl_kind k) {
  return k == NK_AND || k == NK_OR || k == NK_NAND || k == NK_NOR || k == NK_XOR || k == NK_XNOR;
}

// Relies on the shift kinds being numbered without gaps; a kind inserted between these ends would
// be walked as a shift.
bool is_shift(vhdl_kind k) { return (k >= KW_SLL && k <= KW_ROR) || (k >= NK_SL0 && k <= NK_SRS); }

bool is_unary(vhdl_kind k) {
  return k == NK_NOT || k == NK_ABS || k == NK_PLUS || k == NK_MINUS || k == NK_ANDR || k == NK_ORR ||
         k == NK_COMBINATIONAL;
}

// Kinds that are accepted without looking inside. A kind found neither here nor in the walker's
// switch ends in an internal error, so a new one has to be added to one of them.
bool is_skipped(vhdl_kind k) {
  switch (k) {
    case NK_CONSTANT: case NK_UNAFFECTED: case NK_ALIAS: case NK_OTHERS: case NK_STRING_NODE: case NK_UNDEFINED:
    case NK_SPECIFICATION: case NK_OPEN: case NK_ALL: case NK_TRISTATE: case SK_TYPE: case NK_EMPTY_VALUE:
    case NK_ENTITY_ASPECT: case NK_INTERFACE: case NK_INDEX_RECORD:
      return true;
    default:
      return false;
  }
}

// Gives 0 for an attribute that has not been bound to a symbol.
vhdl_kind attribute_code(const syntax_node* n) {
  const syntax_node* a = n->attribute.attribute;
  return a && a->kind == NK_STATE && a->name.symbol ? a->name.symbol->kind : 0;
}

vhdl_symbol* attribute_prefix_type(const syntax_node* prefix) {
  if (!prefix) return nullptr;
  // A prefix may be a type mark, as in T'succ, or an object whose type has to be worked out.
  if (prefix->kind == SK_TYPE) return prefix->type_mark.type;
  return expr_type(prefix);
}

// 'val, 'succ, 'pred, 'leftof and 'rightof at the edges of the base type.
void attribute_edges(const syntax_node* n) {
  const syntax_node* p = n->attribute.argument;
  vhdl_symbol* t = attribute_prefix_type(n->attribute.prefix);
  // The argument is evaluated just before this call, so a static expression arrives here as a
  // constant.
  if (!is_simple_constant(p) || !type_is_scalar(t) || t->scalar.range_expr) return;
  vhdl_symbol* base = type_root(t);
  int32_t e = p->constant.value;
  switch (attribute_code(n)) {
    case ATTR_VAL:
      if (e > type_high(base)) msg_warning(0, 279, n);
      if (e < type_low(base)) msg_warning(0, 280, n);
      return;
    case ATTR_SUCC: if (e == type_high(base)) msg_warning(0, 275, n); return;
    case ATTR_PRED: if (e == type_low(base)) msg_warning(0, 276, n); return;
    // 'leftof and 'rightof follow the declared direction and so compare with left and right, while
    // 'succ and 'pred use high and low. For 7 downto 0, 'leftof(7) and 'succ(7) are reported.
    case ATTR_LEFTOF: if (e == type_left(base)) msg_warning(0, 277, n); return;
    case ATTR_RIGHTOF: if (e == type_right(base)) msg_warning(0, 278, n); return;
    default: return;
  }
}

bool names_constant(const syntax_node* target) {
  // Generics count as constants; the answer picks the evaluation mode for the assigned value.
  vhdl_symbol* s = node_symbol(target);
  return s && (s->kind == SK_CONSTANT || s->kind == SK_GENERIC);
}

// The parameter declarations of a callee, in order.
std::vector<vhdl_symbol*> formals_of(const vhdl_symbol* callee) {
  std::vector<vhdl_symbol*> out;
  // Anything but a subprogram gives an empty list, so the call's actuals are then walked without a
  // formal.
  if (!callee || callee->kind != SK_SUBPROGRAM) return out;
  for (const syntax_node* d = callee->subprogram.parameters; d; d = d->next)
    if (d->kind == NK_DECLARATION) out.push_back(d->declaration.symbol);
  return out;
}

vhdl_symbol* named_formal(const syntax_node* a, const std::vector<vhdl_symbol*>& formals) {
  const syntax_node* f = a->op.left;
  if (!f) return nullptr;
  vhdl_symbol* s = node_symbol(f);
  // Matches by symbol first or else by name, as the name in the call may not be bound to the
  // formal.
  for (vhdl_symbol* formal : formals)
    if (formal == s || vhdl_name_compare(node_name(f), formal->name ? formal->name : "") == 0) return formal;
  return nullptr;
}

bool is_signal_name(const syntax_node* n) {
  vhdl_symbol* s = node_symbol(n);
  return s && (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER);
}

// A string or bit string assigned to a static constrained array counts
// its elements against the target: the length it was typed with was only
// its own candidate's.
void count_string_against_target(syntax_node* assignment) {
  syntax_node* value = assignment->assign.value;
  if (!value || value->kind != NK_AGGREGATE || (value->unary.w9.value != 1 && value->unary.w9.value != 2)) return;
  vhdl_symbol* target = expr_type(assignment->assign.target);
  vhdl_symbol* own = value->unary.w7.symbol;
  if (!type_is_array(target) || !type_is_array(own) || target->array.base == target) return;
  // The types must have the same root and pass the same static test that comparable uses; the
  // stop-on-report flag does not count here.
  if (static_type(target) || static_type(own) || type_root(target) != type_root(own)) return;
  // With the target as its type, the aggregate's elements are counted against the target's index
  // when the walk leaves it. It also makes both types equal in the later length test, so the
  // difference is not reported there again.
  if (width_type(target) != width_type(own)) value->unary.w7.symbol = target;
}

// Depth-first walk with its own stack, so deeply nested trees and long lists do not use up the
// call stack.
struct walker {
  std::vector<frame> stack;

  void push(syntax_node** slot, bool write, bool follow_next = true) {
    // Null slots are ignored, so handlers can pass optional children without testing them.
    if (slot && *slot) stack.push_back({slot, write, stage::enter, follow_next});
  }

  // Children are pushed last first, so they are walked in order.
  void children(std::initializer_list<std::pair<syntax_node**, bool>> list) {
    for (auto i = std::rbegin(list); i != std::rend(list); ++i) push(i->first, i->second);
  }

  void run(syntax_node** root, bool write) {
    push(root, write);
    while (!stack.empty()) {
      // Copied, not referenced, because the handlers push onto the vector and may move its
      // storage.
      frame f = stack.back();
      stack.pop_back();
      // The node is read anew for each step, so after a replacement the following step works on
      // the new node, whose next link was carried over.
      syntax_node* n = *f.slot;
      if (!n) continue;
      switch (f.at) {
        case stage::next: push(&n->next, f.write); break;
        case stage::enter:
          // Pushed before the leave step and the children, and so taken last: children, then
          // leave, then the next node of the list.
          if (f.follow_next) stack.push_back({f.slot, f.write, stage::next, true});
          stack.push_back({f.slot, f.write, stage::leave, false});
          enter(f.slot, f.write);
          break;
        case stage::leave: leave(f.slot, f.write); break;
      }
    }
  }

  void enter(syntax_node** slot, bool write) {
    syntax_node* n = *slot;
    vhdl_kind k = n->kind;
    if (is_binary(k) || is_logical(k)) return children({{&n->op.left, false}, {&n->op.right, false}});
    // Just the shifted operand is walked; the shift count is not visited.
    if (is_shift(k)) return children({{&n->op.left, false}});
    if (is_unary(k)) return children({{&n->unary.operand, false}});
    switch (k) {
      case TK_ASSIGN: case NK_RETURN:
        // Has to come before the children, as the aggregate's elements are counted when the walk
        // leaves it.
        if (k == TK_ASSIGN) count_string_against_target(n);
        return children({{&n->assign.target, true}, {&n->assign.value, write}});
      case NK_STATE: {
        // An OUT signal named in a position that is not written counts as read and is reported.
        vhdl_symbol* s = n->name.symbol;
        if (!write && s && s->kind == SK_SIGNAL && s->object.mode_flavour == MODE_OUT)
          msg_warning_s(0, 188, plain_symbol_name(s->name ? s->name : "").c_str(), n);
        return;
      }
      case NK_REVERSE: return children({{&n->op.left, false}});
      case NK_MAP: {
        // An open association has no actual to compare or to walk, so the length test is skipped
        // and a null slot is passed.
        bool open = n->op.right && n->op.right->kind == NK_OPEN;
        vhdl_symbol* formal = expr_type(n->op.left);
        if (formal && type_is_array(formal) && formal->array.base != formal && !open)
          lengths(formal, expr_type(n->op.right), n, "Map");
        // Both sides are walked as written, so mapping an OUT signal is not reported as reading
        // it.
        return children({{&n->op.left, true}, {open ? nullptr : &n->op.right, true}});
      }
      case TK_ARROW: return children({{&n->op.left, false}, {&n->op.right, write}});
      case NK_ARRAY_INDEX: case NK_1045: return enter_index(n, write);
      case NK_FCALL: return enter_call(n);
      case NK_WHEN: case NK_DC_CASE: return enter_alternative(n);
      case NK_RANGE: return children({{&n->range.left, false}, {&n->range.right, false}});
      case NK_LEAVE: return children({{&n->leave.condition, false}});
      case NK_WAIT: return children({{&n->wait.condition, false}});
      case NK_BLOCK: return children({{&n->block.map, false}, {&n->block.body, false}});
      case NK_PROCESS: return children({{&n->process.body, false}});
      case NK_INSTANCE: return children({{&n->instance.generic_map, false}, {&n->instance.port_map, true}});
      case NK_ASSERTION:
        return children({{&n->assertion.condition, false}, {&n->assertion.report, false}, {&n->assertion.severity, false}});
      case NK_BLOCK_MAP:
        return children({{&n->block_map.generic_map, true}, {&n->block_map.port_map, false},
                         {&n->block_map.generic_list, true}, {&n->block_map.port_list, false}});
      case NK_WHILE_LOOP: case NK_PLAIN_LOOP: case NK_FOR_LOOP: case NK_INFERRED_REGISTER:
        return children({{&n->loop.parameter, false}, {&n->loop.range, false}, {&n->loop.condition, false},
                         {&n->loop.body, false}});
      case NK_IF:
        // A static condition becomes a constant before it is walked.
        evaluate_in_place(&n->if_statement.w5);
        return children({{&n->if_statement.w5, false}, {&n->if_statement.w6, false}, {&n->if_statement.w7, false}});
      case SK_LABEL: return children({{&n->label.statement, false}});
      case NK_TYPED_VALUE: return children({{&n->typed_value.value, false}});
      case NK_AGGREGATE: return children({{&n->unary.operand, write}});  // a target's elements are written
      case NK_DECLARATION: return enter_declaration(n);
      case NK_ATTRIBUTE:
        // The order matters: attribute_edges reports only for a constant argument. The prefix is
        // then walked as written, because naming an OUT signal before an attribute is not treated
        // as a read.
        evaluate_in_place(&n->attribute.argument);
        attribute_edges(n);
        return children({{&n->attribute.argument, false}, {&n->attribute.prefix, true}});
      case NK_CASE:
        // Must run before the choices are walked, since entering an alternative may replace them
        // by constants.
        case_lengths(n);
        return children({{&n->case_statement.w5, false}, {&n->case_statement.w6, false}});
      default:
        if (is_skipped(k)) return;
        msg_internal_error(vformat("type_usage_check: Unexpected node %s %d", token_name(k), int(k)).c_str(), n);
    }
  }

  void enter_index(syntax_node* n, bool write) {
    // Both operands are evaluated first, because check_index_bounds ignores anything that is not a
    // simple constant.
    evaluate_in_place(&n->index.left);
    evaluate_in_place(&n->index.right);
    if (n->index.right) {
      // A slice of one element is one index.
      bool same = is_simple_constant(n->index.left) && is_simple_constant(n->index.right) &&
                  n->index.left->constant.value == n->index.right->constant.value;
      check_index_bounds(n, n->index.left);
      if (!same) check_index_bounds(n, n->index.right);
      vhdl_symbol* t = n->index.result_type;
      // The slice's index type gets a copy of the bounds unless a range is saved there already.
      // Copies are needed because the walk may still replace the nodes in the slice.
      if (type_is_array(t) && t->array.index && !t->array.index->scalar.range_saved) {
        syntax_node* range = node_new_at(NK_RANGE, n);
        range->range.left = node_dup_one(n->index.left);
        range->range.right = node_dup_one(n->index.right);
        range->range.direction = n->index.direction.low ? int32_t(n->index.direction.low) : int32_t(KW_TO);
        t->array.index->scalar.range_saved = range;
      }
    } else if (n->index.left && n->index.left->kind == NK_RANGE) {
      // An index written as a range node is checked at both of its bounds.
      check_index_bounds(n, n->index.left->range.left);
      check_index_bounds(n, n->index.left->range.right);
    } else {
      check_index_bounds(n, n->index.left);
    }
    children({{&n->index.prefix, write}, {&n->index.left, write}, {&n->index.right, write},
              {&n->index.index_record, write}});
  }

  void enter_call(syntax_node* n) {
    std::vector<vhdl_symbol*> formals = formals_of(n->call.callee);
    std::vector<std::pair<syntax_node**, bool>> actuals;
    std::size_t position = 0;
    for (syntax_node** a = &n->call.arguments; *a; a = &(*a)->next, ++position) {
      bool named = (*a)->kind == TK_ARROW && (*a)->op.left;
      // A named actual finds its formal by name, any other by position; extra actuals get none and
      // are walked as plain reads.
      vhdl_symbol* formal = named ? named_formal(*a, formals) : position < formals.size() ? formals[position] : nullptr;
      syntax_node** actual = (*a)->kind == TK_ARROW ? &(*a)->op.right : a;
      // An actual for a signal parameter that names a signal has to be a static name.
      if (formal && formal->kind == SK_SIGNAL_PARAMETER && *actual && is_signal_name(*actual) &&
          !is_static_name(*actual))
        msg_warning(0, 273, *actual);
      // Actuals of OUT parameters are walked as written, so passing an OUT signal there is not
      // reported as reading it.
      bool out = formal && formal->object.mode_flavour == MODE_OUT;
      actuals.emplace_back(actual, out);
    }
    // The argument list's own nodes are not walked: their values are.
    for (auto i = actuals.rbegin(); i != actuals.rend(); ++i) push(i->first, i->second, false);
  }

  void enter_alternative(syntax_node* n) {
    // The choices are evaluated all together or not at all: one that is not globally static leaves
    // the others as they are.
    bool global = true;
    for (const syntax_node* c = n->when.choices; c; c = c->next)
      if (c->kind != NK_OTHERS && !is_globally_static(c)) global = false;
    if (global)
      for (syntax_node** c = &n->when.choices; *c; c = &(*c)->next) evaluate_in_place(c);
    children({{&n->when.choices, false}, {&n->when.statements, false}});
  }

  void enter_declaration(syntax_node* n) {
    vhdl_symbol* s = n->declaration.symbol;
    if (s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) && type_is_scalar(s)) {
      // A copy of the range as written is saved before the walk, which may replace parts of the
      // expression.
      if (s->scalar.range_expr && !s->scalar.range_saved) s->scalar.range_saved = node_dup(s->scalar.range_expr);
      return children({{&s->scalar.range_expr, false}});
    }
    // The written initial value is checked as the assignment it is.
    if (n->declaration.w9.value && n->declaration.init) return children({{&n->declaration.init, false}});
  }

  void leave(syntax_node** slot, bool write) {
    syntax_node* n = *slot;
    vhdl_kind k = n->kind;
    (void)write;
    switch (k) {
      case TK_POWER: {
        evaluate_in_place(&n->op.right);
        // Read after the evaluation, which may have replaced the exponent. An integer raised to -1
        // is reported, while a floating left operand is allowed.
        const syntax_node* r = n->op.right;
        if (is_simple_constant(r) && r->constant.value < 0 && !type_is_floating(expr_type(n->op.left)))
          msg_warning(0, 214, n);
        return;
      }
      case TK_LT: case TK_LE: case TK_GT: case TK_GE:
        if (expr_has_metalogic(n->op.left, false) || expr_has_metalogic(n->op.right, false))
          msg_warning_s(0, 532, "n ordering", n);
        return;
      case TK_EQ: case TK_NE: {
        bool left = expr_has_metalogic(n->op.left, false), right = expr_has_metalogic(n->op.right, false);
        // Replaced only when the side opposite the metalogic value is not static; a comparison
        // with two static sides stays in the tree.
        if ((left && !is_static_expr_quiet(n->op.right)) || (right && !is_static_expr_quiet(n->op.left))) {
          // Such a comparison cannot match, so = becomes 0 and /= becomes 1, as a Boolean one bit
          // wide.
          syntax_node* c = typed_constant(k == TK_NE ? 1 : 0, state().boolean_type, n);
          c->constant.high_bit = 0;
          // This disposes of n, so the handler must return without touching it again.
          replace(slot, c);
        }
        return;
      }
      case TK_ASSIGN: {
        vhdl_symbol* target = expr_type(n->assign.target);
        vhdl_symbol* value = expr_type(n->assign.value);
        // Lengths are compared first, because the range check below may dispose of the value and
        // return another node.
        if (type_is_array(target) && type_is_array(value)) lengths(target, value, n, operator_text(n));
        if (target && n->assign.value)
          n->assign.value = check_constant_range(n->assign.value, target, names_constant(n->assign.target) ? 0 : 1);
        return;
      }
      case NK_RETURN: return;
      default: break;
    }
    if (is_shift(k) && expr_has_metalogic(n->op.left, false)) return msg_warning_s(0, 532, " shift or rotate", n);
    if (is_logical(k)) {
      vhdl_symbol* a = expr_type(n->op.left);
      // Testing the left operand is enough to enter, since lengths itself rejects a right operand
      // that is not an array.
      if (type_is_array(a)) lengths(a, expr_type(n->op.right), n, token_name(k));
      return;
    }
    if (k == NK_AGGREGATE) return leave_aggregate(n);
    // By now the alternatives have been walked and no pending step points into them, so their
    // choice lists can be rebuilt.
    if (k == NK_CASE) return case_choices(n);
  }

  void leave_aggregate(syntax_node* n) {
    vhdl_symbol* t = n->unary.w7.symbol;
    if (!t) return;
    if (type_is_array(t)) {
      // The flag keeps an aggregate that was already checked elsewhere from being reported twice.
      if (static_type(t) || (n->unary.w10.value & AGGREGATE_CHECKED)) return;
      check_array_aggregate(n);
      return;
    }
    if (type_is_record(t)) return check_record_aggregate(n, t);
    // An aggregate whose type is neither an array nor a record is an error in itself.
    msg_warning(0, 274, n);
  }
};

}  // namespace

syntax_node* static_check_walk(syntax_node* list, bool write) {
  walker w;
  // The parameter's own address serves as the root slot, so a replaced first node shows up in the
  // returned list.
  w.run(&list, write);
  return list;
}

void static_check_unit(syntax_node* tree) {
  // The caller gets no new head back, so it would be left with a disposed node if the first one
  // were replaced.
  if (static_check_walk(tree, false) != tree) msg_internal_error("static checks replaced the first node of a unit", tree);
}

void check_operand_lengths(const vhdl_symbol* a, const vhdl_symbol* b, const syntax_node* node) {
  lengths(a, b, node, operator_text(node));
}

bool check_index_bounds(const syntax_node* indexed, const syntax_node* index) {
  // True means that a report was made; an index that cannot be judged gives false just like one
  // within bounds.
  if (builtin() || !is_simple_constant(index)) return false;
  vhdl_symbol* array = expr_type(indexed->index.prefix);
  if (!type_is_array(array) || !array->array.index) return false;
  vhdl_symbol* bounds = array->array.index;
  if (!comparable(bounds) || bounds->scalar.range_expr) return false;
  // For an encoded enumeration the index is not compared with the type's bounds.
  if (type_is_enum(bounds) && enum_encoding_of(type_root(bounds))) return false;
  int32_t v = index->constant.value;
  if (v >= type_low(bounds) && v <= type_high(bounds)) return false;
  std::string prefix = text_of(indexed->index.prefix);
  std::string value = std::to_string(v);
  std::string range = range_text(prefix.c_str(), array);
  msg_warning_sss(0, 255, prefix.c_str(), value.c_str(), range.c_str(), indexed);
  return true;
}

syntax_node* check_constant_range(syntax_node* value, vhdl_symbol* target, int32_t mode) {
  // The caller must store the result: value is either returned unchanged or disposed of and
  // replaced by a constant that has its place in the list.
  if (builtin() || !value || !type_is_scalar(target) || !is_static_expr_quiet(value)) return value;
  if (enum_encoding_of(type_root(target))) return value;
  // Taken now, because the value is disposed of before its type is needed for the constant.
  vhdl_symbol* static_type_of_value = expr_type(value);
  syntax_node* evaluated = nullptr;
  syntax_node* next = value->next;
  value->next = nullptr;
  try {
    evaluated = main_eval(value, mode == EVAL_IN_PLACE ? 0 : mode);  // on a copy
  } catch (...) {
    value->next = next;
    throw;
  }
  if (!is_simple_constant(evaluated)) {
    node_release(evaluated);
    value->next = next;
    return value;
  }
  node_dispose(value);
  evaluated->next = next;
  // The constant keeps the type the value had; the target's type is used if there was none.
  vhdl_symbol* t = static_type_of_value ? static_type_of_value : target;
  evaluated->constant.type = t;
  // The top bit is the width less one, so a width of 4 gives 3; a zero or negative width is
  // treated as 1 and gives 0.
  evaluated->constant.high_bit = std::max(width_type(t), 1) - 1;
  // The constant is returned even when it is out of range, so the report does not change the tree.
  if (comparable(target) && !target->scalar.range_expr &&
      (evaluated->constant.value < type_low(target) || evaluated->constant.value > type_high(target)))
    msg_warning(0, 271, evaluated);
  return evaluated;
}

void check_subtype_range(const vhdl_symbol* subtype, const vhdl_symbol* type, const syntax_node* node) {
  // A subtype declared directly on the type is not compared here.
  if (!subtype || !type || subtype == type || subtype->scalar.base == type) return;
  if (!type_is_enum(subtype) && !type_is_physical(subtype) && !type_is_integer(subtype)) return;
  // The bounds on both sides must be settled, as a pending range expression leaves nothing to
  // compare.
  if (subtype->scalar.range_expr || subtype->scalar.direction.high || type->scalar.range_expr) return;
  if (type_low(subtype) < type_low(type) || type_high(subtype) > type_high(type)) msg_warning(0, 281, node);
}

bool expr_has_metalogic(const syntax_node* expr, bool any) {
  // A worklist replaces recursion, so a long concatenation or a large aggregate does not deepen
  // the call stack.
  std::vector<const syntax_node*> pending{expr};
  while (!pending.empty()) {
    const syntax_node* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    switch (n->kind) {
      case NK_TRISTATE: return true;
      case NK_CONSTANT:
        if (chain_has_metalogic(n, any)) return true;
        break;
      case TK_AMPERSAND: pending.push_back(n->op.left), pending.push_back(n->op.right); break;
      case NK_QUALIFIED: case NK_CONVERSION: pending.push_back(n->op.right); break;
      case NK_REVERSE: pending.push_back(n->op.left); break;
      // Just the value of an association is looked at; its choices do not count.
      case TK_ARROW: pending.push_back(n->op.right); break;
      case NK_AGGREGATE:
        for (const syntax_node* a = n->unary.operand; a; a = a->next) pending.push_back(a);
        break;
      case NK_STATE: {
        const vhdl_symbol* s = n->name.symbol;
        if (!s) break;
        if (s->kind == SK_ENUM_LITERAL && literal_has_metalogic(s, any)) return true;
        const vhdl_symbol* t = s->object.type;
        const vhdl_symbol* ul = state().std_ulogic_type;
        // A constant is judged by its initial value, but only if it is an array or of a std_ulogic
        // type.
        if (s->kind == SK_CONSTANT && s->object.init && (type_is_array(t) || (ul && type_root(const_cast<vhdl_symbol*>(t)) == ul)))
          for (const syntax_node* b = s->object.init; b; b = b->bits)
            if (b->kind == NK_TRISTATE || metalogic_code(special_code(b), any)) return true;
        break;
      }
      // Other nodes, such as calls and logical operators, are not looked into and add no metalogic
      // value to the result.
      default: break;
    }
  }
  return false;
}

std::string range_text(const char* prefix, const vhdl_symbol* array_type) {
  const vhdl_symbol* index = type_is_array(array_type) ? array_type->array.index : nullptr;
  bool down = type_direction(index) == KW_DOWNTO;
  // For a prefix a with the index range 7 downto 0 the text is "a(7 downto 0)".
  return vformat("%s(%d %s %d)", prefix ? prefix : "", type_left(index), down ? "downto" : "to", type_right(index));
}

void check_array_aggregate(syntax_node* aggregate) {
  node_check_kind(aggregate, NK_AGGREGATE);
  // Set before any test, so the walk passes over this aggregate even if the check returns early.
  aggregate->unary.w10.value |= AGGREGATE_CHECKED;
  vhdl_symbol* type = aggregate->unary.w7.symbol;
  if (!type_is_array(type) || !type->array.index) return;
  int64_t positional = 0, named = 0;
  for (const syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    // Counted before the positional associations are given choices, after which they would look
    // like named ones. An association whose sole choice is OTHERS counts as neither, since it may
    // follow either form.
    if (is_positional(a)) ++positional;
    else if (!(a->op.left && a->op.left->kind == NK_OTHERS && !a->op.left->next)) ++named;
  }
  if (positional && named) msg_warning(0, 264, aggregate);
  // Static choices become constants first.
  for (syntax_node* a = aggregate->unary.operand; a; a = a->next)
    if (a->kind == TK_ARROW)
      for (syntax_node** c = &a->op.left; *c; c = &(*c)->next) evaluate_in_place(c);
  // The choices are gathered after this step, so the duplicate check also sees the indexes given
  // to positional elements.
  choice_set given = name_array_choices(aggregate, type);
  std::vector<choice_ref> choices = choices_of(aggregate->unary.operand, true);
  find_duplicates(choices, 256, true);
  count_elements(aggregate, type, given);
}

void aggregate_name_choices(syntax_node* aggregate) {
  node_check_kind(aggregate, NK_AGGREGATE);
  vhdl_symbol* type = aggregate->unary.w7.symbol;
  // Gives the associations their choices and checks their values without looking for duplicates or
  // counting elements.
  if (type_is_record(type)) return name_record_choices(aggregate, type);
  if (type_is_array(type) && type->array.index) name_array_choices(aggregate, type);
}
