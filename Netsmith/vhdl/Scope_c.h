#pragma once
// Name lookup through the scope stack: the level tables from the innermost
// down to package STANDARD, each followed by the tables that use clauses
// made visible in it; at the library level "work" stands for the current
// library and the context clause's tables come first.
#include <string>

#include "vhdl/Schema_c.h"

// The first symbol visible under the name, imported references followed.
vhdl_symbol* scope_lookup(const char* name);
// The same over the level tables only.
vhdl_symbol* scope_lookup_levels(const char* name);
// Every visible symbol of the kind under the name, in lookup order, each
// once: the first hit of each table and its homographs (type_list, owned).
type_list* scope_lookup_all(const char* name, vhdl_kind kind);
// A symbol's name as written: a homograph's internal "$$<n>$" left out.
std::string plain_symbol_name(const char* name);
// The base type at the root of a type's base chain (a non-type as it is).
vhdl_symbol* type_root(vhdl_symbol* type);
// An imported reference (kind 2096) followed to what it stands for.
vhdl_symbol* symbol_follow_imports(vhdl_symbol* symbol);

// The symbol a node denotes, or nil; prefix_symbol takes the prefix of a
// selected or indexed name.
vhdl_symbol* node_symbol(const syntax_node* node);
vhdl_symbol* prefix_symbol(const syntax_node* node);

// Every symbol of the kind reachable under the name through an imported
// reference of a visible table; nil while a selected name is resolved.
type_list* scope_lookup_imported(const char* name, vhdl_kind kind);
// scope_declare, the redeclaration test, then the kind. A name declared
// already (message 115) gets a symbol of its own under an internal name.
vhdl_symbol* declare_symbol(const char* name, vhdl_kind kind);
// The internal name "$$<n>$<name>" of a homograph or of a declaration made
// apart (n counts for the run).
std::string homograph_name(const char* name);
// Message 115 for a symbol that is not new.
void check_redeclaration(vhdl_symbol* symbol);
vhdl_symbol* type_mark_symbol(const syntax_node* type_mark);
syntax_node* type_range(vhdl_symbol* type);
syntax_node* type_mark_range(const syntax_node* type_mark);
bool is_object_symbol(const vhdl_symbol* symbol);

// Design units: unit_kind is 2087 entity, 2088 architecture, 2091 package
// or 2092 configuration; entity names the entity of an architecture or a
// configuration.
void design_unit_begin(const char* name, vhdl_kind unit_kind, syntax_node* entity);
// Texts are the builder's; the trees go into the unit's symbol.
void design_unit_end(char* unit_name, char* closing_name, syntax_node* unit, int32_t flag, syntax_node* first,
                     syntax_node* second);
void architecture_flag_clear();
void package_body_begin(const char* name);
// Messages 175 and 176 for what a table declares without completing it.
void check_completeness(scope_table* table);
// The list, or the symbols of "all" / "others" as name nodes; nil on a
// mismatch (reported).
syntax_node* check_name_kinds(syntax_node* names, vhdl_kind expected);
syntax_node* selected_name_resolve(syntax_node* selected);

// The mode word of a constant declared without its value.
constexpr int16_t MODE_DEFERRED = 2098;
