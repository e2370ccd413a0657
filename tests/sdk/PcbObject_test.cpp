// The objects of the PCB model against a recording server: which queries
// each kind makes and in what order, reading (code 1) against handing over
// (other codes), the pad's per-layer values, class members, dimension
// references, the attribute bits, the turned corners, the factory and the
// text of an object.
#include <bit>
#include <cmath>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "FakeServers.h"
#include "PCBProcs.h"
#include "Pcbclass.h"

namespace {

// Both ends are included: from 0 to 2 gives three strings, ending in " 0", " 1" and " 2". With to
// below from the result is empty.
std::vector<std::string> numbered(const std::string& name, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(name + " " + std::to_string(i));
  return v;
}

// The id and the kind are kept apart because an id may carry higher bits: 0x80 | 4 is 132, yet its
// low 7 bits give kind 4.
struct TKindCase {
  std::int32_t id;  // as the server gives it
  std::type_index type;
  std::uint8_t kind;
  std::vector<std::string> queries;  // after the id and the two bit fields
};

// The table is built once and returned by reference. Its queries are those made on an otherwise
// unanswered fake, so the pad shows no layer queries, the dimension no reference points, and the
// class a single member read that ends its list.
const std::vector<TKindCase>& kind_cases() {
  static const std::vector<TKindCase> cases = {
      {1, typeid(TPcbArc), 1, {"QueryArc"}},
      {2, typeid(TPcbPad), 2, {"QueryPad", "QueryPadStackMode"}},
      {3, typeid(TPcbVia), 3, {"QueryVia"}},
      {4, typeid(TPcbTrack), 4, {"QueryTrack"}},
      {5, typeid(TPcbText), 5, {"QueryText"}},
      {6, typeid(TPcbFill), 6, {"QueryFill"}},
      {7, typeid(TPcbFromTo), 7, {"QueryFromTo"}},
      {8, typeid(TPcbNet), 8, {"QueryNet"}},
      {9, typeid(TPcbComponent), 9,
       {"QueryComponentChannelOffset", "QueryComponentKind", "QueryComponent", "QueryComponentEx",
        "QueryComponentSourceLinks"}},
      {10, typeid(TPcbPolygon), 10, {"QueryPolygon"}},
      {11, typeid(TPcbDimension), 11, {"QueryDimension", "QueryExtDimension", "References_Count"}},
      {12, typeid(TPcbCoordinate), 12, {"QueryCoordinate"}},
      {13, typeid(TPCBObjectClass), 13, {"QueryClass", "GetMemberFromClassAt 0"}},
      {14, typeid(TPcbRule), 14, {"QueryRule"}},
      {15, typeid(TPcbManualFromTo), 15, {"QueryManualFromTo"}},
      {21, typeid(TPcbBoardOutline), 21, {"QueryPolygon"}},
      // Only the low 7 bits of the id are the kind.
      {0x80 | 4, typeid(TPcbTrack), 4, {"QueryTrack"}},
      {0x100 | 15, typeid(TPcbManualFromTo), 15, {"QueryManualFromTo"}},
  };
  return cases;
}

TEST(PcbObject, TheFactoryMakesTheClassOfTheKindAndReadsIt) {
  for (const TKindCase& c : kind_cases()) {
    SCOPED_TRACE(c.id);
    FakeArdeth server;
    server.ids[40] = c.id;
    // The function table is loaded after the fake has been built, as in the other tests that use
    // one, so that the object's calls reach this server.
    LoadPcbApiTable();
    std::unique_ptr<TPCBObject> object = CreatePcbObject(40);
    ASSERT_NE(object, nullptr);
    // Applied to a reference to a polymorphic object, typeid gives the class actually built, not
    // TPCBObject.
    const TPCBObject& o = *object;
    EXPECT_EQ(std::type_index(typeid(o)), c.type);
    EXPECT_EQ(object->GetKind(), c.kind);
    EXPECT_EQ(object->GetHandle(), 40);

    // These three calls come before the kind's own: the factory asks for the id, and the sync it
    // then runs starts with the two bit fields.
    std::vector<std::string> expected = {"GetObjectIdFromObjectHandle", "GetObjectBitField2", "GetObjectBitField3"};
    expected.insert(expected.end(), c.queries.begin(), c.queries.end());
    // The lists are compared whole, so an extra, missing or reordered query fails just as a wrong
    // one does.
    EXPECT_EQ(server.ObjectCallNames(), expected);
    EXPECT_EQ(server.ObjectCodes(), std::set<int>{1});
    for (const auto& call : server.objectCalls) EXPECT_EQ(call.handle, 40) << call.name;
  }
}

TEST(PcbObject, TheFactoryMakesNothingForAKindOutsideItsTable) {
  // The ids lie around the gaps in the table: 16 to 20 sit between kinds 15 and 21, and 22 lies
  // just past the last one. 0x80 has its low 7 bits clear, so it counts as kind 0.
  for (std::int32_t id : {0, 16, 17, 20, 22, 127, 0x80}) {
    SCOPED_TRACE(id);
    FakeArdeth server;
    server.ids[40] = id;
    LoadPcbApiTable();
    EXPECT_EQ(CreatePcbObject(40), nullptr);
    // The id is the single thing asked for, so the factory gives up before it builds or reads
    // anything.
    EXPECT_EQ(server.ObjectCallNames(), std::vector<std::string>{"GetObjectIdFromObjectHandle"});
  }
}

TEST(PcbObject, AManualFromToOfKind15) {
  FakeArdeth server;
  server.ids[3] = 15;
  LoadPcbApiTable();
  std::unique_ptr<TPCBObject> object = CreatePcbObject(3);
  ASSERT_NE(dynamic_cast<TPcbManualFromTo*>(object.get()), nullptr);
  EXPECT_EQ(object->GetKind(), 15);
}

TEST(PcbObject, WithoutTheServerNothingIsMadeAndTheQueriesYieldTheirDefaults) {
  LoadPcbApiTable();  // no "Ardeth.dll"
  EXPECT_EQ(CreatePcbObject(5), nullptr);
  EXPECT_EQ(DescribePcbObject(5), "");

  TPcbManualFromTo manual(5);
  // Defaults differ by kind: without a server the manual from-to reports 1, while the pad, class,
  // dimension and plain object report 0.
  EXPECT_EQ(manual.SyncWithServer(1), 1);
  TPcbPad pad(5);
  EXPECT_EQ(pad.SyncWithServer(1), 0);
  EXPECT_EQ(pad.GetName(), "");
  TPCBObjectClass cls(5);
  EXPECT_EQ(cls.SyncWithServer(1), 0);  // the member read stops at once
  EXPECT_TRUE(cls.Members.empty());
  // A member is put in so that the write has something to send; it must still end with 0 when
  // nobody receives it.
  cls.Members = {"A"};
  EXPECT_EQ(cls.SyncWithServer(0), 0);
  TPcbDimension dimension(5);
  EXPECT_EQ(dimension.SyncWithServer(1), 0);
  EXPECT_TRUE(dimension.References.empty());
  TPCBObject plain(5);
  EXPECT_EQ(plain.SyncWithServer(1), 0);
  EXPECT_FALSE(plain.ImportFromUser());  // nobody took anything
  // The four start at 1 so that a call which leaves them untouched is noticed. Their bitwise or is
  // 0 only if each of them was set to 0.
  std::int32_t x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  plain.GetBoundingRectangle(x1, y1, x2, y2);
  EXPECT_EQ(x1 | y1 | x2 | y2, 0);
}

// Code 1 fills the fields from the server; any other code hands them over
// unchanged, to the same queries.
TEST(PcbObject, Code1ReadsOtherCodesHandTheFieldsOver) {
  // The fake keeps the record shared by the kinds under the query's name plus " base", and the
  // kind's own record under the plain name. One QueryTrack call thus exchanges both.
  FakeArdeth server;
  server.ids[8] = 4;
  TPcbPrimitiveRecord base;
  base.X = 100, base.Y = -200, base.Attributes = 0x0081, base.ValueA = 7, base.Layer = 32, base.ValueB = 9,
  base.ValueC = 11, base.ValueD = -13;
  server.Answer(8, "QueryTrack base", base);
  server.Answer(8, "QueryTrack", TPcbTrackRecord{300, 400, 12});
  server.Answer(8, "GetObjectBitField2", std::uint8_t(0x05));
  server.Answer(8, "GetObjectBitField3", std::uint16_t(0x0001));
  LoadPcbApiTable();
  std::unique_ptr<TPCBObject> track = CreatePcbObject(8);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetX(), 100);
  EXPECT_EQ(track->GetY(), -200);
  EXPECT_EQ(track->GetAttributes(), 0x0081);
  EXPECT_EQ(track->GetValueA(), 7);
  EXPECT_EQ(track->GetLayer(), 32);
  EXPECT_EQ(track->GetValueB(), 9);
  EXPECT_EQ(track->GetValueC(), 11);
  EXPECT_EQ(track->GetValueD(), -13);
  EXPECT_EQ(track->GetAttributeBits2(), 0x05);
  EXPECT_EQ(track->GetAttributeBits3(), 0x0001);
  EXPECT_EQ(track->GetX2(), 300);
  EXPECT_EQ(track->GetY2(), 400);
  EXPECT_EQ(track->GetWidth(), 12);
  // Selected and hidden have no fields of their own: these getters pick their bits out of the
  // attribute words answered above.
  EXPECT_TRUE(track->GetSelected());
  EXPECT_TRUE(track->GetHidden());

