// The EDIF generation against the scripted Netsmith stand-in: the command
// line it receives (recorded from outside the plug-in), the merge of the
// external parameters, the rename, the log move, failures and diagnostics.
#include "Edif_FPGA_Generator.h"

#include "../host/HostTestKit.h"
#include "Edif_FPGA_Settings.h"
#include "ForgeTestKit.h"
#include "Win32.h"
#include "edif_reader.h"
#include "library_tables.h"

namespace {

using forgekit::ReadFile;

// Calls InterpretEdifParameters directly, without a host, and compares the whole line, so blanks
// and option order count. -f is written even when no vendor is given, hence the two blanks in "-f
// -p 4k ". An empty Family drops -p, and paths with a blank are quoted.
TEST(EdifCommandLine, FromParameterStrings) {
  struct Case {
    const char* Params;
    const char* Line;
  };
  // With a family present, InsertIoBuffers=False and a string without that entry both give -h.
  // Each option ends in a blank and the input file does not, so a string without InputFileName
  // leaves a trailing blank. In the last row TargetFileName occurs twice and the first value,
  // /a/t.EDN, is the one used.
  const Case cases[] = {
      {"Vendor=xilinx|Family=4k|InsertIoBuffers=True|LogFileName=/o/N.log|TargetFileName=/o/t.EDN|InputFileName=/o/t.VHD",
       "-f xilinx -p 4k -g /o/N.log -o /o/t.EDN /o/t.VHD"},
      {"Vendor=xilinx|Family=4k|InsertIoBuffers=False|InputFileName=a", "-f xilinx -p 4k -h a"},
      {"Vendor=xilinx|Family=4k|InputFileName=a", "-f xilinx -p 4k -h a"},
      {"Vendor=altera|InsertIoBuffers=true", "-f altera "},
      {"Vendor=altera|Family=|InsertIoBuffers=True", "-f altera "},
      {"Family=4k|InsertIoBuffers=True", "-f  -p 4k "},
      {"Vendor=x|InsertIoBuffers=True|TargetFileName=/my dir/t.EDN|InputFileName=/my dir/t.VHD",
       "-f x -o \"/my dir/t.EDN\" \"/my dir/t.VHD\""},
      {"Vendor=x|InsertIoBuffers=True|TargetFileName=/a/t.EDN|TargetFileName=/b/t.EDN", "-f x -o /a/t.EDN "},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(InterpretEdifParameters(c.Params)), c.Line) << c.Params;
}

// The merge has to take the old entry out, not just append the new one: the command line uses the
// first of two equal keys, so a Family=9k behind a remaining Family=4k would have no effect.
TEST(EdifCommandLine, ExternalEntriesReplaceAndMoveToTheEnd) {
  std::string buffer = "Family=4k|FileNameExtension=EDN|InsertIoBuffers=True|Record=EdifView|Vendor=xilinx";
  // Family=4k leaves the front and Family=9k goes to the end. Extra has no earlier entry and is
  // simply appended after it.
  MergeExternalParameters(buffer, "Family=9k|Extra=1");
  EXPECT_EQ(buffer, "FileNameExtension=EDN|InsertIoBuffers=True|Record=EdifView|Vendor=xilinx|Family=9k|Extra=1");
  // An empty external string must change nothing, not even add a trailing bar.
  MergeExternalParameters(buffer, "");
  EXPECT_EQ(buffer, "FileNameExtension=EDN|InsertIoBuffers=True|Record=EdifView|Vendor=xilinx|Family=9k|Extra=1");
}

TEST(EdifFiles, MoveReplacesTheTargetAndKeepsASourceThatCannotBeCopied) {
  forgekit::TScratch from, to;
  // The unnamed streams are destroyed at the end of their statements, which flushes and closes
  // both files before the move reads them.
  std::ofstream(from / "Netsmith.log") << "new";
  std::ofstream(to / "Netsmith.log") << "old";
  EXPECT_TRUE(MoveFileBetweenFolders("Netsmith.log", from.str() + "/", to.str() + "/"));
  EXPECT_EQ(ReadFile(to / "Netsmith.log"), "new");
  EXPECT_FALSE(std::filesystem::exists(from / "Netsmith.log"));
  // The first move took the source away, so the same call now has nothing to copy. It must report
  // false and leave the target as it was, neither emptied nor deleted.
  EXPECT_FALSE(MoveFileBetweenFolders("Netsmith.log", from.str() + "/", to.str() + "/"));
  EXPECT_EQ(ReadFile(to / "Netsmith.log"), "new");
  EXPECT_EQ(QuoteIfBlank("a b"), "\"a b\"");
  EXPECT_EQ(QuoteIfBlank("ab"), "ab");
}

// In-process generations over the test host folder, whose System/ holds the
// stand-in as Netsmith.so.
class EdifGeneratorTest : public forgekit::THostTest {
 protected:
  void SetUp() override {
    forgehost::THostOptions options;
    options.HostFolder = FAKE_HOST_DIR;
    Start("fpga_demo.json", options, EdifOutputFactories());
    // Puts the temporary folder inside the scratch folder, so a moved log can be looked up under
    // dir/tmp and disappears with the rest. The folder itself has to exist before a generation
    // moves the log there.
    platform_set_temp_path((dir / "tmp").c_str());
    std::filesystem::create_directories(dir / "tmp");
  }
  // External parameters and the temporary path are set through free functions and outlive the
  // fixture, so they are reset here for the next test. The base class then releases the generator
  // and its settings and checks the reference counts; Netsmith is unloaded after that, because the
  // settings' queries use it.
  void TearDown() override {
    SetExternalParameters(nullptr);
    platform_set_temp_path(nullptr);
    THostTest::TearDown();
    UnloadNetsmithLibrary();
  }
  // The cast to a reference throws std::bad_cast for settings of another type, where a pointer
  // cast would give null.
  TEdifSettings& Edif() { return dynamic_cast<TEdifSettings&>(*Settings()); }
  // One generation; its success flag.
  bool Generate(const char* external) {
    // Set anew on each call, so "" also replaces what an earlier call in the same test left
    // behind. The success flag and the file name are copied out before the maker is destroyed on
    // return; tests that look at the state afterwards see it without a living maker.
    SetExternalParameters(external);
    auto maker = CreateEdifGenerator(Settings());
    maker->Execute();
    bool ok = maker->GetSuccess();
    output = maker->OutputFileName;
    return ok;
  }
  // The scripted library records the command line it received in this file. ReadFile returns an
  // empty string when the file does not exist, so a test that expects no call checks for the file
  // instead.
  std::string Command() { return ReadFile(dir / "fake-netsmith.cmd"); }
  std::string Out(const std::string& name) { return dir.str() + "/" + name; }
  // The maker's OutputFileName after the last Generate: the new name when the netlist was renamed,
  // otherwise the composed one.
  std::string output;
};

TEST_F(EdifGeneratorTest, RunRenamesAfterTheDesignAndMovesTheLog) {
  EXPECT_TRUE(Generate("FakeDesign=top"));
  // The line names fpga_demo.EDN and a log in the output folder, although neither file stays
  // there: the rename to top.EDN and the move of the log to the temporary folder follow the run.
  EXPECT_EQ(Command(), "-f xilinx -p 4k -g " + Out("Netsmith.log") + " -o " + Out("fpga_demo.EDN") + " " +
                           Out("fpga_demo.VHD"));
  EXPECT_EQ(output, Out("top.EDN"));
  EXPECT_TRUE(std::filesystem::exists(Out("top.EDN")));
  EXPECT_FALSE(std::filesystem::exists(Out("fpga_demo.EDN")));
  EXPECT_TRUE(std::filesystem::exists(Out("fpga_demo.VHD")));
  EXPECT_FALSE(std::filesystem::exists(Out("Netsmith.log")));
  EXPECT_TRUE(std::filesystem::exists(dir / "tmp/Netsmith.log"));
  // Kind 2 carries the composed name and kind 3 the name after the rename. Start cleared the list,
  // so these two are all the reports of this generation.
  EXPECT_EQ(forgekit::Reports(), (std::vector<forgekit::TReport>{{2, Out("fpga_demo.EDN")}, {3, Out("top.EDN")}}));
  // Netsmith is unloaded with the maker, and loaded again on demand.
  EXPECT_EQ(GetModuleHandleA("Netsmith.dll"), nullptr);
  // This query loads the library again, so the check that it is unloaded has to come first.
  EXPECT_EQ(Edif().GetDevListIndex(), 0);
  EXPECT_NE(GetModuleHandleA("Netsmith.dll"), nullptr);
}

TEST_F(EdifGeneratorTest, CommandLineVariants) {
  struct Case {
    const char* External;
    bool Buffers;
    std::string Fvifn;
    std::string Line;
  };
  // Extra=1 in the second row leaves no trace in the command line. FVIFN replaces the input file,
  // and an external TargetFileName replaces the -o path while the log stays in the output folder.
  // An external "Family=" overrides the stored 4k with nothing, so -p disappears.
  const Case cases[] = {
      {"", false, "", "-f xilinx -p 4k -h -g " + Out("Netsmith.log") + " -o " + Out("fpga_demo.EDN") + " " +
                          Out("fpga_demo.VHD")},
      {"Family=9k|Extra=1", true, "", "-f xilinx -p 9k -g " + Out("Netsmith.log") + " -o " + Out("fpga_demo.EDN") + " " +
                                          Out("fpga_demo.VHD")},
      {"", true, "/elsewhere/in.vhd", "-f xilinx -p 4k -g " + Out("Netsmith.log") + " -o " + Out("fpga_demo.EDN") +
                                          " /elsewhere/in.vhd"},
      {"TargetFileName=/t/other dir/x.EDN", true, "",
       "-f xilinx -p 4k -g " + Out("Netsmith.log") + " -o \"/t/other dir/x.EDN\" " + Out("fpga_demo.VHD")},
      {"Vendor=altera|Family=", true, "",
       "-f altera -g " + Out("Netsmith.log") + " -o " + Out("fpga_demo.EDN") + " " + Out("fpga_demo.VHD")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.External);
    // Removes the VHDL of the previous row, so that finding it after the run proves this row wrote
    // it.
    std::filesystem::remove(Out("fpga_demo.VHD"));
    // The settings object lives through all rows, so both values are assigned each time rather
    // than inherited from the row before.
    Edif().InsertIoBuffers = c.Buffers;
    Edif().FVIFN = c.Fvifn;
    EXPECT_TRUE(Generate(c.External));
    EXPECT_EQ(Command(), c.Line);
    EXPECT_TRUE(std::filesystem::exists(Out("fpga_demo.VHD")));  // written even when Netsmith reads another file
  }
}

TEST_F(EdifGeneratorTest, FailedRunLeavesTheFilesWhereNetsmithPutThem) {
  // FakeResult=0 makes the run fail, while FakeDesign=top still offers a design name, so a rename
  // done in spite of the failure would show up as top.EDN. The kind 3 report is left out and
  // OutputFileName keeps the composed name.
  EXPECT_FALSE(Generate("FakeResult=0|FakeDesign=top"));
  EXPECT_TRUE(std::filesystem::exists(Out("Netsmith.log")));
  EXPECT_FALSE(std::filesystem::exists(Out("top.EDN")));
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp/Netsmith.log"));
  EXPECT_EQ(forgekit::Reports(), (std::vector<forgekit::TReport>{{2, Out("fpga_demo.EDN")}}));
  EXPECT_EQ(output, Out("fpga_demo.EDN"));
}

TEST_F(EdifGeneratorTest, UnsafeValuesDoNotReachNetsmith) {
  // The first two values carry a blank and a further option, the next two are a vendor and a
  // family that must be refused, and the last has quotation marks that would end a quoted path
  // early.
  const char* externals[] = {"Vendor=xilinx -o /tmp/x", "Family=4k -h", "Vendor=nobody", "Family=zz",
                             "FVIFN=x\" -o \"/home/u/.profile"};
  for (const char* external : externals) {
    SCOPED_TRACE(external);
    // Without this a command file from an earlier row could be mistaken for a call. Its absence
    // after Generate shows that the library was not run at all, not merely that it failed.
    std::filesystem::remove(dir / "fake-netsmith.cmd");
    EXPECT_FALSE(Generate(external));
    EXPECT_FALSE(std::filesystem::exists(dir / "fake-netsmith.cmd"));
    // back() on an empty vector is undefined, so this check must stop the test. The eight
    // characters compared below are "[Error]" and the blank that begins the separator.
    ASSERT_FALSE(Panel().empty());
    EXPECT_EQ(Panel().back().substr(0, 8), "[Error] ");
  }
}

TEST_F(EdifGeneratorTest, DiagnosticsAddUpAndCarryTheirPosition) {
  EXPECT_TRUE(Generate("FakeDiag=[Warning];no pos;;[Error];bad;12;/d/top.vhd"));
  std::vector<std::string> panel = Panel();
  // Guards the index size() - 2, which would wrap round for a shorter list. Counting from the end
  // leaves room for earlier messages.
  ASSERT_GE(panel.size(), 2u);
  EXPECT_EQ(panel[panel.size() - 2], "[Warning] | no pos | EdifNetlist |  |  |  | 73");
  EXPECT_EQ(panel.back(),
            "[Error] | bad | EdifNetlist | top.vhd | EditVHDL:ViewError | FullDocumentPath=/d/top.vhd|EditorKind=CUPL|"
            "DoCommand=TextEdit:CrossProbeNotify|Kind=Position|LineNumber=12|Column=1 | 73");
}

TEST(EdifForgehost, EndToEndThroughTheStandIn) {
  forgekit::TScratch dir;
  std::filesystem::copy_file(forgekit::DataPath("fpga_demo.json"), dir / "fpga_demo.json");
  std::filesystem::create_directories(dir / "tmp");
  // Runs the host program as a separate process with the scratch folder as working directory,
  // which is why the copied fixture and t.txt can be given by bare names.
  hostkit::TRun r = hostkit::Run({FORGEHOST_EXE, "--host", FAKE_HOST_DIR, "fpga_demo.json", "--generate", "FpgaForge",
                                  "--external", "FakeDesign=top", "--transcript", "t.txt", "--temp", dir / "tmp", "--clock", "2026-12-31T13:05:09",
                                  "--check-refs"},
                                 dir.str());
  EXPECT_EQ(r.Exit, 0) << r.Err;
  std::string out = dir / "out";
  EXPECT_EQ(ReadFile(dir / "out/fake-netsmith.cmd"), "-f xilinx -p 4k -g " + out + "/Netsmith.log -o " + out +
                                                          "/fpga_demo.EDN " + out + "/fpga_demo.VHD");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/top.EDN"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/fpga_demo.EDN"));
  EXPECT_TRUE(std::filesystem::exists(dir / "tmp/Netsmith.log"));
  // Line ends are folded on both sides, so only the text itself has to agree with the fixture.
  EXPECT_EQ(forgekit::CrlfToLf(ReadFile(dir / "out/fpga_demo.VHD")),
            forgekit::CrlfToLf(ReadFile(forgekit::DataPath("fpga_demo.VHD"))));
  std::string t = ReadFile(dir / "t.txt");
  // The transcript names files relative to the working directory, as out/top.EDN, whereas the
  // command line above holds full paths. Each line is searched for by itself, so their order is
  // not checked here.
  for (const char* line : {"STATUS\t0\tWriting Netlist to fpga_demo.EDN...\n", "REPORT\t2\tout/fpga_demo.EDN\n",
                           "EDITOR\tout/top.EDN\tEDIF\n", "REPORT\t3\tout/top.EDN\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << t;
}

}  // namespace

