#pragma once
// A reader of the technology-library tables as the repository keeps them
// (markdown tables, tests/netlist/data/technology_libraries.md), and the meaning of each cell over its
// pins. It knows nothing of the compiled-in records, so the tests compare
// the records with the text and the written netlists with the same source.
//
// Expansion rules: a gate cell entry "AND2, AND2A [1], AND2B [2]; AND3 ..."
// gives one row per entry; the entries between two ";" share their input
// count, which is the first number in the group's first name; "[k]" is the
// count of inverted inputs. A register line with init codes "2, 3" gives
// one row per code, in the order written. "(10)" after a Q pin is INOUT.
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace libtab {

struct Cell {
  int function = 0;
  int variant = 0;
  int inputs = 0;
  int inverted = 0;
  std::vector<std::string> pins;
  std::string output;
  std::string name;
};

struct Register {
  int kind = 0;
  int register_class = 0;
  int code = 0;
  std::string name, d, clock, enable, preset, clear, q, second;  // "" for none
  int q_direction = 8;
};

struct Pad {
  std::string name, pin;
  int direction = 0;
};

struct Library {
  std::string name;
  std::vector<std::string> backends;
  int and_fanin = 0, or_fanin = 0, pad_style = 0, inverted_limit = 0, inverted_last = 0, fanout_limit = 0;
  std::string vcc, gnd;  // "" for none
  std::vector<Pad> pads;
  std::vector<Cell> cells;
  std::vector<Register> registers;
  std::string shares_tables_of;  // the library whose tables these are, "" when its own
  bool async_low = false;        // preset and clear pins act at 0 (see async_active_low)
};

struct Tables {
  std::vector<Library> libraries;
  std::vector<Register> virtex;

  const Library* find(const std::string& name) const {
    for (const Library& l : libraries)
      if (l.name == name) return &l;
    return nullptr;
  }
  const Cell* cell(const std::string& library, const std::string& cell_name) const {
    const Library* l = find(library);
    if (!l) return nullptr;
    for (const Cell& c : l->cells)
      if (c.name == cell_name) return &c;
    return nullptr;
  }
};

// The rows name their preset and clear pins but not the level they act
// at. That level is the one the library's register preparation works to:
// Altera ties a missing preset or clear to 1 and turns level latches into
// flip-flops whose computed preset and clear act at 0; Atmel and Atmel PLD
// give registers without an initial value a reset tied to 1; Motorola's
// latches of gates take active-low preset and clear. Every other library
// ties missing controls to 0 or leaves them out: active at 1.
inline bool async_active_low(const std::string& library) {
  for (const char* low : {"Altera_altsyn", "Atmel", "AtmelPLD", "Motorola"})
    if (library == low) return true;
  return false;
}

namespace detail {

inline std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

inline std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) out.push_back(trim(part));
  return out;
}

inline std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The cells of a table line "| a | b |".
inline std::vector<std::string> row_cells(const std::string& line) {
  std::vector<std::string> cells = split(line, '|');
  if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
  return cells;
}

inline int leading_int(const std::string& s) {
  std::size_t used = 0;
  int value = std::stoi(trim(s), &used);
  return value;
}

inline std::string unticked(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '`') out += c;
  return trim(out);
}

inline std::string none_as_empty(const std::string& s) { return s == "-" ? "" : s; }

inline int first_number(const std::string& name) {
  std::size_t at = name.find_first_of("0123456789");
  if (at == std::string::npos) throw std::runtime_error("gate name without an input count: " + name);
  return std::stoi(name.substr(at));
}

inline std::vector<std::string> pin_list(const std::string& column) {
  std::string text = column.substr(0, column.find('('));
  if (trim(text) == "-") return {};
  return words(text);
}

inline void add_cells(Library& library, const std::vector<std::string>& c) {
  if (c.size() < 5) throw std::runtime_error("short cell row in " + library.name);
  int function = leading_int(c[0]);
  int variant = leading_int(c[1]);
  std::vector<std::string> pins = pin_list(c[3]);
  if (function != 6 && function != 7) {
    library.cells.push_back({function, variant, int(pins.size()), 0, pins, c[4], c[2]});
    return;
  }
  for (const std::string& group : split(c[2], ';')) {
    std::vector<std::string> entries = split(group, ',');
    int n = first_number(entries.front());
    if (n > int(pins.size())) throw std::runtime_error("too few pins for " + entries.front());
    std::vector<std::string> used(pins.begin(), pins.begin() + n);
    for (const std::string& entry : entries) {
      std::smatch m;
      static const std::regex marked(R"(^(\S+)\s*\[(\d+)\]$)");
      if (std::regex_match(entry, m, marked))
        library.cells.push_back({function, variant, n, std::stoi(m[2]), used, c[4], m[1]});
      else
        library.cells.push_back({function, variant, n, 0, used, c[4], entry});
    }
  }
}

inline void add_registers(std::vector<Register>& table, const std::vector<std::string>& c) {
  if (c.size() < 11) throw std::runtime_error("short register row " + (c.empty() ? "" : c[0]));
  Register r;
  r.kind = leading_int(c[0]);
  r.register_class = leading_int(c[1]);
  r.name = c[3];
  r.d = none_as_empty(c[4]);
  r.clock = none_as_empty(c[5]);
  r.enable = none_as_empty(c[6]);
  r.preset = none_as_empty(c[7]);
  r.clear = none_as_empty(c[8]);
  std::string q = c[9];
  if (std::size_t mark = q.find("(10)"); mark != std::string::npos) {
    r.q_direction = 10;
    q = trim(q.substr(0, mark));
  }
  r.q = q;
  r.second = none_as_empty(c[10]);
  for (const std::string& code : split(c[2], ',')) {
    r.code = std::stoi(code);
    table.push_back(r);
  }
}

