/*
 * Turns the JSON text of a project file into a TProjectData and refuses whatever does not fit.
 * ParseProjectFile sets the folder, parses the text and lets TReader walk the tree; TReader wraps
 * the objects it visits in a TFields, which rejects unknown keys and values of the wrong kind.
 * Errors inside the walk are EJsonError with a position, and ParseProjectFile turns them into
 * EProjectFileError with the file name. References between parts, such as the top document, net
 * names and the focused document, are checked only after the things they refer to have been read.
 * Paths are made absolute and normalized on reading, so later comparisons are plain string
 * comparisons.
 */
#include "ProjectFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>

namespace forgehost {

namespace fs = std::filesystem;

// Entries stay lower case: Extension lowers the file's spelling before it compares, and the PLD
// server's Compile walks this list and matches it exactly against the project's write and keep
// lists.
const std::vector<std::string> kPldOutputExtensions = {"hl",  "abs", "lst", "pla", "mx",  "edf",
                                                       "hex", "jed", "pds", "pdf", "xnf", "rep"};

namespace {

using EKind = TJsonValue::EKind;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool same_text(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// Being noreturn, it may end a function that has a result, as in Extension, and code after a check
// may rely on the check having passed.
[[noreturn]] void fail(TTextPos pos, const std::string& message) { throw EJsonError(pos, message); }

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

// The members of one object of the file, checked against the keys it may
// have; typed getters refuse a value of the wrong kind.
class TFields {
 public:
  // allowed is used only during construction, so a temporary list is fine. v is kept by reference
  // and must outlive the object. An unknown key is reported at the key's own position, which makes
  // a misspelled optional key an error rather than a silently used default.
  TFields(const TJsonValue& v, const char* what, std::initializer_list<const char*> allowed) : v_(v) {
    if (v.Kind != EKind::Object) fail(v.Pos, std::string(what) + " must be an object");
    for (const auto& [key, pos] : v.Keys) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) fail(pos, "unknown key " + in_quotes(key));
    }
  }

  const TJsonValue& Object() const { return v_; }
  const TJsonValue* Get(const char* key) const { return v_.Find(key); }

  const TJsonValue& Required(const char* key) const {
    const TJsonValue* x = Get(key);
    // The missing key has no position, so the error points at the object that lacks it.
    if (!x) fail(v_.Pos, "missing key " + in_quotes(key));
    return *x;
  }

  static void Want(const TJsonValue& x, const char* key, EKind kind) {
    if (x.Kind != kind) fail(x.Pos, in_quotes(key) + " must be " + TJsonValue::KindName(kind));
  }

  // otherwise stands in only for an absent key. An explicit null is a value of the wrong kind and
  // fails, except where a caller tests for null first, as NetItem does for "net".
  std::string String(const char* key, const std::string& otherwise = "") const {
    const TJsonValue* x = Get(key);
    if (!x) return otherwise;
    Want(*x, key, EKind::String);
    return x->String;
  }
  std::string RequiredString(const char* key) const {
    const TJsonValue& x = Required(key);
    Want(x, key, EKind::String);
    return x.String;
  }
  // The limits apply to a value from the file, not to otherwise. They are 64-bit so that they can
  // be compared with the parsed number before it is narrowed.
  std::int32_t Int(const char* key, std::int32_t otherwise, std::int64_t lo = INT32_MIN,
                   std::int64_t hi = INT32_MAX) const {
    const TJsonValue* x = Get(key);
    if (!x) return otherwise;
    return IntValue(*x, key, lo, hi);
  }
  // Keeps "not given" apart from 0, which Int with a default cannot do.
  std::optional<std::int32_t> OptionalInt(const char* key) const {
    const TJsonValue* x = Get(key);
    if (!x) return std::nullopt;
    return IntValue(*x, key, INT32_MIN, INT32_MAX);
  }
  static std::int32_t IntValue(const TJsonValue& x, const char* key, std::int64_t lo, std::int64_t hi) {
    Want(x, key, EKind::Int);
    // Checked on the 64-bit value: 4294967296 is refused here, whereas narrowing first would have
    // turned it into 0.
    if (x.Int < lo || x.Int > hi)
      fail(x.Pos, in_quotes(key) + " must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return std::int32_t(x.Int);
  }
  bool Bool(const char* key, bool otherwise) const {
    const TJsonValue* x = Get(key);
    if (!x) return otherwise;
    Want(*x, key, EKind::Bool);
    return x->Bool;
  }
  // The items of an array member; none when absent.
  const std::vector<TJsonValue>& Array(const char* key) const {
    // Static because the function returns a reference; callers can loop over an absent array
    // without a test of their own.
    static const std::vector<TJsonValue> none;
    const TJsonValue* x = Get(key);
    if (!x) return none;
    Want(*x, key, EKind::Array);
    return x->Items;
  }
  std::vector<std::string> Strings(const char* key) const {
    std::vector<std::string> out;
    for (const TJsonValue& item : Array(key)) {
      if (item.Kind != EKind::String) fail(item.Pos, "the entries of " + in_quotes(key) + " must be strings");
      out.push_back(item.String);
    }
    return out;
  }

 private:
  const TJsonValue& v_;
};

// Fills the TProjectData it is given, whose Folder must already be set because Path resolves
// against it. After an exception the data is only partly filled.
class TReader {
 public:
  explicit TReader(TProjectData& p) : p_(p) {}

