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

// The architectures of a written file, as the connectivity reader reads
// them: from the first signal declaration (or "begin") to "end structure;",
// without the attribute lines.
std::vector<std::string> ArchitectureBodies(const std::string& text) {
  // Whole lines are compared below, so the text is brought to LF first. A line that still ended in
  // a carriage return would not equal "end structure;", and no body would ever be collected.
  std::vector<std::string> bodies;
  std::istringstream in(forgekit::CrlfToLf(text));
  std::string line, body;
  // inside covers the lines between an architecture's opening line and its end line, components a
  // component declaration among them. Both start false, so the header, libraries and entities are
  // passed over.
  bool inside = false, components = false;
  while (std::getline(in, line)) {
    if (line.starts_with("architecture structure of ")) {
      inside = true;
      body.clear();
      continue;
    }
    if (!inside) continue;
    // A body is stored only when its end line is met, so a cut-off architecture yields no entry
    // and the caller's count check fails.
    if (line == "end structure;") {
      bodies.push_back(body);
      inside = false;
      continue;
    }
    // The opening line sets the flag and falls into the block below, which skips it and keeps the
    // flag true. The line "   end component;" turns the flag off but is itself skipped by the
    // continue, so nothing of the declaration reaches the body.
    if (line.starts_with("   component ")) components = true;
    if (components) {
      components = line != "   end component;";
      continue;
    }
    // Three leading spaces match the attributes of the architecture. Those of the entity are
    // indented by two and stand before the architecture line, where inside is still false.
    if (!line.starts_with("   attribute ")) body += line + "\n";
  }
  return bodies;
}

// A settings line with a vendor, for the plain writer.
class TVendorSettings : public TOutputSettings {
 public:
  using TOutputSettings::TOutputSettings;
  // The buffer is replaced, not extended, so the settings line holds just these two fields. With
  // an empty vendor it still ends in "Vendor=", which is how NoVendorNoAttributes runs without
  // one.
  void WriteParameters(std::string& buffer) override { buffer = "Record=EdifView|Vendor=" + Vendor(); }
  // One string shared by all instances. The factory function receives nothing but the generator,
  // so this is the way a test hands its vendor to the object. It keeps its value until the next
  // StartWithVendor sets it.
  static std::string& Vendor() {
    static std::string vendor;
    return vendor;
  }
};

// A plain function of the form that TOutputFactories::Settings takes. StartWithVendor installs it
// in place of the default.
std::unique_ptr<TOutputSettings> MakeVendorSettings(TOutputGenerator& g) {
  return NewSettings<TVendorSettings>(g);
}

// Fixture for tests that write a project's file. A test calls Start or StartWithVendor, then
// WriteForEdif or Write, and afterwards finds the path of the result in written. Stop must come
// before another Start in the same test.
class VhdlFile : public forgekit::THostTest {
 protected:
  void SetUp() override {
    // The header prints the current time, so it is pinned. The header test expects this moment as
    // "2026 12 31 13 5 9", without leading zeros.
    platform_set_fixed_time(2026, 12, 31, 13, 5, 9, 0);
    // Each test works on its own copy of the host data. Some tests delete the ignore list or add
    // files to the macro folders, which must not reach the shared data or the next test.
    fs::copy(HOST_DATA_DIR, dir.str(), fs::copy_options::recursive);
    out = dir / "out";
    fs::create_directories(out);
  }
  void TearDown() override {
    // The pinned time belongs to the process, not to the fixture, so it would stay in force for
    // later tests if it were not cleared here.
    platform_clear_fixed_time();
    THostTest::TearDown();
  }

  void StartWithVendor(const std::string& project, const std::string& vendor, forgehost::THostOptions options = {}) {
    // Set before Start, so that the vendor is in place whenever the settings object made through
    // the factory is asked for its line.
    TVendorSettings::Vendor() = vendor;
    TOutputFactories f;
    f.Settings = MakeVendorSettings;
    Start(project, options, f);
  }

  // The staged run of the EDIF generation: the file written quietly and
  // the macros copied into the output folder.
  std::string WriteForEdif(const std::string& vendor, const std::string& family, std::string file = {}) {
    // The macros land in this folder beside the written file, which is where Outputs() looks for
    // them.
    Settings()->Generator().SetOutputDirectory((out + "/").c_str());
    TVHDLGeneratorForEdifNetlister g(Settings());
    g.Vendor = vendor;
    g.Family = family;
    // The device name is what a model's architecture is matched with. Vendor "Xilinx" and family
    // "4K" give "Xilinx 4K"; without a family the vendor stands alone, with no trailing space.
    g.DeviceName = family.empty() ? vendor : vendor + " " + family;
    g.DefaultExtension = "EDN";
    // An empty file keeps the name the generator chooses itself, such as fpga_demo.VHD for the
    // demo project.
    if (!file.empty()) g.OutputFileName = file;
    g.Execute();
    // Read back after Execute, because the generator may have chosen the name during the run.
    written = g.OutputFileName;
    // The bytes are returned as they are, with their CRLF line ends, so a golden file is compared
    // exactly. Write() below returns LF text instead, so expected texts for the two differ in
    // their line ends.
    return ReadFile(written);
  }
  // The plain writer.
  std::string Write() {
    // Runs with the settings' own folder and names, sets no vendor or device on the generator, and
    // returns the text with LF line ends.
    TVHDLGenerator g(Settings());
    g.Execute();
    written = g.OutputFileName;
    return forgekit::CrlfToLf(ReadFile(written));
  }

  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(forgekit::CrlfToLf(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // out is the folder for generated files, made in SetUp. written is the path of the last file and
  // is empty until one of the two write methods has run.
  std::string out, written;
};

// ---- Oracles: GHDL, our own analyser and the connectivity reader ----

void ExpectGhdlAccepts(const std::string& file, const std::string& scratch) {
  // GHDL is optional: when it is not found, the helper prints a note and returns without a
  // failure, so a passing test does not prove that GHDL has run.
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) {
    std::cout << "[  SKIPPED ] ghdl is not installed: no GHDL analysis of " << file << "\n";
    return;
  }
  std::string work = scratch + "/ghdl-work";
  // create_directories accepts a folder that is already there, so several files of one test can be
  // analysed into the same work library.
  fs::create_directories(work);
  // "-a" analyses without elaborating, so the component declarations are enough and no entity for
  // AND2 or FD has to exist. The standard is VHDL-93.
  toolrun::ToolRun run = toolrun::run_tool(ghdl, {"-a", "--std=93", "--workdir=" + work, file}, scratch);
  EXPECT_EQ(run.exit_code, 0) << file << "\n" << run.out << run.err;
}

void ExpectNetsmithAccepts(const std::string& file, const std::string& scratch) {
  // Unlike GHDL, this analyser is required: its path is built into the test, and a failed run
  // fails the test.
  toolrun::ToolRun run = toolrun::run_tool(NETSMITH_EXE, {"-a", "-f", "xilinx", "-p", "4k", file}, scratch);
  EXPECT_EQ(run.exit_code, 0) << file << "\n" << run.out << run.err;
  // The exit code is not relied on alone. The closing message must appear too, on either output
  // stream.
  EXPECT_NE((run.out + run.err).find("no errors."), std::string::npos) << run.out << run.err;
}

// Each architecture joins exactly what its document joins; documents are
// written highest level first.
void ExpectConnectivityOfEveryDocument(const std::string& text, const forgehost::TProjectData& project) {
  // Pointers into project are sorted, so the project keeps its own order and must outlive this
  // call.
  std::vector<const forgehost::TDocumentData*> docs;
  for (const auto& d : project.Documents) docs.push_back(&d);
  // Bodies and documents are paired by position, so this must repeat the writer's order. In the
  // large project sub.sch has level 1 and top.sch level 0, so bodies[0] belongs to sub.sch. The
  // stable sort leaves documents of equal level in project order.
  std::stable_sort(docs.begin(), docs.end(), [](auto* a, auto* b) { return a->Level > b->Level; });
  std::vector<std::string> bodies = ArchitectureBodies(text);
  // Must hold before the loop indexes bodies by the documents' positions. A failed ASSERT leaves
  // this helper only; the calling test goes on.
  ASSERT_EQ(bodies.size(), docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i) forgekit::ExpectSameConnectivity(bodies[i], *docs[i]);
}

}  // namespace

