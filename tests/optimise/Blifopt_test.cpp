// blifopt, the command-line driver of the optimiser shell: the function of
// every bench circuit survives a read and a write, and failures exit 1 with
// one line and no output.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blifopt_kit.h"
#include "lut_kit.h"
#include "network_kit.h"
#include "pal_kit.h"
#include "random_network.h"
#include "shell_kit.h"

namespace {

using namespace blifoptkit;
using randomnet::expect_same_function;

class Blifopt : public ::testing::Test {
 protected:
  shellkit::ScratchDir folder;
  const std::string scratch = folder.path;
};

TEST_F(Blifopt, EveryBenchCircuitKeepsItsFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  const std::regex stats("nodes \\d+ literals \\d+ cubes \\d+ latches \\d+");
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    // Sweeping may remove registers; combinational circuits keep their outputs.
    std::vector<std::vector<std::string>> runs{{}};
    if (network_count_latches(before) == 0) runs.push_back({"-c", "sweep", "-c", "sweep; sweep"});
    for (std::vector<std::string> args : runs) {
      std::string out = scratch + "/out.blif";
      args.insert(args.end(), {file, out});
      ToolRun run = blifopt(args, scratch);
      ASSERT_EQ(run.exit_code, 0) << file << ": " << run.err;
      EXPECT_TRUE(std::regex_match(last_line(run.out), stats)) << run.out;
      network_record* after = kit::read_blif(slurp(out));
      EXPECT_EQ(network_count_latches(after), network_count_latches(before)) << file;
      expect_same_function(before, after, file + (args.size() > 2 ? " swept" : ""));
      network_free(after);
    }
    network_free(before);
  }
}

// The algebraic commands as the optimiser scripts send them; the
// decompositions end with a sweep, which may remove registers, so they run on
// combinational circuits only (fast extraction keeps them).
TEST_F(Blifopt, AlgebraicCommandsKeepEveryBenchFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    std::vector<std::vector<std::string>> runs{
        {"-c", "eliminate -1; ", "-c", "resub -a"}, {"-c", "fx  "}, {"-c", "eliminate -1; ", "-c", "fx  "}};
    if (network_count_latches(before) == 0) {
      runs.push_back({"-c", "eliminate 5", "-c", "resub -d", "-c", "decomp -g", "-c", "tech_decomp -a 2 -o 2"});
      runs.push_back({"-c", "decomp -q; eliminate -l 50 0; tech_decomp -o 3"});
    }
    for (std::vector<std::string> args : runs) {
      std::string out = scratch + "/out.blif", what = file;
      for (const std::string& word : args) what += " " + word;
      args.insert(args.end(), {file, out});
      ToolRun run = blifopt(args, scratch);
      ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
      network_record* after = kit::read_blif(slurp(out));
      EXPECT_EQ(network_count_latches(after), network_count_latches(before)) << what;
      expect_same_function(before, after, what);
      network_free(after);
    }
    network_free(before);
  }
}

// Two-level minimisation of the collapsed outputs keeps every function of the
// combinational circuits of up to 16 inputs. The 16-input parity has 2^15
// products and takes the minimiser half a minute; it runs when BLIFOPT_SLOW
// is set.
TEST_F(Blifopt, CollapsedAndMinimisedCircuitsKeepTheirFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  bool slow = std::getenv("BLIFOPT_SLOW") != nullptr;
  int checked = 0;
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    bool fits = network_count_latches(before) == 0 && network_count_pi(before) <= 16;
    if (!fits || (!slow && std::filesystem::path(file).filename() == "parity.blif")) {
      network_free(before);
      continue;
    }
    std::string out = scratch + "/out.blif";
    ToolRun run = blifopt({"-c", "collapse", "-c", "minimize", file, out}, scratch);
    ASSERT_EQ(run.exit_code, 0) << file << ": " << run.err;
    network_record* after = kit::read_blif(slurp(out));
    expect_same_function(before, after, file + " minimised");
    network_free(after);
    network_free(before);
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

// Full simplification as the optimiser scripts send it, on every bench
// circuit; it changes covers only, so registers stay. Under the sanitizers
// the four circuits that take seconds there are left to the normal build.
TEST_F(Blifopt, FullSimplifyKeepsEveryBenchFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
#if defined(__SANITIZE_ADDRESS__)
  const std::set<std::string> slow = {"C499.blif", "alu2.blif", "9symml.blif", "s820.blif"};
#else
  const std::set<std::string> slow;
#endif
  for (const std::string& file : files) {
    if (slow.count(std::filesystem::path(file).filename())) continue;
    network_record* before = kit::read_blif(kit_text(file));
    for (const char* line : {"full_simplify -m nocomp", "full_simplify "}) {
      std::string out = scratch + "/out.blif", what = file + " " + line;
      ToolRun run = blifopt({"-c", line, file, out}, scratch);
      ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
      network_record* after = kit::read_blif(slurp(out));
      EXPECT_EQ(network_count_latches(after), network_count_latches(before)) << what;
      expect_same_function(before, after, what);
      network_free(after);
    }
    network_free(before);
  }
}

// The simplify lines of the optimiser scripts, in one line; simp_share ends
// with a sweep, which may remove registers, so it runs on combinational
// circuits only. The don't cares of alu2 keep the minimiser busy for a
// second (half a minute under the sanitizers): it gets the lines without
// don't cares unless BLIFOPT_SLOW is set.
TEST_F(Blifopt, SimplifyLinesKeepEveryBenchFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  bool slow = std::getenv("BLIFOPT_SLOW") != nullptr;
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    bool combinational = network_count_latches(before) == 0;
    std::string line = "simplify  -l -m nocomp; simplify  -m nocomp; simplify -d; ";
    if (combinational) line += "simp_share; ";
    line += "simplify";
    if (!slow && std::filesystem::path(file).filename() == "alu2.blif") line = "simplify -d; simp_share";
    std::string out = scratch + "/out.blif", what = file + " " + line;
    ToolRun run = blifopt({"-c", line, file, out}, scratch);
    ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
    network_record* after = kit::read_blif(slurp(out));
    EXPECT_EQ(network_count_latches(after), network_count_latches(before)) << what;
    expect_same_function(before, after, what);
    network_free(after);
    network_free(before);
  }
}

