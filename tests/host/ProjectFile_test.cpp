// The project file reader: what it refuses (with line and column), how it
// resolves paths, and the defaults it fills in.
#include "ProjectFile.h"

#include <gtest/gtest.h>

#include "HostTestKit.h"

using forgehost::EProjectFileError;
using forgehost::ParseProjectFile;
using forgehost::TProjectData;

namespace {

// Turns a refusal into its message so that the table can compare plain texts. A text that is
// wrongly taken gives "accepted", which matches no expected message. The path is only a label and
// the base for relative paths; the text is passed in directly.
std::string refusal(const std::string& text) {
  try {
    ParseProjectFile("/p/demo.json", text);
  } catch (const EProjectFileError& e) {
    return e.what();
  }
  return "accepted";
}

struct TBadProject {
  const char* Name;
  const char* Text;
  const char* Expected;
};

}  // namespace

TEST(ProjectFile, RefusalsNameLineAndColumn) {
  // An unknown key is reported at the key, a bad value at the value and a missing key at the
  // opening brace of its object. For example, "level": "0" is reported at column 30, where the "0"
  // begins, not at column 21. Documents are compared after their paths are resolved, so "a.sch"
  // and "./a.sch" are duplicates, and compile outputs are compared without regard to case.
  const TBadProject cases[] = {
      {"unknown key at the top", R"({"project": {"path": "a.prj"},
 "documnets": []})",
       "/p/demo.json:2:2: unknown key \"documnets\""},
      {"unknown key in a pin", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch",
  "components": [{"designator": "U1", "pins": [{"name": "A", "nett": "N"}]}]}]})",
       "/p/demo.json:2:62: unknown key \"nett\""},
      {"wrong type", R"({"project": {"path": "a.prj"}, "documents": [
  {"path": "a.sch", "level": "0"}]})",
       "/p/demo.json:2:30: \"level\" must be an integer"},
      {"wrong type of a list", R"({"project": {"path": "a.prj"}, "documents": {}})",
       "/p/demo.json:1:45: \"documents\" must be an array"},
      {"strict: undeclared net", R"({"project": {"path": "a.prj"}, "strict": true, "documents": [{"path": "a.sch",
  "components": [{"designator": "U1", "pins": [{"name": "A", "net": "N9"}]}],
  "nets": [{"name": "N1"}]}]})",
       "/p/demo.json:2:69: net \"N9\" is not declared in \"nets\""},
      {"strict: undeclared net of a port",
       R"({"project": {"path": "a.prj"}, "strict": true, "documents": [{"path": "a.sch",
  "ports": [{"name": "P", "net": "X"}]}]})",
       "/p/demo.json:2:34: net \"X\" is not declared in \"nets\""},
      {"duplicate designator", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch",
  "components": [{"designator": "U1"},
                 {"designator": "U1"}]}]})",
       "/p/demo.json:3:33: duplicate designator \"U1\""},
      {"focused not open", R"({"project": {"path": "a.prj"},
  "editor": {"focused": "logic.pld", "open": [{"path": "other.pld", "kind": "CUPL"}]}})",
       "/p/demo.json:2:25: \"focused\" names \"logic.pld\", which is not in \"open\""},
      {"top names no document", R"({"project": {"path": "a.prj", "top": "t.sch"}, "documents": [{"path": "a.sch"}]})",
       "/p/demo.json:1:38: \"top\" names \"/p/t.sch\", which is not among the documents"},
      {"missing project path", R"({"project": {"title": "x"}})", "/p/demo.json:1:13: missing key \"path\""},
      {"no project", R"({"documents": []})", "/p/demo.json:1:1: missing key \"project\""},
      {"duplicate net", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch",
  "nets": [{"name": "N"}, {"name": "N"}]}]})",
       "/p/demo.json:2:36: duplicate net \"N\""},
      {"duplicate document", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch"}, {"path": "./a.sch"}]})",
       "/p/demo.json:1:74: duplicate document \"/p/a.sch\""},
      {"unknown document kind", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch", "kind": "DOC"}]})",
       "/p/demo.json:1:72: \"kind\" must be one of SCH, VHDL, CUPL, TEXT, PCB"},
      {"list out of range", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch", "list": 3}]})",
       "/p/demo.json:1:72: \"list\" must be between 1 and 2"},
      {"pins and parts", R"({"project": {"path": "a.prj"}, "documents": [{"path": "a.sch",
  "components": [{"designator": "U1", "parts": [{"pins": []}], "pins": []}]}]})",
       "/p/demo.json:2:72: a component has \"pins\" or \"parts\", not both"},
      {"empty path", R"({"project": {"path": ""}})", "/p/demo.json:1:22: \"path\" must not be empty"},
      {"unknown compile output", R"({"project": {"path": "a.prj"}, "pld": {"compile": {"write": ["jed", "zip"]}}})",
       "/p/demo.json:1:69: \"zip\" is not an output of the PLD compiler"},
      {"written and kept", R"({"project": {"path": "a.prj"}, "pld": {"compile": {"write": ["jed"], "keep": ["JED"]}}})",
       "/p/demo.json:1:79: \"jed\" is both written and kept"},
      {"the server's own device", R"({"project": {"path": "a.prj"}, "pld": {"devices": [{"name": "virtual"}]}})",
       "/p/demo.json:1:61: \"Virtual\" is the server's own device"},
      {"family out of range", R"({"project": {"path": "a.prj"}, "pld": {"devices": [{"name": "D", "family": 256}]}})",
       "/p/demo.json:1:76: \"family\" must be between 0 and 255"},
      {"settings line not a string", R"({"project": {"path": "a.prj"}, "settings": {"EDIF": [1]}})",
       "/p/demo.json:1:54: a settings line must be a string"},
      {"JSON error", "{\"project\": {\"path\": \"a.prj\"},\n  \"strict\": tru}", "/p/demo.json:2:13: expected a value"},
  };
  for (const TBadProject& c : cases) {
    SCOPED_TRACE(c.Name);
    // The whole message is compared, so a change to the wording or to how columns are counted
    // shows up here.
    EXPECT_EQ(refusal(c.Text), c.Expected);
  }
}

