// Runs that end inside the analysis. Each must end with its numbered
// reports and exit code 1, or analyse clean where the text is legal VHDL;
// none may crash or leave anything behind. In the sanitizer build this whole
// program runs under the leak checker, and so does the netsmith command,
// which loads the library, runs and unloads it (a leak or a throw at unload
// makes it abort instead of exiting 1).
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "WholeRun.h"
#include "vhdl/Tree_c.h"

using namespace wholerun;

namespace {

struct Library {
  Scratch dir;
  LibraryVariable variable{kLibraryFolder};
};

// What a run of one file gave.
struct Outcome {
  int exit_code;
  std::vector<int> numbers;
  std::string printed;
  bool internal_error() const { return printed.find("Internal error") != std::string::npos; }
};

Outcome analyse_text(const Library& lib, const std::string& text, int copies = 1) {
  write_file(lib.dir / "x.vhd", text);
  RunResult r = run(std::vector<std::string>(std::size_t(copies), "x.vhd"), "-a");
  return {r.result.exit_code, r.result.numbers(), r.printed};
}

std::string repeated(int n, const std::function<std::string(int)>& item) {
  std::string text;
  for (int i = 0; i < n; ++i) text += item(i);
  return text;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<int> numbers;  // empty: legal, analyses clean
};

const std::vector<Case>& ending_cases() {
  static const std::vector<Case> cases = {
      {"a function named like a port of the entity",
       "entity e is port (y : in bit); end;\n"
       "architecture a of e is function y return bit is begin return '0'; end; begin end;\n",
       {115}},
      {"a procedure named like a port", "entity e is port (y : in bit); end;\n"
                                        "architecture a of e is procedure y is begin end; begin end;\n",
       {115}},
      {"an unfinished procedure named like a port at the end of the file",
       "entity e is port (y : in bit); end; architecture a of e is procedure y", {115, 1}},
      {"a body-less overload in a package body",
       "package p is function f(a : bit) return bit; end;\n"
       "package body p is function f(a : bit) return bit is begin return a; end;\n"
       "function f(a : bit; b : integer) return bit; end;\n",
       {175}},
      {"a function named like its architecture",
       "entity e is end;\n"
       "architecture f of e is function f(a : integer) return bit is begin return '0'; end; begin end;\n",
       {}},
      {"a signal named like its architecture", "entity e is end; architecture f of e is signal f : bit; begin end;\n",
       {}},
      {"a type typo after a correct overload in a package body",
       "package p is function f(a : bit_vector) return natural; end;\n"
       "package body p is function f(a : bit_vector) return natural is begin return 0; end;\n"
       "function f(a : bit) return na; end;\n",
       {203, 203, 175}},
      {"the same typo without the package's declaration",
       "package p is end;\n"
       "package body p is function f(a : bit_vector) return natural is begin return 0; end;\n"
       "function f(a : bit) return na; end;\n",
       {203, 203, 175}},
      {"a non-graphic character in a port list", "entity e is port(a \001", {5}},
      // The entries on the parser's stack are no nodes: the parse frees them.
      {"a non-graphic character in a group template", "package p is group g is (signal, signal \001", {5}},
      {"a constant divided by zero in an architecture",
       "entity e is end; architecture a of e is constant c : integer := 1 / 0; begin end;\n", {422}},
      {"a library that cannot be loaded after a use clause",
       "library ieee; use ieee.std_logic_1164.all; library nosuch;\nentity e is end;\n", {162}},
      {"a group template declared twice",
       "package p is group g is (signal, signal); group g is (signal, signal); end;\n", {115}},
      {"two full constants of one name",
       "package p is constant c : bit_vector := \"01\"; constant c : bit_vector := \"01\"; end;\n", {115}},
      // Literal names compare without case; character literals and extended
      // identifiers as written.
      {"duplicate enumeration literals",
       "package p is type t is (a, B, 'a', b, A, 'A', 'a', \\x\\, \\X\\, X); end;\n", {190, 190, 190}},
      {"a deferred constant completed in the body",
       "package p is constant c : integer; constant d : bit_vector; end;\n"
       "package body p is constant c : integer := 3; constant d : bit_vector := \"01\"; end;\n",
       {}},
      // The eleventh report ends the run inside the builder that makes it.
      {"closing names of packages", repeated(11, [](int i) {
         return "package p" + std::to_string(i) + " is end q" + std::to_string(i) + ";\n";
       }),
       std::vector<int>(11, 116)},
      {"closing names of functions",
       "package p is\n" + repeated(11, [](int i) { return "function f" + std::to_string(i) + " return bit;\n"; }) +
           "end;\npackage body p is\n" + repeated(11, [](int i) {
             return "function f" + std::to_string(i) + " return bit is begin return '0'; end g" + std::to_string(i) +
                    ";\n";
           }) +
           "end;\n",
       std::vector<int>(11, 116)},
      {"closing names of components",
       "entity e is end;\narchitecture a of e is\n" + repeated(11, [](int i) {
         return "component c" + std::to_string(i) + " port (a : in bit); end component d" + std::to_string(i) +
                ";\n";
       }) + "begin end;\n",
       std::vector<int>(11, 116)},
      {"closing names of record types", "package p is\n" + repeated(11, [](int i) {
                                          return "type r" + std::to_string(i) + " is record a : bit; end record s" +
                                                 std::to_string(i) + ";\n";
                                        }) + "end;\n",
       std::vector<int>(11, 116)},
      {"duplicate choices of an aggregate",
       "package p is constant c : bit_vector(0 to 15) := (" +
           repeated(13, [](int i) { return std::string(i ? " | " : "") + "1"; }) + " => '1', others => '0');\nend;\n",
       std::vector<int>(11, 256)},
  };
  return cases;
}

TEST(Reliability, RunsEndingInsideTheAnalysisEndCleanly) {
  Library lib;
  for (const Case& c : ending_cases()) {
    SCOPED_TRACE(c.name);
    int64_t orphans = node_store_orphans_freed();
    Outcome o = analyse_text(lib, c.text);
    EXPECT_EQ(o.exit_code, c.numbers.empty() ? 0 : 1) << o.printed;
    EXPECT_EQ(o.numbers, c.numbers) << o.printed;
    EXPECT_FALSE(o.internal_error()) << o.printed;
    // A clean analysis gives every node it makes an owner.
    if (c.numbers.empty()) {
      EXPECT_EQ(node_store_orphans_freed(), orphans);
    }
  }
}

// The library is loaded, run and unloaded by the command: nothing may throw
// out of the unloading, and the sanitizer build checks the process for leaks.
TEST(Reliability, TheCommandEndsEachCaseWithItsExitCode) {
  Library lib;
  for (const Case& c : ending_cases()) {
    SCOPED_TRACE(c.name);
    write_file(lib.dir / "x.vhd", c.text);
    CommandResult r = netsmith(lib.dir, "-a -f xilinx x.vhd");
    EXPECT_EQ(r.status, c.numbers.empty() ? 0 : 1) << r.out;
  }
}

TEST(Reliability, TheSameFileTwiceIsRedeclarationOnly) {
  Library lib;
  Outcome o = analyse_text(lib, read_file(std::string(TEST_DIR) + "/../../data/samples/adder4.vhd"), 2);
  EXPECT_EQ(o.exit_code, 1);
  ASSERT_FALSE(o.numbers.empty());
  for (int n : o.numbers) EXPECT_EQ(n, 115) << o.printed;
  EXPECT_FALSE(o.internal_error()) << o.printed;
}

// A name declared again in one scope is 115 whatever the two declarations
// are; the first keeps what it owns (a symbol taken over by the second
// freed the wrong words when the library was released). The units of a
// physical type are declared again too, and a function declared in an
// architecture has no body (175).
bool only_redeclarations(const std::vector<int>& numbers) {
  return !numbers.empty() && numbers[0] == 115 &&
         std::all_of(numbers.begin(), numbers.end(), [](int n) { return n == 115 || n == 175; });
}

TEST(Reliability, EveryPairOfRedeclarationsIs115) {
  struct declaration {
    const char* name;
    const char* text;
  };
  const declaration kinds[] = {
      {"signal", "signal n : bit;"},
      {"constant", "constant n : integer := 3;"},
      {"array constant", "constant n : bit_vector := \"0101\";"},
      {"enumeration", "type n is (xa, xb);"},
      {"integer type", "type n is range 0 to 3;"},
      {"physical type", "type n is range 0 to 100 units ua; ub = 10 ua; end units;"},
      {"record", "type n is record a : bit; end record;"},
      {"array type", "type n is array (0 to 1) of bit;"},
      {"subtype", "subtype n is integer range 0 to 3;"},
      {"function", "function n(a : bit) return bit;"},
      {"component", "component n port (a : in bit); end component;"},
      {"alias", "alias n : bit is s;"},
      {"attribute", "attribute n : integer;"},
      {"group template", "group n is (signal, signal);"},
  };
  Library lib;
  for (const declaration& first : kinds)
    for (const declaration& second : kinds) {
      if (std::string(first.name) == "function" && std::string(second.name) == "function") continue;  // overloads
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      Outcome o = analyse_text(lib, std::string("package p is\n  signal s : bit;\n  ") + first.text + "\n  " +
                                        second.text + "\nend;\n");
      EXPECT_EQ(o.exit_code, 1);
      EXPECT_TRUE(only_redeclarations(o.numbers)) << o.printed;
      EXPECT_FALSE(o.internal_error()) << o.printed;
    }
  // In an architecture a port of the entity is met first.
  for (const declaration& second : kinds) {
    SCOPED_TRACE(std::string("port then ") + second.name);
    Outcome o = analyse_text(lib, std::string("entity e is port (n : in bit); end;\n"
                                              "architecture a of e is\n  signal s : bit;\n  ") +
                                      second.text + "\nbegin end;\n");
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_TRUE(only_redeclarations(o.numbers)) << o.printed;
    EXPECT_FALSE(o.internal_error()) << o.printed;
  }
}

// A folder where the library's cache would go: the run analyses the text,
// notes once in the log that no cache was written, and ends well.
TEST(Reliability, ACacheThatCannotBeWrittenFailsNoRun) {
  Scratch dir;
  std::filesystem::create_directory(dir / "lib");
  std::filesystem::copy_file(kLibraryFolder + "/std.vhd", dir / "lib/std.vhd");
  std::filesystem::create_directory(dir / "lib/std.qz0");
  LibraryVariable variable(dir / "lib");
  write_file(dir / "x.vhd", "entity x is end;\n");
  for (int run_number = 0; run_number < 2; ++run_number) {
    RunResult r = run({"x.vhd"}, "-a -g run.log");
    EXPECT_EQ(r.result.exit_code, 0) << r.printed;
    EXPECT_TRUE(r.result.diagnostics.empty()) << r.printed;
    EXPECT_TRUE(printed_line(r, "no errors.")) << r.printed;
    // Pieces without blanks: the log wraps its lines there.
    std::string log = read_file(dir / "run.log");
    std::size_t note = log.find("NOTE: Compiled");
    EXPECT_NE(note, std::string::npos) << log;
    EXPECT_NE(log.find("/lib/std.qz0'", note), std::string::npos) << log;
    EXPECT_NE(log.find("directory)", note), std::string::npos) << log;
    EXPECT_EQ(log.find("NOTE: Compiled", note + 1), std::string::npos) << log;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "lib/std.qz0"));
}

