/*
 * Turns checked types, declarations, attributes and aggregates into bit widths, bounds and value
 * nodes. width_symbol ties these together: for a type it evaluates the range expression into plain
 * bounds, for an object it sets the low and high bit and puts an evaluated value in place of the
 * initial expression. Missing initial values come from width_var_init as T'left attributes, which
 * fold_attribute turns into constants. Enumeration values are positions until width_get_enum_enc
 * replaces them by codes, and the front end's attribute_encoding_off flag suppresses that step
 * inside fold_attribute. Composite values are chains through the bits links, so code that replaces
 * one word must keep the rest of the chain and the next link intact.
 */
#include "vhdl/Width_c.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/meta_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Static_check_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// A default value is built element by element; beyond this many the type
// is refused rather than exhausting memory.
constexpr int64_t kMaxDefaultElements = int64_t(1) << 20;

bool is_type(const vhdl_symbol* t) { return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE); }

// The least number of bits that holds m, from 1 to 32: 0 gives 1, 7 gives 3 and 8 gives 4.
int32_t bits_of(int64_t m) {
  for (int32_t i = 1; i < 32; ++i)
    if (m < (int64_t(1) << i)) return i;
  return 32;
}

// The encoding is looked up on the root type, so a subtype shares the codes of its enumeration.
// Nil for nil, for non-enumerations and for an enumeration without an encoding.
const enum_encoding* encoding_of(const vhdl_symbol* type) {
  return type && type_is_enum(type) ? enum_encoding_of(type_root(const_cast<vhdl_symbol*>(type))) : nullptr;
}

// The highest code of an encoding: one-hot codes are numbered by position.
int64_t highest_code(const enum_encoding* e) {
  // A width of 3 gives 2 when one-hot and 7 otherwise. From width 31 on the result stays at the
  // largest int32_t, because callers narrow it to that type.
  if (e->one_hot) return e->width - 1;
  return e->width >= 31 ? 2147483647 : (int64_t(1) << e->width) - 1;
}

// An encoded enumeration takes the width of its codes. An unencoded enumeration subtype is
// measured by its base, so a value keeps its width when it moves between the two; other scalars
// are measured by their own bounds.
int32_t scalar_width(const vhdl_symbol* t) {
  if (const enum_encoding* e = encoding_of(t)) return e->width;
  if (t->scalar.type_class == TC_ENUMERATED && t->scalar.base && t->scalar.base != t) t = t->scalar.base;
  int64_t left = t->scalar.left, right = t->scalar.right;
  bool negative = left < 0 || right < 0;
  // A negative bound x counts as -x - 1, the magnitude it needs beside a sign bit. The range -8 to
  // 7 gives m = 7, so 3 bits plus the sign make 4; 0 to 255 gives 8 with no sign bit.
  int64_t m = std::max(left < 0 ? -left - 1 : left, right < 0 ? -right - 1 : right);
  return negative ? std::min(bits_of(m) + 1, 32) : bits_of(m);
}

// Elements of an index range: d + 1, or d - 1 for a null range; an encoded
// index counts every code.
int64_t element_count(const vhdl_symbol* index) {
  // The result is never 0. For 7 downto 0, d is 7 and the count 8; for the null range 0 downto 1,
  // d is -1 and the count -2, so the sign tells a null range from a filled one.
  int64_t d = type_direction(index) == KW_DOWNTO ? int64_t(index->scalar.left) - index->scalar.right
                                                 : int64_t(index->scalar.right) - index->scalar.left;
  // Codes without a literal count too: three literals in a 2-bit encoding have highest code 3 and
  // so give four elements.
  if (const enum_encoding* e = encoding_of(index)) d = highest_code(e);
  return d >= 0 ? d + 1 : d - 1;
}

syntax_node* empty_value(vhdl_symbol* type) {
  syntax_node* n = node_new_at(NK_EMPTY_VALUE, nullptr);
  n->empty_value.w7.symbol = type;
  return n;
}

// Links value, which may be a chain itself, after the last word of head. The end is searched anew
// on each call, which suits the few elements of a record but not a wide vector.
syntax_node* chain_bits(syntax_node* head, syntax_node* value) {
  if (!head) return value;
  syntax_node* last = head;
  while (last->bits) last = last->bits;
  last->bits = value;
  return head;
}

}  // namespace

// The number of bits a value of the type takes. The result is signed: an array over a null index
// gets a negative width, so callers that need a bit count must test for more than 0. Types without
// a class and arrays whose index or element is not set give 0.
int32_t width_type(const vhdl_symbol* type) {
  if (!is_type(type)) msg_internal_error("width_type of non type", nullptr);
  switch (type->scalar.type_class) {
    case TC_NONE: return 0;
    case TC_ENUMERATED: case TC_PHYSICAL: case TC_INTEGER: case TC_FLOATING: return scalar_width(type);
    case TC_ARRAY: {
      if (!type->array.index || !type->array.element) return 0;
      // Computed in 64 bits and then clamped. Four elements of 8 bits give 32; a null index 0
      // downto 1 over single bits gives -2.
      int64_t w = element_count(type->array.index) * width_type(type->array.element);
      return int32_t(std::clamp<int64_t>(w, -2147483647, 2147483647));
    }
    case TC_RECORD: {
      if (!type->record.elements) msg_internal_error("record elements are undefined", nullptr);
      int64_t sum = 0;
      symtab_foreach(
          type->record.elements,
          [](const char*, vhdl_symbol* e, void* arg) {
            int32_t w = e->object.type ? width_type(e->object.type) : 0;
            // Elements with a null range have a negative width and are left out, as they would
            // otherwise shrink the sum and hide bits of the other elements.
            if (w > 0) *static_cast<int64_t*>(arg) += w;
            return 0;
          },
          &sum);
      return int32_t(std::min<int64_t>(sum, 2147483647));
    }
    default: msg_internal_error("Unknown in width_type", nullptr);
  }
}

// Builds the default value of a type as a new tree that the caller owns. Nothing is evaluated
// here: each scalar becomes a T'left attribute, and an array or record is a chain of the defaults
// of its parts. Evaluation or folded_init later turns the attributes into constants and, where
// wanted, into codes.
syntax_node* width_var_init(vhdl_symbol* type) {
  if (!type) msg_internal_error("No type symbol in width_var_init", nullptr);
  if (type_is_scalar(type)) {
    syntax_node* attribute = node_new_at(NK_ATTRIBUTE, nullptr);
    attribute->attribute.prefix = node_new_at(SK_TYPE, nullptr);
    attribute->attribute.prefix->type_mark.type = type;
    attribute->attribute.attribute = node_new_at(NK_STATE, nullptr);
    // The designator is an NK_STATE node bound to the symbol in the attribute table, which is the
    // form fold_attribute demands.
    attribute->attribute.attribute->name.symbol = symtab_lookup(vhdl_state().attribute_table, "left", false);
    return attribute;
  }
  if (type_is_array(type)) {
    vhdl_symbol* index = type->array.index;
    if (!index) msg_internal_error("var_init missing array index", nullptr);
    if (type->array.base == type || !type->array.element) {
      syntax_node* zero = node_new_at(NK_CONSTANT, nullptr);  // unconstrained: one 0 bit
      zero->constant.high_bit = 0;
      return zero;
    }
    // The null test comes before the count, since for an encoded index type_high_value gives the
    // highest code whatever the bounds are.
    if (type_range_is_null(index)) return empty_value(type);
    // Uses the same code-based upper bound as element_count, so the number of default elements
    // agrees with width_type for an encoded index. For 7 downto 0 the count is 7 - 0 + 1 = 8.
    int64_t count = int64_t(type_high_value(index)) - type_low_value(index) + 1;
    if (count <= 0) return empty_value(type);
    // The limit holds for one dimension at a time; the elements of a nested array are counted in
    // the recursive call.
    if (count > kMaxDefaultElements) msg_internal_error("Array too large for a default value", nullptr);
    syntax_node* element = width_var_init(type->array.element);
    // The chain grows at a kept end, so a wide vector costs its width.
    syntax_node* value = nullptr;
    syntax_node* last = nullptr;
    // An element may be a chain of several words, so after linking it the kept end moves on to the
    // last of them.
    auto append = [&](syntax_node* part) {
      if (last) last->bits = part;
      else value = part;
      for (last = part; last->bits;) last = last->bits;
    };
    // Makes count - 1 copies and then links the original itself, so element needs no release. With
    // a count of 1 no copy is made.
    for (int64_t i = 1; i < count; ++i) append(node_dup(element));
    append(element);
    return value;
  }
  if (type_is_record(type)) {
    std::vector<vhdl_symbol*> elements = record_elements_in_order(type);
    syntax_node* value = nullptr;
    // The element with the lowest serial heads the chain, the same order in which expand_record
    // lays out its values.
    for (vhdl_symbol* e : elements) value = chain_bits(value, width_var_init(e->object.type));
    return value ? value : empty_value(type);
  }
  return empty_value(type_root(type));
}

