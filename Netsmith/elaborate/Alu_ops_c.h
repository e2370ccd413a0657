#pragma once
// The gate-level BLIF models of the generic operator instances: ripple
// adders and subtractors, an array multiplier, comparators, multiplexers,
// shifters and rotators, and constant tables.
#include <cstdint>

struct hash_table;
struct syntax_node;
struct virtual_file_type;

// Writes a model for every name of the table into file: a multiplier's
// adder is entered first, the stored text of every ROM appended last.
// carry_cut_level > 11 cuts the carry chains of adders into pieces; a
// nonzero lut_style maps each model (but multipliers and shifters) to LUTs.
void write_alu_models(hash_table* table, virtual_file_type* file, int32_t carry_cut_level, int32_t lut_style);
// One model by the name's five-character code ("_ROM_" writes nothing).
void write_alu_model(const char* name, virtual_file_type* file);
// The ROM model "_ROM_U_<data>_<address>_<number>" of the table's words
// (assignments, one per address, with Constant bits least significant
// first), mapped and entered into the run-wide model table.
void write_rom_model(const syntax_node* words, int32_t top_address, int32_t top_data, int32_t number);
// The same text, unmapped (the caller's).
virtual_file_type* rom_model_text(const syntax_node* words, int32_t top_address, int32_t top_data, int32_t number);
