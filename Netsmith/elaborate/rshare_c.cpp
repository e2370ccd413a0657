#include "elaborate/rshare_c.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

int32_t g_style;
bool g_enabled = true;

bool is_operator(const syntax_node* n) { return n && n->kind == NK_1081 && n->w1081.w10; }

bool code_is(const syntax_node* o, const char* code) {
  return is_operator(o) && std::strncmp(o->w1081.w10, code, 5) == 0;
}

void set_code(syntax_node* o, const char* code) {
  if (std::strlen(o->w1081.w10) >= 5) std::memcpy(o->w1081.w10, code, 5);
}

bool is_equality(const syntax_node* o) { return code_is(o, "_EQL_") || code_is(o, "_NEQ_"); }
bool is_ordering(const syntax_node* o) {
  return code_is(o, "_LSS_") || code_is(o, "_MAG_") || code_is(o, "_GTR_");
}
bool is_comparison(const syntax_node* o) { return is_equality(o) || is_ordering(o); }

int32_t used(const syntax_node* e) { return e->assign.w9.low; }

bool any_used(const syntax_node* list) {
  for (; list; list = list->next)
    if (used(list)) return true;
  return false;
}

bool same_name(const syntax_node* a, const syntax_node* b) {
  return a->name.symbol == b->name.symbol && a->name.high_bit == b->name.high_bit &&
         a->name.low_bit == b->name.low_bit && a->name.version.pointer == b->name.version.pointer;
}

bool single_bit(const syntax_node* n) {
  return n && n->kind == NK_STATE && !n->bits && n->name.high_bit == n->name.low_bit;
}

// A bit defined by a plain copy of another bit reads what it copies: the
// copies inlining makes of a call's parameters meet again here.
const syntax_node* copied(const syntax_node* v) {
  for (int hops = 0; single_bit(v) && hops < 64; ++hops) {
    const auto* version = static_cast<const version_record*>(v->name.version.pointer);
    const syntax_node* s = version ? version->statement : nullptr;
    if (!s || s->kind != TK_ASSIGN || !single_bit(s->assign.target) || !single_bit(s->assign.value)) break;
    v = s->assign.value;
  }
  return v;
}

// Two values are the same when they name (or copy) the same bits of the
// same version, or are constants of equal value.
bool same_value(const syntax_node* a, const syntax_node* b) {
  a = copied(a);
  b = copied(b);
  if (!a || !b || a->kind != b->kind) return false;
  if (a->kind == NK_STATE) return same_name(a, b);
  if (a->kind == NK_CONSTANT)
    return a->constant.value == b->constant.value && a->constant.special == b->constant.special;
  return false;
}

bool same_operands(const syntax_node* a, const syntax_node* b) {
  for (; a && b; a = a->next, b = b->next)
    if (!same_value(a->assign.value, b->assign.value)) return false;
  return !a && !b;
}

bool same_usage(const syntax_node* a, const syntax_node* b) {
  for (; a && b; a = a->next, b = b->next)
    if (used(a) != used(b)) return false;
  return !a && !b;
}

// Structural equality of two control expressions.
bool same_expression(const syntax_node* a, const syntax_node* b) {
  if (!a || !b) return a == b;
  if (a->kind != b->kind) return false;
  if (a->kind == NK_STATE || a->kind == NK_CONSTANT) return same_value(a, b);
  if (a->kind == NK_NOT) return same_expression(a->unary.operand, b->unary.operand);
  if (a->kind == NK_AND || a->kind == NK_OR || a->kind == NK_XOR || a->kind == NK_NAND || a->kind == NK_NOR ||
      a->kind == NK_XNOR)
    return same_expression(a->op.left, b->op.left) && same_expression(a->op.right, b->op.right);
  return a == b;
}

bool complementary(const syntax_node* a, const syntax_node* b) {
  if (!a || !b) return false;
  return (a->kind == NK_NOT && same_expression(a->unary.operand, b)) ||
         (b->kind == NK_NOT && same_expression(b->unary.operand, a));
}