TEST(ProjectFile, PathsAreResolvedAgainstTheProjectFolderAndNormalised) {
  // The base is the folder of the project file, /work/proj, whatever folder the test runs in.
  TProjectData p = ParseProjectFile("/work/proj/demo.json", R"({
    "project": {"path": "demo.prj", "top": "sub/../top.sch"},
    "documents": [{"path": "./top.sch"}, {"path": "../other/x.vhd", "kind": "vhdl"}, {"path": "/abs//y.sch"}],
    "editor": {"current": "top.sch", "focused": "sub/./l.pld", "open": [{"path": "sub/l.pld", "kind": "CUPL"}]}})");
  EXPECT_EQ(p.Folder, "/work/proj");
  EXPECT_EQ(p.Path, "/work/proj/demo.prj");
  // The text gives no "title", so the reader supplies one.
  EXPECT_EQ(p.Title, "demo");
  ASSERT_EQ(p.Documents.size(), 3u);
  EXPECT_EQ(p.Documents[0].Path, "/work/proj/top.sch");
  // ".." may climb out of the project folder: /work/proj/../other becomes /work/other.
  EXPECT_EQ(p.Documents[1].Path, "/work/other/x.vhd");
  EXPECT_EQ(p.Documents[1].Kind, "vhdl");  // kept as written
  // An absolute path is not joined to the folder, but it is still normalised, so its double slash
  // becomes one.
  EXPECT_EQ(p.Documents[2].Path, "/abs/y.sch");
  ASSERT_TRUE(p.Top);
  // Top is an index into Documents, not a path. "sub/../top.sch" and "./top.sch" both resolve to
  // /work/proj/top.sch, so the match has to be made after normalising.
  EXPECT_EQ(*p.Top, 0u);
  EXPECT_EQ(p.Editor.Current, "/work/proj/top.sch");
  // The focused file is written "sub/./l.pld" and the open one "sub/l.pld". Compared as written
  // they would differ, and the text would be refused because the focused file is not open.
  EXPECT_EQ(p.Editor.Focused, "/work/proj/sub/l.pld");
}

TEST(ProjectFile, DefaultsAndImplicitNets) {
  // The text leaves out as much as it may and is not strict, so nets that are used but not
  // declared are added instead of refused.
  TProjectData p = ParseProjectFile("/p/d.json", R"({
    "project": {"path": "d.prj"},
    "documents": [{"path": "a.sch",
      "ports": [{"name": "P", "net": "NP"}],
      "components": [{"designator": "U1", "lib": "X", "pins": [{"name": "A", "net": "N2"}, {"name": "B"}]}],
      "sheets": [{"label": "S", "entries": [{"name": "E", "net": "NE"}, {"name": "F", "net": "N2"}]}],
      "nets": [{"name": "N1"}]}]})");
  const auto& d = p.Documents[0];
  EXPECT_EQ(d.Kind, "SCH");
  EXPECT_EQ(d.List, 1);
  EXPECT_FALSE(p.Top);
  ASSERT_EQ(d.Components[0].Parts.size(), 1u);  // "pins" form one part
  // Without a label of its own a component takes its designator, just as the sheet below takes its
  // label as prefix.
  EXPECT_EQ(d.Components[0].Label, "U1");
  // Pin B names no net, which gives an empty optional and not a net with an empty name.
  EXPECT_FALSE(d.Components[0].Parts[0].Pins[1].Net);
  EXPECT_EQ(d.Ports[0].Io, 0);
  // The default differs by owner: a pin without a direction gets -1, while the port above gets 0.
  // Code that treats both alike must allow for that.
  EXPECT_EQ(d.Components[0].Parts[0].Pins[0].Io, -1);
  EXPECT_EQ(d.Sheets[0].Prefix, "S");
  // Undeclared nets come after the declared ones, in the order pins, entries, ports use them.
  std::vector<std::string> names;
  // The star marks nets that the reader added itself.
  for (const auto& n : d.Nets) names.push_back(n.Name + (n.Implicit ? "*" : ""));
  // N2 is used by a pin and by a sheet entry but is listed once, at its first use. NP comes last
  // although the ports stand first in the text.
  EXPECT_EQ(names, (std::vector<std::string>{"N1", "N2*", "NE*", "NP*"}));
  EXPECT_EQ(p.Pld.PinAttributes, (std::vector<std::string>{"PIN", "PINNUM"}));
  EXPECT_TRUE(p.Pld.Compile.Ok);
}

