/*
 * Turns the plain data of a project into linked host objects and answers the plug-in's interface
 * calls from them. TBuilder makes the objects through the ledger, numbers the design objects and
 * joins them by raw pointers; nets receive their pins, sheet entries and ports last, when both
 * sides exist. After that the getters only read: small helpers check the out pointer, then copy a
 * value or hand out an object. Most objects hold references into the project data instead of
 * copies, so that data must stay in place and unchanged as long as they are used.
 */
#include "DesignModel.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <set>

namespace forgehost {

namespace {

namespace fs = std::filesystem;

// The getters leave their null check to this helper and its siblings below: a null out pointer
// gives E_POINTER and nothing is written.
std::int32_t text_out(std::string* out, const std::string& value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// T is deduced from both arguments, so the pointer and the value must have exactly the same type.
// That is why sizes are cast to std::int32_t before they come here.
template <class T>
std::int32_t value_out(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// The object may be null, as for a pin without a net or a project without a top document. The
// status is S_OK then too, so the status alone does not tell a caller that it got an object.
template <class I, class T>
std::int32_t object_out(I** out, T* object) {
  if (!out) return E_POINTER;
  HandOut<I>(object, out);
  return S_OK;
}

// Indexes start at 0: with three items 0 to 2 succeed and 3 gives E_BOUNDS. The out pointer is
// cleared before the range check, so a refused index leaves null and not an old pointer.
template <class I, class T>
std::int32_t item_at(const std::vector<T*>& items, std::int32_t index, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The negative test must come first, since -1 cast to std::size_t would be a huge number.
  if (index < 0 || std::size_t(index) >= items.size()) return E_BOUNDS;
  HandOut<I>(items[std::size_t(index)], out);
  return S_OK;
}

template <class T>
std::int32_t count_out(std::int32_t* out, const std::vector<T*>& items) {
  return value_out(out, std::int32_t(items.size()));
}

// A bound text that is a whole integer gives that integer, any other text 0.
std::int32_t bound_of(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign and stops at the first character that does not
  // fit. So "7" gives 7 and "-3" gives -3, while "7a" stops before its end and gives 0, as does a
  // number too large for 32 bits.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() ? value : 0;
}

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

class TParameterObject final : public THostObject<IDesignParameter> {
 public:
  explicit TParameterObject(const TParameterData& d) : d_(d) {}
  std::int32_t Name(std::string* name) override { return text_out(name, d_.Name); }
  std::int32_t TypeCode(std::int32_t* code) override { return value_out(code, d_.Type); }
  std::int32_t Value(std::string* value) override { return text_out(value, d_.Value); }
  std::string Describe() const override { return "Parameter " + d_.Name; }

 private:
  // Refers into the project data, as the d_ members of the classes below do.
  const TParameterData& d_;
};

// What every design object answers through IDMObject.
struct TCommon {
  // TBuilder::Make fills these fields by position, so a field added or moved here must be added or
  // moved in its list as well.
  std::string KindText;
  EObjectKind Kind = EObjectKind::Project;
  // Counted from 1 over the whole project, in the order the builder makes the objects.
  std::int32_t PrimaryId = 0;
  std::string SecondaryId;
  std::string DocumentPath;  // the document the object lies in (the project's path for the project)
  bool Excluded = false;
  // A part holds the same pointers as its component, so the two answer with identical parameter
  // objects.
  std::vector<TParameterObject*> Parameters;
};

template <class I>
class TDesignObject : public THostObject<I> {
 public:
  TCommon Common;

  std::int32_t ParameterAt(std::int32_t index, IDesignParameter** parameter) override {
    return item_at(Common.Parameters, index, parameter);
  }
  std::int32_t ParameterCount(std::int32_t* count) override { return count_out(count, Common.Parameters); }
  std::int32_t Excluded(bool* excluded) override { return value_out(excluded, Common.Excluded); }
  std::int32_t KindText(std::string* kind) override { return text_out(kind, Common.KindText); }
  // Gives the enumerator's number as text, where KindText gives words such as "Sheet Entry".
  std::int32_t ObjectKind(std::string* kind) override { return text_out(kind, std::to_string(int(Common.Kind))); }
  std::int32_t PrimaryId(std::string* id) override { return text_out(id, std::to_string(Common.PrimaryId)); }
  std::int32_t SecondaryId(std::string* id) override { return text_out(id, Common.SecondaryId); }
  std::int32_t DocumentFileName(std::string* name) override {
    return text_out(name, file_name_of(Common.DocumentPath));
  }
  std::int32_t FullDocumentPath(std::string* path) override { return text_out(path, Common.DocumentPath); }

  std::string Describe() const override {
    return Common.KindText + " " + Common.SecondaryId + " (" + file_name_of(Common.DocumentPath) + ")";
  }

 protected:
  void* Cast(const TGUID& iid) override {
    if (iid == IDMObject::IID) return static_cast<IDMObject*>(static_cast<I*>(this));
    return THostObject<I>::Cast(iid);
  }
};

// Declared ahead because nets, items, parts and documents point at one another. Net, OwnerPart and
// Document are defined further down, where the class they hand out is complete and converts to its
// interface.
class TNetObject;
class TPartObject;
class TDocumentObject;

class TNetItemObject final : public TDesignObject<INetItem> {
 public:
  explicit TNetItemObject(const TNetItemData& d) : d_(d) {}
  // Set by the builder once the nets exist; stays null for an item whose data names no net.
  TNetObject* Net_ = nullptr;
  // Set for pins only. Ports, sheet entries, net labels and power objects keep null here and an
  // empty OwnerDesignator_.
  TPartObject* Owner = nullptr;
  std::string OwnerDesignator_;

  std::int32_t Net(INet** net) override;
  std::int32_t PortIoType(std::int32_t* type) override { return value_out(type, d_.Io); }
  std::int32_t Name(std::string* name) override { return text_out(name, d_.Name); }
  std::int32_t ElectricalType(std::int32_t* type) override { return value_out(type, d_.Etype); }
  std::int32_t LeftText(std::string* text) override { return text_out(text, d_.Bus.Left); }
  std::int32_t RightText(std::string* text) override { return text_out(text, d_.Bus.Right); }
  // Parsed from the same text that LeftText returns, so a bound written as a word comes back
  // unchanged there and as 0 here.
  std::int32_t LeftBound(std::int32_t* bound) override { return value_out(bound, bound_of(d_.Bus.Left)); }
  std::int32_t RightBound(std::int32_t* bound) override { return value_out(bound, bound_of(d_.Bus.Right)); }
  std::int32_t BitIndex(std::int32_t* index) override { return value_out(index, d_.Bit); }
  std::int32_t BusName(std::string* name) override { return text_out(name, d_.Bus.Name); }
  std::int32_t IsBus(bool* bus) override { return value_out(bus, d_.Bus.Present); }
  std::int32_t SingleBit(bool* single) override { return value_out(single, d_.Single); }
  std::int32_t OwnerPart(IPart** part) override;
  std::int32_t OwnerDesignator(std::string* designator) override { return text_out(designator, OwnerDesignator_); }

 protected:
  void* Cast(const TGUID& iid) override {
    return iid == INetItem::IID ? static_cast<INetItem*>(this) : TDesignObject::Cast(iid);
  }

 private:
  const TNetItemData& d_;
};

// A net reaches its items through two separate sequences, members and naming objects, each made by
// reading several lists one after another. The order of the lists is therefore part of what a
// caller's index means.
class TNetObject final : public TDesignObject<INet> {
 public:
  TNetObject(const TNetData& d, std::int32_t index) : d_(d), index_(index) {}
  std::vector<TNetItemObject*> Pins, Entries, Ports;  // the members, in this order
  std::vector<TNetItemObject*> Labels, Power;         // the naming objects, in this order

  std::int32_t MemberAt(std::int32_t index, INetItem** member) override {
    if (!member) return E_POINTER;
    *member = nullptr;
    if (index < 0) return E_BOUNDS;
    std::size_t i = std::size_t(index);
    // Each list passed over takes its size off the index. With 2 pins, 1 entry and 3 ports, index
    // 4 becomes 2, then 1, and gives the second port; index 6 runs past the ports and gives
    // E_BOUNDS.
    for (const auto* list : {&Pins, &Entries, &Ports}) {
      if (i < list->size()) return object_out(member, (*list)[i]);
      i -= list->size();
    }
    return E_BOUNDS;
  }
  std::int32_t NamingObjectAt(std::int32_t index, INetItem** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (index < 0) return E_BOUNDS;
    std::size_t i = std::size_t(index);
    // Power objects follow the labels: with 2 labels and 1 power object, index 2 gives the power
    // object and 3 gives E_BOUNDS.
    if (i < Labels.size()) return object_out(item, Labels[i]);
    i -= Labels.size();
    if (i < Power.size()) return object_out(item, Power[i]);
    return E_BOUNDS;
  }
  // The derived value covers the pins alone. The entries and ports that MemberAt also reaches are
  // counted by SheetEntryCount and PortCount.
  std::int32_t MemberCount(std::int32_t* count) override { return Count(count, d_.C39, Pins.size()); }
  std::int32_t NetLabelCount(std::int32_t* count) override { return Count(count, d_.C40, Labels.size()); }
  std::int32_t SheetEntryCount(std::int32_t* count) override { return Count(count, d_.C41, Entries.size()); }
  std::int32_t NamingObjectCount(std::int32_t* count) override {
    return Count(count, d_.C42, Labels.size() + Power.size());
  }
  std::int32_t PortCount(std::int32_t* count) override { return Count(count, d_.C43, Ports.size()); }
  // Unlike NamingObjectCount this adds the ports: 2 labels, 1 power object and 3 ports give 6 here
  // and 3 there.
  std::int32_t LabelPowerPortCount(std::int32_t* count) override {
    return Count(count, d_.C69, Labels.size() + Power.size() + Ports.size());
  }
  std::int32_t NetNumberText(std::string* text) override {
    // Without a number in the data the net takes its place in the document counted from 1, so the
    // first net answers "1".
    return text_out(text, std::to_string(d_.Number ? *d_.Number : index_ + 1));
  }
  std::int32_t NetName(std::string* name) override { return text_out(name, d_.Name); }
  std::int32_t LeftBound(std::int32_t* bound) override { return value_out(bound, bound_of(d_.Bus.Left)); }
  std::int32_t RightBound(std::int32_t* bound) override { return value_out(bound, bound_of(d_.Bus.Right)); }
  std::int32_t BitIndex(std::int32_t* index) override { return value_out(index, d_.Bit); }
  std::int32_t SingleBit(bool* single) override { return value_out(single, d_.Single); }
  std::int32_t WalkExcluded(bool* excluded) override { return value_out(excluded, d_.WalkExcluded); }
  std::int32_t IsBus(bool* bus) override { return value_out(bus, d_.Bus.Present); }

 protected:
  void* Cast(const TGUID& iid) override {
    return iid == INet::IID ? static_cast<INet*>(this) : TDesignObject::Cast(iid);
  }

 private:
  // A count given in the data wins over the size of the lists, even when it is 0, because the test
  // is for presence and not for value. The indexed calls go by the lists alone, whatever count is
  // given.
  static std::int32_t Count(std::int32_t* out, const std::optional<std::int32_t>& given, std::size_t derived) {
    return value_out(out, given ? *given : std::int32_t(derived));
  }
  const TNetData& d_;
  std::int32_t index_;
};

std::int32_t TNetItemObject::Net(INet** net) { return object_out(net, Net_); }

class TModelObject final : public TDesignObject<IImplementation> {
 public:
  explicit TModelObject(const TModelData& d) : d_(d) {}
  std::int32_t Name(std::string* name) override { return text_out(name, d_.Name); }
  std::int32_t Kind(std::string* kind) override { return text_out(kind, d_.Kind); }
  // Found when the call asks for this model and its file exists.
  std::int32_t Locate(std::int32_t, const char* name, const char* kind, std::string* location,
                      std::string* path) override {
    // Both texts are required; if either pointer is null, neither text is touched.
    if (!location || !path) return E_POINTER;
    // Cleared first, so a model that is not found answers S_OK with two empty texts. The caller
    // has to look at the texts and not at the status.
    location->clear();
    path->clear();
    std::error_code ec;
    // The name is compared without regard to ASCII case, the kind exactly. The null tests come
    // first because a std::string cannot be made from a null pointer; a null name or kind simply
    // counts as no match.
    bool asked = name && kind && SameName(name, d_.Name) && d_.Kind == kind;
    // The disk is asked at each call, so a file that appears or vanishes after the model was built
    // changes the answer. With ec passed, a failing check reads as "no file" and does not throw.
    if (asked && !d_.File.empty() && fs::is_regular_file(d_.File, ec)) {
      *location = d_.Location;
      *path = d_.File;
    }
    return S_OK;
  }

 private:
  // Takes copies because it upper-cases both in place. Only a to z change, so "Dip8" equals "DIP8"
  // while other bytes must match exactly.
  static bool SameName(std::string a, std::string b) {
    for (auto* s : {&a, &b})
      for (char& c : *s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return a == b;
  }
  const TModelData& d_;
};

// Serves both as a component and as one of its parts, with component_ telling them apart. Both
// kinds derive from IComponent in C++, so the flag and not the type says which of the two an
// object is.
class TPartObject final : public TDesignObject<IComponent> {
 public:
  TPartObject(bool component, std::string designator, std::string lib, std::string label)
      : component_(component), designator_(std::move(designator)), lib_(std::move(lib)), label_(std::move(label)) {}
  // For a component these are the pins of all its parts, in part order; the pin objects are shared
  // with the parts and not made twice.
  std::vector<TNetItemObject*> Pins;
  std::vector<TModelObject*> Models;
  TDocumentObject* Document_ = nullptr;

  std::int32_t PinAt(std::int32_t index, INetItem** pin) override { return item_at(Pins, index, pin); }
  std::int32_t ModelAt(std::int32_t index, IImplementation** model) override { return item_at(Models, index, model); }
  std::int32_t PinCount(std::int32_t* count) override { return count_out(count, Pins); }
  std::int32_t ModelCount(std::int32_t* count) override { return count_out(count, Models); }
  std::int32_t InstanceText(std::string* text) override { return text_out(text, label_); }
  std::int32_t Designator(std::string* designator) override { return text_out(designator, designator_); }
  std::int32_t LibraryReference(std::string* reference) override { return text_out(reference, lib_); }
  std::int32_t Document(IDocument** document) override;

 protected:
  void* Cast(const TGUID& iid) override {
    if (iid == IPart::IID) return static_cast<IPart*>(this);
    // A part does not answer as a component here; its request goes on to the base class.
    if (iid == IComponent::IID && component_) return static_cast<IComponent*>(this);
    return TDesignObject::Cast(iid);
  }

 private:
  bool component_;
  std::string designator_, lib_, label_;
};

std::int32_t TNetItemObject::OwnerPart(IPart** part) { return object_out(part, Owner); }

class TSheetObject final : public TDesignObject<ISheetSymbol> {
 public:
  explicit TSheetObject(const TSheetData& d) : d_(d) {}
  // In the order of the entries in the data, which the builder relies on when it connects them to
  // nets by index.
  std::vector<TNetItemObject*> Entries;
  std::int32_t EntryAt(std::int32_t index, INetItem** entry) override { return item_at(Entries, index, entry); }
  std::int32_t EntryCount(std::int32_t* count) override { return count_out(count, Entries); }
  std::int32_t ReferencedSheet(std::string* sheet) override { return text_out(sheet, d_.Ref); }
  std::int32_t SubSheetPath(std::string* path) override { return text_out(path, d_.File); }
  std::int32_t Prefix(std::string* prefix) override { return text_out(prefix, d_.Prefix); }
  std::int32_t InstanceLabel(std::string* label) override { return text_out(label, d_.Label); }

 private:
  const TSheetData& d_;
};

class TTextObject final : public TDesignObject<ITextItem> {
 public:
  // Keeps a reference to the string, so it must be given one that lives in the project data and
  // never a temporary.
  explicit TTextObject(const std::string& text) : text_(text) {}
  std::int32_t Text(std::string* text) override { return text_out(text, text_); }

 private:
  const std::string& text_;
};

class TDocumentObject final : public TDesignObject<IDocument> {
 public:
  explicit TDocumentObject(const TDocumentData& d) : d_(d) {}
  std::vector<TNetItemObject*> Ports;
  // Parts lists the parts of all components in turn. Distinct holds the first component met for
  // each library name and is a subset of Components.
  std::vector<TPartObject*> Parts, Components, Distinct;
  std::vector<TSheetObject*> Sheets;
  std::vector<TNetObject*> Nets;
  std::vector<TTextObject*> Texts;
  const TDocumentData& Data() const { return d_; }

  // Gives the full path, the same as DocumentPath; the bare file name comes from DocumentFileName.
  std::int32_t FileName(std::string* path) override { return text_out(path, d_.Path); }
  std::int32_t DocumentPath(std::string* path) override { return text_out(path, d_.Path); }
  std::int32_t Kind(std::string* kind) override { return text_out(kind, d_.Kind); }
  std::int32_t PortAt(std::int32_t index, INetItem** port) override { return item_at(Ports, index, port); }
  std::int32_t PartAt(std::int32_t index, IPart** part) override { return item_at(Parts, index, part); }
  std::int32_t DistinctComponentAt(std::int32_t index, IComponent** component) override {
    return item_at(Distinct, index, component);
  }
  std::int32_t ComponentAt(std::int32_t index, IComponent** component) override {
    return item_at(Components, index, component);
  }
  std::int32_t SheetSymbolAt(std::int32_t index, ISheetSymbol** symbol) override {
    return item_at(Sheets, index, symbol);
  }
  std::int32_t NetAt(std::int32_t index, INet** net) override { return item_at(Nets, index, net); }
  std::int32_t TextItemAt(std::int32_t index, ITextItem** text) override { return item_at(Texts, index, text); }
  std::int32_t PortCount(std::int32_t* count) override { return count_out(count, Ports); }
  std::int32_t PartCount(std::int32_t* count) override { return count_out(count, Parts); }
  std::int32_t DistinctComponentCount(std::int32_t* count) override { return count_out(count, Distinct); }
  std::int32_t ComponentCount(std::int32_t* count) override { return count_out(count, Components); }
  std::int32_t SheetSymbolCount(std::int32_t* count) override { return count_out(count, Sheets); }
  std::int32_t NetCount(std::int32_t* count) override { return count_out(count, Nets); }
  std::int32_t TextItemCount(std::int32_t* count) override { return count_out(count, Texts); }
  std::int32_t Level(std::int32_t* level) override { return value_out(level, d_.Level); }

 protected:
  void* Cast(const TGUID& iid) override {
    return iid == IDocument::IID ? static_cast<IDocument*>(this) : TDesignObject::Cast(iid);
  }

 private:
  const TDocumentData& d_;
};

std::int32_t TPartObject::Document(IDocument** document) { return object_out(document, Document_); }

class TProjectObject final : public TDesignObject<IProject> {
 public:
  explicit TProjectObject(const TProjectData& d) : d_(d) {}
  // First and Second divide the documents by the list number in the data, while All keeps every
  // one in data order for the search by path.
  std::vector<TDocumentObject*> First, Second, All;
  // Stays null when the data names no top document.
  TDocumentObject* Top = nullptr;

  std::int32_t SecondDocumentAt(std::int32_t index, IDocument** document) override {
    return item_at(Second, index, document);
  }
  std::int32_t DocumentAt(std::int32_t index, IDocument** document) override { return item_at(First, index, document); }
  std::int32_t SecondDocumentCount(std::int32_t* count) override { return count_out(count, Second); }
  std::int32_t DocumentCount(std::int32_t* count) override { return count_out(count, First); }
  std::int32_t Path(std::string* path) override { return text_out(path, d_.Path); }
  std::int32_t Title(std::string* title) override { return text_out(title, d_.Title); }
  std::int32_t TopDocument(IDocument** document) override { return object_out(document, Top); }
  // A relative path is taken from the project's folder; nil when no
  // document lies there.
  std::int32_t DocumentByPath(const char* path, IDocument** document) override {
    if (!document) return E_POINTER;
    *document = nullptr;
    // A null or empty path is not an error: the answer is S_OK with a null document, the same as
    // for a path that matches nothing.
    if (!path || !*path) return S_OK;
    std::string wanted = ResolvePath(d_.Folder, path);
    // Compares the resolved text exactly and takes the first match, from either list.
    for (TDocumentObject* doc : All)
      if (doc->Data().Path == wanted) return object_out(document, doc);
    return S_OK;
  }

 protected:
  void* Cast(const TGUID& iid) override {
    return iid == IProject::IID ? static_cast<IProject*>(this) : TDesignObject::Cast(iid);
  }

 private:
  const TProjectData& d_;
};

// Builds the objects of one project, numbering them in the order made.
class TBuilder {
 public:
  TBuilder(const TProjectData& data, TRefLedger& ledger) : data_(data), ledger_(ledger) {}

  // The project is made first and so gets id 1. The documents follow in data order, each complete
  // with its contents before the next one starts.
  TProjectObject* Build() {
    TProjectObject* project =
        Make<TProjectObject>("Project", EObjectKind::Project, data_.Title, data_.Path, false, data_.Parameters, data_);
    for (std::size_t i = 0; i < data_.Documents.size(); ++i) {
      TDocumentObject* doc = Document(data_.Documents[i]);
      project->All.push_back(doc);
      (data_.Documents[i].List == 2 ? project->Second : project->First).push_back(doc);
      // Top counts through the documents of both lists together, so it is compared with the loop
      // index and not with a place in First.
      if (data_.Top && *data_.Top == i) project->Top = doc;
    }
    return project;
  }

 private:
  const TProjectData& data_;
  TRefLedger& ledger_;
  std::int32_t next_id_ = 1;

  // Makes an object and gives it the next id. The trailing arguments go to the constructor, and
  // many constructors keep a reference to them, so pass elements of the project data and not local
  // copies.
  template <class T, class... Args>
  T* Make(const std::string& kindText, EObjectKind kind, const std::string& secondary, const std::string& docPath,
          bool excluded, const std::vector<TParameterData>& parameters, Args&&... args) {
    T* object = ledger_.Make<T>(std::forward<Args>(args)...);
    // The id is taken here, so the order of the Make calls decides the numbering: the project gets
    // 1, the first document 2 and that document's first text, if it has one, 3.
    object->Common = {kindText, kind, next_id_++, secondary, docPath, excluded, Parameters(parameters)};
    return object;
  }

  // Parameter objects carry no TCommon and use up no id, so adding a parameter does not shift the
  // numbers of the design objects.
  std::vector<TParameterObject*> Parameters(const std::vector<TParameterData>& list) {
    std::vector<TParameterObject*> out;
    for (const TParameterData& p : list) out.push_back(ledger_.Make<TParameterObject>(p));
    return out;
  }

  // The kind is matched without regard to ASCII case, so "vhdl" gives "VHDL Document". An empty or
  // unknown kind counts as a schematic sheet.
  static const char* DocumentKindText(const std::string& kind) {
    std::string k = kind;
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (k == "VHDL") return "VHDL Document";
    if (k == "CUPL") return "CUPL Document";
    if (k == "TEXT") return "Text Document";
    if (k == "PCB") return "PCB Document";
    return "Schematic Sheet";
  }

  // Shared by the six kinds of net item, which differ only in their kind. The item is not yet tied
  // to a net or an owner; the caller does that.
  TNetItemObject* Item(const TNetItemData& d, const char* kindText, EObjectKind kind, const std::string& docPath) {
    return Make<TNetItemObject>(kindText, kind, d.Name, docPath, d.Excluded, d.Parameters, d);
  }

  // Makes the document, then its texts, ports, components, sheet symbols and nets, and ties items
  // to nets at the end. Moving one of these blocks changes the PrimaryId of the objects made after
  // it.
  TDocumentObject* Document(const TDocumentData& d) {
    const std::string& path = d.Path;
    TDocumentObject* doc = Make<TDocumentObject>(DocumentKindText(d.Kind), EObjectKind::Document, file_name_of(path),
                                                 path, false, d.Parameters, d);
    for (const std::string& text : d.Texts)
      doc->Texts.push_back(Make<TTextObject>("Text", EObjectKind::Text, "", path, false, {}, text));
    for (const TNetItemData& port : d.Ports) doc->Ports.push_back(Item(port, "Port", EObjectKind::Port, path));
    std::set<std::string> libs;
    // Remembers each pin with its data, because the net a pin names does not exist until the nets
    // are made further down.
    std::vector<std::pair<TNetItemObject*, const TNetItemData*>> pins;
    for (const TComponentData& c : d.Components) {
      TPartObject* comp = Make<TPartObject>("Component", EObjectKind::Component, c.Designator, path, c.Excluded,
                                            c.Parameters, true, c.Designator, c.Lib, c.Label);
      comp->Document_ = doc;
      for (const TModelData& m : c.Models)
        comp->Models.push_back(
            Make<TModelObject>("Implementation", EObjectKind::Implementation, m.Name, path, false, m.Parameters, m));
      for (const TPartData& p : c.Parts) {
        TPartObject* part = Make<TPartObject>("Part", EObjectKind::Part, c.Designator, path, p.Excluded, {}, false,
                                              c.Designator, c.Lib, p.Label);
        // The part was made with an empty parameter list and now takes over its component's
        // pointers, as it does for the models. Building them again would give the part separate
        // objects for the same data.
        part->Common.Parameters = comp->Common.Parameters;
        part->Models = comp->Models;
        part->Document_ = doc;
        // One pin object is made and entered three times: in its part, in the component and in the
        // list for connecting. Parts with 2 and 3 pins give a component with 5.
        for (const TNetItemData& pd : p.Pins) {
          TNetItemObject* pin = Item(pd, "Pin", EObjectKind::Pin, path);
          pin->Owner = part;
          pin->OwnerDesignator_ = c.Designator;
          part->Pins.push_back(pin);
          comp->Pins.push_back(pin);
          pins.emplace_back(pin, &pd);
        }
        doc->Parts.push_back(part);
      }
      doc->Components.push_back(comp);
      // insert reports true only for a name not yet seen, so library names A, B, A put the first
      // two components in Distinct. Names are compared exactly, and an empty one counts as a name
      // too.
      if (libs.insert(c.Lib).second) doc->Distinct.push_back(comp);
    }
    for (const TSheetData& s : d.Sheets) {
      TSheetObject* sheet =
          Make<TSheetObject>("Sheet Symbol", EObjectKind::SheetSymbol, s.Label, path, s.Excluded, s.Parameters, s);
      for (const TNetItemData& e : s.Entries)
        sheet->Entries.push_back(Item(e, "Sheet Entry", EObjectKind::SheetEntry, path));
      doc->Sheets.push_back(sheet);
    }
    std::map<std::string, TNetObject*> byName;
    for (std::size_t i = 0; i < d.Nets.size(); ++i) {
      const TNetData& n = d.Nets[i];
      TNetObject* net =
          Make<TNetObject>("Net", EObjectKind::Net, n.Name, path, n.Excluded, n.Parameters, n, std::int32_t(i));
      for (const TNetItemData& l : n.Labels) net->Labels.push_back(Item(l, "Net Label", EObjectKind::NetLabel, path));
      for (const TNetItemData& p : n.Power)
        net->Power.push_back(Item(p, "Power Object", EObjectKind::PowerObject, path));
      // Labels and power objects lie inside their net in the data, so they are tied to it directly
      // and need no lookup by name.
      for (auto* naming : net->Labels) naming->Net_ = net;
      for (auto* naming : net->Power) naming->Net_ = net;
      // If two nets share a name, both stay in the document's list, but items that name it are
      // connected to the later one.
      byName[n.Name] = net;
      doc->Nets.push_back(net);
    }
    // Members in document order: pins of components, then sheet entries,
    // then ports. The reader made a net for every name used.
    auto connect = [&](TNetItemObject* item, const TNetItemData& data, std::vector<TNetItemObject*> TNetObject::*list) {
      // An item without a net name keeps a null Net_ and appears in no net's lists.
      if (!data.Net) return;
      // at throws std::out_of_range for a name without a net, so the data must hold a net for
      // every name an item uses.
      TNetObject* net = byName.at(*data.Net);
      item->Net_ = net;
      (net->*list).push_back(item);
    };
    // These three passes fix the order inside each member list, and they must come after the loop
    // that fills byName.
    for (auto [item, data] : pins) connect(item, *data, &TNetObject::Pins);
    // Object and data are paired by index alone. This holds because the sheets and their entries
    // were made above one for one and in the same order; skipping an entry there would tie later
    // ones to the wrong nets.
    for (std::size_t s = 0; s < d.Sheets.size(); ++s)
      for (std::size_t e = 0; e < d.Sheets[s].Entries.size(); ++e)
        connect(doc->Sheets[s]->Entries[e], d.Sheets[s].Entries[e], &TNetObject::Entries);
    for (std::size_t i = 0; i < d.Ports.size(); ++i) connect(doc->Ports[i], d.Ports[i], &TNetObject::Ports);
    return doc;
  }
};

}  // namespace

// The builder gets data_ and not the argument, because the objects keep references into whatever
// it is given. It can be a temporary, since nothing it makes refers back to it.
TDesignModel::TDesignModel(const TProjectData& data) : data_(data) { project_ = TBuilder(data_, ledger_).Build(); }

TDesignModel::~TDesignModel() = default;

// The top document's path, else that of the first document in the data whichever list it is in,
// else an empty string for a project without documents. The command loop passes it to the
// generator's Initialize.
std::string TDesignModel::InitialDocumentPath() const {
  if (data_.Top) return data_.Documents[*data_.Top].Path;
  return data_.Documents.empty() ? std::string() : data_.Documents.front().Path;
}

}  // namespace forgehost
