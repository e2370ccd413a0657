// Expression types and overload resolution: the predefined-operator table
// row by row, concatenation ranges, call resolution with its collected
// reports, defaults of IN parameters, user operator functions and the
// types of expressions without recursion on long chains.
#include <string>
#include <vector>

#include "TypeFixture.h"

namespace {

// Empty subclass that names the test suite and brings the base class's helpers into scope.
// GoogleTest builds a new fixture object for every TEST_F, so member state does not carry from one
// test to the next. Within a test, reports pile up until forget_reports() is called, which is why
// a second expression after an expected report needs that call first.
class Resolve : public typefix::Types {};

// ---- The predefined-operator table ------------------------------------------

enum class operand { integer, universal, real, time, bit, boolean, bits, character };

// One expected outcome. The result is written as a word instead of a type symbol because the
// symbols are members of the fixture and cannot be reached from a table at namespace scope.
struct operator_row {
  vhdl_kind op;
  // Unary rows still have to fill the right slot; they use operand::bit as a filler that is never
  // built into a node.
  operand left, right;  // right is ignored for unary operators
  const char* result;   // "left", "right", "boolean", "universal", or nullptr: no predefined meaning
  // A report does not exclude a result: the KW_ROR row with a real count expects the left type and
  // report 247 together.
  int report;           // the report when there is none (202, 213, 247) or 0
};

// Rows are independent of each other, so their order is free, but a failure label gives the
// zero-based position of the row. Binary and unary minus are different kinds here, TK_MINUS and
// NK_MINUS, and the kind decides how the row is built.
const operator_row kOperators[] = {
    {TK_POWER, operand::integer, operand::integer, "left", 0},
    {TK_POWER, operand::real, operand::integer, "left", 0},
    {TK_POWER, operand::real, operand::real, "left", 0},  // equal operand types are compatible first
    {TK_POWER, operand::bit, operand::integer, nullptr, 202},
    {TK_STAR, operand::integer, operand::integer, "left", 0},
    {TK_STAR, operand::time, operand::integer, "left", 0},
    {TK_STAR, operand::integer, operand::time, "right", 0},      // the physical operand's type
    {TK_STAR, operand::universal, operand::integer, "right", 0}, // a universal left takes the other
    {TK_PLUS, operand::integer, operand::integer, "left", 0},
    {TK_PLUS, operand::universal, operand::integer, "right", 0},
    {TK_PLUS, operand::time, operand::time, "left", 0},
    {TK_PLUS, operand::integer, operand::real, nullptr, 202},
    {TK_PLUS, operand::bit, operand::bit, nullptr, 202},
    {TK_MINUS, operand::real, operand::real, "left", 0},
    {TK_SLASH, operand::time, operand::time, "universal", 0},
    {TK_SLASH, operand::time, operand::integer, "left", 0},
    {TK_SLASH, operand::integer, operand::time, nullptr, 202},
    {TK_LT, operand::integer, operand::integer, "boolean", 0},
    {TK_LE, operand::bits, operand::bits, "boolean", 0},
    {TK_GE, operand::time, operand::time, "boolean", 0},
    {TK_GT, operand::bit, operand::integer, nullptr, 202},
    {TK_EQ, operand::bit, operand::bit, "boolean", 0},
    {TK_NE, operand::bits, operand::bits, "boolean", 0},
    {NK_MOD, operand::integer, operand::integer, "left", 0},
    {NK_REM, operand::universal, operand::integer, "right", 0},
    {NK_MOD, operand::real, operand::real, nullptr, 202},
    {KW_SLL, operand::bits, operand::integer, "left", 0},
    {KW_ROR, operand::bits, operand::real, "left", 247},
    {KW_SRA, operand::integer, operand::integer, nullptr, 202},
    {NK_NOT, operand::bit, operand::bit, "left", 0},
    {NK_NOT, operand::bits, operand::bit, "left", 0},
    {NK_NOT, operand::boolean, operand::bit, "left", 0},
    {NK_NOT, operand::integer, operand::bit, nullptr, 213},
    {NK_ABS, operand::integer, operand::bit, "left", 0},
    {NK_ABS, operand::bit, operand::bit, nullptr, 213},
    {NK_MINUS, operand::time, operand::bit, "left", 0},
    {NK_AND, operand::bit, operand::bit, "left", 0},
    {NK_OR, operand::bits, operand::bits, "left", 0},
    {NK_XNOR, operand::boolean, operand::boolean, "left", 0},
    {NK_NAND, operand::integer, operand::integer, nullptr, 202},
    {NK_XOR, operand::bit, operand::boolean, nullptr, 202},
};

TEST_F(Resolve, PredefinedOperatorTableRowByRow) {
  auto type_of = [&](operand o) -> vhdl_symbol* {
    switch (o) {
      case operand::integer: return integer_;
      case operand::universal: return universal_integer_type();
      case operand::real: return real_;
      case operand::time: return time_;
      case operand::bit: return bit_;
      case operand::boolean: return boolean_;
      case operand::bits: return bit_vector_;
      case operand::character: return character_;
    }
    // Every enumerator has its own case, so this only satisfies the compiler's demand for a return
    // value.
    return nullptr;
  };
  // The universal operand has to be a number literal, since an object would carry a declared type;
  // every other operand is an object of the mapped type.
  auto operand_node = [&](operand o) {
    return o == operand::universal ? num(3) : obj(type_of(o));
  };
  for (const operator_row& row : kOperators) {
    // Without this, numbers() would still hold the reports of earlier failing rows and the exact
    // comparison below would fail.
    forget_reports();
    // The row's kind selects the builder, so an entry with a unary kind gets one operand even
    // though the table lists two.
    syntax_node* node = is_unary_operator_kind(row.op)
                            ? unary(row.op, operand_node(row.left))
                            : binary(row.op, operand_node(row.left), operand_node(row.right));
    // The subtraction gives the row index only because the loop variable is a reference into
    // kOperators; with a copy the two pointers would not belong to the same array.
    std::string label = std::string(token_name(row.op)) + " row " + std::to_string(&row - kOperators);
    vhdl_symbol* t = checked(node);
    if (!row.result) {
      EXPECT_EQ(t, tc_fail_type()) << label;
    } else {
      std::string r = row.result;
      // For example, {TK_STAR, integer, time, "right"} expects time_, while time / time says
      // "universal" and reaches the last branch. Any word other than the first three lands there
      // too.
      vhdl_symbol* expected = r == "left" ? type_of(row.left)
                              : r == "right" ? type_of(row.right)
                              : r == "boolean" ? boolean_
                                               : universal_integer_type();
      EXPECT_EQ(t, expected) << label;
      // The type must also be recorded on the node, not just returned by the check, because later
      // steps read it from there.
      EXPECT_EQ(type_symbol(node), expected) << label;
    }
    // The whole list is compared, so a surplus or repeated report fails the row as well as a
    // missing one.
    EXPECT_EQ(numbers(), row.report ? std::vector<int>{row.report} : std::vector<int>{}) << label;
    node_dispose(node);
  }
}

TEST_F(Resolve, OverloadedLiteralsAreFixedByTheOnlyOperatorMeaning) {
  // '1' is a character and a bit; only bit has AND.
  syntax_node* e = binary(NK_AND, literal("'1'"), literal("'0'"));
  EXPECT_EQ(checked(e), bit_);
  // The operands start out with several possible literals; after the check each one has a single
  // symbol, whose type shows which meaning was picked.
  EXPECT_EQ(e->op.left->name.symbol->object.type, bit_);
  EXPECT_EQ(e->op.right->name.symbol->object.type, bit_);
  // Once a literal is settled, its list of alternatives is gone.
  EXPECT_EQ(e->op.left->name.literals, nullptr);
  EXPECT_TRUE(numbers().empty());
  node_dispose(e);

  // '1' = '1' pairs twice (character and bit): unresolved.
  syntax_node* both = binary(TK_EQ, literal("'1'"), literal("'1'"));
  EXPECT_EQ(checked(both), tc_fail_type());
  EXPECT_EQ(numbers(), std::vector<int>{292});
  node_dispose(both);
}

TEST_F(Resolve, BitVectorComparedWithAStringResolvesTheString) {
  // The pointer is kept because the literal's type is inspected after the check. The tree holds
  // the node, so disposing of e is enough.
  syntax_node* s = build_literal("0101", "string", "string");
  syntax_node* e = binary(TK_EQ, obj(bit_vector_), s);
  EXPECT_EQ(checked(e), boolean_);
  vhdl_symbol* t = s->unary.w7.symbol;
  ASSERT_NE(t, nullptr);
  // The literal may get a constrained subtype, so its root is compared instead of the symbol
  // itself.
  EXPECT_EQ(type_root(t), bit_vector_);
  EXPECT_EQ(t->array.element, bit_);
  EXPECT_EQ(s->unary.w12, nullptr);
  EXPECT_TRUE(numbers().empty());
  node_dispose(e);
}

// Two bits concatenated leave the array type open; the comparison with a
// string literal must still type the literal's elements as bits.
TEST_F(Resolve, ConcatenationOfBitsComparedWithAStringResolvesTheString) {
  // Both operand orders are run, as the literal must get its type from the concatenation whether
  // it is visited first or second.
  for (bool literal_left : {false, true}) {
    syntax_node* s = build_literal("11", "string", "string");
    syntax_node* c = binary(TK_AMPERSAND, obj(bit_), obj(bit_));
    syntax_node* e = literal_left ? binary(TK_NE, s, c) : binary(TK_NE, c, s);
    EXPECT_EQ(checked(e), boolean_) << literal_left;
    vhdl_symbol* t = s->unary.w7.symbol;
    ASSERT_NE(t, nullptr) << literal_left;
    EXPECT_EQ(type_root(t), bit_vector_) << literal_left;
    EXPECT_EQ(t->array.element, bit_) << literal_left;
    EXPECT_TRUE(numbers().empty()) << literal_left;
    node_dispose(e);
  }
}

// ---- Concatenation ranges -----------------------------------------------------

TEST_F(Resolve, ConcatenationRangesFollowTheOperands) {
  struct concat_case {
    int32_t left, direction, right;  // the array operand's subtype
    int32_t want_left, want_direction, want_right;
  };
  // One bit is appended to each array. 7 DOWNTO 0 holds 8 elements, so 9 are needed and the left
  // bound moves to 8; for 0 TO 3 the right bound moves to 4. The third case shows that a low bound
  // of 8 is kept and not reset to 0.
  const concat_case cases[] = {
      {7, KW_DOWNTO, 0, 8, KW_DOWNTO, 0},
      {0, KW_TO, 3, 0, KW_TO, 4},
      {15, KW_DOWNTO, 8, 16, KW_DOWNTO, 8},
  };
  for (const concat_case& c : cases) {
    vhdl_symbol* a = subtype_of(bit_vector_, c.left, c.direction, c.right);
    type_list* r = concat_type(a, bit_, nullptr);
    // Fatal on failure, since the lines below dereference the first list entry.
    ASSERT_EQ(symbols(r).size(), 1u);
    EXPECT_EQ(type_root(r->symbol), bit_vector_);
    EXPECT_EQ(left_of(r->symbol), c.want_left) << c.left;
    EXPECT_EQ(right_of(r->symbol), c.want_right) << c.left;
    EXPECT_EQ(type_direction(r->symbol), c.want_direction) << c.left;
    type_list_free(r);
  }
  // Element & array: one more element in front.
  type_list* r = concat_type(bit_, subtype_of(bit_vector_, 0, KW_TO, 3), nullptr);
  EXPECT_EQ(left_of(r->symbol), 0);
  // The left bound stays 0 although the new element comes first; 1 + 4 elements give 0 TO 4.
  EXPECT_EQ(right_of(r->symbol), 4);
  type_list_free(r);
  // Array & array adds the lengths.
  r = concat_type(subtype_of(bit_vector_, 3, KW_DOWNTO, 0), subtype_of(bit_vector_, 1, KW_DOWNTO, 0), nullptr);
  // 4 + 2 elements make 6, counted down to the left operand's right bound: 5 DOWNTO 0.
  EXPECT_EQ(left_of(r->symbol), 5);
  EXPECT_EQ(right_of(r->symbol), 0);
  type_list_free(r);
  // Two elements: an anonymous array 0 TO 1 of _array_agg.
  r = concat_type(bit_, bit_, nullptr);
  EXPECT_EQ(type_root(r->symbol), array_aggregate_type());
  EXPECT_EQ(r->symbol->array.element, bit_);
  EXPECT_EQ(left_of(r->symbol), 0);
  EXPECT_EQ(right_of(r->symbol), 1);
  EXPECT_EQ(type_direction(r->symbol), KW_TO);
  type_list_free(r);
  // An unconstrained operand makes the result its base type.
  r = concat_type(bit_vector_, bit_, nullptr);
  // The symbol itself is compared here, not its root, so a newly made subtype of bit_vector would
  // fail.
  EXPECT_EQ(r->symbol, bit_vector_);
  type_list_free(r);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Resolve, ConcatenationOfTwoBitLiteralsIsLeftForTheContext) {
  syntax_node* e = binary(TK_AMPERSAND, literal("'0'"), literal("'1'"));
  // type_check_expr returns every possible type and leaves the choice open, whereas type_coerce
  // below settles the tree for one wanted type. The caller frees the returned list.
  type_list* l = type_check_expr(0, e);
  // Bit & bit and character & character: two anonymous arrays.
  std::vector<vhdl_symbol*> r = symbols(l);
  ASSERT_EQ(r.size(), 2u);
  for (vhdl_symbol* t : r) EXPECT_EQ(type_root(t), array_aggregate_type());
  type_list_free(l);
  // The context (a bit_vector) chooses the bit literals.
  type_coerce(0, e, bit_vector_);
  // Coercing the whole expression has to reach down into the operands and settle their literals
  // too.
  EXPECT_EQ(e->op.left->name.symbol->object.type, bit_);
  EXPECT_EQ(e->op.right->name.symbol->object.type, bit_);
  EXPECT_EQ(type_root(type_symbol(e)), bit_vector_);
  EXPECT_EQ(left_of(type_symbol(e)), 0);
  EXPECT_EQ(right_of(type_symbol(e)), 1);
  node_dispose(e);
}

// ---- Calls ---------------------------------------------------------------------------

TEST_F(Resolve, CandidateReportsArePrintedOnlyWhenNothingMatches) {
  vhdl_symbol* f_int = routine("f", integer_, {{"a", integer_}});
  vhdl_symbol* f_bit = routine("f", boolean_, {{"a", bit_}});
  // The first candidate fails (207, collected), the second fits.
  syntax_node* c = call({f_int, f_bit}, obj(bit_));
  EXPECT_EQ(checked(c), boolean_);
  EXPECT_EQ(c->call.callee, f_bit);
  // This value is 1 after a successful resolution and 0 after a failed one, as the second half of
  // the test shows.
  EXPECT_EQ(c->call.w9.value, 1);
  EXPECT_EQ(c->call.candidates, nullptr);
  EXPECT_TRUE(numbers().empty());
  // The 207 collected for f_int must be dropped without being counted, or a valid call would be
  // taken for an error.
  EXPECT_EQ(msg_report_count(), 0);
  node_dispose(c);

  // Nothing fits: 221, then what every candidate reported.
  syntax_node* d = call({f_int, f_bit}, obj(time_));
  EXPECT_EQ(checked(d), tc_fail_type());
  // The order matters: the summary 221 comes first, then one 207 for each of the two candidates.
  EXPECT_EQ(numbers(), (std::vector<int>{221, 207, 207}));
  EXPECT_TRUE(printed("No function definition matches 'f'."));
  EXPECT_EQ(d->call.w9.value, 0);
  node_dispose(d);
}

TEST_F(Resolve, MissingInArgumentTakesItsDefault) {
  // The third entry of a parameter is its default value; b has one and a does not.
  vhdl_symbol* f = routine("f", integer_, {{"a", integer_}, {"b", bit_, literal("'1'")}});
  syntax_node* c = call({f}, obj(integer_));
  EXPECT_EQ(checked(c), integer_);
  ASSERT_NE(c->call.arguments, nullptr);
  ASSERT_NE(c->call.arguments->next, nullptr);  // the default was filled in
  EXPECT_EQ(c->call.arguments->next->name.symbol->object.type, bit_);
  EXPECT_TRUE(numbers().empty());
  node_dispose(c);

  // Without a default 222 is reported, but only when no candidate fits.
  vhdl_symbol* g1 = routine("g", integer_, {{"a", integer_}, {"b", bit_}});
  vhdl_symbol* g2 = routine("g", integer_, {{"a", integer_}});
  // g1 lacks an actual for b and g2 fits fully, so the 222 collected for g1 must vanish.
  syntax_node* fits = call({g1, g2}, obj(integer_));
  EXPECT_EQ(checked(fits), integer_);
  EXPECT_EQ(fits->call.callee, g2);
  EXPECT_TRUE(numbers().empty());
  node_dispose(fits);
  syntax_node* alone = call({g1}, obj(integer_));
  EXPECT_EQ(checked(alone), tc_fail_type());
  EXPECT_EQ(numbers(), (std::vector<int>{221, 222}));
  node_dispose(alone);
}

TEST_F(Resolve, NamedArgumentsMatchFormalsByName) {
  vhdl_symbol* f = routine("f", integer_, {{"a", integer_}, {"b", bit_}});
  syntax_node* c = call({f}, chain({named_arg("b", literal("'0'")), named_arg("a", obj(integer_))}));
  EXPECT_EQ(checked(c), integer_);
  // The actuals now stand in formal order, typed.
  EXPECT_EQ(type_symbol(c->call.arguments), integer_);
  EXPECT_EQ(c->call.arguments->next->name.symbol->object.type, bit_);
  EXPECT_TRUE(numbers().empty());
  node_dispose(c);
}

TEST_F(Resolve, TwoEqualProfilesAreAmbiguous) {
  vhdl_symbol* f1 = routine("f", integer_, {{"a", integer_}});
  vhdl_symbol* f2 = routine("f", integer_, {{"b", integer_}});
  syntax_node* c = call({f1, f2}, obj(integer_));
  EXPECT_EQ(checked(c), tc_fail_type());
  // Only the first report is pinned down; what may follow it is left open.
  EXPECT_EQ(numbers().front(), 248);
  node_dispose(c);
}

TEST_F(Resolve, ProcedureAndFunctionWhereTheOtherIsExpected) {
  // A null result type is what makes the routine a procedure.
  vhdl_symbol* p = routine("p", nullptr, {{"a", integer_}});
  syntax_node* c = call({p}, obj(integer_));  // a procedure in an expression
  EXPECT_EQ(checked(c), tc_fail_type());
  EXPECT_EQ(numbers(), (std::vector<int>{221, 218}));
  node_dispose(c);
  forget_reports();
  vhdl_symbol* f = routine("f", integer_, {{"a", integer_}});
  // The last argument builds the call as a statement. It goes through type_check_stmt, which is
  // judged here by its reports alone; the summary is then 220 instead of the 221 used for calls in
  // expressions.
  syntax_node* statement = call({f}, obj(integer_), true);
  type_check_stmt(0, statement);
  EXPECT_EQ(numbers(), (std::vector<int>{220, 217}));
  node_dispose(statement);
}

TEST_F(Resolve, SignalAndVariableParametersNeedSuchActuals) {
  // After the default come the parameter's object kind and, where given, its mode. The actual has
  // the right type, so only the object kind can cause the rejection.
  vhdl_symbol* f = routine("f", integer_, {{"s", bit_, nullptr, SK_SIGNAL_PARAMETER}});
  syntax_node* c = call({f}, obj(bit_, SK_CONSTANT));
  EXPECT_EQ(checked(c), tc_fail_type());
  EXPECT_EQ(numbers(), (std::vector<int>{221, 206}));
  node_dispose(c);
  forget_reports();
  vhdl_symbol* g = routine("g", nullptr, {{"v", bit_, nullptr, SK_VARIABLE, MODE_INOUT}});
  syntax_node* d = call({g}, obj(bit_, SK_SIGNAL), true);
  type_check_stmt(0, d);
  EXPECT_EQ(numbers(), (std::vector<int>{220, 205}));
  node_dispose(d);
}

// ---- User operator functions -------------------------------------------------------

TEST_F(Resolve, OneUserOperatorMakesTheNodeACall) {
  vhdl_symbol* plus = routine("+", bit_vector_, {{"l", bit_vector_}, {"r", integer_}});
  syntax_node* e = with_candidates(binary(TK_PLUS, obj(bit_vector_), num(1)), {plus});
  EXPECT_EQ(checked(e), bit_vector_);
  // The operator node is turned into a call in place: e remains the same pointer, but from here on
  // its operands must be read through call.arguments and not through op.
  EXPECT_EQ(e->kind, NK_FCALL);
  EXPECT_EQ(e->call.callee, plus);
  EXPECT_EQ(e->call.w9.value, 1);
  ASSERT_NE(e->call.arguments, nullptr);
  EXPECT_EQ(e->call.arguments->next->kind, NK_CONSTANT);
  EXPECT_TRUE(numbers().empty());
  node_dispose(e);
}

TEST_F(Resolve, TwoUserOperatorsOfOneResultAreAmbiguous) {
  vhdl_symbol* a = routine("+", bit_vector_, {{"l", bit_vector_}, {"r", integer_}});
  // The literal 1 fits both integer and natural, and the results are equal, so neither operand nor
  // result types can separate the two functions.
  vhdl_symbol* b = routine("+", bit_vector_, {{"l", bit_vector_}, {"r", natural_}});
  syntax_node* e = with_candidates(binary(TK_PLUS, obj(bit_vector_), num(1)), {a, b});
  type_list* l = type_check_expr(0, e);
  // Both meanings stay in the list even though the ambiguity has already been reported.
  EXPECT_EQ(symbols(l).size(), 2u);
  EXPECT_EQ(numbers(), std::vector<int>{248});
  type_list_free(l);
  // The context cannot choose either.
  forget_reports();
  type_coerce(0, e, bit_vector_);
  EXPECT_EQ(numbers(), std::vector<int>{248});
  // An undecided operator must stay an operator node; only a single chosen function turns it into
  // a call.
  EXPECT_NE(e->kind, NK_FCALL);
  node_dispose(e);
}

TEST_F(Resolve, NamedOperandsSwapForTheProfileAndHaveNoPredefinedMeaning) {
  vhdl_symbol* f = routine("-", integer_, {{"l", integer_}, {"r", bit_}});
  // "-"(r => '1', l => 3): given the other way round.
  syntax_node* e = with_candidates(binary(TK_MINUS, named_arg("r", literal("'1'")), named_arg("l", num(3))), {f});
  EXPECT_EQ(checked(e), integer_);
  // The call was resolved although r was given first, so operands are paired with parameters by
  // name before their types are compared.
  EXPECT_EQ(e->kind, NK_FCALL);
  node_dispose(e);
  forget_reports();
  syntax_node* g = binary(TK_MINUS, named_arg("l", num(3)), named_arg("r", num(1)));
  EXPECT_EQ(checked(g), tc_fail_type());
  // Integer minus integer is normally predefined; the names alone rule that meaning out and lead
  // to 202.
  EXPECT_EQ(numbers(), std::vector<int>{202});
  node_dispose(g);
}

// ---- Long expressions ----------------------------------------------------------------------

TEST_F(Resolve, LongLeftDeepChainsCostNoStack) {
  // Each step makes the previous tree the left operand, so the nesting is about as deep as the
  // term count. One stack frame per level would mean some 100000 frames.
  constexpr int kTerms = 100000;
  vhdl_symbol* a = object("a", SK_SIGNAL, integer_);
  syntax_node* sum = name(a);
  for (int i = 1; i < kTerms; ++i) sum = binary(TK_PLUS, sum, name(a));
  EXPECT_EQ(checked(sum), integer_);
  EXPECT_EQ(type_symbol(sum), integer_);
  // Coercing and disposing walk the same deep tree, so they are held to the same limit as
  // checking.
  type_coerce(0, sum, integer_);
  node_dispose(sum);

  // Overloaded literals: each level fixes its new right operand.
  syntax_node* bits = literal("'1'");
  // This is the harder case, since every level starts with an overloaded right operand that must
  // be settled without revisiting the whole chain below.
  for (int i = 1; i < kTerms; ++i) bits = binary(NK_AND, bits, literal("'0'"));
  EXPECT_EQ(checked(bits), bit_);
  EXPECT_EQ(bits->op.right->name.symbol->object.type, bit_);
  node_dispose(bits);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Resolve, LongConcatenationChainsCostNoStack) {
  constexpr int kTerms = 100000;
  vhdl_symbol* b = object("b", SK_SIGNAL, bit_);
  syntax_node* chain = name(b);
  for (int i = 1; i < kTerms; ++i) chain = binary(TK_AMPERSAND, chain, name(b));
  type_list* l = type_check_expr(0, chain);
  // The operands are objects of type bit, not overloaded literals, so there is one possible type
  // even after all the steps.
  ASSERT_EQ(symbols(l).size(), 1u);
  type_list_free(l);
  type_coerce(0, chain, bit_vector_);
  vhdl_symbol* t = type_symbol(chain);
  EXPECT_EQ(type_root(t), bit_vector_);
  EXPECT_EQ(left_of(t), 0);
  // 100000 bits numbered from 0 end at 99999, so a lost or doubled element anywhere in the chain
  // would show here.
  EXPECT_EQ(right_of(t), kTerms - 1);
  EXPECT_TRUE(numbers().empty());
  node_dispose(chain);
}

}  // namespace
