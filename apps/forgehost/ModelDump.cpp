/*
 * Writes the host's project, editor, PLD data and settings as indented text, reading most of it
 * through the interfaces and named entry points that plug-ins use. TDumper holds the stream, the
 * project folder and the current depth; its small helpers run a getter, print either the value or
 * the failure status, and go on, so one failing getter does not end the dump. The walk descends
 * from the project through its documents to their ports, components, parts, sheet symbols and
 * nets. DumpModel frames that walk with the state of the modules before it and the editor, PLD and
 * settings sections after it.
 */
#include "ModelDump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "Win32.h"

namespace forgehost {

namespace {

// Lists longer than this are not walked to their end (an overridden count
// could claim any number).
constexpr std::int32_t kMaxItems = 100000;

// Printer and walker in one: lines leave in the order in which objects are visited. The methods
// that take an interface pointer use it unchecked, so callers test for null first.
class TDumper {
 public:
  // The stream is kept by reference and must outlive the dumper.
  TDumper(std::ostream& out, std::string folder) : out_(out), folder_(std::move(folder)) {}

  // All output of the dumper passes through here. The indentation is written outside EscapeField,
  // two spaces a level, so depth 3 starts with six spaces.
  void Line(const std::string& text) {
    out_ << std::string(std::size_t(depth_) * 2, ' ') << EscapeField(RelativePaths(text, folder_)) << "\n";
  }
  // The slot is only a printed label and has no part in the call, so it must be kept in step by
  // hand with the getter beside it. An empty value leaves no blank after the colon.
  void Field(const std::string& slot, const std::string& name, const std::string& value) {
    Line("[" + slot + "] " + name + ":" + (value.empty() ? "" : " " + value));
  }
  // Raises the depth for as long as the guard lives, so a continue, a return or an exception
  // restores it too. It needs a variable name, since a temporary would be undone at once; the bare
  // blocks in the walkers exist to end a guard early.
  struct TIndent {
    explicit TIndent(TDumper& d) : d_(d) { ++d_.depth_; }
    ~TIndent() { --d_.depth_; }
    TDumper& d_;
  };

  static std::string Bool(bool b) { return b ? "true" : "false"; }
  static std::string Status(std::int32_t status) {
    char buf[16];
    // The cast to unsigned prints a negative status as its eight hexadecimal digits: E_BOUNDS
    // shows as "failed 0x8000000B". The ten characters and the closing zero fit the 16 bytes.
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(status));
    return std::string("failed ") + buf;
  }

  // A status below 0 means failure and its text replaces the value; whatever the getter wrote into
  // s is then dropped.
  template <class Get>
  std::string Text(Get get) {
    std::string s;
    std::int32_t status = get(&s);
    return status < 0 ? Status(status) : s;
  }
  template <class T, class Get>
  std::string Number(Get get) {
    // Starts from zero, so a getter that succeeds without writing shows 0 or false. The caller
    // names T, because it cannot be deduced from a lambda.
    T v{};
    std::int32_t status = get(&v);
    if (status < 0) return Status(status);
    if constexpr (std::is_same_v<T, bool>)
      return Bool(v);
    else
      return std::to_string(v);
  }
  template <class Get>
  std::int32_t Count(const std::string& slot, const std::string& name, Get get) {
    std::int32_t n = 0;
    std::int32_t status = get(&n);
    Field(slot, name, status < 0 ? Status(status) : std::to_string(n));
    // Prints the count as reported but returns a bounded one for the loops: 250000 is printed in
    // full while 100000 is returned. A failure returns 0, and a negative count runs no loop
    // either.
    return status < 0 ? 0 : std::min(n, kMaxItems);
  }