// Returns the value of a one-word constant without looking at its special code, whereas eval_int
// takes its shortcut only when special and w8 are 0. Everything else, nil included, goes to
// eval_int.
int32_t constant_int_value(syntax_node* constant) {
  if (constant && constant->kind == NK_CONSTANT && !constant->bits) return constant->constant.value;
  return eval_int(constant, 0);
}

// Evaluates a static expression to one integer and leaves expr with its owner. A result that is
// not a one-word constant is reported as message 450.
int32_t eval_int(syntax_node* expr, int32_t mode) {
  // A plain constant is answered at once, without building and releasing an evaluated copy.
  if (expr && expr->kind == NK_CONSTANT && !expr->bits && expr->constant.special == 0 &&
      expr->constant.w8.value == 0)
    return expr->constant.value;
  syntax_node* value = eval_static_value(expr, mode != 0);
  bool constant = value && value->kind == NK_CONSTANT && !value->bits;
  int32_t result = constant ? value->constant.value : 0;
  // Released before the report, because a report may leave by an exception, as the handler in
  // type_eval_range allows for. The result was read out beforehand.
  node_release(value);
  if (!constant) msg_error(0, 450, expr);
  return result;
}

// ---- Bits and codes ------------------------------------------------------------

int32_t width_lobit(const vhdl_symbol* type) {
  if (!is_type(type)) msg_internal_error("width_lobit of non type", nullptr);
  switch (type->scalar.type_class) {
    case TC_NONE: case TC_RECORD: case TC_ENUMERATED: case TC_PHYSICAL: case TC_INTEGER: case TC_FLOATING:
      return 0;
    case TC_ARRAY: {
      if (!type->array.index || !type->array.element) return 0;
      // The lowest index times the element width. For 15 downto 8 of single bits this is 8, so
      // width_symbol places the object at bits 8 to 15; with elements of 4 bits and a lowest index
      // of 2 it is also 8.
      int64_t low = type_low(type->array.index) * int64_t(width_type(type->array.element));
      return int32_t(std::clamp<int64_t>(low, -2147483647, 2147483647));
    }
    default: msg_internal_error("Unknown in width_lobit", nullptr);
  }
}

bool width_twos_comp(const vhdl_symbol* type) {
  if (!is_type(type)) msg_internal_error("non-type in width_twos_comp", nullptr);
  // Enumerations, arrays and records are never signed here. For the numeric classes one negative
  // bound is enough: -1 to 5 is signed, 0 to 5 is not.
  if (!type_is_integer(type) && !type_is_physical(type) && !type_is_floating(type)) return false;
  return type->scalar.left < 0 || type->scalar.right < 0;
}

bool width_is_enum_enc(const vhdl_symbol* type, int32_t* width) {
  if (!is_type(type)) msg_internal_error("non-type in width_is_enum_enc", nullptr);
  const enum_encoding* e = encoding_of(type);
  // width is written only when there is an encoding, so a caller that passes it must set it first
  // or test the result.
  if (e && width) *width = e->width;
  return e != nullptr;
}

bool width_is_one_hot(const vhdl_symbol* type) {
  if (!is_type(type)) msg_internal_error("non-type in width_is_one_hot", nullptr);
  const enum_encoding* e = encoding_of(type);
  return e && e->one_hot;
}

// Replaces an enumeration position by its code. The function takes value: the caller must go on
// with the returned node, which is value itself only when the type has no encoding or value is
// nil.
syntax_node* width_get_enum_enc(const vhdl_symbol* type, syntax_node* value) {
  const enum_encoding* e = encoding_of(type);
  if (!e || !value) return value;
  // A value that is no constant has no position and searches with -1. Ending the search without a
  // match is an internal error.
  int32_t position = value->kind == NK_CONSTANT ? value->constant.value : -1;
  for (; e; e = e->next) {
    if (e->position != position) continue;
    syntax_node* code = node_dup(e->value);
    // The code is a copy from the encoding table, so it takes over the place in the source and the
    // list link of the node it replaces.
    code->file_name = value->file_name;
    code->line = value->line;
    code->next = value->next;
    // The link now belongs to code; it is cut here so that disposing value cannot reach the rest
    // of the list.
    value->next = nullptr;
    node_dispose(value);
    return code;
  }
  msg_internal_error("couldnt find encoding in width_get_enum_enc", value);
}

// Finds the first set bit, counted from the head of the chain, and returns it as a new integer
// constant; value stays untouched. The chain 0, 0, 1 gives 2. A word that is no constant takes up
// one position but cannot be the answer, and a chain with no set bit gives 0.
syntax_node* one_hot_position(const syntax_node* value) {
  int32_t position = 0;
  for (const syntax_node* b = value; b; b = b->bits) {
    if (b->kind != NK_CONSTANT) {
      ++position;
      continue;
    }
    if (!b->bits && b->constant.high_bit > 0) {  // a packed code
      uint32_t v = uint32_t(b->constant.value);
      // The bits of a packed last word count on from the words before it: the single word 4 with
      // high_bit 2 gives 0 + 2 = 2. The limit of 31 keeps the shift within the 32-bit word.
      for (int32_t i = 0; i <= std::min(b->constant.high_bit, 31); ++i)
        if (v >> i & 1) return int_constant(position + i, value);
      return int_constant(position, value);
    }
    if (b->constant.value & 1) return int_constant(position, value);
    ++position;
  }
  return int_constant(0, value);
}

// ---- Bounds ----------------------------------------------------------------------

int32_t type_min_bound(const vhdl_symbol* type) { return type_low(type); }
int32_t type_max_bound(const vhdl_symbol* type) { return type_high(type); }

int32_t type_low_value(const vhdl_symbol* type) {
  if (!type_is_scalar(type)) return 0;
  // An enumeration is taken from its root, so a table indexed by an enumeration subtype starts at
  // the first value of the whole enumeration.
  if (type_is_enum(type)) return type_low(type_root(const_cast<vhdl_symbol*>(type)));
  return type_low(type);
}

int32_t type_high_value(const vhdl_symbol* type) {
  if (!type_is_scalar(type)) return 0;
  // Five literals in a 3-bit encoding give 7, not 4. Loops from type_low_value to this bound
  // therefore visit codes, including those that stand for no literal.
  if (const enum_encoding* e = encoding_of(type)) return int32_t(highest_code(e));
  return type_high(type);
}

