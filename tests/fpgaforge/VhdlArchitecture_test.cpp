// The signals, port maps and assignments of one architecture, written from
// small documents and compared with golden fragments, and read back by an
// independent connectivity reader that checks every pin, port and sheet
// entry bit joins exactly the bits the design model joins.
#include <filesystem>
#include <set>

#include "ForgeTestKit.h"
#include "ModelConnectivity.h"
#include "VHDL_PortMap.h"

using forgekit::ExpectSameConnectivity;

namespace {

class Architecture : public forgekit::THostTest {
 protected:
  void TearDown() override {
    ids.reset();  // its maps hold their objects
    THostTest::TearDown();
  }

  // The document's signal declarations, "begin", its instances and its
  // port assignments, laid out as the structural writer lays them out.
  std::string Fragment(std::int32_t index = 0) {
    TIntfPtr<IDocument> doc = Document(index);
    TMapList maps(*ids, "doc.sch");
    maps.AddDocumentMaps(doc.get());
    maps.DeclareNets();
    maps.MakeLocalCopies();
    maps.DeclarePorts();
    maps.ReconnectInoutPorts();
    TTextFile f;
    f.Assign(dir / "fragment.vhd");
    f.Rewrite();
    maps.WriteDeclarations(f);
    f.WriteLn("begin");
    auto instance = [&](const std::string& label, const std::string& entity, const std::string& prefix,
                        std::int32_t count, auto pin_at) {
      f.WriteLn();
      f.WriteLn("   " + label + " : " + entity);
      f.WriteLn("     port map");
      f.WriteLn("     (");
      maps.BeginPortMap();
      for (std::int32_t j = 0; j < count; ++j) {
        TIntfPtr<INetItem> pin = pin_at(j);
        if (!HostGet<IDMObject, bool>(pin.get(), &IDMObject::Excluded) && TMapList::IsPinConnected(pin.get()))
          maps.WritePortMap(f, prefix, pin.get());
      }
      f.WriteLn();
      f.WriteLn("     );");
    };
    for (std::int32_t i = 0; i < HostGet(doc.get(), &IDocument::PartCount); ++i) {
      TIntfPtr<IPart> part = HostItemAt(doc.get(), &IDocument::PartAt, i);
      instance(HostGet(part.get(), &IPart::InstanceText), HostGet(part.get(), &IPart::LibraryReference),
               HostGet(part.get(), &IPart::Designator), HostGet(part.get(), &IPart::PinCount),
               [&](std::int32_t j) { return HostItemAt(part.get(), &IPart::PinAt, j); });
    }
    for (std::int32_t i = 0; i < HostGet(doc.get(), &IDocument::SheetSymbolCount); ++i) {
      TIntfPtr<ISheetSymbol> s = HostItemAt(doc.get(), &IDocument::SheetSymbolAt, i);
      instance(HostGet(s.get(), &ISheetSymbol::InstanceLabel),
               std::filesystem::path(HostGet(s.get(), &ISheetSymbol::SubSheetPath)).stem().string(),
               HostGet(s.get(), &ISheetSymbol::Prefix), HostGet(s.get(), &ISheetSymbol::EntryCount),
               [&](std::int32_t j) { return HostItemAt(s.get(), &ISheetSymbol::EntryAt, j); });
    }
    f.WriteLn();
    maps.WriteAssignments(f);
    f.Close();
    std::string text = forgekit::ReadFile(dir / "fragment.vhd");
    std::string lf = forgekit::CrlfToLf(text);
    EXPECT_EQ(lf.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    return lf;
  }

  std::unique_ptr<TIdentifierList> ids = std::make_unique<TIdentifierList>();
};

class GoldenArchitecture : public Architecture, public testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(GoldenArchitecture, MatchesItsFragmentAndItsModel) {
  std::string name = GetParam();
  Start(name + ".json");
  std::string fragment = Fragment();
  EXPECT_EQ(fragment, forgekit::ReadFile(forgekit::DataPath(name + ".arch")));
  EXPECT_EQ(Panel(), std::vector<std::string>{});