// ---- The demo project ----

TEST_F(VhdlFile, DemoProjectMatchesItsGoldenFileAndCopiesItsMacro) {
  // The transcript records status texts and editor calls, which the end of the test uses to show
  // that the run was quiet.
  forgehost::THostOptions options;
  options.TranscriptFile = dir / "t.txt";
  Start("fpga_demo.json", options);
  std::string text = WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(fs::path(written).filename(), "fpga_demo.VHD");
  EXPECT_EQ(text, ReadFile(forgekit::DataPath("fpga_demo.VHD")));

  // The macro of U1, byte for byte, with its hint.
  EXPECT_EQ(ReadFile(out + "/FD.EDN"), ReadFile(std::string(HOST_DATA_DIR) + "/Library/EDIF/Xilinx/SpartanXL/FD.EDN"));
  std::vector<std::string> panel = Panel();
  // Both INV and FD are looked for, as the status texts below show, but only FD yields a copy. The
  // one entry is therefore the hint for U1. The ASSERT guards the panel[0] accesses that follow.
  ASSERT_EQ(panel.size(), 1u) << testing::PrintToString(panel);
  EXPECT_TRUE(panel[0].starts_with("[Hint] | Copied EDIF macro FD for U1 from SpartanXL library directory | "
                                   "EdifNetlist | "))
      << panel[0];
  EXPECT_NE(panel[0].find(" | EditEDIF:ViewError | FullDocumentPath="), std::string::npos) << panel[0];
  EXPECT_TRUE(panel[0].ends_with("|FocusWindows=True | 71")) << panel[0];

  // Quiet: no report, no editor kind, only the search's status texts.
  EXPECT_EQ(forgekit::Reports(), std::vector<forgekit::TReport>{});
  // Closed before it is read, so that the whole transcript is in the file.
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
    // The loaded project is a temporary that lives until the end of this full expression, which is
    // long enough for the pointers the helper takes into it.
    ExpectConnectivityOfEveryDocument(ReadFile(golden),
                                      forgehost::LoadProjectFile(forgekit::DataPath(std::string(name) + ".json")));
  }
}

// ---- Header, libraries, entities and types ----

TEST_F(VhdlFile, HeaderTakesOnlyCommentsAfterTheMarker) {
  // In Y.sch the marker is met twice in different case. Text before it and the rest of its own
  // line are dropped, "signal evil : bit;" is turned into a comment so that it cannot become code,
  // and the empty line stays empty. The second text of X.sch has no marker and adds nothing.
  Start(R"({"project": {"path": "e.prj", "title": "Edges"},
            "documents": [
              {"path": "X.sch", "texts": ["x\n.vhdl_header\n-- my note", "no marker in this one"]},
              {"path": "Y.sch", "texts": ["a\r\n.VHDL_HEADER here\r\n-- ok\r\nsignal evil : bit;\r\n\r\nmore .Vhdl_Header\r\n-- last"]}]})");
  std::vector<std::string> lines = Lines(Write());
  // Thirteen lines reach from the first rule to "Library IEEE;", so the comparison also fails if a
  // stray line slips in between the notes and the libraries.
  std::vector<std::string> head(lines.begin(), lines.begin() + 13);
  EXPECT_EQ(head, (std::vector<std::string>{std::string(60, '-'), "-- VHDL Edges", "-- 2026 12 31 13 5 9",
                                            "-- Created By \"Marwen Schematic\"", std::string(60, '-'), "",
                                            "-- my note", "-- ok", "-- signal evil : bit;", "", "-- last", "",
                                            "Library IEEE;"}));
}

