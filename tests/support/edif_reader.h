/*
 * Reading runs in stages: the text becomes a tree of Form values, the tree becomes a Netlist of
 * cells, and the nets of each cell are then checked for resolvable pins and for drivers. The
 * rebuild takes that Netlist together with the library tables and turns the top cell's nets into
 * signals and its instances into gates, registers and ports. It relies on read having run first,
 * because it uses the design cell without testing that it exists. Names are compared without
 * regard to case inside the netlist, and failures in the shown steps are thrown as Error.
 */
#pragma once
// A test-only reader of EDIF 2 0 0 netlists: a lexer and tree, the
// structural checks a vendor tool makes (each failure with its own text),
// and the rebuild of the top cell as BLIF text with the cell meanings of
// the technology tables, for the combinational and sequential test kits.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "seq_kit.h"
#include "library_tables.h"

namespace edif {

struct Form {
  enum Kind { list, identifier, integer, string } kind = list;
  std::string text;  // atoms; strings unescaped
  std::vector<Form> items;
  // Index 0 is the keyword, so the first argument of a form is at(1). A missing item gives null,
  // which need() turns into an error with a name.
  const Form* at(std::size_t i) const { return i < items.size() ? &items[i] : nullptr; }
  bool is(const char* keyword) const;
};

inline std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True only for a list whose first item is an identifier equal to the keyword in any letter case.
// An atom or an empty list matches nothing.
inline bool Form::is(const char* keyword) const {
  return kind == list && !items.empty() && items[0].kind == identifier && lower(items[0].text) == lower(keyword);
}

// Not derived from std::exception, so a test has to catch edif::Error itself to see the reason.
struct Error {
  std::string reason;
};

// ---- Lexer and tree ----

class Parser {
 public:
  // Keeps a reference to the text, which must outlive the parser. The Form values it returns own
  // their strings and do not depend on it.
  explicit Parser(const std::string& text) : s_(text) {}

  Form parse_file() {
    skip();
    if (pos_ >= s_.size()) throw Error{"empty file"};
    Form top = parse_form();
    skip();
    if (pos_ < s_.size()) throw Error{"text after the edif form"};
    return top;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  // Reads one atom or one whole list, calling itself for the items. The first character alone
  // decides the kind: a digit or sign starts an integer, a letter or "&" an identifier.
  Form parse_form() {
    skip();
    if (pos_ >= s_.size()) throw Error{"missing closing parenthesis"};
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      Form f;
      for (;;) {
        skip();
        if (pos_ >= s_.size()) throw Error{"missing closing parenthesis"};
        if (s_[pos_] == ')') {
          ++pos_;
          return f;
        }
        f.items.push_back(parse_form());
      }
    }
    if (c == ')') throw Error{"unbalanced closing parenthesis"};
    if (c == '"') return parse_string();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') {
      // The integer stays text, sign included, so later checks compare spellings: "+2" is not
      // equal to "2".
      Form f{Form::integer, std::string(1, c), {}};
      ++pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) f.text += s_[pos_++];
      if (f.text == "-" || f.text == "+") throw Error{"bad integer"};
      end_of_atom();
      return f;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '&') {
      Form f{Form::identifier, std::string(1, c), {}};
      ++pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        f.text += s_[pos_++];
      end_of_atom();
      return f;
    }
    throw Error{std::string("illegal character '") + c + "'"};
  }

  // An atom must be followed by white space, a parenthesis or the end of the text. Without this
  // check "12ab" would be read as the integer 12 and the name ab.
  void end_of_atom() {
    if (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])) && s_[pos_] != '(' && s_[pos_] != ')')
      throw Error{std::string("illegal character '") + s_[pos_] + "' in a name"};
  }

  Form parse_string() {
    Form f{Form::string, "", {}};
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) throw Error{"unterminated string"};
      char c = s_[pos_++];
      if (c == '"') break;
      if (c == '\n' || c == '\r') throw Error{"line end inside a string"};
      // A character may be written as its decimal code between percent signs: "a%34%b" yields a, a
      // double quote and b. One escape holds one number, and a lone percent sign is an error.
      if (c == '%') {
        std::string digits;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) digits += s_[pos_++];
        if (digits.empty() || pos_ >= s_.size() || s_[pos_] != '%') throw Error{"bad % escape in a string"};
        ++pos_;
        f.text += char(std::stoi(digits));
        continue;
      }
      f.text += c;
    }
    // A quote inside a string shows as a string glued to what follows.
    end_of_atom();
    return f;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
};

