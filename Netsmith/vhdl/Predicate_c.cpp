/*
 * Answers questions about expression trees: whether a value is static, whether a target names a
 * signal or variable, and where leave statements stand. Most checks hand a predicate to node_any,
 * which walks the tree with an explicit stack and stops at the first node for which it returns
 * true; the predicates therefore answer true for a node that breaks the rule, or false throughout
 * when they only report. Reports go through report, report_s and report_ss, which stay silent
 * while a quiet_scope is alive. For signal targets, quiet mode also changes the answer.
 */
#include "vhdl/Predicate_c.h"

#include <string>
#include <vector>

#include "elaborate/Lifify_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Set while a quiet form runs: no report of this unit is made.
int32_t g_quiet = 0;

struct quiet_scope {
  // The initializer runs before the constructor body, so it saves the value from before this
  // scope. Scopes therefore nest: an inner one ends without switching reports back on for the
  // outer one.
  int32_t saved = g_quiet;
  quiet_scope() { g_quiet = 1; }
  ~quiet_scope() { g_quiet = saved; }
};

void report(int n, const syntax_node* at) {
  if (!g_quiet) msg_warning(0, n, at);
}
void report_s(int n, const char* a, const syntax_node* at) {
  if (!g_quiet) msg_warning_s(0, n, a, at);
}
void report_ss(int n, const char* a, const char* b, const syntax_node* at) {
  if (!g_quiet) msg_warning_ss(0, n, a, b, at);
}

// Kinds accepted here are read through op.left and op.right by push_operands, so a kind belongs
// here only if its nodes store both operands there.
bool is_binary_like(vhdl_kind k) {
  switch (k) {
    case 258: case 262: case 263: case 264: case 266: case 270: case 272: case 274: case 275: case 276:
    case 279: case 281: case NK_ZXT: case NK_SXT: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR:
    case NK_SELECTED_NAME: case NK_XOR: case NK_MOD: case NK_REM: case NK_XNOR: case NK_STD_MATCH:
    case NK_SL0: case NK_SL0S: case NK_SR0: case NK_SRS:
      return true;
    default:
      return k >= KW_SLL && k <= KW_ROR;
  }
}

// The operands node_any visits below a node.
void push_operands(const syntax_node* n, std::vector<const syntax_node*>& out) {
  auto add = [&out](const syntax_node* c) {
    if (c) out.push_back(c);
  };
  // What is left out matters as much as what is listed: an assignment contributes only its value
  // and an association only its right side, so targets and formal names never reach a predicate.
  // Kinds not listed count as leaves.
  vhdl_kind k = n->kind;
  if (is_binary_like(k)) return add(n->op.left), add(n->op.right);
  switch (k) {
    case TK_ASSIGN: case NK_RETURN: return add(n->assign.value);
    case TK_ARROW: case NK_QUALIFIED: case NK_CONVERSION: return add(n->op.right);
    case NK_NOT: case NK_ABS: case NK_PLUS: case NK_MINUS: case NK_AGGREGATE: case NK_COMBINATIONAL:
      return add(n->unary.operand);
    case NK_REVERSE: return add(n->reverse.operand);  // its second word is a width
    case NK_ARRAY_INDEX: case NK_1045:
      return add(n->index.prefix), add(n->index.left), add(n->index.right);
    case NK_FCALL: return add(n->call.arguments);
    case NK_WHEN: case NK_CASE: return add(n->when.choices), add(n->when.statements);
    case NK_RANGE: return add(n->range.left), add(n->range.right);
    case NK_WAIT: return add(n->wait.condition);
    case NK_LEAVE: return add(n->leave.condition);
    case NK_BLOCK: return add(n->block.body);
    case NK_PROCESS: return add(n->process.body);
    case NK_DECLARATION:
      // The initial value is visited only when w9 is set.
      if (n->declaration.w9.value) add(n->declaration.init);
      return;
    case NK_WHILE_LOOP: case NK_PLAIN_LOOP: case NK_FOR_LOOP:
      return add(n->loop.parameter), add(n->loop.range), add(n->loop.condition), add(n->loop.body);
    case NK_IF: return add(n->if_statement.w5), add(n->if_statement.w6), add(n->if_statement.w7);
    case NK_ATTRIBUTE:
      // The type mark of T'attr is the attribute's subject, not an operand.
      if (n->attribute.prefix && n->attribute.prefix->kind != SK_TYPE) add(n->attribute.prefix);
      return add(n->attribute.argument);
    case SK_LABEL: return add(n->label.statement);
    default: return;
  }
}

const char* kind_name(const vhdl_symbol* s) { return token_name(s->kind); }

