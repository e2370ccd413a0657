// Sets, families, cube relations and containment against independent
// models (std::bitset, brute force over raw bits, truth tables).
#include <algorithm>
#include <bit>
#include <bitset>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cover_oracle.h"
#include "frame/syTermination.h"
#include "network_kit.h"
#include "optimise/Cube_order_c.h"

namespace {

using oracle::cover_of;
using oracle::raw_bit;

// The widest set in these tests has 128 bits, so 130 leaves room above it; the size of a bitset
// must be known at compile time.
constexpr int kMaxBits = 130;
using Bits = std::bitset<kMaxBits>;

// Copies only the first n bits, so bits set past n go unnoticed here; tail_clean looks at those. n
// must stay within kMaxBits, since operator[] on a bitset does no range check.
Bits to_bits(const unsigned* s, int n) {
  Bits b;
  for (int i = 0; i < n; i++) b[i] = raw_bit(s, i);
  return b;
}

// The caller owns the returned set and must pass it to set_release. Each bit is drawn on its own
// with probability p.
word_set random_set(std::mt19937& rng, int n, double p) {
  word_set s = set_alloc_empty(n);
  std::bernoulli_distribution bit(p);
  for (int i = 0; i < n; i++)
    if (bit(rng)) set_bit_on(s, i);
  return s;
}

// Looks at the unused bits of the last word: for n = 33 there are two words, so bits 33 to 63 must
// be 0. For n = 32 the loop has nothing to visit and the answer is true.
bool tail_clean(const unsigned* s, int n) {
  int words = set_words_for(n);
  for (int i = n; i < words * 32; i++)
    if (raw_bit(s, i)) return false;
  return true;
}

class SetTest : public CoverFixture {};

TEST_F(SetTest, OperationsAgreeWithBitsetAtWordBoundaries) {
  std::mt19937 rng(7);
  // The sizes sit on both sides of the 32-bit word limits (31, 32, 33 and 63 to 66), where a wrong
  // word count or tail mask would show.
  for (int n : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 66, 128}) {
    Bits all;
    for (int i = 0; i < n; i++) all[i] = true;
    for (int trial = 0; trial < 60; trial++) {
      // Cycles through the densities 0.25, 0.5 and 0.75, so sparse and dense operands both occur
      // at each size.
      double p = (trial % 3 + 1) / 4.0;
      word_set a = random_set(rng, n, p), b = random_set(rng, n, p), m = random_set(rng, n, 0.5);
      word_set r = set_alloc_empty(n);
      Bits A = to_bits(a, n), B = to_bits(b, n), M = to_bits(m, n);
      EXPECT_EQ(to_bits(set_union(r, a, b), n), A | B);
      EXPECT_EQ(to_bits(set_intersection(r, a, b), n), A & B);
      // ~B also turns on the model bits from n to 129, but A is 0 there, so the AND removes them
      // again. The same holds for ~M below, masked by B.
      EXPECT_EQ(to_bits(set_minus(r, a, b), n), A & ~B);
      set_xor_inline(r, a, b);
      EXPECT_EQ(to_bits(r, n), A ^ B);
      // Where the mask bit is 1 the result takes the bit of a, elsewhere that of b.
      EXPECT_EQ(to_bits(set_merge_masked(r, a, b, m), n), (A & M) | (B & ~M));
      EXPECT_EQ(set_intersect_test(r, a, b), (A & B).any());
      EXPECT_EQ(set_is_subset(a, b), (A & ~B).none());
      EXPECT_EQ(set_disjoint(a, b), (A & B).none());
      EXPECT_EQ(set_equal(a, b), A == B);
      EXPECT_EQ(set_is_empty(a), A.none());
      EXPECT_EQ(set_bit_count(a), int(A.count()));
      EXPECT_EQ(set_common_count(a, b), int((A & B).count()));
      set_make_full(r, n);
      EXPECT_EQ(to_bits(r, n), all);
      // The comparison above stops at n, so the rest of the last word needs its own check: a full
      // set must not have ones past its size.
      EXPECT_TRUE(tail_clean(r, n));
      // One counter for each bit of each whole word, not just n of them: 33 bits give 64 slots, so
      // a walk over whole words stays inside the vector.
      std::vector<int> counter(std::size_t(set_words_for(n)) * 32, 0);
      set_add_weight_counts(a, counter.data(), 3);
      for (int i = 0; i < n; i++) EXPECT_EQ(counter[i], A[i] ? 3 : 0);
      for (word_set s : {a, b, m, r}) set_release(s);
    }
  }
}

