/*
 * Turns parsed VHDL declarations into symbols in the scope tables and, where a tree is still
 * needed, into declaration nodes. Subprograms go through define_routine, which opens or re-enters
 * the subprogram's scope, and then through end_routine or subprogram_declaration_end, which closes
 * it; the two ends find each other through symbols stored in that scope. Objects of the various
 * classes pass through declare_object, which also folds static scalar constants into their symbol.
 * Types, components and labelled regions follow the same pattern of declaring a symbol first and
 * filling it in afterwards. The code relies on the current scope, the shared front-end state and a
 * run-wide declaration counter, so calls must come in source order. Node arguments are mostly
 * consumed: they are either built into the result or released here.
 */
#include "vhdl/Decl_c.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "elaborate/Eval_c.h"
#include "frame/MemManage.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Report_h.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/Width_c.h"

namespace {

// Run-wide declaration numbers of objects.
int32_t g_declarations = 0;

vhdl_front_state& state() { return vhdl_state(); }

using front_report::here;
using front_report::warn;
using front_report::warn_s;
using front_report::warn_ss;
using front_report::warn_sss;

// expr_text hands back an allocated string that the caller must release, so it is copied into a
// std::string and freed at once.
std::string text_of(const syntax_node* n) {
  char* t = expr_text(n);
  std::string s = t;
  mem_release(t);
  return s;
}

// The lookup uses the symbol's own stored name and then compares pointers. A homograph kept under
// an internal name is therefore still recognised, while a symbol of the same name from another
// scope is not.
bool in_table(scope_table* table, const vhdl_symbol* s) {
  return table && s && symtab_lookup(table, s->name, false) == s;
}

// A subprogram of the table reached from the name through homographs with
// the signature number.
vhdl_symbol* same_signature(scope_table* table, const char* name, int32_t signature) {
  // A homograph chain can run on into outer scopes, because declare_subprogram links a new
  // subprogram to a visible outer one. The in_table test keeps such outer symbols from being taken
  // for a declaration of this table.
  vhdl_symbol* first = table ? symtab_lookup(table, name, false) : nullptr;
  for (vhdl_symbol* s = first; s; s = s->homograph)
    if (s->kind == SK_SUBPROGRAM && s->subprogram.flags.high == signature && in_table(table, s)) return s;
  return nullptr;
}

// Any other value reads as "in", including 0 for a mode that was not written, so a specification
// that leaves the mode out gives the same signature text as one that writes "in".
const char* mode_word(int32_t mode) {
  if (mode == MODE_OUT) return "out";
  if (mode == MODE_INOUT) return "inout";
  return "in";
}

// Parameter types of a subprogram in order (declarations without a
// symbol skipped).
std::vector<vhdl_symbol*> parameter_types(const vhdl_symbol* s) {
  // Types are reduced to their roots, so two parameter lists that differ only in subtypes compare
  // as equal in same_profile.
  std::vector<vhdl_symbol*> types;
  for (const syntax_node* d = s->subprogram.parameters; d; d = d->next)
    if (d->kind == NK_DECLARATION && d->declaration.symbol) types.push_back(type_root(d->declaration.symbol->object.type));
  return types;
}

// Two subprograms clash when both are functions or both are procedures, their result types share a
// root and their parameter root types agree in order. Parameter names, modes and defaults play no
// part here, unlike in routine_signature.
bool same_profile(const vhdl_symbol* a, const vhdl_symbol* b) {
  if ((a->subprogram.result_type == nullptr) != (b->subprogram.result_type == nullptr)) return false;
  if (a->subprogram.result_type && type_root(a->subprogram.result_type) != type_root(b->subprogram.result_type))
    return false;
  return parameter_types(a) == parameter_types(b);
}

int parameter_count(const syntax_node* interfaces) {
  int count = 0;
  for (const syntax_node* e = interfaces; e; e = e->next)
    for (const syntax_node* id = e->kind == NK_INTERFACE ? e->interface.identifiers : nullptr; id; id = id->next)
      ++count;
  return count;
}

void check_operator_arity(const char* name, int count) {
  // Names that are not in the operator table have no row and are not checked. The default is
  // exactly two operands; plus and minus accept one or two, "not" and "abs" exactly one. So "-"
  // with one parameter passes, "not" with two gives report 112 and a two-operand operator with one
  // parameter gives 111.
  vhdl_symbol* row = symtab_lookup(state().operator_function_table, name, false);
  if (!row || state().builtin_mode) return;
  int low = 2, high = 2;
  if (row->kind == TK_PLUS || row->kind == TK_MINUS) low = 1;
  if (row->kind == NK_NOT || row->kind == NK_ABS) low = high = 1;
  if (count < low) warn(111);
  else if (count > high) warn(112);
}

// Declares a new subprogram symbol: a homograph of one in this scope goes
// under an internal name, directly after it in the chain.
vhdl_symbol* declare_subprogram(const char* name) {
  scope_table* table = scope_current();
  // In an architecture that is also a port, a generic or another
  // declaration of the entity.
  vhdl_symbol* existing = scope_declared(name);
  if (existing && existing->kind == SK_IMPORTED && state().package_body) {
    // It stops standing for the package's subprogram, which stays reachable
    // as the new one's next homograph.
    existing->imported.target = nullptr;
    // With the kind set to SK_NEW the entry counts as undeclared, so the tests below let it
    // through to the ordinary path at the end, where it is declared as a subprogram.
    existing->kind = SK_NEW;
  }
  if (existing && existing->kind != SK_NEW && existing->kind != SK_SUBPROGRAM) {
    warn_ss(115, existing->name, token_name(existing->kind));
    // Declared apart under an internal name, so the body still has a symbol.
    vhdl_symbol* s = symtab_lookup(table, homograph_name(name).c_str(), true);
    s->kind = SK_SUBPROGRAM;
    return s;
  }
  if (existing && existing->kind == SK_SUBPROGRAM) {
    vhdl_symbol* s = symtab_lookup(table, homograph_name(name).c_str(), true);
    s->kind = SK_SUBPROGRAM;
    // The new symbol is spliced in after the one that owns the plain name: a chain A, B becomes A,
    // new, B. The plain name keeps leading to A, and the rest are reached only by following
    // homograph links.
    s->homograph = existing->homograph;
    existing->homograph = s;
    return s;
  }
  // The outer symbol has to be looked up before the name is declared here, since afterwards the
  // same lookup would find the new symbol. Linking to it keeps outer overloads reachable.
  vhdl_symbol* outer = scope_lookup(name);
  vhdl_symbol* s = scope_declare(name);
  s->kind = SK_SUBPROGRAM;
  if (outer && outer != s && outer->kind == SK_SUBPROGRAM) s->homograph = outer;
  return s;
}

// Appends one declaration per identifier to the subprogram's parameter list. Type mark and default
// are copied for each, so "a, b : integer" yields two independent declarations and the interface
// list still belongs to the caller, define_routine, which releases it later.
void declare_parameters(vhdl_symbol* sub, syntax_node* interfaces, bool function) {
  node_list_appender parameters(sub->subprogram.parameters);
  for (syntax_node* e = interfaces; e; e = e->next) {
    if (e->kind != NK_INTERFACE) continue;
    int32_t mode = int32_t(e->interface.mode.value);
    // An unwritten mode becomes "in" first, because the class chosen below depends on it: an "in"
    // parameter without a class is a constant parameter, an "out" or "inout" one a variable.
    if (mode == 0) mode = MODE_IN;
    if (mode != MODE_IN && mode != MODE_OUT && mode != MODE_INOUT)
      msg_internal_error("Unknown parameter mode in AnInterface list", e);
    if (function && mode != MODE_IN) warn(192);
    vhdl_kind cls = vhdl_kind(e->interface.object_class.value);
    if (cls == 0) cls = mode == MODE_IN ? SK_CONSTANT_PARAMETER : SK_VARIABLE;
    if (cls != SK_SIGNAL_PARAMETER && cls != SK_CONSTANT_PARAMETER && cls != SK_VARIABLE)
      msg_internal_error("Unknown symbol type in AnInterface list", e);
    for (syntax_node* id = e->interface.identifiers; id; id = id->next) {
      syntax_node* name = node_dup_one(id);
      parameters.add(declare_object(name, cls, mode, int32_t(e->interface.signal_kind.value),
                                    node_dup(e->interface.default_value), node_dup(e->interface.type_mark)));
    }
  }
}

}  // namespace