  ExpectSameConnectivity(fragment, host->Model().Data().Documents[0]);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenArchitecture, testing::Values("scalar", "merged", "reversed", "inout"));

TEST_F(Architecture, UnconnectedPinsAreKeptNotWritten) {
  Start("scalar.json");
  TIntfPtr<IDocument> doc = Document(0);
  TMapList maps(*ids);
  maps.AddDocumentMaps(doc.get());
  std::vector<std::string> keys;
  for (const TNodePtr& n : maps.Unconnected()) keys.push_back(n->KeyName);
  EXPECT_EQ(keys, (std::vector<std::string>{"U2O", "U3I", "U3O"}));
  EXPECT_EQ(maps.Maps().size(), 6u);
}

TEST_F(Architecture, LocalCopyOfANetNamedAfterItsPort) {
  Start("scalar.json");
  TMapList maps(*ids);
  maps.AddDocumentMaps(Document(0).get());
  maps.DeclareNets();
  maps.MakeLocalCopies();
  maps.DeclarePorts();
  const TSignalMap& clk = *maps.Maps()[0];
  EXPECT_EQ(clk.NetSideNode()->Name, "CLK_LOCAL");
  EXPECT_EQ(clk.PortNode()->Name, "CLK");  // the entity's port keeps its name
  ASSERT_NE(maps.FindDeclaration("clk"), nullptr);
  EXPECT_EQ(maps.FindDeclaration("clk")->Name, "CLK_LOCAL");
  EXPECT_EQ(maps.FindDeclaration("Q")->Kind, kPortNode);
  EXPECT_EQ(maps.FindDeclaration("nothing"), nullptr);
}

TEST_F(Architecture, SplitsThatDoNotLineUpKeepTheConnectionAndWarn) {
  Start(R"({"project": {"path": "p.prj"}, "documents": [{"path": "doc.sch",
    "ports": [{"name": "W", "io": 1, "etype": 1, "net": "WN", "bus": {"name": "W", "left": 3, "right": 0}},
              {"name": "P1", "io": 2, "etype": 2, "net": "UP", "bus": {"name": "P1", "left": 0, "right": 7}},
              {"name": "P2", "io": 2, "etype": 2, "net": "DN", "bus": {"name": "P2", "left": 7, "right": 0}}],
    "components": [{"designator": "U1", "lib": "DRV",
                    "pins": [{"name": "Q", "etype": 2, "net": "WN", "bus": {"name": "Q", "left": 7, "right": 0}}]}],
    "nets": [{"name": "WN", "labels": [{"name": "W", "bus": {"name": "W", "left": 1, "right": 0}}]},
             {"name": "UP", "labels": [{"name": "X", "bus": {"name": "X", "left": 0, "right": 7}}]},
             {"name": "DN", "labels": [{"name": "X", "bus": {"name": "X", "left": 3, "right": 0}}]}]}]})");
  std::string fragment = Fragment();
  EXPECT_NE(fragment.find("       Q(7 downto 0)       => W_LOCAL(1 downto 0)\n"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("   P2(7 downto 0)      <= X(3 downto 0);\n"), std::string::npos) << fragment;
  EXPECT_EQ(Panel(), (std::vector<std::string>{
                         "[Warning] | Bus ranges do not line up on net W_LOCAL: W_LOCAL(1 downto 0) and Q(7 downto 0) "
                         "are connected as a whole | VHDLNetlist | doc.sch |  |  | 72",
                         "[Warning] | Bus ranges do not line up on net X: X(3 downto 0) and P2(7 downto 0) are "
                         "connected as a whole | VHDLNetlist | doc.sch |  |  | 72"}));
}

namespace {

// Random documents of the shapes the writer must line up: labels shared by
// several nets with ranges that overlap, run the other way or are single
// bits; nets named by a power object or by their number; ports named like
// their net's label, of every I/O type; inout ports with driving pins;
// excluded and unconnected items; sheet entries; names that need
// legalising, reserved words among them.
class TDocumentGenerator {
 public:
  explicit TDocumentGenerator(unsigned seed) : rng_(seed) {}

