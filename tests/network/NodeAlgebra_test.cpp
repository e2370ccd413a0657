// Node algebra and node utilities against truth tables computed from the raw
// fanin arrays and cube bits over a fixed set of leaf inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "network/Cofactor_c.h"
#include "network/Collapse_c.h"
#include "network/Input_phase_c.h"
#include "network/NetChk_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/invert_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"
#include "optimise/Cube_set_c.h"

namespace {

// Eight leaves give 2^8 = 256 input patterns, one bit of Table each. The size 256 is also written
// out in the loops below, so the numbers must change together.
constexpr int kLeaves = 8;
using Table = std::bitset<256>;

// Truth table of a node whose fanins are leaves (or of a leaf itself).
Table eval(const node_record* node, const std::vector<node_record*>& leaves) {
  // Bit m of a leaf's table is bit v of m, with v the leaf's place in the list: leaf 0 reads
  // 0101..., leaf 1 reads 00110011.... A fanin outside the list throws, since its value could not
  // be expressed over these patterns.
  auto column = [&](const node_record* leaf) {
    auto at = std::find(leaves.begin(), leaves.end(), leaf);
    if (at == leaves.end()) throw std::runtime_error("fanin is not a leaf");
    int v = int(at - leaves.begin());
    Table t;
    for (int m = 0; m < 256; ++m) t[m] = (m >> v) & 1;
    return t;
  };
  // Tested before the function is looked at, because a leaf is an input and its value comes from
  // its place in the list alone.
  if (std::find(leaves.begin(), leaves.end(), node) != leaves.end()) return column(node);
  // Starts all zero and gathers cubes by OR, so a cover without cubes comes out as constant 0.
  Table result;
  const sf_family* cover = node->function;
  if (!cover) throw std::runtime_error("no function");
  std::vector<Table> inputs;
  for (int i = 0; i < node->fanin_count; ++i) inputs.push_back(column(node->fanin[i]));
  for (int c = 0; c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    Table term;
    // Starts all one and is narrowed by literals, so a cube over no fanins, or with all positions
    // free, stays constant 1.
    term.set();
    for (int i = 0; i < node->fanin_count; ++i) {
      // Each fanin takes two bits and word 0 of a cube holds no literals. Fanin 17 has bit offset
      // 34, so its pair is read from word 34 / 32 + 1 = 2 at shift 2. A pair cannot straddle two
      // words, since 32 is even.
      unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
      // Value 2 is the plain literal, 1 the complemented one, 3 leaves the fanin free and needs no
      // step, and 0 makes the whole cube empty.
      if (bits == 2) term &= inputs[i];
      if (bits == 1) term &= ~inputs[i];
      if (bits == 0) term.reset();
    }
    result |= term;
  }
  return result;
}

Table eval_cover(const sf_family* cover, const node_record* shape, const std::vector<node_record*>& leaves) {
  // A shallow copy on the stack that borrows the fanin array and swaps in another cover, so an
  // off-set can be evaluated as if it were the function. It is not passed to node_free, as it owns
  // nothing.
  node_record copy = *shape;
  copy.function = const_cast<sf_family*>(cover);
  return eval(&copy, leaves);
}

// Empty when the node is what the node operations promise: a function
// without duplicate fanins, minimum base, SCC-minimal, only valid literals,
// both flags set, and an off-set (when present) that is the complement.
std::string clean_problem(const node_record* node, const std::vector<node_record*>& leaves) {
  // The checks are ordered: the function must exist and its width must fit before literals are
  // read, and literals must be valid before cubes are compared. The text returned names the first
  // rule broken.
  const sf_family* cover = node->function;
  if (!cover) return "no function";
  int n = node->fanin_count;
  // Two bits for each fanin: three fanins need a width of 6. The loops below index cubes by fanin
  // and depend on this.
  if (cover->bits_per_set != 2 * n) return "cover width differs from fanin count";
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (node->fanin[i] == node->fanin[j]) return "duplicate fanins";
  for (int c = 0; c < cover->count; ++c)
    for (int i = 0; i < n; ++i)
      if (cube_input_value(sf_set_at(cover, c), i) == 0) return "bad literal";
  if (n == 0 && cover->count > 1) return "constant with several cubes";
  // A fanin counts as used when at least one cube has a value other than 3 there. A cover without
  // cubes uses none, so constant 0 must have dropped all its fanins to pass.
  for (int i = 0; i < n; ++i) {
    bool used = false;
    for (int c = 0; c < cover->count && !used; ++c) used = cube_input_value(sf_set_at(cover, c), i) != 3;
    if (!used) return "not minimum base";
  }
  // All ordered pairs are tried, so containment is found in either direction, and two equal cubes
  // are caught as well, being subsets of each other.
  for (int c = 0; c < cover->count; ++c)
    for (int d = 0; d < cover->count; ++d)
      if (c != d && set_is_subset(sf_set_at(cover, c), sf_set_at(cover, d))) return "not SCC-minimal";
  // Minimum base stops before the flags for a node without fanins.
  if (n > 0 && (node->flags & (NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL)) != (NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL))
    return "flags not clean";
  // Evaluated over the same fanins as the function, the off-set must be its exact complement: an
  // overlap and a gap both fail.
  if (node->off_set && eval_cover(node->off_set, node, leaves) != ~eval(node, leaves)) return "off-set is wrong";
  // The network check's own view of the node.
  node_record* checked = const_cast<node_record*>(node);
  // The results under test stand in no network and need not be typed as internal, so the type is
  // changed for the length of the call. It is put back before either return, which is why the
  // finding is kept in a variable first.
  unsigned char type = checked->type;
  checked->type = NODE_INTERNAL;
  error_buffer_init();
  int consistent = node_check(checked);
  // Copied into a string before error_buffer_free gives the buffer back.
  std::string finding = error_buffer_text();
  error_buffer_free();
  checked->type = type;
  if (!consistent) return finding;
  return "";
}

// True when each fanin of the result occurs in at least one operand, that is, when an operation
// brought in no new input. A constant result has no fanins and passes at once.
bool fanins_within(const node_record* result, std::initializer_list<const node_record*> operands) {
  for (int i = 0; i < result->fanin_count; ++i) {
    bool found = false;
    for (const node_record* op : operands) found = found || node_find_fanin(op, result->fanin[i]) >= 0;
    if (!found) return false;
  }
  return true;
}

// Gives each test a fresh network of eight inputs named x0 to x7, with helpers that build
// free-standing nodes over them. Those nodes do not join the network, so a test frees them itself,
// while the leaves go with the network.
struct Leaves : ::testing::Test {
  void SetUp() override {
    // The cover code keeps work state outside the network. Resetting it before and after makes a
    // test independent of what ran earlier and leaves nothing behind for the next.
    cover_work_state_reset();
    net = network_create();
    for (int i = 0; i < kLeaves; ++i) {
      node_record* leaf = node_new();
      network_make_primary_input(net, leaf);
      // The names matter to the equality by name test, which builds a second network with inputs
      // also called x0 and x1.
      network_change_name(net, leaf, save_string(("x" + std::to_string(i)).c_str()));
      leaves.push_back(leaf);
    }
  }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }

  // A raw node: fanins drawn from the leaves (repeats allowed), random cubes
  // of literal values 1, 2, 3; nothing normalised, flags clear.
  node_record* random_node(int max_fanins = 8, int max_cubes = 12) {
    // Both bounds are included, so 0 fanins and 0 cubes occur too; this is how constants get into
    // the random trials.
    int n = int(rng() % (max_fanins + 1));
    int cubes = int(rng() % (max_cubes + 1));
    std::vector<std::vector<int>> rows;
    for (int c = 0; c < cubes; ++c) {
      std::vector<int> row;
      // A position is complemented with chance 1/4, plain with 3/4 · 1/3 = 1/4 and free with 1/2.
      // The value 0 is left out, so no single position makes a cube empty.
      for (int i = 0; i < n; ++i) row.push_back(int(rng() % 4) == 0 ? 1 : int(rng() % 3) == 0 ? 2 : 3);
      rows.push_back(row);
    }
    std::vector<node_record*> fanins;
    // Drawn with replacement, so one leaf may fill several positions, and a cube may then ask for
    // both x and x'.
    for (int i = 0; i < n; ++i) fanins.push_back(leaves[rng() % kLeaves]);
    return raw(fanins, rows);
  }

  // Builds a node straight from literal values, one row a cube. Each row needs at least as many
  // values as there are fanins, which is not checked here. With no fanins, one row gives constant
  // 1 and no rows give constant 0.
  node_record* raw(const std::vector<node_record*>& fanins, const std::vector<std::vector<int>>& rows) {
    int n = int(fanins.size());
    sf_family* cover = sf_alloc(int(rows.size()), 2 * n);
    word_set cube = set_alloc_empty(2 * n);
    for (auto& row : rows) {
      // One work cube serves all rows and is cleared before each, so no bits of the previous row
      // carry over; it is released after the last push.
      set_make_empty(cube, 2 * n);
      for (int i = 0; i < n; ++i) cube_set_input_value(cube, i, row[i]);
      sf_push_set(cover, cube);
    }
    set_release(cube);
    // The cover passes to the node and is not released here. The fanins go in as a fresh copy, so
    // the caller's vector is left alone.
    return node_from_cover(cover, fanin_array_copy(fanins.data(), n), n);
  }

  // From cube texts over the given fanins: '1', '0', '-' per position.
  node_record* sop(const std::vector<node_record*>& fanins, const std::vector<std::string>& cubes) {
    std::vector<std::vector<int>> rows;
    for (auto& text : cubes) {
      std::vector<int> row;
      // Turns a text such as 10 over (a, b) into the values 2 and 1, that is a·b'. Characters
      // other than 1 and 0 mean a free position.
      for (char ch : text) row.push_back(ch == '1' ? 2 : ch == '0' ? 1 : 3);
      rows.push_back(row);
    }
    return raw(fanins, rows);
  }

  Table t(const node_record* node) { return eval(node, leaves); }
  Table column(int v) { return t(leaves[v]); }
  std::string problem(const node_record* node) { return clean_problem(node, leaves); }

  network_record* net = nullptr;
  std::vector<node_record*> leaves;
  // A fixed seed, and googletest builds a new fixture object for each test, so a trial number seen
  // in a failure leads to the same nodes in the next run with the same code.
  std::mt19937 rng{20261231};
};

// ---------------------------------------------------------------- random

TEST_F(Leaves, BinaryOperationsMatchTruthTables) {
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    node_record* a = random_node();
    node_record* b = random_node();
    Table ta = t(a), tb = t(b);
    // All five results are computed while the array is filled, before any check runs. So
    // node_not(a) has already left its off-set on a when that is looked at after the loop.
    struct Case {
      const char* name;
      node_record* result;
      Table expected;
    } cases[] = {
        {"and", node_and(a, b), ta & tb},     {"or", node_or(a, b), ta | tb},
        {"exor", node_exor(a, b), ta ^ tb},   {"exnor", node_exnor(a, b), ~(ta ^ tb)},
        {"not", node_not(a), ~ta},
    };
    for (auto& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NE(c.result, nullptr);
      EXPECT_EQ(t(c.result), c.expected);
      // An operand that is a constant passes the other through as it is.
      bool constant_operand = ta.none() || ta.all() || tb.none() || tb.all();
      // With a constant operand the result may be a plain copy of the other one, which is raw and
      // may still hold repeated fanins. The table is compared in any case; just the clean form is
      // not asked for.
      if (!constant_operand) {
        EXPECT_EQ(problem(c.result), "");
      }
      EXPECT_TRUE(fanins_within(c.result, {a, b}));
      EXPECT_EQ(c.result->name, nullptr);
      EXPECT_EQ(c.result->network, nullptr);
      node_free(c.result);
    }
    // node_not left a's off-set behind.
    if (a->fanin_count > 0) {
      ASSERT_NE(a->off_set, nullptr);
      EXPECT_EQ(eval_cover(a->off_set, a, leaves), ~ta);
    }
    // The first argument is the larger side: node_contains(a, b) holds when no pattern has b at 1
    // and a at 0.
    EXPECT_EQ(node_contains(a, b), (tb & ~ta).none());
    EXPECT_EQ(node_contains(b, a), (ta & ~tb).none());
    EXPECT_EQ(node_same_function(a, b), ta == tb);
    EXPECT_TRUE(node_same_function(a, a));
    node_free(a);
    node_free(b);
  }
}

TEST_F(Leaves, CofactorsAreRestrictionsAndRecombine) {
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    node_record* a = random_node();
    Table ta = t(a);
    int v = int(rng() % kLeaves);
    node_record* x = leaves[v];
    Table cx = column(v);
    // Restriction to x = phase: the value at the minterm with bit v forced.
    auto restrict_to = [&](const Table& f, int var, int phase) {
      Table r;
      for (int m = 0; m < 256; ++m) r[m] = f[phase ? (m | (1 << var)) : (m & ~(1 << var))];
      return r;
    };
    for (int phase = 0; phase < 2; ++phase) {
      node_record* c = node_cofactor_literal(a, x, phase);
      EXPECT_EQ(t(c), restrict_to(ta, v, phase));
      EXPECT_EQ(problem(c), "");
      EXPECT_EQ(node_find_fanin(c, x), -1);
      node_free(c);
    }
    node_record *p = nullptr, *r = nullptr, *n = nullptr;
    node_algebraic_cofactor(a, x, &p, &r, &n);
    // The three parts rebuild the function as p·x + n·x' + r, where r holds the cubes that do not
    // mention x. The out parameters come in the order p, r, n.
    EXPECT_EQ((t(p) & cx) | (t(n) & ~cx) | t(r), ta);
    for (node_record* part : {p, r, n}) {
      EXPECT_EQ(problem(part), "");
      EXPECT_EQ(node_find_fanin(part, x), -1);
      node_free(part);
    }
    // Cofactor by a cube of one to three distinct leaves.
    std::vector<int> vars(kLeaves);
    for (int i = 0; i < kLeaves; ++i) vars[i] = i;
    // Taking the first entries of a shuffled list gives distinct leaves, so the cube cannot hold
    // both x and x' and become constant 0, by which no cofactor is defined.
    std::shuffle(vars.begin(), vars.end(), rng);
    int width = 1 + int(rng() % 3);
    // Grows from constant 1 by one AND for each literal; the old cube and the literal are freed
    // each round, as node_and returns a new node.
    node_record* cube = node_constant(1);
    Table expected = ta;
    for (int k = 0; k < width; ++k) {
      int phase = int(rng() % 2);
      node_record* literal = node_make_literal(leaves[vars[k]], phase);
      node_record* next = node_and(cube, literal);
      node_free(literal);
      node_free(cube);
      cube = next;
      // A cofactor by a cube equals the single restrictions applied one after another, which gives
      // the expected table without using the code under test.
      expected = restrict_to(expected, vars[k], phase);
    }
    node_record* c = node_cofactor(a, cube);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(t(c), expected);
    EXPECT_EQ(problem(c), "");
    for (int k = 0; k < width; ++k) EXPECT_EQ(node_find_fanin(c, leaves[vars[k]]), -1);
    node_free(c);
    node_free(cube);
    node_free(a);
  }
}

