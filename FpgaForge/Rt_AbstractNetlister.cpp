/*
 * Drives the writing of a netlist file: it settles the file name, opens the file, runs the walk
 * chosen by WalkMode and closes the file before its editor kind is registered. The walks fetch
 * documents, parts, nets and pins from the host by index, pass over null items and hand the rest
 * to overridable hooks, so a subclass only has to write text to the shared OutputFile. Only the
 * by-level walk calls BeginProject and EndProject and sets CurrentDocument.
 */
#include "Rt_AbstractNetlister.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ModelAccess.h"
#include "RT_ClientServerInterface.h"
#include "Rt_Util.h"
#include "VFSAPI.h"

TAbstractNetlistWriter::TAbstractNetlistWriter(TOutputSettings* settings) : TOutputFileMaker(settings) {}

void TAbstractNetlistWriter::Execute() {
  // A name set beforehand is kept, which lets a subclass choose one before calling this method.
  // Without a project the path stays empty and the name is composed from that.
  if (OutputFileName.empty()) {
    TIntfPtr<IProject> project = GetProject();
    std::string path;
    if (project) HostCall(project->Path(&path));
    ComposeOutputFileName(ClientExtractFileNameFromPath(path), FileExtension, EditorKind, OutputFileName);
  }
  ClientStatusMessage(0, "Writing Netlist to " + std::filesystem::path(OutputFileName).filename().string() + "...");
  NotifyBeginFile(OutputFileName);
  WriteOutputFile();
  // WriteOutputFile has closed the file by now, so the editor kind and the end notice apply to
  // finished contents.
  VfsSetFileEditorName(OutputFileName, EditorKind);
  NotifyEndFile(OutputFileName);
}

void TAbstractNetlistWriter::WriteOutputFile() {
  VfsAssign(OutputFile, OutputFileName);
  OutputFile.Rewrite();
  // Any other mode leaves an empty file, since Rewrite has already run.
  if (WalkMode == 0)
    WalkDocumentsByLevel();
  else if (WalkMode == 1)
    WalkTopDocument();
  OutputFile.Close();
}

void TAbstractNetlistWriter::WalkTopDocument() {
  TIntfPtr<IProject> project = GetProject();
  if (!project) return;
  TIntfPtr<IDocument> top;
  HostCall(project->TopDocument(top.Out()));
  if (top) VisitDocument(top.get());
}

void TAbstractNetlistWriter::WalkDocumentsByLevel() {
  TIntfPtr<IProject> project = GetProject();
  if (!project) return;
  BeginProject(project.get());
  // Every document's level lies between the lowest and the highest, so
  // visiting from the highest level down is a stable sort by level.
  struct TEntry {
    TIntfPtr<IDocument> Document;
    // Read once while collecting, so the comparisons of the sort make no host calls.
    std::int32_t Level;
  };
  std::vector<TEntry> visited;
  std::int32_t count = HostGet(project.get(), &IProject::DocumentCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IDocument> doc = HostItemAt(project.get(), &IProject::DocumentAt, i);
    if (!doc) continue;
    std::string kind;
    HostCall(doc->Kind(&kind));
    if (SameText(kind, "SCH") || SameText(kind, "VHDL"))
      visited.push_back({doc, HostGet(doc.get(), &IDocument::Level)});
  }
  // Levels 1, 3, 2, 3 are visited as 3, 3, 2, 1, with the two level 3 documents in project order.
  std::stable_sort(visited.begin(), visited.end(), [](const TEntry& a, const TEntry& b) { return a.Level > b.Level; });
  for (const TEntry& e : visited) {
    // Set before the visit because overrides compare the document they are given with it.
    CurrentDocument = e.Document;
    VisitDocument(e.Document.get());
  }
  EndProject(project.get());
}

void TAbstractNetlistWriter::VisitDocument(IDocument* document) {
  BeginDocument(document);
  WalkDocument(document);
  EndDocument(document);
}

