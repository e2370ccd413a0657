// forgehost driving a generator: the NullForge test plug-in loaded from the
// test host folder, generated and configured, its settings restored and
// stored, its dialogs answered from the command line, and the failures a
// user can run into.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "CommandLoop.h"
#include "EDAClientMessageBox.h"
#include "HostTestKit.h"
#include "WinHelp.h"

using hostkit::ReadFile;
using hostkit::Run;
using hostkit::TRun;
using hostkit::TScratch;
using hostkit::WriteFile;

namespace {

const std::string kNull = TEST_DIR "/data/null.json";

// forgehost on a copy of null.json in dir, with the test host folder.
TRun Forgehost(const TScratch& dir, std::vector<std::string> args) {
  // A fresh copy of the project goes into dir on every call, and the run's working folder is dir,
  // so relative names such as t.txt and out/null.null land there. Other files in dir stay: a
  // second call in the same test finds the s.json the first one left.
  WriteFile(dir / "null.json", ReadFile(kNull));
  // The fixed arguments go in front of the test's own. The program must be element 0, and the
  // project name must not end up as the value of an option in args.
  args.insert(args.begin(), {FORGEHOST_EXE, "null.json", "--host", FAKE_HOST_DIR, "--check-refs"});
  return Run(args, dir.str());
}

// Splits at line feeds. A final line feed adds no empty element ("a\nb\n" gives a and b), while an
// empty line in the middle is kept. Without a last line feed, end is npos and substr cuts the
// oversized length to what is left.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// Whether every one of wanted appears in lines, in that order.
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  // Index of the wanted line to look for next. Other lines may stand between the matches, and one
  // line satisfies at most one entry, so a text wanted twice has to occur twice.
  std::size_t next = 0;
  for (const std::string& line : lines)
    if (next < wanted.size() && line == wanted[next]) ++next;
  return next == wanted.size();
}

