// forgehost as a program: the dump read back through the interfaces, its
// stability, refusals of malformed files and of the command line, and the
// module groups left out.
#include <gtest/gtest.h>

#include <sstream>

#include "HostTestKit.h"
#include "ModelDump.h"

using hostkit::ReadFile;
using hostkit::Run;
using hostkit::TRun;
using hostkit::TScratch;
using hostkit::WriteFile;

namespace {

const std::string kData = TEST_DIR "/data";
const std::string kDemo = kData + "/pld_demo.json";

TRun Forgehost(std::vector<std::string> args, const std::string& cwd = "") {
  // The program goes in front as element 0, so a test lists its arguments as they would be typed.
  // An empty list is allowed and runs forgehost without arguments.
  args.insert(args.begin(), FORGEHOST_EXE);
  return Run(args, cwd);
}

}  // namespace

TEST(Forgehost, DumpMatchesTheGoldenFileAndIsStable) {
  TRun first = Forgehost({kDemo, "--dump", "--check-refs", "--host", kData});
  ASSERT_EQ(first.Exit, 0) << first.Err;
  EXPECT_EQ(first.Err, "");
  // Compared whole, so any change to the dump's text needs a new golden file. The in-process test
  // below compares with the same file.
  EXPECT_EQ(first.Out, ReadFile(kData + "/pld_demo.dump"));
  TRun second = Forgehost({kDemo, "--dump", "--host", kData});
  // The second run leaves out --check-refs, so equal output also shows that the check adds nothing
  // to the dump.
  EXPECT_EQ(second.Out, first.Out);
}

TEST(Forgehost, DumpAfterAnEditFreeReReadIsTheSame) {
  // In-process: read, dump, read the file again, dump again.
  std::string dumps[2];
  // Each pass loads the file and builds its own host, which is destroyed before the next pass, so
  // nothing carries over between the two dumps.
  for (std::string& dump : dumps) {
    forgehost::THostOptions options;
    options.HostFolder = kData;
    forgehost::THost host(forgehost::LoadProjectFile(kDemo), options);
    std::ostringstream out;
    forgehost::DumpModel(host, forgehost::TSettingsStore::FromProject(host.Model().Data()), out);
    // Checked after the dump while the host still exists: the dump has to give back each reference
    // it took while walking the model.
    EXPECT_EQ(host.OutstandingRefs(), std::vector<std::string>{});
    dump = out.str();
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(dumps[0], ReadFile(kData + "/pld_demo.dump"));
}

TEST(Forgehost, MalformedProjectFileExitsTwoWithItsPosition) {
  TScratch dir;
  std::string text = ReadFile(kDemo);
  struct TCase {
    std::string From, To, Expected;
  };
  // Each case changes one spot of a valid file, and the expected line and column belong to the
  // demo file as it stands, so adding or moving a line there means new numbers here. The last case
  // removes a closing brace, which is noticed at the end of the file and not at the edited spot.
  const TCase cases[] = {
      {"\"walkExcluded\": true", "\"walkExcluded\": 1", "pld_demo.json:30:70: \"walkExcluded\" must be a Boolean"},
      {"\"io\": 2, \"etype\": 2", "\"io\": 2, \"etyp\": 2", "pld_demo.json:8:42: unknown key \"etyp\""},
      {"\"focused\": \"logic.pld\"", "\"focused\": \"logic.pdl\"",
       "pld_demo.json:34:53: \"focused\" names \"logic.pdl\", which is not in \"open\""},
      {"{ \"designator\": \"U2\"", "{ \"designator\": \"U1\"", "pld_demo.json:13:25: duplicate designator \"U1\""},
      {"\"EDIF\": [] }", "\"EDIF\": [] ", "pld_demo.json:46:1: unexpected end of the file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.To);
    std::string bad = text;
    std::size_t at = bad.find(c.From);
    // Stops the test when the demo file no longer holds the text to replace, instead of going on
    // with an unchanged file.
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, c.From.size(), c.To);
    WriteFile(dir / "pld_demo.json", bad);
    // The file is named without a folder and the run starts in dir, since messages begin with the
    // name as it was given.
    TRun r = Forgehost({"pld_demo.json", "--dump"}, dir.str());
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Out, "");
    // The message is the whole of stderr and stdout stays empty, so a bad file gives no partial
    // dump.
    EXPECT_EQ(r.Err, c.Expected + "\n");
  }
  TRun missing = Forgehost({dir / "none.json"});
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_EQ(missing.Err, dir / "none.json" + ": cannot open: no such file\n");
}

