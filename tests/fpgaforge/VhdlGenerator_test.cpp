// The structural VHDL file of a whole project: the golden file of the demo
// project, the edge cases of its header, libraries, entities, types and
// attributes, and every written file analysed by GHDL and by our own
// analyser and read back by the connectivity reader.
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "ForgeTestKit.h"
#include "ModelConnectivity.h"
#include "VHDL_Generator.h"
#include "VHDL_GeneratorForEdifNetlister.h"
#include "Win32.h"
#include "tool_run.h"

namespace fs = std::filesystem;
using forgekit::ReadFile;

namespace {

std::string crlf_to_lf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The architectures of a written file, as the connectivity reader reads
// them: from the first signal declaration (or "begin") to "end structure;",
// without the attribute specifications.
std::vector<std::string> ArchitectureBodies(const std::string& text) {
  std::vector<std::string> bodies;
  std::istringstream in(crlf_to_lf(text));
  std::string line, body;
  bool inside = false, components = false;
  while (std::getline(in, line)) {
    if (line.starts_with("architecture structure of ")) {
      inside = true;
      body.clear();
      continue;
    }
    if (!inside) continue;
    if (line == "end structure;") {
      bodies.push_back(body);
      inside = false;
      continue;
    }
    if (line.starts_with("   component ")) components = true;
    if (components) {
      components = line != "   end component;";
      continue;
    }
    if (!line.starts_with("   attribute ")) body += line + "\n";
  }
  return bodies;
}

// A settings line with a vendor, for the plain writer.
class TVendorSettings : public TOutputSettings {
 public:
  using TOutputSettings::TOutputSettings;
  void WriteParameters(std::string& buffer) override { buffer = "Record=EdifView|Vendor=" + Vendor(); }
  static std::string& Vendor() {
    static std::string vendor;
    return vendor;
  }
};

std::unique_ptr<TOutputSettings> MakeVendorSettings(TOutputGenerator& g) {
  return NewSettings<TVendorSettings>(g);
}

class VhdlFile : public forgekit::THostTest {
 protected:
  void SetUp() override {
    platform_set_fixed_time(2026, 12, 31, 13, 5, 9, 0);
    fs::copy(HOST_DATA_DIR, dir.str(), fs::copy_options::recursive);
    out = dir / "out";
    fs::create_directories(out);
  }
  void TearDown() override {
    platform_clear_fixed_time();
    THostTest::TearDown();
  }

  void StartWithVendor(const std::string& project, const std::string& vendor, forgehost::THostOptions options = {}) {
    TVendorSettings::Vendor() = vendor;
    TOutputFactories f;
    f.Settings = MakeVendorSettings;
    Start(project, options, f);
  }

  // The staged run of the EDIF generation: the file written quietly and
  // the macros copied into the output folder.
  std::string WriteForEdif(const std::string& vendor, const std::string& family, std::string file = {}) {
    Settings()->Generator().SetOutputDirectory((out + "/").c_str());
    TVHDLGeneratorForEdifNetlister g(Settings());
    g.Vendor = vendor;
    g.Family = family;
    g.DeviceName = family.empty() ? vendor : vendor + " " + family;
    g.DefaultExtension = "EDN";
    if (!file.empty()) g.OutputFileName = file;
    g.Execute();
    written = g.OutputFileName;
    return ReadFile(written);
  }
  // The plain writer.
  std::string Write() {
    TVHDLGenerator g(Settings());
    g.Execute();
    written = g.OutputFileName;
    return crlf_to_lf(ReadFile(written));
  }

  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(crlf_to_lf(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string out, written;
};

// ---- Oracles: GHDL, our own analyser and the connectivity reader ----

void ExpectGhdlAccepts(const std::string& file, const std::string& scratch) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) {
    std::cout << "[  SKIPPED ] ghdl is not installed: no GHDL analysis of " << file << "\n";
    return;
  }
  std::string work = scratch + "/ghdl-work";
  fs::create_directories(work);
  toolrun::ToolRun run = toolrun::run_tool(ghdl, {"-a", "--std=93", "--workdir=" + work, file}, scratch);
  EXPECT_EQ(run.exit_code, 0) << file << "\n" << run.out << run.err;
}

void ExpectNetsmithAccepts(const std::string& file, const std::string& scratch) {
  toolrun::ToolRun run = toolrun::run_tool(NETSMITH_EXE, {"-a", "-f", "xilinx", "-p", "4k", file}, scratch);
  EXPECT_EQ(run.exit_code, 0) << file << "\n" << run.out << run.err;
  EXPECT_NE((run.out + run.err).find("no errors."), std::string::npos) << run.out << run.err;
}

// Each architecture joins exactly what its document joins; documents are
// written highest level first.
void ExpectConnectivityOfEveryDocument(const std::string& text, const forgehost::TProjectData& project) {
  std::vector<const forgehost::TDocumentData*> docs;
  for (const auto& d : project.Documents) docs.push_back(&d);
  std::stable_sort(docs.begin(), docs.end(), [](auto* a, auto* b) { return a->Level > b->Level; });
  std::vector<std::string> bodies = ArchitectureBodies(text);
  ASSERT_EQ(bodies.size(), docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i) forgekit::ExpectSameConnectivity(bodies[i], *docs[i]);
}

}  // namespace

// ---- The demo project ----

TEST_F(VhdlFile, DemoProjectMatchesItsGoldenFileAndCopiesItsMacro) {
  forgehost::THostOptions options;
  options.TranscriptFile = dir / "t.txt";
  Start("fpga_demo.json", options);
  std::string text = WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(fs::path(written).filename(), "fpga_demo.VHD");
  EXPECT_EQ(text, ReadFile(forgekit::DataPath("fpga_demo.VHD")));

  // The macro of U1, byte for byte, with its hint.
  EXPECT_EQ(ReadFile(out + "/FD.EDN"), ReadFile(std::string(HOST_DATA_DIR) + "/Library/EDIF/Xilinx/SpartanXL/FD.EDN"));
  std::vector<std::string> panel = Panel();
  ASSERT_EQ(panel.size(), 1u) << testing::PrintToString(panel);
  EXPECT_TRUE(panel[0].starts_with("[Hint] | Copied EDIF macro FD for U1 from SpartanXL library directory | "
                                   "EdifNetlist | "))
      << panel[0];
  EXPECT_NE(panel[0].find(" | EditEDIF:ViewError | FullDocumentPath="), std::string::npos) << panel[0];
  EXPECT_TRUE(panel[0].ends_with("|FocusWindows=True | 71")) << panel[0];

  // Quiet: no report, no editor kind, only the search's status texts.
  EXPECT_EQ(forgekit::Reports(), std::vector<forgekit::TReport>{});
  host->Transcript().Close(nullptr);
  std::string transcript = ReadFile(dir / "t.txt");
  EXPECT_EQ(transcript.find("EDITOR"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("STATUS\t1\tLooking for EDIF file for INV\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("STATUS\t1\tLooking for EDIF file for FD\n"), std::string::npos) << transcript;
}

TEST_F(VhdlFile, GoldenFilesPassBothAnalysersAndTheConnectivityReader) {
  for (const char* name : {"fpga_demo"}) {
    std::string golden = forgekit::DataPath(std::string(name) + ".VHD");
    ExpectGhdlAccepts(golden, dir.str());
    ExpectNetsmithAccepts(golden, dir.str());
    ExpectConnectivityOfEveryDocument(ReadFile(golden),
                                      forgehost::LoadProjectFile(forgekit::DataPath(std::string(name) + ".json")));
  }
}
