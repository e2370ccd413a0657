// Whole runs from elaborated model texts to the written netlist: the models
// that a stand-in of the elaboration hands on are optimised, joined, read
// back and written by the format's writer. Results are read with the
// test-side BLIF reader and simulated against a netlist written by hand.
// Also the mapper's file cases, the command order of the design units'
// scripts per configuration, and the PAL mapping's term limit.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/netsmith_api.h"
#include "frame/syEnvironment.h"
#include "frame/syMapper.h"
#include "frame/syOptimizer.h"
#include "frame/syPhaseEnvironments.h"
#include "frame/sySynthesizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "netlist/DesignAttribute.h"
#include "network_kit.h"
#include "oabel_header.h"
#include "pld_rebuild.h"
#include "optimise/Addcom_c.h"
#include "seq_kit.h"

using namespace runtest;

namespace {

// ---- The models the elaboration stand-in hands on ----

struct ModelText {
  const char* name;  // nil: a model without a name
  std::string text;  // ".model" and port lines, then the logic; no ".end"
};

std::vector<ModelText> g_models, g_shared;
int g_level = -1, g_lut = -1, g_vendor_flag = -1;  // -1: as the options made them
// 0 means that the output format chosen in the options is used.
int g_format_copy = 0;
// Bit 0 is the first name in the list. The value 5, with bits 0 and 2 set, turns on pld_invert_set
// and invert_reset_ff.
int g_switches = 0;  // bits: pld_invert_set, fold_inits, invert_reset_ff, invert_set_ff, invert_set_latch
struct Attribute {
  const char* name;
  const char* value;
  int32_t kind;
};
std::vector<Attribute> g_attributes;  // pushed in order, as the elaboration collects them

// Puts each line of the text into a new virtual file. With header_only it stops at the first line
// that is not a ".model", ".inputs" or ".outputs" line, so the port lines must come first in a
// model text.
virtual_file_type* text_of(const std::string& text, bool header_only) {
  virtual_file_type* file = vfile_create();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line needs no line end; it then reaches to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    bool port = line.rfind(".model", 0) == 0 || line.rfind(".inputs", 0) == 0 || line.rfind(".outputs", 0) == 0;
    if (header_only && !port) break;
    vfile_append(file, line.c_str(), 1);
    start = end + 1;
  }
  return file;
}

elab_model* model_list(const std::vector<ModelText>& models) {
  elab_model* list = nullptr;
  // Each record is put in front of the list, so walking the vector backwards leaves the list in
  // the vector's order.
  for (auto m = models.rbegin(); m != models.rend(); ++m) {
    auto* record = static_cast<elab_model*>(mem_alloc_array(1, sizeof(elab_model)));
    record->name = m->name ? save_string(m->name) : nullptr;
    record->header = text_of(m->text, true);
    // The body repeats the port lines: header and body are two separate files made from the same
    // text.
    record->body = text_of(m->text, false);
    record->size = vfile_term_count(record->body);
    record->next = list;
    list = record;
  }
  return list;
}

void elaborate_models() {
  TEnvironment* env = run_environment;
  // The root name has to match the model that a test means as its design, which is why those
  // models are called "top".
  env->design_root = save_string("top");
  env->output_format_copy = g_format_copy ? g_format_copy : env->options.output_format;
  // The overrides go into the environment's working copies and leave the options as the command
  // line set them.
  if (g_level >= 0) env->optimise_level = g_level;
  if (g_lut >= 0) env->lut_style_copy = g_lut;
  if (g_vendor_flag >= 0) env->vendor_flag_copy = g_vendor_flag;
  SynthOptions& o = env->options;
  int32_t* switches[] = {&o.pld_invert_set_option, &o.fold_inits_option, &o.invert_reset_ff_option,
                         &o.invert_set_ff_option, &o.invert_set_latch_option};
  // Switch i takes bit i, and a clear bit writes 0. For g_switches = 6 the five options become 0,
  // 1, 1, 0, 0.
  for (int i = 0; i < 5; ++i) *switches[i] = (g_switches >> i) & 1;
  command_packages_init();
  elaborator_environment->second_models = model_list(g_models);
  elaborator_environment->models = model_list(g_shared);
  for (const Attribute& a : g_attributes)
    env->design_attributes = design_attribute_push(env->design_attributes, a.name, a.value, a.kind);
}

