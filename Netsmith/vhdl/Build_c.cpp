/*
 * Builds the syntax tree of the VHDL front end from the pieces a parser hands over: names,
 * literals, calls, attributes, operators, aggregates and assignments. Names are looked up in the
 * current scope and become reference nodes whose kind steers later steps, above all build_indexed,
 * while overloadable names and operators also carry candidate lists. Builders take over the
 * subtrees they are given; a refused construct is reported in most cases, its parts are freed and
 * nil comes back. The shared front-end state supplies the types and tables, and its builtin_mode
 * turns off candidate lookups and the attribute checks.
 */
#include "vhdl/Build_c.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "vhdl/Lex_c.h"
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

syntax_node* new_node(vhdl_kind kind) { return node_new_at(kind, nullptr); }

// Frees the given subtrees and refuses.
syntax_node* refuse(syntax_node* a, syntax_node* b = nullptr, syntax_node* c = nullptr) {
  // Unused arguments arrive as nil. Callers return the nil straight on, so none of the subtrees
  // passed here may be touched afterwards.
  node_release(a);
  node_release(b);
  node_release(c);
  return nullptr;
}

bool is_type_mark(const syntax_node* n) { return n && n->kind == SK_TYPE; }
vhdl_symbol* mark_type(const syntax_node* n) { return is_type_mark(n) ? n->type_mark.type : nullptr; }

// A list of symbols without repeats (and, with signatures, without two
// subprograms of one signature).
void append_unique(type_list*& list, type_list* more, bool by_signature) {
  // Extends the list at its end, so symbols already there keep their place. The cells of the
  // second list are copied and the list itself freed, which lets callers pass a fresh lookup
  // result directly.
  type_list** tail = &list;
  while (*tail) tail = &(*tail)->next;
  for (type_list* c = more; c; c = c->next) {
    bool seen = false;
    // The scan restarts at the head and so covers cells appended a moment ago; repeats within the
    // second list are dropped too.
    for (type_list* d = list; d && !seen; d = d->next) {
      seen = d->symbol == c->symbol;
      if (!seen && by_signature && d->symbol->kind == SK_SUBPROGRAM && c->symbol->kind == SK_SUBPROGRAM) {
        // Equal non-zero numbers count as one signature. Zero matches nothing, so such subprograms
        // are told apart by symbol alone.
        int16_t a = d->symbol->subprogram.flags.high, b = c->symbol->subprogram.flags.high;
        seen = a != 0 && a == b;
      }
    }
    if (seen) continue;
    *tail = type_list_new(c->symbol);
    tail = &(*tail)->next;
  }
  type_list_free(more);
}

const char* operator_text(vhdl_kind code) {
  // The unary signs have codes of their own but share their text with the binary operators, so
  // both find the functions declared under "+" or "-".
  if (code == NK_PLUS) return "+";
  if (code == NK_MINUS) return "-";
  for (const name_table_row& row : operator_function_rows)
    if (row.code == code) return row.text;
  return nullptr;
}

// The user-visible operator functions of an operator (nil in built-in mode).
type_list* operator_candidates(vhdl_kind code) {
  // An operator without a text gets no candidates, the same as in built-in mode. The caller owns
  // the list.
  const char* text = operator_text(code);
  if (state().builtin_mode || !text) return nullptr;
  type_list* list = nullptr;
  append_unique(list, scope_lookup_all(text, NK_ALIAS), true);
  append_unique(list, scope_lookup_all(text, SK_SUBPROGRAM), true);
  return list;
}

// ---- Associations ----------------------------------------------------------

bool is_association(const syntax_node* n) { return n && n->kind == TK_ARROW; }
// An arrow node without a left side is positional; with choices or a formal on the left it is
// named.
bool is_positional(const syntax_node* n) { return is_association(n) && !n->op.left; }

// The value's next link is left alone, so code that walks a list must detach the element before
// wrapping it.
syntax_node* positional(syntax_node* value) {
  syntax_node* a = node_new_at(TK_ARROW, value);
  a->op.right = value;
  return a;
}

// The value of a positional association (the association is freed).
syntax_node* unwrap(syntax_node* a) {
  if (!is_positional(a)) return a;
  // Both the value and the rest of the list are unhooked first, so that disposing of the
  // association cannot take them along. Named associations come back unchanged.
  syntax_node* value = a->op.right;
  a->op.right = nullptr;
  value->next = a->next;
  a->next = nullptr;
  node_dispose(a);
  return value;
}

syntax_node* unwrap_all(syntax_node* list) {
  syntax_node* head = nullptr;
  syntax_node** tail = &head;
  while (list) {
    syntax_node* next = list->next;
    // Each element is cut off before unwrapping and then linked to the new tail, which keeps the
    // order and leaves named associations among the values.
    list->next = nullptr;
    *tail = unwrap(list);
    tail = &(*tail)->next;
    list = next;
  }
  return head;
}

int list_length(const syntax_node* n) {
  int count = 0;
  for (; n; n = n->next) ++count;
  return count;
}

