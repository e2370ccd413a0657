// Linked lists: generator walks with deletes and appends against a std::list
// model, stable merge sort, list_gen_at options, foreach codes, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <random>
#include <vector>

#include "frame/LIST.h"

namespace {

// The number travels in the pointer value itself, so these lists own no storage for their data and
// nothing has to be freed; num() undoes the cast.
void* word(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t num(void* w) { return reinterpret_cast<std::intptr_t>(w); }

// Follows only first and next, so a wrong prev or last link goes unnoticed here; expect_consistent
// walks back to catch those.
std::vector<std::intptr_t> contents(linked_list* l) {
  std::vector<std::intptr_t> out;
  for (list_item* i = l->first; i; i = i->next) out.push_back(num(i->data));
  return out;
}

// Forward and backward links, first, last and length agree.
void expect_consistent(linked_list* l) {
  std::vector<std::intptr_t> back;
  int n = 0;
  // prev trails i by one item. It is null at the head, whose prev must be null too, and after the
  // loop it holds the final item, or null for an empty list, which is what last must equal.
  list_item* prev = nullptr;
  for (list_item* i = l->first; i; prev = i, i = i->next, ++n) {
    EXPECT_EQ(i->prev, prev);
    EXPECT_EQ(i->list, l);
  }
  EXPECT_EQ(l->last, prev);
  EXPECT_EQ(list_length(l), n);
  for (list_item* i = l->last; i; i = i->prev) back.push_back(num(i->data));
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, contents(l));
}

// The generator is modelled as a gap between two items: before is what delete_prev removes, after
// is what next hands out and delete_next removes. The fixed seed makes a failing round repeat
// exactly.
TEST(LinkedList, GeneratorWalksAgainstModel) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    linked_list* l = list_create();
    std::list<std::intptr_t> model;
    // Values never repeat within a round, so comparing contents shows which item was removed and
    // not merely how many are left.
    std::intptr_t next_value = 1;
    int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      list_append(l, word(next_value));
      model.push_back(next_value++);
    }
    // model generator: an optional item before, and an iterator after
    bool has_before = false;
    // before holds no usable position until has_before is set, so test the flag before reading it.
    std::list<std::intptr_t>::iterator before, after = model.begin();
    list_generator* g = list_gen_start(l);
    for (int step = 0; step < 40; ++step) {
      // A value no item holds, so the check for 0 at the end proves that the failing call stored
      // something.
      std::intptr_t got = -99;
      switch (rng() % 5) {
        case 0:
        case 1: {
          int r = list_gen_next(g, &got);
          if (after == model.end()) {
            ASSERT_EQ(r, -1);
            EXPECT_EQ(got, 0);
          } else {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(got, *after);
            // before becomes the item just handed out. At the end neither iterator moves, so
            // delete_prev can still remove the last item after next has returned -1.
            before = after++;
            has_before = true;
          }
          break;
        }
        case 2: {
          int r = list_gen_delete_prev(g, &got);
          if (!has_before) {
            ASSERT_EQ(r, -3);
          } else {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(got, *before);
            // before must step back ahead of the erase, which invalidates gone. With 1, 2, 3 and
            // the gap after 2, deleting 2 leaves before at 1, so a second delete_prev removes 1;
            // after stays at 3.
            auto gone = before;
            has_before = gone != model.begin();
            if (has_before) before = std::prev(gone);
            model.erase(gone);
          }
          break;
        }
        case 3: {
          int r = list_gen_delete_next(g, &got);
          if (after == model.end()) {
            ASSERT_EQ(r, -3);
          } else {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(got, *after);
            // erase returns the successor, which closes the gap from the right; before stays valid
            // because a std::list erase touches no other iterator.
            after = model.erase(after);
          }
          break;
        }
        case 4:
          // An item appended after the last handed-out one is visited only
          // when that one had a successor when it was handed out.
          list_append(l, word(next_value));
          // An after that equals end() still equals it after push_back, so the model also never
          // reaches an item appended to a finished walk.
          model.push_back(next_value++);
          break;
      }
      ASSERT_EQ(contents(l), std::vector<std::intptr_t>(model.begin(), model.end()));
    }
    list_gen_free(g);
    expect_consistent(l);
    list_free(l);
  }
}

