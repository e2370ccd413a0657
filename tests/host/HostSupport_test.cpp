// The host's command line, its settings store and the transcript's path and
// field rules.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "HostCommandLine.h"
#include "HostTestKit.h"
#include "SettingsStore.h"
#include "Transcript.h"

using namespace forgehost;
using hostkit::ReadFile;
using hostkit::TScratch;
using hostkit::WriteFile;
namespace fs = std::filesystem;

// One long argument list covers repeated options (--set, --without) and single ones together, so a
// parser that takes the wrong number of arguments for one option shifts the rest and fails several
// checks below.
TEST(CommandLine, ReadsEveryOption) {
  TOptions o = ParseCommandLine({"p.json",
                                 "--configure",
                                 "PldForge",
                                 "--set",
                                 "MinimizeMethod=2",
                                 "--set",
                                 "A=b=c",
                                 "--tab",
                                 "Output Formats",
                                 "--press",
                                 "OK",
                                 "--answer",
                                 "File Modified=Yes",
                                 "--generate",
                                 "FpgaForge",
                                 "--outdir",
                                 "o",
                                 "--settings",
                                 "s.json",
                                 "--external",
                                 "",
                                 "--transcript",
                                 "t.txt",
                                 "--clock",
                                 "2026-12-31T13:05:09",
                                 "--temp",
                                 "tmp",
                                 "--host",
                                 "h",
                                 "--without",
                                 "Quillon",
                                 "--without",
                                 "vfs",
                                 "--check-refs"});
  EXPECT_EQ(o.Project, "p.json");
  // Configure and generate requests share one list that keeps the order of the command line. The
  // assertion stops the test before an index could run past the end.
  ASSERT_EQ(o.Commands.size(), 2u);
  EXPECT_EQ(o.Commands[0].Kind, TCommand::EKind::Configure);
  EXPECT_EQ(o.Commands[0].Name, "PldForge");
  EXPECT_EQ(o.Commands[1].Kind, TCommand::EKind::Generate);
  // The text is split at its first '=', so "A=b=c" gives the name "A" and the value "b=c". Index 1
  // is the second --set, after MinimizeMethod.
  EXPECT_EQ(o.Sets[1], (std::pair<std::string, std::string>{"A", "b=c"}));
  EXPECT_EQ(o.Answers[0], (std::pair<std::string, std::string>{"File Modified", "Yes"}));
  EXPECT_EQ(o.Tab, "Output Formats");
  EXPECT_EQ(o.Press, "OK");
  // An empty argument still counts as given: the result must be an optional that holds "", not an
  // empty optional.
  EXPECT_EQ(o.External, std::optional<std::string>(""));
  ASSERT_TRUE(o.Clock);
  // Packs the date into one number so that a single check covers three fields: 2026 * 10000 + 12 *
  // 100 + 31 = 20261231. The time on the next line works the same way.
  EXPECT_EQ(o.Clock->Year * 10000 + o.Clock->Month * 100 + o.Clock->Day, 20261231);
  EXPECT_EQ(o.Clock->Hour * 10000 + o.Clock->Minute * 100 + o.Clock->Second, 130509);
  EXPECT_EQ(o.Without, (std::vector<std::string>{"Quillon", "vfs"}));
  EXPECT_TRUE(o.CheckRefs);
  EXPECT_FALSE(o.Dump);
  EXPECT_TRUE(ParseCommandLine({"p.json", "--dump"}).Dump);
}

TEST(CommandLine, Refusals) {
  // Apart from the empty list, each entry starts with a valid project name, so the arguments after
  // it cause the refusal. Among the rules are that a generator name holds no path parts or spaces
  // and does not start with a digit, that --set needs a name before '=', and that --host may
  // appear once although --set may repeat.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"p.json", "q.json"},
      {"p.json", "--generate"},
      {"p.json", "--generate", "../System/evil"},
      {"p.json", "--generate", "Pld Forge"},
      {"p.json", "--configure", "9Forge"},
      {"p.json", "--generate", ""},
      {"p.json", "--set", "novalue"},
      {"p.json", "--set", "=x"},
      {"p.json", "--answer", "Yes"},
      {"p.json", "--press", "Yes"},
      {"p.json", "--clock", "2026-13-01T00:00:00"},
      {"p.json", "--clock", "2025-02-29T00:00:00"},
      {"p.json", "--clock", "2026-12-31 13:05:09"},
      {"p.json", "--without", "Ardeth"},
      {"p.json", "--host", "a", "--host", "b"},
      {"p.json", "--bogus"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    // Names the argument list in a failure message, since all the cases share the one check below.
    SCOPED_TRACE(joined);
    EXPECT_THROW(ParseCommandLine(args), EUsageError);
  }
  // Help is accepted without a project, while an empty argument list is refused above.
  EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
}

