#pragma once
// The EDIF 2 0 0 netlist writer: Write_Edif runs the back-end's preparation
// of the design, then writes the header, the library of used primitive,
// black-box and pad cells, one cell per model (each after every model it
// instantiates, the top last) and the design.
//
// Also the writer's state of one run: the tables the network preparation
// fills and the cell binding and the writer read, and the modes a back-end
// publishes for the run. wr_edif_reset_globals starts every run clean.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct DesignAttribute;
struct blif_instance;
struct blif_model;
struct dyn_array;
struct hash_table;
struct latch_record;
struct network_record;
struct node_record;
class Ph_network_t;
class ewBaseVendor;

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
  int32_t indent = 1;              // blanks the writer puts after each line feed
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

// ---- Text primitives: every piece goes through the wrapped text layer ----

// A line feed, then as many blanks as the indent level.
void edif_newline(std::FILE* file);
// "(" and one level deeper.
void edif_open(std::FILE* file);
// One level back and ")".
void edif_close(std::FILE* file);
void edif_newline_open(std::FILE* file);
// A new line with "(text)"; the level stays.
void edif_line(std::FILE* file, const char* text);
// "INPUT", "OUTPUT", "INOUT" for the pin directions 6, 8, 10; nil else.
const char* edif_direction_word(int32_t kind);
// The text as the contents of an EDIF string: '%' and '"' as their
// escapes %37% and %34%.
std::string edif_string(const char* text);
// True for an optional sign and one or more decimal digits.
bool edif_is_integer(const char* text);
// The property list (blif_attribute*), last entry first, each on a line of
// its own in the back-end's form for its kind.
void edif_write_properties(ewBaseVendor* vendor, dyn_array* attributes);

// The writer of the netlist text; it reaches the text file and the working
// library through its back-end.
class ewWriter {
 public:
  explicit ewWriter(ewBaseVendor* owner) : vendor(owner) {}
  ewWriter(const ewWriter&) = delete;
  ewWriter& operator=(const ewWriter&) = delete;
  virtual ~ewWriter() = default;

  virtual void BeginNet(node_record* net);                                          // 0
  virtual void WriteHeader();                                                       // 1
  virtual void WriteLibraries();                                                    // 2
  virtual void WriteCellHeader(const char* name);                                   // 3
  virtual void WritePortLine(const char* name, int32_t kind);                       // 4
  virtual void WriteInterface(blif_model* model);                                   // 5
  virtual void WriteRenamedPort(const char* name, const char* source, int32_t kind);  // 6
  virtual void WritePort(const char* name, int32_t kind);                           // 7
  virtual void WritePortProperties(blif_model* model, node_record* port);           // 8
  virtual void WritePortSeparator();                                                // 9
  virtual void WriteContents(blif_model* model);                                    // 10
  virtual void WritePortRef(const char* pin, const char* instance);                 // 11
  virtual void WriteDesign();                                                       // 12
  virtual void Close();                                                             // 13
  virtual void WriteModel(blif_model* model);                                       // 14

  ewBaseVendor* vendor;
};

// Empty and free the back-end's used-cell and black-box-cell tables (the
// tables own their name keys).
void edif_free_used_cells(ewBaseVendor* vendor);
void edif_free_black_box_cells(ewBaseVendor* vendor);
// Every internal gate with loads must have a cell: one numbered error per
// gate without one, and the run ends.
void edif_check_bindings(ewBaseVendor* vendor);

// The back-end's models, each after every model it instantiates, the top
// last; then the design and the end of the file.
void edif_write_models(ewBaseVendor* vendor);

// The EDIF netlist of the design. The mapper's order of arguments is
// (vendor, output, design, attributes, io_buffers, output_name,
// clock_buffer_limit, select_level); select_level is the optimisation goal
// (0 none, 1 balance, 2 speed, 3 area, 4 off) and io_buffers the pad flag.
// The design attribute list is handed over: the writer frees it. Failures
// are reported through the message layer and end the run.
void Write_Edif(ewBaseVendor* vendor, std::FILE* output, Ph_network_t* design, DesignAttribute* attributes,
                int32_t io_buffers, const char* output_name, int32_t clock_buffer_limit, int32_t select_level);
