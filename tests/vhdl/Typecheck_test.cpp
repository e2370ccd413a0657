// The type checker: equivalence and compatibility rules as one table,
// candidate lists, statements (with the case and IF statements that source
// cannot reach in this build, built through the builder API), attribute
// result types, type errors and the suppression after a unit with errors.
#include <string>
#include <vector>

#include "TypeFixture.h"
#include "frame/MemManage.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Scope_c.h"

namespace {

// Hands syntax trees built by hand to the type checker and looks at three results: the report
// numbers, the type that comes back, and the types and rewrites left in the nodes. The fixture
// adds builders for statements to the types and expressions it inherits. Reports pile up until
// forget_reports is called, so a test that checks several trees calls it between them or expects
// the sum. Errors that end the run are caught as text through run_end_text. The usage check tests
// also depend on the report count that init_universal_types saves.
class Check : public typefix::Types {
 protected:
  syntax_node* assign(syntax_node* target, syntax_node* value) { return build_assignment(target, value); }
  syntax_node* when(syntax_node* choices, syntax_node* statements) {
    syntax_node* w = node_create(NK_WHEN, "t.vhd", 9);
    w->when.choices = choices;
    w->when.statements = statements;
    return w;
  }
  // One node kind serves two statements: w7 is 0 for a case statement and 1 for the form with
  // "with". The checker reports the same mistake under a different number for each.
  syntax_node* case_of(syntax_node* selector, syntax_node* alternatives, bool with = false) {
    syntax_node* c = node_create(NK_CASE, "t.vhd", 9);
    c->case_statement.w5 = selector;
    c->case_statement.w6 = alternatives;
    c->case_statement.w7.value = with ? 1 : 0;
    return c;
  }
  // Either branch may be null; the checker then has just the condition and the other branch to
  // look at.
  syntax_node* if_of(syntax_node* condition, syntax_node* then_part, syntax_node* else_part) {
    syntax_node* n = node_create(NK_IF, "t.vhd", 9);
    n->if_statement.w5 = condition;
    n->if_statement.w6 = then_part;
    n->if_statement.w7 = else_part;
    return n;
  }
  // The class of the target decides the operator named in a report: a variable gives ":=", a
  // signal "<=".
  syntax_node* variable_assign(vhdl_symbol* type, syntax_node* value) { return assign(obj(type, SK_VARIABLE), value); }
};

// ---- Equivalence and compatibility ------------------------------------------------

TEST_F(Check, EquivalenceAndCompatibilityStepByStep) {
  vhdl_symbol* bv8 = subtype_of(bit_vector_, 7, KW_DOWNTO, 0);
  // The bounds 0 TO 0 leave a single element. That length is what makes this array equivalent to
  // bit, while bv8 with eight elements is not.
  vhdl_symbol* one_bit = subtype_of(bit_vector_, 0, KW_TO, 0);
  // Stands for the type of an array literal before its array type is known. The element type is
  // set by hand afterwards, and agg_bits2 has other bounds on purpose, to show that the length
  // does not count between two literals.
  vhdl_symbol* agg_bits = subtype_of(array_aggregate_type(), 0, KW_TO, 3);
  agg_bits->array.element = bit_;
  vhdl_symbol* agg_bits2 = subtype_of(array_aggregate_type(), 0, KW_TO, 1);
  agg_bits2->array.element = bit_;
  vhdl_symbol* agg_chars = subtype_of(array_aggregate_type(), 0, KW_TO, 3);
  agg_chars->array.element = character_;
  vhdl_symbol* rec = scalar(user_, "rec", TC_RECORD, 0, 0);
  // small names integer_ as its base and other_int names none. That alone makes the first
  // equivalent to integer_ and the second a different type.
  vhdl_symbol* small = scalar(user_, "small", TC_INTEGER, 0, 7, integer_);
  vhdl_symbol* other_int = scalar(user_, "other_int", TC_INTEGER, 0, 9);

  struct row {
    const char* what;
    vhdl_symbol *a, *b;
    vhdl_kind op;  // the operator node of the compatibility test
    // Equivalence is a property of the two types alone, while compatibility also depends on the
    // operator. Real and integer are not equivalent, yet they fit as real ** integer; "dont care"
    // is equivalent to nothing here but fits time under "+".
    bool equivalent, compatible;
  };
  const row rows[] = {
      {"subtype and its base", small, integer_, TK_PLUS, true, true},
      {"two integer types", other_int, integer_, TK_PLUS, false, false},
      {"universal integer and an integer type", universal_integer_type(), other_int, TK_PLUS, true, true},
      {"universal real and real", universal_real_type(), real_, TK_PLUS, true, true},
      {"universal real and integer", universal_real_type(), integer_, TK_PLUS, false, false},
      {"plain aggregate and an array", aggregate_type(), bv8, TK_ASSIGN, true, true},
      {"plain aggregate and a record", rec, aggregate_type(), TK_ASSIGN, true, true},
      {"plain aggregate and a scalar", aggregate_type(), bit_, TK_ASSIGN, false, false},
      {"two literal arrays of bits", agg_bits, agg_bits2, TK_EQ, true, true},
      {"literal arrays of bits and characters", agg_bits, agg_chars, TK_EQ, false, false},
      {"literal array of bits and bit_vector", agg_bits, bit_vector_, TK_EQ, true, true},
      {"literal array of characters and string", agg_chars, string_, TK_EQ, true, true},
      {"literal array of characters and bit_vector", agg_chars, bit_vector_, TK_EQ, false, false},
      {"one-element bit array and bit", one_bit, bit_, TK_ASSIGN, true, true},
      {"eight-element bit array and bit", bv8, bit_, TK_ASSIGN, false, false},
      {"dont care fits anything", dont_care_type(), time_, TK_PLUS, false, true},
      {"a failed type fits nothing", tc_fail_type(), time_, TK_PLUS, false, false},
      {"array & its element", bv8, bit_, TK_AMPERSAND, false, true},
      {"element & array", bit_, bv8, TK_AMPERSAND, false, true},
      {"array & another element", bv8, boolean_, TK_AMPERSAND, false, false},
      {"time ** integer", time_, integer_, TK_POWER, false, false},
      {"real ** integer", real_, integer_, TK_POWER, false, true},
      {"real ** universal integer", real_, universal_integer_type(), TK_POWER, false, true},
      {"time * integer", time_, integer_, TK_STAR, false, true},
      {"real * time", real_, time_, TK_STAR, false, true},
      {"time / universal real", time_, universal_real_type(), TK_SLASH, false, true},
      {"integer / time", integer_, time_, TK_SLASH, false, false},
      {"time < time", time_, time_, TK_LT, true, true},
      {"bit_vector and bit_vector subtype", bit_vector_, bv8, NK_AND, true, true},
      {"range of two integer types", other_int, integer_, NK_RANGE, false, true},
      {"range of integer and real", integer_, real_, NK_RANGE, false, false},
      {"conversion integer to real", integer_, real_, NK_CONVERSION, false, true},
      {"conversion bit to integer", bit_, integer_, NK_CONVERSION, false, false},
      {"conversion of closely related arrays", bit_vector_, bv8, NK_CONVERSION, true, true},
  };
  for (const row& r : rows) {
    // The node has no operands, since it is there to tell the operator.
    syntax_node* node = node_create(r.op, "t.vhd", 1);
    EXPECT_EQ(type_equivalent(r.a, r.b), r.equivalent) << r.what;
    // Equivalence must not depend on the order of the types. Compatibility is tested in the
    // written order only, because it may: time / universal real is accepted and integer / time is
    // not.
    EXPECT_EQ(type_equivalent(r.b, r.a), r.equivalent) << r.what << " (reversed)";
    EXPECT_EQ(operand_types_compatible(r.a, r.b, node), r.compatible) << r.what;
    node_dispose(node);
  }
  EXPECT_FALSE(operand_types_compatible(nullptr, integer_, nullptr));
  EXPECT_TRUE(types_both_numeric(integer_, real_));
  // Time is a physical type and does not count as numeric here, although the table lets it be
  // multiplied by an integer.
  EXPECT_FALSE(types_both_numeric(integer_, time_));
  EXPECT_TRUE(closely_related_types(bit_vector_, bv8));
  EXPECT_TRUE(closely_related_types(one_bit, bit_));
  EXPECT_FALSE(closely_related_types(bit_vector_, string_));
}

TEST_F(Check, CandidateListStates) {
  vhdl_symbol* agg = subtype_of(array_aggregate_type(), 0, KW_TO, 1);
  struct row {
    std::vector<vhdl_symbol*> list;
    bool resolved, single, ambiguous;
  };
  // A failed type at the head makes a list resolved but never single. Two entries make it
  // ambiguous whatever they are, and a lone aggregate type is none of the three because it still
  // has to find its array or record type.
  const row rows[] = {
      {{integer_}, true, true, false},
      {{tc_fail_type()}, true, false, false},
      {{tc_fail_type(), integer_}, true, false, true},
      {{dont_care_type()}, false, true, false},
      {{aggregate_type()}, false, false, false},
      {{agg}, false, false, false},
      {{integer_, bit_}, false, false, true},
      {{}, false, false, false},
  };
  for (const row& r : rows) {
    type_list* l = nullptr;
    // Each cell is put in front of the list, so walking the row backwards gives the list the row's
    // order, which matters for the row that starts with the failed type.
    for (auto it = r.list.rbegin(); it != r.list.rend(); ++it) {
      type_list* c = type_list_new(*it);
      c->next = l;
      l = c;
    }
    EXPECT_EQ(type_list_is_resolved(l), r.resolved) << r.list.size();
    EXPECT_EQ(type_list_is_single(l), r.single) << r.list.size();
    EXPECT_EQ(type_list_is_ambiguous(l), r.ambiguous) << r.list.size();
    type_list_free(l);
  }
  // Later duplicates go; profiles compare base types.
  type_list* l = list_of({bit_, integer_, bit_, bit_});
  // The first of each group of equal symbols stays: bit, integer, bit, bit becomes bit, integer.
  // The call returns the head to use from here on.
  l = type_list_unique(l);
  EXPECT_EQ(symbols(l), (std::vector<vhdl_symbol*>{bit_, integer_}));
  type_list_free(l);
  // natural has integer as its base, so f and g have the same profile and the later one, g, is
  // dropped; h takes a bit and stays. The different parameter names play no part.
  vhdl_symbol* f = routine("f", integer_, {{"a", natural_}});
  vhdl_symbol* g = routine("f", integer_, {{"b", integer_}});
  vhdl_symbol* h = routine("f", integer_, {{"c", bit_}});
  l = type_list_unique_profiles(list_of({f, g, h}));
  EXPECT_EQ(symbols(l), (std::vector<vhdl_symbol*>{f, h}));
  type_list_free(l);
  EXPECT_EQ(type_pick_specific(aggregate_type(), bit_vector_), bit_vector_);
  EXPECT_EQ(type_pick_specific(bit_vector_, aggregate_type()), bit_vector_);
  // A null list is not an empty result but an internal error that ends the run, so the call is
  // made inside run_end_text.
  std::string end = run_end_text([] { type_list_check(nullptr, nullptr); });
  EXPECT_NE(end.find("Nil type list"), std::string::npos);
}

// ---- Statements ------------------------------------------------------------------------

TEST_F(Check, AssignmentsReportTheirOperator) {
  // A string to a signal of an enumerated type: 204 with "<=".
  syntax_node* s = assign(obj(boolean_), build_literal("ab", "string", "string"));
  type_check_stmt(0, s);
  EXPECT_EQ(numbers(), std::vector<int>{204});
  EXPECT_TRUE(printed("Operands of '<=' have incompatible types."));
  node_dispose(s);
  // Without this call the 204 of the first assignment would still be counted in the checks that
  // follow.
  forget_reports();
  syntax_node* v = variable_assign(integer_, obj(bit_));
  type_check_stmt(0, v);
  EXPECT_TRUE(printed("Operands of ':=' have incompatible types."));
  node_dispose(v);
  forget_reports();
  // A literal array of bits assigned to a bit_vector signal is coerced.
  syntax_node* bits = build_literal("1010", "2", "bit_vector");
  syntax_node* ok = assign(obj(subtype_of(bit_vector_, 3, KW_DOWNTO, 0)), bits);
  type_check_stmt(0, ok);
  EXPECT_TRUE(numbers().empty());
  // Coercion leaves the literal's subtype in w7. It must exist before its bounds are read, so the
  // check leaves the test when it is null.
  ASSERT_NE(bits->unary.w7.symbol, nullptr);
  EXPECT_EQ(type_root(bits->unary.w7.symbol), bit_vector_);
  EXPECT_EQ(type_direction(bits->unary.w7.symbol), KW_DOWNTO);
  // The literal takes direction and bounds from the target, 3 DOWNTO 0, rather than an ascending
  // range that starts at 0.
  EXPECT_EQ(left_of(bits->unary.w7.symbol), 3);
  EXPECT_EQ(right_of(bits->unary.w7.symbol), 0);
  node_dispose(ok);
}

TEST_F(Check, CaseOverBitVectorSelectorTakesItsTypeFromTheFirstChoice) {
  // The selector is a bit-string literal; its first choice another one.
  syntax_node* selector = build_literal("01", "2", "bit_vector");
  syntax_node* alternatives = chain({when(build_literal("00", "2", "bit_vector"), nullptr), when(node_create(NK_OTHERS, "t.vhd", 9), nullptr)});
  syntax_node* c = case_of(selector, alternatives);
  type_check_stmt(0, c);
  EXPECT_TRUE(numbers().empty());
  EXPECT_EQ(type_root(type_symbol(selector)), bit_vector_);
  node_dispose(c);

  struct bad_case {
    vhdl_symbol* selector;
    bool with;
    int report;
  };
  // An array whose elements are bit_vectors, so its elements are no single characters and it
  // cannot select an alternative.
  vhdl_symbol* matrix = array(user_, "matrix", natural_, bit_vector_, false);
  vhdl_symbol* open_range = scalar(user_, "open_range", TC_INTEGER, 0, 7, integer_);
  // The stored bounds 0 and 7 look constant, but the range expression ends in a signal. The
  // selector is rejected because of that expression, so the checker cannot have gone by the stored
  // bounds alone.
  open_range->scalar.range_expr = build_range(num(0), KW_TO, obj(integer_));
  const bad_case cases[] = {
      {matrix, false, 238}, {matrix, true, 237}, {real_, false, 236}, {time_, true, 235},
      {open_range, false, 242}, {open_range, true, 241},
  };
  for (const bad_case& b : cases) {
    forget_reports();
    // The only alternative is OTHERS, which has no type to compare, so the one report must come
    // from the selector.
    syntax_node* n = case_of(obj(b.selector), when(node_create(NK_OTHERS, "t.vhd", 9), nullptr), b.with);
    type_check_stmt(0, n);
    EXPECT_EQ(numbers(), std::vector<int>{b.report}) << b.report;
    node_dispose(n);
  }
  forget_reports();
  // No single type: 240 (case) or 239 (with).
  syntax_node* open = case_of(literal("'1'"), when(node_create(NK_OTHERS, "t.vhd", 9), nullptr));
  type_check_stmt(0, open);
  EXPECT_EQ(numbers(), std::vector<int>{240});
  node_dispose(open);
}

TEST_F(Check, CaseChoicesAreCheckedAgainstTheSelectorType) {
  // A second, independent error inside an alternative. It shows that a choice that does not fit
  // does not stop the check of the statements behind it.
  syntax_node* inner_bad = variable_assign(integer_, obj(bit_));
  syntax_node* alternatives = chain({when(literal("'0'"), nullptr), when(num(1), inner_bad)});
  syntax_node* c = case_of(obj(bit_), alternatives);
  type_check_stmt(0, c);
  // The choice 1 does not fit bit; the statements of its alternative are checked too.
  EXPECT_EQ(numbers(), (std::vector<int>{204, 204}));
  EXPECT_EQ(alternatives->when.choices->name.symbol->object.type, bit_);  // '0' fixed to bit
  node_dispose(c);
}

TEST_F(Check, ConditionsMustBeBoolean) {
  struct row {
    syntax_node* statement;
    int report;
  };
  syntax_node* leave_next = node_create(NK_LEAVE, "t.vhd", 9);
  leave_next->leave.condition = obj(bit_);
  // Next and exit share the kind NK_LEAVE, and w7 tells them apart: 1 is next with report 289, the
  // default is exit with report 290.
  leave_next->leave.w7.value = 1;
  syntax_node* leave_exit = node_create(NK_LEAVE, "t.vhd", 9);
  leave_exit->leave.condition = obj(integer_);
  syntax_node* wait = node_create(NK_WAIT, "t.vhd", 9);
  wait->wait.condition = obj(bit_);
  syntax_node* guard = node_create(NK_GUARD, "t.vhd", 9);
  guard->guard.expression = obj(bit_);
  syntax_node* loop = node_create(NK_WHILE_LOOP, "t.vhd", 9);
  loop->loop.condition = obj(bit_);
  // The three assertion nodes each set one member and leave the others null. One report per node
  // shows that absent members are passed over.
  syntax_node* assertion = node_create(NK_ASSERTION, "t.vhd", 9);
  assertion->assertion.condition = obj(bit_);
  syntax_node* severity = node_create(NK_ASSERTION, "t.vhd", 9);
  severity->assertion.severity = obj(bit_);
  syntax_node* report = node_create(NK_ASSERTION, "t.vhd", 9);
  report->assertion.report = obj(bit_);
  const row rows[] = {
      {if_of(obj(bit_), nullptr, nullptr), 233},
      {leave_next, 289},
      {leave_exit, 290},
      {wait, 234},
      {guard, 208},
      {loop, 291},
      {assertion, 244},
      {severity, 245},
      {report, 246},
  };
  for (const row& r : rows) {
    forget_reports();
    type_check_stmt(0, r.statement);
    // The list must match exactly, so a row fails both when its condition is accepted and when an
    // additional report appears.
    EXPECT_EQ(numbers(), std::vector<int>{r.report}) << r.report;
    node_dispose(r.statement);
  }
  // Good conditions and both IF branches.
  forget_reports();
  // The comparison yields boolean and passes, and so does the assignment in the first branch. The
  // else branch assigns a real to an integer, so its single report proves that the second branch
  // is reached.
  syntax_node* good = if_of(binary(TK_EQ, obj(bit_), literal("'1'")), variable_assign(bit_, literal("'0'")),
                            variable_assign(integer_, obj(real_)));
  type_check_stmt(0, good);
  EXPECT_EQ(numbers(), std::vector<int>{204});  // the else branch's assignment
  node_dispose(good);
}

TEST_F(Check, ForLoopRangesMustBeDiscrete) {
  syntax_node* loop = node_create(NK_FOR_LOOP, "t.vhd", 9);
  loop->loop.range = build_range(num(0), KW_TO, num(7));
  type_check_stmt(0, loop);
  EXPECT_TRUE(numbers().empty());
  // Both bounds are integer literals without a type of their own, so the range gets the universal
  // integer type.
  EXPECT_EQ(loop->loop.range->range.type, universal_integer_type());
  node_dispose(loop);
  syntax_node* timed = node_create(NK_FOR_LOOP, "t.vhd", 9);
  // Both bounds have the same type, so they agree with each other; the report comes from time
  // being a physical and not a discrete type.
  timed->loop.range = build_range(obj(time_), KW_TO, obj(time_));
  type_check_stmt(0, timed);
  EXPECT_EQ(numbers(), std::vector<int>{243});
  node_dispose(timed);
}

TEST_F(Check, IntegerTypeDeclarationRanges) {
  // Makes a type whose stored bounds are both 0 and whose real range is still an expression, as it
  // stands before the declaration is checked. The declaration node is returned for the caller to
  // dispose.
  auto declaration = [&](const char* n, syntax_node* range) {
    vhdl_symbol* t = scalar(user_, n, TC_INTEGER, 0, 0);
    t->scalar.range_expr = range;
    return build_declaration(t, nullptr, 0);
  };
  // A real range makes a floating type without a report.
  syntax_node* real_range = build_range(build_literal("1.0", "10", "real"), KW_TO, build_literal("2.0", "10", "real"));
  syntax_node* d = declaration("r", real_range);
  type_check_stmt(0, d);
  EXPECT_TRUE(numbers().empty());
  // The symbol was created with TC_INTEGER, so the check itself must have changed its class after
  // seeing the real bounds.
  EXPECT_EQ(d->declaration.symbol->scalar.type_class, TC_FLOATING);
  node_dispose(d);
  // A character range is 209.
  syntax_node* c = declaration("c", build_range(obj(character_), KW_TO, obj(character_)));
  type_check_stmt(0, c);
  EXPECT_EQ(numbers(), std::vector<int>{209});
  node_dispose(c);
  // Two integer types in one range are fine while it is checked.
  forget_reports();
  vhdl_symbol* other = scalar(user_, "other", TC_INTEGER, 0, 9);
  // The same two types are not equivalent in the table above, and "+" refuses them, but a range
  // accepts any two integer types.
  syntax_node* mixed = declaration("m", build_range(obj(other), KW_TO, obj(integer_)));
  type_check_stmt(0, mixed);
  EXPECT_TRUE(numbers().empty());
  EXPECT_EQ(mixed->declaration.symbol->scalar.type_class, TC_INTEGER);
  node_dispose(mixed);
}

TEST_F(Check, UnconstrainedGenericTakesItsValuesType) {
  vhdl_symbol* g = object("g", SK_GENERIC, bit_vector_);
  syntax_node* value = build_literal("101", "2", "bit_vector");
  syntax_node* d = build_declaration(g, value, 0);
  type_check_stmt(0, d);
  EXPECT_TRUE(numbers().empty());
  // The generic must point to a new subtype. Writing bounds into bit_vector_ itself would
  // constrain it for every other object of that type.
  EXPECT_NE(g->object.type, bit_vector_);
  EXPECT_EQ(type_root(g->object.type), bit_vector_);
  EXPECT_EQ(left_of(g->object.type), 0);
  // Three characters in "101" give the bounds 0 TO 2, counted from the lowest value of the index
  // type natural.
  EXPECT_EQ(right_of(g->object.type), 2);
  node_dispose(d);
  // A declaration without a value has a default made from its type: not checked.
  syntax_node* plain = build_declaration(object("v8", SK_SIGNAL, subtype_of(bit_vector_, 7, KW_DOWNTO, 0)), nullptr, 0);
  type_check_stmt(0, plain);
  EXPECT_TRUE(numbers().empty());
  node_dispose(plain);
  // One with a value of another type is.
  syntax_node* wrong = build_declaration(object("i", SK_VARIABLE, integer_), obj(bit_), 0);
  type_check_stmt(0, wrong);
  EXPECT_EQ(numbers(), std::vector<int>{204});
  node_dispose(wrong);
}

TEST_F(Check, TypedValueAndProcessesAndInstances) {
  syntax_node* typed = node_create(NK_TYPED_VALUE, "t.vhd", 9);
  // w5 holds the type that the value must have. The literal '1' alone could be a bit or a
  // character; this type decides for bit.
  typed->typed_value.w5.symbol = bit_;
  typed->typed_value.value = literal("'1'");
  type_check_stmt(0, typed);
  EXPECT_EQ(typed->typed_value.value->name.symbol->object.type, bit_);
  EXPECT_TRUE(numbers().empty());
  node_dispose(typed);

  syntax_node* process = node_create(NK_PROCESS, "t.vhd", 9);
  process->process.sensitivity = obj(bit_);
  // The sensitivity entry is correct and the body is not, so the single report comes from the body
  // and shows that the checker descends into it.
  process->process.body = variable_assign(bit_, obj(integer_));
  type_check_stmt(0, process);
  EXPECT_EQ(numbers(), std::vector<int>{204});
  node_dispose(process);

  // OTHERS is a choice and not a statement. The checker has no case for it and ends the run
  // instead of ignoring the node.
  syntax_node* odd = node_create(NK_OTHERS, "t.vhd", 9);
  std::string end = run_end_text([&] { type_check_stmt(0, odd); });
  EXPECT_NE(end.find("type check stmt : unexpected node"), std::string::npos);
  node_dispose(odd);
}

// ---- Expressions ---------------------------------------------------------------------------

TEST_F(Check, IndexedNamesAndSlices) {
  vhdl_symbol* bv8 = subtype_of(bit_vector_, 7, KW_DOWNTO, 0);
  syntax_node* element = build_array_index(obj(bv8), 3, 3, nullptr);
  // build_array_index fills both bounds, which would mean a slice from 3 to 3. Without the right
  // bound the node is a single index, and its type is the element type instead of an array.
  node_release(element->index.right);
  element->index.right = nullptr;
  EXPECT_EQ(checked(element), bit_);
  EXPECT_EQ(element->index.result_type, bit_);
  node_dispose(element);

  syntax_node* slice = node_create(NK_ARRAY_INDEX, "t.vhd", 9);
  slice->index.prefix = obj(bv8);
  // A slice can also carry its range as one node in the left position, with right left null. The
  // result is a new subtype with the bounds of the slice, 5 and 2.
  slice->index.left = build_range(num(5), KW_DOWNTO, num(2));
  vhdl_symbol* t = checked(slice);
  EXPECT_EQ(type_root(t), bit_vector_);
  EXPECT_EQ(left_of(t), 5);
  EXPECT_EQ(right_of(t), 2);
  EXPECT_TRUE(numbers().empty());
  node_dispose(slice);

  // A slice against the prefix's direction: 227.
  syntax_node* backwards = node_create(NK_ARRAY_INDEX, "t.vhd", 9);
  backwards->index.prefix = obj(bv8);
  // The prefix counts down from 7 to 0 and the slice counts up from 2 to 5. Both bounds lie inside
  // the prefix, so only the direction is at odds.
  backwards->index.left = build_range(num(2), KW_TO, num(5));
  checked(backwards);
  EXPECT_EQ(numbers(), std::vector<int>{227});
  node_dispose(backwards);

  // Indexing something that is not an array ends the run with 286.
  syntax_node* bad = node_create(NK_ARRAY_INDEX, "t.vhd", 9);
  bad->index.prefix = obj(integer_);
  bad->index.left = num(1);
  std::string end = run_end_text([&] { checked(bad); });
  EXPECT_NE(end.find("# 286:"), std::string::npos);
  node_dispose(bad);
}

TEST_F(Check, QualifiedExpressionsAndConversions) {
  syntax_node* q = binary(NK_QUALIFIED, mark(bit_), literal("'1'"));
  EXPECT_EQ(checked(q), bit_);
  // The type mark on the left chooses among the meanings of the literal, and the choice is
  // recorded in its name node.
  EXPECT_EQ(q->op.right->name.symbol->object.type, bit_);
  node_dispose(q);
  syntax_node* conv = binary(NK_CONVERSION, mark(real_), obj(integer_));
  EXPECT_EQ(checked(conv), real_);
  EXPECT_EQ(conv->op.resolved, real_);
  node_dispose(conv);
  // An aggregate cannot be converted: 113.
  syntax_node* agg = binary(NK_CONVERSION, mark(bit_vector_), build_literal("01", "string", "string"));
  EXPECT_EQ(checked(agg), tc_fail_type());
  EXPECT_EQ(numbers(), std::vector<int>{113});
  // The checker has taken the refused operand out of the node, so anyone who walks the tree after
  // a failed conversion must expect a null here.
  EXPECT_EQ(agg->op.right, nullptr);
  node_dispose(agg);
  forget_reports();
  syntax_node* undeclared = build_undefined("nowhere");
  EXPECT_EQ(checked(undeclared), tc_fail_type());
  EXPECT_EQ(numbers(), std::vector<int>{203});
  node_dispose(undeclared);
}

TEST_F(Check, StringNodeWhereAValueStandsIsAStringLiteral) {
  syntax_node* n = node_create(NK_STRING_NODE, "t.vhd", 9);
  n->text.text = save_string("a0");
  type_list* l = type_check_expr(0, n);
  EXPECT_EQ(n->kind, NK_AGGREGATE);
  EXPECT_EQ(n->unary.w9.value, 1);
  EXPECT_EQ(n->line, 9);
  // 'a' is only a character: the string candidates are those of '0'.
  std::vector<vhdl_symbol*> c = symbols(l);
  ASSERT_EQ(c.size(), 2u);
  type_list_free(l);
  // Here false means that the coercion went through without an error, the opposite sense of
  // check_attribute_spec_value further down, which returns true for a value that fits.
  EXPECT_FALSE(expr_check_coerce(n, string_));
  EXPECT_EQ(type_root(n->unary.w7.symbol), string_);
  EXPECT_EQ(left_of(n->unary.w7.symbol), 1);  // string's index starts at 1
  EXPECT_EQ(right_of(n->unary.w7.symbol), 2);
  node_dispose(n);
}

TEST_F(Check, LiteralLimitCodesAreReportedOnce) {
  syntax_node* big = build_literal("99999999999", "10", "int");
  EXPECT_EQ(checked(big), universal_integer_type());
  // An expression may be checked more than once. The second pass must give the same type but must
  // not repeat report 512.
  EXPECT_EQ(checked(big), universal_integer_type());
  EXPECT_EQ(numbers(), std::vector<int>{512});
  node_dispose(big);
  syntax_node* half = build_literal("2.5", "10", "real");
  checked(half);
  // The reports were not forgotten in between, so 512 is still the first entry and 514 alone comes
  // from the real literal.
  EXPECT_EQ(numbers(), (std::vector<int>{512, 514}));
  node_dispose(half);
}

TEST_F(Check, AttributeResultTypes) {
  vhdl_symbol* bv8 = subtype_of(bit_vector_, 7, KW_DOWNTO, 0);
  vhdl_symbol* sig = object("clk", SK_SIGNAL, bit_);
  struct row {
    syntax_node* attribute;
    vhdl_symbol* result;  // nil: the check fails
    std::vector<int> reports;
  };
  // The rows with a nil result mostly vary one thing in an accepted row: 'pos on an object instead
  // of a type, 'length on a scalar type, a second dimension of an array that has one, or a signal
  // where a constant dimension number is needed.
  const row rows[] = {
      {attribute(obj(bv8), "length"), universal_integer_type(), {}},
      {attribute(obj(bv8), "left"), bv8->array.index, {}},
      {attribute(obj(bv8), "range"), bv8->array.index, {}},
      {attribute(mark(integer_), "high"), integer_, {}},
      {attribute(mark(natural_), "base"), integer_, {}},
      {attribute(mark(bit_), "pos", literal("'1'")), universal_integer_type(), {}},
      {attribute(mark(natural_), "val", num(1)), integer_, {}},
      {attribute(mark(bit_), "succ", literal("'0'")), bit_, {}},
      {attribute(name(sig), "event"), boolean_, {}},
      {attribute(name(sig), "last_value"), bit_, {}},
      {attribute(mark(bit_), "image", literal("'0'")), string_, {}},
      {attribute(mark(integer_), "value", build_literal("10", "string", "string")), integer_, {}},
      {attribute(obj(bv8), "ascending"), boolean_, {}},
      {attribute(obj(bv8), "pos"), nullptr, {230}},
      {attribute(mark(integer_), "length"), nullptr, {231}},
      {attribute(mark(integer_), "left", num(1)), nullptr, {153}},
      {attribute(obj(bv8), "left", num(2)), nullptr, {232}},
      {attribute(obj(bv8), "left", obj(integer_)), nullptr, {212}},
      {attribute(mark(bit_), "succ", num(1)), nullptr, {204}},
  };
  for (const row& r : rows) {
    forget_reports();
    vhdl_symbol* t = checked(r.attribute);
    // The label adds the row's position, computed from its address in the table, because several
    // rows use the same attribute name, for instance 'left.
    std::string label = std::string("'") + r.attribute->attribute.attribute->name.symbol->name + " row " +
                        std::to_string(&r - rows);
    EXPECT_EQ(t, r.result ? r.result : tc_fail_type()) << label;
    // The result type is stored in w8 of the node when the check succeeds. For a failed row the
    // test does not look at that word.
    if (r.result) {
      EXPECT_EQ(r.attribute->attribute.w8.symbol, r.result) << label;
    }
    EXPECT_EQ(numbers(), r.reports) << label;
    node_dispose(r.attribute);
  }
}

TEST_F(Check, RecordPrefixesAllowFewAttributes) {
  vhdl_symbol* rec = scalar(user_, "pair", TC_RECORD, 0, 0);
  // The scalar helper makes only the common part of the type, so a record needs its table of
  // elements added before the checker sees it. An empty one is enough here, as the attribute is
  // refused for the prefix.
  rec->record.elements = symtab_new_registered();
  syntax_node* a = attribute(obj(rec), "left");
  EXPECT_EQ(checked(a), tc_fail_type());
  EXPECT_EQ(numbers(), std::vector<int>{211});
  node_dispose(a);
}

// ---- Coercion ------------------------------------------------------------------------------

TEST_F(Check, AggregatesGetTheirSubtype) {
  // Four positional elements for bit_vector: 0 TO 3 over natural.
  syntax_node* four = build_aggregate(literal("'0'"), chain({literal("'1'"), literal("'1'"), literal("'0'")}));
  coerce_aggregate(0, four, bit_vector_);
  vhdl_symbol* t = four->unary.w7.symbol;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(type_root(t), bit_vector_);
  EXPECT_EQ(left_of(t), 0);
  EXPECT_EQ(right_of(t), 3);
  EXPECT_EQ(type_direction(t), KW_TO);
  // Each association is a node with the choice on the left and the value on the right. Once the
  // element type is known, the literal inside is set to bit.
  EXPECT_EQ(four->unary.operand->op.right->name.symbol->object.type, bit_);
  node_dispose(four);

  // Named static choices count one each and are replaced by their values.
  auto choice = [&](syntax_node* c, syntax_node* v) {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 5);
    a->op.left = c;
    a->op.right = v;
    return a;
  };
  syntax_node* named = node_create(NK_AGGREGATE, "t.vhd", 5);
  // The order of the associations does not matter: the choices 1 and 0 cover two elements, and the
  // subtype becomes 0 TO 1.
  named->unary.operand = chain({choice(binary(TK_PLUS, num(0), num(1)), literal("'1'")), choice(num(0), literal("'0'"))});
  coerce_aggregate(0, named, bit_vector_);
  ASSERT_NE(named->unary.w7.symbol, nullptr);
  EXPECT_EQ(left_of(named->unary.w7.symbol), 0);
  EXPECT_EQ(right_of(named->unary.w7.symbol), 1);
  EXPECT_EQ(named->unary.operand->op.left->kind, NK_CONSTANT);  // 0 + 1 evaluated
  EXPECT_EQ(named->unary.operand->op.left->constant.value, 1);
  EXPECT_TRUE(numbers().empty());
  node_dispose(named);
  // A choice list (1 | 2) counts each choice; each is evaluated alone.
  syntax_node* listed = node_create(NK_AGGREGATE, "t.vhd", 5);
  // The two choices 1 and 2 hang in one association, linked by next. Together with choice 0 they
  // make three elements, so the right bound is 2 although there are two associations.
  listed->unary.operand = chain({choice(num(0), literal("'0'")), choice(chain({num(1), num(2)}), literal("'1'"))});
  coerce_aggregate(0, listed, bit_vector_);
  ASSERT_NE(listed->unary.w7.symbol, nullptr);
  EXPECT_EQ(right_of(listed->unary.w7.symbol), 2);
  // The choices must stay a list of two after their evaluation. Replacing the first one by its
  // value must neither drop its successor nor add one.
  ASSERT_NE(listed->unary.operand->next->op.left->next, nullptr);
  EXPECT_EQ(listed->unary.operand->next->op.left->next->constant.value, 2);
  EXPECT_EQ(listed->unary.operand->next->op.left->next->next, nullptr);
  node_dispose(listed);

