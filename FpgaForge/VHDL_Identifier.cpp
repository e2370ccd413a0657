/*
 * Gives schematic names their VHDL form and remembers each pairing for one project.
 * TIdentifierList::GetVhdlName looks for an earlier map of the same name and object kind; on a
 * miss AddMapping builds a TIdentifierNameMap, whose constructor legalizes the name, and posts a
 * warning if it changed. Two names that become the same identifier are both kept as they are:
 * ReportDuplicates points such clashes out but does not resolve them. It sees the maps made so
 * far, so it belongs after the last name has been asked for.
 */
#include "VHDL_Identifier.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "ModelAccess.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "Rt_Util.h"

namespace {

constexpr const char* kSource = "VHDLNetlist";
constexpr const char* kProcess = "EditEDIF:ViewError";
constexpr std::int32_t kWarningImage = 72;

// ASCII letters alone: bytes of accented letters are replaced like punctuation.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Sorted, upper case.
constexpr std::array<std::string_view, 97> kReservedWords = {
    "ABS",          "ACCESS",     "AFTER",      "ALIAS",     "ALL",       "AND",
    "ARCHITECTURE", "ARRAY",      "ASSERT",     "ATTRIBUTE", "BEGIN",     "BLOCK",
    "BODY",         "BUFFER",     "BUS",        "CASE",      "COMPONENT", "CONFIGURATION",
    "CONSTANT",     "DISCONNECT", "DOWNTO",     "ELSE",      "ELSIF",     "END",
    "ENTITY",       "EXIT",       "FILE",       "FOR",       "FUNCTION",  "GENERATE",
    "GENERIC",      "GROUP",      "GUARDED",    "IF",        "IMPURE",    "IN",
    "INERTIAL",     "INOUT",      "IS",         "LABEL",     "LIBRARY",   "LINKAGE",
    "LITERAL",      "LOOP",       "MAP",        "MOD",       "NAND",      "NEW",
    "NEXT",         "NOR",        "NOT",        "NULL",      "OF",        "ON",
    "OPEN",         "OR",         "OTHERS",     "OUT",       "PACKAGE",   "PORT",
    "POSTPONED",    "PROCEDURE",  "PROCESS",    "PURE",      "RANGE",     "RECORD",
    "REGISTER",     "REJECT",     "REM",        "REPORT",    "RETURN",    "ROL",
    "ROR",          "SELECT",     "SEVERITY",   "SHARED",    "SIGNAL",    "SLA",
    "SLL",          "SRA",        "SRL",        "SUBTYPE",   "THEN",      "TO",
    "TRANSPORT",    "TYPE",       "UNAFFECTED", "UNITS",     "UNTIL",     "USE",
    "VARIABLE",     "WAIT",       "WHEN",       "WHILE",     "WITH",      "XNOR",
    "XOR"};
// A new word must go in at its sorted place. A size larger than the list would leave empty entries
// at the end and fail here too.
static_assert(std::is_sorted(kReservedWords.begin(), kReservedWords.end()), "the lookup is a binary search");

std::string cut(std::string_view s) { return std::string(s.substr(0, kMaxIdentifier)); }

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string text_of(IDMObject* o, std::int32_t (IDMObject::*slot)(std::string*)) { return HostGet(o, slot); }

void post_warning(const std::string& text, const std::string& document, const std::string& parameters) {
  AddWorkspaceMessage("[Warning]", text, kSource, document, parameters.empty() ? "" : kProcess, parameters,
                      kWarningImage);
}

}  // namespace

bool IsVhdlReservedWord(std::string_view name) {
  // The table is upper case, so the name is folded first; "in" and "IN" are both found.
  return std::binary_search(kReservedWords.begin(), kReservedWords.end(), UpperCase(name));
}

std::string LegalizeVhdlIdentifier(std::string_view name) {
  if (name.empty()) return "UNDEFINED";
  std::string source;
  // "+" and "-" need no prefix, as they become words that begin with a letter. "3V3" becomes
  // "X_3V3".
  if (!is_letter(name[0]) && name[0] != '+' && name[0] != '-') source = "X_";
  // Cut after the prefix is added, so the prefix counts towards the limit.
  source = cut(source + std::string(name));

  std::string out;
  char last = 0;  // the character written last, "+" and "-" for their words
  auto put = [&](std::string_view s, char remembered) {
    // The result can outgrow the cut source, since "+" and "-" take four and five characters; the
    // piece is clipped to the room left.
    out.append(s.substr(0, kMaxIdentifier - std::min(out.size(), kMaxIdentifier)));
    last = remembered;
  };
  // An underscore in the source takes the last branch like other punctuation, so runs shrink to
  // one: "A_/B" becomes "A_B", as VHDL allows no two underscores in a row.
  for (char c : source) {
    if (is_letter(c) || is_digit(c))
      put(std::string_view(&c, 1), c);
    else if (c == '+')
      put("PLUS", '+');
    else if (c == '-')
      put("MINUS", '-');
    else if (last != '_')
      put("_", '_');
  }
  // VHDL allows no underscore at the end either, and the loop leaves at most one there. "CLK#"
  // becomes "CLK", and "#" alone goes through "X_" to "X".
  if (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty()) return "UNDEFINED";
  // A reserved word would end the file's parse where the name stands.
  if (IsVhdlReservedWord(out)) out = "X_" + out;
  return out;
}

