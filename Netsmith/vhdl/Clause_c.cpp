/*
 * Carries out the declarative clauses of the VHDL front end: use and library clauses, aliases,
 * user attributes, groups, enumeration encodings and subtypes. Parse trees come in, their names
 * are resolved to symbols, and the result lands in a scope table, on a symbol, or in a returned
 * list of type marks and declaration nodes. Refusals are reported by number through the warn
 * functions. A subtype passes from indication through subtype_indication or index_constraint to
 * subtype_declaration. The encoding table and library loader are file-wide; scope level, library
 * context and the anonymous type counter live in the shared front-end state.
 */
#include "vhdl/Clause_c.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/ST.h"
#include "vhdl/Build_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Report_h.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/Width_c.h"

namespace {

// Enumeration type -> its encoding list; one list per type.
hash_table* g_encodings = nullptr;

vhdl_front_state& state() { return vhdl_state(); }

using front_report::here;
using front_report::warn;
using front_report::warn_s;
using front_report::warn_ss;
using front_report::warn_sss;

// Frees a whole encoding list with the value trees its cells hold; next is read first because the
// cell is gone after mem_release.
void free_list(enum_encoding* e) {
  while (e) {
    enum_encoding* next = e->next;
    node_release(e->value);
    mem_release(e);
    e = next;
  }
}

// Follows one alias step. The result is null for a null symbol and also for an alias that denotes
// nothing, so callers test it before use.
vhdl_symbol* through_alias(vhdl_symbol* s) { return s && s->kind == NK_ALIAS ? s->alias.denoted : s; }

// One single-bit constant. Code 0 means a plain 0 or 1; any other code marks a special bit, which
// packed then refuses to fold into a number.
syntax_node* bit(int32_t value, int16_t code, vhdl_symbol* type) {
  syntax_node* b = node_new_at(NK_CONSTANT, nullptr);
  b->constant.value = value;
  b->constant.high_bit = 0;
  b->constant.special = code;
  b->constant.type = type;
  return b;
}

// A chain of bits through the bit-list word, least significant first.
syntax_node* chain(const std::vector<syntax_node*>& bits) {
  syntax_node* head = nullptr;
  // Going backwards lets each bit link to the next more significant one, and head ends at bits[0],
  // the least significant. An empty vector gives a null chain.
  for (auto i = bits.rbegin(); i != bits.rend(); ++i) {
    (*i)->bits = head;
    head = *i;
  }
  return head;
}

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a character above 127 can
  // be.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  // For "  gray " a is 2 and b is 5, so four characters are kept; text made only of blanks gives
  // an empty string.
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Packs plain 0/1 bit chains of up to 32 bits into one constant.
syntax_node* packed(syntax_node* value, vhdl_symbol* type) {
  int32_t count = 0, v = 0;
  for (syntax_node* b = value; b; b = b->bits, ++count) {
    // A special bit, a tristate node or a 33rd bit cannot be held in one 32-bit constant. The
    // chain is then returned unchanged, so callers must accept either form.
    if (b->kind != NK_CONSTANT || b->constant.special || count >= 32) return value;
    // The shift is unsigned because bit 31 would overflow a signed one. The chain 0, 1, 1, least
    // significant first, gives v = 6 and a high bit of 2.
    if (b->constant.value & 1) v |= int32_t(uint32_t(1) << count);
  }
  syntax_node* c = bit(v, 0, type);
  c->constant.high_bit = count - 1;
  node_dispose(value);
  return c;
}

// The encoded values in literal order, or empty (reported).
struct encoding_plan {
  std::vector<std::string> strings;  // bit strings, first character most significant
  // The strings are filled for the bits form only; one_hot and gray codes are computed from
  // literal positions in encode_type.
  enum { one_hot, gray, bits } form = bits;
  // False once the text has been reported as bad; the strings may then be incomplete and the plan
  // is not to be applied.
  bool ok = true;
};

// Turns an encoding text into a plan: two keyword spellings each for one-hot and gray, otherwise
// blank-separated bit strings. Null text is treated as empty and gives a bits plan without
// strings, which encode_type reports as too few.
encoding_plan parse_encoding(const char* text) {
  encoding_plan plan;
  std::string t = lower(trimmed(text ? text : ""));
  if (t == "one hot" || t == "1-hot") {
    plan.form = encoding_plan::one_hot;
    return plan;
  }
  if (t == "gray" || t == "grey") {
    plan.form = encoding_plan::gray;
    return plan;
  }
  std::string word;
  std::string source = text ? text : "";
  // The loop runs one step past the end and reads a blank there, so the last word is stored by the
  // same branch as the others: "00 01" yields two strings.
  for (std::size_t i = 0; i <= source.size(); ++i) {
    char c = i < source.size() ? source[i] : ' ';
    if (c == ' ' || c == '\t') {
      if (!word.empty()) plan.strings.push_back(word);
      word.clear();
      continue;
    }
    // Stored in upper case because string_value compares with 'M' and 'Z' only.
    char u = char(std::toupper(static_cast<unsigned char>(c)));
    if (u != '0' && u != '1' && u != '-' && u != 'M' && u != 'Z') {
      warn(600);
      plan.ok = false;
      return plan;
    }
    word += u;
  }
  // The strings must agree in length, since encode_type takes the width of the whole type from the
  // first one.
  for (const std::string& s : plan.strings)
    if (s.size() != plan.strings.front().size()) {
      warn(601);
      plan.ok = false;
      return plan;
    }
  return plan;
}

syntax_node* string_value(const std::string& s, vhdl_symbol* type) {
  std::vector<syntax_node*> bits;
  // The first character is the most significant but chain wants the least significant first, hence
  // the reverse walk. "10" becomes the bits 0, 1 and packs to the value 2, while "1-" stays a
  // chain because of its don't-care bit.
  for (auto i = s.rbegin(); i != s.rend(); ++i) {
    switch (*i) {
      case '1': bits.push_back(bit(1, 0, type)); break;
      case '-': bits.push_back(bit(0, CODE_DONT_CARE, type)); break;
      case 'M': bits.push_back(bit(0, CODE_METALOGIC, type)); break;
      case 'Z': {
        syntax_node* z = node_new_at(NK_TRISTATE, nullptr);
        z->constant.w8.value = 1;
        z->constant.type = type;
        bits.push_back(z);
        break;
      }
      default: bits.push_back(bit(0, 0, type));
    }
  }
  return packed(chain(bits), type);
}

// Holds when each string has exactly one '1' and otherwise only '0' or '-': "01-" passes, "011"
// and "0Z1" fail. An empty list is not one-hot.
bool strings_one_hot(const std::vector<std::string>& strings) {
  for (const std::string& s : strings) {
    int ones = 0;
    for (char c : s) {
      if (c == '1') ++ones;
      else if (c != '0' && c != '-') return false;
    }
    if (ones != 1) return false;
  }
  return !strings.empty();
}

int literal_count(const vhdl_symbol* type) {
  int n = 0;
  for (const type_list* c = type->scalar.literals; c; c = c->next) ++n;
  return n;
}

// The encoding of one type; false when the attribute statement stops here.
bool encode_type(vhdl_symbol* type, const encoding_plan& plan) {
  int n = literal_count(type);
  // The computed forms make one code per literal, so only written strings can be too few or too
  // many.
  int given = plan.form == encoding_plan::bits ? int(plan.strings.size()) : n;
  if (given < n) return warn(604), false;
  if (given > n || enum_encoding_of(type)) return warn(605), false;  // a second encoding counts as too many
  // For five literals, one-hot takes 5 bits, gray takes the type's ordinary width, and written
  // strings their common length.
  int32_t width = plan.form == encoding_plan::one_hot ? n
                  : plan.form == encoding_plan::gray   ? width_type(type)
                                                       : int32_t(plan.strings.empty() ? 0 : plan.strings[0].size());
  enum_encoding* head = nullptr;
  enum_encoding** tail = &head;
  int position = 0;
  for (type_list* c = type->scalar.literals; c; c = c->next, ++position) {
    auto* e = static_cast<enum_encoding*>(mem_alloc_array(1, sizeof(enum_encoding)));
    e->width = width;
    e->position = position;
    e->literal = c->symbol;
    if (plan.form == encoding_plan::one_hot) {
      std::vector<syntax_node*> bits;
      // The literal at position 2 of 4 gets only bit 2 set, which packs to the value 4 with high
      // bit 3. With more than 32 literals the value stays a chain of bits.
      for (int i = 0; i < n; ++i) bits.push_back(bit(i == position, 0, type));
      e->value = packed(chain(bits), type);
    } else if (plan.form == encoding_plan::gray) {
      // Reflected Gray code: positions 0, 1, 2, 3 become 0, 1, 3, 2, so neighbouring literals
      // differ in one bit.
      e->value = bit(position ^ (position >> 1), 0, type);
      e->value->constant.high_bit = width - 1;
    } else {
      e->value = string_value(plan.strings[std::size_t(position)], type);
    }
    *tail = e;
    tail = &e->next;
  }
  // The type and the one-hot mark are filled in on the head cell only, so readers of these must
  // start from the head of the list.
  head->type = type;
  head->one_hot = plan.form == encoding_plan::one_hot || (plan.form == encoding_plan::bits && strings_one_hot(plan.strings));
  // The table is made on first use and keyed by the symbol's address. From the insert on it owns
  // the list, which enum_encoding_table_free releases.
  if (!g_encodings) g_encodings = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table_insert(g_encodings, type, head);
  return true;
}

// The text of a string literal's aggregate, or false.
bool string_text(const syntax_node* value, std::string& text) {
  // Only an aggregate whose word 9 is 1 counts as a string literal here; anything else returns
  // false and leaves text alone.
  if (!value || value->kind != NK_AGGREGATE || value->unary.w9.value != 1) return false;
  for (const syntax_node* a = value->unary.operand; a; a = a->next) {
    // An element may be wrapped in an association, in which case the character literal is its
    // right side.
    const syntax_node* v = a->kind == TK_ARROW ? a->op.right : a;
    const char* name = v ? node_name(v) : "";
    // Takes the middle character of names of the form 'x'; elements with other names add nothing
    // to the text.
    if (name[0] == '\'' && name[1] && name[2] == '\'') text += name[1];
  }
  return true;
}

// Compares the type and then its chain of bases, ignoring case, so a subtype of boolean counts as
// boolean. A root is its own base or has none; the 64-step limit also ends the walk should the
// bases form a loop.
bool is_named(const vhdl_symbol* type, const char* name) {
  for (int i = 0; type && i < 64; ++i) {
    if (type->name && nocase_compare(type->name, name) == 0) return true;
    if (!type->scalar.base || type->scalar.base == type) break;
    type = type->scalar.base;
  }
  return false;
}

bool is_signal_like(const vhdl_symbol* s) {
  if (!s) return false;
  if (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER) return true;
  if (s->kind != SK_GROUP) return false;
  // A group qualifies when all its constituents do, nested groups included; a group without
  // constituents passes.
  for (const type_list* c = s->group.constituents; c; c = c->next)
    if (!is_signal_like(c->symbol)) return false;
  return true;
}

// Appends at the end, so a symbol's attributes stay in the order they were specified. The value is
// duplicated, which lets one value serve many symbols and still be released by the caller.
void give_attribute(vhdl_symbol* s, vhdl_symbol* attribute, const syntax_node* value) {
  attr_cell** tail = &s->attributes;
  while (*tail) tail = &(*tail)->next;
  *tail = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
  (*tail)->attribute = attribute;
  (*tail)->value = node_dup(value);
}

// The symbol an entity name of an attribute statement denotes; inside a
// subprogram its own name means the subprogram being defined.
vhdl_symbol* specified_symbol(const syntax_node* name) {
  std::string text = node_name(name);
  // An alias named "_return_pointer" in scope leads to the subprogram being defined, and is tried
  // before ordinary lookup.
  if (vhdl_symbol* pointer = scope_lookup("_return_pointer"); pointer && pointer->kind == NK_ALIAS) {
    vhdl_symbol* sub = pointer->alias.denoted;
    std::string own = sub && sub->name ? sub->name : "";
    // The subprogram's stored name may carry a prefix ending in '$', so the part after the last
    // '$' is compared as well: "x$add" matches "add".
    std::size_t dollar = own.rfind('$');
    if (sub && (vhdl_name_compare(own.c_str(), text.c_str()) == 0 ||
                (dollar != std::string::npos && vhdl_name_compare(own.c_str() + dollar + 1, text.c_str()) == 0)))
      return sub;
  }
  if (vhdl_symbol* s = node_symbol(name)) return through_alias(s);
  if (vhdl_symbol* s = scope_lookup(text.c_str())) return through_alias(s);
  // attribute_specification reads the result's kind without a null test, so a name that resolves
  // to nothing is declared here rather than returned as null.
  return scope_declare(text.c_str());
}

}  // namespace

