#pragma once
// The test-side simulator of BLIF netlists with registers, the one the
// writer and rewrite tests share: a netlist model of its own, filled by its
// own small BLIF reader or from a network's raw fanin arrays, cube bits and
// latch records; a four-valued simulator (0, 1, X and the high impedance Z
// of tristate elements); and a seeded comparison of two netlists.
//
// The meanings, written here once:
//   re, fe   flip-flops: load on the rising / falling edge of the control,
//            with a clock enable only when it is 1; code 0 loads d AND NOT
//            i, code 1 d OR i, other codes d.
//   ah, al   level latches: transparent while the control is 1 / 0 (and the
//            enable 1), with the same loads.
//   codes 4 (clear by i), 5 (preset by i), 6 (preset by i, clear by the
//            second init) act at any time, over every load; each control
//            is active at 1 unless its register marks it active low.
//   code 7   a level latch in a RAM cell: its inits and clock enable are
//            address lines, which do not act.
//   codes 8, 9 and the INIT property ("R", "S") of a flip-flop: reset or
//            set while the global set/reset input is 1 (when the
//            comparison names one).
//   th, tl   drive Z while the control is 1 / 0, else their data.
//   co, as   wires; ke a buffer.
// One step is one input vector; the combinational part settles to a fixed
// point within a bound, or the netlist "oscillates" (an exception).
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network_kit.h"
#include "optimise/Cube_set_c.h"

namespace seq {

enum Value : uint8_t { V0 = 0, V1 = 1, VX = 2, VZ = 3 };

inline char value_char(Value v) { return "01xz"[v]; }

// Latch kinds by their BLIF words; NONE is a latch without a kind word.
enum Kind : int { AH = 0, AL = 1, RE = 2, FE = 3, CO = 4, AS = 5, NONE = 6, TH = 7, TL = 8, KE = 9 };

inline const char* kind_word(int kind) {
  static const char* words[] = {"ah", "al", "re", "fe", "co", "as", "", "th", "tl", "ke"};
  return kind >= 0 && kind <= 9 ? words[kind] : "";
}

inline int kind_of_word(const std::string& word) {
  for (int k = 0; k <= 9; ++k)
    if (k != NONE && word == kind_word(k)) return k;
  return -1;
}

// A cover: one string per cube, one character per fanin ('0', '1', '-').
// With complement the cubes are the off-set. A buffer (one fanin, the cube
// "1") is a connection: it passes Z too.
struct Gate {
  int output = -1;
  std::vector<int> fanins;
  std::vector<std::string> cubes;
  bool complement = false;
};

struct Register {
  int kind = NONE;
  int code = 3;
  int data = -1, output = -1, control = -1, init = -1, init2 = -1, enable = -1;
  std::string name;  // the signal name, else the output's name
  bool init_low = false, init2_low = false;  // asynchronous controls active at 0
  char global = 0;  // 'R' or 'S': an INIT property for the global set/reset
};

// The global set/reset action of a register: 'R', 'S' or 0.
inline char global_action(const Register& r) {
  if (r.code == 8) return 'R';
  if (r.code == 9) return 'S';
  return r.global;
}


struct Netlist {
  std::string model;
  std::vector<std::string> names;
  std::unordered_map<std::string, int> index;
  std::vector<int> inputs;
  std::vector<std::pair<std::string, int>> outputs;  // port name, signal
  std::vector<Gate> gates;
  std::vector<Register> registers;

