#pragma once
// The PCB server's entry points, bound from the already loaded "Ardeth.dll"
// (never loaded by a plug-in), the records its queries exchange, and one
// wrapper per query the board and object models make. A query's first
// argument is the code (1 reads: the server fills the record; other codes
// hand the record to the server), the second a handle; an indexed query adds
// a layer or index. An unbound query is not called and yields 0, except the
// layer pair count, the manual from-to and the class-member calls, which
// yield 1.
//
// The unit also holds one track and one component object of handle 0 from
// its start-up to its shut-down.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Win32.h"

extern const std::array<const char*, 238> kPcbApiNames;

// Binds the family again; without "Ardeth.dll" every slot is nil.
void LoadPcbApiTable();
FARPROC PcbApiSlot(std::size_t index);

class TPcbTrack;
class TPcbComponent;

void InitializeUnit_PCBProcs();  // binds the table, makes the two objects
void FinalizeUnit_PCBProcs();    // frees them, clears the table
// The unit's objects of handle 0; nullptr outside start-up and shut-down.
TPcbTrack* PcbProcsTrack();
TPcbComponent* PcbProcsComponent();

// A text as the server exchanges it: a length byte and up to N characters
// (a short string; the pad's name holds 20).
template <std::size_t N>
struct TPcbShortText {
  std::uint8_t Length = 0;
  char Chars[N] = {};

  // Never more than the storage holds, whatever length the server wrote.
  std::string Str() const { return std::string(Chars, std::min<std::size_t>(Length, N)); }
  void Assign(std::string_view text) {  // cut to N characters
    Length = std::uint8_t(std::min(text.size(), N));
    std::memcpy(Chars, text.data(), Length);
  }
  static TPcbShortText Of(std::string_view text) {
    TPcbShortText s;
    s.Assign(text);
    return s;
  }
};
using TPcbShortString = TPcbShortText<255>;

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

// ---- The records of the object queries ----

// The fields every object has; a kind's query exchanges them before its own.
struct TPcbPrimitiveRecord {
  std::int32_t X = 0, Y = 0;
  std::uint16_t Attributes = 0;
  std::uint16_t ValueA = 0;
  std::uint8_t Layer = 0;
  std::uint8_t ValueB = 0;
  std::int32_t ValueC = 0, ValueD = 0;
};

struct TPcbRect {
  std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TPcbArcRecord {
  std::int32_t Radius = 0, Width = 0, StartAngle = 0, EndAngle = 0;
};

constexpr std::size_t kPcbPadNameLength = 20;
struct TPcbPadRecord {
  std::int32_t XSize = 0, YSize = 0, HoleSize = 0;
  std::uint8_t Shape = 0;
  double Rotation = 0;  // degrees
  std::uint8_t Plated = 0;
  TPcbShortText<kPcbPadNameLength> Name;
};

struct TPcbPadSize {
  std::int32_t X = 0, Y = 0;
};

struct TPcbViaRecord {
  std::int32_t Size = 0, HoleSize = 0;
  std::uint8_t LowLayer = 0, HighLayer = 0;
};

struct TPcbTrackRecord {
  std::int32_t X2 = 0, Y2 = 0, Width = 0;
};

struct TPcbTextRecord {
  TPcbShortString Text;
  std::int32_t Height = 0, Width = 0;
};

struct TPcbFillRecord {
  std::int32_t X2 = 0, Y2 = 0;
};

struct TPcbFromToRecord {
  std::int32_t FromHandle = 0, ToHandle = 0, NetHandle = 0;
};

struct TPcbNetRecord {
  TPcbShortString Name;
  std::uint8_t Color = 0, Visible = 0;
};

struct TPcbComponentRecord {
  TPcbShortString Pattern, SourceLibrary;
  std::int32_t NameHandle = 0, CommentHandle = 0;  // their text objects
  std::int32_t Height = 0;
  double Rotation = 0;  // degrees
};

struct TPcbComponentExRecord {
  TPcbShortString UniqueId, Description;
};

struct TPcbSourceLinks {
  TPcbShortString Designator, UniqueId, HierarchicalPath, LibReference, ComponentLibrary, FootprintLibrary;
};

struct TPcbPolygonVertex {
  std::uint8_t Kind = 0;  // line or arc
  std::int32_t X = 0, Y = 0, CenterX = 0, CenterY = 0, StartAngle = 0, EndAngle = 0, Radius = 0;
};

constexpr std::int32_t kPcbMaxPolygonVertices = 1024;
struct TPcbPolygonRecord {
  std::uint8_t PourOver = 0, RemoveDead = 0;
  std::int32_t GridSize = 0, TrackWidth = 0;
  std::uint8_t HatchStyle = 0;
  std::int32_t VertexCount = 0;
  TPcbPolygonVertex Vertices[kPcbMaxPolygonVertices] = {};
};

struct TPcbDimensionRecord {
  std::uint8_t DimensionKind = 0;
  std::int32_t LineWidth = 0, TextHeight = 0, TextWidth = 0;
  std::uint8_t Units = 0, Precision = 0;
  TPcbShortString Prefix, Suffix;
};

struct TPcbExtDimensionRecord {
  TPcbShortString FontName;
  std::int32_t ArrowSize = 0, ArrowLength = 0, ExtensionOffset = 0;
  std::int32_t ServerValues[4] = {};
};

struct TPcbDimensionReference {
  std::int32_t Values[4] = {};
};

struct TPcbCoordinateRecord {
  std::int32_t Size = 0, LineWidth = 0, TextHeight = 0, TextWidth = 0;
  std::uint8_t Style = 0;
};

struct TPcbClassRecord {
  TPcbShortString Name;
  std::uint8_t Kind = 0, SuperClass = 0, Enabled = 0;
};

struct TPcbRuleRecord {
  TPcbShortString Name, Scope1, Scope2;
  std::uint8_t RuleKind = 0, Enabled = 0;
  std::int32_t Priority = 0, Minimum = 0, Maximum = 0;
};

struct TPcbManualFromToRecord {
  TPcbShortString FromComponent, FromPad, ToComponent, ToPad;
};

// The object queries' shapes.
using TPcbApi_HandleCall = std::int32_t (*)(std::int32_t handle);
template <class Record>
using TPcbObjectQuery = std::int32_t (*)(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord* base,
                                         Record* fields);
using TPcbApi_QueryObjectBoundingRectangle = std::int32_t (*)(std::int32_t handle, TPcbRect* rect);
using TPcbApi_AddMemberToClass = std::int32_t (*)(std::int32_t handle, const TPcbShortString* name);
using TPcbApi_GetMemberFromClassAt = std::int32_t (*)(std::int32_t handle, std::int32_t index,
                                                      TPcbShortString* name);

// The kind code of an object (the server's id); 0 when not bound.
std::int32_t PcbGetObjectIdFromObjectHandle(std::int32_t handle);
// Nothing when not bound.
void PcbGetObjectBitField2(std::uint8_t code, std::int32_t handle, std::uint8_t& bits);
void PcbGetObjectBitField3(std::uint8_t code, std::int32_t handle, std::uint16_t& bits);

std::int32_t PcbQueryPrimitive(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base);
std::int32_t PcbQueryArc(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbArcRecord& arc);
std::int32_t PcbQueryPad(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbPadRecord& pad);
std::int32_t PcbQueryPadStackMode(std::uint8_t code, std::int32_t handle, std::uint8_t& mode);
std::int32_t PcbQueryPadOrViaShapeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer,
                                          std::uint8_t& shape);
std::int32_t PcbQueryPadOrViaSizeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer,
                                         TPcbPadSize& size);
std::int32_t PcbSetPadShapeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer, std::uint8_t& shape);
std::int32_t PcbSetPadSizeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer, TPcbPadSize& size);
std::int32_t PcbQueryVia(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbViaRecord& via);
std::int32_t PcbQueryTrack(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                           TPcbTrackRecord& track);
std::int32_t PcbQueryText(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbTextRecord& text);
std::int32_t PcbQueryFill(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbFillRecord& fill);
std::int32_t PcbQueryFromTo(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                            TPcbFromToRecord& fromTo);
std::int32_t PcbQueryNet(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbNetRecord& net);
std::int32_t PcbQueryComponentChannelOffset(std::uint8_t code, std::int32_t handle, std::int32_t& offset);
std::int32_t PcbQueryComponentKind(std::uint8_t code, std::int32_t handle, std::uint8_t& kind);
std::int32_t PcbQueryComponent(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                               TPcbComponentRecord& component);
std::int32_t PcbQueryComponentEx(std::uint8_t code, std::int32_t handle, TPcbComponentExRecord& record);
std::int32_t PcbQueryComponentSourceLinks(std::uint8_t code, std::int32_t handle, TPcbSourceLinks& links);
std::int32_t PcbQueryPolygon(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                             TPcbPolygonRecord& polygon);
std::int32_t PcbQueryDimension(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                               TPcbDimensionRecord& dimension);
std::int32_t PcbQueryExtDimension(std::uint8_t code, std::int32_t handle, TPcbExtDimensionRecord& record);
std::int32_t PcbReferencesCount(std::uint8_t code, std::int32_t handle, std::int32_t& count);
std::int32_t PcbReferencesAt(std::uint8_t code, std::int32_t handle, std::int32_t index,
                             TPcbDimensionReference& reference);
std::int32_t PcbQueryCoordinate(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                                TPcbCoordinateRecord& coordinate);
std::int32_t PcbQueryClass(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                           TPcbClassRecord& record);
// 1 when not bound; 1 from GetMemberFromClassAt also ends the members.
std::int32_t PcbRemoveAllMembersFromClass(std::int32_t handle);
std::int32_t PcbAddMemberToClass(std::int32_t handle, const TPcbShortString& name);
std::int32_t PcbGetMemberFromClassAt(std::int32_t handle, std::int32_t index, TPcbShortString& name);
std::int32_t PcbQueryRule(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbRuleRecord& rule);
// 1 when not bound.
std::int32_t PcbQueryManualFromTo(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                                  TPcbManualFromToRecord& record);
std::int32_t PcbQueryObjectBoundingRectangle(std::int32_t handle, TPcbRect& rect);
// 0 when the user took the object's settings; 1 when not bound (nobody asked).
std::int32_t PcbQueryObjectImportFromUser(std::int32_t handle);
std::int32_t PcbQueryObjectGraphicallyInvalidate(std::int32_t handle);
