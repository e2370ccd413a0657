// The name, literal and expression builders over a small STANDARD: literal
// conversion with its limit codes, strings and bit strings as aggregates,
// operator symbols used as functions, calls and indexing, aggregates,
// attributes, physical literals, references, declarations, assignments and
// signatures, with the texts the builders' trees give for messages.
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Predicate_c.h"

namespace {

// Fixture over the small STANDARD. The helpers make operands and unpack results. In these tests
// the caller disposes the tree a builder returns, not the operands that went into it; where a
// builder gives null there is nothing left to dispose.
class Build : public ministd::Standard {
 protected:
  // Gives a fresh name node on each call, while the symbol is shared by all calls with the same
  // name. The mode counts only on the call that first creates the signal. An object already
  // declared under that name is used as it is, whatever its kind or type.
  syntax_node* sig(const char* n, int16_t mode = 0) {
    vhdl_symbol* s = symtab_lookup(user_, n, false);
    if (!s) s = object(n, SK_SIGNAL, bit_, nullptr, mode);
    return name(s);
  }
  syntax_node* named(syntax_node* choices, syntax_node* value) { return association(choices, value); }
  // Elements chained through next.
  static syntax_node* chain(std::initializer_list<syntax_node*> items) {
    // The head is reassigned on each append, so an empty list gives null and a single item becomes
    // the head itself.
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // Flattens the sibling chain so that tests can index and count elements. The pointers are
  // borrowed from the aggregate and dangle once it is disposed.
  static std::vector<syntax_node*> elements(const syntax_node* aggregate) {
    std::vector<syntax_node*> v;
    for (syntax_node* a = aggregate->unary.operand; a; a = a->next) v.push_back(a);
    return v;
  }
  // Keeps the list's order, so a comparison with an expected vector also checks which candidate
  // comes first. A null list gives an empty vector.
  static std::vector<vhdl_symbol*> symbols(const type_list* l) {
    std::vector<vhdl_symbol*> v;
    for (; l; l = l->next) v.push_back(l->symbol);
    return v;
  }
};

// ---- Literals ---------------------------------------------------------------

struct number_case {
  const char* text;
  const char* cls;
  int32_t value;
  // The limit code expected in constant.w8 beside the clamped value.
  int32_t flag;
};

// The range is symmetric: the lower clamp is -2147483647, not -2147483648. Reals are floored first
// and then checked. So -2147483647.5 floors to -2147483648, falls below the limit and is too
// small, while 2147483646.75 floors to 2147483646, still fits and is merely truncated.
const number_case kNumbers[] = {
    {"42", "int", 42, LITERAL_IN_RANGE},
    {"2147483647", "int", 2147483647, LITERAL_IN_RANGE},
    {"2147483648", "int", 2147483647, LITERAL_TOO_LARGE},
    {"99999999999999999999999999999999999999", "int", 2147483647, LITERAL_TOO_LARGE},
    {"-3000000000", "int", -2147483647, LITERAL_TOO_SMALL},
    {"1E3", "int", 1000, LITERAL_IN_RANGE},
    {"1e+20", "int", 2147483647, LITERAL_TOO_LARGE},  // a based literal the lexer wrote in floating form
    {"2.5", "real", 2, LITERAL_TRUNCATED},
    {"-2.5", "real", -3, LITERAL_TRUNCATED},          // the floor, not the truncation
    {"3.0", "real", 3, LITERAL_IN_RANGE},
    {"1.0E20", "real", 2147483647, LITERAL_TOO_LARGE},
    {"-1.0E20", "real", -2147483647, LITERAL_TOO_SMALL},
    {"-2147483647.5", "real", -2147483647, LITERAL_TOO_SMALL},
    {"2147483646.75", "real", 2147483646, LITERAL_TRUNCATED},
    {"1.5xyz", "real", 1, LITERAL_TRUNCATED},         // the longest prefix that converts
    {"xyz", "real", 0, LITERAL_IN_RANGE},
};

TEST_F(Build, NumericLiteralsClampWithTheirLimitCodes) {
  for (const number_case& c : kNumbers) {
    // The base stays "10" for both classes; the class text decides between integer and real
    // reading and so the universal type checked below.
    syntax_node* n = build_literal(c.text, "10", c.cls);
    ASSERT_EQ(n->kind, NK_CONSTANT) << c.text;
    EXPECT_EQ(n->constant.value, c.value) << c.text;
    EXPECT_EQ(n->constant.w8.value, c.flag) << c.text;
    EXPECT_EQ(n->constant.high_bit, 31) << c.text;
    EXPECT_EQ(n->constant.type, std::string(c.cls) == "int" ? vhdl_state().universal_integer
                                                             : vhdl_state().universal_real)
        << c.text;
    node_dispose(n);
  }
  // Clamping and truncation are silent here. The code in the node is the sole trace, so a later
  // user of the constant has to look at it.
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Build, IntegerTextWithLettersKeepsItsNumberAndReports) {
  syntax_node* n = build_literal("10f", "10", "int");  // 10fs lexes as 10f and s
  EXPECT_EQ(n->constant.value, 10);
  // The digits before the first letter still make the value, so the tree stays usable after the
  // report.
  EXPECT_EQ(numbers(), std::vector<int>{24});
  node_dispose(n);
}

TEST_F(Build, StringLiteralIsAnAggregateOfCharacterNames) {
  syntax_node* a = build_literal("01", "string", "string");
  ASSERT_EQ(a->kind, NK_AGGREGATE);
  // Tells the two kinds of string apart: 1 for a character string, 2 for a bit string as tested
  // further down.
  EXPECT_EQ(a->unary.w9.value, 1);
  EXPECT_EQ(a->unary.w8.value, 1);  // high index
  std::vector<syntax_node*> e = elements(a);
  ASSERT_EQ(e.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(e[i]->kind, TK_ARROW);
    // A null choice side marks a positional element.
    EXPECT_EQ(e[i]->op.left, nullptr);
    ASSERT_EQ(e[i]->op.right->kind, NK_STATE);
    EXPECT_STREQ(e[i]->op.right->name.symbol->name, i ? "'1'" : "'0'");
    EXPECT_EQ(symbols(e[i]->op.right->name.literals).size(), 2u);  // the character's and the bit's
  }
  // One candidate per visible '0': arrays 0 TO 1 of _array_agg.
  std::vector<vhdl_symbol*> candidates = symbols(a->unary.w12);
  // Two enumeration types in scope have a '0', so two array types are offered and the choice is
  // left open in the tree.
  ASSERT_EQ(candidates.size(), 2u);
  std::vector<vhdl_symbol*> element_types;
  for (vhdl_symbol* t : candidates) {
    EXPECT_EQ(t->array.base, array_agg_);
    // The bounds come from the text's length: two characters give 0 TO 1.
    EXPECT_EQ(t->array.index->scalar.left, 0);
    EXPECT_EQ(t->array.index->scalar.right, 1);
    EXPECT_EQ(type_direction(t), KW_TO);
    element_types.push_back(t->array.element);
  }
  // The order matters too: the array of CHARACTER comes before the array of BIT.
  EXPECT_EQ(element_types, (std::vector<vhdl_symbol*>{character_, bit_}));
  node_dispose(a);
}

TEST_F(Build, EmptyStringHoldsNulAndHighIndexMinusOne) {
  syntax_node* a = build_literal("", "string", "string");
  std::vector<syntax_node*> e = elements(a);
  // One element is present although the string has length zero, so the length must be taken from
  // the high index and not by counting elements.
  ASSERT_EQ(e.size(), 1u);
  EXPECT_STREQ(e[0]->op.right->name.symbol->name, "NUL");
  EXPECT_EQ(a->unary.w8.value, -1);
  // The index range is 0 TO -1, a null range, which is how an empty array is written in VHDL.
  for (vhdl_symbol* t : symbols(a->unary.w12)) EXPECT_EQ(t->array.index->scalar.right, -1);
  node_dispose(a);
}

struct bit_string_case {
  const char* digits;
  const char* base;
  // The expected digits after expansion, leading zeros included.
  const char* bits;
};

// Each digit expands on its own and to full width. In base 8, 05 gives 000 and 101, hence six bits
// and not the three that the number 5 would need. Hexadecimal letters work in either case.
const bit_string_case kBitStrings[] = {
    {"101", "2", "101"},
    {"7", "8", "111"},
    {"05", "8", "000101"},
    {"A", "16", "1010"},
    {"0f", "16", "00001111"},
    {"", "16", ""},
};

TEST_F(Build, BitStringsGiveOneThreeOrFourBitsPerDigit) {
  for (const bit_string_case& c : kBitStrings) {
    syntax_node* a = build_literal(c.digits, c.base, "bit_vector");
    EXPECT_EQ(a->unary.w9.value, 2);
    std::string bits;
    // An element's name is a quoted character such as '1', so index 1 is the bit itself. For the
    // name NUL the same index gives U, which is what the empty row expects.
    for (syntax_node* e : elements(a)) bits += e->op.right->name.symbol->name[1];
    // The empty bit string holds NUL, as the empty string does.
    EXPECT_EQ(bits, *c.digits ? std::string(c.bits) : std::string("U")) << c.digits;
    // The size is cast to a signed type before the subtraction, so the empty row gives -1 and not
    // a huge unsigned number.
    EXPECT_EQ(a->unary.w8.value, int32_t(std::string(c.bits).size()) - 1) << c.digits;
    // Arrays of CHARACTER are not candidates of a bit string.
    std::vector<vhdl_symbol*> candidates = symbols(a->unary.w12);
    ASSERT_EQ(candidates.size(), 1u) << c.digits;
    EXPECT_EQ(candidates[0]->array.element, bit_);
    node_dispose(a);
  }
}

TEST_F(Build, NullIsATristateAndBuiltInModeBuildsNoCandidates) {
  syntax_node* n = build_literal("", "", "null");
  EXPECT_EQ(n->kind, NK_TRISTATE);
  EXPECT_EQ(n->constant.w8.value, 0);
  node_dispose(n);
  // Set before the literal is built, because the candidates are attached during the build. Both
  // the aggregate's list and each character's list of literals are then null, so code reading them
  // must allow for that.
  vhdl_state().builtin_mode = 1;
  syntax_node* a = build_literal("01", "string", "string");
  EXPECT_EQ(a->unary.w12, nullptr);
  EXPECT_EQ(elements(a)[0]->op.right->name.literals, nullptr);
  node_dispose(a);
}

TEST_F(Build, LongStringIsBuiltWhole) {
  // One element per character makes a chain of 100000 nodes. Building or disposing it with one
  // recursive call per element would need as many stack frames.
  std::string text(100000, '1');
  syntax_node* a = build_literal(text.c_str(), "string", "string");
  EXPECT_EQ(elements(a).size(), text.size());
  EXPECT_EQ(a->unary.w8.value, 99999);
  node_dispose(a);
}

// ---- Operator symbols, calls and indexing --------------------------------------

TEST_F(Build, OperatorSymbolCalls) {
  // Text that names no operator becomes an undefined name, not an operator string.
  syntax_node* plain = build_operator_symbol("foo");
  EXPECT_EQ(plain->kind, NK_UNDEFINED);
  node_dispose(plain);
  // Upper case here and lower case further down: operator symbols match in both.
  syntax_node* symbol = build_operator_symbol("AND");
  EXPECT_EQ(symbol->kind, NK_STRING_NODE);

  // The two elements become the left and right operands of a real AND node. The symbol node is
  // taken over by the call, so disposing n is enough.
  syntax_node* n = build_indexed(symbol, build_aggregate(sig("a"), sig("b")));
  ASSERT_EQ(n->kind, NK_AND);
  EXPECT_EQ(n->op.left->name.symbol->name, std::string("a"));
  EXPECT_EQ(n->op.right->name.symbol->name, std::string("b"));
  EXPECT_TRUE(numbers().empty());
  node_dispose(n);

  n = build_indexed(build_operator_symbol("and"), build_aggregate(sig("a"), chain({sig("b"), sig("c")})));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->kind, NK_AND);  // still an AND of the first two
  // Surplus arguments to a binary operator are reported, but the node is still built.
  EXPECT_EQ(numbers(), std::vector<int>{112});
  node_dispose(n);