// The name of an object in messages: its local part.
std::string local_name(const vhdl_symbol* s) { return hier_local_name(s->name ? s->name : ""); }

int16_t flavour(const vhdl_symbol* s) { return s->object.mode_flavour; }

void report_not_static_object(const vhdl_symbol* s, const syntax_node* at) {
  std::string name = local_name(s);
  // The first character of a function result's local name is left out of the message; the test for
  // an empty name keeps the step from passing its end.
  if (flavour(s) == FLAVOUR_FUNCTION_RESULT) return report_ss(187, "Result of Function", name.empty() ? "" : name.c_str() + 1, at);
  report_ss(187, kind_name(s), name.c_str(), at);
}

vhdl_kind attribute_code(const syntax_node* n) {
  const syntax_node* a = n->attribute.attribute;
  if (a && a->kind == NK_STATE && a->name.symbol) return a->name.symbol->kind;
  // An attribute without a resolved symbol counts as user-defined, which both static predicates
  // reject.
  return SK_USER_ATTRIBUTE;
}

vhdl_symbol* prefix_type(const syntax_node* prefix) {
  if (!prefix) return nullptr;
  if (prefix->kind == SK_TYPE) return prefix->type_mark.type;
  vhdl_symbol* s = node_symbol(prefix);
  if (!s) return nullptr;
  if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) return s;
  // Null stands for a prefix without a type; static_type answers true for it, which
  // non_static_leaf takes as not static.
  return is_object_kind(s->kind) || s->kind == SK_ENUM_LITERAL ? s->object.type : nullptr;
}

bool attribute_always_static(vhdl_kind code) { return code == 2053 || code == 2054; }

bool attribute_never_static(vhdl_kind code) {
  // The comparisons rely on the numeric order of the attribute codes: everything from ATTR_DELAYED
  // to ATTR_LAST_VALUE and everything from ATTR_IMAGE upward is covered, so a new code placed
  // there is covered too.
  return (code >= ATTR_DELAYED && code <= ATTR_LAST_VALUE) || code == ATTR_INIT || code == SK_USER_ATTRIBUTE ||
         code == ATTR_DRIVING_VALUE || code >= ATTR_IMAGE;
}

bool is_impure(const vhdl_symbol* s) { return s && s->kind == SK_SUBPROGRAM && s->subprogram.codes.low == KW_IMPURE; }

// The predicate of is_static_expr.
bool non_static_leaf(const syntax_node* n) {
  // True means that this node alone spoils the expression. Operands are not examined here, because
  // node_any visits them as nodes of their own.
  switch (n->kind) {
    case NK_STATE: {
      const vhdl_symbol* s = n->name.symbol;
      if (!s) return false;
      switch (s->kind) {
        case SK_GENERATE_PARAMETER: case SK_LOOP_PARAMETER: case SK_SIGNAL_PARAMETER: case SK_SIGNAL:
        case SK_GENERIC: case SK_VARIABLE:
          report_not_static_object(s, n);
          return true;
        case SK_CONSTANT_PARAMETER:
          report_ss(505, kind_name(s), s->name, n);
          return true;
        case SK_CONSTANT:
          // A constant without an initial value here cannot be evaluated yet. With one, the
          // constant's type decides; the initial value itself is not examined.
          if (!s->object.init) {
            report_s(506, s->name, n);
            return true;
          }
          return static_type(s->object.type);
        case SK_ENTITY: case SK_ARCHITECTURE: case SK_CONFIGURATION: case SK_TYPE: case SK_LABEL:
          return true;
        default:
          return false;
      }
    }
    case SK_TYPE:
    case SK_LABEL:
      return true;
    case NK_FCALL: {
      const vhdl_symbol* s = n->call.callee;
      // A call passes only if it is resolved to a subprogram that has a body and is not impure;
      // its arguments are judged separately during the walk.
      return !s || s->kind != SK_SUBPROGRAM || !s->subprogram.body || is_impure(s);
    }
    case NK_UNDEFINED:
      report_s(203, n->text.text, n);
      return true;
    case NK_ATTRIBUTE: {
      vhdl_kind code = attribute_code(n);
      if (attribute_always_static(code)) return false;
      if (attribute_never_static(code)) return true;
      return static_type(prefix_type(n->attribute.prefix));
    }
    default:
      return false;
  }
}