TEST(LinkedList, AppendAfterExhaustedGeneratorIsNotVisited) {
  linked_list* l = list_create();
  list_append(l, word(1));
  list_generator* g = list_gen_start(l);
  std::intptr_t v = 0;
  EXPECT_EQ(list_gen_next(g, &v), 0);
  list_append(l, word(2));
  EXPECT_EQ(list_gen_next(g, &v), -1);
  list_gen_free(g);

  g = list_gen_start(l);
  EXPECT_EQ(list_gen_next(g, &v), 0);  // 1, whose successor is 2
  // 3 goes in while 2 is still ahead, so 2 has a successor when it is handed out and the walk
  // carries on to 3.
  list_append(l, word(3));
  EXPECT_EQ(list_gen_next(g, &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(list_gen_next(g, &v), 0);
  EXPECT_EQ(v, 3);
  list_gen_free(g);
  list_free(l);
}

TEST(LinkedList, EndsAndRemovals) {
  linked_list* l = list_create();
  // Both start non-null so that the checks below can see them being cleared on an empty list;
  // neither value is ever dereferenced.
  void* data = word(5);
  list_item* handle = reinterpret_cast<list_item*>(word(8));
  EXPECT_EQ(list_first(l, &data, &handle), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(handle, nullptr);
  data = word(5);
  EXPECT_EQ(list_last(l, &data), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(list_remove_first(l, &data), -1);
  EXPECT_EQ(list_remove_last(l, &data), -1);

  list_item* h[5];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list_append(l, word(i + 1), &h[i]), 0);
  EXPECT_EQ(list_first(l, &data, &handle), 0);
  EXPECT_EQ(num(data), 1);
  EXPECT_EQ(handle, h[0]);
  EXPECT_EQ(list_last(l, &data, &handle), 0);
  EXPECT_EQ(num(data), 5);
  EXPECT_EQ(handle, h[4]);
  // Middle, first and last are unlinked in turn: 3, 1 and 5 go, which leaves 2 and 4 with their
  // handles h[1] and h[3] still usable.
  EXPECT_EQ(list_remove_item(h[2], &data), 0);
  EXPECT_EQ(num(data), 3);
  EXPECT_EQ(list_remove_first(l, &data), 0);
  EXPECT_EQ(num(data), 1);
  EXPECT_EQ(list_remove_last(l, &data), 0);
  EXPECT_EQ(num(data), 5);
  EXPECT_EQ(contents(l), (std::vector<std::intptr_t>{2, 4}));
  expect_consistent(l);
  // A null result pointer is accepted when the removed value is not wanted.
  EXPECT_EQ(list_remove_item(h[1], nullptr), 0);
  EXPECT_EQ(list_remove_item(h[3], nullptr), 0);
  EXPECT_EQ(l->first, nullptr);
  expect_consistent(l);
  list_free(l);
}

TEST(LinkedList, DeletePrevAfterEveryStepEmptiesList) {
  linked_list* l = list_create();
  for (int i = 0; i < 6; ++i) list_append(l, word(i));
  list_generator* g = list_gen_start(l);
  std::intptr_t v;
  std::vector<std::intptr_t> removed;
  int r;
  // The first item holds a null data pointer, so the return code and not the value has to end the
  // loop. Deleting the item just handed out must not lose the way to the next one.
  while ((r = list_gen_next(g, &v)) == 0) {
    std::intptr_t d = -1;
    EXPECT_EQ(list_gen_delete_prev(g, &d), 0);
    removed.push_back(d);
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(list_gen_delete_prev(g, &v), -3);
  EXPECT_EQ(list_gen_delete_next(g, &v), -3);
  EXPECT_EQ(removed, (std::vector<std::intptr_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list_length(l), 0);
  expect_consistent(l);
  list_gen_free(g);
  list_free(l);
}

TEST(LinkedList, GenAtOptions) {
  linked_list* l = list_create();
  list_item* h[3];
  for (int i = 0; i < 3; ++i) list_append(l, word(10 + i), &h[i]);
  // Options 1 and 3 step first onto the item itself, option 2 onto the one after it, so option 2
  // at the last item meets the end at once. Options 0 and 4 make no generator, yet data still
  // receives the item's value.
  struct Case {
    int item, option;
    bool made;
    int first_step;  // data of the first step, -1 for the end
  } cases[] = {
      {1, 1, true, 11}, {1, 2, true, 12}, {1, 3, true, 11}, {2, 2, true, -1},
      {0, 1, true, 10}, {2, 1, true, 12}, {1, 0, false, 0},  {1, 4, false, 0},
  };
  for (const Case& c : cases) {
    std::intptr_t data = 0;
    list_generator* g = list_gen_at(h[c.item], &data, c.option);
    EXPECT_EQ(data, 10 + c.item);
    ASSERT_EQ(g != nullptr, c.made) << "option " << c.option;
    if (!g) continue;
    std::intptr_t v = -7;
    int r = list_gen_next(g, &v);
    if (c.first_step < 0) {
      EXPECT_EQ(r, -1);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(v, c.first_step);
    }
    list_gen_free(g);
  }
  // Deleting through a generator placed at an item.
  std::intptr_t data;
  // Option 2 puts the gap between 11 and 12, so delete_prev takes 11 although next was never
  // called, and delete_next then takes 12.
  list_generator* g = list_gen_at(h[1], &data, 2);
  EXPECT_EQ(list_gen_delete_prev(g, &data), 0);
  EXPECT_EQ(data, 11);
  EXPECT_EQ(list_gen_delete_next(g, &data), 0);
  EXPECT_EQ(data, 12);
  EXPECT_EQ(contents(l), std::vector<std::intptr_t>{10});
  list_gen_free(g);
  list_free(l);
}

struct Rec {
  int key, seq;
};

// The subtraction cannot overflow because keys run from 0 to 9; keys of the full int range would
// need a real comparison.
int by_key(const void* a, const void* b) { return static_cast<const Rec*>(a)->key - static_cast<const Rec*>(b)->key; }

TEST(LinkedList, SortIsStableAndKeepsHandles) {
  std::mt19937 rng(9);
  // The lengths include empty, single, odd and power-of-two lists; 4097 is one past 4096, which
  // leaves a lone item when runs are paired by doubling. With ten possible keys, longer lists are
  // sure to hold ties.
  for (int n : {0, 1, 2, 3, 7, 64, 1000, 4097}) {
    std::vector<Rec> recs(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) recs[static_cast<std::size_t>(i)] = {static_cast<int>(rng() % 10), i};
    linked_list* l = list_create();
    std::vector<list_item*> handles;
    // The list keeps pointers into recs, so the vector must not grow from here on.
    for (Rec& r : recs) {
      list_item* h;
      list_append(l, &r, &h);
      handles.push_back(h);
    }
    EXPECT_EQ(list_sort(l, by_key), 0);
    std::vector<const Rec*> expected;
    for (Rec& r : recs) expected.push_back(&r);
    // Only one order is stable for given keys, and it is compared by record address, so two
    // swapped records of equal key fail the test.
    std::stable_sort(expected.begin(), expected.end(), [](const Rec* a, const Rec* b) { return a->key < b->key; });
    std::vector<const Rec*> got;
    for (list_item* i = l->first; i; i = i->next) got.push_back(static_cast<const Rec*>(i->data));
    EXPECT_EQ(got, expected) << n;
    // A handle taken at append must still lead to its own record, so the sort has to relink items
    // and not move data between them.
    for (int i = 0; i < n; ++i) EXPECT_EQ(handles[static_cast<std::size_t>(i)]->data, &recs[static_cast<std::size_t>(i)]);
    expect_consistent(l);
    list_free(l);
  }
}

TEST(LinkedList, ForeachCodes) {
  linked_list* l = list_create();
  for (int i = 1; i <= 6; ++i) list_append(l, word(i));
  // 4 removes the even items
  EXPECT_EQ(list_foreach(l, [](void* d, void*) { return num(d) % 2 ? 0 : 4; }, nullptr), 0);
  EXPECT_EQ(contents(l), (std::vector<std::intptr_t>{1, 3, 5}));
  expect_consistent(l);
  int seen = 0;
  // Code 3 stops the walk and becomes the result: 1 and 3 are visited, 5 is not, hence seen is 2.
  EXPECT_EQ(list_foreach(
                l,
                [](void* d, void* arg) {
                  ++*static_cast<int*>(arg);
                  return num(d) == 3 ? 3 : 0;
                },
                &seen),
            3);
  EXPECT_EQ(seen, 2);
  // A code outside the known ones gives -2 and leaves the list as it was.
  EXPECT_EQ(list_foreach(l, [](void*, void*) { return 9; }, nullptr), -2);
  EXPECT_EQ(contents(l), (std::vector<std::intptr_t>{1, 3, 5}));
  list_free(l);
}

TEST(LinkedList, CopyAndFreeFunctions) {
  int cells[3] = {1, 2, 3};
  linked_list* l = list_create();
  for (int& c : cells) list_append(l, &c);
  // Without a copy function the new list has its own items but shares the data pointers.
  linked_list* shared = list_copy(l);
  EXPECT_EQ(list_length(shared), 3);
  int* first = nullptr;
  list_first(shared, &first);
  EXPECT_EQ(first, &cells[0]);
  // The data lies in a stack array, so no free function may be given here.
  EXPECT_EQ(list_destroy(shared, nullptr), nullptr);
  EXPECT_EQ(cells[0], 1);  // data untouched

  // Each copy is a new int of ten times the source, which tells it from the shared data; the
  // list_free below deletes them.
  linked_list* deep = list_copy(l, [](void* d) -> void* { return new int(*static_cast<int*>(d) * 10); });
  std::vector<int> values;
  list_generator* g = list_loop_start(deep);
  int* p;
  while (list_loop_next(g, &p)) values.push_back(*p);  // the loop frees its generator
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
  // Static so that the lambda can reach it without a capture and still convert to a plain function
  // pointer; cleared because it outlives one run of the test.
  static std::vector<int> freed;
  freed.clear();
  list_free(deep, [](void* d) {
    freed.push_back(*static_cast<int*>(d));
    delete static_cast<int*>(d);
  });
  EXPECT_EQ(freed, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(list_free(nullptr), nullptr);
  list_free(l);
}

}  // namespace