  void Read(const TJsonValue& root) {
    TFields f(root, "the project file", {"project", "documents", "editor", "pld", "settings", "strict"});
    // Read before the documents, as ConnectNets consults it while each one is being finished.
    p_.Strict = f.Bool("strict", false);
    ReadProject(f.Required("project"));
    std::map<std::string, TTextPos> seen;
    for (const TJsonValue& d : f.Array("documents")) {
      ReadDocument(d);
      const std::string& path = p_.Documents.back().Path;
      // The comparison is on resolved paths, so "a.sch" and "./a.sch" are duplicates. Find cannot
      // give null here, since ReadDocument has already required "path".
      if (seen.count(path)) fail(d.Find("path")->Pos, "duplicate document " + in_quotes(path));
      seen[path] = d.Pos;
    }
    // Must follow the loop, because it searches the finished document list.
    ResolveTop();
    if (const TJsonValue* e = f.Get("editor")) ReadEditor(*e);
    if (const TJsonValue* pld = f.Get("pld")) ReadPld(*pld);
    if (const TJsonValue* s = f.Get("settings")) p_.Settings = ReadSettingsObject(*s);
  }

 private:
  TProjectData& p_;
  // The resolved path of "top" with its position, held until the documents are known; empty when
  // the file names none.
  std::optional<std::pair<std::string, TTextPos>> top_;

  // An absent optional path gives an empty string. An empty text in the file is refused, so that
  // empty afterwards means only "not given".
  std::string Path(const TFields& f, const char* key, bool required) const {
    const TJsonValue* x = required ? &f.Required(key) : f.Get(key);
    if (!x) return std::string();
    TFields::Want(*x, key, EKind::String);
    if (x->String.empty()) fail(x->Pos, in_quotes(key) + " must not be empty");
    return ResolvePath(p_.Folder, x->String);
  }

  // Order and repeated names are kept as in the file. The type must lie between 0 and 3 and is 0
  // when left out.
  std::vector<TParameterData> Parameters(const TFields& f) const {
    std::vector<TParameterData> out;
    for (const TJsonValue& v : f.Array("parameters")) {
      TFields pf(v, "a parameter", {"name", "value", "type"});
      out.push_back({pf.RequiredString("name"), pf.String("value"), pf.Int("type", 0, 0, 3)});
    }
    return out;
  }

  static TBusData Bus(const TFields& f) {
    TBusData bus;
    const TJsonValue* v = f.Get("bus");
    if (!v) return bus;
    TFields bf(*v, "\"bus\"", {"name", "left", "right"});
    // Set as soon as the key exists, so a bus without bounds still differs from no bus at all.
    bus.Present = true;
    bus.Name = bf.RequiredString("name");
    bus.Left = BoundText(bf, "left");
    bus.Right = BoundText(bf, "right");
    return bus;
  }

