// The static evaluator as analysis uses it: constant operators with their
// limits, names of constants, enumeration and physical literals, the
// predefined attributes of types, and the reports that end a run. These
// are the contract of the evaluator: they hold as elaboration completes it.
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Width_c.h"

namespace {

// Builds small syntax trees by hand, passes them to the static evaluator and checks the constants,
// the report numbers and the texts that end a run. Symbols and tree builders come from the
// ministd::Standard base. Tests that need just a number go through value, which consumes its tree
// and leaves the type and high bit of the result in two fields for the next check. Reports pile up
// across calls, so a test that compares the list for each row clears it first with forget_reports.
class Eval : public ministd::Standard {
 protected:
  // The value eval_static gives (the expression is freed).
  int32_t value(syntax_node* e) {
    // Mode 0 leaves the argument intact and returns a node of its own, so there are two trees to
    // free. The fields are read before v goes, and a caller must not use e afterwards.
    syntax_node* v = eval_static(e, 0);
    EXPECT_EQ(v->kind, NK_CONSTANT);
    int32_t r = v->constant.value;
    last_type_ = v->constant.type;
    last_high_ = v->constant.high_bit;
    node_dispose(v);
    node_dispose(e);
    return r;
  }
  // Makes a new name node at each call. Since value frees its tree, a node cannot serve in two
  // expressions, but the symbol can.
  syntax_node* lit(vhdl_symbol* literal) { return build_name(literal); }
  vhdl_symbol* literal(const char* n) { return symtab_lookup(std_, n, false); }
  // An array of bits indexed 7 downto 0, used where the direction matters: its left bound is 7 and
  // its low bound 0.
  vhdl_symbol* downto_vector() {
    vhdl_symbol* index = scalar(user_, "idx", TC_INTEGER, 7, 0, integer_, KW_DOWNTO);
    return array(user_, "byte", index, bit_, true);
  }
  // Both fields describe the latest call of value and mean nothing before the first one.
  vhdl_symbol* last_type_ = nullptr;
  int32_t last_high_ = 0;
};

// One binary operation with the value and the report numbers it must give; an empty list means
// that it must give no report.
struct arithmetic_case {
  vhdl_kind op;
  int32_t a, b, result;
  std::vector<int> reports;
};

// Results outside plus or minus 2147483647 are clamped to that limit, with report 420 above and
// 421 below. NK_MOD takes the sign of the divisor and NK_REM that of the dividend: -7 is 2 * -4 +
// 1, so the modulus is 1, and also 2 * -3 - 1, so the remainder is -1. 65536 * 65536 is 2 to the
// 32nd, which does not fit and must not wrap to 0.
const arithmetic_case kArithmetic[] = {
    {TK_PLUS, 2, 3, 5, {}},
    {TK_MINUS, 7, 10, -3, {}},
    {TK_STAR, 6, 7, 42, {}},
    {TK_SLASH, 7, 2, 3, {}},
    {TK_SLASH, -7, 2, -3, {}},  // toward zero
    {NK_MOD, -7, 2, 1, {}},
    {NK_REM, -7, 2, -1, {}},
    {NK_MOD, 7, -2, -1, {}},
    {NK_REM, 7, -2, 1, {}},
    {TK_POWER, 2, 10, 1024, {}},
    {TK_POWER, 3, 0, 1, {}},
    {TK_POWER, 2, 31, 2147483647, {420}},
    {TK_POWER, -2, 31, -2147483647, {421}},  // -2147483648 is below the limit
    {TK_POWER, -2, 3, -8, {}},               // exact, not -7 through a floating power
    {TK_POWER, -3, 5, -243, {}},
    {TK_POWER, -1, 2147483647, -1, {}},
    {TK_POWER, -2, 33, -2147483647, {421}},
    {TK_POWER, 2, -1, 0, {}},
    {TK_POWER, 2, 2147483647, 2147483647, {420}},
    {TK_POWER, 0, -1, 2147483647, {420}},  // an infinite power
    {TK_PLUS, 2147483647, 1, 2147483647, {420}},
    {TK_MINUS, -2147483647, 2, -2147483647, {421}},
    {TK_STAR, 65536, 65536, 2147483647, {420}},
    {TK_STAR, -65536, 65536, -2147483647, {421}},
    {TK_SLASH, -2147483647, -1, 2147483647, {}},
    {TK_LT, 3, 4, 1, {}},
    {TK_GE, 3, 4, 0, {}},
    {TK_EQ, -1, -1, 1, {}},
    {TK_NE, -1, -1, 0, {}},
    {TK_LE, -5, -5, 1, {}},
    {TK_GT, 0, -1, 1, {}},
};

TEST_F(Eval, ArithmeticAndRelationalOperatorsWithTheirLimits) {
  for (const arithmetic_case& c : kArithmetic) {
    // Without this the numbers of the rows before would still be in the list compared below.
    forget_reports();
    EXPECT_EQ(value(binary(c.op, num(c.a), num(c.b))), c.result) << token_name(c.op) << " " << c.a << " " << c.b;
    EXPECT_EQ(numbers(), c.reports) << token_name(c.op) << " " << c.a << " " << c.b;
    // A relation yields a boolean of one bit, high bit 0, whatever the type of its operands; for
    // the arithmetic rows just the value and the reports are checked.
    bool relational = c.op == TK_LT || c.op == TK_GE || c.op == TK_EQ || c.op == TK_NE || c.op == TK_LE || c.op == TK_GT;
    if (relational) {
      EXPECT_EQ(last_type_, boolean_);
      EXPECT_EQ(last_high_, 0);
    }
  }
  forget_reports();
  EXPECT_EQ(value(unary(NK_ABS, num(-5))), 5);
  EXPECT_EQ(value(unary(NK_MINUS, num(5))), -5);
  EXPECT_EQ(value(unary(NK_PLUS, num(5))), 5);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Eval, OverflowMessagesNameTheOperator) {
  // The return value is of no interest here, as the table above covers it; the call is made for
  // its message.
  value(binary(TK_POWER, num(2), num(31)));
  EXPECT_TRUE(printed("Result of \"**\" exceeds maximum possible value."));
  value(binary(TK_MINUS, num(-2147483647), num(2)));
  EXPECT_TRUE(printed("Result of \"-\" exceeds minimum possible value."));
}

TEST_F(Eval, DivisionByZeroEndsTheRun) {
  for (vhdl_kind op : {TK_SLASH, NK_MOD, NK_REM}) {
    forget_reports();
    syntax_node* e = binary(op, num(7), num(0));
    // The evaluator does not return normally here, so value cannot be used and the tree is freed
    // by the test afterwards.
    EXPECT_NE(run_end_text([&] { eval_static(e, 0); }).find("Divide by zero."), std::string::npos) << token_name(op);
    node_dispose(e);
  }
}

TEST_F(Eval, LogicalOperatorsOnBooleans) {
  vhdl_symbol* t = literal("true");
  vhdl_symbol* f = literal("false");
  // The rows hold symbols rather than nodes, so that lit can make new operands for each
  // evaluation.
  struct row {
    vhdl_kind op;
    vhdl_symbol *a, *b;
    int32_t result;
  } rows[] = {
      {NK_AND, t, f, 0}, {NK_AND, t, t, 1}, {NK_OR, f, t, 1}, {NK_OR, f, f, 0}, {NK_XOR, t, t, 0},
      {NK_XOR, t, f, 1}, {NK_NAND, t, t, 0}, {NK_NAND, f, t, 1}, {NK_NOR, f, f, 1}, {NK_NOR, t, f, 0},
      {NK_XNOR, t, t, 1}, {NK_XNOR, f, t, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(value(binary(r.op, lit(r.a), lit(r.b))), r.result) << token_name(r.op);
    EXPECT_EQ(last_type_, boolean_);
  }
  EXPECT_EQ(value(unary(NK_NOT, lit(t))), 0);
  EXPECT_EQ(value(unary(NK_NOT, lit(f))), 1);  // one bit wide: not a 32-bit complement
  // A relation of relations.
  EXPECT_EQ(value(binary(NK_AND, binary(TK_LT, num(1), num(2)), binary(TK_EQ, num(3), num(3)))), 1);
}

TEST_F(Eval, NamesOfConstantsAndLiterals) {
  vhdl_symbol* c = object("c", SK_CONSTANT, integer_, build_literal("3", "10", "int"));
  // An initial value that itself names a constant: d is c + 1 = 4, and d * 2 gives 8, so the
  // evaluator has to follow two names.
  object("d", SK_CONSTANT, integer_, binary(TK_PLUS, name(c), num(1)));
  EXPECT_EQ(value(binary(TK_STAR, name(symtab_lookup(user_, "d", false)), num(2))), 8);
  EXPECT_EQ(value(lit(literal("true"))), 1);
  EXPECT_EQ(last_type_, boolean_);
  // An enumeration literal evaluates to its position in its type. The character type of this small
  // standard is three bits wide, as ConstantHelpers checks, so 'a' is 3 and not its ASCII code.
  EXPECT_EQ(value(lit(literal("'a'"))), 3);
  EXPECT_EQ(last_type_, character_);
  // This literal is looked up in bits_ and not in std_, and the type of the result shows that it
  // is the one of bit_.
  EXPECT_EQ(value(lit(symtab_lookup(bits_, "'1'", false))), 1);
  EXPECT_EQ(last_type_, bit_);
  // integer'(5) and integer(5)
  syntax_node* qualified = binary(NK_QUALIFIED, mark(integer_), num(5));
  EXPECT_EQ(value(qualified), 5);
  EXPECT_EQ(last_type_, integer_);
  // A type mark followed by a parenthesised value is built as an indexed name, and the evaluator
  // has to take it as a conversion.
  EXPECT_EQ(value(build_indexed(mark(integer_), build_aggregate(num(6), nullptr))), 6);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Eval, PhysicalLiterals) {
  // The result counts femtoseconds: 10 ns is 10 * 1000000. A unit without a number counts once, so
  // fs alone is 1.
  EXPECT_EQ(value(build_physical_literal(build_literal("10", "10", "int"), build_name_from_text("ns"))), 10000000);
  EXPECT_EQ(last_type_, time_);
  EXPECT_EQ(value(build_name_from_text("fs")), 1);
  forget_reports();
  // 3 us would be 3000000000 fs, beyond the limit, so the value is clamped and reported like any
  // other overflow.
  EXPECT_EQ(value(build_physical_literal(build_literal("3", "10", "int"), build_name_from_text("us"))), 2147483647);
  EXPECT_EQ(numbers(), std::vector<int>{420});
}

TEST_F(Eval, AttributesOfTypes) {
  vhdl_symbol* byte = downto_vector();
  // A null range, 0 to -1: the length of an array over it must be 0 and raise no report.
  vhdl_symbol* empty_index = scalar(user_, "none", TC_INTEGER, 0, -1, integer_);
  vhdl_symbol* empty = array(user_, "empty", empty_index, bit_, true);
  vhdl_symbol* bus = object("bus", SK_SIGNAL, byte);
  // Each row holds a function that builds its tree, so the tree is made when its row runs. In the
  // descending index of byte, leftof 4 is 5 and rightof 4 is 3, the reverse of an ascending range.
  // The signal bus has no static value, yet its length is static because the type alone gives it.
  struct row {
    std::function<syntax_node*()> make;
    int32_t value;
    std::vector<int> reports;
  } rows[] = {
      {[&] { return attribute(mark(integer_), "high"); }, 2147483647, {}},
      {[&] { return attribute(mark(natural_), "low"); }, 0, {}},
      {[&] { return attribute(mark(boolean_), "right"); }, 1, {}},
      {[&] { return attribute(mark(byte), "length"); }, 8, {}},
      {[&] { return attribute(name(bus), "length"); }, 8, {}},
      {[&] { return attribute(mark(byte), "left"); }, 7, {}},
      {[&] { return attribute(mark(byte), "right", num(1)); }, 0, {}},
      {[&] { return attribute(mark(byte), "low"); }, 0, {}},
      {[&] { return attribute(mark(byte), "high"); }, 7, {}},
      {[&] { return attribute(mark(byte), "ascending"); }, 0, {}},
      {[&] { return attribute(mark(bit_vector_), "ascending"); }, 1, {}},
      {[&] { return attribute(mark(empty), "length"); }, 0, {}},
      {[&] { return attribute(mark(boolean_), "pos", lit(literal("true"))); }, 1, {}},
      {[&] { return attribute(mark(character_), "val", num(3)); }, 3, {}},
      {[&] { return attribute(mark(integer_), "succ", num(4)); }, 5, {}},
      {[&] { return attribute(mark(integer_), "pred", num(4)); }, 3, {}},
      {[&] { return attribute(mark(byte->array.index), "leftof", num(4)); }, 5, {}},
      {[&] { return attribute(mark(byte->array.index), "rightof", num(4)); }, 3, {}},
      {[&] { return attribute(mark(integer_), "succ", attribute(mark(integer_), "high")); }, 2147483647, {420}},
      {[&] { return attribute(mark(integer_), "length"); }, 2147483647, {420}},  // integer as its own index
  };
  for (auto& r : rows) {
    forget_reports();
    syntax_node* e = r.make();
    // The text for failure messages is taken now, because value frees the tree.
    std::string t = text(e);
    EXPECT_EQ(value(e), r.value) << t;
    EXPECT_EQ(numbers(), r.reports) << t;
  }
}

TEST_F(Eval, RangesEvaluateToConstantBounds) {
  vhdl_symbol* byte = downto_vector();
  // Both bounds are expressions, and the result is a range node with constant bounds and the same
  // direction, not a single constant.
  syntax_node* r = build_range(binary(TK_PLUS, num(1), num(1)), KW_TO, binary(TK_STAR, num(2), num(3)));
  syntax_node* v = eval_static(r, 0);
  ASSERT_EQ(v->kind, NK_RANGE);
  EXPECT_EQ(text(v), "2 TO 6");
  node_dispose(v);
  node_dispose(r);
  for (const char* which : {"range", "reverse_range"}) {
    syntax_node* a = attribute(mark(byte), which);
    v = eval_static(a, 0);
    ASSERT_EQ(v->kind, NK_RANGE);
    // Reversing swaps the bounds and the direction together, so 7 DOWNTO 0 becomes 0 TO 7 and
    // still covers the same indexes.
    EXPECT_EQ(text(v), std::string(which) == "range" ? "7 DOWNTO 0" : "0 TO 7");
    node_dispose(v);
    node_dispose(a);
  }
}

TEST_F(Eval, ModesCopiesAndInPlace) {
  // Taken before any node is made, so that the later comparison shows whether both modes account
  // for every node.
  int32_t live = vhdl_state().live_nodes;
  syntax_node* e = binary(TK_PLUS, num(1), num(2));
  syntax_node* v = eval_static(e, 0);
  EXPECT_EQ(e->kind, TK_PLUS);  // the caller's tree stays
  node_dispose(v);
  // In this mode the evaluator takes over e, so only v is freed afterwards; freeing e as well
  // would free it twice.
  v = eval_static(e, EVAL_IN_PLACE);
  EXPECT_EQ(v->constant.value, 3);
  node_dispose(v);
  EXPECT_EQ(vhdl_state().live_nodes, live);
  EXPECT_EQ(expand_eval_static(nullptr, 0), nullptr);
  EXPECT_EQ(main_eval(nullptr, 0), nullptr);
  // eval folds the constant operators of a list and leaves the rest.
  syntax_node* list = node_list_append(binary(TK_STAR, num(4), num(5)), name(object("s", SK_SIGNAL, bit_)));
  // The head of the list may be replaced by its folded constant, so the result must be assigned
  // back; the link to the second element has to survive that.
  list = eval(list);
  EXPECT_EQ(list->kind, NK_CONSTANT);
  EXPECT_EQ(list->constant.value, 20);
  ASSERT_NE(list->next, nullptr);
  EXPECT_EQ(list->next->kind, NK_STATE);
  node_dispose(list);
}

TEST_F(Eval, LiteralLimitsAreReportedOnce) {
  syntax_node* big = build_literal("3000000000", "10", "int");
  EXPECT_EQ(eval_int(big, 0), 2147483647);
  EXPECT_EQ(numbers(), std::vector<int>{512});
  // The same node again: the value is still clamped, but the list below keeps its single 512.
  EXPECT_EQ(eval_int(big, 0), 2147483647);
  EXPECT_EQ(numbers(), std::vector<int>{512});
  node_dispose(big);
  syntax_node* real = build_literal("2.5", "10", "real");
  syntax_node* small = build_literal("-1.0E30", "10", "real");
  EXPECT_EQ(eval_int(real, 1), 2);
  EXPECT_EQ(eval_int(small, 1), -2147483647);
  // Nothing was cleared in between, so the list still starts with the 512 of the integer literal
  // and grows in the order of the calls.
  EXPECT_EQ(numbers(), (std::vector<int>{512, 514, 513}));
  node_dispose(real);
  node_dispose(small);
}

TEST_F(Eval, WhatIsNotStaticEndsTheRun) {
  syntax_node* s = name(object("s", SK_SIGNAL, bit_));
  // The two entry points refuse the same signal with different texts, so each is checked on its
  // own.
  EXPECT_NE(run_end_text([&] { eval_int(s, 0); }).find("Expected a static expression here."), std::string::npos);
  EXPECT_NE(run_end_text([&] { eval_static(s, 0); }).find("expected constant from eval static"), std::string::npos);
  node_dispose(s);
  // A constant object without an initial value has nothing to evaluate, and its report names it.
  syntax_node* deferred = name(object("k", SK_CONSTANT, integer_));
  EXPECT_NE(run_end_text([&] { eval_int(deferred, 0); }).find("Constant 'k' was not declared as static."),
            std::string::npos);
  node_dispose(deferred);
}

TEST_F(Eval, AConstantDefinedThroughItselfEnds) {
  vhdl_symbol* c = object("c", SK_CONSTANT, integer_);
  // The symbol has to exist before its initial value can name it, so the cycle is closed by hand.
  // The evaluator must end the run with a report instead of following c for ever.
  c->object.init = binary(TK_PLUS, name(c), num(1));
  syntax_node* e = name(c);
  EXPECT_NE(run_end_text([&] { eval_int(e, 0); }).find("Expected a static expression here."), std::string::npos);
  node_dispose(e);
}

TEST_F(Eval, DeepExpressionsFoldWithoutRecursion) {
  syntax_node* e = num(0);
  // Each step makes the previous tree the left operand, which gives a tree 100000 levels deep. One
  // call frame per level could exhaust the stack, both in the evaluator and in node_dispose.
  for (int i = 0; i < 100000; ++i) e = binary(TK_PLUS, e, num(1));
  EXPECT_EQ(eval_int(e, 0), 100000);
  node_dispose(e);
}

TEST_F(Eval, ConstantHelpers) {
  struct {
    int32_t h, mask;
  } masks[] = {{-5, 0}, {-1, 0}, {0, 1}, {3, 15}, {30, 2147483647}, {31, -1}, {40, -1}};
  // The argument is the index of the highest bit, so 3 stands for four bits and gives 15. A
  // negative index gives no bits, and from 31 on all 32 bits are set, which reads as -1.
  for (auto m : masks) EXPECT_EQ(bit_mask(m.h), m.mask) << m.h;
  EXPECT_EQ(int_power(3, 4), 81);
  EXPECT_EQ(int_power(10, 9), 1000000000);
  syntax_node* one = num(1);
  EXPECT_TRUE(is_simple_constant(one));
  node_dispose(one);
  EXPECT_FALSE(is_foldable_operator(TK_AMPERSAND));
  EXPECT_TRUE(is_foldable_operator(NK_REM));
  EXPECT_EQ(width_type(boolean_), 1);
  EXPECT_EQ(width_type(character_), 3);
  EXPECT_EQ(width_type(integer_), 32);
  EXPECT_EQ(width_type(downto_vector()), 8);
  // The range -8 to 7 needs a sign and fits four bits; an array's width counts its elements, so
  // byte above gives 8.
  vhdl_symbol* small = scalar(user_, "small", TC_INTEGER, -8, 7, integer_);
  EXPECT_EQ(width_type(small), 4);
}

}  // namespace
