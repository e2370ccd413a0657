// The optimiser command shell: line splitting, aliases, dispatch, option
// scanning, node lists, files, the shell escape and the package start.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell_kit.h"
#include "frame/AVL.h"
#include "frame/DynArray.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Com_util_c.h"
#include "optimise/Minimize_c.h"

namespace {

using shellkit::recorded;
using shellkit::Words;

// The inherited fixture supplies run, sink and network. The call record behind recorded() lives
// outside the fixture and grows with each handler call, so a test that compares it twice has to
// clear it in between.
class Shell : public shellkit::ShellFixture {};

// One input line with what it must leave behind: the recorded handler calls, command name first,
// then the status of the whole line and the messages in the order they were sent.
struct LineCase {
  std::string line;
  std::vector<Words> calls;
  int32_t status;
  std::vector<std::string> messages;
};

TEST_F(Shell, LinesSplitIntoCommandsAndWords) {
  // The expected text ends in a backslash and the letter n, two characters, not in a line break.
  // The other message expectations keep to the same form.
  const std::string unbalanced = "ignoring unbalanced quote ...\\n";
  // Either quote character toggles quoting, whichever one opened it: in "it's" x the apostrophe
  // closes the first quote and the last mark opens another, so the word is "its x" and the quote
  // counts as unbalanced. A tab inside quotes becomes a space. An empty quoted word ends the words
  // of its command but not the line, so echo "" b; echo c records a bare echo and then echo c. A
  // failing or unknown command stops the line: in echo a; nosuch; echo b the last part does not
  // run.
  const std::vector<LineCase> cases = {
      {"", {}, 0, {}},
      {"   \t ", {}, 0, {}},
      {"# only a comment; echo x", {}, 0, {}},
      {"echo a b", {{"echo", "a", "b"}}, 0, {}},
      {"  echo\ta  ", {{"echo", "a"}}, 0, {}},
      {"echo a; echo b", {{"echo", "a"}, {"echo", "b"}}, 0, {}},
      {"echo a;echo b;", {{"echo", "a"}, {"echo", "b"}}, 0, {}},
      {"echo a;; echo b", {{"echo", "a"}, {"echo", "b"}}, 0, {}},
      {"eliminate -1; ", {{"eliminate", "-1"}}, 0, {}},
      {"echo a # echo b", {{"echo", "a"}}, 0, {}},
      {"echo a#b; echo c", {{"echo", "a"}}, 0, {}},
      {"nosuch  -m nocomp", {}, 1, {"unknown command 'nosuch'\\n"}},
      {"echo \"-m nocomp\" x", {{"echo", "-m nocomp", "x"}}, 0, {}},
      {"echo \"-m\tnocomp\"", {{"echo", "-m nocomp"}}, 0, {}},
      {"echo 'a;b' c\"d#e\"f", {{"echo", "a;b", "cd#ef"}}, 0, {}},
      {"echo \"it's\" x", {{"echo", "its x"}}, 0, {unbalanced}},
      {"echo \"a; echo b # c", {{"echo", "a; echo b # c"}}, 0, {unbalanced}},
      {"fail x; echo a", {{"fail", "x"}}, 1, {}},
      {"echo a; nosuch; echo b", {{"echo", "a"}}, 1, {"unknown command 'nosuch'\\n"}},
      {"echo \"\" b; echo c", {{"echo"}, {"echo", "c"}}, 0, {}},
      {"echo '' x; nosuch", {{"echo"}}, 1, {"unknown command 'nosuch'\\n"}},
      {"echo \"\" x # y; echo z", {{"echo"}}, 0, {}},
      {"echo '' 'a; echo b", {{"echo"}}, 0, {unbalanced}},
      {"!echo x", {}, 1, {"unknown command '!echo'\\n"}},
  };
  for (const LineCase& c : cases) {
    // The record and the sink both accumulate, so without these two clears a row would be compared
    // with the output of the rows before it.
    recorded().clear();
    sink.lines.clear();
    EXPECT_EQ(run(c.line), c.status) << c.line;
    EXPECT_EQ(recorded(), c.calls) << c.line;
    EXPECT_EQ(sink.lines, c.messages) << c.line;
  }
}

TEST_F(Shell, ALongLineIsNotCut) {
  // The second command shows that splitting goes on correctly behind the long word, not just that
  // the word itself survives.
  std::string word(5000, 'w');
  EXPECT_EQ(run("echo " + word + "; echo end"), 0);
  EXPECT_EQ(recorded(), (std::vector<Words>{{"echo", word}, {"echo", "end"}}));
}

TEST_F(Shell, AliasWordsReplaceTheFirstWord) {
  EXPECT_EQ(run("alias two echo x"), 0);
  // Only the first word is looked up as an alias. The words typed after it follow the alias words,
  // so two a b becomes echo x a b.
  EXPECT_EQ(run("two a b"), 0);
  EXPECT_EQ(recorded(), (std::vector<Words>{{"echo", "x", "a", "b"}}));

  recorded().clear();
  // The commands of a line run one after another, so an alias defined by the first part is already
  // in force for the second.
  EXPECT_EQ(run("alias two echo y; two"), 0);
  EXPECT_EQ(recorded(), (std::vector<Words>{{"echo", "y"}})) << "redefinition replaces silently";
  EXPECT_TRUE(sink.lines.empty());
}

TEST_F(Shell, AChainOfNineteenAliasesExpandsAndTwentyIsALoop) {
  // This builds a1 to a2, a2 to a3 and so on up to a20 to a21. The next line then points a20 at a
  // real command, which gives the chain an end.
  for (int i = 1; i <= 20; ++i) run("alias a" + std::to_string(i) + " a" + std::to_string(i + 1));
  run("alias a20 echo done");
  EXPECT_EQ(run("a2 x"), 0);  // a2 .. a20: 19 aliases
  EXPECT_EQ(recorded(), (std::vector<Words>{{"echo", "done", "x"}}));
  EXPECT_TRUE(sink.lines.empty());

  recorded().clear();
  // Starting at a1 takes 20 replacements, one more than from a2. The chain does end in echo, so
  // the shell limits the number of replacements and does not look for a true cycle. The error also
  // stops the rest of the line, so echo after is not recorded.
  EXPECT_EQ(run("a1 x; echo after"), 1);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"error -- alias loop\\n"}));

  sink.lines.clear();
  // Here is a real cycle, entered from both sides. Each run gives up with one message, hence the
  // two equal lines expected below.
  run("alias p q");
  run("alias q p");
  EXPECT_EQ(run("p"), 1);
  EXPECT_EQ(run("q"), 1);
  EXPECT_EQ(sink.lines, (std::vector<std::string>(2, "error -- alias loop\\n")));
}

