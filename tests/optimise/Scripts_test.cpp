// The optimiser phase's scripts through blifopt -s on every bench circuit
// (BLIF and PLA) and on random networks: every command succeeds, every
// output keeps its function, LUT-mapped networks have no node above the LUT
// size and PAL-mapped ones stay within the device's term limits.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blifopt_kit.h"
#include "frame/syOptimizer.h"
#include "netlist/RD_blif_c.h"
#include "network/syLogicNetwork.h"
#include "lut_kit.h"
#include "network_kit.h"
#include "pal_kit.h"
#include "pla_blif.h"
#include "SweepTestKit.h"
#include "random_network.h"
#include "sequential_sim.h"
#include "shell_kit.h"

namespace {

using namespace blifoptkit;
using randomnet::expect_same_function;

// A script as blifopt's arguments, with the bound its result is held to.
struct Script {
  std::string name;
  std::vector<std::string> args;
  int lut_size = 0;  // 0: no LUT bound
  bool pal = false;  // PAL mapping for 8 product and 16 sum terms last
};

const std::vector<Script>& scripts() {
  static const std::vector<Script> all = {
      {"level 0", {"-s", "0"}},
      {"level 1", {"-s", "1"}},
      {"level 2", {"-s", "2"}},
      {"level 3", {"-s", "3"}},
      {"level 4", {"-s", "4"}},
      {"lut4", {"-s", "lut4"}, 4},
      {"lut5", {"-s", "lut5"}, 5},
      {"level 3 lut4", {"-s", "3", "-s", "lut4"}, 4},
      {"level 4 lut5", {"-s", "4", "-s", "lut5"}, 5},
      {"level 3 pal", {"-s", "3", "-p", "8,16"}, 0, true},
  };
  return all;
}

bool slow_runs() { return std::getenv("BLIFOPT_SLOW") != nullptr; }

bool uses_two_passes(const Script& script) {
  return script.name.rfind("level 3", 0) == 0 || script.name.rfind("level 4", 0) == 0;
}

// Circuits whose two-pass scripts take seconds (9symml and alu2, in the
// minimiser without off-set) run only the plain level 3 script unless
// BLIFOPT_SLOW is set. The sanitizer build runs a representative subset of
// small circuits (combinational, sequential and PLA) unless it is set.
bool left_out(const std::string& file, const Script& script) {
  if (slow_runs()) return false;
  std::string name = std::filesystem::path(file).stem();
#if defined(__SANITIZE_ADDRESS__)
  static const std::set<std::string> subset = {"C17", "cm82a", "z4ml", "s27", "lion", "rd53", "xor5"};
  if (!subset.count(name)) return true;
#endif
  return uses_two_passes(script) && script.name != "level 3" && (name == "9symml" || name == "alu2");
}

class Scripts : public ::testing::Test {
 protected:
  // The bench BLIF circuits and the PLA circuits written as BLIF.
  std::vector<std::string> circuits() {
    std::vector<std::string> files = bench_circuits();
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(std::string(SHARED_BENCH_DIR) + "/pla", error)) {
      if (entry.path().extension() != ".pla") continue;
      std::string text = plablif::pla_blif_text(entry.path());
      EXPECT_NE(text, "") << entry.path();
      if (text.empty()) continue;
      std::string file = scratch + "/" + entry.path().stem().string() + ".blif";
      std::ofstream(file) << text;
      files.push_back(file);
    }
    return files;
  }

