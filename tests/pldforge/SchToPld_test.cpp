// The schematic-to-CUPL translator on projects of the host stand-in: the
// messages, the equations, the pin assignment and the declarations.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "PldTestKit.h"
#include "RT_Workspace.h"
#include "SchToPld.h"
#include "Win32.h"
#include "cupl_eval.h"

namespace {

using pldkit::ReadFile;
using pldkit::WriteFile;

// HOST_PLDNET comes from the build and holds a path, since the tests pass it to ReadFile. Tests
// that need extra symbols append them to the text read from it and write the result into their own
// directory, so the shared sample stays as it is.
const std::string kSampleLibrary = HOST_PLDNET;

// ---- Projects ----

std::string Quote(const std::string& s) {
  // Escapes just the quote and the backslash, which is enough for the names used here: a"b becomes
  // "a\"b". A control character such as a line feed would pass through raw and make the JSON
  // invalid.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct TPinSpec {
  std::string Name, Net;  // Net "" leaves the pin open
};

// The tests fill this by position as designator, library symbol, pins, parameters, so reordering
// the members would break their brace lists or silently swap the two strings.
struct TComponentSpec {
  std::string Designator, Lib;
  std::vector<TPinSpec> Pins;
  std::vector<std::pair<std::string, std::string>> Parameters;
};

std::string ParametersJson(const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::string out = "[";
  // The array text starts as "[" with size 1, so a size above 1 means that an element is already
  // there and a comma is due. The other JSON builders here use the same test.
  for (const auto& [name, value] : parameters)
    out += std::string(out.size() > 1 ? ", " : "") + "{\"name\": " + Quote(name) + ", \"value\": " + Quote(value) + "}";
  return out + "]";
}

std::string PinsJson(const std::vector<TPinSpec>& pins) {
  std::string out = "[";
  for (const TPinSpec& p : pins) {
    out += std::string(out.size() > 1 ? ", " : "") + "{\"name\": " + Quote(p.Name);
    // An open pin keeps its entry but gets no "net" key: {"name": "PAD"}. The component therefore
    // still has the pin, which differs from leaving the pin out of Pins altogether.
    if (!p.Net.empty()) out += ", \"net\": " + Quote(p.Net);
    out += "}";
  }
  return out + "]";
}

// The expected pin numbers and bodies in the tests follow from these lists and families. An
// automatic choice takes the first free number in list order, so reordering a list changes
// expectations. TINY is small enough to run out of pins, and its "4, 5" with a blank checks that
// list entries are trimmed.
const char* kDevices = R"([
  { "name": "TST22", "library": "TestLib", "family": 5,
    "inputs": "1,2,3,4,5,6,7,8,9,10,11,13", "outputs": "14,15,16,17", "io": "18,19,20,21,22,23" },
  { "name": "TINY", "library": "TestLib", "family": 5, "inputs": "1,2", "outputs": "3", "io": "4, 5" },
  { "name": "v750c", "library": "Atmel", "family": 9, "inputs": "1,2,3,4,5,6", "outputs": "7,8,9", "io": "10,11" } ])";

// A project of one schematic; nets lists the nets with parameters (JSON).
// Every net of a pad also reaches a port of the sheet, so that a pad alone
// on its net is connected.
std::string ProjectJson(const std::vector<TComponentSpec>& components, const std::string& nets = "[]",
                        const std::string& current = "t.sch") {
  std::string comps = "[", ports = "[";
  // Several pads may share a net, and insert().second is true just for the first of them, so the
  // sheet gets one port per net. Two pads on net A, for instance, yield a single port A. The
  // substring test for "PAD" covers IPAD, OPAD, IOPAD and IPAD4 alike.
  std::set<std::string> padNets;
  for (const TComponentSpec& c : components)
    if (c.Lib.find("PAD") != std::string::npos)
      for (const TPinSpec& p : c.Pins)
        if (!p.Net.empty() && padNets.insert(p.Net).second)
          ports += std::string(ports.size() > 1 ? ", " : "") + "{\"name\": " + Quote(p.Net) + ", \"net\": " + Quote(p.Net) + "}";
  ports += "]";
  for (const TComponentSpec& c : components) {
    comps += std::string(comps.size() > 1 ? ",\n" : "") + "{\"designator\": " + Quote(c.Designator) +
             ", \"lib\": " + Quote(c.Lib) + ", \"parameters\": " + ParametersJson(c.Parameters) +
             ", \"pins\": " + PinsJson(c.Pins) + "}";
  }
  comps += "]";
  // The document is always t.sch, while the current document of the editor is the caller's choice;
  // passing another name gives a project in which no schematic matches it.
  return R"({"project": {"path": "p.prj", "top": "t.sch"},
  "documents": [ { "path": "t.sch", "kind": "SCH", "components": )" +
         comps + ", \"ports\": " + ports + ", \"nets\": " + nets + R"( } ],
  "editor": { "current": )" +
         Quote(current) + R"( },
  "pld": { "devices": )" + kDevices +
         R"(, "pinAttributes": [ "PIN", "PINNUM" ] } })";
}

// Builds a component with the single pin PAD. An empty net gives an open pad, for which
// ProjectJson adds no port either.
TComponentSpec Pad(const std::string& designator, const std::string& lib, const std::string& net,
                   std::vector<std::pair<std::string, std::string>> parameters = {}) {
  return {designator, lib, {{"PAD", net}}, std::move(parameters)};
}

// ---- Runs ----

struct TDeclaration {
  // The defaulted comparison covers all four strings, so a changed note or comment fails a test
  // just as a changed name does. gtest uses the stream operator to print both sides of a failed
  // comparison.
  std::string Keyword, Name, Comment, NoteLine;
  friend bool operator==(const TDeclaration&, const TDeclaration&) = default;
  friend std::ostream& operator<<(std::ostream& o, const TDeclaration& d) {
    return o << "{" << d.Keyword << " | " << d.Name << " | " << d.Comment << " | " << d.NoteLine << "}";
  }
};

// Holds copies of the results, because the translator that produced them is destroyed before
// Translate returns.
struct TOutcome {
  bool Ok = false;
  std::vector<std::string> Equations;
  std::vector<TDeclaration> Declarations;
  std::vector<std::string> Messages;
  std::vector<std::string> DeclarationLines;
  std::string File;  // the CUPL file as written, "" when absent
};

// Several tests fill this by position, for example {"v750c", "Atmel", true, true}, so the order
// Device, Library, UsePinNode, VirtualFamily must stay. The translator's constructor takes the
// same four in the reverse order.
struct TRunOptions {
  std::string Device = "TST22", Library = "TestLib";
  bool UsePinNode = true;
  bool VirtualFamily = false;
  std::string Output = "out.pld";
};

// A test writes the library, starts the host on a project, then translates. The host and the
// directory come from HostFixture; the library lies at System/pldnet.sdf in that directory, where
// the translator looks for it.
class SchToPld : public pldkit::HostFixture {
 protected:
  // Starts the host on a project with the sample library (or none).
  void Open(const std::string& project, bool withLibrary = true) {
    // The library is in place before the host starts. With withLibrary false nothing is written or
    // removed: a library put there earlier by UseLibrary stays in use, and without one the
    // translator finds no file. A test with its own library must pass false, or the sample would
    // overwrite it.
    if (withLibrary) UseLibrary(ReadFile(kSampleLibrary));
    Start(project);
  }
  void UseLibrary(const std::string& text) { WriteFile(dir / "System/pldnet.sdf", text); }

  TOutcome Translate(const TRunOptions& o = {}) {
    TOutcome out;
    {
      // The inner block ends the translator's life before the messages and the output file are
      // read, so whatever its destructor does is already reflected in them. Note the argument
      // order, which is the reverse of TRunOptions; the two bools would swap without a compiler
      // error.
      TSchToPldTranslator t(host->Project(), o.VirtualFamily, o.UsePinNode, o.Library, o.Device, dir / o.Output);
      out.Ok = t.Run();
      out.Equations = t.EquationLines();
      out.DeclarationLines = t.DeclarationLines();
      for (const TPinDeclaration& d : t.PinDeclarations())
        out.Declarations.push_back({d.Keyword, d.Name, d.Comment, d.NoteLine});
    }
    out.Messages = Messages();
    if (std::filesystem::exists(dir / o.Output)) out.File = ReadFile(dir / o.Output);
    return out;
  }

  // The panel's texts between the start notice and the closing notices.
  static std::vector<std::string> Between(std::vector<std::string> messages) {
    while (!messages.empty() && messages.back().starts_with("[Notice]")) messages.pop_back();
    // The trailing notices are gone by now, and the first message left is taken to be the start
    // notice without a check. From start, E1, unsuccessful, aborted this leaves E1. In a run
    // without errors the loop has already removed the start notice too, hence the test for empty.
    if (!messages.empty()) messages.erase(messages.begin());
    return messages;
  }
};

// The start notice comes first in each run. A good run ends with the successful notice and a
// failed one with the aborted notice; when the translation stops early, the unsuccessful notice
// stands before the aborted one.
const std::string kStarted = "[Notice] SchToPLD: PLD Netlist Translator Started......";
const std::string kSuccessful = "[Notice] SchToPLD: PLD Netlist Translator Successful.";
const std::string kUnsuccessful = "[Notice] SchToPLD: PLD Netlist Translator Unsuccessful.";
const std::string kAborted = "[Notice] SchToPLD: Compilation aborted.";

// Expected declaration of a pad: no comment, and a note naming the part. This note has one blank
// before its closing mark, whereas the part note under an equation has two; both are compared
// exactly.
TDeclaration PadPin(const std::string& keyword, const std::string& name, const std::string& designator) {
  return {keyword, name, "", "/* Part = (" + designator + ") */"};
}

}  // namespace

