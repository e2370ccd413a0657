// The EDIF back-end classes: which class a vendor and family give, the
// library each selects with its changes, its names and its answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/syVendorAndFamilyStrings.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"

namespace {

using Vendor = std::unique_ptr<ewBaseVendor>;

// Every test starts and ends with a clean writer state.
class EdifVendor : public ::testing::Test {
 protected:
  // SelectLibrary sets flags in edif_state(), which all back-ends of the process share. Without a
  // reset, no_rename or lucent_macro_mode from one test would still be set in the next.
  void SetUp() override { wr_edif_reset_globals(); }
  void TearDown() override { wr_edif_reset_globals(); }
};

// Gives null where there is no class, which callers assert against. Init is not called, so a test
// that needs a goal or a design creates the vendor itself and runs Init before SelectLibrary.
Vendor selected(int16_t family, uint8_t code) {
  Vendor v(CreateVendor(family, code));
  if (v) v->SelectLibrary();
  return v;
}

// The class table, written from the description of CreateVendor; nothing
// where it gives none.
std::optional<std::type_index> expected_class(int16_t family, uint8_t code) {
  // Drops bit 7, so 161 (128 + 33) is treated like 33. The tests that run over all 256 codes rely
  // on this.
  switch (code & 0x7f) {
    case 29: return typeid(ewLattice);
    case 30:
      switch (family) {
        case 100: return typeid(ewActel1);
        case 110: return typeid(ewActel2);
        case 120: return typeid(ewActel3);
        case 140: return typeid(ewActel32);
        case 150: return typeid(ewActel40);
        case 160: return typeid(ewActel42);
        case 170: return typeid(ewActel54);
      }
      // An Actel family outside the list still gets the general Actel class. Xilinx and Vantis
      // differ: there an unlisted family gives no class at all.
      return typeid(ewACTEL);
    case 31: return typeid(ewAltera);
    case 33:
      switch (family) {
        case 30: return typeid(ewXilinx3k);
        case 40: return typeid(ewXilinx4k);
        case 41: return typeid(ewXilinx4ke);
        case 42: return typeid(ewXilinx4EX);
        case 50: return typeid(ewXilinx5k);
        case 60: return typeid(ewXilinx6k);
        case 70: return typeid(ewXilinx7k);
        case 80: return typeid(ewXilinxSpartan);
        case 81: return typeid(ewXilinxSpartan2);
        case 90: return typeid(ewXilinxVirtex);
        case 91: return typeid(ewXilinxVirtex2);
      }
      return std::nullopt;
    case 34:
      if (family == 300) return typeid(ewAMDMach);
      if (family == 310) return typeid(ewAMDVF1);
      return std::nullopt;
    // Only family 520 is singled out; every other number, even a negative one, ends at the general
    // Lucent class.
    case 35: return family == 520 ? typeid(ewLucentOrca3) : typeid(ewLucent);
    case 36: return typeid(ewMotorola);
    case 37: return typeid(ewQuicklogic);
    case 38: return typeid(ewAtmel);
    case 39: return typeid(ewPhilips);
    case 40: return typeid(ewAtmelPLD);
  }
  return std::nullopt;
}

TEST_F(EdifVendor, CreateVendorGivesTheClassOfEveryVendorAndFamily) {
  // Besides the listed families this has neighbours such as 43, 92 and 530 and the values -1 and
  // 32767, so a range test in place of an exact match would show.
  const int16_t families[] = {-1,  0,   1,   20,  30,  40,  41,  42,  43,  50,  60,  70,  80,  81,  90,
                              91,  92,  100, 110, 120, 130, 140, 150, 160, 170, 200, 210, 290, 300, 310,
                              320, 400, 500, 510, 520, 530, 999, 32767};
  int none = 0;
  for (int code = 0; code < 256; ++code)
    for (int16_t family : families) {
      Vendor v(CreateVendor(family, uint8_t(code)));
      std::optional<std::type_index> want = expected_class(family, uint8_t(code));
      SCOPED_TRACE("vendor " + std::to_string(code) + " family " + std::to_string(family));
      ASSERT_EQ(v != nullptr, want.has_value());
      if (!v) {
        ++none;
        continue;
      }
      // typeid on the dereferenced pointer gives the dynamic class and compares it exactly. A
      // derived class returned where its base is expected fails, which a dynamic_cast would let
      // through.
      EXPECT_EQ(std::type_index(typeid(*v)), *want);
    }
  EXPECT_GT(none, 0);
}

TEST_F(EdifVendor, CreateVendorFindsNoneOutsideTheTable) {
  // 128 + 32 becomes 32 once bit 7 is dropped, and 32 has no class, so the high bit does not turn
  // an unknown code into a known one.
  for (uint8_t code : {0, 7, 26, 28, 32, 41, 127, 128 + 32})
    EXPECT_EQ(Vendor(CreateVendor(0, code)), nullptr) << int(code);
  for (int16_t family : {0, 20, 43, 92, 299})
    EXPECT_EQ(Vendor(CreateVendor(family, 33)), nullptr) << "Xilinx family " << family;
  for (int16_t family : {0, 301, 320}) EXPECT_EQ(Vendor(CreateVendor(family, 34)), nullptr) << "Vantis " << family;
  // Bit 7 of the vendor code is not looked at.
  Vendor high(CreateVendor(91, 33 | 0x80));
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(std::type_index(typeid(*high)), std::type_index(typeid(ewXilinxVirtex2)));
}

// ---- Every row of the device table, through the option words ----

struct ParsedOptions {
  // part is what CreateVendor takes as the family. An exit_code of -1 means that the options were
  // read to the end; any other value comes from the exception that stopped them.
  int16_t part = 0;
  uint8_t vendor = 0;
  int exit_code = -1;
};

ParsedOptions parse_device(const std::string& vendor, const std::string& family) {
  std::vector<std::string> words{"Netsmith.so", "-f", vendor};
  // A device without a family word gets no -p at all, so altera gives the words Netsmith.so -f
  // altera -o out.edn in.vhd.
  if (!family.empty()) words.insert(words.end(), {"-p", family});
  words.insert(words.end(), {"-o", "out.edn", "in.vhd"});
  std::vector<char*> argv;
  // argv points into the strings themselves, so words must not grow or change from here on. data()
  // gives writable, zero-terminated text, as a char* argument list needs.
  for (std::string& w : words) argv.push_back(w.data());
  ParsedOptions result;
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(rk::scratch_dir());  // no vennick.arg here
  // run_environment and the current directory are both global to the process. Each is saved here
  // and put back before the return, or later tests would run with a freed environment or in the
  // scratch directory.
  TEnvironment* saved = run_environment;
  TEnvironment* env = new_environment();
  run_environment = env;
  msg_run_start();
  {
    kit::SinkCapture quiet;
    // A refused option arrives as an exception. It is caught here so that the clean-up below runs
    // in either case and only the code reaches the caller.
    try {
      init_environment(env, int(argv.size()), argv.data());
    } catch (const ELongJmpException& e) {
      result.exit_code = e.ExitCode;
    }
  }
  // The values are copied out before free_environment, since env is gone after that.
  result.part = env->options.part;
  result.vendor = env->options.vendor_code;
  close_run_files();
  free_environment(env);
  run_environment = saved;
  std::filesystem::current_path(before);
  return result;
}

// The class each device row gets, by its vendor and family words.
std::type_index device_class(const std::string& vendor, const std::string& family) {
  // A local type that no back-end can have. A device row missing from the list below returns it,
  // so the comparison in the test fails with the row's name in the trace.
  struct unknown {};
  // Several rows share a class, and the words do not always match its name: xilinx 4k gives
  // ewXilinx4EX, and spartan2e gives ewXilinxVirtex, not the Spartan2 class. Rows are matched on
  // both words, so actel and actel98 need entries of their own.
  static const std::vector<std::tuple<std::string, std::string, std::type_index>> rows = {
      {"actel", "act1", typeid(ewActel1)},       {"actel98", "act1", typeid(ewActel1)},
      {"actel", "act2", typeid(ewActel2)},       {"actel98", "act2", typeid(ewActel2)},
      {"actel", "act3", typeid(ewActel3)},       {"actel98", "act3", typeid(ewActel3)},
      {"actel", "act32", typeid(ewActel32)},     {"actel98", "act32", typeid(ewActel32)},
      {"actel98", "act40", typeid(ewActel40)},   {"actel98", "act42", typeid(ewActel42)},
      {"actel98", "act54", typeid(ewActel54)},   {"altera", "", typeid(ewAltera)},
      {"atmelpld", "", typeid(ewAtmelPLD)},      {"lattice", "", typeid(ewLattice)},
      {"lucent", "", typeid(ewLucent)},          {"quicklogic", "", typeid(ewQuicklogic)},
      {"vantis", "cpld", typeid(ewAMDMach)},     {"philips", "", typeid(ewPhilips)},
      {"xilinx", "3k", typeid(ewXilinx3k)},      {"xilinx", "4k", typeid(ewXilinx4EX)},
      {"xilinx", "4ke", typeid(ewXilinx4ke)},    {"xilinx", "4kl", typeid(ewXilinx4ke)},
      {"xilinx", "4kex", typeid(ewXilinx4EX)},   {"xilinx", "4kxv", typeid(ewXilinx4EX)},
      {"xilinx", "5k", typeid(ewXilinx5k)},      {"xilinx", "7k", typeid(ewXilinx7k)},
      {"xilinx", "9k", typeid(ewXilinx7k)},      {"xilinx", "9kxl", typeid(ewXilinx7k)},
      {"xilinx", "9kxv", typeid(ewXilinx7k)},    {"xilinx", "coolrunner2", typeid(ewXilinx7k)},
      {"xilinx", "coolrunnerXPLA3", typeid(ewXilinx7k)},
      {"xilinx", "spartan", typeid(ewXilinxSpartan)},   {"xilinx", "spartanxl", typeid(ewXilinxSpartan)},
      {"xilinx", "spartan2", typeid(ewXilinxSpartan2)}, {"xilinx", "spartan2e", typeid(ewXilinxVirtex)},
      {"xilinx", "virtex", typeid(ewXilinxVirtex)},     {"xilinx", "virtexe", typeid(ewXilinxVirtex)},
      {"xilinx", "virtex2", typeid(ewXilinxVirtex2)},   {"xilinx", "virtex2p", typeid(ewXilinxVirtex2)},
  };
  for (auto& [v, f, cls] : rows)
    if (v == vendor && f == family) return cls;
  return typeid(unknown);
}

TEST_F(EdifVendor, EveryDeviceRowGetsABackEnd) {
  TDevList devices;
  // Stops the test when a device is added or dropped. Words that device_class does not list would
  // come back as unknown.
  ASSERT_EQ(devices.Count(), 41);
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevInfo* row = devices.Row(i);
    SCOPED_TRACE(row->Name());
    // Follows the whole way from the words of a device row through the option parser to the part
    // and vendor numbers, and from those to the class. A wrong number in the device table shows up
    // as a wrong class.
    ParsedOptions o = parse_device(row->Vendor(), row->Family());
    ASSERT_EQ(o.exit_code, -1);
    Vendor v(CreateVendor(o.part, o.vendor));
    ASSERT_NE(v, nullptr) << "part " << o.part << " vendor " << int(o.vendor);
    EXPECT_EQ(std::type_index(typeid(*v)), device_class(row->Vendor(), row->Family()));
  }
}

