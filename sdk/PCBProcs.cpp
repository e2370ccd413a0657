#include "PCBProcs.h"

#include <algorithm>
#include <cstring>

#include "ApiTable.h"

constexpr std::array<const char*, 238> kPcbApiNames = {
    "PcbApi_QueryFocusedPrimitive", "PcbApi_GetCurrentComponent", "PcbApi_GetCurrentBoardHandle",
    "PcbApi_SendCommand", "PcbApi_GetCurrentEditorWindow", "PcbApi_Percent_Init", "PcbApi_Percent_Update",
    "PcbApi_Percent_UpdateByNumber", "PcbApi_Percent_Finish", "PcbApi_ClearUndoRedo",
    "PcbApi_SetCurrentBoardHandle", "PcbApi_GetBoardHandleFromFileName",
    "PcbApi_GetBoardHandleFromFullFileName", "PcbApi_GetObjectAtCursor",
    "PcbApi_GetObjectAtXYAskUserIfAmbiguous", "PcbApi_ExecuteMacroExt", "PcbApi_ExecuteMacro",
    "PcbApi_RunNetAnalyser", "PcbApi_LoadComponentFromLibrary", "PcbApi_ChooseRectangleByCorners",
    "PcbApi_ChooseLocation", "PcbApi_QueryCursorLocation", "PcbApi_CreateObject",
    "PcbApi_CreateDimensionObject", "PcbApi_DestroyObject", "PcbApi_CreateRuleObject",
    "PcbApi_CreateClassObject", "PcbApi_CreateClassObjectEx", "PcbApi_FindDominantRuleForObject",
    "PcbApi_FindDominantRuleForObjectPair", "PcbApi_AnalyzeNet", "PcbApi_ShowObject", "PcbApi_HideObject",
    "PcbApi_InvertObject", "PcbApi_ScreenDisplay", "PcbApi_AddObjectToContainer", "PcbApi_SetOwnerBoard",
    "PcbApi_DeleteObjectFromContainer", "PcbApi_QueryPad", "PcbApi_QueryPadCache",
    "PcbApi_QueryPadOrViaShapeOnLayer", "PcbApi_SetPadShapeOnLayer", "PcbApi_SetPadSizeOnLayer",
    "PcbApi_QueryPadStackMode", "PcbApi_QueryPadOrViaSizeOnLayer", "PcbApi_QueryPadConnectToLayer",
    "PcbApi_QueryPad_PwrGnd", "PcbApi_QueryTrack", "PcbApi_QueryVia", "PcbApi_QueryNet", "PcbApi_QueryClass",
    "PcbApi_GetMemberFromClassAt", "PcbApi_AddMemberToClass", "PcbApi_RemoveAllMembersFromClass",
    "PcbApi_QueryNetRules", "PcbApi_QueryFromTo", "PcbApi_QueryManualFromTo", "PcbApi_QueryCoordinate",
    "PcbApi_QueryDimension", "PcbApi_QueryExtDimension", "PcbApi_References_Count", "PcbApi_References_At",
    "PcbApi_References_Add", "PcbApi_TextLocations_Count", "PcbApi_TextLocations_At",
    "PcbApi_TextLocations_Add", "PcbApi_QueryLinearDimension", "PcbApi_QueryAngularDimension",
    "PcbApi_QueryRadialDimension", "PcbApi_QueryLeaderDimension", "PcbApi_QueryDatumDimension",
    "PcbApi_QueryBaselineDimension", "PcbApi_QueryCenterDimension", "PcbApi_QueryOriginalDimension",
    "PcbApi_QueryLinearDiameterDimension", "PcbApi_QueryRadialDiameterDimension", "PcbApi_QueryPrimitive",
    "PcbApi_QueryFill", "PcbApi_QueryArc", "PcbApi_QueryText", "PcbApi_QueryPolygon", "PcbApi_QueryComponent",
    "PcbApi_QueryLibComponent", "PcbApi_QueryComponentEx",
    "PcbApi_QueryComponent_ApplyAutopositionNameComment", "PcbApi_QueryComponentUniqueId",
    "PcbApi_QueryComponentSourceLinks", "PcbApi_QueryComponentKind", "PcbApi_QueryComponentChannelOffset",
    "PcbApi_QueryComponent_GetObjectAt", "PcbApi_QueryObjectBoundingRectangle",
    "PcbApi_QueryObjectImport_FromUser", "PcbApi_QueryObjectSetState_Default",
    "PcbApi_QueryObjectGraphicallyInvalidate", "PcbApi_QuerySheet", "PcbApi_QueryBoard",
    "PcbApi_QueryBoardGridsEx", "PcbApi_QueryBoardGrids", "PcbApi_QueryBoardLayerPairsCount",
    "PcbApi_QueryBoardLayerPairAt", "PcbApi_QueryBoardEngineeringChangeOrderOptions",
    "PcbApi_QueryBoardOutputOptions", "PcbApi_QueryBoardOutputOptionsPlotLayers",
    "PcbApi_QueryBoardOutputOptionsFlipLayers", "PcbApi_QueryBoardGerberOptions",
    "PcbApi_QueryBoardPrinterOptions", "PcbApi_QueryBoardPrinterOptionsPlotterPen",
    "PcbApi_QueryBoardPrinterOptionsCompositeLayer", "PcbApi_QueryBoardAdvancedPlacerOptions",
    "PcbApi_QueryBoardAdvancedPlacerOptionsExt", "PcbApi_QueryBoardDesignRuleCheckerOptions",
    "PcbApi_QuerySystemOptions", "PcbApi_QuerySystemOptionsPlaceArray", "PcbApi_QuerySystemOptionsPorts",
    "PcbApi_QuerySystemOptionsMiscellaneousEx", "PcbApi_QuerySystemOptionsMiscellaneous",
    "PcbApi_GetState_ComponentTypeMappingsCount", "PcbApi_SetState_DeleteAllComponentTypeMappings",
    "PcbApi_SetState_AddComponentTypeMapping", "PcbApi_GetState_ComponentTypeMappingAt",
    "PcbApi_QuerySystemGetGlobalPrimitive", "PcbApi_QuerySystemGetGlobalDimension", "PcbApi_QueryEmbedded",
    "PcbApi_QueryRule", "PcbApi_QueryRuleEx", "PcbApi_QueryRuleScopeDescriptions",
    "PcbApi_QueryObjectParameters", "PcbApi_Scope2_Includes", "PcbApi_Scope1_Includes", "PcbApi_QueryRuleExt",
    "PcbApi_QueryRuleExtEx", "PcbApi_SetState_DeleteAllSubScopes", "PcbApi_SetState_AddSubscope",
    "PcbApi_GetState_SubScopesCount", "PcbApi_GetState_SubscopeAt", "PcbApi_QueryLayer",
    "PcbApi_QueryInternalPlane", "PcbApi_QueryLayerDielectric", "PcbApi_QueryBoardExternalDielectrics",
    "PcbApi_InsertLayerInStack", "PcbApi_RemoveLayerFromStack", "PcbApi_QueryViolation",
    "PcbApi_QueryRuleParallelSegmentConstraint", "PcbApi_QueryRuleClearanceConstraint",
    "PcbApi_QueryRuleMaxMinLengthConstraint", "PcbApi_QueryRuleMaxMinWidthConstraint",
    "PcbApi_QueryRuleMaxMinWidthConstraintExt", "PcbApi_QueryRuleRoutingCornerStyleRule",
    "PcbApi_QueryRuleRoutingViaStyleRule", "PcbApi_QueryRuleRoutingViaStyleRuleExt",
    "PcbApi_QueryRuleRoutingLayersRule", "PcbApi_QueryRuleRoutingTopologyRule",
    "PcbApi_QueryRuleRoutingPriorityRule", "PcbApi_QueryRulePowerPlaneConnectStyleRule",
    "PcbApi_QueryRulePasteMaskExpansionRule", "PcbApi_QueryRuleSolderMaskExpansionRule",
    "PcbApi_QueryRulePowerPlaneExpansionRule", "PcbApi_QueryRuleDaisyChainStubLengthConstraint",
    "PcbApi_QueryRuleMatchedNetLengthsConstraint", "PcbApi_QueryRuleShortCircuitConstraint",
    "PcbApi_QueryRuleBrokenNetRule", "PcbApi_QueryRuleViasUnderSMDConstraint",
    "PcbApi_QueryRuleMaximumViaCountRule", "PcbApi_QueryRuleMinimumAnnularRingRule",
    "PcbApi_QueryRuleAcuteAngleRule", "PcbApi_QueryRuleConfinementConstraint", "PcbApi_QueryRuleSMDToCorner",
    "PcbApi_QueryRuleComponentClearanceConstraint", "PcbApi_QueryRuleComponentRotationsRule",
    "PcbApi_QueryRulePermittedLayersRule", "PcbApi_QueryRuleSignalStimulus",
    "PcbApi_QueryRuleMaxOvershootRise", "PcbApi_QueryRuleMaxOvershootFall",
    "PcbApi_QueryRuleMaxUndershootRise", "PcbApi_QueryRuleMaxUndershootFall",
    "PcbApi_QueryRuleMaxMinImpedance", "PcbApi_QueryRuleMinSignalTopValue",
    "PcbApi_QueryRuleMaxSignalBaseValue", "PcbApi_QueryRuleFlightTime_RisingEdge",
    "PcbApi_QueryRuleFlightTime_FallingEdge", "PcbApi_QueryRuleMaxSlope_RisingEdge",
    "PcbApi_QueryRuleMaxSlope_FallingEdge", "PcbApi_QueryRuleSupplyNets", "PcbApi_QueryRuleTestpointUsage",
    "PcbApi_QueryRuleTestpointStyle", "PcbApi_QueryBoardLayerInfo", "PcbApi_QueryBoardWindowRectangle",
    "PcbApi_QueryBoardInternalPlaneNets", "PcbApi_QuerySystemOptionsLayerDrawingOrder",
    "PcbApi_QuerySystemOptionsPolygon", "PcbApi_QuerySystemOptionsProtection", "PcbApi_CreateIterator",
    "PcbApi_DestroyIterator", "PcbApi_GetNextObject", "PcbApi_GetFirstObject", "PcbApi_CreateSpatialIterator",
    "PcbApi_DestroySpatialIterator", "PcbApi_GetNextSpatialObject", "PcbApi_GetFirstSpatialObject",
    "PcbApi_TestTrack", "PCBAPI_GetUnaryRuleForPrimitive", "PCBAPI_GetBinaryRuleForPrimitive",
    "PCBAPI_CheckPrimitivesOverlapWithClearance", "PcbApi_TestFill", "PcbApi_TestPad", "PcbApi_TestArc",
    "PcbApi_TestText", "PcbApi_TestVia", "PcbApi_ConvertTextToStrokeArray", "PcbApi_EventRouter_SendMessage",
    "PcbApi_GetState_ProcessDepth", "PcbApi_SetState_ProcessDepth", "PcbApi_RunEventHandler",
    "PcbApi_CreateEventHandler", "PcbApi_DestroyEventHandler", "PcbApi_EventHandlerPerformanceIsPoor",
    "PcbApi_AddRobotToRobotsList", "PcbApi_RemoveRobotFromRobotsList", "PcbApi_GetRobotAt",
    "PcbApi_GetRobotsCount", "PcbApi_CreateRobot", "PcbApi_DeleteRobot", "PcbApi_GetRobotObjectHandleByName",
    "PcbApi_GetRobotNameAndCallback", "PcbApi_GetObjectIdFromObjectHandle", "PcbApi_GetPalette",
    "PcbApi_GetObjectBitField2", "PcbApi_GetObjectBitField3", "PcbApi_ChangePanelHandle", "PcbApi_ResetPanel",
    "PcbApi_CreateBoardOutline", "PcbApi_UpdateBoardOutline", "PcbApi_CreatePainter",
    "PcbApi_Export_ToPainter", "PcbApi_CreateLibReader", "PcbApi_GetLibReaderCount",
    "PcbApi_GetLibReaderPattern", "PcbApi_DestroyLibReader",};

