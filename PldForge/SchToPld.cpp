/*
 * Translates the schematic of the current editor document into a CUPL source file. The constructor
 * finds the document, and Run loads the device's pins and the symbols' logic, then takes numbered
 * passes that prune equations, turn them into text, collect pin and node declarations and write
 * the file. The passes share the part logic, the used pins, the table of CUPL names and the lists
 * of declarations and lines, so their order matters. A failure within a pass sets errors_.Failed
 * and the later passes still run, so one run can report several problems.
 */
#include "SchToPld.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "Rt_Quillon.h"
#include "Rt_Util.h"
#include "SchProcs.h"
#include "Symbols.h"
#include "TextFile.h"

namespace {

// Besides names, this also limits whole declaration lines in BuildDeclarationLines.
constexpr std::size_t kMaxIdentifier = 255;
constexpr std::int32_t kImageIndex = 71;
constexpr std::uint8_t kVirtualFamilyCode = 9;

// Message texts by code; 12 to 14 are reports the table lacks.
const char* const kMessageTexts[] = {
    "Process cannot be launched",
    "PldNet.sdf, symbol declaration missing",
    "Cannot open file",
    "PldNet.sdf, missing logic for part",
    "PldNet.sdf, invalid symbol declaration",
    "Cannot assign output pin on device for buried node",
    "Too many pin assignments",
    "This part is not connected to an ipad",
    "No matching pin for this part",
    "Pin definition invalid for this part",
    "Design will not fit into this device",
    "Assigning pin number",
    "Net names map to one CUPL name",
    "No schematic document matches the current document",
    "Cannot write file",
};

// Reads of the design model; a failed call raises.
template <class Object, class Method>
std::string text_of(Object* object, Method method) {
  std::string text;
  HostCall((object->*method)(&text));
  return text;
}

// Like text_of, this calls straight through the pointer, so the object must not be nil.
template <class Object, class Method>
std::int32_t count_of(Object* object, Method method) {
  std::int32_t count = 0;
  HostCall((object->*method)(&count));
  return count;
}

// The result can be nil even when the call succeeds, which is why callers test it before use.
template <class Item, class Object, class Method>
TIntfPtr<Item> item_of(Object* object, Method method, std::int32_t index) {
  TIntfPtr<Item> item;
  HostCall((object->*method)(index, item.Out()));
  return item;
}

// The entries of a comma-separated list, trimmed; empty ones are dropped.
std::vector<std::string> comma_list(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // A missing comma counts as one at the end of the text, which puts at past the size and ends the
  // loop. "1, 2,,3," gives "1", "2" and "3".
  while (at <= text.size()) {
    std::size_t comma = std::min(text.find(',', at), text.size());
    std::string item = Trim(std::string_view(text).substr(at, comma - at));
    if (!item.empty()) out.push_back(item);
    at = comma + 1;
  }
  return out;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Calls add(name, value) for the object's parameters in order, until add
// returns true.
template <class Add>
void for_each_parameter(IDMObject* object, Add add) {
  std::int32_t n = count_of(object, &IDMObject::ParameterCount);
  for (std::int32_t i = 0; i < n; ++i) {
    TIntfPtr<IDesignParameter> p = item_of<IDesignParameter>(object, &IDMObject::ParameterAt, i);
    if (!p) continue;
    if (add(text_of(p.get(), &IDesignParameter::Name), text_of(p.get(), &IDesignParameter::Value))) return;
  }
}

// Whether the server takes the parameter for an attribute that assigns
// device pins; pins then holds them.
bool lookup_pin_attribute(IPld* pld, const std::string& name, const std::string& value,
                          std::vector<std::string>& pins) {
  std::string answer;
  bool found = false;
  HostCall(pld->LookupPinAttribute(name.c_str(), value.c_str(), &answer, &found));
  // pins is left alone when the attribute is not a pin attribute, so a list found earlier survives
  // the parameters that follow.
  if (found) pins = comma_list(answer);
  return found;
}

std::string node_keyword(bool usePinNode) { return usePinNode ? "PINNODE" : "NODE"; }

}  // namespace

// ---- Messages ----

void TSchToPldError::LoadMessages() {
  // A message code is the index into this table, so inserting a text in the middle would shift the
  // codes after it. The panel is cleared here, from the constructor, before Run posts its first
  // notice.
  texts_.assign(std::begin(kMessageTexts), std::end(kMessageTexts));
  ClearWorkspaceMessages();
}

std::string TSchToPldError::MessageText(int code) const {
  return code >= 0 && std::size_t(code) < texts_.size() ? texts_[std::size_t(code)] : std::string();
}

// Code 2 with a path as detail reads "(0002cs): Cannot open file <path>". With an object the
// message also carries a process and the parameters to find that object in the schematic; with nil
// these stay empty. Posting does not set Failed: the caller does, since some codes only report,
// such as kMsgAssigningPin.
void TSchToPldError::PostError(int code, const std::string& detail, IDMObject* object) const {
  std::string text = "(" + PadLeftWith(std::to_string(code), '0', 4) + "cs): " + MessageText(code) + " " + detail;
  std::string document, process, parameters;
  if (object) {
    document = text_of(object, &IDMObject::DocumentFileName);
    process = "PLD:ViewError";
    TParameterList list;
    list.SetState_AddParameterAsString("FullDocumentPath", text_of(object, &IDMObject::FullDocumentPath));
    list.SetState_AddParameterAsString("DoCommand", "SCH:CrossProbeNotify");
    list.SetState_AddParameterAsString("EditorKind", "SCH");
    list.SetState_AddParameterAsString("Kind", "NetlistObject");
    list.SetState_AddParameterAsString("ObjectKind", text_of(object, &IDMObject::ObjectKind));
    list.SetState_AddParameterAsString("PrimaryId", text_of(object, &IDMObject::PrimaryId));
    list.SetState_AddParameterAsString("SecondaryId", text_of(object, &IDMObject::SecondaryId));
    list.SetState_AddParameterAsString("TargetFilename", document);
    list.SetState_AddParameterAsString("FocusWindows", "True");
    ParamListToString(list, parameters);
  }
  AddWorkspaceMessage("[Error]", text, kSchToPldSource, document, process, parameters, kImageIndex);
}

void TSchToPldError::PostNotice(const std::string& text, const std::string& documentName) const {
  AddWorkspaceMessage("[Notice]", text, kSchToPldSource, documentName, "", "", kImageIndex);
}

// ---- The document's components ----

bool IsPinConnected(INetItem* pin) {
  TIntfPtr<INet> net;
  HostCall(pin->Net(net.Out()));
  if (!net) return false;
  std::int32_t c39 = count_of(net.get(), &INet::MemberCount), c40 = count_of(net.get(), &INet::NetLabelCount),
               c41 = count_of(net.get(), &INet::SheetEntryCount), c43 = count_of(net.get(), &INet::PortCount),
               c69 = count_of(net.get(), &INet::LabelPowerPortCount);
  // Connected means that the net joins the pin to something else. One member and one port give 1 +
  // 1 > 1, so the pin is connected. One member with one net label and a LabelPowerPortCount of 1
  // gives 1 - 0 - 1 = 0, so a label alone leaves it open.
  return c39 + c43 + c41 > 1 || c69 - c43 - c40 > 0;
}

// The document must not be nil, as LoadParts reads it at once; the translator makes a net list
// only when it has found one.
TPldNetList::TPldNetList(TIntfPtr<IDocument> document) : document_(std::move(document)) { LoadParts(); }

// The list is built from the document's components, while GetPinNetName walks its parts, of which
// several may carry one designator.
void TPldNetList::LoadParts() {
  parts_.clear();
  std::int32_t n = count_of(document_.get(), &IDocument::ComponentCount);
  for (std::int32_t i = 0; i < n; ++i) {
    TIntfPtr<IComponent> c = item_of<IComponent>(document_.get(), &IDocument::ComponentAt, i);
    if (!c) continue;
    auto part = std::make_unique<TPart>();
    part->Designator = text_of(c.get(), &IPart::Designator);
    part->LibraryReference = text_of(c.get(), &IPart::LibraryReference);
    part->Component = std::move(c);
    parts_.push_back(std::move(part));
  }
}

// The designator must match exactly here, whereas GetPinNetName ignores case.
TPart* TPldNetList::FindPart(const std::string& designator) const {
  for (const auto& part : parts_)
    if (part->Designator == designator) return part.get();
  return nullptr;
}

// Returns the net of the first connected pin that matches; "" tells the callers that the pin is
// open. The document is walked again on each call, so nothing has to be kept up to date.
std::string TPldNetList::GetPinNetName(const std::string& designator, const std::string& pinName) const {
  std::int32_t parts = count_of(document_.get(), &IDocument::PartCount);
  for (std::int32_t p = 0; p < parts; ++p) {
    TIntfPtr<IPart> part = item_of<IPart>(document_.get(), &IDocument::PartAt, p);
    if (!part || !SameText(text_of(part.get(), &IPart::Designator), designator)) continue;
    std::int32_t pins = count_of(part.get(), &IPart::PinCount);
    for (std::int32_t i = 0; i < pins; ++i) {
      TIntfPtr<INetItem> pin = item_of<INetItem>(part.get(), &IPart::PinAt, i);
      // An unconnected match is passed over rather than returned, so a pin of the same name
      // further on, or in another part with this designator, can still supply the net.
      if (!pin || !SameText(text_of(pin.get(), &INetItem::Name), pinName) || !IsPinConnected(pin.get())) continue;
      TIntfPtr<INet> net;
      HostCall(pin->Net(net.Out()));
      // The first naming object gives the name when there is one; the net's own name serves only
      // without it.
      if (count_of(net.get(), &INet::NamingObjectCount) < 1) return text_of(net.get(), &INet::NetName);
      TIntfPtr<INetItem> naming = item_of<INetItem>(net.get(), &INet::NamingObjectAt, 0);
      return naming ? text_of(naming.get(), &INetItem::Name) : std::string();
    }
  }
  return std::string();
}

// ---- CUPL names ----

std::string LegalizeCuplIdentifier(const std::string& text) {
  // Characters other than letters, digits, plus and minus become one underscore per run. "D+"
  // gives "DPLUS", "2A" gives "X_2A", and "/RST" gives "X_RST", because the slash adds nothing
  // after the underscore of the prefix.
  if (text.empty()) return "UNDEFINED";
  std::string out;
  if (!is_letter(text[0]) && text[0] != '+' && text[0] != '-') out = "X_";
  for (char c : text) {
    if (is_letter(c) || is_digit(c))
      out += c;
    else if (c == '+')
      out += "PLUS";
    else if (c == '-')
      out += "MINUS";
    else if (out.empty() || out.back() != '_')
      out += '_';
  }
  // Runs of underscores were already merged above, so taking off one is enough.
  if (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty()) return "UNDEFINED";
  if (out.size() > kMaxIdentifier) out.resize(kMaxIdentifier);
  return out;
}

std::string TSchToPldTranslator::CuplName(const std::string& net) {
  // The table keeps the first net seen for each CUPL name. With nets "A.B" and "A_B" both become
  // "A_B": the second is reported, once however often it is used, and the run fails. The name is
  // still returned so that the passes can go on.
  std::string name = LegalizeCuplIdentifier(net);
  auto [at, added] = cuplNames_.emplace(name, net);
  if (!added && at->second != net && reportedClashes_.insert(net).second) {
    errors_.PostError(kMsgNameClash, at->second + " and " + net, nullptr);
    errors_.Failed = true;
  }
  return name;
}

// ---- The translator ----

TSchToPldTranslator::TSchToPldTranslator(IProject* project, bool virtualFamily, bool usePinNode,
                                         std::string deviceLibrary, std::string deviceName,
                                         std::string outputFileName)
    : usePinNode_(usePinNode),
      virtualFamily_(virtualFamily),
      outputFileName_(std::move(outputFileName)),
      deviceName_(std::move(deviceName)),
      deviceLibrary_(std::move(deviceLibrary)) {
  editorDocument_ = SchGetCurrentDocumentName();
  // Without a matching document netList_ stays nil; Run reports that before anything uses it.
  if (TIntfPtr<IDocument> document = FindDocument(project)) {
    documentName_ = text_of(document.get(), &IDocument::DocumentPath);
    netList_ = std::make_unique<TPldNetList>(std::move(document));
  }
  errors_.LoadMessages();
}

TIntfPtr<IDocument> TSchToPldTranslator::FindDocument(IProject* project) const {
  if (!project) return nullptr;
  std::int32_t n = count_of(project, &IProject::DocumentCount);
  for (std::int32_t i = 0; i < n; ++i) {
    TIntfPtr<IDocument> d = item_of<IDocument>(project, &IProject::DocumentAt, i);
    // The editor's document only has to belong to the project: the document translated is the
    // project's top one when it has one, so starting from a lower sheet still covers the whole
    // design.
    if (!d || text_of(d.get(), &IDocument::FileName) != editorDocument_) continue;
    TIntfPtr<IDocument> top;
    HostCall(project->TopDocument(top.Out()));
    return top ? top : d;
  }
  return nullptr;
}

bool TSchToPldTranslator::Run() {
  errors_.PostNotice(kNoticeStarted, documentName_);
  if (!netList_) {
    errors_.PostError(kMsgNoDocument, editorDocument_, nullptr);
    errors_.Failed = true;
  } else if (LoadDevicePins() && LoadPartLogic()) {
    // Pruning comes first so that dropped outputs are neither written as equations nor declared as
    // nodes. The declaring passes all add to pinDeclarations_, which BuildDeclarationLines turns
    // into text once, so a new one belongs before it.
    RemoveDeadOutputs();
    BuildEquations();
    AssignPadPins();
    DeclareBuriedNets();
    DeclareHiddenNodes();
    DeclareOpenOutputs();
    BuildDeclarationLines();
    WriteCuplFile();
  }
  // Tested only after the last pass, so the output file may have been written although the run
  // counts as failed.
  if (errors_.Failed) {
    errors_.PostNotice(kNoticeUnsuccessful, documentName_);
    errors_.PostNotice(kNoticeAborted, documentName_);
    return false;
  }
  errors_.PostNotice(kNoticeSuccessful, documentName_);
  return true;
}

bool TSchToPldTranslator::LoadDevicePins() {
  TIntfPtr<IPld> pld = RequirePldInterface(kSchToPldSource);
  if (!pld) {
    errors_.Failed = true;
    return false;
  }
  const char* device = deviceName_.c_str();
  const char* library = deviceLibrary_.c_str();
  // LoadPartLogic picks the symbol family by this code, so the device has to be read before the
  // symbols.
  HostCall(pld->GetDeviceFamily(device, library, &family_));
  std::string pins;
  HostCall(pld->GetInputPins(device, library, &pins));
  inputPins_ = comma_list(pins);
  HostCall(pld->GetIOPins(device, library, &pins));
  ioPins_ = comma_list(pins);
  HostCall(pld->GetOutputPins(device, library, &pins));
  outputPins_ = comma_list(pins);
  return !errors_.Failed;
}

bool TSchToPldTranslator::LoadPartLogic() {
  std::string path = GetSystemFolder() + kSymbolLibraryName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    errors_.PostError(kMsgCannotOpenFile, path, nullptr);
    errors_.Failed = true;
    return false;
  }
  for (const auto& part : netList_->Parts()) {
    // The virtual family overrides the family the server gave for the device.
    TSymbols reader(path, virtualFamily_ ? kVirtualFamilyCode : family_, deviceName_);
    if (!reader.Find(part->LibraryReference)) {
      errors_.PostError(kMsgSymbolMissing, part->LibraryReference + " (" + reader.Error() + ")",
                        part->Component.get());
      errors_.Failed = true;
      break;
    }
    // The reader holds the symbol it has just found, so its logic is copied and its kind read
    // before the next part.
    logic_.AddPart(reader, part->LibraryReference, part->Designator);
    // Parts that are not logic parts are treated as pads from here on: pass 3 gives them pins, and
    // pass 2 writes no equations for them.
    part->IsLogicPart = reader.IsLogicSymbol();
  }
  return !errors_.Failed;
}

