/*
 * Maps a parse-tree node kind or a symbol to a constant table that gives the role of each
 * kind-specific word in its record. Node kinds are looked up in a byte index built from a list of
 * kind ranges; symbols go through a switch, and type symbols through a second one on their class
 * word. The tables are compile-time constants, so the returned pointers stay valid for the whole
 * run and are never freed by the caller. Both lookups return null for a kind without a layout. A
 * table must agree slot by slot with the typed record in the header, because its roles decide what
 * is owned and what is shared.
 */
#include "vhdl/Schema_c.h"

#include <array>

namespace {

using R = word_role;
// Position i in a brace list describes word 5 + i. In kRange, {C, V, C, S, F, ...} makes word 6 a
// plain number (direction) and word 8 a shared symbol (type).
constexpr R N = R::none, C = R::child, L = R::list, T = R::text, S = R::symbol, TB = R::table, V = R::value,
            H = R::halves, F = R::ref;

// Node layouts, one per typed record; words 5..12.
constexpr node_layout kOperator{"op", {C, C, L, S, H, H, N, N}};
constexpr node_layout kAssign{"assign", {C, C, C, H, H, N, N, N}};
constexpr node_layout kName{"name", {S, V, V, F, F, F, L, N}};
constexpr node_layout kConstant{"constant", {S, V, V, F, H, N, N, N}};
constexpr node_layout kAliasRef{"alias_ref", {S, N, N, N, N, N, N, N}};
constexpr node_layout kUnary{"unary", {C, L, F, F, F, F, F, L}};
constexpr node_layout kIndex{"index", {C, C, C, C, S, H, N, N}};
constexpr node_layout kCall{"call", {C, S, F, F, F, H, L, N}};
constexpr node_layout kWhen{"when", {C, C, N, N, N, N, N, N}};
constexpr node_layout kIndexRecord{"index_record", {F, F, F, F, N, N, N, N}};
constexpr node_layout kRange{"range", {C, V, C, S, F, N, N, N}};
constexpr node_layout kLeave{"leave", {F, C, F, F, C, N, N, N}};
constexpr node_layout kChoice{"choice", {F, N, N, N, N, N, N, N}};
constexpr node_layout kCase{"case_statement", {C, C, F, N, N, N, N, N}};
constexpr node_layout kText{"text", {T, N, N, N, N, N, N, N}};
constexpr node_layout kWait{"wait", {C, C, N, N, N, N, N, N}};
constexpr node_layout kSpecification{"specification", {F, F, C, C, C, C, N, N}};
// The entity, architecture and configuration are shared symbols; only words 7 to 9 are subtrees
// owned by the node.
constexpr node_layout kAspect{"aspect", {S, S, C, C, C, S, N, N}};
constexpr node_layout kBlock{"block", {C, C, C, C, C, N, N, N}};
constexpr node_layout kProcess{"process", {C, C, F, C, N, N, N, N}};
constexpr node_layout kGuard{"guard", {C, S, N, N, N, N, N, N}};
constexpr node_layout kInstance{"instance", {F, C, C, C, C, C, N, N}};
constexpr node_layout kAssertion{"assertion", {C, C, C, F, F, N, N, N}};
constexpr node_layout kDeclaration{"declaration", {S, C, F, F, F, F, N, N}};
constexpr node_layout kEmptyValue{"empty_value", {F, F, F, N, N, N, N, N}};
constexpr node_layout kBlockMap{"block_map", {C, C, C, C, N, N, N, N}};
constexpr node_layout kInterface{"interface", {F, C, F, C, C, F, C, N}};
constexpr node_layout kLoop{"loop", {C, C, C, C, C, F, F, N}};
// Word 12 is a ref although it points to an attribute list: the list is shared with the register's
// object, so it must be neither copied deeply nor freed with this node.
constexpr node_layout kInferredRegister{"inferred_register", {C, C, C, C, C, V, V, F}};
constexpr node_layout kReverse{"reverse", {C, V, L, S, H, H, N, N}};
constexpr node_layout kIf{"if_statement", {C, C, C, C, F, F, F, N}};
constexpr node_layout kAttribute{"attribute", {C, C, C, F, N, N, N, N}};
constexpr node_layout kTypedValue{"typed_value", {F, C, F, F, N, N, N, N}};
constexpr node_layout k1081{"w1081", {C, C, C, C, C, T, T, H}};
constexpr node_layout kTypeMark{"type_mark", {S, N, N, N, N, N, N, N}};
constexpr node_layout kLabelNode{"label", {S, C, C, N, N, N, N, N}};

// One inclusive range of kinds that share a layout; a single kind has first equal to last.
struct kind_row {
  vhdl_kind first, last;
  const node_layout* layout;
};

// Rows need no sorting, but ranges must not overlap, as the later row would win in the index. The
// index stores row number plus one in a byte, which limits the table to 255 rows.
constexpr kind_row kNodeKinds[] = {
    {258, 258, &kOperator}, {262, 264, &kOperator}, {266, 266, &kOperator}, {270, 270, &kOperator},
    {272, 276, &kOperator}, {279, 279, &kOperator}, {281, 281, &kOperator}, {386, 391, &kOperator},
    {1008, 1009, &kOperator}, {1015, 1015, &kOperator}, {1022, 1025, &kOperator}, {1036, 1037, &kOperator},
    {1043, 1043, &kOperator}, {1048, 1051, &kOperator}, {1055, 1055, &kOperator}, {1057, 1057, &kOperator},
    {1068, 1068, &kReverse}, {1075, 1078, &kOperator},
    {267, 267, &kAssign}, {1013, 1013, &kAssign}, {1074, 1074, &kAssign},
    {1001, 1001, &kName},
    {1002, 1002, &kConstant}, {1056, 1056, &kConstant}, {1072, 1072, &kConstant},
    {1003, 1003, &kAliasRef},
    {1010, 1012, &kUnary}, {1014, 1014, &kUnary}, {1016, 1017, &kUnary}, {1028, 1028, &kUnary},
    {1033, 1033, &kUnary}, {1082, 1082, &kUnary},
    {1018, 1018, &kIndex}, {1045, 1045, &kIndex},
    {1019, 1019, &kCall},
    {1020, 1021, &kWhen},
    {1026, 1026, &kIndexRecord},
    {1027, 1027, &kRange},
    {1029, 1029, &kLeave},
    {1030, 1030, &kChoice}, {1070, 1070, &kChoice},
    {1031, 1031, &kCase},
    {1032, 1032, &kText}, {1034, 1034, &kText},
    {1035, 1035, &kWait},
    {1038, 1038, &kSpecification},
    {1039, 1039, &kAspect},
    {1040, 1040, &kBlock},
    {1041, 1041, &kProcess},
    {1042, 1042, &kGuard},
    {1044, 1044, &kInstance},
    {1046, 1046, &kAssertion},
    {1047, 1047, &kDeclaration}, {1069, 1069, &kDeclaration},
    {1052, 1052, &kEmptyValue},
    {1053, 1053, &kBlockMap},
    {1054, 1054, &kInterface},
    {1064, 1065, &kLoop}, {1067, 1067, &kLoop}, {1080, 1080, &kInferredRegister},
    {1066, 1066, &kIf},
    {1071, 1071, &kAttribute},
    {1079, 1079, &kTypedValue},
    {1081, 1081, &k1081},
    {2084, 2084, &kTypeMark},
    {2086, 2086, &kLabelNode},
};

// Must be at least the largest kind in the table: it sizes the index and bounds the lookup.
constexpr vhdl_kind kHighestNodeKind = 2086;

// Kind -> index into kNodeKinds + 1 (0: unknown), built once at compile time.
constexpr auto kNodeIndex = [] {
  // Value-initialised, so kinds in the gaps between ranges, such as 1004 to 1007, stay 0.
  std::array<uint8_t, kHighestNodeKind + 1> index{};
  for (std::size_t r = 0; r < std::size(kNodeKinds); ++r)
    for (vhdl_kind k = kNodeKinds[r].first; k <= kNodeKinds[r].last; ++k) index[std::size_t(k)] = uint8_t(r + 1);
  return index;
}();

// Symbol layouts; words 5..13.
constexpr R NM = R::names, EN = R::entries, B = R::block;
constexpr symbol_layout kObject{"object", {V, V, H, H, H, C, F, S, B}};
constexpr symbol_layout kAlias{"alias", {S, C, F, N, N, N, N, N, N}};
constexpr symbol_layout kScalarType{"scalar", {V, C, C, H, V, V, N, S, N}};
// Differs from kScalarType only in word 11, the owned literal list. Both name the record "scalar"
// because they describe the same union member.
constexpr symbol_layout kEnumType{"scalar", {V, C, C, H, V, V, L, S, N}};
constexpr symbol_layout kArrayType{"array", {V, S, S, F, V, V, F, S, N}};
constexpr symbol_layout kRecordType{"record", {V, F, F, TB, F, F, F, S, N}};
// Describes just the class in word 5 and the base type in word 12, which sit in the same slots in
// the scalar, array and record forms.
constexpr symbol_layout kPlainType{"scalar", {V, N, N, N, N, N, N, S, N}};
constexpr symbol_layout kSubprogram{"subprogram", {C, TB, C, C, S, H, H, N, N}};
constexpr symbol_layout kLabel{"label", {TB, F, V, N, N, N, N, N, N}};
constexpr symbol_layout kEntity{"entity", {C, C, C, C, TB, V, N, N, N}};
constexpr symbol_layout kArchitecture{"architecture", {C, C, TB, F, T, V, N, N, N}};
constexpr symbol_layout kLibrary{"library", {TB, NM, T, N, N, N, N, N, N}};
constexpr symbol_layout kComponent{"component", {C, C, S, TB, S, N, N, N, N}};
constexpr symbol_layout kPackage{"package", {TB, TB, C, V, S, V, N, N, N}};
constexpr symbol_layout kConfiguration{"configuration", {C, TB, S, S, V, N, N, N, N}};
constexpr symbol_layout kUserAttribute{"user_attribute", {S, N, N, N, N, N, N, N, N}};
constexpr symbol_layout kGroupTemplate{"group_template", {EN, N, N, N, N, N, N, N, N}};
constexpr symbol_layout kGroup{"group", {F, L, N, N, N, N, N, N, N}};
constexpr symbol_layout kImported{"imported", {S, N, N, N, N, N, N, N, N}};

const symbol_layout* type_layout(int32_t type_class) {
  switch (type_class) {
    case TC_ENUMERATED: return &kEnumType;
    case TC_PHYSICAL:
    case TC_INTEGER:
    case TC_FLOATING: return &kScalarType;
    case TC_ARRAY: return &kArrayType;
    case TC_RECORD: return &kRecordType;
    default: return &kPlainType;
  }
}

}  // namespace

