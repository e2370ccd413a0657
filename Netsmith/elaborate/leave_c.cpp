/*
 * Turns a statement list with exits into nested ifs, so that a statement after an exit runs only
 * where that exit was not taken. leave_list walks the list and stops at the first statement that
 * yields exits; continue_after then handles the remainder by calling leave_list again and hangs
 * the result in an else branch. Exit nodes move out of the statements into a separate list,
 * gathering guards on the way up: the conditions that must all hold for the exit to be taken.
 * leave_loops drops the exits that end at its label and hands the others to the caller.
 */
#include "elaborate/leave_c.h"

#include <cstring>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

syntax_node* unary(vhdl_kind kind, syntax_node* operand, const syntax_node* at) {
  syntax_node* n = node_new_at(kind, at);
  n->unary.operand = operand;
  return n;
}

// A nil operand yields the other one and makes no node, so a fold over a list can start from nil.
syntax_node* binary(vhdl_kind kind, syntax_node* left, syntax_node* right, const syntax_node* at) {
  if (!left) return right;
  if (!right) return left;
  syntax_node* n = node_new_at(kind, at);
  n->op.left = left;
  n->op.right = right;
  return n;
}

// An exit without guards always leaves: its guard is true.
syntax_node* guard_of(const syntax_node* exit) {
  // Guards g1, g2, g3 become (g1 and g2) and g3. Each copy is cut from its successors first, or
  // the rest of the list would hang below the new operator.
  syntax_node* all = nullptr;
  for (const syntax_node* g = exit->leave.guards; g; g = g->next) {
    syntax_node* copy = node_dup(g);
    node_dispose(copy->next);
    copy->next = nullptr;
    all = binary(NK_AND, all, copy, exit);
  }
  return all ? all : bit_constant(1, exit);
}

// Puts a copy in front, so the outermost condition ends up first; the caller keeps its own
// condition.
void add_guard(syntax_node* exit, const syntax_node* condition, bool negated) {
  syntax_node* copy = node_dup(condition);
  if (negated) copy = unary(NK_NOT, copy, exit);
  copy->next = exit->leave.guards;
  exit->leave.guards = copy;
}

// A condition that no later statement can change: a constant, a signal
// (a process reads its value at the start) or a temporary. Anything else is
// assigned to a temporary first, so it is read where it stood.
syntax_node* frozen(syntax_node* condition, syntax_node*& out_tail_list) {
  if (condition->kind == NK_CONSTANT && !condition->bits) return condition;
  if (condition->kind == NK_STATE && !condition->bits && condition->name.symbol &&
      (condition->name.symbol->kind == SK_SIGNAL || std::strncmp(condition->name.symbol->name, "$$COND", 6) == 0))
    return condition;
  // The condition moves into the assignment and the caller gets the temporary in its place, so
  // callers must go on with the returned node.
  syntax_node* temp = make_temp_like(condition);
  syntax_node* assign = node_new_at(TK_ASSIGN, condition);
  assign->assign.target = node_dup(temp);
  assign->assign.value = condition;
  out_tail_list = node_list_append(out_tail_list, assign);
  return temp;
}

struct result {
  syntax_node* statements = nullptr;
  std::vector<syntax_node*> exits;  // in order; each owns its guards
};

result leave_list(syntax_node* list);

// What follows a set of exits runs only when none of them left.
void continue_after(syntax_node* rest, std::vector<syntax_node*>& exits, result& r, const syntax_node* at) {
  // With signals a and b, "exit when a; x := 1; exit when b; y := 2" gives "if a then else x := 1;
  // if b then else y := 2". The first exit has guard a, the second has not a, then b.
  result after = leave_list(rest);
  syntax_node* any = nullptr;
  for (syntax_node* e : exits) any = binary(NK_OR, any, guard_of(e), at);
  // Frozen into the list ahead of the branch, because the skipped statements may change what the
  // guards read.
  syntax_node* condition = frozen(any, r.statements);
  if (after.statements) {
    syntax_node* branch = node_new_at(NK_IF, at);
    branch->if_statement.w5 = node_dup(condition);
    branch->if_statement.w7 = after.statements;
    r.statements = node_list_append(r.statements, branch);
  }
  for (syntax_node* e : after.exits) add_guard(e, condition, true);
  node_dispose(condition);
  r.exits.insert(r.exits.end(), exits.begin(), exits.end());
  r.exits.insert(r.exits.end(), after.exits.begin(), after.exits.end());
}