TEST_F(Leaves, RewritesKeepTheFunctionAndLeaveItClean) {
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    node_record* a = random_node();
    Table ta = t(a);

    node_record* copy = node_clone(a);
    node_minimum_base(copy);
    EXPECT_EQ(t(copy), ta);
    EXPECT_EQ(problem(copy), "");
    node_free(copy);

    copy = node_clone(a);
    // Counted before the merge, since the call rewrites the copy in place. Merging two cubes that
    // differ in one literal can lower the count but must not raise it.
    int32_t literals = node_num_literal(copy);
    node_merge_adjacent_cubes(copy);
    EXPECT_EQ(t(copy), ta);
    EXPECT_EQ(problem(copy), "");
    EXPECT_LE(node_num_literal(copy), literals);
    node_free(copy);

    copy = node_clone(a);
    // Asked before the call, because the answer is gone afterwards. A node without repeats must
    // keep its number of fanins but still gets the flag.
    bool had_duplicates = node_has_duplicate_fanins(copy);
    node_remove_duplicate_fanins(copy);
    EXPECT_EQ(t(copy), ta);
    EXPECT_FALSE(node_has_duplicate_fanins(copy));
    EXPECT_TRUE(copy->flags & NODE_DUPLICATE_FREE);
    if (!had_duplicates) {
      EXPECT_EQ(copy->fanin_count, a->fanin_count);
    }
    node_free(copy);

    copy = node_clone(a);
    node_cover_changed(copy);
    EXPECT_EQ(t(copy), ta);
    EXPECT_EQ(problem(copy), "");
    node_free(copy);

    // Over every leaf in reverse order: same function, same cube count.
    std::vector<node_record*> all(leaves.rbegin(), leaves.rend());
    // The leaves that a does not read become free positions in the wider cover. Reversing the
    // order makes sure literals are moved to their fanin and not copied position by position.
    sf_family* wide = node_cover_on_fanins(a, all.data(), kLeaves);
    node_record* shape = node_from_cover(wide, fanin_array_copy(all.data(), kLeaves), kLeaves);
    EXPECT_EQ(t(shape), ta);
    node_free(shape);

    // Stores the off-set on the node itself and leaves the function as it was. It comes after the
    // cloning rewrites, so the clones above start without an off-set.
    node_complement(a);
    ASSERT_NE(a->off_set, nullptr);
    EXPECT_EQ(eval_cover(a->off_set, a, leaves), ~ta);
    for (int32_t i = 0; i < a->off_set->count; ++i) EXPECT_NE(node_get_off_cube(a, i), nullptr);

    // One cube over a's own fanins (a constant for a constant).
    node_record* divisor = node_largest_cube_divisor(a);
    // With fanins and cubes present, the divisor is one cube that keeps a's fanin list, free
    // positions included; otherwise it is constant 1.
    if (a->fanin_count > 0 && a->function->count > 0) {
      EXPECT_EQ(node_num_cube(divisor), 1);
      EXPECT_EQ(divisor->fanin_count, a->fanin_count);
    } else {
      EXPECT_EQ(node_function(divisor), NODE_FUNC_CONSTANT_1);
    }
    // Every cube of a lies in the divisor, and the divisor's literals are
    // exactly those shared by every cube of a.
    Table td = t(divisor);
    // Dropping literals can only enlarge a cube, so the divisor must be 1 wherever a is.
    EXPECT_EQ((ta & ~td).none(), true);
    std::map<node_record*, int> shared;
    if (a->function->count > 0 && a->fanin_count > 0) {
      // The OR of all cubes keeps 1 or 2 at a position only if all cubes agree there. For a·b +
      // a·b', position a gives 2 | 2 = 2, a shared literal, and position b gives 2 | 1 = 3, none.
      word_set all_or = sf_or_all(a->function);
      for (int i = 0; i < a->fanin_count; ++i) {
        int value = cube_input_value(all_or, i);
        // Values are gathered by leaf and not by position. A leaf that is repeated with opposite
        // shared literals ends up with 3, and the two steps below then make the expected divisor
        // empty, as x·x' is.
        if (value == 1 || value == 2) shared[a->fanin[i]] |= value;
      }
      set_release(all_or);
    }
    Table expected_divisor;
    expected_divisor.set();
    for (auto& [leaf, value] : shared) {
      Table c = t(leaf);
      if (value & 2) expected_divisor &= c;
      if (value & 1) expected_divisor &= ~c;
    }
    EXPECT_EQ(td, expected_divisor);
    node_free(divisor);
    node_free(a);
  }
}

TEST_F(Leaves, SimplificationStaysBetweenOnSetAndDontCares) {
  kit::SinkCapture sink;
  for (int trial = 0; trial < 600; ++trial) {
    SCOPED_TRACE(trial);
    node_record* a = random_node();
    // A third of the trials run without don't cares, the others with up to 4 don't-care cubes.
    node_record* dc = trial % 3 == 0 ? nullptr : random_node(8, 4);
    Table ta = t(a), td = dc ? t(dc) : Table();
    // Constants, with no cubes or no fanins, come back as clones and may keep unused fanins, so
    // neither the clean form nor the cost comparison is asked of them.
    bool clone = a->function->count == 0 || a->fanin_count == 0;
    std::vector<int32_t> cubes, literals;
    // Modes 0 to 7 are all tried on the same input. Their costs are pushed in this order, so the
    // index into cubes and literals is the mode number.
    for (int mode = 0; mode < 8; ++mode) {
      SCOPED_TRACE(mode);
      node_record* s = node_simplify(a, dc, mode);
      ASSERT_NE(s, nullptr);
      Table ts = t(s);
      // Where a is 1 and there is no freedom, the result must be 1; the next check bars it from
      // being 1 outside a and the don't cares. Inside the don't-care set either value is fine.
      EXPECT_TRUE((ta & ~td & ~ts).none());
      EXPECT_TRUE((ts & ~(ta | td)).none());
      if (!clone) {
        EXPECT_EQ(problem(s), "");
      }
      cubes.push_back(node_num_cube(s));
      literals.push_back(node_num_literal(s));
      node_free(s);
    }
    // The exact modes are lower bounds: mode 3 on cubes, mode 4 on literals.
    if (!clone) {
      EXPECT_EQ(cubes[3], *std::min_element(cubes.begin(), cubes.end()));
      EXPECT_EQ(literals[4], *std::min_element(literals.begin(), literals.end()));
    }
    node_record* copy = node_clone(a);
    int32_t before = node_num_literal(copy);
    // Replaces the node only for a strict gain in literals. Otherwise the node must come back with
    // its function and literal count unchanged.
    int replaced = node_simplify_if_better(copy, dc, 1);
    if (replaced) {
      EXPECT_LT(node_num_literal(copy), before);
      EXPECT_TRUE((ta & ~td & ~t(copy)).none());
    } else {
      EXPECT_EQ(t(copy), ta);
      EXPECT_EQ(node_num_literal(copy), before);
    }
    node_free(copy);
    node_free(a);
    node_free(dc);
  }
  EXPECT_TRUE(sink.lines.empty());
}