// A copy of one node without the nodes after it.
syntax_node* node_dup_one(const syntax_node* n) {
  if (!n) return nullptr;
  // The node is cut out of its list for the duration of the copy, because node_dup would also copy
  // what follows it. The link is put back before returning, so the source list is unchanged even
  // though it is passed as const.
  syntax_node* next = n->next;
  const_cast<syntax_node*>(n)->next = nullptr;
  syntax_node* copy = node_dup(n);
  const_cast<syntax_node*>(n)->next = next;
  return copy;
}

namespace {

// Bounds that are not known as numbers are shown through their expression; known ones as for
// example "7 downto 0".
std::string range_text(const vhdl_symbol* range) {
  if (range->scalar.range_expr) return text_of(range->scalar.range_expr);
  return std::to_string(range->scalar.left) + (range->scalar.direction.low == KW_DOWNTO ? " downto " : " to ") +
         std::to_string(range->scalar.right);
}

// A leading '>' in the name marks a type that was made from a constraint and has no name in the
// source.
bool anonymous(const vhdl_symbol* t) { return t && t->name && t->name[0] == '>'; }

// An anonymous subtype (a constraint written in the parameter list) is
// named by what it is: the body's copy of it is another symbol.
std::string anonymous_type_text(const vhdl_symbol* t) {
  // Each round describes one anonymous level and steps to the array element; a scalar ends the
  // walk. An anonymous vector on base word with index 7 downto 0 and named element bit becomes
  // "word(7 downto 0) of bit", and a constrained integer "integer range 0 to 7".
  std::string text;
  for (; t && t->name && t->name[0] == '>'; t = type_is_array(t) ? t->array.element : nullptr) {
    if (type_is_array(t)) {
      const vhdl_symbol* base = t->array.base;
      text += std::string(base && base != t && base->name ? base->name : "") + "(" +
              (t->array.index ? range_text(t->array.index) : "") + ")";
    } else {
      const vhdl_symbol* base = t->scalar.base;
      text += std::string(base && base->name ? base->name : "") + " range " + range_text(t);
    }
  }
  if (t && t->name && t->name[0] != '>') text += std::string(" of ") + t->name;
  return text;
}

// Only type nodes and declarations are asked for their symbol; other marks go in as their
// expression text. Anonymous types need the descriptive text, or a specification and its body
// would get different signatures for the same constraint.
std::string type_mark_text(const syntax_node* mark) {
  const vhdl_symbol* t = mark->kind == SK_TYPE || mark->kind == NK_DECLARATION ? type_mark_symbol(mark) : nullptr;
  return anonymous(t) ? anonymous_type_text(t) : text_of(mark);
}

// A constraint written again in the full declaration is another symbol of
// the same subtype.
bool conforming_types(const vhdl_symbol* a, const vhdl_symbol* b) {
  return a == b || (anonymous(a) && anonymous(b) && anonymous_type_text(a) == anonymous_type_text(b));
}

}  // namespace

// Builds one line of text from the purity, the name, the parts of each parameter and the result
// mark, separated by blanks, and lets signature_id turn it into the number that pairs a body with
// its earlier specification. Parameter names and defaults count too. Empty parts add nothing, so
// an unwritten class leaves no word, whereas an unwritten mode still adds "in".
int32_t routine_signature(const char* name, const syntax_node* interfaces, const syntax_node* return_mark,
                          int32_t purity) {
  std::string text;
  auto word = [&text](const std::string& w) {
    if (!w.empty()) text += w + " ";
  };
  word(purity == KW_PURE ? "pure" : purity == KW_IMPURE ? "impure" : "");
  word(name ? name : "");
  for (const syntax_node* e = interfaces; e; e = e->next) {
    if (e->kind != NK_INTERFACE) continue;
    vhdl_kind cls = vhdl_kind(e->interface.object_class.value);
    word(cls == SK_SIGNAL_PARAMETER ? "s" : cls == SK_CONSTANT_PARAMETER ? "c" : cls == SK_VARIABLE ? "v" : "");
    for (const syntax_node* id = e->interface.identifiers; id; id = id->next) {
      syntax_node* one = node_dup_one(id);
      word(text_of(one));
      node_dispose(one);
    }
    word(mode_word(int32_t(e->interface.mode.value)));
    if (e->interface.type_mark) word(type_mark_text(e->interface.type_mark));
    if (e->interface.constraint) word(text_of(e->interface.constraint));
    int32_t kind = int32_t(e->interface.signal_kind.value);
    word(kind == KW_BUS ? "b" : kind == KW_REGISTER ? "r" : "");
    if (e->interface.default_value) word(text_of(e->interface.default_value));
  }
  if (return_mark) word(text_of(return_mark));
  return signature_id(text.c_str());
}

namespace {

// The type usage check of a subprogram's parameters, result and body.
void check_routine_trees(vhdl_symbol* sub) {
  type_usage_check(sub->subprogram.parameters);
  type_usage_check(sub->subprogram.result_decl);
  type_usage_check(sub->subprogram.body);
}

}  // namespace