void TAbstractNetlistWriter::WalkDocument(IDocument* document) {
  // This mode replaces the net walk altogether: parts come with their pins and no net hook is
  // called.
  if (ByComponentPins) {
    WalkByComponentPins(document);
  } else if (ComponentsBeforeNets) {
    WalkComponents(document);
    WalkNets(document);
  } else {
    WalkNets(document);
    WalkComponents(document);
  }
}

void TAbstractNetlistWriter::WalkNets(IDocument* document) {
  BeginNets(document);
  std::int32_t count = HostGet(document, &IDocument::NetCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<INet> net = HostItemAt(document, &IDocument::NetAt, i);
    if (!net || HostGet(net.get(), &INet::WalkExcluded)) continue;
    std::int32_t members = HostGet(net.get(), &INet::MemberCount);
    // AllNets lets even a net without members through; VisitNet still applies its own test
    // afterwards.
    if (AllNets || members > 1 || (SingleMemberNets && members == 1)) VisitNet(net.get());
  }
  EndNets(document);
}

void TAbstractNetlistWriter::VisitNet(INet* net) {
  std::int32_t members = HostGet(net, &INet::MemberCount);
  // A net with fewer than two members is written only if it has a label or power port. A lone pin
  // on an unlabelled net therefore passes WalkNets by default but stops here.
  if (members < 2 && HostGet(net, &INet::LabelPowerPortCount) < 1) return;
  BeginNet(net);
  for (std::int32_t i = 0; i < members; ++i)
    if (TIntfPtr<INetItem> member = HostItemAt(net, &INet::MemberAt, i)) VisitPin(member.get());
  EndNet(net);
}

void TAbstractNetlistWriter::WalkComponents(IDocument* document) {
  BeginComponents(document);
  std::int32_t count = HostGet(document, &IDocument::PartCount);
  for (std::int32_t i = 0; i < count; ++i)
    if (TIntfPtr<IPart> part = HostItemAt(document, &IDocument::PartAt, i)) VisitComponent(part.get());
  EndComponents(document);
}

void TAbstractNetlistWriter::WalkSheetSymbols(IDocument* document) {
  BeginSheetSymbols(document);
  std::int32_t count = HostGet(document, &IDocument::SheetSymbolCount);
  for (std::int32_t i = 0; i < count; ++i)
    if (TIntfPtr<ISheetSymbol> sheet = HostItemAt(document, &IDocument::SheetSymbolAt, i))
      VisitSheetSymbol(sheet.get());
  EndSheetSymbols(document);
}

void TAbstractNetlistWriter::WalkByComponentPins(IDocument* document) {
  std::int32_t count = HostGet(document, &IDocument::PartCount);
  // Two passes put the parts without pins first: pin counts 4, 0, 2 give the second part, then the
  // first and third.
  for (bool withPins : {false, true}) {
    for (std::int32_t i = 0; i < count; ++i) {
      TIntfPtr<IPart> part = HostItemAt(document, &IDocument::PartAt, i);
      if (!part) continue;
      std::int32_t pins = HostGet(part.get(), &IPart::PinCount);
      if ((pins > 0) != withPins) continue;
      BeginComponentPins(part.get());
      for (std::int32_t j = 0; j < pins; ++j) {
        TIntfPtr<INetItem> pin = HostItemAt(part.get(), &IPart::PinAt, j);
        if (!pin) continue;
        // The final index has its own hook, so a subclass can end a pin list differently; by
        // default it forwards to VisitPin.
        if (j == pins - 1)
          VisitLastPin(pin.get());
        else
          VisitPin(pin.get());
      }
      EndComponentPins(part.get());
    }
  }
  std::int32_t sheets = HostGet(document, &IDocument::SheetSymbolCount);
  for (std::int32_t i = 0; i < sheets; ++i)
    if (TIntfPtr<ISheetSymbol> sheet = HostItemAt(document, &IDocument::SheetSymbolAt, i))
      VisitSheetSymbol(sheet.get());
}