  forget_reports();
  // Unlike the binary case above, a unary operator with too many arguments gives no node. The
  // number is the same, 112; too few arguments for a binary operator give 111.
  EXPECT_EQ(build_indexed(build_operator_symbol("not"), build_aggregate(sig("a"), sig("b"))), nullptr);
  EXPECT_EQ(build_indexed(build_operator_symbol("and"), build_aggregate(sig("a"), nullptr)), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{112, 111}));

  struct {
    const char* op;
    vhdl_kind kind;
  } unaries[] = {{"-", NK_MINUS}, {"+", NK_PLUS}, {"not", NK_NOT}, {"abs", NK_ABS}};
  // With one argument, "-" and "+" become sign operators, not a subtraction or addition lacking an
  // operand.
  for (auto u : unaries) {
    syntax_node* m = build_indexed(build_operator_symbol(u.op), build_aggregate(sig("a"), nullptr));
    ASSERT_NE(m, nullptr) << u.op;
    EXPECT_EQ(m->kind, u.kind) << u.op;
    // The operand is the name itself; the association that wrapped it in the aggregate is gone.
    EXPECT_EQ(m->unary.operand->kind, NK_STATE);
    node_dispose(m);
  }
}

TEST_F(Build, BuiltInModeTakesExtraOperatorArgumentsSilently) {
  vhdl_state().builtin_mode = 1;
  // The same three arguments that drew report 112 in normal mode.
  syntax_node* n = build_indexed(build_operator_symbol("or"), build_aggregate(sig("a"), chain({sig("b"), sig("c")})));
  EXPECT_EQ(n->kind, NK_OR);
  EXPECT_TRUE(numbers().empty());
  node_dispose(n);
}