TPinNetLookup TSchToPldTranslator::NetsOf(const std::string& designator) const {
  // The designator is copied into the lookup but the translator is not, so the lookup must not
  // outlive it.
  return [this, designator](const std::string& pin) { return netList_->GetPinNetName(designator, pin); };
}

// Pass 1.
void TSchToPldTranslator::RemoveDeadOutputs() {
  for (const auto& part : netList_->Parts())
    if (TLogicForPart* logic = logic_.FindPart(part->Designator)) logic->RemoveDeadOutputs(NetsOf(part->Designator));
}

// Pass 2.
void TSchToPldTranslator::BuildEquations() {
  TCuplNamer namer = [this](const std::string& net) { return CuplName(net); };
  for (const auto& part : netList_->Parts()) {
    TLogicForPart* logic = logic_.FindPart(part->Designator);
    // The equations of a pad serve only to count and name its pins in DeclarePad.
    if (!part->IsLogicPart || !logic) continue;
    for (TSymbolEquation& equation : logic->Equations) {
      SubstituteNets(equation, *logic, NetsOf(part->Designator), namer);
      // An equation such as "CLK = CLK" says nothing and is left out, together with its part note.
      if (IsSelfConnection(equation)) continue;
      for (std::string& line : FormatEquation(equation)) equationLines_.push_back(std::move(line));
      equationLines_.push_back("/* Part = (" + part->Designator + ")  */");
    }
  }
}

