// Register, latch and tristate inference on versioned statement lists built
// as the per-process chain leaves them (if statements with their merge
// assignments, "$$COND" temporaries for conditions): which register each
// process gives, with its kind, style, control and conditions; the event
// walks; the reads of unversioned variables; and the exact ".latch" line of
// every kind and initial-value code.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/regs_c.h"
#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "mini_standard.h"
#include "seq_kit.h"
#include "tool_run.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"

namespace {

// Fixture that builds the input of infer_registers by hand and reads the answer back as text. A
// test makes its signals, composes assignments with define, merge, cond and if_node, and passes
// the list to infer, which returns one line for the final version of q_. Version numbers come from
// the order of the define and merge calls, so moving one of those calls changes strings such as
// "d=q.1" in the expected results.
class Regs : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    // The six options are, in order: clock enables for flip-flops, clock enables for latches,
    // look-through of condition temporaries, active-low latches, and the two tristate polarities.
    // Look-through alone is on here. A test that needs other options has to set them after SetUp,
    // since this call overwrites them.
    regs_set_options(0, 0, 1, 0, 0, 0);
  }
  // Besides running at the end of a test, this is called directly by tests that loop over a table,
  // followed by SetUp, to give a case fresh symbols. It therefore leaves the fixture ready for
  // another SetUp: the list pointer is cleared so that no list is disposed twice, and the options
  // go back to their defaults.
  void TearDown() override {
    node_dispose(list_);
    list_ = nullptr;
    // Restarting the count makes the first temporary of every table case "$$COND1" again, which
    // the expected strings name.
    conds_ = 0;
    regs_set_options(0, 0, 1, 0, 0, 0);
    Standard::TearDown();
  }

  // A one-bit object with its per-bit state.
  vhdl_symbol* bit_object(const char* n, vhdl_kind kind = SK_SIGNAL) {
    // The state array has one element because the object has the single bit 0. new_version and
    // final_register reach the version chain through that element, so a symbol made by plain
    // object() can't be passed to them without it.
    vhdl_symbol* s = object(n, kind, bit_);
    s->object.low_bit = s->object.high_bit = 0;
    s->object.bit_states = mem_alloc_array(1, sizeof(bit_state));
    return s;
  }
  static bit_state* state_of(vhdl_symbol* s) { return static_cast<bit_state*>(s->object.bit_states); }
  // Pushes a record on the front of the object's version chain: the state points at the newest
  // version and previous leads to the older ones. Numbers start at 1, so three calls on q give
  // q.1, q.2 and q.3, with q.3 as the head. The statement that defines the version is filled in by
  // define.
  version_record* new_version(vhdl_symbol* s) {
    version_record& v = versions_.emplace_back();
    v.previous = static_cast<version_record*>(state_of(s)->versions);
    v.number = v.previous ? v.previous->number + 1 : 1;
    state_of(s)->versions = &v;
    return &v;
  }
  // A read or target of bit 0. Without a version it stands for the value the object had before the
  // process ran, which is how the tests write "q keeps its value"; with a version it refers to
  // exactly the assignment that made it.
  syntax_node* bit_name(vhdl_symbol* s, version_record* v = nullptr) {
    syntax_node* n = name(s);
    n->name.high_bit = n->name.low_bit = 0;
    n->name.version.pointer = v;
    return n;
  }
  // An assignment that defines the next version of the object's bit.
  syntax_node* define(vhdl_symbol* s, syntax_node* value, bool merge = false) {
    // The version is created after the caller has built the value, so a read of the same object
    // inside the value refers to an earlier version and not to this one. With q at version 2, the
    // new target is q.3 while the value can still hold q.2.
    version_record* v = new_version(s);
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 7);
    a->assign.target = bit_name(s, v);
    a->assign.value = value;
    // Marks the assignment as the merge of an if statement. An expression of the same shape made
    // by a plain define stays unmarked, and one test below depends on that difference.
    if (merge) a->assign.w9.high = 1;
    // The link from a version back to its defining statement is what lets final_register, and the
    // checks on a register's data, walk from a read to its definition.
    v->statement = a;
    return a;
  }
  // A read of the version an assignment defines.
  syntax_node* ref(const syntax_node* a) {
    // Builds a new name node at each call, so one definition can be read in several expressions
    // without two parents sharing a node.
    return bit_name(a->assign.target->name.symbol, static_cast<version_record*>(a->assign.target->name.version.pointer));
  }
  syntax_node* AND(syntax_node* l, syntax_node* r) { return binary(NK_AND, l, r); }
  syntax_node* OR(syntax_node* l, syntax_node* r) { return binary(NK_OR, l, r); }
  syntax_node* NOT(syntax_node* x) { return unary(NK_NOT, x); }
  static syntax_node* copy(const syntax_node* n) { return node_dup(n); }
  // The merge (vA AND cA) OR (vB AND NOT cA).
  syntax_node* merge(vhdl_symbol* s, syntax_node* then_value, syntax_node* c, syntax_node* else_value) {
    // The condition node itself goes into the first AND and a duplicate under the NOT, so the tree
    // holds no node twice. Callers that also want the condition on the if statement pass it a
    // further copy. Since define runs last, the merge has a higher version than both values it
    // selects from.
    return define(s, OR(AND(then_value, c), AND(else_value, NOT(copy(c)))), true);
  }
  syntax_node* event() {
    // An event is a constant 1 that carries a marker. Being 1, it is neutral in an AND: (event &
    // clk) has the value of clk, and once the marker is purged the plain "(1&clk)" remains.
    syntax_node* c = bit_constant(1, nullptr);
    c->constant.special = EVENT_EVENT;
    return c;
  }
  syntax_node* zed() {
    syntax_node* z = node_create(NK_TRISTATE, "t.vhd", 7);
    z->constant.w8.value = 1;
    return z;
  }
  // The four words are the condition, the then list, the else list and the merge assignments that
  // define the versions valid after the if. The else list is null for an if without else; the
  // merge then reads the unversioned object or an earlier version on that side.
  syntax_node* if_node(syntax_node* condition, syntax_node* then_list, syntax_node* else_list, syntax_node* merges) {
    syntax_node* n = node_create(NK_IF, "t.vhd", 7);
    n->if_statement.w5 = condition;
    n->if_statement.w6 = then_list;
    n->if_statement.w7 = else_list;
    n->if_statement.w8 = merges;
    return n;
  }
  // Links the statements through their next fields in the given order. An empty vector gives a
  // null list. The name is also that of the test kit's namespace, yet seq::Netlist still works
  // inside the tests, because C++ ignores functions when it looks up a name followed by "::".
  static syntax_node* seq(std::vector<syntax_node*> items) {
    syntax_node* list = nullptr;
    node_list_appender out(list);
    for (syntax_node* i : items) out.add(i);
    return list;
  }
  // A "$$COND" temporary holding the condition: the assignment and a read.
  syntax_node* cond(syntax_node* value, syntax_node** read) {
    // A fresh symbol for every condition means the temporary has exactly one version, so its read
    // prints as "$$COND1.1". The value is an argument and is complete before the read is stored,
    // which allows cond(NOT(x), &x): the old x becomes the operand and x then becomes the read of
    // the temporary.
    std::string n = "$$COND" + std::to_string(++conds_);
    syntax_node* a = define(bit_object(n.c_str(), SK_VARIABLE), value);
    *read = ref(a);
    return a;
  }

  // Text of an expression: names with ".version", !x, (a&b), (a|b).
  static std::string show(const syntax_node* n) {
    // The text tells the cases that matter apart: "q" is the old value and "q.2" a version, "1@"
    // is a constant with an event marker and "1" one without. A missing expression prints "-", and
    // a node kind not handled here prints as "?" and its number, so a surprise appears in the
    // failure message.
    if (!n) return "-";
    switch (n->kind) {
      case NK_STATE: {
        auto* v = static_cast<version_record*>(n->name.version.pointer);
        return std::string(n->name.symbol->name) + (v ? "." + std::to_string(v->number) : "");
      }
      case NK_CONSTANT:
        return std::to_string(n->constant.value & 1) + (n->constant.special ? "@" : "");
      case NK_NOT:
        return "!" + show(n->unary.operand);
      case NK_AND:
        return "(" + show(n->op.left) + "&" + show(n->op.right) + ")";
      case NK_OR:
        return "(" + show(n->op.left) + "|" + show(n->op.right) + ")";
      case NK_TRISTATE:
        return "Z";
      default:
        return "?" + std::to_string(n->kind);
    }
  }
  // The register that holds the object's final version, through the
  // assignments that copy it there; nil when none.
  syntax_node* final_register(vhdl_symbol* s) {
    // Starts at the newest version and follows assignments whose whole value is a versioned read.
    // If q.4 is just q.2 and q.2 is defined by a register, the result is that register. The walk
    // stops at an expression, a constant or an unversioned read, and then gives nil.
    auto* v = static_cast<version_record*>(state_of(s)->versions);
    syntax_node* n = v ? v->statement : nullptr;
    while (n && n->kind == TK_ASSIGN && n->assign.value->kind == NK_STATE && n->assign.value->name.version.pointer)
      n = static_cast<version_record*>(n->assign.value->name.version.pointer)->statement;
    return n && n->kind == NK_REGISTER_STATEMENT ? n : nullptr;
  }
  // The two leading numbers are the register kind and the asynchronous style, followed by the
  // control, the two init conditions, the enable and the data. A single string lets one comparison
  // cover every word of the register and show them all on a mismatch.
  static std::string describe(const syntax_node* r) {
    if (!r) return "no register";
    const inferred_register_words& i = r->assign.extra->inferred_register;
    return std::to_string(i.register_kind) + " " + std::to_string(i.async_style) + " c=" + show(i.control) +
           " i=" + show(i.init_condition) + " i2=" + show(i.init_condition2) + " e=" + show(i.enable) +
           " d=" + show(r->assign.value);
  }
  // From here on the fixture holds the list that inference returns, and TearDown disposes it, so a
  // caller must not dispose it too. The answer is about q_, which is why tests of other objects
  // point q_ at them first.
  std::string infer(syntax_node* list) {
    list_ = infer_registers(list);
    return describe(final_register(q_));
  }

  // Has to be repeated after each extra SetUp. The new q_ starts with an empty version chain, so
  // the first definition in every table case is q.1.
  void make_signals() {
    q_ = bit_object("q");
    d_ = bit_object("d");
    clk_ = bit_object("clk");
    en_ = bit_object("en");
    rst_ = bit_object("rst");
    set_ = bit_object("set");
  }
  // if <rising or falling clk> then q <= value (a list ending in the
  // assignment of q); the clock condition as the chain writes it.
  syntax_node* clocked(bool rising, std::vector<syntax_node*> then_list, syntax_node* q_then) {
    // Returns two linked statements, the clock temporary and then the if, so callers reach the
    // merge through inner->next->if_statement.w8. The then list must already define the version
    // read by q_then; with q.1 = d there, the merge made here is q.2 = (q.1&c)|(q&!c), whose
    // unversioned q means hold.
    syntax_node* c = nullptr;
    syntax_node* temp = cond(AND(event(), rising ? bit_name(clk_) : NOT(bit_name(clk_))), &c);
    syntax_node* m = merge(q_, ref(q_then), c, bit_name(q_));
    return seq({temp, if_node(copy(c), seq(then_list), nullptr, m)});
  }

  // The list under test. It is owned by the fixture once infer or a simulation test has stored it
  // here.
  syntax_node* list_ = nullptr;
  // A deque, because nodes and bit states keep pointers to these records and adding to the end of
  // a deque leaves the existing elements where they are. A vector could move them when it grows.
  std::deque<version_record> versions_;
  int conds_ = 0;
  vhdl_symbol *q_ = nullptr, *d_ = nullptr, *clk_ = nullptr, *en_ = nullptr, *rst_ = nullptr, *set_ = nullptr;
};

