#pragma once
// The small STANDARD of the builder tests with the type checker's pseudo
// types and standard-type slots bound, and builders for subprograms with
// parameters of their own, calls, objects of any type and constrained
// array subtypes.
#include <initializer_list>
#include <string>
#include <vector>

#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Coerce_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Typecheck_c.h"

namespace typefix {

struct param {
  const char* name;
  vhdl_symbol* type;
  syntax_node* default_value = nullptr;  // owned by the declaration
  vhdl_kind object_class = SK_CONSTANT_PARAMETER;
  int16_t mode = MODE_IN;
};

class Types : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    init_universal_types();
    vhdl_front_state& s = vhdl_state();
    s.integer_type = integer_;
    s.real_type = real_;
    s.time_type = time_;
    s.bit_vector_type = bit_vector_;
    positive_ = scalar(std_, "positive", TC_INTEGER, 1, 2147483647, integer_);
    string_ = array(std_, "string", positive_, character_, false);
    s.string_type = string_;
    severity_ = enumeration(std_, "severity_level", {"note", "warning", "error", "failure"});
    s.severity_level_type = severity_;
  }

  // A function (result non-nil) or procedure under its own key, each
  // parameter in a table of its own so that parameter names may repeat.
  vhdl_symbol* routine(const char* text, vhdl_symbol* result, std::initializer_list<param> params) {
    std::string key = "$$" + std::to_string(++routines_) + "$" + text;
    vhdl_symbol* s = symtab_lookup(user_, key.c_str(), true);
    s->kind = SK_SUBPROGRAM;
    s->subprogram.result_type = result;
    s->subprogram.body = node_create(NK_DECLARATION, "t.vhd", 1);
    scope_table* own = symtab_new_registered();
    for (const param& p : params) {
      vhdl_symbol* formal = symtab_lookup(own, p.name, true);
      formal->kind = p.object_class;
      formal->object.type = p.type;
      formal->object.mode_flavour = p.mode;
      syntax_node* d = node_create(NK_DECLARATION, "t.vhd", 1);
      d->declaration.symbol = formal;
      if (p.default_value) {
        syntax_node* init = node_create(TK_ASSIGN, "t.vhd", 1);
        init->assign.target = Standard::name(formal);
        init->assign.value = p.default_value;
        d->declaration.init = init;
        d->declaration.w9.value = 1;
      }
      s->subprogram.parameters = node_list_append(s->subprogram.parameters, d);
    }
    return s;
  }
  static type_list* list_of(std::initializer_list<vhdl_symbol*> symbols) {
    type_list* head = nullptr;
    type_list** tail = &head;
    for (vhdl_symbol* s : symbols) {
      *tail = type_list_new(s);
      tail = &(*tail)->next;
    }
    return head;
  }
  // A call of the first candidate's name with the candidates visible.
  syntax_node* call(std::initializer_list<vhdl_symbol*> candidates, syntax_node* args, bool procedure = false) {
    syntax_node* n = node_create(NK_FCALL, "t.vhd", 7);
    n->call.callee = *candidates.begin();
    n->call.candidates = list_of(candidates);
    n->call.arguments = args;
    n->call.w7.value = procedure ? 1 : 0;
    return n;
  }
  syntax_node* named_arg(const char* formal, syntax_node* value) {
    syntax_node* a = node_create(TK_ARROW, "t.vhd", 7);
    a->op.left = build_undefined(formal);
    a->op.right = value;
    return a;
  }
  static syntax_node* chain(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // A signal of the type under a fresh name.
  syntax_node* obj(vhdl_symbol* type, vhdl_kind kind = SK_SIGNAL) {
    std::string n = "o" + std::to_string(++objects_);
    return name(object(n.c_str(), kind, type));
  }
  // The name of an enumeration literal with every visible literal of its
  // name as candidates, as build_name gives it.
  syntax_node* literal(const char* text) {
    syntax_node* n = build_name(scope_lookup(text));
    return n;
  }
  vhdl_symbol* subtype_of(vhdl_symbol* array, int32_t left, int32_t direction, int32_t right) {
    source_position p{"t.vhd", 1};
    return make_constrained_array(left, direction, right, &p, array, array->array.element, nullptr);
  }
  syntax_node* with_candidates(syntax_node* op, std::initializer_list<vhdl_symbol*> functions) {
    if (is_unary_operator_kind(op->kind)) op->unary.candidates = list_of(functions);
    else op->op.candidates = list_of(functions);
    return op;
  }
  // The first candidate of an expression's check (the list is freed).
  vhdl_symbol* checked(syntax_node* e) {
    type_list* l = type_check_expr(0, e);
    vhdl_symbol* t = l ? l->symbol : nullptr;
    type_list_free(l);
    return t;
  }
  static std::vector<vhdl_symbol*> symbols(const type_list* l) {
    std::vector<vhdl_symbol*> v;
    for (; l; l = l->next) v.push_back(l->symbol);
    return v;
  }
  static int32_t left_of(vhdl_symbol* array) { return array->array.index->scalar.left; }
  static int32_t right_of(vhdl_symbol* array) { return array->array.index->scalar.right; }

  vhdl_symbol *positive_ = nullptr, *string_ = nullptr, *severity_ = nullptr;
  int routines_ = 0, objects_ = 0;
};

}  // namespace typefix
