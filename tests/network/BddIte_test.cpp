// The if-then-else engine and the Boolean operations against truth tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "BddTestKit.h"

using namespace bddkit;

namespace {

// Tests the BDD engine by computing results twice, as a BDD and as a truth table, and comparing
// the two. Program keeps a pool of slots that pair a handle with its table; step applies a random
// operation to both sides, check compares them, and the result replaces a slot, so later steps
// build on earlier ones. Other tests use oracles written from the definitions of the cofactor and
// the node count, or cover edge cases, leq and error messages. Handles are released before their
// manager ends.
struct Slot {
  bdd_t* f = nullptr;
  TT t;
};

// Runs random operations over n variables on one manager. The pool owns one handle per slot, and
// between steps a slot's f and t describe the same function. An operation may read the same slot
// twice.
struct Program {
  int n;
  bdd_manager_record* m;
  std::mt19937 rng;
  std::vector<Slot> pool;
  std::vector<TT> vars;
  // Up to 10 variables, each result is compared over its whole table. Above that only each 64th
  // is, and the rest are sampled at 130 points. The tests turn it on before their last pass over
  // the pool.
  bool full_check;
  int op_count = 0;
  int reset_one_in = 10;

  Program(int n_, unsigned seed) : n(n_), m(bdd_start(n_)), rng(seed), pool(8), full_check(n_ <= 10) {
    // These tables must exist before the first reset, which reads them.
    for (int i = 0; i < n; i++) vars.push_back(tt_var(n, i));
    for (auto& s : pool) reset(s);
  }
  ~Program() {
    for (auto& s : pool) bdd_release(s.f);
    bdd_end(m);
  }

  // Gives 0 to k - 1, so k must be at least 1.
  int pick(int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); }

  // A random sum of a few cubes of two to four literals.
  void reset(Slot& s) {
    bdd_release(s.f);
    s.f = bdd_zero(m);
    s.t = tt_const(n, false);
    for (int c = pick(5) + 1; c > 0; c--) {
      bdd_t* cube = bdd_one(m);
      TT ct = tt_const(n, true);
      // Draws can repeat a variable: the same phase twice shortens the cube, and opposite phases
      // make it zero. The table takes the same literals, so the two sides still agree.
      for (int l = pick(3) + 2; l > 0; l--) {
        int i = pick(n), phase = pick(2);
        bdd_t* v = bdd_get_variable(m, i);
        // The last two arguments are the phases of the operands: 1 takes a function as it is, 0
        // its complement.
        bdd_t* next = bdd_and(cube, v, 1, phase);
        ct = tt_and(ct, phase ? vars[i] : tt_not(vars[i]));
        bdd_release(v);
        bdd_release(cube);
        cube = next;
      }
      bdd_t* sum = bdd_or(s.f, cube, 1, 1);
      s.t = tt_or(s.t, ct);
      bdd_release(cube);
      bdd_release(s.f);
      s.f = sum;
    }
  }

  // Compares a BDD with its expected table: every minterm for small n,
  // a sample and the corners otherwise.
  void check(bdd_t* f, const TT& expect) {
    ASSERT_NE(f, nullptr);
    if (full_check || op_count % 64 == 0) {
      ASSERT_EQ(tt_of(f, n), expect) << "n=" << n << " op " << op_count;
      return;
    }
    for (int k = 0; k < 130; k++) {
      // The first two points are the corners, all variables 0 and all 1; the rest are random. Bit
      // i of x is the value of variable i.
      uint64_t x = k == 0 ? 0 : k == 1 ? expect.minterms() - 1 : std::uniform_int_distribution<uint64_t>(0, expect.minterms() - 1)(rng);
      bdd_edge cur = f->node;
      bool c = false;
      // Follows one path from the root and keeps the parity of the complement marks met. The
      // terminal stands for 1, so an even count gives 1 and an odd count 0. The mark on the edge
      // into the terminal is counted after the loop.
      while (!bdd_is_constant_edge(m, cur)) {
        c ^= bdd_is_complement(cur);
        bdd_node* node = bdd_regular(cur);
        cur = ((x >> node->id) & 1) ? node->then_edge : node->else_edge;
      }
      c ^= bdd_is_complement(cur);
      ASSERT_EQ(!c, expect.bit(x)) << "n=" << n << " op " << op_count << " minterm " << x;
    }
  }

