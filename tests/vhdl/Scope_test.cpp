// Name lookup through the scope stack and the design units: work.p in the
// current library, architectures replacing one another in the entity's
// chain, deferred constants, use clauses before a unit, name-kind lists,
// type marks and ranges, selected names and the completeness checks.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Scope_c.h"

namespace {

// Drives the scope stack and the design-unit calls directly and checks which symbol each lookup
// finds. Each test starts at the library level, scope level 1, with lib1 as the current library. A
// unit is opened by design_unit_begin or package_body_begin and closed by design_unit_end, which
// must bring the level back to 1; where opening fails, the test pops the scope itself. Names are
// built as trees, resolved through the node that comes back, and then disposed. Diagnostics are
// compared as lists of report numbers, so an unexpected extra report fails a test too.
class Scope : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    lib_ = symtab_lookup(library_, "lib1", true);
    lib_->kind = SK_LIBRARY;
    vhdl_state().current_library = lib_;
    scope_pop();  // design units start at the library level
  }
  static char* owned(const char* s) { return save_string(s); }
  // The suffix stays an unresolved name, so selected_name_resolve has to look it up inside the
  // prefix. A resolved node can be the prefix of a further call, which is how work.p.k is built in
  // two steps.
  syntax_node* selected(syntax_node* prefix, const char* suffix) {
    syntax_node* n = node_create(NK_SELECTED_NAME, "t.vhd", 5);
    n->op.left = prefix;
    n->op.right = build_undefined(suffix);
    return n;
  }
  // Keeps the chain's own order, so comparing the vector checks the position of each architecture
  // as well as its presence.
  std::vector<vhdl_symbol*> chain_architectures(vhdl_symbol* entity) {
    std::vector<vhdl_symbol*> v;
    for (syntax_node* a = entity->entity.architectures; a; a = a->next) v.push_back(a->aspect.architecture);
    return v;
  }
  vhdl_symbol* lib_ = nullptr;
};