bool has_others(const syntax_node* choices) {
  for (; choices; choices = choices->next)
    if (choices->kind == NK_OTHERS) return true;
  return false;
}

// ---- Operator symbols used as functions -------------------------------------

syntax_node* operator_call(syntax_node* symbol, syntax_node* args) {
  // Turns a call written with an operator symbol, such as "+"(a, b), into the operator node
  // itself. The code is looked up before the symbol is disposed of, because the text belongs to
  // that node.
  vhdl_symbol* row = symtab_lookup(state().operator_function_table, symbol->text.text, false);
  vhdl_kind code = row ? row->kind : 0;
  node_dispose(symbol);
  int count = list_length(args);
  bool unary_only = code == NK_NOT || code == NK_ABS;
  if (count >= 2 && unary_only) {
    warn(112);
    return refuse(args);
  }
  if (count >= 2) {
    // Surplus arguments are reported outside built-in mode, but the call still goes ahead with the
    // first two and the rest are freed.
    if (count > 2 && !state().builtin_mode) warn(112);
    syntax_node* left = args;
    syntax_node* right = left->next;
    node_release(right->next);
    left->next = right->next = nullptr;
    return build_operator(left, code, right);
  }
  // The table gives the binary codes for the signs, so they are mapped here: "-"(x) becomes a
  // unary NK_MINUS. No argument at all, or a single one for a purely binary operator, ends in
  // report 111.
  if (count == 1 && (code == TK_PLUS || code == TK_MINUS || unary_only))
    return build_unary(code == TK_PLUS ? NK_PLUS : code == TK_MINUS ? NK_MINUS : code, args);
  warn(111);
  return refuse(args);
}

// ---- Literals -------------------------------------------------------------------

constexpr double kLiteralMax = 2147483647.0;

syntax_node* literal_constant(int32_t value, int32_t flag, vhdl_symbol* type) {
  // Literals get high bit 31 whatever their size; the flag in w8 records whether the value is
  // exact, clamped or truncated.
  syntax_node* c = constant_at_current(value, 31, type);
  c->constant.w8.value = flag;
  return c;
}

syntax_node* integer_literal(const char* text) {
  // Reading as a double accepts exponents (1e3 gives 1000) and lets values beyond 32 bits be
  // compared before they are narrowed.
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) v = 0;
  if (*end) {
    // The lexer lets hex letters continue a number (10fs gives "10f"):
    // the value is what converts, the rest is reported.
    char rest[2] = {*end, 0};
    warn_s(24, rest);
  }
  v = std::trunc(v);
  if (std::isnan(v)) v = 0;
  // Clamping must come before the cast, since converting an out-of-range double to int32_t is
  // undefined. 3000000000 becomes 2147483647 marked LITERAL_TOO_LARGE; the lower limit is
  // -2147483647, not one less.
  if (v > kLiteralMax) return literal_constant(2147483647, LITERAL_TOO_LARGE, state().universal_integer);
  if (v < -kLiteralMax) return literal_constant(-2147483647, LITERAL_TOO_SMALL, state().universal_integer);
  return literal_constant(int32_t(v), LITERAL_IN_RANGE, state().universal_integer);
}

syntax_node* real_literal(const char* text) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || std::isnan(v)) v = 0;
  vhdl_symbol* type = state().universal_real;
  if (v > kLiteralMax) return literal_constant(2147483647, LITERAL_TOO_LARGE, type);
  if (v < -kLiteralMax) return literal_constant(-2147483647, LITERAL_TOO_SMALL, type);
  // Fractions round down, not towards zero: 2.5 is stored as 2 and -2.5 as -3, both marked
  // LITERAL_TRUNCATED.
  double whole = std::floor(v);
  if (whole == v) return literal_constant(int32_t(v), LITERAL_IN_RANGE, type);
  return literal_constant(whole < -kLiteralMax ? -2147483647 : int32_t(whole), LITERAL_TRUNCATED, type);
}

// Arrays 0 TO length - 1 of _array_agg over the type of every visible
// enumeration literal '0' (CHARACTER's left out for bit strings).
type_list* string_candidates(int32_t length, bool bit_string) {
  // One candidate array type is made for each element type found, so a string can later match any
  // of them. Length 0 gives the range 0 TO -1, which is empty.
  if (state().builtin_mode) return nullptr;
  type_list* literals = scope_lookup_all("'0'", SK_ENUM_LITERAL);
  type_list* result = nullptr;
  type_list** tail = &result;
  source_position p = here();
  for (type_list* c = literals; c; c = c->next) {
    vhdl_symbol* element = c->symbol->object.type;
    if (!element) continue;
    if (bit_string && state().character_type && element == state().character_type) continue;
    *tail = type_list_new(
        make_constrained_array(0, KW_TO, length - 1, &p, state().array_agg, element, nullptr));
    tail = &(*tail)->next;
  }
  type_list_free(literals);
  return result;
}

// The literal, quotes included, is looked up like any other name, so the element carries whatever
// the scope declares for it.
syntax_node* character_element(const std::string& literal) { return positional(build_name_from_text(literal.c_str())); }

