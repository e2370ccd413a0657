// The analysis phase of a run and the design-library manager: the checks of
// the input and output files, the library folder and the lookup of library
// files, the choice of the top design, and what a whole run prints.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FrontEndHarness.h"
#include "FrontTestSupport.h"
#include "WholeRun.h"
#include "mini_standard.h"
#include "tool/LibraryDump.h"
#include "vhdl/Build_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/library_c.h"
#include "vhdl/syParser.h"

namespace fs = std::filesystem;
using namespace wholerun;

namespace {

// ---- Files of a run --------------------------------------------------------

TEST(AnalysisFiles, AMissingInputIsMessage7) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  // `missing.vhd` is given without a folder, so it is looked for in the current folder. The files
  // here are written under `dir` and then named without it, which works only while the Scratch
  // folder is the current folder.
  RunResult r = run({"missing.vhd"}, "-a");
  EXPECT_EQ(r.result.exit_code, 1);
  EXPECT_EQ(r.result.numbers(), std::vector<int>{7});
  EXPECT_EQ(r.printed.find("analyze...."), std::string::npos) << "the files are checked before the analysis";
}

// The output named as an input, in another spelling of the same file or in
// other letter case: message 85, and the file is left as it was.
TEST(AnalysisFiles, AnInputThatIsTheOutputIsMessage85AndStaysUntouched) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  const std::string text = "entity x is\nend;\n";
  write_file(dir / "x.vhd", text);
  fs::create_directory(dir / "sub");
  // The link gives `x.vhd` a second name with nothing in common with the first, so the `link.vhd`
  // row can be caught only by comparing the files themselves, not their spelling. `sub` has to
  // exist for `sub/../x.vhd` to resolve at all.
  fs::create_symlink(dir / "x.vhd", dir / "link.vhd");
  // The last row is the reverse case: on a file system that respects letter case `X.VHD` names no
  // existing file, so it is refused only if the names are also compared without regard to case.
  for (const char* output : {"./x.vhd", "sub/../x.vhd", "link.vhd", "X.VHD"}) {
    SCOPED_TRACE(output);
    RunResult r = run({"x.vhd"}, std::string("-a -o ") + output);
    EXPECT_EQ(r.result.exit_code, 1);
    EXPECT_EQ(r.result.numbers(), std::vector<int>{85});
    // Checked in every round, because an output opened for writing is cut to length zero before
    // anything is written to it.
    EXPECT_EQ(read_file(dir / "x.vhd"), text);
  }
  // Had the run replaced the link by a regular file, `x.vhd` would still hold its text and the
  // check in the loop would pass, so the link itself is tested too.
  EXPECT_TRUE(fs::is_symlink(dir / "link.vhd"));
}

// Finding out that the output can be written harms no file: an existing
// one keeps its text, a new one is not left behind, and one that cannot be
// created ends the run before the analysis.
TEST(AnalysisFiles, TheOutputTrialLeavesFilesAsTheyWere) {
  Scratch dir;
  // This folder is not created, so these runs find no library to read. That is why the good cases
  // below test for "analyze...." in the output, which shows that the file checks were passed, and
  // do not ask for exit code 0.
  LibraryVariable lib(dir / "nolib");
  write_file(dir / "x.vhd", "entity x is\nend;\n");
  write_file(dir / "kept.edn", "keep me");
  RunResult kept = run({"x.vhd"}, "-a -o kept.edn");
  EXPECT_EQ(read_file(dir / "kept.edn"), "keep me");
  EXPECT_NE(kept.printed.find("analyze...."), std::string::npos);

  RunResult fresh = run({"x.vhd"}, "-a -o fresh.edn");
  // The trial has to create `fresh.edn` or otherwise learn that it could, so its absence
  // afterwards shows that the trial cleans up after itself.
  EXPECT_FALSE(fs::exists(dir / "fresh.edn"));
  EXPECT_NE(fresh.printed.find("analyze...."), std::string::npos);

  // `nofolder` does not exist, so the file cannot be created in it. The missing "analyze...."
  // below shows that the run stopped at the check.
  RunResult bad = run({"x.vhd"}, "-a -o nofolder/out.edn");
  EXPECT_EQ(bad.result.exit_code, 1);
  EXPECT_NE(bad.printed.find("ERROR unable to open output file 'nofolder/out.edn'.\n"), std::string::npos)
      << bad.printed;
  EXPECT_EQ(bad.printed.find("analyze...."), std::string::npos);

  // Standard output and edition 10 skip both checks.
  RunResult to_stdout = run({"x.vhd"}, "-a -o -");
  EXPECT_NE(to_stdout.printed.find("analyze...."), std::string::npos);
}

// ---- The library folder ------------------------------------------------------

TEST(AnalysisLibrary, AFolderWithoutStdIsMessage162AndOneWithoutStandardIs82) {
  Scratch dir;
  write_file(dir / "x.vhd", "entity x is\nend;\n");
  // The folder exists but is empty at first. The first block meets no `std.vhd` at all, the second
  // meets one that reads well but declares no package `standard`, and the two cases have different
  // message numbers.
  fs::create_directory(dir / "lib");
  {
    LibraryVariable lib(dir / "lib");
    RunResult r = run({"x.vhd"}, "-a");
    EXPECT_EQ(r.result.exit_code, 1);
    // This is an ASSERT because the next line reads `diagnostics[0]`, which must not be touched
    // when the list is empty.
    ASSERT_EQ(r.result.numbers(), std::vector<int>{162});
    EXPECT_EQ(r.result.diagnostics[0].text, "Unable to read library file '" + (dir / "lib/std.vhd") + "'.");
    // Unlike the missing input of message 7, a missing library is found during the analysis, so
    // the start of the progress line has already been printed when the report comes.
    EXPECT_TRUE(printed_line(r, "analyze....                           ")) << r.printed;
  }
  write_file(dir / "lib/std.vhd", "package not_standard is\nend;\n");
  {
    LibraryVariable lib(dir / "lib");
    RunResult r = run({"x.vhd"}, "-a");
    EXPECT_EQ(r.result.exit_code, 1);
    EXPECT_EQ(r.result.numbers(), std::vector<int>{82});
  }
}

// Gives each test a library manager without a whole run: a fresh environment whose library folder
// is `lib` in the scratch folder, and a started lexer. Tests declare a library symbol with
// `new_library`, optionally list its files with `alias`, and then call the load functions directly
// on the symbol.
class LibraryManager : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    // The environment is a global pointer. The old one is kept so that `TearDown` can put it back,
    // otherwise later tests would work on a freed environment.
    saved_ = run_environment;
    env_ = new_environment();
    run_environment = env_;
    env_->library_dir = save_string((dir_ / "lib").c_str());
    fs::create_directory(dir_ / "lib");
    yylex_init();
  }
  void TearDown() override {
    yylex_close_all();
    // The alias list is freed by its own function and its pointer cleared before the environment
    // goes, so that `free_environment` does not meet a list that is already gone. The whole
    // teardown runs in the reverse order of `SetUp`.
    free_library_aliases(env_->current_aliases);
    env_->current_aliases = nullptr;
    free_environment(env_);
    run_environment = saved_;
    FrontState::TearDown();
  }
  // Declares a library symbol in the outermost scope, slot 1, which is also where `known_library`
  // looks after a whole run. The first call of a test sets that scope up and later calls add to
  // it, so each call in one test needs a name of its own.
  vhdl_symbol* new_library(const char* name) {
    if (!vhdl_state().scope_slots[1]) {
      scope_stack_clear();
      scope_push();
    }
    vhdl_symbol* library = scope_declare(name);
    library->kind = SK_LIBRARY;
    return library;
  }
  // Builds by hand the list that the `-l` option stands for: one library name with its files in
  // the given order.
  void alias(const char* library, const std::vector<std::string>& files) {
    auto* a = static_cast<library_alias*>(mem_alloc_array(1, sizeof(library_alias)));
    a->library_name = save_string(library);
    // `tail` points at the link to fill next, first the head of the list and then the `next` of
    // the newest entry. Files are thus appended without a special case for the first one, and
    // {a.vhd, b.vhd} is stored as a.vhd, then b.vhd.
    library_alias_file** tail = &a->files;
    for (const std::string& f : files) {
      *tail = static_cast<library_alias_file*>(mem_alloc_array(1, sizeof(library_alias_file)));
      (*tail)->file_name = save_string(f.c_str());
      tail = &(*tail)->next;
    }
    // A new alias goes to the front of the list, so a second call keeps the first one's entry
    // behind it.
    a->next = env_->current_aliases;
    env_->current_aliases = a;
  }
  Scratch dir_;
  TEnvironment* saved_ = nullptr;
  TEnvironment* env_ = nullptr;
};

