// Name keys and comparison, symbol tables, the scope stack, signatures and
// the anonymous types.
#include <string>

#include "FrontTestSupport.h"
#include "frame/MemManage.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

using fronttest::FrontState;

// Each row is checked along two paths, key building and direct comparison, so a folding rule
// changed in only one of them fails here.
struct name_case {
  const char* a;
  const char* b;
  bool equal;  // vhdl_name_compare(a, b) == 0 and equal keys
};

// The accented rows are picked around the offset of 0x20 between a Latin-1 capital and its small
// letter. 0xC0 + 0x20 = 0xE0 folds, but 0xD7 + 0x20 = 0xF7 and 0xDF + 0x20 = 0xFF must not, so a
// plain range test that adds 0x20 is not enough.
const name_case kNameCases[] = {
    {"clk", "CLK", true},
    {"Data_In", "dATA_iN", true},
    {"\xC0\xDE", "\xE0\xFE", true},    // Latin-1 capitals fold to their small letters
    {"\xD7", "\xF7", false},           // multiplication and division signs do not fold
    {"\xDF", "\xFF", false},           // sharp s and y with diaeresis have no capitals here
    {"\xDF", "\xDF", true},
    {"a1_b", "A1_B", true},
    {"\\Abc\\", "\\abc\\", false},     // extended identifiers keep their case
    {"\\Abc\\", "\\Abc\\", true},
    {"x\\Ab\\y", "X\\Ab\\Y", true},    // folding resumes after the closing backslash
    {"x\\Ab\\y", "X\\aB\\Y", false},
    {"'A'", "'a'", false},             // character literals are exact
    {"'a'", "'a'", true},
    {"ab", "abc", false},
    {"", "", true},
};