// Leaves the subprogram's scope as the current one whether the specification was seen before or is
// new, so a later call of end_routine or subprogram_declaration_end must pop it. Both node
// arguments are released here on either path; the result names the subprogram.
syntax_node* define_routine(const char* name, syntax_node* interfaces, syntax_node* return_mark, int32_t purity,
                            int32_t function_flag) {
  if (!name) msg_internal_error("missing name in define_routine()", nullptr);
  vhdl_front_state& s = state();
  int32_t signature = routine_signature(name, interfaces, return_mark, purity);
  scope_table* enclosing = scope_current();
  vhdl_symbol* match = same_signature(enclosing, name, signature);
  // The earlier specification is taken up again even after this report, and end_routine will then
  // replace the body it already has.
  if (match && match->subprogram.body) warn_ss(115, name, token_name(SK_SUBPROGRAM));
  // Inside a package body the specification may stand in the package itself, so its table is
  // searched when the enclosing scope has no match.
  if (!match && s.package_body) {
    match = same_signature(s.package_body, name, signature);
    if (match && !symtab_lookup(enclosing, name, false)) {
      // An imported entry makes the name resolve in the enclosing scope to the package's
      // subprogram. It is added only when the name is not yet there; declare_subprogram detaches
      // it again if a different subprogram of that name is declared.
      vhdl_symbol* ref = symtab_lookup(enclosing, name, true);
      ref->kind = SK_IMPORTED;
      ref->imported.target = match;
    }
  }
  if (match) {
    // The scope made for the first specification is entered again, so the body uses the parameter
    // symbols already declared there and the repeated interface list can be dropped.
    scope_push_table(match->subprogram.scope);
    node_release(interfaces);
    node_release(return_mark);
    check_routine_trees(match);
    return build_name(match);
  }
  vhdl_symbol* sub = declare_subprogram(name);
  // The scope must be open before the parameters are declared, since declare_object puts them into
  // the current one. The enclosing table was saved above because scope_current no longer returns
  // it from here on.
  sub->subprogram.scope = scope_push();
  declare_parameters(sub, interfaces, function_flag != 0);
  vhdl_symbol* result = return_mark ? type_mark_symbol(return_mark) : nullptr;
  if (function_flag) {
    // The result is held in a variable whose name starts with '$', which no VHDL identifier can,
    // so it cannot clash with a user's name. declare_object also recognises that character and
    // lets the variable have an unconstrained type.
    syntax_node* result_name = build_undefined(("$" + std::string(name)).c_str());
    sub->subprogram.result_decl = declare_object(result_name, SK_VARIABLE, 0, 0, nullptr, node_dup(return_mark));
  }
  vhdl_symbol* label = symtab_lookup(scope_current(), ("_LABEL:" + std::string(name)).c_str(), true);
  label->kind = SK_LABEL;
  // Two helper symbols in the subprogram's scope carry the link to end_routine: this alias leads
  // back to the subprogram, and the label is what the finished body hangs on.
  vhdl_symbol* pointer = symtab_lookup(scope_current(), "_return_pointer", true);
  pointer->kind = NK_ALIAS;
  pointer->alias.denoted = sub;
  check_operator_arity(name, parameter_count(interfaces));
  sub->subprogram.result_type = result;
  sub->subprogram.flags.low = int16_t(function_flag != 0);
  sub->subprogram.flags.high = int16_t(signature);
  sub->subprogram.codes.low = int16_t(purity);
  // The chain is searched in both directions from the new symbol. If it was spliced in after A, as
  // A, sub, B, this loop checks B and its successors and the next loop checks A. The result type
  // must already be stored, because same_profile reads it.
  for (vhdl_symbol* h = sub->homograph; h; h = h->homograph)
    if (h->kind == SK_SUBPROGRAM && in_table(enclosing, h) && same_profile(h, sub)) {
      warn_ss(115, name, token_name(SK_SUBPROGRAM));
      break;
    }
  // Homographs declared before this one in the same scope come ahead of it.
  for (vhdl_symbol* first = symtab_lookup(enclosing, name, false); first && first != sub; first = first->homograph)
    if (first->homograph == sub && same_profile(first, sub)) {
      warn_ss(115, name, token_name(SK_SUBPROGRAM));
      break;
    }
  // The inputs are released before the usage check, which can end in an exception, so nothing is
  // left over on that path.
  node_release(interfaces);
  node_release(return_mark);
  check_routine_trees(sub);
  return build_name(sub);
}

namespace {

struct outside_variables {
  scope_table* own;
  std::vector<const syntax_node*> found;
};
// node_any is given a plain function with no context argument, so the collector is passed through
// this pointer. It is set only while end_routine runs the search.
outside_variables* g_outside = nullptr;

// Collects the variables of other scopes a statement names; the search
// leaves assignment targets out, so they are searched on their own.
bool collect_outside(const syntax_node* n) {
  // Answering false for every node keeps the search going, so that it gathers all matches instead
  // of stopping at the first one.
  const vhdl_symbol* v = n->kind == NK_STATE ? n->name.symbol : nullptr;
  if (v && v->kind == SK_VARIABLE && !in_table(g_outside->own, v)) g_outside->found.push_back(n);
  if (n->kind == TK_ASSIGN && n->assign.target) node_any(n->assign.target, collect_outside);
  return false;
}

bool is_return(const syntax_node* n) {
  return n->kind == NK_RETURN || (n->kind == NK_LEAVE && n->leave.w7.value == 0 && n->leave.w8.value == 0);
}

}  // namespace

