// Fast extraction: the worked cases, options and their persistence, the
// pair-limit road, level keeping, and random networks whose outputs must
// keep their functions (truth tables) while the literal count never rises.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SweepTestKit.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Fast_extract_c.h"

namespace {

int64_t literals(network_record* network) {
  int64_t n = 0;
  for (node_record* node : kit::nodes_of(network->nodes))
    if (node->type == NODE_INTERNAL) n += node_num_literal(node);
  return n;
}

// Depth of every primary output (inputs 0, each node 1 + its deepest fanin).
int32_t deepest_output(network_record* network) {
  std::map<const node_record*, int32_t> depth;
  std::function<int32_t(const node_record*)> of = [&](const node_record* node) -> int32_t {
    if (node->type == NODE_PRIMARY_INPUT) return 0;
    auto it = depth.find(node);
    if (it != depth.end()) return it->second;
    int32_t d = 0;
    for (int i = 0; i < node->fanin_count; ++i) d = std::max(d, of(node->fanin[i]));
    return depth[node] = d + 1;
  };
  int32_t deepest = 0;
  for (node_record* output : kit::nodes_of(network->outputs)) deepest = std::max(deepest, of(output));
  return deepest;
}

// The node driving the named output.
node_record* driver(network_record* network, const std::string& output) {
  for (node_record* node : kit::nodes_of(network->outputs))
    if (output == node->name) return node->fanin[0];
  return nullptr;
}

std::string fanin_names(const node_record* node) {
  std::vector<std::string> names;
  for (int i = 0; i < node->fanin_count; ++i) names.push_back(node->fanin[i]->name);
  std::sort(names.begin(), names.end());
  std::string text;
  for (auto& n : names) text += n + " ";
  return text;
}

class FastExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    cover_work_state_reset();
    command_packages_init();
  }
  void TearDown() override {
    network_free(network);
    command_packages_end();
    cover_work_state_reset();
  }
  void load(const std::string& text) {
    network_free(network);
    network = sweepkit::read_network(text);
    inputs = sweepkit::input_names(network);
    before = sweepkit::tables(network, inputs);
  }
  int32_t run(const std::string& line) { return com_run_line(&network, line.c_str()); }
  void expect_function_kept(const std::string& what = "") {
    EXPECT_EQ(sweepkit::tables(network, inputs), before) << what;
    EXPECT_EQ(kit::check_invariants(network), "") << what;
  }

  kit::SinkCapture sink;
  network_record* network = nullptr;
  std::vector<std::string> inputs;
  std::map<std::string, std::string> before;
};

