// The cell binding listing ("<node or latch> <cell>" lines) of the fixture
// designs for back-ends picked by the option words, against golden files
// whose every line was checked against the library tables by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "cell_listing.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "frame/syEnvironment.h"
#include "network_kit.h"
#include "tool_run.h"

namespace {

// Binds cells for small fixture designs and compares the resulting lines with golden files, first
// by calling cells::listing in process and then by running the NETWRITE_EXE tool with --cells. For
// the direct calls, vendor_of turns the option words into a back-end object and AttributeList
// turns a text such as "$bufg=clk" into linked records. Both routes end in lines_of, so they are
// compared line by line against the same golden files. The last test takes a listing that ends by
// exception and looks at the shared edif_state afterwards.
struct Case {
  const char* design;
  const char* vendor;  // the -f word, or "#<code>" for a vendor code no word names
  const char* family;  // the -p word, "" for none
  int pads;
  const char* attributes;  // "$bufg=clk" and the like (kind 1), "" for none
  const char* golden;
};

const Case cases[] = {
    {"gates", "xilinx", "4k", 0, "", "gates.xilinx-4k"},
    {"gates", "xilinx", "4k", 1, "", "gates.xilinx-4k-b"},
    {"gates", "lucent", "", 1, "", "gates.lucent-b"},
    {"gates", "actel", "", 1, "", "gates.actel-b"},
    {"gates", "quicklogic", "pasic1", 1, "", "gates.quicklogic-b"},
    {"plain", "lattice", "", 1, "", "plain.lattice-b"},
    {"plain", "altera", "", 1, "", "plain.altera-b"},
    {"plain", "vantis", "cpld", 1, "", "plain.vantis-cpld-b"},
    {"plain", "#36", "", 1, "", "plain.motorola-b"},
    {"plain", "atmel", "", 1, "", "plain.atmel-b"},
    {"plain", "atmelpld", "", 1, "", "plain.atmelpld-b"},
    {"plain", "philips", "", 1, "", "plain.philips-b"},
    {"plain", "lucent", "orca3", 0, "", "plain.lucent-orca3"},
    {"registers", "xilinx", "virtex", 0, "", "registers.xilinx-virtex"},
    {"registers", "xilinx", "spartan2", 0, "", "registers.xilinx-spartan2"},
    {"regs_xilinx", "xilinx", "4k", 1, "", "regs_xilinx.xilinx-4k-b"},
    {"regs_lucent", "lucent", "", 0, "", "regs_lucent.lucent"},
    {"regs_altera", "altera", "", 0, "", "regs_altera.altera"},
    {"tristates", "xilinx", "4k", 0, "", "tristates.xilinx-4k"},
    {"tristates", "xilinx", "4k", 1, "", "tristates.xilinx-4k-b"},
    {"tristates", "xilinx", "4k", 1, "$bufg=clk $inhibit_buf=a", "tristates.xilinx-4k-b-attributes"},
    {"tristates", "lattice", "", 1, "", "tristates.lattice-b"},
};

// The back-end of the option words, as the run's option processing finds
// the vendor and family codes.
ewBaseVendor* vendor_of(const char* vendor_word, const char* family_word) {
  // Value-initialised, because an empty family word skips parse_part and options.part then reaches
  // CreateVendor just as it was set here.
  SynthOptions options{};
  int32_t actel98 = 0;
  // "#36" skips the name lookup: atoi reads "36" after the '#', the code becomes 36 and actel98
  // stays 0. The cast keeps codes within 0 to 255.
  options.vendor_code = uint8_t(vendor_word[0] == '#' ? std::atoi(vendor_word + 1) : vendor_from_name(vendor_word, actel98));
  options.actel98 = actel98;
  if (*family_word) parse_part(options, family_word);
  // The caller owns the result. The tests put it straight into a unique_ptr.
  return CreateVendor(options.part, options.vendor_code);
}

// A newline at the end adds no empty last line, so "a\nb\n" and "a\nb" both give two lines. Blank
// lines in the middle are kept and count in the comparison.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Owns the strings and the records that point into them, so it must outlive the listing call that
// receives head(). A copy's records would still point into the object it was copied from.
struct AttributeList {
  std::vector<std::string> texts;
  std::vector<DesignAttribute> records;
  explicit AttributeList(const std::string& spec) {
    std::istringstream in(spec);
    for (std::string word; in >> word;) {
      // For "$bufg=clk" eq is 5, which gives the name "$bufg" and the value "clk". Names land at
      // even indexes of texts, values at odd ones.
      std::size_t eq = word.find('=');
      texts.push_back(word.substr(0, eq));
      texts.push_back(word.substr(eq + 1));
    }
    // The records are filled only after the last push_back, since a growing texts vector would
    // move its strings and invalidate data() pointers taken earlier. Sizing records once keeps the
    // links between its elements valid too.
    records.resize(texts.size() / 2);
    for (std::size_t i = 0; i < records.size(); ++i)
      records[i] = {texts[2 * i].data(), texts[2 * i + 1].data(), 1, i + 1 < records.size() ? &records[i + 1] : nullptr};
  }
  DesignAttribute* head() { return records.empty() ? nullptr : records.data(); }
};

TEST(CellListing, FixturesMatchTheirGoldenBindings) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string dir = std::string(TEST_DIR) + "/fixtures/cells/";
    rk::Read read = rk::read_text(rk::file_text(dir + c.design + ".blif"), rk::Mode::Flat, c.design, true);
    // ASSERT leaves the whole test, so a design that cannot be read also stops the cases after it.
    // A listing mismatch below is an EXPECT and lets the loop go on.
    ASSERT_EQ(read.status, 1) << read.errors;
    std::unique_ptr<ewBaseVendor> vendor(vendor_of(c.vendor, c.family));
    ASSERT_NE(vendor, nullptr);
    AttributeList attributes(c.attributes);
    msg_run_start();
    kit::SinkCapture sink;
    std::vector<std::string> lines = cells::listing(vendor.get(), read.design, c.pads, attributes.head());
    EXPECT_EQ(lines, lines_of(rk::file_text(dir + c.golden + ".cells")));
  }
}

