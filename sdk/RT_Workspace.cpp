#include "RT_Workspace.h"

#include <cstdio>

#include "Win32.h"

namespace {

HMODULE g_manager = nullptr;
TGetWorkspace g_get_workspace = nullptr;

TIntfPtr<IHostWorkspace> workspace() {
  TIntfPtr<IHostWorkspace> ws;
  HostCall(GetWorkspaceInterface(ws.Out()));
  return ws;
}

}  // namespace

std::int32_t GetWorkspaceInterface(IHostWorkspace** workspace) {
  *workspace = nullptr;
  return SafecallBody([&] {
    if (!g_manager) g_manager = GetModuleHandleA("Loomhall.dll");
    if (g_manager && !g_get_workspace)
      g_get_workspace = reinterpret_cast<TGetWorkspace>(GetProcAddress(g_manager, kWorkspaceApiName));
    if (g_get_workspace) g_get_workspace(workspace);
  });
}

void FinalizeUnit_RT_Workspace() {
  g_manager = nullptr;
  g_get_workspace = nullptr;
}

void AddWorkspaceMessage(const std::string& messageClass, const std::string& text, const std::string& source,
                         const std::string& document, const std::string& process, const std::string& parameters,
                         std::int32_t imageIndex) {
  if (TIntfPtr<IHostWorkspace> ws = workspace()) {
    HostCall(ws->AddMessage(messageClass.c_str(), text.c_str(), source.c_str(), document.c_str(), process.c_str(),
                            parameters.c_str(), imageIndex, 0));
    return;
  }
  std::fprintf(stderr, "%s %s: %s (%s)\n", messageClass.c_str(), source.c_str(), text.c_str(), document.c_str());
}

void ClearWorkspaceMessages() {
  if (TIntfPtr<IHostWorkspace> ws = workspace()) HostCall(ws->ClearMessages());
}