syntax_node* string_aggregate(const std::string& chars, int32_t flavour, const char* empty_name) {
  // For "101" the operand is three positional elements and the high index is 2. An empty string
  // still gets one element, made from empty_name, with high index -1, so its length must be taken
  // from w8 and not by counting elements.
  syntax_node* aggregate = new_node(NK_AGGREGATE);
  syntax_node** tail = &aggregate->unary.operand;
  for (char c : chars) {
    *tail = character_element(std::string("'") + c + "'");
    tail = &(*tail)->next;
  }
  if (chars.empty()) *tail = positional(build_name_from_text(empty_name));
  int32_t length = int32_t(chars.size());
  aggregate->unary.w8.value = length - 1;  // high index
  aggregate->unary.w9.value = flavour;
  aggregate->unary.w12 = string_candidates(length, flavour == 2);
  return aggregate;
}

std::string bit_string_bits(const char* digits, int base) {
  // Each digit expands to a fixed number of bits, highest first, with leading zeros kept: 1F in
  // base 16 gives 00011111 and 17 in base 8 gives 001111. A skipped digit adds no bits, so the
  // result gets shorter.
  int per_digit = base == 2 ? 1 : base == 8 ? 3 : 4;
  std::string bits;
  for (const char* d = digits; *d; ++d) {
    int c = static_cast<unsigned char>(*d);
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0 || v >= base) continue;  // the lexer reported it
    for (int b = per_digit - 1; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
  }
  return bits;
}

// ---- Attributes ------------------------------------------------------------------

bool is_signal_symbol(const vhdl_symbol* s) {
  return s && (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER);
}

// The check of a predefined attribute; false refuses it (reported).
bool predefined_attribute_ok(vhdl_kind code, const char* name, const syntax_node* prefix, const syntax_node* arg) {
  // Nil when the prefix is not a type mark; several cases below depend on that difference. Every
  // refusal reports first and leaves freeing the prefix and argument to build_attribute.
  vhdl_symbol* type = mark_type(prefix);
  switch (code) {
    case ATTR_BASE:
      if (!type) return warn(150), false;
      if (arg) return warn_s(151, name), false;
      // Accepted only when the last token read is another tick, as in T'BASE'LEFT. The check
      // therefore has to run while parsing, before the lexer moves on.
      if (yylex_last_token() != TK_TICK) return warn(152), false;
      return true;
    case ATTR_LEFT: case ATTR_RIGHT: case ATTR_HIGH: case ATTR_LOW: case ATTR_ASCENDING:
      // An argument picks an array dimension, so a scalar type mark cannot take one. Prefixes that
      // are not type marks pass here.
      if (arg && type && type_is_scalar(type)) return warn_s(153, name), false;
      return true;
    case ATTR_POS: case ATTR_VAL: case ATTR_SUCC: case ATTR_PRED: case ATTR_LEFTOF: case ATTR_RIGHTOF:
      // These map one value of a discrete or physical type to another, so both the type mark and
      // the argument are required.
      if (!type || !(type_is_discrete(type) || type_is_physical(type))) return warn_s(154, name), false;
      if (!arg) return warn_s(155, name), false;
      return true;
    case ATTR_DELAYED: case ATTR_QUIET: case ATTR_TRANSACTION: case ATTR_ACTIVE: case ATTR_LAST_EVENT:
    case ATTR_LAST_ACTIVE: case ATTR_DRIVING_VALUE: case ATTR_DRIVING:
      return warn_s(503, name), false;
    case ATTR_STABLE: case ATTR_EVENT: case ATTR_LAST_VALUE:
      if (!is_signal_symbol(node_symbol(prefix))) return warn(157), false;
      return true;
    case ATTR_IMAGE: case ATTR_VALUE:
      if (!arg) return warn_s(155, name), false;
      return true;
    case ATTR_PATH_NAME: case ATTR_INSTANCE_NAME: case ATTR_SIMPLE_NAME:
      if (arg) return warn_s(151, name), false;
      return true;
    default:
      return true;
  }
}

// The value of a user attribute given to the prefix's symbol, or nil
// (reported).
syntax_node* user_attribute_value(const syntax_node* prefix, const char* name, syntax_node* argument) {
  // On success the argument, if there is one, belongs to the returned index node; on nil it is
  // still the caller's to free.
  vhdl_symbol* attribute = scope_lookup(name);
  if (!attribute || attribute->kind != SK_USER_ATTRIBUTE) return warn_s(148, name), nullptr;
  vhdl_symbol* object = node_symbol(prefix);
  for (attr_cell* c = object ? object->attributes : nullptr; c; c = c->next) {
    if (c->attribute != attribute) continue;
    // A copy, because the attribute cell keeps its value for further uses and the caller frees the
    // prefix.
    syntax_node* value = node_dup(c->value);
    if (!argument) return value;
    syntax_node* indexed = node_new_at(NK_ARRAY_INDEX, nullptr);
    indexed->index.prefix = value;
    indexed->index.left = argument;
    return indexed;
  }
  warn_ss(149, name, node_name(prefix));
  return nullptr;
}

}  // namespace

