#include "elaborate/Eval_c.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

constexpr int64_t kMax = 2147483647;
constexpr int64_t kMin = -2147483647;

// Names replaced by values in one evaluation; a constant defined through
// itself would otherwise never end.
constexpr int32_t kSubstitutionBudget = 1 << 18;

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
  if (r && type_is_physical(r) && !type_is_physical(l)) return r;
  return l;
}

// A value beyond the 32-bit limits is reported and clamped.
int32_t limited(double v, const char* op, const syntax_node* at, int32_t& high_bit) {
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

int64_t floor_mod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
}

bool is_relational(vhdl_kind k) {
  return k == TK_LE || k == TK_LT || k == TK_EQ || k == TK_GE || k == TK_GT || k == TK_NE;
}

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

// Bits lo..hi of a constant (an indexed name of it).
void select_bits(syntax_node* node, syntax_node* value, const syntax_node* first, const syntax_node* second) {
  int32_t a = first->constant.value, b = second ? second->constant.value : a;
  int32_t lo = std::min(a, b), hi = std::max(a, b);
  if (lo < 0 || hi > value->constant.high_bit) msg_error(0, 407, node);
  uint32_t v = uint32_t(value->constant.value) >> lo;
  value->constant.high_bit = hi - lo;
  value->constant.value = int32_t(v & uint32_t(bit_mask(hi - lo)));
  value->constant.type = node->index.result_type;
}

// ---- The walk ----------------------------------------------------------------

struct walker {
  bool substitute;
  int32_t budget = kSubstitutionBudget;

  static void child_slots(syntax_node* n, std::vector<syntax_node**>& out) {
    switch (n->kind) {
      case TK_ARROW: case NK_QUALIFIED: case NK_CONVERSION: out.push_back(&n->op.right); return;
      case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: case NK_ANDR: case NK_ORR:
        out.push_back(&n->unary.operand);
        return;
      case NK_ARRAY_INDEX:
        out.push_back(&n->index.prefix);
        out.push_back(&n->index.left);
        out.push_back(&n->index.right);
        return;
      case NK_RANGE: out.push_back(&n->range.left), out.push_back(&n->range.right); return;
      case NK_ATTRIBUTE: out.push_back(&n->attribute.argument); return;
      default:
        if (is_foldable_operator(n->kind) || n->kind == TK_AMPERSAND) {
          out.push_back(&n->op.left);
          out.push_back(&n->op.right);
        }
        return;
    }
  }

  // The value that stands for a name, or nil when the name stays.
  syntax_node* value_of(const syntax_node* n) {
    const vhdl_symbol* s = n->name.symbol;
    if (!s) return nullptr;
    switch (s->kind) {
      case SK_CONSTANT:
      case SK_GENERIC:
        if (s->object.init && s->kind == SK_CONSTANT) return node_dup(s->object.init);
        msg_error_ss(0, 430, token_name(s->kind), s->name, n);
        return nullptr;
      case SK_ENUM_LITERAL: return literal_position(s, n);
      case SK_PHYSICAL_UNIT:
        if (s->object.init) return node_dup(s->object.init);
        return typed_constant(1, s->object.type, n);
      default: return nullptr;
    }
  }

  static syntax_node* literal_position(const vhdl_symbol* literal, const syntax_node* at) {
    vhdl_symbol* type = literal->object.type;
    int32_t position = 0;
    vhdl_symbol* owner = type;
    for (int i = 0; owner && i < 64 && !(owner->kind == SK_TYPE && owner->scalar.literals); ++i)
      owner = owner->scalar.base == owner ? nullptr : owner->scalar.base;
    int32_t p = 0;
    for (type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next, ++p)
      if (c->symbol == literal) position = p;
    return typed_constant(position, type, at);
  }

