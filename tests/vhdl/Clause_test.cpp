// Use clauses, aliases, attribute declarations and specifications, groups,
// enumeration encodings and subtype indications.
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Scope_c.h"

namespace {

// Fixture for the tests that follow. Its helpers declare in and look up from whichever scope is
// current, so a test that pushes or pops a scope changes what they act on. Report numbers pile up
// across calls until forget_reports(), so a later expectation repeats the earlier numbers.
class Clause : public ministd::Standard {
 protected:
  // Declares an enumeration whose literals are name_l0, name_l1 and so on. The type name as prefix
  // keeps the literals of two enumerations in one scope apart. The symbol is then fetched by name;
  // passing false means look up without creating.
  vhdl_symbol* enumeration_of(const char* name, int literals) {
    syntax_node* list = nullptr;
    for (int i = 0; i < literals; ++i)
      list = node_list_append(list, build_undefined((std::string(name) + "_l" + std::to_string(i)).c_str()));
    define_type(name, list, TC_ENUMERATED, nullptr);
    return symtab_lookup(scope_current(), name, false);
  }
  // The value of each literal's encoding (plain constants only).
  static std::vector<int32_t> values(const vhdl_symbol* type) {
    std::vector<int32_t> v;
    // A type without an encoding yields an empty vector, since the chain is then null.
    for (enum_encoding* e = enum_encoding_of(type); e; e = e->next) v.push_back(e->value->constant.value);
    return v;
  }
  // Applies an encoding text directly, without an attribute declaration. The name list still
  // belongs to the caller after enum_encoding_define, so it is disposed here.
  void encode(const char* type, const char* text) {
    syntax_node* names = build_undefined(type);
    enum_encoding_define(names, text);
    node_dispose(names);
  }
  // Builds the tree for prefix.all: the prefix on the left, an NK_ALL node on the right.
  syntax_node* selected_all(syntax_node* prefix) {
    syntax_node* n = node_create(NK_SELECTED_NAME, "t.vhd", 5);
    n->op.left = prefix;
    n->op.right = node_create(NK_ALL, "t.vhd", 5);
    return n;
  }
};

TEST_F(Clause, OneHotAndGrayEncodings) {
  // One hot gives literal i the value 1 << i. Four literals therefore need four bits, and the
  // highest bit is number 3.
  vhdl_symbol* hot = enumeration_of("hot", 4);
  encode("hot", "one hot");
  EXPECT_EQ(values(hot), (std::vector<int32_t>{1, 2, 4, 8}));
  enum_encoding* head = enum_encoding_of(hot);
  EXPECT_EQ(head->one_hot, 1);
  EXPECT_EQ(head->type, hot);
  EXPECT_EQ(head->width, 4);
  EXPECT_EQ(head->value->constant.high_bit, 3);
  EXPECT_EQ(head->literal, hot->scalar.literals->symbol);

  vhdl_symbol* gray = enumeration_of("gray_t", 4);
  // Neither the case of the type name nor the case and outer blanks of the text matter. Gray codes
  // follow i ^ (i >> 1): literal 2 gets 2 ^ 1 = 3 and literal 3 gets 3 ^ 1 = 2, which fits in two
  // bits.
  encode("GRAY_T", " Grey ");
  EXPECT_EQ(values(gray), (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(enum_encoding_of(gray)->one_hot, 0);
  EXPECT_EQ(enum_encoding_of(gray)->width, 2);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Clause, BitStringEncodings) {
  vhdl_symbol* two = enumeration_of("two", 2);
  // Three codes for two literals are refused, and nothing is attached, so the next call still
  // counts as the first encoding of this type.
  encode("two", "10 01 11");
  EXPECT_EQ(numbers(), std::vector<int>{605});
  EXPECT_EQ(enum_encoding_of(two), nullptr);
  // A tab separates codes as well as a blank does. Z and - are accepted next to 0 and 1, but such
  // a code is no plain number and becomes a chain of bits.
  encode("two", "0Z1\t1Z-");
  ASSERT_NE(enum_encoding_of(two), nullptr);
  EXPECT_EQ(enum_encoding_of(two)->one_hot, 0);
  // The chain runs from the last character: 1, Z, 0 for the first literal.
  const syntax_node* v = enum_encoding_of(two)->value;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->kind, NK_CONSTANT);
  EXPECT_EQ(v->constant.value, 1);
  ASSERT_NE(v->bits, nullptr);
  EXPECT_EQ(v->bits->kind, NK_TRISTATE);
  EXPECT_EQ(v->bits->bits->constant.value, 0);
  // The second code is 1Z-, so its head node stands for the don't care.
  const syntax_node* second = enum_encoding_of(two)->next->value;
  EXPECT_EQ(second->constant.special, CODE_DONT_CARE);

  vhdl_symbol* hot = enumeration_of("hot2", 2);
  // Each code holds a single 1, and the - does not stop the pair from counting as one hot. Only
  // the first value is compared, because the second code is not a plain number.
  encode("hot2", "01 1-");
  EXPECT_EQ(enum_encoding_of(hot)->one_hot, 1);
  EXPECT_EQ(values(hot)[0], 1);

  // Drops the 605 from above, so the final list holds only what the calls for three report.
  forget_reports();
  vhdl_symbol* three = enumeration_of("three", 3);
  // These three are refused in turn: two codes for three literals, a character that is no bit
  // value, and codes of unequal length.
  encode("three", "01 10");
  encode("three", "0x 1");
  encode("three", "0 11 1");
  EXPECT_EQ(enum_encoding_of(three), nullptr);
  // The refusals left nothing behind, so this encoding is accepted. The one after it is refused
  // and the first stays: the last value is 2, not 3.
  encode("three", "00 01 10");
  encode("three", "00 01 11");  // a second encoding of one type
  EXPECT_EQ(values(three), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(numbers(), (std::vector<int>{604, 600, 601, 605}));
}

TEST_F(Clause, WhereEncodingsMayStand) {
  vhdl_symbol* outer = enumeration_of("outer_e", 2);
  // From the inner scope outer_e is still found by name, but an encoding is accepted only in the
  // scope that declares the type, hence 603.
  scope_push();
  encode("outer_e", "one hot");
  EXPECT_EQ(enum_encoding_of(outer), nullptr);
  // A subtype of outer_e declared in the current scope. It gets a literal list of its own, so that
  // what is refused is its being a subtype and not a lack of literals.
  scalar(scope_current(), "sub_e", TC_ENUMERATED, 0, 1, outer)->scalar.literals = nullptr;
  vhdl_symbol* sub = symtab_lookup(scope_current(), "sub_e", false);
  sub->scalar.literals = type_list_new(outer->scalar.literals->symbol);
  encode("sub_e", "one hot");
  // The pushed scope does not declare integer either, yet the report is 602 and not 603: not being
  // an enumeration is noticed first.
  encode("integer", "one hot");
  EXPECT_EQ(numbers(), (std::vector<int>{603, 606, 602}));
  // The test made this list, so it frees it, and clears the field so that nothing later follows
  // the freed pointer.
  type_list_free(sub->scalar.literals);
  sub->scalar.literals = nullptr;
  scope_pop();
}

TEST_F(Clause, AttributeSpecifications) {
  syntax_node* str_mark = mark(array(std_, "string", natural_, character_, false));
  attribute_declaration("enum_encoding", str_mark);
  attribute_declaration("critical", mark(boolean_));
  attribute_declaration("pin", mark(integer_));
  vhdl_symbol* state_t = enumeration_of("state_t", 3);
  // A specification of enum_encoding does two jobs: it hangs the attribute on the type and runs
  // the text through the encoding. The codes are 1, 2 and 4 with one bit set in each, so the type
  // counts as one hot without the words being used.
  attribute_specification("ENUM_ENCODING", build_undefined("state_t"), build_literal("001 010 100", "", "string"));
  EXPECT_EQ(values(state_t), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(enum_encoding_of(state_t)->one_hot, 1);
  ASSERT_NE(state_t->attributes, nullptr);

  vhdl_symbol* s = object("s", SK_SIGNAL, bit_);
  // One specification covers each name in its list. The undeclared name fresh gets a symbol in the
  // user scope to carry the attribute.
  attribute_specification("pin", node_list_append(build_name(s), build_undefined("fresh")), num(3));
  ASSERT_NE(s->attributes, nullptr);
  EXPECT_EQ(s->attributes->value->constant.value, 3);
  vhdl_symbol* fresh = symtab_lookup(user_, "fresh", false);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->attributes, nullptr);
  // The value then reads back through the attribute name.
  syntax_node* v = build_attribute(build_name(s), "pin", nullptr);
  EXPECT_EQ(v->constant.value, 3);
  node_dispose(v);

  // Four specifications leave three reports, so at least one passes without a message; do not
  // expect one number per call.
  attribute_specification("nope", build_undefined("s"), num(1));
  attribute_specification("critical", build_name(object("v", SK_VARIABLE, bit_)), num(1));
  attribute_specification("critical", build_name(s), num(1));
  attribute_specification("enum_encoding", build_undefined("state_t"), num(1));
  EXPECT_EQ(numbers(), (std::vector<int>{164, 607, 204}));
}

TEST_F(Clause, UseClauses) {
  // Leaves the scope the fixture opened, so that the design units below begin at library level.
  // The current library must be set before the first unit begins, because that is where units are
  // entered.
  scope_pop();
  vhdl_symbol* lib = symtab_lookup(library_, "lib1", true);
  lib->kind = SK_LIBRARY;
  vhdl_state().current_library = lib;
  design_unit_begin("p", SK_PACKAGE, nullptr);
  // Declared between begin and end, so k belongs to package p and is reachable only through a use
  // clause once p is closed.
  vhdl_symbol* k = declare_symbol("k", SK_CONSTANT);
  design_unit_end(save_string("p"), nullptr, nullptr, 0, nullptr, nullptr);

  // work.all in a context clause: every unit of the library in the entity.
  use_clause_item(selected_all(build_name_from_text("work")));
  // No unit is open yet, so the clause is kept here and takes effect when entity e begins.
  ASSERT_NE(vhdl_state().library_visible, nullptr);
  design_unit_begin("e", SK_ENTITY, nullptr);
  EXPECT_EQ(scope_lookup("p")->kind, SK_PACKAGE);
  // p.all inside the entity, and p.k alone.
  use_clause_item(selected_all(build_name_from_text("p")));
  EXPECT_EQ(scope_lookup("k"), k);
  EXPECT_EQ(symtab_lookup(lib->library.units, "p", false)->package.used, 1);
  design_unit_end(save_string("e"), nullptr, nullptr, 0, nullptr, nullptr);

  // An unknown prefix gives 203; a known one that has no contents to import, such as a signal,
  // gives 126.
  use_clause_item(selected_all(build_name_from_text("k_nowhere")));
  use_clause_item(selected_all(build_name(object("sig", SK_SIGNAL, bit_))));
  EXPECT_EQ(numbers(), (std::vector<int>{203, 126}));
  EXPECT_TRUE(printed("Signal 'sig' may not be a prefix for .ALL."));
}

TEST_F(Clause, LocalDeclarationsHideImports) {
  // Builds a package by hand, a registered table hung on a symbol, so the test needs no design
  // units. Locals named x and f are declared before the use clause brings in the same names.
  scope_table* package = symtab_new_registered();
  vhdl_symbol* x = symtab_lookup(package, "x", true);
  x->kind = SK_CONSTANT;
  vhdl_symbol* f = symtab_lookup(package, "f", true);
  f->kind = SK_SUBPROGRAM;
  vhdl_symbol* p = symtab_lookup(user_, "pk", true);
  p->kind = SK_PACKAGE;
  p->package.scope = package;
  vhdl_symbol* local_x = declare_symbol("x", SK_SIGNAL);
  vhdl_symbol* local_f = declare_symbol("f", SK_SUBPROGRAM);
  use_clause_item(selected_all(build_name(p)));
  EXPECT_EQ(scope_lookup("x"), local_x);
  // Returns a list that the caller must free.
  type_list* fs = scope_lookup_imported("f", SK_SUBPROGRAM);
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->symbol, f);  // subprograms overload instead of hiding
  type_list_free(fs);
  type_list* xs = scope_lookup_imported("x", SK_CONSTANT);
  EXPECT_EQ(xs, nullptr);
  EXPECT_NE(local_f, nullptr);
}

TEST_F(Clause, AliasesAndGroups) {
  vhdl_symbol* s = object("s", SK_SIGNAL, bit_);
  // Without a subtype mark the alias takes the type of the object it denotes.
  EXPECT_EQ(alias_declaration("a", nullptr, build_name(s)), nullptr);
  vhdl_symbol* a = symtab_lookup(user_, "a", false);
  EXPECT_EQ(a->kind, NK_ALIAS);
  EXPECT_EQ(a->alias.denoted, s);
  EXPECT_EQ(a->alias.w7.symbol, bit_);
  alias_declaration("b", mark(bit_), build_name(s));
  vhdl_symbol* b = symtab_lookup(user_, "b", false);
  // With a mark, the denoted name is wrapped in a conversion to that type.
  EXPECT_EQ(b->alias.expression->kind, NK_CONVERSION);
  alias_declaration("c", mark(bit_), build_name(symtab_lookup(std_, "true", false)));
  // The return value does not tell refusal from success, since alias a also returned nullptr. The
  // missing symbol d is what shows the refusal.
  EXPECT_EQ(alias_declaration("d", nullptr, build_operator_symbol("and")), nullptr);
  EXPECT_EQ(symtab_lookup(user_, "d", false), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{437});

  forget_reports();
  group_template_entry* pair = group_template_entry_new(SK_SIGNAL, 0);
  pair->next = group_template_entry_new(SK_SIGNAL, 0);
  group_template_declaration("pair", pair);
  // The second argument marks an entry that takes any number of members, where an entry with 0
  // takes exactly one.
  group_template_entry* boxed = group_template_entry_new(SK_SIGNAL, 1);
  group_template_declaration("many", boxed);
  object("t", SK_SIGNAL, bit_);
  // Makes n names that alternate between s and t, so five names are s, t, s, t, s. Repeated
  // members are allowed and counted separately.
  auto names = [&](int n) {
    syntax_node* list = nullptr;
    for (int i = 0; i < n; ++i) list = node_list_append(list, build_name_from_text(i % 2 ? "t" : "s"));
    return list;
  };
  // The template pair wants exactly two members: three give 294 and one gives 293. For g5 the name
  // s is no template, hence 163.
  group_declaration("g1", build_name_from_text("pair"), names(2));
  group_declaration("g2", build_name_from_text("pair"), names(3));
  group_declaration("g3", build_name_from_text("pair"), names(1));
  group_declaration("g4", build_name_from_text("many"), names(5));
  group_declaration("g5", build_name_from_text("s"), names(1));
  EXPECT_EQ(numbers(), (std::vector<int>{294, 293, 163}));
  int members = 0;
  for (type_list* m = symtab_lookup(user_, "g4", false)->group.constituents; m; m = m->next) ++members;
  EXPECT_EQ(members, 5);
  // An entry for any number of members must come last, as one after it could never be matched up;
  // this order gives 198.
  group_template_entry* bad = group_template_entry_new(SK_SIGNAL, 1);
  bad->next = group_template_entry_new(SK_SIGNAL, 0);
  group_template_declaration("bad", bad);
  EXPECT_EQ(numbers(), (std::vector<int>{294, 293, 163, 198}));
}

TEST_F(Clause, SubtypeIndications) {
  // The bound 3 * 5 is folded to 15. With both bounds known, the anonymous subtype stores plain
  // numbers and range_expr stays null.
  syntax_node* ind = subtype_indication(nullptr, mark(integer_), build_range(num(0), KW_TO, build_operator(num(3), TK_STAR, num(5))));
  ASSERT_NE(ind, nullptr);
  ASSERT_EQ(ind->kind, NK_DECLARATION);
  vhdl_symbol* sub = ind->declaration.symbol;
  EXPECT_EQ(std::string(sub->name).rfind(">>integer$", 0), 0u);
  EXPECT_EQ(sub->scalar.right, 15);
  EXPECT_EQ(sub->scalar.base, integer_);
  EXPECT_EQ(sub->scalar.range_expr, nullptr);

  // Gives the anonymous subtype a name of its own. The indication is handed over here, and only
  // the returned node is disposed afterwards.
  syntax_node* rest = subtype_declaration("nibble", ind);
  EXPECT_EQ(rest->kind, NK_DECLARATION);  // the indication's own declaration stays
  node_dispose(rest);
  vhdl_symbol* nibble = symtab_lookup(user_, "nibble", false);
  EXPECT_EQ(nibble->scalar.right, 15);
  EXPECT_EQ(nibble->scalar.base, integer_);

  syntax_node* vec = subtype_indication(nullptr, mark(bit_vector_), build_range(num(7), KW_DOWNTO, num(0)));
  ASSERT_NE(vec, nullptr);
  vhdl_symbol* byte = vec->declaration.symbol;
  EXPECT_EQ(byte->array.element, bit_);
  EXPECT_EQ(type_direction(byte), KW_DOWNTO);
  EXPECT_EQ(byte->array.index->scalar.left, 7);
  // Disposing the node leaves the symbol alive; byte is used again below.
  node_dispose(vec);
  EXPECT_TRUE(numbers().empty());

  // Refused in turn: constraining an array that already has its bounds, a plain number where a
  // range belongs, and an index constraint on a type that is no array.
  EXPECT_EQ(subtype_indication(nullptr, mark(byte), build_range(num(0), KW_TO, num(1))), nullptr);
  EXPECT_EQ(subtype_indication(nullptr, mark(integer_), num(3)), nullptr);
  EXPECT_EQ(index_constraint(build_range(num(0), KW_TO, num(1)), integer_), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{169, 120, 168}));
  // Without a constraint the type mark comes back as it is and no anonymous subtype is declared.
  syntax_node* plain = subtype_indication(nullptr, mark(integer_), nullptr);
  EXPECT_EQ(plain->kind, SK_TYPE);
  node_dispose(plain);
}

TEST_F(Clause, IndexConstraintsOfEveryDimension) {
  // m2 is array (natural range <>, natural range <>) of bit; e2 has an
  // enumeration type as its first index.
  vhdl_symbol* m2 = array(user_, "m2", natural_, make_array_type(natural_, bit_, nullptr), false);
  vhdl_symbol* e2 = array(user_, "e2", boolean_, make_array_type(natural_, bit_, nullptr), false);
  // The direction follows from the bounds: {7, 0} becomes 7 downto 0, and {0, 3} becomes 0 to 3.
  auto ranges = [&](std::initializer_list<std::pair<int, int>> bounds) {
    syntax_node* list = nullptr;
    for (auto [l, r] : bounds) list = node_list_append(list, build_range(num(l), l > r ? KW_DOWNTO : KW_TO, num(r)));
    return list;
  };
  syntax_node* ok = subtype_indication(nullptr, mark(m2), ranges({{0, 3}, {7, 0}}));
  ASSERT_NE(ok, nullptr);
  vhdl_symbol* outer = ok->declaration.symbol;
  node_dispose(ok);
  EXPECT_EQ(outer->array.base, m2);
  EXPECT_EQ(type_right(outer->array.index), 3);
  // The constrained copy is nested like m2, and each level has the matching level of m2 as its
  // base.
  vhdl_symbol* inner = outer->array.element;
  ASSERT_TRUE(type_is_array(inner));
  EXPECT_EQ(inner->array.base, m2->array.element);
  EXPECT_EQ(type_direction(inner->array.index), KW_DOWNTO);
  EXPECT_EQ(type_left(inner->array.index), 7);
  EXPECT_EQ(inner->array.element, bit_);
  EXPECT_TRUE(numbers().empty());

  // 'range of a dimension of a constrained object stands for that index.
  vhdl_symbol* v = object("v", SK_SIGNAL, outer);
  syntax_node* by_attribute = subtype_indication(
      nullptr, mark(m2), node_list_append(attribute(name(v), "range"), attribute(name(v), "reverse_range", num(2))));
  ASSERT_NE(by_attribute, nullptr) << testing::PrintToString(numbers());
  // A range given by an attribute is kept as an expression, unlike the folded bounds of a written
  // range.
  EXPECT_NE(by_attribute->declaration.symbol->array.element->array.index->scalar.range_expr, nullptr);
  node_dispose(by_attribute);
  EXPECT_TRUE(numbers().empty());

  // One refused constraint and the single report it must give.
  struct refused {
    vhdl_symbol* type;
    syntax_node* constraint;
    int message;
  };
  // In order: too few ranges, too many, a boolean index given integers, dimension 3 of a
  // two-dimensional object, two ranges for one dimension, and numbers that are no ranges.
  refused rows[] = {
      {m2, ranges({{0, 3}}), 195},
      {m2, ranges({{0, 3}, {0, 1}, {0, 1}}), 165},
      {e2, ranges({{0, 1}, {0, 1}}), 166},
      {m2, node_list_append(build_range(num(0), KW_TO, num(3)), attribute(name(v), "range", num(3))), 232},
      {bit_vector_, ranges({{0, 3}, {0, 3}}), 165},
      {m2, node_list_append(num(1), num(2)), 120},
  };
  for (refused& r : rows) {
    // Also drops anything reported while the rows were built, so each expected number must come
    // from subtype_indication itself.
    forget_reports();
    EXPECT_EQ(subtype_indication(nullptr, mark(r.type), r.constraint), nullptr);
    EXPECT_EQ(numbers(), std::vector<int>{r.message});
  }
}

}  // namespace

