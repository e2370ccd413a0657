#pragma once
// The EDIF writer's state of one run: the tables the network preparation
// fills and the cell binding and the writer read, and the modes a back-end
// publishes for the run. wr_edif_reset_globals starts every run clean.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct blif_instance;
struct dyn_array;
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
  // Node -> its EDIF net name; made by the preparation run.
  std::unordered_map<const node_record*, std::string> net_names;
  bool net_names_made = false;
  // Node -> copy of the property list of a keep latch it took over (owned).
  std::unordered_map<const node_record*, dyn_array*> net_properties;
  // Node -> the instances that all connect to it (tristate-driven, or met
  // by a second instance).
  std::unordered_map<const node_record*, std::vector<blif_instance*>> shared_tristates;
  // Outputs driven through tristate pads, and the nodes driving those pads
  // (value: the node itself when a tristate latch drives it, else nil).
  std::unordered_set<const node_record*> tristate_pad_outputs;
  std::unordered_map<const node_record*, node_record*> tristate_drivers;
  // Black-box instance -> its formal names as the source gave them.
  std::unordered_map<const blif_instance*, std::vector<std::string>> alien_port_names;
  const char* library_comment = nullptr;  // the working library's comment line
  bool no_rename = false;          // Xilinx 6k: no rename constructs
  bool lucent_macro_mode = false;  // macro cell names carry the LPM hint
  int32_t optimize_goal = 0;       // published goal of the "optimize" property, 0 none
};

edif_writer_state& edif_state();
// Frees the tables of the last run (with the names they own) and clears
// every mode.
void wr_edif_reset_globals();

// The node's EDIF net name: its net-name entry, else its name without a
// leading '*'.
std::string edif_net_name(const node_record* node);
// The same while a net-name table exists, else an empty text.
std::string edif_node_net_name(const node_record* node);
void edif_set_net_name(const node_record* node, const std::string& name);
// The net properties a node took over from a keep latch, nil when none.
dyn_array* edif_net_properties(const node_record* node);
bool edif_is_tristate_pad_output(const node_record* node);
// True when the node is in the tristate-driver set; *value (may be nil)
// gets its node value.
bool edif_is_tristate_driver(const node_record* node, node_record** value);
// The source formal names of a black-box instance, nil when none were saved.
const std::vector<std::string>* edif_alien_port_names(const blif_instance* instance);

// The inout partner of a port, nil when it has none.
node_record* edif_pair_partner(const node_record* port);
bool edif_is_tristate_pad_latch(const latch_record* latch);
bool edif_is_inhibited_pad(const node_record* port);
// The latch's entry of the latch-name table, nil when it has none.
const char* edif_latch_table_name(const latch_record* latch);
// Replaces (or adds) the latch's entry; the table owns the copy.
void edif_set_latch_table_name(latch_record* latch, const char* name);