  // Rewrites the tree under root; root always holds the whole tree, so an
  // owner can free it when a report ends the run midway.
  void run(syntax_node*& root) {
    struct frame {
      syntax_node** slot;
      bool expanded;
    };
    std::vector<frame> stack{{&root, false}};
    std::vector<syntax_node**> slots;
    while (!stack.empty()) {
      frame& f = stack.back();
      syntax_node* n = *f.slot;
      if (!n) {
        stack.pop_back();
        continue;
      }
      if (!f.expanded) {
        if (substitute && n->kind == NK_STATE) {
          if (budget <= 0) msg_error(0, 450, n);
          if (syntax_node* value = value_of(n)) {
            --budget;
            value->next = n->next;
            n->next = nullptr;
            node_dispose(n);
            *f.slot = value;
            continue;  // the value is walked in its turn
          }
        }
        f.expanded = true;
        slots.clear();
        child_slots(n, slots);
        for (auto i = slots.rbegin(); i != slots.rend(); ++i) stack.push_back({*i, false});
        continue;
      }
      syntax_node** slot = f.slot;
      stack.pop_back();
      // Folding frees the node it replaces, so the list after it is held
      // apart meanwhile (and given back if a report ends the run).
      syntax_node* next = n->next;
      n->next = nullptr;
      syntax_node* r = n;
      try {
        r = fold(n);
      } catch (...) {
        n->next = next;
        throw;
      }
      r->next = next;
      *slot = r;
    }
  }

  syntax_node* fold(syntax_node* n) {
    switch (n->kind) {
      case TK_ARROW:
        if (n->op.left) return n;
        return take_operand(n, n->op.right);
      case NK_QUALIFIED:
      case NK_CONVERSION: {
        syntax_node* operand = n->op.right;
        if (!operand || operand->next || !is_simple_constant(operand)) return n;
        if (n->op.left && n->op.left->kind == SK_TYPE) operand->constant.type = n->op.left->type_mark.type;
        return take_operand(n, operand);
      }
      case NK_PLUS:
        if (is_simple_constant(n->unary.operand)) return take_operand(n, n->unary.operand);
        return n;
      case NK_ATTRIBUTE: return substitute ? fold_attribute(n) : n;
      default: break;
    }
    if (!is_foldable_operator(n->kind)) return n;
    if (n->kind == NK_ARRAY_INDEX) {
      if (!is_simple_constant(n->index.prefix) || !is_simple_constant(n->index.left) ||
          (n->index.right && !is_simple_constant(n->index.right)))
        return n;
      return Constant_prop(n, n->index.prefix, n->index.left, n->index.right);
    }
    if (is_unary(n->kind)) {
      if (!is_simple_constant(n->unary.operand)) return n;
      return Constant_prop(n, n->unary.operand, nullptr, nullptr);
    }
    if (!is_simple_constant(n->op.left) || !is_simple_constant(n->op.right)) return n;
    return Constant_prop(n, n->op.left, n->op.right, nullptr);
  }

  static bool is_unary(vhdl_kind k) {
    return k == NK_NOT || k == NK_ABS || k == NK_MINUS || k == NK_PLUS || k == NK_ANDR || k == NK_ORR;
  }

  // Keeps one operand of a node and frees the rest.
  static syntax_node* take_operand(syntax_node* n, syntax_node* operand) {
    for (syntax_node** slot : {&n->op.left, &n->op.right, &n->unary.operand})
      if (*slot == operand) *slot = nullptr;
    node_dispose(n);
    return operand;
  }

  // ---- Predefined attributes of types with evaluated bounds ----

