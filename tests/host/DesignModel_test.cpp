// The design model read back through the host interfaces: the counts that
// decide whether a pin is connected, the derived rules (members, naming
// objects, kind texts, identifiers, lists) and the reference counts.
#include "DesignModel.h"

#include <gtest/gtest.h>

#include "HostTestKit.h"

using forgehost::TDesignModel;

namespace {

template <class T>
T ok(std::int32_t status, T value) {
  EXPECT_GE(status, 0);
  return value;
}

// Takes the getter as a member pointer, so one helper reads all six counts of a net. n starts at
// -1: a getter that reports S_OK without writing a value shows up as -1 in the caller's
// comparison.
std::int32_t count(std::int32_t (INet::*slot)(std::int32_t*), INet* net) {
  std::int32_t n = -1;
  EXPECT_EQ((net->*slot)(&n), S_OK);
  return n;
}

// The same for the text getters of IDMObject. Projects, documents, components, parts, nets and net
// items all convert to that base, so the tests use it for each of them.
std::string text(std::int32_t (IDMObject::*slot)(std::string*), IDMObject* o) {
  std::string s;
  EXPECT_EQ((o->*slot)(&s), S_OK);
  return s;
}

// The document's first component's first pin.
TIntfPtr<INetItem> first_pin(IProject* project) {
  // doc and comp give their references back on return and the pin alone stays held, so a pin has
  // to remain usable without its caller holding the document. The caller must drop the pin before
  // it checks the outstanding references.
  TIntfPtr<IDocument> doc;
  EXPECT_EQ(project->DocumentAt(0, doc.Out()), S_OK);
  TIntfPtr<IComponent> comp;
  EXPECT_EQ(doc->ComponentAt(0, comp.Out()), S_OK);
  TIntfPtr<INetItem> pin;
  EXPECT_EQ(comp->PinAt(0, pin.Out()), S_OK);
  return pin;
}

// The connection test of the PLD translator, written from its formula: true
// when c39 + c43 + c41 > 1, else when c69 - c43 - c40 > 0.
bool is_pin_connected(INetItem* pin) {
  TIntfPtr<INet> net;
  EXPECT_EQ(pin->Net(net.Out()), S_OK);
  // A pin without a net is no failure: Net answers S_OK and leaves the pointer empty.
  if (!net) return false;
  std::int32_t c39 = count(&INet::MemberCount, net.get()), c40 = count(&INet::NetLabelCount, net.get()),
               c41 = count(&INet::SheetEntryCount, net.get()), c43 = count(&INet::PortCount, net.get()),
               c69 = count(&INet::LabelPowerPortCount, net.get());
  // c39 counts pins, c43 ports and c41 sheet entries. The pin under test is one of them itself, so
  // more than 1 means that something else is on the net.
  if (c39 + c43 + c41 > 1) return true;
  // c69 is labels plus power objects plus ports, so taking off the ports and the labels leaves the
  // power objects. A pin with one label gives 1 - 0 - 1 = 0, not connected; a pin with one power
  // object gives 1 - 0 - 0 = 1, connected.
  return c69 - c43 - c40 > 0;
}

struct TConnection {
  const char* Name;
  // A piece of JSON, not a whole value: it first closes or continues the component list, may add
  // further lists, and ends by closing the document.
  const char* Document;  // the document's entries after the component U1 with pin P on net N
  bool Connected;
};

class PinConnection : public testing::TestWithParam<TConnection> {};

}  // namespace