// ---- Duplicate choices ---------------------------------------------------------

// A choice as written: a value, or a range "l to r" / "l downto r".
struct choice {
  int left, right;
  bool range, down;
  bool null() const { return range && (down ? left < right : right < left); }
  int low() const { return range ? std::min(left, right) : left; }
  int high() const { return range ? std::max(left, right) : left; }
};

// Every pair of choices, the earlier first: a later one is a duplicate when
// its value or one of its bounds lies within an earlier one. Null ranges
// count for neither side. Each report names the line of the earlier
// association's first choice and is made at the later choice.
std::vector<std::pair<int, int>> duplicate_pairs(const std::vector<choice>& choices, const std::vector<int>& line,
                                                 const std::vector<int>& association_line) {
  std::vector<std::pair<int, int>> reports;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].null()) continue;
    for (std::size_t j = i + 1; j < choices.size(); ++j) {
      const choice& d = choices[j];
      if (d.null()) continue;
      auto in = [&](int v) { return v >= choices[i].low() && v <= choices[i].high(); };
      if (in(d.low()) || (d.range && in(d.high()))) reports.emplace_back(association_line[i], line[j]);
    }
  }
  return reports;
}

TEST(Reliability, DuplicateChoicesAreTheReportsOfEveryPairInOrder) {
  Library lib;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<choice> choices;
    std::vector<int> line, association_line;
    // One choice a line, two to four choices an association.
    std::string text = "package p is constant c : bit_vector(0 to 63) := (\n";
    int at = 2;
    int count = 3 + int(random() % 20);
    while (int(choices.size()) < count) {
      int in_association = 1 + int(random() % 3);
      int first = at;
      for (int k = 0; k < in_association; ++k, ++at) {
        choice c{int(random() % 40), int(random() % 40), random() % 2 == 1, random() % 2 == 1};
        choices.push_back(c);
        line.push_back(at);
        association_line.push_back(first);
        text += c.range ? std::to_string(c.left) + (c.down ? " downto " : " to ") + std::to_string(c.right)
                        : std::to_string(c.left);
        text += k + 1 < in_association ? " |\n" : " => '1',\n";
      }
    }
    text += "others => '0');\nend;\n";
    SCOPED_TRACE(text);
    std::vector<std::pair<int, int>> expected = duplicate_pairs(choices, line, association_line);
    if (expected.size() > 11) expected.resize(11);  // the eleventh report ends the run
    write_file(lib.dir / "x.vhd", text);
    RunResult r = run({"x.vhd"}, "-a");
    std::vector<std::pair<int, int>> reported;
    for (const frontend::diagnostic& d : r.result.diagnostics) {
      if (d.number != 256) continue;
      std::size_t on = d.text.rfind("line ");
      reported.emplace_back(std::stoi(d.text.substr(on + 5)), d.line);
    }
    EXPECT_EQ(reported, expected) << r.printed;
    EXPECT_EQ(r.result.exit_code, expected.empty() ? 0 : 1) << r.printed;
  }
}