TEST_F(SchToPld, TheDemoProject) {
  Open(ReadFile(TEST_DIR "/data/pld_demo.json"));
  TOutcome r = Translate();
  EXPECT_TRUE(r.Ok);
  // EquationLines alternates an equation with the note naming its part, so one gate gives two
  // lines. The pads contribute none.
  EXPECT_EQ(r.Equations, (std::vector<std::string>{"Y = A & B;", "/* Part = (U3)  */"}));
  EXPECT_EQ(r.Declarations, (std::vector<TDeclaration>{PadPin("PIN 2", "A", "U1"), PadPin("PIN 1", "B", "U2"),
                                                       PadPin("PIN 14", "!Y", "U4")}));
  // A got pin 2 without a message, so its number came from the project; B and Y were numbered
  // automatically and are reported. These reports carry the [Error] mark, yet the run still counts
  // as successful: code 0011 does not fail a translation.
  EXPECT_EQ(r.Messages, (std::vector<std::string>{kStarted, "[Error] SchToPLD: (0011cs): Assigning pin number  1 to B",
                                                  "[Error] SchToPLD: (0011cs): Assigning pin number  14 to Y",
                                                  kSuccessful}));
  const auto& entries = host->Panel().Entries();
  ASSERT_EQ(entries.size(), 4u);
  std::string sch = dir / "pld_demo.sch";
  for (const auto& e : entries) EXPECT_EQ(e.Image, 71);
  // The start notice names the schematic by its full path and has no process, whereas the message
  // on a part below carries the bare file name and a cross-probe process.
  EXPECT_EQ(entries[0].Document, sch);
  EXPECT_EQ(entries[0].Process, "");
  EXPECT_EQ(entries[0].Parameters, "");
  // A message on a part cross-probes to it.
  EXPECT_EQ(entries[1].Process, "PLD:ViewError");
  EXPECT_EQ(entries[1].Document, "pld_demo.sch");
  std::vector<std::string> keys, values;
  std::string params = entries[1].Parameters;
  // Splits the parameters at '|' into keys and values. The bound is <= so that an empty last entry
  // is kept, and min turns "not found" into the end of the text. For "A=1|B=" of size 6 the
  // entries are "A=1" and "B=", after which at is 7 and the loop stops. An entry without '=' would
  // show up whole as both key and value.
  for (std::size_t at = 0; at <= params.size();) {
    std::size_t bar = std::min(params.find('|', at), params.size());
    std::string entry = params.substr(at, bar - at);
    keys.push_back(entry.substr(0, entry.find('=')));
    values.push_back(entry.substr(entry.find('=') + 1));
    at = bar + 1;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"FullDocumentPath", "DoCommand", "EditorKind", "Kind", "ObjectKind",
                                            "PrimaryId", "SecondaryId", "TargetFilename", "FocusWindows"}));
  // ASSERT rather than EXPECT, because the checks below index up to values[8] and would read past
  // the end of a shorter list.
  ASSERT_EQ(values.size(), 9u);
  // Indices follow the order of the keys just checked. Entries 4 and 5, ObjectKind and PrimaryId,
  // are compared by key alone; SecondaryId carries the designator of the part, U2.
  EXPECT_EQ(values[0], sch);
  EXPECT_EQ(values[1], "SCH:CrossProbeNotify");
  EXPECT_EQ(values[2], "SCH");
  EXPECT_EQ(values[3], "NetlistObject");
  EXPECT_EQ(values[6], "U2");
  EXPECT_EQ(values[7], "pld_demo.sch");
  EXPECT_EQ(values[8], "True");
}