// The predicate of is_globally_static.
bool not_globally_static_leaf(const syntax_node* n) {
  switch (n->kind) {
    case NK_STATE: {
      const vhdl_symbol* s = n->name.symbol;
      if (!s) return false;
      // Looser than non_static_leaf: generics, generate parameters and constants pass here, with
      // or without an initial value, while objects that change during simulation do not.
      if (s->kind == SK_LOOP_PARAMETER || s->kind == SK_SIGNAL_PARAMETER || s->kind == SK_SIGNAL ||
          s->kind == SK_VARIABLE) {
        report_not_static_object(s, n);
        return true;
      }
      return false;
    }
    case NK_FCALL:
      if (!is_impure(n->call.callee)) return false;
      report_ss(187, "Subprogram", local_name(n->call.callee).c_str(), n);
      return true;
    case NK_UNDEFINED:
      report_s(203, n->text.text, n);
      return true;
    case NK_ATTRIBUTE: {
      vhdl_kind code = attribute_code(n);
      if (code == ATTR_INIT || code == SK_USER_ATTRIBUTE) return true;
      // The argument must meet the stricter rule of is_static_expr. The quiet form is used, so a
      // failure here rejects the attribute without a message about the argument.
      return !attribute_always_static(code) && n->attribute.argument && !is_static_expr_quiet(n->attribute.argument);
    }
    case SK_TYPE:
      return true;
    default:
      return false;
  }
}

// ---- Assignment targets -------------------------------------------------------

const vhdl_symbol* aliased_object(const syntax_node* n) {
  const vhdl_symbol* alias = n->kind == NK_ALIAS ? n->alias_ref.alias
                             : n->kind == NK_STATE && n->name.symbol && n->name.symbol->kind == NK_ALIAS
                                 ? n->name.symbol
                                 : nullptr;
  // Null both for a node that is no alias and for an alias with nothing denoted, so callers can
  // fall back to the plain name.
  return alias ? alias->alias.denoted : nullptr;
}

bool is_signal_kind(const vhdl_symbol* s) { return s && (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER); }

void refuse_report(int n, const syntax_node* node) {
  if (g_quiet) return;
  const vhdl_symbol* s = node_symbol(node);
  if (s) report_s(n, kind_name(s), node);
  else report_s(203, node_name(node), node);
}

// What a target names: indexed and selected names by their prefix,
// qualified expressions, conversions and associations by their operand.
const syntax_node* target_root(const syntax_node* n) {
  // Strips one layer per round: for r.f(3) it goes from the index to the selected name and ends at
  // r. Null comes back if a layer has no inner node.
  while (n) {
    switch (n->kind) {
      case NK_ARRAY_INDEX: n = n->index.prefix; continue;
      case NK_SELECTED_NAME: n = n->op.left; continue;
      case NK_QUALIFIED: case NK_CONVERSION: case TK_ARROW: n = n->op.right; continue;
      default: return n;
    }
  }
  return nullptr;
}

bool signal_target(const syntax_node* n) {
  n = target_root(n);
  if (!n) return false;
  if (n->kind == NK_AGGREGATE) {
    // One signal element is enough for an aggregate. In the reporting form, elements before it
    // that fail have already been reported.
    for (const syntax_node* a = n->unary.operand; a; a = a->next)
      if (signal_target(a)) return true;
    return false;
  }
  // Only quiet mode accepts a call as a target, and then each of its arguments must be one; a call
  // without arguments is refused. In reporting mode it falls through to message 185.
  if (n->kind == NK_FCALL && g_quiet) {
    if (!n->call.arguments) return false;
    for (const syntax_node* a = n->call.arguments; a; a = a->next)
      if (!signal_target(a)) return false;
    return true;
  }
  if (const vhdl_symbol* object = aliased_object(n); is_signal_kind(object)) {
    int16_t mode = object->object.mode_flavour;
    // Quiet mode asks only whether the name is a signal, so an alias of an input port still gives
    // true. The port mode is judged in the reporting form alone; the same holds for plain names
    // below.
    if (g_quiet) return true;
    if (mode == MODE_IN) return report(183, n), false;
    if (mode == MODE_LINKAGE) return report(184, n), false;
    return true;
  }
  if (n->kind == NK_STATE && is_signal_kind(n->name.symbol)) {
    const vhdl_symbol* s = n->name.symbol;
    if (g_quiet) return true;
    int16_t mode = s->object.mode_flavour;
    if (mode == MODE_IN) return report(180, n), false;
    if (mode == MODE_LINKAGE) return report(181, n), false;
    if (mode == FLAVOUR_GUARD) return report(182, n), false;
    return true;
  }
  refuse_report(185, n);
  return false;
}

