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
};

// Internal nodes over earlier signals, several outputs.
inline std::string random_blif(std::mt19937& rng, int inputs, int nodes, const node_shape& shape = {}) {
  std::vector<std::string> signals;
  std::string text = ".model r\n.inputs";
  for (int i = 0; i < inputs; ++i) {
    signals.push_back("x" + std::to_string(i));
    text += " " + signals.back();
  }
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
    body += ".names";
    for (auto& f : fanins) body += " " + f;
    body += " " + name + "\n";
    int cubes = 1 + int(rng() % unsigned(shape.cube_choices));
    for (int c = 0; c < cubes; ++c) {
      std::string row;
      for (std::size_t i = 0; i < fanins.size(); ++i) row += shape.literals[rng() % shape.literals.size()];
      body += row + " 1\n";
    }
    signals.push_back(name);
  }
  text += "\n.outputs";
  for (int k = std::max(0, nodes - 4); k < nodes; ++k) text += " n" + std::to_string(k);
  for (int k = 0; k + 4 < nodes; k += 3) text += " n" + std::to_string(k);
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

}  // namespace randomnet
