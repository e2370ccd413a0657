#include "Pcbclass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

std::array<std::string, kPcbLayerCount> layer_names() {
  std::array<std::string, kPcbLayerCount> n;
  int i = 0;
  n[i++] = "NoLayer";
  n[i++] = "TopLayer";
  for (int k = 1; k <= 30; ++k) n[i++] = "MidLayer" + std::to_string(k);
  n[i++] = "BottomLayer";
  for (const char* s : {"TopOverlay", "BottomOverlay", "TopPaste", "BottomPaste", "TopSolder", "BottomSolder"})
    n[i++] = s;
  for (int k = 1; k <= 16; ++k) n[i++] = "InternalPlane" + std::to_string(k);
  n[i++] = "DrillGuide";
  n[i++] = "KeepOutLayer";
  for (int k = 1; k <= 16; ++k) n[i++] = "Mechanical" + std::to_string(k);
  for (const char* s : {"DrillDrawing", "MultiLayer", "ConnectLayer", "BackGroundLayer", "DRCErrorLayer",
                        "HighlightLayer", "GridColor1", "GridColor10", "PadHoleLayer", "ViaHoleLayer"})
    n[i++] = s;
  return n;
}

}  // namespace

std::string PcbLayerName(int layer) {
  static const std::array<std::string, kPcbLayerCount> names = layer_names();
  return layer >= 0 && layer < kPcbLayerCount ? names[std::size_t(layer)] : std::string();
}

bool IsSignalLayer(int layer) { return layer >= 1 && layer <= 32; }
bool IsInternalPlaneLayer(int layer) { return layer >= 39 && layer <= 54; }
bool IsElectricalLayer(int layer) { return IsSignalLayer(layer) || IsInternalPlaneLayer(layer); }

// ---- Layer objects ----

TLayerObject::TLayerObject(std::int32_t board, std::uint8_t layer)
    : board_(board), layer_(layer), name_(PcbLayerName(layer)) {}

std::int32_t TLayerObject::SyncDielectric(std::uint8_t code) {
  return PcbQueryLayerDielectric(code, board_, layer_, Dielectric);
}

std::int32_t TLayerObject::SyncWithServer(std::uint8_t code) {
  std::int32_t result = PcbQueryLayer(code, board_, layer_, Stack);
  SyncDielectric(code);
  return result;
}

std::int32_t TInternalPlane::SyncWithServer(std::uint8_t code) {
  TPcbPlaneRecord plane{Stack, netName_};
  std::int32_t result = PcbQueryInternalPlane(code, BoardHandle(), Layer(), plane);
  Stack = plane.Layer;
  netName_ = plane.NetName;
  SyncDielectric(code);
  return result;
}

// ---- The board ----

TPcbBoard::TPcbBoard(std::int32_t handle) : handle_(handle) {
  for (int layer = 1; layer <= kPcbLastLayer; ++layer) {
    auto number = std::uint8_t(layer);
    if (IsInternalPlaneLayer(layer))
      layers_[std::size_t(layer - 1)] = std::make_unique<TInternalPlane>(handle, number);
    else
      layers_[std::size_t(layer - 1)] = std::make_unique<TLayerObject>(handle, number);
  }
}

std::int32_t TPcbBoard::SyncWithServer(std::uint8_t code) {
  std::int32_t result = PcbQueryBoard(code, handle_, Record);
  for (int layer = 1; layer <= kPcbLastLayer; ++layer)
    PcbQueryBoardLayerInfo(code, handle_, layer, LayerInfo[std::size_t(layer - 1)]);
  for (auto& layer : layers_) layer->SyncWithServer(code);
  SyncOptions(code);
  SyncLayerPairs(code);
  PcbQueryBoardExternalDielectrics(code, handle_, ExternalDielectrics);
  return result;
}

