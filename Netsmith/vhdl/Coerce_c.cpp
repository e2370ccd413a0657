#include "vhdl/Coerce_c.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"

namespace {

vhdl_symbol* root(vhdl_symbol* t) { return type_root(t); }

bool is_unary(vhdl_kind k) { return is_unary_operator_kind(k); }

type_list*& candidates_of(syntax_node* node) { return is_unary(node->kind) ? node->unary.candidates : node->op.candidates; }

vhdl_symbol*& result_word(syntax_node* node) { return is_unary(node->kind) ? node->unary.w7.symbol : node->op.resolved; }

vhdl_symbol* follow_alias(vhdl_symbol* s) {
  for (int i = 0; s && s->kind == NK_ALIAS && i < 64; ++i) s = s->alias.denoted;
  return s;
}

vhdl_symbol* nth_formal_type(const vhdl_symbol* f, int index) {
  const syntax_node* d = next_formal(f->subprogram.parameters);
  for (int i = 0; i < index; ++i) d = next_formal(d->next);
  return d->declaration.symbol->object.type;
}

// One step of the coercion walk: coerce a node to a type, or (finish set)
// write the result of an operator whose operands are done.
struct coerce_step {
  syntax_node* node;
  vhdl_symbol* type;
  bool finish;
};

// The user function among the candidates that returns the type; nil when
// none. Two give message 248 (ambiguous set).
vhdl_symbol* user_function_for(syntax_node* node, vhdl_symbol* type, bool& ambiguous) {
  ambiguous = false;
  vhdl_symbol* found = nullptr;
  for (type_list* c = candidates_of(node); c; c = c->next) {
    vhdl_symbol* f = follow_alias(c->symbol);
    if (!f || f->kind != SK_SUBPROGRAM || !type_equivalent(f->subprogram.result_type, type)) continue;
    if (found && found != f) {
      msg_warning_s(0, 248, operator_name(node->kind), node);
      ambiguous = true;
      return nullptr;
    }
    found = f;
  }
  return found;
}

// The type each operand of a predefined "&" is coerced to.
vhdl_symbol* concat_operand_target(const syntax_node* operand, vhdl_symbol* type) {
  // A concatenation operand takes the whole type either way; asking for
  // its type first would walk a long chain at every level.
  if (operand->kind == TK_AMPERSAND) return type;
  vhdl_symbol* t = type_symbol(operand);
  if (type_is_array(t) && type_equivalent(t, type)) return type;
  bool known = t && t != overload_type() && t != tc_fail_type();
  if (known && operand->kind != TK_AMPERSAND && type_is_array(type)) return array_element_type(type);
  return type;
}

// Schedules the operands of an operator (or turns it into a call).
void coerce_operator_step(int collect, syntax_node* node, vhdl_symbol* type, std::vector<coerce_step>& work) {
  bool ambiguous = false;
  vhdl_symbol* f = user_function_for(node, type, ambiguous);
  if (ambiguous) return;
  if (f) {
    if (is_unary(node->kind)) {
      type_coerce(collect, node->unary.operand, nth_formal_type(f, 0));
      make_resolved_call(node, node->unary.operand, f, type);
      return;
    }
    syntax_node* left = node->op.left;
    syntax_node* right = node->op.right;
    type_coerce(collect, left, nth_formal_type(f, 0));
    type_coerce(collect, right, nth_formal_type(f, 1));
    left->next = right;
    make_resolved_call(node, left, f, type);
    return;
  }
  // An operator that already has this result had its operands fixed when
  // it got it: walking it again would make a chain quadratic.
  if (result_word(node) == type) return;
  work.push_back({node, type, true});
  if (is_unary(node->kind)) {
    work.push_back({node->unary.operand, type, false});
    return;
  }
  // A relational operator's operands have their own type; a boolean
  // context says nothing about them.
  if (is_relational_kind(node->kind) && root(type) == root(vhdl_state().boolean_type)) return;
  if (node->kind == TK_AMPERSAND) {
    work.push_back({node->op.right, concat_operand_target(node->op.right, type), false});
    work.push_back({node->op.left, concat_operand_target(node->op.left, type), false});
    return;
  }
  work.push_back({node->op.right, type, false});
  work.push_back({node->op.left, type, false});
}

void finish_operator(syntax_node* node, vhdl_symbol* type) {
  if (!is_unconstrained_array(type)) {
    result_word(node) = type;
    return;
  }
  if (is_unary(node->kind)) {
    result_word(node) = type_symbol(node->unary.operand);
    return;
  }
  if (node->kind != TK_AMPERSAND) {
    result_word(node) = type_symbol(node->op.left);
    return;
  }
  type_list* c = concat_type(type_symbol(node->op.left), type_symbol(node->op.right), node);
  vhdl_symbol* t = c->symbol;
  type_list_free(c);
  if (type_is_array(t) && t->array.base == array_aggregate_type()) t->array.base = type;
  result_word(node) = t;
}

void coerce_one(int collect, syntax_node* n, vhdl_symbol* type, std::vector<coerce_step>& work) {
  vhdl_kind k = n->kind;
  if (is_operator_kind(k)) return coerce_operator_step(collect, n, type, work);
  switch (k) {
    case TK_ASSIGN: case NK_RETURN:
      work.push_back({n->assign.target, type, false});
      work.push_back({n->assign.value, type, false});
      return;
    case TK_ARROW: case NK_MAP: case NK_QUALIFIED: case NK_SELECTED_NAME:
      n->op.resolved = type;
      work.push_back({n->op.right, type, false});
      return;
    case KW_SLL: case KW_SRL: case KW_SLA: case KW_SRA: case KW_ROL: case KW_ROR: case NK_ZXT: case NK_SXT:
    case NK_REVERSE: case NK_SL0: case NK_SL0S: case NK_SR0: case NK_SRS:
      n->op.resolved = type;
      work.push_back({n->op.left, type, false});
      return;
    case NK_STATE:
      if (n->name.literals && !(n->name.w10.value & NAME_LITERAL_FIXED)) fix_enum_literal(n, type);
      return;
    case NK_CONSTANT: case NK_ALIAS: case NK_ARRAY_INDEX: case NK_OTHERS: case NK_STRING_NODE: case NK_UNDEFINED:
    case NK_CONVERSION: case NK_1045: case NK_OPEN: case NK_ALL: case NK_ATTRIBUTE: case SK_TYPE:
      return;
    case NK_FCALL:
      if (n->call.w9.value != 1) type_list_free(resolve_call(n, type, true));
      return;
    case NK_RANGE:
      n->range.type = type;
      work.push_back({n->range.right, type, false});
      work.push_back({n->range.left, type, false});
      return;
    case NK_AGGREGATE:
      coerce_aggregate(collect, n, type);
      return;
    case NK_TRISTATE:
      n->constant.type = type;
      return;
    default:
      msg_internal_error("type coearse : unexpected node", n);
  }
}

}  // namespace

