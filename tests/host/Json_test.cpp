// The project file's JSON reader: values, escapes and the position of every
// refusal.
#include "Json.h"

#include <gtest/gtest.h>

#include <random>

using forgehost::EJsonError;
using forgehost::JsonQuote;
using forgehost::ParseJson;
using forgehost::TJsonValue;
using EKind = TJsonValue::EKind;

TEST(Json, ReadsEveryKindWithPositions) {
  TJsonValue v = ParseJson("{\n  \"a\": [1, -20, true, false, null],\n  \"b\": \"x\",\n  \"c\": {}\n}");
  ASSERT_EQ(v.Kind, EKind::Object);
  ASSERT_EQ(v.Keys.size(), 3u);
  EXPECT_EQ(v.Keys[0].first, "a");
  // Lines and columns count from 1, and a key's position is that of its opening quote.
  EXPECT_EQ(v.Keys[0].second.Line, 2);
  EXPECT_EQ(v.Keys[0].second.Column, 3);
  const TJsonValue& a = *v.Find("a");
  ASSERT_EQ(a.Items.size(), 5u);
  EXPECT_EQ(a.Items[0].Int, 1);
  EXPECT_EQ(a.Items[1].Int, -20);
  EXPECT_EQ(a.Items[1].Pos.Column, 12);
  EXPECT_TRUE(a.Items[2].Bool);
  EXPECT_EQ(a.Items[3].Kind, EKind::Bool);
  EXPECT_FALSE(a.Items[3].Bool);
  EXPECT_EQ(a.Items[4].Kind, EKind::Null);
  EXPECT_EQ(v.Find("b")->String, "x");
  EXPECT_EQ(v.Find("b")->Pos.Line, 3);
  EXPECT_EQ(v.Find("c")->Kind, EKind::Object);
  // A missing key gives a null pointer, so a caller must test the result of Find before using it.
  EXPECT_EQ(v.Find("d"), nullptr);
}

TEST(Json, Escapes) {
  EXPECT_EQ(ParseJson(R"("\" \\ \/ \b \f \n \r \t")").String, "\" \\ / \b \f \n \r \t");
  // The escapes become UTF-8: U+0041 takes one byte, U+00E9 two and U+20AC three. Hexadecimal
  // digits may be in either case.
  EXPECT_EQ(ParseJson(R"("\u0041\u00e9\u20AC")").String, "A\xC3\xA9\xE2\x82\xAC");
  // Two surrogates form one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is four
  // bytes in UTF-8.
  EXPECT_EQ(ParseJson(R"("\ud83d\ude00")").String, "\xF0\x9F\x98\x80");
  // Bytes above 127 pass through as they are.
  EXPECT_EQ(ParseJson("\"\xE4\xF6\"").String, "\xE4\xF6");
}

TEST(Json, IntegerLimits) {
  EXPECT_EQ(ParseJson("9223372036854775807").Int, INT64_MAX);
  // The negative range reaches one further than the positive, so reading the digits as a signed
  // number first and negating afterwards would fail on this value.
  EXPECT_EQ(ParseJson("-9223372036854775808").Int, INT64_MIN);
  EXPECT_THROW(ParseJson("9223372036854775808"), EJsonError);
  EXPECT_THROW(ParseJson("-9223372036854775809"), EJsonError);
}

struct TBadJson {
  const char* Text;
  int Line, Column;
  const char* Message;
};

TEST(Json, RefusalsNameTheirPosition) {
  // Text that ends too early is reported just past its last character, as in "[1,2" at column 5. A
  // wrong hexadecimal digit is reported at the digit, but a lone surrogate at the backslash that
  // starts its escape.
  const TBadJson cases[] = {
      {"", 1, 1, "the file is empty"},
      {"  \n ", 2, 2, "the file is empty"},
      {"{\"a\":1,}", 1, 8, "expected a key in quotes"},
      {"{\"a\":1 \"b\":2}", 1, 8, "expected ',' or '}'"},
      {"{\"a\" 1}", 1, 6, "expected ':' after the key"},
      {"{\"a\":1,\n \"a\":2}", 2, 2, "duplicate key \"a\""},
      {"[1,2", 1, 5, "unexpected end of the file"},
      {"[1 2]", 1, 4, "expected ',' or ']'"},
      {"\"abc", 1, 5, "unterminated string"},
      {"\"a\tb\"", 1, 3, "control character in a string (write it as an escape)"},
      {"\"\\x\"", 1, 2, "unknown escape \\x"},
      {"\"\\u12G4\"", 1, 6, "expected four hexadecimal digits after \\u"},
      {"\"\\ud83d\"", 1, 2, "a high surrogate without its low surrogate"},
      {"\"\\ude00\"", 1, 2, "a low surrogate without its high surrogate"},
      {"\"\\u0000\"", 1, 2, "\\u0000 is not allowed in a text"},
      {"1.5", 1, 2, "only integers are allowed"},
      {"1e3", 1, 2, "only integers are allowed"},
      {"012", 1, 1, "a number must not begin with 0"},
      {"-", 1, 2, "expected a digit"},
      {"tru", 1, 1, "expected a value"},
      {"truex", 1, 1, "expected a value"},
      {"{} {}", 1, 4, "unexpected text after the end of the value"},
      {"\n\n   @", 3, 4, "expected a value"},
  };
  for (const TBadJson& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ParseJson(c.Text);
      // Reached only if the reader took the text; without it a missing refusal would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const EJsonError& e) {
      EXPECT_EQ(e.Pos.Line, c.Line);
      EXPECT_EQ(e.Pos.Column, c.Column);
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(Json, DeepNestingIsRefusedNotACrash) {
  // A recursive reader without a depth limit would run out of stack here. The limit must still let
  // the 150 levels below through.
  std::string deep(100000, '[');
  EXPECT_THROW(ParseJson(deep), EJsonError);
  std::string fine = std::string(150, '[') + std::string(150, ']');
  EXPECT_NO_THROW(ParseJson(fine));
}

TEST(Json, QuoteReadsBackAsTheSameText) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // The length is 0 to 39, so the empty text can occur too.
    int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Control characters, quotes, backslashes and high bytes are the ugly ones.
      static const char pick[] = {'\x01', '\x1f', '\n', '\r', '\t', '"', '\\', '/', 'a', ' ', '\x7f', '\xc3', '\xff'};
      // About half the characters come from the list and half from the printable range 32 to 126.
      // High bytes may stand alone, so text that is not valid UTF-8 must survive as well.
      text += rng() % 2 ? pick[rng() % sizeof pick] : char(32 + rng() % 95);
    }
    EXPECT_EQ(ParseJson(JsonQuote(text)).String, text);
  }
}
