// The static-check walk: reports, and the rewrites it makes on the way.
#include <functional>
#include <string>
#include <vector>

#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Static_check_c.h"
#include "vhdl/Width_c.h"

namespace {

// Feeds hand-built trees to static_check_walk and compares the report numbers, or the rewritten
// tree, with what is expected. SetUp supplies an enumeration, an integer subtype and an encoded
// logic type, and the helpers build typed nodes on top of them. Tests of reports go through walk,
// which uses the tree up; tests of rewrites call static_check_walk themselves and keep the tree it
// returns, since its root may have been replaced. The global state matters as well: built-in mode
// and the stop-on-report flag change which checks run and how a report ends.
class StaticCheck : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    // Values are counted from 0, so idle is 0 and done is 4; the attribute and case tests rely on
    // these positions.
    state_ = enumeration(user_, "state", {"idle", "load", "run", "halt", "done"});
    small_ = scalar(user_, "small", TC_INTEGER, 0, 7, integer_);
    ulogic_ = enumeration(user_, "std_ulogic", {"'U'", "'X'", "'L0'", "'L1'", "'Z'", "'W'", "'L'", "'H'", "'-'"});
    syntax_node* names = build_undefined("std_ulogic");
    // The codes pair up with the nine literals in order: 'U', 'X' and 'W' are metalogic (M), 'L0'
    // and 'L' are 0, 'L1' and 'H' are 1, 'Z' is Z and '-' is the don't care.
    enum_encoding_define(names, "M M 0 1 Z M 0 1 -");
    node_dispose(names);
    vhdl_state().std_ulogic_type = ulogic_;
    // Drops whatever the setup reported, so each test counts only its own reports.
    forget_reports();
  }
  vhdl_symbol* vec(int32_t left, int32_t dir, int32_t right, vhdl_symbol* element = nullptr) {
    return constrained(left, dir, right, element);
  }
  syntax_node* assign(syntax_node* target, syntax_node* value) { return build_assignment(target, value); }
  syntax_node* bit(int32_t v) { return typed_constant(v, bit_, nullptr); }
  syntax_node* assoc(syntax_node* choice, syntax_node* value) { return association(choice, value); }
  // An aggregate of the elements (positional values or associations) typed as given.
  syntax_node* aggregate(vhdl_symbol* type, std::vector<syntax_node*> elements, int flavour = 0) {
    syntax_node* a = node_create(NK_AGGREGATE, "t.vhd", 5);
    // The tail points at the link to fill next, so the first element needs no special case and
    // source order is kept.
    syntax_node** tail = &a->unary.operand;
    for (syntax_node* e : elements) {
      *tail = e->kind == TK_ARROW ? e : assoc(nullptr, e);
      tail = &(*tail)->next;
    }
    a->unary.w7.symbol = type;
    // The flavour selects the report: for too many values 0 gives 268 (elements), 1 gives 269
    // (characters) and 2 gives 270 (bits); too few give 265, 266 and 267.
    a->unary.w9.value = flavour;
    return a;
  }
  // Sets the result type by hand, for checks that depend on it, such as the one for a universal
  // integer case selector.
  syntax_node* typed_op(vhdl_kind k, syntax_node* l, syntax_node* r, vhdl_symbol* type) {
    syntax_node* n = binary(k, l, r);
    n->op.resolved = type;
    return n;
  }
  syntax_node* when(int line, std::vector<syntax_node*> choices) {
    syntax_node* w = node_create(NK_WHEN, "t.vhd", line);
    for (syntax_node* c : choices) {
      // Each choice carries the line of its alternative, because a duplicate report quotes the
      // line of the earlier choice.
      c->line = line;
      w->when.choices = node_list_append(w->when.choices, c);
    }
    return w;
  }
  syntax_node* case_of(syntax_node* selector, std::vector<syntax_node*> alternatives, bool selected = false) {
    syntax_node* c = node_create(NK_CASE, "t.vhd", 2);
    c->case_statement.w5 = selector;
    for (syntax_node* a : alternatives) c->case_statement.w6 = node_list_append(c->case_statement.w6, a);
    // Tells a selected assignment from a case statement. The same faults are then reported under
    // other numbers, for example 261 instead of 262 for a missing choice.
    c->case_statement.w7.value = selected;
    return c;
  }
  syntax_node* range(int32_t l, int32_t r) { return build_range(num(l), KW_TO, num(r)); }
  syntax_node* index(syntax_node* prefix, syntax_node* i) {
    syntax_node* n = node_create(NK_ARRAY_INDEX, "t.vhd", 5);
    n->index.prefix = prefix;
    n->index.left = i;
    n->index.result_type = bit_;
    return n;
  }
  // Consumes the tree: the one disposed is what the walk returns, as the root may be a new node.
  // Reports are cleared before the walk and not after it, so callers can still look at the printed
  // text.
  std::vector<int> walk(syntax_node* tree) {
    forget_reports();
    try {
      node_dispose(static_check_walk(tree, false));
    } catch (...) {
      ADD_FAILURE() << sink_.text;
      // An exception becomes a test failure, and -1 matches no expected list. The remaining rows
      // of a table still run.
      return {-1};
    }
    return numbers();
  }
  vhdl_symbol* literal(const char* n) { return symtab_lookup(user_, n, false); }
  vhdl_symbol *state_ = nullptr, *small_ = nullptr, *ulogic_ = nullptr;
};