void type_coerce(int collect, syntax_node* node, vhdl_symbol* type) {
  // An explicit stack: long operator chains cost no native stack.
  std::vector<coerce_step> work;
  work.push_back({node, type, false});
  while (!work.empty()) {
    coerce_step step = work.back();
    work.pop_back();
    if (!step.node || !step.type) continue;
    if (step.finish) {
      finish_operator(step.node, step.type);
      continue;
    }
    coerce_one(collect, step.node, step.type, work);
  }
}

void coerce_operator(int collect, syntax_node* node, vhdl_symbol* type) { type_coerce(collect, node, type); }

void make_resolved_call(syntax_node* node, syntax_node* actuals, vhdl_symbol* function, vhdl_symbol* result) {
  type_list_free(candidates_of(node));
  for (uint64_t& w : node->raw) w = 0;
  node->kind = NK_FCALL;
  node->call.arguments = actuals;
  node->call.callee = function;
  node->call.w7.value = 0;
  node->call.w8.symbol = result;
  node->call.w9.value = 1;
  node->call.candidates = nullptr;
}

const syntax_node* next_formal(const syntax_node* list) {
  for (const syntax_node* d = list; d; d = d->next) {
    const vhdl_symbol* p = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    if (p && is_object_kind(p->kind) && p->object.mode_flavour != 0) return d;
  }
  msg_internal_error("finding next formal", list);
}

void fix_enum_literal(syntax_node* name, vhdl_symbol* type) {
  vhdl_symbol* target = type_is_array(type) ? array_element_type(type) : type;
  vhdl_symbol* base = root(target);
  for (type_list* c = name->name.literals; c; c = c->next)
    if (c->symbol && root(c->symbol->object.type) == base) {
      name->name.symbol = c->symbol;
      break;
    }
  name->name.w10.value |= NAME_LITERAL_FIXED;
  type_list_free(name->name.literals);
  name->name.literals = nullptr;
}

// ---- Aggregates -------------------------------------------------------------------------

