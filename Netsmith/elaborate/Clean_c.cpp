/*
 * Flattens a process's statement list and folds operator instances whose operands are all
 * constant. clean_statements consumes its input as a worklist: an if is replaced by its branches
 * and merges, which go back to the front of the list, so nested ifs unwind without recursion.
 * Assigned values pass through eval and lose a double negation. Operator instances first take
 * constants from the definitions of their operand names, and clean_eval then turns a fully
 * constant one into plain bit assignments. Every such lookup goes through the version record of a
 * name, so those records must still point at live statements.
 */
#include "elaborate/Clean_c.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "elaborate/Eval_c.h"
#include "frame/ErrorMsg_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// The defining statement of a versioned name, or nil.
const syntax_node* definition(const syntax_node* name) {
  const auto* v = static_cast<const version_record*>(name->name.version.pointer);
  return v ? v->statement : nullptr;
}

bool is_not_of_name(const syntax_node* n) {
  return n && n->kind == NK_NOT && n->unary.operand && n->unary.operand->kind == NK_STATE && !n->unary.operand->bits;
}

// NOT(x) where x is defined by x := NOT(y): y itself.
syntax_node* without_double_negation(syntax_node* value) {
  if (!is_not_of_name(value)) return value;
  const syntax_node* inner = definition(value->unary.operand);
  if (!inner || inner->kind != TK_ASSIGN || !is_not_of_name(inner->assign.value)) return value;
  const syntax_node* y = inner->assign.value->unary.operand;
  const syntax_node* y_definition = definition(y);
  // A y that comes straight from an operator instance keeps its two negations.
  if (y_definition && y_definition->kind == NK_1081) return value;
  syntax_node* copy = node_new_at(NK_STATE, y);
  copy->name = y->name;
  // The struct copy leaves both names pointing at one literals list, so the copy gives it up; y
  // still belongs to the inner statement.
  copy->name.literals = nullptr;
  node_dispose(value);
  return copy;
}

bool has_name_target(const syntax_node* s) { return s->assign.target && s->assign.target->kind == NK_STATE; }

struct alu_operation {
  const char* prefix;
  vhdl_kind kind;
};
constexpr alu_operation kAluOperations[] = {
    {"_ADD_", TK_PLUS}, {"_SUB_", TK_MINUS}, {"_MUL_", TK_STAR}, {"_EQL_", TK_EQ},
    {"_NEQ_", TK_NE},   {"_GTR_", TK_GT},    {"_LSS_", TK_LT},
};

// An operand list (bit elements) as a number, bit 0 first; false when it
// is wider than 31 bits or not all constant.
bool operand_value(const syntax_node* list, bool sign_extend, int64_t& value, int32_t& width) {
  std::vector<int32_t> bits;
  for (const syntax_node* e = list; e; e = e->next) {
    const syntax_node* b = e->assign.value;
    if (!b || b->kind != NK_CONSTANT) return false;
    // A constant without a high bit counts as one bit here, not as 32.
    int32_t n = b->constant.high_bit >= 0 ? b->constant.high_bit + 1 : 1;
    for (int32_t i = 0; i < n; ++i) bits.push_back(int32_t((uint32_t(b->constant.value) >> i) & 1u));
  }
  width = int32_t(bits.size());
  if (width == 0 || width > 31) return false;
  value = 0;
  // Bits are summed from the top: 1,0,1 (bit 0 first) gives 1, 2, 5. With sign_extend the set top
  // bit then subtracts 2^3, so 5 becomes -3.
  for (int32_t i = width - 1; i >= 0; --i) value = 2 * value + bits[std::size_t(i)];
  if (sign_extend && bits.back()) value -= int64_t(1) << width;
  return true;
}

// An empty list passes, so callers test for a missing operand separately.
bool all_constant(const syntax_node* list) {
  for (const syntax_node* e = list; e; e = e->next)
    if (!e->assign.value || e->assign.value->kind != NK_CONSTANT) return false;
  return true;
}

// An operand bit whose name is defined by a constant takes the constant.
void clean_operands(syntax_node* list) {
  for (syntax_node* e = list; e; e = e->next) {
    if (!e->assign.value) continue;
    e->assign.value = eval(e->assign.value);
    const syntax_node* v = e->assign.value;
    if (!v || v->kind != NK_STATE || v->bits) continue;
    const syntax_node* d = definition(v);
    if (d && d->kind == TK_ASSIGN && d->assign.value && d->assign.value->kind == NK_CONSTANT && !d->assign.value->bits) {
      syntax_node* c = node_dup_one(d->assign.value);
      node_dispose(e->assign.value);
      e->assign.value = c;
    }
  }
}

}  // namespace

