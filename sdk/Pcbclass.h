#pragma once
// The PCB server's board and objects as local copies: one class per kind of
// board object, the board with its record, the layer objects of the layers 1
// to 82 (internal planes for 39 to 54), the layer pairs and the board's
// option records. SyncWithServer exchanges every field with the server
// (code 1 reads, other codes hand the fields over); an unbound server leaves
// every field at its default.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PCBProcs.h"

constexpr int kPcbLayerCount = 83;  // numbers 0 ("NoLayer") to 82
constexpr int kPcbLastLayer = 82;
constexpr int kPcbOutputEntries = 109;
constexpr int kPcbPlotterPens = 8;

// The fixed name of a layer number; "" beyond the table.
std::string PcbLayerName(int layer);
bool IsSignalLayer(int layer);         // 1 to 32
bool IsInternalPlaneLayer(int layer);  // 39 to 54
bool IsElectricalLayer(int layer);     // either

class TLayerObject {
 public:
  TLayerObject(std::int32_t board, std::uint8_t layer);
  virtual ~TLayerObject() = default;

  // The layer's place in the stack and its copper, then its dielectric.
  virtual std::int32_t SyncWithServer(std::uint8_t code);

  std::int32_t BoardHandle() const { return board_; }
  std::uint8_t Layer() const { return layer_; }
  const std::string& Name() const { return name_; }

  TPcbLayerRecord Stack;
  TPcbDielectricRecord Dielectric;

 protected:
  std::int32_t SyncDielectric(std::uint8_t code);

 private:
  std::int32_t board_;
  std::uint8_t layer_;
  std::string name_;
};

class TInternalPlane final : public TLayerObject {
 public:
  TInternalPlane(std::int32_t board, std::uint8_t layer) : TLayerObject(board, layer) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string NetName() const { return netName_.Str(); }

 private:
  TPcbShortString netName_ = TPcbShortString::Of("(No Net)");
};

struct TPcblayerPair {
  std::string Name;  // "<upper layer> - <lower layer>"
  TPcbLayerPairRecord Record;
};

class TPcbBoard {
 public:
  explicit TPcbBoard(std::int32_t handle);

  // The board, its layers, options, pairs and external dielectrics, in that
  // order; the result of the board query.
  std::int32_t SyncWithServer(std::uint8_t code);

  std::int32_t Handle() const { return handle_; }
  std::string FileName() const { return Record.FileName.Str(); }
  // Layers 1 to 82.
  TLayerObject& LayerObject(int layer) const { return *layers_.at(std::size_t(layer - 1)); }
  const std::vector<TPcblayerPair>& LayerPairs() const { return pairs_; }
  // Where layer lies among the electrical layers, counted from the top of
  // the stack; layers off the stack come last.
  int StackPosition(int layer) const;

  TPcbBoardRecord Record;
  std::array<std::int32_t, kPcbLastLayer> LayerInfo{};
  TPcbGridRecord Grids;
  std::int32_t SnapGrid = 0, ComponentGrid = 0;  // taken from the grids read
  TPcbOutputOptions OutputOptions;
  std::array<std::uint8_t, kPcbOutputEntries> PlotLayers{}, FlipLayers{};
  TPcbGerberOptions GerberOptions;
  TPcbPrinterOptions PrinterOptions;
  std::array<TPcbPlotterPen, kPcbPlotterPens> PlotterPens{};
  std::array<TPcbCompositeLayer, kPcbLastLayer> CompositeLayers{};
  TPcbPlacerOptions PlacerOptions;
  TPcbEcoOptions EcoOptions;
  TPcbExternalDielectrics ExternalDielectrics;

 private:
  void SyncOptions(std::uint8_t code);
  void SyncLayerPairs(std::uint8_t code);
  std::string PairName(const TPcbLayerPairRecord& pair) const;