// The plugin path is put together from the host folder and the name, so a name with a slash or
// dots could lead out of System. PluginPath therefore has to throw for the names that
// ValidGeneratorName rejects, and not rely on its caller to ask first.
TEST(CommandLine, PluginPathsAreBuiltFromCheckedNames) {
  EXPECT_EQ(PluginPath("/opt/host", "PldForge"), "/opt/host/System/PldForge.dll");
  // A slash at the end of the host folder must not be doubled. Digits and underscores are allowed
  // after the first letter.
  EXPECT_EQ(PluginPath("/opt/host/", "Null_Forge2"), "/opt/host/System/Null_Forge2.dll");
  // "x\n" catches a check that overlooks a line break at the end of the name.
  for (const char* bad : {"", "../x", "/abs", "a/b", "a.b", "_x", "1x", "x\n", "x y"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ValidGeneratorName(bad));
    EXPECT_THROW(PluginPath("/opt/host", bad), EUsageError);
  }
}

TEST(CommandLine, Clock) {
  auto c = ParseClock("2024-02-29T23:59:59.123");
  ASSERT_TRUE(c);
  // A fraction has three digits: ".123" is 123 milliseconds, while ".12" below is refused rather
  // than read as 12 or 120.
  EXPECT_EQ(c->Millisecond, 123);
  EXPECT_FALSE(ParseClock("2024-02-29T24:00:00"));
  EXPECT_FALSE(ParseClock("2024-02-29T23:59:59.12"));
  EXPECT_FALSE(ParseClock("2024-02-29T23:59:59Z"));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400
  // and has one. A plain "every fourth year" rule would fail here.
  EXPECT_FALSE(ParseClock("1900-02-29T00:00:00"));
  EXPECT_TRUE(ParseClock("2000-02-29T00:00:00"));
}

TEST(SettingsStore, RoundTripThroughTheFile) {
  TScratch dir;
  std::string path = dir / "s.json";
  TSettingsStore store = TSettingsStore::FromFile(path);  // not there yet: empty
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(store.WritesBack());
  // Texts that are hard to carry through JSON: separators, an empty line, quotes and backslashes,
  // line breaks, control characters and a two-byte UTF-8 character.
  const std::vector<std::string> ugly = {"Record=QuillonSettings|PldDeviceName=TST22", "", "quote \" back\\slash",
                                         "tab\tline\nend\r", "\x01\x7f\xc3\xa9"};
  store.SetLines("PLDNetlist", ugly);
  store.SetLines("EDIF", {});
  store.SetLines("PLDNetlist", {ugly[0]});  // replaces, keeps its place
  ASSERT_TRUE(store.Save(nullptr));
  store.SetLines("EDIF", ugly);
  // The second save meets a file that the first one made, so it must replace an existing file and
  // not only create a new one.
  ASSERT_TRUE(store.Save(nullptr));
  TSettingsStore back = TSettingsStore::FromFile(path);
  // Four calls of SetLines leave two entries, and PLDNetlist stays first although it was set again
  // after EDIF.
  ASSERT_EQ(back.All().size(), 2u);
  EXPECT_EQ(back.All()[0].first, "PLDNetlist");
  EXPECT_EQ(back.Lines("PLDNetlist"), std::vector<std::string>{ugly[0]});
  EXPECT_EQ(back.Lines("EDIF"), ugly);
  // A name that was never set reads as an empty list, not as an error.
  EXPECT_EQ(back.Lines("Other"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(path), store.Text());
  // Only the settings file is in the folder: the new file was renamed over it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.str())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(SettingsStore, AFailedSaveLeavesTheOldFile) {
  TScratch dir;
  std::string path = dir / "s.json";
  TSettingsStore store = TSettingsStore::FromFile(path);
  store.SetLines("EDIF", {"Record=EdifView"});
  ASSERT_TRUE(store.Save(nullptr));
  std::string before = ReadFile(path);
  // A disk that fills up while the new file is written (a file size limit
  // stops even root).
  store.SetLines("EDIF", {std::string(4096, 'x')});
  // The limit applies to the whole process, so the old values are kept and put back straight after
  // the save.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit drops, to 64 bytes against more than 4096 to write. The hard limit stays,
  // because a process without privileges could not raise it again.
  small.rlim_cur = 64;
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error that Save can report.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string error;
  bool saved = store.Save(&error);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  // The checks wait until the limit is restored, since a failure message may itself go to a file.
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("cannot write the settings"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), before);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.str())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no new file left behind

  // A settings path that names a folder is refused, not replaced.
  fs::create_directory(dir / "folder.json");
  EXPECT_THROW(TSettingsStore::FromFile(dir / "folder.json"), EProjectFileError);
}

