#pragma once
// The per-process chain: the statements of one elaborated process become a
// flat list of single-bit assignments in static single-assignment form
// (every assignment of a bit a new version, every read naming the version
// that reaches it, merge assignments joining the branches of each if), and
// that list becomes the process's BLIF text.
#include <cstdint>
#include <vector>

#include "vhdl/Symtab_c.h"

struct syntax_node;
struct vhdl_symbol;
struct branch_block;
struct version_record;

// Per bit, the version assigned at the top level of the process last
// (pending_entry, with its own list link unused here).
using pending_list = std::vector<pending_entry>;

// The process text for the statements (taken), or nil when the process
// writes no output; *structure gets the inferred-structure text or nil
// (mem_release it). combinational: the sensitivity list is checked.
struct virtual_file_type;
virtual_file_type* process_to_blif(syntax_node* statements, const syntax_node* process, const syntax_node* sensitivity,
                                   bool combinational, char** structure);
// premult, versioning, inference; the new statement list.
syntax_node* resolve_assignments(syntax_node* statements);
// The versioning walk; returns the new list (assignments split into bits).
syntax_node* subst_version(syntax_node* statements, branch_block* block, bool top, pending_list& pending);
// The version that reaches a read of the bit in the block, or nil (the bit
// is then marked as read before any assignment).
version_record* find_reference(vhdl_symbol* object, int32_t bit, branch_block* block);
version_record* new_version(version_record* previous, branch_block* block, syntax_node* statement);
// The version chains and per-bit states of an object go.
void free_bit_lists(vhdl_symbol* object);
// Whether the name is a "$$COND" temporary.
bool is_cond_name(const vhdl_symbol* object);
