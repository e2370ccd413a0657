// The VHDL library folder: GHDL's stored verdicts, the names the
// synthesiser needs (the table of the folder's README), what the front end
// refuses or reports, the copy beside Netsmith.so, and whole runs that lex
// and parse every library file.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrontEndHarness.h"
#include "FrontTestSupport.h"
#include "ParseSupport.h"
#include "vhdl/Lex_c.h"

namespace {

namespace fs = std::filesystem;

const std::string kSources = std::string(TEST_DIR) + "/../../data/library/vhdl_lib";
const std::vector<std::string> kFiles = {"std.vhd",      "ieee.vhd",    "vennick.vhd", "vlbit.vhd",
                                         "synopsys.vhd", "num_bit.vhd", "num_std.vhd", "dataio.vhd"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> source_paths() {
  std::vector<std::string> paths;
  for (const std::string& f : kFiles) paths.push_back(kSources + "/" + f);
  return paths;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text the synthesiser reads, in lower case: lines between
// "synthesis translate_off" and "translate_on" dropped, comments removed,
// white space collapsed to single blanks.
std::string synthesised_text(const std::string& path) {
  std::istringstream in(read_file(path));
  std::string out, line;
  bool off = false;
  while (std::getline(in, line)) {
    line = lower(line);
    std::size_t comment = line.find("--");
    std::string note = comment == std::string::npos ? "" : line.substr(comment);
    if (note.find("translate_off") != std::string::npos) off = true;
    if (note.find("translate_on") != std::string::npos) off = false;
    if (off) continue;
    out += line.substr(0, comment) + ' ';
  }
  std::string collapsed;
  for (char c : out) {
    bool blank = std::isspace(static_cast<unsigned char>(c));
    if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += blank ? ' ' : c;
  }
  return collapsed;
}

// The declarative part of package `name` ("" when the file has none).
std::string package_text(const std::string& text, const std::string& name) {
  std::size_t at = text.find("package " + name + " is ");
  if (at == std::string::npos) return "";
  std::size_t end = text.find("end " + name + ";", at);
  return end == std::string::npos ? "" : text.substr(at, end - at);
}

// One row of the README's table: the declaration a package must hold.
struct required_name {
  std::string file, package, kind, name;
};

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<required_name> readme_table() {
  std::istringstream in(read_file(kSources + "/README.md"));
  std::vector<required_name> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| ", 0) != 0 || line.find(".vhd |") == std::string::npos) continue;
    std::vector<std::string> cells;
    std::istringstream cols(line.substr(1));
    for (std::string cell; std::getline(cols, cell, '|');) cells.push_back(trim(cell));
    if (cells.size() >= 4) rows.push_back({cells[0], lower(cells[1]), cells[2], lower(cells[3])});
  }
  return rows;
}

bool declares(const std::string& package, const required_name& r) {
  if (r.kind == "package") return !package.empty();
  if (r.kind == "function") return package.find("function " + r.name + " (") != std::string::npos;
  if (r.kind == "type" || r.kind == "subtype")
    return package.find(r.kind + " " + r.name + " is ") != std::string::npos;
  if (r.kind == "attribute") return package.find("attribute " + r.name + " : ") != std::string::npos;
  if (r.kind == "component") return package.find("component " + r.name + " ") != std::string::npos;
  ADD_FAILURE() << "unknown kind " << r.kind;
  return false;
}

TEST(Library, GhdlAcceptedEveryFile) {
  for (const std::string& f : kFiles) {
    std::string stem = fs::path(f).stem().string();
    std::istringstream verdict(read_file(kSources + "/" + stem + ".ghdl"));
    std::string line, last, commands;
    while (std::getline(verdict, line))
      if (!line.empty()) {
        commands += line + "\n";
        last = line;
      }
    EXPECT_NE(commands.find(f), std::string::npos) << stem << ".ghdl does not name " << f;
    EXPECT_EQ(last, "exit 0") << f;
  }
}

// GHDL simulated every pair of 4-bit operands through the arithmetic
// packages against integer arithmetic (tests/vhdl/library/sim_*.vhd).
TEST(Library, StoredSimulationsOfTheArithmeticFoundNoError) {
  int simulations = 0;
  for (const auto& entry : fs::directory_iterator(std::string(TEST_DIR) + "/library")) {
    if (entry.path().extension() != ".ghdl") continue;
    ++simulations;
    std::istringstream verdict(read_file(entry.path().string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(verdict, line);)
      if (!line.empty()) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u) << entry.path();
    EXPECT_EQ(lines[lines.size() - 2], "errors 0") << entry.path();
    EXPECT_EQ(lines.back(), "exit 0") << entry.path();
  }
  EXPECT_EQ(simulations, 4);
}

TEST(Library, EveryNameOfTheTableIsDeclaredInItsPackage) {
  std::vector<required_name> rows = readme_table();
  ASSERT_GE(rows.size(), 100u) << "the README's table went missing";
  std::set<std::string> files;
  for (const required_name& r : rows) {
    files.insert(r.file);
    std::string package = package_text(synthesised_text(kSources + "/" + r.file), r.package);
    EXPECT_TRUE(declares(package, r)) << r.file << ": " << r.package << " " << r.kind << " " << r.name;
  }
  EXPECT_EQ(files, std::set<std::string>(kFiles.begin(), kFiles.end()));
}

// The operators the run recognises in array_arith, and the standard type
// slots, are looked up by these exact names; a file with a declaration
// missing must fail the table check.
TEST(Library, TheTableCheckFindsAMissingDeclaration) {
  std::string text = synthesised_text(kSources + "/vennick.vhd");
  std::string package = package_text(text, "array_arith");
  EXPECT_TRUE(declares(package, {"vennick.vhd", "array_arith", "function", "\"mod\""}));
  EXPECT_FALSE(declares(package, {"vennick.vhd", "array_arith", "function", "\"**\""}));
  EXPECT_FALSE(declares(package, {"vennick.vhd", "array_arith", "attribute", "pinnum"}));
  EXPECT_FALSE(declares(package_text(text, "no_such_package"), {"", "", "package", ""}));
  // Declarations between translate_off and translate_on do not count.
  EXPECT_FALSE(declares(package_text(synthesised_text(kSources + "/ieee.vhd"), "std_logic_1164"),
                        {"ieee.vhd", "std_logic_1164", "function", "\"and\""}));
}

// std_logic_1164 must not declare enum_encoding itself (the install check
// refuses such a file), and std_ulogic keeps the standard literal order:
// '0' and '1' are positions 2 and 3.
TEST(Library, StdLogic1164HasNoEncodingAttributeOfItsOwn) {
  std::string package = package_text(synthesised_text(kSources + "/ieee.vhd"), "std_logic_1164");
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(package.find("attribute enum_encoding :"), std::string::npos);
  EXPECT_NE(package.find("type std_ulogic is ('u', 'x', '0', '1', 'z', 'w', 'l', 'h', '-');"), std::string::npos);
  EXPECT_NE(package.find("attribute enum_encoding of std_ulogic : type is \"m m 0 1 z m 0 1 -\";"), std::string::npos);
}

class LibraryTokens : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    yylex_init();
  }
  void TearDown() override {
    yylex_close_all();
    FrontState::TearDown();
  }
};

