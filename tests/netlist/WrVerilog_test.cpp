// The structural Verilog writer, through netwrite: the logic of the bench
// circuits proved equal to their BLIF and simulated alike by Icarus
// Verilog, every register fixture simulated against a reference written
// from its latch records, golden texts, and the names Verilog reserves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "network_kit.h"
#include "seq_kit.h"
#include "tool_run.h"
#include "verilog_kit.h"

namespace {

std::string bench_dir() { return std::string(TEST_DIR) + "/../data/bench/blif-comb/"; }
std::string fixtures(const std::string& folder) { return std::string(TEST_DIR) + "/fixtures/" + folder + "/"; }

// directory_iterator gives no fixed order. The sort ties each file to the same seed on every
// machine, since callers raise the seed by one per file.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".blif") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The path is kept beside the text because the readers take the text while Icarus needs the file.
// A later write_verilog with the same name replaces the file, not the text held here.
struct Written {
  toolrun::ToolRun run;
  std::string path, text;
};

Written write_verilog(const std::string& in, const std::string& name = "out.v") {
  Written w;
  w.path = rk::scratch_dir() + name;
  // An output left by an earlier call can have the same name; without the removal a refused run
  // would look as if it had written something.
  std::filesystem::remove(w.path);
  w.run = toolrun::run_tool(NETWRITE_EXE, {"-f", "testb", in, w.path}, rk::scratch_dir());
  w.text = rk::file_text(w.path);
  return w;
}

// The unnamed stream is closed at the end of this statement, so the file is complete before a tool
// opens it.
void save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Output port k of both sides is named o<k>: the check does not rest on the
// writer's names, and an input listed as an output keeps its own name.
std::vector<std::string> numbered_outputs(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < count; ++k) names.push_back("o" + std::to_string(k));
  return names;
}

// Outputs f and g map to o0 and o1, the same numbers numbered_outputs hands to the Verilog side.
std::map<std::string, std::string> numbered_output_map(const seq::Netlist& n) {
  std::map<std::string, std::string> map;
  for (std::size_t k = 0; k < n.outputs.size(); ++k) map[n.outputs[k].first] = "o" + std::to_string(k);
  return map;
}

// The inputs the written module keeps, by the BLIF's names in its order:
// those that something reads in the network as netwrite reads it (the
// writer deletes the others).
std::vector<std::string> kept_inputs(const std::string& blif) {
  // The BLIF is read twice: the test-side reader gives the names, the other reader the fanout
  // counts. The two lists are joined by position, so a different length has to stop the test. With
  // inputs a b c and nothing reading b, the result is a, c.
  seq::Netlist source = seq::read_blif(blif);
  rk::Read r = rk::read_text(blif, rk::Mode::Flat, "in.blif", true);
  if (r.status != 1) throw std::runtime_error("the BLIF does not read: " + r.errors);
  std::vector<node_record*> inputs;
  for (node_record* pi : kit::nodes_of(r.net()->inputs))
    if (network_is_true_pi(r.net(), pi)) inputs.push_back(pi);
  if (inputs.size() != source.inputs.size()) throw std::runtime_error("the read network has other inputs");
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (node_num_fanout(inputs[i]) > 0) kept.push_back(source.names[source.inputs[i]]);
  return kept;
}

// The module's logic rebuilt by the test-side reader, with its ports matched
// by position to the BLIF's outputs and kept inputs, is proved equal.
void prove_written_logic(const std::string& blif, const std::string& verilog) {
  seq::Netlist source = seq::read_blif(blif);
  vlog::Module module = vlog::read_verilog(verilog);
  network_record* expected = kit::read_blif(seq::to_kit_blif(source, {}, numbered_output_map(source)));
  network_record* written =
      kit::read_blif(vlog::kit_blif(module, numbered_outputs(source.outputs.size()), kept_inputs(blif)));
  // EXPECT_EQ lets the function go on after a failed proof, so both networks are still freed.
  EXPECT_EQ(kit::prove(expected, written), kit::Verdict::Equal);
  network_free(expected);
  network_free(written);
}