// ---- Small utilities ---------------------------------------------------------

int32_t bits_for_value(int32_t value) {
  // The smallest width that holds the value unsigned, at least 1: 0 and 1 give 1, 5 gives 3,
  // 2147483647 gives 31. Negative values take the full 32 bits. The comparison is done in 64 bits
  // because a shift by 31 would not fit in int32_t.
  if (value < 0) return 32;
  for (int32_t i = 1; i < 32; ++i)
    if (int64_t(value) < (int64_t(1) << i)) return i;
  return 32;
}

int32_t bits_needed(int32_t value) { return bits_for_value(value); }

bool name_equal(const char* a, const char* b) { return vhdl_name_compare(a, b) == 0; }

// ---- Names and references --------------------------------------------------

syntax_node* current_position_node() { return new_node(NK_CONSTANT); }

syntax_node* constant_at_current(int32_t value, int32_t high_bit, vhdl_symbol* type) {
  syntax_node* c = new_node(NK_CONSTANT);
  c->constant.value = value;
  c->constant.high_bit = high_bit;
  c->constant.type = type;
  return c;
}

// Follows the homograph chain and keeps symbols of the first one's kind, in chain order. A nil
// symbol gives an empty list.
type_list* overload_candidates(vhdl_symbol* symbol) {
  type_list* head = nullptr;
  type_list** tail = &head;
  for (vhdl_symbol* s = symbol; s; s = s->homograph) {
    if (s->kind != symbol->kind) continue;
    *tail = type_list_new(s);
    tail = &(*tail)->next;
  }
  return head;
}

// Makes a plain name node even for a nil symbol. Enumeration literals also get the visible
// literals of the same written name, since the right one depends on the type expected.
syntax_node* build_name(vhdl_symbol* symbol) {
  syntax_node* n = new_node(NK_STATE);
  n->name.symbol = symbol;
  // A selected name gives its own candidates (selected_name_resolve).
  if (symbol && symbol->kind == SK_ENUM_LITERAL && !state().builtin_mode && !state().selected_name_flag) {
    // A homograph is declared under an internal name: look up the written one.
    type_list* literals = scope_lookup_all(plain_symbol_name(symbol->name).c_str(), SK_ENUM_LITERAL);
    append_unique(n->name.literals, literals, false);
  }
  return n;
}

syntax_node* build_reference(vhdl_symbol* symbol) {
  // Chooses the node kind from the symbol kind; build_indexed, is_type_mark and the attribute
  // checks rely on this choice. A nil symbol is an internal error, so callers test their lookup
  // first.
  if (!symbol) msg_internal_error("build_reference of nil", nullptr);
  switch (symbol->kind) {
    case NK_ALIAS: {
      // The copy stands where the alias is used.
      vhdl_front_state& s = state();
      // The position override in the shared state is set for this one copy and then put back,
      // since an outer override may already be in force.
      int32_t saved_mode = s.builtin_position;
      const char* saved_file = s.builtin_file;
      int32_t saved_line = s.builtin_line;
      source_position p = here();
      s.builtin_position = 1;
      s.builtin_file = p.file_name;
      s.builtin_line = p.line;
      syntax_node* copy = node_dup(symbol->alias.expression);
      s.builtin_position = saved_mode;
      s.builtin_file = saved_file;
      s.builtin_line = saved_line;
      // An alias without an expression to copy falls back to a name node for the alias itself.
      return copy ? copy : build_name(symbol);
    }
    case SK_TYPE:
    case SK_SUBTYPE: {
      // Subtypes get the SK_TYPE node kind as well, so one test recognises both; the symbol still
      // tells them apart.
      syntax_node* n = new_node(SK_TYPE);
      n->type_mark.type = symbol;
      return n;
    }
    case SK_SUBPROGRAM: {
      // A call node without arguments; build_indexed fills them in if a parenthesised list
      // follows.
      syntax_node* n = new_node(NK_FCALL);
      n->call.callee = symbol;
      if (!state().builtin_mode && !state().selected_name_flag)
        append_unique(n->call.candidates, scope_lookup_all(plain_symbol_name(symbol->name).c_str(), SK_SUBPROGRAM),
                      false);
      return n;
    }
    case SK_LABEL: {
      syntax_node* n = new_node(SK_LABEL);
      n->label.label = symbol;
      return n;
    }
    case SK_COMPONENT: {
      syntax_node* n = new_node(NK_INSTANCE);
      n->instance.w5.symbol = symbol;
      return n;
    }
    default:
      return build_name(symbol);
  }
}

syntax_node* build_undefined(const char* text) {
  syntax_node* n = new_node(NK_UNDEFINED);
  n->text.text = save_string(text ? text : "");
  return n;
}

