/*
 * Finds flip-flops, latches and tristates among versioned assignments and writes them as latch
 * lines. infer_registers flattens the ifs and studies the assignments that hold a bit's last
 * version. It looks for selections, (A AND condition) OR (B AND condition), in which one side is
 * the target's own bit without a version, the value held from before. A match is turned in place
 * into a register statement with its register node in assign.extra. regs_feedback has to follow,
 * because it resolves the missing versions that inference depends on. The options in g_options
 * steer polarity and enables.
 */
#include "elaborate/regs_c.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/Lifify_c.h"
#include "elaborate/syElaborator.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// With these defaults polarity is looked through, but no enables are extracted and no control is
// turned to a fixed level.
struct register_options {
  int32_t ff_enable = 0;
  int32_t latch_enable = 0;
  int32_t look_through = 1;
  int32_t latch_low = 0;
  int32_t tristate_high = 0;
  int32_t tristate_low = 0;
} g_options;

// Nil for a node that is not a name and for a name without a version, which reads what the object
// held before the process assigned it.
version_record* version_of(const syntax_node* n) {
  return n && n->kind == NK_STATE ? static_cast<version_record*>(n->name.version.pointer) : nullptr;
}

// The statement that defines the version a name reads, or nil.
syntax_node* defining(const syntax_node* n) {
  version_record* v = version_of(n);
  return v ? v->statement : nullptr;
}

// Nil unless the statement has been turned into a register statement. register_kind_of then gives
// 0, so callers can compare kinds without testing the statement first.
inferred_register_words* register_of(const syntax_node* s) {
  return s && s->kind == NK_REGISTER_STATEMENT && s->assign.extra ? &s->assign.extra->inferred_register : nullptr;
}

int32_t register_kind_of(const syntax_node* s) {
  const inferred_register_words* r = register_of(s);
  return r ? r->register_kind : 0;
}

bool is_tristate_kind(int32_t k) { return k == REG_TRISTATE_HIGH || k == REG_TRISTATE_LOW; }

// A copy of one expression, without the list it stands in.
syntax_node* copy_of(const syntax_node* n) {
  if (!n) return nullptr;
  // The const is cast away because the links are cut for the copying; they are put back right
  // after, so the node ends as it was.
  auto* m = const_cast<syntax_node*>(n);
  syntax_node* next = m->next;
  syntax_node* bits = m->bits;
  m->next = m->bits = nullptr;
  syntax_node* c = node_dup(m);
  m->next = next;
  m->bits = bits;
  return c;
}

syntax_node* new_not(syntax_node* operand) {
  syntax_node* n = node_new_at(NK_NOT, operand);
  n->unary.operand = operand;
  return n;
}

// The value a side of a selection stands for: followed through the
// assignments that define its version (a register's output is itself).
syntax_node* side_value(syntax_node* v) {
  syntax_node* s = defining(v);
  // A register statement ends the search: its output is a stored value and must not be replaced by
  // the data it loads.
  if (!s || s->kind != TK_ASSIGN) return v;
  syntax_node* r = definition_value(s);
  return r ? r : v;
}

// A missing version marks the value from before the process. The same bit with a version is a
// value assigned in this run and is no feedback.
bool is_target_bit(const syntax_node* n, const syntax_node* target) {
  return n && n->kind == NK_STATE && !n->name.version.pointer && n->name.symbol == target->name.symbol &&
         n->name.low_bit == target->name.low_bit;
}

// Whether a side (A or B) of the selection is the target's own old value.
bool is_feedback(const selection& s, bool side_a, const syntax_node* target) {
  syntax_node* v = side_a ? s.value_a : s.value_b;
  if (is_target_bit(v, target)) return true;
  // The old value may also arrive through copies, as when x := q comes first and the side reads x.
  // This is looked at when both sides have versions.
  return s.version_a && s.version_b && is_target_bit(side_value(v), target);
}

// Targets that never hold a register: temporaries and function results.
bool never_registered(const syntax_node* target) {
  const vhdl_symbol* s = target ? target->name.symbol : nullptr;
  if (!s) return true;
  if (s->name && s->name[0] == '$' && s->name[1] == '$') return true;
  return s->object.mode_flavour == FLAVOUR_FUNCTION_RESULT;
}

bool object_is_critical(const vhdl_symbol* s) {
  return s && (s->object.critical == 1 || elab_boolean_attribute_set(s, "critical"));
}

bool is_final_version(const syntax_node* target) {
  version_record* v = version_of(target);
  vhdl_symbol* s = target->name.symbol;
  if (!v || !s) return false;
  auto* states = static_cast<bit_state*>(s->object.bit_states);
  int32_t i = target->name.low_bit - s->object.low_bit;
  if (!states || i < 0 || i > s->object.high_bit - s->object.low_bit) return false;
  // The newest version heads the chain. It is the value the bit has when the process ends, so it
  // is the one a register has to store.
  return states[i].versions == v;
}

bool is_event_constant(const syntax_node* n) {
  return n && n->kind == NK_CONSTANT && n->constant.special == EVENT_EVENT;
}

// The condition with its negations taken off: a NOT, then one step through
// a name whose version is a NOT or a name; with clock_look_through also
// the level of an event AND written as a name.
const syntax_node* strip_polarity(const syntax_node* c, bool* inverted, bool clock_look_through) {
  *inverted = false;
  // Each NOT taken off flips the flag. For NOT n with n := NOT clk the flag goes to true and back
  // to false, and the result is clk with its polarity unchanged.
  if (c->kind == NK_NOT) {
    c = c->unary.operand;
    *inverted = !*inverted;
  }
  syntax_node* d = defining(c);
  if (!d || d->kind != TK_ASSIGN || !d->assign.value) return c;
  const syntax_node* v = d->assign.value;
  if (v->kind == NK_NOT) {
    *inverted = !*inverted;
    return v->unary.operand;
  }
  if (v->kind == NK_STATE) return v;
  if (clock_look_through && v->kind == NK_AND) {
    // The event constant may stand on either side of the AND; the other operand is the clock
    // level.
    const syntax_node* level = is_event_constant(v->op.left) ? v->op.right
                               : is_event_constant(v->op.right) ? v->op.left
                                                                : nullptr;
    if (!level) return c;
    if (level->kind == NK_NOT) {
      *inverted = !*inverted;
      return level->unary.operand;
    }
    return level;
  }
  return c;
}