  void step() {
    op_count++;
    Slot& a = pool[pick(pool.size())];
    Slot& b = pool[pick(pool.size())];
    Slot& c = pool[pick(pool.size())];
    bdd_t* r = nullptr;
    TT t;
    int pa = pick(2), pb = pick(2);
    switch (pick(11)) {
      case 0:
        r = bdd_and(a.f, b.f, pa, pb);
        t = tt_and(pa ? a.t : tt_not(a.t), pb ? b.t : tt_not(b.t));
        break;
      case 1:
        r = bdd_or(a.f, b.f, pa, pb);
        t = tt_or(pa ? a.t : tt_not(a.t), pb ? b.t : tt_not(b.t));
        break;
      case 2:
        r = bdd_not(a.f);
        t = tt_not(a.t);
        break;
      case 3:
      case 4:
        // bdd__ITE works on bare edges, so its result has to be wrapped in a handle before the
        // pool can own it.
        r = bdd_make_handle(m, bdd__ITE(m, a.f->node, b.f->node, c.f->node));
        t = tt_ite(a.t, b.t, c.t);
        break;
      case 5: {
        int i = pick(n);
        bdd_t* v = bdd_get_variable(m, i);
        r = bdd_compose(a.f, v, b.f);
        // Putting b in place of variable i gives a with i = 1 where b holds and a with i = 0
        // elsewhere.
        t = tt_ite(b.t, tt_restrict(a.t, i, true), tt_restrict(a.t, i, false));
        bdd_release(v);
        break;
      }
      case 6: {
        dyn_array* vs = array_create(sizeof(bdd_t*), 3);
        t = a.t;
        int k = pick(3) + 1;
        for (int j = 0; j < k; j++) {
          int i = pick(n);
          array_store<bdd_t*>(vs, j, bdd_get_variable(m, i));
          // Smoothing a variable ors the two restrictions, so the result no longer depends on it.
          // A variable drawn twice changes nothing the second time.
          t = tt_or(tt_restrict(t, i, false), tt_restrict(t, i, true));
        }
        r = bdd_smooth(a.f, vs);
        for (int j = 0; j < k; j++) bdd_release(array_get<bdd_t*>(vs, j));
        array_free(vs);
        break;
      }
      case 7: {
        // A cofactor by zero is refused, so this case just copies a.
        if (tt_is_zero(b.t)) {
          r = bdd_dup(a.f);
          t = a.t;
          break;
        }
        r = bdd_cofactor(a.f, b.f);
        // The generalised cofactor agrees with f wherever g holds.
        TT got = tt_of(r, n);
        ASSERT_EQ(tt_and(got, b.t), tt_and(a.t, b.t));
        // Outside b the result may differ from a, so its own table becomes the expected one. The
        // comparison above is therefore the real test here; exact values are compared with
        // constrain_oracle in a later test.
        t = got;
        break;
      }
      case 8:
      case 9:  // exclusive or keeps the functions from drifting to constants
        r = bdd_make_handle(m, bdd__ITE(m, a.f->node, bdd_not_edge(b.f->node), b.f->node));
        t = tt_ite(a.t, tt_not(b.t), b.t);
        break;
      default:
        r = bdd_dup(a.f);
        t = a.t;
        break;
    }
    check(r, t);
    // Canonicity: equal handles exactly when equal functions.
    for (const Slot& s : pool) ASSERT_EQ(bdd_equal(r, s.f), s.t == t) << "n=" << n << " op " << op_count;
    // r implies b exactly when no minterm has r = 1 and b = 0.
    ASSERT_EQ(bdd_leq(r, b.f, 1, 1), tt_is_zero(tt_and(t, tt_not(b.t))));
    // This slot may be one of the operands, so it is overwritten only after the last comparison
    // that reads them.
    Slot& dst = pool[pick(pool.size())];
    bdd_release(dst.f);
    dst.f = r;
    dst.t = t;
    // A constant result is replaced at once by a new random function, which also releases r.
    if (bdd_is_constant_edge(m, r->node)) reset(dst);
    if (pick(reset_one_in) == 0) reset(pool[pick(pool.size())]);
  }
};

TEST(BddIte, RandomProgramsMatchTruthTables) {
  for (int n = 3; n <= 16; n++) {
    Program p(n, 1000 + n);
    // 10^5 operations in all; the widest functions cost the most per operation.
    int ops = n <= 10 ? 11000 : n <= 13 ? 3000 : 1000;
    // Eight widths at 11000, three at 3000 and three at 1000 make 88000 + 9000 + 3000 steps.
    for (int k = 0; k < ops; k++) {
      p.step();
      // A failed ASSERT leaves only the function it stands in, so the loop has to stop by itself.
      if (::testing::Test::HasFatalFailure()) return;
    }
    p.full_check = true;
    for (auto& s : p.pool) p.check(s.f, s.t);
    if (n >= 5) {
      EXPECT_GT(p.m->stats.collections, 0) << "n=" << n;
    }
  }
}