// The list returned is still owned by the table; null means the type has no encoding recorded.
enum_encoding* enum_encoding_of(const vhdl_symbol* type) {
  void* list = nullptr;
  if (g_encodings && type && hash_table_lookup(g_encodings, type, &list)) return static_cast<enum_encoding*>(list);
  return nullptr;
}

// On true the table takes over the list. On false, for a null argument or a type that already has
// an encoding, nothing is stored and head stays with the caller.
bool enum_encoding_install(vhdl_symbol* type, enum_encoding* head) {
  if (!type || !head || enum_encoding_of(type)) return false;
  if (!g_encodings) g_encodings = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table_insert(g_encodings, type, head);
  return true;
}

void enum_encoding_table_free() {
  if (!g_encodings) return;
  hash_table_foreach(
      g_encodings,
      [](void*, void* value, void*) {
        free_list(static_cast<enum_encoding*>(value));
        return 0;
      },
      nullptr);
  hash_table_free(g_encodings);
  // Clearing the pointer lets lookups answer null and the next encoding start a new table.
  g_encodings = nullptr;
}

void use_clause_item(syntax_node* name) {
  scope_table* source = nullptr;
  vhdl_symbol* single = nullptr;
  // The form prefix.all imports a whole scope, chosen by the prefix's kind; any other name imports
  // the one symbol it denotes.
  if (name && name->kind == NK_SELECTED_NAME && name->op.right && name->op.right->kind == NK_ALL) {
    vhdl_symbol* prefix = through_alias(node_symbol(name->op.left));
    if (!prefix) {
      warn_s(203, node_name(name->op.left));
      return node_release(name);
    }
    switch (prefix->kind) {
      case SK_ENTITY: source = prefix->entity.scope; break;
      case SK_ARCHITECTURE: source = prefix->architecture.scope; break;
      case SK_LIBRARY: source = prefix->library.units; break;
      case SK_PACKAGE:
        source = prefix->package.scope;
        prefix->package.used = 1;
        break;
      default:
        warn_ss(126, token_name(prefix->kind), prefix->name);
        return node_release(name);
    }
  } else {
    single = name ? node_symbol(name) : nullptr;
    if (!single) {
      warn_s(203, name ? node_name(name) : "");
      return node_release(name);
    }
  }
  // source and single point to symbols and tables, not into the name tree, so the tree can go
  // before they are used.
  node_release(name);
  // Must be read before scope_push, which makes the new imports table the current one; the hiding
  // test below needs the table in which the clause stands.
  scope_table* holder = scope_current();
  // At scope level 1 the clause belongs to the context, and no local declaration is looked up to
  // hide an import.
  bool context_clause = state().scope_level == 1;
  scope_table* imports = scope_push();
  auto add = [&](vhdl_symbol* s) {
    // The entry refers to the final symbol, so importing something that was itself imported does
    // not build a chain of imports.
    vhdl_symbol* target = symbol_follow_imports(s);
    if (!target || !target->name) return;
    vhdl_symbol* local = context_clause ? nullptr : symtab_lookup(holder, target->name, false);
    // Subprograms and enumeration literals can be overloaded, so a local one of the same kind does
    // not hide the import; a local signal of that name does.
    bool overloadable = local && local->kind == target->kind &&
                        (target->kind == SK_SUBPROGRAM || target->kind == SK_ENUM_LITERAL);
    // A symbol still of kind SK_NEW has been entered but not declared as anything, so it hides
    // nothing.
    if (local && local->kind != SK_NEW && !overloadable) return;  // hidden by a local declaration
    vhdl_symbol* ref = symtab_lookup(imports, target->name, true);
    ref->kind = SK_IMPORTED;
    ref->imported.target = target;
  };
  if (single) {
    add(single);
  } else {
    std::vector<vhdl_symbol*> all;
    symtab_foreach(
        source,
        [](const char*, vhdl_symbol* s, void* arg) {
          static_cast<std::vector<vhdl_symbol*>*>(arg)->push_back(s);
          return 0;
        },
        &all);
    for (vhdl_symbol* s : all) add(s);
  }
  scope_pop();
  scope_add_visible_last(imports);
}