  int signal(const std::string& name) {
    auto found = index.find(name);
    if (found != index.end()) return found->second;
    names.push_back(name);
    return index[name] = int(names.size()) - 1;
  }
  int find(const std::string& name) const {
    auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
  }
  bool is_input(int s) const {
    for (int i : inputs)
      if (i == s) return true;
    return false;
  }
  std::vector<std::string> input_names() const {
    std::vector<std::string> list;
    for (int i : inputs) list.push_back(names[i]);
    return list;
  }
};

// Marks the asynchronous controls of the registers that the predicate
// selects as active low (or high).
template <class Select>
inline void set_async_level(Netlist& n, bool low, Select select) {
  for (Register& r : n.registers)
    if (select(r)) r.init_low = r.init2_low = low;
}
inline void set_async_level(Netlist& n, bool low) {
  set_async_level(n, low, [](const Register&) { return true; });
}

// Throws unless every signal that is read has exactly one driver (tristate
// outputs may share theirs).
inline void check_drivers(const Netlist& n) {
  std::vector<int> drivers(n.names.size(), 0), tristates(n.names.size(), 0);
  for (int i : n.inputs) ++drivers[i];
  for (const Gate& g : n.gates) ++drivers[g.output];
  for (const Register& r : n.registers) {
    ++drivers[r.output];
    if (r.kind == TH || r.kind == TL) ++tristates[r.output];
  }
  auto read = [&](int s) {
    if (s < 0) return;
    if (drivers[s] == 0) throw std::runtime_error("seq: signal " + n.names[s] + " is not driven");
  };
  for (std::size_t s = 0; s < drivers.size(); ++s)
    if (drivers[s] > 1 && tristates[s] != drivers[s])
      throw std::runtime_error("seq: signal " + n.names[s] + " has more than one driver");
  for (const Gate& g : n.gates)
    for (int f : g.fanins) read(f);
  for (const Register& r : n.registers)
    for (int s : {r.data, r.control, r.init, r.init2, r.enable}) read(s);
  for (auto& [name, s] : n.outputs) read(s);
}

// ---- The kit's own BLIF reader ----

// The first model of the text. Black-box instances (.subckt, .macro,
// .pmacro) make the nets of their output connections ("=+") free inputs.
inline Netlist read_blif(const std::string& text) {
  Netlist n;
  Gate* current = nullptr;
  std::string pending_name;
  char pending_global = 0;  // an INIT attribute before a latch
  bool skipping = false;  // inside the don't-care network
  for (auto& tokens : kit::detail::logical_lines(text)) {
    const std::string& key = tokens[0];
    if (key[0] != '.') {
      if (skipping) continue;
      if (!current) throw std::runtime_error("seq: cover row outside .names");
      std::size_t width = current->fanins.size();
      std::string in = width ? tokens[0] : "", out = tokens[width ? 1 : 0];
      if (tokens.size() != (width ? 2u : 1u) || in.size() != width || (out != "0" && out != "1"))
        throw std::runtime_error("seq: bad cover row in .names " + n.names[current->output]);
      bool off = out == "0";
      if (!current->cubes.empty() && off != current->complement)
        throw std::runtime_error("seq: on-set and off-set rows mixed");
      current->complement = off;
      for (char c : in)
        if (c != '0' && c != '1' && c != '-') throw std::runtime_error("seq: bad cover row");
      current->cubes.push_back(in);
      continue;
    }
    current = nullptr;
    if (key == ".end") break;
    if (skipping) continue;
    if (key != ".attrib" && key != ".loc" && key != ".latch" && key != ".clatch") pending_global = 0;
    if (key == ".model") {
      if (!n.model.empty()) break;
      n.model = tokens.size() > 1 ? tokens[1] : "unnamed";
    } else if (key == ".inputs") {
      for (std::size_t i = 1; i < tokens.size(); ++i) n.inputs.push_back(n.signal(tokens[i]));
    } else if (key == ".outputs") {
      for (std::size_t i = 1; i < tokens.size(); ++i) n.outputs.push_back({tokens[i], n.signal(tokens[i])});
    } else if (key == ".names") {
      if (tokens.size() < 2) throw std::runtime_error("seq: .names without output");
      Gate g;
      for (std::size_t i = 1; i + 1 < tokens.size(); ++i) g.fanins.push_back(n.signal(tokens[i]));
      g.output = n.signal(tokens.back());
      n.gates.push_back(g);
      current = &n.gates.back();
    } else if (key == ".latch" || key == ".clatch") {
      std::vector<std::string> w(tokens.begin() + 1, tokens.end());
      if (w.size() < 2 || w.size() > 8) throw std::runtime_error("seq: bad .latch line");
      Register r;
      r.data = n.signal(w[0]);
      r.output = n.signal(w[1]);
      std::size_t code_at = 2;
      if (w.size() >= 4) {
        r.kind = kind_of_word(w[2]);
        if (r.kind < 0) throw std::runtime_error("seq: bad latch kind " + w[2]);
        if (w[3] != "NIL") r.control = n.signal(w[3]);
        code_at = 4;
      }
      if (code_at < w.size()) {
        if (w[code_at].size() != 1 || w[code_at][0] < '0' || w[code_at][0] > '9')
          throw std::runtime_error("seq: bad latch code " + w[code_at]);
        r.code = w[code_at][0] - '0';
      }
      // 6 words: X is the clock enable with codes 2, 8 and 9 (no init),
      // else the init; 7: the init and (codes 6, 7) the second init or the
      // clock enable; 8: all three.
      bool no_init = r.code == 2 || r.code == 8 || r.code == 9;
      if (w.size() == 6) (no_init ? r.enable : r.init) = n.signal(w[5]);
      if (w.size() == 7) {
        r.init = n.signal(w[5]);
        (r.code == 6 || r.code == 7 ? r.init2 : r.enable) = n.signal(w[6]);
      }
      if (w.size() == 8) {
        r.init = n.signal(w[5]);
        r.init2 = n.signal(w[6]);
        r.enable = n.signal(w[7]);
      }
      r.name = pending_name.empty() ? w[1] : pending_name;
      r.global = pending_global;
      pending_name.clear();
      pending_global = 0;
      n.registers.push_back(r);
    } else if (key == ".loc") {
      pending_name = tokens.size() > 3 ? tokens[3] : "";
    } else if (key == ".subckt" || key == ".macro" || key == ".pmacro") {
      for (std::size_t i = 1; i < tokens.size(); ++i) {
        std::size_t equals = tokens[i].find('=');
        if (equals == std::string::npos || equals + 1 >= tokens[i].size() || tokens[i][equals + 1] != '+') continue;
        std::string net = tokens[i].substr(equals + 2);
        if (!net.empty() && !n.is_input(n.signal(net))) n.inputs.push_back(n.signal(net));
      }
    } else if (key == ".exdc") {
      skipping = true;
    } else if (key == ".attrib") {
      if (tokens.size() == 4 && tokens[1] == "INIT" && (tokens[3] == "R" || tokens[3] == "S"))
        pending_global = tokens[3][0];
    } else if (key == ".wire_load_slope") {
    } else {
      throw std::runtime_error("seq: unsupported line " + key);
    }
  }
  check_drivers(n);
  return n;
}

inline Netlist read_blif_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("seq: cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return read_blif(text.str());
}

// The logic as the network kit's BLIF subset (no registers): each output a
// buffer named by its port, the inputs named by their names, every other
// signal "%" + its name. The maps rename inputs and output ports.
inline std::string to_kit_blif(const Netlist& n, const std::map<std::string, std::string>& input_names = {},
                               const std::map<std::string, std::string>& output_names = {}) {
  if (!n.registers.empty()) throw std::runtime_error("seq: registers in a combinational netlist");
  auto renamed = [](const std::map<std::string, std::string>& map, const std::string& name) {
    auto found = map.find(name);
    return found == map.end() ? name : found->second;
  };
  auto of = [&](int s) { return n.is_input(s) ? renamed(input_names, n.names[s]) : "%" + n.names[s]; };
  std::string text = ".model " + n.model + "\n.inputs";
  for (int i : n.inputs) text += " " + of(i);
  text += "\n.outputs";
  for (auto& [port, s] : n.outputs) text += " " + renamed(output_names, port);
  text += "\n";
  for (const Gate& g : n.gates) {
    text += ".names";
    for (int f : g.fanins) text += " " + of(f);
    text += " " + of(g.output) + "\n";
    for (const std::string& cube : g.cubes)
      text += cube + (g.fanins.empty() ? "" : " ") + (g.complement ? "0" : "1") + "\n";
  }
  for (auto& [port, s] : n.outputs) text += ".names " + of(s) + " " + renamed(output_names, port) + "\n1 1\n";
  return text + ".end\n";
}

// ---- From a network: fanin arrays, cube bits and latch records only ----

// The outputs of the network that connect instances of the design's models
// (the instances' inputs): no ports of the netlist.
inline std::set<const node_record*> instance_terminals(Ph_network_t* design) {
  std::set<const node_record*> terminals;
  if (!design || !design->models) return terminals;
  for (blif_model* model : blif_models_in(design->models))
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      if (instance->removed || !instance->actuals) continue;
      for (int i = 0; i < array_count(instance->actuals); ++i)
        if (node_record* actual = array_get<node_record*>(instance->actuals, i)) terminals.insert(actual);
    }
  return terminals;
}