TEST_F(LibraryManager, StandardSourcesAreTheNamedFilesInsideTheFolder) {
  const std::string lib = dir_ / "lib";
  // Each row gives a path and the two expected answers. The name is compared without regard to
  // case, in subfolders too, and after a backslash as after a slash. `lib + "x/std.vhd"` begins
  // with the same characters as the folder but lies outside it, so a plain prefix test would be
  // wrong. In the rows every file that is compiled only is also a standard source.
  struct row {
    std::string path;
    bool standard, compiled_only;
  } rows[] = {
      {lib + "/std.vhd", true, false},
      {lib + "/IEEE.VHD", true, false},
      {lib + "/sub/vennick.vhd", true, false},
      {lib + "\\dataio.vhd", true, false},
      {lib + "/num_bit.vhd", true, true},
      {lib + "/Num_Std.vhd", true, true},
      {lib + "/mine.vhd", false, false},
      {lib + "x/std.vhd", false, false},
      {dir_ / "std.vhd", false, false},
      {"num_bit.vhd", false, false},
      {lib, false, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(is_standard_library_source(r.path.c_str()), r.standard) << r.path;
    EXPECT_EQ(is_library_compiled_only(r.path.c_str()), r.compiled_only) << r.path;
  }
  EXPECT_EQ(library_folder_file("std.vhd"), lib + "/std.vhd");
}

// "<library>.vhd" in the current folder comes before the library folder's.
TEST_F(LibraryManager, TheCurrentFolderComesBeforeTheLibraryFolder) {
  write_file(dir_ / "lib/mylib.vhd", "package in_folder is\nend;\n");
  // At this point `mylib.vhd` exists in the library folder alone, so the search falls through to
  // it and the source is recorded with the folder in front.
  vhdl_symbol* first = new_library("mylib");
  library_load("mylib", first, nullptr, LIBRARY_LOAD_NAMED);
  EXPECT_EQ(std::string(first->library.source), dir_ / "lib/mylib.vhd");
  ASSERT_NE(first->library.units, nullptr);
  EXPECT_EQ(vhdl_state().current_library, nullptr) << "the current library is restored";

  write_file(dir_ / "mylib.vhd", "package in_current is\nend;\n");
  // The file is looked up by the first argument of `library_load`, not by the symbol's name. The
  // symbol can therefore be called `mylib2`, which avoids declaring `mylib` twice in one scope,
  // and still receives the units of `mylib.vhd`.
  vhdl_symbol* second = new_library("mylib2");
  library_load("mylib", second, nullptr, LIBRARY_LOAD_NAMED);
  // The bare name shows that the file of the current folder was taken. The copy in the library
  // folder is still there and would have given the full path.
  EXPECT_EQ(std::string(second->library.source), "mylib.vhd");

  // Mode 2 loads only what -l names.
  vhdl_symbol* third = new_library("other");
  // No alias names `other`, and the call returns quietly with the symbol unfilled. With
  // LIBRARY_LOAD_NAMED a library without a file ends in message 162, as
  // ANamedLibraryWithoutAFileIs162 shows.
  library_load("other", third, nullptr, LIBRARY_LOAD_ALIASES);
  EXPECT_EQ(third->library.units, nullptr);
  EXPECT_EQ(third->library.source, nullptr);
}

TEST_F(LibraryManager, AliasFilesAreAnalysedInOrderAndAMissingOneIs162) {
  write_file(dir_ / "a.vhd", "package a is\nend;\n");
  write_file(dir_ / "b.vhd", "package b is\nend;\n");
  alias("mylib", {"a.vhd", "b.vhd"});
  vhdl_symbol* library = new_library("mylib");
  // The alias was entered as `mylib` and is asked for as `MyLib`, so the match must ignore letter
  // case.
  library_load("MyLib", library, nullptr, LIBRARY_LOAD_ALIASES);
  // The source field holds one name only. With two files it ends up as the last one read, which
  // also shows that `b.vhd` came after `a.vhd`.
  EXPECT_STREQ(library->library.source, "b.vhd");
  // Each file has to be popped from the lexer when it is done. One left open would be read on by
  // whatever is lexed next.
  EXPECT_EQ(lex_open_files(), 0);

  alias("broken", {"a.vhd", "gone.vhd"});
  vhdl_symbol* broken = new_library("broken");
  // The mode is LIBRARY_LOAD_NAMED here, yet the message names `gone.vhd` and not `broken.vhd`: an
  // alias is used in this mode as well and takes the place of the search by library name.
  // `run_end_text` runs a call that ends the run and hands back what was reported.
  std::string text = run_end_text([&] { library_load("broken", broken, nullptr, LIBRARY_LOAD_NAMED); });
  EXPECT_NE(text.find("# 162: Unable to read library file 'gone.vhd'."), std::string::npos) << text;
}

TEST_F(LibraryManager, ANamedLibraryWithoutAFileIs162) {
  vhdl_symbol* library = new_library("nowhere");
  std::string text = run_end_text([&] { library_load("nowhere", library, nullptr, LIBRARY_LOAD_NAMED); });
  // Neither folder holds the file, and the message gives the bare name without the library folder.
  EXPECT_NE(text.find("# 162: Unable to read library file 'nowhere.vhd'."), std::string::npos) << text;
  // A folder or a pipe of that name is no library file (and reading the
  // pipe would wait for ever).
  fs::create_directory(dir_ / "lib/folder.vhd");
  // An ASSERT, because without the pipe the second name would simply be a missing file, and the
  // loop would pass without testing what it is for. The folder lies in the library folder and the
  // pipe in the current one, so both places of the search are covered.
  ASSERT_EQ(mkfifo((dir_ / "pipe.vhd").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    vhdl_symbol* library = new_library(name);
    text = run_end_text([&] { library_load(name, library, nullptr, LIBRARY_LOAD_NAMED); });
    EXPECT_NE(text.find(std::string("# 162: Unable to read library file '") + name + ".vhd'."), std::string::npos)
        << text;
  }
}

// A library text given in memory reads as the same text from a file does,
// and nothing is written for it.
TEST_F(LibraryManager, ATextInMemoryLexesAsTheFileDoes) {
  const std::string text = "package p is\n  constant k : integer := 16#1F#;\nend p; -- done\r\n";
  write_file(dir_ / "p.vhd", text);
  auto tokens = [](bool memory, const std::string& t, const std::string& path) {
    std::vector<std::pair<vhdl_kind, std::string>> out;
    if (memory) yylex_push_text("p_in_memory", t.data(), t.size());
    else yylex_push_file(path.c_str());
    // A kind of zero or less ends the source. The pop after the loop is needed in both cases,
    // since both pushes leave a source on the lexer's stack.
    for (vhdl_kind k; (k = yylex()) > 0;) {
      // Only kinds in this range carry a text of their own. For the others the text is left out,
      // so that nothing left over from an earlier token enters the comparison.
      bool has_text = k >= TK_IDENTIFIER && k <= TK_OPERATOR_SYMBOL;
      out.emplace_back(k, (has_text ? lex_token_text() : "") + "@" + std::to_string(lex_current_line()));
    }
    yylex_pop_file();
    return out;
  };
  auto from_file = tokens(false, text, dir_ / "p.vhd");
  auto from_memory = tokens(true, text, "");
  EXPECT_EQ(from_memory, from_file);
  // Two empty lists would be equal too. The text has 13 tokens, so more than 10 proves that both
  // ways really read it. The carriage return and the comment at the end must not add a report,
  // which the empty sink confirms.
  EXPECT_GT(from_file.size(), 10u);
  EXPECT_EQ(sink_.text, "");

  // The entries of the scratch folder are counted before and after the load. A cache or a
  // temporary file placed there would raise the count; `lib` counts as one entry, since the
  // iterator does not go into subfolders.
  auto before = std::distance(fs::directory_iterator(dir_.path), fs::directory_iterator());
  vhdl_symbol* library = new_library("mem");
  library_load_text("p_in_memory", text.data(), text.size(), library, nullptr);
  EXPECT_STREQ(library->library.source, "p_in_memory");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path), fs::directory_iterator()), before);
}