TEST_F(VhdlFile, EntitiesTakeTheirPortsWithModesAndTypes) {
  // X has no ports and must get no port clause at all. In B, GONE is left out because its net is
  // excluded, and the second A because it is excluded itself. S3 is a single bit of bus S, so it
  // becomes a plain STD_LOGIC.
  Start(R"({"project": {"path": "e.prj"},
            "documents": [
              {"path": "X.sch"},
              {"path": "B.sch",
               "ports": [{"name": "A", "io": 0, "etype": 0, "net": "NA", "bus": {"name": "A", "left": "7", "right": "0"}},
                         {"name": "B", "io": 2, "etype": 2, "net": "NB", "bus": {"name": "B", "left": "0", "right": "7"}},
                         {"name": "LONGER", "io": 0, "etype": 0, "net": "NC", "bus": {"name": "LONGER", "left": "N", "right": "0"}},
                         {"name": "E", "io": 1, "etype": 5, "net": "NE"},
                         {"name": "S3", "io": 0, "etype": 0, "net": "NS", "bus": {"name": "S"}, "bit": 3, "single": true},
                         {"name": "GONE", "io": 0, "etype": 0, "net": "NX"},
                         {"name": "A", "io": 0, "etype": 0, "net": "NE", "excluded": true}],
               "nets": [{"name": "NA"}, {"name": "NB"}, {"name": "NC"}, {"name": "NE"}, {"name": "NS"},
                        {"name": "NX", "excluded": true}]}]})");
  std::string text = Write();
  EXPECT_NE(text.find("\nentity X is\nend X;\n" + std::string(60, '-') + "\n\n"), std::string::npos) << text;
  // Names are padded to the longest one, LONGER with six characters, and modes to the five of
  // "inout". The bound N is a name, not a number, and is copied as text. The last port has no
  // semicolon, as VHDL requires.
  EXPECT_NE(text.find("\nentity B is\n"
                      "  port\n"
                      "  (\n"
                      "    A      : in    STD_LOGIC_VECTOR(7 downto 0);\n"
                      "    B      : out   STD_LOGIC_VECTOR(0 to 7);\n"
                      "    LONGER : in    STD_LOGIC_VECTOR(N downto 0);\n"
                      "    E      : inout STD_LOGIC;\n"
                      "    S3     : in    STD_LOGIC\n"
                      "  );\n"
                      "end B;\n"),
            std::string::npos)
      << text;
}

TEST(VhdlNames, RangeDirectionOfBoundTexts) {
  struct {
    const char *left, *right, *direction;
  } cases[] = {{"7", "0", "downto"}, {"0", "7", "to"},   {"3", "3", "downto"}, {"-1", "-4", "downto"},
               {"N", "0", "downto"}, {"N", "1", "to"},   {"N", "-2", "downto"}, {"5", "M", "downto"},
               {"0", "M", "to"},     {"-3", "M", "to"},  {"N", "M", "to"},     {"", "", "to"}};
  // Two numbers give "downto" when left is not below right, so 3 and 3 do. With a name on the
  // left, a right bound of 0 or less gives "downto" (N, -2) and 1 gives "to". With a name on the
  // right, a left bound of 5 gives "downto", 0 and -3 give "to". Two names or two empty texts give
  // "to".
  for (const auto& c : cases) EXPECT_EQ(RangeDirection(c.left, c.right), c.direction) << c.left << " " << c.right;
  // The numbers are the parameter types used in the project data. A number outside 0 to 3 gives an
  // empty name instead of failing.
  EXPECT_EQ(TypeName(0), "string");
  EXPECT_EQ(TypeName(1), "boolean");
  EXPECT_EQ(TypeName(2), "integer");
  EXPECT_EQ(TypeName(3), "float");
  EXPECT_EQ(TypeName(4), "");
  EXPECT_EQ(TypeName(-1), "");
}

TEST_F(VhdlFile, LibrariesAreKeyedByUseClauseWithStdLogicAlways) {
  // U2 shares the library reference A with U1, and its parameters are not read. U3's parameter is
  // named "Library", which does not contain "LibraryField", while "xLIBRARYFIELD2" does, whatever
  // its case.
  Start(R"({"project": {"path": "l.prj"},
            "documents": [
              {"path": "L.sch",
               "components": [
                 {"designator": "U1", "lib": "A", "parameters": [
                   {"name": "LibraryField", "value": "VHDL_USE=ieee.numeric_std.all, work.pkg, mylib"},
                   {"name": "xLIBRARYFIELD2", "value": "Other=1|VHDL_USE=IEEE.NUMERIC_STD.ALL,,work.other"}]},
                 {"designator": "U2", "lib": "A", "parameters": [
                   {"name": "LibraryField", "value": "VHDL_USE=never.read"}]},
                 {"designator": "U3", "lib": "B", "parameters": [
                   {"name": "Library", "value": "VHDL_USE=not.a.field"}]}]}]})");
  std::string text = Write();
  // The second numeric_std clause differs only in case, so the first spelling stays. The empty
  // item between two commas is skipped, "mylib" alone becomes "mylib.all", and "work.pkg" stays as
  // it is. The STD_LOGIC package joins the existing ieee group instead of opening a second one.
  EXPECT_NE(text.find("\n\nLibrary ieee;\n"
                      "Use     ieee.numeric_std.all;\n"
                      "Use     IEEE.std_logic_1164.all;\n"
                      "\n"
                      "Library work;\n"
                      "Use     work.pkg;\n"
                      "Use     work.other;\n"
                      "\n"
                      "Library mylib;\n"
                      "Use     mylib.all;\n"
                      "\n"
                      "entity L is\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("never"), std::string::npos);
  EXPECT_EQ(text.find("not.a.field"), std::string::npos);

  // The package that STD_LOGIC comes from, named by a component, is not added twice.
  TVariableList libraries(TVariableList::TKey::Type);
  // This list is keyed by the use clause, not by the library name, so one library can hold several
  // clauses. The search ignores case but needs the whole clause: without ".ALL" nothing is found.
  libraries.Add("IEEE", "IEEE.STD_LOGIC_1164.ALL");
  EXPECT_NE(libraries.FindUse("ieee.std_logic_1164.all"), nullptr);
  EXPECT_EQ(libraries.FindUse("ieee.std_logic_1164"), nullptr);
}

TEST(VhdlVariables, FirstEntryOfANameWins) {
  TVariableList ports;
  // VHDL names ignore case, so "a" is the same port as "A". Its type and mode are dropped with it,
  // and two entries remain.
  ports.Add("A", "STD_LOGIC", "in");
  ports.Add("a", "STD_LOGIC_VECTOR(1 downto 0)", "out");
  ports.Add("LONG", "STD_LOGIC", "inout", "'0'");
  ASSERT_EQ(ports.Count(), 2);
  EXPECT_EQ(ports.Items(0).Mode, "in");
  EXPECT_EQ(ports.LongestName(), 4);
  EXPECT_EQ(ports.LongestMode(), 5);
  forgekit::TScratch dir;
  TTextFile f;
  f.Assign(dir / "v.txt");
  f.Rewrite();
  // The second argument is the indent of the clause: with 1, "port" starts after one space and the
  // entries after three. The generics below use the same list but leave out the modes.
  ports.WritePorts(f, 1);
  ports.WriteGenerics(f, 0);
  // An empty list writes nothing, not even "port" or brackets. The expected text therefore goes
  // straight from the ports to the generics.
  TVariableList().WritePorts(f, 3);
  f.Close();
  EXPECT_EQ(forgekit::CrlfToLf(ReadFile(dir / "v.txt")),
            " port\n (\n   A    : in    STD_LOGIC;\n   LONG : inout STD_LOGIC := '0'\n );\n"
            "generic\n(\n  A    : STD_LOGIC;\n  LONG : STD_LOGIC := '0'\n);\n");
}

// ---- Attributes ----

const char* kAttributeProject = R"({"project": {"path": "a.prj", "parameters": [{"name": "PART", "value": "x1", "type": 0}]},
  "documents": [
    {"path": "A.sch", "parameters": [{"name": "STYLE", "value": "flat", "type": 0}],
     "ports": [{"name": "P", "io": 0, "etype": 0, "net": "N1", "parameters": [{"name": "LOC", "value": "P1"}]}],
     "components": [
       {"designator": "U1", "lib": "AND2", "parameters": [
          {"name": "SPEED", "value": "fast"}, {"name": "WEIGHT", "value": "5", "type": 2},
          {"name": "comment", "value": "ignored"}, {"name": "QUOTE", "value": "say \"hi\""},
          {"name": "BROKEN", "value": "a\nb"}, {"name": "COUNT", "value": "abc", "type": 2},
          {"name": "FLAG", "value": "yes", "type": 1}],
        "pins": [{"name": "A", "net": "N1"}, {"name": "Y", "etype": 2, "net": "N2"}]},
       {"designator": "U22", "lib": "AND2", "label": "LONGLABEL", "parameters": [{"name": "SPEED", "value": "slow"}],
        "pins": [{"name": "A", "net": "N2"}, {"name": "Y", "etype": 2, "net": "N1"}]}],
     "nets": [{"name": "N1", "labels": ["SIG1"], "parameters": [{"name": "KEEP", "value": "true", "type": 1}]},
              {"name": "N2", "number": 7, "parameters": [{"name": "RATIO", "value": "1.5e-3", "type": 3}]}]}]})";

