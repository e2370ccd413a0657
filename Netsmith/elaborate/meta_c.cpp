#include "elaborate/meta_c.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "elaborate/Eval_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

// Names replaced by values in one walk; a constant defined through itself
// would otherwise never end.
constexpr int32_t kSubstitutionBudget = 1 << 18;

struct pending_exit {
  bool set;
  vhdl_symbol* label;
  source_position at;
};

struct meta_state {
  // Dynamic depth at which each object got its current value; the values
  // themselves live in the front end's state, so they go with its nodes.
  std::unordered_map<const vhdl_symbol*, int32_t> levels;
  // Objects given a value under a dynamic condition, forgotten when the
  // walk leaves that depth.
  std::vector<const vhdl_symbol*> raised;
  int32_t level;
  pending_exit pending;
  int32_t label_counter;
  scope_table* model_scope;
  bool sequential;
  // Labels of the loops being unrolled, innermost last.
  std::vector<vhdl_symbol*> loops;
  // Declarations of the packages' constants (in the packages' trees),
  // evaluated when first read, and those being evaluated.
  std::unordered_map<const vhdl_symbol*, const syntax_node*> package_constants;
  std::unordered_set<const vhdl_symbol*> evaluating;
  // Variables whose value a dynamic assignment made unknown (or that were
  // forgotten) since their declaration: a part assigned later is no part of
  // the initial value.
  std::unordered_set<const vhdl_symbol*> unknown;
};

// Made on first use and freed by meta_reset, which the front end's release
// calls also when the library unloads.
meta_state* g_meta = nullptr;

meta_state& st() {
  if (!g_meta) g_meta = new meta_state{};
  return *g_meta;
}

scope_table* model_scope() {
  meta_state& s = st();
  if (s.model_scope) return s.model_scope;
  vhdl_front_state& f = vhdl_state();
  if (!f.elaboration_names) f.elaboration_names = symtab_new_registered();
  return f.elaboration_names;
}

// ---- Small helpers ----------------------------------------------------------------

syntax_node* take(syntax_node*& slot) {
  syntax_node* v = slot;
  slot = nullptr;
  return v;
}

bool is_name_of(const syntax_node* n, vhdl_kind kind) {
  return n && n->kind == NK_STATE && n->name.symbol && n->name.symbol->kind == kind;
}

// Every node of a list with what hangs below it, through the schema.
template <class F>
void for_each_node(syntax_node* list, F f) {
  std::vector<syntax_node*> stack{list};
  while (!stack.empty()) {
    syntax_node* n = stack.back();
    stack.pop_back();
    for (; n; n = n->next) {
      if (!f(n)) continue;
      if (n->bits) stack.push_back(n->bits);
      const node_layout* layout = node_layout_of(n->kind);
      if (!layout) continue;
      for (int w = 0; w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child && n->raw[w])
          stack.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
    }
  }
}

// A value whose every leaf is a constant: it can be evaluated now.
bool constant_leaves(const syntax_node* expression) {
  return !node_any(expression, [](const syntax_node* n) {
    switch (n->kind) {
      case NK_STATE: {
        const vhdl_symbol* s = n->name.symbol;
        return !s || s->kind != SK_ENUM_LITERAL;
      }
      case NK_FCALL: case NK_ATTRIBUTE: case NK_SELECTED_NAME: case NK_UNDEFINED: case NK_TRISTATE: case NK_OPEN:
      case NK_1081: case NK_COMBINATIONAL:
        return true;
      default: return false;
    }
  });
}

// The value of a copy of an expression once its leaves are constants, or
// nil when it is not static. Owned by the caller.
syntax_node* static_value(const syntax_node* expression);

bool plain_bits_only(const syntax_node* value) {
  for (const syntax_node* e = value; e; e = e->bits)
    if (e->kind != NK_CONSTANT) return false;
  return value != nullptr;
}

// String literals (character aggregates) of a value as chains of their
// characters' 8-bit words, each at its index (the leftmost lowest, as an
// aggregate evaluates), so that the value is plain bits.
bool character_literal(const syntax_node* n) {
  if (n->kind != NK_AGGREGATE || !n->unary.operand) return false;
  int64_t position = 0;
  for (const syntax_node* a = n->unary.operand; a; a = a->next) {
    const syntax_node* c = a->kind == TK_ARROW ? a->op.right : a;
    const syntax_node* choice = a->kind == TK_ARROW ? a->op.left : nullptr;
    if (!c || c->kind != NK_CONSTANT || c->bits || c->constant.high_bit != 7) return false;
    // Indexes rising from the left, as a literal numbers its characters.
    if (!choice || choice->kind != NK_CONSTANT || choice->next ||
        (a != n->unary.operand && choice->constant.value != position + 1))
      return false;
    position = choice->constant.value;
  }
  return true;
}

}  // namespace

void meta_character_bits(syntax_node*& slot) {
  // An explicit stack: operator chains may be deeper than the call stack.
  std::vector<syntax_node**> pending{&slot};
  while (!pending.empty()) {
    syntax_node** link = pending.back();
    pending.pop_back();
    syntax_node* n = *link;
    if (!n) continue;
    if (character_literal(n)) {
      syntax_node* chain = nullptr;
      syntax_node** tail = &chain;
      for (const syntax_node* a = n->unary.operand; a; a = a->next) {
        *tail = node_dup_one(a->kind == TK_ARROW ? a->op.right : a);
        tail = &(*tail)->bits;
      }
      chain->next = n->next;
      n->next = nullptr;
      node_release(n);
      *link = chain;
      pending.push_back(&chain->next);
      continue;
    }
    pending.push_back(&n->next);
    pending.push_back(&n->bits);
    if (const node_layout* layout = node_layout_of(n->kind))
      for (int w = 0; w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child) pending.push_back(reinterpret_cast<syntax_node**>(&n->raw[w]));
  }
}

namespace {

// Constants and tristate codes: the value of a table such as std_logic's
// map to 'X', '0', '1' and 'Z'.
bool code_bits_only(const syntax_node* value) {
  for (const syntax_node* e = value; e; e = e->bits)
    if (e->kind != NK_CONSTANT && e->kind != NK_TRISTATE) return false;
  return value != nullptr;
}

}  // namespace

syntax_node* meta_joined_elements(syntax_node* list) {
  if (!list || !list->next) return list;
  std::vector<syntax_node*> elements;
  while (list) {
    syntax_node* e = list;
    list = e->next;
    e->next = nullptr;
    elements.push_back(e);
  }
  syntax_node* chain = nullptr;
  syntax_node** tail = &chain;
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    *tail = *e;
    while (*tail) tail = &(*tail)->bits;
  }
  return bitpack(chain);
}

