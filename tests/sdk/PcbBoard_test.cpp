// The board of the PCB model: its defaults without a server, the order in
// which it reads a server, layer pair names, and writing pairs back.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeServers.h"
#include "Pcbclass.h"

namespace {

// The layer names as the table of layer numbers gives them, row by row.
std::vector<std::string> listed_layer_names() {
  // A name's index in this list is its layer number, so the order of the pushes matters. NoLayer
  // is 0, TopLayer 1, MidLayer1 to MidLayer30 take 2 to 31, and BottomLayer lands on 32.
  std::vector<std::string> n = {"NoLayer", "TopLayer"};
  for (int i = 1; i <= 30; ++i) n.push_back("MidLayer" + std::to_string(i));
  n.push_back("BottomLayer");
  n.insert(n.end(), {"TopOverlay", "BottomOverlay", "TopPaste", "BottomPaste", "TopSolder", "BottomSolder"});
  // Six overlay, paste and solder names fill 33 to 38, so InternalPlane1 is 39 and InternalPlane16
  // is 54. The other tests use that same range to tell planes from ordinary layers.
  for (int i = 1; i <= 16; ++i) n.push_back("InternalPlane" + std::to_string(i));
  n.insert(n.end(), {"DrillGuide", "KeepOutLayer"});
  for (int i = 1; i <= 16; ++i) n.push_back("Mechanical" + std::to_string(i));
  n.insert(n.end(), {"DrillDrawing", "MultiLayer", "ConnectLayer", "BackGroundLayer", "DRCErrorLayer",
                     "HighlightLayer"});
  n.insert(n.end(), {"GridColor1", "GridColor10", "PadHoleLayer", "ViaHoleLayer"});
  return n;
}

// Shared by the per-layer check and the two external dielectrics, so both are held to the same
// four defaults. EXPECT is used so that one wrong field does not hide the others.
void expect_default_dielectric(const TPcbDielectricRecord& d) {
  EXPECT_EQ(d.Material.Str(), "FR-4");
  EXPECT_EQ(d.Type, 1);
  EXPECT_DOUBLE_EQ(d.Constant, 4.8);
  EXPECT_EQ(d.Height, 126000);
}

TEST(PcbBoard, LayerNamesFollowTheTable) {
  std::vector<std::string> listed = listed_layer_names();
  // This has to be an ASSERT: the loop below indexes the list up to 82, and a shorter list would
  // be read past its end.
  ASSERT_EQ(listed.size(), 83u);
  for (int layer = 0; layer < 83; ++layer) EXPECT_EQ(PcbLayerName(layer), listed[std::size_t(layer)]) << layer;
  // Numbers outside 0 to 82 give an empty name instead of an error, on both sides of the table.
  EXPECT_EQ(PcbLayerName(83), "");
  EXPECT_EQ(PcbLayerName(255), "");
  EXPECT_EQ(PcbLayerName(-1), "");
}

TEST(PcbBoard, WithoutTheServerEveryFieldKeepsItsDefault) {
  LoadPcbApiTable();
  TPcbBoard board(0);
  // With no fake server made, the sync reports 0 and leaves the fields as the constructor set
  // them, which the loop then checks layer by layer.
  EXPECT_EQ(board.SyncWithServer(1), 0);
  EXPECT_EQ(board.FileName(), "");
  EXPECT_TRUE(board.LayerPairs().empty());
  for (int layer = 1; layer <= 82; ++layer) {
    SCOPED_TRACE(layer);
    TLayerObject& l = board.LayerObject(layer);
    EXPECT_EQ(l.Layer(), layer);
    EXPECT_EQ(l.Name(), PcbLayerName(layer));
    EXPECT_EQ(l.BoardHandle(), 0);
    EXPECT_EQ(l.Stack.CopperThickness, 14000);
    EXPECT_EQ(l.Stack.PreviousLayer, 0);
    EXPECT_EQ(l.Stack.NextLayer, 0);
    expect_default_dielectric(l.Dielectric);
    // LayerObject returns a base reference, so the cast shows which class the board built for the
    // slot: a plane for 39 to 54, a plain layer elsewhere.
    auto* plane = dynamic_cast<TInternalPlane*>(&l);
    EXPECT_EQ(plane != nullptr, layer >= 39 && layer <= 54);
    if (plane) {
      EXPECT_EQ(plane->NetName(), "(No Net)");
    }
  }
  // Number 0 has a name in the table but no layer object, so the valid range here is 1 to 82 and
  // both neighbours throw.
  EXPECT_THROW(board.LayerObject(0), std::out_of_range);
  EXPECT_THROW(board.LayerObject(83), std::out_of_range);
  expect_default_dielectric(board.ExternalDielectrics.Top);
  expect_default_dielectric(board.ExternalDielectrics.Bottom);
}

TEST(PcbBoard, ReadsTheServerInTheOrderOfItsSixSteps) {
  FakeArdeth server;
  server.fileName = "/boards/main.PcbDoc";
  // A non-zero result from the board query is passed back to the caller but does not stop the
  // read: the full list of calls below is still expected.
  server.boardResult = 5;
  server.pairs = {{1, 32, {}}, {32, 1, {}}};
  LoadPcbApiTable();
  TPcbBoard board(7);
  EXPECT_EQ(board.SyncWithServer(1), 5) << "the board query's result";

  std::vector<std::string> expected = {"QueryBoard"};
  // The layer info of the 82 layers is read in a pass of its own, before the first layer or plane
  // query. Merging the two loops would change the order and fail the comparison.
  for (int l = 1; l <= 82; ++l) expected.push_back("QueryBoardLayerInfo " + std::to_string(l));
  for (int l = 1; l <= 82; ++l) {
    expected.push_back((l >= 39 && l <= 54 ? "QueryInternalPlane " : "QueryLayer ") + std::to_string(l));
    expected.push_back("QueryLayerDielectric " + std::to_string(l));
  }
  expected.push_back("QueryBoardGridsEx");
  expected.push_back("QueryBoardOutputOptions");
  // Plot and flip layers alternate within each entry: entry 1 plot, entry 1 flip, entry 2 plot,
  // and so on up to 109.
  for (int e = 1; e <= 109; ++e) {
    expected.push_back("QueryBoardOutputOptionsPlotLayers " + std::to_string(e));
    expected.push_back("QueryBoardOutputOptionsFlipLayers " + std::to_string(e));
  }
  expected.push_back("QueryBoardGerberOptions");
  expected.push_back("QueryBoardPrinterOptions");
  for (int p = 1; p <= 8; ++p) expected.push_back("QueryBoardPrinterOptionsPlotterPen " + std::to_string(p));
  for (int l = 1; l <= 82; ++l) expected.push_back("QueryBoardPrinterOptionsCompositeLayer " + std::to_string(l));
  expected.push_back("QueryBoardAdvancedPlacerOptions");
  expected.push_back("QueryBoardEngineeringChangeOrderOptions");
  expected.push_back("QueryBoardLayerPairsCount");
  // Pairs are indexed from 0, unlike layers, entries and pens, which count from 1. Two stored
  // pairs therefore give indexes 0 and 1.
  expected.push_back("QueryBoardLayerPairAt 0");
  expected.push_back("QueryBoardLayerPairAt 1");
  expected.push_back("QueryBoardExternalDielectrics");
  EXPECT_EQ(server.calls, expected);
  // A set with one element proves that no recorded call used another code, and the next line shows
  // the same for the board handle.
  EXPECT_EQ(server.codes, std::set<int>{1});
  EXPECT_EQ(server.handles, std::set<int>{7});

  EXPECT_EQ(board.FileName(), "/boards/main.PcbDoc");
  EXPECT_EQ(static_cast<TInternalPlane&>(board.LayerObject(40)).NetName(), "GND40");
  EXPECT_EQ(board.SnapGrid, 25);
  EXPECT_EQ(board.ComponentGrid, 50);
  ASSERT_EQ(board.LayerPairs().size(), 2u);
}

// One stack and one stored pair. The links describe the stack from top to bottom, first and second
// are the layers as the server stores them, and name is the expected text.
struct TPairCase {
  const char* what;
  std::vector<std::pair<int, int>> links;  // layer -> next layer (the previous link is set to match)
  int first, second;
  const char* name;
};

class PairNames : public ::testing::TestWithParam<TPairCase> {};

TEST_P(PairNames, TheUpperLayerComesFirst) {
  const TPairCase& c = GetParam();
  FakeArdeth server;
  // Each link is set from both sides, and a later link overwrites an earlier one. In the cycle
  // case layer 1 first gets 2 as its previous layer, then 32, so layers 1 and 32 point at each
  // other.
  for (auto [layer, next] : c.links) {
    server.Layer(layer).NextLayer = std::uint8_t(next);
    server.Layer(next).PreviousLayer = std::uint8_t(layer);
  }
  server.pairs = {{std::uint8_t(c.first), std::uint8_t(c.second), {}}};
  LoadPcbApiTable();
  TPcbBoard board(7);
  board.SyncWithServer(1);
  ASSERT_EQ(board.LayerPairs().size(), 1u);
  EXPECT_EQ(board.LayerPairs()[0].Name, c.name);
  // Ordering affects the name alone; the record keeps the stored order, so writing the pair back
  // does not swap its layers.
  EXPECT_EQ(board.LayerPairs()[0].Record.Layer1, c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, PairNames,
    ::testing::Values(
        TPairCase{"stored bottom first", {{1, 32}}, 32, 1, "TopLayer - BottomLayer"},
        TPairCase{"stored top first", {{1, 32}}, 1, 32, "TopLayer - BottomLayer"},
        TPairCase{"bottom layer on top", {{32, 1}}, 1, 32, "BottomLayer - TopLayer"},
        TPairCase{"plane inside", {{1, 39}, {39, 32}}, 32, 39, "InternalPlane1 - BottomLayer"},
        TPairCase{"non-electrical layers are not counted", {{1, 33}, {33, 2}, {2, 32}}, 32, 2,
                  "MidLayer1 - BottomLayer"},
        TPairCase{"no links: the top layer alone is on the stack", {}, 32, 1, "TopLayer - BottomLayer"},
        TPairCase{"both off the stack: as stored", {}, 3, 2, "MidLayer2 - MidLayer1"},
        TPairCase{"a cycle of links ends", {{2, 1}, {1, 32}, {32, 1}}, 32, 1, "TopLayer - BottomLayer"},
        TPairCase{"a layer number beyond the table", {}, 200, 1, "TopLayer - "}),
    [](const auto& info) {
      // The test framework accepts just letters, digits and underscores in a parameter name, so
      // "stored top first" becomes stored_top_first. Two descriptions that differ only in
      // punctuation would clash.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(PcbBoard, AFailedPairCountReadsNoPairs) {
  FakeArdeth server;
  server.pairs = {{1, 32, {}}};
  // The server does hold a pair, so an empty list can come only from the failed count.
  server.pairsCountResult = 1;
  LoadPcbApiTable();
  TPcbBoard board(7);
  board.SyncWithServer(1);
  EXPECT_TRUE(board.LayerPairs().empty());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test that ignores the index after the name.
  for (const std::string& call : server.calls) EXPECT_NE(call.rfind("QueryBoardLayerPairAt", 0), 0u) << call;
}

TEST(PcbBoard, OtherCodesWriteThePairsBack) {
  FakeArdeth server;
  server.pairs = {{1, 32, {4, 5}}, {39, 40, {6, 7}}};
  LoadPcbApiTable();
  TPcbBoard board(7);
  board.SyncWithServer(1);
  // The log of the first read is dropped, so the checks below see just the calls of the write.
  server.calls.clear();
  server.codes.clear();
  board.SyncWithServer(0);
  EXPECT_EQ(server.codes, std::set<int>{0});
  ASSERT_EQ(server.written.size(), 2u);
  EXPECT_EQ(server.written[1].Layer1, 39);
  EXPECT_EQ(server.written[1].ServerValues[1], 7);
  EXPECT_EQ(board.LayerPairs().size(), 2u);
  // On writing, the board's own list decides how many pairs go out, so the server is not asked for
  // its count.
  for (const std::string& call : server.calls) EXPECT_NE(call, "QueryBoardLayerPairsCount");
}

}  // namespace