// PAL mapping of every combinational circuit for three devices: every node
// within the device's limits, every output's function kept when the cuts'
// asynchronous latches are taken as wires.
TEST_F(Blifopt, PalMappingFitsEveryCombinationalBenchCircuit) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  const std::pair<int, int> devices[] = {{8, 16}, {7, 22}, {16, 40}};
  int mapped = 0;
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    if (network_count_latches(before) > 0) {
      network_free(before);
      continue;
    }
    for (auto [product_terms, sum_terms] : devices) {
      std::string limits = std::to_string(product_terms) + "," + std::to_string(sum_terms);
      std::string out = scratch + "/out.blif", what = file + " -p " + limits;
      ToolRun run = blifopt({"-p", limits, file, out}, scratch);
      ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
      network_record* after = kit::read_blif(slurp(out));
      EXPECT_EQ(palkit::over_pal_limits(after, product_terms, sum_terms), "") << what;
      EXPECT_EQ(palkit::asynchronous_latches(after), network_count_latches(after)) << what;
      palkit::wire_asynchronous_latches(after);
      expect_same_function(before, after, what);
      network_free(after);
      ++mapped;
    }
    network_free(before);
  }
  EXPECT_GE(mapped, 3 * 8);
}

// The steps run in the order given; a term-limit failure ends the run with
// exit code 1, names the node and writes nothing.
TEST_F(Blifopt, PalMappingTakesItsPlaceAmongTheLinesAndFailsCleanly) {
  std::string in = scratch + "/in.blif", out = scratch + "/out.blif", wide = scratch + "/wide.blif";
  std::ofstream(in) << ".model m\n.inputs a b c d\n.outputs f g\n.names a b c f\n1-- 1\n-1- 1\n--1 1\n"
                       ".names f d g\n11 1\n.end\n";
  // n = abc + def fits y = n + g + h only with 4 product terms: with 3 it
  // stays apart and is cut.
  std::ofstream(wide) << ".model m\n.inputs a b c d e f g h\n.outputs y\n.names a b c d e f n\n111--- 1\n"
                         "---111 1\n.names n g h y\n1-- 1\n-1- 1\n--1 1\n.end\n";
  struct Case {
    std::vector<std::string> args;
    std::string file, statistics;
  } cases[] = {
      {{"-c", "sweep", "-p", "8,16", "-c", "sweep"}, in, "nodes 2 literals 9 cubes 6 latches 0"},
      {{"-p", "4,8"}, wide, "nodes 1 literals 8 cubes 4 latches 0"},
      {{"-c", "sweep", "-p", "3,8", "-c", "sweep"}, wide, "nodes 2 literals 9 cubes 5 latches 1"},
  };
  for (Case& c : cases) {
    c.args.insert(c.args.end(), {c.file, out});
    ToolRun run = blifopt(c.args, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(last_line(run.out), c.statistics);
    network_record* before = kit::read_blif(slurp(c.file));
    network_record* after = kit::read_blif(slurp(out));
    palkit::wire_asynchronous_latches(after);
    expect_same_function(before, after, c.statistics);
    network_free(after);
    network_free(before);
    std::remove(out.c_str());
  }
  // An OR of three inputs cannot get down to two sum terms.
  ToolRun failed = blifopt({"-p", "8,2", in, out}, scratch);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("Internal factoring error too many sterm"), std::string::npos) << failed.err;
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
  EXPECT_EQ(failed.out, "");
  EXPECT_FALSE(exists(out));
}