// Takes the place of the analysis, so the tests need not write the top.vhd that run() names on the
// command line.
void analyze_nothing() {}

// ---- Designs ----

// A full adder through a shared half-adder model that the flattening
// dissolves.
const ModelText kHalfAdder{"half",
                           ".model half\n.inputs x y\n.outputs s c\n.names x y s\n10 1\n01 1\n.names x y c\n11 1"};
const ModelText kFullAdder{"top",
                           ".model top\n.inputs a b ci\n.outputs sum co\n"
                           ".subckt half x=a y=b s=t1 c=c1\n.subckt half x=t1 y=ci s=sum c=c2\n"
                           ".names c1 c2 co\n1- 1\n-1 1"};
// Ends with ".end" and can go straight to a BLIF reader, whereas a ModelText has to get that line
// appended first. The sum is 1 for an odd number of ones, the carry for two or more.
const char* kFullAdderExpected =
    ".model top\n.inputs a b ci\n.outputs sum co\n.names a b ci sum\n100 1\n010 1\n001 1\n111 1\n"
    ".names a b ci co\n11- 1\n1-1 1\n-11 1\n.end\n";

// A 2-bit counter with enable and a registered output.
const ModelText kCounter{"top",
                         ".model top\n.inputs clk en\n.outputs q0 q1\n"
                         ".names en q0 d0\n10 1\n01 1\n.names en q0 q1 d1\n0-1 1\n101 1\n110 1\n"
                         ".latch d0 q0 re clk 2\n.latch d1 q1 re clk 2"};

class OptimizerRun : public ::testing::Test {
 protected:
  // The globals outlive a test, so each one starts by setting them back; otherwise the models or
  // switches of the test before would be elaborated again.
  void SetUp() override {
    set_phase_stand_in(RunPhase::Analyze, analyze_nothing);
    set_phase_stand_in(RunPhase::Elaborate, elaborate_models);
    g_models.clear();
    g_shared.clear();
    g_level = g_lut = g_vendor_flag = -1;
    g_format_copy = 0;
    g_switches = 0;
    g_attributes.clear();
  }
  void TearDown() override {
    for (RunPhase p : {RunPhase::Analyze, RunPhase::Elaborate, RunPhase::Optimize, RunPhase::Map})
      set_phase_stand_in(p, nullptr);
    take_design_name();
  }
  // Runs the program's entry point with a complete command line. It returns 1 when the run
  // succeeds and 0 when it fails, the reverse of MapperAlone::map, where 0 is success.
  int run(const std::string& options) {
    std::string line = "-g " + (dir_ / "run.log") + " " + options + " top.vhd";
    return WinMain(line.c_str());
  }
  std::string log() { return read_file(dir_ / "run.log"); }

  TempDir dir_;
  CapturingSink sink_;
};

TEST_F(OptimizerRun, SharedModelsAreDissolvedAndTheFunctionStays) {
  g_models = {kFullAdder};
  g_shared = {kHalfAdder};
  for (const char* level : {"0", "2", "3", "4"}) {
    std::string out = dir_ / (std::string("adder") + level + ".blif");
    ASSERT_EQ(run(std::string("-f testa -z ") + level + " -o " + out), 1) << level << "\n" << log();
    std::string written = read_file(out);
    // The half adder must be gone as a submodel and not merely written along with the design.
    EXPECT_EQ(written.find(".subckt"), std::string::npos) << written;
    // compare returns an empty string when both netlists behave alike, so the function is checked
    // without fixing the form of the covers.
    EXPECT_EQ(seq::compare(seq::read_blif(kFullAdderExpected), seq::read_blif(written)), "") << level << "\n"
                                                                                              << written;
    // Padded to column 24.
    EXPECT_NE(log().find("optimize \"top\"....      0 sec"), std::string::npos) << log();
    EXPECT_NE(log().find("flatten....                           "), std::string::npos);
    EXPECT_NE(log().find("format....                            "), std::string::npos);
  }
}

