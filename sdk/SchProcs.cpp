#include "SchProcs.h"

#include "ApiTable.h"
#include "HostInterfaces.h"

constexpr std::array<const char*, 166> kSchApiNames = {
    "SchAPI_GetCurrentEditorWindowHandle", "SchAPI_GetCurrentDocumentHandle",
    "SchAPI_GetDocumentHandleFromFileName", "SchAPI_GetWindowHandleFromSheetHandle",
    "SchApi_GetSheetHandleFromServerWindowHandle",
    "SchApi_GetSheetHandleFromServerWindowHandle",  // again, for the slot of its other spelling
    "SchAPI_GetCurrentDocumentName", "SchAPI_QueryDocumentName", "SchAPI_GetDocumentCountInProject",
    "SchAPI_GetDocumentHandleByIndex", "SchAPI_SendCommand", "SchAPI_SendEventMessage",
    "SchAPI_JumpToLocation", "SchAPI_GetPalette", "SchAPI_GetDefaultTemplateFilename",
    "SchAPI_ChooseRectangleByCorners", "SchAPI_ChooseLocation", "SchAPI_ImportFromUser_SystemOptions",
    "SchAPI_GetOpenedDocumentsCount", "SchAPI_GetOpenedDocumentDetails", "SchAPI_DefaultGroundPowerObjectName",
    "SchAPI_QueryVariable", "SchAPI_GetObjectIdFromObjectHandle", "SchAPI_GetSheetEntryContainer",
    "SchAPI_CreateObjectEx", "SchAPI_DestroyObject", "SchAPI_AddObjectToContainer", "SchAPI_RedrawSheet",
    "SchAPI_RedrawObject", "SchAPI_ImportFromUser", "SchAPI_GetObjectBoundingRectangle",
    "SchAPI_GetObjectWithFocus", "SchAPI_GetObjectAtCursor", "SchAPI_ResetPartTextFieldsLocation",
    "SchAPI_IsCurrentLibraryComponent", "SchAPI_CreateIterator", "SchAPI_CreateSimpleIterator",
    "SchAPI_DestroyIterator", "SchAPI_GetNextObject", "SchAPI_GetFirstObject", "SchAPI_CreateSpatialIterator",
    "SchAPI_DestroySpatialIterator", "SchAPI_GetNextSpatialObject", "SchAPI_GetFirstSpatialObject",
    "SchAPI_CreateGroupIterator", "SchAPI_CreateSimpleGroupIterator", "SchAPI_DestroyGroupIterator",
    "SchAPI_GetNextGroupObject", "SchAPI_GetFirstGroupObject", "SchAPI_ReplicatePartItem",
    "SchAPI_DestroyPartItem", "SchAPI_CreateLibraryIterator", "SchAPI_DestroyLibraryIterator",
    "SchAPI_GetFirstLibraryComponent", "SchAPI_GetNextLibraryComponent", "SchAPI_GetLibraryComponentForPart",
    "SchAPI_CreateLibraryObject", "SchAPI_DestroyLibraryObject", "SchAPI_ImportLibraryObject_FromFile",
    "SchAPI_ExportLibraryObject_ToFile", "SchAPI_AddComponentToLibraryObject",
    "SchAPI_DeleteComponentFromLibraryObject", "SchAPI_GetLibraryComponentGroupNameCount",
    "SchAPI_GetLibraryComponentGroupNameAt", "SchAPI_AddLibraryComponentGroupName",
    "SchAPI_RemoveLibraryComponentGroupName", "SchAPI_GetLibraryComponentAliasCount",
    "SchAPI_GetLibraryComponentAliasNameAt", "SchAPI_AddLibraryComponentAliasName",
    "SchAPI_RemoveLibraryComponentAliasName", "SchAPI_ClearLibraryComponentAliasNames",
    "SchAPI_GetFontSpecification", "SchAPI_GetFontID", "SchAPI_GetLibraryComponentHandle",
    "SchAPI_GetLibraryPartCount", "SchAPI_GetLibraryPartContainer", "SchAPI_GetCurrentLibraryComponent",
    "SchAPI_LoadComponentFromLibrary", "SchAPI_DestroyLibraryComponentObject", "SchAPI_QueryLibraryComponent",
    "SchAPI_QuerySystemOptions", "SchAPI_QueryDocumentOptions", "SchAPI_QuerySchLibOptions",
    "SchAPI_QueryVertexCount", "SchAPI_QueryVertexAt", "SchAPI_QueryPrimitive", "SchAPI_QueryText",
    "SchAPI_QueryArc", "SchAPI_QueryBezier", "SchAPI_QueryBus", "SchAPI_QueryBusEntry", "SchAPI_QueryEllipse",
    "SchAPI_QueryEllipticalArc", "SchAPI_QueryErrorMarker", "SchAPI_QueryImage", "SchAPI_QueryJunction",
    "SchAPI_QueryLabel", "SchAPI_QueryTextFrame", "SchAPI_QueryLayoutDirective", "SchAPI_QueryLine",
    "SchAPI_QueryNetLabel", "SchAPI_QueryNoERC", "SchAPI_QuerySchPart", "SchAPI_QuerySchPartUniqueId",
    "SchAPI_QueryPie", "SchAPI_QueryPin", "SchAPI_QueryPolygon", "SchAPI_QueryPolyline", "SchAPI_QueryPort",
    "SchAPI_QueryPowerObject", "SchAPI_QueryProcessContainer", "SchAPI_ProcessContainer_Execute",
    "SchAPI_ProcessContainer_Configure", "SchAPI_ProcessContainer_SetDefaults", "SchAPI_QueryRectangle",
    "SchAPI_QueryRoundRectangle", "SchAPI_QuerySheetSymbol", "SchAPI_QuerySheetEntry", "SchAPI_QuerySimProbe",
    "SchAPI_QuerySimStimulus", "SchAPI_QuerySimVector", "SchAPI_QuerySymbol", "SchAPI_QueryWire",
    "SchAPIQuery_WorkspaceObject", "SchAPIQuery_GrafObject", "SchApiQuery_SchComponent",
    "SchApiQuery_SchComponent",  // again, for the slot of its other spelling
    "SchAPIQuery_ComponentDesignatorLocks", "SchAPIQuery_ComponentImplementationsCount",
    "SchAPIQuery_ComponentImplementationAt", "SchAPIQuery_Pin", "SchAPIQuery_Port", "SchAPIQuery_SheetSymbol",
    "SchAPIQuery_SheetSymbolEx", "SchApiQuery_UniqueId",
    "SchApiQuery_UniqueId",  // again, for the slot of its other spelling
    "SchApiQuery_SchParameter", "SchApiQuery_SchParameterCalculatedValue", "SchApiQuery_SchParameterSet",
    "SchApiQuery_Implementation", "SchApiQuery_EditImplementationMap",
    "SchApiQuery_ImplementationDatafileCount", "SchApiQuery_ImplementationDatafile",
    "SchApiQuery_AllowSwapWithPin", "SchApiQuery_SwapWithPin", "SchApiQuery_AllowSwapToPart",
    "SchApiQuery_SwapToPart", "SchApiQuery_AddObjectToContainer", "SchApiQuery_DeleteObjectFromContainer",
    "SchApiQuery_AddImplementationToComponent", "SchApiQuery_DeleteImplementationFromComponent",
    "SchApiQuery_DestroyImplementation", "SchAPI_GetCurrentLibraryHandle", "SchAPI_GetBoundingRect",
    "SchAPI_PartAvailableInLibrary", "SchAPI_CreateObject", "SchApi_QueryComponentLibraryInfo",
    "SchApi_QueryComponentLibraryInfo",  // again, for the slot of its other spelling
    "SchAPI_QuerySchematicPreferences", "SchAPI_CreatePainter", "SchAPI_DrawComponent",
    "SchAPI_DrawComponentByHandle", "SchAPI_CreateCompInfoReader", "SchAPI_GetCompInfoReaderCount",
    "SchAPI_GetCompInfoFromReader", "SchAPI_DestroyCompInfoReader",
};

namespace {

constexpr std::size_t kGetCurrentDocumentName = ApiSlot(kSchApiNames, "SchAPI_GetCurrentDocumentName");
// The longest text a schematic entry point hands back.
constexpr std::int32_t kSchTextBufferSize = 64000;

TApiTable<166> g_table(kSchApiNames);

}  // namespace

void LoadSchApiTable() { g_table.Bind(GetModuleHandleA("Tolvane.dll")); }

FARPROC SchApiSlot(std::size_t index) { return g_table.Slot(index); }

void InitializeUnit_SchProcs() { LoadSchApiTable(); }

void FinalizeUnit_SchProcs() { g_table.Clear(); }

std::string SchGetCurrentDocumentName() {
  auto fn = g_table.Get<TSchApi_GetCurrentDocumentName>(kGetCurrentDocumentName);
  if (!fn) return std::string();
  return BufferText(kSchTextBufferSize, [&](char* buf) { fn(buf, kSchTextBufferSize); });
}
