#pragma once
// The records of the front end and the one schema that says, per kind, what
// each kind-specific word of a parse-tree node or a symbol holds. Readers
// use the typed record of a kind (n->op.left, s->component.ports); the
// store's create, copy and dispose, and any writer or reader of whole
// records, walk the schema. Every word of a typed record takes one 8-byte
// slot, so word N of a record lies at slot N - 5 of its kind area.
#include <cstddef>
#include <cstdint>

#include "frame/ErrorMsg_c.h"
#include "vhdl/Kinds_c.h"

struct syntax_node;
struct vhdl_symbol;
struct scope_table;

// What a kind word holds.
enum class word_role : uint8_t {
  none,     // unused, zero
  child,    // owned node or node list: copied deeply, freed with the record
  list,     // owned type_list: copied cell by cell, freed with the record
  text,     // owned NUL-terminated text
  names,    // owned list of library-name cells (texts freed too)
  entries,  // owned list of group-template entries
  block,    // owned memory block (per-bit states)
  symbol,   // shared symbol
  table,    // shared scope table (tables live in the registry)
  value,    // 32-bit number
  halves,   // two 16-bit numbers
  ref,      // shared word of any meaning, copied as it is
};

struct alignas(8) half_pair {
  int16_t low, high;
};

// A word whose meaning the analysis and elaboration fix: copied as is.
union ref_word {
  void* pointer;
  vhdl_symbol* symbol;
  intptr_t value;
};
static_assert(sizeof(ref_word) == 8 && sizeof(half_pair) == 8);

// Candidate symbols of the type checks.
struct type_list {
  vhdl_symbol* symbol;
  type_list* next;
};

// A library-name cell of a library symbol.
struct library_name_cell {
  char* name;
  library_name_cell* next;
};

// An entry of a group template: entity class, box flag, next.
struct group_template_entry {
  int32_t class_kind;
  int32_t box;
  group_template_entry* next;
};

// A user attribute given to a symbol.
struct attr_cell {
  vhdl_symbol* attribute;
  syntax_node* value;  // owned
  attr_cell* next;
};

constexpr int NODE_KIND_WORDS = 8;    // words 5-12
constexpr int SYMBOL_KIND_WORDS = 9;  // words 5-13
constexpr std::size_t word_offset(int word) { return std::size_t(word - 5) * 8; }

#define VHDL_WORD(record, member, word) static_assert(offsetof(record, member) == word_offset(word))

// ---- Typed records of the parse-tree node kinds --------------------------

// Binary operators and nodes like them.
struct operator_words {
  syntax_node* left;
  syntax_node* right;
  type_list* candidates;   // operator functions
  vhdl_symbol* resolved;   // function or result type
  half_pair w9;
  half_pair w10;           // low half only
};
VHDL_WORD(operator_words, resolved, 8);

// ":=", return, register statement.
struct assign_words {
  syntax_node* target;
  syntax_node* value;
  syntax_node* extra;
  half_pair w8;
  half_pair w9;
};

struct name_words {  // 1001
  vhdl_symbol* symbol;
  alignas(8) int32_t high_bit;  // -1 with low_bit -1: the whole object
  alignas(8) int32_t low_bit;
  ref_word version;             // version record of elaboration
  ref_word w9;
  ref_word w10;
  type_list* literals;          // enumeration literals of the same name
};
VHDL_WORD(name_words, version, 8);
VHDL_WORD(name_words, literals, 11);

struct constant_words {  // 1002, 1056, 1072
  vhdl_symbol* type;
  alignas(8) int32_t value;
  alignas(8) int32_t high_bit;  // -1 until typed
  ref_word w8;                  // TRISTATE: 1 for 'Z', 0 for NULL
  alignas(8) int16_t special;   // a code field: see the comment above object_words
  int16_t w9_high;
};
VHDL_WORD(constant_words, special, 9);

struct alias_ref_words {  // 1003
  vhdl_symbol* alias;
};