// Returns nil on every path; the result is the alias symbol. When one is declared it keeps the
// object tree, otherwise the tree is released here.
syntax_node* alias_declaration(const char* name, syntax_node* subtype, syntax_node* object) {
  if (object && object->kind == NK_STRING_NODE) {
    node_release(subtype);
    node_release(object);
    return nullptr;
  }
  vhdl_symbol* denoted = object ? node_symbol(object) : nullptr;
  // Without a subtype the alias may denote any kind of thing. A type is recorded only for objects
  // and enumeration literals, the kinds whose object.type can be read.
  if (!subtype) {
    vhdl_symbol* alias = declare_symbol(name, NK_ALIAS);
    alias->alias.denoted = denoted;
    alias->alias.expression = object;
    alias->alias.w7.symbol = denoted && (is_object_kind(denoted->kind) || denoted->kind == SK_ENUM_LITERAL)
                                 ? denoted->object.type
                                 : nullptr;
    return nullptr;
  }
  vhdl_symbol* type = type_mark_symbol(subtype);
  if (!type || !is_object_symbol(denoted)) {
    // Reported only when the subtype itself resolved; a mark without a type ends here without a
    // report from this function.
    if (type && object) warn_s(437, denoted ? token_name(denoted->kind) : node_name(object));
    node_release(subtype);
    node_release(object);
    return nullptr;
  }
  vhdl_symbol* alias = declare_symbol(name, NK_ALIAS);
  // With a subtype, the alias expression is the object converted to that subtype. The conversion
  // now holds the object, so only the subtype tree is released below.
  syntax_node* conversion = node_new_at(NK_CONVERSION, object);
  conversion->op.left = node_new_at(SK_TYPE, object);
  conversion->op.left->type_mark.type = type;
  conversion->op.right = object;
  alias->alias.denoted = denoted;
  alias->alias.expression = conversion;
  alias->alias.w7.symbol = type;
  node_release(subtype);
  return nullptr;
}