namespace {

bool is_association(const syntax_node* n) { return n && n->kind == TK_ARROW; }

// The string candidate whose element base is the type's element base.
vhdl_symbol* string_candidate_for(const syntax_node* aggregate, vhdl_symbol* element) {
  for (type_list* c = aggregate->unary.w12; c; c = c->next)
    if (root(array_element_type(c->symbol)) == root(element)) return c->symbol;
  return nullptr;
}

void drop_string_candidates(syntax_node* aggregate) {
  type_list_free(aggregate->unary.w12);
  aggregate->unary.w12 = nullptr;
}

// A string or bit string takes its candidate over the type's base, its
// bounds moved to the type's index.
void type_string_aggregate(syntax_node* aggregate, vhdl_symbol* type, vhdl_symbol* element) {
  vhdl_symbol* candidate = string_candidate_for(aggregate, element);
  if (!candidate) {
    aggregate->unary.w7.symbol = type;
    drop_string_candidates(aggregate);
    return;
  }
  candidate->array.base = root(type);
  vhdl_symbol* own = candidate->array.index;
  vhdl_symbol* index = type->array.index;
  if (own && type_direction(own) == KW_TO) {
    int32_t low = index ? type_low(index) : 0;
    own->scalar.left += low;
    own->scalar.right += low;
    if (index && type_direction(index) == KW_DOWNTO) {
      std::swap(own->scalar.left, own->scalar.right);
      own->scalar.direction.low = KW_DOWNTO;
    }
  }
  aggregate->unary.w7.symbol = candidate;
  drop_string_candidates(aggregate);
}

// The element count a choice adds to the highest offset (0 when none).
int64_t evaluate_choice(syntax_node*& choice) {
  if (choice->kind == NK_OTHERS || !is_static_node_quiet(choice)) return 0;
  syntax_node* value = static_value_of(choice);
  if (!value) return 0;
  value->next = choice->next;
  choice->next = nullptr;
  node_dispose(choice);
  choice = value;
  if (value->kind == NK_CONSTANT) return 1;
  if (value->kind != NK_RANGE || value->range.left->kind != NK_CONSTANT || value->range.right->kind != NK_CONSTANT)
    return 0;
  int64_t l = value->range.left->constant.value, r = value->range.right->constant.value;
  int64_t n = value->range.direction == KW_DOWNTO ? l - r + 1 : r - l + 1;
  return std::max<int64_t>(n, 0);
}

void coerce_array_aggregate(int collect, syntax_node* aggregate, vhdl_symbol* type) {
  vhdl_symbol* index = type->array.index;
  vhdl_symbol* element = array_element_type(type);
  int32_t flavour = int32_t(aggregate->unary.w9.value);
  syntax_node* elements = aggregate->unary.operand;
  vhdl_symbol* choice_type = index ? root(index) : nullptr;

  // A string of one character names a literal; "NUL" stands for the empty string.
  if (flavour == 1 && elements && !elements->next && is_association(elements)) {
    syntax_node* value = elements->op.right;
    vhdl_symbol* literal = value && value->kind == NK_STATE ? value->name.symbol : nullptr;
    if (literal && literal->kind == SK_ENUM_LITERAL) {
      choice_type = literal->object.type;
      if (vhdl_name_compare(literal->name, "NUL") == 0) {
        vhdl_symbol* candidate = string_candidate_for(aggregate, element);
        if (candidate) {
          aggregate->unary.w7.symbol = candidate;
          drop_string_candidates(aggregate);
          return;
        }
      }
    }
  }

  bool others = false;
  for (syntax_node* a = elements; a; a = a->next) {
    if (!is_association(a)) msg_internal_error("aggregate structure", a);
    for (syntax_node* c = a->op.left; c; c = c->next) {
      if (c->kind == NK_OTHERS) {
        others = true;
        continue;
      }
      if (choice_type && expr_check_coerce(c, choice_type)) return report_type_error(collect, aggregate);
    }
    if (expr_check_coerce(a->op.right, element)) return report_type_error(collect, aggregate);
  }

  syntax_node* remembered = nullptr;
  int64_t offset = -1;
  bool lone_range = elements && !elements->next && elements->op.left && !elements->op.left->next &&
                    elements->op.left->kind == NK_RANGE && !is_static_expr_quiet(elements->op.left);
  if (lone_range) {
    remembered = elements->op.left;
  } else {
    for (syntax_node* a = elements; a; a = a->next) {
      if (!a->op.left) {
        ++offset;
        continue;
      }
      for (syntax_node** c = &a->op.left; *c; c = &(*c)->next) offset += evaluate_choice(*c);
    }
  }

  bool unconstrained = is_unconstrained_array(type);
  if (others && unconstrained) {
    msg_warning(collect, 249, aggregate);
    return;
  }
  if (flavour == 0 && unconstrained) {
    int32_t direction = index ? type_direction(index) : KW_TO;
    const source_position* at = aggregate;
    vhdl_symbol* made;
    if (remembered) {
      made = make_constrained_array(0, direction, 0, at, root(type), element, node_dup_one(remembered));
    } else if (index && index->scalar.range_expr && index->scalar.range_expr->kind == NK_RANGE) {
      syntax_node* range = node_dup_one(index->scalar.range_expr);
      if (offset >= 0) {
        syntax_node*& moved = direction == KW_DOWNTO ? range->range.left : range->range.right;
        const syntax_node* other = direction == KW_DOWNTO ? range->range.right : range->range.left;
        node_release(moved);
        moved = plus_expr(node_dup_one(other), int_constant(int32_t(offset), aggregate));
      }
      type_list_free(type_check_expr(collect, range));
      made = make_constrained_array(0, direction, 0, at, root(type), element, range);
    } else {
      int64_t left = index ? (direction == KW_DOWNTO ? type_right(index) + offset : type_left(index)) : 0;
      int64_t right = index ? (direction == KW_DOWNTO ? type_right(index) : type_left(index) + offset) : offset;
      auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, -2147483647, 2147483647)); };
      made = make_constrained_array(clamp(left), direction, clamp(right), at, root(type), element, nullptr);
    }
    if (made->array.index && made->array.index->scalar.range_expr)
      made->array.index->scalar.range_saved = node_dup_one(made->array.index->scalar.range_expr);
    aggregate->unary.w7.symbol = made;
    return;
  }
  if (flavour != 0) return type_string_aggregate(aggregate, type, element);
  aggregate->unary.w7.symbol = type;
}