// An undeclared name is not reported here: it becomes an NK_UNDEFINED node that keeps the text for
// later.
syntax_node* build_name_from_text(const char* text) {
  vhdl_symbol* symbol = scope_lookup(text);
  return symbol ? build_reference(symbol) : build_undefined(text);
}

syntax_node* build_operator_symbol(const char* text) {
  syntax_node* n = build_undefined(text);
  // Only texts in the operator table change kind. build_indexed turns such a node into an
  // operator, while other texts stay undefined names.
  if (symtab_lookup(state().operator_function_table, n->text.text, false)) n->kind = NK_STRING_NODE;
  return n;
}

// Gives name(arguments) its meaning from the kind of the prefix: call, operator, type conversion
// or array index. Takes over both parts.
syntax_node* build_indexed(syntax_node* prefix, syntax_node* arguments) {
  if (!prefix) msg_internal_error("Array name,function name, or type name is not declared", nullptr);
  // The arguments as a list of associations.
  syntax_node* args = arguments;
  if (arguments && arguments->kind == NK_AGGREGATE) {
    args = arguments->unary.operand;
    // Emptied before disposal so that the elements outlive the aggregate.
    arguments->unary.operand = nullptr;
    node_dispose(arguments);
  } else if (arguments && !is_association(arguments)) {
    args = positional(arguments);
  }
  bool named = false;
  for (syntax_node* a = args; a; a = a->next) {
    if (is_association(a) && a->op.left) {
      named = true;
      vhdl_kind formal = a->op.left->kind;
      if (formal == NK_ARRAY_INDEX || formal == NK_FCALL || formal == NK_SELECTED_NAME) warn(502);
      continue;
    }
    // A positional argument after a named one, as in f(a => 1, 2), drops the whole list. A call
    // prefix survives without arguments; any other prefix is refused.
    if (!named) continue;
    warn(147);
    node_dispose(args);
    if (prefix->kind == NK_FCALL && !prefix->call.arguments) return prefix;
    return refuse(prefix);
  }
  // Unwrapping has to wait until the order check is done, because the check tells named from
  // positional by the arrows.
  args = unwrap_all(args);
  // Only a call still without arguments takes the list. In f(1)(2) the second list finds the call
  // filled and falls through to indexing its result.
  if (prefix->kind == NK_FCALL && !prefix->call.arguments) {
    prefix->call.arguments = args;
    prefix->call.w7.value = 0;
    prefix->call.w10.low = int16_t(state().builtin_mode != 0);
    return prefix;
  }
  if (prefix->kind == NK_STRING_NODE) return operator_call(prefix, args);
  // Without a symbol a call cannot be told from an index, so the whole list stays together in one
  // node.
  if (prefix->kind == NK_UNDEFINED) {
    syntax_node* n = new_node(NK_ARRAY_INDEX);
    n->index.prefix = prefix;
    n->index.left = args;
    return n;
  }
  if (prefix->kind == SK_TYPE) {
    syntax_node* n = new_node(NK_CONVERSION);
    n->op.left = prefix;
    n->op.right = args;
    return n;
  }
  // One index node per subscript, the first innermost: a(i, j) becomes a(i)(j). With no arguments
  // the prefix comes back unchanged.
  syntax_node* result = prefix;
  while (args) {
    syntax_node* next = args->next;
    args->next = nullptr;
    syntax_node* n = new_node(NK_ARRAY_INDEX);
    n->index.prefix = result;
    n->index.left = args;
    result = n;
    args = next;
  }
  return result;
}

syntax_node* build_attribute(syntax_node* prefix, const char* attribute, syntax_node* argument) {
  const char* name = attribute ? attribute : "";
  // Predefined names are looked up first, so a user attribute of the same name is not reached
  // through here.
  vhdl_symbol* predefined = symtab_lookup(state().attribute_table, name, false);
  if (!predefined) {
    syntax_node* value = user_attribute_value(prefix, name, argument);
    node_release(prefix);
    // When a value came back, the argument is already part of it and must not be freed.
    if (!value) node_release(argument);
    return value;
  }
  if (!state().builtin_mode && !predefined_attribute_ok(predefined->kind, name, prefix, argument))
    return refuse(prefix, argument);
  syntax_node* n = new_node(NK_ATTRIBUTE);
  n->attribute.prefix = prefix;
  n->attribute.attribute = new_node(NK_STATE);
  n->attribute.attribute->name.symbol = predefined;
  n->attribute.argument = argument;
  return n;
}

// Bare values are wrapped, so every element of the result is an association. Parentheses around a
// single value, as in (x), make no aggregate: the lone positional association itself comes back,
// still wrapped.
syntax_node* build_aggregate(syntax_node* first, syntax_node* rest) {
  syntax_node* aggregate = new_node(NK_AGGREGATE);
  syntax_node* elements = node_list_append(first, rest);
  syntax_node** tail = &aggregate->unary.operand;
  while (elements) {
    syntax_node* next = elements->next;
    elements->next = nullptr;
    *tail = is_association(elements) ? elements : positional(elements);
    tail = &(*tail)->next;
    elements = next;
  }
  syntax_node* only = aggregate->unary.operand;
  if (only && !only->next && is_positional(only)) {
    aggregate->unary.operand = nullptr;
    node_dispose(aggregate);
    return only;
  }
  return aggregate;
}

