#pragma once
// Register, latch and tristate inference over the versioned statements of
// one process: assignments whose value selects between a new value and the
// bit's own old value under a clock edge or a level become flip-flops or
// latches (with their asynchronous and synchronous set and reset and their
// enables), selections with a 'Z' side become tristate buffers, and values
// of critical objects are kept. Each such assignment turns into a register
// statement (kind 1074: target, D, inferred register).
#include <cstdint>
#include <string>

#include "vhdl/Schema_c.h"

struct pending_entry;
struct version_record;

// Register kinds (the word the BLIF line carries).
constexpr int32_t REG_RISING = 1100;         // " re "
constexpr int32_t REG_FALLING = 1101;        // " fe "
constexpr int32_t REG_LATCH_HIGH = 1102;     // " ah "
constexpr int32_t REG_LATCH_LOW = 1103;      // " al "
constexpr int32_t REG_TRISTATE_HIGH = 1104;  // " th ": high impedance while the control is 1
constexpr int32_t REG_TRISTATE_LOW = 1105;   // " tl ": high impedance while the control is 0
constexpr int32_t REG_AS = 1115;             // " as "
constexpr int32_t REG_CO = 1116;             // " co "
constexpr int32_t REG_KEEP = 1117;           // " ke ": the kept value of a critical object

// Asynchronous styles (the initial-value code of the line).
constexpr int32_t ASYNC_SYNC_CLEAR = 1106;   // " 0 "
constexpr int32_t ASYNC_SYNC_PRESET = 1107;  // " 1 "
constexpr int32_t ASYNC_CLEAR = 1108;        // " 4 "
constexpr int32_t ASYNC_PRESET = 1109;       // " 5 "
constexpr int32_t ASYNC_NONE = 1110;         // " 2 "
constexpr int32_t ASYNC_NONE_TOO = 1111;     // " 2 "
constexpr int32_t ASYNC_BOTH = 1118;         // " 6 "

// Event answers of find_event: the markers of folded 'stable and 'event,
// and none.
constexpr int32_t EVENT_STABLE = 1112;
constexpr int32_t EVENT_EVENT = 1113;
constexpr int32_t EVENT_NONE = 1114;

void regs_set_options(int32_t ff_enable, int32_t latch_enable, int32_t look_through, int32_t latch_low,
                      int32_t tristate_high, int32_t tristate_low);

// The whole inference over a process's flat statement list; returns it.
syntax_node* infer_registers(syntax_node* statements);
// Reads of variables that have no version: registers' outputs where a
// register holds the bit at the end of the process, else the bit of the
// initial value.
void regs_feedback(syntax_node* statements, pending_entry* pending);
// A tristate register statement for the entry's bit, driven 'Z' while the
// control holds.
syntax_node* new_tristate_statement(syntax_node* value, syntax_node* control, const pending_entry* entry);
syntax_node* new_inferred_register(const syntax_node* position);

int32_t find_event(const syntax_node* expression);
// 1 when the expression names a level signal beside its event.
int32_t find_event_state(const syntax_node* expression);
void purge_event(syntax_node* expression);

// (vA AND cA) OR (vB AND cB) of a merge assignment.
struct selection {
  syntax_node *value_a, *condition_a, *value_b, *condition_b;
  version_record *version_a, *version_b;
};
bool match_selection(const syntax_node* statement, selection* out);
// The value of the statement, followed through names whose version an
// assignment defines.
syntax_node* definition_value(syntax_node* statement);
// OR(expression, list), or the expression alone for an empty list.
syntax_node* or_into(syntax_node* list, syntax_node* expression);
syntax_node* new_binary_node(syntax_node* left, vhdl_kind kind, syntax_node* right);

// The writers' polarity of the asynchronous controls: with reset_low the
// clear conditions, with preset_low the preset conditions of a flip-flop
// or latch statement are negated.
void regs_invert_async_polarity(syntax_node* statement, bool reset_low, bool preset_low);
// The BLIF lines of one register statement into node_lif's current file:
// its ".loc" line, the target's ".attrib" lines (unless a port) and the
// ".latch" (".clatch" for a critical object that is not a port) line with
// D, output, type word, control and the initial-value part. output is the
// name of the register's output net, register_output the name the ".loc"
// line gives it.
void lif_register_lines(const syntax_node* statement, const char* output, const char* register_output);
// The name the ".loc" line of a register statement gives its output: for a
// tristate "<name>___tri__<process><<bit>>" (the process counter), else the
// net of the target's bit.
std::string lif_register_output(const syntax_node* statement, int32_t process_counter);