// True when a scalar's bounds run against its direction, such as 0 downto 1 or 5 to 4. An
// enumeration subtype is judged by its root, and a type that is no scalar has no null range.
bool type_range_is_null(const vhdl_symbol* type) {
  if (!type_is_scalar(type)) return false;
  if (type_is_enum(type)) type = type_root(const_cast<vhdl_symbol*>(type));
  if (type_direction(type) == KW_DOWNTO) return type->scalar.left < type->scalar.right;
  return type->scalar.right < type->scalar.left;
}

// From here on left, right and direction are the only record of the range, so type_eval_range must
// have run before; afterwards that function returns at once for this type.
void type_drop_range_expr(vhdl_symbol* type) {
  if (!type_is_scalar(type)) return;
  node_release(type->scalar.range_expr);
  type->scalar.range_expr = nullptr;
}

namespace {

// A 'range or 'reverse_range attribute as the range it names (owned).
syntax_node* named_range(const syntax_node* range) {
  // A plain range is copied as well, so the caller can dispose the result in either case.
  if (range->kind == NK_RANGE) return node_dup_one(range);
  if (range->kind != NK_ATTRIBUTE || !range->attribute.attribute || !range->attribute.attribute->name.symbol)
    return nullptr;
  vhdl_kind code = range->attribute.attribute->name.symbol->kind;
  if (code != ATTR_RANGE && code != ATTR_REVERSE_RANGE) return nullptr;
  // Folding consumes its node, so it works on a copy and the type keeps its own range expression.
  syntax_node* value = fold_attribute(node_dup_one(range));
  // fold_attribute may hand back something other than a range, for example the attribute itself
  // when the prefix is no scalar or array index. That node is released and the caller gets nil.
  if (value && value->kind == NK_RANGE) return value;
  node_release(value);
  return nullptr;
}

}  // namespace

// Evaluates the pending range expression of a scalar type into its bounds and direction. The
// expression stays with the type; width_symbol drops it afterwards. Without a pending expression
// nothing happens.
void type_eval_range(vhdl_symbol* type, int32_t mode) {
  if (!type_is_scalar(type) || !type->scalar.range_expr) return;
  syntax_node* range = named_range(type->scalar.range_expr);
  if (!range) msg_internal_error("ill-formed range", type->scalar.range_expr);
  int32_t left = 0, right = 0;
  // Both bounds are evaluated before the type is touched, so when one of them throws the type
  // keeps its former bounds and the copied range is disposed.
  try {
    left = eval_int(range->range.left, mode);
    right = eval_int(range->range.right, mode);
  } catch (...) {
    node_dispose(range);
    throw;
  }
  type->scalar.direction.low = int16_t(range->range.direction == KW_DOWNTO ? KW_DOWNTO : KW_TO);
  // The w9 word of the range is kept in direction.high, and fold_attribute copies it back when it
  // builds a 'range from this type.
  type->scalar.direction.high = int16_t(range->range.w9.value);
  type->scalar.left = left;
  type->scalar.right = right;
  vhdl_symbol* base = type->scalar.base;
  bool null_range = type->scalar.direction.low == KW_DOWNTO ? left < right : right < left;
  // A null range may lie outside its base and is not tested. A range that holds values but leaves
  // the base gets a warning, and the bounds are kept as written.
  if (base && base != type && !null_range &&
      (std::min(left, right) < type_low(base) || std::max(left, right) > type_high(base)))
    msg_warning(0, 281, range);
  node_dispose(range);
}

// ---- Object sizing ---------------------------------------------------------------

namespace {

bool is_constant_object(const vhdl_symbol* s) { return s->kind == SK_CONSTANT || s->kind == SK_GENERIC; }

bool is_unconstrained_array(const vhdl_symbol* t) { return type_is_array(t) && t->array.base == t; }

// The type an initial value carries, or nil.
vhdl_symbol* value_type(const syntax_node* v) {
  if (!v) return nullptr;
  switch (v->kind) {
    case NK_CONSTANT: case NK_TRISTATE: return v->constant.type;
    case NK_AGGREGATE: return v->unary.w7.symbol;
    case NK_EMPTY_VALUE: return v->empty_value.w7.symbol;
    case NK_ARRAY_INDEX: return v->index.result_type;
    case NK_STATE: return v->name.symbol && is_object_kind(v->name.symbol->kind) ? v->name.symbol->object.type : nullptr;
    default: return nullptr;
  }
}

// Marks a value with the type of the object it belongs to. Kinds that have no such field are left
// as they are.
void give_type(syntax_node* value, vhdl_symbol* type) {
  if (value->kind == NK_CONSTANT || value->kind == NK_TRISTATE) value->constant.type = type;
  else if (value->kind == NK_EMPTY_VALUE) value->empty_value.w7.symbol = type;
  else if (value->kind == NK_AGGREGATE) value->unary.w7.symbol = type;
}

// Evaluates a value word by word: a default of a composite type is a chain
// of element values through the bit lists.
syntax_node* evaluate_words(syntax_node* value, int32_t mode) {
  // A value of one word goes straight to main_eval, which then sees the caller's mode unchanged.
  if (!value || !value->bits) return main_eval(value, mode);
  syntax_node* result = nullptr;
  syntax_node** tail = &result;
  try {
    for (syntax_node* word = value; word; word = word->bits) {
      // Each word is cut from its successors so that main_eval sees one element and not the whole
      // chain. The link is put back on both exits, which leaves value whole for its owner even
      // after an exception.
      syntax_node* rest = word->bits;
      word->bits = nullptr;
      syntax_node* evaluated = nullptr;
      try {
        // In-place evaluation would consume single words of a chain that is still being walked.
        // The words are evaluated with mode 0 instead, and the chain is disposed as a whole once
        // the last one is done.
        evaluated = main_eval(word, mode == EVAL_IN_PLACE ? 0 : mode);
      } catch (...) {
        word->bits = rest;
        throw;
      }
      word->bits = rest;
      *tail = evaluated;
      while (*tail) tail = &(*tail)->bits;
    }
  } catch (...) {
    // Drops the words evaluated so far; they are linked to nothing but result.
    node_release(result);
    throw;
  }
  if (mode == EVAL_IN_PLACE) node_dispose(value);
  return result;
}

// Constants and generics of scalar types keep positions, not codes; the
// elements of composite ones are codes, as in an assignment's value (a
// table of std_ulogic holds 'X' as metalogic).
syntax_node* evaluate_init(syntax_node* value, int32_t mode, bool positions) {
  vhdl_front_state& s = vhdl_state();
  int32_t saved = s.attribute_encoding_off;
  // With the flag set, fold_attribute leaves T'left and its like as positions. The old setting
  // comes back on both exits, since calls can be nested and other evaluations share this state.
  if (positions) s.attribute_encoding_off = 1;
  std::optional<meta_value_codes> codes;
  // Held in an optional so that it is set up for composite values alone and lasts until the
  // function is left, by return or by exception.
  if (!positions) codes.emplace();
  try {
    syntax_node* result = evaluate_words(value, mode);
    s.attribute_encoding_off = saved;
    return result;
  } catch (...) {
    s.attribute_encoding_off = saved;
    throw;
  }
}

// The constrained subtype of an open array type that an evaluated value
// fills, its index from the index subtype's left bound; nil when the value
// is not constant bits.
vhdl_symbol* filled_subtype(vhdl_symbol* type, const syntax_node* value, const syntax_node* at) {
  vhdl_symbol* element = type->array.element;
  vhdl_symbol* index = type->array.index;
  int32_t ew = element ? width_type(element) : 0;
  // Without a positive element width there is nothing to divide by, and an index with a pending
  // range expression has no usable bounds yet.
  if (ew <= 0 || !index || index->scalar.range_expr || !value) return nullptr;
  bool constant = false;
  int32_t bits = chain_bits(value, &constant, 0, nullptr, nullptr);
  // The bits must make up whole elements: 24 bits of 8-bit elements give 3, while 20 bits give no
  // subtype.
  if (!constant || bits <= 0 || bits % ew) return nullptr;
  bool up = type_direction(index) != KW_DOWNTO;
  int64_t left = type_left(index), count = bits / ew;
  // Counts on from the left bound in the direction of the index. Three elements from 0 give 0 to
  // 2; from 7 in a descending index they give 7 downto 5. The arithmetic is 64 bits wide, so the
  // test below also catches a bound beyond int32_t.
  int64_t right = up ? left + count - 1 : left - count + 1;
  if (std::min(left, right) < type_low(index) || std::max(left, right) > type_high(index)) return nullptr;
  return make_constrained_array(int32_t(left), up ? KW_TO : KW_DOWNTO, int32_t(right), at, type, element, nullptr);
}

}  // namespace