TEST_P(PinConnection, FollowsTheCountRules) {
  const TConnection& c = GetParam();
  // The fixed text leaves the component list and the document open. c.Document closes both, and
  // the final "]}" closes the document list and the whole file. Net N need not be listed under
  // "nets": naming it on a pin is enough to create it.
  std::string text = std::string(R"({"project": {"path": "p.prj"}, "documents": [{"path": "a.sch",
    "components": [{"designator": "U1", "pins": [{"name": "P", "net": "N"}]})") +
                     c.Document + "]}";
  TDesignModel model(hostkit::Project("/p/p.json", text));
  TIntfPtr<INetItem> pin = first_pin(model.Project());
  EXPECT_EQ(is_pin_connected(pin.get()), c.Connected);
  // The pin is the last reference the test holds. Unless it is dropped first, the model would list
  // it as outstanding.
  pin.reset();
  EXPECT_TRUE(model.OutstandingRefs().empty());
}

// Traced through is_pin_connected: the lone pin gives 1 and then 0, so false. A second pin, a port
// or a sheet entry each raises the first sum to 2, so true. A label and a power object leave that
// sum at 1, and the second formula decides: 0 for the label, 1 for the power object. Each Name
// becomes part of a test name, so it has to be made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PinConnection,
    testing::Values(TConnection{"LonePin", "]}", false},
                    TConnection{"PinAndPin", R"(, {"designator": "U2", "pins": [{"name": "Q", "net": "N"}]}]})", true},
                    TConnection{"PinAndPort", R"(], "ports": [{"name": "X", "net": "N"}]})", true},
                    TConnection{"PinAndLabel", R"(], "nets": [{"name": "N", "labels": ["N"]}]})", false},
                    TConnection{"PinAndPowerObject", R"(], "nets": [{"name": "N", "power": ["VCC"]}]})", true},
                    TConnection{"PinAndSheetEntry",
                                R"(], "sheets": [{"label": "S", "entries": [{"name": "E", "net": "N"}]}]})", true}),
    [](const testing::TestParamInfo<TConnection>& info) { return std::string(info.param.Name); });

TEST(DesignModel, NetMembersCountsAndNamingObjects) {
  // Net M gives all six counts, each with a different value, so a getter that answers with the
  // wrong count is noticed. Net N gives none and has them derived. The port stands before the
  // components in the file, so the member order checked below cannot come from the file's order.
  TDesignModel model(hostkit::Project("/p/p.json", R"({"project": {"path": "p.prj"}, "documents": [{"path": "a.sch",
    "ports": [{"name": "PORT", "net": "N"}],
    "components": [{"designator": "U1", "pins": [{"name": "A", "net": "N"}]},
                   {"designator": "U2", "parts": [{"pins": [{"name": "B", "net": "N"}]}, {"pins": [{"name": "C", "net": "N"}]}]}],
    "sheets": [{"label": "S", "entries": [{"name": "E", "net": "N"}]}],
    "nets": [{"name": "M", "c39": 9, "c40": 8, "c41": 7, "c42": 6, "c43": 5, "c69": 4},
             {"name": "N", "labels": ["L1", "L2"], "power": ["GND"]}]}]})"));
  TIntfPtr<IDocument> doc;
  ASSERT_EQ(model.Project()->DocumentAt(0, doc.Out()), S_OK);
  TIntfPtr<INet> m, n;
  ASSERT_EQ(doc->NetAt(0, m.Out()), S_OK);
  ASSERT_EQ(doc->NetAt(1, n.Out()), S_OK);
  // Pins, then sheet entries, then ports.
  std::vector<std::string> members;
  // Walks until MemberAt fails instead of counting up to MemberCount: that count covers the pins
  // alone, 3 here, while the list also holds the sheet entry and the port, 5 in all.
  for (std::int32_t i = 0;; ++i) {
    TIntfPtr<INetItem> item;
    if (n->MemberAt(i, item.Out()) < 0) {
      // A failed call has to leave the pointer empty, so a caller that tests the pointer instead
      // of the status stops at the same place.
      EXPECT_FALSE(item);
      break;
    }
    std::string kind, name;
    item->KindText(&kind);
    item->Name(&name);
    members.push_back(kind + ":" + name);
  }
  // B and C belong to two parts of U2. Both are found, in part order, after the pin of U1.
  EXPECT_EQ(members, (std::vector<std::string>{"Pin:A", "Pin:B", "Pin:C", "Sheet Entry:E", "Port:PORT"}));
  EXPECT_EQ(count(&INet::MemberCount, n.get()), 3);  // the pins among them
  EXPECT_EQ(count(&INet::NetLabelCount, n.get()), 2);
  EXPECT_EQ(count(&INet::SheetEntryCount, n.get()), 1);
  EXPECT_EQ(count(&INet::NamingObjectCount, n.get()), 3);
  EXPECT_EQ(count(&INet::PortCount, n.get()), 1);
  EXPECT_EQ(count(&INet::LabelPowerPortCount, n.get()), 4);  // labels + power objects + ports
  std::vector<std::string> naming;
  for (std::int32_t i = 0; i < 3; ++i) {
    TIntfPtr<INetItem> item;
    ASSERT_EQ(n->NamingObjectAt(i, item.Out()), S_OK);
    naming.push_back(text(&IDMObject::KindText, item.get()) + ":" + text(&IDMObject::SecondaryId, item.get()));
    TIntfPtr<INet> back;
    item->Net(back.Out());
    // A naming object leads back to its net, and to the very same object: the model keeps one
    // object per net, so pointers can be compared.
    EXPECT_EQ(back.get(), n.get());
  }
  EXPECT_EQ(naming, (std::vector<std::string>{"Net Label:L1", "Net Label:L2", "Power Object:GND"}));
  TIntfPtr<INetItem> none;
  // The valid indexes are 0 to 2. Both the first one past the end and a negative one answer
  // E_BOUNDS.
  EXPECT_EQ(n->NamingObjectAt(3, none.Out()), forgehost::E_BOUNDS);
  EXPECT_EQ(n->MemberAt(-1, none.Out()), forgehost::E_BOUNDS);
  // Overridden counts answer as given.
  EXPECT_EQ(count(&INet::MemberCount, m.get()), 9);
  EXPECT_EQ(count(&INet::NetLabelCount, m.get()), 8);
  EXPECT_EQ(count(&INet::SheetEntryCount, m.get()), 7);
  EXPECT_EQ(count(&INet::NamingObjectCount, m.get()), 6);
  EXPECT_EQ(count(&INet::PortCount, m.get()), 5);
  EXPECT_EQ(count(&INet::LabelPowerPortCount, m.get()), 4);
  std::string number;
  m->NetNumberText(&number);
  EXPECT_EQ(number, "1");  // 1-based index by default
}

