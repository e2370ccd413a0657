#pragma once
// Helpers of PldForge's tests: scratch folders and files, programs, and the
// host stand-in run in-process with the client layer bound to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../host/HostTestKit.h"
#include "PLD_Generator.h"
#include "PLD_Settings.h"
#include "SdkUnits.h"

namespace pldkit {

using hostkit::ReadFile;
using hostkit::Run;
using hostkit::TRun;
using hostkit::TScratch;
using hostkit::WriteFile;

// The settings line of the defaults, as the host stores it.
inline const std::string kDefaultSettingsLine =
    "Record=QuillonSettings|PldMinimizeMethod=1|PldDeviceName=Virtual|PldDeviceLibrary=Virtual|PldSecureDevice=False|"
    "PldDeactivateUnusedORTerms=False|PldSuppressProductTermsMerging=True|PldOneHotBitStateMachine=False|"
    "PldOutputOptionAscii=False|PldOutputOptionAbsolute=True|PldOutputOptionErrorList=True|"
    "PldOutputOptionBerkelyPla=False|PldOutputOptionExpandedMacro=False|PldOutputOptionEdif=False|"
    "PldOutputOptionHex=False|PldOutputOptionJedec=True|PldOutputOptionPalasm=False|PldOutputOptionPdif=False|"
    "PldOutputOptionXnf=False|PldOutputOptionFusePlotInDoc=True|PldOutputOptionEquationsInDoc=True|"
    "PldBestForPolarity=False|PldDeMorgan=False|PldKeepXOR=False|PldProductTermSharing=False|UseVirtualDevice=False|"
    "UsePinNode=True";

// PLD settings with their defaults, of a generator that is never initialised.
inline std::unique_ptr<TPldSettings> NewPldSettings() {
  static TOutputGenerator generator(PldOutputFactories(), kPldGeneratorName);
  return NewSettings<TPldSettings>(generator);
}

// A host over a project text with the client layer bound to it, as in a
// freshly loaded plug-in; every reference is back at the end.
class HostFixture : public testing::Test {
 protected:
  void Start(const std::string& project, std::vector<std::string> without = {}) {
    forgehost::THostOptions options;
    options.Without = std::move(without);
    host = hostkit::Host(dir.str(), project, options);
    SdkInitializeUnits();
  }
  void TearDown() override {
    if (!host) return;
    SdkFinalizeUnits();
    EXPECT_EQ(host->OutstandingRefs(), std::vector<std::string>{});
    host.reset();
  }
  // The panel entries as "[Class] source: text".
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const forgehost::TPanelEntry& e : host->Panel().Entries())
      out.push_back(e.Class + " " + e.Source + ": " + e.Text);
    return out;
  }

  TScratch dir;
  std::unique_ptr<forgehost::THost> host;
};

}  // namespace pldkit