TEST_F(FastExtract, TwoCubeDivisorCreatedFirstWinsTheTie) {
  // b + c and a + d both weigh 2; b + c comes first.
  load(".model m\n.inputs a b c d\n.outputs f\n.names a b c d f\n11-- 1\n1-1- 1\n-1-1 1\n--11 1\n.end\n");
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  node_record* f = driver(network, "f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(node_num_cube(f), 2);
  EXPECT_EQ(node_num_literal(f), 4);
  ASSERT_EQ(f->fanin_count, 3);
  node_record* x = nullptr;
  for (int i = 0; i < f->fanin_count; ++i)
    if (f->fanin[i]->type == NODE_INTERNAL) x = f->fanin[i];
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(fanin_names(x), "b c ");
  EXPECT_EQ(node_function(x), NODE_FUNC_OR);
  EXPECT_EQ(literals(network), 6);
  EXPECT_EQ(fx_last_statistics().double_extracted, 1);
  EXPECT_EQ(fx_last_statistics().single_extracted, 0);
}

TEST_F(FastExtract, SingleCubeWithCoincidenceFourBeatsTheTwoCubeDivisors) {
  load(".model m\n.inputs a b c d e g\n.outputs f\n.names a b c d e g f\n111--- 1\n11-1-- 1\n11--1- 1\n11---1 1\n.end\n");
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  node_record* f = driver(network, "f");
  EXPECT_EQ(node_num_cube(f), 4);
  EXPECT_EQ(node_num_literal(f), 8);
  EXPECT_EQ(literals(network), 10);
  EXPECT_EQ(fx_last_statistics().single_extracted, 1);
  EXPECT_EQ(fx_last_statistics().double_extracted, 0);
}

TEST_F(FastExtract, DivisorsShareAcrossNodesAndComplementsAreUsed) {
  // x = a + b is in f and g; h holds a'b' = x'.
  load(".model m\n.inputs a b c d e\n.outputs f g h\n"
       ".names a b c f\n1-1 1\n-11 1\n.names a b d g\n1-1 1\n-11 1\n.names a b e h\n001 1\n.end\n");
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  node_record* h = driver(network, "h");
  EXPECT_EQ(node_num_literal(h), 2);
  EXPECT_LT(literals(network), 4 + 4 + 3);
}

TEST_F(FastExtract, AMuxAndItsComplementAreOneDivisor) {
  // h = (ab + a'c)d + (ab' + a'c')e: the second pair holds the complement
  // of the first one's divisor, so x = ab + a'c serves both: h = dx + ex'.
  load(".model m\n.inputs a b c d e\n.outputs h\n.names a b c d e h\n11-1- 1\n0-11- 1\n10--1 1\n0-0-1 1\n.end\n");
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  EXPECT_EQ(fx_last_statistics().double_extracted, 1);
  EXPECT_EQ(node_num_literal(driver(network, "h")), 4);
  EXPECT_EQ(literals(network), 8);
}

// Gives the node these cubes (values per fanin: 1 complemented, 2
// positive, 3 absent) over its own fanins, repeated cubes kept.
void put_cubes(node_record* node, const std::vector<std::vector<int>>& cubes) {
  int n = node->fanin_count;
  sf_family* cover = sf_alloc(int(cubes.size()), 2 * n);
  word_set cube = set_alloc_empty(2 * n);
  for (const auto& values : cubes) {
    set_make_empty(cube, 2 * n);
    for (int v = 0; v < n; ++v) cube_set_input_value(cube, v, values[std::size_t(v)]);
    sf_push_set(cover, cube);
  }
  set_release(cube);
  node_replace(node, node_from_cover(cover, fanin_array_copy(node->fanin, n), n));
}

TEST_F(FastExtract, ASubstitutionNoNodeTakesLeavesNoLiteralBehind) {
  // Repeated cubes: the matrix sees b + c four times over in f, but the
  // division of f by b + c takes nothing (each quotient cube comes four
  // times for a divisor of two cubes), so no node is made and f's cubes
  // leave the candidates without a literal of a node that does not exist.
  load(".model m\n.inputs a b c\n.outputs f\n.names a b c f\n11- 1\n1-1 1\n.end\n");
  node_record* f = driver(network, "f");
  ASSERT_EQ(f->fanin_count, 3);
  put_cubes(f, {{2, 2, 3}, {2, 2, 3}, {2, 3, 2}, {2, 3, 2}});
  std::string f_before = kit::cover_rows(f);
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  EXPECT_EQ(kit::cover_rows(driver(network, "f")), f_before);
  EXPECT_EQ(fx_last_statistics().double_extracted, 0);
  EXPECT_EQ(network_count_internal(network), 1);
}

TEST_F(FastExtract, NodeOfOneCubeOnlyTakesSingleCubeDivisors) {
  load(".model m\n.inputs a b c d e g\n.outputs f g2 h\n"
       ".names a b c f\n111 1\n.names a b d g2\n111 1\n.names a b e h\n111 1\n.end\n");
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  EXPECT_EQ(fx_last_statistics().double_extracted, 0);
  EXPECT_EQ(fx_last_statistics().single_extracted, 1);
  EXPECT_EQ(literals(network), 2 + 3 * 2);
}

TEST_F(FastExtract, UsageAndBadValues) {
  load(".model m\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  for (const char* line : {"fx x", "fx -o extra", "fx -q", "fx -b", "fx -b ten", "fx -b -3", "fx -f 1x",
                           "fx -b 99999999999999999999999", "fx -b 9223372036854775808", "fx -b 10 -s 2147483648"}) {
    sink.lines.clear();
    EXPECT_EQ(run(line), 1) << line;
    ASSERT_FALSE(sink.lines.empty()) << line;
    EXPECT_EQ(sink.lines.back(), "     -l\\t\\t preserves the level of each node, used for timing optimization.\\n")
        << line;
  }
  EXPECT_EQ(sink.lines.size(), 5u);
  EXPECT_EQ(sink.lines.front(), "usage: fx [-o] [-b limit] [-l] \\n");
  EXPECT_EQ(run("fx -b 9223372036854775807 -s 2147483647"), 0);
  EXPECT_EQ(fx_current_settings().pair_limit, INT64_MAX);
  EXPECT_EQ(fx_current_settings().s_size_limit, INT32_MAX);
  EXPECT_EQ(run("fx  "), 0);
  expect_function_kept();
}

