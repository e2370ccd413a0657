/*
 * Gives the PLD settings their defaults and turns them to and from a parameter string, with the
 * base class doing its own share first each time. The Boolean settings run through one table of
 * key, field and default, which SetDefaults, WriteParameters and ReadParameters loop over alike.
 * What is stored is the device as chosen; the effective device is worked out on demand from
 * UseVirtualDevice by the getters.
 */
#include "PLD_Settings.h"

#include "Rt_Param.h"
#include "Rt_Util.h"

namespace {

// Field points to a member of TPldSettings, so one loop can reach all the rows' settings. A new
// row is defaulted, written and read at once; changing a Key means that strings stored under the
// old one no longer reach the field.
struct TBooleanKey {
  const char* Key;
  bool TPldSettings::*Field;
  bool Default;
};

// In the order they are written, after the method, the device and the
// library; UsePinNode comes last.
constexpr TBooleanKey kBooleans[] = {
    {"PldSecureDevice", &TPldSettings::SecureDevice, false},
    {"PldDeactivateUnusedORTerms", &TPldSettings::DeactivateUnusedORTerms, false},
    {"PldSuppressProductTermsMerging", &TPldSettings::SuppressProductTermsMerging, true},
    {"PldOneHotBitStateMachine", &TPldSettings::OneHotBitStateMachine, false},
    {"PldOutputOptionAscii", &TPldSettings::OutputOptionAscii, false},
    {"PldOutputOptionAbsolute", &TPldSettings::OutputOptionAbsolute, true},
    {"PldOutputOptionErrorList", &TPldSettings::OutputOptionErrorList, true},
    {"PldOutputOptionBerkelyPla", &TPldSettings::OutputOptionBerkelyPla, false},
    {"PldOutputOptionExpandedMacro", &TPldSettings::OutputOptionExpandedMacro, false},
    {"PldOutputOptionEdif", &TPldSettings::OutputOptionEdif, false},
    {"PldOutputOptionHex", &TPldSettings::OutputOptionHex, false},
    {"PldOutputOptionJedec", &TPldSettings::OutputOptionJedec, true},
    {"PldOutputOptionPalasm", &TPldSettings::OutputOptionPalasm, false},
    {"PldOutputOptionPdif", &TPldSettings::OutputOptionPdif, false},
    {"PldOutputOptionXnf", &TPldSettings::OutputOptionXnf, false},
    {"PldOutputOptionFusePlotInDoc", &TPldSettings::OutputOptionFusePlotInDoc, true},
    {"PldOutputOptionEquationsInDoc", &TPldSettings::OutputOptionEquationsInDoc, true},
    {"PldBestForPolarity", &TPldSettings::BestForPolarity, false},
    {"PldDeMorgan", &TPldSettings::DeMorgan, false},
    {"PldKeepXOR", &TPldSettings::KeepXOR, false},
    {"PldProductTermSharing", &TPldSettings::ProductTermSharing, false},
    {"UseVirtualDevice", &TPldSettings::UseVirtualDevice, false},
    {"UsePinNode", &TPldSettings::UsePinNode, true},
};

}  // namespace

// The library matches in any case but the device prefix does not: "ATMEL" with "v750c" is true,
// with "V750C" false.
bool IsAtmelVirtualFamily(const std::string& library, const std::string& device) {
  return SameText(library, "Atmel") && (device.starts_with("v750") || device.starts_with("v2500"));
}

void TPldSettings::SetDefaults() {
  TOutputSettings::SetDefaults();
  DeviceName = kVirtualDevice;
  DeviceLibrary = kVirtualDevice;
  MinimizeMethod = kMinimizeQuick;
  for (const TBooleanKey& b : kBooleans) this->*b.Field = b.Default;
}

void TPldSettings::WriteParameters(std::string& buffer) {
  TOutputSettings::WriteParameters(buffer);
  TParameterList list;
  list.SetState_AddParameterAsString("Record", "QuillonSettings");
  list.SetState_AddParameterAsInteger("PldMinimizeMethod", MinimizeMethod);
  list.SetState_AddParameterAsString("PldDeviceName", DeviceName);
  list.SetState_AddParameterAsString("PldDeviceLibrary", DeviceLibrary);
  for (const TBooleanKey& b : kBooleans) list.SetState_AddParameterAsBoolean(b.Key, this->*b.Field);
  ParamListToString(list, buffer);
}

void TPldSettings::ReadParameters(const std::string& text) {
  TOutputSettings::ReadParameters(text);
  std::string value;
  std::int32_t method = 0;
  // The range is checked before the cast, which would wrap: 257 would turn into 1, a valid method.
  // An absent method ends as kMinimizeNone, not as the kMinimizeQuick of SetDefaults.
  MinimizeMethod = GetParamValueStr(text, "PldMinimizeMethod", value) && TryStrToInt(value, method) && method >= 0 &&
                           method <= 255
                       ? std::uint8_t(method)
                       : kMinimizeNone;
  GetParamValueStr(text, "PldDeviceName", DeviceName);
  GetParamValueStr(text, "PldDeviceLibrary", DeviceLibrary);
  // A stored value that does not match "True", such as "1", clears the field.
  for (const TBooleanKey& b : kBooleans)
    if (GetParamValueStr(text, b.Key, value)) this->*b.Field = SameParameterName(value, "True");
}

// The stored name stays untouched while the virtual device is in force, so clearing
// UseVirtualDevice brings it back.
std::string TPldSettings::GetDeviceName() const { return UseVirtualDevice ? kVirtualDevice : DeviceName; }

std::string TPldSettings::GetDeviceLibrary() const { return UseVirtualDevice ? kVirtualDevice : DeviceLibrary; }

bool TPldSettings::IsVirtualFamilyDevice() const {
  std::string device = GetDeviceName();
  return SameText(device, kVirtualDevice) || IsAtmelVirtualFamily(GetDeviceLibrary(), device);
}

std::unique_ptr<TOutputSettings> CreatePldSettings(TOutputGenerator& generator) {
  return NewSettings<TPldSettings>(generator);
}