bool same_control(const syntax_node* o, const syntax_node* p) {
  return same_expression(o->w1081.w9, p->w1081.w9);
}

bool straight(const syntax_node* o, const syntax_node* p) {
  return same_operands(o->w1081.w5, p->w1081.w5) && same_operands(o->w1081.w6, p->w1081.w6);
}
bool crossed(const syntax_node* o, const syntax_node* p) {
  return same_operands(o->w1081.w5, p->w1081.w6) && same_operands(o->w1081.w6, p->w1081.w5);
}

// P (at *link) goes: its result elements take its place in the statement
// list, each assigned a copy of o's result name at its position.
void share_operator(syntax_node* o, syntax_node** link, bool complement) {
  syntax_node* p = *link;
  syntax_node* elements = p->w1081.w8;
  p->w1081.w8 = nullptr;
  syntax_node* last = nullptr;
  syntax_node* oe = o->w1081.w8;
  for (syntax_node* e = elements; e; e = e->next) {
    node_release(e->assign.value);
    syntax_node* value = oe ? node_dup_one(oe->assign.target) : bit_constant(0, e);
    if (complement) {
      syntax_node* n = node_new_at(NK_NOT, e);
      n->unary.operand = value;
      value = n;
    }
    e->assign.value = value;
    if (oe && used(e)) oe->assign.w9.low = used(e);
    if (oe) oe = oe->next;
    last = e;
  }
  *link = elements ? elements : p->next;
  if (last) last->next = p->next;
  p->next = nullptr;
  node_dispose(p);
}

void reverse_results(syntax_node* p) { p->w1081.w8 = node_list_reverse(p->w1081.w8); }

void exchange_operands(syntax_node* p) {
  syntax_node* a = p->w1081.w5;
  p->w1081.w5 = p->w1081.w6;
  p->w1081.w6 = a;
}

bool reads_list(const syntax_node* list, const syntax_node* name);

// Whether the node (with what hangs below it, not its followers) reads
// the bit name.
bool reads(const syntax_node* n, const syntax_node* name) {
  if (n->kind == NK_STATE) return same_name(n, name) || reads_list(n->bits, name);
  if (reads_list(n->bits, name)) return true;
  if (n->kind == NK_CONSTANT) return false;
  if (n->kind == NK_1081) {
    for (const syntax_node* l : {n->w1081.w5, n->w1081.w6})
      for (const syntax_node* e = l; e; e = e->next)
        if (e->assign.value && reads(e->assign.value, name)) return true;
    return n->w1081.w9 && reads(n->w1081.w9, name);
  }
  const node_layout* layout = node_layout_of(vhdl_kind(n->kind));
  if (!layout) return false;
  for (int w = 0; w < NODE_KIND_WORDS; ++w)
    if (layout->words[w] == word_role::child && reads_list(reinterpret_cast<const syntax_node*>(n->raw[w]), name))
      return true;
  return false;
}

bool reads_list(const syntax_node* list, const syntax_node* name) {
  for (; list; list = list->next)
    if (reads(list, name)) return true;
  return false;
}

// An AND term with the bit name on one side: the other side's slot is
// its condition.
syntax_node** condition_beside(syntax_node* t, const syntax_node* name) {
  if (!t || t->kind != NK_AND) return nullptr;
  if (t->op.right && t->op.right->kind == NK_STATE && same_value(t->op.right, name)) return &t->op.left;
  if (t->op.left && t->op.left->kind == NK_STATE && same_value(t->op.left, name)) return &t->op.right;
  return nullptr;
}

// The control of the add/sub instance is a net of its own (a name there
// would define the condition's net a second time): p's first operand
// element, whose net nothing reads once p goes, is driven by the condition
// (a name or its complement) instead of the operand bit.
syntax_node* control_element(syntax_node*& condition, syntax_node* p) {
  const syntax_node* name = condition && condition->kind == NK_NOT ? condition->unary.operand : condition;
  if (!name || name->kind != NK_STATE || name->bits) return nullptr;
  syntax_node* e = p->w1081.w5;
  if (!e || e->kind != TK_ASSIGN || !e->assign.target) return nullptr;
  p->w1081.w5 = e->next;
  e->next = nullptr;
  node_release(e->assign.value);
  e->assign.value = condition;
  condition = nullptr;
  e->assign.w9.low = 1;
  return e;
}