  // A bound is written as text (it may be a constant's name) or as an integer.
  static std::string BoundText(const TFields& f, const char* key) {
    const TJsonValue* x = f.Get(key);
    if (!x) return std::string();
    // Both forms end as text: 7 becomes "7", and a name such as "WIDTH" stays as it is.
    if (x->Kind == EKind::Int) return std::to_string(x->Int);
    if (x->Kind != EKind::String) fail(x->Pos, in_quotes(key) + " must be a string or an integer");
    return x->String;
  }

  enum class EItem { Pin, Port, Entry, Naming };

  // Reads the four kinds of item that share one structure. The kind selects the allowed keys and
  // the wording of errors; a net label or power object may also be a bare string, so "VCC" gives
  // an item with just that name.
  TNetItemData NetItem(const TJsonValue& v, EItem kind) const {
    TNetItemData item;
    if (kind == EItem::Naming && v.Kind == EKind::String) {
      item.Name = v.String;
      return item;
    }
    const char* what = kind == EItem::Pin     ? "a pin"
                       : kind == EItem::Port  ? "a port"
                       : kind == EItem::Entry ? "a sheet entry"
                                              : "a net label or power object";
    // The lists are named variables because an initializer_list does not own its elements.
    // Choosing between them below copies only the view, and the arrays live on while TFields
    // checks the keys.
    std::initializer_list<const char*> common = {"name", "etype",  "net",      "bus",
                                                 "bit",  "single", "excluded", "parameters"};
    std::initializer_list<const char*> port = {"name",   "etype",    "net",        "bus", "bit",
                                               "single", "excluded", "parameters", "io"};
    std::initializer_list<const char*> naming = {"name", "bus", "bit", "single", "excluded", "parameters"};
    TFields f(v, what, kind == EItem::Port ? port : kind == EItem::Naming ? naming : common);
    item.Name = f.RequiredString("name");
    if (kind == EItem::Port) item.Io = f.Int("io", 0);
    // Keys that a kind does not allow were already refused, so for a net label or power object
    // this yields 0 and the "net" lookup below finds nothing.
    item.Etype = f.Int("etype", 0);
    // An explicit null counts as no net, the same as leaving the key out.
    if (const TJsonValue* net = f.Get("net"); net && net->Kind != EKind::Null) {
      TFields::Want(*net, "net", EKind::String);
      if (net->String.empty()) fail(net->Pos, "\"net\" must not be empty (leave it out for no net)");
      item.Net = net->String;
      // Kept for ConnectNets, which works on the finished structures and has no JSON value left to
      // point at.
      item.NetPos = net->Pos;
    }
    item.Bus = Bus(f);
    item.Bit = f.Int("bit", 0);
    item.Single = f.Bool("single", false);
    item.Excluded = f.Bool("excluded", false);
    item.Parameters = Parameters(f);
    return item;
  }

  void ReadProject(const TJsonValue& v) {
    TFields f(v, "\"project\"", {"path", "title", "top", "parameters"});
    p_.Path = Path(f, "path", true);
    // Tests for the key rather than for empty text, so an empty title in the file is kept. Without
    // the key, "/p/board.prj" gives the title "board".
    p_.Title = f.Get("title") ? f.String("title") : fs::path(p_.Path).stem().string();
    if (const TJsonValue* top = f.Get("top"); top && top->Kind != EKind::Null) {
      TFields::Want(*top, "top", EKind::String);
      if (top->String.empty()) fail(top->Pos, "\"top\" must not be empty (leave it out or null for none)");
      // Only remembered here, because the documents are read after the project object.
      top_ = {ResolvePath(p_.Folder, top->String), top->Pos};
    }
    p_.Parameters = Parameters(f);
  }

  // Stores an index into Documents, so the list must keep its order afterwards. The match is
  // case-sensitive, and a "top" that fits no document is an error even with "strict" off.
  void ResolveTop() {
    if (!top_) return;
    for (std::size_t i = 0; i < p_.Documents.size(); ++i)
      if (p_.Documents[i].Path == top_->first) {
        p_.Top = i;
        return;
      }
    fail(top_->second, "\"top\" names " + in_quotes(top_->first) + ", which is not among the documents");
  }