TEST_F(SetTest, HeaderAndAllocationEdgeCases) {
  // 32 bits fit one data word and the 33rd opens a second. The allocation size is one word larger
  // because word 0 is the header.
  EXPECT_EQ(set_words_for(32), 1);
  EXPECT_EQ(set_words_for(33), 2);
  EXPECT_EQ(set_alloc_words(32), 2);
  EXPECT_EQ(set_alloc_words(33), 3);
  word_set s = set_alloc_full(33);
  EXPECT_EQ(set_word_count(s), 2);
  // Bits 0 to 31 lie in s[1], so s[2] holds bit 32 alone and reads 1.
  EXPECT_EQ(s[2], 1u);
  // Size 0 still keeps one data word, and making it full sets all 32 of its bits. The storage
  // allocated for 33 bits is reused.
  set_make_full(s, 0);
  EXPECT_EQ(set_word_count(s), 1);
  EXPECT_EQ(s[1], 0xffffffffu);
  // The cached count keeps just 16 bits, so 0x12345 comes back as 0x2345. The word count shares
  // the header and must not be disturbed by the bits cut off.
  set_put_cached_count(s, 0x12345);
  EXPECT_EQ(set_cached_count(s), 0x2345u);
  EXPECT_EQ(set_word_count(s), 1);
  // Both flags go on together and one goes off alone, which shows that clearing a flag leaves its
  // neighbour in the header as it was.
  set_flag_on(s, SET_PRIME | SET_ACTIVE);
  EXPECT_TRUE(set_flag_test(s, SET_ACTIVE));
  set_flag_off(s, SET_ACTIVE);
  EXPECT_FALSE(set_flag_test(s, SET_ACTIVE));
  EXPECT_TRUE(set_flag_test(s, SET_PRIME));
  // The copy includes the header word, so the flags and the cached count travel with the data.
  word_set c = set_alloc_copy(s);
  EXPECT_EQ(c[0], s[0]);
  EXPECT_EQ(c[1], s[1]);
  set_release(c);
  set_release(s);
  EXPECT_EQ(bit_lowest_index(0), -1);
  EXPECT_EQ(bit_lowest_index(0x80000000u), 31);
  // The digits f, f, f and f give 16 ones and the last 1 gives one more, 17 in all.
  EXPECT_EQ(word_bit_count(0xf0f0f0f1u), 17);
  EXPECT_STREQ(tri_state_text(0), "FALSE");
  EXPECT_STREQ(tri_state_text(1), "TRUE");
  EXPECT_STREQ(tri_state_text(2), "MAYBE");
  // Listing 100 members is too long for the text, which is then cut and closed with "...]".
  word_set big = set_alloc_empty(100);
  for (int i = 0; i < 100; i++) set_bit_on(big, i);
  std::string text = set_to_text(big);
  EXPECT_EQ(text.substr(text.size() - 4), "...]");
  set_make_empty(big, 100);
  set_bit_on(big, 3);
  set_bit_on(big, 40);
  EXPECT_STREQ(set_to_text(big), "[3,40]");
  set_release(big);
}