// ---- The netlist ----

struct Port {
  std::string name, source, direction;
};
struct Instance {
  std::string name, source, cell;  // source: the rename string, else ""
  std::map<std::string, std::string> properties;
};
// One end of a net. Inside a cell, a port of that cell and a pin of an instance differ only in
// whether the instance name is empty.
struct PortRef {
  std::string pin, instance;  // instance "" for a port of the cell
};
struct Net {
  std::string name, source;
  std::vector<PortRef> refs;
};
struct Cell {
  std::string name;
  std::vector<Port> ports;
  std::vector<Instance> instances;
  std::vector<Net> nets;
  // Keyed by the port's name, then by the property's name; values are kept as text whatever their
  // form.
  std::map<std::string, std::map<std::string, std::string>> port_properties;
  std::map<std::string, std::string> properties;
};
struct Netlist {
  std::string design, library, design_cell;
  // The order matters while reading, since an instance may only name a cell that already stands in
  // this list.
  std::vector<Cell> cells;  // in file order
  // The pointer goes into the vector, so it holds only until a cell is added.
  const Cell* cell(const std::string& name) const {
    for (const Cell& c : cells)
      if (lower(c.name) == lower(name)) return &c;
    return nullptr;
  }
};

namespace detail {

inline const Form& need(const Form* f, const std::string& what) {
  if (!f) throw Error{"missing " + what};
  return *f;
}

// Accepts a plain identifier or (rename id "original"). The identifier is returned in both cases;
// the original string goes to source, which is left as it was for a plain name.
inline std::string name_of(const Form& f, std::string* source = nullptr) {
  if (f.kind == Form::identifier) return f.text;
  if (f.is("rename") && f.items.size() == 3 && f.items[1].kind == Form::identifier &&
      f.items[2].kind == Form::string) {
    if (source) *source = f.items[2].text;
    return f.items[1].text;
  }
  throw Error{"bad name"};
}

// The value is the item after the property's name, wrapped in a typed form: (string "x") gives x,
// (integer 5) gives 5. A boolean may be written as true or as (true), and both give "true".
inline std::string property_value(const Form& p) {
  const Form& v = need(p.at(2), "property value");
  if (v.is("string") && v.items.size() == 2 && v.items[1].kind == Form::string) return v.items[1].text;
  if (v.is("integer") && v.items.size() == 2 && v.items[1].kind == Form::integer) return v.items[1].text;
  if (v.is("boolean") && v.items.size() == 2) {
    const Form& b = v.items[1];
    if (b.kind == Form::identifier && (lower(b.text) == "true" || lower(b.text) == "false")) return lower(b.text);
    if (b.kind == Form::list && b.items.size() == 1 && (b.is("true") || b.is("false"))) return lower(b.items[0].text);
  }
  throw Error{"bad property form"};
}

// Compares in lower case, so "U1" and "u1" clash, but reports the name as it was written.
inline void unique(std::set<std::string>& seen, const std::string& name, const std::string& what) {
  if (!seen.insert(lower(name)).second) throw Error{"duplicate " + what + " " + name};
}

// Takes the netlist read so far and does not change it. The caller adds the finished cell
// afterwards, so an instance can name neither a later cell nor the cell it stands in.
inline Cell read_cell(const Form& f, const Netlist& so_far) {
  Cell cell;
  cell.name = name_of(need(f.at(1), "cell name"));
  const Form* view = nullptr;
  for (const Form& item : f.items)
    if (item.is("view")) view = &item;
  if (!view) throw Error{"cell " + cell.name + " has no view"};
  // Ports, instances and nets are separate name spaces: a net may have the name of a port, but two
  // nets may not share one.
  std::set<std::string> ports, instances, nets;
  for (const Form& part : view->items) {
    if (part.is("interface")) {
      for (const Form& p : part.items) {
        if (p.is("port")) {
          Port port;
          port.name = name_of(need(p.at(1), "port name"), &port.source);
          for (const Form& q : p.items) {
            if (q.is("direction")) port.direction = need(q.at(1), "direction").text;
            if (q.is("property")) cell.port_properties[port.name][name_of(need(q.at(1), "property name"))] = property_value(q);
          }
          // Directions must be in upper case, unlike the keywords. A port without a direction has
          // an empty string here and fails as well.
          if (port.direction != "INPUT" && port.direction != "OUTPUT" && port.direction != "INOUT")
            throw Error{"bad direction of port " + port.name};
          unique(ports, port.name, "port");
          cell.ports.push_back(port);
        } else if (p.is("property")) {
          cell.properties[name_of(need(p.at(1), "property name"))] = property_value(p);
        }
      }
    } else if (part.is("contents")) {
      for (const Form& c : part.items) {
        if (c.is("instance")) {
          Instance in;
          in.name = name_of(need(c.at(1), "instance name"), &in.source);
          // The expected nesting is (instance name (viewRef view (cellRef cell ...))), so the cell
          // reference is item 2 of the view reference and the cell's name is item 1 of that.
          const Form& vr = need(c.at(2), "viewref");
          if (!vr.is("viewref")) throw Error{"instance " + in.name + " has no viewref"};
          const Form& cr = need(vr.at(2), "cellRef");
          if (!cr.is("cellRef")) throw Error{"instance " + in.name + " has no cellRef"};
          in.cell = name_of(need(cr.at(1), "cell name"));
          if (!so_far.cell(in.cell)) throw Error{"cellRef " + in.cell + " names no cell defined before"};
          for (const Form& q : c.items)
            if (q.is("property")) in.properties[name_of(need(q.at(1), "property name"))] = property_value(q);
          unique(instances, in.name, "instance");
          cell.instances.push_back(in);
        } else if (c.is("net")) {
          Net net;
          net.name = name_of(need(c.at(1), "net name"), &net.source);
          const Form& joined = need(c.at(2), "joined");
          if (!joined.is("joined")) throw Error{"net " + net.name + " has no joined"};
          for (std::size_t i = 1; i < joined.items.size(); ++i) {
            const Form& r = joined.items[i];
            if (!r.is("portRef")) throw Error{"bad portRef in net " + net.name};
            PortRef ref;
            ref.pin = name_of(need(r.at(1), "pin"));
            // A portRef without an instanceRef means a port of the cell itself, and ref.instance
            // then stays empty.
            if (const Form* ir = r.at(2)) {
              if (!ir->is("instanceRef")) throw Error{"bad instanceRef in net " + net.name};
              ref.instance = name_of(need(ir->at(1), "instance"));
            }
            net.refs.push_back(ref);
          }
          // Items 0 to 2 are the keyword, the name and the joined list; from item 3 on only
          // properties may follow.
          for (std::size_t i = 3; i < c.items.size(); ++i)
            if (!c.items[i].is("property")) throw Error{"bad net " + net.name};
          unique(nets, net.name, "net");
          cell.nets.push_back(net);
        }
      }
    }
  }
  return cell;
}

inline const Port* port_of(const Cell& cell, const std::string& name) {
  for (const Port& p : cell.ports)
    if (lower(p.name) == lower(name)) return &p;
  return nullptr;
}

// Pin references resolved, no instance pin on two nets, and every net
// given one driver; inout pins may stand in for it or share the net.
inline void check_connections(const Netlist& n, const Cell& cell, const std::set<std::string>& tristate_cells,
                              const std::set<std::string>& constant_nets) {
  std::map<std::string, const Instance*> instances;
  for (const Instance& in : cell.instances) instances[lower(in.name)] = &in;
  // Holds "instance/pin" in lower case over all nets of the cell. A pin listed twice fails even if
  // both times are in the same net, and the cell's own ports are left out.
  std::set<std::string> pins_used;
  for (const Net& net : cell.nets)
    for (const PortRef& r : net.refs)
      if (!r.instance.empty() && !pins_used.insert(lower(r.instance) + "/" + lower(r.pin)).second)
        throw Error{"pin " + r.pin + " of " + r.instance + " is on two nets"};
  for (const Net& net : cell.nets) {
    // A tied net starts with one driver, so it passes with none of its own and fails if an output
    // pin also drives it.
    int drivers = constant_nets.count(lower(net.name)) ? 1 : 0;
    int bidirectional = 0;  // inout pins: they may drive the net or only read it
    bool tristate = false;
    for (const PortRef& r : net.refs) {
      std::string direction;
      if (r.instance.empty()) {
        const Port* p = port_of(cell, r.pin);
        if (!p) throw Error{"portRef " + r.pin + " names no port of cell " + cell.name};
        // Seen from inside the cell the directions swap: an input port drives its net and an
        // output port reads it.
        direction = p->direction == "INPUT" ? "OUTPUT" : p->direction == "OUTPUT" ? "INPUT" : "INOUT";
      } else {
        auto it = instances.find(lower(r.instance));
        if (it == instances.end()) throw Error{"instanceRef " + r.instance + " names no instance"};
        const Cell* target = n.cell(it->second->cell);
        const Port* p = target ? port_of(*target, r.pin) : nullptr;
        if (!p) throw Error{"portRef " + r.pin + " names no pin of " + it->second->cell};
        direction = p->direction;
        if (tristate_cells.count(lower(target->name))) tristate = true;
      }
      if (direction == "OUTPUT") ++drivers;
      if (direction == "INOUT") ++bidirectional;
    }
    // Several drivers are normal on a net with a tristate cell, so the count is skipped there.
    // This comes after the loop, so its references have still been resolved.
    if (tristate) continue;
    // One driver passes with any number of inout pins, and no driver passes if there is at least
    // one inout pin. Two outputs, or inputs alone, are an error.
    if (drivers > 1 || (drivers == 0 && bidirectional == 0))
      throw Error{"net " + net.name + " has " + std::to_string(drivers) + " drivers"};
  }
}

}  // namespace detail

