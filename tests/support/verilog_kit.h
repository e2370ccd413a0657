/*
 * Turns written Verilog into a netlist for comparison, and a netlist into Verilog for simulation.
 * Going in, read_verilog pulls tokens from a Lexer, parses each statement into an Expr or an
 * argument list, and lets one Builder add gates and registers to the Module's netlist; bad text is
 * reported by throwing std::runtime_error. Going out, port_plan fixes the port order that
 * reference_module and co_simulation share, since instances are connected by position only. The
 * bench functions return text: the caller has to write modules, bench and vectors to files before
 * calling simulate.
 */
#pragma once
// Test-side tools for the structural Verilog the writer produces: a reader
// of the written subset (module ports, declarations, assign expressions with
// & | ~ and constants, conditional 1'bz assignments, the register task
// calls) into the sequential kit's netlist; the kit's BLIF subset of its
// logic for the SAT miter; a reference module written from a netlist with
// fixed templates; testbenches; and the Icarus Verilog runner.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "seq_kit.h"
#include "tool_run.h"

namespace vlog {

// ---- Reader ----

struct Module {
  seq::Netlist netlist;
  std::string name;
  std::vector<std::string> ports;                 // in the module's order
  std::map<std::string, std::string> direction;  // "output", "inout", "input"
  std::vector<std::string> ports_of(const std::string& dir) const {
    std::vector<std::string> list;
    for (const std::string& p : ports)
      if (direction.count(p) && direction.at(p) == dir) list.push_back(p);
    return list;
  }
};

namespace detail {

// Cuts the text into tokens on demand; pos is the only state, so peek can go back by restoring it.
// An empty token stands for the end of the text, and next keeps returning it from there on.
struct Lexer {
  std::string text;
  std::size_t pos = 0;

  void skip() {
    for (;;) {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      if (text.compare(pos, 2, "//") != 0) return;
      while (pos < text.size() && text[pos] != '\n') ++pos;
    }
  }
  bool at_end() {
    skip();
    return pos >= text.size();
  }
  std::string peek() {
    std::size_t saved = pos;
    std::string token = next();
    pos = saved;
    return token;
  }
  std::string next() {
    skip();
    if (pos >= text.size()) return "";
    char c = text[pos];
    std::size_t start = pos;
    // A $ is accepted inside a name but not as its first character, so no name read from the text
    // can equal the $const and $t names that Builder makes up.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (pos < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_' || text[pos] == '$'))
        ++pos;
      return text.substr(start, pos - start);
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {  // 1'b0, 1'b1, 1'bz
      while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '\''))
        ++pos;
      return text.substr(start, pos - start);
    }
    ++pos;
    return std::string(1, c);
  }
  void expect(const std::string& token) {
    std::string got = next();
    if (got != token) throw std::runtime_error("vlog: expected '" + token + "', found '" + got + "'");
  }
};

// Expression trees over names and constants.
struct Expr {
  char op = 0;  // 0 leaf, '~', '&', '|'
  std::string leaf;
  std::vector<Expr> args;
};

inline Expr parse_or(Lexer& lx);

// A ~ takes just the next factor, so ~a & b is read as (~a) & b. Constants are accepted as leaves
// here; Builder::leaf decides later which of them are allowed.
inline Expr parse_factor(Lexer& lx) {
  std::string t = lx.next();
  if (t == "~") return Expr{'~', "", {parse_factor(lx)}};
  if (t == "(") {
    Expr e = parse_or(lx);
    lx.expect(")");
    return e;
  }
  if (t.empty() || !(std::isalnum(static_cast<unsigned char>(t[0])) || t[0] == '_'))
    throw std::runtime_error("vlog: unexpected '" + t + "' in an expression");
  return Expr{0, t, {}};
}

// A chain of one operator over the next tighter level.
template <class Operand>
Expr parse_chain(Lexer& lx, char op, Operand operand) {
  // A lone operand comes back unwrapped, so a plain name keeps op 0, which the tristate test in
  // read_statement needs. Further operands widen the node instead of nesting it: a & b & c gives
  // one '&' node with three args.
  Expr e = operand(lx);
  while (lx.peek() == std::string(1, op)) {
    lx.next();
    Expr rest = operand(lx);
    if (e.op != op) e = Expr{op, "", {e}};
    e.args.push_back(rest);
  }
  return e;
}

