#pragma once
// Latch and register mapping for the EDIF back-ends: the rewrites that make
// every register fit the register cells of a vendor library before cell
// binding. Synchronous set and reset are folded into the data logic,
// missing asynchronous controls tied to constants, level latches with
// asynchronous controls emulated by flip-flops or built from gates, clock
// enables expanded or made explicit, and the global set/reset net detached
// from the registers it drives. Also the clock tracing that chooses the
// nets of global clock buffers.
//
// Initial-value codes beyond the BLIF ones: 7 a level latch emulated by a
// RAM cell (its inits and clock enable are the address lines, tied low),
// 8 and 9 reset and set by the global set/reset net.
//
// Within one operation all ties to one value share one constant output (a
// primary output fed by a constant node).
#include <cstdint>
#include <unordered_map>
#include <vector>

struct blif_model;
struct latch_record;
struct network_record;
struct node_record;
class Ph_network_t;
class ewBaseVendor;

enum : int32_t {
  LATCH_INIT_RAM_CELL = 7,
  LATCH_INIT_GLOBAL_RESET = 8,
  LATCH_INIT_GLOBAL_SET = 9,
};

// The given node when not nil; else the first internal node without fanins
// whose function is the constant value, or a new one added to the network.
// With as_output, a new unnamed primary output fed by that node.
node_record* edif_get_constant_node(network_record* network, node_record* node, int value, bool as_output);

// True when a latch other than this one uses the node in any role.
bool edif_node_used_by_other_latch(network_record* network, const latch_record* latch, const node_record* node);

// Codes 0 and 1 of latches with an init terminal (level latches only, or
// flip-flops too) go into the data: D AND NOT S, or D OR S; the code
// becomes 2. Sweeps when anything changed.
void edif_fold_latch_inits(network_record* network, int level_only);
// Explicit preset and clear (code 6), missing sides tied to 1: codes 2, 3
// of rising-edge flip-flops and codes 4, 5 of any latch.
void edif_tie_ff_inits_high(network_record* network);
// Explicit preset and clear, missing sides tied to 0, for level latches
// active high and rising-edge flip-flops: codes 2 to 5, with the flag also
// 0 and 1 (whose synchronous init is folded into the data first).
void edif_tie_latch_inits_low(network_record* network, int flag);
// Codes 4, 5 with a clock enable: explicit preset and clear, the missing
// side tied to 0; code 6 without a clock enable gets a constant-1 enable.
void edif_tie_async_latches(network_record* network);
// Level latches with asynchronous controls become flip-flops that never
// clock, whose preset and clear (active low, as the latch's own) are
// computed from data, gate and the former preset and clear.
void edif_convert_async_latches(network_record* network);
// The same for active-high level latches with preset and clear, in the
// active-high form.
void edif_convert_init_latches(network_record* network);
// Falling-edge flip-flops with preset and clear: the preset is inverted
// (on a terminal of their own when it is shared).
void edif_invert_falling_inits(network_record* network);
// Per latch of the model's network, in order: with expand, level latches'
// clock enables are expanded and latches without initial value become RAM
// cells (code 7); single-input latches may be kept or turned into
// active-low latches; flip-flops and other level latches without initial
// value get an asynchronous reset tied to init_value.
void edif_normalise_latches(blif_model* model, int init_value, int expand, int input_latch, int keep_input_latch);

// Sets the node's fanins and cover: pattern holds count characters per cube
// ('0' complemented, '1' positive, '-' or '2' absent).
void edif_set_cover(node_record* node, node_record* const* fanins, const char* pattern, int count);
// A new internal node of the network with the pattern's cover over the fanins.
node_record* edif_add_gate(network_record* network, const std::vector<node_record*>& fanins, const char* pattern);
// Replaces the level latches the back-end selects by gates; note 704 for
// each unless family is 290 or 400.
void Edif_Latch_To_Gates(network_record* network, ewBaseVendor* vendor, int32_t family);

// Detaches the global set/reset net from every flip-flop whose
// asynchronous reset or preset it drives, through the hierarchy of pack
// (may be nil): mode 0 drops the control, mode 1 leaves an INIT property
// ("R" or "S"), mode 2 gives code 8 or 9. Nil net: nothing.
void edif_detach_gsr(network_record* network, Ph_network_t* pack, node_record* net, int32_t mode);
// One step of it for one init terminal; the terminal when no latch uses it
// any more (for the caller to delete), else nil.
node_record* edif_detach_latch_init(network_record* network, node_record* terminal, int32_t mode);

// ---- Clock tracing ----

// Uses of true inputs as clocks (or inits), by node.
using clock_use_counts = std::unordered_map<const node_record*, int32_t>;
// Counts one use of the signal at a latch terminal of the model with the
// weight, at the true input it comes from (in clock mode through at most
// one inverter); nothing when it comes from anywhere else.
void edif_count_clock_use(blif_model* model, node_record* terminal, int32_t weight, bool clock_mode,
                          clock_use_counts& counts);
// The uses of a true input of the model through the hierarchy; -1 when it
// cannot take a global buffer.
int32_t edif_clock_fanout_count(Ph_network_t* pack, blif_model* model, node_record* input, bool clock_mode,
                                bool through_inverter, const clock_use_counts& counts);
// The net and every internal node it feeds, in the model and inside the
// models it reaches, are clock-buffered: fanout buffering leaves them alone.
void edif_mark_clock_nets(Ph_network_t* pack, blif_model* model, node_record* node);
bool edif_is_clock_buffered(const node_record* node);

// Starts a run with none of the tables above.
void edif_lib_reset_globals();
