/*
 * Prepares a design for EDIF output in the way one chip family needs it: a base class holds the
 * run's state and default steps, and subclasses override hooks where a family differs.
 * CreateVendor picks the class from a vendor code and family number; edif_prepare_run then stores
 * the inputs, chooses the cell library, builds lookup tables, reshapes the networks and settles
 * cell names, in that order. Each vendor object works on its own copy of the cell and register
 * tables, which SelectLibrary may edit. Some settings instead go through the shared edif_state(),
 * so they reach beyond the vendor object. FreeTables clears part of both after a run, and the
 * destructor frees the remaining tables.
 */
#include "netlist/syEdifVendor.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/DesignAttribute.h"
#include "netlist/edif_lib_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Network_util_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Tech_decomp_c.h"
#include "vhdl/Namecmp_c.h"

namespace {

// A formal's name before its last underscore, without trailing digits.
std::string formal_base(const char* formal) {
  // For example "data12_3" is cut to "data12" and then to "data", while "q7" has no underscore and
  // just loses its digit. A name made of digits alone gives an empty base, which is why
  // UniqueCellName keeps a separate flag for its first formal.
  std::string base(formal);
  if (std::size_t cut = base.rfind('_'); cut != std::string::npos) base.resize(cut);
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  return base;
}

// Name and kind must both match, and the name comparison is case-sensitive. A null array counts as
// empty. The result still belongs to the array, so callers must not release it.
const blif_attribute* find_attribute(dyn_array* attributes, const char* name, int32_t kind) {
  for (int i = 0; attributes && i < array_count(attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(attributes, i);
    if (attribute->kind == kind && attribute->name && std::strcmp(attribute->name, name) == 0) return attribute;
  }
  return nullptr;
}

// Latches with codes 4 and 5 keep their cells.
void select_unless_one_sided(latch_record* latch, std::vector<latch_record*>& selection) {
  // A latch with both clear and preset has another code and is still selected, as are latches
  // without asynchronous control if a caller passes them in.
  if (latch->initial_value == LATCH_INIT_ASYNC_CLEAR || latch->initial_value == LATCH_INIT_ASYNC_PRESET) return;
  selection.push_back(latch);
}

}  // namespace

// Supplies the noun phrase for ReportMissingCell. The code is a parameter of its own, apart from
// the latch's stored initial value, so a caller can describe a variant the latch does not have
// yet.
std::string edif_register_description(const latch_record* latch, int32_t code) {
  switch (latch->kind) {
    case LATCH_TRISTATE_HIGH: return "tristate buffer with active low OE";
    case LATCH_TRISTATE_LOW: return "tristate buffer with active high OE";
    case LATCH_ACTIVE_HIGH:
    case LATCH_ACTIVE_LOW:
    case LATCH_RISING_EDGE:
    case LATCH_FALLING_EDGE: break;
    default: return "?";
  }
  // Relies on the enum order: the level-sensitive kinds come before the edge-triggered ones. The
  // switch has already returned for tristate and unknown kinds, so this comparison sees four
  // values.
  std::string text = latch->kind <= LATCH_ACTIVE_LOW ? "latch" : "flip-flop";
  node_record* enable = Latch_Get_Clkena(latch);
  node_record* driver = enable && enable->fanin_count > 0 ? enable->fanin[0] : nullptr;
  // An enable tied to constant one never blocks the register, so it is left out of the text. An
  // enable node without a driver counts as a real enable, since nothing shows it to be constant.
  bool with_enable = enable && (!driver || node_function(driver) != NODE_FUNC_CONSTANT_1);
  switch (code) {
    case LATCH_INIT_ASYNC_CLEAR: return text + (with_enable ? " with clock enable, and reset" : " with reset");
    case LATCH_INIT_ASYNC_PRESET: return text + (with_enable ? " with clock enable, and preset" : " with preset");
    case LATCH_INIT_ASYNC_BOTH:
      return text + (with_enable ? " with clock enable, preset, and reset" : " with preset and reset");
    default: return text + (with_enable ? " with clock enable" : "");
  }
}

// ---- The base ----

namespace {

// Frees the table and what it owns of its keys and values.
void free_table(hash_table*& table, bool owned_keys, bool owned_values) {
  // The pointer is taken by reference and nulled at the end, so a second call does nothing. The
  // destructor depends on this when FreeTables has already run.
  if (!table) return;
  hash_generator* gen = hash_loop_start(table);
  void* key = nullptr;
  void* value = nullptr;
  // Keys are released while the table still points at them, so no lookup may happen between this
  // walk and hash_table_free.
  while (hash_loop_next(gen, &key, &value)) {
    if (owned_keys) mem_release(key);
    if (owned_values) mem_release(value);
  }
  hash_table_free(table);
  table = nullptr;
}

}  // namespace

// The flags record who owns what: used_cells and black_box_cells hold saved copies of names as
// keys, and io_buffers owns its values. The keys of clock_buffers are network nodes and those of
// reserved_names are library strings, so neither is released here.
ewBaseVendor::~ewBaseVendor() {
  free_table(io_buffers, false, true);
  free_table(clock_buffers, false, false);
  free_table(reserved_names, false, false);
  free_table(used_cells, true, false);
  free_table(black_box_cells, true, false);
}

// Null when there is no pack or the pack has no top, so callers have to test the result.
network_record* ewBaseVendor::top_network() const {
  return network_pack && network_pack->top ? network_pack->top->GetNetwork() : nullptr;
}

// The record is copied first, then its table pointers are turned to the private vectors. This
// overwrites pad style and fanin limits as well, so a subclass must make its own adjustments after
// this call.
void ewBaseVendor::UseLibrary(const VendorLibrary& record) {
  library = record;
  // The extra element is the end marker, on which loops over the table stop; CreateTables, for
  // one, runs until it meets NODE_FUNC_UNDEFINED.
  cells_.assign(record.cells, record.cells + library_cell_count(record.cells) + 1);
  library.cells = cells_.data();
  UseRegisters(record.registers);
}

// Replaces the register rows and leaves cells and limits as they are. Families that share a cell
// library but have other registers call it after UseLibrary, which would otherwise put the
// library's own rows back.
void ewBaseVendor::UseRegisters(const LibraryRegister* table) {
  registers_.assign(table, table + library_register_count(table) + 1);
  library.registers = registers_.data();
}

void ewBaseVendor::SetFanin(int32_t and_fanin, int32_t or_fanin, int32_t inverted_limit) {
  library.and_fanin = and_fanin;
  library.or_fanin = or_fanin;
  library.inverted_input_limit = inverted_limit;
}

// Has to run before SelectLibrary, because some overrides read what is stored here: ewAltera walks
// the models and ewXilinx passes the optimisation goal on.
void ewBaseVendor::Init(Ph_network_t* pack, int32_t goal, const char* output_name, int32_t clock_limit) {
  network_pack = pack;
  models = pack ? pack->models : nullptr;
  optimisation_goal = goal;
  output_file_name = output_name ? output_name : "";
  clock_buffer_limit = clock_limit;
}

// Must follow SelectLibrary, since it scans the chosen register rows and may overwrite the pad
// style that UseLibrary has just set.
void ewBaseVendor::BeginRun(int32_t pad_flag) {
  buffer_register = false;
  for (const LibraryRegister* row = library.registers; row->kind != LATCH_UNKNOWN; ++row)
    if (row->kind == LATCH_KE) buffer_register = true;
  // The library's own style is kept before the flag can clear it, because PrepareModels still
  // hands the original to edif_find_tristate_pads when pads are switched off for this run.
  original_pad_style = library.pad_style;
  if (!pad_flag) library.pad_style = PAD_STYLE_NONE;
  edif_state().top = top_network();
  naming_set_writer_models(models);
  text_set_wrapping("\n", 777);
}

// Which tables exist depends on the pad style BeginRun settled. Later code reads a null
// clock_buffers as "no clock buffering", so the table must not be created without need.
void ewBaseVendor::CreateTables(std::FILE* file, DesignAttribute* attributes) {
  edif_writer_state& state = edif_state();
  state.net_names.clear();
  state.net_names_made = true;
  if (models) {
    // Visits models with and without a network alike; edif_add_instance_pins gets the whole table
    // besides the model itself.
    hash_generator* gen = hash_loop_start(models);
    char* name = nullptr;
    blif_model* model = nullptr;
    while (hash_loop_next(gen, &name, &model)) edif_add_instance_pins(name, model, models);
  }
  text_file = file;
  design_attributes = attributes;
  used_cells = hash_table_create(compare_string_keys, hash_string_key);
  black_box_cells = hash_table_create(compare_string_keys, hash_string_key);
  if (library.pad_style != PAD_STYLE_NONE) {
    io_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
    // The clock table is made just for a library that has a clock buffer cell, and just when there
    // is a top network in which to look up nets.
    bool clock_cell = false;
    for (const LibraryCell* c = library.cells; c->function != NODE_FUNC_UNDEFINED; ++c)
      clock_cell = clock_cell || c->variant == CELL_VARIANT_CLOCK_BUFFER;
    network_record* top = top_network();
    if (clock_cell && top) {
      clock_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
      // Nets named by "$bufg" attributes are entered up front. Names that match no node are passed
      // over, and a net named twice is entered once. CollectClockNets later ranks these nets above
      // the ones it finds by counting.
      for (DesignAttribute* a = attributes; a; a = a->next) {
        if (a->kind != 1 || !a->name || std::strcmp(a->name, "$bufg") != 0 || !a->value) continue;
        node_record* net = network_node_by_name(top, a->value);
        if (net && !hash_table_contains(clock_buffers, net)) hash_table_insert_absent(clock_buffers, net, nullptr);
      }
    }
  }
  // The supply names are reserved if the library has a VCC name; a missing ground name is skipped.
  // The two must differ, or the assertion below fires.
  if (library.vcc_name) {
    reserved_names = hash_table_create(compare_string_keys, hash_string_key);
    for (const char* name : {library.vcc_name, library.gnd_name}) {
      if (!name) continue;
      Assert(!hash_table_contains(reserved_names, name), "syEdifVendor: reserved name entered twice", __LINE__);
      hash_table_insert_absent(reserved_names, name, nullptr);
    }
  }
  state.library_comment = library.comment;
}

// The order matters: global nets are dealt with first, then munge_network1 goes over all the
// models before clock nets are chosen across the design, and munge_network follows when that
// choice is settled.
void ewBaseVendor::PrepareModels() {
  AddGlobalNets();
  std::vector<blif_model*> all = blif_models_in(models);
  // Just the models without a network, which stand for cells defined elsewhere, have their port
  // names saved at this point.
  for (blif_model* model : all)
    if (!model->network) edif_save_alien_port_names(model);
  edif_find_tristate_pads(this, models, original_pad_style);
  for (blif_model* model : all) munge_network1(this, model);
  if (library.pad_style != PAD_STYLE_NONE && clock_buffer_limit > 0 && clock_buffers) {
    // If the "$bufg" nets alone reach the limit, no further nets are looked for. With a limit of 4
    // and 4 named nets the test fails, and EndClockBuffers still runs on those four.
    if (hash_table_count(clock_buffers) < clock_buffer_limit) {
      CollectClockNets(1);
      AssignClockBuffers();
    }
    EndClockBuffers();
  }
  for (blif_model* model : all) munge_network(this, model);
}

// Matches by network pointer and not by name, so it does not matter if the model has been renamed.
// Null if no model carries the top network.
blif_model* ewBaseVendor::top_model() const {
  network_record* top = top_network();
  for (blif_model* model : blif_models_in(models))
    if (model->network && model->network->GetNetwork() == top) return model;
  return nullptr;
}

// Mode 1 ranks nets by the latches they clock; another mode ranks them by the asynchronous init
// inputs they feed. Either way the nets already in clock_buffers compete again, and the table is
// rebuilt with at most clock_buffer_limit entries.
void ewBaseVendor::CollectClockNets(int32_t mode) {
  blif_model* top = top_model();
  if (!top || !clock_buffers) return;
  bool clock_mode = mode == 1;
  std::vector<node_record*> order;
  std::unordered_map<node_record*, int32_t> count;
  hash_generator* gen = hash_loop_start(clock_buffers);
  node_record* net = nullptr;
  while (hash_loop_next(gen, &net)) {
    order.push_back(net);
    // Nets chosen earlier get the highest possible count, so they outlast any counted net when the
    // list is cut. This covers "$bufg" nets and, on a second call, the clocks picked by the first.
    count[net] = INT32_MAX;
  }
  clock_use_counts uses;
  for (blif_model* model : blif_models_in(models)) {
    if (!model->network) continue;
    for (latch_record* latch : list_to_vector<latch_record*>(model->network->GetNetwork()->latches)) {
      // Kinds after the falling-edge one are not clocked registers. The test relies on the enum
      // order, as does the comparison of init codes below.
      if (latch->kind > LATCH_FALLING_EDGE) continue;
      // A family can keep some latch kinds out of the count through SkipsClockBuffer; ewQuicklogic
      // does so for level-sensitive latches.
      if (clock_mode && !SkipsClockBuffer(latch->kind)) edif_count_clock_use(model, latch->control, 1, true, uses);
      if (!clock_mode && latch->initial_value >= LATCH_INIT_ASYNC_CLEAR)
        for (node_record* init : {latch->init, latch->init2})
          if (init) edif_count_clock_use(model, init, 1, false, uses);
    }
  }
  network_record* network = top->network->GetNetwork();
  // Candidates are inputs of the top network. An input already in the map is skipped, so it keeps
  // its top rank and is not listed twice.
  for (list_item* item = network->inputs ? network->inputs->first : nullptr; item; item = item->next) {
    auto* input = static_cast<node_record*>(item->data);
    if (!network_is_true_pi(network, input) || count.count(input) || (input->name && input->name[0] == '*')) continue;
    // The uses gathered per model are traced back to this top-level input; through_inverter is
    // handed on to that trace. An input with no uses is no candidate.
    int32_t uses_through = edif_clock_fanout_count(network_pack, top, input, clock_mode, through_inverter, uses);
    if (uses_through <= 0) continue;
    order.push_back(input);
    count[input] = uses_through;
  }
  // Drops the least used net until the limit holds, and "<=" makes the later of two equals go.
  // With limit 2 and counts MAX, 5, 3, 5 the 3 goes first and then the last 5, leaving MAX and the
  // first 5.
  while (int32_t(order.size()) > clock_buffer_limit) {
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
      if (count[order[i]] <= count[order[lowest]]) lowest = i;
    order.erase(order.begin() + std::ptrdiff_t(lowest));
  }
  // The table is rebuilt because some of its old keys may have lost their place. Its values are
  // now use counts stored in the pointer itself, not memory, so they must never be released.
  free_table(clock_buffers, false, false);
  clock_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (node_record* chosen : order)
    hash_table_insert_absent(clock_buffers, chosen, reinterpret_cast<void*>(intptr_t(count[chosen])));
}

// Covers models without a network, whose instances become black boxes in the output. Each distinct
// cell name is recorded once, with the first instance found as its example.
void ewBaseVendor::NameMacroCells() {
  for (blif_model* model : blif_models_in(models)) {
    if (model->network) continue;
    for (list_item* item = model->instances ? model->instances->first : nullptr; item; item = item->next) {
      auto* instance = static_cast<blif_instance*>(item->data);
      if (instance->removed) continue;
      if (instance->form == BLIF_FORM_PMACRO) {
        // UniqueCellName reads the current model name, so the old string may be released only
        // after the new one has been built.
        char* name = UniqueCellName(instance);
        mem_release(instance->model_name);
        instance->model_name = name;
      }
      const char* cell = instance->model_name ? instance->model_name : "";
      // The key is a saved copy that the table owns and the destructor releases; the instance
      // keeps its own string. Macro instances with the same signature arrive at the same name and
      // share one entry.
      if (!hash_table_contains(black_box_cells, cell)) hash_table_insert_absent(black_box_cells, save_string(cell), instance);
    }
  }
}

// Drops the per-run data, including what sits in the shared state, so that the next run does not
// meet nodes of this one. The tables of used, black-box and reserved names stay until the
// destructor.
void ewBaseVendor::FreeTables() {
  edif_writer_state& state = edif_state();
  state.net_names.clear();
  state.net_names_made = false;
  // The property lists belong to this map, so they have to be freed before it is cleared.
  for (auto& [node, properties] : state.net_properties) blif_attributes_free(properties);
  state.net_properties.clear();
  free_table(io_buffers, false, true);
  free_table(clock_buffers, false, false);
  free_table(state.pairs, false, false);
  edif_free_bus_ports();
}

// CreateTables reads the pad style that BeginRun finalises, and PrepareModels needs the tables it
// makes. NameMacroCells comes last because it builds names from the instances' formals and tests
// them against the model table.
void edif_prepare_run(ewBaseVendor* vendor, Ph_network_t* pack, int32_t goal, int32_t clock_buffer_limit,
                      const char* output_name, int32_t pad_flag, DesignAttribute* attributes, std::FILE* file) {
  vendor->Init(pack, goal, output_name, clock_buffer_limit);
  vendor->SelectLibrary();
  vendor->BeginRun(pad_flag);
  vendor->CreateTables(file, attributes);
  vendor->PrepareModels();
  edif_unique_model_names(vendor->models, vendor->library);
  for (blif_model* model : blif_models_in(vendor->models))
    edif_lpm_port_names(vendor, model->name ? model->name : "", model);
  vendor->NameMacroCells();
}

// The empty hooks here and further down mean "nothing special for this family". A subclass
// overrides the ones it needs, so a new family works without naming the rest.
void ewBaseVendor::AddGlobalNets() {}
void ewBaseVendor::WriteDesignProperties() {}
void ewBaseVendor::WriteGeneratorFiles() {}

void ewBaseVendor::WriteDesignator(const char* pin) {
  text_printf_wrapped(text_file, "(designator \"%s\")", edif_string(pin).c_str());
}

void ewBaseVendor::WritePinLocation(const char*) {}
void ewBaseVendor::WriteDevice(const char*) {}
void ewBaseVendor::WriteInstanceAttributes(node_record*) {}
void ewBaseVendor::WriteInstanceInit(node_record*) {}
// Unlike the other hooks this one has no neutral default: reaching it is an internal error. A
// family with nothing to prepare must override it with an empty body, as ewLucent does.
void ewBaseVendor::PrepareNetwork(blif_model*) {
  msg_internal_error("PrepareNetwork: the back-end has no network preparation", nullptr);
}

// Builds one message from the place in the source, if known, the library name and the register's
// description. A rising-edge register with both asynchronous inputs and no enable ends as "does
// not contain a flip-flop with preset and reset."
void ewBaseVendor::ReportMissingCell(latch_record* latch, const char* library_name) {
  std::string where;
  // Latches the preparation made have no place in the source.
  if (latch->source_file) where = vformat("%s line %d ", latch->source_file, latch->source_line);
  // LibraryName is virtual, so a caller passing null still gets the family's own wording, such as
  // the one ewXilinx makes from FamilyName.
  std::string name = library_name ? library_name : LibraryName();
  std::string text = where + vformat("# 480: Constraint: The %s library does not contain a %s.\n", name.c_str(),
                                     edif_register_description(latch, latch->initial_value).c_str());
  msg_error_lines(text.c_str(), 1);
}

std::string ewBaseVendor::LibraryName() { return library.name ? library.name : ""; }

// Gate sizes follow the library's fanin limits, so a SetFanin call in SelectLibrary takes effect
// here. Families override this to call another decomposition or to turn latches into gates
// afterwards.
void ewBaseVendor::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor_xnor_mux(network, library.and_fanin, library.or_fanin);
}

