// The open-ABEL writer, through netwrite: the logic of the bench circuits
// read back from the BLIF body (by the kit's reader and by the project's)
// and proved equal to their BLIF, the register fixtures rebuilt from their
// extensions and simulated against the fixture, the hierarchy and
// declarations files, and golden texts of the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "WholeRunKit.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "oabel_header.h"
#include "pld_rebuild.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

struct FixedDate {
  FixedDate() { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
  ~FixedDate() { unsetenv("SOURCE_DATE_EPOCH"); }
};

struct Written {
  toolrun::ToolRun run;
  std::string text, hierarchy, declarations;
};

// Writes IN as OUT.bl0 in a folder of its own; the hierarchy file is read
// from beside it.
Written write_oabel(const std::string& in, const std::vector<std::string>& options = {}) {
  FixedDate date;
  Written w;
  std::string folder = rk::scratch_dir() + "oabel/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-f", "testc", "-D", folder + "decl.txt", in, folder + "out.bl0"});
  w.run = toolrun::run_tool(NETWRITE_EXE, args, rk::scratch_dir());
  w.text = nltest::unix_lines(rk::file_text(folder + "out.bl0"));
  std::string base = std::filesystem::path(in).stem().string();
  if (std::filesystem::exists(folder + base + ".jhd"))
    w.hierarchy = nltest::unix_lines(rk::file_text(folder + base + ".jhd"));
  if (std::filesystem::exists(folder + "decl.txt"))
    w.declarations = nltest::unix_lines(rk::file_text(folder + "decl.txt"));
  return w;
}

struct ReadBack {
  oabel::File file;
  seq::Netlist body;  // names as the rebuild reads them
  pld::Pins pins;
};

ReadBack read_back(const std::string& text) {
  ReadBack r;
  r.file = oabel::read(text);
  r.body = seq::read_blif(oabel::body_names(oabel::joined_body(r.file.body)));
  // An output pin is a body output, or the base of one with an extension.
  std::set<std::string> outputs;
  for (auto& [name, signal] : r.body.outputs) {
    outputs.insert(name);
    outputs.insert(name.substr(0, name.find('.')));
  }
  for (const oabel::Line* l : r.file.lines("PINS"))
    for (std::size_t k = 1; k < l->items.size(); ++k) {
      std::string name = oabel::pin_name(l->items[k]);
      if (!outputs.count(name))
        r.pins.inputs.push_back(name);
      else
        r.pins.outputs.push_back(l->items[k].substr(0, l->items[k].find_first_of(":'")));
    }
  return r;
}

// The rebuilt logic, its ports matched by position (so the check does not
// rest on the writer's names) to the BLIF's, is proved
// equal by the SAT miter.
void prove_equal(const std::string& blif, const seq::Netlist& logic, const pld::Pins& pins) {
  seq::Netlist source = seq::read_blif(blif);
  ASSERT_TRUE(logic.registers.empty());
  ASSERT_EQ(pins.outputs.size(), source.outputs.size());
  std::map<std::string, std::string> in_map, out_map, source_out_map;
  ASSERT_EQ(pins.inputs.size(), source.inputs.size());
  for (std::size_t i = 0; i < pins.inputs.size(); ++i) in_map[pins.inputs[i]] = source.names[source.inputs[i]];
  for (std::size_t o = 0; o < pins.outputs.size(); ++o) {
    out_map[pins.outputs[o]] = "o" + std::to_string(o);
    source_out_map[source.outputs[o].first] = "o" + std::to_string(o);
  }
  network_record* expected = kit::read_blif(seq::to_kit_blif(source, {}, source_out_map));
  network_record* back = kit::read_blif(seq::to_kit_blif(logic, in_map, out_map));
  EXPECT_EQ(kit::prove(expected, back), kit::Verdict::Equal);
  network_free(expected);
  network_free(back);
}

kit::Verdict prove_by_position(const seq::Netlist& a, const seq::Netlist& b) {
  auto positional = [](const seq::Netlist& n) {
    std::map<std::string, std::string> ins, outs;
    for (std::size_t i = 0; i < n.inputs.size(); ++i) ins[n.names[n.inputs[i]]] = "i" + std::to_string(i);
    for (std::size_t o = 0; o < n.outputs.size(); ++o) outs[n.outputs[o].first] = "o" + std::to_string(o);
    return kit::read_blif(seq::to_kit_blif(n, ins, outs));
  };
  if (a.inputs.size() != b.inputs.size() || a.outputs.size() != b.outputs.size()) return kit::Verdict::Different;
  network_record* first = positional(a);
  network_record* second = positional(b);
  kit::Verdict verdict = kit::prove(first, second);
  network_free(first);
  network_free(second);
  return verdict;
}