TEST_F(SchToPld, TheDemoFileMatchesTheGoldenText) {
  Open(ReadFile(TEST_DIR "/data/pld_demo.json"));
  // The clock is fixed so that the written text can be compared byte for byte. It is released
  // before the first ASSERT, since a failed ASSERT leaves the test at once and would let the fixed
  // time leak into later tests.
  platform_set_fixed_time(2026, 12, 31, 13, 5, 9, 0);
  TOutcome r = Translate({.Output = "pld_demo.pld"});
  platform_clear_fixed_time();
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.File, ReadFile(TEST_DIR "/data/pld_demo.pld"));
  // Measures the second line without its line end. With the first CRLF at 87 and the second at
  // 176, for example, 176 - 87 - 2 gives 87 characters.
  std::size_t end = r.File.find("\r\n");
  std::size_t second = r.File.find("\r\n", end + 2);
  EXPECT_EQ(second - end - 2, 87u);
}

TEST_F(SchToPld, EachLineOfTheFileEndsWithCrLfAndLongBoxTextsAreKept) {
  // At 120 characters the symbol name exceeds the 87 that the golden test measures for a line, so
  // a box text padded or cut to that width would be damaged here.
  std::string longRef(120, 'R');
  std::string library = ReadFile(kSampleLibrary) + "SYMBOL " + longRef + " 2\r\nPINS\r\nA-PIN Y-PIN\r\nBODY\r\nY = A;\r\nEND\r\n%%\r\n";
  UseLibrary(library);
  Open(ProjectJson({Pad("U1", "IPAD", "A"), {"G1", longRef, {{"A", "A"}, {"Y", "Y"}}, {}}, Pad("U2", "OPAD", "Y")}),
       false);
  TOutcome r = Translate();
  ASSERT_TRUE(r.Ok) << testing::PrintToString(r.Messages);
  // The line ends have to stand directly around the entry, which proves that it is neither cut,
  // wrapped nor padded.
  EXPECT_NE(r.File.find("\r\n/*    - [" + longRef + ",G1]*/\r\n"), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = r.File.find('\n', at)) != std::string::npos; ++at, ++lines)
    EXPECT_EQ(r.File[at - 1], '\r') << "line " << lines;
  // 16 header lines, the parts box (1 + 3 + 1 + 2), the declarations box
  // (3 + 2 * 3 + 1 + 2), the equations box (3 + 2 + 1 + 2).
  EXPECT_EQ(lines, 16u + 7u + 12u + 8u);
}

TEST_F(SchToPld, AFileThatCannotBeWrittenFailsTheTranslation) {
  Open(ReadFile(TEST_DIR "/data/pld_demo.json"));
  // A directory under the output's name makes opening the file for writing fail, whatever rights
  // the user running the test has.
  std::filesystem::create_directory(dir / "out.pld");
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  std::vector<std::string> between = Between(r.Messages);
  ASSERT_FALSE(between.empty());
  // Just the beginning is compared, so the message may go on after the path, for instance with a
  // reason from the system.
  EXPECT_TRUE(between.back().starts_with("[Error] SchToPLD: (0014cs): Cannot write file " + std::string(dir / "out.pld")))
      << between.back();
  EXPECT_EQ(r.Messages.back(), kAborted);
}

TEST_F(SchToPld, ThePanelIsClearedWhenTheTranslatorIsMade) {
  Open(ReadFile(TEST_DIR "/data/pld_demo.json"));
  // Posted after the host is up and before Translate constructs the translator. If the panel were
  // not cleared, this hint would be the first message instead of the start notice.
  AddWorkspaceMessage("[Hint]", "earlier", "test", "", "", "", 73);
  TOutcome r = Translate();
  EXPECT_EQ(r.Messages.front(), kStarted);
}

