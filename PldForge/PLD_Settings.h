#pragma once
// The PLD compiler settings: the target device and library, the options
// handed to the PLD server's compiler, and the output files to make. Stored
// in the host as one parameter string whose "Record" is "QuillonSettings".
#include <cstdint>
#include <memory>
#include <string>

#include "Rt_AbstractOutput.h"

// Logic minimisation methods of the compiler.
inline constexpr std::uint8_t kMinimizeNone = 0, kMinimizeQuick = 1, kMinimizeQuineMcClusky = 2, kMinimizePresto = 3,
                               kMinimizeHeuristic = 4;

inline constexpr const char* kVirtualDevice = "Virtual";

class TPldSettings : public TOutputSettings {
 public:
  // Made with NewSettings (or CreatePldSettings), which sets the defaults.
  using TOutputSettings::TOutputSettings;

  void SetDefaults() override;
  // The stored fields (not the effective device) as one parameter string.
  void WriteParameters(std::string& buffer) override;
  // Names without regard to case, values trimmed. An absent Boolean leaves
  // its field; an absent device name or library empties it; an absent,
  // non-numeric or out-of-range method reads as 0.
  void ReadParameters(const std::string& text) override;

  // "Virtual" when UseVirtualDevice is set, else the stored values.
  std::string GetDeviceName() const;
  std::string GetDeviceLibrary() const;
  // The effective device is "Virtual" (case aside), or an Atmel "v750..." or
  // "v2500..." device: the symbol library is then read with family code 9.
  bool IsVirtualFamilyDevice() const;

  bool UsePinNode = false;
  std::string DeviceName;     // at most 255 characters
  std::string DeviceLibrary;  // at most 255 characters
  std::uint8_t MinimizeMethod = kMinimizeNone;
  bool SecureDevice = false;
  bool DeactivateUnusedORTerms = false;
  bool SuppressProductTermsMerging = false;
  bool OneHotBitStateMachine = false;
  bool OutputOptionAscii = false;
  bool OutputOptionAbsolute = false;
  bool OutputOptionErrorList = false;
  bool OutputOptionBerkelyPla = false;
  bool OutputOptionExpandedMacro = false;
  bool OutputOptionEdif = false;
  bool OutputOptionHex = false;
  bool OutputOptionJedec = false;
  bool OutputOptionPalasm = false;
  bool OutputOptionPdif = false;
  bool OutputOptionXnf = false;
  bool OutputOptionFusePlotInDoc = false;
  bool OutputOptionEquationsInDoc = false;
  bool BestForPolarity = false;
  bool DeMorgan = false;
  bool KeepXOR = false;
  bool ProductTermSharing = false;
  bool UseVirtualDevice = false;
};

// Atmel's "v750..." and "v2500..." devices are read as the virtual family;
// they also want their buried nodes declared as NODE.
bool IsAtmelVirtualFamily(const std::string& library, const std::string& device);

// The settings factory of the generator.
std::unique_ptr<TOutputSettings> CreatePldSettings(TOutputGenerator& generator);
