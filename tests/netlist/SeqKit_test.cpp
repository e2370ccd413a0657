// The sequential kit itself, against hand-worked sequences: each register
// meaning, the reader's word table, the fixed point and its bound, and the
// comparison.
#include <gtest/gtest.h>

#include "ReaderKit.h"
#include "seq_kit.h"

namespace {

using seq::V0;
using seq::V1;
using seq::VX;
using seq::VZ;

// Applies each row (inputs by name) and collects the output after it.
std::string run(const std::string& blif, const std::string& output,
                const std::vector<std::map<std::string, seq::Value>>& rows) {
  seq::Netlist n = seq::read_blif(blif);
  // A new simulator per call means each trace starts from the initial state. Inside a trace,
  // inputs that a row does not name keep their last value, so a row lists only what changes.
  seq::Simulator sim(n);
  std::string trace;
  for (auto& row : rows) {
    sim.apply(row);
    trace += seq::value_char(sim.output(output));
  }
  return trace;
}

// The latch words follow the BLIF order: data, output, kind, control, code and then the terminals.
// The default inputs cover each terminal name used in these tests, and a latch may leave some of
// them unread.
std::string one_latch(const std::string& latch, const std::string& inputs = "c d i j e") {
  return ".model m\n.inputs " + inputs + "\n.outputs q\n.latch " + latch + "\n.end\n";
}

// Inputs start at 0, so row 2 is a rising edge and loads 1. Clearing d in row 3 changes nothing
// until the next rise in row 5 loads 0. The falling-edge form sees d = 0 at its first edge, in row
// 4, and d = 1 only in row 7.
TEST(SeqKit, FlipFlopsLoadOnTheirEdgeOnly) {
  std::vector<std::map<std::string, seq::Value>> rows = {
      {{"d", V1}}, {{"c", V1}}, {{"d", V0}}, {{"c", V0}}, {{"c", V1}}, {{"d", V1}}, {{"c", V0}}};
  EXPECT_EQ(run(one_latch("d q re c 2"), "q", rows), "0111000");
  EXPECT_EQ(run(one_latch("d q fe c 2"), "q", rows), "0000001");
}

// The ah latch follows d while c is 1 and the al latch while c is 0. In row 3 d drops with c at 1:
// ah goes to 0 at once, but al holds its 1 until c falls in row 4.
TEST(SeqKit, LevelLatchesAreTransparentWhileOpen) {
  std::vector<std::map<std::string, seq::Value>> rows = {
      {{"d", V1}}, {{"c", V1}}, {{"d", V0}}, {{"c", V0}}, {{"d", V1}}, {{"c", V1}}};
  EXPECT_EQ(run(one_latch("d q ah c 2"), "q", rows), "010001");
  EXPECT_EQ(run(one_latch("d q al c 2"), "q", rows), "111011");
}

// Row 6 separates the synchronous codes from the asynchronous ones: i rises while c falls. Code 4
// drops to 0 right there, whereas code 0 keeps its 1 until the rising edge in row 7.
TEST(SeqKit, SetAndResetCodes) {
  // Edges of c with i and j set between them.
  std::vector<std::map<std::string, seq::Value>> rows = {
      {{"d", V1}, {"i", V1}}, {{"c", V1}}, {{"c", V0}}, {{"i", V0}}, {{"c", V1}},
      {{"c", V0}, {"d", V0}, {"i", V1}}, {{"c", V1}}, {{"i", V0}, {"j", V1}}, {{"j", V0}}};
  EXPECT_EQ(run(one_latch("d q re c 0 i"), "q", rows), "000011000") << "synchronous reset: d AND NOT i";
  EXPECT_EQ(run(one_latch("d q re c 1 i"), "q", rows), "011111111") << "synchronous set: d OR i";
  EXPECT_EQ(run(one_latch("d q re c 4 i"), "q", rows), "000010000") << "asynchronous clear";
  EXPECT_EQ(run(one_latch("d q re c 5 i"), "q", rows), "111111111") << "asynchronous preset";
  EXPECT_EQ(run(one_latch("d q re c 6 i j"), "q", rows), "111111100") << "preset by i, clear by j";
  EXPECT_EQ(run(one_latch("d q ah c 4 i"), "q", rows), "000010000") << "a level latch cleared";
  EXPECT_EQ(run(one_latch("d q ah c 0 i"), "q", rows), "000011000") << "a level latch with reset while open";
}

// The rise in row 2 comes with e at 0 and is ignored; the one in row 4 loads 1, and the one in row
// 7 is ignored again although d is now 0.
TEST(SeqKit, AClockEnableHoldsTheRegister) {
  std::vector<std::map<std::string, seq::Value>> rows = {
      {{"d", V1}}, {{"c", V1}}, {{"c", V0}, {"e", V1}}, {{"c", V1}}, {{"d", V0}, {"e", V0}}, {{"c", V0}},
      {{"c", V1}}};
  EXPECT_EQ(run(one_latch("d q re c 2 e"), "q", rows), "0001111");
  // 7 words: the init and the enable; the reset waits for the enable too.
  std::vector<std::map<std::string, seq::Value>> reset_rows = {
      {{"d", V1}, {"e", V1}}, {{"c", V1}}, {{"c", V0}, {"e", V0}, {"i", V1}}, {{"c", V1}}, {{"c", V0}, {"e", V1}},
      {{"c", V1}}};
  EXPECT_EQ(run(one_latch("d q re c 0 i e"), "q", reset_rows), "011110");
  std::vector<std::map<std::string, seq::Value>> latch_rows = {
      {{"d", V1}, {"c", V1}}, {{"e", V1}}, {{"d", V0}}, {{"e", V0}}, {{"d", V1}}};
  // For a level latch the enable acts together with the control: c is open from the first row, but
  // d passes only while e is 1.
  EXPECT_EQ(run(one_latch("d q ah c 2 e"), "q", latch_rows), "01000");
}

// Mind the polarity: th drives while c is 0 and tl while c is 1. In the pair, x therefore shows d
// = 1 first, then e = 0 once c rises, then e = 1, and exactly one driver is active in each row.
TEST(SeqKit, TristatesWiresAndBuffers) {
  std::string pair = ".model m\n.inputs c d e\n.outputs x y z\n.latch d x th c 2\n.latch e x tl c 2\n"
                     ".names x y\n1 1\n.names x z\n0 1\n.end\n";
  std::vector<std::map<std::string, seq::Value>> rows = {{{"d", V1}}, {{"c", V1}}, {{"e", V1}}};
  EXPECT_EQ(run(pair, "x", rows), "101");
  EXPECT_EQ(run(pair, "y", rows), "101") << "a buffer is a connection";
  // With a single driver nothing holds x once c is 1, so x floats. The buffer passes the Z on to
  // y, while the inverter turns it into X on z.
  std::string alone = ".model m\n.inputs c d\n.outputs x y z\n.latch d x th c 2\n.names x y\n1 1\n"
                      ".names x z\n0 1\n.end\n";
  EXPECT_EQ(run(alone, "y", rows), "1zz");
  EXPECT_EQ(run(alone, "z", rows), "0xx") << "logic reads Z as X";
  std::string wires = ".model m\n.inputs a\n.outputs q r s\n.latch a q co NIL 2\n.latch a r as NIL 2\n"
                      ".latch a s ke NIL 2\n.end\n";
  std::vector<std::map<std::string, seq::Value>> flips = {{{"a", V1}}, {{"a", V0}}};
  for (const char* out : {"q", "r", "s"}) EXPECT_EQ(run(wires, out, flips), "10") << out;
}

TEST(SeqKit, FeedbackSettlesOrOscillates) {
  // A set-reset latch built from gates holds its state.
  std::string sr = ".model m\n.inputs s r\n.outputs q\n.names r qn q\n00 1\n.names s q qn\n00 1\n.end\n";
  std::vector<std::map<std::string, seq::Value>> rows = {
      {{"s", V1}}, {{"s", V0}}, {{"r", V1}}, {{"r", V0}}};
  EXPECT_EQ(run(sr, "q", rows), "1100");
  // With a at 1 the gates reduce to y = NOT y, which has no stable value. The simulator must give
  // up with an exception instead of looping for ever.
  std::string ring = ".model m\n.inputs a\n.outputs y\n.names a y x\n11 1\n.names x y\n0 1\n.end\n";
  seq::Netlist n = seq::read_blif(ring);
  seq::Simulator sim(n);
  EXPECT_THROW(sim.apply({{"a", V1}}), std::runtime_error);
}

// The code decides what the words after it mean: after 2 a single word is the enable, after 4 it
// is the init, and after 6 two inits come first. A missing code reads as 3, and a number straight
// after the output is the code of a register without a kind.
TEST(SeqKit, TheReaderFollowsTheLatchWordTable) {
  struct Case {
    const char* words;
    int kind, code, control, init, init2, enable;  // 1: the terminal is there
  } cases[] = {
      {"d q", seq::NONE, 3, 0, 0, 0, 0},       {"d q 1", seq::NONE, 1, 0, 0, 0, 0},
      {"d q re c", seq::RE, 3, 1, 0, 0, 0},    {"d q al NIL 4", seq::AL, 4, 0, 0, 0, 0},
      {"d q fe c 2 e", seq::FE, 2, 1, 0, 0, 1}, {"d q fe c 4 i", seq::FE, 4, 1, 1, 0, 0},
      {"d q re c 4 i e", seq::RE, 4, 1, 1, 0, 1}, {"d q re c 6 i j", seq::RE, 6, 1, 1, 1, 0},
      {"d q ah c 6 i j e", seq::AH, 6, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    seq::Netlist n = seq::read_blif(one_latch(c.words));
    ASSERT_EQ(n.registers.size(), 1u) << c.words;
    const seq::Register& r = n.registers[0];
    EXPECT_EQ(r.kind, c.kind) << c.words;
    EXPECT_EQ(r.code, c.code) << c.words;
    // A negative index marks a terminal that is absent, which also covers a control written as
    // NIL.
    EXPECT_EQ(r.control >= 0, c.control == 1) << c.words;
    EXPECT_EQ(r.init >= 0, c.init == 1) << c.words;
    EXPECT_EQ(r.init2 >= 0, c.init2 == 1) << c.words;
    EXPECT_EQ(r.enable >= 0, c.enable == 1) << c.words;
  }
  EXPECT_THROW(seq::read_blif(one_latch("d q xx c 2")), std::runtime_error);
  EXPECT_THROW(seq::read_blif(".model m\n.inputs a\n.outputs y\n.names a b y\n11 1\n.end\n"), std::runtime_error)
      << "b is not driven";
}

// A cold start depends on the register's name: q_not starts at 1, so its inverted output y starts
// at 0 like the plain register. The same circuit with the name "other" starts at 0, gives y = 1
// and is reported as different.
TEST(SeqKit, TheComparisonFindsADifferentRegisterAndStartsInvertedOnesHigh) {
  seq::Netlist rising = seq::read_blif(one_latch("d q re c 2", "c d"));
  seq::Netlist falling = seq::read_blif(one_latch("d q fe c 2", "c d"));
  EXPECT_EQ(seq::compare(rising, rising), "");
  EXPECT_NE(seq::compare(rising, falling), "");
  // Without the warm-up, q_not must start at 1 to match q starting at 0.
  seq::Netlist plain = seq::read_blif(".model m\n.inputs c d\n.outputs y\n.latch d q re c 2\n.names q y\n1 1\n.end\n");
  seq::Netlist inverted = seq::read_blif(
      ".model m\n.inputs c d\n.outputs y\n.names d dn\n0 1\n.latch dn q_not re c 2\n.names q_not y\n0 1\n.end\n");
  seq::CompareOptions cold;
  cold.warmup = 0;
  EXPECT_EQ(seq::compare(plain, inverted, cold), "");
  seq::Netlist renamed = seq::read_blif(
      ".model m\n.inputs c d\n.outputs y\n.names d dn\n0 1\n.latch dn other re c 2\n.names other y\n0 1\n.end\n");
  EXPECT_NE(seq::compare(plain, renamed, cold), "");
  EXPECT_EQ(seq::compare(plain, renamed), "") << "the warm-up loads every register";
}

TEST(SeqKit, TheStimulusKeepsPresetAndClearApartAndControlsAlone) {
  seq::Netlist n = seq::read_blif(one_latch("d q re c 6 i j e"));
  seq::Stimulus s = seq::make_stimulus({&n});
  std::map<std::string, std::size_t> at;
  for (std::size_t k = 0; k < s.inputs.size(); ++k) at[s.inputs[k]] = k;
  int toggles = 0;
  for (std::size_t k = 0; k < s.vectors.size(); ++k) {
    const std::vector<seq::Value>& v = s.vectors[k];
    EXPECT_FALSE(v[at["i"]] == V1 && v[at["j"]] == V1) << k;
    // During the warm-up the enable stays at 1, so that registers can load; the very first vector
    // is exempt.
    if (k < s.warmup_vectors && k > 0) {
      EXPECT_EQ(v[at["e"]], V1) << k;
    }
    if (k == 0) continue;
    // A step changes one control, or only the data.
    int controls = 0, data = 0;
    // Changing two controls at once, or a control together with the data, would make the result
    // depend on which one is seen first.
    for (const char* name : {"c", "i", "j", "e"}) controls += v[at[name]] != s.vectors[k - 1][at[name]];
    data += v[at["d"]] != s.vectors[k - 1][at["d"]];
    EXPECT_LE(controls, 1) << k;
    EXPECT_TRUE(controls == 0 || data == 0) << k;
    toggles += controls;
  }
  // A stimulus that never moved would pass the checks in the loop, so a minimum number of control
  // changes is required as well.
  EXPECT_GT(toggles, 300);
}

TEST(SeqKit, TheNetworkFormMeansWhatTheTextMeans) {
  for (const char* file : {"re6_ce.blif", "al1.blif", "tristate_pair.blif", "kind3.blif", "co.blif"}) {
    std::string text = rk::file_text(std::string(TEST_DIR) + "/fixtures/regs/" + file);
    rk::Read r = rk::read_text(text, rk::Mode::Flat);
    ASSERT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(seq::compare(seq::read_blif(text), seq::from_network(r.net())), "") << file;
  }
}

}  // namespace