void attribute_declaration(const char* name, syntax_node* type_mark) {
  vhdl_symbol* type = type_mark_symbol(type_mark);
  node_release(type_mark);
  if (!type) return;
  declare_symbol(name, SK_USER_ATTRIBUTE)->user_attribute.type = type;
}

// One entity class of a group template. An entry with box set takes any number of constituents,
// including none; one without it takes exactly one.
group_template_entry* group_template_entry_new(int32_t class_kind, int32_t box) {
  auto* e = static_cast<group_template_entry*>(mem_alloc_array(1, sizeof(group_template_entry)));
  e->class_kind = class_kind;
  e->box = box;
  return e;
}

void group_template_declaration(const char* name, group_template_entry* entries) {
  vhdl_symbol* group_template;
  try {
    // group_declaration never moves past a box entry, so entries after it could not be reached.
    // The report does not stop the declaration of the template.
    for (group_template_entry* e = entries; e; e = e->next)
      if (e->box && e->next) warn(198);
    group_template = declare_symbol(name, SK_GROUP_TEMPLATE);
  } catch (...) {
    group_template_entries_free(entries);  // a report ended the run before the template took them
    throw;
  }
  group_template->group_template.entries = entries;
}

void group_declaration(const char* name, syntax_node* template_name, syntax_node* constituents) {
  vhdl_symbol* group_template = template_name ? through_alias(node_symbol(template_name)) : nullptr;
  if (!group_template) group_template = template_name ? scope_lookup(node_name(template_name)) : nullptr;
  // The text is copied before the tree is released because the report below still needs it.
  std::string template_text = template_name ? node_name(template_name) : "";
  node_release(template_name);
  if (!group_template || group_template->kind != SK_GROUP_TEMPLATE) {
    warn_sss(163, template_text.c_str(), token_name(SK_GROUP_TEMPLATE),
             group_template ? token_name(group_template->kind) : "Undefined");
    return node_release(constituents);
  }
  type_list* members = nullptr;
  type_list** tail = &members;
  group_template_entry* entry = group_template->group_template.entries;
  bool ok = true;
  // Constituents are matched with entries in order. For entries signal, signal with box and
  // constituents a, b, c, the first entry takes a and the second, which is not advanced, takes b
  // and c.
  for (const syntax_node* c = constituents; c && ok; c = c->next) {
    if (!entry) {
      warn(294);
      ok = false;
      break;
    }
    vhdl_symbol* s = through_alias(node_symbol(c));
    if (!s) s = scope_lookup(node_name(c));
    if (!s || s->kind != entry->class_kind) {
      warn_sss(163, node_name(c), token_name(entry->class_kind), s ? token_name(s->kind) : "Undefined");
      ok = false;
      break;
    }
    *tail = type_list_new(s);
    tail = &(*tail)->next;
    if (!entry->box) entry = entry->next;
  }
  // An entry left over without a box means too few constituents; a box entry may be left with
  // nothing matched.
  if (ok && entry && !entry->box) warn(293);
  node_release(constituents);
  // The group is declared even after a mismatch and then holds the constituents accepted before
  // it.
  vhdl_symbol* group = declare_symbol(name, SK_GROUP);
  group->group.constituents = members;
}