// ---- Whole runs ------------------------------------------------------------------

const std::string kBlanks(27, ' ');
const char* const kEntity = "entity x is\nend;\n";

// What follows the banner: the progress line with the phase time, then
// the end of the analysis.
std::string after_banner(const std::string& printed) {
  // Output without the progress line is returned whole, so that a failed comparison shows what was
  // printed instead of an empty string.
  std::size_t at = printed.find("analyze....");
  return at == std::string::npos ? printed : printed.substr(at);
}

std::string without_time(std::string text) {
  std::size_t sec = text.find(" sec\n");
  std::size_t digits = sec;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
  // Only the digits right before " sec" are replaced, so "12 sec" and "0 sec" both become "N sec"
  // and the expected texts do not depend on the speed of the machine. The blanks in front are kept
  // and compared exactly.
  if (sec != std::string::npos && digits < sec) text.replace(digits, sec - digits, "N");
  return text;
}

TEST(AnalysisRun, AnalyseOnlyEndsWithNoErrors) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  write_file(dir / "x.vhd", kEntity);
  RunResult r = run({"x.vhd"}, "-a -g run.log");
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  EXPECT_EQ(r.result.numbers(), std::vector<int>{});
  // The comparison is for equality, so anything printed between the progress line and "no errors."
  // or after it fails the test.
  EXPECT_EQ(without_time(after_banner(r.printed)), "analyze...." + kBlanks + "N sec\nno errors.\n");
  EXPECT_EQ(r.printed.substr(0, 28), "VENNICK VHDL Logic Compiler ");
  std::string log = read_file(dir / "run.log");
  EXPECT_NE(log.find("analyze...." + kBlanks), std::string::npos) << log;
  // The log ends its lines with a carriage return and a line feed, while the printed output uses
  // the line feed alone.
  EXPECT_NE(log.find("no errors.\r\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir / "x.edn")) << "analysis writes no output";
}

// The test vendor with -a: no banner, and the first input named.
TEST(AnalysisRun, TheTestFlagNamesTheFirstInput) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  write_file(dir / "x.vhd", kEntity);
  write_file(dir / "y.vhd", "entity y is\nend;\n");
  RunResult r = run({"x.vhd", "y.vhd"}, "-f testa -a");
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  // `after_banner` is left out on purpose: the whole output is compared, so a banner in front
  // would be noticed. Two inputs are given but only `x.vhd` is named, and there is one closing
  // line for the whole run.
  EXPECT_EQ(without_time(r.printed), "analyze...." + kBlanks + "N sec\nx.vhd analyze : no errors.\n");
}

// Only packages: with -a the analysis still ends well.
TEST(AnalysisRun, OnlyPackagesAnalyse) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  write_file(dir / "p.vhd", "package p is\n  constant k : integer := 3;\nend;\n");
  // The `-a` matters: without it the choice of a top design follows, and a file of packages alone
  // ends with message 408, as the command test further down shows.
  RunResult r = run({"p.vhd"}, "-a");
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  EXPECT_TRUE(printed_line(r, "no errors.")) << r.printed;
}

TEST(AnalysisRun, AReportEndsTheRunWithExitCode1) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  write_file(dir / "x.vhd", "entity x is\nend;\nentity x is\nend;\n");
  RunResult r = run({"x.vhd"}, "-a");
  EXPECT_EQ(r.result.exit_code, 1);
  // The test fixes the place of the report but not its number. It is enough that there is one and
  // that "no errors." is not printed.
  ASSERT_FALSE(r.result.numbers().empty()) << r.printed;
  EXPECT_EQ(r.printed.find("no errors."), std::string::npos);
  ASSERT_FALSE(r.result.diagnostics.empty());
  EXPECT_EQ(r.result.diagnostics[0].file, "x.vhd");
  EXPECT_EQ(r.result.diagnostics[0].line, 3);
}

// A library folder of the test's own, with the real std.vhd.
struct FixtureLibrary {
  std::string folder;
  explicit FixtureLibrary(const Scratch& dir) : folder(dir / "lib") {
    fs::create_directory(folder);
    fs::copy_file(kLibraryFolder + "/std.vhd", folder + "/std.vhd");
  }
  // Writes under the folder and replaces a file of the same name, which lets one test try several
  // versions of a library in turn.
  void add(const std::string& leaf, const std::string& text) const { write_file(folder + "/" + leaf, text); }
};

// Builds a package `array_arith` that declares one integer function for each operator symbol
// given, so a test can leave one out.
std::string arith_package(const std::vector<std::string>& operators) {
  std::string text = "package array_arith is\n";
  for (const std::string& op : operators)
    text += "  function \"" + op + "\" (l, r : integer) return integer;\n";
  return text + "end;\n";
}

