// Elimination: the value threshold, every reason a fanout turns a node away
// (with the case just inside each limit), the cube estimate on factored
// forms and its saturation, and random networks that keep their outputs.
#include <gtest/gtest.h>

#include <random>

#include "frame/MemManage.h"
#include "network/fan_c.h"
#include "network_kit.h"
#include "optimise/Eliminate_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Node_value_c.h"
#include "random_network.h"

namespace {

// Runs order_nodes_elim on small networks written as BLIF text and checks which nodes disappear,
// then tests the cube estimates that elimination relies on directly. The elimination tests parse
// the same text twice: net is changed, while the second copy stays as the reference for the
// function comparison. The fixture owns net, so a test that reads several networks frees the
// previous one first and TearDown frees the last. The cover work state is global and is reset
// around each test, and also between the cases of some tables.
class EliminateTest : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }
  // A primary output's name finds the output node, so this steps back to the node driving it,
  // whose function is what the tests inspect. An unknown name gives null.
  node_record* node(const std::string& name) {
    node_record* x = network_node_by_name(net, name.c_str());
    return x && x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  }
  bool gone(const std::string& name) { return network_node_by_name(net, name.c_str()) == nullptr; }
  kit::SinkCapture sink;
  network_record* net = nullptr;
};

// ".names" text of a node over the fanins with one cube per row.
std::string names(const std::vector<std::string>& fanins, const std::string& output,
                  const std::vector<std::string>& rows) {
  std::string text = ".names";
  for (const std::string& f : fanins) text += " " + f;
  text += " " + output + "\n";
  // Rows hold the input columns only; the output column added here is always 1, so a table lists
  // the on-set.
  for (const std::string& row : rows) text += row + " 1\n";
  return text;
}

