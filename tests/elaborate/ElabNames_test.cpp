// The text helpers of the elaboration: model names made unique, net names
// made from VHDL names, and the constant chains that carry attribute texts.
#include <string>

#include <gtest/gtest.h>

#include "elaborate/Eval_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/syElaborator.h"
#include "frame/MemManage.h"
#include "frame/syPhaseEnvironments.h"
#include "vhdl/Tree_c.h"

namespace {

struct ModelNames : ::testing::Test {
  TElaboratorEnvironment env;
  ModelNames() { elaborator_environment = &env; }
  ~ModelNames() override { elaborator_environment = nullptr; }
  std::string name(const char* text, bool unique) {
    char* n = elab_unique_model_name(text, unique);
    std::string s = n;
    mem_release(n);
    return s;
  }
};

TEST_F(ModelNames, TakenNamesGetTheFirstFreeSuffix) {
  EXPECT_EQ(name("adder", false), "adder");
  EXPECT_EQ(name("adder", true), "adder__1");
  EXPECT_EQ(name("adder", true), "adder__2");
  EXPECT_EQ(name("adder__1", true), "adder__1__1");
  EXPECT_EQ(name("\\Add Er\\", true), "Add Er");  // a blank is refused where the name is written
  EXPECT_EQ(name("\\Add Er\\", true), "Add Er__1");
  // Without make-unique the name stays, taken or not.
  EXPECT_EQ(name("adder", false), "adder");
}

// The module style's macro names are taken before any model is named, in
// any case of their letters; other styles leave them free.
TEST(ReservedMacroNames, EachStyleTakesItsOwnList) {
  struct {
    int32_t style;
    const char* name;
    const char* model;
  } cases[] = {
      {767, "COUNTER", "COUNTER__1"},     {767, "mux", "mux__1"},           {767, "LPM_MUX", "LPM_MUX"},
      {777, "LPM_ADD_SUB", "LPM_ADD_SUB__1"}, {782, "lpm_mult", "lpm_mult__1"}, {777, "COUNTER", "COUNTER"},
      {783, "LPM_COMPARE", "LPM_COMPARE__1"}, {784, "LPM_MUX", "LPM_MUX__1"},   {781, "SCUBA_SUB", "SCUBA_SUB__1"},
      {781, "LPM_MUX", "LPM_MUX"},        {0, "COUNTER", "COUNTER"},        {779, "LPM_MUX", "LPM_MUX"},
  };
  for (const auto& c : cases) {
    TElaboratorEnvironment env;
    elaborator_environment = &env;
    infer_setup(c.style, 0, 0, 0, 0, 0);
    char* n = elab_unique_model_name(c.name, true);
    EXPECT_EQ(std::string(n), c.model) << c.style << " " << c.name;
    mem_release(n);
    elaborator_environment = nullptr;
  }
  infer_setup(0, 0, 0, 0, 0, 0);
}

TEST(NetNames, CharactersWithAMeaningInTheTextAreEscaped) {
  struct {
    const char* vhdl;
    const char* net;
  } cases[] = {
      {"plain_name", "plain_name"},
      {"\\a=b\\", "a%3Db"},
      {"\\x<1>\\", "x%3C1%3E"},
      {"\\*in\\", "%2Ain"},
      {"\\p/q\\", "p%2Fq"},
      {"\\a b\\", "a%20b"},
      {"\\100%\\", "100%25"},
      {"\\#\\", "%23"},
      {"\\a\\\\b\\", "a%5C%5Cb"},
  };
  for (const auto& c : cases) EXPECT_EQ(elab_net_name(c.vhdl), c.net) << c.vhdl;
}

syntax_node* constant(uint32_t value, int32_t high_bit) {
  syntax_node* c = node_new_at(NK_CONSTANT, nullptr);
  c->constant.value = int32_t(value);
  c->constant.high_bit = high_bit;
  return c;
}

// Characters as a value: the first character is the highest byte.
syntax_node* text_chain(const std::string& text, int bits_per_word) {
  std::vector<bool> bits;
  for (auto c = text.rbegin(); c != text.rend(); ++c)
    for (int i = 0; i < 8; ++i) bits.push_back((static_cast<unsigned char>(*c) >> i) & 1);
  syntax_node* head = nullptr;
  syntax_node** tail = &head;
  for (std::size_t from = 0; from < bits.size(); from += bits_per_word) {
    std::size_t n = std::min<std::size_t>(bits_per_word, bits.size() - from);
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint32_t(bits[from + i]) << i;
    *tail = constant(v, int32_t(n) - 1);
    tail = &(*tail)->bits;
  }
  return head;
}

TEST(ConstantText, TheWholeChainIsRead) {
  for (const std::string text : {"a", "pins", "1,2,3,4,5,6,7,8,9,10,11,12", "LOC=P17"}) {
    for (int word : {1, 7, 8, 32}) {
      syntax_node* chain = text_chain(text, word);
      EXPECT_EQ(constant_to_string(chain), text) << text << " in words of " << word;
      node_dispose(chain);
    }
  }
  EXPECT_EQ(constant_to_string(nullptr), "");
  syntax_node* line_end = constant(10, 7);
  EXPECT_EQ(constant_to_string(line_end), "\r");
  node_dispose(line_end);
}

TEST(ConstantText, BitpackMakesWordsOfAtMost32Bits) {
  // 40 single bits, every third one set.
  syntax_node* head = nullptr;
  syntax_node** tail = &head;
  for (int i = 0; i < 40; ++i) {
    *tail = constant(i % 3 == 0, 0);
    tail = &(*tail)->bits;
  }
  syntax_node* packed = bitpack(head);
  ASSERT_NE(packed, nullptr);
  ASSERT_NE(packed->bits, nullptr);
  EXPECT_EQ(packed->bits->bits, nullptr);
  EXPECT_EQ(packed->constant.high_bit, 31);
  EXPECT_EQ(packed->bits->constant.high_bit, 7);
  uint64_t expected = 0;
  for (int i = 0; i < 40; ++i)
    if (i % 3 == 0) expected |= uint64_t(1) << i;
  EXPECT_EQ(uint32_t(packed->constant.value), uint32_t(expected));
  EXPECT_EQ(uint32_t(packed->bits->constant.value), uint32_t(expected >> 32));
  node_dispose(packed);

  // A chain with anything but plain constants stays as it is.
  syntax_node* mixed = constant(1, 0);
  mixed->bits = node_new_at(NK_STATE, nullptr);
  EXPECT_EQ(bitpack(mixed), mixed);
  EXPECT_EQ(mixed->bits->kind, NK_STATE);
  node_dispose(mixed);
}

}  // namespace
