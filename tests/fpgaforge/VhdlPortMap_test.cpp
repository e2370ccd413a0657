// The range algebra of signal ends and maps, checked against tables worked
// out by hand and against brute force over small ranges.
#include <gtest/gtest.h>

#include <set>

#include "VHDL_PortMap.h"

namespace {

// Gives a braced list the vector type that PartitionRange returns. The parentheses of the call
// also keep the list's commas from splitting the arguments of the EXPECT_EQ macro.
std::vector<TRangeNode> parts(std::initializer_list<TRangeNode> p) { return p; }

// The parts of [a, b] cut by [c, d] by brute force: maximal runs of the
// integers of [a, b] that do or do not lie in [c, d].
std::vector<TRangeNode> brute_partition(int a, int b, int c, int d) {
  std::vector<TRangeNode> out;
  // Each integer either extends the last run or starts a new one. For [0, 7] cut by [2, 4] the
  // flags are two false, three true and three false, which gives 0..1, 2..4 and 5..7.
  for (int i = a; i <= b; ++i) {
    bool in = c <= i && i <= d;
    if (!out.empty() && out.back().Overlap == in && out.back().To == i - 1)
      out.back().To = i;
    else
      out.push_back({i, i, in});
  }
  // A range that misses [c, d] is one part, whatever its runs.
  return out;
}

// The key name equals the name here, so Merge can match two buses by the name given. The order of
// the bounds sets the direction: (7, 0) is descending, (0, 7) ascending.
TBusNode bus(const char* name, int left, int right) {
  return TBusNode(name, name, kSignalNode, kModeOther, left, right);
}

std::string texts(const TNodeList& nodes) {
  std::string s;
  // The star marks a part with Overlap set, so one string checks the order, the bounds and the
  // flag of all parts.
  for (const TNodePtr& n : nodes) s += (s.empty() ? "" : " ") + n->Text() + (n->Overlap ? "*" : "");
  return s;
}

std::string texts(const TMapVector& maps) {
  std::string s;
  // Overlap is not shown for maps; only the pairing and the order of the two ends count.
  for (const TMapPtr& m : maps) s += (s.empty() ? "" : ", ") + m->First->Text() + "=" + m->Second->Text();
  return s;
}

}  // namespace

TEST(PartitionRange, Table) {
  EXPECT_EQ(PartitionRange(0, 7, 2, 4), parts({{0, 1, false}, {2, 4, true}, {5, 7, false}}));
  // A cut that misses the range gives one part with the flag false, not an empty list.
  EXPECT_EQ(PartitionRange(0, 7, 8, 9), parts({{0, 7, false}}));
  EXPECT_EQ(PartitionRange(3, 3, 0, 7), parts({{3, 3, true}}));
  EXPECT_EQ(PartitionRange(0, 7, 0, 7), parts({{0, 7, true}}));
  EXPECT_EQ(PartitionRange(0, 7, -3, 2), parts({{0, 2, true}, {3, 7, false}}));
  EXPECT_EQ(PartitionRange(0, 7, 5, 12), parts({{0, 4, false}, {5, 7, true}}));
  EXPECT_EQ(PartitionRange(4, 7, 0, 3), parts({{4, 7, false}}));
}

TEST(PartitionRange, BruteForce) {
  // The cut runs one step further than the range on both sides, so cuts that cover, touch, split
  // and miss the range all occur, negative bounds included.
  for (int a = -3; a <= 3; ++a)
    for (int b = a; b <= 3; ++b)
      for (int c = -4; c <= 4; ++c)
        for (int d = c; d <= 4; ++d) {
          SCOPED_TRACE(testing::Message() << a << " " << b << " " << c << " " << d);
          std::vector<TRangeNode> expected = brute_partition(a, b, c, d);
          if (std::max(a, c) > std::min(b, d)) expected = {{a, b, false}};
          // ASSERT stops at the first mismatch, and the trace above names the four bounds that
          // caused it.
          ASSERT_EQ(PartitionRange(a, b, c, d), expected);
        }
}

TEST(MapRange, Table) {
  using P = std::pair<std::int32_t, std::int32_t>;
  // Positions are counted from the left bound: 5 is two steps from 7, so it lands two steps from
  // 15, on 13; 2 is five steps from 7 and lands on 10.
  EXPECT_EQ(MapRange(7, 0, 15, 8, 5, 2), P(13, 10));  // same direction
  EXPECT_EQ(MapRange(0, 7, 8, 15, 2, 5), P(10, 13));
  // The same steps, two and five, now go upwards from 0 and give 2 and 5, so a descending part
  // becomes an ascending one.
  EXPECT_EQ(MapRange(7, 0, 0, 7, 5, 2), P(2, 5));  // opposite directions
  EXPECT_EQ(MapRange(0, 7, 7, 0, 0, 3), P(7, 4));
  EXPECT_EQ(MapRange(3, 3, 5, 5, 3, 3), P(5, 5));   // single-bit node
  // The result is not clamped to the target: 3 lies one above the node's 2 and gives 0 + 1 = 1,
  // and 0 lies two below it and gives -2.
  EXPECT_EQ(MapRange(2, 2, 0, 0, 3, 0), P(1, -2));  // offsets kept
  // A target of one bit takes both ends, however far apart they are in the node range.
  EXPECT_EQ(MapRange(7, 0, 4, 4, 7, 0), P(4, 4));   // single-bit target
}

