// Numbered reports: the message table, the printed forms in the log, what
// the host receives, the stop rules, collecting and wrapping.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "frame/ErrorMsg_c.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"

using namespace runtest;

namespace {

// The row count comes from walking to the entry whose number is 0, so the table has to end with
// such an entry and no real message may use that number.
TEST(MessageTable, RowsAsTabled) {
  int rows = 0;
  for (const message_entry* e = message_table; e->number; ++e) ++rows;
  // 535 and 536 are the Verilog and PLD writers' own, 537-539 the macro
  // runners' and side files', 439 the loop unrolling's bound.
  EXPECT_EQ(rows, 322);
  // Texts are compared character for character, quotes and spacing included, so even a small
  // change to the wording of one of these messages fails here.
  struct Row {
    int n;
    const char* text;
  } rows_typed[] = {
      {1, "Unexpected end of file."},
      {2, "Syntax error near \"%s\"."},
      {29, "'%s': unknown command option '%s'."},
      {34, "Disk is full"},
      {37, "Unable to locate DLL file '%s'."},
      {80, "Illegal to mix VHDL and BLIF files in input files."},
      {148, "Attribute '%s has not been declared."},
      {199, "VHDL to Edif converter accepts structural VHDL style only"},
      {297, "A is signature required here because %s is overloaded."},
      {408, "Design contains no entity."},
      {507, "Constraint: \"**\" is supported only for constant operands."},
      {535, "Constraint: Latch '%s' has no latch type, it cannot be written as Verilog."},
      {536, "Constraint: Latch '%s' has no latch type, it cannot be written for a programmable-logic device."},
      {525,
       "WARNING: Signal '%s' must be in the Process sensitivity list, or it is an input to a flip-flop that was not "
       "inferred because the flip-flop is incorrectly specified."},
      {600,
       "Enum_encoding string may only contain the characters '0' '1' 'Z' '-' 'M' or ' ', or the strings \"one hot\" "
       "or \"gray\"."},
      {703, "NOTE: Port '%s' is not used."},
  };
  for (const Row& r : rows_typed) EXPECT_STREQ(msg_text(r.n), r.text) << r.n;
  // The list mixes gaps inside the table with numbers below and above it. EXPECT_STREQ tells a
  // null pointer from an empty string, so msg_text has to return "" for an unknown number.
  for (int absent : {0, 33, 35, 36, 38, 88, 118, 122, 229, 298, 409, 433, 522, 523, 531, 540, 610, 704, 9999})
    EXPECT_STREQ(msg_text(absent), "") << absent;
}

TEST(MessageFormat, ArgumentsAreNeverFormats) {
  const char* args[] = {"a%sb%d", "two"};
  // An inserted argument is not scanned again: the "%s" inside "a%sb%d" stays as text, and the
  // next "%s" of the format still takes "two".
  EXPECT_EQ(msg_format("x %s y %s z", args, 2), "x a%sb%d y two z");
  // With a count of 1 the second "%s" has no argument and prints as nothing.
  EXPECT_EQ(msg_format("%s and %s", args, 1), "a%sb%d and ");
  // "%%" gives one percent sign, while "%d" is copied as it stands. No argument array is needed
  // when the count is 0.
  EXPECT_EQ(msg_format("100%% %d", nullptr, 0), "100% %d");
  // A '#' or '@' followed by exactly one character becomes that character in upper case between
  // single quotes. "#ab" is too long and "ab" has no mark, so both come back unchanged.
  EXPECT_EQ(msg_quote_arg("#a"), "'A'");
  EXPECT_EQ(msg_quote_arg("@z"), "'Z'");
  EXPECT_EQ(msg_quote_arg("#ab"), "#ab");
  EXPECT_EQ(msg_quote_arg("ab"), "ab");
}

TEST(MessageLayout, Wrapping) {
  // Lines break at the last blank before the width; continuations are
  // indented by five blanks.
  std::string words;
  // The 40 words and the closing "end" make 273 characters, enough for more than three lines at
  // width 80.
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  words += "end";
  std::string out = msg_layout(words.c_str(), nullptr, 0, false, 80);
  ASSERT_EQ(out.back(), '\n');
  std::string rejoined;
  std::size_t start = 0;
  int line_no = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    std::string line = out.substr(start, end - start);
    // A line holds at most 79 characters, because the break is made when the column reaches 80.
    EXPECT_LT(line.size(), 80u) << line;
    // The line end replaces the blank it breaks at, so the sixth character of a continuation is
    // never a blank here. Dropping the indentation and putting one blank back restores the source
    // text, which shows that no character was lost or doubled.
    if (line_no++ > 0) {
      ASSERT_EQ(line.substr(0, 5), "     ");
      EXPECT_NE(line[5], ' ');
      line = line.substr(5);
      rejoined += ' ';
    }
    rejoined += line;
    start = end + 1;
  }
  EXPECT_EQ(rejoined, words);
  EXPECT_GT(line_no, 3);