// Every two-cube cover over two (three) distinct fanins: the shape tests
// agree with the function the cover computes.
TEST_F(Leaves, ExorAndMuxShapesMatchTheirFunctions) {
  node_record* x = leaves[0];
  node_record* y = leaves[1];
  node_record* z = leaves[2];
  int exors = 0, exnors = 0, muxes = 0, any_phase = 0;
  for (int p = 0; p < 9; ++p)
    for (int q = 0; q < 9; ++q) {
      // p and q each encode one cube in base 3, a digit for each fanin plus 1 as its literal
      // value. p = 1 gives x·y' and p = 3 gives x'·y, so exor shows up at (1, 3) and (3, 1): the
      // two cube orders, hence the count of 2.
      node_record* node = raw({x, y}, {{1 + p % 3, 1 + p / 3}, {1 + q % 3, 1 + q / 3}});
      // The shape tests look at the type as well. With the type set back to unassigned further
      // down, the same cover must no longer pass.
      node->type = NODE_INTERNAL;
      Table f = t(node);
      EXPECT_EQ(node_is_exor(node), f == (column(0) ^ column(1)));
      EXPECT_EQ(node_is_exnor(node), f == ~(column(0) ^ column(1)));
      exors += node_is_exor(node);
      exnors += node_is_exnor(node);
      node->type = NODE_UNASSIGNED;
      EXPECT_FALSE(node_is_exor(node));
      node_free(node);
    }
  EXPECT_EQ(exors, 2);
  EXPECT_EQ(exnors, 2);
  for (int p = 0; p < 27; ++p)
    for (int q = 0; q < 27; ++q) {
      // The same encoding with three base 3 digits, p % 3, p / 3 % 3 and p / 9, so 27 values cover
      // each way to fill one cube.
      node_record* node = raw({x, y, z}, {{1 + p % 3, 1 + p / 3 % 3, 1 + p / 9}, {1 + q % 3, 1 + q / 3 % 3, 1 + q / 9}});
      node->type = NODE_INTERNAL;
      Table f = t(node);
      // The function is a multiplexer s ? d1 : d0 over three distinct positions.
      bool positive = false, phased = false;
      node_record *select = nullptr, *high = nullptr, *low = nullptr;
      // Each row names the leaf for select, high and low in that order. Together with two phase
      // bits, bit 0 for high and bit 1 for low, this tries 24 multiplexers against f.
      int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
      for (auto& perm : perms)
        for (int phases = 0; phases < 4; ++phases) {
          Table s = column(perm[0]), d1 = column(perm[1]), d0 = column(perm[2]);
          if (phases & 1) d1 = ~d1;
          if (phases & 2) d0 = ~d0;
          if (f != ((~s & d0) | (s & d1))) continue;
          phased = true;
          if (phases == 0) {
            positive = true;
            // No two of the six plain multiplexers compute the same function, so this is set at
            // most once. For a node that is none of them the three stay null, which is also what
            // the input queries must return.
            select = leaves[perm[0]], high = leaves[perm[1]], low = leaves[perm[2]];
          }
        }
      EXPECT_EQ(node_is_mux(node), positive);
      EXPECT_EQ(node_is_mux_any_phase(node), phased);
      EXPECT_EQ(node_mux_select_input(node), select);
      EXPECT_EQ(node_mux_high_input(node), high);
      EXPECT_EQ(node_mux_low_input(node), low);
      if (positive) {
        // The function takes the cubes in fixed roles, one for each side of the select, while the
        // cover may hold them in either order, so one of the two calls has to match.
        EXPECT_TRUE(node_mux_cubes_match(sf_set_at(node->function, 0), sf_set_at(node->function, 1), node_find_fanin(node, select),
                                         node_find_fanin(node, high), node_find_fanin(node, low)) ||
                    node_mux_cubes_match(sf_set_at(node->function, 1), sf_set_at(node->function, 0), node_find_fanin(node, select),
                                         node_find_fanin(node, high), node_find_fanin(node, low)));
      }
      muxes += positive;
      any_phase += phased;
      node_free(node);
    }
  // Three choices of select, two of the data order, two cube orders.
  EXPECT_EQ(muxes, 12);
  // The 12 plain covers times the 4 ways to complement the two data inputs.
  EXPECT_EQ(any_phase, 48);
}

// ---------------------------------------------------------------- edge cases

