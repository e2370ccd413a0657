// Declaration analysis: signatures and homographs of subprograms, bodies
// matched to their declarations, parameter modes and operator arities,
// objects and deferred constants, enumeration, integer and physical types,
// components, assertions and re-entered scopes.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Width_c.h"

namespace {

// Builders shared by the declaration tests; CompositeTypes extends them with record elements and
// array definitions.
class Decl : public ministd::Standard {
 protected:
  // The mode comes before the class here, while interface_element takes the class first. Both
  // default to 0, meaning that the source does not write them.
  syntax_node* param(const char* name, vhdl_symbol* type, int32_t mode = 0, int32_t cls = 0) {
    return interface_element(cls, build_undefined(name), mode, mark(type), nullptr, 0, nullptr);
  }
  syntax_node* params(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // A subprogram declaration without a body.
  vhdl_symbol* declaration(const char* name, syntax_node* interfaces, vhdl_symbol* result) {
    // define_routine leaves the routine's scope open for a body, so the scope is popped here. The
    // symbol is read before the node is disposed and stays valid in its symbol table.
    syntax_node* n = define_routine(name, interfaces, result ? mark(result) : nullptr, 0, result != nullptr);
    vhdl_symbol* s = n->name.symbol;
    node_dispose(n);
    scope_pop();
    return s;
  }
  static char* owned(const char* s) { return save_string(s); }
};

TEST_F(Decl, SignaturesDependOnParameterNames) {
  // The nodes are built once and reused, as routine_signature reads its arguments without taking
  // them over. The test disposes them at the end.
  syntax_node* a = param("a", bit_);
  syntax_node* b = param("b", bit_);
  syntax_node* a_again = param("A", bit_);
  int32_t sa = routine_signature("f", a, nullptr, 0);
  EXPECT_NE(sa, routine_signature("f", b, nullptr, 0));
  EXPECT_EQ(sa, routine_signature("F", a_again, nullptr, 0));  // case does not count
  syntax_node* result = mark(boolean_);
  EXPECT_NE(sa, routine_signature("f", a, result, 0));
  node_dispose(result);
  // Writing pure changes the signature, although a function without the word is pure as well. The
  // text of the declaration counts, not its meaning.
  int32_t pure = routine_signature("f", a, nullptr, KW_PURE);
  EXPECT_NE(pure, sa);
  for (syntax_node* n : {a, b, a_again}) node_dispose(n);
}

TEST_F(Decl, BodiesMatchTheirDeclarationOnlyWithEqualParameterNames) {
  vhdl_symbol* f = declaration("f", params({param("a", bit_)}), boolean_);
  ASSERT_EQ(f->kind, SK_SUBPROGRAM);
  EXPECT_EQ(f->subprogram.result_type, boolean_);
  EXPECT_EQ(f->subprogram.flags.low, 1);
  ASSERT_NE(f->subprogram.parameters, nullptr);
  // The parameter was written without class or mode, and the analysis made it a constant of mode
  // in.
  EXPECT_EQ(f->subprogram.parameters->declaration.symbol->kind, SK_CONSTANT_PARAMETER);
  EXPECT_EQ(f->subprogram.parameters->declaration.symbol->object.mode_flavour, MODE_IN);

  // The body with the same profile text finds the declaration.
  syntax_node* body = define_routine("f", params({param("a", bit_)}), mark(boolean_), 0, 1);
  // No second symbol is made for the body. The scope opened is the one kept with the declaration,
  // so the body sees the parameters declared there.
  EXPECT_EQ(body->name.symbol, f);
  EXPECT_EQ(scope_current(), f->subprogram.scope);
  node_dispose(body);
  // Leaves the body so that the next declarations of f land in the user scope beside the first.
  scope_pop();
  EXPECT_TRUE(numbers().empty());

  // Another parameter name: a new homograph of the same profile.
  vhdl_symbol* g = declaration("f", params({param("b", bit_)}), boolean_);
  // The name b gives another signature, so g does not match f and becomes a symbol of its own. The
  // parameter types are equal, though, which makes it a redeclaration and brings 115.
  EXPECT_NE(g, f);
  EXPECT_EQ(f->homograph, g);
  EXPECT_EQ(numbers(), std::vector<int>{115});
  // A homograph of another profile is no redeclaration.
  forget_reports();
  vhdl_symbol* h = declaration("f", params({param("a", integer_)}), boolean_);
  // A new homograph goes in directly behind the first symbol, so the chain is now f, h, g and not
  // the order of declaration.
  EXPECT_EQ(f->homograph, h);
  EXPECT_EQ(h->homograph, g);
  EXPECT_TRUE(numbers().empty());
  type_list* visible = scope_lookup_all("f", SK_SUBPROGRAM);
  int count = 0;
  for (type_list* c = visible; c; c = c->next) ++count;
  EXPECT_EQ(count, 3);
  // scope_lookup_all builds a list for its caller, who has to free it. The symbols in it are not
  // affected.
  type_list_free(visible);
}

TEST_F(Decl, ParameterModesAndOperatorArities) {
  // A function may not have an out parameter. The same parameter list is accepted for the
  // procedure p just below.
  declaration("g", params({param("x", bit_, MODE_OUT)}), boolean_);
  EXPECT_EQ(numbers(), std::vector<int>{192});
  forget_reports();
  vhdl_symbol* p = declaration("p", params({param("x", bit_, MODE_OUT)}), nullptr);
  EXPECT_TRUE(numbers().empty());
  EXPECT_EQ(p->subprogram.parameters->declaration.symbol->kind, SK_VARIABLE);  // out without class
  declaration("+", params({param("a", bit_), param("b", bit_), param("c", bit_)}), bit_);
  declaration("not", nullptr, bit_);
  declaration("-", params({param("a", bit_)}), bit_);
  // "+" with three parameters gives 112 and "not" without any gives 111, in the order declared.
  // "-" with one parameter is valid as a sign and adds nothing.
  EXPECT_EQ(numbers(), (std::vector<int>{112, 111}));
  syntax_node* bad = params({param("a", bit_, MODE_BUFFER)});
  // A buffer mode ends the run instead of giving a numbered message, and run_end_text catches that
  // end and returns its text. The parameter node was not consumed, so the test disposes it.
  EXPECT_NE(run_end_text([&] { define_routine("q", bad, nullptr, 0, 0); }).find("Unknown parameter mode"),
            std::string::npos);
  node_dispose(bad);
}

// One function body with five errors, to check that end_routine reports all of them in a fixed
// order and still builds the body.
TEST_F(Decl, EndRoutineChecksTheBody) {
  vhdl_symbol* outer = object("outer_v", SK_VARIABLE, bit_);
  // The declaration is made first and its scope closed; define_routine then finds the same symbol
  // for the body and opens its scope again.
  syntax_node* header = build_declaration(declaration("f", nullptr, bit_), nullptr, 0);
  syntax_node* body = define_routine("f", nullptr, mark(bit_), 0, 1);
  node_dispose(body);
  // Declared while the scope of f is open, so v is local, unlike outer_v from the user scope.
  vhdl_symbol* local = declare_symbol("v", SK_VARIABLE);
  local->object.type = bit_;
  syntax_node* decls = build_declaration(local, nullptr, 0);
  // The body is v taking the value of outer_v, then a wait, and no return.
  syntax_node* statements = node_list_append(build_assignment(name(local), name(outer)),
                                             node_create(NK_WAIT, "t.vhd", 9));
  syntax_node* result = end_routine(header, owned("g"), decls, KW_PROCEDURE, statements);
  EXPECT_EQ(result, header);
  std::vector<int> n = numbers();
  // In order: 170 for outer_v, 163 for closing with procedure, 116 for the name g, 171 for the
  // wait, 172 for the absent return.
  EXPECT_EQ(n, (std::vector<int>{170, 163, 116, 171, 172}));
  EXPECT_TRUE(printed("'outer_v' was declared outside of the function in which it is used."));
  EXPECT_TRUE(printed("'f' is a Function and not a Procedure."));
  vhdl_symbol* f = header->declaration.symbol;
  ASSERT_NE(f->subprogram.body, nullptr);
  // Declarations, then the variable's initial assignment, then the statements.
  syntax_node* items = f->subprogram.body->label.statement;
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->kind, NK_DECLARATION);
  // Skips the declarations at the head of the list; the first node after them must be the
  // assignment that initialises v.
  const syntax_node* init = items->next;
  while (init && init->kind == NK_DECLARATION) init = init->next;
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->kind, TK_ASSIGN);
  // v has no initial value of its own, so it gets the default of its type, written as an attribute
  // of bit.
  EXPECT_EQ(text(init->assign.value), "bit ' _init");
  // end_routine returned this same node, so one dispose frees both names for it.
  node_dispose(header);
  // Back at the level of the user scope: end_routine has closed the function's scope itself.
  EXPECT_EQ(vhdl_state().scope_level, 2);
}

