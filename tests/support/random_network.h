#pragma once
// Random multi-level networks for the algebraic tests, and the function
// check they are held to: truth tables up to 16 inputs, a SAT miter beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "network_kit.h"

namespace randomnet {

// How wide the random nodes are; the defaults are the algebraic tests'.
struct node_shape {
  int fanin_choices = 4;           // 2 to 1 + fanin_choices fanins
  int cube_choices = 5;            // 1 to cube_choices cubes
  std::string literals = "01--";  // one drawn per cube position
  // One node in `ugly` (0: none) takes a shape that legal BLIF allows and
  // the optimiser's own passes make: a repeated fanin, a constant that keeps
  // its fanins, a constant without fanins, a buffer, an inverter, an off-set
  // cover. Such texts also have an unused input and an input listed as an
  // output.
  int ugly = 4;
};

namespace detail {

inline std::string cube_row(std::mt19937& rng, std::size_t fanins, const std::string& literals) {
  std::string row;
  for (std::size_t i = 0; i < fanins; ++i) row += literals[rng() % literals.size()];
  return row;
}

// The cover rows of an ugly node over its fanins (repeats allowed), or "" to
// keep the ordinary shape.
inline std::string ugly_rows(std::mt19937& rng, std::vector<std::string>& fanins, const node_shape& shape) {
  switch (rng() % 7) {
    case 0: {  // a fanin twice, in any of the rows' literals
      fanins.push_back(fanins[rng() % fanins.size()]);
      std::string rows;
      for (int c = 1 + int(rng() % 3); c > 0; --c) rows += cube_row(rng, fanins.size(), shape.literals) + " 1\n";
      return rows;
    }
    case 1:  // constant 1 over its fanins
      return std::string(fanins.size(), '-') + " 1\n";
    case 2:  // constant 0 over its fanins: no rows
      return "\n";
    case 3:  // constant without fanins
      fanins.clear();
      return rng() % 2 ? "1\n" : "\n";
    case 4:  // buffer
      fanins.resize(1);
      return "1 1\n";
    case 5:  // inverter
      fanins.resize(1);
      return "0 1\n";
    default: {  // off-set rows
      std::string rows;
      for (int c = 1 + int(rng() % 3); c > 0; --c) rows += cube_row(rng, fanins.size(), shape.literals) + " 0\n";
      return rows;
    }
  }
}

}  // namespace detail

// Internal nodes over earlier signals, several outputs.
inline std::string random_blif(std::mt19937& rng, int inputs, int nodes, const node_shape& shape = {}) {
  std::vector<std::string> signals;
  std::string text = ".model r\n.inputs";
  for (int i = 0; i < inputs; ++i) {
    signals.push_back("x" + std::to_string(i));
    text += " " + signals.back();
  }
  // Never read by a node.
  if (shape.ugly) text += " unused";
  std::string body;
  for (int k = 0; k < nodes; ++k) {
    std::vector<std::string> fanins;
    int want = 2 + int(rng() % unsigned(shape.fanin_choices));
    for (int tries = 0; tries < 20 && int(fanins.size()) < want; ++tries) {
      // Mostly recent signals, so the network gets deep.
      // Two draws in sequence: both builds then make the same networks.
      std::size_t reach = std::min<std::size_t>(signals.size(), 8 + rng() % 2 * signals.size());
      std::size_t back = rng() % reach;
      const std::string& s = signals[signals.size() - 1 - back];
      if (std::find(fanins.begin(), fanins.end(), s) == fanins.end()) fanins.push_back(s);
    }
    std::string name = "n" + std::to_string(k);
    std::string rows;
    if (shape.ugly && rng() % unsigned(shape.ugly) == 0) rows = detail::ugly_rows(rng, fanins, shape);
    if (rows.empty()) {
      int cubes = 1 + int(rng() % unsigned(shape.cube_choices));
      for (int c = 0; c < cubes; ++c) rows += detail::cube_row(rng, fanins.size(), shape.literals) + " 1\n";
    }
    if (rows == "\n") rows.clear();
    body += ".names";
    for (auto& f : fanins) body += " " + f;
    body += " " + name + "\n" + rows;
    signals.push_back(name);
  }
  text += "\n.outputs";
  for (int k = std::max(0, nodes - 4); k < nodes; ++k) text += " n" + std::to_string(k);
  for (int k = 0; k + 4 < nodes; k += 3) text += " n" + std::to_string(k);
  // An input that is also an output port.
  if (shape.ugly && inputs > 0) text += " x" + std::to_string(inputs - 1);
  return text + "\n" + body + ".end\n";
}

// Equal outputs (by name) over equal inputs (by name).
inline void expect_same_function(network_record* a, network_record* b, const std::string& what) {
  if (network_count_pi(a) <= 16) {
    std::vector<std::string> order;
    for (node_record* input : kit::nodes_of(a->inputs)) order.push_back(input->name);
    kit::TruthTables ta = kit::truth_tables(a, order), tb = kit::truth_tables(b, order);
    std::map<std::string, std::string> fa, fb;
    for (std::size_t o = 0; o < ta.outputs.size(); ++o) fa[ta.outputs[o]] = kit::table_text(ta, o);
    for (std::size_t o = 0; o < tb.outputs.size(); ++o) fb[tb.outputs[o]] = kit::table_text(tb, o);
    EXPECT_EQ(fa, fb) << what;
    return;
  }
  if (!oracle::cadical_available()) GTEST_SKIP() << "cadical is not installed";
  EXPECT_EQ(kit::prove(a, b), kit::Verdict::Equal) << what;
}

// The same, for two texts in the kit's subset, each read with the kit.
inline void expect_same_text_function(const std::string& a, const std::string& b, const std::string& what) {
  network_record* x = kit::read_blif(a);
  network_record* y = kit::read_blif(b);
  expect_same_function(x, y, what);
  network_free(y);
  network_free(x);
}

}  // namespace randomnet