// ---- Pins ----

bool TSchToPldTranslator::IsUsedPin(const std::string& pin) const { return usedPins_.count(UpperCase(pin)) != 0; }

// Stored in upper case, as IsUsedPin asks, so "a1" and "A1" count as one pin.
void TSchToPldTranslator::UsePin(const std::string& pin) { usedPins_.insert(UpperCase(pin)); }

// Takes pins in the server's order and marks the choice at once, so two calls cannot return the
// same pin; "" means that the list is used up.
std::string TSchToPldTranslator::TakeFreePin(const std::vector<std::string>& list) {
  for (const std::string& pin : list)
    if (!IsUsedPin(pin)) {
      UsePin(pin);
      return pin;
    }
  return std::string();
}

// Dedicated inputs go first and I/O pins only when these run out, which saves the I/O pins for
// pads that can use nothing else. TakeOutputPin works the same way.
std::string TSchToPldTranslator::TakeInputPin() {
  std::string pin = TakeFreePin(inputPins_);
  return pin.empty() ? TakeFreePin(ioPins_) : pin;
}

std::string TSchToPldTranslator::TakeIOPin() { return TakeFreePin(ioPins_); }

std::string TSchToPldTranslator::TakeOutputPin() {
  std::string pin = TakeFreePin(outputPins_);
  return pin.empty() ? TakeFreePin(ioPins_) : pin;
}

