// The netlist writer's walks, seen through a writer that records every
// event, and its file: named, reported, registered.
#include <filesystem>

#include "ForgeTestKit.h"
#include "Rt_AbstractNetlister.h"

using forgekit::TReport;

namespace {

// The member pointer chooses which text getter of the object is called; HostGet turns its output
// argument into a returned string.
std::string text(IDMObject* o, std::int32_t (IDMObject::*slot)(std::string*)) { return HostGet(o, slot); }

std::string name_of(IDocument* d) { return std::filesystem::path(HostGet(d, &IDocument::DocumentPath)).filename(); }
std::string name_of(IPart* p) { return HostGet(p, &IPart::Designator); }
std::string name_of(INet* n) { return HostGet(n, &INet::NetName); }
std::string name_of(ISheetSymbol* s) { return HostGet(s, &ISheetSymbol::InstanceLabel); }
// A pin reads as "U1.A", owner and name. An item without an owner is shown with its kind text and
// a blank before the name.
std::string name_of(INetItem* i) {
  std::string owner = HostGet(i, &INetItem::OwnerDesignator);
  return (owner.empty() ? text(i, &IDMObject::KindText) + " " : owner + ".") + HostGet(i, &INetItem::Name);
}
std::string name_of(IProject* p) { return HostGet(p, &IProject::Title); }

// Turns the writer's calls into a list of "Event(name)" strings that the tests compare as a whole,
// so a missing, extra or misplaced call fails. Most overrides only take a note; VisitDocument,
// VisitNet and VisitLastPin also call the base class, whose versions carry the walk on.
class TRecorder : public TAbstractNetlistWriter {
 public:
  using TAbstractNetlistWriter::TAbstractNetlistWriter;
  std::vector<std::string> Events;

  // The overloads of name_of are chosen by the pointer's type, so a new kind of object needs an
  // overload of its own.
  template <class T>
  void Note(const char* event, T* object) {
    Events.push_back(std::string(event) + "(" + name_of(object) + ")");
  }