TEST(AnalysisRun, TheToolLibraryMustHoldTheArithmeticOperators) {
  Scratch dir;
  FixtureLibrary lib(dir);
  LibraryVariable variable(lib.folder);
  write_file(dir / "x.vhd", "library vennick;\nentity x is\nend;\n");
  // Three ways to fail with the same message: a package of another name, the right package without
  // "rem", and an entity in place of the package. TheArithmeticOperatorsGetTheirCodes has a run
  // with all six operators that succeeds, so in the second row the one missing operator makes the
  // difference.
  struct row {
    std::string text;
    std::vector<int> numbers;
  } rows[] = {
      {"package other is\nend;\n", {87}},
      {arith_package({"+", "-", "*", "/", "mod"}), {87}},
      {"entity array_arith is\nend;\n", {87}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    lib.add("vennick.vhd", r.text);
    // The library clause in `x.vhd` is enough to have the library loaded and checked; nothing from
    // it needs to be used.
    RunResult result = run({"x.vhd"}, "-a");
    EXPECT_EQ(result.result.exit_code, 1);
    EXPECT_EQ(result.result.numbers(), r.numbers) << result.printed;
  }
}

// A run that stops after the analysis, keeping what it analysed for a look.
std::function<void()>& inspect_analysis() {
  // `inspect_then_free` takes no arguments, so the test's closure is handed to it through this
  // static. It is empty outside `run_and_inspect`.
  static std::function<void()> f;
  return f;
}

// Stands in for the elaboration phase. The inspector runs while the symbols and design units still
// exist and they are freed right after it, so it must copy out what it needs, such as names into
// strings, and keep no pointers.
void inspect_then_free() {
  if (inspect_analysis()) inspect_analysis()();
  free_design_library();
}

// Call this without `-a`, since an analysis-only run does not go on to the phase that is replaced.
// If the run ends early the inspector is not called and the caller's variables stay empty, so its
// comparisons fail instead of passing unnoticed.
RunResult run_and_inspect(const std::vector<std::string>& files, const std::string& options,
                          const std::function<void()>& inspect) {
  inspect_analysis() = inspect;
  set_phase_stand_in(RunPhase::Elaborate, inspect_then_free);
  RunResult r = run(files, options);
  set_phase_stand_in(RunPhase::Elaborate, nullptr);
  inspect_analysis() = nullptr;
  return r;
}

// Libraries are declared in scope slot 1. The `false` makes the lookup a pure question, so asking
// for an unknown library gives null and adds no entry.
vhdl_symbol* known_library(const char* name) {
  scope_table* level = vhdl_state().scope_slots[1];
  return level ? symtab_lookup(level, name, false) : nullptr;
}

// Null covers three cases: the library is unknown, it has no units loaded, or it has no unit of
// that name.
vhdl_symbol* unit_of(const char* library, const char* unit) {
  vhdl_symbol* l = known_library(library);
  return l && l->library.units ? symtab_lookup(l->library.units, unit, false) : nullptr;
}

TEST(AnalysisRun, TheArithmeticOperatorsGetTheirCodes) {
  Scratch dir;
  FixtureLibrary lib(dir);
  LibraryVariable variable(lib.folder);
  lib.add("vennick.vhd", arith_package({"+", "-", "*", "/", "mod", "rem"}));
  write_file(dir / "x.vhd", "library vennick;\nentity x is\nend;\narchitecture a of x is\nbegin\nend;\n");
  std::vector<std::pair<std::string, int>> codes;
  RunResult r = run_and_inspect({"x.vhd"}, "", [&] {
    vhdl_symbol* package = unit_of("vennick", "array_arith");
    // Leaving early keeps `codes` empty, and an operator that is not found is skipped, so either
    // case shows up as a difference in the comparison below.
    if (!package) return;
    for (const char* op : {"+", "-", "*", "/", "mod", "rem"})
      if (vhdl_symbol* f = symtab_lookup(package->package.scope, op, false)) codes.emplace_back(op, f->subprogram.codes.high);
  });
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  // Each operator has its own fixed code, written out here because the numbers follow no order
  // that a loop could check. The functions in the package have no bodies; the name of the operator
  // alone gives them their code.
  EXPECT_EQ(codes, (std::vector<std::pair<std::string, int>>{
                       {"+", 264}, {"-", 266}, {"*", 263}, {"/", 281}, {"mod", 1050}, {"rem", 1051}}));
}

TEST(AnalysisRun, AnEncodingAttributeInStdLogic1164IsAnInstallError) {
  Scratch dir;
  FixtureLibrary lib(dir);
  LibraryVariable variable(lib.folder);
  lib.add("ieee.vhd", "package std_logic_1164 is\n  attribute enum_encoding : string;\nend;\n");
  write_file(dir / "x.vhd", "library ieee;\nentity x is\nend;\n");
  RunResult r = run({"x.vhd"}, "-a");
  EXPECT_EQ(r.result.exit_code, 1);
  // The message must name the library file with its folder, so the text is compared as well as the
  // number.
  ASSERT_EQ(r.result.numbers(), std::vector<int>{89}) << r.printed;
  EXPECT_EQ(r.result.diagnostics[0].text, "Install error, file " + lib.folder + "/ieee.vhd is incorrect version.");

  // The counter-check: a package just as cut down but without the attribute is accepted, so the
  // message above comes from the attribute and not from the many missing declarations.
  lib.add("ieee.vhd", "package std_logic_1164 is\n  type std_ulogic is ('U', 'X', '0', '1');\nend;\n");
  RunResult fine = run({"x.vhd"}, "-a");
  EXPECT_EQ(fine.result.exit_code, 0) << fine.printed;
}

// Two files of one -l library fill one table; the units of a library
// source are not design units of the run.
TEST(AnalysisRun, TwoAliasFilesMergeIntoOneTable) {
  Scratch dir;
  LibraryVariable variable(kLibraryFolder);
  write_file(dir / "a.vhd", "package pa is\n  constant ka : integer := 1;\nend;\n");
  write_file(dir / "b.vhd", "package pb is\n  constant kb : integer := 2;\nend;\n");
  write_file(dir / "top.vhd",
             "library mylib;\nuse mylib.pa.all;\nuse mylib.pb.all;\nentity top is\nend;\n"
             "architecture a of top is\n  constant k : integer := ka + kb;\nbegin\nend;\n");
  std::vector<std::string> units, design;
  std::string source;
  // `top.vhd` uses one constant from each file in `ka + kb`. If the second file replaced the table
  // of the first, `ka` could not be found and the run would report it.
  RunResult r = run_and_inspect({"top.vhd"}, "-l mylib a.vhd b.vhd -", [&] {
    vhdl_symbol* mylib = known_library("mylib");
    if (!mylib) return;
    source = mylib->library.source ? mylib->library.source : "";
    // The callback is a plain function pointer and can capture nothing, so the vector travels
    // through the `void*` argument. Returning 0 lets the walk go on to the next symbol.
    symtab_foreach(
        mylib->library.units,
        [](const char* key, vhdl_symbol*, void* arg) {
          static_cast<std::vector<std::string>*>(arg)->push_back(key);
          return 0;
        },
        &units);
    for (syntax_node* n = vhdl_state().design_units; n; n = n->next) design.push_back(n->name.symbol->name);
  });
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  // The units come in the order of the symbol table, which is no part of the test, so they are
  // sorted first. The design list below is compared unsorted, because there the order is what
  // counts.
  std::sort(units.begin(), units.end());
  EXPECT_EQ(units, (std::vector<std::string>{"pa", "pb"}));
  EXPECT_EQ(source, "b.vhd");
  // `standard` comes first because it is read before the inputs. The library clause at the head of
  // `top.vhd` loads `pa` and `pb` before the entity is parsed, so they precede `top`. The
  // architecture is not in the list.
  EXPECT_EQ(design, (std::vector<std::string>{"standard", "pa", "pb", "top"}));
}

// Every package analysed joins the design-unit list in analysis order, the
// library's packages too (elaboration takes its packages from there), with
// the mark of a package a use clause or a selected name used. A library
// read from its cache gives the same list and marks as its text, also the
// marks its own use clauses set on the packages of another library.
TEST(AnalysisRun, LibraryPackagesAreDesignUnitsWithTheirUseMarks) {
  Scratch dir;
  std::string folder = dir / "lib";
  fs::create_directory(folder);
  // Copies the sources, and for `num_bit` and `num_std` the files of other kinds too, since those
  // two libraries are compiled only. Caches of the other libraries are left behind on purpose, so
  // that the first run has to read their text.
  for (const fs::directory_entry& e : fs::directory_iterator(kLibraryFolder))
    if (e.path().extension() == ".vhd" || e.path().stem() == "num_bit" || e.path().stem() == "num_std")
      fs::copy_file(e.path(), folder + "/" + e.path().filename().string());
  LibraryVariable variable(folder);
  // ieee (and the tool library it uses) is loaded between the two units.
  write_file(dir / "x.vhd",
             "entity x is\nend;\narchitecture a of x is\nbegin\nend;\n"
             "library ieee;\nuse ieee.std_logic_1164.all;\nentity y is\n  port (p : in std_logic);\nend;\n");
  // Runs the same input again and returns the design units by name, marked " used" where the flag
  // is set. The `package` fields are read only after the kind has been checked, because an
  // entity's symbol has no such fields to ask for.
  auto design = [&] {
    std::vector<std::string> units;
    RunResult r = run_and_inspect({"x.vhd"}, "", [&] {
      for (syntax_node* n = vhdl_state().design_units; n; n = n->next) {
        const vhdl_symbol* u = n->name.symbol;
        units.push_back(std::string(u->name) + (u->kind == SK_PACKAGE && u->package.used ? " used" : ""));
      }
    });
    EXPECT_EQ(r.result.exit_code, 0) << r.printed;
    return units;
  };
  // Looked at before the first run, since that run writes the file.
  bool cached_before = fs::exists(folder + "/ieee.qz0");
  std::vector<std::string> from_text = design();
  ASSERT_FALSE(cached_before);
  // Together with the check before it this proves that the two lists come from different sources:
  // no cache before the first run, one after it. Without the cache the second run would read the
  // text again and the comparison would prove nothing.
  ASSERT_TRUE(fs::exists(folder + "/ieee.qz0"));
  std::vector<std::string> from_cache = design();
  // `standard` and `x` come first because the library clause stands after the first entity. The
  // tool library's packages precede `std_logic_1164`, whose file uses them. `attributes` is marked
  // used although `x.vhd` does not mention it, so that mark comes from a use clause inside the
  // library; `array_arith` and `numeric_std` stay unmarked.
  EXPECT_EQ(from_text, (std::vector<std::string>{"standard", "x", "attributes used", "array_arith",
                                                 "std_logic_1164 used", "numeric_std", "y"}));
  EXPECT_EQ(from_cache, from_text);
}

// The sample design, a structural design of the kind the schematic
// generator writes (components from a package, port maps, std_logic), and
// every library of the library folder named in a library clause analyse
// without a report.
// Bodies the type check once refused with the real standard package: an
// array indexed by an enumeration type (its index is that type, not an
// integer range), a loop parameter whose range has no type until it is
// resolved, and a call in a package body that must see every overload the
// package declares, whatever order the bodies come in.
TEST(AnalysisRun, BodiesWithEnumerationIndexesLoopsAndOverloadsAnalyse) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  // One text for each case. The first indexes arrays by `boolean` and by two `bit` values. The
  // second loops over `0 to n - 1`. The third declares `g` for `word`, `bit_vector` and `bit`,
  // gives the bodies in the order `bit`, `word`, `bit_vector`, and has the last one call
  // `g(word(v))`, where the conversion must select the `word` version.
  const std::vector<std::string> texts = {
      "entity e is end e;\n"
      "architecture a of e is\n"
      "  type flags is array (boolean) of bit;\n"
      "  type table is array (bit, bit) of bit;\n"
      "  constant m : flags := ('0', '1');\n"
      "  constant x : table := (('0', '1'), ('1', '0'));\n"
      "  signal k : boolean;\n"
      "  signal s, t : bit;\n"
      "begin\n"
      "  s <= m(k);\n"
      "  t <= x(s, '1');\n"
      "end a;\n",
      "package p is\n"
      "  function f (v : bit_vector; n : natural) return bit;\n"
      "end p;\n"
      "package body p is\n"
      "  function f (v : bit_vector; n : natural) return bit is\n"
      "    variable r : bit := '0';\n"
      "  begin\n"
      "    for i in 0 to n - 1 loop\n"
      "      r := v(i);\n"
      "    end loop;\n"
      "    return r;\n"
      "  end f;\n"
      "end p;\n",
      "package q is\n"
      "  type word is array (natural range <>) of bit;\n"
      "  function g (v : word) return boolean;\n"
      "  function g (v : bit_vector) return boolean;\n"
      "  function g (v : bit) return boolean;\n"
      "end q;\n"
      "package body q is\n"
      "  function g (v : bit) return boolean is\n"
      "  begin\n"
      "    return v = '1';\n"
      "  end g;\n"
      "  function g (v : word) return boolean is\n"
      "  begin\n"
      "    return v(0) = '1';\n"
      "  end g;\n"
      "  function g (v : bit_vector) return boolean is\n"
      "  begin\n"
      "    return g(word(v));\n"
      "  end g;\n"
      "end q;\n",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Each text gets a file and a run of its own, so a report in one cannot hide or cause a report
    // in another.
    const std::string file = "body" + std::to_string(i) + ".vhd";
    write_file(dir / file, texts[i]);
    RunResult r = run({file}, "-a");
    EXPECT_EQ(r.result.numbers(), std::vector<int>{}) << texts[i] << r.printed;
    EXPECT_EQ(r.result.exit_code, 0) << texts[i];
  }
}