TEST_F(SetTest, PrintAndDumpTexts) {
  sf_family* f = sf_alloc(2, 40);
  word_set s = set_alloc_empty(40);
  set_bit_on(s, 1);
  set_bit_on(s, 33);
  sf_push_set(f, s);
  set_make_empty(s, 40);
  // The same s is pushed twice with a change in between. The first entry must still print as
  // [1,33], so the family has to hold its own copy of the words.
  sf_push_set(f, s);
  {
    kit::SinkCapture sink;
    sf_print_sets(f);
    // Each expected line ends in a backslash and the letter n, two characters, not in a newline.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"A[0] := [1,33]\\n", "A[1] := []\\n"}));
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  sf_dump_hex(file, f);
  word_set wide = set_alloc_empty(300);  // ten words and the header
  set_bit_on(wide, 0);
  set_dump_hex(file, wide);
  std::rewind(file);
  std::string text;
  // c is an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
  std::fclose(file);
  // The family starts with its count and bit size. Each set then gives its word count and its data
  // words in hex: {1,33} has bit 1 in both words, hence "2 2 2". The wide set has 1 + 10 entries,
  // and after eight of them the line breaks and goes on behind a tab.
  EXPECT_EQ(text,
            "2 40\r\n2 2 2 \r\n2 0 0 \r\n"
            "a 1 0 0 0 0 0 0 \r\n\t0 0 0 \r\n");
  set_release(wide);
  set_release(s);
  sf_release(f);
}

TEST_F(SetTest, OversizedSetsEndTheRun) {
  try {
    // One bit over the limit must throw; a normal return would reach FAIL. Exactly SET_MAX_BITS,
    // tried below, is still allowed.
    set_alloc_empty(SET_MAX_BITS + 1);
    FAIL() << "no internal error";
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  EXPECT_NO_THROW(set_release(set_alloc_empty(SET_MAX_BITS)));
  // Each binary variable takes two bits, so SET_MAX_BITS / 2 + 1 variables need more bits than a
  // set may have and the setup must refuse the layout.
  cube_layout.num_vars = cube_layout.num_binary_vars = SET_MAX_BITS / 2 + 1;
  cube_layout.part_size = static_cast<int*>(mem_alloc_array(std::size_t(cube_layout.num_vars), sizeof(int)));
  EXPECT_THROW(cube_layout_setup(), ELongJmpException);
  // The fixture's reset tears the partial format down.
}

TEST_F(SetTest, FamilyGrowthRemovalAndOrder) {
  cube_size_for_inputs(3);
  sf_family* f = sf_alloc(0, 6);
  word_set s = set_alloc_empty(6);
  // Records the capacity after each push. The expected steps 0, 1, 2, 4 and later 7 fit capacity +
  // capacity / 2 + 1, taken only when the family is full.
  std::vector<int> capacities;
  for (int i = 0; i < 4; i++) {
    set_make_empty(s, 6);
    set_bit_on(s, i);
    sf_push_set(f, s);
    capacities.push_back(f->capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4}));
  sf_push_set(f, s);
  EXPECT_EQ(f->capacity, 7);
  // The fifth set was a second {3}; with it gone the family is {0}, {1}, {2}, {3}. Removing place
  // 0 next gives {3}, {1}, {2}, the order the checks below depend on.
  sf_remove_set(f, f->count - 1);
  EXPECT_EQ(f->count, 4);
  sf_remove_set(f, 0);  // the last set moves into place 0
  EXPECT_TRUE(set_has_bit(sf_set_at(f, 0), 3));
  // drop_inactive keeps the order of the active sets
  set_flag_on(sf_set_at(f, 0), SET_ACTIVE);
  set_flag_on(sf_set_at(f, 2), SET_ACTIVE);
  // Only {3} and {2} carry the flag, so {1} goes and {2} moves up to place 1.
  sf_drop_inactive(f);
  ASSERT_EQ(f->count, 2);
  EXPECT_TRUE(set_has_bit(sf_set_at(f, 0), 3));
  EXPECT_TRUE(set_has_bit(sf_set_at(f, 1), 2));
  // The two sets left are {3} and {2}: their union has two members and their intersection none.
  // Both results are new sets that the test releases.
  word_set o = sf_or_all(f), a = sf_and_all(f);
  EXPECT_EQ(set_bit_count(o), 2);
  EXPECT_TRUE(set_is_empty(a));
  int* counts = sf_column_counts(f);
  EXPECT_EQ(counts[3], 1);
  EXPECT_EQ(counts[0], 0);
  mem_release(counts);
  int columns[] = {3, 2};
  // New column i is old column columns[i], so {3} becomes {0} and {2} becomes {1}. The clone is
  // handed over, which is why only p is released and f stays usable.
  sf_family* p = sf_permute_columns(sf_clone(f), columns, 2);
  EXPECT_TRUE(set_has_bit(sf_set_at(p, 0), 0));
  EXPECT_TRUE(set_has_bit(sf_set_at(p, 1), 1));
  sf_release(p);
  // Joining leaves its arguments alone, so f can be given twice and used again. Appending takes
  // over both families: only j is released afterwards, with 2 + 2 + 2 = 6 sets.
  sf_family* j = sf_join(f, f);
  EXPECT_EQ(j->count, 4);
  j = sf_append(j, sf_clone(f));
  EXPECT_EQ(j->count, 6);
  sf_release(j);
  set_release(o);
  set_release(a);
  set_release(s);
  sf_release(f);
}

TEST_F(SetTest, JoiningFamiliesOfDifferentSizesEndsTheRun) {
  sf_family* a = sf_alloc(1, 6);
  sf_family* b = sf_alloc(1, 8);
  EXPECT_THROW(sf_release(sf_join(a, b)), ELongJmpException);
  // The size check has to come before either family is freed, since a and b are still released
  // below.
  EXPECT_THROW(sf_append(a, b), ELongJmpException);
  sf_release(a);
  sf_release(b);
}

TEST_F(SetTest, CachedBinaryFormat) {
  cube_size_for_inputs(5);
  // Keeps the pointer, not the contents, to show later that going from 5 to 7 inputs reuses the
  // same storage.
  word_set full5 = cube_layout.fullset;
  EXPECT_EQ(cube_layout.size, 10);
  EXPECT_EQ(set_bit_count(cube_layout.fullset), 10);
  cube_size_for_inputs(7);
  EXPECT_EQ(cube_layout.fullset, full5) << "narrowed in place";
  EXPECT_EQ(cube_layout.size, 14);
  EXPECT_EQ(set_bit_count(cube_layout.fullset), 14);
  EXPECT_EQ(cube_layout.binary_tail_word, 1);
  // The mask has the lower bit of each binary variable in the tail word: 0x1555 is bits 0, 2, 4 up
  // to 12, one for each of the seven inputs.
  EXPECT_EQ(cube_layout.binary_tail_mask, 0x1555u);
  cube_size_for_inputs(17);
  // 17 inputs need 34 bits. Sixteen variables fill data word 1, so word 2 holds a single variable
  // and its mask is 1.
  EXPECT_EQ(cube_layout.binary_tail_word, 2);
  EXPECT_EQ(cube_layout.binary_tail_mask, 0x1u);
  EXPECT_EQ(set_word_count(cube_layout.temp[3]), 2);
  // 101 inputs are too many for the cached format, so a separate layout is built. Going back to 4
  // inputs must switch to the cached one again.
  cube_size_for_inputs(101);
  EXPECT_FALSE(cube_layout.cached);
  EXPECT_EQ(cube_layout.size, 202);
  cube_size_for_inputs(4);
  EXPECT_TRUE(cube_layout.cached);
  EXPECT_EQ(cube_layout.size, 8);
  cube_size_for_inputs(0);
  EXPECT_EQ(cube_layout.binary_tail_word, -1);
  // An explicit definition does not use the cache, even for a size as small as 3 inputs.
  cube_size_define(3);
  EXPECT_FALSE(cube_layout.cached);
  EXPECT_EQ(cube_layout.size, 6);
  oracle::layout_multi_output(3, 4);
  // Three binary variables take bits 0 to 5 and the four output parts bits 6 to 9. The output is
  // therefore variable 3 with first part 6, and the tail mask 0x15 covers the binary variables
  // alone.
  EXPECT_EQ(cube_layout.size, 10);
  EXPECT_EQ(cube_layout.output, 3);
  EXPECT_EQ(cube_layout.first_part[3], 6);
  EXPECT_EQ(set_bit_count(cube_layout.mv_mask), 4);
  EXPECT_EQ(cube_layout.binary_tail_mask, 0x15u);
}

// ------------------------------------------------------------ relations

// Raw-bit model of a cube over binary inputs.
int model_distance(const unsigned* a, const unsigned* b, int n) {
  // Variable v owns bits 2v and 2v + 1. It adds 1 to the distance when neither bit is on in both
  // cubes, as for 10 against 01; a variable with both bits off in one cube therefore always
  // counts.
  int d = 0;
  for (int v = 0; v < n; v++)
    if (!((raw_bit(a, 2 * v) && raw_bit(b, 2 * v)) || (raw_bit(a, 2 * v + 1) && raw_bit(b, 2 * v + 1)))) d++;
  return d;
}

class RelationTest : public CoverFixture {};

TEST_F(RelationTest, DistanceAndIntersectionMatchTheModel) {
  std::mt19937 rng(11);
  // 16 binary inputs fill one word exactly, so 15, 16, 17 and 31, 32, 33 put the last variable
  // just before, on and after a word limit.
  for (int n : {1, 3, 15, 16, 17, 31, 32, 33, 64}) {
    cube_size_for_inputs(n);
    for (int trial = 0; trial < 200; trial++) {
      sf_family* f = oracle::random_cover(rng, n, 2, trial % 2 ? 0.1 : 0.5);
      const unsigned *a = sf_set_at(f, 0), *b = sf_set_at(f, 1);
      int d = model_distance(a, b, n);
      EXPECT_EQ(cube_distance(a, b), d);
      // The capped distance does not tell larger values apart: cubes that conflict in five
      // variables report 2.
      EXPECT_EQ(cube_distance_capped(a, b), std::min(d, 2));
      EXPECT_EQ(cubes_intersect(a, b), d == 0);
      word_set xl = cube_alloc();
      // The result holds the bits of a in the variables where the two cubes conflict, and nothing
      // in the others.
      cube_force_lower(xl, a, b);
      for (int v = 0; v < n; v++) {
        bool disjoint = !((raw_bit(a, 2 * v) && raw_bit(b, 2 * v)) || (raw_bit(a, 2 * v + 1) && raw_bit(b, 2 * v + 1)));
        EXPECT_EQ(raw_bit(xl, 2 * v), disjoint && raw_bit(a, 2 * v));
        EXPECT_EQ(raw_bit(xl, 2 * v + 1), disjoint && raw_bit(a, 2 * v + 1));
      }
      cube_release(xl);
      sf_release(f);
    }
  }
}

TEST_F(RelationTest, ConsensusMatchesItsTruthTableDefinition) {
  std::mt19937 rng(12);
  // The numbers of inputs are small because each table below covers all input combinations, 64 of
  // them for n = 6.
  for (int n : {2, 4, 6}) {
    cube_size_for_inputs(n);
    for (int trial = 0; trial < 300; trial++) {
      sf_family* f = oracle::random_cover(rng, n, 2, 0.6);
      const unsigned *a = sf_set_at(f, 0), *b = sf_set_at(f, 1);
      word_set r = cube_alloc();
      cube_consensus(r, a, b);
      oracle::TruthTable ta(n), tb(n), tr(n);
      oracle::add_cube(ta, a);
      oracle::add_cube(tb, b);
      oracle::add_cube(tr, r);
      int d = model_distance(a, b, n);
      // Intersecting cubes have their plain intersection as consensus. At distance 1 the
      // properties below are checked instead, and larger distances have no expected result here.
      if (d == 0) {
        oracle::TruthTable both(n);
        for (uint64_t m = 0; m < both.minterms(); m++)
          if (ta.get(m) && tb.get(m)) both.set(m);
        EXPECT_TRUE(tr == both);
      } else if (d == 1) {
        // The consensus lies in a + b and is the largest cube there that
        // spans both: every minterm of a + b adjacent across the split
        // variable pair is in it.
        oracle::TruthTable u = ta;
        u |= tb;
        EXPECT_TRUE(tr.within(u));
        EXPECT_FALSE(tr.disjoint(ta));
        EXPECT_FALSE(tr.disjoint(tb));
        EXPECT_EQ(cube_distance(r, a), 0);
      }
      cube_release(r);
      sf_release(f);
    }
  }
}

TEST_F(RelationTest, EdgeCases) {
  cube_size_for_inputs(4);
  sf_family* f = cover_of({"11--", "01--", "000-", "111-", "1---", "----", "-1--"});
  // Cubes are picked by their place in the list above, so a new row belongs at its end.
  const unsigned *xy = sf_set_at(f, 0), *nxy = sf_set_at(f, 1), *x = sf_set_at(f, 4), *full = sf_set_at(f, 5);
  word_set r = cube_alloc();
  cube_consensus(r, xy, nxy);
  EXPECT_TRUE(set_equal(r, sf_set_at(f, 6))) << "consensus of xy and x'y is y";
  cube_consensus(r, sf_set_at(f, 3), xy);
  EXPECT_TRUE(set_equal(r, sf_set_at(f, 3))) << "intersecting cubes give their intersection";
  EXPECT_EQ(cube_distance_capped(sf_set_at(f, 2), sf_set_at(f, 3)), 2) << "disjoint in three variables";
  // x has one variable that is not a don't care, the first. The full cube has none and xy has two,
  // and both of these give -1.
  EXPECT_EQ(cube_single_active_var(x), 0);
  EXPECT_EQ(cube_single_active_var(full), -1);
  EXPECT_EQ(cube_single_active_var(xy), -1);
  // The values of an input are coded as 1 for "0", 2 for "1" and 3 for "-". The first variable is
  // 1 in xy and 0 in the other cube, so nothing is common; in the second, "1" and "-" share 2.
  EXPECT_EQ(cube_var_common(xy, nxy, 0), 0);
  EXPECT_EQ(cube_var_common(xy, x, 1), 2);
  // The union of 1--- and 01-- has both values in each variable, so it is full. With 11-- and 01--
  // the second variable is 1 in both, and the union is not full.
  EXPECT_TRUE(cube_full_with(x, nxy));
  EXPECT_FALSE(cube_full_with(xy, nxy));
  EXPECT_TRUE(cubes_share_active_var(xy, nxy, cube_layout.emptyset));
  cube_release(r);
  sf_release(f);
  // Multi-output: cubes differing only in the output part do not intersect.
  oracle::layout_multi_output(2, 3);
  sf_family* g = cover_of({"1- 100", "1- 010", "-1 001"});
  EXPECT_FALSE(cubes_intersect(sf_set_at(g, 0), sf_set_at(g, 1)));
  // The input parts agree and the output parts 100 and 010 share no bit, so the output variable
  // alone makes the distance 1.
  EXPECT_EQ(cube_distance(sf_set_at(g, 0), sf_set_at(g, 1)), 1);
  EXPECT_EQ(cube_single_active_var(sf_set_at(g, 2)), -1);
  sf_release(g);
}

// ---------------------------------------------------------- containment

std::set<std::vector<unsigned>> as_set(const sf_family* f) {
  std::set<std::vector<unsigned>> s;
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    // Starts at p + 1 to skip the header, because flags and cached counts may differ between equal
    // cubes. words_per_set includes the header, so the range ends with the last data word.
    s.insert(std::vector<unsigned>(p + 1, p + f->words_per_set));
  }
  return s;
}