  for (std::uint8_t code : {0, 2, 3}) {
    SCOPED_TRACE(int(code));
    server.objectCalls.clear();
    // Width and X depend on the code, so each round sends new values, for example width 22 for
    // code 2. A record left over from the round before could not pass.
    track->SetWidth(20 + code);
    track->SetX(code);
    EXPECT_EQ(track->SyncWithServer(code), 0);
    EXPECT_EQ(server.ObjectCallNames(),
              (std::vector<std::string>{"GetObjectBitField2", "GetObjectBitField3", "QueryTrack"}));
    EXPECT_EQ(server.ObjectCodes(), std::set<int>{code});
    EXPECT_EQ(server.Written<TPcbTrackRecord>(8, "QueryTrack").Width, 20 + code);
    // Fields that were not touched have to go back as they were read. The write sends whole
    // records, so a lost value would overwrite the server's own.
    EXPECT_EQ(server.Written<TPcbTrackRecord>(8, "QueryTrack").X2, 300);
    TPcbPrimitiveRecord written = server.Written<TPcbPrimitiveRecord>(8, "QueryTrack base");
    EXPECT_EQ(written.X, code);
    EXPECT_EQ(written.Attributes, 0x0081);
    EXPECT_EQ(written.ValueD, -13);
    EXPECT_EQ(server.Written<std::uint8_t>(8, "GetObjectBitField2"), 0x05);
    EXPECT_EQ(server.Written<std::uint16_t>(8, "GetObjectBitField3"), 0x0001);
  }
}

