#pragma once
// The vendor back-ends of the EDIF output: one class per FPGA or CPLD
// family that picks and adjusts the technology library and answers the
// questions the preparation, the cell binding and the writer ask of it.
// CreateVendor maps the run's vendor and family codes to a class.
//
// A back-end lives for one netlist: its working library, tables and
// published modes hold for that run only. The caller deletes it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "netlist/TechLibrary_c.h"

struct DesignAttribute;
struct blif_instance;
struct blif_model;
struct hash_table;
struct latch_record;
struct network_record;
struct node_record;
class Ph_network_t;
class ewWriter;

// Optimisation goals of the "optimize" property.
enum : int32_t { EDIF_GOAL_NONE = 0, EDIF_GOAL_BALANCE = 1, EDIF_GOAL_SPEED = 2, EDIF_GOAL_AREA = 3, EDIF_GOAL_OFF = 4 };

// The gate patterns a level latch built from gates uses (data nil: the
// latch is not built from gates).
struct latch_lut_patterns {
  const char* data = nullptr;    // Pd, the cover of the set side
  const char* enable = nullptr;  // Pe, the cover of the clear side
  bool clock_enable = false;     // the patterns read the clock enable too
};

// The nodes of one level latch rebuilt from gates.
struct latch_gate_nodes {
  node_record* q = nullptr;  // the former latch output, now internal
  node_record* c = nullptr;
  node_record* d = nullptr;
  node_record* e = nullptr;
  node_record* data = nullptr;
  node_record* gate = nullptr;
  node_record* enable = nullptr;  // nil when the patterns do not read it
  node_record* preset = nullptr;  // nil in the plain form
  node_record* clear = nullptr;
  latch_lut_patterns patterns;
};

class ewBaseVendor {
 public:
  ewBaseVendor() = default;
  ewBaseVendor(const ewBaseVendor&) = delete;
  ewBaseVendor& operator=(const ewBaseVendor&) = delete;
  virtual ~ewBaseVendor();