TEST_F(VhdlFile, AttributesAreWrittenPerNameAlignedAndCheckedWhenThereIsAVendor) {
  // Port, document and project attributes belong to the entity, those of nets and components to
  // the architecture. Values that are no literal of their type are dropped with a warning, and the
  // rest of the file is still written.
  StartWithVendor(kAttributeProject, "xilinx");
  std::string text = Write();
  EXPECT_NE(text.find("  );\n"
                      "\n"
                      "  attribute LOC : string;\n"
                      "  attribute LOC of P : signal is \"P1\";\n"
                      "\n"
                      "  attribute PART : string;\n"
                      "  attribute PART of A : entity is \"x1\";\n"
                      "\n"
                      "  attribute STYLE : string;\n"
                      "  attribute STYLE of A : entity is \"flat\";\n"
                      "\n"
                      "end A;\n"),
            std::string::npos)
      << text;
  // Names come out in alphabetical order although U1 lists SPEED before QUOTE, and both SPEED
  // values share one declaration. Targets are padded within one name, here to the nine characters
  // of LONGLABEL. The unlabelled net N2 is addressed by the signal name made from its number 7,
  // N00007.
  EXPECT_NE(text.find("   signal SIG1   : STD_LOGIC;\n"
                      "   signal N00007 : STD_LOGIC;\n"
                      "\n"
                      "\n"
                      "   attribute KEEP : boolean;\n"
                      "   attribute KEEP of SIG1 : signal is true;\n"
                      "\n"
                      "   attribute QUOTE : string;\n"
                      "   attribute QUOTE of U1 : label is \"say \"\"hi\"\"\";\n"
                      "\n"
                      "   attribute RATIO : float;\n"
                      "   attribute RATIO of N00007 : signal is 1.5e-3;\n"
                      "\n"
                      "   attribute SPEED : string;\n"
                      "   attribute SPEED of U1        : label is \"fast\";\n"
                      "   attribute SPEED of LONGLABEL : label is \"slow\";\n"
                      "\n"
                      "   attribute WEIGHT : integer;\n"
                      "   attribute WEIGHT of U1 : label is 5;\n"
                      "\n"
                      "begin\n"),
            std::string::npos)
      << text;
  // "comment" is on the ignore list. It is dropped silently, so the panel below holds just the
  // three refused values.
  EXPECT_EQ(text.find("ignored"), std::string::npos);
  std::string doc = dir / "A.sch";
  EXPECT_EQ(Panel(), (std::vector<std::string>{
                         "[Warning] | Attribute BROKEN of U1 dropped: its value is not a VHDL string literal | "
                         "VHDLNetlist | " + doc + " |  |  | 72",
                         "[Warning] | Attribute COUNT of U1 dropped: its value is not a VHDL integer literal | "
                         "VHDLNetlist | " + doc + " |  |  | 72",
                         "[Warning] | Attribute FLAG of U1 dropped: its value is not a VHDL boolean literal | "
                         "VHDLNetlist | " + doc + " |  |  | 72"}));
}

TEST_F(VhdlFile, NoVendorNoAttributes) {
  // The same project as above, with three values that would be refused. Without a vendor the
  // attributes are not even checked, so the panel stays empty.
  StartWithVendor(kAttributeProject, "");
  std::string text = Write();
  EXPECT_EQ(text.find("attribute"), std::string::npos) << text;
  EXPECT_EQ(Panel(), std::vector<std::string>{});
}