  static vhdl_symbol* subject_type(const syntax_node* prefix) {
    if (!prefix) return nullptr;
    if (prefix->kind == SK_TYPE) return prefix->type_mark.type;
    if (prefix->kind != NK_STATE || !prefix->name.symbol) return nullptr;
    vhdl_symbol* s = prefix->name.symbol;
    if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) return s;
    return is_object_kind(s->kind) || s->kind == SK_RECORD_ELEMENT ? s->object.type : nullptr;
  }

  syntax_node* fold_attribute(syntax_node* n) {
    const syntax_node* designator = n->attribute.attribute;
    if (!designator || designator->kind != NK_STATE || !designator->name.symbol) return n;
    vhdl_kind code = designator->name.symbol->kind;
    const char* name = designator->name.symbol->name;
    vhdl_symbol* a = subject_type(n->attribute.prefix);
    if (!a || (a->kind != SK_TYPE && a->kind != SK_SUBTYPE)) return n;
    const syntax_node* arg = n->attribute.argument;
    if (arg && !is_simple_constant(arg)) return n;
    int64_t e = arg ? arg->constant.value : 1;
    bool dimensional = code == ATTR_LEFT || code == ATTR_RIGHT || code == ATTR_LOW || code == ATTR_HIGH ||
                       code == ATTR_LENGTH || code == ATTR_RANGE || code == ATTR_REVERSE_RANGE ||
                       code == ATTR_ASCENDING;
    if (type_is_array(a) && dimensional) {
      for (int64_t d = 1; d < e; ++d) {
        a = a->array.element;
        if (!type_is_array(a)) msg_internal_error("Param value too large", n);
      }
      if (e < 1) msg_internal_error("Param value too large", n);
      a = a->array.index;
    }
    if (!type_is_scalar(a) || a->scalar.range_expr) return n;
    bool to = type_direction(a) != KW_DOWNTO;
    int64_t left = a->scalar.left, right = a->scalar.right;
    vhdl_symbol* base = a->scalar.base ? a->scalar.base : a;
    int32_t h = 31;
    syntax_node* value = nullptr;
    switch (code) {
      case ATTR_LEFT: value = typed_constant(int32_t(left), a, n); break;
      case ATTR_RIGHT: value = typed_constant(int32_t(right), a, n); break;
      case ATTR_LOW: value = typed_constant(int32_t(std::min(left, right)), a, n); break;
      case ATTR_HIGH: value = typed_constant(int32_t(std::max(left, right)), a, n); break;
      case ATTR_POS: value = int_constant(int32_t(e), n); break;
      case ATTR_VAL: value = typed_constant(int32_t(e), base, n); break;
      case ATTR_SUCC: value = typed_constant(limited(double(e + 1), name, n, h), base, n); break;
      case ATTR_PRED: value = typed_constant(limited(double(e - 1), name, n, h), base, n); break;
      case ATTR_LEFTOF: value = typed_constant(limited(double(to ? e - 1 : e + 1), name, n, h), base, n); break;
      case ATTR_RIGHTOF: value = typed_constant(limited(double(to ? e + 1 : e - 1), name, n, h), base, n); break;
      case ATTR_LENGTH: {
        int64_t count = std::max<int64_t>(to ? right - left + 1 : left - right + 1, 0);
        value = int_constant(limited(double(count), name, n, h), n);
        break;
      }
      case ATTR_ASCENDING:
        value = typed_constant(to ? 1 : 0, state().boolean_type, n);
        value->constant.high_bit = 0;
        break;
      case ATTR_RANGE:
      case ATTR_REVERSE_RANGE: {
        bool reverse = code == ATTR_REVERSE_RANGE;
        value = node_new_at(NK_RANGE, n);
        value->range.left = typed_constant(int32_t(reverse ? right : left), a, n);
        value->range.right = typed_constant(int32_t(reverse ? left : right), a, n);
        value->range.direction = (to != reverse) ? KW_TO : KW_DOWNTO;
        value->range.type = a;
        break;
      }
      default: return n;
    }
    node_dispose(n);
    return value;
  }
};

bool is_range_of_constants(const syntax_node* n) {
  return n->kind == NK_RANGE && n->range.left && n->range.right && n->range.left->kind == NK_CONSTANT &&
         n->range.right->kind == NK_CONSTANT;
}

