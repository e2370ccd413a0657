#pragma once
// The settings of the EDIF generator (target device by vendor and family,
// IO buffers, another synthesis input) and the run-time binding of the
// Netsmith library that supplies the device table and runs the synthesis.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Rt_AbstractOutput.h"
#include "Netsmith/frame/netsmith_api.h"

// The bound entry points; valid only while NetsmithLoaded().
struct TNetsmithEntries {
  decltype(&qzNetsmith) Netsmith = nullptr;
  decltype(&qzNetsmith_SetCallback_InterpretParameters) SetCallbackInterpretParameters = nullptr;
  decltype(&qzNetsmith_SetCallback_ErrorMesssage) SetCallbackErrorMessage = nullptr;
  decltype(&qzVHDLGetVendorAndFamilyStrings) GetVendorAndFamilyStrings = nullptr;
  decltype(&qzNetsmithGetDevlistIndex) GetDevlistIndex = nullptr;
  decltype(&qzNetsmithIsIOBuffersVisible) IsIOBuffersVisible = nullptr;
  decltype(&qzNetsmithGetVendorFromIndex) GetVendorFromIndex = nullptr;
  decltype(&qzNetsmithGetFamilyFromIndex) GetFamilyFromIndex = nullptr;
  decltype(&qzNetsmithGetOutputFileNameDefaultExtension) GetOutputFileNameDefaultExtension = nullptr;
};

// Loads <host folder>System/Netsmith.dll and binds its entry points by name
// (a missing one stays nil); true when the library is loaded. Loads again
// after UnloadNetsmithLibrary.
bool LoadNetsmithLibrary();
void UnloadNetsmithLibrary();
bool NetsmithLoaded();
const TNetsmithEntries& NetsmithEntries();

// Device queries through the loaded library; "" / 0 / false when it or the
// entry point is missing.
std::string NetsmithDefaultExtension(const std::string& vendor, const std::string& family);
std::string NetsmithVendorFromIndex(std::int32_t index);
std::string NetsmithFamilyFromIndex(std::int32_t index);

class TEdifSettings : public TOutputSettings {
 public:
  // Fills the device-name list from Netsmith; made with NewSettings (or
  // CreateEdifSettings), which sets the defaults.
  explicit TEdifSettings(TOutputGenerator& generator);

  void SetDefaults() override;
  void WriteParameters(std::string& buffer) override;
  // Only a line whose "Record" is "EdifView" (case aside) is read.
  void ReadParameters(const std::string& text) override;

  // The device-table index of (Vendor, Family).
  std::int32_t GetDevListIndex() const;
  bool IsIOBuffersVisible(std::int32_t index) const;
  void SetDeviceFromIndex(std::int32_t index);
  const std::vector<std::string>& GetDeviceNames() const { return deviceNames_; }

  std::string Vendor;  // at most 255 characters
  std::string Family;  // at most 255 characters
  bool InsertIoBuffers = true;
  std::string FVIFN;  // another synthesis input; "" for the generated VHDL

 private:
  std::vector<std::string> deviceNames_;
};

inline constexpr const char* kEdifRecord = "EdifView";
inline constexpr const char* kDefaultVendor = "xilinx";
inline constexpr const char* kDefaultFamily = "4k";

// The settings factory: nil, after the error box "Netsmith.dll not found.",
// when the library cannot be loaded.
std::unique_ptr<TOutputSettings> CreateEdifSettings(TOutputGenerator& generator);
