// The symbol-logic library reader: scanners, body choice, pins, equations
// and their tokens, defaults for open pins, line ends, broken libraries, and
// a random round trip through libraries written by the test.
#include <gtest/gtest.h>

#include <random>

#include "PldTestKit.h"
#include "Symbols.h"

using pldkit::TScratch;
using pldkit::WriteFile;

namespace {

// Each token as "text KIND".
std::vector<std::string> Tokens(const TSymbolEquation& eq) {
  std::vector<std::string> out;
  // A blank token shows as its own blank, the joining blank and the kind, hence the two leading
  // blanks of "  OTHER" in the expectations below.
  for (const TEquationToken& t : eq.Tokens) out.push_back(t.Text + " " + t.Kind);
  return out;
}

// The token texts run together: "Y=A&B;".
std::string Text(const TSymbolEquation& eq) {
  std::string out;
  for (const TEquationToken& t : eq.Tokens) out += t.Text;
  return out;
}

// Lines joined with LF (crlf: CR LF); the last line gets its line end too.
std::string Lines(const std::vector<std::string>& lines, bool crlf = false) {
  std::string out;
  for (const std::string& l : lines) out += l + (crlf ? "\r\n" : "\n");
  return out;
}

// Writes library text to a scratch directory and hands back a reader that has already searched it,
// so a test states only the library and what it expects.
class SymbolsTest : public testing::Test {
 protected:
  // A reader of a library holding text, after Find(symbol).
  std::unique_ptr<TSymbols> Read(const std::string& text, const std::string& symbol, int family = 5,
                                 const std::string& device = "TST22", bool* found = nullptr) {
    // The counter gives each call its own file, so several readers in one test do not overwrite
    // each other's library.
    std::string path = dir / ("lib" + std::to_string(++files_) + ".sdf");
    WriteFile(path, text);
    auto reader = std::make_unique<TSymbols>(path, std::uint8_t(family), device);
    bool ok = reader->Find(symbol);
    // A caller that passes found judges the result itself, which the failure tests need. Otherwise
    // a failed Find is reported with the reader's error, but the reader is still returned and the
    // test goes on.
    if (found) *found = ok;
    else EXPECT_TRUE(ok) << reader->Error();
    return reader;
  }
  TScratch dir;
  int files_ = 0;
};

const std::vector<std::string> kAnd2 = {"SYMBOL AND2 3", "PINS", "A-PIN B-PIN Y-PIN", "BODY", "Y = A & B;", "END", "%%"};

}  // namespace

