// One synthesis run through WinMain with stand-ins for the phases that are
// not built yet: the end-of-run lines, failures, clean-up of the run's
// files, and runs that follow each other in one process.
#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/syMessagePump.h"
#include "frame/syPhaseEnvironments.h"
#include "frame/sySynthesizer.h"
#include "frame/syTermination.h"

using namespace runtest;

namespace {

std::string g_output;  // where the mapper stand-in writes

void elaborate_top() { run_environment->design_root = save_string("top"); }

void warn_and_note() {
  msg_notice_s(0, 526, "q", nullptr);
  msg_notice_s(0, 700, "s", nullptr);
}

void report_error() {
  source_position pos{"top.vhd", 5};
  msg_error_s(0, 203, "clk", &pos);
}

void fail_run() { terminate_run(1); }

void allocate_four_megabytes() {
  void* block = mem_alloc_array(4 << 20, 1);
  mem_release(block);
}

// Opens the output file as the writer does and fails half-way.
void write_then_fail() {
  TEnvironment* env = run_environment;
  env->output_file = open_output_file(g_output.c_str());
  env->output_file_name = save_string(g_output.c_str());
  file_write_text(env->output_file, "(edif top\n");
  msg_error(0, 408, nullptr);
}

void write_then_throw() {
  TEnvironment* env = run_environment;
  env->output_file = open_output_file(g_output.c_str());
  env->output_file_name = save_string(g_output.c_str());
  file_write_text(env->output_file, "(edif top\n");
  throw std::runtime_error("list index out of bounds");
}

source_position g_map_position{"top.vhd", 3};

void optimize_quietly() {
  msg_print("Optimizing ...");
  msg_end_phase();
}

void map_with_two_reports() {
  msg_print("Mapping ...");
  msg_warning_s(0, 702, "q", &g_map_position);
  msg_warning(0, 1, nullptr);
  msg_end_phase();
}

// "DesignName=" and 23 characters do not fit in a text of 33.
void elaborate_long_name() { run_environment->design_root = save_string("a_top_design_of_23_char"); }

// What these runs test is the frame around the phases, not the phases:
// nothing is analysed, and the optimiser and the mapper (which need models)
// stand aside unless a test puts its own stand-in there.
void analyze_nothing() {}
void skip_phase() {}

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    set_phase_stand_in(RunPhase::Analyze, analyze_nothing);
    set_phase_stand_in(RunPhase::Optimize, skip_phase);
    set_phase_stand_in(RunPhase::Map, skip_phase);
  }
  void TearDown() override {
    for (RunPhase p : {RunPhase::Analyze, RunPhase::Elaborate, RunPhase::Optimize, RunPhase::Map})
      set_phase_stand_in(p, nullptr);
    take_design_name();
  }
  std::string command(const std::string& options) {
    return "-g " + (dir_ / "run.log") + " -f xilinx -p 4k -o " + (dir_ / "top.edn") + " " + options + " top.vhd";
  }
  std::string log() { return read_file(dir_ / "run.log"); }

  TempDir dir_;
  CapturingSink sink_;
  RecordingCallback callback_;
};

TEST_F(Run, SuccessEndsWithTotalsNoErrorsTimeAndMemory) {
  set_phase_stand_in(RunPhase::Elaborate, elaborate_top);
  set_phase_stand_in(RunPhase::Optimize, warn_and_note);
  set_phase_stand_in(RunPhase::Map, allocate_four_megabytes);
  EXPECT_EQ(WinMain(command("").c_str()), 1);
  EXPECT_EQ(take_design_name(), "top");
  std::string text = log();
  std::size_t totals = text.find("1 Note (see log file).\r\n1 Warning.\r\n");
  std::size_t ok = text.find("no errors.\r\n");
  std::size_t time = text.find("compile time = 0 sec\r\n");
  std::size_t memory = text.find("peak dynamic memory allocation = 4.");
  ASSERT_NE(totals, std::string::npos) << text;
  ASSERT_NE(ok, std::string::npos);
  ASSERT_NE(time, std::string::npos);
  ASSERT_NE(memory, std::string::npos) << text;
  EXPECT_LT(totals, ok);
  EXPECT_LT(ok, time);
  EXPECT_LT(time, memory);
  // The figure is what the run held at most: the 4 MB block and a little.
  std::string tail = text.substr(memory + 35);
  ASSERT_EQ(tail.size(), 12u) << tail;
  EXPECT_EQ(tail[0], '0') << tail;
  EXPECT_EQ(tail.substr(3), " Mbyte.\r\n");
  EXPECT_EQ(text.substr(0, 28), "VENNICK VHDL Logic Compiler ");
  // The sink (and the console) see what the log sees, with plain line ends.
  EXPECT_NE(sink_.text.find("no errors.\ncompile time = "), std::string::npos);
}