namespace {

// ---- Current values ----------------------------------------------------------------

struct value_entry {
  const syntax_node* value;
  int32_t level;
};

// The object's current value (nil when it has none) and the depth it was
// given at.
value_entry entry_of(const vhdl_symbol* s) {
  hash_table* values = vhdl_state().current_values;
  syntax_node* value = nullptr;
  if (!values || !hash_table_lookup(values, s, &value)) return {nullptr, 0};
  auto level = st().levels.find(s);
  return {value, level == st().levels.end() ? 0 : level->second};
}

void forget(const vhdl_symbol* s) {
  st().unknown.insert(s);
  hash_table* values = vhdl_state().current_values;
  if (!values) return;
  void* key = const_cast<vhdl_symbol*>(s);
  void* word = nullptr;
  if (!hash_table_delete(values, &key, &word)) return;
  node_release(static_cast<syntax_node*>(word));
  st().levels.erase(s);
}

void set_value(vhdl_symbol* s, syntax_node* value, int32_t level) {
  vhdl_front_state& f = vhdl_state();
  if (!f.current_values) f.current_values = hash_table_create(compare_pointer_keys, hash_pointer_key);
  forget(s);
  hash_table_insert(f.current_values, s, value);
  st().levels[s] = level;
  st().unknown.erase(s);
  if (level > 0) st().raised.push_back(s);
}

// Leaving a dynamic depth: values given there no longer hold.
void lower_level() {
  meta_state& m = st();
  --m.level;
  std::vector<const vhdl_symbol*> keep;
  for (const vhdl_symbol* s : m.raised) {
    value_entry e = entry_of(s);
    if (e.value && e.level > m.level) forget(s);
    else if (e.value && e.level > 0 && std::find(keep.begin(), keep.end(), s) == keep.end()) keep.push_back(s);
  }
  m.raised.swap(keep);
}

struct raised_level {
  raised_level() { ++st().level; }
  ~raised_level() { lower_level(); }
};

// ---- Expressions ---------------------------------------------------------------------

bool is_ordering(vhdl_kind k) { return k == TK_LT || k == TK_LE || k == TK_GT || k == TK_GE; }
bool is_shift_kind(vhdl_kind k) { return k >= KW_SLL && k <= KW_ROR; }

bool holds_metalogic(const syntax_node* v) {
  return node_any(v, [](const syntax_node* n) { return is_metalogic_constant(n); });
}

// The type whose literal list holds an enumeration type's literals.
const vhdl_symbol* literal_owner(const vhdl_symbol* type) {
  const vhdl_symbol* owner = type;
  for (int i = 0; owner && i < 64 && !(owner->kind == SK_TYPE && owner->scalar.literals); ++i)
    owner = owner->scalar.base == owner ? nullptr : owner->scalar.base;
  return owner;
}

syntax_node* literal_position(const vhdl_symbol* literal, const syntax_node* at) {
  vhdl_symbol* type = literal->object.type;
  const vhdl_symbol* owner = literal_owner(type);
  int32_t position = 0, p = 0;
  for (type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next, ++p)
    if (c->symbol == literal) position = p;
  return typed_constant(position, type, at);
}

const char* object_word(const vhdl_symbol* s) {
  if (s->object.mode_flavour == 2017) return "Result of Function";
  return token_name(s->kind);
}

const char* object_name(const vhdl_symbol* s) {
  if (s->object.mode_flavour == 2017 && s->name && s->name[0]) return s->name + 1;
  return s->name;
}

// Set while an assignment's value (or a composite constant's) is walked:
// there a literal whose code is no plain bit (std_logic's 'Z', '-', 'X')
// reads as that code, so a tristate or a don't care reaches the process
// text. Elsewhere (ranges, exit conditions, scalar declarations) literals
// keep their positions, which the static evaluation of ranges needs.
bool g_value_codes = false;
bool g_trial_values = false;  // a meta_trial_values lives

bool is_special_code(const syntax_node* code) {
  return code->kind == NK_TRISTATE || (code->kind == NK_CONSTANT && !code->bits && code->constant.special);
}

// A user's encoding (enum_encoding of plain bits, one-hot): the objects of
// the type hold codes, so its literals must read as codes where they meet
// those objects.
bool plain_encoding(const vhdl_symbol* type) {
  const enum_encoding* e = enum_encoding_of(type_root(const_cast<vhdl_symbol*>(type)));
  if (!e) return false;
  for (; e; e = e->next)
    if (!e->value || is_special_code(e->value)) return false;
  return true;
}

syntax_node* literal_value(const vhdl_symbol* literal, const syntax_node* at) {
  syntax_node* position = literal_position(literal, at);
  vhdl_symbol* type = literal->object.type;
  if (!g_value_codes || !type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_enum(type))
    return position;
  syntax_node* code = width_get_enum_enc(type, node_dup(position));
  bool use = is_special_code(code) || plain_encoding(type);
  node_dispose(use ? position : code);
  return use ? code : position;
}

bool is_comparison(vhdl_kind k) { return k == TK_EQ || k == TK_NE || is_ordering(k); }

// The literal a scalar constant of an enumeration type holds (its value is
// the literal's position), or nil: compared, it reads as that literal.
const vhdl_symbol* held_literal(const vhdl_symbol* s) {
  if (!s || (s->kind != SK_CONSTANT && s->kind != SK_CONSTANT_PARAMETER && s->kind != SK_GENERIC &&
             s->kind != SK_LOOP_PARAMETER && s->kind != SK_GENERATE_PARAMETER))
    return nullptr;
  const vhdl_symbol* type = s->object.type;
  if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_enum(type)) return nullptr;
  const syntax_node* v = entry_of(s).value;
  if (!v && s->object.init && (s->kind == SK_CONSTANT || s->object.storage == SK_CONSTANT)) v = s->object.init;
  if (!is_simple_constant(v) || v->next || !v->constant.type ||
      type_root(v->constant.type) != type_root(const_cast<vhdl_symbol*>(type)))
    return nullptr;
  const vhdl_symbol* owner = literal_owner(type);
  int32_t p = 0;
  for (const type_list* c = owner ? owner->scalar.literals : nullptr; c; c = c->next, ++p)
    if (p == v->constant.value) return c->symbol;
  return nullptr;
}

const vhdl_symbol* operand_literal(const syntax_node* n) {
  while (n && n->kind == NK_QUALIFIED && !n->next) n = n->op.right;
  if (!n || n->kind != NK_STATE || n->next || !n->name.symbol) return nullptr;
  return n->name.symbol->kind == SK_ENUM_LITERAL ? n->name.symbol : held_literal(n->name.symbol);
}

// "=" or "/=" of two literals that are not metalogic compares the literals
// themselves: their codes may agree ('H' and '1'); an ordering compares
// their positions. Nil for any other node.
syntax_node* literal_comparison(const syntax_node* n) {
  vhdl_kind k = n->kind;
  if (k != TK_EQ && k != TK_NE && !is_ordering(k)) return nullptr;
  const vhdl_symbol* left = operand_literal(n->op.left);
  const vhdl_symbol* right = operand_literal(n->op.right);
  if (!left || !right || type_root(left->object.type) != type_root(right->object.type)) return nullptr;
  meta_value_codes codes;
  for (const vhdl_symbol* l : {left, right}) {
    syntax_node* code = literal_value(l, n);
    bool special = is_special_code(code);
    node_release(code);
    if (special) return nullptr;
  }
  bool holds = (left == right) == (k == TK_EQ);
  if (is_ordering(k)) {
    syntax_node* l = literal_position(left, n);
    syntax_node* r = literal_position(right, n);
    int64_t a = l->constant.value, b = r->constant.value;
    node_release(l);
    node_release(r);
    holds = k == TK_LT ? a < b : k == TK_LE ? a <= b : k == TK_GT ? a > b : a >= b;
  }
  syntax_node* c = boolean_constant(holds, n);
  c->constant.high_bit = 0;
  return c;
}

// The literals an equality reads take their codes there, so '-' or 'Z' meets
// the metalogic rule below and an encoded literal meets its object's code.
// An ordering compares positions: only a metalogic literal is marked, for
// its warning. Literals under a call or an index stay as they are.
void code_compared_literals(syntax_node* comparison) {
  bool equality = comparison->kind == TK_EQ || comparison->kind == TK_NE;
  meta_value_codes codes;
  std::vector<syntax_node**> work{&comparison->op.left, &comparison->op.right};
  while (!work.empty()) {
    syntax_node** slot = work.back();
    work.pop_back();
    syntax_node* n = *slot;
    if (!n) continue;
    if (n->kind == NK_STATE) {
      const vhdl_symbol* literal = n->name.symbol && n->name.symbol->kind == SK_ENUM_LITERAL
                                       ? n->name.symbol
                                       : held_literal(n->name.symbol);
      if (literal) {
        syntax_node* value = literal_value(literal, n);
        if (!equality && !is_metalogic_constant(value)) {
          node_dispose(value);
          value = literal_position(literal, n);
        }
        value->next = n->next;
        n->next = nullptr;
        node_dispose(n);
        *slot = value;
      }
      if (*slot && (*slot)->next) work.push_back(&(*slot)->next);
      continue;
    }
    if (n->next) work.push_back(&n->next);
    if (n->kind == NK_AGGREGATE) work.push_back(&n->unary.operand);
    if (n->kind == TK_ARROW) work.push_back(&n->op.right);
    if (n->kind == TK_AMPERSAND) work.push_back(&n->op.left), work.push_back(&n->op.right);
  }
}

// A package's constant gets its value the first time it is read: its
// declaration is sized and evaluated at the outermost depth, as the
// package's own elaboration would. Nil when it is no such constant.
const syntax_node* package_constant_value(const vhdl_symbol* s) {
  meta_state& m = st();
  auto found = m.package_constants.find(s);
  if (found == m.package_constants.end() || m.evaluating.count(s)) return nullptr;
  m.evaluating.insert(s);
  struct outermost {
    int32_t level = std::exchange(st().level, 0);
    ~outermost() {
      st().level = level;
    }
  } depth;
  syntax_node* copy = node_dup_one(found->second);
  try {
    width_symbol(copy, 0);
  } catch (...) {
    node_release(copy);
    m.evaluating.erase(s);
    throw;
  }
  node_release(copy);
  m.evaluating.erase(s);
  return s->object.init;
}

