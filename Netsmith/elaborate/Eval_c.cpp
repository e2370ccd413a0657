/*
 * Reduces VHDL expressions and statements to names, single bits, bit operators and packed
 * constants. main_eval copies the tree, expands calls, lowers vector and integer operators, and
 * hands the result to eval, which rewrites each node after its operands through evaluator::finish.
 * Small constants fold in Constant_prop; other values are blasted into vectors of bits, combined
 * bit by bit and chained again through the bits field, lowest bit first. For a process, g_drivers
 * leads to records of variable bits that currently equal another bit, which assignments read and
 * update in statement order. Rewriting helpers consume the nodes passed to them.
 */
#include "elaborate/Eval_c.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "elaborate/Inline_c.h"
#include "elaborate/Muxrom_c.h"
#include "elaborate/Oppack_c.h"
#include "elaborate/meta_c.h"
#include "frame/MemManage.h"
#include "frame/syMessagePump.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

// The range is symmetric: -2147483648 lies below kMin, so limited reports it and clamps it to
// -2147483647.
constexpr int64_t kMax = 2147483647;
constexpr int64_t kMin = -2147483647;

vhdl_front_state& state() { return vhdl_state(); }

bool is_universal(const vhdl_symbol* t) {
  return t && (t == state().universal_integer || t == state().universal_real);
}

// The type of a result over two operands: a universal operand takes the
// other's type.
vhdl_symbol* result_type(const syntax_node* left, const syntax_node* right) {
  vhdl_symbol* l = left->constant.type;
  vhdl_symbol* r = right ? right->constant.type : nullptr;
  if (r && (!l || (is_universal(l) && !is_universal(r)))) return r;
  // A null left type has already returned when r is set, so both physical tests get a real type.
  // If neither rule applies the left type stands, even when it is null.
  if (r && type_is_physical(r) && !type_is_physical(l)) return r;
  return l;
}

// A value beyond the 32-bit limits is reported and clamped.
int32_t limited(double v, const char* op, const syntax_node* at, int32_t& high_bit) {
  // The comparison is made in double, before any narrowing to 32 bits. NaN takes the upper limit,
  // and high_bit is changed only when the value is clamped.
  if (v > double(kMax) || std::isnan(v)) {
    msg_warning_s(0, 420, op, at);
    high_bit = 31;
    return int32_t(kMax);
  }
  if (v < double(kMin)) {
    msg_warning_s(0, 421, op, at);
    high_bit = 31;
    return int32_t(kMin);
  }
  return int32_t(v);
}

void divide_by_zero(const syntax_node* at) { msg_error(0, 422, at); }

// C++ % takes the sign of the dividend, VHDL mod that of the divisor. -7 mod 3: % gives -1, the
// signs differ, so 3 is added and the result is 2. 7 mod -3 gives 1 and then -2; a zero remainder
// is left alone.
int64_t floor_mod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
}

bool is_relational(vhdl_kind k) {
  return k == TK_LE || k == TK_LT || k == TK_EQ || k == TK_GE || k == TK_GT || k == TK_NE;
}

// Every kind not listed is taken as TK_NE, so callers must have checked is_relational first.
bool compare(vhdl_kind k, int32_t a, int32_t b) {
  switch (k) {
    case TK_LE: return a <= b;
    case TK_LT: return a < b;
    case TK_EQ: return a == b;
    case TK_GE: return a >= b;
    case TK_GT: return a > b;
    default: return a != b;
  }
}

// h is the index of the highest bit. Only the inverting operators need the mask, because ~ also
// sets the bits above h: NAND of 1 and 1 with h = 0 is ~1 & 1 = 0. The default branch is XNOR.
int32_t bitwise(vhdl_kind k, int32_t a, int32_t b, int32_t h) {
  uint32_t x = uint32_t(a), y = uint32_t(b), m = uint32_t(bit_mask(h));
  switch (k) {
    case NK_AND: return int32_t(x & y);
    case NK_OR: return int32_t(x | y);
    case NK_XOR: return int32_t(x ^ y);
    case NK_NAND: return int32_t(~(x & y) & m);
    case NK_NOR: return int32_t(~(x | y) & m);
    default: return int32_t(~(x ^ y) & m);
  }
}

// The bits of one element of an indexed name: the record's, else its
// result type's (an element's, or a slice's element).
int64_t element_width(const syntax_node* n) {
  const syntax_node* record = n->index.index_record;
  if (record && record->index_record.w6.value > 0) return record->index_record.w6.value;
  const vhdl_symbol* t = n->index.result_type;
  if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE)) return 1;
  // With a right bound the result type is the slice's array type, so its element type is measured;
  // without one the result type already is the element's. Anything that cannot be resolved counts
  // as one bit.
  if (n->index.right) t = type_is_array(t) ? type_element(const_cast<vhdl_symbol*>(t)) : nullptr;
  int32_t width = t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) ? width_type(const_cast<vhdl_symbol*>(t)) : 1;
  return width > 0 ? width : 1;
}

// Bits lo..hi of a constant (an indexed name of it).
void select_bits(syntax_node* node, syntax_node* value, const syntax_node* first, const syntax_node* second) {
  int64_t a = first->constant.value, b = second ? second->constant.value : a;
  // Positions count from the lowest index the index record keeps.
  if (const syntax_node* record = node->index.index_record) {
    a -= record->index_record.w5.value;
    b -= record->index_record.w5.value;
  }
  int64_t width = element_width(node);
  // Positions are scaled to bits. With a record base of 4, element width 1 and indices 7 and 6, a
  // = 3 and b = 2, so lo = 2 and hi = 3; the value 1100 then yields 11. The range test has to come
  // before the shift by lo.
  int64_t lo = std::min(a, b) * width, hi = std::max(a, b) * width + width - 1;
  if (lo < 0 || hi > value->constant.high_bit) msg_error(0, 407, node);
  uint32_t v = uint32_t(value->constant.value) >> lo;
  value->constant.high_bit = int32_t(hi - lo);
  value->constant.value = int32_t(v & uint32_t(bit_mask(int32_t(hi - lo))));
  value->constant.type = node->index.result_type;
}

bool is_range_of_constants(const syntax_node* n) {
  return n->kind == NK_RANGE && n->range.left && n->range.right && n->range.left->kind == NK_CONSTANT &&
         n->range.right->kind == NK_CONSTANT;
}

// Literal-limit codes left on literals are reported once, here or by the
// type check, whichever meets them first.
void report_literal_limits(syntax_node* tree) {
  // The callback returns false throughout, so the whole tree is visited. Codes 1 to 3 become
  // messages 512 to 514, and clearing w8 in the node is what keeps a later walk from repeating the
  // message.
  node_any(tree, [](const syntax_node* c) {
    if (c->kind != NK_CONSTANT || !is_universal(c->constant.type)) return false;
    intptr_t code = c->constant.w8.value;
    if (code < 1 || code > 3) return false;
    msg_warning(0, int(511 + code), c);
    const_cast<syntax_node*>(c)->constant.w8.value = 0;
    return false;
  });
}

}  // namespace

// Narrower than is_single_constant, which lets a special code through, and than is_plain_constant,
// which ignores a bit chain behind the node. Arithmetic folding needs both conditions.
bool is_simple_constant(const syntax_node* n) {
  return n && n->kind == NK_CONSTANT && !n->bits && n->constant.special == 0;
}

// Must list exactly what Constant_prop can handle: a kind accepted here but without a case there
// ends in an internal error.
bool is_foldable_operator(vhdl_kind k) {
  switch (k) {
    case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_SLASH: case NK_ANDR: case NK_ORR:
    case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: case NK_ARRAY_INDEX: case NK_AND: case NK_OR:
    case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR: case NK_MOD: case NK_REM:
      return true;
    default:
      return is_relational(k);
  }
}

// h is a bit index, not a count: h = 3 gives 15 and h = 30 gives 2147483647. From 31 on the answer
// is -1 directly, since a 32-bit value cannot be shifted by 32.
int32_t bit_mask(int32_t h) {
  if (h < 0) return 0;  // no bits (an untyped constant is taken as 32 bits before this)
  return h > 30 ? -1 : int32_t((uint32_t(1) << (h + 1)) - 1);
}

// Negative exponents follow integer division: 2 ** -1 is 0, -1 ** -3 is -1. A returned kSaturated
// lies far beyond the 32-bit limits, which makes limited in Constant_prop report and clamp it; 0
// to a negative exponent takes that way too.
int64_t int_power(int32_t base, int32_t exponent) {
  constexpr int64_t kSaturated = int64_t(1) << 62;
  if (exponent < 0) {
    // Truncated toward zero: only 1 and -1 keep a value; 0 has none.
    if (base == 0) return kSaturated;
    if (base == 1) return 1;
    if (base == -1) return exponent % 2 ? -1 : 1;
    return 0;
  }
  // Bases 0, 1 and -1 are answered without the loop, whose number of turns is the exponent. 0 ** 0
  // gives 1.
  if (base == 0 || base == 1) return exponent == 0 ? 1 : base;
  if (base == -1) return exponent % 2 ? -1 : 1;
  int64_t result = 1;
  for (int32_t i = 0; i < exponent; ++i) {
    if (result > kSaturated / 2 || result < -kSaturated / 2)  // |base| >= 2: beyond any limit
      return base < 0 && exponent % 2 == 1 ? -kSaturated : kSaturated;
    result *= base;
  }
  return result;
}

namespace {

// The operands leave the node; what the node still owns goes with it.
syntax_node* consume(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low) {
  // The operands can sit in the op, unary or index view of the node, so all six slots are compared
  // with them. A slot left uncleared would let node_dispose free an operand a second time, or free
  // left, which lives on as the result.
  for (syntax_node** slot : {&node->op.left, &node->op.right, &node->unary.operand, &node->index.prefix,
                             &node->index.left, &node->index.right})
    if (*slot == left || *slot == right || *slot == low) *slot = nullptr;
  node_release(right);
  node_release(low);
  node_dispose(node);
  // A folded value is no longer a literal, so a pending literal-limit code must not travel with it
  // to report_literal_limits.
  left->constant.w8.value = 0;
  return left;
}

// The lowest position of an enumeration whose code is the value, or -1.
int64_t first_position_of_code(vhdl_symbol* type, int64_t value) {
  // The scan goes upward from the lowest position and stops at the first match. Of two literals
  // that share a code, the one declared earlier is returned. Codes that are not one plain constant
  // never match.
  if (!type || !type_is_enum(type)) return -1;
  for (int32_t p = type_low(type); p <= type_high(type); ++p) {
    syntax_node* code = width_get_enum_enc(type, typed_constant(p, type, nullptr));
    bool match = code->kind == NK_CONSTANT && !code->bits && !code->constant.special && code->constant.value == value;
    node_release(code);
    if (match) return p;
  }
  return -1;
}

// True for a constant whose enumeration type has an encoding, so that its value may be either a
// position or a code.
bool encoded_value(const syntax_node* c) {
  int32_t width = 0;
  return c && c->constant.type && type_is_enum(c->constant.type) && width_is_enum_enc(c->constant.type, &width);
}

}  // namespace

