// The part logic: instantiation, dead outputs, net substitution and the
// equation text, on symbols read from small libraries of the tests' own.
#include <gtest/gtest.h>

#include <map>

#include "PldNet.h"
#include "PldTestKit.h"
#include "SchToPld.h"

namespace {

using pldkit::TScratch;

// The part logic of one symbol of a library text, for device TST22.
TLogicForPart LogicOf(const std::string& library, const std::string& symbol, const std::string& designator = "U1") {
  TScratch dir;
  pldkit::WriteFile(dir / "lib.sdf", library);
  TSymbols reader(dir / "lib.sdf", 5, "TST22");
  EXPECT_TRUE(reader.Find(symbol)) << reader.Error();
  TLogicForPart logic(designator, symbol);
  logic.Instantiate(reader);
  return logic;
}

// The schematic nets of a part, by pin; a pin not listed is open.
TPinNetLookup Nets(std::map<std::string, std::string> nets) {
  return [nets](const std::string& pin) {
    auto at = nets.find(pin);
    return at == nets.end() ? std::string() : at->second;
  };
}

// The equation lines of every equation left, nets substituted.
std::vector<std::string> Lines(TLogicForPart& logic, const TPinNetLookup& nets) {
  std::vector<std::string> out;
  for (TSymbolEquation& e : logic.Equations) {
    SubstituteNets(e, logic, nets, LegalizeCuplIdentifier);
    for (const std::string& line : FormatEquation(e)) out.push_back(line);
  }
  return out;
}

const char* kKinds = R"(SYMBOL KINDS 9
PINS
H-HID G-HID A-OPHI B-OPLO C-IMH D-IML E-POH F-POL P-PIN
BODY
H = P;
END
BODY-UNCONNECTED
D = 'b'1 ;
P = 'b'0 ;
%%
)";

}  // namespace

TEST(PldPartLogic, InstantiationGivesHiddenAndOpenNetsByKind) {
  TLogicForPart logic = LogicOf(kKinds, "KINDS", "U7");
  std::map<std::string, std::string> want{
      {"H", "U7_HIDDEN_0"},      {"G", "U7_HIDDEN_1"},      {"A", "U7_UNCONNECTED_A"},
      {"B", "U7_UNCONNECTED_B"}, {"C", "U7_UNCONNECTED_C"}, {"D", "U7_UNCONNECTED_D"},  // the library's default loses
      {"E", "U7_UNCONNECTED_E"}, {"F", "U7_UNCONNECTED_F"}, {"P", "'b'0"}};
  ASSERT_EQ(logic.Pins.size(), want.size());
  for (const TSymbolPin& pin : logic.Pins) EXPECT_EQ(pin.DefaultNet, want[pin.Name]) << pin.Name;
  EXPECT_EQ(logic.HiddenCount, 2);
  EXPECT_EQ(logic.GetHiddenNet("H"), "U7_HIDDEN_0");
  EXPECT_EQ(logic.GetHiddenNet("A"), "");  // not hidden
  EXPECT_EQ(logic.GetDefaultNet("A"), "U7_UNCONNECTED_A");
  EXPECT_EQ(logic.GetDefaultNet("h"), "");  // names are exact
  EXPECT_EQ(logic.FindPin("Z"), nullptr);
  ASSERT_NE(logic.FindPin("E"), nullptr);
  EXPECT_EQ(logic.FindPin("E")->Kind, "POH");

  TLogic all;
  TScratch dir;
  pldkit::WriteFile(dir / "lib.sdf", kKinds);
  TSymbols reader(dir / "lib.sdf", 5, "TST22");
  ASSERT_TRUE(reader.Find("KINDS"));
  all.AddPart(reader, "KINDS", "U1");
  all.AddPart(reader, "KINDS", "U2");
  ASSERT_NE(all.FindPart("U2"), nullptr);
  EXPECT_EQ(all.FindPart("U2")->GetHiddenNet("G"), "U2_HIDDEN_1");  // counted per part
  EXPECT_EQ(all.FindPart("u2"), nullptr);
}

TEST(PldPartLogic, DeadOutputsGoUntilNothingChanges) {
  // Y is open and read by nothing: its equation goes. H (hidden) is still
  // read by M's equation and stays; M is connected.
  const char* lib = R"(SYMBOL CHAIN 5
PINS
A-PIN M-PIN Y-PIN Z-PIN H-HID
BODY
H = A;
M = A & H;
Y = M & H;
Z = A;
END
%%
)";
  TLogicForPart logic = LogicOf(lib, "CHAIN");
  logic.RemoveDeadOutputs(Nets({{"A", "NA"}, {"M", "NM"}, {"Z", "NZ"}}));
  EXPECT_EQ(Lines(logic, Nets({{"A", "NA"}, {"M", "NM"}, {"Z", "NZ"}})),
            (std::vector<std::string>{"U1_HIDDEN_0 = NA;", "NM = NA & U1_HIDDEN_0;", "NZ = NA;"}));

  // With M open as well, M goes after Y, and then H.
  TLogicForPart open = LogicOf(lib, "CHAIN");
  open.RemoveDeadOutputs(Nets({{"A", "NA"}, {"Z", "NZ"}}));
  EXPECT_EQ(Lines(open, Nets({{"A", "NA"}, {"Z", "NZ"}})), (std::vector<std::string>{"NZ = NA;"}));

  // An input left unread only by the removal stays a pin of the part.
  TLogicForPart gate = LogicOf("SYMBOL G 3\nPINS\nA-PIN B-PIN Y-PIN\nBODY\nY = A & B;\n%%\n", "G");
  gate.RemoveDeadOutputs(Nets({{"A", "N1"}}));
  EXPECT_TRUE(gate.Equations.empty());
  EXPECT_EQ(gate.Pins.size(), 3u);
  EXPECT_FALSE(gate.RemoveOutputPin("A"));  // no equation drives it
}