// Takes over both trees. The names must live until the end, because enum_encoding_define walks
// them again after the attributes have been given.
void attribute_specification(const char* attribute_name, syntax_node* entity_names, syntax_node* value) {
  vhdl_symbol* attribute = scope_lookup(attribute_name);
  if (!attribute || attribute->kind != SK_USER_ATTRIBUTE) {
    warn_s(164, attribute_name);
    node_release(entity_names);
    return node_release(value);
  }
  vhdl_symbol* type = attribute->user_attribute.type;
  // Set only for an attribute called critical, in any case, whose type is boolean or derives from
  // it; its targets must then be signals or groups of signals.
  bool critical = nocase_compare(attribute_name, "critical") == 0 && is_named(type, "boolean");
  for (const syntax_node* n = entity_names; n; n = n->next) {
    vhdl_symbol* s = specified_symbol(n);
    if (critical && !is_signal_like(s)) warn(607);
    // Specifying a group gives the attribute to each of its constituents, not to the group symbol.
    if (s->kind == SK_GROUP) {
      for (type_list* m = s->group.constituents; m; m = m->next) give_attribute(m->symbol, attribute, value);
    } else {
      give_attribute(s, attribute, value);
    }
  }
  if (nocase_compare(attribute_name, "enum_encoding") == 0 && is_named(type, "string")) {
    std::string text;
    // The value check comes first, and a failure there has already been reported. A value that
    // passes but is not a string literal gets its own report.
    if (!check_attribute_spec_value(attribute, value)) {
      // reported
    } else if (string_text(value, text)) {
      enum_encoding_define(entity_names, text.c_str());
    } else {
      warn_s(204, "Attribute Specification");
    }
  }
  node_release(entity_names);
  node_release(value);
}

// Applies one encoding text to each named type. The names stay with the caller, and the first
// refused type ends the loop, leaving the encodings of the types before it in place.
void enum_encoding_define(syntax_node* entity_names, const char* encoding) {
  encoding_plan plan = parse_encoding(encoding);
  if (!plan.ok) return;
  for (const syntax_node* n = entity_names; n; n = n->next) {
    vhdl_symbol* type = through_alias(node_symbol(n));
    if (!type) type = scope_lookup(node_name(n));
    if (!type || (type->kind != SK_TYPE && type->kind != SK_SUBTYPE) || !type_is_enum(type))
      return warn(602);
    // An encoding belongs to the base type, so a subtype with another type as its base is refused.
    if (type->scalar.base && type->scalar.base != type) return warn(606);
    // The type must be declared in the current scope itself; one that is merely visible from
    // another scope is refused.
    if (symtab_lookup(scope_current(), type->name, false) != type) return warn(603);
    if (!encode_type(type, plan)) return;
  }
}

// ---- Subtype indications ---------------------------------------------------------

namespace {

// Accepts bounds written out as well as the attributes range and reverse_range.
bool is_range(const syntax_node* n) {
  if (!n) return false;
  if (n->kind == NK_RANGE) return true;
  if (n->kind != NK_ATTRIBUTE || !n->attribute.attribute || !n->attribute.attribute->name.symbol) return false;
  vhdl_kind code = n->attribute.attribute->name.symbol->kind;
  return code == ATTR_RANGE || code == ATTR_REVERSE_RANGE;
}

syntax_node* type_declaration(vhdl_symbol* type) {
  syntax_node* d = node_new_at(NK_DECLARATION, nullptr);
  d->declaration.symbol = type;
  return d;
}

// Bounds of a static range into a scalar type; the range is freed.
bool take_static_range(vhdl_symbol* type, syntax_node*& range) {
  // False leaves the range untouched for the caller to keep as an expression, and builtin mode
  // always takes this way. On true the bounds are in the type and the caller's pointer is null.
  if (state().builtin_mode || range->kind != NK_RANGE || !is_static_expr_quiet(range)) return false;
  type->scalar.left = eval_int(range->range.left, 0);
  type->scalar.right = eval_int(range->range.right, 0);
  type->scalar.direction.low = int16_t(range->range.direction);
  node_dispose(range);
  range = nullptr;
  return true;
}

}  // namespace

