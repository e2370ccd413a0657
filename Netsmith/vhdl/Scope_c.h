#pragma once
// Name lookup through the scope stack: the level tables from the innermost
// down to package STANDARD, each followed by the tables that use clauses
// made visible in it; at the library level "work" stands for the current
// library and the context clause's tables come first.
#include "vhdl/Schema_c.h"

// The first symbol visible under the name, imported references followed.
vhdl_symbol* scope_lookup(const char* name);
// The same over the level tables only.
vhdl_symbol* scope_lookup_levels(const char* name);
// Every visible symbol of the kind under the name, in lookup order, each
// once: the first hit of each table and its homographs (type_list, owned).
type_list* scope_lookup_all(const char* name, vhdl_kind kind);
// An imported reference (kind 2096) followed to what it stands for.
vhdl_symbol* symbol_follow_imports(vhdl_symbol* symbol);

// The symbol a node denotes, or nil; prefix_symbol takes the prefix of a
// selected or indexed name.
vhdl_symbol* node_symbol(const syntax_node* node);
vhdl_symbol* prefix_symbol(const syntax_node* node);