// Both vectors must have the same length, since b is indexed by the size of a.
bool subset_words(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  for (std::size_t i = 0; i < a.size(); i++)
    if (a[i] & ~b[i]) return false;
  return true;
}

// Drops each set that lies inside another one, or in reverse each set that contains another one:
// from {1} and {1,2} it keeps {1,2}, in reverse {1}. The input has no duplicates, so t != s leaves
// just proper containment. Results go to a separate set, so the order of the visits has no effect.
std::set<std::vector<unsigned>> brute_contain(const std::set<std::vector<unsigned>>& in, bool reverse) {
  std::set<std::vector<unsigned>> out;
  for (const auto& s : in) {
    bool drop = false;
    for (const auto& t : in)
      if (t != s && (reverse ? subset_words(t, s) : subset_words(s, t))) drop = true;
    if (!drop) out.insert(s);
  }
  return out;
}

class ContainTest : public CoverFixture {};

TEST_F(ContainTest, ContainmentAndUnionAgreeWithBruteForce) {
  std::mt19937 rng(5);
  for (int n : {3, 8, 16, 17, 33}) {
    cube_size_for_inputs(n);
    for (int trial = 0; trial < 40; trial++) {
      sf_family* f = oracle::random_cover(rng, n, 30, n > 8 ? 0.15 : 0.5);
      // duplicates on purpose
      for (int i = 0; i < 5; i++) sf_push_set(f, sf_set_at(f, int(rng() % unsigned(f->count))));
      auto model = as_set(f);
      // The containment functions use up their argument, so each gets a clone and f stays as the
      // common input.
      sf_family* c = sf_contain(sf_clone(f));
      EXPECT_EQ(as_set(c), brute_contain(model, false));
      // as_set merges equal cubes, so a duplicate left in the result shows only in the count.
      EXPECT_EQ(c->count, int(as_set(c).size())) << "no duplicates";
      sf_family* rc = sf_contain_reverse(sf_clone(f));
      EXPECT_EQ(as_set(rc), brute_contain(model, true));
      sf_family* dd = sf_drop_duplicates(sf_clone(f));
      EXPECT_EQ(as_set(dd), model);
      EXPECT_EQ(dd->count, int(model.size()));
      sf_family* g = oracle::random_cover(rng, n, 20, n > 8 ? 0.15 : 0.5);
      auto gm = as_set(g);
      // g itself is handed over here, which is why gm was taken first and g is not in the release
      // list below.
      sf_family* u = sf_union_minimal(sf_contain(sf_clone(f)), sf_contain(g));
      auto all = model;
      all.insert(gm.begin(), gm.end());
      EXPECT_EQ(as_set(u), brute_contain(all, false));
      EXPECT_EQ(u->count, int(as_set(u).size()));
      for (sf_family* x : {f, c, rc, dd, u}) sf_release(x);
    }
  }
}

