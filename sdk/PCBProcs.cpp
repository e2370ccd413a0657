#include "PCBProcs.h"

#include <memory>

#include "ApiTable.h"
#include "Pcbclass.h"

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
std::int32_t object_query(std::size_t index, std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                          Record& fields, std::int32_t unbound = 0) {
  auto fn = g_table.Get<TPcbObjectQuery<Record>>(index);
  return fn ? fn(code, handle, &base, &fields) : unbound;
}

std::int32_t handle_call(std::size_t index, std::int32_t handle, std::int32_t unbound = 0) {
  auto fn = g_table.Get<TPcbApi_HandleCall>(index);
  return fn ? fn(handle) : unbound;
}

template <class Record>
std::int32_t indexed(std::size_t index, std::uint8_t code, std::int32_t handle, std::int32_t at, Record& record) {
  auto fn = g_table.Get<TPcbIndexedQuery<Record>>(index);
  return fn ? fn(code, handle, at, &record) : 0;
}

}  // namespace

void LoadPcbApiTable() { g_table.Bind(GetModuleHandleA("Ardeth.dll")); }

FARPROC PcbApiSlot(std::size_t index) { return g_table.Slot(index); }

namespace {
std::unique_ptr<TPcbTrack> g_track;
std::unique_ptr<TPcbComponent> g_component;
}  // namespace

void InitializeUnit_PCBProcs() {
  LoadPcbApiTable();
  g_track = std::make_unique<TPcbTrack>(0);
  g_component = std::make_unique<TPcbComponent>(0);
}

void FinalizeUnit_PCBProcs() {
  g_component.reset();
  g_track.reset();
  g_table.Clear();
}

TPcbTrack* PcbProcsTrack() { return g_track.get(); }
TPcbComponent* PcbProcsComponent() { return g_component.get(); }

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

// ---- Objects ----

std::int32_t PcbGetObjectIdFromObjectHandle(std::int32_t handle) {
  return handle_call(slot("PcbApi_GetObjectIdFromObjectHandle"), handle);
}

void PcbGetObjectBitField2(std::uint8_t code, std::int32_t handle, std::uint8_t& bits) {
  query(slot("PcbApi_GetObjectBitField2"), code, handle, bits);
}

void PcbGetObjectBitField3(std::uint8_t code, std::int32_t handle, std::uint16_t& bits) {
  query(slot("PcbApi_GetObjectBitField3"), code, handle, bits);
}

std::int32_t PcbQueryPrimitive(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base) {
  return query(slot("PcbApi_QueryPrimitive"), code, handle, base);
}

std::int32_t PcbQueryArc(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbArcRecord& arc) {
  return object_query(slot("PcbApi_QueryArc"), code, handle, base, arc);
}

std::int32_t PcbQueryPad(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbPadRecord& pad) {
  return object_query(slot("PcbApi_QueryPad"), code, handle, base, pad);
}

std::int32_t PcbQueryPadStackMode(std::uint8_t code, std::int32_t handle, std::uint8_t& mode) {
  return query(slot("PcbApi_QueryPadStackMode"), code, handle, mode);
}

std::int32_t PcbQueryPadOrViaShapeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer,
                                          std::uint8_t& shape) {
  return indexed(slot("PcbApi_QueryPadOrViaShapeOnLayer"), code, handle, layer, shape);
}

std::int32_t PcbQueryPadOrViaSizeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer,
                                         TPcbPadSize& size) {
  return indexed(slot("PcbApi_QueryPadOrViaSizeOnLayer"), code, handle, layer, size);
}

std::int32_t PcbSetPadShapeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer, std::uint8_t& shape) {
  return indexed(slot("PcbApi_SetPadShapeOnLayer"), code, handle, layer, shape);
}

std::int32_t PcbSetPadSizeOnLayer(std::uint8_t code, std::int32_t handle, std::int32_t layer, TPcbPadSize& size) {
  return indexed(slot("PcbApi_SetPadSizeOnLayer"), code, handle, layer, size);
}

std::int32_t PcbQueryVia(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbViaRecord& via) {
  return object_query(slot("PcbApi_QueryVia"), code, handle, base, via);
}

std::int32_t PcbQueryTrack(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                           TPcbTrackRecord& track) {
  return object_query(slot("PcbApi_QueryTrack"), code, handle, base, track);
}

std::int32_t PcbQueryText(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbTextRecord& text) {
  return object_query(slot("PcbApi_QueryText"), code, handle, base, text);
}

std::int32_t PcbQueryFill(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbFillRecord& fill) {
  return object_query(slot("PcbApi_QueryFill"), code, handle, base, fill);
}