// Larger functions over more variables make garbage fast, so collections
// happen inside the recursions and the memo tables.
TEST(BddIte, RandomProgramsAcrossManyCollections) {
  for (int n : {12, 14}) {
    Program p(n, 77 + n);
    // Random resets drop from one step in 10 to one in 40, so functions stay in the pool longer.
    // At these widths 39 of the 2500 steps get the full comparison.
    p.reset_one_in = 40;
    for (int k = 0; k < 2500; k++) {
      p.step();
      if (::testing::Test::HasFatalFailure()) return;
    }
    p.full_check = true;
    for (auto& s : p.pool) p.check(s.f, s.t);
    EXPECT_GE(p.m->stats.collections, 5) << "n=" << n;
  }
}

TEST(BddIte, EdgeCases) {
  SinkCapture sink;
  bdd_manager_record* m = bdd_start(3);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* one = bdd_one(m);
  bdd_t* zero = bdd_zero(m);

  bdd_t* r = bdd_and(x, x, 1, 0);
  EXPECT_TRUE(bdd_is_tautology(r, 0));
  bdd_release(r);
  r = bdd_or(x, x, 0, 1);
  EXPECT_TRUE(bdd_is_tautology(r, 1));
  bdd_release(r);

  // De Morgan through the phases.
  bdd_t* a = bdd_and(x, y, 0, 0);
  bdd_t* o = bdd_or(x, y, 1, 1);
  bdd_t* no = bdd_not(o);
  EXPECT_TRUE(bdd_equal(a, no));
  for (bdd_t* h : {a, o, no}) bdd_release(h);

  // ITE(f, g, g) is g and makes no cache entry; ITE(x, 1, 0) is x.
  int insertions = m->stats.ite_cache_insertions;
  EXPECT_EQ(bdd__ITE(m, x->node, y->node, y->node), y->node);
  EXPECT_EQ(m->stats.ite_cache_insertions, insertions);
  EXPECT_EQ(bdd__ITE(m, x->node, one->node, zero->node), x->node);

  bdd_t* xy = bdd_or(x, y, 1, 1);
  EXPECT_TRUE(bdd_leq(x, xy, 1, 1));
  EXPECT_FALSE(bdd_leq(one, x, 1, 1));

  // Branches of a complemented edge are complemented.
  bdd_t* nxy = bdd_not(xy);
  bdd_t* t = bdd_then(nxy);
  bdd_t* e = bdd_else(nxy);
  // x'y' is 0 where x is 1 and y' where x is 0.
  EXPECT_TRUE(bdd_is_tautology(t, 0));
  bdd_t* ny = bdd_not(y);
  EXPECT_TRUE(bdd_equal(e, ny));
  for (bdd_t* h : {nxy, t, e, ny}) bdd_release(h);

  // Cofactor by a variable is the then branch; compose(f, x, x) is f.
  bdd_t* xandy = bdd_and(x, y, 1, 1);
  bdd_t* c = bdd_cofactor(xandy, x);
  EXPECT_TRUE(bdd_equal(c, y));
  bdd_release(c);
  c = bdd_compose(xandy, x, x);
  EXPECT_TRUE(bdd_equal(c, xandy));
  bdd_release(c);

  // Smoothing with no variables is f; smoothing a variable by itself is 1.
  dyn_array* none = array_create(sizeof(bdd_t*), 0);
  c = bdd_smooth(xandy, none);
  EXPECT_TRUE(bdd_equal(c, xandy));
  bdd_release(c);
  dyn_array* justx = array_create(sizeof(bdd_t*), 1);
  array_store<bdd_t*>(justx, 0, x);
  c = bdd_smooth(x, justx);
  EXPECT_TRUE(bdd_is_tautology(c, 1));
  bdd_release(c);
  array_free(none);
  array_free(justx);

  // The size is 2 for a constant and grows by one with each decision node: one for x, two for x
  // and y.
  EXPECT_EQ(bdd_size(one), 2);
  EXPECT_EQ(bdd_size(x), 3);
  EXPECT_EQ(bdd_size(xandy), 4);
  EXPECT_TRUE(sink.lines().empty()) << sink.joined();

  for (bdd_t* h : {x, y, one, zero, xy, xandy}) bdd_release(h);
  bdd_end(m);
}

