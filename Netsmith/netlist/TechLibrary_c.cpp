/*
 * Matches the nodes and latches of a network against static tables of vendor cells and stores the
 * chosen row on the node or latch, where the name lookups read it back. add_lib_info drives the
 * work: nodes are classified and bound first, then constants may be renamed, then latches are
 * bound, and in a top network with pads some port cells are taken away again. A VendorLibrary ties
 * a cell table and a register table to the flags that steer the matching. Binding also changes the
 * network: fanins are moved into pin order and tristate latches that share an output get new
 * names.
 */
#include "netlist/TechLibrary_c.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"

// ---- The libraries ----
//
// Gate rows come per input count, each with its inverted-input variants; a
// gate of n inputs uses the first n pins of its array. Register rows that
// differ only in the initial-value code are separate rows, in table order:
// where several rows fit a latch the last one wins.

namespace {

// Typed null for a pin the cell lacks. In the enable column it takes part in the choice, because
// register_row tests enable_pin against null.
constexpr const char* none = nullptr;

// Row for a cell whose inputs carry no inversion count, so inverted_count is fixed at 0. The
// variant tells apart rows with the same function, such as a clock input buffer and a plain one.
#define CELL(function, variant, inputs, pins, out, name) {function, variant, inputs, 0, pins, out, 0, name}
// Row for an AND or OR gate. The inverted argument must equal the number of complemented inputs
// exactly; a gate with two inverted inputs does not fall back to a row with one.
#define GATE(function, inputs, inverted, pins, out, name) {function, CELL_VARIANT_NONE, inputs, inverted, pins, out, 0, name}
// Marker row that library_cell_count stops at. A cell table without it would be read past its end.
#define END_CELLS {NODE_FUNC_UNDEFINED, 0, 0, 0, nullptr, nullptr, 0, nullptr}
// The arguments are not in field order: the cell name comes fourth here so that rows read well,
// but it is stored after all the pins. The first three values and the presence of an enable pin
// form the key register_row searches by; the remaining pins are not compared.
#define REG(kind, cls, code, name, d, clock, enable, preset, clear, q, q2) \
  {kind, cls, code, d, clock, enable, preset, clear, q, q2, name, PIN_OUTPUT}
// Same row as REG except that the last field is PIN_INOUT, for cells whose output pin is also an
// input, such as the PAD of a bidirectional buffer.
#define REG_INOUT(kind, cls, code, name, d, clock, enable, preset, clear, q, q2) \
  {kind, cls, code, d, clock, enable, preset, clear, q, q2, name, PIN_INOUT}
// Marker row for register tables, recognised by LATCH_UNKNOWN. bind_latches skips latches of that
// kind, so the marker can never be wanted as a match.
#define END_REGISTERS {LATCH_UNKNOWN, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0}

// Short forms that keep the rows on one line. The values are the same codes node_function returns,
// which is what lets node_row compare a node's function with a row directly.
constexpr int PI = NODE_FUNC_PRIMARY_INPUT, PO = NODE_FUNC_PRIMARY_OUTPUT, ZERO = NODE_FUNC_CONSTANT_0,
              ONE = NODE_FUNC_CONSTANT_1, BUF = NODE_FUNC_BUFFER, INV = NODE_FUNC_INVERTER, AND = NODE_FUNC_AND,
              OR = NODE_FUNC_OR, CPX = NODE_FUNC_COMPLEX;
// Rows without one of these variants write a literal 0, while port_cell searches with
// CELL_VARIANT_NONE for a plain port. The two must stay equal or the plain port rows would no
// longer be found.
constexpr int XOR = CELL_VARIANT_XOR, XNOR = CELL_VARIANT_XNOR, MUX = CELL_VARIANT_MUX,
              CLOCK = CELL_VARIANT_CLOCK_BUFFER;

// ---- Lattice ----

constexpr const char* lattice_pins[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"};
// Input buffers take their signal from the pad, so they need a pin array of their own; the output
// buffer row uses the first of the ordinary gate pins.
constexpr const char* lattice_pad[] = {"XI0"};
// Multiplexer pins stand in the order data 0, data 1, select. edif_order_mux_inputs arranges the
// fanins the same way, so a new mux array must keep this order whatever the pins are called.
constexpr const char* lattice_mux[] = {"A0", "A1", "S0"};

// Has no constant rows, which fits lib_Lattice: it names its supplies, and node_row then leaves
// constants unbound. The gates go up to 12 inputs, the length of lattice_pins, and have no
// inverted variants.
constexpr LibraryCell lattice_cells[] = {
    CELL(PI, 0, 1, lattice_pad, "Z0", "IB11"),
    CELL(PO, 0, 1, lattice_pins, "XO0", "OB11"),
    CELL(BUF, 0, 1, lattice_pins, "Z0", "BUF"),
    CELL(INV, 0, 1, lattice_pins, "ZN0", "INV"),
    CELL(CPX, XOR, 2, lattice_pins, "Z0", "XOR2"),
    CELL(CPX, XNOR, 2, lattice_pins, "ZN0", "XNOR2"),
    CELL(CPX, MUX, 3, lattice_mux, "Z0", "MUX2"),
    GATE(AND, 2, 0, lattice_pins, "Z0", "AND2"),
    GATE(AND, 3, 0, lattice_pins, "Z0", "AND3"),
    GATE(AND, 4, 0, lattice_pins, "Z0", "AND4"),
    GATE(AND, 5, 0, lattice_pins, "Z0", "AND5"),
    GATE(AND, 6, 0, lattice_pins, "Z0", "AND6"),
    GATE(AND, 7, 0, lattice_pins, "Z0", "AND7"),
    GATE(AND, 8, 0, lattice_pins, "Z0", "AND8"),
    GATE(AND, 9, 0, lattice_pins, "Z0", "AND9"),
    GATE(AND, 10, 0, lattice_pins, "Z0", "AND10"),
    GATE(AND, 11, 0, lattice_pins, "Z0", "AND11"),
    GATE(AND, 12, 0, lattice_pins, "Z0", "AND12"),
    GATE(OR, 2, 0, lattice_pins, "Z0", "OR2"),
    GATE(OR, 3, 0, lattice_pins, "Z0", "OR3"),
    GATE(OR, 4, 0, lattice_pins, "Z0", "OR4"),
    GATE(OR, 5, 0, lattice_pins, "Z0", "OR5"),
    GATE(OR, 6, 0, lattice_pins, "Z0", "OR6"),
    GATE(OR, 7, 0, lattice_pins, "Z0", "OR7"),
    GATE(OR, 8, 0, lattice_pins, "Z0", "OR8"),
    GATE(OR, 9, 0, lattice_pins, "Z0", "OR9"),
    GATE(OR, 10, 0, lattice_pins, "Z0", "OR10"),
    GATE(OR, 11, 0, lattice_pins, "Z0", "OR11"),
    GATE(OR, 12, 0, lattice_pins, "Z0", "OR12"),
    END_CELLS,
};

// The equal FD11 rows for codes 2 and 3 are both needed, because the code is compared for
// equality. No row has an enable pin, so a latch with a clock enable finds nothing here and is
// reported as missing.
constexpr LibraryRegister lattice_registers[] = {
    REG(2, 1, 1, "FD31", "D0", "CLK", none, "PS", none, "Q0", none),
    REG(2, 1, 2, "FD11", "D0", "CLK", none, none, none, "Q0", none),
    REG(2, 1, 3, "FD11", "D0", "CLK", none, none, none, "Q0", none),
    REG(2, 1, 4, "FD21", "D0", "CLK", none, none, "CD", "Q0", none),
    REG(0, 1, 2, "LD11", "D0", "G", none, none, none, "Q0", none),
    REG(0, 1, 3, "LD11", "D0", "G", none, none, none, "Q0", none),
    REG(0, 1, 4, "LD21", "D0", "G", none, none, "CD", "Q0", none),
    REG(0, 1, 5, "LD31", "D0", "G", none, "PD", none, "Q0", none),
    REG(0, 1, 6, "LD41", "D0", "G", none, "PD", "CD", "Q0", none),
    REG(7, 1, 2, "OT31", "A0", "OE", none, none, none, "XO0", none),
    REG(8, 1, 2, "OT11", "A0", "OE", none, none, none, "XO0", none),
    REG(7, 2, 2, "BI31", "A0", "OE", none, none, none, "XB0", "Z0"),
    REG(8, 2, 2, "BI11", "A0", "OE", none, none, none, "XB0", "Z0"),
    REG(7, 3, 2, "IT21", "A0", "OE", none, none, none, "O0", none),
    REG(8, 3, 2, "IT11", "A0", "OE", none, none, none, "O0", none),
    REG(9, 1, 2, "BUF", "A0", none, none, none, none, "Z0", none),
    END_REGISTERS,
};

// ---- Actel ----

constexpr const char* actel_pins[] = {"A", "B", "C", "D"};
// The pad is the input pin of the input buffers but the output pin of OUTBUF, which is why the
// same name also appears in the output column of the cell table.
constexpr const char* actel_pad[] = {"PAD"};
// OUTBUF takes its data on D, whereas actel_pins would begin with A, so it cannot share the gate
// pins.
constexpr const char* actel_out[] = {"D"};
// Data 0, data 1 and select, as for every mux array in these tables.
constexpr const char* actel_mux[] = {"A", "B", "S"};

// The gates cover each inverted count from 0 up to the number of inputs, with the letter after the
// name growing with the count: AND3 has none, AND3A one, AND3B two and AND3C three. A larger gate
// would need more names in actel_pins, which holds four.
constexpr LibraryCell actel_cells[] = {
    CELL(PI, CLOCK, 1, actel_pad, "Y", "CLKBUF"),
    CELL(PI, 0, 1, actel_pad, "Y", "INBUF"),
    CELL(PO, 0, 1, actel_out, "PAD", "OUTBUF"),
    CELL(ZERO, 0, 0, nullptr, "Y", "GND"),
    CELL(ONE, 0, 0, nullptr, "Y", "VCC"),
    CELL(BUF, 0, 1, actel_pins, "Y", "BUFF"),
    CELL(INV, 0, 1, actel_pins, "Y", "INV"),
    CELL(CPX, XOR, 2, actel_pins, "Y", "XOR2"),
    CELL(CPX, XNOR, 2, actel_pins, "Y", "XNOR2"),
    CELL(CPX, MUX, 3, actel_mux, "Y", "MX2"),
    GATE(AND, 2, 0, actel_pins, "Y", "AND2"),
    GATE(AND, 2, 1, actel_pins, "Y", "AND2A"),
    GATE(AND, 2, 2, actel_pins, "Y", "AND2B"),
    GATE(AND, 3, 0, actel_pins, "Y", "AND3"),
    GATE(AND, 3, 1, actel_pins, "Y", "AND3A"),
    GATE(AND, 3, 2, actel_pins, "Y", "AND3B"),
    GATE(AND, 3, 3, actel_pins, "Y", "AND3C"),
    GATE(AND, 4, 0, actel_pins, "Y", "AND4"),
    GATE(AND, 4, 1, actel_pins, "Y", "AND4A"),
    GATE(AND, 4, 2, actel_pins, "Y", "AND4B"),
    GATE(AND, 4, 3, actel_pins, "Y", "AND4C"),
    GATE(AND, 4, 4, actel_pins, "Y", "AND4D"),
    GATE(OR, 2, 0, actel_pins, "Y", "OR2"),
    GATE(OR, 2, 1, actel_pins, "Y", "OR2A"),
    GATE(OR, 2, 2, actel_pins, "Y", "OR2B"),
    GATE(OR, 3, 0, actel_pins, "Y", "OR3"),
    GATE(OR, 3, 1, actel_pins, "Y", "OR3A"),
    GATE(OR, 3, 2, actel_pins, "Y", "OR3B"),
    GATE(OR, 3, 3, actel_pins, "Y", "OR3C"),
    GATE(OR, 4, 0, actel_pins, "Y", "OR4"),
    GATE(OR, 4, 1, actel_pins, "Y", "OR4A"),
    GATE(OR, 4, 2, actel_pins, "Y", "OR4B"),
    GATE(OR, 4, 3, actel_pins, "Y", "OR4C"),
    GATE(OR, 4, 4, actel_pins, "Y", "OR4D"),
    END_CELLS,
};

// Kinds 2 and 3 name different flip-flops, as do kinds 0 and 1 for the latches: a kind 2 latch
// with code 4 gets DFC1B, a kind 3 one DFC1D. TRIBUFF and BIBUF agree in kind and code and are
// told apart by register class alone.
constexpr LibraryRegister actel_registers[] = {
    REG(2, 1, 2, "DF1", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 3, "DF1", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 4, "DFC1B", "D", "CLK", none, none, "CLR", "Q", none),
    REG(2, 1, 5, "DFP1", "D", "CLK", none, "PRE", none, "Q", none),
    REG(2, 1, 6, "DFPC", "D", "CLK", none, "PRE", "CLR", "Q", none),
    REG(3, 1, 2, "DF1B", "D", "CLK", none, none, none, "Q", none),
    REG(3, 1, 3, "DF1B", "D", "CLK", none, none, none, "Q", none),
    REG(3, 1, 4, "DFC1D", "D", "CLK", none, none, "CLR", "Q", none),
    REG(3, 1, 5, "DFP1A", "D", "CLK", none, "PRE", none, "Q", none),
    REG(3, 1, 6, "DFPCA", "D", "CLK", none, "PRE", "CLR", "Q", none),
    REG(0, 1, 2, "DL1", "D", "G", none, none, none, "Q", none),
    REG(0, 1, 3, "DL1", "D", "G", none, none, none, "Q", none),
    REG(0, 1, 4, "DLC", "D", "G", none, none, "CLR", "Q", none),
    REG(0, 1, 5, "DLP1", "D", "G", none, "PRE", none, "Q", none),
    REG(0, 1, 6, "DL2A", "D", "G", none, "PRE", "CLR", "Q", none),
    REG(1, 1, 2, "DL1B", "D", "G", none, none, none, "Q", none),
    REG(1, 1, 3, "DL1B", "D", "G", none, none, none, "Q", none),
    REG(1, 1, 4, "DLCA", "D", "G", none, none, "CLR", "Q", none),
    REG(1, 1, 5, "DLP1A", "D", "G", none, "PRE", none, "Q", none),
    REG(1, 1, 6, "DL2C", "D", "G", none, "PRE", "CLR", "Q", none),
    REG(8, 1, 2, "TRIBUFF", "D", "E", none, none, none, "PAD", none),
    REG_INOUT(8, 2, 2, "BIBUF", "D", "E", none, none, none, "PAD", "Y"),
    REG(9, 1, 2, "BUFF", "A", none, none, none, none, "Y", none),
    END_REGISTERS,
};

// ---- Altera ----

constexpr const char* altera_pins[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "IN6",
                                       "IN7", "IN8", "IN9", "IN10", "IN11", "IN12"};
// The buffer and inverter use A_IN, not the numbered names of the gates, and so have their own
// array.
constexpr const char* altera_buffer[] = {"A_IN"};

// Without port, constant or multiplexer rows, such nodes stay unbound with this table. A mux node
// still has its fanins reordered, because complex_cell does that before it searches.
constexpr LibraryCell altera_cells[] = {
    CELL(BUF, 0, 1, altera_buffer, "A_OUT", "SOFT"),
    CELL(INV, 0, 1, altera_buffer, "A_OUT", "INV"),
    CELL(CPX, XOR, 2, altera_pins, "A_OUT", "XOR2"),
    CELL(CPX, XNOR, 2, altera_pins, "A_OUT", "XNOR2"),
    GATE(AND, 2, 0, altera_pins, "A_OUT", "AND2"),
    GATE(AND, 3, 0, altera_pins, "A_OUT", "AND3"),
    GATE(AND, 4, 0, altera_pins, "A_OUT", "AND4"),
    GATE(AND, 5, 0, altera_pins, "A_OUT", "AND5"),
    GATE(AND, 6, 0, altera_pins, "A_OUT", "AND6"),
    GATE(AND, 7, 0, altera_pins, "A_OUT", "AND7"),
    GATE(AND, 8, 0, altera_pins, "A_OUT", "AND8"),
    GATE(AND, 9, 0, altera_pins, "A_OUT", "AND9"),
    GATE(AND, 10, 0, altera_pins, "A_OUT", "AND10"),
    GATE(AND, 11, 0, altera_pins, "A_OUT", "AND11"),
    GATE(AND, 12, 0, altera_pins, "A_OUT", "AND12"),
    GATE(OR, 2, 0, altera_pins, "A_OUT", "OR2"),
    GATE(OR, 3, 0, altera_pins, "A_OUT", "OR3"),
    GATE(OR, 4, 0, altera_pins, "A_OUT", "OR4"),
    GATE(OR, 5, 0, altera_pins, "A_OUT", "OR5"),
    GATE(OR, 6, 0, altera_pins, "A_OUT", "OR6"),
    GATE(OR, 7, 0, altera_pins, "A_OUT", "OR7"),
    GATE(OR, 8, 0, altera_pins, "A_OUT", "OR8"),
    GATE(OR, 9, 0, altera_pins, "A_OUT", "OR9"),
    GATE(OR, 10, 0, altera_pins, "A_OUT", "OR10"),
    GATE(OR, 11, 0, altera_pins, "A_OUT", "OR11"),
    GATE(OR, 12, 0, altera_pins, "A_OUT", "OR12"),
    END_CELLS,
};

// DFF and DFFE agree in kind, class and code 6, so the clock enable decides: a latch with one gets
// DFFE, a latch without one gets DFF. Table order plays no part between them.
constexpr LibraryRegister altera_registers[] = {
    REG(2, 1, 2, "DFFS", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 3, "DFFS", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 6, "DFF", "D", "CLK", none, "PRN", "CLRN", "Q", none),
    REG(2, 1, 6, "DFFE", "D", "CLK", "ENA", "PRN", "CLRN", "Q", none),
    REG(0, 1, 2, "LATCH", "D", "ENA", none, none, none, "Q", none),
    REG(0, 1, 3, "LATCH", "D", "ENA", none, none, none, "Q", none),
    REG(8, 1, 2, "TRI", "A_IN", "OE", none, none, none, "A_OUT", none),
    REG(9, 1, 2, "SOFT", "A_IN", none, none, none, none, "A_OUT", none),
    END_REGISTERS,
};

// ---- Xilinx ----

constexpr const char* xilinx_pins[] = {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"};
// Port buffers, plain buffers and the inverter all call their input I, so one array serves the
// five rows.
constexpr const char* xilinx_buffer[] = {"I"};
// Data 0, data 1, select; the M2_1 row is the only user.
constexpr const char* xilinx_mux[] = {"D0", "D1", "S0"};

// The two-input gates with both inputs inverted use plain names, by De Morgan's rule: a'b' equals
// (a+b)', hence NOR2, and a'+b' equals (ab)', hence NAND2. Gates of six to nine inputs exist only
// without inversions, so a six-input AND with one inverted input finds no row.
constexpr LibraryCell xilinx_cells[] = {
    CELL(PI, CLOCK, 1, xilinx_buffer, "O", "BUFG"),
    CELL(PI, 0, 1, xilinx_buffer, "O", "IBUF"),
    CELL(PO, 0, 1, xilinx_buffer, "O", "OBUF"),
    CELL(ZERO, 0, 0, nullptr, "G", "GND"),
    CELL(ONE, 0, 0, nullptr, "P", "VCC"),
    CELL(BUF, 0, 1, xilinx_buffer, "O", "BUF"),
    CELL(INV, 0, 1, xilinx_buffer, "O", "INV"),
    CELL(CPX, XOR, 2, xilinx_pins, "O", "XOR2"),
    CELL(CPX, XNOR, 2, xilinx_pins, "O", "XNOR2"),
    CELL(CPX, MUX, 3, xilinx_mux, "O", "M2_1"),
    GATE(AND, 2, 0, xilinx_pins, "O", "AND2"),
    GATE(AND, 2, 1, xilinx_pins, "O", "AND2B1"),
    GATE(AND, 2, 2, xilinx_pins, "O", "NOR2"),
    GATE(AND, 3, 0, xilinx_pins, "O", "AND3"),
    GATE(AND, 3, 1, xilinx_pins, "O", "AND3B1"),
    GATE(AND, 3, 2, xilinx_pins, "O", "AND3B2"),
    GATE(AND, 3, 3, xilinx_pins, "O", "AND3B3"),
    GATE(AND, 4, 0, xilinx_pins, "O", "AND4"),
    GATE(AND, 4, 1, xilinx_pins, "O", "AND4B1"),
    GATE(AND, 4, 2, xilinx_pins, "O", "AND4B2"),
    GATE(AND, 4, 3, xilinx_pins, "O", "AND4B3"),
    GATE(AND, 4, 4, xilinx_pins, "O", "AND4B4"),
    GATE(AND, 5, 0, xilinx_pins, "O", "AND5"),
    GATE(AND, 5, 1, xilinx_pins, "O", "AND5B1"),
    GATE(AND, 5, 2, xilinx_pins, "O", "AND5B2"),
    GATE(AND, 5, 3, xilinx_pins, "O", "AND5B3"),
    GATE(AND, 5, 4, xilinx_pins, "O", "AND5B4"),
    GATE(AND, 5, 5, xilinx_pins, "O", "AND5B5"),
    GATE(AND, 6, 0, xilinx_pins, "O", "AND6"),
    GATE(AND, 7, 0, xilinx_pins, "O", "AND7"),
    GATE(AND, 8, 0, xilinx_pins, "O", "AND8"),
    GATE(AND, 9, 0, xilinx_pins, "O", "AND9"),
    GATE(OR, 2, 0, xilinx_pins, "O", "OR2"),
    GATE(OR, 2, 1, xilinx_pins, "O", "OR2B1"),
    GATE(OR, 2, 2, xilinx_pins, "O", "NAND2"),
    GATE(OR, 3, 0, xilinx_pins, "O", "OR3"),
    GATE(OR, 3, 1, xilinx_pins, "O", "OR3B1"),
    GATE(OR, 3, 2, xilinx_pins, "O", "OR3B2"),
    GATE(OR, 3, 3, xilinx_pins, "O", "OR3B3"),
    GATE(OR, 4, 0, xilinx_pins, "O", "OR4"),
    GATE(OR, 4, 1, xilinx_pins, "O", "OR4B1"),
    GATE(OR, 4, 2, xilinx_pins, "O", "OR4B2"),
    GATE(OR, 4, 3, xilinx_pins, "O", "OR4B3"),
    GATE(OR, 4, 4, xilinx_pins, "O", "OR4B4"),
    GATE(OR, 5, 0, xilinx_pins, "O", "OR5"),
    GATE(OR, 5, 1, xilinx_pins, "O", "OR5B1"),
    GATE(OR, 5, 2, xilinx_pins, "O", "OR5B2"),
    GATE(OR, 5, 3, xilinx_pins, "O", "OR5B3"),
    GATE(OR, 5, 4, xilinx_pins, "O", "OR5B4"),
    GATE(OR, 5, 5, xilinx_pins, "O", "OR5B5"),
    GATE(OR, 6, 0, xilinx_pins, "O", "OR6"),
    GATE(OR, 7, 0, xilinx_pins, "O", "OR7"),
    GATE(OR, 8, 0, xilinx_pins, "O", "OR8"),
    GATE(OR, 9, 0, xilinx_pins, "O", "OR9"),
    END_CELLS,
};

// FDC and FDCE share kind, class and code 4 and differ only by the enable pin. For kind 2, code 5
// exists only with an enable and code 6 only without one; a latch asking for the other combination
// is left unbound.
constexpr LibraryRegister xilinx_registers[] = {
    REG(2, 1, 6, "FDCP", "D", "C", none, "PRE", "CLR", "Q", none),
    REG(2, 1, 4, "FDC", "D", "C", none, none, "CLR", "Q", none),
    REG(2, 1, 4, "FDCE", "D", "C", "CE", none, "CLR", "Q", none),
    REG(2, 1, 5, "FDPE", "D", "C", "CE", "PRE", none, "Q", none),
    REG(0, 1, 4, "LDCE", "D", "G", "GE", none, "CLR", "Q", none),
    REG(1, 1, 4, "LDCE_1", "D", "G", "GE", none, "CLR", "Q", none),
    REG(1, 1, 5, "LDPE_1", "D", "G", "GE", "PRE", none, "Q", none),
    REG(0, 1, 7, "RAM16X1", "D", "WE", "A0", "A1", "A2", "O", none),
    REG(0, 1, 2, "ILD", "D", "G", none, none, none, "Q", none),
    REG(1, 1, 2, "ILDXI_1", "D", "G", "GE", none, none, "Q", none),
    REG(7, 3, 2, "BUFT", "I", "T", none, none, none, "O", none),
    REG(8, 3, 2, "BUFE", "I", "E", none, none, none, "O", none),
    REG(7, 1, 2, "OBUFT", "I", "T", none, none, none, "O", none),
    REG(8, 1, 2, "OBUFE", "I", "E", none, none, none, "O", none),
    REG(9, 1, 2, "BUF", "I", none, none, none, none, "O", none),
    END_REGISTERS,
};

// Directions are seen from the pad cell, not from the design: IPAD drives a signal into the
// design, so its pin is an output, and OPAD receives one, so its pin is an input. The row with
// null names ends the table.
constexpr LibraryPad xilinx_pads[] = {
    {"IPAD", "IPAD", PIN_OUTPUT},
    {"OPAD", "OPAD", PIN_INPUT},
    {"IOPAD", "IOPAD", PIN_INOUT},
    {nullptr, nullptr, 0},
};

}  // namespace

// Unlike the other tables this one stands outside the unnamed namespace, and no VendorLibrary
// defined below points at it. The codes follow the pins throughout: 0 goes with R, 1 with S, 4
// with CLR, 5 with PRE, 6 with both PRE and CLR, and 2 and 3 with neither. Rows that repeat a kind
// and code differ in the enable pin, as FDC and FDCE do.
const LibraryRegister virtex_registers[] = {
    REG(2, 1, 0, "FDR", "D", "C", none, none, "R", "Q", none),
    REG(2, 1, 1, "FDS", "D", "C", none, "S", none, "Q", none),
    REG(2, 1, 2, "FD", "D", "C", none, none, none, "Q", none),
    REG(2, 1, 3, "FD", "D", "C", none, none, none, "Q", none),
    REG(2, 1, 4, "FDC", "D", "C", none, none, "CLR", "Q", none),
    REG(2, 1, 5, "FDP", "D", "C", none, "PRE", none, "Q", none),
    REG(2, 1, 6, "FDCP", "D", "C", none, "PRE", "CLR", "Q", none),
    REG(3, 1, 0, "FDR_1", "D", "C", none, none, "R", "Q", none),
    REG(3, 1, 1, "FDS_1", "D", "C", none, "S", none, "Q", none),
    REG(3, 1, 2, "FD_1", "D", "C", none, none, none, "Q", none),
    REG(3, 1, 3, "FD_1", "D", "C", none, none, none, "Q", none),
    REG(3, 1, 4, "FDC_1", "D", "C", none, none, "CLR", "Q", none),
    REG(3, 1, 5, "FDP_1", "D", "C", none, "PRE", none, "Q", none),
    REG(3, 1, 6, "FDCP_1", "D", "C", none, "PRE", "CLR", "Q", none),
    REG(2, 1, 0, "FDRE", "D", "C", "CE", none, "R", "Q", none),
    REG(2, 1, 1, "FDSE", "D", "C", "CE", "S", none, "Q", none),
    REG(2, 1, 2, "FDE", "D", "C", "CE", none, none, "Q", none),
    REG(2, 1, 3, "FDE", "D", "C", "CE", none, none, "Q", none),
    REG(2, 1, 4, "FDCE", "D", "C", "CE", none, "CLR", "Q", none),
    REG(2, 1, 5, "FDPE", "D", "C", "CE", "PRE", none, "Q", none),
    REG(2, 1, 6, "FDCPE", "D", "C", "CE", "PRE", "CLR", "Q", none),
    REG(3, 1, 0, "FDRE_1", "D", "C", "CE", none, "R", "Q", none),
    REG(3, 1, 1, "FDSE_1", "D", "C", "CE", "S", none, "Q", none),
    REG(3, 1, 2, "FDE_1", "D", "C", "CE", none, none, "Q", none),
    REG(3, 1, 3, "FDE_1", "D", "C", "CE", none, none, "Q", none),
    REG(3, 1, 4, "FDCE_1", "D", "C", "CE", none, "CLR", "Q", none),
    REG(3, 1, 5, "FDPE_1", "D", "C", "CE", "PRE", none, "Q", none),
    REG(3, 1, 6, "FDCPE_1", "D", "C", "CE", "PRE", "CLR", "Q", none),
    REG(0, 1, 2, "LD", "D", "G", none, none, none, "Q", none),
    REG(0, 1, 3, "LD", "D", "G", none, none, none, "Q", none),
    REG(0, 1, 4, "LDC", "D", "G", none, none, "CLR", "Q", none),
    REG(0, 1, 5, "LDP", "D", "G", none, "PRE", none, "Q", none),
    REG(0, 1, 6, "LDCP", "D", "G", none, "PRE", "CLR", "Q", none),
    REG(1, 1, 2, "LD_1", "D", "G", none, none, none, "Q", none),
    REG(1, 1, 3, "LD_1", "D", "G", none, none, none, "Q", none),
    REG(1, 1, 4, "LDC_1", "D", "G", none, none, "CLR", "Q", none),
    REG(1, 1, 5, "LDP_1", "D", "G", none, "PRE", none, "Q", none),
    REG(1, 1, 6, "LDCP_1", "D", "G", none, "PRE", "CLR", "Q", none),
    REG(0, 1, 2, "LDE", "D", "G", "GE", none, none, "Q", none),
    REG(0, 1, 3, "LDE", "D", "G", "GE", none, none, "Q", none),
    REG(0, 1, 4, "LDCE", "D", "G", "GE", none, "CLR", "Q", none),
    REG(0, 1, 5, "LDPE", "D", "G", "GE", "PRE", none, "Q", none),
    REG(0, 1, 6, "LDCPE", "D", "G", "GE", "PRE", "CLR", "Q", none),
    REG(1, 1, 2, "LDE_1", "D", "G", "GE", none, none, "Q", none),
    REG(1, 1, 3, "LDE_1", "D", "G", "GE", none, none, "Q", none),
    REG(1, 1, 4, "LDCE_1", "D", "G", "GE", none, "CLR", "Q", none),
    REG(1, 1, 5, "LDPE_1", "D", "G", "GE", "PRE", none, "Q", none),
    REG(1, 1, 6, "LDCPE_1", "D", "G", "GE", "PRE", "CLR", "Q", none),
    REG(7, 3, 2, "BUFT", "I", "T", none, none, none, "O", none),
    REG(8, 3, 2, "BUFE", "I", "E", none, none, none, "O", none),
    REG(7, 1, 2, "OBUFT", "I", "T", none, none, none, "O", none),
    REG(8, 1, 2, "OBUFE", "I", "E", none, none, none, "O", none),
    REG(9, 1, 2, "BUF", "I", none, none, none, none, "O", none),
    END_REGISTERS,
};

namespace {

// ---- Vantis ----

constexpr const char* vantis_pins[] = {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9",
                                       "I10", "I11", "I12", "I13", "I14", "I15", "I16", "I17", "I18", "I19"};
// Only the clock input row uses the pad name; the plain input buffer takes I0, the first gate pin.
constexpr const char* vantis_pad[] = {"PAD"};
// Shares its data names with the gates, but the third pin is S0 where the gate array has I2, so
// the mux cannot use vantis_pins.
constexpr const char* vantis_mux[] = {"I0", "I1", "S0"};

// AND gates reach 20 inputs, which is also the length of vantis_pins, while OR gates stop at 16.
// There are no inverted variants, so edif_order_inverted_inputs would be wasted work; lib_Vantis
// has 0 in the inversion column and node_row skips it.
constexpr LibraryCell vantis_cells[] = {
    CELL(PI, CLOCK, 1, vantis_pad, "O", "CLKI"),
    CELL(PI, 0, 1, vantis_pins, "O", "IBUF"),
    CELL(PO, 0, 1, vantis_pins, "O", "OBUF"),
    CELL(ZERO, 0, 0, nullptr, "X", "GND"),
    CELL(ONE, 0, 0, nullptr, "X", "VCC"),
    CELL(BUF, 0, 1, vantis_pins, "O", "BUF"),
    CELL(INV, 0, 1, vantis_pins, "O", "INV"),
    CELL(CPX, XOR, 2, vantis_pins, "O", "XOR"),
    CELL(CPX, XNOR, 2, vantis_pins, "O", "XNOR2"),
    CELL(CPX, MUX, 3, vantis_mux, "O", "MUX2"),
    GATE(AND, 2, 0, vantis_pins, "O", "AND2"),
    GATE(AND, 3, 0, vantis_pins, "O", "AND3"),
    GATE(AND, 4, 0, vantis_pins, "O", "AND4"),
    GATE(AND, 5, 0, vantis_pins, "O", "AND5"),
    GATE(AND, 6, 0, vantis_pins, "O", "AND6"),
    GATE(AND, 7, 0, vantis_pins, "O", "AND7"),
    GATE(AND, 8, 0, vantis_pins, "O", "AND8"),
    GATE(AND, 9, 0, vantis_pins, "O", "AND9"),
    GATE(AND, 10, 0, vantis_pins, "O", "AND10"),
    GATE(AND, 11, 0, vantis_pins, "O", "AND11"),
    GATE(AND, 12, 0, vantis_pins, "O", "AND12"),
    GATE(AND, 13, 0, vantis_pins, "O", "AND13"),
    GATE(AND, 14, 0, vantis_pins, "O", "AND14"),
    GATE(AND, 15, 0, vantis_pins, "O", "AND15"),
    GATE(AND, 16, 0, vantis_pins, "O", "AND16"),
    GATE(AND, 17, 0, vantis_pins, "O", "AND17"),
    GATE(AND, 18, 0, vantis_pins, "O", "AND18"),
    GATE(AND, 19, 0, vantis_pins, "O", "AND19"),
    GATE(AND, 20, 0, vantis_pins, "O", "AND20"),
    GATE(OR, 2, 0, vantis_pins, "O", "OR2"),
    GATE(OR, 3, 0, vantis_pins, "O", "OR3"),
    GATE(OR, 4, 0, vantis_pins, "O", "OR4"),
    GATE(OR, 5, 0, vantis_pins, "O", "OR5"),
    GATE(OR, 6, 0, vantis_pins, "O", "OR6"),
    GATE(OR, 7, 0, vantis_pins, "O", "OR7"),
    GATE(OR, 8, 0, vantis_pins, "O", "OR8"),
    GATE(OR, 9, 0, vantis_pins, "O", "OR9"),
    GATE(OR, 10, 0, vantis_pins, "O", "OR10"),
    GATE(OR, 11, 0, vantis_pins, "O", "OR11"),
    GATE(OR, 12, 0, vantis_pins, "O", "OR12"),
    GATE(OR, 13, 0, vantis_pins, "O", "OR13"),
    GATE(OR, 14, 0, vantis_pins, "O", "OR14"),
    GATE(OR, 15, 0, vantis_pins, "O", "OR15"),
    GATE(OR, 16, 0, vantis_pins, "O", "OR16"),
    END_CELLS,
};

// BUFTH and BUFTL each appear under register class 1 and again under class 3. The class is
// compared for equality, so a cell that serves two classes needs two rows. The flip-flop codes 2
// to 6 are all present both with and without CE.
constexpr LibraryRegister vantis_registers[] = {
    REG(2, 1, 2, "DFF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 3, "DFF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 4, "DFFRH", "D", "CLK", none, none, "R", "Q", none),
    REG(2, 1, 5, "DFFSH", "D", "CLK", none, "S", none, "Q", none),
    REG(2, 1, 6, "DFFRSH", "D", "CLK", none, "S", "R", "Q", none),
    REG(2, 1, 2, "DFFC", "D", "CLK", "CE", none, none, "Q", none),
    REG(2, 1, 3, "DFFC", "D", "CLK", "CE", none, none, "Q", none),
    REG(2, 1, 4, "DFFCRH", "D", "CLK", "CE", none, "R", "Q", none),
    REG(2, 1, 5, "DFFCSH", "D", "CLK", "CE", "S", none, "Q", none),
    REG(2, 1, 6, "DFFCRSH", "D", "CLK", "CE", "S", "R", "Q", none),
    REG(0, 1, 2, "DLAT", "D", "LAT", none, none, none, "Q", none),
    REG(0, 1, 3, "DLAT", "D", "LAT", none, none, none, "Q", none),
    REG(0, 1, 4, "DLATRH", "D", "LAT", none, none, "R", "Q", none),
    REG(0, 1, 5, "DLATSH", "D", "LAT", none, "S", none, "Q", none),
    REG(0, 1, 6, "DLATRSH", "D", "LAT", none, "S", "R", "Q", none),
    REG(8, 1, 2, "BUFTH", "I0", "OE", none, none, none, "O", none),
    REG(7, 1, 2, "BUFTL", "I0", "OE", none, none, none, "O", none),
    REG(8, 3, 2, "BUFTH", "I0", "OE", none, none, none, "O", none),
    REG(7, 3, 2, "BUFTL", "I0", "OE", none, none, none, "O", none),
    REG_INOUT(8, 2, 2, "BI_DIR", "I0", "OE", none, none, none, "IO", "O"),
    REG(9, 1, 2, "BUFF", "I0", none, none, none, none, "O", none),
    END_REGISTERS,
};

// ---- Lucent (both libraries) ----

constexpr const char* lucent_pins[] = {"A", "B", "C", "D", "E", "F"};
// Used by the port buffers only. The internal BUF and INV take A, the first of the gate pins.
constexpr const char* lucent_buffer[] = {"I"};
// Data 0, data 1, select.
constexpr const char* lucent_mux[] = {"D0", "D1", "SD"};

// Used by two libraries that read it differently. With a non-zero inversion limit the rows with
// inverted inputs can match; with a zero limit node_row asks for an inverted count of 0, and of
// the AND and OR rows only AND2 to AND6 and OR2 to OR6 are ever found.
constexpr LibraryCell lucent_cells[] = {
    CELL(PI, 0, 1, lucent_buffer, "O", "IBM"),
    CELL(PO, 0, 1, lucent_buffer, "O", "OB6"),
    CELL(ZERO, 0, 0, nullptr, "Z", "VLO"),
    CELL(ONE, 0, 0, nullptr, "Z", "VHI"),
    CELL(BUF, 0, 1, lucent_pins, "Z", "BUF"),
    CELL(INV, 0, 1, lucent_pins, "Z", "INV"),
    CELL(CPX, XOR, 2, lucent_pins, "Z", "XOR2"),
    CELL(CPX, XNOR, 2, lucent_pins, "Z", "XNOR2"),
    CELL(CPX, MUX, 3, lucent_mux, "Z", "MUX21"),
    GATE(AND, 2, 0, lucent_pins, "Z", "AND2"),
    GATE(AND, 2, 1, lucent_pins, "Z", "AND2B1"),
    GATE(AND, 2, 2, lucent_pins, "Z", "AND2B2"),
    GATE(AND, 3, 0, lucent_pins, "Z", "AND3"),
    GATE(AND, 3, 1, lucent_pins, "Z", "AND3B1"),
    GATE(AND, 3, 2, lucent_pins, "Z", "AND3B2"),
    GATE(AND, 3, 3, lucent_pins, "Z", "AND3B3"),
    GATE(AND, 4, 0, lucent_pins, "Z", "AND4"),
    GATE(AND, 4, 1, lucent_pins, "Z", "AND4B1"),
    GATE(AND, 4, 2, lucent_pins, "Z", "AND4B2"),
    GATE(AND, 4, 3, lucent_pins, "Z", "AND4B3"),
    GATE(AND, 4, 4, lucent_pins, "Z", "AND4B4"),
    GATE(AND, 5, 0, lucent_pins, "Z", "AND5"),
    GATE(AND, 5, 1, lucent_pins, "Z", "AND5B1"),
    GATE(AND, 5, 2, lucent_pins, "Z", "AND5B2"),
    GATE(AND, 5, 3, lucent_pins, "Z", "AND5B3"),
    GATE(AND, 5, 4, lucent_pins, "Z", "AND5B4"),
    GATE(AND, 5, 5, lucent_pins, "Z", "AND5B5"),
    GATE(AND, 6, 0, lucent_pins, "Z", "AND6"),
    GATE(OR, 2, 0, lucent_pins, "Z", "OR2"),
    GATE(OR, 2, 1, lucent_pins, "Z", "OR2B1"),
    GATE(OR, 2, 2, lucent_pins, "Z", "OR2B2"),
    GATE(OR, 3, 0, lucent_pins, "Z", "OR3"),
    GATE(OR, 3, 1, lucent_pins, "Z", "OR3B1"),
    GATE(OR, 3, 2, lucent_pins, "Z", "OR3B2"),
    GATE(OR, 3, 3, lucent_pins, "Z", "OR3B3"),
    GATE(OR, 4, 0, lucent_pins, "Z", "OR4"),
    GATE(OR, 4, 1, lucent_pins, "Z", "OR4B1"),
    GATE(OR, 4, 2, lucent_pins, "Z", "OR4B2"),
    GATE(OR, 4, 3, lucent_pins, "Z", "OR4B3"),
    GATE(OR, 4, 4, lucent_pins, "Z", "OR4B4"),
    GATE(OR, 5, 0, lucent_pins, "Z", "OR5"),
    GATE(OR, 5, 1, lucent_pins, "Z", "OR5B1"),
    GATE(OR, 5, 2, lucent_pins, "Z", "OR5B2"),
    GATE(OR, 5, 3, lucent_pins, "Z", "OR5B3"),
    GATE(OR, 5, 4, lucent_pins, "Z", "OR5B4"),
    GATE(OR, 5, 5, lucent_pins, "Z", "OR5B5"),
    GATE(OR, 6, 0, lucent_pins, "Z", "OR6"),
    END_CELLS,
};

// Each flip-flop code is listed twice, first without an enable and then with SP. Code 3 standing
// before code 2 has no effect, since rows with different codes never compete. FD1S3AX serves codes
// 2, 3 and 8, and code 9 has a cell of its own.
constexpr LibraryRegister lucent_registers[] = {
    REG(2, 1, 0, "FD1S3IX", "D", "CK", none, none, "CD", "Q", none),
    REG(2, 1, 1, "FD1S3JX", "D", "CK", none, "PD", none, "Q", none),
    REG(2, 1, 3, "FD1S3AX", "D", "CK", none, none, none, "Q", none),
    REG(2, 1, 2, "FD1S3AX", "D", "CK", none, none, none, "Q", none),
    REG(2, 1, 4, "FD1S3DX", "D", "CK", none, none, "CD", "Q", none),
    REG(2, 1, 5, "FD1S3BX", "D", "CK", none, "PD", none, "Q", none),
    REG(2, 1, 8, "FD1S3AX", "D", "CK", none, none, none, "Q", none),
    REG(2, 1, 9, "FD1S3AY", "D", "CK", none, none, none, "Q", none),
    REG(2, 1, 0, "FD1P3IX", "D", "CK", "SP", none, "CD", "Q", none),
    REG(2, 1, 1, "FD1P3JX", "D", "CK", "SP", "PD", none, "Q", none),
    REG(2, 1, 3, "FD1P3AX", "D", "CK", "SP", none, none, "Q", none),
    REG(2, 1, 2, "FD1P3AX", "D", "CK", "SP", none, none, "Q", none),
    REG(2, 1, 4, "FD1P3DX", "D", "CK", "SP", none, "CD", "Q", none),
    REG(2, 1, 5, "FD1P3BX", "D", "CK", "SP", "PD", none, "Q", none),
    REG(2, 1, 8, "FD1P3AX", "D", "CK", "SP", none, none, "Q", none),
    REG(2, 1, 9, "FD1P3AY", "D", "CK", "SP", none, none, "Q", none),
    REG(0, 1, 0, "FD1S1I", "D", "CK", none, none, "CD", "Q", none),
    REG(0, 1, 1, "FD1S1J", "D", "CK", none, "PD", none, "Q", none),
    REG(0, 1, 3, "FD1S1A", "D", "CK", none, none, none, "Q", none),
    REG(0, 1, 2, "FD1S1A", "D", "CK", none, none, none, "Q", none),
    REG(0, 1, 4, "FD1S1D", "D", "CK", none, none, "CD", "Q", none),
    REG(0, 1, 5, "FD1S1B", "D", "CK", none, "PD", none, "Q", none),
    REG(7, 3, 2, "TBUF", "I", "T", none, none, none, "O", none),
    REG(8, 3, 2, "TIBUF", "I", "T", none, none, none, "O", none),
    REG(7, 2, 2, "BMZ6", "I", "T", none, none, none, "B", "O"),
    REG(7, 1, 2, "OBZ6", "I", "T", none, none, none, "O", none),
    END_REGISTERS,
};

// ---- Motorola ----

constexpr const char* motorola_pins[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
// Pin names follow the pad side: the input buffer reads EXTIN and drives I, while the output
// buffer reads O and drives EXTOUT.
constexpr const char* motorola_pad[] = {"EXTIN"};
// The output buffer's data pin, which is none of the gate pin names.
constexpr const char* motorola_out[] = {"O"};
// The select pin is called A here, the name that gates use for their first input. Position decides
// the meaning, not the name: it must stay third.
constexpr const char* motorola_mux[] = {"C0", "C1", "A"};

// No three-input gates exist in this table. A three-input AND or OR therefore finds no row, even
// though rows with two and four inputs are present, because the input count must match exactly.
constexpr LibraryCell motorola_cells[] = {
    CELL(PI, CLOCK, 1, motorola_pad, "I", "IPCLK"),
    CELL(PI, 0, 1, motorola_pad, "I", "IPBUF"),
    CELL(PO, 0, 1, motorola_out, "EXTOUT", "OPBUF"),
    CELL(ZERO, 0, 0, nullptr, "PD", "ZERO"),
    CELL(ONE, 0, 0, nullptr, "PU", "ONE"),
    CELL(BUF, 0, 1, motorola_pins, "Q", "BUFF"),
    CELL(INV, 0, 1, motorola_pins, "QN", "INV"),
    CELL(CPX, XOR, 2, motorola_pins, "Q", "XR2"),
    CELL(CPX, XNOR, 2, motorola_pins, "QN", "XN2"),
    CELL(CPX, MUX, 3, motorola_mux, "Y", "MX2-1"),
    GATE(AND, 2, 0, motorola_pins, "Q", "AN2"),
    GATE(AND, 4, 0, motorola_pins, "Q", "AN4"),
    GATE(AND, 5, 0, motorola_pins, "Q", "AN5"),
    GATE(AND, 6, 0, motorola_pins, "Q", "AN6"),
    GATE(AND, 7, 0, motorola_pins, "Q", "AN7"),
    GATE(AND, 8, 0, motorola_pins, "Q", "AN8"),
    GATE(OR, 2, 0, motorola_pins, "Q", "OR2"),
    GATE(OR, 4, 0, motorola_pins, "Q", "OR4"),
    GATE(OR, 5, 0, motorola_pins, "Q", "OR5"),
    GATE(OR, 6, 0, motorola_pins, "Q", "OR6"),
    GATE(OR, 7, 0, motorola_pins, "Q", "OR7"),
    GATE(OR, 8, 0, motorola_pins, "Q", "OR8"),
    END_CELLS,
};

// Code 6 has no row for either the flip-flops or the latches, so a latch with that code is
// reported as missing. DF and DFE, and the other pairs, are separated by the enable pin E; on the
// DL rows the same name E is the clock pin.
constexpr LibraryRegister motorola_registers[] = {
    REG(2, 1, 2, "DF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 3, "DF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 4, "DFR", "D", "CLK", none, none, "RN", "Q", none),
    REG(2, 1, 5, "DFS", "D", "CLK", none, "SN", none, "Q", none),
    REG(2, 1, 2, "DFE", "D", "CLK", "E", none, none, "Q", none),
    REG(2, 1, 3, "DFE", "D", "CLK", "E", none, none, "Q", none),
    REG(2, 1, 4, "DFER", "D", "CLK", "E", none, "RN", "Q", none),
    REG(2, 1, 5, "DFES", "D", "CLK", "E", "SN", none, "Q", none),
    REG(0, 1, 2, "DL", "D", "E", none, none, none, "Q", none),
    REG(0, 1, 3, "DL", "D", "E", none, none, none, "Q", none),
    REG(0, 1, 4, "DLR", "D", "E", none, none, "RN", "Q", none),
    REG(0, 1, 5, "DLS", "D", "E", none, "SN", none, "Q", none),
    REG(7, 2, 2, "BPBUF", "O", "T", none, none, none, "EXTIO", "I"),
    REG(9, 1, 2, "BUFF", "A", none, none, none, none, "Q", none),
    END_REGISTERS,
};

// ---- Quicklogic ----

constexpr const char* quicklogic_pins[] = {"A", "B", "C", "D", "E", "F"};
// The pad pin P is an input of CKPAD and INPAD and the output of OUTPAD.
constexpr const char* quicklogic_pad[] = {"P"};
// Data 0, data 1, select.
constexpr const char* quicklogic_mux[] = {"A", "B", "S"};

constexpr LibraryCell quicklogic_cells[] = {
    CELL(PI, CLOCK, 1, quicklogic_pad, "Q", "CKPAD"),
    CELL(PI, 0, 1, quicklogic_pad, "Q", "INPAD"),
    CELL(PO, 0, 1, quicklogic_pins, "P", "OUTPAD"),
    CELL(BUF, 0, 1, quicklogic_pins, "Q", "BUFF"),
    CELL(INV, 0, 1, quicklogic_pins, "Q", "INV"),
    CELL(CPX, XOR, 2, quicklogic_pins, "Q", "XOR2I0"),
    CELL(CPX, XNOR, 2, quicklogic_pins, "Q", "XNOR2I0"),
    CELL(CPX, MUX, 3, quicklogic_mux, "Q", "MUX2x0"),
    GATE(AND, 2, 0, quicklogic_pins, "Q", "AND2I0"),
    GATE(AND, 2, 1, quicklogic_pins, "Q", "AND2I1"),
    GATE(AND, 2, 2, quicklogic_pins, "Q", "AND2I2"),
    GATE(AND, 3, 0, quicklogic_pins, "Q", "AND3I0"),
    GATE(AND, 3, 1, quicklogic_pins, "Q", "AND3I1"),
    GATE(AND, 3, 2, quicklogic_pins, "Q", "AND3I2"),
    GATE(AND, 3, 3, quicklogic_pins, "Q", "AND3I3"),
    GATE(AND, 4, 0, quicklogic_pins, "Q", "AND4I0"),
    GATE(AND, 4, 1, quicklogic_pins, "Q", "AND4I1"),
    GATE(AND, 4, 2, quicklogic_pins, "Q", "AND4I2"),
    GATE(AND, 4, 3, quicklogic_pins, "Q", "AND4I3"),
    GATE(AND, 4, 4, quicklogic_pins, "Q", "AND4I4"),
    GATE(AND, 5, 0, quicklogic_pins, "Q", "AND5I0"),
    GATE(AND, 5, 1, quicklogic_pins, "Q", "AND5I1"),
    GATE(AND, 5, 2, quicklogic_pins, "Q", "AND5I2"),
    GATE(AND, 5, 3, quicklogic_pins, "Q", "AND5I3"),
    GATE(AND, 5, 4, quicklogic_pins, "Q", "AND5I4"),
    GATE(AND, 5, 5, quicklogic_pins, "Q", "AND5I5"),
    GATE(AND, 6, 0, quicklogic_pins, "Q", "AND6I0"),
    GATE(AND, 6, 1, quicklogic_pins, "Q", "AND6I1"),
    GATE(AND, 6, 2, quicklogic_pins, "Q", "AND6I2"),
    GATE(AND, 6, 3, quicklogic_pins, "Q", "AND6I3"),
    GATE(AND, 6, 4, quicklogic_pins, "Q", "AND6I4"),
    GATE(AND, 6, 5, quicklogic_pins, "Q", "AND6I5"),
    GATE(AND, 6, 6, quicklogic_pins, "Q", "AND6I6"),
    GATE(OR, 2, 0, quicklogic_pins, "Q", "OR2I0"),
    GATE(OR, 2, 1, quicklogic_pins, "Q", "OR2I1"),
    GATE(OR, 2, 2, quicklogic_pins, "Q", "OR2I2"),
    GATE(OR, 3, 0, quicklogic_pins, "Q", "OR3I0"),
    GATE(OR, 3, 1, quicklogic_pins, "Q", "OR3I1"),
    GATE(OR, 3, 2, quicklogic_pins, "Q", "OR3I2"),
    GATE(OR, 3, 3, quicklogic_pins, "Q", "OR3I3"),
    GATE(OR, 4, 0, quicklogic_pins, "Q", "OR4I0"),
    GATE(OR, 4, 1, quicklogic_pins, "Q", "OR4I1"),
    GATE(OR, 4, 2, quicklogic_pins, "Q", "OR4I2"),
    GATE(OR, 4, 3, quicklogic_pins, "Q", "OR4I3"),
    GATE(OR, 4, 4, quicklogic_pins, "Q", "OR4I4"),
    GATE(OR, 5, 0, quicklogic_pins, "Q", "OR5I0"),
    GATE(OR, 5, 1, quicklogic_pins, "Q", "OR5I1"),
    GATE(OR, 5, 2, quicklogic_pins, "Q", "OR5I2"),
    GATE(OR, 5, 3, quicklogic_pins, "Q", "OR5I3"),
    GATE(OR, 5, 4, quicklogic_pins, "Q", "OR5I4"),
    GATE(OR, 5, 5, quicklogic_pins, "Q", "OR5I5"),
    GATE(OR, 6, 0, quicklogic_pins, "Q", "OR6I0"),
    GATE(OR, 6, 1, quicklogic_pins, "Q", "OR6I1"),
    GATE(OR, 6, 2, quicklogic_pins, "Q", "OR6I2"),
    GATE(OR, 6, 3, quicklogic_pins, "Q", "OR6I3"),
    GATE(OR, 6, 4, quicklogic_pins, "Q", "OR6I4"),
    GATE(OR, 6, 5, quicklogic_pins, "Q", "OR6I5"),
    GATE(OR, 6, 6, quicklogic_pins, "Q", "OR6I6"),
    END_CELLS,
};

// One flip-flop row, for code 6 without an enable, is all there is. Latches of kind 2 with another
// code, or with a clock enable, match nothing and go to ReportMissingCell.
constexpr LibraryRegister quicklogic_registers[] = {
    REG(2, 1, 6, "DFFPC", "D", "CLK", none, "PRE", "CLR", "Q", none),
    REG(8, 2, 2, "BIPAD", "A", "EN", none, none, none, "P", "Q"),
    REG(8, 1, 2, "TRIPAD", "A", "EN", none, none, none, "P", none),
    REG(9, 1, 2, "BUFF", "A", none, none, none, none, "Q", none),
    END_REGISTERS,
};

// ---- Atmel ----

constexpr const char* atmel_pins[] = {"A", "B", "C", "D", "E", "F"};
// Data 0, data 1, select.
constexpr const char* atmel_mux[] = {"D0", "D1", "S"};

// Ports use the gate pin A as input and Q as output, so no pad array is needed. The inverter and
// XNOR2-type rows drive QN, which is why the output pin is stored per row and not per table.
constexpr LibraryCell atmel_cells[] = {
    CELL(PI, 0, 1, atmel_pins, "Q", "ITTL"),
    CELL(PO, 0, 1, atmel_pins, "Q", "OD"),
    CELL(ZERO, 0, 0, nullptr, "OUT", "ZERO"),
    CELL(ONE, 0, 0, nullptr, "OUT", "ONE"),
    CELL(BUF, 0, 1, atmel_pins, "Q", "BUF"),
    CELL(INV, 0, 1, atmel_pins, "QN", "INV"),
    CELL(CPX, XOR, 2, atmel_pins, "Q", "XO2"),
    CELL(CPX, XNOR, 2, atmel_pins, "QN", "XN2"),
    CELL(CPX, MUX, 3, atmel_mux, "Q", "MUX"),
    GATE(AND, 2, 0, atmel_pins, "Q", "AN2"),
    GATE(AND, 3, 0, atmel_pins, "Q", "AN3"),
    GATE(AND, 4, 0, atmel_pins, "Q", "AN4"),
    GATE(AND, 5, 0, atmel_pins, "Q", "AN5"),
    GATE(AND, 6, 0, atmel_pins, "Q", "AN6"),
    GATE(OR, 2, 0, atmel_pins, "Q", "OR2"),
    GATE(OR, 3, 0, atmel_pins, "Q", "OR3"),
    GATE(OR, 4, 0, atmel_pins, "Q", "OR4"),
    GATE(OR, 5, 0, atmel_pins, "Q", "OR5"),
    GATE(OR, 6, 0, atmel_pins, "Q", "OR6"),
    END_CELLS,
};

// FD and FDE are both code 4 and differ in the enable pin EN. On the LD and LDR rows EN is the
// clock pin, which register_row does not look at when it tests for an enable.
constexpr LibraryRegister atmel_registers[] = {
    REG(2, 1, 4, "FD", "D", "CLK", none, none, "R", "Q", none),
    REG(2, 1, 4, "FDE", "D", "CLK", "EN", none, "R", "Q", none),
    REG(0, 1, 2, "LD", "D", "EN", none, none, none, "Q", none),
    REG(0, 1, 3, "LD", "D", "EN", none, none, none, "Q", none),
    REG(0, 1, 4, "LDR", "D", "EN", none, none, "RN", "Q", none),
    REG(8, 1, 2, "TRI", "A_IN", "OE", none, none, none, "A_OUT", none),
    REG(7, 2, 2, "BTTLD", "A", "OE", none, none, none, "Q0", "Q1"),
    REG(7, 1, 2, "ODEN", "A", "OE", none, none, none, "Q", none),
    REG(9, 1, 2, "BUF", "A", none, none, none, none, "Q", none),
    END_REGISTERS,
};

// ---- Atmel PLD ----

constexpr const char* atmelpld_pins[] = {"A", "B", "C", "D", "E", "F", "G", "H", "A0", "A1", "S0", "D0"};

// Has no multiplexer row, so a mux node is left without a cell. The twelve names of the pin array
// match the widest gates, AND12 and OR12.
constexpr LibraryCell atmelpld_cells[] = {
    CELL(PI, 0, 1, atmelpld_pins, "Q", "INBUF"),
    CELL(PO, 0, 1, atmelpld_pins, "Q", "OUTBUF"),
    CELL(ZERO, 0, 0, nullptr, "Q", "GND"),
    CELL(ONE, 0, 0, nullptr, "Q", "VCC"),
    CELL(BUF, 0, 1, atmelpld_pins, "Q", "BUF"),
    CELL(INV, 0, 1, atmelpld_pins, "QN", "INV"),
    CELL(CPX, XOR, 2, atmelpld_pins, "Q", "XOR2"),
    CELL(CPX, XNOR, 2, atmelpld_pins, "QN", "XNOR2"),
    GATE(AND, 2, 0, atmelpld_pins, "Q", "AND2"),
    GATE(AND, 3, 0, atmelpld_pins, "Q", "AND3"),
    GATE(AND, 4, 0, atmelpld_pins, "Q", "AND4"),
    GATE(AND, 5, 0, atmelpld_pins, "Q", "AND5"),
    GATE(AND, 6, 0, atmelpld_pins, "Q", "AND6"),
    GATE(AND, 7, 0, atmelpld_pins, "Q", "AND7"),
    GATE(AND, 8, 0, atmelpld_pins, "Q", "AND8"),
    GATE(AND, 9, 0, atmelpld_pins, "Q", "AND9"),
    GATE(AND, 10, 0, atmelpld_pins, "Q", "AND10"),
    GATE(AND, 11, 0, atmelpld_pins, "Q", "AND11"),
    GATE(AND, 12, 0, atmelpld_pins, "Q", "AND12"),
    GATE(OR, 2, 0, atmelpld_pins, "Q", "OR2"),
    GATE(OR, 3, 0, atmelpld_pins, "Q", "OR3"),
    GATE(OR, 4, 0, atmelpld_pins, "Q", "OR4"),
    GATE(OR, 5, 0, atmelpld_pins, "Q", "OR5"),
    GATE(OR, 6, 0, atmelpld_pins, "Q", "OR6"),
    GATE(OR, 7, 0, atmelpld_pins, "Q", "OR7"),
    GATE(OR, 8, 0, atmelpld_pins, "Q", "OR8"),
    GATE(OR, 9, 0, atmelpld_pins, "Q", "OR9"),
    GATE(OR, 10, 0, atmelpld_pins, "Q", "OR10"),
    GATE(OR, 11, 0, atmelpld_pins, "Q", "OR11"),
    GATE(OR, 12, 0, atmelpld_pins, "Q", "OR12"),
    END_CELLS,
};

// The flip-flop rows also name a second output, QN, which the latch rows leave null. Code 6 exists
// only with an enable, and codes 4 and 5 only without, so a code 6 latch without a clock enable is
// not bound.
constexpr LibraryRegister atmelpld_registers[] = {
    REG(2, 1, 3, "DFF", "D", "CLK", none, none, none, "Q", "QN"),
    REG(2, 1, 2, "DFF", "D", "CLK", none, none, none, "Q", "QN"),
    REG(2, 1, 4, "DFFAR", "D", "CLK", none, none, "AR", "Q", "QN"),
    REG(2, 1, 5, "DFFAS", "D", "CLK", none, "AS", none, "Q", "QN"),
    REG(2, 1, 2, "DFFE", "D", "CLK", "CE", none, none, "Q", "QN"),
    REG(2, 1, 3, "DFFE", "D", "CLK", "CE", none, none, "Q", "QN"),
    REG(2, 1, 6, "DFFEARS", "D", "CLK", "CE", "AS", "AR", "Q", "QN"),
    REG(0, 1, 2, "LATCH", "D", "EN", none, none, none, "Q", none),
    REG(0, 1, 3, "LATCH", "D", "EN", none, none, none, "Q", none),
    REG_INOUT(8, 2, 2, "BIBUF", "A", "EN", none, none, none, "PAD", "Q"),
    REG(8, 1, 2, "TRI", "A", "ENA", none, none, none, "Q", none),
    END_REGISTERS,
};

// ---- Philips ----

constexpr const char* philips_pins[] = {"IN0", "IN1", "IN2", "IN3", "IN4", "IN5",
                                        "IN6", "IN7", "IN8", "IN9", "IN10", "IN11"};
// Data 0, data 1, select; the first two names are shared with the gates.
constexpr const char* philips_mux[] = {"IN0", "IN1", "SEL"};

// Neither ports nor constants have rows. Constants need none, as lib_Philips names its supplies.
constexpr LibraryCell philips_cells[] = {
    CELL(BUF, 0, 1, philips_pins, "Z", "BUF"),
    CELL(INV, 0, 1, philips_pins, "Z", "INV"),
    CELL(CPX, XOR, 2, philips_pins, "Z", "XR2"),
    CELL(CPX, XNOR, 2, philips_pins, "Z", "XNR2"),
    CELL(CPX, MUX, 3, philips_mux, "Z", "MUX21"),
    GATE(AND, 2, 0, philips_pins, "Z", "AND2"),
    GATE(AND, 3, 0, philips_pins, "Z", "AND3"),
    GATE(AND, 4, 0, philips_pins, "Z", "AND4"),
    GATE(AND, 5, 0, philips_pins, "Z", "AND5"),
    GATE(AND, 6, 0, philips_pins, "Z", "AND6"),
    GATE(AND, 7, 0, philips_pins, "Z", "AND7"),
    GATE(AND, 8, 0, philips_pins, "Z", "AND8"),
    GATE(AND, 9, 0, philips_pins, "Z", "AND9"),
    GATE(AND, 10, 0, philips_pins, "Z", "AND10"),
    GATE(AND, 11, 0, philips_pins, "Z", "AND11"),
    GATE(AND, 12, 0, philips_pins, "Z", "AND12"),
    GATE(OR, 2, 0, philips_pins, "Z", "OR2"),
    GATE(OR, 3, 0, philips_pins, "Z", "OR3"),
    GATE(OR, 4, 0, philips_pins, "Z", "OR4"),
    GATE(OR, 5, 0, philips_pins, "Z", "OR5"),
    GATE(OR, 6, 0, philips_pins, "Z", "OR6"),
    GATE(OR, 7, 0, philips_pins, "Z", "OR7"),
    GATE(OR, 8, 0, philips_pins, "Z", "OR8"),
    GATE(OR, 9, 0, philips_pins, "Z", "OR9"),
    GATE(OR, 10, 0, philips_pins, "Z", "OR10"),
    GATE(OR, 11, 0, philips_pins, "Z", "OR11"),
    GATE(OR, 12, 0, philips_pins, "Z", "OR12"),
    END_CELLS,
};

// For kind 2, codes 2 to 5 come both with and without CE; code 6 exists only for kind 0, as LATRS.
constexpr LibraryRegister philips_registers[] = {
    REG(2, 1, 2, "DFF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 3, "DFF", "D", "CLK", none, none, none, "Q", none),
    REG(2, 1, 4, "DFFR", "D", "CLK", none, none, "RST", "Q", none),
    REG(2, 1, 5, "DFFS", "D", "CLK", none, "PRE", none, "Q", none),
    REG(2, 1, 2, "DFFE", "D", "CLK", "CE", none, none, "Q", none),
    REG(2, 1, 3, "DFFE", "D", "CLK", "CE", none, none, "Q", none),
    REG(2, 1, 4, "DFFRE", "D", "CLK", "CE", none, "RST", "Q", none),
    REG(2, 1, 5, "DFFSE", "D", "CLK", "CE", "PRE", none, "Q", none),
    REG(0, 1, 2, "LAT", "D", "E", none, none, none, "Q", none),
    REG(0, 1, 3, "LAT", "D", "E", none, none, none, "Q", none),
    REG(0, 1, 4, "LATR", "D", "E", none, none, "RST", "Q", none),
    REG(0, 1, 5, "LATS", "D", "E", none, "PRE", none, "Q", none),
    REG(0, 1, 6, "LATRS", "D", "E", none, "PRE", "RST", "Q", none),
    REG(8, 1, 2, "TRI", "IN0", "E", none, none, none, "O", none),
    REG(9, 1, 2, "BUF", "IN0", none, none, none, none, "Z", none),
    END_REGISTERS,
};

#undef CELL
#undef GATE
#undef END_CELLS
#undef REG
#undef REG_INOUT
#undef END_REGISTERS

}  // namespace

//                                 name                  AND OR  pads  inv last fanout VCC    GND
const VendorLibrary lib_Lattice = {"Lattice", 12, 12, 432, 0, 0, 0, "VCC", "GND",
                                   lattice_cells, lattice_registers, nullptr, nullptr};
// The inversion column is non-zero, so inverted fanins are counted, and the 0 after it puts them
// on the first pins. This is the only library with a value in the fanout column.
const VendorLibrary lib_Actel = {"Actel", 4, 4, 432, 4, 0, 10, nullptr, nullptr,
                                 actel_cells, actel_registers, nullptr, nullptr};
// Both supply names are given, so constant nodes take the names VDD and GND in place of a cell.
const VendorLibrary lib_Altera_altsyn = {"Altera_altsyn", 12, 12, 0, 0, 0, 0, "VDD", "GND",
                                         altera_cells, altera_registers, nullptr, nullptr};
// The only library with a pad table. Inverted fanins go on the first pins, so the inverted input
// of an AND3B1 lands on I0.
const VendorLibrary lib_Xilinx = {"Xilinx", 9, 9, 433, 5, 0, 0, nullptr, nullptr,
                                  xilinx_cells, xilinx_registers, nullptr, xilinx_pads};
// The AND and OR columns differ here, 20 against 8. The binding code in this unit reads neither of
// them; it goes by the rows in the cell table alone.
const VendorLibrary lib_Vantis = {"Vantis", 20, 8, 433, 0, 0, 0, nullptr, nullptr,
                                  vantis_cells, vantis_registers, nullptr, nullptr};
// The 1 after the inversion limit puts inverted fanins last: the inverted input of an AND3B1 lands
// on pin C.
const VendorLibrary lib_Lucent_Orca1_Orca2 = {"Lucent_Orca1_Orca2", 6, 6, 432, 5, 1, 0, nullptr, nullptr,
                                              lucent_cells, lucent_registers, nullptr, nullptr};
// Shares both tables with the library above, but its 0 in the inversion column keeps the rows with
// inverted inputs out of reach.
const VendorLibrary lib_Lucent_Orca3 = {"Lucent_Orca3", 5, 5, 432, 0, 0, 0, nullptr, nullptr,
                                        lucent_cells, lucent_registers, nullptr, nullptr};
// Without supply names, constants are bound to the ZERO and ONE cells.
const VendorLibrary lib_Motorola = {"Motorola", 2, 2, 432, 0, 0, 0, nullptr, nullptr,
                                    motorola_cells, motorola_registers, nullptr, nullptr};
// Combines supply names with inverted-input gates, whose inverted fanins go last.
const VendorLibrary lib_Quicklogic = {"Quicklogic", 6, 6, 432, 6, 1, 0, "VCC", "GND",
                                      quicklogic_cells, quicklogic_registers, nullptr, nullptr};
// Constants are bound to cells, since no supply names are given.
const VendorLibrary lib_Atmel = {"Atmel", 6, 6, 432, 0, 0, 0, nullptr, nullptr,
                                 atmel_cells, atmel_registers, nullptr, nullptr};
// Separate from lib_Atmel because the cell names, pins and widths differ, even where the functions
// are the same.
const VendorLibrary lib_AtmelPLD = {"AtmelPLD", 12, 12, 432, 0, 0, 0, nullptr, nullptr,
                                    atmelpld_cells, atmelpld_registers, nullptr, nullptr};
// Supply names must be given as a pair or not at all: add_lib_info tests only vcc_name and then
// uses gnd_name too.
const VendorLibrary lib_Philips = {"Philips", 12, 12, 0, 0, 0, 0, "VDD", "GND",
                                   philips_cells, philips_registers, nullptr, nullptr};

namespace {

// The list behind vendor_libraries. A library added above has to be entered here as well, or a
// walk over that span will not meet it.
const VendorLibrary* const all_libraries[] = {
    &lib_Lattice,  &lib_Actel,    &lib_Altera_altsyn, &lib_Xilinx, &lib_Vantis,   &lib_Lucent_Orca1_Orca2,
    &lib_Lucent_Orca3, &lib_Motorola, &lib_Quicklogic, &lib_Atmel, &lib_AtmelPLD, &lib_Philips,
};

}  // namespace

// The span views a static array of pointers to static objects, so it stays valid for the whole run
// and the caller owns nothing.
std::span<const VendorLibrary* const> vendor_libraries() { return all_libraries; }

// Walks to the marker row on each call, so the count is not stored and the table must end in
// END_CELLS. The marker is not counted; a table holding only the marker gives 0.
int32_t library_cell_count(const LibraryCell* cells) {
  int32_t n = 0;
  while (cells[n].function != NODE_FUNC_UNDEFINED) ++n;
  return n;
}

// Stops at the first row of kind LATCH_UNKNOWN, so no real row may use that kind: the rows after
// it would be cut off.
int32_t library_register_count(const LibraryRegister* registers) {
  int32_t n = 0;
  while (registers[n].kind != LATCH_UNKNOWN) ++n;
  return n;
}

// ---- Bindings ----

const LibraryCell* node_cell(const node_record* node) { return static_cast<const LibraryCell*>(node->cell_binding); }

// The node keeps an untyped, non-const pointer, hence the cast. The row lies in constant data and
// must not be written through it. Null clears the binding.
void node_put_cell(node_record* node, const LibraryCell* cell) { node->cell_binding = const_cast<LibraryCell*>(cell); }

// Gives null for a latch that was skipped or found no row. The cast trusts that library_gate was
// set by latch_put_register.
const LibraryRegister* latch_register(const latch_record* latch) {
  return static_cast<const LibraryRegister*>(latch->library_gate);
}

// Stores a pointer into a static table, so nothing has to be released when the binding is replaced
// or cleared.
void latch_put_register(latch_record* latch, const LibraryRegister* row) {
  latch->library_gate = const_cast<LibraryRegister*>(row);
}

// An unbound node yields a placeholder, never null, so the result can go straight into a text.
const char* edif_node_cell_name(const node_record* node) {
  const LibraryCell* cell = node_cell(node);
  return cell ? cell->name : "???";
}

// Same placeholder rule as for nodes.
const char* edif_latch_cell_name(const latch_record* latch) {
  const LibraryRegister* row = latch_register(latch);
  return row ? row->name : "???";
}

// ---- Pin order ----

namespace {

// Fanin j of the node becomes its old fanin order[j]; the cover's columns,
// the fanout entries and their order in the fanins' lists follow.
void permute_fanins(node_record* node, const std::vector<int32_t>& order) {
  // The order must hold each index from 0 to n-1 exactly once. It is used unchecked as an index
  // into the fanin and handle arrays.
  int32_t n = node->fanin_count;
  // An unchanged order, which includes a node without fanins, leaves early. That spares the
  // allocations and also keeps the node from being marked as changed.
  bool identity = true;
  for (int32_t j = 0; j < n; ++j) identity = identity && order[j] == j;
  if (identity) return;
  // The inverse map, from old index to new. For the order {2, 0, 1} it is {1, 2, 0}: old fanin 0
  // moves to position 1, old fanin 1 to 2 and old fanin 2 to 0.
  std::vector<int32_t> new_position(n);
  for (int32_t j = 0; j < n; ++j) new_position[order[j]] = j;
  auto** fanins = static_cast<node_record**>(mem_alloc_array(n, sizeof(node_record*)));
  for (int32_t j = 0; j < n; ++j) fanins[j] = node->fanin[order[j]];
  // Released only after the pointers have been copied out of it; the node then owns the new array.
  mem_release(node->fanin);
  node->fanin = fanins;
  // A handle points at this node's entry in a fanin's fanout list. The handles move along with
  // their fanins, so that index j means the same connection in both arrays.
  if (node->fanout_handles) {
    auto** handles = static_cast<list_item**>(mem_alloc_array(n, sizeof(list_item*)));
    for (int32_t j = 0; j < n; ++j) {
      handles[j] = node->fanout_handles[order[j]];
      // The entry records which input of the node it feeds, and that number has just changed.
      // Leaving the old one would make the fanin's list disagree with the node. A handle may be
      // null and is then only moved.
      if (handles[j]) static_cast<fanout_entry*>(handles[j]->data)->position = j;
    }
    mem_release(node->fanout_handles);
    node->fanout_handles = handles;
  }
  // The columns of the cover must move with the fanins, or the node would compute another
  // function. A new cover is built from the inverse map and the old one released.
  if (node->function) {
    sf_family* cover = do_sf_permute(node->function, new_position.data(), n, false);
    sf_release(node->function);
    node->function = cover;
  }
  // Facts derived from the old input order no longer hold, so they are dropped and the fanin
  // change is flagged for later users.
  node_invalidate_function(node);
  node->flags |= NODE_FANIN_CHANGED;
}

}  // namespace

// Moves the fanins that are read inverted to one end of the pin order and returns how many
// inverted literals the cover has. With one literal per fanin, as node_row makes sure beforehand,
// that is the number of inverted inputs. Take a single cube reading a b' c d': the order becomes
// {1, 3, 0, 2}, or {2, 0, 3, 1} with last set, and the result is 2.
int32_t edif_order_inverted_inputs(node_record* node, int last) {
  int32_t n = node->fanin_count;
  int32_t count = 0;
  std::vector<int32_t> order;
  std::vector<bool> met(n, false);
  // Without a cover the loop does not run and the count is 0. Cubes are taken from last to first,
  // which sets the order among the inverted fanins of an OR, where each literal has its own cube.
  for (int32_t c = node->function ? node->function->count - 1 : -1; c >= 0; --c) {
    const unsigned* cube = sf_set_at(node->function, c);
    for (int32_t i = 0; i < n; ++i) {
      // The value 1 marks an inverted literal. It is counted at each occurrence, but the fanin
      // enters the order only once, since permute_fanins needs a true permutation.
      if (cube_input_value(cube, i) != 1) continue;
      ++count;
      if (!met[i]) order.push_back(i);
      met[i] = true;
    }
  }
  for (int32_t i = 0; i < n; ++i)
    if (!met[i]) order.push_back(i);
  // Reverses the whole list, not only the inverted part. Even a gate without inverted inputs
  // therefore has its fanins turned round, which changes nothing for AND and OR.
  if (last) std::reverse(order.begin(), order.end());
  permute_fanins(node, order);
  return count;
}

// Puts the fanins of a multiplexer into the order of the mux pin arrays by trying every assignment
// of three fanins to select and data. A node of another shape, or one that no trial fits, is left
// as it is.
void edif_order_mux_inputs(node_record* node) {
  if (node->fanin_count != 3 || !node->function || node->function->count != 2) return;
  // (select, data 0, data 1) in trial order.
  static constexpr int32_t trials[6][3] = {{0, 2, 1}, {0, 1, 2}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}};
  // The node has exactly two cubes at this point, one for each value of the select.
  const unsigned* p = sf_set_at(node->function, 0);
  const unsigned* q = sf_set_at(node->function, 1);
  for (const auto& t : trials) {
    // Cubes have no fixed order in the cover, so each trial is made both ways round. Data 1 is
    // passed before data 0, the reverse of their order in the trial.
    if (node_mux_cubes_match(p, q, t[0], t[2], t[1]) || node_mux_cubes_match(q, p, t[0], t[2], t[1])) {
      // Turns (select, data 0, data 1) into pin order. If the trial {0, 2, 1} fits, the order is
      // {2, 1, 0}: old fanin 2 goes to the data 0 pin, fanin 1 to data 1 and fanin 0 to select.
      permute_fanins(node, {t[1], t[2], t[0]});
      return;
    }
  }
}

// ---- Cell binding ----

namespace {

// Returns the fitting row nearest the end of the table, or null if none fits. A row added later
// therefore takes precedence over an earlier one with the same key.
template <class Fits>
const LibraryCell* last_cell(const VendorLibrary& library, Fits fits) {
  for (int32_t i = library_cell_count(library.cells) - 1; i >= 0; --i)
    if (fits(library.cells[i])) return &library.cells[i];
  return nullptr;
}

// A model without a node table has no instance pins, so null counts as not found.
bool is_instance_pin(const blif_model* model, const node_record* node) {
  return model->node_table && hash_table_contains(model->node_table, node);
}

// Both polarities count; the polarity itself is matched later through the row's kind.
bool is_tristate(const latch_record* latch) {
  return latch->kind == LATCH_TRISTATE_HIGH || latch->kind == LATCH_TRISTATE_LOW;
}

// Chooses the buffer for a primary input or output, or null where the port gets none. The checks
// run from the pad style of the network down to the use of the single port, and the first that
// applies ends the search.
const LibraryCell* port_cell(ewBaseVendor* vendor, blif_model* model, network_record* network, node_record* node,
                             int32_t pad_style) {
  bool input = node->type == NODE_PRIMARY_INPUT;
  // True for every network but the top one, because add_lib_info passes this style for the others.
  if (pad_style == PAD_STYLE_NONE) return nullptr;
  if (!(input ? network_is_true_pi(network, node) : network_is_true_po(network, node))) return nullptr;
  // A port that stands for a pin of an instance is not a connection to the outside and gets no
  // buffer.
  if (is_instance_pin(model, node)) return nullptr;
  // In this style the two halves of a port pair are not buffered one by one.
  if (pad_style == PAD_STYLE_BUFFERS && edif_pair_partner(node)) return nullptr;
  // An input that drives nothing is left bare unless the vendor asks for a buffer on it too.
  if (input && node_num_fanout(node) == 0 && !vendor->BufferUnusedInputs()) return nullptr;
  // The clock variant applies to inputs listed in clock_buffers, which may be null. There is no
  // fallback: if the table has no clock row, the listed input gets no cell and not the plain one.
  int32_t variant = input && vendor->clock_buffers && hash_table_contains(vendor->clock_buffers, node)
                        ? CELL_VARIANT_CLOCK_BUFFER
                        : CELL_VARIANT_NONE;
  int32_t function = input ? NODE_FUNC_PRIMARY_INPUT : NODE_FUNC_PRIMARY_OUTPUT;
  return last_cell(vendor->library, [&](const LibraryCell& c) { return c.function == function && c.variant == variant; });
}

// Binds XOR, XNOR and mux nodes. No table here has a complex row without a variant, so any other
// complex node ends up with null.
const LibraryCell* complex_cell(const VendorLibrary& library, node_record* node) {
  int32_t variant = CELL_VARIANT_NONE;
  if (node_is_exor(node)) {
    variant = CELL_VARIANT_XOR;
  } else if (node_is_exnor(node)) {
    variant = CELL_VARIANT_XNOR;
  } else if (node_is_mux(node)) {
    // Has to come before binding, since the row's pins are given by position and a mux, unlike
    // XOR, is not symmetric in its inputs.
    edif_order_mux_inputs(node);
    variant = CELL_VARIANT_MUX;
  }
  int32_t n = node->fanin_count;
  // The input count is checked as well, so an XOR of three inputs does not take an XOR2 row.
  return last_cell(library, [&](const LibraryCell& c) {
    return c.function == NODE_FUNC_COMPLEX && c.variant == variant && c.input_count == n;
  });
}

// A gate's pins carry one literal each: a cover that reads a fanin twice or
// not at all (x + x' over an unused fanin) is no gate of the library.
bool one_literal_per_fanin(const node_record* node) {
  // Counts over all cubes together, so one test serves both shapes: ab' is one cube with two
  // literals, a+b' two cubes with one each, and both give a count of 1 per fanin. The node must
  // have a cover, as it is read unchecked.
  std::vector<int32_t> uses(std::size_t(node->fanin_count), 0);
  for (int32_t c = 0; c < node->function->count; ++c)
    for (int32_t i = 0; i < node->fanin_count; ++i)
      if (cube_input_value(sf_set_at(node->function, c), i) != 3) ++uses[std::size_t(i)];
  // Exactly one: a count of 0 would leave a pin with nothing to do, and 2 or more cannot be
  // expressed by a single pin.
  return std::all_of(uses.begin(), uses.end(), [](int32_t n) { return n == 1; });
}

// Maps a node to its row by function and input count, with null for no cell. It is not a pure
// lookup: for gates and multiplexers it may reorder the node's fanins, and that stays done even if
// no row is found.
const LibraryCell* node_row(ewBaseVendor* vendor, blif_model* model, network_record* network, node_record* node,
                            int32_t pad_style) {
  const VendorLibrary& library = vendor->library;
  int32_t function = node_function(node);
  int32_t n = node->fanin_count;
  switch (function) {
    case NODE_FUNC_CONSTANT_0:
    case NODE_FUNC_CONSTANT_1:
      // The vendor tool ties constants that carry its names.
      if (library.vcc_name) return nullptr;
      // Constants are bound by function alone; the input count of 0 matches their rows, which have
      // no pin array.
      return last_cell(library, [&](const LibraryCell& c) { return c.function == function && c.input_count == 0; });
    case NODE_FUNC_BUFFER:
    case NODE_FUNC_INVERTER:
      // The first search value is the node's own function code, so buffer and inverter share this
      // branch without being mixed up.
      return last_cell(library, [&](const LibraryCell& c) { return c.function == function && c.input_count == n; });
    case NODE_FUNC_AND:
    case NODE_FUNC_OR: {
      // Tested before the reordering, so that a rejected node keeps its fanin order and so that
      // the inverted count below equals the number of inverted pins.
      if (!one_literal_per_fanin(node)) return nullptr;
      // Only whether the limit is zero matters here; the number found is not held against it. With
      // a zero limit the fanins are left alone and k is 0, so just the rows without inverted
      // inputs can match.
      int32_t k = library.inverted_input_limit != 0
                      ? edif_order_inverted_inputs(node, library.inverted_inputs_last)
                      : 0;
      // For a three-input AND with one inverted input, k is 1 and lib_Xilinx yields AND3B1, while
      // lib_Quicklogic yields AND3I1.
      return last_cell(library, [&](const LibraryCell& c) {
        return c.function == function && c.input_count == n && c.inverted_count == k;
      });
    }
    case NODE_FUNC_COMPLEX: return complex_cell(library, node);
    case NODE_FUNC_PRIMARY_INPUT:
    case NODE_FUNC_PRIMARY_OUTPUT: return port_cell(vendor, model, network, node, pad_style);
    default: return nullptr;
  }
}

// The latch's own name comes first, then that of the node it drives; a latch with neither gives an
// empty string.
const char* signal_name(const latch_record* latch) {
  return latch->signal_name ? latch->signal_name : latch->output ? latch->output->name : "";
}

// A tristate latch sharing its output with another gets a name and a
// latch-name entry of its own.
void name_shared_tristate(latch_record* latch, int32_t number) {
  // For a signal named bus and number 2 this gives bus__tri__int__2. The number keeps latches on
  // the same output apart. The text is complete before the signal name it was made from is
  // replaced.
  std::string name = vformat("%s__tri__int__%d", signal_name(latch), number);
  latch_put_signal_name(latch, name.c_str());
  const char* entry = edif_latch_table_name(latch);
  // A latch without a table entry needs only the new signal name.
  if (!entry) return;
  // A name without an index can be used as it stands.
  if (!std::strchr(entry, '<')) {
    edif_set_latch_table_name(latch, name.c_str());
    return;
  }
  // For an entry of a bus the suffix goes before the index, so that the bits still read as one
  // bus: data<3> with number 2 becomes data__tri__int__2<3>. The base is a separate allocation and
  // is released once the new text exists.
  char* base = name_before_char(entry, '<');
  std::string bus = vformat("%s__tri__int__%d<%d>", base, number, name_index_between(entry, '<', '>'));
  mem_release(base);
  edif_set_latch_table_name(latch, bus.c_str());
}

// Finds the last row that agrees in kind, initial-value code, class and presence of an enable, or
// null. The preset and clear pins are not compared with the latch, so the code in a row must
// already imply the pins it lists.
const LibraryRegister* register_row(const VendorLibrary& library, const latch_record* latch, int32_t register_class) {
  // Must agree in both directions. With code 4 in philips_registers, a kind 2 latch with a clock
  // enable gets DFFRE and one without gets DFFR; neither may take the other's row.
  bool enable = latch->clock_enable != nullptr;
  for (int32_t i = library_register_count(library.registers) - 1; i >= 0; --i) {
    const LibraryRegister& row = library.registers[i];
    if (row.kind == latch->kind && row.init_code == latch->initial_value && row.register_class == register_class &&
        (row.enable_pin != nullptr) == enable)
      return &row;
  }
  return nullptr;
}

// Gives each latch a row from the register table, or leaves it unbound. The register class is
// worked out first, because one kind of tristate can have different cells as pad driver,
// bidirectional pad and internal driver.
void bind_latches(ewBaseVendor* vendor, network_record* network, int32_t pad_style) {
  // Counts over the whole network and grows only for shared tristates, so no two of them receive
  // the same number.
  int32_t shared = 0;
  for (list_item* item = network->latches ? network->latches->first : nullptr; item; item = item->next) {
    auto* latch = static_cast<latch_record*>(item->data);
    // Cleared before any test, so that a latch that is skipped or finds no row does not keep the
    // row of an earlier run.
    latch_put_register(latch, nullptr);
    if (latch->kind == LATCH_CO || latch->kind == LATCH_ASYNCH || latch->kind == LATCH_UNKNOWN) continue;
    // The class for everything that is not tristate. For tristates the tests below may overwrite
    // it, and the last one that applies wins, so their order matters.
    int32_t register_class = REGISTER_CLASS_ORDINARY;
    if (is_tristate(latch)) {
      // Uses the vendor's original style and not the pad_style argument, which is reset for
      // networks below the top. BidirTristatePads alone is enough to select the class.
      if ((vendor->original_pad_style == PAD_STYLE_BUFFERS && vendor->IsBidirTristate(network, latch->output)) ||
          vendor->BidirTristatePads())
        register_class = REGISTER_CLASS_BIDIR_PAD;
      // Overrides the pad class where the network has no pads, unless the latch itself is marked
      // as a pad latch.
      if (pad_style == PAD_STYLE_NONE && vendor->TristateOwnOutputCell() && !edif_is_tristate_pad_latch(latch))
        register_class = REGISTER_CLASS_INTERNAL_TRI;
      // Comes last and so beats both tests above: when several tristates drive one signal, none of
      // them can be the cell at the pad.
      if (latch_shares_tristate_output(network, latch)) {
        name_shared_tristate(latch, shared++);
        register_class = REGISTER_CLASS_INTERNAL_TRI;
      }
    }
    const LibraryRegister* row = register_row(vendor->library, latch, register_class);
    // A missing cell is reported and the loop goes on, so one run brings up every latch the
    // library cannot serve.
    if (!row) {
      vendor->ReportMissingCell(latch, nullptr);
      continue;
    }
    latch_put_register(latch, row);
  }
}

// A tristate output port driven by its own latch needs no output buffer.
void unbind_tristate_ports(blif_model* model, network_record* network) {
  for (list_item* item = network->latches ? network->latches->first : nullptr; item; item = item->next) {
    auto* latch = static_cast<latch_record*>(item->data);
    // A shared output is driven by several latches, so no single one can stand in for the port's
    // buffer.
    if (!is_tristate(latch) || latch_shares_tristate_output(network, latch)) continue;
    node_record* port = nullptr;
    // The port pointer keeps the last one seen and is used only when this count is 1.
    int32_t ports = 0;
    node_visit_fanouts(latch->output, [&](const fanout_entry* entry) {
      if (!network_is_true_po(network, entry->fanout) || is_instance_pin(model, entry->fanout)) return;
      port = entry->fanout;
      ++ports;
    });
    // With two or more output ports on the signal, each keeps the buffer it was given by
    // port_cell. This has to run after the nodes are bound, or the cell would be set again.
    if (ports == 1) node_put_cell(port, nullptr);
  }
}

// Takes the buffer away from one port and records that in the writer state and in the vendor's
// table. It may run twice for the same port, once directly and once as a partner; the second call
// changes nothing.
void inhibit_pad(ewBaseVendor* vendor, node_record* port) {
  node_put_cell(port, nullptr);
  edif_writer_state& state = edif_state();
  // Created on first use. Keys are compared by address, so the table holds nodes and not names.
  if (!state.inhibited_pads) state.inhibited_pads = hash_table_create(compare_pointer_keys, hash_pointer_key);
  // The insert expects a key that is not yet there, hence the test before it.
  if (!hash_table_contains(state.inhibited_pads, port)) hash_table_insert_absent(state.inhibited_pads, port, nullptr);
  void* key = port;
  char* instance = nullptr;
  // The deletion hands back the stored instance name, which belongs to the caller from then on. It
  // is released only if an entry was really removed, so a second call does not release it again.
  if (vendor->io_buffers && hash_table_delete(vendor->io_buffers, &key, &instance)) mem_release(instance);
}

template <class Fn>
void for_each_node(linked_list* list, Fn fn) {
  // A null list counts as empty. The next item is read after the call, so the function passed in
  // must not remove the current item from the list.
  for (list_item* item = list ? list->first : nullptr; item; item = item->next) fn(static_cast<node_record*>(item->data));
}

}  // namespace

// Tells whether a design attribute asks for a port without a buffer, and normally removes the
// buffer at once. A true result means only that the attribute was found; the port may still have
// its cell if the vendor keeps it.
bool edif_inhibit_buf_check(ewBaseVendor* vendor, network_record*, node_record* port, const char* name) {
  // A name given by the caller replaces the port's own. With neither there is nothing to look for.
  const char* key = name ? name : port->name;
  if (!key) return false;
  const DesignAttribute* found = nullptr;
  // The attribute names the port in its value, so there may be several with the same name, one for
  // each port. The search ends at the first that fits, and entries without a name or value are
  // passed over.
  for (const DesignAttribute* a = vendor->design_attributes; a && !found; a = a->next)
    if (a->kind == 1 && a->name && std::strcmp(a->name, "$inhibit_buf") == 0 && a->value && std::strcmp(a->value, key) == 0)
      found = a;
  if (!found) return false;
  // Such a vendor gets the answer but sees no change to the port, its partner or the tables.
  if (vendor->KeepInhibitedPad()) return true;
  inhibit_pad(vendor, port);
  // The two halves of a port pair share one pad, so neither may keep a buffer when the other loses
  // it.
  if (node_record* partner = edif_pair_partner(port)) inhibit_pad(vendor, partner);
  return true;
}

// Binds a whole model to the vendor's library. Nodes come before latches, and the pad steps come
// last because they take back cells that the node pass has set. Calling it again overwrites the
// node and latch bindings.
void add_lib_info(ewBaseVendor* vendor, blif_model* model) {
  if (!model->network) return;
  network_record* network = model->network->GetNetwork();
  const VendorLibrary& library = vendor->library;
  // Only the top network touches the outside, so all others are treated as having no pads,
  // whatever the library says.
  int32_t pad_style = network == vendor->top_network() ? library.pad_style : PAD_STYLE_NONE;

  // Each node is given a result, null included, so no binding from an earlier run survives. The
  // fanins of a node may be reordered here, but the node list stays as it is.
  for_each_node(network->nodes, [&](node_record* node) {
    node_put_cell(node, node_row(vendor, model, network, node, pad_style));
  });

  // Counterpart of the null that node_row returns for constants in these libraries: the node gets
  // no cell but takes the name of the supply, so a constant 1 under lib_Lattice is called VCC.
  if (library.vcc_name) {
    for_each_node(network->nodes, [&](node_record* node) {
      int32_t function = node_function(node);
      if (function != NODE_FUNC_CONSTANT_0 && function != NODE_FUNC_CONSTANT_1) return;
      // The node owns its name, so the old text is released and a fresh copy stored; the library's
      // literal must not be handed over.
      mem_release(node->name);
      node->name = save_string(function == NODE_FUNC_CONSTANT_1 ? library.vcc_name : library.gnd_name);
    });
    // The nodes were renamed behind the back of the name tables, so these are rebuilt before the
    // latches are handled.
    network_rebuild_name_tables(network, true, true);
  }

  bind_latches(vendor, network, pad_style);

  // Without pads no port was given a cell, so there is nothing to take back and the remaining
  // steps are skipped.
  if (pad_style == PAD_STYLE_NONE) return;
  for (list_item* item = network->latches ? network->latches->first : nullptr; item; item = item->next) {
    auto* latch = static_cast<latch_record*>(item->data);
    // Called after binding, so the vendor can look at the row the latch was given. Only the two
    // level-sensitive kinds are passed on.
    if (latch->kind == LATCH_ACTIVE_HIGH || latch->kind == LATCH_ACTIVE_LOW) vendor->CheckLatch(network, latch);
  }
  // Works on the port cells set in the node pass, and on latches that by now have their final
  // names and rows.
  unbind_tristate_ports(model, network);
  // Inputs and outputs are both searched, since an attribute may name either. The return value is
  // not needed here; the call is made for its effect on the port.
  for_each_node(network->inputs, [&](node_record* port) { edif_inhibit_buf_check(vendor, network, port, nullptr); });
  for_each_node(network->outputs, [&](node_record* port) { edif_inhibit_buf_check(vendor, network, port, nullptr); });
  network_rebuild_name_tables(network, true, true);
}