  // Reads one document completely, connects its nets and appends it to the project. Read relies on
  // the append when it looks at Documents.back() for the duplicate check.
  void ReadDocument(const TJsonValue& v) {
    TFields f(v, "a document",
              {"path", "kind", "level", "list", "texts", "parameters", "ports", "components", "sheets", "nets"});
    TDocumentData d;
    d.Path = Path(f, "path", true);
    d.Kind = f.String("kind", "SCH");
    static const char* kinds[] = {"SCH", "VHDL", "CUPL", "TEXT", "PCB"};
    bool known = false;
    for (const char* k : kinds) known = known || same_text(d.Kind, k);
    // Get cannot give null here: without the key the kind is "SCH", which is known. The comparison
    // ignores case, but d.Kind keeps the file's spelling.
    if (!known) fail(f.Get("kind")->Pos, "\"kind\" must be one of SCH, VHDL, CUPL, TEXT, PCB");
    d.Level = f.Int("level", 0);
    d.List = f.Int("list", 1, 1, 2);
    d.Texts = f.Strings("texts");
    d.Parameters = Parameters(f);
    for (const TJsonValue& port : f.Array("ports")) d.Ports.push_back(NetItem(port, EItem::Port));
    std::map<std::string, bool> designators;
    for (const TJsonValue& c : f.Array("components")) {
      d.Components.push_back(Component(c));
      const TComponentData& comp = d.Components.back();
      // Designators are compared exactly, so "U1" and "u1" may stand side by side.
      if (designators.count(comp.Designator))
        fail(comp.DesignatorPos, "duplicate designator " + in_quotes(comp.Designator));
      designators[comp.Designator] = true;
    }
    for (const TJsonValue& s : f.Array("sheets")) d.Sheets.push_back(Sheet(s));
    // Holds the declared net names, both to find duplicates and to tell ConnectNets which nets
    // exist already.
    std::set<std::string> names;
    for (const TJsonValue& n : f.Array("nets")) {
      d.Nets.push_back(Net(n));
      if (!names.insert(d.Nets.back().Name).second)
        fail(n.Find("name")->Pos, "duplicate net " + in_quotes(d.Nets.back().Name));
    }
    // Has to wait until ports, components, sheets and declared nets are all in d, since it
    // compares the first three with the last.
    ConnectNets(d, names);
    p_.Documents.push_back(std::move(d));
  }

  // Every net a pin, sheet entry or port names must exist: declared, or with
  // "strict" off made here in order of first use.
  void ConnectNets(TDocumentData& d, std::set<std::string>& names) const {
    // If pins name A, B and A again and only B is declared, one implicit net A is added after the
    // declared ones; the second A finds it in names. Appending to d.Nets does not disturb the
    // loops below, which walk the other lists.
    auto use = [&](const TNetItemData& item) {
      if (!item.Net || names.count(*item.Net)) return;
      if (p_.Strict) fail(item.NetPos, "net " + in_quotes(*item.Net) + " is not declared in \"nets\"");
      TNetData net;
      net.Name = *item.Net;
      net.Implicit = true;
      d.Nets.push_back(std::move(net));
      names.insert(*item.Net);
    };
    // Pins come first, then sheet entries, then ports, and this sets the order of the implicit
    // nets. Changing it would renumber their places in d.Nets.
    for (const TComponentData& c : d.Components)
      for (const TPartData& part : c.Parts)
        for (const TNetItemData& pin : part.Pins) use(pin);
    for (const TSheetData& s : d.Sheets)
      for (const TNetItemData& e : s.Entries) use(e);
    for (const TNetItemData& port : d.Ports) use(port);
  }

