#pragma once
// What the parser's reductions call for statements: loops and their labels,
// exits and returns, waits, assignments, blocks, generate statements,
// processes (also those that stand for concurrent assignments), component
// and entity instances with their generic and port maps normalised, and
// configuration specifications. The checks of each construct report here.
// This build accepts structural VHDL only: if and case statements,
// if-generate statements, selected signal assignments and conditional
// signal assignments with conditions end the run with message 199.
//
// A builder that refuses its input frees the subtrees it was given and
// returns nil. Texts are the caller's unless a builder says otherwise.
//
// Labels: a loop's or generate statement's label is declared with
// build_label before its scope opens (build_loop_parameter or
// open_label_scope); process_set_label, block_begin, build_instance and
// wrap_concurrent declare the label text they are given themselves.
#include <cstdint>

#include "vhdl/Schema_c.h"

// ---- Statements --------------------------------------------------------------

// Refused (199 at the condition); also the if-generate statement.
syntax_node* build_if(syntax_node* condition, syntax_node* then_statements, syntax_node* elsif_part,
                      syntax_node* else_statements);
// Refused (199 at the expression).
syntax_node* build_case(syntax_node* expression, syntax_node* alternatives, int32_t flag);
syntax_node* build_when(syntax_node* choices, syntax_node* statements);
// Without a list, the signals the condition names form it.
syntax_node* build_wait(syntax_node* sensitivity, syntax_node* condition);

// A Label node (2086) of a new label symbol under the text ("_%d" for nil)
// with the statement kind; the symbol becomes the current label.
syntax_node* build_label(const char* text, syntax_node* value, int32_t statement_kind);
// Opens the current label's scope and declares "_label_pointer" in it.
void open_label_scope();
// Opens the label scope and declares the loop (loop_flag set) or generate
// parameter; an association of its name and the range.
syntax_node* build_loop_parameter(const char* name, int32_t loop_flag, syntax_node* range);
// scheme: nil (plain loop), a parameter association (for loop) or a
// condition (while loop). With labelled set the loop's label scope closes
// and the loop comes wrapped in its Label node.
syntax_node* build_loop(syntax_node* scheme, syntax_node* body, int32_t labelled, const char* end_label);
// label: nil or what the label's name reduced to.
syntax_node* build_exit(syntax_node* label, syntax_node* condition, int32_t flag);
syntax_node* build_next(syntax_node* label, syntax_node* condition);
syntax_node* build_return(syntax_node* value);
// Both texts are the builder's (either may be nil).
void check_end_name(char* name, char* end_name, vhdl_kind construct);

// ---- Blocks, generate statements, processes -------------------------------------

void block_begin(const char* label, syntax_node* guard);
// The header's generic and port lists each with their map aspect (any nil);
// the lists go into the Block Map.
syntax_node* build_block(const char* label, const char* end_label, syntax_node* generic_list,
                         syntax_node* generic_map, syntax_node* port_list, syntax_node* port_map,
                         syntax_node* statements, syntax_node* declarations, syntax_node* guard);
syntax_node* end_generate(syntax_node* generate, syntax_node* declarations, syntax_node* statements,
                          const char* end_label, const char* label);
// postponed: 0, 1 for POSTPONED, 2 for a concurrent statement made a process.
syntax_node* build_process(syntax_node* sensitivity, syntax_node* declarations, syntax_node* statements,
                           const char* end_label, int32_t postponed);
// 139 for a process of an entity's statement part that assigns a signal;
// the statement, or nil when refused.
syntax_node* check_passive_process(syntax_node* statement);
void process_begin();
void process_set_label(const char* text);
syntax_node* process_end_label(syntax_node* node, const char* text);
syntax_node* wrap_concurrent(const char* label, syntax_node* statement);

// ---- Associations and instances -------------------------------------------------