// ---- Library selection ----

TEST_F(EdifVendor, EachClassSelectsItsLibraryWithItsChanges) {
  struct Row {
    int16_t family;
    uint8_t code;
    const char* library;
    int and_fanin, or_fanin, inverted, pad_style;
    const char* first_register;  // tells the Xilinx table from the Virtex one
  };
  const Row rows[] = {
      {0, 29, "Lattice", 12, 12, 0, 432, "FD31"},        {0, 30, "Actel", 4, 4, 4, 432, "DF1"},
      {170, 30, "Actel", 4, 4, 4, 432, "DF1"},           {0, 31, "Altera_altsyn", 12, 12, 0, 0, "DFFS"},
      {30, 33, "Xilinx", 5, 5, 5, 433, "FDCP"},          {40, 33, "Xilinx", 5, 5, 5, 433, "FDCP"},
      {41, 33, "Xilinx", 5, 5, 5, 433, "FDCP"},          {42, 33, "Xilinx", 5, 5, 5, 433, "FDCP"},
      {80, 33, "Xilinx", 5, 5, 5, 433, "FDCP"},          {81, 33, "Xilinx", 5, 5, 5, 433, "FDR"},
      {90, 33, "Xilinx", 5, 5, 5, 433, "FDR"},           {91, 33, "Xilinx", 5, 5, 5, 433, "FDR"},
      {50, 33, "Xilinx", 4, 4, 4, 433, "FDCP"},          {60, 33, "Xilinx", 2, 2, 2, 433, "FDCP"},
      {70, 33, "Xilinx", 9, 9, 5, 433, "FDCP"},          {300, 34, "Vantis", 8, 8, 0, 432, "DFF"},
      {310, 34, "Vantis", 20, 8, 0, 433, "DFF"},         {510, 35, "Lucent_Orca1_Orca2", 6, 6, 5, 432, "FD1S3IX"},
      {520, 35, "Lucent_Orca3", 5, 5, 0, 432, "FD1S3IX"}, {0, 36, "Motorola", 2, 2, 0, 432, "DF"},
      {0, 37, "Quicklogic", 6, 6, 6, 432, "DFFPC"},      {0, 38, "Atmel", 6, 6, 0, 432, "FD"},
      {0, 39, "Philips", 12, 12, 0, 0, "DFF"},           {0, 40, "AtmelPLD", 12, 12, 0, 432, "DFF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.library) + " family " + std::to_string(r.family));
    // The flags checked below are only set by the families that want them. Without this reset the
    // row after Xilinx family 60 would still see no_rename.
    wr_edif_reset_globals();
    Vendor v = selected(r.family, r.code);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->library.name, r.library);
    EXPECT_EQ(v->library.and_fanin, r.and_fanin);
    EXPECT_EQ(v->library.or_fanin, r.or_fanin);
    EXPECT_EQ(v->library.inverted_input_limit, r.inverted);
    EXPECT_EQ(v->library.pad_style, r.pad_style);
    EXPECT_STREQ(v->library.registers[0].name, r.first_register);
    EXPECT_EQ(edif_state().no_rename, r.family == 60 && r.code == 33);
    EXPECT_EQ(edif_state().lucent_macro_mode, r.code == 35);
    EXPECT_EQ(v->through_inverter, r.code == 33 ? 1 : 0);
    // The working library has tables of its own; the records stay.
    EXPECT_NE(v->library.cells, nullptr);
    // The vendor works on its own copies of the tables. If it shared a pointer with one of the
    // records, a change made for one family would reach every later selection.
    for (const VendorLibrary* record : vendor_libraries()) {
      EXPECT_NE(v->library.cells, record->cells);
      EXPECT_NE(v->library.registers, record->registers);
    }
  }
  // The row for family 300 selects Vantis with pad style 432 and most Xilinx rows lower the fanin
  // of 9, yet the shared records still hold 433 and 9 after the loop. The changes went to the
  // copies.
  EXPECT_EQ(lib_Vantis.pad_style, 433);
  EXPECT_EQ(lib_Xilinx.and_fanin, 9);
}

