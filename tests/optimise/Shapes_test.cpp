// Every optimiser command on networks of every shape legal BLIF allows:
// repeated fanins, constants that keep their fanins, buffers, inverters,
// off-set covers, unused inputs and inputs listed as outputs. Each network is
// read with the project's reader, each command line runs on it as read and
// after a sweep, and the written result is read back with the test kit's
// reader and proved equal to the text it came from.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"
#include "blif_file_form.h"
#include "random_network.h"

namespace {

// The command lines of the shell that keep a network's function.
const std::vector<std::string> command_lines = {
    "sweep",
    "eliminate -1",
    "eliminate 5",
    "eliminate -l 3 20",
    "resub -a",
    "resub -d",
    "resub -b",
    "decomp -q",
    "decomp -g",
    "decomp -d",
    "tech_decomp -a 2 -o 2",
    "factor -g *; _conv",
    "fx",
    "fx -l",
    "fx -o",
    "simplify",
    "simplify  -l -m nocomp",
    "simplify -m snocomp -d",
    "full_simplify",
    "full_simplify -m nocomp",
    "simp_share",
    "xl_split -n 4",
    "xl_split -n 4; xl_partition -n 4",
    "_sim -m simpcomp",
    "_scc *",
    "invert *",
    "collapse",
    "print_value -d; print_factor; _pft; _check",
    "eliminate -1; resub -a; fx; simplify -m nocomp",
};

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override { command_packages_init(); }
  void TearDown() override {
    command_packages_end();
    cover_work_state_reset();
  }

  // The network the project's reader makes of the text; nil when it fails.
  static network_record* project_read(const std::string& text) {
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!file) return nullptr;
    read_set_source_name("shape.blif");
    TLogicNetwork* network = nullptr;
    int32_t status = read_blif_network(file, &network);
    std::fclose(file);
    read_set_source_name(nullptr);
    error_buffer_free();
    if (status != READ_BLIF_OK) return nullptr;
    network_record* record = network->GetNetwork();
    network->SetNetwork(nullptr);
    network->Release();
    return record;
  }

  // Runs the line on the text as read (after a sweep when asked) and proves
  // the written result equal to the text.
  void check(const std::string& text, const std::string& line, bool swept) {
    std::string what = (swept ? "sweep; " : "") + line + " on\n" + text;
    network_record* network = project_read(text);
    ASSERT_NE(network, nullptr) << what;
    int32_t status = -1;
    try {
      status = swept ? com_run_line(&network, "sweep") : 0;
      if (status == 0) status = com_run_line(&network, line.c_str());
    } catch (const ELongJmpException&) {
      ADD_FAILURE() << "the run ended: " << what;
    }
    EXPECT_EQ(status, 0) << what;
    EXPECT_EQ(kit::check_invariants(network), "") << what;
    std::string written = blif_file_form(network);
    network_free(network);
    randomnet::expect_same_text_function(text, written, what + "gave\n" + written);
  }
};

// The faults the shapes once caught, each the smallest text that showed it:
// a wrong function, a segfault, an internal assertion and a hang.
TEST_F(Shapes, ReducedCasesKeepTheirFunction) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      // A buffer re-pointed by the sweep repeats a fanin of f.
      {".model m\n.inputs a b c\n.outputs f g\n.names a t\n1 1\n.names a t b c f\n10-- 1\n-111 1\n"
       ".names b g\n0 1\n.end\n",
       "sweep; resub -a"},
      {".model m\n.inputs a b\n.outputs f\n.names a b a f\n011 1\n.end\n", "resub -a"},
      // Both positions of a repeated fanin in one column of the matrix.
      {".model m\n.inputs a b c d\n.outputs f\n.names a b c c d b b d f\n11--1--1 0\n--11--1- 0\n"
       "11-001-1 0\n-0--0-0- 0\n.end\n",
       "fx"},
      // A constant neighbour that keeps its fanin.
      {".model m\n.inputs a b\n.outputs f\n.names a k\n- 1\n.names b k a f\n11- 1\n.end\n", "resub -a"},
      // A constant 1 with a repeated fanin after the sweep.
      {".model m\n.inputs a b c d\n.outputs m5 m7\n.names a m0\n1 1\n.names m0 m2\n1 1\n.names a b m3\n0- 1\n"
       ".names a m2 m5\n-- 1\n.names a m3 c d m6\n---- 1\n.names d m6 m7\n00 1\n.end\n",
       "sweep; resub -a"},
  };
  for (const Case& c : cases) check(c.text, c.line, false);
}

TEST_F(Shapes, EveryCommandKeepsTheFunctionOfEveryShape) {
  std::mt19937 rng(4646);
#if defined(__SANITIZE_ADDRESS__)
  const int rounds = 8;
#else
  const int rounds = 40;
#endif
  randomnet::node_shape ugly;
  ugly.ugly = 2;  // every other node
  for (int round = 0; round < rounds; ++round) {
    std::string text = randomnet::random_blif(rng, 5 + round % 6, 10 + 2 * round, ugly);
    for (const std::string& line : command_lines) {
      check(text, line, false);
      check(text, line, true);
      if (HasFailure()) return;
    }
  }
}

// Wider networks, past the truth tables: the SAT miter decides.
TEST_F(Shapes, WideShapesProvedEqualBySat) {
  if (!oracle::cadical_available()) GTEST_SKIP() << "cadical is not installed";
  std::mt19937 rng(47);
  std::string text = randomnet::random_blif(rng, 22, 40);
  for (const char* line : {"sweep; fx; resub -a", "eliminate 5; resub -d; simplify -m nocomp",
                           "full_simplify -m nocomp; xl_split -n 4"})
    check(text, line, true);
}

}  // namespace
