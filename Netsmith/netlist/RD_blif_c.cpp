// The BLIF reader: keywords into models, the model hierarchy, design records.
#include "netlist/RD_blif_c.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "netlist/RD_util_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Unate_c.h"
#include "optimise/sweep_c.h"

#define READ_ASSERT(cond) ((cond) ? (void)0 : Assert(false, "RD_blif_c", __LINE__))

// ---- Design records ----

namespace {

// Memory comes from the frame's allocator so that mem_release can free it, and the constructor
// runs in place so that the defaults in the struct, such as minus_one = -1, are set. No destructor
// runs later, so T must not own anything through one.
template <class T>
T* new_record() {
  return new (mem_alloc_array(1, sizeof(T))) T();
}

char* copy_text(const char* text) { return text ? save_string(text) : nullptr; }

dyn_array* copy_strings(dyn_array* strings) {
  if (!strings) return nullptr;
  dyn_array* copy = array_create(sizeof(char*), array_count(strings));
  for (int i = 0; i < array_count(strings); ++i) array_push(copy, copy_text(array_get<char*>(strings, i)));
  return copy;
}

void free_strings(dyn_array* strings) {
  if (!strings) return;
  for (int i = 0; i < array_count(strings); ++i) mem_release(array_get<char*>(strings, i));
  array_free(strings);
}

void free_instance_list(linked_list* list) {
  if (!list) return;
  for (blif_instance* instance : list_to_vector<blif_instance*>(list)) blif_instance_free(instance);
  list_free(list);
}

// Frees the attribute arrays and the table. The keys are nodes owned by the network and are left
// alone; blif_model_free has already released that network when it gets here.
void free_net_attributes(hash_table* table) {
  if (!table) return;
  hash_generator* gen = hash_gen_start(table);
  void *key = nullptr, *value = nullptr;
  while (hash_gen_next(gen, &key, &value)) blif_attributes_free(static_cast<dyn_array*>(value));
  hash_gen_free(gen);
  hash_table_free(table);
}

hash_table* new_model_table() { return hash_table_create(compare_string_keys, hash_string_key); }

blif_model* find_model(hash_table* table, const char* name) {
  blif_model* model = nullptr;
  hash_table_lookup(table, name, &model);
  return model;
}

// The table's key is the model's own name string, so the entry must go before the model is freed.
void remove_model(hash_table* table, blif_model* model) {
  void* key = model->name;
  hash_table_delete(table, &key);
}

void free_model_table(hash_table* table) {
  if (!table) return;
  for (blif_model* model : blif_models_in(table)) blif_model_free(model);
  hash_table_free(table);
}

network_record* net_of(const blif_model* model) { return model->network ? model->network->GetNetwork() : nullptr; }

}  // namespace

// Gives a snapshot in table order. Callers remove and free models while they walk it, which would
// disturb a generator still running over the table.
std::vector<blif_model*> blif_models_in(hash_table* models) {
  std::vector<blif_model*> list;
  hash_generator* gen = hash_gen_start(models);
  void *key = nullptr, *value = nullptr;
  while (hash_gen_next(gen, &key, &value)) list.push_back(static_cast<blif_model*>(value));
  hash_gen_free(gen);
  return list;
}

blif_attribute* blif_attribute_new(const char* name, int32_t kind, const char* value) {
  auto* attribute = new_record<blif_attribute>();
  attribute->name = copy_text(name);
  attribute->value = copy_text(value);
  attribute->kind = kind;
  return attribute;
}