// The LUT scripts of styles 800 and 801, line by line as the optimiser sends
// them: no node above the LUT size, and every output keeps its function
// (sequential circuits whose sweeps keep every register too).
TEST_F(Blifopt, LutScriptsHoldTheFaninBoundAndKeepEveryBenchFunction) {
  std::vector<std::string> files = bench_circuits();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  int checked = 0;
  for (const std::string& file : files) {
    network_record* before = kit::read_blif(kit_text(file));
    for (int style : {800, 801}) {
      std::vector<std::string> args;
      for (const std::string& line : lutkit::lut_script(style)) args.insert(args.end(), {"-c", line});
      std::string out = scratch + "/out.blif", what = file + " style " + std::to_string(style);
      args.insert(args.end(), {file, out});
      ToolRun run = blifopt(args, scratch);
      ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
      network_record* after = kit::read_blif(slurp(out));
      EXPECT_EQ(lutkit::lut_figures(after, lutkit::lut_size(style)).over_limit, 0) << what;
      if (network_count_latches(after) == network_count_latches(before)) {
        expect_same_function(before, after, what);
        ++checked;
      }
      network_free(after);
    }
    network_free(before);
  }
  EXPECT_GE(checked, 22);  // every combinational circuit, both styles
}

TEST_F(Blifopt, CountsTheNetworkAndWritesToStandardOutput) {
  std::string in = scratch + "/in.blif";
  std::ofstream(in) << ".model m\n.inputs a b\n.outputs f\n.names a b n\n11 1\n.names n a f\n1- 1\n-0 1\n"
                       ".latch f q 0\n.end\n";
  ToolRun run = blifopt({in, "-"}, scratch);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(last_line(run.out), "nodes 2 literals 4 cubes 3 latches 1");
  std::string text = run.out.substr(0, run.out.rfind("nodes "));
  network_record* written = kit::read_blif(text);
  EXPECT_EQ(network_count_latches(written), 1);
  network_free(written);
  EXPECT_EQ(run.err, "");
}

TEST_F(Blifopt, FailuresExitOneWithOneLineAndNoOutput) {
  std::string in = scratch + "/in.blif", out = scratch + "/out.blif";
  std::ofstream(in) << ".model m\n.inputs a\n.outputs f\n.names a f\n0 1\n.end\n";
  std::ofstream(scratch + "/bad.blif") << ".model m\n.inputs a\n.gate and2 a=a\n.end\n";
  std::ofstream(scratch + "/nul.blif") << std::string(".model m\n.inputs a\0b\n.end\n", 24);
  std::string wide;
  for (int i = 0; i < 16369; ++i) wide += " i" + std::to_string(i);
  std::ofstream(scratch + "/wide.blif") << ".model m\n.names" + wide + " f\n.end\n";
  struct Case {
    std::vector<std::string> args;
    std::string names;  // what the message must name
  };
  const std::vector<Case> cases = {
      {{"-c", "nosuch_command", in, out}, "nosuch_command"},
      {{"-c", "nosuch\nsecond line " + std::string(5000, 'w'), in, out}, "nosuch"},
      {{"-c", "alias x y", "-c", "x", in, out}, "'x'"},
      {{"-c", "nosuch\nsecond line " + std::string(5000, 'w'), in, out}, "nosuch"},
      {{scratch + "/missing.blif", out}, "missing.blif"},
      {{scratch, out}, scratch},
      {{scratch + "/bad.blif", out}, "bad.blif"},
      {{scratch + "/nul.blif", out}, "nul.blif\", line 2: a NUL character"},
      {{scratch + "/wide.blif", out}, "wide.blif\", line 2: too many names following .names"},
      {{"-c", "sweep \"\" x; nosuch", in, out}, "nosuch"},
      {{in, scratch + "/no/such/folder/out.blif"}, "out.blif"},
      {{in, "/dev/full"}, "/dev/full"},
      {{in}, "usage"},
      {{"-c"}, "usage"},
      {{"-p"}, "usage"},
      {{"-p", "1,16", in, out}, "1,16"},
      {{"-p", "8,1", in, out}, "8,1"},
      {{"-p", "0,0", in, out}, "0,0"},
      {{"-p", "-8,16", in, out}, "-8,16"},
      {{"-p", "8", in, out}, "'8'"},
      {{"-p", "8,16,4", in, out}, "8,16,4"},
      {{"-p", "8,x", in, out}, "8,x"},
      {{"-p", " 8,16", in, out}, " 8,16"},
      {{"-p", "99999999999,16", in, out}, "99999999999"},
  };
  for (const Case& c : cases) {
    ToolRun run = blifopt(c.args, scratch);
    std::string what = c.args[c.args.size() > 1 ? c.args.size() - 2 : 0];
    EXPECT_EQ(run.exit_code, 1) << what;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_FALSE(exists(out)) << what;
  }
}

}  // namespace
