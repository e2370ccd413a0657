/*
 * Turns each visited document into a VHDL entity and its structural architecture, written in one
 * pass to the inherited OutputFile. Execute may settle the file name, then the base class walks
 * the documents by level and calls VisitDocument, which writes library clauses, entity and
 * architecture in that order. Ports, libraries and attributes are first gathered in lists that
 * drop repeats or unwritable values and align the columns, then printed. Names go through the
 * shared Identifiers list for the whole run, and its duplicates are reported once the last
 * document is done.
 */
#include "VHDL_Generator.h"

#include <filesystem>
#include <fstream>

#include "ModelAccess.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "VHDL_PortMap.h"
#include "Win32.h"

namespace {

// Starts with two dashes, so the rule is itself a VHDL comment and may stand between design units.
const std::string kSep(60, '-');

// Taking the base interface lets parts, nets, pins and sheet symbols share this one test.
bool excluded(IDMObject* o) { return HostGet(o, &IDMObject::Excluded); }

// Drops the folder and the last extension only: "alu.v2.sch" gives "alu.v2".
std::string stem_of(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The member pointer picks the column to measure; an empty list gives 0.
std::int32_t longest(const std::vector<TVariable>& items, std::string TVariable::*field) {
  std::size_t n = 0;
  for (const TVariable& v : items) n = std::max(n, (v.*field).size());
  return std::int32_t(n);
}

// The lines of a text, whatever its line ends.
std::vector<std::string> lines_of(const std::string& text) {
  // Starts with one line, so an empty text yields a single empty line and a text ending in a line
  // break yields a final empty one.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair is one break; without this skip it would produce an extra empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with single underscores between them, from i on; i moves past them.
bool digits(const std::string& s, std::size_t& i) {
  if (i >= s.size() || !is_digit(s[i])) return false;
  // An underscore is passed only when a digit follows it. "1_000" is consumed whole, while "1__0"
  // stops after the 1 and "12_" stops before the underscore, which makes the caller's end test
  // fail.
  while (++i < s.size() && (is_digit(s[i]) || (s[i] == '_' && i + 1 < s.size() && is_digit(s[i + 1]))))
    if (s[i] == '_') ++i;
  return true;
}

// A decimal literal with an optional sign: an integer, or a real with a
// point; an integer's exponent takes no minus.
bool decimal_literal(const std::string& s, bool real) {
  // The parts are taken from left to right and i must end at the end of the text. As an integer
  // "1e3" passes and "1e-3" does not; as a real "1.5e-3" passes and "5" does not, because the
  // point is required.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (!digits(s, i)) return false;
  if (real) {
    if (i >= s.size() || s[i] != '.') return false;
    ++i;
    if (!digits(s, i)) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || (real && s[i] == '-'))) ++i;
    if (!digits(s, i)) return false;
  }
  // Anything left over, such as a unit or a second point, makes the text no literal.
  return i == s.size();
}

}  // namespace

// ---- Variables ----

void TVariableList::Add(const std::string& name, const std::string& type, const std::string& mode,
                        const std::string& defaultValue, const std::string& extra) {
  // The set compares without case, so after "clk" an entry "CLK" is dropped and the first one
  // keeps its type, mode and default.
  if (!keys_.insert(key_ == TKey::Name ? name : type).second) return;
  items_.push_back({name, type, extra, defaultValue, mode});
}

const TVariable* TVariableList::FindUse(std::string_view useClause) const {
  for (const TVariable& v : items_)
    if (SameText(v.Type, useClause)) return &v;
  return nullptr;
}

std::int32_t TVariableList::LongestName() const { return longest(items_, &TVariable::Name); }
std::int32_t TVariableList::LongestMode() const { return longest(items_, &TVariable::Mode); }