// The elements of a record type in declaration order.
std::vector<vhdl_symbol*> record_elements(vhdl_symbol* type) {
  std::vector<vhdl_symbol*> v;
  symtab_foreach(
      type_record_elements(type),
      [](const char*, vhdl_symbol* s, void* out) {
        if (s && s->kind == SK_RECORD_ELEMENT) static_cast<std::vector<vhdl_symbol*>*>(out)->push_back(s);
        return 0;
      },
      &v);
  std::stable_sort(v.begin(), v.end(), [](const vhdl_symbol* a, const vhdl_symbol* b) { return a->serial < b->serial; });
  return v;
}

void coerce_record_aggregate(int collect, syntax_node* aggregate, vhdl_symbol* type) {
  if (!type_record_elements(type)) return;
  std::vector<vhdl_symbol*> fields = record_elements(type);
  int32_t position = 0;
  int32_t highest = int32_t(fields.size()) - 1;
  for (syntax_node* a = aggregate->unary.operand; a; a = a->next, ++position) {
    if (!is_association(a)) msg_internal_error("aggregate structure", a);
    vhdl_symbol* found = nullptr;
    syntax_node* choices = a->op.left;
    if (!choices) {
      if (position > highest) return msg_warning(collect, 250, aggregate);
      found = fields[position];
    } else if (choices->kind == NK_OTHERS) {
      if (highest < position) return msg_warning(collect, 251, aggregate);
      found = fields[position];
      for (int32_t i = position + 1; i <= highest; ++i)
        if (root(fields[i]->object.type) != root(found->object.type)) return msg_warning(collect, 252, aggregate);
      choices->choice.w5.symbol = found->object.type;
    } else {
      vhdl_symbol* previous = nullptr;
      for (syntax_node* c = choices; c; c = c->next) {
        vhdl_symbol* e = symtab_lookup(type_record_elements(type), node_name(c), false);
        if (!e || e->kind != SK_RECORD_ELEMENT) return msg_warning(collect, 253, aggregate);
        if (previous && root(previous->object.type) != root(e->object.type))
          return msg_warning_s(collect, 204, "|", aggregate);
        previous = e;
      }
      found = previous;
    }
    if (found && expr_check_coerce(a->op.right, found->object.type)) return report_type_error(collect, a);
  }
  aggregate->unary.w7.symbol = type;
}

}  // namespace

void coerce_aggregate(int collect, syntax_node* aggregate, vhdl_symbol* type) {
  if (aggregate->unary.w7.symbol || !type) return;
  if (type_is_array(type)) return coerce_array_aggregate(collect, aggregate, type);
  if (type_is_record(type)) return coerce_record_aggregate(collect, aggregate, type);
}
