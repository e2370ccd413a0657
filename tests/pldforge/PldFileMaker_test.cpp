// The PLD generator's Generate run end to end by forgehost: the CUPL file,
// the compile request, the panel's reports and the simulation hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "PldTestKit.h"

namespace {

using pldkit::ReadFile;
using pldkit::TRun;
using pldkit::TScratch;

// Starts forgehost as a separate process on a copy of the demo project and judges the run by what
// it leaves behind: exit code, transcript, PLD file, compile request and the hand-over file
// TempPLDNet.cfg. Each test works in a scratch folder and changes the project by text replacement,
// so the cases differ from the stored demo in a few named places only. RunFocused and RunDemo
// write the project, run the host and collect the transcript; PanelTexts reduces that to the panel
// messages that most comparisons use. The order of those messages is part of what is checked.
const std::string kData = TEST_DIR "/data";

// Splits at LF only, so a CR stays at the end of its line. A final line break does not produce an
// empty last entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The transcript's panel texts ("MSG" events) and clears, in order.
std::vector<std::string> PanelTexts(const std::string& transcript) {
  std::vector<std::string> out;
  // Events are lines with tab-separated fields: the kind, then for MSG the severity, the text and
  // the source. "MSG, [Notice], x.lst was not generated., CUPL" becomes "[Notice] CUPL: x.lst was
  // not generated."; other events are skipped.
  for (const std::string& line : Lines(transcript)) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    if (fields.empty()) continue;
    if (fields[0] == "CLEAR") out.push_back("CLEAR");
    // The source is field 3, so a line with fewer than four fields is left out and not read past
    // its end.
    if (fields[0] == "MSG" && fields.size() > 3) out.push_back(fields[1] + " " + fields[3] + ": " + fields[2]);
  }
  return out;
}

// The text with every replacement made; each must be found.
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  // The edits apply in order and each replaces only the first occurrence, so a later edit sees the
  // result of the earlier ones. A text that is not found fails the test at once by name, which
  // shows when the demo project has changed under the tests.
  for (const auto& [from, to] : edits) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// The issue's own run: the demo as it stands, the schematic focused.
TEST(PldFileMaker, TheDemoProjectIsTranslatedCompiledAndReported) {
  TScratch dir;
  std::string out = dir / "out", temp = dir / "tmp", transcript = dir / "t.txt", project = dir / "pld_demo.json";
  std::filesystem::create_directories(temp);
  std::filesystem::copy_file(kData + "/pld_demo.json", project);
  // The clock is fixed because the PLD file is compared byte for byte with a stored one; the
  // result must not depend on the day of the run.
  TRun r = pldkit::Run({FORGEHOST_EXE, project, "--generate", "PldForge", "--clock", "2026-12-31T13:05:09",
                "--transcript", transcript, "--outdir", out, "--temp", temp, "--check-refs"});
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_EQ(ReadFile(out + "/pld_demo.pld"), ReadFile(kData + "/pld_demo.pld"));

  std::vector<std::string> request = Lines(ReadFile(out + "/pld_demo.req"));
  std::vector<std::string> expected;
  std::string defaults = pldkit::kDefaultSettingsLine;
  // The settings are one line of entries separated by "|", while the request has one entry to a
  // line.
  std::replace(defaults.begin(), defaults.end(), '|', '\n');
  // The default device and library are left out here and expected at the end with the project's
  // own values, TST22 and TestLib. The comparison of the whole list also fixes the order:
  // settings, the two file names, then the device.
  for (const std::string& entry : Lines(defaults))
    if (!entry.starts_with("PldDeviceName=") && !entry.starts_with("PldDeviceLibrary=")) expected.push_back(entry);
  expected.push_back("PldFileName=" + out + "/pld_demo.pld");
  expected.push_back("OriginalPldFileName=" + std::string(dir / "pld_demo.prj"));
  expected.push_back("PldDeviceName=TST22");
  expected.push_back("PldDeviceLibrary=TestLib");
  EXPECT_EQ(request, expected);

  std::vector<std::string> panel = PanelTexts(ReadFile(transcript));
  // Guards the iterator arithmetic below: the four last entries must exist, with the opening CLEAR
  // before them.
  ASSERT_GE(panel.size(), 5u);
  EXPECT_EQ(panel.front(), "CLEAR");
  std::vector<std::string> tail(panel.end() - 4, panel.end());
  // The demo's compile step writes no files, so only the translated PLD file is "created" and the
  // three expected outputs are reported as missing; the run still succeeds.
  EXPECT_EQ(tail, (std::vector<std::string>{"[Notice] CUPL: pld_demo.pld has been successfully created.",
                                            "[Notice] CUPL: pld_demo.abs was not generated.",
                                            "[Notice] CUPL: pld_demo.jed was not generated.",
                                            "[Notice] CUPL: pld_demo.lst was not generated."}))
      << testing::PrintToString(panel);
  EXPECT_NE(std::find(panel.begin(), panel.end(), "[Notice] SchToPLD: PLD Netlist Translator Successful."),
            panel.end());

  // The original name is the project's with the extension .prj, although the host was given the
  // .json file. Lines end in CR LF.
  EXPECT_EQ(ReadFile(temp + "/TempPLDNet.cfg"), "[Simulation]\r\nOriginalPldFileName=" + dir.str() +
                                                    "/pld_demo.prj\r\nPLDFileName=" + out +
                                                    "/pld_demo.pld\r\nAbort=0\r\n");
}