// After a unit passes the type check the analysis runs the static checks:
// a value of the wrong length is reported, a value whose type is an
// unconstrained array is not. A string or bit string counts its elements
// against the constrained subtype it is assigned to, in statements and in
// the initial values of signals, variables and constants alike.
TEST(AnalysisRun, TheStaticChecksFollowTheTypeCheck) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  // The target `bit_vector(3 downto 0)` has four elements. "01" has two and gives 266, "01101" has
  // five and gives 269, and X"AB" counts as eight bits and gives 270, while X"A" is exactly four.
  // A signal of three elements gives 254. The target `0 to 2` has three elements, so "1010" is too
  // long there. A constant of plain `bit_vector` takes its length from its value and has nothing
  // to be compared with.
  const struct {
    const char* declarations;
    const char* statements;
    std::vector<int> reports;
  } cases[] = {
      {"signal v : bit_vector(3 downto 0);", "v <= \"01\";", {266}},
      {"signal v : bit_vector(3 downto 0);", "v <= \"0110\";", {}},
      {"signal v : bit_vector(3 downto 0);", "v <= \"01101\";", {269}},
      {"signal v : bit_vector(3 downto 0);", "v <= X\"A\";", {}},
      {"signal v : bit_vector(3 downto 0);", "v <= X\"AB\";", {270}},
      {"signal v : bit_vector(3 downto 0); signal w : bit_vector(0 to 2);", "v <= w;", {254}},
      {"signal v : bit_vector(3 downto 0);", "v <= bit_vector'(\"01\") & \"10\";", {}},
      {"signal s : bit_vector(0 to 2) := \"1010\";", "", {269}},
      {"signal s : bit_vector(0 to 2) := \"10\";", "", {266}},
      {"signal s : bit_vector(0 to 2) := \"101\";", "", {}},
      {"constant s : bit_vector(0 to 2) := \"1010\";", "", {269}},
      {"constant s : bit_vector := \"1010\";", "", {}},
      {"signal w : bit_vector(0 to 3); signal s : bit_vector(0 to 2) := w;", "", {254}},
      {"signal c : integer range 0 to 3 := 5;", "", {271}},
      {"", "process variable s : bit_vector(0 to 2) := \"1010\"; begin wait; end process;", {269}},
      {"", "process variable s : bit_vector(0 to 2) := \"101\"; begin wait; end process;", {}},
  };
  for (const auto& c : cases) {
    // The same file is written anew for each case. The first text goes into the declarative part
    // and the second between `begin` and `end`; either may be empty.
    write_file(dir / "static.vhd", std::string("entity e is end e;\narchitecture a of e is\n  ") + c.declarations +
                                       "\nbegin\n  " + c.statements + "\nend a;\n");
    RunResult r = run({"static.vhd"}, "-a");
    EXPECT_EQ(r.result.numbers(), c.reports) << c.declarations << " " << c.statements << r.printed;
  }
}

// Whole designs against the real library: each analyses clean or gives
// exactly its reports.
TEST(AnalysisRun, DesignsAnalyseCleanOrGiveTheirReports) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  const std::string leaf =
      "entity leaf is\n  generic (n : integer := 1);\n  port (a : in bit; y : out bit);\nend leaf;\n"
      "architecture rtl of leaf is begin y <= a; end rtl;\n";
  // Both packages declare `f` with the same parameters and a literal `idle`, and the closing use
  // clause makes both visible to the unit that follows. A simple `f` then has two candidates that
  // no argument can tell apart, while `work.p2.f` still names one.
  const std::string two_packages =
      "package p1 is\n  type t1 is (idle, run);\n  function f (x : bit) return bit;\nend p1;\n"
      "package body p1 is\n  function f (x : bit) return bit is begin return x; end f;\nend p1;\n"
      "package p2 is\n  type t2 is (idle, stop);\n  function f (x : bit) return bit;\nend p2;\n"
      "package body p2 is\n  function f (x : bit) return bit is begin return not x; end f;\nend p2;\n"
      "use work.p1.all, work.p2.all;\n";
  // Wraps declarations and statements in an entity with input `a` and output `y`, so that a case
  // needs to show only the lines it is about.
  auto top = [](const std::string& declarations, const std::string& statements) {
    return "entity top is\n  port (a : in bit; y : out bit);\nend top;\narchitecture s of top is\n" + declarations +
           "\nbegin\n" + statements + "\nend s;\n";
  };
  // Most refused forms stand beside a close relative that is accepted, so the report can be traced
  // to one difference: the generic `n` against `m`, a severity left out against `severity 2`, an
  // instance against a passive process in an entity. Labels share one name space with signals,
  // which is why a repeated label and a label named like a signal both give 115.
  const struct {
    const char* what;
    std::string text;
    std::vector<int> reports;
  } cases[] = {
      {"a generic map naming the generic",
       leaf + top("", "u : entity work.leaf generic map (n => 2) port map (a, y);"), {}},
      {"a generic map naming no generic", leaf + top("", "u : entity work.leaf generic map (m => 2) port map (a, y);"),
       {197}},
      {"an assertion without severity", top("", "assert a = '1' report \"low\";\ny <= a;"), {}},
      {"assertion and report statement without severity in a process",
       top("", "process (a) begin\n  assert a = '1' report \"low\";\n  report \"seen\";\nend process;\ny <= a;"), {}},
      {"a severity that is not a severity_level", top("", "assert a = '1' report \"low\" severity 2;\ny <= a;"), {245}},
      {"attributes of labels before their statements",
       leaf + top("attribute loc : string;\nattribute loc of u1 : label is \"R1C1\";\n"
                  "attribute loc of b1 : label is \"R2C2\";\nattribute loc of p1 : label is \"R3C3\";",
                  "u1 : entity work.leaf port map (a, y);\nb1 : block begin end block;\n"
                  "p1 : process (a) begin end process;"),
       {}},
      {"a label declared twice",
       top("", "l1 : process (a) begin end process;\nl1 : process (a) begin end process;\ny <= a;"), {115}},
      {"a label named like a signal", top("signal l1 : bit;", "l1 : process (a) begin end process;\ny <= a;"), {115}},
      {"an instance in an entity's statement part",
       leaf + "entity e is\n  port (a : in bit; y : out bit);\nbegin\n"
                  "  u : entity work.leaf port map (a, y);\nend e;\n",
       {2}},
      {"a passive process and an assertion in an entity's statement part",
       "entity e is\n  port (a : in bit);\nbegin\n  assert a = '1';\n  p : process (a) begin end process;\n"
       "end e;\n",
       {}},
      {"a selected call and literal with homographs in another package",
       two_packages + top("", "y <= work.p2.f(a);\nassert work.p2.idle = work.p2.idle;"), {}},
      {"a simple call of the same name", two_packages + top("", "y <= f(a);"), {248, 221}},
      {"a range bound whose literal a nearer type declares too",
       top("type digit is ('0', '1', '2');",
           "process (a) begin\n  for i in bit'('0') to '1' loop\n  end loop;\nend process;\ny <= a;"),
       {}},
  };
  for (const auto& c : cases) {
    write_file(dir / "design.vhd", c.text);
    RunResult r = run({"design.vhd"}, "-a");
    // The whole list is compared, order included: the ambiguous call must give 248 and then 221,
    // and a further report would fail the case as well.
    EXPECT_EQ(r.result.numbers(), c.reports) << c.what << "\n" << c.text << r.printed;
  }
}