TSchToPldTranslator::TPadPins TSchToPldTranslator::ReadPadPins(IPld* pld, const TPart& part) {
  TPadPins pins;
  for_each_parameter(part.Component.get(), [&](const std::string& name, const std::string& value) {
    // ACTIVEHIGH counts only when the server does not take the parameter for a pin attribute; a
    // value other than "False" means active high.
    if (!lookup_pin_attribute(pld, name, value, pins.Explicit) && SameText(name, "ACTIVEHIGH"))
      pins.ActiveHigh = !SameText(value, "False");
    // Never stops early: all the parameters are read, and a later pin attribute replaces the pins
    // of an earlier one.
    return false;
  });
  return pins;
}

// Pass 3. The pins the schematic names are given out first, so that an
// automatic choice never takes one of them.
void TSchToPldTranslator::AssignPadPins() {
  TIntfPtr<IPld> pld = RequirePldInterface(kSchToPldSource);
  if (!pld) {
    errors_.Failed = true;
    return;
  }
  std::vector<std::pair<const TPart*, TPadPins>> pads;
  for (const auto& part : netList_->Parts()) {
    const TLogicForPart* logic = logic_.FindPart(part->Designator);
    if (part->IsLogicPart || !logic) continue;
    TPadPins pins = ReadPadPins(pld.get(), *part);
    // Each equation of a pad stands for one pin. A pad with 8 equations may name up to 8 pins; if
    // it names 3, the other 5 are chosen automatically, while 9 are an error and the pad is left
    // undeclared.
    std::size_t equations = logic->Equations.size();
    if (equations < pins.Explicit.size()) {
      errors_.PostError(kMsgTooManyPins,
                        "Want " + std::to_string(pins.Explicit.size()) + " pins but there are only " +
                            std::to_string(equations) + " specified for " + part->Designator,
                        part->Component.get());
      errors_.Failed = true;
      continue;
    }
    for (const std::string& pin : pins.Explicit) {
      // Catches a pin named by two pads as well as one listed twice on the same pad. The pad is
      // still kept, so further errors in it can show up.
      if (IsUsedPin(pin)) {
        errors_.PostError(kMsgPinInvalid, pin + " (" + part->Designator + ")", part->Component.get());
        errors_.Failed = true;
      }
      UsePin(pin);
    }
    pads.emplace_back(part.get(), std::move(pins));
  }
  // Runs after the loop above has marked the named pins of all the accepted pads.
  for (const auto& [part, pins] : pads) DeclarePad(*part, pins);
}