TEST(PcbObject, APlainObjectExchangesThePrimitive) {
  FakeArdeth server;
  // An object of no particular kind has kind 0 and falls back on QueryPrimitive, whose result
  // becomes the result of the sync.
  server.results["QueryPrimitive"] = 4;
  LoadPcbApiTable();
  TPCBObject object(6);
  EXPECT_EQ(object.GetKind(), 0);
  EXPECT_EQ(object.SyncWithServer(1), 4);
  EXPECT_EQ(server.ObjectCallNames(),
            (std::vector<std::string>{"GetObjectBitField2", "GetObjectBitField3", "QueryPrimitive"}));
}

TEST(PcbObject, APadOfStackMode2ExchangesTheSignalLayersOneByOne) {
  FakeArdeth server;
  server.ids[2] = 2;
  // Mode 2 is what makes the pad go on to its layers, so the mode has to be exchanged before them.
  server.Answer(2, "QueryPadStackMode", std::uint8_t(2));
  for (int layer = 1; layer <= 32; ++layer) {
    // Shape and size are derived from the layer number, so a value stored in the wrong slot shows
    // up. Layer 7, for instance, answers shape 3 and size 70 by 140.
    server.Answer(2, "QueryPadOrViaShapeOnLayer " + std::to_string(layer), std::uint8_t(layer % 4));
    server.Answer(2, "QueryPadOrViaSizeOnLayer " + std::to_string(layer), TPcbPadSize{layer * 10, layer * 20});
  }
  LoadPcbApiTable();
  std::unique_ptr<TPCBObject> object = CreatePcbObject(2);
  auto* pad = dynamic_cast<TPcbPad*>(object.get());
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetStackMode(), 2);

  std::vector<std::string> expected = {"GetObjectIdFromObjectHandle", "GetObjectBitField2", "GetObjectBitField3",
                                       "QueryPad", "QueryPadStackMode"};
  for (int layer = 1; layer <= 32; ++layer) {
    expected.push_back("QueryPadOrViaShapeOnLayer " + std::to_string(layer));
    expected.push_back("QueryPadOrViaSizeOnLayer " + std::to_string(layer));
  }
  EXPECT_EQ(server.ObjectCallNames(), expected);
  // The arrays start at 0 and the layers at 1: slot 0 holds layer 1 with shape 1 % 4 = 1, and slot
  // 31 holds layer 32 with shape 32 % 4 = 0.
  EXPECT_EQ(pad->LayerShapes[0], 1);
  EXPECT_EQ(pad->LayerShapes[31], 0);
  EXPECT_EQ(pad->LayerSizes[6].X, 70);
  EXPECT_EQ(pad->LayerSizes[31].Y, 640);

  // Writing sets the layers through the two setters.
  server.objectCalls.clear();
  // Slot 4 is layer 5, so the changed shape must arrive under "SetPadShapeOnLayer 5" below.
  pad->LayerShapes[4] = 9;
  pad->SyncWithServer(0);
  // The pad record and the stack mode go through the same queries in both directions; just the
  // per-layer part switches from queries to setters.
  expected = {"GetObjectBitField2", "GetObjectBitField3", "QueryPad", "QueryPadStackMode"};
  for (int layer = 1; layer <= 32; ++layer) {
    expected.push_back("SetPadShapeOnLayer " + std::to_string(layer));
    expected.push_back("SetPadSizeOnLayer " + std::to_string(layer));
  }
  EXPECT_EQ(server.ObjectCallNames(), expected);
  EXPECT_EQ(server.ObjectCodes(), std::set<int>{0});
  EXPECT_EQ(server.Written<std::uint8_t>(2, "SetPadShapeOnLayer 5"), 9);
  EXPECT_EQ(server.Written<TPcbPadSize>(2, "SetPadSizeOnLayer 32").X, 320);
}