// ---- Event walks ------------------------------------------------------------------

// The operands of a one-bit logic node in order (the elements of a
// reduction); false for a node of another kind.
bool logic_operands(const syntax_node* n, std::vector<const syntax_node*>& out) {
  // Kinds that are not listed return false, and the callers report them as an internal error.
  switch (n->kind) {
    case NK_ANDR:
    case NK_ORR:
    case NK_COMBINATIONAL:
      for (const syntax_node* e = n->unary.operand; e; e = e->bits) out.push_back(e);
      return true;
    case NK_NOT:
      out.push_back(n->unary.operand);
      return true;
    case NK_AND:
    case NK_OR:
    case NK_NAND:
    case NK_NOR:
    case NK_XOR:
    case NK_XNOR:
      out.push_back(n->op.left);
      out.push_back(n->op.right);
      return true;
    default:
      return false;
  }
}

// The question a walk answers: event gives the event constant found, state gives 1 when an old
// value or a register output is read, and purge clears the event constants.
enum class event_walk { event, state, purge };

// One walk for the three questions: the first leaf answer other than the
// neutral one wins (purge visits everything). Each version is entered
// once, so shared definitions cost nothing twice.
int32_t walk_events(const syntax_node* expression, event_walk what) {
  const char* error = what == event_walk::event   ? "bad type in find_event"
                      : what == event_walk::state ? "bad type in find_event_state"
                                                  : "bad type in purge_event";
  const int32_t neutral = what == event_walk::event ? EVENT_NONE : 0;
  std::vector<const syntax_node*> stack{expression}, operands;
  std::unordered_set<const version_record*> seen;
  while (!stack.empty()) {
    const syntax_node* n = stack.back();
    stack.pop_back();
    if (!n) msg_internal_error(error, nullptr);
    int32_t answer = neutral;
    switch (n->kind) {
      case NK_STATE: {
        version_record* v = version_of(n);
        if (!v) {
          // A name without a version reads a value from outside this run, which counts as state.
          if (what == event_walk::state) answer = 1;
          break;
        }
        const syntax_node* s = v->statement;
        // Besides saving work, entering a version once bounds the walk when many names share the
        // same definitions.
        if (!s || !seen.insert(v).second) break;
        if (s->kind == NK_REGISTER_STATEMENT) {
          // A register output is state by itself, so what feeds the register is not looked at.
          if (what == event_walk::state) answer = 1;
          break;
        }
        if (s->kind == TK_ASSIGN && s->assign.value) stack.push_back(s->assign.value);
        break;
      }
      case TK_ASSIGN:
      case NK_ASSERTION:
      case NK_DECLARATION:
      case NK_TRISTATE:
      case NK_REGISTER_STATEMENT:
      case NK_1081:
        break;
      case NK_CONSTANT:
        if (what == event_walk::event && (n->constant.special == EVENT_STABLE || n->constant.special == EVENT_EVENT))
          answer = n->constant.special;
        // Clears just the event mark and leaves the constant where it is. The walk follows
        // versions, so marks in the defining statements of other names are cleared as well.
        if (what == event_walk::purge && (n->constant.special == EVENT_STABLE || n->constant.special == EVENT_EVENT))
          const_cast<syntax_node*>(n)->constant.special = 0;
        break;
      default:
        operands.clear();
        if (!logic_operands(n, operands)) msg_internal_error(error, n);
        // Pushed in reverse, so the left operand is taken off first and the leftmost event in the
        // expression gives the answer.
        stack.insert(stack.end(), operands.rbegin(), operands.rend());
    }
    if (answer != neutral && what != event_walk::purge) return answer;
  }
  return neutral;
}

bool is_edge(const syntax_node* condition) {
  int32_t e = find_event(condition);
  return e == EVENT_STABLE || e == EVENT_EVENT;
}

// ---- Tristates ------------------------------------------------------------------------

// A register of one kind becomes the other, with the control negated.
void turn_kind(inferred_register_words& r, int32_t from, int32_t to) {
  // Kind and control change together, which keeps the behaviour. As controls are built here,
  // REG_TRISTATE_LOW drives while its control is 1 and REG_TRISTATE_HIGH while it is 0, so LOW
  // with en equals HIGH with NOT en.
  if (r.register_kind != from) return;
  r.register_kind = to;
  r.control = invert_bit(r.control);
}

// The statement becomes a register statement storing a copy of the value
// (which may lie in the statement's old value) by the register.
void make_register_statement(syntax_node* statement, const syntax_node* value, syntax_node* reg) {
  syntax_node* d = copy_of(value);
  node_dispose(statement->assign.value);
  node_dispose(statement->assign.extra);
  statement->assign.value = d;
  statement->assign.extra = reg;
  // The statement is changed in place, so versions that point to it now lead to the register.
  statement->kind = NK_REGISTER_STATEMENT;
}

