#pragma once
// Host servers for tests of the client layer, registered in-process under
// their module names for as long as the object lives: a PCB server
// ("Ardeth.dll") that logs every board query and answers from a board it
// holds, and records every object query (code 1 reads what a test set up,
// other codes hand records over, which it keeps); and a workspace manager
// ("Loomhall.dll") whose message panel keeps its entries.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeClient.h"
#include "PCBProcs.h"
#include "Pcbclass.h"
#include "Win32.h"

// A query's name as a template argument.
template <std::size_t N>
struct TName {
  constexpr TName(const char (&s)[N]) { std::copy_n(s, N, text); }
  char text[N];
};

template <class Fn>
FARPROC Entry(Fn fn) {
  return reinterpret_cast<FARPROC>(fn);
}

class FakeArdeth {
 public:
  FakeArdeth() {
    current() = this;
    const InProcessExport exports[] = {
        {"PcbApi_GetBoardHandleFromFullFileName", Entry(+[](const char* path) {
           current()->askedPath = path;
           return current()->handle;
         })},
        {"PcbApi_QueryBoard", Entry(+[](std::uint8_t code, std::int32_t h, TPcbBoardRecord* r) {
           current()->Log("QueryBoard", code, h);
           if (code == 1) r->FileName.Assign(current()->fileName);
           return current()->boardResult;
         })},
        {"PcbApi_QueryBoardLayerInfo", Entry(&FakeArdeth::Indexed<std::int32_t, "QueryBoardLayerInfo">)},
        {"PcbApi_QueryLayer", Entry(+[](std::uint8_t code, std::int32_t h, std::int32_t layer, TPcbLayerRecord* r) {
           current()->Log("QueryLayer", code, h, layer);
           if (code == 1) *r = current()->Layer(layer);
           return 0;
         })},
        {"PcbApi_QueryInternalPlane",
         Entry(+[](std::uint8_t code, std::int32_t h, std::int32_t layer, TPcbPlaneRecord* r) {
           current()->Log("QueryInternalPlane", code, h, layer);
           if (code == 1) {
             r->Layer = current()->Layer(layer);
             r->NetName.Assign("GND" + std::to_string(layer));
           }
           return 0;
         })},
        {"PcbApi_QueryLayerDielectric", Entry(&FakeArdeth::Indexed<TPcbDielectricRecord, "QueryLayerDielectric">)},
        {"PcbApi_QueryBoardGridsEx", Entry(+[](std::uint8_t code, std::int32_t h, TPcbGridRecord* r) {
           current()->Log("QueryBoardGridsEx", code, h);
           if (code == 1) r->SnapX = 25, r->ComponentX = 50;
           return 0;
         })},
        {"PcbApi_QueryBoardOutputOptions", Entry(&FakeArdeth::Plain<TPcbOutputOptions, "QueryBoardOutputOptions">)},
        {"PcbApi_QueryBoardOutputOptionsPlotLayers",
         Entry(&FakeArdeth::Indexed<std::uint8_t, "QueryBoardOutputOptionsPlotLayers">)},
        {"PcbApi_QueryBoardOutputOptionsFlipLayers",
         Entry(&FakeArdeth::Indexed<std::uint8_t, "QueryBoardOutputOptionsFlipLayers">)},
        {"PcbApi_QueryBoardGerberOptions", Entry(&FakeArdeth::Plain<TPcbGerberOptions, "QueryBoardGerberOptions">)},
        {"PcbApi_QueryBoardPrinterOptions", Entry(&FakeArdeth::Plain<TPcbPrinterOptions, "QueryBoardPrinterOptions">)},
        {"PcbApi_QueryBoardPrinterOptionsPlotterPen",
         Entry(&FakeArdeth::Indexed<TPcbPlotterPen, "QueryBoardPrinterOptionsPlotterPen">)},
        {"PcbApi_QueryBoardPrinterOptionsCompositeLayer",
         Entry(&FakeArdeth::Indexed<TPcbCompositeLayer, "QueryBoardPrinterOptionsCompositeLayer">)},
        {"PcbApi_QueryBoardAdvancedPlacerOptions",
         Entry(&FakeArdeth::Plain<TPcbPlacerOptions, "QueryBoardAdvancedPlacerOptions">)},
        {"PcbApi_QueryBoardEngineeringChangeOrderOptions",
         Entry(&FakeArdeth::Plain<TPcbEcoOptions, "QueryBoardEngineeringChangeOrderOptions">)},
        {"PcbApi_QueryBoardLayerPairsCount", Entry(+[](std::uint8_t code, std::int32_t h, std::int32_t* count) {
           current()->Log("QueryBoardLayerPairsCount", code, h);
           *count = std::int32_t(current()->pairs.size());
           return current()->pairsCountResult;
         })},
        {"PcbApi_QueryBoardLayerPairAt",
         Entry(+[](std::uint8_t code, std::int32_t h, std::int32_t index, TPcbLayerPairRecord* r) {
           FakeArdeth& a = *current();
           a.Log("QueryBoardLayerPairAt", code, h, index);
           if (code == 1) *r = a.pairs.at(std::size_t(index));
           else a.written.push_back(*r);
           return 0;
         })},
        {"PcbApi_QueryBoardExternalDielectrics",
         Entry(&FakeArdeth::Plain<TPcbExternalDielectrics, "QueryBoardExternalDielectrics">)},
        // Objects.
        {"PcbApi_GetObjectIdFromObjectHandle", Entry(+[](std::int32_t h) {
           current()->LogObject("GetObjectIdFromObjectHandle", -1, h);
           auto it = current()->ids.find(h);
           return it == current()->ids.end() ? 0 : it->second;
         })},
        {"PcbApi_GetObjectBitField2", Entry(&FakeArdeth::Exchange<std::uint8_t, "GetObjectBitField2">)},
        {"PcbApi_GetObjectBitField3", Entry(&FakeArdeth::Exchange<std::uint16_t, "GetObjectBitField3">)},
        {"PcbApi_QueryPrimitive", Entry(&FakeArdeth::Exchange<TPcbPrimitiveRecord, "QueryPrimitive">)},
        {"PcbApi_QueryArc", Entry(&FakeArdeth::ObjectQuery<TPcbArcRecord, "QueryArc">)},
        {"PcbApi_QueryPad", Entry(&FakeArdeth::ObjectQuery<TPcbPadRecord, "QueryPad">)},
        {"PcbApi_QueryPadStackMode", Entry(&FakeArdeth::Exchange<std::uint8_t, "QueryPadStackMode">)},
        {"PcbApi_QueryPadOrViaShapeOnLayer",
         Entry(&FakeArdeth::IndexedExchange<std::uint8_t, "QueryPadOrViaShapeOnLayer">)},
        {"PcbApi_QueryPadOrViaSizeOnLayer",
         Entry(&FakeArdeth::IndexedExchange<TPcbPadSize, "QueryPadOrViaSizeOnLayer">)},
        {"PcbApi_SetPadShapeOnLayer", Entry(&FakeArdeth::IndexedExchange<std::uint8_t, "SetPadShapeOnLayer">)},
        {"PcbApi_SetPadSizeOnLayer", Entry(&FakeArdeth::IndexedExchange<TPcbPadSize, "SetPadSizeOnLayer">)},
        {"PcbApi_QueryVia", Entry(&FakeArdeth::ObjectQuery<TPcbViaRecord, "QueryVia">)},
        {"PcbApi_QueryTrack", Entry(&FakeArdeth::ObjectQuery<TPcbTrackRecord, "QueryTrack">)},
        {"PcbApi_QueryText", Entry(&FakeArdeth::ObjectQuery<TPcbTextRecord, "QueryText">)},
        {"PcbApi_QueryFill", Entry(&FakeArdeth::ObjectQuery<TPcbFillRecord, "QueryFill">)},
        {"PcbApi_QueryFromTo", Entry(&FakeArdeth::ObjectQuery<TPcbFromToRecord, "QueryFromTo">)},
        {"PcbApi_QueryNet", Entry(&FakeArdeth::ObjectQuery<TPcbNetRecord, "QueryNet">)},
        {"PcbApi_QueryComponentChannelOffset",
         Entry(&FakeArdeth::Exchange<std::int32_t, "QueryComponentChannelOffset">)},
        {"PcbApi_QueryComponentKind", Entry(&FakeArdeth::Exchange<std::uint8_t, "QueryComponentKind">)},
        {"PcbApi_QueryComponent", Entry(&FakeArdeth::ObjectQuery<TPcbComponentRecord, "QueryComponent">)},
        {"PcbApi_QueryComponentEx", Entry(&FakeArdeth::Exchange<TPcbComponentExRecord, "QueryComponentEx">)},
        {"PcbApi_QueryComponentSourceLinks",
         Entry(&FakeArdeth::Exchange<TPcbSourceLinks, "QueryComponentSourceLinks">)},
        {"PcbApi_QueryPolygon", Entry(&FakeArdeth::ObjectQuery<TPcbPolygonRecord, "QueryPolygon">)},
        {"PcbApi_QueryDimension", Entry(&FakeArdeth::ObjectQuery<TPcbDimensionRecord, "QueryDimension">)},
        {"PcbApi_QueryExtDimension", Entry(&FakeArdeth::Exchange<TPcbExtDimensionRecord, "QueryExtDimension">)},
        {"PcbApi_References_Count", Entry(&FakeArdeth::Exchange<std::int32_t, "References_Count">)},
        {"PcbApi_References_At", Entry(&FakeArdeth::IndexedExchange<TPcbDimensionReference, "References_At">)},
        {"PcbApi_QueryCoordinate", Entry(&FakeArdeth::ObjectQuery<TPcbCoordinateRecord, "QueryCoordinate">)},
        {"PcbApi_QueryClass", Entry(&FakeArdeth::ObjectQuery<TPcbClassRecord, "QueryClass">)},
        {"PcbApi_RemoveAllMembersFromClass", Entry(+[](std::int32_t h) {
           current()->LogObject("RemoveAllMembersFromClass", -1, h);
           return 0;
         })},
        {"PcbApi_AddMemberToClass", Entry(+[](std::int32_t h, const TPcbShortString* name) {
           current()->LogObject("AddMemberToClass", -1, h);
           current()->added.push_back(name->Str());
           return 0;
         })},
        {"PcbApi_GetMemberFromClassAt", Entry(+[](std::int32_t h, std::int32_t index, TPcbShortString* name) {
           FakeArdeth& a = *current();
           a.LogObject("GetMemberFromClassAt " + std::to_string(index), -1, h);
           const std::vector<std::string>& list = a.members[h];
           if (index < 0 || std::size_t(index) >= list.size()) return 1;
           name->Assign(list[std::size_t(index)]);
           return 0;
         })},
        {"PcbApi_QueryRule", Entry(&FakeArdeth::ObjectQuery<TPcbRuleRecord, "QueryRule">)},
        {"PcbApi_QueryManualFromTo", Entry(&FakeArdeth::ObjectQuery<TPcbManualFromToRecord, "QueryManualFromTo">)},
        {"PcbApi_QueryObjectBoundingRectangle", Entry(+[](std::int32_t h, TPcbRect* rect) {
           current()->LogObject("QueryObjectBoundingRectangle", -1, h);
           current()->Transfer(1, h, "QueryObjectBoundingRectangle", rect);
           return 0;
         })},
        {"PcbApi_QueryObjectImport_FromUser", Entry(+[](std::int32_t h) {
           current()->LogObject("QueryObjectImport_FromUser", -1, h);
           return current()->Result("QueryObjectImport_FromUser");
         })},
        {"PcbApi_QueryObjectGraphicallyInvalidate", Entry(+[](std::int32_t h) {
           current()->LogObject("QueryObjectGraphicallyInvalidate", -1, h);
           return 0;
         })},
    };
    module_ = platform_register_module("Ardeth.dll", exports, int(std::size(exports)));
  }
  ~FakeArdeth() {
    platform_unregister_module(module_);
    current() = nullptr;
  }
  FakeArdeth(const FakeArdeth&) = delete;
  FakeArdeth& operator=(const FakeArdeth&) = delete;

