#include "SdkUnits.h"

#include "PCBProcs.h"
#include "Rt_AbstractOutput.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "SchProcs.h"
#include "VFSAPI.h"

void SdkInitializeUnits() {
  InitializeUnit_RT_ClientServerInterface();
  InitializeUnit_VFSAPI();
  InitializeUnit_SchProcs();
  InitializeUnit_PCBProcs();
  InitializeUnit_Rt_AbstractOutput();
}

void SdkFinalizeUnits() {
  FinalizeUnit_Rt_AbstractOutput();
  FinalizeUnit_RT_Workspace();
  FinalizeUnit_PCBProcs();
  FinalizeUnit_SchProcs();
  FinalizeUnit_VFSAPI();
  FinalizeUnit_RT_ClientServerInterface();
}
