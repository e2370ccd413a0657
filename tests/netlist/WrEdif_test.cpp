// The EDIF writer: the sample netlist byte for byte, the test-side EDIF
// reader's own checks on edited copies of it, every combinational bench
// circuit written for each back-end, read back and proved equal to its
// BLIF, and the text forms of properties, ports and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "edif_reader.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "frame/syVendorAndFamilyStrings.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network_kit.h"
#include "seq_kit.h"
#include "library_tables.h"
#include "tool_run.h"

namespace {

struct Written {
  toolrun::ToolRun run;
  std::string text;
};

// 2002-01-05 09:03:07 UTC.
struct FixedDate {
  FixedDate() { setenv("SOURCE_DATE_EPOCH", "1010221387", 1); }
  ~FixedDate() { unsetenv("SOURCE_DATE_EPOCH"); }
};

Written write_edif(const std::string& in, const std::vector<std::string>& options) {
  FixedDate date;
  Written w;
  std::string path = rk::scratch_dir() + "out.edn";
  std::filesystem::remove(path);
  std::vector<std::string> args = options;
  args.insert(args.end(), {in, path});
  w.run = toolrun::run_tool(NETWRITE_EXE, args, rk::scratch_dir());
  w.text = rk::file_text(path);
  return w;
}

std::string lf(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The logic of two register-free netlists proved equal or not by cadical.
kit::Verdict prove_logic(const seq::Netlist& x, const seq::Netlist& y) {
  network_record* a = kit::read_blif(seq::to_kit_blif(x));
  network_record* b = kit::read_blif(seq::to_kit_blif(y));
  kit::Verdict verdict = kit::prove(a, b);
  network_free(a);
  network_free(b);
  return verdict;
}

const libtab::Tables& tables() {
  static std::optional<libtab::Tables> t = libtab::read(TECH_LIBRARY_TABLES);
  return *t;
}

bool have_tables() { return libtab::read(TECH_LIBRARY_TABLES).has_value(); }

edif::Meanings meanings(const std::string& library) {
  edif::Meanings m;
  for (const libtab::Library& l : tables().libraries)
    if (l.name == library) m.library = &l;
  if (!m.library) throw std::runtime_error("no library " + library);
  const libtab::Library* own = m.library;
  if (!own->shares_tables_of.empty())
    for (const libtab::Library& l : tables().libraries)
      if (l.name == own->shares_tables_of) own = &l;
  m.cells = own->cells;
  m.registers = own->registers;
  m.pads = m.library->pads;
  return m;
}

const char* const kOneAnd = ".model top\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n";

std::string sample(const std::string& version, const std::string& notice) {
  return "(EDIF top\n"
         " (EDIFVersion 2 0 0)\n"
         " (EDIFLevel 0)\n"
         " (keywordMap (keywordLevel 0))\n"
         " (status(Written\n"
         "   (TimeStamp 2002 1 5 9 3 7)\n"
         "   (Program \"Vennick\" (version \"" + version + "\"))\n"
         "   (Comment \"" + notice + "\")))\n"
         " (library Actel (EDIFLevel 0) (technology (numberdefinition))\n"
         "  (cell AND2 (celltype GENERIC) (view view_1 (viewType NETLIST)\n"
         "    (interface \n"
         "     (port Y (direction OUTPUT))\n"
         "     (port A (direction INPUT))\n"
         "     (port B (direction INPUT)))))\n"
         "  (cell top (celltype GENERIC) (view view_1 (viewType NETLIST)\n"
         "    (interface\n"
         "     (port a (direction INPUT))\n"
         "     (port b (direction INPUT))\n"
         "     (port y (direction OUTPUT)))\n"
         "    (contents\n"
         "     (instance y (viewref view_1 (cellRef AND2)))\n"
         "     (net a (joined\n"
         "       (portRef a)\n"
         "       (portRef A  (instanceRef y))))\n"
         "     (net b (joined\n"
         "       (portRef b)\n"
         "       (portRef B  (instanceRef y))))\n"
         "     (net y (joined\n"
         "       (portRef Y  (instanceRef y))\n"
         "       (portRef y)))))))\n"
         " (design top (cellRef top (libraryRef Actel))))\n";
}

}  // namespace

TEST(WrEdif, OneAndGateIsTheSampleByteForByte) {
  rk::TempFile in(kOneAnd);
  Written w = write_edif(in.path(), {"-f", "actel"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string expected = sample("3.5.0.2", "Netsmith logic synthesis for programmable logic.");
  std::string crlf;
  for (char c : expected) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(w.text, crlf);
}

// ---- The reader's own checks, on edited copies of the sample ----

TEST(EdifReader, AcceptsTheSampleAndRejectsEachEditWithItsReason) {
  const std::string good = sample("V", "C");
  edif::Netlist n = edif::read(good);
  EXPECT_EQ(n.design, "top");
  EXPECT_EQ(n.library, "Actel");
  ASSERT_EQ(n.cells.size(), 2u);
  EXPECT_EQ(n.cells[1].nets.size(), 3u);
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in the sample");
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text, reason;
  } cases[] = {
      {edit("(port B (direction INPUT)))))", "(port B (direction INPUT))))"), "missing closing parenthesis"},
      {edit("(EDIFLevel 0)\n (keywordMap", "(EDIFLevel 0))\n (keywordMap"), "text after the edif form"},
      {edit("(cellRef AND2)", "(cellRef AND3)"), "cellRef AND3 names no cell defined before"},
      {edit("(portRef B  (instanceRef y))", "(portRef C  (instanceRef y))"), "portRef C names no pin of AND2"},
      {edit("(portRef b)\n", "(portRef q)\n"), "portRef q names no port of cell top"},
      {edit("(portRef B  (instanceRef y))", "(portRef B  (instanceRef z))"), "instanceRef z names no instance"},
      {edit("(portRef B  (instanceRef y))", "(portRef Y  (instanceRef y))"), "pin Y of y is on two nets"},
      {edit("(portRef b)\n", "(portRef a)\n       (portRef b)\n"), "net b has 2 drivers"},
      {edit("       (portRef a)\n", ""), "net a has 0 drivers"},
      {edit("(cellRef AND2)", "(cellRef ?\?\?)"), "placeholder ??? in the file"},
      {edit("(direction OUTPUT))\n     (port A", "(direction ?\?))\n     (port A"), "placeholder ?? in the file"},
      {edit("(Comment \"C\")", "(Comment \"C\"D\")"), "illegal character"},
      {edit("(EDIFVersion 2 0 0)", "(EDIFVersion 1 0 0)"), "not EDIF version 2 0 0"},
      {edit("(EDIFLevel 0)\n (keywordMap", "(EDIFLevel 1)\n (keywordMap"), "not EDIF level 0"},
      {edit(" (keywordMap (keywordLevel 0))\n", ""), "no keywordMap"},
      {edit("(TimeStamp 2002 1 5 9 3 7)", "(TimeStamp 2002 1 5 9 3)"), "timeStamp needs six integers"},
      {edit("(libraryRef Actel)", "(libraryRef Xilinx)"), "the design's libraryRef names no library"},
      {edit("(port b (direction INPUT))", "(port a (direction INPUT))"), "duplicate port a"},
      {edit("(net b (joined", "(net A (joined"), "duplicate net A"},
      {edit("(port Y (direction OUTPUT))", "(port Y (direction OUT))"), "bad direction of port Y"},
      {edit("  (cell top", "  (cell and2 (celltype GENERIC) (view view_1 (viewType NETLIST) (interface)))\n  (cell top"),
       "duplicate cell and2"},
      // The primitive cell moved after the top cell that uses it.
      {[&] {
         std::string text = good;
         std::size_t a = text.find("  (cell AND2"), b = text.find("  (cell top");
         std::string primitive = text.substr(a, b - a);
         text.erase(a, b - a);
         std::size_t design = text.find(" (design");
         std::size_t library_end = text.rfind(')', text.rfind('\n', design - 2));
         text.insert(library_end, "\n" + primitive.substr(0, primitive.size() - 1));
         return text;
       }(),
       "cellRef AND2 names no cell defined before"},
  };
  for (const Case& c : cases) {
    try {
      edif::read(c.text);
      ADD_FAILURE() << "accepted, expected: " << c.reason << "\n" << c.text;
    } catch (const edif::Error& e) {
      EXPECT_NE(e.reason.find(c.reason), std::string::npos) << "got: " << e.reason << "\nexpected: " << c.reason;
    }
  }
}

TEST(EdifReader, StringEscapesAndBothBooleanFormsRead) {
  std::string text = sample("V", "100%37% %34%q%34%");
  std::size_t at = text.find("    (interface\n");
  text.insert(at + 15, "     (property p (boolean (true)))\n     (property r (boolean false))\n");
  edif::Netlist n = edif::read(text);
  EXPECT_EQ(n.cells[1].properties.at("p"), "true");
  EXPECT_EQ(n.cells[1].properties.at("r"), "false");
}

// ---- Round trips: every combinational bench circuit, each back-end ----

namespace {

struct Target {
  std::vector<std::string> words;
  std::string library;
  bool async_low = false;  // the library's preset and clear pins are active low
  bool virtex = false;     // the Virtex register table
};

// The target's library; a RAM cell whose address lines are tied low keeps
// one bit written while WE is high: a level latch.
edif::Meanings target_meanings(const Target& t) {
  edif::Meanings m = meanings(t.library);
  if (t.virtex) m.registers = tables().virtex;
  for (libtab::Register& r : m.registers)
    if (r.code == 7) {
      r.code = 2;
      r.enable = r.preset = r.clear = "";
    }
  return m;
}


const std::vector<Target>& targets() {
  static const std::vector<Target> list = {
      {{"-f", "lattice"}, "Lattice"},
      {{"-f", "actel"}, "Actel"},
      {{"-f", "altera"}, "Altera_altsyn", true},
      {{"-f", "philips"}, "Philips"},
      {{"-f", "atmel"}, "Atmel", true},
      {{"-f", "atmelpld"}, "AtmelPLD", true},
      {{"-f", "quicklogic"}, "Quicklogic"},
      {{"-f", "lucent"}, "Lucent_Orca1_Orca2"},
      {{"-f", "lucent", "-P", "orca3"}, "Lucent_Orca3"},
      {{"-f", "vantis", "-P", "vf1"}, "Vantis"},
      {{"-f", "vantis", "-P", "cpld"}, "Vantis"},
      {{"-f", "xilinx", "-P", "3k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "5k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "6k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "7k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "virtex"}, "Xilinx", false, true},
  };
  return list;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + " ";
  return text;
}

// The written ports named as the source's, by position: inputs, then
// outputs, in the order of the BLIF's declarations.
std::map<std::string, std::string> ports_by_position(const edif::Netlist& n, const seq::Netlist& source,
                                                     const edif::Meanings& m) {
  std::vector<std::string> ins, outs;
  const edif::Cell& top = *n.cell(n.design_cell);
  for (const edif::Port& p : top.ports) (p.direction == "INPUT" ? ins : outs).push_back(p.name);
  for (const edif::Instance& in : top.instances)
    if (const libtab::Pad* pad = m.pad(in.cell)) {
      std::string base = in.name.substr(0, in.name.size() - 4);
      (pad->direction == 8 ? ins : outs).push_back(base);
    }
  std::map<std::string, std::string> names;
  if (ins.size() != source.inputs.size() || outs.size() != source.outputs.size())
    throw std::runtime_error("the port counts differ: " + std::to_string(ins.size()) + "/" + std::to_string(outs.size()) + " against " + std::to_string(source.inputs.size()) + "/" + std::to_string(source.outputs.size()));
  for (std::size_t i = 0; i < ins.size(); ++i) names[ins[i]] = source.names[std::size_t(source.inputs[i])];
  for (std::size_t i = 0; i < outs.size(); ++i) names[outs[i]] = source.outputs[i].first;
  return names;
}

std::string check_edif(const std::string& text, const std::string& blif_path, const Target& t,
                       const edif::Meanings* given = nullptr, const std::string& gsr = "");
bool built_from_gates(const std::string& text, const std::string& blif_path, const edif::Meanings& m);

// The constant nets and tristate cells of the library.
edif::Allowed allowed_for(const edif::Meanings& m) {
  edif::Allowed allowed;
  for (const std::string& name : {m.library->vcc, m.library->gnd})
    if (!name.empty()) allowed.constant_nets.insert(edif::lower(name));
  for (const libtab::Register& r : m.registers)
    if (r.kind == 7 || r.kind == 8) allowed.tristate_cells.insert(edif::lower(r.name));
  return allowed;
}

// Writes, reads back, rebuilds and proves the circuit equal to its BLIF.
std::string round_trip(const std::string& blif_path, const Target& t, bool pads) {
  std::vector<std::string> words = t.words;
  if (pads) words.push_back("-b");
  Written w = write_edif(blif_path, words);
  if (w.run.exit_code != 0) return "netwrite failed: " + w.run.err;
  return check_edif(w.text, blif_path, t);
}

// Reads the EDIF back, rebuilds it and proves it equal to the BLIF. With a
// global set/reset input, cells the library does not know (the start-up
// cell) are left out and INIT properties start the registers it sets.
std::string check_edif(const std::string& text, const std::string& blif_path, const Target& t,
                       const edif::Meanings* given, const std::string& gsr) {
  try {
    edif::Meanings m = given ? *given : target_meanings(t);
    edif::Netlist n = edif::read(lf(text), allowed_for(m));
    edif::Cell* top = nullptr;
    for (edif::Cell& c : n.cells)
      if (c.name == n.design_cell) top = &c;
    if (!gsr.empty() && top)
      std::erase_if(top->instances,
                    [&](const edif::Instance& in) { return !m.cell(in.cell) && !m.reg(in.cell) && !m.pad(in.cell); });
    seq::Netlist source = seq::read_blif_file(blif_path);
    seq::Netlist rebuilt = edif::rebuild(n, m, ports_by_position(n, source, m));
    seq::set_async_level(rebuilt, t.async_low);
    if (!gsr.empty() && top)
      for (seq::Register& r : rebuilt.registers)
        for (const edif::Instance& in : top->instances)
          if (in.name == r.name && in.properties.count("INIT")) r.global = in.properties.at("INIT") == "R" ? 'R' : 'S';
    seq::CompareOptions options;
    options.gsr = gsr;
    if (!rebuilt.registers.empty() || !source.registers.empty()) {
      std::string diff = seq::compare(source, rebuilt, options);
      return diff.empty() ? "" : "sequential: " + diff;
    }
    return prove_logic(source, rebuilt) == kit::Verdict::Equal ? "" : "the rebuilt logic differs";
  } catch (const edif::Error& e) {
    return "reader: " + e.reason;
  } catch (const std::exception& e) {
    return std::string("rebuild: ") + e.what();
  }
}

}  // namespace

TEST(WrEdif, EveryCombinationalBenchCircuitRoundTripsForEachBackEnd) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  for (const auto& entry : std::filesystem::directory_iterator(rk::bench_dir() + "blif-comb")) {
    std::string path = entry.path();
    for (const Target& t : targets())
      for (bool pads : {false, true})
        EXPECT_EQ(round_trip(path, t, pads), "") << joined(t.words) << (pads ? "-b " : "") << path;
  }
}

// A whole netsmith run to EDIF: the file reads back and its logic is the
// logic of the same run's BLIF, for each back-end, with the run's own pads
// or buffers.
TEST(WrEdif, NetsmithWritesEdifEqualToItsBlif) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  FixedDate date;
  std::string folder = rk::scratch_dir() + "edif_run/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "top.vhd") << "entity top is port (a, b, c: in bit; y, z: out bit); end;\n"
                                       "architecture x of top is begin\n"
                                       "  y <= (a and b) or c;\n  z <= a xor c;\nend;\n";
  toolrun::ToolRun blif =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", folder + "top.blif", folder + "top.vhd"}, folder);
  ASSERT_EQ(blif.exit_code, 0) << blif.out << blif.err;
  for (const Target& t : targets()) {
    std::vector<std::string> args = t.words;
    for (std::string& a : args)
      if (a == "-P") a = "-p";  // netsmith's family option
    args.insert(args.end(), {"-o", folder + "top.edn", folder + "top.vhd"});
    std::filesystem::remove(folder + "top.edn");
    toolrun::ToolRun run = toolrun::run_tool(NETSMITH_EXE, args, folder);
    ASSERT_EQ(run.exit_code, 0) << joined(t.words) << "\n" << run.out << run.err;
    EXPECT_EQ(check_edif(rk::file_text(folder + "top.edn"), folder + "top.blif", t), "") << joined(t.words);
  }
}