TEST_F(Leaves, FunctionOperationEdgeCases) {
  kit::SinkCapture sink;
  node_record* a = leaves[0];
  node_record* b = leaves[1];
  node_record* one = node_constant(1);
  node_record* zero = node_constant(0);
  // f = a·b' + b, which is a + b written with one literal too many. The equality by name checks at
  // the end depend on this form.
  node_record* f = sop({a, b}, {"10", "-1"});
  f->name = save_string("f");

  // AND with constant 1: a nameless copy; with constant 0: constant 0.
  node_record* r = node_and(one, f);
  EXPECT_EQ(r->name, nullptr);
  EXPECT_EQ(t(r), t(f));
  node_free(r);
  r = node_and(f, zero);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_0);
  node_free(r);
  r = node_or(zero, f);
  EXPECT_EQ(r->name, nullptr);
  EXPECT_EQ(t(r), t(f));
  node_free(r);
  r = node_or(f, one);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_1);
  node_free(r);
  // Both constant: the first operand decides.
  r = node_and(zero, one);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_0);
  node_free(r);

  // x + x' keeps the one fanin and the two cubes the cover union gives: the
  // function is constant 1 all the same.
  node_record* x = node_make_literal(a, 1);
  node_record* nx = node_make_literal(a, 0);
  r = node_or(x, nx);
  EXPECT_TRUE(t(r).all());
  EXPECT_EQ(r->fanin_count, 1);
  EXPECT_EQ(node_num_cube(r), 2);
  EXPECT_EQ(problem(r), "");
  node_free(r);
  // In contrast to the OR above, the AND of x and x' has no cube left and does become a constant,
  // without fanins.
  r = node_and(x, nx);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_0);
  node_free(r);

  // NOT of constant 0 is constant 1; NOT keeps the off-set on its argument.
  r = node_not(zero);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_1);
  node_free(r);
  r = node_not(f);
  EXPECT_NE(f->off_set, nullptr);
  EXPECT_EQ(t(r), ~t(f));
  node_free(r);
  node_complement(zero);
  // Without fanins a cover is constant through its cube count alone: the complement of 0 holds one
  // cube, that of 1 holds none.
  EXPECT_EQ(zero->off_set->count, 1);
  node_complement(one);
  EXPECT_EQ(one->off_set->count, 0);

  // a + a'·b: fanin a counts one positive and one complemented literal.
  node_record* g = sop({a, b}, {"1-", "01"});
  // Two counters for each fanin, the plain literal first: slot 2i counts fanin i, slot 2i + 1 its
  // complement. The array is the caller's to release. For a constant slot 0 still exists and is 0,
  // while an input has no array at all.
  int32_t* counts = node_literal_count(g);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(counts[3], 0);
  mem_release(counts);
  counts = node_literal_count(one);
  EXPECT_EQ(counts[0], 0);
  mem_release(counts);
  EXPECT_EQ(node_literal_count(a), nullptr);

  // Largest cube divisor of a·b·c + a·b'·c is a·c; of a constant, 1.
  node_record* c = leaves[2];
  node_record* h = sop({a, b, c}, {"111", "101"});
  r = node_largest_cube_divisor(h);
  node_record* ac = sop({a, c}, {"11"});
  EXPECT_TRUE(node_same_function(r, ac));
  ASSERT_EQ(r->fanin_count, 3) << "over h's fanins, b free";
  EXPECT_EQ(r->function->count, 1);
  EXPECT_EQ(cube_input_value(sf_set_at(r->function, 0), 1), 3);
  node_free(r);
  // x·x' over (x, x) stays that one cube
  node_record* xx = sop({a, a}, {"10"});
  r = node_largest_cube_divisor(xx);
  ASSERT_EQ(r->function->count, 1);
  EXPECT_EQ(r->fanin_count, 2);
  EXPECT_EQ(cube_input_value(sf_set_at(r->function, 0), 0), 2);
  EXPECT_EQ(cube_input_value(sf_set_at(r->function, 0), 1), 1);
  node_free(r);
  node_free(xx);
  r = node_largest_cube_divisor(one);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_1);
  node_free(r);

  // Off-set cubes and the reports of a missing off-set or a bad index.
  sink.lines.clear();
  EXPECT_EQ(node_get_off_cube(g, 0), nullptr);
  // The same index 0 fails before this call and works after it, since off-set cubes exist only
  // once the complement has been computed. An index of -1 is reported and gives null.
  node_complement(g);
  EXPECT_NE(node_get_off_cube(g, 0), nullptr);
  EXPECT_EQ(node_get_off_cube(g, -1), nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"node_get_cube: node does not have a function",
                                                   "node_get_cube: cube index out of bounds"}));

  // Simplification: a bad mode, a constant (its clone).
  sink.lines.clear();
  // 8 is one past the last valid mode.
  EXPECT_EQ(node_simplify(f, nullptr, 8), nullptr);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"node_simplify: bad mode\\n"});
  r = node_simplify(one, nullptr, 2);
  EXPECT_EQ(node_function(r), NODE_FUNC_CONSTANT_1);
  node_free(r);

  // Missing functions are reported and give no node.
  sink.lines.clear();
  // A node_new node has no function yet. Ten calls below give ten messages in call order; the one
  // from node_exor carries the name node_not, the operation it starts with.
  node_record* bare = node_new();
  EXPECT_EQ(node_and(bare, f), nullptr);
  EXPECT_EQ(node_or(f, bare), nullptr);
  EXPECT_EQ(node_not(bare), nullptr);
  EXPECT_EQ(node_exor(bare, f), nullptr);
  EXPECT_EQ(node_largest_cube_divisor(bare), nullptr);
  EXPECT_FALSE(node_contains(bare, f));
  EXPECT_FALSE(node_equal_by_name(bare, f));
  EXPECT_EQ(node_simplify(bare, nullptr, 0), nullptr);
  EXPECT_EQ(node_literal_count(bare), nullptr);
  node_complement(bare);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "node_and: node does not have a function", "node_or: node does not have a function",
                            "node_not: node does not have a function", "node_not: node does not have a function",
                            "node_largest_cube_divisor: node does not have a function",
                            "node_contains: node does not have a function",
                            "node_equal_by_name: node does not have a function",
                            "node_simplify: node does not have a function",
                            "node_literal_count: node does not have a function",
                            "node_complement: node does not have a function"}));
  node_free(bare);

  // Equality by name: terminals by type, functions over fanins of equal names.
  EXPECT_TRUE(node_equal_by_name(a, b));
  EXPECT_FALSE(node_equal_by_name(a, f));
  network_record* other = network_create();
  node_record* a2 = node_new();
  node_record* b2 = node_new();
  // Input b2 is created after a2 but made an input first, so the order of inputs is reversed
  // compared with the fixture. Equality has to pair fanins by name and not by position in the
  // network.
  network_make_primary_input(other, b2);
  network_make_primary_input(other, a2);
  network_change_name(other, a2, save_string("x0"));
  network_change_name(other, b2, save_string("x1"));
  // f = x0·x1' + x1 = x0 + x1.
  node_record* f2 = sop({b2, a2}, {"1-", "-1"});  // x1 + x0 over swapped positions
  // The same function as f with cubes and positions differing from it. A comparison of covers
  // would fail here, so the equality has to be one of functions.
  node_record* f3 = sop({b2, a2}, {"1-", "01"});  // x1 + x0·x1'
  node_record* f4 = sop({a2, b2}, {"10", "-1"});  // the same cover as f
  EXPECT_TRUE(node_equal_by_name(f, f2));
  EXPECT_TRUE(node_equal_by_name(f, f3));
  EXPECT_TRUE(node_equal_by_name(f, f4));
  node_record* g2 = sop({a2, b2}, {"11"});
  EXPECT_FALSE(node_equal_by_name(f, g2));
  EXPECT_TRUE(node_equal_by_name(one, one));
  EXPECT_FALSE(node_equal_by_name(one, zero));
  // These nodes read the inputs of the second network, so they are freed before it.
  for (node_record* n : {f2, f3, f4, g2}) node_free(n);
  network_free(other);

  for (node_record* n : {one, zero, f, x, nx, g, h, ac}) node_free(n);
}