  static FakeArdeth*& current() {
    static FakeArdeth* server = nullptr;
    return server;
  }

  // "QueryLayer 5", or the name alone for a query without an index.
  void Log(const std::string& name, std::uint8_t code, std::int32_t h, std::int32_t index = -1) {
    calls.push_back(index < 0 ? name : name + " " + std::to_string(index));
    codes.insert(code);
    handles.insert(h);
  }
  TPcbLayerRecord& Layer(std::int32_t layer) { return stack.at(std::size_t(layer)); }

  std::int32_t handle = 7;
  std::string fileName;
  std::string askedPath;
  std::int32_t boardResult = 0;
  std::int32_t pairsCountResult = 0;
  std::array<TPcbLayerRecord, kPcbLayerCount> stack{};  // by layer number
  std::vector<TPcbLayerPairRecord> pairs;
  std::vector<TPcbLayerPairRecord> written;  // pairs handed back with a code other than 1
  std::vector<std::string> calls;
  std::set<int> codes, handles;

  // ---- Objects ----
  struct TCall {
    std::string name;  // with the layer or index of an indexed query
    int code;          // -1 for calls without one
    std::int32_t handle;
    bool operator==(const TCall&) const = default;
  };
  void LogObject(const std::string& name, int code, std::int32_t h) { objectCalls.push_back({name, code, h}); }
  std::vector<std::string> ObjectCallNames() const {
    std::vector<std::string> names;
    for (const TCall& c : objectCalls) names.push_back(c.name);
    return names;
  }
  std::set<int> ObjectCodes() const {
    std::set<int> set;
    for (const TCall& c : objectCalls)
      if (c.code >= 0) set.insert(c.code);
    return set;
  }
  // What a read of query (name as logged; "<query> base" for the base record
  // of an object query) on object h answers.
  template <class Record>
  void Answer(std::int32_t h, const std::string& name, const Record& record) {
    answers[{h, name}] = bytes(record);
  }
  // What the last write of query handed over; a default record when none.
  template <class Record>
  Record Written(std::int32_t h, const std::string& name) const {
    Record record{};
    auto it = handed.find({h, name});
    if (it != handed.end()) std::memcpy(static_cast<void*>(&record), it->second.data(), sizeof record);
    return record;
  }
  std::int32_t Result(const std::string& name) const {
    auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
  }