TEST(BddIte, LeqBuildsNoNodes) {
  bdd_manager_record* m = bdd_start(6);
  std::mt19937 rng(7);
  std::vector<bdd_t*> fs;
  for (int i = 0; i < 6; i++) fs.push_back(bdd_get_variable(m, i));
  for (int k = 0; k < 40; k++) {
    bdd_t* a = fs[rng() % fs.size()];
    bdd_t* b = fs[rng() % fs.size()];
    fs.push_back(rng() % 2 ? bdd_and(a, b, rng() % 2, rng() % 2) : bdd_or(a, b, rng() % 2, rng() % 2));
  }
  // Forget the ITE results so that leq has to recurse.
  for (int i = 0; i < m->ite_cache_size; i++) m->ite_cache[i] = {};
  // Taken after the functions are built, so a node added by leq would show as a difference.
  int entries = m->unique_entries, used = m->stats.nodes_used;
  for (bdd_t* a : fs)
    for (bdd_t* b : fs) {
      bool expect = tt_is_zero(tt_and(tt_of(a, 6), tt_not(tt_of(b, 6))));
      ASSERT_EQ(bdd_leq(a, b, 1, 1), expect);
    }
  EXPECT_EQ(m->unique_entries, entries);
  EXPECT_EQ(m->stats.nodes_used, used);
  // Shows that leq really did full steps, without which the unchanged counts would prove little.
  EXPECT_GT(m->stats.ite_const_full, 0);
  for (bdd_t* f : fs) bdd_release(f);
  bdd_end(m);
}

// The generalised cofactor is f at the point of g's on-set nearest to x,
// where a difference in a variable nearer the root weighs more.
TT constrain_oracle(const TT& f, const TT& g) {
  const int n = f.n;
  TT r = tt_const(n, false);
  // g must hold somewhere, as the search below starts from onset[0].
  std::vector<uint64_t> onset;
  for (uint64_t y = 0; y < g.minterms(); y++)
    if (g.bit(y)) onset.push_back(y);
  // Variable i weighs 2^(n - 1 - i), so for n = 3 a difference in variable 0 costs 4 and one in
  // both 1 and 2 costs 3. A nearer variable thus outweighs all the further ones together.
  auto weight = [n](uint64_t d) {
    uint64_t w = 0;
    for (int i = 0; i < n; i++)
      if ((d >> i) & 1) w |= uint64_t(1) << (n - 1 - i);
    return w;
  };
  for (uint64_t x = 0; x < f.minterms(); x++) {
    uint64_t best = onset[0], best_w = weight(x ^ onset[0]);
    for (uint64_t y : onset) {
      uint64_t w = weight(x ^ y);
      // Different points have different weights from x, so there is no tie to break. If x itself
      // is in the on-set its weight is 0, and the result equals f there.
      if (w < best_w) best = y, best_w = w;
    }
    r.set(x, f.bit(best));
  }
  return r;
}

// A random function over n variables, built from its table as a sum of minterms.
bdd_t* from_table(bdd_manager_record* m, const TT& t) {
  // An empty table leaves this zero as the result. The caller owns the returned handle.
  bdd_t* sum = bdd_zero(m);
  for (uint64_t x = 0; x < t.minterms(); x++) {
    if (!t.bit(x)) continue;
    bdd_t* cube = bdd_one(m);
    for (int i = 0; i < t.n; i++) {
      bdd_t* v = bdd_get_variable(m, i);
      // Bit i of the minterm is the phase of variable i, so x = 5 over three variables gives the
      // cube 1, 0, 1.
      bdd_t* next = bdd_and(cube, v, 1, (x >> i) & 1);
      bdd_release(v);
      bdd_release(cube);
      cube = next;
    }
    bdd_t* next = bdd_or(sum, cube, 1, 1);
    bdd_release(sum);
    bdd_release(cube);
    sum = next;
  }
  return sum;
}

// Density counts sixteenths: 0 gives an empty table, 8 sets about half the minterms and 16 sets
// all of them.
TT random_table(int n, std::mt19937& rng, int density) {
  TT t = tt_const(n, false);
  for (uint64_t x = 0; x < t.minterms(); x++) t.set(x, int(rng() % 16) < density);
  return t;
}

