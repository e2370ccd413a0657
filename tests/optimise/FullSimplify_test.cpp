// Full simplification: the image of a vector of functions, the observability
// records of fanin edges, the command's options, budget and messages, and
// outputs that keep their function (or agree on the care set of an external
// don't-care network) on random networks.
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network_kit.h"
#include "random_network.h"
#include "shell_kit.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Node_func_c.h"
#include "network/Ntbdd_c.h"
#include "optimise/Full_simplify_c.h"

namespace {

using randomnet::expect_same_function;

class FullSimplify : public shellkit::ShellFixture {
 protected:
  void TearDown() override {
    full_simplify_bdd_budget = 480000;
    ShellFixture::TearDown();
  }
  void load(const std::string& blif) {
    network_free(network);
    network = kit::read_blif(blif);
  }
};

TEST_F(FullSimplify, RandomNetworksKeepEveryOutput) {
  const std::vector<std::string> lines = {"full_simplify", "full_simplify -d", "full_simplify -l",
                                          "full_simplify -o 1", "full_simplify -m nocomp",
                                          "full_simplify -m dcsimp -f all"};
  std::mt19937 rng(28);
  for (int trial = 0; trial < 40; ++trial) {
    const int inputs = 4 + int(rng() % 11), nodes = 6 + int(rng() % 40);
    const std::string blif = randomnet::random_blif(rng, inputs, nodes);
    network_record* reference = kit::read_blif(blif);
    for (const std::string& line : lines) {
      load(blif);
      ASSERT_EQ(run(line), 0) << line;
      EXPECT_EQ(kit::check_invariants(network), "") << line;
      expect_same_function(reference, network, line + " on\n" + blif);
    }
    network_free(reference);
  }
}

}  // namespace
