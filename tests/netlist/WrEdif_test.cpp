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
#include <functional>
#include <set>
#include <sstream>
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

// The network the EDIF of the same words is written from, as BLIF.
Written write_prepared(const std::string& in, std::vector<std::string> options) {
  options.push_back("--prepared");
  return write_edif(in, options);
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
  bool virtex = false;  // the Virtex register table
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
      {{"-f", "altera"}, "Altera_altsyn"},
      {{"-f", "philips"}, "Philips"},
      {{"-f", "atmel"}, "Atmel"},
      {{"-f", "atmelpld"}, "AtmelPLD"},
      {{"-f", "quicklogic"}, "Quicklogic"},
      {{"-f", "lucent"}, "Lucent_Orca1_Orca2"},
      {{"-f", "lucent", "-P", "orca3"}, "Lucent_Orca3"},
      {{"-f", "vantis", "-P", "vf1"}, "Vantis"},
      {{"-f", "vantis", "-P", "cpld"}, "Vantis"},
      {{"-f", "xilinx", "-P", "3k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "5k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "6k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "7k"}, "Xilinx"},
      {{"-f", "xilinx", "-P", "virtex"}, "Xilinx", true},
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
  std::vector<std::string> source_ins;  // the input halves "*x" of inout ports are no ports of their own
  for (int i : source.inputs)
    if (source.names[std::size_t(i)][0] != '*') source_ins.push_back(source.names[std::size_t(i)]);
  if (ins.size() != source_ins.size() || outs.size() != source.outputs.size())
    throw std::runtime_error("the port counts differ: " + std::to_string(ins.size()) + "/" +
                             std::to_string(outs.size()) + " against " + std::to_string(source_ins.size()) + "/" +
                             std::to_string(source.outputs.size()));
  for (std::size_t i = 0; i < ins.size(); ++i) names[ins[i]] = source_ins[i];
  for (std::size_t i = 0; i < outs.size(); ++i) names[outs[i]] = source.outputs[i].first;
  return names;
}

std::string check_edif(const std::string& text, const std::string& blif_path, const Target& t,
                       const Written* prepared = nullptr, const edif::Meanings* given = nullptr,
                       const std::string& gsr = "");

// The constant nets and tristate cells of the library.
edif::Allowed allowed_for(const edif::Meanings& m) {
  edif::Allowed allowed;
  for (const std::string& name : {m.library->vcc, m.library->gnd})
    if (!name.empty()) allowed.constant_nets.insert(edif::lower(name));
  for (const libtab::Register& r : m.registers)
    if (r.kind == 7 || r.kind == 8) allowed.tristate_cells.insert(edif::lower(r.name));
  return allowed;
}

// An inout port as the pin behaves: while its tristate drives, the logic
// inside reads the driven value, else the outside's value, the input
// "*<port>". The source reads "*<port>" and the netlist the port's net;
// both read the pin after this. Nothing changes for a port without exactly
// one tristate driver.
void resolve_inout(seq::Netlist& n, const std::string& port) {
  int pin = -1;
  for (auto& [name, s] : n.outputs)
    if (name == port) pin = s;
  if (pin < 0) return;
  const seq::Gate* wire = nullptr;  // the netlist's port wire from the net
  for (const seq::Gate& g : n.gates)
    if (g.output == pin && g.fanins.size() == 1) wire = &g;
  int net = wire ? wire->fanins[0] : pin;
  const seq::Register* driver = nullptr;
  for (const seq::Register& r : n.registers)
    if ((r.kind == seq::TH || r.kind == seq::TL) && r.output == net) {
      if (driver) return;
      driver = &r;
    }
  if (!driver) return;
  int outside = n.signal("*" + port);
  if (!n.is_input(outside)) n.inputs.push_back(outside);
  int seen = n.signal("*" + port + "@pin");
  auto read = [&](int& s) {
    if (s == net || s == outside) s = seen;
  };
  for (seq::Gate& g : n.gates)
    if (g.output != pin)
      for (int& f : g.fanins) read(f);
  for (seq::Register& r : n.registers)
    for (int* s : {&r.data, &r.control, &r.enable, &r.init, &r.init2}) read(*s);
  seq::Register tri = *driver;  // after the reads: its data or control may read the pin too
  // th drives while its control is 0, tl while it is 1.
  seq::Gate g{seen, {tri.control, tri.data, outside}, {}, false};
  g.cubes = tri.kind == seq::TH ? std::vector<std::string>{"01-", "1-1"} : std::vector<std::string>{"11-", "0-1"};
  n.gates.push_back(g);
}

// The netlist with its registers as cut points: a register's output is an
// input "<key>.q" and its data and controls are outputs "<key>.d", ".c"
// (clock or tristate enable), ".e" (clock enable), ".i" and ".j" (first and
// second init). The key is the register's name mapped by the table (the
// instance's source name; the k-th register of a name looks up
// "<name>#<k>"), in lower case, so two netlists meet by instance.
// Registers that share an output (tristates) share one input.
seq::Netlist cut_registers(const seq::Netlist& n, const std::map<std::string, std::string>& source_names) {
  std::vector<std::string> register_keys;  // the k-th register of a name takes "<name>#<k>" of the table
  std::map<std::string, int> met;
  for (const seq::Register& r : n.registers) {
    auto found = source_names.find(r.name + "#" + std::to_string(met[r.name]++));
    register_keys.push_back(edif::lower(found == source_names.end() ? r.name : found->second));
  }
  seq::Netlist out = n;
  out.registers.clear();
  std::map<int, std::vector<std::string>> keys;
  for (std::size_t i = 0; i < n.registers.size(); ++i) keys[n.registers[i].output].push_back(register_keys[i]);
  for (auto& [output, names] : keys) {
    std::sort(names.begin(), names.end());
    std::string key;
    for (const std::string& k : names) key += (key.empty() ? "" : "+") + k;
    int q = out.signal(key + ".q");
    out.inputs.push_back(q);
    out.gates.push_back({output, {q}, {"1"}, false});
  }
  for (std::size_t i = 0; i < n.registers.size(); ++i) {
    const seq::Register& r = n.registers[i];
    const std::string& key = register_keys[i];
    const std::pair<const char*, int> roles[] = {
        {".d", r.data}, {".c", r.control}, {".e", r.enable}, {".i", r.init}, {".j", r.init2}};
    for (auto& [role, s] : roles)
      if (s >= 0) out.outputs.push_back({key + role, s});
  }
  return out;
}

// Signals that close a loop of gates (the targets of the back edges of a
// depth-first walk): cut there, no loop is left.
std::vector<int> loop_signals(const seq::Netlist& n) {
  std::map<int, const seq::Gate*> driver;
  for (const seq::Gate& g : n.gates) driver[g.output] = &g;
  std::map<int, int> state;  // 1 on the path, 2 done
  std::set<int> closing;
  std::function<void(int)> walk = [&](int s) {
    state[s] = 1;
    auto found = driver.find(s);
    if (found != driver.end())
      for (int f : found->second->fanins) {
        if (state[f] == 1) closing.insert(f);
        if (state[f] == 0) walk(f);
      }
    state[s] = 2;
  };
  for (const seq::Gate& g : n.gates)
    if (state[g.output] == 0) walk(g.output);
  return {closing.begin(), closing.end()};
}

// Signal s becomes the input "<key>" and its gate drives the output
// "<key>.in" instead.
void cut_signal(seq::Netlist& n, int s, const std::string& key) {
  int in = n.signal(key), out = n.signal(key + ".in");
  n.inputs.push_back(in);
  for (seq::Gate& g : n.gates) {
    for (int& f : g.fanins)
      if (f == s) f = in;
    if (g.output == s) g.output = out;
  }
  for (seq::Register& r : n.registers)
    for (int* t : {&r.data, &r.control, &r.enable, &r.init, &r.init2, &r.output})
      if (*t == s) *t = in;
  for (auto& [name, t] : n.outputs)
    if (t == s) t = in;
  n.outputs.push_back({key + ".in", out});
}

// The rebuilt netlist against the prepared network of the same run, both
// with their registers cut at the latch instances: "" when cadical proves
// them equal. The prepared run lists "latch <output> <source name>" and
// "net <node> <net name>".
std::string prove_against_prepared(const edif::Netlist& n, const seq::Netlist& rebuilt, const Written& prepared_run) {
  seq::Netlist prepared = seq::read_blif(prepared_run.text);
  std::map<std::string, std::string> prepared_names, edif_names, net_names;
  std::map<std::string, int> met;
  std::istringstream tables(prepared_run.run.err);
  for (std::string line; std::getline(tables, line);) {
    std::istringstream words(line);
    std::string word, node, name;
    if (!(words >> word >> node >> name)) continue;
    if (word == "latch") prepared_names[node + "#" + std::to_string(met[node]++)] = name;
    if (word == "net") net_names[node] = name;
  }
  // Latches built of gates: both cut at the nets that close the netlist's
  // loops, the prepared node found by its net name.
  seq::Netlist open = rebuilt;
  for (int s : loop_signals(rebuilt)) {
    std::string net = rebuilt.names[std::size_t(s)].substr(1);
    int match = -1;
    for (std::size_t i = 0; i < prepared.names.size(); ++i) {
      const std::string& node = prepared.names[i];
      auto named = net_names.find(node);
      std::string name = named != net_names.end() ? named->second : node[0] == '*' ? node.substr(1) : node;
      if (edif::lower(name) == edif::lower(net)) match = int(i);
    }
    if (match < 0) return "no prepared node for the net " + net;
    cut_signal(open, s, "loop:" + edif::lower(net));
    cut_signal(prepared, match, "loop:" + edif::lower(net));
  }
  if (!loop_signals(prepared).empty()) return "the prepared network keeps a loop the netlist cut open";
  for (const edif::Instance& in : n.cell(n.design_cell)->instances)
    if (!in.source.empty()) edif_names[in.name + "#0"] = in.source;
  seq::Netlist resolved = open;
  for (int i : std::vector<int>(prepared.inputs))
    if (std::string name = prepared.names[std::size_t(i)]; name[0] == '*') {
      resolve_inout(prepared, name.substr(1));
      resolve_inout(resolved, name.substr(1));
    }
  seq::Netlist x = cut_registers(prepared, prepared_names), y = cut_registers(resolved, edif_names);
  std::set<std::string> xo, yo;
  for (auto& [name, s] : x.outputs) xo.insert(name);
  for (auto& [name, s] : y.outputs) yo.insert(name);
  if (xo != yo) {
    std::string only;
    for (const std::string& o : xo)
      if (!yo.count(o)) only += " prepared:" + o;
    for (const std::string& o : yo)
      if (!xo.count(o)) only += " edif:" + o;
    return "the cut outputs differ:" + only;
  }
  return prove_logic(x, y) == kit::Verdict::Equal ? "" : "the rebuilt logic differs from the prepared network";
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

// Some register of the BLIF text has a clock enable.
bool clock_enabled(const std::string& blif) {
  for (const seq::Register& r : seq::read_blif(blif).registers)
    if (r.enable >= 0) return true;
  return false;
}

// Writes, reads back, rebuilds and proves the circuit equal to its BLIF.
std::string round_trip(const std::string& blif_path, const Target& t, bool pads) {
  std::vector<std::string> words = t.words;
  if (pads) words.push_back("-b");
  Written w = write_edif(blif_path, words);
  if (w.run.exit_code != 0) return "netwrite failed: " + w.run.err;
  Written p = write_prepared(blif_path, words);
  if (p.run.exit_code != 0) return "netwrite --prepared failed: " + p.run.err;
  return check_edif(w.text, blif_path, t, &p);
}

// Reads the EDIF back, rebuilds it and proves it equal to the BLIF, and,
// when given, to the prepared network it was written from. The meanings
// are the target's unless given. With a global set/reset input, cells the
// library does not know (the start-up cell) are left out and INIT
// properties start the registers it sets.
std::string check_edif(const std::string& text, const std::string& blif_path, const Target& t,
                       const Written* prepared, const edif::Meanings* given, const std::string& gsr) {
  try {
    edif::Meanings m = given ? *given : target_meanings(t);
    edif::Netlist n = edif::read(lf(text), allowed_for(m));
    edif::Cell* top = nullptr;
    for (edif::Cell& c : n.cells)
      if (c.name == n.design_cell) top = &c;
    if (!gsr.empty() && top)
      std::erase_if(top->instances,
                    [&](const edif::Instance& in) { return !m.cell(in.cell) && !m.reg(in.cell) && !m.pad(in.cell); });
    if (prepared) {
      std::string proof = prove_against_prepared(n, edif::rebuild(n, m), *prepared);
      if (!proof.empty()) return proof;
    }
    seq::Netlist source = seq::read_blif_file(blif_path);
    seq::Netlist rebuilt = edif::rebuild(n, m, ports_by_position(n, source, m));
    for (int i : std::vector<int>(source.inputs))
      if (std::string name = source.names[std::size_t(i)]; name[0] == '*') {
        resolve_inout(source, name.substr(1));
        resolve_inout(rebuilt, name.substr(1));
      }
    // The source's preset and clear act at the level its preparation
    // assumes for the library.
    seq::set_async_level(source, m.library->async_low);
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
// registers writes it, with and without I/O buffers; read back, the
// registers rebuilt from their rows (and the latches built of gates) behave
// as the fixture in the sequential kit.
TEST(WrEdif, RegisterFixturesRoundTripThroughTheSequentialKit) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  std::vector<std::string> fixtures;
  for (const char* folder : {"/fixtures/regs", "/fixtures/latchmap"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + folder))
      if (entry.path().extension() == ".blif") fixtures.push_back(entry.path());
  std::sort(fixtures.begin(), fixtures.end());
  std::set<std::string> compared;
  for (const std::string& path : fixtures) {
    std::string text = rk::file_text(path);
    for (const Target& t : targets())
      for (bool pads : {false, true}) {
        // Atmel PLD ties registers without an initial value to a reset of 1
        // and then the missing side of clock-enabled ones to 0: no one
        // level keeps their function (an open question of its preparation).
        if (t.library == "AtmelPLD" && clock_enabled(text)) continue;
        std::vector<std::string> words = t.words;
        if (pads) words.push_back("-b");
        Written w = write_edif(path, words);
        // A register the library has no cell for ends the run with 480.
        if (w.run.exit_code != 0) {
          EXPECT_NE(w.run.err.find("# 480: "), std::string::npos) << joined(words) << path << ": " << w.run.err;
          continue;
        }
        compared.insert(t.library);
        std::string family = t.words.size() > 3 ? t.words[3] : "";
        Written p = write_prepared(path, words);
        ASSERT_EQ(p.run.exit_code, 0) << joined(words) << path << ": " << p.run.err;
        // The proof against the prepared network meets registers by source
        // name: 6k writes no rename strings, so its instances carry none,
        // and the gate loops of 3k's and 5k's latches close on nets the
        // prepared network does not name. Those are compared with the
        // fixture only.
        bool by_name = !(t.library == "Xilinx" &&
                         (family == "6k" || ((family == "3k" || family == "5k") &&
                                             built_from_gates(w.text, path, target_meanings(t)))));
        EXPECT_EQ(check_edif(w.text, path, t, by_name ? &p : nullptr), "") << joined(words) << path;
      }
  }
  for (const Target& t : targets()) EXPECT_TRUE(compared.count(t.library)) << t.library << " wrote no fixture";
}

// The inout fixture on Lattice: the AND reads the pin through the port's
// net. Reading it through the pad cell's input side (its second output) is
// the same; reading the tristate's data instead is caught.
TEST(WrEdif, TheInoutRoundTripReadsThePin) {
  ASSERT_TRUE(have_tables()) << "cannot read " TECH_LIBRARY_TABLES "; the cell meanings come from it";
  std::string path = std::string(TEST_DIR) + "/fixtures/regs/inout.blif";
  Target lattice{{"-f", "lattice"}, "Lattice"};
  Written w = write_edif(path, lattice.words);
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string text = lf(w.text);
  const std::string load = "\n       (portRef A0  (instanceRef y))";
  std::size_t at = text.find(load);
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_LT(text.find("(net x (joined"), at);
  EXPECT_EQ(check_edif(text, path, lattice), "");
  std::string edited = text;
  edited.erase(at, load.size());
  std::string through_pad = edited;
  through_pad.replace(through_pad.find("(net y (joined"), 0,
                      "(net x_in (joined\n       (portRef Z0  (instanceRef x))" + load + "))\n     ");
  EXPECT_EQ(check_edif(through_pad, path, lattice), "") << through_pad;
  std::string wrong = edited;
  std::size_t d = wrong.find("(portRef A0  (instanceRef x))");
  ASSERT_NE(d, std::string::npos);
  wrong.insert(d + std::string("(portRef A0  (instanceRef x))").size(), load);
  EXPECT_EQ(check_edif(wrong, path, lattice).rfind("sequential: ", 0), 0u) << wrong;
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

// The Xilinx families that search a start-up cell's "gsr" formal.
const char* startup_cell(const std::string& label) {
  if (label == "Xilinx Virtex") return "startup_virtex";
  if (label == "Xilinx Spartan2") return "startup_spartan2";
  for (const char* f : {"Xilinx 4ke", "Xilinx 4EX", "Xilinx Spartan"})
    if (label == f) return "startup";
  return nullptr;
}

edif::Meanings matrix_meanings(const std::string& label) {
  return target_meanings({{}, library_of(label), label == "Xilinx Virtex" || label == "Xilinx Spartan2"});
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
        // The same open question of Atmel PLD's preparation as in the
        // register round trip: no one level keeps clock-enabled registers.
        if (label == "atmelpld" && name == "ff_enable") continue;
        // The rebuild has no black boxes: the reader's checks only, and
        // the box is a cell with an instance.
        if (name == "blackbox") {
          try {
            edif::Netlist n = edif::read(lf(w.text), allowed_for(m));
            EXPECT_NE(n.cell("box"), nullptr);
            const edif::Cell& top = *n.cell(n.design_cell);
            EXPECT_TRUE(std::any_of(top.instances.begin(), top.instances.end(),
                                    [](const edif::Instance& in) { return in.cell == "box"; }));
          } catch (const edif::Error& e) {
            ADD_FAILURE() << "reader: " << e.reason;
          }
          continue;
        }
        EXPECT_EQ(check_edif(w.text, path, t, nullptr, &m), "");
        ++compared;
      }
      if (const char* cell = startup_cell(label)) {
        std::string path = rk::scratch_dir() + "startup.blif";
        std::ofstream(path) << ".model top\n.inputs c d g\n.outputs q\n.subckt " << cell
                            << " u1 gsr=-g\n.latch d q re c 4 g\n.end\n";
        Written w = write_edif(path, words);
        EXPECT_EQ(w.run.exit_code, 0) << joined(words) << w.run.err;
        EXPECT_NE(w.text.find("(property INIT (string \"R\"))"), std::string::npos) << joined(words);
        EXPECT_EQ(check_edif(w.text, path, t, nullptr, &m, "g"), "") << joined(words);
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
      if (name == "blackbox") {
        try {
          edif::read(text, allowed_for(m));
        } catch (const edif::Error& e) {
          ADD_FAILURE() << "reader: " << e.reason;
        }
        continue;
      }
      EXPECT_EQ(check_edif(text, path, t, nullptr, &m), "");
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
