// The messages of scopes, design units, declarations and clauses, one
// small VHDL fixture each (fixtures/decl/<number>_<case>.vhd). verdicts.txt
// beside them holds the message each must give and GHDL's verdict on it.
// Each driver below states its fixture's case through the builders, in
// the order the parser reaches them, and the test checks the message; a
// second test parses each fixture and checks the same message, except for
// the few the parse reaches otherwise (listed with the reason).
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/y_tab_c.h"

namespace fs = std::filesystem;

namespace {

// Base of every fixture path in these tests. TEST_DIR has to reach the compiler as a string the
// path can be built from.
const fs::path kFixtures = fs::path(TEST_DIR) / "fixtures" / "decl";

// One row of verdicts.txt. The expected number must also be the one that starts the fixture's
// name, which the last test in the file checks.
struct verdict {
  int expected;
  std::string ghdl;  // "error" or "accepted"
};

// Reads rows of three words split by white space: fixture, number, GHDL's word. Whatever follows
// the third word is ignored, so a row may carry a remark. An unreadable file gives an empty map,
// which the tests then report as a missing verdict. A fixture listed twice keeps its last row.
std::map<std::string, verdict> read_verdicts() {
  std::map<std::string, verdict> rows;
  std::ifstream in(kFixtures / "verdicts.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string fixture, ghdl;
    int expected = 0;
    // A number that cannot be read leaves expected at 0 and ghdl empty. The row is still stored,
    // and the comparison with the number in the fixture's name then fails for it.
    fields >> fixture >> expected >> ghdl;
    rows[fixture] = {expected, ghdl};
  }
  return rows;
}

// Fixture and builder kit in one: the test parameter is a fixture name, and the drivers get the
// running test as a Messages reference. Drivers are lambdas outside the class, so the using
// declarations below put the inherited names they need into the public section.
class Messages : public ministd::Standard, public testing::WithParamInterface<std::string> {
 public:
  // Drivers that open design units work in the current library, so work_lib is entered and marked
  // as a library before any of them runs.
  void SetUp() override {
    Standard::SetUp();
    lib_ = symtab_lookup(library_, "work_lib", true);
    lib_->kind = SK_LIBRARY;
    vhdl_state().current_library = lib_;
  }
  using Standard::array;
  using Standard::attribute;
  using Standard::mark;
  using Standard::name;
  using Standard::num;
  using Standard::numbers;
  using Standard::object;
  using Standard::bit_;
  using Standard::bit_vector_;
  using Standard::boolean_;
  using Standard::integer_;