TEST_F(Run, AReportedErrorEndsTheRunWithTheErrorLines) {
  set_phase_stand_in(RunPhase::Analyze, report_error);
  EXPECT_EQ(WinMain(command("").c_str()), 0);
  std::string text = log();
  EXPECT_NE(text.find("top.vhd line 5 # 203: 'clk' has not been declared.\r\n1 Error, exiting....\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("no errors."), std::string::npos);
  ASSERT_EQ(host_reports().size(), 2u);
  EXPECT_EQ(host_reports()[0].kind, "[Error]");
  EXPECT_EQ(host_reports()[0].line, 5);
  EXPECT_EQ(host_reports()[0].file, "top.vhd");
  EXPECT_EQ(host_reports()[1].msg, "1 Error, exiting....\n");
  EXPECT_EQ(take_design_name(), "");
}

TEST_F(Run, InvalidOptionsEndTheRunBeforeAnyPhase) {
  EXPECT_EQ(WinMain("-f nonsense top.vhd"), 0);
  EXPECT_EQ(parser_environment, nullptr);
  EXPECT_EQ(elaborator_environment, nullptr);
  EXPECT_NE(sink_.text.find("ERROR unknown vendor 'nonsense'.\n"), std::string::npos);
}

TEST_F(Run, AFailureAfterElaborationKeepsTheDesignName) {
  set_phase_stand_in(RunPhase::Elaborate, elaborate_top);
  set_phase_stand_in(RunPhase::Optimize, fail_run);
  EXPECT_EQ(WinMain(command("").c_str()), 0);
  EXPECT_EQ(take_design_name(), "top");
  EXPECT_NE(optimizer_environment, nullptr);
  EXPECT_EQ(mapper_environment, nullptr);
}

TEST_F(Run, AFailureWhileTheOutputIsOpenLeavesNoFile) {
  g_output = dir_ / "top.edn";
  set_phase_stand_in(RunPhase::Map, write_then_fail);
  EXPECT_EQ(WinMain(command("").c_str()), 0);
  EXPECT_FALSE(file_exists(g_output));
  EXPECT_NE(log().find("1 Error, exiting....\r\n"), std::string::npos);
}

TEST_F(Run, AForeignExceptionIsAnInternalErrorWithFilesClosed) {
  g_output = dir_ / "top.edn";
  set_phase_stand_in(RunPhase::Elaborate, elaborate_top);
  set_phase_stand_in(RunPhase::Map, write_then_throw);
  EXPECT_EQ(WinMain(command("").c_str()), 0);
  EXPECT_FALSE(file_exists(g_output));
  EXPECT_NE(log().find("Internal error: list index out of bounds\r\n"), std::string::npos) << log();
  EXPECT_EQ(run_environment->log_file, nullptr);
  EXPECT_EQ(run_environment->output_file, nullptr);
  EXPECT_EQ(take_design_name(), "top");
}

TEST_F(Run, TwoRunsInARowStartFresh) {
  set_phase_stand_in(RunPhase::Optimize, warn_and_note);
  ASSERT_EQ(WinMain(command("-z 3 -u 7").c_str()), 1);
  EXPECT_EQ(run_environment->options.optimise_level, 3);
  EXPECT_EQ(run_environment->options.clock_buffer_limit, 7);
  std::string first = log();
  EXPECT_NE(first.find("1 Warning.\r\n"), std::string::npos);

  set_phase_stand_in(RunPhase::Optimize, skip_phase);
  ASSERT_EQ(WinMain(command("").c_str()), 1);
  EXPECT_EQ(run_environment->options.optimise_level, 5);
  EXPECT_EQ(run_environment->options.clock_buffer_limit, 4);
  EXPECT_EQ(run_environment->report_counter, 0);
  std::string second = log();
  EXPECT_EQ(second.find("Warning"), std::string::npos) << "totals start at zero in each run";
}

TEST_F(Run, ASecondRunsEarlyErrorDoesNotWriteToTheLastLog) {
  ASSERT_EQ(WinMain(command("").c_str()), 1);
  std::string first = log();
  EXPECT_EQ(WinMain("-f nonsense top.vhd"), 0);
  EXPECT_EQ(log(), first);
}

// An unknown option of 400,000 characters, from an argument file and from
// the command line: reported whole on a line of its own, then the usage.
TEST_F(Run, AVeryLongWordGoesThroughTheWholeRun) {
  const std::string option = "-Q" + std::string(400000, 'x');
  write_file(dir_ / "args.txt", "-f xilinx " + option + " top.vhd\n");
  for (const std::string& line : {"@" + (dir_ / "args.txt"), "-f xilinx " + option + " top.vhd"}) {
    sink_.text.clear();
    EXPECT_EQ(WinMain(line.c_str()), 0);
    // Where the text before the word breaks depends on the length of the
    // library's path; the word itself always gets a line of its own.
    const std::string word = "\n     'Q" + std::string(400000, 'x') + "'.\nVENNICK VHDL Logic Compiler";
    const std::size_t at = sink_.text.find(word);
    ASSERT_NE(at, std::string::npos) << sink_.text.substr(0, 200);
    std::string head = sink_.text.substr(0, at);
    for (std::size_t b; (b = head.find("\n     ")) != std::string::npos;) head.replace(b, 6, " ");
    EXPECT_EQ(head, "# 029: '" + module_file_name() + "': unknown command option");
  }
}

TEST_F(Run, ALogThatCannotBeWrittenEndsTheRunAsAFullDisk) {
  EXPECT_EQ(WinMain("-g /dev/full -f xilinx -p 4k top.vhd"), 0);
  EXPECT_EQ(sink_.text, "# 034: Disk is full\n");
  EXPECT_EQ(run_environment->log_file, nullptr);
  EXPECT_EQ(run_environment->options.log_file, nullptr);
}

// The log line for line: the banner, the target line, a phase that ends
// without reports and shows its time, the line end before the first report
// of the run (none before the second), the note totals and the end lines.
TEST_F(Run, VerboseRunWithTwoReportsLogsAsTheGolden) {
  set_phase_stand_in(RunPhase::Elaborate, elaborate_top);
  set_phase_stand_in(RunPhase::Optimize, optimize_quietly);
  set_phase_stand_in(RunPhase::Map, map_with_two_reports);
  ASSERT_EQ(WinMain(command("").c_str()), 1);
  std::string text = log();
  // Every line ends with CR LF; the golden keeps LF, and the memory figure
  // (which depends on the allocator) is masked.
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_EQ(text[i + 1], '\n') << "a carriage return without its line feed at " << i;
      continue;
    }
    ASSERT_TRUE(text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) << "a bare line feed at " << i;
    lf += text[i];
  }
  const std::string memory = "peak dynamic memory allocation = ";
  std::size_t figure = lf.find(memory);
  ASSERT_NE(figure, std::string::npos) << lf;
  for (std::size_t i = figure + memory.size(); i < lf.size() && lf[i] != ' '; ++i)
    if (std::isdigit(static_cast<unsigned char>(lf[i]))) lf[i] = '#';
  EXPECT_EQ(lf, read_file(std::string(TEST_DIR) + "/fixtures/verbose_run.log"));
  ASSERT_EQ(host_reports().size(), 2u);
  EXPECT_EQ(host_reports()[0].kind, "[Warning]");
  EXPECT_EQ(host_reports()[1].msg, "Unexpected end of file.");
}