// design (may be nil): the design whose instances the network holds.
inline Netlist from_network(network_record* network, Ph_network_t* design = nullptr) {
  std::set<const node_record*> instance_pins = instance_terminals(design);
  Netlist n;
  n.model = network->name ? network->name : "unnamed";
  auto name_of = [](const node_record* node) { return std::string(node->name ? node->name : "<nil>"); };
  auto id = [&](const node_record* node) { return n.signal(name_of(node)); };
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    if (node->type == NODE_PRIMARY_INPUT) {
      if (network_is_true_pi(network, node)) n.inputs.push_back(id(node));
      continue;
    }
    Gate g;
    g.output = id(node);
    for (int i = 0; i < node->fanin_count; ++i) g.fanins.push_back(id(node->fanin[i]));
    if (node->type == NODE_PRIMARY_OUTPUT) {
      g.cubes = {"1"};
      if (network_is_true_po(network, node) && !instance_pins.count(node)) n.outputs.push_back({name_of(node), g.output});
    } else {
      if (!node->function) throw std::runtime_error("seq: node " + name_of(node) + " has no function");
      const sf_family* cover = node->function;
      for (int c = 0; c < cover->count; ++c) {
        const unsigned* cube = sf_set_at(cover, c);
        std::string row;
        for (int i = 0; i < node->fanin_count; ++i) {
          unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
          row += bits == 2 ? '1' : bits == 1 ? '0' : bits == 3 ? '-' : '?';
        }
        if (row.find('?') != std::string::npos) continue;  // an empty cube holds nothing
        g.cubes.push_back(row);
      }
    }
    n.gates.push_back(g);
  }
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    Register r;
    r.kind = latch->kind & 0x7f;
    r.code = latch->initial_value;
    r.data = id(latch->input);
    r.output = id(latch->output);
    if (latch->control) r.control = id(latch->control);
    if (latch->init) r.init = id(latch->init);
    if (latch->init2) r.init2 = id(latch->init2);
    if (latch->clock_enable) r.enable = id(latch->clock_enable);
    r.name = latch->signal_name ? latch->signal_name : name_of(latch->output);
    auto* attributes = static_cast<dyn_array*>(latch->attributes);
    for (int i = 0; attributes && i < array_count(attributes); ++i) {
      auto* attribute = array_get<blif_attribute*>(attributes, i);
      std::string name = attribute->name ? attribute->name : "", value = attribute->value ? attribute->value : "";
      if (name == "INIT" && (value == "R" || value == "S")) r.global = value[0];
    }
    n.registers.push_back(r);
  }
  check_drivers(n);
  return n;
}