  // Copies a literal into a char*, the form in which closing names are handed to design_unit_end
  // and end_routine.
  static char* owned(const char* s) { return save_string(s); }
  // Appending to null starts the chain, so the first item becomes the head. An empty list stays
  // null, the same value the drivers pass for no list at all.
  static syntax_node* list(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // Builds prefix.suffix as an unresolved node. The name is looked into when a driver hands it to
  // use_clause_item or selected_name_resolve.
  syntax_node* selected(syntax_node* prefix, syntax_node* suffix) {
    syntax_node* n = node_create(NK_SELECTED_NAME, "t.vhd", 5);
    n->op.left = prefix;
    n->op.right = suffix;
    return n;
  }
  syntax_node* all() { return node_create(NK_ALL, "t.vhd", 5); }
  // Class 0 and mode 0 stand for words left out of the source. The analysis fills them in: a plain
  // parameter becomes a constant of mode in, which Decl_test checks.
  syntax_node* param(const char* name, vhdl_symbol* type, int32_t mode = 0) {
    return interface_element(0, build_undefined(name), mode, mark(type), nullptr, 0, nullptr);
  }
  // The third argument chooses the kind of literal. The drivers for physical units call the same
  // builder with "int" and "real".
  syntax_node* string(const char* text) { return build_literal(text, "", "string"); }
  // Takes the direction from the bounds: range(7, 0) is 7 downto 0, range(0, 3) is 0 to 3, and
  // equal bounds give TO. A null range therefore cannot be written with this helper.
  syntax_node* range(int32_t left, int32_t right) {
    return build_range(num(left), left > right ? KW_DOWNTO : KW_TO, num(right));
  }
  syntax_node* returning(syntax_node* value) {
    syntax_node* r = node_create(NK_RETURN, "t.vhd", 5);
    r->assign.value = value;
    return r;
  }
  // A design unit at the library level: begin, the body, end.
  void unit(const char* name, vhdl_kind kind, syntax_node* entity, const std::function<void()>& body,
            int32_t flag = 0, syntax_node* tree = nullptr) {
    // A test starts inside the user scope at level 2, while a design unit begins at the library
    // level, so that scope is closed first. Checking both the level and the scope lets a driver
    // call unit more than once, as 107 does with p and then a.
    scope_table* user = scope_current();
    if (vhdl_state().scope_level == 2 && user == user_) scope_pop();
    design_unit_begin(name, kind, entity);
    if (kind == SK_ARCHITECTURE) architecture_flag_clear();
    body();
    // The closing name repeats the opening one, so 116 does not arise here; the entity fixture for
    // 116 calls design_unit_end itself with e and f. The tree argument carries the block
    // specification of a configuration and is null elsewhere.
    design_unit_end(owned(name), nullptr, tree, flag, nullptr, nullptr);
  }
  // Finds its package by name, so a driver declares that package with unit first; 193 is the case
  // where none exists. A body that does nothing is enough for 175 and 176, which concern what the
  // package promised and the body did not supply.
  void package_body(const char* name, const std::function<void()>& body) {
    if (vhdl_state().scope_level == 2 && scope_current() == user_) scope_pop();
    package_body_begin(name);
    body();
    design_unit_end(owned(name), nullptr, nullptr, 0, nullptr, nullptr);
  }
  // A subprogram body: specification, declarations, statements, end.
  void routine_body(const char* name, syntax_node* interfaces, vhdl_symbol* result, const char* closing,
                    int32_t keyword, syntax_node* statements, syntax_node* declarations = nullptr) {
    // define_routine leaves the routine's scope open, which is what end_routine needs to close the
    // body. The last argument tells a function from a procedure and follows from whether a result
    // type was given.
    syntax_node* spec = define_routine(name, interfaces, result ? mark(result) : nullptr, 0, result != nullptr);
    // The header takes the symbol out of the specification, so it must be built before that node
    // is disposed. The symbol itself outlives both nodes.
    syntax_node* header = build_declaration(spec->name.symbol, nullptr, 0);
    node_dispose(spec);
    end_routine(header, owned(closing), declarations, keyword, statements);
    // end_routine hands back the same header node, so its result is ignored and the header is
    // freed once, here.
    node_dispose(header);
  }
  // Without a body nothing else closes the scope define_routine opened, so it is popped here. Left
  // open, it would receive the declarations that follow.
  void routine_declaration(const char* name, syntax_node* interfaces, vhdl_symbol* result) {
    node_release(define_routine(name, interfaces, result ? mark(result) : nullptr, 0, result != nullptr));
    scope_pop();
  }
  // Literals go in as undefined names, in order, and their positions follow from that order.
  // define_type returns no node for an enumeration, so there is nothing to release.
  void enumeration_type(const char* name, std::initializer_list<const char*> literals) {
    syntax_node* names = nullptr;
    for (const char* l : literals) names = node_list_append(names, build_undefined(l));
    define_type(name, names, TC_ENUMERATED, nullptr);
  }
  // The declaration has already taken effect while the argument was evaluated; what is left is to
  // free the node. The argument can be null, since define_type gives no node for the physical
  // types that physical passes on.
  void declare(syntax_node* declarations) { node_release(declarations); }
  // Call string_type first: string_ is null until then, and the mark would be made from a null
  // type.
  void attribute_of_string(const char* name) { attribute_declaration(name, mark(string_)); }
  // type dist is range 0 to 1000000 units um; <unit> = <number> <of>; end units;
  void physical(const char* unit, syntax_node* number, const char* of) {
    // The base unit is an arrow with a left side and no right side. Having no multiplier is what
    // marks um as the unit the others are counted in.
    syntax_node* base = node_create(TK_ARROW, "t.vhd", 5);
    base->op.left = build_undefined("um");
    syntax_node* second = node_create(TK_ARROW, "t.vhd", 5);
    second->op.left = build_undefined(unit);
    // The right side is a chain of two nodes, the multiplier and the unit it refers to. For 1000
    // um that is the literal 1000 followed by the name um.
    second->op.right = node_list_append(number, build_undefined(of));
    // The list order matters: the range comes first, then um, then the second unit, so that um is
    // known when the second unit refers to it.
    declare(define_type("dist", list({range(0, 1000000), base, second}), TC_PHYSICAL, nullptr));
  }
  // Enters string into the standard scope on the first call and reuses it later in the same test,
  // which avoids a second declaration of the name.
  vhdl_symbol* string_type() {
    if (!string_) string_ = array(std_, "string", natural_, character_, false);
    return string_;
  }
  // A two-dimensional unconstrained array of bit.
  vhdl_symbol* matrix() { return array(user_, "m", natural_, make_array_type(natural_, bit_, nullptr), false); }

  vhdl_symbol* lib_ = nullptr;
  vhdl_symbol* string_ = nullptr;
};

using driver = std::function<void(Messages&)>;

// One driver per fixture.
const std::map<std::string, driver>& drivers() {
  // Built on the first call and kept for the whole run, so driver_of can return pointers into it.
  // A key must equal the stem of its .vhd file and begin with the number of its message.
  static const std::map<std::string, driver> table = {
      {"026_library_name_not_basic",
       [](Messages&) { library_clause(build_undefined("\\my lib\\")); }},
      {"106_block_specification_of_a_signal",
       [](Messages& t) {
         // The name is declared but is a signal, not a label. The undeclared case gives 203
         // instead and has its own fixture.
         t.object("s", SK_SIGNAL, t.bit_);
         node_release(enter_label_scope("s", nullptr));
       }},
      {"107_architecture_of_package",
       [](Messages& t) {
         // The architecture names p as its entity, and the lookup finds a package of that name.
         t.unit("p", SK_PACKAGE, nullptr, [] {});
         t.unit("a", SK_ARCHITECTURE, build_undefined("p"), [] {}, 1);
       }},
      {"108_attribute_of_object_type",
       [](Messages& t) {
         t.object("s", SK_SIGNAL, t.bit_);
         attribute_declaration("at", build_name_from_text("s"));
       }},
      {"111_not_without_parameters", [](Messages& t) { t.routine_declaration("not", nullptr, t.bit_); }},
      {"112_plus_with_three_parameters",
       [](Messages& t) {
         t.routine_declaration("+", t.list({t.param("a", t.bit_), t.param("b", t.bit_), t.param("c", t.bit_)}),
                               t.bit_);
       }},
      {"115_constant_completed_twice",
       [](Messages& t) {
         // A constant without a value in a package is a deferred one, which its body may complete
         // once.
         t.unit("p", SK_PACKAGE, nullptr,
                [&] { t.declare(declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, nullptr, t.mark(t.bit_))); });
         // The first value completes k. The second finds it complete already and is reported as a
         // redeclaration.
         t.package_body("p", [&] {
           for (const char* v : {"'0'", "'1'"})
             t.declare(declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, build_name_from_text(v),
                                      t.mark(t.bit_)));
         });
       }},
      {"115_signal_declared_twice",
       [](Messages& t) {
         for (int i = 0; i < 2; ++i)
           t.declare(declare_object(build_undefined("x"), SK_SIGNAL, 0, 0, nullptr, t.mark(t.bit_)));
       }},
      {"116_entity_closing_name",
       [](Messages& t) {
         // This driver does not go through unit, so it leaves the user scope itself before opening
         // the entity.
         scope_pop();
         design_unit_begin("e", SK_ENTITY, nullptr);
         design_unit_end(t.owned("e"), t.owned("f"), nullptr, 0, nullptr, nullptr);
       }},
      {"116_function_closing_name",
       [](Messages& t) { t.routine_body("f", nullptr, t.bit_, "g", KW_FUNCTION, t.returning(t.num(0))); }},
      {"117_block_configuration_of_a_block",
       [](Messages& t) {
         // The entity must exist before the architecture and the configuration that name it. The
         // label b is captured while the architecture is open and used after it has closed.
         t.unit("e", SK_ENTITY, nullptr, [] {});
         vhdl_symbol* block = nullptr;
         t.unit("a", SK_ARCHITECTURE, build_undefined("e"), [&] { block = declare_symbol("b", SK_LABEL); }, 1);
         syntax_node* spec = node_create(NK_SPECIFICATION, "t.vhd", 10);
         // Setting the symbol by hand skips the lookup of the label. A real parse has to look it
         // up and gets 203 instead, which is why parse_differs lists this fixture.
         spec->specification.w6.symbol = block;  // for b
         t.unit("c", SK_CONFIGURATION, build_undefined("e"), [] {}, 0, spec);
       }},
      {"119_loop_over_an_array_type",
       [](Messages& t) {
         // type_mark_range leaves the mark to its caller, so the range and the mark are freed
         // separately.
         syntax_node* array_mark = t.mark(t.bit_vector_);
         node_release(type_mark_range(array_mark));
         node_dispose(array_mark);
       }},
      {"120_index_constraint_not_a_range",
       [](Messages& t) { t.declare(subtype_indication(nullptr, t.mark(t.bit_vector_), t.num(3))); }},
      {"125_unit_of_no_unit", [](Messages& t) { t.physical("mm", t.num(1000), "xx"); }},
      {"126_all_of_a_constant",
       [](Messages& t) {
         // Stands for use c.all, where the prefix is a constant and not a library or package.
         vhdl_symbol* c = t.object("c", SK_CONSTANT, t.bit_, t.num(0));
         use_clause_item(t.selected(t.name(c), t.all()));
       }},
      {"163_function_closed_as_procedure",
       [](Messages& t) { t.routine_body("f", nullptr, t.bit_, "f", KW_PROCEDURE, t.returning(t.num(0))); }},
      {"163_group_of_a_signal_template",
       [](Messages& t) {
         t.object("s", SK_SIGNAL, t.bit_);
         group_declaration("x", build_name_from_text("s"), build_name_from_text("s"));
       }},
      {"163_signal_list_names_a_constant",
       [](Messages& t) {
         t.object("c", SK_CONSTANT, t.bit_, t.num(0));
         node_release(check_name_kinds(build_name_from_text("c"), SK_SIGNAL));
       }},
      {"164_attribute_not_declared",
       [](Messages& t) {
         t.object("s", SK_SIGNAL, t.bit_);
         attribute_specification("foo", build_name_from_text("s"), t.num(1));
       }},
      {"165_index_constraint_too_long",
       [](Messages& t) {
         // bit_vector has one dimension and the constraint gives two ranges. Fixture 195 is the
         // reverse, one range for the two dimensions of m.
         t.declare(subtype_indication(nullptr, t.mark(t.bit_vector_), t.list({t.range(0, 3), t.range(0, 3)})));
       }},
      {"166_index_of_another_type",
       [](Messages& t) {
         // The range false to true is valid in itself, but its type is boolean while bit_vector is
         // indexed by natural.
         syntax_node* r = build_range(build_name_from_text("false"), KW_TO, build_name_from_text("true"));
         t.declare(subtype_indication(nullptr, t.mark(t.bit_vector_), r));
       }},
      {"167_record_with_a_constraint",
       [](Messages& t) {
         syntax_node* f = interface_element(0, build_undefined("f"), 0, t.mark(t.bit_), nullptr, 0, nullptr);
         t.declare(define_type("r", f, TC_RECORD, nullptr));
         t.declare(subtype_indication(nullptr, build_name_from_text("r"), t.range(0, 1)));
       }},
      {"168_index_constraint_on_integer",
       [](Messages& t) { t.declare(index_constraint(t.range(0, 3), t.integer_)); }},
      {"169_index_constraint_on_a_constrained_array",
       [](Messages& t) {
         // byte is already constrained to 7 downto 0, so a second constraint on it is refused. Its
         // node is disposed last because the mark is made from the symbol read out of it.
         syntax_node* byte = subtype_indication(nullptr, t.mark(t.bit_vector_), t.range(7, 0));
         t.declare(subtype_indication(nullptr, t.mark(byte->declaration.symbol), t.range(3, 0)));
         node_dispose(byte);
       }},
      {"170_function_assigns_outer_variable",
       [](Messages& t) {
         // v lives in the user scope, outside f. The statements are arguments and so are built
         // before the scope of f opens, which means 170 comes from end_routine looking through the
         // finished body. The return keeps 172 out of the result.
         vhdl_symbol* v = t.object("v", SK_VARIABLE, t.bit_);
         t.routine_body("f", nullptr, t.bit_, "f", KW_FUNCTION,
                        t.list({build_variable_assignment(t.name(v), t.num(1)), t.returning(t.num(0))}));
       }},
      {"171_wait_in_a_function",
       [](Messages& t) {
         // The return after the wait keeps 172 away, so 171 stands alone.
         t.routine_body("f", nullptr, t.bit_, "f", KW_FUNCTION,
                        t.list({node_create(NK_WAIT, "t.vhd", 6), t.returning(t.num(0))}));
       }},
      {"172_function_without_return",
       [](Messages& t) { t.routine_body("f", nullptr, t.bit_, "f", KW_FUNCTION, nullptr); }},
      {"173_deferred_constant_other_subtype",
       [](Messages& t) {
         t.unit("p", SK_PACKAGE, nullptr, [&] {
           t.declare(declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, nullptr, t.mark(t.bit_vector_)));
         });
         // k was deferred as an unconstrained bit_vector and is completed as bit_vector(0 to 1).
         // The value "01" has exactly the two elements that subtype holds, so the difference in
         // subtype is all there is to report.
         t.package_body("p", [&] {
           syntax_node* pair = subtype_indication(nullptr, t.mark(t.bit_vector_), t.range(0, 1));
           vhdl_symbol* sub = pair->declaration.symbol;
           node_dispose(pair);
           t.declare(declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, t.string("01"), t.mark(sub)));
         });
       }},
      {"174_unit_multiplier_not_an_integer",
       [](Messages& t) { t.physical("mm", build_literal("1.5", "10", "real"), "um"); }},
      {"175_function_without_body",
       [](Messages& t) {
         t.unit("p", SK_PACKAGE, nullptr, [&] { t.routine_declaration("f", nullptr, t.bit_); });
         t.package_body("p", [] {});
       }},
      {"176_deferred_constant_not_completed",
       [](Messages& t) {
         t.unit("p", SK_PACKAGE, nullptr,
                [&] { t.declare(declare_object(build_undefined("k"), SK_CONSTANT, 0, 0, nullptr, t.mark(t.bit_))); });
         t.package_body("p", [] {});
       }},
      {"190_duplicate_enumeration_literal", [](Messages& t) { t.enumeration_type("t", {"a", "b", "a"}); }},
      {"191_unconstrained_signal",
       [](Messages& t) {
         t.declare(declare_object(build_undefined("s"), SK_SIGNAL, 0, 0, nullptr, t.mark(t.bit_vector_)));
       }},
      {"192_function_with_out_parameter",
       [](Messages& t) { t.routine_declaration("f", t.param("x", t.bit_, MODE_OUT), t.bit_); }},
      {"193_body_without_package", [](Messages& t) { t.package_body("nothing", [] {}); }},
      {"194_array_index_of_an_array_type",
       [](Messages& t) {
         // The definition is written by hand as an array node, index on the left and element type
         // on the right. The index is bit_vector range 0 to 1, and an array type cannot serve as
         // an index.
         syntax_node* definition = node_create(NK_ARRAY, "t.vhd", 2);
         definition->op.left = attach_range_type(t.mark(t.bit_vector_), t.range(0, 1), nullptr);
         definition->op.right = t.mark(t.bit_);
         t.declare(define_type("t", definition, TC_ARRAY, nullptr));
       }},
      {"195_index_constraint_too_short",
       [](Messages& t) { t.declare(subtype_indication(nullptr, t.mark(t.matrix()), t.range(0, 3))); }},
      {"196_selected_name_of_a_slice",
       [](Messages& t) {
         vhdl_symbol* s = t.object("s", SK_SIGNAL, t.bit_vector_);
         // Builds s(0 to 1) as an indexed name whose single index is a range. The suffix f is then
         // selected from that slice.
         syntax_node* slice = build_indexed(t.name(s), build_aggregate(t.range(0, 1), nullptr));
         node_release(selected_name_resolve(t.selected(slice, build_undefined("f"))));
       }},
      {"198_box_before_the_last_entry",
       [](Messages&) {
         // The second argument marks an entry with the box, which stands for any number of
         // members. An entry after it could never be matched, so the box is allowed on the last
         // entry alone.
         group_template_entry* entries = group_template_entry_new(SK_SIGNAL, 1);
         entries->next = group_template_entry_new(SK_SIGNAL, 0);
         group_template_declaration("g", entries);
       }},
      {"203_block_specification_undeclared",
       [](Messages&) { node_release(enter_label_scope("nothing", nullptr)); }},
      {"203_use_of_an_undeclared_name", [](Messages&) { use_clause_item(build_name_from_text("nothing")); }},
      {"204_encoding_not_a_string",
       [](Messages& t) {
         // string_type comes first because attribute_of_string marks string_. The value 5 is then
         // a number where the attribute expects a string.
         t.string_type();
         t.enumeration_type("t", {"a", "b"});
         t.attribute_of_string("enum_encoding");
         attribute_specification("enum_encoding", build_name_from_text("t"), t.num(5));
       }},
      {"232_range_of_a_missing_dimension",
       [](Messages& t) {
         // k has two dimensions, and k'range(3) asks for a third. The constraint still lists two
         // ranges, as m requires, so the count is right and the dimension is the single error.
         vhdl_symbol* m = t.matrix();
         syntax_node* k_type = subtype_indication(nullptr, t.mark(m), t.list({t.range(0, 1), t.range(0, 1)}));
         vhdl_symbol* k = t.object("k", SK_CONSTANT, k_type->declaration.symbol);
         node_dispose(k_type);
         syntax_node* constraint = t.list({t.range(0, 3), t.attribute(t.name(k), "range", t.num(3))});
         t.declare(subtype_indication(nullptr, t.mark(m), constraint));
       }},
      {"293_too_few_group_members",
       [](Messages& t) {
         // The template pair asks for two signals and the group supplies s1 alone. The next driver
         // turns this round, with one entry and two members.
         t.object("s1", SK_SIGNAL, t.bit_);
         group_template_entry* entries = group_template_entry_new(SK_SIGNAL, 0);
         entries->next = group_template_entry_new(SK_SIGNAL, 0);
         group_template_declaration("pair", entries);
         group_declaration("g", build_name_from_text("pair"), build_name_from_text("s1"));
       }},
      {"294_too_many_group_members",
       [](Messages& t) {
         t.object("s1", SK_SIGNAL, t.bit_);
         t.object("s2", SK_SIGNAL, t.bit_);
         group_template_declaration("pair", group_template_entry_new(SK_SIGNAL, 0));
         group_declaration("g", build_name_from_text("pair"),
                           t.list({build_name_from_text("s1"), build_name_from_text("s2")}));
       }},
      {"437_alias_of_a_type",
       [](Messages& t) { alias_declaration("a", t.mark(t.integer_), build_name_from_text("natural")); }},
      {"504_wait_in_a_procedure",
       [](Messages& t) {
         // Has no result type, so routine_body makes it a procedure. A wait there gives 504, while
         // the same statement in a function gives 171.
         t.routine_body("q", nullptr, nullptr, "q", KW_PROCEDURE, node_create(NK_WAIT, "t.vhd", 6));
       }},
      {"512_unit_multiplier_too_large",
       [](Messages& t) { t.physical("km", build_literal("9999999999", "10", "int"), "um"); }},
  };
  return table;
}

