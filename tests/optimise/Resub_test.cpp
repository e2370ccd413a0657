// Resubstitution: the worked cases, the refused candidates, complements,
// the Boolean stand-in and random networks that keep their outputs.
#include <gtest/gtest.h>

#include <random>

#include "algebra_kit.h"
#include "network_kit.h"
#include "optimise/Resub_c.h"
#include "random_network.h"

namespace {

using algebra::sop_text;

// Holds one network at a time together with the captured messages. The cover work state is reset
// before and after each test, so nothing carries over from one to the next.
class ResubTest : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }
  // Frees the previous network, so pointers obtained from node() are dead after a second call. The
  // body must end in a newline, because .end is appended directly to it.
  void read(const std::string& body, const std::string& outputs) {
    network_free(net);
    net = kit::read_blif(".model s\n.inputs a b c d e\n.outputs " + outputs + "\n" + body + ".end\n");
  }
  // An output's name finds the output node, whose driver is fanin[0]; so node("n") gives the logic
  // that resubstitution rewrites. An unknown name gives null.
  node_record* node(const char* name) {
    node_record* x = network_node_by_name(net, name);
    return x && x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  }
  kit::SinkCapture sink;
  network_record* net = nullptr;
};

TEST_F(ResubTest, NodeIsReexpressedThroughItsNeighbours) {
  struct Case {
    const char* body;
    int use_complement;
    int changed;
    const char* result;
  } cases[] = {
      // n = ab + ac + d over x = b + c
      {".names a b c d n\n11-- 1\n1-1- 1\n---1 1\n.names b c x\n1- 1\n-1 1\n", 1, 1, "ax + d"},
      // x reads e, which n lacks: refused
      {".names a b c d n\n11-- 1\n1-1- 1\n---1 1\n.names b c e x\n1-- 1\n-1- 1\n--1 1\n", 1, 0,
       "ab + ac + d"},
      // n = ab'c' + d over x = b + c: only through the complement
      {".names a b c d n\n100- 1\n---1 1\n.names b c x\n1- 1\n-1 1\n", 1, 1, "ax' + d"},
      {".names a b c d n\n100- 1\n---1 1\n.names b c x\n1- 1\n-1 1\n", 0, 0, "ab'c' + d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    read(c.body, "n");
    EXPECT_EQ(resub_node_alg(node("n"), c.use_complement), c.changed);
    EXPECT_EQ(sop_text(node("n")), c.result);
    EXPECT_EQ(kit::check_invariants(net), "");
  }
  // Checked once after the loop, so a message from any of the cases fails here.
  EXPECT_EQ(sink.lines, std::vector<std::string>{});
}

TEST_F(ResubTest, InputsAndOutputsAreLeftAlone) {
  read(".names a b n\n11 1\n.names a b x\n11 1\n", "n");
  EXPECT_EQ(resub_node_alg(network_node_by_name(net, "a"), 1), 0);
  // Looked up directly because node() would step on to the driver, which x could replace.
  EXPECT_EQ(resub_node_alg(network_node_by_name(net, "n"), 1), 0) << "the output, not its driver";
}

// y = ab + ac goes through x = b + c, w = ab + ac + d through y (the
// candidate of the lower id). The network form runs passes until one
// changes nothing.
TEST_F(ResubTest, NetworkPassesRunUntilNothingChanges) {
  read(".names a b c y\n11- 1\n1-1 1\n.names b c x\n1- 1\n-1 1\n.names a d y z\n11- 1\n--1 1\n"
       ".names a b c d w\n11-- 1\n1-1- 1\n---1 1\n",
       "z w");
  // Taken before the call, which rewrites net in place.
  auto before = kit::truth_tables(net);
  resub_network_alg(net, 1);
  EXPECT_EQ(sop_text(node("y")), "ax");
  EXPECT_EQ(sop_text(node("w")), "d + y");
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
  // A zero sum shows that neither node finds another substitution once the network form has
  // returned.
  EXPECT_EQ(resub_node_alg(node("y"), 1) + resub_node_alg(node("w"), 1), 0) << "settled";
}

TEST_F(ResubTest, BooleanFormSaysItIsAlgebraic) {
  // The message arrives in two pieces and is compared piece by piece; the second ends in a
  // backslash and the letter n, not in a line break.
  const std::vector<std::string> warning = {"WarningNot : Boolean resub has not been ",
                                            "implemented, algebraic resub is used.\\n"};
  read(".names a b c d n\n100- 1\n---1 1\n.names b c x\n1- 1\n-1 1\n", "n");
  // The table above refuses this same network when use_complement is 0, so a result of 1 shows
  // that complements are tried.
  EXPECT_EQ(resub_node_bool(node("n")), 1) << "with the complement";
  EXPECT_EQ(sink.lines, warning);
  // Without this the next comparison would see the first warning as well.
  sink.lines.clear();
  read(".names a b c d n\n100- 1\n---1 1\n.names b c x\n1- 1\n-1 1\n", "n");
  resub_network_bool(net);
  EXPECT_EQ(sink.lines, warning) << "once for the network";
  EXPECT_EQ(sop_text(node("n")), "ax' + d");
}

TEST_F(ResubTest, RandomNetworksKeepTheirOutputs) {
  std::mt19937 rng(41);
  int changed = 0;
  for (int trial = 0; trial < 25; ++trial) {
    // Generated once per trial, so both settings of use_complement work on the same network.
    std::string text = randomnet::random_blif(rng, 8, 16);
    for (int use_complement : {0, 1}) {
      SCOPED_TRACE(trial);
      cover_work_state_reset();
      network_free(net);
      net = kit::read_blif(text);
      // A second copy read from the same text stays untouched as the reference for the function
      // check.
      network_record* reference = kit::read_blif(text);
      std::string written = kit::write_blif(net);
      resub_network_alg(net, use_complement);
      // Adds one when the written form differs, so at most 50 over the 25 trials with two settings
      // each.
      changed += kit::write_blif(net) != written;
      EXPECT_EQ(kit::check_invariants(net), "");
      randomnet::expect_same_function(reference, net, "");
      network_free(reference);
    }
  }
  EXPECT_GT(changed, 5) << "the random networks should give resubstitution something to do";
}

}  // namespace