TEST(VhdlAttributes, ValuesAreLiteralsOfTheirType) {
  struct {
    std::int32_t type;
    const char* value;
    const char* text;  // nullptr: refused
  } cases[] = {
      {0, "fast", "\"fast\""},    {0, "", "\"\""},          {0, "a\"b", "\"a\"\"b\""},  {0, "\"", "\"\"\"\""},
      {0, "a\rb", nullptr},       {0, "a\nb", nullptr},     {0, "tab\there", nullptr},  {0, "x\x7f", nullptr},
      {1, "true", "true"},        {1, " FALSE ", "FALSE"},  {1, "1", nullptr},          {1, "true;", nullptr},
      {2, "5", "5"},              {2, "-12", "-12"},        {2, "1_000", "1_000"},      {2, "1E3", "1E3"},
      {2, "1e-3", nullptr},       {2, "1__0", nullptr},     {2, "1.0", nullptr},        {2, "5; x", nullptr},
      {2, "", nullptr},           {2, "_1", nullptr},       {3, "1.5", "1.5"},          {3, "-0.25E-2", "-0.25E-2"},
      {3, "1", nullptr},          {3, ".5", nullptr},       {3, "1.", nullptr},         {3, "nan", nullptr},
      {4, "1", nullptr},          {-1, "x", nullptr},
  };
  // Strings double their inner quotes, so a value of one quote gives four, and control characters
  // are refused. Booleans are trimmed and keep their case. Integers may have single underscores
  // between digits and an exponent, but not a negative one: 1E3 passes, 1e-3 does not. Floats need
  // digits on both sides of the point.
  for (const auto& c : cases) {
    std::string text;
    bool ok = AttributeValueText(c.type, c.value, text);
    EXPECT_EQ(ok, c.text != nullptr) << c.type << " " << c.value;
    // For a refused value only the return value is checked; nothing is promised about text.
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.type << " " << c.value;
    }
  }
}

TEST_F(VhdlFile, AnIgnoreListNameIsDroppedWithoutCase) {
  Start(R"({"project": {"path": "i.prj"}, "documents": []})");
  TAttributeList list;
  list.Add("COMMENT", 0, "x", "label", "U1");
  list.Add("fpgavendor", 0, "x", "label", "U1");
  list.Add("Speed", 0, "x", "label", "U1");
  // "COMMENT" and "fpgavendor" are dropped, so the two names show that case does not matter.
  // "Speed" is kept with its own spelling.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Name, "Speed");
  // Without the file nothing is ignored and nothing fails. The new list keeps COMMENT, so the
  // names read for the first list are not carried over to it.
  fs::remove(dir / "System/FPGAAttributesToIgnore.txt");
  TAttributeList unlisted;
  unlisted.Add("COMMENT", 0, "x", "label", "U1");
  EXPECT_EQ(unlisted.Count(), 1);
}

// ---- The plain writer's file ----

TEST_F(VhdlFile, PlainWriterNamesReportsAndRegistersItsFile) {
  forgehost::THostOptions options;
  options.TranscriptFile = dir / "t.txt";
  Start(R"({"project": {"path": "proj.prj"}, "documents": [{"path": "first.sch"}, {"path": "second.sch"}]})", options);
  Write();
  EXPECT_EQ(written, dir / "first.VHD");  // no top document: named after the document
  // Both reports carry the full path of the file, in this order. The quiet run for EDIF makes
  // neither.
  EXPECT_EQ(forgekit::Reports(), (std::vector<forgekit::TReport>{{2, written}, {3, written}}));
  host->Transcript().Close(nullptr);
  // The whole transcript is compared, so any further status text or editor call would fail the
  // test.
  EXPECT_EQ(ReadFile(dir / "t.txt"), "STATUS\t0\tWriting Netlist to first.VHD...\nEDITOR\tfirst.VHD\tVHDL\n");
}

TEST_F(VhdlFile, PlainWriterWithATopDocumentIsNamedAfterTheProject) {
  // The name comes from the project, not from the top document: the file is proj.VHD, not
  // second.VHD.
  Start(R"({"project": {"path": "proj.prj", "top": "second.sch"},
            "documents": [{"path": "first.sch"}, {"path": "second.sch"}]})");
  Write();
  EXPECT_EQ(written, dir / "proj.VHD");
}

// ---- EDIF macros ----

TEST(VhdlMacros, FamilyFoldersAndTheTextBeforeTheColon) {
  // An empty folder means there is none to search, which holds for some known families such as 4k
  // as well as for unknown ones. Several families share a folder, and the last entries show that
  // case does not matter.
  std::map<std::string, std::string> folders = {
      {"3k", ""},         {"4k", ""},           {"5k", ""},           {"4ke", "Xc4000e"},         {"4kl", "Xc4000e"},
      {"4kex", "Xc4000x"}, {"4kxv", "Xc4000x"}, {"7k", "Xc9500"},     {"9k", "Xc9500"},           {"9kxv", "Xc9500"},
      {"9kxl", "Xc9500"}, {"spartan", "Spartan"}, {"spartan2", "SpartanII"}, {"spartan2e", "SpartanII"},
      {"spartanxl", "SpartanXL"}, {"virtex", "Virtex"}, {"virtexe", "Virtex"}, {"virtex2", "VirtexII"},
      {"virtex2p", "VirtexII"}, {"coolrunner2", "CoolRunnerII"}, {"coolrunnerXPLA3", "CoolRunnerXPLA3"},
      {"SPARTANXL", "SpartanXL"}, {"CoolRunnerxpla3", "CoolRunnerXPLA3"}, {"", ""}, {"virtex4", ""}};
  for (const auto& [family, folder] : folders) EXPECT_EQ(XilinxMacroFolder(family), folder) << family;
  // The text is cut at the colon, so a path with a drive letter leaves just the letter. Without a
  // colon the text comes back whole.
  EXPECT_EQ(TextBeforeColon("C:/designs/top.sch"), "C");
  EXPECT_EQ(TextBeforeColon("top.sch"), "top.sch");
  EXPECT_EQ(TextBeforeColon(":x"), "");
  EXPECT_EQ(TextBeforeColon(""), "");
}

