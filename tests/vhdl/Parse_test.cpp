// The parser: a corpus of VHDL-93 files against the verdicts GHDL gave
// them, copies with one token deleted, the error texts at the end of input
// and near a token, postponed processes, the stack limit, the actions' order
// and texts, and whole runs in parse-only mode.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <cctype>
#include <sstream>

#include "ParseSupport.h"
#include "frame/MemManage.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct span {
  std::size_t at, length;
};

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the tokens of a corpus file lie, found by the corpus's own simple
// layout rules.
std::vector<span> token_spans(const std::string& text) {
  std::vector<span> spans;
  bool after_name = false;  // a tick here is an attribute tick
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    std::size_t start = i;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "--") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < text.size() && (word_char(text[i]) || text[i] == '#' || text[i] == '.' ||
                                 (text[i] == ':' && text.compare(i, 2, ":=") != 0) ||
                                 ((text[i] == '-' || text[i] == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
        ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      while (i < text.size() && word_char(text[i])) ++i;
      if (i < text.size() && text[i] == '"' && i - start == 1) {  // a bit string
        i = text.find('"', i + 1) + 1;
      }
    } else if (c == '"' || c == '%' || c == '\\') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != c) continue;
        if (i + 1 < text.size() && text[i + 1] == c) {
          ++i;
          continue;
        }
        break;
      }
      ++i;
    } else if (c == '\'' && !after_name && i + 2 < text.size() && text[i + 2] == '\'') {
      i += 3;
    } else {
      static const char* pairs[] = {"=>", "<=", ":=", "/=", ">=", "<>", "**"};
      i += std::any_of(std::begin(pairs), std::end(pairs), [&](const char* p) { return text.compare(i, 2, p) == 0; })
               ? 2
               : 1;
    }
    after_name = word_char(c) || c == ')' || c == ']' || c == '\\';
    spans.push_back({start, i - start});
  }
  return spans;
}

std::string corpus_dir() { return std::string(TEST_DIR) + "/corpus"; }

// Corpus files in name order.
std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus_dir()))
    if (e.path().extension() == ".vhd") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// GHDL's verdict stored beside a corpus file: true when it accepted it.
bool ghdl_accepts(const std::string& vhd) {
  std::ifstream verdict(fs::path(vhd).replace_extension(".ghdl"));
  std::string command, status;
  std::getline(verdict, command);
  std::getline(verdict, status);
  EXPECT_TRUE(status == "exit 0" || status == "exit 1") << vhd << ": no verdict";
  return status == "exit 0";
}

// Where this parser and GHDL differ on purpose: a POSTPONED process must be
// unlabelled and end with END POSTPONED PROCESS.
const std::set<std::string> deviations = {
    "deviation_postponed_end_process",
    "deviation_postponed_labelled",
};

class Parse : public parsetest::ParseFixture {};

