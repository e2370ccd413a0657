// The front-end harness itself: a run's exit code and its diagnostics with
// their message numbers, as the host's callback sees them.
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
  frontend::analysis_driver() = nullptr;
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
  frontend::analysis_driver() = nullptr;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_EQ(frontend::message_number_of("Syntax error near \"BEGIN\"."), 2);
  EXPECT_EQ(frontend::message_number_of("Syntax error near 'x'."), 3);
  EXPECT_EQ(frontend::message_number_of("1 Error, exiting...."), 0);
}

}  // namespace