TEST(PcbObject, APadOfAnotherStackModeExchangesNoLayer) {
  // The neighbours 1 and 3 and the extremes 0 and 255 show that the test is for exactly 2, not for
  // a range or a bit.
  for (std::uint8_t mode : {0, 1, 3, 255}) {
    SCOPED_TRACE(int(mode));
    FakeArdeth server;
    server.Answer(2, "QueryPadStackMode", mode);
    LoadPcbApiTable();
    TPcbPad pad(2);
    pad.SyncWithServer(1);
    // The write follows the mode just read, so it too leaves the layers out. The expected list is
    // the same four calls twice.
    pad.SyncWithServer(0);
    EXPECT_EQ(server.ObjectCallNames(),
              (std::vector<std::string>{"GetObjectBitField2", "GetObjectBitField3", "QueryPad", "QueryPadStackMode",
                                        "GetObjectBitField2", "GetObjectBitField3", "QueryPad",
                                        "QueryPadStackMode"}));
  }
}

TEST(PcbObject, AFailedPadQueryEndsThePadsExchange) {
  FakeArdeth server;
  // A non-zero result from QueryPad is returned as it is, and the stack mode is not asked for.
  // Mode 2 is prepared below, so going on would show up as further calls.
  server.results["QueryPad"] = 3;
  server.Answer(2, "QueryPadStackMode", std::uint8_t(2));
  LoadPcbApiTable();
  TPcbPad pad(2);
  EXPECT_EQ(pad.SyncWithServer(1), 3);
  EXPECT_EQ(server.ObjectCallNames(),
            (std::vector<std::string>{"GetObjectBitField2", "GetObjectBitField3", "QueryPad"}));
}

TEST(PcbObject, APadNameKeepsTwentyCharacters) {
  LoadPcbApiTable();
  TPcbPad pad(1);
  // The 26 letters are cut after the twentieth, T. The shorter name that follows must replace the
  // long one fully, with none of its letters left behind.
  pad.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(pad.GetName(), "ABCDEFGHIJKLMNOPQRST");
  pad.SetName("P1");
  EXPECT_EQ(pad.GetName(), "P1");

  // A length the server wrote beyond the storage is not believed.
  FakeArdeth server;
  TPcbPadRecord record;
  record.Name.Assign("12345678901234567890");
  // The storage has room for 20 characters, so a length of 200 has to be cut to 20 before the text
  // is built; otherwise the getter would read far beyond the name.
  record.Name.Length = 200;
  server.Answer(1, "QueryPad", record);
  // The table is loaded again because the fake came into being after the first load. The pad made
  // earlier reaches the new server through it.
  LoadPcbApiTable();
  pad.SyncWithServer(1);
  EXPECT_EQ(pad.GetName(), "12345678901234567890");
}

TEST(PcbObject, AClassReadsItsMembersUntilTheServerYields1) {
  FakeArdeth server;
  server.ids[13] = 13;
  // The third member has 255 characters, the longest that writing keeps, to show that reading does
  // not cut it.
  server.members[13] = {"GND", "VCC", std::string(255, 'n')};
  LoadPcbApiTable();
  std::unique_ptr<TPCBObject> object = CreatePcbObject(13);
  auto* cls = dynamic_cast<TPCBObjectClass*>(object.get());
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Members, (std::vector<std::string>{"GND", "VCC", std::string(255, 'n')}));
  EXPECT_EQ(cls->GetMemberCount(), 3);
  std::vector<std::string> reads;
  for (const std::string& name : server.ObjectCallNames())
    if (name.rfind("GetMemberFromClassAt", 0) == 0) reads.push_back(name);
  // Three members take four reads: indexes 0 to 2 give names, and index 3 yields the 1 that ends
  // the loop. No count is asked for beforehand.
  EXPECT_EQ(reads, numbered("GetMemberFromClassAt", 0, 3));

  // Read again: the list is the server's, not twice its members.
  server.members[13] = {"CLK"};
  // A read has to empty the list first. If it appended, the three old names would still stand
  // before CLK.
  cls->SyncWithServer(1);
  EXPECT_EQ(cls->Members, std::vector<std::string>{"CLK"});
}

