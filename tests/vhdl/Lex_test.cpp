// The lexer: tokens and texts of the written cases, line counting, pragmas,
// nested files, lexical messages and a round trip of random token streams.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Symtab_c.h"

namespace {

struct token {
  vhdl_kind kind;
  std::string text;
  bool operator==(const token&) const = default;
};

std::ostream& operator<<(std::ostream& o, const token& t) { return o << "{" << t.kind << " " << t.text << "}"; }

class Lex : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    char name[] = "/tmp/lextestXXXXXX";
    dir_ = mkdtemp(name);
    yylex_init();
  }
  void TearDown() override {
    yylex_close_all();
    std::filesystem::remove_all(dir_);
    FrontState::TearDown();
  }
  std::string file(const std::string& leaf, const std::string& text) {
    std::string path = dir_ + "/" + leaf;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Tokens of a text up to its end; texts of identifiers, literals and
  // strings, token names otherwise.
  std::vector<token> tokens(const std::string& text) {
    yylex_push_file(file("t.vhd", text).c_str());
    std::vector<token> out;
    for (vhdl_kind k; (k = yylex()) > 0;) out.push_back({k, carries_text(k) ? lex_token_text() : ""});
    yylex_pop_file();
    return out;
  }
  static bool carries_text(vhdl_kind k) { return k >= TK_IDENTIFIER && k <= TK_OPERATOR_SYMBOL; }
  // The numbers of the reports printed so far.
  std::vector<int> reported() {
    std::vector<int> numbers;
    for (std::size_t at = 0; (at = sink_.text.find(" # ", at)) != std::string::npos; at += 3)
      numbers.push_back(std::stoi(sink_.text.substr(at + 3, 3)));
    return numbers;
  }
  std::string dir_;
};

const vhdl_kind ID = TK_IDENTIFIER, INT = TK_DECIMAL_INTEGER;