TEST(DesignModel, DerivedRules) {
  // The rules below each rest on a detail of this text: b.vhd goes to the second list and is the
  // top document, U4 has two parts and a library name that differs from AND2 in case alone, and
  // the bus limits mix number texts, plain numbers and names.
  TDesignModel model(hostkit::Project("/p/p.json", R"({"project": {"path": "p.prj", "title": "Demo", "top": "b.vhd"},
    "documents": [
      {"path": "a.sch", "level": 2,
       "components": [{"designator": "U1", "lib": "AND2", "label": "gate", "models": [{"kind": "EDIFLIB", "name": "M"}],
                       "parameters": [{"name": "P", "value": "v", "type": 1}]},
                      {"designator": "U2", "lib": "OR2"}, {"designator": "U3", "lib": "AND2"},
                      {"designator": "U4", "lib": "and2", "parts": [{"label": "U4A"}, {"label": "U4B"}]}],
       "ports": [{"name": "D", "io": 1, "etype": 1, "bus": {"name": "D[7..0]", "left": "7", "right": "WIDTH"}, "bit": 2, "single": true}],
       "nets": [{"name": "K", "number": 40, "bus": {"name": "K", "left": -3, "right": "x"}, "bit": 5, "single": true}]},
      {"path": "b.vhd", "kind": "VHDL", "list": 2},
      {"path": "c.txt", "kind": "text"}]})"));
  IProject* project = model.Project();
  std::int32_t n = 0;
  project->DocumentCount(&n);
  // Three documents are in the file, but "list": 2 takes b.vhd out of the first list. That leaves
  // a.sch at index 0 and c.txt at index 1, which is why c is read from index 1.
  EXPECT_EQ(n, 2);
  project->SecondDocumentCount(&n);
  EXPECT_EQ(n, 1);
  TIntfPtr<IDocument> a, b, c, top, second;
  project->DocumentAt(0, a.Out());
  project->DocumentAt(1, c.Out());
  project->SecondDocumentAt(0, second.Out());
  project->TopDocument(top.Out());
  // The top document is found although it is in the second list, and it is the same object that
  // the list hands out.
  EXPECT_EQ(top.get(), second.get());
  EXPECT_EQ(model.InitialDocumentPath(), "/p/b.vhd");
  // A path relative to the project's folder is accepted, and the search covers the second list
  // too.
  project->DocumentByPath("b.vhd", b.Out());
  EXPECT_EQ(b.get(), second.get());
  TIntfPtr<IDocument> missing;
  // An unknown path is not an error: the status is S_OK and the pointer stays empty, so a caller
  // has to test the pointer.
  EXPECT_EQ(project->DocumentByPath("/p/nothing.sch", missing.Out()), S_OK);
  EXPECT_FALSE(missing);

  EXPECT_EQ(text(&IDMObject::KindText, project), "Project");
  EXPECT_EQ(text(&IDMObject::SecondaryId, project), "Demo");
  EXPECT_EQ(text(&IDMObject::KindText, a.get()), "Schematic Sheet");
  EXPECT_EQ(text(&IDMObject::KindText, b.get()), "VHDL Document");
  EXPECT_EQ(text(&IDMObject::KindText, c.get()), "Text Document");
  EXPECT_EQ(text(&IDMObject::DocumentFileName, a.get()), "a.sch");
  EXPECT_EQ(text(&IDMObject::FullDocumentPath, a.get()), "/p/a.sch");
  std::int32_t level = -1;
  a->Level(&level);
  EXPECT_EQ(level, 2);

  // Components own parts; distinct components are the first per library reference.
  a->ComponentCount(&n);
  EXPECT_EQ(n, 4);
  a->PartCount(&n);
  // U1, U2 and U3 list no parts and count as one each; U4 has two: 1 + 1 + 1 + 2 = 5.
  EXPECT_EQ(n, 5);
  a->DistinctComponentCount(&n);
  // U3 repeats AND2 and is left out. The comparison is case-sensitive, so and2 counts as a third
  // reference.
  EXPECT_EQ(n, 3);  // AND2, OR2, and2
  TIntfPtr<IComponent> u1, distinct2;
  a->ComponentAt(0, u1.Out());
  // Indexes run over the distinct components: 0 is U1, 1 is U2 and, with U3 skipped, 2 is U4.
  a->DistinctComponentAt(2, distinct2.Out());
  EXPECT_EQ(text(&IDMObject::SecondaryId, distinct2.get()), "U4");
  EXPECT_EQ(text(&IDMObject::KindText, u1.get()), "Component");
  EXPECT_EQ(text(&IDMObject::ObjectKind, u1.get()), "3");
  std::string s;
  u1->InstanceText(&s);
  EXPECT_EQ(s, "gate");
  TIntfPtr<IPart> part4b;
  // Parts are numbered through the whole document: U1, U2 and U3 take 0 to 2, U4A is 3 and U4B is
  // 4.
  a->PartAt(4, part4b.Out());
  part4b->InstanceText(&s);
  EXPECT_EQ(s, "U4B");
  // The designator belongs to the component, so both parts of U4 answer U4; the instance text is
  // the part's own.
  part4b->Designator(&s);
  EXPECT_EQ(s, "U4");
  EXPECT_EQ(text(&IDMObject::KindText, part4b.get()), "Part");
  TIntfPtr<IDocument> owner;
  part4b->Document(owner.Out());
  EXPECT_EQ(owner.get(), a.get());
  TIntfPtr<IDesignParameter> p;
  ASSERT_EQ(u1->ParameterAt(0, p.Out()), S_OK);
  std::int32_t type = -1;
  p->TypeCode(&type);
  EXPECT_EQ(type, 1);
  TIntfPtr<IImplementation> model0;
  ASSERT_EQ(u1->ModelAt(0, model0.Out()), S_OK);
  // Filled beforehand, so the check below shows that Locate empties both texts. It also answers
  // S_OK when it finds nothing, so the texts and not the status tell the result.
  std::string location = "x", path = "y";
  EXPECT_EQ(model0->Locate(0, "M", "EDIFLIB", &location, &path), S_OK);
  EXPECT_EQ(location + path, "");  // no file: not found

  // Bus texts and bounds: an integer text is a bound, any other text gives 0.
  TIntfPtr<INetItem> port;
  a->PortAt(0, port.Out());
  std::int32_t v = -1;
  port->PortIoType(&v);
  EXPECT_EQ(v, 1);
  port->LeftBound(&v);
  EXPECT_EQ(v, 7);
  port->RightBound(&v);
  EXPECT_EQ(v, 0);
  // A bound of 0 may mean a written 0 or a name such as WIDTH. The text keeps what the file says,
  // so it is the way to tell them apart.
  port->RightText(&s);
  EXPECT_EQ(s, "WIDTH");
  port->BusName(&s);
  EXPECT_EQ(s, "D[7..0]");
  bool flag = false;
  port->IsBus(&flag);
  EXPECT_TRUE(flag);
  port->BitIndex(&v);
  EXPECT_EQ(v, 2);
  TIntfPtr<INet> net;
  a->NetAt(0, net.Out());
  // The net gives its limit as a JSON number and the port as the text "7"; both forms become a
  // bound, and a negative one keeps its sign.
  net->LeftBound(&v);
  EXPECT_EQ(v, -3);
  net->RightBound(&v);
  EXPECT_EQ(v, 0);
  // A number in the file replaces the default of index plus one, which would have been 1 for this
  // net.
  net->NetNumberText(&s);
  EXPECT_EQ(s, "40");
  net->IsBus(&flag);
  EXPECT_TRUE(flag);
  net->SingleBit(&flag);
  EXPECT_TRUE(flag);

  // Identifiers: running numbers, unique.
  std::set<std::string> ids;
  // The list type is spelled out because the pointers have different types and have to be
  // converted to IDMObject first. Nine objects of seven kinds go in, so any two that share an
  // identifier would leave fewer than nine in the set.
  for (IDMObject* o : std::initializer_list<IDMObject*>{project, a.get(), b.get(), c.get(), u1.get(), part4b.get(),
                                                        port.get(), net.get(), model0.get()})
    ids.insert(text(&IDMObject::PrimaryId, o));
  EXPECT_EQ(ids.size(), 9u);
}