// ---- Mutations of the corpus ----------------------------------------------------

std::vector<std::string> tokens_of(const std::string& text) {
  static const char* const pairs[] = {"<=", "=>", ":=", "/=", ">=", "**", "<>"};
  auto ident = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i + 1;
    unsigned char c = text[i];
    if (std::isspace(c)) {
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    } else if (text.compare(i, 2, "--") == 0) {
      j = std::min(text.find('\n', i), text.size());
    } else if (std::isalpha(c)) {
      while (j < text.size() && ident(text[j])) ++j;
    } else if (std::isdigit(c)) {
      while (j < text.size() && (ident(text[j]) || text[j] == '.' || text[j] == '#')) ++j;
    } else if (c == '"') {
      while (j < text.size() && text[j] != '"' && text[j] != '\n') ++j;
      j = std::min(j + 1, text.size());
    } else if (c == '\'' && i + 2 < text.size() && text[i + 2] == '\'') {
      j = i + 3;
    } else {
      for (const char* p : pairs)
        if (text.compare(i, 2, p) == 0) j = i + 2;
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

const char* const kWords[] = {
    "end", "begin", "is", "function", "procedure", "return", "(", ")", ";", ":", "bit", "integer", "entity",
    "architecture", "package", "body", "signal", "constant", "type", "of", "in", "out", "port", "generic", "map",
    "=>", "range", "to", "downto", "'", "\"", "1 / 0", "others", "use", "library", "all", ".", "component",
    "process", "alias", "attribute", "subtype", "array", "record", "units", "natural", "\001", "-"};

const char* const kLines[] = {
    "constant c : integer := 1 / 0;", "signal s : bit;", "function f(a : bit) return bit;",
    "procedure p(a : in bit);", "type t is (a, b, a);", "use work.all;",
    "library ieee; use ieee.std_logic_1164.all;", "alias al : bit is s;", "attribute foo : integer;",
    "attribute foo of s : signal is 1;", "component c port (a : in bit); end component;",
    "subtype st is integer range 0 to 10;", "type arr is array (natural range <>) of bit;",
    "constant k : arr := \"0101\";", "x <= y;", "p(1, 2, 3);", "end;", "begin", "package body p is end;",
    "entity e is port(y : in bit); end;", "architecture a of e is begin end;",
    "type r is record a : bit; end record;", "variable v : integer;"};

template <typename T, std::size_t N>
const T& pick(const T (&items)[N], std::mt19937& random) {
  return items[random() % N];
}

std::size_t below(std::size_t n, std::mt19937& random) { return n ? random() % n : 0; }

// One to three edits of whole lines or of tokens.
std::string mutate(const std::string& text, std::mt19937& random) {
  std::vector<std::string> parts;
  bool lines = random() % 5 < 2;
  if (lines) {
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      parts.push_back(text.substr(at, end - at + 1));
    if (at < text.size()) parts.push_back(text.substr(at));
  } else {
    parts = tokens_of(text);
  }
  std::vector<std::string> names;
  for (const std::string& t : parts)
    if (!lines && std::isalpha(static_cast<unsigned char>(t[0]))) names.push_back(t);
  for (int edits = 1 + int(random() % 3); edits > 0 && !parts.empty(); --edits) {
    std::size_t i = below(parts.size(), random);
    switch (random() % 8) {
      case 0: parts.erase(parts.begin() + long(i)); break;
      case 1: parts.insert(parts.begin() + long(i), parts[below(parts.size(), random)]); break;
      case 2: std::swap(parts[i], parts[below(parts.size(), random)]); break;
      case 3: parts.resize(i); break;
      case 4: parts.insert(parts.begin() + long(i), lines ? std::string(pick(kLines, random)) + "\n"
                                                          : " " + std::string(pick(kWords, random)) + " ");
        break;
      case 5: parts[i] = lines ? std::string(pick(kLines, random)) + "\n" : pick(kWords, random); break;
      case 6:
        if (!names.empty() && std::isalpha(static_cast<unsigned char>(parts[i][0])))
          parts[i] = names[below(names.size(), random)];
        break;
      default: parts[i] = std::string(1, char(random() % 256)); break;
    }
  }
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// Seeded and bounded: the same mutations in every run of the suite.
TEST(Reliability, MutatedCorpusFilesEndWithExitCode0Or1) {
  std::vector<std::string> corpus;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/corpus"))
    if (entry.path().extension() == ".vhd") corpus.push_back(entry.path().string());
  std::sort(corpus.begin(), corpus.end());
  ASSERT_FALSE(corpus.empty());
  Library lib;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 random(seed);
    const std::string& source = corpus[below(corpus.size(), random)];
    SCOPED_TRACE(source + ", seed " + std::to_string(seed));
    Outcome o = analyse_text(lib, mutate(read_file(source), random));
    EXPECT_TRUE(o.exit_code == 0 || o.exit_code == 1);
    EXPECT_FALSE(o.internal_error()) << o.printed;
  }
}

// Every corpus file that analyses clean gives each node it makes an owner.
TEST(Reliability, CleanCorpusAnalysesOrphanNoNode) {
  Library lib;
  int clean = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DIR) + "/corpus")) {
    if (entry.path().extension() != ".vhd") continue;
    SCOPED_TRACE(entry.path().string());
    int64_t orphans = node_store_orphans_freed();
    Outcome o = analyse_text(lib, read_file(entry.path().string()));
    if (o.exit_code != 0) continue;
    ++clean;
    EXPECT_EQ(node_store_orphans_freed(), orphans);
  }
  EXPECT_GT(clean, 20);
}

}  // namespace