// Unary and list operators.
struct unary_words {
  syntax_node* operand;
  type_list* candidates;
  ref_word w7;  // result type
  ref_word w8;
  ref_word w9;  // aggregate: flavour
  ref_word w10;
  ref_word w11;
  type_list* w12;  // aggregate: candidate string types
};
VHDL_WORD(unary_words, w12, 12);

struct index_words {  // 1018, 1045
  syntax_node* prefix;
  syntax_node* left;
  syntax_node* right;
  syntax_node* index_record;
  vhdl_symbol* result_type;
  half_pair direction;  // low: TO 362 or DOWNTO 313; high: a flag
};
VHDL_WORD(index_words, direction, 10);

struct call_words {  // 1019
  syntax_node* arguments;
  vhdl_symbol* callee;
  ref_word w7;  // procedure flag
  ref_word w8;  // result type
  ref_word w9;  // resolution state
  half_pair w10;  // low: built-in mode at the call
  type_list* candidates;
};
VHDL_WORD(call_words, candidates, 11);

struct when_words {  // 1020, 1021
  syntax_node* choices;
  syntax_node* statements;
};

struct ref4_words {  // 1026
  ref_word w5, w6, w7, w8;
};

struct range_words {  // 1027
  syntax_node* left;
  alignas(8) int32_t direction;
  syntax_node* right;
  vhdl_symbol* type;
  ref_word w9;
};
VHDL_WORD(range_words, right, 7);

struct leave_words {  // 1029
  ref_word label;
  syntax_node* condition;
  ref_word w7;  // 0 exit, 1 next
  ref_word w8;
  syntax_node* guards;  // the conditions elaboration puts on an exit it moves out of a branch
};
VHDL_WORD(leave_words, guards, 9);

struct choice_words {  // 1030, 1070
  ref_word w5;
};

struct case_words {  // 1031
  syntax_node* w5;
  syntax_node* w6;
  ref_word w7;
};

struct text_words {  // 1032, 1034
  char* text;
};

struct wait_words {  // 1035
  syntax_node* sensitivity;
  syntax_node* condition;
};

struct specification_words {  // 1038
  ref_word w5, w6;
  syntax_node *w7, *w8, *w9, *w10;
};
VHDL_WORD(specification_words, w10, 10);

struct entity_aspect_words {  // 1039
  vhdl_symbol* entity;
  vhdl_symbol* architecture;
  syntax_node *w7, *w8, *w9;   // generic map, port map, a configuration's tree
  vhdl_symbol* configuration;  // the configuration the aspect names, or nil
};
VHDL_WORD(entity_aspect_words, configuration, 10);

struct block_words {  // 1040
  syntax_node* label;
  syntax_node* map;
  syntax_node* body;
  syntax_node* guard;
  syntax_node* w9;
};

struct process_words {  // 1041
  syntax_node* body;
  syntax_node* name;
  ref_word postponed;
  syntax_node* sensitivity;
};

struct guard_words {  // 1042
  syntax_node* expression;
  vhdl_symbol* signal;
};

struct instance_words {  // 1044
  ref_word w5;
  syntax_node* port_map;
  syntax_node* generic_map;
  syntax_node* label;
  syntax_node* aspect;
  syntax_node* w10;
};
VHDL_WORD(instance_words, w10, 10);

struct assertion_words {  // 1046
  syntax_node* condition;
  syntax_node* report;
  syntax_node* severity;
  ref_word w8, w9;
};

struct declaration_words {  // 1047, 1069
  vhdl_symbol* symbol;
  syntax_node* init;
  ref_word w7, w8, w9, w10;
};
VHDL_WORD(declaration_words, w10, 10);

struct empty_value_words {  // 1052
  ref_word w5, w6, w7;
};

struct block_map_words {  // 1053
  syntax_node* generic_map;
  syntax_node* port_map;
  syntax_node* generic_list;
  syntax_node* port_list;
};