TEST_F(Decl, ObjectsAndDeferredConstants) {
  syntax_node* d = declare_object(build_undefined("s"), SK_SIGNAL, 0, KW_BUS, nullptr, mark(bit_));
  ASSERT_NE(d, nullptr);
  vhdl_symbol* s = d->declaration.symbol;
  EXPECT_EQ(s->object.signal_kind, KW_BUS);
  EXPECT_EQ(s->object.storage, 0);
  EXPECT_GT(s->serial, 0);
  node_dispose(d);
  syntax_node* unconstrained = declare_object(build_undefined("u"), SK_SIGNAL, 0, 0, nullptr, mark(bit_vector_));
  node_dispose(unconstrained);
  EXPECT_EQ(numbers(), std::vector<int>{191});

  // A static scalar constant is evaluated at once and leaves no declaration.
  forget_reports();
  EXPECT_EQ(declare_object(build_undefined("c"), SK_CONSTANT, 0, 0, build_operator(num(2), TK_STAR, num(21)),
                           mark(integer_)),
            nullptr);
  vhdl_symbol* c = symtab_lookup(user_, "c", false);
  ASSERT_NE(c->object.init, nullptr);
  // 2 * 21 is folded at declaration, and the result is kept as the symbol's initial value. With no
  // node returned, the symbol is the one place to find it.
  EXPECT_EQ(c->object.init->constant.value, 42);
  EXPECT_EQ(c->object.storage, SK_CONSTANT);

  // Deferred in a package, completed in its body with another subtype.
  scope_pop();
  // Design units are filed in the current library, so there must be one before the package begins.
  vhdl_state().current_library = symtab_lookup(library_, "lib1", true);
  vhdl_state().current_library->kind = SK_LIBRARY;
  design_unit_begin("p", SK_PACKAGE, nullptr);
  // A type other than bit_vector, declared in the package so that its body can use it to complete
  // k differently.
  vhdl_symbol* byte = array(scope_current(), "byte", natural_, bit_, true);
  syntax_node* deferred = declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, nullptr, mark(bit_vector_));
  vhdl_symbol* k = deferred->declaration.symbol;
  // The mode field marks the constant as still waiting for its value.
  EXPECT_EQ(k->object.mode_flavour, MODE_DEFERRED);
  node_dispose(deferred);
  design_unit_end(owned("p"), nullptr, nullptr, 0, nullptr, nullptr);
  package_body_begin("p");
  syntax_node* full = declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, build_literal("01", "", "string"),
                                     mark(byte));
  // The completion returns the symbol from the package, so uses of k that were analysed earlier
  // refer to the completed constant.
  EXPECT_EQ(full->declaration.symbol, k);
  EXPECT_EQ(numbers(), std::vector<int>{173});
  node_dispose(full);
  design_unit_end(owned("p"), nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{173});  // completed: no 176
}