void TVariableList::WriteList(TTextFile& file, std::int32_t indent, const char* keyword, bool withMode) const {
  // VHDL has no empty port or generic clause, so an empty list must write nothing, not even the
  // keyword.
  if (items_.empty()) return;
  std::string in = Indent(indent);
  file.WriteLn(in + keyword);
  file.WriteLn(in + "(");
  std::int32_t nameWidth = LongestName(), modeWidth = LongestMode();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TVariable& v = items_[i];
    std::string line = in + "  " + PadRight(v.Name, nameWidth) + " : ";
    if (withMode) line += PadRight(v.Mode, modeWidth) + " ";
    line += v.Type;
    if (!v.Default.empty()) line += " := " + v.Default;
    // In VHDL the semicolon separates the entries of an interface list, so the last one goes
    // without.
    if (i + 1 < items_.size()) line += ";";
    file.WriteLn(line);
  }
  file.WriteLn(in + ");");
}

void TVariableList::WritePorts(TTextFile& file, std::int32_t indent) const { WriteList(file, indent, "port", true); }

void TVariableList::WriteGenerics(TTextFile& file, std::int32_t indent) const {
  WriteList(file, indent, "generic", false);
}

void TVariableList::WriteLibraries(TTextFile& file) const {
  std::set<std::string, TTextLess> written;
  for (const TVariable& lib : items_) {
    // The first entry of a library writes the clause and gathers the uses of that library from the
    // whole list, wherever they stand; later entries of the same library are passed over.
    if (!written.insert(lib.Name).second) continue;
    file.WriteLn("Library " + lib.Name + ";");
    for (const TVariable& use : items_)
      if (SameText(use.Name, lib.Name)) file.WriteLn("Use     " + use.Type + ";");
    file.WriteLn();
  }
}

// ---- Attributes ----

TAttributeList::TAttributeList(std::string documentName) : document_(std::move(documentName)) {
  // If the file cannot be opened the loop does not run and no name is ignored. Binary mode leaves
  // the carriage return of a CR LF line in place for Trim to take off.
  std::ifstream in(GetSystemFolder() + "FPGAAttributesToIgnore.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::string name = Trim(line);
    if (!name.empty()) ignored_.insert(name);
  }
}

void TAttributeList::Add(const std::string& name, std::int32_t typeCode, const std::string& value,
                         const std::string& targetClass, const std::string& target) {
  // Tested before the value is, so an ignored attribute gives no warning even when its value could
  // not be written.
  if (IsIgnored(name)) return;
  std::string text;
  if (!AttributeValueText(typeCode, value, text)) {
    std::string type = TypeName(typeCode);
    AddWorkspaceMessage("[Warning]",
                        "Attribute " + name + " of " + target + " dropped: its value is not a VHDL " +
                            (type.empty() ? "literal of type code " + std::to_string(typeCode) : type + " literal"),
                        "VHDLNetlist", document_, "", "", 72);
    return;
  }
  // Name and item are added together and only after the value was accepted. Write relies on this:
  // each name in names_ has at least one item.
  names_.insert(name);
  // The braces follow the field order of TVariable: target as Name, class as Type, literal text as
  // Extra, with Default and Mode left empty.
  items_.push_back({name, typeCode, {target, targetClass, text, "", ""}});
}

std::int32_t TAttributeList::LongestTarget(std::string_view name) const {
  std::size_t n = 0;
  for (const TAttribute& a : items_)
    if (SameText(a.Name, name)) n = std::max(n, a.Target.Name.size());
  return std::int32_t(n);
}

void TAttributeList::Write(TTextFile& file, std::int32_t indent) const {
  std::string in = Indent(indent);
  for (const std::string& name : names_) {
    // Cannot stay null in the loop below, because Add never records a name without an item.
    const TAttribute* first = nullptr;
    for (const TAttribute& a : items_)
      if (!first && SameText(a.Name, name)) first = &a;
    file.WriteLn(in + "attribute " + name + " : " + TypeName(first->TypeCode) + ";");
    // Measured per attribute name, so a long target of one attribute does not widen the lines of
    // another.
    std::int32_t width = LongestTarget(name);
    for (const TAttribute& a : items_)
      if (SameText(a.Name, name))
        file.WriteLn(in + "attribute " + a.Name + " of " + PadRight(a.Target.Name, width) + " : " + a.Target.Type +
                     " is " + a.Target.Extra + ";");
    file.WriteLn();
  }
}