  // A word longer than a line stays whole.
  std::string long_word(200, 'x');
  std::string text = "short " + long_word + " tail";
  // The column reaches 80 inside the x's and the break goes back to the blank after "short". The
  // new line then has no blank to break at until the word ends, so "tail" moves to a third line.
  EXPECT_EQ(msg_layout(text.c_str(), nullptr, 0, false, 80), "short\n     " + long_word + "\n     tail\n");
  // An embedded line end also indents the next line.
  EXPECT_EQ(msg_layout("a\nb", nullptr, 0, false, 80), "a\n     b\n");
}

// The wrapping rule written out plainly: at the character where the column
// reaches the width, the last blank of the line at or before it becomes a
// line end and the column is counted again from the character after it.
std::string plain_wrap(std::string s, int width) {
  // Columns count from 1 on the first line and from 6 after a break, because the five blanks of
  // indentation take columns 1 to 5. They are added only in the second loop, so the first has to
  // allow for them.
  int col = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      col = 6;
      line_start = i + 1;
      continue;
    }
    if (col >= width) {
      // The search includes position i itself, so a blank standing exactly at the width becomes
      // the line end.
      std::size_t j = s.rfind(' ', i);
      // A blank before line_start belongs to a line that is already finished. Breaking there would
      // send the scan back into it.
      if (j != std::string::npos && j >= line_start) {
        s[j] = '\n';
        col = 6;
        line_start = j + 1;
        // After the loop's own ++i the scan goes on just behind the new line end, so the letters
        // of the word that moved down are counted again on their new line.
        i = j;
        continue;
      }
    }
    ++col;
  }
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    // The last line end gets no indentation after it: "a\nb\n" becomes "a\n     b\n" with nothing
    // behind the final line end.
    if (s[i] == '\n' && i + 1 < s.size()) out += "     ";
  }
  return out;
}

TEST(MessageLayout, RandomTextsWrapAsThePlainRuleAndKeepWithinTheWidth) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 rng(17);
  for (int round = 0; round < 2000; ++round) {
    // Widths run from 8 to 87.
    int width = 8 + int(rng() % 80);
    std::string text;
    int words = int(rng() % 30);
    for (int w = 0; w < words; ++w) {
      // About one word in eight may have up to 149 letters, more than the greatest width. A length
      // of 0 adds only the separator, which makes longer runs of blanks and empty lines.
      int length = rng() % 8 == 0 ? int(rng() % 150) : int(rng() % 12);
      text += std::string(std::size_t(length), char('a' + w % 26));
      text += rng() % 20 == 0 ? "\n" : std::string(1 + rng() % 3, ' ');
    }
    std::string out = msg_layout(text.c_str(), nullptr, 0, false, width);
    // msg_layout adds the closing line end itself, so the reference gets it appended to its input.
    ASSERT_EQ(out, plain_wrap(text + "\n", width)) << "width " << width << " text [" << text << "]";
    // A line longer than the width is one word and its indentation.
    std::size_t start = 0;
    // The blank search skips the five blanks of indentation, which the first line does not have.
    for (int line = 0; start < out.size(); ++line) {
      std::size_t end = out.find('\n', start);
      std::string piece = out.substr(start, end - start);
      if (piece.size() >= std::size_t(width)) {
        EXPECT_EQ(piece.find(' ', line == 0 ? 0 : 5), std::string::npos) << "width " << width << " [" << piece << "]";
      }
      start = end + 1;
    }
  }
}

