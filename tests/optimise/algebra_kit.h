/*
 * Builds small sum-of-products nodes over eight named primary inputs and reads them back in two
 * ways. One turns the cubes into sets of literals or sorted text, for checks of the exact form;
 * the other computes a 256-entry truth table, for checks of the function. Tests derive from the
 * fixture, which creates the leaves before each test and frees them with their network afterwards.
 * Nodes built by the fixture belong to the test, which has to free them.
 */
#pragma once
// Nodes over named leaves for the algebraic tests: built from cube texts,
// read back as sorted literal sets, and evaluated from the raw fanin arrays
// and cube bits (fanins that are not leaves are evaluated recursively).
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cover_oracle.h"
#include "frame/MemManage.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace algebra {

// Eight leaves give 2^8 = 256 input combinations, the width of Table and the loop bound in eval;
// the three must change together.
constexpr int kLeaves = 8;
using Table = std::bitset<256>;
// A cube as a set of literals: (leaf or node, phase 1 positive / 0 complemented).
using Literal = std::pair<const node_record*, int>;
using LiteralCube = std::set<Literal>;

inline std::vector<LiteralCube> cubes_of(const node_record* node) {
  std::vector<LiteralCube> cubes;
  for (int c = 0; node->function && c < node->function->count; ++c) {
    LiteralCube cube;
    const unsigned* bits = sf_set_at(node->function, c);
    for (int i = 0; i < node->fanin_count; ++i) {
      // Two bits per fanin: 2 is the positive literal, 1 the complemented one, and 3 means the
      // fanin is absent. 0 allows neither value, so the cube would be empty, and this throws.
      int value = cube_input_value(bits, i);
      if (value == 0) throw std::runtime_error("void literal");
      if (value != 3) cube.insert({node->fanin[i], value == 2 ? 1 : 0});
    }
    cubes.push_back(cube);
  }
  return cubes;
}

// Ignores the order of the cubes but keeps repeats, so a duplicated cube makes two nodes differ.
inline std::multiset<LiteralCube> cube_multiset(const node_record* node) {
  auto cubes = cubes_of(node);
  return {cubes.begin(), cubes.end()};
}

inline std::string cube_text(const LiteralCube& cube) {
  std::vector<std::string> words;
  for (auto& [node, phase] : cube) words.push_back(std::string(node->name ? node->name : "?") + (phase ? "" : "'"));
  std::sort(words.begin(), words.end());
  std::string text;
  for (auto& w : words) text += w;
  return text.empty() ? "1" : text;
}

// Sorted cubes joined by " + "; "0" for no cube.
inline std::string sop_text(const node_record* node) {
  // Sorting makes the text independent of cube and fanin order: rows --0 and 11- over a, b, c give
  // "ab + c'".
  std::vector<std::string> cubes;
  for (auto& cube : cubes_of(node)) cubes.push_back(cube_text(cube));
  std::sort(cubes.begin(), cubes.end());
  std::string text;
  for (auto& c : cubes) text += (text.empty() ? "" : " + ") + c;
  return text.empty() ? "0" : text;
}

class LeafFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cover_work_state_reset();
    net = network_create();
    for (int i = 0; i < kLeaves; ++i) {
      node_record* leaf = node_new();
      network_make_primary_input(net, leaf);
      network_change_name(net, leaf, save_string(std::string(1, char('a' + i)).c_str()));
      leaves.push_back(leaf);
    }
  }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }

  // Valid for 'a' to 'h' only; the index isn't checked.
  node_record* leaf(char name) { return leaves[name - 'a']; }

  // From cube texts over the given fanin names: '1', '0', '-' per position.
  node_record* sop(const std::string& fanin_names, const std::vector<std::string>& cubes) {
    std::vector<node_record*> fanins;
    for (char ch : fanin_names) fanins.push_back(leaf(ch));
    return raw(fanins, cubes);
  }

  node_record* raw(const std::vector<node_record*>& fanins, const std::vector<std::string>& cubes) {
    int n = int(fanins.size());
    sf_family* cover = sf_alloc(int(cubes.size()), 2 * n);
    word_set cube = set_alloc_empty(2 * n);
    for (auto& text : cubes) {
      set_make_empty(cube, 2 * n);
      // "10-" becomes 2, 1, 3. Any character other than 1 and 0 counts as absent.
      for (int i = 0; i < n; ++i) cube_set_input_value(cube, i, text[i] == '1' ? 2 : text[i] == '0' ? 1 : 3);
      sf_push_set(cover, cube);
    }
    set_release(cube);
    node_record* node = node_from_cover(cover, fanin_array_copy(fanins.data(), n), n);
    // The flags are set without a check, so callers must pass distinct fanins and cubes none of
    // which contains another.
    node->flags |= NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL;
    return node;
  }

  // Distinct fanins drawn from the leaves, distinct cubes none of which
  // contains another, at least one literal each.
  node_record* random_minimal(int max_fanins, int max_cubes) {
    std::vector<node_record*> pool = leaves;
    std::shuffle(pool.begin(), pool.end(), rng);
    int n = 1 + int(rng() % max_fanins);
    // max_fanins must not exceed 8, or the resize would add null fanins.
    pool.resize(n);
    int want = int(rng() % (max_cubes + 1));
    std::vector<std::string> cubes;
    // The attempts are capped, so the node may get fewer cubes than wanted; none at all gives
    // constant 0.
    for (int attempt = 0; attempt < 4 * want && int(cubes.size()) < want; ++attempt) {
      std::string text;
      for (int i = 0; i < n; ++i) text += "01--"[rng() % 4];
      if (text.find_first_not_of('-') == std::string::npos) continue;
      auto inside = [](const std::string& x, const std::string& y) {  // x within y
        for (std::size_t i = 0; i < x.size(); ++i)
          if (y[i] != '-' && x[i] != y[i]) return false;
        return true;
      };
      bool clash = false;
      // Tests both directions, which also rejects an equal cube.
      for (auto& other : cubes) clash = clash || inside(text, other) || inside(other, text);
      if (!clash) cubes.push_back(text);
    }
    return raw(pool, cubes);
  }

  Table eval(const node_record* node) {
    auto at = std::find(leaves.begin(), leaves.end(), node);
    if (at != leaves.end()) {
      int v = int(at - leaves.begin());
      Table t;
      // Bit v of the entry number m is the value of leaf v, so leaf a alternates 0, 1 and leaf b
      // runs 0, 0, 1, 1.
      for (int m = 0; m < 256; ++m) t[m] = (m >> v) & 1;
      return t;
    }
    if (!node->function) throw std::runtime_error("no function");
    Table result;
    std::vector<Table> inputs;
    for (int i = 0; i < node->fanin_count; ++i) inputs.push_back(eval(node->fanin[i]));
    for (int c = 0; c < node->function->count; ++c) {
      const unsigned* cube = sf_set_at(node->function, c);
      Table term;
      term.set();
      for (int i = 0; i < node->fanin_count; ++i) {
        // Word 0 is skipped, so the literals start at word 1, sixteen to a word: fanin 16 sits in
        // the lowest bits of word 2.
        unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
        if (bits == 2) term &= inputs[i];
        if (bits == 1) term &= ~inputs[i];
        if (bits == 0) term.reset();
      }
      result |= term;
    }
    return result;
  }

  network_record* net = nullptr;
  std::vector<node_record*> leaves;
  std::mt19937 rng{20261231};
};

}  // namespace algebra