// ---- Names and types ----

std::string RangeDirection(std::string_view left, std::string_view right) {
  std::int32_t l = 0, r = 0;
  bool li = TryStrToInt(left, l), ri = TryStrToInt(right, r);
  // With two numbers the larger or equal left bound gives "downto": 7 and 0, but also 3 and 3.
  // With one number the other bound is taken as the high one if the number allows it: "N-1" and
  // "0" give "downto", "0" and "N-1" give "to". Two bounds that are not numbers give "to".
  bool down = li && ri ? l >= r : li ? l > 0 : ri ? r <= 0 : false;
  return down ? "downto" : "to";
}

std::string TypeName(std::int32_t code) {
  switch (code) {
    case kAttrString:
      return "string";
    case kAttrBoolean:
      return "boolean";
    case kAttrInteger:
      return "integer";
    case kAttrFloat:
      return "float";
    default:
      return "";
  }
}

std::string ModeOf(INetItem* item) {
  std::int32_t type = HostGet(item, &INetItem::ElectricalType);
  // Whatever is neither 0 nor 2 becomes "inout".
  return type == 0 ? "in" : type == 2 ? "out" : "inout";
}

std::string TypeOf(INetItem* item) {
  // An item without a bus name, or one marked as a single bit, is a scalar and its bound texts are
  // not read. For a bus with bounds 7 and 0 the result is "STD_LOGIC_VECTOR(7 downto 0)".
  if (HostGet(item, &INetItem::BusName).empty() || HostGet(item, &INetItem::SingleBit)) return "STD_LOGIC";
  std::string left = HostGet(item, &INetItem::LeftText), right = HostGet(item, &INetItem::RightText);
  return "STD_LOGIC_VECTOR(" + left + " " + RangeDirection(left, right) + " " + right + ")";
}