TEST_F(StaticCheck, ReportTable) {
  vhdl_symbol* v4 = object("v4", SK_VARIABLE, vec(0, KW_TO, 3));
  vhdl_symbol* v3 = object("v3", SK_VARIABLE, vec(0, KW_TO, 2));
  vhdl_symbol* s4 = object("s4", SK_SIGNAL, vec(0, KW_TO, 3));
  vhdl_symbol* n = object("n", SK_VARIABLE, small_);
  // An OUT port may be assigned but not read: as a value it gives 188, as a target nothing.
  vhdl_symbol* o = object("o", SK_SIGNAL, bit_, nullptr, MODE_OUT);
  vhdl_symbol* sv = object("sv", SK_SIGNAL, vec(0, KW_TO, 1, ulogic_));
  vhdl_symbol* su = object("su", SK_SIGNAL, ulogic_);
  vhdl_symbol* x = literal("'X'");
  // Target and aggregate share one type symbol, so the rows below vary only the elements.
  vhdl_symbol* v3t = v3->object.type;
  struct row {
    const char* what;
    // Builds the tree when its row runs. The walk disposes of each tree, while the symbols
    // captured by reference outlive all rows.
    std::function<syntax_node*()> tree;
    // Report numbers in the order they are issued. The slice -1 to 4 of v4(0 to 3) is outside at
    // both ends and gives 255 twice; the range 2 to 4 gives it once, for 4. The choices 0 to 1, 1
    // and 2 repeat index 1 (256) and add up to 2 + 1 + 1 = 4 elements for 3 places (268).
    std::vector<int> reports;
  } rows[] = {
      {"lengths of an assignment", [&] { return assign(name(v4), name(v3)); }, {254}},
      {"equal lengths", [&] { return assign(name(v4), name(s4)); }, {}},
      {"lengths of a logical operator", [&] { return typed_op(NK_AND, name(v4), name(v3), v4->object.type); }, {254}},
      {"index outside", [&] { return index(name(v4), num(5)); }, {255}},
      {"one-element slice outside", [&] { return build_array_index(name(v4), 5, 5, bit_); }, {255}},
      {"slice outside at both ends", [&] { return build_array_index(name(v4), -1, 4, v4->object.type); }, {255, 255}},
      {"index inside", [&] { return index(name(v4), num(3)); }, {}},
      {"range index outside", [&] { return index(name(v4), range(2, 4)); }, {255}},
      {"constant out of range", [&] { return assign(name(n), num(9)); }, {271}},
      {"folded constant out of range", [&] { return assign(name(n), binary(TK_PLUS, num(4), num(4))); }, {271}},
      {"constant in range", [&] { return assign(name(n), num(7)); }, {}},
      {"too many elements", [&] { return assign(name(v3), aggregate(v3t, {bit(1), bit(0), bit(1), bit(1)})); }, {268}},
      {"too many characters", [&] { return assign(name(v3), aggregate(v3t, {bit(1), bit(0), bit(1), bit(1)}, 1)); }, {269}},
      {"too many bits", [&] { return assign(name(v3), aggregate(v3t, {bit(1), bit(0), bit(1), bit(1)}, 2)); }, {270}},
      {"too few elements", [&] { return assign(name(v3), aggregate(v3t, {bit(1), bit(0)})); }, {265}},
      {"too few characters", [&] { return assign(name(v3), aggregate(v3t, {bit(1), bit(0)}, 1)); }, {266}},
      {"too few bits", [&] { return assign(name(v3), aggregate(v3t, {bit(1)}, 2)); }, {267}},
      {"choice outside", [&] { return assign(name(v3), aggregate(v3t, {assoc(num(5), bit(1)), assoc(others(), bit(0))})); }, {263}},
      {"positional then named", [&] { return assign(name(v3), aggregate(v3t, {bit(1), assoc(num(1), bit(0)), assoc(num(2), bit(0))})); }, {264}},
      {"named and others", [&] { return assign(name(v3), aggregate(v3t, {assoc(num(1), bit(1)), assoc(others(), bit(0))})); }, {}},
      {"duplicate association", [&] { return assign(name(v3), aggregate(v3t, {assoc(range(0, 1), bit(1)), assoc(num(1), bit(0)), assoc(num(2), bit(0))})); }, {256, 268}},
      {"scalar aggregate", [&] { return assign(name(n), aggregate(small_, {num(1)})); }, {274}},
      {"'succ at the top", [&] { return attribute(mark(state_), "succ", name(literal("done"))); }, {275}},
      {"'pred at the bottom", [&] { return attribute(mark(state_), "pred", name(literal("idle"))); }, {276}},
      {"'leftof at the left", [&] { return attribute(mark(state_), "leftof", num(0)); }, {277}},
      {"'rightof at the right", [&] { return attribute(mark(state_), "rightof", num(4)); }, {278}},
      {"'val too large", [&] { return attribute(mark(state_), "val", num(5)); }, {279}},
      {"'val too small", [&] { return attribute(mark(state_), "val", num(-1)); }, {280}},
      {"'succ inside", [&] { return attribute(mark(state_), "succ", name(literal("run"))); }, {}},
      {"reading an OUT port", [&] { return assign(name(n), name(o)); }, {188}},
      {"writing an OUT port", [&] { return assign(name(o), bit(1)); }, {}},
      {"negative exponent", [&] { return binary(TK_POWER, num(2), binary(TK_MINUS, num(0), num(1))); }, {214}},
      {"ordering against metalogic", [&] { return binary(TK_LT, name(sv), aggregate(sv->object.type, {name(x), name(x)}, 1)); }, {532}},
      {"shift of metalogic", [&] { return binary(KW_SLL, aggregate(sv->object.type, {name(x), name(x)}, 1), num(1)); }, {532}},
      {"equality against metalogic", [&] { return binary(TK_EQ, name(su), name(x)); }, {}},
  };
  // Expressions are folded before the range check: 4 + 4 becomes 8, above the upper bound 7 of
  // small_, and gives the same 271 as a plain 9.
  for (const row& r : rows) EXPECT_EQ(walk(r.tree()), r.reports) << r.what;
}