// Folds a node whose operands are all simple constants. The left operand is rewritten in place and
// returned; node, right and low are freed by consume. Callers therefore pass the operands while
// they are still in the node's slots and must drop every pointer to them afterwards.
syntax_node* Constant_prop(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low) {
  // Reports come first: one may end the run while the node still owns its
  // operands.
  vhdl_kind k = node->kind;
  const char* op = token_name(k);
  int64_t a = left->constant.value;
  int64_t b = right ? right->constant.value : 0;
  // A constant without a high bit is taken as 32 bits wide, so the masks and result widths below
  // cover its whole value.
  int32_t hl = left->constant.high_bit < 0 ? 31 : left->constant.high_bit;
  int32_t hr = right ? (right->constant.high_bit < 0 ? 31 : right->constant.high_bit) : 0;
  int32_t h = hl;
  vhdl_symbol* type = result_type(left, right);
  int32_t v = 0;
  switch (k) {
    case TK_POWER:
      h = std::min(hl * hr, 31);
      v = limited(double(int_power(int32_t(a), int32_t(b))), op, node, h);
      break;
    case TK_STAR:
    case TK_PLUS:
    case TK_MINUS: {
      // Double represents every integer up to 2^53 exactly, so a result inside the 32-bit range is
      // exact; rounding can only affect products that limited clamps anyway.
      double r = k == TK_STAR ? double(a) * double(b) : k == TK_PLUS ? double(a) + double(b) : double(a) - double(b);
      // A product needs the sum of both widths, a sum one extra bit, capped at 32. For 7 * 3, hl =
      // 2 and hr = 1 give h = 4, five bits for 21; for 7 + 7, h = 3, four bits for 14.
      h = std::min(k == TK_STAR ? hl + hr + 1 : std::max(hl, hr) + 1, 31);
      v = limited(r, op, node, h);
      break;
    }
    case TK_SLASH:
    case NK_MOD:
    case NK_REM:
      // The report has to precede the C++ division, which is undefined for a zero divisor.
      if (b == 0) divide_by_zero(node);
      v = limited(double(k == TK_SLASH ? a / b : k == NK_REM ? a % b : floor_mod(a, b)), op, node, h);
      break;
    // a is held in 64 bits, so negating -2147483648 does not overflow; limited then clamps the
    // result.
    case NK_ABS: v = limited(double(a < 0 ? -a : a), op, node, h); break;
    case NK_MINUS: v = limited(double(-a), op, node, h); break;
    case NK_PLUS: v = int32_t(a); break;
    // The complement is cut to the operand's own width: NOT of 101 with hl = 2 is 010, without
    // ones above bit 2.
    case NK_NOT: v = int32_t(~uint32_t(a) & uint32_t(bit_mask(hl))); break;
    case NK_ANDR:
      v = (uint32_t(a) & uint32_t(bit_mask(hl))) == uint32_t(bit_mask(hl));
      h = 0;
      break;
    case NK_ORR:
      v = (uint32_t(a) & uint32_t(bit_mask(hl))) != 0;
      h = 0;
      break;
    case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR:
      h = std::max(hl, hr);
      v = bitwise(k, int32_t(a), int32_t(b), h);
      break;
    case NK_ARRAY_INDEX:
      select_bits(node, left, right, low);
      // select_bits has already set the value, width and type in left, so this case skips the
      // common tail, which would overwrite them.
      return consume(node, left, right, low);
    default:
      if (!is_relational(k)) msg_internal_error("Constant_prop", node);
      if (encoded_value(left) || encoded_value(right)) {
        // A std_ulogic value is its code bits: a literal's position ('1'
        // is 3) and a vector element's code (1) agree only there. Two
        // positions (beyond the code bits) are two literals: 'H' is not '1'
        // and lies above it.
        uint32_t m = uint32_t(bit_mask(std::max(hl, hr)));
        // A set bit above the code width marks a position. With m = 1, position 3 compared for
        // equality with code 1 is masked to 1 on both sides and matches.
        bool pa = uint32_t(a) & ~m, pb = uint32_t(b) & ~m;
        bool positions = pa && pb;
        // An ordering of a literal and a code reads the code as the first
        // literal with it ('1' rather than 'H').
        if (pa != pb && k != TK_EQ && k != TK_NE) {
          // code is a reference to a or b, so the position found replaces the operand itself. For
          // 'H' (7) > code 1, the code becomes position 3 and 7 > 3 holds; with plain masking both
          // sides would be 1. If no position is found, the masking below applies after all.
          int64_t& code = pa ? b : a;
          int64_t position = first_position_of_code(pa ? left->constant.type : right->constant.type, code);
          positions = position >= 0;
          if (positions) code = position;
        }
        if (!positions) {
          a = int64_t(uint32_t(a) & m);
          b = int64_t(uint32_t(b) & m);
        }
      }
      v = compare(k, int32_t(a), int32_t(b));
      h = 0;
      type = state().boolean_type;
  }
  left->constant.value = v;
  left->constant.high_bit = h;
  left->constant.type = type;
  return consume(node, left, right, low);
}

bool is_single_constant(const syntax_node* n) { return n && n->kind == NK_CONSTANT && !n->bits; }

bool is_metalogic_constant(const syntax_node* n) {
  return n && n->kind == NK_CONSTANT && (n->constant.special == CODE_METALOGIC || n->constant.special == CODE_DONT_CARE);
}

// ---- Values as bit chains ------------------------------------------------------

namespace {

// Looks at this element alone and ignores its bits link, which makes it usable on each member of a
// chain.
bool is_plain_constant(const syntax_node* n) { return n && n->kind == NK_CONSTANT && n->constant.special == 0; }
bool is_plain_bit(const syntax_node* n, int32_t v) { return is_plain_constant(n) && (n->constant.value & 1) == v; }

int32_t constant_bits(const syntax_node* c) { return c->constant.high_bit < 0 ? 32 : c->constant.high_bit + 1; }

// The bits low..high of a name: its own range, or the whole object's.
void name_range(const syntax_node* n, int32_t& low, int32_t& high) {
  // Both limits must be set for the name's own range to count; otherwise the object's range is
  // used, and a symbol that is no object is read as the single bit 0.
  low = n->name.low_bit;
  high = n->name.high_bit;
  if (low >= 0 && high >= 0) return;
  const vhdl_symbol* s = n->name.symbol;
  low = s && is_object_kind(s->kind) ? s->object.low_bit : 0;
  high = s && is_object_kind(s->kind) ? s->object.high_bit : 0;
}

// Operator nodes fall in the default case and count as one bit. That holds for trees reduced to
// bit operators, where each such node yields a single bit.
int32_t element_bits(const syntax_node* e) {
  switch (e->kind) {
    case NK_CONSTANT: return constant_bits(e);
    case NK_STATE: {
      int32_t low, high;
      name_range(e, low, high);
      return std::max(high - low + 1, 0);
    }
    case NK_EMPTY_VALUE: return 0;
    default: return 1;
  }
}

// A copy of one element without its lists.
syntax_node* copy_element(const syntax_node* e) {
  // node_dup would follow next and bits, so both links are unhooked for the call and put back
  // afterwards. The source node is unchanged once this returns.
  syntax_node* n = const_cast<syntax_node*>(e);
  syntax_node *next = n->next, *bits = n->bits;
  n->next = n->bits = nullptr;
  syntax_node* c = node_dup(n);
  n->next = next;
  n->bits = bits;
  return c;
}

syntax_node* bit_at(int32_t value, int16_t special, const syntax_node* at) {
  syntax_node* c = node_new_at(NK_CONSTANT, at);
  c->constant.value = value & 1;
  c->constant.high_bit = 0;
  c->constant.special = special;
  return c;
}

syntax_node* empty_value(const syntax_node* at) { return node_new_at(NK_EMPTY_VALUE, at); }

// A chain held as a vector of single elements while it is rebuilt.
using bit_vector = std::vector<syntax_node*>;

// Unlike blast, this leaves multi-bit elements whole. Each node's bits link is cleared, so the
// vector owns separate nodes; empty values are freed and leave no entry.
bit_vector to_vector(syntax_node* chain) {
  bit_vector v;
  for (syntax_node* e = chain; e;) {
    syntax_node* rest = e->bits;
    e->bits = nullptr;
    if (e->kind == NK_EMPTY_VALUE) node_dispose(e);
    else v.push_back(e);
    e = rest;
  }
  return v;
}

// Element 0 becomes the head, so vector order is bit order with the lowest bit first. An empty
// vector gives nullptr, which many callers must turn into an empty value because eval may not
// return null.
syntax_node* to_chain(const bit_vector& v) {
  syntax_node* head = nullptr;
  for (auto i = v.rbegin(); i != v.rend(); ++i) {
    (*i)->bits = head;
    head = *i;
  }
  return head;
}

void dispose_all(bit_vector& v) {
  for (syntax_node* e : v) node_dispose(e);
  v.clear();
}

// Splits one element (consumed) into single bits appended to out.
void split_element(syntax_node* e, bit_vector& out) {
  // The constant 110 with high_bit 2 becomes the bits 0, 1, 1. Each bit inherits the special code,
  // so a wide don't-care stays one in every position.
  if (e->kind == NK_CONSTANT && constant_bits(e) > 1) {
    int32_t n = constant_bits(e);
    for (int32_t i = 0; i < n; ++i) out.push_back(bit_at(int32_t(uint32_t(e->constant.value) >> i), e->constant.special, e));
    node_dispose(e);
    return;
  }
  if (e->kind == NK_STATE) {
    int32_t low, high;
    name_range(e, low, high);
    if (high > low) {
      // A name over low..high turns into one copy per bit with low_bit and high_bit both set to
      // that bit.
      for (int32_t i = low; i <= high; ++i) {
        syntax_node* b = copy_element(e);
        b->name.low_bit = b->name.high_bit = i;
        out.push_back(b);
      }
      node_dispose(e);
      return;
    }
    // A one-bit name also gets its range written out. same_name_bit and the driver records compare
    // these numbers, and a name left with an unset range would not match its explicit twin.
    e->name.low_bit = low;
    e->name.high_bit = high;
  }
  if (e->kind == NK_EMPTY_VALUE) {
    node_dispose(e);
    return;
  }
  out.push_back(e);
}

// Consumes the chain and returns its single bits, lowest first. A null or wholly empty value gives
// an empty vector, so callers check for that before using front or back.
bit_vector blast(syntax_node* value) {
  bit_vector out;
  for (syntax_node* e = value; e;) {
    syntax_node* rest = e->bits;
    e->bits = nullptr;
    split_element(e, out);
    e = rest;
  }
  return out;
}

// The version counts as well: two versions of the same variable bit may hold different values and
// must not be merged.
bool same_name_bit(const syntax_node* a, const syntax_node* b) {
  return a->kind == NK_STATE && b->kind == NK_STATE && a->name.symbol == b->name.symbol &&
         a->name.low_bit == b->name.low_bit && a->name.high_bit == b->name.high_bit &&
         a->name.version.pointer == b->name.version.pointer;
}

// Two bits that are one and the same value.
bool same_bit(const syntax_node* a, const syntax_node* b) {
  // Matching NOTs are peeled off in step, so NOT a equals NOT a. Other operators are reported as
  // different even when their operands agree; that only forgoes a simplification and never merges
  // unlike values.
  for (;;) {
    if (a->kind != b->kind) return false;
    switch (a->kind) {
      case NK_STATE: return same_name_bit(a, b);
      case NK_CONSTANT:
        return a->constant.special == b->constant.special && (a->constant.value & 1) == (b->constant.value & 1);
      case NK_NOT:
        a = a->unary.operand;
        b = b->unary.operand;
        continue;
      default: return false;
    }
  }
}

// Recognizes x against NOT x in either order and the plain constants 0 and 1. Metalogic constants
// do not qualify, as their value bit says nothing definite.
bool complements(const syntax_node* a, const syntax_node* b) {
  if (a->kind == NK_NOT && a->unary.operand && same_bit(a->unary.operand, b)) return true;
  if (b->kind == NK_NOT && b->unary.operand && same_bit(b->unary.operand, a)) return true;
  return is_plain_constant(a) && is_plain_constant(b) && ((a->constant.value ^ b->constant.value) & 1);
}

syntax_node* binary_bit(vhdl_kind kind, syntax_node* a, syntax_node* b, const syntax_node* at) {
  syntax_node* n = node_new_at(kind, at);
  n->op.left = a;
  n->op.right = b;
  return n;
}

// Also used to free one operand and keep the other, by passing nullptr for b and the survivor as
// the result.
syntax_node* drop_both(syntax_node* a, syntax_node* b, syntax_node* result) {
  node_dispose(a);
  node_dispose(b);
  return result;
}

// The operands of an AND (OR) node or an ANDR (ORR) as single elements.
bit_vector take_operands(syntax_node* n) {
  // Frees the node and hands its operands to the caller. For a two-operand node the result has
  // exactly two entries, left first, and callers index them as [0] and [1].
  bit_vector v;
  if (n->kind == NK_ANDR || n->kind == NK_ORR) {
    v = to_vector(n->unary.operand);
    n->unary.operand = nullptr;
  } else {
    v = {n->op.left, n->op.right};
    n->op.left = n->op.right = nullptr;
  }
  node_dispose(n);
  return v;
}

syntax_node* reduction(vhdl_kind kind, const bit_vector& operands, const syntax_node* at) {
  syntax_node* r = node_new_at(kind, at);
  r->unary.operand = to_chain(operands);
  return r;
}

// An OR (AND) operand of x that holds the complement of x loses that term.
syntax_node* absorb(vhdl_kind inner, syntax_node* x, syntax_node* other) {
  // With x = a, the term NOT a OR b inside an AND shrinks to b, since a AND (NOT a OR b) equals a
  // AND b. The same holds with AND and OR exchanged. x is only compared; the rest of other is
  // freed around the kept term.
  if (other->kind != inner) return other;
  for (syntax_node** term : {&other->op.left, &other->op.right}) {
    syntax_node** keep = term == &other->op.left ? &other->op.right : &other->op.left;
    if (*term && *keep && complements(*term, x)) {
      syntax_node* kept = *keep;
      *keep = nullptr;
      node_dispose(other);
      return kept;
    }
  }
  return other;
}

syntax_node* combine(vhdl_kind kind, syntax_node* a, syntax_node* b, const syntax_node* at);

syntax_node* combine_and_or(bool is_and, syntax_node* a, syntax_node* b, const syntax_node* at) {
  int32_t unit = is_and ? 1 : 0;  // the operand value that gives the other bit
  // Moving a constant to the front lets one test serve both orders. a AND 1 gives a, a AND 0 gives
  // 0; for OR the two values change places. Special constants are not plain and remain as
  // operands.
  if (is_plain_constant(b) && !is_plain_constant(a)) std::swap(a, b);
  if (is_plain_constant(a)) {
    if ((a->constant.value & 1) == unit) return drop_both(a, nullptr, b);
    return drop_both(b, nullptr, a);
  }
  vhdl_kind inner = is_and ? NK_OR : NK_AND;
  // Absorption comes before the complement and equality tests because it can expose them: a AND
  // (NOT a OR a) first shrinks to a AND a and then to a.
  b = absorb(inner, a, b);
  a = absorb(inner, b, a);
  if (complements(a, b)) return drop_both(a, b, bit_at(is_and ? 0 : 1, 0, at));
  if (same_bit(a, b)) return drop_both(b, nullptr, a);
  vhdl_kind node_kind = is_and ? NK_AND : NK_OR;
  vhdl_kind reduction_kind = is_and ? NK_ANDR : NK_ORR;
  // A name joining an AND or ANDR extends it into one flat ANDR: (a AND b) AND c becomes ANDR(a,
  // b, c). Two operator results normally stay a two-operand node; the exception is an ANDR joining
  // an OR group, which keeps sums of products flat.
  auto merges = [&](const syntax_node* group, const syntax_node* single) {
    if (group->kind != node_kind && group->kind != reduction_kind) return false;
    return single->kind == NK_STATE || (!is_and && single->kind == NK_ANDR);
  };
  // Puts the group in a, since its operands are taken apart and b is then appended as a single
  // element.
  if (merges(b, a)) std::swap(a, b);
  if (merges(a, b)) {
    bit_vector operands = take_operands(a);
    operands.push_back(b);
    return reduction(reduction_kind, operands, at);
  }
  return binary_bit(node_kind, a, b, at);
}

// Builds one result bit and consumes both operands, whichever path is taken; at only supplies a
// position and stays with the caller. Simplifying here keeps vector operations from leaving gates
// with constant or duplicate inputs.
syntax_node* combine(vhdl_kind kind, syntax_node* a, syntax_node* b, const syntax_node* at) {
  switch (kind) {
    case NK_AND: return combine_and_or(true, a, b, at);
    case NK_OR: return combine_and_or(false, a, b, at);
    case NK_NAND:
    case NK_NOR: {
      int32_t absorbing = kind == NK_NAND ? 0 : 1;  // the operand value that fixes the result
      if (is_plain_constant(b) && !is_plain_constant(a)) std::swap(a, b);
      if (is_plain_constant(a)) {
        // NAND with 0 is 1 and NOR with 1 is 0, whatever the other operand holds. With the
        // opposite constant the gate is just an inverter for b.
        if ((a->constant.value & 1) == absorbing) return drop_both(a, b, bit_at(kind == NK_NAND ? 1 : 0, 0, at));
        node_dispose(a);
        return invert_bit(b);
      }
      return binary_bit(kind, a, b, at);
    }
    default: {  // XOR, XNOR
      bool xnor = kind == NK_XNOR;
      // A metalogic or don't-care bit is treated as equal to whatever it meets: XOR gives 0 and
      // XNOR gives 1. Comparisons built on XOR therefore pass over such a bit.
      if (is_metalogic_constant(a) || is_metalogic_constant(b)) return drop_both(a, b, bit_at(xnor ? 1 : 0, 0, at));
      if (is_plain_constant(b) && !is_plain_constant(a)) std::swap(a, b);
      if (is_plain_constant(a)) {
        // XOR inverts on a constant 1 and XNOR on a constant 0; in the other two cases b passes
        // through unchanged.
        bool invert = ((a->constant.value & 1) == 1) != xnor;
        node_dispose(a);
        return invert ? invert_bit(b) : b;
      }
      if (complements(a, b)) return drop_both(a, b, bit_at(xnor ? 0 : 1, 0, at));
      if (same_bit(a, b)) return drop_both(a, b, bit_at(xnor ? 1 : 0, 0, at));
      return binary_bit(kind, a, b, at);
    }
  }
}

// Pads with 0 bits, or cuts, to n bits.
void fit(bit_vector& v, std::size_t n, const syntax_node* at) {
  // The last element is the highest bit, so cutting removes from the top and padding extends with
  // zeros, as for an unsigned number.
  while (v.size() > n) {
    node_dispose(v.back());
    v.pop_back();
  }
  while (v.size() < n) v.push_back(bit_at(0, 0, at));
}

}  // namespace

