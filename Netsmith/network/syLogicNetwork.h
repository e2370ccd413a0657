#pragma once
// The class face of a logic network: an object around one network_record
// whose methods forward to the procedural operations, and iterators over the
// inputs, outputs, nodes and latches.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "network/Network_util_c.h"

struct latch_record;
struct list_generator;
struct clock_record;
struct graph_record;
struct hash_table;
struct pld_pin_lists;
class ewBaseVendor;

// Walks a list. Next (NextLatch) gives true and the next element in list
// order; at the end it releases the walk and gives false, and keeps giving
// false. The object goes with its owner, also when the walk is abandoned.
class TLogicNetworkIterator {
 public:
  virtual ~TLogicNetworkIterator();
  TLogicNetworkIterator(const TLogicNetworkIterator&) = delete;
  TLogicNetworkIterator& operator=(const TLogicNetworkIterator&) = delete;
  virtual bool Next(node_record*& node);
  virtual bool NextLatch(latch_record*& latch);

 protected:
  explicit TLogicNetworkIterator(linked_list* list);
  bool Step(void*& data);

 private:
  list_generator* gen_;
};

class TLogicNetworkPrimaryInputIterator : public TLogicNetworkIterator {
 public:
  explicit TLogicNetworkPrimaryInputIterator(network_record* network);
  bool Next(node_record*& node) override;
};

class TLogicNetworkPrimaryOutputIterator : public TLogicNetworkIterator {
 public:
  explicit TLogicNetworkPrimaryOutputIterator(network_record* network);
  bool Next(node_record*& node) override;
};

class TLogicNetworkNodeIterator : public TLogicNetworkIterator {
 public:
  explicit TLogicNetworkNodeIterator(network_record* network);
  bool Next(node_record*& node) override;
};

class TLogicNetworkLatchIterator : public TLogicNetworkIterator {
 public:
  explicit TLogicNetworkLatchIterator(network_record* network);
  bool NextLatch(latch_record*& latch) override;
};

using TLogicNetworkIteratorPtr = std::unique_ptr<TLogicNetworkIterator>;

class TLogicNetwork {
 public:
  explicit TLogicNetwork(network_record* network) : network_(network) {}
  TLogicNetwork(const TLogicNetwork&) = delete;
  TLogicNetwork& operator=(const TLogicNetwork&) = delete;

  network_record* GetNetwork() const { return network_; }
  network_record* GetNet() const { return network_; }
  // The old network is not freed.
  void SetNetwork(network_record* network) { network_ = network; }
  void SetNet(network_record* network) { network_ = network; }
  network_record** NetworkRef() { return &network_; }
  // True when object (nil wraps nil) does not wrap network.
  static bool DiffersFrom(const TLogicNetwork* object, const network_record* network);
  // Nil for nil.
  static TLogicNetwork* Clone(const TLogicNetwork* object);
  TLogicNetwork* CloneExdc() const;
  // Makes the other object's network this network's don't-care network (the
  // network frees it from then on; a previous one is left to its owner).
  void SetExdc(TLogicNetwork* other);
  bool HasExdc() const;
  // Frees the network and the object.
  void Release();
  const char* GetName() const;
  void SetName(const char* name);
  // Frees the name's memory (AssignName stores a new one).
  void FreeName();
  void AssignName(char* name);
  network_record* AfterRead() { return network_; }
  graph_record* GetStg() const;

  node_record* FindNode(const char* name) const;
  clock_record* FindClock(const char* name) const;
  int32_t CountPrimaryInputs() const;
  int32_t CountPrimaryOutputs() const;
  linked_list* PrimaryOutputList() const;
  TLogicNetworkIteratorPtr PrimaryInputs() const;
  TLogicNetworkIteratorPtr PrimaryOutputs() const;
  TLogicNetworkIteratorPtr Nodes() const;
  TLogicNetworkIteratorPtr Latches() const;
  bool IsTruePrimaryInput(const node_record* node) const;
  bool IsTruePrimaryOutput(const node_record* node) const;
  node_record* FindControlOutput(node_record* node) const;