// A register of a variable whose output nothing reads (the last value of
// a call's temporary): it is dropped with what only it reads.
bool dead_register(const syntax_node* statements, const syntax_node* s) {
  if (s->kind != NK_REGISTER_STATEMENT || !single_bit(s->assign.target) || !s->assign.target->name.symbol ||
      s->assign.target->name.symbol->kind != SK_VARIABLE)
    return false;
  for (const syntax_node* r = statements; r; r = r->next)
    if (r != s && reads(r, s->assign.target)) return false;
  return true;
}

// Whether every reader of the bit name after `from` is one of the sinks,
// a register nothing reads, or a plain bit copy kept inside the process (a
// variable, or a version of a signal that does not leave it) read likewise.
bool feeds_only(const syntax_node* statements, const syntax_node* from, const syntax_node* name,
                const std::vector<const syntax_node*>& sinks, int depth = 0) {
  for (const syntax_node* s = from; s; s = s->next) {
    if (!reads(s, name) || std::find(sinks.begin(), sinks.end(), s) != sinks.end()) continue;
    if (dead_register(statements, s)) continue;
    const syntax_node* t = s->kind == TK_ASSIGN ? s->assign.target : nullptr;
    const auto* version = t ? static_cast<const version_record*>(t->name.version.pointer) : nullptr;
    bool inside = t && t->name.symbol && (t->name.symbol->kind != SK_SIGNAL || (version && !version->reaches_end));
    if (depth < 8 && inside && single_bit(t) && single_bit(s->assign.value) && same_name(s->assign.value, name) &&
        feeds_only(statements, s->next, t, sinks, depth + 1))
      continue;
    return false;
  }
  return true;
}

// The "_MUX_" that selects between o's and p's results bit by bit (A from
// o, B from p), all of whose other results are read by it alone.
syntax_node* selecting_mux(syntax_node* statements, syntax_node* o, syntax_node* p) {
  for (syntax_node* m = statements; m; m = m->next) {
    if (!code_is(m, "_MUX_") || !m->w1081.w9 || m->w1081.w9->next) continue;
    const syntax_node *a = m->w1081.w5, *b = m->w1081.w6, *x = o->w1081.w8, *y = p->w1081.w8;
    for (; a && b && x && y; a = a->next, b = b->next, x = x->next, y = y->next)
      if (!same_value(a->assign.value, x->assign.target) || !same_value(b->assign.value, y->assign.target)) break;
    if (a || b) continue;
    bool alone = true;
    for (const syntax_node* r : {o->w1081.w8, p->w1081.w8})
      for (const syntax_node* e = r; e && alone; e = e->next)
        alone = feeds_only(statements, statements, e->assign.target, {m});
    if (alone) return m;
  }
  return nullptr;
}

syntax_node* remove_from(syntax_node*& statements, syntax_node* p) {
  for (syntax_node** link = &statements; *link; link = &(*link)->next)
    if (*link == p) {
      *link = p->next;
      p->next = nullptr;
      return p;
    }
  return nullptr;
}