  // OTHERS alone: 249 for the unconstrained type, accepted for a subtype.
  auto others_aggregate = [&] {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 5);
    a->op.left = node_create(NK_OTHERS, "t.vhd", 5);
    a->op.right = literal("'0'");
    syntax_node* agg = node_create(NK_AGGREGATE, "t.vhd", 5);
    agg->unary.operand = a;
    return agg;
  };
  syntax_node* open = others_aggregate();
  // OTHERS fills whatever remains, and an unconstrained array gives no length to fill. No subtype
  // can be made, so w7 stays null next to the report.
  coerce_aggregate(0, open, bit_vector_);
  EXPECT_EQ(numbers(), std::vector<int>{249});
  EXPECT_EQ(open->unary.w7.symbol, nullptr);
  node_dispose(open);
  forget_reports();
  vhdl_symbol* bv8 = subtype_of(bit_vector_, 7, KW_DOWNTO, 0);
  syntax_node* fixed = others_aggregate();
  coerce_aggregate(0, fixed, bv8);
  EXPECT_TRUE(numbers().empty());
  // With a constrained target nothing has to be computed: the aggregate refers to that very
  // subtype, which the pointer comparison confirms.
  EXPECT_EQ(fixed->unary.w7.symbol, bv8);
  node_dispose(fixed);

  // A four-character string to bit_vector(3 downto 0): descending, same bounds.
  syntax_node* s = build_literal("0110", "string", "string");
  coerce_aggregate(0, s, subtype_of(bit_vector_, 3, KW_DOWNTO, 0));
  ASSERT_NE(s->unary.w7.symbol, nullptr);
  EXPECT_EQ(type_direction(s->unary.w7.symbol), KW_DOWNTO);
  EXPECT_EQ(left_of(s->unary.w7.symbol), 3);
  EXPECT_EQ(right_of(s->unary.w7.symbol), 0);
  EXPECT_EQ(type_root(s->unary.w7.symbol), bit_vector_);
  node_dispose(s);
  // A string of characters that are no bits: 225.
  syntax_node* chars = build_literal("a", "string", "string");
  syntax_node* bad = assign(obj(bv8), chars);
  type_check_stmt(0, bad);
  // This asks for some report and not for a certain number, so it would still pass if the mismatch
  // were reported under another code.
  EXPECT_FALSE(numbers().empty());
  node_dispose(bad);
}

