#pragma once
// The structural VHDL file as the EDIF generation has it written: quietly,
// and with the ready-made EDIF netlist ("macro") of every component of a
// document copied beside it, from the component's EDIF implementation model
// or, for Xilinx parts, from the host's macro folders.
#include <string>
#include <string_view>

#include "VHDL_Generator.h"

// The macro folder of a Xilinx family (case aside), or "" for none.
std::string XilinxMacroFolder(std::string_view family);
// The text before the first ":", or the whole text.
std::string TextBeforeColon(const std::string& text);

class TVHDLGeneratorForEdifNetlister : public TVHDLGenerator {
 public:
  using TVHDLGenerator::TVHDLGenerator;

  // Writes the file; no status text, no reports, no editor kind.
  void Execute() override;
  void AfterDocument(IDocument* document) override;
  std::string VendorName() const override { return Vendor; }

  // The first model of that kind whose architecture fits the device, or nil.
  TIntfPtr<IImplementation> FindImplementation(IPart* component, const std::string& kind,
                                               const std::string& deviceName) const;
  // The lower-cased value of the first parameter named exactly
  // "ARCHITECTURE", or "".
  static std::string ArchitectureOf(IImplementation* model);
  void CopyModelNetlist(IPart* component);
  void CopyXilinxMacro(IPart* component);

  // Set by the EDIF generation before Execute.
  std::string DeviceName;  // Vendor + " " + Family, or Vendor alone
  std::string Family;
  std::string Vendor;
  // Netsmith's default output extension of (Vendor, Family), asked once by
  // the caller: a macro is copied as <library reference>.<extension>.
  std::string DefaultExtension;

 private:
  // The component's cross-probe request; "" when a value cannot travel in
  // a parameter string.
  static std::string CrossProbeParameters(IPart* component);
  // Copies source to the output folder as the component's macro; false,
  // with a warning, when the name is no plain file name or the copy fails.
  bool CopyMacro(IPart* component, const std::string& macroName, const std::string& source, bool fromHostFiles,
                 const std::string& document, const std::string& parameters);
};