// By default a latch without asynchronous control is not selected, while SelectAsyncLatch selects
// whatever latch it is given. Overrides widen the first rule or narrow the second.
void ewBaseVendor::SelectPlainLatch(latch_record*, std::vector<latch_record*>&) {}

void ewBaseVendor::SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) {
  selection.push_back(latch);
}

const char* ewBaseVendor::FamilyName() { return ""; }

// The patterns are input covers for BuildLatchFromGates. "110" over data, gate and clear means
// data 1, gate 1, clear 0; "010" over data, gate and preset means data 0, gate 1, preset 0. An
// empty result means there is no pattern for that latch kind.
latch_lut_patterns ewBaseVendor::LatchLutPatterns(const latch_record* latch) {
  if (latch->kind != LATCH_ACTIVE_HIGH) return {};
  return {"110", "010", false};
}

bool ewBaseVendor::EmulatesPlainLatches() { return false; }
// Forms a latch from two cross-coupled nodes, q and c, where c settles to the inverse of q. Each
// cover is a run of rows as wide as the input count, so "1--0" over two inputs is "1-" or "-0",
// that is d or not c.
void ewBaseVendor::BuildLatchFromGates(latch_gate_nodes& n) {
  if (!n.preset) {
    // With gate and data at 1, d is 1, so q becomes 1 and c becomes 0. When the gate falls, d and
    // e are both 0 and q stays 1 because c is 0. With data at 0, e sets c and q falls.
    node_record* q_in[] = {n.d, n.c};
    node_record* c_in[] = {n.e, n.q};
    node_record* d_in[] = {n.data, n.gate};
    edif_set_cover(n.q, q_in, "1--0", 2);
    edif_set_cover(n.c, c_in, "1--0", 2);
    edif_set_cover(n.d, d_in, "11", 2);
    edif_set_cover(n.e, d_in, "01", 2);
    return;
  }
  // Preset and clear are active high in this form and must both be present. A clear of 1 forces c
  // to 1 and, through the pattern's last 0, holds d at 0, so q falls even while the gate is open.
  node_record* q_in[] = {n.d, n.c, n.preset};
  node_record* c_in[] = {n.e, n.q, n.clear};
  edif_set_cover(n.q, q_in, "1---0---1", 3);
  edif_set_cover(n.c, c_in, "1---0---1", 3);
  std::vector<node_record*> d_in{n.data, n.gate, n.clear}, e_in{n.data, n.gate, n.preset};
  // The pattern width must equal the number of inputs: three columns without a clock enable, as in
  // "110", and four with one, as in "1101". The enable is appended last, so it matches the final
  // column.
  if (n.patterns.clock_enable) {
    d_in.push_back(n.enable);
    e_in.push_back(n.enable);
  }
  edif_set_cover(n.d, d_in.data(), n.patterns.data, int(d_in.size()));
  edif_set_cover(n.e, e_in.data(), n.patterns.enable, int(e_in.size()));
}