struct interface_words {  // 1054
  ref_word object_class;
  syntax_node* identifiers;
  ref_word mode;
  syntax_node* type_mark;
  syntax_node* constraint;
  ref_word signal_kind;
  syntax_node* default_value;
};
VHDL_WORD(interface_words, default_value, 11);

struct loop_words {  // 1064, 1065, 1067
  syntax_node* parameter;  // for loop: the loop parameter's name
  syntax_node* range;      // for loop
  syntax_node* condition;  // while loop
  syntax_node* body;
  syntax_node* w9;
  ref_word label;
  ref_word w11;
};
VHDL_WORD(loop_words, w11, 11);

// An inferred register (1080): what a register statement's D is stored by.
struct inferred_register_words {
  syntax_node* control;          // clock, enable or tristate control
  syntax_node* init_condition;   // set/reset, clear or preset condition
  syntax_node* init_condition2;  // the clear condition of asynchronous preset and clear
  syntax_node* enable;           // clock or load enable
  syntax_node* load;             // load condition of a counter
  alignas(8) int32_t register_kind;
  alignas(8) int32_t async_style;
  attr_cell* attributes;  // a counter's copy: the attributes of the register's object (shared)
};
VHDL_WORD(inferred_register_words, attributes, 12);

// Reverse (1068): an ascending operand seen as a descending one.
struct reverse_words {
  syntax_node* operand;
  alignas(8) int32_t width_less_one;  // of one element
  type_list* candidates;
  vhdl_symbol* resolved;
  half_pair w9;
  half_pair w10;
};
VHDL_WORD(reverse_words, resolved, 8);

struct if_words {  // 1066
  syntax_node *w5, *w6, *w7, *w8;
  ref_word w9, w10, w11;
};

struct attribute_words {  // 1071
  syntax_node* prefix;
  syntax_node* attribute;
  syntax_node* argument;
  ref_word w8;
};

struct typed_value_words {  // 1079
  ref_word w5;
  syntax_node* value;
  ref_word w7, w8;
};

struct words_1081 {
  syntax_node *w5, *w6, *w7, *w8, *w9;
  char* w10;
  char* w11;
  half_pair w12;
};
VHDL_WORD(words_1081, w12, 12);

struct type_mark_words {  // 2084
  vhdl_symbol* type;
};

struct label_node_words {  // 2086
  vhdl_symbol* label;
  syntax_node* statement;
  syntax_node* w7;
};

// Thirteen words: five common ones, then eight by kind. A node begins with
// its source position, so it serves as one for diagnostics.
struct syntax_node : source_position {
  vhdl_kind kind;     // 0 once freed
  syntax_node* next;  // list link; the list is owned by its head
  syntax_node* bits;  // second chain through the same word (owned)
  union {
    operator_words op;
    assign_words assign;
    name_words name;
    constant_words constant;
    alias_ref_words alias_ref;
    unary_words unary;
    index_words index;
    call_words call;
    when_words when;
    ref4_words index_record;
    range_words range;
    leave_words leave;
    choice_words choice;
    case_words case_statement;
    text_words text;
    wait_words wait;
    specification_words specification;
    entity_aspect_words aspect;
    block_words block;
    process_words process;
    guard_words guard;
    instance_words instance;
    assertion_words assertion;
    declaration_words declaration;
    empty_value_words empty_value;
    block_map_words block_map;
    interface_words interface;
    loop_words loop;
    inferred_register_words inferred_register;
    reverse_words reverse;
    if_words if_statement;
    attribute_words attribute;
    typed_value_words typed_value;
    words_1081 w1081;
    type_mark_words type_mark;
    label_node_words label;
    uint64_t raw[NODE_KIND_WORDS];
  };
};

// A node is the eight words of its kind and four more: the file name, the
// line and the kind (sharing a word), next and the bit list.
static_assert(sizeof(syntax_node) == 12 * 8, "a parse-tree node takes 96 bytes");