// An aggregate of static arrays for a constant of an array of arrays, as
// bits: each element's at its index (the lowest index lowest, as an
// aggregate of bits evaluates). Nil for any other value.
syntax_node* elements_as_bits(const vhdl_symbol* type, const syntax_node* value) {
  if (!value || value->kind != NK_AGGREGATE || value->next || !type ||
      (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_array(type) || !type->array.index)
    return nullptr;
  vhdl_symbol* element = type_element(const_cast<vhdl_symbol*>(type));
  bool scalar = element && (type_is_enum(element) || type_is_integer(element));
  if (!element || (!type_is_array(element) && !scalar)) return nullptr;
  const vhdl_symbol* index = type->array.index;
  int64_t low = type_low(index), high = type_high(index), width = width_type(element);
  if (width <= 0 || high < low || (high - low + 1) * width > 65536) return nullptr;
  std::vector<syntax_node*> bits(std::size_t((high - low + 1) * width), nullptr);
  std::vector<bool> placed(std::size_t(high - low + 1), false);
  bool ok = true;
  // An ascending element is held in index order, as its objects are.
  bool ascending = type_is_array(element) && type_is_ascending_array(element);
  vhdl_symbol* part = ascending ? type_element(element) : nullptr;
  auto place = [&](int64_t at, const syntax_node* e) {
    if (at < low || at > high) return false;
    syntax_node* v = nullptr;
    if (ascending) {
      syntax_node* r = node_new_at(NK_REVERSE, e);
      r->reverse.width_less_one = std::max(part ? width_type(part) : 1, 1) - 1;
      r->reverse.resolved = element;
      r->reverse.operand = node_dup_one(e);
      try {
        v = static_value(r);
      } catch (...) {
        node_release(r);
        throw;
      }
      node_release(r);
    } else {
      // Literals of an enumeration are held as their codes, as its objects are.
      std::optional<meta_value_codes> codes;
      if (scalar) codes.emplace();
      v = static_value(e);
    }
    if (!v || !plain_bits_only(v)) {
      node_release(v);
      return false;
    }
    // A number is as wide as its type's range, in two's complement if
    // that range has negative values.
    if (scalar && !v->bits && width <= 32 && v->constant.high_bit + 1 > width)
      v->constant.high_bit = int32_t(width) - 1;
    std::vector<syntax_node*> own;
    for (syntax_node* b = bitblast(v); b;) {
      syntax_node* rest = b->bits;
      b->bits = nullptr;
      own.push_back(b);
      b = rest;
    }
    if (int64_t(own.size()) != width) {
      for (syntax_node* b : own) node_release(b);
      return false;
    }
    std::size_t k = std::size_t(at - low);
    for (std::size_t i = 0; i < own.size(); ++i) {
      node_release(bits[k * std::size_t(width) + i]);
      bits[k * std::size_t(width) + i] = own[i];
    }
    placed[k] = true;
    return true;
  };
  const syntax_node* others = nullptr;
  int64_t position = 0;
  bool up = type_direction(const_cast<vhdl_symbol*>(index)) != KW_DOWNTO;
  int64_t left = up ? low : high;
  for (const syntax_node* a = value->unary.operand; a && ok; a = a->next, ++position) {
    const syntax_node* e = a->kind == TK_ARROW ? a->op.right : a;
    const syntax_node* choices = a->kind == TK_ARROW ? a->op.left : nullptr;
    if (!choices) ok = place(up ? left + position : left - position, e);
    for (const syntax_node* c = choices; c && ok; c = c->next) {
      if (c->kind == NK_OTHERS) others = e;
      else ok = is_simple_constant(c) && place(c->constant.value, e);
    }
  }
  for (std::size_t k = 0; ok && k < placed.size(); ++k)
    if (!placed[k]) ok = others && place(low + int64_t(k), others);
  syntax_node* chain = nullptr;
  syntax_node** tail = &chain;
  for (syntax_node* b : bits) {
    if (!ok) {
      node_release(b);
      continue;
    }
    *tail = b;
    tail = &b->bits;
  }
  if (!ok) return nullptr;
  // Typed, the table still reads as an array where a signal indexes it.
  chain = bitpack(chain);
  if (chain && chain->kind == NK_CONSTANT && !chain->constant.type)
    chain->constant.type = const_cast<vhdl_symbol*>(type);
  return chain;
}

// The value that stands for a name, or nil when the name stays.
syntax_node* value_of(const syntax_node* n) {
  const vhdl_symbol* s = n->name.symbol;
  if (!s) return nullptr;
  // In a value assigned to an object, a constant of a user's encoding holds
  // its literal's code, as the objects of the type do.
  if (const vhdl_symbol* literal = g_value_codes ? held_literal(s) : nullptr;
      literal && plain_encoding(literal->object.type))
    return literal_value(literal, n);
  if (const syntax_node* v = entry_of(s).value) return node_dup(v);
  switch (s->kind) {
    case SK_CONSTANT:
    case SK_GENERIC:
      if (s->object.init && (s->kind == SK_CONSTANT || s->object.storage == SK_CONSTANT)) {
        if (syntax_node* bits = elements_as_bits(s->object.type, s->object.init)) return bits;
        syntax_node* v = node_dup(s->object.init);
        meta_character_bits(v);  // a string is indexed by its characters' bits
        return v;
      }
      if (const syntax_node* v = s->kind == SK_CONSTANT ? package_constant_value(s) : nullptr) return node_dup(v);
      // A trial evaluation leaves the name: its value may come later.
      if (!g_trial_values) msg_error_ss(0, 430, object_word(s), object_name(s), n);
      return nullptr;
    case SK_ENUM_LITERAL: return literal_value(s, n);
    case SK_PHYSICAL_UNIT:
      if (s->object.init) return node_dup(s->object.init);
      return typed_constant(1, s->object.type, n);
    default: return nullptr;
  }
}

// An object name takes its object's bits; a null range is an empty value.
syntax_node* name_with_range(syntax_node* n) {
  const vhdl_symbol* s = n->name.symbol;
  if (!s || !is_object_kind(s->kind) || (n->name.low_bit >= 0 && n->name.high_bit >= 0)) return n;
  if (s->name && std::string(s->name).rfind("$$COND", 0) == 0) return n;
  if (s->object.high_bit < s->object.low_bit) {
    syntax_node* empty = node_new_at(NK_EMPTY_VALUE, n);
    empty->empty_value.w7.symbol = s->object.type;
    empty->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    return empty;
  }
  n->name.low_bit = s->object.low_bit;
  n->name.high_bit = s->object.high_bit;
  return n;
}

bool foldable_attribute(const syntax_node* n) {
  const syntax_node* designator = n->attribute.attribute;
  if (!designator || designator->kind != NK_STATE || !designator->name.symbol) return false;
  vhdl_kind code = designator->name.symbol->kind;
  if (code < ATTR_BASE || code > ATTR_DRIVING) return false;
  const syntax_node* p = n->attribute.prefix;
  if (!p) return false;
  if (p->kind == SK_TYPE) return p->type_mark.type != nullptr;
  if (p->kind == NK_ATTRIBUTE) return foldable_attribute(p);
  if (p->kind != NK_STATE || !p->name.symbol) return false;
  const vhdl_symbol* s = p->name.symbol;
  return s->kind == SK_TYPE || s->kind == SK_SUBTYPE || ((is_object_kind(s->kind) || s->kind == SK_RECORD_ELEMENT) && s->object.type);
}

syntax_node* record_slice(syntax_node* n);

// The positions of the values of a one-bit type whose codes are 0 and 1
// (for std_ulogic '0' and '1'), or false for any other type.
bool bit_code_positions(const vhdl_symbol* type, int32_t positions[2]) {
  if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE)) return false;
  if (width_type(type) != 1) return false;
  int32_t low = type_low(type), high = type_high(type);
  positions[0] = positions[1] = -1;
  if (type_is_integer(type)) {
    positions[0] = 0, positions[1] = 1;
    return low == 0 && high == 1;
  }
  if (!type_is_enum(type)) return false;
  for (int32_t p = low; p <= high && p - low < 256; ++p) {
    syntax_node* code = width_get_enum_enc(type, typed_constant(p, const_cast<vhdl_symbol*>(type), nullptr));
    bool plain = code->kind == NK_CONSTANT && !code->bits && !code->constant.special;
    int32_t c = plain ? code->constant.value : -1;
    if ((c == 0 || c == 1) && positions[c] < 0) positions[c] = p;
    node_dispose(code);
  }
  return positions[0] >= 0 && positions[1] >= 0;
}

// A value of constants (some may be tristate or metalogic codes).
bool table_value(const syntax_node* value) {
  return !node_any(value, [](const syntax_node* n) {
    return n->kind != NK_CONSTANT && n->kind != NK_TRISTATE && n->kind != NK_REVERSE;
  });
}

// Bits a table lookup makes: constants, the index and the gates that pick
// them (a value of names alone is no table's).
bool looked_up_bits(const syntax_node* value) {
  bool picked = false;
  for (const syntax_node* e = value; e; e = e->bits) {
    vhdl_kind k = e->kind;
    if (k != NK_CONSTANT && k != NK_AND && k != NK_OR && k != NK_NOT && k != NK_STATE && k != NK_ARRAY_INDEX)
      return false;
    picked = picked || (k != NK_STATE && k != NK_ARRAY_INDEX);
  }
  return picked;
}