dyn_array* blif_attributes_copy(dyn_array* attributes) {
  if (!attributes) return nullptr;
  dyn_array* copy = array_create(sizeof(blif_attribute*), array_count(attributes));
  for (int i = 0; i < array_count(attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(attributes, i);
    array_push(copy, blif_attribute_new(attribute->name, attribute->kind, attribute->value));
  }
  return copy;
}

void blif_attributes_free(dyn_array* attributes) {
  if (!attributes) return;
  for (int i = 0; i < array_count(attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(attributes, i);
    mem_release(attribute->name);
    mem_release(attribute->value);
    mem_release(attribute);
  }
  array_free(attributes);
}

blif_instance* blif_instance_new() {
  auto* instance = new_record<blif_instance>();
  instance->actuals = array_create(sizeof(node_record*), 0);
  instance->formals = array_create(sizeof(char*), 0);
  instance->directions = array_create(sizeof(int32_t), 0);
  return instance;
}

void blif_instance_free(blif_instance* instance) {
  if (!instance) return;
  if (instance->actuals) array_free(instance->actuals);
  free_strings(instance->formals);
  free_strings(instance->third_names);
  mem_release(instance->parent_name);
  mem_release(instance->instance_name);
  mem_release(instance->model_name);
  blif_attributes_free(instance->attributes);
  if (instance->port_groups) array_free(instance->port_groups);
  if (instance->directions) array_free(instance->directions);
  mem_release(instance->source_file);
  mem_release(instance);
}

blif_model* blif_model_new(const char* name) {
  auto* model = new_record<blif_model>();
  model->name = save_string(name ? name : "");
  model->instances = list_create();
  model->kept_instances = list_create();
  return model;
}

void blif_model_free(blif_model* model) {
  if (!model) return;
  // The network goes first. Instances hold node pointers into this or a parent's network, and
  // blif_instance_free frees the arrays without following them, so the order in which models are
  // freed does not matter.
  if (model->network) model->network->Release();
  list_free(model->outputs);
  list_free(model->latch_order);
  free_instance_list(model->instances);
  free_instance_list(model->kept_instances);
  mem_release(model->name);
  mem_release(model->statistics);
  if (model->node_table) hash_table_free(model->node_table);
  blif_attributes_free(model->attributes);
  free_net_attributes(model->net_attributes);
  mem_release(model);
}

Ph_network_t* ph_network_create() { return new Ph_network_t(); }

void ph_network_free(Ph_network_t* design) {
  if (!design) return;
  // Normally the top network belongs to a model of the table and goes with it. This has to be
  // found out before the table is freed; afterwards the comparison would read freed records, and
  // without it the top could be released twice.
  bool top_in_table = false;
  for (blif_model* model : design->models ? blif_models_in(design->models) : std::vector<blif_model*>{})
    top_in_table = top_in_table || model->network == design->top;
  free_model_table(design->models);
  if (!top_in_table && design->top) design->top->Release();
  delete design;
}

namespace {

// Nodes are carried over by name: an actual that lies in from becomes the node of that name in to.
// It becomes nil when there is no source network or it belongs to another one. copy_kept_instances
// passes nil for both and fills in the actuals itself. port_groups stays nil.
blif_instance* copy_instance(const blif_instance* instance, network_record* from, network_record* to) {
  blif_instance* copy = blif_instance_new();
  for (int i = 0; i < array_count(instance->actuals); ++i) {
    node_record* actual = array_get<node_record*>(instance->actuals, i);
    node_record* mapped = actual && from && actual->network == from ? network_node_by_name(to, actual->name) : nullptr;
    array_push(copy->actuals, mapped);
  }
  free_strings(copy->formals);
  copy->formals = copy_strings(instance->formals);
  copy->third_names = copy_strings(instance->third_names);
  copy->minus_one = instance->minus_one;
  copy->parent_name = copy_text(instance->parent_name);
  copy->instance_name = copy_text(instance->instance_name);
  copy->model_name = copy_text(instance->model_name);
  copy->form = instance->form;
  copy->attributes = blif_attributes_copy(instance->attributes);
  array_free(copy->directions);
  copy->directions = instance->directions ? array_clone(instance->directions) : nullptr;
  copy->removed = instance->removed;
  copy->source_file = copy_text(instance->source_file);
  copy->source_line = instance->source_line;
  copy->final_word = instance->final_word;
  return copy;
}

hash_table* copy_net_attributes(hash_table* table, network_record* to) {
  if (!table) return nullptr;
  hash_table* copy = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_generator* gen = hash_gen_start(table);
  void *key = nullptr, *value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    // A node with no namesake in the cloned network loses its attributes without a message. The
    // new table is keyed by the clone's nodes, since pointers of the original mean nothing in the
    // copy.
    node_record* node = to ? network_node_by_name(to, static_cast<node_record*>(key)->name) : nullptr;
    if (node) hash_table_insert(copy, node, blif_attributes_copy(static_cast<dyn_array*>(value)));
  }
  hash_gen_free(gen);
  return copy;
}

// The clone of the network of the parent model named by the instance.
struct cloned_model {
  blif_model* original;
  blif_model* copy;
};

network_record* parent_network(const std::vector<cloned_model>& models, const char* parent, bool original) {
  for (const cloned_model& m : models)
    if (parent && std::strcmp(m.original->name, parent) == 0) return net_of(original ? m.original : m.copy);
  return nullptr;
}

void copy_instance_list(linked_list* from, linked_list* to, const std::vector<cloned_model>& models) {
  for (blif_instance* instance : list_to_vector<blif_instance*>(from))
    list_append(to, copy_instance(instance, parent_network(models, instance->parent_name, true),
                                  parent_network(models, instance->parent_name, false)));
}

}  // namespace

Ph_network_t* ph_network_copy(Ph_network_t* design) {
  if (!design) return nullptr;
  Ph_network_t* copy = ph_network_create();
  std::vector<cloned_model> models;
  if (design->models) {
    copy->models = new_model_table();
    // Two passes: an instance sits in the list of the model it instantiates, but its actuals lie
    // in the parent's network. The networks must therefore all be cloned before the first instance
    // is copied.
    for (blif_model* model : blif_models_in(design->models)) {
      blif_model* clone = blif_model_new(model->name);
      clone->network = TLogicNetwork::Clone(model->network);
      clone->placed_count = model->placed_count;
      clone->pending_count = model->pending_count;
      clone->reserved = model->reserved;
      clone->attributes = blif_attributes_copy(model->attributes);
      clone->net_attributes = copy_net_attributes(model->net_attributes, net_of(clone));
      // The table is created empty; its entries are not copied, nor are the outputs, latch order
      // and statistics of the model.
      if (model->node_table) clone->node_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
      hash_table_insert(copy->models, clone->name, clone);
      models.push_back({model, clone});
      // The copy's top must be the very network held by the cloned model, because ph_network_free
      // compares the two pointers to decide who releases it.
      if (model->network && model->network == design->top) copy->top = clone->network;
    }
    for (const cloned_model& m : models) {
      copy_instance_list(m.original->instances, m.copy->instances, models);
      copy_instance_list(m.original->kept_instances, m.copy->kept_instances, models);
    }
  }
  // Reached when the design has no table or its top network belongs to no model; the copy then
  // holds a clone of its own, released separately.
  if (design->top && !copy->top) copy->top = TLogicNetwork::Clone(design->top);
  return copy;
}

// ---- The grammar ----

namespace {

// State of one read, shared by the keyword handlers. Handlers change current as models open and
// close; first stays at the first model started and becomes the top of the design, whichever model
// uses which. The .search and .exdc handlers save parts of it, run read_lines inside themselves
// and put those parts back.
struct read_context {
  hash_table* models = nullptr;  // model name -> blif_model*
  blif_model* first = nullptr;   // the read's result model
  blif_model* current = nullptr; // the open model
  blif_model* last = nullptr;    // the last model started
  int unnamed = 0;
  bool ended = false;            // ".end_local"
  bool exdc_ended = false;       // ".end" or ".model" inside a don't-care section
  std::string pending_model;     // ".model" that ended a don't-care section
  bool has_pending_model = false;
  // Real paths, so that two spellings of one file, or a link to it, compare equal.
  std::vector<std::string> open_files;  // ".search" chain
  blif_line_source* source = nullptr;
  std::string line;
  bool have_line = false;
  bool line_kept = false;  // the current line is the next one to handle
};

bool read_lines(read_context& ctx, bool exdc);

// A record without a network may exist already, because a .subckt can name a model before its
// .model line; that record is then filled in and keeps the instances gathered so far. A record
// with a network is a second definition and fails the read.
bool start_model(read_context& ctx, const char* name) {
  blif_model* model = find_model(ctx.models, name);
  if (model && model->network) {
    read_report(vformat("model %s already defined", name));
    return false;
  }
  if (!model) {
    model = blif_model_new(name);
    hash_table_insert(ctx.models, model->name, model);
  }
  model->network = NewLogicNetwork();
  model->network->SetName(name);
  blif_attributes_free(model->attributes);
  model->attributes = read_take_pending_attributes();
  ctx.current = ctx.last = model;
  if (!ctx.first) ctx.first = model;
  return true;
}

// Last path component, extension included: designs/adder.blif gives adder.blif. Empty when the
// text has no source name.
std::string implicit_model_name() {
  const char* source = read_source_name();
  if (!source) return "";
  const char* slash = std::strrchr(source, '/');
  return slash ? slash + 1 : source;
}

bool ensure_model(read_context& ctx) {
  if (ctx.current) return true;
  // A keyword after .end that needs a model lands here: the last model already has its network, so
  // start_model reports it as already defined and the read fails.
  if (ctx.last) return start_model(ctx, ctx.last->name);
  if (ctx.unnamed++ > 0) {
    read_report("too many unnamed models");
    return false;
  }
  return start_model(ctx, implicit_model_name().c_str());
}

network_record* current_network(read_context& ctx) { return net_of(ctx.current); }

// ---- keyword handlers ----

bool on_model(read_context& ctx, const char*) {
  char* name = read_next_word();
  std::string model_name = name ? name : implicit_model_name();
  return start_model(ctx, model_name.c_str());
}

bool on_search(read_context& ctx, const char*);
bool on_exdc(read_context& ctx, const char*);

// Takes a whole word in base 10: 12 passes, while 12x and an empty or missing word do not. The
// value may have been written even when the result is false.
bool parse_int(const char* word, long* value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  *value = std::strtol(word, &end, 10);
  return *end == '\0' && *value >= INT32_MIN && *value <= INT32_MAX;
}

bool on_attrib(read_context&, const char*) {
  char* name = read_next_word();
  char* kind_word = read_next_word();
  long kind = 0;
  if (!name || !parse_int(kind_word, &kind)) {
    read_report(".attrib requires a name, an integer kind and a value");
    return false;
  }
  // Held back until a later line, such as .model, .subckt, .inputs or .outputs, picks it up with
  // read_take_pending_attributes.
  read_add_pending_attribute(name, int32_t(kind), read_rest_of_line());
  return true;
}

// A cover row "<pattern> <output>" (with no inputs "<output>") as a cube;
// false when the row is malformed. *phase: 1 for an on-set row, 0 for off-set.
bool parse_cover_row(const std::string& row, int inputs, word_set cube, int* phase) {
  // With n inputs the pattern fills places 0 to n-1, a blank stands at n and the output at n+1.
  // For two inputs, '1- 1' has length 4: the blank is at 2 and the output at 3. Without inputs the
  // row is the one output character at 0.
  std::size_t n = std::size_t(inputs);
  std::size_t output = inputs > 0 ? n + 1 : 0;
  if (row.size() != output + 1 || (inputs > 0 && row[n] != ' ')) return false;
  char value = row[output];
  if (value != '0' && value != '1') return false;
  set_make_empty_inline(cube, 2 * inputs);
  for (std::size_t i = 0; i < n; ++i) {
    char c = row[i];
    // Two bits per input: value 1 allows the input to be 0, value 2 allows it to be 1, and 3
    // allows both, so the pattern '1-' stores 2 and then 3. Here 0 marks a bad character.
    int literal = c == '1' ? 2 : c == '0' ? 1 : (c == '-' || c == '2') ? 3 : 0;
    if (!literal) return false;
    cube_set_input_value(cube, int(i), literal);
  }
  *phase = value - '0';
  return true;
}

// Reads cover rows up to the next line that begins with '.', which is kept
// for the grammar loop. Nil (and a message) on a bad row.
sf_family* read_cover_rows(read_context& ctx, int inputs) {
  sf_family* cover = sf_alloc(4, 2 * inputs);
  word_set cube = set_alloc_empty(2 * inputs);
  // -1 until the first row; after that the rows must agree, since a cover lists either the on-set
  // or the off-set. Still -1 at the end means there were no rows, and the empty cover is constant
  // 0.
  int phase = -1;
  const char* failure = nullptr;
  while (!failure) {
    ctx.have_line = ctx.source->next(ctx.line);
    if (!ctx.have_line) break;
    if (ctx.line[0] == '.') {
      ctx.line_kept = true;
      break;
    }
    int row_phase = 0;
    if (!parse_cover_row(ctx.line, inputs, cube, &row_phase)) {
      failure = "bad character in PLA table";
    } else if (phase >= 0 && phase != row_phase) {
      failure = "must give F or R, but not both";
    } else {
      phase = row_phase;
      // Without inputs a "0" row stands for nothing: constant 0.
      if (inputs > 0 || row_phase == 1) sf_push_set(cover, cube);
    }
  }
  set_release(cube);
  if (failure || ctx.source->failed()) {
    if (failure) read_report(failure);
    sf_release(cover);
    return nullptr;
  }
  // Constants need no complement: a lone '0' row pushed no cube, so the cover is already constant
  // 0.
  if (phase != 0 || inputs == 0) return cover;
  // Off-set rows: the node's cover is their complement.
  cube_size_for_inputs(inputs);
  // For two inputs and the single row '11 0', the result covers '0-' and '-0'. The off-set cover
  // is freed after its complement is taken.
  sf_family* on_set = sf_contain(complement(cubelist_from_cover(cover)));
  sf_release(cover);
  return on_set;
}

// Nodes are created where a text first names them; a defined node moves to
// the end of the node list, so that the network keeps the order of the
// text's definitions and a written text reads back in the same order.
void move_to_end(network_record* network, node_record* node) {
  linked_list* nodes = network->nodes;
  // The node holds its own list item, so the move takes constant time however long the list is.
  // The handle stays valid, as the item itself is relinked.
  list_item* item = node->node_list_handle;
  // An item that is not last has a next item, so item->next can be used below without a check.
  if (item == nodes->last) return;
  // The item itself moves: no list item is freed and made again.
  (item->prev ? item->prev->next : nodes->first) = item->next;
  item->next->prev = item->prev;
  item->prev = nodes->last;
  item->next = nullptr;
  nodes->last->next = item;
  nodes->last = item;
}

bool on_names(read_context& ctx, const char* keyword) {
  network_record* network = current_network(ctx);
  // A .cover line puts three numbers before the names. Of their values, the output count alone is
  // checked; the width of the cover comes from the names that follow.
  if (std::strcmp(keyword, "cover") == 0) {
    long nin = 0, nout = 0, nterm = 0;
    if (!parse_int(read_next_word(), &nin) || !parse_int(read_next_word(), &nout) || !parse_int(read_next_word(), &nterm)) {
      read_report(".cover requires nin, nout, nterm");
      return false;
    }
    if (nout != 1) {
      read_report("only single-output .cover allowed");
      return false;
    }
  }
  // A cube holds two bits per input, and a set at most SET_MAX_BITS.
  constexpr int max_inputs = SET_MAX_BITS / 2;
  // One word more than the inputs is allowed, for the output name.
  if (read_count_words() > max_inputs + 1) {
    read_report(vformat("too many names following .names (at most %d inputs)", max_inputs));
    return false;
  }
  static std::vector<node_record*> nodes;  // one cover line at a time
  nodes.clear();
  for (char* name = read_next_word(); name; name = read_next_word())
    nodes.push_back(read_node_by_name_or_new(network, name));
  if (nodes.empty()) {
    read_report("Too few names following .names");
    return false;
  }
  node_record* output = nodes.back();
  // Checked before the rows are read, so that a second definition does not replace the function of
  // the first.
  if (read_node_is_defined(output)) {
    read_report(vformat("fatal: output '%s' is multiply defined", output->name));
    return false;
  }
  int inputs = int(nodes.size()) - 1;
  sf_family* cover = read_cover_rows(ctx, inputs);
  if (!cover) return false;
  node_record** fanins = nullptr;
  if (inputs > 0) {
    fanins = static_cast<node_record**>(mem_alloc_array(std::size_t(inputs), sizeof(node_record*)));
    for (int i = 0; i < inputs; ++i) fanins[i] = nodes[std::size_t(i)];
  }
  node_put_function(output, fanins, inputs, cover);
  move_to_end(network, output);
  return true;
}

bool on_gate(read_context&, const char* keyword) {
  // These keywords are known but need a gate library, which this reader does not use, so they end
  // the read instead of being passed over.
  read_report(vformat("cannot process %s without a library", (std::string(".") + keyword).c_str()));
  return false;
}

int instance_form(const char* keyword) {
  if (std::strcmp(keyword, "macro") == 0) return BLIF_FORM_MACRO;
  if (std::strcmp(keyword, "pmacro") == 0) return BLIF_FORM_PMACRO;
  return BLIF_FORM_SUBCKT;
}

bool add_connection(network_record* network, blif_instance* instance, char* word) {
  // The word is split in place: 'a=+n1' leaves the formal 'a' in word and 'n1' in actual, with
  // direction 1. 'a=-n1' and 'a=n1' both give 0, and 'a=' leaves the node nil, an unconnected pin.
  char* equals = std::strchr(word, '=');
  if (!equals) {
    read_report(vformat("bad format for formal := actual in .subckt: %s", word));
    return false;
  }
  *equals = '\0';
  const char* actual = equals + 1;
  int direction = 0;
  if (*actual == '+' || *actual == '-') direction = *actual++ == '+' ? 1 : 0;
  node_record* node = nullptr;
  if (*actual) {
    node = read_node_by_name_or_new(network, actual);
    // The instance drives this net, so within the parent it counts as an input for as long as the
    // instance is not flattened. A node that already has a function is left alone; map_connections
    // reports the clash if the instance is flattened.
    if (direction == 1 && node->type != NODE_PRIMARY_INPUT && !node->function)
      network_change_node_type(network, node, NODE_PRIMARY_INPUT);
    // A connection without a direction is an input pin, as the writer
    // writes it: its actual drives an output of the network then, so no
    // sweep can free a node the instance still names.
    if (direction == 0) {
      node = network_add_unnamed_output(network, node);
      read_mark_generated_name(network, node);
    }
  }
  // The three arrays grow together, one entry per connection, so that an index means the same pin
  // in all of them.
  array_push(instance->actuals, node);
  array_push(instance->formals, save_string(word));
  array_push(instance->directions, int32_t(direction));
  return true;
}

bool on_instance(read_context& ctx, const char* keyword) {
  network_record* network = current_network(ctx);
  char* model_name = read_next_word();
  if (!model_name) {
    read_report("missing name in subckt");
    return false;
  }
  if (std::strchr(model_name, '=')) {
    const char* source = read_source_name();
    sink_warn(vformat("\"%s\", line %d: calling subckt %s  (contains `=')\\n", source ? source : "",
                          int(read_line_number()), model_name)
                  .c_str());
  }
  blif_instance* instance = blif_instance_new();
  instance->form = instance_form(keyword);
  instance->model_name = save_string(model_name);
  instance->parent_name = save_string(ctx.current->name);
  // The instance name is optional: a word without '=' right after the model name is the name,
  // while one with '=' is already the first connection.
  char* word = read_next_word();
  instance->instance_name = save_string(word && !std::strchr(word, '=') ? word : "");
  if (word && !std::strchr(word, '=')) word = read_next_word();
  for (; word; word = read_next_word()) {
    if (!add_connection(network, instance, word)) {
      blif_instance_free(instance);
      return false;
    }
  }
  instance->attributes = read_take_pending_attributes();
  read_location location = read_take_pending_location();
  instance->source_file = location.file;
  instance->source_line = location.line;
  mem_release(location.signal);
  blif_model* model = find_model(ctx.models, model_name);
  if (!model) {
    // The model is named before its .model line, or is never defined: the record is made without a
    // network. If none arrives by the end of the text, the model counts as a black box.
    model = blif_model_new(model_name);
    hash_table_insert(ctx.models, model->name, model);
  }
  // Listed under the model it instantiates, not under the parent. The parent just counts it in
  // placed_count, and the resolution takes one off for an instance it flattens or keeps, so the
  // parent is ready at 0.
  list_append(model->instances, instance);
  ctx.current->placed_count++;
  return true;
}

void give_net_attributes(blif_model* model, node_record* node) {
  dyn_array* attributes = read_take_pending_attributes();
  if (!attributes) return;
  if (!model->net_attributes) model->net_attributes = hash_table_create(compare_pointer_keys, hash_pointer_key);
  dyn_array* held = nullptr;
  if (hash_table_lookup(model->net_attributes, node, &held)) {
    // A node already holding attributes gets these appended. The joined array takes over the
    // attribute pointers, so the second array alone is freed and not the attributes it held.
    array_concat(held, attributes);
    array_free(attributes);
    return;
  }
  hash_table_insert(model->net_attributes, node, attributes);
}

bool on_inputs(read_context& ctx, const char*) {
  network_record* network = current_network(ctx);
  for (char* name = read_next_word(); name; name = read_next_word()) {
    node_record* node = read_node_by_name_or_new(network, name);
    if (read_node_is_defined(node)) {
      read_report(vformat("input '%s' is multiply defined", name));
      return false;
    }
    network_change_node_type(network, node, NODE_PRIMARY_INPUT);
    give_net_attributes(ctx.current, node);
  }
  return true;
}

bool on_outputs(read_context& ctx, const char*) {
  network_record* network = current_network(ctx);
  if (!ctx.current->outputs) ctx.current->outputs = list_create();
  for (char* name = read_next_word(); name; name = read_next_word()) {
    node_record* node = read_node_by_name_or_new(network, name);
    // Just noted here: the text may define the node later, so the list waits until the model is
    // completed.
    list_append(ctx.current->outputs, node);
    give_net_attributes(ctx.current, node);
  }
  return true;
}

bool all_digits(const char* word) {
  if (!*word) return false;
  for (const char* p = word; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool on_loc(read_context&, const char*) {
  std::vector<char*> words;
  for (char* w = read_next_word(); w; w = read_next_word()) words.push_back(w);
  int digits = -1;
  for (int i = int(words.size()) - 1; i > 0 && digits < 0; --i)
    if (all_digits(words[std::size_t(i)])) digits = i;
  if (digits < 0) return true;
  std::string file;
  for (int i = 0; i < digits; ++i) file += (i ? " " : "") + std::string(words[std::size_t(i)]);
  long line = std::strtol(words[std::size_t(digits)], nullptr, 10);
  if (line > INT32_MAX) line = INT32_MAX;
  const char* signal = std::size_t(digits + 1) < words.size() ? words[std::size_t(digits + 1)] : nullptr;
  read_set_pending_location(file.c_str(), int32_t(line), signal);
  return true;
}

bool on_latch(read_context& ctx, const char* keyword) {
  return read_latch_line(current_network(ctx), std::strcmp(keyword, "clatch") == 0);
}

bool on_latch_order(read_context& ctx, const char*) {
  network_record* network = current_network(ctx);
  if (!ctx.current->latch_order) ctx.current->latch_order = list_create();
  for (char* name = read_next_word(); name; name = read_next_word())
    list_append(ctx.current->latch_order, read_node_by_name_or_new(network, name));
  return true;
}

bool on_code(read_context& ctx, const char*) { return read_code_line(current_network(ctx)); }

bool on_cycle(read_context& ctx, const char*) {
  char* word = read_count_words() == 1 ? read_next_word() : nullptr;
  char* end = nullptr;
  double value = word ? std::strtod(word, &end) : 0;
  if (!word || end == word || *end) {
    read_report(".cycle requires single real argument");
    return false;
  }
  network_set_cycle_time(current_network(ctx), value);
  return true;
}

bool on_clock(read_context& ctx, const char*) { return read_clock_line(current_network(ctx)); }
bool on_clock_event(read_context& ctx, const char*) { return read_clock_event_line(current_network(ctx)); }

bool on_end(read_context& ctx, const char*) {
  ctx.current = nullptr;
  return true;
}

bool on_end_local(read_context& ctx, const char*) {
  ctx.ended = true;
  return true;
}

using keyword_handler = bool (*)(read_context&, const char*);

// One handler can serve several keywords and gets the keyword without its dot to tell them apart,
// as on_names does for names and cover.
struct keyword_entry {
  const char* keyword;
  keyword_handler handler;
  bool needs_model;  // opens the unnamed model when none is open
};

const keyword_entry keyword_table[] = {
    {"model", on_model, false},         {"circuit", on_model, false},   {"search", on_search, false},
    {"attrib", on_attrib, false},       {"exdc", on_exdc, false},       {"names", on_names, true},
    {"cover", on_names, true},          {"gate", on_gate, true},        {"mlatch", on_gate, true},
    {"subckt", on_instance, true},      {"macro", on_instance, true},   {"pmacro", on_instance, true},
    {"inputs", on_inputs, true},        {"outputs", on_outputs, true},  {"loc", on_loc, true},
    {"latch", on_latch, true},          {"clatch", on_latch, true},     {"latch_order", on_latch_order, true},
    {"code", on_code, true},            {"cycle", on_cycle, true},      {"clock", on_clock, true},
    {"clock_event", on_clock_event, true}, {"end", on_end, false},      {"end_local", on_end_local, false},
};

const keyword_entry* find_keyword(const char* keyword) {
  for (const keyword_entry& entry : keyword_table)
    if (std::strcmp(entry.keyword, keyword) == 0) return &entry;
  return nullptr;
}

void report_stray_line(const char* first) {
  const char* source = read_source_name();
  std::string text = vformat("\"%s\", line %d: %s %s", source ? source : "", int(read_line_number()), first,
                                 read_rest_of_line());
  sink_warn(text.c_str());
}

// One keyword line; false when the read fails. In a don't-care section
// ".end" and ".model" end the section.
bool handle_line(read_context& ctx, bool exdc) {
  read_set_current_line(ctx.line);
  char* first = read_next_word();
  if (!first) return true;
  if (first[0] != '.') {
    // A line without a leading dot outside a cover is warned about and skipped; it does not fail
    // the read.
    report_stray_line(first);
    return true;
  }
  const char* keyword = first + 1;
  if (exdc && (std::strcmp(keyword, "end") == 0 || std::strcmp(keyword, "model") == 0 ||
               std::strcmp(keyword, "circuit") == 0)) {
    // Of end, model and circuit, end alone starts with 'e'. The name of the next model is kept for
    // on_exdc, which opens that model after the section is closed.
    if (keyword[0] != 'e') {
      char* name = read_next_word();
      ctx.pending_model = name ? name : implicit_model_name();
      ctx.has_pending_model = true;
    }
    ctx.exdc_ended = true;
    return true;
  }
  const keyword_entry* entry = find_keyword(keyword);
  if (!entry) return true;
  if (entry->needs_model && !ensure_model(ctx)) return false;
  return entry->handler(ctx, keyword);
}

bool read_lines(read_context& ctx, bool exdc) {
  // Runs nested: once for the whole text and again inside on_search and on_exdc, whose loops stop
  // at the end of the file or on exdc_ended. The end of input is a success unless the source
  // reports a failure.
  while (!ctx.ended && !ctx.exdc_ended) {
    // A dot line that ended a cover has been read already and is handled now instead of a new one.
    if (!ctx.line_kept) ctx.have_line = ctx.source->next(ctx.line);
    ctx.line_kept = false;
    if (!ctx.have_line) return !ctx.source->failed();
    if (!handle_line(ctx, exdc)) return false;
  }
  return true;
}

// ---- .search and .exdc ----

// Deeper .search chains are refused: each level holds its file open.
constexpr std::size_t max_search_depth = 200;

// The open file of a search name and its real path; nil (and a message)
// when it is missing, is not a regular file or cannot be opened.
std::FILE* open_search_file(const char* name, std::string& path) {
  struct stat info {};
  if (stat(name, &info) != 0) {
    int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      read_report(vformat("search file %s not found", name));
    else
      read_report(vformat("search file %s cannot be read: %s", name, std::strerror(error)));
    return nullptr;
  }
  // Refused before it is opened: opening a pipe for reading would wait for a writer.
  if (!S_ISREG(info.st_mode)) {
    read_report(vformat("search file %s not found", name));
    return nullptr;
  }
  char* real = realpath(name, nullptr);
  std::FILE* file = real ? file_open_text(real, "r") : nullptr;
  if (!file) {
    int error = errno;
    std::free(real);
    read_report(vformat("search file %s cannot be read: %s", name, std::strerror(error)));
    return nullptr;
  }
  path = real;
  std::free(real);
  return file;
}

bool on_search(read_context& ctx, const char*) {
  char* name = read_next_word();
  if (!name) {
    read_report("missing file name for search");
    return false;
  }
  if (ctx.open_files.size() >= max_search_depth) {
    read_report(vformat("search file %s: .search files nest deeper than %d", name, int(max_search_depth)));
    return false;
  }
  std::string path;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_search_file(name, path), std::fclose);
  if (!file) return false;
  // A file still open further up the chain would be read without end. Reading the same file twice,
  // one after the other, passes this test.
  for (const std::string& open : ctx.open_files) {
    if (open != path) continue;
    read_report(vformat("search file %s includes itself", name));
    return false;
  }
  // The included file is read by the same loop on the same context, so what names the present
  // place in the text is saved and put back. The current model is saved too, so that the including
  // file goes on in its own model; models opened inside stay in the table.
  std::string saved_name = read_source_name() ? read_source_name() : "";
  bool had_name = read_source_name() != nullptr;
  int32_t saved_line = read_line_number();
  blif_line_source* saved_source = ctx.source;
  std::string saved_line_text = ctx.line;
  blif_model* saved_current = ctx.current;
  auto source = std::make_unique<blif_line_source>(file.get(), nullptr);
  ctx.open_files.push_back(path);
  ctx.source = source.get();
  read_set_source_name(name);
  bool ok = read_lines(ctx, false);
  file.reset();
  ctx.open_files.pop_back();
  ctx.source = saved_source;
  ctx.line = saved_line_text;
  ctx.have_line = true;
  ctx.line_kept = false;
  if (!ok) return false;
  ctx.current = saved_current;
  // Messages go on naming the including file and its line.
  read_set_source_name(had_name ? saved_name.c_str() : nullptr);
  read_set_line_number(saved_line);
  return true;
}

bool on_exdc(read_context& ctx, const char*) {
  blif_model* parent = ctx.current;
  if (!parent) {
    read_report("external don't care w/o associated network");
    return false;
  }
  // The section is read into a model outside the table, named like its parent. The unique_ptr
  // frees it if the read fails or throws.
  std::unique_ptr<blif_model, void (*)(blif_model*)> dc(blif_model_new(parent->name), blif_model_free);
  dc->network = NewLogicNetwork();
  dc->network->SetName(parent->name);
  ctx.current = dc.get();
  bool ok = read_lines(ctx, true);
  ctx.exdc_ended = false;
  ctx.current = parent;
  // An instance inside the section is refused: it carries the name that the section shares with
  // its parent, so the resolution would look for its nodes in the parent's network, where they are
  // not.
  ok = ok && dc->placed_count == 0 && read_complete_model(dc.get());
  if (!ok) {
    read_report("bad/missing external don't care network");
    return false;
  }
  network_record* network = net_of(parent);
  network_free(network->exdc);
  network->exdc = net_of(dc.get());
  // The don't-care network now belongs to the parent's network; detaching it keeps blif_model_free
  // from releasing it.
  dc->network->SetNetwork(nullptr);
  dc.reset();
  if (!ctx.has_pending_model) return true;
  ctx.has_pending_model = false;
  // The .model line that closed the section was consumed there, so its model is opened now.
  return start_model(ctx, ctx.pending_model.c_str());
}

}  // namespace

// ---- The model hierarchy ----

namespace {

// While the resolution runs, a model belongs to one of the three, models, boxes or top, which lets
// free_resolution free them one after another without meeting a model twice.
struct resolution {
  hash_table* models = nullptr;    // T: models still to resolve
  hash_table* boxes = nullptr;     // R: black-box models
  blif_model* top = nullptr;       // the top model once it left T
};

// Works while the parent is unresolved: a parent stays in the table as long as its placed_count is
// above 0.
blif_model* parent_of(hash_table* models, const blif_instance* instance) {
  blif_model* parent = find_model(models, instance->parent_name);
  READ_ASSERT(parent != nullptr);
  return parent;
}

// A black box: its instances stay, kept by the models they are placed in.
void keep_black_box(resolution& r, blif_model* model) {
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
    blif_model* parent = parent_of(r.models, instance);
    parent->placed_count--;
    mem_release(instance->model_name);
    instance->model_name = save_string(model->name);
    list_append(parent->kept_instances, instance);
  }
  // The instances now belong to their parents' kept lists, so list_free drops the list and not the
  // instances.
  list_free(model->instances);
  model->instances = list_create();
  remove_model(r.models, model);
  hash_table_insert(r.boxes, model->name, model);
}

std::string node_name(const node_record* node) { return node->name ? node->name : ""; }

// Maps the instance's formals to the parent's actual nodes; false after
// the whole list when a connection is wrong.
bool map_connections(blif_instance* instance, network_record* model, network_record* parent, hash_table* map,
                     hash_table* connected_ports) {
  bool ok = true;
  const char* parent_name = instance->parent_name;
  const char* model_name = instance->model_name;
  hash_table* driven_actuals = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (int c = array_count(instance->actuals) - 1; c >= 0; --c) {
    const char* formal = array_get<char*>(instance->formals, c);
    node_record* actual = array_get<node_record*>(instance->actuals, c);
    node_record* port = network_node_by_name(model, formal);
    if (!port || !read_is_true_port(model, port)) {
      read_report(vformat("model `%s', \".subckt %s\": formal argument \"%s\" not part of `%s'", parent_name,
                              model_name, formal, model_name));
      ok = false;
      continue;
    }
    if (!actual) continue;
    bool output = port->type == NODE_PRIMARY_OUTPUT;
    // add_connection put an output node on this net to hold it. Flattening needs the net itself:
    // the output node is deleted, its array entry is cleared so that nothing points at the freed
    // node, and the driver takes its place.
    if (actual->type == NODE_PRIMARY_OUTPUT) {
      node_record* driver = actual->fanin[0];
      network_delete_node(parent, actual);
      array_store(instance->actuals, c, static_cast<node_record*>(nullptr));
      actual = driver;
    }
    // A latch output already has its driver (the latch), and so has an
    // actual that an earlier output of this instance drives.
    bool driven = actual->function || (actual->type == NODE_PRIMARY_INPUT && latch_from_node(actual)) ||
                  (output && hash_table_contains(driven_actuals, actual));
    if (output && driven) {
      std::string a = node_name(actual);
      read_report(vformat("model `%s', \".subckt %s\": in \"%s=%s\", \"%s\" is output but \"%s\" already has function",
                              parent_name, model_name, formal, a.c_str(), formal, a.c_str()));
      ok = false;
      continue;
    }
    // The instance is about to drive this net, so it stops being an input of the parent.
    if (output && actual->type == NODE_PRIMARY_INPUT) network_change_node_type(parent, actual, NODE_INTERNAL);
    if (output) {
      hash_table_insert(driven_actuals, actual, nullptr);
      hash_table_insert(connected_ports, port, nullptr);
      // For an output, the driver inside the model is mapped to the actual, so the driver's
      // function lands directly on the parent's net. If port y is driven by n1 and joined to net
      // s, n1 becomes s. The port is noted in connected_ports, so copy_nodes makes no second
      // output for it.
      port = port->fanin[0];
    }
    if (hash_table_contains(map, port)) {
      read_report(vformat("model `%s', \".subckt %s\": formal argument \"%s\" specified twice", parent_name,
                              model_name, formal));
      ok = false;
      continue;
    }
    hash_table_insert(map, port, actual);
  }
  hash_table_free(driven_actuals);
  return ok;
}

// Translates nodes of one instance's model into nodes of the parent. The map has been seeded by
// map_connections with the connected ports, so the copied logic and the parent's own meet at the
// same nets.
struct flattening {
  network_record* parent;
  std::string prefix;
  hash_table* map;
  node_record* image(node_record* node) { return read_instance_node(parent, prefix.c_str(), node, map); }
  // A latch output's image must be an input of the parent.
  node_record* input_image(node_record* node) {
    node_record* img = image(node);
    if (img->type != NODE_PRIMARY_INPUT && !img->function && img->fanin_count == 0)
      network_change_node_type(parent, img, NODE_PRIMARY_INPUT);
    return img;
  }
  node_record* terminal(node_record* control) {
    // A latch control is an output node in the model. Its driver's image is what the parent needs,
    // and the control output is made or found on that. A missing control stays nil.
    return control ? read_control_output(parent, image(control->fanin[0])) : nullptr;
  }
};

void copy_latch(flattening& f, latch_record* latch) {
  // The data net is the driver behind the latch's input node; the parent gets a new output node on
  // that net to act as input of the copied latch. The signal name gains the instance in front: q
  // in instance u1 becomes u1/q.
  node_record* data = f.image(latch->input->fanin[0]);
  node_record* output = f.input_image(latch->output);
  node_record* input = network_add_unnamed_output(f.parent, data);
  read_mark_generated_name(f.parent, input);
  latch_record* copy = nullptr;
  network_create_latch(f.parent, &copy, input, output);
  READ_ASSERT(copy != nullptr);
  copy->initial_value = latch->initial_value;
  copy->present_value = latch->present_value;
  copy->clatch = latch->clatch;
  copy->kind = latch->kind;
  copy->source_file = copy_text(latch->source_file);
  copy->source_line = latch->source_line;
  copy->attributes = blif_attributes_copy(static_cast<dyn_array*>(latch->attributes));
  if (latch->signal_name) copy->signal_name = save_string((f.prefix + "/" + latch->signal_name).c_str());
  latch_set_control(copy, f.terminal(latch->control));
  latch_set_init(copy, f.terminal(latch->init));
  latch_set_init2(copy, f.terminal(latch->init2));
  latch_set_clkena(copy, f.terminal(latch->clock_enable));
}

node_record** fanin_images(flattening& f, const node_record* node) {
  if (node->fanin_count == 0) return nullptr;
  auto** fanins = static_cast<node_record**>(mem_alloc_array(std::size_t(node->fanin_count), sizeof(node_record*)));
  for (int32_t i = 0; i < node->fanin_count; ++i) fanins[i] = f.image(node->fanin[i]);
  return fanins;
}

void copy_nodes(flattening& f, network_record* model, hash_table* connected_ports) {
  for (node_record* input : list_to_vector<node_record*>(model->inputs))
    if (network_is_true_pi(model, input) && !hash_table_contains(f.map, input)) f.image(input);
  for (node_record* node : list_to_vector<node_record*>(model->nodes)) {
    if (node->type == NODE_PRIMARY_INPUT) continue;
    if (node->type == NODE_PRIMARY_OUTPUT) {
      latch_record* latch = latch_from_node(node);
      if (latch && latch->input == node) copy_latch(f, latch);
      // A connected output was dealt with through the map; an unconnected one becomes an output of
      // the parent, with one fanin and no cover.
      if (!network_is_true_po(model, node) || hash_table_contains(connected_ports, node)) continue;
      node_record* driver = f.image(node->fanin[0]);
      node_record* img = f.image(node);
      auto** fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
      fanin[0] = driver;
      node_put_function(img, fanin, 1, nullptr);
      network_change_node_type(f.parent, img, NODE_PRIMARY_OUTPUT);
      continue;
    }
    node_record* img = f.image(node);
    // The cover is cloned, since the same model can be flattened into several places and still
    // owns its own.
    node_put_function(img, fanin_images(f, node), node->fanin_count, node->function ? sf_clone(node->function) : nullptr);
  }
}

// A black box inside the model needs a record of its own for this instance. Nodes are translated
// through the map, and names are joined with a colon: box u2 inside instance u1 becomes u1:u2,
// which keeps two uses of the model apart.
void copy_kept_instances(flattening& f, blif_model* model, blif_model* parent) {
  for (blif_instance* kept : list_to_vector<blif_instance*>(model->kept_instances)) {
    blif_instance* copy = copy_instance(kept, nullptr, nullptr);
    for (int i = 0; i < array_count(kept->actuals); ++i) {
      node_record* actual = array_get<node_record*>(kept->actuals, i);
      array_store(copy->actuals, i, actual ? f.image(actual) : static_cast<node_record*>(nullptr));
    }
    mem_release(copy->instance_name);
    copy->instance_name = save_string((f.prefix + ":" + kept->instance_name).c_str());
    mem_release(copy->parent_name);
    copy->parent_name = save_string(parent->name);
    list_append(parent->kept_instances, copy);
  }
}

bool flatten_instance(resolution& r, blif_instance* instance, blif_model* model) {
  blif_model* parent = parent_of(r.models, instance);
  parent->placed_count--;
  network_record* parent_net = net_of(parent);
  READ_ASSERT(parent_net != nullptr);
  hash_table* map = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table* connected = hash_table_create(compare_pointer_keys, hash_pointer_key);
  bool ok = map_connections(instance, net_of(model), parent_net, map, connected);
  if (ok) {
    flattening f{parent_net, instance->instance_name ? instance->instance_name : "", map};
    copy_nodes(f, net_of(model), connected);
    copy_kept_instances(f, model, parent);
  }
  hash_table_free(map);
  hash_table_free(connected);
  return ok;
}

// A model whose instances are all resolved: completed, then flattened into
// every model that uses it.
bool resolve_model(resolution& r, blif_model* model, blif_model* top) {
  if (!read_complete_model(model)) return false;
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
    if (!flatten_instance(r, instance, model)) return false;
  remove_model(r.models, model);
  if (model != top) {
    blif_model_free(model);
    return true;
  }
  r.top = model;
  // These instances came through the flattening with the top as parent. They return to the lists
  // of their black boxes, which keep_black_box had emptied, so the boxes own them again; the kept
  // list is then dropped without freeing them.
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->kept_instances)) {
    blif_model* box = find_model(r.boxes, instance->model_name);
    READ_ASSERT(box != nullptr);
    list_append(box->instances, instance);
  }
  list_free(model->kept_instances);
  model->kept_instances = list_create();
  free_instance_list(model->instances);
  model->instances = list_create();
  return true;
}