// Completes the subprogram whose scope define_routine opened: finds it through the alias, checks
// the body, closes the scope and stores the finished tree in the symbol. It must be called while
// that scope is still current. Declarations and statements become part of the body, the closing
// name is freed and the header is handed back.
syntax_node* end_routine(syntax_node* header, char* closing_name, syntax_node* declarations, int32_t keyword,
                         syntax_node* statements) {
  // The guard frees the closing name on each way out, including exceptions, yet keeps it readable
  // until the comparison further down.
  mem_release_at_end closing{closing_name};
  vhdl_symbol* pointer = scope_lookup("_return_pointer");
  if (!pointer || pointer->kind != NK_ALIAS) msg_internal_error("Unable to find return_pointer", nullptr);
  vhdl_symbol* sub = pointer->alias.denoted;
  if (!sub || sub->kind != SK_SUBPROGRAM) msg_internal_error("Very strange routine", nullptr);
  std::string name = plain_symbol_name(sub->name);
  vhdl_symbol* label = scope_lookup(("_LABEL:" + name).c_str());
  if (!label) label = symtab_lookup(sub->subprogram.scope, ("_LABEL:" + name).c_str(), false);
  if (!label) msg_internal_error("end routine, cant find return label", nullptr);
  if (!header || header->kind != NK_DECLARATION) msg_internal_error("In routine specification", nullptr);
  label->label.statement_kind = NK_LEAVE;
  syntax_node* body = node_new_at(SK_LABEL, nullptr);
  body->label.label = label;
  bool function = sub->subprogram.flags.low != 0;
  // Only functions are examined: each use of a variable from another scope is reported at its own
  // node. Parameters and local variables lie in the function's own table and are left out by
  // in_table.
  if (function) {
    outside_variables found{sub->subprogram.scope, {}};
    g_outside = &found;
    node_any(statements, collect_outside);
    g_outside = nullptr;
    for (const syntax_node* n : found.found) msg_warning_s(0, 170, n->name.symbol->name, n);
  }
  if ((keyword == KW_PROCEDURE && function) || (keyword == KW_FUNCTION && !function))
    warn_sss(163, name.c_str(), function ? "Function" : "Procedure", function ? "Procedure" : "Function");
  // The completeness check needs the subprogram's table, and popping the scope afterwards puts the
  // enclosing one back in force.
  check_completeness(sub->subprogram.scope);
  scope_pop();
  if (closing_name && vhdl_name_compare(name.c_str(), closing_name) != 0) {
    const char* kind = function ? "Function" : "Procedure";
    warn_ss(116, kind, kind);
  }
  // Variables start from their values at every call.
  syntax_node* inits = nullptr;
  // Builds one assignment per local variable, to run ahead of the statements. The value is a copy
  // of the declared initial value or, where there is none, the attribute "_init" of the variable's
  // type.
  node_list_appender append_init(inits);
  for (syntax_node* d = declarations; d; d = d->next) {
    vhdl_symbol* v = d->kind == NK_DECLARATION ? d->declaration.symbol : nullptr;
    if (!v || v->kind != SK_VARIABLE) continue;
    syntax_node* value = d->declaration.init && d->declaration.w9.value ? node_dup(d->declaration.init->assign.value)
                                                                         : nullptr;
    if (!value) {
      if (!v->object.type) msg_internal_error("No type for variable make init value", d);
      value = node_new_at(NK_ATTRIBUTE, d);
      value->attribute.prefix = node_new_at(SK_TYPE, d);
      value->attribute.prefix->type_mark.type = v->object.type;
      value->attribute.attribute = build_name(symtab_lookup(state().attribute_table, "_init", false));
    }
    append_init.add(build_assignment(build_name(v), value));
  }
  // The result variable's declaration joins the list only after the loop above, so the variable
  // gets no initial assignment. A copy is added, because the symbol keeps its own.
  declarations = node_list_append(declarations, node_dup(sub->subprogram.result_decl));
  if (node_any(statements, [](const syntax_node* n) { return n->kind == NK_WAIT; })) warn(function ? 171 : 504);
  if (function && !node_any(statements, is_return)) warn(172);
  // The order is declarations, initial assignments, then statements, so a variable is declared
  // before it is set and set before the first statement reads it.
  body->label.statement = node_list_append(declarations, node_list_append(inits, statements));
  node_release(sub->subprogram.body);
  sub->subprogram.body = body;
  try {
    type_usage_check(body);
  } catch (...) {
    node_release(header);  // a report ended the run inside the check
    throw;
  }
  return header;
}

// The nodes are stored as given, not copied, so they belong to the new element. A zero class, mode
// or signal kind stands for one that was not written.
syntax_node* interface_element(int32_t object_class, syntax_node* identifiers, int32_t mode, syntax_node* type_mark,
                               syntax_node* constraint, int32_t signal_kind, syntax_node* default_value) {
  syntax_node* n = node_new_at(NK_INTERFACE, nullptr);
  n->interface.object_class.value = object_class;
  n->interface.identifiers = identifiers;
  n->interface.mode.value = mode;
  n->interface.type_mark = type_mark;
  n->interface.constraint = constraint;
  n->interface.signal_kind.value = signal_kind;
  n->interface.default_value = default_value;
  return n;
}

namespace {

bool holds_constant_marker(vhdl_kind k) {
  return k == SK_RECORD_ELEMENT || k == SK_ENUM_LITERAL || k == SK_GENERATE_PARAMETER || k == SK_LOOP_PARAMETER ||
         k == SK_CONSTANT || k == SK_GENERIC;
}

// An unconstrained array type is its own base, while a constrained one points to a separate base;
// declare_array sets the types up that way.
bool unconstrained_array(const vhdl_symbol* t) { return type_is_array(t) && t->array.base == t; }

// The element count of one operand of a static array value, or -1.
int64_t operand_length(const syntax_node* value) {
  switch (value->kind) {
    case NK_AGGREGATE: {
      // A string or bit-string literal keeps its high index (an empty one
      // holds a NUL element).
      if (value->unary.w9.value == 1 || value->unary.w9.value == 2) return int64_t(value->unary.w8.value) + 1;
      // Positional elements are simply counted. A named choice gives up with -1, because then the
      // choices and not the number of entries decide the length.
      int64_t count = 0;
      for (const syntax_node* a = value->unary.operand; a; a = a->next) {
        if (a->kind == TK_ARROW && a->op.left) return -1;  // named
        ++count;
      }
      return count;
    }
    case NK_STATE: {
      const vhdl_symbol* s = value->name.symbol;
      if (s && s->kind == SK_ENUM_LITERAL) return 1;
      const vhdl_symbol* t = s && is_object_kind(s->kind) ? s->object.type : nullptr;
      if (!type_is_array(t) || unconstrained_array(t) || !t->array.index || t->array.index->scalar.range_expr)
        return -1;
      // Only arrays with numeric bounds get here; an index of 7 downto 0 gives 7 - 0 + 1 = 8. The
      // sum is done in 64 bits so that extreme bounds cannot overflow, and a negative result
      // counts as 0.
      return std::max<int64_t>(int64_t(type_high(t->array.index)) - type_low(t->array.index) + 1, 0);
    }
    case NK_CONSTANT: return value->constant.type && type_is_array(value->constant.type) ? -1 : 1;
    default: return -1;
  }
}

// The element count of a static array value, or -1 when it cannot be told
// before the type check: positional aggregates, concatenations of them and
// of single elements, and names of constrained array objects. Long
// concatenations nest deeply, so a work list walks them.
int64_t value_length(const syntax_node* value) {
  // Only the sum matters, so the operands may be visited in any order. For "ab" & 'c' the string
  // gives 2 and the literal 1, total 3. One operand of unknown length, or a missing one, makes the
  // whole result -1.
  std::vector<const syntax_node*> pending{value};
  int64_t total = 0;
  while (!pending.empty()) {
    const syntax_node* n = pending.back();
    pending.pop_back();
    if (!n) return -1;
    if (n->kind == TK_AMPERSAND) {
      pending.push_back(n->op.left);
      pending.push_back(n->op.right);
      continue;
    }
    int64_t length = operand_length(n);
    if (length < 0) return -1;
    total += length;
  }
  return total;
}

// The constrained type a static value gives a constant of an unconstrained
// array type: the declared index subtype's left bound and direction, as
// many elements as the value has; nil when the count is unknown.
vhdl_symbol* value_type(vhdl_symbol* declared, const syntax_node* value) {
  vhdl_symbol* index = declared->array.index;
  int64_t length = value_length(value);
  if (length < 0 || !index || index->scalar.range_expr) return nullptr;
  int32_t direction = type_direction(index) == KW_DOWNTO ? KW_DOWNTO : KW_TO;
  int64_t left = type_left(index);
  // With left bound 1, direction "to" and five elements the right bound is 1 + 5 - 1 = 5; with no
  // elements it is 0, a null range. The arithmetic is in 64 bits, so a bound outside the 32-bit
  // range is noticed before it is narrowed.
  int64_t right = direction == KW_TO ? left + length - 1 : left - length + 1;
  if (right > INT32_MAX || right < INT32_MIN) return nullptr;
  source_position p = here();
  return make_constrained_array(int32_t(left), direction, int32_t(right), &p, declared, declared->array.element,
                                nullptr);
}

// The symbol's own type is about to be the constrained one, so the type written in the source is
// kept in a side table keyed by the symbol's address. The table is created on first use.
void remember_declared_type(vhdl_symbol* constant, vhdl_symbol* declared) {
  hash_table*& table = state().constant_types;
  if (!table) table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table_insert(table, constant, declared);
}

}  // namespace