TEST(SymbolScanners, PinLineAndPinEntryTokens) {
  struct TCase {
    std::string Line;
    bool Entries;  // the pin-line scanner, else the pin-entry one
    std::vector<std::string> Tokens;
  };
  // With Entries true a dash stays inside the token ("A-PIN"); with false it splits ("A", "PIN").
  // Quotes are removed and protect blanks and dashes between them, and an unclosed quote runs to
  // the end of the line.
  const TCase cases[] = {
      {"A-PIN B-PIN", true, {"A-PIN", "B-PIN"}},
      {"\t(A-PIN,B-PIN);[C-HID] ", true, {"A-PIN", "B-PIN", "C-HID"}},
      {"'A B' C", true, {"A B", "C"}},  // a quoted entry keeps its blanks
      {"'open quote, rest", true, {"open quote, rest"}},
      {"A-PIH", false, {"A", "PIH"}},
      {"A-B-C", false, {"A", "B", "C"}},
      {"'x y'-PIN", false, {"x y", "PIN"}},
      {"  ,;  ", true, {""}},
      {"'A-B'", false, {"A-B"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    std::string line = c.Line, token;
    std::vector<std::string> got;
    // The body runs at least once, so a line of delimiters only yields one empty token. The loop
    // ends because a scan also removes the delimiters behind its token: after "C-HID" the rest "]
    // " must be gone, or a fourth, empty token would be recorded.
    do {
      (c.Entries ? ScanPinsLineToken : ScanPinToken)(line, token);
      got.push_back(token);
    } while (!line.empty());
    EXPECT_EQ(got, c.Tokens);
  }
}

TEST(SymbolScanners, EquationTokens) {
  struct TCase {
    std::string Line, Before, Word, After, Rest;
  };
  // One scan cuts a line into the separators before a word, the word, the separators after it and
  // the rest. " = !A;" gives "= !", "A", ";" and nothing left: blanks at the edges of a run go,
  // the one inside stays. A tab is no separator here, so "A\tB" is one word.
  const TCase cases[] = {
      {"Y = A & B;", "", "Y", "=", "A & B;"},
      {" = !A;", "= !", "A", ";", ""},
      {"[Q0, Q1].D = X", "[", "Q0", ",", "Q1].D = X"},
      {"'b'1 ;", "", "'b'1", ";", ""},
      {"  ;  ", ";", "", "", ""},
      {"", "", "", "", ""},
      {"A\tB # C", "", "A\tB", "#", "C"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    std::string line = c.Line, before, word, after;
    ScanEquationToken(line, before, word, after);
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(word, c.Word);
    EXPECT_EQ(after, c.After);
    EXPECT_EQ(line, c.Rest);
  }
}

TEST(SymbolScanners, FamilyClasses) {
  // The loop covers the whole range of the byte, so codes from 10 up are pinned as belonging to
  // neither class; a symbol read for them can only use a device, device-family or plain body.
  for (int f = 0; f < 256; ++f) {
    bool cpld = f == 3 || f == 7 || f == 8 || f == 9;
    bool spld = f == 0 || f == 1 || f == 2 || f == 4 || f == 5 || f == 6;
    EXPECT_EQ(IsCpldFamily(std::uint8_t(f)), cpld) << f;
    EXPECT_EQ(IsSimplePldFamily(std::uint8_t(f)), spld) << f;
  }
}

TEST_F(SymbolsTest, ChoosesTheDeviceBodyThenFamilyThenClassThenPlain) {
  // Each body's equation names its body.
  const std::vector<std::string> all = {
      "SYMBOL G 2",   "PINS",      "A-PIN Y-PIN",          "BODY",         "Y = PLAIN;",     "END",
      "BODY-SPLD",    "Y = SPLD;", "END",                  "BODY-CPLD",    "Y = CPLD;",      "END",
      "BODY-FAMILY-TS", "Y = TS;", "END",                  "BODY-FAMILY-XY", "Y = XY;",      "END",
      "BODY-TST22",   "Y = DEV;",  "END",                  "%%"};
  // Copies the library without the named bodies. Headers are compared whole, so dropping "BODY"
  // leaves "BODY-SPLD" in place.
  auto without = [&](std::vector<std::string> drop) {
    std::vector<std::string> out;
    bool skipping = false;
    for (const std::string& l : all) {
      if (l.starts_with("BODY")) skipping = std::find(drop.begin(), drop.end(), l) != drop.end();
      if (!skipping) out.push_back(l);
      // The reset comes after the copy so that the END of a dropped body is dropped with it; the
      // "%%" that follows is kept.
      if (l == "END") skipping = false;
    }
    return out;
  };
  struct TCase {
    std::vector<std::string> Drop;
    int Family;
    std::string Device, Body, Equation;
  };
  // Rows remove the best match step by step. TST22 begins with TS, so BODY-FAMILY-TS beats the
  // class body for family 5 and family 8 alike. In the last two rows the body of the family's own
  // class is gone, and the plain BODY is taken rather than the body of the other class.
  const TCase cases[] = {
      {{}, 5, "tst22", "BODY-TST22", "Y=DEV;"},  // the device name is upper-cased
      {{"BODY-TST22"}, 5, "TST22", "BODY-FAMILY-TS", "Y=TS;"},
      {{"BODY-TST22"}, 8, "TST22", "BODY-FAMILY-TS", "Y=TS;"},
      {{"BODY-TST22"}, 5, "XYZ", "BODY-FAMILY-XY", "Y=XY;"},
      {{"BODY-TST22", "BODY-FAMILY-TS"}, 5, "TST22", "BODY-SPLD", "Y=SPLD;"},
      {{"BODY-TST22", "BODY-FAMILY-TS"}, 8, "TST22", "BODY-CPLD", "Y=CPLD;"},
      {{"BODY-TST22", "BODY-FAMILY-TS"}, 12, "TST22", "BODY", "Y=PLAIN;"},
      {{"BODY-TST22", "BODY-FAMILY-TS"}, 255, "TST22", "BODY", "Y=PLAIN;"},
      {{"BODY-TST22", "BODY-FAMILY-TS", "BODY-CPLD"}, 9, "TST22", "BODY", "Y=PLAIN;"},
      {{"BODY-TST22", "BODY-FAMILY-TS", "BODY-SPLD"}, 0, "TST22", "BODY", "Y=PLAIN;"},
  };
  // BODY-FAMILY-XY is still in the library here and must not match TST22.
  for (int f : {0, 1, 2, 4, 5, 6}) {
    auto r = Read(Lines(without({"BODY-TST22", "BODY-FAMILY-TS"})), "G", f, "TST22");
    EXPECT_EQ(r->Body(), "BODY-SPLD") << f;
  }
  for (int f : {3, 7, 8, 9}) {
    auto r = Read(Lines(without({"BODY-TST22", "BODY-FAMILY-TS"})), "G", f, "TST22");
    EXPECT_EQ(r->Body(), "BODY-CPLD") << f;
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body + " family " + std::to_string(c.Family) + " " + c.Device);
    auto r = Read(Lines(without(c.Drop)), "G", c.Family, c.Device);
    EXPECT_EQ(r->Body(), c.Body);
    // A fatal check, since the next line indexes the first equation.
    ASSERT_EQ(r->Equations().size(), 1u);
    EXPECT_EQ(Text(r->Equations()[0]), c.Equation);
  }
}

TEST_F(SymbolsTest, OfTwoMatchingFamilyLinesTheLastCounts) {
  // T and TST both begin TST22, so both headers match and the later one replaces the earlier. The
  // Q body after them does not match and must leave that choice alone.
  auto r = Read(Lines({"SYMBOL G 2", "PINS", "A-PIN Y-PIN", "BODY-FAMILY-T", "Y = T;", "END", "BODY-FAMILY-TST",
                       "Y = TST;", "END", "BODY-FAMILY-Q", "Y = Q;", "END", "%%"}),
                "G", 5, "TST22");
  EXPECT_EQ(r->Body(), "BODY-FAMILY-TST");
  EXPECT_EQ(Text(r->Equations()[0]), "Y=TST;");
}

TEST_F(SymbolsTest, EquationTokensAndPins) {
  auto r = Read(Lines(kAnd2), "AND2");
  EXPECT_EQ(r->SymbolName(), "AND2");
  EXPECT_EQ(r->PinCount(), 3);
  EXPECT_TRUE(r->IsLogicSymbol());
  ASSERT_EQ(r->Equations().size(), 1u);
  // The reference points into the reader's own data, so r has to outlive it.
  const TSymbolEquation& eq = r->Equations()[0];
  // No blank tokens appear because each blank here lies between a word and a separator; compare
  // the next test, where blanks lie inside separator runs.
  EXPECT_EQ(Tokens(eq), (std::vector<std::string>{"Y PIN", "= OTHER", "A PIN", "& OPERATOR", "B PIN", "; OTHER"}));
  EXPECT_EQ(eq.OutputPins, std::vector<std::string>{"Y"});
  EXPECT_EQ(eq.InputPins, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(eq.SinglePin);
  // Reading a library leaves Net empty on each token.
  for (const TEquationToken& t : eq.Tokens) EXPECT_EQ(t.Net, "");
}

TEST_F(SymbolsTest, SeparatorRunsBecomeOneTokenPerCharacter) {
  auto r = Read(Lines({"SYMBOL F 4", "PINS", "A-PIN B-PIN C-PIN Y-PIN", "BODY", "Y = !(A # B) $ C.D;",
                       "[A, Y] = B;", "Y = Y;", "Y = 'b'1;", "%%"}),
                "F");
  ASSERT_EQ(r->Equations().size(), 4u);
  // The run between Y and A is "= !(" and becomes four tokens, its inner blank included. D is a
  // plain word because the symbol lists no pin of that name, so it is absent from the inputs too.
  EXPECT_EQ(Tokens(r->Equations()[0]),
            (std::vector<std::string>{"Y PIN", "= OTHER", "  OTHER", "! OPERATOR", "( OTHER", "A PIN", "# OPERATOR",
                                      "B PIN", ") OTHER", "  OTHER", "$ OPERATOR", "C PIN", ". OTHER", "D OTHER",
                                      "; OTHER"}));
  EXPECT_EQ(r->Equations()[0].InputPins, (std::vector<std::string>{"A", "B", "C"}));
  // The side of "=" decides: both names in the brackets on the left are outputs.
  EXPECT_EQ(r->Equations()[1].OutputPins, (std::vector<std::string>{"A", "Y"}));
  EXPECT_EQ(r->Equations()[1].InputPins, std::vector<std::string>{"B"});
  EXPECT_TRUE(r->Equations()[2].SinglePin);  // one name on both sides
  EXPECT_EQ(r->Equations()[2].InputPins, std::vector<std::string>{"Y"});
  // The constant is no pin, so Y is the only pin name met and the equation counts as single-pin.
  EXPECT_TRUE(r->Equations()[3].SinglePin);
  EXPECT_EQ(Tokens(r->Equations()[3]), (std::vector<std::string>{"Y PIN", "= OTHER", "'b'1 OTHER", "; OTHER"}));
}

TEST_F(SymbolsTest, MultiLineEquationsAndTheRestOfALine) {
  // Line breaks may fall anywhere in an equation, even between the output and its "=". A semicolon
  // ends it and the rest of that line is dropped: "rest", "note" and also the complete "Y = A;"
  // behind "= B;".
  auto r = Read(Lines({"SYMBOL M 3", "PINS", "A-PIN", "B-PIN", "Y-PIN", "BODY", "Y = A", "  & B", "  # !A;  rest",
                       "", "   ", "Y", "= B; Y = A;", "Y = (A # B", "  ) ;  note", "Y", ";", "", "END", "%%"}),
                "M");
  // A fifth equation here would mean that the text behind a semicolon had been read.
  ASSERT_EQ(r->Equations().size(), 4u);
  EXPECT_EQ(Text(r->Equations()[2]), "Y= (A#B) ;");  // a continuation ") ;" ends the equation
  EXPECT_EQ(Text(r->Equations()[3]), "Y;");
  // The breaks before "&" and "#" leave no blank token; the blank shown comes from "# !", which
  // stands on one line.
  EXPECT_EQ(Text(r->Equations()[0]), "Y=A&B# !A;");
  // Inputs are listed once per occurrence in order, so A appears twice.
  EXPECT_EQ(r->Equations()[0].InputPins, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(Text(r->Equations()[1]), "Y=B;");
}

TEST_F(SymbolsTest, PinsAndPadKinds) {
  // The quoted 'x y' is one entry on the pin line, and its blank then splits it into name x and
  // kind y. Five pins are declared, so the sixth entry, E, is ignored.
  auto r = Read(Lines({"SYMBOL P 5", "PINS", "A-PIH  'x y'", "(B-IPIN,C-OPHI);", "D-HID E", "BODY", "A;", "%%"}), "P");
  std::vector<std::string> pins;
  for (const TSymbolPin& p : r->Pins()) pins.push_back(p.Name + "/" + p.Kind + "/" + p.DefaultNet);
  EXPECT_EQ(pins, (std::vector<std::string>{"A/PIH/", "x/y/", "B/IPIN/", "C/OPHI/", "D/HID/"}));
  // One pad kind among the pins, here IPIN on B, is enough to make the whole symbol a pad.
  EXPECT_FALSE(r->IsLogicSymbol());
  EXPECT_TRUE(r->IsPinName("C"));
  EXPECT_FALSE(r->IsPinName("c"));
  for (const char* kind : {"OPIN", "IOPIN"}) {
    auto pad = Read(Lines({"SYMBOL Q 1", "PINS", std::string("A-") + kind, "BODY", "A;", "%%"}), "Q");
    EXPECT_FALSE(pad->IsLogicSymbol()) << kind;
  }
  auto logic = Read(Lines({"SYMBOL Q 1", "PINS", "A-ipin", "BODY", "A;", "%%"}), "Q");
  EXPECT_TRUE(logic->IsLogicSymbol());  // kinds compare exactly
}

TEST_F(SymbolsTest, WhatIsNotFound) {
  struct TCase {
    const char* What;
    std::vector<std::string> Lines;
    std::string Error;
  };
  // SYMBOL must start its line and PINS must be a line of its own without even a trailing blank.
  // In the last case the "%%" has to stop the search for a body, or S would be given the equations
  // of T.
  const TCase cases[] = {
      {"three pins declared, two listed",
       {"SYMBOL S 3", "PINS", "A-PIN B-PIN", "BODY", "A;", "%%"}, "S declares 3 pins and lists 2"},
      {"no PINS line", {"SYMBOL S 1", "A-PIN", "BODY", "A;", "%%"}, "the line after SYMBOL S is not PINS"},
      {"PINS with a blank", {"SYMBOL S 1", "PINS ", "A-PIN", "BODY", "A;", "%%"}, "the line after SYMBOL S is not PINS"},
      {"symbol line last", {"SYMBOL S 1"}, "the line after SYMBOL S is not PINS"},
      {"no symbol", {"SYMBOL T 1", "PINS", "A-PIN", "BODY", "A;", "%%"}, "no line SYMBOL S"},
      {"name case", {"SYMBOL s 1", "PINS", "A-PIN", "BODY", "A;", "%%"}, "no line SYMBOL S"},
      {"symbol not first", {" SYMBOL S 1", "PINS", "A-PIN", "BODY", "A;", "%%"}, "no line SYMBOL S"},
      {"no count", {"SYMBOL S", "PINS", "A-PIN", "BODY", "A;", "%%"}, "S has no pin count"},
      {"no body for the family", {"SYMBOL S 1", "PINS", "A-PIN", "BODY-CPLD", "A;", "%%"}, "S has no BODY"},
      {"no body at all, next symbol after it",
       {"SYMBOL S 1", "PINS", "A-PIN", "%%", "SYMBOL T 1", "PINS", "B-PIN", "BODY", "B;", "%%"}, "S has no BODY"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Starts as true so that the false checked below can only have come from Find.
    bool found = true;
    auto r = Read(Lines(c.Lines), "S", 5, "TST22", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(r->Error(), c.Error);
  }
}

TEST_F(SymbolsTest, TheSymbolLineTakesTokensAfterItsKeyword) {
  // AND2X comes first to show that names are compared as whole tokens, not as prefixes. The second
  // header uses a bracket and a comma, which delimit here as they do on pin lines.
  auto r = Read(Lines({"SYMBOL AND2X 3", "PINS", "Q-PIN", "BODY", "Q;", "%%", "SYMBOL(AND2, 1)", "PINS", "A-PIN",
                       "BODY", "A;", "%%"}),
                "AND2");
  EXPECT_EQ(r->PinCount(), 1);
  EXPECT_EQ(r->Pins()[0].Name, "A");
}

TEST_F(SymbolsTest, DefaultsOnlyInTheirShape) {
  struct TCase {
    std::string Line, Default;
  };
  // A default is taken only from a pin name, one "=", a single word and a semicolon; text behind
  // the semicolon does not matter. Operators, a doubled "=", a missing semicolon, an unknown pin
  // or a name in other case leave the pin without a default, and the library still reads.
  const TCase cases[] = {
      {"EN = 'b'1 ;", "'b'1"}, {"EN='b'0;", "'b'0"}, {"EN = VCC ; rest", "VCC"},
      {"EN 'b'1 ;", ""},       {"X = 'b'1 ;", ""},   {"en = 'b'1 ;", ""},
      {"EN = !B ;", ""},       {"EN = B & C;", ""},  {"EN == B;", ""},
      {"EN = B", ""},          {"!EN = B;", ""},     {"EN = ;", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    auto r = Read(Lines({"SYMBOL E 3", "PINS", "A-PIN EN-PIN Y-PIN", "BODY", "Y = A & EN;", "END", "BODY-UNCONNECTED",
                         c.Line, "END", "%%"}),
                  "E");
    EXPECT_EQ(r->Pins()[1].DefaultNet, c.Default);
    EXPECT_EQ(r->Pins()[0].DefaultNet, "");
    // Lines under BODY-UNCONNECTED never count as equations, whether or not they gave a default.
    EXPECT_EQ(r->Equations().size(), 1u);
  }
}

TEST_F(SymbolsTest, BodyHeadersEndEquationsWithAndWithoutEnd) {
  for (bool end : {true, false}) {
    SCOPED_TRACE(end ? "bodies closed by END" : "no END lines");
    std::vector<std::string> lines = {"SYMBOL X 3", "PINS", "A-PIN B-PIN Y-PIN", "BODY-SPLD", "Y = A & !B", "  # !A & B;"};
    // Both blocks follow the BODY-SPLD already in lines. For family 5 the reader must pass over
    // the CPLD body to reach the defaults; for family 7 it must pass over the SPLD body first.
    for (std::vector<std::string> more : {std::vector<std::string>{"BODY-CPLD", "Y = A $ B;"},
                                          std::vector<std::string>{"BODY-UNCONNECTED", "B = 'b'0 ;"}}) {
      // Closes the body before the one being added; the last body gets its END after the loop.
      if (end) lines.push_back("END");
      lines.insert(lines.end(), more.begin(), more.end());
    }
    if (end) lines.push_back("END");
    lines.push_back("%%");
    auto spld = Read(Lines(lines), "X", 5);
    // Without END lines the BODY-CPLD header alone has to end the SPLD body, or "Y = A $ B;" would
    // be counted as a second equation.
    ASSERT_EQ(spld->Equations().size(), 1u);
    EXPECT_EQ(Text(spld->Equations()[0]), "Y=A& !B# !A&B;");
    // Defaults belong to the symbol, not to one body: both families see the same value for B.
    EXPECT_EQ(spld->Pins()[1].DefaultNet, "'b'0");
    auto cpld = Read(Lines(lines), "X", 7);
    ASSERT_EQ(cpld->Equations().size(), 1u);
    EXPECT_EQ(Text(cpld->Equations()[0]), "Y=A$B;");
    EXPECT_EQ(cpld->Pins()[1].DefaultNet, "'b'0");
  }
}

TEST_F(SymbolsTest, TheSectionEndKeepsTheNextSymbolsDefaults) {
  // Both symbols have a pin named A, so a search for defaults that ran past "%%" would put the
  // 'b'1 of symbol B on the pin of symbol A.
  auto r = Read(Lines({"SYMBOL A 2", "PINS", "A-PIN Y-PIN", "BODY", "Y = A;", "%%", "SYMBOL B 2", "PINS", "A-PIN Y-PIN",
                       "BODY", "Y = A;", "BODY-UNCONNECTED", "A = 'b'1 ;", "%%"}),
                "A");
  EXPECT_EQ(r->Pins()[0].DefaultNet, "");
}

TEST_F(SymbolsTest, AnEquationWithoutItsSemicolonStopsAtTheEndLine) {
  auto r = Read(Lines({"SYMBOL A 2", "PINS", "A-PIN Y-PIN", "BODY", "Y = A &", "END", "BODY-UNCONNECTED", "A = 'b'1 ;",
                       "END", "%%", "SYMBOL B 1", "PINS", "Q-PIN", "BODY", "Q;", "%%"}),
                "A");
  // The equation keeps the tokens gathered before END, the END line adds none, and reading goes on
  // far enough to find the default below it.
  ASSERT_EQ(r->Equations().size(), 1u);
  EXPECT_EQ(Text(r->Equations()[0]), "Y=A&");
  EXPECT_EQ(r->Pins()[0].DefaultNet, "'b'1");
}

TEST_F(SymbolsTest, LineEndsAndTheLastLine) {
  // There is neither END nor "%%", so the end of the file itself has to close the body and the
  // symbol.
  std::vector<std::string> lines = {"SYMBOL AND2 3", "PINS", "A-PIN B-PIN Y-PIN", "BODY", "Y = A & B;"};
  // The four texts are LF and CR LF, each with and without the final line end; the cut is one
  // character for LF and two for CR LF.
  for (const std::string& text : {Lines(lines), Lines(lines, true), Lines(lines).substr(0, Lines(lines).size() - 1),
                                  Lines(lines, true).substr(0, Lines(lines, true).size() - 2)}) {
    auto r = Read(text, "AND2");
    ASSERT_EQ(r->Equations().size(), 1u);
    EXPECT_EQ(Text(r->Equations()[0]), "Y=A&B;");
    EXPECT_EQ(r->Pins().back().Name, "Y");  // no CR left on a name
  }
  // The symbol's default on the very last line, without a line end.
  auto r = Read("SYMBOL E 1\r\nPINS\r\nEN-PIN\r\nBODY\r\nEN;\r\nBODY-UNCONNECTED\r\nEN = VCC ;", "E");
  EXPECT_EQ(r->Pins()[0].DefaultNet, "VCC");
}

TEST_F(SymbolsTest, LinesLongerThan255CharactersAreAnError) {
  // "Y = A # " has 8 characters, the run of A has 246 and the semicolon is 1, which makes 255. The
  // longer line differs only by a trailing blank, so the limit counts characters that carry no
  // meaning.
  std::string at255 = "Y = A # " + std::string(255 - 9, 'A') + ";", at256 = at255 + " ";
  ASSERT_EQ(at255.size(), 255u);
  auto fits = Read(Lines({"SYMBOL L 2", "PINS", "A-PIN Y-PIN", "BODY", at255, "%%"}), "L");
  // Y, =, A, #, the 246-letter word and the semicolon: the long word arrives as one uncut token.
  EXPECT_EQ(fits->Equations()[0].Tokens.size(), 6u);
  bool found = true;
  auto r = Read(Lines({"SYMBOL K 1", "PINS", "A-PIN", "BODY", "A;", "%%", "SYMBOL L 2", "PINS", "A-PIN Y-PIN", "BODY",
                       at256, "%%"}),
                "K", 5, "TST22", &found);
  EXPECT_FALSE(found);
  EXPECT_NE(r->Error().find(", line 11 is longer than 255 characters"), std::string::npos) << r->Error();
  // A megabyte line, with CR LF.
  auto huge = Read("SYMBOL K 1\r\n" + std::string(1 << 20, 'x') + "\r\n", "K", 5, "TST22", &found);
  EXPECT_FALSE(found);
  // The number stays right although the line is 1,048,576 characters long: it counts line ends,
  // not pieces of a fixed length.
  EXPECT_NE(huge->Error().find(", line 2 is longer"), std::string::npos);
}

TEST_F(SymbolsTest, ALargeLibraryFindsItsLastSymbol) {
  std::string text;
  // The number inside each equation ties it to its symbol, so a reader that stops in the wrong
  // section shows up in the text compared below.
  for (int i = 0; i < 3000; ++i)
    text += "SYMBOL G" + std::to_string(i) + " 2\r\nPINS\r\nA-PIN Y-PIN\r\nBODY\r\nY = !A # A" + std::to_string(i) +
            ";\r\nEND\r\n%%\r\n";
  // Keeps the library above 196,608 bytes if the generated text is ever shortened; it is 198,780
  // bytes as written.
  ASSERT_GT(text.size(), 3u << 16);
  auto r = Read(text.substr(0, text.size() - 2), "G2999");  // the last line without its line end
  ASSERT_EQ(r->Equations().size(), 1u);
  EXPECT_EQ(Text(r->Equations()[0]), "Y= !A#A2999;");
}

TEST_F(SymbolsTest, FilesThatCannotBeRead) {
  // These readers are built directly because Read would create the file first. The null device can
  // be opened but is refused like a directory, whereas the empty regular file below is readable
  // and merely lacks the symbol.
  for (const std::string& path : {dir / "missing.sdf", dir.str(), std::string("/dev/null"), std::string("")}) {
    TSymbols r(path, 5, "TST22");
    EXPECT_FALSE(r.Find("AND2")) << path;
    EXPECT_EQ(r.Error(), path + " is not a readable file");
  }
  // An empty file holds no symbol.
  bool found = true;
  auto r = Read("", "AND2", 5, "TST22", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(r->Error(), "no line SYMBOL AND2");
}

TEST_F(SymbolsTest, OneReaderReadsAgainFromTheStart) {
  std::vector<std::string> lines = kAnd2;
  // IPAD goes behind AND2, so the second Find has to go back to a symbol that the first one had
  // already passed.
  lines.insert(lines.end(), {"SYMBOL IPAD 1", "PINS", "PAD-IPIN", "BODY", "PAD;", "%%"});
  std::string path = dir / "two.sdf";
  WriteFile(path, Lines(lines));
  TSymbols r(path, 5, "TST22");
  ASSERT_TRUE(r.Find("IPAD"));
  EXPECT_FALSE(r.IsLogicSymbol());
  ASSERT_TRUE(r.Find("AND2"));
  EXPECT_TRUE(r.IsLogicSymbol());
  // Three pins and one equation show that Find clears what the earlier call stored; left-over data
  // from IPAD would make it four and two.
  EXPECT_EQ(r.Pins().size(), 3u);
  EXPECT_EQ(r.Equations().size(), 1u);
  EXPECT_EQ(r.DeviceName(), "TST22");
}

// Libraries of random symbols written by the test with random line ends,
// delimiters, line breaks, blank lines and body orders; every symbol reads
// back as it was written. Blanks lie around every token, so inside a run of
// separators a blank token stands between two separators on one line.
TEST_F(SymbolsTest, RandomLibrariesReadBackAsWritten) {
  // The fixed seed makes a failing round repeatable. Adding or removing a pick shifts all later
  // choices.
  std::mt19937 rng(71);
  // Gives 0 to n - 1; n must be above 0.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // None of these can equal a generated pin, which is a letter from A to F with an optional 1, so
  // they are expected as OTHER.
  const std::vector<std::string> words = {"'b'1", "'b'0", "VCC", "x9", "_q"};
  const std::vector<std::string> kinds = {"PIN", "HID", "POH", "IML", "OPHI"};
  for (int round = 0; round < 60; ++round) {
    struct TSymbol {
      std::string Name;
      std::vector<std::string> Pins;
      std::vector<std::vector<std::string>> Expected;  // per equation: its tokens as "text KIND"
      std::vector<std::string> Lines;
    };
    std::vector<TSymbol> symbols;
    int count = 1 + pick(4);
    for (int s = 0; s < count; ++s) {
      TSymbol sym;
      sym.Name = "S" + std::to_string(s) + (pick(2) ? "X" : "");
      int pins = 1 + pick(6);
      // The letter follows the position, so names within a symbol are unique even when the 1 is
      // missing.
      for (int p = 0; p < pins; ++p) sym.Pins.push_back(std::string(1, char('A' + p)) + (pick(2) ? "1" : ""));
      sym.Lines = {"SYMBOL " + sym.Name + (pick(2) ? " " : "\t") + std::to_string(pins), "PINS"};
      std::string pinLine;
      for (std::size_t p = 0; p < sym.Pins.size(); ++p) {
        pinLine += sym.Pins[p] + "-" + kinds[size_t(pick(int(kinds.size())))];
        const char* gaps[] = {" ", ",", "\t", ";", " ( ", ") "};
        // One entry in four ends its line; the others get a gap, so the last line may end in
        // delimiters that must not yield another pin.
        if (pick(4) == 0) {
          sym.Lines.push_back(pinLine);
          pinLine.clear();
        } else {
          pinLine += gaps[pick(6)];
        }
      }
      // Empty when the last pin has just ended its line.
      if (!pinLine.empty()) sym.Lines.push_back(pinLine);
      // Other bodies around the one read (family 5: BODY-SPLD).
      std::vector<std::vector<std::string>> bodies = {{"BODY-CPLD", "Z = Z;"}, {"BODY", "Z = Z;"}};
      std::vector<std::string> mine = {"BODY-SPLD"};
      // May be 0: an empty BODY-SPLD must still be chosen, with no equations, over the two bodies
      // that hold one.
      int equations = pick(4);
      for (int e = 0; e < equations; ++e) {
        // Tokens: pin = term (op term)* ;  with "!" and brackets now and then.
        std::vector<std::string> toks;
        // The left side is a single pin in each equation, which the checks on the output pins and
        // on met[0] below rely on.
        toks.push_back(sym.Pins[size_t(pick(pins))]);
        toks.push_back("=");
        int terms = 1 + pick(4);
        for (int t = 0; t < terms; ++t) {
          if (t) toks.push_back(std::string(1, "&#$"[pick(3)]));
          if (pick(3) == 0) toks.push_back("!");
          bool paren = pick(4) == 0;
          if (paren) toks.push_back("(");
          toks.push_back(pick(4) ? sym.Pins[size_t(pick(pins))] : words[size_t(pick(int(words.size())))]);
          if (paren) toks.push_back(")");
        }
        toks.push_back(";");
        // Lines: blanks between tokens, a break now and then (not before
        // "=": the right side would begin on the left).
        std::vector<std::string> out;
        std::vector<std::string> expected;
        std::string line;
        bool lastSeparator = false;
        for (std::size_t i = 0; i < toks.size(); ++i) {
          const std::string& t = toks[i];
          // The size test keeps longer words out, so only a lone separator character counts.
          bool separator = std::string(" !#$&(),.;=[]").find(t[0]) != std::string::npos && t.size() == 1;
          // Starting at index 2 also guarantees that the line being closed already holds a token.
          if (i > 1 && pick(5) == 0) {
            out.push_back(line);
            line.clear();
            // A line break parts two separators without a blank token, so the next token must not
            // see the one before the break.
            lastSeparator = false;
          }
          // For "= ! (" on one line the expected tokens are "=", a blank, "!", a blank and "(".
          if (separator && lastSeparator) expected.push_back("  OTHER");
          bool pin = std::find(sym.Pins.begin(), sym.Pins.end(), t) != sym.Pins.end();
          std::string kind = separator ? (std::string("!#$&").find(t[0]) != std::string::npos ? "OPERATOR" : "OTHER")
                                       : pin ? "PIN" : "OTHER";
          expected.push_back(t + " " + kind);
          // Indentation at the start of a line must vanish, while the single blank between tokens
          // is what produces the blank tokens expected above.
          line += (line.empty() ? (pick(2) ? "  " : "") : " ") + t;
          lastSeparator = separator;
        }
        // One equation in three carries words behind its semicolon; they are not in expected, so
        // reading them fails the comparison.
        out.push_back(line + (pick(3) ? "" : "  trailing words"));
        if (pick(4) == 0) out.push_back("");
        mine.insert(mine.end(), out.begin(), out.end());
        sym.Expected.push_back(expected);
      }
      // Without END the body is closed by the next header or by "%%", depending on where it is
      // inserted.
      if (pick(2)) mine.push_back("END");
      // Position 0, 1 or 2 puts the body before, between or after the others, so the choice cannot
      // depend on file order.
      bodies.insert(bodies.begin() + pick(3), mine);
      for (auto& b : bodies) sym.Lines.insert(sym.Lines.end(), b.begin(), b.end());
      sym.Lines.push_back("%%");
      symbols.push_back(sym);
    }
    std::string text;
    // When set, all lines end in CR LF; otherwise about one in eight does, which mixes both kinds
    // in a single file.
    bool crlf = pick(2);
    for (const TSymbol& sym : symbols)
      for (const std::string& l : sym.Lines) text += l + (crlf || pick(8) == 0 ? "\r\n" : "\n");
    // Half of the libraries lose their final line end, so the last "%%" is closed by the end of
    // the file.
    if (pick(2)) text.resize(text.size() - (text.ends_with("\r\n") ? 2 : 1));
    for (const TSymbol& sym : symbols) {
      SCOPED_TRACE("round " + std::to_string(round) + " " + sym.Name + "\n" + text);
      auto r = Read(text, sym.Name, 5, "TST22");
      EXPECT_EQ(r->Body(), "BODY-SPLD");
      // Sizes are checked fatally before the loops index both lists.
      ASSERT_EQ(r->Pins().size(), sym.Pins.size());
      for (std::size_t p = 0; p < sym.Pins.size(); ++p) EXPECT_EQ(r->Pins()[p].Name, sym.Pins[p]);
      ASSERT_EQ(r->Equations().size(), sym.Expected.size());
      for (std::size_t e = 0; e < sym.Expected.size(); ++e) {
        const TSymbolEquation& eq = r->Equations()[e];
        EXPECT_EQ(Tokens(eq), sym.Expected[e]);
        std::vector<std::string> met = eq.OutputPins;
        met.insert(met.end(), eq.InputPins.begin(), eq.InputPins.end());
        // Works the flag out from the pins alone: "A = VCC;" gives met = {A} and is single, "A = A
        // & B;" gives {A, A, B} and is not.
        bool single = std::all_of(met.begin(), met.end(), [&](const std::string& m) { return m == met[0]; });
        EXPECT_EQ(eq.SinglePin, single);
        EXPECT_EQ(eq.OutputPins.size(), 1u);
      }
    }
  }
}