  std::string Project() {
    std::string nets, components, sheets, ports;
    int netCount = 2 + Pick(6);
    for (int i = 0; i < netCount; ++i) nets += (i ? ",\n" : "") + Net(i);
    int parts = 1 + Pick(4);
    for (int c = 0; c < parts; ++c) {
      std::string pins;
      int n = 1 + Pick(3);
      for (int p = 0; p < n; ++p) pins += (p ? ", " : "") + Item(std::vector<std::string>{"P0", "p.1", "in"}[p]);
      components += std::string(c ? ",\n" : "") + R"({"designator": "U)" + std::to_string(c + 1) + R"(", "lib": "C)" +
                    std::to_string(Pick(3)) + R"(", "pins": [)" + pins + "]}";
    }
    int sheetCount = Pick(3);
    for (int c = 0; c < sheetCount; ++c) {
      std::string entries;
      int n = 1 + Pick(2);
      for (int p = 0; p < n; ++p) entries += (p ? ", " : "") + Item(std::vector<std::string>{"E0", "e 1"}[p]);
      std::string label = "S" + std::to_string(c + 1);
      sheets += std::string(c ? ",\n" : "") + R"({"label": ")" + label + R"(", "file": "sub.sch", "entries": [)" +
                entries + "]}";
    }
    int portCount = Pick(4);
    std::set<std::string> portNames;
    for (int i = 0; i < portCount; ++i) {
      const TNet& net = nets_[std::size_t(Pick(int(nets_.size())))];
      int io = Chance(10) ? 3 : Pick(3);
      bool excluded = Chance(5), inout = Chance(40);
      if (inout) io = 1;
      // A port that stays out of the maps must not share a signal's name:
      // that is a clash of the file, not a connection.
      std::string name = std::vector<std::string>{"Q0", "q-1", "out", "Q3"}[std::size_t(i)];
      if (io < 3 && !excluded && !net.Signal.empty() && Chance(50) && portNames.insert(net.Signal).second)
        name = net.Signal;
      ports += std::string(i ? ",\n" : "") + Attach(name, net, excluded, inout ? 1 : Pick(4)) + R"(, "io": )" +
               std::to_string(io) + "}";
    }
    return R"({"project": {"path": "r.prj"}, "documents": [{"path": "r.sch", "ports": [)" + ports +
           R"(], "components": [)" + components + R"(], "sheets": [)" + sheets + R"(], "nets": [)" + nets + "]}]}";
  }

 private:
  struct TNet {
    std::string Name;
    std::string Signal;  // the label's name, "" for a net named by its number or a power object
    int Width = 1;
    bool Scalar = true;
  };

  int Pick(int n) { return int(rng_() % unsigned(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // A range of width bits, either way, somewhere in -2 .. 8.
  std::pair<int, int> Range(int width) {
    int low = Pick(6) - 2;
    return Chance(50) ? std::pair{low + width - 1, low} : std::pair{low, low + width - 1};
  }

  std::string Bus(const std::string& name, int width) {
    auto [l, r] = Range(width);
    if (width == 1 && Chance(50))
      return R"("bus": {"name": ")" + name + R"("}, "bit": )" + std::to_string(l) + R"(, "single": true)";
    return R"("bus": {"name": ")" + name + R"(", "left": )" + std::to_string(l) + R"(, "right": )" + std::to_string(r) +
           "}";
  }

  std::string Net(int i) {
    TNet net;
    net.Name = "n" + std::to_string(i);
    std::string extra;
    switch (Pick(5)) {
      case 0:  // a scalar label
        net.Signal = Chance(50) ? "S0" : "s.1";
        extra = R"(, "labels": [)" + std::string(Chance(20) ? R"({"name": "XX", "excluded": true}, )" : "") + "\"" +
                net.Signal + "\"]";
        break;
      case 1:
      case 2: {  // a bus label
        net.Signal = Chance(50) ? "B0" : "1b";
        net.Width = 1 + Pick(5);
        net.Scalar = false;
        extra = R"(, "labels": [{"name": ")" + net.Signal + R"(", )" + Bus(net.Signal, net.Width) + "}]";
        break;
      }
      case 3:  // named by a power object
        extra = R"(, "power": [")" + std::vector<std::string>{"VCC", "GND", "+5V"}[std::size_t(Pick(3))] + "\"]";
        break;
      default:  // named by its number, maybe a bus of its own
        if (Chance(50)) {
          net.Width = 1 + Pick(4);
          net.Scalar = false;
          extra = ", " + Bus("n" + std::to_string(i), net.Width);
        }
        break;
    }
    nets_.push_back(net);
    return R"({"name": ")" + net.Name + "\"" + extra + "}";
  }

  // A pin, entry or port on net, as wide as the net, either way; a one-bit
  // item may be a scalar.
  std::string Attach(const std::string& name, const TNet& net, bool excluded, int etype) {
    std::string item = R"({"name": ")" + name + R"(", "net": ")" + net.Name + R"(", "etype": )" + std::to_string(etype);
    if (excluded) item += R"(, "excluded": true)";
    if (net.Width > 1 || (!net.Scalar && Chance(70)) || Chance(20)) item += ", " + Bus(name, net.Width);
    return item;
  }

  std::string Item(const std::string& name) {
    if (Chance(10)) return R"({"name": ")" + name + R"("})";  // no net
    return Attach(name, nets_[std::size_t(Pick(int(nets_.size())))], Chance(10), Pick(4)) + "}";
  }

  std::mt19937 rng_;
  std::vector<TNet> nets_;
};

}  // namespace

