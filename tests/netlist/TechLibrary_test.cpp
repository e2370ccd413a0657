// The technology-library records against the tables of the library text,
// read by a reader of its own (library_tables.h), and the completeness of
// every library for the gates the preparation can leave.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "netlist/TechLibrary_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "library_tables.h"

namespace {

// The compiled records use null for an absent name or pin where the text tables hold an empty
// string. Mapping null to empty lets the two be compared directly; a null and an empty name in a
// record count as equal here.
std::string text_or_empty(const char* s) { return s ? s : ""; }

// The tables of the library text.
const libtab::Tables* tables() {
  // The text is read on the first call and kept for the whole run. A failed read is kept too, as
  // an empty optional, so every later call returns null without trying again.
  static std::optional<libtab::Tables> tables = libtab::read(TECH_LIBRARY_TABLES);
  return tables ? &*tables : nullptr;
}

// ASSERT_TRUE returns from the enclosing function, so this must stand directly in a test body,
// ahead of the first tables()-> there. Inside a helper it would end the helper only, and the test
// would go on to dereference null.
#define REQUIRE_TABLES() \
  ASSERT_TRUE(tables()) << "cannot read " TECH_LIBRARY_TABLES "; the table check reads its tables"

const VendorLibrary* compiled(const std::string& name) {
  for (const VendorLibrary* l : vendor_libraries())
    if (name == l->name) return l;
  return nullptr;
}

void expect_registers_equal(const std::vector<libtab::Register>& text, const LibraryRegister* rows) {
  // The counts must match before the loop, which indexes the compiled rows by the size of the text
  // table. A mismatch leaves this helper only; the calling test goes on with its next check.
  ASSERT_EQ(library_register_count(rows), int(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const libtab::Register& t = text[i];
    const LibraryRegister& r = rows[i];
    SCOPED_TRACE("register row " + std::to_string(i) + " " + t.name);
    EXPECT_EQ(r.kind, t.kind);
    EXPECT_EQ(r.register_class, t.register_class);
    EXPECT_EQ(r.init_code, t.code);
    EXPECT_EQ(text_or_empty(r.name), t.name);
    EXPECT_EQ(text_or_empty(r.d_pin), t.d);
    EXPECT_EQ(text_or_empty(r.clock_pin), t.clock);
    EXPECT_EQ(text_or_empty(r.enable_pin), t.enable);
    EXPECT_EQ(text_or_empty(r.preset_pin), t.preset);
    EXPECT_EQ(text_or_empty(r.clear_pin), t.clear);
    EXPECT_EQ(text_or_empty(r.q_pin), t.q);
    EXPECT_EQ(text_or_empty(r.second_output), t.second);
    EXPECT_EQ(r.q_direction, t.q_direction);
  }
  EXPECT_EQ(rows[text.size()].kind, 6) << "the table ends with a row of kind 6";
}

TEST(SpecTables, EveryRecordEqualsTheText) {
  REQUIRE_TABLES();
  ASSERT_EQ(tables()->libraries.size(), 12u);
  ASSERT_EQ(vendor_libraries().size(), 12u);
  // Both lists were just asserted to hold 12 libraries, so one index is valid in both. Each record
  // is looked up by name and then compared with the one at the same position, which checks name
  // and order separately.
  for (std::size_t li = 0; li < tables()->libraries.size(); ++li) {
    const libtab::Library& t = tables()->libraries[li];
    SCOPED_TRACE(t.name);
    const VendorLibrary* l = compiled(t.name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l, vendor_libraries()[li]) << "records in the order of the text";
    EXPECT_EQ(l->and_fanin, t.and_fanin);
    EXPECT_EQ(l->or_fanin, t.or_fanin);
    EXPECT_EQ(l->pad_style, t.pad_style);
    EXPECT_EQ(l->inverted_input_limit, t.inverted_limit);
    EXPECT_EQ(l->inverted_inputs_last, t.inverted_last);
    EXPECT_EQ(l->fanout_limit, t.fanout_limit);
    EXPECT_EQ(text_or_empty(l->vcc_name), t.vcc);
    EXPECT_EQ(text_or_empty(l->gnd_name), t.gnd);
    EXPECT_EQ(l->comment, nullptr);

    // A library without pads must have a null table pointer, not a table holding just an end row.
    if (t.pads.empty()) {
      EXPECT_EQ(l->pads, nullptr);
    } else {
      ASSERT_NE(l->pads, nullptr);
      std::size_t i = 0;
      // The compiled pad table ends at a null name. The bound check inside the loop stops a record
      // that is longer than the text before the text is indexed past its end; the count after the
      // loop catches one that is shorter.
      for (; l->pads[i].name; ++i) {
        ASSERT_LT(i, t.pads.size());
        EXPECT_EQ(l->pads[i].name, t.pads[i].name);
        EXPECT_EQ(l->pads[i].pin, t.pads[i].pin);
        EXPECT_EQ(l->pads[i].direction, t.pads[i].direction);
      }
      EXPECT_EQ(i, t.pads.size());
    }

    ASSERT_EQ(library_cell_count(l->cells), int(t.cells.size()));
    for (std::size_t i = 0; i < t.cells.size(); ++i) {
      const libtab::Cell& tc = t.cells[i];
      const LibraryCell& c = l->cells[i];
      SCOPED_TRACE("cell row " + std::to_string(i) + " " + tc.name);
      EXPECT_EQ(c.function, tc.function);
      EXPECT_EQ(c.variant, tc.variant);
      EXPECT_EQ(c.input_count, tc.inputs);
      EXPECT_EQ(c.inverted_count, tc.inverted);
      EXPECT_EQ(text_or_empty(c.name), tc.name);
      EXPECT_EQ(text_or_empty(c.output_pin), tc.output);
      EXPECT_EQ(c.spare, 0);
      // Only the first tc.inputs pins are compared, so what a record holds in its unused pin slots
      // is not checked.
      for (int p = 0; p < tc.inputs; ++p) EXPECT_EQ(text_or_empty(c.input_pins[p]), tc.pins[std::size_t(p)]);
    }
    EXPECT_EQ(l->cells[t.cells.size()].function, 9) << "the table ends with a row of function 9";
    expect_registers_equal(t.registers, l->registers);

    // Sharing is checked by pointer and not by content: both libraries must refer to the very same
    // arrays, so a change to one library's cells or registers is a change to the other's.
    if (!t.shares_tables_of.empty()) {
      const VendorLibrary* owner = compiled(t.shares_tables_of);
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(l->cells, owner->cells);
      EXPECT_EQ(l->registers, owner->registers);
    }
  }
}

TEST(SpecTables, VirtexRegistersEqualTheText) {
  REQUIRE_TABLES();
  EXPECT_EQ(tables()->virtex.size(), 53u);
  // This register table is an array of its own, not reached through a vendor record in the loop
  // above, so it needs its own check by the same row comparison.
  expect_registers_equal(tables()->virtex, virtex_registers);
}

// Shapes the reader must expand as printed, so that a reader fault cannot
// hide a record fault.
TEST(SpecTables, ReaderExpandsRowsAsPrinted) {
  REQUIRE_TABLES();
  const libtab::Tables& t = *tables();
  // A NOR is stored as the AND function 6 with both inputs inverted: NOT a AND NOT b equals NOT (a
  // OR b), so inputs 0 and 0 give 1.
  const libtab::Cell* nor2 = t.cell("Xilinx", "NOR2");
  ASSERT_NE(nor2, nullptr);
  EXPECT_EQ(std::tie(nor2->function, nor2->inputs, nor2->inverted), std::make_tuple(6, 2, 2));
  EXPECT_EQ(nor2->pins, (std::vector<std::string>{"I0", "I1"}));
  const libtab::Cell* an4 = t.cell("Motorola", "AN4");
  ASSERT_NE(an4, nullptr);
  EXPECT_EQ(an4->inputs, 4) << "Motorola has no 3-input gate";
  const libtab::Cell* mx = t.cell("Motorola", "MX2-1");
  ASSERT_NE(mx, nullptr);
  EXPECT_EQ(mx->pins, (std::vector<std::string>{"C0", "C1", "A"}));
  const libtab::Cell* and12 = t.cell("AtmelPLD", "AND12");
  ASSERT_NE(and12, nullptr);
  EXPECT_EQ(and12->pins.back(), "D0");
  EXPECT_EQ(t.find("Lucent_Orca3")->cells.size(), t.find("Lucent_Orca1_Orca2")->cells.size());
  // One cell name may stand in several rows that differ in code. The vector keeps the order of the
  // rows, so losing, merging or reordering them shows up here.
  std::vector<int> fd1s3ax_codes;
  for (const libtab::Register& r : t.find("Lucent_Orca1_Orca2")->registers)
    if (r.name == "FD1S3AX") fd1s3ax_codes.push_back(r.code);
  EXPECT_EQ(fd1s3ax_codes, (std::vector<int>{3, 2, 8}));
  const libtab::Register* bibuf = nullptr;
  for (const libtab::Register& r : t.find("Actel")->registers)
    if (r.name == "BIBUF") bibuf = &r;
  ASSERT_NE(bibuf, nullptr);
  EXPECT_EQ(bibuf->q, "PAD");
  EXPECT_EQ(bibuf->q_direction, 10);
}

TEST(SpecTables, CellMeaningsFollowTheInvertedInputRule) {
  // The fields are function 6 (AND), variant 0, three inputs, one of them inverted, then pins,
  // output and name. Without the flag pin A is inverted, so 0,1,1 gives 1 and 1,1,1 gives 0; with
  // the flag pin C is, so 1,1,0 gives 1.
  libtab::Cell and3{6, 0, 3, 1, {"A", "B", "C"}, "Y", "AND3A"};
  // First pin inverted, or the last with the flag.
  EXPECT_TRUE(libtab::cell_value(and3, false, {false, true, true}));
  EXPECT_FALSE(libtab::cell_value(and3, false, {true, true, true}));
  EXPECT_TRUE(libtab::cell_value(and3, true, {true, true, false}));
  // The third pin selects: with S at 0 the value 1,0,0 passes D0, with S at 1 the value 0,1,1
  // passes D1. Both give 1, and swapped data pins would make both fail.
  libtab::Cell mux{8, 15, 3, 0, {"D0", "D1", "S"}, "Y", "MX2"};
  EXPECT_TRUE(libtab::cell_value(mux, false, {true, false, false}));
  EXPECT_TRUE(libtab::cell_value(mux, false, {false, true, true}));
}

// ---- Completeness ----

// Every back-end class, by a family and vendor code that gives it.
const std::vector<std::pair<int16_t, uint8_t>>& every_backend() {
  // The completeness test sees just the back-ends listed here, so a new family or vendor code has
  // to be added by hand to be covered.
  static const std::vector<std::pair<int16_t, uint8_t>> codes = {
      {0, 29},   {0, 30},   {100, 30}, {110, 30}, {120, 30}, {140, 30}, {150, 30}, {160, 30}, {170, 30},
      {0, 31},   {30, 33},  {40, 33},  {41, 33},  {42, 33},  {50, 33},  {60, 33},  {70, 33},  {80, 33},
      {81, 33},  {90, 33},  {91, 33},  {300, 34}, {310, 34}, {510, 35}, {520, 35}, {0, 36},   {0, 37},
      {0, 38},   {0, 39},   {0, 40},
  };
  return codes;
}

bool has_cell(const VendorLibrary& l, int function, int variant, int inputs, int inverted) {
  // The walk relies on the end row of function 9. All four values must match exactly: a wider gate
  // or one with other inversions does not stand in for the one asked for.
  for (const LibraryCell* c = l.cells; c->function != 9; ++c)
    if (c->function == function && c->variant == variant && c->input_count == inputs && c->inverted_count == inverted)
      return true;
  return false;
}

// Back-ends whose fanin decomposition keeps 2-to-1 multiplexers.
bool keeps_mux(const ewBaseVendor& v) {
  // Some back-end classes share a library name, so the name alone cannot decide for Xilinx and
  // Vantis and the class is tested as well: of the Xilinx ones only ewXilinx6k keeps them, of the
  // Vantis ones all but ewAMDMach.
  const std::string name = v.library.name;
  if (name == "Altera_altsyn" || name == "AtmelPLD") return false;
  if (name == "Xilinx") return dynamic_cast<const ewXilinx6k*>(&v) != nullptr;
  return name != "Vantis" || dynamic_cast<const ewAMDMach*>(&v) == nullptr;
}

TEST(Completeness, EveryGateThePreparationLeavesHasARow) {
  for (auto [family, code] : every_backend()) {
    std::unique_ptr<ewBaseVendor> v(CreateVendor(family, code));
    ASSERT_NE(v, nullptr);
    // The library is read only after SelectLibrary has run on the new back-end.
    v->SelectLibrary();
    const VendorLibrary& l = v->library;
    SCOPED_TRACE(std::string(l.name) + " " + v->FamilyName() + " family " + std::to_string(family));
    for (int function : {6, 7}) {
      int limit = function == 6 ? l.and_fanin : l.or_fanin;
      for (int n = 2; n <= limit; ++n) {
        // Up to the inverted input limit a gate of n inputs needs a row for each inverted count
        // from 0 to n; above it, or with limit 0, only the plain gate. With fanin 4 and limit 3
        // that is 3 rows for n = 2, 4 rows for n = 3 and 1 row for n = 4.
        int most = l.inverted_input_limit != 0 && n <= l.inverted_input_limit ? n : 0;
        for (int k = 0; k <= most; ++k)
          EXPECT_TRUE(has_cell(l, function, 0, n, k)) << "function " << function << " n " << n << " k " << k;
      }
    }
    for (int function : {4, 5}) EXPECT_TRUE(has_cell(l, function, 0, 1, 0)) << function;
    EXPECT_TRUE(has_cell(l, 8, 11, 2, 0));
    EXPECT_TRUE(has_cell(l, 8, 13, 2, 0));
    if (keeps_mux(*v)) {
      EXPECT_TRUE(has_cell(l, 8, 15, 3, 0));
    }
    // A library that names no vcc net must supply constants as cells, functions 2 and 3 with no
    // inputs. The null vcc name decides for both.
    if (!l.vcc_name) {
      EXPECT_TRUE(has_cell(l, 2, 0, 0, 0));
      EXPECT_TRUE(has_cell(l, 3, 0, 0, 0));
    }
    // The back-ends share writer globals, which are reset here so that one pass leaves nothing for
    // the next.
    wr_edif_reset_globals();
  }
}

// Within the printed range of each gate table the only missing input
// counts are these.
TEST(Completeness, TheKnownGapsAreTheOnlyOnes) {
  std::set<std::string> gaps;
  for (const VendorLibrary* l : vendor_libraries())
    for (int function : {6, 7}) {
      // The range comes from the widest row in the table and not from the fanin limits, so holes
      // above a limit are found too. Only gates without inverted inputs are looked for.
      int widest = 0;
      for (const LibraryCell* c = l->cells; c->function != 9; ++c)
        if (c->function == function) widest = std::max(widest, c->input_count);
      for (int n = 2; n <= widest; ++n)
        if (!has_cell(*l, function, 0, n, 0)) gaps.insert(std::string(l->name) + " " + std::to_string(function) + "/" + std::to_string(n));
    }
  // Harmless: the Motorola fanin limit is 2.
  EXPECT_EQ(gaps, (std::set<std::string>{"Motorola 6/3", "Motorola 7/3"}));
}

}  // namespace