TEST_F(Build, CallsTakeTheirArguments) {
  vhdl_symbol* f = subprogram("f", integer_, true);
  syntax_node* call = build_reference(f);
  ASSERT_EQ(call->kind, NK_FCALL);
  syntax_node* n = build_indexed(call, build_aggregate(num(1), named(sig("x"), num(2))));
  // The call node is filled in and handed back, so call and n are one tree and must be disposed
  // once.
  ASSERT_EQ(n, call);
  ASSERT_NE(n->call.arguments, nullptr);
  EXPECT_EQ(n->call.arguments->kind, NK_CONSTANT);  // positional: the value itself
  // A named argument keeps its association, because the formal on its left side is still needed to
  // match the parameter.
  EXPECT_EQ(n->call.arguments->next->kind, TK_ARROW);
  EXPECT_EQ(n->call.w10.low, 0);
  node_dispose(n);

  // A positional argument after a named one: 147 and a call without arguments.
  n = build_indexed(build_reference(f), build_aggregate(named(sig("x"), num(2)), num(1)));
  ASSERT_NE(n, nullptr);
  // The whole argument list is dropped, including the valid named one, but the call node survives.
  EXPECT_EQ(n->call.arguments, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{147});
  node_dispose(n);

  // A formal that is itself an indexed name: 502.
  forget_reports();
  // Builds x(0) first, so that the formal is an index node and not a plain name.
  syntax_node* formal = build_indexed(sig("x"), build_aggregate(num(0), nullptr));
  n = build_indexed(build_reference(f), build_aggregate(named(formal, num(2)), nullptr));
  EXPECT_EQ(numbers(), std::vector<int>{502});
  node_dispose(n);
}