  // The result has at least one part: "pins" directly on the component is short for a single part
  // with the component's label and exclusion, and an empty "parts" is refused.
  TComponentData Component(const TJsonValue& v) const {
    TFields f(v, "a component", {"designator", "lib", "label", "excluded", "parameters", "models", "pins", "parts"});
    TComponentData c;
    c.Designator = f.RequiredString("designator");
    c.DesignatorPos = f.Required("designator").Pos;
    c.Lib = f.String("lib");
    // Read before the parts because the defaults chain: a part without a label takes the
    // component's, which in turn falls back to the designator.
    c.Label = f.String("label", c.Designator);
    c.Excluded = f.Bool("excluded", false);
    c.Parameters = Parameters(f);
    for (const TJsonValue& m : f.Array("models")) c.Models.push_back(Model(m));
    // Presence alone counts, so an empty "pins" beside "parts" is refused as well.
    if (f.Get("parts") && f.Get("pins")) fail(f.Get("pins")->Pos, "a component has \"pins\" or \"parts\", not both");
    if (f.Get("parts")) {
      for (const TJsonValue& pv : f.Array("parts")) {
        TFields pf(pv, "a part", {"label", "excluded", "pins"});
        TPartData part;
        part.Label = pf.String("label", c.Label);
        part.Excluded = pf.Bool("excluded", c.Excluded);
        for (const TJsonValue& pin : pf.Array("pins")) part.Pins.push_back(NetItem(pin, EItem::Pin));
        c.Parts.push_back(std::move(part));
      }
      if (c.Parts.empty()) fail(f.Get("parts")->Pos, "\"parts\" must not be empty (leave it out for one part)");
    } else {
      TPartData part;
      part.Label = c.Label;
      part.Excluded = c.Excluded;
      for (const TJsonValue& pin : f.Array("pins")) part.Pins.push_back(NetItem(pin, EItem::Pin));
      c.Parts.push_back(std::move(part));
    }
    return c;
  }

  TModelData Model(const TJsonValue& v) const {
    TFields f(v, "a model", {"kind", "name", "arch", "file", "location", "parameters"});
    TModelData m;
    m.Kind = f.RequiredString("kind");
    m.Name = f.RequiredString("name");
    // The architecture travels as an ordinary parameter and stands ahead of the model's own ones.
    // It is added whenever the key is present, even with empty text.
    if (f.Get("arch")) m.Parameters.push_back({"ARCHITECTURE", f.String("arch"), 0});
    for (auto& p : Parameters(f)) m.Parameters.push_back(std::move(p));
    m.File = Path(f, "file", false);
    // With the project in "/p", the file "lib/u.vhd" gives the default location "/p/lib/". The
    // test on the last character keeps the root folder from becoming "//". A location given in the
    // file is taken as written, without being resolved.
    std::string folder = m.File.empty() ? std::string() : fs::path(m.File).parent_path().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    m.Location = f.String("location", folder);
    return m;
  }

  TSheetData Sheet(const TJsonValue& v) const {
    TFields f(v, "a sheet symbol", {"label", "prefix", "file", "ref", "excluded", "parameters", "entries"});
    TSheetData s;
    s.Label = f.String("label");
    // Falls back to the label, so the label has to be read first.
    s.Prefix = f.String("prefix", s.Label);
    s.File = Path(f, "file", false);
    s.Ref = f.String("ref");
    s.Excluded = f.Bool("excluded", false);
    s.Parameters = Parameters(f);
    for (const TJsonValue& e : f.Array("entries")) s.Entries.push_back(NetItem(e, EItem::Entry));
    return s;
  }

  TNetData Net(const TJsonValue& v) const {
    TFields f(v, "a net",
              {"name", "number", "labels", "power", "parameters", "bus", "bit", "single", "excluded", "walkExcluded",
               "c39", "c40", "c41", "c42", "c43", "c69"});
    TNetData n;
    n.Name = f.RequiredString("name");
    if (n.Name.empty()) fail(f.Get("name")->Pos, "\"name\" must not be empty");
    // Like the c39 to c69 values below, it stays unset when absent, so that a given 0 remains
    // distinguishable.
    n.Number = f.OptionalInt("number");
    for (const TJsonValue& l : f.Array("labels")) n.Labels.push_back(NetItem(l, EItem::Naming));
    for (const TJsonValue& l : f.Array("power")) n.Power.push_back(NetItem(l, EItem::Naming));
    n.Parameters = Parameters(f);
    n.Bus = Bus(f);
    n.Bit = f.Int("bit", 0);
    n.Single = f.Bool("single", false);
    n.Excluded = f.Bool("excluded", false);
    // Follows "excluded" unless the file says otherwise, so a net can be excluded in one respect
    // and not in the other.
    n.WalkExcluded = f.Bool("walkExcluded", n.Excluded);
    n.C39 = f.OptionalInt("c39");
    n.C40 = f.OptionalInt("c40");
    n.C41 = f.OptionalInt("c41");
    n.C42 = f.OptionalInt("c42");
    n.C43 = f.OptionalInt("c43");
    n.C69 = f.OptionalInt("c69");
    return n;
  }