TEST_F(SchToPld, PadPinAssignment) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // One row per rule. In the first TINY row the inputs are 1 and 2, the output is 3 and the
  // bidirectional pins are 4 and 5, so pads A to D get 1, 2, 4 and 5. Pin 3 is passed over, and E
  // is left with an empty number, which shows as "PIN " with its trailing blank.
  struct TCase {
    const char* Name;
    std::vector<TComponentSpec> Components;
    std::string Device;
    // Compared in order, which is that of the pads in the project and not of the pin numbers. A
    // failed row can still have declarations, but a pad with too many pins given gets none, as U1
    // in the first row.
    std::vector<TDeclaration> Declarations;
    std::vector<std::string> Messages;  // between the notices
    // Reports of an automatic choice (0011) leave this true, while too many pins (0006), a pin
    // given twice (0009) and a full device (0010) make it false.
    bool Ok;
  } cases[] = {
      {"two pins for a pad of one equation",
       {Pad("U1", "IPAD", "A", P{{"PIN", "2,3"}}), Pad("U2", "OPAD", "A")},
       "TST22",
       {PadPin("PIN 14", "A", "U2")},
       {"[Error] SchToPLD: (0006cs): Too many pin assignments Want 2 pins but there are only 1 specified for U1",
        "[Error] SchToPLD: (0011cs): Assigning pin number  14 to A"},
       false},
      {"two pins for a pad of four equations; the others are chosen",
       {{"U1", "IPAD4", {{"P0", "A"}, {"P1", "B"}, {"P2", "C"}, {"P3", "D"}}, {{"pin", " 2 , 3 "}}}},
       "TST22",
       {PadPin("PIN 2", "A", "U1"), PadPin("PIN 3", "B", "U1"), PadPin("PIN 1", "C", "U1"),
        PadPin("PIN 4", "D", "U1")},
       {"[Error] SchToPLD: (0011cs): Assigning pin number  1 to C",
        "[Error] SchToPLD: (0011cs): Assigning pin number  4 to D"},
       true},
      {"the virtual device numbers only the pins the schematic gives",
       {Pad("U1", "IPAD", "A"), Pad("U2", "OPAD", "A", P{{"PIN", "9"}})},
       "Virtual",
       {PadPin("PIN", "A", "U1"), PadPin("PIN 9", "A", "U2")},
       {},
       true},
      {"inputs use up the input pins, then the bidirectional ones; then nothing fits",
       {Pad("U1", "IPAD", "A"), Pad("U2", "IPAD", "B"), Pad("U3", "IPAD", "C"), Pad("U4", "IPAD", "D"),
        Pad("U5", "IPAD", "E")},
       "TINY",
       {PadPin("PIN 1", "A", "U1"), PadPin("PIN 2", "B", "U2"), PadPin("PIN 4", "C", "U3"),
        PadPin("PIN 5", "D", "U4"), PadPin("PIN ", "E", "U5")},
       {"[Error] SchToPLD: (0011cs): Assigning pin number  1 to A",
        "[Error] SchToPLD: (0011cs): Assigning pin number  2 to B",
        "[Error] SchToPLD: (0011cs): Assigning pin number  4 to C",
        "[Error] SchToPLD: (0011cs): Assigning pin number  5 to D",
        "[Error] SchToPLD: (0010cs): Design will not fit into this device U5"},
       false},
      {"outputs take the output pins, then the bidirectional ones; a bidirectional pad only those",
       {Pad("U1", "OPAD", "A"), Pad("U2", "OPAD", "B"), Pad("U3", "IOPAD", "C")},
       "TINY",
       {PadPin("PIN 3", "A", "U1"), PadPin("PIN 4", "B", "U2"), PadPin("PIN 5", "C", "U3")},
       {"[Error] SchToPLD: (0011cs): Assigning pin number  3 to A",
        "[Error] SchToPLD: (0011cs): Assigning pin number  4 to B",
        "[Error] SchToPLD: (0011cs): Assigning pin number  5 to C"},
       true},
      {"an open pad drives nothing: its equation goes, and nothing is declared",
       {Pad("U1", "IPAD", ""), Pad("U2", "OPAD", "")},
       "TST22",
       {},
       {},
       true},
      {"ACTIVEHIGH false in any case makes the pad active low",
       {Pad("U1", "IPAD", "A", P{{"activehigh", "FALSE"}, {"PIN", "1"}}), Pad("U2", "OPAD", "A", P{{"ACTIVEHIGH", "false"}}),
        Pad("U3", "OPAD", "A", P{{"ActiveHigh", "no"}}), Pad("U4", "OPAD", "A", P{{"ACTIVEHIGH", "True"}})},
       "TST22",
       {PadPin("PIN 1", "!A", "U1"), PadPin("PIN 14", "!A", "U2"), PadPin("PIN 15", "A", "U3"),
        PadPin("PIN 16", "A", "U4")},
       {"[Error] SchToPLD: (0011cs): Assigning pin number  14 to A",
        "[Error] SchToPLD: (0011cs): Assigning pin number  15 to A",
        "[Error] SchToPLD: (0011cs): Assigning pin number  16 to A"},
       true},
      {"pins the schematic gives are kept from the automatic choice",
       {Pad("U1", "IPAD", "A"), Pad("U2", "IPAD", "B", P{{"PIN", "1"}})},
       "TST22",
       {PadPin("PIN 2", "A", "U1"), PadPin("PIN 1", "B", "U2")},
       {"[Error] SchToPLD: (0011cs): Assigning pin number  2 to A"},
       true},
      {"a pin given twice",
       {Pad("U1", "IPAD", "A", P{{"PIN", "5"}}), Pad("U2", "IPAD", "B", P{{"PIN", "5"}})},
       "TST22",
       {PadPin("PIN 5", "A", "U1"), PadPin("PIN 5", "B", "U2")},
       {"[Error] SchToPLD: (0009cs): Pin definition invalid for this part 5 (U2)"},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row needs a fresh host and an empty panel, so the fixture is taken down by hand before
    // it is started again. gtest calls TearDown once more after the test body, so it has to bear
    // being called repeatedly.
    TearDown();
    Open(ProjectJson(c.Components));
    // Fills Device and Library by position and leaves the other options at their defaults.
    // "Virtual" is not in kDevices; it is chosen by name and has no pin lists to pick from.
    TOutcome r = Translate({c.Device, c.Device == "Virtual" ? "Virtual" : "TestLib"});
    EXPECT_EQ(r.Declarations, c.Declarations);
    EXPECT_EQ(Between(r.Messages), c.Messages);
    EXPECT_EQ(r.Ok, c.Ok);
    EXPECT_EQ(r.Messages.back(), c.Ok ? kSuccessful : kAborted);
  }
}

TEST_F(SchToPld, AnOpenPadPinThatIsStillReadIsUndefined) {
  // The pad's own pin is read by its second equation, so its first
  // equation stays although the pin is open. "TPAD" names no input pad:
  // its free pins are output pins.
  UseLibrary("SYMBOL TPAD 2\nPINS\nPAD-IPIN Y-PIN\nBODY\nPAD;\nY = PAD;\n%%\n"
             "SYMBOL OPAD 1\nPINS\nPAD-OPIN\nBODY\nPAD;\n%%\n");
  // The library above has bare line feeds and no END lines, while the symbols appended to the
  // sample have CRLF and END; the reader takes both forms. Open gets false so that the sample does
  // not replace it.
  Open(ProjectJson({{"U1", "TPAD", {{"Y", "N"}}, {{"PIN", "3"}}}, Pad("U2", "OPAD", "N")}), false);
  TOutcome r = Translate();
  // U1 has two equations and so needs two pins: 3 comes from its parameter and 14 is the first
  // free output of TST22. U2 therefore gets 15.
  EXPECT_EQ(r.Declarations, (std::vector<TDeclaration>{PadPin("PIN 3", "UNDEFINED", "U1"), PadPin("PIN 14", "N", "U1"),
                                                       PadPin("PIN 15", "N", "U2")}));
  EXPECT_TRUE(r.Ok);
}

TEST_F(SchToPld, ExactTextsOfTheMessageTable) {
  TSchToPldError errors;
  const char* texts[] = {"Process cannot be launched",
                         "PldNet.sdf, symbol declaration missing",
                         "Cannot open file",
                         "PldNet.sdf, missing logic for part",
                         "PldNet.sdf, invalid symbol declaration",
                         "Cannot assign output pin on device for buried node",
                         "Too many pin assignments",
                         "This part is not connected to an ipad",
                         "No matching pin for this part",
                         "Pin definition invalid for this part",
                         "Design will not fit into this device",
                         "Assigning pin number",
                         "Net names map to one CUPL name",
                         "No schematic document matches the current document",
                         "Cannot write file"};
  Open(ProjectJson({}));
  errors.LoadMessages();
  // The bound must equal the number of texts above. A new message needs an entry there, a higher
  // bound here, and a new first unknown code in the check that follows.
  for (int code = 0; code < 15; ++code) EXPECT_EQ(errors.MessageText(code), texts[code]) << code;
  // A code just past the table yields an empty text instead of failing.
  EXPECT_EQ(errors.MessageText(15), "");
  // The code is padded to four digits and the detail follows the text after a blank. The null
  // means that no part belongs to the message, so its Document and Process stay empty, as checked
  // below.
  errors.PostError(3, "x", nullptr);
  errors.PostNotice("done", "doc");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"[Error] SchToPLD: (0003cs): PldNet.sdf, missing logic for part x",
                                                  "[Notice] SchToPLD: done"}));
  EXPECT_EQ(host->Panel().Entries()[1].Document, "doc");
  EXPECT_EQ(host->Panel().Entries()[0].Document, "");
  EXPECT_EQ(host->Panel().Entries()[0].Process, "");
  EXPECT_FALSE(errors.Failed);  // posting leaves the flag to the caller
}