// A null value is an internal error here, whereas blast would quietly give an empty vector.
syntax_node* bitblast(syntax_node* value) {
  if (!value) msg_internal_error("bitblast of Nil", nullptr);
  return to_chain(blast(value));
}

syntax_node* bitpack(syntax_node* value) {
  bool all_constant = false;
  chain_bits(value, &all_constant, 0, nullptr, nullptr);
  // Chains with a name, an operator or a special constant come back untouched, as do empty ones.
  if (!value || !all_constant || chain_bits(value, nullptr, 0, nullptr, nullptr) == 0) return value;
  // blast frees the head node, so the list link and the type are saved first and restored on the
  // first packed word.
  syntax_node* next = value->next;
  value->next = nullptr;
  vhdl_symbol* type = value->constant.type;
  bit_vector bits = blast(value);
  bit_vector words;
  // Each word takes up to 32 bits: 40 bits become a word with high_bit 31 followed by one with
  // high_bit 7. Only the first word gets the type; eval_static fills in the others.
  for (std::size_t i = 0; i < bits.size(); i += 32) {
    std::size_t n = std::min<std::size_t>(32, bits.size() - i);
    uint32_t v = 0;
    for (std::size_t j = 0; j < n; ++j) v |= uint32_t(bits[i + j]->constant.value & 1) << j;
    syntax_node* word = node_new_at(NK_CONSTANT, bits[i]);
    word->constant.value = int32_t(v);
    word->constant.high_bit = int32_t(n) - 1;
    words.push_back(word);
  }
  dispose_all(bits);
  words.front()->constant.type = type;
  words.front()->next = next;
  return to_chain(words);
}

// The three out-parameters may be null. nth receives the first element at which the running count
// reaches n: for elements of 4 and 8 bits and n = 5, the second one. An empty chain counts 0 bits
// and still reports all_constant as true. The count stops at 2147483647 instead of overflowing.
int32_t chain_bits(const syntax_node* value, bool* all_constant, int32_t n, const syntax_node** last,
                   const syntax_node** nth) {
  int32_t count = 0;
  bool constant = true;
  if (last) *last = nullptr;
  if (nth) *nth = nullptr;
  for (const syntax_node* e = value; e; e = e->bits) {
    if (!is_plain_constant(e)) constant = false;
    int64_t grown = int64_t(count) + element_bits(e);
    count = int32_t(std::min<int64_t>(grown, 2147483647));
    if (nth && !*nth && count >= n) *nth = e;
    if (last) *last = e;
  }
  if (all_constant) *all_constant = constant;
  return count;
}

// Meant for chains of constants; any other element is passed over without moving the shift. A
// 4-bit 0011 followed by a 2-bit 10 gives 3 + (2 << 4) = 35. Bits from 32 upward are dropped.
int32_t chain_value(const syntax_node* bits) {
  uint32_t v = 0;
  int32_t shift = 0;
  for (const syntax_node* e = bits; e && shift < 32; e = e->bits) {
    if (e->kind != NK_CONSTANT) continue;
    int32_t n = constant_bits(e);
    uint32_t word = uint32_t(e->constant.value) & uint32_t(bit_mask(n - 1));
    v |= word << shift;
    shift += n;
  }
  return int32_t(v);
}

// Consumes the bit and returns its complement, avoiding a new NOT where it can: a constant is
// flipped in place and a NOT gives back its operand.
syntax_node* invert_bit(syntax_node* bit) {
  switch (bit->kind) {
    case NK_CONSTANT:
      bit->constant.value = (bit->constant.value & 1) ^ 1;
      bit->constant.high_bit = 0;
      return bit;
    case NK_NOT: {
      syntax_node* operand = bit->unary.operand;
      bit->unary.operand = nullptr;
      node_dispose(bit);
      return operand;
    }
    case NK_AND:
    case NK_OR:
      // De Morgan is applied only if both operands are NOTs, when it removes inverters: NOT(NOT a
      // AND NOT b) becomes a OR b. With one plain operand it would merely move a NOT.
      if (bit->op.left->kind == NK_NOT && bit->op.right->kind == NK_NOT) {
        vhdl_kind other = bit->kind == NK_AND ? NK_OR : NK_AND;
        // Created before take_operands frees bit, because it copies its position from there.
        syntax_node* r = node_new_at(other, bit);
        bit_vector v = take_operands(bit);
        r->op.left = invert_bit(v[0]);
        r->op.right = invert_bit(v[1]);
        return r;
      }
      break;
    case NK_ANDR:
    case NK_ORR: {
      // The reduction form follows the same rule: every element has to be a NOT, and an empty
      // operand list does not count as such.
      bool all_not = bit->unary.operand != nullptr;
      for (const syntax_node* e = bit->unary.operand; e; e = e->bits) all_not = all_not && e->kind == NK_NOT;
      if (!all_not) break;
      vhdl_kind other = bit->kind == NK_ANDR ? NK_ORR : NK_ANDR;
      syntax_node* r = node_new_at(other, bit);
      bit_vector v = take_operands(bit);
      for (syntax_node*& e : v) e = invert_bit(e);
      r->unary.operand = to_chain(v);
      return r;
    }
    default: break;
  }
  syntax_node* n = node_new_at(NK_NOT, bit);
  n->unary.operand = bit;
  return n;
}