std::string repeated_words(const char* word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(word);
  return text;
}

TEST(MessageLayout, AVeryLongWordStaysWholeAndTheScanGoesOn) {
  const std::string word(400000, 'w');
  std::string text = "before " + word + " " + repeated_words("after", 20);
  // Message number 29 puts "# 029: " in front of the text, while the number 0 used in the tests
  // above prints no prefix.
  std::string out = msg_layout(text.c_str(), nullptr, 29, false, 80);
  // A continuation line holds 74 characters: twelve words of six.
  std::string expected = "# 029: before\n     " + word + "\n     " + repeated_words("after", 12) + "\n     " +
                         repeated_words("after", 8) + "\n";
  // Comparing inside EXPECT_TRUE makes a failure print two lengths instead of two strings of over
  // 400000 characters.
  EXPECT_TRUE(out == expected) << "length " << out.size() << ", expected " << expected.size();
}

// A fresh run environment and message state with a log file.
class Messages : public ::testing::Test {
 protected:
  // The message functions take no environment argument and work on the global run_environment, so
  // the new one is installed before msg_run_start. Tests then call setup() once their options are
  // in place.
  void SetUp() override {
    saved_ = run_environment;
    env_ = new_environment();
    run_environment = env_;
    msg_run_start();
    log_path_ = dir_ / "run.log";
    std::FILE* log = std::fopen(log_path_.c_str(), "wb");
    // Both fields hold the same handle. A test that swaps the log must replace both before it
    // calls setup().
    env_->options.log_file = env_->log_file = log;
    env_->options.message_width = 80;
    env_->options.verbose_a = 0;
    env_->options.edition = 40;
  }
  void TearDown() override {
    // The files are closed while run_environment still points to env_, and only then is the
    // environment freed and the earlier one put back.
    close_run_files();
    free_environment(env_);
    run_environment = saved_;
    msg_run_start();
  }
  void setup(int edition = 40) {
    env_->options.edition = edition;
    msg_setup(env_->options);
  }
  std::string log() {
    // Written text may still sit in the stream's buffer, so it is flushed before the file is read
    // by its path. The handle is null once the end of a run has closed the log.
    if (env_->log_file) std::fflush(env_->log_file);
    return read_file(log_path_);
  }
  // Runs f, which must end the run with exit code 1.
  template <class F>
  void expect_stop(F f) {
    // The end of a run arrives as a thrown ELongJmpException. A normal return from f is a failure
    // too, and other exception types pass through to the test framework.
    try {
      f();
      ADD_FAILURE() << "the run went on";
    } catch (const ELongJmpException& e) {
      EXPECT_EQ(e.ExitCode, 1);
    }
  }

  TempDir dir_;
  std::string log_path_;
  TEnvironment* env_ = nullptr;
  TEnvironment* saved_ = nullptr;
  RecordingCallback callback_;
  CapturingSink sink_;
};

TEST_F(Messages, PrintedForms) {
  // Editions 10 and 50 print the number with 16000 added, so 5 becomes 16005. Edition 40 prints it
  // plain with at least three digits, as 005. Without a position the line starts at the "#".
  struct Case {
    int edition;
    int n;
    bool with_pos;
    const char* arg;
    const char* log;
  } cases[] = {
      {40, 5, true, nullptr, "a.vhd line 12 # 005: Unexpected non-graphic character found.\r\n"},
      {10, 5, true, nullptr, "a.vhd line 12 # 16005: Unexpected non-graphic character found.\r\n"},
      {50, 203, false, "clk", "# 16203: 'clk' has not been declared.\r\n"},
      {40, 203, false, "clk", "# 203: 'clk' has not been declared.\r\n"},
      {40, 203, true, "100%s", "a.vhd line 12 # 203: '100%s' has not been declared.\r\n"},
  };
  source_position pos{"a.vhd", 12};
  for (const Case& c : cases) {
    // Reopening the same path with "wb" empties the file, so the log holds just the line of the
    // current case.
    std::FILE* f = std::freopen(log_path_.c_str(), "wb", env_->log_file);
    env_->log_file = env_->options.log_file = f;
    setup(c.edition);
    env_->report_counter = 0;
    if (c.arg)
      msg_warning_s(0, c.n, c.arg, c.with_pos ? &pos : nullptr);
    else
      msg_warning(0, c.n, c.with_pos ? &pos : nullptr);
    EXPECT_EQ(log(), c.log) << c.n << " edition " << c.edition;
  }
}