// The models resolve in passes over the model table: a pass visits the
// models in table order and takes each that is ready when its turn comes
// (a black box, or a model with no instance left unresolved in it), so a
// model made ready by one later in the table waits for the next pass. The
// passes are simulated with a queue ordered by (pass, place in the table):
// the same models resolve in the same order, with the same reports, but a
// chain of nested models costs no pass over the table per level.
bool resolve_hierarchy(resolution& r, blif_model* top) {
  read_set_source_name(nullptr);
  std::vector<blif_model*> table = blif_models_in(r.models);
  std::unordered_map<const blif_model*, std::size_t> place;
  place.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) place.emplace(table[i], i);
  using turn = std::pair<std::size_t, std::size_t>;  // pass, place
  std::priority_queue<turn, std::vector<turn>, std::greater<turn>> queue;
  std::vector<bool> queued(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // A model without a network is a black box and is ready at once. The others wait for
    // placed_count to reach 0.
    queued[i] = !table[i]->network || table[i]->placed_count < 1;
    if (queued[i]) queue.push({0, i});
  }
  while (!queue.empty()) {
    auto [pass, at] = queue.top();
    queue.pop();
    blif_model* model = table[at];
    // The models this one is placed in: they may become ready.
    std::vector<blif_model*> parents;
    // Noted before the model is resolved, since resolve_model can free the model and its
    // instances. A parent placing it twice appears twice; the queued flag lets it in once.
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
      parents.push_back(parent_of(r.models, instance));
    if (!model->network) {
      keep_black_box(r, model);
    } else if (!resolve_model(r, model, top)) {
      return false;
    }
    for (blif_model* parent : parents) {
      std::size_t p = place.at(parent);
      if (queued[p] || parent->placed_count >= 1) continue;
      queued[p] = true;
      // Take table order A, B, C, where A places B and B places C: C runs in pass 0 at place 2, B
      // at place 1 lies before it and gets pass 1, and A gets pass 2. A parent later in the table
      // than its child joins the same pass.
      queue.push({p > at ? pass : pass + 1, p});
    }
  }
  // Models left over wait for each other or for one that does, since a model with no open instance
  // would have been queued.
  if (hash_table_count(r.models) == 0) return true;
  read_report("Cyclic model dependency detected, probably involving:");
  for (blif_model* model : blif_models_in(r.models)) read_report(model->name);
  return false;
}

