#pragma once
// Names for a netlist target: the character translation and legality rules of
// each target style, unique names, and the naming pass that makes every name
// of a network legal and unique before it is written.
//
// Tables passed in: a reserved-word table is a string-keyed hash_table (its
// own compare decides the case rule); a keep table is keyed by node_record*;
// the writer model table maps model names to blif_model*.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct hash_table;
struct latch_record;
struct linked_list;
struct network_record;
struct node_record;
struct blif_model;
struct blif_instance;

enum name_style : uint32_t {
  NAME_STYLE_BLIF = 0,
  NAME_STYLE_UPPER = 1,
  NAME_STYLE_OABEL = 2,
  NAME_STYLE_CUPL = 3,
  NAME_STYLE_OABEL_INSTANCE = 4,
  NAME_STYLE_BRACKETED = 5,
  NAME_STYLE_LOWER = 6,
  NAME_STYLE_HIERARCHICAL = 7,
  NAME_STYLE_EDIF = 8,
};

// ---- The naming pass ----

// Renames the network, its ports, latch outputs and internal nodes for the
// style; reserved and keep may be nil. Leaves the used-name set filled.
void Io_Neet_Names(network_record* network, hash_table* reserved, name_style style, hash_table* keep);
void free_used_names();
// The used-name set (case-insensitive for styles 4, 5, 7 and 8).
bool used_names_contains(const char* name);
void used_names_add(const char* name);

// ---- Its steps, also used by the writers ----

// A new string (mem_release): the name translated character by character.
// With a network, a '>' of styles 4, 5 and 7 ends the name unless the text so
// far names a node of it.
char* name_to_target(const char* name, name_style style, network_record* network);
bool name_is_illegal(const char* name, name_style style);
// Takes the name; gives it back when free (not reserved, short enough for
// styles 2 and 3, not used), else frees it and gives a new "xx%d%s"/"XX%d%s".
char* legal_name(char* name, hash_table* reserved, name_style style);
// Gives the node (or the name cell) a fresh "n%d%s" name that is not used and
// that no node of the network holds; the old name is freed.
void new_unique_name(node_record* node, name_style style);
void new_unique_name_cell(char** cell, network_record* network, name_style style);
// For a name ending in '>': its bus base (data<3> -> data) becomes used.
void reserve_bus_base_name(node_record* node, name_style style);
// Renames one node for the target; ports (port_flag) win clashes.
void rename_node_for_target(node_record* node, hash_table* reserved, name_style style, int port_flag);

void naming_set_writer_models(hash_table* models);
void naming_set_formal_models(linked_list* models);
hash_table* naming_writer_models();

// True when the node's name is an actual connection of an instance placed in
// the network (writer model table).
bool node_is_instance_formal(network_record* network, node_record* node);
// The same test over a given model table.
bool node_is_instance_formal_in(hash_table* models, network_record* network, node_record* node);
// The test for many nodes: the actuals' names are collected once.
class instance_formal_names {
 public:
  instance_formal_names(hash_table* models, network_record* network);
  bool contains(const node_record* node) const;

 private:
  std::unordered_set<std::string> names_;
};

// Bus-member ports a<3> become a3 (or XX0a3, ... on a clash), outside the keep table.
void flatten_bus_port_names(network_record* network, hash_table* keep);

// ---- Small helpers ----

// Gives the node the name (taken; freed with mem_release), keeping the
// network's long-name table and a clock of the node in step. A name that
// another node holds stays that node's in the table until it moves off it.
void node_set_name(node_record* node, char* name);

// A new copy of the name cut at the first c.
char* name_before_char(const char* name, char c);
// The decimal written after the first open (up to close); 0 without open.
int32_t name_index_between(const char* name, char open, char close);
bool latch_shares_tristate_output(network_record* network, latch_record* latch);
// Fanouts that are true outputs outside the keep table; the last through *last.
int32_t node_num_unkept_true_po_fanout(hash_table* keep, node_record* node, node_record** last);
int32_t node_fanout_count(node_record* node);

// ---- Statistics, the structure report and the output constraint check ----

class Ph_network_t;

// Gives every model a zeroed statistics block and its pending count.
void statistics_prepare(Ph_network_t* design);
// Accumulates the blocks bottom-up over the instances, prints the top
// model's statistics and frees the blocks. lut_flag: the area line counts
// LUTs, else two-input gates.
void statistics_report(Ph_network_t* design, int lut_flag);
// The report lines of the counters, each only when it is not zero.
void print_statistics(const int32_t* flip_flops, const int32_t* latches, int32_t tristates, int32_t critical_paths,
                      int32_t feedback_paths, int32_t macrocells, int32_t area, int lut_flag);
// Literals of the AND, OR and complex nodes; 0 for nil.
int32_t network_literal_cost(network_record* network);
// Tristate latches whose output drives no true output (message 531): at
// most 11, their lines through *text (nil when none; the module owns it).
int32_t check_output_constraints(network_record* network, int numbered, const char** text);
// One line per latch of the top network and per macro instance; "" when
// there is none. The module owns the text until the next report.
const char* inferred_structure_report(Ph_network_t* design);
// True when the model has the attribute "macrocell" (any case) of kind 4 with value "1".
bool node_is_macrocell(blif_model* model);
// The instances of the model that are not removed, in order.
std::vector<blif_instance*> model_live_instances(blif_model* model);