TEST(PcbObject, Codes0And2WriteTheMembersOtherCodesReadThem) {
  for (std::uint8_t code : {0, 2, 1, 3}) {
    SCOPED_TRACE(int(code));
    FakeArdeth server;
    server.members[13] = {"FROM_SERVER"};
    LoadPcbApiTable();
    TPCBObjectClass cls(13);
    // One short and one overlong name are set before the sync, so it can be seen whether they are
    // sent out or replaced. The long one is cut from 300 to 255 characters on its way out.
    cls.Members = {"A", std::string(300, 'b')};
    cls.SyncWithServer(code);
    std::vector<std::string> calls = server.ObjectCallNames();
    std::vector<std::string> tail(calls.begin() + 3, calls.end());  // after the bit fields and the class query
    EXPECT_EQ(calls[2], "QueryClass");
    if (code == 0 || code == 2) {
      // The server's list is cleared before the names are added, so that afterwards it holds just
      // these two. Adding without clearing would leave FROM_SERVER in place.
      EXPECT_EQ(tail, (std::vector<std::string>{"RemoveAllMembersFromClass", "AddMemberToClass",
                                                "AddMemberToClass"}));
      EXPECT_EQ(server.added, (std::vector<std::string>{"A", std::string(255, 'b')}));
      EXPECT_EQ(cls.Members.size(), 2u);
    } else {
      // Index 0 gives the one member and index 1 ends the read. The names set beforehand are gone,
      // and nothing was added to the server.
      EXPECT_EQ(tail, numbered("GetMemberFromClassAt", 0, 1));
      EXPECT_TRUE(server.added.empty());
      EXPECT_EQ(cls.Members, std::vector<std::string>{"FROM_SERVER"});
    }
  }
}

TEST(PcbObject, ADimensionExchangesItsReferencePoints) {
  FakeArdeth server;
  server.ids[11] = 11;
  // The count is read before the points and decides how many are asked for: 3 gives indexes 0 to
  // 2.
  server.Answer(11, "References_Count", std::int32_t(3));
  for (int i = 0; i < 3; ++i)
    server.Answer(11, "References_At " + std::to_string(i), TPcbDimensionReference{{i, i + 1, i + 2, i + 3}});
  // Both results are non-zero, yet the references are still read, unlike the pad, whose first
  // failure ends its exchange. In bits, 110 and 011 leave 010, so the sync returns 2.
  server.results["QueryDimension"] = 6;
  server.results["QueryExtDimension"] = 3;
  LoadPcbApiTable();
  std::unique_ptr<TPCBObject> object = CreatePcbObject(11);
  auto* dimension = dynamic_cast<TPcbDimension*>(object.get());
  ASSERT_NE(dimension, nullptr);
  std::vector<std::string> expected = {"GetObjectIdFromObjectHandle", "GetObjectBitField2", "GetObjectBitField3",
                                       "QueryDimension", "QueryExtDimension", "References_Count"};
  for (const std::string& s : numbered("References_At", 0, 2)) expected.push_back(s);
  EXPECT_EQ(server.ObjectCallNames(), expected);
  ASSERT_EQ(dimension->GetReferenceCount(), 3);
  // Point i was answered as i, i+1, i+2, i+3, so the last value of point 2 is 5.
  EXPECT_EQ(dimension->References[2].Values[3], 5);
  EXPECT_EQ(dimension->SyncWithServer(1), 6 & 3) << "the two queries' results and-ed";

  server.objectCalls.clear();
  dimension->References[1].Values[0] = 77;
  dimension->SyncWithServer(0);
  // On writing, the count is sent again along with the points, including the one changed just
  // above.
  EXPECT_EQ(server.Written<std::int32_t>(11, "References_Count"), 3);
  EXPECT_EQ(server.Written<TPcbDimensionReference>(11, "References_At 1").Values[0], 77);
  EXPECT_EQ(server.ObjectCodes(), std::set<int>{0});
}

TEST(PcbObject, ReferenceAndVertexCountsAreHeldToTheStorage) {
  FakeArdeth server;
  // The counts come from the server while the storage has a fixed size, so each is brought into
  // range before it is used. One far too large gives the maximum and a negative one gives 0.
  server.Answer(11, "References_Count", std::int32_t(1 << 30));
  server.Answer(12, "References_Count", std::int32_t(-5));
  TPcbPolygonRecord polygon;
  polygon.VertexCount = 5000;
  server.Answer(10, "QueryPolygon", polygon);
  polygon.VertexCount = -1;
  // The outline goes through QueryPolygon like the polygon, so its vertex count is held to the
  // same limits. The server gets its own copy of the record, with -1 instead of 5000.
  server.Answer(21, "QueryPolygon", polygon);
  LoadPcbApiTable();
  TPcbDimension huge(11), negative(12);
  huge.SyncWithServer(1);
  negative.SyncWithServer(1);
  EXPECT_EQ(huge.GetReferenceCount(), kPcbMaxDimensionReferences);
  EXPECT_EQ(negative.GetReferenceCount(), 0);
  TPcbPolygon many(10);
  TPcbBoardOutline outline(21);
  many.SyncWithServer(1);
  outline.SyncWithServer(1);
  EXPECT_EQ(many.GetVertexCount(), kPcbMaxPolygonVertices);
  EXPECT_EQ(outline.GetVertexCount(), 0);
  // An outline made directly, without the factory, still knows its kind.
  EXPECT_EQ(outline.GetKind(), 21);
}