// Resets r afterwards, so a second call finds three nils and does nothing.
void free_resolution(resolution& r) {
  free_model_table(r.models);
  free_model_table(r.boxes);
  blif_model_free(r.top);
  r = resolution{};
}

// Exchanges the names of the output node at an instance pin and of the net that drives it, when
// the driver has exactly one true output. Removed instances, unconnected pins and nets driven by
// something other than an internal node are left alone.
void swap_connection_names(hash_table* models) {
  for (blif_model* model : blif_models_in(models)) {
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      if (instance->removed) continue;
      for (int i = 0; i < array_count(instance->actuals); ++i) {
        node_record* actual = array_get<node_record*>(instance->actuals, i);
        if (!actual || actual->type != NODE_PRIMARY_OUTPUT) continue;
        node_record* driver = actual->fanin[0];
        if (driver->type != NODE_INTERNAL) continue;
        int true_outputs = 0;
        node_visit_fanouts(driver, [&](const fanout_entry* entry) {
          true_outputs += network_is_true_po(driver->network, entry->fanout) ? 1 : 0;
        });
        if (true_outputs == 1) network_exchange_names(driver->network, actual, driver);
      }
    }
  }
}

// Reads every line into the context's model table; false on a read error.
bool read_all(read_context& ctx, std::FILE* file) {
  read_reset_pending();
  auto source = std::make_unique<blif_line_source>(file, file ? nullptr : read_input_text());
  ctx.models = new_model_table();
  ctx.source = source.get();
  bool ok = false;
  try {
    ok = read_lines(ctx, false);
  } catch (...) {
    // A report that ends the run leaves nothing of the read behind.
    free_model_table(ctx.models);
    ctx.models = nullptr;
    read_reset_pending();
    throw;
  }
  // The source dies with this function, so the context must not keep pointing at it.
  ctx.source = nullptr;
  read_reset_pending();
  return ok;
}