TEST_F(Leaves, NodeUtilityEdgeCases) {
  kit::SinkCapture sink;
  node_record* a = leaves[0];
  node_record* b = leaves[1];
  node_record* c = leaves[2];

  // Fanins (c, a, c) merged by id give (a, c).
  node_record* n = sop({c, a, c}, {"111"});
  node_record** merged = nullptr;
  // Takes an array of nodes, here of length 1, and returns the number of distinct fanins. Leaf a
  // was created before c and sorts first by id; the merged array is the caller's to release.
  EXPECT_EQ(merge_fanin_arrays(&n, 1, &merged, compare_nodes_by_id), 2);
  EXPECT_EQ(merged[0], a);
  EXPECT_EQ(merged[1], c);
  mem_release(merged);
  EXPECT_TRUE(node_has_duplicate_fanins(n));
  node_remove_duplicate_fanins(n);
  EXPECT_EQ(n->fanin_count, 2);
  EXPECT_EQ(kit::cover_rows(n), "11 1\n");
  node_free(n);
  // c·c' at two positions: the merged cube is empty and dropped.
  n = sop({c, b, c}, {"110", "-1-"});
  // Merging positions is all this does: c stays as a fanin although no remaining cube uses it,
  // which would be a matter for node_minimum_base.
  node_remove_duplicate_fanins(n);
  EXPECT_EQ(kit::cover_rows(n), "1- 1\n");  // fanins (b, c)
  node_free(n);

  // a·b over (b, a) swaps the positions; over (a, b, c) adds a free third.
  n = sop({a, b}, {"10"});
  node_record* ba[2] = {b, a};
  sf_family* cover = node_cover_on_fanins(n, ba, 2);
  // The node takes its fanins as a copy, because ba lives on the stack and must not end up owned
  // by a node.
  node_record* shape = node_from_cover(cover, fanin_array_copy(ba, 2), 2);
  EXPECT_EQ(kit::cover_rows(shape), "01 1\n");
  node_free(shape);
  node_record* abc[3] = {a, b, c};
  cover = node_cover_on_fanins(n, abc, 3);
  shape = node_from_cover(cover, fanin_array_copy(abc, 3), 3);
  EXPECT_EQ(kit::cover_rows(shape), "10- 1\n");
  node_free(shape);
  node_free(n);

  // Minimum base: a + a·b keeps a alone; a·b + a·b' keeps b.
  n = sop({a, b}, {"1-", "11"});
  // Cube a·b lies within a and is dropped; after that no cube uses b and its fanin goes too.
  node_minimum_base(n);
  EXPECT_EQ(n->fanin_count, 1);
  EXPECT_EQ(n->fanin[0], a);
  EXPECT_EQ(kit::cover_rows(n), "1 1\n");
  node_free(n);
  n = sop({a, b}, {"11", "10"});
  node_minimum_base(n);
  // Neither cube contains the other and both fanins are used, so minimum base alone changes
  // nothing. Only merging joins 11 and 10 into 1- and lets b go.
  EXPECT_EQ(n->fanin_count, 2);
  node_merge_adjacent_cubes(n);
  EXPECT_EQ(n->fanin_count, 1);
  EXPECT_EQ(kit::cover_rows(n), "1 1\n");
  node_free(n);

  // Input phase of a + a'·b.
  n = sop({a, b}, {"1-", "01"});
  // Fanin a occurs plain in one cube and complemented in the other, b just plain. A node that is
  // not a fanin gives unknown.
  EXPECT_EQ(node_input_phase(n, a), PHASE_BINATE);
  EXPECT_EQ(node_input_phase(n, b), PHASE_POSITIVE);
  EXPECT_EQ(node_input_phase(n, c), PHASE_UNKNOWN);
  node_record* m = sop({a, b}, {"0-", "-0"});
  EXPECT_EQ(node_input_phase(m, a), PHASE_NEGATIVE);
  node_free(m);

  // Replace moves the function and frees the other node.
  node_record* target = sop({c}, {"1"});
  // The clone is handed over and not freed here; target keeps its identity but now has the fanins
  // and function of n.
  node_replace(target, node_clone(n));
  EXPECT_EQ(t(target), t(n));
  EXPECT_EQ(target->fanin_count, 2);
  EXPECT_TRUE(node_fanins_include(target, n));
  EXPECT_FALSE(node_fanins_include(leaves[3], n));
  // repeated fanins of the second node count once; the first needs as many
  node_record* xx = sop({a, a}, {"1-"});
  node_record* xyz = sop({a, b, c}, {"111"});
  EXPECT_TRUE(node_fanins_include(xyz, xx));
  EXPECT_FALSE(node_fanins_include(xx, xyz));
  node_record* lone_a = sop({a}, {"1"});
  EXPECT_FALSE(node_fanins_include(lone_a, xx)) << "fewer fanins: false at once";
  EXPECT_TRUE(node_fanins_include(xx, lone_a));
  for (node_record* x : {xyz, lone_a, xx}) node_free(x);
  node_free(target);
  node_free(n);

  // Cofactor by constant 0 is undefined, by a two-cube function too.
  n = sop({a, b}, {"11"});
  node_record* zero = node_constant(0);
  sink.lines.clear();
  // The zero function leaves no pattern to restrict to, so the result is null with a report.
  EXPECT_EQ(node_cofactor(n, zero), nullptr);
  node_record* two = sop({a, b}, {"1-", "-1"});
  EXPECT_EQ(node_cofactor(n, two), nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"node_cofactor: not defined for the 0 function",
                                                   "node_cofactor: defined for a single cube only"}));
  node_free(two);
  node_free(zero);
  node_free(n);

  // Collapse on free-standing nodes: f = a·g + c with g = b' gives a·b' + c.
  node_record* g = sop({b}, {"0"});
  node_record* f = sop({a, g, c}, {"11-", "--1"});
  EXPECT_EQ(node_collapse(f, g), 1);
  node_record* expected = sop({a, b, c}, {"10-", "--1"});
  EXPECT_TRUE(node_same_function(f, expected));
  EXPECT_EQ(node_find_fanin(f, g), -1);
  EXPECT_EQ(problem(f), "");
  // The first call removed g from the fanins, so a second one finds nothing to do and returns 0
  // without a message.
  EXPECT_EQ(node_collapse(f, g), 0);
  node_free(f);
  node_free(expected);
  // With g constant 1, a + c; with g constant 0, c.
  for (int value = 0; value < 2; ++value) {
    node_record* k = node_constant(value);
    // f = a·k + c + k'·c. For k = 1 the last cube vanishes and a + c is left; for k = 0 the first
    // one does and both others become c.
    f = sop({a, k, c}, {"11-", "--1", "-01"});
    EXPECT_EQ(node_collapse(f, k), 1);
    expected = value ? sop({a, c}, {"1-", "-1"}) : sop({c}, {"1"});
    EXPECT_TRUE(node_same_function(f, expected));
    EXPECT_EQ(node_find_fanin(f, k), -1);
    EXPECT_EQ(problem(f), "");
    node_free(f);
    node_free(expected);
    node_free(k);
  }
  node_free(g);
  EXPECT_EQ(node_collapse(a, b), 0);
  // The sink was cleared before the two cofactor calls, so still holding two lines shows that the
  // collapses, even those returning 0, reported nothing.
  EXPECT_TRUE(sink.lines.size() == 2);
}