// Each bit getter and setter owns one bit of one of the three words.
TEST(PcbObject, EachAttributeSetterChangesOneBitOfItsOwn) {
  // Member function pointers let one loop drive each getter and setter pair. A new attribute bit
  // needs just one more row.
  struct TBit {
    const char* name;
    bool (TPCBObject::*get)() const;
    void (TPCBObject::*set)(bool);
  };
  const TBit bits[] = {
      {"Selected", &TPCBObject::GetSelected, &TPCBObject::SetSelected},
      {"Locked", &TPCBObject::GetLocked, &TPCBObject::SetLocked},
      {"UserRouted", &TPCBObject::GetUserRouted, &TPCBObject::SetUserRouted},
      {"Keepout", &TPCBObject::GetKeepout, &TPCBObject::SetKeepout},
      {"PolygonOutline", &TPCBObject::GetPolygonOutline, &TPCBObject::SetPolygonOutline},
      {"InComponent", &TPCBObject::GetInComponent, &TPCBObject::SetInComponent},
      {"InPolygon", &TPCBObject::GetInPolygon, &TPCBObject::SetInPolygon},
      {"InNet", &TPCBObject::GetInNet, &TPCBObject::SetInNet},
      {"DrcError", &TPCBObject::GetDrcError, &TPCBObject::SetDrcError},
      {"Highlighted", &TPCBObject::GetHighlighted, &TPCBObject::SetHighlighted},
      {"TearDrop", &TPCBObject::GetTearDrop, &TPCBObject::SetTearDrop},
      {"TentingTop", &TPCBObject::GetTentingTop, &TPCBObject::SetTentingTop},
      {"TentingBottom", &TPCBObject::GetTentingBottom, &TPCBObject::SetTentingBottom},
      {"Hidden", &TPCBObject::GetHidden, &TPCBObject::SetHidden},
  };
  // The three words are laid side by side in one number: the attributes from bit 0, the second
  // from bit 16, the third from bit 24. The third has 16 bits, so the sum is 40 and 32 would not
  // do.
  auto words = [](const TPCBObject& o) {
    return std::uint64_t(o.GetAttributes()) | std::uint64_t(o.GetAttributeBits2()) << 16 |
           std::uint64_t(o.GetAttributeBits3()) << 24;
  };
  // Collects the bits claimed so far. Two setters sharing a bit would each pass the one-bit check,
  // but the second would overlap with this value.
  std::uint64_t seen = 0;
  for (const TBit& bit : bits) {
    SCOPED_TRACE(bit.name);
    FakeArdeth server;
    LoadPcbApiTable();
    // A fresh object for each row starts with the three words clear, so the bits found afterwards
    // belong to this setter.
    TPcbTrack track(3);
    (track.*bit.set)(true);
    std::uint64_t set = words(track);
    EXPECT_TRUE((track.*bit.get)());
    EXPECT_EQ(std::popcount(set), 1);
    EXPECT_EQ(set & seen, 0u) << "shared with another setter";
    seen |= set;
    // The other getters must stay false, which catches a getter that looks at a neighbour's bit
    // even when its own setter is right.
    for (const TBit& other : bits) {
      if (&other != &bit) {
        EXPECT_FALSE((track.*other.get)()) << other.name;
      }
    }

    // Selecting and hiding show on the board at once: the object is handed
    // over (code 0) with the bit already changed.
    bool at_once = std::string(bit.name) == "Selected" || std::string(bit.name) == "Hidden";
    // These two setters run a whole write of the object, which is why three calls are logged; the
    // others change the word in memory and wait for the next sync.
    if (at_once) {
      EXPECT_EQ(server.ObjectCallNames(),
                (std::vector<std::string>{"GetObjectBitField2", "GetObjectBitField3", "QueryTrack"}));
      EXPECT_EQ(server.ObjectCodes(), std::set<int>{0});
      // Either word may carry the bit, so one check serves both setters. It fails if the object
      // was handed over before the bit was set.
      EXPECT_TRUE(server.Written<TPcbPrimitiveRecord>(3, "QueryTrack base").Attributes != 0 ||
                  server.Written<std::uint16_t>(3, "GetObjectBitField3") != 0);
    } else {
      EXPECT_TRUE(server.objectCalls.empty());
    }

    (track.*bit.set)(false);
    EXPECT_FALSE((track.*bit.get)());
    // Clearing has to bring the words back to zero, so a setter may not leave any other bit
    // behind.
    EXPECT_EQ(words(track), 0u);
  }
}

