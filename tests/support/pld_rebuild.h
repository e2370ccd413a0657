#pragma once
// The PLD register rebuild of the tests: a netlist of PLD equations, whose
// registers and tristate pins are spelled as names with dot extensions on a
// base name, becomes the sequential kit's netlist with latches again. The
// name table is the preparation's (the writers' fitter form), written here
// from the format rules, not taken from the code under test.
//
// Target 1 (CUPL):
//   B.d / B.l        data of a flip-flop / a level latch
//   B.ck, B.ckmux    flip-flop clock (rising edge)
//   B.le             latch gate, transparent while 0
//   B.ar B.ap        asynchronous reset / preset; both: preset B.ap, reset B.ar
//   B.sr B.sp        synchronous reset / preset
//   B.re             an init with no effect
//   B.ce             clock enable
//   B.oe             output enable of pin B (drives while 1): its data is B's
//                    register, or else the equation B
//   B (read)         the register's output, or the pin of a tristate
//   B.io (read)      the pin's input side "*B"
// Target 0 (open ABEL):
//   B.reg / B.d      data of a pin register / a buried one
//   B.c              flip-flop clock (rising edge)
//   B.lh / B.le      latch gate, transparent while 1 / while 0
//   B.ar ... B.ce    as above; B.oe as above with the data equation B
//   B.fb, B.q (read) a pin's / a buried register's output
//   B.pin (read)     the pin's input side "*B"
//   An output pin marked "-" holds the pin's value with the physical
//   register inverted: its set/reset codes act the other way round.
// Everything else is logic as it stands. A name read that is neither an
// input pin nor one of these is an error.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "seq_kit.h"