// True if the node feeds a real output port that has a paired input half, which makes the port
// bidirectional. All fanouts are visited, and one match is enough.
bool ewBaseVendor::IsBidirTristate(network_record* network, node_record* output) {
  bool drives_inout = false;
  node_visit_fanouts(output, [&](const fanout_entry* entry) {
    if (network_is_true_po(network, entry->fanout) && edif_pair_partner(entry->fanout)) drives_inout = true;
  });
  return drives_inout;
}

void ewBaseVendor::CheckLatch(network_record*, latch_record*) {}
void ewBaseVendor::AddDummyTristates(blif_model*) {}
// By default no latch kind is skipped, so the controls of level latches and flip-flops both count
// towards the choice of clock nets.
bool ewBaseVendor::SkipsClockBuffer(int32_t) { return false; }
void ewBaseVendor::AssignClockBuffers() {}
void ewBaseVendor::EndClockBuffers() {}

// Names a macro cell after its model and the formals that are connected, so instances with the
// same connections share a cell. "lpm_ff" with Data_1, Data_0 and clk connected gives
// "lpm_ff_Data_1clk". The caller owns the returned string.
char* ewBaseVendor::UniqueCellName(blif_instance* instance) {
  std::string signature;
  std::string previous_base;
  bool first = true;
  for (int i = 0; i < array_count(instance->formals); ++i) {
    // Unconnected formals leave no trace in the name, so two uses of a macro that differ in their
    // open ports get different cells.
    if (i >= array_count(instance->actuals) || !array_get<node_record*>(instance->actuals, i)) continue;
    const char* formal = array_get<char*>(instance->formals, i);
    std::string base = formal_base(formal);
    // Neighbouring bits of a bus add just the first formal. The comparison looks back one formal,
    // so a base that returns after another one is added again.
    if (first || base != previous_base) signature += formal;
    previous_base = base;
    first = false;
  }
  bool actel98 = run_environment && run_environment->options.actel98;
  // In these modes the LPM_HINT value becomes part of the name, so macros with equal ports but
  // different hints do not fall together into one cell.
  if (actel98 || edif_state().lucent_macro_mode)
    for (int i = 0; instance->attributes && i < array_count(instance->attributes); ++i) {
      auto* attribute = array_get<blif_attribute*>(instance->attributes, i);
      if (attribute->name && vhdl_name_compare(attribute->name, "LPM_HINT") == 0 && attribute->value)
        signature += attribute->value;
    }
  const char* model = instance->model_name ? instance->model_name : "";
  std::string name = vformat("%s_%s", model, signature.c_str());
  // On a clash with an existing model a number goes behind the model name, not at the end:
  // "lpm_ff_clk" becomes "lpm_ff1_clk", then "lpm_ff2_clk", until a free name turns up.
  for (int n = 1; models && hash_table_contains(models, name.c_str()); ++n)
    name = vformat("%s%d_%s", model, n, signature.c_str());
  return save_string(name.c_str());
}

