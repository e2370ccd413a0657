#pragma once
// The project file: one hand-written JSON file describing a schematic
// project (documents, components with parts and pins, ports, sheet symbols,
// nets, parameters, implementation models), the editor state, the PLD
// server's device table and the stored settings lines. Connectivity is by
// net name; the design model derives every count from it.
//
// Paths in the file are relative to the file's folder; they are resolved
// and normalised here, so every path below is absolute.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Json.h"

namespace forgehost {

// A refusal of the project (or settings) file: "file:line:column: message",
// or "file: message" when it concerns the file as a whole.
class EProjectFileError : public std::runtime_error {
 public:
  EProjectFileError(const std::string& file, std::optional<TTextPos> pos, const std::string& message);
};

struct TParameterData {
  std::string Name;
  std::string Value;
  std::int32_t Type = 0;  // 0 text, 1 Boolean, 2 integer, 3 float
};

struct TBusData {
  bool Present = false;
  std::string Name;  // the bus-name text; makes the item a bus
  std::string Left;  // bound texts
  std::string Right;
};

// A pin, port, sheet entry, net label or power object.
struct TNetItemData {
  std::string Name;
  std::optional<std::string> Net;  // pins, ports, entries: the net named; none = unconnected
  TTextPos NetPos;
  std::int32_t Io = -1;    // ports only: 0 in, 1 bidirectional, 2 out, other none
  std::int32_t Etype = 0;  // 0 in, 1 io, 2 out, 3-7 other
  TBusData Bus;
  std::int32_t Bit = 0;
  bool Single = false;
  bool Excluded = false;
  std::vector<TParameterData> Parameters;
};

struct TPartData {
  std::string Label;  // instance text; the component's when not given
  bool Excluded = false;
  std::vector<TNetItemData> Pins;
};

struct TModelData {
  std::string Kind;
  std::string Name;
  std::vector<TParameterData> Parameters;  // "arch" comes first, as ARCHITECTURE
  std::string File;                        // absolute; "" when the model names no file
  std::string Location;                    // the host's "where it was found" text
};

struct TComponentData {
  std::string Designator;
  TTextPos DesignatorPos;
  std::string Lib;
  std::string Label;
  bool Excluded = false;
  std::vector<TParameterData> Parameters;
  std::vector<TModelData> Models;
  std::vector<TPartData> Parts;  // at least one
};

struct TSheetData {
  std::string Label;
  std::string Prefix;
  std::string File;  // absolute sub-sheet path
  std::string Ref;   // referenced sheet text, as written
  bool Excluded = false;
  std::vector<TParameterData> Parameters;
  std::vector<TNetItemData> Entries;
};

struct TNetData {
  std::string Name;
  std::optional<std::int32_t> Number;
  std::vector<TNetItemData> Labels;
  std::vector<TNetItemData> Power;
  std::vector<TParameterData> Parameters;
  TBusData Bus;
  std::int32_t Bit = 0;
  bool Single = false;
  bool Excluded = false;
  bool WalkExcluded = false;
  // Count overrides of the net's slots 39, 40, 41, 42, 43 and 69.
  std::optional<std::int32_t> C39, C40, C41, C42, C43, C69;
  bool Implicit = false;  // made for a net name no "nets" entry declares
};

struct TDocumentData {
  std::string Path;  // absolute
  std::string Kind = "SCH";
  std::int32_t Level = 0;
  std::int32_t List = 1;  // 1: the project's documents, 2: its second list
  std::vector<std::string> Texts;
  std::vector<TParameterData> Parameters;
  std::vector<TNetItemData> Ports;
  std::vector<TComponentData> Components;
  std::vector<TSheetData> Sheets;
  std::vector<TNetData> Nets;  // declared nets, then implicit ones in order of first use
};

struct TOpenDocumentData {
  std::string Path;  // absolute
  std::string Kind;
  bool Modified = false;
};

struct TEditorData {
  std::string Current;  // the schematic editor's current document; "" when none
  std::string Focused;  // an Open entry's path; "" when nothing is focused
  std::vector<TOpenDocumentData> Open;
};

struct TPldDeviceData {
  std::string Name;
  std::string Library;
  std::int32_t Family = 0;
  std::string Inputs, Outputs, Io;  // comma-separated pin numbers
};

struct TPldChoiceData {
  std::string Device;
  std::string Library;
  bool Ok = true;
};

struct TPldCompileData {
  bool Ok = true;
  std::vector<std::string> Write;  // output extensions the compile writes (lower case)
  std::vector<std::string> Keep;   // output extensions it leaves as they are
};

struct TPldData {
  std::vector<TPldDeviceData> Devices;
  std::vector<std::string> PinAttributes{"PIN", "PINNUM"};
  std::vector<TPldChoiceData> Choose;
  TPldCompileData Compile;
};

// Stored settings lines by generator name, in file order.
using TSettingsLines = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct TProjectData {
  std::string FileName;  // the project file as named on the command line
  std::string Folder;    // absolute, without a trailing "/"
  std::string Path;      // the project's own path (absolute)
  std::string Title;
  std::optional<std::size_t> Top;  // index into Documents
  std::vector<TParameterData> Parameters;
  std::vector<TDocumentData> Documents;
  TEditorData Editor;
  TPldData Pld;
  TSettingsLines Settings;
  bool Strict = false;
};

// The output extensions of the PLD compiler, in the file maker's order, then
// the documentation file "rep".
extern const std::vector<std::string> kPldOutputExtensions;

// Reads and checks a project file. Unknown keys, wrong types, duplicate
// designators or nets, a "top" or "focused" naming nothing, and (with
// "strict") a net name no "nets" entry declares are refused with their line
// and column.
TProjectData LoadProjectFile(const std::string& fileName);
// The same from a text (fileName is used in messages and for the folder).
TProjectData ParseProjectFile(const std::string& fileName, const std::string& text);

// Reads a whole regular file; refuses other kinds of file.
std::string ReadTextFile(const std::string& fileName);

// folder + "/" + path, normalised ("." and ".." resolved lexically); an
// absolute path stays as it is, normalised.
std::string ResolvePath(const std::string& folder, const std::string& path);

// Reads a settings object (generator name -> array of lines); refusals are
// EJsonError.
TSettingsLines ReadSettingsObject(const TJsonValue& value);

}  // namespace forgehost