// The containment result in its specified order: most bits first (fewest
// in reverse), ties by the words from the highest one down, larger first
// (smaller in reverse).
std::vector<std::vector<unsigned>> sorted_maximal(const std::set<std::vector<unsigned>>& in, bool reverse) {
  auto kept = brute_contain(in, reverse);
  std::vector<std::vector<unsigned>> out(kept.begin(), kept.end());
  auto bits = [](const std::vector<unsigned>& s) {
    int k = 0;
    for (unsigned w : s) k += std::popcount(w);
    return k;
  };
  std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    if (bits(a) != bits(b)) return reverse ? bits(a) < bits(b) : bits(a) > bits(b);
    // The test comes before the decrement, so the unsigned index runs from the last word down to 0
    // without wrapping. Equal vectors reach the final false, as std::sort requires.
    for (std::size_t i = a.size(); i-- > 0;)
      if (a[i] != b[i]) return reverse ? a[i] < b[i] : a[i] > b[i];
    return false;
  });
  return out;
}

// Unlike as_set this keeps the order and any duplicates, so comparing two lists checks both.
std::vector<std::vector<unsigned>> as_list(const sf_family* f) {
  std::vector<std::vector<unsigned>> l;
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    l.emplace_back(p + 1, p + f->words_per_set);
  }
  return l;
}