result leave_list(syntax_node* list) {
  result r;
  auto add = [&r](syntax_node* n) { r.statements = node_list_append(r.statements, n); };
  try {
    while (list) {
      syntax_node* s = node_take_first(list);
      syntax_node* spent = nullptr;  // a label node, freed once its position served
      std::vector<syntax_node*> found;
      if (s->kind == NK_LEAVE) {
        // Guards are filled in only by this pass, so an exit must arrive without them.
        if (s->leave.guards) {
          node_dispose(s);
          msg_internal_error("Conditional exit with no condition", nullptr);
        }
        if (syntax_node* c = s->leave.condition) {
          s->leave.condition = nullptr;
          // A constant false exit is never taken: it vanishes and the walk goes on.
          if (c->kind == NK_CONSTANT && !c->bits && (c->constant.value & 1) == 0) {
            node_dispose(c);
            node_dispose(s);
            continue;
          }
          // A constant true exit keeps an empty guard list, which guard_of reads as 1.
          if (c->kind == NK_CONSTANT && !c->bits) {
            node_dispose(c);
          } else {
            s->leave.guards = frozen(c, r.statements);
          }
        } else {
          // Nothing after an unconditional exit runs.
          node_dispose(list);
          list = nullptr;
        }
        found.push_back(s);
      } else if (s->kind == NK_IF) {
        // Frozen before the branches are rewritten: the exits' guards repeat this condition after
        // the if, when a branch may have assigned its variables.
        syntax_node* c = frozen(s->if_statement.w5, r.statements);
        s->if_statement.w5 = c;
        result then_part = leave_list(s->if_statement.w6);
        s->if_statement.w6 = then_part.statements;
        result else_part = leave_list(s->if_statement.w7);
        s->if_statement.w7 = else_part.statements;
        for (syntax_node* e : then_part.exits) add_guard(e, c, false);
        for (syntax_node* e : else_part.exits) add_guard(e, c, true);
        add(s);
        found = then_part.exits;
        found.insert(found.end(), else_part.exits.begin(), else_part.exits.end());
      } else if (s->kind == SK_LABEL) {
        result inner = leave_list(s->label.statement);
        s->label.statement = nullptr;
        add(inner.statements);
        for (syntax_node* e : inner.exits) {
          // An exit naming this label ends here, since what it skips lies inside the label; the
          // others also make the statements after the label conditional.
          if (e->leave.label.symbol == s->label.label) node_dispose(e);
          else found.push_back(e);
        }
        // Kept until continue_after has run, which takes the position of its new nodes from it.
        spent = s;
      } else {
        add(s);
      }
      if (!found.empty()) {
        syntax_node* rest = list;
        // The remainder now belongs to continue_after; left set, the handler below would free it a
        // second time.
        list = nullptr;
        continue_after(rest, found, r, s);
        node_dispose(spent);
        return r;
      }
      node_dispose(spent);
    }
  } catch (...) {
    node_dispose(list);
    node_dispose(r.statements);
    for (syntax_node* e : r.exits) node_dispose(e);
    throw;
  }
  return r;
}

}  // namespace

syntax_node* leave_loops(vhdl_symbol* label, syntax_node** list) {
  result r = leave_list(*list);
  *list = r.statements;
  syntax_node* escaped = nullptr;
  node_list_appender out(escaped);
  // Exits to this label have done their work in the ifs; with a nil label each one is returned.
  for (syntax_node* e : r.exits) {
    if (label && e->leave.label.symbol == label) node_dispose(e);
    else out.add(e);
  }
  return escaped;
}
