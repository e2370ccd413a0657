// A black box's inout pin in the EDIF netlist: through every device row,
// with and without pads, the pin stays one connection on one net that
// reaches its inout port, and the port keeps its name. Read back with the
// test-side EDIF reader, which refuses a pin on two nets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "edif_reader.h"
#include "frame/syVendorAndFamilyStrings.h"
#include "tool_run.h"

namespace {

std::string lf(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

struct Written {
  toolrun::ToolRun run;
  std::string text;
};

Written write_edif(const std::string& blif, const std::vector<std::string>& words) {
  rk::TempFile in(blif);
  std::string out = rk::scratch_dir() + "inout.edn";
  std::filesystem::remove(out);
  std::vector<std::string> args = words;
  args.insert(args.end(), {in.path(), out});
  Written r;
  r.run = toolrun::run_tool(NETWRITE_EXE, args, rk::scratch_dir());
  r.text = lf(rk::file_text(out));
  return r;
}

// Box pins straight to inout ports, an output port straight from a box
// output, a port's input half that logic reads too, and bus members.
struct Design {
  const char* name;
  const char* blif;
  std::vector<std::pair<std::string, std::string>> pins;  // box instance, its port
  std::vector<std::string> outputs;                        // plain output ports
};

const Design kDesigns[] = {
    {"straight",
     ".model top\n.inputs a *io\n.outputs y io\n.subckt IOBUF u4 I=-a IO=+io *IO=-*io O=+y\n.end\n",
     {{"u4", "io"}},
     {"y"}},
    {"read inside",
     ".model top\n.inputs a b *io\n.outputs y io z\n.subckt IOBUF u4 I=-a IO=+io *IO=-*io O=+y\n"
     ".names *io b z\n11 1\n.end\n",
     {{"u4", "io"}},
     {"y", "z"}},
    {"bus",
     ".model top\n.inputs a *d<0> *d<1>\n.outputs d<0> d<1> y\n"
     ".subckt IOBUF u0 I=-a IO=+d<0> *IO=-*d<0> O=+n0\n.subckt IOBUF u1 I=-a IO=+d<1> *IO=-*d<1> O=+n1\n"
     ".names n0 n1 y\n11 1\n.end\n",
     {{"u0", "d<0>"}, {"u1", "d<1>"}},
     {"y"}},
};

const edif::Port* port_named(const edif::Cell& cell, const std::string& name) {
  for (const edif::Port& p : cell.ports)
    if (p.name == name || p.source == name) return &p;
  return nullptr;
}

const edif::Instance* instance_named(const edif::Cell& cell, const std::string& name) {
  for (const edif::Instance& in : cell.instances)
    if (edif::lower(in.name) == edif::lower(name)) return &in;
  return nullptr;
}

// The net's reference that stands for the port outside: the top cell's
// inout port of that name, or the inout pin of a pad cell.
bool reaches_port(const edif::Netlist& n, const edif::Cell& top, const edif::Net& net, const std::string& port) {
  for (const edif::PortRef& r : net.refs) {
    if (r.instance.empty()) {
      const edif::Port* p = port_named(top, r.pin);
      if (p && (p->name == port || p->source == port) && p->direction == "INOUT") return true;
      continue;
    }
    const edif::Instance* in = instance_named(top, r.instance);
    const edif::Cell* cell = in ? n.cell(in->cell) : nullptr;
    if (!cell || cell->name == "IOBUF") continue;
    const edif::Port* pin = edif::detail::port_of(*cell, r.pin);
    if (pin && pin->direction == "INOUT") return true;
  }
  return false;
}

std::string check(const Design& d, const std::string& text, bool pads) {
  try {
    edif::Netlist n = edif::read(text);
    const edif::Cell* box = n.cell("IOBUF");
    if (!box) return "no IOBUF cell";
    std::string ports;
    for (const edif::Port& p : box->ports) ports += p.name + ":" + p.direction + " ";
    if (ports != "I:INPUT IO:INOUT O:OUTPUT ") return "the box's interface is " + ports;
    const edif::Cell& top = *n.cell(n.design_cell);
    for (const auto& [instance, port] : d.pins) {
      std::vector<const edif::Net*> nets;
      for (const edif::Net& net : top.nets)
        for (const edif::PortRef& r : net.refs)
          if (r.pin == "IO" && edif::lower(r.instance) == instance) nets.push_back(&net);
      if (nets.size() != 1) return "pin IO of " + instance + " is on " + std::to_string(nets.size()) + " nets";
      if (!reaches_port(n, top, *nets[0], port)) return "the net " + nets[0]->name + " does not reach " + port;
    }
    // With pad cells a pad instance stands for the port.
    for (const std::string& y : d.outputs)
      if (!port_named(top, y) && !(pads && instance_named(top, y + "_pad"))) return "no output port " + y;
    return "";
  } catch (const edif::Error& e) {
    return "reader: " + e.reason;
  }
}

TEST(EdifInoutPins, EveryDeviceWritesTheBoxPinOnceOnThePortsNet) {
  TDevList list;
  std::vector<std::vector<std::string>> devices;
  for (int i = 0; i < list.Count(); ++i) {
    std::vector<std::string> words = {"-f", list.Row(i)->Vendor()};
    if (!list.Row(i)->Family().empty()) words.insert(words.end(), {"-P", list.Row(i)->Family()});
    devices.push_back(words);
  }
  for (const std::vector<std::string>& device : devices)
    for (bool pads : {false, true})
      for (const Design& d : kDesigns) {
        std::vector<std::string> words = device;
        if (pads) words.push_back("-b");
        std::string label;
        for (const std::string& w : words) label += w + " ";
        SCOPED_TRACE(label + d.name);
        Written r = write_edif(d.blif, words);
        ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
        EXPECT_EQ(check(d, r.text, pads), "") << r.text;
      }
}

// The check sees the fault this guards against: the pin put on a second net.
TEST(EdifInoutPins, ThePinOnASecondNetIsRefused) {
  Written r = write_edif(kDesigns[0].blif, {"-f", "xilinx", "-P", "4k", "-b"});
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
  ASSERT_EQ(check(kDesigns[0], r.text, true), "") << r.text;
  std::string text = r.text;
  const std::string load = "(portRef I  (instanceRef u4))";
  std::size_t at = text.find(load);
  ASSERT_NE(at, std::string::npos) << text;
  text.insert(at + load.size(), "\n       (portRef IO  (instanceRef u4))");
  EXPECT_EQ(check(kDesigns[0], text, true), "reader: pin IO of u4 is on two nets") << text;
}

// The reader's driver rule: inout pins may drive a net alone or share it
// with one driver; two drivers or none stay refused.
TEST(EdifInoutPins, InoutPinsMayDriveANetOrShareItWithOneDriver) {
  auto netlist = [](const std::string& refs) {
    return "(edif top (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
           " (status (written (timeStamp 2002 1 5 9 3 7)))\n"
           " (library L (edifLevel 0) (technology (numberDefinition))\n"
           "  (cell box (cellType GENERIC) (view v (viewType NETLIST) (interface\n"
           "   (port P (direction INOUT)) (port O (direction OUTPUT)) (port I (direction INPUT)))))\n"
           "  (cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
           "   (contents (instance b1 (viewRef v (cellRef box))) (instance b2 (viewRef v (cellRef box)))\n"
           "    (net n (joined " + refs + "))))))\n"
           " (design top (cellRef top (libraryRef L))))\n";
  };
  struct Case {
    const char* refs;
    const char* reason;  // "" accepted
  } cases[] = {
      {"(portRef P (instanceRef b1)) (portRef P (instanceRef b2))", ""},
      {"(portRef O (instanceRef b1)) (portRef P (instanceRef b2)) (portRef I (instanceRef b2))", ""},
      {"(portRef O (instanceRef b1)) (portRef O (instanceRef b2)) (portRef P (instanceRef b1))", "net n has 2 drivers"},
      {"(portRef I (instanceRef b1)) (portRef I (instanceRef b2))", "net n has 0 drivers"},
  };
  for (const Case& c : cases) {
    std::string reason;
    try {
      edif::read(netlist(c.refs));
    } catch (const edif::Error& e) {
      reason = e.reason;
    }
    EXPECT_EQ(reason, c.reason) << c.refs;
  }
}

}  // namespace