TEST_F(Decl, StaticArrayConstantsTakeTheirValuesType) {
  // An index type running 7 downto 0, for an array whose constants start at 7 and count down.
  scalar(user_, "down", TC_INTEGER, 7, 0, integer_, KW_DOWNTO);
  vhdl_symbol* reversed = array(user_, "reversed", symtab_lookup(user_, "down", false), bit_, false);
  vhdl_symbol* one = symtab_lookup(bits_, "'1'", false);
  // One constant per row: its declared type, its value and the index bounds its own type must get.
  struct row {
    const char* name;
    vhdl_symbol* declared;
    syntax_node* value;
    int32_t left, right;  // of the constant's own index; left > right with DOWNTO
  };
  // Without bounds in the declaration, the index starts at the left bound of the index type and
  // runs for the length of the value. "0110" gives 0 to 3, "01" & '1' gives 0 to 2, and no
  // elements give the null range 0 to -1. For reversed, "01" gives 7 downto 6.
  std::vector<row> rows = {
      {"c4", bit_vector_, build_literal("0110", "", "string"), 0, 3},
      {"cat", bit_vector_, binary(TK_AMPERSAND, build_literal("01", "", "string"), name(one)), 0, 2},
      {"none", bit_vector_, build_literal("", "", "string"), 0, -1},
      {"rev", reversed, build_literal("01", "", "string"), 7, 6},
  };
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    syntax_node* d = declare_object(build_undefined(r.name), SK_CONSTANT, 0, 0, r.value, mark(r.declared));
    ASSERT_NE(d, nullptr);  // array values stay in their declaration
    vhdl_symbol* c = d->declaration.symbol;
    node_dispose(d);
    // object.type now holds the constant's own constrained type, so the type it was declared with
    // has to be asked for separately.
    EXPECT_EQ(constant_declared_type(c), r.declared);
    vhdl_symbol* own = c->object.type;
    ASSERT_TRUE(type_is_array(own));
    EXPECT_EQ(own->array.base, r.declared);
    EXPECT_EQ(own->array.element, bit_);
    EXPECT_EQ(type_left(own->array.index), r.left);
    EXPECT_EQ(type_right(own->array.index), r.right);
    // Comparing the bounds is not enough: the null range 0 to -1 has left greater than right and
    // still runs TO. The declared type therefore decides as well.
    EXPECT_EQ(type_direction(own->array.index), r.left > r.right && r.declared == reversed ? KW_DOWNTO : KW_TO);
  }
  // A long concatenation counts every element.
  syntax_node* long_value = name(one);
  // Each turn puts the tree so far on the left, so it ends 100000 levels deep. With the first
  // operand there are 100001 elements, and the index runs from 0 to 100000.
  for (int i = 0; i < 100000; ++i) long_value = binary(TK_AMPERSAND, long_value, name(one));
  syntax_node* long_d = declare_object(build_undefined("long_c"), SK_CONSTANT, 0, 0, long_value, mark(bit_vector_));
  EXPECT_EQ(type_right(long_d->declaration.symbol->object.type->array.index), 100000);
  node_dispose(long_d);
  // A value that is not static, or whose length is unknown, leaves the type.
  syntax_node* open = declare_object(build_undefined("open_c"), SK_CONSTANT, 0, 0,
                                     name(object("s", SK_SIGNAL, bit_vector_)), mark(bit_vector_));
  // The value is a signal of unknown length, so the constant keeps bit_vector itself.
  // constant_declared_type then gives null, as it does for a symbol that is not a constant.
  EXPECT_EQ(open->declaration.symbol->object.type, bit_vector_);
  EXPECT_EQ(constant_declared_type(open->declaration.symbol), nullptr);
  node_dispose(open);
  EXPECT_EQ(constant_declared_type(bit_vector_), nullptr);
  EXPECT_TRUE(numbers().empty());
}