  // The open documents are read before "focused", which has to be one of them. "current" carries
  // no such condition.
  void ReadEditor(const TJsonValue& v) {
    TFields f(v, "\"editor\"", {"current", "focused", "open"});
    p_.Editor.Current = Path(f, "current", false);
    for (const TJsonValue& o : f.Array("open")) {
      TFields of(o, "an open document", {"path", "kind", "modified"});
      TOpenDocumentData doc{Path(of, "path", true), of.RequiredString("kind"), of.Bool("modified", false)};
      for (const auto& other : p_.Editor.Open)
        if (other.Path == doc.Path) fail(of.Get("path")->Pos, "document " + in_quotes(doc.Path) + " is open twice");
      p_.Editor.Open.push_back(std::move(doc));
    }
    if (f.Get("focused")) {
      p_.Editor.Focused = Path(f, "focused", false);
      bool open = false;
      for (const auto& doc : p_.Editor.Open) open = open || doc.Path == p_.Editor.Focused;
      if (!open)
        fail(f.Get("focused")->Pos,
             "\"focused\" names " + in_quotes(f.String("focused")) + ", which is not in \"open\"");
    }
  }

  // Lets the file write "HEX" or "hex" but returns the lower-case form, which later exact
  // comparisons depend on.
  static std::string Extension(const TJsonValue& v, const char* key) {
    if (v.Kind != EKind::String) fail(v.Pos, "the entries of " + in_quotes(key) + " must be strings");
    std::string ext = lower(v.String);
    for (const std::string& known : kPldOutputExtensions)
      if (ext == known) return ext;
    fail(v.Pos, in_quotes(v.String) + " is not an output of the PLD compiler");
  }

  // The PLD server answers through buffers of 1,024 characters.
  static std::string ServerText(const TFields& f, const char* key, bool required = false) {
    std::string s = required ? f.RequiredString(key) : f.String(key);
    // 1023 characters leave room for the terminating null in such a buffer. Get cannot give null
    // here, because an absent key yields an empty string, which passes the test.
    if (s.size() > 1023) fail(f.Get(key)->Pos, in_quotes(key) + " is longer than 1023 characters");
    return s;
  }