  std::int32_t handle_;
  std::array<std::unique_ptr<TLayerObject>, kPcbLastLayer> layers_;
  std::vector<TPcblayerPair> pairs_;
};

// ---- Board objects ----

// The kind codes (the low 7 bits of the server's object id).
enum : std::uint8_t {
  kPcbArc = 1, kPcbPad = 2, kPcbVia = 3, kPcbTrack = 4, kPcbText = 5, kPcbFill = 6, kPcbFromTo = 7, kPcbNet = 8,
  kPcbComponent = 9, kPcbPolygon = 10, kPcbDimension = 11, kPcbCoordinate = 12, kPcbObjectClass = 13,
  kPcbRule = 14, kPcbManualFromTo = 15, kPcbBoardOutline = 21
};

constexpr int kPcbSignalLayers = 32;

// One object of the board, known by the server's handle. The base fields are
// the primitive's; each kind adds the record of its query and overrides the
// getters and setters of its fields (here they give 0, false or "" and set
// nothing).
class TPCBObject {
 public:
  explicit TPCBObject(std::int32_t handle) : TPCBObject(handle, 0) {}
  virtual ~TPCBObject() = default;
  TPCBObject(const TPCBObject&) = delete;
  TPCBObject& operator=(const TPCBObject&) = delete;

  // The bit fields, then the kind's query; that query's result.
  virtual std::int32_t SyncWithServer(std::uint8_t code);
  virtual void GetBoundingRectangle(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) const;
  // The user took the object's settings in the server's dialog.
  virtual bool ImportFromUser();
  virtual void GraphicallyInvalidate();

  // ---- Bits of the three attribute words ----
  virtual bool GetSelected() const { return Bit(base_.Attributes, 0x0001); }
  virtual void SetSelected(bool on);  // then SyncWithServer(0)
  virtual bool GetLocked() const { return Bit(base_.Attributes, 0x0002); }
  virtual void SetLocked(bool on) { SetBit(base_.Attributes, 0x0002, on); }
  virtual bool GetUserRouted() const { return Bit(base_.Attributes, 0x0004); }
  virtual void SetUserRouted(bool on) { SetBit(base_.Attributes, 0x0004, on); }
  virtual bool GetKeepout() const { return Bit(base_.Attributes, 0x0008); }
  virtual void SetKeepout(bool on) { SetBit(base_.Attributes, 0x0008, on); }
  virtual bool GetPolygonOutline() const { return Bit(base_.Attributes, 0x0010); }
  virtual void SetPolygonOutline(bool on) { SetBit(base_.Attributes, 0x0010, on); }
  virtual bool GetInComponent() const { return Bit(base_.Attributes, 0x0020); }
  virtual void SetInComponent(bool on) { SetBit(base_.Attributes, 0x0020, on); }
  virtual bool GetInPolygon() const { return Bit(base_.Attributes, 0x0040); }
  virtual void SetInPolygon(bool on) { SetBit(base_.Attributes, 0x0040, on); }
  virtual bool GetInNet() const { return Bit(base_.Attributes, 0x0080); }
  virtual void SetInNet(bool on) { SetBit(base_.Attributes, 0x0080, on); }
  virtual bool GetDrcError() const { return Bit(base_.Attributes, 0x0100); }
  virtual void SetDrcError(bool on) { SetBit(base_.Attributes, 0x0100, on); }
  virtual bool GetHighlighted() const { return Bit(base_.Attributes, 0x0200); }
  virtual void SetHighlighted(bool on) { SetBit(base_.Attributes, 0x0200, on); }
  virtual bool GetTearDrop() const { return Bit(bits2_, 0x01); }
  virtual void SetTearDrop(bool on) { SetBit(bits2_, 0x01, on); }
  virtual bool GetTentingTop() const { return Bit(bits2_, 0x02); }
  virtual void SetTentingTop(bool on) { SetBit(bits2_, 0x02, on); }
  virtual bool GetTentingBottom() const { return Bit(bits2_, 0x04); }
  virtual void SetTentingBottom(bool on) { SetBit(bits2_, 0x04, on); }
  virtual bool GetHidden() const { return Bit(bits3_, 0x0001); }
  virtual void SetHidden(bool on);  // then SyncWithServer(0)