TEST_F(Decl, StdUlogicOfLibraryIeeeBecomesTheRunsType) {
  // Each in a scope of its own: a second declaration in one scope is 115.
  auto declare_in = [&](const char* library, const char* type_name) {
    // The library is entered if needed and made current, since the check looks at both the library
    // and the type's name.
    vhdl_state().current_library = symtab_lookup(library_, library, true);
    vhdl_state().current_library->kind = SK_LIBRARY;
    scope_table* own = scope_push();
    define_type(type_name, node_list_append(build_undefined("u"), build_undefined("x")), TC_ENUMERATED, nullptr);
    scope_pop();
    // The scope is already closed, but its table can still be searched through the saved pointer.
    return symtab_lookup(own, type_name, false);
  };
  // The right name in the wrong library must not count, nor the wrong name in the right library.
  // The last call has both right, in mixed case, and is the one that is recorded.
  declare_in("work", "std_ulogic");
  EXPECT_EQ(vhdl_state().std_ulogic_type, nullptr);
  declare_in("IEEE", "logic");
  EXPECT_EQ(vhdl_state().std_ulogic_type, nullptr);
  vhdl_symbol* t = declare_in("ieee", "Std_ULogic");
  EXPECT_EQ(vhdl_state().std_ulogic_type, t);
}