TEST(NameCompare, FoldingRules) {
  for (const name_case& c : kNameCases) {
    // vhdl_name_key hands out an allocated string that the caller owns, hence the two mem_release
    // calls at the end of the loop body.
    char* ka = vhdl_name_key(c.a);
    char* kb = vhdl_name_key(c.b);
    // Wrapping one key in std::string compares the characters; comparing ka and kb directly would
    // only compare two addresses.
    EXPECT_EQ(std::string(ka) == kb, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(vhdl_name_compare(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    mem_release(ka);
    mem_release(kb);
  }
  // All three states in one name: CLK folds, the part between backslashes keeps its capital A, and
  // folding is on again afterwards, so 0xC9 becomes 0xE9.
  char* key = vhdl_name_key("CLK\\Ab\\\xC9");
  EXPECT_STREQ(key, "clk\\Ab\\\xE9");
  mem_release(key);
}

TEST(NameCompare, TheFirstNameDecides) {
  // A tick in front makes the whole comparison exact, whatever the second.
  EXPECT_NE(vhdl_name_compare("'x", "'X"), 0);
  // Backslashes of the first name toggle folding, so a first name without
  // them folds throughout.
  EXPECT_EQ(vhdl_name_compare("ab", "AB"), 0);
  // nocase_compare folds throughout: quotes and backslashes are ordinary characters to it, so
  // pairs that vhdl_name_compare keeps apart are equal here.
  EXPECT_EQ(nocase_compare("'A'", "'a'"), 0);
  EXPECT_EQ(nocase_compare("\\Abc\\", "\\aBC\\"), 0);
  EXPECT_NE(nocase_compare("abc", "abd"), 0);
  // The sign comes from the folded characters. By raw bytes 'a' (0x61) sorts after 'A' (0x41) and
  // the result would be positive; folded, the first difference is c against d, which is negative.
  EXPECT_LT(vhdl_name_compare("abc", "ABD"), 0);
  EXPECT_GT(vhdl_name_compare("abd", "ABC"), 0);
}

class Symbols : public FrontState {};

TEST_F(Symbols, LookupKeepsTheFirstSpelling) {
  // The test does not free this table: registered tables are released together by
  // symtab_free_registry.
  scope_table* t = symtab_new_registered();
  // The last argument decides what a miss does: true enters a new symbol of kind SK_NEW, false
  // returns null and leaves the table alone.
  vhdl_symbol* clk = symtab_lookup(t, "CLK", true);
  EXPECT_EQ(clk->kind, SK_NEW);
  EXPECT_EQ(symtab_lookup(t, "Clk", true), clk);
  EXPECT_STREQ(clk->name, "CLK");
  EXPECT_EQ(symtab_lookup(t, "\\CLK\\", false), nullptr);
  EXPECT_NE(symtab_lookup(t, "'A'", true), symtab_lookup(t, "'a'", true));
  EXPECT_EQ(symtab_lookup(t, "absent", false), nullptr);
  // Three entries: CLK, 'A' and 'a'. The second spelling Clk found the first entry, and the two
  // failed lookups with false added nothing.
  EXPECT_EQ(hash_table_count(t->symbols), 3);
}

TEST_F(Symbols, TableErrors) {
  symtab_free(nullptr);
  EXPECT_NE(run_end_text([] { symtab_lookup(nullptr, "x", true); }).find("Internal error: Panic , no symbol table...."),
            std::string::npos);
  scope_table* t = symtab_new();
  // symtab_free recognises a table by its tag. The refused call must leave the table untouched,
  // because the tag is then put back and the same table is freed normally.
  t->tag = 1;
  EXPECT_NE(run_end_text([t] { symtab_free(t); }).find("Internal error: symbol table discard"), std::string::npos);
  t->tag = SCOPE_TABLE_TAG;
  symtab_free(t);
}

TEST_F(Symbols, DisposalFreesWhatEachKindOwns) {
  scope_table* t = symtab_new_registered();
  // Taken as a baseline so that the test counts only the nodes it makes itself.
  int live = vhdl_state().live_nodes;
  vhdl_symbol* sig = symtab_lookup(t, "s", true);
  // The kind has to match the members filled in below, since disposal goes by it to find what the
  // symbol owns.
  sig->kind = SK_SIGNAL;
  sig->object.init = int_constant(3, nullptr);
  sig->object.bit_states = mem_alloc_array(4, sizeof(bit_state));
  attr_cell* cell = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
  cell->value = int_constant(1, nullptr);
  sig->attributes = cell;
  vhdl_symbol* comp = symtab_lookup(t, "c", true);
  comp->kind = SK_COMPONENT;
  comp->component.generics = int_constant(1, nullptr);
  comp->component.ports = node_list_append(int_constant(1, nullptr), int_constant(2, nullptr));
  comp->component.scope = symtab_new_registered();  // shared: freed by the registry
  vhdl_symbol* type = symtab_lookup(t, "e", true);
  type->kind = SK_TYPE;
  type->scalar.type_class = TC_ENUMERATED;
  type->scalar.range_expr = int_constant(0, nullptr);
  // The literal list points at sig, which is also an entry of t. Disposal may release the list but
  // not the symbol through it, or sig would be freed twice.
  type->scalar.literals = type_list_new(sig);
  vhdl_symbol* lib = symtab_lookup(t, "l", true);
  lib->kind = SK_LIBRARY;
  lib->library.source = save_string("l.vhd");
  lib->library.used = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
  lib->library.used->name = save_string("std");
  vhdl_symbol* internal = symtab_lookup(t, "!Signal", true);
  internal->kind = SK_SIGNAL;  // a name-table row: its words are not objects
  // The six nodes are the signal's init, the attribute value, the component's generics, its two
  // ports and the type's range expression. Symbols, list cells and strings do not count as nodes.
  EXPECT_EQ(vhdl_state().live_nodes, live + 6);
  symtab_free_registry();
  EXPECT_EQ(vhdl_state().live_nodes, live);  // leaks show in the sanitizer build
}

// The chosen word maps of the kinds whose maps differ between their users:
// each typed field lies on its word and the schema gives that word's role.
TEST_F(Symbols, TypedRecordsLieOnTheirSchemaWords) {
  // One symbol serves for all rows because the typed records overlap: component.generics and
  // subprogram.body, for example, both lie on word 5. The rows only compare addresses and never
  // read through them.
  vhdl_symbol s{};
  struct field {
    vhdl_kind kind;
    void* address;
    int word;
    word_role role;
  } fields[] = {
      {SK_COMPONENT, &s.component.generics, 5, word_role::child},
      {SK_COMPONENT, &s.component.ports, 6, word_role::child},
      {SK_COMPONENT, &s.component.library, 7, word_role::symbol},
      {SK_COMPONENT, &s.component.scope, 8, word_role::table},
      {SK_COMPONENT, &s.component.entity, 9, word_role::symbol},
      {SK_SUBPROGRAM, &s.subprogram.body, 5, word_role::child},
      {SK_SUBPROGRAM, &s.subprogram.scope, 6, word_role::table},
      {SK_SUBPROGRAM, &s.subprogram.parameters, 7, word_role::child},
      {SK_SUBPROGRAM, &s.subprogram.result_decl, 8, word_role::child},
      {SK_SUBPROGRAM, &s.subprogram.result_type, 9, word_role::symbol},
      {SK_SUBPROGRAM, &s.subprogram.flags, 10, word_role::halves},
      {SK_SUBPROGRAM, &s.subprogram.codes, 11, word_role::halves},
      {SK_ENTITY, &s.entity.architectures, 5, word_role::child},
      {SK_ENTITY, &s.entity.generics, 6, word_role::child},
      {SK_ENTITY, &s.entity.ports, 7, word_role::child},
      {SK_ENTITY, &s.entity.unit, 8, word_role::child},
      {SK_ENTITY, &s.entity.scope, 9, word_role::table},
      {SK_ENTITY, &s.entity.existing, 10, word_role::value},
      {SK_SIGNAL, &s.object.init, 10, word_role::child},
      {SK_SIGNAL, &s.object.type, 12, word_role::symbol},
      {SK_SIGNAL, &s.object.bit_states, 13, word_role::block},
      {SK_LIBRARY, &s.library.used, 6, word_role::names},
      {SK_LIBRARY, &s.library.source, 7, word_role::text},
  };
  for (const field& f : fields) {
    // The kind must be set before the layout is asked for, as symbol_layout_of chooses the schema
    // from the symbol's current contents.
    s.kind = f.kind;
    EXPECT_EQ(f.address, symbol_word_address(&s, f.word)) << f.kind << " word " << f.word;
    // The schema array starts at word 5, so object.type on word 12 is described by words[7].
    EXPECT_EQ(symbol_layout_of(&s)->words[f.word - 5], f.role) << f.kind << " word " << f.word;
  }
  // For SK_TYPE the kind alone does not settle the layout; the type class chooses among several,
  // and word 11 changes its role with it.
  s.kind = SK_TYPE;
  s.scalar.type_class = TC_ENUMERATED;
  EXPECT_EQ(symbol_layout_of(&s)->words[11 - 5], word_role::list);  // an enumeration owns its literals
  s.scalar.type_class = TC_INTEGER;
  EXPECT_EQ(symbol_layout_of(&s)->words[11 - 5], word_role::none);
  s.scalar.type_class = TC_RECORD;
  EXPECT_EQ(&s.record.elements, symbol_word_address(&s, 8));
  EXPECT_EQ(symbol_layout_of(&s)->words[8 - 5], word_role::table);
}

TEST_F(Symbols, ForeachCanRemoveEntries) {
  scope_table* t = symtab_new_registered();
  for (const char* n : {"a", "b", "c"}) symtab_lookup(t, n, true)->kind = SK_SIGNAL;
  symtab_foreach(
      t,
      [](const char* key, vhdl_symbol* symbol, void*) {
        // A result of 0 keeps the entry and 2 takes it out of the table.
        if (std::string(key) != "b") return 0;
        // The callback frees the symbol itself before asking for removal, so the walk must not
        // touch the symbol after a result of 2. The name goes first because its pointer is stored
        // in the symbol.
        mem_release(symbol->name);
        mem_release(symbol);
        return 2;
      },
      nullptr);
  EXPECT_EQ(hash_table_count(t->symbols), 2);
  EXPECT_EQ(symtab_lookup(t, "B", false), nullptr);
}

TEST_F(Symbols, ScopeStackDepthIsChecked) {
  scope_stack_clear();
  // The bottom slot is filled by hand, since scope_push only supplies tables for the levels above
  // it.
  vhdl_state().scope_slots[0] = symtab_new_registered();
  // Starting from level 0, this makes SCOPE_STACK_LEVELS - 1 pushes and ends on the last valid
  // level.
  for (int level = 1; level < SCOPE_STACK_LEVELS; ++level) scope_push();
  EXPECT_EQ(vhdl_state().scope_level, SCOPE_STACK_LEVELS - 1);
  EXPECT_NE(run_end_text([] { scope_push(); }).find("Internal error: Scope stack overflow"), std::string::npos);
  // The refused push must not have moved the level, otherwise the pops that follow would start
  // outside the stack.
  EXPECT_EQ(vhdl_state().scope_level, SCOPE_STACK_LEVELS - 1);
  while (vhdl_state().scope_level > 0) scope_pop();
  // Level 0 is the floor: popping there is an error and does not remove the bottom table.
  EXPECT_NE(run_end_text([] { scope_pop(); }).find("Internal error: Scope stack underflow"), std::string::npos);
}

TEST_F(Symbols, DeclareLooksInTheEntityFirstDuringAnArchitecture) {
  scope_stack_clear();
  vhdl_state().scope_slots[0] = symtab_new_registered();
  scope_push();  // the library level
  scope_table* entity = scope_push();
  vhdl_symbol* port = symtab_lookup(entity, "a", true);
  // Popping takes the entity's table off the stack without destroying it; it is still used below,
  // through the visible list and directly.
  scope_pop();
  scope_table* arch = scope_push();
  scope_add_visible_last(entity);
  EXPECT_NE(scope_declare("a"), port);  // flag clear: a new symbol of the architecture
  vhdl_state().architecture_flag = 1;
  // The architecture now has its own "a" from the call above, yet the entity's port is returned,
  // so with the flag set the entity's table comes before the current one.
  EXPECT_EQ(scope_declare("A"), port);
  // A name the entity lacks is entered in the architecture's table, and the entity's stays as it
  // was.
  vhdl_symbol* fresh = scope_declare("b");
  EXPECT_EQ(symtab_lookup(arch, "b", false), fresh);
  EXPECT_EQ(symtab_lookup(entity, "b", false), nullptr);
}

TEST_F(Symbols, VisibleListsOfTheLibraryLevelAndOfTables) {
  scope_stack_clear();
  vhdl_state().scope_slots[0] = symtab_new_registered();
  // Level 1 is special: tables made visible here go to the global library_visible list, and the
  // level's own visible list stays null.
  scope_table* libs = scope_push();
  scope_table* a = symtab_new_registered();
  scope_table* b = symtab_new_registered();
  scope_add_visible_last(a);
  scope_add_visible_first(b);
  // A fatal assertion, because the next lines dereference the list head.
  ASSERT_NE(vhdl_state().library_visible, nullptr);
  EXPECT_EQ(vhdl_state().library_visible->table, b);
  EXPECT_EQ(vhdl_state().library_visible->next->table, a);
  EXPECT_EQ(libs->visible, nullptr);
  // From level 2 on, the same call fills the list of the current table instead.
  scope_table* unit = scope_push();
  scope_add_visible_last(a);
  EXPECT_EQ(unit->visible->table, a);
}

TEST_F(Symbols, SignaturesAreInternedWithoutRegardToCase) {
  int32_t first = signature_id("f a in integer ");
  EXPECT_EQ(signature_id("F A IN INTEGER "), first);
  // These texts are meant to be new to the signature table, so they get neighbouring numbers. For
  // the first one only the order is checked, not the distance.
  int32_t second = signature_id("g b in bit unique to this test ");
  int32_t third = signature_id("h c in bit unique to this test ");
  EXPECT_GT(second, first);
  EXPECT_EQ(third, second + 1);  // numbers follow the order of first appearance
  EXPECT_EQ(signature_id("f a in integer "), first);
}

TEST_F(Symbols, AnonymousTypesAndTheirNames) {
  scope_stack_clear();
  vhdl_state().scope_slots[0] = symtab_new_registered();
  scope_push();
  vhdl_symbol* lib = symtab_lookup(symtab_new_registered(), "work", true);
  // The name of the current library becomes the prefix of the anonymous type names, here ">work>".
  vhdl_state().current_library = lib;
  vhdl_symbol* integer = symtab_lookup(scope_current(), "integer", true);
  integer->kind = SK_TYPE;
  integer->scalar.type_class = TC_INTEGER;
  vhdl_state().universal_integer = integer;
  vhdl_symbol* bits = symtab_lookup(scope_current(), "bit_vector", true);
  bits->kind = SK_TYPE;
  bits->array.type_class = TC_ARRAY;
  // The bounds stand on either side of the base type: this is integer range 0 to 7.
  vhdl_symbol* sub = make_range_subtype(nullptr, KW_TO, 0, integer, 7);
  vhdl_symbol* a1 = make_array_type(sub, integer, bits);
  vhdl_symbol* a2 = make_array_type(sub, integer, nullptr);
  // Read after all three types are made, so the names are checked relative to the counter whatever
  // its start. If it ends at 3, they are ">work>integer$$1", ">work>bit_vector$2" and ">work>$3";
  // a range subtype has two dollar signs, an array one.
  int n = vhdl_state().anonymous_types;
  EXPECT_EQ(std::string(sub->name), ">work>integer$$" + std::to_string(n - 2));
  EXPECT_EQ(std::string(a1->name), ">work>bit_vector$" + std::to_string(n - 1));
  EXPECT_EQ(std::string(a2->name), ">work>$" + std::to_string(n));
  EXPECT_TRUE(type_is_integer(sub) && type_is_scalar(sub) && type_is_discrete(sub));
  // An array has no direction of its own; it is ascending because its index subtype runs KW_TO.
  EXPECT_TRUE(type_is_array(a1) && type_is_composite(a1) && type_is_ascending_array(a1));
  EXPECT_FALSE(type_is_descending_array(a1));
  // An array made without a base type is its own base.
  EXPECT_EQ(type_base(a2), a2);
  EXPECT_EQ(type_low(sub), 0);
  EXPECT_EQ(type_high(sub), 7);
  // The predicates accept null and answer false, so callers may pass a type that could not be
  // determined.
  EXPECT_FALSE(type_is_scalar(nullptr) || type_is_array(nullptr) || type_is_record(nullptr));
}

TEST_F(Symbols, ConstrainedArrayChecksTheRangeOfAStaticIndex) {
  scope_stack_clear();
  vhdl_state().scope_slots[0] = symtab_new_registered();
  scope_push();
  vhdl_symbol* integer = symtab_lookup(scope_current(), "integer", true);
  integer->kind = SK_TYPE;
  integer->scalar.type_class = TC_INTEGER;
  vhdl_state().universal_integer = integer;
  vhdl_symbol* index = make_range_subtype(nullptr, KW_TO, 0, integer, 7);
  // The base array is indexed 0 to 7, and the rows below are measured against that range.
  vhdl_symbol* base = make_array_type(index, integer, nullptr);
  source_position where{"t.vhd", 12};
  // Both bounds must lie within 0 to 7, whichever direction is used: 8 is too high as the right
  // bound of KW_TO and as the left bound of KW_DOWNTO, and -1 is too low in both.
  struct range_case {
    int left, direction, right;
    bool warns;
  } cases[] = {
      {0, KW_TO, 7, false}, {2, KW_TO, 5, false}, {0, KW_TO, 8, true},     {-1, KW_TO, 3, true},
      {7, KW_DOWNTO, 0, false}, {8, KW_DOWNTO, 0, true}, {3, KW_DOWNTO, -1, true},
  };
  for (const range_case& c : cases) {
    reset_reports();
    // Without clearing, the message from the row -1 to 3 would still be there when 7 downto 0
    // expects none.
    sink_.text.clear();
    vhdl_symbol* a = make_constrained_array(c.left, c.direction, c.right, &where, base, integer, nullptr);
    EXPECT_EQ(sink_.text.find("t.vhd line 12 # 128: Range is not within the range of the base type.") !=
                  std::string::npos,
              c.warns)
        << c.left << " " << c.right << sink_.text;
    // The warning does not stop the construction: a row out of range still gives a complete array
    // with its base and direction.
    EXPECT_EQ(type_base(a), base);
    EXPECT_EQ(type_direction(a), c.direction);
    // The new index subtype is based on integer itself, not on the 0 to 7 subtype of the base
    // array.
    EXPECT_EQ(type_base(type_index(a)), integer);
  }
}

}  // namespace