// What the checks allow beyond one driver per net (names in lower case):
// nets with pins of tristate cells, and nets the library's VCC and GND
// names tie.
struct Allowed {
  std::set<std::string> tristate_cells;
  std::set<std::string> constant_nets;
};

inline Netlist read(const std::string& text, const Allowed& allowed = {}) {
  // The longer placeholder is tested first, since a text with three question marks also contains
  // two and would get the other message.
  if (text.find("???") != std::string::npos) throw Error{"placeholder ??? in the file"};
  if (text.find("??") != std::string::npos) throw Error{"placeholder ?? in the file"};
  Form top = Parser(text).parse_file();
  if (!top.is("edif")) throw Error{"the file is no edif form"};
  Netlist n;
  n.design = detail::name_of(detail::need(top.at(1), "design name"));
  // Each flag is set when its form has been seen and accepted. They are tested after the loop, so
  // a missing form gets its own message.
  bool version = false, level = false, keywords = false, status = false, design = false;
  // Items 0 and 1 are the keyword and the design name. Forms of other kinds are passed over
  // without an error.
  for (std::size_t i = 2; i < top.items.size(); ++i) {
    const Form& f = top.items[i];
    if (f.is("edifVersion")) {
      version = f.items.size() == 4 && f.items[1].text == "2" && f.items[2].text == "0" && f.items[3].text == "0";
      if (!version) throw Error{"not EDIF version 2 0 0"};
    } else if (f.is("edifLevel")) {
      level = f.items.size() == 2 && f.items[1].text == "0";
      if (!level) throw Error{"not EDIF level 0"};
    } else if (f.is("keywordMap")) {
      keywords = true;
    } else if (f.is("status")) {
      const Form* written = f.at(1);
      if (!written || !written->is("written")) throw Error{"status without written"};
      for (const Form& w : written->items)
        if (w.is("timeStamp")) {
          // The keyword counts as an item, so six integers make seven.
          if (w.items.size() != 7) throw Error{"timeStamp needs six integers"};
          for (std::size_t k = 1; k < 7; ++k)
            if (w.items[k].kind != Form::integer) throw Error{"timeStamp needs six integers"};
          status = true;
        }
      if (!status) throw Error{"status without timeStamp"};
    } else if (f.is("library")) {
      n.library = detail::name_of(detail::need(f.at(1), "library name"));
      std::set<std::string> names;
      for (const Form& c : f.items)
        if (c.is("cell")) {
          // The cell is read before it is added, which is what keeps it from finding itself in n.
          Cell cell = detail::read_cell(c, n);
          detail::unique(names, cell.name, "cell");
          n.cells.push_back(cell);
        }
    } else if (f.is("design")) {
      const Form& cr = detail::need(f.at(2), "design cellRef");
      const Form& lr = detail::need(cr.at(2), "libraryRef");
      n.design_cell = detail::name_of(detail::need(cr.at(1), "design cell"));
      // Compares with the library name stored by the loop so far, so the library form must come
      // before the design form.
      if (lower(detail::name_of(detail::need(lr.at(1), "library"))) != lower(n.library))
        throw Error{"the design's libraryRef names no library"};
      if (!n.cell(n.design_cell)) throw Error{"the design names no cell"};
      design = true;
    }
  }
  if (!version) throw Error{"no edifVersion"};
  if (!level) throw Error{"no edifLevel"};
  if (!keywords) throw Error{"no keywordMap"};
  if (!status) throw Error{"no status"};
  if (!design) throw Error{"no design"};
  // Runs last, when the structure of every cell has been accepted. Cells without nets pass with
  // nothing to check.
  for (const Cell& c : n.cells) detail::check_connections(n, c, allowed.tristate_cells, allowed.constant_nets);
  return n;
}