TEST_F(Build, IndexingByPrefixKind) {
  syntax_node* u = build_indexed(build_undefined("mystery"), build_aggregate(num(1), nullptr));
  // An unknown prefix doesn't stop the build: the index is kept around the undefined name and
  // nothing is lost from the source expression.
  ASSERT_EQ(u->kind, NK_ARRAY_INDEX);
  EXPECT_EQ(u->index.prefix->kind, NK_UNDEFINED);
  node_dispose(u);

  syntax_node* conversion = build_indexed(mark(integer_), build_aggregate(sig("x"), nullptr));
  // A type mark followed by one parenthesised value is a type conversion: the mark goes to the
  // left and the value to the right.
  ASSERT_EQ(conversion->kind, NK_CONVERSION);
  EXPECT_EQ(conversion->op.left->kind, SK_TYPE);
  EXPECT_EQ(conversion->op.right->kind, NK_STATE);
  node_dispose(conversion);

  // m(1, 2) nests left to right: (m(1))(2).
  syntax_node* n = build_indexed(sig("m"), build_aggregate(num(1), num(2)));
  ASSERT_EQ(n->kind, NK_ARRAY_INDEX);
  // The outermost node holds the last index, 2. The first index, 1, sits one level down the
  // prefix, so a walk from the root meets the indices in reverse.
  EXPECT_EQ(n->index.left->constant.value, 2);
  ASSERT_EQ(n->index.prefix->kind, NK_ARRAY_INDEX);
  EXPECT_EQ(n->index.prefix->index.left->constant.value, 1);
  EXPECT_EQ(text(n), "m ( 1 ) ( 2 )");
  node_dispose(n);

  // A null prefix ends the run with a message instead of giving a numbered report, so the test
  // catches the text of that end.
  EXPECT_NE(run_end_text([] { build_indexed(nullptr, nullptr); })
                .find("Array name,function name, or type name is not declared"),
            std::string::npos);
}

// ---- Aggregates -------------------------------------------------------------------

TEST_F(Build, LonePositionalElementIsItsAssociation) {
  syntax_node* a = build_aggregate(sig("a"), nullptr);
  // A single unnamed element is just a parenthesised expression in VHDL, so no aggregate is made.
  ASSERT_EQ(a->kind, TK_ARROW);
  EXPECT_EQ(a->op.left, nullptr);
  node_dispose(a);
  syntax_node* named_only = build_aggregate(named(sig("x"), num(1)), nullptr);
  // With a choice it is a true aggregate, even with one element.
  EXPECT_EQ(named_only->kind, NK_AGGREGATE);
  node_dispose(named_only);
}

TEST_F(Build, AggregateRules) {
  struct row {
    const char* what;
    // A function and not a ready tree, because some rules may report while the tree is built.
    // Making it inside the loop puts those reports in the row's own window.
    std::function<syntax_node*()> make;
    // Numbers in the order they are given. For OTHERS twice, the first one is not last, which
    // gives 160, and the repeat then gives 159.
    std::vector<int> reports;
  } rows[] = {
      {"positional after named", [&] { return build_aggregate(num(1), chain({named(sig("x"), num(2)), num(3)})); },
       {158}},
      {"others not last", [&] { return build_aggregate(named(others(), num(0)), named(sig("x"), num(1))); }, {160}},
      {"others twice",
       [&] { return build_aggregate(named(sig("x"), num(0)), chain({named(others(), num(1)), named(others(), num(2))})); },
       {160, 159}},
      {"others not alone", [&] { return build_aggregate(named(chain({sig("x"), others()}), num(0)), nullptr); }, {161}},
      {"others last and alone", [&] { return build_aggregate(num(1), named(others(), num(0))); }, {}},
  };
  for (auto& r : rows) {
    forget_reports();
    syntax_node* a = aggregate_normalise(r.make(), false);
    // Breaking a rule is reported but not fatal: the aggregate comes back with its elements, each
    // wrapped in an association.
    ASSERT_EQ(a->kind, NK_AGGREGATE) << r.what;
    EXPECT_EQ(numbers(), r.reports) << r.what;
    for (syntax_node* e : elements(a)) EXPECT_EQ(e->kind, TK_ARROW) << r.what;
    node_dispose(a);
  }
}

TEST_F(Build, NormaliseTakesTheElementList) {
  // Taken before any node of this test exists, as the baseline for the leak check below.
  int32_t live = vhdl_state().live_nodes;
  // With true the bare element chain comes back instead of the aggregate node.
  syntax_node* list = aggregate_normalise(build_aggregate(num(1), num(2)), true);
  ASSERT_EQ(list->kind, TK_ARROW);
  ASSERT_NE(list->next, nullptr);
  EXPECT_EQ(list->next->next, nullptr);
  node_dispose(list);
  // The list was the one thing disposed, so an equal count shows that the aggregate node around it
  // was released by the call.
  EXPECT_EQ(vhdl_state().live_nodes, live);
  syntax_node* not_aggregate = num(1);
  // The run ends on a node of the wrong kind. The node was made outside the lambda so that the
  // test can still dispose it afterwards.
  EXPECT_NE(run_end_text([&] { aggregate_normalise(not_aggregate, false); }).find("expected aggregate"),
            std::string::npos);
  node_dispose(not_aggregate);
}