  std::map<std::int32_t, std::int32_t> ids;  // handle -> object id
  std::map<std::int32_t, std::vector<std::string>> members;  // of class objects
  std::vector<std::string> added;                             // AddMemberToClass
  std::map<std::string, std::int32_t> results;                // by query name; 0 otherwise
  std::vector<TCall> objectCalls;

 private:
  using TKey = std::pair<std::int32_t, std::string>;
  template <class Record>
  static std::vector<unsigned char> bytes(const Record& record) {
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(p, p + sizeof record);
  }
  template <class Record>
  void Transfer(int code, std::int32_t h, const std::string& name, Record* record) {
    if (code == 1) {
      auto it = answers.find({h, name});
      if (it != answers.end()) std::memcpy(static_cast<void*>(record), it->second.data(), sizeof *record);
    } else {
      handed[{h, name}] = bytes(*record);
    }
  }
  template <class Record, TName name>
  static std::int32_t Exchange(std::uint8_t code, std::int32_t h, Record* record) {
    FakeArdeth& a = *current();
    a.LogObject(name.text, code, h);
    a.Transfer(code, h, name.text, record);
    return a.Result(name.text);
  }
  template <class Record, TName name>
  static std::int32_t IndexedExchange(std::uint8_t code, std::int32_t h, std::int32_t index, Record* record) {
    FakeArdeth& a = *current();
    std::string logged = std::string(name.text) + " " + std::to_string(index);
    a.LogObject(logged, code, h);
    a.Transfer(code, h, logged, record);
    return a.Result(name.text);
  }
  template <class Record, TName name>
  static std::int32_t ObjectQuery(std::uint8_t code, std::int32_t h, TPcbPrimitiveRecord* base, Record* record) {
    FakeArdeth& a = *current();
    a.LogObject(name.text, code, h);
    a.Transfer(code, h, std::string(name.text) + " base", base);
    a.Transfer(code, h, name.text, record);
    return a.Result(name.text);
  }