  // ---- Base fields ----
  virtual std::int32_t GetHandle() const { return handle_; }
  virtual std::uint8_t GetKind() const { return kind_; }
  virtual std::int32_t GetX() const { return base_.X; }
  virtual std::int32_t GetY() const { return base_.Y; }
  virtual std::uint16_t GetAttributes() const { return base_.Attributes; }
  virtual std::uint8_t GetAttributeBits2() const { return bits2_; }
  virtual std::uint16_t GetAttributeBits3() const { return bits3_; }
  virtual std::uint16_t GetValueA() const { return base_.ValueA; }
  virtual std::uint8_t GetLayer() const { return base_.Layer; }
  virtual std::uint8_t GetValueB() const { return base_.ValueB; }
  virtual std::int32_t GetValueC() const { return base_.ValueC; }
  virtual std::int32_t GetValueD() const { return base_.ValueD; }

  // ---- Kind fields ----
  virtual std::string GetName() const { return {}; }
  virtual std::string GetText() const { return {}; }
  virtual std::string GetPattern() const { return {}; }
  virtual double GetRotation() const { return 0; }  // degrees
  virtual bool GetPlated() const { return false; }
  virtual bool GetPourOver() const { return false; }
  virtual bool GetRemoveDead() const { return false; }
  virtual bool GetSuperClass() const { return false; }
  virtual bool GetEnabled() const { return false; }
  virtual std::int32_t GetX2() const { return 0; }
  virtual std::int32_t GetY2() const { return 0; }
  virtual std::int32_t GetWidth() const { return 0; }
  virtual std::int32_t GetHeight() const { return 0; }
  virtual std::int32_t GetRadius() const { return 0; }
  virtual std::int32_t GetStartAngle() const { return 0; }
  virtual std::int32_t GetEndAngle() const { return 0; }
  virtual std::int32_t GetSize() const { return 0; }
  virtual std::int32_t GetHoleSize() const { return 0; }
  virtual std::int32_t GetXSize() const { return 0; }
  virtual std::int32_t GetYSize() const { return 0; }
  virtual std::int32_t GetShape() const { return 0; }
  virtual std::int32_t GetStackMode() const { return 0; }
  virtual std::int32_t GetLowLayer() const { return 0; }
  virtual std::int32_t GetHighLayer() const { return 0; }
  virtual std::int32_t GetFromHandle() const { return 0; }
  virtual std::int32_t GetToHandle() const { return 0; }
  virtual std::int32_t GetNetHandle() const { return 0; }
  virtual std::int32_t GetColor() const { return 0; }
  virtual std::int32_t GetChannelOffset() const { return 0; }
  virtual std::int32_t GetComponentKind() const { return 0; }
  virtual std::int32_t GetPriority() const { return 0; }
  virtual std::int32_t GetClassKind() const { return 0; }
  virtual std::int32_t GetVertexCount() const { return 0; }
  virtual std::int32_t GetReferenceCount() const { return 0; }
  virtual std::int32_t GetMemberCount() const { return 0; }

  // ---- Corners of the object's rectangle, margin added on each side, turned
  // by the rotation about its centre: 1 (x1, y1), 2 (x2, y1), 3 (x2, y2),
  // 4 (x1, y2) ----
  virtual std::int32_t GetCorner1X(std::int32_t margin) const { return Corner(0, margin).X; }
  virtual std::int32_t GetCorner1Y(std::int32_t margin) const { return Corner(0, margin).Y; }
  virtual std::int32_t GetCorner2X(std::int32_t margin) const { return Corner(1, margin).X; }
  virtual std::int32_t GetCorner2Y(std::int32_t margin) const { return Corner(1, margin).Y; }
  virtual std::int32_t GetCorner3X(std::int32_t margin) const { return Corner(2, margin).X; }
  virtual std::int32_t GetCorner3Y(std::int32_t margin) const { return Corner(2, margin).Y; }
  virtual std::int32_t GetCorner4X(std::int32_t margin) const { return Corner(3, margin).X; }
  virtual std::int32_t GetCorner4Y(std::int32_t margin) const { return Corner(3, margin).Y; }

