#pragma once
// The inference options of a run: the module style that chooses the
// vendor's operator macros, and the options of operator instances; the
// operator instance record and the writing of its instance line.
#include <cstdint>
#include <string>

struct syntax_node;
struct hash_table;
struct virtual_file_type;

void infer_setup(int32_t module_style, int32_t ff_enable, int32_t part, int32_t vendor_is_lucent,
                 int32_t vendor_is_altera, int32_t lpm_names);

struct infer_options {
  int32_t module_style, ff_enable, part, lucent, altera, lpm_names;
};
const infer_options& infer_current_options();

// The parameterised macro names of the module style, which no model may
// take; the list ends with an empty text.
const char* const* infer_reserved_macro_names();

// ---- Operator instances ----------------------------------------------------
//
// An operator instance is the node of kind 1081 (NK_1081) that inlining
// makes for a call of a subprogram whose "macro" name begins with "_":
//   w5   operand A: bit elements, least significant first
//   w6   operand B: bit elements
//   w7   third list: further inputs (a ROM's table operand); never written
//   w8   result: bit elements, the output formals' bits in formal order
//   w9   control: one bit element (the "Sel" of _MUX_, "add_sub" of _ADS_),
//        or a counter's register description (an inferred register: clock,
//        set/reset, up/down in the place of the second clear, enable, load)
//   w10  operator name ("_ADD_U"), w11 parameter text (";WIDTH=7;...")
//   w12  low half: instantiation style (1 ".subckt", 2 ".macro", 3 model)
// A bit element is an assignment node (267) chained by next: its target is
// the name node of a bit of the formal's local copy (the version names the
// net, the copy's local name is the port name), its value the bit read
// (operands; nil for results); w9 low half is the used flag.
enum : int16_t { OP_UNUSED = 0, OP_USED = 1, OP_CARRY = 2 };

int16_t op_used(const syntax_node* element);
void op_set_used(syntax_node* element, int16_t used);
// The port name of an element ("DataA") and its net ("a/f_2/DataA<3>1.1").
const char* op_port_name(const syntax_node* element);
std::string op_element_net(const syntax_node* element);
// The parameter text of the subprogram's attributes other than "macro":
// ";NAME=value" per integer or string attribute, names in upper case.
std::string op_parameter_text(const syntax_node* typed_values);
// Each pair of the parameter text as "_" and its value, quotes removed.
std::string parameter_suffix(const char* parameters);
// The index below a run of used constant '0' bits at the top, else the
// index of the last used element; -1 when none is used.
int32_t op_significant_width(const syntax_node* list);
// The bit index of an element's formal copy.
int32_t op_element_bit(const syntax_node* element);
// The five-character code of the operator's name is one of the given.
bool op_is(const syntax_node* op, const char* code);

// Under a module style with counters: additions and subtractions of the
// constant one to registers of the process that hold the result become up
// and down counters ("_INC_A_0000": word, initial-value kind, values), with
// the registers' description as control; for LogiBlox also accumulators.
void infer_counters(syntax_node* statements);

// Cuts the operator to its significant width; the plain assignments of cut
// result bits are returned (the caller puts them before the operator).
syntax_node* infer_trim(syntax_node* op);
bool prefer_generic(const syntax_node* op);
// The parameter text that sizes an operator's generic model when it has
// none of its own.
std::string operator_size_text(const syntax_node* op);
// Writes the operator's instance into file (through n, the process and the
// models table); the instance line for the caller to write, or "" when
// nothing is to be written.
std::string build_subckt(syntax_node* op, int32_t n, const syntax_node* process, virtual_file_type* file,
                         hash_table* models);

// Port writers shared with the vendor macro sets (instance I, port P).
void write_operand_buffers(virtual_file_type* file, const syntax_node* list, const char* instance, const char* port);
void write_operand_xors(virtual_file_type* file, const syntax_node* list, const char* select, const char* instance,
                        const char* port);
std::string write_operand_ports(const syntax_node* list, const char* instance, const char* port, int32_t offset);
std::string write_port(const char* port, const char* net);
std::string write_result_ports(const syntax_node* list, const char* instance, const char* port, bool vector_port,
                               const syntax_node* carry, const char* carry_port);
// Buffers from the instance's result ports I_P<bit> to the result nets;
// the carry element (with its port) from I_C, compared with the add/sub
// select when one is given.
void write_result_buffers(virtual_file_type* file, const syntax_node* list, const char* instance, const char* port,
                          bool inverted, const syntax_node* carry = nullptr, const char* carry_port = nullptr,
                          const char* select = nullptr);
// A new constant net ".names ?T%d" (followed by "1" for the constant 1).
std::string infer_constant_net(virtual_file_type* file, bool one);