// The corpus analysed against the real library. A file GHDL refuses is
// refused here too; a file GHDL accepts analyses clean unless it is listed
// below with the first report this build gives it and why.
const std::map<std::string, int> kCorpusDisagreements = {
    // Structural VHDL only: if, case, guarded and conditional forms (199).
    {"conc_conditional_assignment", 199}, {"conc_guarded_block", 199}, {"conc_guarded_selected", 199},
    {"conc_if_generate", 199}, {"conc_nested_generate", 199}, {"conc_postponed_statements", 199},
    {"conc_selected_assignment", 199}, {"seq_case", 199}, {"seq_if", 199}, {"seq_return", 199},
    {"unit_package_body", 199},
    // Constructs this build does not synthesise (the constraint warnings)
    // and what depends on them.
    {"conc_delay_mechanisms", 521}, {"seq_signal_assignment", 521}, {"decl_aliases", 528},
    {"decl_file_types", 518}, {"decl_files", 518}, {"decl_interface_lists", 518}, {"decl_shared_variables", 527},
    {"decl_access_types", 203}, {"expr_allocators", 517}, {"expr_signal_attributes", 503},
    {"expr_conversions_calls", 514}, {"expr_corners", 514}, {"expr_literals", 514},
    // A wait must be a process's first and only one.
    {"decl_variables", 500}, {"seq_aggregate_target", 500}, {"seq_assert_report", 500}, {"seq_loops", 500},
    {"seq_next_exit_labels", 500}, {"seq_procedure_call", 500}, {"seq_variable_assignment", 500},
    {"seq_labelled_statements", 501}, {"seq_wait", 501},
    // The grammar's POSTPONED rule.
    {"deviation_postponed_end_process", 2}, {"deviation_postponed_labelled", 2},
    // An architecture is declared in its entity's table, so a port named
    // like it is a redeclaration.
    {"comments_and_pragmas", 115},
    // Not yet right: a use clause of an operator of std_logic_1164 ("and"
    // is not found; std.textio is not in the library either), an OTHERS
    // aggregate inside an aggregate of a two-dimensional array type, and a
    // block configuration of the architecture an instance is bound to.
    {"unit_context_clauses", 203}, {"expr_aggregates", 249}, {"expr_names", 249},
    {"unit_configuration_generate_index", 203},
};

TEST(AnalysisRun, TheCorpusAgreesWithGhdlExceptTheListedCases) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  int files = 0;
  // Collects the listed files that were really met, to be counted against the list at the end.
  std::set<std::string> listed;
  for (const fs::directory_entry& e : fs::directory_iterator(std::string(TEST_DIR) + "/corpus")) {
    if (e.path().extension() != ".vhd") continue;
    ++files;
    std::string stem = e.path().stem().string();
    // Each source has a companion file with the extension `.ghdl`: the command on its first line
    // and the outcome on its second.
    std::ifstream verdict(fs::path(e.path()).replace_extension(".ghdl"));
    std::string command, status;
    std::getline(verdict, command);
    std::getline(verdict, status);
    RunResult r = run({e.path().string()}, "-a");
    std::vector<int> numbers = r.result.numbers();
    auto disagreement = kCorpusDisagreements.find(stem);
    // Only the exact text "exit 1" counts as a refusal. Any other second line, an empty one
    // included, is treated as accepted.
    if (status == "exit 1") {
      EXPECT_EQ(r.result.exit_code, 1) << stem << r.printed;
      // The list is for files that were accepted there and are refused here. An entry for a file
      // that both refuse would say nothing, so it fails the test.
      EXPECT_EQ(disagreement, kCorpusDisagreements.end()) << stem;
    } else if (disagreement == kCorpusDisagreements.end()) {
      // An accepted file that is not listed must come through with no report at all, not just with
      // exit code 0.
      EXPECT_EQ(r.result.exit_code, 0) << stem << r.printed;
      EXPECT_EQ(numbers, std::vector<int>{}) << stem << r.printed;
    } else {
      listed.insert(stem);
      EXPECT_EQ(r.result.exit_code, 1) << stem << r.printed;
      // An ASSERT, since `front()` must not be called on an empty vector. Only the first report is
      // compared, because one refused construct can draw others after it.
      ASSERT_FALSE(numbers.empty()) << stem << r.printed;
      EXPECT_EQ(numbers.front(), disagreement->second) << stem << r.printed;
    }
  }
  // Guards against a wrong or nearly empty folder, with which the loop would pass without checking
  // anything.
  EXPECT_GE(files, 100);
  // Entries are counted only when their file was met and accepted by the other tool, so a renamed
  // or deleted file leaves `listed` smaller than the list. An entry whose file now analyses
  // without a report already fails inside the loop.
  EXPECT_EQ(listed.size(), kCorpusDisagreements.size()) << "a listed case is no longer in the corpus";
}

TEST(AnalysisRun, SamplesStructuralDesignsAndEveryLibraryAnalyse) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  // The components come from a package in the same file through `work.parts`. One instance
  // connects its ports by name and the other by position, with the single element `q(0)` of a
  // vector port as an actual.
  write_file(dir / "sheet.vhd",
             "library ieee;\nuse ieee.std_logic_1164.all;\n\n"
             "package parts is\n"
             "  component and2\n    port (a, b : in std_logic; y : out std_logic);\n  end component;\n"
             "  component inv\n    port (a : in std_logic; y : out std_logic);\n  end component;\n"
             "end parts;\n\n"
             "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.parts.all;\n\n"
             "entity sheet1 is\n  port (x1, x2 : in std_logic; q : out std_logic_vector(0 to 0));\nend sheet1;\n\n"
             "architecture structure of sheet1 is\n  signal net1 : std_logic;\nbegin\n"
             "  u1 : and2 port map (a => x1, b => x2, y => net1);\n"
             "  u2 : inv port map (net1, q(0));\nend structure;\n");
  std::vector<std::string> designs{std::string(TEST_DIR) + "/../../data/samples/adder4.vhd", "sheet.vhd"};
  // One small file per library, with nothing but the clause that loads it. `num_bit` and `num_std`
  // are the two names that `is_library_compiled_only` accepts, so the list covers libraries
  // without a source text too.
  for (const char* library : {"ieee", "vennick", "synopsys", "vlbit", "dataio", "num_bit", "num_std"}) {
    std::string file = std::string(library) + "_user.vhd";
    write_file(dir / file, std::string("library ") + library + ";\nentity x is\nend;\n");
    designs.push_back(file);
  }
  for (const std::string& design : designs) {
    SCOPED_TRACE(design);
    RunResult r = run({design}, "-a");
    EXPECT_EQ(r.result.exit_code, 0);
    EXPECT_EQ(r.result.numbers(), std::vector<int>{}) << r.printed;
    EXPECT_TRUE(printed_line(r, "no errors."));
  }
}