// Turns the statement into a tristate register driving value while the
// condition holds.
void build_tristate(syntax_node* statement, const syntax_node* condition, const syntax_node* value) {
  bool inverted = false;
  const syntax_node* c = strip_polarity(condition, &inverted, false);
  syntax_node* reg = new_inferred_register(statement);
  inferred_register_words& r = reg->inferred_register;
  r.control = copy_of(c);
  // A plain condition en gives REG_TRISTATE_LOW with control en; NOT en gives REG_TRISTATE_HIGH,
  // also with control en.
  r.register_kind = inverted ? REG_TRISTATE_HIGH : REG_TRISTATE_LOW;
  // If both options are set, the kind is first turned to LOW and then to HIGH, so tristate_high
  // decides.
  if (g_options.tristate_low) turn_kind(r, REG_TRISTATE_HIGH, REG_TRISTATE_LOW);
  if (g_options.tristate_high) turn_kind(r, REG_TRISTATE_LOW, REG_TRISTATE_HIGH);
  make_register_statement(statement, value, reg);
}

// The outer tristate takes the inner one's data; its control joins the
// inner control so that it drives only where both drive.
void merge_tristates(const syntax_node* inner, syntax_node* outer, int32_t inner_kind) {
  inferred_register_words* o = register_of(outer);
  const inferred_register_words* i = register_of(inner);
  int32_t outer_kind = o ? o->register_kind : 0;
  bool inner_ok = is_tristate_kind(inner_kind) && i;
  if (outer_kind == REG_TRISTATE_LOW && !inner_ok) msg_internal_error("merge tristates1", outer);
  if (outer_kind == REG_TRISTATE_HIGH && !inner_ok) msg_internal_error("merge tristates2", outer);
  if (!is_tristate_kind(outer_kind)) msg_internal_error("merge tristates3", outer);
  // The copy leaves the inner statement intact, as other names may still read its version.
  syntax_node* d = copy_of(inner->assign.value);
  node_dispose(outer->assign.value);
  outer->assign.value = d;
  syntax_node* inner_control = copy_of(i->control);
  // With an outer LOW control a and an inner control b, the result is a AND b if the inner is LOW
  // too, or a AND NOT b if it is HIGH. An outer HIGH uses OR, because there a 1 turns the driver
  // off.
  bool same = inner_kind == outer_kind;
  if (outer_kind == REG_TRISTATE_LOW)
    o->control = new_binary_node(o->control, NK_AND, same ? inner_control : new_not(inner_control));
  else
    o->control = new_binary_node(o->control, NK_OR, same ? inner_control : new_not(inner_control));
}

// The tristate found on a side moves to the outer statement's target: the
// selection reads the tristate's data there instead, and the tristate
// reads the selection.
void hoist_tristate(syntax_node* inner, syntax_node* outer, bool side_a) {
  int32_t kind = register_kind_of(inner);
  selection sel{};
  // The selection is matched before anything is swapped. Its conditions stay valid afterwards,
  // since only the left operand of one side is exchanged.
  if (!is_tristate_kind(kind) || !match_selection(outer, &sel)) msg_internal_error("in tristate inferrence", outer);
  // With t a tristate of d and o := (t AND c) OR (b AND NOT c), the result is t := (d AND c) OR (b
  // AND NOT c) and o a tristate of t.
  std::swap(inner->assign.target, outer->assign.target);
  // The targets changed places, so both versions must point to the statement that now defines
  // them; otherwise a read of the outer bit would miss the tristate.
  if (version_record* v = version_of(inner->assign.target)) v->statement = inner;
  if (version_record* v = version_of(outer->assign.target)) v->statement = outer;
  syntax_node* side = side_a ? outer->assign.value->op.left : outer->assign.value->op.right;
  std::swap(inner->assign.value, side->op.left);
  inferred_register_words* r = register_of(inner);
  // The driver must also be on when the other side is selected. For the example above with LOW
  // control en the new control is en OR NOT c; a HIGH control is instead limited to c.
  if (kind == REG_TRISTATE_LOW)
    r->control = new_binary_node(r->control, NK_OR, copy_of(side_a ? sel.condition_b : sel.condition_a));
  else
    r->control = new_binary_node(r->control, NK_AND, copy_of(side_a ? sel.condition_a : sel.condition_b));
}

// A tristate found at or under the statement: the node inference goes on
// with, or nil. Selections already found to hold none are not searched
// again: versions are shared, and a search of every path would double
// with each level.
syntax_node* infer_tristates(syntax_node* statement, std::unordered_set<const syntax_node*>& none) {
  selection sel{};
  if (none.count(statement) || !match_selection(statement, &sel)) return nullptr;
  for (bool a_is_z : {true, false}) {
    syntax_node* z_side = a_is_z ? sel.value_a : sel.value_b;
    if (side_value(z_side)->kind != NK_TRISTATE) continue;
    syntax_node* value = a_is_z ? sel.value_b : sel.value_a;
    syntax_node* condition = a_is_z ? sel.condition_b : sel.condition_a;
    // The driven side is inferred first, so that a tristate nested in it already exists when the
    // new one is built and the two can be merged.
    if (syntax_node* d = defining(value)) infer_tristates(d, none);
    build_tristate(statement, condition, value);
    // The defining statement after the inner inference (a hoist repoints it).
    syntax_node* inner = defining(statement->assign.value);
    int32_t inner_kind = register_kind_of(inner);
    if (is_tristate_kind(inner_kind)) merge_tristates(inner, statement, inner_kind);
    // Returns the data that is now driven, so the caller can look for a register behind the
    // tristate.
    return statement->assign.value;
  }
  for (bool side_a : {true, false}) {
    syntax_node* value = side_a ? sel.value_a : sel.value_b;
    syntax_node* d = defining(value);
    // Neither side is the high-impedance value itself, so a tristate made deeper down is lifted
    // through this selection.
    if (!d || !infer_tristates(d, none)) continue;
    syntax_node* inner = defining(value);
    hoist_tristate(inner, statement, side_a);
    return inner;
  }
  // Failures are remembered here. A statement that succeeded is a register statement now and no
  // longer matches as a selection.
  none.insert(statement);
  return nullptr;
}

// ---- Registers --------------------------------------------------------------------------