  // Prints what every design object shares; the walkers for items, parts, nets, sheets, documents
  // and the project call it first, so these lines open each object's entry.
  void DMObject(IDMObject* o) {
    Field("12", "KindText", Text([&](std::string* s) { return o->KindText(s); }));
    Field("13", "ObjectKind", Text([&](std::string* s) { return o->ObjectKind(s); }));
    Field("14", "PrimaryId", Text([&](std::string* s) { return o->PrimaryId(s); }));
    Field("15", "SecondaryId", Text([&](std::string* s) { return o->SecondaryId(s); }));
    Field("5", "Excluded", Number<bool>([&](bool* b) { return o->Excluded(b); }));
    Field("18", "DocumentFileName", Text([&](std::string* s) { return o->DocumentFileName(s); }));
    Field("19", "FullDocumentPath", Text([&](std::string* s) { return o->FullDocumentPath(s); }));
    std::int32_t n = Count("4", "ParameterCount", [&](std::int32_t* c) { return o->ParameterCount(c); });
    TIndent in(*this);
    for (std::int32_t i = 0; i < n; ++i) {
      TIntfPtr<IDesignParameter> p;
      std::int32_t status = o->ParameterAt(i, p.Out());
      // A success status without an object counts as missing as well, and the line then reads
      // "failed 0x00000000".
      if (status < 0 || !p) {
        Line("[3] " + std::to_string(i) + ": " + Status(status));
        continue;
      }
      // Each piece is fetched separately, so a failing getter puts its status in the middle of the
      // line and the others still show.
      Line("[3] " + std::to_string(i) + ": " + Text([&](std::string* s) { return p->Name(s); }) + " = " +
           Text([&](std::string* s) { return p->Value(s); }) + " (type " +
           Number<std::int32_t>([&](std::int32_t* t) { return p->TypeCode(t); }) + ")");
    }
  }

  // One line for places where a full entry would be too long. The kind "Pin", id "12", owner "U1"
  // and name "D" give "Pin #12 U1.D", and without an owner "Pin #12 D". Statuses are ignored, so a
  // failed getter leaves its part empty.
  static std::string Brief(INetItem* item) {
    std::string kind, id, name;
    item->KindText(&kind);
    item->PrimaryId(&id);
    item->Name(&name);
    std::string owner;
    item->OwnerDesignator(&owner);
    return kind + " #" + id + " " + (owner.empty() ? "" : owner + ".") + name;
  }

  // Shows the net and the owning part by name and id and does not descend into them. Net and Part
  // print their items through this method, so following the links back would recurse without end.
  void NetItem(INetItem* item) {
    DMObject(item);
    Field("32", "Name", Text([&](std::string* s) { return item->Name(s); }));
    TIntfPtr<INet> net;
    std::int32_t status = item->Net(net.Out());
    // Three outcomes: a failure shows its status, success without an object stays "none", and an
    // object replaces the text below. The owner part is handled the same way.
    std::string netText = status < 0 ? Status(status) : "none";
    if (net) {
      std::string name, id;
      net->NetName(&name);
      net->PrimaryId(&id);
      netText = name + " (#" + id + ")";
    }
    Field("28", "Net", netText);
    Field("31", "PortIoType", Number<std::int32_t>([&](std::int32_t* v) { return item->PortIoType(v); }));
    Field("36", "ElectricalType", Number<std::int32_t>([&](std::int32_t* v) { return item->ElectricalType(v); }));
    Field("39", "LeftText", Text([&](std::string* s) { return item->LeftText(s); }));
    Field("40", "RightText", Text([&](std::string* s) { return item->RightText(s); }));
    Field("41", "LeftBound", Number<std::int32_t>([&](std::int32_t* v) { return item->LeftBound(v); }));
    Field("42", "RightBound", Number<std::int32_t>([&](std::int32_t* v) { return item->RightBound(v); }));
    Field("44", "BitIndex", Number<std::int32_t>([&](std::int32_t* v) { return item->BitIndex(v); }));
    Field("46", "BusName", Text([&](std::string* s) { return item->BusName(s); }));
    Field("48", "IsBus", Number<bool>([&](bool* v) { return item->IsBus(v); }));
    Field("49", "SingleBit", Number<bool>([&](bool* v) { return item->SingleBit(v); }));
    TIntfPtr<IPart> owner;
    status = item->OwnerPart(owner.Out());
    std::string ownerText = status < 0 ? Status(status) : "none";
    if (owner) {
      std::string designator, id;
      owner->Designator(&designator);
      owner->PrimaryId(&id);
      ownerText = designator + " (#" + id + ")";
    }
    Field("52", "OwnerPart", ownerText);
    Field("58", "OwnerDesignator", Text([&](std::string* s) { return item->OwnerDesignator(s); }));
  }