// Fixture for the macro search. Each run has a single component, so whatever appears in the output
// folder or in Messages() is due to U1.
class Macros : public VhdlFile {
 protected:
  // One component U1 of library reference lib with the given parameters and
  // models, in a document of its own.
  void StartWith(const std::string& lib, const std::string& parameters, const std::string& models = "[]") {
    fs::create_directories(dir / "models");
    // The stream is a temporary and closes at the end of this statement, so the model file is
    // complete before the project is loaded.
    std::ofstream(dir / "models/MYFD.edn") << "(edif MYFD (edifVersion 2 0 0))\n";
    // The arguments are pasted into the JSON unescaped, so a test must pass lib already escaped
    // for JSON. Both pins sit on N1, which leaves no input unconnected.
    Start(R"({"project": {"path": "m.prj"}, "documents": [{"path": "m.sch", "components": [
               {"designator": "U1", "lib": ")" + lib + R"(", "parameters": )" + parameters + R"(, "models": )" +
          models + R"(, "pins": [{"name": "A", "net": "N1"}, {"name": "Y", "etype": 2, "net": "N1"}]}],
             "nets": [{"name": "N1"}]}]})");
  }
  // Lists the copied macros, with the VHDL file left out. The order of a directory walk is
  // unspecified, so the names are sorted before they are compared.
  std::vector<std::string> Outputs() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().extension() != ".VHD") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The macro search's entries, without the cross-probe parameters, which
  // the hint test checks.
  std::vector<std::string> Messages() {
    // Filtering by source keeps entries of the VHDL writer out of the comparison. In the expected
    // texts a hint ends in 71 and a warning in 72.
    std::vector<std::string> lines;
    for (const auto& e : host->Panel().Entries())
      if (e.Source == "EdifNetlist")
        lines.push_back(e.Class + " | " + e.Text + " | " + e.Document + " | " + std::to_string(e.Image));
    return lines;
  }
  const std::string kXilinx = R"([{"name": "FPGAVendor", "value": "Xilinx"}])";
  const std::string kModel = R"([{"kind": "EDIFLIB", "name": "MYFD", "arch": "Xilinx 4k", "file": "models/MYFD.edn",
                                 "location": "the design library"}])";
};

TEST_F(Macros, FamilyWithoutFolderLooksNowhere) {
  // U1 names the vendor, so only the family stands in the way: 4k has no macro folder. That is a
  // normal case and gives no warning.
  StartWith("FD", kXilinx);
  WriteForEdif("xilinx", "4k");
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
  EXPECT_EQ(Panel(), std::vector<std::string>{});
}

TEST_F(Macros, XilinxMacroNeedsTheVendorParameterAndAFile) {
  // Name and value of the vendor parameter are both matched without regard to case, and so is the
  // family "SpartanXL".
  StartWith("FD", R"([{"name": "fpgavendor", "value": "XILINX"}])");
  WriteForEdif("xilinx", "SpartanXL");
  EXPECT_EQ(Outputs(), std::vector<std::string>{"FD.EDN"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Hint] | Copied EDIF macro FD for U1 from SpartanXL library "
                                                 "directory | " + (dir / "m.sch") + " | 71"});
  Stop();
  for (const char* parameters : {"[]", R"([{"name": "FPGAVendor", "value": "Altera"}])"}) {
    StartWith("FD", parameters);
    // Removes the copy left by the run above, which would otherwise look like a result of this
    // one. On the second pass nothing is there, and remove then just returns false.
    fs::remove(out + "/FD.EDN");
    WriteForEdif("xilinx", "spartanxl");
    EXPECT_EQ(Outputs(), std::vector<std::string>{}) << parameters;
    Stop();
  }
  // A macro missing from a family folder is silent, because many parts have none. Compare
  // UnlocatedModelWarnsOnceAndSearchesNoFolder, where a model that was asked for by name is
  // missing.
  StartWith("NOSUCH", kXilinx);  // no such macro in the folder: silent
  WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
  EXPECT_EQ(Panel(), std::vector<std::string>{});
}

TEST_F(Macros, ModelNetlistIsTakenWhenItsArchitectureFitsTheDevice) {
  // No vendor parameter is needed on this path, since the model itself names its netlist.
  StartWith("FD", "[]", kModel);
  WriteForEdif("Xilinx", "4K");  // the device name 'Xilinx 4K' fits 'xilinx 4k'
  // The copy takes the library reference FD as its name, the name the VHDL component has, although
  // the model is called MYFD. The hint gives the model's name.
  EXPECT_EQ(Outputs(), std::vector<std::string>{"FD.EDN"});
  EXPECT_EQ(ReadFile(out + "/FD.EDN"), ReadFile(dir / "models/MYFD.edn"));
  std::vector<std::string> panel = Panel();
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_TRUE(panel[0].starts_with("[Hint] | Copied EDIF macro MYFD for U1 from: the design library | EdifNetlist | " +
                                   (dir / "m.sch") + " | EditEDIF:ViewError | FullDocumentPath=" + (dir / "m.sch") +
                                   "|DoCommand=SCH:CrossProbeNotify|Kind=NetlistObject|ObjectKind="))
      << panel[0];
  EXPECT_NE(panel[0].find("|SecondaryId=U1|TargetFilename=m.sch|FocusWindows=True | 71"), std::string::npos)
      << panel[0];
  Stop();
  fs::remove(out + "/FD.EDN");

  // Another device skips the model; the Xilinx folders are then searched.
  StartWith("FD", kXilinx, kModel);
  // The model's architecture "Xilinx 4k" does not fit "xilinx virtex", and the Virtex folder has
  // no FD either, so nothing is copied. With spartanxl below, the model is skipped again, but the
  // folder has an FD, and that one is taken.
  WriteForEdif("xilinx", "virtex");
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
  EXPECT_EQ(Panel(), std::vector<std::string>{});
  Stop();
  StartWith("FD", kXilinx, kModel);
  WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(Outputs(), std::vector<std::string>{"FD.EDN"});
  EXPECT_EQ(ReadFile(out + "/FD.EDN"), ReadFile(dir / "Library/EDIF/Xilinx/SpartanXL/FD.EDN"));
}

TEST_F(Macros, ArchitectureParameterIsMatchedByExactName) {
  // "architecture" with the value "other" must not count; if it did, the model would be refused.
  // The parameter in capitals decides, and its value is compared without regard to case.
  StartWith("FD", "[]", R"([{"kind": "EDIFLIB", "name": "MYFD", "file": "models/MYFD.edn",
                             "parameters": [{"name": "architecture", "value": "other"},
                                            {"name": "ARCHITECTURE", "value": "XILINX VIRTEX"}]},
                            {"kind": "ediflib", "name": "MYFD", "file": "models/MYFD.edn"}])");
  WriteForEdif("xilinx", "virtex");
  EXPECT_EQ(Outputs(), std::vector<std::string>{"FD.EDN"});
  Stop();
  // The value "xilinx 4k" would rule out a virtex device. The copy is made all the same, which
  // shows that the parameter was not read under this spelling.
  StartWith("FD", "[]", R"([{"kind": "EDIFLIB", "name": "MYFD", "file": "models/MYFD.edn",
                             "parameters": [{"name": "Architecture", "value": "xilinx 4k"}]}])");
  WriteForEdif("xilinx", "virtex");  // no parameter named exactly ARCHITECTURE: fits any device
  EXPECT_EQ(Outputs(), std::vector<std::string>{"FD.EDN"});
}

