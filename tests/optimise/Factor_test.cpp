// Factored forms: the worked shapes, random nodes whose trees and factor
// nodes evaluate to the node's function with no more leaves than literals,
// the walks, the daemons and the node value.
#include <gtest/gtest.h>

#include "algebra_kit.h"
#include "frame/DynArray.h"
#include "frame/syTermination.h"
#include "network/fan_c.h"
#include "network_kit.h"
#include "optimise/Factor_c.h"
#include "optimise/Node_value_c.h"

namespace {

using algebra::sop_text;
using algebra::Table;

// Shape as text: leaves by fanin name, "!" for an inverter.
std::string shape(const node_record* owner, const ft_node* ft) {
  // AND and OR nodes break out of the switch to share the loop below; the other four types return
  // at once.
  switch (ft->type) {
    case FT_ZERO: return "0";
    case FT_ONE: return "1";
    case FT_LEAF: return owner->fanin[ft->index]->name;
    case FT_INV: return "!" + shape(owner, ft->first_child);
    default: break;
  }
  std::string text = ft->type == FT_AND ? "AND(" : "OR(";
  // Children are joined in sibling order, so the expected strings in the tests also fix the order
  // in which factoring links them.
  for (const ft_node* c = ft->first_child; c; c = c->next_sibling) text += shape(owner, c) + (c->next_sibling ? " " : "");
  return text + ")";
}

class FactorTest : public algebra::LeafFixture {
 protected:
  // Works bottom-up on whole truth tables. A leaf holds only a fanin position, so owner must be
  // the node whose form is walked.
  Table eval_form(const node_record* owner, const ft_node* ft) {
    switch (ft->type) {
      case FT_ZERO: return Table();
      case FT_ONE: return ~Table();
      case FT_LEAF: return eval(owner->fanin[ft->index]);
      case FT_INV: return ~eval_form(owner, ft->first_child);
      default: break;
    }
    // Start from the neutral value, all ones for AND and all zeros for OR, so the first child
    // passes through unchanged.
    Table t = ft->type == FT_AND ? ~Table() : Table();
    for (const ft_node* c = ft->first_child; c; c = c->next_sibling)
      t = ft->type == FT_AND ? t & eval_form(owner, c) : t | eval_form(owner, c);
    return t;
  }
};

TEST_F(FactorTest, WorkedShapes) {
  // In the first case ab + ac + ad has six literals and taking out a leaves four. In the second,
  // ab and cd share nothing, so the sum of products stays as it is.
  struct Case {
    std::string fanins;
    std::vector<std::string> cubes;
    std::string quick;
  } cases[] = {
      {"abcd", {"11--", "1-1-", "1--1"}, "AND(a OR(b c d))"},
      {"abcd", {"11--", "--11"}, "OR(AND(a b) AND(c d))"},
      {"ab", {"10"}, "AND(a !b)"},
      {"a", {"1"}, "a"},
  };
  for (auto& c : cases) {
    node_record* f = sop(c.fanins, c.cubes);
    factor_quick(f);
    ASSERT_NE(node_factored_form(f), nullptr);
    EXPECT_EQ(shape(f, node_factored_form(f)), c.quick);
    node_free(f);
  }
  node_record* one = node_constant(1);
  factor_quick(one);
  EXPECT_EQ(shape(one, node_factored_form(one)), "1");
  dyn_array* nodes = node_factor_into_nodes(one);
  ASSERT_EQ(array_count(nodes), 1);
  EXPECT_EQ(node_function(array_get<node_record*>(nodes, 0)), NODE_FUNC_CONSTANT_1);
  // The caller owns both the nodes and the array, so each node is freed before the array that
  // holds it.
  node_free(array_get<node_record*>(nodes, 0));
  array_free(nodes);
  node_free(one);
}

TEST_F(FactorTest, BufferBecomesOneLiteral) {
  node_record* buffer = sop("c", {"1"});
  dyn_array* nodes = node_factor_into_nodes(buffer);
  ASSERT_EQ(array_count(nodes), 1);
  node_record* literal = array_get<node_record*>(nodes, 0);
  // The result has to be a new node even for a plain buffer, because both are freed below and a
  // shared pointer would be freed twice.
  EXPECT_NE(literal, buffer);
  EXPECT_EQ(node_function(literal), NODE_FUNC_BUFFER);
  EXPECT_EQ(literal->fanin[0], leaf('c'));
  node_free(literal);
  array_free(nodes);
  node_free(buffer);
}

TEST_F(FactorTest, RandomNodesFactorIntoTheirFunction) {
  int saved = 0;
  for (int trial = 0; trial < 500; ++trial) {
    SCOPED_TRACE(trial);
    node_record* f = random_minimal(7, 9);
    // Function and literal count are taken before factoring, so the form is compared with the node
    // as it was built.
    Table expected = eval(f);
    int32_t literals = node_num_literal(f);
    // Odd trials use factor_good and even ones factor_quick, 250 each.
    trial % 2 ? factor_good(f) : factor_quick(f);
    const ft_node* form = node_factored_form(f);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(eval_form(f, form), expected);
    int32_t leaves = ft_leaf_count(f);
    EXPECT_LE(leaves, literals);
    saved += leaves < literals;
    dyn_array* nodes = node_factor_into_nodes(f);
    ASSERT_GT(array_count(nodes), 0);
    // Element 0 is the root; the other nodes, if there are more, feed it.
    EXPECT_EQ(eval(array_get<node_record*>(nodes, 0)), expected);
    for (int i = 0; i < array_count(nodes); ++i) node_free(array_get<node_record*>(nodes, i));
    array_free(nodes);
    node_free(f);
  }
  // Without this, a factoring that merely copied the cubes into a tree would pass every check
  // above.
  EXPECT_GT(saved, 100);
}

TEST_F(FactorTest, WalksInBothOrdersAndStops) {
  node_record* f = sop("abcd", {"11--", "1-1-", "1--1"});
  struct Seen {
    const node_record* owner;
    std::vector<std::string> names;
    std::size_t stop_after;
  };
  auto record = [](node_record* owner, ft_node* ft, void* data) {
    auto* seen = static_cast<Seen*>(data);
    seen->names.push_back(ft->type == FT_LEAF ? owner->fanin[ft->index]->name : ft->type == FT_AND ? "AND" : "OR");
    // The size is at least 1 here, so a stop_after of 0 never matches and the walk runs to its
    // end.
    return seen->names.size() == seen->stop_after ? 1 : 0;
  };
  Seen pre{f, {}, 0};
  ft_foreach(f, record, &pre, 0);  // factors first
  EXPECT_EQ(pre.names, (std::vector<std::string>{"AND", "a", "OR", "b", "c", "d"}));
  Seen post{f, {}, 0};
  ft_foreach(f, record, &post, 1);
  // The exact reverse of the first walk: siblings go last to first and a parent follows its
  // children.
  EXPECT_EQ(post.names, (std::vector<std::string>{"d", "c", "b", "OR", "a", "AND"}));
  Seen stopped{f, {}, 2};
  ft_foreach(f, record, &stopped, 0);
  EXPECT_EQ(stopped.names.size(), 2u);
  node_free(f);
}

TEST_F(FactorTest, DaemonsCopyAndDropTheForm) {
  node_record* f = sop("abcd", {"11--", "1-1-", "1--1"});
  factor_quick(f);
  node_record* copy = node_clone(f);
  ASSERT_NE(node_factored_form(copy), nullptr);
  // Each node frees its own form, so the clone needs a separate tree.
  EXPECT_NE(node_factored_form(copy), node_factored_form(f));
  EXPECT_EQ(shape(copy, node_factored_form(copy)), shape(f, node_factored_form(f)));
  // The old form has leaf positions up to 3, but the new function has only two fanins, so keeping
  // it would index past them.
  node_replace(copy, sop("ab", {"11"}));
  EXPECT_EQ(node_factored_form(copy), nullptr);
  factor_if_needed(copy);
  EXPECT_EQ(shape(copy, node_factored_form(copy)), "AND(a b)");
  node_free(copy);  // LeakSanitizer checks that both forms go with their nodes
  node_free(f);
}

TEST_F(FactorTest, UnknownTreeNodeEndsTheRun) {
  node_record* f = sop("ab", {"11"});
  factor_quick(f);
  // Type 9 is meant to match no known tree node type.
  ft_node bad{9, -1, 0, nullptr, nullptr};
  node_record* root = nullptr;
  EXPECT_THROW(factor_to_nodes(f, &bad, &root), ELongJmpException);
  node_free(f);
}

TEST(NodeValue, LiteralSavingOfElimination) {
  cover_work_state_reset();
  // n, n3 and n1 all hold a + b + c; they differ only in their fanouts and in whether they drive
  // an output.
  network_record* net = kit::read_blif(
      ".model v\n.inputs a b c d e\n.outputs f1 f2 n1 n3\n"
      ".names a b c n3\n1-- 1\n-1- 1\n--1 1\n.names n3 d k1\n11 1\n.names n3 e k2\n11 1\n"
      ".names a b c n\n1-- 1\n-1- 1\n--1 1\n"
      ".names n d f1\n11 1\n.names n e f2\n11 1\n"
      ".names a b c n1\n1-- 1\n-1- 1\n--1 1\n"
      ".names n1 d g1\n11 1\n.names n1 e g2\n11 1\n"
      ".names g1 g2 n1 n1 h\n1-1- 1\n-1-1 1\n"
      ".names a b m\n11 1\n"
      ".names a lonely\n1 1\n.names lonely d z\n11 1\n"
      ".end\n");
  auto node = [&](const char* name) {
    node_record* x = network_node_by_name(net, name);
    // An output's name may find the primary output node, so step back to the node that drives it.
    return x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  };
  // Two uses grow from one literal to three, and n's own three go away: 6 - 2 - 3 = 1 literal more
  // after elimination.
  EXPECT_EQ(node_value(node("n")), 2 * 3 - 2 - 3);
  // n3 must stay for its output, so its own three literals are not saved.
  EXPECT_EQ(node_value(node("n3")), 2 * 3 - 2);
  // n1 also drives an output; h has it twice until factored again, then
  // once: n1 (g1 + g2).
  EXPECT_EQ(node_value(node("n1")), 3 * 3 - 3);
  // h was read with g1, g2, n1, n1; the two n1 entries are now one.
  EXPECT_EQ(node("h")->fanin_count, 3);
  EXPECT_EQ(node_value(node("a")), INFINITY_VALUE);
  EXPECT_EQ(node_value(node("m")), INFINITY_VALUE) << "no fanout";
  EXPECT_EQ(node_value(node("f1")), INFINITY_VALUE) << "only an output";
  // One use of a one-literal node: 1 * 1 - 1 - 1, so eliminating it saves a literal.
  EXPECT_EQ(node_value(node("lonely")), -1);
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
  cover_work_state_reset();
}

}  // namespace