// Each property form starts its own line.
void ewBaseVendor::WriteIntegerProperty(const char* name, const char* value) {
  // A value that is no decimal integer keeps its text as a string.
  if (!edif_is_integer(value)) {
    // The call is virtual, so the fallback takes the family's own string form if it has one.
    WriteStringProperty(name, value);
    return;
  }
  edif_newline(text_file);
  text_printf_wrapped(text_file, "(property %s (integer %s))", name, value);
}

void ewBaseVendor::WriteStringProperty(const char* name, const char* value) {
  edif_newline(text_file);
  text_printf_wrapped(text_file, "(property %s (string \"%s\"))", name, edif_string(value).c_str());
}

// Only the exact text "0" counts as false. A null value, an empty string or any other text is
// written as true.
void ewBaseVendor::WriteBooleanProperty(const char* name, const char* value) {
  edif_newline(text_file);
  text_printf_wrapped(text_file, "(property %s (boolean %s))", name,
                      value && std::strcmp(value, "0") == 0 ? "false" : "true");
}

// Looks for the pin assigned to a port and writes it through three hooks, of which each family
// fills the ones its tools read. The first matching attribute wins, and a port without one writes
// nothing.
void ewBaseVendor::WritePinAttributes(const char* port) {
  for (const DesignAttribute* a = design_attributes; a; a = a->next) {
    if (a->kind != 0 || !a->name || vhdl_name_compare(a->name, port) != 0) continue;
    const char* pin = a->value ? a->value : "";
    while (*pin == '\t' || *pin == '\n' || *pin == ' ') ++pin;
    WriteDesignator(pin);
    WritePinLocation(pin);
    WriteSidePinAssignment(network_node_by_name(top_network(), port), pin);
    return;
  }
}

// Returns the attribute's own string, or null if no "$device" attribute has a value; callers use
// null to leave the device out.
const char* ewBaseVendor::DeviceName() const {
  for (const DesignAttribute* a = design_attributes; a; a = a->next)
    if (a->name && std::strcmp(a->name, "$device") == 0 && a->value) return a->value;
  return nullptr;
}

void ewBaseVendor::WriteLocProperty(const char* keyword, const char* value) {
  edif_newline(text_file);
  text_printf_wrapped(text_file, "(property %s (string \"%s\"))", keyword, edif_string(value).c_str());
}

// Adds the optimisation goal to the top model alone. The range test comes first because the goal
// is used as an index into the table of names.
void ewBaseVendor::AddModelProperties(blif_model* model) {
  static const char* const goals[] = {nullptr, "balance", "speed", "area", "off"};
  int32_t goal = edif_state().optimize_goal;
  if (goal < EDIF_GOAL_BALANCE || goal > EDIF_GOAL_OFF) return;
  if (!model->network || model->network->GetNetwork() != top_network()) return;
  // An "optimize" string already on the model takes precedence over the run's goal. This also
  // makes a repeated call harmless, since it finds the attribute added by the first.
  if (find_attribute(model->attributes, "optimize", BLIF_ATTRIBUTE_STRING)) return;
  if (!model->attributes) model->attributes = array_create(sizeof(blif_attribute*), 0);
  array_push(model->attributes, blif_attribute_new("optimize", BLIF_ATTRIBUTE_STRING, goals[goal]));
}

void ewBaseVendor::WriteInterfaceExtras(blif_model*) {}
// These switches are off unless a family turns one on, as ewQuicklogic does with CountsTwoLuts.
bool ewBaseVendor::KeepInhibitedPad() { return false; }
bool ewBaseVendor::BufferUnusedInputs() { return false; }
bool ewBaseVendor::BidirTristatePads() { return false; }
bool ewBaseVendor::DummyTbufWithoutPads() { return false; }
bool ewBaseVendor::LpmMuxDataSuffix() { return false; }
bool ewBaseVendor::CountsTwoLuts(network_record*, node_record*) { return false; }
bool ewBaseVendor::TristateOwnOutputCell() { return false; }
bool ewBaseVendor::CountsXorFanout() { return false; }
void ewBaseVendor::WriteSidePinAssignment(node_record*, const char*) {}
void ewBaseVendor::OpenSideFiles() {}
void ewBaseVendor::CloseSideFiles() {}

// ---- The vendors ----

void ewLattice::SelectLibrary() { UseLibrary(lib_Lattice); }
void ewLattice::WritePinLocation(const char* pin) { WriteLocProperty("LOCK", pin); }

void ewACTEL::SelectLibrary() { UseLibrary(lib_Actel); }
void ewACTEL::WritePinLocation(const char* pin) { WriteLocProperty("ALSPIN", pin); }

