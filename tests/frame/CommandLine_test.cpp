// Splitting of a command line into arguments, the design-name hand-back and
// the netsmith command's joining of its arguments.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "frame/Files.h"
#include "frame/Netsmith.h"

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, WordsAndQuotes) {
  // A quote opens a quoted word only where a word begins, and the closing quote ends that word
  // even without a blank after it. Inside a plain word it is an ordinary character, so x"y z"
  // splits at its blank. Tabs do not separate.
  struct Case {
    const char* line;
    Args words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a", {"a"}},
      {"  -f xilinx   -p 4k  ", {"-f", "xilinx", "-p", "4k"}},
      {"-f xilinx -p 4k \"C:/My Designs/top.vhd\"", {"-f", "xilinx", "-p", "4k", "C:/My Designs/top.vhd"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"unclosed quote runs", {"unclosed quote runs"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"\"ab\"\"cd\"", {"ab", "cd"}},
      {"x\"y z\"", {"x\"y", "z\""}},
      {"tab\tstays", {"tab\tstays"}},
  };
  for (const auto& c : cases) {
    Args got = split_command_line(c.line);
    // Stops here if the list is empty, since got[0] is read next.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], module_file_name());
    // The module path comes first even for an empty line, so it is left out of the comparison.
    EXPECT_EQ(Args(got.begin() + 1, got.end()), c.words) << "line: [" << c.line << "]";
  }
}

TEST(SplitCommandLine, NullLineHasOnlyTheModulePath) { EXPECT_EQ(split_command_line(nullptr).size(), 1u); }

TEST(DesignNameHandBack, WrittenOnlyWhenShorterThanTheText) {
  struct Case {
    std::string params, name, expected;
  } cases[] = {
      {std::string(20, 'p'), "abcdefgh", "DesignName=abcdefgh"},  // 19 < 20
      {std::string(20, 'p'), "abcdefghi", ""},                    // 20 is not less than 20
      {std::string(40, 'p'), "", ""},                             // no name
      {"", "top", ""},
  };
  for (auto c : cases) {
    // The function writes in place, so it gets a writable copy with its terminator; the length of
    // that text is the room it may use.
    std::vector<char> buffer(c.params.begin(), c.params.end());
    buffer.push_back(0);
    hand_back_design_name(buffer.data(), c.name);
    EXPECT_STREQ(buffer.data(), c.expected.c_str()) << c.name;
  }
}

TEST(JoinCommandLine, SplittingGivesTheArgumentsBack) {
  const Args cases[] = {
      {},
      {"-f", "xilinx"},
      {"my design.vhd", "", "-o", "out dir/x.edn"},
      {"a\"b", "-g", "log"},
  };
  for (const auto& args : cases) {
    std::string bad;
    auto line = join_command_line(args, bad);
    ASSERT_TRUE(line) << bad;
    // The round trip is checked rather than the joined text, so the quoting itself may vary.
    Args got = split_command_line(line->c_str());
    EXPECT_EQ(Args(got.begin() + 1, got.end()), args) << *line;
  }
}

TEST(JoinCommandLine, RefusesWordsTheSplittingCannotGiveBack) {
  // A leading quote would open a quoted word. A word with a blank needs quotes around it, and its
  // inner quote would then close them early.
  for (const Args& args : {Args{"\"quoted"}, Args{"a \"b"}}) {
    std::string bad;
    EXPECT_FALSE(join_command_line(args, bad));
    // The refused word is handed back so that a message can name it.
    EXPECT_EQ(bad, args[0]);
  }
}

}  // namespace