  // With pinsInFull, models and pins get complete entries; without it, a model shows only its id
  // and a pin one line. Document asks for the full form for components and the short one for
  // parts.
  void Part(IPart* part, bool pinsInFull) {
    DMObject(part);
    Field("39", "InstanceText", Text([&](std::string* s) { return part->InstanceText(s); }));
    Field("44", "Designator", Text([&](std::string* s) { return part->Designator(s); }));
    Field("51", "LibraryReference", Text([&](std::string* s) { return part->LibraryReference(s); }));
    TIntfPtr<IDocument> doc;
    std::int32_t status = part->Document(doc.Out());
    // The status is tested before the pointer, so "none" appears only when the call succeeded and
    // gave no document.
    Field("56", "Document",
          status < 0 ? Status(status)
          : doc      ? Text([&](std::string* s) { return doc->FileName(s); })
                     : "none");
    std::int32_t models = Count("32", "ModelCount", [&](std::int32_t* c) { return part->ModelCount(c); });
    {
      TIndent in(*this);
      for (std::int32_t i = 0; i < models; ++i) {
        TIntfPtr<IImplementation> m;
        status = part->ModelAt(i, m.Out());
        // The line is printed for a missing model too, with the status after it, so the indices in
        // the dump have no gaps.
        Line("Model " + std::to_string(i) + " [29]" + (m ? "" : ": " + Status(status)));
        if (!m) continue;
        TIndent in2(*this);
        if (pinsInFull) {
          DMObject(m.get());
          Field("29", "Name", Text([&](std::string* s) { return m->Name(s); }));
          Field("30", "Kind", Text([&](std::string* s) { return m->Kind(s); }));
          std::string name, kind, location, path;
          // Read again without Text, because Text would hand back a failure message that Locate
          // would then take for a name or a kind.
          m->Name(&name);
          m->Kind(&kind);
          status = m->Locate(0, name.c_str(), kind.c_str(), &location, &path);
          // Success with an empty path is reported as "not found"; otherwise the location and the
          // path are shown with a bar between them.
          Field("35", "Locate", status < 0 ? Status(status) : path.empty() ? "not found" : location + " | " + path);
        } else {
          Field("14", "PrimaryId", Text([&](std::string* s) { return m->PrimaryId(s); }));
        }
      }
    }
    // The block above has ended the indentation of the models, so this count lines up with the
    // part's other fields.
    std::int32_t pins = Count("31", "PinCount", [&](std::int32_t* c) { return part->PinCount(c); });
    TIndent in(*this);
    for (std::int32_t i = 0; i < pins; ++i) {
      TIntfPtr<INetItem> pin;
      status = part->PinAt(i, pin.Out());
      if (!pin) {
        Line("Pin " + std::to_string(i) + " [28]: " + Status(status));
      } else if (pinsInFull) {
        Line("Pin " + std::to_string(i) + " [28]");
        TIndent in2(*this);
        NetItem(pin.get());
      } else {
        Line("Pin " + std::to_string(i) + " [28]: " + Brief(pin.get()));
      }
    }
  }

