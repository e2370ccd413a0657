// Hash tables: insertion order of pointer tables across growth and deletes,
// bin order of the other tables, growth points, foreach codes, copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/syTermination.h"

namespace {

void* word(std::intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<void*> foreach_keys(hash_table* t) {
  std::vector<void*> keys;
  hash_table_foreach(
      t,
      [](void* key, void*, void* arg) {
        static_cast<std::vector<void*>*>(arg)->push_back(key);
        return 0;
      },
      &keys);
  return keys;
}

std::vector<void*> generator_keys(hash_table* t) {
  std::vector<void*> keys;
  hash_generator* g = hash_gen_start(t);
  void* key = nullptr;
  while (hash_gen_next(g, &key)) keys.push_back(key);
  hash_gen_free(g);
  return keys;
}

std::vector<void*> loop_keys(hash_table* t) {
  std::vector<void*> keys;
  hash_generator* g = hash_loop_start(t);
  void* key = nullptr;
  while (hash_loop_next(g, &key)) keys.push_back(key);  // frees g at the end
  return keys;
}

std::vector<std::string> string_walk(hash_table* t) {
  std::vector<std::string> out;
  for (void* k : foreach_keys(t)) out.push_back(static_cast<const char*>(k));
  return out;
}

TEST(HashTable, PointerTableKeepsInsertionOrderAgainstModel) {
  std::vector<int> cells(4000);
  std::vector<void*> order;                 // model of the insertion order
  std::map<void*, std::intptr_t> contents;  // model of the values
  hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
  std::mt19937 rng(7);
  for (int step = 0; step < 20000; ++step) {
    void* key = &cells[rng() % cells.size()];
    std::intptr_t value = step;
    if (rng() % 3) {
      bool present = contents.count(key) != 0;
      EXPECT_EQ(hash_table_insert(t, key, word(value)), present ? 1 : 0);
      if (!present) order.push_back(key);
      contents[key] = value;
    } else {
      void* k = key;
      std::intptr_t v = -1;
      bool present = contents.count(key) != 0;
      ASSERT_EQ(hash_table_delete(t, &k, &v), present ? 1 : 0);
      if (present) {
        EXPECT_EQ(k, key);
        EXPECT_EQ(v, contents[key]);
        contents.erase(key);
        order.erase(std::find(order.begin(), order.end(), key));
      }
    }
    if (step % 997 == 0) {
      ASSERT_EQ(foreach_keys(t), order);
      ASSERT_EQ(generator_keys(t), order);
    }
  }
  EXPECT_GT(t->bin_count, 11);  // grew on the way
  EXPECT_EQ(hash_table_count(t), static_cast<int>(order.size()));
  EXPECT_EQ(foreach_keys(t), order);
  EXPECT_EQ(loop_keys(t), order);
  for (auto [key, value] : contents) {
    std::intptr_t v = 0;
    ASSERT_EQ(hash_table_lookup(t, key, &v), 1);
    EXPECT_EQ(v, value);
  }
  hash_table_free(t);
}

TEST(HashTable, NumberTableWalksInBinOrderAgainstModel) {
  std::map<std::intptr_t, std::intptr_t> model;
  hash_table* t = hash_table_create(compare_number_keys, hash_number_key);
  std::mt19937 rng(11);
  for (int step = 0; step < 5000; ++step) {
    std::intptr_t key = static_cast<std::intptr_t>(rng() % 3000) - 1500;
    if (rng() % 4) {
      EXPECT_EQ(hash_table_insert(t, word(key), word(step)), model.count(key) ? 1 : 0);
      model[key] = step;
    } else {
      std::intptr_t k = key;
      EXPECT_EQ(hash_table_delete(t, &k), model.erase(key) ? 1 : 0);
    }
  }
  std::vector<void*> walk = foreach_keys(t);
  ASSERT_EQ(walk.size(), model.size());
  EXPECT_EQ(generator_keys(t), walk);
  for (std::size_t i = 1; i < walk.size(); ++i)
    EXPECT_LE(hash_number_key(walk[i - 1], t->bin_count), hash_number_key(walk[i], t->bin_count));
  std::vector<std::intptr_t> sorted_walk;
  for (void* k : walk) sorted_walk.push_back(reinterpret_cast<std::intptr_t>(k));
  std::sort(sorted_walk.begin(), sorted_walk.end());
  std::vector<std::intptr_t> keys;
  for (auto& kv : model) keys.push_back(kv.first);
  EXPECT_EQ(sorted_walk, keys);
  hash_table_free(t);
}

TEST(HashTable, GrowthPoints) {
  hash_table* t = hash_table_create(compare_number_keys, hash_number_key);
  std::vector<int> bins_after;  // bin count after insertion i (1-based)
  for (int i = 1; i <= 116; ++i) {
    hash_table_insert(t, word(i), nullptr);
    bins_after.push_back(t->bin_count);
  }
  EXPECT_EQ(bins_after[54], 11);   // 55th
  EXPECT_EQ(bins_after[55], 23);   // 56th
  EXPECT_EQ(bins_after[114], 23);  // 115th
  EXPECT_EQ(bins_after[115], 47);  // 116th
  EXPECT_EQ(hash_table_count(t), 116);
  hash_table_free(t);

  struct Case {
    int bins, density;
    double factor;
    std::vector<int> counts;  // the bin counts met while inserting 60 keys
  } cases[] = {
      {0, 5, 2.0, {1, 3, 7, 15}},  // 0 bins become 1; 2 and 6 and 14 are made odd
      {-4, 5, 2.0, {1, 3, 7, 15}},
      {10, 2, 1.5, {10, 15, 23, 35}},
      {4, 1, 3.0, {4, 13, 39, 117}},
  };
  for (const Case& c : cases) {
    hash_table* u = hash_table_create_ex(compare_number_keys, hash_number_key, c.bins, c.density, c.factor, 0);
    std::vector<int> seen{u->bin_count};
    for (int i = 0; i < 60; ++i) {
      hash_table_insert(u, word(i), word(i));
      if (u->bin_count != seen.back()) seen.push_back(u->bin_count);
    }
    EXPECT_EQ(seen, c.counts) << c.bins << " bins, factor " << c.factor;
    for (int i = 0; i < 60; ++i) EXPECT_EQ(hash_table_contains(u, word(i)), 1);
    hash_table_free(u);
  }
}

TEST(HashTable, KeyFunctions) {
  struct Case {
    const char* key;
    int bins, index;
  } strings[] = {
      {"", 11, 0},         {"a", 11, 9},        {"b", 11, 10},        {"c", 11, 0},
      {"l", 11, 9},        {"ab", 11, 7},       {"ab", 23, 0},        {"abcdefgh", 11, 0},
      {"abcdefgh", 23, 22}, {"zzzzzzzz", 11, 3}, {"zzzzzzzz", 23, 19}, {"\xff\xff\xff\xff", 11, 8},
      {"\xff\xff\xff\xff", 23, 21},
  };
  for (const Case& c : strings) EXPECT_EQ(hash_string_key(c.key, c.bins), c.index) << c.key;

  EXPECT_EQ(hash_number_key(word(-7), 11), 7);
  EXPECT_EQ(hash_number_key(word(7), 11), 7);
  EXPECT_EQ(hash_number_key(word(INT32_MIN), 11), 2);  // 2^31 mod 11
  EXPECT_EQ(hash_number_key(word(INTPTR_MIN), 11), 8);  // 2^63 mod 11
  EXPECT_EQ(hash_pointer_key(word(400), 11), 100 % 11);
  EXPECT_EQ(hash_pointer_key(word(0x1234567800000010), 7), 4 % 7);  // low 32 bits only
  EXPECT_EQ(compare_number_keys(word(3), word(3)), 0);
  EXPECT_NE(compare_number_keys(word(3), word(4)), 0);
  EXPECT_NE(compare_pointer_keys(word(3), word(4)), 0);
}

TEST(HashTable, StringTableWalksInBinOrder) {
  hash_table* t = hash_table_create(compare_string_keys, hash_string_key);
  for (const char* k : {"a", "b", "c", "l"}) EXPECT_EQ(hash_table_insert(t, k, nullptr), 0);
  // bins: c 0; a and l 9, the newer at the head; b 10
  std::vector<std::string> expected{"c", "l", "a", "b"};
  EXPECT_EQ(string_walk(t), expected);
  std::vector<std::string> generated;
  for (void* k : generator_keys(t)) generated.push_back(static_cast<const char*>(k));
  EXPECT_EQ(generated, expected);

  // An unordered copy pushes each source chain onto its bin: chains come out reversed.
  hash_table* c = hash_table_copy(t);
  EXPECT_EQ(hash_table_count(c), 4);
  EXPECT_EQ(c->bin_count, t->bin_count);
  EXPECT_FALSE(c->ordered);
  EXPECT_EQ(string_walk(c), (std::vector<std::string>{"c", "a", "l", "b"}));
  hash_table_free(c);
  hash_table_free(t);
}

TEST(HashTable, InsertExistingKeyKeepsPlace) {
  int cells[3];
  hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (int& c : cells) hash_table_insert(t, &c, word(1));
  EXPECT_EQ(hash_table_insert(t, &cells[0], word(9)), 1);
  EXPECT_EQ(hash_table_count(t), 3);
  EXPECT_EQ(foreach_keys(t), (std::vector<void*>{&cells[0], &cells[1], &cells[2]}));
  int v = 0;
  EXPECT_EQ(hash_table_lookup(t, &cells[0], &v), 1);
  EXPECT_EQ(v, 9);

  void** slot = nullptr;
  ASSERT_EQ(hash_table_lookup_slot(t, &cells[1], &slot), 1);
  *slot = word(42);
  EXPECT_EQ(hash_table_lookup(t, &cells[1], &v), 1);
  EXPECT_EQ(v, 42);
  int missing = 0;
  v = 5;
  EXPECT_EQ(hash_table_lookup(t, &missing, &v), 0);
  EXPECT_EQ(v, 5);  // untouched when absent
  EXPECT_EQ(hash_table_lookup_slot(t, &missing, &slot), 0);
  EXPECT_EQ(hash_table_lookup(t, &cells[2]), 1);
  hash_table_free(t);
}

TEST(HashTable, DeleteHandsBackStoredKey) {
  hash_table* t = hash_table_create(compare_string_keys, hash_string_key);
  static const char stored[] = "alpha";
  hash_table_insert(t, stored, word(3));
  std::string mine = "alpha";
  const char* key = mine.c_str();
  int value = 0;
  EXPECT_EQ(hash_table_delete(t, &key, &value), 1);
  EXPECT_EQ(key, stored);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(hash_table_count(t), 0);
  key = mine.c_str();
  EXPECT_EQ(hash_table_delete(t, &key, &value), 0);
  EXPECT_EQ(key, mine.c_str());
  hash_table_free(t);
}

TEST(HashTable, ForeachCodes) {
  for (bool ordered : {true, false}) {
    SCOPED_TRACE(ordered ? "pointer table" : "number table");
    hash_table* t = ordered ? hash_table_create(compare_pointer_keys, hash_pointer_key)
                            : hash_table_create(compare_number_keys, hash_number_key);
    for (int i = 1; i <= 100; ++i) hash_table_insert(t, word(i * 4), word(i));
    std::vector<void*> before = foreach_keys(t);

    int calls = 0;
    auto stop = [](void*, void*, void* arg) {
      ++*static_cast<int*>(arg);
      return 1;
    };
    EXPECT_EQ(hash_table_foreach(t, stop, &calls), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(foreach_keys(t), before);

    // delete the entries with odd values, keep the rest in their order
    auto odd = [](void*, void* value, void*) { return reinterpret_cast<std::intptr_t>(value) % 2 ? 2 : 0; };
    EXPECT_EQ(hash_table_foreach(t, odd, nullptr), 1);
    EXPECT_EQ(hash_table_count(t), 50);
    std::vector<void*> evens;
    for (void* k : before)
      if (reinterpret_cast<std::intptr_t>(k) / 4 % 2 == 0) evens.push_back(k);
    EXPECT_EQ(foreach_keys(t), evens);

    auto all = [](void*, void*, void*) { return 2; };
    EXPECT_EQ(hash_table_foreach(t, all, nullptr), 1);
    EXPECT_EQ(hash_table_count(t), 0);
    EXPECT_TRUE(foreach_keys(t).empty());
    EXPECT_TRUE(generator_keys(t).empty());
    hash_table_insert(t, word(8), nullptr);  // still usable
    EXPECT_EQ(foreach_keys(t), std::vector<void*>{word(8)});
    hash_table_free(t);
  }
}

// max_density is a public field: a caller that changes it after creation
// changes when the table grows, never where its entries lie.
TEST(HashTable, OrderedTableSurvivesAChangedDensity) {
  for (int density : {1, 2, 100}) {
    SCOPED_TRACE(density);
    std::vector<int> cells(400);
    hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (int i = 0; i < 30; ++i) hash_table_insert(t, &cells[i], word(i));
    t->max_density = density;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(hash_table_contains(t, &cells[i]), 1) << i;
    for (int i = 30; i < 400; ++i) hash_table_insert(t, &cells[i], word(i));
    std::vector<void*> expected;
    for (int i = 0; i < 400; ++i) {
      std::intptr_t v = -1;
      ASSERT_EQ(hash_table_lookup(t, &cells[i], &v), 1) << i;
      EXPECT_EQ(v, i);
      expected.push_back(&cells[i]);
    }
    EXPECT_EQ(foreach_keys(t), expected);
    hash_table* c = hash_table_copy(t);
    EXPECT_EQ(hash_table_contains(c, &cells[399]), 1);
    hash_table_free(c);
    hash_table_free(t);
  }
}

TEST(HashTable, OrderedCopyKeepsOrder) {
  std::vector<int> cells(300);
  hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (int i = 299; i >= 0; --i) hash_table_insert(t, &cells[(i * 7) % 300], word(i));
  for (int i = 0; i < 300; i += 3) {
    void* k = &cells[i];
    hash_table_delete(t, &k);
  }
  hash_table* c = hash_table_copy(t);
  EXPECT_TRUE(c->ordered);
  EXPECT_EQ(hash_table_count(c), hash_table_count(t));
  EXPECT_EQ(foreach_keys(c), foreach_keys(t));
  for (int i = 0; i < 300; ++i) {
    std::intptr_t a = -1, b = -1;
    EXPECT_EQ(hash_table_lookup(c, &cells[i], &a), hash_table_lookup(t, &cells[i], &b));
    EXPECT_EQ(a, b);
  }
  // the copy's entries are its own
  void* k = &cells[1];
  EXPECT_EQ(hash_table_delete(c, &k), 1);
  EXPECT_EQ(hash_table_contains(t, &cells[1]), 1);
  hash_table_free(c);
  hash_table_free(t);
}

TEST(HashTable, ReorderMovesFoundKeyToBinHead) {
  hash_table* t = hash_table_create_ex(compare_number_keys, hash_number_key, 1, 100, 2.0, 1);
  for (int i = 1; i <= 4; ++i) hash_table_insert(t, word(i), nullptr);
  EXPECT_EQ(foreach_keys(t), (std::vector<void*>{word(4), word(3), word(2), word(1)}));
  EXPECT_EQ(hash_table_contains(t, word(2)), 1);
  EXPECT_EQ(foreach_keys(t), (std::vector<void*>{word(2), word(4), word(3), word(1)}));
  hash_table_free(t);

  hash_table* plain = hash_table_create_ex(compare_number_keys, hash_number_key, 1, 100, 2.0, 0);
  for (int i = 1; i <= 4; ++i) hash_table_insert(plain, word(i), nullptr);
  EXPECT_EQ(hash_table_contains(plain, word(2)), 1);
  EXPECT_EQ(foreach_keys(plain), (std::vector<void*>{word(4), word(3), word(2), word(1)}));
  hash_table_free(plain);
}

TEST(HashTable, GeneratorTypedOutputs) {
  hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
  std::string a = "a", b = "b";
  hash_table_insert(t, &a, word(1));
  hash_table_insert(t, &b, word(2));
  hash_generator* g = hash_gen_start(t);
  std::string* key = nullptr;
  int value = 0;
  std::vector<std::pair<std::string, int>> seen;
  while (hash_gen_next(g, &key, &value)) seen.emplace_back(*key, value);
  hash_gen_free(g);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
  hash_table_free(t);
}

}  // namespace

namespace {

// An entry in the insertion order but in no bin ends the run.
TEST(HashTable, ForeachDeleteOfEntryInNoBinEndsRun) {
  int cells[3];
  hash_table* t = hash_table_create(compare_pointer_keys, hash_pointer_key);
  hash_table_insert(t, &cells[0], nullptr);
  hash_table_insert(t, &cells[1], nullptr);
  // an entry hooked into the order behind the table's back
  auto* stray = static_cast<hash_entry*>(mem_alloc_array(1, sizeof(hash_entry)));
  stray->key = &cells[2];
  stray->order_prev = t->last_in_order;
  t->last_in_order->order_next = stray;
  t->last_in_order = stray;
  struct Lines : TMessageSink {
    std::string text;
    void AddLine(const char* line) override { text += line; }
  } sink;
  TMessageSink* saved = message_sink;
  message_sink = &sink;
  EXPECT_THROW(hash_table_foreach(t, [](void*, void*, void*) { return 2; }, nullptr), ELongJmpException);
  message_sink = saved;
  EXPECT_NE(sink.text.find("ST("), std::string::npos) << sink.text;
  EXPECT_NE(sink.text.find("Assertion failure"), std::string::npos) << sink.text;
  EXPECT_EQ(hash_table_count(t), 0);  // the two real entries went first
  EXPECT_EQ(t->first_in_order, stray);
  mem_release(stray);
  t->first_in_order = t->last_in_order = nullptr;
  hash_table_free(t);
}

}  // namespace