TEST(SettingsStore, MalformedFilesAndTheProjectBlock) {
  TScratch dir;
  WriteFile(dir / "s.json", "{\"EDIF\": [\"a\",\n 3]}");
  try {
    TSettingsStore::FromFile(dir / "s.json");
    ADD_FAILURE();
  } catch (const EProjectFileError& e) {
    EXPECT_EQ(std::string(e.what()), dir / "s.json" + ":2:2: a settings line must be a string");
  }
  TProjectData p = hostkit::Project("/p/p.json", R"({"project": {"path": "p.prj"}, "settings": {"EDIF": ["x"]}})");
  TSettingsStore store = TSettingsStore::FromProject(p);
  EXPECT_FALSE(store.WritesBack());
  EXPECT_EQ(store.Lines("EDIF"), std::vector<std::string>{"x"});
  EXPECT_TRUE(store.Save(nullptr));  // nothing to write
}

TEST(Transcript, PathsRelativeToTheProjectFolder) {
  // The folder is removed only where a path begins and only together with its slash, so "/p/qq/a"
  // stays although it starts with the same letters.
  const std::pair<const char*, const char*> cases[] = {
      {"/p/q/out/a.pld", "out/a.pld"},
      {"FullDocumentPath=/p/q/a.sch|EditorKind=SCH", "FullDocumentPath=a.sch|EditorKind=SCH"},
      {"/p/q/a /p/q/b", "a b"},
      {"/x/p/q/a", "/x/p/q/a"},  // a longer path that only contains the folder
      {"/p/qq/a", "/p/qq/a"},    // another folder
      {"/p/q", "/p/q"},          // the folder itself
      {"(/p/q/a.sch)", "(a.sch)"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RelativePaths(in, "/p/q"), out) << in;
  // With the root as project folder nothing is cut; otherwise "/a/b" would lose its leading slash
  // and look relative.
  EXPECT_EQ(RelativePaths("/a/b", "/"), "/a/b");
  // Tabs separate fields and line breaks end events, so neither may appear raw in a field. The
  // backslash is doubled to keep a written "\t" distinct from an escaped tab.
  EXPECT_EQ(EscapeField("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
}

TEST(Transcript, WritesLineByLine) {
  TScratch dir;
  TTranscript t;
  t.SetProjectFolder(dir.str());
  // An event before Open is dropped, not kept for later: the file read below starts with REPORT.
  t.Event({"ignored before open"});
  ASSERT_TRUE(t.Open(dir / "t.txt", nullptr));
  t.Event({"REPORT", "2", dir / "out/x.null"});
  EXPECT_EQ(ReadFile(dir / "t.txt"), "REPORT\t2\tout/x.null\n");  // there before the close
  EXPECT_TRUE(t.Close(nullptr));
  std::string error;
  EXPECT_FALSE(TTranscript().Open(dir / "no/such/folder/t.txt", &error));
  EXPECT_NE(error.find("cannot write the transcript"), std::string::npos);
  // On Linux /dev/full opens normally but refuses data with "no space left", so the error must
  // still be known at Close. Where the device does not exist this part is skipped.
  if (fs::exists("/dev/full")) {
    TTranscript full;
    ASSERT_TRUE(full.Open("/dev/full", nullptr));
    full.Event({"CLEAR"});
    EXPECT_FALSE(full.Close(&error));
  }
}
