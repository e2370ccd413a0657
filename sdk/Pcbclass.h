#pragma once
// The board of the PCB server as a local copy: the board record, the layer
// objects of the layers 1 to 82 (internal planes for 39 to 54), the layer
// pairs and the board's option records. SyncWithServer exchanges every
// field with the server (code 1 reads); an unbound server leaves every
// field at its default.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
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