TEST_F(Messages, HostReceivesTheBareTextWithKindAndPosition) {
  setup();
  source_position pos{"top.vhd", 7};
  // The kind follows the function called and not the text: 702 begins with "NOTE:" but reaches the
  // host as "[Warning]".
  msg_warning_s(0, 702, "q", &pos);
  msg_notice_s(0, 700, "s", &pos);  // notices never reach the host
  msg_warning_ss(0, 29, "netsmith", "k", nullptr);
  ASSERT_EQ(host_reports().size(), 2u);
  EXPECT_EQ(host_reports()[0].kind, "[Warning]");
  EXPECT_EQ(host_reports()[0].msg, "NOTE: Signal 'q' is assigned but is not used.");
  EXPECT_EQ(host_reports()[0].line, 7);
  EXPECT_EQ(host_reports()[0].file, "top.vhd");
  // A report without a position has line -1 and an empty file name at the host.
  EXPECT_EQ(host_reports()[1].line, -1);
  EXPECT_EQ(host_reports()[1].file, "");
  expect_stop([&] { msg_error_s(0, 203, "x", &pos); });
  ASSERT_EQ(host_reports().size(), 4u);
  EXPECT_EQ(host_reports()[2].kind, "[Error]");
  EXPECT_EQ(host_reports()[2].msg, "'x' has not been declared.");
  EXPECT_EQ(host_reports()[3].kind, "[Error]");
  // Two warnings and the error make 3; the notice is not counted. This closing line reaches the
  // host as a report of its own and, unlike the message texts, keeps its line end.
  EXPECT_EQ(host_reports()[3].msg, "3 Errors, exiting....\n");
}

TEST_F(Messages, NotesGoToTheLogOnlyAndAreCounted) {
  setup();
  source_position pos{"a.vhd", 3};
  msg_notice_s(0, 700, "s", &pos);
  msg_notice_s(0, 703, "p", &pos);
  // Both "\r" and "\n" end a line here, so this call writes two notes and brings the count to 4.
  msg_note_lines("first note\rsecond note\n", 0);
  EXPECT_EQ(log(),
            "a.vhd line 3 # 700: NOTE: Signal 's' is used but not assigned and is driven by\r\n"
            "     its default value.\r\n"
            "a.vhd line 3 # 703: NOTE: Port 'p' is not used.\r\n"
            "first note\r\n"
            "second note\r\n");
  EXPECT_TRUE(sink_.text.empty());
  EXPECT_TRUE(host_reports().empty());
  EXPECT_EQ(msg_note_count(), 4);
  EXPECT_EQ(env_->report_counter, 0);
  msg_print_totals();
  EXPECT_EQ(sink_.text, "4 Notes (see log file).\n");
}

// Flag 1 ends the progress line of a verbose phase first; each line counts
// as one note, so a one-line note with 1 reads the same either way the
// argument is understood.
TEST_F(Messages, NoteLinesEndTheProgressLineWithFlagOne) {
  env_->options.verbose_a = 1;
  setup();
  msg_print("Optimizing ...");
  msg_note_lines("sweep: 3 nodes removed\n", 0);
  msg_note_lines("Xilinx note\n", 1);
  msg_note_lines("one\ntwo\n", 1);
  EXPECT_EQ(log(), "Optimizing ...sweep: 3 nodes removed\r\n\r\nXilinx note\r\n\r\none\r\ntwo\r\n");
  // The sink gets the progress text and one line end for each of the two calls with flag 1; the
  // notes themselves go to the log only.
  EXPECT_EQ(sink_.text, "Optimizing ...\n\n");
  EXPECT_EQ(msg_note_count(), 4);
  EXPECT_EQ(env_->report_counter, 0);
}