// Icarus Verilog runs the written module on every input vector (up to 14
// inputs; else on 10^4 seeded ones) and agrees with the kit on the BLIF.
void simulate_written_logic(const std::string& blif, const Written& w, uint64_t seed) {
  seq::Netlist source = seq::read_blif(blif);
  vlog::Module module = vlog::read_verilog(w.text);
  vlog::PortPlan plan;
  for (auto& [port, s] : source.outputs) plan.outputs.push_back(port);
  plan.inputs = kept_inputs(blif);
  std::size_t ni = plan.inputs.size(), no = plan.outputs.size();
  // A missing line of simulator output is read as an empty string. With no outputs that would
  // equal the expected empty string and pass, so at least one output is required.
  ASSERT_GT(no, 0u);
  // 14 inputs give 16384 vectors, the largest exhaustive run; no inputs give a single empty
  // vector.
  std::size_t count = ni <= 14 ? std::size_t(1) << ni : 10000;
  std::mt19937_64 random(seed);
  std::vector<std::vector<seq::Value>> vectors;
  std::string lines;
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<seq::Value> v(ni);
    // In an exhaustive run input i takes bit i of k: k = 5 with three inputs gives 1, 0, 1.
    // Otherwise every input takes one bit of a draw of its own.
    for (std::size_t i = 0; i < ni; ++i) v[i] = ((ni <= 14 ? k >> i : random() >> 7) & 1) ? seq::V1 : seq::V0;
    vectors.push_back(v);
    lines += vlog::bits(v) + "\n";
  }
  const std::string& scratch = rk::scratch_dir();
  save(scratch + "vectors.txt", lines);
  save(scratch + "bench.v", vlog::comb_bench(module.name, no, ni, scratch + "vectors.txt", count));
  toolrun::ToolRun sim = vlog::simulate({w.path, scratch + "bench.v"}, "netwrite_bench", scratch);
  ASSERT_EQ(sim.exit_code, 0) << sim.err << sim.out;
  std::istringstream printed(sim.out);
  seq::Simulator kit(source);
  std::size_t mismatches = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::map<std::string, seq::Value> in;
    for (std::size_t i = 0; i < ni; ++i) in[plan.inputs[i]] = vectors[k][i];
    kit.apply(in);
    std::vector<seq::Value> out;
    for (const std::string& o : plan.outputs) out.push_back(kit.output(o));
    std::string line;
    std::getline(printed, line);
    // The count goes up only on a difference, and only the first three are reported, so a wrong
    // circuit does not flood the log with up to 16384 failures.
    if (line != vlog::bits(out) && ++mismatches <= 3)
      ADD_FAILURE() << "vector " << vlog::bits(vectors[k]) << ": iverilog " << line << ", kit " << vlog::bits(out);
  }
}

// ---- The bench circuits ----

TEST(WrVerilog, TheLogicOfEveryBenchCircuitIsProvedEqual) {
  SKIP_WITHOUT_CADICAL();
  std::vector<std::string> files = files_in(bench_dir());
  // Without this an empty directory would leave the loop nothing to do and the test would pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Written w = write_verilog(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    prove_written_logic(rk::file_text(file), w.text);
  }
}

