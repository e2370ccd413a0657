// Round trips through the BLIF writer and the reader: the text is a fixpoint
// after the first pass, and the function survives, in the file form and in
// the in-memory form that carries a design between the optimiser's phases.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReaderKit.h"
#include "blif_file_form.h"
#include "frame/VirtualFile.h"
#include "netlist/WR_blif_c.h"
#include "network_kit.h"
#include "random_network.h"

namespace {

// The file form of the network (its names legalised by the writer).
std::string written(TLogicNetwork* network) {
  std::string path = rk::scratch_dir() + "rt_written.blif";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Write_Blif(file, network, 0, 0);
  std::fclose(file);
  std::string text = rk::file_text(path);
  std::remove(path.c_str());
  return text;
}

std::string vfile_text(virtual_file_type* file) {
  std::string text, line;
  while (vfile_get_line(file, line) == 0) text += line + "\n";
  return text;
}

std::string model_text(Ph_network_t* design) {
  virtual_file_type* file = vfile_create();
  blif_write_model(file, design);
  std::string text = vfile_text(file);
  vfile_free(file);
  return text;
}

// A copy whose latch outputs are named by latch order: a writer may name a
// latch output after the port it drives.
network_record* latch_outputs_by_order(network_record* network) {
  network_record* copy = network_clone(network);
  int i = 0;
  for (latch_record* latch : kit::latches_of(copy))
    network_change_name(copy, latch->output, save_string(("latch" + std::to_string(i++)).c_str()));
  return copy;
}

kit::Verdict same_function(network_record* a, network_record* b) {
  network_record* x = latch_outputs_by_order(a);
  network_record* y = latch_outputs_by_order(b);
  kit::Verdict verdict = kit::prove(x, y);
  network_free(x);
  network_free(y);
  return verdict;
}

// The lines of a text, sorted, with every generated name ("[17]") as "[g]":
// generated numbers and the place of a buffer that the sweep moved differ
// between reads.
std::multiset<std::string> lines_without_generated_names(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
      std::size_t end = line.find(']', i);
      if (line[i] == '[' && end != std::string::npos && end > i + 1 &&
          line.find_first_not_of("0123456789", i + 1) == end) {
        out += "[g]";
        i = end + 1;
        continue;
      }
      out += line[i++];
    }
    lines.insert(out);
  }
  return lines;
}

TEST(ReadRoundTrip, FileFormIsAFixpointAndKeepsTheFunction) {
  SKIP_WITHOUT_CADICAL();
  for (const std::string& path : rk::bench_files()) {
    SCOPED_TRACE(path);
    rk::Read first = rk::read_text(rk::file_text(path), rk::Mode::Network, path.c_str(), true);
    ASSERT_EQ(first.status, 1) << first.errors;
    std::string text1 = written(first.network);
    rk::Read second = rk::read_text(text1, rk::Mode::Network, "w1.blif", true);
    ASSERT_EQ(second.status, 1) << second.errors << text1;
    EXPECT_EQ(same_function(first.net(), second.net()), kit::Verdict::Equal);
    EXPECT_EQ(network_count_latches(second.net()), network_count_latches(first.net()));
    std::string text2 = written(second.network);
    rk::Read third = rk::read_text(text2, rk::Mode::Network, "w2.blif", true);
    ASSERT_EQ(third.status, 1) << third.errors;
    EXPECT_EQ(written(third.network), text2);
  }
}

TEST(ReadRoundTrip, InMemoryModelFormIsAFixpointAndKeepsTheFunction) {
  SKIP_WITHOUT_CADICAL();
  for (const std::string& path : rk::bench_files()) {
    SCOPED_TRACE(path);
    rk::Read first = rk::read_text(rk::file_text(path), rk::Mode::Flat, path.c_str(), true);
    ASSERT_EQ(first.status, 1) << first.errors;
    network_record* original = network_clone(first.net());
    std::string text1 = model_text(first.design);
    rk::Read second = rk::read_text(text1, rk::Mode::Flat, nullptr, false, 1);
    ASSERT_EQ(second.status, 1) << second.errors << text1;
    EXPECT_EQ(same_function(original, second.net()), kit::Verdict::Equal);
    std::string text2 = model_text(second.design);
    rk::Read third = rk::read_text(text2, rk::Mode::Flat, nullptr, false, 1);
    ASSERT_EQ(third.status, 1) << third.errors;
    EXPECT_EQ(model_text(third.design), text2);
    network_free(original);
  }
}

