#pragma once
// Use clauses, aliases, attribute declarations and the attribute values
// given to named items, groups, enumeration encodings and subtype
// indications.
#include <cstdint>

#include "vhdl/Schema_c.h"

// The encoded value of one enumeration literal; the head entry of a type's
// list carries the type and the one-hot flag.
struct enum_encoding {
  syntax_node* value;  // a chain of bit constants, or one integer constant
  int32_t width;
  int32_t position;
  int32_t one_hot;
  vhdl_symbol* literal;
  vhdl_symbol* type;
  enum_encoding* next;
};

// The encoding list of an enumeration type, or nil.
enum_encoding* enum_encoding_of(const vhdl_symbol* type);
// Frees the encoding table (with the front end's state).
void enum_encoding_table_free();
// Enters a type's encoding list (a library read from its cache); false when
// the type has one already (the list stays the caller's).
bool enum_encoding_install(vhdl_symbol* type, enum_encoding* head);

void use_clause_item(syntax_node* name);
syntax_node* alias_declaration(const char* name, syntax_node* subtype, syntax_node* object);
void attribute_declaration(const char* name, syntax_node* type_mark);
group_template_entry* group_template_entry_new(int32_t class_kind, int32_t box);
void group_template_declaration(const char* name, group_template_entry* entries);
void group_declaration(const char* name, syntax_node* template_name, syntax_node* constituents);
void attribute_specification(const char* attribute, syntax_node* entity_names, syntax_node* value);
// The text is the caller's.
void enum_encoding_define(syntax_node* entity_names, const char* encoding);

syntax_node* subtype_indication(syntax_node* declarations, syntax_node* type_mark, syntax_node* constraint);
syntax_node* index_constraint(syntax_node* index_list, vhdl_symbol* array_type);
// The index type a range stands for, or nil when it cannot be told before
// the type check; for 'range and 'reverse_range of an array prefix the
// index of the dimension the argument names (false: past the prefix's
// dimensions, reported as 232).
bool range_index_type(const syntax_node* range, vhdl_symbol*& type);
syntax_node* subtype_declaration(const char* name, syntax_node* indication);

// Special codes of encoded bits.
constexpr int16_t CODE_METALOGIC = 2100;
constexpr int16_t CODE_DONT_CARE = 2101;

// Loads a library named in a library clause (the design-library manager
// installs it; mode 1 is a library clause's load).
using library_load_fn = void (*)(vhdl_symbol* library, const char* lower_name, int32_t mode);
void set_library_loader(library_load_fn loader);
// A library name becomes part of a file path, so it must be a basic
// identifier: a letter, then letters, digits and underscores.
bool is_basic_identifier(const char* name);
void library_clause(syntax_node* names);

// ---- Trees the grammar's actions build: indications, use clauses, groups ------

// A subtype indication: an index constraint was read as the arguments of a
// conversion to the type mark; a resolution function is not kept. Only an
// array takes an index constraint (a record's refusal is its own).
syntax_node* indication(syntax_node* resolution, syntax_node* mark, syntax_node* constraint);

// Each name of a use clause, one by one.
void use_clause(syntax_node* names);

// GROUP g : template (a, b): the call was read as indexed names of the
// template, one level per constituent.
void group_of(const char* name, syntax_node* template_call);

// The names are checked against the entity class first; when none passes,
// the value is freed.
void attribute_specified(const char* attribute, syntax_node* names, int32_t entity_class,
                         syntax_node* value);