// ---- Simulation ----

inline Value v_not(Value a) { return a == V0 ? V1 : a == V1 ? V0 : VX; }
inline Value v_and(Value a, Value b) { return a == V0 || b == V0 ? V0 : a == V1 && b == V1 ? V1 : VX; }
inline Value v_or(Value a, Value b) { return a == V1 || b == V1 ? V1 : a == V0 && b == V0 ? V0 : VX; }
inline Value logic(Value a) { return a == VZ ? VX : a; }

class Simulator {
 public:
  // gsr: the signal of the global set/reset input, -1 for none.
  explicit Simulator(const Netlist& n, int gsr = -1)
      : n_(n), value_(n.names.size(), VX), state_(n.registers.size(), V0), input_(n.names.size(), 0), gsr_(gsr) {
    order_gates();
    std::map<int, std::vector<std::size_t>> drivers;
    for (std::size_t r = 0; r < n.registers.size(); ++r) drivers[n.registers[r].output].push_back(r);
    outputs_.assign(drivers.begin(), drivers.end());
    for (int i : n_.inputs) {
      value_[i] = V0;
      input_[i] = 1;
    }
    last_control_.assign(n.registers.size(), VX);
    settle(false);
  }

  // A register's state from now on (before the next step).
  void set_state(std::size_t r, Value v) {
    state_[r] = v;
    settle(false);
  }