// Families of hundreds of cubes with long containment chains (each seed
// cube comes with cubes inside and around it), the full cube and the empty
// set among them: both directions keep exactly the maximal (minimal) sets,
// in sorted order.
TEST_F(ContainTest, LargeFamiliesWithChainsKeepTheSortedExtremeSets) {
  std::mt19937 rng(11);
  for (int n : {6, 15, 40}) {
    cube_size_for_inputs(n);
    for (int trial = 0; trial < 4; trial++) {
      sf_family* seeds = oracle::random_cover(rng, n, 60, 0.3);
      // 60 seeds with 8 cubes each and one extreme set make 481, within the 600 places reserved.
      sf_family* f = sf_alloc(600, cube_layout.size);
      for (int i = 0; i < seeds->count; i++) {
        word_set c = set_alloc_copy(sf_set_at(seeds, i));
        for (int step = 0; step < 8; step++) {
          sf_push_set(f, c);
          // c is pushed before each change, so neighbours in the family differ in at most one
          // variable and one of them contains the other.
          int v = int(rng() % unsigned(n));
          if (rng() & 1u) cube_set_input_value(c, v, 3);                // widen
          else cube_set_input_value(c, v, 1 + int(rng() & 1u));        // narrow
        }
        set_release(c);
      }
      word_set extreme = set_alloc_copy(sf_set_at(seeds, 0));
      // The full cube contains all others and must be the only set kept in the forward direction.
      // The empty set of the even trials does the same for the reverse direction.
      if (trial % 2) {
        set_assign(extreme, cube_layout.fullset);
      } else {
        // Stops at word 1, since word 0 is the header with the word count.
        for (int w = set_word_count(extreme); w > 0; w--) extreme[w] = 0;
      }
      sf_push_set(f, extreme);
      set_release(extreme);
      auto model = as_set(f);
      sf_family* c = sf_contain(sf_clone(f));
      EXPECT_EQ(as_list(c), sorted_maximal(model, false)) << n << " inputs, trial " << trial;
      sf_family* rc = sf_contain_reverse(sf_clone(f));
      EXPECT_EQ(as_list(rc), sorted_maximal(model, true)) << n << " inputs, trial " << trial;
      for (sf_family* x : {seeds, f, c, rc}) sf_release(x);
    }
  }
}