TEST_F(Decl, EnumerationTypes) {
  // The third literal A equals a, as case does not count in identifiers.
  syntax_node* literals = node_list_append(build_undefined("a"), node_list_append(build_undefined("b"), build_undefined("A")));
  EXPECT_EQ(define_type("e", literals, TC_ENUMERATED, nullptr), nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{190});
  vhdl_symbol* e = symtab_lookup(user_, "e", false);
  EXPECT_EQ(e->scalar.left, 0);
  // The refused duplicate takes no position: a is 0, b is 1, and the right bound stays at 1.
  EXPECT_EQ(e->scalar.right, 1);
  vhdl_symbol* a = symtab_lookup(user_, "a", false);
  EXPECT_EQ(a->object.init->constant.value, 0);
  EXPECT_EQ(symtab_lookup(user_, "b", false)->object.init->constant.value, 1);

  // A second type with a literal a: the name holds the new literal, the old
  // one moves right behind it and stays in its type's list.
  define_type("e2", node_list_append(build_undefined("c"), build_undefined("a")), TC_ENUMERATED, nullptr);
  // The lookup now gives the a of e2, at position 1. The a of e remains reachable as its
  // homograph, and the literal list of e still points to it.
  vhdl_symbol* a2 = symtab_lookup(user_, "a", false);
  EXPECT_EQ(a2->object.type, symtab_lookup(user_, "e2", false));
  ASSERT_NE(a2->homograph, nullptr);
  EXPECT_EQ(a2->homograph->object.type, e);
  EXPECT_EQ(e->scalar.literals->symbol, a2->homograph);
  EXPECT_EQ(a2->object.init->constant.value, 1);
  type_list* both = scope_lookup_all("a", SK_ENUM_LITERAL);
  EXPECT_NE(both->next, nullptr);
  type_list_free(both);
}

TEST_F(Decl, IntegerAndPhysicalTypes) {
  EXPECT_EQ(define_type("small", build_range(num(0), KW_TO, build_operator(num(2), TK_STAR, num(7))), TC_INTEGER,
                        owned("small")),
            nullptr);
  // The upper bound 2 * 7 is folded to 14. With both bounds known, no range expression is kept for
  // later. The closing name matches and so gives no message.
  vhdl_symbol* small = symtab_lookup(user_, "small", false);
  EXPECT_EQ(small->scalar.right, 14);
  EXPECT_EQ(small->scalar.range_expr, nullptr);

  // Builds one unit declaration. With a null of there is no right side, which makes it the base
  // unit, and times is ignored.
  auto unit = [&](const char* n, int32_t times, const char* of) {
    syntax_node* u = node_create(TK_ARROW, "t.vhd", 5);
    u->op.left = build_undefined(n);
    if (of) u->op.right = node_list_append(num(times), build_undefined(of));
    return u;
  };
  // The range heads the list and the units follow, each after the one it refers to. xs refers to a
  // unit that does not exist.
  syntax_node* def = build_range(num(0), KW_TO, num(1000000));
  for (syntax_node* u : {unit("fs", 0, nullptr), unit("ps", 1000, "fs"), unit("ns", 1000, "ps"),
                         unit("us", 1000, "ns"), unit("ms", 1000, "us"), unit("xs", 2, "nope")})
    def = node_list_append(def, u);
  EXPECT_EQ(define_type("ttime", def, TC_PHYSICAL, nullptr), nullptr);
  EXPECT_EQ(symtab_lookup(user_, "ns", false)->object.init->constant.value, 1000000);
  EXPECT_EQ(symtab_lookup(user_, "us", false)->object.init->constant.value, 1000000000);
  // Values are counted in fs: ps is 1000, ns 10^6 and us 10^9. ms would be 10^12, beyond 32 bits,
  // so it is held at the largest value, 2147483647, and reported as 512. The 125 belongs to xs.
  EXPECT_EQ(symtab_lookup(user_, "ms", false)->object.init->constant.value, 2147483647);  // 10^12 fs
  EXPECT_EQ(numbers(), (std::vector<int>{512, 125}));

  forget_reports();
  // A generic has no value yet, so the range stays as an expression and define_type returns a
  // declaration node. The closing name other brings 116.
  syntax_node* open = build_range(num(0), KW_TO, name(object("g", SK_GENERIC, integer_)));
  syntax_node* d = define_type("open_t", open, TC_INTEGER, owned("other"));
  ASSERT_NE(d, nullptr);
  EXPECT_NE(symtab_lookup(user_, "open_t", false)->scalar.range_expr, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{116});
  node_dispose(d);
}

