// Algebraic division and substitution: the worked cases, then random covers
// against a division computed on literal sets, the identity f = q*g + r as
// cube multisets and as truth tables.
#include <gtest/gtest.h>

#include "algebra_kit.h"
#include "frame/syTermination.h"
#include "network_kit.h"
#include "optimise/Divide_c.h"

namespace {

using algebra::cube_multiset;
using algebra::cubes_of;
using algebra::LiteralCube;
using algebra::sop_text;

// Checks node_div and node_substitute on small nodes whose fanins are the fixture's leaves. Two
// representations run side by side: the nodes handed to the library, and plain sets of literals, a
// literal being a leaf with its phase. Random covers for division start as literal sets,
// from_cubes turns them into nodes, and cubes_of or cube_multiset reads the results back for
// comparison with a set-based oracle. That comparison needs distinct divisor cubes and no cube
// with opposing phases, so both are arranged before a node is built. The tests own the nodes they
// build or get from a division and free them.
class DivideTest : public algebra::LeafFixture {
 protected:
  // A node over the leaves from literal sets.
  node_record* from_cubes(const std::vector<LiteralCube>& cubes) {
    // Fanins are kept in order of first appearance; a leaf's position here is its column in the
    // rows below.
    std::vector<node_record*> fanins;
    for (auto& cube : cubes)
      for (auto& [node, phase] : cube)
        if (std::find(fanins.begin(), fanins.end(), node) == fanins.end()) fanins.push_back(const_cast<node_record*>(node));
    std::vector<std::string> texts;
    for (auto& cube : cubes) {
      // Columns the cube does not mention stay '-': over fanins a, b, c the cube ac' becomes
      // "1-0". If a cube held both phases of a leaf, the second write would replace the first, so
      // callers must drop such cubes beforehand.
      std::string text(fanins.size(), '-');
      for (auto& [node, phase] : cube) text[std::find(fanins.begin(), fanins.end(), node) - fanins.begin()] = phase ? '1' : '0';
      texts.push_back(text);
    }
    return raw(fanins, texts);
  }

  // Distinct cubes, none a literal superset of another.
  static std::vector<LiteralCube> minimal(std::vector<LiteralCube> cubes) {
    std::sort(cubes.begin(), cubes.end());
    // Duplicates must go before the containment test: two equal cubes include each other, so both
    // would be dropped.
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    std::vector<LiteralCube> kept;
    for (auto& c : cubes) {
      bool contained = false;
      // With ab and abc present, abc includes ab and is dropped. std::includes needs sorted
      // ranges, which the literal sets provide.
      for (auto& d : cubes)
        contained = contained || (&c != &d && std::includes(c.begin(), c.end(), d.begin(), d.end()));
      if (!contained) kept.push_back(c);
    }
    return kept;
  }