// An empty value gives nullptr; evaluator::with_value turns that into an empty value node.
syntax_node* invert_value(syntax_node* value) {
  bit_vector v = blast(value);
  for (syntax_node*& e : v) e = invert_bit(e);
  return to_chain(v);
}

syntax_node* logic_bitwise(syntax_node* node, syntax_node* left, syntax_node* right) {
  vhdl_kind kind = node->kind;
  // The node is freed early, so a spare constant carries its source position for the bits still to
  // be built.
  syntax_node* position = node_new_at(NK_CONSTANT, node);
  node_dispose(node);
  bit_vector a = blast(left), b = blast(right);
  syntax_node* result = nullptr;
  if (a.empty() || b.empty()) {
    dispose_all(a);
    dispose_all(b);
    result = empty_value(position);
  } else {
    // The shorter operand is extended with zeros at the top before bits are paired. An operand
    // without any bits has already made the whole result empty.
    std::size_t n = std::max(a.size(), b.size());
    fit(a, n, position);
    fit(b, n, position);
    bit_vector r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = combine(kind, a[i], b[i], position);
    result = to_chain(r);
  }
  node_dispose(position);
  return result;
}

syntax_node* compare_constants(syntax_node* node, syntax_node* left, syntax_node* right) {
  vhdl_kind kind = node->kind;
  syntax_node* result = boolean_constant(0, node);
  result->constant.high_bit = 0;
  node_dispose(node);
  bit_vector a = blast(left), b = blast(right);
  std::size_t n = std::max(a.size(), b.size());
  fit(a, n, result);
  fit(b, n, result);
  int32_t decided = -1;  // the deciding bit, or -1 when equal
  // The scan runs from bit 0 upward, so the highest differing bit decides last, an unsigned
  // comparison. For 5 < 6 (101 and 110), bit 0 sets decided to 0, then bit 1 has x = 0, y = 1 and
  // sets it to 1: true.
  for (std::size_t i = 0; i < n; ++i) {
    int32_t x = a[i]->constant.value & 1, y = b[i]->constant.value & 1;
    if (x != y) decided = (kind == TK_LT || kind == TK_LE) ? y : x;
  }
  // Without a differing bit the operands are equal, which satisfies only <= and >=.
  result->constant.value = decided >= 0 ? decided : (kind == TK_LE || kind == TK_GE);
  dispose_all(a);
  dispose_all(b);
  return result;
}

syntax_node* reduce_value(syntax_node* node, syntax_node* value) {
  bool is_or = node->kind == NK_ORR;
  syntax_node* position = node_new_at(NK_CONSTANT, node);
  vhdl_kind kind = node->kind;
  node_dispose(node);
  bit_vector v = blast(value);
  bit_vector kept;
  syntax_node* result = nullptr;
  for (syntax_node* e : v) {
    // A 1 settles an OR and a 0 settles an AND. That element becomes the result and everything
    // after it is freed; the elements kept so far go below. Neutral constants vanish, while
    // special ones are kept as operands.
    if (!result && is_plain_bit(e, is_or ? 1 : 0)) {
      result = e;  // decides the reduction
      continue;
    }
    if (result || is_plain_constant(e)) node_dispose(e);
    else kept.push_back(e);
  }
  if (result) {
    dispose_all(kept);
    result->constant.high_bit = 0;
  } else if (kept.empty()) {
    // With nothing but neutral constants, or no bits at all, the result is the neutral value: 0
    // for OR, 1 for AND.
    result = bit_at(is_or ? 0 : 1, 0, position);
  } else {
    // Copies of one bit reduce to the bit itself, so ORR(a, 0, a) gives a. A single remaining
    // operand takes this path too, and no reduction with one input is created.
    bool all_same = true;
    for (const syntax_node* e : kept) all_same = all_same && same_bit(e, kept[0]);
    if (all_same) {
      result = kept[0];
      for (std::size_t i = 1; i < kept.size(); ++i) node_dispose(kept[i]);
    } else {
      result = reduction(kind, kept, position);
    }
  }
  node_dispose(position);
  return result;
}

// n is the group width less one. Groups change places while the bits inside each keep their order:
// b0 b1 b2 b3 with n = 1 becomes b2 b3 b0 b1, and n = 0 reverses every bit. If the length is no
// multiple, the short group at the low end comes last: five bits with n = 1 give b3 b4 b1 b2 b0.
syntax_node* reverse_groups(syntax_node* value, int32_t n) {
  bit_vector v = blast(value);
  std::size_t group = std::size_t(std::max(n, 0)) + 1;
  bit_vector r;
  r.reserve(v.size());
  for (std::size_t end = v.size(); end > 0;) {
    std::size_t begin = end >= group ? end - group : 0;
    r.insert(r.end(), v.begin() + std::ptrdiff_t(begin), v.begin() + std::ptrdiff_t(end));
    end = begin;
  }
  return to_chain(r);
}

// The formal is only measured and stays with the caller. The actual is consumed and cut or
// zero-extended at its high end.
syntax_node* match_width(const syntax_node* formal, syntax_node* actual) {
  int32_t n = chain_bits(formal, nullptr, 0, nullptr, nullptr);
  bit_vector v = blast(actual);
  fit(v, std::size_t(n), formal);
  return to_chain(v);
}

std::string constant_to_string(const syntax_node* value) {
  const syntax_node* first = value;
  while (first && first->kind != NK_CONSTANT) first = first->next;
  std::string text;
  uint32_t pending = 0;
  int32_t have = 0;
  for (const syntax_node* e = first; e && e->kind == NK_CONSTANT; e = e->bits) {
    int32_t n = constant_bits(e);
    for (int32_t i = 0; i < n; ++i) {
      // Bits arrive lowest first and the text's last character lies lowest, so the string is
      // collected backwards: 0x4142 over 16 bits yields B, then A, and the final reversal gives
      // AB.
      pending |= ((uint32_t(e->constant.value) >> i) & 1) << have;
      if (++have < 8) continue;
      // A line feed is stored as a carriage return. The incomplete byte appended after the loop
      // does not go through this replacement.
      text += char(pending == 10 ? 13 : pending);
      pending = 0;
      have = 0;
    }
  }
  if (have > 0) text += char(pending);
  return std::string(text.rbegin(), text.rend());
}

// Names of constants do not count, so an unfolded expression over them can be left in place by
// eval instead of being refused.
bool reads_objects(const syntax_node* value) {
  return node_any(value, [](const syntax_node* e) {
    const vhdl_symbol* s = e->kind == NK_STATE ? e->name.symbol : nullptr;
    return s && (s->kind == SK_SIGNAL || s->kind == SK_VARIABLE || s->kind == SK_SIGNAL_PARAMETER);
  });
}

// ---- driver substitution ---------------------------------------------------------

namespace {

// While a process's statements are evaluated, a variable bit last assigned
// a name bit or a plain 0 or 1 reads as that bit in the straight-line
// statements that follow, so no buffer name is left between them. Any
// statement but an assignment (a condition, an exit, a wait, a label, a
// declaration) joins flows and ends every record. Variables the process
// reads before it writes them hold a value from its last run and keep
// their names.
struct driver_state {
  bool on = false;
  int assigning = 0;  // inside an assignment's walk: lists there are values
  // Filled by register_scan before the evaluation starts; record_drivers makes no record for these
  // symbols.
  std::set<const vhdl_symbol*> registers;
  std::map<std::pair<const vhdl_symbol*, int32_t>, syntax_node*> drivers;  // owned copies

  ~driver_state() { forget_all(); }
  void forget_all() {
    for (auto& d : drivers) node_dispose(d.second);
    drivers.clear();
  }
  // The object is assigned: records of its bits, and records it drives, end.
  void forget_object(const vhdl_symbol* s) {
    for (auto i = drivers.begin(); i != drivers.end();) {
      // Two kinds of record go stale when s changes. After x := a, assigning x ends the record for
      // x, and assigning a ends it as well, since x still holds the old a.
      if (i->first.first == s || (i->second->kind == NK_STATE && i->second->name.symbol == s)) {
        node_dispose(i->second);
        i = drivers.erase(i);
      } else {
        ++i;
      }
    }
  }
  const syntax_node* driver_of(const syntax_node* bit) const {
    // Records are kept per bit, so only a name narrowed to one bit can be looked up; callers blast
    // the value first.
    if (bit->kind != NK_STATE || bit->name.low_bit != bit->name.high_bit) return nullptr;
    auto i = drivers.find({bit->name.symbol, bit->name.low_bit});
    return i == drivers.end() ? nullptr : i->second;
  }
};

// Null while no driver_scope is alive, so code reached through a direct call of eval has to test
// the pointer.
driver_state* g_drivers = nullptr;

// Turns substitution on (or off) for one evaluation; nested evaluations of
// static values get their own state.
class driver_scope {
 public:
  explicit driver_scope(bool on) : saved_(g_drivers) {
    own_.on = on;
    g_drivers = &own_;
  }
  ~driver_scope() { g_drivers = saved_; }
  // g_drivers holds the address of own_, so a copied scope would leave it pointing at the wrong
  // object.
  driver_scope(const driver_scope&) = delete;
  driver_scope& operator=(const driver_scope&) = delete;
  driver_state& state() { return own_; }

 private:
  driver_state own_;
  driver_state* saved_;
};

// Variables of the statement list read before they are written, in
// statement order.
struct register_scan {
  std::set<const vhdl_symbol*> written;
  std::set<const vhdl_symbol*>& registers;