// Whether the statement is, or selects from, a clocked selection of the
// target's own value.
bool is_clocked_chain(const syntax_node* statement, const syntax_node* target) {
  if (never_registered(target)) return false;
  std::vector<const syntax_node*> stack{statement};
  std::unordered_set<const syntax_node*> seen;
  while (!stack.empty()) {
    const syntax_node* s = stack.back();
    stack.pop_back();
    selection sel{};
    if (!s || !seen.insert(s).second || !match_selection(s, &sel)) continue;
    // Side B keeps the old value while side A loads under an edge; the next line tests the
    // mirrored case.
    if (is_feedback(sel, false, target) && is_edge(sel.condition_a)) return true;
    if (is_feedback(sel, true, target) && is_edge(sel.condition_b)) return true;
    stack.push_back(defining(sel.value_b));
    stack.push_back(defining(sel.value_a));
  }
  return false;
}

// Asynchronous clear and preset conditions from the selections around the
// clocked one; returns the innermost statement reached.
syntax_node* collect_async_controls(syntax_node* statement, const syntax_node* target, syntax_node*& clear,
                                    syntax_node*& preset) {
  syntax_node* s = statement;
  for (;;) {
    selection sel{};
    // A side without a version is the old value of a bit, so the walk has reached the selection
    // that holds or loads, and its caller examines that one.
    if (!match_selection(s, &sel) || !sel.version_a || !sel.version_b) return s;
    syntax_node* da = sel.version_a->statement;
    syntax_node* db = sel.version_b->statement;
    if (!da || !db) return s;
    syntax_node* sa = side_value(sel.value_a);
    syntax_node* sb = side_value(sel.value_b);
    bool constant_a = sa->kind == NK_CONSTANT, constant_b = sb->kind == NK_CONSTANT;
    // A condition met further in acts only where the outer ones of the
    // other kind do not: the outer selection decides first.
    syntax_node* outer_clear = clear;
    syntax_node* outer_preset = preset;
    auto join = [](syntax_node*& list, syntax_node* condition, const syntax_node* other) {
      // With an outer clear r and an inner preset p the preset becomes p AND NOT r, so r wins when
      // both are active.
      if (other) condition = new_binary_node(condition, NK_AND, new_not(copy_of(other)));
      list = or_into(list, condition);
    };
    // For "if rst then q := 0 elsif edge then q := d" side A is the constant 0, so rst is joined
    // to clear and the walk goes on in the statement of the clocked part.
    if (constant_a && !constant_b) {
      bool one = sa->constant.value & 1;
      join(one ? preset : clear, copy_of(sel.condition_a), one ? outer_clear : outer_preset);
      s = db;
    } else if (constant_b) {
      // Also taken when both sides are constant; side B then gives the control and the walk goes
      // on into A.
      bool one = sb->constant.value & 1;
      join(one ? preset : clear, copy_of(sel.condition_b), one ? outer_clear : outer_preset);
      s = da;
    } else if (is_clocked_chain(da, target) || is_clocked_chain(db, target)) {
      // An asynchronous load of the other side's value.
      bool into_a = is_clocked_chain(da, target);
      const syntax_node* c = into_a ? sel.condition_b : sel.condition_a;
      const syntax_node* v = into_a ? sb : sa;
      // Loading v while c holds sets the bit when v is 1 and clears it when v is 0, so preset gets
      // c AND v and clear gets c AND NOT v.
      join(preset, new_binary_node(copy_of(c), NK_AND, copy_of(v)), outer_clear);
      join(clear, new_binary_node(copy_of(c), NK_AND, invert_bit(copy_of(v))), outer_preset);
      s = into_a ? da : db;
    } else {
      return s;
    }
  }
}

// A synchronous set or reset: a selection of a constant under the clock.
// data gets the other side, which the register loads; the selection itself
// stays, as later statements may read it.
int32_t find_sync_init(version_record* version, inferred_register_words& reg, syntax_node*& data) {
  syntax_node* s = version ? version->statement : nullptr;
  selection sel{};
  if (!match_selection(s, &sel) || !sel.version_a || !sel.version_b) return ASYNC_NONE;
  syntax_node* sa = side_value(sel.value_a);
  syntax_node* sb = side_value(sel.value_b);
  bool constant_a = sa->kind == NK_CONSTANT, constant_b = sb->kind == NK_CONSTANT;
  // Exactly one side must be constant; with two or none there is no data side to tell from an
  // initial value.
  if (constant_a == constant_b) return ASYNC_NONE;
  // With data := (0 AND srst) OR (d AND NOT srst) the style is ASYNC_SYNC_CLEAR, the init
  // condition is srst and the register loads d.
  int32_t style = (constant_a ? sa : sb)->constant.value & 1 ? ASYNC_SYNC_PRESET : ASYNC_SYNC_CLEAR;
  reg.init_condition = copy_of(constant_a ? sel.condition_a : sel.condition_b);
  data = copy_of(constant_a ? sel.value_b : sel.value_a);
  return style;
}