  void BeginProject(IProject* p) override { Note("BeginProject", p); }
  void EndProject(IProject* p) override { Note("EndProject", p); }
  void VisitDocument(IDocument* d) override {
    Note("VisitDocument", d);
    // When all documents are walked, CurrentDocument must already be the one being visited, as an
    // override may rely on it. The other modes are not held to this here.
    if (WalkMode == 0) {
      EXPECT_EQ(CurrentDocument.get(), d);
    }
    // The base version walks the document's contents; without this call the list would stop at
    // VisitDocument.
    TAbstractNetlistWriter::VisitDocument(d);
  }
  void BeginDocument(IDocument* d) override { Note("BeginDocument", d); }
  void EndDocument(IDocument* d) override { Note("EndDocument", d); }
  void VisitComponent(IPart* p) override { Note("VisitComponent", p); }
  void BeginComponentPins(IPart* p) override { Note("BeginComponentPins", p); }
  void EndComponentPins(IPart* p) override { Note("EndComponentPins", p); }
  void VisitSheetSymbol(ISheetSymbol* s) override { Note("VisitSheetSymbol", s); }
  void VisitNet(INet* n) override {
    Note("VisitNet", n);
    // The base version decides whether the net is walked. A net that is visited but not walked,
    // such as SOLO, therefore leaves VisitNet without a BeginNet after it.
    TAbstractNetlistWriter::VisitNet(n);
  }
  void BeginNet(INet* n) override { Note("BeginNet", n); }
  void EndNet(INet* n) override { Note("EndNet", n); }
  void BeginNets(IDocument* d) override { Note("BeginNets", d); }
  void EndNets(IDocument* d) override { Note("EndNets", d); }
  void BeginComponents(IDocument* d) override { Note("BeginComponents", d); }
  void EndComponents(IDocument* d) override { Note("EndComponents", d); }
  void BeginSheetSymbols(IDocument* d) override { Note("BeginSheetSymbols", d); }
  void EndSheetSymbols(IDocument* d) override { Note("EndSheetSymbols", d); }
  void VisitPin(INetItem* i) override { Note("VisitPin", i); }
  void VisitLastPin(INetItem* i) override {
    Note("VisitLastPin", i);
    // The base version passes the pin on to VisitPin, so the last pin of a component is recorded
    // twice, first as VisitLastPin and then as VisitPin.
    TAbstractNetlistWriter::VisitLastPin(i);
  }
};

class NetlistWriter : public forgekit::THostTest {
 protected:
  void SetUp() override {
    forgehost::THostOptions options;
    options.TranscriptFile = dir / "t.txt";
    Start("levels.json", options);
  }
  std::string Transcript() {
    // Closed first so that the file is complete when it is read.
    host->Transcript().Close(nullptr);
    return forgekit::ReadFile(dir / "t.txt");
  }
};

// The events of top.sch under the default options, shared by the tests below, which join the two
// lists in the order their ComponentsBeforeNets asks for.
const std::vector<std::string> kTopComponents = {"BeginComponents(top.sch)", "VisitComponent(U1)", "VisitComponent(U2)",
                                                 "VisitComponent(U3)", "EndComponents(top.sch)"};
// NONE has no member, OFF is excluded; SOLO has one and no label or port.
const std::vector<std::string> kTopNets = {"BeginNets(top.sch)", "VisitNet(ONE)",  "BeginNet(ONE)", "VisitPin(U1.A)",
                                           "EndNet(ONE)",        "VisitNet(SOLO)", "VisitNet(TWO)", "BeginNet(TWO)",
                                           "VisitPin(U1.B)",     "VisitPin(U2.Y)", "EndNet(TWO)",   "EndNets(top.sch)"};

// Takes the left list by value, so appending does not alter the shared constants.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// The tests below set only the options they are about and depend on these values for the rest.
TEST_F(NetlistWriter, Defaults) {
  TRecorder w(Settings());
  EXPECT_EQ(w.FileExtension, "NET");
  EXPECT_EQ(w.EditorKind, "TEXT");
  EXPECT_EQ(w.WalkMode, 1);
  EXPECT_TRUE(w.ComponentsBeforeNets);
  EXPECT_FALSE(w.ByComponentPins);
  EXPECT_TRUE(w.SingleMemberNets);
  EXPECT_FALSE(w.AllNets);
  EXPECT_FALSE(w.CurrentDocument);
}

TEST_F(NetlistWriter, WritesNamesReportsAndRegistersTheFile) {
  TRecorder w(Settings());
  w.Execute();
  // The name is composed from the project's name and FileExtension, in the output folder.
  std::string file = dir / "levels.NET";
  EXPECT_EQ(w.OutputFileName, file);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  // Nothing renames the file here, so both reports carry the same name.
  EXPECT_EQ(forgekit::Reports(), (std::vector<TReport>{{2, file}, {3, file}}));
  EXPECT_EQ(Transcript(), "STATUS\t0\tWriting Netlist to levels.NET...\nEDITOR\t" + file + "\tTEXT\n");
  std::vector<std::string> top = {"VisitDocument(top.sch)", "BeginDocument(top.sch)"};
  // The default WalkMode 1 visits the top document alone and raises no project events; components
  // come before nets.
  EXPECT_EQ(w.Events, top + kTopComponents + kTopNets + std::vector<std::string>{"EndDocument(top.sch)"});
}

TEST_F(NetlistWriter, ByLevelHighestFirstInProjectOrder) {
  TRecorder w(Settings());
  // Mode 0 walks all documents between BeginProject and EndProject. The top document comes last,
  // after those placed higher in the level order.
  w.WalkMode = 0;
  w.ComponentsBeforeNets = false;
  w.Execute();
  std::vector<std::string> expected = {"BeginProject(Levels)",
                                       "VisitDocument(a2.sch)",
                                       "BeginDocument(a2.sch)",
                                       "BeginNets(a2.sch)",
                                       "VisitNet(AN)",
                                       "BeginNet(AN)",
                                       "VisitPin(A1.P)",
                                       "VisitPin(A1.Q)",
                                       "EndNet(AN)",
                                       "EndNets(a2.sch)",
                                       "BeginComponents(a2.sch)",
                                       "VisitComponent(A1)",
                                       "EndComponents(a2.sch)",
                                       "EndDocument(a2.sch)"};
  // These two documents contribute no nets or components, yet the opening and closing events of
  // both sections are still raised.
  for (const char* doc : {"c2.sch", "b1.vhd"})
    for (const char* e :
         {"VisitDocument", "BeginDocument", "BeginNets", "EndNets", "BeginComponents", "EndComponents", "EndDocument"})
      expected.push_back(std::string(e) + "(" + doc + ")");
  expected = expected + std::vector<std::string>{"VisitDocument(top.sch)", "BeginDocument(top.sch)"} + kTopNets +
             kTopComponents + std::vector<std::string>{"EndDocument(top.sch)", "EndProject(Levels)"};
  EXPECT_EQ(w.Events, expected);
  // CurrentDocument is not cleared after the walk and stays on the last document visited.
  EXPECT_EQ(name_of(w.CurrentDocument.get()), "top.sch");
}

TEST_F(NetlistWriter, NetFilters) {
  struct TCase {
    bool All, Single;
    std::vector<std::string> Events;
  };
  // With both options off only TWO remains, the net with two members; ONE and SOLO have one each.
  // AllNets brings the others back, though NONE and SOLO are visited without being walked. LABEL
  // is walked with no pin between its two events. The excluded net OFF appears in neither row.
  const TCase cases[] = {
      {false, false, {"VisitNet(TWO)", "BeginNet(TWO)", "VisitPin(U1.B)", "VisitPin(U2.Y)", "EndNet(TWO)"}},
      // Every net not excluded; one without members is walked only when
      // its slot-69 count (a label here) says so.
      {true,
       false,
       {"VisitNet(NONE)", "VisitNet(ONE)", "BeginNet(ONE)", "VisitPin(U1.A)", "EndNet(ONE)", "VisitNet(SOLO)",
        "VisitNet(TWO)", "BeginNet(TWO)", "VisitPin(U1.B)", "VisitPin(U2.Y)", "EndNet(TWO)", "VisitNet(LABEL)",
        "BeginNet(LABEL)", "EndNet(LABEL)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.All);
    TRecorder w(Settings());
    w.AllNets = c.All;
    w.SingleMemberNets = c.Single;
    // Calls the walk directly instead of Execute, so no file is written and no document events are
    // raised.
    w.WalkNets(Document(1).get());
    EXPECT_EQ(w.Events,
              std::vector<std::string>{"BeginNets(top.sch)"} + c.Events + std::vector<std::string>{"EndNets(top.sch)"});
  }
}

// U3 has no pins, so it comes before U1 and U2 with an empty pair of events. This option replaces
// the walk by nets: pins are grouped under their component, including those such as U1.C that the
// net walk does not reach, and the sheet symbols follow.
TEST_F(NetlistWriter, ByComponentPinsVisitsPinlessComponentsFirst) {
  TRecorder w(Settings());
  w.ByComponentPins = true;
  w.WalkDocument(Document(1).get());
  EXPECT_EQ(w.Events, (std::vector<std::string>{
                          "BeginComponentPins(U3)", "EndComponentPins(U3)", "BeginComponentPins(U1)", "VisitPin(U1.A)",
                          "VisitPin(U1.B)", "VisitLastPin(U1.C)", "VisitPin(U1.C)", "EndComponentPins(U1)",
                          "BeginComponentPins(U2)", "VisitPin(U2.Y)", "VisitPin(U2.Z)", "VisitLastPin(U2.W)",
                          "VisitPin(U2.W)", "EndComponentPins(U2)", "VisitSheetSymbol(S1)"}));
}

TEST_F(NetlistWriter, SheetSymbolWalk) {
  TRecorder w(Settings());
  // The document walk in the tests above visits S1 without these surrounding events, or not at
  // all; they belong to this separate walk.
  w.WalkSheetSymbols(Document(1).get());
  EXPECT_EQ(w.Events, (std::vector<std::string>{"BeginSheetSymbols(top.sch)", "VisitSheetSymbol(S1)",
                                                "EndSheetSymbols(top.sch)"}));
}

TEST_F(NetlistWriter, NoWalkStillWritesRegistersAndReports) {
  TRecorder w(Settings());
  w.WalkMode = 2;
  // A name set beforehand is used as it stands, in place of the composed levels.NET.
  w.OutputFileName = dir / "given.txt";
  forgekit::Reports().clear();
  { std::ofstream(dir / "given.txt") << "old contents"; }
  w.Execute();
  EXPECT_TRUE(w.Events.empty());
  // The file is opened for writing even when nothing is walked, so its old contents are gone.
  EXPECT_EQ(forgekit::ReadFile(dir / "given.txt"), "");
  EXPECT_EQ(forgekit::Reports(), (std::vector<TReport>{{2, dir / "given.txt"}, {3, dir / "given.txt"}}));
  EXPECT_EQ(Transcript(), "STATUS\t0\tWriting Netlist to given.txt...\nEDITOR\t" + (dir / "given.txt") + "\tTEXT\n");
}

TEST_F(NetlistWriter, AFileThatCannotBeWrittenLeavesExecute) {
  TRecorder w(Settings());
  // A folder cannot be opened as a file for writing, which makes the failure independent of access
  // rights.
  w.OutputFileName = dir.str();  // a folder
  EXPECT_THROW(w.Execute(), EInOutError);
  // The kind 2 report goes out before the file is opened and the kind 3 report only after it is
  // written, so a failed run leaves just the first.
  EXPECT_EQ(forgekit::Reports(), (std::vector<TReport>{{2, dir.str()}}));
}

// A project without documents: the file, the project's two events, nothing
// else.
class EmptyProject : public forgekit::THostTest {};

TEST_F(EmptyProject, BeginAndEndOnly) {
  // The text begins with "{", so Start parses it as the project itself instead of looking for a
  // fixture file. The path empty.prj gives the output name empty.NET.
  Start(R"({"project": {"path": "empty.prj", "title": "E"}})");
  TRecorder w(Settings());
  w.WalkMode = 0;
  w.Execute();
  EXPECT_EQ(w.Events, (std::vector<std::string>{"BeginProject(E)", "EndProject(E)"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "empty.NET"));
  // A second writer with the default mode, which looks for a top document. Finding none, it must
  // finish without an event, and without the project events that mode 0 raises.
  TRecorder top(Settings());
  top.OutputFileName = dir / "top.NET";
  top.Execute();  // no top document: nothing to visit
  EXPECT_TRUE(top.Events.empty());
}
