#pragma once
// The connectivity of one architecture: signal ends for scalars and buses,
// maps joining two ends, the signals to declare and how wide, the port
// assignments and the associations of every pin, with bus ranges lined up
// where a bus meets a narrower or reversed one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HostInterfaces.h"
#include "TextFile.h"
#include "VHDL_Identifier.h"

// One part of a range.
struct TRangeNode {
  std::int32_t From = 0, To = 0;
  bool Overlap = false;
  friend bool operator==(const TRangeNode&, const TRangeNode&) = default;
};

// Node kinds and modes.
enum : std::uint8_t { kSignalNode = 0, kPortNode = 1, kPinNode = 2 };
enum : std::uint8_t { kModeOther = 0, kModeIn = 1, kModeOut = 2, kModeInout = 3 };

// 1 for "Port", 2 for "Pin" and "Sheet Entry", 0 for any other kind text.
std::uint8_t NodeKindOf(std::string_view kindText);
// The mode of an electrical type: 0 in, 1 inout, 2 out, else other.
std::uint8_t NodeModeOf(std::int32_t electricalType);

class TSignalNode;
using TNodePtr = std::unique_ptr<TSignalNode>;
using TNodeList = std::vector<TNodePtr>;

// A scalar signal end.
class TSignalNode {
 public:
  TSignalNode() = default;
  TSignalNode(std::string keyName, std::string name, std::uint8_t kind, std::uint8_t mode);
  virtual ~TSignalNode() = default;

  std::string KeyName;  // identity: the instance prefix and the VHDL name for pins, else the VHDL name
  std::string Name;     // what the file says
  std::uint8_t Kind = kSignalNode;
  std::int32_t Left = 0, Right = 0;
  std::uint8_t Mode = kModeOther;
  bool Overlap = false;  // a part that lies inside the range asked for

  // Widens a bus end of the same key name to cover other's range.
  virtual void Merge(const TSignalNode& other);
  virtual void Reverse();
  virtual bool IsSingleBit() const { return false; }
  virtual bool IsDescending() const { return false; }
  virtual std::int32_t Width() const { return 1; }
  virtual std::string Text() const { return Name; }
  virtual std::string Declaration(std::int32_t indent, std::int32_t width) const;
  virtual TNodePtr Clone() const;

  // One single-bit clone per bit, from left to right.
  TNodeList Bits() const;
  // Clones of the parts of this end's range cut by [a, b].
  TNodeList PartsInRange(std::int32_t a, std::int32_t b) const;
};

// A bus end.
class TBusNode : public TSignalNode {
 public:
  using TSignalNode::TSignalNode;
  TBusNode(std::string keyName, std::string name, std::uint8_t kind, std::uint8_t mode, std::int32_t left,
           std::int32_t right);

  void Merge(const TSignalNode& other) override;
  void Reverse() override;
  bool IsSingleBit() const override { return Left == Right; }
  bool IsDescending() const override { return Right < Left; }
  std::int32_t Width() const override;
  std::string Text() const override;
  std::string Declaration(std::int32_t indent, std::int32_t width) const override;
  TNodePtr Clone() const override;
};

// Two joined ends; the map owns them.
class TSignalMap {
 public:
  TSignalMap(TNodePtr first, TNodePtr second) : First(std::move(first)), Second(std::move(second)) {}
  TNodePtr First, Second;

  TSignalNode* PortNode() const;     // the first end of kind port, First checked first
  TSignalNode* PinNode() const;      // the first end of kind pin
  TSignalNode* NetSideNode() const;  // Second when First is no signal, else First
  TSignalNode* OtherNode() const;    // the end that is not the net side
};
using TMapPtr = std::unique_ptr<TSignalMap>;
using TMapVector = std::vector<TMapPtr>;

// The parts of [a, b] cut by [c, d] (a <= b, c <= d), from low to high.
std::vector<TRangeNode> PartitionRange(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
// Part e..d of the node range a..b in the coordinates of the target range
// c..f: {left, right}.
std::pair<std::int32_t, std::int32_t> MapRange(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t f,
                                               std::int32_t e, std::int32_t d);
// The map split where its net-side end is cut by [a, b], each part of the
// net side paired with the matching part of the other end, in the map's
// orientation; empty when the two ends do not split alike.
TMapVector PartMaps(const TSignalMap& map, std::int32_t a, std::int32_t b);
// The map bit by bit; empty when the two ends differ in width.
TMapVector BitMaps(const TSignalMap& map);

// Names of net items, ports and nets, through the project's identifier list.
std::string NameOfNetItem(TIdentifierList& ids, INetItem* item);
std::string NameOfPort(TIdentifierList& ids, INetItem* port);
std::string NameOfNet(TIdentifierList& ids, INet* net);

// The end of a pin, sheet entry, label or power object (prefix: the
// instance prefix of a pin or entry), of a port, and of a net.
TNodePtr NodeForNetItem(TIdentifierList& ids, const std::string& prefix, INetItem* item);
TNodePtr NodeForPort(TIdentifierList& ids, INetItem* port);
TNodePtr NodeForNet(TIdentifierList& ids, INet* net);

// The maps of one architecture, the signals it declares and the pins that
// are not connected.
class TMapList {
 public:
  // documentName: the document the messages speak of.
  explicit TMapList(TIdentifierList& ids, std::string documentName = {});
  TMapList(const TMapList&) = delete;
  TMapList& operator=(const TMapList&) = delete;

  const TMapVector& Maps() const { return maps_; }
  const TNodeList& Declarations() const { return declarations_; }
  const TNodeList& Unconnected() const { return unconnected_; }

  void AddMap(TNodePtr first, TNodePtr second);
  void AddUnconnected(TNodePtr node);
  // The first declaration of that key name (case aside), or nil.
  TSignalNode* FindDeclaration(std::string_view keyName) const;

  // The maps of a document's ports, component pins and sheet entries.
  void AddDocumentMaps(IDocument* document);

  // The passes, in this order.
  void DeclareNets();
  void MakeLocalCopies();
  void DeclarePorts();
  void ReconnectInoutPorts();

  void WriteDeclarations(TTextFile& file);
  void WriteAssignments(TTextFile& file);
  // Starts the associations of one instance's port map.
  void BeginPortMap() { associations_ = 0; }
  // Writes the associations of one pin, each after a "," and a line break
  // unless it is the port map's first; true when it wrote one.
  bool WritePortMap(TTextFile& file, const std::string& prefix, INetItem* pin);
  // Whether the pin's net joins it to anything.
  static bool IsPinConnected(INetItem* pin);

 private:
  void Changed();
  std::int32_t AssignmentWidth();
  bool SplitsByBits(const TSignalMap& map) const;
  // The map bit by bit where its net side runs against its declaration, else
  // the map itself; a map that cannot be split is kept whole with a warning.
  std::vector<const TSignalMap*> LinesOf(const TSignalMap& map, TMapVector& bits);
  void WarnMismatch(const TSignalNode& net, const TSignalNode& other);

  TIdentifierList& ids_;
  std::string document_;
  TMapVector maps_;
  TNodeList declarations_;
  TNodeList unconnected_;
  std::unordered_map<std::string, TSignalNode*> declaration_index_;            // upper-cased key name -> first
  std::unordered_map<std::string, std::vector<const TSignalMap*>> pin_index_;  // built on first use
  std::int32_t width_ = -1;                                                    // of the assignments; -1 until computed
  int associations_ = 0;
};