  // ---- Operations, in their fixed order ----
  virtual void SelectLibrary() = 0;                                        // 0
  virtual void AddGlobalNets();                                            // 1
  virtual void WriteDesignProperties();                                    // 2
  virtual void WriteGeneratorFiles();                                      // 3
  virtual void WriteDesignator(const char* pin);                           // 4
  virtual void WritePinLocation(const char* pin);                          // 5
  virtual void WriteDevice(const char* device);                            // 6
  virtual void WriteInstanceAttributes(node_record* node);                 // 7
  virtual void WriteInstanceInit(node_record* node);                       // 8
  virtual void PrepareNetwork(blif_model* model);                          // 9
  virtual void ReportMissingCell(latch_record* latch, const char* library_name);  // 10
  virtual std::string LibraryName();                                       // 11
  virtual void DecomposeFanin(network_record* network);                    // 12
  virtual void SelectPlainLatch(latch_record* latch, std::vector<latch_record*>& selection);  // 13
  virtual void SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection);  // 14
  virtual const char* FamilyName();                                        // 15
  virtual latch_lut_patterns LatchLutPatterns(const latch_record* latch);  // 16
  virtual bool EmulatesPlainLatches();                                     // 17
  virtual void BuildLatchFromGates(latch_gate_nodes& nodes);               // 18
  virtual bool IsBidirTristate(network_record* network, node_record* output);  // 19
  virtual void CheckLatch(network_record* network, latch_record* latch);   // 20
  virtual void AddDummyTristates(blif_model* model);                       // 21
  virtual bool SkipsClockBuffer(int32_t latch_kind);                       // 22
  virtual void AssignClockBuffers();                                       // 23
  virtual void EndClockBuffers();                                          // 24
  virtual char* UniqueCellName(blif_instance* instance);                   // 25
  virtual void WriteIntegerProperty(const char* name, const char* value);  // 26
  virtual void WriteStringProperty(const char* name, const char* value);   // 27
  virtual void WriteBooleanProperty(const char* name, const char* value);  // 28
  virtual void AddModelProperties(blif_model* model);                      // 29
  virtual void WriteInterfaceExtras(blif_model* model);                    // 30
  virtual bool KeepInhibitedPad();                                         // 31
  virtual bool BufferUnusedInputs();                                       // 32
  virtual bool BidirTristatePads();                                        // 33
  virtual bool DummyTbufWithoutPads();                                     // 34
  virtual bool LpmMuxDataSuffix();                                         // 35
  virtual bool CountsTwoLuts(network_record* network, node_record* node);  // 36
  virtual bool TristateOwnOutputCell();                                    // 37
  virtual bool CountsXorFanout();                                          // 38
  virtual void WriteSidePinAssignment(node_record* port, const char* pin); // 39
  virtual void OpenSideFiles();                                            // 40
  virtual void CloseSideFiles();                                           // 41

  // ---- The start of a run ----
  // Stores what the run gives the back-end.
  void Init(Ph_network_t* pack, int32_t goal, const char* output_name, int32_t clock_limit);
  // After SelectLibrary: notes the library's pad style and buffer register,
  // drops the pads when the run asks for none, and sets up the naming
  // layer and the text wrapping of the netlist.
  void BeginRun(int32_t pad_flag);
  // The tables of the run: instance pins of every model, the text file and
  // design attributes, used and black-box cells, I/O and clock buffers
  // ("$bufg" nets), the reserved VCC/GND names.
  void CreateTables(std::FILE* file, DesignAttribute* attributes);
  // Global nets, saved black-box formals, tristate pads, the per-model
  // preparation and decomposition, global clock buffers, and the whole
  // preparation of every model.
  void PrepareModels();
  // Every macro and black-box instance enters the black-box cells under
  // its cell name (parameterised macros under UniqueCellName's).
  void NameMacroCells();
  // Frees the net-name, net property, I/O-buffer, clock-buffer, pair and
  // bus-port tables at the end of the run.
  void FreeTables();
  // Candidates for global clock buffers (mode 1: latch controls, mode 0:
  // asynchronous inits of codes 4 and up) join the clock-buffer table with
  // their use counts through the hierarchy; nets already there count
  // 2147483647. Then the lowest counts leave until the limit holds.
  void CollectClockNets(int32_t mode);
  // The top model of the pack, nil when none.
  blif_model* top_model() const;

  // ---- State of the run ----
  std::string design_name;
  VendorLibrary library{};          // the working copy
  hash_table* reserved_names = nullptr;   // VCC and GND cell names (the library's texts)
  // Cell name (owned copy) -> first node bound to it (a latch's output).
  hash_table* used_cells = nullptr;
  // Cell name (owned copy) -> instance of a model without network.
  hash_table* black_box_cells = nullptr;
  hash_table* io_buffers = nullptr;       // node -> instance name (owned) or nil; only with pads
  hash_table* clock_buffers = nullptr;    // node -> use count
  hash_table* models = nullptr;
  int32_t remaining_models = 0;
  std::string output_file_name;
  DesignAttribute* design_attributes = nullptr;  // not owned
  int32_t clock_buffer_limit = 0;
  uint8_t through_inverter = 0;
  std::FILE* text_file = nullptr;
  ewWriter* writer = nullptr;
  Ph_network_t* network_pack = nullptr;
  int32_t optimisation_goal = EDIF_GOAL_NONE;
  // Noted by BeginRun: the pad style before the run's pad flag, and whether
  // the library has a plain buffer register.
  int32_t original_pad_style = 0;
  bool buffer_register = false;

  // The top model's network, nil before Init.
  network_record* top_network() const;
  // The pin of the port's first pin-number attribute, through operations
  // 4, 5 and 39; nothing when the port has none.
  void WritePinAttributes(const char* port);
  // The value of the first "$device" design attribute, nil when none.
  const char* DeviceName() const;

 protected:
  // "(property KEYWORD (string "value"))" on a line of its own.
  void WriteLocProperty(const char* keyword, const char* value);
  // The working library becomes a copy of the record with its own tables.
  void UseLibrary(const VendorLibrary& record);
  void UseRegisters(const LibraryRegister* table);
  void SetFanin(int32_t and_fanin, int32_t or_fanin, int32_t inverted_limit);
  std::vector<LibraryRegister>& Registers() { return registers_; }

 private:
  std::vector<LibraryCell> cells_;
  std::vector<LibraryRegister> registers_;
};

