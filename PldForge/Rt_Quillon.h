#pragma once
// The host's PLD server "Quillon.dll": its device database, device chooser
// and CUPL compiler, reached through IPld. Every use asks for the interface
// afresh and releases it afterwards.
#include <cstdint>
#include <string>

#include "HostInterfaces.h"

// The server's entry point in "Quillon.dll".
inline constexpr const char* kPldServerModule = "Quillon.dll";
inline constexpr const char* kPldApiName = "PldApi_GetPldInterface";

// The panel text when there is no server to ask.
inline constexpr const char* kPldServerMissing = "PLD server not available";

// Has the host client start the server "PLD", then asks "Quillon.dll" for
// its interface: S_OK with *intf a new reference, or nil when the module or
// its entry is missing; E_UNEXPECTED when a call raised.
std::int32_t GetPldInterface(IPld** intf);

// The interface, or nil after posting "[Error]" "PLD server not available"
// from source to the message panel.
TIntfPtr<IPld> RequirePldInterface(const std::string& source);