  // ---- A kind field when the object lies on layer, else 0 ----
  virtual std::int32_t GetX2OnLayer(int layer) const { return OnLayer(layer) ? GetX2() : 0; }
  virtual std::int32_t GetY2OnLayer(int layer) const { return OnLayer(layer) ? GetY2() : 0; }
  virtual std::int32_t GetWidthOnLayer(int layer) const { return OnLayer(layer) ? GetWidth() : 0; }
  virtual std::int32_t GetHeightOnLayer(int layer) const { return OnLayer(layer) ? GetHeight() : 0; }
  virtual std::int32_t GetRadiusOnLayer(int layer) const { return OnLayer(layer) ? GetRadius() : 0; }
  virtual std::int32_t GetStartAngleOnLayer(int layer) const { return OnLayer(layer) ? GetStartAngle() : 0; }
  virtual std::int32_t GetEndAngleOnLayer(int layer) const { return OnLayer(layer) ? GetEndAngle() : 0; }
  virtual std::int32_t GetSizeOnLayer(int layer) const { return OnLayer(layer) ? GetSize() : 0; }
  virtual std::int32_t GetHoleSizeOnLayer(int layer) const { return OnLayer(layer) ? GetHoleSize() : 0; }
  virtual std::int32_t GetXSizeOnLayer(int layer) const { return OnLayer(layer) ? GetXSize() : 0; }
  virtual std::int32_t GetYSizeOnLayer(int layer) const { return OnLayer(layer) ? GetYSize() : 0; }
  virtual std::int32_t GetShapeOnLayer(int layer) const { return OnLayer(layer) ? GetShape() : 0; }
  virtual std::int32_t GetStackModeOnLayer(int layer) const { return OnLayer(layer) ? GetStackMode() : 0; }
  virtual double GetRotationOnLayer(int layer) const { return OnLayer(layer) ? GetRotation() : 0; }
  virtual std::int32_t GetLowLayerOnLayer(int layer) const { return OnLayer(layer) ? GetLowLayer() : 0; }
  virtual std::int32_t GetHighLayerOnLayer(int layer) const { return OnLayer(layer) ? GetHighLayer() : 0; }
  virtual std::int32_t GetVertexCountOnLayer(int layer) const { return OnLayer(layer) ? GetVertexCount() : 0; }

  // ---- Base fields ----
  virtual void SetHandle(std::int32_t handle) { handle_ = handle; }
  virtual void SetKind(std::uint8_t kind) { kind_ = kind; }
  virtual void SetX(std::int32_t x) { base_.X = x; }
  virtual void SetY(std::int32_t y) { base_.Y = y; }
  virtual void SetAttributes(std::uint16_t bits) { base_.Attributes = bits; }
  virtual void SetAttributeBits2(std::uint8_t bits) { bits2_ = bits; }
  virtual void SetAttributeBits3(std::uint16_t bits) { bits3_ = bits; }
  virtual void SetValueA(std::uint16_t value) { base_.ValueA = value; }
  virtual void SetLayer(std::uint8_t layer) { base_.Layer = layer; }
  virtual void SetValueB(std::uint8_t value) { base_.ValueB = value; }
  virtual void SetValueC(std::int32_t value) { base_.ValueC = value; }
  virtual void SetValueD(std::int32_t value) { base_.ValueD = value; }