TEST_F(Check, RecordAggregates) {
  vhdl_symbol* rec = scalar(user_, "pair", TC_RECORD, 0, 0);
  rec->record.elements = symtab_new_registered();
  // The serial numbers put x before y. The positional aggregate below relies on that order, as its
  // integer must meet x and its '1' must meet y.
  auto element = [&](const char* n, vhdl_symbol* type, int serial) {
    vhdl_symbol* e = symtab_lookup(rec->record.elements, n, true);
    e->kind = SK_RECORD_ELEMENT;
    e->object.type = type;
    e->serial = serial;
  };
  element("x", integer_, 1);
  element("y", bit_, 2);
  auto named = [&](syntax_node* choices, syntax_node* value) {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 5);
    a->op.left = choices;
    a->op.right = value;
    return a;
  };
  auto aggregate_of = [&](syntax_node* associations) {
    syntax_node* agg = node_create(NK_AGGREGATE, "t.vhd", 5);
    agg->unary.operand = associations;
    return agg;
  };
  // An association with a null choice is a positional one, so one node shape serves both
  // notations.
  auto positional = [&](syntax_node* v) { return named(nullptr, v); };

  syntax_node* good = aggregate_of(chain({positional(num(1)), positional(literal("'1'"))}));
  coerce_aggregate(0, good, rec);
  EXPECT_EQ(good->unary.w7.symbol, rec);
  EXPECT_EQ(good->unary.operand->next->op.right->name.symbol->object.type, bit_);
  EXPECT_TRUE(numbers().empty());
  node_dispose(good);

  struct bad_case {
    syntax_node* aggregate;
    int report;
  };
  // In order: three values for two elements; x | y sharing a value although their types differ; z,
  // which is no element; OTHERS standing for x and y with their different types; and OTHERS after
  // both elements already have a value.
  const bad_case cases[] = {
      {aggregate_of(chain({positional(num(1)), positional(literal("'1'")), positional(num(2))})), 250},
      {aggregate_of(named(chain({build_undefined("x"), build_undefined("y")}), num(1))), 204},
      {aggregate_of(named(build_undefined("z"), num(1))), 253},
      {aggregate_of(named(node_create(NK_OTHERS, "t.vhd", 5), num(1))), 252},
      {aggregate_of(chain({positional(num(1)), positional(literal("'1'")),
                           named(node_create(NK_OTHERS, "t.vhd", 5), num(1))})), 251},
  };
  for (const bad_case& c : cases) {
    forget_reports();
    coerce_aggregate(0, c.aggregate, rec);
    EXPECT_EQ(numbers(), std::vector<int>{c.report}) << c.report;
    // A rejected aggregate keeps no type, so code that runs later can tell from w7 that the
    // coercion did not succeed.
    EXPECT_EQ(c.aggregate->unary.w7.symbol, nullptr) << c.report;
    if (c.report == 204) {
      EXPECT_TRUE(printed("Operands of '|' have incompatible types."));
    }
    node_dispose(c.aggregate);
  }
}