  // New values of the inputs given by name (others keep theirs), then the
  // netlist settles.
  void apply(const std::map<std::string, Value>& inputs) {
    for (auto& [name, v] : inputs) {
      int s = n_.find(name);
      if (s >= 0 && input_[s]) value_[s] = v;
    }
    settle(true);
  }
  // The same by signal number (-1: an input the netlist does not have).
  void apply(const std::vector<int>& signals, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < signals.size(); ++i)
      if (signals[i] >= 0 && input_[signals[i]]) value_[signals[i]] = values[i];
    settle(true);
  }

  Value value(int signal) const { return value_[signal]; }
  Value output(const std::string& name) const {
    for (auto& [port, s] : n_.outputs)
      if (port == name) return value_[s];
    throw std::runtime_error("seq: no output " + name);
  }

 private:
  void order_gates() {
    std::vector<int> driver(n_.names.size(), -1);
    for (std::size_t g = 0; g < n_.gates.size(); ++g) driver[n_.gates[g].output] = int(g);
    std::vector<char> mark(n_.gates.size(), 0);  // 1 open, 2 done
    for (std::size_t root = 0; root < n_.gates.size(); ++root) {
      if (mark[root]) continue;
      std::vector<std::pair<int, std::size_t>> stack{{int(root), 0}};
      mark[root] = 1;
      while (!stack.empty()) {
        auto& [g, next] = stack.back();
        const Gate& gate = n_.gates[g];
        if (next < gate.fanins.size()) {
          int d = driver[gate.fanins[next++]];
          if (d >= 0 && !mark[d]) {
            mark[d] = 1;
            stack.push_back({d, 0});
          }
          continue;
        }
        mark[g] = 2;
        order_.push_back(g);
        stack.pop_back();
      }
    }
  }

  static bool is_buffer(const Gate& g) {
    return g.fanins.size() == 1 && !g.complement && g.cubes.size() == 1 && g.cubes[0] == "1";
  }

  Value eval(const Gate& g) const {
    if (is_buffer(g)) return value_[g.fanins[0]];
    Value sum = V0;
    for (const std::string& cube : g.cubes) {
      Value product = V1;
      for (std::size_t i = 0; i < cube.size() && product != V0; ++i) {
        if (cube[i] == '-') continue;
        Value x = logic(value_[g.fanins[i]]);
        product = v_and(product, cube[i] == '1' ? x : v_not(x));
      }
      sum = v_or(sum, product);
      if (sum == V1) break;
    }
    return g.complement ? v_not(sum) : sum;
  }

  Value at(int signal) const { return signal < 0 ? V0 : logic(value_[signal]); }

  // What the register loads when it loads.
  Value load(const Register& r) const {
    Value d = at(r.data);
    if (r.init >= 0 && r.code == 0) return v_and(d, v_not(at(r.init)));
    if (r.init >= 0 && r.code == 1) return v_or(d, at(r.init));
    return d;
  }

  // A load that may or may not happen leaves X unless it changes nothing.
  static Value maybe(Value state, Value loaded) { return state == loaded ? state : VX; }

  // A RAM cell's clock enable is an address line.
  Value enabled(const Register& r) const { return r.enable < 0 || r.code == 7 ? V1 : at(r.enable); }

  void apply_async(const Register& r, Value& s) const {
    auto force = [&](int signal, bool low, Value to) {
      if (signal < 0) return;
      Value active = low ? v_not(at(signal)) : at(signal);
      if (active == V0) return;
      s = active == V1 ? to : maybe(s, to);
    };
    if (r.code == 4) force(r.init, r.init_low, V0);
    if (r.code == 5 || r.code == 6) force(r.init, r.init_low, V1);
    if (r.code == 6) force(r.init2, r.init2_low, V0);
    char global = global_action(r);
    if (global) force(gsr_, false, global == 'R' ? V0 : V1);
  }

  Value drive(const Register& r, std::size_t index) const {
    Value c = at(r.control);
    switch (r.kind) {
      case TH: return c == V1 ? VZ : c == V0 ? value_[r.data] : VX;
      case TL: return c == V0 ? VZ : c == V1 ? value_[r.data] : VX;
      case CO:
      case AS: return r.data < 0 ? VX : value_[r.data];
      case KE: return at(r.data);
      case NONE: throw std::runtime_error("seq: latch " + r.name + " has no kind");
      default: return state_[index];
    }
  }

  // True when a state changed.
  bool step_registers(bool edges) {
    next_ = state_;
    for (std::size_t i = 0; i < n_.registers.size(); ++i) {
      const Register& r = n_.registers[i];
      Value c = at(r.control), last = last_control_[i];
      last_control_[i] = c;
      if (r.kind == RE || r.kind == FE) {
        Value from = r.kind == RE ? V0 : V1, to = r.kind == RE ? V1 : V0;
        bool edge = last == from && c == to;
        bool unsure = (last == VX || c == VX) && last != c;
        if (edges && (edge || unsure)) {
          Value e = enabled(r), loaded = load(r);
          next_[i] = edge && e == V1 ? loaded : e == V0 ? state_[i] : maybe(state_[i], loaded);
        }
      } else if (r.kind == AH || r.kind == AL) {
        Value open = r.kind == AH ? c : v_not(c);
        open = v_and(open, enabled(r));
        if (open == V1) next_[i] = load(r);
        if (open == VX) next_[i] = maybe(state_[i], load(r));
      }
      if (r.kind <= FE) apply_async(r, next_[i]);
    }
    bool changed = next_ != state_;
    state_.swap(next_);
    return changed;
  }

  // Each register output gets the resolution of its drivers (tristate
  // outputs may have several); true when one changed.
  bool drive_register_outputs() {
    bool changed = false;
    for (auto& [signal, drivers] : outputs_) {
      Value v = VZ;
      for (std::size_t i : drivers) {
        Value d = drive(n_.registers[i], i);
        v = v == VZ ? d : d == VZ || d == v ? v : VX;
      }
      changed = changed || value_[signal] != v;
      value_[signal] = v;
    }
    return changed;
  }

  void settle(bool edges) {
    std::size_t bound = 64 + 4 * n_.registers.size();
    for (std::size_t round = 0; round < bound; ++round) {
      bool changed = false;
      for (int g : order_) {
        Value v = eval(n_.gates[g]);
        if (value_[n_.gates[g].output] != v) {
          value_[n_.gates[g].output] = v;
          changed = true;
        }
      }
      changed = step_registers(edges) || changed;
      changed = drive_register_outputs() || changed;
      if (!changed) return;
    }
    throw std::runtime_error("seq: the netlist oscillates");
  }

  const Netlist& n_;
  std::vector<Value> value_;
  std::vector<Value> state_;
  std::vector<Value> last_control_;
  std::vector<char> input_;
  std::vector<int> order_;
  int gsr_;
  std::vector<Value> next_;
  std::vector<std::pair<int, std::vector<std::size_t>>> outputs_;  // register output, its drivers
};