TEST_F(Macros, UnlocatedModelWarnsOnceAndSearchesNoFolder) {
  // The model names no architecture and so fits the device. Once a model fits, the search ends
  // with it: the SpartanXL folder has an FD and U1 names the vendor, yet nothing is copied from
  // there.
  StartWith("FD", kXilinx, R"([{"kind": "EDIFLIB", "name": "MYFD", "file": "models/none.edn"}])");
  WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Warning] | EDIF macro MYFD not found for U1 | " + (dir / "m.sch") +
                                                 " | 72"});
}

TEST_F(Macros, LibraryReferenceThatIsNoPlainFileNameIsRefused) {
  // With this folder and the file above it in place, "../secret" would lead from the Spartan
  // folder to a real file. The refusal must therefore come from the name and not from a missing
  // file.
  fs::create_directories(dir / "Library/EDIF/Xilinx/Spartan");
  std::ofstream(dir / "Library/EDIF/Xilinx/secret.EDN") << "secret";
  for (const std::string lib : {"../secret", "a/b", "a\\\\b", "..", "x\\u0001y"}) {
    StartWith(lib, kXilinx);
    WriteForEdif("xilinx", "spartan");
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << lib;
    EXPECT_TRUE(messages[0].starts_with("[Warning] | EDIF macro for U1 not looked for: the library reference \""))
        << messages[0];
    EXPECT_EQ(Outputs(), std::vector<std::string>{}) << lib;
    Stop();
    // The model's own file name is plain, but the copy is named after the library reference, so
    // the same check has to apply on this path. The message names the model this time.
    StartWith(lib, "[]", kModel);
    WriteForEdif("xilinx", "4k");
    messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << lib;
    EXPECT_TRUE(messages[0].starts_with("[Warning] | EDIF macro MYFD for U1 not copied: the library reference \""))
        << messages[0];
    EXPECT_EQ(Outputs(), std::vector<std::string>{}) << lib;
    Stop();
  }
  // The place where a copy called "../secret.EDN" would land, seen from the output folder.
  EXPECT_FALSE(fs::exists(dir / "secret.EDN"));
}

TEST_F(Macros, FailedCopyIsReportedInsteadOfTheHint) {
  StartWith("FD", kXilinx);
  // A folder of the same name makes the copy fail on any platform, without changing permissions.
  fs::create_directories(out + "/FD.EDN");  // a folder where the copy goes
  WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Warning] | EDIF macro FD could not be copied to " + out +
                                                 "/FD.EDN | " + (dir / "m.sch") + " | 72"});
  Stop();

  // A link in the output folder does not carry the copy elsewhere.
  fs::remove(out + "/FD.EDN");
  // The link's target has known content, so a copy written through the link would show up in the
  // last check.
  std::ofstream(dir / "elsewhere.txt") << "keep";
  fs::create_symlink(dir / "elsewhere.txt", out + "/FD.EDN");
  StartWith("FD", kXilinx);
  WriteForEdif("xilinx", "spartanxl");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Warning] | EDIF macro FD could not be copied to " + out +
                                                 "/FD.EDN | " + (dir / "m.sch") + " | 72"});
  EXPECT_EQ(ReadFile(dir / "elsewhere.txt"), "keep");
}

// ---- A larger project ----

