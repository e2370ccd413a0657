#include "RT_ClientServerInterface.h"

#include "ApiTable.h"
#include "Rt_Util.h"

constexpr std::array<const char*, 77> kClientApiNames = {
    "ClientApi_GetCurrentUserID", "ClientApi_QueryEntity", "ClientApi_QueryDocumentEntity",
    "ClientApi_GetDocumentEntityAbsoluteAddress", "ClientApi_GetDocumentOwnerBinder",
    "ClientApi_GetEditorKindByAddress", "ClientApi_CreateIterator", "ClientApi_DestroyIterator",
    "ClientApi_GetFirstEntity", "ClientApi_GetNextEntity", "ClientApi_OpenDocumentEntity",
    "ClientApi_SetAsCurrentDocument", "ClientApi_RunDocumentPropertiesDialog",
    "ClientApi_RepopulateDocumentEntity", "ClientApi_FindChildDocumentInBinder",
    "ClientApi_FindDocumentByNameInSameFolder", "ClientApi_FindDocumentInstanceAlreadyOpen",
    "ClientApi_FindBinderFromAnyDataHandle", "ClientApi_FindEntityByStorageName",
    "ClientApi_FindEntityByDataHandle", "ClientApi_PerformBackupSaveForDocumentEntity",
    "ClientApi_SendCommandToModule", "ClientApi_PerformSaveForDocumentEntity",
    "ClientApi_PerformLoadForDocumentEntity", "ClientAPI_CreateDocumentLoader",
    "ClientApi_DestroyDocumentLoader", "ClientApi_DestroyDocumentLoaderEx", "ClientApi_LoadDocument",
    "ClientApi_ShowDocument", "ClientAPI_AddKeyStrokeDontLaunch", "ClientAPI_LaunchCurrentHotkey",
    "ClientAPI_AddKeyStrokeAndLaunch", "ClientAPI_CheckProcessParameters", "ClientAPI_GetClientInterface",
    "ClientAPI_GetPrefAnimatedPanels", "ClientAPI_GetPrefSaveToolsLayout", "ClientAPI_GetPrefAutoTransparency",
    "ClientAPI_GetPrefDynamicAutoTransparency", "ClientAPI_GetPrefSuppressStartupScreen",
    "ClientAPI_GetPrefSuppressProductStartup", "ClientAPI_GetPrefTransparencyHighest",
    "ClientAPI_GetPrefTransparencyLowest", "ClientAPI_GetPrefTransparencyForce",
    "ClientAPI_SetPrefAnimatedPanels", "ClientAPI_SetPrefSaveToolsLayout", "ClientAPI_SetPrefAutoTransparency",
    "ClientAPI_SetPrefDynamicAutoTransparency", "ClientAPI_SetPrefSuppressStartupScreen",
    "ClientAPI_SetPrefSuppressProductStartup", "ClientAPI_SetPrefTransparencyHighest",
    "ClientAPI_SetPrefTransparencyLowest", "ClientAPI_SetPrefTransparencyForce", "ClientAPI_GetPrefPopupDelay",
    "ClientAPI_SetPrefPopupDelay", "ClientAPI_GetPrefHideDelay", "ClientAPI_SetPrefHideDelay",
    "ClientAPI_GetPrefAnimationSpeed", "ClientAPI_SetPrefAnimationSpeed", "ClientAPI_ShowProductStartup",
    "ClientAPI_HideProductStartup", "ClientAPI_ConvertFileNameToWildCard", "ClientAPI_EraseFile",
    "ClientAPI_ExistSpecific", "ClientAPI_ExtractFileDirFromPath", "ClientAPI_ExtractFileExtFromPath",
    "ClientAPI_ExtractFileNameFromPath", "ClientAPI_ExtractWholeFileNameFromPath", "ClientAPI_FilePathInShort",
    "ClientAPI_GetPCharFromFile", "ClientAPI_ForceFileNameExtension", "ClientAPI_GetFileSize",
    "ClientAPI_IsFileReadOnly", "ClientAPI_MakeNewBackUp", "ClientAPI_RemoveModuleFromMemory",
    "ClientAPI_SameFileName", "ClientAPI_SetFileFromPChar", "ClientAPI_ConvertFileNameToExeFileName",};