// ---- The usage check ---------------------------------------------------------------------------

int g_static_walks = 0;

TEST_F(Check, UnitAfterAUnitWithErrorsIsNotChecked) {
  // The callback takes the place of the static checks and just counts its calls, which shows
  // whether the usage check got as far as that stage.
  set_static_checks([](syntax_node*) { ++g_static_walks; });
  g_static_walks = 0;
  // The usage check compares the current number of reports with a saved one. Setting it up again
  // here makes the first unit start without errors from before.
  init_universal_types();  // the saved report count of a new run
  syntax_node* good = variable_assign(bit_, literal("'1'"));
  type_usage_check(good);
  EXPECT_EQ(g_static_walks, 1);
  syntax_node* bad = variable_assign(bit_, obj(integer_));
  type_usage_check(bad);
  EXPECT_EQ(numbers(), std::vector<int>{204});
  EXPECT_EQ(g_static_walks, 1);  // no static checks after a type error
  // The next unit, with an error of its own, is neither checked nor walked.
  syntax_node* next = variable_assign(bit_, obj(integer_));
  type_usage_check(next);
  // Had this unit been checked, its own error would have added a second 204. The list stays at one
  // entry and the counter at 1, so the unit was skipped as a whole.
  EXPECT_EQ(numbers(), std::vector<int>{204});
  EXPECT_EQ(g_static_walks, 1);
  // type_check_statements is the direct way in and is not held back by earlier errors: it still
  // tells the good tree from the bad one after the usage check has stopped looking.
  EXPECT_TRUE(type_check_statements(good));
  EXPECT_FALSE(type_check_statements(next));
  // The callback is taken out again so that later tests do not run it.
  set_static_checks(nullptr);
  node_dispose(good);
  node_dispose(bad);
  node_dispose(next);
}

