// Options and run environment: command lines against the options they give
// or the message and exit code they end with; argument files, vennick.arg,
// VENNICK_LIB, and every row of the device table as the FPGA plug-in sends
// it.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "UsageText.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/syEnvironment.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "frame/syVendorAndFamilyStrings.h"

using namespace runtest;

namespace {

// Every Scan passes this path as word 0, where a program's own path stands. The tests see it again
// in two places: the warning about an unknown option quotes it, and the default library folder
// lies beside it, /opt/host/System/library/vhdl_lib in Defaults.
const char* const kModule = "/opt/host/System/Netsmith.so";



// One initialised environment, freed at the end of the scope.
struct Scan {
  TEnvironment* env = nullptr;
  // The environment that was current before this one. Two Scans can be alive in one test, as s and
  // t in LibraryAliases; C++ destroys them in reverse order, so each puts back the one it found.
  TEnvironment* saved = nullptr;
  int exit_code = -1;  // -1: the set-up went through
  std::string out;

  // Sets up an environment from the words as a real start would, with the module path in front. A
  // set-up that ends by exception still leaves a usable Scan: exit_code holds the code and out the
  // text printed until then, so a test can examine either outcome.
  explicit Scan(const std::vector<std::string>& words) {
    std::vector<std::string> args{kModule};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers are taken only once args is complete. A later insertion could move the strings
    // and leave argv pointing at freed memory.
    for (auto& a : args) argv.push_back(a.data());
    saved = run_environment;
    env = new_environment();
    // The new environment becomes the current one before the set-up starts, so code that goes
    // through run_environment during the scan meets this one and not the saved one.
    run_environment = env;
    msg_run_start();
    CapturingSink sink;
    try {
      init_environment(env, int(argv.size()), argv.data());
    } catch (const ELongJmpException& e) {
      exit_code = e.ExitCode;
    }
    // Copied after the catch, so the text is kept for a set-up that went through as well as for
    // one that ended early.
    out = sink.text;
  }
  explicit Scan(const std::string& line) : Scan(split_words(line)) {}
  ~Scan() {
    // The files are closed while run_environment still points to this environment, and the saved
    // pointer comes back last. ALogNamedInVennickArgTakesTheTargetLine relies on the closing: it
    // reads its logs after the Scan's scope has ended.
    close_run_files();
    free_environment(env);
    run_environment = saved;
  }
  const SynthOptions& o() const { return env->options; }
  // Building a std::string from a nil pointer is undefined, so a missing name becomes "(nil)" and
  // shows up as an ordinary mismatch in the comparison.
  std::string output_name() const { return o().output_name ? o().output_name : "(nil)"; }
};

// A folder without vennick.arg to run in.
class Options : public ::testing::Test {
 protected:
  // Must stay declared before cwd_, which is initialised from its path. Destruction runs the other
  // way round, so cwd_ ends while dir_ still exists.
  TempDir dir_;
  InDirectory cwd_{dir_.path};
};

// Runs each command line through a fresh Scan and compares the resulting options. The output name
// comes from the last file with the vendor's extension: "x.vhd y.vhd z.vhd" for xilinx gives
// z.edn, and in "out.d/top" the dot of the folder does not count as an extension. With -f and -p
// given twice the last pair decides, so act1 followed by act2 ends as part 110.
TEST_F(Options, Accepted) {
  struct Case {
    const char* line;
    // Compared in this order with output_format, vendor_code, part, module_style, lut_style and
    // clock_buffer_limit. All are plain ints, so two values swapped in a row still compile and
    // only show as a failed comparison.
    int format, vendor, part, module_style, lut, limit;
    const char* output;
    const char* target;  // the "Compiling for" line, nil when none is printed
  } cases[] = {
      {"-f xilinx -p 4k top.vhd", 6, 33, 42, 0, 800, 4, "top.edn",
       "Compiling for: Xilinx EDIF family 4k, IO buffer insertion\n"},
      {"-f actel98 -p act40 -m a.vhd", 6, 30, 150, 784, 0, 1, "a.edn",
       "Compiling for: Actel family act40, Macrocell inference, IO buffer insertion\n"},
      {"-f actel98 -p act42 -m a.vhd", 6, 30, 160, 783, 0, 2, "a.edn", nullptr},
      {"-f actel98 -p act1 -m a.vhd", 6, 30, 100, 784, 0, 1, "a.edn", nullptr},
      {"-f actel98 -p act2 -m a.vhd", 6, 30, 110, 783, 0, 2, "a.edn", nullptr},
      {"-f actel98 -p act1 -f actel98 -p act2 -m a.vhd", 6, 30, 110, 783, 0, 2, "a.edn", nullptr},
      {"-f actel98 -m a.vhd", 6, 30, 0, 783, 0, 2, "a.edn", nullptr},
      {"-f actel -p act1 -m -h a.vhd", 6, 30, 100, 780, 0, 1, "a.edn", "Compiling for: Actel family act1, Macrocell inference\n"},
      {"-f lucent -p orca9 a.vhd", 6, 35, 510, 0, 801, 0, "a.edn", "Compiling for: Lucent family orca2, IO buffer insertion\n"},
      {"-f lucent -p ORCA3 -m a.vhd", 6, 35, 520, 781, 801, 0, "a.edn", nullptr},
      {"-f cupl -p 0 a.vhd", 27, 0, 0, 0, 0, 0, "a.pld", "Compiling for: CUPL \n"},
      {"-f cupl -p 22 a.vhd", 27, 0, 0, 0, 0, 0, "a.pld", nullptr},
      {"-f altera -m a.vhd", 6, 31, 0, 777, 0, 0, "a.edf", "Compiling for: Altera , Macrocell inference\n"},
      {"-f quicklogic -m a.vhd", 6, 37, 200, 0, 0, 2, "a.edi", "Compiling for: Quicklogic , IO buffer insertion\n"},
      {"-f quicklogic -p pasic2 a.vhd", 6, 37, 210, 0, 0, 4, "a.edi", nullptr},
      {"-f vantis a.vhd", 6, 34, 300, 0, 0, 4, "a.edf", "Compiling for: Vantis EDIF , IO buffer insertion\n"},
      {"-f vantis -p vf1 a.vhd", 6, 34, 310, 0, 800, 0, "a.edf", nullptr},
      {"-f lattice -m a.vhd", 6, 29, 0, 779, 0, 0, "a.edn", nullptr},
      {"-f atmel -m a.vhd", 6, 38, 0, 782, 0, 0, "a.edf", nullptr},
      {"-f atmelpld -m a.vhd", 6, 40, 0, 0, 0, 0, "a.edf", "Compiling for: Atmel PLD , IO buffer insertion\n"},
      {"-f philips a.vhd", 6, 39, 0, 0, 0, 0, "a.edf", "Compiling for: Philips \n"},
      {"-f xilinx -p 3k -m a.vhd", 6, 33, 30, 0, 801, 2, "a.edn", nullptr},
      {"-f xilinx -p spartan2 -m a.vhd", 6, 33, 81, 767, 800, 4, "a.edn", nullptr},
      {"-f xilinx -p 9k -m a.vhd", 6, 33, 70, 0, 0, 0, "a.edn", nullptr},
      {"-f xilinx -p 4k -u 9 a.vhd", 6, 33, 42, 0, 800, 9, "a.edn", nullptr},
      {"-f xilinx a.vhd", 6, 33, 42, 0, 800, 4, "a.edn", "Compiling for: Xilinx EDIF , IO buffer insertion\n"},
      {"-f amd a.vhd", 16, 0, 0, 0, 0, 0, "a.src", "Compiling for: Vantis \n"},
      {"-f testa a.vhd", 3, 0, 0, 0, 0, 0, "a.blif", nullptr},
      {"-f testb a.vhd", 7, 0, 0, 0, 0, 0, "a.v", nullptr},
      {"-f testc a.vhd", 22, 0, 0, 0, 0, 0, "a.bl0", nullptr},
      {"-fxilinx -p4k -oout.edn a.vhd", 6, 33, 42, 0, 800, 4, "out.edn", nullptr},
      {"-f xilinx out.d/top", 6, 33, 42, 0, 800, 4, "out.d/top.edn", nullptr},
      {"-f xilinx a.b/c.vhd", 6, 33, 42, 0, 800, 4, "a.b/c.edn", nullptr},
      {"-f xilinx -o top.xnf a.vhd", 6, 33, 42, 0, 800, 4, "top.edn", nullptr},
      {"-f xilinx x.vhd y.vhd z.vhd", 6, 33, 42, 0, 800, 4, "z.edn", nullptr},
  };
  for (const Case& c : cases) {
    Scan s(c.line);
    SCOPED_TRACE(c.line);
    // A failure here leaves the whole test, so the rows after it are not run; the EXPECT lines
    // below let the loop go on. The trace set above names the command line in either case.
    ASSERT_EQ(s.exit_code, -1) << s.out;
    EXPECT_EQ(s.o().output_format, c.format);
    EXPECT_EQ(s.o().vendor_code, c.vendor);
    EXPECT_EQ(s.o().part, c.part);
    EXPECT_EQ(s.o().module_style, c.module_style);
    EXPECT_EQ(s.o().lut_style, c.lut);
    EXPECT_EQ(s.o().clock_buffer_limit, c.limit);
    EXPECT_EQ(s.output_name(), c.output);
    EXPECT_EQ(s.out.substr(0, std::strlen(kBanner)), kBanner);
    // For a row with a nil target, whatever follows the banner is left unchecked.
    if (c.target) {
      EXPECT_EQ(s.out.substr(std::strlen(kBanner)), c.target);
    }
    EXPECT_EQ(s.o().verbose_a, 1);
    EXPECT_EQ(s.o().verbose_b, 1);
  }
}

// The banner column records how far the run came before the error. "-u 4x" is refused while the
// words are scanned, before the banner is printed, but "-u -1" is a well-formed number and is
// refused after it. Vendor words are case-sensitive, so "Xilinx" is unknown, although Accepted
// takes the family "ORCA3".
TEST_F(Options, Rejected) {
  struct Case {
    const char* line;
    bool banner;
    const char* text;
  } cases[] = {
      {"-f actel -p act40 a.vhd", true, "ERROR -p # must be Actel family\n"},
      {"-f cupl -p 2 a.vhd", false, "ERROR -p # must 0 or not be less than 4\n"},
      {"-f cupl -p 3 a.vhd", false, "ERROR -p # must 0 or not be less than 4\n"},
      {"-f nonsense a.vhd", true, "ERROR unknown vendor 'nonsense'.\n"},
      {"-f Xilinx a.vhd", true, "ERROR unknown vendor 'Xilinx'.\n"},
      {"-a a.vhd", true, "ERROR -f <vendor> not specified\n"},
      {"-f xilinx -p 8k a.vhd", true, "ERROR -p # must be Xilinx family\n"},
      {"-f vantis -p mach a.vhd", true, "ERROR must be -p vf1 or mach\n"},
      {"-f quicklogic -p pasic3 a.vhd", true, "ERROR -p # must be Quicklogic family\n"},
      {"-f xilinx -s 5 a.vhd", false, "ERROR -s # must be 0 thru 4\n"},
      {"-f xilinx -u -1 a.vhd", true, "ERROR -u # must not be less than 0\n"},
      {"-f xilinx -x 3 a.vhd", true, "ERROR -x # must be 0 , 1, or 2\n"},
      {"-f xilinx -z -1 a.vhd", true, "ERROR -z # must be  >= 0\n"},
      {"-f xilinx -e top(rtl a.vhd", false, "ERROR missing ')' top(rtl\n"},
      {"-f xilinx -z abc a.vhd", false, "ERROR -z # must be a decimal number, not 'abc'\n"},
      {"-f xilinx -u 4x a.vhd", false, "ERROR -u # must be a decimal number, not '4x'\n"},
      {"-f cupl -p five a.vhd", false, "ERROR -p # must be a decimal number, not 'five'\n"},
      {"-f xilinx -g /nonexistent-folder/x.log a.vhd", false,
       "ERROR unable to open output file '/nonexistent-folder/x.log'.\n"},
  };
  for (const Case& c : cases) {
    Scan s(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(s.exit_code, 1);
    // The whole output is compared, so text printed after the error, such as the usage, would fail
    // the row.
    EXPECT_EQ(s.out, std::string(c.banner ? kBanner : "") + c.text);
  }
}

// A line without an input file, an option lacking its value and a bare "--" all end with banner
// and usage and exit code 1.
TEST_F(Options, UsageErrors) {
  for (const char* line : {"-f xilinx", "", "-f xilinx -o", "-f xilinx -p", "-f xilinx --"}) {
    Scan s(line);
    SCOPED_TRACE(line);
    EXPECT_EQ(s.exit_code, 1);
    EXPECT_EQ(s.out, std::string(kBanner) + kUsage);
  }
  // Has to exist before the next Scan, whose warning it is to record. The usage text printed by
  // that run is not reported to the host, which is why exactly one report is expected.
  RecordingCallback callback;
  Scan s("-q a.vhd");
  EXPECT_EQ(s.exit_code, 1);
  EXPECT_EQ(s.out, std::string("# 029: '") + kModule + "': unknown command option 'q'.\n" + kBanner + kUsage);
  ASSERT_EQ(host_reports().size(), 1u);
  EXPECT_EQ(host_reports()[0].kind, "[Warning]");
}

TEST_F(Options, EntityVerbosityAndFlags) {
  {
    // The word top(rtl) is split at the parenthesis into entity and architecture. The next block
    // shows that a plain name leaves the architecture nil.
    Scan s("-f xilinx -e top(rtl) -d xc4005 -a -h a.vhd");
    ASSERT_EQ(s.exit_code, -1) << s.out;
    EXPECT_STREQ(s.o().entity, "top");
    EXPECT_STREQ(s.o().architecture, "rtl");
    EXPECT_STREQ(s.o().part_name, "xc4005");
    EXPECT_EQ(s.o().analyze_only, 1);
    EXPECT_EQ(s.o().io_buffers, 0);
    // An index into argv: the module path is 0, -f and xilinx are 1 and 2, -e and its value 3 and
    // 4, -d and its value 5 and 6, -a is 7 and -h is 8, so a.vhd is 9. With a single file, first
    // and last are the same.
    EXPECT_EQ(s.o().first_file, 9);
    EXPECT_EQ(s.o().last_file, 9);
    EXPECT_STREQ(s.o().last_file_name, "a.vhd");
  }
  {
    Scan s("-f xilinx -e top a.vhd");
    EXPECT_STREQ(s.o().entity, "top");
    EXPECT_EQ(s.o().architecture, nullptr);
  }
  // -v takes a number only: a following option or file is left alone.
  for (const char* line : {"-v -f xilinx a.vhd", "-f xilinx -v a.vhd", "-f xilinx -v 2 a.vhd", "-v0 -f xilinx a.vhd"}) {
    Scan s(line);
    SCOPED_TRACE(line);
    ASSERT_EQ(s.exit_code, -1) << s.out;
    // If -v swallowed the next word, "-v -f xilinx" would lose its vendor and "-v a.vhd" its only
    // file. These two checks would notice either.
    EXPECT_EQ(s.o().output_format, 6);
    EXPECT_STREQ(s.o().last_file_name, "a.vhd");
  }
  {
    Scan s("-f testa -a a.vhd");  // test mode and analysis only: no banner
    ASSERT_EQ(s.exit_code, -1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.o().test_mode, 1);
  }
  {
    Scan s("-f cupl -c -j -r a.vhd");
    EXPECT_EQ(s.o().ff_enable_option, 1);
    EXPECT_EQ(s.o().latch_enable_option, 0);
    EXPECT_EQ(s.o().fold_inits_option, 1);
    EXPECT_EQ(s.o().pld_invert_set_option, 1);
    EXPECT_EQ(s.o().cupl_flag, 1);
  }
  {
    // The counterpart of the cupl block: without -c and -j the flip-flop enable option stays 0,
    // while pld_invert_set_option is still set.
    Scan s("-f atmelpld -r a.vhd");
    EXPECT_EQ(s.o().ff_enable_option, 0);
    EXPECT_EQ(s.o().pld_invert_set_option, 1);
  }
  {
    Scan s("-f xilinx -s 3 -x 2 -z 0 a.vhd");
    EXPECT_EQ(s.o().select_level, 3);
    EXPECT_EQ(s.o().exit_strategy, 2);
    // Zero is the lowest level accepted, as Rejected shows -1 being refused, and it must not be
    // mistaken for "not given", which would leave the default of 5. The environment holds its own
    // copies of some options, and they have to agree with the options themselves.
    EXPECT_EQ(s.o().optimise_level, 0);
    EXPECT_EQ(s.env->optimise_level, 0);
    EXPECT_EQ(s.env->lut_style_copy, 800);
    EXPECT_EQ(s.env->vendor_flag_copy, 1);
  }
}

// The values that stand when the line names just a vendor and a file. The library folder checked
// at the end is derived from the module path, which holds only while VENNICK_LIB is not set.
TEST_F(Options, Defaults) {
  Scan s("-f philips a.vhd");
  ASSERT_EQ(s.exit_code, -1);
  const SynthOptions& o = s.o();
  EXPECT_EQ(o.limit_value, 10000);
  EXPECT_EQ(o.edition, 40);
  EXPECT_EQ(o.message_width, 80);
  EXPECT_EQ(o.optimise_level, 5);
  EXPECT_EQ(o.io_buffers, 1);
  EXPECT_EQ(o.pal_device, 0);
  EXPECT_EQ(o.log_file, nullptr);
  EXPECT_EQ(o.library_aliases, nullptr);
  EXPECT_EQ(s.env->analysis_mode, 1);
  EXPECT_EQ(s.env->blanks[0], ' ');
  EXPECT_EQ(s.env->blanks[1023], ' ');
  EXPECT_STREQ(s.env->library_dir, "/opt/host/System/library/vhdl_lib");
}

TEST_F(Options, LibraryAliases) {
  // "other" takes top.vhd as its file, so no file is left.
  Scan s("-f xilinx -l mylib x.vhd y.vhd - -l std s.vhd -l other top.vhd");
  EXPECT_EQ(s.exit_code, 1);
  // A lone "-" ends the file list of an alias, and so does the next option, as with "-l empty -a".
  // That leaves top.vhd as the input file. Of the three aliases only mylib survives, with its
  // files in the order given.
  Scan t("-f xilinx -l mylib x.vhd y.vhd - -l std s.vhd - -l empty -a top.vhd");
  ASSERT_EQ(t.exit_code, -1) << t.out;
  const library_alias* a = t.o().library_aliases;
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->library_name, "mylib");
  ASSERT_NE(a->files, nullptr);
  EXPECT_STREQ(a->files->file_name, "x.vhd");
  ASSERT_NE(a->files->next, nullptr);
  EXPECT_STREQ(a->files->next->file_name, "y.vhd");
  EXPECT_EQ(a->files->next->next, nullptr);
  EXPECT_EQ(a->next, nullptr) << "std and an alias without files are dropped";
  EXPECT_STREQ(t.o().last_file_name, "top.vhd");
}

TEST_F(Options, SecondLogClosesTheFirst) {
  // The first log is opened and replaced while the options are still being scanned, before
  // anything is printed. It therefore exists but is empty, and the banner goes to the second.
  std::string l1 = dir_ / "one.log", l2 = dir_ / "two.log";
  Scan s("-g " + l1 + " -g " + l2 + " -f xilinx a.vhd");
  ASSERT_EQ(s.exit_code, -1) << s.out;
  // Closes the log so that its text can be read while s is still alive. The destructor calls it
  // again, so a second call must do no harm.
  close_run_files();
  EXPECT_EQ(read_file(l1), "");
  EXPECT_EQ(read_file(l2).substr(0, 27), "VENNICK VHDL Logic Compiler");
}

TEST_F(Options, ArgumentFile) {
  // Mixes CRLF line ends, a double space and a quoted name with a blank in it. None of these may
  // produce an empty word, a stray carriage return or a split file name.
  write_file(dir_ / "args.txt", "-f xilinx\r\n-p 4k  \"my top.vhd\"\r\n");
  for (std::vector<std::string> words :
       {std::vector<std::string>{"@" + (dir_ / "args.txt")}, std::vector<std::string>{"@", dir_ / "args.txt"}}) {
    Scan s(words);
    ASSERT_EQ(s.exit_code, -1) << s.out;
    EXPECT_EQ(s.o().part, 42);
    EXPECT_STREQ(s.o().last_file_name, "my top.vhd");
    EXPECT_EQ(s.output_name(), "my top.edn");
    // The module path is kept as word 0 and the file's words follow: -f, xilinx, -p, 4k and "my
    // top.vhd" make six.
    EXPECT_EQ(s.env->argc, 6);
    EXPECT_STREQ(s.env->argv[0], kModule);
  }
  Scan missing(std::vector<std::string>{"@nofile.txt"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "ERROR unable to open input file 'nofile.txt'.\n");
}

TEST_F(Options, VennickArgOverridesTheCommandLine) {
  // The name is looked up in the current directory, which the fixture has set to dir_, so the file
  // must be in place before the Scan is built.
  write_file(dir_ / "vennick.arg", "-o override.edn\r\n-u 6 ignored.vhd\n");
  Scan s("-f xilinx -p 4k -o mine.edn -u 2 top.vhd");
  ASSERT_EQ(s.exit_code, -1) << s.out;
  EXPECT_EQ(s.output_name(), "override.edn");
  EXPECT_EQ(s.o().clock_buffer_limit, 6);
  EXPECT_STREQ(s.o().last_file_name, "top.vhd");
  std::remove((dir_ / "vennick.arg").c_str());
}

// vennick.arg is scanned after the command line: its options override, its
// file names are ignored, and it reports as the command line does.
TEST_F(Options, VennickArgScanAfterTheCommandLine) {
  struct Case {
    const char* line;
    const char* vennick;
    // With -f actel98, part act1 gives 784 and act2 gives 783, while plain actel with act1 gives
    // 780, so vendor and part may come from different sources. In the lattice row the part stays
    // 40, although the same "-p 4k" ends as 42 when the vendor remains xilinx.
    int vendor, part, module_style;
    const char* output;
  } cases[] = {
      // The second series is decided from the part chosen in the end.
      {"-f actel98 -p act1 top.vhd", "-f actel98 -p act2 -m", 30, 110, 783, "top.edn"},
      {"-f actel -p act1 top.vhd", "-f actel98 -m", 30, 100, 784, "top.edn"},
      {"-f actel98 -p act2 top.vhd", "-p act40 -m", 30, 150, 784, "top.edn"},
      {"-f actel98 -p act40 -m top.vhd", "-f actel -p act1 -m", 30, 100, 780, "top.edn"},
      {"-f xilinx -p 4k top.vhd", "-f lattice -m other.vhd", 29, 40, 779, "top.edn"},
      {"-f xilinx -p 4k top.vhd", "-o \"my out.edn\"", 33, 42, 0, "my out.edn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.vennick);
    // The rows share one file name, so this has to replace the text of the row before.
    write_file(dir_ / "vennick.arg", c.vennick);
    Scan s(c.line);
    ASSERT_EQ(s.exit_code, -1) << s.out;
    EXPECT_EQ(s.o().vendor_code, c.vendor);
    EXPECT_EQ(s.o().part, c.part);
    EXPECT_EQ(s.o().module_style, c.module_style);
    EXPECT_EQ(s.output_name(), c.output);
    EXPECT_STREQ(s.o().last_file_name, "top.vhd");
  }
}

// The command line is valid in each row, so its banner is already out when the file's error
// appears. An error found after the file's own scan prints the banner a second time, as for "-f
// nonsense"; "-s 9" fails during the scan and does not. No "Compiling for" line comes in between,
// because the target is announced only after both scans.
TEST_F(Options, VennickArgErrors) {
  const std::string banner = kBanner;
  struct Case {
    const char* vennick;
    std::string tail;  // what follows the command line's banner
  } cases[] = {
      // Element 0 of the file's words is the module path, as on the command
      // line; the messages are set up by now, so the first report ends the
      // progress line first.
      {"-q", std::string("\n# 029: '") + kModule + "': unknown command option 'q'.\n" + banner + kUsage},
      {"-f nonsense", banner + "ERROR unknown vendor 'nonsense'.\n"},
      {"-f actel -p act40", banner + "ERROR -p # must be Actel family\n"},
      {"-s 9", "ERROR -s # must be 0 thru 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vennick);
    write_file(dir_ / "vennick.arg", c.vennick);
    Scan s("-f xilinx -p 4k top.vhd");
    EXPECT_EQ(s.exit_code, 1);
    EXPECT_EQ(s.out, banner + c.tail);
  }
}

// Gives the text as a log file holds it, with CR LF for each newline, where the sink keeps the
// bare newline. The input must not contain CR LF already: "a\r\n" would become "a\r\r\n".
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(Options, ALogNamedInVennickArgTakesTheTargetLine) {
  // The first log is open when the command line's banner is printed and gets nothing more. The -g
  // in vennick.arg then switches logs, so the target line and later messages land in the second.
  std::string first = dir_ / "first.log", second = dir_ / "second.log";
  write_file(dir_ / "vennick.arg", "-g " + second);
  {
    Scan s("-g " + first + " -f xilinx -p 4k top.vhd");
    ASSERT_EQ(s.exit_code, -1) << s.out;
    // Printed after the set-up has returned, to show that the second log remains the destination
    // for the rest of the run.
    msg_print("after the options\n");
  }
  EXPECT_EQ(read_file(first), with_crlf(kBanner));
  EXPECT_EQ(read_file(second), with_crlf("Compiling for: Xilinx EDIF family 4k, IO buffer insertion\nafter the options\n"));
}

// Input that is no regular file never blocks the run nor feeds it without
// end: a directory, a FIFO without a writer, a device.
TEST_F(Options, ArgumentFilesMustBeRegularFiles) {
  // Opening a FIFO for reading normally waits for a writer, so if the check on the file type were
  // lost this test would hang and not fail. /dev/zero would be read without end, while /dev/null
  // would pass for an empty file.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_ / "folder");
  for (std::string name : {dir_ / "fifo", dir_ / "folder", std::string("/dev/zero"), std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    Scan s(std::vector<std::string>{"@" + name});
    EXPECT_EQ(s.exit_code, 1);
    EXPECT_EQ(s.out, "ERROR unable to open input file '" + name + "'.\n");
  }
  // vennick.arg too, though a missing one is no error.
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    if (std::string(kind) == "fifo")
      ASSERT_EQ(mkfifo((dir_ / "vennick.arg").c_str(), 0600), 0);
    else
      std::filesystem::create_directory(dir_ / "vennick.arg");
    Scan s("-f xilinx -p 4k top.vhd");
    EXPECT_EQ(s.exit_code, 1);
    // The banner comes first here, unlike in the loop above, because the command line has been
    // processed by the time vennick.arg is opened.
    EXPECT_EQ(s.out, std::string(kBanner) + "ERROR unable to open input file 'vennick.arg'.\n");
    // Frees the name for the next kind, and keeps the linked scan below from stumbling over the
    // last one. It removes the FIFO as well as the empty folder.
    std::filesystem::remove(dir_ / "vennick.arg");
  }
  // A link to a regular file is read as the file.
  write_file(dir_ / "args.txt", "-f xilinx top.vhd");
  std::filesystem::create_symlink(dir_ / "args.txt", dir_ / "link.txt");
  Scan linked(std::vector<std::string>{"@" + (dir_ / "link.txt")});
  EXPECT_EQ(linked.exit_code, -1) << linked.out;
}

// One trailing separator is dropped, a slash or a backslash, and a value without one is taken as
// it is.
TEST_F(Options, LibraryDirectoryFromTheEnvironment) {
  struct Case {
    const char* value;
    const char* dir;
  } cases[] = {{"/x/lib/", "/x/lib"}, {"/x/lib", "/x/lib"}, {"C:\\lib\\", "C:\\lib"}};
  for (const Case& c : cases) {
    setenv("VENNICK_LIB", c.value, 1);
    Scan s("-f xilinx a.vhd");
    EXPECT_STREQ(s.env->library_dir, c.dir);
  }
  // The variable belongs to the whole process. Left set, it would give later tests such as
  // Defaults the last row's folder.
  unsetenv("VENNICK_LIB");
}

// Calls the option processing directly, without an environment. The value 20 ends the run with an
// internal error and exit code 1, and the usage text that a line without files would otherwise
// bring does not appear.
TEST_F(Options, OnlyKnownEditions) {
  SynthOptions o{};
  // A writable array, because argv takes char* and a string literal is constant.
  char module[] = "/x/Netsmith.so";
  char* argv[] = {module};
  CapturingSink sink;
  try {
    process_command_line(1, argv, o, 20, BuildDateText(), synth_version_text);
    FAIL();
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  // No Scan owns these options, so the test releases the name itself.
  mem_release(o.output_name);
  EXPECT_EQ(sink.text, "Internal error: VORSK_BUILD\n");
}

TEST_F(Options, PartNames) {
  EXPECT_STREQ(part_code_name(42), "4kex");
  EXPECT_STREQ(part_code_name(81), "Spartan2");
  EXPECT_STREQ(part_code_name(520), "orca3");
  // A code without a name gives an empty string and not nil; EXPECT_STREQ tells the two apart.
  for (int none : {0, 130, 290, 400, 1}) EXPECT_STREQ(part_code_name(none), "");
}

// Every device row as the FPGA plug-in passes it: "-f V [-p F] -o out in".
TEST_F(Options, EveryDeviceRowIsAccepted) {
  static const std::pair<const char*, int> kCodes[] = {
      {"actel", 30}, {"actel98", 30}, {"altera", 31},  {"atmelpld", 40}, {"lattice", 29},
      {"lucent", 35}, {"quicklogic", 37}, {"vantis", 34}, {"xilinx", 33}, {"philips", 39},
  };
  TDevList devices;
  // Pins the size of the table, so adding or removing a device means changing this number too.
  ASSERT_EQ(devices.Count(), 41);
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevInfo* row = devices.Row(i);
    SCOPED_TRACE(row->Name());
    std::string line = "-f " + row->Vendor();
    // A row without a family sends no -p at all, since -p needs a value.
    if (!row->Family().empty()) line += " -p " + row->Family();
    {
      Scan s(line + " -o out.x in.vhd");
      ASSERT_EQ(s.exit_code, -1) << s.out;
      EXPECT_EQ(s.o().output_format, 6);
      // A vendor absent from kCodes keeps 0, so a new vendor in the device table fails the
      // comparison below until it gets its code here.
      int code = 0;
      for (auto& [word, c] : kCodes)
        if (row->Vendor() == word) code = c;
      EXPECT_EQ(s.o().vendor_code, code);
      EXPECT_EQ(s.output_name(), "out.x");
    }
    // The derived extension agrees with the table's, except for two vendors
    // whose table rows say EDN where the option processing derives ".edf".
    Scan d(line + " in.vhd");
    // The input is in.vhd, so the derived name starts with the two letters "in" and the rest is
    // the extension with its dot: "in.edn" gives ".edn".
    std::string ext = d.output_name().substr(2);
    std::string expected = "." + row->Extension();
    // The table writes extensions in capitals, so EDN becomes ".edn" before comparing. The cast is
    // needed because tolower is undefined for negative char values.
    for (char& ch : expected) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (row->Vendor() == "vantis" || row->Vendor() == "philips")
      EXPECT_EQ(ext, ".edf");
    else
      EXPECT_EQ(ext, expected);
  }
}

}  // namespace