  // Runs the script on the file; checks success, the bounds and the
  // function: with the same registers output by output, else (registers
  // removed or merged) by simulation from the initial state. False when the
  // function could not be compared.
  bool check(const std::string& file, const Script& script) {
    std::string out = scratch + "/out.blif", what = file + " " + script.name;
    std::vector<std::string> args = script.args;
    args.insert(args.end(), {file, out});
    ToolRun run = blifopt(args, scratch);
    EXPECT_EQ(run.exit_code, 0) << what << ": " << run.err;
    if (run.exit_code != 0) return true;
    network_record* before = kit::read_blif(kit_text(file));
    network_record* after = kit::read_blif(slurp(out));
    if (script.lut_size) {
      EXPECT_EQ(lutkit::lut_figures(after, script.lut_size).over_limit, 0) << what;
    }
    if (script.pal) {
      EXPECT_EQ(palkit::over_pal_limits(after, 8, 16), "") << what;
      palkit::wire_asynchronous_latches(after);
    }
    bool compared = network_count_latches(after) == network_count_latches(before);
    if (compared) {
      expect_same_function(before, after, what);
    } else if (seqsim::simulable(before) && seqsim::simulable(after)) {
      EXPECT_EQ(seqsim::same_behaviour(before, after, 48, 46), "") << what;
      compared = true;
      ++simulated;
    }
    if (network_count_latches(before) == 0) {
      EXPECT_TRUE(compared) << what;
    }
    network_free(after);
    network_free(before);
    std::remove(out.c_str());
    return compared;
  }

  shellkit::ScratchDir folder;
  const std::string scratch = folder.path;
  int simulated = 0;  // results with other registers, compared by simulation
};

TEST_F(Scripts, EveryScriptKeepsEveryBenchFunctionWithinItsBounds) {
  std::vector<std::string> files = circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  int compared = 0;
  for (const std::string& file : files) {
    network_record* read = kit::read_blif(kit_text(file));
    bool sequential = network_count_latches(read) > 0;
    network_free(read);
    for (const Script& script : scripts()) {
      if (left_out(file, script)) continue;
      // PAL mapping checks its bounds on combinational circuits only.
      if (script.pal && sequential) continue;
      compared += check(file, script) ? 1 : 0;
    }
  }
  EXPECT_GE(compared, slow_runs() ? 200 : 60);
}

// Random networks of 8 to 14 inputs, whose many reconvergent nodes give the
// passes work: every script keeps every output.
TEST_F(Scripts, EveryScriptKeepsTheFunctionOfRandomNetworks) {
  std::mt19937 rng(31);
#if defined(__SANITIZE_ADDRESS__)
  const int rounds = slow_runs() ? 6 : 3;
#else
  const int rounds = 6;
#endif
  for (int round = 0; round < rounds; ++round) {
    int inputs = 8 + int(rng() % 7), nodes = 12 + int(rng() % 20);
    std::string file = scratch + "/random" + std::to_string(round) + ".blif";
    std::ofstream(file) << randomnet::random_blif(rng, inputs, nodes);
    for (const Script& script : scripts()) EXPECT_TRUE(check(file, script)) << file << " " << script.name;
  }
}

// Random sequential networks whose registers the sweep removes and merges:
// every script keeps what the outputs show, cycle by cycle from the
// initial state.
TEST_F(Scripts, EveryScriptKeepsTheBehaviourOfRandomSequentialNetworks) {
  std::mt19937 rng(4647);
  for (int round = 0; round < 6; ++round) {
    std::string file = scratch + "/sequential" + std::to_string(round) + ".blif";
    std::ofstream(file) << sweepkit::random_sequential_blif(rng, 3 + round % 4, 10 + round * 2, 3 + round % 5);
    for (const Script& script : scripts())
      if (!script.pal) EXPECT_TRUE(check(file, script)) << file << " " << script.name;
  }
  EXPECT_GT(simulated, 10);
  // The simulation sees a register that starts elsewhere, and one that
  // reads another signal.
  const char* counter = ".model c\n.inputs clk e\n.outputs q1\n.names e q0 d0\n10 1\n01 1\n"
                        ".names q0 q1 d1\n10 1\n01 1\n.latch d0 q0 re clk 0\n.latch d1 q1 re clk 0\n.end\n";
  network_record* a = kit::read_blif(counter);
  network_record* b = kit::read_blif(std::regex_replace(counter, std::regex("d1 q1 re clk 0"), "d1 q1 re clk 1"));
  network_record* c = kit::read_blif(std::regex_replace(counter, std::regex("names q0 q1 d1"), "names e q1 d1"));
  EXPECT_EQ(seqsim::same_behaviour(a, a, 8, 1), "");
  EXPECT_NE(seqsim::same_behaviour(a, b, 8, 1), "");
  EXPECT_NE(seqsim::same_behaviour(a, c, 8, 1), "");
  network_free(c);
  network_free(b);
  network_free(a);
}

