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

const std::string kData = TEST_DIR "/data";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The transcript's panel texts ("MSG" events) and clears, in order.
std::vector<std::string> PanelTexts(const std::string& transcript) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(transcript)) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    if (fields.empty()) continue;
    if (fields[0] == "CLEAR") out.push_back("CLEAR");
    if (fields[0] == "MSG" && fields.size() > 3) out.push_back(fields[1] + " " + fields[3] + ": " + fields[2]);
  }
  return out;
}

}  // namespace

TEST(PldFileMaker, TheDemoProjectIsTranslatedCompiledAndReported) {
  TScratch dir;
  std::string out = dir / "out", temp = dir / "tmp", transcript = dir / "t.txt", project = dir / "pld_demo.json";
  std::filesystem::create_directories(temp);
  // The schematic focused: no CUPL document to compile, so it is translated.
  std::string json = ReadFile(kData + "/pld_demo.json");
  const std::string focused = "\"focused\": \"logic.pld\"";
  ASSERT_NE(json.find(focused), std::string::npos);
  json.replace(json.find(focused), focused.size(), "\"focused\": \"pld_demo.sch\"");
  pldkit::WriteFile(project, json);
  TRun r = pldkit::Run({FORGEHOST_EXE, project, "--generate", "PldForge", "--clock", "2026-12-31T13:05:09",
                "--transcript", transcript, "--outdir", out, "--temp", temp, "--check-refs"});
  EXPECT_EQ(r.Exit, 0) << r.Out << r.Err;
  EXPECT_EQ(ReadFile(out + "/pld_demo.pld"), ReadFile(kData + "/pld_demo.pld"));

  std::vector<std::string> request = Lines(ReadFile(out + "/pld_demo.req"));
  std::vector<std::string> expected;
  std::string defaults = pldkit::kDefaultSettingsLine;
  std::replace(defaults.begin(), defaults.end(), '|', '\n');
  for (const std::string& entry : Lines(defaults))
    if (!entry.starts_with("PldDeviceName=") && !entry.starts_with("PldDeviceLibrary=")) expected.push_back(entry);
  expected.push_back("PldFileName=" + out + "/pld_demo.pld");
  expected.push_back("OriginalPldFileName=" + std::string(dir / "pld_demo.prj"));
  expected.push_back("PldDeviceName=TST22");
  expected.push_back("PldDeviceLibrary=TestLib");
  EXPECT_EQ(request, expected);

  std::vector<std::string> panel = PanelTexts(ReadFile(transcript));
  ASSERT_GE(panel.size(), 5u);
  EXPECT_EQ(panel.front(), "CLEAR");
  std::vector<std::string> tail(panel.end() - 4, panel.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"[Notice] CUPL: pld_demo.pld has been successfully created.",
                                            "[Notice] CUPL: pld_demo.abs was not generated.",
                                            "[Notice] CUPL: pld_demo.jed was not generated.",
                                            "[Notice] CUPL: pld_demo.lst has been successfully created."}))
      << testing::PrintToString(panel);
  EXPECT_NE(std::find(panel.begin(), panel.end(), "[Notice] SchToPLD: PLD Netlist Translator Successful."),
            panel.end());

  EXPECT_EQ(ReadFile(temp + "/TempPLDNet.cfg"), "[Simulation]\r\nOriginalPldFileName=" + dir.str() +
                                                    "/pld_demo.prj\r\nPLDFileName=" + out +
                                                    "/pld_demo.pld\r\nAbort=0\r\n");
}

namespace {

struct TFocusedRun {
  TRun Run;
  std::vector<std::string> Panel;
  std::string Transcript;
  bool HandOver = false;
  bool Translated = false;
};

// The demo project with its focused CUPL document logic.pld (second list,
// modified), answered as given.
TFocusedRun RunFocused(TScratch& dir, const std::string& answer, const std::string& list = "2") {
  std::string json = ReadFile(kData + "/pld_demo.json");
  const std::string entry = "{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": 2,";
  EXPECT_NE(json.find(entry), std::string::npos);
  std::string replaced = list == "none" ? "{ \"path\": \"other.txt\", \"kind\": \"TEXT\","
                                        : "{ \"path\": \"logic.pld\", \"kind\": \"CUPL\", \"list\": " + list + ",";
  json.replace(json.find(entry), entry.size(), replaced);
  pldkit::WriteFile(dir / "pld_demo.json", json);
  pldkit::WriteFile(dir / "logic.pld", "Y = A;\r\n");
  std::string temp = dir / "tmp", transcript = dir / "t.txt";
  std::filesystem::create_directories(temp);
  std::vector<std::string> args{FORGEHOST_EXE, dir / "pld_demo.json", "--generate", "PldForge", "--transcript",
                                transcript, "--outdir", dir / "out", "--temp", temp};
  if (!answer.empty()) args.insert(args.end(), {"--answer", "File Modified=" + answer});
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
  EXPECT_NE(r.Transcript.find("SAVE\tlogic.pld\tCUPL"), std::string::npos) << r.Transcript;
  ASSERT_GE(r.Panel.size(), 2u);
  EXPECT_EQ(r.Panel[1], "[Notice] CUPL: logic.pld was saved.");
  EXPECT_EQ(r.Panel.back(), "[Notice] CUPL: logic.lst has been successfully created.");
  EXPECT_TRUE(std::filesystem::exists(dir / "logic.req"));
  EXPECT_TRUE(r.HandOver);
}

TEST(PldFileMaker, NoToTheSaveQuestionOrADocumentOutsideTheProjectStopsTheRun) {
  {
    TScratch dir;
    TFocusedRun r = RunFocused(dir, "No");
    EXPECT_NE(r.Run.Exit, 0);
    EXPECT_EQ(r.Panel, std::vector<std::string>{"CLEAR"});
    EXPECT_FALSE(r.HandOver);
    EXPECT_FALSE(std::filesystem::exists(dir / "logic.req"));
  }
  {
    TScratch dir;
    TFocusedRun r = RunFocused(dir, "", "none");
    EXPECT_NE(r.Run.Exit, 0);
    EXPECT_EQ(r.Panel, (std::vector<std::string>{"CLEAR", "[Notice] CUPL: logic.pld is not part of the current project."}));
    EXPECT_FALSE(r.HandOver);
    EXPECT_FALSE(r.Translated);
  }
}