// A constant table indexed by a one-bit value that is not static: each
// bit of the element is the entry for code 1 where the index is 1 and the
// entry for code 0 where it is 0. Nil for any other indexed name.
syntax_node* table_lookup(const syntax_node* n) {
  const syntax_node* prefix = n->index.prefix;
  const syntax_node* index = n->index.left;
  // A row of a table of two dimensions read at a signal is already logic.
  bool row = !table_value(prefix) && looked_up_bits(prefix);
  if (n->index.right || !prefix || !index || index->next || !(row || table_value(prefix)) || !reads_objects(index))
    return nullptr;
  vhdl_symbol* type = type_symbol(index);
  int32_t positions[2];
  if (!bit_code_positions(type, positions)) return nullptr;
  std::vector<syntax_node*> entries[2];
  auto release_entries = [&entries] {
    for (auto& e : entries)
      for (syntax_node* b : e) node_release(b);
  };
  for (int c = 0; c < 2; ++c) {
    syntax_node* probe = node_dup_one(n);
    node_release(probe->index.left);
    probe->index.left = typed_constant(positions[c], type, index);
    syntax_node* value = eval(probe);
    if (!(plain_bits_only(value) || (row && looked_up_bits(value))) || value->next) {
      node_release(value);
      release_entries();
      return nullptr;
    }
    for (syntax_node* b = bitblast(value); b;) {
      syntax_node* rest = b->bits;
      b->bits = nullptr;
      entries[c].push_back(b);
      b = rest;
    }
  }
  if (entries[0].size() != entries[1].size() || entries[0].empty()) {
    release_entries();
    return nullptr;
  }
  auto node = [n](vhdl_kind k, syntax_node* left, syntax_node* right) {
    syntax_node* g = node_new_at(k, n);
    g->op.left = left;
    g->op.right = right;
    return g;
  };
  auto inverted = [n](syntax_node* x) {
    syntax_node* g = node_new_at(NK_NOT, n);
    g->unary.operand = x;
    return g;
  };
  syntax_node* result = nullptr;
  syntax_node** tail = &result;
  for (std::size_t j = 0; j < entries[0].size(); ++j) {
    syntax_node* zero = entries[0][j];
    syntax_node* one = entries[1][j];
    syntax_node* bit = nullptr;
    bool plain = zero->kind == NK_CONSTANT && one->kind == NK_CONSTANT && !zero->constant.special &&
                 !one->constant.special;
    int32_t b0 = zero->constant.value & 1, b1 = one->constant.value & 1;
    if (plain && b0 == b1) {
      bit = zero;
      node_release(one);
    } else if (plain) {
      bit = b1 ? node_dup_one(index) : inverted(node_dup_one(index));
      node_release(zero);
      node_release(one);
    } else {
      bit = node(NK_OR, node(NK_AND, node_dup_one(index), one),
                 node(NK_AND, inverted(node_dup_one(index)), zero));
    }
    *tail = bit;
    tail = &bit->bits;
  }
  return result;
}

// A static index 0 or 1 of a table over a one-bit type whose codes are
// not its positions (std_ulogic) is a bit's code, as the elements of a
// vector value are, not the position of 'U' or 'X': it becomes the
// position of '0' or '1'.
void index_by_code(syntax_node* n) {
  syntax_node*& index = n->index.left;
  if (n->index.right || !index || index->next || !table_value(n->index.prefix) || reads_objects(index)) return;
  vhdl_symbol* type = type_symbol(index);
  int32_t positions[2];
  if (!bit_code_positions(type, positions) || (positions[0] == 0 && positions[1] == 1)) return;
  // A constant of the index type itself is a literal's position ('U', 'X').
  if (index->kind == NK_CONSTANT && index->constant.type && type_root(index->constant.type) == type_root(type))
    return;
  syntax_node* code = eval(node_dup_one(index));
  bool bit = is_simple_constant(code) && (code->constant.value == 0 || code->constant.value == 1);
  int32_t value = bit ? code->constant.value : 0;
  node_release(code);
  if (!bit) return;
  node_release(index);
  index = typed_constant(positions[value], type, n);
}

// A table read at a static metalogic or don't-care index (one code stands
// for 'U', 'X' and 'W') is that unknown in every bit of the element; nil
// for any other indexed name.
syntax_node* unknown_entry(const syntax_node* n) {
  const syntax_node* index = n->index.left;
  if (n->index.right || !index || index->next || !table_value(n->index.prefix) || reads_objects(index)) return nullptr;
  syntax_node* code = eval(node_dup_one(index));
  int16_t special = is_metalogic_constant(code) && !code->bits ? code->constant.special : 0;
  node_release(code);
  int32_t width = special ? width_type(type_symbol(n)) : 0;
  if (width <= 0) return nullptr;
  syntax_node* bits = nullptr;
  for (int32_t i = 0; i < width; ++i) {
    syntax_node* bit = bit_constant(0, n);
    bit->constant.special = special;
    bit->bits = bits;
    bits = bit;
  }
  return bits;
}

// The node (operands done) after the rules of the pass.
syntax_node* finish_expression(syntax_node* n) {
  vhdl_kind k = n->kind;
  if (k == NK_ATTRIBUTE) return foldable_attribute(n) ? fold_attribute(n) : n;
  if (k == NK_SELECTED_NAME) return record_slice(n);
  // A row of a table of two dimensions at a static index is its constants,
  // so the reads below see a table.
  if (const syntax_node* p = n->index.prefix; k == NK_ARRAY_INDEX && p && p->kind == NK_ARRAY_INDEX && !p->next &&
                                               !p->index.right && table_value(p->index.prefix) && !reads_objects(p))
    n->index.prefix = eval(n->index.prefix);
  if (k == NK_ARRAY_INDEX) index_by_code(n);
  if (k == NK_ARRAY_INDEX)
    if (syntax_node* entry = unknown_entry(n); entry || (entry = table_lookup(n))) {
      entry->next = n->next;
      n->next = nullptr;
      node_dispose(n);
      return entry;
    }
  if ((k == NK_ARRAY_INDEX || k == NK_1045) && n->index.right && !is_simple_constant(n->index.right) &&
      (reads_objects(n->index.left) || reads_objects(n->index.right)))
    msg_warning(0, 509, n);
  if ((is_ordering(k) || is_shift_kind(k)) && (holds_metalogic(n->op.left) || holds_metalogic(n->op.right)))
    msg_warning_s(0, 532, is_ordering(k) ? "n ordering" : " shift or rotate", n);
  // A netlist carries no 'Z' a comparison could see: "=" with it is false.
  auto tristate = [](const syntax_node* v) { return v && v->kind == NK_TRISTATE; };
  if ((k == TK_EQ || k == TK_NE) && (holds_metalogic(n->op.left) || holds_metalogic(n->op.right) ||
                                     tristate(n->op.left) || tristate(n->op.right))) {
    syntax_node* c = boolean_constant(k == TK_NE ? 1 : 0, n);
    c->constant.high_bit = 0;
    c->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    return c;
  }
  if (k == NK_AND && n->op.left && n->op.left->kind == NK_CONSTANT && !n->op.left->bits &&
      n->op.left->constant.type == vhdl_state().boolean_type && n->op.left->constant.value == 0 &&
      n->op.left->constant.special == 0) {
    syntax_node* c = boolean_constant(0, n);
    c->constant.high_bit = 0;
    c->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    return c;
  }
  return n;
}

// The operand slots the pass walks in an expression.
void expression_slots(syntax_node* n, std::vector<syntax_node**>& out) {
  if (n->bits) out.push_back(&n->bits);
  switch (n->kind) {
    case NK_STATE: case NK_CONSTANT: case NK_OPEN: case NK_EMPTY_VALUE: case NK_TRISTATE: case NK_OTHERS:
    case SK_TYPE: case NK_UNAFFECTED: case NK_ALL:
      return;
    case NK_ATTRIBUTE: out.push_back(&n->attribute.argument); return;
    case NK_SELECTED_NAME: out.push_back(&n->op.left); return;
    case NK_RANGE: out.push_back(&n->range.left), out.push_back(&n->range.right); return;
    case NK_ARRAY_INDEX: case NK_1045:
      out.push_back(&n->index.prefix), out.push_back(&n->index.left), out.push_back(&n->index.right);
      return;
    case NK_REVERSE: out.push_back(&n->reverse.operand); return;
    case NK_FCALL: out.push_back(&n->call.arguments); return;
    case NK_AGGREGATE:
    case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: case NK_ANDR: case NK_ORR: case NK_COMBINATIONAL:
    case NK_INDEX:
      out.push_back(&n->unary.operand);
      return;
    default: break;
  }
  const node_layout* layout = node_layout_of(n->kind);
  if (layout && layout->words[0] == word_role::child) out.push_back(&n->op.left);
  if (layout && layout->words[1] == word_role::child) out.push_back(&n->op.right);
}