// Turns the statement into a flip-flop or latch loading value while (or
// when) the condition holds. False for targets that hold no register.
bool build_register(syntax_node* statement, const syntax_node* condition, const syntax_node* value,
                    syntax_node* outer, syntax_node* preset, syntax_node* clear, version_record* version) {
  const syntax_node* target = statement->assign.target;
  // Returns before preset and clear are taken over, so that infer_register_at can still free them.
  if (never_registered(target)) return false;
  int32_t event = find_event(condition);
  bool edge = event == EVENT_STABLE || event == EVENT_EVENT;
  // Warns when the edge condition reads neither an old value nor a register output, which leaves
  // no stored signal to serve as the clock.
  if (edge && find_event_state(condition) == 0) msg_warning(0, 534, condition);
  bool inverted = false;
  const syntax_node* c = g_options.look_through ? strip_polarity(condition, &inverted, true) : condition;

  syntax_node* reg_node = new_inferred_register(statement);
  inferred_register_words& reg = reg_node->inferred_register;
  syntax_node* sync_data = nullptr;
  reg.control = copy_of(c);
  // When both exist, preset goes into the first condition and clear into the second.
  // regs_invert_async_polarity and lif_register_lines rely on this order.
  if (preset && clear) {
    reg.async_style = ASYNC_BOTH;
    reg.init_condition = preset;
    reg.init_condition2 = clear;
  } else if (clear) {
    reg.async_style = ASYNC_CLEAR;
    reg.init_condition = clear;
  } else if (preset) {
    reg.async_style = ASYNC_PRESET;
    reg.init_condition = preset;
  } else {
    // A synchronous set or reset is looked for when there is no asynchronous control, because both
    // use the same init condition.
    reg.async_style = find_sync_init(version, reg, sync_data);
  }
  // The register now carries the controls the outer selections stood for, so the outermost
  // statement just reads the register's output. Leaving the old selection would apply the clear or
  // preset a second time as logic.
  if ((preset || clear) && outer != statement) {
    syntax_node* held = copy_of(target);
    node_dispose(outer->assign.value);
    outer->assign.value = held;
  }
  if (edge)
    reg.register_kind = inverted ? REG_FALLING : REG_RISING;
  else
    reg.register_kind = inverted ? REG_LATCH_LOW : REG_LATCH_HIGH;
  if (g_options.latch_low) turn_kind(reg, REG_LATCH_HIGH, REG_LATCH_LOW);
  // The value can lie inside the statement being rewritten; make_register_statement copies it
  // before freeing the old one, and copies sync_data too, which is why that is freed next.
  make_register_statement(statement, sync_data ? sync_data : value, reg_node);
  node_dispose(sync_data);
  syntax_node* d = statement->assign.value;

  // A latch whose data is a clocked selection: a flip-flop that lost its
  // set or reset.
  syntax_node* def = defining(d);
  if (event == EVENT_NONE && def && def->kind == TK_ASSIGN) {
    const syntax_node* v = def->assign.value;
    // Just the first side is tested for an event. If it has one, its condition becomes the clock
    // and its value the data, in place of the latch control and the selection.
    if (v && v->kind == NK_OR && v->op.left && v->op.right && v->op.left->kind == NK_AND &&
        v->op.right->kind == NK_AND && find_event(v->op.left->op.right) != EVENT_NONE) {
      msg_notice_s(0, 526, hier_local_name(target->name.symbol->name), statement);
      reg.register_kind = REG_RISING;
      node_dispose(reg.control);
      reg.control = copy_of(v->op.left->op.right);
      syntax_node* x1 = copy_of(v->op.left->op.left);
      node_dispose(statement->assign.value);
      statement->assign.value = x1;
    }
  }
  return true;
}

// The register of the innermost selection whose one side is the target's
// own value; nil when there is none (the lists are freed then).
syntax_node* infer_register_at(syntax_node* inner, const syntax_node* target, syntax_node* clear,
                               syntax_node* statement, syntax_node* preset) {
  selection sel{};
  bool built = false;
  if (match_selection(inner, &sel)) {
    // When side B holds the old value, the register loads A under the condition of A; the second
    // test covers the mirrored case.
    if (is_feedback(sel, false, target))
      built = build_register(inner, sel.condition_a, sel.value_a, statement, preset, clear, sel.version_a);
    else if (is_feedback(sel, true, target))
      built = build_register(inner, sel.condition_b, sel.value_b, statement, preset, clear, sel.version_b);
  }
  if (built) return inner;
  node_dispose(preset);
  node_dispose(clear);
  return nullptr;
}

// A register whose data selects between a new value and its own: the
// condition of that selection becomes its enable.
void extract_clock_enable(syntax_node* statement, const syntax_node* target) {
  inferred_register_words* reg = register_of(statement);
  int32_t k = reg->register_kind, style = reg->async_style;
  // Flip-flops and latches have separate options. Registers with a synchronous set or reset are
  // turned away by the style test that follows.
  bool wanted = ((k == REG_RISING || k == REG_FALLING) && g_options.ff_enable) ||
                ((k == REG_LATCH_HIGH || k == REG_LATCH_LOW) && g_options.latch_enable);
  if (!wanted || !(style == ASYNC_CLEAR || style == ASYNC_PRESET || style == ASYNC_NONE || style == ASYNC_BOTH))
    return;
  selection sel{};
  if (!match_selection(defining(statement->assign.value), &sel)) return;
  bool b_feedback = is_feedback(sel, false, target);
  if (!b_feedback && !is_feedback(sel, true, target)) return;
  // For data (d AND en) OR (q AND NOT en) the enable becomes en and the data d. The copies are
  // made before the old data is freed.
  syntax_node* d = copy_of(b_feedback ? sel.value_a : sel.value_b);
  reg->enable = copy_of(b_feedback ? sel.condition_a : sel.condition_b);
  node_dispose(statement->assign.value);
  statement->assign.value = d;
}

// Peels the asynchronous controls off the outside, builds the register on the selection that is
// left, and then looks for an enable in its data. The condition lists end up in the register or
// are freed by infer_register_at.
void infer_register(syntax_node* statement, const syntax_node* target) {
  syntax_node *clear = nullptr, *preset = nullptr;
  syntax_node* inner = collect_async_controls(statement, target, clear, preset);
  if (syntax_node* reg = infer_register_at(inner, target, clear, statement, preset)) extract_clock_enable(reg, target);
}

// Tristates come first, since one may stand in front of a register. The register search then
// starts at the statement that defines the driven data, or at the statement itself when no
// tristate was found.
void infer_on_definition(syntax_node* statement, const syntax_node* target) {
  syntax_node* next = statement;
  std::unordered_set<const syntax_node*> none;
  if (syntax_node* found = infer_tristates(statement, none)) {
    syntax_node* d = defining(found);
    next = d ? d : found;
  }
  infer_register(next, target);
}