const LibraryRegister* row_of(const VendorLibrary& l, int kind, int code) {
  // The table ends at a row of kind 6, which is never returned itself. The first match wins, and a
  // pair that is not in the table gives null.
  for (const LibraryRegister* r = l.registers; r->kind != 6; ++r)
    if (r->kind == kind && r->init_code == code) return r;
  return nullptr;
}

TEST_F(EdifVendor, Actel54FallingFlipFlopsWithPresetAndClearTakeDFPCB) {
  // The 54SX back-end is selected first on purpose of the check: had it changed the shared Actel
  // table, both act3 and lib_Actel would show DFPCB below.
  Vendor sx = selected(170, 30);
  Vendor act3 = selected(120, 30);
  EXPECT_STREQ(row_of(sx->library, 3, 6)->name, "DFPCB");
  EXPECT_STREQ(row_of(act3->library, 3, 6)->name, "DFPCA");
  EXPECT_STREQ(row_of(lib_Actel, 3, 6)->name, "DFPCA");
  EXPECT_STREQ(row_of(sx->library, 2, 6)->name, "DFPC") << "rising edge unchanged";
}

TEST_F(EdifVendor, TwoXilinxRunsInOneProcessEachUseTheirOwnRegisters) {
  {
    // The inner block destroys the Virtex back-end before the second one is made, as two runs in
    // one process would. The register count further down must equal that of the shared Xilinx
    // table, so no Virtex rows are left over.
    Vendor virtex = selected(90, 33);
    EXPECT_STREQ(virtex->library.registers[0].name, "FDR");
  }
  wr_edif_reset_globals();
  Vendor xc4k = selected(40, 33);
  EXPECT_EQ(library_register_count(xc4k->library.registers), library_register_count(lib_Xilinx.registers));
  EXPECT_STREQ(xc4k->library.registers[0].name, "FDCP");
  EXPECT_EQ(xc4k->library.and_fanin, 5);
}