  // The visitor lambdas capture nothing, so they find their scan through this static. reads and
  // writes both set it right before they walk.
  static register_scan*& current() {
    static register_scan* scan = nullptr;
    return scan;
  }
  void reads(const syntax_node* tree) {
    if (!tree) return;
    current() = this;
    node_any(tree, [](const syntax_node* e) {
      const vhdl_symbol* s = e->kind == NK_STATE ? e->name.symbol : nullptr;
      register_scan* scan = current();
      if (s && s->kind == SK_VARIABLE && !scan->written.count(s)) scan->registers.insert(s);
      return false;
    });
  }
  void writes(const syntax_node* target) {
    current() = this;
    node_any(target, [](const syntax_node* e) {
      if (e->kind == NK_STATE && e->name.symbol) current()->written.insert(e->name.symbol);
      return false;
    });
  }
  void statements(const syntax_node* list) {
    for (const syntax_node* s = list; s; s = s->next) {
      switch (s->kind) {
        case TK_ASSIGN:
          // The value is scanned ahead of the target, as it is evaluated first: in x := x + 1 with
          // no earlier write, x counts as a register.
          reads(s->assign.value);
          writes(s->assign.target);
          break;
        case NK_IF:
          reads(s->if_statement.w5);
          statements(s->if_statement.w6);
          statements(s->if_statement.w7);
          break;
        case SK_LABEL: statements(s->label.statement); break;
        case NK_FOR_LOOP: case NK_WHILE_LOOP: case NK_PLAIN_LOOP: statements(s->loop.body); break;
        default: {
          // Anything else reads all it names (its own list stays out).
          syntax_node* n = const_cast<syntax_node*>(s);
          syntax_node* next = n->next;
          n->next = nullptr;
          reads(n);
          n->next = next;
        }
      }
    }
  }
};

// A check made before any rebuilding, so that trees without a recorded name stay untouched. It
// needs g_drivers to be set. The kinds listed here are also the only ones substituted has to take
// apart.
bool records_reach(const syntax_node* bit) {
  switch (bit->kind) {
    case NK_STATE: return g_drivers->driver_of(bit) != nullptr;
    case NK_NOT: return records_reach(bit->unary.operand);
    case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR:
      return records_reach(bit->op.left) || records_reach(bit->op.right);
    case NK_ANDR: case NK_ORR:
      for (const syntax_node* e = bit->unary.operand; e; e = e->bits)
        if (records_reach(e)) return true;
      return false;
    default: return false;
  }
}

// One value bit with recorded variables read as their drivers, simplified
// again where a driver meets its complement or a constant.
syntax_node* substituted(syntax_node* bit) {
  if (!records_reach(bit)) return bit;
  syntax_node* position = node_new_at(NK_CONSTANT, bit);
  syntax_node* r = nullptr;
  switch (bit->kind) {
    case NK_STATE:
      // The record keeps its own node, hence the copy. One lookup is enough: values are
      // substituted before they are recorded, so a driver has already been replaced by its own
      // driver.
      r = copy_element(g_drivers->driver_of(bit));
      node_dispose(bit);
      break;
    case NK_NOT: {
      syntax_node* operand = bit->unary.operand;
      bit->unary.operand = nullptr;
      node_dispose(bit);
      r = invert_bit(substituted(operand));
      break;
    }
    case NK_ANDR: case NK_ORR: {
      vhdl_kind kind = bit->kind;
      bit_vector operands = take_operands(bit);
      for (syntax_node*& e : operands) e = substituted(e);
      r = reduce_value(node_new_at(kind, position), to_chain(operands));
      break;
    }
    default: {
      // Only the two-operand gates arrive here, as records_reach is false for every kind not
      // listed there; take_operands therefore returns exactly two entries.
      vhdl_kind kind = bit->kind;
      bit_vector operands = take_operands(bit);
      r = combine(kind, substituted(operands[0]), substituted(operands[1]), position);
    }
  }
  node_dispose(position);
  return r;
}

// After target := value (bit by bit), the value's name bits and plain
// constants stand for the target's variable bits.
void record_drivers(const bit_vector& target, const bit_vector& value) {
  driver_state& d = *g_drivers;
  const vhdl_symbol* forgotten = nullptr;  // a target's bits are mostly one object's
  // Old records are ended before new ones are made. Otherwise an entry overwritten below would
  // lose its node, and variables recorded as reading the target would follow its new value.
  for (const syntax_node* t : target)
    if (t->kind == NK_STATE && t->name.symbol != forgotten) d.forget_object(forgotten = t->name.symbol);
  for (std::size_t i = 0; i < target.size(); ++i) {
    const syntax_node* t = target[i];
    const syntax_node* v = value[i];
    if (t->kind != NK_STATE || t->name.low_bit != t->name.high_bit || !t->name.symbol) continue;
    const vhdl_symbol* s = t->name.symbol;
    // A variable takes its value at once, while a signal keeps its old one until the process
    // suspends, so only variables can be read as what was just assigned.
    if (s->kind != SK_VARIABLE || d.registers.count(s)) continue;
    // A source bit of the same variable is not recorded, because this very assignment may change
    // it. Operators are not recorded either, so logic is not duplicated at each read.
    bool name_bit = v->kind == NK_STATE && v->name.low_bit == v->name.high_bit && v->name.symbol &&
                    v->name.symbol != s && is_object_kind(v->name.symbol->kind);
    if (!name_bit && !(is_plain_constant(v) && constant_bits(v) == 1)) continue;
    d.drivers[{s, t->name.low_bit}] = copy_element(v);
  }
}

}  // namespace

// ---- eval ----------------------------------------------------------------------

namespace {

// Both range tests rely on the shift keywords and the shift node kinds each standing together in
// vhdl_kind, with the named kinds at the ends.
bool is_shift(vhdl_kind k) { return k >= KW_SLL && k <= KW_ROR; }
bool is_shift_node(vhdl_kind k) { return k >= NK_SL0 && k <= NK_SRS; }

bool is_unary_kind(vhdl_kind k) {
  return k == NK_NOT || k == NK_ABS || k == NK_MINUS || k == NK_PLUS || k == NK_ANDR || k == NK_ORR;
}

// Operators that take two operands in op.left and op.right.
bool is_binary_kind(vhdl_kind k) {
  switch (k) {
    case TK_AMPERSAND: case TK_POWER: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_SLASH: case NK_AND:
    case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR: case NK_MOD: case NK_REM: case NK_ZXT:
    case NK_SXT: case NK_MAP: case NK_STD_MATCH:
      return true;
    default: return is_relational(k) || is_shift(k) || is_shift_node(k);
  }
}

// Nodes that eval leaves as they are.
bool stays(vhdl_kind k) {
  switch (k) {
    case NK_STATE: case NK_CONSTANT: case NK_OTHERS: case NK_DECLARATION: case NK_EMPTY_VALUE: case NK_OPEN:
    case NK_TRISTATE: case NK_UNAFFECTED: case NK_ALL: case SK_TYPE:
    // Calls, selected names and operator instances stay until the stages
    // before eval expand them.
    case NK_FCALL: case NK_SELECTED_NAME: case NK_1081: case NK_STRING_NODE: case NK_UNDEFINED:
    case NK_INFERRED_REGISTER: case NK_ATTRIBUTE: case NK_INDEX_RECORD:
      return true;
    default: return false;
  }
}

// Arithmetic and comparisons on signals and variables have become operator
// instances before eval; anything else that does not fold (names analysis
// could not resolve, calls not yet expanded) stays for its caller to refuse.
[[noreturn]] void complex_operation(syntax_node* n, const char* text) { msg_internal_error(text, n); }

// Stateless apart from g_drivers. walk visits the operand slots first, finish handles each node,
// and rewrite picks the rule for its kind; a rule may return a chain of bits and owns the node it
// is given.
struct evaluator {
  // Operand slots of a node, walked before the node itself; statement
  // bodies and lists through next are evaluated by finish.
  static void child_slots(syntax_node* n, std::vector<syntax_node**>& out) {
    // The rest of a bit chain counts as a child, so every later element is already evaluated when
    // finish puts it behind this one's result.
    if (n->bits) out.push_back(&n->bits);
    vhdl_kind k = n->kind;
    // The left side is a type mark or a choice, not a value, and is left out.
    if (k == NK_QUALIFIED || k == NK_CONVERSION || k == TK_ARROW) return out.push_back(&n->op.right);
    if (is_binary_kind(k)) return out.push_back(&n->op.left), out.push_back(&n->op.right);
    if (is_unary_kind(k) || k == NK_COMBINATIONAL) return out.push_back(&n->unary.operand);
    switch (k) {
      case NK_REVERSE: out.push_back(&n->reverse.operand); return;
      case NK_ARRAY_INDEX: case NK_1045:
        out.push_back(&n->index.prefix);
        out.push_back(&n->index.left);
        out.push_back(&n->index.right);
        return;
      case NK_RANGE: out.push_back(&n->range.left), out.push_back(&n->range.right); return;
      case TK_ASSIGN: case NK_RETURN: case NK_REGISTER_STATEMENT:
        out.push_back(&n->assign.target), out.push_back(&n->assign.value);
        return;
      case NK_IF: out.push_back(&n->if_statement.w5); return;
      case NK_WAIT: out.push_back(&n->wait.condition); return;
      case NK_ASSERTION:
        out.push_back(&n->assertion.condition);
        out.push_back(&n->assertion.report);
        out.push_back(&n->assertion.severity);
        return;
      case NK_LEAVE: out.push_back(&n->leave.condition); return;
      case NK_CASE: out.push_back(&n->case_statement.w5); return;
      default: return;
    }
  }

  // Evaluates one node (detached from its list) without recursion into
  // its operands; the result may be a chain.
  static syntax_node* walk(syntax_node* root) {
    try {
      rewrite_bottom_up(
          root, child_slots, [](syntax_node**) { return false; },
          [](syntax_node* n) {
            syntax_node* r = finish(n);
            // rewrite_bottom_up stores the result in the parent's slot, so each rule has to return
            // a node; an empty vector must become an empty value or a declaration.
            if (!r) msg_internal_error("eval result is NULL", nullptr);
            return r;
          });
    } catch (...) {
      node_release(root);
      throw;
    }
    return root;
  }

  // The node's own bit list (evaluated) goes behind the result; plain
  // constant bits, at most 32, become one constant.
  static syntax_node* finish(syntax_node* n) {
    // The chain is unhooked first because is_simple_constant refuses a node with bits behind it,
    // and the rules should see this element alone. While rewrite runs nothing else owns rest,
    // which is why the catch block releases it.
    syntax_node* rest = n->bits;
    n->bits = nullptr;
    syntax_node* r = nullptr;
    try {
      r = rewrite(n);
    } catch (...) {
      node_release(rest);
      throw;
    }
    if (rest) {
      syntax_node** tail = &r->bits;
      while (*tail) tail = &(*tail)->bits;
      *tail = rest;
    }
    return pack_small(r);
  }

  // Constants of up to 32 bits in total become one word: the bits 1, 0, 1 give the value 5 with
  // high_bit 2. One name, operator or special code leaves the whole chain as it was.
  static syntax_node* pack_small(syntax_node* r) {
    if (!r->bits) return r;
    int32_t count = 0;
    for (const syntax_node* e = r; e; e = e->bits) {
      if (!is_plain_constant(e)) return r;
      count += constant_bits(e);
      if (count > 32) return r;
    }
    int32_t v = chain_value(r);
    syntax_node* c = node_new_at(NK_CONSTANT, r);
    c->constant.value = v;
    c->constant.high_bit = count - 1;
    node_dispose(r);
    return c;
  }

  // A list of the node evaluated; the slot is empty while eval owns it.
  static void eval_slot(syntax_node*& slot) { slot = eval(take(slot)); }

  // Takes an operand out of its node.
  static syntax_node* take(syntax_node*& slot) {
    syntax_node* v = slot;
    slot = nullptr;
    return v;
  }

  // Special codes fail is_simple_constant, so metalogic operands skip Constant_prop and go through
  // the bitwise rules, which know how to treat them.
  static bool foldable(const syntax_node* n) {
    if (!is_foldable_operator(n->kind)) return false;
    if (n->kind == NK_ARRAY_INDEX)
      return is_simple_constant(n->index.prefix) && is_simple_constant(n->index.left) &&
             (!n->index.right || is_simple_constant(n->index.right));
    if (is_unary_kind(n->kind)) return is_simple_constant(n->unary.operand);
    return is_simple_constant(n->op.left) && is_simple_constant(n->op.right);
  }

