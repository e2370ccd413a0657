#pragma once
// "EDIF Netlist Properties": the target device picked from Netsmith's
// device table, and whether Netsmith inserts IO buffers.
#include <memory>

#include "Edif_FPGA_Settings.h"
#include "Rt_AbstractOutput.h"

class TEdifSetup_Form : public TOutputPropertiesForm {
 public:
  // The combo box lists the settings' device names, in the table's order, so
  // a combo index is a device-table index.
  explicit TEdifSetup_Form(TEdifSettings& settings);
  std::string ClassName() const override { return "TEdifSetup_Form"; }

  void LoadFromSettings() override;
  void SaveToSettings() override;
  // The check box shows only for devices that offer IO buffers.
  void ComboBox_VendorFamilyChange(TComponent* sender);

  TLabel* Label1;
  TTeComboBox* ComboBox_VendorFamily;
  TTeCheckBox* CheckBox_InsertIOBuffers;
  TTeButton* OkButton;
  TTeButton* CancelButton;

 private:
  TEdifSettings& settings_;
};

// The properties-form factory: nil unless the settings are EDIF settings.
std::unique_ptr<TOutputPropertiesForm> CreateEdifSetupForm(TOutputSettings* settings);