// An indexed name of an array whose range does not start at 0 keeps its
// lowest index: the name may give way to its value, which has none.
void count_from_low(syntax_node* n) {
  const syntax_node* prefix = n->index.prefix;
  if (n->index.index_record || !prefix) return;
  int64_t low = 0;
  bool range = prefix->kind == NK_ARRAY_INDEX && prefix->index.left && prefix->index.left->kind == NK_RANGE;
  if ((prefix->kind == NK_ARRAY_INDEX || prefix->kind == NK_1045) && (prefix->index.right || range)) {
    // A slice indexed again counts from the slice's lowest index.
    const syntax_node* l = range ? prefix->index.left->range.left : prefix->index.left;
    const syntax_node* r = range ? prefix->index.left->range.right : prefix->index.right;
    if (!l || !r || !is_simple_constant(l) || !is_simple_constant(r)) return;
    low = std::min(l->constant.value, r->constant.value);
  } else {
    if (prefix->kind != NK_STATE || !prefix->name.symbol || !is_object_kind(prefix->name.symbol->kind)) return;
    vhdl_symbol* t = prefix->name.symbol->object.type;
    if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE) || !type_is_array(t) || !t->array.index) return;
    low = type_low(t->array.index);
  }
  if (low == 0) return;
  n->index.index_record = node_new_at(NK_INDEX_RECORD, n);
  n->index.index_record->index_record.w5.value = int32_t(low);
}

// Rewrites an expression (in its slot) without recursion; lists through
// next (aggregate elements, arguments) are walked element by element.
void meta_expression(syntax_node*& root) {
  int32_t budget = kSubstitutionBudget;
  auto enter = [&budget](syntax_node** slot) {
    syntax_node* n = *slot;
    if (syntax_node* folded = literal_comparison(n)) {
      folded->next = n->next;
      n->next = nullptr;
      node_dispose(n);
      *slot = folded;
      return false;
    }
    if (is_comparison(n->kind)) code_compared_literals(n);
    if (n->kind == NK_ARRAY_INDEX || n->kind == NK_1045) count_from_low(n);
    if (n->kind != NK_STATE) return false;
    if (budget <= 0) msg_error(0, 450, n);
    syntax_node* value = value_of(n);
    if (!value) {
      *slot = name_with_range(n);
      return false;
    }
    --budget;
    value->next = n->next;
    n->next = nullptr;
    node_dispose(n);
    *slot = value;
    return true;  // the value is walked in its turn
  };
  auto slots = [](syntax_node* n, std::vector<syntax_node**>& out) {
    if (n->next) out.push_back(&n->next);
    expression_slots(n, out);
  };
  rewrite_bottom_up(root, slots, enter, finish_expression);
}

syntax_node* static_value(const syntax_node* expression) {
  if (!expression) return nullptr;
  syntax_node* copy = node_dup(expression);
  try {
    meta_expression(copy);
  } catch (...) {
    node_release(copy);
    throw;
  }
  if (!constant_leaves(copy)) {
    node_release(copy);
    return nullptr;
  }
  return eval(copy);
}

// A record element selected by name: the slice of the record's bits.
syntax_node* record_slice(syntax_node* n) {
  syntax_node* prefix = n->op.left;
  const syntax_node* suffix = n->op.right;
  vhdl_symbol* type = nullptr;
  if (prefix && prefix->kind == NK_STATE && prefix->name.symbol && is_object_kind(prefix->name.symbol->kind))
    type = prefix->name.symbol->object.type;
  else if (prefix && prefix->kind == NK_1045)
    type = prefix->index.result_type;
  if (!type || !type_is_record(type)) msg_error(0, 432, n);
  const vhdl_symbol* element = suffix && suffix->kind == NK_STATE ? suffix->name.symbol : nullptr;
  int32_t low = 0;
  bool found = false;
  for (vhdl_symbol* e : record_elements_in_order(type)) {
    if (e == element) {
      found = true;
      break;
    }
    low += width_type(e->object.type);
  }
  if (!found) msg_internal_error("Illegal record element", n);
  syntax_node* slice = node_new_at(NK_1045, n);
  slice->index.prefix = take(n->op.left);
  slice->index.left = int_constant(low, n);
  slice->index.right = int_constant(low + width_type(element->object.type) - 1, n);
  slice->index.direction.low = KW_TO;
  slice->index.result_type = element->object.type;
  node_dispose(n);
  return slice;
}

// ---- Statements ----------------------------------------------------------------------

syntax_node* meta_list(syntax_node* list);
syntax_node* meta_node(syntax_node* n);

bool pending_names(const vhdl_symbol* label) {
  const pending_exit& p = st().pending;
  return p.set && p.label == label;
}

vhdl_symbol* target_object(const syntax_node* target) {
  while (target && (target->kind == NK_ARRAY_INDEX || target->kind == NK_1045)) target = target->index.prefix;
  return target && target->kind == NK_STATE ? target->name.symbol : nullptr;
}

// The index bounds of a target are walked; the object's name stays.
void meta_target(syntax_node*& target) {
  syntax_node* t = target;
  if (!t) return;
  if (t->kind == NK_SELECTED_NAME) {
    meta_target(t->op.left);  // the record stays a name, whatever value it holds
    target = record_slice(t);
    return;
  }
  if (t->kind == NK_STATE) {
    target = name_with_range(t);
    return;
  }
  if (t->kind != NK_ARRAY_INDEX && t->kind != NK_1045) return meta_expression(target);
  meta_target(t->index.prefix);
  meta_expression(t->index.left);
  meta_expression(t->index.right);
  bool constant = is_simple_constant(t->index.left) && (!t->index.right || is_simple_constant(t->index.right));
  if (!constant && t->index.right) msg_warning(0, 509, t);
}

bool in_scalar_range(const vhdl_symbol* type, int32_t v) {
  if (!type || !type_is_scalar(type) || type->scalar.range_expr) return true;
  return v >= type_low(type) && v <= type_high(type);
}

// A constant or generic takes its assigned value; the statement goes.
syntax_node* assign_constant(syntax_node* n, vhdl_symbol* object) {
  syntax_node* value = static_value(n->assign.value);
  if (!value || !plain_bits_only(value)) {
    node_release(value);
    msg_error_ss(0, 434, object_word(object), object_name(object), n);
  }
  vhdl_symbol* type = object->object.type;
  if (type && type_is_scalar(type) && !value->bits && !in_scalar_range(type, value->constant.value)) {
    node_dispose(value);
    msg_error(0, object->kind == SK_GENERIC ? 435 : 436, n);
  }
  if (!value->bits && !value->constant.type) value->constant.type = type;
  set_value(object, value, 0);
  node_dispose(n);
  return nullptr;
}

void assign_variable(const syntax_node* n, vhdl_symbol* object) {
  meta_state& m = st();
  value_entry e = entry_of(object);
  syntax_node* value = static_value(n->assign.value);
  bool own_depth = !e.value || e.level == m.level;
  if (!value || !plain_bits_only(value) || !own_depth) {
    node_release(value);
    forget(object);
    m.unknown.insert(object);
    return;
  }
  const syntax_node* target = n->assign.target;
  if (target->kind == NK_STATE && target->name.low_bit == object->object.low_bit &&
      target->name.high_bit == object->object.high_bit) {
    set_value(object, value, m.level);
    return;
  }
  if (!e.value && !object->object.init) {
    node_dispose(value);
    return;  // a part of an unknown whole stays unknown
  }
  merge_value(target, value);
}

// The bits a value holds when that is known before eval, else -1.
int32_t known_width(const syntax_node* v) {
  if (!v || v->bits) return -1;
  if (v->kind == NK_CONSTANT) return v->constant.high_bit < 0 ? 32 : v->constant.high_bit + 1;
  if (v->kind == NK_STATE && v->name.low_bit >= 0) return v->name.high_bit - v->name.low_bit + 1;
  return -1;
}

// A whole numeric target wider than its value: the value is resized, with
// its sign when its type has negative values (eval pads with 0 bits).
void widen_numeric_value(syntax_node* n, const vhdl_symbol* object) {
  const syntax_node* target = n->assign.target;
  const vhdl_symbol* type = object->object.type;
  if (target->kind != NK_STATE || !type || !(type_is_integer(type) || type_is_physical(type))) return;
  int32_t target_width = target->name.high_bit - target->name.low_bit + 1;
  int32_t width = known_width(n->assign.value);
  const syntax_node* v = n->assign.value;
  const vhdl_symbol* value_type = v->kind == NK_STATE ? v->name.symbol->object.type : v->constant.type;
  if (width < 0 || width >= target_width || !value_type || !width_twos_comp(value_type)) return;
  syntax_node* resize = node_new_at(NK_SXT, n);
  resize->op.left = n->assign.value;
  resize->op.right = int_constant(target_width, n);
  n->assign.value = resize;
}

// The position a static value of an enumeration stands for: a code of a
// user's encoding is looked up (-1 when it is none).
int32_t position_of_value(const vhdl_symbol* type, const syntax_node* v) {
  if (!plain_encoding(type)) return v->constant.value;
  for (const enum_encoding* e = enum_encoding_of(type_root(const_cast<vhdl_symbol*>(type))); e; e = e->next)
    if (e->value->kind == NK_CONSTANT && !e->value->bits && e->value->constant.value == v->constant.value)
      return e->position;
  return -1;
}