TEST_F(Decl, ComponentsAssertionsAndScopes) {
  // Opens a scope for the component's own ports and generics, one level below the user scope.
  component_begin("c1");
  EXPECT_EQ(vhdl_state().scope_level, 3);
  // The ports come before the generics in the argument list. Plain numbers stand in for the two
  // lists, so that a swap would show.
  component_end("c1", num(1), num(2), owned("c2"));
  vhdl_symbol* c = symtab_lookup(user_, "c1", false);
  EXPECT_EQ(c->component.ports->constant.value, 1);
  EXPECT_EQ(c->component.generics->constant.value, 2);
  EXPECT_EQ(numbers(), std::vector<int>{116});
  EXPECT_TRUE(printed("Name at end of Component does not match Component name."));

  // A report without a condition becomes an assertion whose condition is constantly false, so it
  // is always issued. Its severity defaults to 0, which is note.
  syntax_node* report = assertion_statement(nullptr, build_literal("hi", "", "string"), nullptr);
  EXPECT_EQ(report->assertion.condition->constant.value, 0);
  EXPECT_EQ(report->assertion.condition->constant.type, boolean_);
  EXPECT_EQ(report->assertion.w9.value, 1);
  EXPECT_EQ(report->assertion.severity->constant.value, 0);
  node_dispose(report);
  syntax_node* check = assertion_statement(name(object("ok", SK_SIGNAL, boolean_)), nullptr, nullptr);
  // An assertion without a severity defaults to 2, which is error in the order note, warning,
  // error, failure.
  EXPECT_EQ(check->assertion.severity->constant.value, 2);
  EXPECT_EQ(check->assertion.w9.value, 0);
  node_dispose(check);

  forget_reports();
  vhdl_symbol* label = declare_symbol("blk", SK_LABEL);
  label->label.statement_kind = NK_BLOCK;
  // The label needs a table of its own, since enter_label_scope makes that table the current
  // scope.
  label->label.scope = symtab_new_registered();
  syntax_node* entered = enter_label_scope("blk", nullptr);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(scope_current(), label->label.scope);
  // Entering pushed the block's scope; it is popped so that the next lookups start from the user
  // scope.
  scope_pop();
  node_dispose(entered);
  // ok is a signal, which gives 106, and ghost is not declared, which gives 203. In both cases
  // null is returned.
  EXPECT_EQ(enter_label_scope("ok", nullptr), nullptr);
  EXPECT_EQ(enter_label_scope("ghost", nullptr), nullptr);
  EXPECT_EQ(numbers(), (std::vector<int>{106, 203}));
}

}  // namespace