TEST_F(Lex, WrittenCases) {
  struct lex_case {
    const char* text;
    std::vector<token> expected;
  } cases[] = {
      {"a<=b", {{ID, "a"}, {TK_LE, ""}, {ID, "b"}}},
      {"x:=1", {{ID, "x"}, {TK_ASSIGN, ""}, {INT, "1"}}},
      {"16#FF#", {{INT, "255"}}},
      {"2#1010_1010#", {{INT, "170"}}},
      {"8#777#", {{INT, "511"}}},
      {"16#FFFF_FFFF#", {{INT, "4294967295"}}},  // 64-bit sums: the parser clamps it as a decimal
      {"16:FF:", {{INT, "255"}}},
      {"16#F.8#", {{TK_DECIMAL_REAL, "15.5"}}},
      {"2#1#E3", {{INT, "8"}}},
      {"10ns", {{INT, "10"}, {ID, "ns"}}},
      {"10fs", {{INT, "10f"}, {ID, "s"}}},
      {"1_000 1.5e-3", {{INT, "1000"}, {TK_DECIMAL_REAL, "1.5e-3"}}},
      {"x\"0_F\"", {{TK_HEX_STRING, "0F"}}},
      {"B\"1010\" o%17%", {{TK_BINARY_STRING, "1010"}, {TK_OCTAL_STRING, "17"}}},
      {"t'('a')", {{ID, "t"}, {TK_TICK, ""}, {TK_LEFT_PAREN, ""}, {TK_CHARACTER, "'a'"}, {TK_RIGHT_PAREN, ""}}},
      {"c = '('", {{ID, "c"}, {TK_EQ, ""}, {TK_CHARACTER, "'('"}}},
      {"s'event", {{ID, "s"}, {TK_TICK, ""}, {ID, "event"}}},
      {"\"and\"(", {{TK_OPERATOR_SYMBOL, "and"}, {TK_LEFT_PAREN, ""}}},
      {"\"and\";", {{TK_STRING, "and"}, {TK_SEMICOLON, ""}}},
      {"\"AND\" \t(", {{TK_OPERATOR_SYMBOL, "AND"}, {TK_LEFT_PAREN, ""}}},
      {"\"abc\"(", {{TK_STRING, "abc"}, {TK_LEFT_PAREN, ""}}},
      {"\"a\"\"b\"", {{TK_STRING, "a\"b"}}},
      {"\\Ab\\\\c\\", {{ID, "\\Ab\\\\c\\"}}},
      {"BEGIN begin Begin postponed", {{303, ""}, {303, ""}, {303, ""}, {374, ""}}},
      {"=> /= >= <> ** & | [ ] .", {{273, ""}, {279, ""}, {275, ""}, {271, ""}, {262, ""}, {258, ""}, {277, ""},
                                    {384, ""}, {385, ""}, {280, ""}}},
      {"a -- comment ; b\nc", {{ID, "a"}, {ID, "c"}}},
      {"a - b", {{ID, "a"}, {TK_MINUS, ""}, {ID, "b"}}},
      // A run of characters pairing with the first is no delimiter: an
      // identifier token that leaves the last text in place.
      {"a<==b", {{ID, "a"}, {ID, "a"}, {ID, "b"}}},
      {"\x1a" "e", {{ID, "e"}}},
  };
  for (const lex_case& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
  EXPECT_TRUE(reported().empty()) << sink_.text;
}

TEST_F(Lex, WarningsOfLiteralsAndIdentifiers) {
  struct warn_case {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {
      {"1#0#", {21}},
      {"17#0#", {20}},
      {"2#102#", {19}},
      {"16#1#F", {22}},
      {"1_x", {23, 24}},
      {"1.", {24}},
      {"b\"1_\"", {16}},
      {"b\"_1\"", {14}},
      {"b\"1__0\"", {15}},
      {"b\"102\"", {13}},
      {"o\"8\"", {17}},
      {"x\"G\"", {18}},
      {"b\"1%", {12}},
      {"b\"1\n\"", {11}},
      {"\"ab\ncd", {8}},
      {"\\ab\n", {8}},
      {"\"a\x01" "b\"", {10}},
      {"\\\\ x", {3}},
      {"a__b", {25}},
      {"a$b", {26}},
      {"ab_", {27}},
      {"'\x01'", {28}},
  };
  for (const warn_case& c : cases) {
    reset_reports();
    sink_.text.clear();
    tokens(c.text);
    EXPECT_EQ(reported(), c.numbers) << c.text << "\n" << sink_.text;
  }
}

TEST_F(Lex, ErrorsEndTheRun) {
  struct error_case {
    const char* text;
    const char* message;
  } cases[] = {
      {"16#FF", "# 004: Based literal format is incorrect."},
      {"a \x01", "# 005: Unexpected non-graphic character found."},
      {"a $b", "# 006: An identifier may not begin with the\n     special character '$'."},
  };
  for (const error_case& c : cases) {
    reset_reports();
    std::string printed = run_end_text([&] { tokens(c.text); });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    yylex_close_all();
  }
  // A NUL byte is a character like any other: reported, not the end of the line.
  reset_reports();
  std::string printed = run_end_text([&] { tokens(std::string("a \0 b", 5)); });
  EXPECT_NE(printed.find("t.vhd line 1 # 005: Unexpected non-graphic character found."), std::string::npos) << printed;
  // A NUL after an operator's name is no name position: the name stays a string.
  yylex_close_all();
  reset_reports();
  yylex_push_file(file("t.vhd", std::string("\"and\"\0", 6)).c_str());
  EXPECT_EQ(yylex(), TK_STRING);
}

TEST_F(Lex, LineEndsCountOnceAndLoseNothing) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    std::string text = std::string("a") + end + "b" + end + end + "c'x'" + end + "-- c" + end + "\"s\"" + end + "d";
    yylex_push_file(file("l.vhd", text).c_str());
    std::vector<std::pair<std::string, int>> seen;
    for (vhdl_kind k; (k = yylex()) > 0;) seen.push_back({lex_token_text(), lex_current_line()});
    yylex_pop_file();
    std::vector<std::pair<std::string, int>> expected{{"a", 1}, {"b", 2}, {"c", 4}, {"'x'", 4}, {"s", 6}, {"d", 7}};
    EXPECT_EQ(seen, expected) << int(end[0]) << int(end[1]);
  }
  // A carriage return inside the quotes of a character literal still counts.
  yylex_push_file(file("cr.vhd", "'\rx' y").c_str());
  EXPECT_EQ(yylex(), TK_CHARACTER);
  EXPECT_EQ(lex_token_text(), "'x'");
  EXPECT_EQ(lex_current_line(), 2);
  yylex_pop_file();
}

TEST_F(Lex, LongLinesAndTokensAreReadWhole) {
  std::string id(5000, 'q');
  std::string text = std::string(3000, ' ') + id + " \"" + std::string(4000, 'z') + "\" 16#" + std::string(40, 'F') +
                     "# 99999999999999999999";
  std::vector<token> t = tokens(text);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].text, id);
  EXPECT_EQ(t[1].text.size(), 4000u);
  // Values beyond 64 bits saturate above the 32-bit range, where the
  // literal conversion clamps them with its overflow flag.
  EXPECT_GT(std::stod(t[2].text), 2147483647.0);
  EXPECT_EQ(t[3].text, "99999999999999999999");
}