char* ewACTEL::UniqueCellName(blif_instance* instance) {
  // The base builds the full name first, with its number if there was a clash. Without the
  // Designer98 option that string is handed on; otherwise it is released below and a shortened
  // copy takes its place.
  char* name = ewBaseVendor::UniqueCellName(instance);
  if (!run_environment || !run_environment->options.actel98) return name;
  // Designer98 cell names lose their vowels and underscores; "eb" stays.
  std::string kept;
  for (const char* p = name; *p; ++p) {
    // For example "lpm_add_Data" becomes "lpmddDt". An "e" gets past this test and is judged on
    // the next line by the letter after it.
    if (std::strchr("aiou_AEIOU", *p)) continue;
    if (*p == 'e' && p[1] != 'b') continue;
    kept += *p;
  }
  mem_release(name);
  return save_string(kept.c_str());
}

// Renames a single register row after the library is chosen. The row is the object's own copy, so
// other Actel classes keep the usual name.
void ewActel54::SelectLibrary() {
  ewACTEL::SelectLibrary();
  for (LibraryRegister& row : Registers())
    if (row.kind == LATCH_FALLING_EDGE && row.init_code == LATCH_INIT_ASYNC_BOTH) row.name = "DFPCB";
}

// Besides choosing the library this rewrites LPM constants in the models, so Init must have stored
// them. Without models just the library is set.
void ewAltera::SelectLibrary() {
  UseLibrary(lib_Altera_altsyn);
  if (!models) return;
  hash_generator* gen = hash_loop_start(models);
  char* name = nullptr;
  blif_model* model = nullptr;
  while (hash_loop_next(gen, &name, &model)) edif_altera_lpm_values(name, model);
}

void ewXilinx::SelectLibrary() {
  UseLibrary(lib_Xilinx);
  // The goal goes into the shared state, where AddModelProperties reads it to give the top model
  // its "optimize" property.
  edif_state().optimize_goal = optimisation_goal;
  through_inverter = 1;
}

void ewAltera::WritePinLocation(const char* pin) {
  // The pin is written together with the design name: design "top" and pin "12" give "top@12".
  WriteLocProperty("CHIP_PIN_LC", vformat("%s@%s", design_name.c_str(), pin).c_str());
}
void ewAltera::WriteDevice(const char* device) {
  WriteLocProperty("CHIP_PIN_LC", device);
  WriteSideDevice(device);
}
void ewAltera::WriteInterfaceExtras(blif_model*) {
  if (const char* device = DeviceName()) WriteDevice(device);
}

void ewXilinx::WriteDesignProperties() {
  if (const char* device = DeviceName()) WriteDevice(device);
}
// WritePinAttributes calls both pin hooks. This one stays empty so that the pin appears once, as
// the LOC property.
void ewXilinx::WriteDesignator(const char*) {}
void ewXilinx::WritePinLocation(const char* pin) { WriteLocProperty("LOC", pin); }
void ewXilinx::WriteDevice(const char* device) { WriteLocProperty("PART", device); }
// Integers are written as quoted strings here, so the base class's check for a decimal number is
// not needed.
void ewXilinx::WriteIntegerProperty(const char* name, const char* value) { WriteLocProperty(name, value); }
// The value is wrapped as a based binary literal: "1010" is written as "2#1010#".
void ewXilinx::WriteStringProperty(const char* name, const char* value) {
  WriteLocProperty(name, vformat("2#%s#", value ? value : "").c_str());
}
void ewXilinx::WriteBooleanProperty(const char* name, const char* value) {
  // A false value is expressed by leaving the property out; a true one is written as a property
  // with an empty string.
  if (value && std::strcmp(value, "0") == 0) return;
  WriteLocProperty(name, "");
}

std::string ewXilinx::LibraryName() { return vformat("Xilinx %s", FamilyName()); }

// The leading "::" reaches the free function, which this member of the same name would otherwise
// hide. Without a run environment the part number is 0.
void ewXilinx::Edif_Latch_To_Gates(network_record* network) {
  ::Edif_Latch_To_Gates(network, this, run_environment ? run_environment->options.part : 0);
}

// ---- Xilinx network preparation (operations 43 to 50) ----

namespace {

// The signal at the formal of the first instance of the cell (by model name,
// any case) placed in the top model; nil when none connects it.
node_record* global_net_of(ewBaseVendor* vendor, const char* cell, const char* formal) {
  blif_model* top = vendor->top_model();
  if (!top || !top->name || !vendor->models) return nullptr;
  for (blif_model* model : blif_models_in(vendor->models)) {
    if (!model->name || vhdl_name_compare(model->name, cell) != 0) continue;
    for (list_item* item = model->instances ? model->instances->first : nullptr; item; item = item->next) {
      auto* instance = static_cast<blif_instance*>(item->data);
      // Only an instance placed directly in the top model counts; one deeper in the hierarchy is
      // passed over, as are removed ones.
      if (instance->removed || !instance->parent_name || std::strcmp(instance->parent_name, top->name) != 0) continue;
      for (int i = 0; i < array_count(instance->formals) && i < array_count(instance->actuals); ++i) {
        node_record* actual = array_get<node_record*>(instance->actuals, i);
        if (!actual || std::strcmp(array_get<char*>(instance->formals, i), formal) != 0) continue;
        // An output port is replaced by the node that drives it, so the caller gets the signal
        // itself and not its port.
        return actual->type == NODE_PRIMARY_OUTPUT && actual->fanin_count > 0 ? actual->fanin[0] : actual;
      }
    }
  }
  return nullptr;
}

// The node the first "$gsr" attribute with a value names in the top network.
node_record* gsr_attribute_net(ewBaseVendor* vendor) {
  network_record* top = vendor->top_network();
  for (DesignAttribute* a = vendor->design_attributes; top && a; a = a->next) {
    if (a->kind != 1 || !a->name || std::strcmp(a->name, "$gsr") != 0 || !a->value || !*a->value) continue;
    node_record* node = network_node_by_name(top, a->value);
    // An output port stands for the signal that drives it.
    if (node && node->type == NODE_PRIMARY_OUTPUT && node->fanin_count > 0) node = node->fanin[0];
    // The first usable attribute decides: if its name matches no node, the result is null and
    // later "$gsr" attributes are not tried.
    return node;
  }
  return nullptr;
}

}  // namespace

node_record* ewXilinx::GsrNetName(int32_t* detach_mode) {
  *detach_mode = 1;
  return global_net_of(this, StartupCellName(), "gsr");
}

// Leaves the mode at the 0 its caller has set, and looks for the formal "gr" where the base looks
// for "gsr".
node_record* ewXilinx5k::GsrNetName(int32_t*) { return global_net_of(this, StartupCellName(), "gr"); }

void ewXilinx::AddGlobalNets() {
  int32_t mode = 0;
  node_record* net = GsrNetName(&mode);
  // A net wired to the startup cell takes precedence over a "$gsr" attribute. The mode chosen by
  // GsrNetName applies in both cases.
  if (!net) net = gsr_attribute_net(this);
  if (network_record* top = top_network()) edif_detach_gsr(top, network_pack, net, mode);
}

// Sets the frame for the Xilinx families, which vary the steps through PreMap, the two report
// hooks and FamilyDecompose. Unsupported registers are reported before the family step, which may
// rewrite them. The model must have a network.
void ewXilinx::PrepareNetwork(blif_model* model) {
  network_record* network = model->network->GetNetwork();
  PreMap(network);
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    if (latch->kind == LATCH_ACTIVE_HIGH || latch->kind == LATCH_ACTIVE_LOW) ReportUnsupportedLatch(network, latch);
    if (latch->kind == LATCH_RISING_EDGE || latch->kind == LATCH_FALLING_EDGE)
      ReportUnsupportedFlipFlop(network, latch);
  }
  FamilyDecompose(model);
}