// Checks the order of an aggregate's associations and the use of others. Problems are only
// reported; the elements are not changed. The return value is either the aggregate or its bare
// element list.
syntax_node* aggregate_normalise(syntax_node* aggregate, bool take) {
  if (!aggregate || aggregate->kind != NK_AGGREGATE) msg_internal_error("expected aggregate", aggregate);
  bool named = false, others = false, positional_after_named = false;
  for (syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    if (!is_association(a) || !a->op.left) {
      // Reported once per aggregate, however many positional elements follow a named one.
      if (named && !positional_after_named) {
        positional_after_named = true;
        warn(158);
      }
      continue;
    }
    named = true;
    if (!has_others(a->op.left)) continue;
    // A second others gets 159; a first one that is not last gets 160. Sharing its choice list
    // with other choices is reported separately.
    if (others) warn(159);
    else if (a->next) warn(160);
    if (list_length(a->op.left) > 1) warn(161);
    others = true;
  }
  syntax_node* only = aggregate->unary.operand;
  // With take set the element list is handed over, whatever its length, and the aggregate freed.
  // Otherwise that happens only for a lone positional element, and any other aggregate comes back
  // whole.
  if (!take && !(only && !only->next && is_positional(only))) return aggregate;
  aggregate->unary.operand = nullptr;
  node_dispose(aggregate);
  return only;
}

syntax_node* build_physical_literal(syntax_node* number, syntax_node* unit) {
  vhdl_symbol* unit_symbol = unit && unit->kind == NK_STATE ? unit->name.symbol : nullptr;
  if (!unit_symbol || unit_symbol->kind != SK_PHYSICAL_UNIT) {
    warn_s(125, unit ? node_name(unit) : "");
    return refuse(number, unit);
  }
  const vhdl_front_state& s = state();
  // Only a plain number literal may stand before a unit: a constant without bits whose type is one
  // of the two universal types.
  bool universal = number && number->kind == NK_CONSTANT && !number->bits &&
                   (number->constant.type == s.universal_integer || number->constant.type == s.universal_real);
  if (!universal) {
    warn(127);
    return refuse(number, unit);
  }
  // A unit with an initial value is replaced by a copy of it, so 5 ns becomes the value of ns
  // times 5. A unit without one stays in the product as a name.
  syntax_node* value = unit_symbol->object.init ? node_dup(unit_symbol->object.init) : unit;
  if (value != unit) node_dispose(unit);
  return build_operator(value, TK_STAR, number);
}

// ---- Literals ----------------------------------------------------------------------

syntax_node* build_literal(const char* text, const char* base, const char* class_text) {
  const char* t = text ? text : "";
  // The class text decides the form, and an unknown or missing class is read as an integer. For
  // bit strings, bases other than 2 and 8 count as 16, including a missing one.
  std::string cls = class_text ? class_text : "";
  if (cls == "null") {
    syntax_node* n = new_node(NK_TRISTATE);
    n->constant.w8.value = 0;
    return n;
  }
  if (cls == "string") return string_aggregate(t, 1, "NUL");
  if (cls == "bit_vector") {
    int b = base ? std::atoi(base) : 16;
    return string_aggregate(bit_string_bits(t, b == 2 || b == 8 ? b : 16), 2, "NUL");
  }
  if (cls == "real") return real_literal(t);
  return integer_literal(t);
}

// ---- Ranges, operators, declarations ------------------------------------------------

namespace {

// The callback of node_any receives nothing but the node, so the mark travels through this
// variable; a second walk must not start inside the first.
intptr_t g_use_mark = 0;

bool set_use_mark(const syntax_node* n) {
  // The walk is a read-only search; the mark is the only word it changes.
  if (n->kind == NK_STATE) const_cast<syntax_node*>(n)->name.w10.value |= g_use_mark;
  // Returning false keeps the search going, so every name in the tree is reached. The mark is
  // or-ed in, leaving earlier marks in place.
  return false;
}

}  // namespace

void mark_names_used(syntax_node* tree, intptr_t mark) {
  g_use_mark = mark;
  node_any(tree, set_use_mark);
}

syntax_node* build_range(syntax_node* left, int32_t direction, syntax_node* right) {
  // Names in both bounds are marked before the node is built, so later steps can see that they
  // determine a range.
  mark_names_used(left, NAME_USED_IN_RANGE);
  mark_names_used(right, NAME_USED_IN_RANGE);
  syntax_node* n = new_node(NK_RANGE);
  n->range.left = left;
  n->range.direction = direction;
  n->range.right = right;
  return n;
}