// With look-through the control is traced through the temporary to clk, and the inversion goes
// into the register kind: 1100 for rising, 1101 for falling. In all four cases q.1 = d is the
// data, since the merge q.2 selects it under the clock condition.
TEST_F(Regs, EdgesAndLookThrough) {
  struct Case {
    bool rising;
    int32_t look_through;
    const char* expected;
  } cases[] = {
      {true, 1, "1100 1110 c=clk i=- i2=- e=- d=q.1"},
      {false, 1, "1101 1110 c=clk i=- i2=- e=- d=q.1"},
      // Without look-through the condition stays the temporary: a rising
      // edge of the inverted clock.
      {true, 0, "1100 1110 c=$$COND1.1 i=- i2=- e=- d=q.1"},
      {false, 0, "1100 1110 c=$$COND1.1 i=- i2=- e=- d=q.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The framework has already run SetUp once before the body, so each pass first undoes the
    // current state and then builds a new one. The last pass is cleaned up by the framework's own
    // TearDown.
    TearDown();
    SetUp();
    make_signals();
    regs_set_options(0, 0, c.look_through, 0, 0, 0);
    syntax_node* a = define(q_, bit_name(d_));
    EXPECT_EQ(infer(clocked(c.rising, {a}, a)), c.expected);
    // No event marker is left in the control (without look-through it is
    // purged from the temporary's definition).
    EXPECT_EQ(find_event(final_register(q_)->assign.extra->inferred_register.control), EVENT_NONE);
    // The temporary is the first statement of the list. Its definition keeps the neutral 1 that
    // carried the event, now without the "@" that show would print for a marker.
    if (!c.look_through) {
      EXPECT_EQ(show(list_->assign.value), c.rising ? "(1&clk)" : "(1&!clk)");
    }
    EXPECT_EQ(msg_report_count(), 0);
  }
}

// One asynchronous branch gives style 1108 or 1109 for the constant 0 or 1. Two branches give
// 1118, where i is the condition that sets q to 1 and i2 the one that sets it to 0, whichever was
// written first. With 0 under rst and then 1 under set, i is (set&!rst) and i2 is rst, so rst
// keeps its priority.
TEST_F(Regs, AsynchronousClearPresetAndBoth) {
  struct Case {
    int constant_first;   // value of the first branch; -1: none
    int constant_second;  // of an elsif branch; -1: none
    const char* expected;
  } cases[] = {
      {0, -1, "1100 1108 c=clk i=rst i2=- e=- d=q.1"},
      {1, -1, "1100 1109 c=clk i=rst i2=- e=- d=q.1"},
      // The inner condition acts only where the outer one does not.
      {0, 1, "1100 1118 c=clk i=(set&!rst) i2=rst e=- d=q.1"},
      {1, 0, "1100 1118 c=clk i=rst i2=(set&!rst) e=- d=q.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TearDown();
    SetUp();
    make_signals();
    // if rst then q <= k1; [elsif set then q <= k2;] elsif clock then q <= d;
    syntax_node* a = define(q_, bit_name(d_));
    // The processes are built from the inside out: the clocked part first, then the elsif around
    // it, then the outer branch. So d is q.1 and the clock merge q.2 in every case, and each outer
    // merge can read the merge within it.
    syntax_node* inner = clocked(true, {a}, a);
    syntax_node* inner_merge = inner->next->if_statement.w8;
    syntax_node* else_part = inner;
    syntax_node* else_merge = inner_merge;
    // Wraps the clocked part in the optional middle branch. else_part and else_merge then describe
    // the wrapped part, and the code for the first branch is the same with or without it.
    if (c.constant_second >= 0) {
      syntax_node* k = define(q_, bit_constant(c.constant_second, nullptr));
      syntax_node* m = merge(q_, ref(k), bit_name(set_), ref(else_merge));
      else_part = seq({if_node(bit_name(set_), k, else_part, m)});
      else_merge = m;
    }
    syntax_node* k = define(q_, bit_constant(c.constant_first, nullptr));
    syntax_node* m = merge(q_, ref(k), bit_name(rst_), ref(else_merge));
    EXPECT_EQ(infer(seq({if_node(bit_name(rst_), k, else_part, m)})), c.expected);
    // The final version only reads the register's output now.
    EXPECT_EQ(show(m->assign.value), show(inner_merge->assign.target));
  }
}

// Here the reset is tested inside the clocked branch, so it becomes a synchronous condition: style
// 1106 for the constant 0 and 1107 for 1. The versions are q.1 = k, q.2 = d and q.3 for their
// merge; the register takes q.2 as data and rst as init condition.
TEST_F(Regs, SynchronousClearAndPreset) {
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    make_signals();
    // if clock then if rst then q <= k else q <= d end if; end if;
    syntax_node* a1 = define(q_, bit_constant(k, nullptr));
    syntax_node* a2 = define(q_, bit_name(d_));
    syntax_node* m = merge(q_, ref(a1), bit_name(rst_), ref(a2));
    syntax_node* inner = if_node(bit_name(rst_), a1, a2, m);
    // The register loads the other side; the selection stays for any
    // later statement that reads q.3.
    std::string expected = std::string("1100 ") + (k ? "1107" : "1106") + " c=clk i=rst i2=- e=- d=q.2";
    EXPECT_EQ(infer(clocked(true, {inner}, m)), expected);
    EXPECT_EQ(show(m->assign.value), "((q.1&rst)|(q.2&!rst))");
  }
}

// An if without a clock event and without an else gives a latch. A negated condition behind a
// temporary turns 1102 into 1103 when look-through is on, and otherwise leaves 1102 with the
// temporary as control. The latch_low option turns a 1102 latch on en into 1103 on !en, and leaves
// a latch that is already 1103 as it was.
TEST_F(Regs, LatchesAndTheirOptions) {
  struct Case {
    bool low;  // en = '0' (through a temporary)
    int32_t look_through, latch_low;
    const char* expected;
  } cases[] = {
      {false, 1, 0, "1102 1110 c=en i=- i2=- e=- d=q.1"},
      {true, 1, 0, "1103 1110 c=en i=- i2=- e=- d=q.1"},
      {true, 0, 0, "1102 1110 c=$$COND1.1 i=- i2=- e=- d=q.1"},
      {false, 1, 1, "1103 1110 c=!en i=- i2=- e=- d=q.1"},
      {true, 1, 1, "1103 1110 c=en i=- i2=- e=- d=q.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TearDown();
    SetUp();
    make_signals();
    regs_set_options(0, 0, c.look_through, c.latch_low, 0, 0);
    syntax_node* a = define(q_, bit_name(d_));
    syntax_node* condition = bit_name(en_);
    syntax_node* temp = nullptr;
    if (c.low) {
      // The temporary has to be defined, and placed in the list, ahead of the if that reads it. It
      // is added conditionally further down because a null pointer is not a statement that seq
      // could link.
      temp = cond(NOT(condition), &condition);
    }
    syntax_node* m = merge(q_, ref(a), condition, bit_name(q_));
    std::vector<syntax_node*> items;
    if (temp) items.push_back(temp);
    items.push_back(if_node(copy(condition), a, nullptr, m));
    EXPECT_EQ(infer(seq(items)), c.expected);
  }
}

// The hold through en, q.2 = (q.1&en)|(q&!en), is split into enable en and data q.1 when the
// option for that type of register is on. Otherwise q.2 as a whole stays the data and the hold
// remains a feedback multiplexer. The rows with the other type's option set show that the two
// options do not affect each other.
TEST_F(Regs, ClockEnablesOnlyWithTheirOption) {
  struct Case {
    bool flip_flop;
    int32_t ff_enable, latch_enable;
    const char* expected;
  } cases[] = {
      {true, 0, 0, "1100 1110 c=clk i=- i2=- e=- d=q.2"},
      {true, 1, 0, "1100 1110 c=clk i=- i2=- e=en d=q.1"},
      {true, 0, 1, "1100 1110 c=clk i=- i2=- e=- d=q.2"},
      {false, 0, 1, "1102 1110 c=rst i=- i2=- e=en d=q.1"},
      {false, 1, 0, "1102 1110 c=rst i=- i2=- e=- d=q.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TearDown();
    SetUp();
    make_signals();
    regs_set_options(c.ff_enable, c.latch_enable, 1, 0, 0, 0);
    // if <clock or rst> then if en then q <= d; end if; end if;
    syntax_node* a = define(q_, bit_name(d_));
    syntax_node* m = merge(q_, ref(a), bit_name(en_), bit_name(q_));
    syntax_node* inner = if_node(bit_name(en_), a, nullptr, m);
    if (c.flip_flop) {
      EXPECT_EQ(infer(clocked(true, {inner}, m)), c.expected);
    } else {
      syntax_node* outer = merge(q_, ref(m), bit_name(rst_), bit_name(q_));
      EXPECT_EQ(infer(seq({if_node(bit_name(rst_), inner, nullptr, outer)})), c.expected);
    }
  }
}

// An asynchronous branch that loads a signal instead of a constant is split into two conditions.
// With ld = 1 and v = 1 the first, (ld&v), sets q; with ld = 1 and v = 0 the second, (ld&!v),
// clears it; with ld = 0 neither acts and the clock decides.
TEST_F(Regs, AsynchronousLoadOfAValue) {
  make_signals();
  vhdl_symbol* ld = bit_object("ld");
  vhdl_symbol* v = bit_object("v");
  // if ld then q <= v; elsif clock then q <= d; end if;
  syntax_node* a = define(q_, bit_name(d_));
  syntax_node* inner = clocked(true, {a}, a);
  syntax_node* inner_merge = inner->next->if_statement.w8;
  syntax_node* k = define(q_, bit_name(v));
  syntax_node* m = merge(q_, ref(k), bit_name(ld), ref(inner_merge));
  EXPECT_EQ(infer(seq({if_node(bit_name(ld), k, inner, m)})),
            "1100 1118 c=clk i=(ld&v) i2=(ld&!v) e=- d=q.1");
}

// The condition is a bare event with no clock level, so there is no edge direction to read from
// it. The expected result is one message and a register of kind 1100 on the temporary itself,
// although look-through is on.
TEST_F(Regs, EventWithoutLevelWarnsAndStillInfers) {
  make_signals();
  syntax_node* a = define(q_, bit_name(d_));
  syntax_node* c = nullptr;
  syntax_node* temp = cond(event(), &c);
  syntax_node* m = merge(q_, ref(a), c, bit_name(q_));
  EXPECT_EQ(infer(seq({temp, if_node(copy(c), a, nullptr, m)})), "1100 1110 c=$$COND1.1 i=- i2=- e=- d=q.1");
  EXPECT_EQ(msg_report_count(), 1);
  EXPECT_NE(sink_.text.find("# 534: Constraint: Clock expression contains a clock edge"), std::string::npos) << sink_.text;
}

// The first two objects are assigned under a clock, which would give an ordinary signal a
// register; the "$$" name and the function-result flavour prevent it. The third is selected from
// two newly defined values, so no path keeps the old one and there is nothing to store.
TEST_F(Regs, TemporariesFunctionResultsAndPlainValuesHoldNoRegister) {
  make_signals();
  for (int which : {0, 1, 2}) {
    SCOPED_TRACE(which);
    vhdl_symbol* t = which == 0 ? bit_object(("$$T" + std::to_string(which)).c_str()) : bit_object(which == 1 ? "f" : "w");
    if (which == 1) t->object.mode_flavour = FLAVOUR_FUNCTION_RESULT;
    vhdl_symbol* saved = q_;
    // infer reports on q_, so the object under test takes its place for this pass and the saved
    // signal comes back at the end.
    q_ = t;
    syntax_node* a = define(q_, bit_name(d_));
    // which 2: a multiplexer of two new values is no register.
    syntax_node* list = which == 2 ? nullptr : clocked(true, {a}, a);
    if (which == 2) {
      syntax_node* b = define(q_, bit_name(en_));
      syntax_node* m = merge(q_, ref(a), bit_name(rst_), ref(b));
      list = seq({if_node(bit_name(rst_), a, b, m)});
    }
    EXPECT_EQ(infer(list), "no register");
    // This loop does not go through TearDown, so it disposes the pass's list itself. Clearing the
    // pointer keeps the final TearDown from disposing the last list again.
    node_dispose(list_);
    list_ = nullptr;
    q_ = saved;
  }
}

// No clock, condition or hold is involved: the critical mark alone puts a register statement on
// the value. It has no control, and its data is the full expression (d&en) rather than a version.
TEST_F(Regs, CriticalObjectsKeepTheirValue) {
  make_signals();
  q_->object.critical = 1;
  syntax_node* a = define(q_, AND(bit_name(d_), bit_name(en_)));
  EXPECT_EQ(infer(a), "1117 1110 c=- i=- i2=- e=- d=(d&en)");
}

// Two conditions hold q one after the other: the clock condition within q.1 and en around it. The
// first is made with define, so it lacks the merge mark. The expected result is a flip-flop, 1100
// with data d, and one warning instead of a latch on en.
TEST_F(Regs, LatchOfAClockedValueIsAFlipFlopMissingSetOrReset) {
  make_signals();
  syntax_node* c = nullptr;
  syntax_node* temp = cond(AND(event(), bit_name(clk_)), &c);
  // q.1 = (d & clock) | (q & !clock) written plainly, then latched by en.
  syntax_node* a = define(q_, OR(AND(bit_name(d_), c), AND(bit_name(q_), NOT(copy(c)))));
  syntax_node* m = merge(q_, ref(a), bit_name(en_), bit_name(q_));
  EXPECT_EQ(infer(seq({temp, a, if_node(bit_name(en_), nullptr, nullptr, m)})),
            "1100 1110 c=$$COND1.1 i=- i2=- e=- d=d");
  EXPECT_EQ(msg_warning_count(), 1);
  EXPECT_NE(sink_.text.find("Flip-flop 'q' has missing set or reset."), std::string::npos) << sink_.text;
}

// Without options the driven branch gives 1105 on oe, or 1104 when the condition is a negated
// temporary. The first option turns 1105 on oe into 1104 on !oe, the second turns 1104 on oe into
// 1105 on !oe. With both, the inverted case goes from 1104 on oe to 1105 on !oe and back, which
// also cancels the two negations.
TEST_F(Regs, TristatesTheirPolarityAndOptions) {
  struct Case {
    bool inverted;  // driven while oe = '0' (through a temporary)
    int32_t tristate_high, tristate_low;
    const char* expected;
  } cases[] = {
      {false, 0, 0, "1105 1110 c=oe i=- i2=- e=- d=q.1"},
      {true, 0, 0, "1104 1110 c=oe i=- i2=- e=- d=q.1"},
      {false, 1, 0, "1104 1110 c=!oe i=- i2=- e=- d=q.1"},
      {true, 0, 1, "1105 1110 c=!oe i=- i2=- e=- d=q.1"},
      // Low first, then high: a low tristate stays high.
      {true, 1, 1, "1104 1110 c=oe i=- i2=- e=- d=q.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TearDown();
    SetUp();
    make_signals();
    regs_set_options(0, 0, 1, 0, c.tristate_high, c.tristate_low);
    vhdl_symbol* oe = bit_object("oe");
    syntax_node* a = define(q_, bit_name(d_));
    syntax_node* z = define(q_, zed());
    syntax_node* condition = bit_name(oe);
    syntax_node* temp = c.inverted ? cond(NOT(condition), &condition) : nullptr;
    syntax_node* m = merge(q_, ref(a), condition, ref(z));
    std::vector<syntax_node*> items;
    if (temp) items.push_back(temp);
    items.push_back(if_node(copy(condition), a, z, m));
    EXPECT_EQ(infer(seq(items)), c.expected);
  }
}

// Both else branches give 'Z', so d reaches q when oe1 and oe2 are both 1. The two levels collapse
// into one tristate with their AND as control, and its data is the innermost driven version, q.1.
TEST_F(Regs, NestedTristatesMerge) {
  make_signals();
  vhdl_symbol* oe1 = bit_object("oe1");
  vhdl_symbol* oe2 = bit_object("oe2");
  // if oe1 then (if oe2 then q <= d else q <= 'Z') else q <= 'Z'
  syntax_node* a = define(q_, bit_name(d_));
  syntax_node* z1 = define(q_, zed());
  syntax_node* m1 = merge(q_, ref(a), bit_name(oe2), ref(z1));
  syntax_node* inner = if_node(bit_name(oe2), a, z1, m1);
  syntax_node* z2 = define(q_, zed());
  syntax_node* m2 = merge(q_, ref(m1), bit_name(oe1), ref(z2));
  EXPECT_EQ(infer(seq({if_node(bit_name(oe1), inner, z2, m2)})), "1105 1110 c=(oe1&oe2) i=- i2=- e=- d=q.1");
}

// The tristate lies on one side of a selection whose other side is always driven. The control
// (oe|!s) covers both: with s = 0 it is 1 and the data is q.4, that is e; with s = 1 it equals oe
// and the data is q.1, that is d.
TEST_F(Regs, TristateUnderASelectionMovesOut) {
  make_signals();
  vhdl_symbol* oe = bit_object("oe");
  vhdl_symbol* s = bit_object("s");
  vhdl_symbol* e = bit_object("e");
  // if s then (if oe then q <= d else q <= 'Z') else q <= e
  syntax_node* a = define(q_, bit_name(d_));
  syntax_node* z = define(q_, zed());
  syntax_node* m1 = merge(q_, ref(a), bit_name(oe), ref(z));
  syntax_node* inner = if_node(bit_name(oe), a, z, m1);
  syntax_node* b = define(q_, bit_name(e));
  syntax_node* m2 = merge(q_, ref(m1), bit_name(s), ref(b));
  std::string got = infer(seq({if_node(bit_name(s), inner, b, m2)}));
  // The tristate now drives the final version from the selection, which
  // reads the tristate's old data.
  EXPECT_EQ(got, "1105 1110 c=(oe|!s) i=- i2=- e=- d=q.3");
  syntax_node* r = final_register(q_);
  ASSERT_TRUE(r);
  auto* v = static_cast<version_record*>(r->assign.value->name.version.pointer);
  // Version 3 used to be the merge of the inner if. Its definition now has to be the selection
  // between q.1 and q.4, since the register reads q.3 as data.
  EXPECT_EQ(show(v->statement->assign.value), "((q.1&s)|(q.4&!s))");
  EXPECT_EQ(v->statement->kind, TK_ASSIGN);
}

// if c(i) then if d(i) then q <= v(i) end if end if, unrolled 48 times:
// both sides of each outer merge read the same earlier version, so there
// are 2^48 paths through the versions; the inference must still end, and
// the chain is a flip-flop under the clock around it.
TEST_F(Regs, SharedVersionsDoNotMultiplyTheSearch) {
  make_signals();
  syntax_node* list = nullptr;
  node_list_appender out(list);
  syntax_node* prev = nullptr;  // the version reaching the next level; nil: q
  for (int i = 0; i < 48; ++i) {
    vhdl_symbol* c = bit_object(("c" + std::to_string(i)).c_str());
    vhdl_symbol* e = bit_object(("e" + std::to_string(i)).c_str());
    syntax_node* a = define(q_, bit_name(d_));
    // The inner and the outer merge of a level both fall back to prev, which is where the paths
    // double. A search that does not remember the versions it has visited would not finish at 48
    // levels.
    syntax_node* inner = merge(q_, ref(a), bit_name(e), prev ? ref(prev) : bit_name(q_));
    syntax_node* outer = merge(q_, ref(inner), bit_name(c), prev ? ref(prev) : bit_name(q_));
    out.add(if_node(bit_name(c), seq({if_node(bit_name(e), a, nullptr, inner)}), nullptr, outer));
    prev = outer;
  }
  syntax_node* c = nullptr;
  syntax_node* temp = cond(AND(event(), bit_name(clk_)), &c);
  syntax_node* m = merge(q_, ref(prev), c, bit_name(q_));
  // Each level defines three versions, the assignment and two merges, so the last outer merge is 3
  // * 48 = 144. The clock merge takes the next number, and the register's data is the version just
  // before it.
  EXPECT_EQ(infer(seq({temp, if_node(copy(c), list, nullptr, m)})), "1100 1110 c=clk i=- i2=- e=- d=q.144");
}

// Checks the two walks and the purge on one table. find_event tells which marker an expression
// holds, and find_event_state whether it also reads a signal. Both look through a temporary's
// definition, and the event walk also reaches an expression hanging off a name's bits field, as
// the orr case shows.
TEST_F(Regs, EventWalks) {
  make_signals();
  syntax_node* stable = bit_constant(0, nullptr);
  stable->constant.special = EVENT_STABLE;
  // The kind is changed by hand to make q.1 the output of a register. A read of it counts as a
  // signal and shows no event.
  syntax_node* r = define(q_, bit_name(d_));
  r->kind = NK_REGISTER_STATEMENT;
  syntax_node* c = nullptr;
  syntax_node* temp = cond(AND(bit_name(clk_), event()), &c);
  syntax_node* orr = unary(NK_ORR, bit_name(d_));
  orr->unary.operand->bits = event();
  struct Case {
    syntax_node* expression;
    int32_t event, state;
  } cases[] = {
      {event(), EVENT_EVENT, 0},
      {NOT(stable), EVENT_STABLE, 0},
      {AND(bit_name(clk_), event()), EVENT_EVENT, 1},
      {OR(bit_name(d_), bit_name(clk_)), EVENT_NONE, 1},
      {copy(c), EVENT_EVENT, 1},
      {ref(r), EVENT_NONE, 1},
      {orr, EVENT_EVENT, 1},
      {bit_constant(1, nullptr), EVENT_NONE, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(show(k.expression));
    EXPECT_EQ(find_event(k.expression), k.event);
    EXPECT_EQ(find_event_state(k.expression), k.state);
    // Purging removes the marker wherever the walk found it, so for the copied read of c it
    // changes the definition of the temporary and not just the copy. This is the reason for the
    // check on temp after the loops.
    purge_event(k.expression);
    EXPECT_EQ(find_event(k.expression), EVENT_NONE);
    node_dispose(k.expression);
  }
  // The event marker survives evaluation: an AND with the level stays an
  // AND, an AND with a plain '1' keeps the marker without a level.
  for (bool level : {true, false}) {
    // Folding must not simplify (1 & clk) to clk while the 1 carries the marker, or the clock edge
    // would be lost before inference sees it. With a plain '1' beside it there is no signal left,
    // so the state is 0 while the event is still found.
    syntax_node* folded = eval(AND(event(), level ? bit_name(clk_) : bit_constant(1, nullptr)));
    EXPECT_EQ(find_event(folded), EVENT_EVENT) << show(folded);
    EXPECT_EQ(find_event_state(folded), level ? 1 : 0) << show(folded);
    node_dispose(folded);
  }
  // Purging through the temporary cleared its definition.
  EXPECT_EQ(show(temp->assign.value), "(clk&1)");
  syntax_node* range = node_create(NK_RANGE, "t.vhd", 3);
  EXPECT_NE(run_end_text([&] { find_event(range); }).find("bad type in find_event"), std::string::npos);
  node_dispose(range);
  node_dispose(temp);
  node_dispose(r);
}

// Four sources for an unversioned read are covered. A variable with an initial value gives that
// bit of it: v is 2, binary 10, so v(1) is 1 and v(0) is 0. A function result without one gives 0.
// A variable listed as held by a register gives that version, h.1, even though it has an initial
// value. Anything else ends the run with an error.
TEST_F(Regs, FeedbackOfUnversionedVariables) {
  make_signals();
  vhdl_symbol* v = object("v", SK_VARIABLE, constrained(1, KW_DOWNTO, 0));
  v->object.low_bit = 0;
  v->object.high_bit = 1;
  v->object.init = int_constant(2, nullptr);  // "10"
  vhdl_symbol* w = object("w", SK_VARIABLE, bit_);
  vhdl_symbol* f = object("f", SK_VARIABLE, bit_);
  f->object.mode_flavour = FLAVOUR_FUNCTION_RESULT;
  vhdl_symbol* h = bit_object("h", SK_VARIABLE);
  h->object.init = bit_constant(0, nullptr);
  // h's last version is held by a register.
  syntax_node* held = define(h, bit_name(d_));
  held->kind = NK_REGISTER_STATEMENT;
  held->assign.extra = new_inferred_register(held);
  held->assign.extra->inferred_register.register_kind = REG_RISING;
  // Lists bit 0 of h together with the version that the register defines. The second and third
  // calls of regs_feedback pass no entry at all.
  pending_entry entry{nullptr, h, 0, static_cast<version_record*>(held->assign.target->name.version.pointer), 0, 0};
  auto bit = [&](vhdl_symbol* s, int32_t b) {
    syntax_node* n = name(s);
    n->name.high_bit = n->name.low_bit = b;
    return n;
  };
  syntax_node* a = define(q_, OR(AND(bit(v, 1), bit(v, 0)), OR(bit(f, 0), bit(h, 0))));
  syntax_node* list = seq({held, a});
  regs_feedback(list, &entry);
  EXPECT_EQ(show(a->assign.value), "((1&0)|(0|h.1))");
  // w is an ordinary variable with neither an initial value nor a register, so there is no value
  // its first read could take.
  syntax_node* bad = define(q_, bit(w, 0));
  EXPECT_NE(run_end_text([&] { regs_feedback(bad, nullptr); }).find("Variable has no init value"), std::string::npos);
  syntax_node* odd = define(q_, node_create(NK_RANGE, "t.vhd", 3));
  EXPECT_NE(run_end_text([&] { regs_feedback(odd, nullptr); }).find("bad type in regs_feedback"), std::string::npos);
  node_dispose(list);
  node_dispose(bad);
  node_dispose(odd);
}

// The polarity option is applied when the statement is made: with it set, the kind changes to the
// low one and the control is negated, so the condition for driving stays en = 1. The entry has no
// version, and the target accordingly prints as a bare "q".
TEST_F(Regs, NewTristateStatement) {
  make_signals();
  pending_entry entry{nullptr, q_, 0, nullptr, 0, 0};
  for (int32_t low : {0, 1}) {
    regs_set_options(0, 0, 1, 0, 0, low);
    syntax_node* s = new_tristate_statement(nullptr, bit_name(en_), &entry);
    EXPECT_EQ(s->kind, NK_REGISTER_STATEMENT);
    EXPECT_EQ(show(s->assign.target), "q");
    const inferred_register_words& r = s->assign.extra->inferred_register;
    EXPECT_EQ(r.register_kind, low ? REG_TRISTATE_LOW : REG_TRISTATE_HIGH);
    EXPECT_EQ(r.async_style, ASYNC_NONE);
    EXPECT_EQ(show(r.control), low ? "!en" : "en");
    node_dispose(s);
  }
}

// ---- The ".latch" lines --------------------------------------------------------------

class RegisterLines : public Regs {
 protected:
  // The lines of a register statement q <= d with the given register.
  std::string lines(int32_t kind, int32_t style, syntax_node* control, syntax_node* init = nullptr,
                    syntax_node* init2 = nullptr, syntax_node* enable = nullptr, bool reset_low = false,
                    bool preset_low = false) {
    // Builds one register statement, has its lines written to an in-memory file and returns them
    // as text. The control, init and enable nodes are handed over: they hang on the statement and
    // go with it, so callers pass newly made nodes. The directory in the file name is there to
    // show that ".loc" prints the base name alone.
    syntax_node* s = node_create(NK_REGISTER_STATEMENT, "/src/dir/t.vhd", 12);
    s->assign.target = bit_name(q_);
    s->assign.value = bit_name(d_);
    syntax_node* r = new_inferred_register(s);
    r->inferred_register.register_kind = kind;
    r->inferred_register.async_style = style;
    r->inferred_register.control = control;
    r->inferred_register.init_condition = init;
    r->inferred_register.init_condition2 = init2;
    r->inferred_register.enable = enable;
    s->assign.extra = r;
    // Polarity is applied to the statement before it is written, so a negated condition shows up
    // as an inverter in the output ahead of the latch line.
    regs_invert_async_polarity(s, reset_low, preset_low);
    virtual_file_type* file = vfile_create();
    vhdl_state().lif_output = file;
    std::string text;
    try {
      lif_register_lines(s, "q", "q_reg");
      std::string line;
      while (vfile_get_line(file, line) == 0) text += line + "\n";
    } catch (...) {
      // Some tests provoke internal errors that leave lif_register_lines by an exception. The
      // output pointer is global state, so it must be cleared before the file it points to is
      // freed; otherwise the next writer would use a dead file. The exception then goes on to the
      // caller.
      vhdl_state().lif_output = nullptr;
      vfile_free(file);
      node_dispose(s);
      throw;
    }
    vhdl_state().lif_output = nullptr;
    vfile_free(file);
    node_dispose(s);
    return text;
  }
  syntax_node* n(vhdl_symbol* s) { return bit_name(s); }
};

// The digit after the control tells how q is initialised: 2 for no condition, 0 and 1 for
// synchronous clear and preset, 4 and 5 for the asynchronous ones, 6 for both. The init conditions
// follow in their order and the enable comes last, so "4 rst en" is an asynchronous clear on rst
// with enable en. A register without control prints NIL.
TEST_F(RegisterLines, EveryKindAndInitialValueCode) {
  make_signals();
  const std::string loc = ".loc t.vhd 12 q_reg\n";
  struct Case {
    int32_t kind, style;
    bool control, init, init2, enable;
    const char* line;
  } cases[] = {
      {REG_RISING, ASYNC_NONE, true, false, false, false, ".latch d q re clk 2"},
      {REG_FALLING, ASYNC_NONE_TOO, true, false, false, false, ".latch d q fe clk 2"},
      {REG_LATCH_HIGH, ASYNC_NONE, true, false, false, false, ".latch d q ah clk 2"},
      {REG_LATCH_LOW, ASYNC_NONE, true, false, false, false, ".latch d q al clk 2"},
      {REG_TRISTATE_HIGH, ASYNC_NONE, true, false, false, false, ".latch d q th clk 2"},
      {REG_TRISTATE_LOW, ASYNC_NONE, true, false, false, false, ".latch d q tl clk 2"},
      {REG_AS, ASYNC_NONE, true, false, false, false, ".latch d q as clk 2"},
      {REG_CO, ASYNC_NONE, true, false, false, false, ".latch d q co clk 2"},
      {REG_KEEP, ASYNC_NONE, false, false, false, false, ".latch d q ke NIL 2"},
      {REG_RISING, ASYNC_SYNC_CLEAR, true, true, false, false, ".latch d q re clk 0 rst"},
      {REG_RISING, ASYNC_SYNC_PRESET, true, true, false, false, ".latch d q re clk 1 rst"},
      {REG_RISING, ASYNC_CLEAR, true, true, false, false, ".latch d q re clk 4 rst"},
      {REG_RISING, ASYNC_PRESET, true, true, false, false, ".latch d q re clk 5 rst"},
      {REG_RISING, ASYNC_BOTH, true, true, true, false, ".latch d q re clk 6 rst set"},
      {REG_RISING, ASYNC_NONE, true, false, false, true, ".latch d q re clk 2 en"},
      {REG_RISING, ASYNC_CLEAR, true, true, false, true, ".latch d q re clk 4 rst en"},
      {REG_LATCH_HIGH, ASYNC_BOTH, true, true, true, true, ".latch d q ah clk 6 rst set en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(lines(c.kind, c.style, c.control ? n(clk_) : nullptr, c.init ? n(rst_) : nullptr,
                    c.init2 ? n(set_) : nullptr, c.enable ? n(en_) : nullptr),
              loc + c.line + "\n");
  }
}

TEST_F(RegisterLines, CriticalObjectsAndPortsAndPolarity) {
  make_signals();
  q_->object.critical = 1;
  // A critical object that is not a port gets the keyword ".clatch"; the remaining words are the
  // same.
  EXPECT_EQ(lines(REG_KEEP, ASYNC_NONE, nullptr), ".loc t.vhd 12 q_reg\n.clatch d q ke NIL 2\n");
  q_->object.mode_flavour = MODE_OUT;  // a port keeps ".latch"
  EXPECT_EQ(lines(REG_KEEP, ASYNC_NONE, nullptr), ".loc t.vhd 12 q_reg\n.latch d q ke NIL 2\n");
  q_->object.mode_flavour = 0;
  q_->object.critical = 0;

  // Active-low writers: the clear and preset nets are the negated ones.
  struct Case {
    // The low flag acts on the condition it belongs to: reset_low negates a clear and leaves a
    // preset alone, and preset_low does the reverse. A negated net is made by the cover "0 1",
    // output 1 for input 0.
    int32_t style;
    bool reset_low, preset_low;
    const char* expected;
  } cases[] = {
      {ASYNC_CLEAR, true, false, ".names rst _N1\n0 1\n.loc t.vhd 12 q_reg\n.latch d q re clk 4 _N1\n"},
      {ASYNC_CLEAR, false, true, ".loc t.vhd 12 q_reg\n.latch d q re clk 4 rst\n"},
      {ASYNC_PRESET, false, true, ".names rst _N1\n0 1\n.loc t.vhd 12 q_reg\n.latch d q re clk 5 _N1\n"},
      {ASYNC_PRESET, true, false, ".loc t.vhd 12 q_reg\n.latch d q re clk 5 rst\n"},
      {ASYNC_BOTH, true, true,
       ".names rst _N1\n0 1\n.names set _N2\n0 1\n.loc t.vhd 12 q_reg\n.latch d q re clk 6 _N1 _N2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TearDown();
    SetUp();
    make_signals();
    std::string got = lines(REG_RISING, c.style, n(clk_), n(rst_), c.style == ASYNC_BOTH ? n(set_) : nullptr, nullptr,
                            c.reset_low, c.preset_low);
    // Generated net numbers run over the library's life: compare their shape.
    std::string normal;
    int count = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Renames generated nets by first appearance. If a case prints _N57 and later _N58, they
      // become _N1 and _N2, and a repeated _N57 becomes _N1 again, so a net used twice can still
      // be told from two nets.
      if (got.compare(i, 2, "_N") == 0) {
        std::size_t j = i + 2;
        while (j < got.size() && isdigit(static_cast<unsigned char>(got[j]))) ++j;
        // Static because it is declared inside the loop body and has to outlast one iteration.
        // Entries from an earlier case do no harm: count starts at 0 for each case and just the
        // first count entries are searched. The array has room for eight different nets per case,
        // and these cases use at most two.
        static std::string seen[8];
        std::string id = got.substr(i, j - i);
        int k = 0;
        while (k < count && seen[k] != id) ++k;
        if (k == count) seen[count++] = id;
        normal += "_N" + std::to_string(k + 1);
        // Stops on the last digit, since the loop's own increment moves past it.
        i = j - 1;
      } else {
        normal += got[i];
      }
    }
    EXPECT_EQ(normal, c.expected);
  }
}

// A register output is named after its object, with the bit in angle brackets when the object is a
// vector. A tristate output gets the suffix "___tri__" and the number passed as second argument,
// plus the bit even for a scalar, so that several drivers of one net can have different names.
TEST_F(RegisterLines, RegisterOutputNames) {
  make_signals();
  vhdl_symbol* bus = object("bus", SK_SIGNAL, constrained(3, KW_DOWNTO, 0));
  bus->object.low_bit = 0;
  bus->object.high_bit = 3;
  struct Case {
    vhdl_symbol* object;
    int32_t bit, kind;
    const char* name;
  } cases[] = {
      {q_, 0, REG_RISING, "q"},
      {bus, 2, REG_LATCH_HIGH, "bus<2>"},
      {q_, 0, REG_TRISTATE_HIGH, "q___tri__7<0>"},
      {bus, 3, REG_TRISTATE_LOW, "bus___tri__7<3>"},
  };
  for (const Case& c : cases) {
    syntax_node* s = node_create(NK_REGISTER_STATEMENT, "t.vhd", 3);
    s->assign.target = bit_name(c.object);
    s->assign.target->name.high_bit = s->assign.target->name.low_bit = c.bit;
    s->assign.extra = new_inferred_register(s);
    s->assign.extra->inferred_register.register_kind = c.kind;
    EXPECT_EQ(lif_register_output(s, 7), c.name);
    node_dispose(s);
  }
}

// Covers the three checks of the writer: a kind it does not know, a style that needs an init
// condition when there is none, with and without an enable, and an unknown style that does come
// with a condition.
TEST_F(RegisterLines, BadKindsAndStylesAreInternalErrors) {
  make_signals();
  EXPECT_NE(run_end_text([&] { lines(0, ASYNC_NONE, n(clk_)); }).find("lif latch type"), std::string::npos);
  EXPECT_NE(run_end_text([&] { lines(REG_RISING, ASYNC_CLEAR, n(clk_)); }).find("lif latch init 1"),
            std::string::npos);
  EXPECT_NE(run_end_text([&] { lines(REG_RISING, ASYNC_CLEAR, n(clk_), nullptr, nullptr, n(en_)); })
                .find("lif latch init 1"),
            std::string::npos);
  EXPECT_NE(run_end_text([&] { lines(REG_RISING, 999, n(clk_), n(rst_)); }).find("lif latch init 2"),
            std::string::npos);
}

// ---- The inferred registers simulated against the same VHDL ------------------------

// A process as the chain leaves it, made into BLIF: every version a net
// ("s_2"; the last one the signal's own net), every assignment a buffer of
// its value and every register statement its ".latch" line; simulated by the
// test kit's simulator on random vectors and compared with GHDL's run of the
// VHDL process under a test bench that reads the same vectors.
class RegsSimulation : public Regs {
 protected:
  // A copy of the expression with each versioned name replaced by a plain
  // name of its net.
  syntax_node* plain(const syntax_node* e) {
    // Works on a duplicate, so the inferred list keeps its versions and can still be walked
    // afterwards. The traversal uses a stack instead of recursion and also follows the bits field,
    // since a name can carry a further expression there.
    syntax_node* c = node_dup(e);
    std::vector<syntax_node*> stack{c};
    while (!stack.empty()) {
      syntax_node* n = stack.back();
      stack.pop_back();
      if (!n) continue;
      stack.push_back(n->bits);
      if (n->kind == NK_STATE) {
        auto* v = static_cast<version_record*>(n->name.version.pointer);
        // Unversioned names keep their symbol. For the object under test that symbol is also the
        // net of its last version, so a read of the old value becomes feedback from the process's
        // final output.
        if (v) {
          n->name.symbol = net_symbol(n->name.symbol, v);
          n->name.version.pointer = nullptr;
        }
      } else if (n->kind == NK_NOT || n->kind == NK_ANDR || n->kind == NK_ORR) {
        stack.push_back(n->unary.operand);
      } else if (n->kind != NK_CONSTANT && n->kind != NK_TRISTATE) {
        stack.push_back(n->op.left);
        stack.push_back(n->op.right);
      }
    }
    return c;
  }
  vhdl_symbol* net_symbol(vhdl_symbol* s, const version_record* v) {
    // The last version takes the object's own net and earlier ones get a number: with two versions
    // of s the nets are s_1 and s. The map makes sure that later reads of the same version find
    // the same symbol instead of declaring the net twice.
    if (state_of(s) && state_of(s)->versions == v) return s;
    std::string n = std::string(s->name) + "_" + std::to_string(v->number);
    auto found = nets_.find(n);
    if (found != nets_.end()) return found->second;
    vhdl_symbol* net = object(n.c_str(), SK_SIGNAL, bit_);
    net->object.low_bit = net->object.high_bit = 0;
    return nets_[n] = net;
  }
  std::string net_of(const syntax_node* target) {
    // The target has to carry a version, since net_symbol reads its number unless it is the
    // object's last one.
    auto* v = static_cast<version_record*>(target->name.version.pointer);
    return net_symbol(target->name.symbol, v)->name;
  }
  // Writes a complete BLIF model from the top level of the list; statements other than registers
  // and assignments are passed over. The output is fixed to the net s, so the object under test
  // must have that name. The body goes to the virtual file first, and the header is put in front
  // when it is read back.
  std::string blif(const syntax_node* list, const std::vector<std::string>& inputs) {
    virtual_file_type* file = vfile_create();
    vhdl_state().lif_output = file;
    for (const syntax_node* s = list; s; s = s->next) {
      if (s->kind == NK_REGISTER_STATEMENT) {
        syntax_node* c = node_create(NK_REGISTER_STATEMENT, s->file_name, s->line);
        c->assign.target = node_dup(s->assign.target);
        c->assign.value = plain(s->assign.value);
        c->assign.extra = node_dup(s->assign.extra);
        inferred_register_words& r = c->assign.extra->inferred_register;
        // Goes over the addresses of the four slots so that each condition can be replaced in
        // place. The duplicate's expression is disposed before its plain copy takes over; empty
        // slots stay empty.
        for (syntax_node** e : {&r.control, &r.init_condition, &r.init_condition2, &r.enable})
          if (*e) {
            syntax_node* p = plain(*e);
            node_dispose(*e);
            *e = p;
          }
        std::string out = net_of(s->assign.target);
        lif_register_lines(c, out.c_str(), out.c_str());
        node_dispose(c);
      } else if (s->kind == TK_ASSIGN && s->assign.value->kind != NK_TRISTATE) {
        syntax_node* value = plain(s->assign.value);
        // node_lif writes the gates of the value to the output file and gives the name of the
        // resulting net, so the buffer that joins it to the target must come after. The name is
        // released once it has been used.
        char* net = node_lif(value, "", -1, 0);
        vfile_append(file, (std::string(".names ") + net + " " + net_of(s->assign.target)).c_str(), 1);
        vfile_append(file, "1 1", 1);
        mem_release(net);
        node_dispose(value);
      }
    }
    vhdl_state().lif_output = nullptr;
    std::string text = ".model p\n.inputs";
    for (const std::string& i : inputs) text += " " + i;
    text += "\n.outputs s\n";
    std::string line;
    while (vfile_get_line(file, line) == 0) text += line + "\n";
    vfile_free(file);
    return text + ".end\n";
  }

  // GHDL's values of q after each vector (the bits of each input in order).
  static std::vector<std::string> ghdl_trace(const std::string& ghdl, const std::string& architecture,
                                             const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& vectors) {
    // Writes the process into an entity p, adds a test bench and runs GHDL on both. The bench
    // applies one line of vectors.txt at a time and prints q 1 ns later. All inputs change in the
    // same delta cycle, so a clock edge loads the new value of d that arrives with it, and the
    // BLIF simulator has to behave alike.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("regs_sim_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string ports, map;
    for (const std::string& i : inputs) {
      ports += i + ", ";
      map += i + " => " + i + ", ";
    }
    std::ofstream vhd(dir / "p.vhd");
    // The port list was built with ", " after every name, and the last two characters are cut off
    // here. At least one input is therefore required.
    vhd << "entity p is port (" << ports.substr(0, ports.size() - 2) << " : in bit; q : out bit); end;\n"
        << "architecture a of p is\n  signal s : bit;\nbegin\n  q <= s;\n" << architecture << "end;\n\n"
        << "use std.textio.all;\nentity tb is end;\narchitecture t of tb is\n  signal ";
    for (std::size_t k = 0; k < inputs.size(); ++k) vhd << inputs[k] << ", ";
    vhd << "q : bit;\nbegin\n  dut : entity work.p port map (" << map << "q => q);\n"
        << "  process\n    file f : text open read_mode is \"" << (dir / "vectors.txt").string() << "\";\n"
        << "    variable l, o : line;\n    variable v : bit_vector(0 to " << inputs.size() - 1 << ");\n  begin\n"
        << "    while not endfile(f) loop\n      readline(f, l);\n      read(l, v);\n";
    for (std::size_t k = 0; k < inputs.size(); ++k) vhd << "      " << inputs[k] << " <= v(" << k << ");\n";
    vhd << "      wait for 1 ns;\n      write(o, q);\n      writeline(output, o);\n    end loop;\n    wait;\n"
        << "  end process;\nend;\n";
    vhd.close();
    std::ofstream vec(dir / "vectors.txt");
    for (const std::string& v : vectors) vec << v << "\n";
    vec.close();
    std::string work = dir.string();
    std::string printed;
    auto run = [&](std::vector<std::string> args) {
      // The options go right after the GHDL command, which is the first argument. printed is
      // overwritten by each run, so at the end it holds the output of the "-r" run, the simulation
      // itself.
      args.insert(args.begin() + 1, {"--std=93", "--workdir=" + work});
      toolrun::ToolRun r = toolrun::run_tool(ghdl, args, work);
      EXPECT_EQ(r.exit_code, 0) << args[0] << " " << r.out << r.err;
      printed = r.out;
    };
    run({"-a", (dir / "p.vhd").string()});
    run({"-e", "tb"});
    run({"-r", "tb"});
    std::filesystem::remove_all(dir);
    std::vector<std::string> trace;
    std::istringstream lines(printed);
    // Keeps the lines that consist of a single bit and drops any other text the simulator prints.
    // Callers compare the number of lines with the number of vectors before they look at values,
    // so a missing line is noticed.
    for (std::string l; std::getline(lines, l);)
      if (l == "0" || l == "1") trace.push_back(l);
    return trace;
  }

  // Nets made for earlier versions, by name. The symbols are those of the current case, so tests
  // clear the map whenever they set the fixture up again.
  std::map<std::string, vhdl_symbol*> nets_;
};

// Every case gives the same process twice, as VHDL and as versioned statements. The VHDL is
// written with a one-pass loop and exit statements: the last assignment before the exit wins, so
// "s <= '0'; exit when rst = '1';" acts as the first branch of an if. The two forms have to be
// changed together.
TEST_F(RegsSimulation, InferredRegistersAgreeWithGhdlOnRandomCycles) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  struct Case {
    const char* title;
    std::vector<std::string> inputs;
    int32_t ff_enable, look_through, latch_low;
    const char* architecture;
    // Runs inside the loop, after the signals of the case exist. The lambdas read q_, d_ and the
    // others through the fixture at that moment, so they see the new symbols and not those present
    // when the table was built.
    std::function<syntax_node*()> process;
    const char* latch_words;  // the kind and code words of the ".latch" line
  };
  const Case cases[] = {
      {"rising edge", {"clk", "d"}, 0, 1, 0,
       "  process begin\n    wait until clk'event and clk = '1';\n    s <= d;\n  end process;\n",
       [&] {
         syntax_node* a = define(q_, bit_name(d_));
         return clocked(true, {a}, a);
       },
       " re clk 2"},
      {"falling edge without look-through", {"clk", "d"}, 0, 0, 0,
       "  process begin\n    wait until clk'event and clk = '0';\n    s <= d;\n  end process;\n",
       [&] {
         // Without look-through the falling edge is a rising edge of the temporary. $$COND1 has a
         // single version, which is also its last, so its net has no number and the latch line
         // names it directly.
         syntax_node* a = define(q_, bit_name(d_));
         return clocked(false, {a}, a);
       },
       " re $$COND1 2"},
      {"asynchronous clear", {"clk", "d", "rst"}, 0, 1, 0,
       "  p1 : process (clk, rst) begin\n    for i in 0 to 0 loop\n      s <= '0';\n      exit when rst = '1';\n"
       "      s <= s;\n      exit when not (clk'event and clk = '1');\n      s <= d;\n    end loop;\n"
       "  end process;\n",
       [&] {
         syntax_node* a = define(q_, bit_name(d_));
         syntax_node* inner = clocked(true, {a}, a);
         syntax_node* k = define(q_, bit_constant(0, nullptr));
         syntax_node* m = merge(q_, ref(k), bit_name(rst_), ref(inner->next->if_statement.w8));
         return seq({if_node(bit_name(rst_), k, inner, m)});
       },
       " re clk 4 rst"},
      {"clear and preset on the falling edge", {"clk", "d", "rst", "set"}, 0, 1, 0,
       "  process (clk, rst, set) begin\n    for i in 0 to 0 loop\n      s <= '0';\n      exit when rst = '1';\n"
       "      s <= '1';\n      exit when set = '1';\n      s <= s;\n"
       "      exit when not (clk'event and clk = '0');\n      s <= d;\n    end loop;\n  end process;\n",
       [&] {
         // rst is tested before set, so the condition for the preset is (set&!rst). That is a gate
         // with a generated net name, which is why the expected words end after "6 ".
         syntax_node* a = define(q_, bit_name(d_));
         syntax_node* inner = clocked(false, {a}, a);
         syntax_node* k1 = define(q_, bit_constant(1, nullptr));
         syntax_node* m1 = merge(q_, ref(k1), bit_name(set_), ref(inner->next->if_statement.w8));
         syntax_node* k0 = define(q_, bit_constant(0, nullptr));
         syntax_node* m0 = merge(q_, ref(k0), bit_name(rst_), ref(m1));
         return seq({if_node(bit_name(rst_), k0, seq({if_node(bit_name(set_), k1, inner, m1)}), m0)});
       },
       " fe clk 6 "},
      {"enable and synchronous clear", {"clk", "d", "en", "rst"}, 1, 1, 0,
       "  process begin\n    wait until clk'event and clk = '1';\n    for i in 0 to 0 loop\n"
       "      exit when en = '0';\n      s <= '0';\n      exit when rst = '1';\n      s <= d;\n"
       "    end loop;\n  end process;\n",
       [&] {
         // The enable is the outer test and the clear the inner one. With the enable option on, en
         // moves into the register and the clear stays in the data, so the code is 2 and not 0.
         syntax_node* a1 = define(q_, bit_constant(0, nullptr));
         syntax_node* a2 = define(q_, bit_name(d_));
         syntax_node* m1 = merge(q_, ref(a1), bit_name(rst_), ref(a2));
         syntax_node* m2 = merge(q_, ref(m1), bit_name(en_), bit_name(q_));
         syntax_node* inner = if_node(bit_name(en_), seq({if_node(bit_name(rst_), a1, a2, m1)}), nullptr, m2);
         return clocked(true, {inner}, m2);
       },
       " re clk 2 en"},
      {"latch with asynchronous preset, active low", {"d", "en", "set"}, 0, 1, 1,
       "  process (d, en, set) begin\n    for i in 0 to 0 loop\n      s <= '1';\n      exit when set = '1';\n"
       "      s <= s;\n      exit when en = '0';\n      s <= d;\n    end loop;\n  end process;\n",
       [&] {
         // The active-low option makes the control !en, which again needs a gate; "_N" is the
         // start of its generated name. The process itself is transparent while en is 1.
         syntax_node* a = define(q_, bit_name(d_));
         syntax_node* m = merge(q_, ref(a), bit_name(en_), bit_name(q_));
         syntax_node* inner = if_node(bit_name(en_), a, nullptr, m);
         syntax_node* k = define(q_, bit_constant(1, nullptr));
         syntax_node* outer = merge(q_, ref(k), bit_name(set_), ref(m));
         return seq({if_node(bit_name(set_), k, seq({inner}), outer)});
       },
       " al _N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TearDown();
    SetUp();
    nets_.clear();
    make_signals();
    q_ = bit_object("s");
    regs_set_options(c.ff_enable, 0, c.look_through, c.latch_low, 0, 0);
    std::string text;
    {
      syntax_node* list = c.process();
      list_ = infer_registers(list);
      text = blif(list_, c.inputs);
    }
    // The simulations could agree for a register of another form, so the latch line is checked
    // separately for the kind and conditions this case is about.
    EXPECT_NE(text.find(c.latch_words), std::string::npos) << text;
    seq::Netlist netlist = seq::read_blif(text);
    seq::Simulator simulator(netlist);
    // A fixed seed, with the generator's raw output used directly, gives the same vectors on every
    // platform, so a failing cycle can be reproduced. The comparison starts with the first vector,
    // before any edge is certain to have come, so the simulator must start from the '0' that a
    // VHDL bit starts with.
    std::mt19937 random(53);
    std::vector<std::string> vectors;
    std::vector<std::string> expected;
    for (int cycle = 0; cycle < 1000; ++cycle) {
      std::string v;
      std::map<std::string, seq::Value> applied;
      for (const std::string& i : c.inputs) {
        bool one = random() & 1;
        v += one ? '1' : '0';
        applied[i] = one ? seq::V1 : seq::V0;
      }
      vectors.push_back(v);
      simulator.apply(applied);
      expected.push_back(std::string(1, seq::value_char(simulator.output("s"))));
    }
    std::vector<std::string> simulated = ghdl_trace(ghdl, c.architecture, c.inputs, vectors);
    ASSERT_EQ(simulated.size(), expected.size()) << text;
    for (std::size_t k = 0; k < expected.size(); ++k)
      ASSERT_EQ(simulated[k], expected[k]) << "cycle " << k << " vector " << vectors[k] << "\n" << text;
  }
}

// Random processes of the structural form: asynchronous branches in
// either order (the same signal twice, both values), a rising or falling
// clock, enables and synchronous set or reset in any order (also on a
// signal that is an asynchronous control or the data), and the data, its
// negation or a gate of it; with random options.
TEST_F(RegsSimulation, RandomProcessesAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  enum Kind { ASYNC, CLOCK, ENABLE, SYNC, DATA };
  // One step of the process, from the outermost test to the data. The value is the constant for
  // the asynchronous and synchronous branches, the edge for the clock, and the choice of
  // expression for the data; enables do not use it.
  struct Item {
    Kind kind;
    std::string signal;
    int value;
  };
  std::mt19937 random(5301);
  auto pick = [&](std::vector<std::string> from) { return from[random() % from.size()]; };
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    nets_.clear();
    make_signals();
    q_ = bit_object("s");
    std::map<std::string, vhdl_symbol*> signals{{"clk", clk_}, {"d", d_}, {"en", en_}, {"rst", rst_},
                                                {"set", set_},  {"sr", bit_object("sr")}};
    std::vector<Item> items;
    // Zero to two asynchronous branches, with rst twice as likely as set. Values in braces are
    // evaluated from left to right, so the random numbers are drawn in the same order with every
    // compiler.
    for (int n = random() % 3; n > 0; --n) items.push_back({ASYNC, pick({"rst", "set", "rst"}), int(random() % 2)});
    bool rising = random() % 2;
    items.push_back({CLOCK, "clk", rising});
    for (int n = random() % 4; n > 0; --n)
      items.push_back(random() % 2 ? Item{ENABLE, pick({"en", "en", "d"}), 0}
                                   : Item{SYNC, pick({"sr", "rst", "en"}), int(random() % 2)});
    int data = random() % 3;  // d, not d, d and en
    items.push_back({DATA, "d", data});
    // Look-through is on in about three rounds of four, so the direct reading of the clock gets
    // more tests than the one through the temporary.
    int32_t ff_enable = random() % 2, look_through = random() % 4 != 0;
    regs_set_options(ff_enable, 0, look_through, 0, 0, 0);

    // The VHDL and the versioned statements the chain makes of it.
    std::string sensitivity = "clk", body;
    std::vector<std::string> inputs{"clk", "d"};
    // Collects the signals that the process reads, in order of first use after clk and d. This
    // order decides which character of a vector belongs to which signal, for the simulator and for
    // GHDL's test bench alike.
    auto use = [&](const std::string& n) {
      if (std::find(inputs.begin(), inputs.end(), n) == inputs.end()) inputs.push_back(n);
    };
    for (const Item& i : items) {
      use(i.signal);
      if (i.kind == ASYNC && sensitivity.find(i.signal) == std::string::npos) sensitivity += ", " + i.signal;
      // Assigning first and leaving the loop if the signal is '1' makes this branch take priority
      // over every item after it. Both kinds use the same text; what makes a branch synchronous is
      // its place after the clock's exit.
      if (i.kind == ASYNC || i.kind == SYNC)
        body += "      s <= '" + std::to_string(i.value) + "';\n      exit when " + i.signal + " = '1';\n";
      if (i.kind == CLOCK)
        body += std::string("      s <= s;\n      exit when not (clk'event and clk = '") + (rising ? "1" : "0") +
                "');\n";
      if (i.kind == ENABLE) body += "      s <= s;\n      exit when " + i.signal + " = '0';\n";
      if (i.kind == DATA) {
        if (data == 2) use("en");
        body += std::string("      s <= ") + (data == 0 ? "d" : data == 1 ? "not d" : "d and en") + ";\n";
      }
    }
    std::string architecture = "  process (" + sensitivity + ") begin\n    for i in 0 to 0 loop\n" + body +
                               "    end loop;\n  end process;\n";
    // Builds the statements for item k and everything inside it, and returns them with the
    // assignment whose version is valid at their end. The data item comes last in the list and
    // ends the recursion. The type is std::function because the lambda has to call itself.
    std::function<std::pair<syntax_node*, syntax_node*>(std::size_t)> build = [&](std::size_t k) {
      const Item& i = items[k];
      syntax_node* sig = i.kind == DATA ? nullptr : bit_name(signals[i.signal]);
      if (i.kind == DATA) {
        syntax_node* value = data == 0 ? bit_name(d_) : data == 1 ? NOT(bit_name(d_)) : AND(bit_name(d_), bit_name(en_));
        syntax_node* a = define(q_, value);
        return std::make_pair(a, a);
      }
      if (i.kind == ASYNC || i.kind == SYNC) {
        node_dispose(sig);
        syntax_node* k_stmt = define(q_, bit_constant(i.value, nullptr));
        // The inner part is built before the merge, so the merge of item 0 is the newest version
        // of s. Both final_register and the net name s depend on that.
        auto [rest, rest_def] = build(k + 1);
        syntax_node* m = merge(q_, ref(k_stmt), bit_name(signals[i.signal]), ref(rest_def));
        return std::make_pair(if_node(bit_name(signals[i.signal]), k_stmt, rest, m), m);
      }
      if (i.kind == CLOCK) {
        // Each branch below makes its own reads of the signal, so the one made above is not
        // attached to any tree and has to be disposed here.
        node_dispose(sig);
        syntax_node* c = nullptr;
        syntax_node* temp = cond(AND(event(), rising ? bit_name(clk_) : NOT(bit_name(clk_))), &c);
        auto [rest, rest_def] = build(k + 1);
        syntax_node* m = merge(q_, ref(rest_def), c, bit_name(q_));
        return std::make_pair(seq({temp, if_node(copy(c), rest, nullptr, m)}), m);
      }
      // The enable side takes the inner definition and the other side the unversioned s, the same
      // hold that "s <= s" expresses in the VHDL text.
      node_dispose(sig);
      auto [rest, rest_def] = build(k + 1);
      syntax_node* m = merge(q_, ref(rest_def), bit_name(signals[i.signal]), bit_name(q_));
      return std::make_pair(if_node(bit_name(signals[i.signal]), rest, nullptr, m), m);
    };
    list_ = infer_registers(build(0).first);
    // The clock item is present in every round, so there must be a register whatever else was
    // drawn. A miss ends the test here, with the VHDL in the message, instead of as a mismatch in
    // simulation.
    ASSERT_TRUE(final_register(q_)) << architecture;
    std::string text = blif(list_, inputs);

    seq::Netlist netlist = seq::read_blif(text);
    seq::Simulator simulator(netlist);
    std::vector<std::string> vectors, expected;
    for (int cycle = 0; cycle < 1000; ++cycle) {
      std::string v;
      std::map<std::string, seq::Value> applied;
      for (const std::string& i : inputs) {
        bool one = random() & 1;
        v += one ? '1' : '0';
        applied[i] = one ? seq::V1 : seq::V0;
      }
      vectors.push_back(v);
      simulator.apply(applied);
      expected.push_back(std::string(1, seq::value_char(simulator.output("s"))));
    }
    std::vector<std::string> simulated = ghdl_trace(ghdl, architecture, inputs, vectors);
    ASSERT_EQ(simulated.size(), expected.size()) << architecture;
    for (std::size_t k = 0; k < expected.size(); ++k)
      ASSERT_EQ(simulated[k], expected[k]) << "cycle " << k << " vector " << vectors[k] << "\n"
                                           << architecture << text;
  }
}

}  // namespace

namespace {

// Whole runs: a process's inferred register reaches the netlist as its
// ".latch" line, the D input and the controls read from the ports.
TEST(RegsWholeRun, ClockedProcessesWriteTheirRegisters) {
  struct Case {
    const char* what;
    const char* vhdl;
    const char* latch;  // the line's words after D and the output
  } cases[] = {
      {"wait until a rising edge",
       "entity top is port (clk, d: in bit; q: out bit); end;\n"
       "architecture a of top is begin\n"
       "  process begin\n    wait until clk'event and clk = '1';\n    q <= d;\n  end process;\nend;\n",
       "re clk 2"},
      {"the exit-when idiom of an asynchronous clear",
       "entity top is port (clk, rst, d: in bit; q: out bit); end;\n"
       "architecture a of top is\n  signal s : bit;\nbegin\n"
       "  p1 : process (clk, rst) begin\n    for i in 0 to 0 loop\n      s <= '0';\n      exit when rst = '1';\n"
       "      s <= s;\n      exit when not (clk'event and clk = '1');\n      s <= d;\n    end loop;\n"
       "  end process;\n  q <= s;\nend;\n",
       "re clk 4 rst"},
      {"the library's rising edge",
       "library ieee; use ieee.std_logic_1164.all;\n"
       "entity top is port (clk, d: in std_logic; q: out std_logic); end;\n"
       "architecture a of top is begin\n"
       "  process begin\n    wait until rising_edge(clk);\n    q <= d;\n  end process;\nend;\n",
       "re clk 2"},
  };
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("regs_run_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    // The stream is a temporary and closes at the end of this statement, so the source is complete
    // on disk before the program starts.
    std::ofstream(dir / "top.vhd") << c.vhdl;
    toolrun::ToolRun r =
        toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", (dir / "top.blif").string(), (dir / "top.vhd").string()},
                          dir.string());
    ASSERT_EQ(r.exit_code, 0) << c.what << "\n" << r.out << r.err;
    std::ifstream in(dir / "top.blif");
    std::vector<std::string> latches;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(".latch ", 0) == 0) latches.push_back(line);
    }
    // Exactly one latch is expected, which also catches a register made for a second copy of the
    // value. The test has to stop otherwise, as the next lines read the first element.
    ASSERT_EQ(latches.size(), 1u) << c.what;
    std::vector<std::string> words;
    std::istringstream split(latches[0]);
    for (std::string w; split >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 4u) << latches[0];
    EXPECT_EQ(words[1], "d") << c.what;
    std::string rest;
    // Word 2, the output net, is skipped: a design may register an internal signal and connect the
    // port to it. For ".latch d q re clk 2" the words compared are "re clk 2".
    for (std::size_t i = 3; i < words.size(); ++i) rest += (rest.empty() ? "" : " ") + words[i];
    EXPECT_EQ(rest, c.latch) << c.what << ": " << latches[0];
  }
  std::filesystem::remove_all(dir);
}