// Returns nil for a constant whose type was not replaced; its object type is then still the
// declared one.
vhdl_symbol* constant_declared_type(const vhdl_symbol* constant) {
  void* type = nullptr;
  hash_table* table = state().constant_types;
  if (table && constant && hash_table_lookup(table, constant, &type)) return static_cast<vhdl_symbol*>(type);
  return nullptr;
}

// Consumes name, default value and type mark on each path. A nil result has two meanings: the type
// could not be resolved and nothing was declared, or a static scalar constant was folded and its
// value now lies in the symbol, with no declaration node needed.
syntax_node* declare_object(syntax_node* name, vhdl_kind object_class, int32_t mode, int32_t signal_kind,
                            syntax_node* default_value, syntax_node* type_mark) {
  vhdl_front_state& s = state();
  vhdl_symbol* type = type_mark_symbol(type_mark);
  node_release(type_mark);
  std::string text = name ? node_name(name) : "";
  node_release(name);
  if (!type) {
    node_release(default_value);
    return nullptr;
  }
  vhdl_symbol* object = nullptr;
  if (object_class == SK_CONSTANT && s.package_body) {
    vhdl_symbol* earlier = symtab_lookup(s.package_body, text.c_str(), false);
    if (earlier && earlier->kind == SK_CONSTANT && earlier->object.mode_flavour == MODE_DEFERRED) {
      if (!conforming_types(earlier->object.type, type)) warn_s(173, text.c_str());
      // The full declaration fills in the symbol the package already made, so references bound to
      // the deferred constant see the value as well.
      object = earlier;
    } else if (earlier && earlier->kind == SK_CONSTANT) {
      // The body continues the package's declarations: a full constant of
      // the package (or one already completed) is redeclared.
      check_redeclaration(earlier);
    }
  }
  if (!object) object = declare_symbol(text.c_str(), object_class);
  object->serial = ++g_declarations;
  object->object.signal_kind = int16_t(signal_kind);
  object->object.mode_flavour = int16_t(mode);
  object->object.w8_low = 0;
  object->object.storage = int16_t(holds_constant_marker(object_class) ? SK_CONSTANT : 0);
  // The symbol may be one that was declared before, such as a deferred constant, so its old value
  // is released and its fields are reset before the new ones go in.
  node_release(object->object.init);
  object->object.init = nullptr;
  object->object.w11.pointer = nullptr;
  object->object.type = type;
  object->object.bit_states = nullptr;
  // This mark is what the package body looks for when it completes the constant; a constant that
  // has a value does not carry it.
  if (object_class == SK_CONSTANT && !default_value) object->object.mode_flavour = MODE_DEFERRED;
  // A function's result variable ("$name") takes its bounds from the
  // returned value.
  bool plain_object = mode == 0 && (object_class == SK_SIGNAL || object_class == SK_VARIABLE) && text[0] != '$';
  if (plain_object && !default_value && unconstrained_array(type)) warn(191);
  // The index range is taken from the value: a constant of an unconstrained type with a
  // three-element string gets a three-element subtype. If the length cannot be told, the declared
  // type stays.
  if (object_class == SK_CONSTANT && default_value && unconstrained_array(type) && is_static_expr_quiet(default_value))
    if (vhdl_symbol* constrained = value_type(type, default_value)) {
      object->object.type = constrained;
      remember_declared_type(object, type);
    }
  if (object_class == SK_CONSTANT && default_value && type_is_scalar(type) && is_static_expr_quiet(default_value)) {
    // A call of a user function is static but not folded before inline
    // expansion: such a constant keeps its declaration.
    syntax_node* value = eval_static_value(default_value, false);
    // Only a plain literal result replaces the declaration: an integer constant set to 4 * 2 keeps
    // the literal 8 in its symbol. That literal takes the constant's declared type, which may
    // differ from the type the evaluation gave it.
    if (value && (value->kind == NK_CONSTANT || value->kind == NK_TRISTATE)) {
      node_dispose(default_value);
      object->object.init = value;
      object->object.init->constant.type = type;
      return nullptr;
    }
    node_release(value);
  }
  return build_declaration(object, default_value, 0);
}

// Each identifier gets its own copy of the default and the type mark, because declare_object
// consumes what it is given. The originals are released once at the end.
syntax_node* declare_objects(syntax_node* identifiers, vhdl_kind object_class, int32_t mode, int32_t signal_kind,
                             syntax_node* default_value, syntax_node* type_mark) {
  syntax_node* declarations = nullptr;
  node_list_appender append(declarations);
  for (syntax_node* id = identifiers; id; id = id->next)
    append.add(declare_object(node_dup_one(id), object_class, mode, signal_kind, node_dup(default_value),
                              node_dup(type_mark)));
  node_release(identifiers);
  node_release(default_value);
  node_release(type_mark);
  return declarations;
}

// Declares one literal and adds it to its type's list. A literal name may be shared by several
// types: the newest one holds the plain name and leads to the earlier ones through the homograph
// chain.
void enum_literal(syntax_node* name, int32_t position, vhdl_symbol* type, int32_t count) {
  std::string text = name ? node_name(name) : "";
  node_release(name);
  scope_table* table = scope_current();
  vhdl_symbol* existing = symtab_lookup(table, text.c_str(), false);
  vhdl_symbol* literal = nullptr;
  if (existing && existing->kind == SK_ENUM_LITERAL) {
    // The earlier literal moves to an internal name, right after this one.
    vhdl_symbol* moved = symtab_lookup(table, homograph_name(text.c_str()).c_str(), true);
    // The whole-symbol copy overwrites the name as well, so the internal name under which the
    // table knows the entry is saved first and put back after.
    char* moved_name = moved->name;
    *moved = *existing;
    moved->name = moved_name;
    // The older type's literal list still points at the symbol that is about to be reused, so its
    // cell is redirected to the moved copy.
    for (type_list* c = existing->object.type ? existing->object.type->scalar.literals : nullptr; c; c = c->next)
      if (c->symbol == existing) c->symbol = moved;
    // The moved copy now holds these pointers. They are cleared here so that the two symbols do
    // not share one value, attribute list or state table.
    existing->attributes = nullptr;
    existing->object.init = nullptr;
    existing->object.bit_states = nullptr;
    existing->homograph = moved;
    literal = existing;
  } else {
    vhdl_symbol* outer = scope_lookup(text.c_str());
    literal = declare_symbol(text.c_str(), SK_ENUM_LITERAL);
    if (outer && outer != literal && outer->kind == SK_ENUM_LITERAL) literal->homograph = outer;
  }
  literal->kind = SK_ENUM_LITERAL;
  literal->serial = ++g_declarations;
  literal->object.type = type;
  literal->object.storage = SK_CONSTANT;
  literal->object.init = int_constant(position, nullptr);
  literal->object.init->constant.type = type;
  // The width comes from the number of literals in the definition, not from this position, so the
  // literals of one type get the same high bit.
  literal->object.init->constant.high_bit = bits_needed(count > 0 ? count - 1 : 0) - 1;
  type_list* cell = type_list_new(literal);
  // Cells are pushed at the front, which leaves the list in reverse order; define_type turns it
  // round once the last literal is in.
  cell->next = type->scalar.literals;
  type->scalar.literals = cell;
}