TEST(PldPartLogic, AnOutputThatAnEquationReadsIsKept) {
  const char* lib = "SYMBOL LOOP 2\nPINS\nA-PIN Q-PIN\nBODY\nQ = A & Q;\n%%\n";
  TLogicForPart logic = LogicOf(lib, "LOOP");
  EXPECT_FALSE(logic.RemoveOutputPin("Q"));
  EXPECT_FALSE(logic.RemoveOutputPin(" q "));  // the read counts trimmed, case aside
  logic.RemoveDeadOutputs(Nets({{"A", "N1"}}));
  EXPECT_EQ(logic.Equations.size(), 1u);
}

TEST(PldPartLogic, RemovingOnePinOfABracketedLeftSide) {
  const char* lib = "SYMBOL REG3 4\nPINS\nQ0-PIN Q1-PIN Q2-PIN D-PIN\nBODY\n[Q0, Q1, Q2] = D;\n%%\n";
  auto nets = Nets({{"Q0", "A"}, {"Q1", "B"}, {"Q2", "C"}, {"D", "N"}});
  struct {
    const char* Pin;
    const char* Line;
    std::vector<std::string> Outputs;
  } cases[] = {{"Q0", "[B,C] = N;", {"Q1", "Q2"}},
               {"Q1", "[A,C] = N;", {"Q0", "Q2"}},
               {"Q2", "[A,B] = N;", {"Q0", "Q1"}}};
  for (const auto& c : cases) {
    TLogicForPart logic = LogicOf(lib, "REG3");
    EXPECT_TRUE(logic.RemoveOutputPin(c.Pin)) << c.Pin;
    ASSERT_EQ(logic.Equations.size(), 1u);
    EXPECT_EQ(logic.Equations[0].OutputPins, c.Outputs) << c.Pin;
    EXPECT_EQ(Lines(logic, nets), std::vector<std::string>{c.Line}) << c.Pin;
  }
  // All three: the equation goes with the last.
  TLogicForPart logic = LogicOf(lib, "REG3");
  logic.RemoveDeadOutputs(Nets({{"D", "N"}}));
  EXPECT_TRUE(logic.Equations.empty());
}

TEST(PldPartLogic, SubstitutionTakesTheSchematicNetThenTheHiddenNetThenTheDefault) {
  const char* lib = R"(SYMBOL MIX 4
PINS
A-PIN EN-PIN H-HID Y-PIN
BODY
H = A & EN;
Y = !H;
END
BODY-UNCONNECTED
EN = 'b'1 ;
%%
)";
  TLogicForPart logic = LogicOf(lib, "MIX", "U3");
  EXPECT_EQ(Lines(logic, Nets({{"A", "3.3V"}, {"Y", "~RESET"}})),
            (std::vector<std::string>{"U3_HIDDEN_0 = X_3_3V & 'b'1;", "X_RESET = !U3_HIDDEN_0;"}));
  EXPECT_EQ(logic.Equations[0].Tokens[0].Net, "U3_HIDDEN_0");
}

TEST(PldPartLogic, ABufferOnOneNetIsASelfConnection) {
  const char* lib = "SYMBOL BUF 2\nPINS\nA-PIN Y-PIN\nBODY\nY = A;\n%%\nSYMBOL HOLD 1\nPINS\nQ-PIN\nBODY\nQ = Q;\n%%\n";
  TLogicForPart buf = LogicOf(lib, "BUF");
  SubstituteNets(buf.Equations[0], buf, Nets({{"A", "N"}, {"Y", "N"}}), LegalizeCuplIdentifier);
  EXPECT_TRUE(IsSelfConnection(buf.Equations[0]));
  SubstituteNets(buf.Equations[0], buf, Nets({{"A", "N"}, {"Y", "n"}}), LegalizeCuplIdentifier);
  EXPECT_FALSE(IsSelfConnection(buf.Equations[0]));  // nets compare with case

  TLogicForPart hold = LogicOf(lib, "HOLD");
  ASSERT_TRUE(hold.Equations[0].SinglePin);
  SubstituteNets(hold.Equations[0], hold, Nets({{"Q", "N"}}), LegalizeCuplIdentifier);
  EXPECT_FALSE(IsSelfConnection(hold.Equations[0]));  // one pin on both sides is written
}

