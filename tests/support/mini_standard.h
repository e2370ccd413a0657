/*
 * Gives each test a front-end state of its own and short ways to build symbols, syntax nodes and
 * report lists against it. SetUp runs the base fixture, initialises the lexer, puts std_ in scope
 * slot 0, pushes two more scopes and then lets build_standard fill std_. The declaration helpers
 * enter symbols in a given table or in user_, and the node helpers wrap those symbols or other
 * nodes into trees. Several helpers read type pointers such as bit_vector_, bit_ and time_, so
 * they depend on build_standard having set them. What the front end reported is read back from
 * sink_.text, with line wrapping undone.
 */
#pragma once
// A small package STANDARD for the builder, predicate and evaluator tests:
// universal types, integer, natural, real, boolean, bit (made visible from a
// table of its own, so '0' and '1' are visible twice), a few characters,
// time with three units, bit_vector and the pseudo array type of literals.
// Each test gets a fresh front-end state, fresh report counters and a user
// scope above STANDARD and the library level.
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "frame/MemManage.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"

namespace ministd {

class Standard : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    yylex_init();
    // std_ has to sit in slot 0, with scope_level at 0, before the two pushes, so that the library
    // and user scopes are stacked on top of it. build_standard comes last because it writes into
    // std_ and into the same state record.
    vhdl_front_state& s = vhdl_state();
    std_ = symtab_new_registered();
    s.scope_slots[0] = std_;
    s.scope_level = 0;
    library_ = scope_push();
    user_ = scope_push();
    build_standard();
  }

  // ---- Declarations ----
  vhdl_symbol* scalar(scope_table* t, const char* name, int32_t cls, int32_t left, int32_t right,
                      vhdl_symbol* base = nullptr, int32_t dir = KW_TO) {
    // A type declared without a base becomes its own base, so following scalar.base ends at the
    // type itself. With a base the symbol is a subtype: natural_ points to integer_, and integer_
    // points to itself.
    vhdl_symbol* s = symtab_lookup(t, name, true);
    s->kind = base ? SK_SUBTYPE : SK_TYPE;
    s->scalar.type_class = cls;
    s->scalar.left = left;
    s->scalar.right = right;
    s->scalar.direction.low = int16_t(dir);
    s->scalar.base = base ? base : s;
    return s;
  }
  vhdl_symbol* enumeration(scope_table* t, const char* name, const std::vector<const char*>& literals) {
    // Positions run from 0 to the number of literals less one, so boolean with two literals gets
    // the range 0 to 1.
    vhdl_symbol* type = scalar(t, name, TC_ENUMERATED, 0, int32_t(literals.size()) - 1);
    // tail points at the link to be filled next, which keeps the literals in the order given
    // without walking the list again.
    type_list** tail = &type->scalar.literals;
    for (const char* l : literals) {
      vhdl_symbol* lit = symtab_lookup(t, l, true);
      lit->kind = SK_ENUM_LITERAL;
      lit->object.type = type;
      *tail = type_list_new(lit);
      tail = &(*tail)->next;
    }
    return type;
  }
  vhdl_symbol* array(scope_table* t, const char* name, vhdl_symbol* index, vhdl_symbol* element, bool constrained) {
    vhdl_symbol* s = symtab_lookup(t, name, true);
    s->kind = SK_TYPE;
    s->array.type_class = TC_ARRAY;
    s->array.index = index;
    s->array.element = element;
    // bit_vector itself must be declared with constrained false, as bit_vector_ is still nullptr
    // at that time and the array then becomes its own base. A constrained array takes bit_vector_
    // as base whatever its element type.
    s->array.base = constrained ? bit_vector_ : s;
    return s;
  }
  vhdl_symbol* object(const char* name, vhdl_kind kind, vhdl_symbol* type, syntax_node* init = nullptr,
                      int16_t mode = 0) {
    vhdl_symbol* s = symtab_lookup(user_, name, true);
    s->kind = kind;
    s->object.type = type;
    s->object.init = init;
    s->object.mode_flavour = mode;
    return s;
  }
  vhdl_symbol* subprogram(const char* name, vhdl_symbol* result, bool body, bool impure = false) {
    vhdl_symbol* s = symtab_lookup(user_, name, true);
    s->kind = SK_SUBPROGRAM;
    s->subprogram.result_type = result;
    // The body is an empty declaration node; it only makes the body pointer non-null, which tells
    // a defined subprogram from a merely declared one.
    if (body) s->subprogram.body = node_create(NK_DECLARATION, "t.vhd", 1);
    if (impure) s->subprogram.codes.low = KW_IMPURE;
    return s;
  }
  // A parameter declaration appended to a subprogram.
  void parameter(vhdl_symbol* sub, const char* name, vhdl_symbol* type) {
    // The parameter's symbol is entered in user_, not in a scope of the subprogram, so parameter
    // names share one table with the test's objects and subprograms.
    vhdl_symbol* p = symtab_lookup(user_, name, true);
    p->kind = SK_CONSTANT_PARAMETER;
    p->object.type = type;
    p->object.mode_flavour = MODE_IN;
    syntax_node* d = node_create(NK_DECLARATION, "t.vhd", 1);
    d->declaration.symbol = p;
    // The returned list is stored back, so that a first parameter, appended to an empty list,
    // becomes its head.
    sub->subprogram.parameters = node_list_append(sub->subprogram.parameters, d);
  }

  // ---- Nodes ----
  syntax_node* name(vhdl_symbol* s) {
    syntax_node* n = node_create(NK_STATE, "t.vhd", 5);
    n->name.symbol = s;
    return n;
  }
  syntax_node* mark(vhdl_symbol* type) {
    // A type mark uses the symbol kind SK_TYPE as its node kind and carries the type in type_mark,
    // whereas a plain name is an NK_STATE node with the symbol in name.
    syntax_node* n = node_create(SK_TYPE, "t.vhd", 5);
    n->type_mark.type = type;
    return n;
  }
  syntax_node* num(int32_t v) { return int_constant(v, nullptr); }
  syntax_node* binary(vhdl_kind k, syntax_node* l, syntax_node* r) {
    syntax_node* n = node_create(k, "t.vhd", 5);
    n->op.left = l;
    n->op.right = r;
    return n;
  }
  syntax_node* unary(vhdl_kind k, syntax_node* operand) {
    syntax_node* n = node_create(k, "t.vhd", 5);
    n->unary.operand = operand;
    return n;
  }
  syntax_node* attribute(syntax_node* prefix, const char* attr, syntax_node* arg = nullptr) {
    syntax_node* n = node_create(NK_ATTRIBUTE, "t.vhd", 5);
    n->attribute.prefix = prefix;
    n->attribute.attribute = node_create(NK_STATE, "t.vhd", 5);
    // The lookup passes false, unlike the declaring helpers, and searches the state's attribute
    // table instead of a scope.
    n->attribute.attribute->name.symbol = symtab_lookup(vhdl_state().attribute_table, attr, false);
    n->attribute.argument = arg;
    return n;
  }
  // An association of an aggregate or a call (nil choices: positional).
  syntax_node* association(syntax_node* choices, syntax_node* value) {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 5);
    a->op.left = choices;
    a->op.right = value;
    return a;
  }
  syntax_node* others() { return node_create(NK_OTHERS, "t.vhd", 5); }
  // A constrained subtype of bit_vector (of another element type when given).
  vhdl_symbol* constrained(int32_t left, int32_t dir, int32_t right, vhdl_symbol* element = nullptr) {
    // The arguments follow the source order of a range: constrained(0, KW_TO, 7) describes eight
    // elements, of type bit unless another element type is given.
    source_position p{"t.vhd", 1};
    return make_constrained_array(left, dir, right, &p, bit_vector_, element ? element : bit_, nullptr);
  }
  static std::string text(const syntax_node* n) {
    // The text is copied into a string before its buffer is released, since the caller of
    // expr_text has to free it.
    char* t = expr_text(n);
    std::string s = t;
    mem_release(t);
    return s;
  }
  // The numbers of the reports printed so far, in order ("# NNN: " lines,
  // also where a long file name wrapped the line after the "#").
  std::vector<int> numbers() const {
    std::string flat = flat_text();
    std::vector<int> n;
    // For "# 12: x" the colon is at 4, so the two characters from position 2 give 12. Text between
    // "# " and the next colon that is not all digits is skipped, as is a "# " with no colon after
    // it.
    for (std::size_t at = flat.find("# "); at != std::string::npos; at = flat.find("# ", at + 2)) {
      std::size_t colon = flat.find(':', at);
      std::string digits = flat.substr(at + 2, colon == std::string::npos ? 0 : colon - at - 2);
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) n.push_back(std::stoi(digits));
    }
    return n;
  }
  // What was printed, line wrapping undone.
  std::string flat_text() const {
    std::string flat;
    for (std::size_t i = 0; i < sink_.text.size(); ++i) {
      // A newline followed by five spaces counts as a wrap and becomes one space; adding 5 here
      // and 1 in the loop header steps over all six characters. Other newlines are kept.
      if (sink_.text.compare(i, 6, "\n     ") == 0) {
        flat += ' ';
        i += 5;
        continue;
      }
      flat += sink_.text[i];
    }
    return flat;
  }
  bool printed(const char* fragment) const { return flat_text().find(fragment) != std::string::npos; }
  void forget_reports() {
    // Text and counters are reset together, so numbers() and printed() then see only what is
    // reported later.
    sink_.text.clear();
    reset_reports();
  }

  void build_standard() {
    // The order matters: integer_ comes before its subtype natural_, natural_ and bit_ before
    // bit_vector_, and time_ before its units. The state's own type pointers are filled in before
    // init_standard_types runs.
    vhdl_front_state& s = vhdl_state();
    s.universal_integer = scalar(std_, "_universal_integer", TC_INTEGER, -2147483647, 2147483647);
    s.universal_real = scalar(std_, "_universal_real", TC_FLOATING, -2147483647, 2147483647);
    integer_ = scalar(std_, "integer", TC_INTEGER, -2147483647, 2147483647);
    natural_ = scalar(std_, "natural", TC_INTEGER, 0, 2147483647, integer_);
    real_ = scalar(std_, "real", TC_FLOATING, -2147483647, 2147483647);
    boolean_ = enumeration(std_, "boolean", {"false", "true"});
    s.boolean_type = boolean_;
    character_ = enumeration(std_, "character", {"NUL", "'0'", "'1'", "'a'", "'Z'"});
    s.character_type = character_;
    // bit lives in bits_, so its '0' and '1' do not collide with the character literals of the
    // same spelling in std_. The visible cell links bits_ to std_, which makes both pairs
    // reachable from there.
    bits_ = symtab_new_registered();
    bit_ = enumeration(bits_, "bit", {"'0'", "'1'"});
    s.bit_type = bit_;
    std_->visible = static_cast<visible_cell*>(mem_alloc_array(1, sizeof(visible_cell)));
    std_->visible->table = bits_;
    time_ = scalar(std_, "time", TC_PHYSICAL, -2147483647, 2147483647);
    // Values are multiples of fs: ns is 1000000 and us is 1000 times that, 1000000000, which still
    // fits in int32_t.
    unit("fs", 1);
    unit("ns", 1000000);
    unit("us", 1000000000);
    array_agg_ = array(std_, "_array_agg", nullptr, nullptr, false);
    s.array_agg = array_agg_;
    bit_vector_ = array(std_, "bit_vector", natural_, bit_, false);
    init_standard_types();
  }
  void unit(const char* n, int32_t value) {
    vhdl_symbol* u = symtab_lookup(std_, n, true);
    u->kind = SK_PHYSICAL_UNIT;
    u->object.type = time_;
    u->object.init = int_constant(value, nullptr);
    // int_constant is called without a type, so the constant is given time_ afterwards; time_ must
    // already be set.
    u->object.init->constant.type = time_;
  }

  scope_table *std_ = nullptr, *bits_ = nullptr, *library_ = nullptr, *user_ = nullptr;
  vhdl_symbol *integer_ = nullptr, *natural_ = nullptr, *real_ = nullptr, *boolean_ = nullptr, *character_ = nullptr,
              *bit_ = nullptr, *time_ = nullptr, *array_agg_ = nullptr, *bit_vector_ = nullptr;
};

}  // namespace ministd