// Positional actuals become named associations (273) after the formals'
// declarations; nil when the list is dropped (216 with collect 1, 223).
syntax_node* assoc_to_named(int32_t collect, syntax_node* actuals, syntax_node* formals);
// The same producing Map entries (1015).
syntax_node* assoc_to_map(int32_t collect, syntax_node* actuals, syntax_node* formals);
// The actual associated with the formal of that name, or the declared object
// of that name in a declaration list; nil when absent.
syntax_node* assoc_lookup(syntax_node* list, const char* formal);
// Copies of the associations whose formal is rooted at that name; the
// originals are marked used.
syntax_node* assoc_for_formal(syntax_node* list, const char* formal);
// 102 (or 203) at the position; true when the modes agree.
bool check_port_mode(const syntax_node* actual, const vhdl_symbol* formal, const source_position* position);
// Rebinds the formal's root name to the interface declaration of that
// name; false (197) when there is none.
bool bind_formal(syntax_node* formal_name, const syntax_node* interfaces);
// flag set: every unconnected port gets a Map entry to OPEN (1069).
syntax_node* build_port_map(syntax_node* ports, syntax_node* actuals, const source_position* position, int32_t flag);
syntax_node* build_generic_map(syntax_node* generics, syntax_node* actuals, int32_t flag);
syntax_node* build_instance(const char* label, syntax_node* unit, syntax_node* generic_map, syntax_node* port_map);
// expected: SK_ENTITY or SK_CONFIGURATION. An Entity Aspect (1039): entity,
// architecture, then words 7 and 8 for the generic and port map actuals of
// a binding and word 9 a configuration's tree.
syntax_node* build_entity_aspect(syntax_node* name, const char* architecture, vhdl_kind expected);
// instances nil: a block configuration, whose unit's scope enter_label_scope
// opened; otherwise a component specification, whose component's scope
// push_component_scope opened. Either scope is closed here.
syntax_node* build_specification(syntax_node* instances, syntax_node* unit, syntax_node* binding,
                                 syntax_node* items);
// Opens a scope only for a component; the name stays the caller's.
void push_component_scope(const syntax_node* name);
syntax_node* build_procedure_call(syntax_node* name);

// ---- Concurrent signal assignments ----------------------------------------------

// guarded: KW_GUARDED or 0. conditional_waveforms: the "waveform WHEN
// condition ELSE" parts; else_waveform: the last waveform; final_waveform:
// the condition of a trailing WHEN. Conditions of either kind are refused
// (199 at the target); an unconditional assignment becomes a process.
syntax_node* build_conditional_assignment(syntax_node* target, int32_t guarded, syntax_node* conditional_waveforms,
                                          syntax_node* else_waveform, syntax_node* final_waveform);
// Refused (199 at the selector's position, the first argument).
syntax_node* build_selected_assignment(syntax_node* selector, syntax_node* target, int32_t guarded,
                                       syntax_node* selected_waveforms);

// Object class of variables declared in a process.
constexpr int16_t FLAVOUR_PROCESS_VARIABLE = 2099;

// ---- Trees the grammar's actions build: waveforms, blocks, processes ----------

// The first element's value; the others are dropped (their warning is the
// action's).
syntax_node* first_waveform_element(syntax_node* elements);

// The statements of an entity: a process there may not assign a signal.
syntax_node* passive_statements(syntax_node* statements);
// A procedure call in an entity's statement part: a component named there
// is not a procedure (146).
syntax_node* entity_procedure_call(syntax_node* name);

// Re-enters the scope of the architecture, block or generate statement a
// block configuration names; nil (reported) when the name opens none.
syntax_node* label_scope_of(const syntax_node* name);

// A block configuration whose name opened no scope was reported there.
syntax_node* block_specification(syntax_node* unit, syntax_node* items);

// An entity aspect with its binding's generic and port map actuals (words 7
// and 8); with any other aspect the maps are freed.
syntax_node* binding_maps(syntax_node* aspect, syntax_node* generic_map, syntax_node* port_map);

// Subprograms and deferred constants of the process scope are checked
// before it closes.
syntax_node* process_end(syntax_node* sensitivity, syntax_node* declarations, syntax_node* statements,
                         const char* end_label, int32_t postponed);

// A block's generic (generics set) or port clause with its map aspect, held
// in a Block Map until block_end takes it.
syntax_node* block_header(bool generics, syntax_node* list, syntax_node* map);

// The block statement; the two header nodes are freed.
syntax_node* block_end(const char* label, const char* end_label, syntax_node* generics, syntax_node* ports,
                       syntax_node* statements, syntax_node* declarations, syntax_node* guard);

// A type mark as a loop range or an array index stands for the type's
// range (an index written "T range <>" stays a type mark).
syntax_node* loop_range(syntax_node* range);

// A concurrent signal assignment: conditional waveforms (a When list) or one
// waveform.
syntax_node* conditional_assignment(syntax_node* target, int32_t guarded, syntax_node* waveforms);