TEST_F(Shell, AliasListsAndShowsInNameOrder) {
  // zz is defined before aa, so a listing in order of definition would fail the comparison.
  run("alias zz echo 1 2");
  run("alias aa eliminate -1");
  sink.lines.clear();
  EXPECT_EQ(run("alias"), 0);
  // The name, each alias word and the line end arrive as separate messages. An alias word carries
  // its own leading blank.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"aa\\t", " eliminate", " -1", "\\n", "zz\\t", " echo", " 1", " 2",
                                                  "\\n"}));
  sink.lines.clear();
  EXPECT_EQ(run("alias zz"), 0);
  // Asking for an alias that does not exist is no error: the status is 0 and nothing is printed,
  // so the sink holds the zz entry alone.
  EXPECT_EQ(run("alias none"), 0);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"zz\\t", " echo", " 1", " 2", "\\n"}));
}

TEST_F(Shell, RegisteringANameTwiceReplacesItWithAWarning) {
  // Both the handler and the flag must come from the second registration. The status 1 below
  // proves the new handler, the lookup after it the new flag.
  com_register("echo", shellkit::record_and_fail, 0);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"warning: redefining 'echo'"}));
  EXPECT_EQ(run("echo"), 1);
  EXPECT_EQ(com_find_command("echo")->flag, 0);
}

// ---- option scanning ----

struct OptionCase {
  // The full argument vector. Word 0 is the command name, which the scanner uses as the prefix of
  // its messages.
  Words words;
  std::vector<std::pair<int, std::string>> options;  // letter and argument ("" for none)
  int32_t next_word;                                  // com_optind after the scan
  std::vector<std::string> messages;
};