const node_layout* node_layout_of(vhdl_kind kind) {
  // The bounds test comes before the cast, since a negative kind would turn into a huge index.
  // Kind 0, which marks a freed node, passes it but finds no row.
  if (kind < 0 || kind > kHighestNodeKind) return nullptr;
  uint8_t row = kNodeIndex[std::size_t(kind)];
  // Undoes the plus one of the index: kind 1068 is in the 17th row, so the index holds 17 and
  // kNodeKinds[16] gives kReverse.
  return row ? kNodeKinds[row - 1].layout : nullptr;
}

// The symbol must not be null, as its kind is read at once.
const symbol_layout* symbol_layout_of(const vhdl_symbol* symbol) {
  vhdl_kind kind = symbol->kind;
  if (is_object_kind(kind) || kind == SK_RECORD_ELEMENT || kind == SK_ENUM_LITERAL || kind == SK_PHYSICAL_UNIT)
    return &kObject;
  switch (kind) {
    // An alias symbol carries a node kind constant, yet its layout is not the one node_layout_of
    // gives for that kind, so the two lookups are not interchangeable.
    case NK_ALIAS: return &kAlias;
    case SK_TYPE:
    // The class can be read through the scalar member before the class is known, because each type
    // record keeps it in word 5. It must be set before the layout is asked for, or the wrong roles
    // are applied to the other words.
    case SK_SUBTYPE: return type_layout(symbol->scalar.type_class);
    case SK_SUBPROGRAM: return &kSubprogram;
    case SK_LABEL: return &kLabel;
    case SK_ENTITY: return &kEntity;
    case SK_ARCHITECTURE: return &kArchitecture;
    case SK_LIBRARY: return &kLibrary;
    case SK_COMPONENT: return &kComponent;
    case SK_PACKAGE: return &kPackage;
    case SK_CONFIGURATION: return &kConfiguration;
    case SK_USER_ATTRIBUTE: return &kUserAttribute;
    case SK_GROUP_TEMPLATE: return &kGroupTemplate;
    case SK_GROUP: return &kGroup;
    case SK_IMPORTED: return &kImported;
    default: return nullptr;
  }
}