// ---- Texts of built expressions ----------------------------------------------------

TEST_F(Build, ExpressionTextsOfBuiltTrees) {
  // Declared first so that the name "f" in the table resolves to a call and not to an undefined
  // name.
  subprogram("f", integer_, true);
  struct row {
    std::function<syntax_node*()> make;
    // Message text, not source that could be parsed again: (a + b) * c loses its parentheses, and
    // a call shows its name without arguments.
    const char* text;
  } rows[] = {
      {[&] { return build_operator(build_aggregate(build_operator(sig("a"), TK_PLUS, sig("b")), nullptr), TK_STAR,
                                   sig("c")); },
       "a + b * c"},
      {[&] { return build_unary(NK_NOT, sig("a")); }, "NOT a"},
      {[&] { return build_operator(sig("a"), NK_XNOR, sig("b")); }, "a XNOR b"},
      {[&] { return build_range(num(7), KW_DOWNTO, num(0)); }, "7 DOWNTO 0"},
      {[&] { return build_indexed(sig("s"), build_aggregate(build_range(num(0), KW_TO, num(3)), nullptr)); },
       "s ( 0 TO 3 )"},
      {[&] { return build_attribute(mark(integer_), "high", nullptr); }, "integer ' high"},
      {[&] { return build_attribute(sig("v"), "length", num(1)); }, "v ' length ( 1 )"},
      {[&] { return build_indexed(build_name_from_text("f"), build_aggregate(num(1), nullptr)); }, "f"},
      {[&] { return build_name_from_text("nothing_here"); }, "nothing_here"},
      {[&] { return build_literal("12", "10", "int"); }, "12"},
      {[&] { return build_aggregate(named(sig("x"), num(1)), nullptr); }, "Aggregate"},
      {[&] { return build_operator(num(2), TK_POWER, nullptr); }, "2"},
  };
  for (auto& r : rows) {
    syntax_node* n = r.make();
    EXPECT_EQ(text(n), r.text);
    node_dispose(n);
  }
  // Covers the undeclared name as well: building it is silent, and the undefined node carries the
  // text.
  EXPECT_TRUE(numbers().empty());
}

// ---- Attributes ----------------------------------------------------------------------

TEST_F(Build, PredefinedAttributeChecks) {
  // Declared before the table runs, as a variable. A call of sig with this name would otherwise
  // create a signal, for which 'event is allowed.
  object("v", SK_VARIABLE, integer_);
  struct row {
    std::function<syntax_node*()> make;
    int report;  // 0: accepted
  } rows[] = {
      {[&] { return build_attribute(sig("s"), "base", nullptr); }, 150},
      {[&] { return build_attribute(mark(integer_), "base", nullptr); }, 152},  // no tick follows
      {[&] { return build_attribute(mark(integer_), "left", num(1)); }, 153},
      {[&] { return build_attribute(mark(bit_vector_), "left", num(1)); }, 0},
      {[&] { return build_attribute(mark(real_), "pos", num(1)); }, 154},
      {[&] { return build_attribute(mark(integer_), "succ", nullptr); }, 155},
      {[&] { return build_attribute(name(symtab_lookup(user_, "v", false)), "event", nullptr); }, 157},
      {[&] { return build_attribute(sig("s"), "event", nullptr); }, 0},
      {[&] { return build_attribute(sig("s"), "delayed", nullptr); }, 503},
      {[&] { return build_attribute(mark(integer_), "image", nullptr); }, 155},
  };
  for (auto& r : rows) {
    forget_reports();
    syntax_node* n = r.make();
    if (r.report) {
      // A rejected attribute gives no node and exactly one report.
      EXPECT_EQ(n, nullptr);
      EXPECT_EQ(numbers(), std::vector<int>{r.report});
      continue;
    }
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, NK_ATTRIBUTE);
    EXPECT_TRUE(numbers().empty());
    node_dispose(n);
  }
  // Reports pile up until cleared; without this the 155 from the table's last row would still be
  // in the list.
  forget_reports();
  EXPECT_EQ(build_attribute(sig("s"), "path_name", num(1)), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{151});
}

TEST_F(Build, BaseFollowedByATickIsAccepted) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char dir[] = "/tmp/buildtestXXXXXX";
  std::string path = std::string(mkdtemp(dir)) + "/t.vhd";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // lexer opens the file.
  std::ofstream(path) << "x'";
  yylex_push_file(path.c_str());
  // Two tokens are read: x, then the tick. The check on 'base depends on the lexer's last token,
  // so this must happen before the attribute is built.
  yylex();
  yylex();  // the parser has read the tick after 'base
  syntax_node* n = build_attribute(mark(integer_), "BASE", nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->attribute.attribute->name.symbol->kind, ATTR_BASE);
  EXPECT_EQ(n->attribute.prefix->type_mark.type, integer_);
  node_dispose(n);
  // The lexer lets go of the file first, then the file is removed, since rmdir succeeds only on an
  // empty directory.
  yylex_close_all();
  unlink(path.c_str());
  rmdir(dir);
}