  static syntax_node* rewrite(syntax_node* n) {
    vhdl_kind k = n->kind;
    if (stays(k)) return n;
    if (foldable(n)) {
      if (k == NK_ARRAY_INDEX) return Constant_prop(n, n->index.prefix, n->index.left, n->index.right);
      if (is_unary_kind(k)) return Constant_prop(n, n->unary.operand, nullptr, nullptr);
      return Constant_prop(n, n->op.left, n->op.right, nullptr);
    }
    switch (k) {
      case TK_AMPERSAND: return concatenate(n);
      case TK_PLUS: case TK_MINUS:
        // An unfolded sum over constants or unresolved names stays for a later evaluation; one
        // that reads an object should have become an operator instance earlier.
        if (reads_objects(n)) complex_operation(n, "Bad plus or minus in eval");
        return n;
      case TK_ASSIGN: case NK_RETURN: case NK_REGISTER_STATEMENT: return assignment(n);
      case TK_LT: case TK_LE: case TK_GT: case TK_GE: return ordering(n);
      case TK_EQ: case TK_NE: return equality(n);
      case NK_STD_MATCH: return std_match(n);
      case NK_ZXT: case NK_SXT: return extend(n);
      case NK_ANDR: case NK_ORR: return reduce_value(n, take(n->unary.operand));
      case NK_NOT: {
        syntax_node* v = invert_value(take(n->unary.operand));
        return with_value(n, v);
      }
      case NK_MAP: {
        syntax_node* formal = bitblast(take(n->op.left));
        // The actual is fitted while its lowest bit is still in front, so padding lands at the
        // high end. Only then are both sides reversed bit by bit, highest first.
        syntax_node* actual = match_width(formal, take(n->op.right));
        n->op.left = reverse_groups(formal, 0);
        n->op.right = reverse_groups(actual, 0);
        return n;
      }
      case NK_AGGREGATE:
        // The tests go from special to general: one-bit elements, then wider elements covering the
        // index range, then other named elements, which stay, and finally positional ones.
        if (is_bit_aggregate(n)) {
          syntax_node* bits = named_elements(n->unary.operand);
          node_dispose(n);
          return bits;
        }
        if (syntax_node* bits = wide_elements(n)) return bits;
        // Other named elements stay an aggregate: their order is the choices'.
        for (const syntax_node* e = n->unary.operand; e; e = e->next)
          if (e->kind == TK_ARROW && e->op.left) return n;
        return operand_of(n, n->unary.operand);
      case NK_PLUS: return operand_of(n, n->unary.operand);
      case NK_QUALIFIED: case NK_CONVERSION: case TK_ARROW: {
        if (k == TK_ARROW && n->op.left) return n;  // a named association
        const syntax_node* mark = n->op.left;
        vhdl_symbol* type = k != TK_ARROW && mark && mark->kind == SK_TYPE ? mark->type_mark.type : nullptr;
        syntax_node* v = operand_of(n, n->op.right);
        // A one-element array ("1") holds its element's code, not its position.
        if (type && type_is_array(type))
          while (v && v->kind == TK_ARROW && !v->op.left && v->op.right && !v->next) v = operand_of(v, v->op.right);
        // A simple constant takes the type of the mark. For an array mark its value also changes
        // from position to code, so '1' at position 3 becomes code 1.
        if (type && is_simple_constant(v)) {
          if (type_is_array(type))
            if (syntax_node* code = element_code(v)) {
              v->constant.value = code->constant.value;
              v->constant.high_bit = code->constant.high_bit;
              node_release(code);
            }
          v->constant.type = type;
        }
        return v;
      }
      case NK_1045: n->kind = NK_ARRAY_INDEX; return indexed(n);
      case NK_ARRAY_INDEX: return indexed(n);
      case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_XNOR:
        return logic_bitwise(n, take(n->op.left), take(n->op.right));
      case NK_CASE:
        // A case without alternatives turns into a declaration, a kind that stays leaves alone.
        if (!n->case_statement.w6) node_set_declaration(n);
        else eval_slot(n->case_statement.w6);
        return n;
      case NK_IF:
        if (!n->if_statement.w5) {
          node_set_declaration(n);
          return n;
        }
        // Branches are statement lists and go through eval, not child_slots. In a process that
        // nested call clears the driver records at its start and end, so nothing learned in one
        // branch reaches the other.
        eval_slot(n->if_statement.w6);
        eval_slot(n->if_statement.w7);
        return n;
      case NK_WHEN: case NK_DC_CASE:
        eval_slot(n->when.choices);
        eval_slot(n->when.statements);
        return n;
      case NK_WAIT: eval_slot(n->wait.sensitivity); return n;
      case SK_LABEL: eval_slot(n->label.statement); return n;
      case NK_FOR_LOOP: case NK_WHILE_LOOP: case NK_PLAIN_LOOP: {
        // The loop node gives way to its evaluated body. An empty body leaves a declaration, since
        // walk accepts no null result.
        syntax_node* body = eval(take(n->loop.body));
        node_dispose(n);
        return body ? body : node_new_at(NK_DECLARATION, nullptr);
      }
      case NK_ASSERTION: case NK_LEAVE: case NK_RANGE: return n;
      case NK_REVERSE: {
        if (n->reverse.width_less_one < 0) msg_internal_error("missing rev info", n);
        syntax_node* v = reverse_groups(take(n->reverse.operand), n->reverse.width_less_one);
        return with_value(n, v);
      }
      case NK_COMBINATIONAL: {
        syntax_node* v = bitblast(take(n->unary.operand));
        n->unary.operand = v;
        return n;
      }
      default:
        if (is_shift(k) || is_shift_node(k)) return shift(n);
        // Foldable operators that did not fold end up here: without signals or variables they stay
        // for the caller, with them they are refused.
        if (!is_foldable_operator(k)) msg_internal_error("unknown type in eval", n);
        if (reads_objects(n)) complex_operation(n, "Complex operation on SIGNAL");
        return n;
    }
  }

  // The value that replaces n (freed); a null value is an empty one.
  static syntax_node* with_value(syntax_node* n, syntax_node* v) {
    if (!v) v = empty_value(n);
    node_dispose(n);
    return v;
  }

  static syntax_node* operand_of(syntax_node* n, syntax_node*& slot) {
    syntax_node* v = take(slot);
    if (!v) v = empty_value(n);
    if (n->kind == NK_AGGREGATE && v->next) {
      // Positional elements of a list: their values, the last element lowest.
      v = eval(v);
    }
    node_dispose(n);
    return v;
  }

  // The bit a literal element stands for: a literal of a two-valued type
  // (or an untyped constant) its position 0 or 1; of another type '0' and
  // 'L' 0, '1' and 'H' 1; -1 for anything else.
  static int literal_bit(const syntax_node* v) {
    if (v->kind != NK_CONSTANT || v->bits || v->next || v->constant.high_bit > 0 || v->constant.special) return -1;
    const vhdl_symbol* t = v->constant.type;
    // Follows the base types up to the type that lists the literals. A type that is its own base
    // ends the walk, and 64 steps bound any longer chain.
    for (int i = 0; t && i < 64 && !(t->kind == SK_TYPE && t->scalar.literals); ++i)
      t = t->scalar.base == t ? nullptr : t->scalar.base;
    bool zero_or_one = (v->constant.value & ~1) == 0;
    const type_list* l = t ? t->scalar.literals : nullptr;
    // Fewer than three literals means a two-valued type, where position and bit are the same.
    if (!l || !l->next || !l->next->next) return zero_or_one ? v->constant.value : -1;  // bit, boolean
    for (int32_t i = 0; l && i < v->constant.value; ++i) l = l->next;
    // A character literal's name includes its quotes, hence the length of three. For std_ulogic,
    // position 3 leads to '1' and gives 1, position 6 to 'L' and gives 0, position 4 to 'Z' and
    // gives -1.
    const char* name = l && l->symbol ? l->symbol->name : nullptr;
    if (!name || std::strlen(name) != 3 || name[0] != '\'') return -1;
    if (name[1] == '0' || name[1] == 'L' || name[1] == 'l') return 0;
    if (name[1] == '1' || name[1] == 'H' || name[1] == 'h') return 1;
    return -1;
  }

  // A row of a table of two dimensions (an array of arrays): an aggregate,
  // read in value order when the row ascends. Nil for any other element.
  static syntax_node* table_row(const syntax_node* v) {
    if (v->next || v->bits) return nullptr;
    if (v->kind == NK_REVERSE) v = v->reverse.operand;
    return v && v->kind == NK_AGGREGATE && !v->next ? const_cast<syntax_node*>(v) : nullptr;
  }

  // The plain code of a literal's position of an encoded enumeration, or nil.
  static syntax_node* element_code(const syntax_node* v) {
    vhdl_symbol* type = v->constant.type;
    int32_t width = 0;
    // A value outside the type's positions cannot be a literal's position, so no code is looked up
    // for it.
    if (v->bits || v->constant.special || !type || !type_is_enum(type) || !width_is_enum_enc(type, &width) ||
        v->constant.value < type_low(type) || v->constant.value > type_high(type))
      return nullptr;
    syntax_node* code = width_get_enum_enc(type, node_dup(v));
    if (code->kind == NK_CONSTANT && !code->bits && !code->constant.special) return code;
    node_release(code);
    return nullptr;
  }

  // The code of a literal's position whose code is no plain bit ('X', 'Z',
  // '-' of std_ulogic), or nil.
  static syntax_node* special_literal_code(const syntax_node* v) {
    if (v->kind != NK_CONSTANT || v->bits || v->next || v->constant.special) return nullptr;
    vhdl_symbol* type = v->constant.type;
    int32_t width = 0;
    if (!type || !type_is_enum(type) || !width_is_enum_enc(type, &width)) return nullptr;
    // A literal of a used package may stand as its code already.
    if (v->constant.value < type_low(type) || v->constant.value > type_high(type)) return nullptr;
    syntax_node* code = width_get_enum_enc(type, node_dup(v));
    bool special = code->kind == NK_TRISTATE || (code->kind == NK_CONSTANT && !code->bits && code->constant.special);
    if (special) return code;
    node_release(code);
    return nullptr;
  }

  // Every element named by a constant choice and valued by one bit (a bit
  // string literal, an aggregate of bits).
  static bool is_bit_aggregate(const syntax_node* n) {
    if (!n->unary.operand) return false;
    for (const syntax_node* e = n->unary.operand; e; e = e->next) {
      // One element without a constant choice, such as a positional one, disqualifies the
      // aggregate, because named_elements sorts by choice. Rows of a table are checked by the same
      // rule in turn.
      if (e->kind != TK_ARROW || !is_simple_constant(e->op.left) || e->op.left->next || !e->op.right) return false;
      const syntax_node* v = e->op.right;
      bool name_bit = v->kind == NK_STATE && !v->bits && v->name.low_bit >= 0 && v->name.low_bit == v->name.high_bit;
      // A literal read as its code: 'Z', or a don't care such as '-'.
      bool coded = !v->bits && !v->next && (v->kind == NK_TRISTATE || is_metalogic_constant(v));
      const syntax_node* row = table_row(v);
      if (!name_bit && !coded && !(row && is_bit_aggregate(row)) && literal_bit(v) < 0) {
        syntax_node* code = special_literal_code(v);
        node_release(code);
        if (!code) return false;
      }
    }
    return true;
  }

  // An aggregate of an array whose elements are wider than a bit (an
  // enumeration's codes, numbers), each named by a constant choice and
  // together covering the index range: the elements' values fitted to the
  // element width, the lowest choice lowest; the aggregate is freed. Nil
  // for any other aggregate.
  static syntax_node* wide_elements(syntax_node* n) {
    vhdl_symbol* type = type_symbol(n);
    if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_array(type) || !type->array.index)
      return nullptr;
    vhdl_symbol* element = type_element(type);
    int32_t width = element && type_is_scalar(element) ? width_type(element) : 0;
    int64_t low = type_low(type->array.index), high = type_high(type->array.index);
    // One-bit elements were handled before, a null range has nothing to lay out, and ranges of
    // 65536 or more elements are left as aggregates.
    if (width <= 1 || high < low || high - low >= 65536) return nullptr;
    std::vector<std::pair<int64_t, syntax_node*>> elements;
    for (syntax_node* e = n->unary.operand; e; e = e->next) {
      if (e->kind != TK_ARROW || !is_simple_constant(e->op.left) || e->op.left->next || !e->op.right) return nullptr;
      elements.emplace_back(e->op.left->constant.value, e);
    }
    // Together with the contiguity test this proves that each index occurs exactly once. For the
    // range 2 to 4, the choices 2, 2, 4 have the right count but fail at k = 1, where 3 is
    // expected. No operand has been taken yet, so returning nullptr leaves the aggregate intact.
    if (int64_t(elements.size()) != high - low + 1) return nullptr;
    std::sort(elements.begin(), elements.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < elements.size(); ++k)
      if (elements[k].first != low + int64_t(k)) return nullptr;
    bit_vector bits;
    try {
      for (auto& [choice, e] : elements) {
        // From here on the aggregate is taken apart. If an element's evaluation throws, the bits
        // gathered so far are freed here and the aggregate remains with walk.
        bit_vector part = blast(eval(take(e->op.right)));
        fit(part, std::size_t(width), n);
        bits.insert(bits.end(), part.begin(), part.end());
      }
    } catch (...) {
      dispose_all(bits);
      throw;
    }
    node_dispose(n);
    return to_chain(bits);
  }