TEST(PcbObject, TheBaseGivesNothingForTheFieldsOfAKind) {
  LoadPcbApiTable();
  TPcbTrack track(1);
  // A track has none of these fields. The setters can be called on any object but store nothing
  // here, and the getters answer with an empty string, 0 or false instead of failing.
  track.SetText("ignored");
  track.SetRotation(90);
  track.SetHoleSize(5);
  track.SetName("T");
  EXPECT_EQ(track.GetText(), "");
  EXPECT_EQ(track.GetName(), "");
  EXPECT_EQ(track.GetRotation(), 0);
  EXPECT_EQ(track.GetHoleSize(), 0);
  EXPECT_FALSE(track.GetPlated());

  TPcbText text(2);
  // Text is cut to 255 characters, as class member names are when written. Name and text stay
  // apart: a text object has no name, and a net has no text.
  text.SetText(std::string(300, 'x'));
  EXPECT_EQ(text.GetText(), std::string(255, 'x'));
  EXPECT_EQ(text.GetName(), "");
  TPcbNet net(3);
  net.SetName("CLK");
  EXPECT_EQ(net.GetName(), "CLK");
  EXPECT_EQ(net.GetText(), "");
}

TEST(PcbObject, LayerGettersAnswerOnTheObjectsLayerOnly) {
  LoadPcbApiTable();
  TPcbTrack track(1);
  // The layer getters compare the layer they are given with the object's own and answer 0 when the
  // two differ.
  track.SetLayer(5);
  track.SetWidth(8);
  track.SetX2(30);
  EXPECT_EQ(track.GetWidthOnLayer(5), 8);
  EXPECT_EQ(track.GetX2OnLayer(5), 30);
  EXPECT_EQ(track.GetWidthOnLayer(1), 0);
  EXPECT_EQ(track.GetX2OnLayer(6), 0);

  TPcbPad pad(2);
  // Layer 74 is MultiLayer in the table of names. Even there the getters want an exact match:
  // asking the same pad about layer 1 gives 0.
  pad.SetLayer(74);
  pad.SetRotation(45);
  pad.SetXSize(60);
  EXPECT_EQ(pad.GetRotationOnLayer(74), 45);
  EXPECT_EQ(pad.GetXSizeOnLayer(74), 60);
  EXPECT_EQ(pad.GetRotationOnLayer(1), 0);
  EXPECT_EQ(pad.GetXSizeOnLayer(0), 0);
}

// The rectangle is the one the server reports, the margin widens it on each side, and the turn
// comes after that. Corners run from the low x, low y one through high x, low y.
struct TCornerCase {
  double rotation;
  TPcbRect rect;
  std::int32_t margin;
  std::int32_t corners[8];  // x1 y1 x2 y2 x3 y3 x4 y4, computed by hand
};

TEST(PcbObject, CornersAreTurnedAboutTheCentre) {
  // In the row for 90, the margin turns the rectangle into -1, -1 to 11, 21 with centre 5, 10.
  // Corner 1 lies at -6, -11 from the centre; a quarter turn makes that 11, -6, so the corner ends
  // up at 16, 4.
  const TCornerCase cases[] = {
      {0, {0, 0, 10, 20}, 1, {-1, -1, 11, -1, 11, 21, -1, 21}},
      {90, {0, 0, 10, 20}, 1, {16, 4, 16, 16, -6, 16, -6, 4}},
      {180, {0, 0, 10, 20}, 1, {11, 21, -1, 21, -1, -1, 11, -1}},
      {-90, {0, 0, 10, 20}, 0, {-5, 15, -5, 5, 15, 5, 15, 15}},
      // 10 * sqrt 2 = 14.142...
      {45, {-10, -10, 10, 10}, 0, {0, -14, 14, 0, 0, 14, -14, 0}},
      {360, {100, 200, 110, 210}, 5, {95, 195, 115, 195, 115, 215, 95, 215}},
  };
  for (const TCornerCase& c : cases) {
    SCOPED_TRACE(c.rotation);
    FakeArdeth server;
    // The same rectangle is answered whatever the rotation is, so the turning seen in the results
    // is done by the object itself.
    server.Answer(9, "QueryObjectBoundingRectangle", c.rect);
    LoadPcbApiTable();
    TPcbPad pad(9);
    pad.SetRotation(c.rotation);
    const std::int32_t got[8] = {pad.GetCorner1X(c.margin), pad.GetCorner1Y(c.margin), pad.GetCorner2X(c.margin),
                                 pad.GetCorner2Y(c.margin), pad.GetCorner3X(c.margin), pad.GetCorner3Y(c.margin),
                                 pad.GetCorner4X(c.margin), pad.GetCorner4Y(c.margin)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.corners[i]) << "value " << i;
  }
}

