#pragma once
// Expression trees of the test-side netlist readers (written Verilog,
// written CUPL) and their gates in the sequential kit's netlist: each
// reader parses its own operators into these trees and names its leaves.
#include <functional>
#include <string>
#include <vector>

#include "seq_kit.h"

namespace lexpr {

struct Expr {
  char op = 0;  // 0 leaf, '!' not, '&' and, '|' or, '^' exclusive or
  std::string leaf;
  std::vector<Expr> args;
};

// A chain of one operator over the next tighter level: operand (token
// operand)*, one node with every operand.
template <class Lexer, class Operand>
Expr parse_chain(Lexer& lx, const std::string& token, char op, Operand operand) {
  Expr e = operand(lx);
  while (lx.peek() == token) {
    lx.next();
    Expr rest = operand(lx);
    if (e.op != op) e = Expr{op, "", {e}};
    e.args.push_back(rest);
  }
  return e;
}

// Gates computing expressions; leaf gives the signal of a leaf's text (it
// may add a gate, as for a constant).
struct GateBuilder {
  seq::Netlist& n;
  std::function<int(GateBuilder&, const std::string&)> leaf;
  int temporaries = 0;

  int fresh() { return n.signal("$t" + std::to_string(temporaries++)); }
  int constant(bool one) {
    seq::Gate g;
    g.output = fresh();
    if (one) g.cubes = {""};
    n.gates.push_back(g);
    return g.output;
  }
  int read(const std::string& text) { return leaf(*this, text); }
  // A gate computing e onto output (a fresh signal when output < 0).
  int build(const Expr& e, int output = -1) {
    if (e.op == 0 && output < 0) return read(e.leaf);
    seq::Gate g;
    if (e.op == 0) {
      g.fanins = {read(e.leaf)};
      g.cubes = {"1"};
    } else if (e.op == '!') {
      g.fanins = {build(e.args[0])};
      g.cubes = {"0"};
    } else {
      for (const Expr& a : e.args) g.fanins.push_back(build(a));
      std::size_t k = g.fanins.size();
      if (e.op == '&') g.cubes = {std::string(k, '1')};
      if (e.op == '|')
        for (std::size_t i = 0; i < k; ++i) {
          std::string cube(k, '-');
          cube[i] = '1';
          g.cubes.push_back(cube);
        }
      if (e.op == '^')  // odd parity
        for (uint32_t m = 0; m < (1u << k); ++m) {
          if (__builtin_popcount(m) % 2 == 0) continue;
          std::string cube;
          for (std::size_t i = 0; i < k; ++i) cube += (m >> i) & 1 ? '1' : '0';
          g.cubes.push_back(cube);
        }
    }
    g.output = output >= 0 ? output : fresh();
    n.gates.push_back(g);
    return g.output;
  }
};

}  // namespace lexpr