namespace {

// Whether an element type is a further index of its array: an anonymous
// array type without a base name (">lib>$n"), or a constraint of one.
bool is_further_dimension(const vhdl_symbol* element) {
  // Separates an array with several indexes, which is stored as nested anonymous arrays, from an
  // array whose element is an ordinary array type.
  if (!type_is_array(element)) return false;
  const vhdl_symbol* base = element->array.base ? element->array.base : element;
  return base->array.base == base && base->name && base->name[0] == '>' && std::strstr(base->name, ">$");
}

// The dimensions of an array type: the type itself, then each element that
// is a further index.
std::vector<vhdl_symbol*> dimensions(vhdl_symbol* array_type) {
  // For an array with two indexes the result is the type itself and its anonymous element type;
  // dims[d]->array.index is then the index type of dimension d + 1.
  std::vector<vhdl_symbol*> dims{array_type};
  for (vhdl_symbol* e = array_type->array.element; is_further_dimension(e); e = e->array.element) dims.push_back(e);
  return dims;
}

// The type of an expression that is plainly typed before the type check:
// a typed constant, a type mark, or a name of a literal, an object or a
// type.
vhdl_symbol* plain_type(const syntax_node* n) {
  // Null means only that the type is not evident yet, and index_types_conform lets such a range
  // pass.
  if (!n) return nullptr;
  if (n->kind == NK_CONSTANT) return n->constant.type;
  if (n->kind == SK_TYPE) return n->type_mark.type;
  vhdl_symbol* s = n->kind == NK_STATE ? n->name.symbol : nullptr;
  if (!s) return nullptr;
  if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) return s;
  return is_object_kind(s->kind) || s->kind == SK_ENUM_LITERAL || s->kind == SK_RECORD_ELEMENT ? s->object.type
                                                                                                : nullptr;
}

// Index types conform when their roots agree; a universal integer index
// (of a constrained array) conforms with every integer type.
bool index_types_conform(vhdl_symbol* a, vhdl_symbol* b) {
  // An unknown type on either side is accepted, as plain_type cannot type every expression this
  // early.
  if (!a || !b) return true;
  vhdl_symbol *ra = type_root(a), *rb = type_root(b);
  if (ra == rb) return true;
  if (type_is_universal_integer(ra)) return type_is_integer(rb);
  if (type_is_universal_integer(rb)) return type_is_integer(ra);
  return false;
}

// The constrained array type of one dimension and the element it holds.
vhdl_symbol* constrain_dimension(vhdl_symbol* dimension, syntax_node* range, vhdl_symbol* element) {
  source_position p = here();
  if (range->kind == NK_RANGE && is_static_expr_quiet(range)) {
    // Static bounds go straight into the array type and no range expression is attached.
    int32_t left = eval_int(range->range.left, 0), right = eval_int(range->range.right, 0);
    return make_constrained_array(left, range->range.direction, right, &p, dimension, element, nullptr);
  }
  // The bounds 0 and 0 only fill the place here, as the range itself goes along as an expression.
  // It is copied because index_constraint releases the list it stands in.
  int32_t direction = range->kind == NK_RANGE ? range->range.direction : KW_TO;
  return make_constrained_array(0, direction, 0, &p, dimension, element, node_dup_one(range));
}

}  // namespace

// Expects a tree that is_range accepts. True with a null type means the type is not known yet;
// false comes only after a reported dimension error.
bool range_index_type(const syntax_node* range, vhdl_symbol*& type) {
  type = nullptr;
  if (range->kind == NK_RANGE) {
    type = range->range.type ? range->range.type : plain_type(range->range.left);
    return true;
  }
  vhdl_symbol* prefix = plain_type(range->attribute.prefix);
  if (!type_is_array(prefix)) {
    type = prefix;
    return true;
  }
  const syntax_node* arg = range->attribute.argument;
  // A missing or non-constant argument counts as dimension 1. On an array with two indexes, an
  // argument of 3 is out of bounds and is reported as 232.
  int64_t dimension = arg && arg->kind == NK_CONSTANT ? arg->constant.value : 1;
  std::vector<vhdl_symbol*> dims = dimensions(prefix);
  if (dimension < 1 || dimension > int64_t(dims.size())) return warn(232), false;
  type = dims[std::size_t(dimension - 1)]->array.index;
  return true;
}