// ---- Typed records of the symbol kinds -----------------------------------

// Three 16-bit fields hold codes, each its own set:
// - object_words::mode_flavour (high half of an object's word 7): the mode
//   of a port or parameter (2010-2014, 2098 a deferred constant); for any
//   other object its flavour: 2009 the implicit guard signal (its object
//   class), 2017 a function's result, 2099 a variable of a process and 2097
//   such a variable an inlined call reads;
// - object_words::storage (low half of word 9): the storage code, 2081 for
//   an object that holds a constant, 2102 when its net names carry a
//   version offset; its high half (critical) is 1 for an object marked
//   critical, whose value is kept as it is;
// - constant_words::special (low half of a Constant's word 9): 1112 'stable
//   and 1113 'event folded, 2100 a metalogic and 2101 a don't-care value.

// Objects 2076-2083, record elements, enumeration literals, physical units.
struct object_words {
  alignas(8) int32_t low_bit;
  alignas(8) int32_t high_bit;
  alignas(8) int16_t signal_kind;  // BUS 307, REGISTER 353, or 0
  int16_t mode_flavour;
  alignas(8) int16_t w8_low;
  int16_t version_offset;          // of net names
  alignas(8) int16_t storage;
  int16_t critical;      // 1: a local copy marked by a true "critical" attribute
  syntax_node* init;     // initial or default value
  ref_word w11;
  vhdl_symbol* type;
  void* bit_states;      // per-bit states of elaboration
};
VHDL_WORD(object_words, signal_kind, 7);
VHDL_WORD(object_words, w8_low, 8);
VHDL_WORD(object_words, storage, 9);
VHDL_WORD(object_words, init, 10);
VHDL_WORD(object_words, bit_states, 13);
static_assert(offsetof(object_words, mode_flavour) == offsetof(half_pair, high) + word_offset(7) &&
              offsetof(object_words, version_offset) == offsetof(half_pair, high) + word_offset(8));

struct alias_words {  // 1003
  vhdl_symbol* denoted;
  syntax_node* expression;  // the aliased expression
  ref_word w7;              // copied into name nodes that use the alias
};

// Type descriptor (2084, and 2095) by class: scalar classes.
struct scalar_type_words {
  alignas(8) int32_t type_class;
  syntax_node* range_expr;
  syntax_node* range_saved;
  half_pair direction;  // low: TO 362 or DOWNTO 313; high: non-static flag
  alignas(8) int32_t left;
  alignas(8) int32_t right;
  type_list* literals;  // owned for enumerated types
  vhdl_symbol* base;
};
VHDL_WORD(scalar_type_words, base, 12);

struct array_type_words {
  alignas(8) int32_t type_class;
  vhdl_symbol* element;
  vhdl_symbol* index;  // scalar subtype; its direction is the array's
  ref_word w8;
  alignas(8) int32_t low;   // bound words left as created
  alignas(8) int32_t high;
  ref_word w11;
  vhdl_symbol* base;
};
VHDL_WORD(array_type_words, base, 12);

struct record_type_words {
  alignas(8) int32_t type_class;
  ref_word w6, w7;
  scope_table* elements;
  ref_word w9, w10, w11;
  vhdl_symbol* base;
};
VHDL_WORD(record_type_words, elements, 8);
VHDL_WORD(record_type_words, base, 12);

struct subprogram_words {  // 2085
  syntax_node* body;         // nil until the body is analysed
  scope_table* scope;        // its own table
  syntax_node* parameters;   // parameter declarations
  syntax_node* result_decl;  // declaration of the result variable
  vhdl_symbol* result_type;  // nil for a procedure
  half_pair flags;           // low: function flag; high: signature number
  half_pair codes;           // low: purity code; high: operator code
};
VHDL_WORD(subprogram_words, result_type, 9);
VHDL_WORD(subprogram_words, codes, 11);

