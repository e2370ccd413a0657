#pragma once
// The base of every text netlist written from the host's design model: it
// names and opens the output file, walks the project's documents and, in
// each, its components, pins, nets and net members, with one overridable
// operation per event, and registers the finished file with the host.
#include <cstdint>
#include <string>

#include "HostInterfaces.h"
#include "Rt_AbstractOutput.h"
#include "TextFile.h"

class TAbstractNetlistWriter : public TOutputFileMaker {
 public:
  explicit TAbstractNetlistWriter(TOutputSettings* settings);

  // Writes the file: names it, reports it, walks as WalkMode says,
  // registers its editor kind and reports it written.
  void Execute() override;
  virtual void WalkTopDocument();
  virtual void WalkDocumentsByLevel();
  virtual void SpareHook1() {}
  virtual void SpareHook2() {}
  virtual void BeginProject(IProject*) {}
  virtual void EndProject(IProject*) {}
  virtual void VisitDocument(IDocument* document);
  virtual void BeginDocument(IDocument*) {}
  virtual void EndDocument(IDocument*) {}
  virtual void WalkDocument(IDocument* document);
  virtual void VisitComponent(IPart*) {}
  virtual void BeginComponentPins(IPart*) {}
  virtual void EndComponentPins(IPart*) {}
  virtual void VisitSheetSymbol(ISheetSymbol*) {}
  virtual void SpareHook3() {}
  virtual void SpareHook4() {}
  virtual void VisitNet(INet* net);
  virtual void BeginNet(INet*) {}
  virtual void EndNet(INet*) {}
  virtual void WalkNets(IDocument* document);
  virtual void BeginNets(IDocument*) {}
  virtual void EndNets(IDocument*) {}
  virtual void WalkComponents(IDocument* document);
  virtual void BeginComponents(IDocument*) {}
  virtual void EndComponents(IDocument*) {}
  virtual void WalkSheetSymbols(IDocument* document);
  virtual void BeginSheetSymbols(IDocument*) {}
  virtual void EndSheetSymbols(IDocument*) {}
  virtual void SpareHook5() {}
  virtual void SpareHook6() {}
  virtual void SpareHook7() {}
  // A net member or a component pin.
  virtual void VisitPin(INetItem*) {}
  virtual void VisitLastPin(INetItem* pin) { VisitPin(pin); }
  virtual void SpareHook8() {}
  virtual void SpareHook9() {}
  virtual void WalkByComponentPins(IDocument* document);
  // Opens OutputFileName through the host, walks as WalkMode says and
  // closes it.
  void WriteOutputFile();

  TIntfPtr<IDocument> CurrentDocument;  // the document the by-level walk visits
  std::string FileExtension = "NET";
  std::string EditorKind = "TEXT";
  TTextFile OutputFile;
  bool ComponentsBeforeNets = true;
  bool ByComponentPins = false;
  bool SingleMemberNets = true;
  bool AllNets = false;
  // 0: every schematic and VHDL document by hierarchy level, highest first;
  // 1: the project's top document; other: no walk.
  std::uint8_t WalkMode = 1;
};