// ENUM_ENCODING fixtures: the type (or subtype) t and its attribute, then
// the attribute specification with the fixture's text.
const std::map<std::string, driver>& encoding_drivers() {
  // Makes a driver from a text and a step that declares t. The steps run in source order: string,
  // the type, the attribute, then its specification. The lambda copies both captures, since it is
  // called long after encoding has returned; text points to a literal and stays valid.
  auto encoding = [](const char* text, std::function<void(Messages&)> declare_type) {
    return [text, declare_type](Messages& t) {
      t.string_type();
      declare_type(t);
      t.attribute_of_string("enum_encoding");
      attribute_specification("enum_encoding", build_name_from_text("t"), t.string(text));
    };
  };
  auto two = [](Messages& t) { t.enumeration_type("t", {"a", "b"}); };
  auto three = [](Messages& t) { t.enumeration_type("t", {"a", "b", "c"}); };
  // The table copies the drivers on the first call. The lambdas above are created anew on later
  // calls without touching it.
  static const std::map<std::string, driver> table = {
      {"600_encoding_character", encoding("0 X", two)},
      {"601_encoding_lengths_differ", encoding("0 10", two)},
      {"602_encoding_of_a_record_type",
       encoding("0 1",
                [](Messages& t) {
                  syntax_node* f = interface_element(0, build_undefined("f"), 0, t.mark(t.bit_), nullptr, 0, nullptr);
                  t.declare(define_type("t", f, TC_RECORD, nullptr));
                })},
      {"603_encoding_of_an_outer_type",
       [](Messages& t) {
         // Spelled out without encoding because a scope has to be opened between the declaration
         // of t and the specification. The text "0 1" fits the two literals, so the distance
         // between the scopes is what is reported.
         t.string_type();
         t.enumeration_type("t", {"a", "b"});
         t.attribute_of_string("enum_encoding");
         scope_push();  // the architecture's declarative part
         attribute_specification("enum_encoding", build_name_from_text("t"), t.string("0 1"));
         scope_pop();
       }},
      {"604_too_few_encodings", encoding("00 01", three)},
      {"605_too_many_encodings", encoding("00 01 10", two)},
      {"606_encoding_of_a_subtype",
       [](Messages& t) {
         // t covers a to b, two of the three literals of base, and the text has two encodings. The
         // count therefore fits, and 606 is about t being a subtype.
         t.string_type();
         t.enumeration_type("base", {"a", "b", "c"});
         syntax_node* r = build_range(build_name_from_text("a"), KW_TO, build_name_from_text("b"));
         t.declare(subtype_declaration("t", subtype_indication(nullptr, build_name_from_text("base"), r)));
         t.attribute_of_string("enum_encoding");
         attribute_specification("enum_encoding", build_name_from_text("t"), t.string("0 1"));
       }},
      {"607_critical_on_a_constant",
       [](Messages& t) {
         t.object("c", SK_CONSTANT, t.bit_, t.num(0));
         attribute_declaration("critical", t.mark(t.boolean_));
         attribute_specification("critical", build_name_from_text("c"), build_name_from_text("true"));
       }},
  };
  return table;
}