syntax_node* meta_assignment(syntax_node* n) {
  // A string value is stored and written out as bits.
  meta_character_bits(n->assign.value);
  {
    meta_value_codes codes;
    meta_expression(n->assign.value);
  }
  meta_target(n->assign.target);
  vhdl_symbol* object = target_object(n->assign.target);
  if (!object) return n;
  if (object->kind == SK_CONSTANT || object->kind == SK_GENERIC) return assign_constant(n, object);
  widen_numeric_value(n, object);
  vhdl_symbol* type = object->object.type;
  const syntax_node* v = n->assign.value;
  if (type && type_is_enum(type) && n->assign.target->kind == NK_STATE && is_simple_constant(v) &&
      !in_scalar_range(type, position_of_value(type, v)))
    msg_warning(0, 271, n);
  if (object->kind == SK_VARIABLE || object->kind == SK_CONSTANT_PARAMETER) assign_variable(n, object);
  return n;
}

syntax_node* meta_declaration(syntax_node* n) {
  vhdl_symbol* s = n->declaration.symbol;
  // Anonymous index subtypes (">..." names) that inlining declares for
  // result types and locals are no user's type declarations.
  bool anonymous = s && s->name && s->name[0] == '>';
  if (s && (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) && st().sequential && !anonymous)
    msg_error_s(0, 437, "type", n);
  if (s) st().unknown.erase(s);
  syntax_node* init = n->declaration.init;
  bool written = init && init->kind == TK_ASSIGN && init->assign.value;
  if (s && s->kind == SK_VARIABLE && !s->object.init && s->object.type && !written) {
    // A variable declared without a value (an inlined call's local) holds
    // its type's default until assigned.
    syntax_node* left = width_var_init(s->object.type);
    syntax_node* value = nullptr;
    try {
      value = static_value(left);
    } catch (...) {
      node_release(left);
      throw;
    }
    node_release(left);
    // A local sized by its call's actuals keeps an unconstrained type,
    // whose default is one bit: its bits start as 0.
    int32_t width = s->object.high_bit - s->object.low_bit + 1;
    if (!value || !plain_bits_only(value) || chain_bits(value, nullptr, 0, nullptr, nullptr) < width) {
      node_release(value);
      value = nullptr;
      syntax_node** tail = &value;
      for (int32_t rest = width; rest > 0; rest -= 32) {
        *tail = node_new_at(NK_CONSTANT, n);
        (*tail)->constant.high_bit = std::min(rest, 32) - 1;
        tail = &(*tail)->bits;
      }
    }
    s->object.init = value;
  }
  if (!s || !init || init->kind != TK_ASSIGN) return n;
  {
    std::optional<meta_value_codes> codes;
    if (s->kind == SK_CONSTANT && s->object.type && !type_is_scalar(s->object.type)) codes.emplace();
    meta_expression(init->assign.value);
  }
  if (s->kind == SK_CONSTANT && !entry_of(s).value) {
    syntax_node* value = static_value(init->assign.value);
    if (value && value->next && s->object.type && type_is_array(s->object.type)) value = meta_joined_elements(value);
    if (value) {
      if (code_bits_only(value)) {
        if (!value->bits && value->kind == NK_CONSTANT && !value->constant.type) value->constant.type = s->object.type;
        set_value(s, value, st().level);
      } else {
        node_dispose(value);
      }
    }
  } else if (s->kind == SK_VARIABLE || s->kind == SK_CONSTANT_PARAMETER) {
    syntax_node* value = static_value(init->assign.value);
    bool known = s->kind == SK_VARIABLE ? plain_bits_only(value) : code_bits_only(value);
    if (value && known) set_value(s, value, st().level);
    else node_release(value);
  }
  return n;
}

// The characters of a string aggregate, leftmost first; a NUL is what an
// empty string literal evaluates to.
void append_aggregate_text(const syntax_node* aggregate, std::string& text);

void append_character(const syntax_node* e, std::string& text) {
  if (e && e->kind == TK_ARROW) e = e->op.right;
  if (!e) return;
  if (e->kind == NK_AGGREGATE) {
    append_aggregate_text(e, text);
  } else if (e->kind == NK_CONSTANT) {
    if (e->constant.value & 0xff) text += char(e->constant.value & 0xff);
  } else if (e->kind == NK_STATE && e->name.symbol && e->name.symbol->name) {
    const char* name = e->name.symbol->name;
    if (name[0] == '\'' && name[1] && name[2] == '\'') text += name[1];
  }
}

void append_aggregate_text(const syntax_node* aggregate, std::string& text) {
  for (const syntax_node* e = aggregate->unary.operand; e; e = e->next) append_character(e, text);
}

// The text of one evaluated string: a chain lowest bit first (its rightmost
// character lowest) whose links are bit constants or character aggregates.
std::string chain_text(const syntax_node* value) {
  std::vector<std::string> pieces;  // rightmost first
  std::string characters;           // of the current run of bits, rightmost first
  uint32_t pending = 0;
  int32_t have = 0;
  auto flush = [&] {
    if (have > 0 && pending) characters += char(pending);
    pending = 0;
    have = 0;
    pieces.emplace_back(characters.rbegin(), characters.rend());
    characters.clear();
  };
  for (const syntax_node* e = value; e; e = e->bits) {
    if (e->kind == NK_AGGREGATE) {
      flush();
      std::string text;
      append_aggregate_text(e, text);
      pieces.push_back(text);
    } else if (e->kind == NK_CONSTANT) {
      int32_t n = e->constant.high_bit < 0 ? 32 : e->constant.high_bit + 1;
      for (int32_t i = 0; i < n; ++i) {
        pending |= (i < 32 ? (uint32_t(e->constant.value) >> i) & 1 : 0) << have;
        if (++have < 8) continue;
        if (pending) characters += char(pending);
        pending = 0;
        have = 0;
      }
    }
  }
  flush();
  std::string text;
  for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) text += *p;
  return text;
}

// A list of elements is leftmost first.
std::string report_text(const syntax_node* value) {
  std::string text;
  for (const syntax_node* e = value; e; e = e->next) text += chain_text(e);
  return text;
}

void report_assertion(const syntax_node* n) {
  std::string text = "Assertion Violation";
  if (n->assertion.report) {
    syntax_node* report = static_value(n->assertion.report);
    if (report) {
      text = report_text(report);
      node_dispose(report);
    }
  }
  int32_t severity = 2;
  if (syntax_node* level = static_value(n->assertion.severity)) {
    if (level->kind == NK_CONSTANT) severity = level->constant.value;
    node_dispose(level);
  }
  const char* word = n->assertion.w9.value == 1 ? "REPORT" : "ASSERT";
  const char* format = severity == 0 ? "%s NOTE : %s" : severity == 1 ? "%s WARNING : %s"
                       : severity == 3 ? "%s FAILURE : %s" : "%s ERROR : %s";
  std::string line = format;
  line.replace(line.find("%s"), 2, word);
  line.replace(line.find("%s"), 2, text);
  msg_assert_report(line.c_str(), n, nullptr, severity);
}

syntax_node* meta_assertion(syntax_node* n) {
  if (st().level == 0) {
    syntax_node* condition = static_value(n->assertion.condition);
    bool failed = condition && condition->kind == NK_CONSTANT && !condition->bits &&
                  (condition->constant.value & 1) == 0 && condition->constant.special == 0;
    node_release(condition);
    if (failed) {
      try {
        report_assertion(n);
      } catch (...) {
        node_dispose(n);
        throw;
      }
    }
  }
  node_dispose(n);
  return nullptr;
}

// Exit and next: a static true condition ends the iteration, a static
// false one removes the statement, a dynamic one makes the rest dynamic.
syntax_node* meta_leave(syntax_node* n) {
  meta_state& m = st();
  meta_expression(n->leave.condition);
  bool always = !n->leave.condition;
  if (!always) {
    syntax_node* c = static_value(n->leave.condition);
    bool known = c && c->kind == NK_CONSTANT && !c->bits && c->constant.special == 0;
    int32_t bit = known ? c->constant.value & 1 : -1;
    node_release(c);
    if (bit == 0) {
      node_dispose(n);
      return nullptr;
    }
    always = bit == 1;
  }
  if (always) {
    m.pending = {true, n->leave.label.symbol, *n};
    node_dispose(n);
    return nullptr;
  }
  ++m.level;  // the rest runs only when the exit is not taken; lowered where the loop ends
  return n;
}

syntax_node* condition_of_bounds(const syntax_node* index, const syntax_node* left, const syntax_node* right,
                                 bool to, const syntax_node* at) {
  auto compare = [&](vhdl_kind k, const syntax_node* bound) {
    syntax_node* c = node_new_at(k, at);
    c->op.left = node_dup(index);
    c->op.right = node_dup(bound);
    return c;
  };
  syntax_node* low = left ? compare(to ? TK_GE : TK_LE, left) : nullptr;
  syntax_node* high = right ? compare(to ? TK_LE : TK_GE, right) : nullptr;
  if (!low || !high) return low ? low : high;
  syntax_node* both = node_new_at(NK_AND, at);
  both->op.left = low;
  both->op.right = high;
  return both;
}