// Merge assignments OR(AND(c1, x), AND(c2, y)) of p's and o's results:
// o becomes the add/sub instance, selected by the addition's condition.
bool merge_selected_results(syntax_node*& statements, syntax_node* o, syntax_node* p) {
  std::vector<syntax_node*> o_outputs, p_outputs;
  for (syntax_node* e = o->w1081.w8; e; e = e->next)
    if (used(e)) o_outputs.push_back(e);
  for (syntax_node* e = p->w1081.w8; e; e = e->next)
    if (used(e)) p_outputs.push_back(e);
  std::size_t n = o_outputs.size();
  if (n == 0 || p_outputs.size() != n) return false;
  struct found {
    syntax_node* assignment;
    const syntax_node* y;
    syntax_node** x_condition;  // selects p's result
    syntax_node** y_condition;  // selects o's result
  };
  // One merge per result bit, in any order; a side may read a copy of
  // the result.
  std::vector<found> merges;
  std::vector<bool> taken(n, false);
  for (syntax_node* s = o->next; s && merges.size() < n; s = s->next) {
    if (s->kind != TK_ASSIGN || !s->assign.w9.high || !s->assign.value || s->assign.value->kind != NK_OR) continue;
    syntax_node* l = s->assign.value->op.left;
    syntax_node* r = s->assign.value->op.right;
    for (std::size_t k = 0; k < n; ++k) {
      if (taken[k]) continue;
      const syntax_node* x = p_outputs[k]->assign.target;
      const syntax_node* y = o_outputs[k]->assign.target;
      syntax_node **cx = condition_beside(l, x), **cy = condition_beside(r, y);
      if (!cx || !cy) {
        cx = condition_beside(r, x);
        cy = condition_beside(l, y);
      }
      if (cx && cy) {
        merges.push_back({s, y, cx, cy});
        taken[k] = true;
        break;
      }
    }
  }
  if (merges.size() != n) return false;
  // One selection for every bit: the same two conditions, one the other's
  // complement, so that the add/sub gives one of the two results.
  for (const found& f : merges)
    if (!same_expression(*f.x_condition, *merges[0].x_condition) ||
        !same_expression(*f.y_condition, *merges[0].y_condition))
      return false;
  if (!complementary(*merges[0].x_condition, *merges[0].y_condition)) return false;
  // The results must not be read anywhere else after o.
  std::vector<const syntax_node*> sinks = {p};
  for (const found& f : merges) sinks.push_back(f.assignment);
  for (std::size_t k = 0; k < n; ++k)
    if (!feeds_only(statements, o->next, p_outputs[k]->assign.target, sinks) ||
        !feeds_only(statements, o->next, o_outputs[k]->assign.target, sinks))
      return false;
  // The addition's condition selects: the control is 1 for addition.
  syntax_node** add_condition = code_is(p, "_ADD_") ? merges[0].x_condition : merges[0].y_condition;
  syntax_node* control = control_element(*add_condition, p);
  if (!control) return false;
  node_release(o->w1081.w9);
  o->w1081.w9 = control;
  set_code(o, "_ADS_");
  for (found& f : merges) {
    syntax_node* y = node_dup_one(f.y);  // o's result
    node_release(f.assignment->assign.value);
    f.assignment->assign.value = y;
  }
  // The copies of p's results read nothing now but they stay defined: they
  // copy o's (and go with the rest of what nothing reads).
  for (syntax_node* s = o->next; s; s = s->next) {
    bool assignment = s->kind == TK_ASSIGN || s->kind == NK_REGISTER_STATEMENT;
    if (!assignment || s == p || !single_bit(s->assign.value)) continue;
    for (std::size_t k = 0; k < n; ++k)
      if (same_name(s->assign.value, p_outputs[k]->assign.target)) {
        node_release(s->assign.value);
        s->assign.value = node_dup_one(o_outputs[k]->assign.target);
        break;
      }
  }
  if (remove_from(statements, p)) node_dispose(p);
  return true;
}

}  // namespace

void rshare_set_style(int32_t module_style) { g_style = module_style; }
void rshare_set_enabled(bool on) { g_enabled = on; }

