// One synthesis run through WinMain with stand-ins for the phases that are
// not built yet: the end-of-run lines, failures, clean-up of the run's
// files, and runs that follow each other in one process.
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "frame/ErrorMsg_c.h"
#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"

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

class Run : public ::testing::Test {
 protected:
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

  set_phase_stand_in(RunPhase::Optimize, nullptr);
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
    const std::string head = "# 029: '" + module_file_name() + "': unknown command option\n     'Q";
    const std::string tail = std::string(400000 - 1, 'x') + "'.\nVENNICK VHDL Logic Compiler";
    EXPECT_EQ(sink_.text.compare(0, head.size(), head), 0) << sink_.text.substr(0, 200);
    EXPECT_NE(sink_.text.find(tail, head.size()), std::string::npos);
  }
}

TEST_F(Run, ALogThatCannotBeWrittenEndsTheRunAsAFullDisk) {
  EXPECT_EQ(WinMain("-g /dev/full -f xilinx -p 4k top.vhd"), 0);
  EXPECT_EQ(sink_.text, "# 034: Disk is full\n");
  EXPECT_EQ(run_environment->log_file, nullptr);
  EXPECT_EQ(run_environment->options.log_file, nullptr);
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