TEST(WrEdif, TheRoundTripSeesAWrongConnection) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  // B of the gate moves from net b to net a: y = a instead of a and b.
  std::string text = sample("V", "C");
  auto replace = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  replace("(portRef b)\n       (portRef B  (instanceRef y))))", "(portRef b)))");
  replace("(portRef A  (instanceRef y))))", "(portRef A  (instanceRef y))\n       (portRef B  (instanceRef y))))");
  edif::Meanings m = meanings("Actel");
  seq::Netlist rebuilt;
  try {
    rebuilt = edif::rebuild(edif::read(text), m);
  } catch (const edif::Error& e) {
    FAIL() << e.reason << "\n" << text;
  }
  EXPECT_EQ(prove_logic(seq::read_blif(kOneAnd), rebuilt), kit::Verdict::Different);
}

// Register fixtures: each back-end that has cells for the fixture's
// registers writes it; read back, the registers rebuilt from their rows
// behave as the fixture in the sequential kit. The rebuild reads register
// cells at face value (active-high controls, no gate-built latches), so the
// back-ends whose latch mapping builds active-low or gate forms (Altera,
// Atmel, Atmel PLD, Philips) are not compared here.
TEST(WrEdif, RegisterFixturesRoundTripThroughTheSequentialKit) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  int written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/fixtures/regs")) {
    std::string path = entry.path();
    for (const Target& t : targets()) {
      if (t.async_low || t.library == "Philips") continue;
      // An inout port's input half reads the port's own net in the
      // netlist, while the fixture leaves it a free input.
      if (path.find("inout") != std::string::npos) continue;
      std::vector<std::string> words = t.words;
      Written w = write_edif(path, words);
      // A register the library has no cell for ends the run with 480.
      if (w.run.exit_code != 0) {
        EXPECT_NE(w.run.err.find("# 480: "), std::string::npos) << joined(t.words) << path << ": " << w.run.err;
        continue;
      }
      ++written;
      if (built_from_gates(w.text, path, target_meanings(t))) continue;
      EXPECT_EQ(round_trip(path, t, false), "") << joined(t.words) << path;
    }
  }
  EXPECT_GT(written, 0);
}