// ---- Stimulus and comparison ----

// The name of an inverted register: the part before the first '<', "_not",
// then the rest.
inline std::string inverted_name(const std::string& name) {
  std::size_t bus = name.find('<');
  return name.substr(0, bus) + "_not" + (bus == std::string::npos ? "" : name.substr(bus));
}

// The input a signal comes from through buffers, or -1.
inline int source_input(const Netlist& n, int signal) {
  std::vector<int> driver(n.names.size(), -1);
  for (std::size_t g = 0; g < n.gates.size(); ++g) driver[n.gates[g].output] = int(g);
  for (int guard = 0; signal >= 0 && guard < 64; ++guard) {
    if (n.is_input(signal)) return signal;
    int g = driver[signal];
    if (g < 0 || n.gates[g].fanins.size() != 1 || n.gates[g].cubes != std::vector<std::string>{"1"} ||
        n.gates[g].complement)
      return -1;
    signal = n.gates[g].fanins[0];
  }
  return -1;
}

// Inputs in the transitive fanin of some register control.
inline std::set<std::string> clock_inputs(const Netlist& n) {
  std::vector<int> driver(n.names.size(), -1);
  for (std::size_t g = 0; g < n.gates.size(); ++g) driver[n.gates[g].output] = int(g);
  std::set<std::string> clocks;
  std::vector<int> stack;
  std::vector<char> seen(n.names.size(), 0);
  for (const Register& r : n.registers)
    if (r.control >= 0 && (r.kind <= FE)) stack.push_back(r.control);
  while (!stack.empty()) {
    int s = stack.back();
    stack.pop_back();
    if (seen[s]) continue;
    seen[s] = 1;
    if (n.is_input(s)) clocks.insert(n.names[s]);
    if (driver[s] >= 0)
      for (int f : n.gates[driver[s]].fanins) stack.push_back(f);
  }
  return clocks;
}

