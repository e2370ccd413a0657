#pragma once
// The symbol-logic library "pldnet.sdf": for every schematic symbol a PLD
// design may hold, its pins and the CUPL equations that implement it, with
// bodies per device, per device-name prefix ("family") and per family class.
// TSymbols reads one symbol for one device.
//
// One section of the file:
//   SYMBOL name pin-count
//   PINS
//   name-kind name-kind ...          (any number of lines)
//   BODY | BODY-SPLD | BODY-CPLD | BODY-<DEVICE> | BODY-FAMILY-<prefix>
//   equations, each ending with ";" at the end of a line
//   BODY-UNCONNECTED                 (optional: "pin = value ;" lines)
//   %%
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Token kinds of an equation.
inline constexpr const char* kTokenPin = "PIN";
inline constexpr const char* kTokenOperator = "OPERATOR";
inline constexpr const char* kTokenOther = "OTHER";

// The longest line the library may hold.
inline constexpr std::size_t kMaxSymbolLine = 255;

struct TSymbolPin {
  std::string Name, Kind;
  std::string DefaultNet;  // from the BODY-UNCONNECTED lines, else ""
};

struct TEquationToken {
  std::string Text, Kind;
  std::string Net;  // "" here; the part logic fills it
};

struct TSymbolEquation {
  std::vector<TEquationToken> Tokens;
  std::vector<std::string> OutputPins;  // pins met left of "=", in order
  std::vector<std::string> InputPins;   // pins met right of it
  bool SinglePin = true;                // all pins met are one name, or none was met
};

// Family codes of complex PLDs (3, 7, 8, 9) and of simple ones (0, 1, 2, 4, 5, 6).
bool IsCpldFamily(std::uint8_t family);
bool IsSimplePldFamily(std::uint8_t family);

// The token scanners; each takes a token from the front of line and leaves
// the rest. A quote opens a token that runs to the next quote (both dropped).
void ScanPinsLineToken(std::string& line, std::string& token);  // the entries of a pin line
void ScanPinToken(std::string& line, std::string& token);       // the name, then the kind, of an entry
// before: the separators in front; word: the text up to the next separator
// (a quote belongs to it); after: the separators that follow. All trimmed.
void ScanEquationToken(std::string& line, std::string& before, std::string& word, std::string& after);

class TSymbols {
 public:
  // Reads the library; the device name is kept upper-cased.
  TSymbols(const std::string& fileName, std::uint8_t familyCode, const std::string& deviceName);

  // Reads the symbol's pins and the equations of the body chosen for the
  // device. False when the library cannot be read or holds a line longer
  // than 255 characters, or when the symbol line, the "PINS" line or the
  // chosen body is missing, or the pin count does not match; Error() then
  // says which.
  bool Find(const std::string& symbolName);

  const std::string& SymbolName() const { return name_; }
  int PinCount() const { return pinCount_; }
  const std::vector<TSymbolPin>& Pins() const { return pins_; }
  bool IsPinName(const std::string& name) const { return pinNames_.count(name) != 0; }
  const std::vector<TSymbolEquation>& Equations() const { return equations_; }
  // False once a pad pin ("IPIN", "OPIN", "IOPIN") was read.
  bool IsLogicSymbol() const { return isLogic_; }
  // The header of the body read, e.g. "BODY-SPLD".
  const std::string& Body() const { return body_; }
  const std::string& Error() const { return error_; }

  const std::string& DeviceName() const { return device_; }
  std::uint8_t FamilyCode() const { return family_; }

 private:
  bool Fail(std::string why);
  std::string ChooseBody(std::size_t symbolLine);
  bool ReadPins(std::size_t& at);
  void ReadEquations(std::size_t& at);
  void ReadDefaults(std::size_t at);
  void AddPin(const std::string& name, const std::string& kind);

  std::vector<std::string> lines_;
  std::string readError_;  // why the library cannot be used at all
  std::string device_;
  std::uint8_t family_;

  std::string name_;
  int pinCount_ = 2;
  std::vector<TSymbolPin> pins_;
  std::set<std::string> pinNames_;
  std::vector<TSymbolEquation> equations_;
  bool isLogic_ = true;
  std::string body_, error_;
};
