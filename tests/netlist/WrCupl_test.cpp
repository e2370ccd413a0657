// The CUPL writer, through netwrite: the logic of the bench circuits read
// back by the test-side CUPL reader and proved equal to their BLIF, every
// register fixture rebuilt from its dot extensions and simulated against
// the fixture, golden texts of the edge cases, and the equation writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "WholeRunKit.h"
#include "cupl_reader.h"
#include "netlist/wr_cupl_c.h"
#include "netlist/wr_util_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "pld_rebuild.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

struct Written {
  toolrun::ToolRun run;
  std::string path, text;
};

// The dates of the written files are those of this fixed moment.
struct FixedDate {
  FixedDate() { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
  ~FixedDate() { unsetenv("SOURCE_DATE_EPOCH"); }
};

Written write_cupl(const std::string& in, const std::vector<std::string>& options = {}) {
  FixedDate date;
  Written w;
  w.path = rk::scratch_dir() + "out.pld";
  std::filesystem::remove(w.path);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-f", "cupl", in, w.path});
  w.run = toolrun::run_tool(NETWRITE_EXE, args, rk::scratch_dir());
  w.text = rk::file_text(w.path);
  return w;
}

// The written file as the sequential kit's netlist: read, registers rebuilt.
seq::Netlist rebuilt(const std::string& text) {
  cupl::Design d = cupl::read(text);
  pld::Pins pins{d.names_in("Inputs"), d.names_in("Outputs")};
  return pld::rebuild(d.logic, pins, pld::CUPL);
}

int count_inputs(const std::string& blif) { return int(seq::read_blif(blif).inputs.size()); }

// The inputs the written file keeps, by the BLIF's names in its order: those
// that something reads (the writer deletes the others).
std::vector<std::string> kept_inputs(const std::string& blif) {
  seq::Netlist source = seq::read_blif(blif);
  std::set<int> read;
  for (const seq::Gate& g : source.gates) read.insert(g.fanins.begin(), g.fanins.end());
  for (auto& [port, s] : source.outputs) read.insert(s);
  std::vector<std::string> kept;
  for (int i : source.inputs)
    if (read.count(i)) kept.push_back(source.names[i]);
  return kept;
}

// The rebuilt logic with its ports matched by position to the BLIF's
// outputs and kept inputs (so the check does not rest on the writer's
// names) is proved equal by the SAT miter.
void prove_written_logic(const std::string& blif, const std::string& written) {
  seq::Netlist source = seq::read_blif(blif);
  cupl::Design d = cupl::read(written);
  std::vector<std::string> ins = d.names_in("Inputs"), outs = d.names_in("Outputs");
  seq::Netlist logic = pld::rebuild(d.logic, {ins, outs}, pld::CUPL);
  ASSERT_TRUE(logic.registers.empty());
  std::vector<std::string> kept = kept_inputs(blif);
  ASSERT_EQ(ins.size(), kept.size());
  ASSERT_EQ(outs.size(), source.outputs.size());
  std::map<std::string, std::string> in_map, out_map, source_out_map;
  for (std::size_t i = 0; i < ins.size(); ++i) in_map[ins[i]] = kept[i];
  for (std::size_t o = 0; o < outs.size(); ++o) {
    out_map[outs[o]] = "o" + std::to_string(o);
    source_out_map[source.outputs[o].first] = "o" + std::to_string(o);
  }
  network_record* expected = kit::read_blif(seq::to_kit_blif(source, {}, source_out_map));
  network_record* back = kit::read_blif(seq::to_kit_blif(logic, in_map, out_map));
  EXPECT_EQ(kit::prove(expected, back), kit::Verdict::Equal);
  network_free(expected);
  network_free(back);
}

// ---- The bench circuits ----

TEST(WrCupl, TheLogicOfEveryBenchCircuitIsProvedEqualInBothForms) {
  SKIP_WITHOUT_CADICAL();
  int proved = 0;
  for (const std::string& file : nltest::blif_files_in(nltest::bench_comb_dir())) {
    std::string blif = rk::file_text(file);
    if (count_inputs(blif) > 16) continue;
    for (const std::vector<std::string>& form : {std::vector<std::string>{"-p", "8,16"},
                                                 std::vector<std::string>{"-O", "multi_level=1"}}) {
      SCOPED_TRACE(file + " " + form[0] + " " + form[1]);
      Written w = write_cupl(file, form);
      ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
      prove_written_logic(blif, w.text);
      ++proved;
    }
  }
  EXPECT_EQ(proved, 20);
}

// ---- Registers ----

TEST(WrCupl, EveryRegisterFixtureIsRebuiltFromItsExtensions) {
  for (const std::string& file : nltest::blif_files_in(nltest::fixture_dir("regs"))) {
    for (const char* form : {"multi_level=0", "multi_level=1"}) {
      SCOPED_TRACE(file + " " + form);
      Written w = write_cupl(file, {"-O", form});
      ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
      seq::Netlist back;
      ASSERT_NO_THROW(back = rebuilt(w.text)) << w.text;
      EXPECT_EQ(seq::compare(seq::read_blif_file(file), back), "") << w.text;
    }
  }
}


// The proof and the rebuild notice a changed equation: the oracle is not
// blind to what it checks.
TEST(WrCupl, TheChecksNoticeAChangedEquation) {
  struct Case {
    const char* fixture;
    const char* from;
    const char* to;
  } cases[] = {
      {"re4", "q.ar = i;", "q.ap = i;"}, {"fe1", "q.ckmux = !c;", "q.ckmux = c;"}, {"th", "x.oe = !c;", "x.oe = c;"},
      {"ah2_ce", "q.ce = e;", "q.ce = !e;"}, {"kind3", "y = q & !b;", "y = q & b;"}, {"co", "m = a & b;", "m = a # b;"},
      {"ah0", "q.sr = i;", "q.sp = i;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string file = nltest::fixture_dir("regs") + c.fixture + ".blif";
    Written w = write_cupl(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    std::string text = nltest::unix_lines(w.text);
    std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::strlen(c.from), c.to);
    EXPECT_NE(seq::compare(seq::read_blif_file(file), rebuilt(text)), "") << text;
  }
  SKIP_WITHOUT_CADICAL();
  std::string blif = ".model m\n.inputs a b c\n.outputs y\n.names a b c y\n11- 1\n--1 1\n.end\n";
  rk::TempFile in(blif);
  Written w = write_cupl(in.path());
  std::string text = nltest::unix_lines(w.text);
  std::size_t at = text.find("!");
  if (at == std::string::npos) at = text.find("a & b");
  ASSERT_NE(at, std::string::npos) << text;
  text.insert(text.find("a & b"), "!");
  cupl::Design d = cupl::read(text);
  seq::Netlist logic = pld::rebuild(d.logic, {d.names_in("Inputs"), d.names_in("Outputs")}, pld::CUPL);
  network_record* expected = kit::read_blif(blif);
  network_record* back = kit::read_blif(seq::to_kit_blif(logic));
  EXPECT_EQ(kit::prove(expected, back), kit::Verdict::Different) << text;
  network_free(expected);
  network_free(back);
}

TEST(WrCupl, TristateDriversOfOnePinBecomeOneOutputEnable) {
  // Three drivers with exclusive enables decoded from s1 s0.
  std::string blif =
      ".model bus\n.inputs s1 s0 a b c\n.outputs x\n.names s1 s0 e0\n00 1\n.names s1 s0 e1\n01 1\n"
      ".names s1 s0 n2\n0- 1\n-1 1\n.latch a x tl e0 2\n.latch b x tl e1 2\n.latch c x th n2 2\n.end\n";
  rk::TempFile in(blif);
  for (const char* form : {"multi_level=0", "multi_level=1"}) {
    SCOPED_TRACE(form);
    Written w = write_cupl(in.path(), {"-O", form});
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    cupl::Design d;
    ASSERT_NO_THROW(d = cupl::read(w.text)) << "one equation per name";
    EXPECT_EQ(std::count(d.equations.begin(), d.equations.end(), "x.oe"), 1);
    EXPECT_EQ(seq::compare(seq::read_blif(blif), rebuilt(w.text)), "") << w.text;
  }
}

TEST(WrCupl, ALatchWithoutAKindIsRefusedAndNothingIsWritten) {
  rk::TempFile in(".model gen\n.inputs a\n.outputs q\n.latch a q 2\n.end\n");
  Written w = write_cupl(in.path());
  EXPECT_EQ(w.run.exit_code, 1);
  EXPECT_EQ(w.run.err, "netwrite: the CUPL writer ended the run: # 536: Constraint: Latch 'q' has no latch type, "
                       "it cannot be written for a programmable-logic device.\n");
  EXPECT_FALSE(std::filesystem::exists(w.path));
}

// ---- Golden texts ----

TEST(WrCupl, GoldenTexts) {
  struct Case {
    const char* blif;
    const char* golden;
    std::vector<std::string> options;
  } cases[] = {
      {"edge", "edge", {}},
      {"edge", "edge_pins", {"-b"}},
      {"edge", "edge_props",
       {"-b", "-A", "0:a=3", "-A", "0:y= 14", "-A", "0:$device=g22v10", "-A", "0:=PROPERTY ATMEL {JTAG=ON};", "-A",
        "1:a=pull"}},
      {"regs", "regs", {"-b"}},
      {"regs", "regs_multi", {"-b", "-O", "multi_level=1"}},
      {"subckt", "subckt", {"-b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Written w = write_cupl(nltest::fixture_dir("cupl") + c.blif + ".blif", c.options);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    EXPECT_EQ(w.text, nltest::crlf(rk::file_text(nltest::fixture_dir("cupl") + c.golden + ".pld")));
  }
}

// The edge cases of the golden texts, each where it shows.
TEST(WrCupl, TheEdgeCasesInTheGoldenTexts) {
  std::string plain = rk::file_text(nltest::fixture_dir("cupl") + "edge.pld");
  std::string pins = rk::file_text(nltest::fixture_dir("cupl") + "edge_pins.pld");
  std::string props = rk::file_text(nltest::fixture_dir("cupl") + "edge_props.pld");
  EXPECT_NE(pins.find("Device     Virtual;\n"), std::string::npos) << "no properties";
  EXPECT_NE(pins.find("  Pin  =  a;\n"), std::string::npos) << "the numberless Pin form";
  EXPECT_NE(plain.find("  Pinnode  =  a;\n"), std::string::npos) << "without the I/O-pins flag";
  EXPECT_NE(plain.find("   y = (a & !b) #\n      c;\n"), std::string::npos) << "two products";
  EXPECT_NE(plain.find("   n = 'b'1;\n"), std::string::npos);
  EXPECT_NE(plain.find("  Pinnode  =  XX0name;\n"), std::string::npos) << "a reserved word";
  EXPECT_NE(plain.find("Name       counter_;\n"), std::string::npos) << "counter_top cut to 8";
  EXPECT_NE(plain.find("Date       22:13:20;\n"), std::string::npos) << "SOURCE_DATE_EPOCH 1700000000, UTC";
  EXPECT_NE(props.find("  Pin 3  =  a;\n"), std::string::npos);
  EXPECT_NE(props.find("  Pin 14  =  y;\n"), std::string::npos) << "leading blanks of the number skipped";
  EXPECT_NE(props.find("Device     g22v10;\n"), std::string::npos);
}

TEST(WrCupl, LongEquationsBreakAtColumn148WithABareLineEnd) {
  std::string text = nltest::wide_and_blif(40);
  rk::TempFile in(text);
  Written w = write_cupl(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::istringstream lines(nltest::unix_lines(w.text));
  int broken = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 148u) << line;
    if (line.rfind("input_signal_", 0) == 0) ++broken;
  }
  EXPECT_GT(broken, 3) << w.text;
  SKIP_WITHOUT_CADICAL();
  prove_written_logic(text, w.text);
}

// ---- The equation writer ----

// The equation of the node that drives y.
std::string equation_of(const std::string& blif, bool complemented = false) {
  nltest::Network n = nltest::net(blif);
  node_record* y = nltest::node(n.get(), "y");
  node_record* node = y->fanin[0];
  if (complemented) node_complement(node);
  text_set_wrapping("\n", 148);
  auto* object = new TLogicNetwork(n.get());
  std::string text = nltest::capture([&](std::FILE* file) { object->WriteCuplNode(file, node); });
  object->SetNetwork(nullptr);
  object->Release();
  return nltest::unix_lines(text);
}

TEST(WrCupl, EquationForms) {
  struct Case {
    const char* why;
    const char* cover;  // over a b c d
    bool complemented;
    const char* equation;
  } cases[] = {
      {"exclusive or", ".names a b y\n10 1\n01 1\n", false, "   y = a $ b;\n"},
      {"equivalence", ".names a b y\n11 1\n00 1\n", false, "   y = a $ (!b);\n"},
      {"one product: no parentheses", ".names a b c y\n1-0 1\n", false, "   y = a & !c;\n"},
      {"two products: the even one in parentheses, last first", ".names a b c y\n11- 1\n--1 1\n", false,
       "   y = c #\n      (a & b);\n"},
      {"two products of three literals and one", ".names a b c d y\n111- 1\n---1 1\n", false,
       "   y = d #\n      a & b & c;\n"},
      {"three products: each in parentheses", ".names a b c y\n1-- 1\n-1- 1\n--1 1\n", false,
       "   y = (c) #\n      (b) #\n      (a);\n"},
      {"an OR keeps its on-set although the off-set is smaller", ".names a b c y\n1-- 1\n-1- 1\n--1 1\n", true,
       "   y = (c) #\n      (b) #\n      (a);\n"},
      {"a constant 1 with a fanin", ".names a y\n- 1\n", false, "   y = 'b'1;\n"},
      {"a constant 0 with fanins", ".names a b y\n", false, "   y = 'b'0;\n"},
      {"a constant without fanins", ".names y\n1\n", false, "   y = 'b'1;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string blif = std::string(".model m\n.inputs a b c d\n.outputs y\n") + c.cover + ".end\n";
    EXPECT_EQ(equation_of(blif, c.complemented), c.equation);
  }
}

TEST(WrCupl, TheSmallerOffSetIsWrittenNegated) {
  // y = !c # a b d... as three products whose complement has two.
  std::string blif = ".model m\n.inputs a b c d\n.outputs y\n.names a b c d y\n0-1- 1\n-01- 1\n--10 1\n.end\n";
  std::string equation = equation_of(blif, true);
  ASSERT_EQ(equation.rfind("   y = ! (", 0), 0u) << equation;
  std::string text = "/*** Inputs ****/\nPin = a;\nPin = b;\nPin = c;\nPin = d;\n/*** Outputs ****/\nPin = y;\n" +
                     equation;
  cupl::Design d = cupl::read(text);
  seq::Netlist logic = pld::rebuild(d.logic, {d.names_in("Inputs"), d.names_in("Outputs")}, pld::CUPL);
  seq::Netlist expected = seq::read_blif(blif);
  seq::Simulator written(logic), source(expected);
  for (int m = 0; m < 16; ++m) {
    std::map<std::string, seq::Value> in;
    for (int i = 0; i < 4; ++i) in[std::string(1, char('a' + i))] = (m >> i) & 1 ? seq::V1 : seq::V0;
    written.apply(in);
    source.apply(in);
    EXPECT_EQ(written.output("y"), source.output("y")) << m;
  }
}

TEST(WrCupl, RightHandNamesDropTheStarAndReadDotLAndDotDAsInt) {
  // The test of the extension is exact: the preparation's ".d" and ".l"
  // stay as they are; only ".D" and ".L" read the internal node.
  std::string blif =
      ".model m\n.inputs q.D r.L s.d t.l *u v.Dx\n.outputs y\n.names q.D r.L s.d t.l *u v.Dx y\n111111 1\n.end\n";
  EXPECT_EQ(equation_of(blif), "   y = q.int & r.int & s.d & t.l & u & v.Dx;\n");
}

// A register's data signal that other logic reads too: collapsed, each
// reader has its own copy of the logic; multi-level, the signal is a node
// of its own that the data equation reads. Either way no right-hand side
// names a data extension, so nothing reads ".int".
TEST(WrCupl, ADataSignalReadElsewhereIsWrittenUnderItsOwnName) {
  std::string blif =
      ".model m\n.inputs clk a b c\n.outputs q y\n.names a b d\n11 1\n.latch d q re clk 2\n"
      ".names d c y\n1- 1\n-1 1\n.end\n";
  rk::TempFile in(blif);
  struct Case {
    const char* form;
    const char* data_equation;
  } cases[] = {{"multi_level=0", "   q.d = a & b;\n"}, {"multi_level=1", "   q.d = d;\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Written w = write_cupl(in.path(), {"-b", "-O", c.form});
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    std::string text = nltest::unix_lines(w.text);
    EXPECT_NE(text.find(c.data_equation), std::string::npos) << text;
    EXPECT_EQ(text.find(".int"), std::string::npos) << text;
    EXPECT_EQ(seq::compare(seq::read_blif(blif), rebuilt(w.text)), "") << text;
  }
}

// ---- Outputs with a suffix ----

TEST(WrCupl, SuffixedOutputsGoOnlyWhenInputsDriveThemAll) {
  struct Case {
    const char* why;
    const char* blif_outputs;  // outputs and their drivers over inputs a b
    const char* suffix;
    const char* left;  // the outputs left, sorted
  } cases[] = {
      {"every .oe driven by an input", ".outputs x.oe y.oe z\n.names a x.oe\n1 1\n.names b y.oe\n1 1\n"
                                        ".names a b z\n11 1\n", ".oe", "z"},
      {"one .oe driven by logic keeps all", ".outputs x.oe y.oe z\n.names a x.oe\n1 1\n.names a b y.oe\n11 1\n"
                                             ".names a b z\n11 1\n", ".oe", "x.oe y.oe z"},
      {".ckmux while a .ck exists", ".outputs q.ckmux r.ck\n.names a q.ckmux\n1 1\n.names a b r.ck\n11 1\n",
       ".ckmux", "q.ckmux r.ck"},
      {".ckmux alone", ".outputs q.ckmux r.d\n.names a q.ckmux\n1 1\n.names a b r.d\n11 1\n", ".ckmux", "r.d"},
      {"the extension is the text from the first dot", ".outputs q.x.oe\n.names a q.x.oe\n1 1\n", ".oe", "q.x.oe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // As read, an output of a buffer of an input is driven by the input.
    rk::Read r =
        rk::read_text(std::string(".model m\n.inputs a b\n") + c.blif_outputs + ".end\n", rk::Mode::Flat, "t.blif", true);
    ASSERT_EQ(r.status, 1) << r.errors;
    r.design->top->RemoveOutputsWithSuffix(c.suffix);
    std::set<std::string> left;
    for (node_record* po : kit::nodes_of(r.net()->outputs)) left.insert(po->name);
    std::string text;
    for (const std::string& name : left) text += (text.empty() ? "" : " ") + name;
    EXPECT_EQ(text, c.left);
    EXPECT_EQ(kit::check_invariants(r.net()), "");
  }
}

TEST(WrCupl, TheDropFlagsRemoveClockMultiplexersAndOutputEnables) {
  for (int drop : {0, 1}) {
    rk::Read r = rk::read_text(rk::file_text(nltest::fixture_dir("regs") + "th.blif"), rk::Mode::Flat, "th.blif", true);
    ASSERT_EQ(r.status, 1);
    rk::Read f = rk::read_text(rk::file_text(nltest::fixture_dir("regs") + "re2.blif"), rk::Mode::Flat, "re2.blif", true);
    ASSERT_EQ(f.status, 1);
    std::string tristate = nltest::unix_lines(
        nltest::capture([&](std::FILE* file) { Write_Cupl(file, r.design, nullptr, 1, drop, 0, 0, 0); }));
    std::string flip_flop = nltest::unix_lines(
        nltest::capture([&](std::FILE* file) { Write_Cupl(file, f.design, nullptr, 1, 0, drop, 0, 0); }));
    // th's enable comes through an inverter: it stays; re2's clock is an input.
    EXPECT_NE(tristate.find("   x.oe = !c;\n"), std::string::npos) << tristate;
    EXPECT_EQ(flip_flop.find("   q.ckmux = c;\n") == std::string::npos, drop == 1) << flip_flop;
  }
  rk::Read t = rk::read_text(".model m\n.inputs c d\n.outputs x\n.names c n\n0 1\n.latch d x tl c 2\n.end\n",
                             rk::Mode::Flat, "tl.blif", true);
  ASSERT_EQ(t.status, 1);
  std::string text = nltest::unix_lines(
      nltest::capture([&](std::FILE* file) { Write_Cupl(file, t.design, nullptr, 1, 1, 0, 0, 0); }));
  EXPECT_EQ(text.find(".oe"), std::string::npos) << text;
}

}  // namespace

namespace {

// A whole netsmith run writes what the driver writes from the same run's
// BLIF: the mapper calls the writer as netwrite does (a CUPL run asks for
// I/O pins, so every port is a "Pin").
TEST(WrCupl, NetsmithWritesWhatTheDriverWritesFromItsBlif) {
  FixedDate date;
  wholerun::Result r = wholerun::run("cupl_run", "cupl", "pld", {"-b"});
  ASSERT_EQ(r.error, "");
  std::string text = rk::file_text(r.folder + "top.pld");
  EXPECT_EQ(text, rk::file_text(r.folder + "driver/top.pld"));
  cupl::Design d;
  ASSERT_NO_THROW(d = cupl::read(text)) << text;
}

}  // namespace