struct label_words {  // 2086
  scope_table* scope;
  ref_word w6;
  alignas(8) int32_t statement_kind;
};

struct entity_words {  // 2087
  syntax_node* architectures;  // Entity Aspect nodes, in analysis order
  syntax_node* generics;
  syntax_node* ports;
  // The declarative part, then the statement part (passive processes):
  // what elaboration copies in front of an architecture's declarations.
  syntax_node* unit;
  scope_table* scope;
  alignas(8) int32_t existing;
};
VHDL_WORD(entity_words, scope, 9);

struct architecture_words {  // 2088
  syntax_node* declarations;
  syntax_node* unit;
  scope_table* scope;
  ref_word w8;
  char* w9;
  alignas(8) int32_t existing;
};
VHDL_WORD(architecture_words, existing, 10);

struct library_words {  // 2089
  scope_table* units;
  library_name_cell* used;
  char* source;  // source file last analysed into it
};

struct component_words {  // 2090
  syntax_node* generics;
  syntax_node* ports;
  vhdl_symbol* library;
  scope_table* scope;
  vhdl_symbol* entity;  // visible under the same name, or nil
};
VHDL_WORD(component_words, entity, 9);

struct package_words {  // 2091
  scope_table* scope;
  scope_table* body;
  syntax_node* unit;
  alignas(8) int32_t used;
  vhdl_symbol* library;
  alignas(8) int32_t existing;
};
VHDL_WORD(package_words, existing, 10);

struct configuration_words {  // 2092
  syntax_node* tree;
  scope_table* scope;
  vhdl_symbol* entity;
  vhdl_symbol* architecture;
  alignas(8) int32_t existing;
};
VHDL_WORD(configuration_words, existing, 9);

struct user_attribute_words {  // 2055
  vhdl_symbol* type;
};

struct group_template_words {  // 2074
  group_template_entry* entries;
};

struct group_words {  // 2075
  ref_word w5;
  type_list* constituents;
};

struct imported_words {  // 2096
  vhdl_symbol* target;
};

// Fourteen words: kind, name, next homograph, attributes, a serial word,
// then nine by kind. The two 32-bit words share one slot.
struct vhdl_symbol {
  vhdl_kind kind;
  int32_t serial;           // 0 at creation; a declaration number later
  char* name;               // owned, as written in the source
  vhdl_symbol* homograph;   // next visible symbol of the same name
  attr_cell* attributes;    // owned
  union {
    object_words object;
    alias_words alias;
    scalar_type_words scalar;
    array_type_words array;
    record_type_words record;
    subprogram_words subprogram;
    label_words label;
    entity_words entity;
    architecture_words architecture;
    library_words library;
    component_words component;
    package_words package;
    configuration_words configuration;
    user_attribute_words user_attribute;
    group_template_words group_template;
    group_words group;
    imported_words imported;
    uint64_t raw[SYMBOL_KIND_WORDS];
  };
};

static_assert(sizeof(vhdl_symbol) == 13 * 8, "a symbol takes 104 bytes");

#undef VHDL_WORD

// ---- The schema ------------------------------------------------------------

struct node_layout {
  const char* record;  // the typed record's member name, for messages
  word_role words[NODE_KIND_WORDS];
};

struct symbol_layout {
  const char* record;
  word_role words[SYMBOL_KIND_WORDS];
};

// Layout of a node kind; nil for a kind the store does not know.
const node_layout* node_layout_of(vhdl_kind kind);
// Layout of a symbol by kind (a type symbol by its class word); nil when its
// kind words hold nothing of their own.
const symbol_layout* symbol_layout_of(const vhdl_symbol* symbol);

// Word N (5..12) of a node and (5..13) of a symbol, untyped: what a writer
// of whole records reads through the schema.
inline void* node_word_address(syntax_node* node, int word) { return &node->raw[word - 5]; }
inline void* symbol_word_address(vhdl_symbol* symbol, int word) { return &symbol->raw[word - 5]; }
