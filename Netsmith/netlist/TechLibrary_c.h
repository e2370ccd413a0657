#pragma once
// The technology libraries of the EDIF output: one constant record per
// vendor with its logic cells, its registers and, for some, its pad cells;
// and the cell binding that gives every node and latch of a prepared model
// the row that fits it.
//
// A back-end works on its own copy of its vendor's record (the working
// library); the bindings point into that copy and live until the netlist is
// written.
#include <cstdint>
#include <span>

struct blif_model;
struct latch_record;
struct network_record;
struct node_record;
class ewBaseVendor;

// Variants of a cell row.
enum : int32_t {
  CELL_VARIANT_NONE = 0,
  CELL_VARIANT_XOR = 11,
  CELL_VARIANT_XNOR = 13,
  CELL_VARIANT_MUX = 15,           // 2-to-1 multiplexer, pins data 0, data 1, select
  CELL_VARIANT_CLOCK_BUFFER = 16,  // input buffer of a global clock
};

// Pad styles.
enum : int32_t {
  PAD_STYLE_NONE = 0,
  PAD_STYLE_BUFFERS = 432,  // I/O buffer cells; inout ports through bidirectional tristate cells
  PAD_STYLE_PADS = 433,     // I/O buffer cells plus separate pad cells
};

// Classes of a register row.
enum : int32_t {
  REGISTER_CLASS_ORDINARY = 1,
  REGISTER_CLASS_BIDIR_PAD = 2,   // a bidirectional pad cell driving an inout port
  REGISTER_CLASS_INTERNAL_TRI = 3, // a tristate cell inside the device
};

// Pin directions (the EDIF direction words).
enum : int32_t { PIN_INPUT = 6, PIN_OUTPUT = 8, PIN_INOUT = 10 };

struct LibraryCell {
  int32_t function;        // node_function code; 9 ends a table
  int32_t variant;         // CELL_VARIANT_*
  int32_t input_count;
  int32_t inverted_count;  // inputs that the cell inverts itself
  const char* const* input_pins;  // input_count names
  const char* output_pin;
  int32_t spare;           // always 0
  const char* name;
};

struct LibraryRegister {
  int32_t kind;            // latch kind; 6 ends a table
  int32_t register_class;  // REGISTER_CLASS_*
  int32_t init_code;       // initial-value code it implements
  const char* d_pin;
  const char* clock_pin;   // the enable pin of a tristate
  const char* enable_pin;  // clock enable, nil when none
  const char* preset_pin;
  const char* clear_pin;
  const char* q_pin;
  const char* second_output;
  const char* name;
  int32_t q_direction;     // PIN_OUTPUT or PIN_INOUT
};

struct LibraryPad {
  const char* name;  // nil ends a table
  const char* pin;
  int32_t direction;
};

struct VendorLibrary {
  const char* name;
  int32_t and_fanin;
  int32_t or_fanin;
  int32_t pad_style;
  // 0: no gate inverts its inputs; else gates with more inputs than this
  // lose their input inversions to inverter cells.
  int32_t inverted_input_limit;
  // 0: inverted inputs take a gate's first pins; 1: its last.
  int32_t inverted_inputs_last;
  int32_t fanout_limit;     // 0: none
  const char* vcc_name;     // nil, or the name that constant-1 nodes take (they get no cell)
  const char* gnd_name;
  const LibraryCell* cells;
  const LibraryRegister* registers;
  const char* comment;      // nil in every library
  const LibraryPad* pads;   // nil when the vendor has none
};

extern const VendorLibrary lib_Lattice;
extern const VendorLibrary lib_Actel;
extern const VendorLibrary lib_Altera_altsyn;
extern const VendorLibrary lib_Xilinx;
extern const VendorLibrary lib_Vantis;
extern const VendorLibrary lib_Lucent_Orca1_Orca2;
extern const VendorLibrary lib_Lucent_Orca3;
extern const VendorLibrary lib_Motorola;
extern const VendorLibrary lib_Quicklogic;
extern const VendorLibrary lib_Atmel;
extern const VendorLibrary lib_AtmelPLD;
extern const VendorLibrary lib_Philips;
// The register table of the Virtex-style Xilinx families.
extern const LibraryRegister virtex_registers[];

// The twelve records in the order above.
std::span<const VendorLibrary* const> vendor_libraries();

// Rows of a table before its end row.
int32_t library_cell_count(const LibraryCell* cells);
int32_t library_register_count(const LibraryRegister* registers);

// ---- Bindings ----

const LibraryCell* node_cell(const node_record* node);
void node_put_cell(node_record* node, const LibraryCell* cell);
const LibraryRegister* latch_register(const latch_record* latch);
void latch_put_register(latch_record* latch, const LibraryRegister* row);

// The bound row's cell name, "???" without a binding.
const char* edif_node_cell_name(const node_record* node);
const char* edif_latch_cell_name(const latch_record* latch);

// Counts the complemented literals of the cover and moves the complemented
// fanins to the front, in the order met (cubes last to first); with last
// set the whole fanin order is reversed. The function stays the same.
int32_t edif_order_inverted_inputs(node_record* node, int last);
// Orders the fanins of a two-cube multiplexer node as data 0, data 1,
// select. A node that is no multiplexer is left alone.
void edif_order_mux_inputs(node_record* node);

// Binds the nodes and latches of one prepared model to rows of the
// back-end's working library. A latch no row fits ends the run (message
// 480).
void add_lib_info(ewBaseVendor* vendor, blif_model* model);

// The "$inhibit_buf" check of one port under the name given (nil: its own).
// A port so listed loses its cell and its I/O buffer, as does its inout
// partner, unless the back-end keeps inhibited pads. True when the port is
// listed.
bool edif_inhibit_buf_check(ewBaseVendor* vendor, network_record* network, node_record* port, const char* name);