// Takes over the index list on every path. The result is a type mark for the constrained array, or
// nil after a report.
syntax_node* index_constraint(syntax_node* index_list, vhdl_symbol* array_type) {
  auto refuse = [&](int number) {
    warn(number);
    node_release(index_list);
    return nullptr;
  };
  if (!type_is_array(array_type)) return refuse(168);
  // An array type that is not its own base is already constrained and cannot be constrained again.
  if (array_type->array.base != array_type) return refuse(169);
  std::vector<vhdl_symbol*> dims = dimensions(array_type);
  std::vector<syntax_node*> ranges;
  // Positional indexes may arrive as associations without a choice; the range is then their right
  // side. The nodes stay part of index_list, so they are not freed one by one.
  for (syntax_node* i = index_list; i; i = i->next)
    ranges.push_back(i->kind == TK_ARROW && !i->op.left ? i->op.right : i);
  if (ranges.size() > dims.size()) return refuse(165);
  if (ranges.size() < dims.size()) return refuse(195);  // every dimension needs its range
  for (std::size_t d = 0; d < ranges.size(); ++d) {
    if (!is_range(ranges[d])) return refuse(120);
    vhdl_symbol* range_type = nullptr;
    if (!range_index_type(ranges[d], range_type)) return node_release(index_list), nullptr;
    if (!index_types_conform(range_type, dims[d]->array.index)) return refuse(166);
  }
  vhdl_symbol* element = dims.back()->array.element;
  // Built from the innermost dimension outwards, because each constrained array needs its finished
  // element type. With two dimensions, the second is made over the plain element type and becomes
  // the element of the first.
  for (std::size_t d = dims.size(); d-- > 0;) element = constrain_dimension(dims[d], ranges[d], element);
  node_release(index_list);
  syntax_node* mark = node_new_at(SK_TYPE, nullptr);
  mark->type_mark.type = element;
  return mark;
}

// Appends to the declarations either the type mark itself, when there is no constraint, or the
// declaration of a new anonymous type. After a refusal the list comes back without a new entry.
syntax_node* subtype_indication(syntax_node* declarations, syntax_node* type_mark, syntax_node* constraint) {
  vhdl_symbol* type = type_mark_symbol(type_mark);
  if (!type || !constraint) {
    node_release(constraint);
    if (!type) node_release(type_mark);
    return node_list_append(declarations, type ? type_mark : nullptr);
  }
  node_release(type_mark);
  if (type_is_record(type)) {
    warn(167);
    node_release(constraint);
    return declarations;
  }
  if (type_is_array(type)) {
    syntax_node* mark = index_constraint(constraint, type);
    if (!mark) return declarations;
    vhdl_symbol* array = mark->type_mark.type;
    // The mark served only to carry the array type out of index_constraint.
    node_dispose(mark);
    return node_list_append(declarations, type_declaration(array));
  }
  if (!type_is_scalar(type) || !is_range(constraint)) {
    warn(120);
    node_release(constraint);
    return declarations;
  }
  // The running counter keeps anonymous names apart: constraining integer with the counter at 4
  // gives ">>integer$5".
  std::string name = ">>" + std::string(type->name ? type->name : "") + "$" + std::to_string(++state().anonymous_types);
  vhdl_symbol* sub = scope_declare(name.c_str());
  sub->kind = SK_TYPE;
  sub->scalar.type_class = type->scalar.type_class;
  sub->scalar.base = type->scalar.base ? type->scalar.base : type;
  sub->scalar.direction.low = type->scalar.direction.low;
  // A range that is not static stays with the new type as an expression, so the constraint is
  // released on neither path here.
  if (!take_static_range(sub, constraint)) sub->scalar.range_expr = constraint;
  return node_list_append(declarations, type_declaration(sub));
}

// Consumes the indication, except that one without a type is handed back as it came and nothing is
// declared.
syntax_node* subtype_declaration(const char* name, syntax_node* indication) {
  vhdl_symbol* type = type_mark_symbol(indication);
  if (!type) return indication;
  vhdl_symbol* sub = declare_symbol(name, SK_TYPE);
  sub->scalar.type_class = type->scalar.type_class;
  sub->scalar.base = type->scalar.base ? type->scalar.base : type;
  if (type_is_scalar(type)) {
    sub->scalar.direction.low = type->scalar.direction.low;
    sub->scalar.left = type->scalar.left;
    sub->scalar.right = type->scalar.right;
    // The expression is duplicated because each type symbol holds its own; if the copy turns out
    // static, it is folded into the bounds.
    syntax_node* range = node_dup(type->scalar.range_expr);
    if (range && !take_static_range(sub, range)) sub->scalar.range_expr = range;
  } else if (type_is_array(type)) {
    sub->array.element = type->array.element;
    sub->array.index = type->array.index;
  } else if (type_is_record(type)) {
    sub->record.elements = type->record.elements;
  }
  // An anonymous type made by the indication keeps its declaration, placed ahead of the new
  // subtype's; a plain type mark is no longer needed.
  syntax_node* remaining = indication && indication->kind == NK_DECLARATION ? indication : nullptr;
  if (!remaining) node_release(indication);
  // A scalar subtype with known bounds adds no declaration node; one with a range expression or a
  // composite type does.
  if (sub->scalar.range_expr || type_is_composite(type)) remaining = node_list_append(remaining, type_declaration(sub));
  return remaining;
}

// ---- Library clauses -----------------------------------------------------------------