// Returns a pointer into one of the static tables, or null when neither has the name. The pointer
// stays valid until the program ends.
const driver* driver_of(const std::string& fixture) {
  for (const auto* table : {&drivers(), &encoding_drivers()}) {
    auto it = table->find(fixture);
    if (it != table->end()) return &it->second;
  }
  return nullptr;
}

TEST_P(Messages, FixtureGivesItsMessage) {
  const std::string fixture = GetParam();
  std::map<std::string, verdict> verdicts = read_verdicts();
  // Fatal on purpose: indexing the map with an unknown fixture would insert a row with number 0
  // and compare against that.
  ASSERT_EQ(verdicts.count(fixture), 1u) << "no verdict for " << fixture;
  ASSERT_TRUE(fs::is_regular_file(kFixtures / (fixture + ".vhd")));
  const driver* d = driver_of(fixture);
  ASSERT_NE(d, nullptr);
  (*d)(*this);
  // The whole list is compared, so a second message fails the test just as a wrong one does.
  EXPECT_EQ(numbers(), std::vector<int>{verdicts[fixture].expected});
}

// The names come out sorted within each table, the main one first. A name in both tables would
// appear twice, and the test framework requires distinct parameter names.
std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto* table : {&drivers(), &encoding_drivers()})
    for (const auto& [name, d] : *table) names.push_back(name);
  return names;
}