namespace pld {

enum Target { OABEL = 0, CUPL = 1 };

struct Pins {
  std::vector<std::string> inputs;   // in order
  std::vector<std::string> outputs;  // in order, a polarity mark "+"/"-" allowed
};

namespace detail {

inline std::pair<std::string, std::string> split(const std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

struct Base {
  std::map<std::string, int> parts;  // extension -> the gate output that defines it
};

}  // namespace detail

inline seq::Netlist rebuild(const seq::Netlist& equations, const Pins& pins, Target target) {
  seq::Netlist n = equations;
  n.inputs.clear();
  n.outputs.clear();
  // A written name drops its '*': a node "*B" is what B reads.
  for (seq::Gate& g : n.gates) {
    const std::string& name = n.names[g.output];
    if (name.size() > 1 && name[0] == '*') g.output = n.signal(name.substr(1));
  }
  std::map<int, std::size_t> gate_of;
  for (std::size_t g = 0; g < n.gates.size(); ++g) gate_of[n.gates[g].output] = g;
  std::set<std::string> data_words = target == pld::CUPL ? std::set<std::string>{".d", ".l"}
                                                         : std::set<std::string>{".reg", ".d"};
  const std::set<std::string> known = target == pld::CUPL
      ? std::set<std::string>{".d", ".l", ".ck", ".ckmux", ".le", ".ar", ".ap", ".sr", ".sp", ".re", ".ce", ".oe"}
      : std::set<std::string>{".reg", ".d", ".c", ".lh", ".le", ".ar", ".ap", ".sr", ".sp", ".re", ".ce", ".oe"};
  std::map<std::string, detail::Base> bases;
  for (const seq::Gate& g : n.gates) {
    auto [base, extension] = detail::split(n.names[g.output]);
    if (extension.empty() || extension[0] != '.' || n.names[g.output][0] == '$') continue;
    if (!known.count(extension)) throw std::runtime_error("pld: unknown extension in " + n.names[g.output]);
    bases[base].parts[extension] = g.output;
  }
  auto unmarked = [](const std::string& pin) {
    char last = pin.empty() ? 0 : pin.back();
    return last == '+' || last == '-' ? pin.substr(0, pin.size() - 1) : pin;
  };
  std::map<std::string, std::string> marks;
  for (const std::string& pin : pins.outputs)
    if (unmarked(pin) != pin) marks[unmarked(pin)] = pin.substr(pin.size() - 1);
  std::map<std::string, int> pin_value;  // pin -> the signal its port shows
  std::set<int> rebuilt;                 // signals the rebuild drives
  auto part = [](detail::Base& b, const char* extension) {
    auto found = b.parts.find(extension);
    return found == b.parts.end() ? -1 : found->second;
  };
  for (auto& [base, b] : bases) {
    int data = -1;
    for (const std::string& w : data_words)
      if (part(b, w.c_str()) >= 0) data = part(b, w.c_str());
    int register_output = -1;
    if (data >= 0) {
      seq::Register r;
      r.data = data;
      r.name = base;
      bool level = target == pld::CUPL ? part(b, ".l") >= 0 : part(b, ".lh") >= 0 || part(b, ".le") >= 0;
      if (level) {
        r.kind = part(b, ".lh") >= 0 ? seq::AH : seq::AL;
        r.control = r.kind == seq::AH ? part(b, ".lh") : part(b, ".le");
      } else {
        r.kind = seq::RE;
        r.control = target == pld::CUPL ? (part(b, ".ck") >= 0 ? part(b, ".ck") : part(b, ".ckmux")) : part(b, ".c");
      }
      if (r.control < 0) throw std::runtime_error("pld: register " + base + " has no clock or gate");
      int ar = part(b, ".ar"), ap = part(b, ".ap"), sr = part(b, ".sr"), sp = part(b, ".sp");
      if (marks[base] == "-") {  // a reset of the inverted register presets the pin
        std::swap(ar, ap);
        std::swap(sr, sp);
      }
      if ((ar >= 0 || ap >= 0) && (sr >= 0 || sp >= 0)) throw std::runtime_error("pld: " + base + " mixes inits");
      r.code = 2;
      if (ap >= 0 && ar >= 0) r.code = 6, r.init = ap, r.init2 = ar;
      else if (ar >= 0) r.code = 4, r.init = ar;
      else if (ap >= 0) r.code = 5, r.init = ap;
      else if (sr >= 0) r.code = 0, r.init = sr;
      else if (sp >= 0) r.code = 1, r.init = sp;
      r.enable = part(b, ".ce");
      // The register's output: its feedback name when something reads it.
      std::string feedback = target == pld::CUPL ? base : base + (n.find(base + ".fb") >= 0 ? ".fb" : ".q");
      if (n.find(feedback) >= 0 && gate_of.count(n.find(feedback)))
        throw std::runtime_error("pld: " + feedback + " is both a register and an equation");
      r.output = n.signal(feedback);
      rebuilt.insert(r.output);
      n.registers.push_back(r);
      register_output = r.output;
      pin_value[base] = r.output;
    } else {
      for (const char* extension : {".ck", ".ckmux", ".c", ".le", ".lh", ".ar", ".ap", ".sr", ".sp", ".ce"})
        if (part(b, extension) >= 0) throw std::runtime_error("pld: " + base + extension + " without data");
    }
    int enable = part(b, ".oe");
    if (enable < 0) continue;
    seq::Register t;
    t.kind = seq::TL;  // drives while the enable is 1
    t.control = enable;
    t.name = base;
    if (register_output >= 0) {
      t.data = register_output;
      t.output = n.signal("$pin " + base);
    } else {
      // The equation B is the data; readers of B read the pin.
      int equation = n.find(base);
      if (equation < 0 || !gate_of.count(equation)) throw std::runtime_error("pld: " + base + ".oe without data");
      n.gates[gate_of[equation]].output = n.signal("$data " + base);
      t.data = n.find("$data " + base);
      t.output = equation;
    }
    rebuilt.insert(t.output);
    n.registers.push_back(t);
    pin_value[base] = t.output;
  }
  // The inputs: the pins, then the pins' input sides.
  std::set<int> driven;
  for (const seq::Gate& g : n.gates) driven.insert(g.output);
  driven.insert(rebuilt.begin(), rebuilt.end());
  for (const std::string& pin : pins.inputs) {
    int s = n.signal(pin);
    if (driven.count(s)) throw std::runtime_error("pld: input pin " + pin + " is driven");
    n.inputs.push_back(s);
    driven.insert(s);
  }
  const std::string side = target == pld::CUPL ? ".io" : ".pin";
  for (std::size_t s = 0; s < n.names.size(); ++s) {
    auto [base, extension] = detail::split(n.names[s]);
    if (extension != side || driven.count(int(s))) continue;
    n.names[s] = "*" + base;  // the same signal, by the source's name
    n.index.erase(base + side);
    n.index["*" + base] = int(s);
    n.inputs.push_back(int(s));
    driven.insert(int(s));
  }
  for (const seq::Gate& g : n.gates)
    for (int f : g.fanins)
      if (!driven.count(f)) throw std::runtime_error("pld: " + n.names[f] + " is read and not defined");
  for (const seq::Register& r : n.registers)
    for (int s : {r.data, r.control, r.init, r.init2, r.enable})
      if (s >= 0 && !driven.count(s)) throw std::runtime_error("pld: " + n.names[s] + " is read and not defined");
  for (const std::string& entry : pins.outputs) {
    std::string pin = unmarked(entry);
    auto found = pin_value.find(pin);
    int s = found != pin_value.end() ? found->second : n.find(pin);
    if (s < 0 || !driven.count(s)) throw std::runtime_error("pld: output pin " + pin + " has no value");
    n.outputs.push_back({pin, s});
  }
  seq::check_drivers(n);
  return n;
}

}  // namespace pld