namespace {

// What the stub loader was given in one call, with the state it saw at that moment.
struct load_call {
  vhdl_symbol* library;
  std::string name;
  int32_t mode;
  int32_t counter;  // the anonymous counter during the load
};
// Global because the loader captures nothing; it outlives each test, so SetUp empties it.
std::vector<load_call> g_loads;

// Replaces the library loader with a recorder, so a test can check which libraries would be loaded
// without reading any. It starts at library level with work_lib as the current library.
class LibraryClause : public Clause {
 protected:
  void SetUp() override {
    Clause::SetUp();
    g_loads.clear();
    set_library_loader([](vhdl_symbol* library, const char* name, int32_t mode) {
      g_loads.push_back({library, name, mode, vhdl_state().anonymous_types});
      vhdl_state().current_library = nullptr;  // what a load may leave behind
    });
    scope_pop();
    work_ = symtab_lookup(library_, "work_lib", true);
    work_->kind = SK_LIBRARY;
    vhdl_state().current_library = work_;
    // Any value but zero would do: the loader must see 0 and the clause must put 9 back.
    vhdl_state().anonymous_types = 9;
  }
  void TearDown() override {
    // Removed before the base teardown so that no later test reaches this recorder.
    set_library_loader(nullptr);
    Clause::TearDown();
  }
  vhdl_symbol* work_ = nullptr;
};

TEST_F(LibraryClause, LibrariesLoadUnderTheirLowerCaseNames) {
  // Both spellings name one library, so only the first causes a load.
  library_clause(node_list_append(build_undefined("IEEE"), build_undefined("Ieee")));
  ASSERT_EQ(g_loads.size(), 1u);  // the second names a library already
  EXPECT_EQ(g_loads[0].name, "ieee");
  EXPECT_EQ(g_loads[0].mode, 1);
  EXPECT_EQ(g_loads[0].counter, 0);
  EXPECT_EQ(vhdl_state().anonymous_types, 9);
  // The loader cleared this, so the clause itself must have restored it.
  EXPECT_EQ(vhdl_state().current_library, work_);
  vhdl_symbol* ieee = symtab_lookup(library_, "ieee", false);
  ASSERT_NE(ieee, nullptr);
  EXPECT_EQ(ieee->kind, SK_LIBRARY);
  EXPECT_STREQ(ieee->library.used->name, "std");
  // Each name in the clause is recorded, newest first and spelled as written, even though only one
  // load took place.
  ASSERT_NE(work_->library.used, nullptr);
  EXPECT_STREQ(work_->library.used->name, "Ieee");
  EXPECT_STREQ(work_->library.used->next->name, "IEEE");
  EXPECT_TRUE(numbers().empty());
}

TEST_F(LibraryClause, OnlyBasicIdentifiersNameLibraries) {
  // A basic identifier starts with a letter and goes on with letters, digits and underscores; the
  // empty string is none.
  struct {
    const char* name;
    bool basic;
  } rows[] = {{"ieee", true}, {"my_lib2", true}, {"\\../etc\\", false}, {"\\a/b\\", false}, {"2lib", false},
              {"a.b", false}, {"", false}};
  for (auto r : rows) EXPECT_EQ(is_basic_identifier(r.name), r.basic) << r.name;
  // The bad name is reported, never reaches the loader and leaves no symbol, while the rest of the
  // list is still handled.
  library_clause(node_list_append(build_undefined("\\../../etc\\"), build_undefined("good")));
  ASSERT_EQ(g_loads.size(), 1u);
  EXPECT_EQ(g_loads[0].name, "good");
  EXPECT_EQ(numbers(), std::vector<int>{26});
  EXPECT_TRUE(printed("An identifier may not contain a '\\'."));
  EXPECT_EQ(symtab_lookup(library_, "\\../../etc\\", false), nullptr);

  // A huge name is read once: the report names its first bad character.
  forget_reports();
  std::string huge = std::string(200000, 'a') + "/x";
  library_clause(build_undefined(huge.c_str()));
  EXPECT_EQ(numbers(), std::vector<int>{26});
  EXPECT_TRUE(printed("An identifier may not contain a '/'."));

  forget_reports();
  // A name already visible as something other than a library is refused with 115.
  declare_symbol("taken", SK_SIGNAL);
  library_clause(build_undefined("taken"));
  EXPECT_EQ(numbers(), std::vector<int>{115});
}

}  // namespace