namespace {

// A unit multiplier: the number times an earlier unit's multiplier, in 64
// bits, clamped at the integer limit with a report.
int64_t unit_multiplier(const syntax_node* multiplier, scope_table* units, int64_t& value) {
  // The number and the unit name are two nodes in a row. If the primary unit is 1 and earlier
  // units reach 1000000000, then 1000 of that unit would be 1000000000000, so it is reported and
  // held at 2147483647. A multiplier that cannot be used counts as 1.
  const syntax_node* number = multiplier;
  const syntax_node* unit = number ? number->next : nullptr;
  if (!number || number->kind != NK_CONSTANT || (number->constant.type && number->constant.type == state().universal_real)) {
    warn(174);
    return value = 1;
  }
  if (number->constant.w8.value == 1) warn(512);
  if (number->constant.w8.value == 2) warn(513);
  std::string text = unit ? node_name(unit) : "";
  vhdl_symbol* base = symtab_lookup(units, text.c_str(), false);
  if (!base || base->kind != SK_PHYSICAL_UNIT || !base->object.init) {
    warn_s(125, text.c_str());
    return value = 1;
  }
  value = int64_t(number->constant.value) * base->object.init->constant.value;
  if (value > 2147483647) {
    warn(512);
    value = 2147483647;
  } else if (value < -2147483647) {
    warn(513);
    value = -2147483647;
  }
  return value;
}

// Evaluates a static scalar range into the type; false leaves it open.
bool evaluate_range(vhdl_symbol* type, syntax_node* range) {
  // An attribute range or non-static bounds leave the type untouched; define_type then keeps the
  // range as an expression.
  if (range->kind != NK_RANGE || !is_static_expr_quiet(range)) return false;
  type->scalar.left = eval_int(range->range.left, 0);
  type->scalar.right = eval_int(range->range.right, 0);
  type->scalar.direction.low = int16_t(range->range.direction);
  return true;
}

// Record elements (interface-like element nodes) in a scope of their own;
// false when an element could not be declared.
bool declare_record(vhdl_symbol* type, syntax_node* definition) {
  type->record.elements = scope_push();
  bool ok = true;
  for (syntax_node* e = definition; e; e = e->next) {
    if (e->kind != NK_INTERFACE) msg_internal_error("Bogus record element definition", e);
    for (syntax_node* id = e->interface.identifiers; id; id = id->next) {
      syntax_node* d = declare_object(node_dup_one(id), SK_RECORD_ELEMENT, 0, 0, nullptr, node_dup(e->interface.type_mark));
      // Record elements are not folded like constants, so nil can only mean that the type was not
      // resolved. The declaration node itself is not needed: the element's symbol in the record's
      // scope is enough.
      if (!d) ok = false;
      node_release(d);
    }
  }
  scope_pop();
  return ok;
}

vhdl_kind attribute_code(const syntax_node* n) {
  const syntax_node* designator = n->attribute.attribute;
  return designator && designator->kind == NK_STATE && designator->name.symbol ? designator->name.symbol->kind
                                                                                 : vhdl_kind(0);
}

// The index subtype of an index given as P'range or P'reverse_range (the
// dimension of an array prefix its argument names): the bounds of that
// index when they are known, else the attribute as its range.
vhdl_symbol* attribute_index_subtype(syntax_node* index, bool& constrained) {
  vhdl_kind code = attribute_code(index);
  if (code != ATTR_RANGE && code != ATTR_REVERSE_RANGE) msg_internal_error("bogus array index", index);
  constrained = true;
  vhdl_symbol* t = nullptr;
  if (!range_index_type(index, t)) return nullptr;
  if (!t || !type_is_scalar(t)) {
    warn(194);
    return nullptr;
  }
  vhdl_symbol* root = type_root(t);
  if (type_is_universal_integer(root)) root = scope_lookup("integer");
  bool reverse = code == ATTR_REVERSE_RANGE;
  // The comparison works as an exclusive or: reversing flips the direction. For a prefix indexed 7
  // downto 0, 'range keeps 7 downto 0, while 'reverse_range gives 0 to 7, with the bounds swapped
  // below.
  int32_t direction = (type_direction(t) == KW_DOWNTO) != reverse ? KW_DOWNTO : KW_TO;
  // When the bounds are still an expression, a copy of the attribute serves as the range and the
  // two numeric bounds are zero placeholders.
  if (t->scalar.range_expr) return make_range_subtype(node_dup_one(index), direction, 0, root, 0);
  int32_t left = reverse ? type_right(t) : type_left(t), right = reverse ? type_left(t) : type_right(t);
  return make_range_subtype(nullptr, direction, left, root, right);
}

// The index subtype of one index of an array definition, or nil (reported).
vhdl_symbol* index_subtype(syntax_node* index, bool& constrained) {
  constrained = false;
  // An index may arrive wrapped as an association without a name; the real index is its right
  // side.
  if (index->kind == TK_ARROW && !index->op.left) index = index->op.right;
  // A bare type as index leaves the array unconstrained, so the flag stays false; a range or a
  // range attribute sets it.
  if (index->kind == SK_TYPE || index->kind == NK_DECLARATION || index->kind == NK_UNDEFINED ||
      index->kind == NK_STATE) {
    vhdl_symbol* t = type_mark_symbol(index);
    if (!t) warn(194);
    return t;
  }
  if (index->kind == NK_ATTRIBUTE) return attribute_index_subtype(index, constrained);
  if (index->kind != NK_RANGE) msg_internal_error("bogus array index", index);
  constrained = true;
  // The type comes from the range itself, else from a literal left bound. Universal integer, or no
  // type at all, falls back to "integer".
  vhdl_symbol* t = index->range.type;
  if (!t && index->range.left && index->range.left->kind == NK_CONSTANT) t = index->range.left->constant.type;
  if (!t || type_is_universal_integer(t)) t = scope_lookup("integer");
  if (!t || !type_is_scalar(t)) {
    warn(194);
    return nullptr;
  }
  if (is_static_expr_quiet(index)) {
    int32_t left = eval_int(index->range.left, 0), right = eval_int(index->range.right, 0);
    return make_range_subtype(nullptr, index->range.direction, left, type_root(t), right);
  }
  vhdl_symbol* sub = make_range_subtype(node_dup_one(index), index->range.direction, 0, type_root(t), 0);
  return sub;
}

// An array type per index, the last of the element type; a constrained
// array gets an unconstrained base of its own.
bool declare_array(vhdl_symbol* type, syntax_node* definition) {
  if (!definition || definition->kind != NK_ARRAY) msg_internal_error("Bogus array definition", definition);
  vhdl_symbol* element = type_mark_symbol(definition->op.right);
  if (!element) return false;
  std::vector<vhdl_symbol*> indexes;
  std::vector<bool> constrained;
  for (syntax_node* i = definition->op.left; i; i = i->next) {
    bool c = false;
    vhdl_symbol* index = index_subtype(i, c);
    if (!index) return false;
    indexes.push_back(index);
    constrained.push_back(c);
  }
  // No index left: each was dropped with its report (108, 203) when built.
  if (indexes.empty()) return false;
  // Several indexes become nested arrays, built from the last inwards. For indexes (0 to 3, 0 to
  // 7) of bit the loop first makes an array 0 to 7 of bit, and the declared type becomes an array
  // 0 to 3 of that.
  for (std::size_t d = indexes.size(); d-- > 1;) element = make_array_type(indexes[d], element, nullptr);
  type->array.index = indexes[0];
  type->array.element = element;
  type->array.base = type;
  // The separate base is indexed by the root of the index type, so other constrained subtypes can
  // be made from the same base.
  if (constrained[0]) type->array.base = make_array_type(type_root(indexes[0]), element, nullptr);
  return true;
}

}  // namespace