// ---- Text forms ----

namespace {

// What the operation writes to the back-end's text file, line ends as LF.
template <class Write>
std::string text_of(ewBaseVendor* vendor, Write write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  vendor->text_file = memory;
  edif_state().indent = 1;
  text_set_wrapping("\n", 777);
  write();
  std::fclose(memory);
  std::string text(data, size);
  std::free(data);
  vendor->text_file = nullptr;
  text_set_wrapping(nullptr, 32000);
  return lf(text);
}

struct Properties {
  dyn_array* list = array_create(sizeof(blif_attribute*), 0);
  Properties(std::initializer_list<std::tuple<const char*, int, const char*>> entries) {
    for (auto& [name, kind, value] : entries) array_push(list, blif_attribute_new(name, kind, value));
  }
  ~Properties() { blif_attributes_free(list); }
};

}  // namespace

TEST(WrEdif, PropertyFormsByKindLastEntryFirst) {
  std::unique_ptr<ewBaseVendor> actel(CreateVendor(110, 30)), xilinx(CreateVendor(40, 33));
  Properties p{{"s", 1, "text"}, {"n", 2, "42"}, {"bits", 3, "0101"}, {"on", 4, "1"},
               {"off", 4, "0"}, {"odd", 5, "x"}, {"w", 2, "4 bits"}};
  EXPECT_EQ(text_of(actel.get(), [&] { edif_write_properties(actel.get(), p.list); }),
            "\n (property w (string \"4 bits\"))"
            "\n (property off (boolean false))"
            "\n (property on (boolean true))"
            "\n (property bits (string \"0101\"))"
            "\n (property n (integer 42))"
            "\n (property s (string \"text\"))");
  EXPECT_EQ(text_of(xilinx.get(), [&] { edif_write_properties(xilinx.get(), p.list); }),
            "\n (property w (string \"4 bits\"))"
            "\n (property on (string \"\"))"
            "\n (property bits (string \"2#0101#\"))"
            "\n (property n (string \"42\"))"
            "\n (property s (string \"text\"))");
  Properties none{};
  EXPECT_EQ(text_of(actel.get(), [&] { edif_write_properties(actel.get(), none.list); }), "");
  EXPECT_EQ(text_of(actel.get(), [&] { edif_write_properties(actel.get(), nullptr); }), "");
}