TEST_F(EdifVendor, XilinxPublishesTheGoalAndOthersDoNot) {
  Vendor lattice(CreateVendor(0, 29));
  // Init stores the goal and SelectLibrary publishes it, so the order counts. Lattice goes first
  // because there is no reset in between: after the Virtex run the goal would be set already and
  // the check for 0 would fail.
  lattice->Init(nullptr, EDIF_GOAL_SPEED, "", 0);
  lattice->SelectLibrary();
  EXPECT_EQ(edif_state().optimize_goal, 0);
  Vendor virtex(CreateVendor(90, 33));
  virtex->Init(nullptr, EDIF_GOAL_AREA, "", 0);
  virtex->SelectLibrary();
  EXPECT_EQ(edif_state().optimize_goal, EDIF_GOAL_AREA);
}

// ---- Names ----

TEST_F(EdifVendor, FamilyAndLibraryNames) {
  struct Row {
    int16_t family;
    uint8_t code;
    const char* family_name;
    const char* library_name;
  };
  // For Xilinx the library name is the table name, a space and the family name, as in Xilinx 4ke;
  // the others give the table name alone, even where a family name exists. Family 0 of Actel
  // answers ACT2.
  const Row rows[] = {
      {0, 29, "", "Lattice"},          {0, 30, "ACT2", "Actel"},         {100, 30, "ACT1", "Actel"},
      {110, 30, "ACT2", "Actel"},      {120, 30, "ACT3", "Actel"},       {140, 30, "3200DX", "Actel"},
      {150, 30, "40MX", "Actel"},      {160, 30, "42MX", "Actel"},       {170, 30, "54SX", "Actel"},
      {0, 31, "", "Altera_altsyn"},    {30, 33, "3k", "Xilinx 3k"},      {40, 33, "4k", "Xilinx 4k"},
      {41, 33, "4ke", "Xilinx 4ke"},   {42, 33, "4kex", "Xilinx 4kex"},  {50, 33, "5k", "Xilinx 5k"},
      {60, 33, "6k", "Xilinx 6k"},     {70, 33, "9k", "Xilinx 9k"},      {80, 33, "Spartan", "Xilinx Spartan"},
      {81, 33, "Spartan2", "Xilinx Spartan2"}, {90, 33, "Virtex", "Xilinx Virtex"},
      {91, 33, "Virtex", "Xilinx Virtex"},     {300, 34, "", "Vantis"},  {310, 34, "", "Vantis"},
      {0, 35, "", "Lucent_Orca1_Orca2"},       {520, 35, "", "Lucent_Orca3"},
      {0, 36, "", "Motorola"},         {0, 37, "", "Quicklogic"},        {0, 38, "", "Atmel"},
      {0, 39, "", "Philips"},          {0, 40, "", "AtmelPLD"},
  };
  for (const Row& r : rows) {
    Vendor v = selected(r.family, r.code);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->FamilyName(), r.family_name) << r.family << "/" << int(r.code);
    EXPECT_EQ(v->LibraryName(), r.library_name) << r.family << "/" << int(r.code);
  }
  // CreateVendor has no case that returns this class itself, so it is built directly to reach its
  // own FamilyName.
  ewXilinx plain;
  plain.SelectLibrary();
  EXPECT_STREQ(plain.FamilyName(), "");
}