void TSchToPldTranslator::DeclarePad(const TPart& part, const TPadPins& pins) {
  const TLogicForPart* logic = logic_.FindPart(part.Designator);
  const std::vector<TSymbolEquation>& equations = logic->Equations;
  for (std::size_t i = 0; i < equations.size(); ++i) {
    TPinDeclaration d;
    d.NoteLine = "/* Part = (" + part.Designator + ") */";
    // The first pin token of the equation names the signal. Its net is looked up here because
    // BuildEquations skips pads and so never fills in their tokens' Net.
    auto pinToken = std::find_if(equations[i].Tokens.begin(), equations[i].Tokens.end(),
                                 [](const TEquationToken& t) { return t.Kind == kTokenPin; });
    if (pinToken != equations[i].Tokens.end()) {
      std::string net = netList_->GetPinNetName(part.Designator, pinToken->Text);
      // An open pad pin gets "UNDEFINED" directly, without entering it in the table of CUPL names.
      // The name therefore stays empty only when the equation has no pin token.
      d.Name = net.empty() ? LegalizeCuplIdentifier(net) : CuplName(net);
    }
    if (i < pins.Explicit.size()) {
      d.Keyword = "PIN " + pins.Explicit[i];
    } else if (SameText(deviceName_, "Virtual")) {
      // For the virtual device the declaration carries no number, and no pin is taken from the
      // lists.
      d.Keyword = "PIN";
    } else {
      // The symbol's name decides the direction: "IPAD" anywhere in it means an input, "IOPAD" an
      // I/O pin, and the rest are outputs. "IOPAD" does not contain "IPAD", so the two tests do
      // not overlap.
      const std::string& lib = part.LibraryReference;
      std::string pin = lib.find("IPAD") != std::string::npos    ? TakeInputPin()
                        : lib.find("IOPAD") != std::string::npos ? TakeIOPin()
                                                                 : TakeOutputPin();
      if (!d.Name.empty()) {
        if (!pin.empty()) {
          // This is a report of the choice made, not a failure, so Failed is not set.
          errors_.PostError(kMsgAssigningPin, " " + pin + " to " + d.Name, part.Component.get());
        } else {
          errors_.PostError(kMsgDoesNotFit, part.Designator, part.Component.get());
          errors_.Failed = true;
        }
      }
      d.Keyword = "PIN " + pin;
    }
    if (d.Name.empty()) {
      errors_.PostError(kMsgNoMatchingPin, part.LibraryReference, part.Component.get());
      errors_.Failed = true;
      continue;
    }
    // Added last, so the table of CUPL names knows the signal without its "!". An active-low CS on
    // pin 5 is later written as "PIN 5 =  !CS;".
    if (!pins.ActiveHigh) d.Name = "!" + d.Name;
    pinDeclarations_.push_back(std::move(d));
  }
}