TEST_F(OptimizerRun, RegistersKeepTheirBehaviourThroughTheRun) {
  // The counter's q1 toggles only when en and q0 are both 1. Of the cover rows for d1, "0-1" and
  // "101" hold a 1, and "110" sets it.
  g_models = {kCounter};
  for (const char* level : {"0", "3", "5"}) {
    std::string out = dir_ / "counter.blif";
    ASSERT_EQ(run(std::string("-f testa -z ") + level + " -o " + out), 1) << log();
    std::string written = read_file(out);
    EXPECT_EQ(seq::compare(seq::read_blif(kCounter.text + "\n.end\n"), seq::read_blif(written)), "")
        << level << "\n" << written;
  }
}

// Registers of every set and reset style under each combination of the
// five register switches: the written netlist behaves as the models did.
TEST_F(OptimizerRun, TheRegisterSwitchesKeepTheFunction) {
  // The five registers share two data functions, d = a and b, e = a or b. q3 is the
  // level-sensitive one, open while g is high, and q4 is clocked by the falling edge of clk.
  const ModelText registers{"top",
                            ".model top\n.inputs clk g a b s r\n.outputs q0 q1 q2 q3 q4\n"
                            ".names a b d\n11 1\n.names a b e\n1- 1\n-1 1\n"
                            ".latch d q0 re clk 5 s\n.latch e q1 re clk 0 r\n.latch d q2 re clk 1 s\n"
                            ".latch e q3 ah g 5 s\n.latch d q4 fe clk 4 r"};
  // Five switches give 32 combinations, and with two levels each the test makes 64 runs.
  for (int switches = 0; switches < 32; ++switches) {
    for (const char* level : {"0", "3"}) {
      g_models = {registers};
      g_switches = switches;
      std::string out = dir_ / "registers.blif";
      ASSERT_EQ(run(std::string("-f testa -z ") + level + " -o " + out), 1) << log();
      std::string written = read_file(out);
      EXPECT_EQ(seq::compare(seq::read_blif(registers.text + "\n.end\n"), seq::read_blif(written)), "")
          << "switches " << switches << " level " << level << "\n" << written;
    }
  }
}

TEST_F(OptimizerRun, VerilogIsWrittenAndAmdWritesAnEmptyFile) {
  g_models = {kFullAdder};
  g_shared = {kHalfAdder};
  std::string verilog = dir_ / "top.v";
  ASSERT_EQ(run("-f testb -o " + verilog), 1) << log();
  EXPECT_NE(read_file(verilog).find("module top"), std::string::npos) << read_file(verilog);
  std::string source = dir_ / "top.out";
  // The globals still hold the same models, so the second run elaborates the full adder again.
  ASSERT_EQ(run("-f amd -o " + source), 1) << log();
  // Checked on its own, so that an empty file is told apart from no file at all.
  ASSERT_TRUE(file_exists(source));
  EXPECT_EQ(read_file(source), "");
}