TEST_F(Build, UserAttributes) {
  vhdl_symbol* pin = symtab_lookup(user_, "pin", true);
  pin->kind = SK_USER_ATTRIBUTE;
  vhdl_symbol* other = symtab_lookup(user_, "other", true);
  other->kind = SK_USER_ATTRIBUTE;
  syntax_node* s = sig("s");
  // The symbol is needed after its name node is gone; disposing the node leaves the symbol in the
  // table.
  vhdl_symbol* signal = s->name.symbol;
  node_dispose(s);
  // Attaches the value by hand, as an attribute specification for s would: one cell linking the
  // attribute's symbol to its value.
  signal->attributes = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
  signal->attributes->attribute = pin;
  signal->attributes->value = num(7);

  syntax_node* v = build_attribute(sig("s"), "pin", nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->kind, NK_CONSTANT);
  EXPECT_EQ(v->constant.value, 7);
  // The attribute is read once more below, so the result disposed here must not be the node held
  // in the cell.
  node_dispose(v);
  v = build_attribute(sig("s"), "pin", num(0));
  // An argument after a user attribute indexes its value; it isn't a parameter of the attribute.
  ASSERT_EQ(v->kind, NK_ARRAY_INDEX);
  node_dispose(v);

  EXPECT_EQ(build_attribute(sig("s"), "nowhere", nullptr), nullptr);
  EXPECT_EQ(build_attribute(sig("s"), "other", nullptr), nullptr);
  // 148 is for a name that is no attribute at all, 149 for a declared attribute with no value on
  // this object.
  EXPECT_EQ(numbers(), (std::vector<int>{148, 149}));
  EXPECT_TRUE(printed("Attribute 'other' is not defined for object 's'."));
}

// ---- Physical literals, references, ranges ---------------------------------------------

TEST_F(Build, PhysicalLiterals) {
  syntax_node* t = build_physical_literal(build_literal("10", "10", "int"), build_name_from_text("ns"));
  ASSERT_EQ(t->kind, TK_STAR);
  // The unit goes left as its position number in femtoseconds, TIME's primary unit: 1 ns is
  // 1000000 fs, so 10 ns stands for 1000000 * 10.
  EXPECT_EQ(t->op.left->constant.value, 1000000);
  EXPECT_EQ(t->op.left->constant.type, time_);
  EXPECT_EQ(t->op.right->constant.value, 10);
  node_dispose(t);

  EXPECT_EQ(build_physical_literal(num(1), sig("s")), nullptr);
  EXPECT_EQ(build_physical_literal(sig("s"), build_name_from_text("ns")), nullptr);
  // 125 when the name after the number is not a unit, 127 when the part before the unit is not a
  // literal.
  EXPECT_EQ(numbers(), (std::vector<int>{125, 127}));
}

TEST_F(Build, ReferencesByKind) {
  vhdl_symbol* f = subprogram("f", integer_, true);
  vhdl_symbol* outer = symtab_lookup(library_, "f", true);  // a second f, visible from a lower level
  outer->kind = SK_SUBPROGRAM;
  syntax_node* call = build_name_from_text("F");
  ASSERT_EQ(call->kind, NK_FCALL);
  EXPECT_EQ(call->call.callee, f);
  // The innermost f comes first and is also the callee; the outer one stays a candidate for
  // overload resolution.
  EXPECT_EQ(symbols(call->call.candidates), (std::vector<vhdl_symbol*>{f, outer}));
  node_dispose(call);

  syntax_node* t = build_name_from_text("Integer");
  EXPECT_EQ(t->kind, SK_TYPE);
  node_dispose(t);

  vhdl_symbol* label = symtab_lookup(user_, "l1", true);
  label->kind = SK_LABEL;
  vhdl_symbol* component = symtab_lookup(user_, "c1", true);
  component->kind = SK_COMPONENT;
  syntax_node* l = build_reference(label);
  syntax_node* c = build_reference(component);
  EXPECT_EQ(l->kind, SK_LABEL);
  EXPECT_EQ(c->kind, NK_INSTANCE);
  EXPECT_EQ(c->instance.w5.symbol, component);
  node_dispose(l);
  node_dispose(c);

  // An alias is a copy of what it stands for, at the place of use.
  vhdl_symbol* alias = symtab_lookup(user_, "al", true);
  alias->kind = NK_ALIAS;
  // The alias symbol keeps this tree; each use gets its own copy, which can be disposed on its
  // own.
  alias->alias.expression = build_operator(sig("a"), TK_PLUS, sig("b"));
  int32_t line = 77;
  vhdl_state().current_file = "use.vhd";
  // The state holds a pointer to the line number, here to a local variable.
  vhdl_state().current_line = &line;
  syntax_node* copy = build_reference(alias);
  EXPECT_EQ(copy->kind, TK_PLUS);
  EXPECT_EQ(copy->line, 77);
  // The operands are moved to the place of use too, not just the root, so a message about any part
  // points to the alias's use.
  EXPECT_EQ(copy->op.left->line, 77);
  EXPECT_STREQ(copy->file_name, "use.vhd");
  EXPECT_EQ(vhdl_state().builtin_position, 0);
  node_dispose(copy);
  // Cleared before the local goes out of scope, so that no later node reads its line through a
  // dangling pointer.
  vhdl_state().current_line = nullptr;

  type_list* homographs = overload_candidates(f);
  // Starting from the symbol gives f alone, although the call above also listed the outer one.
  EXPECT_EQ(symbols(homographs), std::vector<vhdl_symbol*>{f});
  type_list_free(homographs);
}

