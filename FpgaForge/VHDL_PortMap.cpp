/*
 * Turns the ports, pins, sheet entries and nets of a document into pairs of nodes and writes them
 * as VHDL signal declarations, assignments and port map associations. The NodeFor functions read
 * the design model and take their names from the TIdentifierList; AddDocumentMaps joins the nodes
 * into maps. DeclareNets and DeclarePorts merge them into one declaration per key, while
 * ReconnectInoutPorts and MakeLocalCopies rewrite the maps themselves. The Write methods print
 * what the maps hold at that moment, splitting a connection into bits where its direction differs
 * from the declared one. Derived indexes and widths are dropped by Changed.
 */
#include "VHDL_PortMap.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "ModelAccess.h"
#include "RT_Workspace.h"
#include "Rt_Util.h"

namespace {

struct TNoCase {
  // VHDL knows no letter case, so "Clk" and "CLK" must count as one name in a set.
  bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

bool excluded(IDMObject* o) { return HostGet(o, &IDMObject::Excluded); }

// One bit gives "5", a range "7 downto 0" or "0 to 7".
std::string range_text(const TSignalNode& n) {
  return n.IsSingleBit() ? std::to_string(n.Left)
                         : std::to_string(n.Left) + (n.IsDescending() ? " downto " : " to ") + std::to_string(n.Right);
}

}  // namespace

// Sheet entries count as pins, because a sheet symbol is instantiated with a port map like a part.
// Every other kind of text stands for the net side.
std::uint8_t NodeKindOf(std::string_view kindText) {
  if (SameText(kindText, "Port")) return kPortNode;
  if (SameText(kindText, "Pin") || SameText(kindText, "Sheet Entry")) return kPinNode;
  return kSignalNode;
}

std::uint8_t NodeModeOf(std::int32_t electricalType) {
  switch (electricalType) {
    case 0:
      return kModeIn;
    case 1:
      return kModeInout;
    case 2:
      return kModeOut;
    // Neither input, output nor both: ReconnectInoutPorts does not treat such a pin as a driver.
    default:
      return kModeOther;
  }
}

// ---- Nodes ----

TSignalNode::TSignalNode(std::string keyName, std::string name, std::uint8_t kind, std::uint8_t mode)
    : KeyName(std::move(keyName)), Name(std::move(name)), Kind(kind), Mode(mode) {}

// A scalar has no range to widen or turn round; TBusNode overrides both.
void TSignalNode::Merge(const TSignalNode&) {}
void TSignalNode::Reverse() {}

std::string TSignalNode::Declaration(std::int32_t indent, std::int32_t width) const {
  return RepeatChar(' ', indent) + "signal " + PadRight(Name, width) + " : STD_LOGIC";
}

// Bounds and overlap mark are not carried over; Bits and PartsInRange set what they need on the
// copy.
TNodePtr TSignalNode::Clone() const { return std::make_unique<TSignalNode>(KeyName, Name, Kind, Mode); }

TNodeList TSignalNode::Bits() const {
  TNodeList bits;
  std::int32_t step = IsDescending() ? -1 : 1;
  // Runs from Left towards Right, so 7 downto 5 gives 7, 6, 5. The test stands after the push, so
  // a single bit gives one node, and the step must point towards Right for the loop to end.
  for (std::int64_t i = Left;; i += step) {
    TNodePtr bit = Clone();
    bit->Left = bit->Right = std::int32_t(i);
    bits.push_back(std::move(bit));
    if (i == Right) break;
  }
  return bits;
}

// Splits the node where the range a..b begins and ends. The bounds may come in either order; the
// parts keep the direction of the node and carry the overlap mark.
TNodeList TSignalNode::PartsInRange(std::int32_t a, std::int32_t b) const {
  std::vector<TRangeNode> parts =
      PartitionRange(std::min(Left, Right), std::max(Left, Right), std::min(a, b), std::max(a, b));
  bool descending = IsDescending();
  // PartitionRange lists its parts from low to high. This turn makes every list begin at the
  // node's Right end, whatever its direction, so two nodes whose ends correspond can be paired by
  // position. For 7 downto 0 and the range 3..0 the parts are 3 downto 0, marked, then 7 downto 4.
  if (!descending) std::reverse(parts.begin(), parts.end());
  TNodeList out;
  for (const TRangeNode& p : parts) {
    TNodePtr n = Clone();
    n->Left = descending ? p.To : p.From;
    n->Right = descending ? p.From : p.To;
    n->Overlap = p.Overlap;
    out.push_back(std::move(n));
  }
  return out;
}

TBusNode::TBusNode(std::string keyName, std::string name, std::uint8_t kind, std::uint8_t mode, std::int32_t left,
                   std::int32_t right)
    : TSignalNode(std::move(keyName), std::move(name), kind, mode) {
  Left = left;
  Right = right;
}

// Widens the range until it covers the other node's too and keeps this node's direction: 7 downto
// 4 merged with 0 to 5 becomes 7 downto 0. A node with another key is ignored.
void TBusNode::Merge(const TSignalNode& o) {
  if (!SameText(KeyName, o.KeyName)) return;
  bool otherDescending = o.IsDescending();
  if (IsDescending()) {
    Left = std::max(Left, otherDescending ? o.Left : o.Right);
    Right = std::min(Right, otherDescending ? o.Right : o.Left);
  } else {
    Right = std::max(Right, otherDescending ? o.Left : o.Right);
    Left = std::min(Left, otherDescending ? o.Right : o.Left);
  }
}

void TBusNode::Reverse() { std::swap(Left, Right); }

// The distance between the bounds, which is one less than the number of bits: 7 downto 0 gives 7.
// The subtraction is made in 64 bits so that distant bounds do not overflow it.
std::int32_t TBusNode::Width() const { return std::int32_t(std::abs(std::int64_t(Right) - Left)); }

std::string TBusNode::Text() const { return Name + "(" + range_text(*this) + ")"; }

std::string TBusNode::Declaration(std::int32_t indent, std::int32_t width) const {
  // " to" is padded to the length of " downto " so that the right bounds line up.
  return RepeatChar(' ', indent) + "signal " + PadRight(Name, width) + " : STD_LOGIC_VECTOR(" + std::to_string(Left) +
         (IsDescending() ? " downto " : " to     ") + std::to_string(Right) + ")";
}

TNodePtr TBusNode::Clone() const { return std::make_unique<TBusNode>(KeyName, Name, Kind, Mode, Left, Right); }

// ---- Maps ----

TSignalNode* TSignalMap::PortNode() const {
  // First is asked before Second, so a map with a port at both ends answers with First. Null when
  // neither end is a port.
  if (First->Kind == kPortNode) return First.get();
  return Second->Kind == kPortNode ? Second.get() : nullptr;
}

TSignalNode* TSignalMap::PinNode() const {
  if (First->Kind == kPinNode) return First.get();
  return Second->Kind == kPinNode ? Second.get() : nullptr;
}

// The end that is not a port or pin, with First preferred when both are signals. OtherNode uses
// the same test, so the two methods name different ends and neither returns null.
TSignalNode* TSignalMap::NetSideNode() const { return First->Kind != kSignalNode ? Second.get() : First.get(); }

TSignalNode* TSignalMap::OtherNode() const { return First->Kind != kSignalNode ? First.get() : Second.get(); }

// ---- Range algebra ----

std::vector<TRangeNode> PartitionRange(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  // Expects a <= b and c <= d and returns parts that cover a..b from low to high: 0..7 against
  // 2..4 gives 0..1, 2..4 marked as overlap, and 5..7. Ranges that do not meet give a..b whole and
  // unmarked.
  std::int32_t lo = std::max(a, c), hi = std::min(b, d);
  if (lo > hi) return {{a, b, false}};
  std::vector<TRangeNode> parts;
  if (a < c) parts.push_back({a, c - 1, false});
  parts.push_back({lo, hi, true});
  if (d < b) parts.push_back({d + 1, b, false});
  return parts;
}

std::pair<std::int32_t, std::int32_t> MapRange(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t f,
                                               std::int32_t e, std::int32_t d) {
  // In 64 bits: bounds far apart must not overflow on the way.
  using W = std::int64_t;
  // A single bit has no direction to compare, so each bound is moved by its distance from its own
  // end. Bit 0 mapped onto 7 downto 0 and asked for as 0..0 gives the whole of 7..0.
  if (a == b || c == f) return {std::int32_t(W(c) + e - a), std::int32_t(W(f) + d - b)};
  // Steps run the same way when both ranges have the same direction, else opposite. With 7..0
  // mapped onto 0..7, the range 3..0 lies 4 and 7 steps from the start and becomes 4..7.
  W g = (b < a) == (f < c) ? 1 : -1;
  return {std::int32_t(c + (W(e) - a) * g), std::int32_t(c + (W(d) - a) * g)};
}

namespace {

TMapVector pair_up(TNodeList firsts, TNodeList seconds) {
  TMapVector out;
  // Lists of different length do not line up. The empty result tells the callers so, and they keep
  // the connection whole and warn.
  if (firsts.size() != seconds.size()) return out;
  for (std::size_t i = 0; i < firsts.size(); ++i)
    out.push_back(std::make_unique<TSignalMap>(std::move(firsts[i]), std::move(seconds[i])));
  return out;
}

}  // namespace

// a..b is a range on the net side; MapRange finds the matching range at the other end and both
// ends are cut there. Net D(7 downto 0) on pin Q(15 downto 8), split at 3..0, gives D(3 downto 0)
// with Q(11 downto 8) and D(7 downto 4) with Q(15 downto 12).
TMapVector PartMaps(const TSignalMap& map, std::int32_t a, std::int32_t b) {
  const TSignalNode& n = *map.NetSideNode();
  const TSignalNode& o = *map.OtherNode();
  auto [left, right] = MapRange(n.Left, n.Right, o.Left, o.Right, a, b);
  TNodeList netParts = n.PartsInRange(a, b), otherParts = o.PartsInRange(left, right);
  // Keeps the order of the ends, which decides the direction of an assignment.
  if (&n == map.First.get()) return pair_up(std::move(netParts), std::move(otherParts));
  return pair_up(std::move(otherParts), std::move(netParts));
}

// Pairs the bits from Left to Right on both sides, so ranges of opposite direction are joined end
// to end, not by equal index.
TMapVector BitMaps(const TSignalMap& map) { return pair_up(map.First->Bits(), map.Second->Bits()); }

// ---- Names and nodes of the design model ----

std::string NameOfNetItem(TIdentifierList& ids, INetItem* item) {
  std::string name = HostGet(item, &INetItem::BusName);
  if (name.empty()) name = HostGet(item, &INetItem::Name);
  return ids.GetVhdlName(name, item);
}

std::string NameOfPort(TIdentifierList& ids, INetItem* port) {
  std::string name = HostGet(port, &INetItem::BusName);
  // A port of one bit is written as a scalar under its own name. NodeForPort must make the same
  // choice, or name and type would disagree.
  if (name.empty() || HostGet(port, &INetItem::SingleBit)) name = HostGet(port, &INetItem::Name);
  return ids.GetVhdlName(name, port);
}

namespace {

// The first naming object of the net that is not excluded.
TIntfPtr<INetItem> naming_object(INet* net) {
  std::int32_t count = HostGet(net, &INet::NamingObjectCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<INetItem> item = HostItemAt(net, &INet::NamingObjectAt, i);
    if (item && !excluded(item.get())) return item;
  }
  return nullptr;
}

}  // namespace

std::string NameOfNet(TIdentifierList& ids, INet* net) {
  // Without a usable naming object the net number supplies the name, and the net itself becomes
  // the object remembered with it.
  if (TIntfPtr<INetItem> item = naming_object(net)) return NameOfNetItem(ids, item.get());
  std::string number;
  HostCall(net->NetNumberText(&number));
  return ids.GetVhdlName("N" + PadLeftWith(number, '0', 5), net);
}

// The prefix goes into the key but not into the name: pin A of two parts needs two keys, yet a
// port map writes just "A".
TNodePtr NodeForNetItem(TIdentifierList& ids, const std::string& prefix, INetItem* item) {
  std::string name = NameOfNetItem(ids, item);
  std::string kind;
  HostCall(item->KindText(&kind));
  std::uint8_t k = NodeKindOf(kind), mode = NodeModeOf(HostGet(item, &INetItem::ElectricalType));
  if (!HostGet(item, &INetItem::IsBus)) return std::make_unique<TSignalNode>(prefix + name, name, k, mode);
  std::int32_t left, right;
  // One bit of a bus stays a bus node with equal bounds. It prints as "D(3)" and can be merged
  // into the declared range of D.
  if (HostGet(item, &INetItem::SingleBit)) {
    left = right = HostGet(item, &INetItem::BitIndex);
  } else {
    left = HostGet(item, &INetItem::LeftBound);
    right = HostGet(item, &INetItem::RightBound);
  }
  return std::make_unique<TBusNode>(prefix + name, name, k, mode, left, right);
}

TNodePtr NodeForPort(TIdentifierList& ids, INetItem* port) {
  std::string name = NameOfPort(ids, port);
  std::uint8_t mode = NodeModeOf(HostGet(port, &INetItem::ElectricalType));
  if (HostGet(port, &INetItem::BusName).empty() || HostGet(port, &INetItem::SingleBit))
    return std::make_unique<TSignalNode>(name, name, kPortNode, mode);
  return std::make_unique<TBusNode>(name, name, kPortNode, mode, HostGet(port, &INetItem::LeftBound),
                                    HostGet(port, &INetItem::RightBound));
}

TNodePtr NodeForNet(TIdentifierList& ids, INet* net) {
  // The node takes its kind from the naming object, so a net named by a port gives a port node,
  // not a signal node. The empty prefix makes key and name equal.
  if (TIntfPtr<INetItem> item = naming_object(net)) return NodeForNetItem(ids, "", item.get());
  std::string name = NameOfNet(ids, net);
  if (!HostGet(net, &INet::IsBus)) return std::make_unique<TSignalNode>(name, name, kSignalNode, kModeOther);
  std::int32_t left, right;
  if (HostGet(net, &INet::SingleBit)) {
    left = right = HostGet(net, &INet::BitIndex);
  } else {
    left = HostGet(net, &INet::LeftBound);
    right = HostGet(net, &INet::RightBound);
  }
  return std::make_unique<TBusNode>(name, name, kSignalNode, kModeOther, left, right);
}

// ---- The map list ----

TMapList::TMapList(TIdentifierList& ids, std::string documentName) : ids_(ids), document_(std::move(documentName)) {}

// Must follow every change to maps_ or to a name in it: pin_index_ holds bare pointers into maps_,
// and width_ is measured from the names. -1 stands for "not measured".
void TMapList::Changed() {
  pin_index_.clear();
  width_ = -1;
}

void TMapList::AddMap(TNodePtr first, TNodePtr second) {
  maps_.push_back(std::make_unique<TSignalMap>(std::move(first), std::move(second)));
  Changed();
}

void TMapList::AddUnconnected(TNodePtr node) { unconnected_.push_back(std::move(node)); }

TSignalNode* TMapList::FindDeclaration(std::string_view keyName) const {
  auto it = declaration_index_.find(UpperCase(keyName));
  return it == declaration_index_.end() ? nullptr : it->second;
}

bool TMapList::IsPinConnected(INetItem* pin) {
  TIntfPtr<INet> net;
  HostCall(pin->Net(net.Out()));
  if (!net) return false;
  INet* n = net.get();
  std::int64_t members = HostGet(n, &INet::MemberCount), ports = HostGet(n, &INet::PortCount),
               entries = HostGet(n, &INet::SheetEntryCount);
  // The pin itself is one of the members, so more than one in all means something else is on the
  // net.
  if (members + ports + entries > 1) return true;
  std::int64_t named = HostGet(n, &INet::LabelPowerPortCount), labels = HostGet(n, &INet::NetLabelCount);
  // A pin alone on its net still counts as connected if a naming object other than a port or net
  // label remains. Two named objects of which one is a label leave 1; a single label leaves 0 and
  // the pin is unconnected.
  return named - ports - labels > 0;
}

// Builds the maps in the order ports, parts, sheet symbols, with First as the assigned end for
// ports and as the pin for the others. Excluded ports and pins are left out.
void TMapList::AddDocumentMaps(IDocument* document) {
  std::int32_t ports = HostGet(document, &IDocument::PortCount);
  for (std::int32_t i = 0; i < ports; ++i) {
    TIntfPtr<INetItem> port = HostItemAt(document, &IDocument::PortAt, i);
    if (!port || excluded(port.get())) continue;
    TIntfPtr<INet> net;
    HostCall(port->Net(net.Out()));
    if (!net) continue;  // nothing to assign it from or to
    // Ends are made in the order they are written, so names are met in
    // that order too.
    auto inward = [&] {
      // A statement of its own: if both nodes were made in the argument list of AddMap, the
      // compiler could choose their order.
      TNodePtr n = NodeForNet(ids_, net.get());
      AddMap(std::move(n), NodeForPort(ids_, port.get()));
    };
    auto outward = [&] {
      TNodePtr p = NodeForPort(ids_, port.get());
      AddMap(std::move(p), NodeForNet(ids_, net.get()));
    };
    // 0 assigns the net from the port, 2 the port from the net, and 1 does both; the pair made for
    // 1 is what ReconnectInoutPorts looks for. Other values give no assignment.
    switch (HostGet(port.get(), &INetItem::PortIoType)) {
      case 0:
        inward();
        break;
      case 1:
        outward();
        inward();
        break;
      case 2:
        outward();
        break;
      default:
        break;
    }
  }
  auto add_pins = [&](const std::string& prefix, std::int32_t count, auto pin_at) {
    for (std::int32_t j = 0; j < count; ++j) {
      TIntfPtr<INetItem> pin = pin_at(j);
      if (!pin || excluded(pin.get())) continue;
      TNodePtr node = NodeForNetItem(ids_, prefix, pin.get());
      if (!IsPinConnected(pin.get())) {
        AddUnconnected(std::move(node));
        continue;
      }
      // Not null here: IsPinConnected answers false for a pin without a net.
      TIntfPtr<INet> net;
      HostCall(pin->Net(net.Out()));
      AddMap(std::move(node), NodeForNet(ids_, net.get()));
    }
  };
  std::int32_t parts = HostGet(document, &IDocument::PartCount);
  for (std::int32_t i = 0; i < parts; ++i) {
    TIntfPtr<IPart> part = HostItemAt(document, &IDocument::PartAt, i);
    if (!part) continue;
    std::string prefix;
    // The designator keeps pins of the same name on different parts apart, and WritePortMap must
    // be given the same prefix to find them.
    HostCall(part->Designator(&prefix));
    add_pins(prefix, HostGet(part.get(), &IPart::PinCount),
             [&](std::int32_t j) { return HostItemAt(part.get(), &IPart::PinAt, j); });
  }
  std::int32_t sheets = HostGet(document, &IDocument::SheetSymbolCount);
  for (std::int32_t i = 0; i < sheets; ++i) {
    TIntfPtr<ISheetSymbol> sheet = HostItemAt(document, &IDocument::SheetSymbolAt, i);
    if (!sheet) continue;
    std::string prefix;
    HostCall(sheet->Prefix(&prefix));
    add_pins(prefix, HostGet(sheet.get(), &ISheetSymbol::EntryCount),
             [&](std::int32_t j) { return HostItemAt(sheet.get(), &ISheetSymbol::EntryAt, j); });
  }
}

namespace {

// Keeps one declaration per key, letter case aside. The first node met fixes type and direction,
// later ones can widen a bus. A clone is stored, so widening does not touch the node in the map,
// and its address stays valid for the index while the list grows.
void declare(TNodeList& declarations, std::unordered_map<std::string, TSignalNode*>& index, const TSignalNode& node,
             std::uint8_t kind) {
  std::string key = UpperCase(node.KeyName);
  if (auto it = index.find(key); it != index.end()) {
    it->second->Merge(node);
    return;
  }
  TNodePtr clone = node.Clone();
  clone->Kind = kind;
  index.emplace(std::move(key), clone.get());
  declarations.push_back(std::move(clone));
}

}  // namespace

void TMapList::DeclareNets() {
  for (const TMapPtr& m : maps_) declare(declarations_, declaration_index_, *m->NetSideNode(), kSignalNode);
}

void TMapList::DeclarePorts() {
  // Port declarations are not printed by WriteDeclarations; they are kept for their direction,
  // which SplitsByBits looks up.
  for (const TMapPtr& m : maps_)
    if (const TSignalNode* port = m->PortNode()) declare(declarations_, declaration_index_, *port, kPortNode);
}

// Where a net has the name of its port, the line would read "CLK <= CLK". The net is renamed to
// CLK_LOCAL here, then in its declaration, then in the remaining maps that still use the old name.
// Keys stay unchanged, so declarations are still found by them.
void TMapList::MakeLocalCopies() {
  std::set<std::string, TNoCase> names;
  for (const TMapPtr& m : maps_) {
    // For a pin on a net that took its node from a port, both calls return that same node, so it
    // is renamed in this pass.
    const TSignalNode* port = m->PortNode();
    TSignalNode* net = m->NetSideNode();
    if (!port || !SameText(port->KeyName, net->KeyName)) continue;
    // The old name must be noted before the suffix is added. Nodes already renamed then no longer
    // match it in the last pass.
    names.insert(net->Name);
    net->Name += "_LOCAL";
  }
  if (names.empty()) return;
  for (const std::string& name : names)
    if (TSignalNode* d = FindDeclaration(name)) d->Name += "_LOCAL";
  for (const TMapPtr& m : maps_)
    if (TSignalNode* net = m->NetSideNode(); names.count(net->Name)) net->Name += "_LOCAL";
  Changed();
}

// Takes out the assignment of an inout port from its net and ties the pins that drive the net to
// the port directly. Input pins stay on the net, which still gets its value through the map back
// from the port.
void TMapList::ReconnectInoutPorts() {
  std::set<const TSignalMap*> kept;  // inout ports without the map back from their net
  for (;;) {
    // Each round either drops the map found or enters it in kept, so the same map is not found
    // twice.
    auto port_map = std::find_if(maps_.begin(), maps_.end(), [&](const TMapPtr& m) {
      return m->First->Kind == kPortNode && m->First->Mode == kModeInout && !kept.count(m.get());
    });
    if (port_map == maps_.end()) break;
    const TSignalMap& pm = **port_map;
    const TSignalNode& port = *pm.First;
    const TSignalNode& portNet = *pm.NetSideNode();
    // Only the map back from the net keeps the net's other pins on the
    // port once this map goes: a port of I/O type output has none.
    bool back = std::any_of(maps_.begin(), maps_.end(), [&](const TMapPtr& m) {
      return m->First->Kind == kSignalNode && m->Second->Kind == kPortNode &&
             SameText(m->Second->KeyName, port.KeyName) && SameText(m->First->Name, portNet.Name);
    });
    if (!back) {
      kept.insert(&pm);
      continue;
    }
    bool busPort = dynamic_cast<const TBusNode*>(&port) != nullptr;

    // Maps are marked here and taken out after the loop, because pm, port and portNet refer into
    // maps_ and are needed until then.
    std::vector<bool> remove(maps_.size(), false);
    remove[std::size_t(port_map - maps_.begin())] = true;
    TMapVector added;
    for (std::size_t i = maps_.size(); i-- > 0;) {
      const TSignalMap& m = *maps_[i];
      const TSignalNode* pin = m.PinNode();
      // Skips other nets, maps without a pin, and pins that are neither output nor inout.
      if (!SameText(m.NetSideNode()->Name, portNet.Name) || !pin || (pin->Mode != kModeInout && pin->Mode != kModeOut))
        continue;
      // Splits the pin's connection at the bits the port's net covers. With the port on D(3 downto
      // 0) and the pin on D(7 downto 0), the lower half moves to the port and D(7 downto 4) stays
      // on the net.
      TMapVector parts = PartMaps(m, portNet.Left, portNet.Right);
      if (parts.empty()) {
        WarnMismatch(*m.NetSideNode(), *m.OtherNode());
        continue;
      }
      remove[i] = true;
      for (TMapPtr& part : parts) {
        TSignalNode* net = part->NetSideNode();
        if (net->Overlap) {
          // The port's own bits; a bus port's even where the net is a scalar.
          TNodePtr bits;
          if (busPort) {
            // Turns the net's bits into the port's own numbering. Net bits 3..0 of D(7 downto 0)
            // joined to P(15 downto 8) become P(11 downto 8).
            auto [left, right] = MapRange(portNet.Left, portNet.Right, port.Left, port.Right, net->Left, net->Right);
            // Entered as a signal node although it bears the port's name, so the part still counts
            // as pin and net side.
            bits = std::make_unique<TBusNode>(port.Name, port.Name, kSignalNode, net->Mode, left, right);
          } else {
            bits = std::make_unique<TSignalNode>(port.Name, port.Name, kSignalNode, net->Mode);
          }
          (part->First.get() == net ? part->First : part->Second) = std::move(bits);
        }
        added.push_back(std::move(part));
      }
    }
    TMapVector kept;
    for (std::size_t i = 0; i < maps_.size(); ++i)
      if (!remove[i]) kept.push_back(std::move(maps_[i]));
    // The parts follow the untouched maps.
    for (TMapPtr& m : added) kept.push_back(std::move(m));
    maps_ = std::move(kept);
    Changed();
  }
}

void TMapList::WarnMismatch(const TSignalNode& net, const TSignalNode& other) {
  AddWorkspaceMessage("[Warning]",
                      "Bus ranges do not line up on net " + net.Name + ": " + net.Text() + " and " + other.Text() +
                          " are connected as a whole",
                      "VHDLNetlist", document_, "", "", 72);
}

std::int32_t TMapList::AssignmentWidth() {
  // Measured once over the First ends of all maps and shared by assignments and port maps.
  if (width_ < 0) {
    width_ = 0;
    for (const TMapPtr& m : maps_) width_ = std::max(width_, std::int32_t(m->First->Text().size()));
  }
  return width_;
}

// VHDL wants a slice to run in the direction of its declaration; a net that runs the other way
// must be written bit by bit. The search goes by key, which a "_LOCAL" renaming leaves alone.
bool TMapList::SplitsByBits(const TSignalMap& map) const {
  const TSignalNode* net = map.NetSideNode();
  const TSignalNode* d = FindDeclaration(net->KeyName);
  return d && d->IsDescending() != net->IsDescending();
}

// The pointers returned lead into bits or to map itself, so the caller must keep bits alive while
// it uses them. With D declared 7 downto 0, D(0 to 3) gives four lines, D(0) to D(3).
std::vector<const TSignalMap*> TMapList::LinesOf(const TSignalMap& map, TMapVector& bits) {
  if (SplitsByBits(map)) {
    bits = BitMaps(map);
    if (!bits.empty()) {
      std::vector<const TSignalMap*> lines;
      for (const TMapPtr& b : bits) lines.push_back(b.get());
      return lines;
    }
    WarnMismatch(*map.NetSideNode(), *map.OtherNode());
  }
  return {&map};
}

void TMapList::WriteDeclarations(TTextFile& file) {
  std::int32_t width = 0;
  // The width takes in port declarations too, though only signals are written.
  for (const TNodePtr& d : declarations_) width = std::max(width, std::int32_t(d->Name.size()));
  for (const TNodePtr& d : declarations_)
    if (d->Kind == kSignalNode) file.WriteLn(d->Declaration(3, width) + ";");
  if (!declarations_.empty()) file.WriteLn();
}

void TMapList::WriteAssignments(TTextFile& file) {
  std::int32_t width = AssignmentWidth();
  for (const TMapPtr& m : maps_) {
    // Maps without a port are left to WritePortMap.
    if (!m->PortNode()) continue;
    TMapVector bits;
    for (const TSignalMap* line : LinesOf(*m, bits))
      file.WriteLn("   " + PadRight(line->First->Text(), width) + " <= " + line->Second->Text() + ";");
  }
  if (!maps_.empty()) file.WriteLn();
}

bool TMapList::WritePortMap(TTextFile& file, const std::string& prefix, INetItem* pin) {
  // Built at the first call after a change and then reused. One pin can have several maps, as
  // ReconnectInoutPorts may have split it.
  if (pin_index_.empty())
    for (const TMapPtr& m : maps_)
      if (const TSignalNode* p = m->PinNode()) pin_index_[UpperCase(p->KeyName)].push_back(m.get());
  // The key must be formed as in NodeForNetItem, from the same prefix and the same identifier
  // list.
  auto it = pin_index_.find(UpperCase(prefix + NameOfNetItem(ids_, pin)));
  if (it == pin_index_.end()) return false;
  std::int32_t width = AssignmentWidth();
  bool wrote = false;
  for (const TSignalMap* m : it->second) {
    TMapVector bits;
    for (const TSignalMap* a : LinesOf(*m, bits)) {
      // The comma goes before each association but the first, so none is left hanging at the end.
      // The count runs on from call to call, which lets the pins of one component form a single
      // list.
      if (associations_++ > 0) file.WriteLn(",");
      file.Write(RepeatChar(' ', 7) + PadRight(a->PinNode()->Text(), width) + " => " + a->NetSideNode()->Text());
      wrote = true;
    }
  }
  return wrote;
}