// GHDL's exit status on one file, checked as the stored verdicts were made
// (ghdl_verdicts.sh); -1 when it does not start. Its output goes nowhere.
int ghdl_status(const std::string& file) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("ghdl", "ghdl", "-s", "--std=93", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// The stored verdicts are GHDL's own where GHDL is installed.
TEST(CorpusVerdicts, StoredVerdictsAreWhatGhdlSays) {
  if (ghdl_status(corpus_dir() + "/unit_entity_empty.vhd") < 0)
    GTEST_SKIP() << "ghdl is not installed: the stored verdicts are not rechecked";
  for (const std::string& f : corpus_files())
    EXPECT_EQ(ghdl_status(f) == 0, ghdl_accepts(f)) << f;
}

TEST_F(Parse, CorpusAgreesWithGhdlExceptTheDeviations) {
  std::vector<std::string> files = corpus_files();
  ASSERT_GE(files.size(), 100u);
  for (const std::string& f : files) {
    std::string stem = fs::path(f).stem().string();
    bool expected = ghdl_accepts(f) != (deviations.count(stem) == 1);
    parsetest::outcome o = parse_file(f);
    EXPECT_EQ(o.accepted, expected) << stem << "\n" << o.printed;
    if (expected) {
      EXPECT_TRUE(o.reports.empty()) << stem << "\n" << o.printed;
    } else {
      EXPECT_EQ(o.reports.size(), 1u) << stem << "\n" << o.printed;
    }
  }
}

// Every copy of a file with one token deleted is accepted without a report
// or ends with one syntax report: 2 or 3 near a token, 1 when the file ends
// too early (always so when its last token went).
TEST_F(Parse, OneTokenDeletedGivesOneSyntaxReport) {
  int rejected = 0, copies = 0;
  for (const std::string& f : corpus_files()) {
    if (!ghdl_accepts(f) || deviations.count(fs::path(f).stem().string())) continue;
    std::string text = read_file(f);
    std::vector<span> spans = token_spans(text);
    for (std::size_t k = 0; k < spans.size(); ++k) {
      std::string copy = text;
      copy.replace(spans[k].at, spans[k].length, " ");
      parsetest::outcome o = parse_text(copy);
      ++copies;
      std::string where = fs::path(f).stem().string() + " without token " + std::to_string(k) + " '" +
                          text.substr(spans[k].at, spans[k].length) + "'";
      if (o.accepted) {
        EXPECT_TRUE(o.reports.empty()) << where << "\n" << o.printed;
        continue;
      }
      ++rejected;
      ASSERT_EQ(o.reports.size(), 1u) << where << "\n" << o.printed;
      EXPECT_TRUE(o.reports[0] == 1 || o.reports[0] == 2 || o.reports[0] == 3) << where << "\n" << o.printed;
      if (k + 1 == spans.size()) {
        EXPECT_EQ(o.reports[0], 1) << where;
      }
    }
  }
  EXPECT_GT(copies, 3000);
  EXPECT_GT(rejected, copies / 2);
}

TEST_F(Parse, ErrorTextsAtTheEndOfInputAndNearAToken) {
  struct error_case {
    const char* text;
    bool accepted;
    std::vector<int> reports;
    const char* printed;  // part of what the run printed
  } cases[] = {
      {"", false, {1}, "Unexpected end of file."},
      {"-- only a comment\n", false, {1}, "Unexpected end of file."},
      {"entity e is end;", true, {}, ""},
      {"entity e is\n  port (a : in bit);\n", false, {1}, "Unexpected end of file."},
      {"entity e is begin begin end;", false, {2}, "Syntax error near \"BEGIN\"."},
      {"entity e is end e e;", false, {2}, "Syntax error near \"e\"."},
      {"entity e is end; x", false, {1}, "Unexpected end of file."},
      {"entity e is port (a : in bit) end;", false, {2}, "Syntax error near \"END\"."},
      {"architecture a of e is begin 'x' <= '1'; end;", false, {3}, "Syntax error near ''x''."},
      {"package p is constant c : integer := 1 2; end;", false, {2}, "Syntax error near \"2\"."},
      {"package p is constant c : bit_vector := x\"F\" \"0\"; end;", false, {2}, "Syntax error near \"0\"."},
      {"entity e is end; ;\n", false, {2}, "Syntax error near \";\"."},
  };
  for (const error_case& c : cases) {
    parsetest::outcome o = parse_text(c.text);
    EXPECT_EQ(o.accepted, c.accepted) << c.text << "\n" << o.printed;
    EXPECT_EQ(o.reports, c.reports) << c.text << "\n" << o.printed;
    EXPECT_NE(o.printed.find(c.printed), std::string::npos) << c.text << "\n" << o.printed;
  }
}

TEST_F(Parse, PostponedProcessesAreUnlabelledAndEndPostponed) {
  const std::string head = "entity e is end;\narchitecture a of e is signal s : bit; begin\n";
  struct postponed_case {
    const char* statement;
    std::vector<int> reports;
  } cases[] = {
      {"postponed process (s) begin end postponed process;", {}},
      {"postponed process begin wait; end postponed process;", {}},
      {"postponed process (s) begin end process;", {2}},
      {"process (s) begin end postponed process;", {2}},
      {"p : process (s) begin end process p;", {}},
      {"p : postponed process (s) begin end postponed process;", {2}},
      {"postponed assert s = '0';", {}},
      {"l : postponed assert s = '0';", {}},
      {"postponed s <= '1';", {}},
  };
  for (const postponed_case& c : cases) {
    parsetest::outcome o = parse_text(head + c.statement + "\nend;\n");
    EXPECT_EQ(o.reports, c.reports) << c.statement << "\n" << o.printed;
    EXPECT_EQ(o.accepted, c.reports.empty()) << c.statement;
  }
}

// Each parenthesis holds a few states, so 5000 of them pass the limit.
TEST_F(Parse, NestingBeyondTheStackLimitIsAnInternalError) {
  auto nested = [](int depth) {
    return "package p is constant c : integer := " + std::string(std::size_t(depth), '(') + "1" +
           std::string(std::size_t(depth), ')') + "; end;";
  };
  parsetest::outcome shallow = parse_text(nested(500));
  EXPECT_TRUE(shallow.accepted) << shallow.printed;
  parsetest::outcome deep = parse_text(nested(5000));
  EXPECT_FALSE(deep.accepted);
  EXPECT_NE(deep.printed.find("Internal error: yacc stack overflow"), std::string::npos) << deep.printed;
  EXPECT_TRUE(deep.reports.empty()) << deep.printed;
  // A parse after the overflow starts from an empty stack again.
  EXPECT_TRUE(parse_text(nested(500)).accepted);
}

// In the generator's state report, every state that holds a rule reading
// its token's text, or a header rule, holds nothing else and reduces it
// without reading a lookahead: the text is still the lexer's and the
// header's action runs before its body is scanned.
TEST(ParseTables, TextAndHeaderRulesReduceWithoutLookahead) {
  std::string report = read_file(PARSER_REPORT);
  ASSERT_FALSE(report.empty()) << PARSER_REPORT;
  static const std::regex watched(
      "^ +[0-9]+ (ident|operator_symbol|character_literal|string_literal|abstract_literal|bit_string_literal|"
      "label_colon|[a-z_]+_head): .*\xE2\x80\xA2$");
  int checked = 0;
  std::size_t at = 0;
  while ((at = report.find("\nState ", at)) != std::string::npos) {
    std::size_t end = report.find("\nState ", at + 1);
    std::string state = report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = end;
    std::vector<std::string> items, actions;
    std::istringstream lines(state);
    std::getline(lines, state);  // "State N"
    std::string name = state;
    bool is_watched = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      bool item = line.find("\xE2\x80\xA2") != std::string::npos;
      (item ? items : actions).push_back(line);
      is_watched = is_watched || (item && std::regex_match(line, watched));
    }
    if (!is_watched) continue;
    ++checked;
    EXPECT_EQ(items.size(), 1u) << name;
    ASSERT_EQ(actions.size(), 1u) << name;
    EXPECT_NE(actions[0].find("$default  reduce using rule"), std::string::npos) << name << ": " << actions[0];
  }
  EXPECT_GE(checked, 20);
}