// ---- Lattice ----
class ewLattice : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void WritePinLocation(const char* pin) override;
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
};

// ---- Actel ----
class ewACTEL : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
  void EndClockBuffers() override;
  const char* FamilyName() override { return "ACT2"; }
  void WritePinLocation(const char* pin) override;
  char* UniqueCellName(blif_instance* instance) override;
  void WriteGeneratorFiles() override;
};
class ewActel1 : public ewACTEL {
 public:
  const char* FamilyName() override { return "ACT1"; }
};
class ewActel2 : public ewACTEL {
 public:
  const char* FamilyName() override { return "ACT2"; }
};
class ewActel3 : public ewACTEL {
 public:
  const char* FamilyName() override { return "ACT3"; }
};
class ewActel32 : public ewACTEL {
 public:
  const char* FamilyName() override { return "3200DX"; }
};
class ewActel40 : public ewACTEL {
 public:
  const char* FamilyName() override { return "40MX"; }
};
class ewActel42 : public ewACTEL {
 public:
  const char* FamilyName() override { return "42MX"; }
};
class ewActel54 : public ewACTEL {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  const char* FamilyName() override { return "54SX"; }
};

// ---- Altera ----
class ewAltera : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void DecomposeFanin(network_record* network) override;
  void AddDummyTristates(blif_model* model) override;
  bool KeepInhibitedPad() override { return true; }
  bool DummyTbufWithoutPads() override { return true; }
  bool LpmMuxDataSuffix() override { return true; }
  void WritePinLocation(const char* pin) override;
  void WriteDevice(const char* device) override;
  void WriteInterfaceExtras(blif_model* model) override;
  void WriteSidePinAssignment(node_record* port, const char* pin) override;
  void OpenSideFiles() override;
  void CloseSideFiles() override;
  // The side files' lines for the "$device" value.
  void WriteSideDevice(const char* device);

  std::FILE* tcl_file = nullptr;  // side files of the run
  std::FILE* acf_file = nullptr;
};