  void ReadPld(const TJsonValue& v) {
    TFields f(v, "\"pld\"", {"devices", "pinAttributes", "choose", "compile"});
    TPldData& pld = p_.Pld;
    for (const TJsonValue& d : f.Array("devices")) {
      TFields df(d, "a device", {"name", "library", "family", "inputs", "outputs", "io"});
      // The family is limited to one byte because GetDeviceFamily hands it out as a std::uint8_t.
      TPldDeviceData dev{ServerText(df, "name", true), ServerText(df, "library"), df.Int("family", 0, 0, 255),
                         ServerText(df, "inputs"),     ServerText(df, "outputs"), ServerText(df, "io")};
      if (same_text(dev.Name, "Virtual")) fail(df.Get("name")->Pos, "\"Virtual\" is the server's own device");
      // One name may occur in several libraries; only the pair of name and library must be unique,
      // ignoring case.
      for (const auto& other : pld.Devices)
        if (same_text(other.Name, dev.Name) && same_text(other.Library, dev.Library))
          fail(df.Get("name")->Pos, "duplicate device " + in_quotes(dev.Name));
      pld.Devices.push_back(std::move(dev));
    }
    // Assigned only when the key is present, so leaving it out keeps what TPldData starts with,
    // while an empty array clears the list.
    if (f.Get("pinAttributes")) pld.PinAttributes = f.Strings("pinAttributes");
    for (const TJsonValue& c : f.Array("choose")) {
      TFields cf(c, "a device choice", {"device", "library", "ok"});
      TPldChoiceData choice{ServerText(cf, "device"), ServerText(cf, "library"), cf.Bool("ok", true)};
      if (choice.Ok && choice.Device.empty()) fail(c.Pos, "a choice that is not cancelled names its \"device\"");
      pld.Choose.push_back(std::move(choice));
    }
    if (const TJsonValue* c = f.Get("compile")) {
      TFields cf(*c, "\"compile\"", {"ok", "write", "keep"});
      pld.Compile.Ok = cf.Bool("ok", true);
      for (const TJsonValue& e : cf.Array("write")) pld.Compile.Write.push_back(Extension(e, "write"));
      // Read after "write", so each entry can be checked against the complete list of written
      // outputs.
      for (const TJsonValue& e : cf.Array("keep")) {
        std::string ext = Extension(e, "keep");
        for (const std::string& w : pld.Compile.Write)
          if (w == ext) fail(e.Pos, in_quotes(ext) + " is both written and kept");
        pld.Compile.Keep.push_back(ext);
      }
    }
  }
};

// The path is made absolute first, so a later change of the working directory does not move the
// folder. Trailing slashes are removed, but a lone "/" is kept.
std::string folder_of(const std::string& fileName) {
  std::string folder = fs::absolute(fs::path(fileName)).parent_path().lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// With a position the text reads like "board.json:3:7: message"; without one the numbers are left
// out.
EProjectFileError::EProjectFileError(const std::string& file, std::optional<TTextPos> pos, const std::string& message)
    : std::runtime_error(pos ? file + ":" + std::to_string(pos->Line) + ":" + std::to_string(pos->Column) + ": " +
                                   message
                             : file + ": " + message) {}

// Works on the text alone, so the file need not exist and symbolic links are not followed. With
// folder "/p", "../lib/./a.vhd" becomes "/lib/a.vhd"; an absolute path ignores the folder.
std::string ResolvePath(const std::string& folder, const std::string& path) {
  fs::path p(path);
  if (p.is_relative()) p = fs::path(folder) / p;
  return p.lexically_normal().string();
}

std::string ReadTextFile(const std::string& fileName) {
  std::error_code ec;
  fs::file_status st = fs::status(fileName, ec);
  if (ec || !fs::exists(st)) throw EProjectFileError(fileName, std::nullopt, "cannot open: no such file");
  // Some platforms let fopen open a directory, so this is ruled out before opening and gets a
  // clear message.
  if (!fs::is_regular_file(st)) throw EProjectFileError(fileName, std::nullopt, "not a regular file");
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) throw EProjectFileError(fileName, std::nullopt, std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool failed = std::ferror(f);
  // Saved before fclose, which may itself change errno.
  int err = errno;
  std::fclose(f);
  if (failed) throw EProjectFileError(fileName, std::nullopt, std::string("cannot read: ") + std::strerror(err));
  return text;
}

// Does the work without touching the file, so text from elsewhere can be parsed under a given
// name; the name still determines the folder for relative paths.
TProjectData ParseProjectFile(const std::string& fileName, const std::string& text) {
  TProjectData p;
  p.FileName = fileName;
  p.Folder = folder_of(fileName);
  try {
    // The parsed tree is a temporary that lasts until Read returns. This suffices because TReader
    // copies texts and positions into p and keeps no reference to the tree.
    TReader(p).Read(ParseJson(text));
  } catch (const EJsonError& e) {
    throw EProjectFileError(fileName, e.Pos, e.what());
  }
  return p;
}

TProjectData LoadProjectFile(const std::string& fileName) { return ParseProjectFile(fileName, ReadTextFile(fileName)); }

// Keeps the generators in file order as pairs of name and lines. Problems are thrown as
// EJsonError, so a caller outside ParseProjectFile has to handle that type itself.
TSettingsLines ReadSettingsObject(const TJsonValue& value) {
  if (value.Kind != EKind::Object) fail(value.Pos, "the settings must be an object of generator names");
  TSettingsLines out;
  for (std::size_t i = 0; i < value.Keys.size(); ++i) {
    // Keys and Values run in parallel: the value at index i belongs to the key at index i.
    const TJsonValue& lines = value.Values[i];
    if (lines.Kind != EKind::Array)
      fail(lines.Pos, "the settings of " + in_quotes(value.Keys[i].first) + " must be an array");
    std::vector<std::string> texts;
    for (const TJsonValue& line : lines.Items) {
      if (line.Kind != EKind::String) fail(line.Pos, "a settings line must be a string");
      texts.push_back(line.String);
    }
    out.emplace_back(value.Keys[i].first, std::move(texts));
  }
  return out;
}

}  // namespace forgehost
