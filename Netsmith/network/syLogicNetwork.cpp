// Network object and iterators.
#include "network/syLogicNetwork.h"

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_vlog2_c.h"
#include "network/Clock_c.h"
#include "network/Net_seq_c.h"
#include "network/STG_c.h"
#include "optimise/Decomp_c.h"
#include "optimise/Net_collapse_c.h"
#include "optimise/Tech_decomp_c.h"

// The walk starts at construction, not at the first Next. From then on gen_ belongs to this
// object, and the list it walks has to outlive it.
TLogicNetworkIterator::TLogicNetworkIterator(linked_list* list) : gen_(list_gen_start(list)) {}

// Step frees the generator itself at the end of the list and clears gen_, so only a walk abandoned
// early still has something to free here.
TLogicNetworkIterator::~TLogicNetworkIterator() {
  if (gen_) list_gen_free(gen_);
}

// Defaults for the element kind a subclass does not deliver: each subclass overrides just one of
// the two. Calling Next on a latch iterator therefore gives false at once, without moving the walk
// or writing to the argument.
bool TLogicNetworkIterator::Next(node_record*&) { return false; }
bool TLogicNetworkIterator::NextLatch(latch_record*&) { return false; }

// The single place where the walk advances; the typed overrides only cast what it delivers. Over a
// list of two elements it gives true twice, then frees the generator and gives false, and every
// later call stops at the null test.
bool TLogicNetworkIterator::Step(void*& data) {
  if (!gen_) return false;
  // list_gen_next reports 0 when it delivered an element; any other result is taken as the end of
  // the list.
  if (list_gen_next(gen_, &data) == 0) return true;
  list_gen_free(gen_);
  // Clearing the pointer does two jobs: later calls see a finished walk, and the destructor does
  // not free the generator a second time.
  gen_ = nullptr;
  return false;
}

// The list is read from the network in the initializer, so network must not be null. The same
// holds for the three constructors below.
TLogicNetworkPrimaryInputIterator::TLogicNetworkPrimaryInputIterator(network_record* network)
    : TLogicNetworkIterator(network->inputs) {}
TLogicNetworkPrimaryOutputIterator::TLogicNetworkPrimaryOutputIterator(network_record* network)
    : TLogicNetworkIterator(network->outputs) {}
TLogicNetworkNodeIterator::TLogicNetworkNodeIterator(network_record* network) : TLogicNetworkIterator(network->nodes) {}
TLogicNetworkLatchIterator::TLogicNetworkLatchIterator(network_record* network)
    : TLogicNetworkIterator(network->latches) {}

// The list holds untyped pointers, so the element passes through a void* first. The caller's node
// is written only on success, which means that after the final false it still holds the last
// element.
bool TLogicNetworkPrimaryInputIterator::Next(node_record*& node) {
  void* data = nullptr;
  if (!Step(data)) return false;
  node = static_cast<node_record*>(data);
  return true;
}

bool TLogicNetworkPrimaryOutputIterator::Next(node_record*& node) {
  void* data = nullptr;
  if (!Step(data)) return false;
  node = static_cast<node_record*>(data);
  return true;
}

bool TLogicNetworkNodeIterator::Next(node_record*& node) {
  void* data = nullptr;
  if (!Step(data)) return false;
  node = static_cast<node_record*>(data);
  return true;
}

// The cast is valid because the constructor binds this iterator to network->latches, the one list
// here whose entries are latch records. Callers must use NextLatch, since Next keeps the base
// version.
bool TLogicNetworkLatchIterator::NextLatch(latch_record*& latch) {
  void* data = nullptr;
  if (!Step(data)) return false;
  latch = static_cast<latch_record*>(data);
  return true;
}

// The object has to come from new: its destructor is private and Release ends with delete this, so
// it cannot live on the stack or in a unique_ptr with the default deleter.
TLogicNetwork* NewLogicNetwork() { return new TLogicNetwork(network_create()); }

// Compares record addresses, not contents, so a clone differs from its source. A null object
// counts as wrapping null: null against null gives false, null against a real network gives true.
bool TLogicNetwork::DiffersFrom(const TLogicNetwork* object, const network_record* network) {
  return (object ? object->network_ : nullptr) != network;
}

// Static so that a null object can be passed without a call through a null pointer. The result
// wraps a record of its own and needs its own Release.
TLogicNetwork* TLogicNetwork::Clone(const TLogicNetwork* object) {
  if (!object) return nullptr;
  return new TLogicNetwork(network_clone(object->network_));
}

// Wraps a copy, so releasing the result leaves this network's own exdc in place. HasExdc tells
// beforehand whether there is one to copy.
TLogicNetwork* TLogicNetwork::CloneExdc() const { return new TLogicNetwork(network_clone(network_->exdc)); }

// Only the pointer is stored, so afterwards both objects refer to the same record. As this network
// now frees it, other must not be released as well. Passing null just detaches the current one.
void TLogicNetwork::SetExdc(TLogicNetwork* other) { network_->exdc = other ? other->network_ : nullptr; }