void rshare_same_function(syntax_node* o) {
  if (!is_operator(o)) return;
  bool comparison = is_comparison(o) && any_used(o->w1081.w8);
  syntax_node** link = &o->next;
  while (*link) {
    syntax_node* p = *link;
    if (!is_operator(p)) {
      link = &p->next;
      continue;
    }
    bool shared = false;
    if (!comparison) {
      bool commutes = code_is(o, "_ADD_") || code_is(o, "_MUL_");
      if (std::strncmp(o->w1081.w10, p->w1081.w10, 5) == 0 && same_usage(o->w1081.w8, p->w1081.w8) &&
          same_control(o, p) && (straight(o, p) || (commutes && crossed(o, p)))) {
        share_operator(o, link, false);
        shared = true;
      }
    } else if (is_comparison(p) && any_used(p->w1081.w8)) {
      bool o_neq = code_is(o, "_NEQ_"), p_neq = code_is(p, "_NEQ_");
      if (is_equality(p)) {
        // A not-equal result is the complement of an equal one; a magnitude
        // comparator gives only the equal one.
        bool join = (straight(o, p) || crossed(o, p)) && !(p_neq && !is_equality(o));
        if (join) {
          if (!is_equality(o)) set_code(o, "_MAG_");
          share_operator(o, link, o_neq != p_neq);
          shared = true;
        }
      } else if (is_equality(o)) {
        if (!o_neq && (straight(o, p) || crossed(o, p))) {
          if (crossed(o, p) && !straight(o, p)) {
            exchange_operands(p);
            reverse_results(p);
          }
          set_code(o, "_MAG_");
          share_operator(o, link, false);
          shared = true;
        }
      } else if (is_ordering(o) && is_ordering(p) && g_style != 783 && g_style != 784) {
        if (!straight(o, p) && crossed(o, p)) {
          exchange_operands(p);
          reverse_results(p);
          if (code_is(p, "_LSS_")) set_code(p, "_GTR_");
          else if (code_is(p, "_GTR_")) set_code(p, "_LSS_");
        }
        if (straight(o, p)) {
          if (std::strncmp(o->w1081.w10, p->w1081.w10, 5) != 0) set_code(o, "_MAG_");
          share_operator(o, link, false);
          shared = true;
        }
      }
    }
    if (!shared) link = &p->next;
  }
}

bool merge_add_sub(syntax_node*& statements, syntax_node* o, syntax_node* p) {
  if (merge_selected_results(statements, o, p)) return true;
  // A selection written as a multiplexer of the two results: the adder
  // takes the multiplexer's select and feeds its results.
  syntax_node* m = selecting_mux(statements, o, p);
  if (!m) return false;
  syntax_node* control = m->w1081.w9;
  m->w1081.w9 = nullptr;
  if (code_is(o, "_SUB_")) {
    syntax_node* n = node_new_at(NK_NOT, control);
    n->unary.operand = control->assign.value;
    control->assign.value = n;
  }
  node_release(o->w1081.w9);
  o->w1081.w9 = control;
  set_code(o, "_ADS_");
  for (syntax_node* e = m->w1081.w5; e; e = e->next) e->assign.w9.low = 0;
  for (syntax_node* e = m->w1081.w6; e; e = e->next) e->assign.w9.low = 0;
  for (syntax_node** link = &statements; *link; link = &(*link)->next)
    if (*link == m) {
      share_operator(o, link, false);
      break;
    }
  if (remove_from(statements, p)) node_dispose(p);
  return true;
}

namespace {

const version_record* version_of_name(const syntax_node* n) {
  return n && n->kind == NK_STATE ? static_cast<const version_record*>(n->name.version.pointer) : nullptr;
}

// The assignment of the signal bit whose version leaves the process.
const syntax_node* final_assignment_of(const syntax_node* statements, const syntax_node* name) {
  for (const syntax_node* s = statements; s; s = s->next) {
    const syntax_node* t = s->kind == TK_ASSIGN ? s->assign.target : nullptr;
    const version_record* v = version_of_name(t);
    if (v && v->reaches_end && t->name.symbol == name->name.symbol && t->name.low_bit == name->name.low_bit) return s;
  }
  return nullptr;
}

// The value reaches the result element in at most ten steps, each from a
// name to the value of its defining (or, without version, final) assignment.
bool reaches(const syntax_node* statements, const syntax_node* value, const syntax_node* element) {
  for (int step = 0; step <= 10 && value && value->kind == NK_STATE; ++step) {
    const version_record* v = version_of_name(value);
    const syntax_node* s = v ? v->statement : final_assignment_of(statements, value);
    if (s == element) return true;
    if (!s || s->kind != TK_ASSIGN) return false;
    value = s->assign.value;
  }
  return false;
}

bool list_reaches(const syntax_node* statements, const syntax_node* operand, const syntax_node* results) {
  if (!operand) return false;
  for (; operand && results; operand = operand->next, results = results->next)
    if (!reaches(statements, operand->assign.value, results)) return false;
  return !operand;
}

bool is_one(const syntax_node* list) {
  int32_t i = 0;
  for (const syntax_node* e = list; e; e = e->next, ++i) {
    const syntax_node* v = e->assign.value;
    if (!v || v->kind != NK_CONSTANT || v->bits || v->constant.special != 0 || v->constant.value != (i == 0 ? 1 : 0))
      return false;
  }
  return i > 0;
}

}  // namespace