  // ---- Kind fields (the texts are short strings: cut to 255 characters) ----
  virtual void SetName(std::string_view) {}
  virtual void SetText(std::string_view) {}
  virtual void SetRotation(double) {}
  virtual void SetPlated(bool) {}
  virtual void SetPourOver(bool) {}
  virtual void SetRemoveDead(bool) {}
  virtual void SetSuperClass(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetX2(std::int32_t) {}
  virtual void SetY2(std::int32_t) {}
  virtual void SetWidth(std::int32_t) {}
  virtual void SetHeight(std::int32_t) {}
  virtual void SetRadius(std::int32_t) {}
  virtual void SetStartAngle(std::int32_t) {}
  virtual void SetEndAngle(std::int32_t) {}
  virtual void SetSize(std::int32_t) {}
  virtual void SetHoleSize(std::int32_t) {}
  virtual void SetXSize(std::int32_t) {}
  virtual void SetYSize(std::int32_t) {}
  virtual void SetShape(std::int32_t) {}
  virtual void SetStackMode(std::int32_t) {}
  virtual void SetLowLayer(std::int32_t) {}
  virtual void SetHighLayer(std::int32_t) {}
  virtual void SetFromHandle(std::int32_t) {}
  virtual void SetToHandle(std::int32_t) {}
  virtual void SetNetHandle(std::int32_t) {}
  virtual void SetColor(std::int32_t) {}
  virtual void SetChannelOffset(std::int32_t) {}
  virtual void SetComponentKind(std::int32_t) {}
  virtual void SetPriority(std::int32_t) {}
  virtual void SetClassKind(std::int32_t) {}

 protected:
  TPCBObject(std::int32_t handle, std::uint8_t kind) : handle_(handle), kind_(kind) {}
  void SyncBitFields(std::uint8_t code);
  // The bit fields, then a kind's query with the base record and its own.
  template <class Record>
  std::int32_t SyncFields(std::uint8_t code,
                          std::int32_t (*query)(std::uint8_t, std::int32_t, TPcbPrimitiveRecord&, Record&),
                          Record& fields) {
    SyncBitFields(code);
    return query(code, handle_, base_, fields);
  }

  TPcbPrimitiveRecord base_;

 private:
  struct TPoint {
    std::int32_t X, Y;
  };
  static bool Bit(unsigned word, unsigned mask) { return (word & mask) != 0; }
  template <class Word>
  static void SetBit(Word& word, unsigned mask, bool on) {
    word = Word(on ? word | mask : word & ~mask);
  }
  TPoint Corner(int index, std::int32_t margin) const;
  bool OnLayer(int layer) const { return layer == base_.Layer; }

  std::int32_t handle_;
  std::uint8_t kind_;
  std::uint8_t bits2_ = 0;
  std::uint16_t bits3_ = 0;
};

// Net, component, polygon, dimension and coordinate: objects that group
// others. Never made itself.
class TPcbGroupObject : public TPCBObject {
 protected:
  TPcbGroupObject(std::int32_t handle, std::uint8_t kind) : TPCBObject(handle, kind) {}
};

class TPcbArc final : public TPCBObject {
 public:
  explicit TPcbArc(std::int32_t handle) : TPCBObject(handle, kPcbArc) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetRadius() const override { return Arc.Radius; }
  std::int32_t GetWidth() const override { return Arc.Width; }
  std::int32_t GetStartAngle() const override { return Arc.StartAngle; }
  std::int32_t GetEndAngle() const override { return Arc.EndAngle; }
  void SetRadius(std::int32_t v) override { Arc.Radius = v; }
  void SetWidth(std::int32_t v) override { Arc.Width = v; }
  void SetStartAngle(std::int32_t v) override { Arc.StartAngle = v; }
  void SetEndAngle(std::int32_t v) override { Arc.EndAngle = v; }

