// Parameter strings: the ordered list, the sorted list of FpgaForge, the
// cached lookup and the in-place setter.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FastParamList.h"
#include "Rt_Param.h"

namespace {

// The out string starts as "unchanged" so that a composer which leaves its result alone for an
// empty list is caught: the tests expect "" there, not the starting text.
std::string compose(const TParameterList& list) {
  std::string out = "unchanged";
  ParamListToString(list, out);
  return out;
}

// Works as the overload above but goes through GetState, so one assertion style serves both list
// types and the argument's type picks the composer.
std::string compose(const TFastParameterList& list) {
  std::string out = "unchanged";
  list.GetState(out);
  return out;
}

TParameterList parse(const char* text) {
  TParameterList list;
  list.SetState_AddParameter("Stale", "x");  // the reader clears what was there
  ParamStringToList(list, text);
  return list;
}

TFastParameterList parse_fast(const char* text) {
  TFastParameterList list;
  // SetState has to replace the contents, not add to them. If this entry survived, "Stale=x" would
  // show up in the composed text of the tests built on this helper.
  list.SetState_AddParameter("Stale", "x");
  list.SetState(text);
  return list;
}

// One text through both readers: the ordered list keeps the text's order, the
// sorted list orders by upper-cased name; both keep every "=" after the first.
TEST(ParameterStrings, BothReadersSideBySide) {
  // Each row gives a text and what each list composes after reading it. In "=5|C|D=" the first
  // piece has no name and the second no "=", so both vanish, while "D=" stays because an empty
  // value is still a value.
  struct Case {
    const char* text;
    const char* ordered;
    const char* sorted;
  } cases[] = {
      {"A=1|B=x=y", "A=1|B=x=y", "A=1|B=x=y"},
      {"=5|C|D=", "D=", "D="},
      {" a =  7 |b=2", "a=  7 |b=2", "a=  7 |b=2"},
      {"A=1=2|B=3", "A=1=2|B=3", "A=1=2|B=3"},
      {"X|Y=1", "Y=1", "Y=1"},
      {"=5", "", ""},
      {"", "", ""},
      {"|||", "", ""},
      {"   =x|\t=y", "", ""},
      {"zeta=1|Alpha=2", "zeta=1|Alpha=2", "Alpha=2|zeta=1"},
      {"a=1|A=2", "a=1|A=2", "a=1|A=2"},
      {"B=1|a=2|_=3|[=4", "B=1|a=2|_=3|[=4", "a=2|B=1|[=4|_=3"},
      {"Record=EdifView|Vendor=xilinx|Family=4k", "Record=EdifView|Vendor=xilinx|Family=4k",
       "Family=4k|Record=EdifView|Vendor=xilinx"},
      {"N=|M", "N=", "N="},
      {"Path=C:=a b|", "Path=C:=a b", "Path=C:=a b"},
      {"in ner=v", "in ner=v", "in ner=v"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose(parse(c.text)), c.ordered) << c.text;
    // The row "B=1|a=2|_=3|[=4" pins the upper-cased order: A (65), B (66), "[" (91), "_" (95).
    // Ordering by lower-cased names would put "[" and "_" ahead of the letters.
    EXPECT_EQ(compose(parse_fast(c.text)), c.sorted) << c.text;
  }
  // A null text reads as an empty one and still clears the entry that was put in beforehand.
  EXPECT_EQ(compose(parse(nullptr)), "");
  EXPECT_EQ(compose(parse_fast(nullptr)), "");
}

// Where the two lists look names up differently: the ordered list trims the
// name it is asked for, the sorted one looks it up as given.
TEST(ParameterStrings, LookupsSideBySide) {
  // The names "a" and "A" are the same to a lookup, so either spelling must reach the first entry,
  // value 1.
  const char* text = "Record=EdifView|Vendor=xilinx|a=1|A=2";
  TParameterList ordered = parse(text);
  TFastParameterList sorted = parse_fast(text);
  // Only the " Record " row has different answers for the two lists. "Vend" shows that a mere
  // prefix of "Vendor" does not match, and the empty name finds nothing.
  struct Case {
    const char* name;
    const char* ordered;  // nullptr: not found
    const char* sorted;
  } cases[] = {
      {"record", "EdifView", "EdifView"}, {"RECORD", "EdifView", "EdifView"}, {" Record ", "EdifView", nullptr},
      {"a", "1", "1"},                    {"A", "1", "1"},                    {"Vend", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    TParameter* p = ordered.GetState_ParameterByName(c.name);
    TParameter* q = sorted.GetState_ParameterByName(c.name);
    if (c.ordered) {
      // ASSERT rather than EXPECT, because the next line dereferences the pointer.
      ASSERT_NE(p, nullptr) << c.name;
      EXPECT_EQ(*p->Value, c.ordered) << c.name;
    } else {
      EXPECT_EQ(p, nullptr) << c.name;
    }
    if (c.sorted) {
      ASSERT_NE(q, nullptr) << c.name;
      EXPECT_EQ(*q->Value, c.sorted) << c.name;
    } else {
      EXPECT_EQ(q, nullptr) << c.name;
    }
    // The existence check must agree with the lookup in every row, including the untrimmed name
    // that the sorted list does not find.
    EXPECT_EQ(sorted.ParameterExists(c.name), c.sorted != nullptr) << c.name;
  }
}

// Blanks go from names when the text is read, but values keep theirs. The typed reads trim on the
// way out: the stored "  7 " gives 7 as an integer and "7" as a string, while the PChar read hands
// it over as stored.
TEST(ParameterList, BlanksAroundNamesAndValues) {
  TParameterList list = parse(" a =  7 |b=2");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name, "a");
  EXPECT_EQ(*list.Items(0).Value, "  7 ");
  std::int32_t v = 0;
  EXPECT_TRUE(list.GetState_ParameterAsInteger("A", v));
  EXPECT_EQ(v, 7);
  std::string s = "old";
  EXPECT_TRUE(list.GetState_ParameterAsString("a", s));
  EXPECT_EQ(s, "7");
  EXPECT_TRUE(list.GetState_ParameterAsPChar("a", s));
  EXPECT_EQ(s, "  7 ");
  // The string still holds "  7 " from the read before, so the empty result proves that a miss
  // clears it.
  EXPECT_FALSE(list.GetState_ParameterAsPChar("zz", s));
  EXPECT_EQ(s, "");
}

TEST(ParameterList, FirstOfSeveralWinsAndOnlyItIsRemoved) {
  TParameterList list = parse("A=1|a=2");
  std::string s;
  EXPECT_TRUE(list.GetState_ParameterAsString("A", s));
  EXPECT_EQ(s, "1");
  // Removal ignores case as lookup does, so "a" takes out "A=1", the first match, and leaves "a=2"
  // for the next call.
  list.SetState_RemoveByName("a");
  EXPECT_EQ(compose(list), "a=2");
  list.SetState_RemoveByName("a");
  list.SetState_RemoveByName("a");  // nothing left: nothing happens
  EXPECT_EQ(list.Count(), 0);
}

TEST(ParameterList, TypedReadsAsATable) {
  TParameterList list = parse(
      "T=true |Y=Yes|F=False|I= -12 |Big=2147483648|Min=-2147483648|Plus=+5|PlusMinus=+-5|X=7x|E=|Hex=$10");
  // "true " counts as true in spite of its case and trailing blank. "Yes" and the empty value are
  // found but read as false, so the return value tells only whether the name exists.
  struct Bool {
    const char* name;
    bool found, value;
  } bools[] = {{"T", true, true}, {"Y", true, false}, {"F", true, false}, {"E", true, false}, {"None", false, true}};
  for (const Bool& c : bools) {
    // Starting from true makes the false results meaningful: even for the missing name the
    // variable has to be written.
    bool v = true;
    EXPECT_EQ(list.GetState_ParameterAsBoolean(c.name, v), c.found) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  // The limits are exact: -2147483648 still fits, 2147483648 is one too many. One sign is accepted
  // but "+-5" is not, and trailing letters, an empty value and a "$" prefix all make the read
  // fail.
  struct Int {
    const char* name;
    bool found;
    std::int32_t value;  // 99: left as it was
  } ints[] = {{"I", true, -12},    {"Big", false, 99},       {"Min", true, INT32_MIN}, {"Plus", true, 5},
              {"PlusMinus", false, 99}, {"X", false, 99}, {"E", false, 99}, {"Hex", false, 99}, {"None", false, 99}};
  for (const Int& c : ints) {
    std::int32_t v = 99;
    EXPECT_EQ(list.GetState_ParameterAsLongInt(c.name, v), c.found) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
}

TEST(ParameterList, AddingAndComposing) {
  TParameterList list;
  list.SetState_AddParameter("X", "1");
  // A null value is composed as a single blank, "Y= ", which differs from the "Y=" of an empty
  // string. Read back as a string further down, it still comes out empty.
  list.SetState_AddParameter("Y", nullptr);
  EXPECT_EQ(compose(list), "X=1|Y= ");
  // A name of blanks only is trimmed to nothing and the entry is not added, whereas " N " is
  // stored as "N".
  list.SetState_AddParameter("   ", "dropped");
  list.SetState_AddParameterAsInteger(" N ", -42);
  list.SetState_AddParameterAsBoolean("B", true);
  list.SetState_AddParameterAsBoolean("C", false);
  list.SetState_AddParameterAsString("S", "  kept as given ");
  EXPECT_EQ(compose(list), "X=1|Y= |N=-42|B=True|C=False|S=  kept as given ");
  std::string s = "old";
  EXPECT_TRUE(list.GetState_ParameterAsString("Y", s));  // no value reads as empty
  EXPECT_EQ(s, "");
  list.ClearAllParameters();
  EXPECT_EQ(compose(list), "");
}

TEST(ParameterList, NamesAreCutAt255AndValuesAt63999) {
  // Both lengths lie above their limits, so each part of the entry is cut on its own: 300 to 255
  // and 70000 to 63999.
  std::string name(300, 'n'), value(70000, 'v');
  std::string text = name + "=" + value;
  TParameterList list = parse(text.c_str());
  // The entry count must hold before Items(0) is touched, hence ASSERT.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Name, std::string(255, 'n'));
  EXPECT_EQ(list.Items(0).Value->size(), 63999u);
  TFastParameterList fast = parse_fast(text.c_str());
  ASSERT_EQ(fast.Count(), 1);
  EXPECT_EQ(fast.Items(0).Name, std::string(255, 'n'));
  EXPECT_EQ(fast.Items(0).Value->size(), 63999u);
  // A value at the limit is kept whole, and a name of 255 characters keeps
  // its "=" when composed.
  std::string at_limit = std::string(255, 'n') + "=" + std::string(63999, 'v');
  // Exactly at both limits nothing may be lost, so the round trip has to return the text
  // unchanged.
  EXPECT_EQ(compose(parse(at_limit.c_str())), at_limit);
  EXPECT_EQ(compose(parse_fast(at_limit.c_str())), at_limit);
  // Lookups cut the name they are given, as the names were cut.
  EXPECT_NE(list.GetState_ParameterByName(name), nullptr);
  EXPECT_NE(fast.GetState_ParameterByName(name), nullptr);
  // Read as a string, a value is cut to 255 characters; as stored it is whole.
  std::string s;
  EXPECT_TRUE(list.GetState_ParameterAsString(name, s));
  EXPECT_EQ(s.size(), 255u);
  EXPECT_TRUE(fast.GetState_ParameterAsPChar(name, s));
  EXPECT_EQ(s.size(), 63999u);
}

// Names without "=", "|" and outer blanks; values without "|". Inner blanks,
// tabs, high bytes, punctuation between "Z" and "a", "=" in values, empty and
// blank-framed values and names that differ only in case all occur.
std::vector<std::pair<std::string, std::string>> random_entries(std::mt19937& rng) {
  // The character after \xff must not be a hexadecimal digit, since a hex escape takes in every
  // such digit that follows it.
  static const std::string name_chars = "aAbBzZ_[]^`09 \t\x80\xff.-";
  static const std::string value_chars = "aZ09 =\t\x80\xff._";
  // The distribution includes both its bounds, hence size() - 1. The set must not be empty.
  auto pick = [&](const std::string& from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]; };
  // A count of 0 is wanted too, as it sends an empty list through the round trip.
  int count = std::uniform_int_distribution<int>(0, 8)(rng);
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < count; ++i) {
    std::string name;
    // The emptiness test has to come first: with no entries yet, the modulo below would divide by
    // zero.
    if (!out.empty() && rng() % 5 == 0) {
      name = out[rng() % out.size()].first;  // a repeated name, maybe in other case
      for (char& c : name)
        if (rng() % 2 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    } else {
      // About one new name in thirteen starts at 255 characters, the longest that is kept whole.
      // Longer names would be cut by the lists and no longer match the entries they are compared
      // with.
      int n = rng() % 13 == 0 ? 255 : std::uniform_int_distribution<int>(1, 6)(rng);
      for (int k = 0; k < n; ++k) name += pick(name_chars);
      // The cast matters where char is signed: \x80 and \xff would be negative there, count as
      // blanks and be stripped.
      auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
      while (!name.empty() && blank(name.front())) name.erase(0, 1);
      while (!name.empty() && blank(name.back())) name.pop_back();
      // Trimming can use up the whole name, and the lists drop nameless entries, so the counts
      // compared later would differ without this stand-by name.
      if (name.empty()) name = "n";
    }
    std::string value;
    int n = std::uniform_int_distribution<int>(0, 7)(rng);
    for (int k = 0; k < n; ++k) value += pick(value_chars);
    out.emplace_back(name, value);
  }
  return out;
}

// An independent oracle of the sorted list's order: a to z upper-cased, then
// byte order, entries of one name in the order they were added.
std::string oracle_sorted(std::vector<std::pair<std::string, std::string>> entries) {
  // Converts only a to z, independent of the locale, so high bytes such as \xff stay as they are.
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
  };
  // The sort must be stable: "a" and "A" compare equal here, and a plain sort could swap them and
  // lose the order of adding.
  std::stable_sort(entries.begin(), entries.end(), [&](auto& a, auto& b) {
    std::string ua = upper(a.first), ub = upper(b.first);
    // Comparing as unsigned puts \x80 and \xff after the ASCII characters on platforms with signed
    // char as well.
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? "|" : "") + entries[i].first + "=" + entries[i].second;
  return out;
}

TEST(ParameterStrings, ComposeThenParseGivesTheSameListForBoth) {
  // The fixed seed makes a failure repeatable. Another standard library may still draw other
  // entries, because the distributions are not specified exactly.
  std::mt19937 rng(20260105);
  for (int round = 0; round < 2000; ++round) {
    auto entries = random_entries(rng);
    TParameterList list;
    TFastParameterList fast;
    // Both lists must receive the entries in the same order, since that order decides between
    // equal names.
    for (auto& [name, value] : entries) {
      list.SetState_AddParameterAsString(name, value);
      fast.SetState_AddParameterAsString(name, value);
    }
    std::string text = compose(list), fast_text = compose(fast);
    EXPECT_EQ(fast_text, oracle_sorted(entries));
    TParameterList back = parse(text.c_str());
    // Stops the test on a wrong count, because the loop below uses the list's indexes on the
    // entries too.
    ASSERT_EQ(back.Count(), int(entries.size())) << text;
    for (int i = 0; i < back.Count(); ++i) {
      EXPECT_EQ(back.Items(i).Name, entries[size_t(i)].first);
      EXPECT_EQ(*back.Items(i).Value, entries[size_t(i)].second);
    }
    // Text that is already sorted must survive another reading unchanged, equal names included.
    EXPECT_EQ(compose(parse_fast(fast_text.c_str())), fast_text);
    EXPECT_EQ(compose(parse_fast(text.c_str())), fast_text);  // either order reads into one sorted list
  }
}

TEST(SortedParameterList, EdgeCasesOfItsOwn) {
  TFastParameterList list;
  list.SetState_AddParameter("zeta", "1");
  list.SetState_AddParameter("Alpha", "2");
  EXPECT_EQ(compose(list), "Alpha=2|zeta=1");
  list.SetState_AddParameter(" Record ", "EdifView");
  list.SetState_AddParameter("  ", "dropped");
  // As in the ordered list, a null value shows as one blank.
  list.SetState_AddParameter("Y", nullptr);
  EXPECT_EQ(compose(list), "Alpha=2|Record=EdifView|Y= |zeta=1");
  EXPECT_NE(list.GetState_ParameterByName("record"), nullptr);
  // Searching by "record" must not alter the entry, which keeps the spelling it was added with.
  EXPECT_EQ(list.GetState_ParameterByName("record")->Name, "Record");
  list.SetState_RemoveByName("ALPHA");
  // Removing a name that is not there leaves the list as it is.
  list.SetState_RemoveByName("nothing");
  EXPECT_EQ(compose(list), "Record=EdifView|Y= |zeta=1");
  list.ClearAllParameters();
  EXPECT_EQ(list.Count(), 0);
}

TEST(SortedParameterList, FirstAddedOfOneNameIsFoundAndRemovedFirst) {
  TFastParameterList list;
  list.SetState_AddParameter("K", "1");
  list.SetState_AddParameter("k", "2");
  // Added last but sorted first, so the insertion shifts both entries of the other name and must
  // keep them in order.
  list.SetState_AddParameter("A", "0");
  EXPECT_EQ(compose(list), "A=0|K=1|k=2");
  EXPECT_EQ(*list.GetState_ParameterByName("k")->Value, "1");
  // The entry removed is "K=1", the same one the lookup found, although "k=2" matches the given
  // spelling exactly.
  list.SetState_RemoveByName("k");
  EXPECT_EQ(compose(list), "A=0|k=2");
}

TEST(SortedParameterList, TypedReadsAsATable) {
  TFastParameterList list = parse_fast(
      "B= True |W=no|I= 70000|N=-1|M=65535|S=-32768|R= 1.5 |Exp=1e3|Bad=1.5x|Inf=inf|Nan=nan|Dot=.25|Neg=-2");
  std::string s;
  EXPECT_TRUE(list.GetState_ParameterAsPChar("B", s));
  EXPECT_EQ(s, " True ");
  EXPECT_TRUE(list.GetState_ParameterAsString("B", s));
  EXPECT_EQ(s, "True");
  bool b = false;
  EXPECT_TRUE(list.GetState_ParameterAsBoolean("B", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(list.GetState_ParameterAsBoolean("W", b));
  EXPECT_FALSE(b);
  std::int16_t wb = 5;
  EXPECT_TRUE(list.GetState_ParameterAsWordBool("B", wb));
  // True is stored as -1, all bits set, not as 1.
  EXPECT_EQ(wb, -1);
  EXPECT_TRUE(list.GetState_ParameterAsWordBool("W", wb));
  EXPECT_EQ(wb, 0);
  EXPECT_FALSE(list.GetState_ParameterAsWordBool("None", wb));
  EXPECT_EQ(wb, 0);

  std::int16_t small = 7;
  EXPECT_FALSE(list.GetState_ParameterAsSmallInt("I", small));  // does not fit: left alone
  EXPECT_EQ(small, 7);
  EXPECT_TRUE(list.GetState_ParameterAsSmallInt("S", small));
  EXPECT_EQ(small, -32768);
  std::uint16_t word = 7;
  // -1 is refused rather than wrapped round to 65535, the largest value, which is read next.
  EXPECT_FALSE(list.GetState_ParameterAsWord("N", word));
  EXPECT_EQ(word, 7);
  EXPECT_TRUE(list.GetState_ParameterAsWord("M", word));
  EXPECT_EQ(word, 65535);
  std::int32_t i = 0;
  // The same text that was too large for 16 bits is fine for 32.
  EXPECT_TRUE(list.GetState_ParameterAsInteger("I", i));
  EXPECT_EQ(i, 70000);

  // Blanks around the number, an exponent and a missing leading zero are accepted; trailing text,
  // "inf" and "nan" are not. The expected values are exact in binary, so plain equality is enough.
  struct Real {
    const char* name;
    bool found;
    float value;  // 9: left as it was
  } reals[] = {{"R", true, 1.5f},  {"Exp", true, 1000.0f}, {"Bad", false, 9.0f}, {"Inf", false, 9.0f},
               {"Nan", false, 9.0f}, {"Dot", true, 0.25f},  {"Neg", true, -2.0f}, {"None", false, 9.0f}};
  for (const Real& c : reals) {
    float v = 9.0f;
    EXPECT_EQ(list.GetState_ParameterAsReal(c.name, v), c.found) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }

  EXPECT_TRUE(list.ReadParameterBoolean("B", false));
  EXPECT_TRUE(list.ReadParameterBoolean("None", true));
  EXPECT_EQ(list.ReadParameterInteger("I", 3), 70000);
  // The value "1.5x" exists but is no integer, and the default stands in for it just as for a
  // missing name.
  EXPECT_EQ(list.ReadParameterInteger("Bad", 3), 3);
  EXPECT_EQ(list.ReadParameterInteger("None", 3), 3);
  list.ReadParameterString("R", "dflt", s);
  EXPECT_EQ(s, "1.5");
  list.ReadParameterString("None", "dflt", s);
  EXPECT_EQ(s, "dflt");
  // Guards against clearing the result before the default has been used: with one string in both
  // roles that would return "" instead of "dflt".
  list.ReadParameterString("None", s, s);  // the default may be the result itself
  EXPECT_EQ(s, "dflt");
}

TEST(CachedLookup, NilOrEmptyTextGivesNothing) {
  std::string v = "old";
  EXPECT_FALSE(GetParamValue(nullptr, "A", v));
  EXPECT_EQ(v, "");
  // Set again, since the call above has already emptied it and the next check would otherwise
  // prove nothing.
  v = "old";
  EXPECT_FALSE(GetParamValue("", "A", v));
  EXPECT_EQ(v, "");
  EXPECT_FALSE(GetParamValueStr("", "A", v));
}

TEST(CachedLookup, AChangedTextAtTheSameAddressIsReadAgain) {
  char buffer[64];
  std::string v;
  std::strcpy(buffer, "A= 1 |B=2");
  EXPECT_TRUE(GetParamValue(buffer, "a", v));
  EXPECT_EQ(v, "1");
  EXPECT_TRUE(GetParamValue(buffer, "B", v));
  EXPECT_EQ(v, "2");
  // The shorter text ends after "A=3", but the bytes of "B=2" are still in the buffer behind the
  // terminator. The lookup of B must find neither those nor what was remembered from the first
  // text.
  std::strcpy(buffer, "A=3");
  EXPECT_TRUE(GetParamValue(buffer, "A", v));
  EXPECT_EQ(v, "3");
  EXPECT_FALSE(GetParamValue(buffer, "B", v));
  EXPECT_EQ(v, "");
  std::string same = "A=3";  // the same text elsewhere gives the same answer
  EXPECT_TRUE(GetParamValueStr(same, "A", v));
  EXPECT_EQ(v, "3");
  // Texts beyond the old 64,000-byte copy are read whole.
  std::string big = std::string(70000, 'x') + "=1|Tail=end";
  EXPECT_TRUE(GetParamValueStr(big, "Tail", v));
  EXPECT_EQ(v, "end");
  // Same length as the text before and different only in the last three characters, past the first
  // 70000. Comparing lengths or a leading part would wrongly give "end" again.
  std::string big2 = std::string(70000, 'x') + "=1|Tail=new";
  EXPECT_TRUE(GetParamValueStr(big2, "Tail", v));
  EXPECT_EQ(v, "new");
}

TEST(SetParamValue, SetsAddsAndNormalises) {
  std::string buffer;
  SetParamValue(buffer, "Kind", "Position");
  EXPECT_EQ(buffer, "Kind=Position");
  // The value is trimmed when set, unlike one added to a list directly, which keeps its blanks.
  SetParamValue(buffer, "Kind", "  Line  ");
  EXPECT_EQ(buffer, "Kind=Line");
  SetParamValue(buffer, "kind", "Again");  // the name keeps its first spelling
  EXPECT_EQ(buffer, "Kind=Again");
  buffer = " a = 1 |junk|=3|b=x=y|A=second";
  // Setting one name rewrites the whole text: "junk" and "=3" disappear and " a " becomes "a", but
  // untouched values keep their blanks, so " 1 " stays while the new " v " is trimmed.
  SetParamValue(buffer, " New ", " v ");
  EXPECT_EQ(buffer, "a= 1 |b=x=y|A=second|New=v");
  // An empty value does not remove the entry. Only the first match changes, here "a", and
  // "A=second" is left alone.
  SetParamValue(buffer, "A", "");
  EXPECT_EQ(buffer, "a=|b=x=y|A=second|New=v");
  // A name of blanks only changes nothing, not even by adding an entry.
  SetParamValue(buffer, "  ", "ignored");
  EXPECT_EQ(buffer, "a=|b=x=y|A=second|New=v");
}

}  // namespace