TEST_F(StaticCheck, BuiltInModeSkipsLengthIndexAndRangeChecks) {
  vhdl_symbol* v4 = object("v4", SK_VARIABLE, vec(0, KW_TO, 3));
  vhdl_symbol* v3 = object("v3", SK_VARIABLE, vec(0, KW_TO, 2));
  vhdl_symbol* n = object("n", SK_VARIABLE, small_);
  // Outside this mode the three trees below would give 254 (4 elements against 3), 255 (index 9 in
  // 0 to 3) and 271 (99 in 0 to 7).
  vhdl_state().builtin_mode = 1;
  EXPECT_TRUE(walk(assign(name(v4), name(v3))).empty());
  EXPECT_TRUE(walk(build_array_index(name(v4), 9, 9, bit_)).empty());
  EXPECT_TRUE(walk(assign(name(n), num(99))).empty());
  // Other checks still run.
  EXPECT_EQ(walk(attribute(mark(state_), "succ", name(literal("done")))), std::vector<int>{275});
}

TEST_F(StaticCheck, NonStaticTypesWaitForElaboration) {
  vhdl_symbol* open_ended = vec(0, KW_TO, 3);
  open_ended->array.index->scalar.direction.high = 1;  // bounds not static
  vhdl_symbol* a = object("a", SK_VARIABLE, open_ended);
  vhdl_symbol* b = object("b", SK_VARIABLE, vec(0, KW_TO, 2));
  // The lengths still differ, 4 against 3, but one of the types is not static, so the walk stays
  // silent for now.
  EXPECT_TRUE(walk(assign(name(a), name(b))).empty());
  // From elaboration on (the run's stop-on-report flag) they are compared,
  // and the report ends the run.
  msg_set_stop_on_report(true);
  syntax_node* tree = assign(name(a), name(b));
  // If the walk ends the run, the assignment to tree never happens and tree still points at the
  // original root, which is why it can be disposed below.
  std::string ended = run_end_text([&] { tree = static_check_walk(tree, false); });
  // The flag is global, so it is cleared before anything else can fail or report.
  msg_set_stop_on_report(false);
  node_dispose(tree);
  EXPECT_NE(ended.find("Operands of := have incompatible lengths."), std::string::npos) << ended;
}