namespace {

class CompositeTypes : public Decl {
 protected:
  // Takes the type as a node and not as a symbol, so that a test can pass a name that is not
  // declared.
  syntax_node* element(const char* name, syntax_node* type_mark) {
    return interface_element(0, build_undefined(name), 0, type_mark, nullptr, 0, nullptr);
  }
  // The left side holds one index or a chain of them, one per dimension.
  syntax_node* array_definition(syntax_node* indexes, syntax_node* element_mark) {
    syntax_node* n = node_create(NK_ARRAY, "t.vhd", 5);
    n->op.left = indexes;
    n->op.right = element_mark;
    return n;
  }
};

TEST_F(CompositeTypes, Records) {
  syntax_node* d = define_type("rec", node_list_append(element("a", mark(bit_)), element("b", mark(integer_))),
                               TC_RECORD, nullptr);
  ASSERT_NE(d, nullptr);
  node_dispose(d);
  vhdl_symbol* rec = symtab_lookup(user_, "rec", false);
  ASSERT_TRUE(type_is_record(rec));
  vhdl_symbol* b = symtab_lookup(rec->record.elements, "b", false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, SK_RECORD_ELEMENT);
  EXPECT_EQ(b->object.type, integer_);
  EXPECT_EQ(symtab_lookup(user_, "a", false), nullptr);  // elements stay in the record's table
  // One bit for a and 32 for the integer b.
  EXPECT_EQ(width_type(rec), 33);

  EXPECT_EQ(define_type("broken", element("x", build_undefined("nothing")), TC_RECORD, nullptr), nullptr);
  // The element's type is unknown, so the record is given up. The name goes back to the state of a
  // new symbol instead of keeping a record with a hole in it.
  EXPECT_EQ(symtab_lookup(user_, "broken", false)->kind, SK_NEW);
  EXPECT_EQ(numbers(), std::vector<int>{203});
}

TEST_F(CompositeTypes, Arrays) {
  // The index is a type mark without a range, which leaves vec unconstrained. Such a type is its
  // own base.
  syntax_node* d = define_type("vec", array_definition(mark(natural_), mark(bit_)), TC_ARRAY, nullptr);
  node_dispose(d);
  vhdl_symbol* vec = symtab_lookup(user_, "vec", false);
  EXPECT_EQ(vec->array.index, natural_);
  EXPECT_EQ(vec->array.base, vec);  // unconstrained

  d = define_type("word", array_definition(build_range(num(0), KW_TO, num(7)), mark(bit_)), TC_ARRAY, nullptr);
  node_dispose(d);
  vhdl_symbol* word = symtab_lookup(user_, "word", false);
  // The literal range becomes an index subtype with integer as its base, since no other type was
  // named.
  EXPECT_EQ(word->array.index->scalar.left, 0);
  EXPECT_EQ(word->array.index->scalar.right, 7);
  EXPECT_EQ(word->array.index->scalar.base, integer_);
  EXPECT_NE(word->array.base, word);  // an unconstrained base of its own
  EXPECT_EQ(word->array.base->array.index, integer_);
  EXPECT_EQ(width_type(word), 8);

  // Two indexes are stored as an array of arrays: the outer runs 0 to 3, its element type 1 to 2.
  // The width is 4 * 2 * 1 = 8 bits.
  d = define_type("grid", array_definition(node_list_append(build_range(num(0), KW_TO, num(3)),
                                                            build_range(num(1), KW_TO, num(2))),
                                           mark(bit_)),
                  TC_ARRAY, nullptr);
  node_dispose(d);
  vhdl_symbol* grid = symtab_lookup(user_, "grid", false);
  ASSERT_TRUE(type_is_array(grid->array.element));
  EXPECT_EQ(grid->array.element->array.index->scalar.right, 2);
  EXPECT_EQ(width_type(grid), 8);
  EXPECT_TRUE(numbers().empty());

  EXPECT_EQ(define_type("bad", array_definition(build_undefined("nope"), mark(bit_)), TC_ARRAY, nullptr), nullptr);
  // The unknown name is reported first, then the index that it leaves unusable.
  EXPECT_EQ(numbers(), (std::vector<int>{203, 194}));
  EXPECT_EQ(symtab_lookup(user_, "bad", false)->kind, SK_NEW);  // not left as a half-built type
  // A number is no array definition at all, which ends the run instead of giving a message. The
  // node is not consumed and is freed by the test.
  syntax_node* bogus = num(1);
  EXPECT_NE(run_end_text([&] { define_type("worse", bogus, TC_ARRAY, nullptr); }).find("Bogus array definition"),
            std::string::npos);
  node_dispose(bogus);
}

}  // namespace

