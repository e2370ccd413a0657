// Dynamic arrays and the record sort: errors end the run with their texts,
// growth keeps the tail zero, duplicates go, and sort_records sorts as
// std::sort does with the partition behaviour of its quicksort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/qsort_c.h"
#include "frame/syTermination.h"

namespace {

// The text the run ended with, or "" when it did not end.
template <class F>
std::string run_end_text(F f) {
  try {
    f();
  } catch (const ELongJmpException& e) {
    // Each call that ends the run passes through here, so the exit code 1 is verified together
    // with the text. Another exception type is not caught and fails the test by itself.
    EXPECT_EQ(e.ExitCode, 1);
    return e.what();
  }
  // No expected text is empty, so a call that wrongly returns normally shows up as a text mismatch
  // in the caller.
  return "";
}

TEST(DynArray, CreateStoreAndGrow) {
  // A requested capacity of 0 is raised to 3, so an array has room from the start.
  dyn_array* a = array_create(sizeof(int), 0);
  EXPECT_EQ(a->capacity, 3);
  EXPECT_EQ(array_count(a), 0);
  // Storing past the end moves the count to index + 1, here 11, and the skipped elements 0 to 9
  // must read as zero.
  array_store(a, 10, 77);
  EXPECT_EQ(array_count(a), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(array_get<int>(a, i), 0);
  EXPECT_EQ(array_get<int>(a, 10), 77);
  EXPECT_GE(a->capacity, 11);
  // the grown part beyond count reads zero once stored past
  array_store(a, a->capacity + 5, 1);
  // The loop starts after the 77 at index 10 and stops before the last element, which holds the 1
  // just stored.
  for (int i = 11; i < array_count(a) - 1; ++i) ASSERT_EQ(array_get<int>(a, i), 0) << i;
  array_free(a);

  // Three pushes fill the capacity and the fourth doubles it from 3 to 6.
  dyn_array* b = array_create(sizeof(int), 3);
  for (int i = 0; i < 4; ++i) array_push(b, i * 3);
  EXPECT_EQ(b->capacity, 6);
  EXPECT_EQ(array_count(b), 4);
  *array_get_ref<int>(b, 1) = 99;
  EXPECT_EQ(array_get<int>(b, 1), 99);
  // The new capacity is the larger of the request and twice the old one: 20 beats 2 * 6 = 12 here,
  // while below 2 * 20 = 40 beats 5. A request that is already met therefore still grows the
  // array.
  array_grow(b, 20);
  EXPECT_EQ(b->capacity, 20);
  array_grow(b, 5);
  EXPECT_EQ(b->capacity, 40);  // twice the capacity wins
  array_destroy(b);

  // The elements are the addresses themselves, and a start capacity of 1 makes the four pushes
  // grow the array, so the pointers must survive being moved.
  dyn_array* p = array_create(sizeof(void*), 1);
  int cells[4];
  for (int& c : cells) array_push(p, &c);
  EXPECT_EQ(array_get<int*>(p, 3), &cells[3]);
  array_free(p);
}

TEST(DynArray, ErrorsEndTheRunWithTheirTexts) {
  // One element in a capacity of 4: index 1 lies inside the allocated room but past the count,
  // which shows that the bounds check uses the count.
  dyn_array* a = array_create(sizeof(int), 4);
  array_push(a, 1);
  // With 8-byte elements beside the 4-byte ones of a, the size check is tried both ways, with a
  // value too wide and with one too narrow.
  dyn_array* wide = array_create(sizeof(std::int64_t), 4);
  // The cases run in order on the same two arrays, so each failing call has to leave them
  // unchanged for the next. The size mismatches on a use index 0, which is in bounds, so that only
  // the size can be at fault. The last two rows hand a code straight to array_fail, and 9 stands
  // for a code without a text of its own.
  struct Case {
    const char* text;
    std::function<void()> call;
  } cases[] = {
      {"array: array access out of bounds", [&] { array_get<int>(a, 1); }},
      {"array: array access out of bounds", [&] { array_get<int>(a, -1); }},
      {"array: array access out of bounds", [&] { array_get_ref(a, 5); }},
      {"array: array access out of bounds", [&] { array_store(a, -1, 3); }},
      {"array: object size mismatch", [&] { array_store(a, 0, std::int64_t{3}); }},
      {"array: object size mismatch", [&] { array_push(wide, 3); }},
      {"array: object size mismatch", [&] { array_get<std::int64_t>(a, 0); }},
      {"array: append not defined for arrays of different sizes", [&] { array_concat(a, wide); }},
      {"array: join not defined for arrays of different sizes", [] { array_fail(3); }},
      {"array: unknown error", [] { array_fail(9); }},
  };
  for (const Case& c : cases) EXPECT_EQ(run_end_text(c.call), c.text);
  EXPECT_EQ(array_count(a), 1);  // nothing stored by the failed calls
  EXPECT_EQ(array_count(wide), 0);
  array_free(a);
  array_free(wide);
}

TEST(DynArray, CopiesAndConcat) {
  dyn_array* a = array_create(sizeof(int), 0);
  for (int i = 0; i < 5; ++i) array_push(a, i);
  // The clone is cut to fit: its capacity is the count, 5, although a has grown from 3 to 6 by
  // then.
  dyn_array* c = array_clone(a);
  EXPECT_EQ(c->capacity, 5);
  EXPECT_EQ(array_count(c), 5);
  // The copy is a plain block that belongs to the caller, who gives it back with mem_release.
  int* data = static_cast<int*>(array_copy_data(a));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(array_get<int>(c, i), i);
    EXPECT_EQ(data[i], i);
  }
  mem_release(data);
  // The count goes from 5 to 10 and then to 20. In the second call the source is also the array
  // that grows, so exactly the 10 elements present at the start may be appended. Each block of
  // five holds 0 to 4, hence i % 5 below.
  array_concat(a, c);
  array_concat(a, a);  // with itself
  ASSERT_EQ(array_count(a), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(array_get<int>(a, i), i % 5);
  dyn_array* empty = array_create(sizeof(int), 0);
  // An empty array has no data to copy and yields null, so there is nothing to release.
  EXPECT_EQ(array_copy_data(empty), nullptr);
  dyn_array* e2 = array_clone(empty);
  EXPECT_EQ(e2->capacity, 3);
  array_concat(empty, e2);
  EXPECT_EQ(array_count(empty), 0);
  array_free(e2);
  array_free(empty);
  array_free(c);
  array_free(a);
}

// Only key takes part in the comparison; id tells records with equal keys apart.
struct Rec {
  int key, id;
};

// Subtracting works because the keys in these tests are small; keys far apart would overflow int.
int rec_order(const void* a, const void* b) { return static_cast<const Rec*>(a)->key - static_cast<const Rec*>(b)->key; }

TEST(DynArray, RemoveAdjacentDuplicatesKeepsLastOfRun) {
  dyn_array* a = array_create(sizeof(Rec), 0);
  int keys[] = {1, 1, 2, 2, 2, 3};
  // The id is the position, giving the runs {0, 1}, {2, 3, 4} and {5}. The last of each stays, so
  // ids 1, 4 and 5 remain, while 0, 2 and 3 go to the free function in that order.
  for (int i = 0; i < 6; ++i) array_push(a, Rec{keys[i], i});
  // Static storage lets the lambda below use the vector without a capture. It outlives the test
  // body, so it is cleared first in case the test is repeated.
  static std::vector<int> freed;
  freed.clear();
  array_remove_adjacent_duplicates(a, rec_order, [](void* e) { freed.push_back(static_cast<Rec*>(e)->id); });
  ASSERT_EQ(array_count(a), 3);
  int ids[] = {1, 4, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(array_get<Rec>(a, i).key, i + 1);
    EXPECT_EQ(array_get<Rec>(a, i).id, ids[i]);
  }
  EXPECT_EQ(freed, (std::vector<int>{0, 2, 3}));
  // the vacated tail is zero again, so a store past count reads zeros
  array_store(a, 4, Rec{9, 9});
  // Index 3 held key 2 before the removal. The store at 4 brings it back inside the count, where a
  // stale key would show.
  EXPECT_EQ(array_get<Rec>(a, 3).key, 0);
  array_free(a);

  dyn_array* b = array_create(sizeof(int), 0);
  for (int v : {5, 5, 5}) array_push(b, v);
  array_remove_adjacent_duplicates(b, [](const void* x, const void* y) { return *(const int*)x - *(const int*)y; });
  EXPECT_EQ(array_count(b), 1);
  array_free(b);
}

TEST(DynArray, SortBy) {
  dyn_array* a = array_create(sizeof(int), 0);
  std::vector<int> v;
  // A fixed seed gives the same values on every run, and 500 values out of 100 possible ones are
  // bound to repeat.
  std::mt19937 rng(1);
  for (int i = 0; i < 500; ++i) {
    int x = static_cast<int>(rng() % 100);
    v.push_back(x);
    array_push(a, x);
  }
  array_sort_by(a, [](const void* x, const void* y) { return *(const int*)x - *(const int*)y; });
  std::sort(v.begin(), v.end());
  for (int i = 0; i < 500; ++i) EXPECT_EQ(array_get<int>(a, i), v[static_cast<std::size_t>(i)]);
  array_free(a);
}

// Records of `size` bytes whose first 4 bytes are the key; the rest carries
// the record's original index, so permutations are checked too.
TEST(SortRecords, MatchesStdSortOnRandomRecords) {
  std::mt19937 rng(42);
  // Size 4 is the bare key, and 5 and 13 are no multiple of 4, so records must be exchanged to the
  // last odd byte.
  for (int size : {4, 5, 8, 13, 16, 24, 100}) {
    // The counts include the empty and single-record input and both sides of the sizes at which
    // the pivot choice changes, as the tests further down show.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 31, 100, 1000, 5000}) {
      // A spread of 3 makes nearly all keys equal; a spread of a million makes most of them
      // distinct.
      for (int spread : {3, 1000000}) {
        std::vector<unsigned char> buf(static_cast<std::size_t>(n) * static_cast<std::size_t>(size));
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < n; ++i) {
          int key = static_cast<int>(rng() % static_cast<unsigned>(spread));
          unsigned char* r = &buf[static_cast<std::size_t>(i) * static_cast<std::size_t>(size)];
          // The key is copied bytewise because a record of 5 or 13 bytes need not start at an
          // address aligned for int.
          std::memcpy(r, &key, 4);
          // The index is written low byte first and repeated every four bytes: i = 300 gives 44,
          // 1, 0, 0, 44, 1 and so on.
          for (int b = 4; b < size; ++b) r[b] = static_cast<unsigned char>(i >> (8 * ((b - 4) % 4)));
          expected.emplace_back(key, i);
        }
        sort_records(buf.data(), n, size, [](const void* a, const void* b) {
          int x, y;
          std::memcpy(&x, a, 4);
          std::memcpy(&y, b, 4);
          return x < y ? -1 : x > y;
        });
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < n; ++i) {
          const unsigned char* r = &buf[static_cast<std::size_t>(i) * static_cast<std::size_t>(size)];
          int key;
          std::memcpy(&key, r, 4);
          int id = 0;
          // Only sizes from 8 up hold all four index bytes. Size 5 yields just the low byte and
          // size 4 yields 0, so the ids are compared for the larger sizes only.
          for (int b = 4; b < std::min(size, 8); ++b) id |= r[b] << (8 * (b - 4));
          got.emplace_back(key, id);
        }
        std::vector<int> got_keys, want_keys;
        // The keys are taken in the order sort_records left them, before got is itself sorted
        // below.
        for (auto& g : got) got_keys.push_back(g.first);
        std::sort(expected.begin(), expected.end());
        for (auto& e : expected) want_keys.push_back(e.first);
        ASSERT_EQ(got_keys, want_keys) << "size " << size << " n " << n;
        if (size >= 8) {  // the whole index survived: a permutation of the input
          // The order of equal keys is not promised, so both sides are put in key and id order
          // before they are compared.
          std::sort(got.begin(), got.end());
          ASSERT_EQ(got, expected) << "size " << size << " n " << n;
        }
      }
    }
  }
}