syntax_node* attach_range_type(syntax_node* type_mark, syntax_node* range, syntax_node* other) {
  if (!range || (range->kind != NK_RANGE && range->kind != NK_ATTRIBUTE))
    msg_internal_error("expected a range", range);
  if (!is_type_mark(type_mark)) {
    warn_s(108, type_mark ? node_name(type_mark) : "");
    return refuse(type_mark, range, other);
  }
  // The symbol is read out before its node is disposed of. The two accepted range forms keep the
  // type in different words: range.type for a written range, w8 for an attribute such as A'RANGE.
  vhdl_symbol* type = type_mark->type_mark.type;
  node_dispose(type_mark);
  if (range->kind == NK_RANGE) {
    range->range.type = type;
    range->range.w9.pointer = other;
  } else {
    range->attribute.w8.symbol = type;
  }
  return range;
}

syntax_node* build_operator(syntax_node* left, vhdl_kind code, syntax_node* right) {
  // An exponent is optional, so a missing right side means there was no power at all and the left
  // operand passes through.
  if (code == TK_POWER && !right) return left;
  syntax_node* n = new_node(code);
  n->op.left = left;
  n->op.right = right;
  n->op.candidates = operator_candidates(code);
  return n;
}

syntax_node* build_unary(vhdl_kind code, syntax_node* operand) {
  syntax_node* n = new_node(code);
  n->unary.operand = operand;
  n->unary.candidates = operator_candidates(code);
  return n;
}

syntax_node* build_declaration(vhdl_symbol* symbol, syntax_node* initial_value, int32_t flag) {
  syntax_node* n = new_node(NK_DECLARATION);
  n->declaration.symbol = symbol;
  n->declaration.w8.value = flag;
  vhdl_kind kind = symbol ? symbol->kind : 0;
  // These kinds, and a missing symbol, hold no value to initialise: a written one is freed and the
  // declaration has no assignment.
  if (!symbol || kind == SK_RECORD_ELEMENT || kind == SK_TYPE || kind == SK_SUBTYPE || kind == SK_SUBPROGRAM) {
    node_release(initial_value);
    return n;
  }
  // Without a written value the assignment holds none: the type's default
  // (as wide as the object, three nodes a bit) is made when the object is
  // sized, and nothing before reads it.
  n->declaration.w9.value = initial_value ? 1 : 0;
  syntax_node* assignment = new_node(TK_ASSIGN);
  assignment->assign.target = build_name(symbol);
  assignment->assign.value = initial_value;
  n->declaration.init = assignment;
  return n;
}

syntax_node* build_assignment(syntax_node* target, syntax_node* value) {
  // Unaffected means that nothing is assigned, so no node is made and no report given. Callers
  // must accept nil here without taking it for an error.
  if (value && value->kind == NK_UNAFFECTED) return refuse(target, value);
  syntax_node* n = new_node(TK_ASSIGN);
  n->assign.target = target;
  n->assign.value = value;
  return n;
}

syntax_node* build_variable_assignment(syntax_node* target, syntax_node* value) {
  if (!check_variable_target(target)) return refuse(target, value);
  // Null is allowed as the whole value but not inside an expression, so the tree is searched only
  // when its top node is something else.
  bool inner_null = value && value->kind != NK_TRISTATE &&
                    node_any(value, [](const syntax_node* n) { return n->kind == NK_TRISTATE; });
  if ((value && value->kind == NK_UNAFFECTED) || inner_null) {
    warn(129);
    return refuse(target, value);
  }
  return build_assignment(target, value);
}

syntax_node* build_signal_assignment(syntax_node* target, syntax_node* waveform) {
  // The target is checked first; on refusal the waveform is freed with it.
  if (!check_signal_target(target)) return refuse(target, waveform);
  return build_assignment(target, waveform);
}

// True means failure. The loop goes on after a bad entry so that each one is reported.
bool check_type_marks(const syntax_node* list) {
  bool failed = false;
  for (; list; list = list->next) {
    if (is_type_mark(list)) continue;
    warn_s(108, node_name(list));
    failed = true;
  }
  return failed;
}

namespace {

// The parameter types of a subprogram, in order.
std::vector<vhdl_symbol*> parameter_types(const vhdl_symbol* subprogram) {
  std::vector<vhdl_symbol*> types;
  for (const syntax_node* d = subprogram->subprogram.parameters; d; d = d->next) {
    const vhdl_symbol* p = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    // Declarations of other things, and objects whose mode_flavour is 0, are not parameters and
    // would spoil the count that profile_matches compares.
    if (p && is_object_kind(p->kind) && p->object.mode_flavour != 0) types.push_back(p->object.type);
  }
  return types;
}

bool profile_matches(const vhdl_symbol* candidate, const std::vector<vhdl_symbol*>& parameters, vhdl_symbol* result) {
  std::vector<vhdl_symbol*> formal;
  vhdl_symbol* returns = nullptr;
  if (candidate->kind == SK_SUBPROGRAM) {
    formal = parameter_types(candidate);
    returns = candidate->subprogram.result_type;
  } else {
    returns = candidate->object.type;  // an enumeration literal: no parameters
  }
  if (formal.size() != parameters.size()) return false;
  // Types are compared by their roots, so a subtype in the signature matches a parameter of its
  // base type and the other way round.
  for (std::size_t i = 0; i < formal.size(); ++i)
    if (type_root(formal[i]) != type_root(parameters[i])) return false;
  // A signature without a result matches only subprograms that return nothing, which rules out
  // functions and enumeration literals.
  if (!result) return returns == nullptr;
  return returns && type_root(returns) == type_root(result);
}

}  // namespace