// The counter written as open ABEL: pin numbers and the device from the
// design attributes (which the writer frees), the hierarchy file beside
// the output and named after the VHDL file, and the registers rebuilt from
// the fitter's extensions behave as the counter.
TEST_F(OptimizerRun, OpenAbelIsWrittenWithItsHierarchyFile) {
  g_models = {kCounter};
  // The kind decides the printed form: kind 0 on q0 gives "q0+:14", kind 1 on q1 gives the quoted
  // "q1+'fast'". "$device" names no port and ends up in the DEVICE line.
  g_attributes = {{"q0", "14", 0}, {"$device", "P22V10", 0}, {"q1", "fast", 1}};
  std::string out = dir_ / "top.bl0";
  ASSERT_EQ(run("-f testc -o " + out), 1) << log();
  std::string text = read_file(out);
  oabel::File file;
  ASSERT_NO_THROW(file = oabel::read(text)) << text;
  ASSERT_EQ(file.lines("MODULE").size(), 1u) << text;
  EXPECT_EQ(file.lines("MODULE")[0]->items, std::vector<std::string>{"top"});
  ASSERT_EQ(file.lines("DEVICE").size(), 1u) << text;
  EXPECT_EQ(file.lines("DEVICE")[0]->items, std::vector<std::string>{"P22V10"});
  ASSERT_EQ(file.lines("PINS").size(), 1u) << text;
  std::vector<std::string> pins = file.lines("PINS")[0]->items;
  EXPECT_NE(std::find(pins.begin(), pins.end(), "q0+:14"), pins.end()) << text;
  EXPECT_NE(std::find(pins.begin(), pins.end(), "q1+'fast'"), pins.end()) << text;
  EXPECT_EQ(read_file(dir_ / "top.jhd"), "MODULE top\r\n");  // the text-file form
  EXPECT_EQ(run_environment->design_attributes, nullptr);

  seq::Netlist body = seq::read_blif(oabel::body_names(file.body));
  pld::Pins ports;
  // The first item of the PINS line is not a pin, so the loop starts at 1. A pin is sorted by its
  // bare name but stored with its extension: "q0+:14" goes to the outputs as "q0+".
  for (std::size_t k = 1; k < pins.size(); ++k) {
    std::string name = oabel::pin_name(pins[k]);
    (name == "clk" || name == "en" ? ports.inputs : ports.outputs).push_back(pins[k].substr(0, pins[k].find_first_of(":'")));
  }
  seq::Netlist back;
  ASSERT_NO_THROW(back = pld::rebuild(body, ports, pld::OABEL)) << text;
  EXPECT_EQ(seq::compare(seq::read_blif(kCounter.text + "\n.end\n"), back), "") << text;
}

