#pragma once
// The EDIF generation: structural VHDL from the schematic, one synthesis run
// of Netsmith on it, the netlist renamed after the top design and the
// synthesis log moved to the temporary folder.
#include <cstdint>
#include <memory>
#include <string>

#include "HostInterfaces.h"
#include "Rt_AbstractNetlister.h"

inline constexpr const char* kEdifGeneratorName = "EDIF";

class TEdifGenerator : public TAbstractNetlistWriter {
 public:
  explicit TEdifGenerator(TOutputSettings* settings);
  ~TEdifGenerator() override;  // unloads Netsmith

  void Execute() override;

  // After a successful run: the netlist copied to the name composed from
  // the design name in buffer (when it names one), the old file deleted.
  void RenameToDesignName(const std::string& buffer);
};

// The command line for Netsmith from a parameter string; valid until the
// next call.
const char* InterpretEdifParameters(const char* params);
// One diagnostic of a run, added to the message panel.
void ReportSynthesisMessage(const char* kind, const char* text, std::int32_t line, const char* fileName);
// The value in double quotes when it holds a blank.
std::string QuoteIfBlank(const std::string& value);
// Every entry of external replaces the same-named one of buffer, or joins
// it, at the end.
void MergeExternalParameters(std::string& buffer, const std::string& external);
// Copies fromFolder + name to toFolder + name, replacing it, and deletes the
// source when that worked.
bool MoveFileBetweenFolders(const std::string& name, const std::string& fromFolder, const std::string& toFolder);

// The text handed to FpgaForgeSetExternalParameters (copied), or nil.
void SetExternalParameters(const char* text);
const std::string* ExternalParameters();

std::unique_ptr<TOutputFileMaker> CreateEdifGenerator(TOutputSettings* settings);
TOutputFactories EdifOutputFactories();
std::int32_t CreateEdifOutputGenerator(IOutputGenerator** generator);