namespace {

// A two-level project: the top of n gates and buffers (buses of both
// directions, ports of every kind, an inout port, nets named by labels,
// some like their ports, some needing legal names, others by number) with
// four instances of one sub-sheet, itself of a dozen gates.
std::string LargeProject(unsigned seed, int n) {
  // The same seed gives the same project with the same standard library. The numbers of mt19937
  // are fixed by the standard, but the order that std::shuffle makes of them is not.
  std::mt19937 rng(seed);
  auto pick = [&](int k) { return int(rng() % unsigned(k)); };
  // Nets are drawn from a deck that holds each of them twice before any is
  // drawn at random, so no input is left alone on its net (an unconnected
  // input is no legal VHDL).
  auto deck = [&](int count) {
    // The returned lambda outlives this call, so the cards are held by a shared pointer and
    // captured by value. A reference to a local vector would dangle.
    auto cards = std::make_shared<std::vector<int>>();
    for (int i = 0; i < count; ++i) cards->insert(cards->end(), {i, i});
    std::shuffle(cards->begin(), cards->end(), rng);
    std::reverse(cards->begin(), cards->end());
    return [&, cards, count] {
      // The promise that each net is drawn twice holds only when there are at least as many draws
      // as cards. The top has 120 scalar cards and 200 gates that draw one or more each; the
      // sub-sheet has 16 cards and 12 gates that draw two or more.
      if (cards->empty()) return pick(count);
      int c = cards->back();
      cards->pop_back();
      return c;
    };
  };
  std::ostringstream p;
  // Each sheet gets new decks, so nets of the two documents do not affect each other. The counts
  // must equal those passed to nets() for the same document, or pins would name nets that do not
  // exist.
  auto gates = [&](int count, int scalars, int buses, bool top) {
    auto scalar = deck(scalars);
    auto vector = deck(buses);
    p << "\"components\": [";
    for (int i = 0; i < count; ++i) {
      auto net = [&] { return "\"S" + std::to_string(scalar()) + "\""; };
      auto bus = [&] { return "\"V" + std::to_string(vector()) + "\""; };
      p << (i ? ",\n" : "") << "{\"designator\": \"U" << i << "\", ";
      // With 200 gates this marks U3, U28, U53 and so on up to U178. The test looks for the
      // attribute of U3.
      if (top && i % 25 == 3) p << "\"parameters\": [{\"name\": \"SPEED\", \"value\": \"fast\"}], ";
      // In the sub-sheet the pick is 0 to 2, so BUF4 and with it the bus deck are used by the top
      // alone. Two of the cases share one branch, which makes two-input gates the most frequent.
      switch (pick(top ? 4 : 3)) {
        case 0:
        case 1: {
          const char* lib = pick(2) ? "AND2" : "OR2";
          // Operands of a chain of << are evaluated from left to right since C++17, so the nets
          // are drawn in the order of the pins and the project stays repeatable.
          p << "\"lib\": \"" << lib << "\", \"pins\": [{\"name\": \"A\", \"net\": " << net()
            << "}, {\"name\": \"B\", \"net\": " << net() << "}, {\"name\": \"Y\", \"etype\": 2, \"net\": " << net()
            << "}]}";
          break;
        }
        case 2:
          p << "\"lib\": \"INV\", \"pins\": [{\"name\": \"I\", \"net\": " << net()
            << "}, {\"name\": \"O\", \"etype\": 2, \"net\": " << net() << "}]}";
          break;
        default:
          p << "\"lib\": \"BUF4\", \"pins\": [{\"name\": \"I\", \"net\": " << bus()
            << ", \"bus\": {\"name\": \"I\", \"left\": 3, \"right\": 0}}, {\"name\": \"O\", \"etype\": 2, \"net\": "
            << bus() << ", \"bus\": {\"name\": \"O\", \"left\": 3, \"right\": 0}}, {\"name\": \"EN\", \"net\": "
            << net() << "}]}";
      }
    }
    p << "]";
  };
  auto nets = [&](int scalars, int buses, const std::vector<std::string>& labels) {
    p << "\"nets\": [";
    for (int i = 0; i < scalars; ++i) {
      p << (i ? ", " : "") << "{\"name\": \"S" << i << "\"";
      // The first nets take the given labels in order. Of the others about a third get a label of
      // their own, and the rest are left to be named by number.
      if (i < int(labels.size()))
        p << ", \"labels\": [\"" << labels[i] << "\"]";
      else if (pick(3) == 0)
        p << ", \"labels\": [\"L" << i << "\"]";
      p << "}";
    }
    for (int i = 0; i < buses; ++i) {
      // Pins run from 3 down to 0, so about half of the buses run against them and make the writer
      // turn the bits round.
      bool down = pick(2);
      // Starts with a comma without a test, so there must be at least one scalar net before the
      // buses.
      p << ", {\"name\": \"V" << i << "\", \"labels\": [{\"name\": \"B" << i << "\", \"bus\": {\"name\": \"B" << i
        << "\", \"left\": " << (down ? 3 : 0) << ", \"right\": " << (down ? 0 : 3) << "}}]}";
    }
    p << "]";
  };
  p << R"({"project": {"path": "big.prj", "title": "Big"}, "documents": [)" << "\n";
  // CLK sits on S0, which also gets the label CLK, and B1 on V1, whose label is B1: both clash
  // with their port's name. IOP is the inout port, on S2.
  p << R"({"path": "top.sch", "level": 0,
    "ports": [{"name": "CLK", "io": 0, "etype": 0, "net": "S0"},
              {"name": "DIN", "io": 0, "etype": 0, "net": "V0", "bus": {"name": "DIN", "left": 3, "right": 0}},
              {"name": "B1", "io": 2, "etype": 2, "net": "V1", "bus": {"name": "B1", "left": 3, "right": 0}},
              {"name": "Q", "io": 2, "etype": 2, "net": "S1"},
              {"name": "IOP", "io": 1, "etype": 1, "net": "S2"}],)"
    << "\n";
  gates(n, 60, 10, true);
  p << ",\n\"sheets\": [";
  // Entries draw scalars from S3 to S59, which keeps them off S0 to S2, the nets of the ports CLK,
  // Q and IOP. The sum is formed before the << is applied.
  for (int s = 0; s < 4; ++s)
    p << (s ? ", " : "") << "{\"label\": \"SUB" << s << "\", \"file\": \"sub.sch\", \"ref\": \"sub.sch\", "
      << "\"entries\": [{\"name\": \"A\", \"net\": \"S" << 3 + pick(57) << "\"}, {\"name\": \"B\", \"net\": \"V"
      << pick(10) << "\", \"bus\": {\"name\": \"B\", \"left\": 3, \"right\": 0}}, "
      << "{\"name\": \"Y\", \"etype\": 2, \"net\": \"S" << 3 + pick(57) << "\"}]}";
  p << "],\n";
  // The first three labels belong to the port nets S0 to S2. The next four are no VHDL names and
  // must be made legal; "p.1" becomes the p_1 that the test looks for.
  nets(60, 10, {"CLK", "QL", "IOSIG", "p.1", "e 1", "q-1", "s.1"});
  p << "},\n";
  // Level 1 puts this document before the top in the written file.
  p << R"({"path": "sub.sch", "level": 1,
    "ports": [{"name": "A", "io": 0, "etype": 0, "net": "S0"},
              {"name": "B", "io": 0, "etype": 0, "net": "V0", "bus": {"name": "B", "left": 3, "right": 0}},
              {"name": "Y", "io": 2, "etype": 2, "net": "S1"}],)"
    << "\n";
  gates(12, 8, 2, false);
  p << ",\n";
  // S0 is labelled A like the port on it, which calls for the local copy A_LOCAL that the test
  // looks for.
  nets(8, 2, {"A", "YL"});
  p << "}]}\n";
  return p.str();
}

}  // namespace

TEST_F(VhdlFile, LargeProjectPassesBothAnalysersAndTheConnectivityReader) {
  for (unsigned seed : {1u, 2u}) {
    std::string project = LargeProject(seed, 200);
    Start(project);
    // Family 4k has no macro folder, so this run is about the VHDL text alone.
    std::string text = WriteForEdif("xilinx", "4k", dir / "big.VHD");
    // Makes sure that the random project really contains the cases it is meant to cover: both bus
    // directions, a local copy, a legalised name and the rest. Otherwise the checks below could
    // pass without having met them.
    for (const char* shape : {"   SUB3 : sub\r\n", "(3 downto 0)", "(0 to 3)", "   attribute SPEED of U3 ",
                              "   A_LOCAL ", "   B1 ", "IOP ", "p_1"})
      EXPECT_NE(text.find(shape), std::string::npos) << shape;
    ExpectGhdlAccepts(written, dir.str());
    ExpectNetsmithAccepts(written, dir.str());
    // Reads the model of the running host, so it has to come before Stop.
    ExpectConnectivityOfEveryDocument(text, host->Model().Data());
    Stop();
  }
}