bool TSchToPldTranslator::IsPohMember(INetItem* member) const {
  TIntfPtr<IPart> owner;
  HostCall(member->OwnerPart(owner.Out()));
  if (!owner) return false;
  // A member whose part has no logic loaded counts as not being such a pin.
  const TLogicForPart* logic = logic_.FindPart(text_of(owner.get(), &IPart::Designator));
  if (!logic) return false;
  std::string name = text_of(member, &INetItem::Name);
  return std::any_of(logic->Pins.begin(), logic->Pins.end(), [&](const TSymbolPin& pin) {
    return SameText(pin.Name, name) && SameText(pin.Kind, kPinKindPinOutputHigh);
  });
}

void TSchToPldTranslator::DeclareBuriedNode(const std::string& netName) {
  pinDeclarations_.push_back({node_keyword(usePinNode_), CuplName(netName), "/* Buried node */",
                              "/* Netname = (" + netName + ") */"});
}

// Pass 4.
void TSchToPldTranslator::DeclareBuriedNets() {
  TIntfPtr<IPld> pld = RequirePldInterface(kSchToPldSource);
  if (!pld) {
    errors_.Failed = true;
    return;
  }
  IDocument* document = netList_->Document();
  std::int32_t nets = count_of(document, &IDocument::NetCount);
  for (std::int32_t n = 0; n < nets; ++n) {
    TIntfPtr<INet> net = item_of<INet>(document, &IDocument::NetAt, n);
    if (!net) continue;
    std::string netName = text_of(net.get(), &INet::NetName);
    std::vector<TIntfPtr<INetItem>> members;
    bool onPad = false;
    std::int32_t count = count_of(net.get(), &INet::MemberCount);
    for (std::int32_t m = 0; m < count && !onPad; ++m) {
      TIntfPtr<INetItem> member = item_of<INetItem>(net.get(), &INet::MemberAt, m);
      if (!member) continue;
      const TPart* part = netList_->FindPart(text_of(member.get(), &INetItem::OwnerDesignator));
      // One pad on the net is enough to stop, because pass 3 has already declared that signal;
      // members is then incomplete but no longer used.
      onPad = part && !part->IsLogicPart;
      members.push_back(std::move(member));
    }
    if (onPad) continue;

    enum { kNone, kPin, kPinNode, kNode } kind = kNone;
    std::vector<std::string> pins;
    // The first parameter that settles the kind wins, and the ones after it are not looked at.
    for_each_parameter(net.get(), [&](const std::string& name, const std::string& value) {
      if (lookup_pin_attribute(pld.get(), name, value, pins)) {
        kind = kPin;
      } else if (SameText(name, "PINNODE")) {
        // The value is looked up as if it belonged to PINNUM to get the node's number; when the
        // server finds none, pins stays empty and the declaration has no number.
        lookup_pin_attribute(pld.get(), "PINNUM", value, pins);
        kind = kPinNode;
      } else if (SameText(name, "NODE")) {
        kind = kNode;
      }
      return kind != kNone;
    });
    // A net is one signal, so only the first pin listed is used.
    std::string number = pins.empty() ? std::string() : " " + pins.front();
    std::string note = "/* Netname = (" + netName + ") */";
    switch (kind) {
      case kPin:
        pinDeclarations_.push_back({"PIN" + number, CuplName(netName), "/* Buried pin */", note});
        break;
      case kPinNode:
        pinDeclarations_.push_back({"PINNODE" + number, CuplName(netName), "/* Buried pinnode */", note});
        break;
      case kNode:
        pinDeclarations_.push_back({"NODE", CuplName(netName), "/* Buried node */", note});
        break;
      case kNone:
        // With no attribute to say otherwise, the net is declared only if a pin of kind "POH" is
        // on it; other inner nets need no line.
        if (std::any_of(members.begin(), members.end(), [&](const auto& m) { return IsPohMember(m.get()); }))
          DeclareBuriedNode(netName);
        break;
    }
  }
}