// The plug-in's road: its callback turns the parameter string into a
// command line ("-f" vendor, "-p" family, "-h" without I/O buffers, "-g"
// log, "-o" target, the input last; values with blanks quoted), and the
// design name comes back in the parameter buffer.
std::string g_interpreted;

std::string with_quotes_if_blank(const std::string& value) {
  return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

const char* interpret_edif_parameters(const char* params) {
  std::map<std::string, std::string> pairs;
  std::string text = params;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    std::string pair = text.substr(start, bar - start);
    std::size_t eq = pair.find('=');
    if (eq != std::string::npos) pairs[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = bar + 1;
  }
  g_interpreted = "-f " + with_quotes_if_blank(pairs["Vendor"]) + " ";
  if (pairs.count("Family")) g_interpreted += "-p " + with_quotes_if_blank(pairs["Family"]) + " ";
  if (!pairs.count("InsertIoBuffers") || pairs["InsertIoBuffers"] == "False") g_interpreted += "-h ";
  if (pairs.count("LogFileName")) g_interpreted += "-g " + with_quotes_if_blank(pairs["LogFileName"]) + " ";
  if (pairs.count("TargetFileName")) g_interpreted += "-o " + with_quotes_if_blank(pairs["TargetFileName"]) + " ";
  g_interpreted += with_quotes_if_blank(pairs["InputFileName"]);
  return g_interpreted.c_str();
}

TEST_F(Run, PlugInRunThroughQzNetsmith) {
  qzNetsmith_SetCallback_InterpretParameters(interpret_edif_parameters);
  const std::string log_file = dir_ / "my log.txt";
  const std::string pairs = "Record=EdifView|Vendor=xilinx|FileNameExtension=EDN|Family=4k|LogFileName=" + log_file +
                            "|TargetFileName=" + (dir_ / "out top.edn") + "|InputFileName=" + (dir_ / "top.vhd");
  struct Case {
    std::string params;
    PhaseStandIn elaborate, optimize;
    int result;
    const char* handed_back;
    const char* target_line;
  } cases[] = {
      {pairs + "|InsertIoBuffers=True", elaborate_top, nullptr, 1, "DesignName=top",
       "Compiling for: Xilinx EDIF family 4k, IO buffer insertion\r\n"},
      {pairs, elaborate_top, nullptr, 1, "DesignName=top", "Compiling for: Xilinx EDIF family 4k\r\n"},
      {pairs + "|InsertIoBuffers=False", elaborate_top, fail_run, 0, "DesignName=top", nullptr},
      {pairs, nullptr, fail_run, 0, "", nullptr},
      {"Vendor=xilinx|InputFileName=t.vhd", elaborate_long_name, nullptr, 1, "", nullptr},
      {"Vendor=nonsense|InputFileName=" + (dir_ / "top.vhd"), nullptr, nullptr, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // Names with blanks reach the run whole: the log opens under its name.
    set_phase_stand_in(RunPhase::Elaborate, c.elaborate);
    set_phase_stand_in(RunPhase::Optimize, c.optimize ? c.optimize : skip_phase);
    std::remove(log_file.c_str());
    std::vector<char> buffer(c.params.begin(), c.params.end());
    buffer.push_back('\0');
    EXPECT_EQ(qzNetsmith(buffer.data()), c.result);
    EXPECT_STREQ(buffer.data(), c.handed_back);
    if (c.target_line) {
      EXPECT_NE(read_file(log_file).find(c.target_line), std::string::npos) << read_file(log_file);
    }
  }
  qzNetsmith_SetCallback_InterpretParameters(nullptr);
}

TEST_F(Run, MessagePumpIsAHook) {
  static int pumped = 0;
  pumped = 0;
  message_pump();
  set_message_pump([] { ++pumped; });
  message_pump();
  set_message_pump(nullptr);
  message_pump();
  EXPECT_EQ(pumped, 1);
  EXPECT_EQ(progress_begin(10000), 10000);
  EXPECT_EQ(progress_set_position(9500), 9500);
}

TEST(RunEnd, RaiseFatalTextClosesTheRunsFiles) {
  TempDir dir;
  TEnvironment* saved = run_environment;
  TEnvironment* env = new_environment();
  run_environment = env;
  std::string out = dir / "partial.blif";
  env->output_file = std::fopen(out.c_str(), "wb");
  env->output_file_name = save_string(out.c_str());
  try {
    raise_fatal_text("array: array access out of bounds");
    FAIL();
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
    EXPECT_STREQ(e.what(), "array: array access out of bounds");
  }
  EXPECT_FALSE(file_exists(out));
  free_environment(env);
  run_environment = saved;
}

}  // namespace