// Every IF of the list, innermost first, gives way to its then-, else- and
// merge statements; the merges that hold a bit's last version are
// inferred first.
syntax_node* flatten_if_statements(syntax_node* list) {
  // The slots holding an IF, each list's IFs before the IFs inside them.
  // Taken from the back, every IF comes after the IFs inside it and after
  // those that follow it in its list (whose slot is its next word).
  std::vector<syntax_node**> slots;
  std::vector<syntax_node**> lists{&list};
  while (!lists.empty()) {
    syntax_node** slot = lists.back();
    lists.pop_back();
    for (; *slot; slot = &(*slot)->next) {
      if ((*slot)->kind != NK_IF) continue;
      slots.push_back(slot);
      lists.push_back(&(*slot)->if_statement.w6);
      lists.push_back(&(*slot)->if_statement.w7);
    }
  }
  for (auto s = slots.rbegin(); s != slots.rend(); ++s) {
    syntax_node** slot = *s;
    syntax_node* n = *slot;
    // The ifs inside this one are already flat, so registers deeper down exist before the merges
    // that read them are studied.
    for (syntax_node* m = n->if_statement.w8; m; m = m->next)
      if (m->kind == TK_ASSIGN && m->assign.target && is_final_version(m->assign.target))
        infer_on_definition(m, m->assign.target);
    syntax_node* replacement = nullptr;
    node_list_appender out(replacement);
    // Then, else and merges keep their order, so the versions a merge reads are defined ahead of
    // it in the flat list.
    out.add(n->if_statement.w6);
    out.add(n->if_statement.w7);
    out.add(n->if_statement.w8);
    // The lists have moved to the replacement and must not be freed with the if.
    n->if_statement.w6 = n->if_statement.w7 = n->if_statement.w8 = nullptr;
    // An if without statements leaves a constant in its slot, which the later walks in this file
    // pass over.
    if (!replacement) replacement = int_constant(0, n);
    out.add(n->next);
    n->next = nullptr;
    *slot = replacement;
    node_dispose(n);
  }
  return list;
}

// The bit of the variable's initial value.
syntax_node* initial_bit(const vhdl_symbol* s, int32_t bit, const syntax_node* at) {
  if (!s->object.init) msg_internal_error("Variable has no init value", at);
  syntax_node* bits = bitblast(copy_of(s->object.init));
  // The bit list is counted from the low bound: bit 6 of an object that starts at 4 is index 2,
  // two links along the list.
  int32_t index = bit - s->object.low_bit;
  syntax_node* b = bits;
  for (int32_t i = 0; b && i < index; ++i) b = b->bits;
  if (index < 0 || !b) {
    node_dispose(bits);
    // An inlined function's result object ("$name") is read before it is
    // written only where the call did not run (a loop left before it), so
    // what it holds there is never seen; its default may be shorter than
    // the value a later call sized it to.
    const char* local = s->name ? hier_local_name(s->name) : "";
    if (index >= 0 && local[0] == '$') return bit_constant(0, at);
    msg_internal_error("Variable init value is illegal", at);
  }
  if (b->kind != NK_CONSTANT) {
    node_dispose(bits);
    msg_internal_error("Variable init value is bogus", at);
  }
  int32_t value = b->constant.value & 1;
  node_dispose(bits);
  return bit_constant(value, at);
}

// Settles a variable read that has no version. A function result becomes 0, a bit that ends in a
// register reads that register, and a bit with no pending entry becomes the constant of its
// initial value.
void feedback_name(syntax_node* n, const pending_entry* pending) {
  vhdl_symbol* s = n->name.symbol;
  if (n->name.version.pointer || !s || s->kind != SK_VARIABLE) return;
  if (s->object.mode_flavour == FLAVOUR_FUNCTION_RESULT) {
    node_set_constant(n, 0);
    return;
  }
  bool cond = s->name && std::string(s->name).rfind("$$COND", 0) == 0;
  const pending_entry* entry = nullptr;
  for (const pending_entry* p = pending; p && !cond; p = p->next)
    if (p->symbol == s && p->bit == n->name.high_bit) {
      entry = p;
      break;
    }
  if (entry) {
    const syntax_node* d = entry->version ? entry->version->statement : nullptr;
    // The final value counts as held if a register statement defines it, or an assignment that
    // reads a name defined by a register statement.
    bool held = d && (d->kind == NK_REGISTER_STATEMENT ||
                      (d->kind == TK_ASSIGN && register_kind_of(defining(d->assign.value)) != 0));
    // The read now names the output of the register, which closes the loop from the stored value
    // back into the logic.
    if (held && d->assign.target) n->name.version = d->assign.target->name.version;
    return;
  }
  // No pending entry was found for the bit, so its value is the initial one and the read can be
  // replaced by that constant.
  syntax_node* constant = initial_bit(s, n->name.high_bit, n);
  node_replace_leaf(n, constant);
  node_dispose(constant);
}

}  // namespace

void regs_set_options(int32_t ff_enable, int32_t latch_enable, int32_t look_through, int32_t latch_low,
                      int32_t tristate_high, int32_t tristate_low) {
  // The six options are replaced together and stay in force for later processes until the next
  // call.
  g_options = {ff_enable, latch_enable, look_through, latch_low, tristate_high, tristate_low};
}

syntax_node* new_inferred_register(const syntax_node* position) {
  syntax_node* r = node_new_at(NK_INFERRED_REGISTER, position);
  r->inferred_register.async_style = ASYNC_NONE;
  return r;
}

