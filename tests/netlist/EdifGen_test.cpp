// The vendors' macro files and runners: Actel generator files, Lucent SCUBA
// commands, Altera side files, and the starts of the vendor programs (a
// stub program that records its arguments and working directory stands in
// for them; the Windows NT road through a platform of the test's own).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/Files.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/edif_gen_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "network/Network_util_c.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// 2002-01-05 09:03:07 UTC.
struct FixedDate {
  // The value goes into this process's own environment, so the object has to exist before a tool
  // is started for that program to inherit the date.
  FixedDate() { setenv("SOURCE_DATE_EPOCH", "1010221387", 1); }
  // The variable is removed rather than put back, so a value set before the tests started is gone
  // after the first FixedDate. ScopedVariable below is the one that restores.
  ~FixedDate() { unsetenv("SOURCE_DATE_EPOCH"); }
};

// Sets (or, with nil, unsets) a variable for the object's life.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string at once, because the pointer from getenv may no longer
    // be good after the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value means the variable is absent during the test, which differs from setting it to
    // an empty string.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Runs on a failed ASSERT too, since that returns from the test body, so a changed variable does
  // not leak into the next test.
  ~ScopedVariable() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  // A copy would restore the variable a second time, possibly while the first object still needs
  // its own value in place.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  // Empty when the variable did not exist before. An existing but empty variable is held as "" and
  // is set again as such.
  std::optional<std::string> old_;
};

// Lines as a side file holds them: each ended by CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF as well, so {"a", "b"} gives "a\r\nb\r\n", and an empty list
  // gives an empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A fresh folder "<scratch>/<name>/" with an "out/" folder in it.
std::string fresh_folder(const std::string& name) {
  std::string folder = rk::scratch_dir() + name + "/";
  // Leftovers of an earlier run would upset the tests that count files or expect an empty out
  // folder. A folder that does not exist is no error here.
  fs::remove_all(folder);
  fs::create_directories(folder + "out");
  return folder;
}

// Gives bare file names, not paths, from this one folder without going into subfolders. The
// extension is compared with its dot, as in ".gen".
std::vector<std::string> names_in(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted to make comparisons with a
  // fixed list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// The stub program copied to a path below root, executable.
std::string place_stub(const std::string& root, const std::string& relative) {
  fs::path path = fs::path(root) / relative;
  fs::create_directories(path.parent_path());
  // Overwriting lets a test place the stub twice at the same path, where copy_file would otherwise
  // report an error.
  fs::copy_file(ARGV_STUB_EXE, path, fs::copy_options::overwrite_existing);
  // This replaces the whole mode: the owner may read, write and execute, and nobody else has
  // access. The test of a program that is not executable takes the execute right away again
  // afterwards.
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The starts the stub recorded: each its working directory, then argv.
std::vector<std::vector<std::string>> stub_starts(const std::string& record) {
  // A record that does not exist reads as no lines, so the result is then an empty list: no start
  // took place.
  std::vector<std::vector<std::string>> starts;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // Each tab closes one word, and empty words are kept. The line "/w<tab>prog<tab><tab>x" gives
    // "/w", "prog", "" and "x", so an empty argument would show up in a comparison.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      words.push_back(line.substr(start, tab - start));
    // The last word has no tab after it and is added here. A line without tabs becomes a single
    // word.
    words.push_back(line.substr(start));
    starts.push_back(words);
  }
  return starts;
}

// Links in the path are resolved so that it can be compared with a working directory recorded by
// the stub. The path must exist, or canonical throws.
std::string real(const std::string& path) { return fs::canonical(path); }

// netwrite on the text, writing <folder>out/out.edn.
toolrun::ToolRun netwrite(const std::string& folder, const std::string& blif, std::vector<std::string> words) {
  // The stream is a temporary that is closed at the end of this statement, so the input is
  // complete on disk before the tool starts.
  std::ofstream(folder + "in.blif") << blif;
  // Lives until the function returns, and so spans the whole run of the tool.
  FixedDate date;
  // The input and output paths follow the options of the caller, which therefore passes options
  // only.
  words.insert(words.end(), {folder + "in.blif", folder + "out/out.edn"});
  return toolrun::run_tool(NETWRITE_EXE, words, folder);
}

// An 8-bit LPM counter with Enable and Aclr connected, Sload not.
const char* const kCounter =
    ".model top\n.inputs clk en clr\n.outputs q0 q1 q2 q3 q4 q5 q6 q7\n"
    ".attrib LPMTYPE 1 LPM_COUNTER\n.attrib WIDTH 1 8\n.attrib DIRECTION 1 UP\n"
    ".pmacro LPM_COUNTER u1 Clock=-clk Enable=-en Aclr=-clr Q0=+q0 Q1=+q1 Q2=+q2 Q3=+q3 Q4=+q4 Q5=+q5 Q6=+q6 "
    "Q7=+q7\n.end\n";

// What kCounter should give. The polarity lines hold 1 for a connected port and 2 for one that is
// not: Enable and Aclr are connected, while the load and the terminal count are not. The first
// line depends on the family and is replaced for each case.
const std::vector<std::string> kCounterLines = {
    "FAM:42MX",      "OUTFORMAT:EDIF", "LPMTYPE:LPM_COUNTER", "LPM_HINT:BCNT",   "WIDTH:8",        "DIRECTION:UP",
    "CLK_EDGE:RISE", "EN_POLARITY:1",  "CLR_POLARITY:1",      "LD_POLARITY:2", "TCNT_POLARITY:2"};

// A SCUBA counter with its load port connected.
const char* const kScubaCounter =
    ".model top\n.inputs clk ld d0 d1\n.outputs q0 q1\n"
    ".attrib LPM_TYPE 1 SCUBA_COUNTER\n.attrib LPM_WIDTH 1 8\n.attrib LPM_HINT 1 UP\n"
    ".pmacro SCUBA_COUNTER u1 clk=-clk load=-ld d0=-d0 d1=-d1 q0=+q0 q1=+q1\n.end\n";

}  // namespace