// Sizes one declaration and evaluates its initial value. The order matters: the type is settled
// first, then the bit positions, then the value, which is marked with the type at the end. For
// objects that get a value the init structure is used up, so a second call on the same declaration
// ends in the internal error about a missing init.
void width_symbol(syntax_node* declaration, int32_t mode) {
  if (!declaration || declaration->kind != NK_DECLARATION) msg_internal_error("width_symbol of non DECL", declaration);
  vhdl_symbol* s = declaration->declaration.symbol;
  if (!s || s->kind == SK_RECORD_ELEMENT || s->kind == SK_SUBPROGRAM) return;
  vhdl_front_state& st = vhdl_state();
  if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) {
    // The expression is dropped after evaluation, so a type that has been sized already passes
    // through here unchanged.
    if (!type_is_scalar(s) || !s->scalar.range_expr) return;
    type_eval_range(s, mode);
    type_drop_range_expr(s);
    return;
  }
  if (!is_object_kind(s->kind)) msg_internal_error("Unknown symbol declaration", declaration);
  // A function result has no initial value of its own; it records the elaboration level and is not
  // sized.
  if (s->object.mode_flavour == FLAVOUR_FUNCTION_RESULT) {
    s->object.w11.value = st.elaboration_level;
    return;
  }
  syntax_node* assignment = declaration->declaration.init;
  if (!assignment || assignment->kind != TK_ASSIGN) msg_internal_error("Missing init structure", declaration);
  vhdl_symbol* type = s->object.type;
  // A constant declared with an open array type can take the constrained type of its value. This
  // must precede the sizing_by_value decision below, which looks at the type found here.
  if (is_constant_object(s) && is_unconstrained_array(type) && declaration->declaration.w9.value)
    if (vhdl_symbol* t = value_type(assignment->assign.value)) type = s->object.type = t;
  if (!is_type(type)) msg_internal_error("illegal type in width_symbol", declaration);
  // A constant of an open array type whose value does not tell its
  // length (a call) is sized by its evaluated value.
  bool sized_by_value = is_constant_object(s) && s->kind != SK_CONSTANT_PARAMETER && is_unconstrained_array(type) &&
                        assignment->assign.value;
  // Warning 454 names the kind of the object and its plain name; it is raised for an open type
  // found at once and for one whose value gives no length.
  auto open_type = [&] {
    std::string name = plain_symbol_name(s->name ? s->name : "");
    msg_warning_ss(0, 454, token_name(s->kind), name.c_str(), declaration);
  };
  if (is_unconstrained_array(type) && !sized_by_value) open_type();
  if (!sized_by_value) {  // an open type's width is no number of bits
    // For 15 downto 8 of single bits the low bit is 8, the width 8 and the high bit 15. An object
    // that is sized by its value gets these fields after the evaluation instead.
    s->object.low_bit = width_lobit(type);
    s->object.high_bit = s->object.low_bit + width_type(type) - 1;
  }
  syntax_node* value = assignment->assign.value;
  // The default is stored in the assignment, so it is disposed with that node unless in-place
  // evaluation takes it out.
  if (!value) value = assignment->assign.value = width_var_init(type);
  if (!value) msg_internal_error("No default init value", declaration);

  // Evaluated in place, the value leaves the declaration first.
  if (mode == EVAL_IN_PLACE) assignment->assign.value = nullptr;
  bool versioned = s->object.bit_states != nullptr;
  bool scalar = type_is_scalar(type);
  syntax_node* result = nullptr;
  // Variables with bit states and constant parameters record the elaboration level of their value.
  // Unless variable retention is on they become constants from here on, so later code sees kind
  // SK_CONSTANT.
  if ((s->kind == SK_VARIABLE && versioned) || s->kind == SK_CONSTANT_PARAMETER) {
    s->object.w11.value = st.elaboration_level;
    result = evaluate_words(value, mode);
    if (!st.variable_retention) s->kind = SK_CONSTANT;
  } else if (is_constant_object(s)) {
    // Noted before the evaluation, because in-place evaluation may dispose the node.
    bool from_index = value->kind == NK_ARRAY_INDEX;
    // A scalar constant keeps its position, a composite one holds codes; the scalar flag makes
    // that choice.
    result = evaluate_init(value, mode, scalar);
    if (from_index && st.std_ulogic_type && type_root(type) == st.std_ulogic_type && result->kind == NK_CONSTANT)
      result->constant.value += 2;
    if (sized_by_value) {
      vhdl_symbol* t = filled_subtype(type, result, declaration);
      if (!t) {
        node_release(result);
        open_type();
      }
      type = s->object.type = t;
      s->object.low_bit = width_lobit(type);
      s->object.high_bit = s->object.low_bit + width_type(type) - 1;
    }
  } else {
    result = evaluate_words(value, mode);
    result->file_name = declaration->file_name;
    result->line = declaration->line;
    // Gives a scalar constant the full width of its type, at least one bit: a value of a type 0 to
    // 255 gets high_bit 7.
    if (scalar && result->kind == NK_CONSTANT) result->constant.high_bit = std::max(width_type(type), 1) - 1;
  }
  if (s->object.mode_flavour == 2097 || s->object.mode_flavour == 2099) s->object.mode_flavour = 0;
  if (!result) result = empty_value(type);
  give_type(result, type);
  // The former value of the symbol goes only now, after the new one has been evaluated, since
  // evaluation may throw or refer to it.
  node_release(s->object.init);
  s->object.init = result;
  // Unhooked before the disposal, so the declaration keeps no pointer to the freed assignment.
  declaration->declaration.init = nullptr;
  node_dispose(assignment);
}

// ---- Attribute values ---------------------------------------------------------------

namespace {

vhdl_symbol* type_of_symbol(vhdl_symbol* s) {
  // Aliases are followed for at most 64 steps, so a ring of aliases ends with nil instead of
  // looping.
  for (int i = 0; s && s->kind == NK_ALIAS && i < 64; ++i) s = s->alias.denoted;
  if (!s) return nullptr;
  if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) return s;
  if (is_object_kind(s->kind) || s->kind == SK_RECORD_ELEMENT || s->kind == SK_ENUM_LITERAL ||
      s->kind == SK_PHYSICAL_UNIT)
    return s->object.type;
  return nullptr;
}