TEST(ProjectFile, ModelsAndNets) {
  TProjectData p = ParseProjectFile("/p/d.json", R"({
    "project": {"path": "d.prj", "title": "T"},
    "documents": [{"path": "a.sch",
      "components": [{"designator": "U1", "models": [
        {"kind": "EDIFLIB", "name": "FD", "arch": "Xilinx 4k", "file": "m/FD.edn",
         "parameters": [{"name": "P", "value": "1", "type": 2}]}]}],
      "nets": [{"name": "N", "excluded": true, "c39": 7, "labels": ["L", {"name": "M", "bus": {"name": "M[1..0]", "left": 1, "right": "0"}}]}]}],
    "pld": {"devices": [{"name": "D", "library": "L", "family": 5, "inputs": "1,2"}],
            "choose": [{"device": "D"}, {"ok": false}], "compile": {"ok": false, "write": ["LST"], "keep": ["jed"]}},
    "settings": {"EDIF": ["Record=EdifView"], "PLDNetlist": []}})");
  const auto& m = p.Documents[0].Components[0].Models[0];
  EXPECT_EQ(m.File, "/p/m/FD.edn");
  // Location is the folder of File and keeps its slash at the end.
  EXPECT_EQ(m.Location, "/p/m/");
  // The text lists one parameter, but "arch" becomes a parameter named ARCHITECTURE in front of
  // it, so P moves to index 1.
  ASSERT_EQ(m.Parameters.size(), 2u);
  EXPECT_EQ(m.Parameters[0].Name, "ARCHITECTURE");
  EXPECT_EQ(m.Parameters[0].Value, "Xilinx 4k");
  EXPECT_EQ(m.Parameters[1].Type, 2);
  const auto& n = p.Documents[0].Nets[0];
  EXPECT_TRUE(n.Excluded);
  EXPECT_TRUE(n.WalkExcluded);  // follows "excluded" unless given
  EXPECT_EQ(n.C39, 7);
  // A number that is not given stays an empty optional, so it can be told from a given 0.
  EXPECT_FALSE(n.C40);
  // A label may be a plain text or an object with a name and a bus; both forms land in the same
  // list in their order.
  ASSERT_EQ(n.Labels.size(), 2u);
  // The text gives left as the number 1 and right as the string "0". The number is stored as text,
  // so readers of Bus need to handle only one type.
  EXPECT_EQ(n.Labels[1].Bus.Left, "1");
  EXPECT_EQ(p.Pld.Choose.size(), 2u);
  EXPECT_FALSE(p.Pld.Choose[1].Ok);
  // Output names are put into lower case, here "LST" to "lst", unlike a document's kind, which
  // keeps its spelling.
  EXPECT_EQ(p.Pld.Compile.Write, std::vector<std::string>{"lst"});
  // PLDNetlist has an empty list but still counts as an entry, and the entries keep the order of
  // the text.
  ASSERT_EQ(p.Settings.size(), 2u);
  EXPECT_EQ(p.Settings[0].first, "EDIF");
  EXPECT_EQ(p.Settings[0].second, std::vector<std::string>{"Record=EdifView"});
}

TEST(ProjectFile, FilesThatAreNotProjectFiles) {
  hostkit::TScratch dir;
  // A file that cannot be read raises the same exception type as bad content, so a caller needs
  // one handler for both.
  EXPECT_THROW(forgehost::LoadProjectFile(dir / "missing.json"), EProjectFileError);
  try {
    forgehost::LoadProjectFile(dir.str());
    ADD_FAILURE();
  } catch (const EProjectFileError& e) {
    // The message has no line and column, because the refusal concerns the path and not a place in
    // a text.
    EXPECT_EQ(std::string(e.what()), dir.str() + ": not a regular file");
  }
  // 1 << 20 is 1048576, so the file is a little over one mebibyte and a reader with a smaller
  // fixed buffer would cut it short.
  hostkit::WriteFile(dir / "big.json", "{\"project\": {\"path\": \"" + std::string(1 << 20, 'x') + "\"}}");
  // The length is the folder, one slash and the 1048576 letters. No file could have such a long
  // name, so loading must not require that the project path exists.
  EXPECT_EQ(forgehost::LoadProjectFile(dir / "big.json").Path.size(), dir.str().size() + 1 + (1 << 20));
}