// Every model of the table completed, as read (no flattening).
bool complete_every_model(hash_table* models) {
  read_set_source_name(nullptr);  // as in the resolution: messages name the model
  for (blif_model* model : blif_models_in(models)) {
    if (!model->network) continue;
    if (!read_complete_model(model)) return false;
    model->network->RenameBlankNames();
  }
  return true;
}

// Reads and resolves: the top model with the black boxes in r.
int32_t read_and_resolve(std::FILE* file, resolution& r) {
  read_context ctx;
  bool ok = read_all(ctx, file);
  r.models = ctx.models;
  r.boxes = new_model_table();
  if (ok && !ctx.first) {
    free_resolution(r);
    return READ_BLIF_NOTHING;
  }
  try {
    if (!ok || !resolve_hierarchy(r, ctx.first)) {
      free_resolution(r);
      return READ_BLIF_FAILED;
    }
    r.top->network->RenameBlankNames();
  } catch (...) {
    free_resolution(r);
    throw;
  }
  return READ_BLIF_OK;
}

int32_t read_flat_design(std::FILE* file, Ph_network_t** design, int name_swap, bool bind_exdc) {
  resolution r;
  int32_t status = read_and_resolve(file, r);
  if (status != READ_BLIF_OK) return status;
  hash_table* boxes = r.boxes;
  blif_model* top = r.top;
  // After a successful resolution this table is empty, so freeing it loses no model. The top joins
  // the black boxes, whose table becomes the design's; the names cannot clash, as both came out of
  // one table keyed by name.
  hash_table_free(r.models);
  hash_table_insert(boxes, top->name, top);
  try {
    network_record* net = net_of(top);
    int ok = 1;
    // Before the sweep, which drops a don't-care network it cannot pair.
    if (bind_exdc && net->exdc) {
      read_drop_output_buffers(net);
      read_check_exdc(net, &ok);
    }
    if (!ok) {
      free_model_table(boxes);
      return READ_BLIF_FAILED;
    }
    network_sweep(net);
    if (name_swap) swap_connection_names(boxes);
  } catch (...) {
    free_model_table(boxes);
    throw;
  }
  *design = new Ph_network_t(boxes, top->network);
  return READ_BLIF_OK;
}

}  // namespace