TEST(MapRange, PositionsCorrespondOnRangesOfOneWidth) {
  // Bit k from the left of the node range is bit k from the left of the
  // target range.
  for (int a = -2; a <= 2; ++a)
    for (int w = 1; w <= 4; ++w)
      for (int nodeDir : {-1, 1})
        for (int c = -2; c <= 2; ++c)
          for (int targetDir : {-1, 1}) {
            // w is the distance of the bounds, not the number of bits. It starts at 1, so both
            // ranges have a definite direction; single-bit ranges are left to the table above.
            int b = a + nodeDir * w, f = c + targetDir * w;
            for (int k1 = 0; k1 <= w; ++k1)
              for (int k2 = 0; k2 <= w; ++k2) {
                // k1 and k2 run independently, so parts of one bit and parts written against the
                // node's direction are mapped too.
                auto [left, right] = MapRange(a, b, c, f, a + nodeDir * k1, a + nodeDir * k2);
                ASSERT_EQ(left, c + targetDir * k1);
                ASSERT_EQ(right, c + targetDir * k2);
              }
          }
}

TEST(Nodes, KindAndModeCodes) {
  EXPECT_EQ(NodeKindOf("Port"), 1);
  EXPECT_EQ(NodeKindOf("PORT"), 1);
  EXPECT_EQ(NodeKindOf("Pin"), 2);
  EXPECT_EQ(NodeKindOf("Sheet Entry"), 2);
  EXPECT_EQ(NodeKindOf("Net Label"), 0);
  EXPECT_EQ(NodeKindOf(""), 0);
  // Types 0 to 2 have modes of their own; 3, 7 and -1 stand for values outside them, which give 0.
  const std::pair<int, int> modes[] = {{0, 1}, {1, 3}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
  for (auto [type, mode] : modes) EXPECT_EQ(NodeModeOf(type), mode) << type;
}

TEST(Nodes, TextDeclarationAndDirection) {
  TSignalNode clk("CLK", "CLK", kSignalNode, kModeIn);
  EXPECT_EQ(clk.Text(), "CLK");
  // The first argument is the number of blanks before the declaration, the second the width to
  // which the name is padded: CLK gets three blanks to reach 6.
  EXPECT_EQ(clk.Declaration(3, 6), "   signal CLK    : STD_LOGIC");
  EXPECT_FALSE(clk.IsSingleBit());
  EXPECT_FALSE(clk.IsDescending());
  EXPECT_EQ(clk.Width(), 1);
  const struct {
    int Left, Right;
    const char *Text, *Declaration;
    bool Single, Descending;
  } cases[] = {
      {5, 5, "DATA(5)", "   signal DATA : STD_LOGIC_VECTOR(5 to     5)", true, false},
      {7, 0, "DATA(7 downto 0)", "   signal DATA : STD_LOGIC_VECTOR(7 downto 0)", false, true},
      {0, 7, "DATA(0 to 7)", "   signal DATA : STD_LOGIC_VECTOR(0 to     7)", false, false},
      {-1, -4, "DATA(-1 downto -4)", "   signal DATA : STD_LOGIC_VECTOR(-1 downto -4)", false, true},
  };
  for (const auto& c : cases) {
    TBusNode b = bus("DATA", c.Left, c.Right);
    EXPECT_EQ(b.Text(), c.Text);
    // The blanks after "to" fill it up to the length of "downto", so right bounds line up between
    // declarations. A bus of one bit is still declared as a vector, though its Text is just
    // DATA(5).
    EXPECT_EQ(b.Declaration(3, 4), c.Declaration);
    EXPECT_EQ(b.IsSingleBit(), c.Single);
    EXPECT_EQ(b.IsDescending(), c.Descending);
  }
  TBusNode b = bus("DATA", 7, 0);
  EXPECT_EQ(b.Width(), 7);  // the distance of the bounds; nothing reads it
  b.Reverse();
  EXPECT_EQ(b.Text(), "DATA(0 to 7)");
  // A scalar has no bounds to swap, so reversing it must leave its text alone.
  clk.Reverse();
  EXPECT_EQ(clk.Text(), "CLK");
}

TEST(Nodes, CloneKeepsAllButTheOverlap) {
  // Key name and name differ, so a clone that mixed them up would fail.
  TBusNode b("U1Q", "Q", kPinNode, kModeOut, 3, 0);
  b.Overlap = true;
  TNodePtr c = b.Clone();
  // The clone keeps the dynamic type, so copying through the base pointer does not lose the
  // bounds; the scalar below must likewise not turn into a bus.
  EXPECT_NE(dynamic_cast<TBusNode*>(c.get()), nullptr);
  EXPECT_EQ(c->KeyName, "U1Q");
  EXPECT_EQ(c->Name, "Q");
  EXPECT_EQ(c->Kind, kPinNode);
  EXPECT_EQ(c->Mode, kModeOut);
  EXPECT_EQ(c->Text(), "Q(3 downto 0)");
  EXPECT_FALSE(c->Overlap);
  TSignalNode s("K", "N", kPortNode, kModeInout);
  TNodePtr sc = s.Clone();
  EXPECT_EQ(dynamic_cast<TBusNode*>(sc.get()), nullptr);
  EXPECT_EQ(sc->Kind, kPortNode);
  EXPECT_EQ(sc->Mode, kModeInout);
}

TEST(Nodes, BitsAndParts) {
  // Bits come from left to right in the bus's own direction, which is the order BitMaps pairs them
  // in.
  EXPECT_EQ(texts(bus("D", 7, 4).Bits()), "D(7) D(6) D(5) D(4)");
  EXPECT_EQ(texts(bus("D", 0, 2).Bits()), "D(0) D(1) D(2)");
  EXPECT_EQ(texts(bus("D", 3, 3).Bits()), "D(3)");
  EXPECT_EQ(texts(TSignalNode("S", "S", 0, 0).Bits()), "S");
  // Descending: low to high, each reversed; ascending: high to low.
  EXPECT_EQ(texts(bus("D", 7, 0).PartsInRange(2, 4)), "D(1 downto 0) D(4 downto 2)* D(7 downto 5)");
  // The bounds of the cut may come in either order; 4, 2 cuts like 2, 4.
  EXPECT_EQ(texts(bus("D", 7, 0).PartsInRange(4, 2)), "D(1 downto 0) D(4 downto 2)* D(7 downto 5)");
  EXPECT_EQ(texts(bus("D", 0, 7).PartsInRange(2, 4)), "D(5 to 7) D(2 to 4)* D(0 to 1)");
  EXPECT_EQ(texts(bus("D", 7, 0).PartsInRange(8, 9)), "D(7 downto 0)");
  EXPECT_EQ(texts(bus("D", 3, 3).PartsInRange(7, 0)), "D(3)*");
}

TEST(Nodes, MergeFourDirections) {
  struct TCase {
    int L, R, OL, OR;
    const char* Result;
  };
  const TCase cases[] = {
      {7, 4, 3, 0, "D(7 downto 0)"},                                 // both descending
      {7, 4, 0, 3, "D(7 downto 0)"},                                 // self descending, other ascending
      {4, 7, 0, 3, "D(0 to 7)"},                                     // both ascending
      {4, 7, 3, 0, "D(0 to 7)"},                                     // self ascending, other descending
      {3, 0, 7, 4, "D(7 downto 0)"}, {7, 0, 5, 2, "D(7 downto 0)"},  // inside: unchanged
  };
  for (const TCase& c : cases) {
    TBusNode self = bus("D", c.L, c.R);
    // Only the extent of the other bus counts, not its direction: 4 to 7 merged with 3 downto 0
    // spans 0..7 and stays ascending.
    self.Merge(bus("d", c.OL, c.OR));  // key names compared case aside
    EXPECT_EQ(self.Text(), c.Result) << c.L << " " << c.R << " " << c.OL << " " << c.OR;
  }
  TBusNode self = bus("D", 3, 0);
  // Another key name leaves the bus as it was, even though the ranges adjoin.
  self.Merge(bus("E", 7, 4));
  EXPECT_EQ(self.Text(), "D(3 downto 0)");
  TSignalNode scalar("D", "D", 0, 0);
  // A scalar does not grow into a bus, even when the key names match.
  scalar.Merge(bus("D", 7, 4));
  EXPECT_EQ(scalar.Text(), "D");
}

TEST(Nodes, MergeCoversBothRangesInItsOwnDirection) {
  for (int l = -2; l <= 2; ++l)
    for (int r = -2; r <= 2; ++r)
      for (int ol = -2; ol <= 2; ++ol)
        for (int orr = -2; orr <= 2; ++orr) {
          TBusNode self = bus("D", l, r);
          // Read before the merge, which rewrites the bounds. Equal bounds count as ascending, so
          // 1..1 merged with 2 downto -1 becomes -1 to 2.
          bool descending = self.IsDescending();
          self.Merge(bus("D", ol, orr));
          int lo = std::min({l, r, ol, orr}), hi = std::max({l, r, ol, orr});
          ASSERT_EQ(self.Left, descending ? hi : lo);
          ASSERT_EQ(self.Right, descending ? lo : hi);
        }
}

TEST(Maps, ViewsOfTheTwoEnds) {
  // Each call makes a fresh node, since a map owns both of its ends.
  auto node = [](std::uint8_t kind) { return std::make_unique<TSignalNode>("K", "N", kind, 0); };
  TSignalMap netPort(node(kSignalNode), node(kPortNode));
  EXPECT_EQ(netPort.PortNode(), netPort.Second.get());
  EXPECT_EQ(netPort.PinNode(), nullptr);
  // The net side is found by the kind of the end, not by its place: here it is First, in portNet
  // below it is Second.
  EXPECT_EQ(netPort.NetSideNode(), netPort.First.get());
  EXPECT_EQ(netPort.OtherNode(), netPort.Second.get());
  TSignalMap portNet(node(kPortNode), node(kSignalNode));
  EXPECT_EQ(portNet.PortNode(), portNet.First.get());
  EXPECT_EQ(portNet.NetSideNode(), portNet.Second.get());
  TSignalMap pinNet(node(kPinNode), node(kSignalNode));
  EXPECT_EQ(pinNet.PinNode(), pinNet.First.get());
  EXPECT_EQ(pinNet.PortNode(), nullptr);
  EXPECT_EQ(pinNet.NetSideNode(), pinNet.Second.get());
  EXPECT_EQ(pinNet.OtherNode(), pinNet.First.get());
}

TEST(Maps, PartMapsPairMatchingParts) {
  struct TCase {
    int PinL, PinR, NetL, NetR, A, B;
    const char* Result;
  };
  // A and B are in the numbering of the pin. In the second case pin bits 3..0 are the last four
  // positions, which on the net 0 to 7 are bits 4..7. The net lists its parts high to low and the
  // pin low to high, so matching parts meet at the same index.
  const TCase cases[] = {
      {7, 0, 7, 0, 3, 0, "Q(3 downto 0)=N(3 downto 0), Q(7 downto 4)=N(7 downto 4)"},
      {7, 0, 0, 7, 3, 0, "Q(3 downto 0)=N(4 to 7), Q(7 downto 4)=N(0 to 3)"},
      {0, 7, 7, 0, 5, 2, "Q(6 to 7)=N(1 downto 0), Q(2 to 5)=N(5 downto 2), Q(0 to 1)=N(7 downto 6)"},
      {3, 0, 3, 0, 7, 0, "Q(3 downto 0)=N(3 downto 0)"},
      {7, 0, 1, 0, 3, 0, ""},  // the ends split unlike: no parts
  };
  for (const TCase& c : cases) {
    TSignalMap m(std::make_unique<TBusNode>("U1Q", "Q", kPinNode, kModeOut, c.PinL, c.PinR),
                 std::make_unique<TBusNode>("N", "N", kSignalNode, kModeOther, c.NetL, c.NetR));
    EXPECT_EQ(texts(PartMaps(m, c.A, c.B)), c.Result) << c.PinL << " " << c.PinR << " " << c.NetL << " " << c.NetR;
  }
  // The orientation stays: the net side first when it was first.
  TSignalMap netFirst(std::make_unique<TBusNode>("N", "N", kSignalNode, kModeOther, 7, 0),
                      std::make_unique<TBusNode>("P", "P", kPortNode, kModeOut, 7, 0));
  EXPECT_EQ(texts(PartMaps(netFirst, 7, 4)), "N(3 downto 0)=P(3 downto 0), N(7 downto 4)=P(7 downto 4)");
}

TEST(Maps, BitMapsPairBitsInTheirOwnOrders) {
  TSignalMap m(std::make_unique<TBusNode>("P", "P", kPortNode, kModeOut, 2, 0),
               std::make_unique<TBusNode>("N", "N", kSignalNode, kModeOther, 0, 2));
  // The pairing goes by position from the left, not by index, so P(2) meets N(0).
  EXPECT_EQ(texts(BitMaps(m)), "P(2)=N(0), P(1)=N(1), P(0)=N(2)");
  TSignalMap scalar(std::make_unique<TSignalNode>("P", "P", kPortNode, kModeOut),
                    std::make_unique<TBusNode>("N", "N", kSignalNode, kModeOther, 4, 4));
  EXPECT_EQ(texts(BitMaps(scalar)), "P=N(4)");
  TSignalMap uneven(std::make_unique<TBusNode>("P", "P", kPortNode, kModeOut, 7, 0),
                    std::make_unique<TBusNode>("N", "N", kSignalNode, kModeOther, 0, 3));
  // Eight bits against four give no maps at all, rather than maps for the first four.
  EXPECT_TRUE(BitMaps(uneven).empty());
}