TEST(WrEdif, QuotesAndPercentSignsAreEscapedInStrings) {
  std::unique_ptr<ewBaseVendor> actel(CreateVendor(110, 30));
  Properties p{{"s", 1, "say \"50%\""}};
  std::string text = text_of(actel.get(), [&] { edif_write_properties(actel.get(), p.list); });
  EXPECT_EQ(text, "\n (property s (string \"say %34%50%37%%34%\"))");
  // The test reader gives back the text.
  std::string file = sample("V", "C");
  file.insert(file.find("    (interface\n") + 15, text.substr(1) + "\n");
  EXPECT_EQ(edif::read(file).cells[1].properties.at("s"), "say \"50%\"");
  EXPECT_EQ(edif_string("%\"%"), "%37%%34%%37%");
  EXPECT_TRUE(edif_is_integer("-12"));
  EXPECT_FALSE(edif_is_integer("12a"));
  EXPECT_FALSE(edif_is_integer("-"));
  EXPECT_FALSE(edif_is_integer(""));
}

TEST(WrEdif, PortAndReferenceForms) {
  std::unique_ptr<ewBaseVendor> actel(CreateVendor(110, 30));
  ewWriter writer(actel.get());
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WritePortLine("a", 6); }), "\n (port a (direction INPUT))");
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WritePortLine("a", 10); }), "\n (port a (direction INOUT))");
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WriteRenamedPort("a_3", "a<3>", 8); }),
            "\n (port (rename a_3 \"a<3>\") (direction OUTPUT)");
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WritePortRef("A", "y"); }), "\n (portRef A  (instanceRef y))");
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WritePortRef("a", nullptr); }), "\n (portRef a)");
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WriteCellHeader("MX2-1"); }),
            "\n (cell (rename MX2_1 \"MX2-1\") (celltype GENERIC) (view view_1 (viewType NETLIST)");
  EXPECT_EQ(edif_direction_word(6), std::string("INPUT"));
  EXPECT_EQ(edif_direction_word(7), nullptr);
  edif_state().no_rename = true;
  EXPECT_EQ(text_of(actel.get(), [&] { writer.WriteRenamedPort("a_3", "a<3>", 8); }),
            "\n (port a_3 (direction OUTPUT)");
  wr_edif_reset_globals();
}

// ---- Whole files ----

namespace {

const char* const kBus =
    ".model top\n.inputs a<7> a<6> a<5> a<4> a<3> a<2> a<1> a<0> c\n.outputs y<0> y<1> z\n"
    ".latch n1 q<2> re c 3\n.latch n2 r re c 3\n"
    ".names a<3> a<5> n1\n11 1\n.names a<0> n2\n1 1\n"
    ".names q<2> a<0> y<0>\n10 1\n.names a<7> a<6> y<1>\n01 1\n.names r a<1> z\n11 1\n.end\n";

std::string line_with(const std::string& text, const std::string& part) {
  std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  std::size_t begin = text.rfind('\n', at) + 1, end = text.find('\n', at);
  return text.substr(begin, end - begin);
}

}  // namespace