TEST_F(SchToPld, BuriedNetsByTheirParameters) {
  // A chain of inverters between two pads; each inner net carries one kind
  // of parameter.
  std::vector<TComponentSpec> parts{Pad("U1", "IPAD", "IN")};
  const char* inner[] = {"N1", "N2", "N3", "N4", "N5", "N6"};
  std::string from = "IN";
  // Builds IN -> N1 -> ... -> N6, each inverter reading the net the previous one drives; the
  // seventh inverter after the loop drives OUT. None of the six inner nets touches a pad, so their
  // declarations depend on their parameters alone.
  for (int i = 0; i < 6; ++i) {
    parts.push_back({"G" + std::to_string(i), "INV", {{"A", from}, {"Y", inner[i]}}, {}});
    from = inner[i];
  }
  parts.push_back({"G6", "INV", {{"A", from}, {"Y", "OUT"}}, {}});
  parts.push_back(Pad("U2", "OPAD", "OUT"));
  // Parameter names are written in mixed case on purpose. N3 has an unusable number and stays a
  // PINNODE without one. N4 becomes a NODE although it also has a valid PIN, and N6 becomes a NODE
  // because its PIN value is no number.
  std::string nets = R"([
    { "name": "N1", "parameters": [ { "name": "Pin", "value": "20" } ] },
    { "name": "N2", "parameters": [ { "name": "pinnode", "value": "7" } ] },
    { "name": "N3", "parameters": [ { "name": "PINNODE", "value": "x" } ] },
    { "name": "N4", "parameters": [ { "name": "Node", "value": "" }, { "name": "PIN", "value": "21" } ] },
    { "name": "N5", "parameters": [ { "name": "COLOR", "value": "red" } ] },
    { "name": "N6", "parameters": [ { "name": "PIN", "value": "bad" }, { "name": "NODE", "value": "" } ] },
    { "name": "IN", "parameters": [ { "name": "NODE", "value": "" } ] } ])";
  Open(ProjectJson(parts, nets));
  TOutcome r = Translate();
  // A buried net is noted by its net name instead of a part, and its comment tells the kind of
  // declaration apart.
  auto buried = [](const std::string& keyword, const std::string& net, const std::string& comment) {
    return TDeclaration{keyword, net, comment, "/* Netname = (" + net + ") */"};
  };
  // IN is on a pad: skipped. N5 carries nothing the server knows.
  EXPECT_EQ(r.Declarations,
            (std::vector<TDeclaration>{PadPin("PIN 1", "IN", "U1"), PadPin("PIN 14", "OUT", "U2"),
                                       buried("PIN 20", "N1", "/* Buried pin */"),
                                       buried("PINNODE 7", "N2", "/* Buried pinnode */"),
                                       buried("PINNODE", "N3", "/* Buried pinnode */"),
                                       buried("NODE", "N4", "/* Buried node */"),
                                       buried("NODE", "N6", "/* Buried node */")}));
  EXPECT_TRUE(r.Ok);
  // Seven inverters with two lines each, the equation and its part note.
  EXPECT_EQ(r.Equations.size(), 14u);
}

TEST_F(SchToPld, HiddenPinsAndOpenOutputsBecomeNodes) {
  std::string lib = ReadFile(kSampleLibrary) +
                    "SYMBOL POH2 3\r\nPINS\r\nA-PIN P-POH Y-PIN\r\nBODY\r\nP = !A;\r\nY = P & A;\r\nEND\r\n%%\r\n";
  // UsePinNode decides the keyword of the nodes the translator adds by itself. The names, comments
  // and equations have to be the same in both passes.
  for (bool usePinNode : {true, false}) {
    SCOPED_TRACE(usePinNode);
    TearDown();
    UseLibrary(lib);
    Open(ProjectJson({Pad("U1", "IPAD", "A"), Pad("U2", "IPAD", "B"), Pad("U3", "IPAD", "C"),
                      {"G1", "AOI21", {{"A1", "A"}, {"A2", "B"}, {"B", "C"}, {"Y", "Y1"}}, {}},
                      {"G2", "POH2", {{"A", "A"}, {"Y", "Y2"}}, {}},
                      {"G3", "POH2", {{"A", "B"}, {"P", "Y3"}, {"Y", "Y4"}}, {}},
                      {"G4", "AND2", {{"A", "Y3"}, {"B", "Y4"}, {"Y", "Y5"}}, {}}, Pad("U4", "OPAD", "Y1"),
                      Pad("U5", "OPAD", "Y2"), Pad("U6", "OPAD", "Y5")}),
         false);
    TOutcome r = Translate({.UsePinNode = usePinNode});
    std::string node = usePinNode ? "PINNODE" : "NODE";
    // G3's P lies on a net with a POH member; G2's P is open but read.
    EXPECT_EQ(std::vector<TDeclaration>(r.Declarations.begin() + 6, r.Declarations.end()),
              (std::vector<TDeclaration>{
                  {node, "Y3", "/* Buried node */", "/* Netname = (Y3) */"},
                  {node, "G1_HIDDEN_0", "/* Hidden pin */", "/* Internal pin name = (G1_HIDDEN_0) */"},
                  {node, "G2_UNCONNECTED_P", "/* Buried node */", "/* Netname = (G2_UNCONNECTED_P) */"}}));
    // AOI21 needs an inner term, which becomes the equation G1_HIDDEN_0 and is then read by Y1.
    // For POH2, the name standing for P depends on its connection: G2 has it open and gets
    // G2_UNCONNECTED_P, whereas G3 has it on Y3, which both G3's own Y and G4 read.
    EXPECT_EQ(r.Equations,
              (std::vector<std::string>{"G1_HIDDEN_0 = A & B;", "/* Part = (G1)  */", "Y1 = !(G1_HIDDEN_0 # C);",
                                        "/* Part = (G1)  */", "G2_UNCONNECTED_P = !A;", "/* Part = (G2)  */",
                                        "Y2 = G2_UNCONNECTED_P & A;", "/* Part = (G2)  */", "Y3 = !B;",
                                        "/* Part = (G3)  */", "Y4 = Y3 & B;", "/* Part = (G3)  */", "Y5 = Y3 & Y4;",
                                        "/* Part = (G4)  */"}));
    EXPECT_TRUE(r.Ok);
    // A PINNODE without a number keeps the blank number field and the '=', giving "PINNODE =
    // Y3;", while a NODE has neither and gives "NODE  Y3;".
    std::string blanks = usePinNode ? " =  " : "  ";
    // Each declaration takes three lines, the declaration, its note and a blank one, so the six
    // pads fill the first 18.
    EXPECT_EQ(std::vector<std::string>(r.DeclarationLines.begin() + 18, r.DeclarationLines.end()),
              (std::vector<std::string>{node + blanks + "Y3;/* Buried node */", "/* Netname = (Y3) */", "",
                                        node + blanks + "G1_HIDDEN_0;/* Hidden pin */",
                                        "/* Internal pin name = (G1_HIDDEN_0) */", "",
                                        node + blanks + "G2_UNCONNECTED_P;/* Buried node */",
                                        "/* Netname = (G2_UNCONNECTED_P) */", ""}));
  }
}

