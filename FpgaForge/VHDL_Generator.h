#pragma once
// The structural VHDL file of a schematic project: a comment header, then
// for every schematic and VHDL document (highest level first) its library
// clauses, an entity with its ports and an architecture "structure" that
// declares the components, signals and attributes, instantiates every
// component and sheet symbol and assigns the ports.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Rt_AbstractNetlister.h"
#include "Rt_Util.h"
#include "VHDL_Identifier.h"

// One entry of a port, generic or library list; a library entry has the
// library as its name and the use clause as its type.
struct TVariable {
  std::string Name, Type, Extra, Default, Mode;
};

// Case-insensitive ordering of the name sets.
struct TTextLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

// Entries in insertion order; a second entry of one key adds nothing.
class TVariableList {
 public:
  // Port and generic lists are keyed by name, library lists by use clause
  // (the type), so one library may bring several packages.
  enum class TKey { Name, Type };
  explicit TVariableList(TKey key = TKey::Name) : key_(key) {}

  int Count() const { return int(items_.size()); }
  const TVariable& Items(int index) const { return items_.at(std::size_t(index)); }

  void Add(const std::string& name, const std::string& type, const std::string& mode = {},
           const std::string& defaultValue = {}, const std::string& extra = {});
  // The first entry whose type is useClause (case aside), or nil.
  const TVariable* FindUse(std::string_view useClause) const;
  std::int32_t LongestName() const;
  std::int32_t LongestMode() const;

  void WritePorts(TTextFile& file, std::int32_t indent) const;
  void WriteGenerics(TTextFile& file, std::int32_t indent) const;
  // One "Library" clause per library, before its use clauses, then an
  // empty line; libraries in the order first added.
  void WriteLibraries(TTextFile& file) const;

 private:
  void WriteList(TTextFile& file, std::int32_t indent, const char* keyword, bool withMode) const;

  TKey key_;
  std::vector<TVariable> items_;
  std::set<std::string, TTextLess> keys_;
};

// Attribute type codes.
enum : std::int32_t { kAttrString = 0, kAttrBoolean = 1, kAttrInteger = 2, kAttrFloat = 3 };

// One attribute of one target: the target's name, the value and the class
// of the target ("label", "signal" or "entity") ride in Target as its
// name, extra and type.
struct TAttribute {
  std::string Name;
  std::int32_t TypeCode = kAttrString;
  TVariable Target;
};

// The attributes of one section, minus the names of the host's ignore list.
class TAttributeList {
 public:
  // Reads the ignore list, one name a line, when the host's System folder
  // has it; documentName is what warnings speak of.
  explicit TAttributeList(std::string documentName = {});
  // Adds unless the name is on the ignore list; a value that is no literal
  // of its type is dropped with a warning.
  void Add(const std::string& name, std::int32_t typeCode, const std::string& value, const std::string& targetClass,
           const std::string& target);
  int Count() const { return int(items_.size()); }
  const TAttribute& Items(int index) const { return items_.at(std::size_t(index)); }
  bool IsIgnored(std::string_view name) const { return ignored_.count(std::string(name)) > 0; }
  std::int32_t LongestTarget(std::string_view name) const;
  // Per name in sorted order: its declaration, the line of each target,
  // then an empty line.
  void Write(TTextFile& file, std::int32_t indent) const;

 private:
  std::string document_;
  std::vector<TAttribute> items_;
  std::set<std::string, TTextLess> names_;
  std::set<std::string, TTextLess> ignored_;
};

// "downto" or "to" for the bound texts of a bus.
std::string RangeDirection(std::string_view left, std::string_view right);
// "string", "boolean", "integer", "float", or "" for another code.
std::string TypeName(std::int32_t code);
// The direction of a pin, port or sheet entry: "in", "out" or "inout".
std::string ModeOf(INetItem* item);
// "STD_LOGIC", or "STD_LOGIC_VECTOR(left direction right)" for a bus.
std::string TypeOf(INetItem* item);
// The attribute value as VHDL: a string literal for type 0, else the value
// when it is a literal of its type; false when it cannot be written.
bool AttributeValueText(std::int32_t typeCode, const std::string& value, std::string& text);
std::string Indent(std::int32_t n);

class TVHDLGenerator : public TAbstractNetlistWriter {
 public:
  explicit TVHDLGenerator(TOutputSettings* settings);

  void Execute() override;
  void BeginProject(IProject* project) override;
  void EndProject(IProject* project) override;
  void VisitDocument(IDocument* document) override;
  virtual void AfterDocument(IDocument*) {}

  // The settings' Vendor: attributes are written only for a vendor.
  virtual std::string VendorName() const;

  // Names of the file, through the identifier list.
  std::string NameOfComponentInstance(IPart* component);
  std::string ComponentName(IPart* component);
  std::string SheetSymbolInstanceName(ISheetSymbol* symbol);
  std::string SheetSymbolEntityName(ISheetSymbol* symbol);
  std::string EntityName(IDocument* document);
  std::string AttributeName(IDesignParameter* parameter, IDMObject* owner);

  TIdentifierList Identifiers;

 private:
  void WriteLibraries(IDocument* document);
  void WriteEntity(IDocument* document);
  void WriteArchitecture(IDocument* document);
  void AddAttributes(TAttributeList& list, IDMObject* owner, const std::string& targetClass, const std::string& target);
  void WriteAttributes(const TAttributeList& list, std::int32_t indent);
};
