#pragma once
// The logic of the schematic's components: for each one a private copy of
// its symbol's pins and equations, which the translator prunes, fills with
// the schematic's nets and writes as CUPL equation text.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Symbols.h"

// The schematic net on a pin of the component, "" when the pin is open.
using TPinNetLookup = std::function<std::string(const std::string& pinName)>;
// The CUPL name a net is written as.
using TCuplNamer = std::function<std::string(const std::string& net)>;

// Pin kinds the part logic gives a meaning to.
inline constexpr const char* kPinKindHidden = "HID";
inline constexpr const char* kPinKindPinOutputHigh = "POH";

class TLogicForPart {
 public:
  TLogicForPart(std::string designator, std::string libraryReference)
      : Designator(std::move(designator)), LibraryReference(std::move(libraryReference)) {}

  // Copies the symbol the reader has just found. Hidden pins get the net
  // <designator>_HIDDEN_<n>; the kinds that may be left open get
  // <designator>_UNCONNECTED_<pin>; the others keep the library's default.
  void Instantiate(const TSymbols& reader);

  // By pin name, exact; "" or nil when there is no such pin.
  std::string GetDefaultNet(const std::string& pinName) const;
  std::string GetHiddenNet(const std::string& pinName) const;  // only a pin of kind "HID"
  const TSymbolPin* FindPin(const std::string& pinName) const;

  // Drops the equations that drive only pins the schematic leaves open (or
  // hidden pins) and that no equation reads, until nothing changes.
  void RemoveDeadOutputs(const TPinNetLookup& schematicNet);
  // Takes the pin off the left side of every equation that drives it, and
  // deletes the equations left without an output; false (and nothing done)
  // when an equation reads the pin, or when none drives it.
  bool RemoveOutputPin(const std::string& pinName);

  std::string Designator, LibraryReference;
  int HiddenCount = 0;
  std::vector<TSymbolPin> Pins;
  std::vector<TSymbolEquation> Equations;
};

// Removes pinName from the equation's output pins and, when others are left,
// from its bracketed left side ("[Q0, Q1, Q2]").
void RemovePinFromEquation(TSymbolEquation& equation, const std::string& pinName);

// Gives every pin token its net: the schematic's (as a CUPL name), else the
// pin's hidden net (as a CUPL name), else the pin's default as it is.
void SubstituteNets(TSymbolEquation& equation, const TLogicForPart& part, const TPinNetLookup& schematicNet,
                    const TCuplNamer& cuplName);

// The equation's text lines, with its nets in place of the pins. A line of
// 85 characters or more breaks before a net (never after "!" or "."); the
// continuation starts under the second net.
std::vector<std::string> FormatEquation(const TSymbolEquation& equation);

// True for an equation that would only join a net to itself: more than one
// pin token, all on one net, while the equation names more than one pin.
bool IsSelfConnection(const TSymbolEquation& equation);

class TLogic {
 public:
  TLogicForPart& AddPart(const TSymbols& reader, const std::string& libraryReference, const std::string& designator);
  // The first part logic of that designator (case-sensitive), or nil.
  TLogicForPart* FindPart(const std::string& designator) const;
  const std::vector<std::unique_ptr<TLogicForPart>>& Parts() const { return parts_; }

 private:
  std::vector<std::unique_ptr<TLogicForPart>> parts_;
};