TEST(DesignModel, QueryInterfaceAnswersWhatAnObjectIs) {
  TDesignModel model(hostkit::Project("/p/p.json", R"({"project": {"path": "p.prj"}, "documents": [{"path": "a.sch",
    "components": [{"designator": "U1", "pins": [{"name": "A"}]}]}]})"));
  TIntfPtr<IDocument> doc;
  model.Project()->DocumentAt(0, doc.Out());
  TIntfPtr<IComponent> comp;
  doc->ComponentAt(0, comp.Out());
  TIntfPtr<IPart> part;
  // U1 lists no parts, yet it has one at index 0.
  doc->PartAt(0, part.Out());
  void* out = nullptr;
  // A successful QueryInterface adds a reference, and out is a plain pointer, so each success
  // below is followed by a Release made by hand.
  EXPECT_EQ(comp->QueryInterface(IComponent::IID, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(comp.get()));
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(part->QueryInterface(IComponent::IID, &out), E_NOINTERFACE);  // a part is no component
  // out still held the component's address from the first query, so this shows that a refusal
  // clears it.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(part->QueryInterface(IDMObject::IID, &out), S_OK);
  static_cast<IDMObject*>(out)->Release();
  EXPECT_EQ(doc->QueryInterface(INet::IID, &out), E_NOINTERFACE);
  EXPECT_EQ(model.Project()->QueryInterface(IProject::IID, &out), S_OK);
  static_cast<IProject*>(out)->Release();
  // The pointers have to be dropped before the check, which would otherwise count them as
  // outstanding.
  comp.reset();
  part.reset();
  doc.reset();
  EXPECT_TRUE(model.OutstandingRefs().empty());
}