TEST_F(Check, DesignUnitsAreCheckedWhenTheyEnd) {
  vhdl_symbol* lib = symtab_lookup(library_, "lib1", true);
  lib->kind = SK_LIBRARY;
  vhdl_state().current_library = lib;
  // The unit is to open its own scope, so the one entered by the set-up is left first. The push at
  // the end of the test makes up for it.
  scope_pop();
  init_universal_types();
  design_unit_begin("p", SK_PACKAGE, nullptr);
  syntax_node* declarations = build_declaration(object("k", SK_CONSTANT, integer_), obj(bit_), 0);
  // No check is called by hand in this test: the report for the integer constant with a bit value
  // must come from ending the unit.
  design_unit_end(save_string("p"), nullptr, declarations, 0, nullptr, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{204});
  scope_push();
}

TEST_F(Check, AttributeSpecificationValueMustFit) {
  vhdl_symbol* attr = symtab_lookup(user_, "weight", true);
  attr->kind = SK_USER_ATTRIBUTE;
  attr->user_attribute.type = integer_;
  syntax_node* ok = num(3);
  EXPECT_TRUE(check_attribute_spec_value(attr, ok));
  syntax_node* bad = literal("'1'");
  // '1' has only enumeration types as candidates, so none fits the integer type of the attribute.
  // The report then names the specification where it would otherwise name an operator.
  EXPECT_FALSE(check_attribute_spec_value(attr, bad));
  EXPECT_TRUE(printed("Operands of 'Attribute Specification' have incompatible types."));
  node_dispose(ok);
  node_dispose(bad);
}

}  // namespace