vhdl_symbol* prefix_symbol_of(const syntax_node* p) {
  // Looks through one level of attribute, so a prefix that stayed an attribute after folding still
  // leads to the symbol it is about.
  if (p && p->kind == NK_ATTRIBUTE) p = p->attribute.prefix;
  if (!p) return nullptr;
  if (p->kind == SK_TYPE) return p->type_mark.type;
  return node_symbol(p);
}

// Lower case outside extended identifiers (between backslashes).
std::string lower_outside_extended(const std::string& text) {
  std::string out;
  bool extended = false;
  for (char c : text) {
    // The backslashes switch the state and are copied themselves: Ab\Cd\E becomes ab\Cd\e. A
    // doubled backslash inside an extended identifier switches twice and so changes nothing after
    // it.
    if (c == '\\') extended = !extended;
    out += extended ? c : char(vhdl_fold_lower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Literals are kept on the root type, so positions in a subtype count from the first literal of
// the whole enumeration.
const type_list* literals_of(const vhdl_symbol* type) {
  const vhdl_symbol* root = type_root(const_cast<vhdl_symbol*>(type));
  return root ? root->scalar.literals : nullptr;
}

// Walks the list from position 0; a negative position or one past the last literal gives nil.
const vhdl_symbol* literal_at(const vhdl_symbol* type, int64_t position) {
  int64_t p = 0;
  for (const type_list* c = literals_of(type); c; c = c->next, ++p)
    if (p == position) return c->symbol;
  return nullptr;
}

// Position of a character in type character: its literal, else its code.
int32_t character_position(unsigned char c) {
  const vhdl_symbol* character = vhdl_state().character_type;
  std::string name = std::string("'") + char(c) + "'";
  int32_t p = 0;
  for (const type_list* l = character ? literals_of(character) : nullptr; l; l = l->next, ++p)
    if (l->symbol && l->symbol->name && name == l->symbol->name) return p;
  return c;
}

// The character a string element stands for; false for the empty string's NUL.
bool character_of(const syntax_node* e, std::string& out) {
  // Accepts a name, an unresolved text or a constant, each also as the right side of an
  // association. When the result is false, out has not been changed.
  if (e->kind == TK_ARROW) e = e->op.right;
  if (!e) return false;
  const char* name = nullptr;
  if (e->kind == NK_STATE && e->name.symbol) name = e->name.symbol->name;
  else if (e->kind == NK_UNDEFINED) name = e->text.text;
  else if (e->kind == NK_CONSTANT) {
    // A constant without a type is read as a position in type character. If no literal stands
    // there, its value is taken as the character code.
    const vhdl_symbol* literal = literal_at(e->constant.type ? e->constant.type : vhdl_state().character_type,
                                            e->constant.value);
    name = literal ? literal->name : nullptr;
    if (!name) {
      out += char(e->constant.value);
      return true;
    }
  }
  // Only names in the form 'x' stand for a printable character; literals named by a word, such as
  // NUL, are refused.
  if (!name || name[0] != '\'' || !name[1] || name[2] != '\'') return false;
  out += name[1];
  return true;
}

// The text of a string value: an aggregate of characters or a chain of
// character constants.
std::string string_text_of(const syntax_node* v) {
  std::string text;
  if (!v) return text;
  if (v->kind == NK_AGGREGATE) {
    // An aggregate lists its elements from left to right, so unlike the chain below it is not
    // reversed. Elements that give no character are passed over.
    for (const syntax_node* e = v->unary.operand; e; e = e->next) character_of(e, text);
    return text;
  }
  // A chain holds its rightmost character first.
  for (const syntax_node* b = v; b; b = b->bits) character_of(b, text);
  std::reverse(text.begin(), text.end());
  return text;
}

// A string value: a chain of character constants (an empty value for "").
syntax_node* string_constant(const std::string& text, const syntax_node* at) {
  vhdl_front_state& s = vhdl_state();
  if (text.empty()) {
    syntax_node* empty = empty_value(s.string_type);
    empty->file_name = at->file_name;
    empty->line = at->line;
    return empty;
  }
  // Rightmost character first, as every array value is chained.
  syntax_node* head = nullptr;
  // Each new character goes in front: for "ab" the node of a is made first and b ends up as the
  // head, linked to a. string_text_of undoes this order.
  for (char c : text) {
    syntax_node* ch = typed_constant(character_position(static_cast<unsigned char>(c)), s.character_type, at);
    // Each character takes 8 bits, whatever its position.
    ch->constant.high_bit = 7;
    ch->bits = head;
    head = ch;
  }
  return head;
}

// The decimal value of a 'value text: an optional sign, digits and '_',
// up to the end or a '.'; anything else is no number (message 450).
int32_t decimal_value(const std::string& text, const syntax_node* at) {
  std::size_t i = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  bool negative = false;
  // A blank or empty text leaves i at npos; the loop is then skipped and the missing digits are
  // reported.
  if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  bool digits = false;
  for (; i != std::string::npos && i <= end; ++i) {
    char c = text[i];
    // A fraction is cut off, not rounded: 12.7 gives 12. Underscores are passed over, so 1_000
    // gives 1000.
    if (c == '.') break;
    if (c == '_') continue;
    if (c < '0' || c > '9') msg_error(0, 450, at);
    digits = true;
    // Adding stops once the value is past 2147483648. That keeps long digit strings from
    // overflowing 64 bits while the value stays large enough to trigger the range warnings below.
    if (value <= 2147483648LL) value = value * 10 + (c - '0');
  }
  if (!digits) msg_error(0, 450, at);
  if (negative) value = -value;
  if (value > 2147483647) {
    msg_warning_s(0, 420, "value", at);
    return 2147483647;
  }
  // The lowest result is -2147483647, so -2147483648 is also warned about and raised by one.
  if (value < -2147483647) {
    msg_warning_s(0, 421, "value", at);
    return -2147483647;
  }
  return int32_t(value);
}

std::string path_of(const vhdl_symbol* s) {
  const vhdl_front_state& st = vhdl_state();
  std::string name = plain_symbol_name(s && s->name ? s->name : "");
  std::string path;
  // A package is named by its library. A name that begins with a slash is taken as a full path,
  // and anything else is placed below the current design and architecture.
  if (s && s->kind == SK_PACKAGE) {
    const vhdl_symbol* library = s->package.library;
    path = "/" + std::string(library && library->name ? library->name : "") + "/" + name;
  } else if (!name.empty() && name[0] == '/') {
    path = name;
  } else {
    path = "/" + std::string(st.design_name ? st.design_name : "") + "/" +
           (st.architecture_name ? st.architecture_name : "") + "/" + name;
  }
  // Segments of generated names are left out; "/" becomes ":".
  std::string out;
  // Each round takes the segment between the slash at this position and the next one. From
  // /top/rtl/_g1/clk the result is :top:rtl:clk, since a segment that begins with an underscore is
  // dropped.
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t slash = path.find('/', at + 1);
    std::string segment = path.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
    if (path[at] == '/' && !(segment.size() && segment[0] == '_')) out += ":" + segment;
    if (slash == std::string::npos) break;
    at = slash;
  }
  return lower_outside_extended(out);
}

// For these attributes the parameter picks a dimension of an array prefix; for others it is a
// value.
bool is_dimension_attribute(vhdl_kind code) {
  return code == ATTR_LEFT || code == ATTR_RIGHT || code == ATTR_LOW || code == ATTR_HIGH || code == ATTR_LENGTH ||
         code == ATTR_RANGE || code == ATTR_REVERSE_RANGE || code == ATTR_ASCENDING;
}

// The index type of the e-th dimension of an array type.
vhdl_symbol* dimension(vhdl_symbol* a, int64_t e, const syntax_node* at) {
  if (e < 1) msg_internal_error("Param value too large", at);
  for (int64_t d = 1; d < e; ++d) {
    // Further dimensions are nested arrays, so the second dimension is the index of the element
    // type. Asking for more dimensions than there are is an internal error.
    a = a->array.element;
    if (!type_is_array(a)) msg_internal_error("Param value too large", at);
  }
  return a->array.index;
}

syntax_node* folded_init(vhdl_symbol* type, const syntax_node* at) {
  syntax_node* value = type ? width_var_init(type) : nullptr;
  if (!value) msg_internal_error("no default init value", at);
  // The bits of the default value: each scalar element is a T'left to fold.
  syntax_node** slot = &value;
  while (*slot) {
    if ((*slot)->kind == NK_ATTRIBUTE) {
      // Folding replaces a single node, so the rest of the chain is cut off first and hung behind
      // the result.
      syntax_node* rest = (*slot)->bits;
      (*slot)->bits = nullptr;
      syntax_node* folded = fold_attribute(*slot);
      // A folded element may be a code of several words, hence the walk to its last word. The next
      // round starts with the rest, so folded words are not visited again.
      syntax_node** end = &folded->bits;
      while (*end) end = &(*end)->bits;
      *end = rest;
      *slot = folded;
      slot = end;
      continue;
    }
    slot = &(*slot)->bits;
  }
  return value;
}

}  // namespace

// Replaces an attribute by the node it stands for and disposes the attribute; the caller must go
// on with the returned node, which has taken over the next link. When folding is not possible yet,
// for example 'pos of a parameter that is no constant, the attribute itself comes back.
syntax_node* fold_attribute(syntax_node* node) {
  node_check_kind(node, NK_ATTRIBUTE);
  syntax_node*& prefix = node->attribute.prefix;
  // The prefix is folded first, so that in T'base'left the outer attribute meets the type mark
  // that T'base yields.
  if (prefix && prefix->kind == NK_ATTRIBUTE) prefix = fold_attribute(prefix);
  const syntax_node* designator = node->attribute.attribute;
  if (!designator || designator->kind != NK_STATE) msg_internal_error("Unexpexted attribute", node);
  const vhdl_symbol* attribute = designator->name.symbol;
  vhdl_kind code = attribute ? attribute->kind : 0;
  if (code < ATTR_BASE || code > ATTR_DRIVING) msg_internal_error("Unknown attribute", node);
  const char* attribute_name = attribute->name;

  vhdl_symbol* symbol = prefix_symbol_of(prefix);
  if (!symbol) msg_internal_error("Unknown attribute prefix name", node);
  vhdl_symbol* prefix_type = type_of_symbol(symbol);
  // The attributes that name the prefix need its symbol alone, so a prefix without a type, such as
  // a package, is accepted for them.
  bool name_attribute = code == ATTR_PATH_NAME || code == ATTR_INSTANCE_NAME || code == ATTR_SIMPLE_NAME;
  if (!prefix_type && !name_attribute) msg_internal_error("Unknown attribute prefix type", node);
  // Yields a type mark and not a value, so it is answered before any parameter or bound is looked
  // at.
  if (code == ATTR_BASE) {
    syntax_node* mark = node_new_at(SK_TYPE, node);
    mark->type_mark.type = type_root(prefix_type);
    mark->next = node->next;
    node->next = nullptr;
    node_dispose(node);
    return mark;
  }

  // The parameter's value e.
  int64_t e = 1;
  bool constant_parameter = true;
  syntax_node* parameter = node->attribute.argument;
  // The parameter of 'value is text and is read by string_text_of further down, so it is not
  // evaluated as a number. Without a parameter e stays 1, the first dimension.
  if (parameter && code != ATTR_VALUE) {
    constant_parameter = false;
    // The quiet test keeps a parameter that is not static from being reported here; the cases
    // below decide what to do with it.
    if (is_static_expr_quiet(parameter)) {
      syntax_node* value = main_eval(parameter, 0);
      if (is_simple_constant(value)) {
        e = value->constant.value;
        constant_parameter = true;
      }
      node_release(value);
    }
  }
  vhdl_symbol* a = prefix_type;
  if (type_is_array(a) && is_dimension_attribute(code)) {
    // From here on a is the index type of the chosen dimension, and the bounds below are those of
    // the index. For other attributes and scalar prefixes a is the prefix type.
    a = dimension(a, e, node);
    if (!a) msg_internal_error("var_init missing array index", node);
  }
  vhdl_front_state& st = vhdl_state();
  // Results of 'val, 'succ and their like belong to the base type, as they may lie outside the
  // subtype named in the prefix.
  vhdl_symbol* base = a && type_is_scalar(a) && a->scalar.base ? a->scalar.base : a;
  bool to = type_direction(a) != KW_DOWNTO;
  int64_t left = type_left(a), right = type_right(a);
  syntax_node* value = nullptr;
  bool encodable = false;
  switch (code) {
    // Marked encodable: the bound is a position for now and becomes a code after the switch when
    // the type is encoded.
    case ATTR_LEFT: value = typed_constant(int32_t(left), a, node), encodable = true; break;
    case ATTR_RIGHT: value = typed_constant(int32_t(right), a, node), encodable = true; break;
    case ATTR_LOW: value = typed_constant(type_low(a), a, node), encodable = true; break;
    case ATTR_HIGH: value = typed_constant(type_high(a), a, node), encodable = true; break;
    case ATTR_POS:
      if (!constant_parameter) return node;
      // The result is an integer, so it is not marked for encoding; 'pos must give the position
      // even for an encoded enumeration.
      value = int_constant(int32_t(e), node);
      break;
    case ATTR_VAL:
      if (!constant_parameter) return node;
      value = typed_constant(int32_t(e), base, node), encodable = true;
      break;
    case ATTR_SUCC: case ATTR_PRED: case ATTR_LEFTOF: case ATTR_RIGHTOF: {
      if (!constant_parameter) {
        msg_warning_s(0, 524, attribute_name, node);
        return node;
      }
      // 'succ and 'pred ignore the direction, 'leftof and 'rightof follow it. In 7 downto 0 the
      // value left of 3 is 4 and the one right of it 2; in 0 to 7 it is the other way round.
      bool up = code == ATTR_SUCC || (code == ATTR_RIGHTOF && to) || (code == ATTR_LEFTOF && !to);
      int64_t v = up ? e + 1 : e - 1;
      if (v > 2147483647) msg_warning_s(0, 420, attribute_name, node), v = 2147483647;
      if (v < -2147483647) msg_warning_s(0, 421, attribute_name, node), v = -2147483647;
      value = typed_constant(int32_t(v), base, node), encodable = true;
      break;
    }
    case ATTR_LENGTH: {
      // Counted in 64 bits, because a range from -2147483647 to 2147483647 has 4294967295 values;
      // such a count is warned about and cut to the largest integer. A null range gives 0.
      int64_t count = std::max<int64_t>(int64_t(type_high(a)) - type_low(a) + 1, 0);
      if (type_range_is_null(a)) count = 0;
      if (count > 2147483647) msg_warning_s(0, 420, attribute_name, node);
      value = int_constant(int32_t(std::min<int64_t>(count, 2147483647)), node);
      break;
    }
    case ATTR_ASCENDING: value = boolean_constant(to ? 1 : 0, node); break;
    case ATTR_STABLE:
    case ATTR_EVENT:
      value = boolean_constant(code == ATTR_EVENT ? 1 : 0, node);
      // The special code tells this constant from a plain boolean, so code that reads constants
      // must look at it before it trusts the value.
      value->constant.special = code == ATTR_EVENT ? CODE_EVENT : CODE_STABLE;
      break;
    case ATTR_LAST_VALUE:
      value = node_new_at(NK_NOT, node);
      value->unary.operand = prefix;
      value->unary.w7.symbol = prefix_type;
      // The prefix now hangs below the new node. As prefix refers to the field of the attribute,
      // clearing it keeps the disposal at the end from freeing it.
      prefix = nullptr;
      break;
    case ATTR_RANGE:
    case ATTR_REVERSE_RANGE: {
      if (!type_is_scalar(a)) {
        msg_warning(0, 119, node);
        return node;
      }
      bool reverse = code == ATTR_REVERSE_RANGE;
      value = node_new_at(NK_RANGE, node);
      value->range.left = int_constant(int32_t(reverse ? right : left), node);
      value->range.right = int_constant(int32_t(reverse ? left : right), node);
      // Reversing swaps the bounds and turns the direction: for 7 downto 0, to is false and
      // reverse true, so 'reverse_range gives 0 to 7.
      value->range.direction = to != reverse ? KW_TO : KW_DOWNTO;
      value->range.type = a;
      value->range.w9.value = a->scalar.direction.high;
      break;
    }
    case ATTR_INIT: value = folded_init(prefix_type, node); break;
    case ATTR_IMAGE: {
      std::string text;
      if (type_is_enum(a)) {
        const vhdl_symbol* literal = literal_at(a, e);
        if (!literal) msg_internal_error("wot?", node);
        text = plain_symbol_name(literal->name ? literal->name : "");
      } else {
        text = std::to_string(e);
      }
      value = string_constant(text, node);
      break;
    }
    case ATTR_VALUE: {
      std::string text = string_text_of(parameter);
      int32_t v = 0;
      if (type_is_enum(a)) {
        int32_t p = 0;
        for (const type_list* c = literals_of(a); c; c = c->next, ++p)
          if (c->symbol && vhdl_name_compare(plain_symbol_name(c->symbol->name ? c->symbol->name : "").c_str(),
                                             text.c_str()) == 0)
            v = p;
      } else {
        v = decimal_value(text, node);
      }
      value = typed_constant(v, a, node), encodable = true;
      break;
    }
    case ATTR_PATH_NAME:
    case ATTR_INSTANCE_NAME: value = string_constant(path_of(symbol), node); break;
    case ATTR_SIMPLE_NAME:
      value = string_constant(lower_outside_extended(plain_symbol_name(symbol->name ? symbol->name : "")), node);
      break;
    default: value = boolean_constant(0, node); break;
  }
  // The one place where folded positions become codes. evaluate_init switches it off for scalar
  // constants and generics, which keep positions.
  if (encodable && !st.attribute_encoding_off && encoding_of(a)) value = width_get_enum_enc(a, value);
  value->next = node->next;
  node->next = nullptr;
  node_dispose(node);
  return value;
}

// Finds the first attribute of that name, and of exactly that type when one is given. The result
// is a copy that the caller owns, or nil.
syntax_node* attr_list_lookup(const attr_cell* list, const char* name, const vhdl_symbol* type) {
  for (; list; list = list->next) {
    const vhdl_symbol* a = list->attribute;
    if (!a || !a->name || !name || vhdl_name_compare(a->name, name) != 0) continue;
    if (type && a->user_attribute.type != type) continue;
    return node_dup(list->value);
  }
  return nullptr;
}

syntax_node* attr_list_lookup_predefined(const attr_cell* list, const char* name, vhdl_symbol* predefined) {
  if (!predefined) return nullptr;
  for (; list; list = list->next) {
    vhdl_symbol* a = list->attribute;
    if (!a || !a->name || !name || vhdl_name_compare(a->name, name) != 0) continue;
    // Compares root types, so an attribute declared with a subtype of the predefined type matches
    // as well, unlike in attr_list_lookup.
    if (type_root(a->user_attribute.type) != type_root(predefined)) continue;
    return node_dup(list->value);
  }
  return nullptr;
}

// ---- Aggregate expansion ----------------------------------------------------------

namespace {

bool is_others(const syntax_node* c) { return c && c->kind == NK_OTHERS; }
const syntax_node* choices_of(const syntax_node* a) { return a && a->kind == TK_ARROW ? a->op.left : nullptr; }
const syntax_node* value_of(const syntax_node* a) { return a && a->kind == TK_ARROW ? a->op.right : a; }

// A choice matches by its symbol or, when it is bound to no symbol or to another one, by its name.
bool names_element(const syntax_node* choice, const vhdl_symbol* element) {
  if (choice->kind == NK_STATE && choice->name.symbol == element) return true;
  return vhdl_name_compare(node_name(choice), element->name ? element->name : "") == 0;
}

// One value slot of the expansion: the association's value or OTHERS.
struct index_choice {
  int64_t low, high;
  // Points into the aggregate, so a choice must not be used after finish_expansion has disposed
  // the associations.
  const syntax_node* association;
};

// The code of a choice value of an encoded index (one-hot: its position);
// false for a code of several words.
bool code_of(const vhdl_symbol* index, int32_t position, int64_t& code) {
  syntax_node* c = width_get_enum_enc(index, int_constant(position, nullptr));
  bool single = c->kind == NK_CONSTANT && !c->bits;
  // A one-hot code is reduced to the position of its set bit, the numbering highest_code uses, and
  // so counts as single even when it is a chain.
  if (width_is_one_hot(index)) {
    syntax_node* p = one_hot_position(c);
    code = p->constant.value;
    node_dispose(p);
    single = true;
  } else {
    code = c->constant.value;
  }
  node_dispose(c);
  return single;
}

// The constant choices of an array aggregate as index values.
std::vector<index_choice> index_choices(const syntax_node* aggregate, const vhdl_symbol* index, const syntax_node*& others) {
  std::vector<index_choice> out;
  bool encoded = encoding_of(index) != nullptr;
  for (const syntax_node* a = aggregate->unary.operand; a; a = a->next) {
    for (const syntax_node* c = choices_of(a); c; c = c->next) {
      if (is_others(c)) {
        others = a;
        continue;
      }
      // Such a choice stands for no index value and selects no element.
      if (c->kind == NK_TRISTATE || (c->kind == NK_CONSTANT && c->constant.special)) continue;
      int64_t low, high;
      if (c->kind == NK_RANGE && is_simple_constant(c->range.left) && is_simple_constant(c->range.right)) {
        low = std::min(c->range.left->constant.value, c->range.right->constant.value);
        high = std::max(c->range.left->constant.value, c->range.right->constant.value);
        if (c->range.direction == KW_DOWNTO ? c->range.left->constant.value < c->range.right->constant.value
                                            : c->range.right->constant.value < c->range.left->constant.value)
          continue;  // a null range gives no element
      } else if (is_simple_constant(c)) {
        low = high = c->constant.value;
      } else {
        continue;
      }
      // Without an encoding a range stays one entry with both ends, however wide it is.
      if (!encoded) {
        out.push_back({low, high, a});
        continue;
      }
      // Neighbouring positions need not have neighbouring codes, so a range over an encoded index
      // becomes one entry for each position. Positions whose code takes several words are left
      // out.
      for (int64_t p = low; p <= high; ++p) {
        int64_t code;
        if (code_of(index, int32_t(p), code)) out.push_back({code, code, a});
      }
    }
  }
  return out;
}

// A copy of an element value, a scalar of an unencoded type widened to the
// element's width.
syntax_node* element_copy(const syntax_node* value, vhdl_symbol* element) {
  // Copied because one association can fill many elements, and because the original is disposed
  // after the expansion.
  syntax_node* copy = node_dup_one(value);
  if (!type_is_scalar(element) || encoding_of(element)) return copy;
  int32_t width = width_type(element);
  if (copy->kind == NK_CONSTANT && !copy->bits) {
    // Only the width changes: the value 5 for an 8-bit element keeps its value and gets high_bit
    // 7.
    copy->constant.high_bit = width - 1;
    return copy;
  }
  syntax_node* zxt = node_new_at(NK_ZXT, copy);
  zxt->op.left = copy;
  zxt->op.right = int_constant(width, copy);
  return zxt;
}

// Links value at the tail and moves the tail behind its last word, so building the chain takes
// time in proportion to its length.
void append_value(syntax_node*& head, syntax_node**& tail, syntax_node* value) {
  *tail = value;
  while (*tail) tail = &(*tail)->bits;
  (void)head;
}

// Puts the expanded values in the place of the associations, which can go because the values are
// copies. The flag makes aggregate_expand return this chain on later calls.
syntax_node* finish_expansion(syntax_node* aggregate, syntax_node* values, int32_t width) {
  node_dispose(aggregate->unary.operand);
  aggregate->unary.operand = values;
  aggregate->unary.w10.value |= AGGREGATE_EXPANDED;
  aggregate->unary.w8.value = width - 1;
  return values;
}

syntax_node* expand_record(syntax_node* aggregate, vhdl_symbol* type) {
  syntax_node* values = nullptr;
  syntax_node** tail = &values;
  try {
    for (vhdl_symbol* element : record_elements_in_order(type)) {
      const syntax_node* found = nullptr;
      const syntax_node* others = nullptr;
      // An association that names the element ends the search, while OTHERS is merely remembered.
      // A named value thus wins wherever OTHERS stands.
      for (const syntax_node* a = aggregate->unary.operand; a && !found; a = a->next)
        for (const syntax_node* c = choices_of(a); c; c = c->next) {
          if (c->kind == NK_RANGE) msg_internal_error("Range illegal in record aggregate", c);
          if (is_others(c)) others = a;
          else if (names_element(c, element)) found = a;
        }
      if (!found) found = others;
      if (!found) msg_error(0, 451, aggregate);
      append_value(values, tail, element_copy(value_of(found), element->object.type));
    }
  } catch (...) {
    // The aggregate itself has not been changed at this point; only the copies made so far are
    // dropped.
    node_release(values);
    throw;
  }
  return finish_expansion(aggregate, values, width_type(type));
}

// Turns the node into an empty value in place, so pointers to it stay good. The operand and both
// candidate lists must be freed before the raw words are cleared, since the pointers to them are
// lost then.
void make_empty_value(syntax_node* aggregate, vhdl_symbol* type) {
  node_dispose(aggregate->unary.operand);
  aggregate->unary.operand = nullptr;
  type_list_free(aggregate->unary.candidates);
  type_list_free(aggregate->unary.w12);
  for (uint64_t& w : aggregate->raw) w = 0;
  aggregate->kind = NK_EMPTY_VALUE;
  aggregate->empty_value.w7.symbol = type;
}

bool single_null_range(const syntax_node* aggregate) {
  const syntax_node* a = aggregate->unary.operand;
  // Holds for a single association with a single constant range that runs against its direction,
  // such as 5 to 4. With more associations or choices the normal expansion decides.
  if (!a || a->next) return false;
  const syntax_node* c = choices_of(a);
  if (!c || c->next || c->kind != NK_RANGE || !is_simple_constant(c->range.left) ||
      !is_simple_constant(c->range.right))
    return false;
  int32_t l = c->range.left->constant.value, r = c->range.right->constant.value;
  return c->range.direction == KW_DOWNTO ? l < r : r < l;
}

// Writes out one value for each index from low to high. For an aggregate that is a single null
// range the result is nil and the node has become an empty value, so the caller must look at the
// kind again.
syntax_node* expand_array(syntax_node* aggregate, vhdl_symbol* type) {
  if (!(aggregate->unary.w10.value & AGGREGATE_CHECKED)) check_array_aggregate(aggregate);
  if (single_null_range(aggregate)) {
    make_empty_value(aggregate, type);
    return nullptr;
  }
  vhdl_symbol* index = type->array.index;
  vhdl_symbol* element = type->array.element;
  const syntax_node* others = nullptr;
  std::vector<index_choice> choices = index_choices(aggregate, index, others);
  syntax_node* element_default = nullptr;
  if (const enum_encoding* e = encoding_of(index); e && !others) {
    int64_t values = 0;
    for (const type_list* l = literals_of(index); l; l = l->next) ++values;
    // Three literals in a 2-bit encoding leave code 3 without a literal, and no choice can name
    // it. Without OTHERS such codes are filled with the element's default value.
    if (highest_code(e) + 1 > values) element_default = width_var_init(element);
  }
  int64_t low = type_low_value(index), high = type_high_value(index);
  bool is_string = aggregate->unary.w9.value != 0;
  // Over a null index the loop below makes no value, except for a string aggregate, where it makes
  // one.
  if (type_range_is_null(index)) high = is_string ? low : low - 1;
  syntax_node* values = nullptr;
  syntax_node** tail = &values;
  try {
    // The counter has 64 bits, so the loop also ends when high is the largest int32_t.
    for (int64_t v = low; v <= high; ++v) {
      const syntax_node* from = nullptr;
      // The first choice in source order that covers the index is taken; OTHERS serves the indexes
      // left over.
      for (const index_choice& c : choices)
        if (v >= c.low && v <= c.high) {
          from = c.association;
          break;
        }
      if (!from) from = others;
      if (from) {
        append_value(values, tail, element_copy(value_of(from), element));
        continue;
      }
      if (!element_default) msg_error(0, 452, aggregate);
      append_value(values, tail, node_dup(element_default));
    }
  } catch (...) {
    node_release(values);
    node_release(element_default);
    throw;
  }
  node_release(element_default);
  return finish_expansion(aggregate, values, width_type(type));
}

}  // namespace

syntax_node* aggregate_expand(syntax_node* aggregate) {
  node_check_kind(aggregate, NK_AGGREGATE);
  // An expanded aggregate gives back the same chain, which it still owns. Repeated calls do no
  // work, and the result must not be released by the caller.
  if (aggregate->unary.w10.value & AGGREGATE_EXPANDED) return aggregate->unary.operand;
  vhdl_symbol* type = aggregate->unary.w7.symbol;
  if (!type) msg_error(0, aggregate->unary.w9.value == 1 ? 225 : aggregate->unary.w9.value == 2 ? 226 : 224, aggregate);
  if (type_is_record(type)) return expand_record(aggregate, type);
  if (type_is_array(type)) return expand_array(aggregate, type);
  msg_error(0, 224, aggregate);
  return nullptr;
}

std::vector<vhdl_symbol*> record_elements_in_order(const vhdl_symbol* type) {
  std::vector<vhdl_symbol*> elements;
  if (!type_is_record(type)) return elements;
  symtab_foreach(
      type->record.elements,
      [](const char*, vhdl_symbol* e, void* arg) {
        static_cast<std::vector<vhdl_symbol*>*>(arg)->push_back(e);
        return 0;
      },
      &elements);
  // Sorted by serial so that the layout does not depend on the order of the table walk. Default
  // values and expanded aggregates both use this order, which keeps their bits in line. A type
  // that is no record gives an empty list.
  std::sort(elements.begin(), elements.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  return elements;
}