struct CompareOptions {
  uint64_t seed = 1;
  int steps = 2000;
  int warmup = 8;
  std::string gsr;                   // the global set/reset input, "" none
  std::set<std::string> held_low;    // inputs that stay 0
};

// Input vectors for the netlists. Clocks, clock enables and asynchronous
// sets and resets change in steps of their own (in zero-delay simulation a
// latch whose enable or reset changes with its data races); each step
// toggles one of them or gives new data to the others. In the warm-up the
// enables go to 1, then every clock pulses after each new data vector.
// Asynchronous controls rest at their inactive value; preset and clear are
// never active together. The global set/reset input is one of them; held
// inputs stay 0.
struct Stimulus {
  std::vector<std::string> inputs;
  std::vector<std::vector<Value>> vectors;
  std::size_t warmup_vectors = 0;  // the first ones, not compared
  std::map<std::string, Value> at(std::size_t k) const {
    std::map<std::string, Value> values;
    for (std::size_t i = 0; i < inputs.size(); ++i) values[inputs[i]] = vectors[k][i];
    return values;
  }
};

inline Stimulus make_stimulus(const std::vector<const Netlist*>& netlists, CompareOptions options = {}) {
  Stimulus stimulus;
  std::set<std::string> known, clocks, enables, asynchronous;
  std::map<std::string, Value> inactive;  // of asynchronous inputs: the value at which they rest
  std::vector<std::pair<std::string, std::string>> exclusive;
  auto asynchronous_input = [&](const std::string& name, bool low) {
    asynchronous.insert(name);
    inactive.emplace(name, low ? V1 : V0);
  };
  for (const Netlist* n : netlists) {
    for (const std::string& name : n->input_names())
      if (known.insert(name).second) stimulus.inputs.push_back(name);
    for (const std::string& c : clock_inputs(*n)) clocks.insert(c);
    for (const Register& r : n->registers) {
      int e = source_input(*n, r.enable);
      if (e >= 0 && r.code != 7) enables.insert(n->names[e]);
      int i = source_input(*n, r.init), j = source_input(*n, r.init2);
      if (r.code >= 4 && r.code <= 6 && i >= 0) asynchronous_input(n->names[i], r.init_low);
      if (r.code == 6 && j >= 0) asynchronous_input(n->names[j], r.init2_low);
      if (r.code == 6 && i >= 0 && j >= 0) exclusive.push_back({n->names[i], n->names[j]});
    }
  }
  if (!options.gsr.empty() && known.count(options.gsr)) asynchronous_input(options.gsr, false);
  auto active = [&](const std::string& name) {
    auto found = inactive.find(name);
    return found == inactive.end() ? V1 : v_not(found->second);
  };
  std::vector<std::string> own;  // the inputs with steps of their own
  std::set<std::string> own_set;
  for (const std::string& held : options.held_low) own_set.insert(held);
  for (const std::set<std::string>* group : {&clocks, &enables, &asynchronous})
    for (const std::string& name : *group)
      if (own_set.insert(name).second) own.push_back(name);
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < stimulus.inputs.size(); ++i) position[stimulus.inputs[i]] = i;
  std::mt19937_64 random(options.seed);
  std::vector<Value> vector(stimulus.inputs.size(), V0);
  for (auto& [name, rest] : inactive) vector[position[name]] = rest;
  auto push = [&]() { stimulus.vectors.push_back(vector); };
  auto new_data = [&]() {
    for (std::size_t i = 0; i < vector.size(); ++i)
      if (!own_set.count(stimulus.inputs[i])) vector[i] = (random() & 1) ? V1 : V0;
  };
  auto toggle = [&](const std::string& name) {
    Value& v = vector[position[name]];
    if (v_not(v) == active(name))
      for (auto& [i, j] : exclusive)
        if ((i == name && vector[position[j]] == active(j)) || (j == name && vector[position[i]] == active(i)))
          return;
    v = v_not(v);
  };
  if (options.warmup > 0)
    for (const std::string& e : enables) {
      vector[position[e]] = V1;
      push();
    }
  for (int w = 0; w < options.warmup; ++w) {
    new_data();
    push();
    for (const std::string& c : clocks) {
      for (int edge = 0; edge < 2; ++edge) {
        toggle(c);
        push();
      }
    }
  }
  stimulus.warmup_vectors = stimulus.vectors.size();
  for (int step = 0; step < options.steps; ++step) {
    if (!own.empty() && random() % 3 == 0)
      toggle(own[random() % own.size()]);
    else
      new_data();
    push();
  }
  return stimulus;
}