// Pass 5.
void TSchToPldTranslator::DeclareHiddenNodes() {
  for (const auto& part : netList_->Parts()) {
    const TLogicForPart* logic = logic_.FindPart(part->Designator);
    if (!logic) continue;
    // Goes by the outputs still listed after pass 1, so a hidden pin pruned there gets no node.
    for (const TSymbolEquation& equation : logic->Equations)
      for (const std::string& pin : equation.OutputPins) {
        std::string hidden = logic->GetHiddenNet(pin);
        if (hidden.empty()) continue;
        pinDeclarations_.push_back({node_keyword(usePinNode_), CuplName(hidden), "/* Hidden pin */",
                                    "/* Internal pin name = (" + hidden + ") */"});
      }
  }
}

// Pass 6.
void TSchToPldTranslator::DeclareOpenOutputs() {
  for (const auto& part : netList_->Parts()) {
    const TLogicForPart* logic = logic_.FindPart(part->Designator);
    if (!part->IsLogicPart || !logic) continue;
    // A pin may be the output of several equations, such as one for its data and one for its
    // clock, but must be declared once.
    std::set<std::string> seen;
    for (const TSymbolEquation& equation : logic->Equations)
      for (const std::string& pin : equation.OutputPins) {
        if (!netList_->GetPinNetName(part->Designator, pin).empty()) continue;
        std::string net = logic->GetDefaultNet(pin);
        const TSymbolPin* symbolPin = logic->FindPin(pin);
        // Looks for the name Instantiate made, such as U2_UNCONNECTED_Q, so that a default net
        // from the library is not declared as a node.
        if (net.find("_UNCONNECTED_") == std::string::npos || seen.count(net) || !symbolPin ||
            !SameText(symbolPin->Kind, kPinKindPinOutputHigh))
          continue;
        DeclareBuriedNode(net);
        seen.insert(net);
      }
  }
}