TEST(WrVerilog, IcarusSimulatesEveryBenchCircuitAsTheKitDoes) {
  SKIP_WITHOUT_IVERILOG();
  uint64_t seed = 57;
  for (const std::string& file : files_in(bench_dir())) {
    SCOPED_TRACE(file);
    Written w = write_verilog(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    simulate_written_logic(rk::file_text(file), w, seed++);
  }
}

// ---- Registers ----

// The written module against the reference from the fixture's latch
// records: "" when they agree after every step.
std::string co_simulate(const std::string& blif, const Written& w, uint64_t seed) {
  seq::Netlist source = seq::read_blif(blif);
  vlog::Module module = vlog::read_verilog(w.text);
  const std::string& scratch = rk::scratch_dir();
  save(scratch + "reference.v", vlog::reference_module(source, "reference_model"));
  // The bench is given the path of steps.txt before its contents are there; they have to be saved
  // before the simulation starts, not before this call.
  vlog::CoSimulation co = vlog::co_simulation(source, module.name, "reference_model", scratch + "steps.txt", seed);
  save(scratch + "steps.txt", co.vectors);
  save(scratch + "bench.v", co.bench);
  toolrun::ToolRun sim = vlog::simulate({w.path, scratch + "reference.v", scratch + "bench.v"}, "netwrite_bench", scratch);
  if (sim.exit_code != 0) return "iverilog: " + sim.err + sim.out;
  // The run counts as agreeing when DONE 0 is printed; otherwise the simulator's output is
  // returned as the failure text.
  if (sim.out.find("DONE 0\n") == std::string::npos) return sim.out;
  return "";
}

TEST(WrVerilog, EveryRegisterFixtureSimulatesAsItsReference) {
  SKIP_WITHOUT_IVERILOG();
  uint64_t seed = 1;
  for (const std::string& file : files_in(fixtures("regs"))) {
    SCOPED_TRACE(file);
    Written w = write_verilog(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    EXPECT_EQ(co_simulate(rk::file_text(file), w, seed++), "") << w.text;
  }
}

TEST(WrVerilog, TheReaderOfTheWrittenModuleFindsTheFixtureAgain) {
  // The register task calls read back as registers of the same meaning.
  for (const std::string& file : files_in(fixtures("regs"))) {
    SCOPED_TRACE(file);
    Written w = write_verilog(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    vlog::Module module = vlog::read_verilog(w.text);
    EXPECT_EQ(seq::compare(seq::read_blif_file(file), module.netlist), "") << w.text;
  }
}

// Hand-worked runs of written modules: the BLIF, the bench's body (its
// declarations, the module instance and the initial block) and what it
// prints.
TEST(WrVerilog, HandWorkedRegisterRuns) {
  SKIP_WITHOUT_IVERILOG();
  // The bench text stops inside its initial block, after the last $display; the loop below adds
  // $finish and the closing lines.
  struct Case {
    const char* why;
    const char* blif;
    const char* bench;
    const char* printed;
  } cases[] = {
      {"the open latch shows its data once the reset ends",
       ".model lat\n.inputs g d rst\n.outputs q\n.latch d q ah g 4 rst\n.end\n",
       "  reg g, d, rst;\n  wire q;\n  lat dut(q, g, d, rst);\n  initial begin\n"
       "    g = 1; d = 1; rst = 0;\n    #1 rst = 1;\n    #1 rst = 0;\n    #1 $display(\"q=%b\", q);\n",
       "q=1\n"},
      {"a closed latch woken by its data keeps its value",
       ".model two\n.inputs g h d e\n.outputs q r\n.latch d q ah g 2\n.latch e r ah h 2\n.end\n",
       "  reg g, h, d, e;\n  wire q, r;\n  two dut(q, r, g, h, d, e);\n  initial begin\n"
       "    g = 0; h = 0; d = 0; e = 0;\n    #1 g = 1; d = 1;\n    #1 g = 0;\n    #1 h = 1; e = 0;\n    #1 h = 0;\n"
       "    #1 d = 0;\n    #1 $display(\"q=%b r=%b\", q, r);\n",
       "q=1 r=0\n"},
      {"two flip-flops on one clock do not share their task's arguments",
       ".model twoff\n.inputs c a b\n.outputs q r\n.latch a q re c 2\n.latch b r re c 2\n.end\n",
       "  reg c, a, b;\n  wire q, r;\n  twoff dut(q, r, c, a, b);\n  initial begin\n"
       "    c = 0; a = 0; b = 1;\n    #1 c = 1;\n    #1 $display(\"q=%b r=%b\", q, r);\n",
       "q=0 r=1\n"},
  };
  // The printed values follow from the stimuli. First run: g and d stay 1 while rst falls, so only
  // that fall can wake the latch and bring q back to 1. Second: q takes 1 and closes, r takes 0
  // and closes, then d falls; q is woken while closed and must still be 1, not the 0 last stored
  // in r. Third: a = 0 and b = 1 are sampled at the same clock edge, so one shared set of
  // arguments would give q and r the same value.
  const std::string& scratch = rk::scratch_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::TempFile in(c.blif);
    Written w = write_verilog(in.path());
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    save(scratch + "bench.v", std::string("module netwrite_bench;\n") + c.bench + "    $finish;\n  end\nendmodule\n");
    toolrun::ToolRun sim = vlog::simulate({w.path, scratch + "bench.v"}, "netwrite_bench", scratch);
    ASSERT_EQ(sim.exit_code, 0) << sim.err;
    EXPECT_EQ(sim.out, c.printed) << w.text;
  }
}

TEST(WrVerilog, ALevelLatchWakesOnAnyEdgeOfItsReset) {
  rk::TempFile in(".model lat\n.inputs g d rst\n.outputs q\n.latch d q ah g 4 rst\n.end\n");
  Written w = write_verilog(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  // rst stands without posedge: with a posedge alone the latch would sleep through the end of the
  // reset and hold the reset value though g is open. This text check also runs where Icarus is
  // missing.
  EXPECT_NE(w.text.find("  always @(  posedge g or rst or d ) dlata( g, d, 1'b1, 1'b0, rst, q_xxx );\r\n"),
            std::string::npos)
      << w.text;
}

TEST(WrVerilog, ALatchWithoutAKindIsRefusedAndNothingIsWritten) {
  rk::TempFile in(".model gen\n.inputs a\n.outputs q\n.latch a q 2\n.end\n");
  Written w = write_verilog(in.path());
  EXPECT_EQ(w.run.exit_code, 1);
  EXPECT_EQ(w.run.err, "netwrite: the Verilog writer ended the run: # 535: Constraint: Latch '[q]' has no latch "
                      "type, it cannot be written as Verilog.\n");
  // write_verilog removed any older out.v, so a file here could come only from this run.
  EXPECT_FALSE(std::filesystem::exists(w.path));
}

TEST(WrVerilog, ARegisterNameThatIsTakenGetsAFreshOne) {
  // The register behind output q would be called q_xxx, but here that is the name of a second
  // output, driven by the inverse of a.
  rk::TempFile in(".model taken\n.inputs c a\n.outputs q q_xxx\n.latch a q re c 2\n.names a q_xxx\n0 1\n.end\n");
  Written w = write_verilog(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::size_t reg = w.text.find("\r\nreg ");
  ASSERT_NE(reg, std::string::npos) << w.text;
  // The match begins with CR, LF and "reg ", six characters, so the name starts at reg + 6 and
  // runs to the semicolon.
  std::string name = w.text.substr(reg + 6, w.text.find(';', reg) - reg - 6);
  EXPECT_NE(name, "q_xxx");
  EXPECT_EQ(name.rfind("n0", 0), 0u) << name;
  EXPECT_NE(w.text.find("  assign q = " + name + ";\r\n"), std::string::npos) << w.text;
  vlog::Module module = vlog::read_verilog(w.text);
  EXPECT_EQ(seq::compare(seq::read_blif(rk::file_text(in.path())), module.netlist), "");
  if (vlog::iverilog_available()) {
    EXPECT_EQ(co_simulate(rk::file_text(in.path()), w, 3), "");
  }
}

// ---- Golden texts ----

TEST(WrVerilog, GoldenTexts) {
  for (const char* name : {"comb", "dffa", "kind3", "wire_port", "tristate_pair"}) {
    SCOPED_TRACE(name);
    Written w = write_verilog(fixtures("verilog") + name + ".blif");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    // The writer ends its lines with CRLF. The golden text is converted to match, not the output,
    // so a wrong line end still fails.
    EXPECT_EQ(w.text, nltest::crlf(rk::file_text(fixtures("verilog") + name + ".v")));
  }
}

TEST(WrVerilog, LongLinesBreakAtColumn77WithTwelveBlanks) {
  std::string text = ".model wide\n.inputs";
  for (int i = 0; i < 40; ++i) text += " input_signal_" + std::to_string(i);
  text += "\n.outputs y\n.names";
  for (int i = 0; i < 40; ++i) text += " input_signal_" + std::to_string(i);
  text += " y\n" + std::string(40, '1') + " 1\n.end\n";
  rk::TempFile in(text);
  Written w = write_verilog(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::istringstream lines(nltest::unix_lines(w.text));
  int continued = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 77u) << line;
    // Exactly twelve blanks count: the thirteenth character must be something else, so deeper
    // indentation is not taken for a continuation.
    if (line.rfind("            ", 0) == 0 && line[12] != ' ') ++continued;
  }
  // This shows that lines were really broken; short lines alone would also satisfy the width
  // check.
  EXPECT_GT(continued, 10);
  // The skip comes last so that the layout checks run without the solver too.
  SKIP_WITHOUT_CADICAL();
  prove_written_logic(text, w.text);
}

// ---- Names ----

// Every keyword of Verilog-2005 and every task name as a port.
const char* const kVerilog2005Keywords[] = {
    "always", "and", "assign", "automatic", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez", "cell",
    "cmos", "config", "deassign", "default", "defparam", "design", "disable", "edge", "else", "end", "endcase",
    "endconfig", "endfunction", "endgenerate", "endmodule", "endprimitive", "endspecify", "endtable", "endtask",
    "event", "for", "force", "forever", "fork", "function", "generate", "genvar", "highz0", "highz1", "if", "ifnone",
    "incdir", "include", "initial", "inout", "input", "instance", "integer", "join", "large", "liblist", "library",
    "localparam", "macromodule", "medium", "module", "nand", "negedge", "nmos", "nor", "noshowcancelled", "not",
    "notif0", "notif1", "or", "output", "parameter", "pmos", "posedge", "primitive", "pull0", "pull1", "pulldown",
    "pullup", "pulsestyle_onevent", "pulsestyle_ondetect", "rcmos", "real", "realtime", "reg", "release", "repeat",
    "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "scalared", "showcancelled", "signed", "small", "specify",
    "specparam", "strong0", "strong1", "supply0", "supply1", "table", "task", "time", "tran", "tranif0", "tranif1",
    "tri", "tri0", "tri1", "triand", "trior", "trireg", "unsigned", "use", "uwire", "vectored", "wait", "wand",
    "weak0", "weak1", "while", "wire", "wor", "xnor", "xor", "dff", "dffa", "dlat", "dlata"};

TEST(WrVerilog, EveryKeywordAsAPortNameCompiles) {
  // Inputs k0.., one output per keyword: kw = k_i AND k_(i+1); and one
  // register of each task, so that the tasks are there.
  std::vector<std::string> words(std::begin(kVerilog2005Keywords), std::end(kVerilog2005Keywords));
  std::string text = ".model keywords\n.inputs c k0 k1 k2 k3";
  for (std::size_t i = 0; i < words.size() / 2; ++i) text += " " + words[i];
  text += "\n.outputs q0 q1 q2 q3";
  for (std::size_t i = words.size() / 2; i < words.size(); ++i) text += " " + words[i];
  text += "\n.latch k0 q0 re c 2\n.latch k1 q1 re c 4 k2\n.latch k2 q2 ah c 2\n.latch k3 q3 al c 5 k0\n";
  // The table has 128 words: the first 64 are inputs, the other 64 outputs. Each output is the AND
  // of the input word 64 places before it and one of k0 to k3; the first, i = 64, is notif0 from
  // always and k0.
  for (std::size_t i = words.size() / 2; i < words.size(); ++i)
    text += ".names " + words[i - words.size() / 2] + " k" + std::to_string(i % 4) + " " + words[i] + "\n11 1\n";
  text += ".end\n";
  rk::TempFile in(text);
  Written w = write_verilog(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  vlog::Module module = vlog::read_verilog(w.text);
  // A word left as a port name would be a syntax error or, for the last four, a clash with a task.
  for (const std::string& word : words) EXPECT_EQ(module.direction.count(word), 0u) << word << " is a port";
  EXPECT_NE(module.direction.count("XX0wire"), 0u);
  if (!vlog::iverilog_available()) GTEST_SKIP() << "iverilog not installed: compilation skipped";
  toolrun::ToolRun compiled = vlog::simulate({w.path}, "keywords", rk::scratch_dir());
  EXPECT_EQ(compiled.exit_code, 0) << compiled.err;
  EXPECT_EQ(co_simulate(text, w, 9), "");
}

// ---- Random networks with the ugly legal shapes ----

// Repeated fanins, constants with and without fanins, buffers and
// inverters, inputs listed as outputs, nodes driving several outputs, an
// input driving outputs directly, unread inputs, and names that need
// legalising.
std::string random_network(std::mt19937_64& random, int index) {
  const char* odd_names[] = {"a<3>", "b.c", "wire", "1st", "x/y", "n0a", "q_xxx", "module", "dff", "_u", "v(1)"};
  // Three to seven inputs, which keeps the later simulation exhaustive, and four to thirteen
  // nodes.
  int inputs = 3 + int(random() % 5), nodes = 4 + int(random() % 10);
  // Inputs come first in signals, then the nodes in order. A node picks its fanins before its own
  // name is added, so no loop can arise, and signals[inputs + j] is node j.
  std::vector<std::string> signals;
  std::string text = ".model r" + std::to_string(index) + "\n.inputs";
  for (int i = 0; i < inputs; ++i) {
    // The suffixes, a plain index for inputs, _n for nodes and _y for outputs, keep signals that
    // draw the same odd name apart.
    std::string name = random() % 3 == 0 ? std::string(odd_names[random() % std::size(odd_names)]) + "_" +
                                               std::to_string(i)
                                         : "i" + std::to_string(i);
    signals.push_back(name);
    text += " " + name;
  }
  // The node text is collected apart from the header: the outputs are chosen after the nodes but
  // are listed before them.
  std::string body;
  for (int n = 0; n < nodes; ++n) {
    std::string name = random() % 4 == 0 ? std::string(odd_names[random() % std::size(odd_names)]) + "_n" +
                                               std::to_string(n)
                                         : "t" + std::to_string(n);
    int shape = int(random() % 8), fanins = shape == 0 ? 0 : 1 + int(random() % 3);
    std::vector<std::string> ins;
    for (int f = 0; f < fanins; ++f) ins.push_back(signals[random() % signals.size()]);
    if (shape == 1 && fanins >= 2) ins[1] = ins[0];  // a repeated fanin
    body += ".names";
    for (auto& s : ins) body += " " + s;
    body += " " + name + "\n";
    if (shape == 0) {
      // A row 1 without inputs is constant 1; no row at all is constant 0.
      body += random() % 2 ? "1\n" : "";  // a constant
    } else if (shape == 2) {
      // A row of dashes matches every input value, so the node is 1 whatever its fanins are.
      body += std::string(ins.size(), '-') + " 1\n";  // a constant with fanins
    } else if (shape == 3) {
      body += "";  // constant 0 with fanins
    } else {
      int cubes = 1 + int(random() % 3);
      // The polarity is drawn once per node because the rows of one BLIF cover must agree on it;
      // with 0 they list where the node is 0. One-fanin rows such as 0 1 give the inverters.
      bool off = random() % 4 == 0;
      for (int c = 0; c < cubes; ++c) {
        std::string cube;
        for (std::size_t f = 0; f < ins.size(); ++f) cube += "01-"[random() % 3];
        body += cube + (off ? " 0\n" : " 1\n");
      }
    }
    signals.push_back(name);
  }
  // Outputs: some nodes twice over, an input, a constant.
  text += "\n.outputs";
  std::vector<std::string> outputs;
  // The bound is drawn afresh at each pass: passes 0 and 1 always run and pass 5 cannot, which
  // gives two to five outputs.
  for (int o = 0; o < 2 + int(random() % 4); ++o) {
    std::string driver = signals[inputs + random() % nodes];
    std::string port = "y" + std::to_string(o);
    if (random() % 5 == 0) port = std::string(odd_names[random() % std::size(odd_names)]) + "_y" + std::to_string(o);
    outputs.push_back(port);
    body += ".names " + driver + " " + port + "\n1 1\n";
  }
  // It is listed under its own name and gets no .names line, so the input drives the output
  // directly.
  std::string input = signals[random() % inputs];
  text += " " + input;  // an input listed as an output
  for (auto& o : outputs) text += " " + o;
  return text + "\n" + body + ".end\n";
}

TEST(WrVerilog, RandomNetworksWithUglyShapesAreWrittenFaithfully) {
  SKIP_WITHOUT_CADICAL();
  // The generator runs on from one network to the next, so a single index cannot be rebuilt by
  // itself; the trace prints the whole BLIF of a failing one instead.
  std::mt19937_64 random(5757);
  for (int index = 0; index < 40; ++index) {
    std::string text = random_network(random, index);
    SCOPED_TRACE(text);
    rk::TempFile in(text);
    Written w = write_verilog(in.path(), "random.v");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    prove_written_logic(text, w.text);
    // With at most seven inputs each vector is tried, and the index passed as seed has no effect.
    if (vlog::iverilog_available()) simulate_written_logic(text, w, index);
  }
}

}  // namespace