TEST_F(Shell, OptionsScanAsTheHandlersExpect) {
  // An option's argument is the rest of its word or else the next word, so -tm nocomp yields t,
  // then m with nocomp, and leaves index 3. A double dash is consumed and ends the scan at index
  // 2, while a single dash ends it at index 1 and stays an ordinary word. The colon in the letter
  // string marks an argument and is not itself an option.
  const std::vector<OptionCase> cases = {
      {{"cmd"}, {}, 1, {}},
      {{"cmd", "n1"}, {}, 1, {}},
      {{"cmd", "-tdl", "n1"}, {{'t', ""}, {'d', ""}, {'l', ""}}, 2, {}},
      {{"cmd", "-mnocomp"}, {{'m', "nocomp"}}, 2, {}},
      {{"cmd", "-m", "nocomp", "n1"}, {{'m', "nocomp"}}, 3, {}},
      {{"cmd", "-tm", "nocomp"}, {{'t', ""}, {'m', "nocomp"}}, 3, {}},
      {{"cmd", "-t", "-i", "3", "-f2"}, {{'t', ""}, {'i', "3"}, {'f', "2"}}, 5, {}},
      {{"cmd", "-t", "-m"}, {{'t', ""}, {'?', ""}}, 3, {"cmd: m requires an argument"}},
      {{"cmd", "--", "-t"}, {}, 2, {}},
      {{"cmd", "-", "-t"}, {}, 1, {}},
      {{"cmd", "-x"}, {{'?', ""}}, 2, {"cmd: unknown option x"}},
      {{"cmd", "-:"}, {{'?', ""}}, 2, {"cmd: unknown option :"}},
  };
  for (const OptionCase& c : cases) {
    sink.lines.clear();
    std::vector<char*> argv;
    // The pointers refer to the strings inside the case, which outlive the scan.
    for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
    // The scan position is global and carries over from the previous case, so it must be reset
    // before a new argument vector is scanned.
    com_getopt_reset();
    std::vector<std::pair<int, std::string>> seen;
    for (int letter; (letter = com_getopt(int32_t(argv.size()), argv.data(), "m:i:f:tdl")) != -1;) {
      seen.emplace_back(letter, com_optarg ? com_optarg : "");
      // No case yields more than three options. This bound keeps a scanner that fails to reach -1
      // from hanging the test.
      if (seen.size() > 10) break;
    }
    // The index picks word 1 as the label, or word 0 when the command stands alone, since 1 % 1 is
    // 0.
    EXPECT_EQ(seen, c.options) << c.words[1 % c.words.size()];
    EXPECT_EQ(com_optind, c.next_word) << c.words[1 % c.words.size()];
    EXPECT_EQ(sink.lines, c.messages);
  }
}

// ---- node lists ----

class NodeLists : public Shell {
 protected:
  void SetUp() override {
    // The base must be set up first. The network is then n = ab, f = n + c and g = a'n.
    Shell::SetUp();
    network = kit::read_blif(
        ".model m\n.inputs a b c\n.outputs f g\n"
        ".names a b n\n11 1\n.names n c f\n1- 1\n-1 1\n.names a n g\n01 1\n.end\n");
  }
  std::vector<std::string> list(const Words& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    // Word 0 is skipped as the command name. The names are copied out before the array is
    // destroyed, and the nodes remain the network's.
    dyn_array* nodes = com_nodes_from_args(network, int32_t(argv.size()), argv.data());
    std::vector<std::string> names;
    for (int32_t i = 0; i < array_count(nodes); ++i) names.push_back(array_get<node_record*>(nodes, i)->name);
    array_destroy(nodes);
    return names;
  }
  // A primary output has one fanin, the node that computes it.
  std::string driver(const char* output) { return network_node_by_name(network, output)->fanin[0]->name; }
};