// Gates are split to the family's fanin limits first, and latches are turned into gates after
// that. Families change either half through the two virtual calls.
void ewXilinx::DecomposeFanin(network_record* network) {
  DecomposeFaninXilinx(network);
  LatchToGates(network);
}

void ewXilinx::PreMap(network_record* network) { edif_fold_latch_inits(network, 0); }
void ewXilinxSpartan2::PreMap(network_record* network) { edif_fold_latch_inits(network, 1); }
void ewXilinxVirtex::PreMap(network_record* network) { edif_fold_latch_inits(network, 1); }

void ewXilinx::FamilyDecompose(blif_model* model) {
  edif_normalise_latches(model, 0, 1, 0, library.pad_style != PAD_STYLE_NONE);
  ConvertPass(model->network->GetNetwork());
}
void ewXilinx3k::FamilyDecompose(blif_model* model) {
  edif_normalise_latches(model, 0, 0, 0, library.pad_style != PAD_STYLE_NONE);
  ConvertPass(model->network->GetNetwork());
}
void ewXilinx4EX::FamilyDecompose(blif_model* model) {
  edif_normalise_latches(model, 0, 0, 0, 0);
  ConvertPass(model->network->GetNetwork());
}
void ewXilinxSpartan::FamilyDecompose(blif_model* model) {
  edif_normalise_latches(model, 0, 0, 0, library.pad_style != PAD_STYLE_NONE);
  // Clock enables are expanded before ConvertPass, which gives constant enables to flip-flops that
  // have none; in the other order the expansion would meet those new enables too.
  model->network->ExpandClockEnables(1);
  ConvertPass(model->network->GetNetwork());
}
void ewXilinx5k::FamilyDecompose(blif_model* model) {
  edif_normalise_latches(model, 0, 0, 0, 0);
  ConvertPass(model->network->GetNetwork());
}
// This family and the next one skip ConvertPass, so their flip-flops get no constant clock enable.
void ewXilinx6k::FamilyDecompose(blif_model* model) {
  model->network->ExpandClockEnables(0);
  edif_normalise_latches(model, 0, 0, 0, 0);
}
void ewXilinx7k::FamilyDecompose(blif_model* model) {
  model->network->ExpandClockEnables(0);
  model->network->TieLatchInitsLow(0);
  model->network->ConvertInitLatches();
}

// Goes over a snapshot of the latch list. Level latches go to the family's ConvertLatch, and
// rising-edge flip-flops without an enable get a constant one; falling-edge flip-flops are left as
// they are.
void ewXilinx::ConvertPass(network_record* network) {
  // The cached node belongs to one network, so it is cleared before and after the pass; otherwise
  // the next model's latches would be tied to a node of this network.
  constant_one_ = nullptr;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    if (latch->kind == LATCH_ACTIVE_HIGH || latch->kind == LATCH_ACTIVE_LOW) {
      ConvertLatch(network, latch);
    } else if (latch->kind == LATCH_RISING_EDGE && !latch->clock_enable) {
      ConstantClockEnable(network, latch);
    }
  }
  constant_one_ = nullptr;
}

// Ties the enable to constant one. The node is made on first need and then shared, so ten such
// registers in a network use one constant. The test for an existing enable protects latches that
// ConvertLatch passes on unchecked.
void ewXilinx::ConstantClockEnable(network_record* network, latch_record* latch) {
  if (latch->clock_enable) return;
  if (!constant_one_)
    constant_one_ = network_add_unnamed_output(network, edif_get_constant_node(network, nullptr, 1, false));
  latch_set_clkena(latch, constant_one_);
  // The mark keeps the sweep from dropping the constant enable again.
  latch->clatch = 1;
}

// Level latches stay as they are by default. The overrides give a constant enable either to both
// polarities or just to active-low latches.
void ewXilinx::ConvertLatch(network_record*, latch_record*) {}
void ewXilinx4ke::ConvertLatch(network_record* network, latch_record* latch) {
  if (latch->kind == LATCH_ACTIVE_LOW) ConstantClockEnable(network, latch);
}
void ewXilinx4EX::ConvertLatch(network_record* network, latch_record* latch) { ConstantClockEnable(network, latch); }
void ewXilinxSpartan::ConvertLatch(network_record* network, latch_record* latch) {
  if (latch->kind == LATCH_ACTIVE_LOW) ConstantClockEnable(network, latch);
}
void ewXilinx5k::ConvertLatch(network_record* network, latch_record* latch) { ConstantClockEnable(network, latch); }

// A flip-flop with both asynchronous preset and clear is reported as missing from the library; the
// null name makes the message use LibraryName.
void ewXilinx::ReportUnsupportedFlipFlop(network_record*, latch_record* latch) {
  if (latch->initial_value == LATCH_INIT_ASYNC_BOTH) ReportMissingCell(latch, nullptr);
}
void ewXilinx::ReportUnsupportedLatch(network_record*, latch_record*) {}
void ewXilinx6k::ReportUnsupportedLatch(network_record*, latch_record* latch) {
  if (latch->initial_value == LATCH_INIT_ASYNC_CLEAR) ReportMissingCell(latch, nullptr);
}

void ewXilinx::DecomposeFaninXilinx(network_record* network) {
  network_tech_decomp_keep_xor_xnor(network, library.and_fanin, library.or_fanin);
}
void ewXilinx6k::DecomposeFaninXilinx(network_record* network) {
  network_tech_decomp_keep_xor_xnor_mux(network, library.and_fanin, library.or_fanin);
}
void ewXilinx::LatchToGates(network_record* network) { Edif_Latch_To_Gates(network); }

void ewXilinx4EX::SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) {
  select_unless_one_sided(latch, selection);
}

latch_lut_patterns ewXilinx4EX::LatchLutPatterns(const latch_record* latch) {
  // Serves the active-low gate: "1001" asks for data 1, gate 0, clear 0 and enable 1. The true
  // flag tells BuildLatchFromGates to add the enable as fourth input.
  if (latch->kind != LATCH_ACTIVE_LOW) return {};
  return {"1001", "0001", true};
}

void ewXilinx5k::SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) {
  select_unless_one_sided(latch, selection);
}

latch_lut_patterns ewXilinx5k::LatchLutPatterns(const latch_record* latch) {
  // The active-high counterpart: the second column is 1, so the gate must be high, and the last 1
  // again requires the enable.
  if (latch->kind != LATCH_ACTIVE_HIGH) return {};
  return {"1101", "0101", true};
}

void ewXilinx34S12::SelectLibrary() {
  ewXilinx::SelectLibrary();
  // Must come after the base call, since UseLibrary replaces the whole record and with it the
  // limits.
  SetFanin(5, 5, 5);
}

namespace {

// The latch takes its pad signal directly: the driver of its data loses
// its cell.
void take_pad_signal(latch_record* latch) {
  node_record* input = latch->input;
  if (input && input->fanin_count > 0) node_put_cell(input->fanin[0], nullptr);
}

}  // namespace

void ewXilinx3k::CheckLatch(network_record*, latch_record* latch) { take_pad_signal(latch); }

void ewXilinx4ke::CheckLatch(network_record*, latch_record* latch) {
  // Just active-low latches give up the cell of their data driver here; the neighbouring families
  // do it for whichever latch they are given.
  if (latch->kind == LATCH_ACTIVE_LOW) take_pad_signal(latch);
}

void ewXilinxSpartan::CheckLatch(network_record*, latch_record* latch) { take_pad_signal(latch); }

// Keeps the cells and the fanin of 5 that the parent sets and exchanges the register rows, so the
// order of the two calls matters.
void ewXilinxSpartan2::SelectLibrary() {
  ewXilinx34S12::SelectLibrary();
  UseRegisters(virtex_registers);
}