// The driver's --cells mode prints the same listing for the option words.
TEST(CellListing, NetwriteListsTheBindingOfTheOptionWords) {
  const std::string dir = std::string(TEST_DIR) + "/fixtures/cells/";
  struct Row {
    std::vector<std::string> args;
    const char* golden;
  };
  const Row rows[] = {
      {{"-f", "xilinx", "-P", "4k"}, "gates.xilinx-4k"},
      {{"-f", "xilinx", "-P", "4k", "-b"}, "gates.xilinx-4k-b"},
      {{"-f", "lucent", "-b"}, "gates.lucent-b"},
  };
  // The rows with -b share their golden files with the table rows whose pads value is 1, which
  // ties the command line switch to that argument.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.golden);
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--cells", dir + "gates.blif", "-"});
    toolrun::ToolRun run = toolrun::run_tool(NETWRITE_EXE, args, rk::scratch_dir());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(lines_of(run.out), lines_of(rk::file_text(dir + row.golden + ".cells")));
  }
}

// With atmelpld and pads 1 this design makes the listing throw. The pointers in edif_state outlive
// the call, so they must be null again for whatever uses that state next in the same process.
TEST(CellListing, AListingThatEndsTheRunLeavesNoWriterState) {
  rk::Read read = rk::read_text(".model t\n.inputs a e\n.outputs y\n.latch a y th e 2\n.end\n", rk::Mode::Flat);
  std::unique_ptr<ewBaseVendor> vendor(vendor_of("atmelpld", ""));
  msg_run_start();
  kit::SinkCapture sink;
  EXPECT_THROW(cells::listing(vendor.get(), read.design, 1, nullptr), ELongJmpException);
  EXPECT_EQ(edif_state().pairs, nullptr);
  EXPECT_EQ(edif_state().top, nullptr);
}

}  // namespace