TEST(BddIte, CofactorComposeSmoothMatchDefinitions) {
  std::mt19937 rng(11);
  for (int n : {4, 6, 8}) {
    bdd_manager_record* m = bdd_start(n);
    for (int k = 0; k < (n == 8 ? 60 : 300); k++) {
      TT tf = random_table(n, rng, 8), tg = random_table(n, rng, 1 + rng() % 14);
      // A low density can draw no minterm at all, and both the cofactor and its oracle need a g
      // that holds somewhere.
      if (tt_is_zero(tg)) tg.set(0, true);
      bdd_t* f = from_table(m, tf);
      bdd_t* g = from_table(m, tg);
      bdd_t* c = bdd_cofactor(f, g);
      ASSERT_EQ(tt_of(c, n), constrain_oracle(tf, tg)) << "n=" << n << " case " << k;
      int i = rng() % n;
      bdd_t* v = bdd_get_variable(m, i);
      bdd_t* comp = bdd_compose(f, v, g);
      ASSERT_EQ(tt_of(comp, n), tt_ite(tg, tt_restrict(tf, i, true), tt_restrict(tf, i, false)));
      dyn_array* vs = array_create(sizeof(bdd_t*), 2);
      TT ts = tf;
      std::vector<bdd_t*> held;
      for (int j = 0; j < n; j++) {
        // Each variable is kept with a chance of about one in three, so the list may be empty, and
        // then smoothing must give f back.
        if (rng() % 3) continue;
        held.push_back(bdd_get_variable(m, j));
        array_store<bdd_t*>(vs, array_count(vs), held.back());
        ts = tt_or(tt_restrict(ts, j, false), tt_restrict(ts, j, true));
      }
      bdd_t* s = bdd_smooth(f, vs);
      ASSERT_EQ(tt_of(s, n), ts);
      for (bdd_t* h : held) bdd_release(h);
      array_free(vs);
      for (bdd_t* h : {f, g, c, v, comp, s}) bdd_release(h);
    }
    // The memo table must be gone once the operations return; the hit counter shows that it was
    // used.
    EXPECT_EQ(m->adhoc_cache, nullptr);
    EXPECT_GT(m->stats.adhoc_cache_hits, 0);
    bdd_end(m);
  }
}

// Nodes of a BDD with complement edges: one per pair {h, h'} of the
// subfunctions that fixing the variables above i leaves and that depend on i.
int size_oracle(const TT& f) {
  int n = f.n, nodes = 1;
  for (int i = 0; i < n; i++) {
    std::set<std::vector<bool>> classes;
    // a fixes variables 0 to i - 1 and rest runs over the others, with variable i as its lowest
    // bit.
    for (uint64_t a = 0; a < (uint64_t(1) << i); a++) {
      std::vector<bool> sub;
      for (uint64_t rest = 0; rest < (uint64_t(1) << (n - i)); rest++) sub.push_back(f.bit(a | (rest << i)));
      bool depends = false;
      // Neighbours k and k + 1 differ only in variable i. If no such pair differs in value, the
      // subfunction has no node at this level.
      for (size_t k = 0; k < sub.size(); k += 2) depends |= sub[k] != sub[k + 1];
      if (!depends) continue;
      // h and h' share a node, so both are turned into the one whose first value is 0 and the set
      // counts them once.
      if (sub[0]) sub.flip();
      classes.insert(sub);
    }
    nodes += classes.size();
  }
  // bdd_size reports one more than the nodes. For a single variable the terminal and one class
  // make 2, and the result is 3.
  return nodes + 1;
}

TEST(BddIte, SizeMatchesIndependentCount) {
  std::mt19937 rng(5);
  for (int n : {1, 3, 5, 7}) {
    bdd_manager_record* m = bdd_start(n);
    for (int k = 0; k < 80; k++) {
      TT t = random_table(n, rng, rng() % 17);
      bdd_t* f = from_table(m, t);
      ASSERT_EQ(bdd_size(f), size_oracle(t)) << "n=" << n;
      bdd_release(f);
    }
    bdd_end(m);
  }
}