  TPcbArcRecord Arc;
};

// A pad of stack mode 2 has its own shape and size on each signal layer.
class TPcbPad final : public TPCBObject {
 public:
  explicit TPcbPad(std::int32_t handle) : TPCBObject(handle, kPcbPad) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetName() const override { return Pad.Name.Str(); }
  double GetRotation() const override { return Pad.Rotation; }
  bool GetPlated() const override { return Pad.Plated != 0; }
  std::int32_t GetHoleSize() const override { return Pad.HoleSize; }
  std::int32_t GetXSize() const override { return Pad.XSize; }
  std::int32_t GetYSize() const override { return Pad.YSize; }
  std::int32_t GetShape() const override { return Pad.Shape; }
  std::int32_t GetStackMode() const override { return StackMode; }
  void SetName(std::string_view name) override { Pad.Name.Assign(name); }  // at most 20 characters
  void SetRotation(double v) override { Pad.Rotation = v; }
  void SetPlated(bool v) override { Pad.Plated = v; }
  void SetHoleSize(std::int32_t v) override { Pad.HoleSize = v; }
  void SetXSize(std::int32_t v) override { Pad.XSize = v; }
  void SetYSize(std::int32_t v) override { Pad.YSize = v; }
  void SetShape(std::int32_t v) override { Pad.Shape = std::uint8_t(v); }
  void SetStackMode(std::int32_t v) override { StackMode = std::uint8_t(v); }

  TPcbPadRecord Pad;
  std::uint8_t StackMode = 0;
  // Signal layers 1 to 32 at 0 to 31.
  std::array<std::uint8_t, kPcbSignalLayers> LayerShapes{};
  std::array<TPcbPadSize, kPcbSignalLayers> LayerSizes{};
};

class TPcbVia final : public TPCBObject {
 public:
  explicit TPcbVia(std::int32_t handle) : TPCBObject(handle, kPcbVia) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetSize() const override { return Via.Size; }
  std::int32_t GetHoleSize() const override { return Via.HoleSize; }
  std::int32_t GetLowLayer() const override { return Via.LowLayer; }
  std::int32_t GetHighLayer() const override { return Via.HighLayer; }
  void SetSize(std::int32_t v) override { Via.Size = v; }
  void SetHoleSize(std::int32_t v) override { Via.HoleSize = v; }
  void SetLowLayer(std::int32_t v) override { Via.LowLayer = std::uint8_t(v); }
  void SetHighLayer(std::int32_t v) override { Via.HighLayer = std::uint8_t(v); }

  TPcbViaRecord Via;
};

class TPcbTrack final : public TPCBObject {
 public:
  explicit TPcbTrack(std::int32_t handle) : TPCBObject(handle, kPcbTrack) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetX2() const override { return Track.X2; }
  std::int32_t GetY2() const override { return Track.Y2; }
  std::int32_t GetWidth() const override { return Track.Width; }
  void SetX2(std::int32_t v) override { Track.X2 = v; }
  void SetY2(std::int32_t v) override { Track.Y2 = v; }
  void SetWidth(std::int32_t v) override { Track.Width = v; }

  TPcbTrackRecord Track;
};

class TPcbText final : public TPCBObject {
 public:
  explicit TPcbText(std::int32_t handle) : TPCBObject(handle, kPcbText) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetText() const override { return Text.Text.Str(); }
  std::int32_t GetHeight() const override { return Text.Height; }
  std::int32_t GetWidth() const override { return Text.Width; }
  void SetText(std::string_view text) override { Text.Text.Assign(text); }
  void SetHeight(std::int32_t v) override { Text.Height = v; }
  void SetWidth(std::int32_t v) override { Text.Width = v; }

  TPcbTextRecord Text;
};

class TPcbFill final : public TPCBObject {
 public:
  explicit TPcbFill(std::int32_t handle) : TPCBObject(handle, kPcbFill) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetX2() const override { return Fill.X2; }
  std::int32_t GetY2() const override { return Fill.Y2; }
  void SetX2(std::int32_t v) override { Fill.X2 = v; }
  void SetY2(std::int32_t v) override { Fill.Y2 = v; }