namespace {

// The outcome of one RunFocused call, gathered right after the host has ended.
struct TFocusedRun {
  TRun Run;
  std::vector<std::string> Panel;
  std::string Transcript;
  // Whether TempPLDNet.cfg was written to the temporary folder.
  bool HandOver = false;
  // Whether out/pld_demo.pld exists, that is, whether the schematic was translated instead of the
  // focused document being used.
  bool Translated = false;
};

// The demo project with its focused CUPL document logic.pld (second list,
// modified), answered as given.
TFocusedRun RunFocused(TScratch& dir, const std::string& answer, const std::string& list = "2") {
  // "none" puts another document in the place of logic.pld, so the focused document is not in the
  // project though the file exists on disk. Any other value goes into the JSON as the list number.
  std::string replaced = list == "none" ? "{ \"path\": \"other.txt\", \"kind\": \"TEXT\","
                                        : "{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": " + list + ",";
  // Besides moving the focus to logic.pld, the edits let the compile step write a list file, so
  // that a finished compile can be recognised by its last report.
  pldkit::WriteFile(dir / "pld_demo.json",
                    Edited(ReadFile(kData + "/pld_demo.json"),
                           {{"{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 2,", replaced},
                            {"\"focused\": \"pld_demo.sch\"", "\"focused\": \"logic.pld\""},
                            {"\"write\": []", "\"write\": [ \"lst\" ]"}}));
  pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
  std::string temp = dir / "tmp", transcript = dir / "t.txt";
  std::filesystem::create_directories(temp);
  std::vector<std::string> args{FORGEHOST_EXE, dir / "pld_demo.json", "--generate", "PldForge", "--transcript",
                                transcript, "--outdir", dir / "out", "--temp", temp};
  // Scripts the reply to the box captioned "File Modified". With an empty answer no such option is
  // passed.
  if (!answer.empty()) args.insert(args.end(), {"--answer", "File Modified=" + answer});
  // The scratch folder stays with the caller, which looks at further files in it after the return.
  TFocusedRun r;
  r.Run = pldkit::Run(args);
  r.Transcript = ReadFile(transcript);
  r.Panel = PanelTexts(r.Transcript);
  r.HandOver = std::filesystem::exists(temp + "/TempPLDNet.cfg");
  r.Translated = std::filesystem::exists(dir / "out/pld_demo.pld");
  return r;
}

}  // namespace

TEST(PldFileMaker, AFocusedCuplDocumentOfTheSecondListIsSavedOnYesAndCompiledWhereItLies) {
  TScratch dir;
  TFocusedRun r = RunFocused(dir, "Yes");
  EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
  EXPECT_FALSE(r.Translated);
  // The save has to be carried out by the host as an event of its own, not just be reported in the
  // panel.
  EXPECT_NE(r.Transcript.find("SAVE\tlogic.pld\tCUPL"), std::string::npos) << r.Transcript;
  ASSERT_GE(r.Panel.size(), 2u);
  // Entry 0 is the CLEAR that opens the run.
  EXPECT_EQ(r.Panel[1], "[Notice] CUPL: logic.pld was saved.");
  EXPECT_EQ(r.Panel.back(), "[Notice] CUPL: logic.lst has been successfully created.");
  // The request lies beside logic.pld and not in the output folder: a document of the second list
  // is compiled without a copy.
  EXPECT_TRUE(std::filesystem::exists(dir / "logic.req"));
  EXPECT_TRUE(r.HandOver);
}