TEST_F(OptimizerRun, EdifOutputIsWrittenByTheEdifWriter) {
  g_models = {kFullAdder};
  g_shared = {kHalfAdder};
  std::string edif = dir_ / "top.edn";
  ASSERT_EQ(run("-f actel -o " + edif), 1) << log();
  std::string text = read_file(edif);
  // rfind with position 0 matches only at the very start of the text.
  EXPECT_EQ(text.rfind("(EDIF ", 0), 0u) << text;
  EXPECT_NE(text.find("(library Actel (EDIFLevel 0) (technology (numberdefinition))"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(OptimizerRun, AnOutputOfDashGoesToStandardOutput) {
  g_models = {kFullAdder};
  g_shared = {kHalfAdder};
  std::string captured = dir_ / "stdout.txt";
  // Text already buffered for standard output is written out before the descriptor is switched;
  // otherwise it would land in the captured file.
  std::fflush(stdout);
  int saved = dup(1);
  int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 1);
  close(file);
  int result = 0;
  {
    // The run works inside the temporary directory, so a file wrongly created under the name "-"
    // would be found by the last check.
    InDirectory cwd(dir_.path);
    result = run("-f testa -o -");
  }
  // The writer's buffered text has to be flushed while descriptor 1 still points to the file. The
  // result is checked only after the restore, so that failure texts reach the real output.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(result, 1) << log();
  std::string text = read_file(captured);
  std::size_t model = text.find(".model top");
  ASSERT_NE(model, std::string::npos) << text;
  // Whatever the run prints ahead of the netlist is cut off by starting at ".model top".
  EXPECT_EQ(seq::compare(seq::read_blif(kFullAdderExpected), seq::read_blif(text.substr(model))), "");
  EXPECT_FALSE(file_exists(dir_ / "-"));
}

TEST_F(OptimizerRun, AnEmptyModelListIsAFailedReadNotASuccess) {
  // SetUp leaves both model lists empty, so the read finds nothing. The run fails and leaves no
  // output file.
  EXPECT_EQ(run("-f testa -o " + (dir_ / "x.blif")), 0);
  EXPECT_FALSE(file_exists(dir_ / "x.blif"));
  EXPECT_NE(log().find("Internal error: design : unexpected EOF"), std::string::npos) << log();
}

// A tristate element whose output feeds logic breaks the output
// constraint: with the vendor flag 0 the run ends with message 531.
TEST_F(OptimizerRun, TheConstraintCheckRunsOnlyWithTheVendorFlagClear) {
  // The tristate output t feeds the cover of f instead of going straight to a port.
  const ModelText tristate{"top", ".model top\n.inputs a e b\n.outputs f\n.latch a t th e 3\n.names t b f\n11 1"};
  for (int flag : {0, 1}) {
    g_models = {tristate};
    g_vendor_flag = flag;
    int result = run("-f testa -z 0 -o " + (dir_ / "t.blif"));
    EXPECT_EQ(result, flag ? 1 : 0) << flag << "\n" << log();
    // The two comparisons are tied together: message 531 must appear with flag 0 and must be
    // absent with flag 1.
    EXPECT_EQ(log().find("531: Constraint: Tristate buffer") != std::string::npos, flag == 0) << log();
  }
}

// ---- The command order of a design unit per configuration ----

std::vector<std::string>* g_commands = nullptr;

// Stands in for an optimiser command: it notes its words joined by one blank, leaves the network
// as it is and returns 0 so that the script goes on.
int32_t record_command(network_record**, int32_t argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
  g_commands->push_back(line);
  return 0;
}

void elaborate_with_recorders() {
  elaborate_models();
  // The recorders are registered after elaborate_models, because that calls command_packages_init.
  // They then answer under the names of the commands they replace.
  for (const char* name : {"eliminate", "simp_share", "simplify", "sweep", "resub", "full_simplify", "fx",
                           "xl_split", "xl_partition"})
    com_register(name, record_command, 0);
}

// The script's command lines with their words joined by one blank, as the
// recorder sees them.
std::vector<std::string> commands_of(const optimiser_script& script, bool stop_at_cost_check = false) {
  std::vector<std::string> lines;
  for (const script_step& step : script) {
    // When asked to, the list ends at the first cost check, as a script does whose earlier steps
    // brought no gain.
    if (step.action == script_action::stop_unless_gain && stop_at_cost_check) break;
    if (step.action != script_action::command) continue;
    std::string line, word;
    // The loop handles the terminating zero like a blank or ';' and leaves only afterwards, so the
    // last word is not lost. "a  b;" becomes "a b": an empty word between two separators adds
    // nothing.
    for (const char* p = step.line;; ++p) {
      if (*p && *p != ' ' && *p != ';') {
        word += *p;
        continue;
      }
      if (!word.empty()) line += (line.empty() ? "" : " ") + word;
      word.clear();
      if (!*p) break;
    }
    lines.push_back(line);
  }
  return lines;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

TEST_F(OptimizerRun, DesignUnitsRunTheirScriptsInOrderPerConfiguration) {
  std::vector<std::string> commands;
  g_commands = &commands;
  set_phase_stand_in(RunPhase::Elaborate, elaborate_with_recorders);
  // Five levels, three lut styles and two flags make 30 runs. The flag does not enter the expected
  // list, so it must not change the command order.
  for (int level : {0, 2, 3, 4, 5}) {
    for (int lut : {0, 800, 801}) {
      for (int flag : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level) + " lut " + std::to_string(lut) + " flag " +
                     std::to_string(flag));
        commands.clear();
        g_models = {kFullAdder};
        g_shared = {kHalfAdder};
        g_level = level;
        g_lut = lut;
        g_vendor_flag = flag;
        ASSERT_EQ(run("-f testa -o " + (dir_ / "o.blif")), 1) << log();
        // The recorders change nothing, so pass 2 costs what pass 1 did and
        // stops at its cost check.
        std::vector<std::string> expected = {"sweep"};
        // Below level 3 only the two sweeps at the ends remain. From 3 on come both passes and
        // then the mapping commands of the lut style.
        if (level >= 3) {
          append(expected, commands_of(optimize_pass_script(level, 1)));
          append(expected, commands_of(optimize_pass_script(level, 2), true));
          append(expected, commands_of(lut_map_script(lut)));
        }
        expected.push_back("sweep");
        EXPECT_EQ(commands, expected);
      }
    }
  }
  g_commands = nullptr;
}

// Two ".optimize" blocks of a body are simplified one by one before the
// design unit's script; what lies between them stays.
TEST_F(OptimizerRun, OptimizeBlocksAreSimplifiedLocallyFirst) {
  std::vector<std::string> commands;
  g_commands = &commands;
  set_phase_stand_in(RunPhase::Elaborate, [] {
    // The lists must exist before the body can be exchanged. g_shared is empty here, so the new
    // body computes the full adder without the half-adder model.
    elaborate_with_recorders();
    // Turn the body into: ports, block 1, a cover, block 2.
    elab_model* m = elaborator_environment->second_models;
    // The record owns its body, so the old file is freed before the pointer is replaced.
    vfile_free(m->body);
    m->body = text_of(
        ".model top\n.inputs a b ci\n.outputs sum co\n.optimize\n.model b1\n.inputs a b\n.outputs c1\n"
        ".names a b c1\n11 1\n.end\n.optimize\n.names c1 c2 co\n1- 1\n-1 1\n.optimize\n.model b2\n"
        ".inputs a b ci\n.outputs sum c2\n.names a b ci sum\n100 1\n010 1\n001 1\n111 1\n"
        ".names a b ci c2\n-11 1\n1-1 1\n.end\n.optimize",
        false);
    // Marks the body as holding ".optimize" lines, the same mark that optimise_process_text leaves
    // on a text it has wrapped.
    vfile_set_has_dc(m->body, 1);
  });
  g_models = {kFullAdder};
  g_level = 1;
  ASSERT_EQ(run("-f testa -o " + (dir_ / "o.blif")), 1) << log();
  std::vector<std::string> expected;
  // One local script for each of the two blocks, then the two sweeps that level 1 gives a design
  // unit.
  append(expected, commands_of(hblif_simplify_local_script(1)));
  append(expected, commands_of(hblif_simplify_local_script(1)));
  append(expected, {"sweep", "sweep"});
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(seq::compare(seq::read_blif(kFullAdderExpected), seq::read_blif(read_file(dir_ / "o.blif"))), "");
  g_commands = nullptr;
}

// A design unit that uses a ROM model maps the ROM's stored text first
// (the commands of its style), before the unit's own script.
TEST_F(OptimizerRun, RomModelsAreMappedBeforeTheDesignUnitsScript) {
  std::vector<std::string> commands;
  g_commands = &commands;
  set_phase_stand_in(RunPhase::Elaborate, [] {
    elaborate_with_recorders();
    // The ROM is in neither model list. Its text is found through the string table under the name
    // that ".subckt" uses.
    hash_table_insert(run_environment->string_table, save_string("_ROM_1"),
                      text_of(".model _ROM_1\n.inputs a0\n.outputs d0\n.names a0 d0\n0 1\n.end", false));
  });
  for (int lut : {0, 800, 801}) {
    SCOPED_TRACE(lut);
    commands.clear();
    g_models = {{"top", ".model top\n.inputs a\n.outputs f\n.subckt _ROM_1 a0=a d0=f"}};
    // Level 0 reduces the unit's own script to two sweeps, so everything recorded before them
    // belongs to the ROM.
    g_level = 0;
    g_lut = lut;
    ASSERT_EQ(run("-f testa -o " + (dir_ / "o.blif")), 1) << log();
    std::vector<std::string> expected = commands_of(rom_map_script(lut));
    append(expected, {"sweep", "sweep"});
    EXPECT_EQ(commands, expected);
  }
  g_commands = nullptr;
}

TEST(OptimizerShare, LargeSizesDoNotOverflow) {
  // The share is counted in ten-thousandths and then weighted by the percentage: 1000 of 1000 is
  // 10000, and 78 percent of that 7800. In the same way 1 of 3 is 3333, and 40 percent of it 1333.
  EXPECT_EQ(optimizer_share(1000, 1000, 78), 7800);
  EXPECT_EQ(optimizer_share(300000, 300000, 78), 7800);  // 300000 x 10000 is above 2^31
  EXPECT_EQ(optimizer_share(1, 3, 40), 1333);
  EXPECT_EQ(optimizer_share(5, 0, 78), 39000);  // a total of 0 counts as 1
}

// ---- The mapper on its own ----

class MapperAlone : public ::testing::Test {
 protected:
  // No run sets up the state here, so the fixture makes the environment and the command packages
  // itself, and TearDown ends both.
  void SetUp() override {
    saved_ = run_environment;
    run_environment = env_ = new_environment();
    env_->vendor_flag_copy = 1;
    command_packages_init();
  }
  void TearDown() override {
    // The files are closed while run_environment still points to env_. The network goes before the
    // environment that holds its pointer; a test that frees it earlier has to clear the field, or
    // it would be freed twice.
    close_run_files();
    ph_network_free(env_->gate_network);
    free_environment(env_);
    run_environment = saved_;
    command_packages_end();
  }
  // Overwrites the field without freeing what it held, so a second design in one test needs the
  // first one freed beforehand.
  void set_design(const std::string& text) {
    Ph_network_t* design = ph_network_create();
    design->top = new TLogicNetwork(kit::read_blif(text));
    env_->gate_network = design;
  }
  // Runs the mapper alone and returns 0 when it comes to its normal end, or the exit code when it
  // ends the run. The old output name is released before a saved copy of the new one takes its
  // place.
  int map(int format, const std::string& output) {
    env_->options.output_format = format;
    mem_release(env_->options.output_name);
    env_->options.output_name = save_string(output.c_str());
    try {
      TMapper(0).Run();
      return 0;
    } catch (const ELongJmpException& e) {
      return e.ExitCode;
    }
  }

  TEnvironment* env_ = nullptr;
  TEnvironment* saved_ = nullptr;
  TempDir dir_;
  CapturingSink sink_;
};

TEST_F(MapperAlone, AnOutputFileThatDoesNotOpenEndsTheRun) {
  set_design(kFullAdderExpected);
  // The directory does not exist, so the file cannot be created.
  EXPECT_EQ(map(OUTPUT_BLIF, "/nonexistent/x.blif"), 1);
  EXPECT_NE(sink_.text.find("ERROR unable to open output file '/nonexistent/x.blif'.\n"), std::string::npos)
      << sink_.text;
}

TEST_F(MapperAlone, SourceAndXnfCreateAnEmptyFileAndTheRecordIsCleared) {
  for (int format : {OUTPUT_SOURCE, OUTPUT_XNF}) {
    set_design(kFullAdderExpected);
    std::string out = dir_ / ("empty" + std::to_string(format));
    EXPECT_EQ(map(format, out), 0);
    EXPECT_TRUE(file_exists(out));
    EXPECT_EQ(read_file(out), "");
    EXPECT_EQ(env_->output_file, nullptr);
    EXPECT_EQ(env_->output_file_name, nullptr);
    // Each format gets a fresh design, and the null afterwards keeps TearDown from freeing the
    // last one again.
    ph_network_free(env_->gate_network);
    env_->gate_network = nullptr;
  }
}

TEST_F(MapperAlone, ANilNetworkIsAnInternalError) {
  // No design was set, so there is no network to map, and the failed run must not leave an output
  // file.
  EXPECT_EQ(map(OUTPUT_BLIF, dir_ / "x.blif"), 1);
  EXPECT_NE(sink_.text.find("Internal error: nil network"), std::string::npos);
  EXPECT_FALSE(file_exists(dir_ / "x.blif"));
}

// Eight products per output at most, on outputs that need more in two
// levels; the function stays.
TEST_F(MapperAlone, PalMappingKeepsEveryOutputWithinTheProductLimit) {
  std::string parity = ".model p\n.inputs a b c d e\n.outputs f g\n.names a b c d e f\n";
  // Half of the 32 input patterns have an odd number of ones, giving 16 product rows. No two of
  // them differ in just one input, so none can be merged and f has to be split to stay within 8. g
  // needs only 4.
  for (int v = 0; v < 32; ++v)
    if (__builtin_popcount(v) % 2) {
      // Writes the bits from the highest down: v = 1 gives the row "00001 1".
      for (int i = 4; i >= 0; --i) parity += char('0' + ((v >> i) & 1));
      parity += " 1\n";
    }
  parity += ".names a b c d e g\n1---- 1\n-1--- 1\n--1-- 1\n---11 1\n.end\n";
  set_design(parity);
  env_->options.pal_device = 8;
  env_->options.limit_value = 10000;
  pal_map_network(env_->gate_network, env_->options);
  network_record* network = env_->gate_network->top->GetNetwork();
  // The limit must hold for each internal node, so also for those the mapping adds when it splits
  // f.
  for (node_record* n : kit::nodes_of(network->nodes))
    if (n->type == NODE_INTERNAL) {
      EXPECT_LE(node_num_cube(n), 8) << n->name;
    }
  // The cuts are wires to the simulator.
  EXPECT_EQ(seq::compare(seq::read_blif(parity), seq::from_network(network)), "");
  EXPECT_NE(sink_.text.find("pal map....                           "), std::string::npos);
}

}  // namespace