  TPcbFillRecord Fill;
};

class TPcbFromTo final : public TPCBObject {
 public:
  explicit TPcbFromTo(std::int32_t handle) : TPCBObject(handle, kPcbFromTo) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetFromHandle() const override { return FromTo.FromHandle; }
  std::int32_t GetToHandle() const override { return FromTo.ToHandle; }
  std::int32_t GetNetHandle() const override { return FromTo.NetHandle; }
  void SetFromHandle(std::int32_t v) override { FromTo.FromHandle = v; }
  void SetToHandle(std::int32_t v) override { FromTo.ToHandle = v; }
  void SetNetHandle(std::int32_t v) override { FromTo.NetHandle = v; }

  TPcbFromToRecord FromTo;
};

class TPcbNet final : public TPcbGroupObject {
 public:
  explicit TPcbNet(std::int32_t handle) : TPcbGroupObject(handle, kPcbNet) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetName() const override { return Net.Name.Str(); }
  std::int32_t GetColor() const override { return Net.Color; }
  void SetName(std::string_view name) override { Net.Name.Assign(name); }
  void SetColor(std::int32_t v) override { Net.Color = std::uint8_t(v); }

  TPcbNetRecord Net;
};

// Its name is the text of the text object it holds the handle of.
class TPcbComponent final : public TPcbGroupObject {
 public:
  explicit TPcbComponent(std::int32_t handle) : TPcbGroupObject(handle, kPcbComponent) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetName() const override;
  std::string GetPattern() const override { return Component.Pattern.Str(); }
  double GetRotation() const override { return Component.Rotation; }
  std::int32_t GetHeight() const override { return Component.Height; }
  std::int32_t GetChannelOffset() const override { return ChannelOffset; }
  std::int32_t GetComponentKind() const override { return ComponentKind; }
  void SetRotation(double v) override { Component.Rotation = v; }
  void SetHeight(std::int32_t v) override { Component.Height = v; }
  void SetChannelOffset(std::int32_t v) override { ChannelOffset = v; }
  void SetComponentKind(std::int32_t v) override { ComponentKind = std::uint8_t(v); }

  TPcbComponentRecord Component;
  TPcbComponentExRecord ComponentEx;
  TPcbSourceLinks SourceLinks;
  std::int32_t ChannelOffset = 0;
  std::uint8_t ComponentKind = 0;
};

class TPcbPolygon : public TPcbGroupObject {
 public:
  explicit TPcbPolygon(std::int32_t handle) : TPcbPolygon(handle, kPcbPolygon) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  bool GetPourOver() const override { return Polygon->PourOver != 0; }
  bool GetRemoveDead() const override { return Polygon->RemoveDead != 0; }
  std::int32_t GetWidth() const override { return Polygon->TrackWidth; }
  std::int32_t GetSize() const override { return Polygon->GridSize; }
  // What the storage holds of the count the server gave.
  std::int32_t GetVertexCount() const override;
  void SetPourOver(bool v) override { Polygon->PourOver = v; }
  void SetRemoveDead(bool v) override { Polygon->RemoveDead = v; }
  void SetWidth(std::int32_t v) override { Polygon->TrackWidth = v; }
  void SetSize(std::int32_t v) override { Polygon->GridSize = v; }

  std::unique_ptr<TPcbPolygonRecord> Polygon = std::make_unique<TPcbPolygonRecord>();