bool variable_target(const syntax_node* n) {
  n = target_root(n);
  if (!n) return false;
  if (n->kind == NK_AGGREGATE) {
    for (const syntax_node* a = n->unary.operand; a; a = a->next)
      if (variable_target(a)) return true;
    return false;
  }
  const vhdl_symbol* object = aliased_object(n);
  // An alias is judged by the object it denotes; only without one does the name's own symbol
  // count.
  if (!object && n->kind == NK_STATE) object = n->name.symbol;
  if (object && object->kind == SK_VARIABLE) return true;
  refuse_report(186, n);
  return false;
}

}  // namespace

namespace {

bool any_below(const syntax_node* top, bool with_next, node_predicate predicate) {
  std::vector<const syntax_node*> pending;
  if (top) pending.push_back(top);
  std::vector<const syntax_node*> operands;
  while (!pending.empty()) {
    const syntax_node* n = pending.back();
    pending.pop_back();
    // The successor goes onto the stack before the operands, so the whole subtree is visited
    // first: for a + b followed by c the order is +, a, b, c. Without with_next only the top
    // node's successors are skipped; lists further down are still followed in full.
    if (n->next && (with_next || n != top)) pending.push_back(n->next);
    if (predicate(n)) return true;
    operands.clear();
    push_operands(n, operands);
    // Pushed in reverse, so that the leftmost operand is popped first and reports come in source
    // order.
    for (auto i = operands.rbegin(); i != operands.rend(); ++i) pending.push_back(*i);
  }
  return false;
}

}  // namespace

bool node_any(const syntax_node* list, node_predicate predicate) { return any_below(list, true, predicate); }

// A null expression is not static. Since the walk stops at the first offending node, the reporting
// form says at most one thing.
bool is_static_expr(const syntax_node* expr) { return expr && !node_any(expr, non_static_leaf); }

bool is_static_expr_quiet(const syntax_node* expr) {
  quiet_scope q;
  return is_static_expr(expr);
}

bool is_static_node_quiet(const syntax_node* node) {
  quiet_scope q;
  // Judges a single member of a list, which is_static_expr_quiet would judge together with the
  // members after it.
  return node && !any_below(node, false, non_static_leaf);
}

bool is_globally_static(const syntax_node* expr) { return expr && !node_any(expr, not_globally_static_leaf); }

bool static_type(const vhdl_symbol* type) {
  // Composite types nest; a work list keeps deep nesting off the stack.
  std::vector<const vhdl_symbol*> pending{type};
  while (!pending.empty()) {
    const vhdl_symbol* t = pending.back();
    pending.pop_back();
    // Despite the name, true counts against the type: non_static_leaf passes the result on as a
    // reason to reject. A missing type gives true as well.
    if (!t) return true;
    if (t->kind != SK_TYPE && t->kind != SK_SUBTYPE) msg_internal_error("static_type not a type", nullptr);
    switch (t->scalar.type_class) {
      case TC_RECORD: {
        struct collect {
          static int add(const char*, vhdl_symbol* s, void* arg) {
            // Each element type joins the same work list, so one offending element anywhere inside
            // nested records decides the result.
            static_cast<std::vector<const vhdl_symbol*>*>(arg)->push_back(s->object.type);
            return 0;
          }
        };
        symtab_foreach(t->record.elements, collect::add, &pending);
        break;
      }
      case TC_ARRAY:
        pending.push_back(t->array.index);
        pending.push_back(t->array.element);
        break;
      case TC_ENUMERATED: case TC_PHYSICAL: case TC_INTEGER: case TC_FLOATING:
        // A scalar type gives true as soon as range_expr or direction.high is set; otherwise the
        // remaining entries are still examined.
        if (t->scalar.range_expr || t->scalar.direction.high) return true;
        break;
      default:
        // Other classes are not followed any further, which also ends the walk for types that
        // refer back to themselves through them.
        break;
    }
  }
  return false;
}

bool check_signal_target(const syntax_node* node) { return signal_target(node); }

bool is_signal_target(const syntax_node* node) {
  quiet_scope q;
  return signal_target(node);
}

bool check_variable_target(const syntax_node* node) { return variable_target(node); }

bool is_variable_target(const syntax_node* node) {
  quiet_scope q;
  return variable_target(node);
}

bool is_guarded_signal(const syntax_node* name) {
  // Only indexing and selection are looked through; a conversion or an alias around the name gives
  // false.
  while (name && (name->kind == NK_ARRAY_INDEX || name->kind == NK_SELECTED_NAME))
    name = name->kind == NK_ARRAY_INDEX ? name->index.prefix : name->op.left;
  if (!name || name->kind != NK_STATE || !is_signal_kind(name->name.symbol)) return false;
  int16_t signal_kind = name->name.symbol->object.signal_kind;
  return signal_kind == KW_REGISTER || signal_kind == KW_BUS;
}