TEST_F(SchToPld, PartsOfOneComponentShareTheDesignator) {
  // U3's first part has the pin Y, but open; the second has it on a net.
  std::string project = R"({"project": {"path": "p.prj"},
  "documents": [ { "path": "t.sch", "kind": "SCH",
    "components": [
      { "designator": "U1", "lib": "IPAD", "pins": [ { "name": "PAD", "net": "A" } ] },
      { "designator": "U2", "lib": "IPAD", "pins": [ { "name": "PAD", "net": "B" } ] },
      { "designator": "U3", "lib": "AND2", "parts": [
          { "pins": [ { "name": "A", "net": "A" }, { "name": "Y" } ] },
          { "pins": [ { "name": "b", "net": "B" }, { "name": "Y", "net": "Q" } ] } ] },
      { "designator": "U4", "lib": "OPAD", "pins": [ { "name": "PAD", "net": "Q" } ] } ],
    "nets": [ { "name": "Q", "labels": [ "OUTPUT" ] } ] } ],
  "editor": { "current": "t.sch" },
  "pld": { "devices": [ { "name": "TST22", "library": "TestLib", "family": 5,
                          "inputs": "1,2", "outputs": "14", "io": "" } ] } })";
  // The project is written out in full because ProjectJson can express neither parts nor net
  // labels. The pins of both parts have to be merged for the AND gate to be complete: the first
  // part supplies A, the second B and the connected Y.
  Open(project);
  TOutcome r = Translate();
  // Q is named by its label; pin names compare without case.
  EXPECT_EQ(r.Equations, (std::vector<std::string>{"OUTPUT = A & B;", "/* Part = (U3)  */"}));
  EXPECT_EQ(r.Declarations, (std::vector<TDeclaration>{PadPin("PIN 1", "A", "U1"), PadPin("PIN 2", "B", "U2"),
                                                       PadPin("PIN 14", "OUTPUT", "U4")}));
  EXPECT_TRUE(r.Ok);
}

TEST_F(SchToPld, WithoutTheLibraryNoPassRuns) {
  Open(ReadFile(TEST_DIR "/data/pld_demo.json"), false);
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  // The library is opened before any pass, so the missing file is the sole error, reported with
  // the full path that was tried.
  EXPECT_EQ(r.Messages, (std::vector<std::string>{kStarted,
                                                  "[Error] SchToPLD: (0002cs): Cannot open file " +
                                                      (dir / "System/pldnet.sdf"),
                                                  kUnsuccessful, kAborted}));
  EXPECT_TRUE(r.Equations.empty());
  EXPECT_TRUE(r.Declarations.empty());
}

TEST_F(SchToPld, AnUnknownSymbolStopsAtTheFirst) {
  // Both U2 and U3 use unknown symbols, but the expected messages name NAND9 alone: the search
  // ends at the first failure and no pins are assigned afterwards.
  Open(ProjectJson({Pad("U1", "IPAD", "A"), {"U2", "NAND9", {{"A", "A"}}, {}}, {"U3", "NOR9", {{"A", "A"}}, {}}}));
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, (std::vector<std::string>{
                            kStarted, "[Error] SchToPLD: (0001cs): PldNet.sdf, symbol declaration missing NAND9 "
                                      "(no line SYMBOL NAND9)",
                            kUnsuccessful, kAborted}));
  // The message belongs to a part, so it carries the cross-probe process, unlike one posted
  // without a component.
  EXPECT_EQ(host->Panel().Entries()[1].Process, "PLD:ViewError");
  EXPECT_TRUE(r.Declarations.empty());

  // A library line too long for the reader says where.
  TearDown();
  UseLibrary("SYMBOL IPAD 1\nPINS\nPAD-IPIN\nBODY\nPAD;\n%%\n" + std::string(300, 'x') + "\n");
  Open(ProjectJson({Pad("U1", "IPAD", "A")}), false);
  r = Translate();
  EXPECT_EQ(Between(r.Messages),
            std::vector<std::string>{"[Error] SchToPLD: (0001cs): PldNet.sdf, symbol declaration missing IPAD (" +
                                     (dir / "System/pldnet.sdf") + ", line 7 is longer than 255 characters)"});
}

TEST_F(SchToPld, NetsThatBecomeOneCuplNameAreAnError) {
  Open(ProjectJson({Pad("U1", "IPAD", "A.B"), Pad("U2", "IPAD", "A_B"),
                    {"G1", "AND2", {{"A", "A.B"}, {"B", "A_B"}, {"Y", "Y"}}, {}}, Pad("U3", "OPAD", "Y")}));
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  // '.' is not kept in a CUPL name, so A.B turns into A_B and meets the other net. The clash is
  // reported first, but the passes go on and number all three pads before the run is failed; both
  // inputs then appear as A_B.
  EXPECT_EQ(Between(r.Messages),
            (std::vector<std::string>{"[Error] SchToPLD: (0012cs): Net names map to one CUPL name A.B and A_B",
                                      "[Error] SchToPLD: (0011cs): Assigning pin number  1 to A_B",
                                      "[Error] SchToPLD: (0011cs): Assigning pin number  2 to A_B",
                                      "[Error] SchToPLD: (0011cs): Assigning pin number  14 to Y"}));
}

TEST_F(SchToPld, WithoutTheCurrentDocumentNothingIsTranslated) {
  // The project holds just t.sch while the editor shows other.sch. The translator does not fall
  // back to the schematic it has, and the message gives the full path it looked for.
  Open(ProjectJson({Pad("U1", "IPAD", "A")}, "[]", "other.sch"));
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, (std::vector<std::string>{
                            kStarted,
                            "[Error] SchToPLD: (0013cs): No schematic document matches the current document " +
                                (dir / "other.sch"),
                            kUnsuccessful, kAborted}));
}

