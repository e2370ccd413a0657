/*
 * Starts the host's PLD server and fetches its interface, with a panel message when there is none.
 */
#include "Rt_Quillon.h"

#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Win32.h"

std::int32_t GetPldInterface(IPld** intf) {
  *intf = nullptr;
  return SafecallBody([&] {
    // GetModuleHandleA finds only modules already loaded, so the start has to come first.
    if (TIntfPtr<IClient> client = GetClient()) client->StartServer("PLD");
    HMODULE server = GetModuleHandleA(kPldServerModule);
    if (!server) return;
    if (auto get = reinterpret_cast<TPldApi_GetPldInterface>(GetProcAddress(server, kPldApiName))) get(intf);
  });
}

TIntfPtr<IPld> RequirePldInterface(const std::string& source) {
  TIntfPtr<IPld> pld;
  HostCall(GetPldInterface(pld.Out()));
  if (!pld) AddWorkspaceMessage("[Error]", kPldServerMissing, source, "", "", "", 71);
  return pld;
}