TEST_F(Build, OperatorCandidatesDropEqualSignatures) {
  vhdl_symbol* plus = subprogram("+", integer_, true);
  // Equal values in this field make two operators count as having the same signature; the test
  // sets it directly instead of declaring parameters.
  plus->subprogram.flags.high = 5;
  vhdl_symbol* same = symtab_lookup(library_, "+", true);
  same->kind = SK_SUBPROGRAM;
  same->subprogram.flags.high = 5;
  syntax_node* n = build_operator(num(1), TK_PLUS, num(2));
  // The inner declaration hides the outer one with an equal signature.
  EXPECT_EQ(symbols(n->op.candidates), std::vector<vhdl_symbol*>{plus});
  node_dispose(n);
  same->subprogram.flags.high = 6;
  n = build_unary(NK_MINUS, num(1));
  EXPECT_EQ(n->unary.candidates, nullptr);  // no "-" declared
  node_dispose(n);
  n = build_operator(num(1), TK_PLUS, num(2));
  // Now 5 and 6 differ, so both stay, innermost first.
  EXPECT_EQ(symbols(n->op.candidates), (std::vector<vhdl_symbol*>{plus, same}));
  node_dispose(n);
}

TEST_F(Build, RangeTypes) {
  syntax_node* r = attach_range_type(mark(integer_), build_range(num(0), KW_TO, num(3)), nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->range.type, integer_);
  node_dispose(r);
  EXPECT_EQ(attach_range_type(sig("s"), build_range(num(0), KW_TO, num(3)), nullptr), nullptr);
  // The prefix of a range must be a type mark; a signal name gives 108 and no node.
  EXPECT_EQ(numbers(), std::vector<int>{108});
  // Both nodes are made outside the lambda because the run ends inside the call, leaving them for
  // the test to dispose.
  syntax_node* type = mark(integer_);
  syntax_node* not_range = num(1);
  EXPECT_NE(run_end_text([&] { attach_range_type(type, not_range, nullptr); }).find("expected a range"),
            std::string::npos);
  node_dispose(type);
  node_dispose(not_range);
}

// ---- Declarations and assignments ---------------------------------------------------------

TEST_F(Build, RangeBoundsMarkTheirNamesAsUsedInARange) {
  vhdl_symbol* g = object("g", SK_GENERIC, integer_);
  vhdl_symbol* v = object("v", SK_SIGNAL, bit_vector_);
  // A second node for the same generic, kept out of the range, to show that the mark goes on the
  // node and not on the shared symbol.
  syntax_node* outside = name(g);
  // Nests a name two levels down, as the prefix of 'length, so that marking has to walk through
  // operators and attributes.
  syntax_node* left = binary(TK_PLUS, name(g), attribute(name(v), "length"));
  syntax_node* r = build_range(left, KW_DOWNTO, name(g));
  syntax_node* length_prefix = left->op.right->attribute.prefix;
  for (const syntax_node* n : {left->op.left, length_prefix, r->range.right})
    EXPECT_EQ(n->name.w10.value & NAME_USED_IN_RANGE, NAME_USED_IN_RANGE);
  EXPECT_EQ(left->op.right->attribute.attribute->name.w10.value, 0);  // an attribute designator is no use
  EXPECT_EQ(outside->name.w10.value, 0);  // only the bounds' own nodes
  syntax_node* copy = node_dup(r);
  // Copying keeps the mark, which matters because bounds may be duplicated after the range is
  // built.
  EXPECT_EQ(copy->range.right->name.w10.value, NAME_USED_IN_RANGE);
  // Other marks stay beside it.
  mark_names_used(outside, 4);
  mark_names_used(outside, NAME_USED_IN_RANGE);
  EXPECT_EQ(outside->name.w10.value, 4 | NAME_USED_IN_RANGE);
  for (syntax_node* n : {r, copy, outside}) node_dispose(n);
}