// Flattens, leaves the names at instance pins alone and checks the don't-care network. The design
// stays nil unless the result is READ_BLIF_OK.
int32_t read_blif_block(std::FILE* file, Ph_network_t** design) {
  *design = nullptr;
  return read_flat_design(file, design, 0, true);
}

int32_t read_blif_models(std::FILE* file, Ph_network_t** design, int flatten, int name_swap) {
  *design = nullptr;
  // Without flattening the models stay separate, with instances listed under the models they
  // instantiate. The first model's network becomes the top.
  if (!flatten) {
    read_context ctx;
    bool ok = read_all(ctx, file);
    if (ok && !ctx.first) {
      free_model_table(ctx.models);
      return READ_BLIF_NOTHING;
    }
    try {
      if (!ok || !complete_every_model(ctx.models)) {
        free_model_table(ctx.models);
        return READ_BLIF_FAILED;
      }
      for (blif_model* model : blif_models_in(ctx.models))
        if (model->network) network_sweep(net_of(model));
      if (name_swap) swap_connection_names(ctx.models);
    } catch (...) {
      free_model_table(ctx.models);
      throw;
    }
    *design = new Ph_network_t(ctx.models, ctx.first->network);
    return READ_BLIF_OK;
  }
  return read_flat_design(file, design, name_swap, false);
}

int32_t read_blif_network(std::FILE* file, TLogicNetwork** network) {
  *network = nullptr;
  resolution r;
  int32_t status = read_and_resolve(file, r);
  if (status != READ_BLIF_OK) return status;
  network_record* net = net_of(r.top);
  int ok = 1;
  try {
    read_drop_output_buffers(net);
    read_fix_any_state_codes(net);
    read_check_exdc(net, &ok);
  } catch (...) {
    free_resolution(r);
    throw;
  }
  TLogicNetwork* top = r.top->network;
  // The network is taken out of its model before free_resolution frees the model; from here it has
  // to be released by hand, as on the failure path below.
  r.top->network = nullptr;
  free_resolution(r);
  if (!ok) {
    top->Release();
    return READ_BLIF_FAILED;
  }
  *network = top;
  return READ_BLIF_OK;
}
