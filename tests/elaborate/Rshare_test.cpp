// Resource sharing on hand-built operator nodes of one process: which
// operators are computed once, what the shared ones leave behind, and the
// add/sub join of a selection between a sum and a difference.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elaborate/rshare_c.h"
#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Fixture that builds operator nodes by hand. The tests pass lists of them to resource_share and
// then inspect the same nodes, so they depend on the first operator staying in place as the kept
// one.
class Rshare : public ministd::Standard {
 protected:
  // The base class is set up first, since object() enters its names in user_, which is inherited
  // from there.
  void SetUp() override {
    Standard::SetUp();
    a_ = object("a");
    b_ = object("b");
    c_ = object("c");
    rshare_set_style(0);
  }
  // Style and switch are settings outside the fixture object, so they would carry over to later
  // tests. They are put back here even if a test stops at a failed ASSERT.
  void TearDown() override {
    rshare_set_style(0);
    rshare_set_enabled(true);
    Standard::TearDown();
  }
  // A signal with bits 0 to 7. This is wide enough for the largest result built below, the eight
  // bits of a 4 by 4 product.
  vhdl_symbol* object(const char* name) {
    vhdl_symbol* s = symtab_lookup(user_, name, true);
    s->kind = SK_SIGNAL;
    s->object.low_bit = 0;
    s->object.high_bit = 7;
    return s;
  }
  // Reads or writes a single bit: equal bounds make the name a selection of bit k only.
  static syntax_node* bit(vhdl_symbol* s, int k) {
    syntax_node* n = build_name(s);
    n->name.low_bit = n->name.high_bit = k;
    return n;
  }
  // Operand elements: the bits of s (nil: constants 0) as values.
  static syntax_node* operand(vhdl_symbol* port, vhdl_symbol* s, int width) {
    syntax_node* head = nullptr;
    // The appender works on head by reference, so head is the start of the finished list when the
    // loop ends.
    node_list_appender out(head);
    for (int k = 0; k < width; ++k) {
      syntax_node* e = build_assignment(bit(port, k), s ? bit(s, k) : bit_constant(0, nullptr));
      // This is the field in which op() records whether a result is used. For operands it is set
      // on every element.
      e->assign.w9.low = 1;
      out.add(e);
    }
    return head;
  }
  // An operator of the code over a and b whose results are the bits of a
  // new object, used where the mask has a 1.
  syntax_node* op(const char* code, vhdl_symbol* a, vhdl_symbol* b, int width, uint32_t used, int outputs = 0) {
    // Layout used throughout the tests: w10 is the name, w5 and w6 are the operand lists, w8 is
    // the result list, and w9, set only for multiplexers, is the control.
    syntax_node* n = node_create(NK_1081, "t.vhd", 1);
    std::string name = std::string(code) + "U";
    // The node owns its name, so the one it was created with is released before the copy replaces
    // it.
    mem_release(n->w1081.w10);
    n->w1081.w10 = save_string(name.c_str());
    // The counter goes up here and is only read in the statements below, so operands and result of
    // one operator share a number: da1, db1 and r1 for the first. Keep this statement ahead of the
    // other two.
    n->w1081.w5 = operand(object(("da" + std::to_string(++count_)).c_str()), a, width);
    n->w1081.w6 = operand(object(("db" + std::to_string(count_)).c_str()), b, width);
    vhdl_symbol* result = object(("r" + std::to_string(count_)).c_str());
    results_.push_back(result);
    syntax_node* head = nullptr;
    node_list_appender out(head);
    // Zero outputs stands for as many results as operand bits. An adder of width 4 passes 5 to
    // have its carry as well, a comparator passes 3.
    for (int k = 0; k < (outputs ? outputs : width); ++k) {
      syntax_node* e = build_assignment(bit(result, k), nullptr);
      // Bit k of the mask becomes the flag of result k. With five outputs, 31 marks all of them
      // and 15 leaves out the last.
      e->assign.w9.low = int16_t((used >> k) & 1);
      out.add(e);
    }
    n->w1081.w8 = head;
    return n;
  }
  static syntax_node* list(std::vector<syntax_node*> nodes) {
    // Written as k + 1 < size because size() - 1 would wrap around for an empty vector. An empty
    // vector gives a null list.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) nodes[k]->next = nodes[k + 1];
    return nodes.empty() ? nullptr : nodes[0];
  }
  // Operators left in the list, in order. A name such as "_ADD_U" is cut to its first five
  // characters, so it compares equal to the bare code. Assignments are skipped.
  static std::vector<std::string> codes(const syntax_node* l) {
    std::vector<std::string> out;
    for (; l; l = l->next)
      if (l->kind == NK_1081) out.emplace_back(l->w1081.w10, 5);
    return out;
  }
  static int assignments(const syntax_node* l) {
    int n = 0;
    for (; l; l = l->next) n += l->kind == TK_ASSIGN;
    return n;
  }
  vhdl_symbol *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  // Result objects in order of creation. Braced lists are evaluated from left to right, so in
  // list({op(...), op(...)}) the last two entries belong to the first and the second operator.
  std::vector<vhdl_symbol*> results_;
  int count_ = 0;
};