TEST_F(Scope, WorkNamesTheCurrentLibrary) {
  design_unit_begin("p", SK_PACKAGE, nullptr);
  design_unit_end(owned("p"), nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(vhdl_state().scope_level, 1);
  // The library is called lib1, so WORK can only be found through current_library. The lower-case
  // form below must behave the same.
  syntax_node* n = selected_name_resolve(selected(build_name_from_text("WORK"), "p"));
  ASSERT_EQ(n->kind, NK_STATE);
  EXPECT_EQ(n->name.symbol->kind, SK_PACKAGE);
  EXPECT_STREQ(n->name.symbol->name, "p");
  // The symbol belongs to the library, not to the name node, so it is read out before the node is
  // disposed and used afterwards.
  vhdl_symbol* p = n->name.symbol;
  node_dispose(n);
  // A package used as a prefix is marked used.
  vhdl_symbol* k = symtab_lookup(p->package.scope, "k", true);
  k->kind = SK_CONSTANT;
  // This node becomes the left operand of the next selected name, so only the final result is
  // disposed.
  syntax_node* work_p = selected_name_resolve(selected(build_name_from_text("work"), "p"));
  n = selected_name_resolve(selected(work_p, "k"));
  ASSERT_EQ(n->kind, NK_STATE);
  EXPECT_EQ(n->name.symbol, k);
  EXPECT_EQ(p->package.used, 1);
  node_dispose(n);
  syntax_node* missing = selected_name_resolve(selected(build_name_from_text("work"), "q"));
  EXPECT_EQ(missing->kind, NK_UNDEFINED);
  // A failed selection leaves just the suffix: the text is "q", not "work.q".
  EXPECT_EQ(text(missing), "q");
  node_dispose(missing);
  ASSERT_EQ(vhdl_state().design_units->name.symbol->kind, SK_PACKAGE);
}

TEST_F(Scope, ASecondArchitectureOfOneNameReplacesTheFirst) {
  design_unit_begin("e", SK_ENTITY, nullptr);
  // The second argument is the name written after END; null means it was left out. A mismatch is
  // tried in the next test.
  design_unit_end(owned("e"), owned("e"), nullptr, 0, nullptr, nullptr);
  vhdl_symbol* e = symtab_lookup(lib_->library.units, "e", false);
  ASSERT_NE(e, nullptr);
  // Runs one whole architecture of e from begin to end and returns its symbol from the entity's
  // scope. The same name therefore yields the same symbol on a second run.
  auto architecture = [&](const char* name) {
    design_unit_begin(name, SK_ARCHITECTURE, build_undefined("e"));
    EXPECT_EQ(vhdl_state().architecture_flag, 1);
    architecture_flag_clear();
    design_unit_end(owned(name), nullptr, node_create(NK_BLOCK, "t.vhd", 1), 1, nullptr, nullptr);
    EXPECT_EQ(vhdl_state().scope_level, 1);
    return symtab_lookup(e->entity.scope, name, false);
  };
  vhdl_symbol* a1 = architecture("a1");
  vhdl_symbol* a2 = architecture("a2");
  EXPECT_EQ(chain_architectures(e), (std::vector<vhdl_symbol*>{a1, a2}));
  ASSERT_NE(a1->architecture.unit, nullptr);
  // "A1" finds a1 because names ignore case. The old chain entry goes and the new one is appended,
  // so {a1, a2} becomes {a2, a1}, without a report.
  EXPECT_EQ(architecture("A1"), a1);
  EXPECT_EQ(chain_architectures(e), (std::vector<vhdl_symbol*>{a2, a1}));
  EXPECT_TRUE(numbers().empty());

  // An unknown entity is reported as 107, and the scope is then closed by hand instead of through
  // design_unit_end.
  design_unit_begin("a3", SK_ARCHITECTURE, build_undefined("nobody"));
  EXPECT_EQ(numbers(), std::vector<int>{107});
  scope_pop();
}

TEST_F(Scope, UseClausesBeforeAnEntityReachItsArchitectures) {
  scope_table* used = symtab_new_registered();
  vhdl_symbol* x = symtab_lookup(used, "x", true);
  x->kind = SK_CONSTANT;
  scope_add_visible_last(used);  // a use clause of the context clause
  design_unit_begin("e", SK_ENTITY, nullptr);
  // Opening the entity takes the pending tables over from the library level, so they cannot leak
  // into a later, unrelated unit.
  EXPECT_EQ(vhdl_state().library_visible, nullptr);
  EXPECT_EQ(scope_lookup("X"), x);
  design_unit_end(owned("e"), nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(scope_lookup("x"), nullptr);
  design_unit_begin("rtl", SK_ARCHITECTURE, build_undefined("e"));
  // The architecture has no use clause of its own; x arrives through its entity, although it was
  // out of sight between the two units.
  EXPECT_EQ(scope_lookup("x"), x);
  EXPECT_EQ(scope_lookup("e")->kind, SK_ENTITY);
  EXPECT_EQ(scope_lookup("rtl")->kind, SK_ARCHITECTURE);
  // scope_lookup_levels does not find x, which shows that x comes from a visible table and not
  // from a declaration in an open scope.
  EXPECT_EQ(scope_lookup_levels("x"), nullptr);
  architecture_flag_clear();
  design_unit_end(owned("rtl"), owned("other"), nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{116});
  EXPECT_TRUE(printed("Name at end of Architecture does not match Architecture name."));
}

TEST_F(Scope, DeferredConstantsAndRedeclarations) {
  scope_push();
  vhdl_symbol* c = declare_symbol("c", SK_CONSTANT);
  // A deferred constant may be declared a second time: that declaration must return the same
  // symbol and report nothing.
  c->object.mode_flavour = MODE_DEFERRED;
  EXPECT_EQ(declare_symbol("C", SK_CONSTANT), c);  // completing it
  EXPECT_TRUE(numbers().empty());
  // With a value and the deferred mark gone the constant is complete, so both redeclarations below
  // are reported, whether or not their kind matches.
  c->object.init = num(1);
  c->object.mode_flavour = 0;
  declare_symbol("c", SK_CONSTANT);
  declare_symbol("c", SK_SIGNAL);
  EXPECT_EQ(numbers(), (std::vector<int>{115, 115}));
  // The message names the kind of the existing declaration, not the kind being declared.
  EXPECT_TRUE(printed("'c' is already declared as a Constant."));
  scope_pop();
}

TEST_F(Scope, CompletenessOfPackageBodies) {
  design_unit_begin("p", SK_PACKAGE, nullptr);
  // The report prints this name as 'f', without the "$$4$" in front.
  vhdl_symbol* f = declare_symbol("$$4$f", SK_SUBPROGRAM);
  // Has no body either, but the leading "!" keeps it out of the completeness check: only two
  // reports are expected, for f and k.
  declare_symbol("!internal", SK_SUBPROGRAM);
  vhdl_symbol* k = declare_symbol("k", SK_CONSTANT);
  k->object.mode_flavour = MODE_DEFERRED;
  design_unit_end(owned("p"), nullptr, nullptr, 0, nullptr, nullptr);
  package_body_begin("p");
  // Two levels above the library level, and the package's own declarations, such as k, are visible
  // from the body.
  EXPECT_EQ(vhdl_state().scope_level, 3);
  EXPECT_EQ(scope_lookup("k"), k);
  design_unit_end(owned("p"), nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(vhdl_state().scope_level, 1);
  EXPECT_EQ(vhdl_state().package_body, nullptr);
  std::vector<int> n = numbers();
  // Sorting makes the comparison independent of the order in which the two symbols are visited.
  std::sort(n.begin(), n.end());
  EXPECT_EQ(n, (std::vector<int>{175, 176}));
  EXPECT_TRUE(printed("Subprogram declaration 'f', does not have a corresponding body."));
  EXPECT_NE(f, nullptr);

  forget_reports();
  package_body_begin("nothing");
  EXPECT_EQ(numbers(), std::vector<int>{193});
  scope_pop();
  // A missing unit name is no numbered report: it ends the run, and run_end_text captures the
  // final message.
  EXPECT_NE(run_end_text([] { design_unit_end(nullptr, nullptr, nullptr, 0, nullptr, nullptr); })
                .find("missing lib unit name"),
            std::string::npos);
}

TEST_F(Scope, TypeMarksAndRanges) {
  syntax_node* m = mark(integer_);
  EXPECT_EQ(type_mark_symbol(m), integer_);
  syntax_node* u = build_undefined("nope");
  syntax_node* s = name(object("s", SK_SIGNAL, bit_));
  EXPECT_EQ(type_mark_symbol(u), nullptr);
  EXPECT_EQ(type_mark_symbol(s), nullptr);
  // The valid mark adds nothing; the undeclared name gives 203 and the signal, which is no type,
  // gives 108.
  EXPECT_EQ(numbers(), (std::vector<int>{203, 108}));

  vhdl_symbol* small = scalar(user_, "small", TC_INTEGER, 7, 0, integer_, KW_DOWNTO);
  // Without a range expression the range is built from the stored bounds and direction, 7 downto
  // 0.
  syntax_node* r = type_range(small);
  EXPECT_EQ(text(r), "7 DOWNTO 0");
  EXPECT_EQ(r->range.type, small);
  node_dispose(r);
  // A stored range expression takes precedence over the bounds 7 and 0, which stay in place.
  small->scalar.range_expr = build_range(num(1), KW_TO, num(2));
  r = type_range(small);
  EXPECT_EQ(text(r), "1 TO 2");
  node_dispose(r);
  forget_reports();
  syntax_node* vm = mark(bit_vector_);
  // An array type has no scalar range, so the result is null and 119 is reported.
  EXPECT_EQ(type_mark_range(vm), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{119});
  r = type_mark_range(m);
  EXPECT_EQ(text(r), "-2147483647 TO 2147483647");
  node_dispose(r);
  for (syntax_node* n : {m, u, s, vm}) node_dispose(n);

  EXPECT_TRUE(is_object_symbol(symtab_lookup(user_, "s", false)));
  EXPECT_FALSE(is_object_symbol(integer_));
}

TEST_F(Scope, NameKindLists) {
  scope_push();
  vhdl_symbol* a = declare_symbol("a", SK_SIGNAL);
  vhdl_symbol* b = declare_symbol("b", SK_SIGNAL);
  declare_symbol("v", SK_VARIABLE);
  // An attribute cell on b is what sets it apart from a when OTHERS is expanded below.
  b->attributes = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
  syntax_node* all = check_name_kinds(node_create(NK_ALL, "t.vhd", 1), SK_SIGNAL);
  // Yields 0, 1 or 2, where 2 stands for two or more entries. ALL must pick up both signals.
  EXPECT_EQ(all ? all->next ? 2 : 1 : 0, 2);
  node_dispose(all);
  syntax_node* others = check_name_kinds(node_create(NK_OTHERS, "t.vhd", 1), SK_SIGNAL);
  ASSERT_NE(others, nullptr);
  // OTHERS takes only the signals that have no attributes yet, so b is left out.
  EXPECT_EQ(others->name.symbol, a);
  EXPECT_EQ(others->next, nullptr);
  node_dispose(others);

  syntax_node* list = node_list_append(build_name_from_text("a"), build_name_from_text("b"));
  EXPECT_EQ(check_name_kinds(list, SK_SIGNAL), list);
  node_dispose(list);
  // One entry of the wrong kind rejects the whole list, even though a is a signal.
  EXPECT_EQ(check_name_kinds(node_list_append(build_name_from_text("a"), build_name_from_text("v")), SK_SIGNAL),
            nullptr);
  EXPECT_EQ(check_name_kinds(build_name_from_text("ghost"), SK_SIGNAL), nullptr);
  // A full type is not accepted where a subtype is asked for; natural_ below is.
  EXPECT_EQ(check_name_kinds(mark(integer_), SK_SUBTYPE), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{163, 203, 163}));
  EXPECT_TRUE(printed("'v' is a Signal and not a Variable."));
  syntax_node* sub = check_name_kinds(mark(natural_), SK_SUBTYPE);
  EXPECT_NE(sub, nullptr);
  node_dispose(sub);
  // Unlike "ghost" above, an undeclared name is accepted where a label is wanted, and gets a
  // symbol of kind SK_LABEL.
  syntax_node* labels = check_name_kinds(build_undefined("l9"), SK_LABEL);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->name.symbol->kind, SK_LABEL);
  node_dispose(labels);
  scope_pop();
}

TEST_F(Scope, SelectedNamesOfRecordsAndImports) {
  scope_push();
  vhdl_symbol* rec = symtab_lookup(user_, "rec", true);
  rec->kind = SK_TYPE;
  rec->record.type_class = TC_RECORD;
  rec->record.elements = symtab_new_registered();
  vhdl_symbol* field = symtab_lookup(rec->record.elements, "f", true);
  field->kind = SK_RECORD_ELEMENT;
  vhdl_symbol* r = declare_symbol("r", SK_SIGNAL);
  r->object.type = rec;
  syntax_node* n = selected_name_resolve(selected(build_name_from_text("r"), "F"));
  // With a record object as prefix the selected name stays and only its suffix is resolved,
  // whereas work.p was replaced by a single name node.
  ASSERT_EQ(n->kind, NK_SELECTED_NAME);
  EXPECT_EQ(n->op.right->name.symbol, field);
  node_dispose(n);

  syntax_node* slice = build_indexed(build_name_from_text("r"), build_aggregate(build_range(num(0), KW_TO, num(1)), nullptr));
  slice->index.right = num(1);
  n = selected_name_resolve(selected(slice, "f"));
  // A slice of r cannot have an element selected from it, even though f exists in the record.
  EXPECT_EQ(numbers(), std::vector<int>{196});
  node_dispose(n);

  // Imported references reach through the visible tables.
  scope_table* t = symtab_new_registered();
  vhdl_symbol* ref = symtab_lookup(t, "r", true);
  ref->kind = SK_IMPORTED;
  ref->imported.target = r;
  scope_add_visible_last(t);
  type_list* found = scope_lookup_imported("r", SK_SIGNAL);
  ASSERT_NE(found, nullptr);
  // The list holds the target of the reference, not the reference symbol itself. The caller frees
  // the list.
  EXPECT_EQ(found->symbol, r);
  type_list_free(found);
  // While this flag is set the imported lookup finds nothing. It is shared state, so it is put
  // back straight away.
  vhdl_state().selected_name_flag = 1;
  EXPECT_EQ(scope_lookup_imported("r", SK_SIGNAL), nullptr);
  vhdl_state().selected_name_flag = 0;
  scope_pop();
}

}  // namespace