// Literal-limit codes left on literals are reported once, here or by the
// type check, whichever meets them first.
void report_literal_limits(syntax_node* tree) {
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

bool is_simple_constant(const syntax_node* n) {
  return n && n->kind == NK_CONSTANT && !n->bits && n->constant.special == 0;
}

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

int32_t bit_mask(int32_t h) {
  if (h < 0) return 0;  // no bits (an untyped constant is taken as 32 bits before this)
  return h > 30 ? -1 : int32_t((uint32_t(1) << (h + 1)) - 1);
}

double int_power(int32_t base, int32_t exponent) { return std::trunc(std::pow(double(base), double(exponent)) + 0.01); }

namespace {

// The operands leave the node; what the node still owns goes with it.
syntax_node* consume(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low) {
  for (syntax_node** slot : {&node->op.left, &node->op.right, &node->unary.operand, &node->index.prefix,
                             &node->index.left, &node->index.right})
    if (*slot == left || *slot == right || *slot == low) *slot = nullptr;
  node_release(right);
  node_release(low);
  node_dispose(node);
  left->constant.w8.value = 0;
  return left;
}

}  // namespace

syntax_node* Constant_prop(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low) {
  // Reports come first: one may end the run while the node still owns its
  // operands.
  vhdl_kind k = node->kind;
  const char* op = token_name(k);
  int64_t a = left->constant.value;
  int64_t b = right ? right->constant.value : 0;
  int32_t hl = left->constant.high_bit < 0 ? 31 : left->constant.high_bit;
  int32_t hr = right ? (right->constant.high_bit < 0 ? 31 : right->constant.high_bit) : 0;
  int32_t h = hl;
  vhdl_symbol* type = result_type(left, right);
  int32_t v = 0;
  switch (k) {
    case TK_POWER:
      h = std::min(hl * hr, 31);
      v = limited(int_power(int32_t(a), int32_t(b)), op, node, h);
      break;
    case TK_STAR:
    case TK_PLUS:
    case TK_MINUS: {
      double r = k == TK_STAR ? double(a) * double(b) : k == TK_PLUS ? double(a) + double(b) : double(a) - double(b);
      h = std::min(k == TK_STAR ? hl + hr + 1 : std::max(hl, hr) + 1, 31);
      v = limited(r, op, node, h);
      break;
    }
    case TK_SLASH:
    case NK_MOD:
    case NK_REM:
      if (b == 0) divide_by_zero(node);
      v = limited(double(k == TK_SLASH ? a / b : k == NK_REM ? a % b : floor_mod(a, b)), op, node, h);
      break;
    case NK_ABS: v = limited(double(a < 0 ? -a : a), op, node, h); break;
    case NK_MINUS: v = limited(double(-a), op, node, h); break;
    case NK_PLUS: v = int32_t(a); break;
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
      return consume(node, left, right, low);
    default:
      if (!is_relational(k)) msg_internal_error("Constant_prop", node);
      v = compare(k, int32_t(a), int32_t(b));
      h = 0;
      type = state().boolean_type;
  }
  left->constant.value = v;
  left->constant.high_bit = h;
  left->constant.type = type;
  return consume(node, left, right, low);
}

syntax_node* eval(syntax_node* list) {
  walker w{false};
  w.run(list);
  return list;
}

syntax_node* main_eval(syntax_node* tree, int32_t mode) {
  if (!tree) return nullptr;
  report_literal_limits(tree);
  syntax_node* work = mode == EVAL_IN_PLACE ? tree : node_dup(tree);
  // Inline expansion, the statement pass and the operator packages join
  // here with elaboration; names of static objects are replaced and
  // attributes folded by the walk itself.
  walker w{true};
  if (mode == EVAL_IN_PLACE) {
    w.run(work);
    return work;
  }
  try {
    w.run(work);
  } catch (...) {
    node_release(work);  // the copy is ours
    throw;
  }
  return work;
}

syntax_node* eval_static_value(syntax_node* expression, bool) { return main_eval(expression, 0); }

syntax_node* eval_static(syntax_node* expression, int32_t mode) {
  syntax_node* value = main_eval(expression, mode);
  if (!value) return nullptr;
  bool good = value->kind == NK_CONSTANT || value->kind == NK_TRISTATE || is_range_of_constants(value);
  if (!good) {
    source_position at = *expression;  // in place, the expression is the value
    node_dispose(value);
    msg_internal_error("expected constant from eval static", &at);
  }
  return value;
}

syntax_node* expand_eval_static(syntax_node* expression, int32_t mode) {
  if (!expression) return nullptr;
  return eval_static(expression, mode);
}