TEST(WrEdif, BusMembersAreRenamedWithTheirArrayAndLatchesWithTheirSourceNames) {
  rk::TempFile in(kBus);
  Written w = write_edif(in.path(), {"-f", "actel"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string text = lf(w.text);
  // a<7>..a<0> met descending, y<0>, y<1> ascending.
  EXPECT_NE(text.find("     (port (rename a_3 \"a<3>\") (direction INPUT)\n"
                      "      (property PortFromArray (string \"a[7:0]\")))\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     (port (rename y_1 \"y<1>\") (direction OUTPUT)\n"
                      "      (property PortFromArray (string \"y[0:1]\")))"),
            std::string::npos)
      << text;
  EXPECT_EQ(line_with(text, "(cellRef DF1)))"), "     (instance (rename q_2 \"q<2>\") (viewref view_1 (cellRef DF1)))")
      << text;
  EXPECT_NE(text.find("     (instance r (viewref view_1 (cellRef DF1)))"), std::string::npos) << text;
  EXPECT_NE(text.find("     (port c (direction INPUT))\n"), std::string::npos) << text;
  edif::Netlist n = edif::read(text);
  EXPECT_EQ(n.cells.back().ports[4].source, "a<3>");
}

TEST(WrEdif, WithIoBuffersTheInputNetJoinsThePortAndTheBuffer) {
  rk::TempFile in(kOneAnd);
  Written w = write_edif(in.path(), {"-f", "vantis", "-P", "vf1", "-b"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string text = lf(w.text);
  EXPECT_NE(text.find("     (net a (joined\n       (portRef a)\n       (portRef I0  (instanceRef a_ibuf))))"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     (instance y_obuf (viewref view_1 (cellRef OBUF)))"), std::string::npos) << text;
  EXPECT_EQ(round_trip(in.path(), targets()[9], true), "");
}

namespace {

// A back-end with separate pad cells (style 433) on the Vantis library.
constexpr LibraryPad kPads[] = {{"IPAD", "PAD", 8}, {"OPAD", "PAD", 6}, {"IOPAD", "PAD", 10}, {nullptr, nullptr, 0}};
class PadVendor : public ewAMDVF1 {
 public:
  void SelectLibrary() override {
    ewAMDVF1::SelectLibrary();
    library.pads = kPads;
    library.pad_style = PAD_STYLE_PADS;
  }
};

// The netlist written in this process; "" when the run ended (its message
// in *ended when given).
// The first message line of a run.
struct FirstLine : TMessageSink {
  TMessageSink* previous = message_sink;
  std::string first;
  FirstLine() {
    message_sink = this;
    msg_run_start();
  }
  ~FirstLine() override { message_sink = previous; }
  void AddLine(const char* text) override {
    if (first.empty() && text && *text) first = text;
  }
};

std::string written_in_memory(ewBaseVendor* vendor, const std::string& blif, int pads = 1,
                              std::string* ended = nullptr) {
  rk::TempFile in(blif);
  Ph_network_t* design = nullptr;
  std::FILE* file = std::fopen(in.path().c_str(), "r");
  read_blif_models(file, &design, 1, 0);
  std::fclose(file);
  if (!design) return "";
  FixedDate date;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  wr_edif_reset_globals();
  bool completed = true;
  {
    FirstLine message;
    try {
      Write_Edif(vendor, memory, design, nullptr, pads, "out.edn", 0, 0);
    } catch (const ELongJmpException&) {
      completed = false;
      if (ended) *ended = message.first;
    }
  }
  std::fclose(memory);
  std::string text = completed ? std::string(data, size) : "";
  std::free(data);
  ph_network_free(design);
  wr_edif_reset_globals();
  naming_set_writer_models(nullptr);
  text_set_wrapping(nullptr, 32000);
  return lf(text);
}

}  // namespace

TEST(WrEdif, WithPadCellsTheTopListsNoPortsAndPadsStandForThem) {
  PadVendor vendor;
  std::string text = written_in_memory(&vendor, kOneAnd);
  std::size_t top = text.find("  (cell top ");
  ASSERT_NE(top, std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find('\n', top) + 1, 15), "    (interface)") << text;
  std::size_t previous = 0;
  for (const char* pad : {"  (cell IPAD ", "  (cell OPAD ", "  (cell IOPAD "}) {
    std::size_t at = text.find(pad);
    EXPECT_LT(at, top) << pad << "\n" << text;
    EXPECT_GT(at, previous) << pad << "\n" << text;
    previous = at;
  }
  EXPECT_NE(text.find("(instance a_pad (viewref view_1 (cellRef IPAD)))"), std::string::npos) << text;
  EXPECT_NE(text.find("(instance y_pad (viewref view_1 (cellRef OPAD)))"), std::string::npos) << text;
  // The port's net joins the pad's pin and the input buffer.
  EXPECT_NE(text.find("     (net a (joined\n       (portRef PAD  (instanceRef a_pad))\n"
                      "       (portRef I0  (instanceRef a_ibuf))))"),
            std::string::npos)
      << text;
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  edif::Meanings m = meanings("Vantis");
  m.pads = {{"IPAD", "PAD", 8}, {"OPAD", "PAD", 6}, {"IOPAD", "PAD", 10}};
  seq::Netlist rebuilt = edif::rebuild(edif::read(text), m);
  EXPECT_EQ(prove_logic(seq::read_blif(kOneAnd), rebuilt), kit::Verdict::Equal);
}

TEST(WrEdif, ANameOfTwoThousandCharactersIsWrittenWhole) {
  std::string name(2000, 'n');
  rk::TempFile in(".model top\n.inputs " + name + " b\n.outputs y\n.names " + name + " b y\n11 1\n.end\n");
  Written w = write_edif(in.path(), {"-f", "actel"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string text = lf(w.text);
  edif::Netlist n = edif::read(text);
  EXPECT_EQ(n.cells.back().ports[0].name, name);
  // The piece goes whole onto a line of its own.
  EXPECT_NE(text.find("\nport " + name + " (direction INPUT)\n"), std::string::npos);
}

TEST(WrEdif, LongLinesBreakBeforeAPieceAtColumn777) {
  // The rename of a bus member with a long name is one piece past column
  // 777: it goes whole onto a line of its own.
  std::string base(380, 'b');
  rk::TempFile in(".model top\n.inputs " + base + "<1> " + base + "<0>\n.outputs y\n.names " + base + "<1> " + base +
                  "<0> y\n11 1\n.end\n");
  Written w = write_edif(in.path(), {"-f", "actel"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string text = lf(w.text);
  std::size_t longest = 0, start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    longest = std::max(longest, end - start);
  EXPECT_LE(longest, 777u + 400u) << "pieces are never cut";
  EXPECT_NO_THROW(edif::read(text));
}

TEST(WrEdif, AGateWithoutACellIsANumberedErrorNamingIt) {
  kit::SinkCapture sink;
  std::unique_ptr<ewBaseVendor> actel(CreateVendor(110, 30));
  Ph_network_t* design = nullptr;
  rk::TempFile in(kOneAnd);
  std::FILE* file = std::fopen(in.path().c_str(), "r");
  read_blif_models(file, &design, 1, 0);
  std::fclose(file);
  ASSERT_TRUE(design);
  actel->Init(design, 0, "", 0);
  actel->SelectLibrary();
  // Nothing is bound: the AND gate has no cell.
  bool ended = false;
  try {
    edif_check_bindings(actel.get());
  } catch (const ELongJmpException&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  std::string all;
  for (const std::string& line : sink.lines) all += line + "\n";
  EXPECT_NE(all.find("# 480: Constraint: The Actel library does not contain a cell for the node"), std::string::npos)
      << all;
  ph_network_free(design);
  wr_edif_reset_globals();
}

// ---- The device matrix ----

namespace {

// The back-end a device row's words select, as the class table gives it.
std::string backend_label(const std::string& vendor, const std::string& family) {
  static const std::map<std::string, std::string> xilinx = {
      {"3k", "3k"},           {"4k", "4EX"},        {"4ke", "4ke"},         {"4kl", "4ke"},
      {"4kex", "4EX"},        {"4kxv", "4EX"},      {"5k", "5k"},           {"6k", "6k"},
      {"7k", "7k"},           {"9k", "7k"},         {"9kxl", "7k"},         {"9kxv", "7k"},
      {"coolrunner2", "7k"},  {"coolrunnerXPLA3", "7k"}, {"spartan", "Spartan"}, {"spartanxl", "Spartan"},
      {"spartan2", "Spartan2"}, {"spartan2e", "Virtex"}, {"virtex", "Virtex"}, {"virtexe", "Virtex"},
      {"virtex2", "Virtex"},  {"virtex2p", "Virtex"},
  };
  if (vendor == "xilinx") return "Xilinx " + xilinx.at(family);
  if (vendor == "actel98") return "actel";
  if (vendor == "vantis" || vendor == "lucent") return vendor + " " + family;
  return vendor;
}

std::string library_of(const std::string& label) {
  if (label.rfind("Xilinx", 0) == 0) return "Xilinx";
  static const std::map<std::string, std::string> names = {
      {"actel", "Actel"},           {"altera", "Altera_altsyn"}, {"atmel", "Atmel"},
      {"atmelpld", "AtmelPLD"},     {"lattice", "Lattice"},      {"lucent ", "Lucent_Orca1_Orca2"},
      {"lucent orca3", "Lucent_Orca3"}, {"philips", "Philips"},  {"quicklogic", "Quicklogic"},
      {"motorola", "Motorola"},
      {"vantis cpld", "Vantis"},    {"vantis vf1", "Vantis"},
  };
  return names.at(label);
}

// Where a run ends with message 480: back-end label, fixture, pads
// ("" both, "-b" with pads only). Written from the register tables: no
// latch rows for 6k, no
// bidirectional tristate pad of active-high enable for Atmel, no
// active-high-enable tristate pad for Lucent, only the active-low one for
// Motorola.
struct Ending {
  const char* label;
  const char* fixture;
  const char* pads;
};
const Ending kEndings[] = {
    {"Xilinx 6k", "latch", ""},          {"Xilinx 6k", "latch_reset", ""},
    {"atmel", "inout", ""},              {"lucent ", "tristate", "-b"},
    {"lucent ", "inout", "-b"},          {"lucent orca3", "tristate", "-b"},
    {"lucent orca3", "inout", "-b"},     {"motorola", "tristate", ""},
    {"motorola", "inout", ""},
};

bool ends_with_480(const std::string& label, const std::string& fixture, bool pads) {
  for (const Ending& e : kEndings)
    if (label == e.label && fixture == e.fixture && (!*e.pads || pads)) return true;
  return false;
}

// The register fixtures of the back-ends whose registers the test rebuild
// does not model yet (active-low controls, latches of gates).
bool rebuild_waits(const std::string& label, const std::string& fixture) {
  static const std::set<std::string> low = {"altera", "atmel", "atmelpld", "philips", "motorola"};
  static const std::set<std::string> registers = {"ff_reset", "ff_enable", "latch", "latch_reset"};
  return low.count(label) && registers.count(fixture);
}

// The Xilinx families that search a start-up cell's "gsr" formal.
const char* startup_cell(const std::string& label) {
  if (label == "Xilinx Virtex") return "startup_virtex";
  if (label == "Xilinx Spartan2") return "startup_spartan2";
  for (const char* f : {"Xilinx 4ke", "Xilinx 4EX", "Xilinx Spartan"})
    if (label == f) return "startup";
  return nullptr;
}

// The netlist has fewer register cells than the fixture has registers.
bool built_from_gates(const std::string& text, const std::string& blif_path, const edif::Meanings& m) {
  try {
    edif::Netlist n = edif::read(lf(text), allowed_for(m));
    const edif::Cell& top = *n.cell(n.design_cell);
    std::size_t cells = std::count_if(top.instances.begin(), top.instances.end(),
                                      [&](const edif::Instance& in) { return m.reg(in.cell) != nullptr; });
    return cells < seq::read_blif_file(blif_path).registers.size();
  } catch (const edif::Error&) {
    return false;  // the check that follows names the fault
  }
}

edif::Meanings matrix_meanings(const std::string& label) {
  return target_meanings({{}, library_of(label), false, label == "Xilinx Virtex" || label == "Xilinx Spartan2"});
}

}  // namespace

// Every device row, the word-only classes and Motorola, each with and
// without pads, write each fixture as EDIF the test reader accepts and the
// sequential kit finds equal to the fixture, or end with message 480 where
// the table says.
TEST(WrEdif, EveryDeviceWritesTheFixturesOrEndsWhereTheRegisterTablesSay) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  std::vector<std::pair<std::string, std::string>> devices;
  TDevList list;
  for (int i = 0; i < list.Count(); ++i) devices.push_back({list.Row(i)->Vendor(), list.Row(i)->Family()});
  for (auto extra : std::vector<std::pair<std::string, std::string>>{{"atmel", ""}, {"xilinx", "6k"}, {"vantis", "vf1"},
                                                                      {"lucent", "orca3"}})
    devices.push_back(extra);
  std::string folder = std::string(TEST_DIR) + "/fixtures/matrix/";
  const char* const fixtures[] = {"comb", "ff_reset", "ff_enable", "latch", "latch_reset", "tristate",
                                  "inout", "bus8", "blackbox"};
  int compared = 0;
  for (auto& [vendor, family] : devices) {
    std::string label = backend_label(vendor, family);
    edif::Meanings m = matrix_meanings(label);
    Target t{{"-f", vendor}, library_of(label)};
    if (!family.empty()) t.words.insert(t.words.end(), {"-P", family});
    for (bool pads : {false, true}) {
      std::vector<std::string> words = t.words;
      if (pads) words.push_back("-b");
      for (const char* fixture : fixtures) {
        SCOPED_TRACE(joined(words) + fixture);
        std::string path = folder + fixture + ".blif";
        Written w = write_edif(path, words);
        if (ends_with_480(label, fixture, pads)) {
          EXPECT_NE(w.run.err.find("# 480: Constraint: The "), std::string::npos) << w.run.err;
          continue;
        }
        if (w.run.exit_code != 0) {
          ADD_FAILURE() << w.run.err;
          continue;
        }
        std::string name(fixture);
        if (name == "inout" || name == "blackbox" || rebuild_waits(label, name)) {
          // The rebuild has no inout halves or black boxes: the reader's
          // checks only, and the box is a cell with an instance.
          try {
            edif::Netlist n = edif::read(lf(w.text), allowed_for(m));
            if (name == "blackbox") {
              EXPECT_NE(n.cell("box"), nullptr);
              const edif::Cell& top = *n.cell(n.design_cell);
              EXPECT_TRUE(std::any_of(top.instances.begin(), top.instances.end(),
                                      [](const edif::Instance& in) { return in.cell == "box"; }));
            }
          } catch (const edif::Error& e) {
            ADD_FAILURE() << "reader: " << e.reason;
          }
          continue;
        }
        // A level latch built from gates holds its value in a loop of
        // gates, which the rebuild does not model yet.
        if (built_from_gates(w.text, path, m)) continue;
        EXPECT_EQ(check_edif(w.text, path, t, &m), "");
        ++compared;
      }
      if (const char* cell = startup_cell(label)) {
        std::string path = rk::scratch_dir() + "startup.blif";
        std::ofstream(path) << ".model top\n.inputs c d g\n.outputs q\n.subckt " << cell
                            << " u1 gsr=-g\n.latch d q re c 4 g\n.end\n";
        Written w = write_edif(path, words);
        EXPECT_EQ(w.run.exit_code, 0) << joined(words) << w.run.err;
        EXPECT_NE(w.text.find("(property INIT (string \"R\"))"), std::string::npos) << joined(words);
        EXPECT_EQ(check_edif(w.text, path, t, &m, "g"), "") << joined(words);
      }
    }
  }
  EXPECT_GT(compared, 0);
  // Motorola has no vendor word: its back-end straight from the class table.
  edif::Meanings m = matrix_meanings("motorola");
  Target t{{}, "Motorola"};
  for (int pads : {0, 1})
    for (const char* fixture : fixtures) {
      SCOPED_TRACE(std::string("Motorola ") + fixture + (pads ? " with pads" : ""));
      std::string path = folder + fixture + ".blif";
      std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, 36));
      std::string ended;
      std::string text = written_in_memory(vendor.get(), rk::file_text(path), pads, &ended);
      if (ends_with_480("motorola", fixture, pads)) {
        EXPECT_NE(ended.find("# 480: Constraint: The "), std::string::npos) << ended;
        continue;
      }
      if (text.empty()) {
        ADD_FAILURE() << ended;
        continue;
      }
      std::string name(fixture);
      if (name == "inout" || name == "blackbox" || rebuild_waits("motorola", name)) {
        try {
          edif::read(text, allowed_for(m));
        } catch (const edif::Error& e) {
          ADD_FAILURE() << "reader: " << e.reason;
        }
        continue;
      }
      EXPECT_EQ(check_edif(text, path, t, &m), "");
    }
}

// ---- Global clock buffers and the global set/reset ----

namespace {

// Two flip-flops on c1, one on c2 through an inverter, one on c3 with an
// asynchronous reset r, two level latches on g; all registers differ.
const char* const kClocks =
    ".model top\n.inputs c1 c2 c3 r g d1 d2 d3 d4 d5 d6\n.outputs q1 q2 q3 q4 q5 q6\n.names c2 n2\n0 1\n"
    ".latch d1 q1 re c1 2\n.latch d2 q2 re c1 2\n.latch d3 q3 re n2 2\n.latch d4 q4 re c3 4 r\n"
    ".latch d5 q5 ah g 2\n.latch d6 q6 ah g 2\n.end\n";

// Every library's constant nets.
edif::Allowed any_constants() {
  edif::Allowed allowed;
  allowed.constant_nets = {"vcc", "gnd", "vdd"};
  return allowed;
}

// The pins on the top cell's net of the name, "" when there is none.
std::string pins_on_net(const std::string& text, const std::string& net) {
  edif::Netlist n = edif::read(lf(text), any_constants());
  for (const edif::Net& candidate : n.cell(n.design_cell)->nets) {
    if (candidate.name != net) continue;
    std::string pins;
    for (const edif::PortRef& r : candidate.refs) pins += r.pin + " ";
    return pins;
  }
  return "";
}

// The inputs that took the library's global clock buffer, sorted.
std::string clock_buffered_inputs(const std::string& text) {
  static const std::set<std::string> buffers = {"BUFG", "CLKBUF", "IPCLK", "CKPAD", "CLKI"};
  edif::Netlist n = edif::read(lf(text), any_constants());
  std::set<std::string> inputs;
  for (const edif::Instance& in : n.cell(n.design_cell)->instances)
    if (buffers.count(in.cell)) inputs.insert(in.name.substr(0, in.name.find('_')));
  std::string list;
  for (const std::string& s : inputs) list += s + " ";
  return list;
}

}  // namespace

// Candidates counted per clock use (through one inverter only where the
// back-end allows it, level-latch gates not for Quicklogic), the lowest
// count dropped first and of equal counts the one met last, "$bufg" nets
// never dropped, Quicklogic's second collection over asynchronous inits.
TEST(WrEdif, GlobalClockBuffersGoToTheMostUsedClocksWithinTheLimit) {
  std::string path = rk::scratch_dir() + "clocks.blif";
  std::ofstream(path) << kClocks;
  struct Row {
    std::vector<std::string> words;
    int limit;
    const char* bufg;  // a "$bufg" attribute, nil none
    const char* chosen;
  };
  const Row rows[] = {
      {{"-f", "xilinx", "-P", "virtex"}, 0, nullptr, ""},
      {{"-f", "xilinx", "-P", "virtex"}, 1, nullptr, "c1 "},
      {{"-f", "xilinx", "-P", "virtex"}, 2, nullptr, "c1 g "},
      {{"-f", "xilinx", "-P", "virtex"}, 3, nullptr, "c1 c2 g "},
      {{"-f", "xilinx", "-P", "virtex"}, 4, nullptr, "c1 c2 c3 g "},
      {{"-f", "xilinx", "-P", "virtex"}, 1, "c3", "c3 "},
      {{"-f", "xilinx", "-P", "virtex"}, 2, "c3", "c1 c3 "},
      {{"-f", "xilinx", "-P", "virtex"}, 0, "c3", "c3 "},
      {{"-f", "actel"}, 1, nullptr, "c1 "},
      {{"-f", "actel"}, 2, nullptr, "c1 g "},
      {{"-f", "actel"}, 3, nullptr, "c1 c3 g "},
      {{"-f", "quicklogic"}, 0, nullptr, ""},
      {{"-f", "quicklogic"}, 2, nullptr, "c1 c3 "},
      {{"-f", "quicklogic"}, 3, nullptr, "c1 c3 r "},
      {{"-f", "quicklogic"}, 1, "d1", "d1 "},
  };
  for (const Row& row : rows) {
    std::vector<std::string> words = row.words;
    words.insert(words.end(), {"-b", "-O", "clock_buffer_limit=" + std::to_string(row.limit)});
    if (row.bufg) words.insert(words.end(), {"-A", std::string("1:$bufg=") + row.bufg});
    SCOPED_TRACE(joined(words));
    Written w = write_edif(path, words);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    try {
      EXPECT_EQ(clock_buffered_inputs(w.text), row.chosen);
    } catch (const edif::Error& e) {
      ADD_FAILURE() << "reader: " << e.reason;
    }
  }
}

// The global set/reset net found from a start-up cell, a "gsr" model or
// the "$gsr" attribute: flip-flops lose that reset or preset and get an
// INIT property (mode 1), lose it (mode 0) or take the global cells
// (Lucent).
TEST(WrEdif, TheGlobalSetResetNetLeavesTheFlipFlopsItDrives) {
  auto design = [](const char* instance) {
    return std::string(".model top\n.inputs c d g\n.outputs q1 q2\n") + instance +
           ".latch d q1 re c 4 g\n.latch d q2 re c 5 g\n.end\n";
  };
  struct Row {
    std::vector<std::string> words;
    std::string text;
    std::vector<std::string> present, absent;
    std::string on_g;  // the pins on net g
  };
  const std::string init_r = "(property INIT (string \"R\"))", init_s = "(property INIT (string \"S\"))";
  const Row rows[] = {
      {{"-f", "xilinx", "-P", "4ke"}, design(".subckt startup u1 gsr=-g\n"), {init_r, init_s}, {}, "g gsr "},
      {{"-f", "xilinx", "-P", "virtex"}, design(".subckt STARTUP_VIRTEX u1 gsr=-g\n"), {init_r, init_s, "cellRef FD)"},
       {"cellRef FDP)", "cellRef FDC)"}, "g gsr "},
      {{"-f", "xilinx", "-P", "spartan2"}, design(".subckt startup_spartan2 u1 gsr=-g\n"), {init_r, init_s}, {},
       "g gsr "},
      // The start-up cell of another family is no start-up cell here.
      {{"-f", "xilinx", "-P", "virtex"}, design(".subckt startup u1 gsr=-g\n"), {"cellRef FDP)", "cellRef FDC)"},
       {init_r}, "g gsr CLR PRE "},
      {{"-f", "xilinx", "-P", "5k"}, design(".subckt startup u1 gr=-g\n"), {}, {init_r, init_s}, "g gr "},
      {{"-f", "xilinx", "-P", "3k"}, design(".subckt startup u1 gsr=-g\n"), {}, {init_r}, "g gsr CLR PRE "},
      {{"-f", "xilinx", "-P", "3k", "-A", "1:$gsr=g"}, design(""), {}, {init_r}, ""},
      {{"-f", "xilinx", "-P", "4ke", "-A", "1:$gsr=", "-A", "1:$gsr=g"}, design(""), {init_r, init_s}, {}, ""},
      {{"-f", "lucent"}, design(".subckt gsr u1 gsr=-g\n"), {"cellRef FD1S3AX)", "cellRef FD1S3AY)"}, {}, "g gsr "},
      {{"-f", "lucent", "-A", "1:$gsr=g"}, design(""), {"cellRef FD1S3AX)", "cellRef FD1S3AY)"}, {}, ""},
  };
  std::string path = rk::scratch_dir() + "gsr.blif";
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.words) + "\n" + row.text);
    std::ofstream(path) << row.text;
    Written w = write_edif(path, row.words);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    std::string text = lf(w.text);
    for (const std::string& s : row.present) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : row.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    try {
      EXPECT_EQ(pins_on_net(text, "g"), row.on_g) << text;
    } catch (const edif::Error& e) {
      ADD_FAILURE() << "reader: " << e.reason;
    }
  }
}

// 6k's no-rename mode holds for latches, buses and names that are no EDIF
// identifiers; the other families rename them.
TEST(WrEdif, Xilinx6kWritesNoRenameAnywhere) {
  std::string path = rk::scratch_dir() + "renames.blif";
  std::ofstream(path) << ".model top\n.inputs a<0> a<1> c\n.outputs y<0> y<1> q\n.names a<0> y<0>\n0 1\n"
                         ".names a<1> c y<1>\n11 1\n.latch a<0> q re c 2\n.end\n";
  Written six = write_edif(path, {"-f", "xilinx", "-P", "6k"});
  ASSERT_EQ(six.run.exit_code, 0) << six.run.err;
  EXPECT_EQ(six.text.find("rename"), std::string::npos) << six.text;
  Written four = write_edif(path, {"-f", "xilinx", "-P", "4kex"});
  ASSERT_EQ(four.run.exit_code, 0) << four.run.err;
  EXPECT_NE(four.text.find("rename"), std::string::npos);
}

TEST(WrEdif, VirtexTwoAndTheNineKNameTheirLibrariesInMessages) {
  for (auto [family, name] : {std::pair<int16_t, const char*>{91, "Xilinx Virtex"}, {90, "Xilinx Virtex"},
                              {70, "Xilinx 9k"}, {42, "Xilinx 4kex"}}) {
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(family, 33));
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->LibraryName(), name);
  }
  // Each run adjusts its own copy: after Virtex, 4k has the Xilinx table.
  for (auto [family, first] : {std::pair<int16_t, const char*>{90, "FDR"}, {40, "FDCP"}}) {
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(family, 33));
    vendor->SelectLibrary();
    EXPECT_STREQ(vendor->library.registers[0].name, first);
  }
  wr_edif_reset_globals();
}