  // Their values, the lowest choice lowest.
  static syntax_node* named_elements(syntax_node*& list) {
    std::vector<std::pair<int32_t, syntax_node*>> elements;
    for (syntax_node* e = list; e; e = e->next) elements.emplace_back(e->op.left->constant.value, e);
    // Sorting puts the element with the lowest choice into the lowest bits, whatever order the
    // source used; equal choices keep their order.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bit_vector bits;
    for (auto& [choice, e] : elements) {
      int literal = literal_bit(e->op.right);
      // A row keeps the order of its index like any table value: the
      // reversal of an ascending row is for reading it whole.
      if (syntax_node* row = table_row(e->op.right); row && e->op.right->kind == NK_REVERSE) {
        e->op.right->reverse.operand = nullptr;
        node_dispose(e->op.right);
        e->op.right = row;
      }
      syntax_node* code = literal >= 0 ? nullptr : special_literal_code(e->op.right);
      // Three sources: a literal gives its bit, a literal such as 'Z' its code, and anything else
      // is evaluated. Only the last takes the node out of the element; the others leave it to be
      // freed with the list.
      syntax_node* value = literal >= 0 ? bit_constant(literal, e) : code ? code : eval(take(e->op.right));
      bit_vector part = blast(value);
      bits.insert(bits.end(), part.begin(), part.end());
    }
    node_dispose(list);
    list = nullptr;
    return bits.empty() ? empty_value(nullptr) : to_chain(bits);
  }

  static syntax_node* concatenate(syntax_node* n) {
    bit_vector right = blast(take(n->op.right));
    bit_vector left = blast(take(n->op.left));
    syntax_node* at = n;
    // The right operand of & supplies the low bits: for a & b with two bits each, the order is b0
    // b1 a0 a1.
    right.insert(right.end(), left.begin(), left.end());
    syntax_node* r = right.empty() ? empty_value(at) : to_chain(right);
    node_dispose(n);
    return r;
  }

  static syntax_node* assignment(syntax_node* n) {
    bit_vector target = blast(take(n->assign.target));
    bit_vector value = blast(take(n->assign.value));
    // An assignment with no bits on either side has no effect and becomes a declaration, so the
    // statement list keeps a node.
    if (target.empty() || value.empty()) {
      dispose_all(target);
      dispose_all(value);
      node_set_declaration(n);
      return n;
    }
    // A single 'Z' or combinational mark applies to the whole target and is copied to every bit;
    // other short values are extended with zeros.
    bool replicate = value.size() == 1 && (value[0]->kind == NK_TRISTATE || value[0]->kind == NK_COMBINATIONAL);
    while (value.size() > target.size()) {
      node_dispose(value.back());
      value.pop_back();
    }
    while (value.size() < target.size()) value.push_back(replicate ? copy_element(value[0]) : bit_at(0, 0, n));
    // Returns and register statements share this rule but take no part in driver records. The
    // counter is 1 only while eval walks an assignment of a process's statement list.
    if (n->kind == TK_ASSIGN && g_drivers && g_drivers->on && g_drivers->assigning == 1) {
      // Reads are replaced before the target's records change: in x := NOT x the value must see
      // what x held before. Both vectors have equal length by now, which record_drivers needs to
      // pair them.
      for (syntax_node*& v : value) v = substituted(v);
      record_drivers(target, value);
    }
    n->assign.target = to_chain(target);
    n->assign.value = to_chain(value);
    return n;
  }

  // The empty-operand rule of comparisons: an empty side is 0, the other
  // side then 1.
  static bool empty_operands(syntax_node* n) {
    // One empty side gives 0 against 1, so an empty array is unequal to and less than any other.
    // Two empty sides both become 0 and compare equal.
    bool l = element_bits_total(n->op.left) == 0, r = element_bits_total(n->op.right) == 0;
    if (!l && !r) return false;
    for (syntax_node** side : {&n->op.left, &n->op.right}) {
      bool empty = element_bits_total(*side) == 0;
      node_release(*side);
      *side = bit_at(empty ? 0 : 1, 0, n);
    }
    return true;
  }

  static int32_t element_bits_total(const syntax_node* v) { return chain_bits(v, nullptr, 0, nullptr, nullptr); }

  static syntax_node* ordering(syntax_node* n) {
    empty_operands(n);
    bool constants = false, right_constant = false;
    chain_bits(n->op.left, &constants, 0, nullptr, nullptr);
    chain_bits(n->op.right, &right_constant, 0, nullptr, nullptr);
    // Special constants count as not constant here, so an ordering with a metalogic bit is never
    // decided.
    if (!constants || !right_constant) {
      if (reads_objects(n)) complex_operation(n, "Complex operation on SIGNAL");
      return n;
    }
    return compare_constants(n, take(n->op.left), take(n->op.right));
  }

  // A right operand of constants, at least two, one bit 1 and every other
  // bit a don't care: the marks are cleared.
  static bool one_hot_pattern(syntax_node* right) {
    int32_t count = 0, ones = 0;
    for (const syntax_node* e = right; e; e = e->bits) {
      if (e->kind != NK_CONSTANT || constant_bits(e) != 1) return false;
      ++count;
      if (e->constant.special == 0 && (e->constant.value & 1)) ++ones;
      else if (e->constant.special != CODE_DONT_CARE) return false;
    }
    // All bits are checked before any is changed, so a rejected pattern keeps its marks. A single
    // bit does not qualify.
    if (count < 2 || ones != 1) return false;
    for (syntax_node* e = right; e; e = e->bits) {
      if (e->constant.special == CODE_DONT_CARE) e->constant.value = 0;
      e->constant.special = 0;
    }
    return true;
  }

  static syntax_node* equality(syntax_node* n) {
    bool equal = n->kind == TK_EQ;
    empty_operands(n);
    syntax_node* right = bitblast(take(n->op.right));
    bool match = n->op.w10.low == MATCH_FLAG || one_hot_pattern(right);
    // Normally the bits are XORed and their OR tells whether the sides differ. For a match they
    // are ANDed: with the pattern --1- only bit 1 of the left side survives, and the OR is that
    // bit.
    syntax_node* bitwise = node_new_at(match ? NK_AND : NK_XOR, n);
    syntax_node* bits = logic_bitwise(bitwise, take(n->op.left), right);
    syntax_node* orr = node_new_at(NK_ORR, n);
    node_dispose(n);
    syntax_node* r = reduce_value(orr, bits);
    // After AND a 1 means equal, after XOR it means different. = with AND and /= with XOR use r
    // directly; the other two pairings invert it.
    return match == equal ? r : invert_bit(r);
  }

  // '-' on either side matches any bit; another metalogic code or a 'Z'
  // matches none; operands of different lengths never match.
  static syntax_node* std_match(syntax_node* n) {
    bit_vector a = blast(take(n->op.left)), b = blast(take(n->op.right));
    syntax_node* position = node_new_at(NK_CONSTANT, n);
    node_dispose(n);
    auto coded = [](const syntax_node* e, int16_t code) {
      return e->kind == NK_CONSTANT && e->constant.special == code;
    };
    auto matches_none = [&coded](const syntax_node* e) {
      return coded(e, CODE_METALOGIC) || e->kind == NK_TRISTATE;
    };
    bool never = a.size() != b.size();
    bit_vector differ;
    for (std::size_t i = 0; i < a.size() && i < b.size() && !never; ++i) {
      if (coded(a[i], CODE_DONT_CARE) || coded(b[i], CODE_DONT_CARE)) continue;
      never = matches_none(a[i]) || matches_none(b[i]);
      if (never) continue;
      differ.push_back(combine(NK_XOR, a[i], b[i], position));
      // combine has consumed both bits, so the entries are cleared before dispose_all runs over
      // the vectors; skipped bits are still there to be freed.
      a[i] = b[i] = nullptr;
    }
    dispose_all(a);
    dispose_all(b);
    syntax_node* result = nullptr;
    // If every position was a don't-care there is nothing left to compare, and the match is true.
    if (never || differ.empty()) {
      dispose_all(differ);
      result = boolean_constant(never ? 0 : 1, position);
      result->constant.high_bit = 0;
    } else {
      result = invert_bit(reduce_value(node_new_at(NK_ORR, position), to_chain(differ)));
    }
    node_dispose(position);
    return result;
  }

  static syntax_node* extend(syntax_node* n) {
    const syntax_node* width = n->op.right;
    if (!is_simple_constant(width)) msg_internal_error("Can't extend by non-constant", n);
    if (width->constant.value == 0) msg_internal_error("cant extent to width of zero", n);
    std::size_t w = std::size_t(std::max(width->constant.value, 0));
    bit_vector v = blast(take(n->op.left));
    while (v.size() > w) {
      node_dispose(v.back());
      v.pop_back();
    }
    // Sign extension needs a bit to repeat, so an empty operand is filled with zeros. 101 extended
    // to five bits is 11101 with NK_SXT and 00101 with NK_ZXT.
    bool sign = n->kind == NK_SXT && !v.empty();
    while (v.size() < w) v.push_back(sign ? copy_element(v.back()) : bit_at(0, 0, n));
    node_dispose(n);
    return v.empty() ? empty_value(nullptr) : to_chain(v);
  }

  static syntax_node* shift(syntax_node* n) {
    const syntax_node* amount = n->op.right;
    if (!is_simple_constant(amount)) {
      if (reads_objects(n)) complex_operation(n, "Complex operation on SIGNAL");
      return n;
    }
    int64_t count = amount->constant.value;
    vhdl_kind k = n->kind;
    // A negative amount shifts the other way, as VHDL defines it: sll by -2 is srl by 2.
    if (count < 0) {
      count = -count;
      switch (k) {
        case KW_SLL: k = KW_SRL; break;
        case KW_SRL: k = KW_SLL; break;
        case KW_SLA: k = KW_SRA; break;
        case KW_SRA: k = KW_SLA; break;
        case KW_ROL: k = KW_ROR; break;
        case KW_ROR: k = KW_ROL; break;
        case NK_SL0: case NK_SL0S: k = NK_SR0; break;
        case NK_SR0: k = NK_SL0; break;
        default: break;
      }
    }
    bit_vector v = blast(take(n->op.left));
    std::size_t length = v.size();
    if (length == 0 || count == 0) {
      node_dispose(n);
      return length ? to_chain(v) : empty_value(nullptr);
    }
    // Adding the sign bit first makes a shift by one round toward zero: 101 (-3) plus 1 is 110
    // (-2), and shifting gives 111 (-1), while a plain arithmetic shift would give -2.
    if (k == NK_SRS) add_highest_bit(v, n);
    bit_vector r;
    if (k == KW_ROL || k == KW_ROR) {
      // Amounts beyond the length wrap round. Rotating left by s equals rotating right by length -
      // s: four bits rotated left by 1 use s = 3 and give b3 b0 b1 b2.
      std::size_t s = std::size_t(count % int64_t(length));
      if (k == KW_ROL) s = (length - s) % length;  // the high s bits come to the bottom
      r.insert(r.end(), v.begin() + std::ptrdiff_t(s), v.end());
      r.insert(r.end(), v.begin(), v.begin() + std::ptrdiff_t(s));
    } else {
      // An amount of at least the length replaces every bit by the fill.
      std::size_t s = std::size_t(std::min<int64_t>(count, int64_t(length)));
      bool left = k == KW_SLL || k == KW_SLA || k == NK_SL0 || k == NK_SL0S;
      // sla repeats the lowest bit, sra and NK_SRS the highest, and the rest shift in zeros. The
      // source still belongs to v, so the fills are copied before the bits shifted out are freed,
      // which may include it.
      const syntax_node* fill_from = k == KW_SLA ? v.front() : (k == KW_SRA || k == NK_SRS) ? v.back() : nullptr;
      auto fill = [&] { return fill_from ? copy_element(fill_from) : bit_at(0, 0, n); };
      if (left) {
        for (std::size_t i = 0; i < s; ++i) r.push_back(fill());
        r.insert(r.end(), v.begin(), v.end() - std::ptrdiff_t(s));
        for (std::size_t i = length - s; i < length; ++i) node_dispose(v[i]);
      } else {
        r.insert(r.end(), v.begin() + std::ptrdiff_t(s), v.end());
        for (std::size_t i = 0; i < s; ++i) r.push_back(fill());
        for (std::size_t i = 0; i < s; ++i) node_dispose(v[i]);
      }
    }
    node_dispose(n);
    return to_chain(r);
  }