void ewXilinxVirtex::SelectLibrary() {
  ewXilinx::SelectLibrary();
  UseRegisters(virtex_registers);
  SetFanin(5, 5, 5);
}

void ewXilinx5k::SelectLibrary() {
  ewXilinx::SelectLibrary();
  SetFanin(4, 4, 4);
}

void ewXilinx6k::SelectLibrary() {
  ewXilinx::SelectLibrary();
  SetFanin(2, 2, 2);
  edif_state().no_rename = true;
}

void ewXilinx7k::SelectLibrary() {
  ewXilinx::SelectLibrary();
  SetFanin(9, 9, 5);
}

void ewAMD::SelectLibrary() { UseLibrary(lib_Vantis); }

// Starts from the parent's library and changes three settings, leaving the limit for inverted
// inputs alone. The pad style set here can still be cleared by BeginRun, which runs later.
void ewAMDMach::SelectLibrary() {
  ewAMD::SelectLibrary();
  library.and_fanin = 8;
  library.or_fanin = 8;
  library.pad_style = PAD_STYLE_BUFFERS;
}

// Stricter than the base test: the input half of the port must itself be used. A port that is
// bidirectional in name but never read back does not count.
bool ewAMDMach::IsBidirTristate(network_record* network, node_record* output) {
  bool drives_used_inout = false;
  node_visit_fanouts(output, [&](const fanout_entry* entry) {
    if (!network_is_true_po(network, entry->fanout)) return;
    node_record* input_half = edif_pair_partner(entry->fanout);
    if (input_half && node_num_fanout(input_half) > 0) drives_used_inout = true;
  });
  return drives_used_inout;
}

void ewLucent::SelectLibrary() {
  UseLibrary(lib_Lucent_Orca1_Orca2);
  // This mode makes UniqueCellName add LPM_HINT values to cell names. It lives in the shared
  // state, not in this object.
  edif_state().lucent_macro_mode = true;
}

void ewLucentOrca3::SelectLibrary() {
  UseLibrary(lib_Lucent_Orca3);
  edif_state().lucent_macro_mode = true;
}

void ewMotorola::SelectLibrary() { UseLibrary(lib_Motorola); }

void ewMotorola::SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) {
  select_unless_one_sided(latch, selection);
}

// Builds the same cross-coupled latch as the base from gates with at most two inputs, so the
// three-input sums are split over extra gates. Preset and clear are active low here: a preset of 0
// makes q_rest 1 and thereby Q 1.
void ewMotorola::BuildLatchFromGates(latch_gate_nodes& n) {
  Assert(n.preset && n.clear, "syEdifVendor: a Motorola latch from gates has preset and clear", __LINE__);
  network_record* network = n.q->network;
  // The covers read as rows of two columns: "1--1" is "1-" or "-1", an OR; "11" is an AND; and "0"
  // over one input is an inverter.
  auto either = [&](node_record* a, node_record* b) { return edif_add_gate(network, {a, b}, "1--1"); };
  auto both = [&](node_record* a, node_record* b) { return edif_add_gate(network, {a, b}, "11"); };
  auto inverse = [&](node_record* a) { return edif_add_gate(network, {a}, "0"); };
  // Q = d + c' + p', c = e + Q' + q', d = D G q, e = D' G p.
  node_record* q_rest = either(inverse(n.c), inverse(n.preset));
  node_record* c_rest = either(inverse(n.q), inverse(n.clear));
  node_record* d_first = both(n.data, n.gate);
  node_record* e_first = both(inverse(n.data), n.gate);
  node_record* q_in[] = {n.d, q_rest};
  node_record* c_in[] = {n.e, c_rest};
  node_record* d_in[] = {d_first, n.clear};
  // The preset also gates e. While it is 0, e stays 0 and cannot push c up against the Q that is
  // being forced to 1.
  node_record* e_in[] = {e_first, n.preset};
  edif_set_cover(n.q, q_in, "1--1", 2);
  edif_set_cover(n.c, c_in, "1--1", 2);
  edif_set_cover(n.d, d_in, "11", 2);
  edif_set_cover(n.e, e_in, "11", 2);
}

void ewQuicklogic::SelectLibrary() { UseLibrary(lib_Quicklogic); }

void ewQuicklogic::AssignClockBuffers() {
  // Places left over after the clocks go to asynchronous init nets. With a limit of 4 and 3 clocks
  // chosen, one init net can join; the clocks carry the highest rank in the recount and keep their
  // places.
  if (hash_table_count(clock_buffers) < clock_buffer_limit) CollectClockNets(0);
}

namespace {

// Fanout buffering leaves the chosen nets and what they feed alone.
void mark_chosen_clock_nets(ewBaseVendor* vendor) {
  // Nothing is marked when there is no top model or when clock buffering is off for this run.
  blif_model* top = vendor->top_model();
  if (!top || !vendor->clock_buffers) return;
  hash_generator* gen = hash_loop_start(vendor->clock_buffers);
  node_record* net = nullptr;
  while (hash_loop_next(gen, &net)) edif_mark_clock_nets(vendor->network_pack, top, net);
}

}  // namespace

void ewQuicklogic::EndClockBuffers() { mark_chosen_clock_nets(this); }
void ewACTEL::EndClockBuffers() { mark_chosen_clock_nets(this); }

bool ewQuicklogic::SkipsClockBuffer(int32_t latch_kind) {
  return latch_kind == LATCH_ACTIVE_HIGH || latch_kind == LATCH_ACTIVE_LOW;
}

// Only internal XOR and XNOR nodes count double; ports and other functions do not.
bool ewQuicklogic::CountsTwoLuts(network_record*, node_record* node) {
  return node->type == NODE_INTERNAL && (node_is_exor(node) || node_is_exnor(node));
}

void ewAtmel::SelectLibrary() { UseLibrary(lib_Atmel); }

void ewAtmelPLD::SelectLibrary() { UseLibrary(lib_AtmelPLD); }

void ewPhilips::SelectLibrary() { UseLibrary(lib_Philips); }

void ewPhilips::SelectPlainLatch(latch_record* latch, std::vector<latch_record*>& selection) {
  // Takes level latches whose start value is open. One with a defined start value is not selected,
  // and neither is a flip-flop.
  bool level = latch->kind == LATCH_ACTIVE_HIGH || latch->kind == LATCH_ACTIVE_LOW;
  if (level && (latch->initial_value == LATCH_INIT_DONT_CARE || latch->initial_value == LATCH_INIT_UNDEFINED))
    selection.push_back(latch);
}

// ---- Network preparation of the families (operations 9, 12 and 21) ----

namespace {

TLogicNetwork* logic_of(blif_model* model) { return model->network; }

// Dummy tristate buffers only where the pads are.
void dummy_tbufs_with_pads(ewBaseVendor* vendor, blif_model* model, int flag) {
  // With pads switched off, no dummy buffers are added. ewAltera and ewPhilips call
  // edif_dummy_tbufs directly and so add them whatever the pad style.
  if (vendor->library.pad_style != PAD_STYLE_NONE) edif_dummy_tbufs(vendor, model, flag);
}

}  // namespace

void ewLattice::PrepareNetwork(blif_model* model) {
  logic_of(model)->FoldLatchInits(1);
  logic_of(model)->ExpandClockEnables(0);
}
void ewLattice::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 0); }

void ewACTEL::PrepareNetwork(blif_model* model) {
  logic_of(model)->FoldLatchInits(0);
  logic_of(model)->ExpandClockEnables(0);
}
void ewACTEL::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 0); }