  void Net(INet* net) {
    DMObject(net);
    Field("56", "NetName", Text([&](std::string* s) { return net->NetName(s); }));
    Field("54", "NetNumberText", Text([&](std::string* s) { return net->NetNumberText(s); }));
    // The counts here go through Number and not Count, because no loop below depends on them.
    Field("39", "MemberCount", Number<std::int32_t>([&](std::int32_t* v) { return net->MemberCount(v); }));
    Field("40", "NetLabelCount", Number<std::int32_t>([&](std::int32_t* v) { return net->NetLabelCount(v); }));
    Field("41", "SheetEntryCount", Number<std::int32_t>([&](std::int32_t* v) { return net->SheetEntryCount(v); }));
    Field("43", "PortCount", Number<std::int32_t>([&](std::int32_t* v) { return net->PortCount(v); }));
    Field("69", "LabelPowerPortCount",
          Number<std::int32_t>([&](std::int32_t* v) { return net->LabelPowerPortCount(v); }));
    Field("42", "NamingObjectCount", Number<std::int32_t>([&](std::int32_t* v) { return net->NamingObjectCount(v); }));
    Field("66", "IsBus", Number<bool>([&](bool* v) { return net->IsBus(v); }));
    Field("59", "LeftBound", Number<std::int32_t>([&](std::int32_t* v) { return net->LeftBound(v); }));
    Field("60", "RightBound", Number<std::int32_t>([&](std::int32_t* v) { return net->RightBound(v); }));
    Field("61", "BitIndex", Number<std::int32_t>([&](std::int32_t* v) { return net->BitIndex(v); }));
    Field("64", "SingleBit", Number<bool>([&](bool* v) { return net->SingleBit(v); }));
    Field("65", "WalkExcluded", Number<bool>([&](bool* v) { return net->WalkExcluded(v); }));
    // The members and naming objects as far as the net hands them out,
    // whatever its counts say.
    Line("Members [30]");
    {
      TIndent in(*this);
      // Runs until the net refuses an index or gives no object; the limit ends the loop for a net
      // that never refuses.
      for (std::int32_t i = 0; i < kMaxItems; ++i) {
        TIntfPtr<INetItem> m;
        if (net->MemberAt(i, m.Out()) < 0 || !m) break;
        Line(std::to_string(i) + ": " + Brief(m.get()));
      }
    }
    // The guard for the members has ended with its block, so this heading stands beside "Members"
    // and not below it.
    Line("Naming objects [33]");
    TIndent in(*this);
    for (std::int32_t i = 0; i < kMaxItems; ++i) {
      TIntfPtr<INetItem> m;
      if (net->NamingObjectAt(i, m.Out()) < 0 || !m) break;
      Line("Naming object " + std::to_string(i));
      TIndent in2(*this);
      // A naming object gets its full entry, unlike the members above, which take one line each.
      NetItem(m.get());
    }
  }

  void Sheet(ISheetSymbol* s) {
    DMObject(s);
    Field("34", "InstanceLabel", Text([&](std::string* t) { return s->InstanceLabel(t); }));
    Field("32", "Prefix", Text([&](std::string* t) { return s->Prefix(t); }));
    Field("31", "SubSheetPath", Text([&](std::string* t) { return s->SubSheetPath(t); }));
    Field("30", "ReferencedSheet", Text([&](std::string* t) { return s->ReferencedSheet(t); }));
    // The four texts are the slot and name of the count, then the name and slot of an item. The
    // first lambda fetches the count, the second an item by index, and the third prints an item
    // that exists.
    List<INetItem>(
        "29", "EntryCount", "Entry", "28", [&](std::int32_t* c) { return s->EntryCount(c); },
        [&](std::int32_t i, INetItem** e) { return s->EntryAt(i, e); }, [&](INetItem* e) { NetItem(e); });
  }

  // A list: its count, then each item through at.
  template <class I, class CountFn, class AtFn, class Each>
  void List(const std::string& countSlot, const std::string& countName, const std::string& itemName,
            const std::string& atSlot, CountFn count, AtFn at, Each each) {
    // Count prints the field and returns the bounded number that drives the loop.
    std::int32_t n = Count(countSlot, countName, count);
    TIndent in(*this);
    for (std::int32_t i = 0; i < n; ++i) {
      TIntfPtr<I> item;
      std::int32_t status = at(i, item.Out());
      // Every index gets its line, and a missing item carries the status, as in "Port 2 [44]:
      // failed 0x8000000B". Only an existing item goes on to each, one level deeper.
      Line(itemName + " " + std::to_string(i) + " [" + atSlot + "]" + (item ? "" : ": " + Status(status)));
      if (!item) continue;
      TIndent in2(*this);
      each(item.get());
    }
  }