TEST(DesignModel, ReferenceCountsComeBackToTheirStart) {
  TDesignModel model(hostkit::Project("/p/p.json", R"({"project": {"path": "p.prj", "parameters": [{"name": "X"}]},
    "documents": [{"path": "a.sch",
      "components": [{"designator": "U1", "pins": [{"name": "A", "net": "N"}], "models": [{"kind": "K", "name": "M"}]}],
      "sheets": [{"label": "S", "entries": [{"name": "E", "net": "N"}]}],
      "nets": [{"name": "N", "labels": ["N"]}], "texts": ["t"]}]})"));
  IProject* project = model.Project();
  {
    // A walk such as a netlist writer makes, holding what it reads.
    TIntfPtr<IDocument> doc;
    project->DocumentAt(0, doc.Out());
    TIntfPtr<IDesignParameter> param;
    project->ParameterAt(0, param.Out());
    TIntfPtr<IComponent> comp;
    doc->ComponentAt(0, comp.Out());
    TIntfPtr<INetItem> pin;
    comp->PinAt(0, pin.Out());
    TIntfPtr<INet> net;
    pin->Net(net.Out());
    TIntfPtr<IPart> owner;
    // The pin leads to a part, and the part on to its document. These steps back up the tree hand
    // out references of their own, which have to be given back like the ones taken on the way
    // down.
    pin->OwnerPart(owner.Out());
    TIntfPtr<IDocument> ownerDoc;
    owner->Document(ownerDoc.Out());
    TIntfPtr<IImplementation> m;
    comp->ModelAt(0, m.Out());
    TIntfPtr<ISheetSymbol> sheet;
    doc->SheetSymbolAt(0, sheet.Out());
    TIntfPtr<INetItem> entry;
    sheet->EntryAt(0, entry.Out());
    TIntfPtr<INetItem> label;
    net->NamingObjectAt(0, label.Out());
    TIntfPtr<ITextItem> t;
    doc->TextItemAt(0, t.Out());
    TIntfPtr<INetItem> member;
    net->MemberAt(1, member.Out());
    // Member 0 is pin A, and sheet entries follow the pins, so member 1 is E. The net and the
    // sheet symbol hand out the same object, which now has two holders.
    EXPECT_EQ(member.get(), entry.get());
    // Copying the pointer adds a reference that the copy gives back at the end of the block.
    TIntfPtr<INetItem> copy = member;  // a second reference to the same object
    // Checked while everything is held, so that the empty result after the block means something.
    EXPECT_FALSE(model.OutstandingRefs().empty());
  }
  EXPECT_TRUE(model.OutstandingRefs().empty());

  // A reference kept, and one released too often, are both named.
  TIntfPtr<IDocument> kept;
  project->DocumentAt(0, kept.Out());
  // A plain pointer, so that the test can release it by hand once too often. NetAt adds one
  // reference, the first Release gives it back and the second takes the count one below its start.
  // The model still has to be able to name the net afterwards.
  INet* net = nullptr;
  kept->NetAt(0, &net);
  net->Release();
  net->Release();
  auto outstanding = model.OutstandingRefs();
  // Objects whose count is back at its start are left out, so exactly these two remain: the
  // document at +1 and the net at -1. kept is declared after model, so it is released before the
  // model is destroyed.
  ASSERT_EQ(outstanding.size(), 2u);
  EXPECT_EQ(outstanding[0], "Schematic Sheet a.sch (a.sch): 1 reference");
  EXPECT_EQ(outstanding[1], "Net N (a.sch): -1 reference");
}