// ---- The netsmith command ----------------------------------------------------------

TEST(AnalysisCommand, GoldensAndExitCodes) {
  Scratch dir;
  // One output: elaboration refuses a top entity without one.
  write_file(dir / "x.vhd", "entity x is\n  port (z : out bit);\nend;\narchitecture a of x is\nbegin\nend;\n");
  write_file(dir / "p.vhd", "package p is\nend;\n");

  CommandResult ok = netsmith(dir, "-a -f xilinx -g run.log x.vhd");
  EXPECT_EQ(ok.status, 0);
  // The banner is cut off before the comparison here. The `testa` run below is compared from its
  // first character, because it prints none.
  EXPECT_EQ(without_time(after_banner(ok.out)), "analyze...." + kBlanks + "N sec\nno errors.\n") << ok.out;
  EXPECT_NE(read_file(dir / "run.log").find("no errors.\r\n"), std::string::npos);

  CommandResult test = netsmith(dir, "-a -f testa x.vhd");
  EXPECT_EQ(test.status, 0);
  EXPECT_EQ(without_time(test.out), "analyze...." + kBlanks + "N sec\nx.vhd analyze : no errors.\n");

  // Arguments and the end of the expected output. The first three rows have no `-a`, because the
  // top design is chosen only after the analysis; the last two fail at the file checks. Numbers
  // are printed with at least three digits, so message 7 appears as "# 007".
  struct row {
    std::string arguments, ending;
  } failures[] = {
      {"-f xilinx p.vhd", "# 408: Design contains no entity.\n1 Error, exiting....\n"},
      {"-f xilinx -e nobody x.vhd", "# 083: Entity 'nobody' does not exist in the design.\n1 Error, exiting....\n"},
      {"-f xilinx -e 'x(zz)' x.vhd",
       "# 084: Architecture 'zz' does not exist in the design.\n1 Error, exiting....\n"},
      {"-a -f xilinx missing.vhd", "# 007: Unable to open file 'missing.vhd'.\n1 Error, exiting....\n"},
      {"-a -f xilinx -o X.VHD x.vhd", "# 085: Input file and output file have the same name.\n1 Error, exiting....\n"},
  };
  for (const row& r : failures) {
    SCOPED_TRACE(r.arguments);
    CommandResult c = netsmith(dir, r.arguments);
    EXPECT_EQ(c.status, 1);
    // The sizes are unsigned, so an output shorter than the ending would make the subtraction
    // below wrap round and `substr` throw.
    ASSERT_GE(c.out.size(), r.ending.size()) << c.out;
    EXPECT_EQ(c.out.substr(c.out.size() - r.ending.size()), r.ending) << c.out;
  }

  // Without -a a design goes on through elaboration, the optimiser and the
  // mapper to its netlist.
  CommandResult whole = netsmith(dir, "-f testa -o x.blif x.vhd");
  EXPECT_EQ(whole.status, 0) << whole.out;
  EXPECT_NE(whole.out.find("optimize \"x\""), std::string::npos) << whole.out;
  // The counterpart to the run with `-a`, which leaves no output behind: here the file must exist.
  EXPECT_TRUE(fs::exists(dir / "x.blif"));
}

// The choice through a real parse: a configuration as the last unit picks
// the architecture it names, and the run takes its name.
TEST(AnalysisRun, AConfigurationAsTheLastUnitChoosesItsArchitecture) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  // `second` is the last architecture and would be taken by default. The configuration names
  // `first`, so that answer can only come from the configuration.
  write_file(dir / "c.vhd",
             "entity e is\nend;\narchitecture first of e is\nbegin\nend;\n"
             "architecture second of e is\nbegin\nend;\n"
             "configuration cfg of e is\n  for first\n  end for;\nend cfg;\n");
  std::string name, architecture;
  RunResult r = run_and_inspect({"c.vhd"}, "", [&] {
    top_design chosen{};
    char* top = select_top_design(run_environment->options, chosen);
    name = top;
    // The returned name belongs to the caller and is released once it has been copied. The same
    // holds for the package list and the configuration tree disposed of below;
    // `chosen.architecture` is only read.
    mem_release(top);
    if (chosen.architecture && chosen.architecture->aspect.architecture)
      architecture = chosen.architecture->aspect.architecture->name;
    node_dispose(chosen.packages);
    node_dispose(chosen.configuration);
  });
  EXPECT_EQ(r.result.exit_code, 0) << r.printed;
  EXPECT_EQ(name, "cfg");
  EXPECT_EQ(architecture, "first");
}

// ---- Top-design selection ------------------------------------------------------

class TopDesign : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    // The `true` creates the entry if it is missing. The units that the tests build are entered in
    // the current library, so `work` has to be set as such before the first of them.
    lib_ = symtab_lookup(library_, "work", true);
    lib_->kind = SK_LIBRARY;
    vhdl_state().current_library = lib_;
    scope_pop();
    saved_ = run_environment;
    run_environment = env_ = new_environment();
  }
  void TearDown() override {
    free_environment(env_);
    run_environment = saved_;
    Standard::TearDown();
  }
  // Makes a design unit by the begin and end calls directly, without parsing any text. The order
  // of these calls in a test is the order of the design-unit list that the selection works on.
  void entity(const char* name) {
    design_unit_begin(name, SK_ENTITY, nullptr);
    design_unit_end(save_string(name), nullptr, nullptr, 0, nullptr, nullptr);
  }
  // The entity is given as an unresolved name and looked up when the unit begins, so it must have
  // been built before its architecture.
  void architecture(const char* name, const char* of) {
    design_unit_begin(name, SK_ARCHITECTURE, build_undefined(of));
    design_unit_end(save_string(name), nullptr, node_create(NK_BLOCK, "t.vhd", 1), 1, nullptr, nullptr);
  }
  void package(const char* name) {
    design_unit_begin(name, SK_PACKAGE, nullptr);
    design_unit_end(save_string(name), nullptr, nullptr, 0, nullptr, nullptr);
  }
  // A configuration of the entity for the architecture, with a block
  // configuration tree.
  void configuration(const char* name, const char* of, const char* for_architecture) {
    design_unit_begin(name, SK_CONFIGURATION, build_undefined(of));
    // Both lookups expect a hit, so the entity and the named architecture must exist already. The
    // architecture is searched in the entity's own scope, where architectures are declared, and
    // not among the library's units.
    vhdl_symbol* e = symtab_lookup(lib_->library.units, of, false);
    syntax_node* spec = node_create(NK_SPECIFICATION, "t.vhd", 9);
    spec->specification.w6.symbol = symtab_lookup(e->entity.scope, for_architecture, false);
    // The number is only a marker. `select` turns the chosen configuration back into text, and a
    // "77" there shows that this very tree was handed on.
    spec->specification.w10 = int_constant(77, nullptr);
    design_unit_end(save_string(name), nullptr, spec, 0, nullptr, nullptr);
  }
  // What a selection gave, copied into strings and vectors so that it stays valid after the nodes
  // are disposed of.
  struct choice {
    std::string name, architecture;
    std::vector<std::string> packages;
    std::string configuration;
    std::string report;  // what ended the run, "" when it did not end
  };
  // Runs one selection and returns the result or the report. On success the design-unit list is
  // used up, so a test that selects again must build a new one.
  choice select(const char* entity = nullptr, const char* architecture = nullptr) {
    SynthOptions options{};
    options.entity = const_cast<char*>(entity);
    options.architecture = const_cast<char*>(architecture);
    choice c;
    top_design chosen{};
    // Emptied first, so that the report taken below belongs to this selection and not to an
    // earlier one.
    sink_.text.clear();
    try {
      char* name = select_top_design(options, chosen);
      c.name = name;
      mem_release(name);
    } catch (const ELongJmpException&) {
      // A message that ends the run arrives here as an exception, and its first line is kept as
      // the report. Nothing is disposed of on this path, because a failed selection leaves the
      // units in the global list, as WhatEndsTheSelection checks.
      c.report = sink_.text.substr(0, sink_.text.find('\n'));
      return c;
    }
    if (chosen.architecture) c.architecture = chosen.architecture->aspect.architecture->name;
    for (syntax_node* p = chosen.packages; p; p = p->next) c.packages.push_back(p->name.symbol->name);
    if (chosen.configuration) c.configuration = text(chosen.configuration);
    node_dispose(chosen.packages);
    node_dispose(chosen.configuration);
    EXPECT_EQ(vhdl_state().design_units, nullptr) << "the list is taken apart";
    return c;
  }
  vhdl_symbol* lib_ = nullptr;
  TEnvironment *saved_ = nullptr, *env_ = nullptr;
};