TEST(PldPartLogic, TheTextOfAnEquation) {
  // A dot extension is a word of its own: it keeps its blanks.
  const char* lib = R"(SYMBOL TXT 8
PINS
A-PIN B-PIN C-PIN Y-PIN Q-PIN DI-PIN CLK-PIN S-PIN
BODY
Y = !(A & !B) # (A $ C);
Q.D = DI;
Q.CK = CLK;
[Y, S] = A
  # B;
END
%%
)";
  TLogicForPart logic = LogicOf(lib, "TXT");
  EXPECT_EQ(Lines(logic, Nets({{"A", "a"}, {"B", "b"}, {"C", "c"}, {"Y", "y"}, {"Q", "q"}, {"DI", "d"},
                               {"CLK", "clk"}, {"S", "s"}})),
            (std::vector<std::string>{"y = !(a & !b) # (a $ c);", "q. D  = d;", "q. CK  = clk;", "[y,s] = a # b;"}));
}

TEST(PldPartLogic, LongEquationsBreakBeforeANetUnderTheSecondNet) {
  // Eight products of two literals over nets of 12 characters.
  std::string pins, body = "Y = ";
  for (int i = 0; i < 16; ++i) pins += "I" + std::to_string(i) + "-PIN ";
  for (int i = 0; i < 16; i += 2)
    body += (i ? " # " : "") + std::string("I") + std::to_string(i) + " & !I" + std::to_string(i + 1);
  std::string lib = "SYMBOL WIDE 17\nPINS\n" + pins + "Y-PIN\nBODY\n" + body + ";\n%%\n";
  std::map<std::string, std::string> nets{{"Y", "OUT"}};
  auto n = [](int i) { return "SIGNAL_" + std::string(i < 10 ? "0000" : "000") + std::to_string(i); };
  for (int i = 0; i < 16; ++i) nets["I" + std::to_string(i)] = n(i);
  TLogicForPart logic = LogicOf(lib, "WIDE");
  // Worked by hand: the second net (the first of the right side) starts at
  // column 6. The first line has 84 characters before the net of I5, which
  // thus stays; it breaks before I6 (99). The second line reaches 84 before
  // I10, and I11 follows "!"; it breaks before I12.
  std::string indent(6, ' ');
  EXPECT_EQ(Lines(logic, Nets(nets)),
            (std::vector<std::string>{
                "OUT = " + n(0) + " & !" + n(1) + " # " + n(2) + " & !" + n(3) + " # " + n(4) + " & !" + n(5) + " # ",
                indent + n(6) + " & !" + n(7) + " # " + n(8) + " & !" + n(9) + " # " + n(10) + " & !" + n(11) + " # ",
                indent + n(12) + " & !" + n(13) + " # " + n(14) + " & !" + n(15) + ";"}));
}

TEST(PldPartLogic, NoBreakBetweenNotAndItsNet) {
  // "Y = " and an 80-character net make 84; " # !" brings 88 before the net
  // of B, which follows "!" and so stays; C breaks, under A (column 4).
  std::string a(80, 'A'), b(10, 'B'), c(10, 'C');
  const char* lib = "SYMBOL N3 4\nPINS\nA-PIN B-PIN C-PIN Y-PIN\nBODY\nY = A # !B # C;\n%%\n";
  TLogicForPart logic = LogicOf(lib, "N3");
  EXPECT_EQ(Lines(logic, Nets({{"A", a}, {"B", b}, {"C", c}, {"Y", "Y"}})),
            (std::vector<std::string>{"Y = " + a + " # !" + b + " # ", "    " + c + ";"}));
  // A text that cannot break stays whole, however long.
  std::string h(250, 'H'), k(250, 'K');
  TLogicForPart one = LogicOf(lib, "N3");
  std::vector<std::string> lines = Lines(one, Nets({{"A", h}, {"B", k}, {"C", c}, {"Y", "Y"}}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Y = " + h + " # !" + k + " # ");
}

TEST(PldPartLogic, LegalCuplNames) {
  struct {
    const char* In;
    const char* Out;
  } cases[] = {{"3.3V", "X_3_3V"},  {"+5V", "PLUS5V"},    {"-12V", "MINUS12V"}, {"A  B.", "A_B"},
               {"~RESET", "X_RESET"}, {"/", "X"},       {"", "UNDEFINED"},    {"_", "X"},
               {"a_b", "a_b"},      {"a__b", "a_b"},      {"a+-b", "aPLUSMINUSb"}, {"Q.D", "Q_D"},
               {"\xC3\xA9t\xC3\xA9", "X_t"}, {"n[3]", "n_3"}};
  for (const auto& c : cases) EXPECT_EQ(LegalizeCuplIdentifier(c.In), c.Out) << c.In;
  EXPECT_EQ(LegalizeCuplIdentifier(std::string(300, 'a')), std::string(255, 'a'));
}
