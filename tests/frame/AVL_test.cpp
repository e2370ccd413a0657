// AVL trees: a randomised model test against std::multimap with the balance
// invariant checked after every change; equal keys, reverse walks, the
// snapshot generator and integer keys far apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frame/AVL.h"

namespace {

// The tree's keys and values are pointer-wide words; these two carry integers in them, and nothing
// is ever dereferenced.
void* word(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t num(void* w) { return reinterpret_cast<std::intptr_t>(w); }

// Height, balance and order of the subtree; returns its height.
int check(const avl_node* n, const avl_node*& prev, int& count) {
  // An empty subtree counts as -1, which makes a leaf 1 + max(-1, -1) = 0, the value the tree
  // stores.
  if (!n) return -1;
  int l = check(n->left, prev, count);
  // prev is shared by the whole recursion and holds the last node visited in order, so a key is
  // compared with its true predecessor even when that lies in another subtree. Equal neighbours
  // are allowed.
  if (prev) {
    EXPECT_LE(num(prev->key), num(n->key));
  }
  prev = n;
  ++count;
  int r = check(n->right, prev, count);
  EXPECT_LE(std::abs(r - l), 1) << "unbalanced at " << num(n->key);
  EXPECT_EQ(n->height, 1 + std::max(l, r)) << "stale height at " << num(n->key);
  return 1 + std::max(l, r);
}

void expect_valid(avl_tree* t) {
  const avl_node* prev = nullptr;
  int count = 0;
  check(t->root, prev, count);
  // Catches nodes lost or linked twice by a rotation, which the order check alone could miss.
  EXPECT_EQ(count, avl_tree_count(t));
}

using Pairs = std::vector<std::pair<std::intptr_t, std::intptr_t>>;

Pairs walk(avl_tree* t, int reverse = 0) {
  Pairs out;
  avl_generator* g = avl_gen_start(t, reverse);
  // The generator writes pointer-wide words through these addresses, so narrower integers would be
  // overrun.
  std::intptr_t k, v;
  while (avl_gen_next(g, &k, &v)) out.emplace_back(k, v);
  avl_gen_free(g);
  return out;
}

TEST(AvlTree, RandomAgainstMultimapWithBalanceChecks) {
  // The fixed seed makes a failure repeat with the same steps.
  std::mt19937 rng(3);
  avl_tree* t = avl_tree_create(avl_compare_ints);
  std::multimap<std::intptr_t, std::intptr_t> model;
  for (int step = 0; step < 4000; ++step) {
    // Only 200 different keys, -100 to 99, over 4000 steps, so equal keys and deletions that hit
    // are common.
    std::intptr_t key = static_cast<std::intptr_t>(rng() % 200) - 100;
    if (rng() % 5 < 3) {
      // Insert reports whether an equal key was already there, so the model must be asked before
      // the new pair goes into it.
      EXPECT_EQ(avl_tree_insert(t, word(key), word(step)), model.count(key) ? 1 : 0);
      model.emplace(key, step);  // after the equal ones, as the tree puts it
    } else {
      // k goes in as the key sought and comes back as the stored one. v starts at -1, which is no
      // step number, so a value left unwritten would not be found in the model.
      std::intptr_t k = key, v = -1;
      int r = avl_tree_delete(t, &k, &v);
      ASSERT_EQ(r, model.count(key) ? 1 : 0);
      if (r) {
        EXPECT_EQ(k, key);
        auto range = model.equal_range(key);
        // Among equal keys the tree may remove whichever it meets, so the model looks up the
        // returned value and erases that very pair; erasing another would let the two drift apart.
        auto it = range.first;
        while (it != range.second && it->second != v) ++it;
        ASSERT_NE(it, range.second) << "deleted a value the tree never held";
        model.erase(it);
      }
    }
    expect_valid(t);
    if (step % 50 == 0) {
      Pairs expected(model.begin(), model.end());
      ASSERT_EQ(walk(t), expected);
      std::intptr_t probe = static_cast<std::intptr_t>(rng() % 200) - 100;
      std::intptr_t v = 0;
      ASSERT_EQ(avl_tree_find(t, word(probe), &v), model.count(probe) ? 1 : 0);
      if (model.count(probe)) {
        bool held = false;
        // Find may likewise return the value of any of the equal keys, so membership is all that
        // is checked.
        for (auto [lo, hi] = model.equal_range(probe); lo != hi; ++lo) held |= lo->second == v;
        EXPECT_TRUE(held);
      }
    }
  }
  Pairs expected(model.begin(), model.end());
  EXPECT_EQ(walk(t), expected);
  Pairs reversed(model.rbegin(), model.rend());
  Pairs back = walk(t, 1);
  // equal keys come out right to left as well
  ASSERT_EQ(back.size(), reversed.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].first, reversed[i].first);
  avl_tree_free(t);
}

TEST(AvlTree, SmallShapes) {
  avl_tree* t = avl_tree_create(avl_compare_ints);
  // Ascending keys lean to the right, and a single rotation lifts 2 to the root.
  for (int k : {1, 2, 3}) avl_tree_insert(t, word(k), nullptr);
  ASSERT_NE(t->root, nullptr);
  EXPECT_EQ(num(t->root->key), 2);
  EXPECT_EQ(num(t->root->left->key), 1);
  EXPECT_EQ(num(t->root->right->key), 3);
  EXPECT_EQ(t->root->height, 1);
  EXPECT_EQ(t->root->left->height, 0);
  avl_tree_free(t);

  // double rotation: 3, 1, 2 gives root 2 as well
  t = avl_tree_create(avl_compare_ints);
  // 2 ends up as the right child of 1, which is the left child of 3. Turning 3 alone would not
  // balance that bend, so 1 is turned first.
  for (int k : {3, 1, 2}) avl_tree_insert(t, word(k), nullptr);
  EXPECT_EQ(num(t->root->key), 2);
  expect_valid(t);
  avl_tree_free(t);

  t = avl_tree_create(avl_compare_ints);
  for (int k = 1; k <= 7; ++k) avl_tree_insert(t, word(k), word(k * 10));
  // Seven ascending keys fill three levels completely, so 4 has two children and its deletion
  // takes the hardest path.
  EXPECT_EQ(num(t->root->key), 4);
  std::intptr_t k = 4, v = 0;
  EXPECT_EQ(avl_tree_delete(t, &k, &v), 1);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(num(t->root->key), 3);  // the in-order predecessor takes its place
  expect_valid(t);
  EXPECT_EQ(walk(t), (Pairs{{1, 10}, {2, 20}, {3, 30}, {5, 50}, {6, 60}, {7, 70}}));
  EXPECT_EQ(walk(t, 1), (Pairs{{7, 70}, {6, 60}, {5, 50}, {3, 30}, {2, 20}, {1, 10}}));
  avl_tree_free(t);

  avl_tree* empty = avl_tree_create(avl_compare_ints);
  k = 1;
  // The value pointer may be left out, as it may for find below.
  EXPECT_EQ(avl_tree_delete(empty, &k), 0);
  EXPECT_EQ(avl_tree_find(empty, word(1)), 0);
  EXPECT_TRUE(walk(empty).empty());
  avl_tree_free(empty);
}

TEST(AvlTree, EqualKeysGoRight) {
  avl_tree* t = avl_tree_create(avl_compare_ints);
  EXPECT_EQ(avl_tree_insert(t, word(5), word(1)), 0);
  EXPECT_EQ(avl_tree_insert(t, word(5), word(2)), 1);
  EXPECT_EQ(avl_tree_count(t), 2);
  EXPECT_EQ(walk(t), (Pairs{{5, 1}, {5, 2}}));
  std::intptr_t v = 0;
  EXPECT_EQ(avl_tree_find(t, word(5), &v), 1);
  EXPECT_EQ(v, 1);  // the first met on the way down is the root
  avl_tree_free(t);
}

TEST(AvlTree, IntegerKeysFarApartOrderCorrectly) {
  // The difference, 2500000000, does not fit in 32 bits and would wrap to a negative number, so a
  // comparison by 32-bit subtraction would give the wrong sign.
  EXPECT_GT(avl_compare_ints(word(1500000000), word(-1000000000)), 0);
  // Here the wrapped difference would be 1, again the wrong sign.
  EXPECT_LT(avl_compare_ints(word(INT32_MIN), word(INT32_MAX)), 0);
  EXPECT_EQ(avl_compare_ints(word(7), word(7)), 0);
  avl_tree* t = avl_tree_create(avl_compare_ints);
  std::vector<std::intptr_t> keys{1500000000, -1000000000, INT32_MAX, INT32_MIN, 0, -1, 1};
  for (std::intptr_t k : keys) avl_tree_insert(t, word(k), nullptr);
  std::vector<std::intptr_t> got;
  for (auto& p : walk(t)) got.push_back(p.first);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(got, keys);
  avl_tree_free(t);
}

TEST(AvlTree, StringKeysThroughTheCompareFn) {
  avl_tree* t = avl_tree_create([](const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
  });
  for (const char* s : {"sweep", "eliminate", "simplify", "fx", "resub"}) avl_tree_insert(t, s, nullptr);
  std::vector<std::string> names;
  avl_generator* g = avl_gen_start(t);
  const char* k;
  while (avl_gen_next(g, &k)) names.push_back(k);
  avl_gen_free(g);
  EXPECT_EQ(names, (std::vector<std::string>{"eliminate", "fx", "resub", "simplify", "sweep"}));
  EXPECT_EQ(avl_tree_find(t, "fx"), 1);
  EXPECT_EQ(avl_tree_find(t, "fy"), 0);
  const char* gone = "resub";
  // A copy at another address: the search has to match by content, while the check after it
  // compares pointers and so tells the stored key from this one.
  std::string mine = gone;
  const char* key = mine.c_str();
  EXPECT_EQ(avl_tree_delete(t, &key), 1);
  EXPECT_EQ(key, gone);  // the stored key comes back
  avl_tree_free(t);
}

TEST(AvlTree, GeneratorStopsAtItsSnapshot) {
  avl_tree* t = avl_tree_create(avl_compare_ints);
  for (int k = 0; k < 3; ++k) avl_tree_insert(t, word(k), nullptr);
  avl_generator* g = avl_gen_start(t);
  // These inserts also rebalance the tree, so a generator that followed live links could skip or
  // repeat nodes.
  for (int k = 10; k < 20; ++k) avl_tree_insert(t, word(k), nullptr);  // grows during the walk
  int n = 0;
  std::intptr_t key;
  while (avl_gen_next(g, &key)) ++n;
  EXPECT_EQ(n, 3);
  avl_gen_free(g);
  avl_tree_free(t);
}

TEST(AvlTree, FreeCallsTheFreeFunctions) {
  // Static, because the lambdas below capture nothing so that they can convert to plain function
  // pointers. The vectors outlive a run of the test and are therefore cleared first.
  static std::vector<std::intptr_t> keys_freed, values_freed;
  keys_freed.clear();
  values_freed.clear();
  avl_tree* t = avl_tree_create(avl_compare_ints);
  // The tree becomes 2 over 1 and 4, with 3 and 5 under 4; this shape fixes the order of freeing
  // checked below.
  for (int k = 1; k <= 5; ++k) avl_tree_insert(t, word(k), word(100 + k));
  avl_tree_free(
      t, [](void* k) { keys_freed.push_back(num(k)); }, [](void* v) { values_freed.push_back(num(v)); });
  // post-order: children before their node
  EXPECT_EQ(keys_freed, (std::vector<std::intptr_t>{1, 3, 5, 4, 2}));
  // Adding 100 to the key shows that values go to their own function, in the same order as the
  // keys.
  EXPECT_EQ(values_freed, (std::vector<std::intptr_t>{101, 103, 105, 104, 102}));
}

}  // namespace