bool TLogicNetwork::HasExdc() const { return network_->exdc != nullptr; }

// The record goes first because network_ cannot be read once the object is deleted. Nothing may
// use the object afterwards, and iterators over its lists must be finished by then.
void TLogicNetwork::Release() {
  network_free(network_);
  delete this;
}

const char* TLogicNetwork::GetName() const { return network_get_name(network_); }
void TLogicNetwork::SetName(const char* name) { network_set_name(network_, name); }
// The pointer is cleared with the memory: a release before the next
// AssignName must not free it twice.
void TLogicNetwork::FreeName() {
  mem_release(network_->name);
  network_->name = nullptr;
}
// Stores the pointer itself, with no copy, and does not free the name it replaces, so call
// FreeName first. The memory must be of the kind mem_release accepts, because FreeName will hand
// it there.
void TLogicNetwork::AssignName(char* name) { network_->name = name; }

graph_record* TLogicNetwork::GetStg() const { return network_stg(network_); }

// From here on most methods pass network_ straight to a procedural routine without testing it, so
// the object should wrap a real network before they are called.
node_record* TLogicNetwork::FindNode(const char* name) const { return network_node_by_name(network_, name); }
clock_record* TLogicNetwork::FindClock(const char* name) const { return network_clock_by_name(network_, name); }
int32_t TLogicNetwork::CountPrimaryInputs() const { return network_count_pi(network_); }
int32_t TLogicNetwork::CountPrimaryOutputs() const { return network_count_po(network_); }
// Hands out the network's own list, not a copy: changes made through it change the network.
linked_list* TLogicNetwork::PrimaryOutputList() const { return network_->outputs; }

// Each call starts a new, independent walk. The iterator takes its list from the record wrapped at
// this moment, so a later SetNetwork does not redirect it.
TLogicNetworkIteratorPtr TLogicNetwork::PrimaryInputs() const {
  return std::make_unique<TLogicNetworkPrimaryInputIterator>(network_);
}
TLogicNetworkIteratorPtr TLogicNetwork::PrimaryOutputs() const {
  return std::make_unique<TLogicNetworkPrimaryOutputIterator>(network_);
}
TLogicNetworkIteratorPtr TLogicNetwork::Nodes() const { return std::make_unique<TLogicNetworkNodeIterator>(network_); }
TLogicNetworkIteratorPtr TLogicNetwork::Latches() const { return std::make_unique<TLogicNetworkLatchIterator>(network_); }

// The const on these queries covers only the wrapper's pointer; the routines still receive a
// pointer to a modifiable record.
bool TLogicNetwork::IsTruePrimaryInput(const node_record* node) const { return network_is_true_pi(network_, node); }
bool TLogicNetwork::IsTruePrimaryOutput(const node_record* node) const { return network_is_true_po(network_, node); }
node_record* TLogicNetwork::FindControlOutput(node_record* node) const {
  return network_find_control_output(network_, node);
}

void TLogicNetwork::AddNode(node_record* node) { network_add_node(network_, node); }
void TLogicNetwork::DeleteNode(node_record* node) { network_delete_node(network_, node); }
node_record* TLogicNetwork::AddPrimaryOutput(node_record* driver) { return network_add_primary_output(network_, driver); }
node_record* TLogicNetwork::AddExtraOutput(node_record* node) { return network_add_unnamed_output(network_, node); }
void TLogicNetwork::ChangeName(node_record* node, char* name) { network_change_name(network_, node, name); }
void TLogicNetwork::ChangeNodeType(node_record* node, unsigned char type) {
  network_change_node_type(network_, node, type);
}
void TLogicNetwork::RebuildNameTables(bool long_names, bool short_names) {
  network_rebuild_name_tables(network_, long_names, short_names);
}
void TLogicNetwork::RenameBlankNames() { network_rename_blank_names(network_); }
void TLogicNetwork::CreateLatch(latch_record** latch, node_record* a, node_record* b) {
  network_create_latch(network_, latch, a, b);
}
void TLogicNetwork::SetCycleTime(double value) { network_set_cycle_time(network_, value); }

int TLogicNetwork::DecomposeAndOr(int32_t and_limit, int32_t or_limit) {
  return network_tech_decomp_keep_xor_xnor(network_, and_limit, or_limit);
}
int TLogicNetwork::DecomposeAndOrKeepMux(int32_t and_limit, int32_t or_limit) {
  return network_tech_decomp_keep_xor_xnor_mux(network_, and_limit, or_limit);
}
// Keeps only XOR nodes whole, although Exor in the name could suggest both kinds; DecomposeAndOr
// is the variant that also spares XNOR.
int TLogicNetwork::DecomposeAndOrKeepExor(int32_t and_limit, int32_t or_limit) {
  return network_tech_decomp_keep_xor(network_, and_limit, or_limit);
}
void TLogicNetwork::DecomposeAllNodes() { network_decompose_quick(network_); }

int TLogicNetwork::Collapse() { return network_collapse_all(network_); }