TEST_F(Messages, TotalsSingularAndPlural) {
  setup();
  msg_notice_s(0, 700, "s", nullptr);
  // 526 and 525 come through msg_notice_s like 700 but are totalled as warnings. Printing the
  // totals does not reset them, so the second print shows 2 warnings.
  msg_notice_s(0, 526, "ff", nullptr);
  msg_print_totals();
  msg_notice_s(0, 525, "d", nullptr);
  msg_print_totals();
  EXPECT_NE(sink_.text.find("1 Note (see log file).\n1 Warning.\n"), std::string::npos) << sink_.text;
  EXPECT_NE(sink_.text.find("1 Note (see log file).\n2 Warnings.\n"), std::string::npos) << sink_.text;
}

TEST_F(Messages, TheEleventhCountedReportEndsTheRun) {
  setup();
  source_position pos{"a.vhd", 1};
  for (int i = 0; i < 10; ++i) msg_warning_s(0, 702, "s", &pos);
  EXPECT_EQ(env_->report_counter, 10);
  expect_stop([&] { msg_warning_s(0, 702, "s", &pos); });
  std::string text = log();
  EXPECT_NE(text.find("More than 10 Errors, exiting....\r\n"), std::string::npos);
  // The first and last match are the same, so the closing line is written once.
  EXPECT_EQ(text.find("More than"), text.rfind("More than"));
  EXPECT_EQ(host_reports().back().kind, "[Error]");
  EXPECT_EQ(host_reports().back().msg, "More than 10 Errors, exiting....\n");
  // Eleven warnings and the closing line make 12.
  EXPECT_EQ(host_reports().size(), 12u);
}

TEST_F(Messages, AnErrorEndsTheRunAtOnce) {
  setup();
  expect_stop([&] { msg_error(0, 408, nullptr); });
  EXPECT_EQ(log(), "# 408: Design contains no entity.\r\n1 Error, exiting....\r\n");
}

TEST_F(Messages, StopOnReportSparesOnly525) {
  setup();
  // With this field set, a warning ends the run without waiting for the eleventh report. 525 does
  // not stop it but is counted, hence "2 Errors" after 526.
  env_->stop_on_report = 1;
  msg_warning_s(0, 525, "d", nullptr);
  EXPECT_EQ(env_->report_counter, 1);
  expect_stop([&] { msg_warning_s(0, 526, "q", nullptr); });
  EXPECT_NE(log().find("2 Errors, exiting....\r\n"), std::string::npos);
}

TEST_F(Messages, CollectedErrorWaitsForTheFlush) {
  setup();
  source_position pos{"b.vhd", 9};
  msg_warning(0, 1, nullptr);  // a counted report before the collected one
  std::string before = log();
  // A first argument of 1 collects the report, and even an error then returns to the caller. The
  // later flush writes and counts it, again without ending the run.
  msg_error_s(1, 203, "x", &pos);
  EXPECT_EQ(log(), before) << "nothing of the collected report is written yet";
  EXPECT_EQ(env_->report_counter, 1);
  std::size_t host_count = host_reports().size();
  msg_flush_collected();
  EXPECT_EQ(log(), before + "b.vhd line 9 # 203: 'x' has not been declared.\r\n");
  EXPECT_EQ(env_->report_counter, 2);
  // The host hears of a collected report when it is written, not before.
  ASSERT_EQ(host_reports().size(), host_count + 1);
  EXPECT_EQ(host_reports().back().msg, "'x' has not been declared.");
  EXPECT_EQ(host_reports().back().kind, "[Error]");
  EXPECT_EQ(host_reports().back().line, 9);
}

TEST_F(Messages, DiscardedCollectedReportsNeverReachTheHost) {
  setup();
  // The mark remembers how far the collection had grown. Discarding to it drops "y", and "z",
  // collected afterwards, is still delivered.
  std::size_t mark = msg_collected_mark();
  std::size_t host_count = host_reports().size();
  msg_warning_s(1, 203, "y", nullptr);
  msg_collected_discard(mark);
  msg_warning_s(1, 203, "z", nullptr);
  msg_flush_collected();
  ASSERT_EQ(host_reports().size(), host_count + 1);
  EXPECT_EQ(host_reports().back().msg, "'z' has not been declared.");
  EXPECT_EQ(log().find("'y'"), std::string::npos);
}