 protected:
  TPcbPolygon(std::int32_t handle, std::uint8_t kind) : TPcbGroupObject(handle, kind) {}
};

class TPcbBoardOutline final : public TPcbPolygon {
 public:
  explicit TPcbBoardOutline(std::int32_t handle) : TPcbPolygon(handle, kPcbBoardOutline) {}
};

constexpr std::int32_t kPcbMaxDimensionReferences = 1024;

class TPcbDimension final : public TPcbGroupObject {
 public:
  explicit TPcbDimension(std::int32_t handle) : TPcbGroupObject(handle, kPcbDimension) {}
  // The two dimension queries' results and-ed.
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetWidth() const override { return Dimension.LineWidth; }
  std::int32_t GetHeight() const override { return Dimension.TextHeight; }
  std::int32_t GetReferenceCount() const override { return std::int32_t(References.size()); }
  void SetWidth(std::int32_t v) override { Dimension.LineWidth = v; }
  void SetHeight(std::int32_t v) override { Dimension.TextHeight = v; }

  TPcbDimensionRecord Dimension;
  TPcbExtDimensionRecord ExtDimension;
  // Read: as many as the server counts, at most kPcbMaxDimensionReferences.
  std::vector<TPcbDimensionReference> References;
};

class TPcbCoordinate final : public TPcbGroupObject {
 public:
  explicit TPcbCoordinate(std::int32_t handle) : TPcbGroupObject(handle, kPcbCoordinate) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::int32_t GetSize() const override { return Coordinate.Size; }
  std::int32_t GetWidth() const override { return Coordinate.LineWidth; }
  std::int32_t GetHeight() const override { return Coordinate.TextHeight; }
  void SetSize(std::int32_t v) override { Coordinate.Size = v; }
  void SetWidth(std::int32_t v) override { Coordinate.LineWidth = v; }
  void SetHeight(std::int32_t v) override { Coordinate.TextHeight = v; }

  TPcbCoordinateRecord Coordinate;
};

// A class of objects and the names of its members. Codes 0 and 2 write the
// members back; every other code reads them anew.
class TPCBObjectClass final : public TPCBObject {
 public:
  explicit TPCBObjectClass(std::int32_t handle) : TPCBObject(handle, kPcbObjectClass) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetName() const override { return Class.Name.Str(); }
  bool GetSuperClass() const override { return Class.SuperClass != 0; }
  bool GetEnabled() const override { return Class.Enabled != 0; }
  std::int32_t GetClassKind() const override { return Class.Kind; }
  std::int32_t GetMemberCount() const override { return std::int32_t(Members.size()); }
  void SetName(std::string_view name) override { Class.Name.Assign(name); }
  void SetSuperClass(bool v) override { Class.SuperClass = v; }
  void SetEnabled(bool v) override { Class.Enabled = v; }
  void SetClassKind(std::int32_t v) override { Class.Kind = std::uint8_t(v); }

  TPcbClassRecord Class;
  std::vector<std::string> Members;
};

class TPcbRule final : public TPCBObject {
 public:
  explicit TPcbRule(std::int32_t handle) : TPCBObject(handle, kPcbRule) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;
  std::string GetName() const override { return Rule.Name.Str(); }
  bool GetEnabled() const override { return Rule.Enabled != 0; }
  std::int32_t GetPriority() const override { return Rule.Priority; }
  void SetName(std::string_view name) override { Rule.Name.Assign(name); }
  void SetEnabled(bool v) override { Rule.Enabled = v; }
  void SetPriority(std::int32_t v) override { Rule.Priority = v; }

  TPcbRuleRecord Rule;
};

class TPcbManualFromTo final : public TPCBObject {
 public:
  explicit TPcbManualFromTo(std::int32_t handle) : TPCBObject(handle, kPcbManualFromTo) {}
  std::int32_t SyncWithServer(std::uint8_t code) override;

  TPcbManualFromToRecord ManualFromTo;
};

// The object of the class its kind code names, read at once (code 1);
// nullptr for any other code (0 when the server is not bound).
std::unique_ptr<TPCBObject> CreatePcbObject(std::int32_t handle);
// The text of the object (the text getter); "" for handle 0 or no object.
std::string DescribePcbObject(std::int32_t handle);