namespace {

TApiTable<238> g_table(kPcbApiNames);

consteval std::size_t slot(std::string_view name) { return ApiSlot(kPcbApiNames, name); }

template <class Record>
std::int32_t query(std::size_t index, std::uint8_t code, std::int32_t handle, Record& record,
                   std::int32_t unbound = 0) {
  auto fn = g_table.Get<TPcbQuery<Record>>(index);
  return fn ? fn(code, handle, &record) : unbound;
}

template <class Record>
std::int32_t indexed(std::size_t index, std::uint8_t code, std::int32_t handle, std::int32_t at, Record& record) {
  auto fn = g_table.Get<TPcbIndexedQuery<Record>>(index);
  return fn ? fn(code, handle, at, &record) : 0;
}

}  // namespace

void LoadPcbApiTable() { g_table.Bind(GetModuleHandleA("Ardeth.dll")); }

FARPROC PcbApiSlot(std::size_t index) { return g_table.Slot(index); }

void InitializeUnit_PCBProcs() { LoadPcbApiTable(); }

void FinalizeUnit_PCBProcs() { g_table.Clear(); }

void TPcbShortString::Assign(std::string_view text) {
  Length = std::uint8_t(std::min<std::size_t>(text.size(), sizeof Chars));
  std::memcpy(Chars, text.data(), Length);
}