  // The lists follow a fixed order, from text items to nets, so dumps of two models can be
  // compared line by line.
  void Document(IDocument* d) {
    DMObject(d);
    Field("28", "FileName", Text([&](std::string* s) { return d->FileName(s); }));
    Field("29", "DocumentPath", Text([&](std::string* s) { return d->DocumentPath(s); }));
    Field("32", "Kind", Text([&](std::string* s) { return d->Kind(s); }));
    Field("75", "Level", Number<std::int32_t>([&](std::int32_t* v) { return d->Level(v); }));
    List<ITextItem>(
        "68", "TextItemCount", "Text", "52", [&](std::int32_t* c) { return d->TextItemCount(c); },
        [&](std::int32_t i, ITextItem** t) { return d->TextItemAt(i, t); },
        [&](ITextItem* t) {
          DMObject(t);
          Field("28", "Text", Text([&](std::string* s) { return t->Text(s); }));
        });
    List<INetItem>(
        "60", "PortCount", "Port", "44", [&](std::int32_t* c) { return d->PortCount(c); },
        [&](std::int32_t i, INetItem** p) { return d->PortAt(i, p); }, [&](INetItem* p) { NetItem(p); });
    // Components are passed to Part as IPart, so this list and the next share one walker and
    // differ only in the flag for the full form.
    List<IComponent>(
        "65", "ComponentCount", "Component", "49", [&](std::int32_t* c) { return d->ComponentCount(c); },
        [&](std::int32_t i, IComponent** c) { return d->ComponentAt(i, c); }, [&](IComponent* c) { Part(c, true); });
    List<IPart>(
        "61", "PartCount", "Part", "45", [&](std::int32_t* c) { return d->PartCount(c); },
        [&](std::int32_t i, IPart** p) { return d->PartAt(i, p); }, [&](IPart* p) { Part(p, false); });
    // Written out instead of going through List, because each entry is a single line with no level
    // below it.
    std::int32_t n =
        Count("62", "DistinctComponentCount", [&](std::int32_t* c) { return d->DistinctComponentCount(c); });
    {
      TIndent in(*this);
      for (std::int32_t i = 0; i < n; ++i) {
        TIntfPtr<IComponent> c;
        std::int32_t status = d->DistinctComponentAt(i, c.Out());
        if (!c) {
          Line("[46] " + std::to_string(i) + ": " + Status(status));
          continue;
        }
        Line("[46] " + std::to_string(i) + ": " + Text([&](std::string* s) { return c->Designator(s); }) + " #" +
             Text([&](std::string* s) { return c->PrimaryId(s); }) + " " +
             Text([&](std::string* s) { return c->LibraryReference(s); }));
      }
    }
    List<ISheetSymbol>(
        "66", "SheetSymbolCount", "Sheet symbol", "50", [&](std::int32_t* c) { return d->SheetSymbolCount(c); },
        [&](std::int32_t i, ISheetSymbol** s) { return d->SheetSymbolAt(i, s); }, [&](ISheetSymbol* s) { Sheet(s); });
    // Nets come last and print their own members, so a pin's details stand under its component and
    // the net repeats them only in brief.
    List<INet>(
        "67", "NetCount", "Net", "51", [&](std::int32_t* c) { return d->NetCount(c); },
        [&](std::int32_t i, INet** net) { return d->NetAt(i, net); }, [&](INet* net) { Net(net); });
  }

  // Everything below the heading is indented until the method returns, after which the caller is
  // back at its own level.
  void Project(IProject* p) {
    Line("Project");
    TIndent in(*this);
    DMObject(p);
    Field("42", "Path", Text([&](std::string* s) { return p->Path(s); }));
    Field("43", "Title", Text([&](std::string* s) { return p->Title(s); }));
    TIntfPtr<IDocument> top;
    std::int32_t status = p->TopDocument(top.Out());
    Field("48", "TopDocument",
          status < 0 ? Status(status)
          : top      ? Text([&](std::string* s) { return top->FileName(s); })
                     : "none");
    // Both document lists print complete entries, so a document that is in both appears twice.
    List<IDocument>(
        "36", "DocumentCount", "Document", "30", [&](std::int32_t* c) { return p->DocumentCount(c); },
        [&](std::int32_t i, IDocument** d) { return p->DocumentAt(i, d); }, [&](IDocument* d) { Document(d); });
    List<IDocument>(
        "35", "SecondDocumentCount", "Second document", "29",
        [&](std::int32_t* c) { return p->SecondDocumentCount(c); },
        [&](std::int32_t i, IDocument** d) { return p->SecondDocumentAt(i, d); }, [&](IDocument* d) { Document(d); });
  }

  // The project's lookup by path, for every path it has.
  void Lookups(IProject* p, const std::vector<std::string>& paths) {
    // A hit prints the document's primary id, which can be matched with the PrimaryId line of that
    // document's entry.
    for (const std::string& path : paths) {
      TIntfPtr<IDocument> doc;
      std::int32_t status = p->DocumentByPath(path.c_str(), doc.Out());
      Field("53", "DocumentByPath " + path,
            status < 0 ? Status(status)
            : doc      ? "#" + Text([&](std::string* s) { return doc->PrimaryId(s); })
                       : "none");
    }
  }