bool AttributeValueText(std::int32_t typeCode, const std::string& value, std::string& text) {
  // Cleared first, so a false result leaves no text from an earlier call.
  text.clear();
  if (typeCode == kAttrString) {
    for (char c : value)
      if ((unsigned char)c < 0x20 || c == 0x7F) return false;  // a string literal is one line of graphic characters
    text = "\"";
    // A quote inside a VHDL string is written twice, so say "hi" becomes "say ""hi""".
    for (char c : value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += "\"";
    return true;
  }
  std::string v = Trim(value);
  // Outside strings the value goes into the file unquoted, so only a complete literal of the type
  // is accepted; an unknown type code is refused.
  bool ok = typeCode == kAttrBoolean   ? SameText(v, "true") || SameText(v, "false")
            : typeCode == kAttrInteger ? decimal_literal(v, false)
            : typeCode == kAttrFloat   ? decimal_literal(v, true)
                                       : false;
  if (ok) text = v;
  return ok;
}

std::string Indent(std::int32_t n) { return RepeatChar(' ', n); }

// ---- The writer ----

TVHDLGenerator::TVHDLGenerator(TOutputSettings* settings) : TAbstractNetlistWriter(settings) {
  FileExtension = "VHD";
  EditorKind = "VHDL";
  // The by-level walk is needed here: it calls BeginProject for the file header and EndProject for
  // the duplicate report, and it sets the CurrentDocument that WriteEntity compares.
  WalkMode = 0;
  ComponentsBeforeNets = ByComponentPins = SingleMemberNets = AllNets = true;
}

void TVHDLGenerator::Execute() {
  TIntfPtr<IProject> project = GetProject();
  if (project && OutputFileName.empty()) {
    TIntfPtr<IDocument> document, top;
    HostCall(project->DocumentByPath(GetDocumentPath().c_str(), document.Out()));
    HostCall(project->TopDocument(top.Out()));
    // Only a project without a top document takes its file name from the document at
    // GetDocumentPath. Otherwise the name stays empty and the base Execute composes it from the
    // project path.
    if (!top && document)
      ComposeOutputFileName(ClientExtractFileNameFromPath(HostGet(document.get(), &IDocument::FileName)), FileExtension,
                            EditorKind, OutputFileName);
  }
  TAbstractNetlistWriter::Execute();
}

std::string TVHDLGenerator::VendorName() const {
  std::string line, vendor;
  if (Settings()) Settings()->WriteParameters(line);
  GetParamValueStr(line, "Vendor", vendor);
  return vendor;
}

std::string TVHDLGenerator::NameOfComponentInstance(IPart* component) {
  return Identifiers.GetVhdlName(HostGet(component, &IPart::InstanceText), component);
}

std::string TVHDLGenerator::ComponentName(IPart* component) {
  return Identifiers.GetVhdlName(HostGet(component, &IPart::LibraryReference), component);
}

std::string TVHDLGenerator::SheetSymbolInstanceName(ISheetSymbol* symbol) {
  return Identifiers.GetVhdlName(HostGet(symbol, &ISheetSymbol::InstanceLabel), symbol);
}

std::string TVHDLGenerator::SheetSymbolEntityName(ISheetSymbol* symbol) {
  // Derived like EntityName, from the stem of the sheet's file name, so that a component declared
  // for a sheet symbol can match the entity written for that sheet.
  return Identifiers.GetVhdlName(stem_of(HostGet(symbol, &ISheetSymbol::SubSheetPath)), symbol);
}

std::string TVHDLGenerator::EntityName(IDocument* document) {
  return Identifiers.GetVhdlName(stem_of(HostGet(document, &IDocument::DocumentPath)), document);
}

std::string TVHDLGenerator::AttributeName(IDesignParameter* parameter, IDMObject* owner) {
  // The identifier is requested for the owner, not for the parameter object, with "Parameter" as
  // an extra argument.
  return Identifiers.GetVhdlName(HostGet(parameter, &IDesignParameter::Name), owner, "Parameter");
}

void TVHDLGenerator::BeginProject(IProject* project) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  OutputFile.WriteLn(kSep);
  OutputFile.WriteLn("-- VHDL " + HostGet(project, &IProject::Title));
  OutputFile.WriteLn("-- " + std::to_string(t.wYear) + " " + std::to_string(t.wMonth) + " " + std::to_string(t.wDay) +
                     " " + std::to_string(t.wHour) + " " + std::to_string(t.wMinute) + " " + std::to_string(t.wSecond));
  OutputFile.WriteLn("-- Created By \"Marwen Schematic\"");
  OutputFile.WriteLn(kSep);
  OutputFile.WriteLn();
  // Header texts are collected from all documents of the project, including kinds that the walk
  // itself does not visit.
  std::int32_t documents = HostGet(project, &IProject::DocumentCount);
  for (std::int32_t d = 0; d < documents; ++d) {
    TIntfPtr<IDocument> doc = HostItemAt(project, &IProject::DocumentAt, d);
    if (!doc) continue;
    std::int32_t texts = HostGet(doc.get(), &IDocument::TextItemCount);
    for (std::int32_t i = 0; i < texts; ++i) {
      TIntfPtr<ITextItem> item = HostItemAt(doc.get(), &IDocument::TextItemAt, i);
      if (!item) continue;
      // Reset for each text item, so a marker affects only the lines below it in the same item.
      // The text ".VHDL_HEADER", "rev B", "-- ok" writes "-- rev B" and "-- ok"; the marker line
      // is not copied.
      bool header = false;
      for (const std::string& line : lines_of(HostGet(item.get(), &ITextItem::Text))) {
        if (UpperCase(line).find(".VHDL_HEADER") != std::string::npos) {
          header = true;
        } else if (header) {
          // Only comments: a line of code here would become part of the design.
          OutputFile.WriteLn(line.empty() || line.starts_with("--") ? line : "-- " + line);
        }
      }
    }
  }
  OutputFile.WriteLn();
}