TEST(ReadRoundTrip, RegisterDetailsAndInstancesSurviveTheInMemoryForm) {
  const char* text =
      ".model top\n.inputs d clk en r a\n.outputs q y\n.attrib keep 4 1\n.loc src/f.vhd 12 sig\n"
      ".clatch d q re clk 4 r\n.latch d q2 ah clk 2 en\n.attrib macrocell 4 1\n.loc src/f.vhd 20\n"
      ".macro bb u1 i=-a o=+y\n.names q2 z\n0 1\n.outputs z\n.end\n";
  rk::Read first = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(first.status, 1) << first.errors;
  std::string text1 = model_text(first.design);
  rk::Read second = rk::read_text(text1, rk::Mode::Flat, nullptr, false, 1);
  ASSERT_EQ(second.status, 1) << second.errors << text1;
  EXPECT_EQ(lines_without_generated_names(model_text(second.design)), lines_without_generated_names(text1));
  auto latches = kit::latches_of(second.net());
  ASSERT_EQ(latches.size(), 2u);
  EXPECT_EQ(latches[0]->clatch, 1);
  EXPECT_EQ(latches[0]->initial_value, 4);
  EXPECT_STREQ(latches[0]->source_file, "src/f.vhd");
  EXPECT_EQ(latches[0]->source_line, 12);
  EXPECT_STREQ(latches[0]->signal_name, "sig");
  ASSERT_NE(latches[0]->init, nullptr);
  EXPECT_EQ(latches[1]->kind, LATCH_ACTIVE_HIGH);
  ASSERT_NE(latches[1]->clock_enable, nullptr);
  EXPECT_STREQ(latches[1]->clock_enable->fanin[0]->name, "en");
}

}  // namespace

namespace {

TEST(ReadRoundTrip, AttributesKeepTheirOrder) {
  const char* text =
      ".model top\n.inputs d clk a\n.outputs q y\n.attrib first 1 x\n.attrib second 2 7\n.latch d q re clk 2\n"
      ".attrib one 1 u\n.attrib two 3 0101\n.macro bb u1 i=-a o=+y\n.end\n";
  rk::Read first = rk::read_text(text, rk::Mode::Flat);
  ASSERT_EQ(first.status, 1) << first.errors;
  std::string written = model_text(first.design);
  EXPECT_NE(written.find(".attrib first 1 x\n.attrib second 2 7\n.latch d q re clk 2\n"), std::string::npos) << written;
  EXPECT_NE(written.find(".attrib one 1 u\n.attrib two 3 0101\n"), std::string::npos) << written;
}

}  // namespace

namespace {

// Generated networks of every shape: one read removes every buffer in front
// of an output and merges repeated fanins, so what is written once reads
// back to the same text in the file form; the kit's reader finds the
// function unchanged.
TEST(ReadRoundTrip, GeneratedShapesAreAFixpointAfterOneRead) {
  std::mt19937 rng(11);
  randomnet::node_shape ugly;
  ugly.ugly = 2;
  for (int round = 0; round < 120; ++round) {
    std::string text = randomnet::random_blif(rng, 3 + round % 9, 4 + round % 23, ugly);
    SCOPED_TRACE(text);
    rk::Read first = rk::read_text(text, rk::Mode::Network, "g.blif", true);
    ASSERT_EQ(first.status, 1) << first.errors;
    std::string named = blif_file_form(first.network->GetNetwork()), legal = written(first.network);
    for (const std::string& once : {named, legal}) {
      rk::Read second = rk::read_text(once, rk::Mode::Network, "w.blif", true);
      ASSERT_EQ(second.status, 1) << second.errors << once;
      EXPECT_EQ(blif_file_form(second.network->GetNetwork()), once);
      randomnet::expect_same_text_function(text, once, once);
    }
    rk::Read flat = rk::read_text(text, rk::Mode::Flat, nullptr, false, 1);
    ASSERT_EQ(flat.status, 1) << flat.errors;
    std::string model = model_text(flat.design);
    rk::Read again = rk::read_text(model, rk::Mode::Flat, nullptr, false, 1);
    ASSERT_EQ(again.status, 1) << again.errors << model;
    // The read's sweep may leave a node that only the next sweep reduces (a
    // node that becomes reducible once a constant fanin is collapsed), so
    // this form is a fixpoint from the second read on.
    std::string twice = model_text(again.design);
    rk::Read third = rk::read_text(twice, rk::Mode::Flat, nullptr, false, 1);
    ASSERT_EQ(third.status, 1) << third.errors << twice;
    EXPECT_EQ(model_text(third.design), twice);
    randomnet::expect_same_text_function(text, twice, twice);
    if (HasFailure()) return;
  }
}

// An input that is also listed as an output keeps its name on both ports,
// in every form, and no buffer line joins them.
TEST(ReadRoundTrip, AnInputListedAsAnOutputKeepsItsName) {
  const std::string text = ".model m\n.inputs a b\n.outputs a y\n.names a b y\n11 1\n.end\n";
  rk::Read first = rk::read_text(text, rk::Mode::Network, "p.blif", true);
  ASSERT_EQ(first.status, 1) << first.errors;
  for (const std::string& once : {blif_file_form(first.network->GetNetwork()), written(first.network)}) {
    EXPECT_NE(once.find(".inputs a b\r\n.outputs a y\r\n"), std::string::npos) << once;
    EXPECT_EQ(once.find(".names a a"), std::string::npos) << once;
    network_record* kit_read = kit::read_blif(once);
    EXPECT_EQ(kit::names_of(kit::nodes_of(kit_read->inputs)), (std::vector<std::string>{"a", "b"}));
    network_free(kit_read);
    randomnet::expect_same_text_function(text, once, once);
  }
  rk::Read flat = rk::read_text(text, rk::Mode::Flat, nullptr, false, 1);
  ASSERT_EQ(flat.status, 1) << flat.errors;
  std::string model = model_text(flat.design);
  EXPECT_NE(model.find(".inputs a b\n.outputs a y\n"), std::string::npos) << model;
}

}  // namespace