// The style number is cast to name_style with no range check, so the caller must pass a value that
// the enumeration defines.
void TLogicNetwork::IoNeetNames(hash_table* reserved, uint32_t style, hash_table* keep) {
  Io_Neet_Names(network_, reserved, name_style(style), keep);
}
void TLogicNetwork::FlattenBusPortNames(hash_table* keep) { flatten_bus_port_names(network_, keep); }
bool TLogicNetwork::ExpandClockEnable(latch_record* latch) { return expand_clock_enable(network_, latch); }
void TLogicNetwork::ExpandClockEnables(int level_high_only) { expand_clock_enables(network_, level_high_only); }

node_record* TLogicNetwork::GetConstantNode(node_record* node, int value, bool as_output) {
  return edif_get_constant_node(network_, node, value, as_output);
}
bool TLogicNetwork::NodeUsedByOtherLatch(const latch_record* latch, const node_record* node) {
  return edif_node_used_by_other_latch(network_, latch, node);
}
// Goes to the EDIF routine, whereas FoldLevelLatchInits below goes to the open-ABEL one. The two
// are separate passes, so choose by the writer that follows.
void TLogicNetwork::FoldLatchInits(int level_only) { edif_fold_latch_inits(network_, level_only); }
void TLogicNetwork::TieFlipFlopInitsHigh() { edif_tie_ff_inits_high(network_); }
void TLogicNetwork::TieLatchInitsLow(int flag) { edif_tie_latch_inits_low(network_, flag); }
void TLogicNetwork::ConvertAsyncLatches() { edif_convert_async_latches(network_); }
void TLogicNetwork::ConvertInitLatches() { edif_convert_init_latches(network_); }
void TLogicNetwork::InvertFallingInits() { edif_invert_falling_inits(network_); }
node_record* TLogicNetwork::DetachLatchInit(node_record* terminal, int32_t mode) {
  return edif_detach_latch_init(network_, terminal, mode);
}
void TLogicNetwork::EdifLatchToGates(ewBaseVendor* vendor, int32_t family) {
  Edif_Latch_To_Gates(network_, vendor, family);
}
bool TLogicNetwork::WriteVerilog(std::FILE* output) { return Write_Verilog(output, network_); }

void TLogicNetwork::SetWriterContext(hash_table* models) { oabel_set_models(models, network_); }
// No output stream is involved, despite the name: this runs the preparation pass on the network
// and the pin lists. The two equation methods below likewise work on the network and a string
// vector.
void TLogicNetwork::WriteOpenAbel(pld_pin_lists& pins, int32_t target, int32_t mode, int32_t polarity) {
  pld_prepare_network(network_, pins, target, mode, polarity);
}
void TLogicNetwork::WriteAbelEquations(std::vector<std::string>& buried) {
  oabel_expose_internal_nodes(network_, buried);
}
void TLogicNetwork::WriteCuplEquations(std::vector<std::string>& buried) {
  cupl_expose_internal_nodes(network_, buried);
}
// Works from the node alone; network_ plays no part in this call.
void TLogicNetwork::WriteCuplNode(std::FILE* output, node_record* node) { cupl_write_equation(output, node); }
void TLogicNetwork::RemoveOutputsWithSuffix(const char* suffix) { cupl_remove_suffixed_outputs(network_, suffix); }
void TLogicNetwork::FoldLevelLatchInits() { oabel_fold_latch_inits(network_); }
void TLogicNetwork::UpcasePortSuffixes() { oabel_upcase_port_extensions(network_); }

void TLogicNetwork::MergeConstantNodes() { edif_merge_constant_nodes(network_); }
void TLogicNetwork::ExtractInputInverters(int32_t limit) { edif_extract_input_inverters(network_, limit); }
void TLogicNetwork::ExtractMuxInversions() { edif_extract_mux_inversions(network_); }
void TLogicNetwork::MergeDuplicateInverters() { edif_merge_duplicate_inverters(network_); }
std::string TLogicNetwork::UniqueName(const char* base, const char* suffix) {
  return edif_unique_name(network_, base, suffix);
}
void TLogicNetwork::RemoveLatchesOfType(hash_table* pins, int32_t kind, bool keep_input_fed) {
  edif_remove_latches_of_type(network_, pins, kind, keep_input_fed);
}
void TLogicNetwork::PairBidirectionalPorts() { edif_pair_bidirectional_ports(network_); }
void TLogicNetwork::CollectBusPorts(hash_table* pins) { edif_collect_bus_ports(network_, pins); }
void TLogicNetwork::CollectLatchNames() { edif_collect_latch_names(network_); }
bool TLogicNetwork::HasLatchNamed(const char* name) const { return edif_latch_name_used(network_, name); }
bool TLogicNetwork::IsPadPort(const node_record* driver, const node_record* port) const {
  return edif_is_tristate_pad_port(network_, driver, port);
}
int32_t TLogicNetwork::CountTristateDrivers(const node_record* node) const {
  return edif_count_tristate_drivers(network_, node);
}