// Sums and products may be merged with their operands swapped, differences may not. Two operators
// also stay apart if their used masks differ, as 31 and 15 do in one case.
TEST_F(Rshare, EqualOperatorsAreComputedOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> expected;
    // A function rather than a finished list, so that the nodes are made when the case runs, after
    // results_ has been cleared.
    std::function<syntax_node*()> make;
  } cases[] = {
      {"a + b twice", {"_ADD_"}, [&] { return list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", a_, b_, 4, 31, 5)}); }},
      {"a + b and b + a", {"_ADD_"}, [&] { return list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", b_, a_, 4, 31, 5)}); }},
      {"a * b and b * a", {"_MUL_"}, [&] { return list({op("_MUL_", a_, b_, 4, 255, 8), op("_MUL_", b_, a_, 4, 255, 8)}); }},
      {"a - b and b - a", {"_SUB_", "_SUB_"},
       [&] { return list({op("_SUB_", a_, b_, 4, 31, 5), op("_SUB_", b_, a_, 4, 31, 5)}); }},
      {"a - b twice", {"_SUB_"}, [&] { return list({op("_SUB_", a_, b_, 4, 31, 5), op("_SUB_", a_, b_, 4, 31, 5)}); }},
      {"a + b and a + c", {"_ADD_", "_ADD_"},
       [&] { return list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", a_, c_, 4, 31, 5)}); }},
      {"other results used", {"_ADD_", "_ADD_"},
       [&] { return list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", a_, b_, 4, 15, 5)}); }},
      {"a + b three times", {"_ADD_"},
       [&] {
         // The second and third adder both go, and the assignments of both must read the first
         // one, not each other.
         return list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", b_, a_, 4, 31, 5), op("_ADD_", a_, b_, 4, 31, 5)});
       }},
  };
  for (Case& c : cases) {
    syntax_node* statements = c.make();
    // The head pointer is passed by value, so the caller's list stays valid only because the first
    // node is not the one removed.
    resource_share(statements);
    std::vector<std::string> got = codes(statements);
    EXPECT_EQ(got, c.expected) << c.what;
    // What a shared operator leaves: its result bits read the first one's.
    for (const syntax_node* st = statements; st; st = st->next)
      if (st->kind == TK_ASSIGN) {
        EXPECT_EQ(st->assign.value->kind, NK_STATE) << c.what;
        // Holds for the cases that keep two operators as well, since these leave no assignments to
        // look at.
        EXPECT_EQ(st->assign.value->name.symbol, results_[0]) << c.what;
      }
    node_release(statements);
    // Without this, results_[0] would still be the kept operator of the first case.
    results_.clear();
  }
}

TEST_F(Rshare, SharedResultsReadTheKeptOperatorsBitsAndItsUsedFlagsJoin) {
  // Two-bit sums with carry: three results each, all used.
  syntax_node* o = op("_ADD_", a_, b_, 2, 7, 3);
  syntax_node* p = op("_ADD_", b_, a_, 2, 7, 3);
  vhdl_symbol* kept = results_[0];
  vhdl_symbol* gone = results_[1];
  syntax_node* statements = list({o, p});
  resource_share(statements);
  // The first of two equal operators is kept and the later one replaced. The loop below starts
  // from o and relies on this.
  ASSERT_EQ(statements, o);
  int k = 0;
  // The second adder's place is taken by one assignment per result, in bit order: r2(0) := r1(0),
  // then bits 1 and 2. The swapped operands do not change which bit is read.
  for (const syntax_node* s = o->next; s; s = s->next, ++k) {
    ASSERT_EQ(s->kind, TK_ASSIGN);
    EXPECT_EQ(s->assign.target->name.symbol, gone);
    EXPECT_EQ(s->assign.target->name.low_bit, k);
    EXPECT_EQ(s->assign.value->name.symbol, kept);
    EXPECT_EQ(s->assign.value->name.low_bit, k);
  }
  EXPECT_EQ(k, 3);
  node_release(statements);
}

// The used masks follow the order of the results: LT is 1, EQ is 2 and GT is 4. Two comparisons
// needing the same result keep their simple comparator, while different needs give _MAG_ with both
// flags set. For a = b with a < b that is 2 + 1 = 3.
TEST_F(Rshare, ComparisonsOfTheSameOperandsBecomeOneMagnitudeComparator) {
  // Results: LT, EQ, GT.
  struct Case {
    const char* what;
    int32_t style;
    std::vector<std::string> expected;
    // The case a < b with b < a gives 5: with the operands uncrossed, b < a is a > b, so GT (4)
    // joins LT (1). By the same rule b > a is a < b, adds no new flag, and the comparator stays
    // _LSS_ with mask 1.
    uint32_t used;  // of the kept comparator
    std::function<syntax_node*()> make;
  } cases[] = {
      {"a = b and a < b", 0, {"_MAG_"}, 3,
       [&] { return list({op("_EQL_", a_, b_, 4, 2, 3), op("_LSS_", a_, b_, 4, 1, 3)}); }},
      {"a < b and a = b", 0, {"_MAG_"}, 3,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_EQL_", a_, b_, 4, 2, 3)}); }},
      {"a = b and b = a", 0, {"_EQL_"}, 2,
       [&] { return list({op("_EQL_", a_, b_, 4, 2, 3), op("_EQL_", b_, a_, 4, 2, 3)}); }},
      {"a < b and b > a", 0, {"_LSS_"}, 1,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_GTR_", b_, a_, 4, 4, 3)}); }},
      {"a < b and b > a, style 783", 783, {"_LSS_", "_GTR_"}, 1,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_GTR_", b_, a_, 4, 4, 3)}); }},
      {"a < b and b > a, style 784", 784, {"_LSS_", "_GTR_"}, 1,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_GTR_", b_, a_, 4, 4, 3)}); }},
      {"a < b and a > b", 0, {"_MAG_"}, 5,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_GTR_", a_, b_, 4, 4, 3)}); }},
      {"a < b and b < a", 0, {"_MAG_"}, 5,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_LSS_", b_, a_, 4, 1, 3)}); }},
      {"a < b and a < c", 0, {"_LSS_", "_LSS_"}, 1,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_LSS_", a_, c_, 4, 1, 3)}); }},
      {"an unused comparison is not joined", 0, {"_LSS_", "_EQL_"}, 1,
       [&] { return list({op("_LSS_", a_, b_, 4, 1, 3), op("_EQL_", a_, b_, 4, 0, 3)}); }},
  };
  for (Case& c : cases) {
    // Has to precede the sharing call: styles 783 and 784 keep apart the same pair that style 0
    // merges.
    rshare_set_style(c.style);
    syntax_node* statements = c.make();
    resource_share(statements);
    EXPECT_EQ(codes(statements), c.expected) << c.what;
    uint32_t used = 0;
    int k = 0;
    // Rebuilds the mask from the result flags of the first operator, so it can be compared
    // directly with the number in the case.
    for (const syntax_node* e = statements->w1081.w8; e; e = e->next, ++k) used |= uint32_t(e->assign.w9.low != 0) << k;
    EXPECT_EQ(used, c.used) << c.what;
    node_release(statements);
  }
}

TEST_F(Rshare, BExceedingAIsGreaterThanAfterTheCrossingIsUndone) {
  // b > a shared with a < b: b > a's result is a < b's LT.
  syntax_node* o = op("_LSS_", a_, b_, 4, 1, 3);
  syntax_node* p = op("_GTR_", b_, a_, 4, 4, 3);
  // results_ is filled by op(), so r1 belongs to the kept a < b and r2 to b > a.
  vhdl_symbol* kept = results_[0];
  vhdl_symbol* gone = results_[1];
  syntax_node* statements = list({o, p});
  resource_share(statements);
  // Guards against an empty pass: without it the test would succeed if no assignment to bit 2 were
  // left at all.
  bool found = false;
  for (const syntax_node* s = o->next; s; s = s->next)
    if (s->assign.target->name.symbol == gone && s->assign.target->name.low_bit == 2) {
      found = true;
      EXPECT_EQ(s->assign.value->name.symbol, kept);
      // Copying bit for bit, as for adders, would read bit 2 and give a > b. With the operands
      // crossed, LT and GT change places.
      EXPECT_EQ(s->assign.value->name.low_bit, 0);  // LT
    }
  EXPECT_TRUE(found);
  node_release(statements);
}

// A merge assignment y(k) := (s(k) AND c) OR (d(k) AND NOT c) over the sum
// s and the difference d of the same operands.
syntax_node* merge(vhdl_symbol* y, int k, syntax_node* first, syntax_node* c1, syntax_node* second, syntax_node* c2) {
  // The nodes passed in become part of the new tree, so a caller has to give each call nodes of
  // its own.
  syntax_node* l = node_create(NK_AND, "t.vhd", 2);
  l->op.left = first;
  l->op.right = c1;
  syntax_node* r = node_create(NK_AND, "t.vhd", 2);
  r->op.left = second;
  r->op.right = c2;
  syntax_node* v = node_create(NK_OR, "t.vhd", 2);
  v->op.left = l;
  v->op.right = r;
  syntax_node* target = build_name(y);
  target->name.low_bit = target->name.high_bit = k;
  syntax_node* m = build_assignment(target, v);
  // Marks the assignment as a merge. The plain assignments that the tests add as extra readers do
  // not set this field.
  m->assign.w9.high = 1;
  return m;
}

// Four variants: either operator may come first, and the sum may be selected by s or by NOT s. In
// each of them the first operator becomes _ADS_ and the second disappears.
TEST_F(Rshare, ASelectionBetweenSumAndDifferenceBecomesOneAddSub) {
  // With the complement the addition is selected by NOT s.
  for (auto [add_first, complement] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    std::string what = std::string(add_first ? "sum first" : "difference first") + (complement ? ", NOT s adds" : "");
    // Each variant gets names of its own (s1, s1n, s2, s2n), as all four run in the same symbol
    // table.
    vhdl_symbol* s = symtab_lookup(user_, (std::string(add_first ? "s1" : "s2") + (complement ? "n" : "")).c_str(), true);
    s->kind = SK_SIGNAL;
    syntax_node* o = op(add_first ? "_ADD_" : "_SUB_", a_, b_, 2, 3, 2);
    syntax_node* p = op(add_first ? "_SUB_" : "_ADD_", a_, b_, 2, 3, 2);
    // results_ is not cleared in this loop, so the current pair is taken from its end.
    vhdl_symbol* ro = results_[results_.size() - 2];
    vhdl_symbol* rp = results_.back();
    vhdl_symbol* y = object((std::string(add_first ? "y1" : "y2") + (complement ? "n" : "")).c_str());
    // Noted before sharing because p is gone afterwards. Later the pointer is only compared, to
    // show that this very element was reused as the control.
    const syntax_node* later_operand = p->w1081.w5;
    // The addition's side is selected by s.
    vhdl_symbol* sum = add_first ? ro : rp;
    vhdl_symbol* difference = add_first ? rp : ro;
    std::vector<syntax_node*> nodes = {o, p};
    // The sum is always the first operand of the merge, whichever operator came first. With
    // complement false, bit 0 is (sum(0) AND s) OR (difference(0) AND NOT s).
    for (int k = 0; k < 2; ++k) {
      syntax_node* not_s = node_create(NK_NOT, "t.vhd", 2);
      // The inverter has its own name node for s, so that no node hangs under two parents.
      not_s->unary.operand = build_name(s);
      syntax_node* plain_s = build_name(s);
      nodes.push_back(merge(y, k, bit(sum, k), complement ? not_s : plain_s, bit(difference, k),
                            complement ? plain_s : not_s));
    }
    syntax_node* statements = list(nodes);
    resource_share(statements);
    EXPECT_EQ(codes(statements), std::vector<std::string>{"_ADS_"}) << what;
    // The selection drives the net of the removed operator's first operand
    // bit, the control (1 adds).
    const syntax_node* control = o->w1081.w9;
    ASSERT_NE(control, nullptr) << what;
    ASSERT_EQ(control->kind, TK_ASSIGN) << what;
    // The operand had two elements, one per bit. Only the first may remain, as the control is a
    // single bit.
    EXPECT_EQ(control->next, nullptr) << what;
    EXPECT_EQ(control, later_operand) << what;
    const syntax_node* selecting = control->assign.value;
    // The control has to be 1 when adding. If the sum was selected by NOT s, the control is
    // therefore NOT s, whichever operator came first.
    if (complement) {
      ASSERT_EQ(selecting->kind, NK_NOT) << what;
      selecting = selecting->unary.operand;
    }
    ASSERT_EQ(selecting->kind, NK_STATE) << what;
    EXPECT_EQ(selecting->name.symbol, s) << what;
    int k = 0;
    // What is left of each merge is a plain copy, y(k) := ro(k). The AND and OR logic is gone
    // because the add/sub already makes the choice.
    for (const syntax_node* m = o->next; m; m = m->next, ++k) {
      ASSERT_EQ(m->kind, TK_ASSIGN) << what;
      EXPECT_EQ(m->assign.value->kind, NK_STATE) << what;
      EXPECT_EQ(m->assign.value->name.symbol, ro) << what;
      EXPECT_EQ(m->assign.value->name.low_bit, k) << what;
    }
    EXPECT_EQ(k, 2) << what;
    node_release(statements);
  }
}

// A multiplexer choosing between o's results (A) and p's (B) by s.
TEST_F(Rshare, AMultiplexerOfSumAndDifferenceBecomesOneAddSub) {
  // The join depends on the order of the inputs: with A reading the later operator, or with a
  // second reader of a result, all three operators must stay.
  struct Case {
    const char* what;
    bool add_first;
    bool crossed;         // the multiplexer's A reads p's results
    bool read_elsewhere;  // another statement reads p's result bit 0
    bool joined;
  } cases[] = {
      {"sum on A", true, false, false, true},
      {"difference on A", false, false, false, true},
      {"A reads the later operator", true, true, false, false},
      {"a result read elsewhere", true, false, true, false},
  };
  for (const Case& c : cases) {
    vhdl_symbol* s = object("sel");
    syntax_node* o = op(c.add_first ? "_ADD_" : "_SUB_", a_, b_, 2, 7, 3);
    syntax_node* p = op(c.add_first ? "_SUB_" : "_ADD_", a_, b_, 2, 7, 3);
    vhdl_symbol* ro = results_[results_.size() - 2];
    vhdl_symbol* rp = results_.back();
    // The multiplexer is three bits wide to take both results with their third bit. Its A operand
    // is the first object passed to op() and its B operand the second.
    syntax_node* m = op("_MUX_", c.crossed ? rp : ro, c.crossed ? ro : rp, 3, 7, 3);
    vhdl_symbol* rm = results_.back();
    // Only the multiplexer gets a control here. It has the same form that is later expected on the
    // add/sub: one assignment whose value is the select.
    m->w1081.w9 = build_assignment(bit(object("msel"), 0), bit(s, 0));
    std::vector<syntax_node*> nodes = {o, p, m};
    // A reader of bit 0 alone is enough to block the join, since that bit would no longer be the
    // plain result of p once the operators are merged.
    if (c.read_elsewhere) nodes.push_back(build_assignment(bit(object("z"), 0), bit(rp, 0)));
    syntax_node* statements = list(nodes);
    resource_share(statements);
    if (!c.joined) {
      EXPECT_EQ(codes(statements).size(), 3u) << c.what;
      node_release(statements);
      results_.clear();
      continue;
    }
    // The multiplexer has to go as well, not only the second operator.
    EXPECT_EQ(codes(statements), std::vector<std::string>{"_ADS_"}) << c.what;
    // Control 1 adds: the select itself when A is the sum, else its complement.
    const syntax_node* control = o->w1081.w9;
    ASSERT_NE(control, nullptr) << c.what;
    const syntax_node* v = control->assign.value;
    // With the difference on A, a select of 1 means subtract, so the control that adds is NOT s.
    if (!c.add_first) {
      ASSERT_EQ(v->kind, NK_NOT) << c.what;
      v = v->unary.operand;
    }
    EXPECT_EQ(v->kind, NK_STATE) << c.what;
    EXPECT_EQ(v->name.symbol, s) << c.what;
    // The multiplexer's results now read the add/sub's, bit by bit.
    int k = 0;
    // Three copies remain, rm(k) := ro(k), so readers of the multiplexer's results need no change.
    for (const syntax_node* st = o->next; st; st = st->next, ++k) {
      ASSERT_EQ(st->kind, TK_ASSIGN) << c.what;
      EXPECT_EQ(st->assign.target->name.symbol, rm) << c.what;
      EXPECT_EQ(st->assign.value->name.symbol, ro) << c.what;
      EXPECT_EQ(st->assign.value->name.low_bit, k) << c.what;
    }
    EXPECT_EQ(k, 3) << c.what;
    node_release(statements);
    results_.clear();
  }
}

// Each case breaks one condition of the join. The first has proper complements, c for the sum and
// NOT c for the difference, and fails only through its extra reader.
TEST_F(Rshare, SelectionsThatDoNotBecomeAnAddSub) {
  auto inverse = [](syntax_node* x) {
    syntax_node* n = node_create(NK_NOT, "t.vhd", 2);
    n->unary.operand = x;
    return n;
  };
  vhdl_symbol* d = object("d");
  struct Case {
    const char* what;
    bool reader;                 // another statement reads the difference
    // In the third case bit 0 is chosen by c and bit 1 by d, so no single control would do for
    // both. In the last one the two sides are complements, but the sum is selected by the inverse
    // of c AND d.
    int sum_condition[2];        // per bit: 0 c, 1 NOT c, 2 d, 3 NOT d, 4 NOT (c AND d), 5 c AND d
    int difference_condition[2];
  } cases[] = {
      {"a result read elsewhere", true, {0, 0}, {1, 1}},
      {"conditions that are not complements", false, {0, 0}, {0, 0}},
      {"bits selected by different conditions", false, {0, 2}, {1, 3}},
      {"the addition selected by a complement of something other than a name", false, {4, 4}, {5, 5}},
  };
  // Builds a new tree at each call, so merges do not share nodes. Below 4, the halves of the range
  // pick c or d and odd numbers add the inversion: 3 is NOT d.
  auto condition = [&](int k) {
    if (k >= 4) {  // NOT (c AND d), c AND d
      syntax_node* both = node_create(NK_AND, "t.vhd", 2);
      both->op.left = build_name(c_);
      both->op.right = build_name(d);
      return k == 4 ? inverse(both) : both;
    }
    syntax_node* n = build_name(k < 2 ? c_ : d);
    return k % 2 ? inverse(n) : n;
  };
  for (const Case& c : cases) {
    syntax_node* o = op("_ADD_", a_, b_, 1, 3, 2);
    syntax_node* p = op("_SUB_", a_, b_, 1, 3, 2);
    vhdl_symbol* sum = results_[results_.size() - 2];
    vhdl_symbol* difference = results_.back();
    vhdl_symbol* y = object("y");
    std::vector<syntax_node*> nodes = {o, p};
    for (int k = 0; k < 2; ++k)
      nodes.push_back(merge(y, k, bit(sum, k), condition(c.sum_condition[k]), bit(difference, k),
                            condition(c.difference_condition[k])));
    // Placed after the merges, so the reader has to be found beyond the statements that form the
    // selection.
    if (c.reader) nodes.push_back(build_assignment(bit(object("z"), 0), bit(difference, 0)));
    syntax_node* statements = list(nodes);
    resource_share(statements);
    // Both operators must keep their codes and their order. A partial change, such as renaming the
    // first one to _ADS_, fails too.
    EXPECT_EQ(codes(statements), (std::vector<std::string>{"_ADD_", "_SUB_"})) << c.what;
    node_release(statements);
  }
}

// The same pair of sums is reduced to one adder while sharing is enabled, so two operators left
// over show that the switch took effect. TearDown turns sharing on again.
TEST_F(Rshare, TheTestSwitchLeavesEveryOperatorAlone) {
  rshare_set_enabled(false);
  syntax_node* statements = list({op("_ADD_", a_, b_, 4, 31, 5), op("_ADD_", a_, b_, 4, 31, 5)});
  resource_share(statements);
  EXPECT_EQ(codes(statements).size(), 2u);
  node_release(statements);
}

}  // namespace