TEST_F(StaticCheck, RewritesInPlace) {
  // "=" against a metalogic literal is false, "/=" true; both without a report.
  vhdl_symbol* su = object("su", SK_SIGNAL, ulogic_);
  // The comparison node is replaced by a boolean constant, so the returned pointer must be used in
  // place of the one passed in.
  syntax_node* t = static_check_walk(binary(TK_EQ, name(su), name(literal("'X'"))), false);
  ASSERT_EQ(t->kind, NK_CONSTANT);
  EXPECT_EQ(t->constant.value, 0);
  EXPECT_EQ(t->constant.type, boolean_);
  node_dispose(t);
  t = static_check_walk(binary(TK_NE, name(literal("'-'")), name(su)), false);
  // '-' is a don't care, not metalogic: the comparison stays.
  EXPECT_EQ(t->kind, TK_NE);
  node_dispose(t);
  // The literal stands on the left this time: either side may hold the metalogic value. 'U' has
  // code M, so "/=" becomes the constant 1.
  t = static_check_walk(binary(TK_NE, name(literal("'U'")), name(su)), false);
  EXPECT_EQ(t->constant.value, 1);
  node_dispose(t);
  EXPECT_TRUE(numbers().empty());
  // Static indexes, assigned values and the rest of a list.
  vhdl_symbol* v4 = object("v4", SK_VARIABLE, vec(0, KW_TO, 3));
  vhdl_symbol* n = object("n", SK_VARIABLE, small_);
  syntax_node* index = node_create(NK_ARRAY_INDEX, "t.vhd", 5);
  index->index.prefix = name(v4);
  index->index.left = binary(TK_PLUS, num(1), num(1));
  index->index.result_type = bit_;
  // A list of two statements: the index 1 + 1 must fold to 2 in the first and the value 2 * 3 to 6
  // in the second. 6 lies within 0 to 7, so nothing is reported.
  syntax_node* list = node_list_append(index, assign(name(n), binary(TK_STAR, num(2), num(3))));
  list = static_check_walk(list, false);
  ASSERT_EQ(list->index.left->kind, NK_CONSTANT);
  EXPECT_EQ(list->index.left->constant.value, 2);
  // The walk handles the whole sibling list and must keep the link from the first node to the
  // second.
  ASSERT_NE(list->next, nullptr);
  syntax_node* value = list->next->assign.value;
  ASSERT_EQ(value->kind, NK_CONSTANT);
  EXPECT_EQ(value->constant.value, 6);
  node_dispose(list);
  // Positional associations get their index as choice (descending: from the high end).
  vhdl_symbol* down = vec(2, KW_DOWNTO, 0);
  // The three values are built with a null choice; the walk fills in the choices, which is why the
  // loop below can read op.left without a check.
  syntax_node* agg = aggregate(down, {bit(1), bit(0), bit(1)});
  agg = static_check_walk(agg, false);
  std::vector<int32_t> choices;
  for (syntax_node* a = agg->unary.operand; a; a = a->next) choices.push_back(a->op.left->constant.value);
  EXPECT_EQ(choices, (std::vector<int32_t>{2, 1, 0}));
  // The walk leaves this mark on an aggregate it has checked. It is tested as a single bit of the
  // word.
  EXPECT_TRUE(agg->unary.w10.value & AGGREGATE_CHECKED);
  node_dispose(agg);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(StaticCheck, CaseChoices) {
  vhdl_symbol* s = object("s", SK_SIGNAL, small_);
  vhdl_symbol* e = object("e", SK_SIGNAL, state_);
  // A subtype 1 to 3 of state_, whose own values run from 0 to 4. The rows use the gap between the
  // two ranges.
  vhdl_symbol* m = object("m", SK_SIGNAL, scalar(user_, "mid", TC_ENUMERATED, 1, 3, state_));
  // A later choice inside an earlier range names the earlier line.
  forget_reports();
  node_dispose(static_check_walk(case_of(name(s), {when(3, {range(0, 3)}), when(4, {num(2)}), when(5, {others()})}), false));
  EXPECT_EQ(numbers(), std::vector<int>{258});
  EXPECT_TRUE(printed("choice on line 3"));
  struct row {
    const char* what;
    std::function<syntax_node*()> tree;
    // Coverage is counted over the selector's subtype: 0, 1, 3 and 4 to 7 leave out 2 of small_,
    // and 1 and 3 leave out 2 of mid. A single choice is held against the base type instead: 0 is
    // outside mid but within state_ and passes, while 7 and -3 are outside both.
    std::vector<int> reports;
  } rows[] = {
      {"missing choice", [&] { return case_of(name(s), {when(3, {num(0), num(1)}), when(4, {num(3), range(4, 7)})}); }, {262}},
      {"all choices", [&] { return case_of(name(s), {when(3, {num(0), num(1), num(2)}), when(4, {num(3), range(4, 7)})}); }, {}},
      {"others covers", [&] { return case_of(name(s), {when(3, {num(0), num(1)}), when(4, {others()})}); }, {}},
      {"missing in a selected assignment", [&] { return case_of(name(s), {when(3, {range(0, 6)})}, true); }, {261}},
      {"duplicate in a selected assignment", [&] { return case_of(name(s), {when(3, {range(0, 7)}), when(4, {num(7)})}, true); }, {257}},
      {"outside the base type", [&] { return case_of(name(m), {when(3, {num(7)}), when(4, {others()})}); }, {201}},
      {"inside the base type", [&] { return case_of(name(m), {when(3, {num(0)}), when(4, {others()})}); }, {}},
      {"outside in a selected assignment", [&] { return case_of(name(m), {when(3, {range(1, 3)}), when(4, {num(-3)})}, true); }, {200}},
      {"subtype missing", [&] { return case_of(name(m), {when(3, {num(1), num(3)})}); }, {262}},
      {"subtype covered", [&] { return case_of(name(m), {when(3, {num(1), num(3)}), when(4, {num(2)})}); }, {}},
      {"universal integer", [&] { return case_of(typed_op(TK_PLUS, name(s), num(1), vhdl_state().universal_integer), {when(3, {num(0)})}); }, {260}},
      {"universal integer in a selected assignment", [&] { return case_of(num(1), {when(3, {num(1)})}, true); }, {259}},
      {"enumeration covered", [&] { return case_of(name(e), {when(3, {range(0, 2)}), when(4, {name(literal("halt")), name(literal("done"))})}); }, {}},
      {"enumeration missing", [&] { return case_of(name(e), {when(3, {range(0, 2)}), when(4, {name(literal("done"))})}); }, {262}},
  };
  for (const row& r : rows) EXPECT_EQ(walk(r.tree()), r.reports) << r.what;
  // OTHERS of an enumeration becomes the values nobody else names.
  syntax_node* c = static_check_walk(case_of(name(e), {when(3, {name(literal("load"))}), when(4, {others()})}), false);
  std::vector<int32_t> rest;
  for (syntax_node* x = c->case_statement.w6->next->when.choices; x; x = x->next) rest.push_back(x->constant.value);
  EXPECT_EQ(rest, (std::vector<int32_t>{0, 2, 3, 4}));
  node_dispose(c);
  // Choices of an encoded type become codes; metalogic choices go, and a
  // value an earlier alternative holds leaves the later ones.
  vhdl_symbol* u = object("u", SK_SIGNAL, ulogic_);
  forget_reports();
  // Reads the bare values of an alternative's choices, after the walk has turned literals into
  // codes. An empty result means that no choice is left.
  auto codes = [](const syntax_node* alt) {
    std::vector<int32_t> v;
    for (const syntax_node* x = alt->when.choices; x; x = x->next) v.push_back(x->constant.value);
    return v;
  };
  // 'L1' and 'H' share code 1, and 'L0' and 'L' share code 0. Whichever alternative comes first
  // keeps the code, so the order of the alternatives decides the outcome.
  c = static_check_walk(case_of(name(u), {when(3, {name(literal("'L1'")), name(literal("'X'"))}),
                                          when(4, {name(literal("'H'")), name(literal("'L0'"))}), when(5, {others()})}),
                        false);
  syntax_node* alt = c->case_statement.w6;
  EXPECT_EQ(codes(alt), std::vector<int32_t>{1});     // '1'; 'X' dropped
  EXPECT_EQ(codes(alt->next), std::vector<int32_t>{0});  // 'H' is 1 again, 'L0' is 0
  EXPECT_EQ(codes(alt->next->next), std::vector<int32_t>{0});  // the don't care; U, Z, W go, L is held
  node_dispose(c);
  EXPECT_TRUE(numbers().empty()) << sink_.text;
}

TEST_F(StaticCheck, HelperTexts) {
  EXPECT_EQ(range_text("v", vec(7, KW_DOWNTO, 0)), "v(7 downto 0)");
  EXPECT_EQ(range_text("w", vec(1, KW_TO, 4)), "w(1 to 4)");
  vhdl_symbol* v4 = object("v4", SK_VARIABLE, vec(0, KW_TO, 3));
  // The message gives the object's name, the offending index and the declared bounds, the last in
  // the form range_text produces.
  walk(index(name(v4), num(4)));
  EXPECT_TRUE(printed("Array v4 index value 4 is out of range of the bounds v4(0 to 3)."));
  vhdl_symbol* s4 = object("s4", SK_SIGNAL, vec(0, KW_TO, 3));
  vhdl_symbol* v3 = object("v3", SK_VARIABLE, vec(0, KW_TO, 2));
  walk(assign(name(s4), name(v3)));
  // The operator in the text follows the target: "<=" for a signal, where a variable gives ":=".
  EXPECT_TRUE(printed("Operands of <= have incompatible lengths."));
  forget_reports();
  syntax_node* at = name(s4);
  // Plain subtraction would give lengths 0 and -1 for these two ranges. Both are empty and have to
  // count as equal.
  check_operand_lengths(vec(0, KW_TO, -1), vec(3, KW_TO, 1), at);
  EXPECT_TRUE(numbers().empty());  // two null ranges are equal
  // The bounds are held against the second argument, not against the parent type: -1 to 9 exceeds
  // the parent small_ but fits integer_, so nothing is reported.
  check_subtype_range(scalar(user_, "wide", TC_INTEGER, -1, 9, small_), integer_, at);
  EXPECT_TRUE(numbers().empty());
  // -1 to 9 sticks out of 0 to 7 at both ends, yet there is a single report.
  check_subtype_range(scalar(user_, "wider", TC_INTEGER, -1, 9, natural_), small_, at);
  EXPECT_EQ(numbers(), std::vector<int>{281});
  node_dispose(at);
}

TEST_F(StaticCheck, UnknownKindsAreInternalErrors) {
  syntax_node* odd = node_create(NK_GUARD, "t.vhd", 5);
  EXPECT_NE(run_end_text([&] { static_check_walk(odd, false); }).find("type_usage_check: Unexpected node"),
            std::string::npos);
  // The walk did not return, so the node still belongs to the test.
  node_dispose(odd);
}

// The walk keeps no recursion: a very deep expression and a very long list.
TEST_F(StaticCheck, DeepTreesAndLongLists) {
  vhdl_symbol* n = object("n", SK_VARIABLE, integer_);
  syntax_node* deep = name(n);
  // Nests 100000 additions down the left operand; a walk with one call per level could run out of
  // stack here.
  for (int i = 0; i < 100000; ++i) deep = binary(TK_PLUS, deep, name(n));
  vhdl_symbol* o = object("o", SK_SIGNAL, bit_, nullptr, MODE_OUT);
  deep = binary(TK_PLUS, deep, name(o));
  // The single 188 is for o, the right operand of the topmost addition, so the walk still reaches
  // it beside the deep left side.
  EXPECT_EQ(walk(deep), std::vector<int>{188});
  // The type of a value under many qualifications is found without recursion.
  vhdl_symbol* v4 = object("v4", SK_VARIABLE, vec(0, KW_TO, 3));
  vhdl_symbol* v3 = object("v3", SK_VARIABLE, vec(0, KW_TO, 2));
  syntax_node* wrapped = name(v3);
  // Each layer wraps the value again without a type mark, so the length 3 of v3 has to be found
  // through all layers before it can be compared with the 4 of v4.
  for (int i = 0; i < 100000; ++i) wrapped = binary(NK_QUALIFIED, nullptr, wrapped);
  EXPECT_EQ(walk(assign(name(v4), wrapped)), std::vector<int>{254});
  syntax_node* list = nullptr;
  // Appending through a tail pointer avoids a scan of the list for each of the 100000 statements.
  syntax_node** tail = &list;
  for (int i = 0; i < 100000; ++i) {
    *tail = assign(name(n), num(i));
    tail = &(*tail)->next;
  }
  // The assigned values run from 0 to 99999, all within integer_, so a long list must pass without
  // a report.
  EXPECT_TRUE(walk(list).empty());
}

}  // namespace