TEST_F(FastExtract, SettingsPersistBetweenCalls) {
  load(".model m\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  EXPECT_EQ(fx_current_settings().zero_level, 0);
  // -f before -b changes nothing: the sizes are not restricted yet.
  ASSERT_EQ(run("fx -f 2 -b 7 -s 3"), 0);
  EXPECT_EQ(fx_current_settings().f_size_limit, 5);
  EXPECT_EQ(fx_current_settings().s_size_limit, 3);
  EXPECT_EQ(fx_current_settings().pair_limit, 7);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
  ASSERT_EQ(run("fx"), 0);
  EXPECT_EQ(fx_current_settings().pair_limit, 7);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
  // A new start of the packages puts them back.
  command_packages_end();
  command_packages_init();
  EXPECT_EQ(fx_current_settings().zero_level, 0);
  EXPECT_EQ(fx_current_settings().pair_limit, 50000);
  ASSERT_EQ(run("fx -o"), 0);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
  ASSERT_EQ(run("fx"), 0);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
}

// Five cubes give ten cube pairs.
const char* ten_pairs =
    ".model m\n.inputs a b c d e g\n.outputs f\n.names a b c d e g f\n11---- 1\n1-1--- 1\n-1-1-- 1\n--11-- 1\n"
    "----11 1\n.end\n";

TEST_F(FastExtract, PairCountAtTheLimitTakesTheRepeatRoad) {
  load(ten_pairs);
  ASSERT_EQ(run("fx -b 10"), 0);
  expect_function_kept();
  EXPECT_EQ(fx_last_statistics().cube_pairs, 10);
  EXPECT_EQ(fx_last_statistics().passes, 2);
  EXPECT_EQ(fx_last_statistics().eliminations, 1);
  EXPECT_EQ(fx_current_settings().restrict_sizes, 1);
  // The limit and the zero-level flag stay for a plain call.
  load(ten_pairs);
  ASSERT_EQ(run("fx"), 0);
  expect_function_kept();
  EXPECT_EQ(fx_last_statistics().passes, 2);
  EXPECT_EQ(fx_current_settings().pair_limit, 10);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
  // One pair below the limit: one pass, and the restriction is off again.
  load(ten_pairs);
  ASSERT_EQ(run("fx -b 11"), 0);
  EXPECT_EQ(fx_last_statistics().passes, 1);
  EXPECT_EQ(fx_last_statistics().eliminations, 0);
  EXPECT_EQ(fx_current_settings().restrict_sizes, 0);
  EXPECT_EQ(fx_current_settings().zero_level, 1);
}

TEST_F(FastExtract, WithoutANetworkNothingHappens) { EXPECT_EQ(run("fx"), 0); }

// ---- random networks ----

// Nodes over inputs and earlier nodes, with enough shared literal pairs
// that divisors repeat within and across nodes.
std::string random_network(std::mt19937& rng, int inputs, int nodes, int outputs) {
  std::vector<std::string> signals;
  std::string text = ".model r\n.inputs";
  for (int i = 0; i < inputs; ++i) {
    signals.push_back("i" + std::to_string(i));
    text += " " + signals.back();
  }
  std::string body;
  for (int k = 0; k < nodes; ++k) {
    std::string name = "n" + std::to_string(k);
    int fanins = std::min(inputs, 3 + int(rng() % 4));
    std::vector<std::string> chosen;
    while (int(chosen.size()) < fanins) {
      // Mostly inputs, so that nodes share their literals.
      const std::string& s = rng() % 4 ? signals[rng() % std::size_t(inputs)] : signals[rng() % signals.size()];
      if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) chosen.push_back(s);
    }
    body += ".names";
    for (auto& s : chosen) body += " " + s;
    body += " " + name + "\n";
    int cubes = 1 + int(rng() % 8);
    for (int c = 0; c < cubes; ++c) {
      std::string row;
      for (int f = 0; f < fanins; ++f) row += "0111--"[rng() % 6];
      body += row + " 1\n";
    }
    signals.push_back(name);
  }
  text += "\n.outputs";
  for (int o = 0; o < outputs; ++o) text += " n" + std::to_string(nodes - 1 - o);
  return text + "\n" + body + ".end\n";
}