TEST(CommandLoop, GenerateReportsTheFileAndSucceeds) {
  TScratch dir;
  TRun r = Forgehost(dir, {"--generate", "NullForge", "--transcript", "t.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  std::vector<std::string> t = lines_of(ReadFile(dir / "t.txt"));
  EXPECT_TRUE(in_order(t, {"REPORT\t2\tout/null.null", "REPORT\t3\tout/null.null", "RESULT\tGenerate\t0x00000000\t-1"}))
      << ReadFile(dir / "t.txt");
  // The generator ends its line with CR LF, so the comparison holds only if the file is read back
  // without newline translation.
  EXPECT_EQ(ReadFile(dir / "out/null.null"), "NullForge X=1 generation=1\r\n");
}

TEST(CommandLoop, AGeneratorLoadedTwiceKeepsSeparateState) {
  TScratch dir;
  TRun r = Forgehost(dir, {"--generate", "NullForge", "--generate", "NullForge", "--transcript", "t.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  std::string t = ReadFile(dir / "t.txt");
  const std::string one = "RESULT\tInitialize\t0x00000000\nRESULT\tSetOutputDirectory\t0x00000000\n"
                          "REPORT\t2\tout/null.null\nREPORT\t3\tout/null.null\nRESULT\tGenerate\t0x00000000\t-1\n";
  // Compared whole, not with in_order: the second --generate has to repeat Initialize and
  // SetOutputDirectory as well, and nothing may stand between the two runs.
  EXPECT_EQ(t, one + one);
  // Both runs write the same file, so this is the second one's output. A generation counter shared
  // by the two loads would have reached 2 here.
  EXPECT_EQ(ReadFile(dir / "out/null.null"), "NullForge X=1 generation=1\r\n") << "a fresh generator each time";
}

TEST(CommandLoop, ConfigureWithOKStoresTheLine) {
  TScratch dir;
  TRun r = Forgehost(dir, {"--configure", "NullForge", "--press", "OK", "--settings", "s.json", "--transcript", "t.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  // 1 is IDOK, the result the dialog box returns. The transcript holds the same answer with tabs
  // between its columns.
  EXPECT_EQ(r.Out, "DIALOG \"Null Properties\" -> 1\n");
  std::vector<std::string> t = lines_of(ReadFile(dir / "t.txt"));
  EXPECT_TRUE(in_order(t, {"DIALOG\tNull Properties\t->\t1", "RESULT\tConfigure\t0x00000000\t-1"}));
  EXPECT_EQ(ReadFile(dir / "s.json"), "{\n  \"Null\": [\n    \"Record=Null|X=1\"\n  ]\n}\n");
}

TEST(CommandLoop, StoredSettingsAreRestoredAndADialogEditsThem) {
  TScratch dir;
  WriteFile(dir / "s.json", "{\"Null\": [\"Record=Null|X=7\"]}");
  // The edit is made before the button is pressed, so this shows that Cancel (IDCANCEL, 2) drops a
  // value already typed: X stays 7 in the settings file.
  TRun cancelled =
      Forgehost(dir, {"--configure", "NullForge", "--set", "XEdit=9", "--press", "Cancel", "--settings", "s.json"});
  ASSERT_EQ(cancelled.Exit, 0) << cancelled.Err;
  EXPECT_EQ(cancelled.Out, "DIALOG \"Null Properties\" -> 2\n");
  EXPECT_NE(ReadFile(dir / "s.json").find("Record=Null|X=7"), std::string::npos);

  // Runs in the same folder, so it starts from the X=7 line that the cancelled run left in s.json.
  TRun accepted = Forgehost(dir, {"--configure", "NullForge", "--set", "XEdit=9", "--press", "OK", "--settings",
                                  "s.json", "--generate", "NullForge"});
  ASSERT_EQ(accepted.Exit, 0) << accepted.Err;
  EXPECT_NE(ReadFile(dir / "s.json").find("Record=Null|X=9"), std::string::npos);
  // Configure and Generate share one run here. X=9 in the output shows that the generator gets the
  // line accepted in the dialog, not the one read at the start.
  EXPECT_EQ(ReadFile(dir / "out/null.null"), "NullForge X=9 generation=1\r\n");
}

TEST(CommandLoop, AnUnansweredDialogIsCancelledAndSaysSo) {
  TScratch dir;
  TRun r = Forgehost(dir, {"--configure", "NullForge", "--transcript", "t.txt"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "\"Null Properties\": no answer given, cancelled -> 2\n");
  // A cancelled Configure still has a success status and exit code 0. The last column tells the
  // two outcomes apart: 0 here, -1 after OK.
  EXPECT_NE(ReadFile(dir / "t.txt").find("RESULT\tConfigure\t0x00000000\t0\n"), std::string::npos);
}

TEST(CommandLoop, FailuresExitOneWithTheReason) {
  struct TCase {
    std::vector<std::string> args;
    std::string err;
  };
  // Each err is searched for as a part of stderr, so the output folder case can stop before the
  // path and the system's reason. That case names null.json, the project copy, which is a regular
  // file and cannot become a folder.
  const TCase cases[] = {
      {{"--configure", "NullForge", "--set", "XEdit=seven", "--press", "OK"},
       "forgehost: Configure failed with status 0x8000FFFF\n"},
      {{"--generate", "NullForge", "--external", "A=1"}, "forgehost: NullForge takes no external parameters (--external)\n"},
      {{"--generate", "Missing"}, std::string("forgehost: cannot load ") + FAKE_HOST_DIR + "/System/Missing.so\n"},
      {{"--generate", "NullForge", "--outdir", "null.json"}, "forgehost: cannot make the output folder "},
      {{"--set", "NoSuchControl=1", "--press", "OK", "--configure", "NullForge"},
       "\"Null Properties\": set \"NoSuchControl=1\": no control named \"NoSuchControl\"\n"},
  };
  for (const TCase& c : cases) {
    // Element 1 is the value of the case's first option, such as NullForge or Missing, which is
    // enough to find the failing row.
    SCOPED_TRACE(c.args[1]);
    TScratch dir;
    TRun r = Forgehost(dir, c.args);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
  }
}

TEST(CommandLoop, AnOutputFolderTooLongForItsRecordIsRefused) {
  TScratch dir;
  // Two names of 120 and 140 characters, each below the 255 that common file systems allow for one
  // name, make 261 with the slash between them, even before the scratch folder's own path is
  // added.
  std::string out = dir / std::string(120, 'o') + "/" + std::string(140, 'u');
  TRun r = Forgehost(dir, {"--generate", "NullForge", "--outdir", out, "--transcript", "t.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_NE(r.Out.find("[Error] Null: path too long: " + out), std::string::npos) << r.Out;
  // The refusal is the generator's own answer to SetOutputDirectory, so it appears both as a
  // status in the transcript and as an error message on stdout.
  EXPECT_NE(ReadFile(dir / "t.txt").find("RESULT\tSetOutputDirectory\t0x8000FFFF\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out + "/null.null"));
}

TEST(CommandLoop, TheOutputFolderIsMade) {
  TScratch dir;
  TRun r = Forgehost(dir, {"--generate", "NullForge", "--outdir", "deep/er/out"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "deep/er/out/null.null"));
}

// In-process: the loop's record of message boxes and help requests, and its
// report callback, which answers only the generator that runs.
TEST(CommandLoop, MessageBoxesAndHelpRequestsAreRecorded) {
  TScratch dir;
  forgehost::THostOptions options;
  options.TranscriptFile = dir / "t.txt";
  auto host = hostkit::Host(dir.str(), ReadFile(kNull), options);
  auto store = forgehost::TSettingsStore::FromProject(host->Model().Data());
  forgehost::TDialogScript script;
  // The answer is found by the message box's caption, so it has to match the caption passed to
  // ConfirmYesNo below.
  script.Answers = {{"File Modified", "Yes"}};
  std::ostringstream out, err;
  {
    // The inner block ends the loop's life before the checks. The loop takes message boxes and
    // help requests while it exists and gives them up when it is destroyed.
    forgehost::TCommandLoop loop(*host, store, script, std::nullopt, out, err);
    // No box is shown: the script's Yes becomes 6 (IDYES), which ConfirmYesNo turns into true.
    EXPECT_TRUE(ConfirmYesNo("File Modified", "File a.pld has been modified. Do you wish to save?"));
    WinHelpA(nullptr, "/h/Help/Null.hlp", HELP_CONTEXT, 12);
  }
  WinHelpA(nullptr, "/h/after.hlp", HELP_CONTEXT, 1);  // the loop has gone
  EXPECT_EQ(out.str(), "ASK \"File Modified\": File a.pld has been modified. Do you wish to save? -> 6\n");
  EXPECT_EQ(err.str(), "");
  // The transcript has to be closed before it is read back, so that everything recorded is in the
  // file. The later help request is missing from it.
  ASSERT_TRUE(host->Transcript().Close(nullptr));
  EXPECT_EQ(ReadFile(dir / "t.txt"),
            "ASK\tFile Modified\tFile a.pld has been modified. Do you wish to save?\t->\t6\n"
            "HELP\t/h/Help/Null.hlp\tHELP_CONTEXT\t12\n");
  platform_reset_help_requests();
}

TEST(CommandLoop, AScriptTheDriversRefuseIsAUsageError) {
  TScratch dir;
  auto host = hostkit::Host(dir.str(), ReadFile(kNull));
  auto store = forgehost::TSettingsStore::FromProject(host->Model().Data());
  forgehost::TDialogScript script;
  script.Answers = {{"Caption", ""}};
  std::ostringstream out, err;
  EXPECT_THROW(forgehost::TCommandLoop(*host, store, script, std::nullopt, out, err), forgehost::EUsageError);
  // A constructor that throws gets no destructor call, so the loop has to leave no modal driver
  // installed by itself, or a later dialog would reach an object that does not exist.
  EXPECT_EQ(platform_modal_driver(), nullptr);
}

}  // namespace
