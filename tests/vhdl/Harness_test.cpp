// The front-end harness itself: a run's exit code and its diagnostics with
// their message numbers, as the host's callback sees them.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "FrontEndHarness.h"
#include "frame/ErrorMsg_c.h"

namespace {

void two_warnings_then_an_error() {
  source_position pos{"top.vhd", 4};
  msg_warning_s(0, 26, "$", &pos);
  pos.line = 5;
  msg_warning(0, 21, &pos);
  msg_error_s(0, 7, "gone.vhd", nullptr);
}

TEST(Harness, NumbersTextsAndPositionsOfTheDiagnostics) {
  frontend::analysis_driver() = two_warnings_then_an_error;
  frontend::analysis_result r = frontend::analyse({"top.vhd"}, "-a");
  frontend::analysis_driver() = frontend::lex_input_files;
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.numbers(), (std::vector<int>{26, 21, 7}));
  ASSERT_GE(r.diagnostics.size(), 3u);
  EXPECT_EQ(r.diagnostics[0].kind, "[Warning]");
  EXPECT_EQ(r.diagnostics[0].text, "An identifier may not contain a '$'.");
  EXPECT_EQ(r.diagnostics[0].file, "top.vhd");
  EXPECT_EQ(r.diagnostics[1].line, 5);
  EXPECT_EQ(r.diagnostics[2].kind, "[Error]");
  EXPECT_EQ(r.diagnostics[2].line, -1);
}

TEST(Harness, AQuietRunSucceeds) {
  frontend::analysis_driver() = [] {};
  frontend::analysis_result r = frontend::analyse({"top.vhd"}, "-a");
  frontend::analysis_driver() = frontend::lex_input_files;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_EQ(frontend::message_number_of("Syntax error near \"BEGIN\"."), 2);
  EXPECT_EQ(frontend::message_number_of("Syntax error near 'x'."), 3);
  EXPECT_EQ(frontend::message_number_of("1 Error, exiting...."), 0);
}

// Fixtures that `ghdl -s --std=93` accepts (its verdict stands beside each
// one) give no lexical report.
TEST(Harness, AcceptedFixturesGiveNoLexicalReport) {
  for (const char* name : {"adder4", "literals", "operators", "crlf"}) {
    std::string dir = std::string(TEST_DIR) + "/fixtures/";
    std::ifstream verdict(dir + name + ".ghdl");
    std::string command, status;
    std::getline(verdict, command);
    std::getline(verdict, status);
    ASSERT_EQ(status, "exit 0") << name;
    frontend::analysis_result r = frontend::analyse({dir + name + ".vhd"}, "-a");
    EXPECT_EQ(r.exit_code, 0) << name;
    EXPECT_TRUE(r.diagnostics.empty()) << name << ": " << (r.diagnostics.empty() ? "" : r.diagnostics[0].text);
  }
}

TEST(Harness, LexicalReportsOfAWholeRun) {
  char dir[] = "/tmp/harnessXXXXXX";
  std::string d = mkdtemp(dir);
  std::ofstream(d + "/w.vhd") << "entity w is\n  constant c : integer := 1#0#;\nend w__x;\n";
  frontend::analysis_result r = frontend::analyse({d + "/w.vhd"}, "-a");
  EXPECT_EQ(r.numbers(), (std::vector<int>{21, 25}));
  ASSERT_GE(r.diagnostics.size(), 2u);
  EXPECT_EQ(r.diagnostics[0].line, 2);
  EXPECT_EQ(r.diagnostics[0].file, d + "/w.vhd");
  EXPECT_EQ(r.diagnostics[1].line, 3);
  r = frontend::analyse({d + "/missing.vhd"}, "-a");
  EXPECT_EQ(r.numbers(), (std::vector<int>{7}));
  EXPECT_EQ(r.diagnostics[0].line, -1);
  std::filesystem::remove_all(d);
}

}  // namespace