 private:
  std::ostream& out_;
  std::string folder_;
  // Counted in levels, not spaces, and changed only by TIndent.
  int depth_ = 0;
};

// A null module answers null without a lookup, so the result of GetModuleHandleA can be passed
// straight in.
FARPROC entry(HMODULE module, const char* name) { return module ? GetProcAddress(module, name) : nullptr; }

std::string bound(FARPROC p) { return p ? "bound" : "unbound"; }

// Tells three states apart: "not loaded", or the entry's name followed by "bound" or "unbound". A
// null entryName asks only whether the module is there.
std::string module_state(const char* name, const char* entryName) {
  HMODULE m = GetModuleHandleA(name);
  if (!m) return "not loaded";
  return entryName ? std::string(entryName) + " " + bound(entry(m, entryName)) : "loaded";
}

// "a" and "b" give "a, b". An empty list gives "-", so the line still shows that there was nothing
// to print.
std::string join(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? "-" : out;
}

}  // namespace

// Uses two sources: the model's data supplies the paths and devices to ask about, and the
// interfaces supply the answers. Entry points are looked up by name, so a group that was left out
// shows as unbound and the dump carries on.
void DumpModel(THost& host, const TSettingsStore& settings, std::ostream& out) {
  const TProjectData& data = host.Model().Data();
  TDumper d(out, data.Folder);
  HMODULE process = GetModuleHandleA(nullptr);
  char name[4096];
  GetModuleFileNameA(nullptr, name, sizeof name);

  d.Line("Host");
  {
    TDumper::TIndent in(d);
    d.Line("process module: " + std::string(name));
    d.Line("client entry points: " + bound(entry(process, "ClientAPI_GetClientInterface")));
    d.Line("file-system entry points: " + bound(entry(process, "VFSAPI_VFS_ProcessPath")));
    d.Line("Tolvane.dll: " + module_state("Tolvane.dll", "SchAPI_GetCurrentDocumentName"));
    d.Line("Loomhall.dll: " + module_state("Loomhall.dll", "GetWorkspace"));
    d.Line("Quillon.dll: " + module_state("Quillon.dll", "PldApi_GetPldInterface"));
    d.Line("Ardeth.dll: " + module_state("Ardeth.dll", nullptr));
    d.Line("output folder: " + host.OutputFolder());
  }

  host.Project()->AddRef();  // the dump's own reference, as a plug-in would hold one
  TIntfPtr<IProject> project = TIntfPtr<IProject>::Adopt(host.Project());
  d.Project(project.get());
  {
    // The indentation of the project walk ended when it returned, so it is raised again here to
    // keep the lookups under "Project".
    TDumper::TIndent in(d);
    std::vector<std::string> paths;
    for (const TDocumentData& doc : data.Documents) paths.push_back(doc.Path);
    // This path does not come from the document list; it shows how the lookup answers a name
    // outside that list.
    paths.push_back(data.Folder + "/no such document.sch");
    d.Lookups(project.get(), paths);
  }

  d.Line("Editor");
  {
    TDumper::TIndent in(d);
    TIntfPtr<IClient> client;
    if (auto get = reinterpret_cast<TClientApi_GetClientInterface>(entry(process, "ClientAPI_GetClientInterface")))
      get(client.Out());
    // The pointer stays empty when the entry point is missing and also when the call gives no
    // client, so both read as unbound.
    if (!client) {
      d.Line("client: unbound");
    } else {
      d.Field("15", "MainWindow", client->MainWindow() ? "set" : "none");
      TIntfPtr<IEditorView> view;
      client->FocusedView(view.Out());
      TIntfPtr<IEditorDocument> focused;
      if (view) view->Document(focused.Out());
      // Stays "none" when there is no focused view and also when the view has no document.
      std::string text = "none";
      if (focused) {
        std::string file, kind;
        focused->FileName(&file);
        focused->Kind(&kind);
        text = file + ", kind " + kind + ", modified " + TDumper::Bool(focused->Modified());
      }
      d.Field("13", "FocusedView", text);
      // Asks the client for each document that the editor data lists as open. The path is printed
      // either way, so one the client does not know shows as "none".
      for (const TOpenDocumentData& open : data.Editor.Open) {
        TIntfPtr<IEditorDocument> doc;
        client->DocumentByPath(open.Path.c_str(), doc.Out());
        std::string kind;
        if (doc) doc->Kind(&kind);
        d.Field("14", "DocumentByPath " + open.Path,
                doc ? "kind " + kind + ", modified " + TDumper::Bool(doc->Modified()) : "none");
      }
    }
    HMODULE sch = GetModuleHandleA("Tolvane.dll");
    if (auto get = reinterpret_cast<TSchApi_GetCurrentDocumentName>(entry(sch, "SchAPI_GetCurrentDocumentName"))) {
      // The entry point writes nothing for a name that does not fit, so up to 63999 characters can
      // be shown. The zero set in the last byte afterwards guarantees that building the string
      // stops inside the buffer.
      std::vector<char> buf(64000, '\0');
      get(buf.data(), std::int32_t(buf.size()));
      buf.back() = '\0';
      d.Line("SchAPI_GetCurrentDocumentName: " + std::string(buf.data()));
    } else {
      d.Line("SchAPI_GetCurrentDocumentName: unbound");
    }
  }

  d.Line("PLD");
  {
    TDumper::TIndent in(d);
    TIntfPtr<IPld> pld;
    if (auto get =
            reinterpret_cast<TPldApi_GetPldInterface>(entry(GetModuleHandleA("Quillon.dll"), "PldApi_GetPldInterface")))
      get(pld.Out());
    d.Line("pin attributes: " + join(data.Pld.PinAttributes));
    // "Virtual" is always asked for first, ahead of the devices from the project data.
    std::vector<std::pair<std::string, std::string>> devices{{"Virtual", "Virtual"}};
    for (const TPldDeviceData& dev : data.Pld.Devices) devices.emplace_back(dev.Name, dev.Library);
    for (const auto& [devName, library] : devices) {
      d.Line("Device " + devName + " (library " + library + ")");
      TDumper::TIndent in2(d);
      // Checked inside the loop, so every device is still listed when the server is missing.
      if (!pld) {
        d.Line("server: unbound");
        continue;
      }
      std::uint8_t family = 0;
      std::int32_t status = pld->GetDeviceFamily(devName.c_str(), library.c_str(), &family);
      // std::to_string promotes the byte to int, so the family appears as a number; writing the
      // byte to a stream would print a character.
      d.Field("4", "GetDeviceFamily", status < 0 ? TDumper::Status(status) : std::to_string(family));
      // Takes call as auto because each lambda passed in has its own type. A failed call shows its
      // status in place of the pin list.
      auto pins = [&](const char* slot, const char* method, auto call) {
        std::string list;
        std::int32_t st = call(&list);
        d.Field(slot, method, st < 0 ? TDumper::Status(st) : list);
      };
      pins("6", "GetInputPins", [&](std::string* s) { return pld->GetInputPins(devName.c_str(), library.c_str(), s); });
      pins("5", "GetOutputPins",
           [&](std::string* s) { return pld->GetOutputPins(devName.c_str(), library.c_str(), s); });
      pins("7", "GetIOPins", [&](std::string* s) { return pld->GetIOPins(devName.c_str(), library.c_str(), s); });
    }
    // Answers and compile results come from the project data and not from the server, so they are
    // printed even when it is unbound.
    d.Line("chooser answers:");
    {
      TDumper::TIndent in2(d);
      for (const TPldChoiceData& c : data.Pld.Choose)
        d.Line(c.Ok ? c.Device + " (library " + c.Library + ")" : std::string("cancel"));
    }
    d.Line("compile: ok " + TDumper::Bool(data.Pld.Compile.Ok) + ", write " + join(data.Pld.Compile.Write) + ", keep " +
           join(data.Pld.Compile.Keep));
  }

  d.Line("Settings");
  // The last section, so this indentation can simply last until the function returns.
  TDumper::TIndent in(d);
  for (const auto& [generator, lines] : settings.All()) {
    d.Line(generator);
    TDumper::TIndent in2(d);
    for (const std::string& line : lines) d.Line(line);
  }
}

}  // namespace forgehost