namespace {

library_load_fn g_loader = nullptr;

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_identifier_character(unsigned char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

void declare_library(const std::string& name, vhdl_symbol* current) {
  vhdl_symbol* library = scope_declare(name.c_str());
  auto* cell = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
  cell->name = save_string(name.c_str());
  // The name is put at the front of the current library's list of used libraries. With no current
  // library nothing would own the cell, so it is released.
  if (current) {
    cell->next = current->library.used;
    current->library.used = cell;
  } else {
    mem_release(cell->name);
    mem_release(cell);
  }
  // A library already declared under this name is not loaded again; only the used list above has
  // grown.
  if (library->kind == SK_LIBRARY) return;
  check_redeclaration(library);
  library->kind = SK_LIBRARY;
  auto* std_cell = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
  std_cell->name = save_string("std");
  library->library.used = std_cell;
  vhdl_front_state& s = state();
  // The anonymous type counter starts at 0 for the load and is put back afterwards, so the
  // numbering inside a library does not depend on what was parsed before it.
  int32_t saved = s.anonymous_types;
  s.anonymous_types = 0;
  // The loader receives the name in lower case, while the symbol is declared from the text as
  // written.
  std::string key = lower(name);
  if (g_loader) g_loader(library, key.c_str(), 1);
  s.anonymous_types = saved;
}

}  // namespace

void set_library_loader(library_load_fn loader) { g_loader = loader; }

bool is_basic_identifier(const char* name) {
  if (!name || !is_letter(static_cast<unsigned char>(name[0]))) return false;
  for (const char* p = name + 1; *p; ++p)
    if (!is_identifier_character(static_cast<unsigned char>(*p))) return false;
  return true;
}

void library_clause(syntax_node* names) {
  vhdl_front_state& s = state();
  // A library's own use clauses stay its own while it loads. Loading can end
  // the run: the names go with it, and the context's use clauses are put
  // back where the release of the state finds them.
  struct held_context {
    syntax_node* names;
    visible_cell* visible;
    // Runs on a normal end and when a report throws. Cells left on the list by the loads are freed
    // only after the context's own list is back in the state.
    ~held_context() {
      node_release(names);
      visible_cell* left = state().library_visible;
      state().library_visible = visible;
      while (left) {
        visible_cell* next = left->next;
        mem_release(left);
        left = next;
      }
    }
  } held{names, s.library_visible};
  vhdl_symbol* current = s.current_library;
  // The first load starts with an empty list, as the context's own clauses are set aside in held.
  s.library_visible = nullptr;
  scope_table* level_table = scope_current();
  for (const syntax_node* n = names; n; n = n->next) {
    std::string name = node_name(n);
    if (!is_basic_identifier(name.c_str())) {
      // No path separators or ".." can reach the library's file name.
      std::size_t bad = 0;
      // Finds the character to report: "my.lib" gives ".", "9x" gives "9", and an empty name gives
      // an empty text.
      while (bad < name.size() && (bad ? is_identifier_character(static_cast<unsigned char>(name[bad]))
                                       : is_letter(static_cast<unsigned char>(name[0]))))
        ++bad;
      std::string character = bad < name.size() ? name.substr(bad, 1) : std::string();
      warn_s(26, character.c_str());
      continue;
    }
    declare_library(name, current);
    // Put back after each name, so that a load which changes the current library does not affect
    // the next one.
    s.current_library = current;
  }
  // Restores the scope table of this level as it was before the loads, so later declarations go
  // where the clause stands.
  s.scope_slots[s.scope_level] = level_table;
  s.current_library = current;
}

syntax_node* indication(syntax_node* resolution, syntax_node* mark, syntax_node* constraint) {
  node_release(resolution);
  // A constrained mark such as word(7 downto 0) can arrive as a type conversion. It is taken apart
  // here into its mark and its constraint.
  if (mark && mark->kind == NK_CONVERSION && mark->op.left && mark->op.left->kind == SK_TYPE && !constraint) {
    syntax_node* conversion = mark;
    mark = conversion->op.left;
    constraint = conversion->op.right;
    // Cleared first so that disposing of the conversion does not take the mark and the constraint
    // with it.
    conversion->op.left = conversion->op.right = nullptr;
    node_dispose(conversion);
    vhdl_symbol* type = type_mark_symbol(mark);
    // A constraint in parentheses on a type that is neither array nor record goes to
    // index_constraint, which refuses it as no array and releases it.
    if (type && !type_is_array(type) && !type_is_record(type)) {
      node_release(mark);
      return index_constraint(constraint, type);
    }
  }
  return subtype_indication(nullptr, mark, constraint);
}

void use_clause(syntax_node* names) {
  while (names) {
    // The link is read and cut first: use_clause_item releases its name, and the rest of the list
    // must survive that.
    syntax_node* next = names->next;
    names->next = nullptr;
    use_clause_item(names);
    names = next;
  }
}

void group_of(const char* name, syntax_node* template_call) {
  syntax_node* constituents = nullptr;
  syntax_node* n = template_call;
  while (n && n->kind == NK_ARRAY_INDEX) {
    syntax_node* inner = n->index.prefix;
    // The outermost index is met first, so each inner list is put in front of what was collected.
    // For t(a)(b) the result is a, b, in source order.
    constituents = node_list_append(n->index.left, constituents);
    // The prefix and the arguments live on in inner and constituents, so they are detached before
    // the node is disposed of.
    n->index.prefix = n->index.left = nullptr;
    node_dispose(n);
    n = inner;
  }
  group_declaration(name, n, constituents);
}

void attribute_specified(const char* attribute, syntax_node* names, int32_t entity_class,
                         syntax_node* value) {
  syntax_node* checked = check_name_kinds(names, entity_class);
  // Without a checked list only the value is left to release; otherwise attribute_specification
  // takes over both trees.
  if (!checked) return node_release(value);
  attribute_specification(attribute, checked, value);
}