TEST(WrOabel, TheLogicOfEveryBenchCircuitIsProvedEqual) {
  SKIP_WITHOUT_CADICAL();
  int proved = 0;
  for (const std::string& file : nltest::blif_files_in(nltest::bench_comb_dir())) {
    std::string blif = rk::file_text(file);
    if (seq::read_blif(blif).inputs.size() > 16) continue;
    SCOPED_TRACE(file);
    Written w = write_oabel(file, {"-p", "8,16"});
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    ReadBack r;
    seq::Netlist logic;
    ASSERT_NO_THROW(r = read_back(w.text)) << w.text;
    ASSERT_NO_THROW(logic = pld::rebuild(r.body, r.pins, pld::OABEL)) << w.text;
    prove_equal(blif, logic, r.pins);
    // The project's reader takes the "#" lines as comments and reads the
    // same logic as the kit's reader (ports matched by position, since its
    // BLIF writer renames them).
    rk::TempFile whole(w.text);
    toolrun::ToolRun again = toolrun::run_tool(NETWRITE_EXE, {"-f", "blif", whole.path(), "-"}, rk::scratch_dir());
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(prove_by_position(seq::read_blif(r.file.body), seq::read_blif(again.out)), kit::Verdict::Equal);
    // Every buried node is declared.
    for (const oabel::Line* l : r.file.lines("NODES"))
      for (std::size_t k = 1; k < l->items.size(); ++k)
        EXPECT_NE(w.declarations.find("  " + l->items[k] + " NODE;\n"), std::string::npos) << l->items[k];
    ++proved;
  }
  EXPECT_GT(proved, 0);
}

TEST(WrOabel, EveryRegisterFixtureIsRebuiltFromItsExtensions) {
  for (const std::string& file : nltest::blif_files_in(nltest::fixture_dir("regs"))) {
    SCOPED_TRACE(file);
    Written w = write_oabel(file);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    ReadBack r;
    ASSERT_NO_THROW(r = read_back(w.text)) << w.text;
    seq::Netlist back;
    ASSERT_NO_THROW(back = pld::rebuild(r.body, r.pins, pld::OABEL)) << w.text;
    EXPECT_EQ(seq::compare(seq::read_blif_file(file), back), "") << w.text;
  }
}

}  // namespace

