#include "vhdl/Width_c.h"

#include <algorithm>
#include <vector>

#include "elaborate/Eval_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// A default value is built element by element; beyond this many the type
// is refused rather than exhausting memory.
constexpr int64_t kMaxDefaultElements = int64_t(1) << 20;

bool is_type(const vhdl_symbol* t) { return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE); }

int32_t bits_of(int64_t m) {
  for (int32_t i = 1; i < 32; ++i)
    if (m < (int64_t(1) << i)) return i;
  return 32;
}

int32_t scalar_width(const vhdl_symbol* t) {
  if (t->scalar.type_class == TC_ENUMERATED && t->scalar.base && t->scalar.base != t) t = t->scalar.base;
  int64_t left = t->scalar.left, right = t->scalar.right;
  bool negative = left < 0 || right < 0;
  int64_t m = std::max(left < 0 ? -left - 1 : left, right < 0 ? -right - 1 : right);
  return negative ? std::min(bits_of(m) + 1, 32) : bits_of(m);
}

// Elements of an index range: d + 1, or d - 1 for a null range.
int64_t element_count(const vhdl_symbol* index) {
  int64_t d = type_direction(index) == KW_DOWNTO ? int64_t(index->scalar.left) - index->scalar.right
                                                 : int64_t(index->scalar.right) - index->scalar.left;
  return d >= 0 ? d + 1 : d - 1;
}

syntax_node* empty_value(vhdl_symbol* type) {
  syntax_node* n = node_new_at(NK_EMPTY_VALUE, nullptr);
  n->empty_value.w7.symbol = type;
  return n;
}

syntax_node* chain_bits(syntax_node* head, syntax_node* value) {
  if (!head) return value;
  syntax_node* last = head;
  while (last->bits) last = last->bits;
  last->bits = value;
  return head;
}

}  // namespace

int32_t width_type(const vhdl_symbol* type) {
  if (!is_type(type)) msg_internal_error("width_type of non type", nullptr);
  switch (type->scalar.type_class) {
    case TC_NONE: return 0;
    case TC_ENUMERATED: case TC_PHYSICAL: case TC_INTEGER: case TC_FLOATING: return scalar_width(type);
    case TC_ARRAY: {
      if (!type->array.index || !type->array.element) return 0;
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
            if (w > 0) *static_cast<int64_t*>(arg) += w;
            return 0;
          },
          &sum);
      return int32_t(std::min<int64_t>(sum, 2147483647));
    }
    default: msg_internal_error("Unknown in width_type", nullptr);
  }
}

syntax_node* typed_constant(int32_t value, vhdl_symbol* type, const syntax_node* position) {
  syntax_node* c = node_new_at(NK_CONSTANT, position);
  c->constant.value = value;
  c->constant.type = type;
  c->constant.high_bit = is_type(type) ? std::max(width_type(type), 1) - 1 : 0;
  return c;
}

syntax_node* width_var_init(vhdl_symbol* type) {
  if (!type) msg_internal_error("No type symbol in width_var_init", nullptr);
  if (type_is_scalar(type)) {
    syntax_node* attribute = node_new_at(NK_ATTRIBUTE, nullptr);
    attribute->attribute.prefix = node_new_at(SK_TYPE, nullptr);
    attribute->attribute.prefix->type_mark.type = type;
    attribute->attribute.attribute = node_new_at(NK_STATE, nullptr);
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
    int64_t count = element_count(index);
    if (count <= 0) return empty_value(type);
    if (count > kMaxDefaultElements) msg_internal_error("Array too large for a default value", nullptr);
    syntax_node* element = width_var_init(type->array.element);
    // The chain grows at a kept end, so a wide vector costs its width.
    syntax_node* value = nullptr;
    syntax_node* last = nullptr;
    auto append = [&](syntax_node* part) {
      if (last) last->bits = part;
      else value = part;
      for (last = part; last->bits;) last = last->bits;
    };
    for (int64_t i = 1; i < count; ++i) append(node_dup(element));
    append(element);
    return value;
  }
  if (type_is_record(type)) {
    std::vector<vhdl_symbol*> elements;
    symtab_foreach(
        type->record.elements,
        [](const char*, vhdl_symbol* e, void* arg) {
          static_cast<std::vector<vhdl_symbol*>*>(arg)->push_back(e);
          return 0;
        },
        &elements);
    std::sort(elements.begin(), elements.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    syntax_node* value = nullptr;
    for (vhdl_symbol* e : elements) value = chain_bits(value, width_var_init(e->object.type));
    return value ? value : empty_value(type);
  }
  return empty_value(type_root(type));
}

int32_t constant_int_value(syntax_node* constant) {
  if (constant && constant->kind == NK_CONSTANT && !constant->bits) return constant->constant.value;
  return eval_int(constant, 0);
}

int32_t eval_int(syntax_node* expr, int32_t mode) {
  if (expr && expr->kind == NK_CONSTANT && !expr->bits && expr->constant.flag.low == 0 &&
      expr->constant.w8.value == 0)
    return expr->constant.value;
  syntax_node* value = eval_static_value(expr, mode != 0);
  bool constant = value && value->kind == NK_CONSTANT && !value->bits;
  int32_t result = constant ? value->constant.value : 0;
  node_release(value);
  if (!constant) msg_error(0, 450, expr);
  return result;
}