  void AddNode(node_record* node);
  void DeleteNode(node_record* node);
  node_record* AddPrimaryOutput(node_record* driver);
  node_record* AddExtraOutput(node_record* node);
  void ChangeName(node_record* node, char* name);
  void ChangeNodeType(node_record* node, unsigned char type);
  void RebuildNameTables(bool long_names, bool short_names);
  void RenameBlankNames();
  void CreateLatch(latch_record** latch, node_record* a, node_record* b);
  void SetCycleTime(double value);

  // Technology decomposition of AND and OR nodes to the fanin limits,
  // keeping two-input XOR and XNOR nodes whole (also 2:1 multiplexers / only
  // XOR nodes); the result of the final sweep.
  int DecomposeAndOr(int32_t and_limit, int32_t or_limit);
  int DecomposeAndOrKeepMux(int32_t and_limit, int32_t or_limit);
  int DecomposeAndOrKeepExor(int32_t and_limit, int32_t or_limit);
  // Quick algebraic decomposition of every internal node.
  void DecomposeAllNodes();
  // Collapses every output to two levels over the inputs (and latch outputs).
  int Collapse();

  // Writer passes: the naming pass of a target style (reserved words and
  // kept ports may be nil; the used-name set stays filled), the flat names
  // of bus-member ports, the clock-enable expansion of one latch (false
  // without enable) or of every register (with the flag only ah), and the
  // structural Verilog writer (true).
  void IoNeetNames(hash_table* reserved, uint32_t style, hash_table* keep);
  void FlattenBusPortNames(hash_table* keep);
  bool ExpandClockEnable(latch_record* latch);
  void ExpandClockEnables(int level_high_only);
  bool WriteVerilog(std::FILE* output);

  // PLD writer passes: the design's models for the open-ABEL and CUPL
  // writer routines (with this network), the register and pin preparation
  // (WriteOpenAbel), the multi-level forms of open ABEL and CUPL, one CUPL
  // equation, the removal of suffixed outputs, the init folding of level
  // latches and the upper-cased port extensions of open ABEL.
  void SetWriterContext(hash_table* models);
  void WriteOpenAbel(pld_pin_lists& pins, int32_t target, int32_t mode, int32_t polarity);
  void WriteAbelEquations(std::vector<std::string>& buried);
  void WriteCuplEquations(std::vector<std::string>& buried);
  void WriteCuplNode(std::FILE* output, node_record* node);
  void RemoveOutputsWithSuffix(const char* suffix);
  void FoldLevelLatchInits();
  void UpcasePortSuffixes();

  // Latch and register mapping of the EDIF back-ends (see edif_lib_c).
  node_record* GetConstantNode(node_record* node, int value, bool as_output);
  bool NodeUsedByOtherLatch(const latch_record* latch, const node_record* node);
  void FoldLatchInits(int level_only);
  void TieFlipFlopInitsHigh();
  void TieLatchInitsLow(int flag);
  void ConvertAsyncLatches();
  void ConvertInitLatches();
  void InvertFallingInits();
  node_record* DetachLatchInit(node_record* terminal, int32_t mode);
  void EdifLatchToGates(ewBaseVendor* vendor, int32_t family);

  // Network preparation of the EDIF output (see edif_prep_c).
  void MergeConstantNodes();
  void ExtractInputInverters(int32_t limit);
  void ExtractMuxInversions();
  void MergeDuplicateInverters();
  std::string UniqueName(const char* base, const char* suffix);
  void RemoveLatchesOfType(hash_table* pins, int32_t kind, bool keep_input_fed);
  void PairBidirectionalPorts();
  void CollectBusPorts(hash_table* pins);
  void CollectLatchNames();
  bool HasLatchNamed(const char* name) const;
  bool IsPadPort(const node_record* driver, const node_record* port) const;
  int32_t CountTristateDrivers(const node_record* node) const;

 private:
  ~TLogicNetwork() = default;
  network_record* network_;
};

TLogicNetwork* NewLogicNetwork();
