#pragma once
// Register rewrites that bring latches into a form the target supports:
// asynchronous elements dissolved, set-type registers turned into reset-type
// ones with inverters around them, initialisation inputs folded into the
// data logic, clock enables replaced by a multiplexer in front of the data,
// and black-box instances whose outputs nothing reads dropped. Each keeps
// the function of the network at its outputs.
#include <cstdint>
#include <string>

struct latch_record;
struct network_record;
struct node_record;
class Ph_network_t;

// The kind of a latch (its low 7 bits) by class: level latches (ah, al),
// flip-flops (re, fe), and registers (either).
bool latch_is_level(const latch_record* latch);
bool latch_is_flip_flop(const latch_record* latch);
bool latch_is_register(const latch_record* latch);

// Every latch of kind as goes; its input is joined to its output. A latch
// whose joining would close a combinational cycle stays.
void remove_as_latches(network_record* network);

// Set-type registers become reset-type registers holding the complement
// (see invert_register); each sweeps the network when a register changed.
// Level latches (ah, al) with asynchronous preset: code 5 -> 4.
void invert_async_set_latches(network_record* network);
// Flip-flops (re, fe) with asynchronous preset: code 5 -> 4.
void invert_async_set_flipflops(network_record* network);
// Flip-flops with synchronous reset: code 0 -> 1.
void invert_reset_flipflops(network_record* network);

// Registers (ah, al, re, fe) with an init terminal and code 0 or 1: the data
// becomes d AND NOT i (code 0) or d OR i (code 1) and the code 2; the init
// terminal goes. The network is swept when a latch changed.
void fold_register_inits(network_record* network);
// The same for one latch, without the sweep; false when it has nothing to fold.
bool fold_register_init(network_record* network, latch_record* latch);

// The data becomes (d AND e) OR (q AND NOT e) and the clock enable goes;
// its terminal is deleted when no latch uses it any more. A synchronous set
// or reset (codes 0, 1) is folded into d first, since it acts only while
// the register is enabled. False when the latch has no clock enable.
bool expand_clock_enable(network_record* network, latch_record* latch);
// expand_clock_enable for every latch of kinds ah, al, re, fe (with the
// flag only ah); sweeps when anything changed.
void expand_clock_enables(network_record* network, int level_high_only);

// Black-box instances (of models without network, in pmacro form or of a
// model whose name begins with '_') none of whose outputs is read, by logic
// or by another instance connected to it, are marked removed and their
// connection nodes deleted, but for nodes that other logic or another
// instance still reads. Nil does nothing.
void remove_unused_macro_instances(Ph_network_t* design);

// ---- Shared with the PLD preparation ----

// From now on the register holds the complement of what it held: it takes
// the code, an inverter goes in front of its data and every reader of its
// output reads an inverter of it instead. No sweep, no rename.
void invert_register(network_record* network, latch_record* latch, int32_t code);
// The signal name of an inverted register: "cnt<2>" -> "cnt_not<2>"; while
// a node holds the candidate, "cnt_<2>", "cnt__<2>", ...
std::string inverted_signal_name(network_record* network, const char* name);
// Deletes a latch terminal that no latch uses in any role (nil: nothing).
void release_latch_terminal(network_record* network, node_record* terminal);
// The same for each terminal of a latch taken out of the network, once each.
void release_latch_terminals(network_record* network, const latch_record* latch);
