// Collapse to two levels and the PLA: collapsed networks against the kit's
// evaluator, the PLA covers against it before and after minimisation, the
// PLA text forms, the labels, and a write error ending the run.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "SweepTestKit.h"
#include "cover_oracle.h"
#include "frame/ErrorMsg_c.h"
#include "frame/syTermination.h"
#include "network/Node_func_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Net_collapse_c.h"
#include "optimise/Pla_c.h"
#include "optimise/Unate_c.h"

namespace {

class PlaTest : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override {
    // Clears the global pointer even if a failed assertion left the test before its pla_discard,
    // so that the next test does not start with a stale PLA.
    pla_current = nullptr;
    cover_work_state_reset();
  }
};

// The text pla_write_text writes.
std::string text_of(const pla_record* pla, int32_t type) {
  // A temporary file is opened in binary mode, so the carriage returns arrive here as they were
  // written. For the types that print to standard output, such as 8 and 16, the returned text is
  // empty.
  std::FILE* file = std::tmpfile();
  pla_write_text(file, pla, type);
  std::rewind(file);
  std::string text;
  // c is an int, so that EOF stays distinct from a byte of value 255.
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Table text of one output of a PLA cover over n inputs.
std::string cover_table(const sf_family* cover, int n, int output) {
  // Character m of the result is the output's value at minterm m, 2^n characters in all; an AND of
  // two inputs gives "0001". The tests compare this string with the kit's table for the network.
  oracle::TruthTable t = oracle::truth_table(cover, n, output);
  std::string text;
  for (uint64_t m = 0; m < t.minterms(); ++m) text += t.get(m) ? '1' : '0';
  return text;
}

// Collapse must leave each internal node reading primary inputs alone, with none left unused and
// every output table as before.
TEST_F(PlaTest, CollapsedNetworksKeepEveryOutput) {
  std::mt19937 rng(12);
  for (int k = 0; k < 50; ++k) {
    sweepkit::Shape shape{2 + k % 11, 6 + k % 20, 1 + k % 4, 15};
    std::string text = sweepkit::random_planted_blif(rng, shape);
    network_record* before = sweepkit::read_network(text);
    network_record* after = sweepkit::read_network(text);
    // The input order comes from the untouched network and is used for both, so that the same
    // position in two tables means the same input values.
    std::vector<std::string> order = sweepkit::input_names(before);
    network_collapse_all(after);
    EXPECT_EQ(sweepkit::tables(after, order), sweepkit::tables(before, order)) << text;
    EXPECT_EQ(kit::check_invariants(after), "") << text;
    for (node_record* node : kit::nodes_of(after->nodes)) {
      if (node->type != NODE_INTERNAL) continue;
      EXPECT_GT(node_num_fanout(node), 0) << text;
      for (int i = 0; i < node->fanin_count; ++i) EXPECT_EQ(node->fanin[i]->type, NODE_PRIMARY_INPUT) << text;
    }
    EXPECT_EQ(network_collapse_all(after), 0) << "a second collapse changes nothing";
    network_free(before);
    network_free(after);
  }
}

// The same comparison on named circuits from the fixtures directory, which is found relative to
// TEST_DIR.
TEST_F(PlaTest, CollapsedBenchCircuitsKeepEveryOutput) {
  int checked = 0;
  for (const char* name : {"9symml", "C17", "alu2", "cm42a", "cm82a", "decod", "majority", "z4ml"}) {
    std::string path = std::string(TEST_DIR) + "/../network/fixtures/" + name + ".blif";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    network_record* before = kit::read_blif(text.str());
    network_record* after = kit::read_blif(text.str());
    std::vector<std::string> order = sweepkit::input_names(before);
    network_collapse_all(after);
    EXPECT_EQ(sweepkit::tables(after, order), sweepkit::tables(before, order)) << name;
    EXPECT_EQ(kit::check_invariants(after), "") << name;
    network_free(before);
    network_free(after);
    ++checked;
  }
  EXPECT_EQ(checked, 8);
}

TEST_F(PlaTest, CollapseOfOneNode) {
  network_record* network = kit::read_blif(
      ".model c\n.inputs a b c\n.outputs f g\n.names a b x\n11 1\n.names x c f\n1- 1\n-1 1\n.names a c g\n10 1\n.end\n");
  node_record* f = network_po_at(network, 0)->fanin[0];
  node_record* g = network_po_at(network, 1)->fanin[0];
  // f reads the internal node x, so it changes and reports 1. g already reads just inputs and
  // reports 0.
  EXPECT_EQ(node_collapse_fanins(f), 1);
  EXPECT_EQ(node_collapse_fanins(g), 0);
  for (int i = 0; i < f->fanin_count; ++i) EXPECT_EQ(f->fanin[i]->type, NODE_PRIMARY_INPUT);
  EXPECT_EQ(node_num_cube(f), 2);  // ab + c
  EXPECT_EQ(node_num_literal(f), 3);
  network_free(network);
}

// Type 5 adds the .type line and closes with .end, while type 1 has no .type line and closes with
// .e. No off-set has been computed, so type 5 has just the one on-set cube to print and count.
TEST_F(PlaTest, TextOfAProduct) {
  network_record* network = kit::read_blif(".model p\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  pla_record* pla = pla_from_network(network);
  ASSERT_NE(pla, nullptr);
  EXPECT_EQ(text_of(pla, 5), crlf(".type fr\n.i 2\n.o 1\n.ilb a b\n.ob f\n.p 1\n11 1\n.end\n"));
  EXPECT_EQ(text_of(pla, 1), crlf(".i 2\n.o 1\n.ilb a b\n.ob f\n.p 1\n11 1\n.e\n"));
  EXPECT_STREQ(pla_input_label(0), "a");
  EXPECT_STREQ(pla_input_label(1), "b");
  EXPECT_STREQ(pla_output_label(0), "f");
  // An index past the last input or output gives null.
  EXPECT_EQ(pla_input_label(2), nullptr);
  EXPECT_EQ(pla_output_label(1), nullptr);
  pla_discard(pla);
  EXPECT_EQ(pla_input_label(0), nullptr) << "no PLA, no labels";
  network_free(network);
}

TEST_F(PlaTest, CountsDontCaresAndOffSetAndStripsStars) {
  // g is read straight from input a; the don't-care network covers f at a b'.
  network_record* network = kit::read_blif(".model p\n.inputs a b\n.outputs f g\n.names a b f\n11 1\n.names a g\n1 1\n.end\n");
  // Hangs a separate network on the first one, which supplies the don't-cares. It names only f, so
  // g has none.
  network->exdc = kit::read_blif(".model d\n.inputs a b\n.outputs f\n.names a b f\n10 1\n.end\n");
  node_record* g = network_po_at(network, 1);
  network_change_name(network, g, save_string("*g"));
  pla_record* pla = pla_from_network(network);
  ASSERT_NE(pla, nullptr);
  ASSERT_NE(pla->dont_care, nullptr);
  // The off-set is computed here, from what neither the on-set nor the don't-care set covers,
  // because the types below print it. The assertion on its count makes sure that it contributes
  // rows.
  pla->off_set = complement(cubelist_from_two_covers(pla->on_set, pla->dont_care));
  int32_t off = pla->off_set->count;
  ASSERT_GT(off, 0);
  std::string seven = text_of(pla, 7);
  EXPECT_NE(seven.find(".type fdr\r\n"), std::string::npos) << seven;
  EXPECT_NE(seven.find(".ob f g\r\n"), std::string::npos) << seven;
  // The rows are 2 on-set cubes, 1 don't-care cube and the off-set.
  EXPECT_NE(seven.find(".p " + std::to_string(2 + 1 + off) + "\r\n"), std::string::npos) << seven;
  // The on-set comes first, then the don't-cares. A 1 puts the cube in that output's on-set, a 2
  // in its don't-care set, and ~ says nothing about the output. Thus "10 2~" is f at a b'.
  EXPECT_NE(seven.find("11 1~\r\n1- ~1\r\n10 2~\r\n"), std::string::npos) << seven;
  std::string five = text_of(pla, 5);
  // Type 5 leaves out the don't-care cube, from the count as well as from the rows.
  EXPECT_NE(five.find(".p " + std::to_string(2 + off) + "\r\n"), std::string::npos) << five;
  EXPECT_EQ(five.find(" 2~"), std::string::npos) << five;
  EXPECT_EQ(five.substr(five.size() - 6), ".end\r\n");
  pla_discard(pla);
  network_free(network);
}

TEST_F(PlaTest, EmptyCasesAndTheRestoredFormat) {
  EXPECT_EQ(pla_from_network(nullptr), nullptr);
  network_record* no_outputs = kit::read_blif(".model p\n.inputs a\n.outputs\n.end\n");
  EXPECT_EQ(pla_from_network(no_outputs), nullptr);
  network_free(no_outputs);
  network_record* network = kit::read_blif(".model p\n.inputs a b c\n.outputs f\n.names a b c f\n111 1\n.end\n");
  pla_record* pla = pla_from_network(network);
  // Three inputs with two bits each and an output variable with one bit make four variables and 3
  // * 2 + 1 = 7 bits.
  EXPECT_EQ(cube_layout.num_binary_vars, 3);
  EXPECT_EQ(cube_layout.num_vars, 4);
  EXPECT_EQ(cube_layout.size, 7);
  pla_discard(pla);
  // Discarding the PLA puts back a layout of 20 binary variables, 40 bits, without an output
  // variable. The second pass shows that discarding null leaves that layout in place.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(cube_layout.num_vars, 20);
    EXPECT_EQ(cube_layout.num_binary_vars, 20);
    EXPECT_EQ(cube_layout.size, 40);
    EXPECT_EQ(cube_layout.output, -1);
    pla_discard(nullptr);
  }
  network_free(network);
}

// Collapse, minimise with the off-set, and every output keeps its table.
TEST_F(PlaTest, MinimisedPlaKeepsTheFunction) {
  // The on-set is checked before minimising, so a failure shows whether building the PLA or
  // minimising it went wrong.
  std::mt19937 rng(8);
  for (int k = 0; k < 30; ++k) {
    sweepkit::Shape shape{2 + k % 9, 6 + k % 14, 1 + k % 4, 15};
    std::string text = sweepkit::random_planted_blif(rng, shape);
    network_record* before = sweepkit::read_network(text);
    network_record* network = sweepkit::read_network(text);
    std::vector<std::string> order = sweepkit::input_names(before);
    std::map<std::string, std::string> expected = sweepkit::tables(before, order);
    std::vector<std::string> outputs;
    // Output j of the cover belongs to the j-th output of the network, so the names are collected
    // in that order.
    for (node_record* output : kit::nodes_of(network->outputs)) outputs.push_back(output->name);
    pla_record* pla = pla_from_network(network);
    ASSERT_NE(pla, nullptr);
    int n = int(order.size());
    for (std::size_t j = 0; j < outputs.size(); ++j)
      EXPECT_EQ(cover_table(pla->on_set, n, int(j)), expected[outputs[j]]) << text;
    // An empty don't-care set, with its width taken from the layout that pla_from_network set up.
    // It has to be made while the PLA is alive, since pla_discard changes the layout.
    sf_family* dc = sf_alloc(0, cube_layout.size);
    sf_family* off = complement(cubelist_from_two_covers(pla->on_set, dc));
    // Works on a clone, because the original on-set is needed for the count comparison below and
    // still belongs to the PLA.
    sf_family* minimised = minimize(sf_clone(pla->on_set), dc, off);
    for (std::size_t j = 0; j < outputs.size(); ++j)
      EXPECT_EQ(cover_table(minimised, n, int(j)), expected[outputs[j]]) << text;
    EXPECT_LE(minimised->count, pla->on_set->count);
    sf_release(minimised);
    sf_release(off);
    sf_release(dc);
    pla_discard(pla);
    network_free(before);
    network_free(network);
  }
}

// ---- Listings ----

pla_record* product_pla(network_record*& network) {
  // f is true when a and b differ and g when both are 1, three products in all. The network goes
  // back through the reference because the caller has to free it as well as the PLA.
  network = kit::read_blif(".model p\n.inputs a b\n.outputs f g\n.names a b f\n10 1\n01 1\n.names a b g\n11 1\n.end\n");
  return pla_from_network(network);
}

TEST_F(PlaTest, LabelledListing) {
  network_record* network = nullptr;
  pla_record* pla = product_pla(network);
  // Each input has two labels, the complement first: 0 and 1 belong to a, 2 and 3 to b, and the
  // outputs follow. The old string is released before its slot is cleared.
  mem_release(pla->labels[1]);
  pla->labels[1] = nullptr;  // a made-up name stands in
  testing::internal::CaptureStdout();
  std::string file = text_of(pla, 8);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(file, "");
  // In the rows each input has a pair of columns, complement then true form. The cube a b'
  // therefore reads "~1 1~", followed by its outputs "1~".
  EXPECT_EQ(out, crlf(".option unmerged\n.label v0.bar v0 v1.bar b f g\n.group ( v0.bar v0 ) ( v1.bar b )\n.p 3\n"
                      "~1 1~ 1~\n1~ ~1 1~\n~1 ~1 ~1\n.end\n"));
  pla_discard(pla);
  network_free(network);
}

TEST_F(PlaTest, LabelledListingWrapsLongLabels) {
  network_record* network = nullptr;
  pla_record* pla = product_pla(network);
  // Longer than any fixed buffer of a made-up name.
  std::string long_name(60, 'x');
  mem_release(pla->labels[3]);
  // The slot gets a heap copy, like the label just released from it.
  pla->labels[3] = save_string(long_name.c_str());
  testing::internal::CaptureStdout();
  text_of(pla, 8);
  std::string out = testing::internal::GetCapturedStdout();
  // The line is broken with a backslash before the long name and goes on after one space.
  EXPECT_NE(out.find(".label v0.bar a v1.bar \\\r\n " + long_name + " f g\r\n"), std::string::npos) << out;
  pla_discard(pla);
  network_free(network);
}

TEST_F(PlaTest, EquationListing) {
  network_record* network = nullptr;
  pla_record* pla = product_pla(network);
  testing::internal::CaptureStdout();
  text_of(pla, 16);
  std::string out = testing::internal::GetCapturedStdout();
  // Each output becomes a sum of products followed by an empty line, with ! for a complemented
  // input.
  EXPECT_EQ(out, crlf("f = (a&!b) | (!a&b);\n\ng = (a&b);\n\n"));
  pla_discard(pla);
  network_free(network);
}

TEST_F(PlaTest, StateTableListing) {
  network_record* network = nullptr;
  pla_record* pla = product_pla(network);
  // This type prints the bare cubes, without header or end line.
  EXPECT_EQ(text_of(pla, 128), crlf("10 1~\n01 1~\n11 ~1\n"));
  pla_discard(pla);
  network_free(network);
}

// A PLA of two symbolic variables (3 and 2 parts) before the output.
pla_record* symbolic_pla() {
  // The old layout is released first, then the counts and part sizes are set, and
  // cube_layout_setup derives the rest. The PLA, its labels and its cubes come last because they
  // are sized by that layout. Variable 0 is binary, so its part size is not given here.
  cube_size_release();
  cube_layout.num_binary_vars = 1;
  cube_layout.num_vars = 4;
  cube_layout.part_size = static_cast<int*>(mem_alloc_array(4, sizeof(int)));
  cube_layout.part_size[1] = 3;
  cube_layout.part_size[2] = 2;
  cube_layout.part_size[3] = 1;
  cube_layout_setup();
  pla_record* pla = pla_new();
  pla_labels_alloc(pla);
  const char* names[] = {nullptr, "x", "s0", "s1", "s2", "t0", "t1", "o"};
  // There is one label per part: 2 + 3 + 2 + 1 = 8. Each is a heap copy, and the complemented form
  // of x has none.
  for (int p = 0; p < 8; ++p) pla->labels[p] = names[p] ? save_string(names[p]) : nullptr;
  pla->on_set = cover_alloc(4);
  // Parts: x (0,1) | s (2,3,4) | t (5,6) | o (7).
  for (const char* bits : {"01110011", "01011101", "10110101", "01100011"}) {
    word_set cube = cube_alloc();
    set_make_empty(cube, cube_layout.size);
    for (int p = 0; p < 8; ++p)
      if (bits[p] == '1') set_bit_on(cube, p);
    // The family may move as it grows, so the returned pointer replaces the old one.
    pla->on_set = sf_push_set(pla->on_set, cube);
    cube_release(cube);
  }
  return pla;
}

// A constraint is a group of two or more parts in one cube, weighted by how many cubes share it.
// For variable 1 the cubes hold 110, 011, 110 and 100: {0 1} has weight 2, {1 2} weight 1, and the
// single part counts as unconstrained. Variable 2 has single parts in all four cubes, hence its
// unconstrained weight of 4.
TEST_F(PlaTest, ConstraintsAndTheMultiValuedHeader) {
  pla_record* pla = symbolic_pla();
  EXPECT_EQ(text_of(pla, 256),
            crlf("# Symbolic constraints for variable 1 (Numeric form)\n# unconstrained weight  :=  1\nnum_codes := 3\n"
                 "weight := 2:  0 1\nweight := 1:  1 2\n# Symbolic constraints for variable 2 (Numeric form)\n"
                 "# unconstrained weight  :=  4\nnum_codes := 2\n"));
  EXPECT_EQ(text_of(pla, 512),
            crlf("# Symbolic constraints for variable 1 (Symbolic form)\n#   w := 2: ( s0 s1 )\n#   w := 1: ( s1 s2 )\n"
                 "# Symbolic constraints for variable 2 (Symbolic form)\n"));
  // With two types combined the constraints are printed first. The .mv line then gives 4
  // variables, 1 of them binary, and the sizes 3, 2 and 1 of the others.
  EXPECT_EQ(text_of(pla, 256 | 1).substr(0, 4), "# Sy");
  EXPECT_NE(text_of(pla, 256 | 1).find(".mv 4 1 3 2 1\r\n.ilb x\r\n.ob o\r\n.label var = 1 s0 s1 s2\r\n"
                                       ".label var = 2 t0 t1\r\n.p 4\r\n1 110 01 1\r\n1 011 10 1\r\n"),
            std::string::npos)
      << text_of(pla, 256 | 1);
  pla_discard(pla);
}

// ---- Write errors ----

TEST_F(PlaTest, FullDiskEndsTheRun) {
  // On Linux this device opens normally but refuses written data as if the disk were full. Where
  // it does not exist the test is skipped.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  network_record* network = nullptr;
  pla_record* pla = product_pla(network);
  try {
    // Output is buffered, so the error may show only when the buffer is flushed. The call must
    // notice it even then and throw with exit code 1 instead of returning.
    pla_write_text(full, pla, 5);
    ADD_FAILURE() << "the run went on";
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  std::fclose(full);
  pla_discard(pla);
  network_free(network);
}

}  // namespace