inline std::vector<Pad> pad_list(const std::string& column) {
  std::vector<Pad> pads;
  if (column == "-") return pads;
  static const std::regex pad(R"(^(\S+) pin (\S+) direction (\d+)$)");
  for (const std::string& entry : split(column, ';')) {
    std::smatch m;
    if (!std::regex_match(entry, m, pad)) throw std::runtime_error("pad entry " + entry);
    pads.push_back({m[1], m[2], std::stoi(m[3])});
  }
  return pads;
}

inline void add_parameters(Tables& t, const std::vector<std::string>& c) {
  if (c.size() < 11) throw std::runtime_error("short parameter row");
  Library l;
  l.name = c[0];
  for (std::string b : split(c[1], ',')) {
    b = unticked(b);
    if (std::size_t more = b.find(" and subclasses"); more != std::string::npos) b.resize(more);
    l.backends.push_back(b);
  }
  l.and_fanin = std::stoi(c[2]);
  l.or_fanin = std::stoi(c[3]);
  l.pad_style = std::stoi(c[4]);
  l.inverted_limit = std::stoi(c[5]);
  l.inverted_last = std::stoi(c[6]);
  l.fanout_limit = std::stoi(c[7]);
  l.vcc = none_as_empty(c[8]);
  l.gnd = none_as_empty(c[9]);
  l.pads = pad_list(c[10]);
  l.async_low = async_active_low(l.name);
  t.libraries.push_back(l);
}

}  // namespace detail

// The tables of the technology-library section of the text.
inline Tables parse(const std::string& text) {
  using namespace detail;
  Tables t;
  std::istringstream in(text);
  std::string line;
  bool in_section = false;
  enum class Block { None, Parameters, Cells, Registers, Virtex } block = Block::None;
  Library* current = nullptr;
  bool header_seen = false;
  std::vector<std::pair<std::string, std::string>> shared;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) == 0) {
      if (in_section) break;
      in_section = line.find("Technology libraries") != std::string::npos;
      continue;
    }
    if (!in_section) continue;
    std::string s = trim(line);
    std::smatch m;
    static const std::regex shares(R"re("(\S+)" uses the same cell and register tables as "(\S+)")re");
    if (std::regex_search(s, m, shares)) shared.push_back({m[1], m[2]});
    if (s.empty()) continue;
    if (s[0] != '|') {
      block = Block::None;
      header_seen = false;
      static const std::regex title(R"(^(\S+) (cells|registers):$)");
      if (std::regex_match(s, m, title)) {
        current = nullptr;
        for (Library& l : t.libraries)
          if (l.name == m[1]) current = &l;
        if (!current) throw std::runtime_error("tables of an unknown library " + std::string(m[1]));
        block = m[2] == "cells" ? Block::Cells : Block::Registers;
      } else if (s.rfind("Virtex register table", 0) == 0) {
        block = Block::Virtex;
      }
      continue;
    }
    std::vector<std::string> c = row_cells(s);
    if (!header_seen) {
      header_seen = true;
      if (block == Block::None && !c.empty() && c[0] == "library") block = Block::Parameters;
      continue;
    }
    if (!c.empty() && c[0].rfind("---", 0) == 0) continue;
    switch (block) {
      case Block::Parameters: add_parameters(t, c); break;
      case Block::Cells: add_cells(*current, c); break;
      case Block::Registers: add_registers(current->registers, c); break;
      case Block::Virtex: add_registers(t.virtex, c); break;
      case Block::None: break;
    }
  }
  for (auto& [user, owner] : shared) {
    Library* u = nullptr;
    const Library* o = t.find(owner);
    for (Library& l : t.libraries)
      if (l.name == user) u = &l;
    if (!u || !o) throw std::runtime_error("shared tables of " + user);
    u->cells = o->cells;
    u->registers = o->registers;
    u->shares_tables_of = owner;
  }
  return t;
}

// The tables of the file; nothing when it cannot be read.
inline std::optional<Tables> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return parse(s.str());
}

// ---- What a cell computes ----

// Gates with k inverted inputs invert their first k pins, or their last k
// when the library puts inverted inputs last.
inline bool pin_inverted(const Cell& cell, bool inverted_last, int i, int pins) {
  return inverted_last ? i >= pins - cell.inverted : i < cell.inverted;
}

// The output of a logic cell for the values of its input pins, in pin
// order.

inline bool cell_value(const Cell& cell, bool inverted_last, const std::vector<bool>& pins) {
  auto pin = [&](int i) { return pins[std::size_t(i)] != pin_inverted(cell, inverted_last, i, int(pins.size())); };
  switch (cell.function) {
    case 0:
    case 1:
    case 4: return pins.at(0);
    case 5: return !pins.at(0);
    case 6: {
      bool all = true;
      for (int i = 0; i < int(pins.size()); ++i) all = all && pin(i);
      return all;
    }
    case 7: {
      bool any = false;
      for (int i = 0; i < int(pins.size()); ++i) any = any || pin(i);
      return any;
    }
    case 8:
      if (cell.variant == 11) return pins.at(0) != pins.at(1);
      if (cell.variant == 13) return pins.at(0) == pins.at(1);
      if (cell.variant == 15) return pins.at(2) ? pins.at(1) : pins.at(0);
      break;
    default: break;
  }
  throw std::runtime_error("no meaning for cell " + cell.name);
}

}  // namespace libtab