// What the front end refuses in this build (if, case, generate, selected
// and conditional assignments) never appears, WHEN only ends an exit or
// next statement, every integer literal fits the universal integer, and
// lexing prints nothing.
TEST_F(LibraryTokens, NoRefusedConstructsNoLargeIntegersNoReports) {
  for (const std::string& path : source_paths()) {
    sink_.text.clear();
    yylex_push_file(path.c_str());
    bool in_exit = false;
    int count = 0;
    for (vhdl_kind k; (k = yylex()) > 0; ++count) {
      EXPECT_TRUE(k != KW_IF && k != KW_CASE && k != KW_ELSIF && k != KW_ELSE && k != KW_GENERATE &&
                  k != KW_SELECT && k != KW_WITH)
          << path << " line " << lex_current_line() << ": " << lex_token_text();
      if (k == KW_EXIT || k == KW_NEXT) in_exit = true;
      if (k == TK_SEMICOLON) in_exit = false;
      if (k == KW_WHEN) {
        EXPECT_TRUE(in_exit) << path << " line " << lex_current_line();
      }
      if (k == TK_DECIMAL_INTEGER) {
        std::string digits;
        for (char c : lex_token_text())
          if (c != '_') digits += c;
        EXPECT_LE(std::stoll(digits), 2147483647LL) << path << " line " << lex_current_line();
      }
    }
    yylex_pop_file();
    EXPECT_GT(count, 50) << path;
    EXPECT_EQ(sink_.text, "") << path;
  }
}

// The run finds the folder beside Netsmith.so when VENNICK_LIB is not set,
// and the build put every source there unchanged.
TEST(Library, TheBuildTreeHoldsTheFilesWhereTheRunLooks) {
  const char* saved_lib = std::getenv("VENNICK_LIB");
  std::string saved = saved_lib ? saved_lib : "";
  unsetenv("VENNICK_LIB");
  std::vector<std::string> args{NETSMITH_SO, "-f", "xilinx", "-p", "4k", "x.vhd"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  TEnvironment* before = run_environment;
  TEnvironment* env = new_environment();
  run_environment = env;
  std::string library;
  {
    fronttest::Sink quiet;
    msg_run_start();
    try {
      init_environment(env, int(argv.size()), argv.data());
      library = env->library_dir ? env->library_dir : "";
    } catch (const ELongJmpException&) {
      ADD_FAILURE() << "the set-up ended the run: " << quiet.text;
    }
  }
  close_run_files();
  free_environment(env);
  run_environment = before;
  if (saved_lib) setenv("VENNICK_LIB", saved.c_str(), 1);

  EXPECT_EQ(library, fs::path(NETSMITH_SO).parent_path().string() + "/library/vhdl_lib");
  for (const std::string& f : kFiles) {
    ASSERT_TRUE(fs::is_regular_file(library + "/" + f)) << f;
    EXPECT_EQ(read_file(library + "/" + f), read_file(kSources + "/" + f)) << f;
  }
}

TEST(Library, AWholeRunLexesEveryFileWithoutAReport) {
  frontend::analysis_result r = frontend::analyse(source_paths(), "-a");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.diagnostics.empty()) << r.diagnostics[0].file << ": " << r.diagnostics[0].text;
}

TEST(Library, TheParserAcceptsEveryFile) {
  for (const std::string& path : source_paths()) {
    frontend::analysis_result r = parsetest::parse_run({path});
    EXPECT_EQ(r.exit_code, 0) << path;
    EXPECT_TRUE(r.diagnostics.empty()) << path << " line " << r.diagnostics[0].line << ": " << r.diagnostics[0].text;
  }
}

}  // namespace