  LiteralCube random_cube(int width) {
    LiteralCube cube;
    // Passes repeat until at least one literal is in. A pass adds at most one literal per leaf and
    // the loop ends after the first pass that adds any, so a cube cannot hold both phases of a
    // leaf.
    while (cube.empty())
      for (int v = 0; v < width; ++v)
        if (rng() % 3 == 0) cube.insert({leaves[v], int(rng() % 2)});
    return cube;
  }
};

// Weak division on literal sets: a cube c of f matches divisor cube d when
// the literals of c that g uses are exactly d; c minus d is a quotient cube
// when every divisor cube matches it.
std::set<LiteralCube> oracle_quotient(const std::vector<LiteralCube>& f, const std::vector<LiteralCube>& g) {
  std::set<algebra::Literal> used;
  for (auto& d : g) used.insert(d.begin(), d.end());
  std::map<LiteralCube, std::set<LiteralCube>> matched;  // quotient cube -> divisor cubes
  for (auto& c : f) {
    LiteralCube inside, outside;
    // For f = ab + ac + d and g = b + c, ab splits into inside b and outside a, and ac into c and
    // a. Cube d has an empty inside, which equals no divisor cube, so it contributes nothing.
    for (auto& l : c) (used.count(l) ? inside : outside).insert(l);
    for (auto& d : g)
      if (inside == d) matched[outside].insert(d);
  }
  std::set<LiteralCube> q;
  // Comparing counts is enough because g's cubes are distinct: in the example above, a has
  // collected both b and c, 2 of 2, and becomes a quotient cube.
  for (auto& [cube, divisors] : matched)
    if (divisors.size() == g.size()) q.insert(cube);
  return q;
}

// The product is the union of the literals, so a shared literal appears once, while opposing
// phases both stay and make the product void.
LiteralCube product(const LiteralCube& a, const LiteralCube& b) {
  LiteralCube p = a;
  p.insert(b.begin(), b.end());
  return p;
}

// Node shape that division promises: duplicate-free, every fanin used.
std::string shape_problem(const node_record* node) {
  if (!(node->flags & NODE_DUPLICATE_FREE)) return "not flagged duplicate-free";
  for (int i = 0; i < node->fanin_count; ++i) {
    bool used = false;
    // A value of 3 means the cube has no literal on fanin i. A node without cubes must therefore
    // have no fanins at all, or the first one is reported as unused.
    for (int c = 0; c < node->function->count; ++c) used = used || cube_input_value(sf_set_at(node->function, c), i) != 3;
    if (!used) return "unused fanin";
  }
  return "";
}

TEST_F(DivideTest, WorkedCases) {
  struct Case {
    const char* name;
    std::string f_fanins;
    std::vector<std::string> f;
    std::string g_fanins;
    std::vector<std::string> g;
    // Expected texts for f = q*g + r. In the case "quotient for some divisor cubes only", ab + ac
    // + bd is divided by b + c: a is found with both b and c, but d only with b, so bd stays in
    // the remainder.
    std::string quotient, remainder;
  } cases[] = {
      {"by b+c", "abcd", {"11--", "1-1-", "---1"}, "bc", {"1-", "-1"}, "a", "d"},
      {"literal e absent", "abcd", {"11--", "1-1-", "---1"}, "be", {"1-", "-1"}, "0", "ab + ac + d"},
      {"by one cube", "abcd", {"111-", "11-1"}, "ab", {"11"}, "c + d", "0"},
      {"quotient for some divisor cubes only", "abcd", {"11--", "1-1-", "-1-1"}, "bc", {"1-", "-1"}, "a", "bd"},
      {"complemented literal", "abcd", {"10--", "-11-", "-0-1"}, "b", {"0"}, "a + d", "bc"},
      {"positive literal", "abcd", {"10--", "-11-", "-1-1"}, "b", {"1"}, "c + d", "ab'"},
      {"literal not a fanin", "abc", {"11-", "1-1"}, "d", {"1"}, "0", "ab + ac"},
      {"fewer cubes than divisor", "ab", {"11"}, "ab", {"1-", "-1"}, "0", "ab"},
      {"two-cube divisor, two quotient cubes", "abcde", {"11---", "1-1--", "-1-1-", "--11-", "----1"}, "bc", {"1-", "-1"},
       "a + d", "e"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    node_record* f = sop(c.f_fanins, c.f);
    node_record* g = sop(c.g_fanins, c.g);
    node_record* r = nullptr;
    node_record* q = node_div(f, g, &r);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(sop_text(q), c.quotient);
    EXPECT_EQ(sop_text(r), c.remainder);
    EXPECT_EQ(shape_problem(q), "");
    EXPECT_EQ(shape_problem(r), "");
    // Leaving out the remainder argument must not change the quotient.
    node_record* q_only = node_div(f, g);
    EXPECT_EQ(sop_text(q_only), c.quotient);
    for (node_record* n : {f, g, q, r, q_only}) node_free(n);
  }
}

TEST_F(DivideTest, EmptyRemainderHasNoFanins) {
  node_record* f = sop("abcd", {"111-", "11-1"});
  node_record* g = sop("ab", {"11"});
  node_record* r = nullptr;
  node_record* q = node_div(f, g, &r);
  // abc + abd divided by ab leaves no cubes, so the remainder must be constant 0 and must not
  // carry over f's fanins.
  EXPECT_EQ(r->fanin_count, 0);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_0);
  EXPECT_EQ(q->fanin_count, 2);
  for (node_record* n : {f, g, q, r}) node_free(n);
}

TEST_F(DivideTest, GeneralCaseCubeOrder) {
  // Quotient cubes in descending key order, remainder cubes from rejected
  // groups before the unclaimed ones.
  node_record* f = sop("abcde", {"11---", "1-1--", "-1-1-", "--11-", "----1", "---11"});
  // ab + ac and bd + cd form the complete groups a and d, while e and de contain neither b nor c
  // and go to the remainder.
  node_record* g = sop("bc", {"1-", "-1"});
  node_record* r = nullptr;
  node_record* q = node_div(f, g, &r);
  ASSERT_EQ(sop_text(q), "a + d");
  auto cubes = cubes_of(q);
  // Over the id-sorted fanins a comes first: its cleared bit is bit 0, d's
  // bit 6, so a's key is the larger.
  EXPECT_EQ(algebra::cube_text(cubes[0]), "a");
  EXPECT_EQ(algebra::cube_text(cubes[1]), "d");
  for (node_record* n : {f, g, q, r}) node_free(n);
}

TEST_F(DivideTest, NodeWithoutFunctionIsReportedAndLeftAlone) {
  kit::SinkCapture sink;
  node_record* empty = node_new();
  node_record* g = sop("ab", {"1-", "-1"});
  node_record* r = g;  // must be cleared
  EXPECT_EQ(node_div(empty, g, &r), nullptr);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(node_div(g, empty), nullptr);
  // One line from each failing division: the node without a function was the dividend first, then
  // the divisor.
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0], "node_div: node does not have a function");
  EXPECT_EQ(node_substitute(empty, g, 1), 0);
  EXPECT_EQ(sink.lines.back(), "node_substitute: node does not have a function");
  EXPECT_EQ(empty->function, nullptr);
  node_free(empty);
  node_free(g);
}

