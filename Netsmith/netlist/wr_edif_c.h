#pragma once
// The EDIF writer's state of one run: the tables the network preparation
// fills and the cell binding and the writer read, and the modes a back-end
// publishes for the run. wr_edif_reset_globals starts every run clean.
#include <cstdint>

struct hash_table;
struct latch_record;
struct network_record;
struct node_record;

struct edif_writer_state {
  network_record* top = nullptr;  // the design's top network
  // PI "*x" <-> PO "x" of one inout port, both ways (node -> node).
  hash_table* pairs = nullptr;
  // Latch -> its printable source signal name (owned copy).
  hash_table* latch_names = nullptr;
  // Tristate latches that drive a pad through the hierarchy (latch set).
  hash_table* tristate_pad_latches = nullptr;
  // Ports whose pad a "$inhibit_buf" attribute dropped (node set).
  hash_table* inhibited_pads = nullptr;
  bool no_rename = false;          // Xilinx 6k: no rename constructs
  bool lucent_macro_mode = false;  // macro cell names carry the LPM hint
  int32_t optimize_goal = 0;       // published goal of the "optimize" property, 0 none
};

edif_writer_state& edif_state();
// Frees the tables of the last run (with the names they own) and clears
// every mode.
void wr_edif_reset_globals();

// The inout partner of a port, nil when it has none.
node_record* edif_pair_partner(const node_record* port);
bool edif_is_tristate_pad_latch(const latch_record* latch);
bool edif_is_inhibited_pad(const node_record* port);
// The latch's entry of the latch-name table, nil when it has none.
const char* edif_latch_table_name(const latch_record* latch);
// Replaces (or adds) the latch's entry; the table owns the copy.
void edif_set_latch_table_name(latch_record* latch, const char* name);