void ewActel54::PrepareNetwork(blif_model* model) {
  ewACTEL::PrepareNetwork(model);
  // Follows the parent's preparation, so the inversion works on inits already folded and on clock
  // enables already expanded.
  logic_of(model)->InvertFallingInits();
}

void ewAltera::PrepareNetwork(blif_model* model) {
  logic_of(model)->FoldLatchInits(0);
  logic_of(model)->ConvertAsyncLatches();
}
void ewAltera::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor_xnor(network, library.and_fanin, library.or_fanin);
}
void ewAltera::AddDummyTristates(blif_model* model) {
  edif_dummy_tbufs(this, model, 0);
  logic_of(model)->TieFlipFlopInitsHigh();
}

void ewAMD::PrepareNetwork(blif_model* model) { logic_of(model)->FoldLatchInits(0); }
void ewAMD::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 0); }

void ewAMDMach::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor(network, library.and_fanin, library.or_fanin);
}

// Deliberately does nothing, because the base version would report an internal error.
void ewLucent::PrepareNetwork(blif_model*) {}

void ewLucent::AddGlobalNets() {
  // Looks for an instance of the "gsr" cell first and falls back on the "$gsr" attribute, as
  // ewXilinx does with its startup cell, but detaches with mode 2.
  node_record* net = global_net_of(this, "gsr", "gsr");
  if (!net) net = gsr_attribute_net(this);
  if (network_record* network = top_network()) edif_detach_gsr(network, network_pack, net, 2);
}
void ewLucent::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 1); }

void ewMotorola::PrepareNetwork(blif_model* model) { logic_of(model)->FoldLatchInits(0); }
void ewMotorola::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor_xnor(network, library.and_fanin, library.or_fanin);
  ::Edif_Latch_To_Gates(network, this, 290);
}
void ewMotorola::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 1); }

void ewQuicklogic::PrepareNetwork(blif_model* model) {
  TLogicNetwork* network = logic_of(model);
  network->FoldLatchInits(0);
  network->ExpandClockEnables(0);
  network->TieLatchInitsLow(1);
  network->ConvertInitLatches();
}
void ewQuicklogic::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 0); }

void ewAtmel::PrepareNetwork(blif_model* model) {
  logic_of(model)->FoldLatchInits(0);
  edif_normalise_latches(model, 1, 0, 0, 0);
}
void ewAtmel::AddDummyTristates(blif_model* model) { dummy_tbufs_with_pads(this, model, 1); }

void ewAtmelPLD::PrepareNetwork(blif_model* model) {
  logic_of(model)->FoldLatchInits(0);
  edif_normalise_latches(model, 1, 0, 0, 0);
  logic_of(model)->ConvertAsyncLatches();
}
void ewAtmelPLD::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor_xnor(network, library.and_fanin, library.or_fanin);
}
void ewAtmelPLD::AddDummyTristates(blif_model* model) {
  dummy_tbufs_with_pads(this, model, 0);
  // Outside the pad test, so the asynchronous latches are tied even in a run without pads.
  edif_tie_async_latches(model->network->GetNetwork());
}

void ewPhilips::PrepareNetwork(blif_model* model) { logic_of(model)->FoldLatchInits(0); }
void ewPhilips::DecomposeFanin(network_record* network) {
  network_tech_decomp_keep_xor_xnor_mux(network, library.and_fanin, library.or_fanin);
  ::Edif_Latch_To_Gates(network, this, 400);
}
void ewPhilips::AddDummyTristates(blif_model* model) { edif_dummy_tbufs(this, model, 0); }

// ---- Creation ----

ewBaseVendor* CreateVendor(int16_t family, uint8_t vendor) {
  // The top bit of the vendor byte is ignored: 0x83 selects the same vendor as 0x03.
  switch (vendor & 0x7f) {
    case VENDOR_LATTICE: return new ewLattice;
    case VENDOR_ACTEL:
      switch (family) {
        case 100: return new ewActel1;
        case 110: return new ewActel2;
        case 120: return new ewActel3;
        case 140: return new ewActel32;
        case 150: return new ewActel40;
        case 160: return new ewActel42;
        case 170: return new ewActel54;
        // An unknown family falls back on the general class here, while the Xilinx and Vantis
        // branches return null. Callers have to test the result, and they own the object.
        default: return new ewACTEL;
      }
    case VENDOR_ALTERA: return new ewAltera;
    case VENDOR_XILINX:
      switch (family) {
        case 30: return new ewXilinx3k;
        case 40: return new ewXilinx4k;
        case 41: return new ewXilinx4ke;
        case 42: return new ewXilinx4EX;
        case 50: return new ewXilinx5k;
        case 60: return new ewXilinx6k;
        case 70: return new ewXilinx7k;
        case 80: return new ewXilinxSpartan;
        case 81: return new ewXilinxSpartan2;
        case 90: return new ewXilinxVirtex;
        case 91: return new ewXilinxVirtex2;
        default: return nullptr;
      }
    case VENDOR_VANTIS:
      switch (family) {
        case 300: return new ewAMDMach;
        case 310: return new ewAMDVF1;
        default: return nullptr;
      }
    // Any family number but 520 gets the plain Lucent class.
    case VENDOR_LUCENT: return family == 520 ? static_cast<ewBaseVendor*>(new ewLucentOrca3) : new ewLucent;
    case VENDOR_MOTOROLA: return new ewMotorola;
    case VENDOR_QUICKLOGIC: return new ewQuicklogic;
    case VENDOR_ATMEL: return new ewAtmel;
    case VENDOR_PHILIPS: return new ewPhilips;
    case VENDOR_ATMELPLD: return new ewAtmelPLD;
    default: return nullptr;
  }
}

// ---- Altera's LPM constants ----

void edif_altera_lpm_values(const char*, blif_model* model) {
  // Turns the LPM_AVALUE and LPM_SVALUE bit strings of macro instances into decimal numbers, in
  // place. Instances of other forms and those without attributes are skipped.
  for (list_item* item = model->instances ? model->instances->first : nullptr; item; item = item->next) {
    auto* instance = static_cast<blif_instance*>(item->data);
    if (instance->form != BLIF_FORM_PMACRO || !instance->attributes) continue;
    const blif_attribute* width = find_attribute(instance->attributes, "LPM_WIDTH", BLIF_ATTRIBUTE_STRING);
    // A macro wider than 32 bits keeps its bit strings, because the value would not fit the word
    // used below. A missing width does not stop the conversion.
    if (width && width->value && std::strtol(width->value, nullptr, 10) > 32) continue;
    for (int i = 0; i < array_count(instance->attributes); ++i) {
      auto* attribute = array_get<blif_attribute*>(instance->attributes, i);
      if (attribute->kind != BLIF_ATTRIBUTE_BIT_STRING || !attribute->name || !attribute->value) continue;
      if (std::strcmp(attribute->name, "LPM_AVALUE") != 0 && std::strcmp(attribute->name, "LPM_SVALUE") != 0)
        continue;
      // A 32-bit word, as the cells read it.
      uint32_t value = 0;
      // Reads the bits from the most significant down: "1010" goes 1, 2, 5, 10. Thirty-two ones
      // fill the word and are written as "-1", because the text is made from the signed value.
      for (const char* c = attribute->value; *c; ++c) value = 2 * value + uint32_t(*c - '0');
      mem_release(attribute->value);
      attribute->value = save_string(vformat("%d", int32_t(value)).c_str());
      // The new kind matches the decimal text, and it makes a second pass over the same model skip
      // the attribute instead of reading decimal digits as bits.
      attribute->kind = BLIF_ATTRIBUTE_SCALAR;
    }
  }
}