  std::map<TKey, std::vector<unsigned char>> answers, handed;

  // Queries that only log.
  template <class Record, TName name>
  static std::int32_t Plain(std::uint8_t code, std::int32_t h, Record*) {
    current()->Log(name.text, code, h);
    return 0;
  }
  template <class Record, TName name>
  static std::int32_t Indexed(std::uint8_t code, std::int32_t h, std::int32_t index, Record*) {
    current()->Log(name.text, code, h, index);
    return 0;
  }

  HMODULE module_ = nullptr;
};

// The message panel of a workspace manager "Loomhall.dll".
class FakeLoomhall : public Counted<IHostWorkspace> {
 public:
  struct TEntry {
    std::string Class, Text, Source;
    std::int32_t Image;
  };

  FakeLoomhall() {
    current() = this;
    const InProcessExport exports[] = {{"GetWorkspace", Entry(+[](IHostWorkspace** out) {
                                          current()->AddRef();
                                          *out = current();
                                        })}};
    module_ = platform_register_module("Loomhall.dll", exports, 1);
  }
  ~FakeLoomhall() {
    platform_unregister_module(module_);
    current() = nullptr;
  }
  FakeLoomhall(const FakeLoomhall&) = delete;
  FakeLoomhall& operator=(const FakeLoomhall&) = delete;

  std::int32_t AddMessage(const char* messageClass, const char* text, const char* source, const char*, const char*,
                          const char*, std::int32_t image, std::int32_t) override {
    entries.push_back({messageClass, text, source, image});
    return S_OK;
  }
  std::int32_t ClearMessages() override {
    entries.clear();
    return S_OK;
  }

  std::vector<TEntry> entries;

 private:
  static FakeLoomhall*& current() {
    static FakeLoomhall* workspace = nullptr;
    return workspace;
  }
  HMODULE module_ = nullptr;
};
