#pragma once
// The PCB server's entry points, bound from the already loaded "Ardeth.dll"
// (never loaded by a plug-in), the records its board queries exchange, and
// one wrapper per query the board model makes. A query's first argument is
// the code (1 reads: the server fills the record; other codes hand the
// record to the server), the second a handle; an indexed query adds a layer
// or index. An unbound query is not called and yields 0, except the layer
// pair count, which yields 1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Win32.h"

extern const std::array<const char*, 238> kPcbApiNames;

// Binds the family again; without "Ardeth.dll" every slot is nil.
void LoadPcbApiTable();
FARPROC PcbApiSlot(std::size_t index);

void InitializeUnit_PCBProcs();  // binds the table
void FinalizeUnit_PCBProcs();    // clears it

// A text as the server exchanges it: a length byte and up to 255 characters.
struct TPcbShortString {
  std::uint8_t Length = 0;
  char Chars[255] = {};

  std::string Str() const { return std::string(Chars, Length); }
  void Assign(std::string_view text);  // cut to 255 characters
  static TPcbShortString Of(std::string_view text) {
    TPcbShortString s;
    s.Assign(text);
    return s;
  }
};

// The server's records. Only the fields the client layer reads are named;
// the other values are the server's and are kept as they were exchanged.
struct TPcbBoardRecord {
  std::int32_t Value = 0;
  TPcbShortString FileName;
  std::int32_t ServerValues[6] = {};
};

struct TPcbLayerRecord {
  std::uint8_t PreviousLayer = 0;  // 0 = none
  std::uint8_t NextLayer = 0;
  std::int32_t CopperThickness = 14000;
  std::int32_t ServerValues[2] = {};
};

struct TPcbPlaneRecord {
  TPcbLayerRecord Layer;
  TPcbShortString NetName = TPcbShortString::Of("(No Net)");
};

struct TPcbDielectricRecord {
  TPcbShortString Material = TPcbShortString::Of("FR-4");
  std::uint8_t Type = 1;
  double Constant = 4.8;
  std::int32_t Height = 126000;
};

struct TPcbExternalDielectrics {
  TPcbDielectricRecord Top, Bottom;
};

struct TPcbGridRecord {
  std::int32_t SnapX = 0, SnapY = 0, ComponentX = 0, ComponentY = 0;
  std::int32_t ServerValues[4] = {};
};

// Option records of the board whose values only the server reads.
template <std::size_t N>
struct TPcbValues {
  std::int32_t Values[N] = {};
};
using TPcbOutputOptions = TPcbValues<8>;
using TPcbGerberOptions = TPcbValues<16>;
using TPcbPrinterOptions = TPcbValues<8>;
using TPcbPlotterPen = TPcbValues<2>;
using TPcbCompositeLayer = TPcbValues<2>;
using TPcbPlacerOptions = TPcbValues<8>;
using TPcbEcoOptions = TPcbValues<4>;

struct TPcbLayerPairRecord {
  std::uint8_t Layer1 = 0, Layer2 = 0;
  std::uint8_t ServerValues[2] = {};
};

// The entry points' shapes.
using TPcbApi_GetBoardHandleFromFullFileName = std::int32_t (*)(const char* path);
template <class Record>
using TPcbQuery = std::int32_t (*)(std::uint8_t code, std::int32_t handle, Record* record);
template <class Record>
using TPcbIndexedQuery = std::int32_t (*)(std::uint8_t code, std::int32_t handle, std::int32_t index,
                                          Record* record);

// 0 when the entry point is not bound.
std::int32_t PcbGetBoardHandleFromFullFileName(const std::string& path);

std::int32_t PcbQueryBoard(std::uint8_t code, std::int32_t board, TPcbBoardRecord& record);
std::int32_t PcbQueryBoardLayerInfo(std::uint8_t code, std::int32_t board, std::int32_t layer, std::int32_t& info);
std::int32_t PcbQueryLayer(std::uint8_t code, std::int32_t board, std::int32_t layer, TPcbLayerRecord& record);
std::int32_t PcbQueryInternalPlane(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                   TPcbPlaneRecord& record);
std::int32_t PcbQueryLayerDielectric(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                     TPcbDielectricRecord& record);
std::int32_t PcbQueryBoardGridsEx(std::uint8_t code, std::int32_t board, TPcbGridRecord& record);
std::int32_t PcbQueryBoardOutputOptions(std::uint8_t code, std::int32_t board, TPcbOutputOptions& record);
std::int32_t PcbQueryBoardOutputOptionsPlotLayers(std::uint8_t code, std::int32_t board, std::int32_t entry,
                                                  std::uint8_t& plot);
std::int32_t PcbQueryBoardOutputOptionsFlipLayers(std::uint8_t code, std::int32_t board, std::int32_t entry,
                                                  std::uint8_t& flip);
std::int32_t PcbQueryBoardGerberOptions(std::uint8_t code, std::int32_t board, TPcbGerberOptions& record);
std::int32_t PcbQueryBoardPrinterOptions(std::uint8_t code, std::int32_t board, TPcbPrinterOptions& record);
std::int32_t PcbQueryBoardPrinterOptionsPlotterPen(std::uint8_t code, std::int32_t board, std::int32_t pen,
                                                   TPcbPlotterPen& record);
std::int32_t PcbQueryBoardPrinterOptionsCompositeLayer(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                                       TPcbCompositeLayer& record);
std::int32_t PcbQueryBoardAdvancedPlacerOptions(std::uint8_t code, std::int32_t board, TPcbPlacerOptions& record);
std::int32_t PcbQueryBoardEngineeringChangeOrderOptions(std::uint8_t code, std::int32_t board,
                                                        TPcbEcoOptions& record);
// 1 when not bound.
std::int32_t PcbQueryBoardLayerPairsCount(std::uint8_t code, std::int32_t board, std::int32_t& count);
std::int32_t PcbQueryBoardLayerPairAt(std::uint8_t code, std::int32_t board, std::int32_t index,
                                      TPcbLayerPairRecord& record);
std::int32_t PcbQueryBoardExternalDielectrics(std::uint8_t code, std::int32_t board,
                                              TPcbExternalDielectrics& record);
