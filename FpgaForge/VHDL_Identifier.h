#pragma once
// Names of the structural VHDL file: every schematic name becomes a legal
// VHDL identifier, remembered with the design object it names, reported when
// it had to change, and checked for clashes once the project is written.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostInterfaces.h"

constexpr std::size_t kMaxIdentifier = 255;

// The legal identifier of name: letters and digits kept, "+" and "-" spelled
// out, every other run of characters one "_", "X_" in front of a name that
// cannot start one, and "X_" in front of a reserved word.
std::string LegalizeVhdlIdentifier(std::string_view name);
// Whether name is a reserved word of VHDL-93 (case aside).
bool IsVhdlReservedWord(std::string_view name);

// One schematic name and its VHDL form.
class TIdentifierNameMap {
 public:
  // kindText "" takes the object's kind text.
  TIdentifierNameMap(std::string_view name, std::string_view kindText, IDMObject* object);

  const std::string& SchematicName() const { return schematic_name_; }
  const std::string& VhdlName() const { return vhdl_name_; }
  const std::string& KindText() const { return kind_text_; }
  IDMObject* Object() const { return object_.get(); }
  // The object's own kind text ("" without an object).
  const std::string& ObjectKindText() const { return object_kind_; }

  // Posts the warning that the name had to change.
  void ReportRename() const;
  // The cross-probe request of the object into buffer and the document it
  // lies in into documentPath. Without an object only documentPath is
  // cleared. A value that would hold "|" cannot travel in a parameter
  // string: then buffer is left empty and no cross-probe is offered.
  void GetCrossProbeParameters(std::string& buffer, std::string& documentPath) const;

 private:
  std::string schematic_name_, vhdl_name_, kind_text_, object_kind_;
  TIntfPtr<IDMObject> object_;
};

// Orders by VHDL name (case aside: VHDL identifiers know no case), then by
// kind text byte by byte.
int CompareIdentifierMaps(const TIdentifierNameMap& a, const TIdentifierNameMap& b);

// Every name of one project's VHDL file, in the order first asked for.
class TIdentifierList {
 public:
  TIdentifierList() = default;
  TIdentifierList(const TIdentifierList&) = delete;
  TIdentifierList& operator=(const TIdentifierList&) = delete;

  int Count() const { return int(maps_.size()); }
  const TIdentifierNameMap& Items(int index) const { return *maps_.at(std::size_t(index)); }

  // The VHDL name of (name, object): the map of an earlier object of the same
  // kind text with that exact name, else a new map. A nil object never
  // matches an earlier map.
  void GetVhdlName(std::string_view name, IDMObject* object, std::string& vhdlName, std::string_view kindText);
  std::string GetVhdlName(std::string_view name, IDMObject* object, std::string_view kindText = {});
  // Appends a new map; reports the rename when the VHDL name differs from
  // name other than in letter case.
  TIdentifierNameMap& AddMapping(std::string_view name, IDMObject* object, std::string_view kindText);
  // Posts one warning per map for every set of maps sharing one VHDL name
  // and kind text.
  void ReportDuplicates() const;

 private:
  std::vector<std::unique_ptr<TIdentifierNameMap>> maps_;
  // (name, object kind text) -> the first map with an object that answers it
  std::unordered_map<std::string, const TIdentifierNameMap*> lookup_;
};