namespace {

// The slots the system calls (a name not in the table does not compile).
constexpr std::size_t kGetClientInterface = ApiSlot(kClientApiNames, "ClientAPI_GetClientInterface");
constexpr std::size_t kExtractFileDir = ApiSlot(kClientApiNames, "ClientAPI_ExtractFileDirFromPath");
constexpr std::size_t kExtractFileExt = ApiSlot(kClientApiNames, "ClientAPI_ExtractFileExtFromPath");
constexpr std::size_t kExtractFileName = ApiSlot(kClientApiNames, "ClientAPI_ExtractFileNameFromPath");
constexpr std::size_t kExtractWholeFileName = ApiSlot(kClientApiNames, "ClientAPI_ExtractWholeFileNameFromPath");
constexpr std::size_t kForceFileNameExtension = ApiSlot(kClientApiNames, "ClientAPI_ForceFileNameExtension");

TApiTable<77> g_table(kClientApiNames);
IClient* g_client = nullptr;  // no reference of its own

// Calls a path entry point into a buffer of its own; "" when unbound.
std::string path_text(std::size_t slot, const std::string& path) {
  auto fn = g_table.Get<TApi_PathToText>(slot);
  if (!fn) return std::string();
  return BufferText(kHostPathBufferSize, [&](char* buf) { fn(path.c_str(), buf, kHostPathBufferSize); });
}

}  // namespace

void LoadClientApiTable() { g_table.Bind(GetHostModule()); }

FARPROC ClientApiSlot(std::size_t index) { return g_table.Slot(index); }

void InitializeUnit_RT_ClientServerInterface() {
  LoadClientApiTable();
  g_client = nullptr;
  if (auto fn = g_table.Get<TClientApi_GetClientInterface>(kGetClientInterface)) {
    TIntfPtr<IClient> client;
    fn(client.Out());
    g_client = client.get();
  }
}

void FinalizeUnit_RT_ClientServerInterface() {
  g_client = nullptr;
  g_table.Clear();
}

TIntfPtr<IClient> GetClient() {
  if (g_client) g_client->AddRef();
  return TIntfPtr<IClient>::Adopt(g_client);
}

HWND ClientMainWindowHandle() {
  TIntfPtr<IClient> client = GetClient();
  return client ? client->MainWindow() : nullptr;
}

TIntfPtr<IEditorView> ClientFocusedView() {
  TIntfPtr<IEditorView> view;
  if (TIntfPtr<IClient> client = GetClient()) client->FocusedView(view.Out());
  return view;
}

TIntfPtr<IEditorDocument> ClientDocumentByPath(const std::string& path) {
  TIntfPtr<IEditorDocument> document;
  if (TIntfPtr<IClient> client = GetClient()) client->DocumentByPath(path.c_str(), document.Out());
  return document;
}

void ClientStatusMessage(std::int32_t mode, const std::string& text) {
  TIntfPtr<IClient> client = GetClient();
  if (!client) return;
  TIntfPtr<IStatusObject> status;
  client->StatusObject(mode, text.c_str(), status.Out());
  if (status) status->Show();
}

std::string ClientExtractFileDirFromPath(const std::string& path) {
  return path_text(kExtractFileDir, path);
}

std::string ClientExtractFileExtFromPath(const std::string& path) {
  return path_text(kExtractFileExt, path);
}

std::string ClientExtractFileNameFromPath(const std::string& path) {
  return path_text(kExtractFileName, path);
}

std::string ClientExtractWholeFileNameFromPath(const std::string& path) {
  return path_text(kExtractWholeFileName, path);
}

std::string ClientForceFileNameExtension(const std::string& path, const std::string& ext) {
  auto fn = g_table.Get<TClientApi_ForceFileNameExtension>(kForceFileNameExtension);
  if (!fn) return std::string();
  return BufferText(kHostPathBufferSize, [&](char* buf) { fn(path.c_str(), ext.c_str(), buf, kHostPathBufferSize); });
}