inline Expr parse_and(Lexer& lx) { return parse_chain(lx, '&', parse_factor); }
inline Expr parse_or(Lexer& lx) { return parse_chain(lx, '|', parse_and); }

struct Builder {
  Module& m;
  int temporaries = 0;

  // The signal a name is read as: the input side of an inout port.
  int read(const std::string& name) {
    // An inout port is two signals: the plain name is what the module drives, the name with a * in
    // front is what it sees on the pin. A port's declaration therefore has to come before the
    // expressions that read it.
    auto d = m.direction.find(name);
    if (d != m.direction.end() && d->second == "inout") return m.netlist.signal("*" + name);
    return m.netlist.signal(name);
  }
  // A gate's function is the OR of its cubes. With no fanins, one empty cube has no literal that
  // could fail and gives 1, while an empty cube list gives 0.
  int constant(bool one) {
    seq::Gate g;
    g.output = m.netlist.signal("$const" + std::to_string(temporaries++));
    if (one) g.cubes = {""};
    m.netlist.gates.push_back(g);
    return g.output;
  }
  int leaf(const std::string& t) {
    if (t == "1'b0") return constant(false);
    if (t == "1'b1") return constant(true);
    if (std::isdigit(static_cast<unsigned char>(t[0]))) throw std::runtime_error("vlog: constant " + t);
    return read(t);
  }
  // A gate computing e onto output (a fresh signal when output < 0).
  int build(const Expr& e, int output = -1) {
    // A name needs no gate when the caller takes any signal, but with a given output it needs a
    // buffer, so that the assigned name gets a driver.
    if (e.op == 0 && output < 0) return leaf(e.leaf);
    // The recursion stores operands first. For assign x = ~(a & b) the '&' becomes $t0 with the
    // cube 11, then x gets the fanin $t0 and the cube 0.
    seq::Gate g;
    g.output = output >= 0 ? output : m.netlist.signal("$t" + std::to_string(temporaries++));
    if (e.op == 0) {
      g.fanins = {leaf(e.leaf)};
      g.cubes = {"1"};
    } else if (e.op == '~') {
      g.fanins = {build(e.args[0])};
      g.cubes = {"0"};
    } else {
      for (const Expr& a : e.args) g.fanins.push_back(build(a));
      std::size_t n = g.fanins.size();
      if (e.op == '&') {
        g.cubes = {std::string(n, '1')};
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          std::string cube(n, '-');
          cube[i] = '1';
          g.cubes.push_back(cube);
        }
      }
    }
    m.netlist.gates.push_back(g);
    return g.output;
  }
  int control(const std::string& t) { return t == "1'b0" ? -1 : leaf(t); }
};

// Each argument has to be a single token, a name or a constant but no expression, and the list
// must not be empty.
inline std::vector<std::string> call_arguments(Lexer& lx) {
  lx.expect("(");
  std::vector<std::string> args;
  for (;;) {
    args.push_back(lx.next());
    std::string t = lx.next();
    if (t == ")") break;
    if (t != ",") throw std::runtime_error("vlog: bad task call");
  }
  lx.expect(";");
  return args;
}

// A register from a task call: dff/dffa (clk, d, s, r, h_or_l, q),
// dlat/dlata (clk, d, h_or_l, s, r, q).
inline void add_register(Builder& b, const std::string& task, const std::vector<std::string>& a) {
  if (a.size() != 6) throw std::runtime_error("vlog: " + task + " takes 6 arguments");
  bool flip_flop = task == "dff" || task == "dffa", asynchronous = task == "dffa" || task == "dlata";
  const std::string &s = flip_flop ? a[2] : a[3], &r = flip_flop ? a[3] : a[4], &level = flip_flop ? a[4] : a[2];
  seq::Register reg;
  reg.kind = flip_flop ? (level == "1'b1" ? seq::RE : seq::FE) : (level == "1'b1" ? seq::AH : seq::AL);
  reg.control = b.control(a[0]);
  reg.data = b.leaf(a[1]);
  reg.output = b.m.netlist.signal(a[5]);
  reg.name = a[5];
  // Constant 0 means that the set or reset is unused. For example, dffa(clk, d, 1'b0, rst, 1'b1,
  // q) has only an asynchronous reset, so it becomes kind RE with code 4 and init rst; the same
  // call to dff gives code 0. Code 2 has neither.
  bool set = s != "1'b0", reset = r != "1'b0";
  if (set && reset) {
    reg.code = 6;
    reg.init = b.leaf(s);
    reg.init2 = b.leaf(r);
  } else if (set || reset) {
    reg.code = (asynchronous ? 4 : 0) + (set ? 1 : 0);
    reg.init = b.leaf(set ? s : r);
  } else {
    reg.code = 2;
  }
  if (reg.code == 6 && !asynchronous) throw std::runtime_error("vlog: dff with both set and reset");
  b.m.netlist.registers.push_back(reg);
}