// Names are requested while the documents are written, so the report has to wait until the walk is
// over.
void TVHDLGenerator::EndProject(IProject*) { Identifiers.ReportDuplicates(); }

// Replaces the base visit, so the document, component and net hooks are not called. The order is
// fixed by VHDL: the context clauses come before the unit they serve, and an entity before its
// architecture.
void TVHDLGenerator::VisitDocument(IDocument* document) {
  WriteLibraries(document);
  WriteEntity(document);
  WriteArchitecture(document);
  AfterDocument(document);
}

void TVHDLGenerator::WriteLibraries(IDocument* document) {
  // Keyed by use clause, because keying by name would keep just one package of each library.
  TVariableList libraries(TVariableList::TKey::Type);
  std::int32_t count = HostGet(document, &IDocument::DistinctComponentCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IComponent> component = HostItemAt(document, &IDocument::DistinctComponentAt, i);
    if (!component) continue;
    // The interface is named explicitly because the component pointer and the base class slot
    // would otherwise deduce two different types.
    std::int32_t parameters = HostGet<IDMObject>(component.get(), &IDMObject::ParameterCount);
    for (std::int32_t j = 0; j < parameters; ++j) {
      TIntfPtr<IDesignParameter> p = HostItemAt<IDMObject>(component.get(), &IDMObject::ParameterAt, j);
      if (!p || UpperCase(HostGet(p.get(), &IDesignParameter::Name)).find("LIBRARYFIELD") == std::string::npos)
        continue;
      std::string uses;
      GetParamValueStr(HostGet(p.get(), &IDesignParameter::Value), "VHDL_USE", uses);
      std::size_t start = 0;
      // Splits at commas. "ieee.numeric_std.all, mylib" adds ieee with that clause, then mylib
      // with "mylib.all". When no comma is left, comma equals the size and start moves one past
      // it, which ends the loop; an empty text makes one pass and adds nothing.
      while (start <= uses.size()) {
        std::size_t comma = std::min(uses.find(',', start), uses.size());
        std::string item = Trim(uses.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;
        std::size_t dot = item.find('.');
        if (dot == std::string::npos)
          libraries.Add(item, item + ".all");
        else
          libraries.Add(Trim(item.substr(0, dot)), item);
      }
    }
  }
  // The port types written by TypeOf need this package, so it is added when no component asked for
  // it.
  if (!libraries.FindUse("IEEE.std_logic_1164.all")) libraries.Add("IEEE", "IEEE.std_logic_1164.all");
  libraries.WriteLibraries(OutputFile);
}

void TVHDLGenerator::AddAttributes(TAttributeList& list, IDMObject* owner, const std::string& targetClass,
                                   const std::string& target) {
  std::int32_t count = HostGet(owner, &IDMObject::ParameterCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IDesignParameter> p = HostItemAt(owner, &IDMObject::ParameterAt, i);
    if (!p) continue;
    list.Add(AttributeName(p.get(), owner), HostGet(p.get(), &IDesignParameter::TypeCode),
             HostGet(p.get(), &IDesignParameter::Value), targetClass, target);
  }
}

void TVHDLGenerator::WriteAttributes(const TAttributeList& list, std::int32_t indent) {
  // Counts what is left after ignored and refused attributes, so a section without any leaves no
  // blank line behind.
  if (list.Count() == 0) return;
  OutputFile.WriteLn();
  list.Write(OutputFile, indent);
}

void TVHDLGenerator::WriteEntity(IDocument* document) {
  std::string entity = EntityName(document), path = HostGet(document, &IDocument::DocumentPath);
  // A port on an excluded net is no port of the entity, nor of its attributes.
  std::vector<TIntfPtr<INetItem>> ports;
  std::int32_t count = HostGet(document, &IDocument::PortCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<INetItem> port = HostItemAt(document, &IDocument::PortAt, i);
    if (!port || excluded(port.get())) continue;
    TIntfPtr<INet> net;
    HostCall(port->Net(net.Out()));
    // A port without a net is kept; only one whose net is excluded goes.
    if (!net || !excluded(net.get())) ports.push_back(port);
  }
  TVariableList list;
  // The list is keyed by name, so ports that share a name are declared once.
  for (const auto& port : ports) list.Add(NameOfPort(Identifiers, port.get()), TypeOf(port.get()), ModeOf(port.get()));
  OutputFile.WriteLn("entity " + entity + " is");
  list.WritePorts(OutputFile, 2);
  if (!VendorName().empty()) {
    TAttributeList attributes(path);
    // Ports count as signals in VHDL, and their attributes belong in the entity's own declarative
    // part, as do those of the entity itself.
    for (const auto& port : ports) AddAttributes(attributes, port.get(), "signal", NameOfPort(Identifiers, port.get()));
    // The by-level walk sets CurrentDocument to the document it visits, so there the project's
    // parameters are put on the entity of each visited document.
    if (document == CurrentDocument.get())
      if (TIntfPtr<IProject> project = GetProject()) AddAttributes(attributes, project.get(), "entity", entity);
    AddAttributes(attributes, document, "entity", entity);
    WriteAttributes(attributes, 2);
  }
  OutputFile.WriteLn("end " + entity + ";");
  OutputFile.WriteLn(kSep);
  OutputFile.WriteLn();
}

void TVHDLGenerator::WriteArchitecture(IDocument* document) {
  std::string entity = EntityName(document), path = HostGet(document, &IDocument::DocumentPath);
  OutputFile.WriteLn(kSep);
  OutputFile.WriteLn("architecture structure of " + entity + " is");

  // Shared by components and sheet symbols; pin_at hides which interface the pins come from. A
  // unit whose pins are all excluded gets a declaration without a port clause.
  auto declare = [&](const std::string& name, std::int32_t count, auto pin_at) {
    OutputFile.WriteLn("   component " + name);
    TVariableList pins;
    for (std::int32_t j = 0; j < count; ++j) {
      TIntfPtr<INetItem> pin = pin_at(j);
      if (pin && !excluded(pin.get()))
        pins.Add(NameOfNetItem(Identifiers, pin.get()), TypeOf(pin.get()), ModeOf(pin.get()));
    }
    pins.WritePorts(OutputFile, 6);
    OutputFile.WriteLn("   end component;");
    OutputFile.WriteLn();
  };
  std::int32_t distinct = HostGet(document, &IDocument::DistinctComponentCount);
  for (std::int32_t i = 0; i < distinct; ++i) {
    TIntfPtr<IComponent> c = HostItemAt(document, &IDocument::DistinctComponentAt, i);
    if (!c) continue;
    declare(ComponentName(c.get()), HostGet<IPart>(c.get(), &IPart::PinCount),
            [&](std::int32_t j) { return HostItemAt<IPart>(c.get(), &IPart::PinAt, j); });
  }
  std::int32_t sheets = HostGet(document, &IDocument::SheetSymbolCount);
  std::set<std::string, TTextLess> declaredSheets;
  for (std::int32_t i = 0; i < sheets; ++i) {
    TIntfPtr<ISheetSymbol> s = HostItemAt(document, &IDocument::SheetSymbolAt, i);
    // Several symbols may refer to the same sheet, but a component may be declared only once in an
    // architecture, so the sheet's name decides, case aside.
    if (!s || !declaredSheets.insert(HostGet(s.get(), &ISheetSymbol::ReferencedSheet)).second) continue;
    declare(SheetSymbolEntityName(s.get()), HostGet(s.get(), &ISheetSymbol::EntryCount),
            [&](std::int32_t j) { return HostItemAt(s.get(), &ISheetSymbol::EntryAt, j); });
  }

  // One map list serves the whole architecture: its declarations go before "begin", the port maps
  // and assignments after it, so it must outlive the instance loops below.
  TMapList maps(Identifiers, path);
  maps.AddDocumentMaps(document);
  maps.DeclareNets();
  maps.MakeLocalCopies();
  maps.DeclarePorts();
  maps.ReconnectInoutPorts();
  maps.WriteDeclarations(OutputFile);

  std::int32_t parts = HostGet(document, &IDocument::PartCount);
  // Placed after the signal declarations because VHDL wants a signal declared before an attribute
  // is specified for it. Instances are named by their labels, nets by their signal names.
  if (!VendorName().empty()) {
    TAttributeList attributes(path);
    for (std::int32_t i = 0; i < parts; ++i) {
      TIntfPtr<IPart> part = HostItemAt(document, &IDocument::PartAt, i);
      if (part && !excluded(part.get()))
        AddAttributes(attributes, part.get(), "label", NameOfComponentInstance(part.get()));
    }
    for (std::int32_t i = 0; i < sheets; ++i) {
      TIntfPtr<ISheetSymbol> s = HostItemAt(document, &IDocument::SheetSymbolAt, i);
      if (s && !excluded(s.get())) AddAttributes(attributes, s.get(), "label", SheetSymbolInstanceName(s.get()));
    }
    std::int32_t nets = HostGet(document, &IDocument::NetCount);
    for (std::int32_t i = 0; i < nets; ++i) {
      TIntfPtr<INet> net = HostItemAt(document, &IDocument::NetAt, i);
      if (net && !excluded(net.get()))
        AddAttributes(attributes, net.get(), "signal", NameOfNet(Identifiers, net.get()));
    }
    WriteAttributes(attributes, 3);
  }

  OutputFile.WriteLn("begin");
  // Writes one instantiation. The prefix is handed on to the map list: the designator for a part,
  // the symbol's own Prefix for a sheet symbol.
  auto instance = [&](const std::string& label, const std::string& name, const std::string& prefix, std::int32_t count,
                      auto pin_at) {
    OutputFile.WriteLn();
    OutputFile.WriteLn(Indent(3) + label + " : " + name);
    OutputFile.WriteLn(Indent(5) + "port map");
    OutputFile.WriteLn(Indent(5) + "(");
    maps.BeginPortMap();
    for (std::int32_t j = 0; j < count; ++j) {
      TIntfPtr<INetItem> pin = pin_at(j);
      // Excluded and unconnected pins are left out of the port map, although an unconnected pin
      // still appears in the component declaration.
      if (pin && !excluded(pin.get()) && TMapList::IsPinConnected(pin.get()))
        maps.WritePortMap(OutputFile, prefix, pin.get());
    }
    OutputFile.WriteLn();
    OutputFile.WriteLn(Indent(5) + ");");
  };
  for (std::int32_t i = 0; i < parts; ++i) {
    TIntfPtr<IPart> part = HostItemAt(document, &IDocument::PartAt, i);
    if (!part) continue;
    instance(NameOfComponentInstance(part.get()), ComponentName(part.get()), HostGet(part.get(), &IPart::Designator),
             HostGet(part.get(), &IPart::PinCount),
             [&](std::int32_t j) { return HostItemAt(part.get(), &IPart::PinAt, j); });
  }
  for (std::int32_t i = 0; i < sheets; ++i) {
    TIntfPtr<ISheetSymbol> s = HostItemAt(document, &IDocument::SheetSymbolAt, i);
    if (!s) continue;
    instance(SheetSymbolInstanceName(s.get()), SheetSymbolEntityName(s.get()), HostGet(s.get(), &ISheetSymbol::Prefix),
             HostGet(s.get(), &ISheetSymbol::EntryCount),
             [&](std::int32_t j) { return HostItemAt(s.get(), &ISheetSymbol::EntryAt, j); });
  }
  OutputFile.WriteLn();
  // These are concurrent statements, so standing after the instances does not change their
  // meaning.
  maps.WriteAssignments(OutputFile);
  OutputFile.WriteLn("end structure;");
  OutputFile.WriteLn(kSep);
  OutputFile.WriteLn();
}