TEST(PcbObject, ATrackHasNoRotationSoItsCornersAreTheRectangles) {
  FakeArdeth server;
  // With rotation 0 the corners follow from the margin alone: corner 2 is 3 + 2 = 5 and -4 - 2 =
  // -6, while corner 4 without a margin is the plain -3, 4.
  server.Answer(9, "QueryObjectBoundingRectangle", TPcbRect{-3, -4, 3, 4});
  LoadPcbApiTable();
  TPcbTrack track(9);
  EXPECT_EQ(track.GetCorner2X(2), 5);
  EXPECT_EQ(track.GetCorner2Y(2), -6);
  EXPECT_EQ(track.GetCorner4X(0), -3);
  EXPECT_EQ(track.GetCorner4Y(0), 4);
}

TEST(PcbObject, TheTextOfAnObjectAndTheNameOfAComponent) {
  FakeArdeth server;
  // Handle 9 is a component, 50 and 51 are texts and 60 is a track. The component record holds
  // just the handles of its name and comment, not their wording.
  server.ids = {{9, 9}, {50, 5}, {51, 5}, {60, 4}};
  TPcbComponentRecord component;
  component.NameHandle = 50;
  component.CommentHandle = 51;
  component.Rotation = 270;
  component.Pattern.Assign("DIP14");
  server.Answer(9, "QueryComponent", component);
  TPcbTextRecord name, comment;
  name.Text.Assign("U1");
  comment.Text.Assign("74HC00");
  server.Answer(50, "QueryText", name);
  server.Answer(51, "QueryText", comment);
  LoadPcbApiTable();

  EXPECT_EQ(DescribePcbObject(50), "U1");
  EXPECT_EQ(DescribePcbObject(51), "74HC00");
  EXPECT_EQ(DescribePcbObject(60), "") << "a track has no text";
  EXPECT_EQ(DescribePcbObject(61), "") << "no object";
  // The log is cleared first, because the calls above have filled it and the check is that handle
  // 0 adds none.
  server.objectCalls.clear();
  EXPECT_EQ(DescribePcbObject(0), "");
  EXPECT_TRUE(server.objectCalls.empty()) << "handle 0 asks nothing";

  std::unique_ptr<TPCBObject> object = CreatePcbObject(9);
  ASSERT_NE(object, nullptr);
  // The component looks up its name through NameHandle: 50 leads to the text object holding U1.
  // The pattern and the rotation come from its own record.
  EXPECT_EQ(object->GetName(), "U1");
  EXPECT_EQ(object->GetPattern(), "DIP14");
  EXPECT_DOUBLE_EQ(object->GetRotation(), 270);
  EXPECT_EQ(object->GetText(), "");
}

TEST(PcbObject, ImportAndInvalidateGoToTheServer) {
  FakeArdeth server;
  LoadPcbApiTable();
  TPcbVia via(4);
  EXPECT_TRUE(via.ImportFromUser());
  // Import counts as done when the query gives 0, the fake's result unless another is set. A
  // result of 2 is false, as is a missing server in the test above.
  server.results["QueryObjectImport_FromUser"] = 2;
  EXPECT_FALSE(via.ImportFromUser());
  via.GraphicallyInvalidate();
  EXPECT_EQ(server.ObjectCallNames(),
            (std::vector<std::string>{"QueryObjectImport_FromUser", "QueryObjectImport_FromUser",
                                      "QueryObjectGraphicallyInvalidate"}));
}

TEST(PcbObject, TheUnitHoldsATrackAndAComponentOfHandle0) {
  // Both objects exist between these two calls: the initializer makes them, and after the
  // finalizer the accessors give null. A pointer kept from before must not be used after that.
  InitializeUnit_PCBProcs();
  ASSERT_NE(PcbProcsTrack(), nullptr);
  ASSERT_NE(PcbProcsComponent(), nullptr);
  EXPECT_EQ(PcbProcsTrack()->GetHandle(), 0);
  EXPECT_EQ(PcbProcsTrack()->GetKind(), 4);
  EXPECT_EQ(PcbProcsComponent()->GetHandle(), 0);
  EXPECT_EQ(PcbProcsComponent()->GetKind(), 9);
  FinalizeUnit_PCBProcs();
  EXPECT_EQ(PcbProcsTrack(), nullptr);
  EXPECT_EQ(PcbProcsComponent(), nullptr);
}

}  // namespace