  // value + its highest bit, bit by bit with the carry.
  static void add_highest_bit(bit_vector& v, const syntax_node* at) {
    // A half-adder chain: the sum is bit XOR carry and the next carry is bit AND carry. combine
    // consumes its operands, so XOR gets copies and AND the originals. The carry out of the top is
    // dropped, which keeps the width.
    syntax_node* carry = copy_element(v.back());
    for (syntax_node*& bit : v) {
      syntax_node* sum = combine(NK_XOR, copy_element(bit), copy_element(carry), at);
      syntax_node* next_carry = combine(NK_AND, bit, carry, at);
      bit = sum;
      carry = next_carry;
    }
    node_dispose(carry);
  }

  // The bits of a row of a table of two dimensions: its element count
  // (by positions, as the table's value holds them) times its element's.
  static int64_t row_bits(const vhdl_symbol* row, int64_t otherwise) {
    // A row indexed 0 to 7 with one-bit elements is 8 bits wide. Types that are no array, or whose
    // elements are arrays again, keep the width the caller computed.
    if (!row || (row->kind != SK_TYPE && row->kind != SK_SUBTYPE) || !type_is_array(row) || !row->array.index)
      return otherwise;
    const vhdl_symbol* element = row->array.element;
    if (!element || type_is_array(element)) return otherwise;
    int64_t count = int64_t(type_high(row->array.index)) - type_low(row->array.index) + 1;
    return count > 0 ? count * std::max<int64_t>(width_type(element), 1) : otherwise;
  }

  static syntax_node* indexed(syntax_node* n) {
    if (n->index.left && n->index.left->kind == NK_RANGE && !n->index.right) {
      // A slice given by a range: its bounds and direction.
      syntax_node* range = take(n->index.left);
      n->index.direction.low = int16_t(range->range.direction);
      n->index.left = take(range->range.left);
      n->index.right = take(range->range.right);
      node_dispose(range);
    }
    syntax_node* prefix = n->index.prefix;
    syntax_node* left = n->index.left;
    syntax_node* right = n->index.right;
    // An index without bits selects nothing.
    if (left && left->kind == NK_EMPTY_VALUE) {
      node_dispose(n);
      return empty_value(nullptr);
    }
    if (!prefix || element_bits_total(prefix) == 0) msg_error(0, 406, n);
    if (!is_simple_constant(left) || (right && !is_simple_constant(right))) return n;  // a dynamic index
    const syntax_node* record = n->index.index_record;
    // Without a record the positions count from the prefix's lowest index.
    int64_t low = record ? record->index_record.w5.value : 0;
    if (!record && prefix->kind == NK_STATE && prefix->name.symbol && is_object_kind(prefix->name.symbol->kind))
      if (const vhdl_symbol* t = prefix->name.symbol->object.type;
          t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && type_is_array(t) && t->array.index)
        low = type_low(t->array.index);
    int64_t width = element_width(n);
    // Without a record, an element of a value (a row of a table of two
    // dimensions) is as wide as the element type.
    if (!record && !right && prefix->kind != NK_STATE) width = row_bits(type_symbol(n), width);
    // The record can mark the index constants as one-hot coded; each is then converted to its
    // position before any arithmetic.
    bool one_hot = record && record->index_record.w8.value == MATCH_FLAG;
    auto position = [&](const syntax_node* c) {
      int64_t v = c->constant.value;
      if (one_hot) {
        syntax_node* p = one_hot_position(c);
        v = p->constant.value;
        node_dispose(p);
      }
      return v;
    };
    int64_t a = position(left), b = right ? position(right) : a;
    // After the swap a is the bound that must not exceed b. 7 downto 4 becomes a = 4, b = 7; 0
    // downto 3 becomes a = 3, b = 0 and is caught below as a null slice.
    if (n->index.direction.low == KW_DOWNTO) std::swap(a, b);
    // Positions become bits relative to the lowest index: index 5 with low = 2 and width = 4
    // selects bits 12 to 15.
    int64_t lo = (std::min(a, b) - low) * width;
    int64_t hi = (std::max(a, b) - low) * width + width - 1;
    if (right && b < a) {  // a null slice
      node_dispose(n);
      return empty_value(nullptr);
    }
    if (hi < 0) {
      node_dispose(n);
      return empty_value(nullptr);
    }
    if (prefix->kind == NK_STATE && !prefix->bits) {
      int32_t nl, nh;
      name_range(prefix, nl, nh);
      // A lone name is narrowed instead of blasted, so a slice remains one node. lo and hi count
      // within the name's present range, hence the offset nl. The test comes before the prefix is
      // taken, while n still owns everything.
      if (lo < 0 || nl + hi > nh) msg_error(0, 407, n);
      syntax_node* name = take(n->index.prefix);
      name->name.low_bit = int32_t(nl + lo);
      name->name.high_bit = int32_t(nl + hi);
      node_dispose(n);
      return name;
    }
    int32_t total = element_bits_total(prefix);
    if (lo < 0 || hi >= total) msg_error(0, 407, n);
    bit_vector v = blast(take(n->index.prefix));
    // The selected nodes move to the result and the loop below frees the others, so each bit ends
    // up with one owner.
    bit_vector r(v.begin() + std::ptrdiff_t(lo), v.begin() + std::ptrdiff_t(hi + 1));
    for (int64_t i = 0; i < int64_t(v.size()); ++i)
      if (i < lo || i > hi) node_dispose(v[std::size_t(i)]);
    node_dispose(n);
    if (r.empty()) msg_internal_error("bit select error", nullptr);
    return to_chain(r);
  }
};

// An ORR of 27 or more operands at the head: ORRs of 27 under one ORR.
syntax_node* split_wide_orr(syntax_node* head) {
  constexpr std::size_t kGroup = 27;
  if (!head || head->kind != NK_ORR) return head;
  std::size_t count = 0;
  for (const syntax_node* e = head->unary.operand; e; e = e->bits) ++count;
  // Looks at the first node of the list only. Sixty operands become groups of 27, 27 and 6 under
  // the original node, in unchanged order.
  if (count < kGroup) return head;
  bit_vector operands = to_vector(head->unary.operand);
  head->unary.operand = nullptr;
  bit_vector groups;
  for (std::size_t i = 0; i < operands.size(); i += kGroup) {
    bit_vector group(operands.begin() + std::ptrdiff_t(i),
                     operands.begin() + std::ptrdiff_t(std::min(operands.size(), i + kGroup)));
    groups.push_back(reduction(NK_ORR, group, head));
  }
  head->unary.operand = to_chain(groups);
  return head;
}

}  // namespace

syntax_node* eval(syntax_node* list) {
  syntax_node* result = nullptr;
  node_list_appender out(result);
  // A statement list of a process: records of drivers live between its
  // assignments only.
  driver_state* drivers = g_drivers && g_drivers->on && g_drivers->assigning == 0 ? g_drivers : nullptr;
  // Whatever was recorded before this list belongs to another flow. A nested call for a list
  // inside an assignment has assigning above 0, gets no drivers here and so leaves the records
  // alone.
  if (drivers) drivers->forget_all();
  try {
    while (list) {
      message_pump();
      // The statement is detached before it is walked, because its result may be another node or
      // several.
      syntax_node* n = list;
      list = n->next;
      n->next = nullptr;
      bool assignment = n->kind == TK_ASSIGN;
      // A condition or loop can be reached from elsewhere, so records end before such a statement
      // and again after it. Consecutive assignments are the only stretch over which they last.
      if (drivers && !assignment) drivers->forget_all();
      if (drivers && assignment) ++drivers->assigning;
      out.add(evaluator::walk(n));
      if (drivers && assignment) --drivers->assigning;
      if (drivers && !assignment) drivers->forget_all();
    }
    if (drivers) drivers->forget_all();
  } catch (...) {
    // The statements not yet walked and the finished results are both still owned here; walk has
    // released the one that failed.
    node_release(list);
    node_release(result);
    throw;
  }
  return split_wide_orr(result);
}

syntax_node* main_eval(syntax_node* tree, int32_t mode) {
  if (!tree) return nullptr;
  // Runs on the caller's tree, not the copy, so the cleared codes stay cleared if the same tree is
  // evaluated again.
  report_literal_limits(tree);
  // The stages work on a copy, so the caller's tree is whole if a report
  // ends the run; in place, it is freed once the value stands.
  meta_scope pass(mode == 3);
  syntax_node* work = node_dup(tree);
  // Calls go first; outside a process's statements a call with static
  // actuals gives its value. Selections and operators on vectors then
  // become calls of the stored packages, inlined before the statement pass
  // sees them.
  work = inline_expand(work, mode != 3);
  bool selection_calls = false, package_calls = false;
  work = lower_selections(work, &selection_calls);
  work = lower_vector_operators(work, &package_calls);
  if (package_calls || selection_calls) work = inline_predefined(work, false, mode != 3);
  work = meta(work);
  // Integer arithmetic on signals is known only once loops are unrolled.
  bool integer_calls = false;
  work = lower_integer_operators(work, &integer_calls);
  if (integer_calls) work = inline_predefined(work);
  {
    // A process's statements: reads of variables may take their drivers.
    driver_scope drivers(mode == 3);
    // The scan must see the statements as eval will, with calls inlined and loops unrolled, and
    // must finish before eval makes its first record.
    if (mode == 3) register_scan{{}, drivers.state().registers}.statements(work);
    work = eval(work);
  }
  // An exit still undecided after the passes is reported in the other modes. The position is
  // copied and the tree released first, as the report may not return.
  if (mode != 0 && mode != EVAL_IN_PLACE && meta_pending_exit()) {
    source_position at = *meta_pending_exit();
    node_release(work);
    msg_error(0, 405, &at);
  }
  // The original is freed last, so an error in any stage above leaves it whole.
  if (mode == EVAL_IN_PLACE) node_dispose(tree);
  return work;
}

syntax_node* eval_static_value(syntax_node* expression, bool) { return main_eval(expression, 0); }

syntax_node* eval_static(syntax_node* expression, int32_t mode) {
  source_position at = *expression;  // in place, the expression goes
  // Read ahead of main_eval, which may free the expression.
  vhdl_symbol* type = expression->kind == NK_CONSTANT ? expression->constant.type : nullptr;
  syntax_node* value = main_eval(expression, mode);
  if (!value) return nullptr;
  // A static expression has to end as a constant, a 'Z' or a range between two constants; anything
  // else is an internal error.
  bool good = value->kind == NK_CONSTANT || value->kind == NK_TRISTATE || is_range_of_constants(value);
  if (!good) {
    node_dispose(value);
    msg_internal_error("expected constant from eval static", &at);
  }
  if (value->kind == NK_CONSTANT && value->bits) {
    // Bits become 32-bit words. bitpack sets a type on the first word only, so words without one
    // get the type the expression had.
    value = bitpack(value);
    for (syntax_node* word = value; word; word = word->bits)
      if (!word->constant.type) word->constant.type = type;
  }
  return value;
}

// Accepts a missing expression, which eval_static would dereference at once.
syntax_node* expand_eval_static(syntax_node* expression, int32_t mode) {
  if (!expression) return nullptr;
  return eval_static(expression, mode);
}
