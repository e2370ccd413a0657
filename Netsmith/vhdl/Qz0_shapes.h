#pragma once
// The record shapes that the library cache's writer and reader share: the
// header constants and record tags, the word counts of symbol and node
// images, the file order of each node kind's children, the copied words
// that hold symbols, and the walks of tables and files both halves make.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vhdl/Front_state_h.h"
#include "vhdl/Schema_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Typecheck_c.h"

namespace qz0 {

constexpr uint32_t kCheckWord = 1234;
// The file header's reserved word: the revision of what the records hold.
// It goes up whenever the words of a record change their meaning, so that
// a cache an earlier build wrote is analysed again instead of misread.
constexpr uint32_t kRecordRevision = 1;
constexpr int kSymbolWords = 14;
constexpr int kNodeWords = 13;

enum record_tag : uint32_t {
  TAG_STRING = 1,
  TAG_SYMBOL = 2,
  TAG_TABLE = 3,
  TAG_LIST_CELL = 4,
  TAG_TEMPLATE_ENTRY = 5,
  TAG_TREE = 6,
  TAG_REFERENCE = 7,
  TAG_FILE_HEADER = 8,
  TAG_LIBRARY = 9,
  TAG_NAME_PAIR = 10,
  TAG_ENCODING = 11,
  TAG_USED_LIBRARY = 12,
  TAG_ATTRIBUTE = 13,
  TAG_FILE_NAME = 14,
};

// Node-valued words of a node kind, in file order; nil for a kind the cache
// does not know.
struct child_order {
  vhdl_kind first, last;
  std::array<int8_t, 6> words;  // 0 ends the list
};

inline constexpr child_order kChildOrders[] = {
    {258, 258, {5, 6}}, {262, 264, {5, 6}}, {266, 266, {5, 6}}, {270, 270, {5, 6}}, {272, 276, {5, 6}},
    {279, 279, {5, 6}}, {281, 281, {5, 6}}, {386, 391, {5, 6}}, {1008, 1009, {5, 6}}, {1015, 1015, {5, 6}},
    {1020, 1025, {5, 6}}, {1031, 1031, {5, 6}}, {1036, 1037, {5, 6}}, {1043, 1043, {5, 6}},
    {1048, 1051, {5, 6}}, {1055, 1055, {5, 6}}, {1057, 1057, {5, 6}}, {1068, 1068, {5}},
    {1075, 1078, {5, 6}},
    {1010, 1012, {5}}, {1014, 1014, {5}}, {1016, 1017, {5}}, {1019, 1019, {5}}, {1028, 1028, {5}},
    {1033, 1033, {5}}, {1042, 1042, {5}}, {1082, 1082, {5}},
    {267, 267, {5, 6, 7}}, {1013, 1013, {5, 6, 7}}, {1046, 1046, {5, 6, 7}}, {1071, 1071, {5, 6, 7}},
    {1074, 1074, {5, 6, 7}},
    {1018, 1018, {5, 6, 7, 8}}, {1045, 1045, {5, 6, 7, 8}}, {1066, 1066, {5, 6, 7, 8}}, {1080, 1080, {5, 6, 7, 8}},
    {1064, 1065, {5, 6, 7, 8, 9}}, {1067, 1067, {5, 6, 7, 8, 9}}, {1081, 1081, {5, 6, 7, 8, 9}},
    {1027, 1027, {5, 7}},
    {1029, 1029, {6}}, {1047, 1047, {6}}, {1069, 1069, {6}}, {1079, 1079, {6}},
    {1035, 1035, {6, 5}},
    {2086, 2086, {6, 7}},
    {1038, 1038, {8, 9, 10, 7}},
    {1039, 1039, {8, 7, 9}},
    {1040, 1040, {7, 6, 5, 8, 9}},
    {1041, 1041, {5, 6, 8}},
    {1044, 1044, {6, 7, 8, 9, 10}},
    {1053, 1053, {7, 8, 5, 6}},
    {1054, 1054, {6, 8, 9, 11}},
    {1001, 1003, {}}, {1026, 1026, {}}, {1030, 1030, {}}, {1032, 1032, {}}, {1034, 1034, {}},
    {1052, 1052, {}}, {1056, 1056, {}}, {1070, 1070, {}}, {1072, 1072, {}}, {2084, 2084, {}},
};

constexpr vhdl_kind kHighestTreeKind = 2086;

// Kind -> row of kChildOrders + 1 (0: none), built once at compile time.
inline constexpr auto kChildOrderIndex = [] {
  std::array<uint8_t, kHighestTreeKind + 1> index{};
  for (std::size_t r = 0; r < std::size(kChildOrders); ++r)
    for (vhdl_kind k = kChildOrders[r].first; k <= kChildOrders[r].last; ++k) index[std::size_t(k)] = uint8_t(r + 1);
  return index;
}();

inline const child_order* child_order_of(vhdl_kind kind) {
  if (kind < 0 || kind > kHighestTreeKind) return nullptr;
  uint8_t row = kChildOrderIndex[std::size_t(kind)];
  return row && node_layout_of(kind) ? &kChildOrders[row - 1] : nullptr;
}

// Every word the file order names must be one the store owns as a child;
// a child word it does not name (word 9 of kind 1080) must be empty.
inline bool child_order_fits_layout(vhdl_kind kind) {
  const child_order* order = child_order_of(kind);
  const node_layout* layout = node_layout_of(kind);
  if (!order || !layout) return false;
  for (int8_t w : order->words)
    if (w && layout->words[w - 5] != word_role::child) return false;
  return true;
}

// Shared words that hold a symbol though the store copies them as they are.
inline bool ref_holds_symbol(vhdl_kind kind, int word, bool is_node) {
  if (!is_node) return kind == NK_ALIAS && word == 7;
  // The type check writes result types into unary operators, aggregates
  // and calls.
  bool typed_unary = is_unary_operator_kind(kind) || kind == NK_AGGREGATE;
  return (kind == NK_ATTRIBUTE && word == 8) || (kind == NK_INSTANCE && word == 5) || (kind == NK_LEAVE && word == 5) ||
         (kind == NK_SPECIFICATION && word == 6) || (kind == NK_EMPTY_VALUE && word == 7) ||
         (typed_unary && word == 7) || (kind == NK_FCALL && word == 8);
}

inline word_role serial_role(word_role role, vhdl_kind kind, int word, bool is_node) {
  if (role == word_role::ref && ref_holds_symbol(kind, word, is_node)) return word_role::symbol;
  return role;
}

// The table a path name is looked up in, by the kind of the symbol so far.
inline scope_table* inner_scope(const vhdl_symbol* s) {
  switch (s->kind) {
    case SK_TYPE:
    case SK_SUBTYPE: return s->scalar.type_class == TC_RECORD ? s->record.elements : nullptr;
    case SK_SUBPROGRAM: return s->subprogram.scope;
    case SK_LABEL: return s->label.scope;
    case SK_ENTITY: return s->entity.scope;
    case SK_ARCHITECTURE: return s->architecture.scope;
    case SK_LIBRARY: return s->library.units;
    case SK_COMPONENT: return s->component.scope;
    case SK_PACKAGE: return s->package.scope;
    case SK_CONFIGURATION: return s->configuration.scope;
    default: return nullptr;
  }
}

// The libraries the run knows (the table of scope level 1).
inline scope_table* known_libraries() { return vhdl_state().scope_slots[1]; }

// Tables walk symbols through a callback; the cache wants them in a vector.
inline std::vector<std::pair<const char*, vhdl_symbol*>> table_entries(scope_table* table) {
  std::vector<std::pair<const char*, vhdl_symbol*>> entries;
  if (!table) return entries;
  symtab_foreach(
      table,
      [](const char* key, vhdl_symbol* symbol, void* arg) {
        static_cast<std::vector<std::pair<const char*, vhdl_symbol*>>*>(arg)->emplace_back(key, symbol);
        return 0;
      },
      &entries);
  return entries;
}

// The status of a regular file; false for anything else.
inline bool file_info(const std::string& path, struct stat& info) {
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace qz0