// The grammar's terminals carry the numbers of the kind table: reserved
// words and delimiters by their names, identifier and literal tokens by
// their constants.
TEST(ParseTables, TerminalsCarryTheKindNumbers) {
  std::string report = read_file(PARSER_REPORT);
  std::size_t from = report.find("Terminals, with rules where they appear");
  std::size_t to = report.find("Nonterminals, with rules where they appear");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::map<std::string, vhdl_kind> literal_tokens = {
      {"IDENTIFIER", TK_IDENTIFIER},       {"DECIMAL_INTEGER", TK_DECIMAL_INTEGER},
      {"DECIMAL_REAL", TK_DECIMAL_REAL},   {"CHARACTER_LITERAL", TK_CHARACTER},
      {"STRING_LITERAL", TK_STRING},       {"BINARY_STRING", TK_BINARY_STRING},
      {"OCTAL_STRING", TK_OCTAL_STRING},   {"HEX_STRING", TK_HEX_STRING},
      {"OPERATOR_SYMBOL", TK_OPERATOR_SYMBOL}, {"BAD_CHARACTER", TK_BAD_CHARACTER},
  };
  static const std::regex terminal("^    (\\S+) \\(([0-9]+)\\).*$");
  std::istringstream lines(report.substr(from, to - from));
  int words = 0, delimiters = 0, literals = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, terminal)) continue;
    std::string name = m[1];
    vhdl_kind code = std::stoi(m[2]);
    if (code == TK_END || code == TK_ERROR) continue;
    if (name.front() == '"') {
      EXPECT_EQ(token_name(code), name.substr(1, name.size() - 2)) << line;
      ++delimiters;
    } else if (literal_tokens.count(name)) {
      EXPECT_EQ(code, literal_tokens.at(name)) << line;
      ++literals;
    } else {
      if (name.back() == '_') name.pop_back();  // BEGIN_, FILE_, NULL_
      EXPECT_EQ(token_name(code), name) << line;
      ++words;
    }
  }
  EXPECT_EQ(words, 97);
  EXPECT_EQ(delimiters, 26);
  EXPECT_EQ(literals, 10);
}

TEST_F(Parse, TokenCopyTextIsANewCopy) {
  yylex_init();
  yylex_push_file(file("w.vhd", "Word").c_str());
  ASSERT_EQ(yylex(), TK_IDENTIFIER);
  char* copy = token_copy_text();
  EXPECT_STREQ(copy, "Word");
  EXPECT_NE(static_cast<const void*>(copy), static_cast<const void*>(lex_token_text().c_str()));
  mem_release(copy);
  yylex_pop_file();
}

// Whole runs of "-a" with the files, parsing them (the analysis stand-in).
TEST(ParseRun, TheSampleDesignAndTheAcceptedCorpusParseInOneRun) {
  std::vector<std::string> files = {std::string(TEST_DIR) + "/../../data/samples/adder4.vhd"};
  for (const std::string& f : corpus_files())
    if (ghdl_accepts(f) && !deviations.count(fs::path(f).stem().string())) files.push_back(f);
  frontend::analysis_result r = parsetest::parse_run(files);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.diagnostics.empty()) << r.diagnostics[0].file << ": " << r.diagnostics[0].text;
}

TEST(ParseRun, ASyntaxErrorEndsTheRunWithItsPosition) {
  std::string bad = corpus_dir() + "/reject_missing_semicolon.vhd";
  frontend::analysis_result r = parsetest::parse_run({bad});
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_FALSE(r.diagnostics.empty());
  EXPECT_EQ(r.numbers(), (std::vector<int>{2}));
  EXPECT_EQ(r.diagnostics[0].text, "Syntax error near \"END\".");
  EXPECT_EQ(r.diagnostics[0].file, bad);
  EXPECT_EQ(r.diagnostics[0].line, 3);
}

TEST(ParseRun, AFolderGivenAsAFileEndsTheRunWithAReport) {
  frontend::analysis_result r = parsetest::parse_run({corpus_dir()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.numbers().size(), 1u);
}

}  // namespace