// One bound of a range: its static value, or nil.
bool bound_value(const syntax_node* bound, int64_t& value) {
  syntax_node* v = static_value(bound);
  bool ok = v && is_simple_constant(v);
  if (ok) value = v->constant.value;
  node_release(v);
  return ok;
}

syntax_node* unroll_for(syntax_node* loop, vhdl_symbol* loop_label) {
  meta_state& m = st();
  const syntax_node* parameter = loop->loop.parameter;
  if (!is_name_of(parameter, SK_LOOP_PARAMETER) && !is_name_of(parameter, SK_GENERATE_PARAMETER))
    msg_internal_error("Illegal loop index", loop);
  vhdl_symbol* index = parameter->name.symbol;
  meta_expression(loop->loop.range);
  const syntax_node* range = loop->loop.range;
  if (!range || range->kind != NK_RANGE) msg_internal_error("Expected loop range", loop);
  bool to = range->range.direction != KW_DOWNTO;
  int64_t left = 0, right = 0;
  bool left_static = bound_value(range->range.left, left);
  bool right_static = bound_value(range->range.right, right);
  syntax_node* guard = nullptr;
  if (!left_static || !right_static) {
    // A dynamic bound: the index runs over its subtype, guarded.
    const vhdl_symbol* subtype = index->object.type;
    if (!subtype || !type_is_scalar(subtype) || subtype->scalar.range_expr) msg_error(0, 438, loop);
    if (!left_static) left = to ? type_low(subtype) : type_high(subtype);
    if (!right_static) right = to ? type_high(subtype) : type_low(subtype);
    syntax_node* index_name = node_new_at(NK_STATE, loop);
    index_name->name.symbol = index;
    index_name->name.low_bit = index_name->name.high_bit = -1;
    guard = condition_of_bounds(index_name, left_static ? nullptr : range->range.left,
                                right_static ? nullptr : range->range.right, to, loop);
    node_dispose(index_name);
  }
  int64_t count = to ? right - left + 1 : left - right + 1;
  if (count > META_MAX_ITERATIONS) {
    node_release(guard);
    msg_error_s(0, 439, loop_label && loop_label->name ? loop_label->name : "loop", loop);
  }
  syntax_node* result = nullptr;
  node_list_appender out(result);
  m.loops.push_back(loop_label);
  int32_t level = m.level;
  try {
    for (int64_t i = left; count > 0 && !m.pending.set; i += to ? 1 : -1, --count) {
      syntax_node* body = node_dup(loop->loop.body);
      if (guard) {
        syntax_node* branch = node_new_at(NK_IF, loop);
        branch->if_statement.w5 = node_dup(guard);
        branch->if_statement.w6 = body;
        body = branch;
      }
      syntax_node* iteration = make_empty_label(body);
      loop_remap(iteration->label.statement, int32_t(i));
      meta_label_next(iteration->label.statement, iteration->label.label, loop_label);
      syntax_node* value = typed_constant(int32_t(i), index->object.type, loop);
      set_value(index, value, 0);
      out.add(meta_node(iteration));
    }
  } catch (...) {
    m.loops.pop_back();
    forget(index);
    node_release(guard);
    node_release(result);
    throw;
  }
  m.loops.pop_back();
  forget(index);
  node_release(guard);
  while (m.level > level) lower_level();
  if (pending_names(loop_label)) m.pending.set = false;
  if (!result) result = make_empty_label(nullptr);
  return result;
}

// While and plain loops: the body again and again until an exit is pending.
syntax_node* unroll_while(syntax_node* loop, vhdl_symbol* loop_label) {
  meta_state& m = st();
  syntax_node* result = nullptr;
  node_list_appender out(result);
  m.loops.push_back(loop_label);
  int32_t level = m.level;
  try {
    for (int64_t i = 0; !m.pending.set; ++i) {
      if (i >= META_MAX_ITERATIONS)
        msg_error_s(0, 439, loop_label && loop_label->name ? loop_label->name : "loop", loop);
      syntax_node* body = node_dup(loop->loop.body);
      if (loop->kind == NK_WHILE_LOOP) {
        // while c loop ... is: exit when not c; ...
        syntax_node* stop = node_new_at(NK_LEAVE, loop);
        stop->leave.label.symbol = loop_label;
        stop->leave.condition = node_new_at(NK_NOT, loop);
        stop->leave.condition->unary.operand = node_dup(loop->loop.condition);
        stop->next = body;
        body = stop;
      }
      syntax_node* iteration = make_empty_label(body);
      loop_remap(iteration->label.statement, int32_t(i));
      meta_label_next(iteration->label.statement, iteration->label.label, loop_label);
      out.add(meta_node(iteration));
    }
  } catch (...) {
    m.loops.pop_back();
    node_release(result);
    throw;
  }
  m.loops.pop_back();
  while (m.level > level) lower_level();
  if (pending_names(loop_label)) m.pending.set = false;
  if (!result) {
    syntax_node* empty = node_new_at(NK_FOR_LOOP, loop);
    return empty;
  }
  return result;
}

syntax_node* meta_loop(syntax_node* loop, vhdl_symbol* label) {
  syntax_node* result = nullptr;
  try {
    result = loop->kind == NK_FOR_LOOP ? unroll_for(loop, label) : unroll_while(loop, label);
  } catch (...) {
    node_dispose(loop);
    throw;
  }
  node_dispose(loop);
  return result;
}

syntax_node* meta_label(syntax_node* n) {
  syntax_node* statement = n->label.statement;
  vhdl_symbol* label = n->label.label;
  if (statement && !statement->next &&
      (statement->kind == NK_FOR_LOOP || statement->kind == NK_WHILE_LOOP || statement->kind == NK_PLAIN_LOOP)) {
    syntax_node* loop = take(n->label.statement);
    n->label.statement = meta_loop(loop, label);
    return n;
  }
  meta_state& m = st();
  int32_t level = m.level;
  n->label.statement = meta_list(take(n->label.statement));
  while (m.level > level) lower_level();
  if (pending_names(label)) m.pending.set = false;
  return n;
}

syntax_node* meta_if(syntax_node* n) {
  meta_expression(n->if_statement.w5);
  syntax_node* c = static_value(n->if_statement.w5);
  bool known = c && c->kind == NK_CONSTANT && !c->bits && c->constant.special == 0;
  int32_t bit = known ? c->constant.value & 1 : -1;
  node_release(c);
  if (bit >= 0) {
    syntax_node* chosen = take(bit ? n->if_statement.w6 : n->if_statement.w7);
    node_dispose(n);
    return meta_list(chosen);
  }
  {
    raised_level dynamic;
    n->if_statement.w6 = meta_list(take(n->if_statement.w6));
  }
  {
    raised_level dynamic;
    n->if_statement.w7 = meta_list(take(n->if_statement.w7));
  }
  return n;
}

// One node (detached); the result is a list, or nil when it goes.
syntax_node* meta_node(syntax_node* n) {
  switch (n->kind) {
    case TK_ASSIGN: case NK_REGISTER_STATEMENT: return meta_assignment(n);
    case NK_RETURN: meta_expression(n->assign.value); return n;
    case NK_DECLARATION: return meta_declaration(n);
    case NK_ASSERTION: return meta_assertion(n);
    case NK_LEAVE: return meta_leave(n);
    case SK_LABEL: return meta_label(n);
    case NK_IF: return meta_if(n);
    case NK_FOR_LOOP: case NK_WHILE_LOOP: case NK_PLAIN_LOOP: return meta_loop(n, nullptr);
    case NK_WAIT:
      meta_expression(n->wait.sensitivity);
      meta_expression(n->wait.condition);
      return n;
    case NK_1081:
      // The bits read get their values; the formals' copies it assigns are
      // not static from here on.
      for (syntax_node* list : {n->w1081.w5, n->w1081.w6, n->w1081.w7, n->w1081.w9, n->w1081.w8})
        for (syntax_node* e = list; e; e = e->next) {
          if (e->assign.value) meta_expression(e->assign.value);
          if (e->assign.target && e->assign.target->kind == NK_STATE) forget(e->assign.target->name.symbol);
        }
      return n;
    default:
      if (is_design_kind(n->kind)) msg_internal_error("Unexpected node in meta\\n", n);
      meta_expression(n);
      return n;
  }
}

syntax_node* meta_list(syntax_node* list) {
  syntax_node* result = nullptr;
  node_list_appender out(result);
  try {
    while (list) {
      if (st().pending.set) {
        node_dispose(list);  // the iteration has ended
        list = nullptr;
        break;
      }
      syntax_node* n = list;
      list = n->next;
      n->next = nullptr;
      out.add(meta_node(n));
    }
  } catch (...) {
    node_release(list);
    node_release(result);
    throw;
  }
  return result;
}

}  // namespace

bool is_design_kind(vhdl_kind k) {
  switch (k) {
    case NK_PROCESS: case NK_BLOCK: case NK_INSTANCE: case NK_SPECIFICATION: case NK_ENTITY_ASPECT:
    case NK_BLOCK_MAP: case NK_INTERFACE: case NK_GUARD:
      return true;
    default: return false;
  }
}

