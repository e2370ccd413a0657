#pragma once
// Network sweep: constants, buffers and inverters pushed into their fanouts,
// registers that are not needed removed (each removal noted in the sweep
// report), equivalent registers merged, and logic that drives nothing
// deleted.
#include <cstdint>
#include <vector>

#include "network/Network_util_c.h"

struct latch_record;

// 1 when registers were merged, something was cleaned up or the external
// don't-care network was dropped; the node-level changes do not count.
int network_sweep(network_record* network);
// 1 when the node changed.
int network_sweep_node(node_record* node);
// One pass over every register; 1 when a register was removed or one of its
// set/reset pairs reduced.
int network_sweep_latches(network_record* network);
// The checks of one register; a removed register leaves its slot of the
// array nil. Nodes used by other registers are judged by the array alone.
int sweep_latch(latch_record* latch, std::vector<latch_record*>& registers, std::size_t index);
// Gives every other inverter of the same signal's fanouts to this inverter.
void share_inverters(network_record* network, node_record* inverter);
// Deletes internal nodes without fanouts and registers whose outputs drive
// nothing, until none is left; 1 when anything went.
int network_cleanup(network_record* network);

// Roles of the nodes a register uses.
enum : int {
  LATCH_ROLE_CONTROL = 0,
  LATCH_ROLE_INIT = 1,
  LATCH_ROLE_INIT2 = 2,
  LATCH_ROLE_CLOCK_ENABLE = 3,
  LATCH_ROLE_INPUT = 4,
  LATCH_ROLE_OUTPUT = 5,
  LATCH_ROLE_NONE = -1,  // every role counts
};
// Whether the latch uses the node in any role but the given one.
bool latch_uses_node_except(const latch_record* latch, const node_record* node, int role);

// The sweep report: the notes of removed registers, collected between start
// and take; outside that window appends are dropped.
char* sweep_report_start();
// The text so far (mem_release it; nil when no report was started); the
// report stops.
char* sweep_report_take();
void sweep_report_append(const char* text);