// vhdl_name_ is made from schematic_name_, which works because schematic_name_ is declared first
// in the class and members are initialized in that order.
TIdentifierNameMap::TIdentifierNameMap(std::string_view name, std::string_view kindText, IDMObject* object)
    : schematic_name_(cut(name)), vhdl_name_(LegalizeVhdlIdentifier(schematic_name_)) {
  if (object) {
    // The caller keeps its own reference; this one belongs to the map and is handed to object_, so
    // the object stays alive as long as the map.
    object->AddRef();
    object_ = TIntfPtr<IDMObject>::Adopt(object);
    object_kind_ = cut(text_of(object, &IDMObject::KindText));
  }
  // The object's kind is stored apart from the kind shown in messages: the list's lookup goes by
  // the former even when the caller supplies its own text.
  kind_text_ = kindText.empty() ? object_kind_ : cut(kindText);
}

// documentPath is filled even when the request is refused, so a warning can still name its
// document. buffer is touched only after all values have passed, and the callers here hand in an
// empty one.
void TIdentifierNameMap::GetCrossProbeParameters(std::string& buffer, std::string& documentPath) const {
  documentPath.clear();
  if (!object_) return;
  IDMObject* o = object_.get();
  // A sheet is itself a document and is asked for its file name; an object that does not offer
  // IDocument falls back to the path used for all other kinds.
  if (SameText(object_kind_, "Schematic Sheet")) {
    TIntfPtr<IDocument> doc;
    if (o->QueryInterface(IDocument::IID, reinterpret_cast<void**>(doc.Out())) == S_OK && doc)
      HostCall(doc->FileName(&documentPath));
    else
      documentPath = text_of(o, &IDMObject::FullDocumentPath);
  } else {
    documentPath = text_of(o, &IDMObject::FullDocumentPath);
  }
  const std::pair<const char*, std::string> values[] = {
      {"FullDocumentPath", documentPath},
      {"DoCommand", "SCH:CrossProbeNotify"},
      {"Kind", "NetlistObject"},
      {"ObjectKind", text_of(o, &IDMObject::ObjectKind)},
      {"PrimaryId", text_of(o, &IDMObject::PrimaryId)},
      {"SecondaryId", text_of(o, &IDMObject::SecondaryId)},
      {"TargetFilename", file_name_of(documentPath)},
  };
  // A cut value or a "|" would point the cross-probe at another object.
  for (const auto& [name, value] : values)
    if (value.size() > kMaxIdentifier || value.find('|') != std::string::npos) return;
  for (const auto& [name, value] : values) SetParamValue(buffer, name, value);
}

void TIdentifierNameMap::ReportRename() const {
  std::string parameters, documentPath;
  GetCrossProbeParameters(parameters, documentPath);
  post_warning(kind_text_ + " Identifier renamed from \"" + UpperCase(schematic_name_) + "\" to \"" +
                   UpperCase(vhdl_name_) + "\"",
               file_name_of(documentPath), parameters);
}

// Zero means a clash: "Clk" and "CLK" of one kind compare equal, while the same name under two
// kinds does not.
int CompareIdentifierMaps(const TIdentifierNameMap& a, const TIdentifierNameMap& b) {
  if (int c = CompareText(a.VhdlName(), b.VhdlName())) return c;
  return a.KindText().compare(b.KindText());
}

void TIdentifierList::GetVhdlName(std::string_view name, IDMObject* object, std::string& vhdlName,
                                  std::string_view kindText) {
  vhdlName = GetVhdlName(name, object, kindText);
}

std::string TIdentifierList::GetVhdlName(std::string_view name, IDMObject* object, std::string_view kindText) {
  if (object) {
    // Must be composed exactly as in AddMapping, cuts included, or earlier maps are not found. The
    // zero byte keeps name and kind apart, so "AB" with "C" differs from "A" with "BC".
    std::string key = cut(name) + '\0' + cut(text_of(object, &IDMObject::KindText));
    if (auto it = lookup_.find(key); it != lookup_.end()) return it->second->VhdlName();
  }
  return AddMapping(name, object, kindText).VhdlName();
}

TIdentifierNameMap& TIdentifierList::AddMapping(std::string_view name, IDMObject* object, std::string_view kindText) {
  // Each map is allocated on its own, so the pointers in lookup_ and the reference returned
  // survive the growth of maps_.
  maps_.push_back(std::make_unique<TIdentifierNameMap>(name, kindText, object));
  TIdentifierNameMap& map = *maps_.back();
  // emplace leaves an existing entry alone, so a key keeps answering with its first map.
  if (object) lookup_.emplace(map.SchematicName() + '\0' + map.ObjectKindText(), &map);
  if (!SameText(map.VhdlName(), map.SchematicName())) map.ReportRename();
  return map;
}

void TIdentifierList::ReportDuplicates() const {
  std::vector<const TIdentifierNameMap*> sorted;
  for (const auto& m : maps_) sorted.push_back(m.get());
  // Sorting brings equal maps together; being stable, it lists the names of a set in the order
  // they were first asked for.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TIdentifierNameMap* a, const TIdentifierNameMap* b) {
    return CompareIdentifierMaps(*a, *b) < 0;
  });
  for (std::size_t first = 0; first < sorted.size();) {
    // [first, end) is one run of equal maps. "A/B" and "A#B" of one kind both become "A_B" and
    // give two warnings, each with the set "[A/B, A#B]".
    std::size_t end = first + 1;
    while (end < sorted.size() && CompareIdentifierMaps(*sorted[first], *sorted[end]) == 0) ++end;
    if (end - first > 1) {
      std::string set = "[";
      for (std::size_t i = first; i < end; ++i) set += (i > first ? ", " : "") + sorted[i]->SchematicName();
      set += "]";
      for (std::size_t i = first; i < end; ++i) {
        const TIdentifierNameMap& m = *sorted[i];
        std::string parameters, documentPath;
        m.GetCrossProbeParameters(parameters, documentPath);
        post_warning("DUPLICATE: " + m.KindText() + " Identifier " + m.SchematicName() + " => " + m.VhdlName() +
                         " in set " + set,
                     documentPath, parameters);
      }
    }
    first = end;
  }
}