namespace {

std::string fixture(const std::string& name) { return nltest::fixture_dir("oabel") + name; }

TEST(WrOabel, GoldenTexts) {
  struct Case {
    const char* blif;
    std::vector<std::string> options;
    const char* golden;
    const char* hierarchy;
    const char* declarations;
  } cases[] = {
      // Module names cut to 8, pin numbers and attributes, a PINS line
      // continued, the device and a two-line property.
      {"edge.blif",
       {"-A", "0:n=12", "-A", "1:n=pull", "-A", "0:a= 3", "-A", "1:z=open_drain_output_with_a_long_attribute_text",
        "-A", "0:$device=P22V10", "-A", "0:=LOCK a b\nORDER y z"},
       "edge.bl0", "MODULE counter_\n", "  n0f NODE;\n"},
      // A subcircuit, a macro and two pmacro instances with buses and
      // attributes, one instance unnamed and one with '/' in its name.
      {"cells.blif", {}, "cells.bl0", "MODULE cells\n   SUBMODULE bbox\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blif);
    Written w = write_oabel(fixture(c.blif), c.options);
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    EXPECT_EQ(w.text, nltest::unix_lines(rk::file_text(fixture(c.golden))));
    EXPECT_EQ(w.hierarchy, c.hierarchy);
    if (c.declarations) EXPECT_EQ(w.declarations, c.declarations);
    EXPECT_NO_THROW(oabel::read(w.text));
  }
}

TEST(WrOabel, HeaderLines) {
  Written w = write_oabel(fixture("edge.blif"), {"-A", "1:n=pull", "-A", "0:n=\t\n 12", "-A", "0:=ONE\n\nTWO  words "});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  oabel::File f = oabel::read(w.text);
  ASSERT_EQ(f.lines("PINS").size(), 1u);
  std::vector<std::string> pins = f.lines("PINS")[0]->items;
  EXPECT_NE(std::find(pins.begin(), pins.end(), "n:12'pull'"), pins.end());
  std::vector<const oabel::Line*> properties = f.lines("PROPERTY");
  ASSERT_EQ(properties.size(), 2u) << w.text;
  EXPECT_EQ(properties[1]->items, (std::vector<std::string>{"TWO", "words"}));
  EXPECT_NE(w.text.find("#$ PROPERTY TWO words\n"), std::string::npos) << w.text;
  EXPECT_EQ(w.text.find("#$ DEVICE"), std::string::npos);
  EXPECT_EQ(w.text.find("#$ INTERFACE"), std::string::npos);
  EXPECT_EQ(w.text.find("#$ INSTANCE"), std::string::npos);
  // Every header line but a continued one fits in 77 columns.
  std::istringstream lines(w.text.substr(0, w.text.find(".model")));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 77u) << line;
}

TEST(WrOabel, AnInputNameWithoutBaseIsRefusedAndNothingIsLeft) {
  std::string folder = rk::scratch_dir() + "nobase/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(fixture("edge.blif"), folder + ".blif");
  toolrun::ToolRun run = toolrun::run_tool(NETWRITE_EXE, {"-f", "testc", folder + ".blif", folder + "out.bl0"},
                                           rk::scratch_dir());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("unable to open output file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder + "out.bl0"));
  EXPECT_FALSE(std::filesystem::exists(folder + ".jhd"));
}

}  // namespace

namespace {

// The written text cut into its modules, each from its "######## " line on.
std::vector<std::string> modules_of(const std::string& text) {
  std::vector<std::string> modules;
  for (std::size_t at = text.find("######## "); at != std::string::npos;) {
    std::size_t next = text.find("\n######## ", at);
    modules.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return modules;
}

// Read without flattening, a model with logic that the top instantiates
// stays a model: it is written after the top as a module of its own, with
// its interface in the top, and the hierarchy file is the top's alone.
TEST(WrOabel, AnUnflattenedSubModelIsWrittenAfterTheTop) {
  const std::string sub = ".model sub\n.inputs x w\n.outputs o\n.names x w o\n01 1\n10 1\n.end\n";
  rk::TempFile in(".model top\n.inputs a b c\n.outputs y z\n.subckt sub x=a w=b o=t\n.names t c y\n11 1\n"
                  ".names a c z\n10 1\n.end\n" + sub);
  Written w = write_oabel(in.path(), {"-O", "flatten=0"});
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::vector<std::string> modules = modules_of(w.text);
  ASSERT_EQ(modules.size(), 2u) << w.text;
  oabel::File top, below;
  ASSERT_NO_THROW(top = oabel::read(modules[0])) << modules[0];
  ASSERT_NO_THROW(below = oabel::read(modules[1])) << modules[1];
  ASSERT_EQ(top.lines("MODULE").size(), 1u);
  EXPECT_EQ(top.lines("MODULE")[0]->items, std::vector<std::string>{"top"});
  ASSERT_EQ(below.lines("MODULE").size(), 1u);
  EXPECT_EQ(below.lines("MODULE")[0]->items, std::vector<std::string>{"sub"});
  EXPECT_NE(modules[0].find("#$ INTERFACE sub 3 x'i' w'i' o'o' \n"), std::string::npos) << modules[0];
  EXPECT_NE(modules[0].find("#$ INSTANCE $0 sub 3 "), std::string::npos) << modules[0];
  EXPECT_EQ(below.lines("INTERFACE").size() + below.lines("INSTANCE").size() + below.lines("NODES").size(), 0u);
  // One hierarchy file, the top's, without the sub-model (not a black box).
  EXPECT_EQ(w.hierarchy, "MODULE top\n");
  std::string folder = rk::scratch_dir() + "oabel/";
  int hierarchy_files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    hierarchy_files += entry.path().extension() == ".jhd" ? 1 : 0;
  EXPECT_EQ(hierarchy_files, 1);
  // The sub-model's own logic.
  SKIP_WITHOUT_CADICAL();
  ReadBack r = read_back(modules[1]);
  seq::Netlist logic;
  ASSERT_NO_THROW(logic = pld::rebuild(r.body, r.pins, pld::OABEL)) << modules[1];
  prove_equal(sub, logic, r.pins);
  // Flattened (the default), the same file is one module.
  EXPECT_EQ(modules_of(write_oabel(in.path()).text).size(), 1u);
}

// The reader and the rebuild notice a changed line of a written file: the
// checks are not blind to what they check.
TEST(WrOabel, TheChecksNoticeAChangedLine) {
  const std::vector<std::string> options = {"-A", "0:n=12", "-A", "1:n=pull", "-A", "0:a= 3", "-A",
                                            "1:z=open_drain_output_with_a_long_attribute_text"};
  Written w = write_oabel(fixture("edge.blif"), options);
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  ASSERT_NO_THROW(oabel::read(w.text)) << w.text;
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  } header[] = {
      {"a pin that is no port", " name y ", " nome y "},
      {"a buried node that is a pin", "#$ NODES 1 n0f ", "#$ NODES 1 y "},
      {"a buried node that is no port", "#$ NODES 1 n0f ", "#$ NODES 1 n0g "},
      {"a count one too low", "#$ PINS 9 ", "#$ PINS 8 "},
      {"a continuation without its mark", "\n#  z'", "\nz'"},
  };
  for (const Case& c : header) {
    std::string text = w.text;
    std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << text;
    text.replace(at, std::strlen(c.from), c.to);
    EXPECT_THROW(oabel::read(text), std::runtime_error) << c.what << "\n" << text;
  }
  // The body: a changed cube, and a preset in place of the reset.
  auto rebuilt = [](const std::string& text) {
    ReadBack r = read_back(text);
    return pld::rebuild(r.body, r.pins, pld::OABEL);
  };
  seq::Netlist source = seq::read_blif_file(fixture("edge.blif"));
  ASSERT_EQ(seq::compare(source, rebuilt(w.text)), "") << w.text;
  Case body[] = {
      {"a changed cube", ".names c.BLIF a.BLIF b.BLIF y\n1-- 1\n", ".names c.BLIF a.BLIF b.BLIF y\n0-- 1\n"},
      {"a preset for the reset", "q.AR", "q.AP"},
  };
  for (const Case& c : body) {
    std::string text = w.text;
    for (std::size_t at = text.find(c.from); at != std::string::npos; at = text.find(c.from, at + 1))
      text.replace(at, std::strlen(c.from), c.to);
    ASSERT_NE(text, w.text) << c.what;
    EXPECT_NE(seq::compare(source, rebuilt(text)), "") << c.what << "\n" << text;
  }
}

// Port lines longer than 32000 columns go on after "\" and a line feed; the
// lines joined again hold every port, and the project's reader reads the
// same logic.
TEST(WrOabel, TheBodyIsWrappedAt32000Columns) {
  std::string blif = ".model wide\n.inputs", cubes;
  const int pairs = 1500;  // 3000 inputs of 14 characters and more
  for (int k = 0; k < 2 * pairs; ++k) blif += " input_signal_" + std::to_string(k);
  blif += "\n.outputs";
  for (int k = 0; k < pairs; ++k) {
    blif += " output_signal_" + std::to_string(k);
    cubes += ".names input_signal_" + std::to_string(2 * k) + " input_signal_" + std::to_string(2 * k + 1) +
             " output_signal_" + std::to_string(k) + "\n11 1\n";
  }
  blif += "\n" + cubes + ".end\n";
  rk::TempFile in(blif);
  Written w = write_oabel(in.path());
  ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
  std::string body = w.text.substr(w.text.find("\n.model") + 1);
  std::istringstream lines(body);
  int continued = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 32000u);
    if (!line.empty() && line.back() == '\\') ++continued;
  }
  EXPECT_GE(continued, 2) << "3000 inputs of about 20 columns take three lines";
  ReadBack r;
  ASSERT_NO_THROW(r = read_back(w.text));
  EXPECT_EQ(r.body.inputs.size(), std::size_t(2 * pairs));
  EXPECT_EQ(r.body.outputs.size(), std::size_t(pairs));
  SKIP_WITHOUT_CADICAL();
  seq::Netlist logic;
  ASSERT_NO_THROW(logic = pld::rebuild(r.body, r.pins, pld::OABEL));
  prove_equal(blif, logic, r.pins);
  rk::TempFile whole(w.text);
  toolrun::ToolRun again = toolrun::run_tool(NETWRITE_EXE, {"-f", "blif", whole.path(), "-"}, rk::scratch_dir());
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(prove_by_position(seq::read_blif(oabel::joined_body(r.file.body)), seq::read_blif(again.out)),
            kit::Verdict::Equal);
}

}  // namespace

namespace {

// A whole netsmith run writes what the driver writes from the same run's
// BLIF: the mapper calls the writer as netwrite does. The input that
// nothing reads stays a pin and leaves the body.
TEST(WrOabel, NetsmithWritesWhatTheDriverWritesFromItsBlif) {
  FixedDate date;
  wholerun::Result r = wholerun::run("oabel_run", "testc", "bl0");
  ASSERT_EQ(r.error, "");
  const std::string& folder = r.folder;
  std::string text = rk::file_text(folder + "top.bl0");
  EXPECT_EQ(text, rk::file_text(folder + "driver/top.bl0"));
  EXPECT_EQ(rk::file_text(folder + "top.jhd"), rk::file_text(folder + "driver/top.jhd"));
  EXPECT_THROW(oabel::read(nltest::unix_lines(text)), std::runtime_error);
  oabel::File f;
  ASSERT_NO_THROW(f = oabel::read(nltest::unix_lines(text), {"c"})) << text;
  ASSERT_EQ(f.lines("PINS").size(), 1u);
  EXPECT_EQ(f.lines("PINS")[0]->items, (std::vector<std::string>{"2", "c", "z"}));
}

}  // namespace
