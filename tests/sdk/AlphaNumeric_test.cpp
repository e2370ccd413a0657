// The alphanumeric order and the tree list's row comparison.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AlphaSorter.h"
#include "XPUtils.h"

namespace {

TEST(AlphaNumeric, HandComputedCases) {
  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {
      {"Item10", "item9", +1},          {"R2", "R10", -1},     {"abc", "ABD", -1},   {"A1b", "a1c", -1},
      {"x123456789", "x023456789", 0},  {"x 7", "x7", 0},      {"a12", "a9", +1},    {"same", "same", 0},
      {"Item10", "item10", 0},          {"", "", 0},           {"", "a", -1},        {"R10", "R", +1},
      {"U1", "U01", 0},                 {"1a", "a1", -1},      {"x99999999", "x100000000", +1},
      {"a b", "ab", -1},  // no digits: plain text order, blanks count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareAlphaNumeric(c.a, c.b), c.want) << c.a << " / " << c.b;
    EXPECT_EQ(CompareAlphaNumeric(c.b, c.a), -c.want) << c.b << " / " << c.a;
  }
}

std::string random_text(std::mt19937& rng, bool digits) {
  static const char letters[] = "aAbBzZ ";
  static const char with_digits[] = "aAbBzZ 0129";
  int n = std::uniform_int_distribution<int>(0, 5)(rng);
  std::string s;
  for (int i = 0; i < n; ++i)
    s += digits ? with_digits[rng() % (sizeof with_digits - 1)] : letters[rng() % (sizeof letters - 1)];
  return s;
}

bool has_digit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

TEST(AlphaNumeric, AntisymmetricOnRandomTexts) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string a = random_text(rng, rng() % 2), b = random_text(rng, rng() % 2);
    EXPECT_EQ(CompareAlphaNumeric(a, b), -CompareAlphaNumeric(b, a)) << a << " / " << b;
  }
}

// Transitive among texts that all hold a digit, and among texts that hold
// none: each group compares by one rule.
TEST(AlphaNumeric, TransitiveWithinEachRule) {
  std::mt19937 rng(11);
  for (bool digits : {true, false}) {
    std::vector<std::string> pool;
    while (pool.size() < 60) {
      std::string s = random_text(rng, digits);
      if (has_digit(s) == digits) pool.push_back(s);
    }
    for (auto& a : pool)
      for (auto& b : pool)
        for (auto& c : pool) {
          int ab = CompareAlphaNumeric(a, b), bc = CompareAlphaNumeric(b, c), ac = CompareAlphaNumeric(a, c);
          if (ab <= 0 && bc <= 0) {
            EXPECT_LE(ac, 0) << a << " / " << b << " / " << c;
          }
          if (ab == 0 && bc == 0) {
            EXPECT_EQ(ac, 0) << a << " / " << b << " / " << c;
          }
        }
  }
}

// Across the two rules the order is not transitive: the digit rule drops
// blanks, the plain rule counts them.
TEST(AlphaNumeric, MixingTheRulesCanCycle) {
  EXPECT_EQ(CompareAlphaNumeric("a9", "a 10"), -1);
  EXPECT_EQ(CompareAlphaNumeric("a 10", "a b"), -1);
  EXPECT_EQ(CompareAlphaNumeric("a b", "a9"), -1);
}

TEST(SortKeys, ValuesCompareAsValuesThenAsText) {
  EXPECT_TRUE(SameSortValue(std::int64_t(10), 10.0));
  EXPECT_TRUE(SameSortValue(true, std::int64_t(-1)));
  EXPECT_TRUE(SameSortValue(std::string("10"), std::int64_t(10)));
  EXPECT_TRUE(SameSortValue(TSortValue{}, TSortValue{}));
  EXPECT_FALSE(SameSortValue(TSortValue{}, std::string()));
  EXPECT_FALSE(SameSortValue(std::string("a"), std::string("A")));
  EXPECT_EQ(SortValueText(std::int64_t(-3)), "-3");
  EXPECT_EQ(SortValueText(2.5), "2.5");
  EXPECT_EQ(SortValueText(false), "False");
  EXPECT_EQ(SortValueText(TSortValue{}), "");
}

TEST(SortKeys, ChainsCompareKeyByKey) {
  // Two columns: a text, then a number.
  TSortKey a2{nullptr, std::int64_t(2), 0, nullptr}, b2{nullptr, std::int64_t(10), 0, nullptr};
  TSortKey a1{nullptr, std::string("U1"), 0, &a2}, b1{nullptr, std::string("u1"), 0, &b2};
  // "U1" and "u1" differ as values but not alphanumerically: the next key decides.
  EXPECT_EQ(CompareNodeKeys(&a1, &b1), -1);
  EXPECT_EQ(AlphaNumericNodeCompare(&b1, &a1), +1);
  b2.Value = std::int64_t(2);
  EXPECT_EQ(CompareNodeKeys(&a1, &b1), 0);  // every key equal: the end of the chain
  // A descending column negates its own result only.
  TSortKey c1{nullptr, std::string("R2"), 1, nullptr}, d1{nullptr, std::string("R10"), 1, nullptr};
  EXPECT_EQ(CompareNodeKeys(&c1, &d1), +1);
  EXPECT_EQ(CompareNodeKeys(&d1, &c1), -1);
  a1.Descending = 1;  // descending, but equal alphanumerically: the next key decides, ascending
  a2.Value = std::int64_t(1);
  EXPECT_EQ(CompareNodeKeys(&a1, &b1), -1);
  // A nil chain, or the end of the shorter one, compares 0.
  EXPECT_EQ(CompareNodeKeys(nullptr, &a1), 0);
  EXPECT_EQ(CompareNodeKeys(&a1, nullptr), 0);
  TSortKey lone{nullptr, std::string("U1"), 0, nullptr};
  EXPECT_EQ(CompareNodeKeys(&lone, &b1), 0);
}

}  // namespace