std::int32_t PcbQueryFromTo(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                            TPcbFromToRecord& fromTo) {
  return object_query(slot("PcbApi_QueryFromTo"), code, handle, base, fromTo);
}

std::int32_t PcbQueryNet(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbNetRecord& net) {
  return object_query(slot("PcbApi_QueryNet"), code, handle, base, net);
}

std::int32_t PcbQueryComponentChannelOffset(std::uint8_t code, std::int32_t handle, std::int32_t& offset) {
  return query(slot("PcbApi_QueryComponentChannelOffset"), code, handle, offset);
}

std::int32_t PcbQueryComponentKind(std::uint8_t code, std::int32_t handle, std::uint8_t& kind) {
  return query(slot("PcbApi_QueryComponentKind"), code, handle, kind);
}

std::int32_t PcbQueryComponent(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                               TPcbComponentRecord& component) {
  return object_query(slot("PcbApi_QueryComponent"), code, handle, base, component);
}

std::int32_t PcbQueryComponentEx(std::uint8_t code, std::int32_t handle, TPcbComponentExRecord& record) {
  return query(slot("PcbApi_QueryComponentEx"), code, handle, record);
}

std::int32_t PcbQueryComponentSourceLinks(std::uint8_t code, std::int32_t handle, TPcbSourceLinks& links) {
  return query(slot("PcbApi_QueryComponentSourceLinks"), code, handle, links);
}

std::int32_t PcbQueryPolygon(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                             TPcbPolygonRecord& polygon) {
  return object_query(slot("PcbApi_QueryPolygon"), code, handle, base, polygon);
}

std::int32_t PcbQueryDimension(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                               TPcbDimensionRecord& dimension) {
  return object_query(slot("PcbApi_QueryDimension"), code, handle, base, dimension);
}

std::int32_t PcbQueryExtDimension(std::uint8_t code, std::int32_t handle, TPcbExtDimensionRecord& record) {
  return query(slot("PcbApi_QueryExtDimension"), code, handle, record);
}

std::int32_t PcbReferencesCount(std::uint8_t code, std::int32_t handle, std::int32_t& count) {
  return query(slot("PcbApi_References_Count"), code, handle, count);
}

std::int32_t PcbReferencesAt(std::uint8_t code, std::int32_t handle, std::int32_t index,
                             TPcbDimensionReference& reference) {
  return indexed(slot("PcbApi_References_At"), code, handle, index, reference);
}

std::int32_t PcbQueryCoordinate(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                                TPcbCoordinateRecord& coordinate) {
  return object_query(slot("PcbApi_QueryCoordinate"), code, handle, base, coordinate);
}

std::int32_t PcbQueryClass(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                           TPcbClassRecord& record) {
  return object_query(slot("PcbApi_QueryClass"), code, handle, base, record);
}

std::int32_t PcbRemoveAllMembersFromClass(std::int32_t handle) {
  return handle_call(slot("PcbApi_RemoveAllMembersFromClass"), handle, 1);
}

std::int32_t PcbAddMemberToClass(std::int32_t handle, const TPcbShortString& name) {
  auto fn = g_table.Get<TPcbApi_AddMemberToClass>(slot("PcbApi_AddMemberToClass"));
  return fn ? fn(handle, &name) : 1;
}

std::int32_t PcbGetMemberFromClassAt(std::int32_t handle, std::int32_t index, TPcbShortString& name) {
  auto fn = g_table.Get<TPcbApi_GetMemberFromClassAt>(slot("PcbApi_GetMemberFromClassAt"));
  return fn ? fn(handle, index, &name) : 1;
}

std::int32_t PcbQueryRule(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base, TPcbRuleRecord& rule) {
  return object_query(slot("PcbApi_QueryRule"), code, handle, base, rule);
}

std::int32_t PcbQueryManualFromTo(std::uint8_t code, std::int32_t handle, TPcbPrimitiveRecord& base,
                                  TPcbManualFromToRecord& record) {
  return object_query(slot("PcbApi_QueryManualFromTo"), code, handle, base, record, 1);
}

std::int32_t PcbQueryObjectBoundingRectangle(std::int32_t handle, TPcbRect& rect) {
  auto fn = g_table.Get<TPcbApi_QueryObjectBoundingRectangle>(slot("PcbApi_QueryObjectBoundingRectangle"));
  return fn ? fn(handle, &rect) : 0;
}

std::int32_t PcbQueryObjectImportFromUser(std::int32_t handle) {
  return handle_call(slot("PcbApi_QueryObjectImport_FromUser"), handle, 1);
}

std::int32_t PcbQueryObjectGraphicallyInvalidate(std::int32_t handle) {
  return handle_call(slot("PcbApi_QueryObjectGraphicallyInvalidate"), handle);
}