// Registers start at 0; a register of b named as the inverted form of a
// register of a starts at 1.
inline void start_inverted_registers_high(const Netlist& a, const Netlist& b, Simulator& sb) {
  std::set<std::string> inverted;
  for (const Register& r : a.registers) inverted.insert(inverted_name(r.name));
  for (std::size_t r = 0; r < b.registers.size(); ++r)
    if (inverted.count(b.registers[r].name)) sb.set_state(r, V1);
}

// "" when the true outputs of a and b (matched by name) agree after every
// step of the stimulus after its warm-up; else the first difference.
inline std::string compare(const Netlist& a, const Netlist& b, CompareOptions options = {}) {
  std::set<std::string> outputs_a, outputs_b;
  for (auto& [name, s] : a.outputs) outputs_a.insert(name);
  for (auto& [name, s] : b.outputs) outputs_b.insert(name);
  if (outputs_a != outputs_b) return "the output ports differ";
  Stimulus stimulus = make_stimulus({&a, &b}, options);
  Simulator sa(a, options.gsr.empty() ? -1 : a.find(options.gsr)), sb(b, options.gsr.empty() ? -1 : b.find(options.gsr));
  start_inverted_registers_high(a, b, sb);
  std::vector<int> inputs_a, inputs_b;
  for (const std::string& name : stimulus.inputs) {
    inputs_a.push_back(a.find(name));
    inputs_b.push_back(b.find(name));
  }
  struct Port {
    std::string name;
    int in_a, in_b;
  };
  std::vector<Port> outputs;
  for (auto& [name, s] : a.outputs)
    for (auto& [other, t] : b.outputs)
      if (other == name) outputs.push_back({name, s, t});
  for (std::size_t k = 0; k < stimulus.vectors.size(); ++k) {
    sa.apply(inputs_a, stimulus.vectors[k]);
    sb.apply(inputs_b, stimulus.vectors[k]);
    if (k < stimulus.warmup_vectors) continue;
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      Value x = sa.value(outputs[o].in_a), y = sb.value(outputs[o].in_b);
      if (x == y) continue;
      std::string text = "step " + std::to_string(k - stimulus.warmup_vectors) + ": output " + outputs[o].name +
                         " is " + value_char(x) + " / " + value_char(y) + " with";
      for (auto& [input, v] : stimulus.at(k)) text += " " + input + "=" + value_char(v);
      return text;
    }
  }
  return "";
}

}  // namespace seq