std::int32_t PcbGetBoardHandleFromFullFileName(const std::string& path) {
  auto fn = g_table.Get<TPcbApi_GetBoardHandleFromFullFileName>(slot("PcbApi_GetBoardHandleFromFullFileName"));
  return fn ? fn(path.c_str()) : 0;
}

std::int32_t PcbQueryBoard(std::uint8_t code, std::int32_t board, TPcbBoardRecord& record) {
  return query(slot("PcbApi_QueryBoard"), code, board, record);
}

std::int32_t PcbQueryBoardLayerInfo(std::uint8_t code, std::int32_t board, std::int32_t layer, std::int32_t& info) {
  return indexed(slot("PcbApi_QueryBoardLayerInfo"), code, board, layer, info);
}

std::int32_t PcbQueryLayer(std::uint8_t code, std::int32_t board, std::int32_t layer, TPcbLayerRecord& record) {
  return indexed(slot("PcbApi_QueryLayer"), code, board, layer, record);
}

std::int32_t PcbQueryInternalPlane(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                   TPcbPlaneRecord& record) {
  return indexed(slot("PcbApi_QueryInternalPlane"), code, board, layer, record);
}

std::int32_t PcbQueryLayerDielectric(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                     TPcbDielectricRecord& record) {
  return indexed(slot("PcbApi_QueryLayerDielectric"), code, board, layer, record);
}