// The name of a case is m plus the fixture, such as m191_unconstrained_signal. Test names may hold
// letters, digits and underscores, which limits how fixtures can be named.
INSTANTIATE_TEST_SUITE_P(Fixtures, Messages, testing::ValuesIn(fixture_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return "m" + info.param; });

// ---- The same fixtures through real parses ------------------------------------

// Fixtures whose parse reports otherwise than the builders' case: what it
// reports, and why.
struct parse_difference {
  // The complete list of messages the parse gives, in the order they are reported.
  std::vector<int> numbers;
  const char* why;
  bool parsed = true;  // false: the parse is not run (the why says what it does)
};
const std::map<std::string, parse_difference>& parse_differs() {
  static const std::map<std::string, parse_difference> table = {
      {"117_block_configuration_of_a_block",
       {{203}, "the block label is not visible where the configuration names it"}},
  };
  return table;
}

class ParsedMessages : public Messages {
 public:
  void SetUp() override {
    Messages::SetUp();
    scope_pop();  // the design file starts at the library level
    // Gives work_lib its own symbol table before the parser files design units in the library.
    lib_->library.units = symtab_new_registered();
    // No driver runs in these tests, so string has to be declared here for the fixtures that use
    // it.
    string_type();
  }
  // The lexer's files are closed before the base fixture is torn down, whatever state the parse
  // left them in.
  void TearDown() override {
    yylex_close_all();
    Messages::TearDown();
  }
  // Parses a fixture in build mode; false when it was refused or the run ended.
  bool parse(const fs::path& file) {
    bool accepted = false;
    try {
      yylex_push_file(file.c_str());
      accepted = yyparse() == 0;
      // Reached when yyparse returns, with or without success. An exception jumps past it, so the
      // handler closes all open files instead.
      yylex_pop_file();
    } catch (const ELongJmpException&) {
      yylex_close_all();
    }
    return accepted;
  }
};