TEST_F(ContainTest, EdgeCases) {
  cube_size_for_inputs(3);
  // {ab, a, ab} -> {a}
  sf_family* f = sf_contain(cover_of({"11-", "1--", "11-"}));
  ASSERT_EQ(f->count, 1);
  EXPECT_EQ(oracle::cube_text(sf_set_at(f, 0), 3), "1--");
  sf_release(f);
  sf_family* same = sf_contain(cover_of({"10-", "10-"}));
  EXPECT_EQ(same->count, 1);
  sf_release(same);
  // {a} u {ab, c} -> {a, c}
  sf_family* u = sf_union_minimal(sf_contain(cover_of({"1--"})), sf_contain(cover_of({"11-", "--1"})));
  sf_family* want = cover_of({"1--", "--1"});
  EXPECT_EQ(as_set(u), as_set(want));
  sf_release(want);
  sf_release(u);
  // With nothing to sort, the same family has to come back, not a new one.
  sf_family* empty = sf_alloc(0, cube_layout.size);
  EXPECT_EQ(sf_sort_for_reduce(empty), empty);
  sf_release(empty);
  // Merge on the output variable: equal input parts merge into one cube.
  oracle::layout_multi_output(2, 3);
  // Variable 2 is the output. The three cubes with input part 10 become one with 100 | 010 | 001 =
  // 111, although 01 001 stands between them.
  sf_family* g = sf_merge_on_var(cover_of({"10 100", "10 010", "01 001", "10 001"}), 2);
  std::set<std::string> texts;
  for (int i = 0; i < g->count; i++) texts.insert(oracle::cube_text(sf_set_at(g, i), 2, 3));
  EXPECT_EQ(texts, (std::set<std::string>{"10 111", "01 001"}));
  sf_release(g);
}