inline void read_statement(Lexer& lx, Builder& b) {
  std::string t = lx.next();
  Module& m = b.m;
  if (t == "output" || t == "inout" || t == "input" || t == "wire" || t == "reg") {
    for (;;) {
      std::string name = lx.next();
      if (t != "wire" && t != "reg") {
        m.direction[name] = t;
      }
      std::string sep = lx.next();
      if (sep == "=") {  // wire x = y;
        Expr e = parse_or(lx);
        b.build(e, m.netlist.signal(name));
        sep = lx.next();
      }
      if (sep == ";") return;
      if (sep != ",") throw std::runtime_error("vlog: bad declaration of " + name);
    }
  }
  // Task bodies are skipped, since add_register supplies their meaning. If endtask is missing,
  // this runs to the end of the text and read_verilog then throws.
  if (t == "task") {
    while (!lx.at_end() && lx.next() != "endtask") {
    }
    return;
  }
  if (t == "assign") {
    std::string lhs = lx.next();
    lx.expect("=");
    Expr e = parse_or(lx);
    if (lx.peek() == "?") {  // a tristate: c ? 1'bz : d, or c ? d : 1'bz
      lx.next();
      std::string first = lx.next();
      lx.expect(":");
      std::string second = lx.next();
      lx.expect(";");
      if (e.op != 0) throw std::runtime_error("vlog: tristate control is not a name");
      seq::Register reg;
      // The position of 1'bz picks the kind: TH floats while the control is 1, TL while it is 0.
      // So assign p = oe ? d : 1'bz becomes a TL register with control oe and data d.
      reg.kind = first == "1'bz" ? seq::TH : seq::TL;
      reg.control = b.leaf(e.leaf);
      reg.data = b.leaf(first == "1'bz" ? second : first);
      reg.output = m.netlist.signal(lhs);
      reg.name = lhs;
      m.netlist.registers.push_back(reg);
      return;
    }
    lx.expect(";");
    b.build(e, m.netlist.signal(lhs));
    return;
  }
  if (t == "always") {
    lx.expect("@");
    lx.expect("(");
    // The event list is skipped, since the edge or level comes from the task arguments. The check
    // for an empty token matters because next returns it forever at the end of the text, and depth
    // would never reach 0.
    for (int depth = 1; depth > 0;) {
      std::string s = lx.next();
      if (s.empty()) throw std::runtime_error("vlog: unterminated event list");
      depth += s == "(" ? 1 : s == ")" ? -1 : 0;
    }
    std::string task = lx.next();
    add_register(b, task, call_arguments(lx));
    return;
  }
  throw std::runtime_error("vlog: unexpected '" + t + "'");
}

}  // namespace detail

inline Module read_verilog(const std::string& text) {
  Module m;
  detail::Lexer lx{text};
  lx.expect("module");
  m.name = lx.next();
  m.netlist.model = m.name;
  lx.expect("(");
  if (lx.peek() == ")") {
    lx.next();
  } else {
    for (;;) {
      m.ports.push_back(lx.next());
      std::string sep = lx.next();
      if (sep == ")") break;
      if (sep != ",") throw std::runtime_error("vlog: bad port list");
    }
  }
  lx.expect(";");
  detail::Builder b{m};
  while (lx.peek() != "endmodule") {
    if (lx.at_end()) throw std::runtime_error("vlog: no endmodule");
    detail::read_statement(lx, b);
  }
  // Ports join the netlist only now, because their directions are declared in the body. For ports
  // q, io and a, declared output, inout and input, the outputs become q and io, and the inputs *io
  // and a.
  for (const std::string& p : m.ports) {
    if (!m.direction.count(p)) throw std::runtime_error("vlog: port " + p + " has no direction");
    const std::string& d = m.direction[p];
    if (d == "input") m.netlist.inputs.push_back(m.netlist.signal(p));
    if (d == "inout") m.netlist.inputs.push_back(m.netlist.signal("*" + p));
    if (d != "input") m.netlist.outputs.push_back({p, m.netlist.signal(p)});
  }
  seq::check_drivers(m.netlist);
  return m;
}