std::vector<std::string> inputs(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// count distinct minterms over width inputs, optionally after a fixed prefix.
std::vector<std::string> minterm_rows(int count, int width, const std::string& prefix = "") {
  std::vector<std::string> rows;
  for (int m = 0; m < count; ++m) {
    std::string row = prefix;
    // Multiplying by an odd number permutes the values modulo 2^width, so rows stay distinct while
    // count is at most 2^width. Bits are written lowest first: with width 4, m = 3 gives "1100".
    for (int i = 0; i < width; ++i) row += ((m * 2654435761u) >> i) & 1 ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

std::string model(const std::vector<std::string>& ins, const std::vector<std::string>& outs, const std::string& body) {
  std::string text = ".model e\n.inputs";
  for (const std::string& i : ins) text += " " + i;
  text += "\n.outputs";
  for (const std::string& o : outs) text += " " + o;
  // The body must end with a newline, since .end follows it directly.
  return text + "\n" + body + ".end\n";
}

// Joins name lists: ab + q below gives a, b, q0 to q15. The left side is taken by value, so the
// shared lists stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(EliminateTest, ThresholdDecidesByNodeValue) {
  const std::string text = model({"a", "b", "c", "d"}, {"g1", "g2", "g3"},
                                 ".names a b n1\n11 1\n.names n1 c g1\n11 1\n"
                                 ".names a b m\n1- 1\n-1 1\n.names m c g2\n11 1\n.names m d g3\n11 1\n");
  struct Case {
    // A node goes when its value is at most the threshold: -2 keeps both, -1 removes n1 alone, and
    // 0 removes m as well.
    int threshold;
    bool n1_gone, m_gone;
  } cases[] = {{-2, false, false}, {-1, true, false}, {0, true, true}, {5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    network_free(net);
    net = kit::read_blif(text);
    network_record* reference = kit::read_blif(text);
    EXPECT_EQ(node_value(node("n1")), -1);
    // m has two literals and is read by g2 and g3, so its value is 4 - 2 - 2 = 0. For n1, with one
    // reader, the same sum is 2 - 1 - 2 = -1.
    EXPECT_EQ(node_value(node("m")), 2 * 2 - 2 - 2);
    order_nodes_elim(net, c.threshold, 1000);
    EXPECT_EQ(gone("n1"), c.n1_gone);
    EXPECT_EQ(gone("m"), c.m_gone);
    EXPECT_EQ(kit::check_invariants(net), "");
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
  }
}

// Each fanout rule with a case just outside (kept) and just inside the limit.
TEST_F(EliminateTest, FanoutsTurnTheNodeAway) {
  // The widths put the cases at the limits. With q's 16 names, n makes a fanout of 17 fanins; p
  // has 17 so that the node itself can be that wide.
  const auto p = inputs("p", 17), q = inputs("q", 16);
  // For the joint fanin limit the node has 15 fanins and the fanout has n plus 13 or 12 names from
  // q: 15 + 14 = 29 is kept, 15 + 13 = 28 is eliminated. The count includes n itself.
  const auto n15 = inputs("p", 15);
  const std::vector<std::string> ab{"a", "b"}, n{"n"}, c{"c"};
  struct Case {
    const char* why;
    std::vector<std::string> ins, outs;
    std::string body;
    int limit;
    // The exclusive-or cases differ in position only: the same f keeps n when it drives an output,
    // but lets it go when g stands in between.
    bool eliminated;
  } cases[] = {
      {"drives an output", {"a", "b", "c"}, {"f", "n"}, ".names a b n\n11 1\n.names n c f\n11 1\n", 1000, false},
      {"exclusive-or fanout at an output", {"a", "b", "c"}, {"f"}, ".names a b n\n11 1\n.names n c f\n10 1\n01 1\n",
       1000, false},
      {"equivalence fanout at an output", {"a", "b", "c"}, {"f"}, ".names a b n\n11 1\n.names n c f\n11 1\n00 1\n",
       1000, false},
      {"exclusive-or fanout inside", {"a", "b", "c", "d"}, {"g"},
       ".names a b n\n11 1\n.names n c f\n10 1\n01 1\n.names f d g\n11 1\n", 1000, true},
      {"fanout of 30 cubes and 17 fanins", ab + q, {"f"},
       ".names a b n\n11 1\n" + names(n + q, "f", minterm_rows(30, 16, "1")), 1000, false},
      {"fanout of 29 cubes and 17 fanins", ab + q, {"f"},
       ".names a b n\n11 1\n" + names(n + q, "f", minterm_rows(29, 16, "1")), 1000, true},
      {"node of 30 cubes and 17 fanins", p + c, {"f"},
       names(p, "n", minterm_rows(30, 17)) + ".names n c f\n11 1\n", 1000, false},
      {"node of 29 cubes and 17 fanins", p + c, {"f"},
       names(p, "n", minterm_rows(29, 17)) + ".names n c f\n11 1\n", 1000, true},
      {"29 fanins together", n15 + q, {"f"},
       names(n15, "n", {std::string(15, '1')}) +
           names(n + inputs("q", 13), "f", {std::string(14, '1')}),
       1000, false},
      {"28 fanins together", n15 + q, {"f"},
       names(n15, "n", {std::string(15, '1')}) +
           names(n + inputs("q", 12), "f", {std::string(13, '1')}),
       1000, true},
      // f = n (c + d) with n = a + b: an estimate of 4 cubes.
      {"estimate above the limit", {"a", "b", "c", "d"}, {"f"},
       ".names a b n\n1- 1\n-1 1\n.names n c d f\n11- 1\n1-1 1\n", 3, false},
      {"estimate at the limit", {"a", "b", "c", "d"}, {"f"}, ".names a b n\n1- 1\n-1 1\n.names n c d f\n11- 1\n1-1 1\n",
       4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    cover_work_state_reset();
    std::string text = model(c.ins, c.outs, c.body);
    network_free(net);
    net = kit::read_blif(text);
    network_record* reference = kit::read_blif(text);
    // The threshold of 1000 is far above the value of these nodes, so only the fanout rules and
    // the cube limit can keep n.
    order_nodes_elim(net, 1000, c.limit);
    EXPECT_EQ(gone("n"), c.eliminated);
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
  }
}

TEST_F(EliminateTest, EstimateReadsBothFormsElseCollapsesACopy) {
  net = kit::read_blif(model({"a", "b", "c", "d"}, {"f", "g", "h"},
                             ".names a b n\n1- 1\n-1 1\n.names n a f\n1- 1\n-1 1\n"
                             ".names n c d g\n01- 1\n1-1 1\n.names c d h\n11 1\n"));
  node_record *n = node("n"), *f = node("f"), *g = node("g"), *h = node("h");
  // f = n + a with n = a + b collapses to a + b, where the repeated a merges. The estimate of 3
  // further down shows that f itself still reads n after this call.
  EXPECT_EQ(elim_cube_estimate(f, n), 2) << "collapsed: a + b";
  factor_quick(n);
  EXPECT_EQ(elim_cube_estimate(f, n), 2) << "f has no form yet";
  factor_quick(f);
  factor_quick(g);
  factor_quick(h);
  // Counting on the forms does not see that a occurs twice, so the answer rises from 2 to 3.
  EXPECT_EQ(elim_cube_estimate(f, n), 3) << "the forms count n's two cubes and a";
  // g = n'c + nd: the inverted leaf counts the complement estimate of a + b.
  EXPECT_EQ(elim_cube_estimate(g, n), 1 * 1 + 2 * 1);
  EXPECT_EQ(elim_cube_estimate(h, n), 1) << "h does not read n: its own cubes";
}

// Tree nodes of a hand-made form, freed by the form's owner.
ft_node* tree(unsigned char type, int32_t index = -1, std::vector<ft_node*> children = {}) {
  auto* ft = static_cast<ft_node*>(mem_alloc_array(1, sizeof(ft_node)));
  ft->type = type;
  ft->index = index;
  // link points at the slot for the next child: first_child to begin with, then the previous
  // child's next_sibling. Because siblings are chained through the children themselves, a subtree
  // must not be used under two parents.
  ft_node** link = &ft->first_child;
  for (ft_node* child : children) {
    *link = child;
    link = &child->next_sibling;
  }
  return ft;
}

TEST_F(EliminateTest, EstimatesSaturateInsteadOfWrapping) {
  net = kit::read_blif(model({"a", "b", "x"}, {"f"}, ".names a b n\n1- 1\n-1 1\n.names n x f\n11 1\n"));
  node_record *n = node("n"), *f = node("f");
  // Without a form for n the estimate would collapse f's real function instead of reading the
  // hand-made form.
  factor_quick(n);
  // f must have no form yet, because the assignment below would overwrite the pointer to it.
  ASSERT_EQ(node_factored_form(f), nullptr);
  // f's form as (n + x)^40: 3^40 cubes.
  std::vector<ft_node*> factors;
  // Each factor counts two cubes for n and one for x, hence 3 per factor. 3^40 is about 1.2e19,
  // beyond even a signed 64-bit integer.
  for (int i = 0; i < 40; ++i) factors.push_back(tree(FT_OR, -1, {tree(FT_LEAF, 0), tree(FT_LEAF, 1)}));
  f->factored_form = tree(FT_AND, -1, factors);
  EXPECT_EQ(elim_cube_estimate(f, n), INFINITY_VALUE);

  // Complement of an OR of 40 two-leaf ANDs: 2^40.
  std::vector<ft_node*> terms;
  // The complement of one AND of two leaves is an OR of two literals, and the complement of the
  // whole OR multiplies 40 of these.
  for (int i = 0; i < 40; ++i) terms.push_back(tree(FT_AND, -1, {tree(FT_LEAF, 0), tree(FT_LEAF, 1)}));
  // The node serves only as owner of the tree, so that node_free releases it.
  node_record* holder = node_new();
  holder->factored_form = tree(FT_OR, -1, terms);
  EXPECT_EQ(ft_complement_estimate(node_factored_form(holder)), INFINITY_VALUE);
  node_free(holder);

  // These three live on the stack and have no children, so no owner frees them. The complement of
  // constant 1 has no cubes, that of constant 0 has one, and an unknown type gives -1.
  ft_node one{FT_ONE, -1, 0, nullptr, nullptr}, zero{FT_ZERO, -1, 0, nullptr, nullptr}, odd{9, -1, 0, nullptr, nullptr};
  EXPECT_EQ(ft_complement_estimate(&one), 0);
  EXPECT_EQ(ft_complement_estimate(&zero), 1);
  EXPECT_EQ(ft_complement_estimate(&odd), -1);
}

TEST_F(EliminateTest, RandomNetworksKeepTheirOutputsAndNeverGrow) {
  std::mt19937 rng(17);
  struct Setting {
    int threshold, limit;
  } settings[] = {{-1, 1000}, {0, 1000}, {3, 1000}, {50, 1000}, {50, 5}};
  for (int trial = 0; trial < 15; ++trial) {
    std::string text = randomnet::random_blif(rng, 8, 14);
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::to_string(trial) + " threshold " + std::to_string(s.threshold));
      cover_work_state_reset();
      network_free(net);
      net = kit::read_blif(text);
      network_record* reference = kit::read_blif(text);
      // Taken before the pass, since elimination may remove nodes but must not add any.
      int32_t nodes = network_count_internal(net);
      order_nodes_elim(net, s.threshold, s.limit);
      EXPECT_LE(network_count_internal(net), nodes);
      EXPECT_EQ(kit::check_invariants(net), "");
      randomnet::expect_same_function(reference, net, "");
      network_free(reference);
    }
  }
}

TEST_F(EliminateTest, WideNetworksProvedEqualBySat) {
  // The equality check needs the SAT solver, so without it the test is skipped before any network
  // is read.
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(23);
  for (int trial = 0; trial < 3; ++trial) {
    std::string text = randomnet::random_blif(rng, 22, 40);
    network_free(net);
    net = kit::read_blif(text);
    network_record* reference = kit::read_blif(text);
    order_nodes_elim(net, 5, 1000);
    EXPECT_EQ(kit::prove(net, reference), kit::Verdict::Equal);
    network_free(reference);
  }
}

}  // namespace