// The divisor has a fanin but its single cube places no literal on it. Division throws here
// instead of returning null, and both nodes still belong to the test afterwards.
TEST_F(DivideTest, LiteralDivisorWithoutLiteralIsAnAssertion) {
  node_record* f = sop("ab", {"11"});
  node_record* g = sop("a", {"-"});
  EXPECT_THROW(node_div(f, g), ELongJmpException);
  node_free(f);
  node_free(g);
}

TEST_F(DivideTest, RandomCoversMatchTheLiteralSetDivision) {
  int nonzero = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    // g over the first leaves; f built as q0*g + r0 (or at random), then
    // made minimal, so that quotients are often non-trivial.
    std::vector<LiteralCube> g_cubes, f_cubes;
    int g_cube_count = 1 + int(rng() % 3);
    for (int i = 0; i < g_cube_count; ++i) g_cubes.push_back(random_cube(4));
    g_cubes = minimal(g_cubes);
    // Three trials in four build f from products with g. The others use 3 to 6 unrelated cubes,
    // where a zero quotient is likelier.
    bool structured = rng() % 4 != 0;
    int q_count = 1 + int(rng() % 3);
    for (int i = 0; structured && i < q_count; ++i) {
      LiteralCube q0 = random_cube(8);
      // About one product in six is left out, so some quotient candidates lack a divisor cube and
      // must end up in the remainder.
      for (auto& d : g_cubes)
        if (rng() % 6 != 0) f_cubes.push_back(product(q0, d));
    }
    int extra = int(rng() % 4) + (structured ? 0 : 3);
    for (int i = 0; i < extra; ++i) f_cubes.push_back(random_cube(8));
    f_cubes = minimal(f_cubes);
    // Cubes with both phases of a leaf are void: drop them.
    std::erase_if(f_cubes, [](const LiteralCube& c) {
      for (auto& [node, phase] : c)
        if (c.count({node, 1 - phase})) return true;
      return false;
    });
    // Nothing has been allocated yet in this trial, so skipping it leaks no node.
    if (f_cubes.empty()) continue;
    node_record* f = from_cubes(f_cubes);
    node_record* g = from_cubes(g_cubes);
    node_record* r = nullptr;
    node_record* q = node_div(f, g, &r);
    ASSERT_NE(q, nullptr);

    auto expected_q = oracle_quotient(f_cubes, g_cubes);
    auto q_cubes = cubes_of(q);
    EXPECT_EQ(std::set<LiteralCube>(q_cubes.begin(), q_cubes.end()), expected_q);
    // The set comparison above hides repeated cubes; the size shows them.
    EXPECT_EQ(q_cubes.size(), expected_q.size());
    if (!expected_q.empty()) ++nonzero;

    // Compared as multisets, a cube that is lost, or that lands in both the product and the
    // remainder, shows up even where the truth tables would still agree.
    std::multiset<LiteralCube> rebuilt = cube_multiset(r);
    for (auto& qc : q_cubes)
      for (auto& d : g_cubes) rebuilt.insert(product(qc, d));
    EXPECT_EQ(rebuilt, cube_multiset(f));
    EXPECT_EQ((eval(q) & eval(g)) | eval(r), eval(f));
    EXPECT_EQ(shape_problem(q), "");
    EXPECT_EQ(shape_problem(r), "");
    for (node_record* n : {f, g, q, r}) node_free(n);
  }
  // Guards against a run in which nearly every quotient is zero and the checks above prove little.
  EXPECT_GT(nonzero, 500);
}

