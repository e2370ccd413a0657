#pragma once
// "Configure PLD Compiler": the properties dialog of the PLD settings, with
// the tabs "Options" (target device, compiler options, optimisations, node
// style) and "Output Formats" (the files the compiler makes).
#include <memory>
#include <string>

#include "PLD_Settings.h"
#include "Rt_AbstractOutput.h"

class TPLDPropertiesForm : public TOutputPropertiesForm {
 public:
  // Builds the controls; the first tab is selected.
  explicit TPLDPropertiesForm(TPldSettings& settings);
  std::string ClassName() const override { return "TPLDPropertiesForm"; }

  // Selects the tab last saved with (case aside; the current one stays when
  // none matches), then shows the settings.
  void LoadFromSettings() override;
  // Writes the controls back and remembers the tab shown.
  void SaveToSettings() override;

  // "&Change...": the PLD server's device chooser.
  void ChangeDeviceClick(TComponent* sender);
  // "Use &Virtual Device (Device Independent)".
  void UseVirtualDeviceClick(TComponent* sender);

  // The device library: kept by the form, not shown.
  std::string DeviceLibrary;

  TTeTabControl* PageControl;
  TTeTabSheet* OptionsSheet;
  TTeTabSheet* OutputFormatsSheet;

  TTeGroupBox* TargetDeviceGroup;
  TTeEdit* TargetDevice;
  TTeCheckBox* UseVirtualDevice;
  TTeButton* ChangeDevice;

  TTeGroupBox* OptionsGroup;
  TTeCheckBox* SecureDevice;
  TTeCheckBox* DeactivateUnusedORTerms;
  TTeCheckBox* OneHotBitStateMachine;
  TTeCheckBox* SuppressProductTermsMerging;

  TTeGroupBox* OptimizationsGroup;
  TTeCheckBox* UseDemorganandPolarity;
  TTeCheckBox* DemorganAllEquations;
  TTeCheckBox* KeepXOR;
  TTeCheckBox* ShareProductTerms;
  TLabel* Label2;
  TTeComboBox* MinimizeMethod;

  TTeRadioGroup* NodeRadioGroup;

  TTeGroupBox* DownloadGroup;
  TTeCheckBox* Jedec;
  TTeCheckBox* AsciiHL;
  TTeCheckBox* Hex;

  TTeGroupBox* OutputGroup;
  TTeCheckBox* PalasmPDS;
  TTeCheckBox* ExpandedMacroMX;
  TTeCheckBox* BerkelyPLA;
  TTeCheckBox* ErrorListLST;
  TTeCheckBox* XNF;
  TTeCheckBox* PDIFPDF;
  TTeCheckBox* EDIF;

  TTeGroupBox* SimulationGroup;
  TTeCheckBox* AbsoluteABS;

  TTeGroupBox* DocumentationGroup;
  TTeCheckBox* FusePlotInDocFile;
  TTeCheckBox* EquationsInDocFile;

  TTeButton* OkButton;
  TTeButton* CancelButton;

 private:
  // The check box of every Boolean setting.
  struct TBinding {
    TTeCheckBox* TPLDPropertiesForm::*Box;
    bool TPldSettings::*Field;
  };
  static const TBinding kBindings[];
  // "Use Node" for Atmel's v750 and v2500 devices, else "Use Pinnode".
  void SelectNodeStyleForDevice();
  void EnableDeviceChoice();

  TPldSettings& settings_;
};

enum : int { kUsePinnode = 0, kUseNode = 1 };

// The properties-form factory of the generator: nil without PLD settings.
std::unique_ptr<TOutputPropertiesForm> CreatePldPropertiesForm(TOutputSettings* settings);