void TPcbBoard::SyncOptions(std::uint8_t code) {
  PcbQueryBoardGridsEx(code, handle_, Grids);
  SnapGrid = Grids.SnapX;
  ComponentGrid = Grids.ComponentX;
  PcbQueryBoardOutputOptions(code, handle_, OutputOptions);
  for (int entry = 1; entry <= kPcbOutputEntries; ++entry) {
    PcbQueryBoardOutputOptionsPlotLayers(code, handle_, entry, PlotLayers[std::size_t(entry - 1)]);
    PcbQueryBoardOutputOptionsFlipLayers(code, handle_, entry, FlipLayers[std::size_t(entry - 1)]);
  }
  PcbQueryBoardGerberOptions(code, handle_, GerberOptions);
  PcbQueryBoardPrinterOptions(code, handle_, PrinterOptions);
  for (int pen = 1; pen <= kPcbPlotterPens; ++pen)
    PcbQueryBoardPrinterOptionsPlotterPen(code, handle_, pen, PlotterPens[std::size_t(pen - 1)]);
  for (int layer = 1; layer <= kPcbLastLayer; ++layer)
    PcbQueryBoardPrinterOptionsCompositeLayer(code, handle_, layer, CompositeLayers[std::size_t(layer - 1)]);
  PcbQueryBoardAdvancedPlacerOptions(code, handle_, PlacerOptions);
  PcbQueryBoardEngineeringChangeOrderOptions(code, handle_, EcoOptions);
}

void TPcbBoard::SyncLayerPairs(std::uint8_t code) {
  if (code != 1) {
    for (std::size_t i = 0; i < pairs_.size(); ++i)
      PcbQueryBoardLayerPairAt(code, handle_, std::int32_t(i), pairs_[i].Record);
    return;
  }
  pairs_.clear();
  std::int32_t count = 0;
  if (PcbQueryBoardLayerPairsCount(code, handle_, count) != 0) count = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    TPcblayerPair pair;
    PcbQueryBoardLayerPairAt(code, handle_, i, pair.Record);
    pair.Name = PairName(pair.Record);
    pairs_.push_back(std::move(pair));
  }
}

int TPcbBoard::StackPosition(int layer) const {
  // The top is the first electrical layer without a previous one that
  // starts a chain (unused layers have no links either), else the first
  // without a previous one. The walk stops at a layer seen before, so a
  // cycle in the server's links ends.
  int top = 0, alone = 0;
  for (int l = 1; l <= kPcbLastLayer && !top; ++l) {
    const TPcbLayerRecord& stack = LayerObject(l).Stack;
    if (!IsElectricalLayer(l) || stack.PreviousLayer != 0) continue;
    if (stack.NextLayer != 0) top = l;
    if (!alone) alone = l;
  }
  if (!top) top = alone;
  std::array<bool, kPcbLayerCount> seen{};
  int position = 0;
  for (int l = top; l >= 1 && l <= kPcbLastLayer && !seen[std::size_t(l)]; l = LayerObject(l).Stack.NextLayer) {
    seen[std::size_t(l)] = true;
    if (!IsElectricalLayer(l)) continue;
    if (l == layer) return position;
    ++position;
  }
  return INT_MAX;
}

std::string TPcbBoard::PairName(const TPcbLayerPairRecord& pair) const {
  std::string first = PcbLayerName(pair.Layer1), second = PcbLayerName(pair.Layer2);
  if (StackPosition(pair.Layer1) <= StackPosition(pair.Layer2)) return first + " - " + second;
  return second + " - " + first;
}

// ---- Board objects ----

void TPCBObject::SyncBitFields(std::uint8_t code) {
  PcbGetObjectBitField2(code, handle_, bits2_);
  PcbGetObjectBitField3(code, handle_, bits3_);
}

std::int32_t TPCBObject::SyncWithServer(std::uint8_t code) {
  SyncBitFields(code);
  return PcbQueryPrimitive(code, handle_, base_);
}