// Declares the type's symbol first, because literals, units and elements refer to it, then fills
// it by class. Enumerations and types with a static range return nil, as their symbol says
// everything; others return a declaration node. The definition is consumed and the closing name
// freed.
syntax_node* define_type(const char* name, syntax_node* definition, int32_t type_class, char* closing_name) {
  {
    mem_release_at_end closing{closing_name};
    if (closing_name && vhdl_name_compare(name, closing_name) != 0) warn_ss(116, "Type", "Type");
  }
  vhdl_symbol* type = declare_symbol(name, SK_TYPE);
  type->scalar.type_class = type_class;
  type->scalar.base = type;
  switch (type_class) {
    case TC_ENUMERATED: {
      int32_t count = 0;
      for (const syntax_node* l = definition; l; l = l->next) ++count;
      std::unordered_set<std::string> seen;  // name keys
      int32_t position = 0;
      for (syntax_node* l = definition; l;) {
        syntax_node* next = l->next;
        // The literal is cut from its list, since enum_literal or the dispose releases it; the
        // successor was saved beforehand.
        l->next = nullptr;
        std::string text = node_name(l);
        char* key = vhdl_name_key(text.c_str());
        bool duplicate = !seen.insert(key).second;
        mem_release(key);
        if (duplicate) {
          warn_s(190, text.c_str());
          node_dispose(l);
        } else {
          // The position advances only for literals that are kept: in (a, b, a, c) the second "a"
          // is reported and dropped, c gets position 2 and the right bound becomes 2.
          enum_literal(l, position++, type, count);
        }
        l = next;
      }
      type->scalar.literals = type_list_reverse(type->scalar.literals);
      type->scalar.left = 0;
      type->scalar.right = position - 1;
      type->scalar.direction.low = KW_TO;
      vhdl_symbol* library = state().current_library;
      // The type is remembered only when it is declared in library ieee, so a user's own type of
      // the same name does not take its place.
      if (nocase_compare(name, "std_ulogic") == 0 && library && library->name && nocase_compare(library->name, "ieee") == 0)
        state().std_ulogic_type = type;
      return nullptr;
    }
    case TC_INTEGER:
    case TC_PHYSICAL: {
      syntax_node* range = definition;
      syntax_node* units = range ? range->next : nullptr;
      // The units hang behind the range in the same list. Cutting the link lets range and units be
      // released or kept separately.
      if (range) range->next = nullptr;
      if (!range || (range->kind != NK_RANGE && range->kind != NK_ATTRIBUTE))
        msg_internal_error(type_class == TC_INTEGER ? "typedef integer is bogus" : "typedef physical type is bogus",
                           range);
      for (syntax_node* u = units; u; u = u->next) {
        if (u->kind != TK_ARROW) msg_internal_error("Bogus physical unit specification", u);
        int64_t value = 1;
        // The primary unit has no multiplier and counts as 1. A later unit looks up its base in
        // the current scope, so units must be declared in the order they are written.
        if (u->op.right) unit_multiplier(u->op.right, scope_current(), value);
        vhdl_symbol* unit = declare_symbol(node_name(u->op.left), SK_PHYSICAL_UNIT);
        unit->object.type = type;
        unit->object.init = int_constant(int32_t(value), u);
        unit->object.init->constant.type = type;
      }
      node_release(units);
      if (evaluate_range(type, range)) {
        node_dispose(range);
        return nullptr;
      }
      type->scalar.range_expr = range;
      return build_declaration(type, nullptr, 0);
    }
    case TC_RECORD:
      if (!declare_record(type, definition)) {
        // SK_NEW takes the half-made record out of view again, so the name counts as undeclared.
        type->kind = SK_NEW;
        node_release(definition);
        return nullptr;
      }
      node_release(definition);
      return build_declaration(type, nullptr, 0);
    case TC_ARRAY: {
      bool ok = declare_array(type, definition);
      // Index declarations written inside the definition stay.
      syntax_node* kept = nullptr;
      // These declarations are copied out before the definition is released and come ahead of the
      // type's own declaration, which may refer to them. They are returned even if the array
      // itself could not be built.
      node_list_appender append(kept);
      for (syntax_node* i = definition ? definition->op.left : nullptr; i; i = i->next)
        if (i->kind == NK_DECLARATION) append.add(node_dup_one(i));
      node_release(definition);
      if (!ok) {
        type->kind = SK_NEW;  // no half-built array type stays visible
        return kept;
      }
      append.add(build_declaration(type, nullptr, 0));
      return kept;
    }
    default:
      node_release(definition);
      return build_declaration(type, nullptr, 0);
  }
}

void component_begin(const char* name) {
  // A component usually has the name of its entity, so the entity must be looked up before the
  // component's declaration hides it. The scope pushed here stays open until component_end.
  vhdl_symbol* entity = scope_lookup(name);
  vhdl_symbol* component = declare_symbol(name, SK_COMPONENT);
  component->component.entity = entity && entity->kind == SK_ENTITY ? entity : nullptr;
  component->component.scope = scope_push();
}

