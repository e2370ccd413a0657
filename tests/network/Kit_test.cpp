// The network test kit: builder, writer, evaluator and the cadical miter
// checked against each other and against hand-computed tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "network/NetChk_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network_kit.h"

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TEST_DIR) + "/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Kit, EvaluatorMatchesHandTables) {
  // Inputs a (bit 0 of the pattern index), b, c.
  network_record* net = kit::read_blif(
      ".model h\n.inputs a b c\n.outputs and or maj xor k1 k0\n"
      ".names a b and\n11 1\n.names a b or\n1- 1\n-1 1\n"
      ".names a b c maj\n11- 1\n1-1 1\n-11 1\n.names a b xor\n10 1\n01 1\n"
      ".names k1\n1\n.names k0\n.end\n");
  kit::TruthTables t = kit::truth_tables(net);
  EXPECT_EQ(kit::table_text(t, 0), "00010001");
  EXPECT_EQ(kit::table_text(t, 1), "01110111");
  EXPECT_EQ(kit::table_text(t, 2), "00010111");
  EXPECT_EQ(kit::table_text(t, 3), "01100110");
  EXPECT_EQ(kit::table_text(t, 4), "11111111");
  EXPECT_EQ(kit::table_text(t, 5), "00000000");
  // Another input order permutes the table.
  kit::TruthTables swapped = kit::truth_tables(net, {"c", "b", "a"});
  EXPECT_EQ(kit::table_text(swapped, 2), "00010111");
  EXPECT_EQ(kit::table_text(swapped, 0), "00000011");
  network_free(net);
}

TEST(Kit, OffSetRowsAreComplemented) {
  network_record* net = kit::read_blif(".model o\n.inputs a b c\n.outputs n\n.names a b c n\n11- 0\n--1 0\n.end\n");
  EXPECT_EQ(kit::table_text(kit::truth_tables(net), 0), "11100000");
  network_free(net);
}

TEST(Kit, WideInputsSpanManyWords) {
  // Parity of 8 inputs through a chain of exclusive ors.
  std::string text = ".model p\n.inputs";
  for (int i = 0; i < 8; ++i) text += " i" + std::to_string(i);
  text += "\n.outputs p7\n.names i0 p0\n1 1\n";
  for (int i = 1; i < 8; ++i)
    text += ".names p" + std::to_string(i - 1) + " i" + std::to_string(i) + " p" + std::to_string(i) + "\n10 1\n01 1\n";
  network_record* net = kit::read_blif(text + ".end\n");
  std::string table = kit::table_text(kit::truth_tables(net), 0);
  ASSERT_EQ(table.size(), 256u);
  for (int p = 0; p < 256; ++p) EXPECT_EQ(table[p] - '0', __builtin_popcount(p) & 1) << p;
  network_free(net);
}

TEST(Kit, RejectsInputOutsideTheSubset) {
  for (const char* text : {".model x\n.inputs a\n.outputs y\n.names a y\n1 1\n0 0\n.end\n",
                           ".model x\n.inputs a\n.outputs y\n.names b y\n1 1\n.end\n",
                           ".model x\n.inputs a\n.outputs y\n.gate and2 a=a y=y\n.end\n",
                           ".model x\n.inputs a\n.outputs z\n.names a y\n1 1\n.end\n"})
    EXPECT_THROW(network_free(kit::read_blif(text)), std::runtime_error) << text;
}

class Bench : public ::testing::TestWithParam<const char*> {};

TEST_P(Bench, RoundTripKeepsStructureAndFunction) {
  network_record* net = kit::read_blif(fixture(GetParam()));
  EXPECT_EQ(kit::check_invariants(net), "");
  // Benchmark covers are not always minimum base (z4ml leaves an input
  // unused); anything else is a fault of the kit or the network code.
  error_buffer_init();
  if (!network_check(net)) {
    EXPECT_NE(std::string(error_buffer_text()).find("node is not minimum base"), std::string::npos);
  }
  error_buffer_free();
  std::string written = kit::write_blif(net);
  network_record* again = kit::read_blif(written);
  EXPECT_EQ(kit::check_invariants(again), "");
  EXPECT_EQ(kit::write_blif(again), written);
  EXPECT_EQ(network_count_pi(again), network_count_pi(net));
  EXPECT_EQ(network_count_po(again), network_count_po(net));
  // An output whose driver also feeds other nodes is written through a
  // buffer, so only the second trip is structurally identical.
  EXPECT_GE(network_count_internal(again), network_count_internal(net));
  if (network_count_pi(net) <= 16) {
    EXPECT_EQ(kit::truth_tables(again).tables, kit::truth_tables(net).tables);
  }
  EXPECT_EQ(kit::prove(net, again), kit::Verdict::Equal);
  network_free(net);
  network_free(again);
}

TEST_P(Bench, MiterFindsAFlippedLiteral) {
  network_record* net = kit::read_blif(fixture(GetParam()));
  network_record* copy = network_clone(net);
  EXPECT_EQ(kit::prove(net, copy), kit::Verdict::Equal);
  // Flip the first literal of the first output's driver: the outputs differ.
  node_record* driver = network_po_at(copy, 0)->fanin[0];
  ASSERT_TRUE(driver->function && driver->function->count > 0);
  unsigned* cube = sf_set_at(driver->function, 0);
  int position = 0;
  while (position < driver->fanin_count && cube_input_value(cube, position) == 3) ++position;
  ASSERT_LT(position, driver->fanin_count);
  cube_set_input_value(cube, position, 3 - cube_input_value(cube, position));
  EXPECT_EQ(kit::prove(net, copy), kit::Verdict::Different);
  if (network_count_pi(net) <= 16) {
    EXPECT_NE(kit::truth_tables(copy).tables, kit::truth_tables(net).tables);
  }
  network_free(net);
  network_free(copy);
}

INSTANTIATE_TEST_SUITE_P(Kit, Bench,
                         ::testing::Values("C17.blif", "cm82a.blif", "z4ml.blif", "9symml.blif", "majority.blif",
                                           "parity.blif", "decod.blif", "cm42a.blif", "alu2.blif", "C499.blif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