TEST_F(FastExtract, RandomNetworksKeepTheirFunctionAndNeverGrow) {
  std::mt19937 rng(2718);
  int64_t doubles = 0, singles = 0;
  for (int trial = 0; trial < 150; ++trial) {
    std::string text = random_network(rng, 5 + trial % 4, 6 + trial % 9, 3);
    load(text);
    // Swept first, so that only what fx does is counted.
    ASSERT_EQ(run("sweep"), 0);
    int64_t swept = literals(network);
    ASSERT_EQ(run("fx"), 0) << text;
    expect_function_kept(text);
    EXPECT_LE(literals(network), swept) << text;
    doubles += fx_last_statistics().double_extracted;
    singles += fx_last_statistics().single_extracted;
  }
  // The networks give both kinds of divisor often enough to test them.
  EXPECT_GT(doubles, 100);
  EXPECT_GT(singles, 30);
}

TEST_F(FastExtract, RandomNetworksOnEveryRoad) {
  std::mt19937 rng(31415);
  const char* lines[] = {"fx -o", "fx -b 3", "fx -b 0 -f 1 -s 2", "fx -l", "fx -l -b 4"};
  for (int trial = 0; trial < 60; ++trial) {
    std::string text = random_network(rng, 6 + trial % 3, 5 + trial % 10, 3);
    for (const char* line : lines) {
      command_packages_end();
      command_packages_init();
      load(text);
      int32_t depth = deepest_output(network);
      ASSERT_EQ(run(line), 0) << line << "\n" << text;
      expect_function_kept(std::string(line) + "\n" + text);
      if (std::string(line).find("-l") != std::string::npos) {
        EXPECT_LE(deepest_output(network), depth) << text;
      }
    }
  }
}

TEST_F(FastExtract, LevelsKeptOnAChainOfSharedDivisors) {
  // Without -l the extracted divisors add a level to f.
  const char* text =
      ".model m\n.inputs a b c d e\n.outputs f g\n.names a b c d f\n11-- 1\n1-1- 1\n-1-1 1\n--11 1\n"
      ".names a b c e g\n11-- 1\n1-1- 1\n-1-1 1\n--11 1\n.end\n";
  load(text);
  int32_t depth = deepest_output(network);
  ASSERT_EQ(run("fx"), 0);
  EXPECT_GT(deepest_output(network), depth);
  load(text);
  ASSERT_EQ(run("fx -l"), 0);
  expect_function_kept();
  EXPECT_LE(deepest_output(network), depth);
}

}  // namespace