// The off-set step of the node check: a wrong off-set is found either way.
TEST_F(Leaves, NodeCheckComparesTheOffSetWithTheFunction) {
  node_record* a = leaves[0];
  node_record* b = leaves[1];
  struct Case {
    // Cube texts over (a, b) for the function and the off-set; a null finding means the pair is
    // consistent. For 11 against 0- the pattern a·b' is in neither, and for 11 against 1- and 0-
    // the pattern a·b is in both.
    std::vector<std::string> on, off;
    const char* finding;
  } cases[] = {
      {{"1-", "-1"}, {"00"}, nullptr},
      {{"11"}, {"0-", "10"}, nullptr},
      {{"11"}, {"1-", "0-"}, "node onset and offset are not disjoint"},
      {{"11"}, {"0-"}, "missing minterms from onset union offset"},
      {{"11"}, {}, "missing minterms from onset union offset"},
  };
  for (auto& c : cases) {
    node_record* n = sop({a, b}, c.on);
    n->type = NODE_INTERNAL;
    n->name = save_string("n");
    node_record* off = sop({a, b}, c.off);
    n->off_set = off->function;
    // The cover now belongs to n. Clearing the pointer keeps node_free(off) from releasing it
    // while n still uses it.
    off->function = nullptr;
    node_free(off);
    error_buffer_init();
    EXPECT_EQ(node_check(n), c.finding ? 0 : 1);
    std::string expected = c.finding ? std::string("node_check: inconsistency detected at n -- ") + c.finding + "\\n" : "";
    EXPECT_EQ(error_buffer_text(), expected);
    error_buffer_free();
    node_free(n);
  }
  // Without fanins: constant 1 against an empty off-set, and both constant 1.
  node_record* one = node_constant(1);
  one->type = NODE_INTERNAL;
  node_complement(one);
  error_buffer_init();
  EXPECT_EQ(node_check(one), 1);
  sf_release(one->off_set);
  // A clone and not the same pointer, since function and off-set are released separately with the
  // node; the old off-set is released first.
  one->off_set = sf_clone(one->function);
  one->name = save_string("k");
  EXPECT_EQ(node_check(one), 0);
  EXPECT_EQ(std::string(error_buffer_text()), "node_check: inconsistency detected at k -- node onset and offset are not disjoint\\n");
  error_buffer_free();
  node_free(one);
}

// ---------------------------------------------------------------- networks

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TEST_DIR) + "/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One text for each output, name=table, so a single comparison covers output names, their order
// and their values. Being plain strings, they stay usable after the network is freed or edited.
std::vector<std::string> tables_of(network_record* net) {
  kit::TruthTables tt = kit::truth_tables(net);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < tt.outputs.size(); ++i) texts.push_back(tt.outputs[i] + "=" + kit::table_text(tt, i));
  return texts;
}

// A snapshot in network order. Callers may add or rewrite nodes while walking it, and since a
// clone keeps the order, index k means the same node in each clone.
std::vector<node_record*> internal_nodes(network_record* net) {
  std::vector<node_record*> nodes;
  for (node_record* node : kit::nodes_of(net->nodes))
    if (node->type == NODE_INTERNAL) nodes.push_back(node);
  return nodes;
}

class NetworkRewrite : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override { cover_work_state_reset(); }
};

// Invert, collapse, duplicate removal and minimum base on every node of a
// copy: every output keeps its truth table and the structure stays sound.
TEST_P(NetworkRewrite, OutputsKeepTheirTables) {
  network_record* original = kit::read_blif(fixture(GetParam()));
  std::vector<std::string> expected = tables_of(original);
  std::size_t count = internal_nodes(original).size();
  // Without internal nodes the loop would not run and the test would pass while checking nothing.
  ASSERT_GT(count, 0u);
  kit::SinkCapture sink;
  for (std::size_t k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    // Each node gets its own clone for each of the two rewrites, so effects do not add up and a
    // failure points to the node with index k.
    network_record* copy = network_clone(original);
    node_record* node = internal_nodes(copy)[k];
    EXPECT_EQ(node_invert(node), 1);
    EXPECT_EQ(tables_of(copy), expected);
    EXPECT_EQ(kit::check_invariants(copy), "");
    network_free(copy);

    copy = network_clone(original);
    node = internal_nodes(copy)[k];
    // Collapsing rewrites the fanin array of node, so the walk needs its own copy.
    std::vector<node_record*> fanins(node->fanin, node->fanin + node->fanin_count);
    for (node_record* fanin : fanins) {
      // Inputs have nothing to collapse. A fanin listed twice is gone after its first collapse,
      // and a second call would return 0 and fail the check below.
      if (fanin->type != NODE_INTERNAL || node_find_fanin(node, fanin) < 0) continue;
      EXPECT_EQ(node_collapse(node, fanin), 1);
      EXPECT_EQ(node_find_fanin(node, fanin), -1);
    }
    node_remove_duplicate_fanins(node);
    node_minimum_base(node);
    EXPECT_EQ(tables_of(copy), expected);
    EXPECT_EQ(kit::check_invariants(copy), "");
    network_free(copy);
  }
  EXPECT_TRUE(sink.lines.empty());
  network_free(original);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NetworkRewrite,
                         ::testing::Values("C17.blif", "majority.blif", "cm82a.blif", "z4ml.blif", "decod.blif",
                                           "cm42a.blif"));

struct NetworkCases : ::testing::Test {
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override { cover_work_state_reset(); }
};

TEST_F(NetworkCases, RepeatedFaninsAndUnusedFaninsAreRemovedInPlace) {
  network_record* net = kit::read_blif(
      ".model r\n.inputs a b c\n.outputs n m\n.names a b a n\n1-1 1\n010 1\n"
      ".names a b c m\n1-- 1\n11- 1\n.end\n");
  std::vector<std::string> expected = tables_of(net);
  node_record* n = network_node_by_name(net, "n");
  node_record* m = network_node_by_name(net, "m");
  // The name may belong to the output or to the function below it, so both cases lead to the node
  // that holds the cover.
  node_record* driver_n = n->type == NODE_PRIMARY_OUTPUT ? n->fanin[0] : n;
  node_record* driver_m = m->type == NODE_PRIMARY_OUTPUT ? m->fanin[0] : m;
  node_remove_duplicate_fanins(driver_n);
  // Over (a, b, a) the rows 1-1 and 010 stand for a and a'·b, which need just the fanins a and b.
  // For m, a + a·b shrinks to a and drops b and c.
  EXPECT_EQ(driver_n->fanin_count, 2);
  node_minimum_base(driver_m);
  EXPECT_EQ(driver_m->fanin_count, 1);
  EXPECT_EQ(tables_of(net), expected);
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(net);
}

TEST_F(NetworkCases, InvertFlipsInternalFanoutsAndFeedsOutputsThroughAnInverter) {
  network_record* net = kit::read_blif(
      ".model i\n.inputs a b\n.outputs x y\n.names a b x\n11 1\n.names x b y\n10 1\n.end\n");
  std::vector<std::string> expected = tables_of(net);
  node_record* out_x = network_node_by_name(net, "x");
  // The pointers are taken before the inversion, because afterwards fanin[0] of the output leads
  // to the new inverter and not to x.
  node_record* x = out_x->fanin[0];
  node_record* y = network_node_by_name(net, "y")->fanin[0];
  EXPECT_EQ(node_invert(x), 1);
  EXPECT_EQ(kit::cover_rows(y), "00 1\n");  // y's literal of x is now complemented
  node_record* inverter = out_x->fanin[0];
  EXPECT_NE(inverter, x);
  EXPECT_EQ(node_function(inverter), NODE_FUNC_INVERTER);
  // An output has no cover in which a literal could be flipped, so it gets its old value back
  // through the inverter, while y absorbs the change in its own cube.
  EXPECT_EQ(inverter->fanin[0], x);
  EXPECT_EQ(tables_of(net), expected);
  EXPECT_EQ(kit::check_invariants(net), "");
  // An output is not a function that could be inverted, so the call returns 0.
  EXPECT_EQ(node_invert(out_x), 0);
  network_free(net);
}