TEST_P(ParsedMessages, FixtureGivesItsMessage) {
  const std::string fixture = GetParam();
  std::map<std::string, verdict> verdicts = read_verdicts();
  ASSERT_EQ(verdicts.count(fixture), 1u);
  auto differs = parse_differs().find(fixture);
  if (differs != parse_differs().end() && !differs->second.parsed) GTEST_SKIP() << differs->second.why;
  // The return value is ignored: these fixtures are meant to be wrong, and the reported numbers
  // decide the test.
  parse(kFixtures / (fixture + ".vhd"));
  if (differs != parse_differs().end()) {
    EXPECT_EQ(numbers(), differs->second.numbers) << differs->second.why;
    return;
  }
  EXPECT_EQ(numbers(), std::vector<int>{verdicts[fixture].expected}) << sink_.text;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ParsedMessages, testing::ValuesIn(fixture_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return "m" + info.param; });

// Every fixture has its verdict and a driver; the verdicts agree with the
// file names, and every illegal case that GHDL has a rule for is one GHDL
// refuses.
TEST(DeclMessageFixtures, EveryFixtureHasAVerdictAndADriver) {
  std::map<std::string, verdict> verdicts = read_verdicts();
  std::size_t files = 0;
  // Walks the files and not the tables, so a new .vhd without a row or a driver is noticed. The
  // two counts after the loop cover the other direction.
  for (const fs::directory_entry& e : fs::directory_iterator(kFixtures)) {
    if (e.path().extension() != ".vhd") continue;
    ++files;
    std::string stem = e.path().stem().string();
    EXPECT_EQ(verdicts.count(stem), 1u) << stem;
    EXPECT_NE(driver_of(stem), nullptr) << stem;
    // The number is read as decimal up to the first underscore: 026_library_name_not_basic gives
    // 26. A stem without a verdict has failed the count check above, and the row inserted here
    // holds 0.
    EXPECT_EQ(verdicts[stem].expected, std::stoi(stem.substr(0, stem.find('_')))) << stem;
    EXPECT_TRUE(verdicts[stem].ghdl == "error" || verdicts[stem].ghdl == "accepted") << stem;
  }
  // More rows than files means a verdict whose fixture is gone. The next line finds in the same
  // way a driver without its file.
  EXPECT_EQ(files, verdicts.size());
  EXPECT_EQ(files, fixture_names().size());
}

}  // namespace