syntax_node* clean_eval(syntax_node* instance) {
  const char* name = instance->w1081.w10 ? instance->w1081.w10 : "";
  const alu_operation* op = nullptr;
  for (const alu_operation& o : kAluOperations)
    if (std::strncmp(name, o.prefix, 5) == 0) op = &o;
  if (!op) msg_internal_error("clean eval : unknown alu operation", instance);
  if (!instance->w1081.w5 || !instance->w1081.w6) msg_internal_error("meta complex eval", instance);
  bool sign_extend = std::strlen(name) > 5 && name[5] == 'S';
  int64_t a = 0, b = 0;
  int32_t wa = 0, wb = 0;
  if (!operand_value(instance->w1081.w5, sign_extend, a, wa) || !operand_value(instance->w1081.w6, sign_extend, b, wb))
    return instance;
  int64_t r = 0;
  switch (op->kind) {
    case TK_PLUS: r = a + b; break;
    case TK_MINUS: r = a - b; break;
    case TK_STAR: r = a * b; break;
    case TK_EQ: r = a == b; break;
    case TK_NE: r = a != b; break;
    case TK_GT: r = a > b; break;
    default: r = a < b; break;
  }
  // The result elements become plain assignments of the result's bits; a
  // comparison keeps its own output, the others of it read 0.
  std::size_t count = 0;
  for (const syntax_node* o = instance->w1081.w8; o; o = o->next) ++count;
  bool is_relation = op->kind == TK_EQ || op->kind == TK_NE || op->kind == TK_GT || op->kind == TK_LT;
  // The result bits are taken from r below, so an arithmetic result must fit 32 signed bits and 31
  // output elements; otherwise the instance stays an operator.
  if (!is_relation && (r > INT32_MAX || r < -(int64_t(1) << 31) || count > 31)) return instance;
  // The comparison outputs sit in the order less, equal, greater: index 0 serves TK_LT, 1 serves
  // TK_EQ and TK_NE, 2 serves TK_GT.
  std::size_t kept = 0;
  if (op->kind == TK_EQ || op->kind == TK_NE) kept = 1;
  if (op->kind == TK_GT) kept = 2;
  syntax_node* result = instance->w1081.w8;
  // Detached so that disposing the instance leaves the outputs alive. The instance itself must
  // last through the loop, since bit_constant takes it as its position.
  instance->w1081.w8 = nullptr;
  std::size_t i = 0;
  for (syntax_node* e = result; e; e = e->next, ++i) {
    int32_t bit = is_relation ? (i == kept ? int32_t(r & 1) : 0) : int32_t((uint64_t(r) >> i) & 1u);
    node_release(e->assign.value);
    e->assign.value = bit_constant(bit, instance);
  }
  node_dispose(instance);
  return result;
}

syntax_node* clean_statements(syntax_node* list) {
  syntax_node* result = nullptr;
  node_list_appender out(result);
  while (list) {
    syntax_node* s = node_take_first(list);
    switch (s->kind) {
      case NK_IF: {
        // The branches and the merges (oldest first) take the if's place.
        syntax_node* merges = nullptr;
        // The merge list is kept newest first; relinking each node in front of the last one turns
        // it round.
        for (syntax_node* m = s->if_statement.w8; m;) {
          syntax_node* older = m->next;
          m->next = merges;
          merges = m;
          m = older;
        }
        syntax_node* inner = node_list_append(s->if_statement.w6, s->if_statement.w7);
        inner = node_list_append(inner, merges);
        s->if_statement.w6 = s->if_statement.w7 = s->if_statement.w8 = nullptr;
        node_dispose(s);
        // The pieces go ahead of the remaining statements, so execution order holds and an if
        // inside a branch meets this same case on a later turn.
        list = node_list_append(inner, list);
        continue;
      }
      case TK_ASSIGN:
      case NK_REGISTER_STATEMENT:
        // Assignments and register statements without a name as target fall through to
        // node_dispose, as do all kinds not handled here.
        if (!has_name_target(s)) break;
        if (s->kind == TK_ASSIGN && s->assign.value) {
          s->assign.value = without_double_negation(eval(s->assign.value));
        }
        out.add(s);
        continue;
      case NK_1081: {
        const char* name = s->w1081.w10 ? s->w1081.w10 : "";
        for (syntax_node* operands : {s->w1081.w5, s->w1081.w6, s->w1081.w7, s->w1081.w9}) clean_operands(operands);
        // Both operand lists must be present, because clean_eval reports an internal error when
        // either is missing.
        bool constant = s->w1081.w5 && s->w1081.w6 && all_constant(s->w1081.w5) && all_constant(s->w1081.w6);
        bool known = false;
        for (const alu_operation& o : kAluOperations) known = known || std::strncmp(name, o.prefix, 5) == 0;
        if (constant && known) s = clean_eval(s);
        out.add(s);
        continue;
      }
      default:
        break;
    }
    node_dispose(s);
  }
  return result;
}