bool merge_counters(const char* partner, syntax_node*& statements, syntax_node* o) {
  syntax_node* description = o->w1081.w9;
  if (!description || description->kind != NK_INFERRED_REGISTER || !description->inferred_register.load) return false;
  int32_t outputs = 0;
  for (const syntax_node* e = o->w1081.w8; e; e = e->next) outputs += used(e) != 0;
  if (g_style == 779 && outputs > 8) return false;
  for (syntax_node* r = statements; r; r = r->next) {
    if (r == o || !code_is(r, partner) || r->w1081.w9) continue;
    // The counter loads R's result, which R computes from the counter's
    // outputs and the constant one: the load is a count the other way.
    bool loads_r = true;
    const syntax_node* e = r->w1081.w8;
    for (const syntax_node* a = o->w1081.w5; a && loads_r; a = a->next, e = e ? e->next : nullptr)
      loads_r = e && used(e) && reaches(statements, a->assign.value, e);
    if (!loads_r) continue;
    bool steps = (list_reaches(statements, r->w1081.w5, o->w1081.w8) && is_one(r->w1081.w6)) ||
                 (list_reaches(statements, r->w1081.w6, o->w1081.w8) && is_one(r->w1081.w5));
    if (!steps) continue;
    for (syntax_node* x = r->w1081.w8; x; x = x->next) x->assign.w9.low = 0;
    for (syntax_node* x = o->w1081.w5; x; x = x->next) x->assign.w9.low = 0;
    for (syntax_node* x = o->w1081.w6; x; x = x->next) x->assign.w9.low = 0;
    inferred_register_words& d = description->inferred_register;
    syntax_node* load = d.load;
    d.load = nullptr;
    if (std::strncmp(partner, "_SUB_", 5) == 0) {
      syntax_node* negated = node_new_at(NK_NOT, load);
      negated->unary.operand = load;
      load = negated;
    }
    d.init_condition2 = load;
    return true;
  }
  return false;
}

void rshare_different_function(syntax_node*& statements, syntax_node* o) {
  if (!is_operator(o)) return;
  if (code_is(o, "_ADD_") || code_is(o, "_SUB_")) {
    const char* partner = code_is(o, "_ADD_") ? "_SUB_" : "_ADD_";
    for (syntax_node* p = o->next; p;) {
      syntax_node* next = p->next;
      if (code_is(p, partner) && same_usage(o->w1081.w8, p->w1081.w8) && straight(o, p) &&
          merge_add_sub(statements, o, p))
        return;
      p = next;
    }
  } else if (code_is(o, "_DEC_")) {
    merge_counters("_ADD_", statements, o);
  } else if (code_is(o, "_INC_")) {
    merge_counters("_SUB_", statements, o);
  }
}

void resource_share(syntax_node*& statements) {
  if (!g_enabled) return;
  std::vector<syntax_node*> operators;
  for (syntax_node* s = statements; s; s = s->next)
    if (is_operator(s)) operators.push_back(s);
  for (syntax_node* o : operators) {
    bool present = false;
    for (syntax_node* s = statements; s && !present; s = s->next) present = s == o;
    if (present) rshare_different_function(statements, o);
  }
  for (syntax_node* s = statements; s; s = s->next)
    if (is_operator(s)) rshare_same_function(s);
}