// The scripts of ".optimize" blocks and of ROM models, run in the process
// on the bench circuits and on random networks: every command succeeds,
// every output keeps its function, the LUT styles hold their fanin bound.
TEST_F(Scripts, BlockAndRomScriptsKeepEveryFunction) {
  struct Alone {
    std::string name;
    optimiser_script script;
    int lut_size;
  } alone[] = {{"local 0", hblif_simplify_local_script(0), 0},
               {"local 1", hblif_simplify_local_script(1), 0},
               {"rom 800", rom_map_script(LUT_STYLE_4), 4},
               {"rom 801", rom_map_script(LUT_STYLE_5), 5},
               {"rom other", rom_map_script(0), 0}};
  std::vector<std::string> texts;
  for (const std::string& file : circuits()) {
    Script any{"", {}};
    if (!left_out(file, any)) texts.push_back(kit_text(file));
  }
  std::mt19937 rng(1105);
  for (int round = 0; round < 4; ++round) texts.push_back(randomnet::random_blif(rng, 8 + round * 2, 20 + round * 4));
  int compared = 0;
  for (const std::string& text : texts) {
    network_record* before = kit::read_blif(text);
    for (const Alone& a : alone) {
      std::string what = std::string(before->name ? before->name : "?") + " " + a.name;
      command_packages_init();
      Ph_network_t* design = ph_network_create();
      design->top = new TLogicNetwork(kit::read_blif(text));
      EXPECT_NO_THROW(run_script(design, a.script, 1000, {})) << what;
      network_record* after = design->top->GetNetwork();
      if (a.lut_size) {
        EXPECT_EQ(lutkit::lut_figures(after, a.lut_size).over_limit, 0) << what;
      }
      if (network_count_latches(after) == network_count_latches(before)) {
        expect_same_function(before, after, what);
        ++compared;
      }
      ph_network_free(design);
      command_packages_end();
    }
    network_free(before);
  }
  EXPECT_GE(compared, 40);
}

TEST_F(Scripts, BadLevelsExitOneWithOneLine) {
  std::string in = scratch + "/in.blif", out = scratch + "/out.blif";
  std::ofstream(in) << ".model m\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n";
  for (const std::string& level : std::vector<std::string>{"5", "-1", "x", "", "03", "lut6", "LUT4",
                                                           std::string(5000, '3')}) {
    ToolRun run = blifopt({"-s", level, in, out}, scratch);
    EXPECT_EQ(run.exit_code, 1) << level;
    EXPECT_NE(run.err.find("bad script level"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(exists(out));
  }
  ToolRun missing = blifopt({in, out, "-s"}, scratch);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("usage"), std::string::npos) << missing.err;
}

// A command that fails inside a script is named, and nothing is written.
TEST_F(Scripts, AFailingCommandInAScriptIsNamed) {
  std::string in = scratch + "/in.blif", out = scratch + "/out.blif";
  std::ofstream(in) << ".model m\n.inputs a b c\n.outputs f\n.names a b c f\n11- 1\n1-1 1\n.end\n";
  // An alias makes "sweep" a command that is not there.
  ToolRun run = blifopt({"-c", "alias sweep nosuch", "-s", "0", in, out}, scratch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("'-s 0' ended the run at command 'sweep'"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(exists(out));
}

}  // namespace
