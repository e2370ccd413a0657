// Bit widths, encodings, bounds, object sizing, attribute values and
// aggregate expansion.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "mini_standard.h"
#include "elaborate/Eval_c.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Width_c.h"

namespace {

// Checks how types, objects, attributes and aggregates are turned into bit widths, bounds and
// constants, using a small set of types built afresh for each test. A type goes straight to the
// width functions, or is wrapped as an attribute's prefix, folded to a constant and compared as
// text. Reports gather in a list that the tests read as numbers, so a test that expects new ones
// first clears those already checked. Calls that end the run go through a wrapper that gives back
// the text, and the nodes passed to them still belong to the test. Nodes are disposed by hand,
// except where the text helper does it.
class Width : public ministd::Standard {
 protected:
  // The base set-up has to come first, since the types below are entered in its user_ scope and
  // rest on its integer_. The two numbers are the left and right bounds, not low and high, so the
  // range 9 downto 2 is given as 9, 2. mid_ covers positions 1 to 3 of state_, that is load, run
  // and halt.
  void SetUp() override {
    Standard::SetUp();
    state_ = enumeration(user_, "state", {"idle", "load", "run", "halt", "done"});
    mid_ = scalar(user_, "mid", TC_ENUMERATED, 1, 3, state_);
    small_ = scalar(user_, "small", TC_INTEGER, -8, 7, integer_);
    down_ = scalar(user_, "down", TC_INTEGER, 9, 2, integer_, KW_DOWNTO);
    word_ = constrained(3, KW_DOWNTO, 0);
    row_ = constrained(2, KW_TO, 9);
  }
  // Gives an enumeration its codes, written as one text with a code per literal ("00 01 11") or as
  // "one hot". The type is passed by name, as a node that stays with this helper and is disposed
  // here.
  void encode(const char* type, const char* text) {
    syntax_node* names = build_undefined(type);
    enum_encoding_define(names, text);
    node_dispose(names);
  }
  vhdl_symbol* literal(const char* n) { return symtab_lookup(user_, n, false); }
  // Folds an attribute whose prefix is a type mark. The argument becomes part of the attribute
  // node, so callers do not dispose it. The result belongs to the caller and may still be an
  // attribute node when the argument is not constant.
  syntax_node* fold(vhdl_symbol* t, const char* attr, syntax_node* arg = nullptr) {
    return fold_attribute(attribute(mark(t), attr, arg));
  }
  // The value of a folded attribute as the simulator prints it.
  std::string shown(syntax_node* v) {
    // The order of the cases matters: character, boolean and state_ values are constants too, and
    // the plain number case would print true as 1 if it came first.
    std::string out;
    if (v->kind == NK_CONSTANT && v->constant.type == character_) {
      // The chain holds the rightmost character first.
      for (syntax_node* c = v; c; c = c->bits) {
        // Position p in the literal list is matched with the constant's value. A quoted literal
        // such as 'a' gives the character between its quotes; a value with no quoted name is used
        // as the character code itself. Inserting at the front turns the chain 7, 1, - into "-17".
        const char* name = nullptr;
        int32_t p = 0;
        for (type_list* l = character_->scalar.literals; l; l = l->next, ++p)
          if (p == c->constant.value) name = l->symbol->name;
        out.insert(out.begin(), name && name[0] == '\'' ? name[1] : char(c->constant.value));
      }
    } else if (v->kind == NK_CONSTANT && v->constant.type == boolean_) {
      out = v->constant.value ? "true" : "false";
    } else if (v->kind == NK_CONSTANT && v->constant.type && type_root(v->constant.type) == state_) {
      // Comparing the root type lets values of the subtype mid_ print as literals as well: its low
      // bound 1 is shown as load.
      int32_t p = 0;
      for (type_list* l = state_->scalar.literals; l; l = l->next, ++p)
        if (p == v->constant.value) out = l->symbol->name;
    } else if (v->kind == NK_CONSTANT) {
      out = std::to_string(v->constant.value);
    } else {
      // A result that did not fold shows as ? and its node kind, which matches no expected text
      // and tells the reader what came back.
      out = "?" + std::to_string(v->kind);
    }
    // The node is used up here, so callers pass a fresh result and must not touch it afterwards.
    node_dispose(v);
    return out;
  }
  vhdl_symbol *state_ = nullptr, *mid_ = nullptr, *small_ = nullptr, *down_ = nullptr, *word_ = nullptr,
              *row_ = nullptr;
};

TEST_F(Width, WidthTable) {
  vhdl_symbol* character256 = scalar(user_, "char256", TC_ENUMERATED, 0, 255);
  vhdl_symbol* zero_to_7 = scalar(user_, "z7", TC_INTEGER, 0, 7, integer_);
  vhdl_symbol* zero_to_9 = scalar(user_, "z9", TC_INTEGER, 0, 9, integer_);
  struct row {
    const char* what;
    vhdl_symbol* type;
    int32_t width;
  } rows[] = {
      {"bit", bit_, 1},           {"boolean", boolean_, 1},  {"character", character256, 8},
      {"integer", integer_, 32},  {"0 to 7", zero_to_7, 3},   {"-8 to 7", small_, 4},
      {"0 to 9", zero_to_9, 4},   {"5 literals", state_, 3},  {"enum subtype", mid_, 3},
      {"7 downto 0", constrained(7, KW_DOWNTO, 0), 8},         {"8 to 15", constrained(8, KW_TO, 15), 8},
      {"of small", constrained(0, KW_TO, 2, small_), 12},
  };
  for (const row& r : rows) EXPECT_EQ(width_type(r.type), r.width) << r.what;
  // An array with a null range has a negative width. The tests ask for the sign alone, not for a
  // particular number.
  EXPECT_LT(width_type(constrained(0, KW_TO, -1)), 0);
  EXPECT_LT(width_type(constrained(0, KW_DOWNTO, 3)), 0);
  // The low bit of an array is its lowest index times the element width: 8 * 1 for 8 to 15 of
  // bits, and 3 * 4 = 12 for 3 to 4 of small_. A scalar starts at bit 0.
  EXPECT_EQ(width_lobit(constrained(8, KW_TO, 15)), 8);
  EXPECT_EQ(width_lobit(constrained(3, KW_TO, 4, small_)), 12);
  EXPECT_EQ(width_lobit(small_), 0);
  // Two's complement goes with a range that reaches below zero; 0 to 7 and enumerations are
  // unsigned.
  EXPECT_TRUE(width_twos_comp(small_));
  EXPECT_FALSE(width_twos_comp(zero_to_7));
  EXPECT_FALSE(width_twos_comp(state_));
  EXPECT_TRUE(type_range_is_null(scalar(user_, "n1", TC_INTEGER, 1, 0, integer_)));
  EXPECT_TRUE(type_range_is_null(scalar(user_, "n2", TC_INTEGER, 0, 1, integer_, KW_DOWNTO)));
  EXPECT_FALSE(type_range_is_null(down_));
  EXPECT_NE(run_end_text([] { width_type(nullptr); }).find("width_type of non type"), std::string::npos);
  EXPECT_NE(run_end_text([] { width_lobit(nullptr); }).find("width_lobit of non type"), std::string::npos);
}

TEST_F(Width, EncodingsDecideWidthsAndValueRanges) {
  vhdl_symbol* hot = enumeration(user_, "hot", {"h0", "h1", "h2"});
  encode("hot", "one hot");
  vhdl_symbol* two = enumeration(user_, "two", {"t0", "t1", "t2"});
  encode("two", "00 01 11");
  ASSERT_TRUE(numbers().empty());
  int32_t w = 0;
  EXPECT_TRUE(width_is_enum_enc(hot, &w));
  EXPECT_EQ(w, 3);
  EXPECT_TRUE(width_is_one_hot(hot));
  EXPECT_FALSE(width_is_one_hot(two));
  EXPECT_FALSE(width_is_enum_enc(state_, &w));
  EXPECT_EQ(width_type(hot), 3);
  // For one-hot types the highest value is the last position, 2, although the type is 3 bits wide.
  // For other encodings it is the highest code: the third literal of two has code 11, so the
  // highest value is 3 and not 2.
  EXPECT_EQ(type_high_value(hot), 2);
  EXPECT_EQ(width_type(two), 2);
  EXPECT_EQ(type_high_value(two), 3);
  EXPECT_EQ(type_low_value(two), 0);
  // An array indexed by an encoded type has an element per code.
  source_position p{"t.vhd", 1};
  // The index range follows these value ranges. Codes 0 to 3 make 4 elements, including one for
  // the unused code 10, while the one-hot type has one element for each of its 3 literals.
  EXPECT_EQ(width_type(make_array_type(two, bit_, bit_vector_)), 4);
  EXPECT_EQ(width_type(make_array_type(hot, bit_, bit_vector_)), 3);
  (void)p;
  // Codes of values; one-hot positions.
  syntax_node* code = width_get_enum_enc(two, int_constant(2, nullptr));
  EXPECT_EQ(code->constant.value, 3);
  node_dispose(code);
  code = width_get_enum_enc(hot, int_constant(2, nullptr));
  syntax_node* position = one_hot_position(code);
  EXPECT_EQ(position->constant.value, 2);
  node_dispose(position);
  node_dispose(code);
  syntax_node* plain = int_constant(4, nullptr);
  EXPECT_EQ(width_get_enum_enc(state_, plain), plain);
  node_dispose(plain);
  // The type has three literals, so position 7 has no code and the call ends the run. The constant
  // is kept in a variable because it must still be disposed afterwards.
  syntax_node* seven = int_constant(7, nullptr);
  EXPECT_NE(run_end_text([&] { width_get_enum_enc(two, seven); }).find("couldnt find encoding in width_get_enum_enc"),
            std::string::npos);
  node_dispose(seven);
  // Attribute values of an encoded type are codes unless encoding is off.
  EXPECT_EQ(shown(fold(two, "high")), "3");
  vhdl_state().attribute_encoding_off = 1;
  EXPECT_EQ(shown(fold(two, "high")), "2");
}

// The simulator's report of attributes of the same types (fixtures/attributes.vhd).
TEST_F(Width, AttributeValuesAgreeWithSimulation) {
  std::ifstream in(std::string(TEST_DIR) + "/fixtures/attributes.ghdl");
  std::map<std::string, std::string> simulated;
  for (std::string line; std::getline(in, line);) {
    // The text after "): " is read as name=value and split at the first equals sign, for example
    // state'left and its literal. Lines without that mark are passed over.
    std::size_t at = line.find("): ");
    if (at == std::string::npos) continue;
    std::string entry = line.substr(at + 3);
    std::size_t eq = entry.find('=');
    simulated[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // The exact count stops the test if the file could not be opened, which would leave the map
  // empty, or if an entry was lost. It equals the number of cases below, so no simulated value
  // goes uncompared.
  ASSERT_EQ(simulated.size(), 41u);
  auto lit = [&](const char* n) { return name(literal(n)); };
  auto text = [&](const char* t) { return build_literal(t, nullptr, "string"); };
  // Each case is a function so that its nodes are built when it runs, and then used up by shown.
  // Direction matters for some attributes: in 9 downto 2, leftof 5 is 6 and rightof 5 is 4, while
  // succ 4 is 5 and pred 4 is 3 whichever way the range runs.
  std::vector<std::pair<std::string, std::function<syntax_node*()>>> cases = {
      {"state'left", [&] { return fold(state_, "left"); }},
      {"state'right", [&] { return fold(state_, "right"); }},
      {"mid'low", [&] { return fold(mid_, "low"); }},
      {"mid'high", [&] { return fold(mid_, "high"); }},
      {"small'left", [&] { return fold(small_, "left"); }},
      {"small'right", [&] { return fold(small_, "right"); }},
      {"small'low", [&] { return fold(small_, "low"); }},
      {"small'high", [&] { return fold(small_, "high"); }},
      {"down'left", [&] { return fold(down_, "left"); }},
      {"down'right", [&] { return fold(down_, "right"); }},
      {"down'low", [&] { return fold(down_, "low"); }},
      {"down'high", [&] { return fold(down_, "high"); }},
      {"word'left", [&] { return fold(word_, "left"); }},
      {"word'right", [&] { return fold(word_, "right"); }},
      {"word'low", [&] { return fold(word_, "low"); }},
      {"word'high", [&] { return fold(word_, "high"); }},
      {"word'length", [&] { return fold(word_, "length"); }},
      {"row'length", [&] { return fold(row_, "length"); }},
      {"row'left", [&] { return fold(row_, "left"); }},
      {"word'ascending", [&] { return fold(word_, "ascending"); }},
      {"row'ascending", [&] { return fold(row_, "ascending"); }},
      {"small'ascending", [&] { return fold(small_, "ascending"); }},
      {"down'ascending", [&] { return fold(down_, "ascending"); }},
      {"state'pos(run)", [&] { return fold(state_, "pos", lit("run")); }},
      {"state'val(3)", [&] { return fold(state_, "val", num(3)); }},
      {"state'succ(load)", [&] { return fold(state_, "succ", lit("load")); }},
      {"state'pred(run)", [&] { return fold(state_, "pred", lit("run")); }},
      {"state'leftof(run)", [&] { return fold(state_, "leftof", lit("run")); }},
      {"state'rightof(run)", [&] { return fold(state_, "rightof", lit("run")); }},
      {"down'leftof(5)", [&] { return fold(down_, "leftof", num(5)); }},
      {"down'rightof(5)", [&] { return fold(down_, "rightof", num(5)); }},
      {"small'leftof(0)", [&] { return fold(small_, "leftof", num(0)); }},
      {"small'rightof(0)", [&] { return fold(small_, "rightof", num(0)); }},
      {"small'pos(-3)", [&] { return fold(small_, "pos", num(-3)); }},
      {"down'succ(4)", [&] { return fold(down_, "succ", num(4)); }},
      {"down'pred(4)", [&] { return fold(down_, "pred", num(4)); }},
      {"integer'image(-17)", [&] { return fold(integer_, "image", num(-17)); }},
      {"state'image(halt)", [&] { return fold(state_, "image", lit("halt")); }},
      {"integer'value(-42)", [&] { return fold(integer_, "value", text("-42")); }},
      {"integer'value(1_000)", [&] { return fold(integer_, "value", text("1_000")); }},
      {"state'value(run)", [&] { return fold(state_, "value", text("run")); }},
  };
  for (auto& [what, make] : cases) {
    // The name is looked up with count first, because indexing the map with an unknown name would
    // add an empty entry and hide the real cause.
    ASSERT_TRUE(simulated.count(what)) << what;
    EXPECT_EQ(shown(make()), simulated[what]) << what;
  }
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Width, AttributesTheSimulatorCannotJudge) {
  // Null ranges have no elements; 'range keeps the direction.
  EXPECT_EQ(shown(fold(constrained(0, KW_TO, -1), "length")), "0");
  // Reversing 9 downto 2 swaps the bounds as well as the direction, giving 2 to 9.
  syntax_node* r = fold(down_, "reverse_range");
  ASSERT_EQ(r->kind, NK_RANGE);
  EXPECT_EQ(r->range.left->constant.value, 2);
  EXPECT_EQ(r->range.right->constant.value, 9);
  EXPECT_EQ(r->range.direction, KW_TO);
  node_dispose(r);
  syntax_node* b = fold(mid_, "base");
  EXPECT_EQ(b->kind, SK_TYPE);
  EXPECT_EQ(b->type_mark.type, state_);
  node_dispose(b);
  // Event attributes carry their codes; other signal attributes fold to false.
  vhdl_symbol* clk = object("clk", SK_SIGNAL, bit_);
  syntax_node* e = fold_attribute(attribute(name(clk), "event"));
  EXPECT_EQ(e->constant.value, 1);
  // The value 1 alone would read as plain true; the special code is what marks the constant as an
  // event test.
  EXPECT_EQ(e->constant.special, CODE_EVENT);
  node_dispose(e);
  EXPECT_EQ(shown(fold_attribute(attribute(name(clk), "quiet"))), "false");
  // For a one-bit signal the previous value is expressed as the complement of the present one, so
  // the result is a NOT node over the signal's name.
  syntax_node* last = fold_attribute(attribute(name(clk), "last_value"));
  EXPECT_EQ(last->kind, NK_NOT);
  EXPECT_EQ(last->unary.operand->name.symbol, clk);
  node_dispose(last);
  // Names of paths: generated segments left out, lower case.
  vhdl_state().design_name = "Top";
  vhdl_state().architecture_name = "RTL";
  // The C++ text stands for Data\Ext X\. Lower case applies up to the backslash; the extended part
  // between backslashes keeps its case, as VHDL treats it as case sensitive.
  vhdl_symbol* sig = object("Data\\Ext X\\", SK_SIGNAL, bit_);
  EXPECT_EQ(shown(fold_attribute(attribute(name(sig), "path_name"))), ":top:rtl:data\\Ext X\\");
  EXPECT_EQ(shown(fold_attribute(attribute(name(sig), "simple_name"))), "data\\Ext X\\");
  vhdl_state().architecture_name = "_gen";
  EXPECT_EQ(shown(fold_attribute(attribute(name(clk), "instance_name"))), ":top:clk");
  // 'value: a sign is taken, anything else is no number.
  EXPECT_EQ(shown(fold(integer_, "value", build_literal("+7", nullptr, "string"))), "7");
  EXPECT_EQ(shown(fold(integer_, "value", build_literal("12.5", nullptr, "string"))), "12");
  // The number does not fit in 32 bits and is held at the largest integer. The three conversions
  // together leave a single report, 420.
  EXPECT_EQ(shown(fold(integer_, "value", build_literal("99999999999", nullptr, "string"))), "2147483647");
  EXPECT_EQ(numbers(), std::vector<int>{420});
  forget_reports();
  // A call that ends the run leaves the node with its caller.
  for (const char* text : {"1x2", "-"}) {
    syntax_node* a = attribute(mark(integer_), "value", build_literal(text, nullptr, "string"));
    run_end_text([&] { fold_attribute(a); });
    node_dispose(a);
    EXPECT_EQ(numbers(), std::vector<int>{450}) << text;
    forget_reports();
  }
  // A parameter that is not constant.
  vhdl_symbol* v = object("v", SK_VARIABLE, state_);
  syntax_node* kept = fold(state_, "succ", name(v));
  EXPECT_EQ(kept->kind, NK_ATTRIBUTE);
  node_dispose(kept);
  EXPECT_EQ(numbers(), std::vector<int>{524});
  // word_ has one dimension, so asking for the left bound of dimension 2 ends the run.
  syntax_node* a = attribute(mark(word_), "left", num(2));
  EXPECT_NE(run_end_text([&] { fold_attribute(a); }).find("Param value too large"), std::string::npos);
  node_dispose(a);
}

TEST_F(Width, ObjectsAreSizedAndGetTheirDefaults) {
  vhdl_symbol* nine = scalar(user_, "nine", TC_INTEGER, 0, 9, integer_);
  vhdl_symbol* s = object("s", SK_SIGNAL, nine);
  syntax_node* d = build_declaration(s, nullptr, 0);
  width_symbol(d, 0);
  // 0 to 9 takes 4 bits, hence bits 0 to 3. The default is the left bound, 0, widened to those
  // bits. It is stored on the symbol, and the declaration's own initial value stays null.
  EXPECT_EQ(s->object.low_bit, 0);
  EXPECT_EQ(s->object.high_bit, 3);
  ASSERT_NE(s->object.init, nullptr);
  EXPECT_EQ(s->object.init->kind, NK_CONSTANT);
  EXPECT_EQ(s->object.init->constant.value, 0);
  EXPECT_EQ(s->object.init->constant.high_bit, 3);
  EXPECT_EQ(d->declaration.init, nullptr);
  node_dispose(d);

  vhdl_symbol* v = object("w", SK_SIGNAL, constrained(8, KW_TO, 11));
  d = build_declaration(v, nullptr, 0);
  width_symbol(d, 0);
  EXPECT_EQ(v->object.low_bit, 8);
  EXPECT_EQ(v->object.high_bit, 11);
  int elements = 0;
  // The default of an array is a chain of one constant per element linked through bits, so 8 to 11
  // gives 4 of them.
  for (syntax_node* b = v->object.init; b; b = b->bits) ++elements;
  EXPECT_EQ(elements, 4);
  node_dispose(d);

  // A constant of an unconstrained type takes its value's type.
  vhdl_symbol* value_type = constrained(0, KW_TO, 2);
  syntax_node* agg = build_aggregate(num(1), node_list_append(num(0), num(1)));
  // The aggregate carries its type in w7.symbol, which is where the constant gets its bounds: 0 to
  // 2, so its high bit is 2.
  agg->unary.w7.symbol = value_type;
  vhdl_symbol* c = object("c", SK_CONSTANT, bit_vector_);
  d = build_declaration(c, agg, 0);
  width_symbol(d, 0);
  EXPECT_EQ(c->object.type, value_type);
  EXPECT_EQ(c->object.high_bit, 2);
  EXPECT_TRUE(numbers().empty());
  node_dispose(d);
  // A signal of the same unconstrained type but with no value has nothing to take bounds from,
  // which is reported as 454.
  vhdl_symbol* g = object("g", SK_SIGNAL, bit_vector_);
  d = build_declaration(g, nullptr, 0);
  width_symbol(d, 0);
  EXPECT_EQ(numbers(), std::vector<int>{454});
  node_dispose(d);

  // A scalar type's range expression becomes its bounds (281 outside the base).
  vhdl_symbol* t = scalar(user_, "ranged", TC_INTEGER, 0, 0, small_);
  // The bounds 0 and 0 above are placeholders. The expression is folded to 2 downto -9; -9 lies
  // below small_'s -8, so 281 is reported, yet the bounds are still stored and the expression is
  // cleared.
  t->scalar.range_expr = build_range(num(2), KW_DOWNTO, binary(TK_PLUS, num(-10), num(1)));
  syntax_node* td = build_declaration(t, nullptr, 0);
  forget_reports();
  width_symbol(td, 0);
  EXPECT_EQ(t->scalar.left, 2);
  EXPECT_EQ(t->scalar.right, -9);
  EXPECT_EQ(type_direction(t), KW_DOWNTO);
  EXPECT_EQ(t->scalar.range_expr, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{281});
  node_dispose(td);
  syntax_node* bad = node_create(NK_CONSTANT, "t.vhd", 1);
  EXPECT_NE(run_end_text([&] { width_symbol(bad, 0); }).find("width_symbol of non DECL"), std::string::npos);
  node_dispose(bad);
}

TEST_F(Width, AggregatesExpandInIndexOrder) {
  // (2 => '1', others => '0') over 0 to 3, and a positional one over 3 downto 0.
  vhdl_symbol* one = symtab_lookup(bits_, "'1'", false);
  vhdl_symbol* zero = symtab_lookup(bits_, "'0'", false);
  auto assoc = [&](syntax_node* choice, syntax_node* value) { return association(choice, value); };
  auto values = [&](syntax_node* list) {
    std::vector<int32_t> v;
    // An element that is not a constant is entered as -1, so it shows up in the comparison instead
    // of being skipped.
    for (syntax_node* b = list; b; b = b->bits) v.push_back(b->kind == NK_CONSTANT ? b->constant.value : -1);
    return v;
  };
  syntax_node* agg = build_aggregate(assoc(num(2), typed_constant(1, bit_, nullptr)),
                                     assoc(others(), typed_constant(0, bit_, nullptr)));
  agg->unary.w7.symbol = constrained(0, KW_TO, 3);
  EXPECT_EQ(values(aggregate_expand(agg)), (std::vector<int32_t>{0, 0, 1, 0}));
  // The expanded list replaces the aggregate's operand, so a second call has to return that same
  // list and not expand it again.
  EXPECT_EQ(aggregate_expand(agg), agg->unary.operand);  // expanded once
  node_dispose(agg);
  agg = build_aggregate(typed_constant(1, bit_, nullptr),
                        node_list_append(typed_constant(1, bit_, nullptr), node_list_append(typed_constant(0, bit_, nullptr), typed_constant(0, bit_, nullptr))));
  agg->unary.w7.symbol = constrained(3, KW_DOWNTO, 0);
  // The chain starts at the lowest index. The first written '1' belongs to index 3 and so comes
  // last: 1, 1, 0, 0 is read back as 0, 0, 1, 1.
  EXPECT_EQ(values(aggregate_expand(agg)), (std::vector<int32_t>{0, 0, 1, 1}));
  node_dispose(agg);
  (void)one, (void)zero;
  // A missing index without OTHERS ends the run.
  agg = build_aggregate(assoc(num(0), typed_constant(1, bit_, nullptr)), assoc(num(1), typed_constant(1, bit_, nullptr)));
  agg->unary.w7.symbol = constrained(0, KW_TO, 2);
  forget_reports();
  run_end_text([&] { aggregate_expand(agg); });
  EXPECT_EQ(numbers(), (std::vector<int>{265, 452}));
  node_dispose(agg);
  // Records: by element name, then OTHERS; a missing element is 451.
  vhdl_symbol* rec = symtab_lookup(user_, "rec", true);
  // The record is put together by hand: its elements live in a symbol table of their own and are
  // numbered a, b, c through serial.
  rec->kind = SK_TYPE;
  rec->record.type_class = TC_RECORD;
  rec->record.elements = symtab_new_registered();
  int serial = 1;
  for (const char* e : {"a", "b", "c"}) {
    vhdl_symbol* el = symtab_lookup(rec->record.elements, e, true);
    el->kind = SK_RECORD_ELEMENT;
    el->object.type = small_;
    el->serial = serial++;
  }
  agg = build_aggregate(assoc(build_undefined("c"), num(3)), assoc(build_undefined("a"), num(1)));
  agg->unary.w7.symbol = rec;
  forget_reports();
  run_end_text([&] { aggregate_expand(agg); });
  EXPECT_EQ(numbers(), std::vector<int>{451});
  node_dispose(agg);
  agg = build_aggregate(assoc(build_undefined("c"), num(3)), assoc(others(), num(-2)));
  agg->unary.w7.symbol = rec;
  syntax_node* list = aggregate_expand(agg);
  // The values come in element order, not in the order written. c was named first but is last, and
  // OTHERS supplies both a and b.
  EXPECT_EQ(values(list), (std::vector<int32_t>{-2, -2, 3}));
  EXPECT_EQ(list->constant.high_bit, 3);  // widened to the element's width
  node_dispose(agg);
  // A lone null range gives an empty value.
  agg = build_aggregate(assoc(build_range(num(1), KW_TO, num(0)), typed_constant(1, bit_, nullptr)), nullptr);
  // With a single association the builder may hand back the association itself. It is then wrapped
  // in an aggregate node, since the type has to be set on an aggregate before expansion.
  if (agg->kind == TK_ARROW) {
    syntax_node* a = node_create(NK_AGGREGATE, "t.vhd", 5);
    a->unary.operand = agg;
    agg = a;
  }
  agg->unary.w7.symbol = constrained(1, KW_TO, 0);
  EXPECT_EQ(aggregate_expand(agg), nullptr);
  // The node is changed in place to an empty value and null is returned, so the test still owns
  // agg and disposes it.
  EXPECT_EQ(agg->kind, NK_EMPTY_VALUE);
  node_dispose(agg);
}

TEST_F(Width, UserAttributesAreFoundByNameAndType) {
  vhdl_symbol* attr = symtab_lookup(user_, "pin", true);
  attr->kind = SK_USER_ATTRIBUTE;
  attr->user_attribute.type = integer_;
  attr_cell cell{attr, num(7), nullptr};
  // The name matches regardless of case, and a null type accepts an attribute of any type. With a
  // type given, both must match: pin is found as integer_ but not as bit_.
  syntax_node* v = attr_list_lookup(&cell, "PIN", nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->constant.value, 7);
  node_dispose(v);
  v = attr_list_lookup(&cell, "pin", integer_);
  EXPECT_NE(v, nullptr);
  node_dispose(v);
  EXPECT_EQ(attr_list_lookup(&cell, "pin", bit_), nullptr);
  EXPECT_EQ(attr_list_lookup(&cell, "other", nullptr), nullptr);
  // The cell's own value is disposed separately from the values the lookups returned, so each
  // successful lookup has to give the caller something it can dispose without taking the cell's
  // value away.
  node_dispose(cell.value);
}

}  // namespace