TEST_F(NodeLists, WordsNameNodesFaninsAndFanouts) {
  // An output takes its driver's name; the driver gets a generated one.
  const std::string f = driver("f"), g = driver("g");
  std::vector<std::string> all;
  for (node_record* node : kit::nodes_of(network->nodes)) all.push_back(node->name);
  // No node words at all and a star both give the whole network, in the order of its node list.
  EXPECT_EQ(list({"cmd"}), all);
  EXPECT_EQ(list({"cmd", "*"}), all);
  EXPECT_EQ(list({"cmd", "i()"}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list({"cmd", "i("}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list({"cmd", "o()"}), (std::vector<std::string>{f, g}));
  EXPECT_EQ(list({"cmd", "o("}), (std::vector<std::string>{f, g}));
  EXPECT_EQ(list({"cmd", "i(" + g + ")"}), (std::vector<std::string>{"a", "n"}));
  EXPECT_EQ(list({"cmd", "o(n)"}), (std::vector<std::string>{f, g}));
  // Repeats are kept: o(a) gives n and the driver of g, and the two plain words add n twice more.
  EXPECT_EQ(list({"cmd", "o(a)", "n", "n"}), (std::vector<std::string>{"n", g, "n", "n"}));
  EXPECT_TRUE(sink.lines.empty());
}

TEST_F(NodeLists, AnOutputStandsForItsDriverAndUnknownNamesAreSkipped) {
  EXPECT_EQ(list({"cmd", "g", "i(f)"}), (std::vector<std::string>{driver("g"), "n", "c"}));
  EXPECT_EQ(list({"cmd", "nosuch", "a", "i(nosuch)"}), (std::vector<std::string>{"a"}));
  // One message comes from the plain word and one from the name inside i(). The known node between
  // them is still listed.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"'nosuch' not found", "'nosuch' not found"}));
}

// ---- files ----

class ShellFiles : public Shell {
 protected:
  shellkit::ScratchDir scratch;
  // Members are initialised in the order of their declaration, so scratch has to stand above dir.
  const std::string dir = scratch.path;
};

TEST_F(ShellFiles, CheckFileNeverEmptiesAFileAndRemovesOnlyWhatItMade) {
  std::string kept = dir + "/kept", made = dir + "/made";
  // The temporary stream closes at the end of the statement, so the contents are on disk before
  // the first check.
  std::ofstream(kept) << "contents";
  EXPECT_TRUE(check_file(kept.c_str(), "w"));
  EXPECT_TRUE(check_file(kept.c_str(), "r"));
  EXPECT_TRUE(check_file(kept.c_str(), "x"));
  std::ifstream in(kept);
  std::string text;
  // Reading the text back after the "w" check shows that the probe did not truncate the file.
  std::getline(in, text);
  EXPECT_EQ(text, "contents");

  EXPECT_FALSE(check_file(made.c_str(), "r"));
  EXPECT_TRUE(check_file(made.c_str(), "w"));
  EXPECT_NE(access(made.c_str(), F_OK), 0) << "the probe file is gone";

  EXPECT_FALSE(check_file(dir.c_str(), "r")) << "a folder is no file";
  EXPECT_FALSE(check_file(dir.c_str(), "w"));
  EXPECT_FALSE(check_file((dir + "/no/such").c_str(), "w"));
}

TEST_F(ShellFiles, OpenFileHandsBackStandardStreamsAndReportsFailures) {
  // Receives an allocated copy of the name that was used, which the caller must release after each
  // successful call.
  char* used = nullptr;
  EXPECT_EQ(com_open_file("-", "w", &used, false), stdout);
  EXPECT_STREQ(used, "stdout");
  mem_release(used);
  EXPECT_EQ(com_open_file("-", "r", &used, false), stdin);
  EXPECT_STREQ(used, "stdin");
  mem_release(used);

  std::string missing = dir + "/none";
  EXPECT_EQ(com_open_file(missing.c_str(), "r", &used, false), nullptr);
  EXPECT_EQ(used, nullptr);
  // With the last argument true a failure is silent. That is why the missing name appears only
  // once in the sink below.
  EXPECT_EQ(com_open_file(missing.c_str(), "r", nullptr, true), nullptr);
  EXPECT_EQ(com_open_file(dir.c_str(), "r", nullptr, false), nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{missing, dir}));

  std::string made = dir + "/new";
  std::FILE* file = com_open_file(made.c_str(), "w", &used, false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(used, made);
  std::fputs("x\n", file);
  std::fclose(file);
  mem_release(used);
  file = com_open_file(made.c_str(), "r", &used, false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(used, made) << "an absolute name is found as it stands";
  std::fclose(file);
  mem_release(used);
}

TEST(ShellPath, SearchTakesTheFirstDirectoryThatHasTheFile) {
  shellkit::ScratchDir scratch;
  std::string dir = scratch.path, file = dir + "/f.blif";
  std::ofstream(file) << "x";
  // The path has an empty entry between its two colons, and the search still goes on to the
  // scratch directory behind it. The result is allocated and is the caller's to release.
  char* found = util_file_search("f.blif", ("no_default_lib::" + dir).c_str(), "r");
  EXPECT_EQ(found, file);
  mem_release(found);
  EXPECT_EQ(util_file_search("f.blif", "no_default_lib", "r"), nullptr);
}

// ---- shell escape ----

TEST_F(Shell, TheShellEscapeRunsAProgramWithoutAShellOnlyWhenEnabled) {
  // While the escape is off, the exclamation mark is just part of an unknown command name.
  EXPECT_EQ(run("!test a = a"), 1);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"unknown command '!test'\\n"}));

  com_shell_escape_enable(true);
  sink.lines.clear();
  // Everything after the "!" is the program's: semicolons and "#" are words.
  EXPECT_EQ(run("  !test a; = a;"), 0);
  EXPECT_EQ(run("!test a; = b;"), 1) << "a non-zero exit is a failure";
  EXPECT_EQ(run("!test # = #"), 0) << "the # is an argument, not a comment";
  EXPECT_EQ(run("!/no/such/program"), 1);
  EXPECT_EQ(run("!"), 1);
  // An escape may also follow a semicolon, and the commands before it run as usual.
  EXPECT_EQ(run("echo a; !test 1 -eq 1"), 0);
  EXPECT_EQ(recorded(), (std::vector<Words>{{"echo", "a"}}));
  EXPECT_TRUE(sink.lines.empty()) << "a program that does not start reports nothing";
}