void TPCBObject::GetBoundingRectangle(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2,
                                      std::int32_t& y2) const {
  TPcbRect rect;
  PcbQueryObjectBoundingRectangle(handle_, rect);
  x1 = rect.X1, y1 = rect.Y1, x2 = rect.X2, y2 = rect.Y2;
}

bool TPCBObject::ImportFromUser() { return PcbQueryObjectImportFromUser(handle_) == 0; }

void TPCBObject::GraphicallyInvalidate() { PcbQueryObjectGraphicallyInvalidate(handle_); }

// Selection and hiding show on the board at once.
void TPCBObject::SetSelected(bool on) {
  SetBit(base_.Attributes, 0x0001, on);
  SyncWithServer(0);
}

void TPCBObject::SetHidden(bool on) {
  SetBit(bits3_, 0x0001, on);
  SyncWithServer(0);
}

TPCBObject::TPoint TPCBObject::Corner(int index, std::int32_t margin) const {
  std::int32_t x1, y1, x2, y2;
  GetBoundingRectangle(x1, y1, x2, y2);
  double left = double(x1) - margin, bottom = double(y1) - margin;
  double right = double(x2) + margin, top = double(y2) + margin;
  const double xs[4] = {left, right, right, left}, ys[4] = {bottom, bottom, top, top};
  double cx = (double(x1) + double(x2)) / 2, cy = (double(y1) + double(y2)) / 2;
  double angle = GetRotation() * M_PI / 180, c = std::cos(angle), s = std::sin(angle);
  double dx = xs[index] - cx, dy = ys[index] - cy;
  // Rounded half to even; a corner beyond the coordinate range stays at its end.
  auto to_coordinate = [](double v) {
    v = std::clamp(std::nearbyint(v), double(std::numeric_limits<std::int32_t>::min()),
                   double(std::numeric_limits<std::int32_t>::max()));
    return std::int32_t(v);
  };
  return TPoint{to_coordinate(cx + dx * c - dy * s), to_coordinate(cy + dx * s + dy * c)};
}

std::int32_t TPcbArc::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryArc, Arc); }

std::int32_t TPcbPad::SyncWithServer(std::uint8_t code) {
  std::int32_t result = SyncFields(code, PcbQueryPad, Pad);
  if (result != 0) return result;
  PcbQueryPadStackMode(code, GetHandle(), StackMode);
  if (StackMode != 2) return result;
  for (int layer = 1; layer <= kPcbSignalLayers; ++layer) {
    std::uint8_t& shape = LayerShapes[std::size_t(layer - 1)];
    TPcbPadSize& size = LayerSizes[std::size_t(layer - 1)];
    if (code == 1) {
      PcbQueryPadOrViaShapeOnLayer(code, GetHandle(), layer, shape);
      PcbQueryPadOrViaSizeOnLayer(code, GetHandle(), layer, size);
    } else {
      PcbSetPadShapeOnLayer(code, GetHandle(), layer, shape);
      PcbSetPadSizeOnLayer(code, GetHandle(), layer, size);
    }
  }
  return result;
}

std::int32_t TPcbVia::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryVia, Via); }

std::int32_t TPcbTrack::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryTrack, Track); }

std::int32_t TPcbText::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryText, Text); }

std::int32_t TPcbFill::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryFill, Fill); }

std::int32_t TPcbFromTo::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryFromTo, FromTo); }

std::int32_t TPcbNet::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryNet, Net); }

std::int32_t TPcbComponent::SyncWithServer(std::uint8_t code) {
  SyncBitFields(code);
  PcbQueryComponentChannelOffset(code, GetHandle(), ChannelOffset);
  PcbQueryComponentKind(code, GetHandle(), ComponentKind);
  std::int32_t result = PcbQueryComponent(code, GetHandle(), base_, Component);
  PcbQueryComponentEx(code, GetHandle(), ComponentEx);
  PcbQueryComponentSourceLinks(code, GetHandle(), SourceLinks);
  return result;
}

std::string TPcbComponent::GetName() const { return DescribePcbObject(Component.NameHandle); }