TEST_F(Lex, EndlessTokensAreRefused) {
  lex_set_token_limit(5000);  // the default is 16 MiB
  for (const char* start : {"a", "\"", "\\", "16#", "x\"", "<="}) {
    std::string text = start + std::string(6000, start[0] == '<' ? '=' : '7');
    reset_reports();
    std::string printed = run_end_text([&] { tokens(text); });
    EXPECT_NE(printed.find("t.vhd line 1: A token must not be longer than 5000\n     characters."), std::string::npos)
        << start << printed.substr(0, 200);
    yylex_close_all();
  }
  lex_set_token_limit(LEX_MAX_TOKEN_LENGTH);
  EXPECT_EQ(tokens(std::string(6000, 'b')).front().text.size(), 6000u);
}

TEST_F(Lex, PragmasSwitchScanningOffAndOn) {
  struct pragma_case {
    const char* off;
    const char* on;
  } cases[] = {
      {"-- synopsys translate_off", "-- synopsys translate_on"},
      {"--SYNOPSYS TRANSLATE_OFF", "--Synopsys Translate_On"},
      {"-- rtl_synthesis off", "-- rtl_synthesis on"},
      {"--\tsynthesis off", "-- synthesis on"},
      {"-- synthesis translate_off", "-- synthesis translate_on"},
  };
  for (const pragma_case& c : cases) {
    std::string text = std::string("a\n") + c.off + "\nb - c;\n" + c.on + "\nd";
    EXPECT_EQ(tokens(text), (std::vector<token>{{ID, "a"}, {ID, "d"}})) << c.off;
  }
  // Pairs do not mix, and another tool word does nothing.
  EXPECT_EQ(tokens("-- synopsys off\na\n-- pragma translate_off\nb"), (std::vector<token>{{ID, "a"}, {ID, "b"}}));
  EXPECT_EQ(tokens("-- synopsys translate_off\na\n-- synopsys on\nb"), std::vector<token>{});
  // A region switched off stays off in the next file.
  tokens("-- synopsys translate_off\nx");
  EXPECT_EQ(tokens("y\n-- synopsys translate_on\nz"), (std::vector<token>{{ID, "z"}}));
}

TEST_F(Lex, NestedFilesResumeWhereTheyStood) {
  std::string inner = file("inner.vhd", "i1 i2\ni3");
  yylex_push_file(file("outer.vhd", "o1 o2 o3\no4").c_str());
  EXPECT_EQ(yylex(), ID);
  EXPECT_EQ(lex_token_text(), "o1");
  yylex_push_file(inner.c_str());
  std::vector<std::string> seen;
  for (vhdl_kind k; (k = yylex()) > 0;) seen.push_back(lex_token_text());
  EXPECT_EQ(lex_current_line(), 2);
  EXPECT_STREQ(vhdl_state().current_file, inner.c_str());
  yylex_pop_file();
  for (vhdl_kind k; (k = yylex()) > 0;) seen.push_back(lex_token_text());
  EXPECT_EQ(seen, (std::vector<std::string>{"i1", "i2", "i3", "o2", "o3", "o4"}));
  EXPECT_EQ(lex_current_line(), 2);
  yylex_pop_file();
}

TEST_F(Lex, ThirteenthFileAndMissingFiles) {
  std::string f = file("n.vhd", "x");
  for (int i = 0; i < 12; ++i) yylex_push_file(f.c_str());
  EXPECT_EQ(lex_open_files(), 12);
  EXPECT_NE(run_end_text([&] { yylex_push_file(f.c_str()); }).find("Internal error: LIBRARY file Nesting too deep"),
            std::string::npos);
  yylex_close_all();
  EXPECT_EQ(lex_open_files(), 0);
  for (const std::string& missing : {dir_ + "/absent.vhd", dir_}) {  // a folder is no source file
    reset_reports();
    std::string printed = run_end_text([&] { yylex_push_file(missing.c_str()); });
    EXPECT_NE(printed.find("# 007: Unable to open file '" + missing + "'."), std::string::npos) << printed;
    EXPECT_EQ(printed.find(" line "), std::string::npos);  // no position
  }
}

