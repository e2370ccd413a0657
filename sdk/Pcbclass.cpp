#include "Pcbclass.h"

#include <climits>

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
