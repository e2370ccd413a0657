#pragma once
// The PLD compiler settings: the target device and library, the options
// handed to the PLD server's compiler, and the output files to make. Stored
// in the host as one parameter string whose "Record" is "QuillonSettings".
#include <cstdint>
#include <string>

// Logic minimisation methods of the compiler.
inline constexpr std::uint8_t kMinimizeNone = 0, kMinimizeQuick = 1, kMinimizeQuineMcClusky = 2, kMinimizePresto = 3,
                               kMinimizeHeuristic = 4;

inline constexpr const char* kVirtualDevice = "Virtual";

class TPldSettings {
 public:
  TPldSettings() { SetDefaults(); }
  virtual ~TPldSettings() = default;

  virtual void SetDefaults();
  // The stored fields (not the effective device) as one parameter string.
  virtual void WriteParameters(std::string& buffer);
  // Names without regard to case, values trimmed. An absent Boolean leaves
  // its field; an absent device name or library empties it; an absent,
  // non-numeric or out-of-range method reads as 0.
  virtual void ReadParameters(const std::string& text);

  // "Virtual" when UseVirtualDevice is set, else the stored values.
  std::string GetDeviceName() const;
  std::string GetDeviceLibrary() const;
  // The effective device is "Virtual" (case aside), or an Atmel "v750..." or
  // "v2500..." device: the symbol library is then read with family code 9.
  bool IsVirtualFamilyDevice() const;

  bool UsePinNode;
  std::string DeviceName;     // at most 255 characters
  std::string DeviceLibrary;  // at most 255 characters
  std::uint8_t MinimizeMethod;
  bool SecureDevice;
  bool DeactivateUnusedORTerms;
  bool SuppressProductTermsMerging;
  bool OneHotBitStateMachine;
  bool OutputOptionAscii;
  bool OutputOptionAbsolute;
  bool OutputOptionErrorList;
  bool OutputOptionBerkelyPla;
  bool OutputOptionExpandedMacro;
  bool OutputOptionEdif;
  bool OutputOptionHex;
  bool OutputOptionJedec;
  bool OutputOptionPalasm;
  bool OutputOptionPdif;
  bool OutputOptionXnf;
  bool OutputOptionFusePlotInDoc;
  bool OutputOptionEquationsInDoc;
  bool BestForPolarity;
  bool DeMorgan;
  bool KeepXOR;
  bool ProductTermSharing;
  bool UseVirtualDevice;
};

// Atmel's "v750..." and "v2500..." devices are read as the virtual family;
// they also want their buried nodes declared as NODE.
bool IsAtmelVirtualFamily(const std::string& library, const std::string& device);

TPldSettings* CreatePldSettings();