// A comparator over ints that logs every pair of values it is given.
std::vector<std::pair<int, int>> g_log;
int logged(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  // The log holds values and not addresses, so later exchanges of records do not change what it
  // says.
  g_log.emplace_back(x, y);
  return x < y ? -1 : x > y;
}

std::vector<std::pair<int, int>> sort_logged(std::vector<int>& v) {
  // The comparator has no context argument and must log to a global, which is emptied here so that
  // each returned copy covers one sort.
  g_log.clear();
  sort_records(v.data(), static_cast<int>(v.size()), sizeof(int), logged);
  return g_log;
}

TEST(SortRecords, SmallRangesUseInsertionSort) {
  std::vector<int> v{3, 1, 2};
  // 1 is compared with 3 and moves ahead, giving 1, 3, 2. Then 2 is compared with 3, moves, is
  // compared with 1 and stops.
  EXPECT_EQ(sort_logged(v), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {1, 2}}));
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
  std::vector<int> two{2, 1};
  EXPECT_EQ(sort_logged(two).size(), 1u);
  EXPECT_EQ(two, (std::vector<int>{1, 2}));
  std::vector<int> one{1};
  EXPECT_TRUE(sort_logged(one).empty());
}

TEST(SortRecords, FourAndFiveRecordsPivotOnTheMiddle) {
  // No median comparisons: the first comparison is the partition's, of the
  // first record against the middle one.
  std::vector<int> four{4, 1, 3, 2};
  // The middle is index n / 2, so 4 and 5 records both use index 2: the 3 here and the 1 below.
  // The pivot is the second argument.
  auto log4 = sort_logged(four);
  EXPECT_EQ(log4.front(), std::make_pair(4, 3));
  EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> five{5, 4, 1, 3, 2};
  auto log5 = sort_logged(five);
  EXPECT_EQ(log5.front(), std::make_pair(5, 1));
  EXPECT_EQ(five, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(SortRecords, MedianOfThreePivot) {
  struct Case {
    int first, mid, last;
    // Comparisons spent on choosing the pivot: two when the middle record is the median, ties
    // included, and three when the first or last one is.
    std::size_t median_compares;
    int pivot;
  } cases[] = {
      {1, 5, 3, 3, 3}, {4, 5, 3, 3, 4}, {5, 1, 7, 3, 5}, {7, 1, 5, 3, 5},
      {1, 3, 5, 2, 3}, {5, 3, 1, 2, 3}, {3, 3, 1, 2, 3}, {1, 3, 3, 2, 3},
  };
  for (const Case& c : cases) {
    // Only indices 0, 3 and 6 may be sampled. The fillers 0 and 9 lie outside the range of the
    // sampled values, so a pivot taken from elsewhere would be noticed.
    std::vector<int> v{c.first, 0, 9, c.mid, 9, 0, c.last};  // 7 records, middle at 3
    auto log = sort_logged(v);
    ASSERT_GT(log.size(), c.median_compares);
    // The log counts from zero, so this entry is the first comparison after the median ones, and
    // its second value is the pivot.
    EXPECT_EQ(log[c.median_compares].second, c.pivot) << c.first << " " << c.mid << " " << c.last;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  }
}

TEST(SortRecords, SortedInputTakesOnePartitionPass) {
  std::vector<int> v(100);
  for (int i = 0; i < 100; ++i) v[static_cast<std::size_t>(i)] = i;
  // 2 median comparisons, 99 partition comparisons without an exchange,
  // then 99 of the insertion sort that finishes the range
  EXPECT_EQ(sort_logged(v).size(), 200u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], i);

  // Equal keys in a range finished by insertion sort keep their order.
  std::vector<Rec> recs;
  for (int i = 0; i < 50; ++i) recs.push_back({i / 10, i});
  sort_records(recs.data(), 50, sizeof(Rec), rec_order);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(recs[static_cast<std::size_t>(i)].id, i);
  // The record with key 1 moves to the front, and the two with key 2 stay in their order, ids 0
  // and 2.
  Rec three[] = {{2, 0}, {1, 1}, {2, 2}};
  sort_records(three, 3, sizeof(Rec), rec_order);
  EXPECT_EQ(three[0].id, 1);
  EXPECT_EQ(three[1].id, 0);
  EXPECT_EQ(three[2].id, 2);
}

TEST(SortRecords, ReversedAndAllEqual) {
  std::vector<int> v(2000);
  for (int i = 0; i < 2000; ++i) v[static_cast<std::size_t>(i)] = 2000 - i;
  sort_logged(v);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  std::vector<int> same(3000, 7);
  // The sum is 2 + 2999 + 2999, counted as for the sorted input above; a quadratic course on equal
  // keys would exceed it by far.
  EXPECT_EQ(sort_logged(same).size(), 6000u);  // one pass, then a linear insertion sort
}

}  // namespace