// Picks the one subprogram or enumeration literal that fits a signature. Without a signature the
// name comes back as it is; otherwise both parts are consumed.
syntax_node* build_signature_name(syntax_node* name, syntax_node* signature, int32_t has_result) {
  if (name && name->kind == NK_STRING_NODE) {
    warn_s(528, name->text.text);
    return refuse(name, signature);
  }
  if (!signature) return name;
  if (check_type_marks(signature)) return refuse(name, signature);
  std::vector<vhdl_symbol*> parameters;
  vhdl_symbol* result = nullptr;
  for (const syntax_node* m = signature; m; m = m->next) {
    // The result type, if there is one, is the last mark: [integer return boolean] gives one
    // parameter, integer, and the result boolean.
    if (has_result && !m->next) result = m->type_mark.type;
    else parameters.push_back(m->type_mark.type);
  }
  // Copied because the name node is freed before the text is needed again in report 296.
  std::string text = name ? node_name(name) : "";
  type_list* candidates = scope_lookup_all(text.c_str(), SK_SUBPROGRAM);
  append_unique(candidates, scope_lookup_all(text.c_str(), SK_ENUM_LITERAL), false);
  vhdl_symbol* match = nullptr;
  int matches = 0;
  for (type_list* c = candidates; c; c = c->next)
    if (profile_matches(c->symbol, parameters, result)) {
      match = c->symbol;
      ++matches;
    }
  type_list_free(candidates);
  node_dispose(signature);
  node_release(name);
  // No match and several matches are both refused, as the signature must single out one symbol.
  if (matches != 1) {
    warn_s(296, text.c_str());
    return nullptr;
  }
  return build_reference(match);
}

syntax_node* association(syntax_node* choices, syntax_node* actual) {
  syntax_node* a = node_new_at(TK_ARROW, choices);
  a->op.left = choices;
  a->op.right = actual;
  return a;
}

syntax_node* selected(syntax_node* prefix, syntax_node* suffix) {
  syntax_node* n = node_new_at(NK_SELECTED_NAME, prefix);
  n->op.left = prefix;
  n->op.right = suffix;
  return selected_name_resolve(n);
}

// One positional argument comes back as a bare association and longer lists as an aggregate;
// build_indexed accepts both.
syntax_node* call_arguments(syntax_node* list) { return build_aggregate(list, nullptr); }

syntax_node* single_argument(syntax_node* list) {
  syntax_node* first = list;
  syntax_node* rest = first ? first->next : nullptr;
  // Detached first, so that freeing the surplus arguments leaves the first one intact. A named
  // argument is freed as well and gives nil, without a report.
  if (first) first->next = nullptr;
  node_release(rest);
  if (first && first->kind == TK_ARROW && first->op.left) {
    node_dispose(first);
    return nullptr;
  }
  return first;
}

syntax_node* qualified(syntax_node* mark, syntax_node* operand) {
  syntax_node* n = node_new_at(NK_QUALIFIED, mark);
  n->op.left = mark;
  n->op.right = operand;
  return n;
}

// An aggregate serves as the carrier: the result mark goes last in the list and w9 says whether it
// is there. signed_name takes it apart again.
syntax_node* signature_node(syntax_node* marks, syntax_node* result) {
  syntax_node* n = new_node(NK_AGGREGATE);
  n->unary.operand = node_list_append(marks, result);
  n->unary.w9.value = result ? 1 : 0;
  return n;
}

syntax_node* signed_name(syntax_node* name, syntax_node* signature) {
  if (!signature) return name;
  syntax_node* marks = signature->unary.operand;
  int32_t has_result = int32_t(signature->unary.w9.value);
  signature->unary.operand = nullptr;
  node_dispose(signature);
  // An empty signature refuses the name, unlike a missing one, which leaves it unchanged.
  if (!marks) {
    node_release(name);
    return nullptr;
  }
  return build_signature_name(name, marks, has_result);
}

syntax_node* range_of(syntax_node* type_mark, syntax_node* range) {
  // attach_range_type treats any other kind as an internal error, so a wrong range is caught here
  // and reported as a user error.
  if (range && (range->kind == NK_RANGE || range->kind == NK_ATTRIBUTE))
    return attach_range_type(type_mark, range, nullptr);
  // Reported before the release, because the position is read from the range node itself.
  msg_warning(0, 120, range ? static_cast<const source_position*>(range) : nullptr);
  node_release(type_mark);
  node_release(range);
  return nullptr;
}

// No text means no label and gives nil, whereas an undeclared label gives an undefined-name node.
syntax_node* label_name(const char* text) { return text ? build_name_from_text(text) : nullptr; }