namespace {

// The Xilinx library's tristate cells, from the repository's tables.
edif::Allowed XilinxAllowed() {
  edif::Allowed allowed;
  std::optional<libtab::Tables> tables = libtab::read(TECH_LIBRARY_TABLES);
  // The pointer refers into the optional, which therefore has to live as long as the loop. If the
  // tables cannot be read or hold no Xilinx library, the set stays empty. Names are stored in
  // lower case.
  if (const libtab::Library* xilinx = tables ? tables->find("Xilinx") : nullptr)
    for (const libtab::Register& r : xilinx->registers)
      if (r.kind == 7 || r.kind == 8) allowed.tristate_cells.insert(edif::lower(r.name));
  return allowed;
}

// The built host with its real Netsmith: the dialog stores the chosen row,
// and a generation writes the VHDL, synthesises it to EDIF for the default
// Xilinx 4k device and renames the netlist after the design.
TEST(EdifForgehost, ConfigureAndGenerateWithTheRealLibrary) {
  forgekit::TScratch dir;
  std::filesystem::copy_file(forgekit::DataPath("fpga_demo.json"), dir / "fpga_demo.json");
  std::filesystem::create_directories(dir / "tmp");
  hostkit::TRun configure = hostkit::Run({FORGEHOST_EXE, "fpga_demo.json", "--configure", "FpgaForge", "--set",
                                          "ComboBox_VendorFamily=11", "--press", "OK", "--settings", dir / "s.json",
                                          "--check-refs"},
                                         dir.str());
  EXPECT_EQ(configure.Exit, 0) << configure.Err;
  // Row 11 is altera with an empty family, so the stored line has no Family entry, and its
  // extension is EDF instead of EDN.
  EXPECT_EQ(ReadFile(dir / "s.json"),
            "{\n  \"EDIF\": [\n    \"FileNameExtension=EDF|InsertIoBuffers=True|Record=EdifView|Vendor=altera\"\n  ]\n}\n");

  // This run is not given s.json, so the altera row stored above does not affect it.
  hostkit::TRun generate = hostkit::Run({FORGEHOST_EXE, "fpga_demo.json", "--generate", "FpgaForge", "--temp",
                                         dir / "tmp", "--transcript", "t.txt", "--check-refs"},
                                        dir.str());
  EXPECT_EQ(generate.Exit, 0) << generate.Err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out/fpga_demo.VHD"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/fpga_demo.EDN")) << "the composed name's file is renamed";
  EXPECT_TRUE(std::filesystem::exists(dir / "tmp/Netsmith.log"));
  std::string t = ReadFile(dir / "t.txt");
  for (const char* line : {"STATUS\t0\tWriting Netlist to fpga_demo.EDN...\n", "REPORT\t2\tout/fpga_demo.EDN\n",
                           "EDITOR\tout/top.EDN\tEDIF\n", "REPORT\t3\tout/top.EDN\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << t;
  EXPECT_EQ(t.find("[Warning]"), std::string::npos) << t;
  EXPECT_EQ(t.find("[Error]"), std::string::npos) << t;
  // The renamed netlist passes the EDIF reader's checks; the IOBUF's inout
  // pin is one connection, on the net of the port's bidirectional pad.
  std::string text = forgekit::CrlfToLf(ReadFile(dir / "out/top.EDN"));
  try {
    // A netlist the reader rejects raises edif::Error, which the handler below turns into a test
    // failure showing the reason and the whole text.
    edif::Netlist n = edif::read(text, XilinxAllowed());
    EXPECT_EQ(n.design, "top");
    EXPECT_EQ(n.library, "Xilinx");
    const edif::Cell& top = *n.cell(n.design_cell);
    // Takes one name for each reference to U4.IO, so a pin listed twice, even on the same net,
    // would give two entries and fail the size check.
    std::vector<std::string> nets;
    for (const edif::Net& net : top.nets)
      for (const edif::PortRef& r : net.refs)
        if (r.instance == "U4" && r.pin == "IO") nets.push_back(net.name);
    ASSERT_EQ(nets.size(), 1u) << text;
    for (const edif::Net& net : top.nets)
      if (net.name == nets[0])
        EXPECT_TRUE(std::any_of(net.refs.begin(), net.refs.end(), [](const edif::PortRef& r) {
          return r.instance == "IO_pad" && r.pin == "IOPAD";
        })) << text;
    for (const edif::Instance& in : top.instances)
      if (in.name == "IO_pad") EXPECT_EQ(in.cell, "IOPAD");
  } catch (const edif::Error& e) {
    ADD_FAILURE() << "reader: " << e.reason << "\n" << text;
  }
}

}  // namespace
