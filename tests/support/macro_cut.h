#pragma once
// The logic around one vendor macro instance, the macro cut out: the nets
// the instance drives ("=+") become free inputs, the nets it reads ("=-")
// outputs, beside every other net the ".names" lines read without driving
// (inputs) or drive (outputs). Evaluated by the combinational BLIF kit, so
// the buffers between the macro's ports and the design's nets are checked
// by truth table while the macro stays a black box. Adders, whose function
// is known, can instead be written out as logic (with_adders_expanded).
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "blif_logic_sim.h"

namespace macrocut {

struct Instance {
  std::string macro, name;
  std::map<std::string, std::string> reads, drives;  // port -> net
};

// " Port=-net" and " Port=+net" of an instance line; "Port=-" (no net) is
// left out.
inline Instance parse_instance(const std::string& line) {
  std::istringstream in(line);
  Instance i;
  std::string keyword;
  in >> keyword >> i.macro >> i.name;
  for (std::string w; in >> w;) {
    std::size_t at = w.find('=');
    if (at == std::string::npos || at + 2 > w.size()) continue;
    std::string net = w.substr(at + 2);
    if (net.empty()) continue;
    (w[at + 1] == '-' ? i.reads : i.drives)[w.substr(0, at)] = net;
  }
  return i;
}

struct Cut {
  Instance instance;
  std::vector<std::string> inputs, outputs;
  std::string blif;
};

// The ".names" blocks of text (other lines dropped) around the instance line.
inline Cut cut(const std::string& text, const std::string& instance_line) {
  Cut c;
  c.instance = parse_instance(instance_line);
  std::istringstream in(text);
  std::string names;
  std::set<std::string> read, driven;
  bool in_names = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".names", 0) == 0) {
      std::istringstream w(line);
      std::vector<std::string> nets;
      for (std::string x; w >> x;) nets.push_back(x);
      for (std::size_t k = 1; k + 1 < nets.size(); ++k) read.insert(nets[k]);
      if (nets.size() > 1) driven.insert(nets.back());
      names += line + "\n";
      in_names = true;
    } else if (in_names && !line.empty() && line[0] != '.') {
      names += line + "\n";
    } else {
      in_names = false;
    }
  }
  std::set<std::string> inputs;
  for (const auto& [port, net] : c.instance.drives) inputs.insert(net);
  for (const std::string& n : read)
    if (!driven.count(n)) inputs.insert(n);
  for (const auto& [port, net] : c.instance.reads)
    if (!driven.count(net)) inputs.insert(net);
  c.inputs.assign(inputs.begin(), inputs.end());
  c.outputs.assign(driven.begin(), driven.end());
  c.blif = ".model cut\n.inputs";
  for (const std::string& i : c.inputs) c.blif += " " + i;
  c.blif += "\n.outputs";
  for (const std::string& o : c.outputs) c.blif += " " + o;
  c.blif += "\n" + names + ".end\n";
  return c;
}

// Each ".pmacro ADD_SUB" line of the text as a ripple-carry adder of
// ".names" lines: sum port (SUM or FUNC) = A + B, C_OUT the carry out (an
// adder whose ADD_SUB or C_IN port is connected is left out: counted in
// *adders, its outputs stay undriven).
inline std::string with_adders_expanded(const std::string& text, int* adders) {
  std::istringstream in(text);
  std::string out;
  *adders = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".pmacro ADD_SUB ", 0) != 0) {
      out += line + "\n";
      continue;
    }
    ++*adders;
    Instance add = parse_instance(line);
    if (add.reads.count("ADD_SUB") || add.reads.count("C_IN")) continue;
    std::string carry = add.name + "$c0";
    out += ".names " + carry + "\n";
    for (int i = 0;; ++i) {
      std::string k = "<" + std::to_string(i) + ">";
      if (!add.reads.count("A" + k)) break;
      std::string a = add.reads.at("A" + k), b = add.reads.at("B" + k);
      std::string sum = add.drives.count("SUM" + k) ? add.drives.at("SUM" + k) : add.drives.at("FUNC" + k);
      std::string next = add.name + "$c" + std::to_string(i + 1);
      out += ".names " + a + " " + b + " " + carry + " " + sum + "\n100 1\n010 1\n001 1\n111 1\n";
      out += ".names " + a + " " + b + " " + carry + " " + next + "\n11- 1\n1-1 1\n-11 1\n";
      carry = next;
    }
    out += ".names " + carry + " " + add.drives.at("C_OUT") + "\n1 1\n";
  }
  return out;
}

}  // namespace macrocut