// A call in a wait or exit condition (the library's edge functions, a
// function of the design) gives the netlist its written-out form gives.
TEST(RegsWholeRun, CallsInConditionsAreTheirWrittenOutForms) {
  const char* wait_body = "  process begin\n    wait until %s;\n    q <= d;\n  end process;\n";
  const char* clocked_body =
      "  process (clk) begin\n    for i in 0 to 0 loop\n      exit when not (%s);\n"
      "      q <= d;\n    end loop;\n  end process;\n";
  const char* exit_body =
      "  process (clk, d, en) begin\n    q <= '0';\n    for i in 0 to 0 loop\n      exit when not (%s);\n"
      "      q <= d;\n    end loop;\n  end process;\n";
  struct Pair {
    const char* body;
    const char* call;
    const char* written;
  } pairs[] = {
      {wait_body, "rising_edge(clk)", "clk'event and clk = '1'"},
      {wait_body, "falling_edge(clk)", "clk'event and clk = '0'"},
      {clocked_body, "rising_edge(clk)", "clk'event and clk = '1'"},
      {clocked_body, "falling_edge(clk)", "clk'event and clk = '0'"},
      {exit_body, "on1(en)", "en = '1'"},
      {exit_body, "on1(en) and not on1(clk)", "en = '1' and clk = '0'"},
  };
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("regs_calls_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto netlist = [&](const char* body, const char* condition) {
    // The body with its condition has to fit in 512 characters, including the end mark. snprintf
    // would cut a longer one short and the design would no longer parse.
    char text[512];
    std::snprintf(text, sizeof text, body, condition);
    std::ofstream(dir / "top.vhd") << "library ieee; use ieee.std_logic_1164.all;\n"
                                      "entity top is port (clk, d, en: in std_logic; q: out std_logic); end;\n"
                                      "architecture a of top is\n"
                                      "  function on1(x : std_logic) return boolean is begin return x = '1'; end;\n"
                                      "begin\n"
                                   << text << "end;\n";
    // Removes the result of the previous run. If the program writes nothing, the lambda returns an
    // empty string, which the search for ".names" then rejects, instead of a netlist that belongs
    // to another condition.
    std::filesystem::remove(dir / "top.blif");
    toolrun::ToolRun r = toolrun::run_tool(
        NETSMITH_EXE, {"-f", "testa", "-o", (dir / "top.blif").string(), (dir / "top.vhd").string()}, dir.string());
    EXPECT_EQ(r.exit_code, 0) << text << "\n" << r.out << r.err;
    std::ifstream in(dir / "top.blif");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Pair& p : pairs) {
    std::string a = netlist(p.body, p.call), b = netlist(p.body, p.written);
    ASSERT_NE(a.find(".names"), std::string::npos) << p.call << "\n" << a;
    // Compares pointers, which is enough because the table stores the very pointers declared
    // above. Clocked bodies must give the same text to the letter; for the combinational one the
    // gates may differ, so it goes on to the simulation.
    if (p.body != exit_body) {
      EXPECT_EQ(a, b) << p.call;
      continue;
    }
    // Combinational: the same output on every input vector.
    seq::Netlist na = seq::read_blif(a), nb = seq::read_blif(b);
    seq::Simulator sa(na), sb(nb);
    // Three inputs give eight vectors, so the check is exhaustive. Vector 6 has clk = 0, d = 1 and
    // en = 1, and for the last pair q must then be 1; vector 7 raises clk and q falls back to the
    // default 0.
    for (int v = 0; v < 8; ++v) {
      std::map<std::string, seq::Value> in{{"clk", v & 1 ? seq::V1 : seq::V0},
                                           {"d", v & 2 ? seq::V1 : seq::V0},
                                           {"en", v & 4 ? seq::V1 : seq::V0}};
      sa.apply(in);
      sb.apply(in);
      EXPECT_EQ(seq::value_char(sa.output("q")), seq::value_char(sb.output("q"))) << p.call << " vector " << v;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