namespace {

// Indexes given by 'range and 'reverse_range of one dimension of an array.
TEST_F(CompositeTypes, ArrayIndexesFromRangeAttributes) {
  // The two dimensions differ in both length and direction, so picking the wrong one shows in the
  // bounds.
  syntax_node* d_ = define_type("grid", array_definition(node_list_append(build_range(num(0), KW_TO, num(3)),
                                                             build_range(num(7), KW_DOWNTO, num(0))),
                                            mark(bit_)),
                   TC_ARRAY, nullptr);
  node_release(d_);
  vhdl_symbol* k = object("k", SK_CONSTANT, symtab_lookup(user_, "grid", false));
  vhdl_symbol* g = object("g", SK_GENERIC, integer_);
  // Both bounds read 0, but the range expression depends on the generic g. An index made from this
  // type must keep the expression and not take 0 to 0 as its bounds.
  vhdl_symbol* open = scalar(user_, "open_range", TC_INTEGER, 0, 0, integer_);
  open->scalar.range_expr = build_range(num(0), KW_TO, name(g));
  // The type name, the attribute used as its index, and the bounds and direction the index must
  // get.
  struct attribute_case {
    const char* type;
    syntax_node* index;
    int32_t left, right, direction;  // direction 0: the bounds wait for elaboration
  };
  // Without an argument the attribute means the first dimension, 0 to 3. Dimension 2 is 7 downto
  // 0, and reverse_range turns it into 0 to 7. For boolean the bounds are the positions 0 and 1.
  attribute_case cases[] = {
      {"first", attribute(name(k), "range"), 0, 3, KW_TO},
      {"second", attribute(name(k), "range", num(2)), 7, 0, KW_DOWNTO},
      {"reversed", attribute(name(k), "reverse_range", num(2)), 0, 7, KW_TO},
      {"scalar", attribute(mark(boolean_), "range"), 0, 1, KW_TO},
      {"open", attribute(mark(open), "range"), 0, 0, 0},
  };
  for (attribute_case& c : cases) {
    SCOPED_TRACE(c.type);
    node_release(define_type(c.type, array_definition(c.index, mark(bit_)), TC_ARRAY, nullptr));
    vhdl_symbol* t = symtab_lookup(user_, c.type, false);
    ASSERT_TRUE(type_is_array(t));
    vhdl_symbol* index = t->array.index;
    ASSERT_NE(index, nullptr) << testing::PrintToString(numbers());
    // The stored bounds say nothing yet in this case, so the check is that the expression was
    // kept.
    if (!c.direction) {
      EXPECT_NE(index->scalar.range_expr, nullptr);
      continue;
    }
    EXPECT_EQ(index->scalar.range_expr, nullptr);
    EXPECT_EQ(type_left(index), c.left);
    EXPECT_EQ(type_right(index), c.right);
    EXPECT_EQ(type_direction(index), c.direction);
  }
  EXPECT_TRUE(numbers().empty());
  // grid has two dimensions, so asking for the third is refused with 232 and no declaration is
  // returned.
  EXPECT_EQ(define_type("third", array_definition(attribute(name(k), "range", num(3)), mark(bit_)), TC_ARRAY, nullptr),
            nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{232});
}

// Compares signatures with the exact text they are made from. Declarations and bodies are matched
// by this number, so a change in the text changes which of them match.
TEST_F(Decl, SignatureTextGolden) {
  // pure function f (constant a : in bit; signal b, c : bit_vector (7 downto 0) := "00") return boolean
  syntax_node* ids = node_list_append(build_undefined("b"), build_undefined("c"));
  // Two identifiers share one element and are written one after the other, followed by a single
  // mode, mark and constraint.
  syntax_node* second = interface_element(SK_SIGNAL_PARAMETER, ids, 0, mark(bit_vector_),
                                          build_range(num(7), KW_DOWNTO, num(0)), KW_BUS,
                                          build_literal("00", "", "string"));
  syntax_node* list = node_list_append(param("a", bit_, MODE_IN, SK_CONSTANT_PARAMETER), second);
  syntax_node* result = mark(boolean_);
  // Every word is followed by one blank; a missing constraint or default
  // writes nothing, a string default writes the aggregate's name.
  EXPECT_EQ(routine_signature("f", list, result, KW_PURE),
            signature_id("pure f c a in bit s b c in bit_vector 7 DOWNTO 0 b Aggregate boolean "));
  // Without class, mode or result: the name, the identifier, "in" and the mark.
  syntax_node* plain = param("x", integer_);
  // A class that is not given writes nothing, while a mode that is not given is still written as
  // in.
  EXPECT_EQ(routine_signature("g", plain, nullptr, 0), signature_id("g x in integer "));
  EXPECT_EQ(routine_signature("g", nullptr, nullptr, 0), signature_id("g "));
  // The second element hangs in list and is freed with it; the signatures took over none of the
  // nodes.
  for (syntax_node* n : {list, result, plain}) node_dispose(n);
}

}  // namespace