TEST_F(Build, DeclarationsCarryTheirInitialAssignment) {
  vhdl_symbol* c = object("c", SK_CONSTANT, integer_);
  syntax_node* d = build_declaration(c, num(5), 3);
  ASSERT_EQ(d->kind, NK_DECLARATION);
  EXPECT_EQ(d->declaration.w8.value, 3);
  // Tells whether the source gave a value: 1 here, 0 for the signal below, which still gets an
  // assignment node.
  EXPECT_EQ(d->declaration.w9.value, 1);
  ASSERT_EQ(d->declaration.init->kind, TK_ASSIGN);
  EXPECT_EQ(d->declaration.init->assign.target->name.symbol, c);
  EXPECT_EQ(d->declaration.init->assign.value->constant.value, 5);
  node_dispose(d);

  // Without a value the assignment holds none: sizing makes the default.
  vhdl_symbol* s = object("s2", SK_SIGNAL, boolean_);
  d = build_declaration(s, nullptr, 0);
  EXPECT_EQ(d->declaration.w9.value, 0);
  ASSERT_NE(d->declaration.init, nullptr);
  EXPECT_EQ(d->declaration.init->assign.target->name.symbol, s);
  EXPECT_EQ(d->declaration.init->assign.value, nullptr);
  node_dispose(d);

  d = build_declaration(integer_, nullptr, 0);
  // A type has nothing to initialise, so no assignment is made.
  EXPECT_EQ(d->declaration.init, nullptr);
  node_dispose(d);
}

TEST_F(Build, Assignments) {
  object("v", SK_VARIABLE, bit_);
  // A fresh node for each use, since an assignment takes its target into its own tree.
  auto var = [&] { return name(symtab_lookup(user_, "v", false)); };
  syntax_node* unaffected = node_create(NK_UNAFFECTED, "t.vhd", 1);
  // UNAFFECTED makes no assignment and is no error: the list of reports is still empty further
  // down.
  EXPECT_EQ(build_assignment(sig("s"), unaffected), nullptr);

  syntax_node* a = build_variable_assignment(var(), sig("s"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, TK_ASSIGN);
  node_dispose(a);
  a = build_variable_assignment(var(), build_literal("", "", "null"));  // NULL as the whole value
  ASSERT_NE(a, nullptr);
  node_dispose(a);
  EXPECT_TRUE(numbers().empty());

  EXPECT_EQ(build_variable_assignment(sig("s"), sig("t")), nullptr);
  EXPECT_EQ(build_variable_assignment(var(), build_operator(sig("s"), NK_AND, build_literal("", "", "null"))),
            nullptr);
  EXPECT_EQ(build_signal_assignment(sig("i", MODE_IN), sig("t")), nullptr);
  // In order: a signal as the target of a variable assignment, NULL inside a larger expression,
  // and a target of mode IN.
  EXPECT_EQ(numbers(), (std::vector<int>{186, 129, 180}));
  a = build_signal_assignment(sig("o", MODE_OUT), sig("t"));
  ASSERT_NE(a, nullptr);
  node_dispose(a);
}

TEST_F(Build, TypeMarksAndSignatures) {
  syntax_node* one = mark(integer_);
  // The result is true when something is wrong, so false means that the whole list consists of
  // type marks.
  EXPECT_FALSE(check_type_marks(one));
  node_dispose(one);
  syntax_node* list = node_list_append(mark(integer_), sig("s"));
  EXPECT_TRUE(check_type_marks(list));
  node_dispose(list);
  EXPECT_EQ(numbers(), std::vector<int>{108});

  vhdl_symbol* f = subprogram("f", boolean_, true);
  parameter(f, "p", natural_);  // matches through the base type
  // The last argument says whether the final mark is a result type. Here INTEGER is the parameter
  // and BOOLEAN the result.
  syntax_node* ref = build_signature_name(build_name_from_text("f"), node_list_append(mark(integer_), mark(boolean_)), 1);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->kind, NK_FCALL);
  EXPECT_EQ(ref->call.callee, f);
  node_dispose(ref);

  forget_reports();
  EXPECT_EQ(build_signature_name(build_name_from_text("f"), node_list_append(mark(real_), mark(boolean_)), 1), nullptr);
  EXPECT_EQ(build_signature_name(build_name_from_text("f"), mark(integer_), 0), nullptr);  // no result given
  EXPECT_EQ(build_signature_name(build_operator_symbol("and"), mark(bit_), 1), nullptr);
  // A wrong parameter type and a missing result both end as 296, no match; a prefix that is an
  // operator symbol gives 528.
  EXPECT_EQ(numbers(), (std::vector<int>{296, 296, 528}));

  // An enumeration literal: no parameters, its type as the result.
  syntax_node* lit = build_signature_name(build_name_from_text("true"), mark(boolean_), 1);
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(lit->name.symbol->name, std::string("true"));
  node_dispose(lit);
  syntax_node* plain = build_name_from_text("f");
  // Without a signature the same node comes back, so it is disposed once.
  EXPECT_EQ(build_signature_name(plain, nullptr, 0), plain);
  node_dispose(plain);
}

TEST(BuildUtility, BitsForValue) {
  struct {
    int32_t value, bits;
  } rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {255, 8}, {256, 9}, {1 << 30, 31}, {2147483647, 31}, {-1, 32}};
  // Zero still takes one bit. The count grows at each power of two, 255 fitting in 8 and 256
  // needing 9, and a negative value takes the full 32.
  for (auto r : rows) {
    EXPECT_EQ(bits_for_value(r.value), r.bits) << r.value;
    EXPECT_EQ(bits_needed(r.value), r.bits) << r.value;
  }
  EXPECT_TRUE(name_equal("Clk", "CLK"));
  // Plain names ignore case, but quoted character literals don't: 'a' and 'A' are different
  // values.
  EXPECT_FALSE(name_equal("'a'", "'A'"));
}

}  // namespace