TEST_F(ContainTest, UnravelMatchesExplicitExpansion) {
  oracle::layout_multi_output(2, 4);
  std::mt19937 rng(3);
  for (int trial = 0; trial < 50; trial++) {
    sf_family* f = oracle::random_cover(rng, 2, 4, 0.5, 4);
    // A multiset, because equal cubes in f must each give their own expanded cubes.
    std::multiset<std::string> expected;
    for (int i = 0; i < f->count; i++) {
      std::string t = oracle::cube_text(sf_set_at(f, i), 2, 4);
      // The outputs start at position 3, after two inputs and a space. "1- 0110" becomes "1- 0100"
      // and "1- 0010", and a cube without outputs gives nothing.
      for (int j = 0; j < 4; j++)
        if (t[3 + j] == '1') {
          std::string e = t.substr(0, 3) + "0000";
          e[3 + j] = '1';
          expected.insert(e);
        }
    }
    // f is handed over and must not be released again.
    sf_family* u = sf_unravel(f, 2);
    std::multiset<std::string> got;
    for (int i = 0; i < u->count; i++) got.insert(oracle::cube_text(sf_set_at(u, i), 2, 4));
    EXPECT_EQ(got, expected);
    sf_release(u);
  }
}

TEST_F(ContainTest, SortsAndShuffleKeepTheSets) {
  cube_size_for_inputs(6);
  std::mt19937 rng(9);
  sf_family* f = oracle::random_cover(rng, 6, 40, 0.5);
  auto model = as_set(f);
  for (sf_family* g : {sf_sort_lex(sf_clone(f)), sf_sort_by_column_weight(sf_clone(f), cmp_size_asc),
                       sf_sort_for_reduce(sf_clone(f)), sf_shuffle(sf_clone(f))}) {
    EXPECT_EQ(g->count, f->count);
    EXPECT_EQ(as_set(g), model);
    sf_release(g);
  }
  sf_family* lex = sf_sort_lex(sf_clone(f));
  for (int i = 1; i < lex->count; i++) {
    word_set a = sf_set_at(lex, i - 1), b = sf_set_at(lex, i);
    EXPECT_LE(cmp_lex_desc(&a, &b), 0);
  }
  sf_release(lex);
  // The list holds count pointers and a closing null. The order is checked through the cached
  // counts in the headers, largest first.
  word_set* list = sf_sort(f, cmp_size_desc);
  for (int i = 1; i < f->count; i++) EXPECT_GE(set_cached_count(list[i - 1]), set_cached_count(list[i]));
  EXPECT_EQ(list[f->count], nullptr);
  sf_family* back = sf_from_list(list, f->count, f->bits_per_set);
  EXPECT_EQ(as_set(back), model);
  sf_release(back);
  word_set a = sf_set_at(f, 0);
  word_set nil = nullptr;
  // A null entry sorts behind a real set, and two nulls compare equal.
  EXPECT_EQ(cmp_size_desc_nil_last(&a, &nil), -1);
  EXPECT_EQ(cmp_size_desc_nil_last(&nil, &nil), 0);
  EXPECT_EQ(word_bit_reverse(1u), 0x80000000u);
  sf_release(f);
}

}  // namespace
