#pragma once
// The records of a BLIF design with its model hierarchy: the table of models
// a read builds, their subcircuit and macro instances and ".attrib" records,
// and the design object that carries the top network with the kept
// black-box models between the optimiser's phases and into the writers.
//
// Ownership: a Ph_network_t owns its model table and every record in it; a
// model owns its network (the top model's network is the design's top
// network), its lists, its instance records, its attribute arrays and its
// tables; an instance owns its arrays and strings; an attribute owns its name
// and value. Strings are NUL-terminated and allocated with the frame's
// allocator (save_string / mem_release).
#include <cstdint>

struct dyn_array;
struct hash_table;
struct linked_list;
struct node_record;
class TLogicNetwork;

// One ".attrib name kind value" record.
enum : int32_t {
  BLIF_ATTRIBUTE_STRING = 1,
  BLIF_ATTRIBUTE_SCALAR = 2,
  BLIF_ATTRIBUTE_BIT_STRING = 3,
  BLIF_ATTRIBUTE_BOOLEAN = 4,
};

struct blif_attribute {
  char* name = nullptr;
  char* value = nullptr;
  int32_t kind = 0;  // 1-4, written as a number
};

// Instance forms, by keyword.
enum : int32_t {
  BLIF_FORM_SUBCKT = 0,
  BLIF_FORM_MACRO = 1,
  BLIF_FORM_PMACRO = 2,
};

// One ".subckt", ".macro" or ".pmacro" line: connection i joins the formal
// name formals[i] of the instantiated model to actuals[i] of the parent.
struct blif_instance {
  dyn_array* actuals = nullptr;      // node_record*, one per connection, entries may be nil
  dyn_array* formals = nullptr;      // char*, one per connection
  dyn_array* third_names = nullptr;  // char* or nil; nil from the reader, copied when present
  int32_t minus_one = -1;            // always -1
  char* parent_name = nullptr;       // model the instance is placed in
  char* instance_name = nullptr;     // "" when the line names none
  char* model_name = nullptr;        // model instantiated
  int32_t form = BLIF_FORM_SUBCKT;
  dyn_array* attributes = nullptr;   // blif_attribute*, from ".attrib" lines before it
  dyn_array* port_groups = nullptr;  // filled by the open-ABEL writer; never copied
  dyn_array* directions = nullptr;   // int32_t per connection: 1 output pin of the instance, 0 input or undirected
  int32_t removed = 0;
  char* source_file = nullptr;       // from the ".loc" line before it, nil when none
  int32_t source_line = 0;
  int32_t final_word = 0;            // always 0
};

// Number of counters of a model's statistics block.
constexpr int BLIF_STATISTICS_COUNTERS = 38;

struct blif_model {
  TLogicNetwork* network = nullptr;  // nil: a model no ".model" defines (macro or black box)
  linked_list* outputs = nullptr;      // node_record* named in ".outputs", consumed by completion
  linked_list* latch_order = nullptr;  // node_record* named in ".latch_order", consumed by completion
  linked_list* instances = nullptr;    // blif_instance* instantiating this model, wherever placed
  int32_t placed_count = 0;            // instances placed inside this model not yet resolved
  int32_t pending_count = 0;           // working counter of the statistics pass
  int32_t reserved = 0;                // always 0
  char* name = nullptr;
  int32_t* statistics = nullptr;       // BLIF_STATISTICS_COUNTERS counters, nil outside the statistics pass
  linked_list* kept_instances = nullptr;  // blif_instance* placed inside this model after resolution
  hash_table* node_table = nullptr;    // node-keyed; freed with the model, not filled by the reader
  dyn_array* attributes = nullptr;     // blif_attribute*, from ".attrib" lines before the model
  hash_table* net_attributes = nullptr;  // node_record* -> dyn_array* of blif_attribute*
};

// A design: its models by name (case-sensitive) and the top network, which is
// the network of the top model's record.
class Ph_network_t {
 public:
  Ph_network_t() = default;
  Ph_network_t(hash_table* model_table, TLogicNetwork* top_network)
      : models(model_table), top(top_network) {}
  Ph_network_t(const Ph_network_t&) = delete;
  Ph_network_t& operator=(const Ph_network_t&) = delete;

  hash_table* models = nullptr;  // char* model name -> blif_model*
  TLogicNetwork* top = nullptr;
};