TEST_F(SchToPld, WithoutThePldServerNothingIsTranslated) {
  // The library is present, so its absence cannot be what stops the run. The list given to Start
  // does not name the PLD server.
  UseLibrary(ReadFile(kSampleLibrary));
  Start(ReadFile(TEST_DIR "/data/pld_demo.json"), {"Quillon"});
  TOutcome r = Translate();
  EXPECT_FALSE(r.Ok);
  // This error has no code in parentheses, unlike those taken from the message table.
  EXPECT_EQ(r.Messages, (std::vector<std::string>{kStarted, "[Error] SchToPLD: PLD server not available",
                                                  kUnsuccessful, kAborted}));
}

TEST_F(SchToPld, TheDeviceChoosesTheBody) {
  // TST22 is of family 5 and its name begins "TST": OR2 takes its family
  // body, XOR2 its simple-PLD body; the virtual family takes the complex-PLD
  // body; v750c is of family 9 itself.
  Open(ProjectJson({Pad("U1", "IPAD", "A"), Pad("U2", "IPAD", "B"),
                    {"G1", "OR2", {{"A", "A"}, {"B", "B"}, {"Y", "X"}}, {}},
                    {"G2", "XOR2", {{"A", "X"}, {"B", "B"}, {"Y", "Y"}}, {}}, Pad("U3", "OPAD", "Y")}));
  TOutcome tst = Translate();
  // The family body of OR2 is the De Morgan form !(!A & !B), equal to A # B, and XOR2 is spelled
  // out in AND and OR terms. The differing texts show which body was picked although the logic is
  // the same as in the run below.
  EXPECT_EQ(tst.Equations, (std::vector<std::string>{"X = !(!A & !B);", "/* Part = (G1)  */", "Y = X & !B # !X & B;",
                                                     "/* Part = (G2)  */"}));
  // The two flags are UsePinNode and VirtualFamily, in that order. The same host and project serve
  // both runs; just the options change.
  TOutcome v = Translate({"v750c", "Atmel", true, true});
  EXPECT_EQ(v.Equations, (std::vector<std::string>{"X = A # B;", "/* Part = (G1)  */", "Y = X $ B;",
                                                   "/* Part = (G2)  */"}));
}

namespace {

// Gate meanings of the reference simulation, written from what each symbol
// is, not read from the library.
struct TGateKind {
  // The order of Inputs fixes the index of each value passed to Value. For AOI21, v[0] is A1, v[1]
  // is A2 and v[2] is B, so swapping names here changes the function.
  const char* Lib;
  std::vector<const char*> Inputs;
  std::function<bool(const std::vector<bool>&)> Value;
};

const std::vector<TGateKind>& GateKinds() {
  // Static, because each TGateUse keeps a pointer into this table; a table built anew per call
  // would leave those pointers dangling.
  static const std::vector<TGateKind> kinds{
      {"AND2", {"A", "B"}, [](const std::vector<bool>& v) { return v[0] && v[1]; }},
      {"OR2", {"A", "B"}, [](const std::vector<bool>& v) { return v[0] || v[1]; }},
      {"XOR2", {"A", "B"}, [](const std::vector<bool>& v) { return v[0] != v[1]; }},
      {"INV", {"A"}, [](const std::vector<bool>& v) { return !v[0]; }},
      {"BUF", {"A"}, [](const std::vector<bool>& v) { return v[0]; }},
      {"AOI21", {"A1", "A2", "B"}, [](const std::vector<bool>& v) { return !((v[0] && v[1]) || v[2]); }},
      {"AND2EN", {"A", "B", "EN"}, [](const std::vector<bool>& v) { return v[0] && v[1] && v[2]; }},
  };
  return kinds;
}

struct TGateUse {
  const TGateKind* Kind;
  std::vector<std::string> Inputs;  // "" for an open enable, which reads as 1
  std::string Output;
};

// The same circuit in two forms: Components goes to the host, and the other members drive the
// reference simulation. RandomDesign has to extend both together, or the comparison means nothing.
struct TDesign {
  std::vector<std::string> Inputs;  // nets of the input pads
  std::vector<TGateUse> Gates;      // in an order that computes them
  std::vector<std::string> Outputs; // nets of the output pads
  std::vector<TComponentSpec> Components;
};

// Net names that need legalising, all distinct once legal.
std::string UglyName(int k) {
  static const char* shapes[] = {"N", "~n", "+v", "s-", "3.w", "q "};
  // The running number at the end keeps names apart once the shapes repeat: k = 3 gives "s-3" and
  // k = 9 gives "s-9".
  return shapes[k % 6] + std::to_string(k);
}

TDesign RandomDesign(std::mt19937& rng) {
  // Returns 0 to n - 1. n must be at least 1, since n - 1 would wrap around for 0.
  auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)); };
  TDesign d;
  int k = 0;
  std::vector<std::string> nets;
  std::size_t inputs = 1 + pick(4);
  for (std::size_t i = 0; i < inputs; ++i) {
    d.Inputs.push_back(UglyName(k++));
    nets.push_back(d.Inputs.back());
    // About one input pad in three is active low. The test feeds and compares logical values, so
    // the polarity of a pad must not alter the truth table.
    d.Components.push_back(Pad("I" + std::to_string(i), "IPAD", d.Inputs.back(),
                               pick(3) == 0 ? std::vector<std::pair<std::string, std::string>>{{"ACTIVEHIGH", "False"}}
                                            : std::vector<std::pair<std::string, std::string>>{}));
  }
  std::size_t gates = 1 + pick(6);
  for (std::size_t g = 0; g < gates; ++g) {
    TGateUse use{&GateKinds()[pick(GateKinds().size())], {}, UglyName(k++)};
    TComponentSpec c{"G" + std::to_string(g), use.Kind->Lib, {}, {}};
    for (const char* pin : use.Kind->Inputs) {
      // The enable is the one pin that may be left open. pick is drawn just for an EN pin, so
      // changing this condition shifts the random sequence and thereby all later designs.
      bool open = std::string(pin) == "EN" && pick(2) == 0;
      // Inputs are drawn from nets that already exist, so the circuit has no loops and Gates
      // stands in an order that can be computed front to back. An open pin still gets its "" here,
      // to keep the indices Value relies on.
      use.Inputs.push_back(open ? "" : nets[pick(nets.size())]);  // fanins may repeat
      if (!open) c.Pins.push_back({pin, use.Inputs.back()});
    }
    c.Pins.push_back({"Y", use.Output});
    // Added after the gate's inputs are drawn; earlier, the gate could pick its own output.
    nets.push_back(use.Output);
    d.Gates.push_back(use);
    d.Components.push_back(c);
  }
  // Mostly gate outputs, now and then an input pad's net.
  std::vector<std::string> candidates(nets.begin() + std::ptrdiff_t(pick(3) == 0 ? 0 : inputs), nets.end());
  std::shuffle(candidates.begin(), candidates.end(), rng);
  // At least one gate exists, so there is at least one candidate. The limit matters for small
  // designs: with a single gate and the inputs left out, three wanted outputs become one. Each
  // candidate is used once, so no net gets two output pads.
  std::size_t outputs = std::min<std::size_t>(1 + pick(3), candidates.size());
  for (std::size_t o = 0; o < outputs; ++o) {
    d.Outputs.push_back(candidates[o]);
    d.Components.push_back(Pad("O" + std::to_string(o), "OPAD", candidates[o],
                               pick(2) ? std::vector<std::pair<std::string, std::string>>{{"ACTIVEHIGH", "false"}}
                                       : std::vector<std::pair<std::string, std::string>>{}));
  }
  return d;
}

