// The optimiser phase's scripts: every command line byte for byte, and how a
// design unit's script runs them (the short path, the two passes with the
// cost check and the choice of the cheaper pass, the hooks, the progress
// shares, a failing command). The shell's commands are replaced by recorders;
// "fx" installs a network of a chosen literal cost, so the passes' costs are
// set by the test.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/syEnvironment.h"
#include "frame/syOptimizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Cube_set_c.h"

namespace {

using Lines = std::vector<std::string>;

std::string step_text(const script_step& step) {
  switch (step.action) {
    case script_action::command:
      return "\"" + std::string(step.line) + "\"";
    case script_action::set_share:
      return "share " + std::to_string(step.numerator) + "/" + std::to_string(step.denominator);
    case script_action::remove_unused_macros:
      return "remove_unused_macros";
    case script_action::apply_options:
      return "apply_options";
    case script_action::stop_unless_gain:
      return "stop_unless_gain";
  }
  return "?";
}

Lines script_text(const optimiser_script& script) {
  Lines lines;
  for (const script_step& step : script) lines.push_back(step_text(step));
  return lines;
}

Lines pass_text(const std::string& simplify, bool second, const std::string& last) {
  Lines lines = {"\"eliminate -1\"", "\"simp_share\"", "share 3/20", simplify,
                 "\"eliminate -1\"", "\"sweep\"", "\"eliminate 5\"", "share 2/20", simplify,
                 "remove_unused_macros", "\"sweep\"", "\"resub -a\"", "\"fx  \"", "\"resub -a\"",
                 "apply_options", "\"sweep\"", "\"eliminate -1; \"", "\"sweep\"", "share 4/20"};
  if (second) lines.push_back("stop_unless_gain");
  lines.push_back("\"simp_share\"");
  lines.push_back(last);
  return lines;
}

const Lines lut4_text = {"share 0/1",          "\"xl_split -n  4 \"", "\"sweep\"", "\"simplify\"",
                         "\"xl_split -n 4\"",  "\"sweep\"",           "\"xl_partition -n 4\"",
                         "\"sweep\"",          "\"simplify\"",        "\"xl_split -n 4\"", "\"sweep\""};
const Lines lut5_text = {"share 0/1",          "\"xl_split -n  5\"", "\"sweep\"", "\"simplify\"",
                         "\"xl_split -n 5\"",  "\"sweep\"",          "\"xl_partition -n 5\"",
                         "\"sweep\"",          "\"simplify \"",      "\"xl_split -n 5\"", "\"sweep\""};

TEST(OptimizerScripts, EveryCommandLineStandsByteForByte) {
  const std::string with_l = "\"simplify  -l -m nocomp\"", without_l = "\"simplify  -m nocomp\"";
  struct Case {
    std::string what;
    optimiser_script script;
    Lines expected;
  } cases[] = {
      {"level 3 pass 1", optimize_pass_script(3, 1), pass_text(with_l, false, "\"simplify -d\"")},
      {"level 3 pass 2", optimize_pass_script(3, 2), pass_text(with_l, true, "\"simplify -d\"")},
      {"level 4 pass 1", optimize_pass_script(4, 1), pass_text(without_l, false, "\"full_simplify -m nocomp\"")},
      {"level 4 pass 2", optimize_pass_script(4, 2), pass_text(without_l, true, "\"full_simplify -m nocomp\"")},
      {"level 9 pass 2", optimize_pass_script(9, 2), pass_text(without_l, true, "\"full_simplify -m nocomp\"")},
      {"lut 800", lut_map_script(800), lut4_text},
      {"lut 801", lut_map_script(801), lut5_text},
      {"lut other", lut_map_script(0), {"share 0/1"}},
      {"rom 800", rom_map_script(800),
       {"\"xl_partition -n 4\"", "\"sweep\"", "\"simplify\"", "\"xl_split -n 4\"", "\"sweep\""}},
      {"rom 801", rom_map_script(801),
       {"\"xl_partition -n 5\"", "\"sweep\"", "\"simplify\"", "\"xl_split -n 5\"", "\"sweep\""}},
      {"rom other", rom_map_script(802), {"\"eliminate -1\"", "\"full_simplify\"", "\"sweep\""}},
      {"local level 0", hblif_simplify_local_script(0), {"\"sweep\""}},
      {"local level 1", hblif_simplify_local_script(1),
       {"\"sweep\"", "\"eliminate -1\"", "share 3/10", "\"sweep\"", "\"simp_share\"", "\"simplify\"", "\"sweep\"",
        "share 7/10", "\"full_simplify \"", "\"sweep\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(script_text(c.script), c.expected) << c.what;
}

// ---- Running a design unit's script on recording commands ----

struct Recording {
  Lines log;                       // commands with the share they saw, hooks by name
  std::deque<int> fx_costs;        // literal cost of the network each "fx" installs
  std::vector<network_record*> fx_networks;
  std::string failing;             // the command word that fails, if any
};

Recording* recording = nullptr;

// A single AND node of `literals` inputs: its literal cost is `literals`.
network_record* network_of_cost(int literals) {
  std::string inputs, row;
  for (int i = 0; i < literals; ++i) {
    inputs += " a" + std::to_string(i);
    row += "1";
  }
  std::string text = ".model m\n.inputs" + inputs + "\n.outputs f\n";
  text += literals == 0 ? ".names f\n" : ".names" + inputs + " f\n" + row + " 1\n";
  return kit::read_blif(text + ".end\n");
}

int32_t recorder(network_record**, int32_t, char** argv) {
  return recording->failing == argv[0] ? 1 : 0;
}

int32_t fx_recorder(network_record** network, int32_t argc, char** argv) {
  if (recording->fx_costs.empty()) return recorder(network, argc, argv);
  network_free(*network);
  *network = network_of_cost(recording->fx_costs.front());
  recording->fx_costs.pop_front();
  recording->fx_networks.push_back(*network);
  return 0;
}

class DesignUnitScript : public ::testing::Test {
 protected:
  void SetUp() override {
    recording = &record;
    command_packages_init();
    for (const char* name : {"eliminate", "simp_share", "simplify", "sweep", "resub", "full_simplify", "xl_split",
                             "xl_partition"})
      com_register(name, recorder, 0);
    com_register("fx", fx_recorder, 0);
    saved_environment = run_environment;
    run_environment = environment = new_environment();
    hooks.before_command = [this](const char* line) {
      record.log.push_back("\"" + std::string(line) + "\" @" + std::to_string(environment->progress_share));
    };
    for (auto [hook, name] : {std::pair{&hooks.apply_options, "apply_options"},
                              {&hooks.remove_unused_macros, "remove_unused_macros"},
                              {&hooks.after_first_sweep, "after_first_sweep"}})
      *hook = [this, name = std::string(name)](Ph_network_t*) { record.log.push_back(name); };
  }
  void TearDown() override {
    run_environment = saved_environment;
    free_environment(environment);
    command_packages_end();
    cover_work_state_reset();
    recording = nullptr;
  }

  // A design around a network of the given cost; the script's result.
  Ph_network_t* run(int cost, int level, int style, int share) {
    Ph_network_t* design = ph_network_create();
    design->top = new TLogicNetwork(network_of_cost(cost));
    return optimize_design_unit_script(design, level, style, share, hooks);
  }

  // The log a script leaves, the shares as the unit share makes them from
  // the share it starts with; a pass-2 script stops at its cost check when
  // `stopped`.
  Lines expected_log(const optimiser_script& script, int share, int start, bool stopped = false) {
    Lines lines;
    int32_t current = start;
    for (const script_step& step : script) {
      if (step.action == script_action::set_share) current = share * step.numerator / step.denominator;
      if (step.action == script_action::command) lines.push_back("\"" + std::string(step.line) + "\" @" +
                                                                 std::to_string(current));
      if (step.action == script_action::remove_unused_macros) lines.push_back("remove_unused_macros");
      if (step.action == script_action::apply_options) lines.push_back("apply_options");
      if (step.action == script_action::stop_unless_gain && stopped) break;
    }
    return lines;
  }

  Recording record;
  script_hooks hooks;
  TEnvironment* environment = nullptr;
  TEnvironment* saved_environment = nullptr;
};

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(DesignUnitScript, LowLevelsAndCostlessNetworksTakeTheShortPath) {
  struct Case {
    int cost, level;
  } cases[] = {{5, 0}, {5, 1}, {5, 2}, {0, 3}, {0, 4}};
  for (auto [cost, level] : cases) {
    record.log.clear();
    Ph_network_t* result = run(cost, level, LUT_STYLE_4, 1000);
    EXPECT_EQ(record.log, (Lines{"\"sweep\" @0", "after_first_sweep", "apply_options", "remove_unused_macros",
                                 "\"sweep\" @0"}))
        << "cost " << cost << " level " << level;
    ph_network_free(result);
  }
}

// Pass 1 ends at cost 20. Pass 2 stops when its cost after the fourth step
// is above 95 percent of that (19 goes on, 20 stops); its result is kept
// unless it costs more than pass 1's.
TEST_F(DesignUnitScript, PassTwoStopsWithoutAClearGainAndIsKeptUnlessWorse) {
  struct Case {
    int second_cost;
    bool stops, second_kept;
  } cases[] = {{10, false, true}, {19, false, true}, {20, true, true}, {21, true, false}, {40, true, false}};
  const int share = 2000;
  for (const Case& c : cases) {
    for (int level : {3, 4}) {
      record = Recording{};
      record.fx_costs = {20, c.second_cost};
      Ph_network_t* result = run(30, level, level == 3 ? LUT_STYLE_4 : LUT_STYLE_5, share);
      std::string what = "pass 2 cost " + std::to_string(c.second_cost) + " level " + std::to_string(level);
      Lines expected = joined({{"\"sweep\" @0", "after_first_sweep"}, expected_log(optimize_pass_script(level, 1), share, 0),
                               expected_log(optimize_pass_script(level, 2), share, share * 4 / 20, c.stops),
                               expected_log(lut_map_script(level == 3 ? LUT_STYLE_4 : LUT_STYLE_5), share, 0),
                               {"remove_unused_macros", "\"sweep\" @0"}});
      EXPECT_EQ(record.log, expected) << what;
      ASSERT_EQ(record.fx_networks.size(), 2u) << what;
      EXPECT_EQ(result->top->GetNetwork(), record.fx_networks[c.second_kept ? 1 : 0]) << what;
      EXPECT_EQ(design_literal_cost(result), c.second_kept ? c.second_cost : 20) << what;
      ph_network_free(result);
    }
  }
}

TEST_F(DesignUnitScript, SharesDivideTheUnitShare) {
  record.fx_costs = {20, 10};
  ph_network_free(run(30, 3, 0, 1000));
  // 3/20, 2/20 and 4/20 of 1000 in each pass; the LUT script of no style
  // clears it.
  std::vector<std::string> seen;
  for (const std::string& line : record.log)
    if (line.rfind("\"simplify  -l -m nocomp\"", 0) == 0 || line.rfind("\"simp_share\"", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, (Lines{"\"simp_share\" @0", "\"simplify  -l -m nocomp\" @150", "\"simplify  -l -m nocomp\" @100",
                         "\"simp_share\" @200", "\"simp_share\" @200", "\"simplify  -l -m nocomp\" @150",
                         "\"simplify  -l -m nocomp\" @100", "\"simp_share\" @200"}));
  EXPECT_EQ(record.log.back(), "\"sweep\" @0");
}

// A command that fails ends the run with exit code 1 wherever it stands;
// the design is freed (the leak check of the sanitizer build holds it).
TEST_F(DesignUnitScript, AFailingCommandEndsTheRunWithExitCodeOne) {
  for (const char* failing : {"sweep", "resub", "simplify", "xl_partition"}) {
    record = Recording{};
    record.fx_costs = {20, 10};
    record.failing = failing;
    try {
      run(30, 3, LUT_STYLE_4, 100);
      ADD_FAILURE() << failing << " did not end the run";
    } catch (const ELongJmpException& e) {
      EXPECT_EQ(e.ExitCode, 1) << failing;
    }
    ASSERT_FALSE(record.log.empty());
    EXPECT_EQ(record.log.back().substr(1, std::string(failing).size()), failing);
  }
}

TEST_F(DesignUnitScript, ANilNetworkIsAnInternalError) {
  Ph_network_t* design = ph_network_create();
  EXPECT_THROW(optimize_design_unit_script(design, 3, 0, 0, hooks), ELongJmpException);
  EXPECT_TRUE(record.log.empty());
}

}  // namespace