std::int32_t PcbQueryBoardGridsEx(std::uint8_t code, std::int32_t board, TPcbGridRecord& record) {
  return query(slot("PcbApi_QueryBoardGridsEx"), code, board, record);
}

std::int32_t PcbQueryBoardOutputOptions(std::uint8_t code, std::int32_t board, TPcbOutputOptions& record) {
  return query(slot("PcbApi_QueryBoardOutputOptions"), code, board, record);
}

std::int32_t PcbQueryBoardOutputOptionsPlotLayers(std::uint8_t code, std::int32_t board, std::int32_t entry,
                                                  std::uint8_t& plot) {
  return indexed(slot("PcbApi_QueryBoardOutputOptionsPlotLayers"), code, board, entry, plot);
}

std::int32_t PcbQueryBoardOutputOptionsFlipLayers(std::uint8_t code, std::int32_t board, std::int32_t entry,
                                                  std::uint8_t& flip) {
  return indexed(slot("PcbApi_QueryBoardOutputOptionsFlipLayers"), code, board, entry, flip);
}

std::int32_t PcbQueryBoardGerberOptions(std::uint8_t code, std::int32_t board, TPcbGerberOptions& record) {
  return query(slot("PcbApi_QueryBoardGerberOptions"), code, board, record);
}

std::int32_t PcbQueryBoardPrinterOptions(std::uint8_t code, std::int32_t board, TPcbPrinterOptions& record) {
  return query(slot("PcbApi_QueryBoardPrinterOptions"), code, board, record);
}

std::int32_t PcbQueryBoardPrinterOptionsPlotterPen(std::uint8_t code, std::int32_t board, std::int32_t pen,
                                                   TPcbPlotterPen& record) {
  return indexed(slot("PcbApi_QueryBoardPrinterOptionsPlotterPen"), code, board, pen, record);
}

std::int32_t PcbQueryBoardPrinterOptionsCompositeLayer(std::uint8_t code, std::int32_t board, std::int32_t layer,
                                                       TPcbCompositeLayer& record) {
  return indexed(slot("PcbApi_QueryBoardPrinterOptionsCompositeLayer"), code, board, layer, record);
}

std::int32_t PcbQueryBoardAdvancedPlacerOptions(std::uint8_t code, std::int32_t board, TPcbPlacerOptions& record) {
  return query(slot("PcbApi_QueryBoardAdvancedPlacerOptions"), code, board, record);
}

std::int32_t PcbQueryBoardEngineeringChangeOrderOptions(std::uint8_t code, std::int32_t board,
                                                        TPcbEcoOptions& record) {
  return query(slot("PcbApi_QueryBoardEngineeringChangeOrderOptions"), code, board, record);
}

std::int32_t PcbQueryBoardLayerPairsCount(std::uint8_t code, std::int32_t board, std::int32_t& count) {
  return query(slot("PcbApi_QueryBoardLayerPairsCount"), code, board, count, 1);
}

std::int32_t PcbQueryBoardLayerPairAt(std::uint8_t code, std::int32_t board, std::int32_t index,
                                      TPcbLayerPairRecord& record) {
  return indexed(slot("PcbApi_QueryBoardLayerPairAt"), code, board, index, record);
}

std::int32_t PcbQueryBoardExternalDielectrics(std::uint8_t code, std::int32_t board,
                                              TPcbExternalDielectrics& record) {
  return query(slot("PcbApi_QueryBoardExternalDielectrics"), code, board, record);
}
