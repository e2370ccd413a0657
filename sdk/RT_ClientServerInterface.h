#pragma once
// The host client: its entry points in the host executable, the client
// object, and the wrappers the plug-ins call. A wrapper whose entry point is
// not bound does nothing and returns its default (empty text, nil, 0).
#include <array>
#include <cstdint>
#include <string>

#include "HostInterfaces.h"
#include "Win32.h"

extern const std::array<const char*, 77> kClientApiNames;

// Binds the client family from the host executable (GetHostModule).
void LoadClientApiTable();
// The slot bound to kClientApiNames[index], nil when unbound.
FARPROC ClientApiSlot(std::size_t index);

// Unit start-up: binds the table and fetches the client object through
// ClientAPI_GetClientInterface. The unit keeps the pointer without a
// reference of its own; the host keeps the client alive. Shut-down forgets
// both.
void InitializeUnit_RT_ClientServerInterface();
void FinalizeUnit_RT_ClientServerInterface();

// The client with a new reference; nil without one.
TIntfPtr<IClient> GetClient();
HWND ClientMainWindowHandle();  // 0 without a client
TIntfPtr<IEditorView> ClientFocusedView();
TIntfPtr<IEditorDocument> ClientDocumentByPath(const std::string& path);
// Shows text on the host's status line (mode 0 or 1); nothing without a client.
void ClientStatusMessage(std::int32_t mode, const std::string& text);

std::string ClientExtractFileDirFromPath(const std::string& path);  // ends in "/"
std::string ClientExtractFileExtFromPath(const std::string& path);
std::string ClientExtractFileNameFromPath(const std::string& path);  // no folder, no extension
std::string ClientExtractWholeFileNameFromPath(const std::string& path);
std::string ClientForceFileNameExtension(const std::string& path, const std::string& ext);