TEST_F(EdifVendor, StartupCellsAndScubaOptions) {
  // The back-end is a temporary that lives to the end of the statement, long enough for the
  // comparison to read the text. Casting to a reference makes a wrong class throw instead of
  // giving null.
  EXPECT_STREQ(dynamic_cast<ewXilinx&>(*Vendor(CreateVendor(40, 33))).StartupCellName(), "startup");
  EXPECT_STREQ(dynamic_cast<ewXilinx&>(*Vendor(CreateVendor(90, 33))).StartupCellName(), "startup_virtex");
  EXPECT_STREQ(dynamic_cast<ewXilinx&>(*Vendor(CreateVendor(91, 33))).StartupCellName(), "startup_virtex");
  EXPECT_STREQ(dynamic_cast<ewXilinx&>(*Vendor(CreateVendor(81, 33))).StartupCellName(), "startup_spartan2");
  EXPECT_STREQ(dynamic_cast<ewLucent&>(*Vendor(CreateVendor(510, 35))).ScubaOptions(),
               "-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca2A");
  EXPECT_STREQ(dynamic_cast<ewLucent&>(*Vendor(CreateVendor(520, 35))).ScubaOptions(),
               "-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca3");
}

// ---- Answers ----

TEST_F(EdifVendor, FlagOperations) {
  struct Row {
    int16_t family;
    uint8_t code;
    // 17 31 32 33 34 35 37 38
    bool emulates, keep_inhibited, buffer_unused, bidir_pads, tbuf_without_pads, mux_suffix, own_cell, xor_fanout;
  };
  const Row rows[] = {
      {0, 29, 0, 0, 0, 0, 0, 0, 0, 0},   {170, 30, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 31, 0, 1, 0, 0, 1, 1, 0, 0},
      {40, 33, 0, 0, 0, 0, 0, 0, 1, 0},  {91, 33, 0, 0, 0, 0, 0, 0, 1, 0},  {70, 33, 0, 0, 0, 0, 0, 0, 1, 0},
      {300, 34, 0, 0, 0, 0, 0, 0, 0, 0}, {510, 35, 0, 0, 0, 0, 0, 0, 1, 0}, {520, 35, 0, 0, 0, 0, 0, 0, 1, 0},
      {0, 36, 0, 0, 1, 1, 0, 0, 0, 0},   {0, 37, 0, 0, 0, 0, 0, 0, 0, 1},   {0, 38, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 39, 1, 1, 0, 0, 1, 0, 0, 0},   {0, 40, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // No library is selected here, so these answers have to come from the class alone.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.family) + "/" + std::to_string(r.code));
    Vendor v(CreateVendor(r.family, r.code));
    EXPECT_EQ(v->EmulatesPlainLatches(), r.emulates);
    EXPECT_EQ(v->KeepInhibitedPad(), r.keep_inhibited);
    EXPECT_EQ(v->BufferUnusedInputs(), r.buffer_unused);
    EXPECT_EQ(v->BidirTristatePads(), r.bidir_pads);
    EXPECT_EQ(v->DummyTbufWithoutPads(), r.tbuf_without_pads);
    EXPECT_EQ(v->LpmMuxDataSuffix(), r.mux_suffix);
    EXPECT_EQ(v->TristateOwnOutputCell(), r.own_cell);
    EXPECT_EQ(v->CountsXorFanout(), r.xor_fanout);
    // Only Quicklogic skips the clock buffer, and only for the kinds 0 and 1. Running on to 9
    // shows that the higher kinds are not caught by accident.
    for (int kind = 0; kind <= 9; ++kind)
      EXPECT_EQ(v->SkipsClockBuffer(kind), r.code == 37 && kind <= 1) << "kind " << kind;
  }
}

TEST_F(EdifVendor, QuicklogicCountsInternalXorsAsTwoLuts) {
  nltest::Network net = nltest::net(R"(.model m
.inputs a b c
.outputs x n y
.names a b x
10 1
01 1
.names a b n
11 1
00 1
.names a b c y
111 1
.end
)");
  Vendor quick(CreateVendor(0, 37));
  Vendor other(CreateVendor(0, 38));
  for (node_record* node : kit::nodes_of(net->nodes)) {
    // The type is tested first, so the input and output terminals count as false. x is an XOR and
    // n an XNOR, and both are expected to take two LUTs; y, a three-input AND, is not.
    bool xor_shape = node->type == NODE_INTERNAL && (node_is_exor(node) || node_is_exnor(node));
    EXPECT_EQ(quick->CountsTwoLuts(net.get(), node), xor_shape) << node->name;
    EXPECT_FALSE(other->CountsTwoLuts(net.get(), node));
  }
}

TEST_F(EdifVendor, LatchPatternsOfTheBase) {
  Vendor v(CreateVendor(0, 29));
  latch_record* latch = latch_alloc();
  // The latch stands alone, outside any network, so its kind can be set freely. Only kind 0 has
  // patterns in the base; for the others a null data pointer says that there are none.
  for (int kind = 0; kind <= 9; ++kind) {
    latch->kind = uint8_t(kind);
    latch_lut_patterns p = v->LatchLutPatterns(latch);
    if (kind == 0) {
      EXPECT_STREQ(p.data, "110");
      EXPECT_STREQ(p.enable, "010");
      EXPECT_FALSE(p.clock_enable);
    } else {
      EXPECT_EQ(p.data, nullptr) << kind;
    }
  }
  latch_free(latch);
}

// ---- Base bodies that write ----

TEST_F(EdifVendor, PropertyAndDesignatorTexts) {
  Vendor v(CreateVendor(0, 29));
  std::string text = nltest::capture([&](std::FILE* f) {
    // f is only good inside this callback, so everything the vendor writes has to be written here.
    v->text_file = f;
    // With so wide a limit the line breaks in the result come from the properties themselves and
    // not from wrapping.
    text_set_wrapping(nullptr, 32000);
    v->WriteDesignator("12");
    v->WriteIntegerProperty("width", "8");
    v->WriteStringProperty("init", "0101");
    v->WriteBooleanProperty("on", "1");
    v->WriteBooleanProperty("off", "0");
  });
  // Each property starts a line of its own; the designator follows on the
  // line it is given.
  EXPECT_EQ(text,
            "(designator \"12\")\r\n (property width (integer 8))\r\n (property init (string \"0101\"))\r\n"
            " (property on (boolean true))\r\n (property off (boolean false))");
}

// ---- Macro cell names ----

struct Instance {
  // The initialiser runs before the constructor body, which can fill the instance at once.
  blif_instance* instance = blif_instance_new();
  std::vector<node_record*> nodes;
  Instance(const char* model, std::vector<std::pair<const char*, bool>> formals) {
    instance->model_name = save_string(model);
    for (auto& [name, connected] : formals) {
      array_push(instance->formals, save_string(name));
      // An unconnected formal still gets an entry, a null one, in actuals. Both arrays must stay
      // the same length because a pin is found by using one index in both.
      node_record* node = connected ? node_new() : nullptr;
      if (node) nodes.push_back(node);
      array_push(instance->actuals, node);
    }
  }
  ~Instance() {
    for (node_record* n : nodes) node_free(n);
    blif_instance_free(instance);
  }
  void attribute(const char* name, const char* value) {
    // The array is made on first use, so an instance without attributes keeps a null pointer.
    if (!instance->attributes) instance->attributes = array_create(sizeof(blif_attribute*), 0);
    array_push(instance->attributes, blif_attribute_new(name, BLIF_ATTRIBUTE_STRING, value));
  }
};

Ph_network_t* ph_network_with_models() {
  Ph_network_t* design = ph_network_create();
  // Models are looked up by the text of their name, so the table needs the string compare and hash
  // functions. The tests fill it themselves.
  design->models = hash_table_create(compare_string_keys, hash_string_key);
  return design;
}

// The vendor returns a name that the caller has to release. Copying it first lets the tests
// compare it inside one expression without a leak, but each name may be passed in only once.
std::string take(char* name) {
  std::string s = name;
  mem_release(name);
  return s;
}

TEST_F(EdifVendor, UniqueCellNamesFromTheConnectedFormals) {
  Vendor v(CreateVendor(0, 29));
  // Bases: data_0, data_1 -> "data"; sel -> "sel"; q2 and q3 -> "q"; the
  // unconnected "clk" is left out.
  Instance mux("lpm_mux", {{"data_0", true}, {"data_1", true}, {"clk", false}, {"sel", true}, {"q2", true}, {"q3", true}});
  mux.attribute("LPM_HINT", "X");
  // The model name and an underscore are followed by the first connected formal of each base:
  // data_0, sel and q2. data_1 and q3 repeat a base and add nothing. The LPM_HINT value X is not
  // used by this vendor.
  EXPECT_EQ(take(v->UniqueCellName(mux.instance)), "lpm_mux_data_0selq2");

  // A name a model has already is numbered.
  Ph_network_t* design = ph_network_with_models();
  // Takes both the plain name and the one numbered 1, so the search has to go on to 2. The number
  // stands right after the model name, not at the end.
  for (const char* taken : {"lpm_mux_data_0selq2", "lpm_mux1_data_0selq2"}) {
    blif_model* model = blif_model_new(taken);
    hash_table_insert(design->models, model->name, model);
  }
  v->Init(design, 0, "", 0);
  EXPECT_EQ(take(v->UniqueCellName(mux.instance)), "lpm_mux2_data_0selq2");
  ph_network_free(design);

  // Lucent macro mode appends the hint.
  wr_edif_reset_globals();
  Vendor lucent = selected(510, 35);
  EXPECT_EQ(take(lucent->UniqueCellName(mux.instance)), "lpm_mux_data_0selq2X");
}

TEST_F(EdifVendor, Actel98CellNamesLoseVowelsAndUnderscores) {
  TEnvironment* saved = run_environment;
  TEnvironment* env = new_environment();
  run_environment = env;
  env->options.actel98 = 1;
  Vendor v(CreateVendor(110, 30));
  Instance counter("ram_eb", {{"Aclr", true}, {"Data", true}});
  // The hint is part of the shortened name. ram_eb leaves rmeb, Aclr leaves clr, Data leaves Dt
  // and use_eab leaves sb; of the three letters e only the one directly before a b survives.
  counter.attribute("lpm_hint", "use_eab");
  // "ram_eb_AclrDatause_eab" without a, i, o, u, _, A, E, I, O, U and the
  // e not before b.
  EXPECT_EQ(take(v->UniqueCellName(counter.instance)), "rmebclrDtsb");
  // The same vendor object now gives the long name, without the hint, so the option is read at
  // each call and not stored when the vendor is created.
  env->options.actel98 = 0;
  EXPECT_EQ(take(v->UniqueCellName(counter.instance)), "ram_eb_AclrData");
  free_environment(env);
  run_environment = saved;
}

TEST_F(EdifVendor, OptimizePropertyOnTheTopModelOnly) {
  rk::Read r = rk::read_text(".model top\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n", rk::Mode::Flat);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* top = nullptr;
  // The top model is found by its network pointer and not by its name. If no model holds the top
  // network, top stays null and the assertion below stops the test.
  for (blif_model* m : blif_models_in(r.design->models))
    if (m->network == r.design->top) top = m;
  ASSERT_NE(top, nullptr);
  Vendor v(CreateVendor(40, 33));
  v->Init(r.design, EDIF_GOAL_SPEED, "", 0);
  v->SelectLibrary();
  v->AddModelProperties(top);
  v->AddModelProperties(top);
  ASSERT_NE(top->attributes, nullptr);
  ASSERT_EQ(array_count(top->attributes), 1) << "added once";
  auto* a = array_get<blif_attribute*>(top->attributes, 0);
  EXPECT_STREQ(a->name, "optimize");
  EXPECT_STREQ(a->value, "speed");
  EXPECT_EQ(a->kind, BLIF_ATTRIBUTE_STRING);
}

TEST_F(EdifVendor, AlteraTurnsLpmBitStringsIntoIntegers) {
  Ph_network_t* design = ph_network_with_models();
  blif_model* model = blif_model_new("lpm_constant");
  hash_table_insert(design->models, model->name, model);
  auto add = [&](int form, const char* width, const char* value) {
    blif_instance* i = blif_instance_new();
    i->form = form;
    i->attributes = array_create(sizeof(blif_attribute*), 0);
    // The width is added only when given, and that shifts the others: with it LPM_AVALUE is
    // attribute 1, without it attribute 0. The checks below use these positions.
    if (width) array_push(i->attributes, blif_attribute_new("LPM_WIDTH", BLIF_ATTRIBUTE_STRING, width));
    array_push(i->attributes, blif_attribute_new("LPM_AVALUE", BLIF_ATTRIBUTE_BIT_STRING, value));
    array_push(i->attributes, blif_attribute_new("LPM_OTHER", BLIF_ATTRIBUTE_BIT_STRING, value));
    list_append(model->instances, i, nullptr);
    return i;
  };
  blif_instance* narrow = add(BLIF_FORM_PMACRO, "4", "0101");
  blif_instance* wide = add(BLIF_FORM_PMACRO, "40", "0101");
  blif_instance* macro = add(BLIF_FORM_MACRO, nullptr, "0101");
  blif_instance* full = add(BLIF_FORM_PMACRO, "32", "11111111111111111111111111111111");
  Vendor v(CreateVendor(0, 31));
  v->Init(design, 0, "", 0);
  // The conversion happens in SelectLibrary, on the models of the design that Init has set, so the
  // instances must be complete before this call.
  v->SelectLibrary();
  auto attr = [](blif_instance* i, int n) { return array_get<blif_attribute*>(i->attributes, n); };
  // 0101 is read as binary, giving 5, and the kind changes along with the text. Thirty-two ones
  // fill a signed 32-bit word and therefore read as -1, while a width of 40 does not fit and
  // leaves the string as it was.
  EXPECT_STREQ(attr(narrow, 1)->value, "5");
  EXPECT_EQ(attr(narrow, 1)->kind, BLIF_ATTRIBUTE_SCALAR);
  EXPECT_STREQ(attr(narrow, 2)->value, "0101") << "other names stay";
  EXPECT_STREQ(attr(wide, 1)->value, "0101") << "wider than 32 bits";
  EXPECT_STREQ(attr(macro, 0)->value, "0101") << "not a parameterised macro";
  EXPECT_STREQ(attr(full, 1)->value, "-1") << "a 32-bit word";
  ph_network_free(design);
}

TEST_F(EdifVendor, BaseDecompositionKeepsTheFunctionWithinTheLimits) {
  nltest::Network net = nltest::net(R"(.model m
.inputs a b c d e f s
.outputs y x m
.names a b c d e f y
111111 1
.names a b x
10 1
01 1
.names s a b m
01- 1
1-1 1
.end
)");
  // The decomposition changes the network in place, so a copy is taken first to have something to
  // compare with.
  network_record* before = network_clone(net.get());
  // Actel allows four inputs for an AND, so the six-input gate for y has to be split. The XOR and
  // the multiplexer are small enough already but must keep their function too.
  Vendor v = selected(0, 30);
  v->DecomposeFanin(net.get());
  for (node_record* node : kit::nodes_of(net->nodes)) {
    if (node->type == NODE_INTERNAL) {
      EXPECT_LE(node->fanin_count, 4) << node->name;
    }
  }
  // Inputs a to f and s give tables of 128 rows, few enough to compare in full. The output names
  // are compared as well, because equal tables mean little if the outputs have changed places.
  kit::TruthTables want = kit::truth_tables(before), got = kit::truth_tables(net.get());
  EXPECT_EQ(got.outputs, want.outputs);
  EXPECT_EQ(got.tables, want.tables);
  network_free(before);
}

// A back-end that brings no network preparation of its own is an internal
// error, not a silent pass.
TEST_F(EdifVendor, ABackEndWithoutItsOwnPreparationIsAnInternalError) {
  // Overrides SelectLibrary alone, so the call below reaches the base version of PrepareNetwork.
  struct Bare : ewBaseVendor {
    void SelectLibrary() override {}
  } bare;
  // Catches the error message so that it does not end up in the test output. The null network is
  // enough, since the call is expected to throw and not to use it.
  kit::SinkCapture sink;
  EXPECT_THROW(bare.PrepareNetwork(nullptr), ELongJmpException);
}

}  // namespace
