#pragma once
// Helpers of the network BDD and verification tests: random networks in the
// kit's BLIF subset, a renaming shuffle of such a text, a planted literal
// flip, and an evaluator of one input assignment from the raw fanin arrays
// and cube bits.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "network_kit.h"

namespace ntkit {

struct RandomShape {
  int inputs = 5;
  int nodes = 8;
  int outputs = 3;
  int max_fanins = 3;
  int max_cubes = 3;
};

// A random network: internal node k reads earlier signals; the outputs are
// distinct nodes among the later half.
inline std::string random_blif(std::mt19937& rng, const RandomShape& shape) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<std::string> signals;
  std::string text = ".model r\n.inputs";
  for (int i = 0; i < shape.inputs; ++i) {
    signals.push_back("i" + std::to_string(i));
    text += " " + signals.back();
  }
  std::string body;
  for (int k = 0; k < shape.nodes; ++k) {
    std::string name = "n" + std::to_string(k);
    int fanins = pick(shape.max_fanins + 1);
    if (k == 0 && fanins == 0) fanins = 1;
    std::vector<std::string> chosen;
    for (int f = 0; f < fanins; ++f) chosen.push_back(signals[pick(int(signals.size()))]);
    body += ".names";
    for (auto& c : chosen) body += " " + c;
    body += " " + name + "\n";
    int cubes = pick(shape.max_cubes + 1);
    for (int c = 0; c < cubes; ++c) {
      std::string row;
      for (int f = 0; f < fanins; ++f) row += "01-"[pick(3)];
      body += row + (fanins ? " 1\n" : "1\n");
    }
    signals.push_back(name);
  }
  text += "\n.outputs";
  int first = shape.nodes / 2;
  std::vector<int> candidates;
  for (int k = first; k < shape.nodes; ++k) candidates.push_back(k);
  std::shuffle(candidates.begin(), candidates.end(), rng);
  for (int o = 0; o < shape.outputs && o < int(candidates.size()); ++o) text += " n" + std::to_string(candidates[o]);
  return text + "\n" + body + ".end\n";
}

// Splits a text into its header lines and its .names blocks.
inline void split_blif(const std::string& text, std::vector<std::string>& header, std::vector<std::string>& blocks) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".names", 0) == 0) {
      blocks.push_back(line + "\n");
    } else if (line.rfind(".", 0) == 0) {
      header.push_back(line + "\n");
    } else if (!blocks.empty()) {
      blocks.back() += line + "\n";
    }
  }
}

// The same network with its .names blocks in another order and every
// internal signal that is not an output renamed.
inline std::string shuffle_and_rename(const std::string& text, std::mt19937& rng) {
  std::vector<std::string> header, blocks;
  split_blif(text, header, blocks);
  std::set<std::string> outputs;
  for (auto& line : header)
    if (line.rfind(".outputs", 0) == 0) {
      std::istringstream words(line);
      std::string w;
      words >> w;
      while (words >> w) outputs.insert(w);
    }
  std::shuffle(blocks.begin(), blocks.end(), rng);
  std::string result;
  for (auto& line : header)
    if (line.rfind(".end", 0) != 0) result += line;
  for (auto& block : blocks) {
    std::istringstream words(block.substr(0, block.find('\n')));
    std::string renamed, w;
    while (words >> w) {
      if (w[0] == 'n' && !outputs.count(w)) w = "m_" + w.substr(1);
      renamed += (renamed.empty() ? "" : " ") + w;
    }
    result += renamed + block.substr(block.find('\n'));
  }
  return result + ".end\n";
}

// Flips one literal (0 <-> 1) of one cube row somewhere in the text; the
// text is unchanged when it has no literal.
inline std::string flip_literal(const std::string& text, std::mt19937& rng) {
  std::vector<std::size_t> spots;
  std::istringstream in(text);
  std::string line;
  std::size_t offset = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '.') {
      std::size_t blank = line.find(' ');
      for (std::size_t i = 0; blank != std::string::npos && i < blank; ++i)
        if (line[i] == '0' || line[i] == '1') spots.push_back(offset + i);
    }
    offset += line.size() + 1;
  }
  std::string result = text;
  if (spots.empty()) return result;
  std::size_t at = spots[rng() % spots.size()];
  result[at] = result[at] == '0' ? '1' : '0';
  return result;
}

// Output values at one assignment of the inputs (by name; absent names are 0).
inline std::map<std::string, bool> evaluate(network_record* network, const std::map<std::string, bool>& assignment) {
  std::map<const node_record*, bool> value;
  for (node_record* node : kit::raw_topological_order(network)) {
    bool v = false;
    if (node->type == NODE_PRIMARY_INPUT) {
      auto found = assignment.find(node->name);
      v = found != assignment.end() && found->second;
    } else if (node->type == NODE_PRIMARY_OUTPUT) {
      v = value[node->fanin[0]];
    } else if (node->function) {
      for (int c = 0; c < node->function->count && !v; ++c) {
        const unsigned* cube = sf_set_at(node->function, c);
        bool term = true;
        for (int i = 0; i < node->fanin_count && term; ++i) {
          unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
          bool x = value[node->fanin[i]];
          term = bits == 3 || (bits == 2 && x) || (bits == 1 && !x);
        }
        v = term;
      }
    }
    value[node] = v;
  }
  std::map<std::string, bool> outputs;
  for (node_record* output : kit::nodes_of(network->outputs)) outputs[output->name] = value[output];
  return outputs;
}

}  // namespace ntkit