TEST(PldFileMaker, NoToTheSaveQuestionOrADocumentOutsideTheProjectStopsTheRun) {
  {
    TScratch dir;
    TFocusedRun r = RunFocused(dir, "No");
    EXPECT_NE(r.Run.Exit, 0);
    // Refusing the save ends the run without a message: the panel is cleared and nothing follows,
    // and neither a request nor a hand-over file is written.
    EXPECT_EQ(r.Panel, std::vector<std::string>{"CLEAR"});
    EXPECT_FALSE(r.HandOver);
    EXPECT_FALSE(std::filesystem::exists(dir / "logic.req"));
  }
  {
    TScratch dir;
    // Here the reason is told to the user, and the run does not fall back to translating the
    // schematic.
    TFocusedRun r = RunFocused(dir, "", "none");
    EXPECT_NE(r.Run.Exit, 0);
    EXPECT_EQ(r.Panel, (std::vector<std::string>{"CLEAR", "[Notice] CUPL: logic.pld is not part of the current project."}));
    EXPECT_FALSE(r.HandOver);
    EXPECT_FALSE(r.Translated);
  }
}

namespace {

namespace fs = std::filesystem;

// The outcome of one RunDemo call. Unlike TFocusedRun it has no flags; the tests look at the files
// themselves.
struct TDemoRun {
  TRun Run;
  std::string Transcript;
  std::vector<std::string> Panel;
};

// forgehost --generate PldForge on the demo project with the edits made,
// written into folder (tmp/ beneath it; the output folder out/ unless
// given).
TDemoRun RunDemo(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& edits,
                 const std::string& outdir = "") {
  // Also creates `folder` itself on the way, which has to exist before the project is written into
  // it.
  fs::create_directories(folder + "/tmp");
  pldkit::WriteFile(folder + "/pld_demo.json", Edited(ReadFile(kData + "/pld_demo.json"), edits));
  // The clock is the one of the stored PLD file, so any test here may compare with it. No answer
  // is scripted for the save question.
  std::vector<std::string> args{FORGEHOST_EXE,  folder + "/pld_demo.json", "--generate", "PldForge", "--clock",
                                "2026-12-31T13:05:09", "--transcript", folder + "/t.txt", "--outdir",
                                outdir.empty() ? folder + "/out" : outdir, "--temp", folder + "/tmp"};
  TDemoRun r;
  r.Run = pldkit::Run(args);
  r.Transcript = ReadFile(folder + "/t.txt");
  r.Panel = PanelTexts(r.Transcript);
  return r;
}

// A file written an hour ago.
void WriteOld(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  pldkit::WriteFile(path, text);
  // A whole hour lies far beyond the resolution of file times, so the order of two files does not
  // depend on how quickly they were written.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Returns the whole list when it has fewer than n entries, so a panel that is too short shows up
// as a failed comparison and not as an iterator before the beginning.
std::vector<std::string> Tail(const std::vector<std::string>& v, std::size_t n) {
  return {v.end() - std::ptrdiff_t(std::min(n, v.size())), v.end()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The closing quote and bracket in the pattern tie the edit to the end of the settings, where the
// new entry is appended after a "|".
const std::pair<std::string, std::string> kWithAscii{"PldMinimizeMethod=1\" ]",
                                                     "PldMinimizeMethod=1|PldOutputOptionAscii=True\" ]"};

}  // namespace

// Every report of the table, the dates set by the test: the PLD file and
// the list rewritten ("updated"), abs new ("created"), jed kept ("has not
// been changed."), hl removed by the compile ("was not generated."); the
// list last, abs without cross-probe and end notification, rep notified
// without a panel entry.
TEST(PldFileMaker, EveryReportStatusInTableOrderWithTheListLast) {
  TScratch dir;
  // These four exist before the run, an hour old. Both facts matter: a file that was not there
  // before counts as created, and one whose date stays the same counts as not changed. The abs
  // file is left out on purpose, to be the new one.
  for (const char* ext : {"pld", "hl", "jed", "lst"}) WriteOld(dir / "out/pld_demo." + ext, "old\r\n");
  TDemoRun r = RunDemo(dir.str(), {{"\"write\": []", "\"write\": [ \"abs\", \"lst\", \"rep\" ]"}, kWithAscii});
  EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
  // The PLD file comes from the translation and is reported first. After it come the compile's
  // outputs, with lst moved behind jed to the end.
  EXPECT_EQ(Tail(r.Panel, 5), (std::vector<std::string>{"[Notice] CUPL: pld_demo.pld has been successfully updated.",
                                                        "[Notice] CUPL: pld_demo.hl was not generated.",
                                                        "[Notice] CUPL: pld_demo.abs has been successfully created.",
                                                        "[Notice] CUPL: pld_demo.jed has not been changed.",
                                                        "[Notice] CUPL: pld_demo.lst has been successfully updated."}))
      << testing::PrintToString(r.Panel);
  const std::string& t = r.Transcript;
  // The three empty fields after the file name are where the jed message below carries its
  // cross-probe: the process to start and its parameters.
  EXPECT_TRUE(Has(t, "MSG\t[Notice]\tpld_demo.abs has been successfully created.\tCUPL\tpld_demo.abs\t\t\t71\n")) << t;
  EXPECT_TRUE(Has(t, "MSG\t[Notice]\tpld_demo.jed has not been changed.\tCUPL\tpld_demo.jed\tPLD:ViewError\t"
                     "FullDocumentPath=out/pld_demo.jed|EditorKind=Text\t71\n"))
      << t;
  // Written files with cross-probe are finished; others are not.
  for (const char* ext : {"pld", "lst", "rep"}) EXPECT_TRUE(Has(t, std::string("REPORT\t3\tout/pld_demo.") + ext + "\n")) << ext;
  // Each lacks a condition: abs was written but has no cross-probe, jed has one but was not
  // written, and hl was removed.
  for (const char* ext : {"abs", "jed", "hl"}) EXPECT_FALSE(Has(t, std::string("REPORT\t3\tout/pld_demo.") + ext + "\n")) << ext;
  // The other notification, 2, goes out for each of these outputs whether or not it was written,
  // even for hl, which no longer exists.
  for (const char* ext : {"hl", "abs", "lst", "jed", "rep"})
    EXPECT_TRUE(Has(t, std::string("REPORT\t2\tout/pld_demo.") + ext + "\n")) << ext;
  EXPECT_FALSE(Has(t, "pld_demo.rep\tCUPL")) << "rep has no panel entry";
  // The old content shows that jed was really left alone and not rewritten with an unchanged
  // report.
  EXPECT_EQ(ReadFile(dir / "out/pld_demo.jed"), "old\r\n");
  EXPECT_FALSE(fs::exists(dir / "out/pld_demo.hl"));
}

// A failed compile reports the list only, still last; the outputs it wrote
// are not reported, and the run fails.
TEST(PldFileMaker, AFailedCompileReportsOnlyTheList) {
  TScratch dir;
  // The scripted compile writes two files and then reports failure, so there is something to leave
  // out of the reports.
  TDemoRun r = RunDemo(dir.str(), {{"\"compile\": { \"ok\": true, \"write\": []",
                                    "\"compile\": { \"ok\": false, \"write\": [ \"abs\", \"lst\" ]"}});
  EXPECT_NE(r.Run.Exit, 0);
  EXPECT_EQ(Tail(r.Panel, 2), (std::vector<std::string>{"[Notice] CUPL: pld_demo.pld has been successfully created.",
                                                        "[Notice] CUPL: pld_demo.lst has been successfully created."}))
      << testing::PrintToString(r.Panel);
  // Without this check the loop below would pass just as well if the file had never been written.
  EXPECT_TRUE(fs::exists(dir / "out/pld_demo.abs"));
  for (const std::string& p : r.Panel) EXPECT_FALSE(Has(p, "pld_demo.abs") || Has(p, "pld_demo.jed")) << p;
  // Not an abort: the hand-over is written.
  EXPECT_TRUE(Has(ReadFile(dir / "tmp/TempPLDNet.cfg"), "Abort=0\r\n"));
}

// A focused CUPL document of the project's first list is copied into the
// output folder only when it is newer than the copy there, and never over
// itself; the copy is what is compiled.
TEST(PldFileMaker, AFocusedDocumentOfTheFirstListIsCopiedOnlyWhenNewer) {
  // logic.pld stands twice in the project text, once with its list number and once with its
  // modified mark, so the first and the third edit change different entries. Clearing the mark
  // avoids the save question, for which RunDemo has no answer.
  const std::vector<std::pair<std::string, std::string>> firstList = {
      {"{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 2,", "{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 1,"},
      {"\"focused\": \"pld_demo.sch\"", "\"focused\": \"logic.pld\""},
      {"\"kind\": \"CUPL\", \"modified\": true", "\"kind\": \"CUPL\", \"modified\": false"}};
  {
    SCOPED_TRACE("newer than its copy");
    TScratch dir;
    pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
    // The source is written at the present time and the copy set back an hour, so the source is
    // the newer one.
    WriteOld(dir / "out/logic.pld", "OLD COPY\r\n");
    TDemoRun r = RunDemo(dir.str(), firstList);
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    EXPECT_EQ(ReadFile(dir / "out/logic.pld"), "Y = A;\r\n");
    // "/" binds tighter than "+", so the path is built first and the key put before it. The line
    // break inside the literal makes the match run to the end of the line.
    EXPECT_TRUE(Has(ReadFile(dir / "out/logic.req"), "PldFileName=" + dir / "out/logic.pld\n"));
    // The original name keeps pointing at the project's document, while the compiled name is the
    // copy.
    EXPECT_TRUE(Has(ReadFile(dir / "out/logic.req"), "OriginalPldFileName=" + dir / "logic.pld\n"));
    EXPECT_FALSE(fs::exists(dir / "out/pld_demo.pld")) << "nothing is translated";
  }
  {
    SCOPED_TRACE("older than its copy");
    TScratch dir;
    // The ages are reversed: the copy in the output folder is newer and must survive, yet it is
    // still what gets compiled.
    WriteOld(dir / "logic.pld", "Y = A;\r\n");
    pldkit::WriteFile(dir / "out/logic.pld", "NEWER COPY\r\n");
    TDemoRun r = RunDemo(dir.str(), firstList);
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    EXPECT_EQ(ReadFile(dir / "out/logic.pld"), "NEWER COPY\r\n");
    EXPECT_TRUE(fs::exists(dir / "out/logic.req"));
  }
  {
    SCOPED_TRACE("the output folder is the document's own");
    TScratch dir;
    pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
    // The third argument makes the document's folder the output folder, so source and target are
    // one file. Copying it onto itself could empty it, hence the check of the content.
    TDemoRun r = RunDemo(dir.str(), firstList, dir.str());
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    EXPECT_EQ(ReadFile(dir / "logic.pld"), "Y = A;\r\n");
    EXPECT_TRUE(Has(ReadFile(dir / "logic.req"), "PldFileName=" + dir / "logic.pld\n"));
  }
}

// The kind is compared exactly with "CUPL": a focused document of another
// kind, or "cupl", leaves the schematic to be translated.
TEST(PldFileMaker, AFocusedDocumentOfAnotherKindIsNotCompiled) {
  for (const char* kind : {"TEXT", "cupl"}) {
    SCOPED_TRACE(kind);
    TScratch dir;
    pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
    // The modified mark stays true, so treating the document as CUPL would raise the save
    // question; the missing ASK event below shows that it was passed over before that.
    TDemoRun r = RunDemo(dir.str(), {{"\"focused\": \"pld_demo.sch\"", "\"focused\": \"logic.pld\""},
                                     {"{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"modified\": true }",
                                      std::string("{ \"path\": \"logic.pld\", \"kind\": \"") + kind +
                                          "\", \"modified\": true }"}});
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    // The schematic's translation must be the same as in the plain demo run, although another
    // document has the focus.
    EXPECT_EQ(ReadFile(dir / "out/pld_demo.pld"), ReadFile(kData + "/pld_demo.pld"));
    EXPECT_FALSE(Has(r.Transcript, "ASK\t")) << r.Transcript;
    EXPECT_FALSE(fs::exists(dir / "logic.req"));
    EXPECT_TRUE(fs::exists(dir / "out/pld_demo.req"));
  }
}

// The first ".SI" document of the project is copied beside the PLD file
// that is compiled, the translated one as well as a focused one.
TEST(PldFileMaker, TheSimulationInputIsCopiedBesideThePldFile) {
  // Inserts the new document in front of logic.pld by repeating the start of that entry, so the
  // rest of the entry stays valid JSON and later edits still find their text.
  const std::pair<std::string, std::string> withSi{
      "{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 2,",
      "{ \"path\": \"vectors.si\", \"kind\": \"TEXT\", \"level\": 1 },\n"
      "    { \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 2,"};
  {
    TScratch dir;
    pldkit::WriteFile(dir / "vectors.si", "ORDER: A, Y;\r\n");
    TDemoRun r = RunDemo(dir.str(), {withSi});
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    // The copy takes the base name of the PLD file and the extension in capitals, though the
    // source is "vectors.si"; on a file system that minds letter case the exact name matters.
    EXPECT_EQ(ReadFile(dir / "out/pld_demo.SI"), "ORDER: A, Y;\r\n");
  }
  {
    TScratch dir;
    pldkit::WriteFile(dir / "vectors.si", "ORDER: A, Y;\r\n");
    pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
    TDemoRun r = RunDemo(dir.str(), {withSi,
                                     {"\"focused\": \"pld_demo.sch\"", "\"focused\": \"logic.pld\""},
                                     {"\"kind\": \"CUPL\", \"modified\": true", "\"kind\": \"CUPL\", \"modified\": false"}});
    EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
    // logic.pld is in the second list and is compiled where it lies, so the copy goes beside it
    // and not into the output folder.
    EXPECT_EQ(ReadFile(dir / "logic.SI"), "ORDER: A, Y;\r\n");
  }
}

// A path that a parameter string cannot carry is not compiled.
TEST(PldFileMaker, APathWithABarOrAControlCharacterIsNotCompiled) {
  // "|" separates the entries of a parameter string, so a path holding it would be cut in two. The
  // last name is joined from two pieces because "\x01b" in one literal would be read as the single
  // character 0x1B.
  for (const std::string& folder : std::vector<std::string>{"a|b", "a\tb", std::string("a\x01") + "b"}) {
    SCOPED_TRACE(testing::PrintToString(folder));
    TScratch dir;
    std::string project = dir / folder;
    TDemoRun r = RunDemo(project, {});
    EXPECT_NE(r.Run.Exit, 0);
    // The message has to name the path, so that the user can see which folder is at fault.
    EXPECT_TRUE(Has(r.Run.Out, "[Error] CUPL: Cannot compile a path holding \"|\" or a control character: " + project))
        << r.Run.Out;
    // The refusal comes before anything is passed on: no compile event, no request and no
    // hand-over file.
    EXPECT_FALSE(Has(r.Transcript, "PLD\tCompile"));
    EXPECT_FALSE(fs::exists(project + "/out/pld_demo.req"));
    EXPECT_FALSE(fs::exists(project + "/tmp/TempPLDNet.cfg"));
  }
}

// The hand-over sets its three keys in their section and keeps every other
// line; a link planted under its name is replaced, not followed.
TEST(PldFileMaker, TheHandOverFileKeepsWhatElseItHolds) {
  TScratch dir;
  // Holds the three situations at once: a section that is not concerned, the concerned one with a
  // foreign key and one of the three keys in another letter case, and a section after it.
  WriteOld(dir / "tmp/TempPLDNet.cfg",
           "[Viewer]\r\nZoom=2\r\n[Simulation]\r\nVectors=12\r\nabort=1\r\n\r\n[Last]\r\nX=1\r\n");
  TDemoRun r = RunDemo(dir.str(), {});
  EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
  // "abort=1" is found in spite of its case and replaced where it stands. The two missing keys are
  // added after the last entry of the section, before the blank line, so they do not end up under
  // [Last].
  EXPECT_EQ(ReadFile(dir / "tmp/TempPLDNet.cfg"),
            "[Viewer]\r\nZoom=2\r\n[Simulation]\r\nVectors=12\r\nAbort=0\r\nOriginalPldFileName=" + dir /
                "pld_demo.prj\r\nPLDFileName=" + dir / "out/pld_demo.pld\r\n\r\n[Last]\r\nX=1\r\n");

  TScratch linked;
  pldkit::WriteFile(linked / "victim.txt", "keep me\n");
  fs::create_directories(linked / "tmp");
  // Writing through the link would overwrite victim.txt outside the temporary folder. The file
  // must therefore be put in place as a new one, which the checks below see as an unchanged victim
  // and a plain file under the name.
  fs::create_symlink(linked / "victim.txt", linked / "tmp/TempPLDNet.cfg");
  r = RunDemo(linked.str(), {});
  EXPECT_EQ(r.Run.Exit, 0) << r.Run.Out << r.Run.Err;
  EXPECT_EQ(ReadFile(linked / "victim.txt"), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(linked / "tmp/TempPLDNet.cfg"));
  EXPECT_TRUE(Has(ReadFile(linked / "tmp/TempPLDNet.cfg"), "[Simulation]\r\n"));
}

// Both plug-ins in one host process, in either order (FpgaForge with the
// scripted Netsmith of the test host): each writes what it writes alone,
// from its own settings and state.
TEST(PldFileMaker, BothPluginsInOneRunKeepTheirOwnState) {
  // Both orders are run because state left by the first plug-in could harm only the second; with
  // one order half of the possible mix-ups would stay unseen.
  for (const auto& order : {std::pair<std::string, std::string>{"PldForge", "FpgaForge"}, {"FpgaForge", "PldForge"}}) {
    SCOPED_TRACE(order.first + " first");
    TScratch dir;
    std::string out = dir / "out", temp = dir / "tmp";
    fs::create_directories(temp);
    fs::copy_file(kData + "/pld_demo.json", dir / "pld_demo.json");
    // The two --generate options are carried out in the order given, within one host process.
    TRun r = pldkit::Run({FORGEHOST_EXE, "--host", FAKE_HOST_DIR, dir / "pld_demo.json", "--generate", order.first,
                          "--generate", order.second, "--clock", "2026-12-31T13:05:09", "--transcript", dir / "t.txt",
                          "--outdir", out, "--temp", temp, "--check-refs"});
    EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
    EXPECT_EQ(ReadFile(out + "/pld_demo.pld"), ReadFile(kData + "/pld_demo.pld"));
    std::vector<std::string> request = Lines(ReadFile(out + "/pld_demo.req"));
    ASSERT_GE(request.size(), 4u);
    // Only the end of the request is compared, where the project's file names and device stand;
    // settings mixed up with FpgaForge's would show there.
    EXPECT_EQ(Tail(request, 4), (std::vector<std::string>{"PldFileName=" + out + "/pld_demo.pld",
                                                          "OriginalPldFileName=" + dir / "pld_demo.prj",
                                                          "PldDeviceName=TST22", "PldDeviceLibrary=TestLib"}));
    // The scripted Netsmith records the command line it was given, which shows the settings
    // FpgaForge worked with: its own family and files, whichever plug-in came first.
    EXPECT_EQ(ReadFile(out + "/fake-netsmith.cmd"), "-f xilinx -p 4k -g " + out + "/Netsmith.log -o " + out +
                                                        "/pld_demo.EDN " + out + "/pld_demo.VHD");
    EXPECT_TRUE(fs::exists(out + "/pld_demo.VHD"));
    // The hand-over is the same as in a run of PldForge alone, so FpgaForge neither changes nor
    // removes it when it runs second.
    EXPECT_EQ(ReadFile(temp + "/TempPLDNet.cfg"), "[Simulation]\r\nOriginalPldFileName=" + dir / "pld_demo.prj" +
                                                      "\r\nPLDFileName=" + out + "/pld_demo.pld\r\nAbort=0\r\n");
    std::string t = ReadFile(dir / "t.txt");
    // Two generations, both reporting success.
    std::size_t first = t.find("RESULT\tGenerate\t0x00000000\t-1\n");
    ASSERT_NE(first, std::string::npos) << t;
    // Searches from just behind the start of the first hit, so the same line cannot count twice.
    EXPECT_NE(t.find("RESULT\tGenerate\t0x00000000\t-1\n", first + 1), std::string::npos) << t;
  }
}