TEST_F(Lex, DeviceFilesAreReadLikeText) {
  yylex_push_file("/dev/null");
  EXPECT_EQ(yylex(), -1);
  yylex_pop_file();
  reset_reports();
  std::string printed = run_end_text([] {  // endless NUL bytes stop at the first
    yylex_push_file("/dev/zero");
    yylex();
  });
  EXPECT_NE(printed.find("# 005: Unexpected non-graphic character found."), std::string::npos) << printed;
}

TEST_F(Lex, UnterminatedLiteralsEndAtTheEndOfTheFile) {
  EXPECT_EQ(tokens("\"abc"), (std::vector<token>{{TK_STRING, "abc"}}));
  EXPECT_EQ(tokens("x\"0F"), (std::vector<token>{{TK_HEX_STRING, "0F"}}));
  EXPECT_EQ(tokens("\\ab"), (std::vector<token>{{ID, "\\ab\\"}}));
  EXPECT_EQ(tokens("a -- c"), (std::vector<token>{{ID, "a"}}));
}

TEST_F(Lex, SyntaxErrorReports) {
  struct syntax_case {
    const char* text;
    const char* message;
  } cases[] = {
      {"begin", "Syntax error near \"BEGIN\"."},
      {";", "Syntax error near \";\"."},
      {"abc", "Syntax error near \"abc\"."},
      {"'q'", "Syntax error near ''q''."},
  };
  for (const syntax_case& c : cases) {
    reset_reports();
    yylex_push_file(file("s.vhd", std::string(c.text) + " x").c_str());
    yylex();
    std::string printed = run_end_text([] { yyerror("syntax error"); });
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    yylex_close_all();
  }
  reset_reports();
  yylex_push_file(file("e.vhd", "a").c_str());
  while (yylex() > 0) {
  }
  EXPECT_NE(run_end_text([] { yyerror("syntax error"); }).find("# 001: Unexpected end of file."), std::string::npos);
  yylex_close_all();
  reset_reports();
  yylex_push_file(file("o.vhd", "a b").c_str());
  yylex();
  EXPECT_NE(run_end_text([] { yyerror("yacc stack overflow"); }).find("Internal error: yacc stack overflow"),
            std::string::npos);
}

TEST_F(Lex, TraceNamesTokens) {
  yylex_set_trace(1);
  tokens("begin x;");
  yylex_set_trace(0);
  EXPECT_NE(sink_.text.find("YYLEX returns BEGIN\nYYLEX returns 'x'\nYYLEX returns ;\n"), std::string::npos)
      << sink_.text;
}

// Random token sequences printed with random separators lex back to the
// same kinds and texts.
TEST_F(Lex, RandomTokenStreamsRoundTrip) {
  std::mt19937 rng(33);
  const std::vector<token> pool = {
      {ID, "abc"},  {ID, "x_1"},          {ID, "\\Ext id\\"}, {INT, "42"},   {INT, "7"},
      {TK_DECIMAL_REAL, "3.25"}, {TK_CHARACTER, "'z'"}, {TK_STRING, "hello world"}, {TK_BINARY_STRING, "0101"},
      {TK_HEX_STRING, "FF"}, {TK_LE, ""}, {TK_ASSIGN, ""}, {TK_ARROW, ""}, {TK_SEMICOLON, ""}, {TK_LEFT_PAREN, ""},
      {TK_RIGHT_PAREN, ""}, {TK_COMMA, ""}, {TK_PLUS, ""}, {TK_STAR, ""}, {TK_NE, ""}, {KW_ENTITY, ""},
      {KW_BEGIN, ""}, {KW_SLL, ""}, {TK_BAR, ""}, {TK_DOT, ""},
  };
  auto spell = [](const token& t) -> std::string {
    switch (t.kind) {
      case TK_STRING: return "\"" + t.text + "\"";
      case TK_BINARY_STRING: return "B\"" + t.text + "\"";
      case TK_HEX_STRING: return "X\"" + t.text + "\"";
      case TK_IDENTIFIER: case TK_DECIMAL_INTEGER: case TK_DECIMAL_REAL: case TK_CHARACTER: return t.text;
      default: return token_name(t.kind);
    }
  };
  const char* separators[] = {" ", "\t", "\n", "\r\n", " -- note\n", "  \r"};
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<token> expected;
    std::string text;
    for (int i = 0; i < 40; ++i) {
      const token& t = pool[rng() % pool.size()];
      expected.push_back(t);
      text += spell(t) + separators[rng() % 6];
    }
    ASSERT_EQ(tokens(text), expected) << text;
  }
}

}  // namespace