std::map<std::string, bool> Simulate(const TDesign& d, unsigned assignment) {
  std::map<std::string, bool> v;
  // Bit i of the assignment is the value of input i: with three inputs, assignment 5 sets the
  // first and third to 1 and the second to 0.
  for (std::size_t i = 0; i < d.Inputs.size(); ++i) v[d.Inputs[i]] = (assignment >> i) & 1;
  for (const TGateUse& g : d.Gates) {
    std::vector<bool> in;
    // at() throws if a gate reads a net that has no value yet, so a wrong gate order shows at
    // once. An open enable counts as 1, which reduces AND2EN to a plain AND of A and B.
    for (const std::string& net : g.Inputs) in.push_back(net.empty() ? true : v.at(net));
    v[g.Output] = g.Kind->Value(in);
  }
  return v;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace

TEST_F(SchToPld, RandomDesignsComputeWhatTheSchematicComputes) {
  // GateKinds includes BUF, so its symbol is appended to the sample library here. A gate kind
  // added there needs a symbol of the same name and pins in this text.
  std::string library = ReadFile(kSampleLibrary) + "SYMBOL BUF 2\r\nPINS\r\nA-PIN Y-PIN\r\nBODY\r\nY = A;\r\nEND\r\n%%\r\n";
  struct TDevice {
    TRunOptions Run;
    // These sets repeat kDevices and must follow it. The bidirectional pins, 18 to 23 or 10 and
    // 11, stand in both sets, since either kind of pad may use them.
    std::set<std::string> InputPins, OutputPins;
  } devices[] = {
      {{"TST22", "TestLib", true, false},
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "13", "18", "19", "20", "21", "22", "23"},
       {"14", "15", "16", "17", "18", "19", "20", "21", "22", "23"}},
      {{"v750c", "Atmel", false, true}, {"1", "2", "3", "4", "5", "6", "10", "11"}, {"7", "8", "9", "10", "11"}},
  };
  // The fixed seed repeats the same designs from run to run. The standard leaves the algorithms of
  // the distribution and of shuffle open, so another standard library may produce different ones.
  std::mt19937 rng(7201);
  for (int round = 0; round < 80; ++round) {
    TDesign design = RandomDesign(rng);
    // Even rounds use TST22 and odd rounds v750c, 40 each, so both body choices and both node
    // keywords are covered.
    const TDevice& device = devices[round % 2];
    SCOPED_TRACE("round " + std::to_string(round));
    TearDown();
    UseLibrary(library);
    Open(ProjectJson(design.Components), false);
    TOutcome r = Translate(device.Run);
    ASSERT_TRUE(r.Ok) << testing::PrintToString(r.Messages);

    cupl::TProgram program;
    try {
      program = cupl::Parse(r.File);
    } catch (const std::exception& e) {
      // FAIL leaves the test, because nothing below can work without a parsed program. The file
      // text is printed to show what did not parse.
      FAIL() << e.what() << "\n" << r.File;
    }
    // Structure: every name read is declared or assigned; no pin number
    // twice; numbered pads inside the device's pin lists.
    std::set<std::string> known(program.EquationOrder.begin(), program.EquationOrder.end());
    for (const cupl::TDeclaration& d : program.Declarations) known.insert(d.Name);
    for (const std::string& name : program.ReadNames()) EXPECT_TRUE(known.count(name)) << name;
    std::set<std::string> numbers;
    for (std::size_t i = 0; i < r.Declarations.size(); ++i) {
      // Both lists are walked by one index, so the parsed declarations must stand in the
      // translator's order. The parsed one supplies the number, the translator's one the note that
      // tells whose pad it is.
      const cupl::TDeclaration& d = program.Declarations[i];
      if (d.Number.empty()) continue;
      EXPECT_TRUE(numbers.insert(d.Number).second) << "pin " << d.Number << " twice";
      // RandomDesign names input pads I0, I1 and so on and output pads O0, O1. Whatever else
      // carries a number is therefore checked against the output pins.
      bool input = r.Declarations[i].NoteLine.starts_with("/* Part = (I");
      EXPECT_TRUE((input ? device.InputPins : device.OutputPins).count(d.Number)) << d.Name << " on " << d.Number;
    }
    // Truth tables of every output pad against the reference.
    std::map<std::string, std::string> padName;  // pad designator -> declared name
    // The file uses legalised names, so a pad cannot be looked up by its schematic net. Its note
    // contains the designator, which is unique, and leads to the declared name.
    for (std::size_t i = 0; i < r.Declarations.size(); ++i) padName[r.Declarations[i].NoteLine] = program.Declarations[i].Name;
    // Goes through all input combinations; with at most four inputs that is at most 16 per design.
    for (unsigned a = 0; a < (1u << design.Inputs.size()); ++a) {
      std::map<std::string, bool> reference = Simulate(design, a), inputs;
      for (std::size_t i = 0; i < design.Inputs.size(); ++i)
        inputs[padName.at("/* Part = (I" + std::to_string(i) + ") */")] = (a >> i) & 1;
      for (std::size_t o = 0; o < design.Outputs.size(); ++o) {
        const std::string& name = padName.at("/* Part = (O" + std::to_string(o) + ") */");
        // Eval works on the CUPL name and the reference on the schematic net name; the pad's
        // designator ties the two together. On a mismatch the assignment and the equations are
        // printed.
        EXPECT_EQ(program.Eval(name, inputs), reference.at(design.Outputs[o]))
            << name << " at inputs " << a << "\n" << Joined(r.Equations);
      }
    }
  }
}