TEST(Forgehost, WithoutQuillonThePldEntryIsUnbound) {
  // A group left out is no error: the dump still succeeds, lists the module as not loaded and
  // marks the device's server as unbound, while the other modules stay bound.
  TRun r = Forgehost({kDemo, "--dump", "--without", "Quillon", "--check-refs", "--host", kData});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("  Quillon.dll: not loaded\n"), std::string::npos);
  EXPECT_NE(r.Out.find("  Device TST22 (library TestLib)\n    server: unbound\n"), std::string::npos);
  EXPECT_NE(r.Out.find("  Loomhall.dll: GetWorkspace bound\n"), std::string::npos);
  // --without may be given more than once. The client and file-system entry points are separate
  // groups, so leaving out the client keeps the file system bound.
  TRun noClient = Forgehost({kDemo, "--dump", "--without", "client", "--without", "Tolvane", "--host", kData});
  ASSERT_EQ(noClient.Exit, 0) << noClient.Err;
  EXPECT_NE(noClient.Out.find("  client entry points: unbound\n  file-system entry points: bound\n"),
            std::string::npos);
  EXPECT_NE(noClient.Out.find("  client: unbound\n  SchAPI_GetCurrentDocumentName: unbound\n"), std::string::npos);
}

TEST(Forgehost, TranscriptSettingsFileAndOutputFolder) {
  TScratch dir;
  WriteFile(dir / "s.json", "{\"PLDNetlist\": [\"Record=QuillonSettings|PldDeviceName=v750c\"]}");
  TRun r = Forgehost({kDemo, "--dump", "--host", kData, "--settings", dir / "s.json", "--transcript", dir / "t.txt",
                      "--outdir", dir / "o/"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_NE(r.Out.find("Settings\n  PLDNetlist\n    Record=QuillonSettings|PldDeviceName=v750c\n"), std::string::npos);
  // The settings file replaces the project's settings block and is not merged with it; otherwise a
  // key from the project would still show up.
  EXPECT_EQ(r.Out.find("PldMinimizeMethod"), std::string::npos);  // not the project's block
  // The folder was given with a slash at the end and is shown without it.
  EXPECT_NE(r.Out.find("  output folder: " + dir / "o" + "\n"), std::string::npos);
  std::string t = ReadFile(dir / "t.txt");
  // The dump asks the PLD interface for device data, and these calls are recorded with their
  // arguments and results in tab-separated columns.
  EXPECT_NE(t.find("PLD\tGetDeviceFamily\tVirtual\tVirtual\t->\t9\n"), std::string::npos);
  EXPECT_NE(t.find("PLD\tGetInputPins\tTST22\tTestLib\t->\t1,2,3,4,5,6,7,8,9,10,11,13\n"), std::string::npos);
  // A dump reads the settings file without writing it: the text keeps its one-line form, where a
  // stored file would be indented.
  EXPECT_EQ(ReadFile(dir / "s.json"), "{\"PLDNetlist\": [\"Record=QuillonSettings|PldDeviceName=v750c\"]}");
}

TEST(Forgehost, CommandLineRefusals) {
  // A generator name with a path in it, an unknown group, a clock value that cannot be read, an
  // unknown option, two actions that exclude each other, and no arguments at all. Each is a usage
  // error with exit code 2.
  const std::vector<std::vector<std::string>> cases = {
      {kDemo, "--generate", "../../bin/netsmith"},
      {kDemo, "--without", "Ardeth"},
      {kDemo, "--clock", "yesterday"},
      {kDemo, "--unknown"},
      {kDemo, "--dump", "--generate", "NullForge"},
      {},
  };
  for (const auto& args : cases) {
    TRun r = Forgehost(args);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_NE(r.Err.find("usage: forgehost PROJECT.json"), std::string::npos) << r.Err;
  }
  // A well-formed name with no plug-in behind it is no usage error: the run starts, fails to load
  // it and exits with 1.
  TRun missing = Forgehost({kDemo, "--generate", "NoSuchForge", "--host", kData});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Err, "forgehost: cannot load " + kData + "/System/NoSuchForge.so\n");
  TRun help = Forgehost({"--help"});
  EXPECT_EQ(help.Exit, 0);
  // rfind with position 0 tests whether the text starts with the usage line. Asked for, the usage
  // goes to stdout with exit code 0; after an error it goes to stderr.
  EXPECT_EQ(help.Out.rfind("usage: forgehost PROJECT.json", 0), 0u);
  TRun badTranscript = Forgehost({kDemo, "--transcript", "/nonexistent/folder/t.txt"});
  // A transcript that cannot be opened ends the run with 2, like the refusals above, not with the
  // 1 of a failed generator.
  EXPECT_EQ(badTranscript.Exit, 2);
  EXPECT_NE(badTranscript.Err.find("cannot write the transcript"), std::string::npos);
  TRun plain = Forgehost({kDemo});  // reads and checks the file, nothing else
  EXPECT_EQ(plain.Exit, 0);
  EXPECT_EQ(plain.Out + plain.Err, "");
}