// ---- Through the netlist driver ----

TEST(EdifGen, ActelCounterWritesItsElevenLinesBesideTheOutputAndListsItOnlyInActel98Mode) {
  // With the variable absent ACTgen cannot be started, so the listed macro has to appear in the
  // closing note instead.
  ScopedVariable no_tool("ALSDIR", nullptr);
  struct Case {
    const char* vendor;
    const char* family;
    const char* fam_line;
    bool listed;
  } cases[] = {{"actel98", "act42", "FAM:42MX", true}, {"actel", "act2", "FAM:ACT2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vendor);
    std::string folder = fresh_folder("actel_gen");
    toolrun::ToolRun run = netwrite(folder, kCounter, {"-f", c.vendor, "-P", c.family});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The name of the cell is chosen by the tool, so the file is found by its extension. The count
    // is asserted before gens[0] is used.
    std::vector<std::string> gens = names_in(folder + "out/", ".gen");
    ASSERT_EQ(gens.size(), 1u);
    std::vector<std::string> lines = kCounterLines;
    lines[0] = c.fam_line;
    EXPECT_EQ(rk::file_text(folder + "out/" + gens[0]), crlf(lines));
    EXPECT_TRUE(fs::exists(folder + "out/out.edn"));
    // Looks at the folder above out/ only, which shows that the generator file went beside the
    // output and not beside the input.
    EXPECT_TRUE(names_in(folder, ".gen").empty());
    // Listed for ACTgen: the run's end says it was not run and names the file.
    bool noted = run.err.find("NOTE: ACTgen was not run (ALSDIR is not set): 1 macros were not generated") !=
                 std::string::npos;
    // Compared with the flag in both directions: the note must be there in actel98 mode and must
    // be missing in actel mode, although both write the same kind of file.
    EXPECT_EQ(noted, c.listed) << run.err;
    if (c.listed) {
      EXPECT_NE(run.err.find(gens[0]), std::string::npos) << run.err;
    }
  }
}

TEST(EdifGen, AlteraWritesThePinAndDeviceSideFiles) {
  const char* blif = ".model top\n.inputs clk a\n.outputs y\n.names clk a y\n11 1\n.end\n";
  // A bare number gets the prefix PIN_, so "12" becomes PIN_12, while a value that already has the
  // prefix is taken as it is. "7" and "PIN_7" thus lead to the same location.
  struct Case {
    const char* pin;
    const char* location;
  } cases[] = {{"12", "PIN_12"}, {"PIN_7", "PIN_7"}, {"7", "PIN_7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    std::string folder = fresh_folder("altera_side");
    toolrun::ToolRun run = netwrite(folder, blif, {"-f", "altera", "-A", std::string("0:clk=") + c.pin, "-A",
                                                   "0:$device=DEV1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string tcl = rk::file_text(folder + "out/top.tcl");
    EXPECT_NE(tcl.find("cmp add_assignment top \"\" clk LOCATION " + std::string(c.location) + "\r\n"),
              std::string::npos)
        << tcl;
    // The $device attribute belongs to the design and not to a port, so the place where the pin
    // lines have clk holds an empty name here.
    EXPECT_NE(tcl.find("cmp add_assignment top \"\" \"\" DEVICE DEV1\r\n"), std::string::npos) << tcl;
    // The whole file is compared. It carries the device alone, so the clk pin must not show up in
    // it.
    EXPECT_EQ(rk::file_text(folder + "out/top.acf"), crlf({"CHIP top", "BEGIN", "\tDEVICE = DEV1;", "END;"}));
  }
}

TEST(EdifGen, AlteraRefusesScriptTextAndLeavesNoFileBehind) {
  // Both values would change the meaning of a side file: the semicolon in '1;exit' ends a Tcl
  // command and begins another, and the blank in 'EP1 x' splits the device into two words.
  struct Case {
    const char* blif;
    std::vector<std::string> attributes;
    const char* named;
  } cases[] = {
      {".model top\n.inputs clk\n.outputs y\n.names clk y\n1 1\n.end\n", {"0:clk=1;exit"}, "pin '1;exit'"},
      {".model top\n.inputs clk\n.outputs y\n.names clk y\n1 1\n.end\n", {"0:$device=EP1 x"}, "device 'EP1 x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::string folder = fresh_folder("altera_refused");
    std::vector<std::string> words{"-f", "altera"};
    for (const std::string& a : c.attributes) words.insert(words.end(), {"-A", a});
    toolrun::ToolRun run = netwrite(folder, c.blif, words);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(std::string("The ") + c.named + " cannot be written to the Altera side files"),
              std::string::npos)
        << run.err;
    // Covers the netlist as well as the two side files: a refusal in the middle of the run has to
    // take back whatever was already created.
    EXPECT_TRUE(fs::is_empty(folder + "out")) << "files left after a failed run";
  }
}

TEST(EdifGen, AlteraSideFileThatCannotBeCreatedEndsTheRunAtOnce) {
  std::string folder = fresh_folder("altera_blocked");
  fs::create_directories(folder + "out/top.acf");  // a folder where the file must go
  toolrun::ToolRun run = netwrite(folder, ".model top\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n",
                                  {"-f", "altera"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("unable to open output file '" + folder + "out/top.acf'"), std::string::npos)
      << run.err;
  // The out folder cannot be tested for being empty here, since it holds the folder top.acf made
  // above. The two files are checked by name instead.
  EXPECT_FALSE(fs::exists(folder + "out/out.edn"));
  EXPECT_FALSE(fs::exists(folder + "out/top.tcl"));
}

TEST(EdifGen, ActgenStartsTheProgramWithItsVectorInTheOutputFolder) {
  std::string folder = fresh_folder("actgen_run");
  std::string program = place_stub(folder + "als", "bin/actgen.exe");
  std::string record = folder + "starts.txt";
  // The variable names the root of the installation, and the program is looked for below it as
  // bin/actgen.exe.
  ScopedVariable root("ALSDIR", (folder + "als").c_str());
  ScopedVariable to("ARGV_STUB_RECORD", record.c_str());
  // The stub is told to exit with 0 and then with 3. The netlist run itself succeeds both times,
  // and a failed generator shows only in the messages.
  for (const char* status : {"0", "3"}) {
    SCOPED_TRACE(status);
    // Clears the record so that the starts compared below belong to this pass alone.
    fs::remove(record);
    ScopedVariable exit_status("ARGV_STUB_EXIT", status);
    toolrun::ToolRun run = netwrite(folder, kCounter, {"-f", "actel98", "-P", "act42"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> gens = names_in(folder + "out/", ".gen");
    ASSERT_EQ(gens.size(), 1u);
    // Drops the four characters of ".gen", which leaves the cell name that the warning quotes.
    std::string cell = gens[0].substr(0, gens[0].size() - 4);
    // The generator file is passed without its folder. That works because the program is started
    // in the output folder, which is the first word of the record.
    EXPECT_EQ(stub_starts(record),
              (std::vector<std::vector<std::string>>{{real(folder + "out"), program, "-n", gens[0]}}));
    // The doubled backslash makes the test look for the two characters backslash and n, not for a
    // line break. The messages below are searched for in the same way.
    EXPECT_NE(run.err.find("\\nExecuting Actel ACTgen program :\\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("   Executing ACTgen " + gens[0] + "\\n"), std::string::npos) << run.err;
    bool finished = run.err.find("Finished Executing ACTgen\\n") != std::string::npos;
    bool warned = run.err.find("# 537: WARNING: Macro '" + cell + "' was not generated") != std::string::npos;
    EXPECT_EQ(finished, std::string(status) == "0") << run.err;
    EXPECT_EQ(warned, std::string(status) != "0") << run.err;
  }
}

TEST(EdifGen, ActgenWithoutAnExecutableProgramOnlyNotesIt) {
  std::string folder = fresh_folder("actgen_absent");
  std::string record = folder + "starts.txt";
  ScopedVariable to("ARGV_STUB_RECORD", record.c_str());
  ScopedVariable root("ALSDIR", (folder + "als").c_str());
  std::string program = folder + "als/bin/actgen.exe";
  // The variable points to a folder that does not exist in the first pass. The second pass adds
  // the file but no right to execute it, and both must give the same note. The order matters,
  // since nothing removes the file again.
  for (bool present : {false, true}) {
    if (present) {
      place_stub(folder + "als", "bin/actgen.exe");
      fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);  // not executable
    }
    toolrun::ToolRun run = netwrite(folder, kCounter, {"-f", "actel98", "-P", "act42"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("NOTE: ACTgen was not run (" + program + " is no executable file)"), std::string::npos)
        << run.err;
    // The stub would have written this file, so its absence shows that no start happened.
    EXPECT_FALSE(fs::exists(record));
  }
}

TEST(EdifGen, ScubaStartsTheProgramWithItsVectorInTheOutputFolder) {
  std::string folder = fresh_folder("scuba_run");
  std::string program = place_stub(folder + "foundry", "bin/nt/scuba.exe");
  std::string record = folder + "starts.txt";
  ScopedVariable root("FOUNDRY", (folder + "foundry").c_str());
  ScopedVariable to("ARGV_STUB_RECORD", record.c_str());
  toolrun::ToolRun run = netwrite(folder, kScubaCounter, {"-f", "lucent"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::vector<std::string>> starts = stub_starts(record);
  ASSERT_EQ(starts.size(), 1u);
  // The first eleven words are the working directory, the program and the options up to "-n". The
  // word at index 11 is the cell name chosen by the tool, which is left out of both comparisons.
  std::vector<std::string> head(starts[0].begin(), starts[0].begin() + 11);
  EXPECT_EQ(head, (std::vector<std::string>{real(folder + "out"), program, "-Synth", "-W", "-Bb", "-Scubash",
                                            "-Bus_Exp", "3", "-Arch", "Orca2A", "-n"}));
  std::vector<std::string> tail(starts[0].begin() + 12, starts[0].end());
  // "-up" comes from the LPM_HINT of kScubaCounter, and "-loadsync" from its connected load port.
  // Without that connection the word would be "-sync".
  EXPECT_EQ(tail, (std::vector<std::string>{"-type", "counter", "-width", "8", "-up", "-loadsync"}));
  EXPECT_NE(run.err.find("Finished Executing Scuba\\n"), std::string::npos) << run.err;
  // A program that can be started directly needs no batch file, so none may be left beside the
  // netlist.
  EXPECT_FALSE(fs::exists(folder + "out/vennick_scuba.bat"));
}

TEST(EdifGen, ScubaWithoutTheProgramWritesANewBatchFileEachRunAndFollowsNoLink) {
  ScopedVariable no_tool("FOUNDRY", nullptr);
  std::string folder = fresh_folder("scuba_batch");
  std::ofstream(folder + "elsewhere.txt") << "keep";
  // Takes the second batch name with a link to a file outside the output folder. Opening that name
  // for writing would overwrite elsewhere.txt.
  fs::create_symlink(folder + "elsewhere.txt", folder + "out/vennick_scuba1.bat");
  // The first run finds the plain name free. The second finds that name taken by the first run and
  // number 1 taken by the link, so it moves on to number 2.
  for (const char* batch : {"vennick_scuba.bat", "vennick_scuba2.bat"}) {
    SCOPED_TRACE(batch);
    toolrun::ToolRun run = netwrite(folder, kScubaCounter, {"-f", "lucent"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string text = rk::file_text(folder + "out/" + batch);
    std::string head = crlf({"echo off", "echo This window was created by the VHDL compiler to compile 1 Scuba",
                             "echo macros. The window will close when Scuba compilation is complete.", "",
                             "echo You can disable macro generation in the VHDL compile options,",
                             "echo but this may impact the quality of results.", "echo on"});
    ASSERT_EQ(text.substr(0, head.size()), head);
    std::string last = text.substr(head.size());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The cell name after "-n" is the tool's choice and is not compared.
    EXPECT_EQ(last.rfind("scuba.exe -Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca2A -n ", 0), 0u) << last;
    EXPECT_NE(last.find(" -type counter -width 8 -up -loadsync\r\n"), std::string::npos) << last;
    EXPECT_NE(run.err.find("NOTE: Scuba was not run (FOUNDRY is not set)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(batch), std::string::npos) << run.err;
  }
  // The link is still in place after both runs, and the file behind it must hold its old text.
  EXPECT_EQ(rk::file_text(folder + "elsewhere.txt"), "keep");
}

// ---- In the process: the commands, the names, the NT road ----

namespace {

// A run environment of the test's own, with a clean writer state and this
// machine's platform back at the end.
class EdifGenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the global is replaced, so that TearDown can hand the earlier environment back.
    previous_ = run_environment;
    env_ = new_environment();
    run_environment = env_;
    wr_edif_reset_globals();
    message_sink = &sink_;
    // Supplies a small network whose node "a" serves as the actual of connected formals in
    // macro().
    node_input_ = std::make_unique<rk::Read>(rk::read_text(".model t\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n"));
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    message_sink = nullptr;
    edif_set_macro_platform(nullptr);
    wr_edif_reset_globals();
    for (blif_instance* i : instances_) blif_instance_free(i);
    // The global is pointed back before env_ is freed, so it does not refer to a freed environment
    // at any moment.
    run_environment = previous_;
    free_environment(env_);
  }

  struct Sink : TMessageSink {
    // Texts are joined without a separator, and a null text adds nothing. Tests therefore search
    // in one long string.
    void AddLine(const char* text) override { lines += text ? text : ""; }
    std::string lines;
  };

  // A parameterised macro instance: properties, then formals of which
  // those in connected are connected.
  blif_instance* macro(const std::vector<std::pair<std::string, std::string>>& properties,
                       const std::vector<std::string>& formals, const std::vector<std::string>& connected) {
    blif_instance* instance = blif_instance_new();
    instance->form = BLIF_FORM_PMACRO;
    instance->attributes = array_create(sizeof(blif_attribute*), 0);
    for (auto& [name, value] : properties)
      array_push(instance->attributes, blif_attribute_new(name.c_str(), 1, value.c_str()));
    // Every connected formal shares this one node. The tests depend on whether an actual is null,
    // not on which signal it is.
    node_record* node = network_node_by_name(node_input_->net(), "a");
    for (const std::string& f : formals) {
      // One formal and one actual are pushed in each round, so that equal positions in the two
      // arrays belong to the same port.
      array_push(instance->formals, save_string(f.c_str()));
      bool on = std::find(connected.begin(), connected.end(), f) != connected.end();
      array_push(instance->actuals, on ? node : static_cast<node_record*>(nullptr));
    }
    // The fixture keeps the instance and frees it in TearDown, so callers must not free what they
    // get.
    instances_.push_back(instance);
    return instance;
  }

  // The Lucent commands of cells (cell name -> instance) for the family.
  std::vector<std::string> scuba_commands(int16_t family,
                                          const std::vector<std::pair<std::string, blif_instance*>>& cells) {
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(family, 35));
    // Commands are collected here without being started. The path matters for its folder part,
    // which edif_scuba_directory() gives back as "out".
    vendor->output_file_name = "out/x.edn";
    vendor->black_box_cells = hash_table_create(compare_string_keys, hash_string_key);
    for (auto& [name, instance] : cells) hash_table_insert(vendor->black_box_cells, save_string(name.c_str()), instance);
    // A guard is used because WriteGeneratorFiles may leave by an exception when it refuses a
    // macro. It is declared after vendor and so runs before the vendor is deleted.
    struct Free {
      ewBaseVendor* v;
      ~Free() { edif_free_black_box_cells(v); }
    } free_cells{vendor.get()};
    vendor->WriteGeneratorFiles();
    std::vector<std::string> texts;
    // The entries are global and add up over calls, so a caller that wants the commands of one
    // call resets the writer state first.
    for (const macro_entry& e : edif_macro_entries()) texts.push_back(e.text);
    return texts;
  }

  // The text of the run that ended, "" when it did not end.
  template <class F>
  std::string ended(F f) {
    // Leaves only what f reports. An exception of another type is not caught and fails the test.
    sink_.lines.clear();
    try {
      f();
    } catch (const ELongJmpException&) {
      // Reports are broken into lines of the log's width.
      std::string text = sink_.lines;
      // A break is a newline and five blanks, six characters in all, and becomes one blank.
      // "cannot be\n     generated" reads "cannot be generated" again, so tests can search for
      // whole sentences.
      for (std::size_t at; (at = text.find("\n     ")) != std::string::npos;) text.replace(at, 6, " ");
      // A run that ended without a report gives "ended", because an empty result is reserved for a
      // run that did not end.
      return text.empty() ? "ended" : text;
    }
    return "";
  }

  Sink sink_;
  TEnvironment* env_ = nullptr;
  TEnvironment* previous_ = nullptr;
  // Owns the network to which the actuals of the instances point, so it has to outlive their use
  // in a test.
  std::unique_ptr<rk::Read> node_input_;
  std::vector<blif_instance*> instances_;
};

// A platform of the test's own: the road and a starter that records.
struct FakePlatform {
  // The members are static because the platform takes a plain function, which has no object to
  // record into.
  static inline std::vector<macro_command> started;
  static inline std::vector<int> statuses;  // given in turn; 0 when used up
  static int start(const macro_command& c) {
    started.push_back(c);
    if (statuses.empty()) return 0;
    int s = statuses.front();
    // Statuses are used up from the front: with {0, 3, -1} the second start gets 3, and a fourth
    // would get 0.
    statuses.erase(statuses.begin());
    return s;
  }
  // The platform is registered by the address of this member, so the object must stay in place
  // until its destructor withdraws it.
  macro_tool_platform platform;
  explicit FakePlatform(bool nt) : platform{nt, start} {
    // Both lists are emptied on construction, so a test has to set its statuses after creating the
    // object.
    started.clear();
    statuses.clear();
    edif_set_macro_platform(&platform);
  }
  ~FakePlatform() { edif_set_macro_platform(nullptr); }
};

}  // namespace

TEST_F(EdifGenRun, PropertiesAndPortsOfAMacroInstance) {
  // WIDTH appears twice and once more in lower case, which tells the first match from the last and
  // an exact comparison from one that ignores case.
  blif_instance* m = macro({{"WIDTH", "8"}, {"width", "9"}, {"WIDTH", "10"}}, {"Enable", "Aclr"}, {"Enable"});
  EXPECT_EQ(edif_lpm_property(m, "WIDTH"), "8");  // the first of that exact name
  EXPECT_EQ(edif_lpm_property(m, "width"), "9");
  EXPECT_EQ(edif_lpm_property(m, "DIRECTION"), "");
  EXPECT_EQ(edif_lpm_port_code(m, "enable"), 1);  // ports by VHDL name comparison
  EXPECT_EQ(edif_lpm_port_code(m, "Aclr"), 2);    // not connected
  EXPECT_EQ(edif_lpm_port_code(m, "Sload"), 2);
  // The attributes are still attached, but they are read as properties only while the instance has
  // the form of a parameterised macro.
  m->form = BLIF_FORM_MACRO;
  EXPECT_EQ(edif_lpm_property(m, "WIDTH"), "");
}

TEST_F(EdifGenRun, ScubaCommandsOfEachMacroKind) {
  const std::string o2 = "-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca2A";
  struct Case {
    // The kind is matched without regard to case, as the scuba_counter row shows. A counter
    // without a hint counts both ways, "-updown".
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::string> connected;
    std::string command;  // after the options
  } cases[] = {
      {{{"LPM_TYPE", "SCUBA_COUNTER"}, {"LPM_WIDTH", "8"}, {"LPM_HINT", "UP"}}, {"load"},
       " -n cnt8 -type counter -width 8 -up -loadsync"},
      {{{"LPM_TYPE", "SCUBA_COUNTER"}, {"LPM_WIDTH", "4"}, {"LPM_HINT", "DOWN"}}, {}, " -n cnt8 -type counter -width 4 -down -sync"},
      {{{"LPM_TYPE", "scuba_counter"}, {"LPM_WIDTH", "4"}}, {}, " -n cnt8 -type counter -width 4 -updown -sync"},
      {{{"LPM_TYPE", "SCUBA_ADD"}, {"LPM_WIDTH", "16"}}, {"co"}, " -n cnt8 -type add -width 16 -unsigned -port co"},
      {{{"LPM_TYPE", "SCUBA_SUB"}, {"LPM_WIDTH", "16"}}, {}, " -n cnt8 -type sub -width 16 -unsigned "},
      {{{"LPM_TYPE", "SCUBA_ADD_SUB"}, {"LPM_WIDTH", "2"}}, {}, " -n cnt8 -type addsub -width 2 -unsigned "},
      {{{"LPM_TYPE", "SCUBA_MULT"}, {"LPM_WIDTHA", "3"}, {"LPM_WIDTHB", "5"}}, {}, " -n cnt8 -type mult -widtha 3 -widthb 5"},
      {{{"LPM_TYPE", "SCUBA_COMPARE"}, {"LPM_WIDTH", "6"}}, {"agtb", "aeqb"}, " -n cnt8 -type comp -width 6 -unsigned -port agtb"},
      {{{"LPM_TYPE", "SCUBA_COMPARE"}, {"LPM_WIDTH", "6"}}, {"aeqb", "altb"}, " -n cnt8 -type comp -width 6 -unsigned -port altb"},
      {{{"LPM_TYPE", "SCUBA_COMPARE"}, {"LPM_WIDTH", "6"}}, {"aeqb"}, " -n cnt8 -type comp -width 6 -unsigned -port aeqb"},
      {{{"LPM_TYPE", "SCUBA_COMPARE"}, {"LPM_WIDTH", "6"}}, {}, " -n cnt8 -type comp -width 6 -unsigned -port ??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Without the reset the commands of earlier cases would still be listed, and the comparison
    // with a list of one would fail.
    wr_edif_reset_globals();
    blif_instance* m = macro(c.properties, {"load", "co", "altb", "agtb", "aeqb", "q"}, c.connected);
    // Family 510 selects the Orca2A options. The whole list is compared, so a surplus command
    // fails as well.
    EXPECT_EQ(scuba_commands(510, {{"cnt8", m}}), std::vector<std::string>{o2 + c.command});
    EXPECT_EQ(edif_scuba_directory(), "out");
  }
  // Orca 3 options; a cell of another kind gives no command.
  wr_edif_reset_globals();
  blif_instance* counter = macro(cases[0].properties, {"load"}, {"load"});
  // A kind that Scuba does not build is passed over silently and does not end the run.
  blif_instance* other = macro({{"LPM_TYPE", "LPM_RAM"}}, {"q"}, {"q"});
  EXPECT_EQ(scuba_commands(520, {{"cnt8", counter}, {"ram", other}}),
            std::vector<std::string>{"-Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca3" + cases[0].command});
  // The same command is also kept as separate words, so that it can be started without splitting
  // the text. An option and its value are two words, as "-Bus_Exp" and "3".
  EXPECT_EQ(edif_macro_entries()[0].words,
            (std::vector<std::string>{"-Synth", "-W", "-Bb", "-Scubash", "-Bus_Exp", "3", "-Arch", "Orca3", "-n",
                                      "cnt8", "-type", "counter", "-width", "8", "-up", "-loadsync"}));
}

TEST_F(EdifGenRun, ScubaRefusesDesignTextThatIsNoPlainWord) {
  // The rejected values are one with further options in it, a missing property, which reads as '',
  // a negative number that looks like an option, and a cell name with a semicolon.
  struct Case {
    std::string cell;
    std::vector<std::pair<std::string, std::string>> properties;
    std::string reason;
  } cases[] = {
      {"cnt8", {{"LPM_TYPE", "SCUBA_COUNTER"}, {"LPM_WIDTH", "8 -o x"}}, "its property LPM_WIDTH is '8 -o x'"},
      {"cnt8", {{"LPM_TYPE", "SCUBA_ADD"}}, "its property LPM_WIDTH is ''"},
      {"m", {{"LPM_TYPE", "SCUBA_MULT"}, {"LPM_WIDTHA", "3"}, {"LPM_WIDTHB", "-5"}}, "its property LPM_WIDTHB is '-5'"},
      {"a;b", {{"LPM_TYPE", "SCUBA_COUNTER"}, {"LPM_WIDTH", "8"}}, "its cell name holds more than letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    wr_edif_reset_globals();
    blif_instance* m = macro(c.properties, {"q"}, {"q"});
    std::string text = ended([&] { scuba_commands(510, {{c.cell, m}}); });
    EXPECT_NE(text.find("# 538: Constraint: Macro '" + c.cell + "' cannot be generated: " + c.reason), std::string::npos)
        << text;
    // The refusal comes before the command is listed, so no later step could run it.
    EXPECT_TRUE(edif_macro_entries().empty());
  }
}

TEST_F(EdifGenRun, GeneratorFileNamesStayBesideTheOutput) {
  std::string folder = fresh_folder("gen_names");
  std::string out = folder + "out/x.edn";
  env_->options.actel98 = 1;
  // For the output name "-" there is no folder to put the file in, so the result is null and
  // nothing is listed.
  EXPECT_EQ(edif_open_generator_file("-", "c"), nullptr);
  std::FILE* f = edif_open_generator_file(out.c_str(), "c1");
  ASSERT_NE(f, nullptr);
  close_side_file(f);
  // Once kept, c1.gen survives the ended runs in the loop below, which would otherwise remove it
  // along with their own files.
  keep_side_files();
  EXPECT_TRUE(fs::exists(folder + "out/c1.gen"));
  ASSERT_EQ(edif_macro_entries().size(), 1u);
  EXPECT_EQ(edif_macro_entries()[0].text, folder + "out/c1.gen");
  // The names would leave the folder, read as an option, break a word or give no name at all. Even
  // the harmless looking "c.d" is refused in this mode.
  for (const char* bad : {"../c", "a/b", "a\\b", "-c", "c\td", "", "c.d"}) {
    SCOPED_TRACE(bad);
    std::string text = ended([&] { edif_open_generator_file(out.c_str(), bad); });
    EXPECT_NE(text.find("# 538: Constraint: Macro '" + std::string(bad) + "' cannot be generated"), std::string::npos)
        << text;
  }
  EXPECT_EQ(names_in(folder + "out", ".gen"), std::vector<std::string>{"c1.gen"});
  EXPECT_EQ(edif_macro_entries().size(), 1u);
  // Outside Actel 98 mode nothing is listed, and only the file-name rule holds.
  env_->options.actel98 = 0;
  // The same "c.d" that was refused above is accepted now, and the number of entries stays at 1.
  f = edif_open_generator_file(out.c_str(), "c.d");
  ASSERT_NE(f, nullptr);
  close_side_file(f);
  keep_side_files();
  EXPECT_EQ(edif_macro_entries().size(), 1u);
}

TEST_F(EdifGenRun, ActgenOnTheNtRoadWritesTheNextFreeBatchFileAndStartsItWithoutWaiting) {
  std::string folder = fresh_folder("actgen_nt");
  std::string program = place_stub(folder + "als", "bin/actgen.exe");
  ScopedVariable root("ALSDIR", (folder + "als").c_str());
  env_->options.actel98 = 1;
  // The order of these two cells is the order of their lines in the batch file.
  for (const char* cell : {"cnt8", "add4"}) {
    std::FILE* f = edif_open_generator_file((folder + "out/x.edn").c_str(), cell);
    close_side_file(f);
  }
  keep_side_files();
  // Takes the first number, so the runner has to go on to Actgen1.bat and leave this text alone.
  std::ofstream(folder + "out/Actgen0.bat") << "someone else's";
  FakePlatform fake(true);
  run_actgen_macros();
  // Two macros give one start, because a single batch file runs them both. It is started without
  // waiting, so no exit status is asked for.
  ASSERT_EQ(FakePlatform::started.size(), 1u);
  const macro_command& c = FakePlatform::started[0];
  EXPECT_EQ(c.argv, std::vector<std::string>{folder + "out/Actgen1.bat"});
  EXPECT_FALSE(c.wait);
  EXPECT_EQ(c.title, "ACTgen Compile");
  EXPECT_EQ(c.directory, folder + "out");
  // The batch file is read by the Windows command processor, so the program path is expected with
  // backslashes.
  std::string windows_program = program;
  std::replace(windows_program.begin(), windows_program.end(), '/', '\\');
  // The count in the heading is 2, one for each listed macro. The last line deletes the batch file
  // by its bare name, which fits a start in the output folder.
  EXPECT_EQ(rk::file_text(folder + "out/Actgen1.bat"),
            crlf({"echo off", "echo This window was created by the VHDL compiler to compile 2 ACTgen",
                  "echo macros. The window will close when ACTgen compilation is complete.", "",
                  "echo You can disable macro generation in the VHDL compile options,",
                  "echo but this may impact the quality of results.", "echo on", windows_program + " -n cnt8.gen",
                  windows_program + " -n add4.gen", "del Actgen1.bat"}));
  EXPECT_EQ(rk::file_text(folder + "out/Actgen0.bat"), "someone else's");
}

TEST_F(EdifGenRun, WaitingRunnersReportEachMacroThatFailed) {
  std::string folder = fresh_folder("actgen_status");
  place_stub(folder + "als", "bin/actgen.exe");
  ScopedVariable root("ALSDIR", (folder + "als").c_str());
  env_->options.actel98 = 1;
  for (const char* cell : {"ok1", "bad3", "gone"}) close_side_file(edif_open_generator_file((folder + "out/x.edn").c_str(), cell));
  keep_side_files();
  FakePlatform fake(false);
  // Set after fake is built, since its constructor clears them. ok1 succeeds, bad3 exits with 3,
  // and gone gets -1.
  FakePlatform::statuses = {0, 3, -1};
  sink_.lines.clear();
  run_actgen_macros();
  // All three are started: a failure does not keep the macros after it from being tried.
  ASSERT_EQ(FakePlatform::started.size(), 3u);
  for (const macro_command& c : FakePlatform::started) {
    EXPECT_TRUE(c.wait);
    EXPECT_EQ(c.directory, folder + "out");
  }
  EXPECT_EQ(FakePlatform::started[1].argv,
            (std::vector<std::string>{folder + "als/bin/actgen.exe", "-n", "bad3.gen"}));
  const std::string& text = sink_.lines;
  EXPECT_NE(text.find("# 537: WARNING: Macro 'bad3' was not generated"), std::string::npos) << text;
  EXPECT_EQ(text.find("Macro 'ok1'"), std::string::npos) << text;
  // The status -1 is reported with the full command line, unlike the 3 of bad3. Both count as not
  // generated, which gives the 2 in the closing message.
  EXPECT_NE(text.find(folder + "als/bin/actgen.exe -n gone.gen Failed!\\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Finished Executing ACTgen: 2 macros were not generated\\n"), std::string::npos) << text;
  // The message of full success must be missing, and the version with the count takes its place.
  EXPECT_EQ(text.find("Finished Executing ACTgen\\n"), std::string::npos) << text;
  EXPECT_EQ(edif_macro_commands().size(), 3u);
}

TEST_F(EdifGenRun, ScubaOnTheNtRoadStartsItsBatchOnlyWhenTheProgramIsThere) {
  std::string folder = fresh_folder("scuba_nt");
  // The pass with the program comes first. Its file is still on disk in the second pass, where
  // only the unset variable keeps it from being found.
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    // Emptied so that the batch file gets its plain name in both passes. A file left from the
    // first would push the second on to a numbered name.
    fs::remove_all(folder + "out");
    fs::create_directories(folder + "out");
    wr_edif_reset_globals();
    if (present) place_stub(folder + "foundry", "bin/nt/scuba.exe");
    ScopedVariable root("FOUNDRY", present ? (folder + "foundry").c_str() : nullptr);
    blif_instance* m = macro({{"LPM_TYPE", "SCUBA_MULT"}, {"LPM_WIDTHA", "3"}, {"LPM_WIDTHB", "5"}}, {"q"}, {"q"});
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(510, 35));
    vendor->output_file_name = folder + "out/x.edn";
    vendor->black_box_cells = hash_table_create(compare_string_keys, hash_string_key);
    hash_table_insert(vendor->black_box_cells, save_string("mul"), m);
    vendor->WriteGeneratorFiles();
    // The cells can go before the runner starts, because the commands have already been listed by
    // then.
    edif_free_black_box_cells(vendor.get());
    FakePlatform fake(true);
    sink_.lines.clear();
    run_scuba_macros();
    std::string batch = folder + "out/vennick_scuba.bat";
    // Without a root the batch falls back to the bare program name.
    std::string windows_program = present ? folder + "foundry/bin/nt/scuba.exe" : "scuba.exe";
    std::replace(windows_program.begin(), windows_program.end(), '/', '\\');
    std::string text = rk::file_text(batch);
    EXPECT_NE(text.find("echo on\r\n" + windows_program +
                        " -Synth -W -Bb -Scubash -Bus_Exp 3 -Arch Orca2A -n mul -type mult -widtha 3 -widthb 5\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("del "), std::string::npos);  // the batch does not delete itself
    if (present) {
      ASSERT_EQ(FakePlatform::started.size(), 1u);
      EXPECT_EQ(FakePlatform::started[0].argv, std::vector<std::string>{batch});
      EXPECT_FALSE(FakePlatform::started[0].wait);
      EXPECT_EQ(FakePlatform::started[0].title, "Scuba Compile");
      EXPECT_EQ(FakePlatform::started[0].directory, folder + "out");
    } else {
      // The batch file checked above is written in this pass too, but the platform is not asked to
      // start it.
      EXPECT_TRUE(FakePlatform::started.empty());
      EXPECT_NE(sink_.lines.find("NOTE: Scuba was not run (FOUNDRY is not set)"), std::string::npos) << sink_.lines;
    }
  }
}

// The written port names are EDIF names already; one that is not a plain
// word is refused all the same.
TEST_F(EdifGenRun, AlteraRefusesAPortNameThatIsNoPlainWord) {
  std::string folder = fresh_folder("altera_port");
  // The network is read directly and does not pass through the step that makes EDIF names, so the
  // dot in "a.b" reaches the vendor as it is.
  rk::Read r = rk::read_text(".model top\n.inputs a.b\n.outputs y\n.names a.b y\n1 1\n.end\n");
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, 31));
  vendor->output_file_name = folder + "out/x.edn";
  vendor->design_name = "top";
  vendor->OpenSideFiles();
  EXPECT_TRUE(fs::exists(folder + "out/top.tcl"));
  // The pin "3" is acceptable, so the refusal can come from the port name alone.
  std::string text = ended([&] { vendor->WriteSidePinAssignment(network_node_by_name(r.net(), "a.b"), "3"); });
  EXPECT_NE(text.find("# 539: Constraint: The port name 'a.b' cannot be written to the Altera side files."),
            std::string::npos)
      << text;
  // The ".tcl" seen above was open when the run ended, and it must be gone now.
  EXPECT_TRUE(fs::is_empty(folder + "out"));
}

TEST_F(EdifGenRun, AFailedRunRemovesTheSideFilesOfItsUnfinishedOutput) {
  std::string folder = fresh_folder("side_removed");
  std::FILE* kept = open_side_file((folder + "out/kept.tcl").c_str());
  close_side_file(kept);
  // Marks the side files created so far as finished. Files opened after this call belong to the
  // next output.
  keep_side_files();
  // One file is left open and the other is closed, because the clean-up has to remove both kinds.
  std::FILE* open = open_side_file((folder + "out/open.tcl").c_str());
  std::FILE* closed = open_side_file((folder + "out/closed.gen").c_str());
  close_side_file(closed);
  (void)open;
  // A run may end without printing anything. ended() returns "ended" in that case, so the check
  // holds either way.
  EXPECT_NE(ended([] { terminate_run(1); }), "");
  EXPECT_TRUE(fs::exists(folder + "out/kept.tcl"));
  EXPECT_FALSE(fs::exists(folder + "out/open.tcl"));
  EXPECT_FALSE(fs::exists(folder + "out/closed.gen"));
}

// A whole netsmith run: the pin attribute of the VHDL reaches the ".tcl"
// beside the netlist, and the side files stay after the run.
TEST(EdifGen, NetsmithWritesTheAlteraSideFilesBesideItsNetlist) {
  std::string folder = fresh_folder("altera_run");
  // Only port a has a pin number. Ports b and y have none and so must not get a line in the
  // ".tcl".
  std::ofstream(folder + "top.vhd") << "entity top is port (a, b: in bit; y: out bit);\n"
                                       "  attribute pinnum : string;\n"
                                       "  attribute pinnum of a : signal is \"12\";\n"
                                       "end;\n"
                                       "architecture x of top is begin\n  y <= a and b;\nend;\n";
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "altera", "-o", folder + "out/top.edf", folder + "top.vhd"}, folder);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(fs::exists(folder + "out/top.edf"));
  EXPECT_EQ(rk::file_text(folder + "out/top.tcl"), crlf({"cmp add_assignment top \"\" a LOCATION PIN_12"}));
  // No device was given, so not even the frame of CHIP, BEGIN and END is expected.
  EXPECT_EQ(rk::file_text(folder + "out/top.acf"), "");
}
