// Texts of report and assertion statements through the whole netsmith run:
// every line is checked against a hand-written text and, where the
// simulator can judge it, against GHDL's report of the same statement.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

// One row is one statement of the test process. A null expected means that the statement must
// print nothing, as "assert true" does. A row with ghdl false is still checked by ReadAsWritten,
// but design(true) leaves it out and AgreeWithGhdl does not expect it.
struct Line {
  const char* statement;
  const char* expected;  // the whole message after "line N: "
  bool ghdl = true;      // the simulator prints the same severity and text
};

// Values the rows rely on: c runs from 5 to 8, so c'left and c'length print "54". sl copies "abc"
// to q, so sl(2) is "bc" & "a" and sl(3) is "c" & "a". gc is "v-3" & "abc" & "!", seven
// characters, hence bounds 1 and 7. The reports in p and show each need a line of their own text
// here, because ReadAsWritten looks up their line numbers by that text.
const char* const kDeclarations =
    "  type colour is (red, green, blue);\n"
    "  constant s : string := \"hey\";\n"
    "  constant c : bit_vector(5 to 8) := \"1010\";\n"
    "  signal sig : bit;\n"
    "  procedure p(v : integer) is\n"
    "  begin\n"
    "    report \"p\" & integer'image(v * 2);\n"
    "  end;\n"
    "  function k return string is begin return \"abc\"; end;\n"
    "  function f(v : integer) return string is begin return \"v\" & integer'image(v); end;\n"
    "  function g(s : string) return string is begin return s & \"!\"; end;\n"
    "  function sl(n : integer) return string is\n"
    "    variable q : string(1 to 3);\n"
    "  begin\n"
    "    q := k;\n"
    "    return q(n to 3) & q(1);\n"
    "  end;\n"
    "  procedure show(t : string) is begin report \"[\" & t & \"]\"; end;\n"
    "  constant fc : string := f(42);\n"
    "  constant gc : string := g(f(-3) & k);\n";

// The order of rows is the order of execution in one process, and both tests compare whole
// sequences, so each row may print at most one message. That is why the loop row runs for the
// single value 3 and prints v30. Each statement must also be a text that occurs nowhere earlier in
// the design, since line_of takes the first match.
const Line kLines[] = {
    {"report \"abcdef\";", "REPORT NOTE : abcdef"},
    {"report \"\";", "REPORT NOTE : "},
    {"report \"v\" & integer'image(12);", "REPORT NOTE : v12"},
    {"report \"n\" & integer'image(-305) severity warning;", "REPORT WARNING : n-305"},
    {"report integer'image(-2147483647) & \"|\";", "REPORT NOTE : -2147483647|"},
    {"report integer'image(0);", "REPORT NOTE : 0"},
    {"report integer'image(1) & integer'image(23);", "REPORT NOTE : 123"},
    {"report colour'image(green);", "REPORT NOTE : green"},
    {"report \"<\" & colour'image(colour'high) & \">\";", "REPORT NOTE : <blue>"},
    {"report \"c=\" & character'image('q');", "REPORT NOTE : c='q'"},
    {"report \"x\" & 'z' & \"y\";", "REPORT NOTE : xzy"},
    {"report 'a' & \"bc\";", "REPORT NOTE : abc"},
    {"report \"ab\" & \"cdefghij\" & integer'image(123456789);", "REPORT NOTE : abcdefghij123456789"},
    {"report boolean'image(true) & bit'image('0');", "REPORT NOTE : true'0'"},
    {"report s & \"!\";", "REPORT NOTE : hey!"},
    {"report integer'image(c'left) & integer'image(c'length);", "REPORT NOTE : 54"},
    {"report sig'simple_name;", "REPORT NOTE : sig"},
    {"p(-4);", "REPORT NOTE : p-8"},
    {"assert false report \"bit \" & bit'image('1') severity note;", "ASSERT NOTE : bit '1'"},
    {"assert false report integer'image(7) severity warning;", "ASSERT WARNING : 7"},
    {"assert true report \"never\";", nullptr},
    // Functions returning strings of the length of their value.
    {"report k;", "REPORT NOTE : abc"},
    {"report \"a\" & k & k;", "REPORT NOTE : aabcabc"},
    {"report f(7);", "REPORT NOTE : v7"},
    {"report \"<\" & f(-12) & \">\";", "REPORT NOTE : <v-12>"},
    {"report g(\"hey\");", "REPORT NOTE : hey!"},
    {"report g(f(305)) & g(k);", "REPORT NOTE : v305!abc!"},
    {"assert false report f(0) severity warning;", "ASSERT WARNING : v0"},
    {"for i in 3 to 3 loop report f(i * 10); end loop;", "REPORT NOTE : v30"},
    // Characters of strings by index and slice.
    {"report s(2 to 3) & s(1);", "REPORT NOTE : eyh"},
    {"report sl(2) & sl(3);", "REPORT NOTE : bcaca"},
    {"show(sig'simple_name & sig'simple_name);", "REPORT NOTE : [sigsig]"},
    {"show(f(5) & \"x\");", "REPORT NOTE : [v5x]"},
    // Constants of an open string type take their length from their value.
    {"report fc & \"|\" & integer'image(fc'length);", "REPORT NOTE : v42|3"},
    {"report gc & integer'image(gc'left) & integer'image(gc'right);", "REPORT NOTE : v-3abc!17"},
    // The simulator words its own default text and its own paths.
    {"assert false severity note;", "ASSERT NOTE : Assertion Violation", false},
    {"report sig'path_name & \"|\" & sig'instance_name;", "REPORT NOTE : :top:a:sig|:top:a:sig", false},
};