std::int32_t TPcbPolygon::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryPolygon, *Polygon); }

std::int32_t TPcbPolygon::GetVertexCount() const {
  return std::clamp(Polygon->VertexCount, 0, kPcbMaxPolygonVertices);
}

std::int32_t TPcbDimension::SyncWithServer(std::uint8_t code) {
  std::int32_t result = SyncFields(code, PcbQueryDimension, Dimension);
  result &= PcbQueryExtDimension(code, GetHandle(), ExtDimension);
  auto count = std::int32_t(References.size());
  PcbReferencesCount(code, GetHandle(), count);
  if (code == 1) References.resize(std::size_t(std::clamp(count, 0, kPcbMaxDimensionReferences)));
  for (std::size_t i = 0; i < References.size(); ++i)
    PcbReferencesAt(code, GetHandle(), std::int32_t(i), References[i]);
  return result;
}

std::int32_t TPcbCoordinate::SyncWithServer(std::uint8_t code) {
  return SyncFields(code, PcbQueryCoordinate, Coordinate);
}

std::int32_t TPCBObjectClass::SyncWithServer(std::uint8_t code) {
  std::int32_t result = SyncFields(code, PcbQueryClass, Class);
  if (code == 0 || code == 2) {
    PcbRemoveAllMembersFromClass(GetHandle());
    for (const std::string& name : Members) PcbAddMemberToClass(GetHandle(), TPcbShortString::Of(name));
    return result;
  }
  // Read anew, so a second read does not repeat the members.
  Members.clear();
  TPcbShortString name;
  for (std::int32_t i = 0; PcbGetMemberFromClassAt(GetHandle(), i, name) != 1; ++i) Members.push_back(name.Str());
  return result;
}

std::int32_t TPcbRule::SyncWithServer(std::uint8_t code) { return SyncFields(code, PcbQueryRule, Rule); }

std::int32_t TPcbManualFromTo::SyncWithServer(std::uint8_t code) {
  return SyncFields(code, PcbQueryManualFromTo, ManualFromTo);
}

namespace {

std::unique_ptr<TPCBObject> new_object(std::uint8_t kind, std::int32_t handle) {
  switch (kind) {
    case kPcbArc: return std::make_unique<TPcbArc>(handle);
    case kPcbPad: return std::make_unique<TPcbPad>(handle);
    case kPcbVia: return std::make_unique<TPcbVia>(handle);
    case kPcbTrack: return std::make_unique<TPcbTrack>(handle);
    case kPcbText: return std::make_unique<TPcbText>(handle);
    case kPcbFill: return std::make_unique<TPcbFill>(handle);
    case kPcbFromTo: return std::make_unique<TPcbFromTo>(handle);
    case kPcbNet: return std::make_unique<TPcbNet>(handle);
    case kPcbComponent: return std::make_unique<TPcbComponent>(handle);
    case kPcbPolygon: return std::make_unique<TPcbPolygon>(handle);
    case kPcbDimension: return std::make_unique<TPcbDimension>(handle);
    case kPcbCoordinate: return std::make_unique<TPcbCoordinate>(handle);
    case kPcbObjectClass: return std::make_unique<TPCBObjectClass>(handle);
    case kPcbRule: return std::make_unique<TPcbRule>(handle);
    case kPcbManualFromTo: return std::make_unique<TPcbManualFromTo>(handle);
    case kPcbBoardOutline: return std::make_unique<TPcbBoardOutline>(handle);
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<TPCBObject> CreatePcbObject(std::int32_t handle) {
  auto object = new_object(std::uint8_t(PcbGetObjectIdFromObjectHandle(handle) & 0x7F), handle);
  if (object) object->SyncWithServer(1);
  return object;
}

std::string DescribePcbObject(std::int32_t handle) {
  if (handle == 0) return {};
  auto object = CreatePcbObject(handle);
  return object ? object->GetText() : std::string();
}