// Pass 7.
void TSchToPldTranslator::BuildDeclarationLines() {
  for (const TPinDeclaration& d : pinDeclarations_) {
    // "PINNODE" contains "PIN" too and also gets the equals sign, while "NODE" does not: "PINNODE
    // =  X;" but "NODE  X;".
    bool isPin = d.Keyword.find("PIN") != std::string::npos;
    std::string line = d.Keyword + (isPin ? " = " : " ") + " " + d.Name + ";" + d.Comment;
    if (line.size() > kMaxIdentifier) line.resize(kMaxIdentifier);
    declarationLines_.push_back(std::move(line));
    declarationLines_.push_back(d.NoteLine);
    declarationLines_.push_back("");
  }
}

namespace {

constexpr std::size_t kBoxWidth = 85;

std::string star_line() { return "/*" + std::string(kBoxWidth - 2, '*') + "*/"; }

// The caller's text opens the comment itself; this only pads and closes it. Longer text is not
// cut, so its line sticks out.
std::string box_line(std::string text) {
  if (text.size() < kBoxWidth) text.resize(kBoxWidth, ' ');
  return text + "*/";
}

void write_section(TTextFile& file, const std::string& title, const std::vector<std::string>& body) {
  file.WriteLn(star_line());
  file.WriteLn(box_line(title));
  file.WriteLn(star_line());
  for (const std::string& line : body) file.WriteLn(line);
  file.WriteLn(star_line());
  file.WriteLn();
  file.WriteLn();
}

}  // namespace

// Pass 8.
void TSchToPldTranslator::WriteCuplFile() {
  // Read once so that the heading and the DATE line cannot differ when midnight passes in between.
  std::string date = CurrentDateText();
  try {
    TTextFile file;
    file.Assign(outputFileName_);
    file.Rewrite();
    file.WriteLn(star_line());
    file.WriteLn(box_line("/* Karst: Schematic to CUPL translator"));
    file.WriteLn(star_line());
    file.WriteLn(box_line("/*  Translated at " + CurrentTimeText()));
    file.WriteLn(box_line("/*             on " + date));
    file.WriteLn(star_line());
    // The design is named after the output file without folder and extension: "top.pld" gives
    // "top".
    file.WriteLn("NAME     " + std::filesystem::path(outputFileName_).stem().string() + ";");
    file.WriteLn("DATE     " + date + ";");
    for (const char* line : {"PARTNO   ;", "REVISION ;", "DESIGNER ;", "COMPANY  ;", "ASSEMBLY ;", "LOCATION ;"})
      file.WriteLn(line);
    file.WriteLn("DEVICE   " + deviceName_ + ";");
    file.WriteLn(star_line());
    file.WriteLn(box_line("/*  All Parts Connected"));
    for (const auto& part : netList_->Parts())
      file.WriteLn(box_line("/*    - [" + part->LibraryReference + "," + part->Designator + "]"));
    file.WriteLn(star_line());
    file.WriteLn();
    file.WriteLn();
    // Both lists must be complete by now; an empty one still gets its heading.
    write_section(file, "/*  Input and Output Pin Declarations", declarationLines_);
    write_section(file, "/*  Logic Equations", equationLines_);
    // Closing inside the try block means that an EInOutError raised there is reported as well.
    file.Close();
  } catch (const EInOutError& e) {
    errors_.PostError(kMsgCannotWriteFile, outputFileName_ + " (" + e.what() + ")", nullptr);
    // Run tests this flag after the call, so a write error ends in the notices of an aborted run.
    errors_.Failed = true;
  }
}
