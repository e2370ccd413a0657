// Every message of the reader, from small bad texts: its wording, its line
// and whether the read fails.
#include <gtest/gtest.h>

#include "ReaderKit.h"
#include "network_kit.h"

namespace {

// Drives the reader with short faulty or odd texts and compares status and messages with fixed
// expectations. Most situations are rows of one table that a single loop reads; separate tests
// cover what a row cannot express, such as output to the sink, a result with two valid orders, or
// a read without a source name. The status separates three outcomes: 1 for a network, 0 for a
// failed read and -1 when the text held nothing to read.
struct Case {
  const char* text;
  // A row with 1 and a message is a warning: the read still delivers a network.
  int status;
  const char* errors;  // the whole error buffer
};

const Case cases[] = {
    {".search\n", 0, "\"t.blif\", line 1: missing file name for search\n"},
    {".search /nonexistent/x.blif\n", 0, "\"t.blif\", line 1: search file /nonexistent/x.blif not found\n"},
    {".search /dev/null\n", 0, "\"t.blif\", line 1: search file /dev/null not found\n"},
    {".attrib x y z\n", 0, "\"t.blif\", line 1: .attrib requires a name, an integer kind and a value\n"},
    {".exdc\n", 0, "\"t.blif\", line 1: external don't care w/o associated network\n"},
    {".model m\n.inputs a\n.outputs b\n.names a b\n1 1\n.exdc\n.names q\n2\n.end\n", 0,
     "\"t.blif\", line 8: bad character in PLA table\n\"t.blif\", line 8: bad/missing external don't care network\n"},
    {".model m\n.cover 1 x 1 a b\n", 0, "\"t.blif\", line 2: .cover requires nin, nout, nterm\n"},
    {".model m\n.cover 1 2 1 a b\n", 0, "\"t.blif\", line 2: only single-output .cover allowed\n"},
    {".model m\n.gate nand2 a=x\n", 0, "\"t.blif\", line 2: cannot process .gate without a library\n"},
    {".model m\n.mlatch x\n", 0, "\"t.blif\", line 2: cannot process .mlatch without a library\n"},
    {".model m\n.subckt\n", 0, "\"t.blif\", line 2: missing name in subckt\n"},
    {".model m\n.subckt sub u1 a\n", 0, "\"t.blif\", line 2: bad format for formal := actual in .subckt: a\n"},
    {".model m\n.inputs a a\n", 0, "\"t.blif\", line 2: input 'a' is multiply defined\n"},
    {".model m\n.code s0\n", 0, "\"t.blif\", line 2: .code should have exactly 2 arguments\n"},
    {".model m\n.code s0 01\n", 0, "\"t.blif\", line 2: stg not present, cannot set code\n"},
    {".model m\n.cycle x\n", 0, "\"t.blif\", line 2: .cycle requires single real argument\n"},
    {".model m\n.cycle 1 2\n", 0, "\"t.blif\", line 2: .cycle requires single real argument\n"},
    {".model m\n.inputs c\n.clock c\n", 0, "\"t.blif\", line 3: clock c is multiply defined\n"},
    {".model m\n.clock c\n.clock_event x r'c\n", 0,
     "\"t.blif\", line 3: .clock_event must have event time as first argument\n"},
    {".model m\n.clock c\n.clock_event 1.0 x'c\n", 0, "\"t.blif\", line 3: transition must be r or f in .clock_event x'c\n"},
    {".model m\n.clock c\n.clock_event 1.0 r'd\n", 0, "\"t.blif\", line 3: clock d not found in clock_list\n"},
    {".model m\n.clock c\n.clock_event 1.0 (r'c 1.0)\n", 0,
     "\"t.blif\", line 3: min and max values incorrectly specified for clock edge r'c\n"},
    {".model m\n.clock c\n.outputs c\n.clock_event 1.0 (r'c 1.0 2.0\n", 1,
     "\"t.blif\", line 4: warning: missing parentheses in event specifcation for clock edge r'c\n"},
    {".model m\n.names\n", 0, "\"t.blif\", line 2: Too few names following .names\n"},
    {".model m\n.names a\n1\n.names a\n1\n", 0, "\"t.blif\", line 4: fatal: output 'a' is multiply defined\n"},
    {".model m\n.inputs a\n.names b a\n1 1\n", 0, "\"t.blif\", line 3: fatal: output 'a' is multiply defined\n"},
    {".model m\n.names a b\n1 1\n0 0\n", 0, "\"t.blif\", line 4: must give F or R, but not both\n"},
    {".model m\n.names a b\n11 1\n", 0, "\"t.blif\", line 3: bad character in PLA table\n"},
    {".model m\n.names a b\n1 2\n", 0, "\"t.blif\", line 3: bad character in PLA table\n"},
    {".model m\n.names a b\nx 1\n", 0, "\"t.blif\", line 3: bad character in PLA table\n"},
    {".model m\n.names b\n1 1\n", 0, "\"t.blif\", line 3: bad character in PLA table\n"},
    {".model m\n.end\n.model m\n", 0, "\"t.blif\", line 3: model m already defined\n"},
    {".model m\n.end\n.names a\n1\n", 0, "\"t.blif\", line 3: model m already defined\n"},
    {".model m\n.latch a\n", 0, "\"t.blif\", line 2: latch input and output must be specified\n"},
    {".model m\n.latch a b re c 2 d e f g\n", 0, "\"t.blif\", line 2: too many parameters for .latch\n"},
    {".model m\n.inputs a\n.outputs b\n.latch a b\n", 1,
     "\"t.blif\", line 4: warning: no latch value specified (undefined assumed)\n"},
    {".model m\n.inputs a c\n.outputs b\n.latch a b re c\n", 1,
     "\"t.blif\", line 4: warning: no latch value specified (undefined assumed)\n"},
    {".model m\n.latch a b 7\n", 0, "\"t.blif\", line 2: latch value can only be 0, 1, 2, 3, 4, 5 or 6\n"},
    {".model m\n.latch a b 12\n", 0, "\"t.blif\", line 2: latch value can only be 0, 1, 2, 3, 4, 5 or 6\n"},
    {".model m\n.latch a b re c x\n", 0, "\"t.blif\", line 2: latch value can only be 0, 1, 2, 3, 4, 5 or 6\n"},
    {".model m\n.latch a b xx c 2\n", 0, "\"t.blif\", line 2: latch type can only be re/fe/ah/al/as\n"},
    {".model m\n.inputs b\n.latch a b re c 2\n", 0, "\"t.blif\", line 3: latch output b is already defined\n"},
    {".model m\n.names b\n1\n.latch a b re c 2\n", 0, "\"t.blif\", line 4: latch output b is already defined\n"},
    {".model m\n.inputs a c e f g\n.outputs b\n.latch a b re c 2 e f g\n", 1, "\"t.blif\", line 4: latch value must be 6\n"},
    {".model m\n.inputs a\n.outputs b\n.names a c b\n11 1\n.end\n", 1,
     "Warning: network `m', node \"c\" is not driven (zero assumed)\n"},
    {".model m\n.inputs a b\n.outputs c\n.names a c\n1 1\n", 1, "Warning: network `m', node \"b\" does not fanout\n"},
    {".model m\n.inputs a\n.outputs b\n.latch a b 0\n.latch_order b\n", 1, "model `m': .latch_order unnecessary\n"},
    {".model m\n.inputs a\n.outputs b\n.names a b\n1 1\n.exdc\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n", 0,
     "fatal: output z appears only in the external don't care network.\\n\n"},
    {".model m\n.inputs a\n.outputs b\n.names a b\n1 1\n.exdc\n.inputs a q\n.outputs b\n.names a q b\n11 1\n.end\n", 0,
     "fatal: input q appears only in the external don't care  network.\\n\n"},
    {".model top\n.inputs a\n.outputs b\n.subckt sub u1 x=a y=b\n.end\n"
     ".model sub\n.inputs i\n.outputs o\n.names i o\n1 1\n.end\n",
     0,
     "model `top', \".subckt sub\": formal argument \"y\" not part of `sub'\n"
     "model `top', \".subckt sub\": formal argument \"x\" not part of `sub'\n"},
    {".model top\n.inputs a a2\n.outputs b\n.subckt sub u1 i=a i=a2 o=b\n.end\n"
     ".model sub\n.inputs i\n.outputs o\n.names i o\n1 1\n.end\n",
     0, "model `top', \".subckt sub\": formal argument \"i\" specified twice\n"},
    {".model top\n.inputs a\n.outputs b\n.names a b\n1 1\n.subckt sub u1 i=a o=b\n.end\n"
     ".model sub\n.inputs i\n.outputs o\n.names i o\n1 1\n.end\n",
     0, "model `top', \".subckt sub\": in \"o=b\", \"o\" is output but \"b\" already has function\n"},
};

TEST(ReadMessages, EachMessageWithItsLine) {
  for (const Case& c : cases) {
    // Rows have no names, so the text itself identifies the one that failed.
    SCOPED_TRACE(c.text);
    rk::Read r = rk::read_text(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, c.errors);
    // A network must exist exactly when the status is 1, so a failed read may not hand out a
    // partly built one.
    EXPECT_EQ(r.network != nullptr, c.status == 1);
  }
}

TEST(ReadMessages, TwoModelsThatInstantiateEachOtherAreACycle) {
  // Each model places the other, so neither can be completed first and the resolution gets stuck
  // with both.
  const char* text =
      ".model a\n.inputs x\n.outputs y\n.subckt b u x=x y=y\n.end\n"
      ".model b\n.inputs x\n.outputs y\n.subckt a u x=x y=y\n.end\n";
  rk::Read r = rk::read_text(text);
  EXPECT_EQ(r.status, 0);
  // Both names must be listed, but their order is left open.
  EXPECT_TRUE(r.errors == "Cyclic model dependency detected, probably involving:\na\nb\n" ||
              r.errors == "Cyclic model dependency detected, probably involving:\nb\na\n")
      << r.errors;
}

TEST(ReadMessages, StrayLinesAndOddModelNamesGoToTheSinkAndReadingGoesOn) {
  // The capture has to exist before the read starts, since the lines are written to the sink while
  // reading.
  kit::SinkCapture sink;
  rk::Read r = rk::read_text(".model m\n.inputs a\n.outputs b\nfoo bar baz\n.names a b\n1 1\n.subckt x=y u\n.end\n",
                             rk::Mode::Flat);
  EXPECT_EQ(r.status, 1) << r.errors;
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0], "\"t.blif\", line 4: foo bar baz");
  // The two spaces and the written-out backslash and n belong to the message.
  EXPECT_EQ(sink.lines[1], "\"t.blif\", line 7: calling subckt x=y  (contains `=')\\n");
}

TEST(ReadMessages, FileLinesCountContinuationsCommentsAndBlankLines) {
  const char* text = ".model m\n# comment\n\n.names a \\\n b\n1 1\n.names b\n1\n";
  rk::Read r = rk::read_text(text, rk::Mode::Network, "t.blif", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "\"t.blif\", line 7: fatal: output 'b' is multiply defined\n");
}

TEST(ReadMessages, WithoutASourceNameMessagesHaveNoPrefix) {
  rk::Read r = rk::read_text(".model m\n.latch a\n", rk::Mode::Network, nullptr);
  EXPECT_EQ(r.errors, "latch input and output must be specified\n");
}

TEST(ReadMessages, NothingReadIsMinusOne) {
  // None of these texts starts a model. The two dot commands are accepted without opening one, so
  // the outcome is -1 and not the 0 of a failed read.
  for (const char* text : {"", "# only a comment\n", ".wire_load_slope 0.00\n", ".end_local\n"}) {
    rk::Read r = rk::read_text(text, rk::Mode::Network, "t.blif", true);
    EXPECT_EQ(r.status, -1) << text;
    // As with a failed read, the caller gets no network, so -1 must not be taken for success.
    EXPECT_EQ(r.network, nullptr);
  }
}

}  // namespace