// ---- The logic as the network kit's BLIF subset ----

// Combinational only. Ports are renamed by position: the outputs and the
// inputs in module order to the given names.
inline std::string kit_blif(const Module& m, const std::vector<std::string>& output_names,
                            const std::vector<std::string>& input_names) {
  std::vector<std::string> outs = m.ports_of("output"), ins = m.ports_of("input");
  if (outs.size() != output_names.size() || ins.size() != input_names.size() || !m.ports_of("inout").empty())
    throw std::runtime_error("vlog: the ports do not match: " + std::to_string(outs.size()) + " outputs, " +
                             std::to_string(ins.size()) + " inputs");
  std::map<std::string, std::string> in_map, out_map;
  for (std::size_t i = 0; i < ins.size(); ++i) in_map[ins[i]] = input_names[i];
  for (std::size_t o = 0; o < outs.size(); ++o) out_map[outs[o]] = output_names[o];
  return seq::to_kit_blif(m.netlist, in_map, out_map);
}

// ---- Icarus Verilog ----

inline bool iverilog_available() {
  return !toolrun::find_program("iverilog").empty() && !toolrun::find_program("vvp").empty();
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in, and
// that has to be the test body. The do/while makes it a single statement.
#define SKIP_WITHOUT_IVERILOG()                                                                  \
  do {                                                                                           \
    if (!vlog::iverilog_available()) GTEST_SKIP() << "iverilog not installed: simulation skipped"; \
  } while (0)

// Compiles the files with the top module and runs the simulation; the
// simulation's output, or the compiler's messages with exit code != 0.
inline toolrun::ToolRun simulate(const std::vector<std::string>& files, const std::string& top,
                                 const std::string& scratch) {
  std::string image = scratch + "/sim.vvp";
  std::vector<std::string> args{"-g2005", "-o", image, "-s", top};
  args.insert(args.end(), files.begin(), files.end());
  toolrun::ToolRun compile = toolrun::run_tool("iverilog", args, scratch);
  // Warnings count as failures too: when the compiler exits with 0 but wrote to stderr, the code
  // is raised to 1, so callers need to test only exit_code.
  if (compile.exit_code != 0 || !compile.err.empty()) {
    if (compile.exit_code == 0) compile.exit_code = 1;
    return compile;
  }
  // With -n a $stop ends the run instead of opening a prompt that would block the test.
  return toolrun::run_tool("vvp", {"-n", image}, scratch);
}

// ---- Reference modules and testbenches ----

inline std::string bits(const std::vector<seq::Value>& values) {
  // Verilog writes the highest bit first, so the vector is walked backwards and values[0] ends up
  // as bit 0: the values 1, 0, 0 give 001.
  std::string text;
  for (auto it = values.rbegin(); it != values.rend(); ++it) text += seq::value_char(*it);
  return text;
}

// The port lists a module written for the netlist has: outputs (without
// the inout ones), inouts, and the inputs that something reads (without
// the input sides of inouts), each in the netlist's order.
struct PortPlan {
  std::vector<std::string> outputs, inouts, inputs;
};

inline PortPlan port_plan(const seq::Netlist& n) {
  std::set<int> read;
  for (const seq::Gate& g : n.gates) read.insert(g.fanins.begin(), g.fanins.end());
  for (const seq::Register& r : n.registers) read.insert({r.data, r.control, r.init, r.init2, r.enable});
  for (auto& [name, s] : n.outputs) read.insert(s);
  PortPlan plan;
  std::set<std::string> inout_names;
  for (auto& [name, s] : n.outputs) {
    // An output p is an inout when the netlist also has *p as an input, the same pairing that
    // read_verilog creates. Its *p goes to inout_names, so that the pin is not listed again as an
    // input.
    int star = n.find("*" + name);
    bool inout = star >= 0 && n.is_input(star);
    (inout ? plan.inouts : plan.outputs).push_back(name);
    if (inout) inout_names.insert("*" + name);
  }
  for (int i : n.inputs)
    if (read.count(i) && !inout_names.count(n.names[i])) plan.inputs.push_back(n.names[i]);
  return plan;
}

// A module of the netlist's meaning, by fixed templates per register kind
// and code, with the ports of the plan in its order (positional).
inline std::string reference_module(const seq::Netlist& n, const std::string& name) {
  PortPlan plan = port_plan(n);
  auto w = [](int s) { return "w" + std::to_string(s); };
  auto signal = [&](int s, const char* none) { return s < 0 ? std::string(none) : w(s); };
  std::string ports, body;
  std::vector<std::string> list;
  for (std::size_t k = 0; k < plan.outputs.size(); ++k) {
    std::string o = "o" + std::to_string(k);
    list.push_back(o);
    body += "  output " + o + ";\n";
    for (auto& [port, s] : n.outputs)
      if (port == plan.outputs[k]) body += "  assign " + o + " = " + w(s) + ";\n";
  }
  for (std::size_t k = 0; k < plan.inouts.size(); ++k) {
    std::string io = "io" + std::to_string(k);
    list.push_back(io);
    body += "  inout " + io + ";\n";
    for (auto& [port, s] : n.outputs)
      if (port == plan.inouts[k]) body += "  assign " + io + " = " + w(s) + ";\n";
    body += "  assign " + w(n.find("*" + plan.inouts[k])) + " = " + io + ";\n";
  }
  for (std::size_t k = 0; k < plan.inputs.size(); ++k) {
    list.push_back("i" + std::to_string(k));
    body += "  input i" + std::to_string(k) + ";\n  assign " + w(n.find(plan.inputs[k])) + " = i" +
            std::to_string(k) + ";\n";
  }
  for (std::size_t i = 0; i < list.size(); ++i) ports += (i ? ", " : "") + list[i];
  std::string wires;
  for (std::size_t s = 0; s < n.names.size(); ++s) wires += "  wire " + w(int(s)) + ";\n";
  for (const seq::Gate& g : n.gates) {
    std::string sum;
    for (const std::string& cube : g.cubes) {
      // Each cube becomes a product: 1-0 over the signals 3, 4 and 5 gives (w3 & ~w5). A cube with
      // no literals is the constant 1 and a gate without cubes the constant 0, matching
      // Builder::constant.
      std::string product;
      for (std::size_t i = 0; i < cube.size(); ++i) {
        if (cube[i] == '-') continue;
        product += (product.empty() ? "" : " & ") + std::string(cube[i] == '0' ? "~" : "") + w(g.fanins[i]);
      }
      sum += (sum.empty() ? "" : " | ") + (product.empty() ? std::string("1'b1") : "(" + product + ")");
    }
    if (sum.empty()) sum = "1'b0";
    body += "  assign " + w(g.output) + " = " + (g.complement ? "~(" + sum + ")" : sum) + ";\n";
  }
  for (std::size_t i = 0; i < n.registers.size(); ++i) {
    const seq::Register& r = n.registers[i];
    std::string q = "r" + std::to_string(i), c = signal(r.control, "1'b0"), d = w(r.data),
                e = signal(r.enable, "1'b1"), in = signal(r.init, "1'b0"), in2 = signal(r.init2, "1'b0");
    int code = r.code;
    // A set or reset whose signal is absent can never act, so the code is reduced to plain
    // loading, and code 6 without its second signal keeps just the set, which is code 5.
    if ((code == 0 || code == 1 || code == 4 || code == 5 || code == 6) && r.init < 0) code = 2;
    if (code == 6 && r.init2 < 0) code = 5;
    // Synchronous codes change only the loaded value: code 0 masks the data, code 1 ORs into it.
    // Asynchronous codes go in front of the load, so they also win over the enable; with code 6
    // init is tested first, so set wins over reset.
    std::string load = code == 0 ? d + " & ~" + in : code == 1 ? d + " | " + in : d;
    std::string async = code == 4   ? "if (" + in + ") " + q + " <= 1'b0; else "
                        : code == 5 ? "if (" + in + ") " + q + " <= 1'b1; else "
                        : code == 6 ? "if (" + in + ") " + q + " <= 1'b1; else if (" + in2 + ") " + q +
                                          " <= 1'b0; else "
                                    : "";
    switch (r.kind) {
      case seq::RE:
      case seq::FE: {
        std::string events = std::string(r.kind == seq::RE ? "posedge " : "negedge ") + c;
        // Asynchronous signals must be in the event list, or they would wait for the next clock
        // edge.
        if (code >= 4) events += " or posedge " + in;
        if (code == 6) events += " or posedge " + in2;
        body += "  reg " + q + ";\n  assign " + w(r.output) + " = " + q + ";\n  always @(" + events + ") " + async +
                "if (" + e + ") " + q + " <= " + load + ";\n";
        break;
      }
      case seq::AH:
      case seq::AL: {
        std::string open = std::string(r.kind == seq::AH ? "" : "~") + c + " & " + e;
        std::string blocking = async;
        // Latches use blocking assignments, so the shared text is rewritten from <= to =; it holds
        // no comparison that this could hit. A closed latch keeps its value because the block has
        // no final else.
        for (std::size_t at; (at = blocking.find("<=")) != std::string::npos;) blocking.replace(at, 2, "=");
        body += "  reg " + q + ";\n  assign " + w(r.output) + " = " + q + ";\n  always @* " + blocking + "if (" +
                open + ") " + q + " = " + load + ";\n";
        break;
      }
      case seq::TH: body += "  assign " + w(r.output) + " = " + c + " ? 1'bz : " + d + ";\n"; break;
      case seq::TL: body += "  assign " + w(r.output) + " = " + c + " ? " + d + " : 1'bz;\n"; break;
      default: body += "  assign " + w(r.output) + " = " + d + ";\n"; break;
    }
  }
  return "module " + name + " (" + ports + ");\n" + wires + body + "endmodule\n";
}

// A testbench that applies each line of the vector file to the module's
// inputs (connected by position after its outputs) and prints the outputs
// with %b after each, the last output first.
inline std::string comb_bench(const std::string& module, std::size_t outputs, std::size_t inputs,
                              const std::string& vector_file, std::size_t count) {
  // outputs and count must be at least 1, since the subtraction on size_t would wrap around at 0.
  // Having no inputs is allowed: in stays one bit wide and is not connected.
  std::string ports;
  for (std::size_t k = 0; k < outputs; ++k) ports += (k ? ", " : "") + ("out[" + std::to_string(k) + "]");
  for (std::size_t k = 0; k < inputs; ++k) ports += ", in[" + std::to_string(k) + "]";
  std::string in_range = "[" + std::to_string(inputs ? inputs - 1 : 0) + ":0]";
  return "module netwrite_bench;\n  reg " + in_range + " in;\n  wire [" + std::to_string(outputs - 1) +
         ":0] out;\n  reg " + in_range + " vectors [0:" + std::to_string(count - 1) + "];\n  integer k;\n  " +
         module + " dut(" + ports + ");\n  initial begin\n    $readmemb(\"" + vector_file +
         "\", vectors);\n    for (k = 0; k < " + std::to_string(count) +
         "; k = k + 1) begin\n      in = vectors[k];\n      #1 $display(\"%b\", out);\n    end\n"
         "    $finish;\n  end\nendmodule\n";
}

// A testbench that applies the stimulus to the module under test and the
// reference, both connected by position, and compares every output and
// inout with !== after each step past the warm-up. The inout pins are
// driven by the bench wherever the netlist's own driver is off (Z); it
// prints "MISMATCH ..." lines (at most 5) and "DONE <count>".
struct CoSimulation {
  std::string bench;    // the testbench text
  std::string vectors;  // $readmemb lines
};

inline CoSimulation co_simulation(const seq::Netlist& n, const std::string& dut, const std::string& reference,
                                  const std::string& vector_file, uint64_t seed) {
  // reference_module builds its ports from the same plan, and the module under test must follow it
  // too, since all connections are positional.
  PortPlan plan = port_plan(n);
  std::size_t no = plan.outputs.size(), nio = plan.inouts.size(), ni = plan.inputs.size();
  seq::CompareOptions options;
  options.seed = seed;
  seq::Stimulus stimulus = seq::make_stimulus({&n}, options);
  std::mt19937_64 random(seed ^ 0x9e3779b97f4a7c15ull);
  seq::Simulator sim(n);
  CoSimulation co;
  for (std::size_t k = 0; k < stimulus.vectors.size(); ++k) {
    std::map<std::string, seq::Value> values = stimulus.at(k);
    std::vector<seq::Value> drive(nio, seq::V0), enable(nio, seq::V0);
    sim.apply(values);
    // The simulator takes the steps in order and decides which pins float in each. A pin the
    // netlist drives is left alone, since a second driver could turn it into X; a floating one
    // gets a random 0 or 1.
    for (std::size_t p = 0; p < nio; ++p) {
      if (sim.output(plan.inouts[p]) != seq::VZ) continue;
      enable[p] = seq::V1;
      drive[p] = (random() & 1) ? seq::V1 : seq::V0;
    }
    std::vector<seq::Value> ins;
    for (const std::string& i : plan.inputs) ins.push_back(values[i]);
    // The field order must match the concatenation that the bench assigns from steps[k]. With one
    // inout enabled and driven to 0, and inputs 1 and 0, the parts are 1, 0 and 01, so the line is
    // 1001.
    co.vectors += bits(enable) + bits(drive) + bits(ins) + "\n";
  }
  // Width 0 still gives [0:0], because a declaration needs at least one bit; an unused pair such
  // as io1 and io2 then stays Z on both sides and compares equal.
  auto range = [](std::size_t width) { return "[" + std::to_string(width ? width - 1 : 0) + ":0]"; };
  auto connections = [&](const std::string& o, const std::string& io) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    for (std::size_t k = 0; k < no; ++k) add(o + "[" + std::to_string(k) + "]");
    for (std::size_t k = 0; k < nio; ++k) add(io + "[" + std::to_string(k) + "]");
    for (std::size_t k = 0; k < ni; ++k) add("in[" + std::to_string(k) + "]");
    return text;
  };
  std::size_t width = 2 * nio + ni;
  std::string b = "module netwrite_bench;\n";
  b += "  reg " + range(ni) + " in;\n  reg " + range(nio) + " drive, enable;\n";
  b += "  wire " + range(no) + " o1, o2;\n  wire " + range(nio) + " io1, io2;\n";
  for (std::size_t k = 0; k < nio; ++k) {
    std::string bit = "[" + std::to_string(k) + "]";
    b += "  assign io1" + bit + " = enable" + bit + " ? drive" + bit + " : 1'bz;\n";
    b += "  assign io2" + bit + " = enable" + bit + " ? drive" + bit + " : 1'bz;\n";
  }
  b += "  " + dut + " dut(" + connections("o1", "io1") + ");\n";
  b += "  " + reference + " reference_instance(" + connections("o2", "io2") + ");\n";
  b += "  reg " + range(width) + " steps [0:" + std::to_string(stimulus.vectors.size() - 1) + "];\n";
  b += "  integer k, bad;\n  initial begin\n";
  b += "    $readmemb(\"" + vector_file + "\", steps);\n    bad = 0;\n";
  b += "    for (k = 0; k < " + std::to_string(stimulus.vectors.size()) + "; k = k + 1) begin\n";
  // Empty groups are left out of the target, since their registers are still one bit wide and
  // would shift the rest. With two inouts and no inputs a step has 4 bits, which {enable, drive}
  // takes exactly.
  std::string target = nio ? "{enable, drive, in}" : "in";
  if (ni == 0) target = nio ? "{enable, drive}" : "in";
  b += "      " + target + " = steps[k];\n      #1;\n";
  b += "      if (k >= " + std::to_string(stimulus.warmup_vectors) +
       " && (o1 !== o2 || io1 !== io2)) begin\n        bad = bad + 1;\n";
  // Step numbers are counted from the end of the warm-up. bad goes on counting after the fifth
  // message, so the DONE line gives the full number of failing steps.
  b += "        if (bad <= 5) $display(\"MISMATCH step %0d o %b %b io %b %b in %b\", k - " +
       std::to_string(stimulus.warmup_vectors) + ", o1, o2, io1, io2, in);\n      end\n    end\n";
  b += "    $display(\"DONE %0d\", bad);\n    $finish;\n  end\nendmodule\n";
  co.bench = b;
  return co;
}

}  // namespace vlog