syntax_node* meta(syntax_node* list) { return meta_list(list); }

void loop_remap(syntax_node* body, int32_t index) {
  std::vector<std::pair<vhdl_symbol*, vhdl_symbol*>> renamed;
  for_each_node(body, [&](syntax_node* n) {
    if (n->kind != NK_DECLARATION) return true;
    vhdl_symbol* old = n->declaration.symbol;
    if (!old || (old->kind != SK_VARIABLE && old->kind != SK_CONSTANT_PARAMETER) || old->object.storage == SK_CONSTANT)
      return true;
    std::string name = old->name ? old->name : "";
    std::size_t slash = name.rfind('/');
    std::string fresh = slash == std::string::npos
                            ? std::to_string(index) + "/" + name
                            : name.substr(0, slash) + "/" + std::to_string(index) + "/" + name.substr(slash + 1);
    vhdl_symbol* s = symtab_lookup(model_scope(), fresh.c_str(), true);
    s->kind = old->kind;
    s->object.type = old->object.type;
    s->object.low_bit = old->object.low_bit;
    s->object.high_bit = old->object.high_bit;
    s->object.mode_flavour = old->object.mode_flavour;
    s->object.storage = old->object.storage;
    node_release(s->object.init);
    s->object.init = node_dup(old->object.init);
    renamed.emplace_back(old, s);
    return true;
  });
  if (renamed.empty()) return;
  for_each_node(body, [&](syntax_node* n) {
    vhdl_symbol** slot = n->kind == NK_STATE ? &n->name.symbol : n->kind == NK_DECLARATION ? &n->declaration.symbol : nullptr;
    if (slot)
      for (auto& r : renamed)
        if (*slot == r.first) *slot = r.second;
    return true;
  });
}

void meta_label_next(syntax_node* body, vhdl_symbol* label, vhdl_symbol* loop_label) {
  const vhdl_symbol* own_next =
      loop_label && loop_label->label.scope ? symtab_lookup(loop_label->label.scope, "_next", false) : nullptr;
  // A next without a label belongs to the innermost loop: nested loops
  // keep theirs.
  std::vector<std::pair<syntax_node*, int>> stack{{body, 0}};
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    for (; n; n = n->next) {
      bool loop = n->kind == NK_FOR_LOOP || n->kind == NK_WHILE_LOOP || n->kind == NK_PLAIN_LOOP;
      if (n->kind == NK_LEAVE && n->leave.w7.value == 1) {
        vhdl_symbol* target = n->leave.label.symbol;
        bool unlabelled = target && target->name && std::string(target->name) == "_next" &&
                          (own_next ? target == own_next : depth == 0);
        if (target == loop_label || unlabelled) n->leave.label.symbol = label;
      }
      if (n->bits) stack.push_back({n->bits, depth});
      const node_layout* layout = node_layout_of(n->kind);
      if (!layout) continue;
      for (int w = 0; w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child && n->raw[w])
          stack.push_back({reinterpret_cast<syntax_node*>(n->raw[w]), depth + (loop ? 1 : 0)});
    }
  }
}

void merge_value(const syntax_node* target, syntax_node* value) {
  if (target->kind == NK_REVERSE) {
    node_release(value);
    msg_internal_error("merge rev", target);
  }
  vhdl_symbol* object = target_object(target);
  if (!object) {
    node_release(value);
    return;
  }
  value_entry e = entry_of(object);
  if (!e.value && st().unknown.count(object)) {
    node_release(value);
    return;
  }
  if (!e.value && !object->object.init) {
    set_value(object, value, st().level);
    return;
  }
  // Bits of the target relative to the object's low bit.
  int32_t lo = 0, hi = 0;
  if (target->kind == NK_STATE) {
    lo = target->name.low_bit - object->object.low_bit;
    hi = target->name.high_bit - object->object.low_bit;
  } else {
    const syntax_node* l = target->index.left;
    const syntax_node* r = target->index.right ? target->index.right : l;
    if (!is_simple_constant(l) || !is_simple_constant(r)) {
      node_release(value);
      forget(object);
      return;
    }
    vhdl_symbol* type = object->object.type;
    bool array = type && type_is_array(type) && type->array.index;
    int32_t low = array ? type_low(type->array.index) : 0;
    // Each element is as many bits as its type.
    vhdl_symbol* element = array ? type_element(type) : nullptr;
    int32_t width = element ? std::max(width_type(element), 1) : 1;
    lo = (std::min(l->constant.value, r->constant.value) - low) * width;
    hi = (std::max(l->constant.value, r->constant.value) - low) * width + width - 1;
  }
  syntax_node* whole = bitblast(node_dup(e.value ? e.value : object->object.init));
  syntax_node* bits = bitblast(value);
  std::vector<syntax_node*> old, fresh;
  for (syntax_node* b = whole; b;) {
    syntax_node* rest = b->bits;
    b->bits = nullptr;
    old.push_back(b);
    b = rest;
  }
  for (syntax_node* b = bits; b;) {
    syntax_node* rest = b->bits;
    b->bits = nullptr;
    fresh.push_back(b);
    b = rest;
  }
  auto give_up = [&](const char* text) {
    for (syntax_node* b : old) node_dispose(b);
    for (syntax_node* b : fresh) node_dispose(b);
    msg_internal_error(text, target);
  };
  if (lo < 0 || int32_t(fresh.size()) < hi - lo + 1) give_up("merge_value middle");
  if (hi >= int32_t(old.size())) give_up("merge_value tail");
  for (int32_t i = lo; i <= hi; ++i) {
    node_dispose(old[std::size_t(i)]);
    old[std::size_t(i)] = fresh[std::size_t(i - lo)];
    fresh[std::size_t(i - lo)] = nullptr;
  }
  for (syntax_node* b : fresh) node_release(b);
  syntax_node* head = nullptr;
  for (auto i = old.rbegin(); i != old.rend(); ++i) {
    (*i)->bits = head;
    head = *i;
  }
  set_value(object, eval(head), st().level);
}

syntax_node* make_empty_label(syntax_node* statements) {
  meta_state& m = st();
  std::string name = "_" + std::to_string(++m.label_counter);
  vhdl_symbol* label = symtab_lookup(model_scope(), name.c_str(), true);
  label->kind = SK_LABEL;
  syntax_node* n = node_new_at(SK_LABEL, statements);
  n->label.label = label;
  n->label.statement = statements;
  return n;
}

const source_position* meta_pending_exit() {
  const pending_exit& p = st().pending;
  return p.set ? &p.at : nullptr;
}

namespace {
struct saved_pass {
  pending_exit pending;
  bool sequential;
};
}  // namespace

meta_scope::meta_scope(bool sequential) : saved_(new saved_pass{st().pending, st().sequential}) {
  st().pending.set = false;
  st().sequential = sequential;
}

meta_scope::~meta_scope() {
  auto* saved = static_cast<saved_pass*>(saved_);
  st().pending = saved->pending;
  st().sequential = saved->sequential;
  delete saved;
}

int32_t& meta_current_level() { return st().level; }

void meta_set_value(vhdl_symbol* object, syntax_node* value) { set_value(object, value, 0); }

const syntax_node* meta_value(const vhdl_symbol* object) {
  return entry_of(object).value;
}

void meta_forget_value(const vhdl_symbol* object) { forget(object); }

void meta_set_model_scope(scope_table* scope) { st().model_scope = scope; }

bool meta_user_encoding(const vhdl_symbol* type) {
  return type && (type->kind == SK_TYPE || type->kind == SK_SUBTYPE) && type_is_enum(type) && plain_encoding(type);
}

void meta_code_to_position(const vhdl_symbol* type, syntax_node* value) {
  if (!meta_user_encoding(type) || !is_simple_constant(value) || value->next) return;
  int32_t p = position_of_value(type, value);
  if (p >= 0) value->constant.value = p;
}

meta_trial_values::meta_trial_values() : saved_(std::exchange(g_trial_values, true)) {}
meta_trial_values::~meta_trial_values() { g_trial_values = saved_; }

meta_value_codes::meta_value_codes() : saved_(std::exchange(g_value_codes, true)) {}
meta_value_codes::~meta_value_codes() { g_value_codes = saved_; }

const syntax_node* meta_package_constant(const vhdl_symbol* constant) {
  return constant->object.init ? constant->object.init : package_constant_value(constant);
}

void meta_add_package_constants(const syntax_node* declarations) {
  for (const syntax_node* d = declarations; d; d = d->next) {
    const vhdl_symbol* s = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    const syntax_node* init = s && s->kind == SK_CONSTANT ? d->declaration.init : nullptr;
    // A deferred constant's declaration holds no value; its completion does.
    if (init && init->kind == TK_ASSIGN && init->assign.value) st().package_constants[s] = d;
  }
}

void meta_reset() {
  delete g_meta;
  g_meta = nullptr;
}