// The new node takes over both operands, so callers pass copies of anything that another tree
// still owns. The source position comes from the left operand, or from the right one when left is
// nil.
syntax_node* new_binary_node(syntax_node* left, vhdl_kind kind, syntax_node* right) {
  syntax_node* n = node_new_at(kind, left ? left : right);
  n->op.left = left;
  n->op.right = right;
  return n;
}

// The new expression goes to the left and the older ones to the right: adding b to a gives b OR a.
// An empty list gives back the expression alone.
syntax_node* or_into(syntax_node* list, syntax_node* expression) {
  return list ? new_binary_node(expression, NK_OR, list) : expression;
}

// Recognizes the shape merge_branches builds, with a name as the value of each side. The pointers
// handed out still belong to the statement, so they must be copied before its value is freed. On
// false, out is not written.
bool match_selection(const syntax_node* statement, selection* out) {
  if (!statement || statement->kind != TK_ASSIGN || statement->assign.w9.high == 0) return false;
  const syntax_node* v = statement->assign.value;
  if (!v || v->kind != NK_OR) return false;
  const syntax_node *a = v->op.left, *b = v->op.right;
  if (!a || !b || a->kind != NK_AND || b->kind != NK_AND) return false;
  if (!a->op.left || !b->op.left || a->op.left->kind != NK_STATE || b->op.left->kind != NK_STATE) return false;
  if (!a->op.right || !b->op.right) return false;
  *out = {a->op.left, a->op.right, b->op.left, b->op.right, version_of(a->op.left), version_of(b->op.left)};
  return true;
}

// Follows plain assignments from name to name: with x := y and y := 1 the value of x is the
// constant. It stops at a register statement and at a name without a version.
syntax_node* definition_value(syntax_node* statement) {
  if (!statement || statement->kind != TK_ASSIGN) return nullptr;
  syntax_node* v = statement->assign.value;
  for (syntax_node* d = defining(v); d && d->kind == TK_ASSIGN && d->assign.value; d = defining(v))
    v = d->assign.value;
  return v;
}

int32_t find_event(const syntax_node* expression) { return walk_events(expression, event_walk::event); }
int32_t find_event_state(const syntax_node* expression) { return walk_events(expression, event_walk::state); }
void purge_event(syntax_node* expression) { walk_events(expression, event_walk::purge); }

syntax_node* infer_registers(syntax_node* statements) {
  // Flattening puts the merges into the main list, where the loop below can see them.
  statements = flatten_if_statements(statements);
  for (syntax_node* s = statements; s; s = s->next) {
    if (s->kind != TK_ASSIGN || !s->assign.target || !is_final_version(s->assign.target)) continue;
    // Here the last assignment itself may be a plain copy, so the search starts at the statement
    // that defines the value it reads.
    if (syntax_node* d = defining(s->assign.value)) infer_on_definition(d, s->assign.target);
    // The kind is tested again because the inference above may have turned this statement into a
    // register already. A critical object that is still a plain assignment gets a REG_KEEP
    // register around its value.
    if (s->kind == TK_ASSIGN && object_is_critical(s->assign.target->name.symbol)) {
      syntax_node* reg = new_inferred_register(s);
      reg->inferred_register.register_kind = REG_KEEP;
      make_register_statement(s, s->assign.value, reg);
    }
  }
  // A pass of its own, after the inference is complete: the marks can be shared through versions,
  // and clearing them earlier would make another edge condition look like a level.
  for (syntax_node* s = statements; s; s = s->next) {
    int32_t k = register_kind_of(s);
    if (k == REG_RISING || k == REG_FALLING) purge_event(register_of(s)->control);
  }
  return statements;
}

// Visits the values that are read and hands each name to feedback_name. Targets of plain
// assignments and registers are not pushed, as their versions are definitions and not reads.
void regs_feedback(syntax_node* statements, pending_entry* pending) {
  std::vector<syntax_node*> stack;
  for (syntax_node* s = statements; s; s = s->next) stack.push_back(s);
  while (!stack.empty()) {
    syntax_node* n = stack.back();
    stack.pop_back();
    if (!n) continue;
    switch (n->kind) {
      case NK_STATE:
        feedback_name(n, pending);
        break;
      case TK_ASSIGN:
        stack.push_back(n->assign.value);
        break;
      case NK_REGISTER_STATEMENT: {
        if (n->assign.value && n->assign.value->kind == NK_TRISTATE) break;
        stack.push_back(n->assign.value);
        if (inferred_register_words* r = register_of(n))
          for (syntax_node* e : {r->control, r->init_condition, r->init_condition2, r->enable, r->load})
            stack.push_back(e);
        break;
      }
      case NK_1081:
        for (syntax_node* list : {n->w1081.w5, n->w1081.w6, n->w1081.w7, n->w1081.w8, n->w1081.w9})
          for (syntax_node* e = list; e; e = e->next)
            for (syntax_node* b = e; b; b = b->bits) stack.push_back(b);
        break;
      case NK_CONSTANT:
      case NK_TRISTATE:
      case NK_ASSERTION:
      case NK_DECLARATION:
      case NK_EMPTY_VALUE:
        break;
      default: {
        std::vector<const syntax_node*> operands;
        if (!logic_operands(n, operands)) msg_internal_error("bad type in regs_feedback", n);
        for (const syntax_node* o : operands) stack.push_back(const_cast<syntax_node*>(o));
      }
    }
  }
}

// Builds a finished tristate statement from a value and a control, both taken over, for the bit
// and version of the entry. The control turns the driver off while it is 1, unless tristate_low
// turns the kind and negates the control.
syntax_node* new_tristate_statement(syntax_node* value, syntax_node* control, const pending_entry* entry) {
  const syntax_node* at = control ? control : value;
  syntax_node* s = node_new_at(NK_REGISTER_STATEMENT, at);
  syntax_node* target = node_new_at(NK_STATE, at);
  target->name.symbol = entry->symbol;
  target->name.high_bit = target->name.low_bit = entry->bit;
  target->name.version.pointer = entry->version;
  s->assign.target = target;
  s->assign.value = value;
  syntax_node* reg = new_inferred_register(at);
  reg->inferred_register.register_kind = REG_TRISTATE_HIGH;
  reg->inferred_register.control = control;
  if (g_options.tristate_low) turn_kind(reg->inferred_register, REG_TRISTATE_HIGH, REG_TRISTATE_LOW);
  s->assign.extra = reg;
  return s;
}

