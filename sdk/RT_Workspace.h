#pragma once
// The workspace object of the workspace manager "Loomhall.dll": the host's
// message panel.
#include <cstdint>
#include <string>

#include "HostInterfaces.h"

// The manager's one entry point.
constexpr const char* kWorkspaceApiName = "GetWorkspace";

// S_OK, with *workspace a new reference or nil when the manager or its
// GetWorkspace is missing; E_UNEXPECTED when the call raised. The module and
// entry are looked up until found, then kept.
std::int32_t GetWorkspaceInterface(IHostWorkspace** workspace);
// Unit shut-down: forgets the kept module and entry.
void FinalizeUnit_RT_Workspace();

// One entry for the message panel. Without a workspace it goes to stderr as
// "[Class] source: text (document)", so that nothing is lost.
void AddWorkspaceMessage(const std::string& messageClass, const std::string& text, const std::string& source,
                         const std::string& document, const std::string& process, const std::string& parameters,
                         std::int32_t imageIndex);
// Clears the panel; nothing without a workspace.
void ClearWorkspaceMessages();