// The don't-care network: its io map, one output's don't-care function, and
// the merge that ORs every output with it.
TEST_F(NetworkCases, DontCareFunctionsAreOredIntoTheOutputs) {
  network_record* net = kit::read_blif(
      ".model care\n.inputs a b c\n.outputs f g h\n.names a b f\n11 1\n.names b c g\n10 1\n"
      ".names a c h\n01 1\n.end\n");
  // f's don't cares are two-level; g's come through an internal node and a
  // complemented literal; h has none; z is an input the network lacks.
  net->exdc = kit::read_blif(
      ".model dc\n.inputs c a z\n.outputs f g\n.names a c f\n10 1\n.names a t\n1 1\n"
      ".names t c z g\n0-- 1\n-10 1\n.end\n");
  EXPECT_EQ(network_exdc_io_map(nullptr), nullptr);
  hash_table* map = network_exdc_io_map(net);
  ASSERT_NE(map, nullptr);
  // The map leads from terminals of the don't-care network to those of the same name in net. Input
  // z has no counterpart and therefore no entry, which later makes it count as 0.
  EXPECT_EQ(hash_table_count(map), 4);  // f, g; inputs c, a
  node_record* value = nullptr;
  ASSERT_TRUE(hash_table_lookup(map, network_node_by_name(net->exdc, "a"), &value));
  EXPECT_EQ(value, network_node_by_name(net, "a"));

  std::vector<node_record*> inputs = kit::nodes_of(net->inputs);
  auto table = [&](node_record* node) {
    std::string text;
    Table tt = eval(node, inputs);
    // Three inputs need just the first 8 of the 256 patterns; the rest repeat them.
    for (int m = 0; m < 8; ++m) text += tt[m] ? '1' : '0';
    return text;
  };
  // Pattern index: a is bit 0, b bit 1, c bit 2.
  node_record* df = network_exdc_output_function(network_node_by_name(net, "f"), map);
  // a is 1 and c is 0 at patterns 1 and 3, and at no others.
  EXPECT_EQ(table(df), "01010000");  // a·c'
  node_record* dg = network_exdc_output_function(network_node_by_name(net, "g"), map);
  EXPECT_EQ(table(dg), "10101111");  // a' + c·z' with z = 0
  node_record* dh = network_exdc_output_function(network_node_by_name(net, "h"), map);
  EXPECT_EQ(node_function(dh), NODE_FUNC_CONSTANT_0);
  // Without a map there are no don't cares, so the answer is constant 0, as it is for h, which the
  // don't-care network does not list.
  node_record* none = network_exdc_output_function(network_node_by_name(net, "f"), nullptr);
  EXPECT_EQ(node_function(none), NODE_FUNC_CONSTANT_0);
  for (node_record* n : {df, dg, dh, none}) node_free(n);
  hash_table_free(map);

  network_record* merged = network_merge_exdc(net);
  kit::TruthTables before = kit::truth_tables(net);
  // Passing the input order of the first tables makes pattern m mean the same values of a, b and c
  // in both networks.
  kit::TruthTables after = kit::truth_tables(merged, before.inputs);
  ASSERT_EQ(after.outputs, before.outputs);
  EXPECT_EQ(kit::table_text(before, 0), "00010001");
  EXPECT_EQ(kit::table_text(after, 0), "01010001");  // a·b + a·c'
  EXPECT_EQ(kit::table_text(before, 1), "00110000");
  EXPECT_EQ(kit::table_text(after, 1), "10111111");  // b·c' + a' + c
  EXPECT_EQ(kit::table_text(before, 2), "00001010");
  EXPECT_EQ(kit::table_text(after, 2), kit::table_text(before, 2));
  EXPECT_EQ(kit::check_invariants(merged), "");
  // The merge built a new network, so the original must still be sound with its don't-care network
  // attached.
  EXPECT_EQ(kit::check_invariants(net), "");
  network_free(merged);
  network_free(net);
}

}  // namespace

namespace {

// Collapses every internal fanin into each output's driver until the driver
// reads primary inputs only.
void collapse_into_outputs(network_record* net) {
  for (node_record* output : kit::nodes_of(net->outputs)) {
    node_record* driver = output->fanin[0];
    // An output driven straight by an input is already as flat as it can be.
    if (driver->type != NODE_INTERNAL) continue;
    // The fanin array changes with each collapse, so the scan stops at the first success and
    // begins again at position 0. It ends when no internal fanin is left or a collapse does not
    // return 1.
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 0; i < driver->fanin_count && !changed; ++i)
        if (driver->fanin[i]->type == NODE_INTERNAL) changed = node_collapse(driver, driver->fanin[i]) == 1;
    }
  }
}

TEST_F(NetworkCases, CollapsingToTwoLevelsKeepsEveryOutput) {
  kit::SinkCapture sink;
  // Wider two-level forms (alu2, parity) take seconds in containment alone.
  for (const char* name : {"9symml.blif", "z4ml.blif", "cm82a.blif", "decod.blif", "C17.blif"}) {
    SCOPED_TRACE(name);
    network_record* net = kit::read_blif(fixture(name));
    std::vector<std::string> expected = tables_of(net);
    collapse_into_outputs(net);
    for (node_record* output : kit::nodes_of(net->outputs)) {
      node_record* driver = output->fanin[0];
      for (int i = 0; i < driver->fanin_count; ++i) EXPECT_EQ(driver->fanin[i]->type, NODE_PRIMARY_INPUT);
    }
    EXPECT_EQ(tables_of(net), expected);
    EXPECT_EQ(kit::check_invariants(net), "");
    network_free(net);
  }
  EXPECT_TRUE(sink.lines.empty());
}

// A circuit too wide for truth tables: one level of collapse into every
// node and an inversion of every node, proved equal by the SAT miter.
TEST_F(NetworkCases, WideRewritesProveEqualBySat) {
  network_record* original = kit::read_blif(fixture("C499.blif"));
  network_record* copy = network_clone(original);
  for (node_record* node : internal_nodes(copy)) {
    std::vector<node_record*> fanins(node->fanin, node->fanin + node->fanin_count);
    // Only fanins with at most 4 cubes are collapsed, which limits how far the covers grow.
    for (node_record* fanin : fanins)
      if (fanin->type == NODE_INTERNAL && node_find_fanin(node, fanin) >= 0 && node_num_cube(fanin) <= 4)
        node_collapse(node, fanin);
  }
  // The nodes are listed anew after the collapses. Inverters added during this walk are not in the
  // list and are not inverted themselves.
  for (node_record* node : internal_nodes(copy)) node_invert(node);
  EXPECT_EQ(kit::check_invariants(copy), "");
  EXPECT_EQ(kit::prove(original, copy), kit::Verdict::Equal);
  // The same edits with one literal of an output's driver flipped are told apart.
  node_record* victim = network_po_at(copy, 0)->fanin[0];
  unsigned* cube = sf_set_at(victim->function, 0);
  for (int i = 0; i < victim->fanin_count; ++i) {
    int value = cube_input_value(cube, i);
    if (value == 1 || value == 2) {
      // 3 - value turns 1 into 2 and 2 into 1, so a plain literal becomes complemented or the
      // reverse. The break keeps it to one literal, the smallest change the proof has to notice.
      cube_set_input_value(cube, i, 3 - value);
      break;
    }
  }
  // Shows that the proof can fail, which gives weight to the equal verdict before it.
  EXPECT_EQ(kit::prove(original, copy), kit::Verdict::Different);
  network_free(copy);
  network_free(original);
}

}  // namespace