TEST(BddIte, ErrorPaths) {
  bdd_manager_record* m = bdd_start(2);
  // A second manager supplies z, a valid handle, so the mismatch cases fail for that reason alone.
  bdd_manager_record* other = bdd_start(2);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* z = bdd_get_variable(other, 0);
  bdd_t* zero = bdd_zero(m);
  bdd_t* xy = bdd_and(x, y, 1, 1);
  // A complemented variable, which bdd_compose must refuse just as it refuses xy.
  bdd_t* nx = bdd_not(x);
  dyn_array* none = array_create(sizeof(bdd_t*), 0);
  struct Case {
    const char* text;
    std::function<bool()> call;  // true when the result is nil or false
  };
  std::vector<Case> cases = {
      {"bdd_one: bad bdd manager", [] { return !bdd_one(nullptr); }},
      {"bdd_zero: bad bdd manager", [] { return !bdd_zero(nullptr); }},
      {"bdd_not: invalid BDD", [] { return !bdd_not(nullptr); }},
      {"bdd_and: invalid BDD", [&] { return !bdd_and(x, nullptr, 1, 1); }},
      {"bdd_and: different bdd managers", [&] { return !bdd_and(x, z, 1, 1); }},
      {"bdd_or: invalid BDD", [&] { return !bdd_or(nullptr, x, 1, 1); }},
      {"bdd_or: different bdd managers", [&] { return !bdd_or(z, x, 1, 1); }},
      {"bdd_leq: invalid BDD", [&] { return !bdd_leq(nullptr, x, 1, 1); }},
      {"bdd_leq: different bdd managers", [&] { return !bdd_leq(x, z, 1, 1); }},
      {"bdd_equal: invalid BDD", [&] { return !bdd_equal(x, nullptr); }},
      {"bdd_equal: different bdd managers", [&] { return !bdd_equal(x, z); }},
      {"bdd_is_tautology: invalid BDD", [] { return !bdd_is_tautology(nullptr, 1); }},
      {"bdd_then: invalid BDD", [] { return !bdd_then(nullptr); }},
      {"bdd_else: invalid BDD", [] { return !bdd_else(nullptr); }},
      {"bdd_then: constant BDD", [&] { return !bdd_then(zero); }},
      {"bdd_else: constant BDD", [&] { return !bdd_else(zero); }},
      {"bdd_cofactor: invalid BDD", [&] { return !bdd_cofactor(nullptr, x); }},
      {"bdd_cofactor: different bdd managers", [&] { return !bdd_cofactor(x, z); }},
      {"bdd_cofactor: cofactor wrt zero not defined", [&] { return !bdd_cofactor(x, zero); }},
      {"bdd_compose: invalid BDD", [&] { return !bdd_compose(x, nullptr, y); }},
      {"bdd_compose: different bdd managers", [&] { return !bdd_compose(x, z, y); }},
      {"bdd_compose: second argument not a variable", [&] { return !bdd_compose(x, xy, y); }},
      {"bdd_compose: second argument not a variable", [&] { return !bdd_compose(x, nx, y); }},
      {"bdd_smooth: invalid BDD", [&] { return !bdd_smooth(nullptr, none); }},
      {"bdd_size: illegal BDD", [] { return bdd_size(nullptr) == 0; }},
      {"bdd_first_cube: invalid BDD", [] { dyn_array* c; return !bdd_first_cube(nullptr, &c); }},
      {"bdd_first_node: invalid BDD", [] { bdd_node* n; return !bdd_first_node(nullptr, &n); }},
      {"bdd_print: invalid BDD", [] { bdd_print(nullptr); return true; }},
  };
  for (const Case& c : cases) {
    // A new sink for each case, so a message counts only for the call that caused it.
    SinkCapture sink;
    EXPECT_TRUE(c.call()) << c.text;
    ASSERT_EQ(sink.lines().size(), 1u) << c.text;
    EXPECT_EQ(sink.lines()[0], c.text);
  }
  // A handle with a nil edge has size 0 and warns once in a run.
  bdd_t* nil_edge = bdd_make_handle(m, 0);
  for (int run = 0; run < 2; run++) {
    // Starting a run lets the warning appear again: in each run two calls give one line.
    bdd_run_start();
    SinkCapture sink;
    EXPECT_EQ(bdd_size(nil_edge), 0);
    EXPECT_EQ(bdd_size(nil_edge), 0);
    EXPECT_EQ(sink.lines(), std::vector<std::string>{"WARNING: size of nil bdd computed????\\n"});
  }
  // Nothing was allocated on the error paths.
  EXPECT_EQ(m->stats.handles_used, 6);
  array_free(none);
  for (bdd_t* h : {x, y, zero, xy, nx, nil_edge}) bdd_release(h);
  bdd_release(z);
  bdd_end(m);
  bdd_end(other);
}

}  // namespace
