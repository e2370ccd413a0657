#pragma once
// The schematic-to-CUPL translator: turns the schematic document of the
// current project into one CUPL source for one PLD device. It reads the
// components, pins and nets through the host's design model, takes each
// component's logic from "pldnet.sdf", builds the equations, gives the pads
// device pins, declares pins and nodes, and reports in the message panel.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HostInterfaces.h"
#include "PldNet.h"

// The source of the translator's panel entries.
inline constexpr const char* kSchToPldSource = "SchToPLD";
inline constexpr const char* kSymbolLibraryName = "pldnet.sdf";

// Message codes of the translator.
enum ESchToPldMessage : int {
  kMsgSymbolMissing = 1,
  kMsgCannotOpenFile = 2,
  kMsgTooManyPins = 6,
  kMsgNoMatchingPin = 8,
  kMsgPinInvalid = 9,
  kMsgDoesNotFit = 10,
  kMsgAssigningPin = 11,
  kMsgNameClash = 12,      // two nets become one CUPL name
  kMsgNoDocument = 13,     // no project document is the editor's current one
  kMsgCannotWriteFile = 14,
};

// The notices that frame a run.
inline constexpr const char* kNoticeStarted = "PLD Netlist Translator Started......";
inline constexpr const char* kNoticeSuccessful = "PLD Netlist Translator Successful.";
inline constexpr const char* kNoticeUnsuccessful = "PLD Netlist Translator Unsuccessful.";
inline constexpr const char* kNoticeAborted = "Compilation aborted.";

// The translator's messages and its error flag.
class TSchToPldError {
 public:
  // Loads the message texts and clears the host's message panel.
  void LoadMessages();
  // "(" + four-digit code + "cs): " + text + " " + detail, as "[Error]"; with
  // an object the entry cross-probes to it. The flag is the caller's.
  void PostError(int code, const std::string& detail, IDMObject* object) const;
  void PostNotice(const std::string& text, const std::string& documentName) const;
  // The text of a code ("" for none).
  std::string MessageText(int code) const;

  bool Failed = false;

 private:
  std::vector<std::string> texts_;
};

struct TPart {
  std::string Designator, LibraryReference;
  bool IsLogicPart = false;  // false for a pad
  TIntfPtr<IComponent> Component;
};

// A pin is connected when its net holds another pin, a port, a sheet entry
// or a power object.
bool IsPinConnected(INetItem* pin);

// The components of the schematic document.
class TPldNetList {
 public:
  explicit TPldNetList(TIntfPtr<IDocument> document);
  void LoadParts();
  // The first part of that designator (case-sensitive), or nil.
  TPart* FindPart(const std::string& designator) const;
  // The net on the connected pin of that name of the designator's parts
  // (its first naming object's name when it has one); "" when open. Parts
  // of one component share a designator: the search goes on through them.
  std::string GetPinNetName(const std::string& designator, const std::string& pinName) const;

  IDocument* Document() const { return document_.get(); }
  const std::vector<std::unique_ptr<TPart>>& Parts() const { return parts_; }

 private:
  TIntfPtr<IDocument> document_;
  std::vector<std::unique_ptr<TPart>> parts_;
};

// One pin or node to declare.
struct TPinDeclaration {
  std::string Keyword;   // "PIN", "PIN n", "PINNODE", "PINNODE n" or "NODE"
  std::string Name;      // the CUPL name, "!" in front for an active-low pad
  std::string Comment;   // after the ";"
  std::string NoteLine;  // the comment line under it
};

// The CUPL identifier of a net or pin name: letters and digits kept, "+"
// and "-" spelled out, any other run of characters one "_".
std::string LegalizeCuplIdentifier(const std::string& text);

class TSchToPldTranslator {
 public:
  TSchToPldTranslator(IProject* project, bool virtualFamily, bool usePinNode, std::string deviceLibrary,
                      std::string deviceName, std::string outputFileName);

  // True when the file was produced without error.
  bool Run();

  const TSchToPldError& Errors() const { return errors_; }
  const std::vector<std::string>& EquationLines() const { return equationLines_; }
  const std::vector<std::string>& DeclarationLines() const { return declarationLines_; }
  const std::vector<TPinDeclaration>& PinDeclarations() const { return pinDeclarations_; }
  const TPldNetList* NetList() const { return netList_.get(); }
  const TLogic& Logic() const { return logic_; }
  const std::string& DocumentName() const { return documentName_; }
  std::uint8_t Family() const { return family_; }

 private:
  TIntfPtr<IDocument> FindDocument(IProject* project) const;
  bool LoadDevicePins();
  bool LoadPartLogic();

  void RemoveDeadOutputs();
  void BuildEquations();
  void AssignPadPins();
  void DeclareBuriedNets();
  void DeclareHiddenNodes();
  void DeclareOpenOutputs();
  void BuildDeclarationLines();
  void WriteCuplFile();

  // Pad pins of one pad part.
  struct TPadPins {
    std::vector<std::string> Explicit;  // from the schematic
    bool ActiveHigh = true;
  };
  TPadPins ReadPadPins(IPld* pld, const TPart& part);
  void DeclarePad(const TPart& part, const TPadPins& pins);
  bool IsPohMember(INetItem* member) const;
  void DeclareBuriedNode(const std::string& netName);

  std::string TakeFreePin(const std::vector<std::string>& list);
  std::string TakeInputPin();
  std::string TakeIOPin();
  std::string TakeOutputPin();
  bool IsUsedPin(const std::string& pin) const;
  void UsePin(const std::string& pin);

  // The CUPL name of a net; a second net on one name is an error.
  std::string CuplName(const std::string& net);
  TPinNetLookup NetsOf(const std::string& designator) const;

  bool usePinNode_, virtualFamily_;
  TSchToPldError errors_;
  std::string outputFileName_, deviceName_, deviceLibrary_;
  std::vector<TPinDeclaration> pinDeclarations_;
  std::unique_ptr<TPldNetList> netList_;
  std::vector<std::string> equationLines_, declarationLines_;
  std::uint8_t family_ = 0;
  TLogic logic_;
  std::set<std::string> usedPins_;  // upper-cased
  std::vector<std::string> ioPins_, inputPins_, outputPins_;
  std::string documentName_, editorDocument_;
  std::map<std::string, std::string> cuplNames_;  // CUPL name -> the first net written as it
  std::set<std::string> reportedClashes_;
};