// Builds one design out of all rows. In simulation the process runs once at time zero and then
// waits for an event on x, which nothing drives, so each message appears once. Leaving rows out
// for GHDL shifts later line numbers, which does no harm because that comparison ignores them.
std::string design(bool for_ghdl = false) {
  std::ostringstream d;
  // The names top and a are part of the expected text ":top:a:sig" in the last row, so renaming
  // either one breaks it.
  d << "entity top is\n  port (x : in bit; y : out bit);\nend top;\n"
    << "architecture a of top is\n" << kDeclarations << "begin\n  process (x)\n  begin\n";
  // One statement per line gives every message a line number that belongs to one row.
  for (const Line& l : kLines)
    if (l.ghdl || !for_ghdl) d << "    " << l.statement << "\n";
  d << "    y <= x;\n  end process;\nend a;\n";
  return d.str();
}

// The number of the line of the design that holds the text.
int line_of(const std::string& text, const std::string& needle) {
  // If the needle is absent, find returns npos and the loop counts every newline, giving a number
  // past the last line of the design, which no message can carry.
  std::size_t at = text.find(needle);
  int line = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// "design.vhd line N: TEXT" lines of a run, by line number.
std::vector<std::pair<int, std::string>> reports(const std::string& out) {
  std::vector<std::pair<int, std::string>> found;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::size_t at = l.find(".vhd line ");
    if (at == std::string::npos) continue;
    // The search starts at the marker and stops at the first ": ", so the colon after NOTE stays
    // in the text.
    std::size_t colon = l.find(": ", at);
    if (colon == std::string::npos) continue;
    // stoi stops by itself at the colon after the digits. The text keeps its trailing blank, which
    // the row with the empty report needs.
    found.emplace_back(std::stoi(l.substr(at + 10)), l.substr(colon + 2));
  }
  return found;
}

TEST(ReportTexts, ReadAsWritten) {
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design());
  ASSERT_EQ(s.run.exit_code, 0) << design() << s.run.out << s.run.err;
  std::vector<std::pair<int, std::string>> found = reports(s.run.out + s.run.err);
  std::vector<std::pair<int, std::string>> expected;
  for (const Line& l : kLines) {
    // A procedure's report stands on the line of its body.
    std::string statement = l.statement;
    // rfind with position 0 is a prefix test. For "p(-4);" the line sought is that of the report
    // inside p, not that of the call.
    std::string at = statement.rfind("p(", 0) == 0 ? "report \"p\""
                     : statement.rfind("show(", 0) == 0 ? "report \"[\"" : statement;
    // A null row adds no entry, so a message printed for it makes the two vectors differ in length
    // and fails the test.
    if (l.expected) expected.emplace_back(line_of(design(), at), l.expected);
  }
  EXPECT_EQ(found, expected) << s.run.out;
}

TEST(ReportTexts, AgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  ghdlkit::Scratch dir;
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before ghdl reads it.
  std::ofstream(dir / "top.vhd") << design(true);
  auto run = [&](std::vector<std::string> args) {
    // The options go right behind the command, ahead of the file or unit name. "-r top
    // --stop-time=1ns" keeps the stop time after the unit, where ghdl takes options for the
    // simulation itself.
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + dir.path});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, dir.path);
    // This must be EXPECT: the ASSERT macros return without a value and would not compile in a
    // lambda that returns a string.
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
    return r.out + r.err;
  };
  // The three steps depend on each other: analysis fills the work directory, elaboration builds
  // top from it, and only then can top run.
  run({"-a", dir / "top.vhd"});
  run({"-e", "top"});
  std::string printed = run({"-r", "top", "--stop-time=1ns"});
  // "top.vhd:L:C:@0ms:(report note): TEXT" becomes "REPORT NOTE : TEXT".
  std::vector<std::string> simulated;
  std::istringstream in(printed);
  for (std::string l; std::getline(in, l);) {
    // A line without ":(" is skipped too, because a search starting at npos finds nothing and
    // close is npos as well.
    std::size_t open = l.find(":(");
    std::size_t close = l.find("): ", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    // The offset 2 skips ":(" and leaves the words between the brackets, for example "assertion
    // warning", which the next lines turn into ASSERT and WARNING.
    std::string kind = l.substr(open + 2, close - open - 2);  // "report note", "assertion warning"
    std::string word = kind.substr(0, kind.find(' ')) == "report" ? "REPORT" : "ASSERT";
    std::string level = kind.substr(kind.find(' ') + 1);
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // signed char could give.
    for (char& ch : level) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    simulated.push_back(word + " " + level + " : " + l.substr(close + 3));
  }
  std::vector<std::string> expected;
  for (const Line& l : kLines)
    if (l.expected && l.ghdl) expected.push_back(l.expected);
  // Both tests hold their output against the same rows, so agreement here also ties the tool's
  // texts to the simulator's.
  EXPECT_EQ(simulated, expected) << printed;
}

}  // namespace
