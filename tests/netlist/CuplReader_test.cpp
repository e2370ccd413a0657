// The test-side CUPL reader and the PLD register rebuild are oracles: hand
// written texts with the meanings worked out here, and the texts they
// must refuse.
#include <gtest/gtest.h>

#include "cupl_reader.h"
#include "pld_rebuild.h"
#include "seq_kit.h"

namespace {

// Checks cupl::read and pld::rebuild against meanings worked out by hand. A text is read into a
// cupl::Design, whose logic pld::rebuild turns into a seq::Netlist, given the input names, the
// output names and a target. That netlist is either simulated on all 16 vectors of four inputs or
// compared with a BLIF design. The remaining tests look at what the reader keeps of the
// declarations, and at texts and names that must raise std::runtime_error. This header goes before
// the texts that should be accepted in full, while the refusal tests pass bare equations.
const char* const kHeader =
    "/* created by hand */\nName       t;\nPartno     None;\nDate       01:02:03;\nDevice     Virtual;\n\n"
    "/*** Declarations ****/\n\n";

// The output y of one equation over a b c d on every input vector, as a
// string of '0'/'1' from vector 0 (a = bit 0).
std::string table_of(const std::string& equation) {
  // The equation must bring its own semicolon, as only a newline is added after it. Since the pin
  // names come back through names_in, a wrongly read section would also spoil the table.
  std::string text = std::string(kHeader) +
                     "/*** Inputs ****/\n  Pin  =  a;\n  Pin  =  b;\n  Pin  =  c;\n  Pin  =  d;\n\n"
                     "/*** Outputs ****/\n  Pin  =  y;\n\n/*** Logic Equations ****/\n\n   " +
                     equation + "\n";
  cupl::Design design = cupl::read(text);
  seq::Netlist n = pld::rebuild(design.logic, {design.names_in("Inputs"), design.names_in("Outputs")}, pld::CUPL);
  seq::Simulator sim(n);
  std::string table;
  for (int m = 0; m < 16; ++m) {
    std::map<std::string, seq::Value> in;
    // Bit i of m drives the i-th letter: m = 5 sets a and c to 1 and leaves b and d at 0.
    for (int i = 0; i < 4; ++i) in[std::string(1, char('a' + i))] = (m >> i) & 1 ? seq::V1 : seq::V0;
    sim.apply(in);
    table += seq::value_char(sim.output("y"));
  }
  return table;
}

// Uses the same bit order as table_of, so the two strings match position by position. For a || (b
// && c) the result is "0101011101010111". It holds nothing but '0' and '1', so an output shown as
// another character fails the comparison.
std::string table_from(bool (*f)(bool, bool, bool, bool)) {
  std::string table;
  for (int m = 0; m < 16; ++m) table += f(m & 1, m & 2, m & 4, m & 8) ? '1' : '0';
  return table;
}

// From tightest to loosest the order is !, &, #, $. The rows are chosen so that a wrong grouping
// changes the table: for "a # b & c" vector 1 (only a set) gives 1, while (a # b) & c would give
// 0. For "a $ b # c" vector 5 (a and c set) gives 0, while (a $ b) # c would give 1.
TEST(CuplReader, OperatorsBindNotAndOrXorInThatOrder) {
  struct Case {
    const char* equation;
    bool (*f)(bool, bool, bool, bool);
  } cases[] = {
      {"y = a # b & c;", [](bool a, bool b, bool c, bool) { return a || (b && c); }},
      {"y = !a & b;", [](bool a, bool b, bool, bool) { return !a && b; }},
      {"y = a $ b # c;", [](bool a, bool b, bool c, bool) { return a != (b || c); }},
      {"y = a $ (!b);", [](bool a, bool b, bool, bool) { return a == b; }},
      {"y = ! (a & b #\n      c);", [](bool a, bool b, bool c, bool) { return !((a && b) || c); }},
      {"y = a $ b $ c $ d;", [](bool a, bool b, bool c, bool d) { return (a != b) != (c != d); }},
      {"y = 'b'1;", [](bool, bool, bool, bool) { return true; }},
      {"y = 'b'0 # d;", [](bool, bool, bool, bool d) { return d; }},
  };
  for (const Case& c : cases) EXPECT_EQ(table_of(c.equation), table_from(c.f)) << c.equation;
}

TEST(CuplReader, DeclarationsKeepTheirSectionAndNumber) {
  cupl::Design d = cupl::read(std::string(kHeader) +
                              "/*** Inputs ****/\n  Pin 3  =  a;\n  Pinnode  =  b;\n\n/*** Outputs ****/\n"
                              "  Pin  =  q;\n\n/*** Nodes ****/\n  Pinnode 20  =  n;\n\n/*** Subcircuits ****/\n\n"
                              "   box( q, n0a );\n\n/*** Logic Equations ****/\n\n   q.d = a & n;\n");
  // Must be an ASSERT, because the checks below index up to declarations[3].
  ASSERT_EQ(d.declarations.size(), 4u);
  EXPECT_EQ(d.declarations[0].number, "3");
  EXPECT_FALSE(d.declarations[0].pinnode);
  EXPECT_TRUE(d.declarations[1].pinnode);
  EXPECT_EQ(d.names_in("Inputs"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.names_in("Outputs"), (std::vector<std::string>{"q"}));
  EXPECT_EQ(d.names_in("Nodes"), (std::vector<std::string>{"n"}));
  // Declarations stay in text order across the sections, a, b, q, n, so index 3 is the node n.
  EXPECT_EQ(d.declarations[3].number, "20");
  EXPECT_EQ(d.header.at("Name"), "t");
  // The value contains colons itself and must come back whole, without the closing semicolon.
  EXPECT_EQ(d.header.at("Date"), "01:02:03");
  ASSERT_EQ(d.subcircuits.size(), 1u);
  EXPECT_EQ(d.subcircuits[0].model, "box");
  EXPECT_EQ(d.subcircuits[0].actuals, (std::vector<std::string>{"q", "n0a"}));
  // An equation is listed by its left side with the extension kept. The box call in the subcircuit
  // section must not appear here.
  EXPECT_EQ(d.equations, (std::vector<std::string>{"q.d"}));
}

TEST(CuplReader, RefusesWhatIsNotCupl) {
  const char* texts[] = {
      "   y = a;\n   y = b;\n",  // defined twice
      "   y = a &;\n",
      "   y = (a;\n",
      "   y a;\n",
      "/* open comment\n",
      "   y = 'b'2;\n",
  };
  // The exception type matters: a throw of anything other than std::runtime_error or a type
  // derived from it fails the test as well.
  for (const char* text : texts) EXPECT_THROW(cupl::read(text), std::runtime_error) << text;
}

// A register rebuilt from its extension names behaves as the latch
// written by hand.
TEST(PldRebuild, RegistersFromTheirNames) {
  // The blif text is only the body of the model, as the loop adds the .model, .inputs, .outputs
  // and .end lines. In the tristate rows an enable of e pairs with the latch type tl and an enable
  // of !e with th.
  struct Case {
    const char* why;
    pld::Target target;
    const char* equations;  // over inputs c a b i j e and the outputs listed
    const char* outputs;
    const char* blif;  // the same design
  } cases[] = {
      {"CUPL flip-flop with reset and enable", pld::CUPL,
       "   q.d = a & b;\n   q.ck = c;\n   q.ar = i;\n   q.ce = e;\n   y = q & a;\n", "q y",
       ".names a b d\n11 1\n.latch d q re c 4 i e\n.names q a y\n11 1\n"},
      {"CUPL latch, gate active low", pld::CUPL, "   q.l = a;\n   q.le = c;\n   q.ap = i;\n   q.ar = j;\n", "q",
       ".latch a q al c 6 i j\n"},
      {"CUPL synchronous preset", pld::CUPL, "   q.d = a;\n   q.ckmux = !c;\n   q.sp = i;\n", "q",
       ".latch a q fe c 1 i\n"},
      {"CUPL tristate pin with feedback", pld::CUPL, "   x = a;\n   x.oe = e;\n   y = x & b;\n", "x y",
       ".latch a x tl e 2\n.names x b y\n11 1\n"},
      {"CUPL register on a tristate pin", pld::CUPL, "   x.d = a;\n   x.ck = c;\n   x.oe = !e;\n", "x",
       ".latch a q re c 2\n.latch q x th e 2\n"},
      {"open ABEL pin register and its feedback", pld::OABEL,
       "   q.reg = a;\n   q.c = c;\n   q.sr = i;\n   y = q.fb & b;\n", "q y",
       ".latch a q re c 0 i\n.names q b y\n11 1\n"},
      {"open ABEL buried latch, gate active high", pld::OABEL, "   r.d = a;\n   r.lh = c;\n   y = r.q;\n", "y",
       ".latch a r ah c 2\n.names r y\n1 1\n"},
      {"open ABEL inverted pin: the reset presets the pin", pld::OABEL, "   q.reg = a;\n   q.c = c;\n   q.ar = i;\n",
       "q-", ".latch a q re c 5 i\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // No pins are declared in this text, so the input and output names have to be handed to
    // rebuild directly.
    std::string text = std::string(kHeader) + "/*** Logic Equations ****/\n\n" + c.equations;
    cupl::Design d = cupl::read(text);
    std::vector<std::string> outputs;
    std::istringstream words(c.outputs);
    for (std::string w; words >> w;) outputs.push_back(w);
    // The target selects the extension names that apply: the CUPL rows clock a register with .ck
    // or .ckmux, the open ABEL rows with .c. The output names go in with a trailing '-' still
    // attached.
    seq::Netlist back = pld::rebuild(d.logic, {{"c", "a", "b", "i", "j", "e"}, outputs}, c.target);
    std::string outs;
    // BLIF has no mark for an inverted pin, so "q-" is declared as plain q there. The inversion is
    // then expressed by the latch line of that row.
    for (const std::string& o : outputs) outs += " " + (o.back() == '-' ? o.substr(0, o.size() - 1) : o);
    std::string blif = ".model m\n.inputs c a b i j e\n.outputs" + outs + "\n" + c.blif + ".end\n";
    // An empty string means that no difference was found. Otherwise the returned text appears in
    // the failure message.
    EXPECT_EQ(seq::compare(seq::read_blif(blif), back), "");
  }
}

TEST(PldRebuild, RefusesNamesItCannotPlace) {
  struct Case {
    const char* equations;
    const char* outputs;
  } cases[] = {
      {"   q.ck = c;\n", "q"},                  // a clock without data
      {"   q.d = a;\n", "q"},                   // data without a clock
      {"   q.d = a;\n   q.ck = c;\n   q.ar = i;\n   q.sr = j;\n", "q"},  // two kinds of init
      {"   y = z;\n", "y"},                     // z is nobody's
      {"   q.zz = a;\n", "y"},                  // no such extension
      {"   y = a;\n", "w"},                     // an output pin without a value
  };
  for (const Case& c : cases) {
    // Reading stays outside EXPECT_THROW, so these texts must be valid CUPL even without a header.
    // A throw from the reader would fail the test instead of passing for a refusal by rebuild.
    cupl::Design d = cupl::read(c.equations);
    // The outputs text is not split at spaces here, unlike in the test above, so a row can name
    // just one output.
    EXPECT_THROW(pld::rebuild(d.logic, {{"c", "a", "b", "i", "j", "e"}, {c.outputs}}, pld::CUPL), std::runtime_error)
        << c.equations;
  }
}

}  // namespace