TEST_F(Messages, BadCollectValueIsAnInternalError) {
  setup();
  // A collect argument of 2 is refused, and message 1 itself is not printed.
  expect_stop([&] { msg_warning(2, 1, nullptr); });
  EXPECT_EQ(log(), "Internal error: warning error collect parameter\r\n");
}

TEST_F(Messages, ErrorLinesCountAndStop) {
  setup();
  expect_stop([&] { msg_error_lines("first line\rsecond line", 2); });
  EXPECT_EQ(log(), "first line\r\nsecond line\r\n2 Errors, exiting....\r\n");
}

TEST_F(Messages, AssertionTexts) {
  setup();
  source_position pos{"c.vhd", 4};
  // A last argument of 1 prints the assertion and goes on, leaving the counter at 0; 2 ends the
  // run. The total therefore says "1 Error" although two lines were printed.
  msg_assert_report("value too big", &pos, nullptr, 1);
  EXPECT_EQ(env_->line_ended, 1);
  EXPECT_EQ(env_->report_counter, 0);
  expect_stop([&] { msg_assert_report("failure here", &pos, nullptr, 2); });
  EXPECT_EQ(log(), "c.vhd line 4: value too big\r\nc.vhd line 4: failure here\r\n1 Error, exiting....\r\n");
}

TEST_F(Messages, InternalErrorsAndAssert) {
  setup();
  Assert(true, "IRRED_C", 115);
  expect_stop([&] { Assert(false, "IRRED_C", 115); });
  EXPECT_EQ(log(), "IRRED_C(115) Internal error : Assertion failure\r\n");
  // A failed Assert ends the run without a report to the host and without an "exiting" line in the
  // log.
  EXPECT_TRUE(host_reports().empty());
}

TEST_F(Messages, InternalErrorWithoutPosition) {
  setup();
  expect_stop([&] { msg_internal_error("nil network", nullptr); });
  // The sink receives "\n" where the log file has "\r\n".
  EXPECT_EQ(sink_.text, "Internal error: nil network\n");
}

TEST_F(Messages, DeferredNoticesWaitForTheEndOfThePhase) {
  setup();
  msg_notice_s(1, 526, "ff1", nullptr);
  // The argument 1 of the call before starts the deferral, and this notice waits as well although
  // it passes 0. That keeps the two in order when msg_end_phase writes them.
  msg_notice_s(0, 526, "ff2", nullptr);
  EXPECT_EQ(log(), "");
  msg_end_phase();
  EXPECT_EQ(log(),
            "# 526: WARNING: Flip-flop 'ff1' has missing set or reset.\r\n"
            "# 526: WARNING: Flip-flop 'ff2' has missing set or reset.\r\n");
  msg_notice_s(0, 526, "ff3", nullptr);
  EXPECT_NE(log().find("ff3"), std::string::npos) << "the deferral ended with the phase";
}

TEST_F(Messages, WithoutLogOrCallbackTheRulesStillHold) {
  std::fclose(env_->log_file);
  // The closed handle is cleared from both fields, so that neither setup() nor TearDown meets it
  // again.
  env_->log_file = env_->options.log_file = nullptr;
  qzNetsmith_SetCallback_ErrorMesssage(nullptr);
  setup();
  for (int i = 0; i < 10; ++i) msg_warning(0, 1, nullptr);
  expect_stop([&] { msg_warning(0, 1, nullptr); });
  EXPECT_EQ(env_->report_counter, 11);
}

TEST_F(Messages, ALogWriteErrorEndsTheRunAsAFullDisk) {
  std::fclose(env_->log_file);
  // On Linux /dev/full opens normally but refuses written data with "no space left", so the
  // failure comes from writing the log and not from opening it.
  env_->log_file = env_->options.log_file = std::fopen("/dev/full", "wb");
  ASSERT_NE(env_->log_file, nullptr);
  setup();
  expect_stop([&] { msg_print("a line the log loses\n"); });
  EXPECT_EQ(sink_.text, "# 034: Disk is full\n");
  EXPECT_EQ(env_->log_file, nullptr) << "the run's end closed the log";
  EXPECT_TRUE(host_reports().empty());
}

TEST_F(Messages, DiskFull) {
  setup();
  expect_stop([&] { msg_disk_full(); });
  EXPECT_EQ(log(), "# 034: Disk is full\r\n");
}

}  // namespace