TEST_F(DivideTest, SubstitutionCases) {
  struct Case {
    const char* name;
    std::string f_fanins;
    std::vector<std::string> f;
    std::string g_fanins;
    std::vector<std::string> g;
    int use_complement;
    int result;
    std::string after;
  } cases[] = {
      {"positive divisor", "abcd", {"11--", "1-1-", "---1"}, "bc", {"1-", "-1"}, 0, 1, "ag + d"},
      {"complement only", "abcd", {"001-", "---1"}, "ab", {"1-", "-1"}, 1, 1, "cg' + d"},
      {"complement not asked", "abcd", {"001-", "---1"}, "ab", {"1-", "-1"}, 0, 0, "a'b'c + d"},
      {"divisor fanin missing", "abc", {"11-", "1-1"}, "bd", {"1-", "-1"}, 1, 0, "ab + ac"},
      {"both phases", "abcd", {"11--", "1-1-", "-001"}, "bc", {"1-", "-1"}, 1, 1, "ag + dg'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    node_record* f = sop(c.f_fanins, c.f);
    node_record* g = sop(c.g_fanins, c.g);
    // The name appears in the expected texts: "cg' + d" reads the complement of g as a literal.
    // There g = a + b, so g' = a'b' and a'b'c turns into cg'.
    g->name = save_string("g");
    auto before = eval(f);
    EXPECT_EQ(node_substitute(f, g, c.use_complement), c.result);
    EXPECT_EQ(sop_text(f), c.after);
    EXPECT_EQ(eval(f), before);
    // f goes first because after a successful substitution it has g as a fanin.
    node_free(f);
    node_free(g);
  }
}

TEST_F(DivideTest, SubstitutionRefusesItselfAndTerminals) {
  node_record* f = sop("ab", {"1-", "-1"});
  // In turn: a node into itself, a leaf as the divisor, and a leaf as the node to rewrite. All
  // three return 0 and leave f as it was.
  EXPECT_EQ(node_substitute(f, f, 1), 0);
  EXPECT_EQ(node_substitute(f, leaf('a'), 1), 0);
  EXPECT_EQ(node_substitute(leaf('a'), f, 1), 0);
  EXPECT_EQ(sop_text(f), "a + b");
  node_free(f);
}

TEST_F(DivideTest, RandomSubstitutionKeepsTheFunction) {
  int rewritten = 0;
  for (int trial = 0; trial < 800; ++trial) {
    SCOPED_TRACE(trial);
    node_record* f = random_minimal(6, 8);
    // g over some of f's fanins.
    std::vector<node_record*> fanins(f->fanin, f->fanin + f->fanin_count);
    std::shuffle(fanins.begin(), fanins.end(), rng);
    // Keeps one to three of the shuffled fanins, so g's support lies within f's.
    fanins.resize(1 + rng() % std::min<std::size_t>(3, fanins.size()));
    std::vector<std::string> g_cubes;
    int count = 1 + int(rng() % 3);
    for (int i = 0; i < count; ++i) {
      std::string text;
      for (std::size_t v = 0; v < fanins.size(); ++v) text += "01-"[rng() % 3];
      g_cubes.push_back(text);
    }
    node_record* g = raw(fanins, g_cubes);
    // Rows are random, so a row may be all dashes, or the rows together may cover everything.
    // Reducing g to the fanins it depends on exposes such constants, which are skipped as
    // divisors.
    node_minimum_base(g);
    if (node_function(g) == NODE_FUNC_CONSTANT_0 || node_function(g) == NODE_FUNC_CONSTANT_1) {
      node_free(f);
      node_free(g);
      continue;
    }
    auto before = eval(f);
    std::string text = sop_text(f);
    int result = node_substitute(f, g, int(rng() % 2));
    EXPECT_EQ(eval(f), before);
    if (result) {
      ++rewritten;
      // A reported success must show in the structure: f now reads g directly.
      EXPECT_GE(node_find_fanin(f, g), 0);
    } else {
      // A refusal must leave the cover itself untouched, not merely an equivalent one.
      EXPECT_EQ(sop_text(f), text);
    }
    node_free(f);
    node_free(g);
  }
  EXPECT_GT(rewritten, 50);
}

}  // namespace