TEST_F(TopDesign, TheLastEntityAndItsLastArchitecture) {
  package("p1");
  entity("first");
  architecture("a", "first");
  entity("second");
  architecture("one", "second");
  package("p2");
  architecture("two", "second");
  // `two` is found although a package stands between it and its entity. Both packages are returned
  // in their order, the one after the chosen entity included.
  choice c = select();
  EXPECT_EQ(c.report, "");
  EXPECT_EQ(c.name, "second");
  EXPECT_EQ(c.architecture, "two");
  EXPECT_EQ(c.packages, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(c.configuration, "");
}

TEST_F(TopDesign, TheNamedEntityAndArchitecture) {
  entity("first");
  architecture("a", "first");
  architecture("b", "first");
  entity("second");
  architecture("c", "second");
  // `first` without an architecture gives `b`, its own last one, although `c` comes later in the
  // list. Asking for `c` under `first` fails, since it belongs to `second`. "FIRST" and "A" show
  // that letter case does not matter.
  struct row {
    const char *entity, *architecture;
    std::string name, chosen, report;
  } rows[] = {
      {"FIRST", nullptr, "first", "b", ""},
      {"first", "A", "first", "a", ""},
      {"second", nullptr, "second", "c", ""},
      {"third", nullptr, "", "", "# 083: Entity 'third' does not exist in the design."},
      {"first", "c", "", "", "# 084: Architecture 'c' does not exist in the design."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.entity);
    // Each selection takes the list apart: build it again.
    node_dispose(vhdl_state().design_units);
    vhdl_state().design_units = nullptr;
    for (const char* unit : {"first", "second"})
      vhdl_state().design_units = node_list_append(
          vhdl_state().design_units, [&] {
            // A list entry needs little more than its symbol here. The symbols live on in the
            // library table, and the architectures are found through their entity, so only the two
            // entities are put back.
            syntax_node* n = node_create(NK_STATE, "t.vhd", 1);
            n->name.symbol = symtab_lookup(lib_->library.units, unit, false);
            return n;
          }());
    choice c = select(r.entity, r.architecture);
    EXPECT_EQ(c.report, r.report);
    EXPECT_EQ(c.name, r.name);
    EXPECT_EQ(c.architecture, r.chosen);
  }
}

TEST_F(TopDesign, AConfigurationChoosesItsArchitecture) {
  entity("e");
  architecture("named", "e");
  architecture("later", "e");
  configuration("cfg", "e", "named");
  // `later` would win as the last architecture, so `named` shows that the configuration decides.
  // The name of the whole design is the configuration's, not the entity's.
  choice c = select();
  EXPECT_EQ(c.report, "");
  EXPECT_EQ(c.name, "cfg");
  EXPECT_EQ(c.architecture, "named");
  EXPECT_EQ(c.configuration, "77");
}

TEST_F(TopDesign, WhatEndsTheSelection) {
  package("p");
  EXPECT_EQ(select().report, "# 408: Design contains no entity.");
  EXPECT_NE(vhdl_state().design_units, nullptr) << "a failed selection gives the units back";
  // The units were given back, so the test frees them itself before it starts on the second case.
  node_dispose(vhdl_state().design_units);
  vhdl_state().design_units = nullptr;
  // An entity without an architecture, and none asked for: the message has no name to print and
  // shows a placeholder in its place.
  entity("bare");
  EXPECT_EQ(select().report, "# 084: Architecture '<default architecture>' does not exist in the design.");
}

// ---- The dump --------------------------------------------------------------------

TEST_F(TopDesign, TheDumpNamesSymbolsByPathAndHoldsNoAddress) {
  entity("e");
  architecture("rtl", "e");
  package("p");
  vhdl_symbol* p = symtab_lookup(lib_->library.units, "p", false);
  // The `true` adds `k` to the package's scope. Its type lies outside the library and its value is
  // an expression tree, two things the dump cannot show by a path inside `work`.
  vhdl_symbol* k = symtab_lookup(p->package.scope, "k", true);
  k->kind = SK_CONSTANT;
  k->object.type = bit_vector_;
  k->object.init = binary(TK_PLUS, num(1), num(2));
  std::string dump = librarydump::dump_library(lib_);
  EXPECT_NE(dump.find("work Library:2089 'work'"), std::string::npos) << dump;
  EXPECT_NE(dump.find("k Constant:2081 'k'"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"1 + 2\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("rtl Architecture:2088 'rtl'"), std::string::npos) << dump;
  EXPECT_NE(dump.find("?bit_vector:2084"), std::string::npos) << "a symbol outside the library is named" << dump;
  // An address would differ from one process to the next, and two dumps could then no longer be
  // compared as text. `bit_vector` is therefore written by name, with a question mark in front.
  EXPECT_EQ(dump.find("0x"), std::string::npos) << dump;
  // The second dump must equal the first, so dumping may change nothing in the symbols it walks
  // over.
  EXPECT_EQ(librarydump::dump_library(lib_), dump) << "the dump is stable";
}

// The dump tool analyses as a run does and prints the same text every time.
TEST(DumpTool, PrintsTheAnalysedLibrariesTheSameEachTime) {
  Scratch dir;
  LibraryVariable lib(kLibraryFolder);
  write_file(dir / "x.vhd", "package p is\n  constant k : integer := 2 + 3;\nend;\n");
  // Runs the dump program through the shell with its standard output sent to a file and its
  // messages dropped. The status is returned as `system` gives it, which is why the checks only
  // compare it with zero.
  auto dump = [&](const std::string& file) {
    std::string out = dir / "dump.txt";
    std::string command = std::string(VHDL_DUMP_EXE) + " " + file + " > " + out + " 2>/dev/null";
    int status = std::system(command.c_str());
    return std::make_pair(status, read_file(out));
  };
  auto [status, text] = dump("x.vhd");
  EXPECT_EQ(status, 0);
  // `rfind` with position 0 can match only at the very start, so this is a prefix test: the
  // standard library is dumped before `work`.
  EXPECT_EQ(text.rfind("std Library:2089 'std'", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("standard Package:2091 'standard'"), std::string::npos);
  EXPECT_NE(text.find("work Library:2089 'work'"), std::string::npos);
  EXPECT_NE(text.find("k Constant:2081 'k'"), std::string::npos);
  // The second call overwrites `dump.txt`, but the first text has already been read into memory
  // and can be compared with it.
  EXPECT_EQ(dump("x.vhd").second, text);

  // The constant has no name, which is a syntax error. The program must then fail and leave its
  // standard output empty, so a reader never takes a partial dump for a whole one.
  write_file(dir / "bad.vhd", "package p is\n  constant : integer;\nend;\n");
  auto [bad_status, bad_text] = dump("bad.vhd");
  EXPECT_NE(bad_status, 0);
  EXPECT_TRUE(bad_text.empty()) << bad_text.substr(0, 200);
}

}  // namespace