void regs_invert_async_polarity(syntax_node* statement, bool reset_low, bool preset_low) {
  inferred_register_words* r = register_of(statement);
  // The range test relies on the flip-flop and latch kinds having neighbouring values, which
  // leaves tristates and kept nets untouched.
  if (!r || r->register_kind < REG_RISING || r->register_kind > REG_LATCH_LOW) return;
  // A clear alone stands in the first condition, but together with a preset it stands in the
  // second. With ASYNC_BOTH and both flags set, the second becomes NOT clear and the first NOT
  // preset.
  if (reset_low && r->async_style == ASYNC_CLEAR && r->init_condition) r->init_condition = new_not(r->init_condition);
  if (reset_low && r->init_condition2) r->init_condition2 = new_not(r->init_condition2);
  if (preset_low && (r->async_style == ASYNC_PRESET || r->async_style == ASYNC_BOTH) && r->init_condition)
    r->init_condition = new_not(r->init_condition);
}

// Writes the source position, the attributes of an object that is not a port, and the latch line.
// A flip-flop with a clear and an enable comes out as ".latch D Q re CLK 4 CLR EN".
void lif_register_lines(const syntax_node* statement, const char* output, const char* register_output) {
  const inferred_register_words* r = register_of(statement);
  const syntax_node* target = statement->assign.target;
  vhdl_symbol* object = target ? target->name.symbol : nullptr;
  const char* target_name = object && object->name ? object->name : "";
  auto net = [&](const syntax_node* e) {
    // node_lif hands over the text, so it is copied into a string and released.
    char* text = node_lif(e, target_name, -1, 0);
    std::string n = text;
    mem_release(text);
    return n;
  };
  std::string init = r->init_condition ? net(r->init_condition) : "";
  std::string init2 = r->init_condition2 ? net(r->init_condition2) : "";
  std::string enable = r->enable ? net(r->enable) : "";
  // A register without a control, such as one that just keeps a critical net, gets NIL in the
  // clock's place.
  std::string control = r->control ? net(r->control) : "NIL";
  std::string data = net(statement->assign.value);

  virtual_file_type* out = vhdl_state().lif_output;
  const char* file = hier_file_name(statement->file_name);
  vfile_append(out,
               (".loc " + std::string(file ? file : "") + " " + std::to_string(statement->line) + " " + register_output)
                   .c_str(),
               1);
  bool port = symbol_is_port(object);
  if (object && !port) elab_object_attrib_lines(out, object);

  static const struct {
    int32_t kind;
    const char* word;
  } kinds[] = {{REG_RISING, " re "},        {REG_FALLING, " fe "},      {REG_LATCH_HIGH, " ah "},
               {REG_LATCH_LOW, " al "},     {REG_TRISTATE_HIGH, " th "}, {REG_TRISTATE_LOW, " tl "},
               {REG_AS, " as "},            {REG_CO, " co "},           {REG_KEEP, " ke "}};
  const char* word = nullptr;
  for (const auto& k : kinds)
    if (k.kind == r->register_kind) word = k.word;
  if (!word) msg_internal_error("lif latch type", statement);
  std::string line = (object_is_critical(object) && !port ? ".clatch " : ".latch ") + data + " " + output + word + control;
  bool no_style = r->async_style == ASYNC_NONE || r->async_style == ASYNC_NONE_TOO;
  // With an init condition the line ends in the style code, the first condition, and the second
  // and the enable if present: " 6 PRE CLR EN" when preset and clear both exist.
  if (r->init_condition) {
    static const struct {
      int32_t style;
      const char* code;
    } codes[] = {{ASYNC_SYNC_CLEAR, " 0 "}, {ASYNC_SYNC_PRESET, " 1 "}, {ASYNC_CLEAR, " 4 "}, {ASYNC_PRESET, " 5 "},
                 {ASYNC_NONE, " 2 "},       {ASYNC_NONE_TOO, " 2 "},    {ASYNC_BOTH, " 6 "}};
    const char* code = nullptr;
    for (const auto& c : codes)
      if (c.style == r->async_style) code = c.code;
    if (!code) msg_internal_error("lif latch init 2", statement);
    line += code + init;
    if (r->init_condition2) line += " " + init2;
    if (r->enable) line += " " + enable;
  } else if (r->enable) {
    // A style other than none would need a condition, so it is reported; otherwise the code is 2,
    // followed by the enable.
    if (!no_style) msg_internal_error("lif latch init 1", statement);
    line += " 2 " + enable;
  } else {
    if (!no_style) msg_internal_error("lif latch init 1", statement);
    line += " 2";
  }
  vfile_append(out, line.c_str(), 1);
}

// Names the net the register drives. A tristate gets a net of its own for each process, so bit 0
// of q with counter 3 is "q___tri__3<0>". Other registers use the object's net: "q<5>" when the
// object's high bound is not 0, and plain "q" when it is.
std::string lif_register_output(const syntax_node* statement, int32_t process_counter) {
  const syntax_node* target = statement->assign.target;
  const vhdl_symbol* s = target->name.symbol;
  std::string name = s && s->name ? s->name : "";
  std::string bit = std::to_string(target->name.low_bit);
  if (is_tristate_kind(register_kind_of(statement)))
    return name + "___tri__" + std::to_string(process_counter) + "<" + bit + ">";
  return s && s->object.high_bit != 0 ? name + "<" + bit + ">" : name;
}