void component_end(const char* name, syntax_node* ports, syntax_node* generics, char* closing_name) {
  {
    mem_release_at_end closing{closing_name};
    if (closing_name && vhdl_name_compare(name, closing_name) != 0) warn_ss(116, "Component", "Component");
  }
  // The component's own scope has to be closed first, because its symbol stands in the enclosing
  // one. If the name does not lead to a component there, both lists are released, since nobody
  // else will take them.
  scope_pop();
  vhdl_symbol* component = symtab_lookup(scope_current(), name, false);
  if (!component || component->kind != SK_COMPONENT) {
    node_release(ports);
    node_release(generics);
    return;
  }
  // Lists from an earlier pass over the same symbol are released before the new ones are stored,
  // which the symbol then owns.
  node_release(component->component.generics);
  node_release(component->component.ports);
  component->component.generics = generics;
  component->component.ports = ports;
  component->component.library = state().current_library;
}

namespace {

vhdl_symbol* bound_entity(const syntax_node* binding) {
  if (binding && binding->kind == NK_ENTITY_ASPECT) return binding->aspect.entity;
  vhdl_symbol* s = node_symbol(binding);
  return s && s->kind == SK_ENTITY ? s : nullptr;
}

}  // namespace

void enter_unit_scope(const syntax_node* binding) {
  if (vhdl_symbol* entity = bound_entity(binding)) scope_push_table(entity->entity.scope);
}

void leave_unit_scope(const syntax_node* binding) {
  // The same test as in enter_unit_scope decides the pop, so calls with the same binding stay
  // balanced even when it names no entity and nothing was pushed.
  if (bound_entity(binding)) scope_pop();
}

syntax_node* assertion_statement(syntax_node* condition, syntax_node* report, syntax_node* severity) {
  syntax_node* n = node_new_at(NK_ASSERTION, nullptr);
  bool report_statement = !condition;
  if (report_statement) {
    // A report statement is built as an assertion whose condition is the constant false, so that
    // it always reports. The w9 mark tells the two apart.
    condition = typed_constant(0, state().boolean_type, nullptr);
    n->assertion.w9.value = 1;
  }
  n->assertion.condition = condition;
  n->assertion.report = report;
  // No severity: error (2) for an assertion, note (0) for a report statement.
  if (!severity) {
    // The level is typed as severity_level once that type is known; before that it is a plain
    // integer constant.
    int32_t level = report_statement ? 0 : 2;
    vhdl_symbol* type = state().severity_level_type;
    severity = type ? typed_constant(level, type, nullptr) : int_constant(level, nullptr);
  }
  n->assertion.severity = severity;
  return n;
}

// A nil result means that no scope was pushed, so a caller must pop only after getting a name
// back. Labels qualify when they stand for a block or a for loop with a scope of its own, and
// architectures qualify too.
syntax_node* enter_label_scope(const char* name, syntax_node* tree) {
  node_release(tree);
  vhdl_symbol* s = scope_lookup(name);
  if (!s) {
    warn_s(203, name);
    return nullptr;
  }
  bool block = s->kind == SK_LABEL && (s->label.statement_kind == NK_BLOCK || s->label.statement_kind == NK_FOR_LOOP);
  if (block && s->label.scope) {
    scope_push_table(s->label.scope);
  } else if (s->kind == SK_ARCHITECTURE) {
    scope_push_table(s->architecture.scope);
  } else {
    warn(106);
    return nullptr;
  }
  return build_name(s);
}

namespace {

vhdl_symbol* specified_subprogram(syntax_node* specification) {
  // The symbol is read before the specification is released, as it is reached through that node.
  vhdl_symbol* s = specification && specification->kind == NK_STATE ? specification->name.symbol : nullptr;
  node_release(specification);
  return s;
}

}  // namespace

syntax_node* interface_of(int32_t object_class, syntax_node* identifiers, int32_t mode,
                          syntax_node* subtype, int32_t signal_kind, syntax_node* default_value) {
  // No class written: the declaration analysis picks it by the mode.
  int32_t cls = object_class == NK_UNDEFINED ? 0 : object_class;
  return interface_element(cls, identifiers, mode, subtype, nullptr, signal_kind, default_value);
}

syntax_node* interface_declarations(syntax_node* interfaces, vhdl_kind object_class) {
  syntax_node* declarations = nullptr;
  node_list_appender append(declarations);
  for (syntax_node* e = interfaces; e; e = e->next) {
    if (e->kind != NK_INTERFACE) continue;
    // The mode is kept only for signals; objects of other classes are declared with mode 0.
    int32_t mode = object_class == SK_SIGNAL ? int32_t(e->interface.mode.value) : 0;
    syntax_node* identifiers = e->interface.identifiers;
    syntax_node* type_mark = e->interface.type_mark;
    syntax_node* default_value = e->interface.default_value;
    // declare_objects takes over these three parts, so they are detached first; otherwise
    // releasing the interface list below would free them a second time.
    e->interface.identifiers = e->interface.type_mark = e->interface.default_value = nullptr;
    append.add(declare_objects(identifiers, object_class, mode, int32_t(e->interface.signal_kind.value),
                               default_value, type_mark));
  }
  node_release(interfaces);
  return declarations;
}

int32_t range_class(const syntax_node* range) {
  const vhdl_symbol* real = vhdl_state().universal_real;
  // A single real literal bound is enough, so 0.0 to 1.0 is floating, and so is a range where only
  // the right bound is a plain literal. Everything else, including a range given by an attribute,
  // counts as integer.
  if (range && range->kind == NK_RANGE)
    for (const syntax_node* bound : {range->range.left, range->range.right})
      if (bound && bound->kind == NK_CONSTANT && real && bound->constant.type == real) return TC_FLOATING;
  return TC_INTEGER;
}

// Pairs the unit's name with its multiplier, the form in which define_type walks the units. The
// multiplier is nil for the primary unit.
syntax_node* physical_unit(const char* name, syntax_node* multiplier) {
  return association(build_undefined(name), multiplier);
}

syntax_node* array_definition(syntax_node* indexes, syntax_node* element) {
  syntax_node* n = node_new_at(NK_ARRAY, nullptr);
  // declare_array reads the indexes from the left side as a list and the element type from the
  // right.
  n->op.left = indexes;
  n->op.right = element;
  return n;
}

// For a specification without a body only the scope opened by define_routine is left to close. The
// symbol already holds the whole declaration, so no tree is returned.
syntax_node* subprogram_declaration_end(syntax_node* specification) {
  specified_subprogram(specification);
  scope_pop();
  return nullptr;
}

syntax_node* subprogram_body_end(syntax_node* specification, syntax_node* declarations,
                                 syntax_node* statements, int32_t keyword, const char* closing) {
  syntax_node* declaration = build_declaration(specified_subprogram(specification), nullptr, 0);
  // end_routine frees the closing name it receives, so it gets a copy and the caller's string
  // stays untouched.
  return end_routine(declaration, closing ? save_string(closing) : nullptr, declarations, keyword, statements);
}