// ---- package start and end ----

TEST_F(Shell, ASecondStartBeginsLikeTheFirst) {
  run("alias x echo");
  com_shell_escape_enable(true);
  // Both options are moved away from their starting values first; otherwise the checks after the
  // restart would pass even if the start reset nothing.
  minimiser_options.opt_essentials = 0;
  minimiser_options.opt_skip_sparse = 1;
  command_packages_end();
  EXPECT_EQ(command_table, nullptr);
  command_packages_init();
  EXPECT_FALSE(com_shell_escape_enabled());
  EXPECT_EQ(minimiser_options.opt_essentials, 1);
  EXPECT_EQ(minimiser_options.opt_skip_sparse, 0);
  EXPECT_EQ(avl_tree_count(alias_table), 0);
  EXPECT_STREQ(com_flag_lookup("open_path"), ".:no_default_lib");
  EXPECT_EQ(com_flag_lookup("none"), nullptr);
  EXPECT_EQ(run("x"), 1) << "the alias is gone";
}

TEST_F(Shell, AStartOverTablesLeftByAnEndedRunFreesThem) {
  command_packages_init();  // no end before: the leak checker sees the old tables freed
  // The fixture registers echo, not the packages, so its absence proves that the old table was
  // replaced.
  EXPECT_EQ(run("echo"), 1) << "a fresh table";
}

// The registered commands and their flags as the packages stand now.
TEST(CommandTable, HoldsTheRegisteredCommandsWithTheirFlags) {
  command_packages_init();
  std::vector<std::pair<std::string, int>> table;
  // The walk follows key order, so the expected list is sorted; the underscore names come first
  // because that character precedes the lowercase letters in ASCII.
  avl_generator* gen = avl_gen_start(command_table);
  void* value = nullptr;
  while (avl_gen_next(gen, nullptr, &value)) {
    auto* entry = static_cast<command_entry*>(value);
    // The name is copied because the entries do not outlive command_packages_end below.
    table.emplace_back(entry->name, entry->flag);
  }
  avl_gen_free(gen);
  command_packages_end();
  cover_work_state_reset();
  const std::vector<std::pair<std::string, int>> expected = {
      {"_bdd_cofactor", 1}, {"_bdd_compose", 0},  {"_bdd_create", 0},   {"_bdd_implies", 0},  {"_bdd_print", 0},
      {"_bdd_size", 0},     {"_bdd_smooth", 0},   {"_bdd_stats", 0},    {"_bdd_test", 0},     {"_bdd_verify", 0},
      {"_check", 0},        {"_cof", 0},          {"_conv", 0},         {"_div", 0},          {"_pft", 0},
      {"_ripup", 1},        {"_scc", 1},          {"_sim", 0},          {"_simp", 1},         {"alias", 0},
      {"collapse", 1},      {"decomp", 1},        {"eliminate", 1},     {"factor", 1},        {"full_simplify", 0},
      {"fx", 1},            {"invert", 1},        {"minimize", 1},      {"print_factor", 0},  {"print_value", 0},
      {"resub", 1},         {"simp_share", 0},    {"simplify", 1},      {"sweep", 1},         {"tech_decomp", 1},
      {"verify", 0},        {"wd", 1},            {"xl_partition", 1},  {"xl_split", 1},
  };
  EXPECT_EQ(table, expected);
}

}  // namespace