bool has_signal_variable_assignment(const syntax_node* list) {
  // Only the question about the target runs quietly; the walk covers nested statements and stops
  // at the first match.
  return node_any(list, [](const syntax_node* n) { return n->kind == TK_ASSIGN && is_signal_target(n->assign.target); });
}

bool is_static_name(const syntax_node* expr) {
  quiet_scope q;
  // The prefix may be anything here; only index and slice bounds count. With a variable i, a(i) is
  // not a static name, while a generic as the index passes. A null expression gives true.
  return !node_any(expr, [](const syntax_node* n) {
    if (n->kind != NK_ARRAY_INDEX) return false;
    return (n->index.left && !is_globally_static(n->index.left)) ||
           (n->index.right && !is_globally_static(n->index.right));
  });
}

void check_primaries(const syntax_node* expr) {
  node_any(expr, [](const syntax_node* n) {
    if (n->kind == NK_INSTANCE || n->kind == SK_TYPE || n->kind == SK_LABEL) {
      report_ss(100, token_name(n->kind), node_name(n), n);
      // False is returned even after a report, because true would end the walk and hide later
      // offenders.
      return false;
    }
    const vhdl_symbol* s = n->kind == NK_STATE ? n->name.symbol : nullptr;
    // The range test needs the kinds from SK_ENTITY to SK_CONFIGURATION to stay adjacent in their
    // numbering.
    if (s && s->kind >= SK_ENTITY && s->kind <= SK_CONFIGURATION) report_ss(100, kind_name(s), node_name(n), n);
    return false;
  });
}

void check_out_port_reads(const syntax_node* list) {
  node_any(list, [](const syntax_node* n) {
    const vhdl_symbol* s = n->kind == NK_STATE ? n->name.symbol : nullptr;
    // Assigning to an output port raises no message, because the walk visits only the value of an
    // assignment and never its target.
    if (s && s->kind == SK_SIGNAL && s->object.mode_flavour == MODE_OUT) report_s(188, s->name, n);
    return false;
  });
}

bool check_static_signal_actuals(const syntax_node* list) {
  bool all = true;
  for (const syntax_node* a = list; a; a = a->next) {
    const syntax_node* actual = a->kind == TK_ARROW ? a->op.right : a;
    // A formal left open, or without an actual, has nothing to check.
    if (!actual || actual->kind == NK_OPEN) continue;
    // Aggregates are refused explicitly, since is_signal_target accepts one as soon as a single
    // element is a signal.
    bool good = actual->kind != NK_AGGREGATE && is_signal_target(actual) && is_static_name(actual);
    if (good) continue;
    report_s(189, node_name(actual), actual);
    // The loop goes on, so each bad actual gets its own message.
    all = false;
  }
  return all;
}

void check_leave_placement(const syntax_node* list, int32_t mode, int32_t* found) {
  std::vector<const syntax_node*> pending;
  if (list) pending.push_back(list);
  while (!pending.empty()) {
    const syntax_node* n = pending.back();
    pending.pop_back();
    if (n->next) pending.push_back(n->next);
    auto enter = [&pending](const syntax_node* c) {
      if (c) pending.push_back(c);
    };
    switch (n->kind) {
      case NK_LEAVE: {
        bool is_next = n->leave.w7.value == 1, is_exit = n->leave.w8.value == 1;
        // One node kind serves three statements: w7 marks next, w8 marks exit, and neither means
        // return.
        bool is_return = !is_next && !is_exit;
        if (mode == LEAVE_OUTSIDE_SUBPROGRAMS && is_return) report(177, n);
        // Only ever set, never cleared, so the caller has to start it at 0; a null pointer is
        // allowed.
        if (mode == LEAVE_FIND_RETURN && is_return && found) *found = 1;
        if (mode == LEAVE_OUTSIDE_LOOPS && is_next) report(178, n);
        if (mode == LEAVE_OUTSIDE_LOOPS && is_exit) report(135, n);
        break;
      }
      case NK_WHEN: enter(n->when.statements); break;
      case NK_CASE: enter(n->case_statement.w6); break;
      case SK_LABEL: enter(n->label.statement); break;
      case NK_IF: enter(n->if_statement.w6); enter(n->if_statement.w7); break;
      case NK_WHILE_LOOP: case NK_PLAIN_LOOP: case NK_FOR_LOOP:
        // A next or exit inside a loop is in its proper place, so this mode stays out of loop
        // bodies; the other modes look for return and must go in.
        if (mode != LEAVE_OUTSIDE_LOOPS) enter(n->loop.body);
        break;
      default: break;
    }
  }
}