// ---- Xilinx ----
class ewXilinx : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void AddGlobalNets() override;
  void PrepareNetwork(blif_model* model) override;
  void DecomposeFanin(network_record* network) override;
  std::string LibraryName() override;
  bool TristateOwnOutputCell() override { return true; }
  void WriteDesignProperties() override;
  void WriteDesignator(const char* pin) override;
  void WritePinLocation(const char* pin) override;
  void WriteDevice(const char* device) override;
  void WriteIntegerProperty(const char* name, const char* value) override;
  void WriteStringProperty(const char* name, const char* value) override;
  void WriteBooleanProperty(const char* name, const char* value) override;

  virtual const char* StartupCellName() { return "startup"; }      // 42
  virtual node_record* GsrNetName(int32_t* detach_mode);           // 43
  virtual void PreMap(network_record* network);                    // 44
  virtual void FamilyDecompose(blif_model* model);                 // 45
  virtual void ConvertLatch(network_record* network, latch_record* latch);             // 46
  virtual void ReportUnsupportedFlipFlop(network_record* network, latch_record* latch);  // 47
  virtual void ReportUnsupportedLatch(network_record* network, latch_record* latch);     // 48
  virtual void DecomposeFaninXilinx(network_record* network);      // 49
  virtual void LatchToGates(network_record* network);              // 50

  // The level latches the family has no cell for, built from gates with
  // note 704 for each.
  void Edif_Latch_To_Gates(network_record* network);

 protected:
  // Level latches go to operation 46; rising-edge flip-flops without a
  // clock enable get a constant-1 one.
  void ConvertPass(network_record* network);
  // A latch without a clock enable gets a constant-1 one and the mark of
  // explicit controls (one shared constant output per pass).
  void ConstantClockEnable(network_record* network, latch_record* latch);
  node_record* constant_one_ = nullptr;
};
class ewXilinx34S12 : public ewXilinx {
 public:
  void SelectLibrary() override;
};
class ewXilinx3k : public ewXilinx34S12 {
 public:
  const char* FamilyName() override { return "3k"; }
  void CheckLatch(network_record* network, latch_record* latch) override;
  node_record* GsrNetName(int32_t*) override { return nullptr; }
  void FamilyDecompose(blif_model* model) override;
};
class ewXilinx4k : public ewXilinx34S12 {
 public:
  const char* FamilyName() override { return "4k"; }
};
class ewXilinx4ke : public ewXilinx34S12 {
 public:
  const char* FamilyName() override { return "4ke"; }
  void CheckLatch(network_record* network, latch_record* latch) override;
  void ConvertLatch(network_record* network, latch_record* latch) override;
};
class ewXilinx4EX : public ewXilinx34S12 {
 public:
  const char* FamilyName() override { return "4kex"; }
  void SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) override;
  latch_lut_patterns LatchLutPatterns(const latch_record* latch) override;
  void FamilyDecompose(blif_model* model) override;
  void ConvertLatch(network_record* network, latch_record* latch) override;
};
class ewXilinxSpartan : public ewXilinx34S12 {
 public:
  const char* FamilyName() override { return "Spartan"; }
  void CheckLatch(network_record* network, latch_record* latch) override;
  void FamilyDecompose(blif_model* model) override;
  void ConvertLatch(network_record* network, latch_record* latch) override;
};
class ewXilinxSpartan2 : public ewXilinx34S12 {
 public:
  void SelectLibrary() override;
  const char* FamilyName() override { return "Spartan2"; }
  const char* StartupCellName() override { return "startup_spartan2"; }
  void PreMap(network_record* network) override;
  void FamilyDecompose(blif_model*) override {}
  void ReportUnsupportedFlipFlop(network_record*, latch_record*) override {}
};
class ewXilinxVirtex : public ewXilinx {
 public:
  void SelectLibrary() override;
  const char* FamilyName() override { return "Virtex"; }
  const char* StartupCellName() override { return "startup_virtex"; }
  void PreMap(network_record* network) override;
  void FamilyDecompose(blif_model*) override {}
  void ReportUnsupportedFlipFlop(network_record*, latch_record*) override {}
  void LatchToGates(network_record*) override {}
};
class ewXilinxVirtex2 : public ewXilinxVirtex {};
class ewXilinx5k : public ewXilinx {
 public:
  void SelectLibrary() override;
  const char* FamilyName() override { return "5k"; }
  void SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) override;
  latch_lut_patterns LatchLutPatterns(const latch_record* latch) override;
  node_record* GsrNetName(int32_t* detach_mode) override;
  void FamilyDecompose(blif_model* model) override;
  void ConvertLatch(network_record* network, latch_record* latch) override;
};
class ewXilinx6k : public ewXilinx {
 public:
  void SelectLibrary() override;
  const char* FamilyName() override { return "6k"; }
  node_record* GsrNetName(int32_t*) override { return nullptr; }
  void FamilyDecompose(blif_model* model) override;
  void ReportUnsupportedLatch(network_record* network, latch_record* latch) override;
  void DecomposeFaninXilinx(network_record* network) override;
  void LatchToGates(network_record*) override {}
};
class ewXilinx7k : public ewXilinx {
 public:
  void SelectLibrary() override;
  // The family code 70 serves the 9500 series.
  const char* FamilyName() override { return "9k"; }
  node_record* GsrNetName(int32_t*) override { return nullptr; }
  void FamilyDecompose(blif_model* model) override;
  void ReportUnsupportedFlipFlop(network_record*, latch_record*) override {}
  void LatchToGates(network_record*) override {}
};

