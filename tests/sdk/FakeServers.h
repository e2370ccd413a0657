#pragma once
// Host servers for tests of the client layer, registered in-process under
// their module names for as long as the object lives: a PCB server
// ("Ardeth.dll") that logs every board query and answers from a board it
// holds, and a workspace manager ("Loomhall.dll") whose message panel keeps
// its entries.
#include <algorithm>
#include <array>
#include <cstdint>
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
        {"PcbApi_QueryBoardOutputOptionsPlotLayers", Entry(&FakeArdeth::Indexed<std::uint8_t, "QueryBoardOutputOptionsPlotLayers">)},
        {"PcbApi_QueryBoardOutputOptionsFlipLayers", Entry(&FakeArdeth::Indexed<std::uint8_t, "QueryBoardOutputOptionsFlipLayers">)},
        {"PcbApi_QueryBoardGerberOptions", Entry(&FakeArdeth::Plain<TPcbGerberOptions, "QueryBoardGerberOptions">)},
        {"PcbApi_QueryBoardPrinterOptions", Entry(&FakeArdeth::Plain<TPcbPrinterOptions, "QueryBoardPrinterOptions">)},
        {"PcbApi_QueryBoardPrinterOptionsPlotterPen",
         Entry(&FakeArdeth::Indexed<TPcbPlotterPen, "QueryBoardPrinterOptionsPlotterPen">)},
        {"PcbApi_QueryBoardPrinterOptionsCompositeLayer",
         Entry(&FakeArdeth::Indexed<TPcbCompositeLayer, "QueryBoardPrinterOptionsCompositeLayer">)},
        {"PcbApi_QueryBoardAdvancedPlacerOptions", Entry(&FakeArdeth::Plain<TPcbPlacerOptions, "QueryBoardAdvancedPlacerOptions">)},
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
        {"PcbApi_QueryBoardExternalDielectrics", Entry(&FakeArdeth::Plain<TPcbExternalDielectrics, "QueryBoardExternalDielectrics">)},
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

 private:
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