namespace {

// Collects the lines of a virtual file from its beginning. Both read fields are cleared first,
// since a file that was read before would otherwise go on from where it stopped.
std::vector<std::string> lines_of(virtual_file_type* file) {
  std::vector<std::string> lines;
  file->read_pos = nullptr;
  file->read_block = nullptr;
  std::string line;
  while (vfile_get_line(file, line) == 0) lines.push_back(line);
  return lines;
}

// Takes over the environment and clean-up of MapperAlone, so these tests also run without a
// surrounding program run.
class ProcessText : public MapperAlone {};

// A process with a flip-flop: the structure report names it; with wrap
// the text read stays as it was, between two ".optimize" lines.
TEST_F(ProcessText, TheStructureIsReportedAndWrappingKeepsTheText) {
  const char* text = ".model p\n.inputs clk d e\n.outputs q\n.names d e n\n11 1\n.latch n q re clk 2";
  for (bool wrap : {false, true}) {
    // optimise_process_text finds its input in opt_result and leaves its result in the same field,
    // so the text is made anew for each pass.
    env_->opt_result = text_of(text, false);
    env_->optimise_level = 1;
    char* report = optimise_process_text(nullptr, wrap);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(std::string(report).rfind("     Inferred structure :\n", 0), 0u) << report;
    // The report belongs to the caller and is released with mem_release.
    mem_release(report);
    ASSERT_NE(env_->opt_result, nullptr);
    std::vector<std::string> lines = lines_of(env_->opt_result);
    if (wrap) {
      std::vector<std::string> expected = {".optimize"};
      // opt_result now holds the result, so the text to compare with is built again from the same
      // string.
      virtual_file_type* original = text_of(text, false);
      for (const std::string& line : lines_of(original)) expected.push_back(line);
      vfile_free(original);
      expected.push_back(".optimize");
      EXPECT_EQ(lines, expected);
      EXPECT_EQ(vfile_has_dc(env_->opt_result), 1);
    } else {
      EXPECT_EQ(vfile_has_dc(env_->opt_result), 0);
      // Without wrapping the text may be rewritten by the optimisation, so the test asks only for
      // some lines and for a clear mark.
      EXPECT_FALSE(lines.empty());
    }
    vfile_free(env_->opt_result);
    // Cleared after the release, so that the environment does not keep a pointer to the freed
    // file.
    env_->opt_result = nullptr;
  }
}

TEST_F(ProcessText, NoTextToReadIsAnInternalError) {
  // The new environment has no opt_result, and the missing text ends the run with an exception
  // instead of returning a null report.
  EXPECT_THROW(optimise_process_text(nullptr, false), ELongJmpException);
  EXPECT_NE(sink_.text.find("Internal error: nil network"), std::string::npos);
}

}  // namespace