// ---- Vantis ----
class ewAMD : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void WritePinLocation(const char* pin) override { WriteLocProperty("LOC", pin); }
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
};
class ewAMDMach : public ewAMD {
 public:
  void SelectLibrary() override;
  void DecomposeFanin(network_record* network) override;
  bool IsBidirTristate(network_record* network, node_record* output) override;
};
class ewAMDVF1 : public ewAMD {};

// ---- Lucent ----
class ewLucent : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void WritePinLocation(const char* pin) override { WriteLocProperty("LOC", pin); }
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
  void AddGlobalNets() override;
  bool TristateOwnOutputCell() override { return true; }
  void WriteGeneratorFiles() override;
  virtual const char* ScubaOptions() { return "-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca2A"; }  // 42
};
class ewLucentOrca3 : public ewLucent {
 public:
  void SelectLibrary() override;
  const char* ScubaOptions() override { return "-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca3"; }
};

// ---- The others ----
class ewMotorola : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void DecomposeFanin(network_record* network) override;
  void AddDummyTristates(blif_model* model) override;
  void SelectAsyncLatch(latch_record* latch, std::vector<latch_record*>& selection) override;
  // Two-input gates only, with preset and clear active low.
  void BuildLatchFromGates(latch_gate_nodes& nodes) override;
  bool BufferUnusedInputs() override { return true; }
  bool BidirTristatePads() override { return true; }
};
class ewQuicklogic : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
  bool SkipsClockBuffer(int32_t latch_kind) override;
  void AssignClockBuffers() override;
  void EndClockBuffers() override;
  bool CountsTwoLuts(network_record* network, node_record* node) override;
  bool CountsXorFanout() override { return true; }
  void WriteDevice(const char* device) override { WriteLocProperty("device_type", device); }
  void WriteInterfaceExtras(blif_model*) override {
    if (const char* device = DeviceName()) WriteDevice(device);
  }
};
class ewAtmel : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void AddDummyTristates(blif_model* model) override;
};
class ewAtmelPLD : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void DecomposeFanin(network_record* network) override;
  void AddDummyTristates(blif_model* model) override;
};
class ewPhilips : public ewBaseVendor {
 public:
  void SelectLibrary() override;
  void PrepareNetwork(blif_model* model) override;
  void DecomposeFanin(network_record* network) override;
  void AddDummyTristates(blif_model* model) override;
  void SelectPlainLatch(latch_record* latch, std::vector<latch_record*>& selection) override;
  bool EmulatesPlainLatches() override { return true; }
  bool KeepInhibitedPad() override { return true; }
  bool DummyTbufWithoutPads() override { return true; }
};

// The preparation half of an EDIF run: Init, SelectLibrary, BeginRun,
// CreateTables, PrepareModels, unique model names, the formal names of
// macro instances and NameMacroCells. The networks of the pack are then
// ready to be written; FreeTables ends the run.
void edif_prepare_run(ewBaseVendor* vendor, Ph_network_t* pack, int32_t goal, int32_t clock_buffer_limit,
                      const char* output_name, int32_t pad_flag, DesignAttribute* attributes, std::FILE* file);

// "latch with clock enable, preset, and reset" and its relatives, for the
// latch as if it had the initial-value code.
std::string edif_register_description(const latch_record* latch, int32_t code);

// The back-end of a family (the run's part code) and vendor (bit 7 is
// ignored); nil when the system has none for them.
ewBaseVendor* CreateVendor(int16_t family, uint8_t vendor);

// Altera's LPM constants: the bit-string values of LPM_AVALUE and
// LPM_SVALUE of parameterised macro instances become integers.
void edif_altera_lpm_values(const char* model_name, blif_model* model);