TEST_F(Architecture, RandomDocumentsKeepTheirConnectivity) {
  for (unsigned seed = 1; seed <= 600; ++seed) {
    SCOPED_TRACE(seed);
    std::string project = TDocumentGenerator(seed).Project();
    Start(project);
    std::string fragment = Fragment();
    ExpectSameConnectivity(fragment, host->Model().Data().Documents[0]);
    for (const std::string& line : Panel())  // renames only: every split lined up
      EXPECT_NE(line.find(" Identifier renamed from "), std::string::npos) << line;
    ids = std::make_unique<TIdentifierList>();
    Stop();
    if (HasFailure()) {
      ADD_FAILURE() << project;
      break;
    }
  }
}

TEST_F(Architecture, AnInoutPortOfIoTypeOutputKeepsItsAssignment) {
  // Without a map back from the net, moving the driving pin onto the port
  // would cut the reading pin off it.
  Start(R"({"project": {"path": "p.prj"}, "documents": [{"path": "doc.sch",
    "ports": [{"name": "Q", "io": 2, "etype": 1, "net": "N"}],
    "components": [{"designator": "U1", "lib": "DRV", "pins": [{"name": "O", "etype": 2, "net": "N"}]},
                   {"designator": "U2", "lib": "RCV", "pins": [{"name": "I", "etype": 0, "net": "N"}]}],
    "nets": [{"name": "N", "labels": ["W"]}]}]})");
  std::string fragment = Fragment();
  EXPECT_NE(fragment.find("       O => W\n"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("       I => W\n"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("   Q <= W;\n"), std::string::npos) << fragment;
  ExpectSameConnectivity(fragment, host->Model().Data().Documents[0]);
}

TEST_F(Architecture, ABusPortOnAScalarNetLendsItsBit) {
  Start(R"({"project": {"path": "p.prj"}, "documents": [{"path": "doc.sch",
    "ports": [{"name": "Q", "io": 1, "etype": 1, "net": "N", "bus": {"name": "Q", "left": 2, "right": 2}}],
    "components": [{"designator": "U1", "lib": "DRV",
                    "pins": [{"name": "O", "etype": 2, "net": "N", "bus": {"name": "O", "left": 5, "right": 5}}]},
                   {"designator": "U2", "lib": "RCV", "pins": [{"name": "I", "etype": 0, "net": "N"}]}],
    "nets": [{"name": "N", "power": ["GND"]}]}]})");
  std::string fragment = Fragment();
  EXPECT_NE(fragment.find("       O(5) => Q(2)\n"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("   GND  <= Q(2);\n"), std::string::npos) << fragment;
  ExpectSameConnectivity(fragment, host->Model().Data().Documents[0]);
}