// ---- Rebuild of the top cell ----

// The library's meaning of each cell name.
struct Meanings {
  const libtab::Library* library = nullptr;
  std::vector<libtab::Cell> cells;
  std::vector<libtab::Register> registers;
  std::vector<libtab::Pad> pads;
  const libtab::Cell* cell(const std::string& name) const {
    for (const libtab::Cell& c : cells)
      if (c.name == name) return &c;
    return nullptr;
  }
  const libtab::Register* reg(const std::string& name) const {
    for (const libtab::Register& r : registers)
      if (r.name == name) return &r;
    return nullptr;
  }
  const libtab::Pad* pad(const std::string& name) const {
    for (const libtab::Pad& p : pads)
      if (p.name == name) return &p;
    return nullptr;
  }
};

// The cover of a logic cell with every implicant, so that a known input
// decides the output even while another is X (the sequential kit reads
// each cube on its own): an AND gate is one cube, an OR gate one cube per
// pin, the small cells every cube inside their on-set.
inline std::vector<std::string> cell_cover(const libtab::Cell& c, bool inverted_last, std::size_t k) {
  // The cube character for pin i when the pin does its part: "0" for an inverted pin, else "1".
  // With three pins and the second inverted, the AND cube is "101" and the OR cubes are "1--",
  // "-0-" and "--1".
  auto literal = [&](std::size_t i) { return libtab::pin_inverted(c, inverted_last, int(i), int(k)) ? '0' : '1'; };
  std::vector<std::string> cubes;
  if (c.function == 6) {
    std::string cube;
    for (std::size_t i = 0; i < k; ++i) cube += literal(i);
    return {cube};
  }
  if (c.function == 7) {
    for (std::size_t i = 0; i < k; ++i) {
      std::string cube(k, '-');
      cube[i] = literal(i);
      cubes.push_back(cube);
    }
    return cubes;
  }
  // The search below tries every cube against every row, 81 cubes by 16 rows at four pins, and the
  // limit keeps it that small.
  if (k > 4) throw Error{"cell " + c.name + " has too many pins for its cover"};
  std::size_t all = 1;
  for (std::size_t i = 0; i < k; ++i) all *= 3;
  for (std::size_t code = 0; code < all; ++code) {
    std::string cube;
    // Reads code as a base-3 number, lowest digit first, with the digits 0, 1 and 2 standing for
    // "0", "1" and "-". For two pins, code 5 gives the digits 2 and 1, so the cube "-1".
    for (std::size_t i = 0, rest = code; i < k; ++i, rest /= 3) cube += "01-"[rest % 3];
    bool inside = true;
    for (std::size_t v = 0; v < (std::size_t(1) << k) && inside; ++v) {
      std::vector<bool> bits(k);
      bool covered = true;
      for (std::size_t i = 0; i < k; ++i) {
        bits[i] = (v >> i) & 1;
        if (cube[i] != '-' && (cube[i] == '1') != bits[i]) covered = false;
      }
      // A single covered row with value 0 rules the cube out. For a multiplexer this leaves the
      // cube with both data pins at 1 and the select open, so an unknown select does not hide a
      // known output.
      if (covered && !libtab::cell_value(c, inverted_last, bits)) inside = false;
    }
    if (inside) cubes.push_back(cube);
  }
  return cubes;
}

// The top cell as the sequential kit's netlist: ports under their source
// names (rename strings) or as the map gives them, logic cells as covers of
// their table meaning (latches built of gates stay the gate loops they
// are), pads and buffers as wires, register cells as registers of their
// row with preset and clear at the library's level (the second output of a
// bidirectional pad cell a wire from its pin), nets named by the library's
// VCC and GND names as constants. Throws Error for a cell it has no
// meaning for.
inline seq::Netlist rebuild(const Netlist& n, const Meanings& m,
                            const std::map<std::string, std::string>& port_names = {}) {
  const Cell& top = *n.cell(n.design_cell);
  seq::Netlist out;
  out.model = top.name;
  std::map<std::string, int> net_of;  // "instance/pin" (lower case) -> signal
  // The "%" prefix keeps net signals apart from port signals, so a net and a port of the same name
  // stay two signals joined by a wire.
  auto signal = [&](const std::string& net) { return out.signal("%" + net); };
  for (const Net& net : top.nets)
    for (const PortRef& r : net.refs) net_of[lower(r.instance) + "/" + lower(r.pin)] = signal(net.name);
  // The caller's map comes first, then the rename string, then the plain name.
  auto port_name = [&](const Port& p) {
    auto found = port_names.find(p.name);
    if (found != port_names.end()) return found->second;
    return p.source.empty() ? p.name : p.source;
  };
  // A one-input gate whose only cube is "1", so the output follows the input.
  auto wire = [&](int from, int to) {
    seq::Gate g;
    g.output = to;
    g.fanins = {from};
    g.cubes = {"1"};
    out.gates.push_back(g);
  };
  for (const Port& p : top.ports) {
    // A port of the cell has an empty instance name, so its key starts with the slash.
    auto found = net_of.find("/" + lower(p.name));
    if (p.direction == "INPUT") {
      int s = out.signal(port_name(p));
      out.inputs.push_back(s);
      if (found != net_of.end()) wire(s, found->second);
    } else {
      // An input port may be left unconnected, but an output or inout port without a net would
      // have no value to show.
      if (found == net_of.end()) throw Error{"output port " + p.name + " is on no net"};
      int s = out.signal(port_name(p));
      wire(found->second, s);
      out.outputs.push_back({port_name(p), s});
    }
  }
  auto pin = [&](const Instance& in, const std::string& name) -> int {
    auto found = net_of.find(lower(in.name) + "/" + lower(name));
    if (found == net_of.end()) throw Error{"pin " + name + " of " + in.name + " is on no net"};
    return found->second;
  };
  // Gives -1 both when the table names no such pin and when the instance leaves it open. pin()
  // throws instead, and serves the pins a cell cannot do without.
  auto optional_pin = [&](const Instance& in, const std::string& name) -> int {
    if (name.empty()) return -1;
    auto found = net_of.find(lower(in.name) + "/" + lower(name));
    return found == net_of.end() ? -1 : found->second;
  };
  for (const Net& net : top.nets) {
    bool vcc = !m.library->vcc.empty() && lower(net.name) == lower(m.library->vcc);
    bool gnd = !m.library->gnd.empty() && lower(net.name) == lower(m.library->gnd);
    if (!vcc && !gnd) continue;
    seq::Gate g;
    g.output = signal(net.name);
    // A gate without inputs is a constant: one empty cube makes it 1, and no cube at all makes it
    // 0, which is the GND case.
    if (vcc) g.cubes = {""};
    out.gates.push_back(g);
  }
  for (const Instance& in : top.instances) {
    if (const libtab::Cell* c = m.cell(in.cell)) {
      int output = pin(in, c->output);
      seq::Gate g;
      g.output = output;
      // The constant cells follow the same rule as the tied nets: function 3 gets the empty cube
      // and is 1, function 2 gets none and is 0.
      if (c->function == 2 || c->function == 3) {
        if (c->function == 3) g.cubes = {""};
        out.gates.push_back(g);
        continue;
      }
      // Functions 0 and 1 use a single pin whatever the table's input count says; the others use
      // the first c->inputs pins.
      std::size_t k = std::size_t(c->function <= 1 ? 1 : c->inputs);
      // The min keeps the range inside the vector when the table lists too few pins, and the size
      // check then reports that case.
      std::vector<std::string> pins(c->pins.begin(), c->pins.begin() + std::min(k, c->pins.size()));
      if (pins.size() != k) throw Error{"cell " + c->name + " lacks pins"};
      for (const std::string& p : pins) g.fanins.push_back(pin(in, p));
      g.cubes = cell_cover(*c, m.library->inverted_last != 0, k);
      out.gates.push_back(g);
    } else if (const libtab::Register* r = m.reg(in.cell)) {
      seq::Register reg;
      reg.kind = r->kind;
      reg.code = r->code;
      reg.name = in.name;
      reg.data = pin(in, r->d);
      reg.output = pin(in, r->q);
      // Registers of kind 9 are built without a control signal; for the other kinds an unconnected
      // clock pin is an error.
      if (r->kind != 9) reg.control = pin(in, r->clock);
      reg.enable = optional_pin(in, r->enable);
      // The row's code selects which asynchronous pins count: 0 and 4 use clear, 1 and 5 use
      // preset, and 6 uses both, with preset in init and clear in init2. A pin left open gives -1.
      if (r->code == 0 || r->code == 4) reg.init = optional_pin(in, r->clear);
      if (r->code == 1 || r->code == 5) reg.init = optional_pin(in, r->preset);
      if (r->code == 7) throw Error{"no rebuild for the RAM cell " + in.cell};
      if (r->code == 6) {
        reg.init = optional_pin(in, r->preset);
        reg.init2 = optional_pin(in, r->clear);
      }
      // One level for the whole library: both controls are active low or both active high.
      reg.init_low = reg.init2_low = m.library->async_low;
      // The second output of a bidirectional pad cell is its input side:
      // the value on the pin.
      if ((r->kind == 7 || r->kind == 8) && optional_pin(in, r->second) >= 0) wire(reg.output, pin(in, r->second));
      out.registers.push_back(reg);
    } else if (const libtab::Pad* p = m.pad(in.cell)) {
      // A pad instance "<port>_pad" stands for the port.
      std::string base = in.name;
      // The suffix is cut in any letter case and only when something stands before it: "a_PAD"
      // becomes "a", while "_pad" alone stays as it is.
      if (base.size() > 4 && lower(base.substr(base.size() - 4)) == "_pad") base.resize(base.size() - 4);
      auto found = port_names.find(base);
      std::string name = found != port_names.end() ? found->second : base;
      int s = out.signal(name);
      if (p->direction == 8) {
        // An input that nothing reads keeps its pad, the pin on no net.
        out.inputs.push_back(s);
        // The wire runs from the port's signal to the net, so the inner logic reads the pad
        // through the net; an open pin adds only the input.
        if (int net = optional_pin(in, p->pin); net >= 0) wire(s, net);
      } else if (p->direction == 6 || p->direction == 10) {
        // A bidirectional pad is its port's output; the check's inout
        // resolution makes the logic inside read the pin.
        wire(pin(in, p->pin), s);
        out.outputs.push_back({name, s});
      } else {
        throw Error{"no rebuild for the bidirectional pad " + in.name};
      }
    } else {
      // The three tables are tried in the order cell, register, pad, so a name found in two of
      // them takes its meaning from the first.
      throw Error{"no meaning for cell " + in.cell};
    }
  }
  return out;
}

}  // namespace edif
